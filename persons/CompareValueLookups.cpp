#include "persons/CompareValueLookups.h"

#include "persons/Person.h"
#include "persons/PersonProfile.h"
#include "persons/RecommendationCalculator.h"

namespace {

double StandardProfileValue(const CCompareProfile& row, int nutrientKey)
{
    CPersonProfile profile;
    profile.Set(row.key, row.ageYears, row.heightCm, row.weightKg, row.sexOrLifeStage, row.activityLevel,
                row.standard);
    return CRecommendationCalculator(profile).GetRecommendation(nutrientKey);
}

double PersonValue(CBaseFoodInterface& food, int nutrientKey, int source)
{
    const auto* person = dynamic_cast<const CPerson*>(&food);
    return person != nullptr ? person->GetRecommendationValue(nutrientKey, source) : -1;
}

} // namespace

CCompareValueLookups InstallCompareValueLookups()
{
    return SetCompareValueLookups({StandardProfileValue, PersonValue});
}
