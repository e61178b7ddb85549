#pragma once
// A rectangle the user moves and resizes with the mouse: its border, eight
// handles (four corners, four edge middles) and its inside answer hit tests;
// dragging a handle moves the edges it stands for, dragging the inside moves
// the whole rectangle. The drag itself is plain logic (StartTrack, TrackMove,
// EndTrack) so that it can be driven without a screen; Track runs it from the
// mouse events of a widget until the button is released.

#include <QRect>

class QPainter;
class QWidget;

namespace mfc {

class CRectTracker
{
public:
    // Style bits.
    enum StyleFlags
    {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32
    };

    // Hit-test codes: the handles, then the inside.
    enum TrackerHit
    {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8
    };

    CRectTracker() = default;
    CRectTracker(const QRect& rect, unsigned style) : m_rect(rect), m_nStyle(style) {}
    virtual ~CRectTracker() = default;

    // The rectangle being tracked: left, top, right and bottom edges, right and
    // bottom exclusive (a rectangle of width w spans left .. left + w).
    QRect m_rect;
    unsigned m_nStyle = 0;
    int m_nHandleSize = 8;
    // Sizes below this are not made smaller by a drag.
    QSize m_sizeMin{0, 0};
    // The handles the owner allows (bit n for handle n): a rectangle that may
    // only grow sideways shows no top and bottom handles.
    unsigned m_handleMaskAllowed = 0xFF;

    // The handles shown: bit n for handle n (0-7), of those allowed. Corners
    // always; an edge's middle handle only when the edge is longer than three
    // handles.
    unsigned GetHandleMask() const;
    // The rectangle with its handles and border: grown by the handle size when
    // the handles sit outside.
    QRect GetTrueRect() const;
    // The handle's square; empty for a handle not shown or out of range.
    QRect GetHandleRect(int handle) const;
    // The code of the point: a handle (only with a resize style), the inside
    // (and a hatched border), or hitNothing.
    int HitTest(const QPoint& point) const;
    // The hit of an inverted rectangle as the user sees it (a left handle of a
    // rectangle whose right edge lies left of its left edge is a right one).
    int NormalizeHit(int hit) const;

    // The drag, step by step: start at a hit with the mouse point; each move
    // applies the mouse's offset since the start to the edges of the hit and
    // then calls AdjustRect; the end normalises the rectangle (unless inverted
    // rectangles are allowed) and answers whether it changed. Cancelling puts
    // the starting rectangle back.
    bool StartTrack(int hit, const QPoint& point);
    void TrackMove(const QPoint& point);
    bool EndTrack();
    void CancelTrack();
    bool IsTracking() const { return m_trackHit != hitNothing; }
    bool m_bAllowInvert = false;

    // Runs the drag from the widget's mouse events: the hit under the point
    // (hitNothing: nothing happens) until the left button is released (true
    // when the rectangle changed) or Escape or the right button cancels (false).
    bool Track(QWidget* widget, const QPoint& point, bool allowInvert = false);

    // Gives the widget the cursor of the hit (no change for hitNothing).
    bool SetCursor(QWidget* widget, int hit) const;
    // The border (solid, dotted or hatched) and, with a resize style, the handles.
    void Draw(QPainter* painter) const;

    // Called after every move of a drag; the rectangle may be corrected here.
    virtual void AdjustRect(int hit, QRect& rect);

private:
    int m_trackHit = hitNothing;
    QPoint m_trackStart;
    QRect m_trackRect;
};

} // namespace mfc
