/*
 * Supplies what a label item adds to a foodlist item: its serving, its texts by language and the
 * rows that store them. The shared base takes the serving from the item's own amount or from the
 * recipe's serving weight, and uses the item's amount for gram weights and nutrient sums. The
 * stored kind looks in its own texts first and then in its food's label options, while the proxy
 * kind reads the options directly and refuses to save or load. A clone gets its lists before
 * anything is copied into it. Weights and sums use -1 for a missing value, so a result must be
 * tested before it is calculated with.
 */
#include "labelmodel/label/LabelItem.h"

#include "foodmodel/Foodlist.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/text/StringHelpers.h"
#include "labelmodel/options/LabelOptionStore.h"

namespace {

// Saving and loading both use this table and find an item's rows by LabelKey and PrimaryKey
// together.
constexpr const wchar_t* kLanguageTable = L"LabelItemLanguage";
constexpr int kRecipeDataType = 2;
// The serving as labels show it: cooked-yield percent and losses applied.
constexpr int kAnalysedFlags = CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;
// These keys are read in pairs by SumOfTwo: 18 with 21, and 1005 with 1015.
constexpr int kSaturatedFat = 18;
constexpr int kTransFat = 21;
constexpr int kCaloriesFromSaturatedFat = 1005;
constexpr int kCaloriesFromTransFat = 1015;

} // namespace

// ---- CLabelItemInterface ----

CLabelItemInterface::CLabelItemInterface(int key, int yieldKey, int dataType,
                                         std::unique_ptr<CBaseFoodInterface> food)
    : CFoodlistItem(key, yieldKey, dataType, std::move(food))
{
    SetAmountQuantity(1.0);
    SetAmountMeasureKey(kServingMeasure);
}

CLabelOptionStore* CLabelItemInterface::GetLabelOption() const
{
    // The cast gives null when the food's options are of another class, so one null test by the
    // caller covers no food, no options and options of the wrong kind.
    return HasData() ? dynamic_cast<CLabelOptionStore*>(GetFood()->GetLabelOption()) : nullptr;
}

CNutrientFormatOption CLabelItemInterface::ServingRequest() const
{
    return CNutrientFormatOption(
        GetAmount(), CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses,
        CNutrientFormatOption::kStoredElseComputed);
}

double CLabelItemInterface::GetServingGramWeight()
{
    if (!HasData())
        return -1;
    // An overriding item is weighed by its own amount before the recipe test below, so its food
    // need not be a recipe in this case.
    if (GetOverrideRecipeSettings()) {
        CNutrientFormatOption request = ServingRequest();
        const double grams = GetWeight(request);
        return grams >= 0 ? grams : -1;
    }
    CBaseFoodInterface* food = GetFood();
    CFoodlist* recipe = food->GetFoodlist();
    if (food->GetDataType() != kRecipeDataType || recipe == nullptr)
        return -1;
    const double grams = recipe->GetServingWeight(kAnalysedFlags);
    // Every negative weight becomes exactly -1, while zero is passed on as a real weight.
    return grams >= 0 ? grams : -1;
}

void CLabelItemInterface::ScaleToServing()
{
    // The quantity stays as constructed when neither branch applies, and the validity test further
    // down then decides whether anything is scaled.
    CMeasuredQuantity serving;
    if (GetOverrideRecipeSettings()) {
        serving = GetAmount();
    } else if (HasData() && GetFood()->IsFoodlist() && GetFood()->GetFoodlist() != nullptr) {
        // Any foodlist will do here, whereas GetServingGramWeight also asks for data type 2. A
        // serving weight of 240, for example, becomes an amount of 240 in the gram measure.
        const double grams = GetFood()->GetFoodlist()->GetServingWeight(kAnalysedFlags);
        if (grams < 0)
            return;
        serving = CMeasuredQuantity(grams, kGramMeasure);
    }
    if (!serving.IsValid())
        return;
    ScaleToAmount(serving);
}

double CLabelItemInterface::SumOfTwo(int firstKey, int secondKey)
{
    CNutrientFormatOption request = ServingRequest();
    const double first = GetNutrientValue(firstKey, request);
    // The request is made anew so that nothing the first reading may have left in it reaches the
    // second.
    request = ServingRequest();
    const double second = GetNutrientValue(secondKey, request);
    double result = -1;
    if (first >= 0)
        result = first;
    // A missing first value counts as 0 here, not as -1. For example, 2 and 0.5 give 2.5, 2 and -1
    // give 2, and -1 and 0.5 give 0.5, where adding to the -1 would give -0.5. Two missing values
    // leave -1.
    if (second >= 0)
        result = (result < 0 ? 0 : result) + second;
    return result;
}

double CLabelItemInterface::GetSatPlusTransFat()
{
    return SumOfTwo(kSaturatedFat, kTransFat);
}

double CLabelItemInterface::GetCaloriesFromSatPlusTrans()
{
    return SumOfTwo(kCaloriesFromSaturatedFat, kCaloriesFromTransFat);
}

// Each registration hands back the constructor it replaced, and the map keeps it under its data
// type so that a caller can put it back. The new constructors make items without a food, from the
// key, yield key and data type alone.
std::map<int, CBaseFoodInterfaceFactory::KindConstructor> CLabelItemInterface::RegisterKinds()
{
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previous;
    previous[CLabelItem::kDataType] =
        CBaseFoodInterfaceFactory::RegisterKind(CLabelItem::kDataType, [](const CItemKey& key) {
            return std::unique_ptr<CBaseFoodInterface>(
                new CLabelItem(key.GetKey(), key.GetYieldKey(), key.GetDataType()));
        });
    previous[CLabelItemProxy::kDataType] =
        CBaseFoodInterfaceFactory::RegisterKind(CLabelItemProxy::kDataType, [](const CItemKey& key) {
            return std::unique_ptr<CBaseFoodInterface>(
                new CLabelItemProxy(key.GetKey(), key.GetYieldKey(), key.GetDataType()));
        });
    return previous;
}

// ---- CLabelItem ----

CLabelItem::CLabelItem(int key, int yieldKey, int dataType, std::unique_ptr<CBaseFoodInterface> food)
    : CLabelItemInterface(key, yieldKey, dataType, std::move(food))
{
}

bool CLabelItem::CopyFrom(const CBaseFoodInterface& other)
{
    // The inherited part goes first, and if it fails this item's texts and flags are left
    // untouched.
    if (!CFoodlistItem::CopyFrom(other))
        return false;
    // Another kind of item has no such fields to give, so the copy still succeeds and this item
    // keeps its own texts and flags. Copying from itself is skipped as well.
    if (const auto* source = dynamic_cast<const CLabelItem*>(&other); source != nullptr && source != this) {
        m_texts = source->m_texts;
        m_hideServingSizeGramWeight = source->m_hideServingSizeGramWeight;
        m_overrideRecipeSettings = source->m_overrideRecipeSettings;
    }
    return true;
}

bool CLabelItem::Validate()
{
    return CFoodlistItem::Validate() && m_texts.IsValid();
}

std::unique_ptr<CLabelItemInterface> CLabelItem::CloneLabelItem() const
{
    auto copy = std::make_unique<CLabelItem>(GetKey(), GetYieldKey(), GetItemDataType());
    // The lists must exist before CopyFrom fills the new item. If the copy fails, the half-made
    // item is deleted on return.
    copy->CreateLists();
    if (!copy->CopyFrom(*this))
        return nullptr;
    return copy;
}

std::string CLabelItem::GetHeading(int language) const
{
    std::string heading = m_texts.GetAlternateHeading(language);
    if (heading.empty()) {
        if (const CLabelOptionStore* options = GetLabelOption())
            heading = options->GetAlternateHeading(language);
    }
    // The last resort is the food's name, the same for every language. HasData guards the call, as
    // an item may have no food.
    if (heading.empty() && HasData())
        heading = GetFood()->GetNameOfKind(0);
    return heading;
}

std::string CLabelItem::GetServingSizeText(int language) const
{
    std::string text = m_texts.GetServingSize(language);
    if (text.empty()) {
        if (const CLabelOptionStore* options = GetLabelOption())
            text = options->GetServingSize(language);
    }
    return text;
}

std::string CLabelItem::GetServingsPerContainerText(int language) const
{
    std::string text = m_texts.GetServingsPerContainer(language);
    // A text of nothing but white space counts as missing here, while GetServingSizeText falls
    // back only for an empty one.
    if (IsWhiteSpaceText(text)) {
        if (const CLabelOptionStore* options = GetLabelOption())
            text = options->GetServingsPerContainer(language);
    }
    return text;
}

bool CLabelItem::IsServingGramWeightHidden() const
{
    // The item's flag can only add hiding: when it is false the food's options still decide, so it
    // cannot bring back a weight they hide.
    if (m_hideServingSizeGramWeight)
        return true;
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetHideGramWeight();
}

int CLabelItem::SaveLanguage(_ConnectionPtr connection, long labelKey, long itemKey, std::string& error)
{
    return CPersist::detail::Framed(connection, error, " CLabelItemInterface::SaveLanguage ", [&] {
        // The old rows go first, so that a language whose texts have since been cleared leaves no
        // row behind and no language ends up with two.
        daxLayer::DeleteFromTable(connection, labelKey, itemKey, L"LabelKey", L"PrimaryKey", kLanguageTable);
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, labelKey, itemKey, kLanguageTable,
                                                     L"LabelKey", L"PrimaryKey", ado::adLockOptimistic);
        for (int language = 1; language <= 3; ++language) {
            // A language with no text gets no row. One that has some text gets a full row, with
            // its empty fields included.
            if (m_texts.IsEmpty(language))
                continue;
            rs->AddNew();
            daxLayer::SetField(rs, L"LabelKey", labelKey);
            daxLayer::SetField(rs, L"PrimaryKey", itemKey);
            daxLayer::SetField(rs, L"LanguageEnum", static_cast<short>(language));
            daxLayer::SetField(rs, L"ServingSize", m_texts.GetServingSize(language));
            daxLayer::SetField(rs, L"ServingsPerContainer", m_texts.GetServingsPerContainer(language));
            daxLayer::SetField(rs, L"AlternateHeading", m_texts.GetAlternateHeading(language));
            rs->Update();
        }
        rs->Close();
        return 0;
    });
}

int CLabelItem::LoadLanguage(_ConnectionPtr connection, long labelKey, long itemKey, std::string& error)
{
    return CPersist::detail::Framed(connection, error, " CLabelItemInterface::LoadLanguage ", [&] {
        // The rows of this item on this label only; a load writes nothing.
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, labelKey, itemKey, kLanguageTable,
                                                     L"LabelKey", L"PrimaryKey", ado::adLockReadOnly);
        // The texts are not cleared beforehand, so a language without a row keeps whatever the
        // item already held.
        while (!rs->GetEndOfFile()) {
            // The variables are declared inside the loop so that no value carries over from the
            // row before. The language starts at -1, outside the 1 to 3 that SaveLanguage writes.
            short language = -1;
            std::string servingSize;
            std::string servingsPerContainer;
            std::string heading;
            daxLayer::GetField(rs, L"LanguageEnum", language, static_cast<short>(-1));
            daxLayer::GetField(rs, L"ServingSize", servingSize, std::string());
            daxLayer::GetField(rs, L"ServingsPerContainer", servingsPerContainer, std::string());
            daxLayer::GetField(rs, L"AlternateHeading", heading, std::string());
            m_texts.SetServingSize(servingSize, language);
            m_texts.SetServingsPerContainer(servingsPerContainer, language);
            m_texts.SetAlternateHeading(heading, language);
            rs->MoveNext();
        }
        rs->Close();
        return 0;
    });
}

// ---- CLabelItemProxy ----

CLabelItemProxy::CLabelItemProxy(int key, int yieldKey, int dataType, CBaseFoodInterface* food)
    : CLabelItemInterface(key, yieldKey, dataType, nullptr)
{
    // Ownership is turned off before the food is set, so the proxy never holds it as an owner.
    // Otherwise deleting the proxy could delete a food that its holder still uses.
    SetOwnsFood(false);
    SetFood(food);
}

int CLabelItemProxy::SaveLanguage(_ConnectionPtr, long, long, std::string& error)
{
    // The reason is appended, so earlier messages in the error text survive. The connection is not
    // used at all.
    error += "An item that stands for a food shown as a label has no texts of its own to save. "
             "CLabelItemInterface::SaveLanguage ";
    return 1;
}

int CLabelItemProxy::LoadLanguage(_ConnectionPtr, long, long, std::string& error)
{
    error += "An item that stands for a food shown as a label has no texts of its own to load. "
             "CLabelItemInterface::LoadLanguage ";
    return 1;
}

std::unique_ptr<CLabelItemInterface> CLabelItemProxy::CloneLabelItem() const
{
    auto copy = std::make_unique<CLabelItemProxy>(GetKey(), GetYieldKey(), GetItemDataType());
    copy->CreateLists();
    // CopyFrom is the inherited one: a proxy has no texts or flags of its own to add to it.
    if (!copy->CopyFrom(*this))
        return nullptr;
    return copy;
}

std::string CLabelItemProxy::GetHeading(int language) const
{
    std::string heading;
    // The search starts at the options, since a proxy has no heading of its own, and ends with the
    // food's name as in CLabelItem.
    if (const CLabelOptionStore* options = GetLabelOption())
        heading = options->GetAlternateHeading(language);
    if (heading.empty() && HasData())
        heading = GetFood()->GetNameOfKind(0);
    return heading;
}

std::string CLabelItemProxy::GetServingSizeText(int language) const
{
    // GetServingSize gives this same text for a proxy, as there is no separate text of its own to
    // tell apart.
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetServingSize(language) : std::string();
}

std::string CLabelItemProxy::GetServingsPerContainerText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetServingsPerContainer(language) : std::string();
}

std::string CLabelItemProxy::GetAlternateHeading(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // There is no fallback to the food's name here, so an empty answer shows that the options set
    // no heading; GetHeading is the one to print.
    return options != nullptr ? options->GetAlternateHeading(language) : std::string();
}

bool CLabelItemProxy::GetHideServingSizeGramWeight() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // IsServingGramWeightHidden gives this same answer. Without options the weight is shown.
    return options != nullptr && options->GetHideGramWeight();
}
