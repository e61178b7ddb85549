#pragma once
// Small helpers shared by the measure and nutrient maps.

#include <string>

namespace vdk::detail {

// The text without white space at either end.
std::string TrimWhiteSpace(const std::string& text);
// Lower case by the classic ("C") locale, one character at a time.
std::string FoldCase(const std::string& text);
// Appends the text of the exception being handled (call inside a catch): a
// data-access error's messages, a database error's message, otherwise
// "Unknown error.".
void AppendLoadFailure(std::string& error);

} // namespace vdk::detail
