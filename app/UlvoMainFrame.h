#pragma once
// The program's main window: the menu bar, the Standard and Document
// toolbars, the status bar, the docked task panel and the area of the
// document windows. It restores its placement, bar visibility and skin from
// the user's settings when it is created and stores them when it closes.
// CChildFrame is the plain document window: Ctrl+W closes its document.

#include "app/TaskPanel.h"
#include "platform/mfc/Frames.h"

#include <functional>
#include <memory>
#include <string>

class CPreferences;
class CReportsGroups;
class CTaskPanel;
class CXTPCommandBars;
class CXTPControls;
class QAction;
class QDockWidget;
class QMenu;
class QLabel;
class QStatusBar;
struct XTP_COMMANDBARS_CREATECONTROL;

class CUlvoMainFrame : public mfc::CMDIFrameWnd
{
    KORVANA_DECLARE_DYNAMIC(CUlvoMainFrame)
public:
    CUlvoMainFrame();
    ~CUlvoMainFrame() override;

    // Builds the window from the main menu's resource: bars, task panel,
    // icons, then the user's settings. False when a part cannot be made.
    bool LoadFrame(int resourceId);

    CXTPCommandBars* GetCommandBars() const { return m_commandBars.get(); }
    QStatusBar* GetStatusBarWidget() const { return m_statusBar; }
    CTaskPanel* GetTaskPanel() const { return m_taskPanel; }
    QDockWidget* GetTaskPanelBar() const { return m_taskPanelBar; }

    // Rebuilds the task panel for the active document (0 none); only when the
    // document's kind changed, unless forced.
    void UpdateTaskPanel(int documentType, bool force);
    // The task panel's Documents link of the index: its document's window
    // comes to the front; an index the panel does not list does nothing.
    void OpenTaskPanelDocument(int index);
    // The report groups of a kind of document (2 recipe, 3 person when the
    // product offers persons; null for the others), loaded with the user's
    // choice the first time they are asked for: the program's reports whose
    // commands a window folder handles, and the additional reports.
    CReportsGroups* GetReportsGroups(int documentType);
    // The groups of the active document's kind; null when it has none.
    CReportsGroups* GetCurrentReportsGroups() { return m_currentGroups; }
    // Forgets the loaded groups (the next use finds the reports again).
    void ReloadReportsGroups();
    // Additional report commands (33038-33238): the report file of the
    // current groups' entry; empty (after "Report index error") when there is
    // none.
    std::string FindAdditionalReport(int commandId, bool showError);
    // What runs an additional report's file for the active document; the
    // composition root installs it.
    using AdditionalReportRunner = std::function<void(const std::string& path)>;
    static void SetAdditionalReportRunner(AdditionalReportRunner runner);
    void RunAdditionalReportCommand(int commandId);
    // "More..." of a group (45047 Reports, 45049 Doreviv UDID): the group's
    // other reports in a popup at the cursor; the chosen one runs. The popup
    // command (10033) shows it again for the group chosen last.
    static constexpr int kMorePopupCommand = 10033;
    void ShowMorePopup(int moreCommand);
    // "Configure..." (45048, 45050): the user chooses the group's reports to
    // show on a copy of the group; OK applies it and keeps the choice in the
    // user's settings.
    void ConfigureReportGroup(int configureCommand);
    // The Reports menu as it opens: in place of its placeholder the shown
    // reports of the active document's groups, each group's "More..." popup
    // and "Configure..."; the placeholder stays (greyed) when there are none.
    void FillReportsMenu(CXTPControls& controls);
    // Tests choose from a popup without showing it: the runner answers the
    // chosen action (null: none).
    using PopupRunner = std::function<QAction*(QMenu& menu)>;
    static void SetPopupRunner(PopupRunner runner);
    void SetCommandIcons();
    bool OnCreateControl(XTP_COMMANDBARS_CREATECONTROL& request);
    void DropDownNewButton();
    void DropDownOpenButton();
    // Context help (33004) goes to the window under the pointer first.
    bool OnCmdMsg(int id, mfc::CmdMsg kind, mfc::CCmdUI* ui) override;

    // Placement, bar visibility and skin for the user (nothing without a
    // database connection).
    void RestoreFrameSettings(CPreferences* preferences);
    void SaveFrameSettings(CPreferences* preferences);

    // Skin and theme.
    static std::string GetStylesFolder();
    void SetSkinStyle(int style);
    void SetTheme(int theme);
    int GetTheme() const { return m_theme; }
    void RefreshSkin();
    void ApplySkinSettings(CPreferences* preferences);
    void StoreSkinSettings(CPreferences* preferences) const;
    void SetApplyMetrics(int value);
    void SetApplyFrame(int value);
    void SetApplyColors(int value);
    int GetApplyMetrics() const { return m_applyMetrics; }
    int GetApplyFrame() const { return m_applyFrame; }
    int GetApplyColors() const { return m_applyColors; }
    void SetSkinResourcePath(const std::string& path) { m_skinResourcePath = path; }
    void SetSkinIniName(const std::string& name) { m_skinIniName = name; }
    void SetLunaThemeValue(int value) { m_lunaTheme = value; }
    int GetLunaThemeValue() const { return m_lunaTheme; }

    // Set while an export of every item runs; closing then asks first.
    int m_exportInProgress = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    bool IsOffice2007Skin() const;
    // A document window came forward: the panel follows its document's kind.
    void OnChildActivated();

    std::unique_ptr<CXTPCommandBars> m_commandBars;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_messagePane = nullptr;
    QDockWidget* m_taskPanelBar = nullptr;
    CTaskPanel* m_taskPanel = nullptr;
    std::string m_skinResourcePath;
    std::string m_skinIniName;
    int m_lunaTheme = 6;
    int m_applyMetrics = 1;
    int m_applyFrame = 1;
    int m_applyColors = 1;
    int m_theme = -1;
    int m_lastDocumentType = 23;
    std::unique_ptr<CReportsGroups> m_recipeGroups;
    std::unique_ptr<CReportsGroups> m_personGroups;
    CReportsGroups* m_currentGroups = nullptr;
    int m_moreCommand = 45047;
};

class CChildFrame : public mfc::CMDIChildWnd
{
    KORVANA_DECLARE_DYNAMIC(CChildFrame)
public:
    CChildFrame();

protected:
    // The active view hears of the frame's moves (views that remember their
    // frame's placement).
    void moveEvent(QMoveEvent* event) override;
};
