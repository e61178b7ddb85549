/*
 * Runs the reference-data loads of the start-up one after another, announcing each shared list
 * before its load. Both public loads come in pairs: the overload taking a callback or an error
 * string does the work, and the shorter one wraps it and shows failures through the application's
 * error handler. A failed list holds up the later ones only if the callback says so.
 */
#include "refdata/lookups/SharedLists.h"

#include "foundation/services/ApplicationServices.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/LookupLists.h"

#include <functional>
#include <string>

namespace vdk {

namespace {

void Announce(CIProgressDisplay* progress, const char* text)
{
    if (progress != nullptr)
        progress->SetText(text);
}

// Passes the load's result through unchanged, so a caller can report and return in one expression;
// the text is used only on failure.
bool Reported(bool loaded, const std::string& error)
{
    if (!loaded) {
        CErrorHandler& errors = GetApplicationServices().GetErrorHandler();
        errors.AddDetails(error);
        errors.DisplayError(1);
    }
    return loaded;
}

} // namespace

bool LoadSharedLookupLists(_ConnectionPtr connection, CIProgressDisplay* progress)
{
    // Answering true after each report keeps the loop going, so every list is tried; the result is
    // false all the same.
    return LoadSharedLookupLists(connection, progress, [](const std::string&, const std::string& error) {
        Reported(false, error);
        return true;
    });
}

bool LoadSharedLookupLists(_ConnectionPtr connection, CIProgressDisplay* progress,
                           const LookupLoadFailure& failed)
{
    struct Step
    {
        const char* text;
        const char* list;
        std::function<bool(std::string&)> load;
    };
    // The lambdas capture by reference, which holds because the table is used only within this
    // call.
    const Step steps[] = {
        {"Loading product list...", "product list",
         [&](std::string& e) { return LoadProductList(connection, e); }},
        {"Loading supplier list...", "supplier list",
         [&](std::string& e) { return LoadSupplierList(connection, e); }},
        {"Loading yield list...", "yield list",
         [&](std::string& e) { return LoadYieldInfoList(connection, e, progress); }},
        {"Loading gender list...", "gender list",
         [&](std::string& e) { return LoadGenderInfoList(connection, e, progress); }},
        {"Loading activity level list...", "activity level list",
         [&](std::string& e) { return LoadActivityLevelInfoList(connection, e, progress); }},
        {"Loading nutrient categories list...", "nutrient category list",
         [&](std::string& e) { return LoadNutrientCategoryInfoList(connection, e, progress); }},
    };
    bool all = true;
    for (const Step& step : steps) {
        Announce(progress, step.text);
        // A fresh string per step keeps one list's failure text out of the next one's report.
        std::string error;
        if (step.load(error))
            continue;
        all = false;
        // If the supplier list fails and the callback answers false, the four lists after it are
        // not loaded; if it answers true they are tried, and the result is still false.
        if (!failed(step.list, error))
            return false;
    }
    return all;
}

bool LoadStartupAllergenTree(_ConnectionPtr connection, CIProgressDisplay* progress)
{
    std::string error;
    // Reported takes the text by reference and reads it after the load has filled it, so the order
    // in which the two arguments are evaluated does not matter.
    return Reported(LoadStartupAllergenTree(connection, progress, error), error);
}

bool LoadStartupAllergenTree(_ConnectionPtr connection, CIProgressDisplay* progress, std::string& error)
{
    CLongVector types;
    types.Add(CBaseFoodGroupInfo::kAllergenGroupType);
    return LoadPrimaryAllergenGroup(connection, types, error, progress);
}

} // namespace vdk
