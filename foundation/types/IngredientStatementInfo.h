#pragma once
// A stored ingredient statement: its key and one entry per language (1
// English, 2 French, 3 Spanish), each with the alternative name under which
// the food is listed in statements, the statement text and whether users
// added it. Several foods may share one statement through its key.

#include "platform/ado/Ado.h"

#include <array>
#include <cstddef>
#include <string>

class CISData
{
public:
    CISData() = default;
    explicit CISData(long language) : m_language(language) {}

    long GetLanguage() const { return m_language; }
    void SetLanguage(long language) { m_language = language; }
    std::string GetAltName() const { return m_altName; }
    void SetAltName(std::string name) { m_altName = std::move(name); }
    // The text, in capitals (Unicode case mapping) when asked.
    void GetText(std::string& text, bool upperCase) const;
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    bool GetUserAdded() const { return m_userAdded; }
    void SetUserAdded(bool userAdded) { m_userAdded = userAdded; }

    bool IsEmpty() const { return m_altName.empty() && m_text.empty(); }
    bool IsValid() const { return m_language >= 1 && m_language <= 3; }
    // Fewer than n characters of text.
    bool IsTextShorterThan(std::size_t n) const;
    void Clear()
    {
        m_altName.clear();
        m_text.clear();
    }
    // Adds the row of the statement key and this language, both texts trimmed
    // of white space; an empty entry writes nothing. 0, or 1 with the cause
    // and " CISData::SaveToDB " appended.
    int SaveToDB(_ConnectionPtr connection, long statementKey, std::string& error) const;

private:
    long m_language = 1;
    std::string m_altName;
    std::string m_text;
    bool m_userAdded = true;
};

class CIngredientStatementInfo
{
public:
    // The most characters a statement text of one language may have,
    // wherever it comes from (editor, import), and the refusal's words.
    static constexpr std::size_t kMaxTextLength = 8000;
    static constexpr const char* kTextTooLongMessage =
        "Ingredient statement exceeds the maximum length of 8000 characters";

    CIngredientStatementInfo();
    virtual ~CIngredientStatementInfo() = default;
    CIngredientStatementInfo(const CIngredientStatementInfo&) = default;
    CIngredientStatementInfo& operator=(const CIngredientStatementInfo&) = default;

    long GetKey() const { return m_key; }
    // 0 is stored as -1: a statement that gets a new key when saved.
    void SetKey(long key) { m_key = key == 0 ? -1 : key; }
    // Key -1 and every text emptied; the user-added flags stay.
    void Reset();

    // Any language other than 2 or 3 means English.
    void SetLanguageData(long language, bool userAdded, std::string altName, std::string text);
    void GetAltName(std::string& name, long language) const;
    std::string GetAltName(long language) const;
    void GetStatementText(std::string& text, long language, bool upperCase = false) const;
    std::string GetStatementText(long language) const;
    void SetAltName(std::string name, long language);
    void SetText(std::string text, long language);
    const CISData& GetLanguageData(long language) const { return m_data[Index(language)]; }
    // Whether a user gave the language's texts (the editor's starting text,
    // built from the foods, is the program's until the user changes it).
    void SetUserAdded(long language, bool userAdded) { m_data[Index(language)].SetUserAdded(userAdded); }
    // The language's text is one a user gave, and there is one.
    bool IsUsersText(long language) const;

    bool IsValid() const;
    bool IsEmpty() const;
    // Every language's text is shorter than n characters.
    bool IsShorterThan(std::size_t n) const;

    // Loads the statement of the record's key; the error text is emptied
    // first. 0 on success (a key without rows leaves the record reset).
    int LoadFromDB(_ConnectionPtr connection, std::string& error);
    // Rewrites the rows of the statement in one transaction: a record without
    // a key (and without rows) first gets a new key, the record's rows are
    // replaced by one row per language that is not empty, and the record
    // takes the key. Rows stored under a key below 1 are refused. The error
    // text is emptied first; 0, or 1 with the cause and "Error saving
    // CIngredientStatementInfo", the stored rows left as they were.
    int SaveToDB(_ConnectionPtr connection, std::string& error);

private:
    static std::size_t Index(long language) { return language == 2 ? 1 : language == 3 ? 2 : 0; }

    long m_key = -1;
    std::array<CISData, 3> m_data;
};
