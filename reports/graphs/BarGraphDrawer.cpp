/*
 * Paints the bar column of a report: a captioned scale across the header and, in a cell, grid
 * lines, a bevelled bar and a black line at 100. DrawScale stores the x positions of the grid
 * lines in m_gridX and cell painting reads them back, so header and cells share one geometry.
 * DrawCell checks that stored grid, clips and calls DrawGrid, which builds the track and passes it
 * to the virtual DrawBar. The derived drawer hooks into DrawScale, DrawScaleCaption and DrawBar to
 * add the reference text, the frame and the EAR mark.
 */
#include "reports/graphs/BarGraphDrawer.h"

#include "refdata/records/NutrientListOrder.h"
#include "reports/framework/NutrientListColumns.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

constexpr int kCaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

void Line(QPainter* painter, int x1, int y1, int x2, int y2)
{
    painter->drawLine(x1, y1, x2, y2);
}

} // namespace

void CBarGraphReportColItemBarDrawer::SetIntervalCount(int count)
{
    // Keeps the divisor in GetStep and DrawScale at 1 or more, and the highest grid index, which
    // equals the count, inside m_gridX.
    m_intervals = std::clamp(count, 1, kMaxIntervals);
}

void CBarGraphReportColItemBarDrawer::SetGridX(int index, int x)
{
    // Index kMaxIntervals is valid because n intervals have n + 1 lines. An index outside the
    // range is dropped here and reads as 0 in GetGridX.
    if (index >= 0 && index <= kMaxIntervals)
        m_gridX[static_cast<std::size_t>(index)] = x;
}

int CBarGraphReportColItemBarDrawer::GetGridX(int index) const
{
    return index >= 0 && index <= kMaxIntervals ? m_gridX[static_cast<std::size_t>(index)] : 0;
}

void CBarGraphReportColItemBarDrawer::DrawScale(QPainter* painter, const QRect& rect, const QFont& font,
                                                bool captions)
{
    painter->save();
    painter->setFont(font);
    const int margin = painter->fontMetrics().horizontalAdvance(QLatin1Char('X'));
    const int right = rect.left() + rect.width();
    // Both ends are stored before the loop, which reads GetGridX(0) for its positions.
    SetGridX(0, rect.left() + margin);
    SetGridX(m_intervals, right - 2 * margin);
    const int width = (rect.width() - 3 * margin) / m_intervals;
    for (int i = 0; i <= m_intervals; ++i) {
        const int x = GetGridX(0) + i * width;
        if (i > 0 && i < m_intervals)
            SetGridX(i, x);
        if (captions)
            DrawScaleCaption(painter, i, rect, x);
    }
    painter->restore();
}

int CBarGraphReportColItemBarDrawer::DrawScaleCaption(QPainter* painter, int index, const QRect& rect, int x)
{
    const QString caption = QString::number(index * GetStep());
    // Halving drops a pixel of an odd width: a caption 15 wide gives 7, and the box of 2 * 7 + 2 =
    // 16 still holds it.
    const int half = painter->fontMetrics().horizontalAdvance(caption) / 2;
    painter->save();
    painter->setPen(Qt::black);
    painter->drawText(QRect(x - half, rect.top(), 2 * half + 2, rect.height()), kCaptionFlags, caption);
    painter->restore();
    return half;
}

int CBarGraphReportColItemBarDrawer::GetBarLength(double value) const
{
    // The negated test also catches a NaN maximum before the division.
    if (!(m_maximum > 0))
        return 0;
    const double ratio = std::min(value / m_maximum, 1.0);
    // The scale's length is the last grid line less the first. With 300 pixels for 120 percent, 50
    // gives 125, while 0.1 gives 0.25 + 0.5, truncated to 0.
    int length = static_cast<int>(ratio * (GetGridX(m_intervals) - GetGridX(0)) + 0.5);
    // Matters on narrow columns: with fewer than 60 pixels for 120 percent, a value of 1 would
    // come out as 0 and vanish.
    if (value >= 1 && length < 1)
        length = 1;
    return length;
}

bool CBarGraphReportColItemBarDrawer::GetBarRect(double value, const QRect& track, QRect& bar) const
{
    // Other negative values pass this test but give a length of 0 or less and are turned away
    // below. The output rectangle stays untouched when the answer is false.
    if (value == -1)
        return false;
    const int length = GetBarLength(value);
    if (length <= 0)
        return false;
    bar = QRect(track.left(), track.top() + 2, length, track.height() - 4);
    return true;
}

void CBarGraphReportColItemBarDrawer::FillBar(QPainter* painter, const QRect& rect, const QColor& color)
{
    // Narrow bars depend on this test: DrawBar asks for the bar's width less 3, so bars of up to 3
    // pixels show their bevel alone.
    if (rect.width() > 0 && rect.height() > 0)
        painter->fillRect(rect, color);
}

void CBarGraphReportColItemBarDrawer::DrawBar(QPainter* painter, int nutrientKey,
                                              const IBarGraphColumnItemProperties& cell, const QRect& track,
                                              const QColor& color, int)
{
    if (IsNutrientCategoryKey(nutrientKey))
        return;
    const double value = cell.GetBarPercent();
    QRect bar;
    // The negated comparison also turns NaN away before GetBarLength would convert it to int.
    if (!(value > 0) || !GetBarRect(value, track, bar))
        return;
    // Exclusive edges, as the bevel is laid out.
    const int left = bar.left();
    const int top = bar.top();
    const int right = bar.left() + bar.width();
    const int bottom = bar.top() + bar.height();
    painter->save();
    // The dark lines go first, a pixel further right and down, so the light lines win where the
    // two overlap.
    painter->setPen(QPen(QColor(128, 128, 128), 1));
    Line(painter, left + 1, bottom - 1, left + 1, top + 1);
    Line(painter, left + 1, top + 1, right, top + 1);
    Line(painter, right, top + 1, right, bottom);
    Line(painter, right, bottom, left, bottom);
    painter->setPen(QPen(QColor(200, 200, 200), 1));
    Line(painter, left, bottom - 1, left, top);
    Line(painter, left, top, right, top);
    Line(painter, right - 1, top + 1, right - 1, bottom - 1);
    Line(painter, right - 1, bottom - 1, left, bottom - 1);
    FillBar(painter, QRect(left + 2, top + 2, right - 1 - (left + 2), bottom - 1 - (top + 2)), color);
    // GetBarLength has capped the bar, so 150 on a scale of 120 ends at the last grid line and the
    // arrow points into the right margin.
    if (value > m_maximum) {
        // Past the scale: an arrow from the bar's end.
        const int end = track.left() + bar.width();
        const QPolygon arrow({QPoint(end, track.top() + 2), QPoint(end + 9, track.top() + track.height() / 2),
                              QPoint(end, track.top() + track.height() - 2)});
        painter->setPen(color);
        painter->setBrush(color);
        painter->drawPolygon(arrow);
    }
    painter->restore();
}

void CBarGraphReportColItemBarDrawer::DrawGrid(XTP_REPORTRECORDITEM_DRAWARGS& args)
{
    QPainter* painter = args.painter;
    const QRect& cell = args.rect;
    const int bottom = cell.top() + cell.height();
    int hundred = -1;
    painter->save();
    painter->setPen(QPen(QColor(215, 215, 215), 1));
    for (int i = 0; i <= m_intervals; ++i) {
        if (i * GetStep() == 100) {
            hundred = GetGridX(i);
            continue;
        }
        Line(painter, GetGridX(i), cell.top(), GetGridX(i), bottom);
    }
    painter->restore();
    if (const IBarGraphColumnItemProperties* bar = GetBarItem(args.item)) {
        const auto [color, code] = bar->GetBarColor();
        // A cell 30 high puts the track 5 pixels down; one 16 high gives an offset of -2, and the
        // clip set by DrawCell cuts the overhang.
        const int top = cell.top() + (cell.height() - kTrackHeight) / 2;
        const QRect track(GetGridX(0), top, cell.left() + cell.width() - GetGridX(0), kTrackHeight);
        DrawBar(painter, bar->GetNutrientKey(), *bar, track, ToQColor(color), code);
    }
    if (hundred >= 0) {
        // The reference line stays visible over the bar.
        painter->save();
        painter->setPen(QPen(Qt::black, 1));
        Line(painter, hundred, cell.top(), hundred, bottom);
        painter->restore();
    }
}

void CBarGraphReportColItemBarDrawer::DrawCell(XTP_REPORTRECORDITEM_DRAWARGS& args)
{
    if (args.column == nullptr || args.column->GetWidth() <= 0 || args.painter == nullptr)
        return;
    if (!args.printing)
        args.painter->fillRect(args.rect, Qt::white);
    m_background = Qt::white;
    // A cell painted before its header has no grid of its own yet (or one
    // of another column's place): it lays the grid out over its own width
    // rather than drawing over the cells beside it.
    const int left = args.rect.left();
    const int right = args.rect.left() + args.rect.width();
    // Without captions m_hundredRight stays -1 in the derived drawer, so no header text lands in
    // the cell.
    if (GetGridX(0) < left || GetGridX(m_intervals) > right || GetGridX(m_intervals) <= GetGridX(0))
        DrawScale(args.painter, QRect(left, args.rect.top(), args.rect.width(), 1), args.painter->font(),
                  false);
    args.painter->save();
    // Intersecting keeps a clip that the caller has already set.
    args.painter->setClipRect(args.rect, Qt::IntersectClip);
    DrawGrid(args);
    args.painter->restore();
}

// ---------------------------------------------------------------- the window's drawer

void CBarGraphReportViewColItemBarDrawer::DrawScale(QPainter* painter, const QRect& rect, const QFont& font,
                                                    bool captions)
{
    // Reset before the base call, because that call fills the first two through the overridden
    // DrawScaleCaption.
    m_hundredRight = -1;
    m_nextCaptionLeft = -1;
    m_referenceTextLeft = -1;
    CBarGraphReportColItemBarDrawer::DrawScale(painter, rect, font, captions);
    if (m_hundredRight < 0)
        return;
    QFont smaller = font;
    // QFont answers -1 for pixelSize when the size was given in points, so the reduction follows
    // the unit in use; 3 pixels equal 2.25 points at 96 dots per inch.
    if (font.pixelSize() > 0)
        smaller.setPixelSize(std::max(1, font.pixelSize() - 3));
    else
        smaller.setPointSizeF(std::max(1.0, font.pointSizeF() - 2.25));
    smaller.setBold(false);
    const QString text = QStringLiteral(" - RDA/AI ");
    const int width = QFontMetrics(smaller, painter->device()).horizontalAdvance(text);
    // With "100" ending at 270 and the next caption starting at 300, a width of 29 fits and 30
    // does not.
    if (m_nextCaptionLeft >= 0 && width + m_hundredRight >= m_nextCaptionLeft)
        return;
    painter->save();
    painter->setFont(smaller);
    painter->setPen(Qt::black);
    painter->drawText(QRect(m_hundredRight, rect.top(), width + 1, rect.height()), kCaptionFlags, text);
    painter->restore();
    m_referenceTextLeft = m_hundredRight;
}

int CBarGraphReportViewColItemBarDrawer::DrawScaleCaption(QPainter* painter, int index, const QRect& rect,
                                                          int x)
{
    const int half = CBarGraphReportColItemBarDrawer::DrawScaleCaption(painter, index, rect, x);
    const int value = index * GetStep();
    // Indexes arrive in rising order, so the first value above 100 is the nearest caption.
    if (value > 100 && m_nextCaptionLeft < 0)
        m_nextCaptionLeft = x - half;
    if (value == 100)
        m_hundredRight = x + half;
    return half;
}

void CBarGraphReportViewColItemBarDrawer::DrawBar(QPainter* painter, int nutrientKey,
                                                  const IBarGraphColumnItemProperties& cell,
                                                  const QRect& track, const QColor& color, int legendCode)
{
    CBarGraphReportColItemBarDrawer::DrawBar(painter, nutrientKey, cell, track, color, legendCode);
    const auto* adequacy = dynamic_cast<const CBarGraphReportBarGraphColumnItemProperties*>(&cell);
    if (adequacy != nullptr && adequacy->ShowsAdequacy())
        DrawEarMark(painter, cell, track);
}

void CBarGraphReportViewColItemBarDrawer::DrawEarMark(QPainter* painter,
                                                      const IBarGraphColumnItemProperties& cell,
                                                      const QRect& track)
{
    QRect bar;
    if (IsNutrientCategoryKey(cell.GetNutrientKey()) || !GetBarRect(cell.GetBarPercent(), track, bar))
        return;
    const int end = GetGridX(GetIntervalCount()) - 1;
    const int length = bar.width();
    const int bottom = bar.top() + bar.height();
    painter->save();
    // Clears the grid lines between the bar's end and the frame's right side, using the cell's own
    // background; the outline comes afterwards.
    painter->fillRect(QRect(track.left() + length + 1, track.top() + 4, end - 1 - (track.left() + length + 1),
                            track.height() - 6),
                      m_background);
    painter->setPen(QPen(QColor(125, 125, 125), 1));
    Line(painter, bar.left() + 1, bottom - 1, bar.left() + 1, bar.top() + 1);
    Line(painter, bar.left() + 1, bar.top() + 1, end, bar.top() + 1);
    Line(painter, end, bar.top() + 1, end, bottom);
    Line(painter, end, bottom, bar.left(), bottom);
    const auto* adequacy = dynamic_cast<const CBarGraphReportBarGraphColumnItemProperties*>(&cell);
    const double ear = adequacy != nullptr ? adequacy->GetAdequacyPercent() : 0;
    if (ear > 0) {
        // The mark shares the bar's scale and its cap, so an amount past the maximum is marked at
        // the last grid line.
        const int x = track.left() + GetBarLength(ear);
        painter->fillRect(QRect(x - 1, bar.top(), 3, bar.height()), Qt::black);
    }
    painter->restore();
}
