/*
 * Copies the given layout entries into each stored label that MayChange lets through, and counts
 * the labels written and passed over. ApplyLayoutToStoredLabels collects the keys first, then
 * handles one label at a time with WriteEntry and, for the nutrition panel, WritePanelFontSize.
 * The helpers report trouble by throwing, and one pair of handlers turns that into an error text
 * and a return code. Commit comes after the last label, so leaving the loop earlier drops the
 * whole run.
 */
#include "settingsui/LabelLayoutApply.h"

#include "foodmodel/LabelOption.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/persist/ScopedTransaction.h"
#include "foundation/services/ProgressDisplay.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelpage/LabelPageLayout.h"
#include <stdexcept>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

constexpr int kLabelDataType = 18;
// The limit itself belongs to the user: 1,999,999 counts as shipped and 2,000,000 is the first key
// that may be changed.
constexpr long kFirstUserKey = 2'000'000;

// Trims both ends and lowers the case, so "  Lab One " becomes "lab one"; inner blanks stay. The
// casts to unsigned char matter because isspace and tolower are undefined for negative char
// values.
std::string Folded(std::string text)
{
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(static_cast<unsigned char>(text.back())))
        text.pop_back();
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(),
                                              [&](char c) { return blank(static_cast<unsigned char>(c)); }));
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Whether the user may change the label: not shipped, full access when the
// security asks, and not open for another user or another run of the program.
bool MayChange(const _ConnectionPtr& connection, long key, const CStoredLabelScope& scope)
{
    // The lock is read last, so only a key that passes the number and permission tests asks
    // GetItemLock.
    if (key < kFirstUserKey)
        return false;
    if (scope.permission && scope.permission(key) < 2)
        return false;
    CLockedRecordInfo lock;
    lock.Key = key;
    lock.DataType = kLabelDataType;
    bool locked = false;
    // An unreadable lock ends the whole run instead of counting as unlocked.
    if (CPersist::GetItemLock(connection, lock, locked) != 0)
        throw std::runtime_error("The lock of a label could not be read.");
    if (!locked)
        return true;
    // User names compare regardless of case and padding.
    lock.UserName = Folded(lock.UserName);
    return CPersist::HoldsLock(lock, Folded(scope.userName), scope.session);
}

void WriteEntry(const _ConnectionPtr& connection, long key, const CLabelPageLayout& entry)
{
    // Values bind by position: seven for SET, then the key and object type for WHERE. This only
    // updates, so a label without a row for this object type gains none.
    connection->Execute(
        L"UPDATE LabelPageLayout SET LabelObjectTop = ?, LabelObjectLeft = ?, "
        L"LabelObjectWidth = ?, LabelObjectHeight = ?, HideLabelObject = ?, "
        L"HideLabelObjectFrame = ?, LabelObjectFont = ? "
        L"WHERE PrimaryKey = ? AND LabelObjectType = ?",
        {ado::Variant::FromR8(entry.GetTop()), ado::Variant::FromR8(entry.GetLeft()),
         ado::Variant::FromR8(entry.GetWidth()), ado::Variant::FromR8(entry.GetHeight()),
         ado::Variant::FromBool(entry.GetHideLabelObject()),
         ado::Variant::FromBool(entry.GetHideLabelObjectFrame()), ado::Variant::FromUtf8(entry.GetFont()),
         ado::Variant::FromI4(static_cast<std::int32_t>(key)), ado::Variant::FromI4(entry.GetObjectType())});
}

// The panel's font size into the label's stored options, through the
// options' own load and save so that every other option stays as stored.
void WritePanelFontSize(const _ConnectionPtr& connection, long key, int size)
{
    const CLabelOption::Maker& maker = CLabelOption::GetMaker();
    if (!maker.loadRules || !maker.create)
        throw std::runtime_error("Label options cannot be made.");
    std::string error;
    int country = 0;
    int labelType = 1;
    if (maker.loadRules(connection, key, country, labelType, error) != 0)
        throw std::runtime_error(error);
    std::unique_ptr<CLabelOption> option = maker.create(country, labelType);
    auto* store = dynamic_cast<CLabelOptionStore*>(option.get());
    // A failed cast leaves error empty, so the general text is used then; a failed load can bring
    // its own.
    if (store == nullptr || store->LoadFromDB(connection, key, error) != 0)
        throw std::runtime_error(error.empty() ? "The options of a label could not be read." : error);
    store->SetIntegerOption(3036, size);
    if (store->SaveToDB(connection, key, error) != 0)
        throw std::runtime_error(error);
}

} // namespace

int ApplyLayoutToStoredLabels(_ConnectionPtr connection, const std::vector<const CLabelPageLayout*>& entries,
                              const CStoredLabelScope& scope, CIProgressDisplay* progress,
                              CStoredLabelApplyResult& result)
{
    result = CStoredLabelApplyResult();
    if (connection == nullptr) {
        result.error = "There is no database connection.";
        return 1;
    }
    // Null entries are tolerated here and in the write loop. The font size goes along only if the
    // panel's own entry is among those given.
    const bool panel = std::any_of(entries.begin(), entries.end(), [](const CLabelPageLayout* entry) {
        return entry != nullptr && entry->GetObjectType() == kLabelObjectLabel;
    });
    try {
        CPersist::detail::ScopedTransaction transaction(connection);
        // All keys are read and the recordset closed before the first write, which gives the
        // progress its total and leaves this recordset no open cursor on the connection.
        std::vector<long> keys;
        _RecordsetPtr rs =
            connection->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Type = ? ORDER BY PrimaryKey",
                              {ado::Variant::FromI4(kLabelDataType)});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::int64_t key = 0;
            if (rs->GetValue(L"PrimaryKey").ToInt64(key))
                keys.push_back(static_cast<long>(key));
        }
        rs->Close();
        if (progress != nullptr)
            progress->SetRange(0, static_cast<int>(keys.size()), 1);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const long key = keys[i];
            if (progress != nullptr) {
                const std::string text =
                    "Label " + std::to_string(i + 1) + " of " + std::to_string(keys.size());
                // Cancelling is noticed only between labels and must be confirmed. Returning
                // without Commit undoes the earlier writes, so the counts go back to 0.
                if (progress->IsCancelled() && progress->ConfirmCancel(text)) {
                    result.cancelled = true;
                    result.changed = 0;
                    result.skipped = 0;
                    return 2;
                }
                progress->SetText(text);
            }
            if (!MayChange(connection, key, scope)) {
                ++result.skipped;
            } else {
                for (const CLabelPageLayout* entry : entries)
                    if (entry != nullptr)
                        WriteEntry(connection, key, *entry);
                if (panel && scope.panelFontSize > 0)
                    WritePanelFontSize(connection, key, scope.panelFontSize);
                ++result.changed;
            }
            if (progress != nullptr)
                progress->Step();
        }
        transaction.Commit();
        return 0;
    } catch (const std::exception& failure) {
        result.error = failure.what();
    } catch (...) {
        result.error = "Unknown error. ";
    }
    // Both handlers arrive here with the transaction already gone. Failing on the fifth label
    // after 3 written and 1 skipped reports 0 and 0, since nothing was kept.
    result.changed = 0;
    result.skipped = 0;
    return 1;
}
