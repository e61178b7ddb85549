// The preferences reach the database when the preferences sheet is
// accepted, not only when the program ends: a crash after OK keeps them. A
// cancelled sheet stores nothing.

#include "tests/app/StartedApp.h"

#include "settings/KorvanaPreferences.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using PreferencesStore = korvana::test::StartedApp;

TEST_P(PreferencesStore, AnAcceptedSheetIsStoredAtOnceAndACancelledOneNot)
{
    if (IsSkipped())
        return;
    const long owner = app_->GetOwnerId(conn_, true);
    const int before = app_->GetPreferences()->NumberOfDecimals;
    const struct
    {
        bool accepted;
        int decimals;
        int stored;
    } cases[] = {{false, before + 2, before}, {true, before + 1, before + 1}};
    for (const auto& c : cases) {
        app_->SetPreferencesSheetRunner([&](CPreferences& copy, int, int& activePage) {
            copy.NumberOfDecimals = c.decimals;
            activePage = -1;
            return c.accepted;
        });
        EXPECT_EQ(app_->RunPreferencesSheet(0), c.accepted ? 1 : 0);
        // What a program started after a crash would read.
        CKorvanaPreferences reloaded;
        std::string error;
        ASSERT_EQ(reloaded.LoadUserSettings(conn_, owner, error), 1) << error;
        EXPECT_EQ(reloaded.NumberOfDecimals, c.stored) << (c.accepted ? "accepted" : "cancelled");
    }
    app_->SetPreferencesSheetRunner({});
    EXPECT_TRUE(env_->errors.empty());
}

KORVANA_ON_BOTH_BACKENDS(PreferencesStore);

} // namespace
