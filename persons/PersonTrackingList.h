#pragma once
// A person's clinical record: entries kept in calendar-date order, at most one
// per calendar day in a valid list. Stored in PersonTracking, one row per
// entry, always rewritten as a whole (the person's save deletes the rows of
// its key first).

#include "foundation/services/ProgressDisplay.h"
#include "persons/PersonTrackingItem.h"
#include "platform/ado/Ado.h"

#include <memory>
#include <string>
#include <vector>

class CPersonTrackingList
{
public:
    explicit CPersonTrackingList(long personKey) : m_key(personKey) {}
    virtual ~CPersonTrackingList() { Clear(); }
    CPersonTrackingList(const CPersonTrackingList&) = delete;
    CPersonTrackingList& operator=(const CPersonTrackingList&) = delete;

    long GetKey() const { return m_key; }
    void SetKey(long key) { m_key = key; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Null outside 0 .. count - 1; the list keeps the entry.
    CPersonTrackingItem* GetAt(int position) const;
    // Appends and sorts; the list owns the entry from then on. A null entry is
    // refused (false).
    bool Add(std::unique_ptr<CPersonTrackingItem> entry);
    // Deletes the entry; false (nothing changes) outside 0 .. count - 1.
    bool RemoveAt(int position);
    void Clear() { m_items.clear(); }
    // Earliest calendar day first; entries of one day in no set order.
    void Sort();

    // Clear, then clones of the other's entries; sorted, with its person key.
    bool CopyFrom(const CPersonTrackingList& other);
    std::unique_ptr<CPersonTrackingList> Clone() const;

    // False when an entry from position `from` on (position `from` itself
    // passed over when skip is set) falls on the date's calendar day.
    bool IsDateUnique(const SYSTEMTIME& date, int from, bool skip) const;
    // A person key of -1 or above 0, and no two entries on one calendar day.
    bool IsValid() const;

    // 0 for success, 1 for failure (the reason appended to error). The
    // progress display is accepted and not used.
    int LoadFromDB(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress);
    int SaveToDB(_ConnectionPtr connection, std::string& error);

private:
    long m_key;
    std::vector<std::unique_ptr<CPersonTrackingItem>> m_items;
};
