#include "foundation/types/IngredientStatementInfo.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/IngredientStatements.h"
#include "foundation/persist/ItemDeletes.h"
#include "foundation/persist/ScopedTransaction.h"
#include "foundation/text/StringHelpers.h"
#include "platform/win/TextConversion.h"

namespace {

constexpr const wchar_t* kTable = L"BaseFoodIngredientStatement";

std::size_t CharacterCount(const std::string& text)
{
    return win::Utf8ToWide(text).size();
}

std::string TrimmedOfWhiteSpace(const std::string& text)
{
    constexpr const char* kWhite = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kWhite);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

} // namespace

void CISData::GetText(std::string& text, bool upperCase) const
{
    text = upperCase ? ToUpperText(m_text) : m_text;
}

int CISData::SaveToDB(_ConnectionPtr connection, long statementKey, std::string& error) const
{
    if (IsEmpty())
        return 0;
    try {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, statementKey, m_language, kTable,
                                                     L"IngStmtKey", L"LanguageEnum", ado::adLockOptimistic);
        rs->AddNew();
        daxLayer::SetField(rs, L"IngStmtKey", statementKey);
        daxLayer::SetField(rs, L"LanguageEnum", m_language);
        daxLayer::SetField(rs, L"IngStmtAltName", TrimmedOfWhiteSpace(m_altName));
        daxLayer::SetField(rs, L"IngStmtText", TrimmedOfWhiteSpace(m_text));
        daxLayer::SetField(rs, L"UserAdded", m_userAdded);
        rs->Update();
        rs->Close();
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += " CISData::SaveToDB ";
    return 1;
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

bool CIngredientStatementInfo::IsUsersText(long language) const
{
    const CISData& entry = m_data[Index(language)];
    return entry.GetUserAdded() && !TrimmedOfWhiteSpace(entry.GetText()).empty();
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

int CIngredientStatementInfo::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    error.clear();
    try {
        long key = m_key;
        CPersist::detail::ScopedTransaction transaction(connection);
        const long rows =
            daxLayer::SelectFromTable(connection, key, kTable, L"IngStmtKey", ado::adLockReadOnly)
                ->GetRecordCount();
        const bool isNew = rows == 0 && key < 1;
        const bool existing = rows > 0 && key >= 1;
        const bool dangling = rows == 0 && key > 0;
        if (!isNew && !existing && !dangling) {
            error = "Rows are stored under the statement key " + std::to_string(key) + ". ";
        } else if (const int deleted = CPersist::DeleteRows(connection, key, L"IngStmtKey", kTable, error);
                   deleted != 0) {
            error += "Error saving CIngredientStatementInfo";
            return deleted;
        } else {
            if (isNew)
                key = CPersist::GetNewPrimaryKey(connection, kTable, L"IngStmtKey");
            for (const CISData& entry : m_data) {
                if (const int result = entry.SaveToDB(connection, key, error); result != 0) {
                    error += "Error saving CIngredientStatementInfo";
                    return result;
                }
            }
            transaction.Commit();
            m_key = key;
            return 0;
        }
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += "Error saving CIngredientStatementInfo";
    return 1;
}
