#include "foodmodel/AuditList.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/ScopedTransaction.h"
#include "foundation/text/DateText.h"

#include <algorithm>

void CAuditList::CopyFrom(const CAuditList& other)
{
    if (&other == this)
        return;
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
}

void CAuditList::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_items.erase(m_items.begin() + index);
}

std::string CAuditList::LocalDateText(const SYSTEMTIME& utc) const
{
    SYSTEMTIME local = UTCToLocalSystemTime(utc);
    if (local.wYear < 1900) {
        local.wYear = 1900;
        local.wMonth = 12;
        local.wDay = 12;
    }
    return FormatDateTime(local, kDateTimeFormat);
}

std::string CAuditList::BuildHeaderText(const std::string& ownerName, const SYSTEMTIME& utc) const
{
    return " - " + LocalDateText(utc) + " - " + ownerName;
}

std::string CAuditList::GetFullText() const
{
    std::string text;
    for (const CAuditItem& item : m_items)
        text += item.GetFullText();
    return text;
}

void CAuditList::LoadFromDB(_ConnectionPtr connection, int itemKey)
{
    _RecordsetPtr rs = daxLayer::SelectFromTable(connection, itemKey, L"DocumentAuditTrail", L"PrimaryKey",
                                                 ado::adLockReadOnly);
    while (!rs->GetEndOfFile()) {
        CAuditItem item;
        item.SetKey(itemKey);
        std::string owner;
        daxLayer::GetField(rs, L"OwnerName", owner, std::string());
        item.SetOwnerName(owner);
        SYSTEMTIME date;
        daxLayer::GetField(rs, L"ModifyDate", date);
        item.SetModifyDate(date);
        item.SetDateText(LocalDateText(date));
        item.SetFullText(BuildHeaderText(owner, date));
        std::string comment;
        daxLayer::GetField(rs, L"Comment", comment, std::string());
        item.SetComment(comment);
        item.SetStored(true);
        m_items.push_back(item);
        rs->MoveNext();
    }
    rs->Close();
    std::stable_sort(m_items.begin(), m_items.end(), [](const CAuditItem& a, const CAuditItem& b) {
        return CompareSystemTimes(a.GetModifyDate(), b.GetModifyDate()) < 0;
    });
}

void CAuditList::SaveToDB(_ConnectionPtr connection, int itemKey)
{
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].IsStored() || m_items[i].GetKey() != itemKey)
            pending.push_back(i);
    }
    if (pending.empty())
        return;

    // The new entries' dates are the time of this save; they and the stored
    // marks change in the list only once every row is written.
    const SYSTEMTIME now = CurrentUtcSystemTime();
    std::vector<SYSTEMTIME> dates;
    CPersist::detail::ScopedTransaction transaction(connection);
    _RecordsetPtr rs = daxLayer::SelectFromTable(connection, itemKey, L"DocumentAuditTrail", L"PrimaryKey",
                                                 ado::adLockOptimistic);
    for (std::size_t index : pending) {
        const CAuditItem& item = m_items[index];
        const SYSTEMTIME date = item.IsStored() ? item.GetModifyDate() : now;
        rs->AddNew();
        daxLayer::SetField(rs, L"PrimaryKey", static_cast<long>(itemKey));
        daxLayer::SetField(rs, L"OwnerName", item.GetOwnerName());
        daxLayer::SetField(rs, L"ModifyDate", date);
        daxLayer::SetField(rs, L"Comment", item.GetComment());
        rs->Update();
        dates.push_back(date);
    }
    rs->Close();
    transaction.Commit();
    // The rows are only kept when the save around this one commits too; a
    // save rolled back later leaves the entries to be written by the next.
    std::weak_ptr<CAuditList*> alive = m_alive;
    connection->WhenCommitted([alive, pending, dates, itemKey](bool committed) {
        const std::shared_ptr<CAuditList*> list = alive.lock();
        if (!committed || !list)
            return;
        std::vector<CAuditItem>& items = (*list)->m_items;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (pending[i] >= items.size())
                continue;
            CAuditItem& item = items[pending[i]];
            item.SetModifyDate(dates[i]);
            item.SetKey(itemKey);
            item.SetStored(true);
        }
    });
}
