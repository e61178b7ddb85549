#include "persons/ExerciseList.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/types/RandomKey.h"

#include <algorithm>

CExerciseList* CExerciseList::ReferencedList(const CExerciseListItem& item)
{
    return dynamic_cast<CExerciseList*>(item.GetReferencedObject());
}

bool CExerciseList::Copy(const CBaseExerciseInterface& other)
{
    const auto* source = dynamic_cast<const CExerciseList*>(&other);
    if (source == nullptr || source == this || !CBaseExercise::Copy(other))
        return source == this;
    try {
        const std::size_t n = source->m_items.size();
        if (m_items.size() > n)
            m_items.resize(n);
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (!m_items[i]->Copy(*source->m_items[i]))
                return false;
        }
        for (std::size_t i = m_items.size(); i < n; ++i) {
            auto duplicate = source->m_items[i]->Duplicate();
            auto* item = dynamic_cast<CExerciseListItem*>(duplicate.get());
            if (item == nullptr)
                return false;
            duplicate.release();
            std::unique_ptr<CExerciseListItem> held(item);
            // Appended as it stands: the copy keeps the other list's order and values.
            m_items.push_back(std::move(held));
        }
        m_reportLayout = source->m_reportLayout;
        return true;
    } catch (...) {
        return false;
    }
}

bool CExerciseList::IsLoaded() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const auto& item) { return item->IsLoaded(); });
}

bool CExerciseList::HasData() const
{
    return std::all_of(m_items.begin(), m_items.end(), [](const auto& item) { return item->HasData(); });
}

int CExerciseList::GetDuration() const
{
    int total = 0;
    for (const auto& item : m_items) {
        const int minutes = item->GetDuration();
        if (minutes > 0)
            total += minutes;
    }
    return total;
}

double CExerciseList::GetMETs() const
{
    const int duration = GetDuration();
    if (duration <= 0)
        return 0.0;
    double mets = 0.0;
    for (const auto& item : m_items) {
        double term;
        if (item->IsList())
            term = item->GetMETs();
        else
            term = item->GetMETs() * (static_cast<double>(item->GetDuration()) / 60.0 * 60.0 / duration);
        if (term > 0)
            mets += term;
    }
    return mets;
}

namespace {

template <typename Value>
double SumAboveZero(const std::vector<std::unique_ptr<CExerciseListItem>>& items, Value value)
{
    double sum = 0.0;
    for (const auto& item : items) {
        const double v = value(*item);
        if (v > 0)
            sum += v;
    }
    return sum;
}

} // namespace

double CExerciseList::GetRestingCalories(double restingEnergy) const
{
    return SumAboveZero(m_items,
                        [&](const CExerciseListItem& i) { return i.GetRestingCalories(restingEnergy); });
}

double CExerciseList::GetNetCalories(double restingEnergy) const
{
    return SumAboveZero(m_items, [&](const CExerciseListItem& i) { return i.GetNetCalories(restingEnergy); });
}

double CExerciseList::GetTotalCalories(double restingEnergy) const
{
    return SumAboveZero(m_items,
                        [&](const CExerciseListItem& i) { return i.GetTotalCalories(restingEnergy); });
}

CExerciseListItem* CExerciseList::GetItem(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

CExerciseListItem* CExerciseList::FindItemBy(long (CExerciseListItem::*keyOf)() const, long key, int& index,
                                             bool deep) const
{
    index = -1;
    for (int i = 0; i < GetItemCount(); ++i) {
        CExerciseListItem* item = m_items[static_cast<std::size_t>(i)].get();
        if ((item->*keyOf)() == key) {
            index = i;
            return item;
        }
        if (deep) {
            if (const CExerciseList* list = ReferencedList(*item)) {
                if (CExerciseListItem* found = list->FindItemBy(keyOf, key, index, true))
                    return found;
            }
        }
    }
    index = -1;
    return nullptr;
}

CExerciseListItem* CExerciseList::FindItem(long key, int& index, bool deep) const
{
    return FindItemBy(&CExerciseListItem::GetPrimaryKey, key, index, deep);
}

CExerciseListItem* CExerciseList::FindItemByReferenceKey(long key, int& index, bool deep) const
{
    return FindItemBy(&CExerciseListItem::GetKey, key, index, deep);
}

CExerciseListItem* CExerciseList::FindItemContaining(long key) const
{
    for (const auto& item : m_items) {
        if (item->GetPrimaryKey() == key)
            return item.get();
        int index = -1;
        if (const CExerciseList* list = ReferencedList(*item); list && list->FindItem(key, index, true))
            return item.get();
    }
    return nullptr;
}

CExerciseListItem* CExerciseList::FindItemContaining(const CExerciseListItem* item) const
{
    return item ? FindItemContaining(item->GetPrimaryKey()) : nullptr;
}

void CExerciseList::SortByDisplayOrder(bool ascending)
{
    const CCompareExerciseListItemDisplayOrder less(ascending);
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](const auto& a, const auto& b) { return less(a.get(), b.get()); });
}

void CExerciseList::SortByCreateDate(bool ascending)
{
    const CCompareExerciseListItemCreateDate less(ascending);
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](const auto& a, const auto& b) { return less(a.get(), b.get()); });
}

void CExerciseList::AssignNewKeys()
{
    ulvo::CRandomKey keys;
    for (const auto& item : m_items) {
        if (CExerciseList* list = ReferencedList(*item)) {
            item->SetKey(keys.NextKey());
            list->SetTemporaryKey(true);
            list->AssignNewKeys();
        }
    }
    for (const auto& item : m_items)
        item->SetPrimaryKey(keys.NextKey());
}

bool CExerciseList::AddItem(std::unique_ptr<CExerciseListItem>& item, int mode, int index)
{
    if (!item)
        return true;
    try {
        item->SetParentKey(GetKey());
        if (!item->IsValid(true))
            return true;
        const int count = GetItemCount();
        switch (mode) {
        case 1:
            if (index >= 0 && index < count) {
                m_items.insert(m_items.begin() + index, std::move(item));
            } else {
                if (item->GetDisplayOrder() < 0)
                    item->SetDisplayOrder(count);
                m_items.push_back(std::move(item));
            }
            break;
        case 2: {
            int found = -1;
            FindItem(item->GetPrimaryKey(), found, false);
            if (found >= 0)
                m_items[static_cast<std::size_t>(found)] = std::move(item);
            break;
        }
        default:
            m_items.push_back(std::move(item));
            if (m_items.back()->GetDisplayOrder() < 0)
                m_items.back()->SetDisplayOrder(GetItemCount());
            break;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool CExerciseList::RemoveItemAt(int index)
{
    if (index < 0 || index >= GetItemCount())
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

int CExerciseList::RemoveItemByKey(long key, bool deep)
{
    int result = -1;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (m_items[static_cast<std::size_t>(i)]->GetPrimaryKey() == key) {
            result = RemoveItemAt(i) ? 1 : 0;
            break;
        }
    }
    if (deep) {
        for (const auto& item : m_items) {
            if (CExerciseList* list = ReferencedList(*item)) {
                const int answer = list->RemoveItemByKey(key, true);
                if (answer != -1)
                    result = answer;
            }
        }
    }
    return result;
}

bool CExerciseList::IsValidList()
{
    bool valid = true;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (!m_items[static_cast<std::size_t>(i)]->IsValid(true)) {
            m_errorText += " ExerciseList item " + std::to_string(i) + " is invalid.";
            valid = false;
        }
    }
    return valid;
}

// ---------------------------------------------------------------------------
// Storage
// ---------------------------------------------------------------------------

long CExerciseList::GetNewKey(_ConnectionPtr connection)
{
    return CPersist::GetNewPrimaryKey(std::move(connection), GetTableName(), GetKeyColumn());
}

int CExerciseList::LoadFromDB(int, _ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    error += "CExerciseList::LoadFromDB ";
    try {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), GetTableName(), GetKeyColumn(),
                                                     ado::adLockOptimistic);
        const bool found = rs->GetRecordCount() == 1;
        if (found)
            ReadHeaderFields(rs);
        rs->Close();
        if (found) {
            if (const int result = LoadExerciseListItems(connection, error, progress))
                return result;
        }
        SortByDisplayOrder(true);
        SetTemporaryKey(false);
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += TraceADOErrors(connection);
    return 1;
}

int CExerciseList::LoadExerciseListItems(_ConnectionPtr connection, std::string& error,
                                         CIProgressDisplay* progress)
{
    error += "CExerciseList::LoadExerciseListItems ";
    RemoveAllItems();
    try {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), GetItemTableName(),
                                                     GetItemParentKeyColumn(), ado::adLockOptimistic);
        const long count = rs->GetRecordCount();
        for (long row = 0; row < count; ++row, rs->MoveNext()) {
            std::unique_ptr<CExerciseListItem> item = GetItemFactory().CreateItem();
            if (!item)
                continue;
            ReadItemFields(rs, *item);
            if (progress != nullptr && progress->ConfirmCancel("Loading :" + item->GetName()))
                break;
            if (item->LoadFromDB(item->GetDuration(), connection, error, progress) == 0)
                AddItem(item, 0, -1);
        }
        rs->Close();
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += TraceADOErrors(connection);
    return 1;
}

int CExerciseList::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    try {
        // A key drawn at random (or none) may belong to another list's row:
        // the first save takes a key that the table does not hold.
        if (HasTemporaryKey() || GetKey() < 1) {
            SetKey(GetNewKey(connection));
            SetTemporaryKey(false);
        }
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), GetTableName(), GetKeyColumn(),
                                                     ado::adLockOptimistic);
        if (rs->GetRecordCount() == 0) {
            rs->AddNew();
            daxLayer::SetField(rs, GetKeyColumn(), GetKey());
        }
        WriteHeaderFields(rs);
        rs->Update();
        rs->Close();
        if (RemoveExerciseListItems(connection, error) != 0 || SaveExerciseListItems(connection, error) != 0)
            return 1;
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += TraceADOErrors(connection);
    return 1;
}

int CExerciseList::RemoveExerciseListItems(_ConnectionPtr connection, std::string& error)
{
    error += "CExerciseList::RemoveExerciseListItems ";
    try {
        daxLayer::DeleteFromTable(connection, GetKey(), GetItemTableName(), GetItemParentKeyColumn());
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += TraceADOErrors(connection);
    return 1;
}

int CExerciseList::SaveExerciseListItems(_ConnectionPtr connection, std::string& error)
{
    error += "CExerciseList::SaveExerciseListItems ";
    try {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), GetItemTableName(),
                                                     GetItemParentKeyColumn(), ado::adLockOptimistic);
        for (const auto& item : m_items) {
            if (CExerciseList* list = ReferencedList(*item)) {
                if (list->SaveToDB(connection, error) != 0)
                    return 1;
            }
            item->SetParentKey(GetKey());
            // The item's own key is checked against its own table.
            item->SetPrimaryKey(
                CPersist::GetNewPrimaryKey(connection, GetItemTableName(), GetItemKeyColumn()));
            rs->AddNew();
            WriteItemFields(rs, *item);
            rs->Update();
        }
        rs->Close();
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += TraceADOErrors(connection);
    return 1;
}

int CExerciseList::Refresh(_ConnectionPtr connection, std::string& error)
{
    error += "CExerciseList::Refresh ";
    int result = 0;
    try {
        for (const auto& item : m_items) {
            std::string itemError;
            if (item->Reload(connection, itemError) != 0) {
                error += itemError;
                result = 1;
            }
        }
        return result;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += TraceADOErrors(connection);
    return 1;
}
