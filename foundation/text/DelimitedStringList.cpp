#include "foundation/text/DelimitedStringList.h"

namespace {

const char* const kWhiteSpace = " \t\r\n\f\v";

// Characters of a UTF-8 text (continuation bytes not counted).
std::size_t CharacterCount(const std::string& text)
{
    std::size_t count = 0;
    for (const unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

} // namespace

void CDelimitedStringList::Split(const std::string& text, const std::string& delimiters)
{
    if (CharacterCount(text) > kMaxSplitCharacters)
        return;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(delimiters, start);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = Trimmed(text.substr(start, end - start));
        if (!piece.empty())
            m_texts.push_back(std::move(piece));
        start = end + 1;
    }
}

void CDelimitedStringList::Add(const std::string& text, bool addBlank)
{
    m_texts.push_back(addBlank ? text + " " : text);
}

void CDelimitedStringList::AddNoThrow(const std::string& text, bool addBlank) noexcept
{
    try {
        Add(text, addBlank);
    } catch (...) {
        // Nothing added.
    }
}

std::string CDelimitedStringList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return {};
    try {
        return m_texts[static_cast<std::size_t>(index)];
    } catch (...) {
        return {};
    }
}

bool CDelimitedStringList::RemoveLast()
{
    if (m_texts.empty())
        return false;
    m_texts.pop_back();
    return true;
}
