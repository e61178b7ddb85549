// The recipe's weights, servings, nutrient values and costs, its stored
// values, scaling, and the operations on its yield adjustments and losses.
//
// Answers are computed through the items (a sub-recipe asks its own items in
// turn); the loss fractions are kept from the last CalculateYieldLosses, and
// the lists' weights and sums until the model changes (CFoodlist). Whatever
// cannot be computed is -1 (a raw serving weight 0); no step divides by a
// missing or zero amount.

#include "foodmodel/Recipe.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/text/NumberText.h"

#include <cmath>

namespace {

constexpr int kWholeItem = 99;
constexpr int kFat = 17;
constexpr int kMoisture = 23;
constexpr int kCost = 1000;
constexpr int kGlycemicIndex = 1012;

constexpr int kPlain = CNutrientFormatOption::kPlain;
constexpr int kCookedYield = CNutrientFormatOption::kApplyCookedYield;
constexpr int kLosses = CNutrientFormatOption::kApplyLosses;
constexpr int kAnalysed = kCookedYield | kLosses;

// A request for one whole recipe that takes a stored value where there is one and computes it
// otherwise; the caller chooses only the flags.
CNutrientFormatOption WholeRequest(int flags)
{
    return CNutrientFormatOption(1, kWholeItem, flags, CNutrientFormatOption::kStoredElseComputed);
}

// The nutrient whose amount a yield adjustment type changes.
int AdjustedKey(int type)
{
    switch (type) {
    case CYield::kMoisture:
        return kMoisture;
    case CYield::kFat:
        return kFat;
    // Processing, like a type not listed above, acts on the weight itself, so WholeValue is asked
    // for the weight key.
    default:
        return CRecipe::kWeightKey;
    }
}

} // namespace

double CRecipe::ItemsWeight(int flags)
{
    return WholeWeight(flags);
}

double CRecipe::GetWeight(CNutrientFormatOption& request)
{
    double grams = 0;
    if (FindKeptWeight(request, grams))
        return grams;
    // The revision is read before the computation and handed to KeepWeight, so the kept weight
    // belongs to the model as it was when the work began, not to a state reached on the way.
    const std::uint64_t revision = ulvo::ModelRevision();
    grams = ComputeWeight(request);
    KeepWeight(request, grams, revision);
    return grams;
}

double CRecipe::ComputeWeight(CNutrientFormatOption& request)
{
    const CMeasuredQuantity& amount = request.GetAmountRef();
    const double quantity = amount.GetQuantityValue();
    // Beyond the largest amount the weights would leave the finite numbers.
    if (!(quantity <= CQuantity::kMaxValue))
        return -1;
    const bool losses = (request.GetFlags() & kLosses) != 0;
    switch (amount.GetMeasureKey()) {
    case kWholeItem: {
        double grams = ItemsWeight(request.GetFlags());
        if (grams < 0 || !(quantity >= 0))
            return -1;
        // The loss is taken from the items' weight before the quantity applies: 1000 g with a loss
        // fraction of 0.1 and a quantity of 2 gives 900 * 2 = 1800 g.
        if (losses)
            grams *= 1 - GetWeightLossFraction();
        return grams * quantity;
    }
    case kServingMeasure: {
        if (!(quantity >= 0))
            return -1;
        // This type divides the recipe among its servings. The same request goes to
        // GetNumberOfServings, so the count and the weight rest on the same flags. Items of 1000 g
        // with a loss fraction of 0.2 and 4 servings give 800 / 4 = 200 g a serving.
        if (GetServingSizeType() == 1) {
            const double servings = GetNumberOfServings(request);
            double grams = ItemsWeight(request.GetFlags());
            if (grams < 0 || servings <= 0)
                return -1;
            if (losses)
                grams *= 1 - GetWeightLossFraction();
            return grams / servings * quantity;
        }
        CBaseFoodMeasure serving;
        if (!GetMeasureByKey(kServingMeasure, serving))
            return ItemsWeight(request.GetFlags());
        // The gram weight of a serving is the finished weight: no flag applies.
        // (Yield 1 may hold a counted serving while the current yield has none.)
        const double servingGrams = serving.GetGramWeight();
        return servingGrams > 0 ? servingGrams * quantity : -1;
    }
    default:
        return CFoodlist::GetWeight(request);
    }
}

double CRecipe::GetNutrientValue(int nutrientKey, CNutrientFormatOption& request)
{
    // Cost leaves before any weighing: GetCostForAmount has its own rules for raw and finished
    // weight, and the yield and loss factors below must not touch it.
    if (nutrientKey == kCost)
        return GetCostForAmount(request);
    const int flags = request.GetFlags();
    double grams = GetWeight(request);
    // An amount that cannot be weighed has no value (the foodlist would
    // answer the whole recipe's); the glycemic index needs no weight.
    if (!(grams >= 0) && nutrientKey != kGlycemicIndex)
        return -1;
    if ((flags & kLosses) != 0 && grams >= 0) {
        // A stored value is per 100 g of finished recipe: a serving by weight
        // keeps its finished weight for it. Everything else is computed for
        // the weight before the loss.
        const int source = request.GetValueSource();
        const bool storedApplies = (source == CNutrientFormatOption::kStoredElseComputed ||
                                    source == CNutrientFormatOption::kStoredOnly) &&
                                   HasStoredNutrientValue(nutrientKey);
        if (!(storedApplies && GetServingSizeType() == 2)) {
            const double kept = 1 - GetWeightLossFraction();
            // Everything lost: nothing is left to hold a value.
            if (!(kept > 0))
                return -1;
            // Turns the finished weight back into the weight before the loss: 90 g with a loss
            // fraction of 0.1 came from 90 / 0.9 = 100 g, and the value is looked up for those 100
            // g.
            grams /= kept;
        }
    }
    // The lookup also leaves in the request whether a stored value answered, so IsStoredValue may
    // be read only after this call.
    double value = GetNutrientValueForWeight(nutrientKey, grams, request);
    // An index is a property of the carbohydrate, not an amount: cooking and
    // losses leave it as it is.
    if (value < 0 || request.IsStoredValue() || nutrientKey == kGlycemicIndex)
        return value;
    // Only computed values come this far. A stored one already describes the finished recipe, and
    // these factors would count cooking and losses twice. A computed 20 with a cooked yield of 90
    // percent and a loss fraction of 0.25 becomes 20 * 0.9 * 0.75 = 13.5.
    if ((flags & kCookedYield) != 0) {
        const double percent = CookedYieldPercent();
        if (percent < 0)
            return -1;
        value *= percent / 100;
    }
    if ((flags & kLosses) != 0)
        value *= 1 - m_YieldLossCalculator.GetLossFraction(nutrientKey);
    return value;
}

double CRecipe::GetNutrientValuePerGram(int nutrientKey, CNutrientFormatOption& request)
{
    const double value = GetNutrientValue(nutrientKey, request);
    if (value < 0)
        return -1;
    // Value and weight come from the same request, so both cover the same amount under the same
    // flags. A weight of 0 or -1 gives -1 instead of a division.
    const double grams = GetWeight(request);
    return grams > 0 ? value / grams : -1;
}

// Gets the computed value by taking the stored one away for the length of one GetNutrientValue
// call. The recipe is really changed in between, so the stored value must be read before the
// removal, and no return may come between the removal and the two steps that put the value and the
// caller's flags back.
double CRecipe::GetComputedNutrientValue(int nutrientKey, CNutrientFormatOption& request)
{
    if (nutrientKey == kCost)
        return GetNutrientValue(nutrientKey, request);
    const int flags = request.GetFlags();
    const bool hadStored = HasStoredNutrientValue(nutrientKey);
    const double stored = GetStoredNutrientValue(nutrientKey);
    request.SetFlags(kAnalysed);
    if (hadStored)
        RemoveNutrientValue(nutrientKey);
    const double value = GetNutrientValue(nutrientKey, request);
    if (hadStored)
        SetNutrientValue(nutrientKey, stored);
    request.SetFlags(flags);
    return value;
}

double CRecipe::GetNumberOfServings(CNutrientFormatOption& request)
{
    CBaseFoodMeasure serving;
    if (!GetMeasureByKey(kServingMeasure, serving))
        return -1;
    // The entered count of servings holds only while the serving has no gram weight. With one, the
    // count follows from the total under the request's flags: 1000 g in servings of 125 g makes 8.
    double servings = serving.GetQuantity();
    const double servingGrams = serving.GetGramWeight();
    if (servingGrams > 0) {
        const double total = GetTotalWeight(request.GetFlags());
        if (total < 0)
            return -1;
        servings = total / servingGrams;
    }
    return servings > 0 ? servings : -1;
}

double CRecipe::GetServingWeight(int flags)
{
    CNutrientFormatOption serving(1, kServingMeasure, flags, CNutrientFormatOption::kStoredElseComputed);
    return GetWeight(serving);
}

double CRecipe::GetServingSizeInMeasure(int flags, int measureKey)
{
    const double grams = GetServingWeight(flags);
    const double factor = GetApplicationServices().GetMeasureInfo(measureKey).GetConversionFactor();
    // A measure without a factor has no size to express the serving in.
    if (grams < 0 || !(factor > 0))
        return -1;
    // The factor is the grams in one of the measure: a serving of 240 g with a factor of 120 is 2
    // of it.
    return grams / factor;
}

// Works back from a finished serving to the raw ingredients in it. For type 2 the cooked yield and
// the weight loss are undone one after the other: a 180 g serving, 1000 g raw, 800 g cooked and a
// kept share of 0.9 give 180 * 1000 / 800 / 0.9 = 250 g. For other types the ratio of the raw to
// the analysed total does both at once.
double CRecipe::GetRawServingWeight()
{
    const double serving = GetServingWeight(kAnalysed);
    const double raw = GetTotalWeight(kPlain);
    if (!(serving > 0) || !(raw > 0))
        return 0;
    if (GetServingSizeType() == 2) {
        const double cooked = GetTotalWeight(kCookedYield);
        const double kept = 1 - GetWeightLossFraction();
        if (!(cooked > 0) || !(kept > 0))
            return 0;
        return serving * raw / cooked / kept;
    }
    const double analysed = GetTotalWeight(kAnalysed);
    return analysed > 0 ? serving * raw / analysed : 0;
}

double CRecipe::GetCostForAmount(CNutrientFormatOption& request)
{
    const CMeasuredQuantity amount = request.GetAmount();
    const double quantity = amount.GetQuantityValue();
    if (amount.GetMeasureKey() == kWholeItem || amount.GetMeasureKey() == kServingMeasure) {
        // So many whole recipes or servings cost so many times one.
        const double one = amount.GetMeasureKey() == kWholeItem ? CalculateCost() : GetCostPerServing();
        if (one < 0 || quantity < 0)
            return -1;
        return one * quantity;
    }
    const double cost = CalculateCost();
    const double grams = GetWeight(request);
    const double analysed = GetTotalWeight(kAnalysed);
    const double raw = GetTotalWeight(kPlain);
    // All four are needed, since two of them are divisors. By weight, a cost of zero counts as not
    // computable and gives -1.
    if (!(cost > 0) || !(grams > 0) || !(analysed > 0) || !(raw > 0))
        return -1;
    // Spreads the cost over the raw weight, then allows for the raw grams behind each finished
    // one. A cost of 10 over 1000 g raw with 800 g analysed has a factor of 1.25, so 80 g cost 10
    // / 1000 * 1.25 * 80 = 1. Type 2 takes the grams as they are.
    const double factor = GetServingSizeType() == 2 ? 1 : raw / analysed;
    return cost / raw * factor * grams;
}

double CRecipe::GetCostPerServing()
{
    const double cost = CalculateCost();
    const double servings = GetNumberOfServings(kPlain);
    return cost >= 0 && servings > 0 ? cost / servings : -1;
}

// Picks a cost without calculating one. The source decides what stands in for a missing cost: the
// one-serving default for the first two, an empty CCost for stored-only without a yield and for
// unknown sources. Stored-only hands over the yield's cost without asking HasCost.
void CRecipe::GetCostForYield(CCost& cost, int source, int yieldKey) const
{
    const CBaseFoodProperty* yield = GetPropertyByYieldKey(yieldKey);
    CCost servingDefault;
    servingDefault.Set(1, kServingMeasure, -1);
    switch (source) {
    case CNutrientFormatOption::kStoredElseComputed:
        cost = yield != nullptr && yield->HasCost() ? yield->GetCost() : servingDefault;
        return;
    case CNutrientFormatOption::kComputedOnly:
        cost = servingDefault;
        return;
    case CNutrientFormatOption::kStoredOnly:
        cost = yield != nullptr ? yield->GetCost() : CCost();
        return;
    default:
        cost = CCost();
        return;
    }
}

void CRecipe::GetCostForYield(int yieldKey, CCost& cost) const
{
    GetCostForYield(cost, CNutrientFormatOption::kStoredElseComputed, yieldKey);
}

// The amount's share of the raw total becomes the scale factor: 250 g of a 1000 g recipe scales by
// 0.25. Both weights are plain, so raw is compared with raw. If either is missing or zero, the
// recipe stays as it is.
void CRecipe::ScaleToAmount(const CMeasuredQuantity& amount)
{
    if (amount.GetMeasureKey() == kWholeItem)
        return;
    CNutrientFormatOption target(amount, kPlain, CNutrientFormatOption::kStoredElseComputed);
    const double grams = GetWeight(target);
    const double total = GetTotalWeight(kPlain);
    if (grams > 0 && total > 0)
        ScaleBy(grams / total);
}

void CRecipe::ScaleBy(double factor)
{
    // Asked before anything changes, so that the items and the adjustments are scaled together or
    // not at all.
    if (!CanScaleBy(factor))
        return;
    CFoodlist::ScaleBy(factor);
    // Without this step an adjustment given as an amount would no longer be in proportion to the
    // scaled items.
    m_YieldAdjustments.ScaleBy(factor);
}

bool CRecipe::HasStoredNutrientValue(int nutrientKey) const
{
    return m_nutrientList && m_nutrientList->HasKey(nutrientKey);
}

double CRecipe::GetStoredNutrientValue(int nutrientKey) const
{
    return m_nutrientList ? m_nutrientList->GetValue(nutrientKey) : -1;
}

void CRecipe::ScaleStoredNutrientValues(double factor)
{
    if (m_nutrientList)
        m_nutrientList->ScaleValues(factor);
}

bool CRecipe::SetStoredNutrientValue(int nutrientKey, double computed, double entered, double weight,
                                     double tolerancePercent, bool clearAdjustment)
{
    // A stored moisture or fat value is the finished recipe's: it replaces the loss.
    if (clearAdjustment) {
        if (nutrientKey == kMoisture && m_YieldAdjustments.IsAdjustmentActive(CYield::kMoisture))
            m_YieldAdjustments.ResetAdjustment(CYield::kMoisture);
        else if (nutrientKey == kFat && m_YieldAdjustments.IsAdjustmentActive(CYield::kFat))
            m_YieldAdjustments.ResetAdjustment(CYield::kFat);
    }
    if (nutrientKey == kGlycemicIndex) {
        SetGlycemicIndex(entered);
        return true;
    }
    // GetNutrientValue answers cost through GetCostForAmount, so no stored cost is taken. Without
    // a positive weight the value could not be put per 100 g.
    if (nutrientKey == kCost || !(weight > 0))
        return false;
    // A negative entry means no value: the stored one is removed and the computed one answers
    // again.
    if (entered < 0)
        return RemoveNutrientValue(nutrientKey);
    // An entry close enough to the computed value is not stored, so the nutrient goes on following
    // the items. A tolerance of 5 percent is passed as 0.05.
    if (IsWithinTolerance(computed, entered, tolerancePercent / 100))
        return RemoveNutrientValue(nutrientKey);
    // Stored values are per 100 g: 6 entered for a weight of 150 g is stored as 4.
    return SetNutrientValue(nutrientKey, entered * 100 / weight);
}

double CRecipe::WholeValue(int nutrientKey, bool* stored)
{
    // The losses flag is left out on purpose: these values are the basis the losses are worked out
    // from, and with it they would already be reduced by the fractions of the previous
    // calculation.
    CNutrientFormatOption whole = WholeRequest(kCookedYield);
    const double value = GetNutrientValue(nutrientKey, whole);
    if (stored != nullptr)
        *stored = whole.IsStoredValue();
    return value;
}

double CRecipe::AdjustmentGrams(const CMeasuredQuantity& amount) const
{
    const CBaseFoodProperty* yield = GetCurrentProperty();
    if (yield == nullptr)
        return amount.GetGrams();
    return yield->ConvertToGrams(amount);
}

void CRecipe::CalculateYieldLosses()
{
    // The items go first, so that a sub-recipe has its own losses worked out before this recipe's
    // totals are drawn from it.
    for (int i = 0; i < GetFoodlistItemCount(); ++i)
        GetFoodlistItem(i)->CalculateYieldLosses();
    CYieldLossBasis basis;
    basis.totalWeight = GetTotalWeight(kCookedYield);
    // The calculator asks for the values it needs through these callbacks, and learns with each
    // whether it was stored. They capture this recipe and are meant for this one call.
    basis.nutrientValue = [this](int nutrientKey) {
        CYieldLossBasis::Value value;
        value.amount = WholeValue(nutrientKey, &value.stored);
        return value;
    };
    basis.toGrams = [this](const CMeasuredQuantity& amount) { return AdjustmentGrams(amount); };
    m_YieldLossCalculator.Calculate(m_YieldAdjustments, basis);
    // Weights kept with the old weight loss are wrong now.
    ForgetKeptSums();
}

double CRecipe::GetYieldAdjustmentLoss(int type, double weight, double& grams)
{
    grams = 0;
    if (!m_YieldAdjustments.HasActiveAdjustment())
        return 0;
    const CYieldAdjustment adjustments = m_YieldAdjustments;
    // Processing works on the weight the caller passes in; moisture and fat work on the whole
    // recipe's amount of that nutrient, before losses.
    const double base = type == CYield::kProcessing ? weight : WholeValue(AdjustedKey(type), nullptr);
    return adjustments.GetAdjustmentLoss(type, base, weight, grams, [this](const CMeasuredQuantity& amount) {
        return AdjustmentGrams(amount);
    });
}

bool CRecipe::CheckYieldAdjustment(int type, std::string& message)
{
    const CYield* yield = m_YieldAdjustments.GetYield(type);
    // An adjustment that is absent or switched off has nothing to check and counts as valid, with
    // the message left untouched.
    if (yield == nullptr || !yield->IsActive())
        return true;
    const double actual = WholeValue(AdjustedKey(type), nullptr);
    const double total = GetTotalWeight(kPlain);
    return m_YieldAdjustments.CheckAdjustment(
        type, actual, total, message,
        [this](const CMeasuredQuantity& amount) { return AdjustmentGrams(amount); });
}

bool CRecipe::AreYieldAdjustmentsValid()
{
    std::string message;
    for (int type : {CYield::kMoisture, CYield::kFat, CYield::kProcessing}) {
        // Stops at the first adjustment that fails. The message is dropped, so a caller who wants
        // the reason must use CheckYieldAdjustment.
        if (!CheckYieldAdjustment(type, message))
            return false;
    }
    return true;
}

void CRecipe::GetYieldAdjustment(CYield& yield) const
{
    m_YieldAdjustments.GetAdjustment(yield.AdjustmentType, yield.AdjustmentClass, yield.AdjustmentValue,
                                     yield.AdjustmentMeasure);
}

bool CRecipe::IsYieldAdjustmentPercent(int type) const
{
    const CYield* yield = m_YieldAdjustments.GetYield(type);
    return yield != nullptr && yield->AdjustmentMeasure == CYield::kPercentMeasure;
}

bool CRecipe::HasStoredMoistureOrFat(int type) const
{
    return (type == CYield::kMoisture && HasStoredNutrientValue(kMoisture)) ||
           (type == CYield::kFat && HasStoredNutrientValue(kFat));
}

// Returns the adjustment's own status code, or 3 when a stored moisture or fat value blocks the
// change and removeStored is false. A caller can then call again with removeStored set. Any code
// but kStatusValid leaves the recipe unchanged.
int CRecipe::SetYieldAdjustment(int type, int adjustmentClass, double value, int measure, bool removeStored)
{
    constexpr int kStoredValueInTheWay = 3;
    const bool storedInTheWay = HasStoredMoistureOrFat(type);
    if (storedInTheWay && !removeStored)
        return kStoredValueInTheWay;
    // The stored value goes only when the adjustment that replaces it is taken.
    CYieldAdjustment trial = m_YieldAdjustments;
    const int code = trial.SetAdjustment(type, adjustmentClass, value, measure);
    if (code != CYield::kStatusValid)
        return code;
    if (storedInTheWay)
        RemoveNutrientValue(AdjustedKey(type));
    m_YieldAdjustments = trial;
    // Only the kept sums are dropped here. The loss fractions remain those of the last
    // CalculateYieldLosses, which has to run again before the new adjustment shows in weights and
    // values.
    ForgetKeptSums();
    return code;
}

int CRecipe::SetYieldAdjustment(const CYield& yield, bool removeStored)
{
    return SetYieldAdjustment(yield.AdjustmentType, yield.AdjustmentClass, yield.AdjustmentValue,
                              yield.AdjustmentMeasure, removeStored);
}

void CRecipe::ClearYieldAdjustments()
{
    m_YieldAdjustments.ResetAll();
    // With the adjustments gone, the fractions worked out from them must go too, or
    // GetNutrientValue would still subtract the old losses.
    m_YieldLossCalculator.Clear();
    ForgetKeptSums();
}

bool CRecipe::IsLossAdjustedNutrient(int nutrientKey) const
{
    return (nutrientKey == kMoisture && m_YieldAdjustments.IsAdjustmentActive(CYield::kMoisture)) ||
           (nutrientKey == kFat && m_YieldAdjustments.IsAdjustmentActive(CYield::kFat));
}
