#pragma once
// The existing item that a duplicate check found: what the importers need
// to decide how to treat a name or key that is already taken.

#include "platform/win/WinTypes.h"

struct CDuplicateItemInfo
{
    long PrimaryKey = -1;
    long DataType = -1;
    long UlvoCode = -1;    // -1: no maker code
    SYSTEMTIME CreateDate; // all zeros: no date
    SYSTEMTIME ModifyDate;
};
