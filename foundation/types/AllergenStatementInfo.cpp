#include "foundation/types/AllergenStatementInfo.h"

#include "platform/win/TextConversion.h"

#include <cwctype>

CAllergenStatementInfo::CAllergenStatementInfo() : m_entries{CASData(1), CASData(2), CASData(3)} {}

std::string CAllergenStatementInfo::GetAllergenStatement(long language, bool upperCase) const
{
    for (const CASData& entry : m_entries) {
        if (entry.GetLanguage() != language)
            continue;
        if (!upperCase)
            return entry.GetText();
        std::wstring wide = win::Utf8ToWide(entry.GetText());
        for (wchar_t& c : wide)
            c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
        return win::WideToUtf8(wide);
    }
    return std::string();
}

void CAllergenStatementInfo::SetAllergenStatement(const std::string& text, long language)
{
    for (CASData& entry : m_entries) {
        if (entry.GetLanguage() == language) {
            entry.SetText(text);
            return;
        }
    }
    CASData entry(language);
    entry.SetText(text);
    m_entries.push_back(entry);
}

bool CAllergenStatementInfo::IsEmpty() const
{
    for (const CASData& entry : m_entries) {
        if (!entry.GetText().empty())
            return false;
    }
    return true;
}

bool CAllergenStatementInfo::IsValid() const
{
    if (m_entries.size() != 3)
        return false;
    for (const CASData& entry : m_entries) {
        if (!entry.IsValid())
            return false;
    }
    return true;
}

void CAllergenStatementInfo::Clear()
{
    for (CASData& entry : m_entries)
        entry.SetText(std::string());
}
