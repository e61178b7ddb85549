/*
 * Checks the loaders of the reference lists and the lookups over them. The database tests fill
 * tables through the fixture's connection, run either a single loader or the combined start-up
 * load, and then query the result through free functions in vdk. The lists are shared state that
 * no call passes around, so whatever one step loads, adds or clears is what the next lookup sees.
 * Failures surface in two places: the error string handed to a single loader, and the messages
 * collected in shownErrors_ during the combined load.
 */
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/SharedLists.h"
#include "tests/refdata/RefdataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using refdata_test::RefdataTest;

namespace {

const std::vector<std::string> kStartupTables = {"UNutrientGroupInfo", "UYieldInfo",         "UGenderInfo",
                                                 "UActivityLevelInfo", "ProductCode",        "Supplier",
                                                 "UBaseFoodGroupInfo", "UBaseFoodGroupTree", "UAllergenText"};

// Keeps the texts ending in "list...", which separates the headline of a list from per-record
// texts such as "Loading Male". The suffix has seven characters. The size test must come first:
// for a shorter text the unsigned subtraction would wrap round and substr would throw.
std::vector<std::string> Announcements(const std::vector<std::string>& texts)
{
    std::vector<std::string> lists;
    std::copy_if(texts.begin(), texts.end(), std::back_inserter(lists),
                 [](const std::string& t) { return t.size() > 7 && t.substr(t.size() - 7) == "list..."; });
    return lists;
}

// Adds nothing to the fixture. The separate type gives these tests a suite name of their own, to
// which the backend macro at the end refers.
class LookupListsTest : public RefdataTest
{
};

TEST_P(LookupListsTest, StartUpLoadsTheSharedListsInOrderWithTheirProgressTexts)
{
    refdata_test::LoadReferenceRows(conn_, kStartupTables);
    CRecordingProgressDisplay progress;
    EXPECT_TRUE(vdk::LoadSharedLookupLists(conn_, &progress));
    EXPECT_TRUE(vdk::LoadStartupAllergenTree(conn_, &progress));
    EXPECT_TRUE(shownErrors_.empty());

    // Six headlines, not seven: the allergen tree comes from the second call and shows records
    // without a "list..." text.
    const std::vector<std::string> expected = {
        "Loading product list...", "Loading supplier list...",       "Loading yield list...",
        "Loading gender list...",  "Loading activity level list...", "Loading nutrient categories list..."};
    EXPECT_EQ(Announcements(progress.GetTexts()), expected);
    const auto& texts = progress.GetTexts();
    // Products and suppliers show nothing per record; the lists from the yields on show each record.
    EXPECT_EQ(texts[1], "Loading supplier list...");
    // Index 3 follows from the two silent lists: product headline at 0, supplier at 1, yield at 2,
    // then the first yield record.
    EXPECT_EQ(texts[3], "Loading As Purchased");
    // Gives the position of a text's first occurrence, so the checks below compare order without
    // fixing how many records lie between.
    const auto at = [&](const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) - texts.begin();
    };
    EXPECT_LT(at("Loading gender list..."), at("Loading Male"));
    EXPECT_LT(at("Loading Male"), at("Loading activity level list..."));
    EXPECT_LT(at("Loading nutrient categories list..."), at("Loading Energy"));
    EXPECT_EQ(texts.back(), "Loading Allergens");

    EXPECT_EQ(vdk::GetProductCount(), 1);
    EXPECT_EQ(vdk::GetYieldInfo(1).GetName(), "As Purchased");
    EXPECT_EQ(vdk::GetGenderInfo(1).GetName(), "Female");
    EXPECT_EQ(vdk::GetActivityLevelInfoAt(0).GetName(), "Sedentary");
    // The load keeps the keys 60001 to 60014, hence 60014 - 60001 + 1 = 14.
    EXPECT_EQ(vdk::GetNutrientCategoryCount(), 14);
    // Activities wait until someone asks for them.
    EXPECT_EQ(vdk::GetActivityInfoCount(), 0);
}

TEST_P(LookupListsTest, AFailedLoadIsReportedAndTheNextStillRuns)
{
    refdata_test::LoadReferenceRows(conn_, {"ProductCode", "UGenderInfo"});
    // Only the yield table is missing. Tables that exist but got no rows load as empty lists
    // without an error, so exactly one message is expected.
    conn_->Execute(L"DROP TABLE UYieldInfo", {});
    CRecordingProgressDisplay progress;
    EXPECT_FALSE(vdk::LoadSharedLookupLists(conn_, &progress));
    ASSERT_EQ(shownErrors_.size(), 1u);
    // With start position 0, rfind can match only at the front, which makes this a starts-with
    // test: the message opens with the name of the loader that failed.
    EXPECT_EQ(shownErrors_[0].details.rfind("vdk::LoadYieldInfoList dax ", 0), 0u) << shownErrors_[0].details;
    EXPECT_NE(shownErrors_[0].details.find("ADO Errors:"), std::string::npos);
    EXPECT_EQ(vdk::GetGenderInfoCount(), 4); // loaded after the failure
    // The failed list counts as well, because its headline is shown whether or not the load
    // succeeds.
    EXPECT_EQ(Announcements(progress.GetTexts()).size(), 6u);
}

TEST_P(LookupListsTest, NutrientCategoriesKeepOnlyTheirKeyRangeInKeyOrder)
{
    // 60000 and 60015 lie just outside the kept range, and the rows go in out of order, so both
    // the filter and the sort have work to do.
    conn_->ExecuteScript(LR"(
        INSERT INTO UNutrientGroupInfo (NutrientGroupKey, NutrientGroupName) VALUES (60014, 'MyPlate');
        INSERT INTO UNutrientGroupInfo (NutrientGroupKey, NutrientGroupName) VALUES (60000, 'None');
        INSERT INTO UNutrientGroupInfo (NutrientGroupKey, NutrientGroupName) VALUES (60015, 'Beyond');
        INSERT INTO UNutrientGroupInfo (NutrientGroupKey, NutrientGroupName) VALUES (60001, 'Energy');
    )");
    // This loader appends its own name to the caller's text even on success, whereas
    // LoadProductList empties the string.
    std::string error = "before ";
    ASSERT_TRUE(vdk::LoadNutrientCategoryInfoList(conn_, error, nullptr));
    EXPECT_EQ(error, "before vdk::LoadNutrientCategoryInfoList ");
    ASSERT_EQ(vdk::GetNutrientCategoryCount(), 2);
    EXPECT_EQ(vdk::GetNutrientCategoryInfoAt(0).GetKey(), 60001);
    EXPECT_EQ(vdk::GetNutrientCategoryInfoAt(1).GetKey(), 60014);
    // The default record itself has key 60000, so the key cannot tell it from the skipped row. The
    // empty name can, as the row was called 'None'.
    EXPECT_EQ(vdk::GetNutrientCategoryInfo(60000).GetKey(), 60000); // the default record
    EXPECT_EQ(vdk::GetNutrientCategoryInfo(60000).GetName(), "");
    EXPECT_EQ(vdk::GetNutrientCategoryInfo(60015).GetName(), "");
}

TEST_P(LookupListsTest, ProductsSortByNameAndUnknownKeysGiveTheNoneRecord)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO ProductCode (ProductKey, ProductName) VALUES (7, 'b');
        INSERT INTO ProductCode (ProductKey, ProductName) VALUES (0, '<NONE>');
        INSERT INTO ProductCode (ProductKey, ProductName) VALUES (5, 'A');
        INSERT INTO ProductCode (ProductKey, ProductName) VALUES (9, 'c');
    )");
    std::string error = "stale";
    ASSERT_TRUE(vdk::LoadProductList(conn_, error));
    EXPECT_EQ(error, "");
    std::vector<std::string> names;
    for (int i = 0; i < vdk::GetProductCount(); ++i)
        names.push_back(vdk::GetProductInfoAt(i).GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"<NONE>", "A", "b", "c"}));

    EXPECT_EQ(vdk::GetProductInfo(9).GetName(), "c");
    // Two fallbacks differ here: an unknown key gives the stored record of key 0, while a position
    // past the end gives the default record with key -1.
    EXPECT_EQ(vdk::GetProductInfo(12345).GetKey(), 0);
    EXPECT_EQ(vdk::GetProductInfoAt(vdk::GetProductCount()).GetKey(), -1);
    // The search trims blanks and tabs and ignores case, so this finds 'b'. A blank or unknown
    // name falls back to the record of key 0.
    EXPECT_EQ(vdk::FindProductByName("  B \t").GetKey(), 7);
    EXPECT_EQ(vdk::FindProductByName("   ").GetKey(), 0);
    EXPECT_EQ(vdk::FindProductByName("missing").GetKey(), 0);

    // A reload replaces the list rather than appending to it.
    ASSERT_TRUE(vdk::LoadProductList(conn_, error));
    EXPECT_EQ(vdk::GetProductCount(), 4);

    // Without a record of key 0 the fallback is the default record.
    vdk::ClearSupplierList();
    vdk::AddSupplierInfo(CSupplierInfo(3, "Acme"));
    EXPECT_EQ(vdk::GetSupplierInfo(4).GetKey(), -1);
    EXPECT_EQ(vdk::FindSupplierByName("ACME").GetKey(), 3);
}

TEST_P(LookupListsTest, ActivitiesLoadOnDemandAndAreFoundBelowTheirHeading)
{
    refdata_test::LoadReferenceRows(conn_, {"UActivityInfo"});
    std::string error;
    CRecordingProgressDisplay progress;
    ASSERT_TRUE(vdk::LoadActivityInfoList(conn_, error, &progress)) << error;
    ASSERT_GT(vdk::GetActivityInfoCount(), 10);
    const CActivityInfo cycling = vdk::GetActivityInfo(1015);
    EXPECT_EQ(cycling.GetName(), "Bicycling, general");
    EXPECT_DOUBLE_EQ(cycling.GetMETs(), 7.5);
    EXPECT_FALSE(cycling.IsHeading());
    EXPECT_TRUE(vdk::GetActivityInfo(1).IsHeading());
    EXPECT_DOUBLE_EQ(vdk::GetActivityInfo(1).GetMETs(), -1.0); // a heading has no METs
    // The first text is already a record, so this loader shows no headline of its own.
    EXPECT_EQ(progress.GetTexts().front(), "Loading Bicycling");

    // A child activity is found below its parent record.
    vdk::ClearActivityInfoList();
    // Only the heading is added to the list. Key 901 can be reached solely through it, so the
    // lookup has to search children as well as top-level records.
    CActivityInfo heading(900, "Water", -1.0, true);
    heading.AddChild(CActivityInfo(901, "Swimming", 6.0, false));
    vdk::AddActivityInfo(heading);
    EXPECT_EQ(vdk::GetActivityInfo(901).GetName(), "Swimming");
    EXPECT_EQ(vdk::GetActivityInfo(902).GetKey(), -1);
}

TEST_P(LookupListsTest, ALoadThatFailsKeepsItsTextsAndTheRowsReadSoFar)
{
    conn_->Execute(L"DROP TABLE UNutrientGroupInfo", {});
    std::string error = "start ";
    EXPECT_FALSE(vdk::LoadNutrientCategoryInfoList(conn_, error, nullptr));
    EXPECT_EQ(error.rfind("start vdk::LoadNutrientCategoryInfoList dax SelectFromTable", 0), 0u) << error;
    EXPECT_NE(error.find("ADO Errors:"), std::string::npos);

    conn_->Execute(L"DROP TABLE ProductCode", {});
    // A record put in by hand shows what a failing load does to earlier content: the list is
    // emptied all the same, and the count ends at 0 instead of 1.
    vdk::AddProductInfo(CProductInfo(3, "old"));
    error = "stale";
    EXPECT_FALSE(vdk::LoadProductList(conn_, error));
    EXPECT_EQ(error.find("stale"), std::string::npos);
    EXPECT_EQ(error.find("ADO Errors:"), std::string::npos); // products do not trace the error list
    EXPECT_EQ(vdk::GetProductCount(), 0);
}

TEST(LookupValues, LongToWStringWritesSignedDecimals)
{
    // The sign is kept and digits are not grouped, so 2000000 has no separators.
    EXPECT_EQ(vdk::LongToWString(-42), L"-42");
    EXPECT_EQ(vdk::LongToWString(2000000), L"2000000");
}

// GoogleTest runs a TEST_P body only for a suite that has been instantiated with parameters, so
// the tests above depend on this line.
KORVANA_ON_BOTH_BACKENDS(LookupListsTest);

} // namespace
