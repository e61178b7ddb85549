#pragma once
// Loading a food's stored nutrient values into its value list.

#include "platform/ado/Ado.h"
#include "refdata/records/BasicNutrientList.h"

#include <string>

namespace CPersist {

// Runs "spRET_BaseFoodNutrientInfo" for the nutrient reference number and
// fills the list with the rows it returns. On entry the list's keys name the
// wanted nutrients (all stored values when it holds none); the list is
// emptied first, so a key without a stored row is no longer in it. For the
// maker's foods (makerItem) the values of the maker's nutrients (keys below
// 2,000,000) are stored packed and are unpacked here. Keys 500 to 505 are
// never put into the list. 0 on success; 1 on failure, with the reason and
// " CPersist::LoadNutrients" appended to error and the rows read so far in
// the list.
int LoadNutrients(_ConnectionPtr connection, std::string& error, CBasicNutrientList& list, int nutrientRefNum,
                  bool makerItem);

// One stored row put into the list as LoadNutrients puts it: unpacked for
// the maker's nutrients of the maker's foods, keys 500 to 505 left out.
// For readers of many foods' rows at once.
void SetStoredNutrientValue(CBasicNutrientList& list, long key, double storedValue, bool makerItem);

} // namespace CPersist
