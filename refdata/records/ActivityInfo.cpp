/*
 * Reads and writes the row of a single activity, found by the key the object holds. Both methods
 * run their database work inside Attempt: a lambda that finishes supplies the return code, while
 * an empty answer means it broke off and is turned into a failure code. Child activities, the
 * second key and the METs take no part in either direction.
 */
#include "refdata/records/ActivityInfo.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WinTypes.h"

using CPersist::detail::Attempt;
using CPersist::detail::Told;

namespace {
} // namespace

int CActivityInfo::LoadFromDB(_ConnectionPtr connection, std::string& error)
{
    const auto answer = Attempt(error, "Unknown error\n", Told::DataAccessText, [&] {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"spRET_Activity");
        command->GetParameters()->Append(command->CreateParameter(
            L"@intActivity", ado::adInteger, ado::adParamInput, 0, ado::Variant::FromI4(m_key)));
        _RecordsetPtr rs = command->Execute(nullptr, ado::adCmdStoredProc);
        // The fields go into locals first, so a read that throws leaves the object as it was.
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
    });
    if (answer)
        return *answer;
    error += "CActivityInfo::LoadFromDB - Failed to load Activity info from database. ";
    return 1;
}

int CActivityInfo::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    error += "CActivityInfo::SaveToDB - Failed to save activity info to database.";
    const auto saved = Attempt(error, "Unknown error in CActivityGroupInfo::SaveToDB", [&] {
        _RecordsetPtr rs =
            daxLayer::GetRecordsetPtr(connection, L"SELECT * FROM UActivityInfo WHERE ActivityKey=?",
                                      ado::adLockOptimistic, {ado::Variant::FromI4(m_key)});
        // A key of -1 gets a new key and a new row; key 7 without a row is inserted under 7; key 7
        // with a row only has its name updated.
        const bool isNew = m_key < 0 || rs->GetRecordCount() == 0;
        if (isNew && m_key < 0)
            m_key =
                static_cast<int>(CPersist::GetNewPrimaryKey(connection, L"UActivityInfo", L"ActivityKey"));
        // Also turns down key 0, which is not negative and so never draws a new key.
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
    });
    // A code returned by the lambda goes out as it is; 2 is kept for a row the database refused.
    if (saved)
        return *saved;
    return saved.RowRefused() ? 2 : 1;
}
