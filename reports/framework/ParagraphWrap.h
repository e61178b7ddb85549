#pragma once
// The paragraph sections of a document report (statements, groups, notes)
// show their text as lines wrapped to the section's width in the report
// font. Words are never broken: a word wider than the width stands on a line
// of its own. A carriage return (with its line feed) ends a line; two in a
// row leave an empty line.

#include <functional>
#include <string>
#include <vector>

class QFontMetrics;

// The width of a text in the units of the width given to WrapText.
using TextWidthFunction = std::function<int(const std::string& text)>;

void WrapText(const std::string& text, int width, const TextWidthFunction& measure,
              std::vector<std::string>& lines);
// The same measured in a font.
void WrapText(const std::string& text, int width, const QFontMetrics& metrics,
              std::vector<std::string>& lines);
