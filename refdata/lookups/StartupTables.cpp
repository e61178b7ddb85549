#include "refdata/lookups/StartupTables.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ReportImages.h"

namespace vdk {

bool ClearReportTables(_ConnectionPtr connection, std::string& error, long ownerId)
{
    try {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"sp_DEL_ReportTables");
        command->GetParameters()->Append(
            command->CreateParameter(L"@intOwnerID", ado::adInteger, ado::adParamInput, 0,
                                     ado::Variant::FromI4(static_cast<int>(ownerId))));
        command->Execute(nullptr, ado::adCmdStoredProc);
        return true;
    } catch (const daxLayer::CAPIException& e) {
        error += e.GetAPIExceptionText();
    } catch (...) {
        error += "Unknown error.";
    }
    error += TraceADOErrors(connection);
    return false;
}

CKeyNameList& GetApplicationTexts()
{
    static CKeyNameList texts;
    return texts;
}

bool LoadApplicationTexts(_ConnectionPtr connection, std::string& error)
{
    return CPersist::LoadApplicationTexts(connection, GetApplicationTexts(), error) == 0;
}

} // namespace vdk
