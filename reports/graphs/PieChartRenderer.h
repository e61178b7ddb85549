#pragma once
// The pie-chart renderer: a legend of the slices (colour, label, percent)
// and, below it, a pie whose slices follow the list clockwise from 12
// o'clock, each sweeping its share of the total. Up to eight slices are drawn
// as a pie; more get their legend only. All legends reserve rows for the
// largest slice count laid out so far, so that graphs side by side line up.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

struct PieSlice
{
    double value = 0;
    QString label;
    QColor color;
    int position = 0;
};

class CMultiGraphPieChartRenderer
{
public:
    static constexpr int kMaxPieSlices = 8;

    void SetSlices(const std::vector<PieSlice>* slices) { m_slices = slices; }
    void SetDecimals(int decimals) { m_decimals = decimals; }
    void HideLegend(bool hidden) { m_legendHidden = hidden; }

    // Lays legend and pie out in the rectangle (the legend is measured at
    // the screen's resolution, whatever the painter's device); false
    // without slices.
    bool Layout(QPainter* painter, const QRect& rect);
    // Draws the area, the legend and the pie; false when no pie was drawn.
    bool Draw(QPainter* painter);

    // The slice's end on the circle, counterclockwise from 12 o'clock;
    // (-1, -1) for a slice too small to draw.
    QPoint GetBoundaryPoint(int index) const { return m_boundary[static_cast<std::size_t>(index)]; }
    QRect GetPieRect() const { return m_pie; }
    QRect GetLegendRect() const { return m_legend; }
    static int GetLargestSliceCount();
    static void ResetLargestSliceCount();

private:
    void DrawLegend(QPainter* painter);

    const std::vector<PieSlice>* m_slices = nullptr;
    int m_decimals = 0;
    bool m_legendHidden = false;
    double m_total = 0;
    QRect m_area;
    QRect m_legend;
    QRect m_pie;
    std::vector<QPoint> m_boundary = std::vector<QPoint>(kMaxPieSlices, QPoint(-1, -1));
    std::vector<double> m_sweep = std::vector<double>(kMaxPieSlices, 0.0);
};
