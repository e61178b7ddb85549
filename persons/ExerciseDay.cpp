#include "persons/ExerciseDay.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/text/DateText.h"

void CExerciseDay::ReadHeaderFields(_RecordsetPtr recordset)
{
    std::string name;
    SYSTEMTIME created;
    SYSTEMTIME modified;
    daxLayer::GetField(recordset, L"ExerciseDayName", name, std::string());
    daxLayer::GetField(recordset, L"CreateDate", created);
    daxLayer::GetField(recordset, L"ModifyDate", modified);
    SetName(name);
    SetModifyDate(modified);
    SetCreateDate(created);
}

void CExerciseDay::WriteHeaderFields(_RecordsetPtr recordset)
{
    daxLayer::SetField(recordset, L"ExerciseDayName", GetName());
    daxLayer::SetField(recordset, L"ModifyDate", CurrentUtcSystemTime());
    daxLayer::SetField(recordset, L"CreateDate", GetCreateDate());
}

void CExerciseDay::ReadItemFields(_RecordsetPtr recordset, CExerciseListItem& item)
{
    long key = -1;
    daxLayer::GetField(recordset, L"ExerciseDayItemKey", key, -1L);
    item.SetPrimaryKey(key);
    std::string name;
    daxLayer::GetField(recordset, L"ActivityName", name, std::string());
    item.SetName(name);
    long number = -1;
    daxLayer::GetField(recordset, L"DurationMinutes", number, -1L);
    item.SetDuration(static_cast<int>(number));
    daxLayer::GetField(recordset, L"DisplayOrder", number, -1L);
    item.SetDisplayOrder(static_cast<int>(number));
    daxLayer::GetField(recordset, L"ActivityKey", key, -1L);
    item.SetItemKey(CItemKey(static_cast<int>(key), 1, 6));
}

void CExerciseDay::WriteItemFields(_RecordsetPtr recordset, CExerciseListItem& item)
{
    item.SetDayKey(GetKey());
    daxLayer::SetField(recordset, L"ExerciseDayItemKey", item.GetPrimaryKey());
    daxLayer::SetField(recordset, L"ExerciseDayKey", GetKey());
    daxLayer::SetField(recordset, L"ActivityKey", item.GetKey());
    daxLayer::SetField(recordset, L"ActivityName", item.GetName());
    daxLayer::SetField(recordset, L"DurationMinutes", static_cast<long>(item.GetDuration()));
    daxLayer::SetField(recordset, L"DisplayOrder", static_cast<long>(item.GetDisplayOrder()));
}

bool CExerciseDay::AddItem(std::unique_ptr<CExerciseListItem>& item, int mode, int index)
{
    if (item && item->GetDataType() != CExerciseDayItem::kDataType)
        return false;
    if (!CExerciseList::AddItem(item, mode, index))
        return false;
    for (const auto& entry : m_items)
        entry->SetDayKey(GetKey());
    return true;
}
