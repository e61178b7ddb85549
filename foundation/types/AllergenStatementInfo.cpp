#include "foundation/types/AllergenStatementInfo.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/text/StringHelpers.h"

#include <QString>

namespace {

constexpr const wchar_t* kTable = L"RecipeAllergenStatement";

_RecordsetPtr SelectRows(_ConnectionPtr connection, long recipeKey, long language)
{
    return daxLayer::SelectFromTable(connection, recipeKey, language, kTable, L"PrimaryKey", L"LanguageEnum",
                                     ado::adLockOptimistic);
}

// Whether the recipe's rows have the column: a database an older version
// made and that could not be brought up to date has none.
bool HasColumn(const _RecordsetPtr& rs, const std::wstring& name)
{
    ado::Fields* fields = rs->GetFields();
    for (long i = 0; i < fields->GetCount(); ++i)
        if (QString::fromStdWString(fields->GetItem(i)->GetName())
                .compare(QString::fromStdWString(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

CASData::Origin ReadOrigin(const _RecordsetPtr& rs, const wchar_t* column)
{
    if (!HasColumn(rs, column))
        return CASData::kOriginUnknown;
    short value = CASData::kOriginUnknown;
    daxLayer::GetField(rs, column, value, static_cast<short>(CASData::kOriginUnknown));
    return value == CASData::kProgramsText || value == CASData::kTypedText
               ? static_cast<CASData::Origin>(value)
               : CASData::kOriginUnknown;
}

constexpr const wchar_t* kContainsOriginColumn = L"UserAdded";
constexpr const wchar_t* kMayContainOriginColumn = L"AdditionalUserAdded";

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
            SetOrigins(kOriginUnknown, kOriginUnknown);
        } else {
            long language = m_language;
            std::string text;
            daxLayer::GetField(rs, L"LanguageEnum", language, m_language);
            daxLayer::GetField(rs, L"AllergenStatement", text, std::string());
            m_language = language;
            m_text = std::move(text);
            SetOrigins(ReadOrigin(rs, kContainsOriginColumn), ReadOrigin(rs, kMayContainOriginColumn));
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
        if (HasColumn(rs, kContainsOriginColumn))
            daxLayer::SetField(rs, kContainsOriginColumn, static_cast<short>(m_containsOrigin));
        if (HasColumn(rs, kMayContainOriginColumn))
            daxLayer::SetField(rs, kMayContainOriginColumn, static_cast<short>(m_mayContainOrigin));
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

const CASData* CAllergenStatementInfo::GetEntry(long language) const
{
    for (const CASData& entry : m_entries)
        if (entry.GetLanguage() == language)
            return &entry;
    return nullptr;
}

void CAllergenStatementInfo::SetOrigins(long language, CASData::Origin contains, CASData::Origin mayContain)
{
    for (CASData& entry : m_entries) {
        if (entry.GetLanguage() == language) {
            entry.SetOrigins(contains, mayContain);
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
