#pragma once
// Small helpers shared by the measure and nutrient maps.

#include <string>

namespace vdk::detail {

// The text without white space at either end.
std::string TrimWhiteSpace(const std::string& text);
// Lower case by the classic ("C") locale, one character at a time.
std::string FoldCase(const std::string& text);

} // namespace vdk::detail
