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
#include <vector>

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

protected:
    // The text columns break what no longer fits in one line.
    bool WrapsText(int column) const override { return !IsColumnAutoSize(column); }

private:
    // Every column's width on a band: the text columns as the control has
    // them, the names narrowed when the bars would keep less than a quarter
    // of the band, and the bars sharing the rest, so that a row's bars stay
    // on its line.
    std::vector<int> FittedWidths(gdi::CDC& dc, int bandWidth) const;
    // The column's caption as the header prints it, frame and margins included.
    int CaptionWidth(gdi::CDC& dc, int column) const;

    CXTPReportControl& m_graphControl;
    IBarGraphReportHandler& m_handler;
    std::vector<CXTPReportColumn*> m_visible;
};

// The common part of the bar-graph sections: the graph handler follows the
// section's control and the run's document; the rows print with their bars.
class CGraphReportControlSection : public CReportControlSection
{
public:
    // The section of the id in the report of the document type (2 recipes, 3 persons).
    CGraphReportControlSection(CDocumentReportHandler* handler, int id, std::string title, int documentType);
    bool IsSelected(int) override;
    // The section look, then the columns sized to the page and the header shown.
    void SetupReportControl() override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    void UpdateColumns() override;
    void UpdateRecords() override;
    // The texts beside the bars and the captions print in the report font,
    // the font the text columns were fitted in; the rows are as tall as a bar.
    std::unique_ptr<IReportPrintSource> CreatePrintSource(CReportControl& control) override;
    int GetDocumentType() const { return m_documentType; }

protected:
    virtual CBargraphReportControlHandler& GetGraphHandler() = 0;

private:
    void AttachDocument();

    int m_documentType;
};

// The bar graph: the item against its reference amounts.
template <typename Handler>
class CBarGraphReportSectionOf : public CGraphReportControlSection
{
public:
    CBarGraphReportSectionOf(CDocumentReportHandler* handler, int id, int documentType)
        : CGraphReportControlSection(handler, id, "Bar Graph", documentType)
    {
    }
    CReportControlHandler* GetReportHandler() override { return &m_graph; }
    Handler& GetBarGraphHandler() { return m_graph; }
    std::string GetExportText(int) override { return m_graph.GetTitledReportText('\t'); }

protected:
    CBargraphReportControlHandler& GetGraphHandler() override { return m_graph; }

private:
    Handler m_graph;
};

// 51: the recipe against its comparison profile.
class CRecipeBarGraphReportSection : public CBarGraphReportSectionOf<CRecipeBarGraphReportHandler>
{
public:
    explicit CRecipeBarGraphReportSection(CDocumentReportHandler* handler);
};

// Both sides of the calories-and-fats graph (printing shows its halves in
// its place).
template <typename Handler>
class CCaloriesAndFatsBarGraphReportSectionOf : public CGraphReportControlSection
{
public:
    CCaloriesAndFatsBarGraphReportSectionOf(CDocumentReportHandler* handler, int id, int documentType)
        : CGraphReportControlSection(handler, id, "Calories and Fats Bar Graph", documentType)
    {
    }
    CReportControlHandler* GetReportHandler() override { return &m_graph; }
    // Nothing is updated while the graph has no document.
    void Update(std::uint32_t hint) override
    {
        CReportDocumentHandler* document = m_graph.GetDocumentHandler();
        if (document != nullptr && document->HasDocument())
            CGraphReportControlSection::Update(hint);
    }
    std::string GetExportText(int) override { return m_graph.GetTitledReportText('\t'); }

protected:
    CBargraphReportControlHandler& GetGraphHandler() override { return m_graph; }

private:
    Handler m_graph;
};

// 53.
class CRecipeCaloriesAndFatsBarGraphReportSection
    : public CCaloriesAndFatsBarGraphReportSectionOf<CRecipeCaloriesAndFatsBarGraphReportHandler>
{
public:
    explicit CRecipeCaloriesAndFatsBarGraphReportSection(CDocumentReportHandler* handler);
};

// One half of the calories-and-fats graph each; they print whenever a run
// lists them, keep six rows with their title and have no text of their own.
template <typename Handler>
class CCaloriesHalfReportSection : public CGraphReportControlSection
{
public:
    CCaloriesHalfReportSection(CDocumentReportHandler* handler, int id, std::string title, int documentType)
        : CGraphReportControlSection(handler, id, std::move(title), documentType)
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

// 54.
class CRecipeSourceOfTotalCaloriesBarGraphReportSection
    : public CCaloriesHalfReportSection<CRecipeSourceOfTotalCaloriesBarGraphReportHandler>
{
public:
    explicit CRecipeSourceOfTotalCaloriesBarGraphReportSection(CDocumentReportHandler* handler);
};

// 55.
class CRecipeSourceOfCaloriesFromFatBarGraphReportSection
    : public CCaloriesHalfReportSection<CRecipeSourceOfCaloriesFromFatBarGraphReportHandler>
{
public:
    explicit CRecipeSourceOfCaloriesFromFatBarGraphReportSection(CDocumentReportHandler* handler);
};

// The single-nutrient section: the nutrient of the document's open
// single-nutrient report (else the first nutrient to view) across the
// item's tree. With the stand-alone report of the document open, a rebuild
// takes the rows that view has expanded (its sort comes with the section
// list).
class CSingleNutrientReportSection : public CGraphReportControlSection,
                                     public ITreeViewReportsReportControlSection
{
public:
    CSingleNutrientReportSection(CDocumentReportHandler* handler, int id, int documentType);
    CReportControlHandler* GetReportHandler() override { return &GetSingleNutrientHandler(); }
    virtual CSingleNutrientReportHandler& GetSingleNutrientHandler() = 0;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    void UpdateColumns() override;
    std::string GetExportText(int) override { return GetSingleNutrientHandler().GetTitledReportText('\t'); }
    void Refresh(std::uint32_t hint) override;
    void SetTreeViewControl(CXTPReportControl* control) override { m_treeViewControl = control; }

protected:
    CBargraphReportControlHandler& GetGraphHandler() override { return GetSingleNutrientHandler(); }

private:
    CTreeViewReportHandler m_tree;
    // The stand-alone view's control; cleared when that view closes.
    QPointer<CXTPReportControl> m_treeViewControl;
};

// 50.
class CRecipeSingleNutrientReportSection : public CSingleNutrientReportSection
{
public:
    explicit CRecipeSingleNutrientReportSection(CDocumentReportHandler* handler);
    CSingleNutrientReportHandler& GetSingleNutrientHandler() override { return m_graph; }

private:
    CRecipeSingleNutrientReportHandler m_graph;
};

// Both pie charts under the item's title on a page of their own.
class CCaloriesAndFatsPieChartReportSection : public CReportSection
{
public:
    CCaloriesAndFatsPieChartReportSection(CDocumentReportHandler* handler, int id, int documentType);
    ~CCaloriesAndFatsPieChartReportSection() override;
    bool IsSelected(int) override;
    void BeginPrinting(gdi::CDC* dc, mfc::CDocument* document, int pageWidth, QWidget* view) override;
    int PrintBody(gdi::CDC& dc, mfc::CPrintInfo& info, int top, RECT& rect, bool& finished) override;
    void EndPrinting(gdi::CDC* dc, mfc::CPrintInfo* info) override;
    std::string GetExportText(int) override;
    // The two charts filled for the document; made when first needed.
    CPieChartGraph* GetCaloriesGraph();
    CPieChartGraph* GetFatsGraph();

protected:
    // What the charts show of the document: its item.
    virtual CBaseFoodInterface* GetChartedItem(mfc::CDocument* document);

private:
    void MakeGraphs();
    mfc::CDocument* GetRunDocument() const;

    CDocumentReportHandler* m_handler;
    int m_documentType;
    mfc::CDocument* m_document = nullptr;
    std::unique_ptr<CPieChartGraph> m_calories;
    std::unique_ptr<CPieChartGraph> m_fats;
};

// 52.
class CRecipeCaloriesAndFatsPieChartReportSection : public CCaloriesAndFatsPieChartReportSection
{
public:
    explicit CRecipeCaloriesAndFatsPieChartReportSection(CDocumentReportHandler* handler);
};

// The section of a graph report, or null when the id is none of them.
CReportSection* CreateRecipeGraphReportSection(int sectionId, CDocumentReportHandler* handler);
