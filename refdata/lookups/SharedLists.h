#pragma once
// The reference lists the application loads at start-up, once the database
// connection is open and its version accepted. The start-up runs
// LoadSharedLookupLists, then clears the user's report-table rows, then runs
// LoadStartupAllergenTree. A failed load is reported through the error
// reporter (the loader's error text as details, mode 1) and the next load
// still runs.

#include "foundation/services/ProgressDisplay.h"
#include "platform/ado/Ado.h"

#include <functional>
#include <string>

namespace vdk {

// Products, suppliers, yields, genders, activity levels and nutrient
// categories, in this order, each announced on the progress display
// ("Loading product list..." ...); the loaders from the yields on also show
// each record. False when any load failed.
bool LoadSharedLookupLists(_ConnectionPtr connection, CIProgressDisplay* progress);

// The same, each failure handed to `failed` (the list in words, "the product
// list", and the loader's text) instead of the error reporter; the loading
// stops where it answers false.
using LookupLoadFailure = std::function<bool(const std::string& list, const std::string& error)>;
bool LoadSharedLookupLists(_ConnectionPtr connection, CIProgressDisplay* progress,
                           const LookupLoadFailure& failed);

// The allergen group tree (group type 5). False when it failed.
bool LoadStartupAllergenTree(_ConnectionPtr connection, CIProgressDisplay* progress);
// The same, its failure's text in `error` instead of the error reporter.
bool LoadStartupAllergenTree(_ConnectionPtr connection, CIProgressDisplay* progress, std::string& error);

} // namespace vdk
