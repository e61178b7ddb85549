#include "app/UlvoMainFrame.h"

#include "app/DocumentMenus.h"
#include "app/FramePlacement.h"
#include "app/MainMenus.h"
#include "app/ReportsGroups.h"
#include "app/TaskPanel.h"
#include "app/UlvoApp.h"
#include "app/UlvoDocument.h"
#include "foundation/errors/ErrorHandler.h"
#include "platform/ado/ConnectionState.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WaitCursor.h"
#include "platform/toolkit/CommandBars.h"
#include "platform/toolkit/Skins.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

KORVANA_IMPLEMENT_DYNAMIC(CUlvoMainFrame, CMDIFrameWnd)
KORVANA_IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

namespace {

const char* const kPlacementName = "CUlvoMainFramePlacement";
// The settings file's section that keeps the placement when the database could not.
const char* const kPlacementSection = "MainFrame";

// Icons of the commands, by their names in the desktop's icon theme.
struct CommandIcon
{
    int id;
    const char* name;
};

constexpr CommandIcon kCommandIcons[] = {
    {shell::ID_NEW_RECIPE, "text-x-generic"},
    {shell::ID_OPEN_RECIPE, "text-x-generic"},
    {shell::ID_NEW_INGREDIENT, "package-x-generic"},
    {shell::ID_OPEN_INGREDIENT, "package-x-generic"},
    {shell::ID_NEW_ADVANCED_LABEL, "tag"},
    {shell::ID_OPEN_ADVANCED_LABEL, "tag"},
    {56659, "view-list-details"},
    {56660, "view-list-text"},
    {shell::ID_FILE_NEW, "document-new"},
    {shell::ID_FILE_OPEN, "document-open"},
    {shell::ID_FILE_PRINT_DIRECT, "document-print"},
    {shell::ID_FILE_PRINT_PREVIEW, "document-print-preview"},
    {shell::ID_FILE_SAVE, "document-save"},
    {shell::ID_PREFERENCES, "configure"},
    {shell::ID_HELP_TOPICS, "help-contents"},
    {shell::ID_EXPORT_REPORT, "document-export"},
    {shell::ID_MODIFY_ITEM, "document-edit"},
    {shell::ID_PREVIEW_ITEM, "document-preview"},
    {shell::ID_OPEN_ITEM, "document-open-folder"},
    {32936, "view-calendar-day"},
    {shell::ID_PRINT_TO_PDF, "application-pdf"},
    {57635, "edit-cut"},
    {shell::ID_EDIT_COPY, "edit-copy"},
    {57637, "edit-paste"},
    {shell::ID_APP_EXIT, "application-exit"},
    {shell::ID_APP_ABOUT, "help-about"},
};

} // namespace

CUlvoMainFrame::CUlvoMainFrame()
{
    BeginMessageMap();
    for (const int more : {CTaskPanel::kReportsMoreCommand, CTaskPanel::kAdditionalMoreCommand})
        OnCommand(more, [this, more] { ShowMorePopup(more); });
    for (const int configure :
         {CTaskPanel::kReportsConfigureCommand, CTaskPanel::kAdditionalConfigureCommand})
        OnCommand(configure, [this, configure] { ConfigureReportGroup(configure); });
    OnCommand(kMorePopupCommand, [this] { ShowMorePopup(m_moreCommand); });
    // The additional reports of the active document's groups.
    OnCommandRange(CReportsPlusGroup::kFirstCommand, CReportsPlusGroup::kLastCommand,
                   [this](int id) { RunAdditionalReportCommand(id); });
    OnUpdateCommandUIRange(
        CReportsPlusGroup::kFirstCommand, CReportsPlusGroup::kLastCommand,
        [this](mfc::CCmdUI* ui) { ui->Enable(!FindAdditionalReport(ui->m_nID, false).empty()); });
    setObjectName(QStringLiteral("CUlvoMainFrame"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    MDIClient()->setObjectName(QStringLiteral("MDIClient"));
    SetSkinStyle(-1);
}

CUlvoMainFrame::~CUlvoMainFrame()
{
    QApplication::setWindowIcon(QIcon());
}

bool CUlvoMainFrame::LoadFrame(int resourceId)
{
    CUlvoApp* app = GetUlvoApp();
    SetTitle("Korvana Pro");
    // The program's icon on every window it opens, document windows included.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("applications-science")));
    setWindowIcon(QApplication::windowIcon());
    setMinimumSize(480, 320);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("ID_STATUS_BAR"));
    m_messagePane = new QLabel(QStringLiteral("Ready"), m_statusBar);
    m_messagePane->setObjectName(QStringLiteral("StatusMessagePane"));
    m_statusBar->addWidget(m_messagePane, 1);
    setStatusBar(m_statusBar);

    m_commandBars = std::make_unique<CXTPCommandBars>(this, this);
    m_commandBars->SetCreateControlHandler(
        [this](XTP_COMMANDBARS_CREATECONTROL& request) { return OnCreateControl(request); });
    m_commandBars->SetMenuDefinition(resourceId, shell::MainMenu());
    for (const int document : {IDR_RECIPE_TEMPLATE, IDR_INGREDIENT_TEMPLATE, IDR_LABEL_TEMPLATE})
        m_commandBars->SetMenuDefinition(document, shell::DocumentMenu(document));
    m_commandBars->SetMenuDefinition(shell::ID_FILE_NEW, shell::NewMenu());
    m_commandBars->SetMenuDefinition(shell::ID_FILE_OPEN, shell::OpenMenu());
    m_commandBars->SetMenuDefinition(shell::ID_EXPORT_REPORT, shell::ExportReportMenu());
    m_commandBars->SetMenuDefinition(shell::IDR_TOOLBAR_TEXTS, shell::ToolbarTexts());
    m_commandBars->SetToolBarDefinition(resourceId, shell::StandardToolBar());
    const int documentBarId = app != nullptr ? app->GetDocumentToolbarId() : IDR_DOCUMENT_TOOLBAR;
    m_commandBars->SetToolBarDefinition(documentBarId, shell::DocumentToolBar());
    // The icons first: the bars take them when they are built.
    SetCommandIcons();
    if (m_commandBars->SetMenu(QStringLiteral("Menu Bar"), resourceId) == nullptr)
        return false;
    // Keys of the main menu's table work while no document window's table is
    // in force.
    LoadAccelTable(resourceId);
    shell::InstallDocumentMenus(*this, *m_commandBars, resourceId);
    CXTPCommandBar* standard = m_commandBars->Add(QStringLiteral("Standard"), toolkit::xtpBarTop, resourceId);
    if (standard == nullptr)
        return false;
    standard->ShowExpandButton(false);
    CXTPCommandBar* document =
        m_commandBars->Add(QStringLiteral("Document"), toolkit::xtpBarTop, documentBarId);
    if (document == nullptr)
        return false;
    document->ShowExpandButton(false);
    m_commandBars->DockRightOf(document, standard);

    m_taskPanelBar = new QDockWidget(QStringLiteral("Task Panel"), this);
    m_taskPanelBar->setObjectName(QStringLiteral("TaskPanelBar"));
    m_taskPanelBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_taskPanelBar->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_taskPanel = new CTaskPanel(m_taskPanelBar);
    m_taskPanelBar->setWidget(m_taskPanel);
    addDockWidget(Qt::LeftDockWidgetArea, m_taskPanelBar);
    resizeDocks({m_taskPanelBar}, {200}, Qt::Horizontal);
    const bool personFeatures = app != nullptr && app->SupportsPersonDocuments();
    const bool labelFeatures = app == nullptr || app->SupportsLabelDocuments();
    if (!m_taskPanel->Create([this](int id) { mfc::RouteCommand(this, id); }, personFeatures, labelFeatures))
        return false;

    // Until the user has placed it, the window takes most of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize size(area.width() * 4 / 5, area.height() * 4 / 5);
        setGeometry(QRect(area.topLeft() +
                              QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
                          size));
    }
    // However a document window comes forward (the Window menu, Ctrl+Tab, a
    // click, the Documents links), the panel offers its kind's reports. When
    // the program's window loses the keyboard no document changed.
    QObject::connect(MDIClient(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window != nullptr)
            OnChildActivated();
        // The window the user comes to shows what is stored now.
        if (window != nullptr)
            if (CUlvoApp* app = GetUlvoApp())
                app->ScheduleCatchUpWithStoredItems();
    });
    // Ctrl+Tab and Ctrl+Shift+Tab go through the document windows from the
    // task panel too, as they do from inside a window.
    const std::pair<QKeySequence, bool> cycles[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), true},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), false},
        {QKeySequence(Qt::CTRL | Qt::Key_Backtab), false}};
    for (const auto& [key, next] : cycles) {
        auto* cycle = new QShortcut(key, m_taskPanelBar);
        cycle->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(cycle, &QShortcut::activated, this, [this, next = next] {
            if (next)
                MDIClient()->activateNextSubWindow();
            else
                MDIClient()->activatePreviousSubWindow();
        });
    }
    // Menu states are computed as each popup opens; toolbar buttons when idle.
    m_commandBars->SetIdleUpdateInterval(250);
    UpdateTaskPanel(0, false);
    RestoreFrameSettings(app != nullptr ? app->GetPreferences() : nullptr);
    m_commandBars->UpdateCommandBars();
    return true;
}

void CUlvoMainFrame::SetCommandIcons()
{
    if (m_commandBars == nullptr)
        return;
    CXTPImageManager* images = m_commandBars->GetImageManager();
    for (const CommandIcon& icon : kCommandIcons) {
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(icon.name));
        // A name the theme does not know leaves the command without an icon.
        if (!themed.isNull())
            images->SetIcon(themed, icon.id);
    }
}

bool CUlvoMainFrame::OnCreateControl(XTP_COMMANDBARS_CREATECONTROL& request)
{
    if (request.bToolBar) {
        if (request.pCommandBar == nullptr || request.pCommandBar->GetType() != toolkit::xtpBarTypeNormal)
            return false;
        CUlvoApp* app = GetUlvoApp();
        const int mainMenu = app != nullptr ? app->GetMainMenuId() : IDR_MAINFRAME;
        if (request.pCommandBar->GetBarID() == mainMenu &&
            (request.nID == shell::ID_FILE_NEW || request.nID == shell::ID_FILE_OPEN ||
             (request.nID == shell::ID_EXPORT_REPORT && (app == nullptr || app->m_directExport == 0)))) {
            request.controlType = toolkit::xtpControlSplitButtonPopup;
            return true;
        }
    }
    return false;
}

void CUlvoMainFrame::DropDownNewButton()
{
    if (m_commandBars != nullptr)
        CXTPCommandBars::DropDown(m_commandBars->FindControl(0, shell::ID_FILE_NEW));
}

void CUlvoMainFrame::DropDownOpenButton()
{
    if (m_commandBars != nullptr)
        CXTPCommandBars::DropDown(m_commandBars->FindControl(0, shell::ID_FILE_OPEN));
}

void CUlvoMainFrame::UpdateTaskPanel(int documentType, bool force)
{
    if (documentType == m_lastDocumentType && !force)
        return;
    m_lastDocumentType = documentType;
    if (m_taskPanel == nullptr)
        return;
    // The open documents, in the order of their windows.
    std::vector<CTaskPanel::DocumentEntry> documents;
    // A document with several windows (its report windows) is listed once.
    std::vector<const mfc::CDocument*> listed;
    for (mfc::CMDIChildWnd* child : GetChildFrames()) {
        mfc::CDocument* document = child->GetActiveDocument();
        if (document != nullptr && std::find(listed.begin(), listed.end(), document) == listed.end()) {
            listed.push_back(document);
            const auto* item = dynamic_cast<const CUlvoDocument*>(document);
            const int type = item != nullptr ? item->GetDocumentType() : 0;
            const int icon = type == 1    ? m_taskPanel->m_ingredientIconId
                             : type == 2  ? m_taskPanel->m_recipeIconId
                             : type == 3  ? m_taskPanel->m_personIconId
                             : type == 18 ? m_taskPanel->m_labelIconId
                                          : -1;
            // The item's name as it is now (a renamed item before its save
            // too); the plain title for a document without an item.
            std::string name = item != nullptr ? item->GetItemName() : std::string();
            if (name.empty())
                name = document->GetTitle();
            documents.push_back({name, document->GetPathName(), icon, document});
        }
    }
    m_currentGroups = GetReportsGroups(documentType);
    m_taskPanel->Refresh(documents, m_currentGroups);
    // A bar too narrow for its longest command grows until every one reads
    // whole; a document's name is cut instead (a long recipe name widened
    // the bar and pushed the document windows off the main window).
    if (m_taskPanelBar != nullptr && !m_taskPanelBar->isFloating()) {
        const int wanted = m_taskPanel->GetWidthForWholeLinks({CTaskPanel::kDocumentsGroup});
        if (m_taskPanel->width() < wanted)
            resizeDocks({m_taskPanelBar}, {wanted}, Qt::Horizontal);
    }
}

void CUlvoMainFrame::OpenTaskPanelDocument(int index)
{
    if (m_taskPanel == nullptr)
        return;
    const std::vector<CTaskPanel::DocumentEntry>& documents = m_taskPanel->GetDocuments();
    if (index < 0 || index >= static_cast<int>(documents.size()))
        return;
    const mfc::CDocument* wanted = documents[static_cast<std::size_t>(index)].document;
    // The document's first window, the one its main view stands in; a
    // document closed since the panel was built has none and nothing opens.
    for (mfc::CMDIChildWnd* child : GetChildFrames()) {
        if (child->GetActiveDocument() != wanted)
            continue;
        mfc::CDocument* document = child->GetActiveDocument();
        auto* first = document->GetViews().empty()
                          ? child
                          : dynamic_cast<mfc::CMDIChildWnd*>(document->GetViews().front()->GetParentFrame());
        if (first == nullptr)
            first = child;
        if (first->isMinimized())
            first->showNormal();
        first->ActivateFrame(true);
        return;
    }
}

void CUlvoMainFrame::OnChildActivated()
{
    // While every document closes, the windows that come forward one after
    // the other change nothing.
    if (const CUlvoApp* app = GetUlvoApp(); app != nullptr && app->m_shuttingDown != 0)
        return;
    const auto* active = dynamic_cast<const CUlvoDocument*>(GetActiveDocument());
    UpdateTaskPanel(active != nullptr ? active->GetDocumentType() : 0, false);
}

namespace {

// The connection the user's window settings are read from and written to,
// with the user's owner id; null (reported) when there is none.
_ConnectionPtr OpenUserSettings(CUlvoApp* app, long& owner)
{
    if (app == nullptr || !app->IsConnected())
        return nullptr;
    _ConnectionPtr connection = app->OpenDatabaseConnection(0);
    if (connection == nullptr) {
        app->GetErrorHandler().DisplayError(1);
        return nullptr;
    }
    owner = app->GetOwnerId(connection, true);
    return connection;
}

} // namespace

void CUlvoMainFrame::RestoreFrameSettings(CPreferences* preferences)
{
    CUlvoApp* app = GetUlvoApp();
    // A placement kept in the settings file is the newer: it is there only
    // when the last close could not store it in the database.
    CWindowPlacement kept;
    const bool inFile =
        preferences != nullptr && preferences->ReadPlacement(kPlacementSection, kPlacementName, kept) == 1;
    if (inFile)
        mfc::SetWindowPlacement(this, FromStoredPlacement(kept));
    long owner = 0;
    _ConnectionPtr connection = preferences != nullptr ? OpenUserSettings(app, owner) : nullptr;
    if (connection == nullptr)
        return;
    if (preferences->StatusBarIsVisible == 0 && m_statusBar != nullptr)
        m_statusBar->hide();
    CWindowPlacement stored;
    std::string error;
    if (!inFile &&
        CPreferenceFile::GetPlacementPreference(connection, owner, kPlacementName, stored, error) == 1)
        mfc::SetWindowPlacement(this, FromStoredPlacement(stored));
    ApplySkinSettings(preferences);
}

void CUlvoMainFrame::SaveFrameSettings(CPreferences* preferences)
{
    CUlvoApp* app = GetUlvoApp();
    // A database file found damaged is written to no more, settings included.
    if (app == nullptr || preferences == nullptr || app->IsDatabaseFileDamaged())
        return;
    const CWindowPlacement placement = ToStoredPlacement(mfc::GetWindowPlacement(this));
    const bool placementKept = app->AreWindowPlacementsKept();
    bool stored = false;
    if (app->IsConnected()) {
        // A database that cannot be reached at the close is no failure to
        // show: the placement is kept in the settings file instead.
        _ConnectionPtr connection = app->OpenDatabaseConnection(0);
        app->GetErrorHandler().ClearAll();
        if (connection != nullptr) {
            preferences->ToolBarIsVisible = 1;
            preferences->StatusBarIsVisible = m_statusBar != nullptr && !m_statusBar->isHidden() ? 1 : 0;
            preferences->DocumentBarIsVisible = 1;
            std::string error;
            try {
                const long owner = app->GetOwnerId(connection, true);
                stored = placementKept && CPreferenceFile::SavePlacementPreference(
                                              connection, owner, kPlacementName, placement, error) == 1;
            } catch (const std::exception&) {
                stored = false;
            }
            app->GetErrorHandler().ClearAll();
            StoreSkinSettings(preferences);
        }
    }
    // Stored with the user's settings, the file's copy goes (it would be
    // taken for the newer); else the file keeps it for the next start. A
    // file that holds no copy is left as it is: an empty entry would only
    // add to the user's file.
    if (!placementKept)
        return;
    std::string inFile;
    const bool fileHoldsOne = preferences->ReadString(kPlacementSection, kPlacementName, inFile, "");
    const bool kept =
        stored ? !fileHoldsOne || preferences->WriteString(kPlacementSection, kPlacementName, "") == 1
               : preferences->WritePlacement(kPlacementSection, kPlacementName, placement) == 1;
    if (!kept && !stored)
        app->TellSettingsNotKept(preferences->GetFileName(), preferences->GetWriteFailure(),
                                 "the window's size and place");
}

void CUlvoMainFrame::closeEvent(QCloseEvent* event)
{
    CUlvoApp* app = GetUlvoApp();
    // Ending for the system (a logout) asks nothing: the export stops as on Yes.
    if (m_exportInProgress == 1 && (app == nullptr || !app->IsEndingWithoutAsking())) {
        mfc::MessageBoxRequest request;
        request.parent = this;
        request.text = "An export all operation is occurring. Do you wish to stop exporting and close?";
        request.style = mfc::MB_YESNO | mfc::MB_ICONQUESTION;
        if (mfc::ShowMessageBox(request) != mfc::IDYES) {
            event->ignore();
            return;
        }
    }
    // Every document is asked about its changes before any window closes; a
    // cancelled question keeps the program and all its windows as they were.
    // The questions come with nothing in front of or behind them and no wait
    // cursor over them.
    // Nothing to ask: the close's waits begin here, with the items' locks.
    // A close that does not happen after all leaves the waits as they were.
    const bool limited = app != nullptr && !app->IsEndingWithoutAsking() && !app->HasChangesToAskAbout();
    if (limited)
        app->LimitTheClosingWaits();
    if (app != nullptr && app->CloseAllDocuments(true) != 0) {
        if (limited)
            ado::ResumeWaits();
        event->ignore();
        return;
    }
    // What is left belongs to no document.
    MDIClient()->closeAllSubWindows();
    if (!MDIClient()->subWindowList().isEmpty()) {
        // The documents' closing limited the waits even where nothing else
        // did: a close that does not happen leaves them as they were.
        if (app != nullptr && !app->IsEndingWithoutAsking())
            ado::ResumeWaits();
        event->ignore();
        return;
    }
    {
        // The splash shows while the settings are stored.
        mfc::CWaitCursor wait;
        if (app != nullptr) {
            app->BeginClosing();
            // Nobody is at the screen when the system ends the program.
            if (!app->IsEndingWithoutAsking())
                app->ShowSplashScreen();
            if (CPreferences* preferences = app->GetPreferences()) {
                if (app->AreWindowPlacementsKept())
                    preferences->ZoomedState = isMaximized() ? 1 : 0;
                SaveFrameSettings(preferences);
            }
            app->CloseSplashScreen();
        }
    }
    event->accept();
    QApplication::quit();
}

void CUlvoMainFrame::moveEvent(QMoveEvent* event)
{
    mfc::CMDIFrameWnd::moveEvent(event);
    // Views that place popups by the frame follow the main window.
    if (CUlvoApp* app = GetUlvoApp())
        app->BroadcastMove(event->pos());
}

// --- Skin and theme ----------------------------------------------------------------

std::string CUlvoMainFrame::GetStylesFolder()
{
    return GetProgramFolder() + "Styles/";
}

void CUlvoMainFrame::SetSkinStyle(int style)
{
    static const char* const kSkins[][2] = {{"Office2007.cjstyles", ""},
                                            {"WinXP.Luna.cjstyles", "NormalBlue.INI"},
                                            {"WinXP.Royale.cjstyles", "NormalRoyale.INI"},
                                            {"Vista.cjstyles", "NormalBlack.INI"}};
    if (style >= 0 && style < 4) {
        m_skinResourcePath = GetStylesFolder() + kSkins[style][0];
        m_skinIniName = kSkins[style][1];
    } else {
        m_skinResourcePath.clear();
        m_skinIniName.clear();
    }
    if (m_skinResourcePath.empty())
        XTPSkinManager()->UnloadSkin();
    else
        XTPSkinManager()->LoadSkin(QString::fromStdString(m_skinResourcePath),
                                   QString::fromStdString(m_skinIniName));
    if (m_commandBars != nullptr)
        RefreshSkin();
}

bool CUlvoMainFrame::IsOffice2007Skin() const
{
    return XTPSkinManager()->IsLoaded() && XTPSkinManager()->GetResourcePath().indexOf(u"Office2007") > 0;
}

void CUlvoMainFrame::SetTheme(int theme)
{
    m_theme = theme;
    if (m_theme == 2 && IsOffice2007Skin())
        m_theme = 5;
    if (m_commandBars != nullptr) {
        CXTPPaintManager* paint = m_commandBars->GetPaintManager();
        paint->SetTheme(m_theme);
        paint->m_bFadedIcons = false;
        paint->m_bIconsWithShadow = false;
        m_commandBars->RedrawCommandBars();
    }
    if (m_taskPanel != nullptr)
        m_taskPanel->SetTheme(m_theme);
    update();
}

void CUlvoMainFrame::RefreshSkin()
{
    if (m_commandBars == nullptr)
        return;
    CXTPPaintManager* paint = m_commandBars->GetPaintManager();
    if (m_theme == 2)
        paint->SetTheme(IsOffice2007Skin() ? 5 : 2);
    paint->RefreshMetrics();
    m_commandBars->RedrawCommandBars();
    update();
}

void CUlvoMainFrame::ApplySkinSettings(CPreferences* preferences)
{
    if (preferences == nullptr)
        return;
    m_skinResourcePath = preferences->SkinResourcePath;
    m_skinIniName = preferences->SkinIniFilePath;
    if (m_skinResourcePath.empty())
        XTPSkinManager()->UnloadSkin();
    else
        XTPSkinManager()->LoadSkin(QString::fromStdString(m_skinResourcePath),
                                   QString::fromStdString(m_skinIniName));
    RefreshSkin();
    m_lunaTheme = preferences->LunaTheme;
    XTPColorManager()->SetLunaTheme(m_lunaTheme);
    SetTheme(preferences->Theme);
    SetApplyMetrics(preferences->ApplyMetrics);
    SetApplyFrame(preferences->ApplyFrame);
    SetApplyColors(preferences->ApplyColors);
}

void CUlvoMainFrame::StoreSkinSettings(CPreferences* preferences) const
{
    if (preferences == nullptr)
        return;
    preferences->SkinResourcePath = m_skinResourcePath;
    preferences->SkinIniFilePath = m_skinIniName;
    preferences->Theme = m_theme;
    preferences->LunaTheme = m_lunaTheme;
    preferences->ApplyMetrics = m_applyMetrics;
    preferences->ApplyFrame = m_applyFrame;
    preferences->ApplyColors = m_applyColors;
}

namespace {

void SetApplyBit(int bit, int value)
{
    const int options = XTPSkinManager()->GetApplyOptions();
    XTPSkinManager()->SetApplyOptions(value != 0 ? options | bit : options & ~bit);
}

} // namespace

void CUlvoMainFrame::SetApplyMetrics(int value)
{
    m_applyMetrics = value;
    SetApplyBit(toolkit::xtpSkinApplyMetrics, value);
}

void CUlvoMainFrame::SetApplyFrame(int value)
{
    m_applyFrame = value;
    SetApplyBit(toolkit::xtpSkinApplyFrame, value);
}

void CUlvoMainFrame::SetApplyColors(int value)
{
    m_applyColors = value;
    SetApplyBit(toolkit::xtpSkinApplyColors, value);
}

// --- Child frame ----------------------------------------------------------------------

CChildFrame::CChildFrame()
{
    const QKeySequence closeKey(Qt::CTRL | Qt::Key_W);
    auto* close = new QShortcut(closeKey, this);
    close->setContext(Qt::WidgetWithChildrenShortcut);
    // The key goes the way of the menu's Close: from the main window, so that
    // the application, which closes the active window, gets it; from this
    // frame it would reach only the frame's view and document.
    QObject::connect(close, &QShortcut::activated, this, [this] {
        mfc::CMDIFrameWnd* main = GetMDIFrame();
        mfc::RouteCommand(main != nullptr ? static_cast<mfc::CCmdTarget*>(main) : this,
                          shell::ID_CLOSE_DOCUMENT);
    });
}
