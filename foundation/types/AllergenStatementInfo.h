#pragma once
// The stored allergen statement of an item: one entry per language (1
// English, 2 French, 3 Spanish). An entry's text is the "Contains " sentence,
// then "|" and the "May also contain " sentence.

#include <string>
#include <vector>

class CASData
{
public:
    CASData() = default;
    explicit CASData(long language) : m_language(language) {}

    long GetLanguage() const { return m_language; }
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    bool IsValid() const { return m_language >= 1 && m_language <= 3; }

private:
    long m_language = 1;
    std::string m_text;
};

class CAllergenStatementInfo
{
public:
    // The three languages with empty texts.
    CAllergenStatementInfo();
    CAllergenStatementInfo(const CAllergenStatementInfo&) = default;
    CAllergenStatementInfo& operator=(const CAllergenStatementInfo&) = default;
    virtual ~CAllergenStatementInfo() = default;

    void CopyFrom(const CAllergenStatementInfo& other) { *this = other; }
    // The language's text (empty for a language without an entry), upper-cased
    // by Unicode rules when asked.
    std::string GetAllergenStatement(long language, bool upperCase) const;
    // Sets the text of the language's entry, adding the entry when missing.
    void SetAllergenStatement(const std::string& text, long language);
    // Every entry's text is empty.
    bool IsEmpty() const;
    // Exactly three valid entries.
    bool IsValid() const;
    void Clear();

private:
    std::vector<CASData> m_entries;
};
