#pragma once
// The program-wide field table: every row of UFieldInfo, in the order the
// table delivers them, loaded once at start-up after the nutrient map.

#include "platform/ado/Ado.h"
#include "refdata/records/EPFieldInfo.h"

#include <functional>
#include <string>

namespace vdk {

// Empties the table and reads UFieldInfo into it. False on failure, with the
// error text replaced by " LoadFieldInfoList " and the connection's error
// list; the rows read before the failure stay.
bool LoadFieldInfoList(_ConnectionPtr connection, std::string& error);

// The first record of the key; (0, "Undefined", -1, -1) when none.
CEPFieldInfo GetFieldInfo(long fieldKey);
// The record at a position; the default record outside the table.
CEPFieldInfo GetFieldInfoAt(int position);
int GetFieldInfoCount();
void AddFieldInfo(const CEPFieldInfo& info);
void ClearFieldInfoList();
// By description, byte by byte, case-sensitive.
void SortFieldInfoList();

// The nutrient names of the field descriptions come from the program's
// nutrient map; the map installs its name lookup here when it is loaded.
// Without one (or for a key it does not hold) the name is empty.
using NutrientNameLookup = std::function<std::string(long nutrientKey)>;
void SetFieldNutrientNameLookup(NutrientNameLookup lookup);
std::string GetFieldNutrientName(long nutrientKey);

} // namespace vdk
