// The person's recommended intakes: the user's overrides first where the
// question allows them, else the calculator on the person's profile.

#include "foundation/text/NumberText.h"
#include "persons/Person.h"
#include "persons/RecommendationCalculator.h"
#include "persons/RecommendationsEAR.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientValueEntry.h"

namespace {

constexpr int kEnergy = 0;
constexpr int kProtein = 1;

void Answer(int* answeredBy, int value)
{
    if (answeredBy != nullptr)
        *answeredBy = value;
}

bool IsCalculatedNutrient(int key)
{
    return key == 1015 || key == 1016 || vdk::GetNutrientInfo(key).IsCalculated();
}

} // namespace

bool CPerson::GetRecommendation(CNutrientValueEntry& entry, int source, int* answeredBy) const
{
    if (source != kOverrideOrCalculated && source != kOverrideOnly && source != kCalculatedOnly)
        return false;
    if (source != kCalculatedOnly) {
        CNutrientValueEntry found(entry.GetKey());
        const bool hit = m_overrides && m_overrides->LookupValue(found);
        if (source == kOverrideOnly) {
            Answer(answeredBy, 2);
            if (hit)
                entry.SetValue(found.GetValue());
            return hit;
        }
        if (hit) {
            entry.SetValue(found.GetValue());
            Answer(answeredBy, 2);
            return true;
        }
    }
    // Never the person's energy or protein overrides: a calculated value is
    // the plain calculation on the profile.
    const double value = CRecommendationCalculator(m_profile, -1, -1).GetRecommendation(entry.GetKey());
    entry.SetValue(value);
    Answer(answeredBy, 1);
    return value >= 0;
}

double CPerson::GetRecommendationValue(int nutrientKey, int source, int* answeredBy) const
{
    CNutrientValueEntry entry(nutrientKey);
    return GetRecommendation(entry, source, answeredBy) ? entry.GetValue() : -1;
}

double CPerson::GetRecommendationOverride(int nutrientKey) const
{
    return GetRecommendationValue(nutrientKey, kOverrideOnly);
}

bool CPerson::SetRecommendationOverride(int nutrientKey, double value, double tolerancePercent)
{
    if (value < 0 || !m_overrides)
        return false;
    if (tolerancePercent > 0) {
        const double calculated = GetRecommendationValue(nutrientKey, kCalculatedOnly);
        if (IsWithinTolerance(calculated, value, tolerancePercent / 100.0))
            return RemoveRecommendationOverride(nutrientKey);
    }
    if (IsCalculatedNutrient(nutrientKey))
        return true;
    return m_overrides->SetNutrientValue(nutrientKey, value);
}

bool CPerson::RemoveRecommendationOverride(int nutrientKey)
{
    return m_overrides && m_overrides->Remove(nutrientKey);
}

void CPerson::ClearRecommendationOverrides()
{
    if (m_overrides)
        m_overrides->Clear();
}

bool CPerson::UpdateCalorieDependentNutrients(double tolerancePercent)
{
    const double protein = GetRecommendationValue(kProtein, kOverrideOnly);
    const double energyOverride = GetRecommendationValue(kEnergy, kOverrideOnly);
    const CRecommendationCalculator calculator(m_profile, energyOverride, protein);
    const double energy = GetRecommendationValue(kEnergy, kOverrideOrCalculated);

    using Follow = double (CRecommendationCalculator::*)(double) const;
    struct Dependent
    {
        int key;
        Follow value;
    };
    static constexpr Dependent kDependents[] = {
        {1, &CRecommendationCalculator::GetProtein},
        {2, &CRecommendationCalculator::GetCarbohydrate},
        {3, &CRecommendationCalculator::GetFiber},
        {17, &CRecommendationCalculator::GetFat},
        {18, &CRecommendationCalculator::GetSaturatedFat},
        {19, &CRecommendationCalculator::GetMonounsaturatedFat},
        {20, &CRecommendationCalculator::GetPolyunsaturatedFat},
        {30, &CRecommendationCalculator::GetThiamin},
        {31, &CRecommendationCalculator::GetRiboflavin},
        {33, &CRecommendationCalculator::GetNiacin},
    };
    for (const Dependent& dependent : kDependents)
        SetRecommendationOverride(dependent.key, (calculator.*dependent.value)(energy), tolerancePercent);
    // Vitamin B6 follows the protein as it now stands.
    const double proteinNow = GetRecommendationValue(kProtein, kOverrideOrCalculated);
    SetRecommendationOverride(34, calculator.GetVitaminB6(proteinNow), tolerancePercent);
    return true;
}

bool CPerson::GetEAR(CNutrientValueEntry& entry) const
{
    const double value = CRecommendationsEAR(m_profile).GetEAR(entry.GetKey());
    entry.SetValue(value);
    return value >= 0;
}

double CPerson::GetEARValue(int nutrientKey) const
{
    CNutrientValueEntry entry(nutrientKey);
    return GetEAR(entry) ? entry.GetValue() : -1;
}
