#pragma once
// A label's user texts in all three languages: one record each for English
// (1), French (2) and Spanish (3), in this order.

#include "labelmodel/options/UserLanguage.h"

#include <string>

class CMultiLingual
{
public:
    CMultiLingual();
    virtual ~CMultiLingual() = default;
    CMultiLingual(const CMultiLingual&) = default;
    CMultiLingual& operator=(const CMultiLingual&) = default;

    // The text of language 1, 2 or 3; "Undefined" for any other language.
    std::string GetServingSize(int language) const;
    std::string GetServingsPerContainer(int language) const;
    std::string GetAlternateHeading(int language) const;
    // Any language other than 1, 2 or 3 is ignored.
    void SetServingSize(const std::string& text, int language);
    void SetServingsPerContainer(const std::string& text, int language);
    void SetAlternateHeading(const std::string& text, int language);

    // That record's IsEmpty; false for any other language.
    bool IsEmpty(int language) const;
    void Clear();
    bool IsValid() const;
    void CopyFrom(const CMultiLingual& other) { *this = other; }
    // The record of language 1, 2 or 3, or null.
    const CUserLanguage* GetRecord(int language) const;

    // Languages 1, 2 and 3 in order; 0, or the first failure's result.
    int LoadFromDB(_ConnectionPtr connection, const std::wstring& table, long ownerKey, std::string& error);
    int SaveToDB(_ConnectionPtr connection, const std::wstring& table, long ownerKey, std::string& error);

private:
    CUserLanguage* Record(int language);

    CUserLanguage m_records[3];
};
