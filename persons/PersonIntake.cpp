/*
 * Keeps one day of a diet log as a list of meal entries, each holding a meal, and moves it to and
 * from the database. A food given to the day is passed down to the meal of its type, which is made
 * first if the day lacks it, while a meal entry joins the day itself; both paths sort the meals by
 * type afterwards. Temporary meal keys are exchanged for lasting ones just before the base class
 * saves, because the day's rows refer to their meals by key.
 */
#include "persons/PersonIntake.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/persist/Frame.h"
#include "foundation/text/DateText.h"
#include "persons/PersonMeal.h"

#include <set>

namespace {

// Amount measure set beside a quantity of 1 on meal entries, both on loading and in CreateMeal;
// SaveFoodlistItem writes neither value, so the two places must agree.
constexpr int kWholeItem = 99;

} // namespace

std::unique_ptr<CFoodlistItem> CIntake::CreateFoodlistItem(std::unique_ptr<CBaseFoodInterface> food)
{
    // The key is read before the food is moved into the entry. A null food gives an entry with a
    // default key and no food.
    CItemKey key = food ? food->GetItemKey() : CItemKey();
    std::unique_ptr<CFoodlistItem> item = GetItemFactory().CreateItem(key);
    if (item && food)
        item->SetFood(std::move(food));
    return item;
}

CIntakeItem::CIntakeItem(int key, int yieldKey, int dataType, int mealType)
    : CFoodlistItem(key, yieldKey, dataType), m_mealType(mealType)
{
}

bool CIntakeItem::CopyFrom(const CBaseFoodInterface& other)
{
    if (!CFoodlistItem::CopyFrom(other))
        return false;
    if (const auto* source = dynamic_cast<const CIntakeItem*>(&other))
        m_intakeKey = source->m_intakeKey;
    return true;
}

int CIntakeItem::Refresh(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    if (CFoodlist* meal = GetFoodlist())
        return meal->Refresh(std::move(connection), error, progress);
    return 1;
}

bool CIntakeItem::Validate()
{
    // GetMealType prefers the held meal's type, so that is the one judged. A type such as -1 is
    // refused here, whereas CMealItem::Validate resets it to 0.
    return CFoodlistItem::Validate() && CMeal::IsValidMealType(GetMealType());
}

std::unique_ptr<CFoodlistItem> CIntakeItem::DuplicateWithNewKey() const
{
    // The copy must not share a Meal row with its source, so the helper re-keys the meal
    // unconditionally, unlike CMealItem, which may keep the key it refers to.
    return DuplicateListEntryWithNewKeys(*this);
}

void CIntakeItem::SetMealType(int mealType)
{
    // Both places are written: the stored type answers while no meal is held, the meal's own type
    // once there is one.
    m_mealType = mealType;
    if (auto* meal = dynamic_cast<CMeal*>(GetFood()))
        meal->SetMealType(mealType);
}

int CIntakeItem::GetMealType() const
{
    if (const auto* meal = dynamic_cast<const CMeal*>(GetFood()))
        return meal->GetMealType();
    return m_mealType;
}

std::wstring CPersonIntake::GetSelectItemsSQL() const
{
    return L"SELECT * FROM IntakeItem WHERE IntakeKey=?";
}

void CPersonIntake::LoadHeader(_RecordsetPtr recordset)
{
    std::string name;
    SYSTEMTIME created{};
    SYSTEMTIME modified{};
    daxLayer::GetField(recordset, L"IntakeName", name, std::string());
    daxLayer::GetField(recordset, L"CreateDate", created);
    daxLayer::GetField(recordset, L"ModifyDate", modified);
    SetCreateDate(created);
    SetModifyDate(modified);
    SetName(name);
}

void CPersonIntake::SaveHeader(_RecordsetPtr recordset)
{
    daxLayer::SetField(recordset, L"IntakeName", GetName());
    daxLayer::SetField(recordset, L"ModifyDate", CurrentUtcSystemTime());
    daxLayer::SetField(recordset, L"CreateDate", GetCreateDate(false));
}

void CPersonIntake::LoadFoodlistItem(_RecordsetPtr recordset, CFoodlistItem& item)
{
    long itemKey = -1;
    long mealKey = -1;
    long mealType = -1;
    daxLayer::GetField(recordset, L"IntakeItemKey", itemKey, -1L);
    daxLayer::GetField(recordset, L"MealKey", mealKey, -1L);
    daxLayer::GetField(recordset, L"MealKeyType", mealType, -1L);
    item.SetFoodlistItemKey(static_cast<int>(itemKey));
    item.SetKey(static_cast<int>(mealKey));
    item.SetMealType(static_cast<int>(mealType));
    item.SetQuantity(CQuantity(1.0));
    item.SetAmountMeasureKey(kWholeItem);
}

void CPersonIntake::SaveFoodlistItem(CFoodlistItem& item, _RecordsetPtr recordset)
{
    daxLayer::SetField(recordset, L"IntakeItemKey", static_cast<long>(item.GetFoodlistItemKey()));
    // The parent key comes from the day being saved, not from the entry's own intake key, which
    // may still be the one stamped before the day got its lasting key.
    daxLayer::SetField(recordset, L"IntakeKey", static_cast<long>(GetKey()));
    daxLayer::SetField(recordset, L"MealKey", static_cast<long>(item.GetKey()));
    daxLayer::SetField(recordset, L"MealKeyType", static_cast<long>(item.GetMealType()));
}

int CPersonIntake::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    try {
        // A key drawn at random may belong to another person's meal: a meal's
        // first save takes one that Meal does not hold.
        std::set<int> drawn;
        for (const auto& item : m_items) {
            CFoodlist* meal = item->GetFoodlist();
            // Passes over entries without a meal and meals that already have a lasting key; a key
            // below 1 counts as missing even when it is not flagged temporary.
            if (meal == nullptr || (!meal->HasTemporaryKey() && meal->GetKey() >= 1))
                continue;
            int key = 0;
            // Meals keyed earlier in this loop are not saved yet, so the set keeps two of them
            // from sharing a key: draws of 41, 41 and 57 give the first meal 41 and the second 57.
            do
                key = static_cast<int>(meal->GetUniqueKey(connection));
            while (!drawn.insert(key).second);
            item->SetKey(key);
            meal->SetTemporaryKey(false);
            item->SetIntakeKey(GetKey());
        }
    } catch (...) {
        CPersist::detail::AppendFailure(error);
        return 1;
    }
    // Must follow the loop, since SaveFoodlistItem writes MealKey from the entries. A failure
    // above returns 1 before this save starts.
    return CIntake::SaveToDB(std::move(connection), error);
}

bool CPersonIntake::DetachMovedItem(const CFoodlistItem& item)
{
    int index = -1;
    const CFoodlistItem* found = FindFoodlistItem(item.GetFoodlistItemKey(), index, true);
    if (found == nullptr || found == &item)
        return false;
    // Equal intake and meal keys mean the item is already in its place, so nothing is removed. The
    // incoming item must still carry the keys its caller gave it, which is why this check runs
    // before CPersonMeal::AddFoodlistItem stamps the new meal key.
    if (found->GetIntakeKey() == item.GetIntakeKey() && found->GetMealKey() == item.GetMealKey())
        return false;
    RemoveFoodlistItem(item.GetFoodlistItemKey(), true);
    return true;
}

bool CPersonIntake::AddFoodlistItem(std::unique_ptr<CFoodlistItem>& item, int mode, int index)
{
    if (!item)
        return CIntake::AddFoodlistItem(item, mode, index);
    try {
        if (item->GetDataType() == CPersonIntakeItem::kDataType) {
            item->SetIntakeKey(GetKey());
            const bool added = CIntake::AddFoodlistItem(item, mode, index);
            SortByMealType(false);
            return added;
        }
        if (item->GetDataType() != CPersonMealItem::kDataType)
            return false;
        int position = -1;
        CFoodlistItem* mealEntry = FindFoodlistItemByMealType(item->GetMealType(), position, false);
        if (mealEntry == nullptr) {
            std::unique_ptr<CFoodlistItem> created = CreateMeal(item->GetMealType(), item->GetIntakeKey());
            if (!created)
                return false;
            // Taken before the call because a successful add empties the pointer; one that is
            // still filled means the day did not take the entry. The nested call ends in the
            // meal-entry branch above.
            CFoodlistItem* placed = created.get();
            if (!AddFoodlistItem(created, kAppend, -1) || created)
                return false;
            mealEntry = placed;
            mode = kAppend;
            index = -1;
        }
        if (DetachMovedItem(*item)) {
            // Removing the old item can shift the positions, so the caller's index no longer
            // applies.
            mode = kAppend;
            index = -1;
        }
        auto* meal = dynamic_cast<CPersonMeal*>(mealEntry->GetFoodlist());
        if (meal == nullptr || !meal->AddFoodlistItem(item, mode, index))
            return false;
        // The meal-type comparer answers only 1 or 0, so only the cleared
        // flag orders the meals by increasing type (the flag set moves none).
        SortByMealType(false);
        return true;
    } catch (...) {
        return false;
    }
}

std::unique_ptr<CFoodlistItem> CPersonIntake::CreateMeal(int mealType, int intakeKey)
{
    std::unique_ptr<CBaseFoodInterface> object = GetFactory().CreateNew(CMeal::kDataType);
    auto* meal = dynamic_cast<CPersonMeal*>(object.get());
    // The factory decides which class stands for the kind; if it yields anything but a
    // CPersonMeal, no entry is made.
    if (meal == nullptr)
        return nullptr;
    meal->SetMealType(mealType);
    CItemKey mealKey = meal->GetItemKey();
    std::unique_ptr<CFoodlistItem> entry = GetItemFactory().CreateItem(mealKey);
    if (!entry)
        return nullptr;
    entry->SetQuantity(CQuantity(1.0));
    entry->SetAmountMeasureKey(kWholeItem);
    entry->SetName("meal");
    entry->SetMealType(mealType);
    entry->SetIntakeKey(intakeKey);
    entry->SetFood(std::move(object));
    return entry;
}
