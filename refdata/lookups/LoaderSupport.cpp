/*
 * Trims and lower-cases text independently of the user's locale, returning new strings.
 */
#include "refdata/lookups/LoaderSupport.h"

#include "foundation/text/ClassicLocale.h"

#include <cctype>

namespace vdk::detail {

std::string TrimWhiteSpace(const std::string& text)
{
    static const char* const kWhite = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kWhite);
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(kWhite);
    return text.substr(first, last - first + 1);
}

std::string FoldCase(const std::string& text)
{
    std::string folded = text;
    // The cast is needed where char is signed: bytes above 127 would be negative, and tolower_l is
    // undefined for negative values other than EOF.
    for (char& c : folded)
        c = static_cast<char>(tolower_l(static_cast<unsigned char>(c), ClassicLocale()));
    return folded;
}

} // namespace vdk::detail
