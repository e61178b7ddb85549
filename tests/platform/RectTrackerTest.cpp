// The rectangle tracker: hit tests of its handles and inside, and the drags
// that move and resize it.

#include "platform/mfc/RectTracker.h"

#include <gtest/gtest.h>

using mfc::CRectTracker;

namespace {

// A 100 x 60 rectangle at (50, 40), hatched border with handles outside
// (the label view's style), handles of 8 pixels.
CRectTracker LabelTracker()
{
    return CRectTracker(QRect(50, 40, 100, 60), CRectTracker::hatchedBorder | CRectTracker::resizeOutside);
}

// Hit testing runs from the outer rectangle inwards: a point outside it hits nothing, a point on a
// handle present in the mask gives that handle, and the rest counts as the middle.
TEST(RectTrackerTest, HitTestsFindHandlesInsideAndNothing)
{
    const CRectTracker tracker = LabelTracker();
    // Handles placed outside widen the rectangle by their 8 pixels on each side: 50 - 8 = 42, 40 -
    // 8 = 32, 100 + 16 = 116 and 60 + 16 = 76.
    EXPECT_EQ(tracker.GetTrueRect(), QRect(42, 32, 116, 76));
    struct Case
    {
        QPoint point;
        int hit;
    };
    // The less obvious points are (70, 35), in the border band between two handles, which still
    // moves the rectangle, and (41, 70), one pixel left of the outer edge at 42.
    const Case cases[] = {
        {{45, 35}, CRectTracker::hitTopLeft},       {{153, 35}, CRectTracker::hitTopRight},
        {{153, 103}, CRectTracker::hitBottomRight}, {{45, 103}, CRectTracker::hitBottomLeft},
        {{99, 35}, CRectTracker::hitTop},           {{153, 70}, CRectTracker::hitRight},
        {{99, 103}, CRectTracker::hitBottom},       {{45, 70}, CRectTracker::hitLeft},
        {{100, 70}, CRectTracker::hitMiddle},       {{70, 35}, CRectTracker::hitMiddle},
        {{41, 70}, CRectTracker::hitNothing},       {{300, 300}, CRectTracker::hitNothing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tracker.HitTest(c.point), c.hit) << c.point.x() << "," << c.point.y();
    }

    CRectTracker plain(QRect(50, 40, 100, 60), CRectTracker::solidLine);
    EXPECT_EQ(plain.HitTest(QPoint(45, 35)), CRectTracker::hitNothing) << "no handles without a resize style";
    EXPECT_EQ(plain.HitTest(QPoint(100, 70)), CRectTracker::hitMiddle);

    // The mask has one bit per hit code. At 20 pixels wide the top edge loses its middle handle,
    // while the 60-pixel left edge keeps its own.
    CRectTracker narrow(QRect(50, 40, 20, 60), CRectTracker::resizeOutside);
    EXPECT_EQ(narrow.GetHandleMask() & (1u << CRectTracker::hitTop), 0u)
        << "edge too short for a middle handle";
    EXPECT_NE(narrow.GetHandleMask() & (1u << CRectTracker::hitLeft), 0u);

    // A rectangle its owner lets grow only sideways has no top or bottom
    // handle to grab: the inside is hit there instead.
    CRectTracker sideways = LabelTracker();
    sideways.m_handleMaskAllowed = 0x0F | (1u << CRectTracker::hitLeft) | (1u << CRectTracker::hitRight);
    EXPECT_EQ(sideways.GetHandleMask() & (1u << CRectTracker::hitTop), 0u);
    EXPECT_TRUE(sideways.GetHandleRect(CRectTracker::hitBottom).isEmpty());
    EXPECT_EQ(sideways.HitTest(QPoint(99, 103)), CRectTracker::hitMiddle);
    EXPECT_EQ(sideways.HitTest(QPoint(153, 70)), CRectTracker::hitRight);
}

// The drags run on one tracker, so each starts from the rectangle the previous one left.
TEST(RectTrackerTest, DragsMoveOrResizeAndCanBeCancelled)
{
    CRectTracker tracker = LabelTracker();
    ASSERT_TRUE(tracker.StartTrack(CRectTracker::hitRight, QPoint(153, 70)));
    // The pointer moves by (20, 20), but a side handle takes only the horizontal part: the width
    // becomes 100 + 20 = 120.
    tracker.TrackMove(QPoint(173, 90));
    EXPECT_EQ(tracker.m_rect, QRect(50, 40, 120, 60)) << "the right handle moves only the right edge";
    EXPECT_TRUE(tracker.EndTrack());

    tracker.StartTrack(CRectTracker::hitMiddle, QPoint(100, 70));
    // A move by (-10, 10) shifts the origin from (50, 40) to (40, 50) and leaves the size alone.
    tracker.TrackMove(QPoint(90, 80));
    EXPECT_TRUE(tracker.EndTrack());
    EXPECT_EQ(tracker.m_rect, QRect(40, 50, 120, 60));

    tracker.StartTrack(CRectTracker::hitBottomLeft, QPoint(35, 113));
    tracker.TrackMove(QPoint(30, 118));
    // Without the cancel, the move by (-5, 5) would have given an origin of (35, 50) and a size of
    // 125 x 65.
    tracker.CancelTrack();
    EXPECT_EQ(tracker.m_rect, QRect(40, 50, 120, 60)) << "a cancelled drag changes nothing";

    tracker.StartTrack(CRectTracker::hitLeft, QPoint(40, 80));
    tracker.TrackMove(QPoint(40, 80));
    EXPECT_FALSE(tracker.EndTrack()) << "no movement, no change";

    // Dragging the left edge past the right one: the result is normalised.
    tracker.StartTrack(CRectTracker::hitLeft, QPoint(40, 80));
    // The left edge goes to 40 + 160 = 200, past the right edge at 160. The width of -40 is turned
    // into a rectangle from 160 that is 40 wide.
    tracker.TrackMove(QPoint(200, 80));
    EXPECT_TRUE(tracker.EndTrack());
    EXPECT_EQ(tracker.m_rect, QRect(160, 50, 40, 60));
}

TEST(RectTrackerTest, AdjustRectAndMinimumSizeCorrectTheDrag)
{
    // Keeps the rectangle square, as a picture with a fixed aspect would be.
    class SquareTracker : public CRectTracker
    {
    public:
        using CRectTracker::CRectTracker;
        // Called on each tracked move with the handle being dragged; the rectangle is passed by
        // reference, so what is written here becomes the drag's result.
        void AdjustRect(int hit, QRect& rect) override
        {
            hits.push_back(hit);
            rect.setHeight(rect.width());
        }
        std::vector<int> hits;
    };
    SquareTracker tracker(QRect(0, 0, 50, 50), CRectTracker::resizeInside);
    tracker.StartTrack(CRectTracker::hitBottomRight, QPoint(49, 49));
    tracker.TrackMove(QPoint(79, 59));
    // The pointer is now (40, 10) from its start: the width is 50 + 40 = 90, and AdjustRect
    // replaces the height of 60 with 90.
    tracker.TrackMove(QPoint(89, 59));
    tracker.EndTrack();
    EXPECT_EQ(tracker.m_rect, QRect(0, 0, 90, 90));
    // Two moves give two entries, so neither starting nor ending the drag calls AdjustRect.
    EXPECT_EQ(tracker.hits, (std::vector<int>{CRectTracker::hitBottomRight, CRectTracker::hitBottomRight}));

    CRectTracker limited(QRect(0, 0, 50, 50), CRectTracker::resizeInside);
    limited.m_sizeMin = QSize(20, 20);
    limited.StartTrack(CRectTracker::hitRight, QPoint(49, 25));
    // Moving by -49 would leave a width of 1, so the minimum of 20 applies; the height stays 50.
    limited.TrackMove(QPoint(0, 25));
    limited.EndTrack();
    EXPECT_EQ(limited.m_rect, QRect(0, 0, 20, 50)) << "the edge stops at the minimum size";
}

TEST(RectTrackerTest, InvertedRectanglesSwapTheirHandles)
{
    // With a width of -50 the left edge, at 100, lies to the right of the right edge, at 50. Left
    // and right handles therefore swap, while top and bottom keep their places because the height
    // is positive.
    CRectTracker tracker(QRect(100, 100, -50, 40), CRectTracker::resizeInside);
    EXPECT_EQ(tracker.NormalizeHit(CRectTracker::hitLeft), CRectTracker::hitRight);
    EXPECT_EQ(tracker.NormalizeHit(CRectTracker::hitTopLeft), CRectTracker::hitTopRight);
    EXPECT_EQ(tracker.NormalizeHit(CRectTracker::hitMiddle), CRectTracker::hitMiddle);
    // Set before the drag, since a finished drag otherwise normalises a negative width, as in the
    // crossing drag above.
    tracker.m_bAllowInvert = true;
    tracker.StartTrack(CRectTracker::hitMiddle, QPoint(70, 110));
    tracker.TrackMove(QPoint(80, 110));
    tracker.EndTrack();
    EXPECT_EQ(tracker.m_rect.width(), -50) << "kept inverted when allowed";
}

} // namespace
