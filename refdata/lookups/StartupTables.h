#pragma once
// Start-up and shut-down work of the reference data on the database: clearing
// an owner's report-table rows, and the program-wide application texts.

#include "foundation/types/KeyNameList.h"
#include "platform/ado/Ado.h"

#include <string>

namespace vdk {

// Runs "sp_DEL_ReportTables" for the owner: every row the report transfers
// wrote for that owner goes, other owners' rows stay. True when the
// procedure ran; false on failure, with the failure's text ("Unknown
// error." for anything but a data-access error) and the connection's error
// list appended.
bool ClearReportTables(_ConnectionPtr connection, std::string& error, long ownerId);

// The program-wide application texts (long descriptions by category key).
CKeyNameList& GetApplicationTexts();
// Loads UApplicationText into that list (CPersist::LoadApplicationTexts);
// true on success.
bool LoadApplicationTexts(_ConnectionPtr connection, std::string& error);

} // namespace vdk
