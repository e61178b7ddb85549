#pragma once
// The report engine's object model. A report definition (an XML file of our
// own, see ReportDefinition.cpp) gives a report of areas (report header, page
// header, group header, detail, group footer, page footer, report footer),
// each of sections holding report objects by name and kind: fields, texts,
// lines, boxes, subreports and blob fields (pictures stored in the database),
// placed and sized in twips (1/1440 inch). Parameters select the rows of the
// database tables the report reads; logging on binds those tables to the
// program's open connection, so no credentials pass.

#include "platform/ado/Ado.h"

#include <QByteArray>
#include <QDateTime>
#include <QPageLayout>
#include <QVariant>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace reportengine {

// Kinds of report objects (the numbers the program's report code uses).
enum ObjectKind : int
{
    kFieldObject = 1,
    kTextObject = 2,
    kLineObject = 3,
    kBoxObject = 4,
    kSubreportObject = 5,
    kOleObject = 6,
    kGraphObject = 7,
    kCrossTabObject = 8,
    kBlobFieldObject = 9,
    kMapObject = 10,
    kOlapGridObject = 11,
};

// Kinds of areas.
enum AreaKind : int
{
    kReportHeaderArea = 1,
    kPageHeaderArea = 2,
    kGroupHeaderArea = 3,
    kDetailArea = 4,
    kGroupFooterArea = 5,
    kPageFooterArea = 7,
    kReportFooterArea = 8,
};

// The text that messages use for an object kind ("Field Object kind. ").
std::string GetObjectKindText(int kind);

class CReport;

class CReportObject
{
public:
    int Kind = kTextObject;
    std::string Name;
    bool Suppress = false;
    // Twips from the section's top-left corner.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // Text objects: the text. Field objects: "Table.Column", or one of the
    // special fields DataDate, DataTime, PageNofM, PageNumber, TotalPages.
    std::string Text;
    std::string Field;
    // Blob fields: "Table.Column" holding the picture's bytes.
    std::string FontFace = "Arial";
    double FontPoints = 10;
    bool Bold = false;
    bool Italic = false;
    int Alignment = 0;  // 0 left, 1 centre, 2 right
    int LineWidth = 20; // lines and boxes, twips
    // Texts and fields: taller text makes the object taller and pushes what
    // stands below it in its section down; an object that may not grow shows
    // the lines that fit and ends the last with an ellipsis.
    bool CanGrow = false;
    // A field repeated once per column: "Table.Column" giving the number of
    // columns; copy n (from 1) reads the field named Field + n and stands n - 1
    // widths to the right. Columns that do not fit across the page continue
    // on further pages beside the first.
    std::string Repeat;
    int Line = 0; // where the definition gave the object
    std::unique_ptr<CReport> Subreport;

    void SetText(const std::string& text) { Text = text; }
    const std::string& GetText() const { return Text; }
    // The subreport of a subreport object, null for other kinds.
    CReport* OpenSubreport() { return Subreport.get(); }
};

class CReportSection
{
public:
    std::string Name;
    bool Suppress = false;
    // Left out where nothing in it prints (no text, no value, no picture).
    bool SuppressBlank = false;
    // A group-header section (column captions over the rows) that stands
    // again at the top of every page the rows run on to.
    bool RepeatOnEachPage = false;
    int Height = 0; // twips
    std::vector<std::unique_ptr<CReportObject>> ReportObjects;
};

class CReportArea
{
public:
    int Kind = kDetailArea;
    std::vector<std::unique_ptr<CReportSection>> Sections;
};

class CParameterField
{
public:
    std::string Name;
    bool Numeric = true;
    std::vector<QVariant> CurrentValues;

    void AddCurrentValue(const QVariant& value) { CurrentValues.push_back(value); }
    void ClearCurrentValues() { CurrentValues.clear(); }
    // The value the rows are selected by: the last one given.
    QVariant GetValue() const { return CurrentValues.empty() ? QVariant() : CurrentValues.back(); }
};

// A database table the report reads, under its alias; its rows are those
// whose linked columns equal the parameters (or fixed values) named.
class CDatabaseTable
{
public:
    struct Link
    {
        std::string Column;
        std::string Parameter; // empty: the fixed value
        std::string Value;
    };
    std::string Name;
    std::string Alias;
    std::vector<Link> Links;
    std::string OrderBy;
    // The detail area repeats once per row of the detail table.
    bool Detail = false;
    bool LoggedOn = false;
};

using Row = std::map<std::string, QVariant>;

class CReport
{
public:
    CReport();
    ~CReport();
    CReport(const CReport&) = delete;
    CReport& operator=(const CReport&) = delete;

    // Reads a report definition; null with error naming the file and line.
    static std::unique_ptr<CReport> Open(const std::string& path, std::string& error);
    static std::unique_ptr<CReport> FromText(const std::string& xml, const std::string& sourceName,
                                             std::string& error);

    std::string Name;
    std::string Path;
    // The page in twips; orientation 1 portrait, 2 landscape (width and
    // height swap).
    int PageWidth = 12240;
    int PageHeight = 15840;
    int Margin = 720;
    int PaperOrientation = 1;
    // The report goes onto the paper of a printer: its size (upright, in
    // twips) and orientation. A paper too small for the margins is refused
    // (false, nothing changed).
    bool SetPaper(const QPageLayout& layout);
    // The printer the report prints on unless the user chooses another in
    // the print dialog; empty: the system's default.
    std::string PrinterName;
    std::vector<std::unique_ptr<CReportArea>> Areas;
    std::vector<std::unique_ptr<CParameterField>> ParameterFields;
    std::vector<std::unique_ptr<CDatabaseTable>> Tables;

    CParameterField* GetParameterByName(const std::string& name);
    // The first area of the kind, null when the report has none.
    CReportArea* FindArea(int kind);
    // The object of the area with that exact name and kind; null with the
    // error text when it is missing or of another kind.
    static CReportObject* FindReportObject(CReportArea* area, int kind, const std::string& name,
                                           std::string& error);
    // Every object of every area by name, subreports not included.
    CReportObject* FindObjectByName(const std::string& name);

    // Binds every table (and those of the subreports) to the connection.
    void LogOnReportTables(_ConnectionPtr connection);
    bool IsLoggedOn() const { return m_connection != nullptr; }
    // Reads the rows of every table for the current parameter values;
    // subreports take the values of their parent's parameters of the same
    // name. False with the error when a table cannot be read or a parameter
    // has no value.
    bool ReadData(std::string& error);
    void DiscardSavedData();
    bool HasData() const { return m_hasData; }
    const std::vector<Row>& GetRows(const std::string& alias) const;
    const CDatabaseTable* GetDetailTable() const;
    // The value of "Alias.Column" in the given row of the detail table (or
    // the first row of any other table); an invalid variant when absent.
    QVariant GetFieldValue(const std::string& field, int detailRow) const;
    QDateTime GetDataTime() const { return m_dataTime; }

private:
    friend class CDefinitionReader;
    void BindConnection(_ConnectionPtr connection, CReport* parent);
    _ConnectionPtr m_connection;
    CReport* m_parent = nullptr;
    std::map<std::string, std::vector<Row>> m_rows;
    bool m_hasData = false;
    QDateTime m_dataTime;
};

} // namespace reportengine
