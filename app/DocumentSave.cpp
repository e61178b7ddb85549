// Saving an item document: Save, Save As, Save to File and the close-time
// question. A database save checks the document's access, the maker's items,
// the user code and the item's security groups, takes the audit entry, and
// writes the item in one transaction: a failure rolls everything back and
// leaves the document modified, with the reason shown.

#include "app/AuditTrailDialogs.h"
#include "app/ControlHelpers.h"
#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/ItemPath.h"
#include "app/ItemSecurityGroups.h"
#include "app/UlvoApp.h"
#include "app/UlvoDocument.h"
#include "database/DatabaseFileCheck.h"
#include "exchange/XMLImportExport.h"
#include "foodmodel/AuditHandler.h"
#include "foodmodel/BaseFood.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/errors/FailureText.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/DuplicateChecks.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/text/DateText.h"
#include "foundation/types/LockedRecordInfo.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "labelmodel/supplement/SupplementNutrientArray.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/NoticeListener.h"
#include "platform/ado/ServerWait.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/SystemEnd.h"
#include "platform/mfc/WaitCursor.h"
#include "platform/toolkit/ReportControl.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WinTypes.h"
#include "refdata/lookups/GroupTrees.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kLabelDataType = 18;
constexpr int kIngredientDataType = 1;
constexpr int kRecipeDataType = 2;

QWidget* MainWidget()
{
    CUlvoApp* app = GetUlvoApp();
    return app != nullptr ? app->GetMainWidget() : nullptr;
}

// Two modification stamps as read from the database (the day of the week
// aside, which not every reader fills).
bool SameStamp(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// When and by whom the stored item was changed behind a window: the
// words of this program's writer when it was one, else the login and the
// writer stored with the change, else the time alone.
std::string ChangeWords(const CUlvoApp& app, long key, const SYSTEMTIME& storedStamp,
                        const std::string& login, const std::string& writer)
{
    std::string format = "%m/%d/%Y";
    if (app.GetPreferences() != nullptr)
        format = app.GetPreferences()->GetDateFormat();
    const std::string when =
        storedStamp.wYear > 0 ? " at " + FormatDate(UTCToLocalSystemTime(storedStamp), format + " %H:%M:%S")
                              : std::string();
    std::string who = app.DescribeItemChange(key, storedStamp);
    if (who.empty() && !login.empty())
        who = login + (writer.empty() ? std::string() : " with " + writer);
    else if (who.empty() && !writer.empty())
        who = writer;
    return (who.empty() ? "by another user, another copy of the program or a tool" : "by " + who) + when;
}

// The item's values a failed Save As puts back.
struct SavedItemValues
{
    CItemKey key;
    std::string name;
    int makerCode = 0;
    int usdaCode = 0;
    int productKey = 0;
    int supplierKey = 0;
    std::string userCode;
    CBarcodeData barcode;
    int ownerId = 0;
    CLongVector groups;
};

// The keys of the rows Save As gives keys of their own (the items of the
// list and of its sub-lists, the label's items, the supplement rows), kept
// to be put back when the copy is not written: a later Save then writes the
// original's rows under the keys they are stored with.
class CKeptRowKeys
{
public:
    explicit CKeptRowKeys(CBaseFoodInterface& item)
    {
        if (CFoodlist* list = item.IsFoodlist() ? item.GetFoodlist() : nullptr)
            KeepList(*list);
        if (auto* label = dynamic_cast<CLabelInterface*>(&item))
            for (int i = 0; i < label->GetLabelItemCount(); ++i)
                if (CFoodlistItem* labelItem = label->GetLabelItem(i))
                    m_items.emplace_back(labelItem, labelItem->GetFoodlistItemKey());
        if (auto* options = dynamic_cast<CLabelOptionStore*>(item.GetLabelOption())) {
            const CSupplementElementArray& elements = options->GetSupplementElementArray();
            for (int i = 0; i < elements.GetCount(); ++i) {
                CSupplementElement* element = elements.GetAt(i);
                m_supplements.emplace_back(element, element->GetSupplementLabelItemKey());
                if (auto* blend = dynamic_cast<CSupplementBlend*>(element))
                    for (int j = 0; j < blend->GetItemCount(); ++j)
                        m_supplements.emplace_back(blend->GetItemAt(j),
                                                   blend->GetItemAt(j)->GetSupplementLabelItemKey());
            }
        }
    }

    void PutBack() const
    {
        for (const auto& [item, key] : m_items)
            item->SetFoodlistItemKey(key);
        for (const auto& [element, key] : m_supplements)
            element->SetSupplementLabelItemKey(key);
    }

private:
    // As the new keys are given: into the sub-lists that are not recipes.
    void KeepList(CFoodlist& list)
    {
        for (int i = 0; i < list.GetFoodlistItemCount(); ++i) {
            CFoodlistItem* item = list.GetFoodlistItem(i);
            m_items.emplace_back(item, item->GetFoodlistItemKey());
            CFoodlist* sublist = item->GetFoodlist();
            if (sublist != nullptr && sublist->GetDataType() != kRecipeDataType)
                KeepList(*sublist);
        }
    }

    std::vector<std::pair<CFoodlistItem*, int>> m_items;
    std::vector<std::pair<CSupplementElement*, std::int32_t>> m_supplements;
};

// SQLite's own words when the database file, or the working files beside it,
// cannot be opened or written: the file system refuses the file, whatever
// the item holds.
bool IsFileAccessFailure(const std::string& text)
{
    const std::string lowered = Lowered(text);
    for (const char* words : {"unable to open database file", "attempt to write a readonly database",
                              "disk i/o error", "database or disk is full"})
        if (lowered.find(words) != std::string::npos)
            return true;
    return false;
}

// Why the database file cannot be written, as far as the connection string
// and the file system tell (the superuser writes any file: then the
// database's own word is all there is).
std::string DatabaseFileProblem(const std::string& failure)
{
    const ado::ConnectionString settings = ado::ConnectionString::Parse(daxLayer::GetConnectionString(0));
    const QString path = QString::fromStdWString(settings.GetOr(L"data source", L""));
    if (QString::fromStdWString(settings.GetOr(L"mode", L"")).compare(u"readonly", Qt::CaseInsensitive) == 0)
        return "the database was opened read-only";
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    const std::string shown = QDir::toNativeSeparators(file.absoluteFilePath()).toStdString();
    if (path.isEmpty())
        return "the connection names no database file";
    if (!file.exists())
        return "the database file " + shown + " is missing";
    if (!file.isFile())
        return shown + " is no longer a file";
    if (!file.isWritable())
        return "the database file " + shown + " is read-only";
    if (!folder.isWritable())
        return "the folder of the database file, " +
               QDir::toNativeSeparators(folder.absoluteFilePath()).toStdString() + ", is read-only";
    if (Lowered(failure).find("disk is full") != std::string::npos)
        return "the disk of the database file " + shown + " is full";
    return "the database file " + shown + " cannot be opened for writing";
}

// The report of a save that could not reach the database, or whose file
// cannot be written: what was not saved, why, and that the changes are
// still in the window.
void ReportDatabaseUnreachable(const CBaseFoodDocument& document, const std::string& details)
{
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr)
        return;
    const bool server = ado::IsServerConnectionString(daxLayer::GetConnectionString(0));
    // A window the end the system asked for closes keeps nothing to save again.
    const bool ending = mfc::IsEndingForTheSystem() || ado::IsGivingUpLockWaits();
    std::string why;
    if (server) {
        // The server by its name, and what it did: a server that took the
        // connection and then went silent is not one that may be stopped.
        // As the settings name it, or as the session's connection does.
        std::string serverName = app->GetServerName();
        if (serverName.empty()) {
            try {
                const ado::ConnectionString cs =
                    ado::ConnectionString::Parse(daxLayer::GetConnectionString(0));
                serverName = QString::fromStdWString(cs.GetOr(L"server", L"")).toStdString();
                if (const std::wstring port = cs.GetOr(L"port", L""); !port.empty())
                    serverName +=
                        (serverName.empty() ? "port " : ":") + QString::fromStdWString(port).toStdString();
            } catch (const ado::ComError&) {
                serverName.clear();
            }
        }
        const std::string named = serverName.empty()
                                      ? "the database server cannot be reached"
                                      : "the database server \"" + serverName + "\" cannot be reached";
        const std::string outage =
            DescribeServerOutage(details, serverName.empty() ? std::string("-") : serverName, ending);
        // "Cannot be reached" only of a server that refused the connection:
        // one that took it and then went silent, or closed it, is said so.
        const std::string server = serverName.empty() ? std::string("the database server")
                                                      : "the database server \"" + serverName + "\"";
        if (outage.find(" did not answer within ") != std::string::npos)
            why = server + outage.substr(outage.find(" did not answer within "));
        else if (outage.find(" closed the connection") != std::string::npos)
            why = server + " closed the connection.";
        else
            why = named + " (it may be stopped, or the network to it down).";
    } else {
        why = "the database cannot be written (" + DatabaseFileProblem(details) + ").";
    }
    CErrorHandler& reporter = app->GetErrorHandler();
    reporter.ClearAll();
    reporter.SetFailedAction("save document");
    // A server that answers and refuses the login when the session connects
    // again (its password was changed elsewhere) is no server out of reach.
    if (server && IsLoginRefused(details)) {
        reporter.AddText(document.GetTypeName() + " \"" + document.GetItemName() +
                         "\" was not saved: the database server refused this session's login when it "
                         "connected again (the password of the login may have been changed since the "
                         "program started)." +
                         (ending ? std::string()
                                 : "\nYour changes are still in this window. Keep them in a file with "
                                   "File > Save to File, then end the program and start it again with the "
                                   "login's password as it is now."));
        reporter.AddDetails(ServerWordsIn(details));
        reporter.DisplayError(1);
        return;
    }
    reporter.AddText(document.GetTypeName() + " \"" + document.GetItemName() + "\" was not saved: " + why +
                     (ending ? std::string()
                             : "\nYour changes are still in this window. Save again once the " +
                                   std::string(server ? "server is back" : "database file can be written") +
                                   ", or keep the changes in a file with File > Save to File."));
    // The database's own words, once, without the layers' names and lists.
    reporter.AddDetails(ServerWordsIn(details));
    reporter.DisplayError(1);
}

// A label is stored with the recipes it shows, and one without any is no
// label the database may hold: the user is told where a recipe is added
// before anything is asked or written.
bool RefuseLabelWithoutRecipe(const CBaseFoodDocument& document, const CBaseFoodInterface& item)
{
    const auto* label = dynamic_cast<const CLabelInterface*>(&item);
    if (label == nullptr || label->GetLabelItemCount() > 0)
        return false;
    mfc::AfxMessageBox(document.GetTypeName() + " \"" + document.GetItemName() +
                           "\" was not saved: a label needs a recipe.\nAdd one with Label > Settings...: on "
                           "the General page, Add... beside the Recipe List chooses the recipe. Then save "
                           "again; your changes are still in this window.",
                       mfc::MB_ICONWARNING);
    return true;
}

// Whether a failure of the database is one of reaching it: the server gone,
// or a database file that cannot be opened or written.
bool IsDatabaseOutOfReach(ado::Connection& connection, const std::string& failure)
{
    if (ado::IsConnectionLost(connection))
        return true;
    return !ado::IsServerConnectionString(daxLayer::GetConnectionString(0)) && IsFileAccessFailure(failure);
}

} // namespace

// ---- the editing in front of the user ------------------------------------------------------------

bool CBaseFoodDocument::HasPendingEdits() const
{
    for (mfc::CView* view : GetViews()) {
        if (toolkit::HasOpenCellEditor(view))
            return true;
        if (auto* ulvoView = dynamic_cast<CUlvoView*>(view);
            ulvoView != nullptr && ulvoView->HasPendingEdits())
            return true;
    }
    return false;
}

bool CBaseFoodDocument::CommitPendingEdits()
{
    for (mfc::CView* view : GetViews()) {
        // The cells first: a page validated next sees their values.
        if (!toolkit::CommitOpenCellEditors(view))
            return false;
        if (auto* ulvoView = dynamic_cast<CUlvoView*>(view);
            ulvoView != nullptr && !ulvoView->CommitPendingEdits())
            return false;
    }
    return true;
}

// ---- the commands -----------------------------------------------------------------------------

void CBaseFoodDocument::TellReadOnly() const
{
    std::string text =
        LoadResourceString(m_lockHolder.empty() ? IDS_READ_ONLY_NO_ACCESS : IDS_READ_ONLY_IN_USE);
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, m_lockHolderWords);
    mfc::AfxMessageBox(text, mfc::MB_ICONINFORMATION);
}

void CBaseFoodDocument::OnFileSave()
{
    // A read-only window says why it does not save, rather than nothing.
    if (m_readOnly != 0) {
        TellReadOnly();
        return;
    }
    if (!CommitPendingEdits())
        return;
    SaveItem();
}

void CBaseFoodDocument::OnFileSaveAs()
{
    if (!CommitPendingEdits())
        return;
    for (mfc::CView* view : GetViews()) {
        auto* ulvoView = dynamic_cast<CUlvoView*>(view);
        if (ulvoView != nullptr && !ulvoView->IsViewValid())
            return;
        break;
    }
    SaveItemAs();
}

void CBaseFoodDocument::OnFileSaveToFile()
{
    if (m_item == nullptr || !CommitPendingEdits())
        return;
    const std::string suggested = itempath::MakeItemPathName(GetItemName()) + ".qvx";
    CFileDialog dialog(false, "qvx", suggested, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Ulvo Data Files (*.qvx)|*.qvx|XML Files(*.xml)|*.xml||", MainWidget());
    if (dialog.DoModal() != mfc::IDOK)
        return;
    SaveToFile(dialog.GetPathName());
}

namespace {

// The saves under way (a save's questions and dialogs run the event loop).
int g_savesRunning = 0;

struct SaveRunning
{
    SaveRunning() { ++g_savesRunning; }
    ~SaveRunning() { --g_savesRunning; }
    SaveRunning(const SaveRunning&) = delete;
    SaveRunning& operator=(const SaveRunning&) = delete;
};

} // namespace

bool CBaseFoodDocument::IsAnySaveRunning()
{
    return g_savesRunning > 0;
}

bool CBaseFoodDocument::SaveItem()
{
    const SaveRunning running;
    if (m_item == nullptr)
        return false;
    if (m_diskDocument != 0 && !m_diskFile.empty())
        return SaveToFile(m_diskFile) == 1;
    if (m_newItem != 0)
        return SaveItemAs() == 1;
    return SaveToDatabase(0) == 1;
}

bool CBaseFoodDocument::SaveModified()
{
    // Ending for the system nobody answers, and a save nobody asked for
    // could store half-made work: the changes are named and left.
    if (mfc::IsEndingForTheSystem())
        return true;
    // An item another writer deleted behind the window (one that keeps no
    // locks, or while the lock was gone) is said before the window goes,
    // with the offer to store it again: otherwise what the window shows is
    // lost without a word.
    // A server that has not answered in this close (or a connection the
    // session knows is gone) is not asked again for each window, a full
    // limit each before its question: the question comes at once, and a
    // save then fails in words, keeping the window's changes.
    CUlvoApp* app = GetUlvoApp();
    if (m_item != nullptr && m_newItem == 0 && m_diskDocument == 0 && m_item->GetKey() > 0 &&
        (app == nullptr || !app->IsServerSilentInThisClose())) {
        _ConnectionPtr connection = app != nullptr ? app->OpenDatabaseConnection(0) : nullptr;
        SYSTEMTIME stamp{};
        std::string description;
        std::string error;
        int found = -1;
        if (connection != nullptr && !ado::IsConnectionLost(*connection)) {
            const ado::WaitPurpose purpose(
                L"to say whether " +
                QString::fromStdString(GetTypeName() + " \"" + GetItemName() + "\"").toStdWString() +
                L" is still in the database, before it asks whether to save its changes");
            found = CPersist::GetBaseFoodModifyDate(connection, m_item->GetKey(), stamp, description, error);
        }
        if (found == 0 && error.find("No key found") != std::string::npos) {
            if (!CommitPendingEdits())
                return false;
            return OfferToStoreAgain(connection, true, stamp, std::string(), std::string()) != mfc::IDCANCEL;
        }
        if (app != nullptr &&
            (connection == nullptr || ado::IsConnectionLost(*connection) || ado::IsSilentServerText(error) ||
             error.find("did not answer within the time allowed") != std::string::npos))
            app->NoteServerSilentInThisClose();
        if (app != nullptr)
            app->GetErrorHandler().ClearAll();
    }
    // Typing not yet taken is a change the user may lose: it asks too.
    if (!IsModified() && !HasPendingEdits())
        return true;
    // The item named with its kind, as every kind's window titles do not
    // (a label's shows its bare name).
    const std::string title = GetTypeName() + ": " + GetItemName();
    if (m_readOnly != 0) {
        // The reason it is read-only: another holder's lock (named as the
        // question at opening named it), or the user's access to the item.
        const std::string reason =
            m_lockHolder.empty()
                ? title + " was opened read-only, and cannot be saved as you do not have sufficient access "
                          "permissions to this item."
                : title + " was opened read-only because it is in use by " + m_lockHolderWords +
                      ": your changes cannot be saved to it.";
        const int answer = mfc::AfxMessageBox(reason + "\nClick Yes to save under a different name, or No to "
                                                       "close the item discarding your changes.",
                                              mfc::MB_YESNOCANCEL | mfc::MB_ICONQUESTION);
        if (answer == mfc::IDCANCEL)
            return false;
        if (answer == mfc::IDNO)
            return true;
        return CommitPendingEdits() && SaveItemAs() == 1;
    }
    const int answer =
        mfc::AfxMessageBox("Save changes to " + title + "?", mfc::MB_YESNOCANCEL | mfc::MB_ICONQUESTION);
    if (answer == mfc::IDCANCEL)
        return false;
    if (answer == mfc::IDNO)
        return true;
    // What the windows show is what is saved; a value they cannot take keeps
    // the window open with the page's own message. A disk document whose
    // file cannot be written stays open too, so that the changes are not
    // lost.
    return CommitPendingEdits() && SaveItem();
}

// ---- the database save -----------------------------------------------------------------------

namespace {

// The words of what the last save kept of the item (when it is a shipped
// food) and of the shipped foods of its items, one paragraph each.
std::string KeptShippedRowsText(CBaseFoodInterface& item)
{
    std::string text;
    const auto add = [&text](const CBaseFoodInterface* food) {
        const auto* base = dynamic_cast<const CBaseFood*>(food);
        const std::string kept = base != nullptr ? base->DescribeKeptShippedRows() : std::string();
        if (!kept.empty() && text.find(kept) == std::string::npos)
            text += (text.empty() ? "" : "\n\n") + kept;
    };
    add(&item);
    if (CFoodlist* list = item.GetFoodlist()) {
        for (int i = 0; i < list->GetFoodlistItemCount(); ++i)
            add(list->GetFoodlistItem(i)->GetFood());
    }
    return text;
}

} // namespace

int CBaseFoodDocument::CheckUserCode(_ConnectionPtr connection, const std::string& userCode, long key,
                                     bool clearing)
{
    if (userCode.empty() || connection == nullptr)
        return 0;
    std::string error;
    std::string holder;
    if (CPersist::CheckDuplicateUserCode(connection, key, userCode, error, &holder) != 2)
        return 0;
    // Save As says what it does, once, and which item keeps the code: the
    // copy goes without it.
    const std::string text =
        clearing
            ? "The copy is saved without the user code '" + userCode + "': a user code names one item" +
                  (holder.empty() ? std::string(".") : ", and \"" + holder + "\" holds it.")
            : "The user code '" + userCode +
                  "' is already in use.\n\nYou will need to remove or change the user code before saving.";
    mfc::AfxMessageBox(text, mfc::MB_ICONINFORMATION);
    return 1;
}

int CBaseFoodDocument::SaveToDatabase(int asNew)
{
    // The window's view is shown again after the store (a copy's name and
    // codes): the keyboard stays where the user left it.
    const mfc::CKeyboardReturn keyboard;
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr || m_item == nullptr)
        return 0;
    if (m_readOnly != 0) {
        TellReadOnly();
        return 0;
    }
    if (RefuseLabelWithoutRecipe(*this, *m_item))
        return 0;
    // What the save stores of its sub-recipes (its statement, its values)
    // is what they are now, whoever changed them since the window loaded.
    std::vector<std::string> gone;
    BringShownItemsUpToDate(&gone);
    // A food another user or copy deleted meanwhile would be stored as an
    // undefined item, and the save said as done.
    if (!gone.empty()) {
        std::string names;
        for (const std::string& name : gone)
            names += (names.empty() ? "\"" : ", \"") + name + "\"";
        mfc::AfxMessageBox("\"" + m_item->GetName() + "\" was not saved: it holds " + names +
                               (gone.size() == 1 ? ", which is" : ", which are") +
                               " no longer in the database (another user or another copy of the program "
                               "deleted " +
                               (gone.size() == 1 ? "it" : "them") +
                               "). Remove it from the items, or add it again, and save again.",
                           mfc::MB_OK | mfc::MB_ICONWARNING);
        return 0;
    }
    if (m_item->IsUlvoItem() &&
        mfc::AfxMessageBox(
            "This item is maintained and updated by Ulvo Research: its name, nutrient values, allergens "
            "and shipped measures stay as the release has them, and changes to them are discarded.\n\n"
            "What you add to it (e.g. User Code, Cost, Ingredient Statement, Notes, measures of your "
            "own) will be saved.\n\nDo you want to proceed with the save?",
            mfc::MB_YESNO | mfc::MB_ICONINFORMATION) != mfc::IDYES)
        return 0;

    const mfc::CWaitCursor wait;
    CErrorHandler& reporter = app->GetErrorHandler();
    reporter.ClearAll();
    reporter.SetFailedAction("save document");
    _ConnectionPtr connection = app->OpenDatabaseConnection(0);
    if (connection == nullptr) {
        // The reason the connection could not be opened is all the opening left.
        const std::string reason = reporter.GetDetails();
        ReportDatabaseUnreachable(*this, reason);
        return 0;
    }
    if (CheckUserCode(connection, m_item->GetUserCode(), m_item->GetKey(), false) != 0)
        return 0;

    // The groups the user may keep. Every save keeps only those, so that an
    // item never keeps a group its user may not write.
    CLongVector groups;
    m_item->GetGroups(groups);
    const int dataType = m_item->GetItemDataType();
    if (dataType != kLabelDataType) {
        if (!m_item->IsUlvoItem())
            StripReservedGroups(groups);
        CLongVector removed;
        std::string error;
        const ESecurityCheck check = CheckItemSecurityGroups(
            connection, dataType, app->GetCurrentUserName(connection), groups, removed, error);
        if (check == ESecurityCheck::Refused) {
            app->ReportError("ValidateSecurityGroups", "No database access", error, 1);
            return 0;
        }
        if (check == ESecurityCheck::Unreadable) {
            if (IsDatabaseOutOfReach(*connection, error)) {
                ReportDatabaseUnreachable(*this, error);
            } else {
                reporter.ClearAll();
                reporter.SetFailedAction("save document");
                reporter.AddText(GetTypeName() + " \"" + GetItemName() +
                                 "\" was not saved: its security groups could not be checked; the details "
                                 "below say why.\nNothing of it was written; your changes are still in this "
                                 "window.");
                reporter.AddDetails(ServerWordsIn(error));
                reporter.DisplayError(1);
            }
            return 0;
        }
        if (removed.GetCount() > 0)
            mfc::AfxMessageBox(RemovedGroupsMessage(removed), mfc::MB_ICONINFORMATION);
    }
    CLongVector keptGroups;
    m_item->GetGroups(keptGroups);

    // The audit entry, when the user's settings ask for one.
    CAuditHandler& audits = m_item->GetAuditHandler();
    bool entryAdded = false;
    if (app->IsAuditTrailEnabled()) {
        if (!audits.HasAuditList()) {
            audits.SetAuditList(new CAppAuditList);
            std::string error;
            if (m_item->GetKey() > 0)
                audits.LoadAudits(connection, m_item->GetKey(), error);
        }
        CAuditTrailDialog dialog(*m_item, MainWidget());
        if (dialog.DoModal() != mfc::IDOK)
            return 0;
        CAuditItem entry = dialog.GetAuditItem();
        entry.SetComment(dialog.GetComment());
        entry.SetStored(false);
        audits.AddAuditItem(entry);
        entryAdded = true;
    }
    if (dataType != kLabelDataType)
        m_item->SetGroups(groups);

    // Everything the item writes, in one transaction. A stored item is
    // written only over the version it was loaded as: another copy of the
    // program, or another window, may have saved it since (the record lock
    // keeps them out, but not a copy that opened it read-only and then was
    // given the lock, nor a database whose locks were cleared).
    std::string error;
    int result = 1;
    const SYSTEMTIME loadedStamp = m_item->GetModifyDate(false);
    const bool overStored = asNew == 0 && m_newItem == 0 && m_diskDocument == 0 && m_item->GetKey() > 0;
    bool changedElsewhere = false;
    bool deletedElsewhere = false;
    SYSTEMTIME changedAt{};
    std::string changedBy;
    std::string changedWith;
    SYSTEMTIME savedStamp{};
    // The lock the store's transaction took (and the copy's original's it
    // gave up), or the holder that kept it from the new item.
    bool tookLock = false;
    bool releasedOld = false;
    std::string lockedBy;
    // Opening the transaction is the first thing a label's save asks of the
    // server (it has no security groups to check), so a server that went
    // away is met here and said as for every other kind.
    ado::TakeLastWaitHolder(); // a holder of an earlier wait is none of this save's
    try {
        connection->BeginTrans();
    } catch (const std::exception& failure) {
        if (dataType != kLabelDataType)
            m_item->SetGroups(keptGroups);
        if (entryAdded && audits.GetAuditCount() > 0)
            audits.RemoveAuditItem(audits.GetAuditCount() - 1);
        if (IsDatabaseOutOfReach(*connection, failure.what())) {
            ReportDatabaseUnreachable(*this, std::string(failure.what()) + " " + TraceADOErrors(connection));
        } else if (daxLayer::IsDatabaseHeldElsewhere(connection, failure.what())) {
            // An end the system asked for gave the wait up: the window is going.
            reporter.AddText(
                GetTypeName() + " \"" + GetItemName() +
                (ado::IsGivingUpLockWaits()
                     ? "\" was not saved: the program was asked to end while another program held "
                       "the database file.\nNothing of it was written."
                     : "\" was not saved: another program is using the database file just now.\n"
                       "Nothing of it was written; your changes are still in this window. Save "
                       "again in a moment."));
            reporter.AddDetails(
                DatabaseWordsIn(std::string(failure.what()) + "\n" + TraceADOErrors(connection)));
            reporter.DisplayError(1);
        } else {
            reporter.AddText(GetTypeName() + " \"" + GetItemName() +
                             "\" was not saved: the database did not begin the save.\nNothing of it was "
                             "written; your changes are still in this window.");
            reporter.AddDetails(
                DatabaseWordsIn(std::string(failure.what()) + "\n" + TraceADOErrors(connection)));
            reporter.DisplayError(1);
        }
        return 0;
    }
    try {
        bool found = false;
        SYSTEMTIME storedStamp{};
        if (overStored) {
            if (CPersist::ReadModifyDateForSave(connection, m_item->GetKey(), storedStamp, found, error) != 0)
                throw std::runtime_error(error);
            // Gone is changed too: a save would bring back an item another
            // writer deleted.
            changedElsewhere = !found || !SameStamp(storedStamp, loadedStamp);
            deletedElsewhere = !found;
            if (changedElsewhere) {
                changedAt = storedStamp;
                // Who wrote it, as stored with the change; unknown words
                // leave the sentence without them.
                std::string unread;
                if (found)
                    CPersist::GetItemWriter(connection, m_item->GetKey(), changedBy, changedWith, unread);
            }
        }
        if (!changedElsewhere)
            result = m_item->SaveToDB(connection, error);
        if (!changedElsewhere && result == 0 && m_item->GetKey() > 0 &&
            CPersist::ReadModifyDateForSave(connection, m_item->GetKey(), savedStamp, found, error) != 0)
            throw std::runtime_error(error);
        // A new item (or a copy) is locked by the transaction that stores
        // it, and the lock of the item it was copied from goes with it:
        // between the store and a lock taken afterwards, another user's
        // Delete, Search and Replace or import could reach it while the
        // saved box is up, and the window would show as saved an item that
        // is gone.
        if (!changedElsewhere && result == 0 && m_item->GetKey() > 0 &&
            (!m_holdsLock || m_lockedKey.GetKey() != m_item->GetKey())) {
            CLockedRecordInfo take;
            take.Key = m_item->GetKey();
            take.DataType = m_item->GetItemDataType();
            take.UserName = app->GetLogonUserName();
            take.Session = app->GetLockSession();
            take.LoginName = app->GetCurrentUserName(connection);
            const std::string myLogin = take.LoginName;
            if (CPersist::LockItem(connection, take, true) != 0)
                throw std::runtime_error(take.ErrorText);
            if (!CPersist::HoldsLock(take, app->GetLogonUserName(), app->GetLockSession())) {
                lockedBy = CPersist::DescribeLockHolder(take, myLogin);
                result = 1;
            } else {
                tookLock = true;
                if (m_holdsLock && m_lockedKey.GetKey() > 0 && m_newItem == 0) {
                    CLockedRecordInfo release;
                    release.Key = m_lockedKey.GetKey();
                    release.DataType = m_lockedKey.GetDataType();
                    release.UserName = app->GetLogonUserName();
                    release.Session = app->GetLockSession();
                    if (CPersist::LockItem(connection, release, false) != 0)
                        throw std::runtime_error(release.ErrorText);
                    releasedOld = true;
                }
            }
        }
    } catch (const std::exception& failure) {
        error += failure.what();
        result = 1;
    }
    // The item as it was when a save writes nothing: its groups, and without
    // the entry of this save.
    const auto putItemBack = [&] {
        if (dataType != kLabelDataType)
            m_item->SetGroups(keptGroups);
        if (entryAdded && audits.GetAuditCount() > 0)
            audits.RemoveAuditItem(audits.GetAuditCount() - 1);
    };
    if (changedElsewhere) {
        connection->RollbackTrans();
        putItemBack();
        if (deletedElsewhere) {
            const int answer = OfferToStoreAgain(connection, false, changedAt, changedBy, changedWith);
            return answer == mfc::IDYES ? 1 : 0;
        }
        const std::string kind = Lowered(GetTypeName());
        const std::string named = "The " + kind + " \"" + GetItemName() + "\"";
        mfc::AfxMessageBox(
            named + " was changed after this window loaded it (" +
                ChangeWords(*app, m_item->GetKey(), changedAt, changedBy, changedWith) +
                "), and cannot be saved over that change: nothing was written.\nYour changes are still "
                "in this window; you can save them under a different name by using Save As, or close "
                "this window and open the " +
                kind + " again.",
            mfc::MB_ICONWARNING);
        return 0;
    }
    bool committed = false;
    if (result == 0) {
        try {
            connection->CommitTrans();
            committed = true;
        } catch (const std::exception& failure) {
            error += failure.what();
        }
    }
    if (committed) {
        m_item->SetModifyDate(savedStamp); // as it reads back: the next save compares with it
        if (tookLock || releasedOld)
            m_holdsLock = false;
        if (tookLock) {
            m_holdsLock = true;
            m_lockedKey = m_item->GetItemKey();
            m_lockHolder.clear();
            m_lockHolderWords.clear();
        }
    }
    if (!committed) {
        const std::string heldBy = win::WideToUtf8(ado::TakeLastWaitHolder());
        m_item->SetModifyDate(loadedStamp);
        try {
            connection->RollbackTrans();
        } catch (const std::exception&) {
            // The transaction is gone with the failure already.
        }
        putItemBack();
        if (!lockedBy.empty()) {
            // A lock left on the key the item was to be stored under.
            mfc::AfxMessageBox(
                GetTypeName() + " \"" + GetItemName() +
                    "\" was not saved: the key it was to be stored under is marked as in use by " + lockedBy +
                    ".\nNothing of it was written; your changes are still in this window. Save "
                    "again.",
                mfc::MB_ICONWARNING);
            return 0;
        }
        const auto firstFailure = ado::FirstFailureInTransaction(*connection);
        if (IsDatabaseOutOfReach(*connection, firstFailure ? win::WideToUtf8(*firstFailure) : error)) {
            ReportDatabaseUnreachable(*this, error + " " + TraceADOErrors(connection));
            return 0;
        }
        if (result != 0) {
            const std::string details = DatabaseWordsIn(error + "\n" + TraceADOErrors(connection));
            if (result == 2) {
                reporter.AddText(" A document with that name already exists.");
            } else {
                // What stopped the save in one sentence, then the
                // database's own words for it; the details hold the rest of
                // what the database said, never the layers' names for it.
                const std::string reason = firstFailure ? win::WideToUtf8(*firstFailure) : std::string();
                const std::string said = DatabaseWordsIn(reason);
                const HeldBy holder = WhoHeldTheWrite(reason + " " + error);
                const std::string limit = std::to_string(ado::GetWaitLimits().commandSeconds) + " s";
                std::string text = GetTypeName() + " \"" + GetItemName() + "\" was not saved";
                // The end the system asked for gave the wait up: no limit ran
                // out, and the window is going, so there is no saving again.
                const bool givenUp = ado::IsGivingUpLockWaits();
                // The session that held the row, as the server named it
                // while the save waited.
                const std::string session = heldBy.empty() ? std::string("another session") : heldBy;
                // The program that held the database file, where the system
                // named it.
                const std::string program = heldBy.empty() ? std::string("another program") : heldBy;
                if (givenUp && holder == HeldBy::Session)
                    text += ": the program was asked to end while " + session + " held the item.";
                else if (givenUp && holder == HeldBy::Program)
                    text += ": the program was asked to end while " + program + " held the database file.";
                else if (holder == HeldBy::Session)
                    text += ": " + session + " held the item for longer than the save may wait (" + limit +
                            "). Save again once it has let go.";
                else if (holder == HeldBy::Program)
                    text +=
                        ": " + program +
                        " held the database file for longer than the save may wait. Save again in a moment.";
                else
                    text += !said.empty()     ? ": " + said
                            : details.empty() ? "; the database gave no reason for it."
                                              : "; the details below say why.";
                reporter.AddText(text + (givenUp && holder != HeldBy::Nobody
                                             ? std::string("\nNothing of it was written.")
                                             : std::string("\nNothing of it was written; your changes are "
                                                           "still in this window.")));
                // The database's words are not the reason: after a
                // holder's sentence they are the details, once.
                if (holder != HeldBy::Nobody && !said.empty() && details.find(said) == std::string::npos)
                    reporter.AddDetails(said);
                reporter.AddDetails(details);
            }
            if (result == 2)
                reporter.AddDetails(details);
            reporter.DisplayError(result);
        } else {
            reporter.AddDetails("Failed to commit save transaction.");
            reporter.AddDetails(error);
            reporter.AddDetails(TraceADOErrors(connection));
            reporter.DisplayError(1);
        }
        return 0;
    }

    // A document read from a file is a database document from now on.
    m_diskDocument = 0;
    m_diskFile.clear();
    // What the save kept of shipped foods against the window's changes is
    // said, and the window shows the foods as they stay.
    if (const std::string kept = KeptShippedRowsText(*m_item); !kept.empty()) {
        UpdateAllViews(nullptr);
        mfc::AfxMessageBox(kept, mfc::MB_OK | mfc::MB_ICONINFORMATION);
    }
    OnItemSaved(asNew);
    if (audits.HasAuditList()) {
        std::string auditError;
        audits.LoadAudits(connection, m_item->GetKey(), auditError);
    }
    app->RefreshOtherDocuments(this, dataType == kIngredientDataType);
    return 1;
}

int CBaseFoodDocument::OnItemSaved(int asNew, const std::string& file)
{
    CUlvoDocument::SetModifiedFlag(false);
    CUlvoApp* app = GetUlvoApp();
    if (app != nullptr && m_item != nullptr)
        SetPathName(
            app->BuildDocumentPath(m_item->GetItemKey(), m_diskDocument != 0 ? m_diskFile : std::string()),
            true);
    // A copy is shown whole in every window (the sheet's name and codes as
    // well as the title) before the saved box comes up over them.
    if (asNew != 0 && !GetViews().empty()) {
        if (auto* view = dynamic_cast<CUlvoView*>(GetViews().front()))
            view->UpdateView();
        UpdateAllViews(nullptr);
    }
    UpdateFrameTitles();
    // The task panel lists the item under the name it was saved with.
    NotifyMainFrame();
    ShowStopShowInfoMessage(file.empty() ? GetTypeName() + " saved successfully."
                                         : GetTypeName() + " saved to the file " + file +
                                               ". The database was not changed.");
    m_newItem = 0;
    return 1;
}

// ---- Save As ---------------------------------------------------------------------------------

int CBaseFoodDocument::RunSaveAsDialog(std::string& name, int& productKey, int& supplierKey, long& newKey)
{
    CUlvoApp* app = GetUlvoApp();
    if (app != nullptr && app->GetSaveAsDialogRunner())
        return app->GetSaveAsDialogRunner()(*this, name, productKey, supplierKey, newKey);
    _ConnectionPtr connection = app != nullptr ? app->OpenDatabaseConnection(0) : nullptr;
    for (;;) {
        CNewItemNameDialog dialog(GetTypeName(), MainWidget());
        dialog.setWindowTitle(QStringLiteral("Save As"));
        dialog.SetName(QString::fromStdString(name));
        if (dialog.DoModal() != mfc::IDOK)
            return mfc::IDCANCEL;
        const std::string entered = dialog.GetName().toStdString();
        std::string message;
        if (connection != nullptr &&
            CPersist::CheckDuplicateName(connection, entered, supplierKey, productKey, message) == 2) {
            mfc::AfxMessageBox("There is already a document with the same name.", mfc::MB_ICONWARNING);
            continue;
        }
        name = entered;
        newKey = -1;
        return mfc::IDOK;
    }
}

int CBaseFoodDocument::SaveItemAs()
{
    const SaveRunning running;
    // The name's dialog and the saved box over, the keyboard is where the
    // user left it in the window.
    const mfc::CKeyboardReturn keyboard;
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr || m_item == nullptr)
        return 0;
    if (RefuseLabelWithoutRecipe(*this, *m_item))
        return 0;
    _ConnectionPtr connection = app->OpenDatabaseConnection(0);
    if (connection == nullptr) {
        const std::string reason = app->GetErrorHandler().GetDetails();
        ReportDatabaseUnreachable(*this, reason);
        return 0;
    }

    SavedItemValues kept;
    kept.key = m_item->GetItemKey();
    kept.name = m_item->GetName();
    kept.makerCode = m_item->GetUlvoCode();
    kept.usdaCode = m_item->GetUSDACode();
    kept.productKey = m_item->GetProductKey();
    kept.supplierKey = m_item->GetSupplierKey();
    kept.userCode = m_item->GetUserCode();
    kept.barcode = m_item->GetBarcodeData();
    kept.ownerId = m_item->GetOwnerId();
    m_item->GetGroups(kept.groups);
    const int keptReadOnly = m_readOnly;
    const bool keptNew = m_newItem != 0;

    std::string name = kept.name;
    int productKey = kept.productKey;
    int supplierKey = kept.supplierKey;
    long newKey = -1;
    if (m_storingAgain)
        newKey = -1; // under its own name, which the deleted item no longer holds
    else if (RunSaveAsDialog(name, productKey, supplierKey, newKey) != mfc::IDOK)
        return 0;
    // Asked once the new name is given: a Save As that is cancelled has
    // cleared nothing, and the user hears of the code when it goes.
    const bool clearUserCode = CheckUserCode(connection, m_item->GetUserCode(), -1, true) != 0;

    CLongVector groups;
    m_item->GetGroups(groups);
    StripReservedGroups(groups);
    m_item->SetGroups(groups);
    m_readOnly = 0;
    m_item->SetKey(static_cast<int>(newKey));
    m_item->SetName(name);
    m_item->SetProductKey(productKey);
    m_item->SetSupplierKey(supplierKey);
    m_item->SetUlvoCode(0);
    m_item->SetUSDACode(0);
    m_item->SetOwnerId(static_cast<int>(app->GetOwnerId(connection, true)));
    m_item->GetAuditHandler().ClearAudits();
    if (clearUserCode)
        m_item->SetUserCode(std::string());
    const CKeptRowKeys keptRowKeys(*m_item);
    // The copy's rows need keys of their own: a supplement row's key and a
    // label item's key are primary keys that the original's rows still hold,
    // and the copy's items must not be taken for the original's.
    if (CFoodlist* list = m_item->IsFoodlist() ? m_item->GetFoodlist() : nullptr)
        list->AssignNewKeys();
    if (auto* label = dynamic_cast<CLabelInterface*>(m_item.get()))
        label->AssignNewItemKeys();
    if (auto* options = dynamic_cast<CLabelOptionStore*>(m_item->GetLabelOption()))
        options->GetSupplementElementArray().AssignNewKeys();

    // The store's transaction takes the copy's lock and gives the
    // original's up (see SaveToDatabase).
    if (SaveToDatabase(1) == 1) {
        NotifyMainFrame();
        return 1;
    }

    // The item as it was before the dialog.
    m_item->SetItemKey(kept.key.GetKey(), kept.key.GetYieldKey(), kept.key.GetDataType());
    m_item->SetName(kept.name);
    m_item->SetUlvoCode(kept.makerCode);
    m_item->SetUSDACode(kept.usdaCode);
    m_item->SetProductKey(kept.productKey);
    m_item->SetSupplierKey(kept.supplierKey);
    m_item->SetUserCode(kept.userCode);
    m_item->SetOwnerId(kept.ownerId);
    m_item->SetGroups(kept.groups);
    m_item->SetBarcodeData(kept.barcode);
    keptRowKeys.PutBack();
    if (!keptNew && kept.key.GetKey() > 0) {
        std::string error;
        m_item->GetAuditHandler().LoadAudits(connection, kept.key.GetKey(), error);
    }
    m_readOnly = keptReadOnly;
    return 0;
}

int CBaseFoodDocument::OfferToStoreAgain(_ConnectionPtr connection, bool closing, const SYSTEMTIME& changedAt,
                                         const std::string& changedBy, const std::string& changedWith)
{
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr || m_item == nullptr || connection == nullptr)
        return 0;
    const std::string kind = Lowered(GetTypeName());
    const std::string named = "The " + kind + " \"" + GetItemName() + "\"";
    // A delete leaves nothing of who made it; an item of the same name and
    // kind stored in its place (an import that replaced it) names its
    // writer and its time, and the item then cannot come back under its name.
    SYSTEMTIME at = changedAt;
    std::string by = changedBy;
    std::string with = changedWith;
    bool replaced = false;
    if (by.empty() && with.empty()) {
        try {
            _RecordsetPtr rs = connection->Query(
                L"SELECT PrimaryKey, ModifyDate FROM BaseFoodName WHERE Description = ? AND Type = ? AND "
                L"PrimaryKey <> ?",
                {ado::Variant::FromUtf8(GetItemName()),
                 ado::Variant::FromI4(static_cast<std::int32_t>(m_item->GetItemDataType())),
                 ado::Variant::FromI4(static_cast<std::int32_t>(m_item->GetKey()))});
            if (!rs->GetEndOfFile()) {
                long other = 0;
                daxLayer::GetField(rs, L"PrimaryKey", other, 0L);
                daxLayer::GetField(rs, L"ModifyDate", at);
                std::string unread;
                CPersist::GetItemWriter(connection, other, by, with, unread);
                replaced = true;
            }
        } catch (const std::exception&) {
            // Unread, the sentence goes without who.
        }
    }
    const std::string gone =
        named + " was deleted from the database after this window loaded it" +
        (replaced ? ", and another " + kind + " of the same name was stored in its place (" +
                        ChangeWords(*app, -1, at, by, with) + ")"
                  : " (" + ChangeWords(*app, m_item->GetKey(), at, by, with) + ")");
    if (replaced) {
        // Its name is the other item's now: the window's item can only be
        // stored under another name.
        const int answer = mfc::AfxMessageBox(
            gone +
                (closing ? ": only this window still shows it."
                         : ", and cannot be saved over: nothing was written.") +
                "\nDo you want to store what this window shows as a new " + kind + " under another name?",
            (closing ? mfc::MB_YESNOCANCEL : mfc::MB_YESNO) | mfc::MB_ICONWARNING);
        if (answer == mfc::IDCANCEL)
            return mfc::IDCANCEL;
        if (answer != mfc::IDYES)
            return mfc::IDNO;
        return SaveItemAs() == 1 ? mfc::IDYES : mfc::IDCANCEL;
    }
    const int answer = mfc::AfxMessageBox(
        closing
            ? gone + ": only this window still shows it.\nDo you want to store it again, as a new " + kind +
                  " with what this window shows? Click No to close the window and leave it deleted."
            : gone +
                  ", and cannot be saved over: nothing was written.\nDo you want to store it again, as "
                  "a new " +
                  kind + " with what this window shows? Click No to keep your changes in this window.",
        (closing ? mfc::MB_YESNOCANCEL : mfc::MB_YESNO) | mfc::MB_ICONWARNING);
    if (answer == mfc::IDCANCEL)
        return mfc::IDCANCEL;
    if (answer != mfc::IDYES)
        return mfc::IDNO;
    m_storingAgain = true;
    int stored = 0;
    try {
        stored = SaveItemAs();
    } catch (...) {
        m_storingAgain = false;
        throw;
    }
    m_storingAgain = false;
    // Not stored: the reason was said, and the window stays with the changes.
    return stored == 1 ? mfc::IDYES : mfc::IDCANCEL;
}

// ---- Save to File -----------------------------------------------------------------------------

int CBaseFoodDocument::SaveToFile(const std::string& path)
{
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr || m_item == nullptr)
        return 0;
    const mfc::CWaitCursor wait;
    _ConnectionPtr connection = app->OpenDatabaseConnection(0);
    if (connection == nullptr) {
        mfc::AfxMessageBox("Save to disk file failed. Failed to open database connection.",
                           mfc::MB_ICONERROR);
        return 0;
    }
    CXMLImportExport writer;
    std::string error;
    bool written = false;
    try {
        written = writer.ExportItem(*m_item, connection, path, error);
    } catch (const std::exception& failure) {
        error += failure.what();
    }
    if (!written) {
        mfc::AfxMessageBox("Save to disk file failed. The following error occurred: " + error,
                           mfc::MB_ICONERROR);
        return 0;
    }
    m_diskFile = path;
    // One message, saying where the item went (the database was not touched).
    OnItemSaved(0, path);
    return 1;
}

// ---- the other documents ---------------------------------------------------------------------

bool CBaseFoodDocument::ReloadStoredItem()
{
    CUlvoApp* app = GetUlvoApp();
    if (m_closing != 0 || app == nullptr || m_item == nullptr || m_item->GetKey() < 1)
        return false;
    _ConnectionPtr connection = app->OpenDatabaseConnection(0);
    if (connection == nullptr)
        return false;
    std::string error;
    int result = 1;
    // Read into a fresh item and taken whole: a load into the window's item
    // left whatever the load does not set as the window had it (its yield
    // adjustments, label settings, statements), and a later save stored what
    // the user was told was lost.
    std::unique_ptr<CBaseFoodInterface> stored = m_item->CreateNewOfSameKind();
    try {
        if (stored != nullptr) {
            const CItemKey key = m_item->GetItemKey();
            stored->SetItemKey(key.GetKey(), key.GetYieldKey(), key.GetDataType());
            result = stored->LoadFromDB(m_item->GetAmount(), connection, error, nullptr);
            if (result == 0 && !m_item->CopyFrom(*stored))
                result = 1;
        }
    } catch (const std::exception& failure) {
        error += failure.what();
        result = 1;
    }
    if (result != 0)
        return false;
    if (m_item->GetAuditHandler().HasAuditList())
        m_item->GetAuditHandler().LoadAudits(connection, m_item->GetKey(), error);
    CUlvoDocument::SetModifiedFlag(false);
    // Everything that shows the item follows what is stored, its name too:
    // the document's title (the main window's), the window's and the task
    // panel's entry kept the name of before.
    SetPathName(app->BuildDocumentPath(m_item->GetItemKey(), std::string()), false);
    UpdateAllViews(nullptr, 0, nullptr);
    UpdateFrameTitles();
    NotifyMainFrame();
    return true;
}

namespace {

// A stamp as an item keeps it once loaded: a date before 1900 (none stored)
// is kept as 12 December 1900.
SYSTEMTIME AsLoaded(SYSTEMTIME stamp)
{
    if (stamp.wYear < 1900) {
        stamp.wYear = 1900;
        stamp.wMonth = 12;
        stamp.wDay = 12;
    }
    return stamp;
}

// The food an item of a list holds and, when it is a list itself, the foods
// of its items, each with the stamp it was loaded with. A food met again
// (a sub-recipe used twice, or one that holds itself) is not walked again.
void AddShownItems(const CFoodlistItem& item, std::map<long, SYSTEMTIME>& shown)
{
    CBaseFoodInterface* food = item.GetFood();
    if (food == nullptr || food->GetKey() < 1 ||
        !shown.emplace(food->GetKey(), food->GetModifyDate(false)).second)
        return;
    if (CFoodlist* list = food->GetFoodlist())
        for (int i = 0; i < list->GetFoodlistItemCount(); ++i)
            if (const CFoodlistItem* child = list->GetFoodlistItem(i))
                AddShownItems(*child, shown);
}

// The name of the item of the key among the item's items at any depth,
// or empty.
std::string NameOfShownItem(const CFoodlistItem& item, long key, std::set<long>& walked)
{
    CBaseFoodInterface* food = item.GetFood();
    if (food == nullptr || food->GetKey() < 1)
        return std::string();
    if (food->GetKey() == key)
        return food->GetName();
    if (!walked.insert(food->GetKey()).second)
        return std::string();
    if (CFoodlist* list = food->GetFoodlist())
        for (int i = 0; i < list->GetFoodlistItemCount(); ++i)
            if (const CFoodlistItem* child = list->GetFoodlistItem(i))
                if (std::string name = NameOfShownItem(*child, key, walked); !name.empty())
                    return name;
    return std::string();
}

// The stored stamps of the keys (none for a key no row holds), read in
// batches of bound keys.
std::map<long, SYSTEMTIME> StoredStamps(const _ConnectionPtr& connection, const std::vector<long>& keys)
{
    constexpr std::size_t kBatch = 200;
    std::map<long, SYSTEMTIME> stamps;
    for (std::size_t first = 0; first < keys.size(); first += kBatch) {
        const std::size_t end = std::min(keys.size(), first + kBatch);
        std::wstring sql = L"SELECT PrimaryKey, ModifyDate FROM BaseFoodName WHERE PrimaryKey IN (";
        std::vector<ado::Variant> parameters;
        for (std::size_t i = first; i < end; ++i) {
            sql += i == first ? L"?" : L", ?";
            parameters.push_back(ado::Variant::FromI4(static_cast<std::int32_t>(keys[i])));
        }
        sql += L")";
        for (_RecordsetPtr rs = connection->Query(sql, parameters); !rs->GetEndOfFile(); rs->MoveNext()) {
            long key = 0;
            SYSTEMTIME stamp{};
            daxLayer::GetField(rs, L"PrimaryKey", key, 0L);
            daxLayer::GetField(rs, L"ModifyDate", stamp);
            stamps[key] = stamp;
        }
    }
    return stamps;
}

} // namespace

std::map<long, SYSTEMTIME> CBaseFoodDocument::GetShownItems() const
{
    std::map<long, SYSTEMTIME> shown;
    if (m_item == nullptr)
        return shown;
    if (auto* label = dynamic_cast<const CLabelInterface*>(m_item.get())) {
        for (int i = 0; i < label->GetLabelItemCount(); ++i)
            if (const CFoodlistItem* item = label->GetLabelItem(i))
                AddShownItems(*item, shown);
    } else if (CFoodlist* list = m_item->GetFoodlist()) {
        for (int i = 0; i < list->GetFoodlistItemCount(); ++i)
            if (const CFoodlistItem* item = list->GetFoodlistItem(i))
                AddShownItems(*item, shown);
    }
    // The window's own item is its own: a change of it is not a change of
    // what it shows.
    shown.erase(m_item->GetKey());
    return shown;
}

bool CBaseFoodDocument::RefreshShownItems()
{
    if (!RefreshItem())
        return false;
    UpdateAllViews(nullptr, 0, nullptr);
    return true;
}

bool CBaseFoodDocument::BringShownItemsUpToDate(std::vector<std::string>* gone)
{
    CUlvoApp* app = GetUlvoApp();
    if (m_closing != 0 || app == nullptr || m_item == nullptr || m_diskDocument != 0)
        return true;
    const std::map<long, SYSTEMTIME> shown = GetShownItems();
    if (shown.empty())
        return true;
    _ConnectionPtr connection = app->OpenDatabaseConnection(0);
    if (connection == nullptr)
        return false;
    std::vector<long> keys;
    for (const auto& entry : shown)
        keys.push_back(entry.first);
    std::map<long, SYSTEMTIME> stored;
    try {
        stored = StoredStamps(connection, keys);
    } catch (const std::exception&) {
        return false;
    }
    const bool behind = std::any_of(shown.begin(), shown.end(), [&](const auto& entry) {
        const auto found = stored.find(entry.first);
        return found == stored.end() || !SameStamp(AsLoaded(found->second), entry.second);
    });
    // Named before the items are read again: a deleted food reads back as
    // an undefined item.
    if (gone != nullptr)
        for (const auto& entry : shown)
            if (stored.find(entry.first) == stored.end()) {
                std::string name;
                std::set<long> walked;
                if (CFoodlist* list = m_item->GetFoodlist())
                    for (int i = 0; name.empty() && i < list->GetFoodlistItemCount(); ++i)
                        if (const CFoodlistItem* item = list->GetFoodlistItem(i))
                            name = NameOfShownItem(*item, entry.first, walked);
                if (auto* label = dynamic_cast<const CLabelInterface*>(m_item.get()))
                    for (int i = 0; name.empty() && i < label->GetLabelItemCount(); ++i)
                        if (const CFoodlistItem* item = label->GetLabelItem(i))
                            name = NameOfShownItem(*item, entry.first, walked);
                gone->push_back(name.empty() ? std::to_string(entry.first) : name);
            }
    return !behind || RefreshShownItems();
}

CBaseFoodDocument::StoredCatchUp CBaseFoodDocument::CatchUpWithStored(SYSTEMTIME* storedStamp)
{
    CUlvoApp* app = GetUlvoApp();
    if (m_closing != 0 || app == nullptr || m_item == nullptr || m_diskDocument != 0)
        return StoredCatchUp::Current;
    const long own = m_item->GetKey();
    const std::map<long, SYSTEMTIME> shown = GetShownItems();
    std::vector<long> keys;
    if (own > 0)
        keys.push_back(own);
    for (const auto& entry : shown)
        keys.push_back(entry.first);
    if (keys.empty())
        return StoredCatchUp::Current;
    std::map<long, SYSTEMTIME> stored;
    try {
        // Quietly: a server that is away is said by the next save, not by
        // a look the user did not ask for.
        _ConnectionPtr connection = daxLayer::GetConnection(0);
        if (connection == nullptr)
            return StoredCatchUp::Unread;
        stored = StoredStamps(connection, keys);
    } catch (...) {
        return StoredCatchUp::Unread;
    }
    if (own > 0) {
        const auto found = stored.find(own);
        if (found != stored.end() &&
            !SameStamp(AsLoaded(found->second), AsLoaded(m_item->GetModifyDate(false)))) {
            if (storedStamp != nullptr)
                *storedStamp = found->second;
            if (IsModified() || HasPendingEdits())
                return StoredCatchUp::Behind;
            // Read whole, the items it shows are read with it.
            return ReloadStoredItem() ? StoredCatchUp::Current : StoredCatchUp::Unread;
        }
    }
    const bool behind = std::any_of(shown.begin(), shown.end(), [&](const auto& entry) {
        const auto found = stored.find(entry.first);
        return found == stored.end() || !SameStamp(AsLoaded(found->second), AsLoaded(entry.second));
    });
    if (!behind)
        return StoredCatchUp::Current;
    return RefreshShownItems() ? StoredCatchUp::Current : StoredCatchUp::Unread;
}

namespace {

// Who stored the item last, as the database keeps it: "vm\bob with
// korvana-db (an import)"; the kinds of writer it may be when it does not.
std::string DescribeStoredWriter(long key)
{
    std::string login;
    std::string writer;
    try {
        std::string error;
        if (_ConnectionPtr connection = daxLayer::GetConnection(0))
            CPersist::GetItemWriter(connection, key, login, writer, error);
    } catch (...) {
    }
    if (login.empty())
        return "Another user, another copy of the program or a tool";
    return login + (writer.empty() ? std::string() : " with " + writer);
}

} // namespace

bool CBaseFoodDocument::CatchUpBeforeOutput(const std::string& what, QWidget* parent)
{
    SYSTEMTIME stamp{};
    const StoredCatchUp state = CatchUpWithStored(&stamp);
    if (state != StoredCatchUp::Behind)
        return true;
    const std::string kind = Lowered(GetTypeName());
    return mfc::AfxMessageBox(DescribeStoredWriter(m_item->GetKey()) + " stored the " + kind + " \"" +
                                  GetItemName() +
                                  "\" after this window loaded it, and this window holds "
                                  "changes of its own that are not saved: it is behind the stored " +
                                  kind + ".\n\n" + what + " what this window shows, with its changes?",
                              mfc::MB_YESNO | mfc::MB_ICONQUESTION, parent) == mfc::IDYES;
}

void CUlvoApp::CatchUpWithStoredItems()
{
    if (m_connected != 1 || m_catchingUp)
        return;
    // A dialog up, or the user away: the windows catch up once it is gone,
    // or when the user comes back (a question waits for the user).
    // A save under way says itself what it meets: the windows catch up
    // once it is done.
    if (CBaseFoodDocument::IsAnySaveRunning()) {
        if (GetMainWidget() != nullptr)
            QTimer::singleShot(300, GetMainWidget(), [this] { ScheduleCatchUpWithStoredItems(); });
        return;
    }
    const bool waitForUser = QApplication::activeModalWidget() != nullptr ||
                             QApplication::applicationState() != Qt::ApplicationActive;
    m_catchingUp = true;
    struct Done
    {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_catchingUp};
    for (mfc::CDocument* document : GetOpenDocuments()) {
        auto* item = dynamic_cast<CBaseFoodDocument*>(document);
        if (item == nullptr || item->IsClosing() || item->IsDiskDocument() || item->GetBaseFood() == nullptr)
            continue;
        // Only where nothing of the user's can be lost, while a dialog is up.
        if (waitForUser && (item->IsModified() || item->HasPendingEdits()))
            continue;
        SYSTEMTIME stored{};
        if (item->CatchUpWithStored(&stored) != CBaseFoodDocument::StoredCatchUp::Behind)
            continue;
        const long key = item->GetBaseFood()->GetKey();
        // A change of this program's own writers has had its question, and
        // the same change is said once.
        if (!DescribeItemChange(key, stored).empty() || SameStamp(item->GetBehindToldStamp(), stored))
            continue;
        item->SetBehindToldStamp(stored);
        const std::string kind = Lowered(item->GetTypeName());
        const int answer = mfc::AfxMessageBox(
            DescribeStoredWriter(key) + " stored the " + kind + " \"" + item->GetItemName() +
                "\" after this window loaded it, and this window holds changes of its own that are not "
                "saved.\n\nClick Yes to show the " +
                kind +
                " as it is stored now (the changes made in this window are lost), or No to keep your "
                "changes in this window: they cannot be saved over the stored " +
                kind + ", only under a different name by using Save As.",
            mfc::MB_YESNO | mfc::MB_ICONQUESTION);
        if (answer == mfc::IDYES && !item->ReloadStoredItem())
            mfc::AfxMessageBox("The " + kind + " \"" + item->GetItemName() +
                                   "\" could not be read again from the database. Close its window and open "
                                   "it again to see it as it is stored now; its save is refused until then.",
                               mfc::MB_ICONWARNING);
    }
}

void CUlvoApp::ScheduleCatchUpWithStoredItems()
{
    if (m_catchUpScheduled || GetMainWidget() == nullptr)
        return;
    m_catchUpScheduled = true;
    // Notices come in bursts (a save of a recipe tells of each item it
    // stored): one look after the burst.
    QTimer::singleShot(150, GetMainWidget(), [this] {
        m_catchUpScheduled = false;
        ListenForStoredItems();
        CatchUpWithStoredItems();
    });
}

void CUlvoApp::ListenForStoredItems()
{
    if (m_connected != 1 || !ado::IsServerConnectionString(daxLayer::GetConnectionString(0))) {
        m_storedItemsListener.reset();
        return;
    }
    if (m_storedItemsListener != nullptr && m_storedItemsListener->IsListening())
        return;
    // A listening the server ended (a restart) is taken up again at once; a
    // server that did not give it is tried again now and then, not at every
    // look.
    if (m_storedItemsListener != nullptr && m_storedItemsListener->HasHeard())
        m_lastListenAttempt = {};
    m_storedItemsListener.reset();
    const auto now = std::chrono::steady_clock::now();
    if (m_lastListenAttempt != std::chrono::steady_clock::time_point{} &&
        now - m_lastListenAttempt < std::chrono::seconds(30))
        return;
    m_lastListenAttempt = now;
    try {
        // Made in the background: nothing waits for it, the start least.
        m_storedItemsListener = std::make_unique<ado::NoticeListener>(
            daxLayer::GetConnectionString(0), QString::fromUtf8(CPersist::kItemsStoredChannel),
            [this](const QString&) { ScheduleCatchUpWithStoredItems(); });
    } catch (const std::exception&) {
        // The windows still catch up whenever they are activated.
    }
}

void CUlvoApp::StopListeningForStoredItems()
{
    m_storedItemsListener.reset();
    m_lastListenAttempt = {};
}

void CUlvoApp::NoteItemsChanged(const std::vector<std::pair<long, SYSTEMTIME>>& items,
                                const std::string& what)
{
    for (const auto& [key, stamp] : items) {
        m_pendingItemChanges[key] = {what, stamp};
        m_itemChanges[key] = {what, stamp};
    }
    if (m_itemChangesScheduled || GetMainWidget() == nullptr)
        return;
    m_itemChangesScheduled = true;
    // After the writer's command: its transaction has ended by then.
    QTimer::singleShot(0, GetMainWidget(), [this] {
        m_itemChangesScheduled = false;
        BringDocumentsUpToDate();
    });
}

std::string CUlvoApp::DescribeItemChange(long key, const SYSTEMTIME& storedStamp) const
{
    const auto found = m_itemChanges.find(key);
    return found != m_itemChanges.end() && SameStamp(found->second.second, storedStamp) ? found->second.first
                                                                                        : std::string();
}

void CUlvoApp::BringDocumentsUpToDate()
{
    if (m_pendingItemChanges.empty())
        return;
    // A writer's dialog still up (or a question of its own): the windows
    // are brought up to date once it is gone.
    if (QApplication::activeModalWidget() != nullptr) {
        if (!m_itemChangesScheduled && GetMainWidget() != nullptr) {
            m_itemChangesScheduled = true;
            QTimer::singleShot(100, GetMainWidget(), [this] {
                m_itemChangesScheduled = false;
                BringDocumentsUpToDate();
            });
        }
        return;
    }
    const std::map<long, std::pair<std::string, SYSTEMTIME>> changes = std::move(m_pendingItemChanges);
    m_pendingItemChanges.clear();
    _ConnectionPtr connection = OpenDatabaseConnection(0);
    if (connection == nullptr)
        return;
    for (mfc::CDocument* document : GetOpenDocuments()) {
        auto* item = dynamic_cast<CBaseFoodDocument*>(document);
        CBaseFoodInterface* food = item != nullptr ? item->GetBaseFood() : nullptr;
        if (food == nullptr || item->IsClosing() || item->IsDiskDocument())
            continue;
        const auto change = changes.find(food->GetKey());
        if (change == changes.end()) {
            // An item it shows (a sub-recipe at any depth, a label's recipe)
            // changed: the window reads its items again, its own rows and
            // edits kept, so nothing of the user's is lost and no question
            // is needed.
            bool behind = false;
            for (const auto& [key, loaded] : item->GetShownItems()) {
                const auto shownChange = changes.find(key);
                if (shownChange == changes.end())
                    continue;
                SYSTEMTIME stored{};
                std::string description;
                std::string error;
                if (CPersist::GetBaseFoodModifyDate(connection, key, stored, description, error) == 0 &&
                    error.empty() && SameStamp(stored, shownChange->second.second) &&
                    !SameStamp(AsLoaded(stored), loaded)) {
                    behind = true;
                    break;
                }
            }
            if (behind && !item->RefreshShownItems())
                mfc::AfxMessageBox("The " + Lowered(item->GetTypeName()) + " \"" + item->GetItemName() +
                                       "\" shows items that were changed, and they could not be read again "
                                       "from the database. Close its window and open it again to see them "
                                       "as they are stored now.",
                                   mfc::MB_ICONWARNING);
            continue;
        }
        // The window is behind this writer's change when the stored stamp is
        // the one the writer left (not so when it was rolled back, or when
        // someone else changed the item since) and not the one the window
        // loaded (a window opened after the change).
        SYSTEMTIME stored{};
        std::string description;
        std::string error;
        if (CPersist::GetBaseFoodModifyDate(connection, food->GetKey(), stored, description, error) != 0 ||
            !error.empty() || !SameStamp(stored, change->second.second) ||
            SameStamp(stored, food->GetModifyDate(false)))
            continue;
        if (item->IsModified() || item->HasPendingEdits()) {
            const std::string kind = Lowered(item->GetTypeName());
            const int answer = mfc::AfxMessageBox(
                change->second.first + " changed the " + kind + " \"" + item->GetItemName() +
                    "\", which this window holds with changes of its own that are not saved.\n\nClick Yes "
                    "to show the " +
                    kind +
                    " as it is stored now (the changes made in this window are lost), or No to keep your "
                    "changes in this window: they cannot be saved over the stored " +
                    kind + ", only under a different name by using Save As.",
                mfc::MB_YESNO | mfc::MB_ICONQUESTION);
            if (answer != mfc::IDYES)
                continue;
        }
        if (!item->ReloadStoredItem())
            mfc::AfxMessageBox("The " + Lowered(item->GetTypeName()) + " \"" + item->GetItemName() +
                                   "\" could not be read again from the database. Close its window and open "
                                   "it again to see it as it is stored now; its save is refused until then.",
                               mfc::MB_ICONWARNING);
    }
}

std::string CUlvoApp::DescribeWindowShowing(long key) const
{
    for (mfc::CDocument* document : GetOpenDocuments()) {
        const auto* item = dynamic_cast<const CBaseFoodDocument*>(document);
        if (item != nullptr && !item->IsClosing() && item->GetShownItems().count(key) != 0)
            return "the " + Lowered(item->GetTypeName()) + " \"" + item->GetItemName() + "\"";
    }
    return {};
}

void CUlvoApp::RefreshOtherDocuments(mfc::CDocument* saved, bool withSaved)
{
    auto* savedItem = dynamic_cast<CBaseFoodDocument*>(saved);
    const long savedKey =
        savedItem != nullptr && savedItem->GetBaseFood() != nullptr ? savedItem->GetBaseFood()->GetKey() : -1;
    for (mfc::CDocument* document : GetOpenDocuments()) {
        if (document == saved && !withSaved)
            continue;
        auto* item = dynamic_cast<CBaseFoodDocument*>(document);
        if (item == nullptr)
            continue;
        // A window with changes of its own is read again only where it shows
        // the saved item (at any depth): its own rows and edits stay, the
        // saved item's rows are what it then shows.
        if (document != saved && item->IsModified() &&
            (savedKey < 1 || item->GetShownItems().count(savedKey) == 0))
            continue;
        if (item->RefreshItem())
            item->UpdateAllViews(nullptr, 0, nullptr);
    }
}
