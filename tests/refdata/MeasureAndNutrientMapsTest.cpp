/*
 * Checks the two shared lookup maps, measures and nutrients, first with records added by hand and
 * then with rows from a database. MapsTest needs no connection and covers lookup by key, position
 * and name plus the rules of single records, while MapLoadTest covers loading and saving. The maps
 * differ in ways a caller must know: a measure load merges into what is there but a nutrient load
 * replaces it, and a failed lookup gives key 0 for measures but -1 for nutrients. Both maps
 * outlive a test, so the fixtures clear them in TearDown.
 */
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using korvana::test::Backend;
using korvana::test::BackendTest;

namespace {

// Builds a record in primary group 60001 whose short name is the first four characters of its
// name, so "Total Fat" becomes "Tota". The caption test relies on that. A name of fewer than four
// characters is taken whole.
CNutrientInfo Nutrient(int key, const std::string& name, const std::string& unit, bool calculated = false)
{
    CNutrientInfo info;
    info.SetAll(key, calculated, false, name, name.substr(0, 4), unit, 60001, 1);
    return info;
}

class MapsTest : public ::testing::Test
{
protected:
    // Without this a record left by one test would win over a later one with the same key, since
    // adding never overwrites.
    void TearDown() override
    {
        vdk::ClearMeasureInfoList();
        vdk::ClearNutrientInfoList();
    }
};

TEST_F(MapsTest, MeasureRecordsAndGroups)
{
    const CMeasureInfo none;
    EXPECT_EQ(none.GetKey(), 0);
    EXPECT_EQ(none.GetConversionFactor(), -1);
    EXPECT_FALSE(none.HasKey());
    EXPECT_FALSE(none.IsValid());
    // This record and the next differ only in the conversion factor, 0 against 1, so a factor of 0
    // alone makes a measure invalid.
    EXPECT_FALSE(CMeasureInfo(6, 1, 0, "ounce", "oz").IsValid());
    EXPECT_TRUE(CMeasureInfo(6, 1, 1, "ounce", "oz").IsValid());
    EXPECT_TRUE(CMeasureInfo(1, 2, 240, "", "").IsValid()); // names are not looked at
    // Pairs of measure key and expected group. Type and factor are 1 throughout the loop, so the
    // key alone decides: 15 and 1 give group 0, 17 and 8 give group 1, and the other keys listed
    // give -1, meaning no group.
    const std::pair<int, int> groups[] = {{15, 0}, {1, 0},  {17, 1},  {8, 1},
                                          {4, -1}, {5, -1}, {18, -1}, {31, -1}};
    for (const auto& [key, group] : groups)
        EXPECT_EQ(CMeasureInfo(key, 1, 1, "", "").GetMeasureGroup(), group) << key;
}

TEST_F(MapsTest, MeasureLookupsByKeyPositionAndName)
{
    // Before any load every lookup answers the default record.
    EXPECT_EQ(vdk::FindMeasureInfoByName("g").GetKey(), 0);
    EXPECT_EQ(vdk::GetMeasureInfo(8).GetConversionFactor(), -1);

    // Added in the order 12, 8, 16 but held by key, so position 0 is key 8 and position 2 is key
    // 16. The second record with key 8 is dropped, which leaves a count of 3.
    vdk::AddMeasureInfo(CMeasureInfo(12, 2, 1000, "liter", "L"));
    vdk::AddMeasureInfo(CMeasureInfo(8, 1, 1, "Gram", "G"));
    vdk::AddMeasureInfo(CMeasureInfo(16, 1, 0.001, "milligram", "mg"));
    vdk::AddMeasureInfo(CMeasureInfo(8, 1, 99, "duplicate", "dup")); // the first of a key wins
    EXPECT_EQ(vdk::GetMeasureInfoCount(), 3);
    EXPECT_EQ(vdk::GetMeasureInfo(8).GetName(), "Gram");
    EXPECT_EQ(vdk::GetMeasureInfoAt(0).GetKey(), 8);
    EXPECT_EQ(vdk::GetMeasureInfoAt(2).GetKey(), 16);
    EXPECT_EQ(vdk::GetMeasureInfoAt(3).GetKey(), 0); // outside: the record of key 0 (the default here)
    EXPECT_EQ(vdk::GetMeasureInfoAt(3).GetConversionFactor(), -1);

    // The search covers both the full and the abbreviated name, trims blanks and tabs and ignores
    // case: " g " matches the abbreviation "G", and "gram" the name "Gram".
    EXPECT_EQ(vdk::FindMeasureInfoByName(" g ").GetKey(), 8);
    EXPECT_EQ(vdk::FindMeasureInfoByName("gram").GetKey(), 8);
    EXPECT_EQ(vdk::FindMeasureInfoByName("\tMG").GetKey(), 16);
    EXPECT_EQ(vdk::FindMeasureInfoByName("12").GetName(), "liter"); // numeric text is a key
    // The fraction is cut off, so "12.5" becomes key 12.
    EXPECT_EQ(vdk::FindMeasureInfoByName("12.5").GetKey(), 12);
    EXPECT_EQ(vdk::FindMeasureInfoByName("furlong").GetKey(), 0);

    // Once a record of key 0 is stored it takes over from the default record as the answer to
    // unknown names and to positions out of range.
    vdk::AddMeasureInfo(CMeasureInfo(0, 3, 1, "none", "-"));
    EXPECT_EQ(vdk::FindMeasureInfoByName("furlong").GetName(), "none");
    EXPECT_EQ(vdk::GetMeasureInfoAt(99).GetName(), "none");
}

TEST_F(MapsTest, NutrientLookupsByKeyPositionAndName)
{
    // The default nutrient uses key -1 because 0 is a real key here, that of Calories. Code that
    // tests for a missing nutrient must therefore compare with -1, not 0.
    const CNutrientInfo unknown = vdk::GetNutrientInfo(17);
    EXPECT_EQ(unknown.GetNutrientKey(), -1);
    EXPECT_EQ(unknown.GetPrimaryGroup(), 60000);
    EXPECT_EQ(unknown.GetSecondaryGroup(), 0);
    EXPECT_FALSE(unknown.IsCalculated());
    EXPECT_TRUE(unknown.IsUserCreated());
    EXPECT_FALSE(unknown.IsValid());
    EXPECT_EQ(unknown.GetNameWithUnit(), "");

    vdk::AddNutrientInfo(Nutrient(17, "Total Fat", "g"));
    vdk::AddNutrientInfo(Nutrient(0, "Calories", "kcal"));
    vdk::AddNutrientInfo(Nutrient(17, "Other", "mg"));
    vdk::AddNutrientInfo(Nutrient(515, "MyPlate - Other Vegetables", "cup eq"));
    vdk::AddNutrientInfo(Nutrient(510, "MyPlate - Fruits", "cup eq"));
    vdk::AddNutrientInfo(Nutrient(526, "MyPlate - Protein Foods", "oz eq"));
    vdk::AddNutrientInfo(Nutrient(527, "Beyond", "g"));
    // Seven records were added, but the second one with key 17 is ignored, so six remain and
    // position 6 is the first one out of range.
    EXPECT_EQ(vdk::GetNutrientInfoCount(), 6);
    EXPECT_EQ(vdk::GetNutrientInfo(17).GetName(), "Total Fat");
    EXPECT_TRUE(vdk::IsNutrientKey(0));
    EXPECT_FALSE(vdk::IsNutrientKey(1));
    EXPECT_EQ(vdk::GetNutrientInfoAt(0).GetNutrientKey(), 0);
    EXPECT_EQ(vdk::GetNutrientInfoAt(-1).GetNutrientKey(), -1);
    EXPECT_EQ(vdk::GetNutrientInfoAt(6).GetNutrientKey(), -1);
    EXPECT_EQ(vdk::FindNutrientInfoByName("  total FAT ").GetNutrientKey(), 17);
    EXPECT_EQ(vdk::FindNutrientInfoByName("   ").GetNutrientKey(), -1);
    // The whole name has to match; a word within "Total Fat" is not enough.
    EXPECT_EQ(vdk::FindNutrientInfoByName("Fat").GetNutrientKey(), -1);

    CLongVector myPlate;
    // A leftover entry shows that the call empties the vector first: the result holds three keys,
    // not four. They come back ascending although 515 was added before 510, and 527 is not among
    // them.
    myPlate.Add(1);
    vdk::GetMyPlateNutrientKeys(myPlate);
    EXPECT_EQ(myPlate.GetCount(), 3);
    EXPECT_EQ(myPlate.GetAt(0), 510);
    EXPECT_EQ(myPlate.GetAt(1), 515);
    EXPECT_EQ(myPlate.GetAt(2), 526);

    EXPECT_EQ(GetNutrientCaption(17, false), "Total Fat (g)");
    // The flag selects the abbreviated name. An unknown key gives an empty caption, without even
    // the brackets for a unit.
    EXPECT_EQ(GetNutrientCaption(17, true), "Tota (g)");
    EXPECT_EQ(GetNutrientCaption(4242, false), "");
}

TEST_F(MapsTest, NutrientRecordRules)
{
    // The helper passes false for the calculated flag, so the true result comes from the key.
    CNutrientInfo info = Nutrient(1016, "Available Carbohydrate", "g");
    EXPECT_TRUE(info.IsCalculated()); // 1015 and 1016 always are
    info.SetNutrientKey(1015);
    EXPECT_TRUE(info.IsCalculated());
    // The answer follows the current key: after moving from 1015 to 1004 the nutrient is no longer
    // calculated until the flag is set explicitly.
    info.SetNutrientKey(1004);
    EXPECT_FALSE(info.IsCalculated());
    info.SetIsCalculated(true);
    EXPECT_TRUE(info.IsCalculated());

    CNutrientInfo protein = Nutrient(1, "Protein", "g");
    EXPECT_EQ(protein.GetNameWithUnit(), "Protein (g)");
    protein.SetUnitOfMeasure("");
    EXPECT_EQ(protein.GetNameWithUnit(), "Protein");
    // Upper-case 'P' (0x50) sorts before 'p' (0x70). This comparison is stricter than the search
    // by name, which ignores case.
    EXPECT_TRUE(protein.IsNameLess(Nutrient(2, "protein", "g"))); // byte-wise
    EXPECT_FALSE(protein.IsNameEqual(Nutrient(2, "protein", "g")));

    // The unit was emptied above, so it is filled again; otherwise the last check could not tell a
    // kept unit from a cleared one.
    protein.SetUnitOfMeasure("g");
    protein.Reset();
    EXPECT_EQ(protein.GetNutrientKey(), -1);
    EXPECT_EQ(protein.GetName(), "");
    EXPECT_EQ(protein.GetPrimaryGroup(), 60000);
    EXPECT_EQ(protein.GetUnitOfMeasure(), "g"); // kept

    vdk::AddMeasureInfo(CMeasureInfo(8, 1, 1, "gram", "g"));
    vdk::AddMeasureInfo(CMeasureInfo(40, 3, 1, "kcal", "kcal"));
    // Starts with values no lookup here returns, so the checks show that the output is overwritten
    // on success and set back to the default record on failure.
    CMeasureInfo measure(5, 5, 5, "x", "x");
    EXPECT_TRUE(Nutrient(17, "Total Fat", "g").GetUnitMeasure(measure));
    EXPECT_EQ(measure.GetKey(), 8);
    // The unit "g" would match the gram record just added, so the false result is due to the
    // nutrient being Calories and not to a missing measure.
    EXPECT_FALSE(Nutrient(0, "Calories", "g").GetUnitMeasure(measure)); // energy units are never looked up
    EXPECT_EQ(measure.GetKey(), 0);
    EXPECT_EQ(measure.GetConversionFactor(), -1);
    EXPECT_FALSE(Nutrient(17, "Total Fat", "").GetUnitMeasure(measure));
    EXPECT_FALSE(Nutrient(25, "Vitamin A", "IU").GetUnitMeasure(measure));
}

class MapLoadTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the database is touched. In that case conn_ stays empty.
        if (IsSkipped())
            return;
        Database().LoadSchema();
        conn_ = Connect();
    }
    void TearDown() override
    {
        vdk::ClearMeasureInfoList();
        vdk::ClearNutrientInfoList();
        // Reverses SetUp: the connection was opened after the base class was set up and is
        // released before the base class is torn down.
        conn_.reset();
        BackendTest::TearDown();
    }
    _ConnectionPtr conn_;
};

TEST_P(MapLoadTest, LoadsTheMeasureTableWithItsDefaults)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO UMeasureInfo (MeasureKey, Name, AbbreviatedName, Type, ConversionFactor) VALUES (8, 'gram', 'g', 1, 1);
        INSERT INTO UMeasureInfo (MeasureKey, Name, AbbreviatedName, Type, ConversionFactor) VALUES (6, 'ounce', 'oz', 1, 28.349523125);
        INSERT INTO UMeasureInfo (MeasureKey, Name, AbbreviatedName, Type, ConversionFactor) VALUES (20, 'slice', NULL, NULL, NULL);
    )");
    // The table also has key 6, as 'ounce'. The record already in the map stays, so the count is 3
    // and the name remains "kept".
    vdk::AddMeasureInfo(CMeasureInfo(6, 1, 28, "kept", "k")); // a second load adds only new keys
    std::string error = "before";
    ASSERT_TRUE(vdk::LoadMeasureInfoList(conn_, error));
    EXPECT_EQ(error, "before");
    EXPECT_EQ(vdk::GetMeasureInfoCount(), 3);
    EXPECT_EQ(vdk::GetMeasureInfo(6).GetName(), "kept");
    const CMeasureInfo slice = vdk::GetMeasureInfo(20);
    // NULL columns become -1 for the type and the factor and an empty text for the abbreviation;
    // the row itself is still loaded.
    EXPECT_EQ(slice.GetType(), -1);
    EXPECT_EQ(slice.GetConversionFactor(), -1);
    EXPECT_EQ(slice.GetAbbreviatedName(), "");
    EXPECT_EQ(vdk::FindMeasureInfoByName("G").GetName(), "gram");
}

TEST_P(MapLoadTest, ReloadingNutrientsReplacesTheMapAndShowsProgress)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO UNutrientInfo (NutrientKey, Name, AbbreviatedName, UnitOfMeasure, IsCalculated, IsUserCreated, PrimaryGroup, SecondaryGroup)
            VALUES (0, 'Calories', 'Cal', 'kcal', FALSE, FALSE, 60001, 1);
        INSERT INTO UNutrientInfo (NutrientKey, Name, AbbreviatedName, UnitOfMeasure, IsCalculated, IsUserCreated, PrimaryGroup, SecondaryGroup)
            VALUES (1004, 'Calories from Fat', NULL, 'kcal', TRUE, FALSE, 60001, 3);
        INSERT INTO UNutrientInfo (NutrientKey, Name) VALUES (2000001, 'Lutein');
    )");
    // This record must vanish, because a nutrient load starts from an empty map, unlike the
    // measure load above.
    vdk::AddNutrientInfo(Nutrient(99, "Stale", "g"));
    CRecordingProgressDisplay progress;
    std::string error;
    ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, &progress)) << error;
    EXPECT_EQ(vdk::GetNutrientInfoCount(), 3);
    EXPECT_FALSE(vdk::IsNutrientKey(99));
    EXPECT_TRUE(vdk::GetNutrientInfo(1004).IsCalculated());
    EXPECT_EQ(vdk::GetNutrientInfo(1004).GetAbbreviatedName(), "");
    const CNutrientInfo user = vdk::GetNutrientInfo(2000001);
    EXPECT_TRUE(user.IsUserCreated()); // the column's default
    // The loader gives -1 for a group that is not stored, which differs from the 60000 of a
    // default record.
    EXPECT_EQ(user.GetPrimaryGroup(), -1);
    EXPECT_EQ(user.GetUnitOfMeasure(), "");
    // One text for each row read, with no headline before them.
    ASSERT_EQ(progress.GetTexts().size(), 3u);
    EXPECT_EQ(progress.GetTexts()[0].rfind("Loading ", 0), 0u);
    // The progress display is optional; null means that nothing is shown.
    EXPECT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr));
}

// Only SQLite stores a text in an integer column, the fault the load meets.
class MapLoadTestOnAFile : public MapLoadTest
{
};
// Instantiation applies to a whole suite, so the test limited to SQLite needs a class of its own
// beside MapLoadTest, which runs on both backends.
KORVANA_ON_FILE_ONLY(MapLoadTestOnAFile);

TEST_P(MapLoadTestOnAFile, AFailingLoadKeepsTheRowsReadAndReportsTheErrorList)
{
    // Row 1 loads, row 2 stops the load because 'sixty' is no number, and row 3 is not reached.
    // The map is left partly filled, so a caller must look at the return value.
    conn_->ExecuteScript(LR"(
        INSERT INTO UNutrientInfo (NutrientKey, Name, PrimaryGroup) VALUES (1, 'Protein', 60002);
        INSERT INTO UNutrientInfo (NutrientKey, Name, PrimaryGroup) VALUES (2, 'Carbohydrate', 'sixty');
        INSERT INTO UNutrientInfo (NutrientKey, Name, PrimaryGroup) VALUES (3, 'Fiber', 60003);
    )");
    std::string error;
    EXPECT_FALSE(vdk::LoadNutrientInfoList(conn_, error, nullptr));
    EXPECT_TRUE(vdk::IsNutrientKey(1));
    EXPECT_FALSE(vdk::IsNutrientKey(3));
    EXPECT_NE(error.find("dax "), std::string::npos) << error;
    EXPECT_NE(error.find("ADO Errors: "), std::string::npos) << error;

    vdk::ClearMeasureInfoList();
    conn_->Execute(L"DROP TABLE UMeasureInfo");
    // The measure loader does not clear the string itself. Without this line the text left by the
    // nutrient load would satisfy the last check.
    error.clear();
    EXPECT_FALSE(vdk::LoadMeasureInfoList(conn_, error));
    EXPECT_EQ(vdk::GetMeasureInfoCount(), 0);
    EXPECT_NE(error.find("ADO Errors: "), std::string::npos) << error;
}

TEST_P(MapLoadTest, SavingANutrientInsertsUpdatesAndReportsDuplicates)
{
    // Key -1 marks a nutrient not yet saved. A successful save empties the error text and writes
    // the new key, 2000000 or above, back into the object.
    CNutrientInfo lutein = Nutrient(-1, "Lutein", "mcg");
    lutein.SetIsUserCreated(true);
    std::string error = "old text";
    ASSERT_EQ(lutein.SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(error, "");
    const int key = lutein.GetNutrientKey();
    EXPECT_GE(key, 2000000);

    lutein.SetAbbreviatedName("Lut");
    ASSERT_EQ(lutein.SaveToDB(conn_, error), 0) << error;
    _RecordsetPtr rs = conn_->Query(L"SELECT COUNT(*) AS N FROM UNutrientInfo");
    // The second save finds the key set by the first and updates that row, so the table still
    // holds a single nutrient.
    EXPECT_EQ(rs->GetValue(L"N").I4(), 1);

    // A key that is set but has no row yet leads to an insert too. The stored flag is true
    // although the helper passed false, because key 1016 counts as calculated.
    CNutrientInfo carb = Nutrient(1016, "Available Carbohydrate", "g");
    ASSERT_EQ(carb.SaveToDB(conn_, error), 0) << error;
    rs = conn_->Query(L"SELECT IsCalculated, AbbreviatedName FROM UNutrientInfo WHERE NutrientKey = 1016");
    EXPECT_NE(rs->GetValue(L"IsCalculated").BoolRaw(), 0);

    // From here both the table and the map hold the first Lutein.
    ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr));
    // The unit differs from the saved one, yet the equal name is enough for a duplicate, reported
    // as 2.
    CNutrientInfo copy = Nutrient(-1, "Lutein", "mg");
    EXPECT_EQ(copy.SaveToDB(conn_, error), 2);
    const std::string tail = "Existing nutrient has name - Lutein and key - " + std::to_string(key) +
                             ".\r\nPlease contact Ulvo technical support for assistance in resolving this "
                             "issue.\r\n\r\n";
    // Guards the subtraction below, which would wrap round if the message were shorter than the
    // tail.
    ASSERT_GE(error.size(), tail.size());
    EXPECT_EQ(error.substr(error.size() - tail.size()), tail) << error;
    EXPECT_NE(error.find("Failed to save nutrient because there is an existing nutrient.\r\n"),
              std::string::npos);
    // A key is therefore no sign of a completed save; only the return value is.
    EXPECT_GE(copy.GetNutrientKey(), 2000000); // keeps the key it was given
}

KORVANA_ON_BOTH_BACKENDS(MapLoadTest);

} // namespace
