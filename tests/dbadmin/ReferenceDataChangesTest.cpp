// The Modify Database changes on both backends: each record kind added,
// renamed and removed; shipped records refused; removals take what hangs
// below and the memberships with them, all or nothing; a nutrient still on a
// supplement label stays, and its values go only as far as the user was
// told; a change to what another program copy removed is refused.

#include "dbadmin/ReferenceDataChanges.h"

#include "tests/dbadmin/SecurityTestFixture.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using ado::Variant;
using korvana::test::Backend;

namespace {

using korvana::test::DatabaseSecurity;

// Runs against the database that DatabaseSecurity sets up, using its conn_, Count, AddGroup and
// Database(). The tests write rows both through the dbadmin calls and by direct SQL, then read the
// tables back to see what a call really stored.
class ReferenceDataChanges : public DatabaseSecurity
{
protected:
    void SetUp() override
    {
        DatabaseSecurity::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before conn_ is used.
        if (IsSkipped()) {
            return;
        }
        // Two foods: 100 names the shipped supplier and product rows, 101 none.
        for (int key : {100, 101}) {
            // NutrientRefNum equals the food's own key, so nutrient values stored under reference
            // 100 belong to food 100 until another food is pointed at the same reference.
            conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, Description, Type) "
                           L"VALUES (?, ?, ?, 4)",
                           {Int(key), Int(key), Variant::FromString(L"food " + std::to_wstring(key))});
        }
    }
    // Narrows to 32 bits because a long may be 64 bits wide; the keys used here, 2000000 and up
    // included, fit.
    static Variant Int(long value) { return Variant::FromI4(static_cast<std::int32_t>(value)); }
    // Runs a count query, binding the keys to the question marks in the order given. The queries
    // passed in name their result column N.
    long N(const std::wstring& sql, std::initializer_list<long> keys = {})
    {
        std::vector<Variant> params;
        for (long key : keys) {
            params.push_back(Int(key));
        }
        return Count(sql, params);
    }
    // Reads one text value for a key. The query must name its column T and take exactly one
    // parameter; only the first row is read, and a missing row gives "(none)", so a comparison
    // fails with a readable value.
    std::string Text(const std::wstring& sql, long key)
    {
        auto rs = conn_->Query(sql, {Int(key)});
        if (rs->GetEndOfFile()) {
            return "(none)";
        }
        return QString::fromStdWString(rs->GetValue(L"T").String()).toStdString();
    }
};

// Takes a user folder and group through add, rename and removal, and checks in between that a
// shipped folder refuses both a change and a removal.
TEST_P(ReferenceDataChanges, GroupsAreAddedRenamedAndRemovedWithTheirMemberships)
{
    if (IsSkipped()) {
        return;
    }
    AddGroup(1000, 0); // a shipped folder
    std::string error;
    // Key -1 marks a record that isn't stored yet. A successful save writes the new key back into
    // the object, which is why folder.GetKey() can serve as the leaf's parent key below.
    CBaseFoodGroupInfo folder(-1, "Our folder", true, 2);
    folder.SetParentKey(1000);
    ASSERT_EQ(dbadmin::SaveGroup(conn_, folder, error), 0) << error;
    // User records get keys from 2000000 up, while the shipped rows in these tests have lower
    // ones. The later counts with >= 2000000 rely on that border to see user rows only.
    EXPECT_GE(folder.GetKey(), 2000000);
    CBaseFoodGroupInfo leaf(-1, "Our group", false, 2);
    leaf.SetParentKey(folder.GetKey());
    ASSERT_EQ(dbadmin::SaveGroup(conn_, leaf, error), 0) << error;
    // Puts food 100 into the group by direct SQL, so that the removal at the end has a membership
    // to take along.
    conn_->Execute(L"INSERT INTO BaseFoodGroup (PrimaryKey, GroupKey) VALUES (100, ?)", {Int(leaf.GetKey())});

    leaf.SetName("Our renamed group");
    // The object now carries its stored key, so the same call that added the group renames it.
    ASSERT_EQ(dbadmin::SaveGroup(conn_, leaf, error), 0) << error;
    EXPECT_EQ(Text(L"SELECT Name AS T FROM UBaseFoodGroupInfo WHERE GroupKey = ?", leaf.GetKey()),
              "Our renamed group");

    CBaseFoodGroupInfo shipped(1000, "G1000", true, 4);
    error.clear();
    EXPECT_NE(dbadmin::SaveGroup(conn_, shipped, error), 0);
    // The error text was cleared before the call, so a match can only come from this refusal.
    EXPECT_NE(error.find("can't be changed"), std::string::npos) << error;
    error.clear();
    EXPECT_NE(dbadmin::RemoveGroupTree(conn_, shipped, error), 0);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo WHERE GroupKey = 1000"), 1);

    // The folder goes with its group and the group's membership.
    std::unique_ptr<CTreeItemInfo> child =
        std::make_unique<CBaseFoodGroupInfo>(leaf.GetKey(), leaf.GetName(), false, 2);
    // The saved folder knows the leaf only through the leaf's parent key. The removal is given a
    // tree, so one is built here from the stored keys with the leaf as a child.
    CBaseFoodGroupInfo branch(folder.GetKey(), folder.GetName(), true, 2);
    branch.AddChild(child);
    error.clear();
    ASSERT_EQ(dbadmin::RemoveGroupTree(conn_, branch, error), 0) << error;
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo WHERE GroupKey >= 2000000"), 0);
    // Looking at ChildKey covers both links: shipped folder 1000 to the user folder, and the user
    // folder to the leaf.
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupTree WHERE ChildKey >= 2000000"), 0);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM BaseFoodGroup"), 0);
}

// Checks that a removal failing halfway brings back what it had already deleted.
TEST_P(ReferenceDataChanges, RemovalOfABranchIsAllOrNothing)
{
    if (IsSkipped()) {
        return;
    }
    AddGroup(1000, 0);
    std::string error;
    CBaseFoodGroupInfo folder(-1, "Our folder", true, 2);
    folder.SetParentKey(1000);
    ASSERT_EQ(dbadmin::SaveGroup(conn_, folder, error), 0) << error;
    CBaseFoodGroupInfo leaf(-1, "Ours", false, 2);
    leaf.SetParentKey(folder.GetKey());
    ASSERT_EQ(dbadmin::SaveGroup(conn_, leaf, error), 0) << error;
    // A shipped group listed below the user folder stops the removal after
    // the first child went: nothing is removed.
    CBaseFoodGroupInfo branch(folder.GetKey(), folder.GetName(), true, 2);
    std::unique_ptr<CTreeItemInfo> first =
        std::make_unique<CBaseFoodGroupInfo>(leaf.GetKey(), "Ours", false, 2);
    std::unique_ptr<CTreeItemInfo> second = std::make_unique<CBaseFoodGroupInfo>(1000, "G1000", false, 2);
    // The order matters: the removable leaf comes first and the shipped group second. The other
    // way round the refusal would come before anything was deleted, and the test would no longer
    // show that a deletion is undone.
    branch.AddChild(first);
    branch.AddChild(second);
    ASSERT_NE(dbadmin::RemoveGroupTree(conn_, branch, error), 0);
    // The message names the child that stopped the removal, not the folder the removal was asked
    // for.
    EXPECT_NE(error.find("G1000 was created by Ulvo and can't be deleted"), std::string::npos) << error;
    // Both the folder and the leaf must still be there, although the leaf had its turn before the
    // refusal.
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo WHERE GroupKey >= 2000000"), 2);
}

// An allergen is saved and removed through the same group calls, but also owns rows in
// UAllergenText, one for each language.
TEST_P(ReferenceDataChanges, AllergensKeepTheirTextsPerLanguage)
{
    if (IsSkipped()) {
        return;
    }
    // The parent folder has to exist before the allergen is saved, because a save under a missing
    // parent is refused.
    conn_->Execute(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (600000, "
                   L"'Allergens', ?, 5)",
                   {Variant::FromBool(true)});
    std::string error;
    CBaseFoodGroupInfo allergen(-1, "Lupin", false, 5);
    allergen.SetParentKey(600000);
    // The first argument is the language number. Two languages are set, so the first save must
    // leave two text rows.
    allergen.SetAllergenDescription(1, "Lupin");
    allergen.SetAllergenDescription(2, "Lupin (fr)");
    ASSERT_EQ(dbadmin::SaveGroup(conn_, allergen, error), 0) << error;
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UAllergenText WHERE GroupKey = ?", {allergen.GetKey()}), 2);
    allergen.SetName("Lupine");
    // Adds a third language while 1 and 2 stay as they were. The save must end with 3 rows;
    // inserting the texts again without replacing the old ones would give 2 + 3 = 5.
    allergen.SetAllergenDescription(3, "Altramuz");
    ASSERT_EQ(dbadmin::SaveGroup(conn_, allergen, error), 0) << error;
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UAllergenText WHERE GroupKey = ?", {allergen.GetKey()}), 3);
    ASSERT_EQ(dbadmin::RemoveGroupTree(conn_, allergen, error), 0) << error;
    // Counts the whole table, which works because this allergen is the only one with texts here.
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UAllergenText"), 0);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo WHERE GroupKey = ?", {allergen.GetKey()}), 0);
}

// A HACCP item is spread over two tables: its name is in HACCP, and URecipeHACCPInfo points to
// that name by HACCPtxtID. The test follows an item through both, together with its tree link and
// a food's link to it.
TEST_P(ReferenceDataChanges, HACCPItemsGoWithTheRecipesLinksToThem)
{
    if (IsSkipped()) {
        return;
    }
    // A shipped folder 10.
    conn_->Execute(L"INSERT INTO HACCP (HACCPtxtID, Name) VALUES (10, 'Receiving')");
    // Folder 10 needs this row as well as its name row; the key below 2000000 makes it a shipped
    // record.
    conn_->Execute(
        L"INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (10, ?, 1, 10)",
        {Variant::FromBool(true)});
    std::string error;
    CHACCPInfo folder(-1, "Our checks", true, 1);
    folder.SetParentKey(10);
    ASSERT_EQ(dbadmin::SaveHACCP(conn_, folder, error), 0) << error;
    CHACCPInfo item(-1, "Probe the soup", false, 1);
    item.SetParentKey(folder.GetKey());
    ASSERT_EQ(dbadmin::SaveHACCP(conn_, item, error), 0) << error;
    EXPECT_GE(item.GetKey(), 2000000);
    conn_->Execute(L"INSERT INTO BaseFoodHACCP (PrimaryKey, HACCPKey) VALUES (100, ?)", {Int(item.GetKey())});
    item.SetName("Probe the soup twice");
    ASSERT_EQ(dbadmin::SaveHACCP(conn_, item, error), 0) << error;
    // The join goes from the item's key to its text row, so it proves that the rename reached the
    // name this item points to.
    EXPECT_EQ(Text(L"SELECT h.Name AS T FROM HACCP h JOIN URecipeHACCPInfo i ON i.HACCPtxtID = h.HACCPtxtID "
                   L"WHERE i.HACCPKey = ?",
                   item.GetKey()),
              "Probe the soup twice");

    CHACCPInfo shipped(10, "Receiving", true, 1);
    error.clear();
    EXPECT_NE(dbadmin::RemoveHACCPTree(conn_, shipped, error), 0);
    EXPECT_NE(dbadmin::SaveHACCP(conn_, shipped, error), 0);

    // Here the saved objects themselves form the tree. Both already hold the keys that their saves
    // assigned, so the removal can find their rows.
    folder.AddChild(item);
    error.clear();
    ASSERT_EQ(dbadmin::RemoveHACCPTree(conn_, folder, error), 0) << error;
    // The one row left is shipped folder 10. The tree count below is 0 because the link from 10 to
    // the user folder goes as well as the one from that folder to the item.
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM URecipeHACCPInfo"), 1);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM URecipeHACCPTree"), 0);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM BaseFoodHACCP"), 0);
}

// Suppliers and products are flat records that a food names directly by key. Unlike a group
// membership, such a reference blocks the removal instead of being deleted with it.
TEST_P(ReferenceDataChanges, SuppliersAndProductsLeaveTheFoodsThatNameThem)
{
    if (IsSkipped()) {
        return;
    }
    // Key 5 lies below the user range, so this supplier and the product with the same key count as
    // shipped.
    conn_->Execute(L"INSERT INTO Supplier (SupplierKey, SupplierName) VALUES (5, 'Maker supplier')");
    conn_->Execute(L"INSERT INTO ProductCode (ProductKey, ProductName) VALUES (5, 'Maker product')");
    std::string error;
    CSupplierInfo supplier(-1, "Our supplier");
    CProductInfo product(-1, "Our product");
    ASSERT_EQ(dbadmin::SaveSupplier(conn_, supplier, error), 0) << error;
    ASSERT_EQ(dbadmin::SaveProduct(conn_, product, error), 0) << error;
    EXPECT_GE(supplier.GetKey(), 2000000);
    supplier.SetName("Our own supplier");
    product.SetName("Our own product");
    ASSERT_EQ(dbadmin::SaveSupplier(conn_, supplier, error), 0) << error;
    ASSERT_EQ(dbadmin::SaveProduct(conn_, product, error), 0) << error;
    EXPECT_EQ(Text(L"SELECT SupplierName AS T FROM Supplier WHERE SupplierKey = ?", supplier.GetKey()),
              "Our own supplier");
    EXPECT_EQ(Text(L"SELECT ProductName AS T FROM ProductCode WHERE ProductKey = ?", product.GetKey()),
              "Our own product");

    // Named by a food: the record stays and so does the food.
    conn_->Execute(L"UPDATE BaseFoodName SET SupplierKey = ?, ProductKey = ? WHERE PrimaryKey = 100",
                   {Int(supplier.GetKey()), Int(product.GetKey())});
    // Food 100 names both records now, so each of the two removals must be refused on its own.
    EXPECT_NE(dbadmin::RemoveSupplier(conn_, supplier, error), 0);
    EXPECT_NE(dbadmin::RemoveProduct(conn_, product, error), 0);
    // One row matching both keys shows that the refused calls didn't clear the food's references
    // either.
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE SupplierKey = ? AND ProductKey = ?",
                {supplier.GetKey(), product.GetKey()}),
              1);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM Supplier WHERE SupplierKey = ?", {supplier.GetKey()}), 1);

    // The shipped rows are refused by name.
    error.clear();
    // No food names supplier 5 at this point, so the refusal comes from its being shipped and not
    // from its being in use.
    EXPECT_NE(dbadmin::RemoveSupplier(conn_, CSupplierInfo(5, "Maker supplier"), error), 0);
    EXPECT_EQ(error, "Maker supplier was created by Ulvo and can't be deleted");
    CProductInfo shippedProduct(5, "Renamed");
    EXPECT_NE(dbadmin::SaveProduct(conn_, shippedProduct, error), 0);
    // The stored name is still the old one: the refused save wrote nothing, though the object
    // passed in says "Renamed".
    EXPECT_EQ(Text(L"SELECT ProductName AS T FROM ProductCode WHERE ProductKey = ?", 5), "Maker product");

    // No longer named: removed, the foods untouched otherwise.
    conn_->Execute(L"UPDATE BaseFoodName SET SupplierKey = 5, ProductKey = 5 WHERE PrimaryKey = 100");
    error.clear();
    ASSERT_EQ(dbadmin::RemoveSupplier(conn_, supplier, error), 0) << error;
    ASSERT_EQ(dbadmin::RemoveProduct(conn_, product, error), 0) << error;
    // Only the shipped row with key 5 is left, in this table and in ProductCode; the two foods
    // from SetUp remain as well.
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM Supplier"), 1);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM ProductCode"), 1);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM BaseFoodName"), 2);
}

// Follows one user nutrient through the removal's outcomes: 2 while supplement labels use it, 4
// when the caller was told of fewer holders than there are, and 0 once the holders passed in match
// the database.
TEST_P(ReferenceDataChanges, UserNutrientsInUseOnSupplementLabelsStay)
{
    if (IsSkipped()) {
        return;
    }
    // Key 0 belongs to a real, shipped nutrient here, so 0 must not be taken to mean "no key"; a
    // new record is marked by -1.
    conn_->Execute(L"INSERT INTO UNutrientInfo (NutrientKey, Name, IsUserCreated) VALUES (0, 'Energy', ?)",
                   {Variant::FromBool(false)});
    std::string error;
    CNutrientInfo nutrient;
    nutrient.SetNutrientKey(-1);
    nutrient.SetName("Lutein");
    nutrient.SetAbbreviatedName("Lut");
    nutrient.SetUnitOfMeasure("mg");
    nutrient.SetPrimaryGroup(60003);
    // Set on purpose to a value that must not be stored: the query after the save expects
    // IsCalculated to be FALSE.
    nutrient.SetIsCalculated(true);
    ASSERT_EQ(dbadmin::SaveUserNutrient(conn_, nutrient, error), 0) << error;
    const long key = nutrient.GetNutrientKey();
    EXPECT_GE(key, 2000000);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UNutrientInfo WHERE NutrientKey = ? AND IsUserCreated = TRUE AND "
                L"IsCalculated = FALSE AND SecondaryGroup = 0 AND PrimaryGroup = 60003",
                {key}),
              1)
        << "stored as a user nutrient";
    nutrient.SetName("Lutein and zeaxanthin");
    ASSERT_EQ(dbadmin::SaveUserNutrient(conn_, nutrient, error), 0) << error;
    EXPECT_EQ(Text(L"SELECT Name AS T FROM UNutrientInfo WHERE NutrientKey = ?", key),
              "Lutein and zeaxanthin");
    // The value hangs on reference number 100, not on a food's primary key, so any food with that
    // NutrientRefNum shares it.
    conn_->Execute(
        L"INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) VALUES (100, ?, 3)",
        {Int(key)});

    // On a supplement label of seven items: refused with the warning.
    for (int i = 0; i < 7; ++i) {
        // Foods 200 to 206 each get one supplement label and one label item, with the same number
        // used as key in all three tables.
        const int food = 200 + i;
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (?, ?, 4)",
                       {Int(food), Variant::FromString(L"item " + std::to_wstring(i))});
        conn_->Execute(L"INSERT INTO SupplementLabel (SupplementLabelKey, PrimaryKey) VALUES (?, ?)",
                       {Int(food), Int(food)});
        conn_->Execute(
            L"INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, NutrientKey) "
            L"VALUES (?, ?, ?)",
            {Int(food), Int(food), Int(key)});
    }
    error.clear();
    EXPECT_EQ(dbadmin::RemoveUserNutrient(conn_, nutrient, error), 2);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix of the message.
    EXPECT_EQ(error.rfind("The item \"Lutein and zeaxanthin\" is used by 7 other record(s).\n", 0), 0U)
        << error;
    // Seven records use the nutrient and five are named, which leaves 7 - 5 = 2.
    EXPECT_NE(error.find("\t...and 2 more items."), std::string::npos) << error;
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UNutrientInfo WHERE NutrientKey = ?", {key}), 1);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM BaseFoodNutrientData"), 1);

    // Off the supplement labels, its values still stand: two foods share the
    // values of reference 100 (100 and 201), and label 200 lists it. A removal the user was
    // not told about (or told less) removes nothing.
    conn_->Execute(L"DELETE FROM SupplementLabelItem");
    conn_->Execute(L"UPDATE BaseFoodName SET NutrientRefNum = 100 WHERE PrimaryKey = 201");
    // A label's list of nutrients is keyed by the food's primary key, so this makes food 200 the
    // one label that lists the nutrient.
    conn_->Execute(L"INSERT INTO LabelOptionNutrient (PrimaryKey, NutrientKey) VALUES (200, ?)", {Int(key)});
    dbadmin::CNutrientHolders holders;
    ASSERT_EQ(dbadmin::GetNutrientHolders(conn_, key, holders, error), 0) << error;
    // The first number counts foods and the second labels. Foods are counted, not value rows: the
    // single row under reference 100 counts twice, for foods 100 and 201.
    EXPECT_EQ(holders, (dbadmin::CNutrientHolders{2, 1}));
    // Singular and plural follow each count separately: "2 foods that have", but "1 label that
    // lists".
    EXPECT_EQ(
        dbadmin::NutrientRemovalQuestion(nutrient.GetName(), holders),
        "\"Lutein and zeaxanthin\" is held by 2 foods that have values for it and by 1 label that lists "
        "it. Deleting the nutrient deletes these values for good.\n\nDo you want to delete it?");
    // The first case stands for a user who was told nothing, the second for one told of 1 food
    // when there are 2. Being short by one food is enough for a refusal.
    for (const dbadmin::CNutrientHolders& told :
         {dbadmin::CNutrientHolders{}, dbadmin::CNutrientHolders{1, 1}}) {
        error.clear();
        EXPECT_EQ(dbadmin::RemoveUserNutrient(conn_, nutrient, error, told), 4);
        EXPECT_NE(error.find("nothing was deleted"), std::string::npos) << error;
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UNutrientInfo WHERE NutrientKey = ?", {key}), 1);
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM BaseFoodNutrientData"), 1);
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM LabelOptionNutrient"), 1);
    }
    error.clear();
    // The same holders that were read above are passed in, so what the user was told matches what
    // will be deleted.
    ASSERT_EQ(dbadmin::RemoveUserNutrient(conn_, nutrient, error, holders), 0) << error;
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UNutrientInfo WHERE NutrientKey = ?", {key}), 0);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM BaseFoodNutrientData"), 0) << "its values go with it, as told";
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM LabelOptionNutrient"), 0) << "no label names a nutrient gone";

    CNutrientInfo shipped;
    shipped.SetNutrientKey(0);
    shipped.SetName("Energy");
    error.clear();
    EXPECT_NE(dbadmin::RemoveUserNutrient(conn_, shipped, error), 0);
    EXPECT_EQ(error, "Energy was created by Ulvo and can't be deleted");
    EXPECT_NE(dbadmin::SaveUserNutrient(conn_, shipped, error), 0);
    // The refused save must not have turned the shipped row into a user nutrient.
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UNutrientInfo WHERE NutrientKey = 0 AND IsUserCreated = TRUE"),
              0);
}

// Two program copies on one database: copy A changes the records on a
// connection (and thread) of its own after copy B's window showed them; B's
// change is then refused as changed by another user, and stores nothing.
TEST_P(ReferenceDataChanges, ChangesToWhatAnotherCopyRemovedAreRefused)
{
    if (IsSkipped()) {
        return;
    }
    // What both windows showed: a user folder with a group, a HACCP folder,
    // a supplier, a product and a nutrient.
    std::string error;
    CBaseFoodGroupInfo folder(-1, "Our folder", true, 2);
    CBaseFoodGroupInfo group(-1, "Our group", false, 2);
    CHACCPInfo checks(-1, "Our checks", true, 1);
    CSupplierInfo supplier(-1, "Our supplier");
    CProductInfo product(-1, "Our product");
    CNutrientInfo nutrient;
    nutrient.SetNutrientKey(-1);
    nutrient.SetName("Lutein");
    nutrient.SetPrimaryGroup(60003);
    ASSERT_EQ(dbadmin::SaveGroup(conn_, folder, error), 0) << error;
    // The folder's key exists only after its save, so the group's parent can't be set any earlier.
    group.SetParentKey(folder.GetKey());
    ASSERT_EQ(dbadmin::SaveGroup(conn_, group, error), 0) << error;
    ASSERT_EQ(dbadmin::SaveHACCP(conn_, checks, error), 0) << error;
    ASSERT_EQ(dbadmin::SaveSupplier(conn_, supplier, error), 0) << error;
    ASSERT_EQ(dbadmin::SaveProduct(conn_, product, error), 0) << error;
    ASSERT_EQ(dbadmin::SaveUserNutrient(conn_, nutrient, error), 0) << error;
    // Taken as a baseline so that the later checks hold whatever other groups the table contains.
    const long groupCount = N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo");

    // Copy A removes every one of them.
    std::string failure;
    // The lambda uses the test's locals by reference, which is sound because the thread is joined
    // before they are changed or go away. Failures are collected in a string and asserted on the
    // main thread.
    std::thread copyA([&] {
        try {
            _ConnectionPtr other = Database().Connect();
            std::string otherError;
            std::unique_ptr<CTreeItemInfo> child =
                std::make_unique<CBaseFoodGroupInfo>(group.GetKey(), group.GetName(), false, 2);
            CBaseFoodGroupInfo branch(folder.GetKey(), folder.GetName(), true, 2);
            branch.AddChild(child);
            // A braced list is evaluated from left to right, so the removals run in the order
            // written, all on the other connection.
            const int results[] = {dbadmin::RemoveGroupTree(other, branch, otherError),
                                   dbadmin::RemoveHACCPTree(other, checks, otherError),
                                   dbadmin::RemoveSupplier(other, supplier, otherError),
                                   dbadmin::RemoveProduct(other, product, otherError),
                                   dbadmin::RemoveUserNutrient(other, nutrient, otherError)};
            for (int result : results) {
                if (result != 0) {
                    failure += otherError;
                }
            }
        } catch (const std::exception& e) {
            // An exception leaving a thread function would end the whole test program, so it is
            // turned into a failure text here.
            failure = e.what();
        }
    });
    // The join must come before failure is read: until then the other thread may still be writing
    // to it.
    copyA.join();
    ASSERT_EQ(failure, "");
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo"), groupCount - 2);

    // Copy B goes on with what its window still shows.
    CBaseFoodGroupInfo underRemoved(-1, "Under the removed folder", false, 2);
    // The object for the folder still holds its old key, so this is a new record whose parent no
    // longer exists in the database.
    underRemoved.SetParentKey(folder.GetKey());
    CHACCPInfo underRemovedCheck(-1, "Probe", false, 1);
    underRemovedCheck.SetParentKey(checks.GetKey());
    // These objects keep the keys they were stored under, so saving them is a change to an
    // existing record, not an addition. With key -1 they would simply be added.
    group.SetName("Renamed group");
    supplier.SetName("Renamed supplier");
    product.SetName("Renamed product");
    nutrient.SetName("Lutein renamed");
    // Each entry pairs a label for the failure message with one call. The entries don't depend on
    // each other's order, since each call is expected to store nothing.
    const struct
    {
        const char* change;
        std::function<int(std::string&)> run;
    } changes[] = {
        {"new group under the removed folder",
         [&](std::string& e) { return dbadmin::SaveGroup(conn_, underRemoved, e); }},
        {"renamed removed group", [&](std::string& e) { return dbadmin::SaveGroup(conn_, group, e); }},
        {"removed removed folder",
         [&](std::string& e) { return dbadmin::RemoveGroupTree(conn_, folder, e); }},
        {"new HACCP under the removed folder",
         [&](std::string& e) { return dbadmin::SaveHACCP(conn_, underRemovedCheck, e); }},
        {"removed removed HACCP", [&](std::string& e) { return dbadmin::RemoveHACCPTree(conn_, checks, e); }},
        {"renamed removed supplier",
         [&](std::string& e) { return dbadmin::SaveSupplier(conn_, supplier, e); }},
        {"removed removed supplier",
         [&](std::string& e) { return dbadmin::RemoveSupplier(conn_, supplier, e); }},
        {"renamed removed product", [&](std::string& e) { return dbadmin::SaveProduct(conn_, product, e); }},
        {"removed removed product",
         [&](std::string& e) { return dbadmin::RemoveProduct(conn_, product, e); }},
        {"renamed removed nutrient",
         [&](std::string& e) { return dbadmin::SaveUserNutrient(conn_, nutrient, e); }},
        {"removed removed nutrient",
         [&](std::string& e) { return dbadmin::RemoveUserNutrient(conn_, nutrient, e); }},
    };
    for (const auto& c : changes) {
        std::string said;
        // Both the code and the exact text are checked, so a refusal for some other reason doesn't
        // pass.
        EXPECT_EQ(c.run(said), dbadmin::kChangedByAnotherUser) << c.change << ": " << said;
        EXPECT_EQ(said, dbadmin::kChangedByAnotherUserText) << c.change;
    }
    // Still two fewer than the baseline: neither the new group nor the renamed one was inserted.
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo"), groupCount - 2) << "nothing re-created";
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupTree WHERE ParentKey = ?", {folder.GetKey()}), 0)
        << "no group hangs under a folder that is gone";
    // This test adds no shipped HACCP items, suppliers, products or nutrients, so the whole tables
    // must be empty here and below.
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM URecipeHACCPInfo"), 0);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM URecipeHACCPTree"), 0);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM Supplier"), 0);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM ProductCode"), 0);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UNutrientInfo"), 0);
}

// The text is built from a name and a list alone, so this test needs no database and runs once,
// not per backend.
TEST(NutrientInUseText, ListsFiveNamesAndCountsTheRest)
{
    const struct
    {
        int items;
        // The expected end of the text. Up to five names, the last name's line closes it with a
        // newline; beyond that the "...and" line comes last, without one. Six names give f0 to f4
        // and "1 more item", seven give "2 more items".
        const char* last;
    } cases[] = {
        {1, "\tf0\n"}, {5, "\tf4\n"}, {6, "\tf4\n\t...and 1 more item."}, {7, "\t...and 2 more items."}};
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (int i = 0; i < c.items; ++i) {
            names.push_back("f" + std::to_string(i));
        }
        const std::string text = dbadmin::NutrientInUseText("Lutein", names);
        EXPECT_EQ(
            text.rfind("The item \"Lutein\" is used by " + std::to_string(c.items) + " other record(s).", 0),
            0U);
        const std::string last = c.last;
        // Stops the test if the text is too short; otherwise the unsigned subtraction below would
        // wrap round and substr would throw.
        ASSERT_GE(text.size(), last.size());
        EXPECT_EQ(text.substr(text.size() - last.size()), last) << c.items;
        // Names count from f0, so f5 is the sixth and must not get a line of its own, even when
        // six or seven are passed.
        EXPECT_EQ(text.find("\tf5\n"), std::string::npos) << "at most five names";
    }
}

// Runs each TEST_P above once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, ReferenceDataChanges,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace
