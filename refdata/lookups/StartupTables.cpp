/*
 * Clears one owner's report rows through a stored procedure and keeps the single list of
 * application texts that the whole program shares. The list starts out empty and is filled by
 * LoadApplicationTexts, so that load has to come before the texts are read.
 */
#include "refdata/lookups/StartupTables.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ReportImages.h"

using CPersist::detail::Attempt;
using CPersist::detail::Told;

namespace vdk {

bool ClearReportTables(_ConnectionPtr connection, std::string& error, long ownerId)
{
    const auto answer = Attempt(error, "Unknown error.", Told::DataAccessText, [&] {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"sp_DEL_ReportTables");
        command->GetParameters()->Append(
            command->CreateParameter(L"@intOwnerID", ado::adInteger, ado::adParamInput, 0,
                                     ado::Variant::FromI4(static_cast<int>(ownerId))));
        command->Execute(nullptr, ado::adCmdStoredProc);
        return true;
    });
    if (answer)
        return *answer;
    // Reached only when the attempt gave no answer; the connection's errors follow the text
    // already there.
    error += TraceADOErrors(connection);
    return false;
}

CKeyNameList& GetApplicationTexts()
{
    // Built on the first call; later calls return the same object.
    static CKeyNameList texts;
    return texts;
}

bool LoadApplicationTexts(_ConnectionPtr connection, std::string& error)
{
    return CPersist::LoadApplicationTexts(connection, GetApplicationTexts(), error) == 0;
}

} // namespace vdk
