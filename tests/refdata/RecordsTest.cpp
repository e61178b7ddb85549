/*
 * Tests the small lookup records, first in memory for defaults, validity, ordering and ownership
 * of children, then saved to and loaded from a database through the fixture's connection. A record
 * saved with key -1 is new and draws a key of 2000000 or more, and a later save under that key
 * updates its row. HACCP items spread over three tables: the item, its text, which items may
 * share, and the link to its parent. The tests look into the tables with plain SQL, so a save
 * isn't judged only by the class that made it.
 */
#include "foundation/dataaccess/Connections.h"
#include "refdata/records/ActivityInfo.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "refdata/records/HACCPInfo.h"
#include "refdata/records/LookupRecords.h"
#include "refdata/records/ProductInfo.h"
#include "tests/refdata/RefdataFixture.h"

#include <gtest/gtest.h>

using refdata_test::RefdataTest;

namespace {

long CountRows(const _ConnectionPtr& conn, const std::wstring& sql, std::vector<ado::Variant> params = {})
{
    _RecordsetPtr rs = conn->Query(sql, params);
    return rs->GetRecordCount();
}

// The statement must call its column Name and take the key as its one parameter. A missing row
// gives a marker text, so a deleted row can be told from an empty name.
std::wstring Text(const _ConnectionPtr& conn, const std::wstring& sql, long key)
{
    _RecordsetPtr rs = conn->Query(sql, {ado::Variant::FromI4(key)});
    return rs->GetRecordCount() == 0 ? L"<none>" : rs->GetValue(L"Name").String();
}

TEST(LookupRecords, DefaultsAndValidity)
{
    // The default key lies one below the first category, so an unset record sorts ahead of 60001
    // and fails the validity check.
    const CNutrientCategoryInfo none;
    EXPECT_EQ(none.GetKey(), 60000);
    EXPECT_TRUE(none.IsLessThan(CNutrientCategoryInfo(60001, "Energy")));
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE(CNutrientCategoryInfo(60014, "MyPlate").IsValid());
    EXPECT_FALSE(CNutrientCategoryInfo(60014, "").IsValid());

    const CClaimNutrientInfo claim;
    EXPECT_EQ(claim.GetName(), "");
    EXPECT_EQ(claim.GetSingularName(), "");
    EXPECT_FALSE(claim.IsNamePlural());

    EXPECT_EQ(CProductInfo().GetKey(), -1);
    EXPECT_TRUE(CProductInfo(0, "<NONE>").IsValid());
    EXPECT_FALSE(CSupplierInfo(-1, "Acme").IsValid());

    const CHACCPInfo haccp;
    EXPECT_TRUE(haccp.IsHeading());
    EXPECT_EQ(haccp.GetType(), 0);
    // Type 3 is refused where 2 passes. Key -1 marks a new item and is accepted, while -2 is not.
    EXPECT_FALSE(CHACCPInfo(-1, "Cook", false, 3).IsValid());
    EXPECT_TRUE(CHACCPInfo(-1, "Cook", false, 2).IsValid());
    EXPECT_FALSE(CHACCPInfo(-2, "Cook", false, 1).IsValid());

    struct Case
    {
        int key;
        const char* name;
        int type;
        bool valid;
    };
    // Key 0 is refused here although a product accepts it. Types 1 and 6 pass, 0 and 7 don't, and
    // an empty name fails.
    const Case groups[] = {{-1, "New", 1, true}, {0, "Zero", 1, false}, {-2, "Neg", 1, false},
                           {5, "", 1, false},    {5, "Five", 0, false}, {5, "Five", 6, true},
                           {5, "Five", 7, false}};
    for (const Case& c : groups)
        EXPECT_EQ(CBaseFoodGroupInfo(c.key, c.name, false, c.type).IsValid(), c.valid)
            << c.key << c.name << c.type;
}

TEST(LookupRecords, ActivityAndHACCPCopiesAreDeep)
{
    const CActivityInfo fresh;
    EXPECT_TRUE(fresh.IsHeading());
    EXPECT_EQ(fresh.GetKey(), -1);
    EXPECT_EQ(fresh.GetName(), "");
    EXPECT_DOUBLE_EQ(fresh.GetMETs(), -1.0);
    EXPECT_EQ(fresh.GetChildCount(), 0);
    const CActivityInfo walking(7, "Walking", 3.5, false);
    EXPECT_FALSE(walking.IsHeading());
    EXPECT_EQ(walking.GetChildCount(), 0);

    CActivityInfo source(1, "Sports", -1.0, true);
    source.AddChild(walking);
    // Copies the children as well, so a child added to the copy leaves the source at one.
    CActivityInfo copy = source;
    copy.AddChild(CActivityInfo(8, "Running", 9.0, false));
    EXPECT_EQ(source.GetChildCount(), 1);
    EXPECT_EQ(copy.GetChildCount(), 2);

    CHACCPInfo item(3, "Keep cold", false, 1);
    item.AddChild(CHACCPInfo(4, "Below 5 C", false, 1));
    EXPECT_TRUE(item.GetChildren().empty()); // only headings hold children
    CHACCPInfo heading(2, "Storage", true, 1);
    heading.AddChild(item);
    CHACCPInfo child;
    EXPECT_TRUE(heading.GetChildAt(0, child));
    EXPECT_EQ(child.GetName(), "Keep cold");
    EXPECT_FALSE(heading.GetChildAt(1, child));
}

TEST(LookupRecords, TreeNodesOwnTheirChildren)
{
    CBaseFoodGroupInfo leaf(10, "Leaf", false, 1);
    std::unique_ptr<CTreeItemInfo> child = std::make_unique<CBaseFoodGroupInfo>(11, "Child", false, 1);
    // AddChild takes the pointer by reference and moves from it only when it succeeds, so the same
    // child can be offered to the folder after the leaf has refused it.
    EXPECT_FALSE(leaf.AddChild(child));
    EXPECT_NE(child, nullptr); // the caller keeps what a leaf refuses
    CBaseFoodGroupInfo folder(12, "Folder", true, 1);
    EXPECT_TRUE(folder.AddChild(child));
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(folder.GetChildCount(), 1u);
    EXPECT_EQ(folder.GetChild(0)->GetKey(), 11);
    EXPECT_EQ(folder.GetChild(1), nullptr);
    // Order and equality go by key: the two records with key 3 are equal despite different names
    // and heading flags.
    EXPECT_TRUE(CTreeItemInfo(3, "a", true) < CTreeItemInfo(4, "b", true));
    EXPECT_TRUE(CTreeItemInfo(3, "a", true) == CTreeItemInfo(3, "b", false));
    // Reading a language without a text neither fails nor invents one.
    EXPECT_EQ(folder.GetAllergenDescription(2), "");
}

class RecordsTest : public RefdataTest
{
};

TEST_P(RecordsTest, ProductSaveDrawsKeysForNewRowsAndRefusesASecondKeyZero)
{
    // Occupies key 0, so that the later save under key 0 has a row it must not overwrite.
    conn_->Execute(L"INSERT INTO ProductCode (ProductKey, ProductName) VALUES (0, '<NONE>')", {});
    std::string error;

    CProductInfo flour(-1, "Flour");
    ASSERT_EQ(flour.SaveToDB(conn_, error), 0) << error;
    EXPECT_GE(flour.GetKey(), 2000000);
    EXPECT_EQ(Text(conn_, L"SELECT ProductName AS Name FROM ProductCode WHERE ProductKey=?", flour.GetKey()),
              L"Flour");
    const int key = flour.GetKey();
    // The record now has a stored key, so the next save updates its row and keeps the key.
    flour.SetName("Bread flour");
    ASSERT_EQ(flour.SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(flour.GetKey(), key);
    EXPECT_EQ(Text(conn_, L"SELECT ProductName AS Name FROM ProductCode WHERE ProductKey=?", key),
              L"Bread flour");

    CProductInfo none(0, "Nothing");
    EXPECT_EQ(none.SaveToDB(conn_, error), 2);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Text(conn_, L"SELECT ProductName AS Name FROM ProductCode WHERE ProductKey=?", 0), L"<NONE>");

    // A positive key without a row is inserted as given; no new key is drawn for it.
    CSupplierInfo five(5, "Mill");
    ASSERT_EQ(five.SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(five.GetKey(), 5);
    EXPECT_EQ(Text(conn_, L"SELECT SupplierName AS Name FROM Supplier WHERE SupplierKey=?", 5), L"Mill");
    EXPECT_EQ(CountRows(conn_, L"SELECT * FROM Supplier"), 1);
}

TEST_P(RecordsTest, ActivitySavesAndLoadsByKey)
{
    std::string error;
    CActivityInfo swim(-1, "Swimming", 6.0, false);
    ASSERT_EQ(swim.SaveToDB(conn_, error), 0) << error;
    EXPECT_GE(swim.GetKey(), 2000000);

    CActivityInfo loaded;
    loaded.SetKey(swim.GetKey());
    error.clear();
    ASSERT_EQ(loaded.LoadFromDB(conn_, error), 0) << error;
    EXPECT_EQ(loaded.GetName(), "Swimming");
    EXPECT_FALSE(loaded.IsHeading());

    // Renaming keeps the stored heading flag.
    loaded.SetName("Swimming laps");
    // Changes the flag in memory only: the update writes the name but not this, as the fresh load
    // shows.
    loaded.SetIsHeading(true);
    ASSERT_EQ(loaded.SaveToDB(conn_, error), 0) << error;
    CActivityInfo again;
    again.SetKey(swim.GetKey());
    ASSERT_EQ(again.LoadFromDB(conn_, error), 0);
    EXPECT_EQ(again.GetName(), "Swimming laps");
    EXPECT_FALSE(again.IsHeading());

    CActivityInfo missing;
    missing.SetKey(12345);
    error.clear();
    EXPECT_EQ(missing.LoadFromDB(conn_, error), 1);
    EXPECT_NE(error.find("CActivityInfo::LoadFromDB - Failed to load Activity info from database."),
              std::string::npos);
}

TEST_P(RecordsTest, HACCPSaveInsertsTextItemAndLink)
{
    std::string error;
    CHACCPInfo heading(-1, "Storage", true, 1);
    // The heading has to be saved first, because the item's link stores the key drawn here.
    ASSERT_EQ(heading.SaveToDB(conn_, error), 0) << error;
    EXPECT_GE(heading.GetKey(), 2000000);
    EXPECT_GE(heading.GetTextId(), 2000000);
    EXPECT_EQ(CountRows(conn_, L"SELECT * FROM URecipeHACCPTree"), 0); // top level: no link

    CHACCPInfo item(-1, "Don't reheat", false, 1);
    item.SetParentKey(heading.GetKey());
    ASSERT_EQ(item.SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(CountRows(conn_, L"SELECT * FROM URecipeHACCPTree WHERE ParentKey=? AND ChildKey=?",
                        {ado::Variant::FromI4(heading.GetKey()), ado::Variant::FromI4(item.GetKey())}),
              1);
    EXPECT_EQ(Text(conn_, L"SELECT Name FROM HACCP WHERE HACCPtxtID=?", item.GetTextId()), L"Don't reheat");

    CHACCPInfo loaded;
    loaded.SetKey(item.GetKey());
    ASSERT_EQ(loaded.LoadFromDB(conn_, error), 0) << error;
    EXPECT_EQ(loaded.GetName(), "Don't reheat");
    EXPECT_EQ(loaded.GetParentKey(), heading.GetKey());
    EXPECT_EQ(loaded.GetType(), 1);
    EXPECT_FALSE(loaded.IsHeading());

    // Names stored with doubled apostrophes read back with single ones.
    conn_->Execute(L"UPDATE HACCP SET Name = 'Don''''t stir' WHERE HACCPtxtID = ?",
                   {ado::Variant::FromI4(item.GetTextId())});
    ASSERT_EQ(loaded.LoadFromDB(conn_, error), 0) << error;
    EXPECT_EQ(loaded.GetName(), "Don't stir");

    // A new item under a name that a text already has writes nothing, and
    // says that the name is taken.
    const long rows = CountRows(conn_, L"SELECT * FROM URecipeHACCPInfo");
    // The name belongs to a heading while this is a plain item, so the two kinds share one set of
    // names.
    CHACCPInfo twin(-1, "Storage", false, 1);
    EXPECT_EQ(twin.SaveToDB(conn_, error), 2);
    EXPECT_EQ(error, "Duplicate HACCP name: another HACCP item already has the name \"Storage\". ");
    EXPECT_EQ(CountRows(conn_, L"SELECT * FROM URecipeHACCPInfo"), rows);
    EXPECT_EQ(CountRows(conn_, L"SELECT * FROM HACCP"), 2);
}

TEST_P(RecordsTest, HACCPRenameMovesTheItemToItsNewTextWithoutOrphans)
{
    std::string error;
    CHACCPInfo cold(-1, "Keep cold", false, 1);
    CHACCPInfo hot(-1, "Keep hot", false, 1);
    ASSERT_EQ(cold.SaveToDB(conn_, error), 0) << error;
    ASSERT_EQ(hot.SaveToDB(conn_, error), 0) << error;
    // Taken before the rename, because saving replaces the id in the record.
    const int oldText = cold.GetTextId();

    cold.SetName("Keep chilled");
    // The rename doesn't edit the text row: the item is pointed at a new one, and the old row, now
    // without an item, is deleted.
    ASSERT_EQ(cold.SaveToDB(conn_, error), 0) << error;
    EXPECT_NE(cold.GetTextId(), oldText);
    EXPECT_EQ(Text(conn_,
                   L"SELECT h.Name FROM URecipeHACCPInfo i JOIN HACCP h ON h.HACCPtxtID = i.HACCPtxtID "
                   L"WHERE i.HACCPKey=?",
                   cold.GetKey()),
              L"Keep chilled");
    EXPECT_EQ(Text(conn_, L"SELECT Name FROM HACCP WHERE HACCPtxtID=?", oldText), L"<none>");

    // Renaming to another item's name is refused, not silently ignored.
    cold.SetName("Keep hot");
    EXPECT_EQ(cold.SaveToDB(conn_, error), 2);
    EXPECT_NE(error.find("Duplicate HACCP name"), std::string::npos);
    EXPECT_EQ(Text(conn_,
                   L"SELECT h.Name FROM URecipeHACCPInfo i JOIN HACCP h ON h.HACCPtxtID = i.HACCPtxtID "
                   L"WHERE i.HACCPKey=?",
                   cold.GetKey()),
              L"Keep chilled");
}

TEST_P(RecordsTest, HACCPRemoveKeepsSharedTextsAndRefusesHeadingsWithItems)
{
    std::string error;
    CHACCPInfo heading(-1, "Cooking", true, 2);
    ASSERT_EQ(heading.SaveToDB(conn_, error), 0) << error;
    CHACCPInfo item(-1, "Cook to 74 C", false, 2);
    item.SetParentKey(heading.GetKey());
    ASSERT_EQ(item.SaveToDB(conn_, error), 0) << error;
    // A second item sharing the text (as older databases hold them).
    conn_->Execute(
        L"INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (77, FALSE, "
        L"2, ?)",
        {ado::Variant::FromI4(item.GetTextId())});
    conn_->ExecuteScript(L"INSERT INTO BaseFoodName (PrimaryKey, Description) VALUES (5000, 'Soup')");
    // Makes a food use the item, so that removing the item has this reference to clear as well as
    // its tree link.
    conn_->Execute(L"INSERT INTO BaseFoodHACCP (PrimaryKey, HACCPKey) VALUES (5000, ?)",
                   {ado::Variant::FromI4(item.GetKey())});

    // Refused while a child is linked, with no item deleted: the three rows are the heading, the
    // item and 77. The children have to go first, then the heading.
    EXPECT_EQ(heading.RemoveFromDB(conn_, error), 1);
    EXPECT_NE(error.find("remove them first"), std::string::npos);
    EXPECT_EQ(CountRows(conn_, L"SELECT * FROM URecipeHACCPInfo"), 3);

    // Clears the food's use and the parent link, but the text stays because 77 still points to it.
    ASSERT_EQ(item.RemoveFromDB(conn_, error), 0) << error;
    EXPECT_EQ(CountRows(conn_, L"SELECT * FROM BaseFoodHACCP"), 0);
    EXPECT_EQ(CountRows(conn_, L"SELECT * FROM URecipeHACCPTree"), 0);
    EXPECT_EQ(Text(conn_, L"SELECT Name FROM HACCP WHERE HACCPtxtID=?", item.GetTextId()), L"Cook to 74 C");

    ASSERT_EQ(heading.RemoveFromDB(conn_, error), 0) << error;
    EXPECT_EQ(Text(conn_, L"SELECT Name FROM HACCP WHERE HACCPtxtID=?", heading.GetTextId()), L"<none>");
    // Removal works here from the key and text id alone, without a load. As 77 is the last user,
    // the shared text goes too and the table ends up empty.
    CHACCPInfo shared;
    shared.SetKey(77);
    shared.SetTextId(item.GetTextId());
    ASSERT_EQ(shared.RemoveFromDB(conn_, error), 0) << error;
    EXPECT_EQ(CountRows(conn_, L"SELECT * FROM HACCP"), 0);
}

KORVANA_ON_BOTH_BACKENDS(RecordsTest);

} // namespace
