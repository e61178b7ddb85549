/*
 * Checks the user settings that are stored as one row per owner and key. A test puts raw rows into
 * a fresh schema, loads them into a settings object, and compares its members; then it changes
 * some, saves, and looks at the rows again. Loading fills in the default wherever a row is missing
 * or its text breaks the key's rule. Loading also remembers the keys it could not read, and saving
 * leaves those rows alone. Every test runs on both database backends, the last one with many
 * connections at once.
 */
#include "settings/KorvanaPreferences.h"
#include "tests/support/TestDatabase.h"

#include "foundation/persist/PreferenceRows.h"

#include "platform/ado/ConnectionState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using korvana::test::BackendTest;

namespace {

// A user in a chosen country.
class CountryPreferences : public CKorvanaPreferences
{
public:
    explicit CountryPreferences(std::string country = "Germany") : m_country(std::move(country)) {}
    // Loading asks this for the country that some label defaults depend on, so the results do not
    // vary with the machine that runs the tests.
    std::string GetUserCountryName() const override { return m_country; }

private:
    std::string m_country;
};

// The rows a save writes besides the plain ones are checked by name below; the
// read-only range keys must never be written.
const char* const kReadOnlyKeys[] = {
    "DefaultSpacingWidthStartRange",
    "DefaultSpacingWidthEndRange",
    "SpacingWidthTickSize",
    "WrapTextPercentStartRange",
    "WrapTextPercentEndRange",
    "NutrFactsAreaPercentOfTotalWidthStartRange",
    "NutrFactsAreaPercentOfTotalWidthEndRange",
    "MainColPercentOfNutrFactsAreaWidthStartRange",
    "MainColPercentOfNutrFactsAreaWidthEndRange",
};

class UserSettingsTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // The base may skip the test; there is no database to use then, so the schema and the
        // connection are left out.
        if (IsSkipped())
            return;
        Database().LoadSchema();
        conn_ = Connect();
    }
    void TearDown() override
    {
        // The connection is let go before the base takes its database down.
        conn_.reset();
        BackendTest::TearDown();
    }
    void Put(long owner, const std::string& key, const std::string& value)
    {
        std::string error;
        // The result 0 means success here, unlike loading and saving whole settings, which return
        // 1.
        ASSERT_EQ(CPersist::SavePreference(conn_, owner, key, value, error), 0) << error;
    }
    std::string Stored(long owner, const std::string& key)
    {
        return CPersist::GetPreference(conn_, owner, key, std::string("<none>"));
    }
    long Rows(long owner)
    {
        return conn_->Query(L"SELECT * FROM UPreferences WHERE OwnerId = ?", {ado::Variant::FromI4(owner)})
            ->GetRecordCount();
    }
    _ConnectionPtr conn_;
};

TEST_P(UserSettingsTest, AnOwnerWithoutRowsGetsEveryDefault)
{
    // Retired groups and allergen groups come from the group tree.
    conn_->Execute(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES "
                   L"(100, 'Retired', FALSE, 1), (110, 'Old B', FALSE, 1), (105, 'Old A', FALSE, 1), "
                   L"(600000, 'Allergens', TRUE, 5), (600010, 'Nuts', TRUE, 5), (401, 'Milk', FALSE, 5), "
                   L"(402, 'Almond', FALSE, 5), (403, 'Egg', FALSE, 5)");
    // The children 110 and 105 of group 100 become the excluded groups; the parent is not listed.
    // Below the allergen heading, the names are sorted as Egg, Milk and Nuts, and the group Nuts
    // is replaced by its child Almond, which gives 403, 401, 402.
    conn_->Execute(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (100, 110), (100, 105), "
                   L"(600000, 401), (600000, 600010), (600010, 402), (600000, 403)");

    CountryPreferences preferences;
    std::string error;
    ASSERT_EQ(preferences.LoadUserSettings(conn_, 5, error), 1) << error;
    // A missing row is no failed read, so nothing is held back from the save further down.
    EXPECT_TRUE(preferences.GetUnreadKeys().empty());

    const std::map<std::string, std::string> texts = preferences.GetUserSettingTexts();
    // Numbers are kept as text, doubles with six decimals. A color is one decimal number made of
    // three bytes, the lowest first: 107, 158 and 231 give 15179371. The column text lists 22
    // columns, then a colon and one flag for each, of which the first three are set.
    const std::pair<const char*, std::string> expected[] = {
        {"PrintLeftMargin", "0.500000"},
        {"PrintRightMargin", "0.250000"},
        {"PrintScale", "3"},
        {"ReportFont", "arial,10,0,0"},
        {"PageNumbersPos", "Bottom Right"},
        {"DatePos", "Bottom Left"},
        {"ExportReportFlags", "1"},
        {"ReportSectionSelectedRecipe", "31,32,34,39"},
        {"ReportSectionOrderedIngredient", "71,72,73,74,75,76,77,78,79"},
        {"ReportSectionSelectedIngredient", "71,72,73,74,75,76,77,78"},
        {"NoDataString", "--"},
        {"PercentOverrideTolerance", "0.050000"},
        {"DisplayMeasure", "8"},
        {"SourceOfCalories", "55 28 10 9 9 17"},
        {"CompareToProfileObjectKey", "-1|-1|0"},
        {"DateFormat", "%m/%d/%Y"},
        {"ExcludeGroups", "110,105"},
        {"SelectedAllergens", "403,401,402"}, // by name: Egg, Milk, Nuts: Almond
        {"SearchLimit", "400"},
        {"CheckDataTolerence", "5"},
        {"LabelPrimaryRule", "0"},
        {"LabelRule", "1"},
        {"WrapTextPecent", "1.000000"},
        {"NutritionFactsFontSize", "18"},
        {"SupplementDualRecommendationsInfantsHeading", "% Daily Value for Infants up to 12 Months of Age"},
        {"LabelSecondaryLanguage", "3"},
        {"LabelSecondaryLanguageCanada", "2"},
        {"CustomColors0", std::to_string(107 + 256 * 158 + 65536 * 231)},
        {"CustomColors14", std::to_string(0xFFFFFF)},
        {"MultiColPer100gBkgrndColor", std::to_string(180 + 256 * 209 + 65536 * 252)},
        {"Theme", "-1"},
        {"LunaTheme", "6"},
        {"ReportInfoList",
         " F, F, F, F, F, F, F, F, F, F, F; F, F, F, F, F, F, F, F, F, F, F; F, F, F, F, F, F, F, "
         "F, F, F, F;"},
        {"PrimaryDisplayColsInfo", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21: T, T, T, F, F, "
                                   "F, F, F, F, F, F, F, F, F, F, "
                                   "F, F, F, F, F, F, F;"},
        {"NutrientsDisplayColsInfo", ""},
        {"StopShowMessageBoxes", ""},
        {"DefaultRDIStandard", "0"},
    };
    for (const auto& [key, value] : expected) {
        // Ends the test at a missing key, since at() would throw on the next line without naming
        // it.
        ASSERT_EQ(texts.count(key), 1u) << key;
        EXPECT_EQ(texts.at(key), value) << key;
    }
    // The read-only range settings have defaults too, although no save writes them.
    EXPECT_EQ(preferences.SpacingWidthTickSize, 0.125);
    EXPECT_EQ(preferences.WrapTextPercentEndRange, 100);
    EXPECT_EQ(preferences.ClinicalDisplayColsInfo.GetCount(), 28);
    EXPECT_EQ(preferences.GetReportSectionList(2, 0).Ordered.GetCount(), 26);
    EXPECT_EQ(preferences.GetReportSectionList(3, 0).Ordered.GetCount(), 0)
        << "person reports are not offered";
    // The second recipe list is the working list, which has section 33.
    EXPECT_TRUE(preferences.GetReportSectionList(2, 1).Ordered.HasKey(33));
    EXPECT_EQ(preferences.AdditionalRptsHdrBmpFilepath, GetProgramFolder() + "ulvoheader.bmp");
    EXPECT_EQ(preferences.SelectedNutrientsToViewFileName,
              GetProgramFolder() + "NutrientFiles/KorvanaSQL.nut");

    // The next save writes every key but the read-only ones, the empty texts
    // and the person report sections.
    ASSERT_EQ(preferences.SaveUserSettings(conn_, 5, error), 1) << error;
    for (const char* key : kReadOnlyKeys)
        EXPECT_EQ(Stored(5, key), "<none>") << key;
    for (const char* key : {"Documents 0", "ReportSectionOrderedPerson", "DisplayColsInfo"})
        EXPECT_EQ(Stored(5, key), "<none>") << key;
    EXPECT_EQ(Stored(5, "LPOBarcode"), "");
    EXPECT_EQ(Stored(5, "NOT_USED"), "Arial,10,,,,");
    // The label objects add 11 layout, 11 size and 9 font keys ("NotUsed" serves three).
    EXPECT_EQ(Rows(5), static_cast<long>(texts.size()) + 31);
}

TEST_P(UserSettingsTest, LocaleDecidesTheLabelRuleDefaults)
{
    // No rows exist for owner 5, so both rules come from the country alone. The capitals of MEXICO
    // do not keep it from being recognized.
    for (const auto& [country, rule] : {std::pair{"Canada", 1}, {"MEXICO", 3}, {"United States", 0}}) {
        CountryPreferences preferences(country);
        std::string error;
        preferences.LoadUserSettings(conn_, 5, error);
        EXPECT_EQ(preferences.LabelPrimaryRule, rule) << country;
        EXPECT_EQ(preferences.LabelCategoryRule, rule) << country;
    }
}

TEST_P(UserSettingsTest, SettingsRoundTripPerOwnerAndOwnerZeroStaysApart)
{
    // Owner 0 holds settings of the whole database under the same keys, so a query that lost its
    // owner would show up in the values below.
    Put(0, "SearchLimit", "123");
    Put(0, "HeaderText", "database-wide");

    CountryPreferences preferences;
    std::string error;
    preferences.LoadUserSettings(conn_, 5, error);
    EXPECT_EQ(preferences.SearchLimit, 400) << "owner 0's rows are not the user's";
    preferences.HeaderText = "Bob's \"kitchen\"";
    // Has more decimals than a row keeps: it is stored as 1.123457.
    preferences.PrintTopMargin = 1.1234567;
    // The highest bit is set, so the row holds the color as a signed 32-bit number: 0xFF000080
    // less 2 to the power of 32 is -16777088. Loading must turn that back into the same unsigned
    // value.
    preferences.HeaderColor = 0xFF000080u;
    preferences.SearchLimit = 250;
    preferences.ExcludeGroups.FromString("7,8");
    preferences.CompareToProfileObjectKey.Set(142, 1, 2);
    preferences.StoppedMessages = {"First", "Second"};
    preferences.SetText(0, "doc a");
    preferences.SetText(1, "doc b");
    preferences.ReportFont = CFontSetting{"Liberation Sans", 12, 700, 1};
    preferences.PrimaryDisplayColsInfo.SetChecked(5, 1);
    preferences.NutrientsDisplayColsInfo.FromString("203,204");
    preferences.SetDefaultLabelLayout(
        1, CLabelLayoutTexts{"1,0,0,0,1,\"Arial,12,400\"", "0,0,2,1", "Arial,12,400"});
    preferences.CustomColors[3] = 0x123456;
    preferences.SetLabelType(2);
    ASSERT_EQ(preferences.SaveUserSettings(conn_, 5, error), 1) << error;
    EXPECT_EQ(Stored(5, "PrintTopMargin"), "1.123457");
    EXPECT_EQ(Stored(5, "HeaderColor"), "-16777088");

    CountryPreferences loaded;
    ASSERT_EQ(loaded.LoadUserSettings(conn_, 5, error), 1) << error;
    // Holds even though the row kept only six decimals of PrintTopMargin.
    EXPECT_TRUE(loaded.IsEqual(preferences));
    EXPECT_EQ(loaded.HeaderText, "Bob's \"kitchen\"");
    EXPECT_EQ(loaded.HeaderColor, 0xFF000080u);
    EXPECT_EQ(loaded.StoppedMessages, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(loaded.GetText(1), "doc b");
    EXPECT_EQ(loaded.ReportFont, (CFontSetting{"Liberation Sans", 12, 700, 1}));
    EXPECT_EQ(loaded.PrimaryDisplayColsInfo.GetChecked(5), 1);
    EXPECT_EQ(loaded.NutrientsDisplayColsInfo.ToString(), "203,204");
    EXPECT_EQ(loaded.GetDefaultLabelLayout().at(1).Size, "0,0,2,1");
    EXPECT_EQ(loaded.GetLabelType(), 2);

    EXPECT_EQ(Stored(0, "SearchLimit"), "123");
    EXPECT_EQ(Stored(0, "HeaderText"), "database-wide");
    // The save for owner 5 neither changed nor added a row of owner 0.
    EXPECT_EQ(Rows(0), 2);

    // A clone is an equal, independent copy.
    std::unique_ptr<CPreferences> clone = loaded.Clone();
    EXPECT_TRUE(clone->IsEqual(loaded));
    // Changing the clone must not reach the object it came from, so the two are no longer equal.
    clone->SearchLimit = 1;
    EXPECT_FALSE(clone->IsEqual(loaded));
    EXPECT_EQ(clone->GetNutrientFileName(), "KorvanaSQL.nut");

    // Restoring the defaults deletes the user's rows only.
    ASSERT_EQ(loaded.DeleteUserSettings(conn_, 5, error), 1);
    EXPECT_EQ(loaded.DeleteUserSettings(conn_, 0, error), 0) << "owner 0 is never deleted as a user";
    EXPECT_EQ(Rows(0), 2);
    // The same object is loaded again. With its rows gone, each member checked here has to go back
    // to its default instead of keeping the value from before.
    loaded.LoadUserSettings(conn_, 5, error);
    EXPECT_TRUE(loaded.StoppedMessages.empty());
    EXPECT_EQ(loaded.GetText(1), "");
    EXPECT_EQ(loaded.SearchLimit, 400);
}

TEST_P(UserSettingsTest, StoredTextsAreReadByTheirRules)
{
    // Numbers are read up to the first character that does not fit: 3.9 gives 3, and a text
    // without digits gives 0.
    Put(5, "NumberOfDecimals", "3.9");
    Put(5, "NutrientDecimals", "letters");
    // The first part 42 is read as 142, while the two parts after it stay.
    Put(5, "CompareToProfileObjectKey", "42|1|2");
    // The separator at the end adds an empty third message.
    Put(5, "StopShowMessageBoxes", "one~two~");
    // The documents are numbered rows read in order. The empty one at 0 ends the reading, so the
    // row at 1 is not loaded, though it stays in the table.
    Put(5, "Documents 0", "");
    Put(5, "Documents 1", "never read");
    // Three numbers where the default has six, so the whole text is replaced by the default.
    Put(5, "SourceOfCalories", "50 30 20");
    // The order names 2 of the 26 sections and the selection contains 99, which is no section;
    // each is replaced by its default without affecting the other.
    Put(5, "ReportSectionOrderedRecipe", "32,31");
    Put(5, "ReportSectionSelectedRecipe", "32,99");
    // A font without a face name is invalid, so the default font is used instead.
    Put(5, "ReportFont", ",12");
    Put(5, "LabelType", "5");
    Put(5, "SpacingWidthTickSize", "0.25");
    // The third value is bad. The two flags before it stay as read and those after it stay off.
    Put(5, "ReportInfoList", " T, F, X, T");

    CountryPreferences preferences;
    std::string error;
    ASSERT_EQ(preferences.LoadUserSettings(conn_, 5, error), 1) << error;
    EXPECT_EQ(preferences.NumberOfDecimals, 3);
    EXPECT_EQ(preferences.NutrientDecimals, 0);
    EXPECT_EQ(preferences.CompareToProfileObjectKey.ToString(), "142|1|2");
    EXPECT_EQ(preferences.StoppedMessages, (std::vector<std::string>{"one", "two", ""}));
    EXPECT_EQ(preferences.GetText(1), "");
    EXPECT_EQ(preferences.SourceOfCalories, "55 28 10 9 9 17");
    EXPECT_EQ(preferences.GetReportSectionList(2, 0).Ordered.GetCount(), 26) << "a short order is replaced";
    EXPECT_EQ(preferences.GetReportSectionList(2, 0).Selected.ToString(), "31,32,34,39")
        << "an invalid selection gives the default one";
    EXPECT_EQ(preferences.ReportFont.FaceName, "arial");
    EXPECT_EQ(preferences.LabelType, 0);
    EXPECT_EQ(preferences.SpacingWidthTickSize, 0.25);
    EXPECT_EQ(preferences.ReportInfoList.substr(0, 9), " T, F, F,");

    // A full order in another sequence is used as read; the recipe working
    // list gains section 33 only once.
    std::string order = "56";
    for (int id = 31; id < 56; ++id)
        order += "," + std::to_string(id);
    Put(5, "ReportSectionOrderedRecipe", order);
    preferences.LoadUserSettings(conn_, 5, error);
    EXPECT_EQ(preferences.GetReportSectionList(2, 0).Ordered.GetAt(0), 56);
    // Section 33 already stands at index 3, after 56, 31 and 32. If it were added without looking,
    // it would appear twice.
    EXPECT_EQ(preferences.GetReportSectionList(2, 1).Ordered.IndexOf(33), 3);

    ASSERT_EQ(preferences.SaveUserSettings(conn_, 5, error), 1);
    // A save would have written 0.250000, so the unchanged text shows that the row was not
    // touched.
    EXPECT_EQ(Stored(5, "SpacingWidthTickSize"), "0.25") << "read-only keys are never overwritten";
    EXPECT_EQ(Stored(5, "Documents 1"), "never read");
}

TEST_P(UserSettingsTest, FrenchUsLanguageSwapsTheLanguagePairs)
{
    // The first pair, 2 and 0, belongs to the United States and the second, 1 and 3, to Canada.
    // Loading moves the label rule from 0 to 1 and exchanges the pairs: Canada gets 2 and 2, the
    // United States 1 and 3.
    Put(5, "LabelPrimaryLanguage", "2");
    Put(5, "LabelSecondaryLanguage", "0");
    Put(5, "LabelPrimaryLanguageCanada", "1");
    Put(5, "LabelSecondaryLanguageCanada", "3");
    Put(5, "LabelPrimaryRule", "0");
    Put(5, "LabelRule", "4");
    CountryPreferences preferences;
    std::string error;
    preferences.LoadUserSettings(conn_, 5, error);
    EXPECT_EQ(preferences.LabelPrimaryRule, 1);
    EXPECT_EQ(preferences.LabelRule, 1);
    EXPECT_EQ(preferences.LabelPrimaryLanguageCanada, 2);
    EXPECT_EQ(preferences.LabelSecondaryLanguageCanada, 2) << "0 becomes the Canadian second language";
    EXPECT_EQ(preferences.LabelPrimaryLanguage, 1);
    EXPECT_EQ(preferences.LabelSecondaryLanguage, 3);
}

TEST_P(UserSettingsTest, GlobalSettingsAreReadFromAndWrittenOnlyByTheirOwner)
{
    // The shared settings are named by their owner's full name, which this table turns into the id
    // 9.
    conn_->Execute(L"INSERT INTO OwnerLookup (OwnerId, OwnerFullName) VALUES (9, 'host\\admin')");
    Put(9, "SearchLimit", "900");
    Put(5, "SearchLimit", "500");

    CountryPreferences preferences;
    preferences.UseGlobalSettings = 1;
    preferences.GlobalSettingsOwnerName = "host\\admin";
    std::string error;
    // Asks for owner 5, but the values come from the rows of owner 9, and the object remembers
    // that id.
    preferences.LoadUserSettings(conn_, 5, error);
    EXPECT_EQ(preferences.SearchLimit, 900);
    EXPECT_EQ(preferences.GlobalSettingsOwnerId, 9);
    preferences.SearchLimit = 1;
    // Reports success and writes nothing: neither the shared row nor the user's own one takes the
    // 1. Saving as owner 9 below does write it.
    EXPECT_EQ(preferences.SaveUserSettings(conn_, 5, error), 1);
    EXPECT_EQ(Stored(9, "SearchLimit"), "900");
    EXPECT_EQ(Stored(5, "SearchLimit"), "500");
    EXPECT_EQ(preferences.SaveUserSettings(conn_, 9, error), 1);
    EXPECT_EQ(Stored(9, "SearchLimit"), "1");

    // A name that names no owner: the user's own rows.
    preferences.GlobalSettingsOwnerName = "nobody";
    preferences.LoadUserSettings(conn_, 5, error);
    EXPECT_EQ(preferences.SearchLimit, 500);
    // The user's own id takes the place of the one found before, so the object no longer refers to
    // owner 9.
    EXPECT_EQ(preferences.GlobalSettingsOwnerId, 5);
}

TEST_P(UserSettingsTest, AFailedReadKeepsTheDefaultsReportsAndIsNotWrittenBack)
{
    Put(5, "SearchLimit", "250");
    Put(5, "PrintLeftMargin", "2.000000");
    // Make every read of the table fail while its rows stay.
    conn_->Execute(L"ALTER TABLE UPreferences RENAME TO UPreferencesAway");

    CountryPreferences preferences;
    std::string error;
    // Every member gets its default in spite of the failure, so the program can go on with a
    // complete set of settings.
    EXPECT_EQ(preferences.LoadUserSettings(conn_, 5, error), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(preferences.SearchLimit, 400);
    EXPECT_EQ(preferences.PrintLeftMargin, 0.5);
    EXPECT_EQ(preferences.PrintScale, 3);
    EXPECT_EQ(preferences.NumberOfDecimals, 2);
    // Each key that could not be read is listed, and the next save uses this list to decide which
    // rows to leave alone.
    EXPECT_EQ(preferences.GetUnreadKeys().count("SearchLimit"), 1u);

    // The table is back before the save, so writing would succeed; whatever stays unwritten is
    // left out on purpose.
    conn_->Execute(L"ALTER TABLE UPreferencesAway RENAME TO UPreferences");
    preferences.HeaderText = "changed";
    error.clear();
    ASSERT_EQ(preferences.SaveUserSettings(conn_, 5, error), 1) << error;
    EXPECT_EQ(Stored(5, "SearchLimit"), "250") << "the user's value survives";
    EXPECT_EQ(Stored(5, "PrintLeftMargin"), "2.000000");
    // The change is not stored either, because reading HeaderText had failed as well. The save
    // still counts as successful.
    EXPECT_EQ(Stored(5, "HeaderText"), "<none>");

    EXPECT_EQ(preferences.SaveUserSettings(nullptr, 5, error), 0);
}

// Copies of one login that close together each save the whole of the user's
// settings at once, under the close's short limit: none runs out of it
// waiting for the others' rows (on a server a save that held every row until
// its last one made the copies queue behind each other's whole save), and the
// rows hold one copy's values.
TEST_P(UserSettingsTest, CopiesOfOneLoginClosingTogetherEachKeepTheirSettingsWithinTheLimit)
{
    // Closed by their users, and, on a server, ended together by the system
    // (a logout), when no write waits long for a row another holds (a
    // database file another copy writes is not waited for then at all).
    for (const bool systemEnd : {false, true}) {
        if (systemEnd && GetParam() != korvana::test::Backend::PostgreSQL)
            continue;
        SCOPED_TRACE(systemEnd ? "ended by the system" : "closed by their users");
        // Set before the copies start and ended by ResumeWaits once they are checked, so it does
        // not reach later tests.
        if (systemEnd)
            ado::GiveUpLockWaits();
        constexpr int kCopies = 25;
        std::atomic<int> ready{0};
        // Each thread writes only to its own element, and the vector has its full size before the
        // first thread starts, so no lock is needed.
        std::vector<std::string> failures(kCopies);
        std::vector<std::thread> copies;
        for (int copy = 0; copy < kCopies; ++copy) {
            // The number is captured by value, because the loop changes its variable while the
            // thread runs; the rest is shared by reference and outlives the threads, which are
            // joined below.
            copies.emplace_back([&, copy] {
                std::string& failure = failures[static_cast<std::size_t>(copy)];
                // An exception that leaves a thread's function ends the whole program, so it is
                // turned into a failure text here.
                try {
                    _ConnectionPtr connection = Connect();
                    // The limit of 3 seconds applies to the commands of this connection, for the
                    // load as well as for the save.
                    connection->PutCommandTimeout(3);
                    CountryPreferences preferences;
                    std::string error;
                    preferences.LoadUserSettings(connection, 5, error);
                    preferences.HeaderText = (systemEnd ? "ended copy " : "copy ") + std::to_string(copy);
                    ++ready;
                    // The copies wait here until all 25 have loaded, so that their saves begin
                    // together and compete for the same rows.
                    while (ready.load() < kCopies)
                        std::this_thread::yield();
                    if (preferences.SaveUserSettings(connection, 5, error) != 1)
                        failure = error.empty() ? "failed without words" : error;
                } catch (const std::exception& e) {
                    failure = e.what();
                }
            });
        }
        // The failure texts are read only after every thread has ended.
        for (std::thread& copy : copies)
            copy.join();
        for (int copy = 0; copy < kCopies; ++copy)
            EXPECT_EQ(failures[static_cast<std::size_t>(copy)], "") << "copy " << copy;
        // Any copy may have been the last to save, so only the start of the text is fixed. The two
        // passes use different starts, so a row left by the first cannot pass for one of the
        // second.
        EXPECT_EQ(Stored(5, "HeaderText").rfind(systemEnd ? "ended copy " : "copy ", 0), 0u)
            << Stored(5, "HeaderText");
        ado::ResumeWaits();
    }
}

// Parameterized tests run only once they are instantiated; this gives each test above its backend,
// which GetParam returns.
KORVANA_ON_BOTH_BACKENDS(UserSettingsTest);

} // namespace
