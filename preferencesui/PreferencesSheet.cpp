/*
 * Builds the preferences sheet on a caller's CPreferences copy, runs it modally and hands the
 * result back through that copy. The command object installs RunPreferencesSheetPages as the
 * application's runner, and the menu command then reaches it by way of the application. While the
 * sheet runs, the pages share the copy and one defaults label owned by the sheet, and the global
 * grid host is pointed at the application. On OK the label's sizing options are written into the
 * copy last, just before the runner returns true.
 */
#include "preferencesui/PreferencesSheet.h"

#include "app/MainMenus.h"
#include "app/UlvoApp.h"
#include "app/UlvoMainFrame.h"
#include "foodmodel/BaseFoodInterface.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "preferencesui/FoodlistEntryColsPage.h"
#include "preferencesui/GroupPreferencePages.h"
#include "preferencesui/PrefColorsPropertyPage.h"
#include "preferencesui/PrefGeneral.h"
#include "preferencesui/PrefPrintingReports.h"
#include "refdata/lookups/StartupTables.h"
#include "settings/Preferences.h"
#include "settingsui/LabelPreferencePages.h"
#include "settingsui/ObjectPropertiesPages.h"
#include "settingsui/PreferenceGridItems.h"

// The copy is held by reference, so it must outlive the sheet. Page indexes depend on the
// application: the printing reports page is the fourth one (index 3) when person documents are
// supported, and otherwise the third (index 2).
CPreferencesSheet::CPreferencesSheet(CPreferences& copy, CKeyNameList* helpTexts, QWidget* parent,
                                     int firstPage)
    : CUlvoPropertySheetXTP("Korvana Pro Preferences", parent, firstPage), m_copy(copy)
{
    setWindowTitle(QStringLiteral("Korvana Preferences Sheet"));
    SetNavigator(Navigator::List);
    SetNoApplyButton(true);
    m_pages.push_back(std::make_unique<CPrefGeneral>(helpTexts, &copy));
    m_pages.push_back(std::make_unique<CFoodlistEntryColsPage>(&copy));
    CUlvoApp* app = GetUlvoApp();
    if (app != nullptr) {
        // A new label carries the defaults of new labels while the sheet runs.
        constexpr int kLabelDataType = 18;
        app->LoadLabel(app->OpenDatabaseConnection(), CItemKey(-1, 0, kLabelDataType), true, false,
                       m_defaultsLabel);
    }
    if (app != nullptr && app->SupportsPersonDocuments())
        m_pages.push_back(std::make_unique<CPersonClinicalColsPage>(&copy));
    m_pages.push_back(std::make_unique<CPrefPrintingReports>(helpTexts, &copy));
    m_pages.push_back(std::make_unique<CPrefPrintingReportsPlus>(helpTexts, &copy));
    m_pages.push_back(std::make_unique<CSearchPreferencesPage>(&copy));
    m_pages.push_back(std::make_unique<CKorLabelPref>(&copy));
    // Without a label the cast yields null, and the page is still added with a null label.
    m_pages.push_back(std::make_unique<CLabelSettingsObjectPropertiesPreferenceXTP>(
        &copy, dynamic_cast<CLabelInterface*>(m_defaultsLabel.get())));
    m_pages.push_back(std::make_unique<CPrefColorsPropertyPage>(&copy));
    m_pages.push_back(std::make_unique<CPrefDefaultIngredientGroupsPage>(&copy));
    m_pages.push_back(std::make_unique<CPrefDefaultRecipeGroupsPage>(&copy));
    // The sheet base gets raw pointers while m_pages keeps ownership.
    for (const auto& page : m_pages)
        AddPage(page.get());
}

CPreferencesSheet::~CPreferencesSheet()
{
    // The pages leave the sheet before they go, last first.
    hide();
    // Members are destroyed only after this body, m_pages before m_defaultsLabel, so the label
    // page's pointer to the label stays valid for as long as the page exists.
    for (auto page = m_pages.rbegin(); page != m_pages.rend(); ++page)
        RemovePage(page->get());
}

void CPreferencesSheet::CopyLabelDefaultsIntoCopy() const
{
    // Without a label, or with options of another type, the result is null and the copy keeps the
    // values it had.
    const auto* option = m_defaultsLabel != nullptr
                             ? dynamic_cast<const CLabelOptionStore*>(m_defaultsLabel->GetLabelOption())
                             : nullptr;
    if (option == nullptr)
        return;
    m_copy.LabelProgramCalculatesSize = option->GetBooleanOption(kOptProgramCalculatesLabelSize) ? 1 : 0;
    m_copy.LabelLogicalWidth = option->GetDoubleOption(kOptSpacingWidth);
    m_copy.WrapTextPecent = option->GetDoubleOption(kOptWrapTextPercent);
    m_copy.MainColumnPercent = option->GetDoubleOption(kOptFirstColPercent);
    m_copy.NutritionFactsPercent = option->GetDoubleOption(kOptNutrFactsAreaPercent);
}

bool RunPreferencesSheetPages(CPreferences& copy, int firstPage, int& activePage)
{
    CUlvoApp* app = GetUlvoApp();
    QWidget* parent = app != nullptr ? app->GetMainWidget() : nullptr;
    CPreferencesSheet sheet(copy, &vdk::GetApplicationTexts(), parent, firstPage);
    // The grid's button rows act on the application while the sheet runs; the
    // restore row ends the sheet as cancelled.
    CPreferenceGridHost& host = GetPreferenceGridHost();
    // The host is shared, so its whole state is saved here and put back after the modal loop. The
    // close callback refers to the local sheet and must not remain installed once this function
    // returns.
    const CPreferenceGridHost previous = host;
    host.openConnection = [app](_ConnectionPtr& connection, long& ownerId) {
        if (app == nullptr)
            return false;
        connection = app->OpenDatabaseConnection();
        if (!connection)
            return false;
        ownerId = app->GetOwnerId(connection, false);
        return true;
    };
    // Button rows get the application's own preferences here, not the copy being edited.
    host.preferences = [app]() { return app != nullptr ? app->GetPreferences() : nullptr; };
    host.restoreMainWindowPlacement = [app] {
        // A non-null frame implies a non-null application, so the call below needs no check of its
        // own.
        if (auto* frame = app != nullptr ? dynamic_cast<CUlvoMainFrame*>(app->GetMainWindow()) : nullptr)
            frame->RestoreFrameSettings(app->GetPreferences());
    };
    host.updateAllDocuments = [app] {
        if (app != nullptr)
            app->UpdateAllDocuments(CUlvoApp::kPreferencesChangedHint);
    };
    host.closeSheetCancelled = [&sheet] { sheet.EndDialog(mfc::IDCANCEL); };
    const int result = sheet.DoModal();
    host = previous;
    // Any result but OK leaves activePage as the caller set it and skips the label options.
    if (result != mfc::IDOK)
        return false;
    activePage = sheet.GetActiveIndex();
    sheet.CopyLabelDefaultsIntoCopy();
    return true;
}

CPreferencesCommands::CPreferencesCommands(CUlvoApp& application)
{
    application.SetPreferencesSheetRunner(RunPreferencesSheetPages);
    BeginMessageMap();
    // Both handlers capture the application by reference, so it must outlive this object's use.
    // The page to open is read at each call, not when the handler is registered.
    OnCommand(shell::ID_PREFERENCES,
              [&application] { application.RunPreferencesSheet(application.GetPreferencesPage()); });
    OnUpdateCommandUI(shell::ID_PREFERENCES, [&application](mfc::CCmdUI* ui) {
        ui->Enable(application.GetPreferences() != nullptr);
    });
}
