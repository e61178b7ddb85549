#include "persons/PersonTrackingList.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/text/DateText.h"

#include <algorithm>

CPersonTrackingItem* CPersonTrackingList::GetAt(int position) const
{
    if (position < 0 || position >= GetCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(position)].get();
}

bool CPersonTrackingList::Add(std::unique_ptr<CPersonTrackingItem> entry)
{
    if (!entry)
        return false;
    try {
        m_items.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        return false;
    }
    Sort();
    return true;
}

bool CPersonTrackingList::RemoveAt(int position)
{
    if (position < 0 || position >= GetCount())
        return false;
    m_items.erase(m_items.begin() + position);
    return true;
}

void CPersonTrackingList::Sort()
{
    std::sort(m_items.begin(), m_items.end(),
              [](const auto& a, const auto& b) { return CPersonTrackingItemDateLess(a.get(), b.get()); });
}

bool CPersonTrackingList::CopyFrom(const CPersonTrackingList& other)
{
    if (&other == this)
        return true;
    Clear();
    for (const auto& entry : other.m_items) {
        auto copy = entry->Clone();
        if (!copy)
            return false;
        m_items.push_back(std::move(copy));
    }
    Sort();
    m_key = other.m_key;
    return true;
}

std::unique_ptr<CPersonTrackingList> CPersonTrackingList::Clone() const
{
    auto copy = std::make_unique<CPersonTrackingList>(m_key);
    if (!copy->CopyFrom(*this))
        return nullptr;
    return copy;
}

bool CPersonTrackingList::IsDateUnique(const SYSTEMTIME& date, int from, bool skip) const
{
    for (int i = std::max(from, 0); i < GetCount(); ++i) {
        if (i == from && skip)
            continue;
        if (CompareSystemTimeDates(m_items[static_cast<std::size_t>(i)]->GetCreateDate(), date) == 0)
            return false;
    }
    return true;
}

bool CPersonTrackingList::IsValid() const
{
    if (m_key == 0 || m_key < -1)
        return false;
    for (int i = 0; i < GetCount(); ++i) {
        const CPersonTrackingItem& entry = *m_items[static_cast<std::size_t>(i)];
        if (!entry.IsValid() || !IsDateUnique(entry.GetCreateDate(), i, true))
            return false;
    }
    return true;
}

int CPersonTrackingList::LoadFromDB(_ConnectionPtr connection, std::string& error, CIProgressDisplay*)
{
    Clear();
    try {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, m_key, L"PersonTracking", L"PersonKey",
                                                     ado::adLockOptimistic);
        const long count = rs->GetRecordCount();
        for (long row = 0; row < count; ++row, rs->MoveNext()) {
            auto entry = std::make_unique<CPersonTrackingItem>();
            SYSTEMTIME date;
            daxLayer::GetField(rs, L"CreateDate", date);
            // A row without a date keeps the entry's own (today).
            if (date.wYear != 0)
                entry->SetCreateDate(date);
            std::string text;
            daxLayer::GetField(rs, L"Notes", text, std::string());
            entry->SetNotes(text);
            daxLayer::GetField(rs, L"Medications", text, std::string());
            entry->SetMedications(text);
            double number = -1;
            daxLayer::GetField(rs, L"Weight", number, -1.0);
            entry->SetWeight(number);
            long pressure = -1;
            daxLayer::GetField(rs, L"BPSystolic", pressure, -1L);
            entry->SetBPSystolic(static_cast<int>(pressure));
            daxLayer::GetField(rs, L"BPDiastolic", pressure, -1L);
            entry->SetBPDiastolic(static_cast<int>(pressure));
            for (int i = 0; i < CPersonTrackingItem::kLabValueCount; ++i) {
                daxLayer::GetField(rs, CPersonTrackingItem::GetLabValueColumn(i), number, -1.0);
                entry->SetLabValue(i, number);
            }
            Add(std::move(entry));
        }
        rs->Close();
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error, "Unknown error.");
    }
    return 1;
}

int CPersonTrackingList::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    try {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, m_key, L"PersonTracking", L"PersonKey",
                                                     ado::adLockOptimistic);
        for (const auto& entry : m_items) {
            rs->AddNew();
            daxLayer::SetField(rs, L"PersonKey", m_key);
            daxLayer::SetField(rs, L"CreateDate", entry->GetCreateDate());
            daxLayer::SetField(rs, L"Notes", entry->GetNotes());
            daxLayer::SetField(rs, L"Medications", entry->GetMedications());
            daxLayer::SetField(rs, L"Weight", entry->GetWeight());
            daxLayer::SetField(rs, L"BPSystolic", static_cast<long>(entry->GetBPSystolic()));
            daxLayer::SetField(rs, L"BPDiastolic", static_cast<long>(entry->GetBPDiastolic()));
            for (int i = 0; i < CPersonTrackingItem::kLabValueCount; ++i)
                daxLayer::SetField(rs, CPersonTrackingItem::GetLabValueColumn(i), entry->GetLabValue(i));
            rs->Update();
        }
        rs->Close();
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error, "Unknown error. ");
    }
    return 1;
}
