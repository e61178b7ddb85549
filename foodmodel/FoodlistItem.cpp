/*
 * Represents one food inside a foodlist: it holds an amount, a name and a reference to the food's
 * key, and passes questions on to the food object behind m_food. That pointer may be null, for
 * example after the food was deleted from the database or could not convert the amount; the item
 * then answers from its own members or with a neutral value such as -1 or false. SetAmount can
 * drop the food, so m_food must be tested again after it. Changes of food, key or amount are noted
 * as model changes, because the lists keep sums computed at one model revision.
 */
#include "foodmodel/FoodlistItem.h"

#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/DelimitedTextOptions.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/FractionText.h"
#include "foundation/types/Codes.h"
#include "foundation/types/RandomKey.h"
#include "refdata/lookups/LookupLists.h"

#include <cstdlib>

using CPersist::detail::Attempt;
using CPersist::detail::Told;

namespace {

// The one measure that SetAmount can replace by the food's serving size when the food cannot
// convert it directly.
constexpr int kServing = 31;
constexpr int kDefaultYield = 1;
constexpr int kOtherMeasureType = 3;

// The request an item is analysed with: cooked yield and losses applied, stored values before
// computed ones. GetWeight and GetDefaultNutrientValue share it, so that an item's weight and its
// default nutrient values rest on the same flags.
CNutrientFormatOption AnalysedRequest(const CMeasuredQuantity& amount)
{
    return CNutrientFormatOption(
        amount, CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses,
        CNutrientFormatOption::kStoredElseComputed);
}

// The yields an item answers with while it has no food: one default yield.
CBaseFoodPropertyList* DefaultPropertyList()
{
    // One list serves all items without a food, so a change made through the returned pointer
    // shows in each of them. SetPropertyList compares against its address before deleting.
    static CBaseFoodPropertyList list;
    // The initializer of a function-local static runs once, so the default yield is added on the
    // first call and not again.
    static const bool filled = [] {
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(kDefaultYield);
        list.AddOrReplace(yield);
        return true;
    }();
    (void)filled;
    return &list;
}

// Whether the food of a reference still has its row: the header table of a
// foodlist kind, BaseFoodName for every other food. 1 when it cannot be told.
int IsFoodStored(const CItemKey& reference, _ConnectionPtr connection, bool& stored)
{
    // A key below 1 cannot have a row, so this answer is a definite "not stored" with status 0,
    // not a failure to tell.
    stored = false;
    if (reference.GetKey() < 1)
        return 0;
    CBaseFoodInterfaceFactory factory;
    CItemKey key = reference;
    // An object of the right kind is created without loading it, just to learn from it which table
    // and key column to look in.
    std::unique_ptr<CBaseFoodInterface> object = factory.Create(key.GetDataType(), key);
    if (!object)
        return 1;
    std::wstring table = L"BaseFoodName";
    std::wstring column = L"PrimaryKey";
    if (CFoodlist* list = object->GetFoodlist()) {
        table = list->GetTableName();
        column = list->GetKeyColumnName();
    }
    _RecordsetPtr rs =
        daxLayer::SelectFromTable(connection, reference.GetKey(), table, column, ado::adLockReadOnly);
    stored = rs->GetRecordCount() > 0;
    rs->Close();
    return 0;
}

} // namespace

// The key reference is kept beside the food, since it must identify the item while m_food is null.
// Each new item draws a random foodlist item key, which CopyFrom later overwrites with the
// source's key.
CFoodlistItem::CFoodlistItem(int key, int yieldKey, int dataType, std::unique_ptr<CBaseFoodInterface> food)
    : m_foodReference(key, yieldKey, dataType), m_foodlistItemKey(ulvo::CRandomKey().NextKey()),
      m_food(food.release())
{
}

CFoodlistItem::~CFoodlistItem()
{
    ReleaseFood();
}

// Replaces the food and takes the pointer under the current m_ownsFood, which is not changed here.
// A caller that hands over a food of its own sets the flag between ReleaseFood and this call, as
// CopyFrom and LoadFromDB do.
void CFoodlistItem::SetFood(CBaseFoodInterface* food)
{
    // Without this test, setting the same food again would delete an owned food and then store the
    // dangling pointer.
    if (food == m_food)
        return;
    ReleaseFood();
    m_food = food;
    ulvo::NoteModelChange();
}

// Lets go of the food and deletes it if it is owned. The key reference, name and amount stay, so
// the item can still be shown, saved or reported by name. The model change is noted even when
// there was no food, and also from the destructor.
void CFoodlistItem::ReleaseFood()
{
    if (m_food != nullptr && m_ownsFood)
        delete m_food;
    m_food = nullptr;
    ulvo::NoteModelChange();
}

// Changes the measure without asking whether the food can convert it; unlike SetAmount, this does
// not drop the food.
void CFoodlistItem::SetMeasure(const CMeasureInfo& measure)
{
    m_amount.SetMeasure(measure.GetKey());
    ulvo::NoteModelChange();
}

// Builds the name from the food's name, or the item's own without a food, then adds the yield in
// brackets unless it is unset (-1) or the default. The no-data prefix goes in front last, and
// marks a food without weight as well as a missing food.
std::string CFoodlistItem::GetDisplayName(int kind) const
{
    std::string yieldName;
    const int yieldKey = GetYieldKey();
    if (yieldKey != -1 && yieldKey != kDefaultYield)
        yieldName = vdk::GetYieldInfo(yieldKey).GetName();
    std::string name = GetNameOfKind(kind);
    if (!yieldName.empty())
        name += " (" + yieldName + ")";
    if (!HasWeight())
        name = kNoDataPrefix + name;
    return name;
}

double CFoodlistItem::GetAmountWeight(int flags)
{
    CNutrientFormatOption request(m_amount, flags, CNutrientFormatOption::kStoredElseComputed);
    return GetItemWeight(request);
}

// Expresses an amount of servings in the measure of the current yield's serving size, by
// multiplying the two quantities. It does not check that the item's amount is in servings;
// SetAmount does that before calling.
bool CFoodlistItem::ServingAmount(CMeasuredQuantity& converted) const
{
    if (m_food == nullptr)
        return false;
    const CBaseFoodProperty* yield = m_food->GetCurrentProperty();
    CBaseFoodMeasure serving;
    if (yield == nullptr || !yield->GetMeasureList().FindServingSize(serving))
        return false;
    // A serving measured in servings would convert into itself for ever.
    if (serving.GetMeasureKey() == kServing)
        return false;
    converted.Set(m_amount.GetQuantityValue() * serving.GetQuantity(), serving.GetMeasureKey());
    return true;
}

// Takes the amount if it is valid and makes sure the food can convert it, if need be by way of the
// serving size. False means that the item has no food afterwards, either because it had none or
// because the food was dropped here.
bool CFoodlistItem::SetAmount(const CMeasuredQuantity& amount, CMeasuredQuantity& taken)
{
    // The amount is assigned directly below, without a NoteModelChange call, so this object covers
    // the change for the whole method.
    const ulvo::CModelChangeNote change;
    if (amount.IsValid())
        m_amount = amount;
    // Filled before the first return, so the caller learns the held amount even without a food.
    // After an invalid amount this is the previous one.
    taken = m_amount;
    if (m_food == nullptr)
        return false;
    if (m_food->CanConvertAmount(m_amount))
        return true;
    CMeasuredQuantity converted;
    // Example: 2 servings of a food whose serving is 30 g become 60 g, and taken then reports the
    // 60 g. The nested call goes no deeper, since ServingAmount refuses a serving size that is
    // itself in servings.
    if (m_amount.GetMeasureKey() == kServing && ServingAmount(converted)) {
        CMeasuredQuantity convertedTaken;
        SetAmount(converted, convertedTaken);
        // The nested call drops the food when it cannot convert the new amount either, so the
        // pointer is tested again before use.
        if (m_food != nullptr && m_food->CanConvertAmount(m_amount)) {
            taken = m_amount;
            return true;
        }
    }
    // An amount that cannot be converted has no weight, so the item goes on without data rather
    // than with a food it cannot weigh.
    SetFood(nullptr);
    return false;
}

bool CFoodlistItem::SetAmount(const CMeasuredQuantity& amount)
{
    CMeasuredQuantity taken;
    return SetAmount(amount, taken);
}

// Sets the quantity from text and leaves the measure alone. As in SetMeasure, convertibility is
// not checked and the food is kept.
void CFoodlistItem::SetAmountQuantityText(const std::string& text)
{
    CQuantity quantity;
    quantity.SetText(text);
    m_amount.SetQuantity(quantity);
    ulvo::NoteModelChange();
}

double CFoodlistItem::GetWeight(CNutrientFormatOption& request)
{
    if (m_food == nullptr)
        return -1;
    // An item always weighs its amount as its food is analysed, whatever the
    // caller asked.
    CNutrientFormatOption analysed = AnalysedRequest(request.GetAmountRef());
    return m_food->GetWeight(analysed);
}

// The answer -1 stands for a missing value, not for zero; a list that sums its items marks its
// result incomplete for it.
double CFoodlistItem::GetNutrientValue(int nutrientKey, CNutrientFormatOption& request)
{
    return m_food != nullptr ? m_food->GetNutrientValue(nutrientKey, request) : -1;
}

double CFoodlistItem::GetNutrientValueForWeight(int nutrientKey, double grams, CNutrientFormatOption& request)
{
    return m_food != nullptr ? m_food->GetNutrientValueForWeight(nutrientKey, grams, request) : -1;
}

double CFoodlistItem::GetNutrientValuePerGram(int nutrientKey, CNutrientFormatOption& request)
{
    return m_food != nullptr ? m_food->GetNutrientValuePerGram(nutrientKey, request) : -1;
}

void CFoodlistItem::CalculateYieldLosses()
{
    if (m_food != nullptr)
        m_food->CalculateYieldLosses();
}

// Makes this item a deep copy of another item, with its own clone of the food. Anything that is
// not a foodlist item is refused with false.
bool CFoodlistItem::CopyFrom(const CBaseFoodInterface& other)
{
    const auto* source = dynamic_cast<const CFoodlistItem*>(&other);
    if (source == nullptr)
        return false;
    if (source == this)
        return true;
    const ulvo::CModelChangeNote change;
    // The clone is made before this item is touched, so a failed clone leaves the item as it was.
    std::unique_ptr<CBaseFoodInterface> food;
    if (source->m_food != nullptr) {
        food = source->m_food->Clone();
        if (!food)
            return false;
    }
    // The clone is this item's own, whatever the source's flag says.
    ReleaseFood();
    // Set after ReleaseFood, which still reads the flag for the old food; set earlier, it would
    // delete a food this item does not own.
    m_ownsFood = true;
    SetFood(food.release());
    m_name = source->m_name;
    m_foodReference = source->m_foodReference;
    // Copy and source now share the item key. The replace mode of AddFoodlistItem finds its target
    // by this key, while a copy meant as a separate item needs a new one.
    m_foodlistItemKey = source->m_foodlistItemKey;
    m_amount = source->m_amount;
    m_note = source->m_note;
    m_ulvoCode = source->m_ulvoCode;
    m_parentKey = source->m_parentKey;
    m_ingredientStatementStyle = source->m_ingredientStatementStyle;
    m_displayOrder = source->m_displayOrder;
    m_includedInAnalysis = source->m_includedInAnalysis;
    return true;
}

// Loads the food named by the key reference and then applies the amount. Status 0 also covers two
// cases that leave the item without data but let the surrounding list open: a recipe that contains
// itself and a food that no longer exists. Both add a warning to the error text, so text there
// does not mean failure.
int CFoodlistItem::LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                              CIProgressDisplay* progress)
{
    // Other data types end with status 1 before anything is read, including the label item proxy
    // that Validate accepts.
    switch (GetDataType()) {
    case ulvo::kDataRecipeItem:
    case ulvo::kDataMealItem:
    case ulvo::kDataIntakeItem:
    case ulvo::kDataDietLogItem:
    case ulvo::kDataLabelItem:
        break;
    default:
        return 1;
    }
    // Tested before the factory is called, since loading the repeated recipe would load its items
    // and come back here without end.
    if (CRecipe::IsBeingLoaded(GetKey())) {
        // A recipe that holds itself, directly or through its sub-recipes:
        // the repeat stays without data, so the load ends and the recipe
        // still opens.
        ReleaseFood();
        error += "Warning: the recipe \"" + GetNameOfKind(0) + "\" (key " + std::to_string(GetKey()) +
                 ") contains itself; the repeated item has no data. ";
        return 0;
    }
    const auto answer = Attempt(error, "Error loading FoodlistItem", Told::CatchAllOnly, [&] {
        CBaseFoodInterfaceFactory factory;
        int status = 1;
        std::unique_ptr<CBaseFoodInterface> food =
            factory.AllocAndLoadFromDB(GetItemKey(), false, connection, status, progress);
        // The old food is still in place at this point, so a cancelled or failed load leaves it
        // with the item.
        if (!food) {
            // Status 4 is a cancelled load. It is passed on before the row is looked up, so that
            // cancelling is not taken for a deleted food.
            if (status == 4)
                return status;
            // A food deleted since the list was saved leaves the item without
            // data; any other failure fails the load.
            bool stored = true;
            // The item counts as having a deleted food only when the lookup succeeded and found no
            // row. Without a connection, or when the lookup cannot tell, the load fails instead.
            if (connection && IsFoodStored(GetItemKey(), connection, stored) == 0 && !stored) {
                // Released first, so that the name and key in the warning come from the item's own
                // members.
                ReleaseFood();
                ScaleToAmount(amount);
                error += "Warning: the food of \"" + GetNameOfKind(0) + "\" (key " +
                         std::to_string(GetKey()) + ") no longer exists; the item has no data. ";
                return 0;
            }
            error += factory.GetErrorText();
            // A missing food must not be reported as success, so a factory status of 0 is turned
            // into 1.
            return status != 0 ? status : 1;
        }
        // The loaded copy is the item's own.
        ReleaseFood();
        // Follows ReleaseFood for the same reason as in CopyFrom: the flag still had to describe
        // the old food there.
        m_ownsFood = true;
        SetFood(food.release());
        // The amount is applied once the food is set, because its conversion is checked against
        // that food; if it fails, the status is still 0 and the item has no food.
        ScaleToAmount(amount);
        return 0;
    });
    // Without an answer from the guarded block, the load counts as failed with status 1.
    if (answer)
        return *answer;
    return 1;
}

// Sets one member from an unquoted text field. True means that the field key is known, even when
// its value is ignored or unreadable; false tells the caller that the item has no such field.
bool CFoodlistItem::SetFieldFromText(long fieldKey, const std::string& text,
                                     const CDelimitedTextOptions& options, std::string&)
{
    const std::string value = options.UnquoteValue(text);
    switch (fieldKey) {
    case 12000:
        // Written to the member directly, not through SetName, so a food already attached keeps
        // its own name and goes on answering for the item.
        m_name = value;
        return true;
    case 12001:
    case 12011:
        // These two keys are accepted and their values skipped, so the caller does not see them as
        // unknown fields.
        return true;
    case 12002: {
        double quantity = -1;
        // Reset in case the parser changed the variable before it failed; -1 then marks the
        // quantity as unreadable.
        if (!ParseQuantityValue(value, quantity))
            quantity = -1;
        SetAmountQuantity(quantity);
        return true;
    }
    case 12003:
        SetAmountMeasureKey(FindMeasureKeyByText(value));
        return true;
    case 12005: {
        if (value.empty()) {
            SetUlvoCode(-1);
        } else {
            char* end = nullptr;
            // Reads the leading digits and ignores what follows, so "12a" gives 12.
            const long code = std::strtol(value.c_str(), &end, 10);
            SetUlvoCode(static_cast<int>(code));
        }
        return true;
    }
    case 12010:
        SetNote(value);
        return true;
    case 12018:
        m_commonName = value;
        return true;
    default:
        return false;
    }
}

// SetAmount may drop the food when the amount cannot be converted, which is why the pointer is
// tested after it and not before.
void CFoodlistItem::ScaleToAmount(const CMeasuredQuantity& amount)
{
    SetAmount(amount);
    if (m_food != nullptr)
        m_food->ScaleToAmount(amount);
}

// Multiplies both the item's quantity and the food behind it, so that a sub-recipe keeps in step
// with the amount used of it. With factor 1.5, a quantity of 2 becomes 3 and the food is scaled by
// 1.5 too.
void CFoodlistItem::ScaleBy(double factor)
{
    CQuantity quantity = m_amount.GetQuantity();
    quantity.Multiply(factor);
    SetQuantity(quantity);
    if (m_food != nullptr)
        m_food->ScaleBy(factor);
}

// The item's nutrient value for its own amount. Both result pointers may be null.
double CFoodlistItem::GetDefaultNutrientValue(int nutrientKey, int valueSource, bool* storedValue,
                                              bool* incomplete)
{
    CNutrientFormatOption request = AnalysedRequest(m_amount);
    request.SetValueSource(valueSource);
    // The two flags read below are filled in the request by this call, so they have no meaning
    // before it.
    const double value = GetNutrientValue(nutrientKey, request);
    if (storedValue != nullptr)
        *storedValue = request.IsStoredValue();
    if (incomplete != nullptr)
        *incomplete = request.Incomplete;
    return value;
}

// Looks in the default yield, not in the yield the item currently uses.
bool CFoodlistItem::HasMeasure(int measureKey) const
{
    if (m_food == nullptr)
        return false;
    const CBaseFoodProperty* yield = m_food->GetPropertyByYieldKey(kDefaultYield);
    return yield != nullptr && yield->HasMeasure(measureKey);
}

// While there is a food its key counts, otherwise the reference. The key setters below write to
// both, so the answer does not change when the food is released, and Validate can demand that the
// two agree.
CItemKey CFoodlistItem::GetItemKey() const
{
    return m_food != nullptr ? m_food->GetItemKey() : m_foodReference;
}

void CFoodlistItem::SetItemKey(int key, int yieldKey, int dataType)
{
    if (m_food != nullptr)
        m_food->SetItemKey(key, yieldKey, dataType);
    m_foodReference.Set(key, yieldKey, dataType);
    ulvo::NoteModelChange();
}

void CFoodlistItem::SetKey(int key)
{
    if (m_food != nullptr)
        m_food->SetKey(key);
    m_foodReference.SetKey(key);
    ulvo::NoteModelChange();
}

int CFoodlistItem::GetKey() const
{
    return m_food != nullptr ? m_food->GetKey() : m_foodReference.GetKey();
}

void CFoodlistItem::SetYieldKey(int yieldKey)
{
    if (m_food != nullptr)
        m_food->SetYieldKey(yieldKey);
    m_foodReference.SetYieldKey(yieldKey);
    ulvo::NoteModelChange();
}

void CFoodlistItem::SetItemDataType(int dataType)
{
    if (m_food != nullptr)
        m_food->SetItemDataType(dataType);
    m_foodReference.SetDataType(dataType);
    ulvo::NoteModelChange();
}

// Without a food the answer is a SYSTEMTIME of zeros, which is not a valid date; callers that
// compare or print dates need to check for it.
SYSTEMTIME CFoodlistItem::GetCreateDate(bool toLocalTime) const
{
    return m_food != nullptr ? m_food->GetCreateDate(toLocalTime) : SYSTEMTIME{};
}

void CFoodlistItem::SetCreateDate(const SYSTEMTIME& date)
{
    if (m_food != nullptr)
        m_food->SetCreateDate(date);
}

SYSTEMTIME CFoodlistItem::GetModifyDate(bool toLocalTime) const
{
    return m_food != nullptr ? m_food->GetModifyDate(toLocalTime) : SYSTEMTIME{};
}

// The item's own name is a single one, so the kind makes no difference while there is no food.
std::string CFoodlistItem::GetNameOfKind(int kind) const
{
    return m_food != nullptr ? m_food->GetNameOfKind(kind) : m_name;
}

// Kept in the item as well as in the food, so the name outlives a food that is dropped later.
void CFoodlistItem::SetName(const std::string& name)
{
    m_name = name;
    if (m_food != nullptr)
        m_food->SetName(name);
}

std::string CFoodlistItem::GetCommonName() const
{
    return m_food != nullptr ? m_food->GetCommonName() : m_commonName;
}

void CFoodlistItem::SetCommonName(const std::string& name)
{
    m_commonName = name;
    if (m_food != nullptr)
        m_food->SetCommonName(name);
}

bool CFoodlistItem::CanConvertAmount(const CMeasuredQuantity& amount) const
{
    return m_food != nullptr && m_food->CanConvertAmount(amount);
}

CBaseFoodPropertyList* CFoodlistItem::GetPropertyList() const
{
    return m_food != nullptr ? m_food->GetPropertyList() : DefaultPropertyList();
}

// Takes ownership of the list. Without a food to pass it to, the list is deleted here, except for
// the shared default list: a caller may hand back what GetPropertyList gave it, and that static
// object must not be deleted.
void CFoodlistItem::SetPropertyList(CBaseFoodPropertyList* list)
{
    if (m_food != nullptr)
        m_food->SetPropertyList(list);
    else if (list != DefaultPropertyList())
        delete list;
}

// The shared default yield is not counted, so an item without a food answers 0 here, and the yield
// lookups below answer null.
int CFoodlistItem::GetPropertyCount() const
{
    return m_food != nullptr ? m_food->GetPropertyCount() : 0;
}

CBaseFoodProperty* CFoodlistItem::GetPropertyByYieldKey(int yieldKey) const
{
    return m_food != nullptr ? m_food->GetPropertyByYieldKey(yieldKey) : nullptr;
}

CBaseFoodProperty* CFoodlistItem::GetPropertyAt(int index) const
{
    return m_food != nullptr ? m_food->GetPropertyAt(index) : nullptr;
}

CBaseFoodProperty* CFoodlistItem::GetCurrentProperty() const
{
    return m_food != nullptr ? m_food->GetCurrentProperty() : nullptr;
}

bool CFoodlistItem::AddMeasure(const CBaseFoodMeasure& measure)
{
    return m_food != nullptr && m_food->AddMeasure(measure);
}

bool CFoodlistItem::GetMeasureByKey(int measureKey, CBaseFoodMeasure& measure) const
{
    return m_food != nullptr && m_food->GetMeasureByKey(measureKey, measure);
}

bool CFoodlistItem::GetMeasure(const CMeasureInfo& record, CBaseFoodMeasure& measure) const
{
    return m_food != nullptr && m_food->GetMeasure(record, measure);
}

// The answer -1 means that there is no current yield to ask.
double CFoodlistItem::GetCookedYieldPercent() const
{
    const CBaseFoodProperty* yield = GetCurrentProperty();
    return yield != nullptr ? yield->GetCookedYield().GetEffectiveYieldPercent() : -1;
}

// False tells the caller that the value was not stored, as the item has no nutrient list of its
// own.
bool CFoodlistItem::SetNutrientValue(int nutrientKey, double value)
{
    return m_food != nullptr && m_food->SetNutrientValue(nutrientKey, value);
}

bool CFoodlistItem::RemoveNutrientValue(int nutrientKey)
{
    return m_food != nullptr && m_food->RemoveNutrientValue(nutrientKey);
}

bool CFoodlistItem::HasNutrientList() const
{
    return m_food != nullptr && m_food->HasNutrientList();
}

bool CFoodlistItem::SetNutrientListWeight(double grams)
{
    return m_food != nullptr && m_food->SetNutrientListWeight(grams);
}

int CFoodlistItem::GetNutrientCount() const
{
    return m_food != nullptr ? m_food->GetNutrientCount() : -1;
}

bool CFoodlistItem::HasYieldAdjustments() const
{
    return m_food != nullptr && m_food->HasYieldAdjustments();
}

// Checks that amount, food and item key fit together. An item without a food passes if its amount
// and key are good, so items left without data can stay in a list.
bool CFoodlistItem::Validate()
{
    if (!m_amount.IsValid())
        return false;
    if (m_food != nullptr) {
        // Food and reference must name the same thing; otherwise the item would turn into another
        // food once its food is released and loaded again.
        if (!m_food->GetItemKey().IsEqual(m_foodReference))
            return false;
        const int foodType = m_food->GetDataType();
        // Stays false for item types not listed below, so an item of such a type is refused as
        // soon as it has a food. For example, an intake item takes a meal but not a plain
        // ingredient.
        bool suits = false;
        switch (GetDataType()) {
        case ulvo::kDataRecipeItem:
        case ulvo::kDataMealItem:
            suits = foodType == ulvo::kDataIngredient || foodType == ulvo::kDataRecipe;
            break;
        case ulvo::kDataIntakeItem:
            suits = foodType == ulvo::kDataMeal;
            break;
        case ulvo::kDataDietLogItem:
            suits = foodType == ulvo::kDataIntake || foodType == ulvo::kDataDietLog;
            break;
        case ulvo::kDataLabelItem:
        case ulvo::kDataLabelItemProxy:
            suits = foodType == ulvo::kDataRecipe;
            break;
        default:
            break;
        }
        if (!suits)
            return false;
    }
    return m_foodlistItemKey > 0;
}

bool CFoodlistItem::HasWeight() const
{
    return m_food != nullptr && m_food->HasWeight();
}

bool CFoodlistItem::IsFoodlist() const
{
    return m_food != nullptr && m_food->IsFoodlist();
}

// Null for a plain ingredient as well as for a missing food, so one test by the caller covers
// both.
CFoodlist* CFoodlistItem::GetFoodlist()
{
    return m_food != nullptr && m_food->IsFoodlist() ? m_food->GetFoodlist() : nullptr;
}

int CFoodlistItem::GetUlvoCode() const
{
    return m_food != nullptr ? m_food->GetUlvoCode() : m_ulvoCode;
}

int CFoodlistItem::GetUSDACode() const
{
    return m_food != nullptr ? m_food->GetUSDACode() : 0;
}

std::string CFoodlistItem::GetUserCode() const
{
    return m_food != nullptr ? m_food->GetUserCode() : std::string();
}

std::string CFoodlistItem::GetNotes() const
{
    return m_food != nullptr ? m_food->GetNotes() : std::string();
}

// Resets the caller's record when there is no food, so that an earlier cost is not mistaken for
// this item's.
void CFoodlistItem::GetCostForYield(int yieldKey, CCost& cost) const
{
    if (m_food != nullptr)
        m_food->GetCostForYield(yieldKey, cost);
    else
        cost = CCost();
}

void CFoodlistItem::GetCost(CCost& cost) const
{
    GetCostForYield(GetYieldKey(), cost);
}

bool CFoodlistItem::HasCost() const
{
    return m_food != nullptr && m_food->HasCost();
}

// Turns the food's cost record into a price per gram and multiplies it by the item's weight. The
// yield passed in is ignored: GetCost asks for the item's own yield. The answer is -1 when there
// is no food, no valid cost record, or no usable weight or price.
double CFoodlistItem::CalculateCostForYield(int)
{
    if (m_food == nullptr)
        return -1;
    CCost cost;
    GetCost(cost);
    if (!cost.IsValid())
        return -1;
    // A cost record "per whole item" without a price: the food works out its
    // own cost (a recipe from its items).
    if (cost.GetMeasureType() == kOtherMeasureType && cost.GetCost() < 0)
        return m_food->CalculateCost();
    // Weighs the amount the price is given for, which may be in another measure than the item's
    // amount; grams are what the two have in common.
    CNutrientFormatOption costRequest(cost.GetAmount(), CNutrientFormatOption::kPlain,
                                      CNutrientFormatOption::kStoredElseComputed);
    const double costWeight = GetWeight(costRequest);
    const double itemWeight = GetAmountWeight(CNutrientFormatOption::kPlain);
    double pricePerGram = -1;
    // The test avoids a division by zero and leaves the price at -1 when the weight is unknown.
    if (costWeight > 0)
        pricePerGram = cost.GetCost() / costWeight;
    // Example: a price of 5 for 1000 g gives 0.005 per gram, so an item of 200 g costs 1. A price
    // of 0 is a valid one and gives a cost of 0.
    if (itemWeight >= 0 && pricePerGram >= 0)
        return itemWeight * pricePerGram;
    return -1;
}

double CFoodlistItem::CalculateCost()
{
    return CalculateCostForYield(GetYieldKey());
}

void CFoodlistItem::SetGroups(const CLongVector& groups)
{
    if (m_food != nullptr)
        m_food->SetGroups(groups);
}

void CFoodlistItem::GetGroups(CLongVector& groups) const
{
    if (m_food != nullptr)
        m_food->GetGroups(groups);
}

// The answer -1 tells a missing food from a food that is in no group, which would give 0.
int CFoodlistItem::GetGroupCount() const
{
    return m_food != nullptr ? m_food->GetGroupCount() : -1;
}

int CFoodlistItem::GetGroupAt(int index) const
{
    return m_food != nullptr ? m_food->GetGroupAt(index) : -1;
}

void CFoodlistItem::ClearGroups()
{
    if (m_food != nullptr)
        m_food->ClearGroups();
}

void CFoodlistItem::SetInGroup(int groupKey, bool inGroup)
{
    if (m_food != nullptr)
        m_food->SetInGroup(groupKey, inGroup);
}

bool CFoodlistItem::IsInGroup(int groupKey) const
{
    return m_food != nullptr && m_food->IsInGroup(groupKey);
}

int CFoodlistItem::GetProductKey() const
{
    return m_food != nullptr ? m_food->GetProductKey() : -1;
}

std::string CFoodlistItem::GetProductName() const
{
    return m_food != nullptr ? m_food->GetProductName() : std::string();
}

int CFoodlistItem::GetSupplierKey() const
{
    return m_food != nullptr ? m_food->GetSupplierKey() : -1;
}

std::string CFoodlistItem::GetSupplierName() const
{
    return m_food != nullptr ? m_food->GetSupplierName() : std::string();
}

CNutrientList* CFoodlistItem::GetNutrientList() const
{
    return m_food != nullptr ? m_food->GetNutrientList() : nullptr;
}

// Asked of foodlists alone; a plain ingredient gives -1, just like a missing food.
double CFoodlistItem::GetAverageNutrientValue(int nutrientKey, int valueSource)
{
    if (m_food == nullptr || !m_food->IsFoodlist())
        return -1;
    return m_food->GetAverageNutrientValue(nutrientKey, valueSource);
}

bool CFoodlistItem::IsUlvoItem() const
{
    return m_food != nullptr && m_food->IsUlvoItem();
}

long CFoodlistItem::GetIngredientStatementKey() const
{
    return m_food != nullptr ? m_food->GetIngredientStatementKey() : -1;
}

CIngredientStatementInfo CFoodlistItem::GetIngredientStatementInfo() const
{
    if (m_food != nullptr)
        return m_food->GetIngredientStatementInfo();
    CIngredientStatementInfo info;
    // The placeholder is set for each of the languages 1 to 3, so a caller finds text whichever of
    // them it asks for.
    for (long language = 1; language <= 3; ++language)
        info.SetText("Ingredient Statement Not Available", language);
    return info;
}

void CFoodlistItem::SetIngredientStatementInfo(const CIngredientStatementInfo& info)
{
    if (m_food != nullptr)
        m_food->SetIngredientStatementInfo(info);
}

// Without a food the fallback is the display name, which then carries the no-data prefix, since
// HasWeight is false.
void CFoodlistItem::GetIngredientStatementName(std::string& name, bool fallBack, int language) const
{
    if (m_food != nullptr)
        m_food->GetIngredientStatementName(name, fallBack, language);
    else
        name = GetDisplayName(0);
}

void CFoodlistItem::GetIngredientStatementText(std::string& text, int language, bool upperCase,
                                               bool minorIngredients, bool withName, bool withHeading)
{
    if (m_food != nullptr)
        m_food->GetIngredientStatementText(text, language, upperCase, minorIngredients, withName,
                                           withHeading);
    else
        text = kNoDataPrefix;
}

void CFoodlistItem::GetAllergenStatementText(std::string& text, int language, bool upperCase, bool withName)
{
    if (m_food != nullptr)
        m_food->GetAllergenStatementText(text, language, upperCase, withName);
    else
        text = kNoDataPrefix;
}

CAllergenStatementParts CFoodlistItem::GetAllergenStatementParts(int language, bool upperCase, bool withName)
{
    if (m_food != nullptr)
        return m_food->GetAllergenStatementParts(language, upperCase, withName);
    return {kNoDataPrefix, std::string()};
}

bool CFoodlistItem::GetUseStaticIngredientStatement() const
{
    return m_food != nullptr && m_food->GetUseStaticIngredientStatement();
}

void CFoodlistItem::SetUseStaticIngredientStatement(bool useStatic)
{
    if (m_food != nullptr)
        m_food->SetUseStaticIngredientStatement(useStatic);
}

void CFoodlistItem::ClearIngredientStatement()
{
    if (m_food != nullptr)
        m_food->ClearIngredientStatement();
}

CLabelOption* CFoodlistItem::GetLabelOption() const
{
    return m_food != nullptr ? m_food->GetLabelOption() : nullptr;
}

bool CFoodlistItem::HasLabelOption() const
{
    return m_food != nullptr && m_food->HasLabelOption();
}

// Takes ownership of the option. Without a food it is deleted here, so the caller must not use the
// pointer after the call.
void CFoodlistItem::SetLabelOption(CLabelOption* option)
{
    if (m_food != nullptr)
        m_food->SetLabelOption(option);
    else
        delete option;
}

void CFoodlistItem::SetPageLayoutList(CLabelPageLayoutList* list)
{
    delete list;
}

bool CFoodlistItem::HasPageLayoutList() const
{
    return m_food != nullptr && m_food->HasPageLayoutList();
}

// Without a food the stored flag is cleared too, so the caller does not read a value left from an
// earlier question. The pointer may be null.
double CFoodlistItem::GetGlycemicIndex(int valueSource, bool* storedValue)
{
    if (m_food != nullptr)
        return m_food->GetGlycemicIndex(valueSource, storedValue);
    if (storedValue != nullptr)
        *storedValue = false;
    return -1;
}

double CFoodlistItem::GetAvailableCarbohydrate(int valueSource, bool* storedValue)
{
    if (m_food != nullptr)
        return m_food->GetAvailableCarbohydrate(valueSource, storedValue);
    if (storedValue != nullptr)
        *storedValue = false;
    return -1;
}

void CFoodlistItem::SetGlycemicIndex(double glycemicIndex)
{
    if (m_food != nullptr)
        m_food->SetGlycemicIndex(glycemicIndex);
}

double CFoodlistItem::GetGlycemicLoad()
{
    return m_food != nullptr ? m_food->GetGlycemicLoad() : -1;
}

bool CFoodlistItem::GetGroupFlag(int groupKey) const
{
    return m_food != nullptr && m_food->GetGroupFlag(groupKey);
}

void CFoodlistItem::SetGroupFlag(int groupKey, bool flag)
{
    if (m_food != nullptr)
        m_food->SetGroupFlag(groupKey, flag);
}

std::string CFoodlistItem::GetAllergenGroupsStatement(int language, bool withPrefix, bool upperCase)
{
    return m_food != nullptr ? m_food->GetAllergenGroupsStatement(language, withPrefix, upperCase)
                             : "Unknown";
}

// The shared answer of the database methods below when there is no food to save or load: it
// appends the item's name to the error text and returns the failure status 1.
int CFoodlistItem::NoFoodDatabaseError(std::string& error) const
{
    error += "Database error for: " + GetNameOfKind(0);
    return 1;
}

int CFoodlistItem::SaveGroupsOne(_ConnectionPtr connection, int groupKey, std::string& error)
{
    // The connection was passed by value, so moving it on saves another reference count; it is not
    // used afterwards.
    return m_food != nullptr ? m_food->SaveGroupsOne(std::move(connection), groupKey, error)
                             : NoFoodDatabaseError(error);
}

int CFoodlistItem::LoadGroupsOne(_ConnectionPtr connection, int groupKey, std::string& error)
{
    return m_food != nullptr ? m_food->LoadGroupsOne(std::move(connection), groupKey, error)
                             : NoFoodDatabaseError(error);
}

int CFoodlistItem::SaveGroups(_ConnectionPtr connection, std::string& error)
{
    return m_food != nullptr ? m_food->SaveGroups(std::move(connection), error) : NoFoodDatabaseError(error);
}

int CFoodlistItem::SaveAllergenGroups(_ConnectionPtr connection, std::string& error)
{
    return m_food != nullptr ? m_food->SaveAllergenGroups(std::move(connection), error)
                             : NoFoodDatabaseError(error);
}

int CFoodlistItem::LoadIngredientStatement(_ConnectionPtr connection, long statementKey, std::string& error)
{
    return m_food != nullptr ? m_food->LoadIngredientStatement(std::move(connection), statementKey, error)
                             : NoFoodDatabaseError(error);
}

// A reference has to refer to something, so without a food the item lends its own handler. That
// one lives as long as the item, whereas the food's handler must not be held beyond a change of
// food.
CAuditHandler& CFoodlistItem::GetAuditHandler()
{
    return m_food != nullptr ? m_food->GetAuditHandler() : m_emptyAuditHandler;
}

// Without a food the data is dropped, as with the other setters that have no member in the item to
// fall back on.
void CFoodlistItem::SetBarcodeData(const CBarcodeData& data)
{
    if (m_food != nullptr)
        m_food->SetBarcodeData(data);
}

CBarcodeData CFoodlistItem::GetBarcodeData() const
{
    return m_food != nullptr ? m_food->GetBarcodeData() : CBarcodeData();
}
