#include "persons/PersonDietLog.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/persist/Frame.h"
#include "foundation/text/DateText.h"
#include "foundation/types/RandomKey.h"
#include "persons/MenuPlan.h"
#include "persons/PersonIntake.h"
#include "persons/PersonMeal.h"

#include <cstdio>
#include <set>

namespace {

constexpr int kWholeItem = 99;

template <class Kind>
CBaseFoodInterfaceFactory::KindConstructor ConstructorOf()
{
    return [](const CItemKey& key) -> std::unique_ptr<CBaseFoodInterface> {
        return std::make_unique<Kind>(key.GetKey(), key.GetYieldKey(), key.GetDataType());
    };
}

} // namespace

// ---------------------------------------------------------------------------
// Kinds
// ---------------------------------------------------------------------------

std::map<int, CBaseFoodInterfaceFactory::KindConstructor> CPersonDietLog::RegisterKinds()
{
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previous;
    const std::pair<int, CBaseFoodInterfaceFactory::KindConstructor> kinds[] = {
        {CMenuPlan::kDataType, ConstructorOf<CMenuPlan>()},
        {CMeal::kDataType, ConstructorOf<CPersonMeal>()},
        {CIntake::kDataType, ConstructorOf<CPersonIntake>()},
        {CPersonMealItem::kDataType, ConstructorOf<CPersonMealItem>()},
        {CPersonIntakeItem::kDataType, ConstructorOf<CPersonIntakeItem>()},
        {kDataType, ConstructorOf<CPersonDietLog>()},
        {CPersonDietLogItem::kDataType, ConstructorOf<CPersonDietLogItem>()},
    };
    for (const auto& [type, constructor] : kinds)
        previous[type] = CBaseFoodInterfaceFactory::RegisterKind(type, constructor);
    return previous;
}

void CPersonDietLog::RestoreKinds(const std::map<int, CBaseFoodInterfaceFactory::KindConstructor>& previous)
{
    for (const auto& [type, constructor] : previous)
        CBaseFoodInterfaceFactory::RegisterKind(type, constructor);
}

// ---------------------------------------------------------------------------
// Diet log and day entry
// ---------------------------------------------------------------------------

bool CDietLog::Validate()
{
    const int count = GetFoodlistItemCount();
    bool shared = false;
    for (int i = 0; i < count && !shared; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (CompareSystemTimeDates(GetFoodlistItem(i)->GetCreateDate(false),
                                       GetFoodlistItem(j)->GetCreateDate(false)) == 0) {
                shared = true;
                break;
            }
        }
    }
    if (shared) {
        SYSTEMTIME date = GetFoodlistItem(0)->GetCreateDate(false);
        for (const auto& item : m_items) {
            AddOneDay(date);
            item->SetCreateDate(date);
        }
    }
    return true;
}

std::unique_ptr<CFoodlistItem> CDietLog::CreateFoodlistItem(std::unique_ptr<CBaseFoodInterface> food)
{
    CItemKey key = food ? food->GetItemKey() : CItemKey();
    std::unique_ptr<CFoodlistItem> item = GetItemFactory().CreateItem(key);
    if (item && food)
        item->SetFood(std::move(food));
    return item;
}

int CDietLogItem::Refresh(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    if (CFoodlist* day = GetFoodlist())
        return day->Refresh(std::move(connection), error, progress);
    return 1;
}

std::unique_ptr<CFoodlistItem> CDietLogItem::DuplicateWithNewKey() const
{
    return DuplicateListEntryWithNewKeys(*this);
}

// ---------------------------------------------------------------------------
// Storage
// ---------------------------------------------------------------------------

std::wstring CPersonDietLog::GetSelectItemsSQL() const
{
    return L"SELECT DietLogItem.*, Intake.CreateDate"
           L" FROM DietLogItem INNER JOIN Intake ON"
           L" DietLogItem.IntakeKey = Intake.IntakeKey"
           L" WHERE DietLogItem.DietLogKey = ?"
           L" ORDER BY Intake.CreateDate";
}

void CPersonDietLog::LoadHeader(_RecordsetPtr recordset)
{
    std::string name;
    daxLayer::GetField(recordset, L"Name", name, std::string());
    SetName(name);
}

void CPersonDietLog::SaveHeader(_RecordsetPtr recordset)
{
    daxLayer::SetField(recordset, L"Name", GetName());
}

void CPersonDietLog::LoadFoodlistItem(_RecordsetPtr recordset, CFoodlistItem& item)
{
    long itemKey = -1;
    long intakeKey = -1;
    std::string name;
    bool included = false;
    SYSTEMTIME created{};
    daxLayer::GetField(recordset, L"DietLogItemKey", itemKey, -1L);
    daxLayer::GetField(recordset, L"IntakeKey", intakeKey, -1L);
    daxLayer::GetField(recordset, L"IntakeName", name, std::string());
    daxLayer::GetField(recordset, L"IncludeInAnalysis", included, false);
    daxLayer::GetField(recordset, L"CreateDate", created);
    item.SetFoodlistItemKey(static_cast<int>(itemKey));
    item.SetKey(static_cast<int>(intakeKey));
    item.SetName(name);
    item.SetQuantity(CQuantity(1.0));
    item.SetAmountMeasureKey(kWholeItem);
    item.SetIncludedInAnalysis(included);
    item.SetCreateDate(created);
}

void CPersonDietLog::SaveFoodlistItem(CFoodlistItem& item, _RecordsetPtr recordset)
{
    daxLayer::SetField(recordset, L"DietLogItemKey", static_cast<long>(item.GetFoodlistItemKey()));
    daxLayer::SetField(recordset, L"DietLogKey", static_cast<long>(GetKey()));
    daxLayer::SetField(recordset, L"IntakeKey", static_cast<long>(item.GetKey()));
    daxLayer::SetField(recordset, L"IntakeName", item.GetNameOfKind(0));
    daxLayer::SetField(recordset, L"IncludeInAnalysis", item.IsIncludedInAnalysis());
}

int CPersonDietLog::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    try {
        // A key drawn at random may belong to another person's day: a day's
        // first save takes one that Intake does not hold.
        std::set<int> drawn;
        for (const auto& item : m_items) {
            CFoodlist* day = item->GetFoodlist();
            if (day == nullptr || (!day->HasTemporaryKey() && day->GetKey() >= 1))
                continue;
            int key = 0;
            do
                key = static_cast<int>(day->GetUniqueKey(connection));
            while (!drawn.insert(key).second);
            item->SetKey(key);
            day->SetTemporaryKey(false);
        }
    } catch (...) {
        CPersist::detail::AppendFailure(error);
        return 1;
    }
    UpdateParentKeys();
    const int result = CDietLog::SaveToDB(std::move(connection), error);
    UpdateParentKeys();
    return result;
}

// ---------------------------------------------------------------------------
// Days
// ---------------------------------------------------------------------------

std::unique_ptr<CFoodlistItem> CPersonDietLog::CreateIntake(int intakeKey, const std::string& name,
                                                            const SYSTEMTIME& date)
{
    std::unique_ptr<CFoodlistItem> entry = GetItemFactory().CreateNewItem();
    const bool temporary = intakeKey < 1;
    if (temporary)
        intakeKey = ulvo::CRandomKey().NextKey();
    if (!entry)
        return nullptr;
    entry->SetQuantity(CQuantity(1.0));
    entry->SetAmountMeasureKey(kWholeItem);
    entry->SetName(name);
    std::unique_ptr<CBaseFoodInterface> object = GetFactory().CreateNew(CIntake::kDataType);
    if (dynamic_cast<CPersonIntake*>(object.get()) == nullptr)
        return nullptr;
    object->SetKey(intakeKey);
    object->SetTemporaryKey(temporary);
    object->SetName(name);
    object->SetCreateDate(date);
    const CItemKey reference = object->GetItemKey();
    entry->SetFood(std::move(object));
    entry->SetItemKey(reference.GetKey(), reference.GetYieldKey(), reference.GetDataType());
    return entry;
}

std::unique_ptr<CFoodlistItem> CPersonDietLog::AddIntake(const CFoodlistItem* entry, const std::string& name,
                                                         const SYSTEMTIME& date)
{
    if (entry == nullptr)
        return nullptr;
    std::unique_ptr<CBaseFoodInterface> clone = entry->Clone();
    auto* copy = dynamic_cast<CFoodlistItem*>(clone.get());
    if (copy == nullptr)
        return nullptr;
    clone.release();
    std::unique_ptr<CFoodlistItem> item(copy);
    auto* intake = dynamic_cast<CPersonIntake*>(item->GetFoodlist());
    if (intake == nullptr)
        return nullptr;
    ulvo::CRandomKey keys;
    item->SetFoodlistItemKey(keys.NextKey());
    item->SetName(name);
    item->SetCreateDate(date);
    intake->SetName(name);
    // The copy is a new day: new day and meal keys, saved under free ones.
    item->SetKey(keys.NextKey());
    intake->SetTemporaryKey(true);
    for (int i = 0; i < intake->GetFoodlistItemCount(); ++i) {
        CFoodlistItem* mealEntry = intake->GetFoodlistItem(i);
        mealEntry->SetFoodlistItemKey(keys.NextKey());
        if (CFoodlist* meal = mealEntry->GetFoodlist()) {
            mealEntry->SetKey(keys.NextKey());
            meal->SetTemporaryKey(true);
            meal->AssignNewKeys();
        }
        mealEntry->SetParentKey(intake->GetKey());
        mealEntry->SetIntakeKey(intake->GetKey());
        if (CFoodlist* meal = mealEntry->GetFoodlist()) {
            for (int j = 0; j < meal->GetFoodlistItemCount(); ++j) {
                CFoodlistItem* food = meal->GetFoodlistItem(j);
                food->SetParentKey(meal->GetKey());
                food->SetIntakeKey(intake->GetKey());
                food->SetMealKey(meal->GetKey());
            }
        }
    }
    return item;
}

void CPersonDietLog::AddDayCopy(int entryKey, int position)
{
    int index = -1;
    const CFoodlistItem* entry = FindFoodlistItem(entryKey, index, false);
    if (entry == nullptr)
        return;
    SYSTEMTIME date;
    const std::string name = GetNewDayName(date);
    std::unique_ptr<CFoodlistItem> copy = AddIntake(entry, name, date);
    if (!copy)
        return;
    if (position != -1 && position < GetFoodlistItemCount())
        AddFoodlistItem(copy, kInsert, position);
    else
        AddFoodlistItem(copy, kAppend, -1);
}

std::string CPersonDietLog::GetNewDayName(SYSTEMTIME& date) const
{
    bool found = false;
    for (const auto& item : m_items) {
        if (!item->HasData())
            continue;
        const SYSTEMTIME created = item->GetCreateDate(false);
        if (!found || CompareSystemTimes(created, date) > 0)
            date = created;
        found = true;
    }
    if (!found)
        date = CurrentUtcSystemTime();
    std::string name = "Day 1";
    if (!m_items.empty()) {
        name = "Day " + std::to_string(m_items.size() + 1);
        AddOneDay(date);
    }
    SYSTEMTIME local = UTCToLocalSystemTime(date);
    if (local.wYear < 1900) {
        local.wYear = 1900;
        local.wMonth = 12;
        local.wDay = 12;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d/%d", local.wMonth, local.wDay, local.wYear);
    return name + " (" + text + ")";
}

CFoodlistItem* CPersonDietLog::FindDayByName(const std::string& name) const
{
    for (const auto& item : m_items) {
        if (item->GetNameOfKind(0) == name)
            return item.get();
    }
    return nullptr;
}

CFoodlistItem* CPersonDietLog::FindDayContaining(int foodlistItemKey) const
{
    for (const auto& item : m_items) {
        if (item->GetFoodlistItemKey() == foodlistItemKey)
            return item.get();
        int index = -1;
        if (CFoodlist* day = item->GetFoodlist()) {
            if (day->FindFoodlistItem(foodlistItemKey, index, true) != nullptr)
                return item.get();
        }
    }
    return nullptr;
}

CFoodlistItem* CPersonDietLog::FindDayContaining(const CFoodlistItem* item) const
{
    return item != nullptr ? FindDayContaining(item->GetFoodlistItemKey()) : nullptr;
}

CFoodlistItem* CPersonDietLog::FindMealContaining(int foodlistItemKey) const
{
    for (const auto& dayEntry : m_items) {
        CFoodlist* day = dayEntry->GetFoodlist();
        if (day == nullptr)
            continue;
        for (int i = 0; i < day->GetFoodlistItemCount(); ++i) {
            CFoodlistItem* mealEntry = day->GetFoodlistItem(i);
            if (mealEntry->GetFoodlistItemKey() == foodlistItemKey)
                return mealEntry;
            int index = -1;
            if (CFoodlist* meal = mealEntry->GetFoodlist()) {
                if (meal->FindFoodlistItem(foodlistItemKey, index, true) != nullptr)
                    return mealEntry;
            }
        }
    }
    return nullptr;
}

CFoodlistItem* CPersonDietLog::FindMealContaining(const CFoodlistItem* item) const
{
    return item != nullptr ? FindMealContaining(item->GetFoodlistItemKey()) : nullptr;
}

void CPersonDietLog::AssignNewKeys()
{
    ulvo::CRandomKey keys;
    for (const auto& dayEntry : m_items) {
        dayEntry->SetFoodlistItemKey(keys.NextKey());
        dayEntry->SetKey(keys.NextKey());
        CFoodlist* day = dayEntry->GetFoodlist();
        if (day == nullptr)
            continue;
        day->SetTemporaryKey(true);
        for (int i = 0; i < day->GetFoodlistItemCount(); ++i) {
            CFoodlistItem* mealEntry = day->GetFoodlistItem(i);
            mealEntry->SetFoodlistItemKey(keys.NextKey());
            mealEntry->SetKey(keys.NextKey());
            if (CFoodlist* meal = mealEntry->GetFoodlist()) {
                meal->SetTemporaryKey(true);
                meal->AssignNewKeys();
            }
        }
    }
    UpdateParentKeys();
}

void CPersonDietLog::UpdateParentKeys()
{
    for (const auto& dayEntry : m_items) {
        if (dayEntry->GetParentKey() != GetKey())
            dayEntry->SetParentKey(GetKey());
        CFoodlist* day = dayEntry->GetFoodlist();
        if (day == nullptr)
            continue;
        for (int i = 0; i < day->GetFoodlistItemCount(); ++i) {
            CFoodlistItem* mealEntry = day->GetFoodlistItem(i);
            mealEntry->SetParentKey(day->GetKey());
            mealEntry->SetIntakeKey(day->GetKey());
            CFoodlist* meal = mealEntry->GetFoodlist();
            if (meal == nullptr)
                continue;
            for (int j = 0; j < meal->GetFoodlistItemCount(); ++j) {
                CFoodlistItem* food = meal->GetFoodlistItem(j);
                food->SetParentKey(meal->GetKey());
                food->SetIntakeKey(day->GetKey());
                food->SetMealKey(meal->GetKey());
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------

bool CPersonDietLog::DetachMovedItem(const CFoodlistItem& item)
{
    int index = -1;
    const CFoodlistItem* found = FindFoodlistItem(item.GetFoodlistItemKey(), index, true);
    if (found == nullptr)
        return true;
    if (found->GetIntakeKey() == item.GetIntakeKey() && found->GetMealKey() == item.GetMealKey())
        return false;
    RemoveFoodlistItem(item.GetFoodlistItemKey(), true);
    return true;
}

bool CPersonDietLog::AddFoodlistItem(std::unique_ptr<CFoodlistItem>& item, int mode, int index)
{
    if (!item)
        return CDietLog::AddFoodlistItem(item, mode, index);
    const int type = item->GetDataType();
    if (type == CPersonDietLogItem::kDataType)
        return CDietLog::AddFoodlistItem(item, mode, index);
    if (type != CPersonMealItem::kDataType && type != CPersonIntakeItem::kDataType)
        return false;
    try {
        CFoodlistItem* dayEntry = nullptr;
        for (const auto& held : m_items) {
            if (held->GetKey() == item->GetIntakeKey()) {
                dayEntry = held.get();
                break;
            }
        }
        if (dayEntry == nullptr) {
            std::unique_ptr<CFoodlistItem> created =
                CreateIntake(item->GetIntakeKey(), "Day 1", CurrentUtcSystemTime());
            if (!created)
                return false;
            CFoodlistItem* placed = created.get();
            if (!CDietLog::AddFoodlistItem(created, kAppend, -1) || created)
                return false;
            dayEntry = placed;
            mode = kAppend;
            index = -1;
        }
        if (DetachMovedItem(*item)) {
            mode = kAppend;
            index = -1;
        }
        auto* day = dynamic_cast<CPersonIntake*>(dayEntry->GetFoodlist());
        if (day == nullptr || !day->AddFoodlistItem(item, mode, index))
            return false;
        UpdateParentKeys();
        return true;
    } catch (...) {
        return false;
    }
}
