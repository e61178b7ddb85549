#pragma once
// The geometry a drawn panel must keep, as a label designer checks it: texts
// that do not run into each other, texts inside the frame with room to
// spare, and rules thick enough to be printed at the output's resolution.

#include "labelgen/layout/Element.h"

#include <string>
#include <vector>

// Where a text line or a rule of the panel is drawn, in layout units with the
// root at (0, 0): a text line's box is the ink's extent (blanks before and
// after left out), a rule's the rectangle it is filled in at the resolution.
struct SPanelMark
{
    std::string text; // empty for a rule
    RECT rect;
    int blank = 0; // the width of a blank in the text's font; 0 for a rule
    // How far the ink starts below the top of a text line's box: the font's
    // internal leading, where no letter is drawn. 0 for a rule.
    int leading = 0;
};

// The panel's text lines and rules as drawn at dpi dots per inch.
std::vector<SPanelMark> CollectPanelMarks(CElement& root, int dpi);

// The faults of the panel drawn at dpi dots per inch within a frame of
// width by height layout units, one sentence each (empty when there is
// none): two text lines that overlap; two texts side by side on one line
// that are less than a blank apart, so that they read as one word (a
// footnote mark or a percent sign may stand against the text it belongs
// to); a text line whose letters (its box below the font's internal
// leading) a rule crosses; a text between rules that are broken
// into columns whose ink runs past the end of its column's rule into the gap
// before the next column; a text line whose ink is less than framePadding
// inside the frame's sides, whose box starts above the frame's top or ends
// less than bottomPadding above its bottom; a rule thinner than one device
// pixel either way. A root of a fixed width (the width the panel is built
// at, which its rules span) narrows the frame to it: a text that runs past
// it is a fault though the frame drawn round the measured panel follows it.
std::vector<std::string> CheckPanelGeometry(CElement& root, int width, int height, int dpi, int framePadding,
                                            int bottomPadding);
