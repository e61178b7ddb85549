#pragma once
// A list of exercise items (an exercise day of activities, or the exercise log
// of days), with the list values (duration, duration-weighted METs, calorie
// sums), placement, search, validity and copying, and the loading and saving
// that the day and the log share: each supplies its table and column names and
// reads and writes its own header and item rows.

#include "persons/BaseExercise.h"
#include "persons/ExerciseListItem.h"

#include <memory>
#include <string>
#include <vector>

class CExerciseList : public CBaseExercise
{
public:
    explicit CExerciseList(const CItemKey& itemKey) : CBaseExercise(itemKey) {}

    // The header fields, then the other's items: own items beyond the other's
    // count go, the rest copy the other's item at the same position, and
    // duplicates of the other's further items are appended.
    bool Copy(const CBaseExerciseInterface& other) override;
    bool IsLoaded() const override;
    // Every item has data (true when empty).
    bool HasData() const override;
    bool IsValid(bool) const override { return true; }
    bool IsList() const override { return true; }
    int LoadFromDB(int duration, _ConnectionPtr connection, std::string& error,
                   CIProgressDisplay* progress = nullptr) override;
    // The sum of the items' durations above 0.
    int GetDuration() const override;
    // The duration-weighted mean of the activities' METs; for an item that is a
    // list, that list's METs are added. 0 without any duration.
    double GetMETs() const override;
    // Sums of the items' values above 0.
    double GetRestingCalories(double restingEnergy) const override;
    double GetNetCalories(double restingEnergy) const override;
    double GetTotalCalories(double restingEnergy) const override;

    // Storage names and rows.
    virtual std::wstring GetTableName() const = 0;
    virtual std::wstring GetKeyColumn() const = 0;
    virtual std::wstring GetItemTableName() const = 0;
    virtual std::wstring GetItemKeyColumn() const = 0;
    virtual std::wstring GetItemParentKeyColumn() const = 0;
    virtual std::wstring GetReferencedItemTableName() const = 0;
    virtual std::wstring GetReferencedKeyColumn() const = 0;
    virtual void ReadHeaderFields(_RecordsetPtr recordset) = 0;
    virtual void WriteHeaderFields(_RecordsetPtr recordset) = 0;
    virtual void ReadItemFields(_RecordsetPtr, CExerciseListItem&) {}
    virtual void WriteItemFields(_RecordsetPtr, CExerciseListItem&) {}
    // A key that the list's own table does not hold (data-access errors pass on).
    virtual long GetNewKey(_ConnectionPtr connection);
    virtual int Refresh(_ConnectionPtr connection, std::string& error);
    // The header row (a list with a temporary key first gets a free one),
    // then the item rows written anew.
    virtual int SaveToDB(_ConnectionPtr connection, std::string& error);
    virtual int LoadExerciseListItems(_ConnectionPtr connection, std::string& error,
                                      CIProgressDisplay* progress = nullptr);
    virtual int RemoveExerciseListItems(_ConnectionPtr connection, std::string& error);
    // Every item gets a new own record key, free in the item table.
    virtual int SaveExerciseListItems(_ConnectionPtr connection, std::string& error);
    virtual int ReservedHook() { return 0; }
    virtual CExerciseListItemFactory& GetItemFactory() = 0;
    // -1 when no item has the key; else the result of RemoveItemAt (1 or 0).
    virtual int RemoveItemByKey(long key, bool deep);
    // Placement: mode 0 append, 1 insert at index, 2 replace the item with
    // the same own record key. The list takes the item only when it places
    // it (the pointer is then emptied); an item that is not valid is left
    // with the caller and the answer is still true.
    virtual bool AddItem(std::unique_ptr<CExerciseListItem>& item, int mode, int index);
    bool AddItem(std::unique_ptr<CExerciseListItem>&& item, int mode, int index)
    {
        std::unique_ptr<CExerciseListItem> held = std::move(item);
        return AddItem(held, mode, index);
    }
    // Deletes the item; false outside 0 .. count - 1.
    virtual bool RemoveItemAt(int index);
    // Each invalid item appends " ExerciseList item <i> is invalid.".
    virtual bool IsValidList();

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Null outside 0 .. count - 1.
    CExerciseListItem* GetItem(int index) const;
    void RemoveAllItems() { m_items.clear(); }
    // By own record key; index is the position within the list that holds it.
    CExerciseListItem* FindItem(long key, int& index, bool deep) const;
    // By GetKey of the items (the referenced object's key).
    CExerciseListItem* FindItemByReferenceKey(long key, int& index, bool deep) const;
    // The top-level item whose own key is the key or whose list holds it at any depth.
    CExerciseListItem* FindItemContaining(long key) const;
    CExerciseListItem* FindItemContaining(const CExerciseListItem* item) const;
    void SortByDisplayOrder(bool ascending);
    void SortByCreateDate(bool ascending);
    // Fresh random keys for the lists the items refer to (marked temporary)
    // and for every item's own record.
    void AssignNewKeys();

    int GetReportLayout() const { return m_reportLayout; }
    void SetReportLayout(int layout) { m_reportLayout = layout; }

protected:
    // The list an item refers to, when it is loaded and is a list.
    static CExerciseList* ReferencedList(const CExerciseListItem& item);

    std::vector<std::unique_ptr<CExerciseListItem>> m_items;
    int m_reportLayout = 0;

private:
    // The item whose key (as the getter gives it) is the key, in this list
    // or, deep, in the lists its items refer to.
    CExerciseListItem* FindItemBy(long (CExerciseListItem::*keyOf)() const, long key, int& index,
                                  bool deep) const;
};
