#pragma once
// A filled black bar: the rules and separators of a panel.

#include "labelgen/layout/Element.h"

class CLine : public CElement
{
public:
    // Marks the style as a line's.
    explicit CLine(const CElementStyle& style);

    // Exactly the fixed size.
    void Measure(gdi::CDC& dc, RECT& rect) override;
    void InsertChild(gdi::CDC& dc, std::unique_ptr<CElement> child, int placementCode,
                     const CElementPoint* nudge) override;
    CElement* AddChild(gdi::CDC& dc, int width, int height, int kind, int placementCode,
                       const CElementPoint* nudge) override;
    // Fills the box, widened by the style's inflate size on each side and to
    // at least one device pixel each way (GetDrawnLineRect).
    void Draw(gdi::CDC& dc, int x, int y, int showFrames) override;
};

// The rectangle a bar of the logical rectangle is filled in on dc: a side
// thinner than one device pixel is widened about its middle to one pixel.
RECT GetDrawnLineRect(const gdi::CDC& dc, const RECT& rect);
