#pragma once
// The information and content sections of a recipe's report besides its
// information block, items and nutrients: the items with their statement
// names (33), yields and measures (35), groups (36), preparation method and
// instructions (37, 38), notes (39), HACCP points (40), audit trail (41),
// ingredient and allergen statements (42, 43) and nutrient content claims
// (44). Each shows its content in a report control of its own and exports
// the recipe exporter's block of the section.

#include "reports/framework/FoodlistRecords.h"
#include "reports/framework/ParagraphSectionHandlers.h"
#include "reports/framework/ReportSection.h"
#include "reports/lists/IngredientsByPercentWeightReport.h"

#include <memory>
#include <string>
#include <vector>

class CExportRecipeReport;
class CRecipe;

constexpr int kRecipeItemsSection = 33;
constexpr int kRecipeYieldsMeasuresSection = 35;
constexpr int kRecipeGroupsSection = 36;
constexpr int kRecipePreparationMethodSection = 37;
constexpr int kRecipePreparationInstructionsSection = 38;
constexpr int kRecipeNotesSection = 39;
constexpr int kRecipeHACCPSection = 40;
constexpr int kRecipeAuditSection = 41;
constexpr int kRecipeIngredientStatementSection = 42;
constexpr int kRecipeAllergenStatementSection = 43;
constexpr int kRecipeNutrientContentClaimsSection = 44;
// kRecipeIngredientsByPercentWeightSection (45) comes with the percent-weight list.

// Makes the section of one of the ids above; null for any other id.
CReportSection* CreateRecipeContentSection(CDocumentReportHandler* handler, int sectionId);

// The columns the items-with-statement-names section prints: item name,
// percent weight, the first statement language's name and text, then the
// French and Spanish ones when the preferences show them.
std::vector<int> RecipeItemsSectionColumnKeys();

// The base of the sections here: the recipe of the report, the selection
// test of the section's own id and the control look (columns sized to the
// page, the column header only where the section has captions).
class CRecipeContentReportSection : public CReportControlSection
{
public:
    CRecipeContentReportSection(CDocumentReportHandler* handler, int id, std::string title,
                                int repeatedColumns, bool captions, bool frame);
    bool IsSelected(int) override;
    void SetupReportControl() override;
    // Notes the width the page gives the section's lines.
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    std::string GetExportText(int flags) override;

protected:
    CRecipe* Recipe() const;
    // The section's block of the recipe exporter; empty without a recipe.
    virtual std::string ExportBlock(const CExportRecipeReport& exporter) = 0;
    // The width (screen pixels in the report font) the section's text wraps
    // to on a page of the device's width; a letter page's without one.
    static int WrapWidth(gdi::CDC* dc, int pageWidth);

private:
    int m_lineWidth = 0;
};

// 33: the recipe's items with the columns the section list gives it; it
// prints only in a run that gave it those columns.
class CRecipeItemsReportSection : public CRecipeContentReportSection
{
public:
    explicit CRecipeItemsReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_items; }
    bool IsSelected(int) override { return m_prepared != 0; }
    void SetupReportControl() override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    // The display-column ids and nutrient keys of the columns, in order;
    // marks the section prepared.
    void SetColumnKeys(const std::vector<int>& keys);
    void ClearPrepared() { m_prepared = 0; }
    bool IsPrepared() const { return m_prepared != 0; }

protected:
    std::string ExportBlock(const CExportRecipeReport& exporter) override;

private:
    CFoodlistItemsReportHandler m_items;
    std::vector<int> m_columnKeys;
    int m_prepared = 0;
};

// 35: a heading per yield with its yield percents and measures.
class CRecipeYieldsMeasuresReportSection : public CRecipeContentReportSection
{
public:
    explicit CRecipeYieldsMeasuresReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_lines; }
    bool IsSelected(int) override { return m_lines.IsSectionSelected(1); }
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;

protected:
    std::string ExportBlock(const CExportRecipeReport& exporter) override;

private:
    CYieldsMeasuresCostsReportHandler m_lines;
};

// 36: the recipe's group names.
class CRecipeGroupsReportSection : public CRecipeContentReportSection
{
public:
    explicit CRecipeGroupsReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_groups; }
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    CGroupsReportHandler& GetGroupsHandler() { return m_groups; }

protected:
    std::string ExportBlock(const CExportRecipeReport& exporter) override;

private:
    CGroupsReportHandler m_groups;
};

// The preparation fields of the recipe in one row of five columns.
class CPreparationMethodReportHandler : public CDocumentReportControlHandler
{
public:
    using CDocumentReportControlHandler::CDocumentReportControlHandler;
    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;
};

// 37: preparation time, cook time, cook temperature, cook method, pan size.
class CRecipePreparationMethodReportSection : public CRecipeContentReportSection
{
public:
    explicit CRecipePreparationMethodReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_method; }

protected:
    std::string ExportBlock(const CExportRecipeReport& exporter) override;

private:
    CPreparationMethodReportHandler m_method;
};

// A paragraph of text the section sets before each print run.
class CTextParagraphReportHandler : public CParagraphReportHandler
{
public:
    using CParagraphReportHandler::CParagraphReportHandler;
    std::vector<std::string>& GetLines() override { return m_lines; }
    void SetText(const std::string& text, int width);

private:
    std::vector<std::string> m_lines;
};

using CPreparationMethodInstructionsReportHandler = CTextParagraphReportHandler;
using CNutrientContentClaimsReportHandler = CTextParagraphReportHandler;

// 38: the preparation instructions; it prints with the method (37) and its
// text is part of the method's export block.
class CRecipePreparationMethodInstructionsReportSection : public CRecipeContentReportSection
{
public:
    explicit CRecipePreparationMethodInstructionsReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_instructions; }
    bool IsSelected(int) override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    std::string GetExportText(int) override { return {}; }

protected:
    std::string ExportBlock(const CExportRecipeReport&) override { return {}; }

private:
    CPreparationMethodInstructionsReportHandler m_instructions;
};

// 39: the recipe's notes.
class CRecipeNotesReportSection : public CRecipeContentReportSection
{
public:
    explicit CRecipeNotesReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_notes; }
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;

protected:
    std::string ExportBlock(const CExportRecipeReport& exporter) override;

private:
    CNotesReportHandler m_notes;
};

// The recipe's HACCP headings, each followed by its points ("    -" and
// the point's text).
class CRecipeHACCPReportHandler : public CDocumentStringListReportHandler
{
public:
    using CDocumentStringListReportHandler::CDocumentStringListReportHandler;
    using CReportControlHandler::Update;
    void Update(std::uint32_t hint) override { UpdateLines(hint); }
    void UpdateColumns(CXTPReportControl* control) override { UpdateLineColumns(control, m_lines); }
    void UpdateRecords(CXTPReportControl* control) override { UpdateLineRecords(control, m_lines); }
    const std::vector<std::string>& GetLines() const { return m_lines; }
    // Loads the points when they are not loaded yet; without a connection
    // the error is shown and there are no lines.
    void BuildLines();
    // The connection the points are loaded over (tests); else the program's.
    void SetConnection(_ConnectionPtr connection) { m_connection = std::move(connection); }

private:
    std::vector<std::string> m_lines;
    _ConnectionPtr m_connection;
};

// 40: the recipe's HACCP points.
class CRecipeHACCPReportSection : public CRecipeContentReportSection
{
public:
    explicit CRecipeHACCPReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_haccp; }
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    CRecipeHACCPReportHandler& GetHACCPHandler() { return m_haccp; }

protected:
    std::string ExportBlock(const CExportRecipeReport& exporter) override;

private:
    CRecipeHACCPReportHandler m_haccp;
};

// 41: the recipe's audit trail, only while the audit trail is shown.
class CRecipeAuditReportSection : public CRecipeContentReportSection
{
public:
    explicit CRecipeAuditReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_audit; }
    bool IsSelected(int) override;

protected:
    std::string ExportBlock(const CExportRecipeReport& exporter) override;

private:
    CAuditReportHandler m_audit;
};

// 42: the ingredient statement of each language shown.
class CRecipeIngredientStatementReportSection : public CRecipeContentReportSection
{
public:
    explicit CRecipeIngredientStatementReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_statement; }
    bool IsSelected(int) override { return m_statement.IsSectionSelected(); }
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    // What the statements print that the label marks too (see the label's
    // checks), asked about before the report prints or its text goes out;
    // empty when nothing.
    std::string GetPrintWarning(gdi::CDC&) override { return GetExportWarning(); }
    std::string GetExportWarning() override;

protected:
    std::string ExportBlock(const CExportRecipeReport& exporter) override;

private:
    CIngredientStatementReportHandler m_statement;
};

// 43: the allergen statement.
class CRecipeAllergenStatementReportSection : public CRecipeContentReportSection
{
public:
    explicit CRecipeAllergenStatementReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_statement; }
    bool IsSelected(int) override { return m_statement.IsSectionSelected(); }
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    // What the statements print that the label marks too (see the label's
    // checks), asked about before the report prints or its text goes out;
    // empty when nothing.
    std::string GetPrintWarning(gdi::CDC&) override { return GetExportWarning(); }
    std::string GetExportWarning() override;

protected:
    std::string ExportBlock(const CExportRecipeReport& exporter) override;

private:
    CAllergenStatementReportHandler m_statement;
};

// 44: the recipe's nutrient content claims.
class CRecipeNutrientContentClaimsReportSection : public CRecipeContentReportSection
{
public:
    explicit CRecipeNutrientContentClaimsReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_claims; }
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;

protected:
    std::string ExportBlock(const CExportRecipeReport& exporter) override;

private:
    CNutrientContentClaimsReportHandler m_claims;
};
