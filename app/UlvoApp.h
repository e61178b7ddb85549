#pragma once
// The application object: start-up (single instance, splash, settings, the
// database connection and its version, the reference tables, the main
// window, the active nutrient list) and shut-down (settings written, report
// rows and reference data released). CUlvoApp holds what every product of
// this code base shares; each value that differs between products is a
// virtual operation that the product class (CKorvanaApp) answers.

#include "foundation/types/MeasureInfo.h"
#include "platform/ado/Ado.h"
#include "platform/ado/NoticeListener.h"
#include "platform/mfc/SystemEnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WorkstationIdentity.h"
#include "refdata/records/LookupRecords.h"
#include "refdata/records/NutrientSelection.h"

#include "foundation/types/ItemKey.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CAppSplashDialog;
class CIProgressDisplay;
class CProgressDlg;
class CPreferences;
class CSingleInstance;
class CErrorHandler;
class QObject;
class QWidget;

namespace mfc {
class CDocument;
class CFrameWnd;
class CMDIFrameWnd;
class CView;
struct CRuntimeClass;
} // namespace mfc

class CAuditList;
class CBaseExerciseInterface;
class CExerciseListItem;
class CExerciseListItemFactory;
class CBaseFoodDocument;
class CBaseFoodInterface;
class CLabelOption;
class CProxyBaseFoodList;
class CXTPCommandBar;
class QPoint;
class QPrinter;
struct CItemSearchRequest;
namespace gdi {
class CDC;
}

class CUlvoApp : public mfc::CWinApp
{
    KORVANA_DECLARE_DYNAMIC(CUlvoApp)
public:
    CUlvoApp();
    ~CUlvoApp() override;

    bool InitInstance() override;
    int ExitInstance() override;
    // The process's exit code when InitInstance answered false: 0 when another
    // copy was brought forward, 1 when the start-up failed.
    int GetStartupExitCode() const { return m_startupExitCode; }
    // The exit status of a run whose close could not keep all it was to keep
    // (the settings, the removal of its report data): what it was not is said
    // in the close's message.
    static constexpr int kCloseLostSomethingExitCode = 3;
    // What the waits of an end the system asked for (a logout, a signal) may
    // take in all: a desktop's logout gives a program a few seconds, and the
    // end is to be over within 3 of them, the rest of the close (what is
    // tried once the waits gave up, the disconnect, the process's own end)
    // within the last.
    static constexpr std::chrono::seconds kSystemEndWaitLimit{2};
    bool CloseLostSomething() const { return m_closeLostSomething; }

    // --- Start-up and shut-down ------------------------------------------------
    // True when another copy runs (it has been brought forward); otherwise
    // this copy starts listening for later ones.
    virtual bool CheckSingleInstance();
    virtual void ShowSplashScreen();
    void SetSplashText(const std::string& text);
    void CloseSplashScreen();
    CAppSplashDialog* GetSplash() const { return m_splash.get(); }
    // Nothing to prepare: printing to PDF writes the file itself.
    void InitializePdfPrinter() {}
    virtual bool CreateMainFrame() = 0;
    virtual bool CreateDefaultActiveNutrientsFile();
    // Fills path with the default nutrient file of the program's folder
    // ("NutrientFiles/" and the product's file name), writing it with the
    // default keys when it cannot be read; 1 on success, 0 when it cannot be
    // written.
    int WriteDefaultNutrientFile(std::string& path);
    virtual bool LoadNutrientContentClaimTables(_ConnectionPtr connection, std::string& error);
    // The product's own tables, read once the main window is there; false
    // when the start cannot go on (said already).
    virtual bool LoadProductTables() { return true; }
    // The main window comes forward (restored when minimised).
    void ActivateMainWindow();
    // Another start of the program that found this copy running: it comes
    // forward, and frees what a start frees.
    void OnStartedAgain();

    // --- Database connection and start-up loading -----------------------------
    virtual bool InitializeApplication();
    virtual bool ConnectToDatabase(bool allowServerStart);
    int ConnectWithString(const std::wstring& text, bool allowServerStart);
    int ConnectWithConnectionFile(const std::string& path, bool allowServerStart, int& answer);
    bool ReadConnectionFile(const std::string& path, int& answer);
    int TryConnectionString(const std::wstring& text, int slot);
    // Whether the SQLite database file must not be opened for work: what is
    // wrong with it has been said, or the user declined its other version.
    // The file is only read (nothing is created beside it), whether the
    // settings or a connection file name it.
    bool RefuseDatabaseFile(const std::string& path);
    // From here on, a database file that SQLite finds damaged while the
    // program works is said once, naming it, and written to no more.
    void WatchForDamagedDatabaseFile();
    // Whether the SQLite database file turned out damaged in this session.
    bool IsDatabaseFileDamaged() const;
    // Says, once in a run, that the settings file could not be written: what
    // the session changed in the settings (window places, recent files) is
    // not kept for the next start. failure is the writer's sentence (the file
    // and why). While the program closes, what was not kept is gathered
    // instead and said once at the end (see BeginClosing).
    // what names the parts not kept ("the window's size and place").
    void TellSettingsNotKept(const std::string& file, const std::string& failure, const std::string& what);
    // The user settings the database did not take (error: its words).
    void TellUserSettingsNotKept(const std::string& error);
    // From here until ExitInstance has put everything away, what could not
    // be kept is said in one message at the end: a full disk fails every
    // write of the close, and is one cause to tell once.
    void BeginClosing();
    // From here on every wait of the close (the items' locks, the settings,
    // the report data) ends within one statement's limit in all: a server
    // that stops answering at the close costs it once. Asked before the
    // documents close when none has a question to ask, else once they have.
    void LimitTheClosingWaits();
    // Whether a document has changes its close asks about.
    bool HasChangesToAskAbout() const;
    // Ends the program as File > Exit does, for the system asking it to end
    // (a logout, a kill): nobody is there to answer, so nothing is asked.
    // Open dialogs are cancelled; changes not saved are not saved (a save
    // the user did not ask for could store half-made work) and the windows
    // that held them are named in a message; the settings and the window
    // placement are kept and the item locks released as at every close.
    void EndWithoutAsking();
    bool IsEndingWithoutAsking() const;
    // Once the event loop has returned for the system's request: names the
    // windows whose changes were not saved and closes the main window as
    // File > Exit does, asking nothing. ExitInstance then puts the rest away.
    void CloseForTheSystem();
    // What the end for the system says of the windows whose changes it does
    // not save (their titles); empty when every window is saved.
    std::string UnsavedWindowsSentence() const;
    // A new connection of the slot's string; null on failure, with the failure
    // added to the error reporter (not shown: the caller decides).
    _ConnectionPtr OpenDatabaseConnection(int slot = 0);
    // The same for slot 0, with the failure shown at once, headed "Failed to "
    // and the action.
    _ConnectionPtr OpenDatabaseConnectionOrTell(const std::string& action);
    virtual bool CheckDatabaseVersion(std::string& version, bool checkMinimum, bool checkMaximum);
    virtual std::string GetMinimumDatabaseVersion() const;
    std::string GetMaximumDatabaseVersion() const;
    virtual bool IsMinimumDatabaseVersionChecked() const { return true; }
    virtual bool IsMaximumDatabaseVersionChecked() const { return true; }
    virtual bool ShouldLoadLists() const { return true; }
    virtual bool LoadSharedLists(_ConnectionPtr connection);
    virtual void ClearUnusedRecordLocks(int flag);
    // What the start does with a table it read or could not read: a server
    // that stopped answering, or a table it needs, ends the start in one
    // message (false); a table it can do without (withoutIt says what the
    // user then lacks) is said once and the start goes on (true).
    bool TakeStartLoad(bool loaded, const _ConnectionPtr& connection, const std::string& what,
                       const char* withoutIt, const std::string& error);
    // Ends the start with "The program cannot start.  " and the sentence.
    void StopStart(const std::string& sentence, const std::string& details);
    // A start ended by StopStart.
    bool StartStopped() const { return m_startStopped; }
    // The owner id of the current user; 0 without a connection or on failure.
    long GetOwnerId(_ConnectionPtr connection, bool create);
    // The same, with why the owner is not known when it returns 0.
    long GetOwnerId(_ConnectionPtr connection, bool create, std::string& failure);
    virtual bool AskContinueWithoutDatabase();
    // The connection-file selection, starting at the configured file: the
    // user picks a connection file until one connects (1, kept in the
    // settings, which reach the INI file at exit) or cancels (0, the setting
    // unchanged).
    virtual int ChangeConnectionFile();
    // Starts the stopped server of the settings; 1 when it answers now.
    virtual int StartDatabaseServer();
    int IsConnected() const { return m_connected; }
    const std::string& GetDatabaseVersion() const { return m_databaseVersion; }
    const std::string& GetServerName() const { return m_serverName; }
    const std::string& GetDatabaseName() const { return m_databaseName; }
    // Whether the database still holds the item of a kept path (true when it
    // cannot tell).
    bool IsItemStored(const CItemKey& key);
    // The database as the user knows it: its file, or its name and server.
    std::string DescribeDatabase() const;
    // The incorrect-database-version question; true when the user goes on.
    bool AskToUseDatabaseOfOtherVersion(const std::string& version);

    // --- Product values ----------------------------------------------------------
    virtual std::string GetSplashBitmapPath() const { return "UNDEFINED"; }
    virtual std::string GetWindowClassName() const { return "ApplicationNameClass"; }
    virtual int GetAboutDialogId() const = 0;
    virtual int GetMainMenuId() const = 0;
    virtual int GetDocumentToolbarId() const = 0;
    virtual std::unique_ptr<CPreferences> CreatePreferences() = 0;
    virtual std::string GetIniFileName() const = 0;
    virtual std::string GetHelpFileName() const = 0;
    virtual int GetApplicationType() const { return 0; }
    virtual std::string GetProductName() const { return {}; }
    virtual std::string GetCompanyName() const { return {}; }
    virtual int GetSplashBitmapId() const { return -1; }
    virtual bool SupportsPersonDocuments() const = 0;
    virtual bool SupportsLabelDocuments() const = 0;
    virtual int GetFeatureFlags() const = 0;
    virtual int GetSplashDialogId() const { return -1; }
    virtual void GetDefaultNutrientKeys(CNutrientSelection&) const {}
    virtual std::unique_ptr<CAppSplashDialog> CreateSplashDialog() = 0;
    virtual void ShowAboutDialog() {}
    virtual int GetFirstUserNutrientKey() const { return 0; }
    virtual void OpenUpdatesWebPage() = 0;
    // The preferences sheet on a copy of the preferences, first showing the
    // page of the index; 1 when the user accepted it (the copy installed).
    virtual int RunPreferencesSheet(int page) = 0;
    // The document templates of the kinds in m_documentKindMask, in their
    // order; false when one cannot be made.
    virtual bool RegisterDocumentTemplates();

    // --- Services ------------------------------------------------------------------
    CPreferences* GetPreferences() const { return m_preferences.get(); }
    // Installs the settings object at start-up (an earlier one is deleted).
    // Later changes go into the installed object, which windows and panels
    // keep for the whole run.
    void SetPreferences(std::unique_ptr<CPreferences> preferences);
    CErrorHandler& GetErrorHandler();
    CNutrientSelection& GetNutrientsToView() { return m_nutrientsToView; }
    // The nutrient the single-nutrient reports show (app/ReportCommandServices.h).
    int GetCurrentSingleNutrientKey();
    // The profile guard of a report command (10057, 10072) for the active
    // document: true when the command may go on. The selector lets the user
    // choose the recipe's profile (the composition installs the editor).
    bool CheckReportProfile(int commandId);
    void SetProfileSelector(std::function<bool(CBaseFoodDocument&)> selector)
    {
        m_profileSelector = std::move(selector);
    }
    // Lets the user choose the document's profile through the installed
    // selector; false when none is installed or the user cancelled.
    bool SelectProfile(CBaseFoodDocument& document)
    {
        return m_profileSelector && m_profileSelector(document);
    }
    bool IsFeatureAvailable(int feature) const;
    bool IsAuditTrailEnabled() const;
    void ReportError(const std::string& action, const std::string& message, const std::string& details,
                     int mode);
    // $XDG_DATA_HOME/Korvana/ (created when missing); the program folder when
    // it cannot be made.
    std::string GetUserDataFolder() const;
    std::string GetUsersComputerName() const;
    std::string GetModuleBaseName() const;
    std::string GetLogonUserName() const;
    // The database's login of the connection; the logon name when the
    // database cannot say.
    std::string GetCurrentUserName(_ConnectionPtr connection) const;
    // The run of the program that holds this program's record locks
    // (win::GetProgramRunId): another copy of the program, even under the same
    // login, is another holder.
    const std::string& GetLockSession() const { return m_lockSession; }
    // For a test that plays two copies of the program in one process.
    void SetLockSession(std::string session) { m_lockSession = std::move(session); }
    mfc::CMDIFrameWnd* GetMainWindow() const { return m_pMainWnd; }
    QWidget* GetMainWidget() const;

    // Whether the database's security is on; a damaged setting counts as on,
    // a database without the setting as off.
    bool IsSecurityEnabled(_ConnectionPtr connection);
    // The highest permission the user (empty: the current user), or one of
    // the user's groups, has on the item; -1 when none is found or a request
    // failed (each failure shown): callers grant nothing then.
    int GetItemPermission(_ConnectionPtr connection, long itemKey, std::string userName);

    // The shared progress dialog: made and shown by the first of nested calls,
    // gone when the last one ends.
    CIProgressDisplay* BeginProgress(const std::string& caption);
    void EndProgress();
    int GetProgressNesting() const { return m_progressNesting; }

    // Walks over the open documents, template by template in registration
    // order.
    std::vector<mfc::CDocument*> GetOpenDocuments() const;
    int CountOpenDocuments() const { return static_cast<int>(GetOpenDocuments().size()); }
    // The first view of the document that owns the view; null when none.
    mfc::CView* FindDocumentFirstView(mfc::CView* view) const;
    // The first view of the document whose class is exactly the given one.
    mfc::CView* FindViewOfClass(mfc::CDocument* document, const mfc::CRuntimeClass* viewClass) const;
    // How many open documents are exactly of the class; the child frame of
    // the first one's view of the view class.
    int CountDocumentsOfClass(const mfc::CRuntimeClass* documentClass, const mfc::CRuntimeClass* viewClass,
                              mfc::CFrameWnd** frame) const;
    // Activates (activate) or closes the frame of the window; false when no
    // document frame is that window.
    bool CloseFrameOfWindow(QWidget* window, bool activate);
    // Every open document updates its views with the hint, under the wait cursor.
    void UpdateAllDocuments(long hint);

    // Copies of the reference records of a key.
    CMeasureInfo GetMeasureInfo(int measureKey) const;
    CYieldInfo GetYieldInfo(int key) const;
    CGenderInfo GetGenderInfo(int key) const;
    CActivityLevelInfo GetActivityLevelInfo(int key) const;

    // --- Item documents: templates, opening and creating --------------------------
    // The view class a kind's first template opens its documents with, set by
    // the window folders above the application before start-up (the label
    // view for labels); a kind without one opens with CItemSummaryView.
    void SetItemViewClass(int dataType, const mfc::CRuntimeClass* viewClass)
    {
        m_itemViewClasses[dataType] = viewClass;
    }
    // The frame class of that template; CChildFrame without one.
    void SetItemFrameClass(int dataType, const mfc::CRuntimeClass* frameClass)
    {
        m_itemFrameClasses[dataType] = frameClass;
    }
    // The template of an item data type: 1 ingredient, 2 recipe, 3 person,
    // 18 label; null for any other type or a kind not registered.
    mfc::CDocTemplate* GetDocumentTemplate(int dataType) const;
    // The item path of the key (with the file: the " FROM DISK" form).
    std::string BuildDocumentPath(const CItemKey& key, const std::string& file = {}) const;
    // A new untitled document of the template (its edit sheet runs); marked
    // modified and new. Null when the user cancelled or loading failed.
    CBaseFoodDocument* NewDocument(mfc::CDocTemplate* docTemplate);
    // New of a data type (the New commands).
    CBaseFoodDocument* NewDocumentOfType(int dataType);
    // The items an Open dialog chose, in its order, as the Open commands
    // take them: the headline of the kind ("open recipe document."), each
    // item brought to the front when open, else opened. A call while another
    // runs does nothing (answers 0); otherwise the number of documents shown.
    int OpenSelectedItems(const std::vector<CItemKey>& keys, int dataType);
    // The reports the user's settings open with a new or opened recipe (or
    // person) document: their commands are posted to the main window, in the
    // settings' order, to run once the opening command has ended. Reports
    // without a window of their own yet do nothing when their command comes.
    void AutoOpenReports(CBaseFoodDocument* document);
    // The item of the key: brought to the front when open, else opened (the
    // file: the item was read from that exchange file).
    CBaseFoodDocument* OpenDocumentByKey(const CItemKey& key, const std::string& file = {});
    CBaseFoodDocument* OpenDocumentByPath(const std::string& path, mfc::CDocTemplate* docTemplate,
                                          const std::string& title = {});
    // The open document of the key (empty path) or of the path, brought to the
    // front; null when none.
    CBaseFoodDocument* ActivateOpenDocument(long key, const std::string& path);
    // The recent-file list and dropped files: disk paths go to
    // OpenDiskDocument, an open document comes forward, others open by their
    // template.
    mfc::CDocument* OpenDocumentFile(const std::string& path) override;
    // An exchange file opened as a document (not stored until saved).
    CBaseFoodDocument* OpenDiskDocument(const std::string& path);
    // The Open from File command: the file dialog, then OpenDiskDocument.
    void OnOpenFromFile();
    // The recent-file list: at most maximum entries, most recent first. Each
    // entry remembers the database it came from (DatabaseN beside FileN);
    // the list shows the entries of the database open now, and keeps the
    // others for when it is open again.
    void LoadRecentFileList(int maximum);
    void AddToRecentFileList(const std::string& path);
    void RemoveFromRecentFileList(const std::string& path);
    // Writes the list to the settings file's [Recent File List].
    void StoreRecentFiles();
    // The entries of the database open now (and the files on disk).
    std::vector<std::string> GetRecentFiles() const;
    // Gives each entry of the database open now the name its item is stored
    // under now (another copy of the program, or a tool, may have renamed
    // it since it was listed); an item no longer stored keeps its entry,
    // which says so when chosen. The database's failure leaves the names.
    void RefreshRecentFileNames();
    // The database an entry of the path belongs to, as the list stores it
    // ("SQLite <file>", "PostgreSQL <server>/<database>"); empty for a file
    // on disk or where no database is open.
    std::string RecentFileDatabase(const std::string& path) const;
    // The text a recent-file entry shows (at most 30 characters).
    static std::string RecentFileDisplayName(const std::string& path);
    // The item read from an exchange file that the document being opened
    // takes instead of loading; null otherwise.
    std::unique_ptr<CBaseFoodInterface> TakePendingDiskItem();
    bool HasPendingDiskItem() const { return m_pendingDiskItem != nullptr; }
    // The item the next document opened takes (as a new, unsaved item with a
    // path ending " NEW FROM DISK"); the fat formulator hands over its blend.
    void SetPendingDiskItem(std::unique_ptr<CBaseFoodInterface> item);
    // Installed by the editing windows: the item's edit sheet of a document
    // (newItem for a new item); answers true when the user confirmed. Without
    // it a new item asks for its name only.
    using ItemEditor = std::function<bool(CBaseFoodDocument& document, bool newItem)>;
    void SetItemEditor(ItemEditor editor) { m_itemEditor = std::move(editor); }
    // 1 when the recipe editor offers the analysis override column.
    int GetAnalysisOverrideOption() const { return m_analysisOverrideOption; }
    const ItemEditor& GetItemEditor() const { return m_itemEditor; }

    // Installed by the editing windows: the edit sheet of an item kind (1
    // ingredient, 2 recipe, 3 person) run on a copy of the item. pageId is the
    // dialog template of the page to open on (-1: none asked); position holds
    // the page's position to open on and, after the sheet, the one it ended
    // on. True for OK or Finish.
    using EditSheetRunner =
        std::function<bool(int dataType, CBaseFoodInterface& item, bool newItem, int pageId, int& position)>;
    void SetEditSheetRunner(EditSheetRunner runner) { m_editSheetRunner = std::move(runner); }
    bool HasEditSheetRunner() const { return static_cast<bool>(m_editSheetRunner); }
    // The kind's edit sheet on the item: a page of -1 opens a new item on its
    // first page and any other item on the page last left in this kind of
    // sheet; another page is a page's template id. 1 for OK or Finish.
    int RunEditSheet(int dataType, CBaseFoodInterface& item, bool newItem, int page);
    // The active recipe (ingredient) document's item edited in its sheet on a
    // copy, which the document takes over on OK (marked modified, views
    // updated); 1 when taken over.
    int EditActiveItem(int dataType, int page);
    // Closes the document's windows whose view is of the class (by its class
    // name) or derived from it.
    static void CloseDocumentViewsOfClass(mfc::CDocument& document, const std::string& viewClass);
    // The document of the active child window's active view; null when none.
    mfc::CDocument* GetActiveDocument() const;
    mfc::CView* GetActiveView() const;
    // The help topic of the context id (0: the contents) in the help window.
    void ShowHelp(int contextId);
    // The page each kind of edit sheet was last left on (ingredient, recipe, person).
    int m_lastIngredientPage = 0;
    int m_lastRecipePage = 0;
    int m_lastPersonPage = 0;

    // Installed by the editing windows: the Save As dialog of a document
    // (name, product and supplier keys in and out, the new key out: -1 for a
    // new key at save time); answers IDOK or IDCANCEL. Without it the name is
    // asked for in a plain dialog that refuses a name another item has.
    using SaveAsDialogRunner = std::function<int(CBaseFoodDocument& document, std::string& name,
                                                 int& productKey, int& supplierKey, long& newKey)>;
    void SetSaveAsDialogRunner(SaveAsDialogRunner runner) { m_saveAsDialogRunner = std::move(runner); }
    const SaveAsDialogRunner& GetSaveAsDialogRunner() const { return m_saveAsDialogRunner; }

    // Installed by the preferences window folder: runs the preferences sheet
    // with its pages on the copy, first showing the page of the index; gives
    // back the index of the page active at OK. True for OK.
    using PreferencesSheetRunner = std::function<bool(CPreferences& copy, int firstPage, int& activePage)>;
    void SetPreferencesSheetRunner(PreferencesSheetRunner runner)
    {
        m_preferencesSheetRunner = std::move(runner);
    }
    bool HasPreferencesSheetRunner() const { return static_cast<bool>(m_preferencesSheetRunner); }
    const PreferencesSheetRunner& GetPreferencesSheetRunner() const { return m_preferencesSheetRunner; }
    // The page the Preferences command opens the sheet on: the one active at
    // the last OK.
    int GetPreferencesPage() const { return m_preferencesPage; }
    void SetPreferencesPage(int page) { m_preferencesPage = page; }
    // Every open document is refreshed with it after the preferences changed.
    static constexpr long kPreferencesChangedHint = 0x10000000;
    // After a save: every other open item document without unsaved changes
    // reloads its item and updates its views (withSaved: the saved one too).
    void RefreshOtherDocuments(mfc::CDocument* saved, bool withSaved);
    // Another writer of this program (Search and Replace, Modify Database)
    // changed stored items: the keys and its words are kept, and once the
    // writer is done (no modal window up) the windows of those items are
    // brought up to date: one without changes of its own reloads; one with
    // changes asks whether to reload (Yes) or keep them (No: its save is
    // then refused, as for any stale window). A writer whose transaction
    // was rolled back changed no stamp, and no window is touched.
    void NoteItemsChanged(const std::vector<std::pair<long, SYSTEMTIME>>& items, const std::string& what);
    void BringDocumentsUpToDate();
    // What another copy of the program or a tool stored reaches the open
    // windows: each catches up (CBaseFoodDocument::CatchUpWithStored); one
    // with changes of its own over an item stored since is told, once per
    // change, and asked whether to show the item as stored (Yes) or keep its
    // changes (No). Run when a window or the program is activated, and on a
    // database server whenever another session stores an item (the program
    // listens for it); while a dialog is up or the user is away only the
    // windows without changes catch up, the rest wait for the user.
    void CatchUpWithStoredItems();
    void ScheduleCatchUpWithStoredItems();
    // On a database server: listens for the items other sessions store
    // (again once the server is back after a restart); nothing on SQLite.
    void ListenForStoredItems();
    void StopListeningForStoredItems();
    // The open window whose item shows the stored item of the key below
    // itself (at any depth), named as its kind and name ("the recipe
    // \"Breakfast Box\""); empty when no open window shows it.
    std::string DescribeWindowShowing(long key) const;
    // The words of the change this program made to the stored item that
    // left it with this stamp; empty when the stamp is not one this
    // program's writers left (another user, another copy of the program or
    // a tool changed the item).
    std::string DescribeItemChange(long key, const SYSTEMTIME& storedStamp) const;

    // --- Database and maintenance commands -------------------------------------------
    // Deletes one item (key and data type 1, 2, 3 or 18) in a transaction of
    // its own: committed when the whole item went, rolled back and reported
    // ("Delete document") otherwise. Nothing happens without a connection.
    static bool DeleteDocument(_ConnectionPtr connection, const CItemKey& key, const std::string& name = {});
    // Close All (and Exit): every open document in turn is asked to save its
    // changes, and only when every one agreed do they all close. A cancelled
    // question or a failed save keeps every document open. The number of
    // documents that stayed open.
    // exiting: the program ends once they are closed, so the waits of their
    // closing (their locks given up) are the close's, held to its one limit.
    int CloseAllDocuments(bool exiting = false);
    // Whether the database server has failed to answer a window's check in
    // the Close All under way (the windows after it ask their questions
    // without waiting on it again); noted by the check that met it.
    bool IsServerSilentInThisClose() const { return m_serverSilentInThisClose; }
    void NoteServerSilentInThisClose() { m_serverSilentInThisClose = m_shuttingDown != 0; }
    // The view class whose text the report export of a document type writes
    // (set by the report windows); a kind without one exports its main view.
    void SetReportViewClass(int dataType, const mfc::CRuntimeClass* viewClass);
    class CUlvoView* FindReportView(mfc::CDocument* document, int dataType) const;
    // Export Report Sections of an ingredient, recipe or person document: the
    // save dialog (asked again when the user declines to replace the file),
    // then the report view's text into the chosen file with its extension
    // replaced by ".txt" (success told only after the write). The
    // destinations done (1 file, 2 clipboard); 0 when cancelled.
    int ExportReportText(mfc::CDocument* document);
    // The text on the clipboard; "Failed to copy data to clipboard." when not.
    static bool CopyTextToClipboard(const std::string& text);

    // --- Item loaders ---------------------------------------------------------------
    // Makes the audit list a loaded item keeps while the audit trail is on
    // (installed with the audit views); without it items load without one.
    using AuditListMaker = std::function<std::unique_ptr<CAuditList>()>;
    void SetAuditListMaker(AuditListMaker maker) { m_auditListMaker = std::move(maker); }
    std::unique_ptr<CBaseFoodInterface> CreateAndLoadItem(_ConnectionPtr connection, const CItemKey& key,
                                                          bool newItem, bool applySecurity, int& status,
                                                          CIProgressDisplay* progress, bool quiet);
    int LoadIngredient(_ConnectionPtr connection, const CItemKey& key, bool newItem, bool applySecurity,
                       std::unique_ptr<CBaseFoodInterface>& item, CIProgressDisplay* progress = nullptr);
    int LoadRecipe(_ConnectionPtr connection, const CItemKey& key, bool newItem, bool applySecurity,
                   std::unique_ptr<CBaseFoodInterface>& item, CIProgressDisplay* progress = nullptr);
    int LoadLabel(_ConnectionPtr connection, const CItemKey& key, bool newItem, bool applySecurity,
                  std::unique_ptr<CBaseFoodInterface>& item, CIProgressDisplay* progress = nullptr);
    int LoadPerson(_ConnectionPtr connection, const CItemKey& key, bool newItem, bool applySecurity,
                   std::unique_ptr<CBaseFoodInterface>& item, CIProgressDisplay* progress = nullptr);
    // An exercise item of the factory's kind for the key (a new one for a key
    // below 1) with the duration in minutes, its activity loaded unless asked
    // not to; 0 on success, 1 when it cannot be made or loaded (told, the item
    // null).
    int CreateExerciseItem(int duration, const CItemKey& key, bool dontLoad,
                           CExerciseListItemFactory& factory, std::unique_ptr<CExerciseListItem>& item);
    // The item loads its activity for the duration: 1 when it did and is
    // valid; 0 without a connection, on a failed load (the reason in error)
    // or for an item that is not valid.
    int LoadExerciseItemData(CBaseExerciseInterface& item, int duration, std::string& error);
    // A new item's owner and default groups; with checkSecurity the default
    // groups the user may not write are left off (and the user told).
    void ApplyNewItemGroups(_ConnectionPtr connection, CBaseFoodInterface& item, bool checkSecurity);
    // The recipe compares to the profile of the key; 0 on success.
    int SetRecipeComparison(CBaseFoodInterface& recipe, const CItemKey& key);
    // An item without label options gets the preferences' defaults, and one
    // without a page layout the user's default layout; answers 1.
    virtual int SetDefaultLabelOptions(CBaseFoodInterface& item);
    // A new label option of the country and type with the preferences'
    // defaults (as SetDefaultLabelOptions gives an item); null when the kind
    // has none.
    std::unique_ptr<CLabelOption> CreateDefaultLabelOption(int country, int labelType, bool forLabel);

    // --- Searching, menus, moves, the printer of labels and the volume -------------
    // Runs the request's search; false with the search's reason in the request.
    bool SearchItems(CItemSearchRequest& request) const;
    // Every view of every open document hears that the main window moved to
    // the position (views that place popups by the frame follow it).
    void BroadcastMove(const QPoint& position);
    // The menu or submenu (searched depth first) holding the command, and the
    // command's position in it; null when no entry has the command.
    static CXTPCommandBar* FindMenuItem(CXTPCommandBar* menu, int commandId, int& position);
    // The device context labels are measured with for printing: the default
    // printer's; without one the user is told and may choose a printer in
    // the print-setup dialog, else the screen's. Made anew on every call.
    void PrepareMeasuringDC();
    // Print Setup (57606): the print-setup dialog on the measuring printer;
    // on OK the chosen printer is measured, the installed handler hears of
    // it, and every open document's views measure again.
    void OnFilePrintSetup();
    void SetPrinterChangedHandler(std::function<void()> handler) { m_printerChanged = std::move(handler); }
    gdi::CDC* GetMeasuringDC() const { return m_measuringDC.get(); }
    // The default printer's driver (the print system), device (the printer's
    // name) and port (its location), and whether its default page is
    // landscape; false (nothing set) when there is no printer.
    bool GetPrinterDeviceNames(std::string& driver, std::string& device, std::string& port,
                               bool& landscape) const;
    // The measuring device's dots per inch, printable size in pixels, paper
    // size and printing offset (a device without paper answers its printable
    // size and no offset), and width and height (device pixels) in inches.
    void GetPrinterPageMetrics(int width, int height, double& dpiX, double& dpiY, double& horzRes,
                               double& vertRes, SIZE& physicalSize, POINT& printingOffset,
                               double& widthInches, double& heightInches);
    // A 32-bit number that names the volume holding the path (the current
    // folder by default) and stays the same across starts: taken from the
    // file system's UUID where the system lists it, else from the file
    // system's id; 0 when the path cannot be examined.
    static DWORD GetVolumeSerialNumber(const std::string& path = ".");
    // Set by the active report view when it reloads the Standard toolbar: its
    // Export Report button then exports at once instead of dropping down its
    // two destinations.
    int m_directExport = 0;

    // --- Label settings --------------------------------------------------------------
    // Whether a recipe gets a label made before its edit sheet or preview
    // opens.
    virtual bool UsesRecipeLabel() const { return true; }
    // The application's Label Settings command.
    virtual void OnLabelSettings() {}
    // The label settings of the active document (a recipe's label or a label
    // document), opened on the properties of the object type (0: on the page
    // used last); true when they were accepted. The label windows install
    // the runner; without one nothing opens.
    virtual bool ShowLabelSettings(int objectToShow);
    using LabelSettingsRunner = std::function<bool(int objectToShow)>;
    void SetLabelSettingsRunner(LabelSettingsRunner runner) { m_labelSettingsRunner = std::move(runner); }

    // Where the default printer comes from: the system's by default; tests
    // install their own (null: no printer). Answers the finder installed
    // before; an empty one restores the system's.
    using PrinterFinder = std::function<std::unique_ptr<QPrinter>()>;
    static PrinterFinder SetDefaultPrinterFinder(PrinterFinder finder);

    // Values of an exchange file being opened, which a new ingredient takes.
    struct DiskItemAttributes
    {
        bool set = false;
        long primaryKey = 0;
        int makerCode = 0;
        int nutrientRefNum = 0;
    };
    DiskItemAttributes m_diskItem;

    // The ask flag of AskContinueWithoutDatabase (0: the answer is No, unasked).
    int m_askContinueWithoutDatabase = 0;
    std::string m_lockSession = win::GetProgramRunId();
    // The document kinds whose templates are registered (bit 0 person, 1
    // recipe, 2 ingredient, 3 label).
    int m_documentKindMask = 0;
    int m_analysisOverrideOption = 0;
    int m_shuttingDown = 0;
    bool m_serverSilentInThisClose = false;
    // The start-up show command (1 normal; 3 maximised).
    int m_nCmdShow = 1;

protected:
    // A message box with the product's caption.
    int MessageBox(const std::string& text, unsigned style) const;
    // The same with technical text behind the box's Details button.
    int MessageBox(const std::string& text, const std::string& details, unsigned style) const;

    int m_connected = 0;
    bool m_settingsNotKeptTold = false;
    bool m_closing = false;
    // The end the system asked for, while it is under way.
    std::unique_ptr<mfc::CSystemEnd> m_systemEnd;
    std::unique_ptr<QTimer> m_endLoops;
    // Whether this application's close limited the waits on the database
    // (LimitTheClosingWaits, EndWithoutAsking), until they are resumed.
    bool m_waitsLimited = false;
    // The moment the close's waits end by, while they are limited.
    std::chrono::steady_clock::time_point m_closeDeadline = std::chrono::steady_clock::time_point::max();
    // What the close could not keep: each part's words, the failure, and
    // the file it was to go to.
    struct CNotKept
    {
        std::string what;
        std::string failure;
        std::string file;
    };
    std::vector<CNotKept> m_notKept;
    // Whether the close said that it could not keep something (an
    // unattended run then ends with kCloseLostSomethingExitCode).
    bool m_closeLostSomething = false;
    int m_classRegistered = 0;
    int m_startupExitCode = 1;

private:
    // Says in one message what the close could not keep.
    void TellWhatWasNotKept();
    // Takes a request to end that the close's waits kept from the loop.
    void TakeEndRequestedMeanwhile();
    // The failure of a closing write, with what the server did where the
    // layers kept none of its words (began: when the write began).
    std::string WithWhatTheServerDid(const std::string& failure, const _ConnectionPtr& connection,
                                     std::chrono::steady_clock::time_point began) const;

    std::unique_ptr<CPreferences> m_preferences;
    std::unique_ptr<CAppSplashDialog> m_splash;
    std::unique_ptr<CSingleInstance> m_instance;
    std::unique_ptr<CProgressDlg> m_progress;
    std::shared_ptr<QPrinter> m_measuringPrinter;
    std::shared_ptr<gdi::CDC> m_measuringDC;
    std::function<void()> m_printerChanged;
    std::function<bool(CBaseFoodDocument&)> m_profileSelector;
    LabelSettingsRunner m_labelSettingsRunner;
    int m_progressNesting = 0;
    CNutrientSelection m_nutrientsToView;
    std::string m_databaseVersion;
    std::string m_serverName;
    // The port a connection file gives apart from its server (the settings
    // file writes it into the server name): two servers of one host are two
    // databases to the recent-file list.
    std::string m_serverPort;
    std::string m_databaseName;
    // Set by CheckDatabaseVersion when the database is foreign or damaged
    // (said to the user there): start-up ends without the version question.
    bool m_databaseUnusable = false;
    // The start said it cannot go on (StopStart).
    bool m_startStopped = false;
    // The user answered Yes to a database of another version.
    bool m_otherVersionAccepted = false;
    // From a connection file: its login, for this session only.
    std::string m_udlUserId;
    // NoteItemsChanged: the changes not yet brought to the windows, and the
    // words of every change made, by item key.
    std::map<long, std::pair<std::string, SYSTEMTIME>> m_pendingItemChanges;
    std::map<long, std::pair<std::string, SYSTEMTIME>> m_itemChanges;
    bool m_itemChangesScheduled = false;
    // CatchUpWithStoredItems and its notices.
    std::unique_ptr<ado::NoticeListener> m_storedItemsListener;
    std::chrono::steady_clock::time_point m_lastListenAttempt{};
    bool m_catchUpScheduled = false;
    bool m_catchingUp = false;
    // Owns the connection to the program's activation.
    std::unique_ptr<QObject> m_activationWatch;
    std::string m_udlPassword;
    int m_udlIntegrated = 0;
    bool m_udlLoginEntered = false;
    // On a database server: a connection held for the session, so that the
    // physical connection every operation shares stays open between them
    // and its prepared statements and table descriptions serve them all
    // (each operation would otherwise connect and prepare again).
    _ConnectionPtr m_sessionConnection;

    std::vector<std::string> m_recentFiles;
    // The database of each entry of m_recentFiles.
    std::vector<std::string> m_recentDatabases;
    // Whether the entry at the index belongs to the database open now.
    bool IsOfThisDatabase(std::size_t index) const;
    // Takes this database's entries of the path off the list; true when one was.
    bool RemoveRecentEntries(const std::string& path);
    // Entries the settings file refused this session (said once each).
    std::vector<std::string> m_recentRefused;
    // Set while one of the Open commands runs.
    bool m_openCommandRunning = false;
    int m_recentFileMaximum = 0;
    std::unique_ptr<CBaseFoodInterface> m_pendingDiskItem;
    ItemEditor m_itemEditor;
    SaveAsDialogRunner m_saveAsDialogRunner;
    EditSheetRunner m_editSheetRunner;
    PreferencesSheetRunner m_preferencesSheetRunner;
    int m_preferencesPage = 0;
    AuditListMaker m_auditListMaker;
    std::function<std::unique_ptr<CLabelOption>(int, int)> m_previousLabelOptionMaker;
    // Templates by data type (null: not registered).
    std::map<int, mfc::CDocTemplate*> m_itemTemplates;
    std::map<int, const mfc::CRuntimeClass*> m_itemViewClasses;
    std::map<int, const mfc::CRuntimeClass*> m_itemFrameClasses;
    std::map<int, const mfc::CRuntimeClass*> m_reportViewClasses;
};

// One search of the food database on behalf of a caller that has no search
// window (the text import finds its items with it): the mode and item-kind
// bits of InitSelectionCriteria, the text, where to search and where the
// items go; a failed search leaves its reason in errorMessage.
struct CItemSearchRequest
{
    int searchMode = 0;
    int itemKindBits = 0;
    std::string name;
    _ConnectionPtr connection;
    CProxyBaseFoodList* results = nullptr;
    std::string errorMessage;
};

// The application object as the program's own class; null when none exists.
CUlvoApp* GetUlvoApp();

// What a database server did to a write that failed, in the program's words
// and naming the server: it did not answer within the limit (or within the
// seconds an end the system asked for may wait), it closed the connection,
// or it refused a new one. Empty for any other failure, and without a server.
std::string DescribeServerOutage(const std::string& failure, const std::string& server, bool ending);
// The database's own words in a failure, each once, without the data
// layer's sentences that stand for none (a wait that ran out, "The database
// reported an error."): what may follow the program's sentence.
std::string ServerWordsIn(const std::string& failure);
