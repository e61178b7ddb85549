// Reading report definitions. A definition is an XML file of our own:
//
//   <report name="..." pageWidth="12240" pageHeight="15840" margin="720" orientation="portrait">
//     <parameter name="ReportKey" type="number"/>
//     <table name="ReportDetails" alias="Details" detail="true" order="RowOrder">
//       <link column="ReportKey" parameter="ReportKey"/>
//       <link column="ImageEnum" value="2"/>
//     </table>
//     <area kind="pageHeader">
//       <section name="..." height="600" suppress="false" suppressBlank="false" repeatOnEachPage="false">
//         <text name="Title" left="0" top="0" width="5000" height="300" font="Arial" size="12"
//               bold="true" align="center">Recipe</text>
//         <field name="Name" field="Document.Name" canGrow="true" .../>
//         <field name="Heading" field="Headings.Col" repeat="Headings.ColumnCount" .../>
//         <field name="PageNofM" special="PageNofM" .../>
//         <blob name="Panel" field="Image.ImageData" .../>
//         <line .../> <box .../>
//         <subreport name="PageHeader" ...><report>...</report></subreport>
//       </section>
//     </area>
//   </report>
//
// Lengths are twips. A definition that is not well-formed or names what the
// engine does not know is refused with the file and line.

#include "platform/reportengine/Report.h"

#include <QFile>
#include <QXmlStreamReader>

#include <set>

namespace reportengine {

// Turns one definition into a CReport by walking the XML forward once. Each Read method starts
// with m_xml on its own start element and, unless it fails, leaves it on the matching end element;
// the loops of its callers depend on this to find the next sibling. The first failure sets
// m_failed, which stops the loops, and Read then drops whatever was built. A reader serves for one
// definition, since neither the position nor the failure is ever reset.
class CDefinitionReader
{
public:
    CDefinitionReader(const QByteArray& xml, std::string sourceName)
        : m_xml(xml), m_source(std::move(sourceName))
    {
    }

    // Returns either a complete report or null with the error set; on success the error argument
    // is not touched.
    std::unique_ptr<CReport> Read(std::string& error)
    {
        std::unique_ptr<CReport> report;
        // The body runs once at most, as both ways through it end in a break.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"report") {
                Fail("the definition must begin with <report>, not <" +
                     m_xml.name().toString().toStdString() + ">");
                break;
            }
            report = ReadReport();
            break;
        }
        // Malformed XML makes readNextStartElement return false, just as the end of an element
        // does. The loops therefore end quietly, and the parser's own error has to be asked for
        // here.
        if (!m_failed && m_xml.hasError())
            Fail(m_xml.errorString().toStdString());
        if (!m_failed && !report)
            Fail("the definition holds no report");
        if (!m_failed) {
            // Anything after the report must still be well-formed.
            while (!m_xml.atEnd())
                m_xml.readNext();
            if (m_xml.hasError())
                Fail(m_xml.errorString().toStdString());
        }
        // A report may exist even now, built in part before the failure; it is destroyed on
        // return.
        if (m_failed) {
            error = m_error;
            return nullptr;
        }
        return report;
    }

private:
    // Only the first message is kept, since later ones may merely follow from it. The line is
    // where the reader stands now, so a check made after the reader has moved on needs FailAt with
    // a remembered line.
    void Fail(const std::string& message)
    {
        if (m_failed)
            return;
        m_failed = true;
        m_error = m_source + ", line " + std::to_string(m_xml.lineNumber()) + ": " + message;
    }

    // The fallback serves only for a missing attribute; one given as empty text comes back empty.
    std::string Attribute(const char* name, const std::string& fallback = std::string()) const
    {
        const auto attributes = m_xml.attributes();
        return attributes.hasAttribute(QLatin1String(name))
                   ? attributes.value(QLatin1String(name)).toString().toStdString()
                   : fallback;
    }

    // Here an empty attribute counts as missing: margin="" gives 720, while margin="1.5" fails.
    // The fallback is also returned on failure, so the caller's further checks have a usable
    // number.
    int Number(const char* name, int fallback)
    {
        const std::string text = Attribute(name);
        if (text.empty())
            return fallback;
        bool ok = false;
        const int value = QString::fromStdString(text).toInt(&ok);
        if (!ok) {
            Fail("the attribute " + std::string(name) + " must be a whole number, not \"" + text + "\"");
            return fallback;
        }
        return value;
    }

    // A missing attribute means false, but one given as empty text is refused.
    bool Flag(const char* name)
    {
        const std::string text = Attribute(name, "false");
        if (text == "true" || text == "1")
            return true;
        if (text != "false" && text != "0")
            Fail("the attribute " + std::string(name) + " must be true or false, not \"" + text + "\"");
        return false;
    }

    // Serves the outermost report and, through ReadObject, each subreport, so reports can nest.
    // The attributes must be read before the loop, because the first step to a child element
    // leaves them behind.
    std::unique_ptr<CReport> ReadReport()
    {
        auto report = std::make_unique<CReport>();
        report->Name = Attribute("name");
        report->PageWidth = Number("pageWidth", 12240);
        report->PageHeight = Number("pageHeight", 15840);
        report->Margin = Number("margin", 720);
        const std::string orientation = Attribute("orientation", "portrait");
        if (orientation == "landscape")
            report->PaperOrientation = 2;
        else if (orientation != "portrait")
            Fail("the orientation must be portrait or landscape, not \"" + orientation + "\"");
        // Something must remain between the margins: with a margin of 720, a width of 1440 is
        // refused and 1441 is accepted.
        if (report->PageWidth <= 2 * report->Margin || report->PageHeight <= 2 * report->Margin)
            Fail("the page is too small for its margins");
        while (!m_failed && m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == u"parameter") {
                auto parameter = std::make_unique<CParameterField>();
                parameter->Name = Attribute("name");
                const std::string type = Attribute("type", "number");
                if (type != "number" && type != "text")
                    Fail("a parameter's type must be number or text, not \"" + type + "\"");
                parameter->Numeric = type == "number";
                if (parameter->Name.empty())
                    Fail("a parameter needs a name");
                report->ParameterFields.push_back(std::move(parameter));
                // Moves on to the parameter's end tag. Without it the loop's next call would meet
                // that end tag, return false and leave the rest of the report unread.
                m_xml.skipCurrentElement();
            } else if (name == u"table") {
                ReadTable(*report);
            } else if (name == u"area") {
                ReadArea(*report);
            } else {
                Fail("unknown element <" + name.toString().toStdString() + "> in a report");
            }
        }
        // Fields are checked only when the whole report has been read, so an area may stand before
        // the tables it uses.
        if (!m_failed)
            CheckFields(*report);
        return report;
    }

    void ReadTable(CReport& report)
    {
        auto table = std::make_unique<CDatabaseTable>();
        table->Name = Attribute("name");
        // The alias is what fields refer to and what the rows are stored under, so it falls back
        // to the table's name.
        table->Alias = Attribute("alias", table->Name);
        table->OrderBy = Attribute("order");
        table->Detail = Flag("detail");
        if (table->Name.empty())
            Fail("a table needs a name");
        // Rows are kept per alias, so two tables sharing one would overwrite each other's rows.
        for (const auto& other : report.Tables) {
            if (other->Alias == table->Alias)
                Fail("the table alias \"" + table->Alias + "\" is given twice");
        }
        // The new table is not in the report yet, so GetDetailTable can only find an earlier one.
        if (table->Detail && report.GetDetailTable() != nullptr)
            Fail("a report has one detail table");
        while (!m_failed && m_xml.readNextStartElement()) {
            if (m_xml.name() != u"link") {
                Fail("unknown element <" + m_xml.name().toString().toStdString() + "> in a table");
                break;
            }
            CDatabaseTable::Link link;
            link.Column = Attribute("column");
            link.Parameter = Attribute("parameter");
            link.Value = Attribute("value");
            // Presence is asked for, not content, so value="" counts as a fixed value.
            const bool hasValue = m_xml.attributes().hasAttribute(QLatin1String("value"));
            // Exactly one of the two must be given. With neither, true != false fails; with both,
            // false != true fails; a parameter alone or a value alone makes the sides equal.
            if (link.Column.empty() || link.Parameter.empty() != hasValue)
                Fail("a link names a column and either a parameter or a value");
            // Only parameters already read are known, so they must stand before the table in the
            // definition. A subreport must declare the parameter itself, even if its value is to
            // come from the parent.
            if (!link.Parameter.empty() && report.GetParameterByName(link.Parameter) == nullptr)
                Fail("the link names the unknown parameter \"" + link.Parameter + "\"");
            table->Links.push_back(link);
            m_xml.skipCurrentElement();
        }
        report.Tables.push_back(std::move(table));
    }

    // The same kind may appear in several areas, each stored in the order given; FindArea returns
    // the first.
    void ReadArea(CReport& report)
    {
        static const std::map<std::string, int> kinds{
            {"reportHeader", kReportHeaderArea}, {"pageHeader", kPageHeaderArea},
            {"groupHeader", kGroupHeaderArea},   {"detail", kDetailArea},
            {"groupFooter", kGroupFooterArea},   {"pageFooter", kPageFooterArea},
            {"reportFooter", kReportFooterArea}};
        const std::string kind = Attribute("kind");
        const auto found = kinds.find(kind);
        if (found == kinds.end()) {
            Fail("unknown area kind \"" + kind + "\"");
            // The element is left unread here, which does no harm because m_failed already stops
            // every loop above.
            return;
        }
        auto area = std::make_unique<CReportArea>();
        area->Kind = found->second;
        while (!m_failed && m_xml.readNextStartElement()) {
            if (m_xml.name() != u"section") {
                Fail("unknown element <" + m_xml.name().toString().toStdString() + "> in an area");
                break;
            }
            auto section = std::make_unique<CReportSection>();
            section->Name = Attribute("name");
            section->Height = Number("height", 0);
            section->Suppress = Flag("suppress");
            section->SuppressBlank = Flag("suppressBlank");
            section->RepeatOnEachPage = Flag("repeatOnEachPage");
            if (section->Height < 0)
                Fail("a section's height cannot be negative");
            // ReadObject has to use up its element completely, or this loop would take the
            // object's end for the section's.
            while (!m_failed && m_xml.readNextStartElement())
                ReadObject(*section);
            area->Sections.push_back(std::move(section));
        }
        report.Areas.push_back(std::move(area));
    }

    // Attributes come first and content last, because reading the content moves the reader off the
    // start element.
    void ReadObject(CReportSection& section)
    {
        // Only these six kinds can be written in a definition; the other numbers of ObjectKind
        // have no element and are refused.
        static const std::map<std::string, int> kinds{
            {"field", kFieldObject}, {"text", kTextObject},           {"line", kLineObject},
            {"box", kBoxObject},     {"subreport", kSubreportObject}, {"blob", kBlobFieldObject}};
        const std::string element = m_xml.name().toString().toStdString();
        const auto found = kinds.find(element);
        if (found == kinds.end()) {
            Fail("unknown element <" + element + "> in a section");
            return;
        }
        auto object = std::make_unique<CReportObject>();
        object->Kind = found->second;
        // Kept for CheckFields, which runs when the reader is already at the end of the report.
        object->Line = static_cast<int>(m_xml.lineNumber());
        object->Name = Attribute("name");
        object->Suppress = Flag("suppress");
        object->Left = Number("left", 0);
        object->Top = Number("top", 0);
        object->Width = Number("width", 0);
        object->Height = Number("height", 0);
        object->FontFace = Attribute("font", "Arial");
        // Text that is no number converts to 0, which the range check on the font size below
        // refuses.
        object->FontPoints = QString::fromStdString(Attribute("size", "10")).toDouble();
        object->Bold = Flag("bold");
        object->Italic = Flag("italic");
        object->LineWidth = Number("lineWidth", 20);
        object->CanGrow = Flag("canGrow");
        object->Repeat = Attribute("repeat");
        // The copies stand one width apart, so without a width they would all fall on the same
        // spot.
        if (!object->Repeat.empty() && (object->Kind != kFieldObject || object->Width <= 0))
            Fail("only a field with a width can repeat");
        const std::string align = Attribute("align", "left");
        // An unknown word gives 0 here for the moment, and the next check then refuses the
        // definition.
        object->Alignment = align == "center" ? 1 : align == "right" ? 2 : 0;
        if (align != "left" && align != "center" && align != "right")
            Fail("the alignment must be left, center or right, not \"" + align + "\"");
        if (object->Width < 0 || object->Height < 0)
            Fail("an object's size cannot be negative");
        if (object->FontPoints <= 0 || object->FontPoints > 500)
            Fail("a font size must lie between 0 and 500 points");
        const std::string special = Attribute("special");
        // A special name wins over a field attribute given beside it. Both share Field, and the
        // dot tells them apart later: "Document.Name" is a column, "PageNofM" is not.
        object->Field = special.empty() ? Attribute("field") : special;
        if (object->Kind == kFieldObject && !special.empty()) {
            static const std::set<std::string> specials{"DataDate", "DataTime", "PageNofM", "PageNumber",
                                                        "TotalPages"};
            if (!specials.contains(special))
                Fail("unknown special field \"" + special + "\"");
        }
        if ((object->Kind == kFieldObject || object->Kind == kBlobFieldObject) && object->Field.empty())
            Fail("a " + element + " needs a field");
        if (object->Kind == kSubreportObject) {
            while (!m_failed && m_xml.readNextStartElement()) {
                // The second half of the test catches another <report> after one has been read.
                if (m_xml.name() != u"report" || object->Subreport) {
                    Fail("a subreport holds one <report>");
                    break;
                }
                // The nested report goes through the same checks as the outer one and ends on its
                // own </report>, so the loop goes on to look for a sibling.
                object->Subreport = ReadReport();
            }
            // ReadReport never returns null, so a null here means that no <report> was met.
            if (!m_failed && !object->Subreport)
                Fail("a subreport holds one <report>");
        } else if (object->Kind == kTextObject) {
            // A child element inside the text raises an error in the reader itself, not through
            // Fail; Read picks it up once the loops have ended.
            object->Text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).toStdString();
        } else {
            m_xml.skipCurrentElement();
        }
        section.ReportObjects.push_back(std::move(object));
    }

    // Every data field must name a table of its report and a column form.
    void CheckFields(CReport& report)
    {
        // ReadReport calls this for each report separately, so a field in a subreport must name a
        // table of that subreport, not one of its parent.
        for (const auto& area : report.Areas) {
            for (const auto& section : area->Sections) {
                for (const auto& object : section->ReportObjects) {
                    if (object->Kind != kFieldObject && object->Kind != kBlobFieldObject)
                        continue;
                    if (!object->Repeat.empty() && !NamesTable(report, object->Repeat)) {
                        FailAt(object->Line, "the column count \"" + object->Repeat +
                                                 "\" must be Table.Column of a table of the report");
                        return;
                    }
                    const auto dot = object->Field.find('.');
                    if (dot == std::string::npos) {
                        if (object->Kind == kFieldObject)
                            continue; // a special field, checked above
                        FailAt(object->Line, "the field \"" + object->Field + "\" must be Table.Column");
                        return;
                    }
                    // For "Document.Name" the alias looked for is "Document". Whether the column
                    // exists is not known here; if it does not, GetFieldValue gives an invalid
                    // value at print time.
                    const std::string alias = object->Field.substr(0, dot);
                    bool known = false;
                    for (const auto& table : report.Tables)
                        known = known || table->Alias == alias;
                    if (!known) {
                        FailAt(object->Line,
                               "the field \"" + object->Field + "\" names no table of the report");
                        return;
                    }
                }
            }
        }
    }

    // Splits at the first dot, as GetFieldValue does, so both take the same part as the alias.
    static bool NamesTable(const CReport& report, const std::string& field)
    {
        const auto dot = field.find('.');
        if (dot == std::string::npos)
            return false;
        for (const auto& table : report.Tables) {
            if (table->Alias == field.substr(0, dot))
                return true;
        }
        return false;
    }

    // Takes the line from the object because the reader has moved past it; otherwise it keeps the
    // first failure just as Fail does.
    void FailAt(int line, const std::string& message)
    {
        if (m_failed)
            return;
        m_failed = true;
        m_error = m_source + ", line " + std::to_string(line) + ": " + message;
    }

    QXmlStreamReader m_xml;
    std::string m_source;
    bool m_failed = false;
    std::string m_error;
};

// The source name serves only to begin the error messages. Path stays empty, as there is no file.
std::unique_ptr<CReport> CReport::FromText(const std::string& xml, const std::string& sourceName,
                                           std::string& error)
{
    CDefinitionReader reader(QByteArray::fromStdString(xml), sourceName);
    return reader.Read(error);
}

std::unique_ptr<CReport> CReport::Open(const std::string& path, std::string& error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + ": the report definition cannot be opened.";
        return nullptr;
    }
    // The bytes are handed over as read, so the XML reader settles the text encoding itself.
    CDefinitionReader reader(file.readAll(), path);
    auto report = reader.Read(error);
    // Only the outermost report gets the path; the subreports inside it keep theirs empty.
    if (report)
        report->Path = path;
    return report;
}

} // namespace reportengine
