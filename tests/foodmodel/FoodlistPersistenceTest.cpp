/*
 * Saves foodlists to real tables and loads them back, checking the status codes, the error text
 * and the rows left behind. The fixture creates a header table and an item table, while the foods
 * themselves live in an in-memory store that tests alter between saving and loading. A load reads
 * the header, then makes an item for each row and loads its food, so deleting a food, making its
 * key fail or emptying a registered kind breaks one chosen step. Kinds and stored foods are shared
 * by the program and have to be put back after use.
 */
#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Recordsets.h"
#include "tests/foodmodel/FoodlistFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace foodlist_test;
using korvana::test::SchemaTest;

namespace {

// Cancels when asked for the n-th time (0: never) and records what it was told.
class CCancellingProgress : public CIProgressDisplay
{
public:
    // cancelAt counts the questions from 1. The counter is raised before it is compared, so it
    // never equals 0 and a value of 0 lets the whole load run.
    explicit CCancellingProgress(int cancelAt) : cancelAt_(cancelAt) {}

    void SetText(std::string text) override { log.push_back("text:" + text); }
    bool ConfirmCancel(std::string text) override
    {
        log.push_back("ask:" + text);
        return ++asked_ == cancelAt_;
    }
    void SetRange(int low, int high, int step) override
    {
        log.push_back("range:" + std::to_string(low) + "-" + std::to_string(high) + "/" +
                      std::to_string(step));
    }
    void Step() override { log.push_back("step"); }
    void PushText(std::string caption) override { log.push_back("push:" + caption); }
    // The argument is ignored, so the log shows only that the caption was taken off again.
    void PopText(std::string) override { log.push_back("pop"); }

    std::vector<std::string> log;

private:
    int cancelAt_;
    int asked_ = 0;
};

// Protein is 10 g per `grams`, and one cup weighs 200 g. The cup is what lets a test measure an
// item by volume and later take that ability away.
StoredFood Food(const std::string& name, double grams)
{
    StoredFood food;
    food.name = name;
    food.grams = grams;
    food.values = {{kProtein, 10}};
    food.servingMeasure = kCup;
    food.servingQuantity = 1;
    food.servingGrams = 200;
    return food;
}

class FoodlistDb : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // Without a connection there are no tables to create and nothing to register, so the
        // set-up ends here and kinds_ stays null.
        if (!conn_)
            return;
        daxLayer::ExecuteSQLnoResults(conn_,
                                      L"CREATE TABLE TestFoodlist (ListKey INTEGER NOT NULL PRIMARY KEY, "
                                      L"Name TEXT)");
        daxLayer::ExecuteSQLnoResults(
            conn_,
            L"CREATE TABLE TestFoodlistItem (ItemRowKey INTEGER NOT NULL PRIMARY KEY, ListKey INTEGER, "
            L"ItemKey INTEGER, ItemYieldKey INTEGER, ItemDataType INTEGER, Quantity FLOAT, "
            L"MeasureKey INTEGER, DisplayOrder INTEGER, ItemName TEXT, ItemNote TEXT)");
        kinds_ = std::make_unique<FoodlistKindsScope>();
        // These keys are the ones ThreeItemList looks up, and tests change or erase the entries to
        // make a later load behave differently.
        CMemoryIngredient::StoredFoods()[2'000'001] = Food("Flour", 100);
        CMemoryIngredient::StoredFoods()[2'000'002] = Food("Sugar", 100);
        CMemoryIngredient::StoredFoods()[2'000'003] = Food("Salt", 100);
    }
    void TearDown() override
    {
        // Undoes the registrations before the base class tears down its part. If the set-up ended
        // early the pointer is null and the reset does nothing.
        kinds_.reset();
        SchemaTest::TearDown();
    }

    // A list of the three stored foods, 100, 50 and 5 g.
    std::unique_ptr<CTestFoodlist> ThreeItemList(int key = 2'100'000)
    {
        auto list = MakeFoodlist(key);
        const std::vector<std::pair<int, double>> items = {{2'000'001, 100}, {2'000'002, 50}, {2'000'003, 5}};
        for (const auto& [foodKey, grams] : items) {
            auto food = MakeIngredient(foodKey, CMemoryIngredient::StoredFoods()[foodKey]);
            std::unique_ptr<CFoodlistItem> item = MakeItem(std::move(food), grams, kGram);
            item->SetNote("note " + std::to_string(foodKey));
            // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
            // cannot be used in a function that returns the list.
            EXPECT_TRUE(list->AddFoodlistItem(item, CFoodlist::kAppend, -1));
        }
        return list;
    }

    // Counts the rows of all lists together, so it suits only tests that know which lists have
    // been saved so far.
    long ItemRowCount()
    {
        _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(conn_, L"SELECT ItemRowKey FROM TestFoodlistItem");
        const long count = rs->GetRecordCount();
        rs->Close();
        return count;
    }

    // Returns the list even when the load failed, so that a test can check which items were kept.
    // The status and the error come back through the references.
    std::unique_ptr<CTestFoodlist> Load(int key, int& status, std::string& error,
                                        CIProgressDisplay* progress = nullptr)
    {
        auto list = std::make_unique<CTestFoodlist>(key);
        // The fresh list gets its containers before the load, which has to put items into them.
        list->CreateLists();
        status = list->LoadFromDB(CMeasuredQuantity(1, kWholeItem), conn_, error, progress);
        return list;
    }

    // Held by pointer so that the scope starts and ends with SetUp and TearDown and not with the
    // fixture object.
    std::unique_ptr<FoodlistKindsScope> kinds_;
};

TEST_P(FoodlistDb, SaveAndLoadRoundTrip)
{
    auto list = ThreeItemList();
    std::string error;
    ASSERT_EQ(list->SaveToDB(conn_, error), 0) << error;
    // Saving again rewrites the rows instead of adding to them.
    ASSERT_EQ(list->SaveToDB(conn_, error), 0) << error;
    // Two saves of three items still leave three rows; a save that only added rows would leave six
    // or fail on the primary key.
    EXPECT_EQ(ItemRowCount(), 3);
    EXPECT_EQ(error, "");

    int status = -1;
    auto loaded = Load(2'100'000, status, error);
    ASSERT_EQ(status, 0) << error;
    EXPECT_EQ(loaded->GetName(), "Test list");
    ASSERT_EQ(loaded->GetFoodlistItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CFoodlistItem* original = list->GetFoodlistItem(i);
        CFoodlistItem* item = loaded->GetFoodlistItem(i);
        // The item key is stored with its row, so an item keeps its identity across a save and a
        // load.
        EXPECT_EQ(item->GetFoodlistItemKey(), original->GetFoodlistItemKey());
        EXPECT_EQ(item->GetName(), original->GetName());
        EXPECT_EQ(item->GetNote(), original->GetNote());
        EXPECT_EQ(item->GetDisplayOrder(), i);
        EXPECT_EQ(item->GetParentKey(), 2'100'000);
        ASSERT_TRUE(item->HasData());
    }
    // The foods were loaded at the items' amounts: 10 g protein per 100 g.
    CNutrientFormatOption whole(1, kWholeItem, 6, 4);
    // 100 + 50 + 5 g give 155 g, and at 10 g of protein per 100 g that is 15.5 g.
    EXPECT_NEAR(loaded->GetWeight(whole), 155, 1e-9);
    EXPECT_NEAR(loaded->GetNutrientValue(kProtein, whole), 15.5, 1e-9);

    // An empty list saves and loads with no rows.
    auto empty = MakeFoodlist(2'100'001);
    ASSERT_EQ(empty->SaveToDB(conn_, error), 0) << error;
    auto emptyLoaded = Load(2'100'001, status, error);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(emptyLoaded->GetFoodlistItemCount(), 0);

    // A new header key is free in the header table.
    const long newKey = list->GetUniqueKey(conn_);
    // New keys start at 2'000'000, and both keys already saved above have to be avoided.
    EXPECT_GE(newKey, 2'000'000);
    EXPECT_NE(newKey, 2'100'000);
    EXPECT_NE(newKey, 2'100'001);

    // A header that is not there: 1, nothing said, the list as it was.
    error.clear();
    auto missing = Load(2'100'002, status, error);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(error, "");
}

TEST_P(FoodlistDb, SaveRefusalsAndFailures)
{
    // A user's list with a key in the maker's range is refused before writing.
    auto low = ThreeItemList(1'500'000);
    std::string error = "before.";
    // The key 1'500'000 lies below 2'000'000. The message is appended to what the string already
    // holds, with a space in front, so callers can collect several messages in one string.
    EXPECT_EQ(low->SaveToDB(conn_, error), 1);
    EXPECT_EQ(error, "before. Ulvo Error: Foodlist key is in range of Ulvo codes.");
    EXPECT_EQ(ItemRowCount(), 0);
    // One of the maker's items may be saved under such a key.
    low->SetUlvoCode(7);
    error.clear();
    EXPECT_EQ(low->SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(ItemRowCount(), 3);

    // An item without a key stops the save after the header was written, and
    // before any item row was touched: the stored rows stay as they were.
    auto list = ThreeItemList();
    ASSERT_EQ(list->SaveToDB(conn_, error), 0) << error;
    list->SetName("Renamed");
    // The second item is chosen on purpose: the first still has a valid key, so a save that
    // checked each key only as it wrote that row would already have touched the table.
    list->GetFoodlistItem(1)->SetFoodlistItemKey(-1);
    error.clear();
    EXPECT_EQ(list->SaveToDB(conn_, error), 1);
    EXPECT_EQ(error, " Foodlist item key is undefined.");
    // Selects by list key, because the three rows saved under 1'500'000 are still in the table and
    // ItemRowCount would include them.
    _RecordsetPtr rs =
        daxLayer::SelectFromTable(conn_, 2'100'000, L"TestFoodlistItem", L"ListKey", ado::adLockReadOnly);
    EXPECT_EQ(rs->GetRecordCount(), 3);
    rs->Close();
    int status = -1;
    auto reloaded = Load(2'100'000, status, error);
    // The new name is there although the save answered 1, so a failed save can leave a changed
    // header above the old item rows.
    EXPECT_EQ(reloaded->GetName(), "Renamed");

    // A missing item table: the failure is reported with the routine's name.
    daxLayer::ExecuteSQLnoResults(conn_, L"DROP TABLE TestFoodlistItem");
    error.clear();
    EXPECT_EQ(list->RemoveFoodlistItems(conn_, error), 1);
    EXPECT_NE(error.find("CFoodlist::RemoveFoodlistItems"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(list->SaveToDB(conn_, error), 1);
    EXPECT_FALSE(error.empty());
}

TEST_P(FoodlistDb, ItemsWhoseFoodsAreGoneBrokenOrUnconvertible)
{
    auto list = ThreeItemList();
    // The third item is measured in cups, which salt has...
    list->GetFoodlistItem(2)->SetAmount(CMeasuredQuantity(1, kCup));
    std::string error;
    ASSERT_EQ(list->SaveToDB(conn_, error), 0) << error;

    // ... until it loses that measure; sugar is deleted altogether.
    CMemoryIngredient::StoredFoods()[2'000'003].servingMeasure = 0;
    // Erased from the store only. Nothing was entered in BaseFoodName either, so the load finds
    // that the food is gone and not merely unreadable.
    CMemoryIngredient::StoredFoods().erase(2'000'002);
    error = "";
    int status = -1;
    auto loaded = Load(2'100'000, status, error);
    // Neither problem fails the load: the status is 0 and all three items are kept, two of them
    // without a food.
    EXPECT_EQ(status, 0) << error;
    ASSERT_EQ(loaded->GetFoodlistItemCount(), 3);
    EXPECT_TRUE(loaded->GetFoodlistItem(0)->HasData());
    EXPECT_FALSE(loaded->GetFoodlistItem(1)->HasData());
    // The food can no longer supply its name, so "Sugar" comes from the name saved in the item's
    // own row.
    EXPECT_EQ(loaded->GetFoodlistItem(1)->GetDisplayName(), "NO DATA:  Sugar");
    EXPECT_NE(error.find("Warning: the food of \"Sugar\" (key 2000002) no longer exists"), std::string::npos)
        << error;
    EXPECT_FALSE(loaded->GetFoodlistItem(2)->HasData());
    EXPECT_EQ(loaded->GetFoodlistItem(2)->GetDisplayName(), "NO DATA:  Salt");
    // The cup is kept although salt can no longer be measured by it, so the stored amount is not
    // lost along with the food.
    EXPECT_EQ(loaded->GetFoodlistItem(2)->GetAmountMeasureKey(), kCup);

    // A food whose row is there but cannot be read fails the load; the items
    // before it stay.
    daxLayer::ExecuteSQLnoResults(conn_, L"INSERT INTO BaseFoodName (PrimaryKey) VALUES (?)",
                                  {ado::Variant::FromI4(2'000'002)});
    // The row just inserted makes the food count as existing, so this failure cannot be taken for
    // a deleted food and has to be reported as an error.
    CMemoryIngredient::FailingKeys().push_back(2'000'002);
    error = "";
    loaded = Load(2'100'000, status, error);
    EXPECT_EQ(status, 1);
    EXPECT_NE(error.find("connection lost"), std::string::npos) << error;
    // Only flour, which was read before the failure, is left; salt is not tried after sugar fails.
    EXPECT_EQ(loaded->GetFoodlistItemCount(), 1);

    // When it cannot even be told whether the food is still there (no kind
    // for its data type), the load fails too.
    CMemoryIngredient::FailingKeys().clear();
    // The kind table is shared, so the old entry is kept and put back straight after the load.
    // Flour is already of data type 1, so the load stops at the first row with no items.
    auto previous = CBaseFoodInterfaceFactory::RegisterKind(1, {});
    error = "";
    loaded = Load(2'100'000, status, error);
    CBaseFoodInterfaceFactory::RegisterKind(1, previous);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(loaded->GetFoodlistItemCount(), 0);
    EXPECT_NE(error.find("Failed to allocate basefood."), std::string::npos) << error;
}

TEST_P(FoodlistDb, ProgressAndCancel)
{
    auto list = ThreeItemList();
    std::string error;
    ASSERT_EQ(list->SaveToDB(conn_, error), 0) << error;

    CCancellingProgress whole(0);
    int status = -1;
    auto loaded = Load(2'100'000, status, error, &whole);
    EXPECT_EQ(status, 0);
    // The range covers the three items. Each one takes a step and then asks with the food's name,
    // and at the end the text is cleared and the caption is popped.
    const std::vector<std::string> expected = {
        "range:0-3/1", "push:Test list", "step",     "ask:Flour", "step",
        "ask:Sugar",   "step",           "ask:Salt", "text:",     "pop"};
    EXPECT_EQ(whole.log, expected);

    // The second question is the one about sugar. Answering yes ends the load with status 4, and
    // only flour, finished before it, stays in the list.
    CCancellingProgress cancel(2);
    loaded = Load(2'100'000, status, error, &cancel);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(loaded->GetFoodlistItemCount(), 1);
    // The caption is popped on the cancelled path as well, so the display is not left with the
    // list's name on it.
    EXPECT_EQ(cancel.log.back(), "pop");
}

TEST_P(FoodlistDb, RowsWithoutAnItemKindAndRefresh)
{
    auto list = ThreeItemList();
    std::string error;
    ASSERT_EQ(list->SaveToDB(conn_, error), 0) << error;

    {
        // No item kind: rows exist but no item can be made.
        auto previous = CBaseFoodInterfaceFactory::RegisterKind(9, {});
        int status = -1;
        auto loaded = Load(2'100'000, status, error);
        CBaseFoodInterfaceFactory::RegisterKind(9, previous);
        EXPECT_EQ(status, CFoodlist::kNoItemCreated);
        EXPECT_EQ(loaded->GetFoodlistItemCount(), 0);
    }

    // Refresh reloads every item's food; two that fail are both reported.
    CMemoryIngredient::StoredFoods()[2'000'001].values[kProtein] = 20;
    // Sugar and salt fail while flour can still be read. Their rows in BaseFoodName, inserted
    // next, make them count as existing foods that could not be loaded.
    CMemoryIngredient::FailingKeys() = {2'000'002, 2'000'003};
    daxLayer::ExecuteSQLnoResults(conn_, L"INSERT INTO BaseFoodName (PrimaryKey) VALUES (?)",
                                  {ado::Variant::FromI4(2'000'002)});
    daxLayer::ExecuteSQLnoResults(conn_, L"INSERT INTO BaseFoodName (PrimaryKey) VALUES (?)",
                                  {ado::Variant::FromI4(2'000'003)});
    error.clear();
    EXPECT_EQ(list->Refresh(conn_, error, nullptr), 1);
    std::size_t failures = 0;
    // Each search starts one character after the last hit, so every message is counted once. Two
    // hits prove that the refresh went on to salt after sugar had failed.
    for (std::size_t at = error.find("Refresh failed"); at != std::string::npos;
         at = error.find("Refresh failed", at + 1))
        ++failures;
    EXPECT_EQ(failures, 2u) << error;
    CNutrientFormatOption request(100, kGram, 6, 1);
    // Flour now has 20 g of protein per 100 g, so 100 g give 20: the item was refreshed even
    // though the call as a whole answered 1.
    EXPECT_NEAR(list->GetFoodlistItem(0)->GetNutrientValue(kProtein, request), 20, 1e-9);
}

TEST_P(FoodlistDb, ListsThatHoldTheirSubListsSaveThemFirst)
{
    for (const bool contains : {false, true}) {
        SCOPED_TRACE(contains ? "a diet list" : "a recipe");
        // Both rounds use the same list keys, so the headers of the first are removed to keep them
        // out of the second round's count.
        daxLayer::ExecuteSQLnoResults(conn_, L"DELETE FROM TestFoodlist");
        auto sub = ThreeItemList(2'200'000);
        // Read now, because `sub` is moved into the item below and is null afterwards.
        const int subItemKey = sub->GetFoodlistItem(0)->GetFoodlistItemKey();
        auto list = MakeFoodlist(2'100'000);
        list->containsFoodlists = contains;
        std::unique_ptr<CFoodlistItem> item = MakeItem(std::move(sub), 1, kWholeItem);
        ASSERT_TRUE(list->AddFoodlistItem(item, CFoodlist::kAppend, -1));
        std::string error;
        ASSERT_EQ(list->SaveToDB(conn_, error), 0) << error;
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(conn_, 2'200'000, L"TestFoodlist", L"ListKey", ado::adLockReadOnly);
        // A header under the sub-list's key appears only when the outer list is marked as holding
        // its foodlists; otherwise the sub-list is referred to but not written.
        EXPECT_EQ(rs->GetRecordCount(), contains ? 1 : 0);
        rs->Close();
        // Without that mark the sub-list was never stored, so there is nothing to load back in
        // this round.
        if (!contains)
            continue;

        // Loaded back, the sub-list's items get new keys.
        auto loaded = std::make_unique<CTestFoodlist>(2'100'000);
        loaded->CreateLists();
        // The new list knows nothing of the mark used when saving, so it is set again before the
        // load.
        loaded->containsFoodlists = true;
        ASSERT_EQ(loaded->LoadFromDB(CMeasuredQuantity(1, kWholeItem), conn_, error, nullptr), 0) << error;
        ASSERT_EQ(loaded->GetFoodlistItemCount(), 1);
        CFoodlist* loadedSub = loaded->GetFoodlistItem(0)->GetFoodlist();
        ASSERT_NE(loadedSub, nullptr);
        ASSERT_EQ(loadedSub->GetFoodlistItemCount(), 3);
        // Differs from the top level, where an item keeps its key through a save and a load, so
        // code must not find a sub-list's items by keys remembered from before.
        EXPECT_NE(loadedSub->GetFoodlistItem(0)->GetFoodlistItemKey(), subItemKey);
    }
}

// Tests written with TEST_P run only once their fixture is instantiated with parameters, which is
// done here for all the FoodlistDb tests.
KORVANA_ON_BOTH_BACKENDS(FoodlistDb);

} // namespace
