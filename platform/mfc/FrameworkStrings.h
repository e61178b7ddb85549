#pragma once
// Texts that the class library itself shows, with its "%1"/"%2" substitution,
// and the program's string table entries formatted the same way.

#include <string>

namespace mfc {

// "Please enter a number between %1 and %2."
constexpr int AFX_IDP_PARSE_REAL_RANGE = 0xF114;
// "Please enter an integer."
constexpr int AFX_IDP_PARSE_INT = 0xF110;
// "Please enter a number."
constexpr int AFX_IDP_PARSE_REAL = 0xF111;
// "Please enter an integer between %1 and %2."
constexpr int AFX_IDP_PARSE_INT_RANGE = 0xF112;
// "Please enter no more than %1 characters."
constexpr int AFX_IDP_PARSE_STRING_SIZE = 0xF115;
// "Command failed."
constexpr int AFX_IDP_COMMAND_FAILURE = 0xF109;

// The class library's text of an id; empty for an unknown id.
std::string LoadFrameworkString(int id);
// The text with "%1" replaced by first and "%2" by second.
std::string AfxFormatString2(const std::string& text, const std::string& first, const std::string& second);
// The text with "%1" replaced by first.
std::string AfxFormatString1(const std::string& text, const std::string& first);
// The program's string of the id (or the class library's, for its own ids)
// with "%1" replaced by first; empty when no table has the id.
std::string FormatResourceString(int id, const std::string& first);
// The program's string of the id, else the class library's; empty when neither has it.
std::string LoadString(int id);

} // namespace mfc
