#include "labelmodel/label/LabelInterface.h"

#include "foodmodel/Foodlist.h"
#include "foundation/types/RandomKey.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelRounding.h"

#include <cctype>
#include <new>

namespace {

constexpr int kSaturatedFat = 18;
constexpr int kTransFat = 21;
constexpr int kGramWeightKey = 1001;
constexpr int kOptProteinQualityFootnote = 3015;

// The primary text and, for a bilingual label, the break, " / " and the
// secondary text.
CLabelTextBuilder Bilingual(bool bilingual, const std::string& primary, const std::string& secondary)
{
    CLabelTextBuilder text;
    text.SetText(primary);
    if (bilingual) {
        text.MarkBreak();
        text.Append(" / ");
        text.Append(secondary);
    }
    return text;
}

} // namespace

CLabelInterface::~CLabelInterface() = default;

// ---- what the implementing class answers, with the base's behaviour ----

bool CLabelInterface::AddFoodItem(CBaseFoodInterface& food)
{
    const CItemKey key = food.GetItemKey();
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
    switch (GetLabelType()) {
    case 6:
        return count < 2 ? count : 2;
    case 5:
    case 9:
        return count;
    default:
        return 1;
    }
}

bool CLabelInterface::AddLabelItem(std::unique_ptr<CLabelItemInterface> item)
{
    if (!item)
        return false;
    try {
        m_items.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        return false;
    }
    CLabelItemInterface& added = *m_items.back();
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
    if (&other == this)
        return true;
    RemoveAllLabelItems();
    for (const auto& item : other.m_items) {
        if (std::unique_ptr<CLabelItemInterface> copy = item->CloneLabelItem())
            AddLabelItem(std::move(copy));
    }
    return true;
}

CFoodlist* CLabelInterface::ItemRecipe(int itemIndex) const
{
    CLabelItemInterface* item = GetLabelItem(itemIndex);
    return item != nullptr ? item->GetFoodlist() : nullptr;
}

int CLabelInterface::FindFoodInItem(int foodKey, std::vector<CFoodlistItem*>& results, int itemIndex,
                                    bool firstOnly)
{
    CFoodlist* recipe = ItemRecipe(itemIndex);
    if (recipe == nullptr)
        return 0;
    std::vector<CFoodlistItem*> found;
    const int count = recipe->FindAllFoodlistItemsByFoodKey(foodKey, found, firstOnly);
    results.insert(results.end(), found.begin(), found.end());
    return count;
}

int CLabelInterface::FindFoodInItems(int foodKey, std::vector<CFoodlistItem*>& results, int itemIndex,
                                     bool firstOnly)
{
    const std::size_t before = results.size();
    if (itemIndex == -1) {
        const int displayed = GetDisplayItemCount();
        for (int i = 0; i < displayed; ++i) {
            if (FindFoodInItem(foodKey, results, i, firstOnly) > 0 && firstOnly)
                break;
        }
    } else {
        FindFoodInItem(foodKey, results, itemIndex, firstOnly);
    }
    return static_cast<int>(results.size() - before);
}

CFoodlistItem* CLabelInterface::FindIngredientByKey(int foodKey, CFoodlist** recipe)
{
    if (recipe != nullptr)
        *recipe = nullptr;
    std::vector<CFoodlistItem*> results;
    if (FindFoodInItems(foodKey, results, -1, true) == 0)
        return nullptr;
    CFoodlistItem* match = results.front();
    if (recipe != nullptr && match->GetFood() != nullptr && match->GetFood()->IsFoodlist()) {
        *recipe = match->GetFood()->GetFoodlist();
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
    CNutrientFormatOption request(
        item->GetAmount(), CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses,
        CNutrientFormatOption::kStoredElseComputed);
    double value = item->GetNutrientValue(nutrientKey, request);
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

void CLabelInterface::FormatNutrient(int nutrientKey, int itemIndex, std::string& amountText,
                                     std::string& percentDVText, bool flag, const std::string* marker)
{
    const double value = GetNutrientValue(nutrientKey, itemIndex);
    if (CLabelOptionStore* options = GetLabelOption())
        options->FormatNutrient(value, nutrientKey, amountText, percentDVText, flag, marker);
}

void CLabelInterface::FormatNutrientValue(int nutrientKey, double value, std::string& amountText,
                                          std::string& percentDVText)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->FormatNutrient(value, nutrientKey, amountText, percentDVText, false, nullptr);
}

void CLabelInterface::FormatSatPlusTransFat(int itemIndex, std::string& percentDVText)
{
    CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return;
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
            std::string inside = text.substr(open + 1, text.size() - open - 2);
            while (!inside.empty() && inside.back() == ' ')
                inside.pop_back();
            bool weight = inside.size() >= 2 && (inside.back() == 'g' || inside.back() == 'G');
            if (weight) {
                inside.pop_back();
                if (!inside.empty() && inside.back() == ' ')
                    inside.pop_back();
                weight = !inside.empty() && std::isdigit(static_cast<unsigned char>(inside.back())) != 0;
            }
            if (weight) {
                text.erase(open);
                while (!text.empty() && text.back() == ' ')
                    text.pop_back();
            }
        }
    }
    return text.empty() ? grams : text + " " + grams;
}

std::string CLabelInterface::FormatItemGramWeight(int itemIndex, bool inParentheses)
{
    CLabelItemInterface* item = GetLabelItem(itemIndex);
    const CLabelOptionStore* options = GetLabelOption();
    if (item == nullptr || options == nullptr)
        return std::string();
    const double grams = item->GetServingGramWeight();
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
    const double rounded = GetRoundedNutrientValue(nutrientKey, 0);
    if (nutrientKey != kSaturatedFat && nutrientKey != kTransFat)
        return options->IsInsignificant(rounded, nutrientKey);
    switch (options->GetCountry()) {
    case 1: {
        const int otherKey = nutrientKey == kSaturatedFat ? kTransFat : kSaturatedFat;
        return options->IsInsignificantPair(rounded, nutrientKey, GetRoundedNutrientValue(otherKey, 0),
                                            otherKey);
    }
    case 0:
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

// ---- displayed nutrient rows ----

int CLabelInterface::GetDisplayedRowCount() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetDisplayedRowCount() : 0;
}

bool CLabelInterface::GetDisplayedRowAt(CLabelNutrientRow& row, int index) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetDisplayedRowAt(index, row);
}

bool CLabelInterface::GetNutrientRow(CLabelNutrientRow& row, int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->CopyDisplayedRow(row, nutrientKey);
}

void CLabelInterface::ResetNutrientRowCursor()
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->ResetNutrientRowCursor();
}

bool CLabelInterface::GetNextDisplayedRowWithFlag(CLabelNutrientRow& row, int flag)
{
    CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetNextDisplayedRowWithFlag(row, flag);
}

bool CLabelInterface::GetNextRow(CLabelNutrientRow& row, int mode, int flag)
{
    CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return false;
    CLabelNutrientRow candidate;
    while (options->GetNextDisplayedRowWithFlag(candidate, flag)) {
        if (IsNutrientExcluded(candidate.nutrientKey))
            continue;
        if (mode == kAnyRow || (mode == kShownRow && IsNutrientRowShown(candidate.nutrientKey))) {
            row = candidate;
            return true;
        }
    }
    return false;
}

bool CLabelInterface::IsNutrientRowShown(int nutrientKey)
{
    const CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return false;
    if (options->IsAlwaysDeclaredRow(nutrientKey))
        return true;
    if (!options->CanShowNutrient(nutrientKey))
        return false;
    if (options->GetStyleFormat() == 1)
        return !IsInsignificant(nutrientKey);
    return true;
}

void CLabelInterface::UpdateInsignificantNutrients()
{
    CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return;
    options->ClearInsignificantNutrients();
    options->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    while (options->GetNextDisplayedRowWithFlag(row, 0)) {
        const int key = row.nutrientKey;
        if (IsNutrientExcluded(key))
            continue;
        if (options->CanShowNutrient(key) && IsInsignificant(key))
            options->AddInsignificantNutrient(key);
    }
}

int CLabelInterface::GetInsignificantNutrientCount() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetInsignificantNutrientCount() : 0;
}

int CLabelInterface::GetInsignificantNutrientAt(int index) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetInsignificantNutrientAt(index) : -1;
}

void CLabelInterface::ClearInsignificantNutrients()
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->ClearInsignificantNutrients();
}

void CLabelInterface::AddInsignificantNutrient(int nutrientKey)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->AddInsignificantNutrient(nutrientKey);
}

void CLabelInterface::GetNutrientRowsInColumns(std::vector<CLabelNutrientRow>& rows, int& columnCount,
                                               int& firstColumnRows)
{
    rows.clear();
    ResetNutrientRowCursor();
    CLabelNutrientRow row;
    while (GetNextNutrientRow(row, kShownRow))
        rows.push_back(row);
    const int count = static_cast<int>(rows.size());
    if (count < 7) {
        columnCount = 1;
        firstColumnRows = count;
        return;
    }
    columnCount = 2;
    firstColumnRows = count / 2 + count % 2;
    // A column never starts with an indented row: it stays with its parent.
    while (firstColumnRows < count && rows[static_cast<std::size_t>(firstColumnRows)].GetIndentLevel() > 0)
        ++firstColumnRows;
}

void CLabelInterface::RebuildNutrientRows()
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->BuildNutrientRows();
}

bool CLabelInterface::GetNutrientTableRow(SNutrientRow& row, int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return false;
    row = options->GetNutrientRow(nutrientKey);
    return !row.IsEndRow();
}

bool CLabelInterface::GetNutrientRowAt(SNutrientRow& row, int position) const
{
    const CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return false;
    row = options->GetNutrientRowAt(position);
    return !row.IsEndRow();
}

int CLabelInterface::GetNutrientRowDepth(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetNutrientRowDepth(nutrientKey) : 0;
}

bool CLabelInterface::IsMandatoryNutrient(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->IsMandatoryRow(nutrientKey);
}

bool CLabelInterface::IsCalorieRow(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->IsCalorieRow(nutrientKey);
}

bool CLabelInterface::IsVitaminMineralRow(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->IsVitaminMineralRow(nutrientKey);
}

bool CLabelInterface::IsAlwaysDeclaredRow(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->IsAlwaysDeclaredRow(nutrientKey);
}

bool CLabelInterface::IsVoluntaryRow(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->IsVoluntaryRow(nutrientKey);
}

bool CLabelInterface::IsVoluntaryNutrient(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->IsVoluntaryNutrientSelected(nutrientKey);
}

void CLabelInterface::SetVoluntaryNutrient(int nutrientKey, bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetVoluntaryNutrient(nutrientKey, on);
}

bool CLabelInterface::DisplaysPercentDV(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->DisplaysPercentDV(nutrientKey);
}

bool CLabelInterface::CanShowNutrient(int nutrientKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->CanShowNutrient(nutrientKey);
}

bool CLabelInterface::ShowsProteinPercentDV() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->ShowsProteinPercentDV();
}

// ---- label texts ----

std::string CLabelInterface::GetNutritionFactsHeading() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetBilingualNutritionFactsText() : std::string();
}

std::string CLabelInterface::GetSupplementFactsHeading() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetBilingualSupplementFactsText() : std::string();
}

std::string CLabelInterface::GetAmountPerServingHeading(bool abbreviated) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetBilingualAmountPerServingText(abbreviated) : std::string();
}

std::string CLabelInterface::GetPercentDailyValueHeading(bool abbreviated) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetBilingualPercentDailyValueText(abbreviated) : std::string();
}

std::string CLabelInterface::GetNutritionFactsText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetNutritionFactsText(language) : std::string();
}

std::string CLabelInterface::GetSupplementFactsText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetSupplementFactsText(language) : std::string();
}

std::string CLabelInterface::GetServingSizeText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetServingSizeText(language) : std::string();
}

std::string CLabelInterface::GetServingsPerContainerText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetServingsPerContainerText(language) : std::string();
}

std::string CLabelInterface::GetAmountPerServingText(int language, bool abbreviated) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetAmountPerServingText(language, abbreviated) : std::string();
}

std::string CLabelInterface::GetPercentDailyValueText(int language, bool abbreviated) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetPercentDailyValueText(language, abbreviated) : std::string();
}

std::string CLabelInterface::GetDailyValueAbbreviationText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetDailyValueAbbreviationText(language) : std::string();
}

std::string CLabelInterface::GetAmountInText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetAmountInText(language) : std::string();
}

std::string CLabelInterface::GetAndText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetAndText(language) : std::string();
}

std::string CLabelInterface::GetPercentDailyValuesFootnoteText(int language, bool plural,
                                                               bool shortForm) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetPercentDailyValuesFootnoteText(language, plural, shortForm)
                              : std::string();
}

std::string CLabelInterface::GetDailyValueBasisFootnoteText(int language, bool shortForm,
                                                            bool secondShortForm) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetDailyValueBasisFootnoteText(language, shortForm, secondShortForm)
                              : std::string();
}

std::string CLabelInterface::GetAbbreviatedDailyValueFootnoteText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetAbbreviatedDailyValueFootnoteText(language) : std::string();
}

std::string CLabelInterface::GetNotASignificantSourceOfProteinText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetNotASignificantSourceOfProteinText(language) : std::string();
}

std::string CLabelInterface::GetDailyValueAbbreviation(int language) const
{
    return CLabelOptionStore::GetDailyValueAbbreviation(language);
}

std::string CLabelInterface::GetDailyValueNotEstablishedText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetDailyValueNotEstablishedText(language) : std::string();
}

std::string CLabelInterface::BuildNotASignificantSourceText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->BuildNotASignificantSourceText(language) : std::string();
}

std::string CLabelInterface::GetBilingualNotASignificantSourceOfProteinText() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetBilingualNotASignificantSourceOfProteinText() : std::string();
}

bool CLabelInterface::UsesProteinQualityFootnote() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->ShowsProteinPercentDV() && options->IsProteinQualityLow() &&
           options->GetBooleanOption(kOptProteinQualityFootnote);
}

bool CLabelInterface::HasLinearSeparator(bool flag) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->HasLinearSeparator(flag);
}

CLabelTextBuilder CLabelInterface::BuildServingSizeText(int itemIndex)
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->BuildServingSizeText(*this, itemIndex) : CLabelTextBuilder();
}

std::string CLabelInterface::BuildServingsPerContainerText(int itemIndex)
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->BuildServingsPerContainerText(*this, itemIndex) : std::string();
}

std::string CLabelInterface::GetServingSizeLine(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return std::string();
    return options->GetServingSizeText(language) + " " + options->GetServingSize(language);
}

CLabelTextBuilder CLabelInterface::GetBilingualServingSizeLine() const
{
    return Bilingual(IsBilingual(), GetServingSizeLine(GetPrimaryLanguage()),
                     GetServingSizeLine(GetSecondaryLanguage()));
}

std::string CLabelInterface::GetItemServingSizeText(int language, int itemIndex)
{
    CLabelItemInterface* item = GetLabelItem(itemIndex);
    if (item == nullptr)
        return std::string();
    std::string text = item->GetServingSizeText(language);
    if (!item->IsServingGramWeightHidden())
        text = JoinServingAndGramWeight(text, FormatItemGramWeight(itemIndex, true));
    return text;
}

CLabelTextBuilder CLabelInterface::GetBilingualItemServingSizeText(int itemIndex)
{
    CLabelItemInterface* item = GetLabelItem(itemIndex);
    const int secondary = GetSecondaryLanguage();
    const bool withSecondary =
        IsBilingual() && item != nullptr && !item->GetServingSizeText(secondary).empty();
    return Bilingual(withSecondary, GetItemServingSizeText(GetPrimaryLanguage(), itemIndex),
                     withSecondary ? GetItemServingSizeText(secondary, itemIndex) : std::string());
}

std::string CLabelInterface::GetServingsPerContainerLine(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr || options->GetHideServingsPerContainer())
        return std::string();
    return options->GetServingsPerContainerText(language) + " " + options->GetServingsPerContainer(language);
}

CLabelTextBuilder CLabelInterface::GetBilingualServingsPerContainerLine() const
{
    // A hidden line stays empty in both languages.
    if (GetHideServingsPerContainer())
        return CLabelTextBuilder();
    return Bilingual(IsBilingual(), GetServingsPerContainerLine(GetPrimaryLanguage()),
                     GetServingsPerContainerLine(GetSecondaryLanguage()));
}

CLabelTextBuilder CLabelInterface::GetItemHeading(int itemIndex) const
{
    const CLabelItemInterface* item = GetLabelItem(itemIndex);
    if (item == nullptr)
        return CLabelTextBuilder();
    return Bilingual(IsBilingual(), item->GetHeading(GetPrimaryLanguage()),
                     item->GetHeading(GetSecondaryLanguage()));
}

CLabelTextBuilder CLabelInterface::GetBilingualItemServingsPerContainerText(int itemIndex) const
{
    const CLabelItemInterface* item = GetLabelItem(itemIndex);
    if (item == nullptr)
        return CLabelTextBuilder();
    const std::string secondary = item->GetServingsPerContainerText(GetSecondaryLanguage());
    return Bilingual(IsBilingual() && !secondary.empty(),
                     item->GetServingsPerContainerText(GetPrimaryLanguage()), secondary);
}

std::string CLabelInterface::GetServingSize(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetServingSize(language) : std::string();
}

void CLabelInterface::SetServingSize(const std::string& text, int language)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetServingSize(text, language);
}

std::string CLabelInterface::GetServingsPerContainer(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetServingsPerContainer(language) : std::string();
}

void CLabelInterface::SetServingsPerContainer(const std::string& text, int language)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetServingsPerContainer(text, language);
}

std::string CLabelInterface::GetAlternateHeading(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetAlternateHeading(language) : std::string();
}

void CLabelInterface::SetAlternateHeading(const std::string& text, int language)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetAlternateHeading(text, language);
}

std::string CLabelInterface::GetHeadingText(int stringOption) const
{
    std::string text = GetStringOption(stringOption);
    if (!text.empty())
        return text;
    const int enumOption = GetHeadingEnumOption(stringOption);
    return enumOption < 0 ? std::string() : GetDualRecommendationHeading(GetEnumOption(enumOption));
}

int CLabelInterface::GetHeadingEnumOption(int stringOption)
{
    if (stringOption < 3025 || stringOption > 3032)
        return -1;
    switch (stringOption) {
    case 3026:
    case 3030:
    case 3031:
    case 3032:
        return 1021;
    default:
        return 1020;
    }
}

std::string CLabelInterface::GetDualRecommendationHeading(int value)
{
    switch (value) {
    case 0:
        return "% Daily Value for Adults and Children 4 or More Years of Age";
    case 1:
        return "% Daily Value for Infants up to 12 Months of Age";
    case 2:
        return "% Daily Value for Children Under 4 Years of Age";
    default:
        return "Enum value not supported for Dual Recommendations";
    }
}

// ---- options ----

void CLabelInterface::SetCountryAndLabelType(int country, int labelType)
{
    CLabelOptionStore* current = GetLabelOption();
    if (current != nullptr && current->GetCountry() == country && current->GetLabelType() == labelType)
        return;
    std::unique_ptr<CLabelOptionStore> created = CreateLabelOption(country, labelType);
    if (!created)
        return;
    if (current != nullptr)
        created->CopyFrom(*current);
    CLabelOptionStore* options = created.get();
    SetLabelOption(created.release());
    options->SetProgramCalculatesLabelSize(true);
    if (country == 1) {
        // A style format 2 carried over takes its effect in the new class.
        options->NormalizeStoredOptions();
        options->SetFootnoteOrientation(1);
    }
    if (labelType == 7)
        options->InitSupplementElements();
}

int CLabelInterface::GetCountry() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetCountry() : 0;
}

int CLabelInterface::GetLabelType() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetLabelType() : 1;
}

std::int32_t CLabelInterface::GetEnumOption(int optionKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetEnumerationOption(optionKey) : 0;
}

void CLabelInterface::SetEnumOption(int optionKey, std::int32_t value)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetEnumerationOption(optionKey, value);
}

std::int32_t CLabelInterface::GetRoundingOption(int optionKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetRoundingOption(optionKey) : 0;
}

void CLabelInterface::SetRoundingOption(int optionKey, std::int32_t value)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetRoundingOption(optionKey, value);
}

std::int32_t CLabelInterface::GetIntegerOption(int optionKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetIntegerOption(optionKey) : 0;
}

void CLabelInterface::SetIntegerOption(int optionKey, std::int32_t value)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetIntegerOption(optionKey, value);
}

double CLabelInterface::GetDoubleOption(int optionKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetDoubleOption(optionKey) : -1.0;
}

void CLabelInterface::SetDoubleOption(int optionKey, double value)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetDoubleOption(optionKey, value);
}

bool CLabelInterface::GetBooleanOption(int optionKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetBooleanOption(optionKey);
}

void CLabelInterface::SetBooleanOption(int optionKey, bool value)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetBooleanOption(optionKey, value);
}

std::string CLabelInterface::GetStringOption(int optionKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetStringOption(optionKey) : std::string();
}

void CLabelInterface::SetStringOption(int optionKey, const std::string& value)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetStringOption(optionKey, value);
}

int CLabelInterface::GetPrimaryLanguage() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetPrimaryLanguage() : 1;
}

int CLabelInterface::GetSecondaryLanguage() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetSecondaryLanguage() : 3;
}

int CLabelInterface::GetLanguage(int which, int country) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetLanguage(which, country) : 1;
}

void CLabelInterface::SetLanguage(int language, int which, int country)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetLanguage(language, which, country);
}

std::int32_t CLabelInterface::GetLabelElementType() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetLabelElementType() : 0;
}

void CLabelInterface::SetLabelElementType(std::int32_t type)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetLabelElementType(type);
}

std::int32_t CLabelInterface::GetStyleFormat() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetStyleFormat() : 0;
}

void CLabelInterface::SetStyleFormat(std::int32_t format)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetStyleFormat(format);
}

void CLabelInterface::SetElementTypeAndStyleFormat(std::int32_t elementType, std::int32_t styleFormat)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetElementTypeAndStyleFormat(elementType, styleFormat);
}

double CLabelInterface::GetSpacingWidth() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetSpacingWidth() : 2.0;
}

void CLabelInterface::SetSpacingWidth(double inches)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetSpacingWidth(inches);
}

double CLabelInterface::GetWrapTextPercent() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetWrapTextPercent() : 1.0;
}

void CLabelInterface::SetWrapTextPercent(double share)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetWrapTextPercent(share);
}

double CLabelInterface::GetFirstColumnPercent() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetFirstColumnPercent() : 1.0;
}

void CLabelInterface::SetFirstColumnPercent(double share)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetFirstColPercent(share);
}

double CLabelInterface::GetNutritionFactsAreaPercent() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetNutritionFactsAreaPercent() : 1.0;
}

void CLabelInterface::SetNutritionFactsAreaPercent(double share)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetNutrFactsAreaPercent(share);
}

bool CLabelInterface::GetProgramCalculatesLabelSize() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetProgramCalculatesLabelSize();
}

void CLabelInterface::SetProgramCalculatesLabelSize(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetProgramCalculatesLabelSize(on);
}

std::int32_t CLabelInterface::GetFootnoteOrientation() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetFootnoteOrientation() : 1;
}

void CLabelInterface::SetFootnoteOrientation(std::int32_t orientation)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetFootnoteOrientation(orientation);
}

bool CLabelInterface::ShowsFullFootnote() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->ShowsFullFootnote();
}

bool CLabelInterface::GetHideGramWeight() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetHideGramWeight();
}

void CLabelInterface::SetHideGramWeight(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetHideGramWeight(on);
}

bool CLabelInterface::GetCalcPercentDVFromRaw() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetCalcPercentDVFromRaw();
}

void CLabelInterface::SetCalcPercentDVFromRaw(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetCalcPercentDVFromRaw(on);
}

bool CLabelInterface::GetUseAbbreviations() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetUseAbbreviations();
}

void CLabelInterface::SetUseAbbreviations(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetUseAbbreviations(on);
}

bool CLabelInterface::GetHideServingsPerContainer() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetHideServingsPerContainer();
}

void CLabelInterface::SetHideServingsPerContainer(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetHideServingsPerContainer(on);
}

bool CLabelInterface::GetVitMinPercentInColumn() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetVitMinPercentInColumn();
}

void CLabelInterface::SetVitMinPercentInColumn(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetVitMinPercentInColumn(on);
}

bool CLabelInterface::IsBilingual() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->IsBilingual();
}

void CLabelInterface::SetBilingual(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetBilingual(on);
}

bool CLabelInterface::GetShowStandardFootnote() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetShowStandardFootnote();
}

void CLabelInterface::SetShowStandardFootnote(bool show)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetShowStandardFootnote(show);
}

bool CLabelInterface::GetHideVitsACCalciumIron() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetHideVitsACCalciumIron();
}

void CLabelInterface::SetHideVitsACCalciumIron(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetHideVitsACCalciumIron(on);
}

bool CLabelInterface::GetHideInsignificantFootnote() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetHideInsignificantFootnote();
}

void CLabelInterface::SetHideInsignificantFootnote(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetHideInsignificantFootnote(on);
}

bool CLabelInterface::GetHide449Footnote() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetHide449Footnote();
}

void CLabelInterface::SetHide449Footnote(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetHide449Footnote(on);
}

bool CLabelInterface::GetNoBoldingLinear() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetNoBoldingLinear();
}

void CLabelInterface::SetNoBoldingLinear(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetNoBoldingLinear(on);
}

void CLabelInterface::SetShowProteinPercentDV(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetShowProteinPercentDV(on);
}

bool CLabelInterface::GetOption3014() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetOption3014();
}

void CLabelInterface::SetOption3014(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetOption3014(on);
}

bool CLabelInterface::GetOption3019() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetOption3019();
}

void CLabelInterface::SetOption3019(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetOption3019(on);
}

bool CLabelInterface::GetOption6000() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetOption6000();
}

void CLabelInterface::SetOption6000(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetOption6000(on);
}

bool CLabelInterface::GetOption6003() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetOption6003();
}

void CLabelInterface::SetOption6003(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetOption6003(on);
}

bool CLabelInterface::GetMarkerFlag() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetMarkerFlag();
}

void CLabelInterface::SetMarkerFlag(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetMarkerFlag(on);
}

bool CLabelInterface::GetSecondMarkerFlag() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetSecondMarkerFlag();
}

void CLabelInterface::SetSecondMarkerFlag(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetSecondMarkerFlag(on);
}
