#include "labelmodel/options/MultiLingual.h"

namespace {

const char* const kUndefined = "Undefined";

} // namespace

CMultiLingual::CMultiLingual()
{
    for (int language = 1; language <= 3; ++language)
        m_records[language - 1].SetLanguage(language);
}

CUserLanguage* CMultiLingual::Record(int language)
{
    return language >= 1 && language <= 3 ? &m_records[language - 1] : nullptr;
}

const CUserLanguage* CMultiLingual::GetRecord(int language) const
{
    return language >= 1 && language <= 3 ? &m_records[language - 1] : nullptr;
}

std::string CMultiLingual::GetServingSize(int language) const
{
    const CUserLanguage* record = GetRecord(language);
    return record ? record->GetServingSize() : kUndefined;
}

std::string CMultiLingual::GetServingsPerContainer(int language) const
{
    const CUserLanguage* record = GetRecord(language);
    return record ? record->GetServingsPerContainer() : kUndefined;
}

std::string CMultiLingual::GetAlternateHeading(int language) const
{
    const CUserLanguage* record = GetRecord(language);
    return record ? record->GetAlternateHeading() : kUndefined;
}

void CMultiLingual::SetServingSize(const std::string& text, int language)
{
    if (CUserLanguage* record = Record(language))
        record->SetServingSize(text);
}

void CMultiLingual::SetServingsPerContainer(const std::string& text, int language)
{
    if (CUserLanguage* record = Record(language))
        record->SetServingsPerContainer(text);
}

void CMultiLingual::SetAlternateHeading(const std::string& text, int language)
{
    if (CUserLanguage* record = Record(language))
        record->SetAlternateHeading(text);
}

bool CMultiLingual::IsEmpty(int language) const
{
    const CUserLanguage* record = GetRecord(language);
    return record != nullptr && record->IsEmpty();
}

void CMultiLingual::Clear()
{
    for (CUserLanguage& record : m_records)
        record.Clear();
}

bool CMultiLingual::IsValid() const
{
    for (const CUserLanguage& record : m_records) {
        if (!record.IsValid())
            return false;
    }
    return true;
}

int CMultiLingual::LoadFromDB(_ConnectionPtr connection, const std::wstring& table, long ownerKey,
                              std::string& error)
{
    Clear();
    for (CUserLanguage& record : m_records) {
        if (const int result = record.LoadFromDB(connection, table, ownerKey, error); result != 0)
            return result;
    }
    return 0;
}

int CMultiLingual::SaveToDB(_ConnectionPtr connection, const std::wstring& table, long ownerKey,
                            std::string& error)
{
    for (CUserLanguage& record : m_records) {
        if (const int result = record.SaveToDB(connection, table, ownerKey, error); result != 0)
            return result;
    }
    return 0;
}
