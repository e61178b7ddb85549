// The generic load, save, refresh and delete of a foodlist's header row and
// item rows. The list names no table or column itself: its kind does.

#include "foodmodel/Foodlist.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using CPersist::detail::Attempt;

constexpr int kFirstUserKey = 2'000'000;

// A stored quantity as it stands, also one that is negative or not a number.
std::string QuantityText(const CQuantity& quantity)
{
    if (quantity.HasText())
        return quantity.GetText();
    char text[64];
    std::snprintf(text, sizeof text, "%g", quantity.GetValue());
    return text;
}

} // namespace

long CFoodlist::GetUniqueKey(_ConnectionPtr connection)
{
    return CPersist::GetNewPrimaryKey(std::move(connection), GetTableName(), GetKeyColumnName());
}

int CFoodlist::LoadFromDB(const CMeasuredQuantity&, _ConnectionPtr connection, std::string& error,
                          CIProgressDisplay* progress)
{
    const auto loaded = Attempt(error, "Unknown error.", [&] {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), GetTableName(), GetKeyColumnName(),
                                                     ado::adLockOptimistic);
        if (rs->GetRecordCount() != 1) {
            rs->Close();
            return 1;
        }
        LoadHeader(rs);
        rs->Close();
        return LoadFoodlistItems(connection, error, progress);
    });
    return loaded ? *loaded : 1;
}

int CFoodlist::LoadFoodlistItems(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    // Whatever was held goes, also when the load then fails.
    ClearFoodlistItems();
    int status = kNoItemCreated;
    bool levelPushed = false;
    const auto loaded = Attempt(error, "Unknown error.", [&] {
        _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(connection, GetSelectItemsSQL(),
                                                           {ado::Variant::FromI4(GetKey())});
        const long rowCount = rs->GetRecordCount();
        if (progress != nullptr) {
            progress->SetRange(0, static_cast<int>(rowCount), 1);
            progress->PushText(GetNameOfKind(0));
            levelPushed = true;
        }
        if (rowCount == 0)
            status = 0;
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::unique_ptr<CFoodlistItem> item = CreateNewFoodlistItem();
            if (!item)
                continue;
            LoadFoodlistItem(rs, *item);
            // An amount that cannot be read loads no food for it.
            const bool readable = item->GetAmount().IsValid();
            status = readable ? item->LoadFromDB(item->GetAmount(), connection, error, progress) : 0;
            if (progress != nullptr) {
                progress->Step();
                if (progress->ConfirmCancel(item->GetNameOfKind(0))) {
                    status = kLoadCancelled;
                    break;
                }
            }
            if (status != 0)
                break;
            if (!readable || !item->Validate()) {
                // Kept without data rather than dropped: the next save would
                // delete the row, and the user would never know it was there.
                item->ReleaseFood();
                error += "Warning: the item \"" + item->GetNameOfKind(0) + "\" of \"" + GetNameOfKind(0) +
                         "\" could not be read (quantity " + QuantityText(item->GetAmountQuantity()) +
                         ", measure " + std::to_string(item->GetAmountMeasureKey()) +
                         "); it is kept without data. ";
                m_items.push_back(std::move(item));
                ForgetKeptSums();
                continue;
            }
            if (!item->CanConvertAmount(item->GetAmount()))
                item->ReleaseFood();
            if (ContainsFoodlists()) {
                if (CFoodlist* sublist = item->GetFoodlist())
                    sublist->AssignNewKeys();
            }
            AddFoodlistItem(item, kAppend, -1);
        }
        rs->Close();
    });
    if (!loaded)
        status = 1;
    if (levelPushed) {
        progress->SetText(std::string());
        progress->PopText();
    }
    return status;
}

int CFoodlist::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    const auto saved = Attempt(error, "Unknown error. ", [&] {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), GetTableName(), GetKeyColumnName(),
                                                     ado::adLockOptimistic);
        const bool isNew = GetKey() <= 0 || rs->GetRecordCount() == 0;
        if (isNew) {
            if (GetKey() <= kFirstUserKey && !IsUlvoItem()) {
                rs->Close();
                error += " Ulvo Error: Foodlist key is in range of Ulvo codes.";
                return 1;
            }
            rs->AddNew();
            daxLayer::SetField(rs, GetKeyColumnName(), static_cast<long>(GetKey()));
        }
        SaveHeader(rs);
        rs->Update();
        rs->Close();

        std::string saveError;
        if (SaveFoodlistItems(connection, saveError) != 0) {
            error += saveError;
            return 1;
        }
        return 0;
    });
    return saved ? *saved : 1;
}

int CFoodlist::SaveFoodlistItems(_ConnectionPtr connection, std::string& error)
{
    // Only what changed is written: a stored row whose item is still held is
    // rewritten when one of its values differs, the rows of items gone are
    // deleted and the items not yet stored are added. Saving a long list after
    // one edit then costs a statement or two, not one per item.
    for (const auto& item : m_items) {
        if (item->GetFoodlistItemKey() < 0) {
            error += " Foodlist item key is undefined.";
            return 1;
        }
    }
    const auto saved = Attempt(error, "Unknown error. ", [&] {
        for (const auto& item : m_items) {
            if (!ContainsFoodlists())
                break;
            if (CFoodlist* sublist = item->GetFoodlist()) {
                if (sublist->SaveToDB(connection, error) != 0)
                    return 1;
            }
        }
        // The first item of each key claims its stored row; a second item of
        // the same key gets a row of its own, as it did when every row was
        // written anew.
        std::unordered_map<long, CFoodlistItem*> unstored;
        for (const auto& item : m_items)
            unstored.emplace(static_cast<long>(item->GetFoodlistItemKey()), item.get());
        std::unordered_set<const CFoodlistItem*> stored;

        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), GetItemTableName(),
                                                     GetItemParentKeyColumnName(), ado::adLockOptimistic);
        const std::wstring keyColumn = GetItemKeyColumnName();
        while (!rs->GetEndOfFile()) {
            long key = -1;
            daxLayer::GetField(rs, keyColumn, key, -1L);
            const auto held = unstored.find(key);
            if (held == unstored.end()) {
                rs->Delete();
                rs->MoveNext();
                continue;
            }
            CFoodlistItem* item = held->second;
            unstored.erase(held);
            stored.insert(item);
            // The row's values before the item is written over them: when
            // none differs, the row is left as it is.
            ado::Fields* fields = rs->GetFields();
            std::vector<ado::Variant> before;
            for (long i = 0; i < fields->GetCount(); ++i)
                before.push_back(fields->GetItem(i)->GetValue());
            SaveFoodlistItem(*item, rs);
            bool changed = false;
            for (long i = 0; i < fields->GetCount() && !changed; ++i)
                changed = !(fields->GetItem(i)->GetValue() == before[static_cast<std::size_t>(i)]);
            if (changed)
                rs->Update();
            else
                rs->CancelUpdate();
            rs->MoveNext();
        }
        for (const auto& item : m_items) {
            if (stored.contains(item.get()))
                continue;
            rs->AddNew();
            SaveFoodlistItem(*item, rs);
            rs->Update();
        }
        rs->Close();
        return 0;
    });
    return saved ? *saved : 1;
}

int CFoodlist::RemoveFoodlistItems(_ConnectionPtr connection, std::string& error)
{
    if (Attempt(error, "Unknown error. ", [&] {
            daxLayer::DeleteFromTable(connection, GetKey(), GetItemTableName(), GetItemParentKeyColumnName());
        }))
        return 0;
    error += "CFoodlist::RemoveFoodlistItems";
    return 1;
}

int CFoodlist::Refresh(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    int result = 0;
    const auto refreshed = Attempt(error, "Unknown error. ", [&] {
        for (const auto& item : m_items) {
            if (item->Refresh(connection, error, progress) != 0) {
                error += "Refresh failed";
                result = 1;
            }
        }
    });
    if (refreshed)
        return result;
    error += " CFoodlist::Refresh ";
    return 1;
}
