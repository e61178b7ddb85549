#include "refdata/lookups/SharedLists.h"

#include "foundation/services/ApplicationServices.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/LookupLists.h"

#include <functional>

namespace vdk {

namespace {

void Announce(CIProgressDisplay* progress, const char* text)
{
    if (progress != nullptr)
        progress->SetText(text);
}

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
    struct Step
    {
        const char* text;
        std::function<bool(std::string&)> load;
    };
    const Step steps[] = {
        {"Loading product list...", [&](std::string& e) { return LoadProductList(connection, e); }},
        {"Loading supplier list...", [&](std::string& e) { return LoadSupplierList(connection, e); }},
        {"Loading yield list...", [&](std::string& e) { return LoadYieldInfoList(connection, e, progress); }},
        {"Loading gender list...",
         [&](std::string& e) { return LoadGenderInfoList(connection, e, progress); }},
        {"Loading activity level list...",
         [&](std::string& e) { return LoadActivityLevelInfoList(connection, e, progress); }},
        {"Loading nutrient categories list...",
         [&](std::string& e) { return LoadNutrientCategoryInfoList(connection, e, progress); }},
    };
    bool all = true;
    for (const Step& step : steps) {
        Announce(progress, step.text);
        std::string error;
        all = Reported(step.load(error), error) && all;
    }
    return all;
}

bool LoadStartupAllergenTree(_ConnectionPtr connection, CIProgressDisplay* progress)
{
    std::string error;
    CLongVector types;
    types.Add(CBaseFoodGroupInfo::kAllergenGroupType);
    return Reported(LoadPrimaryAllergenGroup(connection, types, error, progress), error);
}

} // namespace vdk
