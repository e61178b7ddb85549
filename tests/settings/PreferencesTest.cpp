#include "settings/Preferences.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DateText.h"
#include "foundation/types/SelectionCriteria.h"

#include <gtest/gtest.h>

namespace {

TEST(Preferences, DefaultsBeforeAnySettingsAreRead)
{
    const CPreferences preferences;
    EXPECT_EQ(preferences.GetSearchLimit(), 400);
    EXPECT_EQ(preferences.GetExcludeGroups().GetCount(), 0);
    EXPECT_EQ(preferences.GetFrequencyFloor(), 1);
    EXPECT_EQ(preferences.GetPriorityCeiling(), 20);
    EXPECT_EQ(preferences.GetFrequencyLimit(), 8);
    EXPECT_EQ(preferences.GetPerformFrequencySearch(), 1);
    EXPECT_EQ(preferences.GetCommandTimeout(), 20);
    EXPECT_EQ(preferences.GetDateFormat(), "%m/%d/%Y");
}

TEST(Preferences, TheFoundationReadsAndResetsTheInstalledSettings)
{
    CPreferences preferences;
    preferences.SearchLimit = 250;
    preferences.ExcludeGroups.FromString("100,101");
    preferences.CommandTimeout = 45;
    preferences.DateFormat = "%d/%m/%Q";
    CApplicationServices& services = GetApplicationServices();
    services.SetPreferences(&preferences);
    services.SetMessageDisplay([](const std::string&) {});

    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, 0, 6);
    EXPECT_EQ(criteria.GetSearchLimit(), 250);
    EXPECT_EQ(criteria.GetExcludedGroups().ToString(), "100,101");
    EXPECT_EQ(criteria.GetCommandTimeout(), 45);
    EXPECT_EQ(criteria.GetFrequencyLimit(), 8);
    EXPECT_EQ(criteria.GetFrequencySearch(), 1);

    SYSTEMTIME date;
    date.wYear = 2013;
    date.wMonth = 11;
    date.wDay = 5;
    EXPECT_EQ(FormatDate(date, preferences.DateFormat), "11/05/2013");
    EXPECT_EQ(preferences.DateFormat, "%m/%d/%Y");

    services.SetPreferences(nullptr);
    services.SetMessageDisplay({});
}

} // namespace
