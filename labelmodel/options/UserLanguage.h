#pragma once
// The three texts a user types for a label in one language (1 English,
// 2 French, 3 Spanish): serving size, servings per container and an alternate
// heading, and their row in a language table whose name the owner gives
// (PrimaryKey, LanguageEnum, ServingSize, ServingsPerContainer,
// AlternateHeading; no row for a language whose texts are all empty).

#include "platform/ado/Ado.h"

#include <string>

class CUserLanguage
{
public:
    CUserLanguage() = default;
    virtual ~CUserLanguage() = default;
    CUserLanguage(const CUserLanguage&) = default;
    CUserLanguage& operator=(const CUserLanguage&) = default;

    int GetLanguage() const { return m_language; }
    void SetLanguage(int language) { m_language = language; }
    std::string GetServingSize() const { return m_servingSize; }
    void SetServingSize(const std::string& text) { m_servingSize = text; }
    std::string GetServingsPerContainer() const { return m_servingsPerContainer; }
    void SetServingsPerContainer(const std::string& text) { m_servingsPerContainer = text; }
    std::string GetAlternateHeading() const { return m_alternateHeading; }
    void SetAlternateHeading(const std::string& text) { m_alternateHeading = text; }

    // All three texts empty.
    bool IsEmpty() const;
    // Empties the texts; the language stays.
    void Clear();
    // The language is 1, 2 or 3.
    bool IsValid() const;
    void CopyFrom(const CUserLanguage& other) { *this = other; }

    // 0 on success; 1 with the cause and the routine's name appended to the
    // error text. Loading reads the row of the record's language and owner
    // (texts empty when there is none). Saving deletes the row of an empty
    // record, otherwise updates the row or adds it.
    int LoadFromDB(_ConnectionPtr connection, const std::wstring& table, long ownerKey, std::string& error);
    int SaveToDB(_ConnectionPtr connection, const std::wstring& table, long ownerKey, std::string& error);

private:
    int m_language = 0;
    std::string m_servingSize;
    std::string m_servingsPerContainer;
    std::string m_alternateHeading;
};
