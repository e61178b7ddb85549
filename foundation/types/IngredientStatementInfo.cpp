#include "foundation/types/IngredientStatementInfo.h"

#include "foundation/persist/IngredientStatements.h"
#include "platform/win/TextConversion.h"

#include <cwctype>

namespace {

std::size_t CharacterCount(const std::string& text)
{
    return win::Utf8ToWide(text).size();
}

} // namespace

void CISData::GetText(std::string& text, bool upperCase) const
{
    if (!upperCase) {
        text = m_text;
        return;
    }
    std::wstring wide = win::Utf8ToWide(m_text);
    for (wchar_t& c : wide)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    text = win::WideToUtf8(wide);
}

bool CISData::IsTextShorterThan(std::size_t n) const
{
    return CharacterCount(m_text) < n;
}

CIngredientStatementInfo::CIngredientStatementInfo() : m_data{CISData(1), CISData(2), CISData(3)} {}

void CIngredientStatementInfo::Reset()
{
    m_key = -1;
    for (CISData& entry : m_data)
        entry.Clear();
}

void CIngredientStatementInfo::SetLanguageData(long language, bool userAdded, std::string altName,
                                               std::string text)
{
    CISData& entry = m_data[Index(language)];
    entry.SetUserAdded(userAdded);
    entry.SetAltName(std::move(altName));
    entry.SetText(std::move(text));
}

void CIngredientStatementInfo::GetAltName(std::string& name, long language) const
{
    name = m_data[Index(language)].GetAltName();
}

std::string CIngredientStatementInfo::GetAltName(long language) const
{
    return m_data[Index(language)].GetAltName();
}

void CIngredientStatementInfo::GetStatementText(std::string& text, long language, bool upperCase) const
{
    m_data[Index(language)].GetText(text, upperCase);
}

std::string CIngredientStatementInfo::GetStatementText(long language) const
{
    return m_data[Index(language)].GetText();
}

void CIngredientStatementInfo::SetAltName(std::string name, long language)
{
    m_data[Index(language)].SetAltName(std::move(name));
}

void CIngredientStatementInfo::SetText(std::string text, long language)
{
    m_data[Index(language)].SetText(std::move(text));
}

bool CIngredientStatementInfo::IsValid() const
{
    if (m_key < -1)
        return false;
    for (const CISData& entry : m_data)
        if (!entry.IsValid())
            return false;
    return true;
}

bool CIngredientStatementInfo::IsEmpty() const
{
    for (const CISData& entry : m_data)
        if (!entry.IsEmpty())
            return false;
    return true;
}

bool CIngredientStatementInfo::IsShorterThan(std::size_t n) const
{
    for (const CISData& entry : m_data)
        if (!entry.IsTextShorterThan(n))
            return false;
    return true;
}

int CIngredientStatementInfo::LoadFromDB(_ConnectionPtr connection, std::string& error)
{
    error.clear();
    return CPersist::LoadIngredientStatement(connection, m_key, *this, error);
}
