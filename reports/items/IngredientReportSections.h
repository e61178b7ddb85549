#pragma once
// The sections of an ingredient's report, ids 71 to 79: the information
// grid (name, codes, product and supplier), the nutrients, the yields,
// measures and costs, the groups, the notes, the two statements and the
// audit trail. 73 and 74 are one section (id 73) that shows the yields
// part, the costs part or both.

#include "reports/framework/ParagraphSectionHandlers.h"
#include "reports/framework/ReportSection.h"
#include "reports/lists/MultiColumnReport.h"

#include <array>
#include <string>
#include <type_traits>
#include <vector>

constexpr int kIngredientInfoSection = 71;
constexpr int kIngredientNutrientsSection = 72;
constexpr int kIngredientYieldsMeasuresSection = 73;
constexpr int kIngredientCostsPartSection = 74;
constexpr int kIngredientGroupsSection = 75;
constexpr int kIngredientNotesSection = 76;
constexpr int kIngredientStatementSection = 77;
constexpr int kIngredientAllergenStatementSection = 78;
constexpr int kIngredientAuditSection = 79;

class CBaseFoodInterface;

// The three columns of the information grid, three lines each.
struct CIngredientInfoLines
{
    std::array<std::vector<std::string>, 3> columns;
};
// The lines of the item: left its name, common name and gram weight (empty
// for 0); middle its maker's code, user code and government code; right its
// product, supplier and, for a user's item (no maker's code), the date it
// was last changed in the date format.
CIngredientInfoLines BuildIngredientInfoLines(CBaseFoodInterface& item, int decimals,
                                              const std::string& dateFormat);

// The grid's handler: one text-list column per list that has lines, one
// record per line of the left list.
class CIngredientInfoReportHandler : public CDocumentStringListReportHandler
{
public:
    using CDocumentStringListReportHandler::CDocumentStringListReportHandler;
    using CReportControlHandler::Update;
    void Update(std::uint32_t hint) override { UpdateLines(hint); }
    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;
    // From the document's ingredient, with the preferences' decimals and date format.
    void BuildInfoLines();
    const CIngredientInfoLines& GetInfoLines() const { return m_lines; }

private:
    CIngredientInfoLines m_lines;
};

// What every ingredient section shares: selected when its id is among the
// selected ids of ingredient reports, columns sized to the control's width,
// no column header (but for the nutrients), content from its own handler.
class CIngredientReportSection : public CReportControlSection
{
public:
    // The connection the groups are read over; the program's own without one.
    static void SetConnection(_ConnectionPtr connection);
    static _ConnectionPtr GetConnection();

    CIngredientReportSection(CDocumentReportHandler* handler, int id, std::string title, int repeatedColumns,
                             bool captions, bool frame);
    bool IsSelected(int) override;
    void SetupReportControl() override;
    void UpdateColumns() override;
    void UpdateRecords() override;

protected:
    virtual bool ShowsHeader() const { return false; }
    CBaseFoodInterface* Ingredient() const;
    // The section's width for wrapping, in the report font's pixels.
    static int WrapWidth(int pageWidth);
};

class CIngredientInfoReportSection : public CIngredientReportSection
{
public:
    explicit CIngredientInfoReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_info; }
    CIngredientInfoReportHandler& GetInfoHandler() { return m_info; }
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    std::string GetExportText(int flags) override;

private:
    CIngredientInfoReportHandler m_info;
};

// The nutrients the user views with the ingredient's amount of each, spread
// over the multi-column report's groups (the user's group count).
class CIngredientNutrientsReportSection : public CIngredientReportSection
{
public:
    explicit CIngredientNutrientsReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_nutrients; }
    CIngredientMultiColumnReportHandler& GetMultiColumnHandler() { return m_nutrients; }
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    std::string GetExportText(int flags) override;

protected:
    bool ShowsHeader() const override { return true; }

private:
    // The handler reads the ingredient of the report's document.
    void AttachDocument();

    CIngredientMultiColumnReportHandler m_nutrients;
};

class CIngredientYieldsMeasuresCostsReportSection : public CIngredientReportSection
{
public:
    explicit CIngredientYieldsMeasuresCostsReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_yields; }
    // Either of 73 and 74 selected.
    bool IsSelected(int) override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    std::string GetExportText(int flags) override;
    // "Yields And Measures", "Costs", both, or empty, by what is shown.
    std::string GetTitle() const override;

private:
    CYieldsMeasuresCostsReportHandler m_yields;
};

// The groups, notes and statement sections: their handler's lines wrapped
// to the page when printing begins.
template <class Handler>
class CIngredientParagraphReportSection : public CIngredientReportSection
{
public:
    CIngredientParagraphReportSection(CDocumentReportHandler* handler, int id, std::string title)
        : CIngredientReportSection(handler, id, std::move(title), 0, false, true), m_paragraph(handler)
    {
    }
    CReportControlHandler* GetReportHandler() override { return &m_paragraph; }
    Handler& GetParagraphHandler() { return m_paragraph; }
    bool IsSelected(int type) override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override
    {
        CIngredientReportSection::BeginPrinting(dc, document, pageWidth, view);
        if constexpr (std::is_same_v<Handler, CGroupsReportHandler>)
            m_paragraph.SetConnection(GetConnection());
        m_paragraph.BuildLines(WrapWidth(pageWidth));
    }
    std::string GetExportText(int flags) override;

private:
    Handler m_paragraph;
};

using CIngredientGroupsReportSection = CIngredientParagraphReportSection<CGroupsReportHandler>;
using CIngredientNotesReportSection = CIngredientParagraphReportSection<CNotesReportHandler>;
using CIngredientIngredientStatementReportSection =
    CIngredientParagraphReportSection<CIngredientStatementReportHandler>;
using CIngredientAllergenStatementReportSection =
    CIngredientParagraphReportSection<CAllergenStatementReportHandler>;

class CIngredientAuditReportSection : public CIngredientReportSection
{
public:
    explicit CIngredientAuditReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_audit; }
    // Only while the audit trail is shown.
    bool IsSelected(int) override;
    std::string GetExportText(int flags) override;

private:
    CAuditReportHandler m_audit;
};

// Whether the product offers the feature (every feature without an
// application, as in tests).
bool IsIngredientReportFeatureAvailable(int feature);
