// The program's preferences object outlives every accepted preferences sheet:
// the task panel's report groups (and every other window that reads the
// settings) keep the object the application installed at start-up, so what
// they store after the sheet is what the program reads and saves. A sheet
// that replaced the object left them writing into freed memory.

#include "tests/app/AppEnvironment.h"

#include "app/KorvanaApp.h"
#include "app/ReportsGroups.h"
#include "foundation/services/ApplicationServices.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PreferencesLifetime, ReportGroupsStoreIntoTheProgramsSettingsAfterEachAcceptedSheet)
{
    CAppEnvironment env;
    CKorvanaApp app;
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    const CPreferences* installed = app.GetPreferences();
    ASSERT_NE(installed, nullptr);
    // The groups as the main window makes them: on the application's settings.
    CReportsGroups groups(2);
    groups.Load();
    ASSERT_GT(groups.GetOriginal().GetShownCount(), 2);

    // The sheet, accepted with a changed setting.
    int runs = 0;
    app.SetPreferencesSheetRunner([&runs](CPreferences& copy, int, int& activePage) {
        copy.NoDataString = "n/a " + std::to_string(++runs);
        activePage = 1;
        return true;
    });
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(app.RunPreferencesSheet(0), 1);
        EXPECT_EQ(app.GetPreferences()->NoDataString, "n/a " + std::to_string(round));
        EXPECT_EQ(app.GetPreferences(), installed) << "the same object, with the sheet's values";
        EXPECT_EQ(GetApplicationServices().GetPreferences(), static_cast<const IPreferences*>(installed));
        // Configure...: a report put in More is stored with the program's settings.
        groups.GetOriginal().Hide(0);
        groups.GetOriginal().SaveSelection();
        EXPECT_EQ(app.GetPreferences()->ShowRecipeReportsOriginalListString,
                  groups.GetOriginal().SelectionText());
        EXPECT_NE(app.GetPreferences()->ShowRecipeReportsOriginalListString, "");
    }
    // A cancelled sheet changes nothing.
    app.SetPreferencesSheetRunner([](CPreferences& copy, int, int&) {
        copy.NoDataString = "cancelled";
        return false;
    });
    EXPECT_EQ(app.RunPreferencesSheet(0), 0);
    EXPECT_EQ(app.GetPreferences()->NoDataString, "n/a 2");

    if (QWidget* window = app.GetMainWidget()) {
        window->close();
        QApplication::processEvents();
        delete window;
        app.m_pMainWnd = nullptr;
    }
    app.ExitInstance();
    EXPECT_TRUE(env.incomplete.empty());
}

} // namespace
