/*
 * Draws a framed area with a legend on top and a pie below it. Layout measures first and stores
 * the rectangles, the sweep of each slice and the boundary points; Draw then paints from those
 * stored values, so Layout must run again after the slices or the rectangle change. The slice list
 * is only pointed to, so it has to outlive both calls. The largest slice count is shared by all
 * renderers and decides the legend height.
 */
#include "reports/graphs/PieChartRenderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kHalfPi = kPi / 2;
// In radians: a slice below about 0.016 percent of the total (0.001 / 6.283) is left out of the
// pie.
constexpr double kSmallestAngle = 0.001;

// Grows with each layout until it is reset. After a chart of five slices, a chart of three still
// reserves six rows, one of them spare.
int largestSliceCount = 0;

int Round(double v)
{
    return static_cast<int>(v + 0.5);
}

QFont LegendFont()
{
    // Eight points at the screen's 96 dpi whatever the device, so that a
    // printed legend keeps the proportions of the window's.
    QFont font(QStringLiteral("Liberation Sans"));
    // 8 points * 96 / 72 gives 10.67 pixels, rounded to 11.
    font.setPixelSize(11);
    return font;
}

} // namespace

int CMultiGraphPieChartRenderer::GetLargestSliceCount()
{
    return largestSliceCount;
}

void CMultiGraphPieChartRenderer::ResetLargestSliceCount()
{
    largestSliceCount = 0;
}

bool CMultiGraphPieChartRenderer::Layout(QPainter*, const QRect& rect)
{
    if (m_slices == nullptr)
        return false;
    const int n = static_cast<int>(m_slices->size());
    largestSliceCount = std::max(largestSliceCount, n);
    m_total = 0;
    QString longest;
    for (const PieSlice& slice : *m_slices) {
        m_total += slice.value;
        if (slice.label.size() > longest.size())
            longest = slice.label;
    }
    m_area = rect;
    const QRect work = rect.adjusted(10, 0, -10, 0);
    m_pie = work.adjusted(0, 0, 0, -10);
    m_legend = QRect();
    if (!m_legendHidden) {
        const QFontMetrics metrics(LegendFont());
        const int cx = metrics.horizontalAdvance(longest);
        const int cy = metrics.height();
        const int side = (cy + 1) * (largestSliceCount + 1);
        m_legend = QRect(work.left(), work.top(), side + cx, side);
        m_pie.setTop(m_legend.bottom() + 1);
    }
    // The pie must be a circle, so the longer side loses half the difference at each end: 300 by
    // 200 becomes 200 by 200, moved 50 to the right.
    if (m_pie.width() < m_pie.height()) {
        const int cut = (m_pie.height() - m_pie.width()) / 2;
        m_pie.adjust(0, cut, 0, -cut);
    } else {
        const int cut = (m_pie.width() - m_pie.height()) / 2;
        m_pie.adjust(cut, 0, -cut, 0);
    }
    // Clears the last layout's results, so that a slice skipped below reads as not drawn.
    std::fill(m_boundary.begin(), m_boundary.end(), QPoint(-1, -1));
    std::fill(m_sweep.begin(), m_sweep.end(), 0.0);
    if (n >= 1 && n <= kMaxPieSlices && m_total != 0) {
        const double r = m_pie.width() / 2.0;
        const int cx0 = m_pie.left() + m_pie.width() / 2;
        const int cy0 = m_pie.top() + m_pie.height() / 2;
        double a = 0;
        // Runs backwards because the angle grows counterclockwise while the list is drawn
        // clockwise. With slices of 75 and 25, the second gets a quarter turn and its point lies
        // at 9 o'clock; the first then ends at 12 o'clock.
        for (int i = n - 1; i >= 0; --i) {
            const double angle = (*m_slices)[static_cast<std::size_t>(i)].value / m_total * 2 * kPi;
            if (!(angle > kSmallestAngle))
                continue;
            a += angle;
            m_sweep[static_cast<std::size_t>(i)] = angle;
            QPoint point;
            // One branch per quadrant keeps the sines and cosines from going negative, since Round
            // is exact only for values of zero or more.
            if (a < kHalfPi)
                point =
                    QPoint(cx0 - Round(r * std::cos(kHalfPi - a)), cy0 - Round(r * std::sin(kHalfPi - a)));
            else if (a < kPi)
                point =
                    QPoint(cx0 - Round(r * std::cos(a - kHalfPi)), cy0 + Round(r * std::sin(a - kHalfPi)));
            else if (a < 3 * kHalfPi)
                point = QPoint(cx0 + Round(r * std::cos(3 * kHalfPi - a)),
                               cy0 + Round(r * std::sin(3 * kHalfPi - a)));
            else
                point = QPoint(cx0 + Round(r * std::cos(a - 3 * kHalfPi)),
                               cy0 - Round(r * std::sin(a - 3 * kHalfPi)));
            m_boundary[static_cast<std::size_t>(i)] = point;
        }
    }
    return true;
}

void CMultiGraphPieChartRenderer::DrawLegend(QPainter* painter)
{
    if (m_slices == nullptr || m_slices->empty())
        return;
    painter->save();
    painter->setFont(LegendFont());
    const QFontMetrics metrics(LegendFont());
    const int rowHeight = metrics.height() + 1;
    int y = m_legend.top() + 1;
    for (const PieSlice& slice : *m_slices) {
        painter->setPen(Qt::black);
        painter->setBrush(slice.color);
        painter->drawRect(QRect(m_legend.left() + 2, y + 2, rowHeight - 4, rowHeight - 4));
        const QRect row(m_legend.left() + rowHeight, y, m_legend.width() - rowHeight, rowHeight);
        painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter, slice.label);
        // A negative value prints the percent sign without a number.
        const QString value = (slice.value >= 0 ? QString::number(slice.value, 'f', m_decimals) : QString()) +
                              QStringLiteral(" %");
        painter->drawText(row, Qt::AlignRight | Qt::AlignVCenter, value);
        y += rowHeight;
    }
    painter->restore();
}

bool CMultiGraphPieChartRenderer::Draw(QPainter* painter)
{
    painter->save();
    painter->setPen(Qt::black);
    painter->setBrush(Qt::white);
    painter->drawRect(m_area.adjusted(0, 0, -1, -1));
    painter->restore();
    if (!m_legendHidden)
        DrawLegend(painter);
    const int n = m_slices != nullptr ? static_cast<int>(m_slices->size()) : 0;
    // The legend is already drawn here; the sweeps hold only eight entries, so a longer list must
    // not reach the loop.
    if (n == 0 || n > kMaxPieSlices)
        return false;
    // Clockwise from 12 o'clock in list order; Qt measures counterclockwise from 3 o'clock.
    bool drawn = false;
    double start = 0;
    painter->save();
    painter->setPen(Qt::black);
    for (int i = 0; i < n; ++i) {
        const double sweep = m_sweep[static_cast<std::size_t>(i)];
        if (m_boundary[static_cast<std::size_t>(i)].x() < 1 || !(sweep > 0))
            continue;
        // A first slice of 90 degrees starts at 90 - 90 = 0, which is 3 o'clock, and sweeps back
        // up to 12. Qt takes both angles in sixteenths of a degree, so the sweep is 1440.
        const double qtStart = 90.0 - (start + sweep) * 180.0 / kPi;
        painter->setBrush((*m_slices)[static_cast<std::size_t>(i)].color);
        painter->drawPie(m_pie, Round(qtStart * 16), Round(sweep * 180.0 / kPi * 16));
        start += sweep;
        drawn = true;
    }
    painter->restore();
    return drawn;
}
