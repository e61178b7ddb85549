#pragma once
// The calories-and-fats pie charts: "Source of Total Calories" (protein,
// carbohydrate, fat, alcohol) beside "Source of Calories from Fat" (the fat
// types with their recommended ranges, and the other fat), each a graph
// window with a title band above its pie.

#include "app/UlvoView.h"
#include "platform/mfc/DocView.h"
#include "reports/framework/PDFPrinter.h"
#include "reports/graphs/PieChartRenderer.h"
#include "reports/graphs/TextScribe.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class CBaseFoodInterface;

class CPieChartGraph : public QWidget
{
public:
    explicit CPieChartGraph(QWidget* parent = nullptr);
    void SetTitle(const QString& title) { m_title = title; }
    QString GetTitle() const { return m_title; }
    int AddSlice(double value, const QString& label, const QColor& color, int position);
    // The first slice of the label (letter case ignored); false when none.
    bool SetSliceValue(const QString& label, double value);
    void SetDecimals(int decimals) { m_renderer.SetDecimals(decimals); }
    const std::vector<PieSlice>& GetSlices() const { return m_slices; }
    // Label, separator and value per slice, each line ending in CR LF.
    std::string GetText(char separator) const;
    CMultiGraphPieChartRenderer& GetRenderer() { return m_renderer; }
    // The title band and the graph below it in the rectangle.
    void Print(QPainter* painter, const QRect& rect);
    // Where the right-click menu's commands go (the program's main window).
    void SetCommandSink(std::function<void(int)> sink) { m_sink = std::move(sink); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Export Report to File (56019) and to the Clipboard (56020).
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::vector<PieSlice> m_slices;
    QString m_title = QStringLiteral("CMultigraph needs a title");
    CMultiGraphPieChartRenderer m_renderer;
    std::function<void(int)> m_sink;
};

// The title band: a white box with a rule below, the title in the largest
// point size (2 to 12 points) that fits; a title that reads larger on two or
// three lines than on one is drawn on those lines.
void DrawPieChartTitle(QPainter* painter, const QRect& rect, const QString& title);
// The scribe of the title band (2 to 12 points).
CTextScribe PieChartTitleScribe();
// The lines the band shows the title on (one when wrapping does not help).
QStringList PieChartTitleLines(const QRect& rect, const QString& title);
constexpr int kTitleLinesAtMost = 3;

class CRecipeCaloriesAndFatsPieChartView : public mfc::CView, public CUlvoView
{
    KORVANA_DECLARE_DYNAMIC(CRecipeCaloriesAndFatsPieChartView)
public:
    CRecipeCaloriesAndFatsPieChartView();
    // Both charts' slices, as the text exports write them.
    std::string GetReportText(char separator) override { return GetGraphsText(separator); }
    void UpdateView() override { OnUpdate(nullptr, 0, nullptr); }
    virtual int GetReportSectionId() const { return 52; }
    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    // "Calories and Fats Pie Chart: " and the recipe's name, however the
    // document's titles are refreshed.
    void UpdateFrameTitle(mfc::CView* view) override;
    CPieChartGraph* GetCaloriesGraph() const { return m_calories; }
    CPieChartGraph* GetFatsGraph() const { return m_fats; }
    std::string GetGraphsText(char separator) const;
    // Print to PDF (32804): asks for the file and prints both charts on a
    // page under the recipe's title; false when nothing was written.
    bool PrintToPDF();
    // Both charts side by side under the title, in the page rectangle.
    void PrintPage(QPainter* painter, const QRect& page);

protected:
    // The item whose calories the charts show: the document's item.
    virtual CBaseFoodInterface* GetChartedItem() const;

private:
    CPieChartGraph* m_calories = nullptr;
    CPieChartGraph* m_fats = nullptr;
    CPDFPrinter m_pdf;
};

// Fills the two graphs with the item's shares (all 0 without an item).
void FillCaloriesAndFats(CBaseFoodInterface* item, CPieChartGraph& calories, CPieChartGraph& fats);
// The printed page: "Calories and Fats: " and the item's name in a title band,
// both charts side by side below it.
void PrintCaloriesAndFatsPage(QPainter* painter, const QRect& page, const QString& itemName,
                              CPieChartGraph& calories, CPieChartGraph& fats);
// Each chart's title and its slices as text.
std::string CaloriesAndFatsGraphsText(const CPieChartGraph& calories, const CPieChartGraph& fats);
