#pragma once
// A person's diet log (data type 12): the days the person ate, keyed by the
// person's key and stored in DietLog with one DietLogItem row per day.
//
// This version holds the log's header and its list of day entries (items of
// data type 13, each a food interface object that refers to the day); the
// days themselves (their meals and foods, the placement of foods into days
// and meals, new-day names and re-dating) come with the foodlist classes.
// Until then the log refuses to store or read day rows rather than drop them:
// a save of a log holding days, or a load of a stored log that has day rows,
// fails with a reason.

#include "foodmodel/BaseFoodInterface.h"
#include "foundation/types/ItemKey.h"
#include "platform/ado/Ado.h"

#include <memory>
#include <string>
#include <vector>

class CPersonDietLog
{
public:
    static constexpr int kDataType = 12;
    static constexpr int kDayEntryDataType = 13;

    explicit CPersonDietLog(const CItemKey& itemKey) : m_itemKey(itemKey) {}
    CPersonDietLog(const CPersonDietLog&) = delete;
    CPersonDietLog& operator=(const CPersonDietLog&) = delete;
    virtual ~CPersonDietLog() = default;

    int GetDataType() const { return kDataType; }
    CItemKey GetItemKey() const { return m_itemKey; }
    int GetKey() const { return m_itemKey.GetKey(); }
    void SetKey(int key) { m_itemKey.SetKey(key); }
    std::string GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetUlvoCode() const { return m_ulvoCode; }
    void SetUlvoCode(int code) { m_ulvoCode = code; }
    std::string GetErrorText() const { return m_errorText; }

    // Day entries.
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Null outside 0 .. count - 1.
    CBaseFoodInterface* GetItem(int position) const;
    // Day entries (data type 13) only: mode 0 appends, 1 inserts at the
    // index (appends outside the list), 2 replaces the entry with the same
    // key (nothing when none has it). The log takes the entry when it places
    // it (the pointer is then emptied).
    bool AddFoodlistItem(std::unique_ptr<CBaseFoodInterface>& item, int mode, int index);
    // The removed position, or -1 outside the list.
    int RemoveItemAt(int position);
    void RemoveAll() { m_items.clear(); }

    // Parent keys of the days, their meals and foods: nothing below the day
    // entries is held yet.
    void UpdateParentKeys() {}
    // Always true (day dates are kept unique by the day model).
    bool Validate() { return true; }
    // The header and clones of the other's day entries.
    bool CopyFrom(const CPersonDietLog& other);

    // 0 for success, 1 for failure (reasons appended to error).
    int LoadFromDB(_ConnectionPtr connection, std::string& error);
    int SaveToDB(_ConnectionPtr connection, std::string& error);

private:
    CItemKey m_itemKey;
    std::string m_name;
    int m_ulvoCode = 0;
    std::string m_errorText;
    std::vector<std::unique_ptr<CBaseFoodInterface>> m_items;
};
