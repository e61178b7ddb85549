#pragma once
// A request to take or release the record lock of one item, made on the
// stack by its user. The lock routine reads the key, the user name, the
// session and the login, and writes back those of the lock's holder and, on
// failure, the error text.

#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

class CLockedRecordInfo
{
public:
    CLockedRecordInfo() = default;

    // The item's key; -1 with a release stands for every lock of the user.
    long Key = -1;
    // In: the requesting user (GetLogonUserName). Out: the lock's holder.
    std::string UserName;
    // In: the run of the program that asks (win::GetProgramRunId), so that two
    // copies of the program under one login are two holders; empty for a
    // request that names only its user (a lock of the user on this
    // workstation). Out: the holder's run, empty for a lock without one.
    std::string Session;
    // In: the requester's database login. Out: the holder's; empty when the
    // lock names none.
    std::string LoginName;
    // Out: the program the holder works with, as the database server knows
    // it (the application name of the holder's server session): the
    // program, a tool or a query window; empty where the database does not
    // know it (a file database, or a session gone). HolderRunsThisProgram:
    // it is the program that asks (another copy of it).
    std::string Program;
    bool HolderRunsThisProgram = false;
    // The item's data type.
    long DataType = 0;
    // When the request was made, in UTC; set by the requester.
    SYSTEMTIME RequestTime;
    // Out of a take: the holder (login, or user) of a lock the take freed
    // because that holder had ended; empty when it freed none. Out of a
    // start-up's release (key -1): the holder of the first lock it freed,
    // and the names of the items of every lock it freed.
    std::string FreedHolder;
    std::vector<std::string> FreedItems;
    // The failure text of the lock routine.
    std::string ErrorText;
};
