#include "labelmodel/options/UserLanguage.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"

namespace {

// The cause is appended, never put in place of what the caller already has.
void AppendFailure(_ConnectionPtr connection, std::string& error, const char* routine)
{
    CPersist::detail::AppendFailure(error, "Unknown error in BaseFood");
    error += routine;
    error += TraceADOErrors(connection);
}

} // namespace

bool CUserLanguage::IsEmpty() const
{
    return m_servingSize.empty() && m_servingsPerContainer.empty() && m_alternateHeading.empty();
}

void CUserLanguage::Clear()
{
    m_servingSize.clear();
    m_servingsPerContainer.clear();
    m_alternateHeading.clear();
}

bool CUserLanguage::IsValid() const
{
    return m_language >= 1 && m_language <= 3;
}

int CUserLanguage::LoadFromDB(_ConnectionPtr connection, const std::wstring& table, long ownerKey,
                              std::string& error)
{
    try {
        Clear();
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, m_language, ownerKey, table, L"LanguageEnum",
                                                     L"PrimaryKey", ado::adLockReadOnly);
        if (!rs->GetEndOfFile()) {
            short language = -1;
            daxLayer::GetField(rs, L"LanguageEnum", language, static_cast<short>(-1));
            m_language = static_cast<int>(language);
            daxLayer::GetField(rs, L"ServingSize", m_servingSize, std::string());
            daxLayer::GetField(rs, L"ServingsPerContainer", m_servingsPerContainer, std::string());
            daxLayer::GetField(rs, L"AlternateHeading", m_alternateHeading, std::string());
        }
        rs->Close();
        return 0;
    } catch (...) {
        AppendFailure(connection, error, " CUserLanguage::LoadFromDB ");
    }
    return 1;
}

int CUserLanguage::SaveToDB(_ConnectionPtr connection, const std::wstring& table, long ownerKey,
                            std::string& error)
{
    try {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, m_language, ownerKey, table, L"LanguageEnum",
                                                     L"PrimaryKey", ado::adLockOptimistic);
        const long count = rs->GetRecordCount();
        if (IsEmpty()) {
            rs->Close();
            if (count > 0)
                daxLayer::DeleteFromTable(connection, m_language, ownerKey, L"LanguageEnum", L"PrimaryKey",
                                          table);
            return 0;
        }
        if (count == 0) {
            rs->AddNew();
            daxLayer::SetField(rs, L"PrimaryKey", ownerKey);
        }
        daxLayer::SetField(rs, L"LanguageEnum", static_cast<short>(m_language));
        daxLayer::SetField(rs, L"ServingSize", m_servingSize);
        daxLayer::SetField(rs, L"ServingsPerContainer", m_servingsPerContainer);
        daxLayer::SetField(rs, L"AlternateHeading", m_alternateHeading);
        rs->Update();
        rs->Close();
        return 0;
    } catch (...) {
        AppendFailure(connection, error, " CUserLanguage::SaveToDB ");
    }
    return 1;
}
