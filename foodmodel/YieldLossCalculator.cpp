/*
 * Works out which fraction of each nutrient a recipe loses and keeps it in three maps, one per
 * kind of loss, for the getters to read. Calculate runs the three steps and hands the grams lost
 * in one step to the next through its local variables. Each step empties its own map before it
 * tests whether it applies, so a removed adjustment leaves no old fractions behind. The getters
 * answer from the last Calculate and do not notice later changes to the adjustments or the recipe.
 */
#include "foodmodel/YieldLossCalculator.h"

namespace {

// Keys of the recipe's values and of the fraction maps. Those of fat, moisture and weight must
// agree with AdjustedKey in YieldAdjustment.cpp.
constexpr int kEnergy = 0;
constexpr int kFat = 17;
constexpr int kSaturatedFat = 18;
constexpr int kTransFat = 21;
constexpr int kMoisture = 23;
constexpr int kCost = 1000;
constexpr int kWeight = 1001;
constexpr int kFatEnergy = 1004;
constexpr int kSaturatedFatEnergy = 1005;
constexpr int kTransFatEnergy = 1015;
constexpr double kKcalPerGramOfFat = 9.0;

double Find(const std::map<int, double>& fractions, int key, double otherwise)
{
    const auto it = fractions.find(key);
    return it == fractions.end() ? otherwise : it->second;
}

CYieldLossBasis::Value Read(const CYieldLossBasis& basis, int key)
{
    // Calling an empty std::function would throw; the default Value has amount -1, which the
    // callers' range tests treat as missing.
    return basis.nutrientValue ? basis.nutrientValue(key) : CYieldLossBasis::Value{};
}

bool IsPercent(const CYieldAdjustment& adjustments, int type)
{
    const CYield* yield = adjustments.GetYield(type);
    // Looks at the measure only, so it is true for a percentage lost and for a target percentage
    // alike.
    return yield != nullptr && yield->AdjustmentMeasure == CYield::kPercentMeasure;
}

} // namespace

void CYieldLossCalculator::Clear()
{
    m_defaultProcessing = 0;
    m_moisture.clear();
    m_fat.clear();
    m_processing.clear();
}

double CYieldLossCalculator::GetMoistureLoss(int nutrientKey) const
{
    return Find(m_moisture, nutrientKey, 0);
}

double CYieldLossCalculator::GetFatLoss(int nutrientKey) const
{
    return Find(m_fat, nutrientKey, 0);
}

double CYieldLossCalculator::GetProcessingLoss(int nutrientKey) const
{
    return Find(m_processing, nutrientKey, m_defaultProcessing);
}

double CYieldLossCalculator::GetLossFraction(int nutrientKey) const
{
    const double sum =
        GetMoistureLoss(nutrientKey) + GetFatLoss(nutrientKey) + GetProcessingLoss(nutrientKey);
    // A sum above 1 drops the loss entirely and is not cut to 1: 0.2 + 0.05 + 0.1 gives 0.35, but
    // 0.6 + 0.3 + 0.2 gives 0.
    return sum >= 0 && sum <= 1 ? sum : 0;
}

void CYieldLossCalculator::Calculate(const CYieldAdjustment& adjustments, const CYieldLossBasis& basis)
{
    // These stay 0 when a step returns early, so the following step then works on the full weight.
    double processed = 0;
    double moistureLost = 0;
    double fatLost = 0;
    CalculateProcessing(adjustments, basis, processed);
    // A moisture target is a share of what the fat loss leaves.
    if (adjustments.IsAdjustmentOfClass(CYield::kMoisture, CYield::kTargetPercent)) {
        // For 1000 g with 600 g of water, 100 g of fat lost and a moisture target of 50 %, the
        // target applies to 900 g: 300 g of water go, and 300 g in 600 g remain.
        CalculateFat(adjustments, basis, moistureLost, processed, fatLost);
        CalculateMoisture(adjustments, basis, fatLost, processed, moistureLost);
    } else {
        CalculateMoisture(adjustments, basis, fatLost, processed, moistureLost);
        CalculateFat(adjustments, basis, moistureLost, processed, fatLost);
    }
}

void CYieldLossCalculator::CalculateProcessing(const CYieldAdjustment& adjustments,
                                               const CYieldLossBasis& basis, double& processed)
{
    m_processing.clear();
    m_defaultProcessing = 0;
    const double total = basis.totalWeight;
    if (!(total > 0) || !adjustments.IsAdjustmentActive(CYield::kProcessing))
        return;
    adjustments.GetAdjustmentLoss(CYield::kProcessing, total, total, processed, basis.toGrams);
    // Every nutrient without an entry of its own loses this share: 50 g off 1000 g makes it 0.05.
    m_defaultProcessing = processed / total;
    m_processing[kWeight] = processed / total;
    // The explicit 0 is needed, because a missing key would fall back to the default share and
    // lower the cost.
    m_processing[kCost] = 0;
}

void CYieldLossCalculator::CalculateMoisture(const CYieldAdjustment& adjustments,
                                             const CYieldLossBasis& basis, double before, double processed,
                                             double& moistureLost)
{
    m_moisture.clear();
    const double total = basis.totalWeight;
    if (!(total > 0) || !adjustments.IsAdjustmentActive(CYield::kMoisture))
        return;
    // A stored moisture value already is the finished recipe's.
    const CYieldLossBasis::Value water = Read(basis, kMoisture);
    if (!(water.amount > 0) || water.stored)
        return;
    // The reduced weight matters only for a target; a percentage lost or an amount in grams does
    // not use it.
    adjustments.GetAdjustmentLoss(CYield::kMoisture, water.amount, total - before, moistureLost,
                                  basis.toGrams);
    // A percentage applies to what processing left; grams are grams.
    const double lost =
        IsPercent(adjustments, CYield::kMoisture) ? moistureLost * (total - processed) / total : moistureLost;
    // With 1000 g, 100 g lost in processing, 600 g of water and 10 % moisture loss, 60 g become 60
    // * 900 / 1000 = 54 g, a fraction of 0.09. Added to processing's 0.1 this is 0.19, the same as
    // taking 10 % twice in a row.
    m_moisture[kMoisture] = lost / water.amount;
    m_moisture[kWeight] = lost / total;
}

void CYieldLossCalculator::CalculateFat(const CYieldAdjustment& adjustments, const CYieldLossBasis& basis,
                                        double before, double processed, double& fatLost)
{
    m_fat.clear();
    const double total = basis.totalWeight;
    if (!(total > 0) || !adjustments.IsAdjustmentActive(CYield::kFat))
        return;
    const CYieldLossBasis::Value fat = Read(basis, kFat);
    // As with moisture, a stored fat value is left alone, and a positive amount is needed for the
    // division that gives the share.
    if (!(fat.amount > 0) || fat.stored)
        return;
    const double saturated = Read(basis, kSaturatedFat).amount;
    const double trans = Read(basis, kTransFat).amount;
    const double energy = Read(basis, kEnergy).amount;
    const double fatEnergy = Read(basis, kFatEnergy).amount;
    const double saturatedEnergy = Read(basis, kSaturatedFatEnergy).amount;
    const double transEnergy = Read(basis, kTransFatEnergy).amount;

    adjustments.GetAdjustmentLoss(CYield::kFat, fat.amount, total - before, fatLost, basis.toGrams);
    const double lost =
        IsPercent(adjustments, CYield::kFat) ? fatLost * (total - processed) / total : fatLost;
    const double share = lost / fat.amount;
    // Total, saturated, mono- and polyunsaturated fat, the fatty acids, trans fat.
    for (int key : {17, 18, 19, 20, 21})
        m_fat[key] = share;
    // These keys lose the same share as total fat, so the proportions between them stay as they
    // were.
    for (int key = 62; key <= 92; ++key)
        m_fat[key] = share;
    m_fat[kWeight] = lost / total;
    // Energy keys lose 9 kcal per gram of fat; a missing or zero energy value
    // has no share to lose and keeps its value.
    const double kcal = kKcalPerGramOfFat * lost;
    // Losing 20 g of fat means 180 kcal: 0.072 of an energy of 2500 kcal, but 0.1 of a fat energy
    // of 1800 kcal.
    if (energy > 0)
        m_fat[kEnergy] = kcal / energy;
    if (fatEnergy > 0)
        m_fat[kFatEnergy] = kcal / fatEnergy;
    // The missing value -1 would produce a negative fraction, hence the test for 0 or more. For 80
    // g saturated at a share of 0.1, the loss is 72 kcal, which is 0.1 of 720.
    if (saturated >= 0 && saturatedEnergy > 0)
        m_fat[kSaturatedFatEnergy] = share * saturated * kKcalPerGramOfFat / saturatedEnergy;
    if (trans >= 0 && transEnergy > 0)
        m_fat[kTransFatEnergy] = trans * share * kKcalPerGramOfFat / transEnergy;
}
