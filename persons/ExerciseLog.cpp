#include "persons/ExerciseLog.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/text/DateText.h"
#include "foundation/types/RandomKey.h"

#include <cstdio>

void CExerciseLog::ReadHeaderFields(_RecordsetPtr recordset)
{
    std::string name;
    daxLayer::GetField(recordset, L"ExerciseLogName", name, std::string());
    SetName(name);
}

void CExerciseLog::WriteHeaderFields(_RecordsetPtr recordset)
{
    daxLayer::SetField(recordset, L"ExerciseLogName", GetName());
}

void CExerciseLog::ReadItemFields(_RecordsetPtr recordset, CExerciseListItem& item)
{
    long key = -1;
    daxLayer::GetField(recordset, L"ExerciseLogItemKey", key, -1L);
    item.SetPrimaryKey(key);
    daxLayer::GetField(recordset, L"ExerciseDayKey", key, -1L);
    item.SetKey(key);
    std::string name;
    daxLayer::GetField(recordset, L"ExerciseDayName", name, std::string());
    item.SetName(name);
}

void CExerciseLog::WriteItemFields(_RecordsetPtr recordset, CExerciseListItem& item)
{
    daxLayer::SetField(recordset, L"ExerciseLogItemKey", item.GetPrimaryKey());
    daxLayer::SetField(recordset, L"ExerciseLogKey", GetKey());
    daxLayer::SetField(recordset, L"ExerciseDayKey", item.GetKey());
    daxLayer::SetField(recordset, L"ExerciseDayName", item.GetName());
}

CExerciseDay* CExerciseLog::GetDay(int index) const
{
    const CExerciseListItem* item = GetItem(index);
    return item ? dynamic_cast<CExerciseDay*>(item->GetReferencedObject()) : nullptr;
}

std::unique_ptr<CExerciseListItem> CExerciseLog::CreateDay(long dayKey, const std::string& name,
                                                           const SYSTEMTIME& date)
{
    std::unique_ptr<CExerciseListItem> item = m_itemFactory.CreateItem();
    if (!item)
        return nullptr;
    const bool temporary = dayKey < 1;
    if (temporary)
        dayKey = ulvo::CRandomKey().NextKey();
    item->SetName(name);
    auto object = GetFactory().CreateNew(CExerciseDay::kDataType);
    auto* day = dynamic_cast<CExerciseDay*>(object.get());
    if (day == nullptr)
        return nullptr;
    day->SetKey(dayKey);
    day->SetTemporaryKey(temporary);
    day->SetName(name);
    day->SetCreateDate(date);
    day->SetModifyDate(CurrentUtcSystemTime());
    item->SetKey(dayKey);
    item->SetReferencedObject(std::move(object));
    return item;
}

std::string CExerciseLog::GetNewDayName(SYSTEMTIME& date) const
{
    date = CurrentUtcSystemTime();
    for (const auto& item : m_items) {
        if (!item->IsLoaded())
            continue;
        const SYSTEMTIME created = item->GetCreateDate();
        if (CompareSystemTimeDates(created, date) != 0)
            date = created;
    }
    std::string name = "Day 1";
    if (!m_items.empty()) {
        name = "Day " + std::to_string(m_items.size() + 1);
        AddOneDay(date);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d/%d", date.wMonth, date.wDay, date.wYear);
    return name + " (" + text + ")";
}

void CExerciseLog::UpdateParentKeys()
{
    for (const auto& logItem : m_items) {
        logItem->SetParentKey(GetKey());
        if (CExerciseList* day = ReferencedList(*logItem)) {
            for (int i = 0; i < day->GetItemCount(); ++i) {
                day->GetItem(i)->SetDayKey(day->GetKey());
                day->GetItem(i)->SetParentKey(day->GetKey());
            }
        }
    }
}

bool CExerciseLog::DetachMovedItem(const CExerciseListItem& item)
{
    int index = -1;
    const CExerciseListItem* found = FindItem(item.GetPrimaryKey(), index, true);
    if (found == nullptr)
        return true;
    if (found->GetDayKey() == item.GetDayKey())
        return false;
    RemoveItemByKey(item.GetPrimaryKey(), true);
    return true;
}

bool CExerciseLog::AddItem(std::unique_ptr<CExerciseListItem>& item, int mode, int index)
{
    if (!item)
        return true;
    if (item->GetDataType() == CExerciseLogItem::kDataType)
        return CExerciseList::AddItem(item, mode, index);
    if (item->GetDataType() != CExerciseDayItem::kDataType)
        return false;
    try {
        int position = -1;
        CExerciseListItem* dayItem = FindItemByReferenceKey(item->GetDayKey(), position, false);
        if (dayItem == nullptr) {
            std::unique_ptr<CExerciseListItem> created =
                CreateDay(item->GetDayKey(), "Day 1", CurrentUtcSystemTime());
            if (!created)
                return false;
            CExerciseListItem* placed = created.get();
            if (!CExerciseList::AddItem(created, 0, -1) || created)
                return false;
            dayItem = placed;
            mode = 0;
            index = -1;
            // A day made on demand gives the item its key.
            item->SetDayKey(dayItem->GetKey());
        }
        auto* day = dynamic_cast<CExerciseDay*>(dayItem->GetReferencedObject());
        if (day == nullptr)
            return false;
        if (DetachMovedItem(*item)) {
            mode = 0;
            index = -1;
        }
        if (!day->AddItem(item, mode, index))
            return false;
        UpdateParentKeys();
        return true;
    } catch (...) {
        return false;
    }
}

int CExerciseLog::RemoveItemByKey(long key, bool deep)
{
    const int result = CExerciseList::RemoveItemByKey(key, deep);
    ReservedHook();
    return result;
}

bool CExerciseLog::IsValidList()
{
    if (!CExerciseList::IsValidList())
        return false;
    bool shared = false;
    for (int i = 0; i < GetItemCount() && !shared; ++i) {
        for (int j = i + 1; j < GetItemCount(); ++j) {
            if (CompareSystemTimeDates(m_items[static_cast<std::size_t>(i)]->GetCreateDate(),
                                       m_items[static_cast<std::size_t>(j)]->GetCreateDate()) == 0) {
                shared = true;
                break;
            }
        }
    }
    if (shared && !m_items.empty()) {
        SYSTEMTIME date = m_items.front()->GetCreateDate();
        for (const auto& item : m_items) {
            AddOneDay(date);
            item->SetCreateDate(date);
        }
    }
    return true;
}
