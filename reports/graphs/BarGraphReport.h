#pragma once
// The bar-graph report: one row per nutrient to view with the item's value,
// its reference amount, the percent of it and a bar on a scale of 0 to 120
// percent. A recipe is measured against its comparison profile.

#include "reports/framework/BargraphReportControlHandler.h"
#include "reports/framework/NutrientListColumns.h"
#include "reports/framework/ReportControlView.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/graphs/BarGraphDrawer.h"

#include <functional>
#include <string>
#include <vector>

class CRecipe;

// The section the recipe's bar graph prints as.
constexpr int kRecipeBarGraphSection = 51;

class CBarGraphReportHandler : public CBargraphReportControlHandler,
                               public INutrientListRecommendationReport,
                               public INutrientListBarGraphReport
{
public:
    void Attach(CXTPReportControl* control, void* document, void* view) override;
    int SetDocument(void* document) override;
    virtual CReportDocumentHandler* GetDocumentHandler() = 0;
    virtual double GetEARValue(int) { return -1; }
    virtual bool SupportsDietAdequacy() const { return false; }
    // The caption line, then one line per row, cells joined by the separator.
    virtual std::string GetReportText(char separator);
    std::string GetTitledReportText(char separator);
    bool IsDietAdequacyAvailable() const;

    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;

    // The bar column is the last one (and never the first).
    void DrawColumnHeader(QPainter* painter, CXTPReportColumn* column, const QRect& rect,
                          CXTPReportPaintManager& manager) override;
    bool DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args, XTP_REPORTRECORDITEM_METRICS& metrics) override;

    // INutrientListBarGraphReport
    INutrientListRecommendationReport& GetValueProvider() override { return *this; }
    bool ShowsDietAdequacy() const override { return SupportsDietAdequacy(); }
    double GetDietAdequacyValue(int nutrientKey) override { return GetEARValue(nutrientKey); }

    CBarGraphReportViewColItemBarDrawer& GetDrawer() { return m_drawer; }
    // The nutrients the rows show: the application's nutrients to view.
    static std::vector<int> NutrientKeys();

protected:
    // The column of the item's own values.
    virtual IColumnProperties* CreateValueColumn() = 0;
    // The bars (blue, or coloured by diet adequacy where the kind shows it).
    virtual IColumnProperties* CreateBarColumn();

private:
    CBarGraphReportViewColItemBarDrawer m_drawer;
};

class CRecipeBarGraphReportHandler : public CBarGraphReportHandler
{
public:
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }
    CBaseFoodInterface* GetRecipe() const { return m_document.GetRecipe(); }
    // The recipe's value per serving; -1 without a recipe.
    double GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete) override;
    double GetDefaultNutrientValue(int nutrientKey, bool& storedValue) override;
    // The comparison profile's amount; -1 without a recipe.
    double GetRecommendation(int nutrientKey) override;

protected:
    IColumnProperties* CreateValueColumn() override;

private:
    CReportRecipeDocumentHandler m_document;
};

// Whether the recipe is measured against a profile or a person.
bool RecipeHasCompare(CBaseFoodInterface* recipe);

// The export commands of a graph window (its constructor hands over its own
// command registration): Export Report to File (56019) and to the Clipboard
// (56020) write the report's text, Export Analysis (32985) the analysis of
// the view's item.
void AddGraphExportCommands(const std::function<void(int, std::function<void()>)>& onCommand,
                            const std::function<void(int)>& enable, CUlvoView& view);

class CBarGraphReportView : public CReportsReportControlView
{
    KORVANA_DECLARE_DYNAMIC(CBarGraphReportView)
public:
    CBarGraphReportView();
    virtual CBarGraphReportHandler* GetReportHandler() { return nullptr; }
    virtual std::string GetSubjectText() { return "No Compare"; }
    virtual std::string GetComparisonText() { return "No Comparison"; }
    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void UpdateFrameTitle(mfc::CView* view) override;
    std::string GetReportText(char separator) override;
    CBaseFoodInterface* GetAnalysisBaseFood() override;
    // The option pane's title: subject " compared to " comparison.
    std::string GetPaneTitle() { return GetSubjectText() + " compared to " + GetComparisonText(); }
};

class CRecipeBarGraphReportView : public CBarGraphReportView
{
    KORVANA_DECLARE_DYNAMIC(CRecipeBarGraphReportView)
public:
    CBarGraphReportHandler* GetReportHandler() override { return &m_handler; }
    int GetReportSectionId() const override { return kRecipeBarGraphSection; }
    std::string GetSubjectText() override;
    std::string GetComparisonText() override;

private:
    CRecipeBarGraphReportHandler m_handler;
};
