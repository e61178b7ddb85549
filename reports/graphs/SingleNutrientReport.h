#pragma once
// The single-nutrient report: how much of one chosen nutrient each item of a
// recipe brings to a serving, as a tree of the items with quantity, measure,
// amount, percent of the whole and a red bar of that percent, closed by a
// "Total" row of the whole recipe. The nutrient is picked in a list docked
// above the report.

#include "app/ReportCommandServices.h"
#include "reports/framework/BargraphReportControlHandler.h"
#include "reports/framework/FoodlistDocumentReportControl.h"
#include "reports/framework/ReportChildFrame.h"
#include "reports/framework/ReportControlView.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportTreeState.h"
#include "reports/graphs/BarGraphDrawer.h"

#include <QWidget>

#include <memory>
#include <string>

class CBaseFoodInterface;
class CFoodlistItem;
class QListWidget;

namespace graphs {
constexpr int kRecipeSingleNutrientSection = 50;
} // namespace graphs

// The single-nutrient table: a foodlist table whose rows are worked out
// from the document, so nothing is pasted into it.
class CSingleNutrientReportControl : public CFoodlistReportControl
{
public:
    using CFoodlistReportControl::CFoodlistReportControl;
    bool CanPaste() const { return false; }
};

class CSingleNutrientReportHandler : public CBargraphReportControlHandler
{
public:
    CSingleNutrientReportHandler();
    ~CSingleNutrientReportHandler() override;
    // The drawer's scale: 0 to 100 in four intervals.
    void Attach(CXTPReportControl* control, void* document, void* view) override;
    int SetDocument(void* document) override;
    virtual CReportDocumentHandler* GetDocumentHandler() = 0;
    CBaseFoodInterface* GetItem();

    void SetNutrientKey(int key) { m_nutrientKey = key; }
    int GetNutrientKey() const { return m_nutrientKey; }
    int RefreshForNutrient(CXTPReportControl* control, int key, std::uint32_t hint);
    // The item's amount of the nutrient in one serving, its items summed;
    // -1 without an item.
    double GetTotalNutrientValue(int nutrientKey);

    // No columns while no nutrient is chosen.
    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;
    void DrawColumnHeader(QPainter* painter, CXTPReportColumn* column, const QRect& rect,
                          CXTPReportPaintManager& manager) override;
    bool DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args, XTP_REPORTRECORDITEM_METRICS& metrics) override;

    std::string GetReportText(char separator);
    std::string GetTitledReportText(char separator);
    CBarGraphReportColItemBarDrawer& GetDrawer() { return m_drawer; }

protected:
    // The item whose ingredients are analysed: a copy of the document's item
    // as one serving (its yield adjustments left out); null without an item.
    virtual std::unique_ptr<CFoodlistItem> CreateAnalysisItem(std::unique_ptr<CBaseFoodInterface>& copy) = 0;
    // The whole item the "Total" row shows (yield adjustments left out); the
    // copy is what it refers to.
    virtual std::unique_ptr<CFoodlistItem> CreateTotalItem(std::unique_ptr<CBaseFoodInterface>& copy);
    // A recipe serving's amount cell set to the sum of its rows' amounts.
    void ShowSumOfRows(CXTPReportRecord& serving, CFoodlist& items);
    // Puts the rows of each sub-recipe under the record on their row's basis.
    void ShareSubRecipeRows(CXTPReportRecord& record, bool isServing);
    // Rows after "Total"; none here.
    virtual void AddSummaryRows(CXTPReportControl*, CFoodlistItem&) {}

private:
    int m_nutrientKey = -1;
    CBarGraphReportColItemBarDrawer m_drawer;
    // What the rows of the last build point at.
    std::unique_ptr<CBaseFoodInterface> m_copy;
    std::unique_ptr<CFoodlistItem> m_analysisItem;
    std::unique_ptr<CBaseFoodInterface> m_wholeCopy;
    std::unique_ptr<CFoodlistItem> m_wholeItem;
};

class CRecipeSingleNutrientReportHandler : public CSingleNutrientReportHandler
{
public:
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }

protected:
    std::unique_ptr<CFoodlistItem> CreateAnalysisItem(std::unique_ptr<CBaseFoodInterface>& copy) override;

private:
    CReportRecipeDocumentHandler m_document;
};

class CSingleNutrientReportView;

// The list of nutrients to view above the report.
class CSingleNutrientReportFormView : public QWidget
{
public:
    explicit CSingleNutrientReportFormView(QWidget* parent = nullptr);
    void SetReportView(CSingleNutrientReportView* view) { m_view = view; }
    void SetPane(CXTPDockingPane* pane) { m_pane = pane; }
    void OnInitialUpdate();
    // Refills the list, keeping the row chosen; a category heading gives the
    // nutrient below it.
    void FillNutrientList();
    int GetSelectedNutrient() const { return m_selected; }
    void SetSelectedNutrient(int key);
    QListWidget* GetList() const { return m_list; }

private:
    void OnSelectionChanged();

    QListWidget* m_list = nullptr;
    CSingleNutrientReportView* m_view = nullptr;
    CXTPDockingPane* m_pane = nullptr;
    int m_selected = -1;
    bool m_filling = false;
};

class CSingleNutrientReportChildFrame : public CReportChildFrame
{
    KORVANA_DECLARE_DYNAMIC(CSingleNutrientReportChildFrame)
public:
    CReportControlView* GetDockedView() override;
    void CreatePanes() override;
    bool FillPane(CXTPDockingPane* pane) override;
    CSingleNutrientReportFormView* GetFormView() const { return m_form; }
    void ShowOptions(CSingleNutrientReportView* view);

private:
    CSingleNutrientReportView* m_view = nullptr;
    CSingleNutrientReportFormView* m_form = nullptr;
};

class CSingleNutrientReportView : public CReportsReportControlView, public ISingleNutrientReportView
{
    KORVANA_DECLARE_DYNAMIC(CSingleNutrientReportView)
public:
    CSingleNutrientReportView();
    virtual CSingleNutrientReportHandler* GetReportHandler() { return nullptr; }
    void SetFormView(CSingleNutrientReportFormView* form) { m_form = form; }
    CSingleNutrientReportFormView* GetFormView() const { return m_form; }
    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void UpdateFrameTitle(mfc::CView* view) override;
    std::string GetReportText(char separator) override;
    CBaseFoodInterface* GetAnalysisBaseFood() override;
    // The nutrient the view shows; -1 when none.
    int GetNutrientKey();
    int GetShownNutrientKey() const override;

private:
    CSingleNutrientReportFormView* m_form = nullptr;
    // The rows the user opened or closed stay so across updates.
    CTreeViewReportHandler m_tree;
};

class CRecipeSingleNutrientReportView : public CSingleNutrientReportView
{
    KORVANA_DECLARE_DYNAMIC(CRecipeSingleNutrientReportView)
public:
    CSingleNutrientReportHandler* GetReportHandler() override { return &m_handler; }
    int GetReportSectionId() const override { return graphs::kRecipeSingleNutrientSection; }

private:
    CRecipeSingleNutrientReportHandler m_handler;
};

// The nutrient of the document's open single-nutrient report, else the
// first nutrient to view; -1 when there is none.
int GetSingleNutrientKey(mfc::CDocument* document);
