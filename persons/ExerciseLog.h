#pragma once
// A person's exercise log: its exercise days (log items, data type 15, each
// referring to a day), stored in ExerciseLog and ExerciseLogItem under the
// person's key. A day item added to the log finds its day by day key (a day
// "Day 1" is made when none has it), and a day item moved between days leaves
// its old day.

#include "persons/ExerciseDay.h"

class CExerciseLog : public CExerciseList
{
public:
    static constexpr int kDataType = 14;
    using CExerciseList::CExerciseList;

    int GetDataType() const override { return kDataType; }

    std::wstring GetTableName() const override { return L"ExerciseLog"; }
    std::wstring GetKeyColumn() const override { return L"ExerciseLogKey"; }
    std::wstring GetItemTableName() const override { return L"ExerciseLogItem"; }
    std::wstring GetItemKeyColumn() const override { return L"ExerciseLogItemKey"; }
    std::wstring GetItemParentKeyColumn() const override { return L"ExerciseLogKey"; }
    std::wstring GetReferencedItemTableName() const override { return L"ExerciseDayItem"; }
    std::wstring GetReferencedKeyColumn() const override { return L"ExerciseDayKey"; }
    void ReadHeaderFields(_RecordsetPtr recordset) override;
    void WriteHeaderFields(_RecordsetPtr recordset) override;
    void ReadItemFields(_RecordsetPtr recordset, CExerciseListItem& item) override;
    void WriteItemFields(_RecordsetPtr recordset, CExerciseListItem& item) override;
    CExerciseListItemFactory& GetItemFactory() override { return m_itemFactory; }

    // Log items (15) as the base places them; day items (17) into their day.
    using CExerciseList::AddItem;
    bool AddItem(std::unique_ptr<CExerciseListItem>& item, int mode, int index) override;
    int RemoveItemByKey(long key, bool deep) override;
    // The items' validity, then unique day dates: when two days share a
    // calendar date, all days are re-dated one day apart, starting one day
    // after the first day's date. True once the items are valid.
    bool IsValidList() override;

    // A new log item (not yet in the log) referring to a new day with the
    // key (a fresh one for -1 or a key below 1), name and date.
    std::unique_ptr<CExerciseListItem> CreateDay(long dayKey, const std::string& name,
                                                 const SYSTEMTIME& date);
    // "Day n (m/d/yyyy)" for the next day and its date (UTC, one calendar day
    // after the last loaded day, or today for the first).
    std::string GetNewDayName(SYSTEMTIME& date) const;
    // Every day item carries its day's key.
    void UpdateParentKeys();
    // Removes an item with the same own record key from another day; false
    // when it sits in the same day already.
    bool DetachMovedItem(const CExerciseListItem& item);

    CExerciseDay* GetDay(int index) const;

private:
    CExerciseLogItemFactory m_itemFactory;
};
