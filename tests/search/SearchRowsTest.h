#pragma once
// Result rows of the item search procedures, made in memory.

#include "platform/ado/Ado.h"
#include "platform/ado/Backend.h"

#include <optional>
#include <string>
#include <vector>

namespace search_test {

struct Row
{
    long key;
    long yieldKey = 1;
    std::optional<std::wstring> name = L"Item";
    std::wstring yieldName = L"As Purchased";
    long productKey = 0;
    std::wstring productName = L"";
    long supplierKey = 0;
    std::wstring supplierName = L"";
};

inline _RecordsetPtr Rows(const std::vector<Row>& rows, bool withCommonName = true)
{
    using ado::Variant;
    ado::detail::Snapshot s;
    s.columns = {
        {L"Name", ado::VT_BSTR},        {L"PrimaryKey", ado::VT_I4},    {L"YieldKey", ado::VT_I4},
        {L"YieldName", ado::VT_BSTR},   {L"BaseFoodType", ado::VT_I2},  {L"UlvoCode", ado::VT_I4},
        {L"USDACode", ado::VT_I4},      {L"UserCode", ado::VT_BSTR},    {L"NutrientRefNum", ado::VT_I4},
        {L"ProductKey", ado::VT_I4},    {L"ProductName", ado::VT_BSTR}, {L"SupplierKey", ado::VT_I4},
        {L"SupplierName", ado::VT_BSTR}};
    if (withCommonName)
        s.columns.push_back({L"CommonName", ado::VT_BSTR});
    for (const Row& r : rows) {
        std::vector<Variant> v{r.name ? Variant::FromString(*r.name) : Variant::Null(),
                               Variant::FromI4(r.key),
                               Variant::FromI4(r.yieldKey),
                               Variant::FromString(r.yieldName),
                               Variant::FromI2(1),
                               Variant::Null(),
                               Variant::FromI4(r.key + 100),
                               Variant::FromString(L"U" + std::to_wstring(r.key)),
                               Variant::FromI4(r.key),
                               Variant::FromI4(r.productKey),
                               Variant::FromString(r.productName),
                               Variant::FromI4(r.supplierKey),
                               Variant::FromString(r.supplierName)};
        if (withCommonName)
            v.push_back(Variant::Null());
        s.rows.push_back(v);
    }
    return ado::Recordset::FromSnapshot(std::move(s), nullptr);
}

// n items of one row each, keys 1 to n.
inline std::vector<Row> Items(int n)
{
    std::vector<Row> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back(Row{i});
    return rows;
}

} // namespace search_test
