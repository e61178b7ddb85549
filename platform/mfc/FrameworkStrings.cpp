#include "platform/mfc/FrameworkStrings.h"

#include "resources/StringTable.h"

namespace mfc {

std::string LoadFrameworkString(int id)
{
    switch (id) {
    case AFX_IDP_PARSE_REAL_RANGE:
        return "Please enter a number between %1 and %2.";
    case AFX_IDP_PARSE_INT:
        return "Please enter an integer.";
    case AFX_IDP_PARSE_REAL:
        return "Please enter a number.";
    case AFX_IDP_PARSE_INT_RANGE:
        return "Please enter an integer between %1 and %2.";
    case AFX_IDP_PARSE_STRING_SIZE:
        return "Please enter no more than %1 characters.";
    case AFX_IDP_COMMAND_FAILURE:
        return "Command failed.";
    default:
        return {};
    }
}

std::string AfxFormatString2(const std::string& text, const std::string& first, const std::string& second)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? first : second;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string AfxFormatString1(const std::string& text, const std::string& first)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '1') {
            out += first;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string LoadString(int id)
{
    std::string text = LoadResourceString(id);
    return text.empty() ? LoadFrameworkString(id) : text;
}

std::string FormatResourceString(int id, const std::string& first)
{
    return AfxFormatString1(LoadString(id), first);
}

} // namespace mfc
