/*
 * Holds the foods of one meal, reads and writes them as MealItem rows, and makes copies under
 * fresh keys. A meal takes only person meal items and stamps its key on them before the base list
 * receives them. Copying follows two routes: a list entry such as a day's meal gets new keys
 * throughout, while a food entry keeps the key of the ingredient or recipe it refers to. New keys
 * for held objects are flagged temporary, which lets a later save exchange them for keys free in
 * the table.
 */
#include "persons/PersonMeal.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/types/RandomKey.h"

namespace {

// Item data types whose key points at a record shared by many entries; DuplicateWithNewKey leaves
// that key alone.
constexpr int kIngredient = 1;
constexpr int kRecipe = 2;

} // namespace

CMeal::CMeal(int key, int yieldKey, int dataType, int mealType)
    : CFoodlist(key, yieldKey, dataType), m_mealType(mealType)
{
}

std::string CMeal::GetMealTypeText(int mealType)
{
    switch (mealType) {
    case 0:
        return "No Meal";
    case 1:
        return "Breakfast";
    case 2:
        return "Morning Snack";
    case 3:
        return "Lunch";
    case 4:
        return "Afternoon Snack";
    case 5:
        return "Dinner";
    case 6:
        return "Evening Snack";
    // Reached for types outside 0 to 6, such as the -1 that LoadHeader starts from.
    default:
        return "Undefined";
    }
}

bool CMeal::CopyFrom(const CBaseFoodInterface& other)
{
    if (!CFoodlist::CopyFrom(other))
        return false;
    // A source that is not a meal leaves this meal's type as it was, and the copy still counts as
    // successful.
    if (const auto* meal = dynamic_cast<const CMeal*>(&other))
        m_mealType = meal->m_mealType;
    return true;
}

int CMeal::LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                      CIProgressDisplay* progress)
{
    const int result = CFoodlist::LoadFromDB(amount, std::move(connection), error, progress);
    // Sorted only after a successful load, which is signalled by 0; other results are passed on
    // with the list untouched.
    if (result == 0)
        SortByDisplayOrder(true);
    return result;
}

std::unique_ptr<CFoodlistItem> CMeal::CreateFoodlistItem(std::unique_ptr<CBaseFoodInterface> food)
{
    // Read first, because the food is given away to the entry below.
    CItemKey key = food ? food->GetItemKey() : CItemKey();
    std::unique_ptr<CFoodlistItem> item = GetItemFactory().CreateItem(key);
    if (item && food)
        item->SetFood(std::move(food));
    return item;
}

CMealItem::CMealItem(int key, int yieldKey, int dataType, int mealType)
    : CFoodlistItem(key, yieldKey, dataType), m_mealType(mealType)
{
}

bool CMealItem::CopyFrom(const CBaseFoodInterface& other)
{
    if (!CFoodlistItem::CopyFrom(other))
        return false;
    if (const auto* source = dynamic_cast<const CMealItem*>(&other)) {
        m_mealType = source->m_mealType;
        m_intakeKey = source->m_intakeKey;
        m_mealKey = source->m_mealKey;
    }
    return true;
}

bool CMealItem::Validate()
{
    // Repairs instead of refusing: a type of 9 becomes 0 ("No Meal") and validation goes on, so
    // this call can change the item.
    if (!CMeal::IsValidMealType(m_mealType))
        m_mealType = 0;
    return CFoodlistItem::Validate();
}

// Copies an entry whose held object belongs to it alone, such as a day's meal. The entry and the
// object each get a fresh key, and the object's contents are re-keyed through AssignNewKeys. Null
// when the clone is not a foodlist item.
std::unique_ptr<CFoodlistItem> DuplicateListEntryWithNewKeys(const CFoodlistItem& entry)
{
    std::unique_ptr<CBaseFoodInterface> clone = entry.Clone();
    auto* copy = dynamic_cast<CFoodlistItem*>(clone.get());
    if (copy == nullptr)
        return nullptr;
    // Released only after the cast has succeeded; until then the clone is still freed on the early
    // return.
    clone.release();
    std::unique_ptr<CFoodlistItem> item(copy);
    ulvo::CRandomKey keys;
    item->SetFoodlistItemKey(keys.NextKey());
    item->SetKey(keys.NextKey());
    // The flag makes CPersonIntake::SaveToDB replace a meal's random key, which might already be
    // taken in Meal; without it a key of 1 or more would be kept.
    if (CBaseFoodInterface* food = item->GetFood())
        food->SetTemporaryKey(true);
    if (CFoodlist* list = item->GetFoodlist())
        list->AssignNewKeys();
    return item;
}

std::unique_ptr<CFoodlistItem> CMealItem::DuplicateWithNewKey() const
{
    std::unique_ptr<CBaseFoodInterface> clone = Clone();
    auto* copy = dynamic_cast<CFoodlistItem*>(clone.get());
    if (copy == nullptr)
        return nullptr;
    clone.release();
    std::unique_ptr<CFoodlistItem> item(copy);
    ulvo::CRandomKey keys;
    // The entry itself needs a new key in any case, or the copy would collide with its source in
    // MealItem.
    item->SetFoodlistItemKey(keys.NextKey());
    // A copied food still refers to the same ingredient or recipe.
    const int referred = item->GetItemDataType();
    // For example, a copied entry for ingredient 500 gets a new item key but still points at 500;
    // an item of another type gets a new key here as well, flagged temporary on the food it holds.
    if (referred != kIngredient && referred != kRecipe) {
        item->SetKey(keys.NextKey());
        if (CBaseFoodInterface* food = item->GetFood())
            food->SetTemporaryKey(true);
    }
    if (CFoodlist* list = item->GetFoodlist()) {
        // A recipe's list belongs to the shared recipe, so its items keep their keys.
        if (referred != kRecipe)
            list->AssignNewKeys();
    }
    return item;
}

std::wstring CPersonMeal::GetSelectItemsSQL() const
{
    return L"SELECT * FROM MealItem WHERE MealKey=? ORDER BY  mealkeytype, displayorder";
}

void CPersonMeal::LoadHeader(_RecordsetPtr recordset)
{
    // Starts outside the valid range, so a missing type is not mistaken for 0, "No Meal".
    long mealType = -1;
    daxLayer::GetField(recordset, L"MealKeyType", mealType, -1L);
    SetMealType(static_cast<int>(mealType));
}

void CPersonMeal::SaveHeader(_RecordsetPtr recordset)
{
    daxLayer::SetField(recordset, L"MealKeyType", static_cast<long>(GetMealType()));
}

void CPersonMeal::LoadFoodlistItem(_RecordsetPtr rs, CFoodlistItem& item)
{
    long itemKey = -1;
    long mealType = -1;
    long dataType = -1;
    long key = -1;
    std::string name;
    long ulvoCode = -1;
    long yieldKey = -1;
    long measureKey = -1;
    double quantity = -1.0;
    std::string quantityText;
    std::string note;
    long displayOrder = -1;
    daxLayer::GetField(rs, L"MealItemKey", itemKey, -1L);
    daxLayer::GetField(rs, L"MealKeyType", mealType, -1L);
    daxLayer::GetField(rs, L"ItemDataType", dataType, -1L);
    daxLayer::GetField(rs, L"ItemKey", key, -1L);
    daxLayer::GetField(rs, L"ItemName", name, std::string());
    daxLayer::GetField(rs, L"ItemUlvoCode", ulvoCode, -1L);
    daxLayer::GetField(rs, L"ItemYieldKey", yieldKey, -1L);
    daxLayer::GetField(rs, L"MeasureKey", measureKey, -1L);
    daxLayer::GetField(rs, L"Quantity", quantity, -1.0);
    daxLayer::GetField(rs, L"QuantityText", quantityText, std::string());
    daxLayer::GetField(rs, L"ItemNote", note, std::string());
    daxLayer::GetField(rs, L"DisplayOrder", displayOrder, -1L);

    // The typed text ("1 1/2") when it still reads as an amount, else the number.
    CQuantity amount(quantity);
    // With 1.5 in Quantity and "1 1/2" in QuantityText, the text wins and the amount is shown as
    // typed; text that cannot be read leaves 1.5.
    if (!quantityText.empty()) {
        CQuantity typed;
        typed.SetText(quantityText);
        if (typed.IsSet() && typed.IsValid())
            amount = typed;
    }
    item.SetItemKey(static_cast<int>(key), static_cast<int>(yieldKey), static_cast<int>(dataType));
    item.SetFoodlistItemKey(static_cast<int>(itemKey));
    item.SetMealType(static_cast<int>(mealType));
    item.SetNote(note);
    item.SetQuantity(amount);
    item.SetAmountMeasureKey(static_cast<int>(measureKey));
    item.SetName(name);
    item.SetUlvoCode(static_cast<int>(ulvoCode));
    item.SetDisplayOrder(static_cast<int>(displayOrder));
}

void CPersonMeal::SaveFoodlistItem(CFoodlistItem& item, _RecordsetPtr rs)
{
    const CQuantity quantity = item.GetAmountQuantity();
    daxLayer::SetField(rs, L"MealItemKey", static_cast<long>(item.GetFoodlistItemKey()));
    // Taken from the meal being saved, since the meal key stamped on the food by AddFoodlistItem
    // may be an earlier, temporary one.
    daxLayer::SetField(rs, L"MealKey", static_cast<long>(GetKey()));
    daxLayer::SetField(rs, L"MealKeyType", static_cast<long>(item.GetMealType()));
    daxLayer::SetField(rs, L"ItemName", item.GetNameOfKind(0));
    daxLayer::SetField(rs, L"ItemUlvoCode", static_cast<long>(item.GetUlvoCode()));
    daxLayer::SetField(rs, L"ItemDataType", static_cast<long>(item.GetItemDataType()));
    daxLayer::SetField(rs, L"ItemYieldKey", static_cast<long>(item.GetYieldKey()));
    daxLayer::SetField(rs, L"ItemKey", static_cast<long>(item.GetKey()));
    daxLayer::SetField(rs, L"ItemNote", item.GetNote());
    daxLayer::SetField(rs, L"Quantity", quantity.GetValue());
    // An amount without typed text stores an empty string, which makes LoadFoodlistItem fall back
    // on Quantity.
    daxLayer::SetField(rs, L"QuantityText", quantity.HasText() ? quantity.GetText() : std::string());
    daxLayer::SetField(rs, L"MeasureKey", static_cast<long>(item.GetAmountMeasureKey()));
    daxLayer::SetField(rs, L"DisplayOrder", static_cast<long>(item.GetDisplayOrder()));
}

bool CPersonMeal::AddFoodlistItem(std::unique_ptr<CFoodlistItem>& item, int mode, int index)
{
    // A refused item stays with the caller, as the pointer has not been moved from.
    if (!item || item->GetDataType() != CPersonMealItem::kDataType)
        return false;
    // Stamped before the base call, which may take the item and leave the pointer empty.
    item->SetMealKey(GetKey());
    return CFoodlist::AddFoodlistItem(item, mode, index);
}
