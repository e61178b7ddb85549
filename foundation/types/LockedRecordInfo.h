#pragma once
// A request to take or release the record lock of one item, made on the
// stack by its user. The lock routine reads the key and the user name, and
// writes back the name of the user who holds the lock and, on failure, the
// error text.

#include "platform/win/WinTypes.h"

#include <string>

class CLockedRecordInfo
{
public:
    CLockedRecordInfo() = default;

    // The item's key; -1 with a release stands for every lock of the user.
    long Key = -1;
    // In: the requesting user (GetLogonUserName). Out: the lock's holder.
    std::string UserName;
    // The item's data type.
    long DataType = 0;
    // When the request was made, in UTC; set by the requester.
    SYSTEMTIME RequestTime;
    // The failure text of the lock routine.
    std::string ErrorText;
};
