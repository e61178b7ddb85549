#pragma once
// The program-wide claim tables: the nutrients that nutrient content claims
// can name (UClaimNutrientInfo) and the claims' descriptions
// (UNutrientContentClaim), loaded once at start-up, nutrients first. Both are
// maps by key in which the first record of a key wins; the loaders do not
// empty them.

#include "platform/ado/Ado.h"
#include "refdata/records/ClaimNutrientInfo.h"

#include <string>

namespace vdk {

// Both loaders empty the error text first. On failure the text becomes
// "Unknown error." followed by the loader's name and the connection's error
// list, and the answer is false; the rows read before it stay.
bool LoadClaimNutrientsList(_ConnectionPtr connection, std::string& error);
bool LoadClaimsList(_ConnectionPtr connection, std::string& error);

// The record of the nutrient key; the default record when absent.
CClaimNutrientInfo GetClaimNutrientInfo(long nutrientKey);
// The description of the claim key; when absent, the key in decimal followed
// by " Claim ID not available in the database?" (the map is not changed).
std::string GetClaimDescription(long claimKey);

namespace testing {
// Empties both maps (the program never does).
void ClearClaimLists();
} // namespace testing

} // namespace vdk
