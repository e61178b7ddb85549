#pragma once
// Text elements: a box of text in the style's font, and the panel title that
// is widened to fill its box.

#include "labelgen/layout/Element.h"

class CText : public CElement
{
public:
    explicit CText(const CElementStyle& style);

    // The text's extent in the style's format (line feeds break lines); with
    // the stretch flag exactly the fixed width wide, else at least the fixed
    // size.
    void Measure(gdi::CDC& dc, RECT& rect) override;
    void InsertChild(gdi::CDC& dc, std::unique_ptr<CElement> child, int placementCode,
                     const CElementPoint* nudge) override;
    CElement* AddChild(gdi::CDC& dc, int width, int height, int kind, int placementCode,
                       const CElementPoint* nudge) override;
    void Draw(gdi::CDC& dc, int x, int y, int showFrames) override;
};

// The panel's title: its text is drawn widened to the whole width of its box,
// whatever its natural width.
class CCenteredNutritionFacts : public CText
{
public:
    explicit CCenteredNutritionFacts(const CElementStyle& style);

    void Draw(gdi::CDC& dc, int x, int y, int showFrames) override;
};
