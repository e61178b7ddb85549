#pragma once
// Reading back what a journey left in the program's database.

#include "platform/ado/Ado.h"

#include <cstdint>
#include <string>

// The integer column N of the query's first row; -1 when there is no row.
inline long QueryKey(_ConnectionPtr connection, const std::wstring& sql)
{
    _RecordsetPtr rs = connection->Execute(sql, nullptr, 0);
    std::int64_t key = -1;
    if (rs != nullptr && !rs->GetEndOfFile())
        rs->GetValue(L"N").ToInt64(key);
    return static_cast<long>(key);
}
