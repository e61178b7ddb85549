#include "foundation/types/AllergenStatementInfo.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/text/StringHelpers.h"

namespace {

constexpr const wchar_t* kTable = L"RecipeAllergenStatement";

_RecordsetPtr SelectRows(_ConnectionPtr connection, long recipeKey, long language)
{
    return daxLayer::SelectFromTable(connection, recipeKey, language, kTable, L"PrimaryKey", L"LanguageEnum",
                                     ado::adLockOptimistic);
}

} // namespace

void CASData::GetText(std::string& text, bool upperCase) const
{
    text = upperCase ? ToUpperText(m_text) : m_text;
}

int CASData::LoadFromDB(_ConnectionPtr connection, long recipeKey, std::string& error)
{
    try {
        _RecordsetPtr rs = SelectRows(connection, recipeKey, m_language);
        if (rs->GetEndOfFile()) {
            m_text.clear();
        } else {
            long language = m_language;
            std::string text;
            daxLayer::GetField(rs, L"LanguageEnum", language, m_language);
            daxLayer::GetField(rs, L"AllergenStatement", text, std::string());
            m_language = language;
            m_text = std::move(text);
        }
        rs->Close();
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += " CASData::LoadFromDB ";
    return 1;
}

int CASData::SaveToDB(_ConnectionPtr connection, long recipeKey, std::string& error)
{
    try {
        _RecordsetPtr rs = SelectRows(connection, recipeKey, m_language);
        const long rows = rs->GetRecordCount();
        if (rows > 1) {
            rs->Close();
            return 1;
        }
        if (m_text.empty()) {
            if (rows == 1)
                rs->Delete();
            rs->Close();
            return 0;
        }
        if (rows == 0)
            rs->AddNew();
        daxLayer::SetField(rs, L"PrimaryKey", recipeKey);
        daxLayer::SetField(rs, L"LanguageEnum", static_cast<short>(m_language));
        daxLayer::SetField(rs, L"AllergenStatement", m_text);
        rs->Update();
        rs->Close();
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += " CASData SaveToDB ";
    return 1;
}

CAllergenStatementInfo::CAllergenStatementInfo() : m_entries{CASData(1), CASData(2), CASData(3)} {}

bool CAllergenStatementInfo::GetAllergenStatement(std::string& text, long language, bool upperCase) const
{
    for (const CASData& entry : m_entries) {
        if (entry.GetLanguage() == language) {
            entry.GetText(text, upperCase);
            return true;
        }
    }
    text = "not found";
    return false;
}

std::string CAllergenStatementInfo::GetAllergenStatement(long language, bool upperCase) const
{
    std::string text;
    if (!GetAllergenStatement(text, language, upperCase))
        text.clear();
    return text;
}

void CAllergenStatementInfo::SetAllergenStatement(const std::string& text, long language)
{
    for (CASData& entry : m_entries) {
        if (entry.GetLanguage() == language) {
            entry.SetText(text);
            return;
        }
    }
}

void CAllergenStatementInfo::ClearTexts()
{
    for (CASData& entry : m_entries)
        entry.Clear();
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

int CAllergenStatementInfo::LoadFromDB(_ConnectionPtr connection, long recipeKey, std::string& error)
{
    ClearTexts();
    for (CASData& entry : m_entries) {
        if (const int result = entry.LoadFromDB(connection, recipeKey, error); result != 0)
            return result;
    }
    return 0;
}

int CAllergenStatementInfo::SaveToDB(_ConnectionPtr connection, long recipeKey, std::string& error)
{
    for (CASData& entry : m_entries) {
        if (const int result = entry.SaveToDB(connection, recipeKey, error); result != 0)
            return result;
    }
    return 0;
}
