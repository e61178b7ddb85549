#pragma once
// The texts of an element tree as they are drawn: each text element's text
// (a paragraph's as wrapped) with its place, and the panel read line by line,
// for checks and for the label tool.

#include "labelgen/layout/Element.h"

#include <string>
#include <vector>

struct SPanelText
{
    std::string text; // one visual line of a text element
    RECT rect;        // where it is drawn, in layout units, the root at (0, 0)
};

// A text's lines as a text element draws them: split at line feeds, carriage
// returns dropped.
std::vector<std::string> SplitTextLines(const std::string& text);

// Every non-empty line of every text element of the tree, in drawing order.
// Measures the tree first.
std::vector<SPanelText> CollectPanelTexts(gdi::CDC& dc, CElement& root);

// The tree's texts one visual line at a time, top to bottom: texts whose
// boxes share a line are joined left to right by a tab.
std::vector<std::string> GetPanelTextLines(gdi::CDC& dc, CElement& root);
