#pragma once
// The program-wide nutrient map: every row of UNutrientInfo by key. Loaded at
// start-up after the measure map and again whenever nutrients were added or
// changed. Lookups hand out copies; before a load they answer the default
// record (key -1, no category).

#include "foundation/services/ProgressDisplay.h"
#include "foundation/types/LongVector.h"
#include "platform/ado/Ado.h"
#include "refdata/records/NutrientInfo.h"

#include <string>

namespace vdk {

// Empties the map, then adds every row of UNutrientInfo, showing "Loading "
// and each nutrient's name on the progress display when one is given. False,
// with the reason and the connection's error list appended to error, on
// failure; the rows read before the failure stay.
bool LoadNutrientInfoList(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress);
// Inserts the record under its key unless the key is present (the first wins).
void AddNutrientInfo(CNutrientInfo nutrient);
int GetNutrientInfoCount();
CNutrientInfo GetNutrientInfo(int nutrientKey);
bool IsNutrientKey(int nutrientKey);
// The record at a 0-based position in key order, or the default record.
CNutrientInfo GetNutrientInfoAt(int position);
// The first record in key order whose name equals the trimmed name ignoring
// case; the default record for an empty name or no match.
CNutrientInfo FindNutrientInfoByName(std::string name);
// The MyPlate food-pattern keys (510 to 526) that the map holds, ascending.
void GetMyPlateNutrientKeys(CLongVector& keys);
void ClearNutrientInfoList();

} // namespace vdk
