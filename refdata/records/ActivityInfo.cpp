#include "refdata/records/ActivityInfo.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WinTypes.h"

namespace {
} // namespace

int CActivityInfo::LoadFromDB(_ConnectionPtr connection, std::string& error)
{
    try {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"spRET_Activity");
        command->GetParameters()->Append(command->CreateParameter(
            L"@intActivity", ado::adInteger, ado::adParamInput, 0, ado::Variant::FromI4(m_key)));
        _RecordsetPtr rs = command->Execute(nullptr, ado::adCmdStoredProc);
        long key = -1;
        bool heading = false;
        std::string name;
        daxLayer::GetField(rs, L"ActivityKey", key, -1L);
        daxLayer::GetField(rs, L"IsHeading", heading, false);
        daxLayer::GetField(rs, L"Name", name, std::string());
        m_key = static_cast<int>(key);
        m_isHeading = heading;
        m_name = name;
        return 0;
    } catch (const daxLayer::CAPIException& e) {
        error += e.GetAPIExceptionText();
    } catch (...) {
        error += "Unknown error\n";
    }
    error += "CActivityInfo::LoadFromDB - Failed to load Activity info from database. ";
    return 1;
}

int CActivityInfo::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    error += "CActivityInfo::SaveToDB - Failed to save activity info to database.";
    try {
        _RecordsetPtr rs =
            daxLayer::GetRecordsetPtr(connection, L"SELECT * FROM UActivityInfo WHERE ActivityKey=?",
                                      ado::adLockOptimistic, {ado::Variant::FromI4(m_key)});
        const bool isNew = m_key < 0 || rs->GetRecordCount() == 0;
        if (isNew && m_key < 0)
            m_key =
                static_cast<int>(CPersist::GetNewPrimaryKey(connection, L"UActivityInfo", L"ActivityKey"));
        if (m_key < 1) {
            error += "Ulvo Error: Group key is less than 0";
            return 1;
        }
        if (isNew) {
            rs->AddNew();
            daxLayer::SetField(rs, L"ActivityKey", static_cast<long>(m_key));
            daxLayer::SetField(rs, L"IsHeading", m_isHeading);
        }
        daxLayer::SetField(rs, L"Name", m_name);
        rs->Update();
        rs->Close();
        return 0;
    } catch (const daxLayer::CAPIException& e) {
        error += e.GetAPIExceptionText();
    } catch (const ado::ComError& e) {
        error += win::WideToUtf8(e.ErrorMessage());
        if (e.Error() == DB_E_ERRORSINCOMMAND || e.Error() == DB_E_INTEGRITYVIOLATION)
            return 2;
    } catch (...) {
        error += "Unknown error in CActivityGroupInfo::SaveToDB";
    }
    return 1;
}
