#include "app/KorvanaApp.h"

#include "app/MainMenus.h"
#include "app/SplashDialogs.h"
#include "app/UlvoMainFrame.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/FatBlendList.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "settings/KorvanaPreferences.h"

#include <QDesktopServices>
#include <QMdiArea>
#include <QUrl>

#include <algorithm>

KORVANA_IMPLEMENT_DYNAMIC(CKorvanaApp, CUlvoApp)

namespace {

// The maker's web site (the help menu's "Visit" command).
const char* const kWebSite = "https://www.ulvoresearch.com/";

// The commands this product handles now.
const int kAvailableCommands[] = {
    shell::ID_FILE_NEW,  shell::ID_FILE_OPEN,     shell::ID_APP_EXIT,          shell::ID_APP_ABOUT,
    shell::ID_CLOSE_ALL, shell::ID_VISIT_WEBSITE, shell::ID_CHECK_FOR_UPDATES,
};

} // namespace

std::vector<int> CKorvanaApp::CommandsNotYetAvailable()
{
    std::vector<int> ids = shell::MainWindowCommands();
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [](int id) {
                                 return std::find(std::begin(kAvailableCommands),
                                                  std::end(kAvailableCommands),
                                                  id) != std::end(kAvailableCommands);
                             }),
              ids.end());
    return ids;
}

CKorvanaApp::CKorvanaApp()
{
    // The base's map: the shared commands, and the greyed ones.
    for (const int id : CommandsNotYetAvailable())
        OnUpdateCommandUI(id, [](mfc::CCmdUI* ui) { ui->Enable(false); });
    OnCommand(shell::ID_APP_EXIT, [this] { OnAppExit(); });
    OnCommand(shell::ID_CLOSE_ALL, [this] { OnCloseAll(); });
    OnCommand(shell::ID_VISIT_WEBSITE, [this] { OnVisitWebSite(); });
    OnCommand(shell::ID_CHECK_FOR_UPDATES, [this] { OnCheckForUpdates(); });
    OnUpdateCommandUI(shell::ID_CHECK_FOR_UPDATES, [this](mfc::CCmdUI* ui) {
        ui->Enable(GetPreferences() != nullptr && GetPreferences()->CheckForUpdates != 0);
    });
    OnCommand(shell::ID_FILE_NEW, [this] {
        if (auto* frame = dynamic_cast<CUlvoMainFrame*>(GetMainWindow()))
            frame->DropDownNewButton();
    });
    OnCommand(shell::ID_FILE_OPEN, [this] {
        if (auto* frame = dynamic_cast<CUlvoMainFrame*>(GetMainWindow()))
            frame->DropDownOpenButton();
    });
    // The product's map.
    BeginMessageMap();
    OnCommand(shell::ID_APP_ABOUT, [this] { ShowAboutDialog(); });
}

bool CKorvanaApp::InitInstance()
{
    // Recipes, ingredients and labels; no person documents.
    m_documentKindMask = 14;
    if (!CUlvoApp::InitInstance())
        return false;
    // Without a database there is nothing to load the product's tables from.
    if (IsConnected()) {
        _ConnectionPtr connection = OpenDatabaseConnection(0);
        std::string error;
        if (!LoadNutrientContentClaimTables(connection, error))
            ReportError("", "LoadNutrientContentClaimTables", error, 1);
        error.clear();
        if (connection == nullptr || !vdk::LoadFatBlendList(connection, error))
            ReportError("", "LoadFatBlendList", error, 1);
    }
    m_analysisOverrideOption = 1;
    return true;
}

bool CKorvanaApp::CreateMainFrame()
{
    auto* frame = new CUlvoMainFrame;
    if (!frame->LoadFrame(GetMainMenuId())) {
        MessageBox("Unable to Load CKorvanaMainFrame", mfc::MB_OK | mfc::MB_ICONERROR);
        delete frame;
        return false;
    }
    m_pMainWnd = frame;
    frame->setAcceptDrops(true);
    const bool zoomed = GetPreferences() != nullptr && GetPreferences()->ZoomedState == 1;
    if ((zoomed ? (m_nCmdShow | 3) : m_nCmdShow) == 3)
        frame->showMaximized();
    else
        frame->show();
    return true;
}

std::string CKorvanaApp::GetSplashBitmapPath() const
{
    const std::string file = LoadResourceString(IDS_SPLASH_BITMAP_FILE);
    return file.empty() ? "UNDEFINED" : GetApplicationFolder() + file;
}

int CKorvanaApp::GetAboutDialogId() const
{
    return IDD_ABOUTBOX;
}

int CKorvanaApp::GetMainMenuId() const
{
    return IDR_MAINFRAME;
}

int CKorvanaApp::GetDocumentToolbarId() const
{
    return IDR_DOCUMENT_TOOLBAR;
}

std::unique_ptr<CPreferences> CKorvanaApp::CreatePreferences()
{
    return std::make_unique<CKorvanaPreferences>();
}

std::string CKorvanaApp::GetIniFileName() const
{
    return LoadResourceString(IDS_INI_FILE_NAME);
}

std::string CKorvanaApp::GetHelpFileName() const
{
    return LoadResourceString(IDS_HELP_FILE_NAME);
}

std::string CKorvanaApp::GetProductName() const
{
    return LoadResourceString(IDS_PRODUCT_NAME);
}

std::string CKorvanaApp::GetCompanyName() const
{
    return LoadResourceString(IDS_COMPANY_NAME);
}

int CKorvanaApp::GetSplashBitmapId() const
{
    return IDB_SPLASH;
}

int CKorvanaApp::GetSplashDialogId() const
{
    return IDD_SPLASH;
}

void CKorvanaApp::GetDefaultNutrientKeys(CNutrientSelection& selection) const
{
    static const int kKeys[] = {1001, 0,  1004, 1005, 1,  2,   3,   4,   6,  7,  11, 16,  17,  18, 19,
                                20,   21, 22,   23,   25, 26,  198, 27,  28, 29, 30, 31,  32,  33, 34,
                                35,   36, 37,   38,   39, 135, 43,  183, 44, 45, 47, 49,  50,  51, 52,
                                53,   54, 55,   56,   57, 58,  59,  60,  61, 91, 92, 111, 112, 127};
    selection.Clear();
    for (const int key : kKeys)
        selection.AddNutrient(key);
}

std::unique_ptr<CAppSplashDialog> CKorvanaApp::CreateSplashDialog()
{
    return std::make_unique<CKorvanaSplashDialog>();
}

void CKorvanaApp::ShowAboutDialog()
{
    CKorvanaAboutDialog dialog(GetMainWidget());
    dialog.DoModal();
}

void CKorvanaApp::OpenUpdatesWebPage()
{
    QDesktopServices::openUrl(QUrl(QString::fromStdString(LoadResourceString(IDS_UPDATES_URL))));
}

void CKorvanaApp::OnVisitWebSite()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kWebSite)));
}

void CKorvanaApp::OnCheckForUpdates()
{
    OpenUpdatesWebPage();
}

void CKorvanaApp::OnCloseAll()
{
    m_shuttingDown = 1;
    if (mfc::CMDIFrameWnd* frame = GetMainWindow())
        frame->MDIClient()->closeAllSubWindows();
    m_shuttingDown = 0;
}

void CKorvanaApp::OnAppExit()
{
    if (QWidget* window = GetMainWidget())
        window->close();
}
