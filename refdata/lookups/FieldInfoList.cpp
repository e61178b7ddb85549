/*
 * Keeps the field descriptions of UFieldInfo in a process-wide vector, read by key or by position,
 * and finds nutrient names for fields. The loader empties the vector and refills it through
 * AddFieldInfo; sorting is left to the caller. Nutrient names come from a replaceable lookup
 * function when one is set, otherwise from the program-wide nutrient map.
 */
#include "refdata/lookups/FieldInfoList.h"
#include "refdata/lookups/NutrientMap.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"

#include <algorithm>
#include <vector>

using CPersist::detail::Attempt;
using CPersist::detail::Told;

namespace vdk {

namespace {

std::vector<CEPFieldInfo>& FieldTable()
{
    static std::vector<CEPFieldInfo> table;
    return table;
}

// Starts out empty, which GetFieldNutrientName takes as "use the nutrient map".
NutrientNameLookup& NameLookup()
{
    static NutrientNameLookup lookup;
    return lookup;
}

} // namespace

bool LoadFieldInfoList(_ConnectionPtr connection, std::string& error)
{
    std::string failure;
    const auto answer = Attempt(failure, " LoadFieldInfoList ", Told::CatchAllOnly, [&] {
        // Clearing comes first, so a repeated load replaces the table. If a row fails midway, the
        // rows added before it stay.
        ClearFieldInfoList();
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, L"UFieldInfo", ado::adLockOptimistic);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long key = -1;
            std::string description;
            short dataType = -1;
            short classType = -1;
            daxLayer::GetField(rs, L"FieldKey", key, -1L);
            daxLayer::GetField(rs, L"FieldDesc", description, std::string());
            daxLayer::GetField(rs, L"FieldDataType", dataType, static_cast<short>(-1));
            daxLayer::GetField(rs, L"FieldClassType", classType, static_cast<short>(-1));
            AddFieldInfo(CEPFieldInfo(key, description, dataType, classType));
        }
        rs->Close();
        return true;
    });
    if (answer)
        return *answer;
    // The caller's text is written only on this path; after a successful load it still holds
    // whatever it held before.
    error = failure;
    error += TraceADOErrors(connection);
    return false;
}

// Scans from the front, so the first record of a duplicated key is returned. An unknown key gives
// a record with key 0 and the description "Undefined", which callers can show as it is.
CEPFieldInfo GetFieldInfo(long fieldKey)
{
    for (const CEPFieldInfo& info : FieldTable()) {
        if (info.GetFieldKey() == fieldKey)
            return info;
    }
    return CEPFieldInfo(0, "Undefined", -1, -1);
}

// A position outside 0 to count - 1 gives the default record, not the "Undefined" one of
// GetFieldInfo.
CEPFieldInfo GetFieldInfoAt(int position)
{
    const auto& table = FieldTable();
    if (position < 0 || position >= static_cast<int>(table.size()))
        return CEPFieldInfo();
    return table[static_cast<std::size_t>(position)];
}

int GetFieldInfoCount()
{
    return static_cast<int>(FieldTable().size());
}

void AddFieldInfo(const CEPFieldInfo& info)
{
    FieldTable().push_back(info);
}

void ClearFieldInfoList()
{
    FieldTable().clear();
}

// Case counts in this order: "Zinc" comes before "ash", as capitals have the lower codes. Equal
// descriptions keep their order, and positions obtained before the sort may afterwards name other
// fields.
void SortFieldInfoList()
{
    auto& table = FieldTable();
    std::stable_sort(table.begin(), table.end(), [](const CEPFieldInfo& a, const CEPFieldInfo& b) {
        return a.GetDescription() < b.GetDescription();
    });
}

// Replaces the previous lookup; passing an empty one brings back the nutrient map.
void SetFieldNutrientNameLookup(NutrientNameLookup lookup)
{
    NameLookup() = std::move(lookup);
}

std::string GetFieldNutrientName(long nutrientKey)
{
    const NutrientNameLookup& lookup = NameLookup();
    // The test is required because calling an empty lookup would fail. A lookup that is set
    // answers alone: its result is returned even when it is an empty name, without turning to the
    // map.
    if (lookup)
        return lookup(nutrientKey);
    // The program-wide nutrient map; an unknown key gives the default
    // record, whose name is empty.
    return vdk::GetNutrientInfo(static_cast<int>(nutrientKey)).GetName();
}

} // namespace vdk
