/*
 * Sets up the product's application object: the constructor fills the command maps, and the
 * start-up overrides load the product's tables and create the main window. Commands are bound to
 * ids, and those that act on a list (recent files, windows, task panel links) carry their index as
 * an offset from a first id. The menu handler installed with the main window rebuilds the matching
 * entries whenever a popup opens, using the same ids and the same lists, so that an entry and its
 * command agree. Profile reads and writes both go through one test that picks the user's settings
 * file or the base's store.
 */
#include "app/KorvanaApp.h"

#include "app/AuditTrailDialogs.h"
#include "app/HelpTopics.h"
#include "app/ItemDocuments.h"
#include "app/MainMenus.h"
#include "app/MainWindowHelpAndDrops.h"
#include "app/NutrientFileList.h"
#include "app/SplashDialogs.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/Recipe.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/util/SystemHelpers.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/CommandBars.h"
#include "refdata/lookups/FatBlendList.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "settings/KorvanaPreferences.h"
#include "settings/PreferenceFile.h"

#include <QDesktopServices>
#include <QMdiArea>
#include <QUrl>

#include <algorithm>
#include <string>

KORVANA_IMPLEMENT_DYNAMIC(CKorvanaApp, CUlvoApp)

namespace {

// A name as a menu shows it: an "&" in it is a character, not a mnemonic.
QString AsMenuText(const std::string& name)
{
    // "Salt & Pepper" becomes "Salt && Pepper", which a menu draws with a single "&"; undoubled,
    // the character would vanish and mark a shortcut key.
    return QString::fromStdString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The maker's web site (the help menu's "Visit" command).
const char* const kWebSite = "https://www.ulvoresearch.com/";

// The commands the application object handles itself.
const int kAvailableCommands[] = {
    shell::ID_FILE_NEW,          shell::ID_FILE_OPEN,
    shell::ID_APP_EXIT,          shell::ID_APP_ABOUT,
    shell::ID_CLOSE_ALL,         shell::ID_VISIT_WEBSITE,
    shell::ID_CHECK_FOR_UPDATES, shell::ID_NEW_RECIPE,
    shell::ID_NEW_INGREDIENT,    shell::ID_NEW_ADVANCED_LABEL,
    shell::ID_OPEN_FROM_FILE,    shell::ID_CLOSE_DOCUMENT,
    shell::ID_FILE_MRU_FIRST,    shell::ID_HELP_TOPICS,
    shell::ID_INFORMATION,       shell::ID_ADVANCED_LABELS_MODE,
    shell::ID_EXPORT_REPORT,     shell::ID_FILE_PRINT_SETUP,
};

// The editor of a new item no edit sheet serves (a label; any kind in a
// program put together without the sheets): the item is named, and a recipe
// gets its serving.
bool NameNewItem(CBaseFoodDocument& document, bool newItem)
{
    // False comes back for an item that is not new, for a document without an item and when the
    // user cancels; in these cases neither the item nor the title has been touched.
    CBaseFoodInterface* item = document.GetBaseFood();
    if (!newItem || item == nullptr)
        return false;
    CUlvoApp* app = GetUlvoApp();
    CNewItemNameDialog dialog(document.GetTypeName(), app != nullptr ? app->GetMainWidget() : nullptr);
    dialog.SetName(QStringLiteral("New %1").arg(QString::fromStdString(document.GetTypeName())));
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    item->SetName(dialog.GetName().toStdString());
    // The title is read back from the item, so the window shows the name as the item holds it.
    document.SetTitle(item->GetName());
    // A recipe is stored with a serving size: one serving of the whole recipe
    // until the recipe sheet sets another.
    if (auto* recipe = dynamic_cast<CRecipe*>(item); recipe != nullptr && recipe->GetServingSizeType() == 0)
        recipe->AddMeasure(CBaseFoodMeasure(1.0, CRecipe::kServingMeasure, -1.0, true, true));
    return true;
}

} // namespace

std::vector<int> CKorvanaApp::CommandsHandledElsewhere()
{
    std::vector<int> ids = shell::MainWindowCommands();
    // remove_if only moves the kept ids to the front, and erase then cuts off the rest. An id
    // listed in kAvailableCommands therefore never gets the constructor's greying entry.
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
    // The base's map: the shared commands, and those of the other parts
    // greyed for when none of them is installed.
    for (const int id : CommandsHandledElsewhere())
        OnUpdateCommandUI(id, [](mfc::CCmdUI* ui) { ui->Enable(false); });
    // From here on come the commands this object carries out itself. The handlers capture this, so
    // they must not outlive the application object.
    OnCommand(shell::ID_APP_EXIT, [this] { OnAppExit(); });
    OnCommand(shell::ID_CLOSE_ALL, [this] { OnCloseAll(); });
    // Nothing to close, nothing offered.
    OnUpdateCommandUI(shell::ID_CLOSE_ALL,
                      [this](mfc::CCmdUI* ui) { ui->Enable(!GetOpenDocuments().empty()); });
    OnCommand(shell::ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    OnCommand(shell::ID_VISIT_WEBSITE, [this] { OnVisitWebSite(); });
    OnCommand(shell::ID_CHECK_FOR_UPDATES, [this] { OnCheckForUpdates(); });
    OnUpdateCommandUI(shell::ID_CHECK_FOR_UPDATES, [this](mfc::CCmdUI* ui) {
        ui->Enable(GetPreferences() != nullptr && GetPreferences()->CheckForUpdates != 0);
    });
    OnCommand(shell::ID_FILE_NEW, [this] {
        // The cast gives null while there is no main window or it is of another type, and the
        // command then does nothing.
        if (auto* frame = dynamic_cast<CUlvoMainFrame*>(GetMainWindow()))
            frame->DropDownNewButton();
    });
    OnCommand(shell::ID_FILE_OPEN, [this] {
        if (auto* frame = dynamic_cast<CUlvoMainFrame*>(GetMainWindow()))
            frame->DropDownOpenButton();
    });
    // Item documents: New of each kind, open from an exchange file, the
    // recent files, the window list and closing the active document.
    OnCommand(shell::ID_NEW_RECIPE, [this] { NewDocumentOfType(2); });
    // The argument is the document type: 2 for a recipe, 1 for an ingredient and 18 for an
    // advanced label.
    OnCommand(shell::ID_NEW_INGREDIENT, [this] { NewDocumentOfType(1); });
    OnCommand(shell::ID_NEW_ADVANCED_LABEL, [this] { NewDocumentOfType(18); });
    OnCommand(shell::ID_OPEN_FROM_FILE, [this] { OnOpenFromFile(); });
    // Each handler captures its own copy of i, so the command ID_FILE_MRU_FIRST + 2 opens the
    // third file. The index is checked again when the command runs, because the list may be
    // shorter by then.
    for (int i = 0; i < kRecentFileCount; ++i) {
        OnCommand(shell::ID_FILE_MRU_FIRST + i, [this, i] {
            if (i < static_cast<int>(GetRecentFiles().size()))
                OpenDocumentFile(GetRecentFiles()[static_cast<std::size_t>(i)]);
        });
        OnUpdateCommandUI(shell::ID_FILE_MRU_FIRST + i, [this, i](mfc::CCmdUI* ui) {
            ui->Enable(i < static_cast<int>(GetRecentFiles().size()));
        });
    }
    for (int i = 0; i < kWindowListCount; ++i) {
        // The list is built afresh when the command runs, by the same function that fills the
        // Window menu, so the positions match. Command 65282 is index 2, the entry numbered 3; an
        // index beyond the open windows does nothing.
        OnCommand(kFirstWindowCommand + i, [this, i] {
            mfc::CMDIFrameWnd* frame = GetMainWindow();
            const std::vector<mfc::CMDIChildWnd*> listed =
                frame != nullptr ? WindowMenuFrames(*frame) : std::vector<mfc::CMDIChildWnd*>();
            if (i < static_cast<int>(listed.size()))
                listed[static_cast<std::size_t>(i)]->ActivateFrame(true);
        });
    }
    // The task panel's Documents links: each brings its own document forward.
    for (int i = 0; i < kTaskPanelDocumentCount; ++i) {
        OnCommand(CTaskPanel::kFirstDocumentCommand + i, [this, i] {
            if (auto* frame = dynamic_cast<CUlvoMainFrame*>(GetMainWindow()))
                frame->OpenTaskPanelDocument(i);
        });
    }
    OnCommand(shell::ID_CLOSE_DOCUMENT, [this] {
        // The active window is asked for when the command runs, not when it is bound.
        // QWidget::close lets the window refuse, so the document may still be open afterwards.
        if (mfc::CMDIFrameWnd* frame = GetMainWindow(); frame != nullptr && frame->MDIGetActive() != nullptr)
            frame->MDIGetActive()->close();
    });
    OnUpdateCommandUI(shell::ID_CLOSE_DOCUMENT, [this](mfc::CCmdUI* ui) {
        mfc::CMDIFrameWnd* frame = GetMainWindow();
        ui->Enable(frame != nullptr && frame->MDIGetActive() != nullptr);
    });
    SetItemEditor(NameNewItem);
    // Called before BeginMessageMap, so its entries join the base's map along with the ones above;
    // only the About command goes into the product's map.
    InstallApplicationCommands();
    // Items keep their audit entries, dated in the user's format.
    SetAuditListMaker([] { return std::make_unique<CAppAuditList>(); });
    // The product's map.
    BeginMessageMap();
    OnCommand(shell::ID_APP_ABOUT, [this] { ShowAboutDialog(); });
}

namespace {

// The user's own settings file; null while the preferences read another (the
// machine's copy, or none).
const CPreferences* UserSettingsFile(const CPreferences* preferences)
{
    if (preferences == nullptr || !preferences->HasFileName())
        return nullptr;
    // An empty folder has to be ruled out, since every file name starts with the empty string.
    // rfind with position 0 compares the start of the name only, so a folder found further along
    // does not count.
    const std::string folder = GetUserConfigFolder();
    return !folder.empty() && preferences->GetFileName().rfind(folder, 0) == 0 ? preferences : nullptr;
}

} // namespace

std::string CKorvanaApp::GetProfileString(const std::string& section, const std::string& entry,
                                          const std::string& defaultValue)
{
    // The store is chosen anew at each call, as the preferences may move to the user's file while
    // the program runs. Reading and writing use the same test, so a value is looked for where it
    // was put as long as the file has not changed in between.
    const CPreferences* file = UserSettingsFile(GetPreferences());
    if (file == nullptr)
        return CUlvoApp::GetProfileString(section, entry, defaultValue);
    std::string value;
    file->ReadString(section, entry, value, defaultValue);
    return value;
}

bool CKorvanaApp::WriteProfileString(const std::string& section, const std::string& entry,
                                     const std::string& value)
{
    const CPreferences* file = UserSettingsFile(GetPreferences());
    if (file == nullptr)
        return CUlvoApp::WriteProfileString(section, entry, value);
    // WriteString answers with a number, and anything but 0 is passed on as success.
    return file->WriteString(section, entry, value) != 0;
}

bool CKorvanaApp::InitInstance()
{
    // Recipes, ingredients and labels; no person documents.
    m_documentKindMask = 14;
    // F1 and Help Topics open the help window from the start.
    InstallHelp();
    // The kind mask and the help are in place before the base's start-up runs. If that fails,
    // start-up ends here and the override option is not set.
    if (!CUlvoApp::InitInstance())
        return false;
    m_analysisOverrideOption = 1;
    return true;
}

bool CKorvanaApp::LoadProductTables()
{
    // Without a database there is nothing to load the product's tables from.
    if (!IsConnected())
        return true;
    // The handler's details are copied before ClearAll wipes them. They serve as the reason only
    // if no connection came back; with a connection, error is emptied and the claim loader fills
    // it instead.
    _ConnectionPtr connection = OpenDatabaseConnection(0);
    std::string error = GetErrorHandler().GetDetails();
    GetErrorHandler().ClearAll();
    bool loaded = false;
    if (connection != nullptr) {
        error.clear();
        loaded = LoadNutrientContentClaimTables(connection, error);
    }
    // TakeStartLoad is also called when the connection failed, with loaded still false, so that
    // case is reported the same way. False from it ends the start-up step.
    if (!TakeStartLoad(loaded, connection, "nutrient content claims",
                       "no claim is offered or checked on labels.", error))
        return false;
    // Reached without a connection only when TakeStartLoad let the start go on; the fat blends
    // cannot be read then, so they are skipped and the step counts as done.
    if (connection == nullptr)
        return true;
    // Clears what the claim load may have left, so that it is not reported as the reason for a fat
    // blend failure.
    error.clear();
    return TakeStartLoad(vdk::LoadFatBlendList(connection, error), connection, "fat blends",
                         "the fat formulator offers no fat blend.", error);
}

bool CKorvanaApp::CreateMainFrame()
{
    auto* frame = new CUlvoMainFrame;
    // Until m_pMainWnd is set, the frame belongs to this method alone, which is why the failure
    // branch deletes it. The menus and file drops are installed before the window is first shown.
    if (!frame->LoadFrame(GetMainMenuId())) {
        MessageBox("Unable to Load CKorvanaMainFrame", mfc::MB_OK | mfc::MB_ICONERROR);
        delete frame;
        return false;
    }
    m_pMainWnd = frame;
    shellwindow::InstallFileDrops(*frame);
    InstallDocumentMenus(*frame);
    const bool zoomed = GetPreferences() != nullptr && GetPreferences()->ZoomedState == 1;
    // 3 is the Windows show command for a maximized window. With the saved zoomed state, a normal
    // start of 1 gives 1 | 3 = 3 and opens maximized; without it, only a show command of exactly 3
    // does.
    if ((zoomed ? (m_nCmdShow | 3) : m_nCmdShow) == 3)
        frame->showMaximized();
    else
        frame->show();
    return true;
}

std::string CKorvanaApp::GetSplashBitmapPath() const
{
    const std::string file = LoadResourceString(IDS_SPLASH_BITMAP_FILE);
    // With no file name in the resources, the result is the bare word UNDEFINED, without the
    // application folder in front.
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
    // This name and those in the next getters come from the string table, so changing one is a
    // resource edit rather than a code change.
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
    // Clearing first makes the result the same whatever the selection held. The keys are added in
    // the order of the array, which is not sorted.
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
    // DoModal returns once the dialog is closed, so the dialog can live on the stack.
    CKorvanaAboutDialog dialog(GetMainWidget());
    dialog.DoModal();
}

void CKorvanaApp::OpenWebPage(const std::string& address, const std::string& purpose) const
{
    // Where no browser answers (no desktop, no network) the command says so
    // and names the page, rather than doing nothing.
    if (QDesktopServices::openUrl(QUrl(QString::fromStdString(address))))
        return;
    // The purpose completes the last sentence, so callers pass a phrase such as "to check for
    // product updates", without a capital or a full stop.
    MessageBox("The program could not reach the web from here: no web browser opened " + address +
                   ".\n\nOpen that address in a web browser on a computer with internet access " + purpose +
                   ".",
               mfc::MB_OK | mfc::MB_ICONINFORMATION);
}

void CKorvanaApp::OpenUpdatesWebPage()
{
    // The updates address comes from the string table, while the web site's is a constant in the
    // code.
    OpenWebPage(LoadResourceString(IDS_UPDATES_URL), "to check for product updates");
}

void CKorvanaApp::OnVisitWebSite()
{
    OpenWebPage(kWebSite, "to visit the maker's web site");
}

void CKorvanaApp::OnCheckForUpdates()
{
    OpenUpdatesWebPage();
}

void CKorvanaApp::OnCloseAll()
{
    CloseAllDocuments();
}

void CKorvanaApp::OnAppExit()
{
    // Exit only asks the main window to close, and QWidget::close lets the window refuse, in which
    // case the program keeps running. Without a main window nothing happens.
    if (QWidget* window = GetMainWidget())
        window->close();
}

std::vector<mfc::CMDIChildWnd*> CKorvanaApp::WindowMenuFrames(const mfc::CMDIFrameWnd& frame)
{
    std::vector<mfc::CMDIChildWnd*> listed = frame.GetChildFrames();
    // A short list is returned as it is. This also guarantees that begin() + kWindowListCount
    // below is a valid position.
    if (static_cast<int>(listed.size()) <= kWindowListCount)
        return listed;
    // The active window is always among them: in the last place when it
    // comes later; the others are reached through "Windows...".
    mfc::CMDIChildWnd* active = frame.MDIGetActive();
    // Only the first nine places are searched. With twelve windows and the eleventh active, it is
    // not found there, so the list is cut to nine and the ninth place goes to the active one; the
    // windows in places one to eight keep theirs.
    const bool activeListed = std::find(listed.begin(), listed.begin() + kWindowListCount, active) !=
                              listed.begin() + kWindowListCount;
    listed.resize(static_cast<std::size_t>(kWindowListCount));
    if (active != nullptr && !activeListed)
        listed.back() = active;
    return listed;
}

void CKorvanaApp::InstallDocumentMenus(CUlvoMainFrame& frame)
{
    CXTPCommandBars* bars = frame.GetCommandBars();
    if (bars == nullptr)
        return;
    // The handler runs for every popup that opens, whichever menu it is, so each block below first
    // looks for its anchor entry and does nothing without it. It holds the frame by reference, so
    // the frame must live as long as the handler can be called.
    bars->SetPopupHandler([this, &frame](CXTPCommandBar* bar) {
        CXTPControls* controls = bar->GetControls();
        ApplyAdvancedLabelsRule(*controls);
        frame.FillReportsMenu(*controls);
        FillNutrientFilesMenu(*controls, GetPreferences());
        // The recent files in place of the "Recent File" entry.
        if (CXTPControl* first = controls->FindControl(shell::ID_FILE_MRU_FIRST)) {
            // Starts one past the first id, because that control is the anchor and is kept with a
            // new caption. The inner loop goes on until no control with the id is left, so entries
            // from the last opening do not pile up.
            for (int id = shell::ID_FILE_MRU_FIRST + 1; id < shell::ID_FILE_MRU_FIRST + kRecentFileCount;
                 ++id) {
                while (CXTPControl* old = controls->FindControl(id))
                    controls->Remove(old);
            }
            // What another copy renamed since it was listed shows as it
            // is stored now.
            RefreshRecentFileNames();
            const std::vector<std::string> files = GetRecentFiles();
            // With no recent files the anchor keeps its plain caption, and its update handler
            // greys it.
            first->SetCaption(files.empty()
                                  ? QStringLiteral("Recent File")
                                  : QStringLiteral("&1 %1").arg(AsMenuText(RecentFileDisplayName(files[0]))));
            // Taken after the old entries are gone, since removals could shift the position.
            // Raising it with each insert keeps the files in list order, so index 1 appears as
            // number 2 directly below the anchor.
            int before = controls->IndexOf(first) + 1;
            for (int i = 1; i < static_cast<int>(files.size()) && i < kRecentFileCount; ++i) {
                controls->Add(toolkit::xtpControlButton, shell::ID_FILE_MRU_FIRST + i,
                              QStringLiteral("&%1 %2").arg(i + 1).arg(
                                  AsMenuText(RecentFileDisplayName(files[static_cast<std::size_t>(i)]))),
                              before++, true);
            }
        }
        // The open document windows below "Windows...".
        if (CXTPControl* windows = controls->FindControl(shell::ID_WINDOWS_DIALOG)) {
            // All nine window ids are removed here, the first included, because the anchor
            // "Windows..." has an id of its own.
            for (int id = kFirstWindowCommand; id < kFirstWindowCommand + kWindowListCount; ++id) {
                while (CXTPControl* old = controls->FindControl(id))
                    controls->Remove(old);
            }
            const std::vector<mfc::CMDIChildWnd*> children = WindowMenuFrames(frame);
            mfc::CMDIChildWnd* active = frame.MDIGetActive();
            int before = controls->IndexOf(windows) + 1;
            for (int i = 0; i < static_cast<int>(children.size()); ++i) {
                // The position in this list becomes both the command offset and the number shown:
                // index 0 gets command 65280 and the digit 1. The list holds at most nine windows,
                // so one digit is enough.
                mfc::CMDIChildWnd* child = children[static_cast<std::size_t>(i)];
                CXTPControl* entry = controls->Add(
                    toolkit::xtpControlButton, kFirstWindowCommand + i,
                    QStringLiteral("&%1 %2").arg(i + 1).arg(AsMenuText(child->windowTitle().toStdString())),
                    before++, true);
                // Only the first window starts a group, which sets the list apart from the entries
                // above it, and the check mark goes to the active window.
                entry->SetBeginGroup(i == 0);
                entry->SetChecked(child == active);
            }
        }
    });
}
