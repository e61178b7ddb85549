#include "foundation/types/SearchText.h"

#include "foundation/text/NumberText.h"

#include <QString>

#include <algorithm>

namespace {

// The first count characters (not bytes) of a UTF-8 text.
std::string FirstCharacters(const std::string& text, int count)
{
    int characters = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const bool startsCharacter = (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == count) {
            return text.substr(0, pos);
        }
    }
    return text;
}

} // namespace

bool IsSearchSeparator(char ch)
{
    return ch == ' ' || ch == ',' || ch == '/' || ch == '\\' || ch == '-' || ch == '\0';
}

std::string TrimSearchSeparators(std::string text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), IsSearchSeparator);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), IsSearchSeparator).base();
    if (first >= last) {
        return {};
    }
    return std::string(first, last);
}

bool IsValidUPCSearchText(std::string text)
{
    if (text.empty()) {
        return false;
    }
    if (text.size() == 12 && IsNumericText(text) && text.find('.') == std::string::npos) {
        return true;
    }
    const bool digitsAndStars =
        std::all_of(text.begin(), text.end(), [](char ch) { return (ch >= '0' && ch <= '9') || ch == '*'; });
    return digitsAndStars && text.find('*') != std::string::npos;
}

void CSearchTextTokens::Tokenize(std::string text)
{
    text = FirstCharacters(TrimSearchSeparators(text), kMaxCharacters);
    m_buffer = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
    std::fill(std::begin(m_tokens), std::end(m_tokens), -1);
    m_tokens[0] = 0;

    std::size_t pos = 0;
    const std::size_t size = m_buffer.size();
    for (int token = 1; token < kMaxTokens; ++token) {
        while (pos < size && !IsSearchSeparator(m_buffer[pos])) {
            ++pos;
        }
        if (pos >= size) {
            return;
        }
        m_buffer[pos++] = '\0';
        while (pos < size && IsSearchSeparator(m_buffer[pos])) {
            ++pos;
        }
        if (pos >= size) {
            return;
        }
        m_tokens[token] = static_cast<int>(pos);
    }
    // The fourth word ends at the separator behind it; the rest is ignored.
    while (pos < size && !IsSearchSeparator(m_buffer[pos])) {
        ++pos;
    }
    m_buffer.resize(pos);
}

const char* CSearchTextTokens::GetToken(int index) const
{
    if (index < 0 || index >= kMaxTokens || m_tokens[index] < 0) {
        return nullptr;
    }
    return m_buffer.c_str() + m_tokens[index];
}
