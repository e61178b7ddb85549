#pragma once
// An ordered list of texts, mostly filled by cutting a text at delimiter
// characters (the words of a name, the parts of a comma list).

#include <string>
#include <vector>

class CDelimitedStringList
{
public:
    // Texts of more characters than this are not cut (Split adds nothing).
    static constexpr std::size_t kMaxSplitCharacters = 1023;

    // Appends the pieces of the text between any of the delimiter characters,
    // each trimmed of white space at both ends; pieces that are empty after
    // trimming (runs of delimiters) are left out.
    void Split(const std::string& text, const std::string& delimiters);
    // Appends the text, with one blank added to its end when asked.
    void Add(const std::string& text, bool addBlank = false);
    // Add, swallowing any failure (memory).
    void AddNoThrow(const std::string& text, bool addBlank = false) noexcept;
    // A copy of the text at the index; the empty text outside the list.
    std::string GetAt(int index) const;
    int GetCount() const { return static_cast<int>(m_texts.size()); }
    bool IsEmpty() const { return m_texts.empty(); }
    // Removes the last text; false when the list is empty.
    bool RemoveLast();

    const std::vector<std::string>& GetTexts() const { return m_texts; }

private:
    std::vector<std::string> m_texts;
};
