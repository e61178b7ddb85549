#include "foodmodel/Foodlist.h"

#include "foodmodel/CompareFoodlistItem.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/RecipeItem.h"
#include "foundation/text/DateText.h"
#include "foundation/types/ModelRevision.h"
#include "foundation/types/Quantity.h"
#include "foundation/types/RandomKey.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <typeinfo>

namespace {

constexpr int kWholeItem = 99;
constexpr int kServing = 31;
constexpr int kOtherMeasureType = 3;
constexpr int kRecipeDataType = 2;

constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kCarbohydrate = 2;
constexpr int kFat = 17;
constexpr int kSaturatedFat = 18;
constexpr int kMonounsaturatedFat = 19;
constexpr int kPolyunsaturatedFat = 20;
constexpr int kTransFat = 21;
constexpr int kAlcohol = 111;
constexpr int kCost = 1000;
constexpr int kGlycemicIndex = 1012;
constexpr int kGlycemicLoad = 1014;

constexpr int kAnalysed = CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;

// Nutrient keys are small; a food with a larger key is asked item by item.
constexpr int kTabledKeyLimit = 4095;

CNutrientFormatOption WholeRequest(int flags, int valueSource = CNutrientFormatOption::kStoredElseComputed)
{
    return CNutrientFormatOption(1, kWholeItem, flags, valueSource);
}

// The dumps of nested foodlists are indented by their depth.
int g_dumpDepth = 0;

// Open analysis scopes.
int g_scopeDepth = 0;

} // namespace

CFoodlistAnalysisScope::CFoodlistAnalysisScope()
{
    ++g_scopeDepth;
}

CFoodlistAnalysisScope::~CFoodlistAnalysisScope()
{
    --g_scopeDepth;
}

bool CFoodlistAnalysisScope::IsOpen()
{
    return g_scopeDepth > 0;
}

void CFoodlist::DropStaleKept()
{
    const std::uint64_t revision = ulvo::ModelRevision();
    if (m_keptRevision == revision)
        return;
    m_keptNutrientSums.clear();
    m_keptSumTable.clear();
    m_keptWeights.clear();
    m_keptItemValues.clear();
    m_keptItemRequests.clear();
    m_keptSlots.clear();
    m_keptAmountWeights.clear();
    m_keptWholeWeights.clear();
    m_keptCookedYieldPercent.reset();
    m_sumsAsked = 0;
    m_keptRevision = revision;
}

bool CFoodlist::MayKeep(std::uint64_t revision) const
{
    return revision == ulvo::ModelRevision() && revision == m_keptRevision;
}

void CFoodlist::ForgetKeptSums()
{
    ulvo::NoteModelChange();
    DropStaleKept();
}

double CFoodlist::CookedYieldPercent()
{
    DropStaleKept();
    if (m_keptCookedYieldPercent)
        return *m_keptCookedYieldPercent;
    const std::uint64_t revision = m_keptRevision;
    const double percent = GetCookedYieldPercent();
    if (MayKeep(revision))
        m_keptCookedYieldPercent = percent;
    return percent;
}

bool CFoodlist::FindKeptWeight(const CNutrientFormatOption& request, double& grams)
{
    DropStaleKept();
    const CMeasuredQuantity& amount = request.GetAmountRef();
    const int measureKey = amount.GetMeasureKey();
    const double quantity = amount.GetQuantityValue();
    const int flags = request.GetFlags();
    // Everything a weight is computed from besides the list itself; a NaN
    // quantity never matches and is computed each time.
    for (const CKeptWeight& kept : m_keptAmountWeights) {
        if (kept.measureKey == measureKey && kept.quantity == quantity && kept.flags == flags &&
            kept.measureType == amount.GetMeasureType() &&
            kept.conversionFactor == amount.GetConversionFactor()) {
            grams = kept.grams;
            return true;
        }
    }
    return false;
}

void CFoodlist::KeepWeight(const CNutrientFormatOption& request, double grams, std::uint64_t revision)
{
    // A handful of amounts are asked of one list; a caller walking many
    // amounts is not worth keeping for.
    constexpr std::size_t kKeptAmounts = 16;
    if (!MayKeep(revision) || m_keptAmountWeights.size() >= kKeptAmounts)
        return;
    const CMeasuredQuantity& amount = request.GetAmountRef();
    m_keptAmountWeights.push_back(CKeptWeight{amount.GetMeasureKey(), amount.GetMeasureType(),
                                              amount.GetConversionFactor(), amount.GetQuantityValue(),
                                              request.GetFlags(), grams});
}

double CFoodlist::WholeWeight(int flags)
{
    DropStaleKept();
    const auto kept = m_keptWholeWeights.find(flags);
    if (kept != m_keptWholeWeights.end())
        return kept->second;
    const std::uint64_t revision = m_keptRevision;
    CNutrientFormatOption whole = WholeRequest(flags);
    const double grams = CFoodlist::GetWeight(whole);
    if (MayKeep(revision))
        m_keptWholeWeights[flags] = grams;
    return grams;
}

CFoodlist::CFoodlist(int key, int yieldKey, int dataType) : CBaseFood(key, yieldKey, dataType) {}

CFoodlist::~CFoodlist() = default;

double CFoodlist::GetWeight(CNutrientFormatOption& request)
{
    const CMeasuredQuantity& amount = request.GetAmountRef();
    // Beyond the largest amount the weights would leave the finite numbers.
    if (!(amount.GetQuantityValue() <= CQuantity::kMaxValue))
        return -1;
    double grams = 0;
    if (amount.GetMeasureKey() == kWholeItem) {
        grams = SumOfItemWeights(request.GetFlags());
        grams *= amount.GetQuantityValue();
    } else if (const CBaseFoodProperty* yield = GetCurrentProperty()) {
        grams = yield->ConvertToGrams(amount);
    }
    if (grams >= 0 && (request.GetFlags() & CNutrientFormatOption::kApplyCookedYield) != 0) {
        // A missing percent makes the cooked weight missing, never negative.
        const double percent = GetCookedYieldPercent();
        grams = percent >= 0 ? grams * percent / 100 : -1;
    }
    // An amount that is not a number weighs nothing that could be told.
    return std::isfinite(grams) ? grams : -1;
}

double CFoodlist::GetNutrientValue(int nutrientKey, CNutrientFormatOption& request)
{
    return GetNutrientValueForWeight(nutrientKey, GetWeight(request), request);
}

double CFoodlist::SumOfItemWeights(int flags)
{
    DropStaleKept();
    const auto kept = m_keptWeights.find(flags);
    if (kept != m_keptWeights.end())
        return kept->second;
    const std::uint64_t revision = m_keptRevision;
    double grams = 0;
    for (const auto& item : m_items) {
        CNutrientFormatOption itemRequest(item->GetAmount(), flags,
                                          CNutrientFormatOption::kStoredElseComputed);
        const double weight = item->GetWeight(itemRequest);
        if (weight >= 0)
            grams += weight;
    }
    if (MayKeep(revision))
        m_keptWeights[flags] = grams;
    return grams;
}

double CFoodlist::SumOfItems(int nutrientKey, CNutrientFormatOption& request)
{
    DropStaleKept();
    // Small keys are kept by index, the others by key.
    constexpr int kIndexedKeys = 4096;
    const bool indexed = nutrientKey >= 0 && nutrientKey < kIndexedKeys;
    const auto index = static_cast<std::size_t>(nutrientKey);
    auto kept = [&]() -> CItemSum& {
        if (!indexed)
            return m_keptNutrientSums[nutrientKey];
        if (m_keptSumTable.size() <= index)
            m_keptSumTable.resize(index + 1);
        return m_keptSumTable[index];
    };
    if (!kept().kept) {
        const std::uint64_t revision = m_keptRevision;
        const bool incomplete = request.Incomplete;
        request.Incomplete = false;
        const double sum = ComputeSumOfItems(nutrientKey, request, m_sumsAsked++ > 0);
        const bool sumIncomplete = request.Incomplete;
        request.Incomplete = incomplete || sumIncomplete;
        if (!MayKeep(revision))
            return sum;
        // Found again: the items were asked meanwhile.
        CItemSum& computed = kept();
        computed.sum = sum;
        computed.incomplete = sumIncomplete;
        computed.kept = true;
        return sum;
    }
    const CItemSum& answer = kept();
    if (answer.incomplete)
        request.Incomplete = true;
    return answer.sum;
}

void CFoodlist::KeepItemValues()
{
    constexpr double kAskTheItem = std::numeric_limits<double>::quiet_NaN();
    m_keptItemValues.assign(m_items.size(), CItemValues());
    m_keptItemRequests.assign(m_items.size(), std::nullopt);
    m_keptSlots.clear();
    int slots = 0;
    auto slotOf = [&](int key) {
        const auto index = static_cast<std::size_t>(key);
        if (m_keptSlots.size() <= index)
            m_keptSlots.resize(index + 1, -1);
        if (m_keptSlots[index] < 0)
            m_keptSlots[index] = slots++;
        return m_keptSlots[index];
    };
    // Keys an ingredient answers otherwise than from its list.
    const int askedOfTheItem[] = {slotOf(kCost), slotOf(kGlycemicIndex), slotOf(kGlycemicLoad)};
    std::vector<std::pair<int, double>> found;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        CFoodlistItem& item = *m_items[i];
        CItemValues& kept = m_keptItemValues[i];
        kept.included = item.IsIncludedInAnalysis();
        // The table repeats CIngredient::GetNutrientValue step by step, so
        // only items and foods that answer through it exactly are tabled.
        CBaseFoodInterface* food = item.GetFood();
        const std::type_info& itemType = typeid(item);
        if (food == nullptr || typeid(*food) != typeid(CIngredient) ||
            (itemType != typeid(CFoodlistItem) && itemType != typeid(CRecipeItem)))
            continue;
        const CNutrientList* list = food->GetNutrientList();
        if (list == nullptr)
            continue;
        list->GetValues(found);
        if (std::any_of(found.begin(), found.end(),
                        [](const auto& value) { return value.first > kTabledKeyLimit; }))
            continue;
        for (auto& value : found)
            value.first = slotOf(value.first);
        // Slots given out later are beyond this table: -1 there.
        kept.values.assign(static_cast<std::size_t>(slots), -1.0);
        for (const auto& [slot, value] : found)
            kept.values[static_cast<std::size_t>(slot)] = value;
        for (int slot : askedOfTheItem)
            kept.values[static_cast<std::size_t>(slot)] = kAskTheItem;
        CNutrientFormatOption itemRequest(item.GetAmount(), kAnalysed,
                                          CNutrientFormatOption::kStoredElseComputed);
        const double grams = food->GetWeight(itemRequest);
        const double listWeight = list->GetGramWeight();
        kept.weightMissing = grams < 0;
        kept.weightZero = grams == 0;
        kept.scaled = listWeight > 0;
        kept.share = kept.scaled ? grams / listWeight : 0;
        kept.tabled = true;
    }
}

const CNutrientFormatOption& CFoodlist::KeptItemRequest(std::size_t index)
{
    std::optional<CNutrientFormatOption>& request = m_keptItemRequests[index];
    if (!request)
        request.emplace(m_items[index]->GetAmount(), kAnalysed, CNutrientFormatOption::kStoredElseComputed);
    return *request;
}

std::size_t CFoodlist::SumTabledItems(std::size_t first, int slot, double& sum, bool& incomplete) const
{
    double added = sum;
    bool missing = false;
    std::size_t i = first;
    for (; i < m_keptItemValues.size(); ++i) {
        const CItemValues& kept = m_keptItemValues[i];
        if (!kept.included)
            continue;
        if (!kept.tabled)
            break;
        const double value = kept.ValueOf(slot);
        if (std::isnan(value))
            break;
        // A plain ingredient is never incomplete, and is no sublist.
        if (value >= 0)
            added = added < 0 ? value : added + value;
        else
            missing = true;
    }
    sum = added;
    if (missing)
        incomplete = true;
    return i;
}

double CFoodlist::ComputeSumOfItems(int nutrientKey, CNutrientFormatOption& request, bool useItemValues)
{
    if (useItemValues && m_keptItemValues.size() != m_items.size())
        KeepItemValues();
    // The tables' slot of the key; a key without one is no tabled food's.
    int slot = -1;
    if (useItemValues && nutrientKey >= 0 && static_cast<std::size_t>(nutrientKey) < m_keptSlots.size())
        slot = m_keptSlots[static_cast<std::size_t>(nutrientKey)];
    double sum = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (useItemValues && nutrientKey >= 0) {
            // The tabled items up to the next one that must be asked, in a
            // loop of their own (no call keeps the sum out of a register).
            i = SumTabledItems(i, slot, sum, request.Incomplete);
            if (i == m_items.size())
                break;
        }
        if (useItemValues ? !m_keptItemValues[i].included : !m_items[i]->IsIncludedInAnalysis())
            continue;
        const auto& item = m_items[i];
        CNutrientFormatOption itemRequest =
            useItemValues ? KeptItemRequest(i)
                          : CNutrientFormatOption(item->GetAmount(), kAnalysed,
                                                  CNutrientFormatOption::kStoredElseComputed);
        const double value = item->GetNutrientValue(nutrientKey, itemRequest);
        if (value >= 0) {
            sum = sum < 0 ? value : sum + value;
            if (itemRequest.Incomplete)
                request.Incomplete = true;
        } else {
            CFoodlist* sublist = item->GetFoodlist();
            const bool emptySublist = sublist != nullptr && sublist->GetFoodlistItemCount() == 0;
            if (!emptySublist)
                request.Incomplete = true;
        }
    }
    return sum;
}

double CFoodlist::GetNutrientValueForWeight(int nutrientKey, double grams, CNutrientFormatOption& request)
{
    request.Incomplete = false;
    request.SetStoredValue(false);
    if (nutrientKey == kCost)
        return CalculateCost();
    if (nutrientKey == kGlycemicIndex) {
        bool stored = false;
        const double index = GetGlycemicIndex(request.GetValueSource(), &stored);
        request.SetStoredValue(stored);
        return index;
    }
    const int valueSource = request.GetValueSource();
    const double stored = m_nutrientList ? m_nutrientList->GetValue(nutrientKey) : -1;
    if (valueSource == CNutrientFormatOption::kStoredOnly) {
        request.SetStoredValue(true);
        if (stored > 0)
            return grams >= 0 ? grams / 100 * stored : -1;
        return stored;
    }
    if (valueSource == CNutrientFormatOption::kStoredElseComputed && stored >= 0) {
        request.SetStoredValue(true);
        return grams >= 0 ? grams / 100 * stored : -1;
    }
    if (valueSource != CNutrientFormatOption::kStoredElseComputed &&
        valueSource != CNutrientFormatOption::kComputedOnly)
        return -1;

    // No number of grams (a quantity that is not a number) has no value.
    if (!std::isfinite(grams))
        return -1;
    const double sum = SumOfItems(nutrientKey, request);
    if (sum < 0)
        return sum;
    // The grams are of the whole list weighed as the request weighs it: a
    // plain request's share is of the raw weight, not of the cooked one.
    const double wholeWeight = WholeWeight(request.GetFlags() & kAnalysed);
    if (grams >= 0 && wholeWeight > 0)
        return sum * grams / wholeWeight;
    return sum;
}

double CFoodlist::ComputedGlycemicIndex(int valueSource, bool* storedValue)
{
    const double load = GetGlycemicLoad();
    const double carbohydrate = GetAvailableCarbohydrate(valueSource, storedValue);
    if (load >= 0 && carbohydrate > 0)
        return load * 100 / carbohydrate;
    return -1;
}

double CFoodlist::GetGlycemicIndex(int valueSource, bool* storedValue)
{
    const double stored = CBaseFood::GetGlycemicIndex(valueSource, storedValue);
    if (valueSource == CNutrientFormatOption::kStoredOnly ||
        (valueSource == CNutrientFormatOption::kStoredElseComputed && stored >= 0)) {
        if (storedValue != nullptr)
            *storedValue = true;
        return stored;
    }
    return ComputedGlycemicIndex(valueSource, storedValue);
}

double CFoodlist::GetAvailableCarbohydrate(int valueSource, bool* storedValue)
{
    double sum = -1;
    for (const auto& item : m_items) {
        if (!item->IsIncludedInAnalysis())
            continue;
        if (item->GetDefaultNutrientValue(kGlycemicIndex, valueSource, nullptr, nullptr) < 0)
            continue;
        const double carbohydrate = item->GetAvailableCarbohydrate(valueSource, storedValue);
        if (carbohydrate >= 0)
            sum = sum < 0 ? carbohydrate : sum + carbohydrate;
    }
    return sum;
}

double CFoodlist::GetGlycemicLoad()
{
    CNutrientFormatOption whole = WholeRequest(CNutrientFormatOption::kPlain);
    return GetNutrientValue(kGlycemicLoad, whole);
}

void CFoodlist::SetGlycemicIndex(double glycemicIndex)
{
    // Entering the index the items already give keeps the list following its
    // items; re-entering a stored index keeps it stored.
    if (!IsNutrientNumber(glycemicIndex))
        return;
    const double computed = ComputedGlycemicIndex(CNutrientFormatOption::kComputedOnly, nullptr);
    if (glycemicIndex >= 0 && computed >= 0 && std::fabs(glycemicIndex - computed) <= computed * 0.01)
        m_glycemicIndex = -1;
    else
        m_glycemicIndex = glycemicIndex;
    ulvo::NoteModelChange();
}

double CFoodlist::GetAverageNutrientValue(int nutrientKey, int valueSource)
{
    const int included = GetIncludedItemCount();
    if (nutrientKey == kGlycemicIndex)
        return -1;
    if (nutrientKey == kGlycemicLoad) {
        double sum = -1;
        for (const auto& item : m_items) {
            if (!item->IsIncludedInAnalysis())
                continue;
            const double value = item->GetDefaultNutrientValue(kGlycemicLoad, valueSource, nullptr, nullptr);
            if (value >= 0)
                sum = sum < 0 ? value : sum + value;
        }
        return sum > 0 && included > 0 ? sum / included : sum;
    }
    CNutrientFormatOption whole = WholeRequest(kAnalysed, valueSource);
    const double value = GetNutrientValue(nutrientKey, whole);
    return value >= 0 && included > 0 ? value / included : -1;
}

void CFoodlist::GetCostForYield(int, CCost& cost) const
{
    cost = CCost();
    cost.Set(1, kWholeItem, -1);
}

bool CFoodlist::HasCost() const
{
    const CBaseFoodProperty* yield = GetCurrentProperty();
    return HasData() && yield != nullptr && yield->HasCost();
}

double CFoodlist::CalculateCostForYield(int)
{
    double cost = -1;
    CCost record;
    GetCost(record);
    if (record.GetMeasureType() == kOtherMeasureType && record.GetCost() < 0) {
        for (const auto& item : m_items) {
            if (!item->IsIncludedInAnalysis())
                continue;
            const double itemCost = item->CalculateCost();
            if (itemCost > 0)
                cost = cost < 0 ? itemCost : cost + itemCost;
        }
    } else {
        CNutrientFormatOption recordRequest(record.GetAmount(), CNutrientFormatOption::kPlain,
                                            CNutrientFormatOption::kStoredElseComputed);
        const double recordWeight = GetWeight(recordRequest);
        const double total = GetTotalWeight(CNutrientFormatOption::kPlain);
        if (recordWeight > 0 && total >= 0)
            cost = total * (record.GetCost() / recordWeight);
    }
    if (GetServingSizeType() == 2 && cost > 0) {
        const double raw = GetTotalWeight(CNutrientFormatOption::kPlain);
        const double analysed = GetTotalWeight(kAnalysed);
        if (raw > 0 && analysed > 0)
            cost *= raw / analysed;
    }
    return cost;
}

double CFoodlist::GetNumberOfServings(int flags)
{
    CNutrientFormatOption whole = WholeRequest(flags);
    return GetNumberOfServings(whole);
}

double CFoodlist::GetTotalWeight(int flags)
{
    CNutrientFormatOption whole = WholeRequest(flags);
    return GetWeight(whole);
}

void CFoodlist::ScaleToAmount(const CMeasuredQuantity& amount)
{
    if (amount.GetMeasureKey() == kWholeItem)
        return;
    const double total = GetTotalWeight(CNutrientFormatOption::kPlain);
    CNutrientFormatOption target(amount, CNutrientFormatOption::kPlain,
                                 CNutrientFormatOption::kStoredElseComputed);
    const double grams = GetWeight(target);
    if (total > 0 && grams > 0)
        ScaleBy(grams / total);
}

bool CFoodlist::CanScaleBy(double factor) const
{
    if (!(factor > 0) || !std::isfinite(factor))
        return false;
    CBaseFoodMeasure serving;
    if (GetMeasureByKey(kServing, serving) && serving.GetGramWeight() < 0) {
        const CBaseFoodMeasure scaled(serving.GetQuantity() * factor, kServing, -1, false,
                                      serving.IsServingSize());
        if (!scaled.IsValid())
            return false;
    }
    return std::all_of(m_items.begin(), m_items.end(), [factor](const auto& item) {
        CQuantity quantity = item->GetAmountQuantity();
        if (!quantity.IsSet())
            return true;
        quantity.Multiply(factor);
        return quantity.IsValid();
    });
}

void CFoodlist::ScaleBy(double factor)
{
    // Half a scaled recipe would be worse than none.
    if (!CanScaleBy(factor))
        return;
    ForgetKeptSums();
    CBaseFoodMeasure serving;
    if (GetMeasureByKey(kServing, serving) && serving.GetGramWeight() < 0) {
        const CBaseFoodMeasure scaled(serving.GetQuantity() * factor, kServing, -1, false,
                                      serving.IsServingSize());
        if (!AddMeasure(scaled))
            return;
    }
    for (const auto& item : m_items)
        item->ScaleBy(factor);
}

void CFoodlist::Dump(std::FILE* file) const
{
    if (file == nullptr)
        return;
    ++g_dumpDepth;
    for (int i = 0; i < g_dumpDepth; ++i)
        std::fputc('\t', file);
    std::fprintf(file, "CFoodlist:\t%s\n", GetNameOfKind(0).c_str());
    for (const auto& item : m_items)
        item->Dump(file);
    --g_dumpDepth;
}

bool CFoodlist::HasWeight() const
{
    return std::all_of(m_items.begin(), m_items.end(), [](const auto& item) { return item->HasWeight(); });
}

bool CFoodlist::CopyFrom(const CBaseFoodInterface& other)
{
    if (!CBaseFood::CopyFrom(other))
        return false;
    const auto* source = dynamic_cast<const CFoodlist*>(&other);
    if (source == nullptr)
        return false;
    if (source == this)
        return true;
    ForgetKeptSums();
    if (m_items.size() > source->m_items.size())
        m_items.resize(source->m_items.size());
    for (std::size_t i = 0; i < source->m_items.size(); ++i) {
        const CFoodlistItem& from = *source->m_items[i];
        if (i < m_items.size()) {
            if (!m_items[i]->CopyFrom(from))
                return false;
            continue;
        }
        std::unique_ptr<CBaseFoodInterface> clone = from.Clone();
        auto* item = dynamic_cast<CFoodlistItem*>(clone.get());
        if (item == nullptr)
            return false;
        clone.release();
        m_items.emplace_back(item);
    }
    m_displayMode = source->m_displayMode;
    return true;
}

CFoodlistItem* CFoodlist::GetFoodlistItem(int index) const
{
    if (index < 0 || index >= GetFoodlistItemCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

CFoodlistItem* CFoodlist::FindFoodlistItem(int foodlistItemKey, int& index, bool searchSubFoodlists) const
{
    index = -1;
    for (int i = 0; i < GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = m_items[static_cast<std::size_t>(i)].get();
        if (item->GetFoodlistItemKey() == foodlistItemKey) {
            index = i;
            return item;
        }
        if (searchSubFoodlists) {
            if (CFoodlist* sublist = item->GetFoodlist()) {
                if (CFoodlistItem* found = sublist->FindFoodlistItem(foodlistItemKey, index, true))
                    return found;
            }
        }
    }
    index = -1;
    return nullptr;
}

CFoodlistItem* CFoodlist::FindFoodlistItemByFoodKey(int foodKey, int& position, bool searchSubFoodlists) const
{
    const int start = std::max(position, 0);
    for (int i = start; i < GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = m_items[static_cast<std::size_t>(i)].get();
        if (item->HasData() && item->GetFood()->GetKey() == foodKey) {
            position = i;
            return item;
        }
        if (searchSubFoodlists) {
            if (CFoodlist* sublist = item->GetFoodlist()) {
                int inner = start;
                if (CFoodlistItem* found = sublist->FindFoodlistItemByFoodKey(foodKey, inner, true)) {
                    position = inner;
                    return found;
                }
            }
        }
    }
    return nullptr;
}

CFoodlistItem* CFoodlist::FindFoodlistItemByMealType(int mealType, int& index, bool searchSubFoodlists) const
{
    index = -1;
    for (int i = 0; i < GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = m_items[static_cast<std::size_t>(i)].get();
        if (item->GetMealType() == mealType) {
            index = i;
            return item;
        }
        if (searchSubFoodlists) {
            if (CFoodlist* sublist = item->GetFoodlist()) {
                if (CFoodlistItem* found = sublist->FindFoodlistItemByMealType(mealType, index, true))
                    return found;
            }
        }
    }
    index = -1;
    return nullptr;
}

int CFoodlist::FindAllFoodlistItemsByFoodKey(int foodKey, std::vector<CFoodlistItem*>& found,
                                             bool firstOnly) const
{
    int count = 0;
    for (const auto& item : m_items) {
        if (item->HasData() && item->GetFood()->GetKey() == foodKey) {
            found.push_back(item.get());
            ++count;
            if (firstOnly)
                break;
        }
    }
    return count;
}

bool CFoodlist::HasAnyItemData() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const auto& item) { return item->HasData(); });
}

int CFoodlist::GetIncludedItemCount() const
{
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [](const auto& item) { return item->IsIncludedInAnalysis(); }));
}

bool CFoodlist::HoldsFood(int foodKey, std::string& path) const
{
    for (const auto& item : m_items) {
        const std::string name = "\"" + item->GetNameOfKind(0) + "\"";
        if (item->GetKey() == foodKey) {
            path = name;
            return true;
        }
        if (const CFoodlist* sublist = item->GetFoodlist()) {
            if (sublist->HoldsFood(foodKey, path)) {
                path = name + " > " + path;
                return true;
            }
        }
    }
    return false;
}

bool CFoodlist::IsCircularReference(CFoodlist& foodlist)
{
    if (&foodlist == this || foodlist.GetItemKey().IsEqual(GetItemKey()))
        return true;
    for (const auto& item : foodlist.m_items) {
        if (CFoodlist* sublist = item->GetFoodlist()) {
            if (IsCircularReference(*sublist))
                return true;
        }
    }
    return false;
}

bool CFoodlist::AddFoodlistItem(std::unique_ptr<CFoodlistItem>& item, int mode, int index)
{
    try {
        if (!item)
            return true;
        item->SetParentKey(GetKey());
        if (CFoodlist* referred = item->GetFoodlist()) {
            if (IsCircularReference(*referred))
                return false;
        }
        if (!item->Validate())
            return true;
        const int count = GetFoodlistItemCount();
        switch (mode) {
        case kAppend:
            m_items.push_back(std::move(item));
            break;
        case kInsert:
            if (index >= 0 && index < count)
                m_items.insert(m_items.begin() + index, std::move(item));
            else
                m_items.push_back(std::move(item));
            break;
        case kReplace: {
            auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto& held) {
                return held->GetFoodlistItemKey() == item->GetFoodlistItemKey();
            });
            if (found == m_items.end())
                return true;
            if (found->get() != item.get())
                *found = std::move(item);
            break;
        }
        default:
            return true;
        }
        RenumberDisplayOrders();
        ForgetKeptSums();
        return true;
    } catch (...) {
        return false;
    }
}

void CFoodlist::RenumberDisplayOrders()
{
    int order = 0;
    for (const auto& item : m_items)
        item->SetDisplayOrder(order++);
}

int CFoodlist::RemoveFoodlistItem(int foodlistItemKey, bool searchSubFoodlists)
{
    for (int i = 0; i < GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = m_items[static_cast<std::size_t>(i)].get();
        if (item->GetFoodlistItemKey() == foodlistItemKey) {
            m_items.erase(m_items.begin() + i);
            ForgetKeptSums();
            return i;
        }
        if (searchSubFoodlists) {
            if (CFoodlist* sublist = item->GetFoodlist()) {
                const int removed = sublist->RemoveFoodlistItem(foodlistItemKey, true);
                if (removed >= 0) {
                    ForgetKeptSums();
                    return removed;
                }
            }
        }
    }
    return -1;
}

int CFoodlist::RemoveFoodlistItemAt(int index)
{
    if (index < 0 || index >= GetFoodlistItemCount())
        return -1;
    m_items.erase(m_items.begin() + index);
    ForgetKeptSums();
    return index;
}

void CFoodlist::ClearFoodlistItems()
{
    m_items.clear();
    ForgetKeptSums();
}

void CFoodlist::AssignNewKeys()
{
    ulvo::CRandomKey keys;
    for (const auto& item : m_items) {
        item->SetFoodlistItemKey(keys.NextKey());
        CFoodlist* sublist = item->GetFoodlist();
        if (sublist != nullptr && sublist->GetDataType() != kRecipeDataType)
            sublist->AssignNewKeys();
    }
}

void CFoodlist::SetDisplayModeRecursive(int mode, bool recurse)
{
    for (const auto& item : m_items) {
        if (CFoodlist* sublist = item->GetFoodlist()) {
            sublist->SetDisplayMode(mode);
            if (recurse)
                sublist->SetDisplayModeRecursive(mode, true);
        }
    }
}

void CFoodlist::GetCaloriePercents(double& protein, double& carbohydrate, double& fat, double& alcohol)
{
    protein = carbohydrate = fat = alcohol = 0;
    auto value = [this](int key) {
        CNutrientFormatOption whole = WholeRequest(kAnalysed);
        return GetNutrientValue(key, whole);
    };
    const double energy = value(kEnergy);
    if (!(energy > 0))
        return;
    auto share = [&](int key, double factor) {
        const double grams = value(key);
        return grams > 0 ? grams * factor / energy : 0.0;
    };
    protein = share(kProtein, 4);
    carbohydrate = share(kCarbohydrate, 4);
    fat = share(kFat, 9);
    alcohol = share(kAlcohol, 7);
    const double sum = protein + carbohydrate + fat + alcohol;
    if (sum > 0) {
        protein = protein / sum * 100;
        carbohydrate = carbohydrate / sum * 100;
        fat = fat / sum * 100;
        alcohol = alcohol / sum * 100;
    }
}

void CFoodlist::GetFatCaloriePercents(double& saturated, double& monounsaturated, double& polyunsaturated,
                                      double& trans, double& other)
{
    double protein = 0;
    double carbohydrate = 0;
    double fatShare = 0;
    double alcohol = 0;
    GetCaloriePercents(protein, carbohydrate, fatShare, alcohol);
    auto value = [this](int key) {
        return GetDefaultNutrientValue(key, CNutrientFormatOption::kStoredElseComputed, nullptr, nullptr);
    };
    const double fat = value(kFat);
    auto percent = [&](int key) {
        const double kind = value(key);
        return kind > 0 && fat > 0 ? kind / fat * fatShare : 0.0;
    };
    saturated = percent(kSaturatedFat);
    monounsaturated = percent(kMonounsaturatedFat);
    polyunsaturated = percent(kPolyunsaturatedFat);
    trans = percent(kTransFat);
    other = std::max(0.0, fatShare - saturated - monounsaturated - polyunsaturated - trans);
}

SYSTEMTIME CFoodlist::GetLatestItemDate() const
{
    SYSTEMTIME latest = CurrentUtcSystemTime();
    bool found = false;
    for (const auto& item : m_items) {
        if (!item->HasData())
            continue;
        const SYSTEMTIME date = item->GetCreateDate(false);
        if (!found || CompareSystemTimeDates(date, latest) > 0)
            latest = date;
        found = true;
    }
    return latest;
}

void CFoodlist::SortItems(CCompareFoodlistItemBase& comparer)
{
    // The sums add the items in their order.
    ForgetKeptSums();
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&comparer](const std::unique_ptr<CFoodlistItem>& a,
                                 const std::unique_ptr<CFoodlistItem>& b) { return comparer(*a, *b); });
    // The comparer may have asked values while the order was changing.
    ForgetKeptSums();
}

void CFoodlist::SortByDisplayOrder(bool ascending)
{
    CCompareFoodlistItemDisplayOrder comparer;
    comparer.SetAscending(ascending);
    SortItems(comparer);
}

void CFoodlist::SortByCreateDate(bool ascending)
{
    CCompareFoodlistItemCreateDate comparer;
    comparer.SetAscending(ascending);
    SortItems(comparer);
}

void CFoodlist::SortByNutrientValue(int nutrientKey, bool ascending)
{
    CCompareFoodlistItemNutrientValue comparer;
    comparer.SetAscending(ascending);
    if (nutrientKey >= 0)
        comparer.SetNutrientKey(nutrientKey);
    SortItems(comparer);
}

void CFoodlist::SortByMealType(bool ascending)
{
    CCompareFoodlistItemMealType comparer;
    comparer.SetAscending(ascending);
    SortItems(comparer);
}
