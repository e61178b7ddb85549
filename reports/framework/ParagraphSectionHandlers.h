#pragma once
// The handlers of the document report sections that show prose or a short
// list of lines rather than a table: one text column, one record per line.
// The lines are built when the section begins printing (wrapped to the
// section's width in the report font) and read by the next rebuild.

#include "platform/ado/Ado.h"
#include "reports/framework/DocumentReportHandler.h"

#include <string>
#include <vector>

class CBaseFoodInterface;

// The single column of a line list: it holds the lines and fills the cell
// of each record with the line of the record's position.
class CTextListColumnProperties : public CColumnProperties
{
public:
    std::string GetCaption() const override { return {}; }
    int GetWidth() const override { return 150; }
    int GetAlignment() const override { return 0; }
    void SetLines(std::vector<std::string> lines) { m_lines = std::move(lines); }
    const std::vector<std::string>& GetLines() const { return m_lines; }
    void FillRecordItem(int line, CXTPReportRecordItemText* item) const;

private:
    std::vector<std::string> m_lines;
};

class CDocumentStringListReportHandler : public CDocumentReportControlHandler
{
public:
    using CDocumentReportControlHandler::CDocumentReportControlHandler;
    // Adds the text-list column holding the lines; false (after the column
    // message) when it cannot be added.
    bool AddTextListColumn(CXTPReportControl* control, const std::vector<std::string>& lines);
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
    // The text wrapped to the width (pixels) in the report font.
    static void WrapText(const std::string& text, int width, std::vector<std::string>& lines);
};

// The item's allergen statement: the main statement of each language shown,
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

// The item's ingredient statement with its alternative name, English first,
// then French and Spanish when they are shown, each after an empty line.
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

class CAuditItem;

// The columns of the audit trail: each fills its cell from an entry and
// sorts by the entry's date.
class CAuditListColumnProperties : public CColumnProperties
{
public:
    int GetAlignment() const override { return 0; }
    void FillRecordItem(const CAuditItem& entry, CXTPReportRecordItemText* item) const;
    virtual std::string GetCellText(const CAuditItem& entry) const = 0;
};

// "%m/%d/%Y" of the entry's time stamp in local time.
class CAuditListDateColumnProperties : public CAuditListColumnProperties
{
public:
    std::string GetCaption() const override { return "Date"; }
    int GetWidth() const override { return 70; }
    std::string GetCellText(const CAuditItem& entry) const override;
};

// "%I:%M %p" of the same local time.
class CAuditListTimeColumnProperties : public CAuditListColumnProperties
{
public:
    std::string GetCaption() const override { return "Time"; }
    int GetWidth() const override { return 70; }
    std::string GetCellText(const CAuditItem& entry) const override;
};

class CAuditListOwnerColumnProperties : public CAuditListColumnProperties
{
public:
    std::string GetCaption() const override { return "Owner"; }
    int GetWidth() const override { return 150; }
    std::string GetCellText(const CAuditItem& entry) const override;
};

class CAuditListCommentColumnProperties : public CAuditListColumnProperties
{
public:
    std::string GetCaption() const override { return "Comment"; }
    int GetWidth() const override { return 400; }
    std::string GetCellText(const CAuditItem& entry) const override;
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
