#pragma once
// Texts that the class library itself shows, with its "%1"/"%2" substitution.

#include <string>

namespace mfc {

// "Please enter a number between %1 and %2."
constexpr int AFX_IDP_PARSE_REAL_RANGE = 0xF114;

// The class library's text of an id; empty for an unknown id.
std::string LoadFrameworkString(int id);
// The text with "%1" replaced by first and "%2" by second.
std::string AfxFormatString2(const std::string& text, const std::string& first, const std::string& second);

} // namespace mfc
