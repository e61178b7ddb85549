#pragma once
// This product's application object: its names, files and feature flags,
// its own start-up steps (the claim tables and the fat-blend list) and the
// commands the main window offers.

#include "app/UlvoApp.h"

#include <string>
#include <vector>

class CUlvoMainFrame;
class CXTPControls;
namespace mfc {
class CMDIChildWnd;
class CMDIFrameWnd;
} // namespace mfc

class CKorvanaApp : public CUlvoApp
{
    KORVANA_DECLARE_DYNAMIC(CKorvanaApp)
public:
    CKorvanaApp();

    bool InitInstance() override;
    bool CreateMainFrame() override;
    bool LoadProductTables() override;
    // The profile (window placements, the property grids' dividers) lives in
    // the user's settings file once the preferences have switched to it, so
    // it is there next time; before that, in memory.
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = std::string()) override;
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) override;

    std::string GetSplashBitmapPath() const override;
    std::string GetWindowClassName() const override { return "KorvanaClass"; }
    int GetAboutDialogId() const override;
    int GetMainMenuId() const override;
    int GetDocumentToolbarId() const override;
    std::unique_ptr<CPreferences> CreatePreferences() override;
    std::string GetIniFileName() const override;
    std::string GetHelpFileName() const override;
    int GetApplicationType() const override { return 1; }
    std::string GetProductName() const override;
    std::string GetCompanyName() const override;
    int GetSplashBitmapId() const override;
    bool SupportsPersonDocuments() const override { return false; }
    bool SupportsLabelDocuments() const override { return true; }
    int GetFeatureFlags() const override { return 1; }
    int GetSplashDialogId() const override;
    void GetDefaultNutrientKeys(CNutrientSelection& selection) const override;
    std::unique_ptr<CAppSplashDialog> CreateSplashDialog() override;
    void ShowAboutDialog() override;
    int GetFirstUserNutrientKey() const override { return 1000000; }
    void OpenUpdatesWebPage() override;
    // OK installs the copy the sheet edited, remembers the active page and
    // refreshes every open document; Cancel leaves everything as it was.
    int RunPreferencesSheet(int page) override;
    // This product makes a recipe's label only when it is shown; its Label
    // Settings command opens the active document's label settings.
    bool UsesRecipeLabel() const override { return false; }
    void OnLabelSettings() override { ShowLabelSettings(0); }

    // The maker's web site.
    void OnVisitWebSite();
    // Opens a web page in the desktop's browser; when none opens it, the
    // user is told what to do with the address instead.
    void OpenWebPage(const std::string& address, const std::string& purpose) const;
    void OnCheckForUpdates();
    // Every open document window closes (each may refuse).
    void OnCloseAll();
    void OnAppExit();

    // The commands the database connection enables: greyed (and not run)
    // when the program started without one.
    static const std::vector<int>& ConnectedCommands();
    bool OnCmdMsg(int id, mfc::CmdMsg kind, mfc::CCmdUI* ui) override;
    // Advanced Labels mode on or off (the user's setting), and the menus'
    // Advanced Labels entries following it.
    void OnAdvancedLabelsMode();
    void ApplyAdvancedLabelsRule(CXTPControls& controls) const;
    // F1 and Help Topics: the active window's topic, else the contents.
    void OnHelpTopics();
    // The map entries of the commands above.
    void InstallApplicationCommands();

    // The commands the main window offers whose work other parts of the
    // program do (the command targets and views installed on the
    // application): present in the menus and bars, and greyed by the
    // application's own map while no installed part handles them.
    static std::vector<int> CommandsHandledElsewhere();

    // The entries of the recent-file list and of the window list.
    static constexpr int kRecentFileCount = 5;
    static constexpr int kFirstWindowCommand = 65280;
    static constexpr int kWindowListCount = 9;
    // The task panel's Documents links (56450 to 56650).
    static constexpr int kTaskPanelDocumentCount = 201;
    // The windows the Window menu lists, in order: the first nine, the
    // active one always among them.
    static std::vector<mfc::CMDIChildWnd*> WindowMenuFrames(const mfc::CMDIFrameWnd& frame);
    // The File menu lists the recent files and the Window menu the open
    // document windows each time they open.
    void InstallDocumentMenus(CUlvoMainFrame& frame);
};
