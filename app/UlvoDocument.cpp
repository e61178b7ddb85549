#include "app/UlvoDocument.h"

#include "app/ItemPath.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/types/LockedRecordInfo.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/SystemEnd.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WinTypes.h"
#include "resources/resource.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <exception>

using mfc::CDocument;

KORVANA_IMPLEMENT_DYNAMIC(CUlvoDocument, CDocument)
KORVANA_IMPLEMENT_DYNAMIC(CBaseFoodDocument, CUlvoDocument)

namespace {

// The frame title's format of the kind's main view shows the modified mark;
// every view with the view base refreshes its own title.
void RefreshTitles(mfc::CDocument& document)
{
    for (mfc::CView* view : document.GetViews()) {
        if (auto* ulvoView = dynamic_cast<CUlvoView*>(view))
            ulvoView->UpdateFrameTitle(view);
    }
}

SYSTEMTIME NowUtc()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(now.date().year());
    time.wMonth = static_cast<WORD>(now.date().month());
    time.wDay = static_cast<WORD>(now.date().day());
    time.wDayOfWeek = static_cast<WORD>(now.date().dayOfWeek() % 7);
    time.wHour = static_cast<WORD>(now.time().hour());
    time.wMinute = static_cast<WORD>(now.time().minute());
    time.wSecond = static_cast<WORD>(now.time().second());
    time.wMilliseconds = static_cast<WORD>(now.time().msec());
    return time;
}

} // namespace

CBaseFoodDocument::CBaseFoodDocument()
{
    BeginMessageMap();
    OnCommand(ID_FILE_SAVE, [this] { OnFileSave(); });
    OnUpdateCommandUI(ID_FILE_SAVE, [this](mfc::CCmdUI* ui) { ui->Enable(CanSave() || m_readOnly != 0); });
    OnCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    OnUpdateCommandUI(ID_FILE_SAVE_AS, [this](mfc::CCmdUI* ui) { ui->Enable(m_item != nullptr); });
    OnCommand(ID_FILE_SAVE_TO_FILE, [this] { OnFileSaveToFile(); });
    OnUpdateCommandUI(ID_FILE_SAVE_TO_FILE, [this](mfc::CCmdUI* ui) { ui->Enable(m_item != nullptr); });
}

CBaseFoodDocument::~CBaseFoodDocument()
{
    // A document discarded without closing (its open failed) leaves no lock.
    if (m_holdsLock)
        CheckRecordLock(false, &m_lockedKey);
}

std::unique_ptr<CBaseFoodInterface> CBaseFoodDocument::LoadItemFromDB(_ConnectionPtr, const CItemKey&, bool,
                                                                      bool, int& status)
{
    status = 1;
    return nullptr;
}

void CBaseFoodDocument::SetBaseFood(std::unique_ptr<CBaseFoodInterface> item)
{
    m_item = std::move(item);
}

bool CBaseFoodDocument::EditItem(bool newItem)
{
    CUlvoApp* app = GetUlvoApp();
    if (app != nullptr && app->GetItemEditor())
        return app->GetItemEditor()(*this, newItem);
    return false;
}

std::string CBaseFoodDocument::GetFrameWindowText() const
{
    std::string title = GetFrameTitle();
    if (IsModified())
        title += " *";
    if (!GetDiskFilePath().empty())
        title += " - " + GetDiskFilePath();
    return title;
}

std::string CBaseFoodDocument::GetFrameTitle() const
{
    return GetItemName();
}

std::string CBaseFoodDocument::GetItemName() const
{
    return m_item != nullptr ? m_item->GetName() : std::string();
}

std::string CBaseFoodDocument::GetDiskFilePath() const
{
    return m_diskFile;
}

int CBaseFoodDocument::LoadAndSetItem(_ConnectionPtr connection, const CItemKey& key, bool newItem,
                                      bool applySecurity)
{
    int status = 5;
    std::unique_ptr<CBaseFoodInterface> item =
        LoadItemFromDB(connection, key, newItem, applySecurity, status);
    if (item != nullptr)
        SetBaseFood(std::move(item));
    return status;
}

bool CBaseFoodDocument::OnNewDocument()
{
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr)
        return false;
    const CItemKey key(-1, 1, GetDocumentType());
    _ConnectionPtr connection = app->OpenDatabaseConnectionOrTell(
        "make the new " + QString::fromStdString(GetTypeName()).toLower().toStdString());
    if (connection == nullptr)
        return false;
    const bool security = app->IsSecurityEnabled(connection);
    const int status = LoadAndSetItem(connection, key, true, security);
    if (status != 0 || GetBaseFood() == nullptr) {
        app->GetErrorHandler().DisplayError(status != 0 ? status : 1);
        return false;
    }
    m_newItem = 1;
    SetModifiedFlag(true);
    if (!EditItem(true))
        return false;
    NotifyMainFrame();
    return true;
}

bool CBaseFoodDocument::OnOpenDocument(const std::string& path)
{
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr)
        return false;
    if (app->HasPendingDiskItem()) {
        SetBaseFood(app->TakePendingDiskItem());
        m_diskDocument = 1;
        m_diskFile = itempath::DiskFileOfPath(path);
        if ((itempath::GetDiskDocumentFlags(path) & itempath::kNewFromDisk) != 0) {
            m_newItem = 1;
            SetModifiedFlag(true);
        }
        NotifyMainFrame();
        return true;
    }
    _ConnectionPtr connection = app->OpenDatabaseConnectionOrTell(
        "open the " + QString::fromStdString(GetTypeName()).toLower().toStdString());
    if (connection == nullptr)
        return false;
    CItemKey key;
    if (!itempath::ReadItemKey(path, key)) {
        mfc::AfxMessageBox("\"" + path + "\" does not name an item of the database.", mfc::MB_ICONWARNING);
        return false;
    }
    if (app->IsSecurityEnabled(connection) && CheckItemSecurity(connection, key) == 0)
        return false;
    // A path the program stored leads with the item's name; one of only the
    // numbers names none.
    const bool named = std::count(path.begin(), path.end(), '|') > 2;
    if (CheckRecordLock(true, &key, named ? itempath::ItemNameOfPath(path) : std::string()) == 0)
        return false;
    if (!OpenExistingDocument(key))
        return false;
    NotifyMainFrame();
    return true;
}

bool CBaseFoodDocument::OpenExistingDocument(const CItemKey& key)
{
    if (!key.IsValid())
        return false;
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr)
        return false;
    app->GetErrorHandler().SetFailedAction("load document");
    _ConnectionPtr connection = app->OpenDatabaseConnection(0);
    if (connection == nullptr)
        return false;
    const int status = LoadAndSetItem(connection, key, false, true);
    if (status == 0 && GetBaseFood() != nullptr && GetBaseFood()->Validate()) {
        m_newItem = 0;
        return true;
    }
    if (status == 4)
        return false;
    // An item another user deleted after the list was shown loads nothing.
    const std::string message = GetBaseFood() != nullptr && status != 0 ? GetBaseFood()->GetName()
                                : status != 0                           ? std::string()
                                                                        : "Error in OpenExistingDocument";
    if (!message.empty())
        app->GetErrorHandler().AddText(message);
    app->GetErrorHandler().DisplayError(status != 0 ? status : 1);
    return false;
}

int CBaseFoodDocument::CheckItemSecurity(_ConnectionPtr connection, const CItemKey& key)
{
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr || !app->IsSecurityEnabled(connection))
        return 1;
    const int permission = app->GetItemPermission(connection, key.GetKey(), std::string());
    // No permission found, or a request that failed, grants nothing.
    if (permission == 0 || permission < 0) {
        mfc::AfxMessageBox("You do not have access to this item.", mfc::MB_ICONERROR);
        return 0;
    }
    if (permission == 1) {
        if (mfc::AfxMessageBox("You do not have access to modify this item.  Open item read-only?",
                               mfc::MB_YESNO | mfc::MB_ICONINFORMATION) != mfc::IDYES)
            return 0;
        m_readOnly = 1;
    }
    return 1;
}

int CBaseFoodDocument::CheckRecordLock(bool acquire, const CItemKey* key, const std::string& itemName)
{
    CItemKey itemKey;
    if (key != nullptr)
        itemKey = *key;
    else if (m_item != nullptr)
        itemKey = m_item->GetItemKey();
    else
        return 0;
    CUlvoApp* app = GetUlvoApp();
    if (app == nullptr)
        return 0;
    // An end the system asked for leaves a lock it could not free: said once,
    // naming the item and why, where the end is said (the error stream). The
    // destructor, which no longer knows the item's name, does not try again.
    const auto sayLockLeft = [&](const std::string& why) {
        m_holdsLock = false;
        mfc::WriteForTheSystemEnd("error", "The item \"" + (itemName.empty() ? GetItemName() : itemName) +
                                               "\" stays marked as in use: " + why +
                                               ". The next copy of Korvana that opens it frees it, as this "
                                               "copy has ended.");
    };
    // The server as the connection names it (host and port, or its socket
    // folder), for a sentence; empty for a database file.
    std::string server;
    try {
        const ado::ConnectionString cs = ado::ConnectionString::Parse(daxLayer::GetConnectionString(0));
        if (cs.GetProvider() == ado::Provider::PostgreSQL) {
            server = win::WideToUtf8(cs.GetOr(L"server", L""));
            if (const std::wstring port = cs.GetOr(L"port", L""); !port.empty())
                server += (server.empty() ? "port " : ":") + win::WideToUtf8(port);
        }
    } catch (const std::exception&) {
        server.clear();
    }
    if (server.empty())
        server = app->GetServerName();
    if (!server.empty())
        server = " \"" + server + "\"";
    _ConnectionPtr connection = app->OpenDatabaseConnection(0);
    if (connection == nullptr) {
        // Taking the lock is what opening an item asks of the database last:
        // a database gone by then is said, or the item would just not open.
        if (acquire) {
            app->GetErrorHandler().SetFailedAction("lock the item.");
            app->GetErrorHandler().DisplayError(1);
        } else {
            app->GetErrorHandler().ClearAll();
            // A server that stopped answering or went away: before, nothing
            // was said of the lock on PostgreSQL.
            if (m_holdsLock && mfc::IsEndingForTheSystem())
                sayLockLeft("the database server" + server + " could not be reached to free it");
        }
        return 0;
    }
    CLockedRecordInfo request;
    request.Key = itemKey.GetKey();
    request.DataType = itemKey.GetDataType();
    request.UserName = app->GetLogonUserName();
    request.Session = app->GetLockSession();
    if (acquire)
        request.LoginName = app->GetCurrentUserName(connection);
    request.RequestTime = NowUtc();
    const std::string me = request.UserName;
    const std::string myLogin = request.LoginName;
    const int result = CPersist::LockItem(connection, request, acquire);
    if (!acquire) {
        if (result == 0) {
            m_holdsLock = false;
        } else if (mfc::IsEndingForTheSystem()) {
            // Nobody is there to try again: the lock stays until another copy
            // meets it and sees that this one has ended. It is tried and said
            // once.
            if (daxLayer::IsDatabaseHeldElsewhere(connection, request.ErrorText))
                sayLockLeft("another program holds the database file");
            else if (ado::IsConnectionLost(*connection))
                sayLockLeft("the connection to the database server" + server +
                            " was lost (the server stopped, or stopped answering) before it took the change");
            else
                sayLockLeft("the database did not take the change");
        }
        return result == 0 ? 1 : 0;
    }
    // Another copy of the program holds the lock even under the same login:
    // the question names the login it works under.
    if (result == 0 && !CPersist::HoldsLock(request, me, app->GetLockSession())) {
        m_readOnly = 1;
        m_lockHolder = CPersist::LockHolderName(request);
        m_lockHolderWords = CPersist::DescribeLockHolder(request, myLogin);
        const std::string question = "This record is in use by " + m_lockHolderWords +
                                     "."
                                     "\nIf you open you will not be able to save any changes made.\n"
                                     "Do you want to open it anyway?";
        return mfc::AfxMessageBox(question, mfc::MB_YESNO | mfc::MB_ICONQUESTION) == mfc::IDYES ? 1 : 0;
    }
    if (result != 0) {
        if (daxLayer::IsDatabaseHeldElsewhere(connection, request.ErrorText))
            app->ReportError("open the item.", daxLayer::DescribeDatabaseHeldElsewhere(), request.ErrorText,
                             1);
        else
            app->ReportError("lock the item.", "Function Persist::LockItem failed.", request.ErrorText, 1);
        return 0;
    }
    m_holdsLock = true;
    m_lockedKey = itemKey;
    if (!request.FreedHolder.empty()) {
        std::string name = itemName.empty() ? GetItemName() : itemName;
        if (name.empty()) {
            // Opened by key alone: the line names the item as it is stored.
            CBaseFoodNameInfo stored;
            std::string ignored;
            if (CPersist::GetBaseFoodInfo(connection, itemKey.GetKey(), stored, ignored) == 0)
                name = stored.Description;
        }
        mfc::AfxMessageBox(CPersist::DescribeFreedLock(request, name), mfc::MB_OK | mfc::MB_ICONINFORMATION);
    }
    return 1;
}

bool CBaseFoodDocument::RefreshItem()
{
    CUlvoApp* app = GetUlvoApp();
    if (m_closing != 0 || app == nullptr || m_item == nullptr)
        return false;
    _ConnectionPtr connection = app->OpenDatabaseConnection(0);
    if (connection == nullptr)
        return false;
    std::string error;
    return m_item->Refresh(connection, error, nullptr) == 0;
}

void CBaseFoodDocument::OnCloseDocument()
{
    if (m_holdsLock)
        CheckRecordLock(false, &m_lockedKey);
    CUlvoApp* app = GetUlvoApp();
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app != nullptr ? app->GetMainWindow() : nullptr);
    CUlvoDocument::OnCloseDocument();
    // The task panel follows the document that is active now.
    if (frame != nullptr) {
        const auto* active = dynamic_cast<const CUlvoDocument*>(frame->GetActiveDocument());
        frame->UpdateTaskPanel(active != nullptr ? active->GetDocumentType() : 0, true);
    }
}

void CBaseFoodDocument::DeleteContents()
{
    m_item.reset();
}

void CBaseFoodDocument::SetPathName(const std::string& path, bool addToRecentFiles)
{
    // The folder of the exchange file an item came from becomes the working
    // folder, where the next file dialog without a folder of its own starts.
    // A database item names no folder and leaves it.
    const QString file = QString::fromStdString(path.substr(0, path.find('|')));
    if (QDir::isAbsolutePath(file))
        QDir::setCurrent(QFileInfo(file).absolutePath());
    const std::string stored = itempath::StoredDocumentPath(path, GetItemName());
    mfc::CDocument::SetPathName(stored, false);
    SetTitle(GetItemName().empty() ? stored : GetItemName());
    if (addToRecentFiles && (itempath::GetDiskDocumentFlags(stored) & itempath::kNewFromDisk) == 0) {
        if (CUlvoApp* app = GetUlvoApp())
            app->AddToRecentFileList(stored);
    }
}

void CBaseFoodDocument::SetModifiedFlag(bool modified)
{
    CUlvoDocument::SetModifiedFlag(modified);
    if (m_item != nullptr)
        RefreshTitles(*this);
}

void CBaseFoodDocument::UpdateFrameTitles()
{
    RefreshTitles(*this);
}

void CBaseFoodDocument::NotifyMainFrame()
{
    CUlvoApp* app = GetUlvoApp();
    if (auto* frame = dynamic_cast<CUlvoMainFrame*>(app != nullptr ? app->GetMainWindow() : nullptr))
        frame->UpdateTaskPanel(GetDocumentType(), true);
}

bool CBaseFoodDocument::CanCloseFrame(mfc::CFrameWnd* frame)
{
    mfc::CView* view = frame != nullptr ? frame->GetActiveView() : nullptr;
    auto* ulvoView = dynamic_cast<CUlvoView*>(view);
    // Ending for the system, nothing keeps the window: no preview to leave
    // first, no question about the view or the changes.
    const bool ending = mfc::IsEndingForTheSystem();
    if (ulvoView != nullptr && ulvoView->IsInPrintPreview() && !ending) {
        ulvoView->SetInPrintPreview(false);
        ulvoView->SetPreviewClosing(false);
        return false;
    }
    if (m_keepOpen != 0) {
        m_keepOpen = 0;
        if (!ending)
            return false;
    }
    if (ulvoView != nullptr && !ulvoView->IsViewValid() && !ending) {
        if (mfc::AfxMessageBox("The view is invalid. It cannot be saved.Do you still want to close it?",
                               mfc::MB_YESNO) != mfc::IDYES)
            return false;
        CUlvoDocument::SetModifiedFlag(false);
    }
    if (ulvoView != nullptr && !ulvoView->IsMainView())
        return true;
    // Another kind of view (a report's) of the document closes on its own.
    if (ulvoView == nullptr && view != nullptr && !GetViews().empty() && view != GetViews().front())
        return true;
    m_closing = 1;
    if (!SaveModified()) {
        m_closing = 0;
        return false;
    }
    CUlvoDocument::SetModifiedFlag(false);
    // The document's other windows close with its main one.
    for (mfc::CView* other : GetViews()) {
        if (other == view)
            continue;
        if (auto* child = dynamic_cast<mfc::CMDIChildWnd*>(other->GetParentFrame());
            child != nullptr && child != frame) {
            child->hide();
            child->deleteLater();
        }
    }
    return true;
}
