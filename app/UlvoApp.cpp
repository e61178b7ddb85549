#include "app/UlvoApp.h"

#include "app/ConnectionFile.h"
#include "app/DBVersion.h"
#include "app/DatabaseFileCheck.h"
#include "app/HelpTopics.h"
#include "app/NutrientFile.h"
#include "app/PreferencesStore.h"
#include "app/ProgressDlg.h"
#include "app/SQLDMOUtility.h"
#include "app/SingleInstance.h"
#include "app/SplashDialogs.h"
#include "app/Startup.h"
#include "app/UlvoDocument.h"
#include "database/DatabaseBuilder.h"
#include "database/UsdaFoodImport.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/ItemHelpers.h"
#include "foodmodel/LabelOption.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/errors/FailureText.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/Owners.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/services/LogonUserName.h"
#include "foundation/util/SystemHelpers.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "platform/ado/ComError.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ConnectionString.h"
#include "platform/mfc/AltLetters.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/SystemEnd.h"
#include "platform/mfc/TextLimit.h"
#include "platform/mfc/TypeAhead.h"
#include "platform/mfc/WaitCursor.h"
#include "refdata/lookups/ClaimLists.h"
#include "refdata/lookups/FatBlendList.h"
#include "refdata/lookups/FieldInfoList.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/SharedLists.h"
#include "refdata/lookups/StartupTables.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "settings/PreferenceFile.h"
#include "settings/Preferences.h"
#include "settings/UserFolders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostInfo>
#include <QIcon>
#include <QLatin1String>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStorageInfo>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>

KORVANA_IMPLEMENT_DYNAMIC(CUlvoApp, CWinApp)

namespace {

// The splash reports the start-up's loads, but a click or Escape on it must
// not cancel one half way: the reference lists would stay partly loaded.
class CStartupProgress : public CIProgressDisplay
{
public:
    explicit CStartupProgress(CAppSplashDialog* splash) : m_splash(splash) {}
    void SetText(std::string text) override
    {
        if (m_splash != nullptr)
            m_splash->SetText(std::move(text));
    }
    bool ConfirmCancel(std::string text) override
    {
        SetText(std::move(text));
        return false;
    }

private:
    CAppSplashDialog* m_splash;
};

// Command icons are the desktop icon theme's, by name: Breeze, found where the
// freedesktop folders keep icon themes. Platforms without a desktop theme
// (offscreen, a bare X server) know no such folder by themselves.
void InstallIconTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    QStringList dataFolders = qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts);
    if (dataFolders.isEmpty())
        dataFolders = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    for (const QString& folder : dataFolders) {
        const QString icons = folder + QStringLiteral("/icons");
        if (!paths.contains(icons) && QFileInfo(icons).isDir())
            paths.append(icons);
    }
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
}

std::string Narrow(const std::wstring& text)
{
    return QString::fromStdWString(text).toStdString();
}

} // namespace

// The database's own words in a closing write's failure, each once: the
// data layer's sentences that stand for none (a wait that ran out, "The
// database reported an error.") left out, as the program's sentence says
// what happened.
std::string ServerWordsIn(const std::string& failure)
{
    const QStringList all = QString::fromStdString(DatabaseWordsIn(failure)).split(QStringLiteral("; "));
    QStringList kept;
    for (const QString& words : all) {
        const QString trimmed = words.trimmed();
        if (trimmed.isEmpty() || ado::IsSilentServerText(trimmed.toStdString()) ||
            trimmed == QLatin1String("The database reported an error.") ||
            trimmed == QLatin1String("The operation failed for an unspecified reason.") ||
            kept.contains(trimmed))
            continue;
        kept.push_back(trimmed);
    }
    return kept.join(QStringLiteral("; ")).toStdString();
}

// The failure with what the connection's error list says besides: a layer
// may keep only its own sentence, and the list the driver's.
static std::string WithConnectionErrors(const _ConnectionPtr& connection, const std::string& failure)
{
    std::string all = failure;
    if (connection == nullptr)
        return all;
    ado::Errors& errors = connection->GetErrors();
    for (long i = 0; i < errors.Count(); ++i) {
        const std::string text = QString::fromStdWString(errors.Item(i).Description()).toStdString();
        if (!text.empty() && all.find(text) == std::string::npos)
            all += "\n" + text;
    }
    return all;
}

// What a database server did to a closing write that failed, in the
// program's words and naming the server: it did not answer within the
// limit, it closed the connection, or it refused a new one. Empty for any
// other failure, and on a database file (no server).
std::string DescribeServerOutage(const std::string& failure, const std::string& server, bool ending)
{
    if (server.empty())
        return {};
    const std::string named = "The database server \"" + server + "\"";
    const auto says = [&failure](std::initializer_list<const char*> words) {
        for (const char* word : words)
            if (QString::fromStdString(failure).contains(QLatin1String(word), Qt::CaseInsensitive))
                return true;
        return false;
    };
    if (says({"did not answer within the time allowed"})) {
        if (ending)
            return named + " did not answer within the few seconds an end the system asks for may wait.";
        const long seconds = ado::GetWaitLimits().commandSeconds;
        return named + " did not answer within the " + std::to_string(seconds) +
               (seconds == 1 ? " second" : " seconds") + " allowed (CommandTimeout in the settings).";
    }
    if (says({"server closed the connection", "terminating connection", "no connection to the server",
              "connection to the database was lost", "server ended the connection",
              "the database connection is closed"}))
        return named + " closed the connection.";
    if (says({"connection refused", "cannot be reached", "could not connect"}))
        return named + " refused the connection: it may be stopped, or the network to it may be down.";
    return {};
}

CUlvoApp* GetUlvoApp()
{
    return dynamic_cast<CUlvoApp*>(mfc::AfxGetApp());
}

CUlvoApp::CUlvoApp() : m_nutrientsToView(true)
{
    BeginMessageMap();
    // What a command or an event handler throws is said in the error dialog;
    // the windows and their unsaved changes stay as the failed command left
    // them, and the program goes on.
    mfc::SetFailureHandler([this](const std::string& failure) {
        CErrorHandler& reporter = GetErrorHandler();
        reporter.ClearAll();
        reporter.SetFailedAction("complete the command");
        reporter.AddText(
            "The command stopped before it was done. Your open windows and their unsaved changes "
            "are as they were: you can save them, and try the command again.");
        reporter.AddDetails(failure);
        reporter.DisplayError(1);
    });
    // A food's label options are reset to this application's defaults.
    m_previousLabelOptionMaker = InstallDefaultLabelOptionMaker(
        [this](int country, int format) { return CreateDefaultLabelOption(country, format, false); });
}

CUlvoApp::~CUlvoApp()
{
    mfc::SetFailureHandler({});
    InstallDefaultLabelOptionMaker(std::move(m_previousLabelOptionMaker));
    CloseSplashScreen();
    // The close's limits end with the application whose close set them,
    // also where no ExitInstance came.
    if (m_waitsLimited)
        ado::ResumeWaits();
}

// --- Start-up ----------------------------------------------------------------------

namespace {
// The application whose start is under way, kept when the start is refused
// (one application runs at a time).
const CUlvoApp* g_refusedStart = nullptr;

// Whether a failure's words say the disk (or the user's share of it) is full.
bool SaysDiskFull(const std::string& failure)
{
    const QString text = QString::fromStdString(failure);
    for (const char* words : {"disk is full", "no space left", "quota is used up", "disk quota"})
        if (text.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

// Whether the disk of the file has no room left: SQLite says "disk I/O
// error" when its log cannot grow, and a lock file that cannot be made says
// nothing of why.
bool DiskFullAt(const std::string& file)
{
    if (file.empty())
        return false;
    const QStorageInfo storage(QFileInfo(QString::fromStdString(file)).absolutePath());
    return storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < 1024 * 1024;
}

} // namespace

bool CUlvoApp::InitInstance()
{
    m_startupExitCode = 1;
    if (CheckSingleInstance()) {
        m_startupExitCode = 0;
        return false;
    }
    g_refusedStart = this;
    // Writers of this program that change stored items behind their windows.
    CPersist::SetItemsChangedObserver([this](const std::vector<std::pair<long, SYSTEMTIME>>& items,
                                             const std::string& what) { NoteItemsChanged(items, what); });
    // The user coming back to the program from another (another copy, a
    // tool) sees what is stored.
    m_activationWatch = std::make_unique<QObject>();
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, m_activationWatch.get(),
                     [this](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             ScheduleCatchUpWithStoredItems();
                     });
    InstallIconTheme();
    mfc::InstallTextLimitSignals();
    mfc::InstallAltLetterRule();
    mfc::InstallDialogTypeAhead();
    ShowSplashScreen();

    if (std::unique_ptr<CPreferences> preferences = CreatePreferences()) {
        preferences->ReadMachineSettings();
        SetPreferences(std::move(preferences));
    }
    // Settings that cannot be read are not known: a start on the defaults
    // would open another database than the user's, and the exit would write
    // the defaults over the file.
    if (m_preferences != nullptr && !m_preferences->GetSettingsFileProblem().empty()) {
        CloseSplashScreen();
        MessageBox("The program cannot start.  " + m_preferences->GetSettingsFileProblem() +
                       " Nothing was written to it. Save it again as UTF-8 or UTF-16 text, or move it "
                       "away to start with the default settings.",
                   mfc::MB_OK | mfc::MB_ICONERROR);
        return false;
    }
    // A database is configured by its server (PostgreSQL) or its file (SQLite).
    if (m_preferences != nullptr) {
        const bool sqlite = IsSqliteProvider(m_preferences->Provider);
        const std::string target = sqlite ? m_preferences->DatabaseName : m_preferences->ServerName;
        if (!target.empty()) {
            SetSplashText("Opening database connection to " + target + "...");
            if (!InitializeApplication()) {
                CloseSplashScreen();
                return false;
            }
        }
    }
    GetErrorHandler().SetFailedAction("initialize application");
    InitializePdfPrinter();
    // The settings file stays the user's copy from here on (ReadMachineSettings
    // switched to it): window placements and recent files are per user.
    RegisterDocumentTemplates();
    LoadRecentFileList(5);
    if (!CreateMainFrame()) {
        CloseSplashScreen();
        return false;
    }
    // A start stopped there has no window to show.
    if (!LoadProductTables()) {
        CloseSplashScreen();
        if (QWidget* window = GetMainWidget()) {
            window->hide();
            delete window;
            m_pMainWnd = nullptr;
        }
        return false;
    }
    CloseSplashScreen();
    CreateDefaultActiveNutrientsFile();
    g_refusedStart = nullptr;
    m_startupExitCode = 0;
    return true;
}

bool CUlvoApp::CheckSingleInstance()
{
    m_instance = std::make_unique<CSingleInstance>(QString::fromStdString(GetWindowClassName()));
    std::string waiting;
    if (m_instance->ActivateRunningInstance(2000, &waiting)) {
        m_instance.reset();
        // The copy that runs cannot come forward with a main window: it asks
        // a question of its own first, which the user may not see.
        if (!waiting.empty())
            mfc::AfxMessageBox("Korvana is already running: the copy started before is waiting for an answer "
                               "in its window \"" +
                                   waiting +
                                   "\". Answer it there; start Korvana again if that copy does not go on.",
                               mfc::MB_OK | mfc::MB_ICONINFORMATION);
        return true;
    }
    m_classRegistered = m_instance->Listen([this] { OnStartedAgain(); },
                                           [this] {
                                               QWidget* modal = QApplication::activeModalWidget();
                                               return GetMainWidget() == nullptr && modal != nullptr
                                                          ? modal->windowTitle().toStdString()
                                                          : std::string();
                                           })
                            ? 1
                            : 0;
    return false;
}

void CUlvoApp::OnStartedAgain()
{
    ActivateMainWindow();
    // The start the user made is this copy's: what a start frees (the locks
    // of this workstation's copies that have ended, a killed copy of the
    // same user's among them) is freed here, with the same line, once the
    // socket's answer has gone.
    if (GetMainWidget() == nullptr || IsConnected() == 0)
        return;
    QTimer::singleShot(0, GetMainWidget(), [this] {
        if (IsConnected() != 0 && m_shuttingDown == 0)
            ClearUnusedRecordLocks(1);
    });
}

void CUlvoApp::ActivateMainWindow()
{
    QWidget* window = GetMainWidget();
    if (window == nullptr)
        return;
    // A modal dialog of the main window is what the user was working in.
    QWidget* popup = QApplication::activeModalWidget();
    if (window->isMinimized() && GetFeatureFlags() != 16)
        window->showNormal();
    QWidget* front = popup != nullptr ? popup : window;
    front->show();
    front->raise();
    front->activateWindow();
}

void CUlvoApp::ShowSplashScreen()
{
    if (m_splash != nullptr)
        return;
    m_splash = CreateSplashDialog();
    if (m_splash == nullptr)
        return;
    m_splash->Create(GetSplashDialogId());
    m_splash->raise();
    QApplication::processEvents();
}

void CUlvoApp::SetSplashText(const std::string& text)
{
    if (m_splash != nullptr) {
        m_splash->SetText(text);
        QApplication::processEvents();
    }
}

void CUlvoApp::CloseSplashScreen()
{
    if (m_splash != nullptr) {
        m_splash->DestroyWindow();
        m_splash.reset();
    }
}

bool CUlvoApp::CreateDefaultActiveNutrientsFile()
{
    if (m_preferences == nullptr)
        return false;
    if (ReadNutrientFile(m_nutrientsToView, m_preferences->SelectedNutrientsToViewFileName) == 1)
        return true;
    std::string path;
    if (WriteDefaultNutrientFile(path) != 1) {
        MessageBox("Failed to create default active nutrients file.", mfc::MB_OK | mfc::MB_ICONWARNING);
        return false;
    }
    m_preferences->SelectedNutrientsToViewFileName = path;
    return true;
}

int CUlvoApp::WriteDefaultNutrientFile(std::string& path)
{
    const std::string name = m_preferences != nullptr ? m_preferences->GetNutrientFileName() : std::string();
    // A default file beside the program (an earlier version's, or one a
    // portable copy carries) is read where it is; a new one is written to
    // the user's folder, never to the program's.
    path = GetProgramFolder() + "NutrientFiles/" + name;
    if (ReadNutrientFile(m_nutrientsToView, path) == 1)
        return 1;
    path = GetUserDataFolder() + "NutrientFiles/" + name;
    if (ReadNutrientFile(m_nutrientsToView, path) == 1)
        return 1;
    m_nutrientsToView.Clear();
    GetDefaultNutrientKeys(m_nutrientsToView);
    return WriteNutrientFile(m_nutrientsToView, path);
}

bool CUlvoApp::LoadNutrientContentClaimTables(_ConnectionPtr connection, std::string& error)
{
    if (connection == nullptr) {
        error = "No database connection.";
        return false;
    }
    return vdk::LoadClaimNutrientsList(connection, error) && vdk::LoadClaimsList(connection, error);
}

// --- Shut-down ---------------------------------------------------------------------

int CUlvoApp::ExitInstance()
{
    CPersist::SetItemsChangedObserver({});
    m_activationWatch.reset();
    RemoveHelp();
    ado::SetDamagedDatabaseHandler({});
    if (m_preferences != nullptr) {
        // A start that was refused leaves the settings file as the user wrote
        // it: writing the defaults into it would make the next start quote
        // names the user never gave, and hide what the file really says.
        if (g_refusedStart != this) {
            m_closing = true;
            StorePreferences(*this);
        }
        g_refusedStart = nullptr;
        GetApplicationServices().SetPreferences(nullptr);
        GetApplicationServices().SetGroupNameLookup({});
        m_preferences.reset();
    }
    // A damaged file was said to be written to no more, and is not.
    TakeEndRequestedMeanwhile();
    if (m_connected && !IsDatabaseFileDamaged()) {
        _ConnectionPtr connection = OpenDatabaseConnection(0);
        if (connection != nullptr) {
            std::string error;
            const auto began = std::chrono::steady_clock::now();
            if (!vdk::ClearReportTables(connection, error, GetOwnerId(connection, true))) {
                error = WithConnectionErrors(connection, error);
                // The procedure's failure may keep none of the driver's words:
                // a connection the server no longer serves is said for what
                // happened to it, a wait that ran out or a server that closed it.
                error = WithWhatTheServerDid(error, connection, began);
                // Said with the rest the close could not keep, in one message.
                // (A table the database lacks was said at the start, and the
                // start went on without it.)
                if (SaysDiskFull(error) || DiskFullAt(m_databaseName) ||
                    daxLayer::IsDatabaseHeldElsewhere(connection, error) || IsEndingWithoutAsking() ||
                    !DescribeServerOutage(error, m_serverName, false).empty())
                    m_notKept.push_back({"the removal of this session's report data from the database (it "
                                         "is removed at the next close)",
                                         error, m_databaseName});
                else
                    ReportError("clear the report tables",
                                "This session's report data could not be removed from the database; it is "
                                "removed at the next start.",
                                DatabaseWordsIn(error), 1);
            }
        } else if (!m_serverName.empty()) {
            // A server that stopped answering a moment ago is not asked
            // again: what it did not get to is said with the rest.
            const std::string failure = GetErrorHandler().GetDetails();
            GetErrorHandler().ClearAll();
            m_notKept.push_back({"the removal of this session's report data from the database (it is removed "
                                 "at the next close)",
                                 failure.empty() ? "no connection to the server" : failure, m_databaseName});
        }
    }
    TellWhatWasNotKept();
    m_closing = false;
    // The reference data that hold owned objects, then the rest of the
    // program-wide tables, in the reverse order of their loading.
    vdk::ClearPrimaryBasefoodGroup(true);
    vdk::ClearAllergenGroupTree();
    GetAllDisplayRules().Clear();
    vdk::GetApplicationTexts().RemoveAll();
    vdk::ClearFatBlendList();
    vdk::ClearFieldInfoList();
    vdk::ClearNutrientCategoryInfoList();
    vdk::ClearActivityLevelInfoList();
    vdk::ClearActivityInfoList();
    vdk::ClearGenderInfoList();
    vdk::ClearYieldInfoList();
    vdk::ClearSupplierList();
    vdk::ClearProductList();
    vdk::ClearHACCPTree();
    vdk::ClearNutrientInfoList();
    vdk::ClearMeasureInfoList();
    if (m_instance != nullptr) {
        m_instance->Close();
        m_instance.reset();
        m_classRegistered = 0;
    }
    m_connected = 0;
    StopListeningForStoredItems();
    m_sessionConnection.reset();
    // The end the system asked for is over with the close.
    m_systemEnd.reset();
    ado::ResumeWaits();
    m_waitsLimited = false;
    m_closeDeadline = std::chrono::steady_clock::time_point::max();
    return mfc::CWinApp::ExitInstance();
}

namespace {

// The search windows name the groups a search is limited to: from the group
// tree when it is loaded, else from the stored groups.
void InstallGroupNameLookup(CUlvoApp* app)
{
    GetApplicationServices().SetGroupNameLookup([app](int groupKey, std::string& name) {
        if (const CTreeItemInfo* item = vdk::GetTreeItem(vdk::GetBaseFoodGroupTree(), groupKey)) {
            name = item->GetName();
            return !name.empty();
        }
        _ConnectionPtr connection = app->OpenDatabaseConnection(0);
        if (connection == nullptr)
            return false;
        try {
            _RecordsetPtr rs = connection->Query(L"SELECT Name FROM UBaseFoodGroupInfo WHERE GroupKey = ?",
                                                 {ado::Variant::FromI4(groupKey)});
            if (rs == nullptr || rs->GetEndOfFile())
                return false;
            daxLayer::GetField(rs, L"Name", name, std::string());
            return !name.empty();
        } catch (...) {
            // A group that cannot be read is left unnamed, as an unknown one.
            return false;
        }
    });
}

} // namespace

// --- Connection ----------------------------------------------------------------------

bool CUlvoApp::AskToUseDatabaseOfOtherVersion(const std::string& version)
{
    CIncorrectDatabaseVersion dialog;
    dialog.m_database = DescribeDatabase();
    dialog.m_databaseVersion = version;
    // Three parts (9.4.0), as the database versions beside it are written.
    dialog.m_applicationVersion = GetAppVersionString(2);
    dialog.m_expectedVersion = GetMinimumDatabaseVersion();
    CloseSplashScreen();
    if (dialog.DoModal() != mfc::IDYES)
        return false;
    // The user chose to work with this database: it is used in full (its
    // lists loaded, the user's settings saved at exit), not half-connected.
    m_otherVersionAccepted = true;
    ShowSplashScreen();
    return true;
}

bool CUlvoApp::InitializeApplication()
{
    m_connected = 0;
    m_databaseUnusable = false;
    m_otherVersionAccepted = false;
    m_startStopped = false;
    RegisterStartupServices();
    if (!ConnectToDatabase(true))
        return AskContinueWithoutDatabase();
    _ConnectionPtr connection = OpenDatabaseConnection(0);
    if (connection == nullptr) {
        m_connected = 0;
        const std::string reason = GetErrorHandler().GetDetails();
        if (IsStartOutage(connection, reason))
            StopStart(DescribeStartOutage("database", m_serverName.empty() ? m_databaseName : m_serverName,
                                          ado::GetWaitLimits().commandSeconds),
                      std::string());
        else
            GetErrorHandler().DisplayError(1);
        return AskContinueWithoutDatabase();
    }
    std::string version;
    if (!CheckDatabaseVersion(version, IsMinimumDatabaseVersionChecked(),
                              IsMaximumDatabaseVersionChecked()) &&
        !m_otherVersionAccepted) {
        if (m_databaseUnusable || !AskToUseDatabaseOfOtherVersion(version)) {
            m_connected = 0;
            GetErrorHandler().ClearAll();
            return false;
        }
    }
    m_databaseVersion = version;
    if (connection->GetProvider() == ado::Provider::PostgreSQL)
        m_sessionConnection = connection;
    // What other sessions store reaches the open windows.
    ListenForStoredItems();
    CStartupProgress progress(GetSplash());
    LoadSharedLists(connection);
    if (m_startStopped)
        return false;

    std::string error;
    if (m_preferences != nullptr) {
        const long owner = GetOwnerId(connection, true);
        // Without them the close would write the defaults over the user's own.
        if (!TakeStartLoad(m_preferences->LoadUserSettings(connection, owner, error) == 1, connection,
                           "user settings", nullptr, error))
            return false;
    }
    if (m_connected == 1 && ShouldLoadLists()) {
        SetSplashText("Loading measure list...");
        error.clear();
        if (!TakeStartLoad(vdk::LoadApplicationTexts(connection, error), connection, "application texts",
                           "the label options are shown without their descriptions.", error))
            return false;
        error.clear();
        if (!TakeStartLoad(vdk::LoadDisplayRules(connection, error), connection, "label display rules",
                           nullptr, error))
            return false;
        error.clear();
        if (!TakeStartLoad(vdk::LoadMeasureInfoList(connection, error), connection, "measure list", nullptr,
                           error))
            return false;
        SetSplashText("Loading nutrient list...");
        error.clear();
        if (!TakeStartLoad(vdk::LoadNutrientInfoList(connection, error, &progress), connection,
                           "nutrient list", nullptr, error))
            return false;
        error.clear();
        if (!TakeStartLoad(vdk::LoadFieldInfoList(connection, error), connection, "field information",
                           nullptr, error))
            return false;
        // The food model finds the measures through the application services.
        vdk::InstallMeasureServices();
        InstallGroupNameLookup(this);
    }
    return true;
}

bool CUlvoApp::TakeStartLoad(bool loaded, const _ConnectionPtr& connection, const std::string& what,
                             const char* withoutIt, const std::string& error)
{
    if (loaded)
        return true;
    if (m_startStopped)
        return false;
    if (IsStartOutage(connection, error)) {
        StopStart(DescribeStartOutage(what, m_serverName.empty() ? m_databaseName : m_serverName,
                                      ado::GetWaitLimits().commandSeconds),
                  std::string());
        return false;
    }
    if (withoutIt == nullptr) {
        StopStart(DescribeNeededTableNotRead(what, DescribeDatabase()), DatabaseWordsIn(error));
        return false;
    }
    std::string sentence = "The " + what + " could not be read from the database; Korvana goes on without " +
                           (what.back() == 's' ? "them" : "it") + ": " + withoutIt;
    ReportError("load the " + what, sentence, DatabaseWordsIn(error), 1);
    return true;
}

void CUlvoApp::StopStart(const std::string& sentence, const std::string& details)
{
    m_startStopped = true;
    m_connected = 0;
    GetErrorHandler().ClearAll();
    CloseSplashScreen();
    MessageBox("The program cannot start.  " + sentence, details, mfc::MB_OK | mfc::MB_ICONERROR);
}

namespace {
// Whether the settings file itself holds the key: the preferences hold a
// default for a name the file lacks, and a message about the file quotes only
// what the user wrote.
bool NamedInSettingsFile(const CPreferences& preferences, const std::string& key)
{
    std::string held;
    return preferences.ReadString("DatabaseConnection", key, held, std::string());
}
} // namespace

bool CUlvoApp::ConnectToDatabase(bool allowServerStart)
{
    if (m_preferences == nullptr)
        return false;
    std::wstring text;
    if (m_preferences->UsesUDLFileConnection == 1) {
        std::string file = m_preferences->UDLFilePathString;
        if (file.empty())
            file = GetProgramFolder() + m_preferences->DatabaseName + ".udl";
        if (const QFileInfo info(QString::fromStdString(file)); !info.isReadable()) {
            // Why another file is asked for, before the file dialog opens.
            CloseSplashScreen();
            MessageBox("The settings name the connection file \"" + file + "\", which " +
                           (info.exists() ? "cannot be read" : "does not exist") +
                           ". Choose the connection file to use, or Cancel to end the program.",
                       mfc::MB_OK | mfc::MB_ICONWARNING);
            if (ChangeConnectionFile() == 0)
                return false;
        }
        if (!m_connected) {
            mfc::CWaitCursor wait;
            SetSplashText("Connecting to database...");
            int answer = mfc::IDOK;
            const int connected = ConnectWithConnectionFile(file, allowServerStart, answer);
            // Cancel on the login asked for ends the attempt: the file was
            // found, so choosing another one is no answer to it.
            if (answer == mfc::IDCANCEL)
                return false;
            if (!connected && ChangeConnectionFile() == 0)
                return false;
        }
    } else {
        const bool sqlite = IsSqliteProvider(m_preferences->Provider);
        // A setting no database can be opened with (an earlier version's
        // server driver) is said as what it is, not tried as a server that
        // cannot be reached.
        if (const std::string unsupported = DescribeUnsupportedSettings(
                m_preferences->Provider,
                NamedInSettingsFile(*m_preferences, "ServerName") ? m_preferences->ServerName : std::string(),
                NamedInSettingsFile(*m_preferences, "DatabaseName") ? m_preferences->DatabaseName
                                                                    : std::string(),
                m_preferences->GetFileName());
            !unsupported.empty()) {
            m_connected = 0;
            GetErrorHandler().ClearAll();
            CloseSplashScreen();
            MessageBox("The program cannot start.  " + unsupported, mfc::MB_OK | mfc::MB_ICONERROR);
            return false;
        }
        if (sqlite && m_preferences->DatabaseName == korvana::db::DefaultDatabasePath()) {
            // The default database is made on first use.
            std::string error;
            bool created = false;
            CStartupProgress progress(GetSplash());
            korvana::db::InstallInterruptCleanup();
            if (!korvana::db::EnsureDefaultDatabase(
                    [&](const std::string& step) {
                        // The counts per allergen rule are korvana-db's to print when asked.
                        if (korvana::db::IsAllergenRuleDetail(step))
                            return;
                        // Also on the terminal: the first build takes a while.
                        std::printf("%s\n", step.c_str());
                        std::fflush(stdout);
                        progress.SetText(step);
                        QApplication::processEvents();
                    },
                    created, error)) {
                // Said once, with why and where: the file the start would look
                // for next is the one that could not be made.
                m_connected = 0;
                GetErrorHandler().ClearAll();
                CloseSplashScreen();
                MessageBox("The program cannot start.  " +
                               DescribeDefaultDatabaseNotCreated(m_preferences->DatabaseName, error),
                           error, mfc::MB_OK | mfc::MB_ICONERROR);
                return false;
            }
        }
        m_serverName = sqlite ? std::string() : m_preferences->ServerName;
        m_serverPort.clear();
        m_databaseName = m_preferences->DatabaseName;
        if (sqlite && RefuseDatabaseFile(m_databaseName))
            return false;
        text = ComposeSettingsConnectionString(m_preferences->Provider, m_preferences->ServerName,
                                               m_preferences->DatabaseName);
        m_connected = ConnectWithString(text, allowServerStart);
        if (sqlite && m_connected)
            WatchForDamagedDatabaseFile();
    }
    if (!m_connected) {
        std::string message = "The program cannot start.  ";
        // The database's own words, once; never the connection's settings
        // (the message names the server and the database), which a user
        // reads as a fault of their own and which may hold a login's name.
        const std::string raw = GetErrorHandler().GetDetails();
        const std::string words = ServerWordsIn(raw);
        const std::string reason = words.empty() ? raw : words;
        std::string details;
        if (!m_serverName.empty()) {
            // Names as the user wrote them (a socket folder's case matters);
            // what the server's words mean in the message, the words
            // themselves behind Details.
            message += "Failed to connect to the database \"" + m_databaseName + "\" on the server \"" +
                       m_serverName + "\".";
            if (const std::string plain = DescribeServerConnectionFailure(m_serverName, raw); !plain.empty())
                message += "\n\n" + plain;
            details = words;
        } else {
            if (!m_databaseName.empty())
                // A file path keeps its case: another case names another file here.
                message += "Failed to connect to the database " + m_databaseName;
            if (!reason.empty())
                message += "\n\n" + reason;
        }
        GetErrorHandler().ClearAll();
        CloseSplashScreen();
        MessageBox(message, details, mfc::MB_OK | mfc::MB_ICONERROR);
    }
    return m_connected != 0;
}

bool CUlvoApp::RefuseDatabaseFile(const std::string& path)
{
    // Opening a file that cannot be used would change it (an empty file
    // becomes a database, a damaged one gains a write-ahead log and its
    // index beside it that stay there) or lead into a cascade of failures:
    // what is wrong is said once, and nothing opens the file for writing.
    std::string problem = DescribeUnusableDatabaseFile(path);
    std::string version;
    if (problem.empty() && ReadDatabaseFileVersion(path, version, problem) &&
        !IsDatabaseVersionSupported(version, GetMinimumDatabaseVersion(), GetMaximumDatabaseVersion(),
                                    IsMinimumDatabaseVersionChecked(), IsMaximumDatabaseVersionChecked())) {
        // Asked before the file is opened for work, which would change it
        // (its journal) even when the user says No.
        if (!m_otherVersionAccepted && !AskToUseDatabaseOfOtherVersion(version)) {
            m_connected = 0;
            return true;
        }
    }
    // A quarter of a second on the default database: cheap beside working on
    // a file whose damage only shows when a save fails.
    // SQLite's own words on the damage are for whoever restores the file:
    // behind Details.
    std::string findings;
    if (problem.empty()) {
        findings = FindDamagedDatabasePages(path);
        if (!findings.empty())
            problem = DescribeDamagedDatabaseFile(path, std::string(), false);
    }
    if (problem.empty())
        return false;
    GetErrorHandler().ClearAll();
    CloseSplashScreen();
    MessageBox("The program cannot start.  " + problem, findings, mfc::MB_OK | mfc::MB_ICONERROR);
    m_connected = 0;
    return true;
}

void CUlvoApp::WatchForDamagedDatabaseFile()
{
    ado::SetDamagedDatabaseHandler([this](const std::wstring& file, const std::wstring& reason) {
        const std::string text = DescribeDamagedDatabaseFile(Narrow(file), std::string(), true);
        const std::string details = Narrow(reason);
        // Said once the failing work has ended: it may be in the middle of a
        // transaction, and its own failure is reported first.
        QTimer::singleShot(
            0, qApp, [this, text, details] { MessageBox(text, details, mfc::MB_OK | mfc::MB_ICONERROR); });
    });
}

void CUlvoApp::TellSettingsNotKept(const std::string& file, const std::string& failure,
                                   const std::string& parts)
{
    const QFileInfo info(QString::fromStdString(file));
    std::string why = failure;
    if (why.empty())
        // The writer gave no sentence: what the file and its folder allow.
        why = "\"" + file + "\"" +
              (info.exists() && !info.isReadable() ? " cannot be read" : " cannot be written") +
              (QFileInfo(info.absolutePath()).isWritable() ? "." : ", and its folder cannot be written to.");
    if (m_closing) {
        // The placement and the other settings go to the file apart: one
        // file not kept is said once, with every part of it that was not.
        const std::string suffix = " (in the settings file \"" + file + "\")";
        for (CNotKept& notKept : m_notKept) {
            if (notKept.file != file || notKept.what.size() < suffix.size() ||
                notKept.what.compare(notKept.what.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string listed = notKept.what.substr(0, notKept.what.size() - suffix.size());
            if (listed.find(parts) == std::string::npos)
                notKept.what = listed + ", " + parts + suffix;
            return;
        }
        m_notKept.push_back({parts + suffix, why, file});
        return;
    }
    if (m_settingsNotKeptTold)
        return;
    m_settingsNotKeptTold = true;
    MessageBox("Korvana could not keep this session's settings (" + parts + "): " + why +
                   "\n\nThe next start uses the settings as they were. " +
                   (SaysDiskFull(why) || DiskFullAt(file)
                        ? "Make room on the disk to keep them."
                        : "Make the file and its folder writable to keep them."),
               mfc::MB_OK | mfc::MB_ICONWARNING);
}

void CUlvoApp::TellUserSettingsNotKept(const std::string& error)
{
    if (m_closing) {
        m_notKept.push_back({"your preferences (in the database)", error, m_databaseName});
        return;
    }
    ReportError("save the user settings",
                "Your preferences could not be stored in the database " + DescribeDatabase() +
                    "; Korvana keeps them until it closes, and stores them then.",
                ServerWordsIn(error), 1);
}

void CUlvoApp::TellWhatWasNotKept()
{
    if (m_notKept.empty())
        return;
    m_closeLostSomething = true;
    TakeEndRequestedMeanwhile();
    bool full = false;
    std::string parts;
    // What the database said, each distinct sentence once, after the
    // message's own words (behind Details in a window).
    std::string details;
    const auto addWords = [&details](const std::string& words) {
        if (!words.empty() && details.find(words) == std::string::npos)
            details += (details.empty() ? "" : "\n") + words;
    };
    // Why, in the message itself, in the program's words: a file's sentence
    // says what went wrong; a database's failure says which server and what
    // it did (it did not answer, closed the connection, refused it).
    std::string reasons;
    bool databaseSaid = false;
    // Another program that holds the database file is the cause of every
    // write to it that failed, whichever of them kept the database's words.
    const bool heldElsewhere = std::any_of(m_notKept.begin(), m_notKept.end(), [this](const auto& notKept) {
        return !notKept.file.empty() && notKept.file == m_databaseName &&
               daxLayer::IsDatabaseHeldElsewhere(nullptr, notKept.failure);
    });
    const bool ending = mfc::IsEndingForTheSystem();
    for (std::size_t i = 0; i < m_notKept.size(); ++i) {
        const CNotKept& notKept = m_notKept[i];
        const std::string& file = notKept.file;
        full = full || SaysDiskFull(notKept.failure) || DiskFullAt(file);
        parts += (i == 0 ? "" : i + 1 == m_notKept.size() ? "; and " : "; ") + notKept.what;
        const bool fromDatabase = !file.empty() && file == m_databaseName;
        if (!fromDatabase) {
            if (full)
                addWords(notKept.failure);
            reasons += (reasons.empty() ? "" : "\n\n") + notKept.failure;
            continue;
        }
        if (databaseSaid)
            continue;
        databaseSaid = true;
        const std::string failure = WithWhatTheServerDid(notKept.failure, m_sessionConnection,
                                                         std::chrono::steady_clock::time_point::max());
        // The data layer's sentence for a wait that ran out says nothing the
        // program's own sentence does not.
        std::string words = ServerWordsIn(failure);
        std::string reason;
        if (heldElsewhere) {
            reason = ending ? "Another program holds the database file, and an end the system asks for does "
                              "not wait for it."
                            : "Another program held the database file for longer than the close may wait.";
        } else if (const std::string outage = DescribeServerOutage(failure, m_serverName, ending);
                   !outage.empty()) {
            reason = outage;
        } else {
            reason = "The database " + DescribeDatabase() + " could not store what it was to keep" +
                     (words.empty() ? " (it gave no reason)." : ".");
        }
        // An end the system asked for has no Show Details: the database's
        // words are said with the sentence.
        if (ending && !words.empty()) {
            reason += " The database said: " + words + (words.back() == '.' ? "" : ".");
            words.clear();
        }
        addWords(words);
        reasons += (reasons.empty() ? "" : "\n\n") + reason;
    }
    m_notKept.clear();
    std::string text;
    if (full) {
        // One cause for all: the technical words go behind Details.
        text = "The disk is full: Korvana could not keep this session's settings.\n\nNot kept: " + parts +
               ".\n\nThe next start uses the settings as they were. Make room on the disk to keep them "
               "next time.";
    } else {
        text = "Korvana could not keep all of this session's settings.\n\nNot kept: " + parts + ".\n\n" +
               reasons + "\n\nThe next start uses the settings as they were.";
    }
    MessageBox(text, details, mfc::MB_OK | mfc::MB_ICONWARNING);
}

void CUlvoApp::BeginClosing()
{
    m_closing = true;
    LimitTheClosingWaits();
}

void CUlvoApp::LimitTheClosingWaits()
{
    const ado::WaitLimits limits = ado::GetWaitLimits();
    m_waitsLimited = true;
    m_closeDeadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(limits.commandSeconds + limits.graceSeconds);
    ado::LimitEveryWaitUntil(m_closeDeadline);
}

bool CUlvoApp::HasChangesToAskAbout() const
{
    for (mfc::CDocument* document : GetOpenDocuments()) {
        const auto* item = dynamic_cast<const CBaseFoodDocument*>(document);
        if (document->IsModified() || (item != nullptr && item->HasPendingEdits()))
            return true;
    }
    return false;
}

void CUlvoApp::EndWithoutAsking()
{
    if (m_systemEnd != nullptr)
        return;
    // From here on every question, message and dialog goes to the error
    // stream with the answer that changes nothing, and no document asks
    // about its changes: one state that every close consults, so that no
    // window of any kind can hold the end with a question.
    m_systemEnd = std::make_unique<mfc::CSystemEnd>();
    // A logout waits a few seconds: a statement waiting for what another
    // holds (a row another session holds, the database file another program
    // holds) gives up now, each closing write is tried once, and all of them
    // end within one limit. What they could not write is said on the error
    // stream; a lock that could not be freed is freed by the next copy that
    // meets it, as this one has ended.
    m_waitsLimited = true;
    m_closeDeadline = std::min(m_closeDeadline, std::chrono::steady_clock::now() + kSystemEndWaitLimit);
    ado::GiveUpLockWaits();
    ado::LimitEveryWaitUntil(m_closeDeadline);
    // Every event loop ends: open dialogs and message boxes return as
    // cancelled, and a command under way (a save waiting on the database)
    // goes on to its end with nothing closed under it. The windows close
    // once the program's loop has returned (CloseForTheSystem).
    QCoreApplication::exit(0);
    // A loop begun after this one (a dialog whose opening was under way)
    // is ended the same way, until the program's loop has returned.
    m_endLoops = std::make_unique<QTimer>();
    QObject::connect(m_endLoops.get(), &QTimer::timeout, [] { QCoreApplication::exit(0); });
    m_endLoops->start(50);
}

std::string CUlvoApp::WithWhatTheServerDid(const std::string& failure, const _ConnectionPtr& connection,
                                           std::chrono::steady_clock::time_point began) const
{
    // A failure the layers kept none of the driver's words of (a stored
    // procedure's, a closing write's) on a connection the server no longer
    // serves is said for what happened to it: a wait that ran out, or a
    // server that closed the connection.
    if (m_serverName.empty() || !DescribeServerOutage(failure, m_serverName, false).empty() ||
        !ServerWordsIn(failure).empty())
        return failure;
    const auto now = std::chrono::steady_clock::now();
    const bool ranOut =
        (m_waitsLimited && now >= m_closeDeadline) ||
        (now > began && now - began >= std::chrono::seconds(ado::GetWaitLimits().commandSeconds));
    if (ranOut)
        return failure + "\nThe database server did not answer within the time allowed.";
    // A commit on a connection the server closed under it (the driver
    // closed it) has no words of the server's either.
    if (daxLayer::IsDatabaseUnavailable(connection) || (connection != nullptr && !connection->IsOpen()))
        return failure + "\nThe server closed the connection.";
    return failure;
}

void CUlvoApp::TakeEndRequestedMeanwhile()
{
    // A request to end that came while the close waited on the database
    // reached no event loop: its waits were given up at once (see the
    // program's signals), and from here on it ends as the system asked,
    // with nobody to answer and nothing asked.
    if (ado::IsGivingUpLockWaits() && !IsEndingWithoutAsking())
        EndWithoutAsking();
}

bool CUlvoApp::IsEndingWithoutAsking() const
{
    return m_systemEnd != nullptr;
}

std::string CUlvoApp::UnsavedWindowsSentence() const
{
    // Every window's document: those of the templates, and those a window
    // shows on its own (a person's).
    std::vector<mfc::CDocument*> documents = GetOpenDocuments();
    if (mfc::CMDIFrameWnd* frame = GetMainWindow()) {
        for (QMdiSubWindow* window : frame->MDIClient()->subWindowList()) {
            auto* child = dynamic_cast<mfc::CMDIChildWnd*>(window);
            mfc::CDocument* document = child != nullptr ? child->GetActiveDocument() : nullptr;
            if (document != nullptr &&
                std::find(documents.begin(), documents.end(), document) == documents.end())
                documents.push_back(document);
        }
    }
    std::string unsaved;
    for (mfc::CDocument* document : documents) {
        // Typing not yet taken into the item is a change not saved too.
        const auto* item = dynamic_cast<const CBaseFoodDocument*>(document);
        if (!document->IsModified() && (item == nullptr || !item->HasPendingEdits()))
            continue;
        unsaved += (unsaved.empty() ? "\"" : ", \"") + document->GetTitle() + "\"";
    }
    if (unsaved.empty())
        return std::string();
    return "Korvana was asked by the system to end (a logout, or a request to end it). The changes not "
           "saved in these windows were not saved: " +
           unsaved + ".";
}

void CUlvoApp::CloseForTheSystem()
{
    if (m_systemEnd == nullptr)
        return;
    m_endLoops.reset();
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    const std::string unsaved = UnsavedWindowsSentence();
    if (!unsaved.empty())
        MessageBox(unsaved, mfc::MB_OK | mfc::MB_ICONWARNING);
    // The close of File > Exit: the documents close (their locks go), the
    // placement and the settings are kept.
    if (QWidget* window = GetMainWidget())
        window->close();
}

bool CUlvoApp::IsDatabaseFileDamaged() const
{
    return m_serverName.empty() && !m_databaseName.empty() &&
           ado::IsDatabaseFileDamaged(QString::fromStdString(m_databaseName).toStdWString());
}

int CUlvoApp::ConnectWithString(const std::wstring& text, bool allowServerStart)
{
    mfc::CWaitCursor wait;
    m_connected = TryConnectionString(text, 0);
    if (!m_connected && allowServerStart && StartDatabaseServer() == 1)
        m_connected = TryConnectionString(text, 0);
    return m_connected;
}

int CUlvoApp::StartDatabaseServer()
{
    if (m_preferences == nullptr || IsSqliteProvider(m_preferences->Provider))
        return 0;
    SetSplashText("Starting the database server...");
    const std::wstring text = daxLayer::GetConnectionString(0);
    CSQLDMOUtility utility(m_preferences->ServerStartCommand, [text] {
        try {
            _ConnectionPtr probe = ado::Connection::Create();
            probe->Open(text);
            probe->Close();
            return true;
        } catch (...) {
            return false;
        }
    });
    std::string server = m_preferences->ServerName;
    server.erase(0, server.find_first_not_of('\\') == std::string::npos ? server.size()
                                                                        : server.find_first_not_of('\\'));
    const int started = utility.StartServer(server);
    if (!started && !m_preferences->ServerStartCommand.empty())
        GetErrorHandler().AddDetails(" " + utility.GetLastError());
    return started;
}

int CUlvoApp::ConnectWithConnectionFile(const std::string& path, bool allowServerStart, int& answer)
{
    mfc::CWaitCursor wait;
    m_connected = ReadConnectionFile(path, answer) ? 1 : 0;
    if (!m_connected && allowServerStart && StartDatabaseServer() == 1) {
        m_connected = ReadConnectionFile(path, answer) ? 1 : 0;
        if (!m_connected)
            MessageBox(LoadResourceString(IDS_UDL_CONNECTION_FAILED), mfc::MB_OK);
    }
    return m_connected;
}

bool CUlvoApp::ReadConnectionFile(const std::string& path, int& answer)
{
    CConnectionFileSettings settings;
    std::string error;
    if (!LoadConnectionFile(path, settings, error)) {
        // What is wrong with the file is the message; the user chooses another next.
        ReportError("open the connection file", error, path, 1);
        return false;
    }
    m_udlIntegrated = settings.Integrated ? 1 : 0;
    m_serverName = IsSqliteProvider(settings.Provider) ? std::string() : settings.DataSource;
    m_serverPort = IsSqliteProvider(settings.Provider) ? std::string() : settings.Port;
    m_databaseName = IsSqliteProvider(settings.Provider) ? settings.DataSource : settings.Catalog;
    // A file the connection file names is looked at as one the settings name:
    // refused, it ends the attempt as a cancelled login does.
    if (IsSqliteProvider(settings.Provider) && RefuseDatabaseFile(m_databaseName)) {
        answer = mfc::IDCANCEL;
        return false;
    }
    const bool asksLogin = !settings.Integrated && !IsSqliteProvider(settings.Provider);
    const std::string filePassword = settings.Password;
    bool askAgain = false;
    for (;;) {
        if (asksLogin) {
            // A login entered earlier in this session is used again, unless
            // the server has just refused it.
            if (settings.UserId.empty())
                settings.UserId = m_udlUserId;
            const bool entered = m_udlLoginEntered && settings.UserId == m_udlUserId;
            if (settings.Password.empty() && entered)
                settings.Password = m_udlPassword;
            if (askAgain || (!entered && (settings.UserId.empty() || settings.Password.empty()))) {
                CUDLUserNamePasswordEntryDlg dialog;
                dialog.m_userName = settings.UserId;
                dialog.m_password = askAgain ? std::string() : settings.Password;
                answer = dialog.DoModal();
                if (answer != mfc::IDOK)
                    return false;
                settings.UserId = dialog.m_userName;
                settings.Password = dialog.m_password;
                m_udlLoginEntered = true;
            }
            m_udlUserId = settings.UserId;
            m_udlPassword = settings.Password;
        }
        if (daxLayer::SetConnectionString(0, settings.ComposeConnectionString()) != 1) {
            ReportError("connect to database.", "The connection file's settings are too long.", "", 1);
            return false;
        }
        GetErrorHandler().SetFailedAction("connect to database.");
        _ConnectionPtr connection = OpenDatabaseConnection(0);
        if (connection != nullptr) {
            connection->Close();
            return true;
        }
        // A server out of reach, said in words (OpenDatabaseConnection has
        // said a refused login).
        const std::string details = GetErrorHandler().GetDetails();
        const std::string server = m_serverName.empty() ? m_databaseName : m_serverName;
        // A server out of reach, said once in the words that fit its reason.
        if (!IsRefusedByServer(details))
            if (const std::string plain = DescribeServerConnectionFailure(server, details); !plain.empty()) {
                GetErrorHandler().ClearAll();
                GetErrorHandler().AddText(IDS_OPEN_DATABASE_FAILED);
                GetErrorHandler().AddText(" " + plain);
                GetErrorHandler().AddDetails(details);
            }
        GetErrorHandler().SetFailedAction("connect to the database");
        GetErrorHandler().DisplayError(1);
        if (!asksLogin || !IsLoginRefused(details))
            return false;
        // The refused password is forgotten (never tried again, never kept)
        // and the login asked for again; Cancel ends the attempt.
        m_udlLoginEntered = false;
        m_udlPassword.clear();
        settings.Password = filePassword;
        askAgain = true;
    }
}

int CUlvoApp::TryConnectionString(const std::wstring& text, int slot)
{
    if (daxLayer::SetConnectionString(slot, text) != 1) {
        GetErrorHandler().AddDetails("The connection settings are longer than 255 characters.");
        return 0;
    }
    _ConnectionPtr connection = OpenDatabaseConnection(slot);
    if (connection == nullptr)
        return 0;
    try {
        connection->Close();
    } catch (...) {
    }
    return 1;
}

std::string CUlvoApp::DescribeDatabase() const
{
    if (m_serverName.empty())
        return m_databaseName;
    return m_databaseName + " on server " + m_serverName;
}

_ConnectionPtr CUlvoApp::OpenDatabaseConnection(int slot)
{
    std::string reason;
    try {
        return daxLayer::GetConnection(slot);
    } catch (const daxLayer::CAPIException& e) {
        reason = e.GetAPIExceptionText();
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "Unknown error in OpenDatabaseConnection";
    }
    GetErrorHandler().ClearAll();
    GetErrorHandler().AddText(IDS_OPEN_DATABASE_FAILED);
    // The database's own text (a socket path, an error code) is for the
    // details; the message says what the user can do: why the server turned
    // the program away where it answered (a refused login is not a server
    // out of reach), else that the database cannot be reached.
    const std::string server = m_serverName.empty() ? m_databaseName : m_serverName;
    const std::string refused =
        IsRefusedByServer(reason) ? DescribeServerConnectionFailure(server, reason) : std::string();
    GetErrorHandler().AddText(
        " " + (refused.empty() ? daxLayer::DescribeDatabaseUnavailable(slot, GetMainWidget() != nullptr)
                               : refused));
    // Only what the driver or the server said: the data layer's function
    // names and the connection string it was given are nobody's words.
    GetErrorHandler().AddDetails(DatabaseWordsIn(reason));
    return nullptr;
}

_ConnectionPtr CUlvoApp::OpenDatabaseConnectionOrTell(const std::string& action)
{
    _ConnectionPtr connection = OpenDatabaseConnection(0);
    if (connection == nullptr) {
        GetErrorHandler().SetFailedAction(action);
        GetErrorHandler().DisplayError(1);
    }
    return connection;
}

bool CUlvoApp::CheckDatabaseVersion(std::string& version, bool checkMinimum, bool checkMaximum)
{
    _ConnectionPtr connection = OpenDatabaseConnection(0);
    if (connection == nullptr) {
        MessageBox("Failed to connect to database", mfc::MB_OK);
        version.clear();
        return false;
    }
    // A login without the rights the program needs would otherwise meet
    // them one by one, as a damaged version record and failing locks.
    const std::string missing = DescribeMissingRights(connection, DescribeDatabase());
    // A server that stops answering here is said as at any later table.
    if (IsStartOutage(connection, std::string())) {
        m_databaseUnusable = true;
        version.clear();
        StopStart(DescribeStartOutage("database version",
                                      m_serverName.empty() ? m_databaseName : m_serverName,
                                      ado::GetWaitLimits().commandSeconds),
                  std::string());
        return false;
    }
    if (!missing.empty()) {
        m_databaseUnusable = true;
        version.clear();
        CloseSplashScreen();
        MessageBox("The program cannot start.  " + missing, mfc::MB_OK | mfc::MB_ICONERROR);
        return false;
    }
    CDBVersion record;
    if (record.LoadFromDB(connection) != 0) {
        // A database whose version cannot be read is foreign or damaged: going
        // on (as with an unsupported version) would only fail table by table.
        std::string error;
        try {
            connection->Execute(L"SELECT COUNT(*) AS N FROM UDatabaseVersion", nullptr, 0);
        } catch (const std::exception& e) {
            error = e.what();
        }
        m_databaseUnusable = true;
        version.clear();
        if (IsStartOutage(connection, error)) {
            StopStart(DescribeStartOutage("database version",
                                          m_serverName.empty() ? m_databaseName : m_serverName,
                                          ado::GetWaitLimits().commandSeconds),
                      std::string());
            return false;
        }
        CloseSplashScreen();
        MessageBox("The program cannot start.  " + DescribeUnreadableVersion(DescribeDatabase(), error),
                   mfc::MB_OK | mfc::MB_ICONERROR);
        return false;
    }
    version = record.GetStructureVersion();
    return IsDatabaseVersionSupported(version, GetMinimumDatabaseVersion(), GetMaximumDatabaseVersion(),
                                      checkMinimum, checkMaximum);
}

std::string CUlvoApp::GetMinimumDatabaseVersion() const
{
    return LoadResourceString(IDS_MINIMUM_DATABASE_VERSION);
}

std::string CUlvoApp::GetMaximumDatabaseVersion() const
{
    return LoadResourceString(IDS_MAXIMUM_DATABASE_VERSION);
}

bool CUlvoApp::LoadSharedLists(_ConnectionPtr connection)
{
    mfc::CWaitCursor wait;
    CStartupProgress progress(GetSplash());
    if (m_connected == 1 && ShouldLoadLists()) {
        // The persons' lists are for windows this product does not build.
        const auto withoutIt = [](const std::string& list) -> const char* {
            if (list == "gender list" || list == "activity level list")
                return "a person's gender and activity level cannot be chosen.";
            return nullptr;
        };
        if (!vdk::LoadSharedLookupLists(connection, &progress,
                                        [&](const std::string& list, const std::string& error) {
                                            return TakeStartLoad(false, connection, list, withoutIt(list),
                                                                 error);
                                        }) &&
            m_startStopped)
            return false;
        SetSplashText("Clearing temporary data from Report tables...");
        std::string error;
        if (!vdk::ClearReportTables(connection, error, GetOwnerId(connection, true))) {
            if (IsStartOutage(connection, error)) {
                StopStart(DescribeStartOutage("report data of the last session",
                                              m_serverName.empty() ? m_databaseName : m_serverName,
                                              ado::GetWaitLimits().commandSeconds, "removed"),
                          std::string());
                return false;
            }
            ReportError("clear the report tables",
                        "The report data of the last session could not be removed from the database; it "
                        "is removed at the next close.",
                        DatabaseWordsIn(error), 1);
        }
        error.clear();
        if (!TakeStartLoad(vdk::LoadStartupAllergenTree(connection, &progress, error), connection,
                           "allergen groups", nullptr, error))
            return false;
    }
    // The last session's unsaved list goes, where it is kept now and where
    // earlier versions kept it.
    QFile::remove(QString::fromStdString(GetTemporaryNutrientFilePath(
        m_preferences != nullptr ? m_preferences->NutrientFilesFolderPath : "")));
    QFile::remove(QString::fromStdString(GetProgramFolder() + "TempNutrientList.nut"));
    ClearUnusedRecordLocks(1);
    return !m_startStopped;
}

void CUlvoApp::ClearUnusedRecordLocks(int flag)
{
    if (flag == 0)
        return;
    CLockedRecordInfo request;
    request.Key = -1;
    request.UserName = GetLogonUserName();
    request.Session = m_lockSession;
    _ConnectionPtr connection = OpenDatabaseConnection(0);
    if (connection == nullptr) {
        const std::string reason = GetErrorHandler().GetDetails();
        GetErrorHandler().ClearAll();
        // At the start, a server gone silent ends it here as at any table.
        if (g_refusedStart == this && !m_startStopped && IsStartOutage(connection, reason))
            StopStart(DescribeStartOutage("record locks of this workstation's last session",
                                          m_serverName.empty() ? m_databaseName : m_serverName,
                                          ado::GetWaitLimits().commandSeconds, "cleared"),
                      std::string());
        return;
    }
    if (const int result = CPersist::LockItem(connection, request, false); result != 0) {
        if (g_refusedStart == this && !m_startStopped && IsStartOutage(connection, request.ErrorText)) {
            StopStart(DescribeStartOutage("record locks of this workstation's last session",
                                          m_serverName.empty() ? m_databaseName : m_serverName,
                                          ado::GetWaitLimits().commandSeconds, "cleared"),
                      std::string());
            return;
        }
        ReportError("clear unused locks on records.",
                    "The record locks of this workstation's last session could not be cleared; an item it "
                    "held may be shown as in use until they are.",
                    DatabaseWordsIn(request.ErrorText), result);
    } else if (!request.FreedHolder.empty()) {
        // The same line another user gets who meets such a lock.
        mfc::AfxMessageBox(CPersist::DescribeFreedLock(request, std::string()),
                           mfc::MB_OK | mfc::MB_ICONINFORMATION);
    }
}

long CUlvoApp::GetOwnerId(_ConnectionPtr connection, bool create, std::string& failure)
{
    if (connection == nullptr)
        return 0;
    // The database's own name for the session's user: on a failure to ask,
    // the owner is not known (the login's name would be another owner's).
    std::string name;
    std::string error;
    if (CPersist::GetDatabaseUserName(connection, name, error) != 0) {
        failure = error;
        return 0;
    }
    if (name.empty())
        name = GetLogonUserName();
    std::string log = "Looking up owner Id for " + name + " :\n";
    long owner = 0;
    if (CPersist::GetOwnerIdByFullName(connection, name, owner, create, log) != 0 || owner == 0) {
        failure = log;
        return 0;
    }
    return owner;
}

long CUlvoApp::GetOwnerId(_ConnectionPtr connection, bool create)
{
    if (connection == nullptr)
        return 0;
    const std::string name = GetCurrentUserName(connection);
    std::string log = "Looking up owner Id for " + name + " :\n";
    long owner = 0;
    if (CPersist::GetOwnerIdByFullName(connection, name, owner, create, log) != 0)
        return 0;
    return owner;
}

bool CUlvoApp::AskContinueWithoutDatabase()
{
    if (m_askContinueWithoutDatabase == 0)
        return false;
    if (MessageBox(LoadResourceString(IDS_CONTINUE_WITHOUT_DATABASE), mfc::MB_YESNO | mfc::MB_ICONQUESTION) !=
        mfc::IDNO)
        return true;
    // The start is refused: the settings file stays as the user wrote it.
    return false;
}

// --- Services -------------------------------------------------------------------------

void CUlvoApp::SetPreferences(std::unique_ptr<CPreferences> preferences)
{
    m_preferences = std::move(preferences);
    GetApplicationServices().SetPreferences(m_preferences.get());
}

CErrorHandler& CUlvoApp::GetErrorHandler()
{
    return GetApplicationServices().GetErrorHandler();
}

bool CUlvoApp::IsFeatureAvailable(int feature) const
{
    return IsFeatureOfProduct(feature, GetFeatureFlags());
}

bool CUlvoApp::IsAuditTrailEnabled() const
{
    return IsFeatureAvailable(8) && m_preferences != nullptr && m_preferences->ShowAuditTrail == 1;
}

void CUlvoApp::ReportError(const std::string& action, const std::string& message, const std::string& details,
                           int mode)
{
    GetApplicationServices().ReportError(action, message, details, mode);
}

std::string CUlvoApp::GetUserDataFolder() const
{
    const std::string folder = ::GetUserDataFolder();
    if (QDir().mkpath(QString::fromStdString(folder)))
        return folder;
    return GetProgramFolder();
}

std::string CUlvoApp::GetUsersComputerName() const
{
    const QString name = QHostInfo::localHostName();
    if (name.isEmpty()) {
        MessageBox("GetUsersComputerName failed: returned 0\n", mfc::MB_OK);
        return "ERROR";
    }
    return name.left(255).toStdString();
}

std::string CUlvoApp::GetModuleBaseName() const
{
    return ::GetModuleBaseName();
}

std::string CUlvoApp::GetLogonUserName() const
{
    return ::GetLogonUserName();
}

std::string CUlvoApp::GetCurrentUserName(_ConnectionPtr connection) const
{
    std::string name;
    std::string error;
    if (connection != nullptr && CPersist::GetDatabaseUserName(connection, name, error) == 0 && !name.empty())
        return name;
    return GetLogonUserName();
}

QWidget* CUlvoApp::GetMainWidget() const
{
    return m_pMainWnd != nullptr ? m_pMainWnd->GetFrameWidget() : nullptr;
}

int CUlvoApp::MessageBox(const std::string& text, unsigned style) const
{
    return MessageBox(text, std::string(), style);
}

int CUlvoApp::MessageBox(const std::string& text, const std::string& details, unsigned style) const
{
    mfc::MessageBoxRequest request;
    request.details = details;
    request.parent = GetMainWidget();
    request.text = text;
    request.caption = GetProductName().empty() ? "Korvana" : GetProductName();
    request.style = style;
    return mfc::ShowMessageBox(request);
}
