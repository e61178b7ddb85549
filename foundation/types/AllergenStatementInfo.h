#pragma once
// The stored allergen statement of a recipe: one entry per language (1
// English, 2 French, 3 Spanish), kept in RecipeAllergenStatement, one row per
// recipe and language; a language whose text is empty has no row. An entry's
// text is the "Contains " sentence, then "|" and the "May also contain "
// sentence when the user typed that one too. Each entry also says whose each
// sentence is: typed by the user, left as the program built it (printed as
// the recipe's allergens build it now), or not known (a row an older version
// stored, a text read from an exchange file), which the label's check judges
// by what it says.

#include "platform/ado/Ado.h"

#include <string>
#include <vector>

class CASData
{
public:
    CASData() = default;
    // Whose a sentence of the entry is.
    enum Origin : short
    {
        kOriginUnknown = -1,
        kProgramsText = 0,
        kTypedText = 1,
    };

    explicit CASData(long language) : m_language(language) {}
    virtual ~CASData() = default;
    CASData(const CASData&) = default;
    CASData& operator=(const CASData&) = default;

    long GetLanguage() const { return m_language; }
    void SetLanguage(long language) { m_language = language; }
    void SetText(std::string text) { m_text = std::move(text); }
    // The text as held, or in capitals (Unicode case mapping) when asked.
    void GetText(std::string& text, bool upperCase) const;
    const std::string& GetText() const { return m_text; }
    void Clear() { m_text.clear(); }
    bool IsValid() const { return m_language >= 1 && m_language <= 3; }
    // Whose the "Contains " sentence and the "May also contain " sentence are.
    Origin GetContainsOrigin() const { return m_containsOrigin; }
    Origin GetMayContainOrigin() const { return m_mayContainOrigin; }
    void SetOrigins(Origin contains, Origin mayContain)
    {
        m_containsOrigin = contains;
        m_mayContainOrigin = mayContain;
    }

    // The row of the recipe and the entry's language: without a row the text
    // is emptied; otherwise the row's language, text and origins are taken
    // (unknown where the row or the table has none). 0 on
    // success; 1 with the cause and " CASData::LoadFromDB " appended.
    int LoadFromDB(_ConnectionPtr connection, long recipeKey, std::string& error);
    // An empty text deletes the language's row (and writes nothing when there
    // is none); otherwise the row is written or rewritten, with the origins
    // where the table has their columns. Two or more rows of
    // the language are left alone and answer 1 without a message. Other
    // failures append their cause and " CASData SaveToDB " and answer 1.
    int SaveToDB(_ConnectionPtr connection, long recipeKey, std::string& error);

private:
    long m_language = 1;
    std::string m_text;
    Origin m_containsOrigin = kOriginUnknown;
    Origin m_mayContainOrigin = kOriginUnknown;
};

class CAllergenStatementInfo
{
public:
    // The three languages, in order, with empty texts.
    CAllergenStatementInfo();
    CAllergenStatementInfo(const CAllergenStatementInfo&) = default;
    CAllergenStatementInfo& operator=(const CAllergenStatementInfo&) = default;
    virtual ~CAllergenStatementInfo() = default;

    void CopyFrom(const CAllergenStatementInfo& other) { m_entries = other.m_entries; }
    // The text of the first entry of the language, in capitals when asked.
    // False, and the text "not found", when no entry has the language.
    bool GetAllergenStatement(std::string& text, long language, bool upperCase) const;
    // The same text as a value; empty for a language without an entry.
    std::string GetAllergenStatement(long language, bool upperCase) const;
    // Sets the text of the first entry of the language; a language without an
    // entry changes nothing.
    void SetAllergenStatement(const std::string& text, long language);
    // The first entry of the language, or null.
    const CASData* GetEntry(long language) const;
    // Sets the origins of the first entry of the language; a language without
    // an entry changes nothing.
    void SetOrigins(long language, CASData::Origin contains, CASData::Origin mayContain);
    // Every entry's text emptied; the languages stay.
    void ClearTexts();
    // Exactly three entries, each of a valid language.
    bool IsValid() const;
    bool HasNoEntries() const { return m_entries.empty(); }
    const std::vector<CASData>& GetEntries() const { return m_entries; }

    // Both stop at the first entry that fails and answer its result (0 when
    // all succeed). The load empties every text first.
    int LoadFromDB(_ConnectionPtr connection, long recipeKey, std::string& error);
    int SaveToDB(_ConnectionPtr connection, long recipeKey, std::string& error);

private:
    std::vector<CASData> m_entries;
};
