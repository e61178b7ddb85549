#pragma once
// The geometry and drawing of one bar column: a scale of equal intervals
// across the column's header, grey grid lines down each cell, a bevelled bar
// of the cell's value on that scale and an arrow past the scale's end when
// the value is beyond it. The grid positions are those of the last header
// drawn, so a column resize takes effect at the next paint.

#include "platform/toolkit/ReportControl.h"

#include <QColor>
#include <QFont>
#include <QRect>

#include <array>

class IBarGraphColumnItemProperties;
class QPainter;

class CBarGraphReportColItemBarDrawer
{
public:
    static constexpr int kMaxIntervals = 7;
    static constexpr int kTrackHeight = 20;

    virtual ~CBarGraphReportColItemBarDrawer() = default;

    // Lays the grid out across the header rectangle and, with captions,
    // writes each interval's value above its grid line.
    virtual void DrawScale(QPainter* painter, const QRect& rect, const QFont& font, bool captions);
    // The caption of grid line i centred on x; answers half its width.
    virtual int DrawScaleCaption(QPainter* painter, int index, const QRect& rect, int x);
    virtual void DrawBar(QPainter* painter, int nutrientKey, const IBarGraphColumnItemProperties& cell,
                         const QRect& track, const QColor& color, int legendCode);

    void SetMaximum(double maximum) { m_maximum = maximum; }
    double GetMaximum() const { return m_maximum; }
    // Between 1 and seven intervals.
    void SetIntervalCount(int count);
    int GetIntervalCount() const { return m_intervals; }
    // The value of one interval, truncated (120 over 6: 20).
    int GetStep() const { return static_cast<int>(m_maximum / m_intervals); }
    void SetGridX(int index, int x);
    int GetGridX(int index) const;

    // The bar's length in pixels for a value in percent: the share of the
    // scale, rounded half up, at most the scale; a value of 1 or more is
    // always at least a pixel long.
    int GetBarLength(double value) const;
    // The bar of a value in its track; false when there is none (value -1
    // or a length of 0 or less).
    bool GetBarRect(double value, const QRect& track, QRect& bar) const;
    void FillBar(QPainter* painter, const QRect& rect, const QColor& color);
    void DrawGrid(XTP_REPORTRECORDITEM_DRAWARGS& args);
    void DrawCell(XTP_REPORTRECORDITEM_DRAWARGS& args);

protected:
    // The background the cell was filled with (white on paper).
    QColor m_background = Qt::white;

private:
    double m_maximum = 100;
    int m_intervals = 5;
    std::array<int, kMaxIntervals + 1> m_gridX{};
};

// The drawer of the bar-graph report's own window: the header also says
// " - RDA/AI " after "100" where there is room, and diet-adequacy bars get
// their track framed and the EAR marked.
class CBarGraphReportViewColItemBarDrawer : public CBarGraphReportColItemBarDrawer
{
public:
    void DrawScale(QPainter* painter, const QRect& rect, const QFont& font, bool captions) override;
    int DrawScaleCaption(QPainter* painter, int index, const QRect& rect, int x) override;
    void DrawBar(QPainter* painter, int nutrientKey, const IBarGraphColumnItemProperties& cell,
                 const QRect& track, const QColor& color, int legendCode) override;
    void DrawEarMark(QPainter* painter, const IBarGraphColumnItemProperties& cell, const QRect& track);

    // Where the " - RDA/AI " text went; -1 when it was left out.
    int GetReferenceTextLeft() const { return m_referenceTextLeft; }

private:
    int m_hundredRight = -1;
    int m_nextCaptionLeft = -1;
    int m_referenceTextLeft = -1;
};
