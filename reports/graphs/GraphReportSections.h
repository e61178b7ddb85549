#pragma once
// The graph reports as sections of a recipe's document report: each section
// holds its own graph handler over the section's report control and prints
// the bars as the window draws them; the pie charts take a page of their own.

#include "printing/ReportControlPrintSource.h"
#include "reports/framework/DocumentReportHandler.h"
#include "reports/framework/ReportSection.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/framework/ReportTreeState.h"
#include "reports/graphs/BarGraphReport.h"
#include "reports/graphs/CaloriesAndFatsBarGraph.h"
#include "reports/graphs/CaloriesAndFatsPieChart.h"
#include "reports/graphs/SingleNutrientReport.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

namespace graphs {
constexpr int kRecipePieChartSection = 52;
constexpr int kRecipeCaloriesAndFatsSection = 53;
constexpr int kRecipeSourceOfTotalCaloriesSection = 54;
constexpr int kRecipeSourceOfCaloriesFromFatSection = 55;
// A bar's track is 20 units high: printed rows leave room around it.
constexpr int kPrintedBarRowHeight = 26;
} // namespace graphs

// Paints onto the device context inside the rectangle (logical units): the
// drawing gets a painter in those units and the rectangle at 0, 0.
void PaintOnDC(gdi::CDC& dc, const RECT& rect, const std::function<void(QPainter&, const QRect&)>& paint);

// No header to drag on paper: the text columns get the width of their
// caption (bold) and widest cell; the bars share what is left.
void FitTextColumnsForPrint(CXTPReportControl& control);

// A bar-graph control as printed: the text cells as any report prints them,
// the bar columns and their scale drawn by the handler's own drawer, the
// auto-sizing bar columns sharing the page width the others leave.
class CBarGraphPrintSource : public CReportControlPrintSource
{
public:
    CBarGraphPrintSource(CXTPReportControl& control, IBarGraphReportHandler& handler);
    int GetColumnPrintWidth(gdi::CDC& dc, int column, int bandWidth) const override;
    int GetRowHeight(gdi::CDC& dc, int row, int width) const override;
    void DrawHeaderCell(gdi::CDC& dc, int column, const RECT& rect, bool blank) override;
    void DrawCell(gdi::CDC& dc, int row, int column, const RECT& rect, bool blank) override;

private:
    CXTPReportControl& m_graphControl;
    IBarGraphReportHandler& m_handler;
    std::vector<CXTPReportColumn*> m_visible;
};

// The common part of the bar-graph sections: the graph handler follows the
// section's control and the run's document; the rows print with their bars.
class CGraphReportControlSection : public CReportControlSection
{
public:
    CGraphReportControlSection(CDocumentReportHandler* handler, int id, std::string title);
    bool IsSelected(int) override;
    // The section look, then the columns sized to the page and the header shown.
    void SetupReportControl() override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    int PrintRows(gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect, bool& finished) override;

protected:
    virtual CBargraphReportControlHandler& GetGraphHandler() = 0;

private:
    void AttachDocument();
};

// 51: the recipe against its comparison profile.
class CRecipeBarGraphReportSection : public CGraphReportControlSection
{
public:
    explicit CRecipeBarGraphReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_graph; }
    CRecipeBarGraphReportHandler& GetBarGraphHandler() { return m_graph; }
    std::string GetExportText(int) override { return m_graph.GetTitledReportText('\t'); }

protected:
    CBargraphReportControlHandler& GetGraphHandler() override { return m_graph; }

private:
    CRecipeBarGraphReportHandler m_graph;
};

// 53: both sides of the calories-and-fats graph (printing shows its halves,
// 54 and 55, in its place).
class CRecipeCaloriesAndFatsBarGraphReportSection : public CGraphReportControlSection
{
public:
    explicit CRecipeCaloriesAndFatsBarGraphReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_graph; }
    // Nothing is updated while the graph has no document.
    void Update(std::uint32_t hint) override;
    std::string GetExportText(int) override { return m_graph.GetTitledReportText('\t'); }

protected:
    CBargraphReportControlHandler& GetGraphHandler() override { return m_graph; }

private:
    CRecipeCaloriesAndFatsBarGraphReportHandler m_graph;
};

// 54 and 55: one half each; they print whenever a run lists them, keep six
// rows with their title and have no text of their own.
template <typename Handler>
class CRecipeCaloriesHalfReportSection : public CGraphReportControlSection
{
public:
    CRecipeCaloriesHalfReportSection(CDocumentReportHandler* handler, int id, std::string title)
        : CGraphReportControlSection(handler, id, std::move(title))
    {
    }
    CReportControlHandler* GetReportHandler() override { return &m_graph; }
    Handler& GetHalfHandler() { return m_graph; }
    bool IsSelected(int) override { return true; }
    int GetRowsKeptWithTitle() const override { return 6; }

protected:
    CBargraphReportControlHandler& GetGraphHandler() override { return m_graph; }

private:
    Handler m_graph;
};

class CRecipeSourceOfTotalCaloriesBarGraphReportSection
    : public CRecipeCaloriesHalfReportSection<CRecipeSourceOfTotalCaloriesBarGraphReportHandler>
{
public:
    explicit CRecipeSourceOfTotalCaloriesBarGraphReportSection(CDocumentReportHandler* handler);
};

class CRecipeSourceOfCaloriesFromFatBarGraphReportSection
    : public CRecipeCaloriesHalfReportSection<CRecipeSourceOfCaloriesFromFatBarGraphReportHandler>
{
public:
    explicit CRecipeSourceOfCaloriesFromFatBarGraphReportSection(CDocumentReportHandler* handler);
};

// 50: the nutrient of the document's open single-nutrient report (else the
// first nutrient to view) across the recipe's items. With the stand-alone
// report of the document open, a rebuild takes the rows that view has
// expanded (its sort comes with the section list).
class CRecipeSingleNutrientReportSection : public CGraphReportControlSection,
                                           public ITreeViewReportsReportControlSection
{
public:
    explicit CRecipeSingleNutrientReportSection(CDocumentReportHandler* handler);
    CReportControlHandler* GetReportHandler() override { return &m_graph; }
    CRecipeSingleNutrientReportHandler& GetSingleNutrientHandler() { return m_graph; }
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    void UpdateColumns() override;
    std::string GetExportText(int) override { return m_graph.GetTitledReportText('\t'); }
    void Refresh(std::uint32_t hint) override;
    void SetTreeViewControl(CXTPReportControl* control) override { m_treeViewControl = control; }

protected:
    CBargraphReportControlHandler& GetGraphHandler() override { return m_graph; }

private:
    CRecipeSingleNutrientReportHandler m_graph;
    CTreeViewReportHandler m_tree;
    // The stand-alone view's control; cleared when that view closes.
    QPointer<CXTPReportControl> m_treeViewControl;
};

// 52: both pie charts under the recipe's title on a page of their own.
class CRecipeCaloriesAndFatsPieChartReportSection : public CReportSection
{
public:
    explicit CRecipeCaloriesAndFatsPieChartReportSection(CDocumentReportHandler* handler);
    ~CRecipeCaloriesAndFatsPieChartReportSection() override;
    bool IsSelected(int) override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    int PrintBody(gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect, bool& finished) override;
    void EndPrinting(gdi::CDC* dc, mfc::CPrintInfo* info) override;
    std::string GetExportText(int) override;
    // The two charts filled for the document; made when first needed.
    CPieChartGraph* GetCaloriesGraph();
    CPieChartGraph* GetFatsGraph();

private:
    void MakeGraphs();

    CDocumentReportHandler* m_handler;
    mfc::CDocument* m_document = nullptr;
    std::unique_ptr<CPieChartGraph> m_calories;
    std::unique_ptr<CPieChartGraph> m_fats;
};

// The section of a graph report, or null when the id is none of them.
CReportSection* CreateRecipeGraphReportSection(int sectionId, CDocumentReportHandler* handler);
