#include "platform/mfc/FrameworkStrings.h"

namespace mfc {

std::string LoadFrameworkString(int id)
{
    switch (id) {
    case AFX_IDP_PARSE_REAL_RANGE:
        return "Please enter a number between %1 and %2.";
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

} // namespace mfc
