#pragma once
// Reading a food's name, maker's code and dates from its BaseFoodName row,
// and the database user of a connection.

#include "foundation/types/BaseFoodNameInfo.h"
#include "platform/ado/Ado.h"
#include "platform/win/WinTypes.h"

#include <string>

namespace CPersist {

// The food's modify date and description. An unknown key answers 0 with
// " No key found in call to GetBaseFoodModifyDate" appended, an empty
// description and the date unchanged.
int GetBaseFoodModifyDate(_ConnectionPtr connection, long key, SYSTEMTIME& modifyDate,
                          std::string& description, std::string& error);
// The food's modification stamp as a save about to write the food sees it,
// inside the save's transaction: the row stays locked until the transaction
// ends (on PostgreSQL; on SQLite the transaction holds the whole database),
// so that of two saves of one version only the first can pass. found is
// false for a key no row holds. 1 on failure.
int ReadModifyDateForSave(_ConnectionPtr connection, long key, SYSTEMTIME& modifyDate, bool& found,
                          std::string& error);
// Fills the record's description, maker's code and dates (not its key or
// second text). An unknown key answers 0 with " No key found in call to
// GetBaseFoodInfo" appended and the record unchanged.
int GetBaseFoodInfo(_ConnectionPtr connection, long key, CBaseFoodNameInfo& info, std::string& error);
// The login the connection works as: the session's role on PostgreSQL; on
// SQLite, which has no users, the logon name of this workstation's user.
int GetDatabaseUserName(_ConnectionPtr connection, std::string& userName, std::string& error);

} // namespace CPersist
