#include "refdata/lookups/ClaimLists.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"

#include <map>

using CPersist::detail::Attempt;
using CPersist::detail::Told;

namespace vdk {

namespace {

// The map is built on the first call, so code that runs during static initialisation can use it
// too. Loader, lookup and test reset all reach the same object through this function.
std::map<long, CClaimNutrientInfo>& ClaimNutrients()
{
    static std::map<long, CClaimNutrientInfo> map;
    return map;
}

std::map<long, std::string>& Claims()
{
    static std::map<long, std::string> map;
    return map;
}

} // namespace

bool LoadClaimNutrientsList(_ConnectionPtr connection, std::string& error)
{
    error.clear();
    std::string failure;
    const auto answer = Attempt(failure, "Unknown error.", Told::CatchAllOnly, [&] {
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, L"UClaimNutrientInfo", ado::adLockOptimistic);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long key = -1;
            std::string name;
            bool plural = false;
            std::string singular;
            daxLayer::GetField(rs, L"NutrientKey", key, -1L);
            daxLayer::GetField(rs, L"Name", name, std::string());
            daxLayer::GetField(rs, L"NameIsPlural", plural, false);
            daxLayer::GetField(rs, L"SingularName", singular, std::string());
            CClaimNutrientInfo info;
            info.SetName(name);
            info.SetNameIsPlural(plural);
            info.SetSingularName(singular);
            // emplace leaves an existing entry alone: rows (5, "Fat") and (5, "Oil") leave "Fat"
            // under 5. For the same reason a second load adds new keys but does not refresh the
            // old ones.
            ClaimNutrients().emplace(key, info);
        }
        rs->Close();
        return true;
    });
    // The answer is empty when the read was cut short by a failure; only then is the error text
    // put together below.
    if (answer)
        return *answer;
    error = failure;
    error += " LoadClaimNutrientsList\n\n ";
    error += TraceADOErrors(connection);
    return false;
}

bool LoadClaimsList(_ConnectionPtr connection, std::string& error)
{
    error.clear();
    std::string failure;
    const auto answer = Attempt(failure, "Unknown error.", Told::CatchAllOnly, [&] {
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, L"UNutrientContentClaim", ado::adLockOptimistic);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long key = -1;
            std::string description;
            daxLayer::GetField(rs, L"ClaimKey", key, -1L);
            daxLayer::GetField(rs, L"ClaimDesc", description, std::string());
            Claims().emplace(key, description);
        }
        rs->Close();
        return true;
    });
    if (answer)
        return *answer;
    error = failure;
    error += " LoadClaimsList\n\n";
    error += TraceADOErrors(connection);
    return false;
}

// Searches with find, not operator[], so that asking for an unknown key does not add an entry to
// the map.
CClaimNutrientInfo GetClaimNutrientInfo(long nutrientKey)
{
    const auto& map = ClaimNutrients();
    auto it = map.find(nutrientKey);
    return it == map.end() ? CClaimNutrientInfo() : it->second;
}

std::string GetClaimDescription(long claimKey)
{
    const auto& map = Claims();
    auto it = map.find(claimKey);
    if (it != map.end())
        return it->second;
    // The key is put in the text so that the reader can tell which claim is absent: 12 gives "12
    // Claim ID not available in the database?".
    return std::to_string(claimKey) + " Claim ID not available in the database?";
}

namespace testing {

// Needed between tests because the loaders only add: rows of an earlier test would otherwise win
// over those of the next.
void ClearClaimLists()
{
    ClaimNutrients().clear();
    Claims().clear();
}

} // namespace testing

} // namespace vdk
