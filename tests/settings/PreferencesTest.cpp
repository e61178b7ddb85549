/*
 * Checks the settings object without a database or a settings file. The tests cover its defaults,
 * its use by foundation code through the shared application services, and the conversion between
 * font texts and LOGFONT that the default label layout relies on. The services keep a pointer to
 * the installed object, so the test that installs a local one must take it out again before it
 * returns.
 */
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
    // %Q is no part of a date format that can be used here, which the date check below relies on.
    preferences.DateFormat = "%d/%m/%Q";
    CApplicationServices& services = GetApplicationServices();
    services.SetPreferences(&preferences);
    // A display that drops its text, so that a message about the bad format has somewhere to go
    // during the test.
    services.SetMessageDisplay([](const std::string&) {});

    CSelectionCriteria criteria;
    // The criteria take the changed limit, groups and timeout from the installed object, and the
    // unchanged defaults 8 and 1 along with them.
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
    // The bad format yields the date in the default order, month first, and the member itself is
    // reset to that default.
    EXPECT_EQ(FormatDate(date, preferences.DateFormat), "11/05/2013");
    EXPECT_EQ(preferences.DateFormat, "%m/%d/%Y");

    // The object dies at the end of this test while the services live on, so no pointer to it may
    // stay behind.
    services.SetPreferences(nullptr);
    services.SetMessageDisplay({});
}

} // namespace

namespace {

TEST(Preferences, LabelObjectFontsReadTheirTextFieldByField)
{
    // The height is minus twenty times the whole points: 12 gives -240, and 9.5 is cut to 9 and
    // gives -180. Fields that hold no number fall back to 10 points, weight 400 and no italic.
    // Without a face name the result is false, yet size and weight are still filled in.
    const struct
    {
        const char* text;
        const char* face;
        long height;
        long weight;
        int italic;
        bool valid;
    } cases[] = {
        {"Arial,12", "Arial", -240, 400, 0, true},
        {"Arial,12,700,1", "Arial", -240, 700, 1, true},
        // A zero weight keeps the normal weight without shifting italic into it.
        {"Arial,12,0,1", "Arial", -240, 400, 1, true},
        // The stored default text of a new user: empty fields keep defaults.
        {"Arial,10,,,,", "Arial", -200, 400, 0, true},
        {" Liberation Serif , 9.5 , 600 ", "Liberation Serif", -180, 600, 0, true},
        {"Arial,big,heavy,x", "Arial", -200, 400, 0, true},
        {"Arial", "Arial", -200, 400, 0, true},
        {",12,700", "", -240, 700, 0, false},
    };
    for (const auto& c : cases) {
        LOGFONT font;
        EXPECT_EQ(LabelFontFromText(c.text, font), c.valid) << c.text;
        EXPECT_STREQ(font.lfFaceName, c.face) << c.text;
        EXPECT_EQ(font.lfHeight, c.height) << c.text;
        EXPECT_EQ(font.lfWeight, c.weight) << c.text;
        EXPECT_EQ(font.lfItalic, c.italic) << c.text;
    }
}

TEST(Preferences, TheDefaultLayoutObjectsKeepTheirFonts)
{
    CPreferences preferences;
    // A type without a default object reads Arial at 10 points.
    EXPECT_STREQ(preferences.GetLayoutObjectFont(3).lfFaceName, "Arial");
    EXPECT_EQ(preferences.GetLayoutObjectFont(3).lfHeight, -200);

    preferences.SetDefaultLabelLayout(3, CLabelLayoutTexts{"1,0,1,1,1,\"\"", "1,1,3,1", "Arial,10,,,,"});
    LOGFONT font;
    ASSERT_TRUE(LabelFontFromText("Liberation Sans,14,700,1", font));
    preferences.SetLayoutObjectFont(3, font);
    // Type 12 has no default object, so this call has nothing to change and must not create one.
    preferences.SetLayoutObjectFont(12, font);
    EXPECT_EQ(preferences.GetDefaultLabelLayout().at(3).Font, "Liberation Sans,14,700,1");
    // The layout and size texts stay as they were; no type 12 appears.
    EXPECT_EQ(preferences.GetDefaultLabelLayout().at(3).Size, "1,1,3,1");
    EXPECT_EQ(preferences.GetDefaultLabelLayout().count(12), 0u);
    const LOGFONT read = preferences.GetLayoutObjectFont(3);
    EXPECT_STREQ(read.lfFaceName, "Liberation Sans");
    // 14 points times -20; the font went into the layout as text and is parsed again here.
    EXPECT_EQ(read.lfHeight, -280);
    EXPECT_EQ(read.lfWeight, 700);
    EXPECT_EQ(read.lfItalic, 1);
}

} // namespace
