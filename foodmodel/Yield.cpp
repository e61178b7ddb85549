/*
 * Decides whether a yield adjustment can be applied and how a change in grams carries over to a
 * nutrient key. An adjustment from CreateYieldOfType starts with value -1 and is inactive until
 * Set gives it a value above 0; IsValid then judges it, and the virtual AffectsNutrient and
 * GetNutrientChange give its effect on one key. The kinds differ in these two overrides, and
 * processing also narrows GetStatus.
 */
#include "foodmodel/Yield.h"

namespace {

constexpr int kEnergy = 0;
constexpr int kFatKey = 17;
constexpr int kTransFat = 21;
constexpr int kMoistureKey = 23;
constexpr int kCost = 1000;
constexpr int kWeight = 1001;
// Energy from fat, from saturated fat and from trans fat.
constexpr int kFatEnergy = 1004;
constexpr int kSaturatedFatEnergy = 1005;
constexpr int kTransFatEnergy = 1015;
constexpr double kKcalPerGramOfFat = 9.0;

bool IsFatEnergyKey(int key)
{
    return key == kEnergy || key == kFatEnergy || key == kSaturatedFatEnergy || key == kTransFatEnergy;
}

} // namespace

CYield::CYield(int type, int adjustmentClass, double value, int measure)
    : AdjustmentType(type), AdjustmentClass(adjustmentClass), AdjustmentValue(value),
      AdjustmentMeasure(measure)
{
}

bool CYield::AffectsNutrient(int) const
{
    return false;
}

double CYield::GetNutrientChange(double, int, double) const
{
    return -1;
}

bool CYield::IsActive() const
{
    return AdjustmentType != kNone && AdjustmentClass != kNone && AdjustmentValue > 0 &&
           AdjustmentMeasure != 0;
}

int CYield::GetStatus() const
{
    if (!IsActive())
        return kStatusValid;
    if (AdjustmentType < 0 || AdjustmentType > 3 || AdjustmentClass < 0 || AdjustmentClass > 2)
        return kStatusInvalid;
    // IsActive lets through a measure that is not 0, so a leftover -1 is caught here.
    if (AdjustmentMeasure < 1 && AdjustmentMeasure != kPercentMeasure)
        return kStatusInvalid;
    if (AdjustmentMeasure == kPercentMeasure) {
        if (AdjustmentValue > 100)
            return kStatusInvalid;
        // A target of 100 % cannot be reached by taking something away (the
        // amount to remove divides by target - 100).
        if (AdjustmentClass == kTargetPercent && AdjustmentValue >= 100)
            return kStatusInvalid;
    }
    return kStatusValid;
}

bool CYield::IsValid() const
{
    // GetStatus also answers valid for an inactive adjustment, so both tests are needed. The call
    // is virtual and thus includes the processing rule.
    return IsActive() && GetStatus() == kStatusValid;
}

void CYield::Reset()
{
    // Set does not restore the type, so after a reset the adjustment stays inactive until
    // AdjustmentType is assigned as well.
    AdjustmentType = kNone;
    AdjustmentClass = kNone;
    AdjustmentValue = -1;
    AdjustmentMeasure = -1;
}

void CYield::Set(int adjustmentClass, double value, int measure)
{
    AdjustmentClass = adjustmentClass;
    AdjustmentValue = value;
    AdjustmentMeasure = measure;
}

bool CMoistureYield::AffectsNutrient(int nutrientKey) const
{
    return nutrientKey == kMoistureKey || nutrientKey == kWeight;
}

double CMoistureYield::GetNutrientChange(double change, int nutrientKey, double) const
{
    return AffectsNutrient(nutrientKey) ? change : 0;
}

bool CFatYield::AffectsNutrient(int nutrientKey) const
{
    return IsFatEnergyKey(nutrientKey) || (nutrientKey >= kFatKey && nutrientKey <= 22) ||
           nutrientKey == kWeight;
}

double CFatYield::GetNutrientChange(double change, int nutrientKey, double) const
{
    // Losing 10 g of fat (change -10) gives -90 for energy key 0 and -10 for the weight.
    if (IsFatEnergyKey(nutrientKey))
        return kKcalPerGramOfFat * change;
    // Key 22 counts as affected but is not changed by the fat drained off.
    if ((nutrientKey >= kFatKey && nutrientKey <= kTransFat) || nutrientKey == kWeight)
        return change;
    return 0;
}

bool CProcessingYield::AffectsNutrient(int nutrientKey) const
{
    // The exception for cost lies here alone: GetNutrientChange returns the change whatever the
    // key, so this has to be asked first.
    return nutrientKey != kCost;
}

double CProcessingYield::GetNutrientChange(double change, int, double) const
{
    return change;
}

int CProcessingYield::GetStatus() const
{
    // Tested before the general ranges, so a processing target of 150 % reports
    // kStatusProcessingClass and not kStatusInvalid.
    if (IsActive() && AdjustmentClass != kAmountLost)
        return kStatusProcessingClass;
    return CYield::GetStatus();
}

std::unique_ptr<CYield> CreateYieldOfType(int type)
{
    switch (type) {
    case CYield::kMoisture:
        return std::make_unique<CMoistureYield>();
    case CYield::kFat:
        return std::make_unique<CFatYield>();
    case CYield::kProcessing:
        return std::make_unique<CProcessingYield>();
    default:
        return nullptr;
    }
}
