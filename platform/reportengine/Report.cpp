/*
 * Keeps a report's model and the rows behind it: paper size, searches for areas and objects, and
 * the reading of database tables. LogOnReportTables must come first, since ReadData refuses to run
 * without a connection. ReadData then turns each table into one query and stores the rows under
 * the table's alias, where GetRows and GetFieldValue look them up. A subreport is a whole CReport
 * inside an object, so binding, reading and discarding go down the tree, while parameter values
 * are looked for up the chain of parents that binding sets.
 */
#include "platform/reportengine/Report.h"

#include "platform/ado/Backend.h"
#include "platform/ado/ComError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/win/TextConversion.h"

#include <QPageSize>
#include <QRegularExpression>
#include <QSizeF>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace reportengine {

// Takes a plain int, so a number outside ObjectKind gets the default text and an error message can
// still be built.
std::string GetObjectKindText(int kind)
{
    switch (kind) {
    case kFieldObject:
        return "Field Object kind. ";
    case kTextObject:
        return "Text Object kind. ";
    case kLineObject:
        return "Line Object kind. ";
    case kBoxObject:
        return "Box Object kind. ";
    case kSubreportObject:
        return "Subreport Object kind. ";
    case kOleObject:
        return "Ole Object kind. ";
    case kGraphObject:
        return "Graph Object kind. ";
    case kCrossTabObject:
        return "Cross Tab Object kind. ";
    case kBlobFieldObject:
        return "Blob Field Object kind. ";
    case kMapObject:
        return "Map Object kind. ";
    case kOlapGridObject:
        return "Olap Grid Object kind. ";
    default:
        return "Unknown object kind. ";
    }
}

CReport::CReport() = default;
CReport::~CReport() = default;

// Nothing is stored until the paper has passed the margin test, so a refused paper leaves the
// report as it was.
bool CReport::SetPaper(const QPageLayout& layout)
{
    // Sorting the two sides makes the result upright however the page size itself is defined;
    // orientation is kept apart. Letter paper, 8.5 by 11 inches, gives 12240 and 15840 twips.
    const QSizeF inches = layout.pageSize().size(QPageSize::Inch);
    const int shorter = static_cast<int>(std::lround(std::min(inches.width(), inches.height()) * 1440.0));
    const int longer = static_cast<int>(std::lround(std::max(inches.width(), inches.height()) * 1440.0));
    // The shorter side is enough to test, as the longer one is at least as great. With a margin of
    // 720 the paper must be wider than 1440 twips, one inch.
    if (shorter <= 2 * Margin)
        return false;
    PageWidth = shorter;
    PageHeight = longer;
    PaperOrientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
    return true;
}

CParameterField* CReport::GetParameterByName(const std::string& name)
{
    for (auto& parameter : ParameterFields) {
        if (parameter->Name == name)
            return parameter.get();
    }
    return nullptr;
}

CReportArea* CReport::FindArea(int kind)
{
    for (auto& area : Areas) {
        if (area->Kind == kind)
            return area.get();
    }
    return nullptr;
}

// A null area is allowed and ends in the "was not found" text. Name and kind must both match for
// an object to be returned.
CReportObject* CReport::FindReportObject(CReportArea* area, int kind, const std::string& name,
                                         std::string& error)
{
    error.clear();
    bool named = false;
    if (area != nullptr) {
        for (auto& section : area->Sections) {
            for (auto& object : section->ReportObjects) {
                if (object->Name != name)
                    continue;
                // A wrong kind does not end the search, because another object of the same name
                // further on may have the expected kind.
                if (object->Kind == kind)
                    return object.get();
                named = true;
                error = "The object \"" + name + "\" is not the expected kind of object. The object was " +
                        GetObjectKindText(object->Kind) + " Expected " + GetObjectKindText(kind);
            }
        }
    }
    if (!named)
        error += " The object \"" + name + "\" was not found.";
    return nullptr;
}

CReportObject* CReport::FindObjectByName(const std::string& name)
{
    for (auto& area : Areas) {
        for (auto& section : area->Sections) {
            for (auto& object : section->ReportObjects) {
                if (object->Name == name)
                    return object.get();
            }
        }
    }
    return nullptr;
}

// Passing this as the parent gives every subreport its way up to the values of the enclosing
// reports. A null connection unbinds the whole tree and marks its tables as not logged on.
void CReport::BindConnection(_ConnectionPtr connection, CReport* parent)
{
    // The argument is empty after the move, so the lines below must use m_connection.
    m_connection = std::move(connection);
    m_parent = parent;
    for (auto& table : Tables)
        table->LoggedOn = m_connection != nullptr;
    for (auto& area : Areas) {
        for (auto& section : area->Sections) {
            for (auto& object : section->ReportObjects) {
                if (object->Subreport)
                    object->Subreport->BindConnection(m_connection, this);
            }
        }
    }
}

void CReport::LogOnReportTables(_ConnectionPtr connection)
{
    // Handing back the present parent keeps a subreport attached when it is logged on by itself.
    BindConnection(std::move(connection), m_parent);
}

// The connection and the parameter values stay, so ReadData can follow without logging on again.
void CReport::DiscardSavedData()
{
    m_rows.clear();
    m_hasData = false;
    for (auto& area : Areas) {
        for (auto& section : area->Sections) {
            for (auto& object : section->ReportObjects) {
                if (object->Subreport)
                    object->Subreport->DiscardSavedData();
            }
        }
    }
}

namespace {

// A placeholder cannot stand for a table or column name, so these names go into the SQL as text
// and are checked here first. A letter or underscore must lead, with up to 62 more characters, 63
// in all. An empty name and one with a dot, such as a schema and table, are refused.
bool IsIdentifier(const std::string& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return pattern.match(QString::fromStdString(name)).hasMatch();
}

// NULL and empty values become an invalid QVariant, the same answer GetFieldValue gives for a
// column that is absent.
QVariant ToVariant(const ado::Variant& value)
{
    switch (value.Type()) {
    case ado::VT_EMPTY:
    case ado::VT_NULL:
        return QVariant();
    case ado::VT_BSTR:
        return QString::fromStdWString(value.String());
    case ado::VT_R4:
    case ado::VT_R8: {
        double number = 0;
        value.ToDouble(number);
        return number;
    }
    default:
        // VT_ARRAY is a flag combined with the element type, so it needs a mask and cannot be a
        // case label.
        if (value.Type() & ado::VT_ARRAY) {
            const auto& bytes = value.Bytes();
            return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<qsizetype>(bytes.size()));
        }
        // Whole numbers are tried before doubles because a double cannot hold every 64-bit integer
        // exactly.
        std::int64_t whole = 0;
        if (value.ToInt64(whole))
            return static_cast<qlonglong>(whole);
        double number = 0;
        if (value.ToDouble(number))
            return number;
        return QVariant();
    }
}

// Fixed link values arrive as text: "2" converts and is sent as an integer, while "abc" fails the
// conversion and is sent as text.
ado::Variant ToAdo(const QVariant& value, bool numeric)
{
    if (numeric) {
        bool ok = false;
        const qlonglong whole = value.toLongLong(&ok);
        if (ok)
            return ado::Variant::FromI4(static_cast<std::int32_t>(whole));
    }
    return ado::Variant::FromUtf8(value.toString().toStdString());
}

} // namespace

// m_hasData turns true only after all tables and subreports have been read. A failure on the way
// can leave rows of earlier tables in m_rows, so HasData is what tells whether the data is
// complete.
bool CReport::ReadData(std::string& error)
{
    m_rows.clear();
    m_hasData = false;
    if (!m_connection) {
        error = "The report \"" + Name + "\" is not logged on to the database.";
        return false;
    }
    for (const auto& table : Tables) {
        if (!IsIdentifier(table->Name) || (!table->OrderBy.empty() && !IsIdentifier(table->OrderBy))) {
            error = "The report table \"" + table->Name + "\" has an invalid name.";
            return false;
        }
        // Links on ReportKey and ImageEnum give "... WHERE ReportKey = ? AND ImageEnum = ?". Each
        // pass adds one placeholder and one value, and the two must stay in step. A table without
        // links is read whole.
        std::wstring sql = L"SELECT * FROM " + win::Utf8ToWide(table->Name);
        std::vector<ado::Variant> values;
        const char* joint = " WHERE ";
        for (const auto& link : table->Links) {
            if (!IsIdentifier(link.Column)) {
                error = "The report table \"" + table->Name + "\" links an invalid column.";
                return false;
            }
            sql += win::Utf8ToWide(joint) + win::Utf8ToWide(link.Column) + L" = ?";
            joint = " AND ";
            if (link.Parameter.empty()) {
                // A fixed value has no declared type, so it is tried as a number first.
                values.push_back(ToAdo(QString::fromStdString(link.Value), true));
                continue;
            }
            // A subreport takes the value of its parent's parameter of that name.
            const CParameterField* parameter = nullptr;
            // The search starts at this report and climbs. A parameter that is declared but has no
            // value does not stop it, so a subreport can declare one and leave the value to its
            // parent.
            for (CReport* report = this; report != nullptr && parameter == nullptr;
                 report = report->m_parent) {
                const CParameterField* own = report->GetParameterByName(link.Parameter);
                if (own != nullptr && !own->CurrentValues.empty())
                    parameter = own;
            }
            if (parameter == nullptr) {
                error = "The report parameter \"" + link.Parameter + "\" has no value.";
                return false;
            }
            // The type comes from this report's own declaration, even where the value was found in
            // a parent.
            const CParameterField* declared = GetParameterByName(link.Parameter);
            values.push_back(ToAdo(parameter->GetValue(), declared != nullptr ? declared->Numeric : true));
        }
        if (!table->OrderBy.empty())
            sql += L" ORDER BY " + win::Utf8ToWide(table->OrderBy);
        try {
            auto recordset = m_connection->Query(sql, values);
            // The entry is made before the first row is fetched, so a table with no rows still has
            // an empty list.
            std::vector<Row>& rows = m_rows[table->Alias];
            rows.clear();
            while (!recordset->GetEndOfFile()) {
                Row row;
                ado::Fields* fields = recordset->GetFields();
                for (long i = 0; i < fields->GetCount(); ++i) {
                    ado::Field* field = fields->GetItem(i);
                    row[win::WideToUtf8(field->GetName())] = ToVariant(field->GetValue());
                }
                rows.push_back(std::move(row));
                recordset->MoveNext();
            }
        } catch (const ado::ComError& failure) {
            error = "The report table \"" + table->Name + "\" cannot be read: " + failure.what();
            return false;
        }
    }
    for (auto& area : Areas) {
        for (auto& section : area->Sections) {
            for (auto& object : section->ReportObjects) {
                // Subreports are read once per call, not once per detail row, and the first
                // failure passes its error text up unchanged.
                if (object->Subreport && !object->Subreport->ReadData(error))
                    return false;
            }
        }
    }
    m_dataTime = QDateTime::currentDateTime();
    m_hasData = true;
    return true;
}

// An unknown alias gives a shared empty list, so callers need no null test. A reference to real
// rows holds only until the next ReadData or DiscardSavedData.
const std::vector<Row>& CReport::GetRows(const std::string& alias) const
{
    static const std::vector<Row> none;
    const auto found = m_rows.find(alias);
    return found != m_rows.end() ? found->second : none;
}

const CDatabaseTable* CReport::GetDetailTable() const
{
    for (const auto& table : Tables) {
        if (table->Detail)
            return table.get();
    }
    return nullptr;
}

// With Details as the detail table, "Details.RowOrder" and detailRow 3 read the fourth row;
// "Document.Name" reads the first row of Document whatever detailRow is.
QVariant CReport::GetFieldValue(const std::string& field, int detailRow) const
{
    const auto dot = field.find('.');
    if (dot == std::string::npos)
        return QVariant();
    const std::string alias = field.substr(0, dot);
    const std::string column = field.substr(dot + 1);
    const std::vector<Row>& rows = GetRows(alias);
    const CDatabaseTable* detail = GetDetailTable();
    const int index = (detail != nullptr && detail->Alias == alias) ? detailRow : 0;
    // This also covers a table without rows, where index 0 is already past the end.
    if (index < 0 || index >= static_cast<int>(rows.size()))
        return QVariant();
    const Row& row = rows[static_cast<std::size_t>(index)];
    // Column names compare without regard to case: PostgreSQL folds them.
    const auto exact = row.find(column);
    // The exact name is a quick map lookup; the scan over all columns below runs only when it
    // fails.
    if (exact != row.end())
        return exact->second;
    const auto same = [&](const std::string& name) {
        return name.size() == column.size() &&
               std::equal(name.begin(), name.end(), column.begin(), [](char a, char b) {
                   // std::tolower is undefined for negative values, which a plain char may hold,
                   // hence the casts.
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    for (const auto& [name, value] : row) {
        if (same(name))
            return value;
    }
    return QVariant();
}

} // namespace reportengine
