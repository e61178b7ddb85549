/*
 * Works out the weight, nutrient values and cost of a single food from one nutrient list.
 * GetWeight turns an amount into grams, GetNutrientValueForWeight scales a list value by those
 * grams, and CalculateCostForYield applies a price per gram to the whole item. LoadFromDB ends in
 * ScaleToAmount, which rescales the list itself, so later results depend on the amount last set.
 * Negative results stand for unknown, and callers have to test the sign before calculating on.
 */
#include "foodmodel/Ingredient.h"

#include "foundation/persist/Frame.h"

#include <cmath>

namespace {

constexpr int kCost = 1000;
constexpr int kGramWeight = 1001;
constexpr int kGlycemicIndex = 1012;
constexpr int kGlycemicLoad = 1014;
constexpr int kWholeItem = 99;

// The dumps of nested ingredients are indented by their depth.
int g_dumpDepth = 0;

// Ties the depth to a scope, so it drops again however Dump is left. Copying is barred because a
// copy would lower the depth without having raised it.
class DumpDepthScope
{
public:
    DumpDepthScope() { ++g_dumpDepth; }
    ~DumpDepthScope() { --g_dumpDepth; }
    DumpDepthScope(const DumpDepthScope&) = delete;
    DumpDepthScope& operator=(const DumpDepthScope&) = delete;
};

CNutrientFormatOption WholeItemRequest()
{
    return CNutrientFormatOption(1, kWholeItem, CNutrientFormatOption::kPlain,
                                 CNutrientFormatOption::kStoredElseComputed);
}

} // namespace

CIngredient::CIngredient(int key, int yieldKey, int dataType) : CBaseFood(key, yieldKey, dataType) {}

CIngredient::~CIngredient() = default;

// A missing list gives -1, so the callers' tests for a positive weight cover that case as well.
double CIngredient::ListGramWeight() const
{
    return m_nutrientList ? m_nutrientList->GetGramWeight() : -1;
}

double CIngredient::GetWeight(CNutrientFormatOption& request)
{
    const CMeasuredQuantity& amount = request.GetAmountRef();
    // Beyond the largest amount the weights would leave the finite numbers.
    if (!(amount.GetQuantityValue() <= CQuantity::kMaxValue))
        return -1;
    if (amount.GetMeasureKey() == kWholeItem) {
        // So many whole items weigh so many times one.
        const double one = ListGramWeight();
        const double quantity = amount.GetQuantityValue();
        if (one < 0 || !(quantity >= 0))
            return -1;
        // With a list of 150 g, a quantity of 3 gives 450 g.
        return one * quantity;
    }
    const CBaseFoodProperty* yield = GetCurrentProperty();
    if (yield == nullptr)
        return 0;
    double grams = yield->ConvertToGrams(amount);
    // At 80 percent, 250 g become 200 g. A negative percent is unknown and makes the weight
    // unknown, rather than passing the raw weight off as cooked.
    if (grams > 0 && (request.GetFlags() & CNutrientFormatOption::kApplyCookedYield) != 0) {
        const double percent = GetCookedYieldPercent();
        grams = percent >= 0 ? grams * percent / 100 : -1;
    }
    // A conversion that overflows or gives NaN is reported as unknown; a negative result of the
    // conversion passes through.
    return std::isfinite(grams) ? grams : -1;
}

double CIngredient::GetNutrientValue(int nutrientKey, CNutrientFormatOption& request)
{
    return GetNutrientValueForWeight(nutrientKey, GetWeight(request), request);
}

double CIngredient::GetNutrientValueForWeight(int nutrientKey, double grams, CNutrientFormatOption& request)
{
    // Cleared first so that a reused request does not carry the answer of an earlier call; here
    // only the glycemic index can set it again.
    request.SetStoredValue(false);
    switch (nutrientKey) {
    // The cost and both glycemic results return before the grams are looked at, so they are not
    // scaled to the requested weight.
    case kCost:
        return CalculateCost();
    case kGlycemicIndex: {
        bool stored = false;
        const double index = GetGlycemicIndex(request.GetValueSource(), &stored);
        request.SetStoredValue(stored);
        return index;
    }
    case kGlycemicLoad:
        return GetGlycemicLoad();
    default:
        break;
    }
    const double value = m_nutrientList ? m_nutrientList->GetValue(nutrientKey) : -1;
    // Tested before the grams, so that 0 g of an unknown nutrient stays unknown instead of
    // becoming 0.
    if (value < 0)
        return -1;
    // An amount whose weight is unknown has no value; no amount has none.
    if (grams < 0)
        return -1;
    if (grams == 0)
        return 0;
    const double listWeight = ListGramWeight();
    // A value of 10 in a list of 200 g gives 2.5 for 50 g. Without a positive list weight there is
    // nothing to scale by, and the value is returned as stored.
    if (value > 0 && listWeight > 0)
        return grams / listWeight * value;
    return value;
}

double CIngredient::GetNutrientValuePerGram(int nutrientKey, CNutrientFormatOption& request)
{
    const double value = GetNutrientValue(nutrientKey, request);
    const double grams = GetWeight(request);
    if (value < 0 || !(grams > 0))
        return -1;
    return value / grams;
}

bool CIngredient::CopyFrom(const CBaseFoodInterface& other)
{
    if (!CBaseFood::CopyFrom(other))
        return false;
    const auto* source = dynamic_cast<const CIngredient*>(&other);
    // Any other kind of food casts to null and clears the kept basis, which belonged to the list
    // just replaced. Copying from itself leaves the basis alone.
    if (source != this)
        m_basisBeforeZero = source != nullptr && source->m_basisBeforeZero
                                ? source->m_basisBeforeZero->CloneAsNutrientList()
                                : nullptr;
    return true;
}

int CIngredient::LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                            CIProgressDisplay* progress)
{
    const auto answer = CPersist::detail::Attempt(error, "Unknown error. ", [&] {
        // A basis left from before would otherwise let a later ScaleToAmount put the old values
        // over the newly loaded list.
        m_basisBeforeZero.reset();
        if (CBaseFood::LoadFromDB(amount, connection, error, progress) != 0)
            return 1;
        ScaleToAmount(amount);
        return 0;
    });
    // An empty answer means that the attempt gave no result, and it counts as a failure like any
    // other.
    if (answer)
        return *answer;
    return 1;
}

void CIngredient::ScaleToAmount(const CMeasuredQuantity& amount)
{
    if (!amount.IsValid())
        return;
    // The amount is taken even when there is no list to scale or the weight turns out unknown.
    SetAmount(amount);
    if (!m_nutrientList)
        return;
    if (!(ListGramWeight() > 0) && m_basisBeforeZero) {
        // The list was scaled to nothing: the values it stood for come back
        // before the new amount is worked out.
        m_nutrientList->CopyFrom(*m_basisBeforeZero);
        m_basisBeforeZero.reset();
    }
    // The list stands for one whole item: so many whole items are so many
    // times it (GetWeight multiplies), never a list scaled to them.
    if (amount.GetMeasureKey() == kWholeItem)
        return;
    const double listWeight = ListGramWeight();
    CNutrientFormatOption request(amount, CNutrientFormatOption::kPlain,
                                  CNutrientFormatOption::kStoredElseComputed);
    const double grams = GetWeight(request);
    // A list of 100 g and an amount of 250 g give the factor 2.5, after which the list weighs 250
    // g. An amount of 0 g passes on purpose: the factor 0 makes ScaleBy keep the basis.
    if (listWeight > 0 && grams >= 0)
        ScaleBy(grams / listWeight);
}

void CIngredient::ScaleBy(double factor)
{
    if (factor < 0 || !m_nutrientList)
        return;
    // The clone has to come before the scaling, which wipes out the values. A basis already held
    // is not replaced.
    if (factor == 0 && ListGramWeight() > 0 && !m_basisBeforeZero)
        m_basisBeforeZero = m_nutrientList->CloneAsNutrientList();
    m_nutrientList->ScaleValues(factor);
}

void CIngredient::Dump(std::FILE* file) const
{
    if (file == nullptr)
        return;
    // Raised before the loop, so even the outermost ingredient is indented by one tab.
    DumpDepthScope depth;
    for (int i = 0; i < g_dumpDepth; ++i)
        std::fputc('\t', file);
    std::fprintf(file, "CIngredient:\t%s", GetNameOfKind(0).c_str());
    if (m_nutrientList)
        m_nutrientList->Dump(file);
    std::fputc('\n', file);
}

bool CIngredient::HasData() const
{
    return ListGramWeight() > 0;
}

bool CIngredient::HasWeight() const
{
    return m_nutrientList != nullptr && ListGramWeight() >= 0;
}

bool CIngredient::Validate()
{
    const bool valid = CBaseFood::Validate();
    if (!(ListGramWeight() > 0)) {
        m_errorText = "No gram weight for this ingredient.";
        return false;
    }
    CNutrientFormatOption whole = WholeItemRequest();
    if (GetWeight(whole) < 0) {
        m_errorText = "Nutrient list weight less than zero.";
        return false;
    }
    if (GetNameOfKind(0).empty()) {
        m_errorText = "Name string is empty.";
        return false;
    }
    return valid;
}

bool CIngredient::HasCost() const
{
    const CBaseFoodProperty* yield = GetCurrentProperty();
    return yield != nullptr && yield->HasCost();
}

double CIngredient::CalculateCostForYield(int yieldKey)
{
    const CBaseFoodProperty* yield = GetPropertyByYieldKey(yieldKey);
    if (!HasCost() || yield == nullptr)
        return -1;
    const CCost cost = yield->GetCost();
    CNutrientFormatOption costAmount(cost.GetAmount(), CNutrientFormatOption::kPlain,
                                     CNutrientFormatOption::kStoredElseComputed);
    const double costGrams = GetWeight(costAmount);
    if (!(costGrams > 0) || cost.GetCost() < 0)
        return -1;
    // A price of 6 for 300 g is 0.02 per gram; a whole item of 150 g then costs 3.
    const double costPerGram = cost.GetCost() / costGrams;
    CNutrientFormatOption whole = WholeItemRequest();
    const double total = GetNutrientValue(kGramWeight, whole) * costPerGram;
    // An unknown weight of -1 would leave a small negative total here, so it is brought back to
    // -1.
    return total >= 0 ? total : -1;
}

double CIngredient::CalculateCost()
{
    return CalculateCostForYield(GetYieldKey());
}

int CIngredient::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    // Checked before the transaction starts, so an invalid ingredient writes nothing. The message
    // is appended to what the error text already holds.
    if (!Validate()) {
        error += "Invalid Ingredient " + m_errorText;
        return 1;
    }
    // The keywords belong to the same save: they are rolled back with it.
    return SaveInTransaction(connection, error, [&] {
        const int result = CBaseFood::SaveToDB(connection, error);
        // The first failure ends the save with its own code, and the keywords are not tried.
        if (result != 0)
            return result;
        return CanSaveUserData() ? SaveKeywords(connection, error) : 0;
    });
}
