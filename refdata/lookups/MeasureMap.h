#pragma once
// The program-wide measure map: every row of UMeasureInfo by key, loaded once
// at start-up. Lookups hand out copies and never touch the database; before
// the load they answer the default record.

#include "foundation/types/MeasureInfo.h"
#include "platform/ado/Ado.h"

#include <string>

namespace vdk {

// Adds every row of UMeasureInfo (the map is not emptied first). False, with
// the reason and the connection's error list appended to error, on failure;
// the rows read before the failure stay.
bool LoadMeasureInfoList(_ConnectionPtr connection, std::string& error);
// Inserts the record under its key unless the key is present (the first wins).
void AddMeasureInfo(CMeasureInfo measure);
int GetMeasureInfoCount();
// The record of the key, or the default record (key 0, factor -1).
CMeasureInfo GetMeasureInfo(int measureKey);
// The record at a 0-based position in key order; outside the map, the record of key 0.
CMeasureInfo GetMeasureInfoAt(int position);
// The measure a unit text names: a numeric text is read as a key ("12.5" is
// key 12); otherwise the first record in key order whose name, or failing
// that whose abbreviation, equals the trimmed text ignoring case. The record
// of key 0 when nothing matches.
CMeasureInfo FindMeasureInfoByName(std::string unit);
void ClearMeasureInfoList();
// Points the application services' measure lookup and measure table at this
// map, so the food model sees the measures loaded here.
void InstallMeasureServices();

} // namespace vdk
