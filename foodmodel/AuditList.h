#pragma once
// The audit entries of one item, stored in DocumentAuditTrail under the
// item's key. The trail only grows: a save adds the entries that the item's
// rows do not hold yet and never deletes rows, so entries that other users
// saved for the same item in the meantime survive.
//
// The date format and the formatting of dates come from the concrete list
// that the application hands to each item.

#include "foodmodel/AuditItem.h"
#include "platform/ado/Ado.h"

#include <memory>
#include <string>
#include <vector>

class CAuditList
{
public:
    static constexpr const char* kDateTimeFormat = "%m/%d/%Y %I:%M %p";

    CAuditList() = default;
    CAuditList(const CAuditList&) = delete;
    CAuditList& operator=(const CAuditList&) = delete;
    virtual ~CAuditList() = default;
    // The user's preferred date format.
    virtual std::string GetDateFormat() const = 0;
    // A local date and time in a strftime-style format.
    virtual std::string FormatDateTime(const SYSTEMTIME& localTime, const std::string& format) const = 0;
    // A new, empty list of the same concrete kind.
    virtual std::unique_ptr<CAuditList> CreateNew() const = 0;
    // Appends copies of the other list's entries; this list is not emptied first.
    virtual void CopyFrom(const CAuditList& other);

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The index must be below the count.
    void GetAt(CAuditItem& item, int index) const { item = m_items.at(static_cast<std::size_t>(index)); }
    void Add(const CAuditItem& item) { m_items.push_back(item); }
    void RemoveAt(int index);
    void Clear() { m_items.clear(); }

    // " - ", the date in local time ("%m/%d/%Y %I:%M %p"; a date before 1900
    // shows as 12/12/1900 with its time of day), " - " and the owner name.
    std::string BuildHeaderText(const std::string& ownerName, const SYSTEMTIME& utc) const;
    // Every entry's full text in list order.
    std::string GetFullText() const;

    // Replaces the entries with the item's rows, oldest first (entries within
    // one second keep the order of their rows). Data-access and database
    // errors leave to the caller.
    void LoadFromDB(_ConnectionPtr connection, int itemKey);
    // Writes every entry that the item's rows do not hold yet: new entries
    // (given the current UTC time) and entries that came from another item's
    // trail (a copied item), in list order; marks them stored under the key
    // once the outermost transaction commits (at once outside of one).
    void SaveToDB(_ConnectionPtr connection, int itemKey);

private:
    std::string LocalDateText(const SYSTEMTIME& utc) const;

    std::vector<CAuditItem> m_items;
    // Lets a save's commit, which may come after the list is gone, find it.
    std::shared_ptr<CAuditList*> m_alive = std::make_shared<CAuditList*>(this);
};
