#pragma once
// One exercise day: its activities (day items, data type 17) with their
// durations, stored in ExerciseDay and ExerciseDayItem.

#include "persons/ExerciseList.h"

class CExerciseDay : public CExerciseList
{
public:
    static constexpr int kDataType = 16;
    using CExerciseList::CExerciseList;

    int GetDataType() const override { return kDataType; }
    // An empty day counts as loaded.
    bool IsLoaded() const override { return m_items.empty() || CExerciseList::IsLoaded(); }

    std::wstring GetTableName() const override { return L"ExerciseDay"; }
    std::wstring GetKeyColumn() const override { return L"ExerciseDayKey"; }
    std::wstring GetItemTableName() const override { return L"ExerciseDayItem"; }
    std::wstring GetItemKeyColumn() const override { return L"ExerciseDayItemKey"; }
    std::wstring GetItemParentKeyColumn() const override { return L"ExerciseDayKey"; }
    std::wstring GetReferencedItemTableName() const override { return L"ExerciseDayItem"; }
    std::wstring GetReferencedKeyColumn() const override { return L"ExerciseDayKey"; }
    void ReadHeaderFields(_RecordsetPtr recordset) override;
    void WriteHeaderFields(_RecordsetPtr recordset) override;
    void ReadItemFields(_RecordsetPtr recordset, CExerciseListItem& item) override;
    void WriteItemFields(_RecordsetPtr recordset, CExerciseListItem& item) override;
    CExerciseListItemFactory& GetItemFactory() override { return m_itemFactory; }

    // Only day items (17); afterwards every item carries the day's key.
    using CExerciseList::AddItem;
    bool AddItem(std::unique_ptr<CExerciseListItem>& item, int mode, int index) override;

private:
    CExerciseDayItemFactory m_itemFactory;
};
