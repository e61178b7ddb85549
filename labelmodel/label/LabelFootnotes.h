#pragma once
// Which labels carry the standard footnote of the daily values.

class CLabelInterface;

// Canadian labels never do and labels of the other countries than the United
// States always do; a United States label does unless its element type is 1,
// 2 or 4, and then only when the standard footnote is shown and the style
// format is not 1.
bool IsStandardFootnoteLabel(const CLabelInterface& label);
