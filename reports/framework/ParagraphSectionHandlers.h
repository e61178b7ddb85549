#pragma once
// The handlers of the document report sections that show prose or a short
// list of lines rather than a table: one text column, one record per line.
// The lines are built when the section begins printing (wrapped to the
// section's width in the report font) and read by the next rebuild.

#include "foodmodel/AuditItem.h"
#include "platform/ado/Ado.h"
#include "platform/gdi/DC.h"
#include "reports/framework/DocumentReportHandler.h"

#include <string>
#include <vector>

class CBaseFoodInterface;

// A row of a text list: its text and, when it has one, a font of its own
// (a heading line in bold among plain ones).
struct CTextListRow
{
    std::string text;
    bool hasFont = false;
    LOGFONT font{};
};

// The rows of a text-list column, in order.
class CTextList
{
public:
    void Add(const std::string& text) { m_rows.push_back(CTextListRow{text}); }
    void Add(const CTextListRow& row) { m_rows.push_back(row); }
    int GetCount() const { return static_cast<int>(m_rows.size()); }
    const CTextListRow& GetAt(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    void Clear() { m_rows.clear(); }

private:
    std::vector<CTextListRow> m_rows;
};

// A cell of a text list: the row's text, black on white, in the row's own
// font when it has one.
class CTextListSingleColumnItemProperties : public CColumnItemProperties
{
public:
    explicit CTextListSingleColumnItemProperties(CTextListRow row) : m_row(std::move(row)) {}
    std::string GetText() const override { return m_row.text; }
    ReportColor GetTextColor() const override { return kReportBlack; }
    ReportColor GetBackColor() const override { return kReportWhite; }
    bool GetFont(LOGFONT& font) const override;

private:
    CTextListRow m_row;
};

// The single column of a line list: it holds the rows and fills the cell of
// each record with the row of the record's position.
class CTextListColumnProperties : public CColumnProperties
{
public:
    std::string GetCaption() const override { return {}; }
    int GetWidth() const override { return 150; }
    int GetAlignment() const override { return 0; }
    void SetTextList(CTextList list) { m_list = std::move(list); }
    const CTextList& GetTextList() const { return m_list; }
    void SetLines(const std::vector<std::string>& lines);
    std::vector<std::string> GetLines() const;
    int GetRowCount() const { return m_list.GetCount(); }
    // The cell of the row; null for a row outside the list.
    CTextListSingleColumnItemProperties* CreateItemProperties(int row) const;
    // Text, colours and the row's own font; each row keeps its font (the
    // column has no single font: the rows' fonts differ).
    void FillRecordItem(int line, CXTPReportRecordItemText* item) const;

private:
    CTextList m_list;
};

class CDocumentStringListReportHandler : public CDocumentReportControlHandler
{
public:
    using CDocumentReportControlHandler::CDocumentReportControlHandler;
    // Adds the text-list column holding the lines; false (after the column
    // message) when it cannot be added.
    bool AddTextListColumn(CXTPReportControl* control, const std::vector<std::string>& lines);
    bool AddTextListColumn(CXTPReportControl* control, const CTextList& rows);
    // One record per line of the text-list column at the position.
    void AddLineRecords(CXTPReportControl* control, int column);

protected:
    // The road of the line sections: columns only for exactly the column
    // hint, records always; nothing is populated here.
    void UpdateLines(std::uint32_t hint);
    void UpdateLineColumns(CXTPReportControl* control, const std::vector<std::string>& lines);
    void UpdateLineRecords(CXTPReportControl* control, const std::vector<std::string>& lines);
    // The document's item; null without one.
    CBaseFoodInterface* GetItem();
};

class CParagraphReportHandler : public CDocumentStringListReportHandler
{
public:
    using CDocumentStringListReportHandler::CDocumentStringListReportHandler;
    using CReportControlHandler::Update;
    void Update(std::uint32_t hint) override { UpdateLines(hint); }
    void UpdateColumns(CXTPReportControl* control) override { UpdateLineColumns(control, GetLines()); }
    void UpdateRecords(CXTPReportControl* control) override { UpdateLineRecords(control, GetLines()); }
    virtual std::vector<std::string>& GetLines() = 0;
    // The text wrapped to the width (pixels) in the report font. The text is
    // kept, so that printing can wrap it again for the paper.
    void WrapText(const std::string& text, int width, std::vector<std::string>& lines);
    // The lines last wrapped here wrapped again to the width (logical units
    // of the context) in the context's current font, so that no printed line
    // is wider than its cell. False when the lines did not change (or were
    // not wrapped here).
    bool WrapForPrint(gdi::CDC& dc, int width);

private:
    std::string m_wrappedText;
    std::vector<std::string> m_wrappedLines;
};

// The languages the item's statements print in, by the report's settings
// (ReportedStatementLanguages).
std::vector<int> ReportStatementLanguages(const CBaseFoodInterface& item);

// The item's allergen statement: the main statement of each language printed,
// then, after an empty line, the additional statement. A recipe with stored
// statements takes them ("main|additional"); otherwise they are made from
// the item's allergens.
std::string BuildAllergenStatementsText(CBaseFoodInterface& item);

class CAllergenStatementReportHandler : public CParagraphReportHandler
{
public:
    using CParagraphReportHandler::CParagraphReportHandler;
    std::vector<std::string>& GetLines() override { return m_lines; }
    void BuildLines(int width);
    // Section 78 of an ingredient, 43 of a recipe, among the selected sections.
    bool IsSectionSelected();

private:
    std::vector<std::string> m_lines;
};

// The item's ingredient statement with its alternative name in each
// language printed (ReportStatementLanguages), each after an empty line.
class CIngredientStatementReportHandler : public CParagraphReportHandler
{
public:
    using CParagraphReportHandler::CParagraphReportHandler;
    std::vector<std::string>& GetLines() override { return m_lines; }
    void BuildLines(int width);
    // Section 77 of an ingredient, 42 of a recipe, among the selected sections.
    bool IsSectionSelected();
    // The text the lines are wrapped from.
    static std::string BuildStatementText(CBaseFoodInterface& item);

private:
    std::vector<std::string> m_lines;
};

// The groups the item belongs to, by name and separated by ", " (allergen
// groups left out; a group that cannot be loaded as "Undefined Group: %i").
class CGroupsReportHandler : public CParagraphReportHandler
{
public:
    using CParagraphReportHandler::CParagraphReportHandler;
    std::vector<std::string>& GetLines() override { return m_lines; }
    // No database access for an item in no groups; without a connection the
    // error is shown and the lines stay empty.
    void BuildLines(int width);
    // The connection the groups are loaded over (tests); else the application's.
    void SetConnection(_ConnectionPtr connection) { m_connection = std::move(connection); }

private:
    std::vector<std::string> m_lines;
    _ConnectionPtr m_connection;
};

// The item's yields, one fact per line: a heading per yield, its yield
// percents and measures when the yields part is selected, and for an
// ingredient its cost when costs are shown and their part is selected.
class CYieldsMeasuresCostsReportHandler : public CDocumentStringListReportHandler
{
public:
    using CDocumentStringListReportHandler::CDocumentStringListReportHandler;
    using CReportControlHandler::Update;
    void Update(std::uint32_t hint) override { UpdateLines(hint); }
    void UpdateColumns(CXTPReportControl* control) override { UpdateLineColumns(control, m_lines); }
    void UpdateRecords(CXTPReportControl* control) override { UpdateLineRecords(control, m_lines); }
    const std::vector<std::string>& GetLines() const { return m_lines; }
    // Which of them: 1 the yields and measures (section 73 of an ingredient, 35 of a
    // recipe), 2 the costs (74, ingredients only), 0 or 3 either.
    bool IsSectionSelected(int part);
    void BuildLines();

private:
    std::vector<std::string> m_lines;
};

// A cell of the audit trail: a copy of its entry, black on white; each
// column has its own kind that says the text.
class CAuditListColumnItemProperties : public CColumnItemProperties
{
public:
    explicit CAuditListColumnItemProperties(CAuditItem entry) : m_entry(std::move(entry)) {}
    ReportColor GetTextColor() const override { return kReportBlack; }
    ReportColor GetBackColor() const override { return kReportWhite; }
    const CAuditItem& GetEntry() const { return m_entry; }

private:
    CAuditItem m_entry;
};

// "%m/%d/%Y" of the entry's time stamp in local time.
class CAuditListDateColumnItemProperties : public CAuditListColumnItemProperties
{
public:
    using CAuditListColumnItemProperties::CAuditListColumnItemProperties;
    std::string GetText() const override;
};

// "%I:%M %p" of the same local time.
class CAuditListTimeColumnItemProperties : public CAuditListColumnItemProperties
{
public:
    using CAuditListColumnItemProperties::CAuditListColumnItemProperties;
    std::string GetText() const override;
};

class CAuditListOwnerColumnItemProperties : public CAuditListColumnItemProperties
{
public:
    using CAuditListColumnItemProperties::CAuditListColumnItemProperties;
    std::string GetText() const override { return GetEntry().GetOwnerName(); }
};

class CAuditListCommentColumnItemProperties : public CAuditListColumnItemProperties
{
public:
    using CAuditListColumnItemProperties::CAuditListColumnItemProperties;
    std::string GetText() const override { return GetEntry().GetComment(); }
};

// The columns of the audit trail: each makes its cell from an entry and
// sorts by the entry's date.
class CAuditListColumnProperties : public CColumnProperties
{
public:
    int GetAlignment() const override { return 0; }
    // A new cell over a copy of the entry, owned by the caller.
    virtual CAuditListColumnItemProperties* CreateItemProperties(const CAuditItem& entry) const = 0;
    void FillRecordItem(const CAuditItem& entry, CXTPReportRecordItemText* item) const;
    std::string GetCellText(const CAuditItem& entry) const;
};

template <class Cell>
class CAuditListColumnOf : public CAuditListColumnProperties
{
public:
    CAuditListColumnItemProperties* CreateItemProperties(const CAuditItem& entry) const override
    {
        return new Cell(entry);
    }
};

class CAuditListDateColumnProperties : public CAuditListColumnOf<CAuditListDateColumnItemProperties>
{
public:
    std::string GetCaption() const override { return "Date"; }
    int GetWidth() const override { return 70; }
};

class CAuditListTimeColumnProperties : public CAuditListColumnOf<CAuditListTimeColumnItemProperties>
{
public:
    std::string GetCaption() const override { return "Time"; }
    int GetWidth() const override { return 70; }
};

class CAuditListOwnerColumnProperties : public CAuditListColumnOf<CAuditListOwnerColumnItemProperties>
{
public:
    std::string GetCaption() const override { return "Owner"; }
    int GetWidth() const override { return 150; }
};

class CAuditListCommentColumnProperties : public CAuditListColumnOf<CAuditListCommentColumnItemProperties>
{
public:
    std::string GetCaption() const override { return "Comment"; }
    int GetWidth() const override { return 400; }
};

// The item's audit trail: date, time, owner and comment, one row per entry.
class CAuditReportHandler : public CDocumentReportControlHandler
{
public:
    using CDocumentReportControlHandler::CDocumentReportControlHandler;
    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;
    // The audit trail is shown (the user setting).
    bool IsSectionSelected() const;
};

class CNotesReportHandler : public CParagraphReportHandler
{
public:
    using CParagraphReportHandler::CParagraphReportHandler;
    std::vector<std::string>& GetLines() override { return m_lines; }
    void BuildLines(int width);

private:
    std::vector<std::string> m_lines;
};
