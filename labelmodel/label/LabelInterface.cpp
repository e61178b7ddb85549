/*
 * Holds a label's items and turns their nutrient values into the rounded numbers and texts a panel
 * prints. A value comes from the item, may be replaced by the options' energy calculation, and is
 * then rounded and worded by the options object the implementing class supplies. A negative number
 * stands for a missing value all along this path. The rest finds foods in the items' recipes and
 * records which nutrient and item pairs were formatted. That recording works only between
 * StartNotingFormattedValues and StopNotingFormattedValues.
 */
#include "labelmodel/label/LabelInterface.h"

#include "foodmodel/Foodlist.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/Codes.h"
#include "foundation/types/RandomKey.h"
#include "labelmodel/options/LabelRounding.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr int kSaturatedFat = 18;
constexpr int kTransFat = 21;
constexpr int kGramWeightKey = 1001;
constexpr int kCalories = 0;
constexpr int kCaloriesFromFat = 1004;
constexpr int kCaloriesFromSaturatedFat = 1005;

// The decimals of the reference daily intakes of 21 CFR 101.9(c)(8)(iv),
// which give a supplement's vitamins and minerals their level of
// significance (101.36(b)(2)(ii)(B)): thiamin 1.5 mg, riboflavin 1.7 mg,
// vitamin B6 2.0 mg, vitamin B12 6.0 mcg, copper 2.0 mg and manganese
// 2.0 mg are given in tenths, the others in whole units.
int RegulationDecimals(int nutrientKey)
{
    // A key not listed here counts as whole units. The result is only a lower bound for
    // SupplementAmountText, which may go on to more decimals.
    switch (nutrientKey) {
    case 30:
    case 31:
    case 34:
    case 35:
    case 50:
    case 55:
        return 1;
    default:
        return 0;
    }
}

// Ends the search for decimals even if one of its tests still fails. GetSupplementDecimals gives
// at most 4, so the search has room to add places.
constexpr int kMostSupplementDecimals = 6;

// A supplement's vitamin or mineral amount: at least the decimals the user
// chose and the nutrient's level of significance, and more where those do
// not express it (101.36(b)(2)(ii)(B) allows further levels for lower
// amounts): two significant figures, never "0" for an amount above 0, and
// enough that the amount printed works out to the %DV printed beside it.
// Zeros past the chosen decimals are dropped.
std::string SupplementAmountText(double amount, int chosen, int level, double dailyValue, double percentDV)
{
    // For an amount of 0.042 with daily value 1.5, 3 %DV, chosen 0 and level 1, the search starts
    // at 1 decimal. That gives 0.0 and 2 decimals give 0.04, one figure only. At 3 decimals 0.042
    // has two figures and works out to 2.8, so 3 %DV, and the loop stops.
    const int floor = std::max(chosen, level);
    int decimals = floor;
    if (amount > 0) {
        for (; decimals < kMostSupplementDecimals; ++decimals) {
            const double declared = RoundToDecimals(amount, decimals);
            const double step = std::pow(10.0, -decimals);
            // Ten steps of the last decimal place are the smallest number with two figures, such
            // as 0.10 at 2 decimals. The tiny allowance keeps a floating-point error from failing
            // an exact match.
            const bool twoFigures = declared >= 10 * step - 1e-12;
            // Without a daily value or a %DV there is nothing to agree with, so the test passes
            // and the figures alone decide.
            const bool agrees = !(dailyValue > 0) || percentDV < 0 ||
                                labelrounding::Nearest(declared / dailyValue * 100, 1) == percentDV;
            if (declared > 0 && twoFigures && agrees)
                break;
        }
    }
    std::string text = FormatNutrientValueText(amount, decimals, false);
    // Only places added beyond the floor may go. An amount of 3 with floor 0 needs 1 decimal for
    // two figures; from "3.0" the zero is dropped and then the bare point, leaving "3".
    if (decimals > floor) {
        std::size_t keep = text.size();
        for (int dropped = 0; dropped < decimals - floor && keep > 0 && text[keep - 1] == '0'; ++dropped)
            --keep;
        if (keep > 0 && text[keep - 1] == '.')
            --keep;
        text.resize(keep);
    }
    return text;
}

} // namespace

CLabelInterface::~CLabelInterface() = default;

// ---- what the implementing class answers, with the base's behaviour ----

bool CLabelInterface::AddFoodItem(CBaseFoodInterface& food)
{
    const CItemKey key = food.GetItemKey();
    // The proxy refers to the caller's food without owning it, so the food has to outlive the
    // item.
    auto item = std::make_unique<CLabelItemProxy>(key.GetKey(), key.GetYieldKey(), key.GetDataType(), &food);
    item->CreateLists();
    return AddLabelItem(std::move(item));
}

void CLabelInterface::AssignNewItemKeys()
{
    ulvo::CRandomKey keys;
    for (auto& item : m_items)
        item->SetFoodlistItemKey(keys.NextKey());
}

CLabelItemInterface* CLabelInterface::GetLabelItem(int index) const
{
    if (index < 0 || index >= GetLabelItemCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

void CLabelInterface::RemoveLabelItem(int index)
{
    if (index < 0 || index >= GetLabelItemCount())
        return;
    // Later items move down one index, so indexes kept from before the removal, noted pairs
    // included, then mean other items.
    m_items.erase(m_items.begin() + index);
}

bool CLabelInterface::IsNutrientExcluded(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->IsNutrientExcluded(nutrientKey);
}

// ---- items ----

int CLabelInterface::GetDisplayItemCount() const
{
    const int count = GetLabelItemCount();
    if (count == 0)
        return 0;
    // Items past this count stay in the list and can still be asked for by index; only the walks
    // over displayed items pass them by.
    switch (GetLabelType()) {
    case ulvo::kLabelDual:
        return count < 2 ? count : 2;
    case ulvo::kLabelAggregate:
    case ulvo::kLabelSupplementAggregate:
        return count;
    default:
        return 1;
    }
}

bool CLabelInterface::AddLabelItem(std::unique_ptr<CLabelItemInterface> item)
{
    // Null never enters the list, which is why the loops over m_items can use each item without a
    // check.
    if (!item)
        return false;
    try {
        // If the list cannot grow, the item has not been moved yet; the parameter still owns it
        // and deletes it on return.
        m_items.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        return false;
    }
    CLabelItemInterface& added = *m_items.back();
    // A negative order means none was set. The count already includes the new item, so orders
    // given here start at 1, while an item that brings its own order keeps it.
    if (added.GetDisplayOrder() < 0)
        added.SetDisplayOrder(GetLabelItemCount());
    return true;
}

void CLabelInterface::RemoveAllLabelItems()
{
    m_items.clear();
}

bool CLabelInterface::CopyLabelItemsFrom(const CLabelInterface& other)
{
    // Without this test, copying a label onto itself would empty the list before it is read.
    if (&other == this)
        return true;
    RemoveAllLabelItems();
    // An item whose clone is null is left out, and those after it then sit one index lower than in
    // the source.
    for (const auto& item : other.m_items) {
        if (std::unique_ptr<CLabelItemInterface> copy = item->CloneLabelItem())
            AddLabelItem(std::move(copy));
    }
    return true;
}

CFoodlist* CLabelInterface::ItemRecipe(int itemIndex) const
{
    // A bad index and an item without a recipe both give null, which the searches treat as no
    // match.
    CLabelItemInterface* item = GetLabelItem(itemIndex);
    return item != nullptr ? item->GetFoodlist() : nullptr;
}

int CLabelInterface::FindFoodInItem(int foodKey, std::vector<CFoodlistItem*>& results, int itemIndex,
                                    bool firstOnly)
{
    CFoodlist* recipe = ItemRecipe(itemIndex);
    if (recipe == nullptr)
        return 0;
    // Matches are gathered apart and then appended, so results of earlier items survive whatever
    // the search does to its output vector.
    std::vector<CFoodlistItem*> found;
    const int count = recipe->FindAllFoodlistItemsByFoodKey(foodKey, found, firstOnly);
    results.insert(results.end(), found.begin(), found.end());
    return count;
}

int CLabelInterface::FindFoodInItems(int foodKey, std::vector<CFoodlistItem*>& results, int itemIndex,
                                     bool firstOnly)
{
    // The caller's vector may already hold entries, so the answer is its growth and not its size.
    const std::size_t before = results.size();
    if (itemIndex == -1) {
        const int displayed = GetDisplayItemCount();
        for (int i = 0; i < displayed; ++i) {
            if (FindFoodInItem(foodKey, results, i, firstOnly) > 0 && firstOnly)
                break;
        }
    } else {
        // A given index is not held to the display count, so this can search an item the panel
        // does not show.
        FindFoodInItem(foodKey, results, itemIndex, firstOnly);
    }
    return static_cast<int>(results.size() - before);
}

CFoodlistItem* CLabelInterface::FindIngredientByKey(int foodKey, CFoodlist** recipe)
{
    // Cleared first, so that the caller reads null on each early return and when the match is not
    // a recipe.
    if (recipe != nullptr)
        *recipe = nullptr;
    std::vector<CFoodlistItem*> results;
    if (FindFoodInItems(foodKey, results, -1, true) == 0)
        return nullptr;
    // The search count is the growth of this vector, so a count above 0 guarantees that a first
    // element exists.
    CFoodlistItem* match = results.front();
    if (recipe != nullptr && match->GetFood() != nullptr && match->GetFood()->IsFoodlist()) {
        *recipe = match->GetFood()->GetFoodlist();
        // The sort reorders the list the food hands out, not a copy made here, so the new order
        // stays after the call.
        if (*recipe != nullptr)
            (*recipe)->SortByNutrientValue(kGramWeightKey, false);
    }
    return match;
}

CFoodlistItem* CLabelInterface::FindFoodItem(const CBaseFoodInterface& food)
{
    const int displayed = GetDisplayItemCount();
    for (int i = 0; i < displayed; ++i) {
        CFoodlist* recipe = ItemRecipe(i);
        if (recipe == nullptr)
            continue;
        std::vector<CFoodlistItem*> found;
        // Foods are compared by key, so a different food object with the same key matches too.
        if (recipe->FindAllFoodlistItemsByFoodKey(food.GetKey(), found, true) > 0)
            return found.front();
    }
    return nullptr;
}

bool CLabelInterface::IsFoodValid()
{
    CBaseFoodInterface* food = GetFood();
    return food != nullptr && food->Validate();
}

// ---- nutrient values ----

double CLabelInterface::GetNutrientValue(int nutrientKey, int itemIndex)
{
    CLabelItemInterface* item = GetLabelItem(itemIndex);
    if (item == nullptr)
        return -1;
    // IsNutrientValueIncomplete builds the same request; change both together, or its flag will
    // describe another figure than the one printed.
    CNutrientFormatOption request(
        item->GetAmount(), CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses,
        CNutrientFormatOption::kStoredElseComputed);
    double value = item->GetNutrientValue(nutrientKey, request);
    // The value goes in by reference and may be overwritten. The call is made for a missing value
    // as well, so the options can still supply one.
    if (const CLabelOptionStore* options = GetLabelOption())
        options->CalculateEnergy(*this, nutrientKey, itemIndex, value);
    return value;
}

double CLabelInterface::GetRoundedNutrientValue(int nutrientKey, int itemIndex)
{
    const double value = GetNutrientValue(nutrientKey, itemIndex);
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->RoundNutrient(nutrientKey, value).rounded : value;
}

bool CLabelInterface::IsNutrientValueIncomplete(int nutrientKey, int itemIndex)
{
    CLabelItemInterface* item = GetLabelItem(itemIndex);
    if (item == nullptr)
        return false;
    CNutrientFormatOption request(
        item->GetAmount(), CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses,
        CNutrientFormatOption::kStoredElseComputed);
    // The Incomplete mark is read from the request after this call, since the item sets it while
    // it works out the value.
    const double value = item->GetNutrientValue(nutrientKey, request);
    if (value < 0 || !request.Incomplete)
        return false;
    // A value the options compute from others stands for those.
    double computed = value;
    const CLabelOptionStore* options = GetLabelOption();
    // Only the yes or no answer matters here; the figure written to the scratch copy is thrown
    // away.
    return options == nullptr || !options->CalculateEnergy(*this, nutrientKey, itemIndex, computed);
}

void CLabelInterface::StartNotingFormattedValues()
{
    // Drops whatever an earlier panel noted and nobody collected, so the notes belong to one
    // panel.
    m_formatted.clear();
    m_noDataPercents.clear();
    m_noting = true;
}

std::vector<std::pair<int, int>> CLabelInterface::StopNotingFormattedValues()
{
    m_noting = false;
    // Hands the notes over and leaves the member empty. The no-data percents are not part of this
    // result; they wait for TakeNoDataPercentDVs or the next start.
    return std::exchange(m_formatted, {});
}

void CLabelInterface::NoteFormattedValue(int nutrientKey, int itemIndex)
{
    if (!m_noting || GetLabelItem(itemIndex) == nullptr)
        return;
    const std::pair<int, int> value{nutrientKey, itemIndex};
    // A plain search in a vector keeps the order of first printing, and a nutrient formatted twice
    // is noted once.
    if (std::find(m_formatted.begin(), m_formatted.end(), value) == m_formatted.end())
        m_formatted.push_back(value);
}

void CLabelInterface::NoteNoDataPercentDV(int nutrientKey, int itemIndex)
{
    if (!m_noting || GetLabelItem(itemIndex) == nullptr)
        return;
    const std::pair<int, int> value{nutrientKey, itemIndex};
    if (std::find(m_noDataPercents.begin(), m_noDataPercents.end(), value) == m_noDataPercents.end())
        m_noDataPercents.push_back(value);
}

void CLabelInterface::FormatNutrient(int nutrientKey, int itemIndex, std::string& amountText,
                                     std::string& percentDVText, bool flag, const std::string* marker)
{
    // Noted before the options are looked at, so the pair is recorded even when there are none and
    // both texts stay as the caller passed them.
    NoteFormattedValue(nutrientKey, itemIndex);
    const double value = GetNutrientValue(nutrientKey, itemIndex);
    CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return;
    options->FormatNutrient(value, nutrientKey, amountText, percentDVText, flag, marker);
    if (nutrientKey != kCaloriesFromFat && nutrientKey != kCaloriesFromSaturatedFat)
        return;
    // Calories from fat are a part of the calories and never exceed them as
    // printed: below 5 calories, declared as zero (21 CFR 101.9(c)(1)), the
    // calories from fat are zero too, though rounded alone to the nearest 5
    // they would read 5.
    const double calories = GetNutrientValue(kCalories, itemIndex);
    if (value < 0 || calories < 0)
        return;
    const SRoundedNutrient part = options->RoundNutrient(nutrientKey, value);
    const SRoundedNutrient whole = options->RoundNutrient(kCalories, calories);
    // With 4 calories, 3 of them from fat, the parts round to 5 and 0. As 5 is above 0, the second
    // call overwrites both texts using the rounded calories as the value.
    if (part.rounded >= 0 && whole.rounded >= 0 && part.rounded > whole.rounded)
        options->FormatNutrient(whole.rounded, nutrientKey, amountText, percentDVText, flag, marker);
}

void CLabelInterface::FormatNutrientValue(int nutrientKey, double value, std::string& amountText,
                                          std::string& percentDVText)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->FormatNutrient(value, nutrientKey, amountText, percentDVText, false, nullptr);
}

bool CLabelInterface::GetDeclaredNutrientTexts(int nutrientKey, int itemIndex, std::string& amountText,
                                               std::string& percentDVText)
{
    // Cleared before the first test, so that a false answer leaves no text of an earlier nutrient
    // behind.
    amountText.clear();
    percentDVText.clear();
    const CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr || GetLabelItem(itemIndex) == nullptr)
        return false;
    // From here on the declared key is used for the row tests, the values and the notes, not the
    // key that was asked for.
    const int declared = options->GetDeclaredNutrientKey(nutrientKey);
    CLabelNutrientRow row;
    if (!GetNutrientRow(row, declared) || IsNutrientExcluded(declared) || !IsNutrientRowShown(declared))
        return false;
    FormatNutrient(declared, itemIndex, amountText, percentDVText, false);
    // A supplement prints a vitamin's amount as well, to its own decimals.
    if (ulvo::IsSupplementLabelType(options->GetLabelType()))
        ApplySupplementDecimals(declared, itemIndex, amountText);
    // FormatNutrient writes both texts at once, so a part the line does not print is emptied
    // afterwards.
    if (!options->PrintsNutrientAmount(declared))
        amountText.clear();
    if (!options->DisplaysPercentDV(declared))
        percentDVText.clear();
    else if (options->GetCountry() == ulvo::kCountryCanada &&
             (declared == kSaturatedFat || declared == kTransFat))
        // The Canadian panel gives saturated and trans fat one %DV, of the
        // two together, beside the pair of lines.
        FormatSatPlusTransFat(itemIndex, percentDVText);
    return true;
}

int CLabelInterface::GetSupplementDecimals() const
{
    const CLabelOptionStore* options = GetLabelOption();
    const int places = options != nullptr ? options->GetSupplementDecimalPlaces() : 0;
    // A stored -1 becomes 0 and a stored 9 becomes 4.
    return std::clamp(places, 0, 4);
}

void CLabelInterface::ApplySupplementDecimals(int nutrientKey, int itemIndex, std::string& amountText)
{
    const CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return;
    // Nutrients of the table other than vitamins and minerals keep the
    // label rounding.
    if (!options->IsVitaminMineralRow(nutrientKey) && options->HasNutrientRow(nutrientKey))
        return;
    // The point marks a decimal amount that can be written again. Whole numbers and wordings
    // without a point stay as they are, so FormatNutrient has to fill the text first.
    if (amountText.find('.') == std::string::npos)
        return;
    const double value = GetNutrientValue(nutrientKey, itemIndex);
    if (value < 0)
        return;
    const SRoundedNutrient rounded = options->RoundNutrient(nutrientKey, value);
    const int chosen = GetSupplementDecimals();
    // Table rows that are not vitamins or minerals have returned above, so what arrives here has
    // no row and simply takes the chosen decimals.
    if (!options->IsVitaminMineralRow(nutrientKey)) {
        amountText = FormatNutrientValueText(rounded.rounded, chosen, false);
        return;
    }
    // The search for decimals starts from the amount the options rounded, not from the raw value,
    // so it cannot bring back figures that rounding removed.
    amountText = SupplementAmountText(rounded.rounded, chosen, RegulationDecimals(nutrientKey),
                                      options->GetDailyValue(nutrientKey), rounded.percentDV);
}

void CLabelInterface::FormatSatPlusTransFat(int itemIndex, std::string& percentDVText)
{
    // Both fats are noted because the one %DV stands for the two, even if the caller asked for
    // only one of them.
    NoteFormattedValue(kSaturatedFat, itemIndex);
    NoteFormattedValue(kTransFat, itemIndex);
    CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return;
    // Stays -1 only if neither fat has a value. The first one found replaces the -1 by 0 before it
    // is added, so 1.5 g saturated with trans fat missing gives 1.5 and not 0.5.
    double amount = -1;
    if (options->GetCalcPercentDVFromRaw()) {
        amount = GetItemSatPlusTransFat(itemIndex);
    } else {
        for (int key : {kSaturatedFat, kTransFat}) {
            const double rounded = GetRoundedNutrientValue(key, itemIndex);
            if (rounded >= 0)
                amount = (amount < 0 ? 0 : amount) + rounded;
        }
    }
    options->FormatSatPlusTransFat(amount, percentDVText);
}

void CLabelInterface::FormatCaloriesFromSatPlusTrans(int itemIndex, std::string& amountText,
                                                     std::string& percentDVText)
{
    // Unlike the combined %DV above, this line is not noted, and a missing item reaches the
    // options as -1.
    const double amount = GetItemCaloriesFromSatPlusTrans(itemIndex);
    if (CLabelOptionStore* options = GetLabelOption())
        options->FormatCaloriesFromSatPlusTrans(amount, amountText, percentDVText);
}

double CLabelInterface::GetItemSatPlusTransFat(int itemIndex)
{
    CLabelItemInterface* item = GetLabelItem(itemIndex);
    return item != nullptr ? item->GetSatPlusTransFat() : -1;
}

double CLabelInterface::GetItemCaloriesFromSatPlusTrans(int itemIndex)
{
    CLabelItemInterface* item = GetLabelItem(itemIndex);
    return item != nullptr ? item->GetCaloriesFromSatPlusTrans() : -1;
}

std::string CLabelInterface::JoinServingAndGramWeight(const std::string& serving, const std::string& grams)
{
    // Without a label weight the serving is returned untouched, with any weight the user typed and
    // any trailing blanks.
    if (grams.empty())
        return serving;
    std::string text = serving;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // A trailing "(69g)", "(69 g)" or "(1.5 oz/42g)": digits, then an
    // optional blank and a g, closed by the parenthesis.
    if (!text.empty() && text.back() == ')') {
        const std::size_t open = text.rfind('(');
        if (open != std::string::npos) {
            // The length leaves out both parentheses: in "1 muffin (69g)" the size is 14 and the
            // opening one is at 9, so 14 - 9 - 2 = 3 characters, "69g".
            std::string inside = text.substr(open + 1, text.size() - open - 2);
            while (!inside.empty() && inside.back() == ' ')
                inside.pop_back();
            bool weight = inside.size() >= 2 && (inside.back() == 'g' || inside.back() == 'G');
            if (weight) {
                inside.pop_back();
                if (!inside.empty() && inside.back() == ' ')
                    inside.pop_back();
                // A digit must stand before the g, so "(42 g)" counts as a weight while "(1 mug)"
                // is kept. The cast is needed because isdigit is undefined for the negative char
                // values accented text can hold.
                weight = !inside.empty() && std::isdigit(static_cast<unsigned char>(inside.back())) != 0;
            }
            if (weight) {
                // The whole parenthesis goes, so "(1.5 oz/42g)" loses its ounces as well.
                text.erase(open);
                while (!text.empty() && text.back() == ' ')
                    text.pop_back();
            }
        }
    }
    // A serving that was nothing but a weight, such as "(69g)", is now empty, and the label's
    // weight stands alone without a leading blank.
    return text.empty() ? grams : text + " " + grams;
}

std::string CLabelInterface::FormatItemGramWeight(int itemIndex, bool inParentheses)
{
    CLabelItemInterface* item = GetLabelItem(itemIndex);
    const CLabelOptionStore* options = GetLabelOption();
    if (item == nullptr || options == nullptr)
        return std::string();
    const double grams = item->GetServingGramWeight();
    // An item without data skips this branch, and its negative weight is left for the options to
    // word.
    if (grams < 0 && item->HasData()) {
        // A serving that cannot be weighed is said so, never printed as 0 g.
        const std::string noData = labelrounding::AmountText(-1);
        return inParentheses ? "(" + noData + ")" : noData;
    }
    return options->FormatGramWeight(grams, inParentheses);
}

bool CLabelInterface::IsInsignificant(int nutrientKey)
{
    const CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return false;
    // Works on the rounded value, so a small amount that rounds to zero is judged as zero.
    const double rounded = GetRoundedNutrientValue(nutrientKey, 0);
    if (nutrientKey != kSaturatedFat && nutrientKey != kTransFat)
        return options->IsInsignificant(rounded, nutrientKey);
    switch (options->GetCountry()) {
    case ulvo::kCountryCanada: {
        // Canada judges the two fats together, so the answer for one can change when only the
        // other's value does.
        const int otherKey = nutrientKey == kSaturatedFat ? kTransFat : kSaturatedFat;
        return options->IsInsignificantPair(rounded, nutrientKey, GetRoundedNutrientValue(otherKey, 0),
                                            otherKey);
    }
    case ulvo::kCountryUnitedStates:
        return options->IsInsignificant(rounded, nutrientKey);
    default:
        return false;
    }
}

double CLabelInterface::GetDailyValue(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetDailyValue(nutrientKey) : -1;
}
