#pragma once
// A text box that word-wraps its text to the style's fixed width.

#include "labelgen/layout/Element.h"

#include <string>

class CParagraph : public CElement
{
public:
    explicit CParagraph(const CElementStyle& style);

    // The extent of the wrapped text.
    void Measure(gdi::CDC& dc, RECT& rect) override;
    void InsertChild(gdi::CDC& dc, std::unique_ptr<CElement> child, int placementCode,
                     const CElementPoint* nudge) override;
    CElement* AddChild(gdi::CDC& dc, int width, int height, int kind, int placementCode,
                       const CElementPoint* nudge) override;
    void Draw(gdi::CDC& dc, int x, int y, int showFrames) override;

    // The text broken into lines at blanks so that each line fits the fixed
    // width, in "Arial" at the style's size and weight; a word wider than the
    // width stands alone on its line, unsplit, and a text that fits is
    // answered unchanged. Sets the rectangle to the wrapped text's extent.
    std::string WrapText(gdi::CDC& dc);
};
