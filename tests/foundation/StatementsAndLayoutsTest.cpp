#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/IngredientStatements.h"
#include "foundation/persist/ReferenceDeletes.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using ado::Variant;
using korvana::test::BackendTest;

namespace {

Variant Int(long v)
{
    return Variant::FromI4(static_cast<std::int32_t>(v));
}

TEST(IngredientStatementInfo, KeysTextsAndLimits)
{
    CIngredientStatementInfo s;
    EXPECT_EQ(s.GetKey(), -1);
    EXPECT_TRUE(s.IsEmpty());
    s.SetKey(0);
    EXPECT_EQ(s.GetKey(), -1);
    s.SetLanguageData(3, false, "", "agua");
    EXPECT_FALSE(s.IsEmpty());
    s.SetLanguageData(9, true, "Alt", "crème"); // any other language is English
    EXPECT_EQ(s.GetAltName(1), "Alt");
    std::string text;
    s.GetStatementText(text, 1, true);
    EXPECT_EQ(text, "CRÈME");
    EXPECT_TRUE(s.IsShorterThan(6));
    EXPECT_FALSE(s.IsShorterThan(5)) << "five characters, not six bytes, reach the limit";
    s.SetKey(12);
    s.Reset();
    EXPECT_EQ(s.GetKey(), -1);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_FALSE(s.GetLanguageData(3).GetUserAdded()) << "Reset keeps the flags";
}

class Statements : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        Database().LoadSchema();
        CPersist::RegisterDatabaseProcedures();
        conn_ = Connect();
    }
    void Row(long key, long language, const std::wstring& alt, const std::wstring& text)
    {
        conn_->Execute(L"INSERT INTO BaseFoodIngredientStatement (IngStmtKey, LanguageEnum, IngStmtAltName, "
                       L"IngStmtText, UserAdded) VALUES (?, ?, ?, ?, ?)",
                       {Int(key), Int(language), Variant::FromString(alt), Variant::FromString(text),
                        Variant::FromBool(true)});
    }
    void Food(long key, long statement)
    {
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, IngStmtKey, Description) VALUES (?, ?, ?)",
                       {Int(key), Int(statement), Variant::FromString(L"food")});
    }
    _ConnectionPtr conn_;
};

TEST_P(Statements, LoadsByKeyAndLanguage)
{
    Row(5, 1, L"Sauce A", L"Water, sugar, salt");
    Row(5, 3, L"Salsa A", L"Agua, azúcar");
    Row(6, 4, L"Odd", L"Language four");

    CIngredientStatementInfo s;
    std::string error = "stale";
    ASSERT_EQ(s.LoadFromDB(conn_, error), 0);
    s.SetKey(5);
    ASSERT_EQ(s.LoadFromDB(conn_, error), 0) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(s.GetKey(), 5);
    EXPECT_EQ(s.GetStatementText(1), "Water, sugar, salt");
    EXPECT_EQ(s.GetStatementText(2), "");
    EXPECT_EQ(s.GetAltName(3), "Salsa A");

    ASSERT_EQ(CPersist::LoadIngredientStatement(conn_, 6, s, error), 0);
    EXPECT_EQ(s.GetStatementText(1), "Language four") << "the single load files language 4 as English";
    ASSERT_EQ(CPersist::LoadIngredientStatement(conn_, 77, s, error), 0);
    EXPECT_EQ(s.GetKey(), -1);
    EXPECT_TRUE(s.IsEmpty());

    std::map<long, CIngredientStatementInfo> all;
    all[5].SetKey(5);
    all[5].SetLanguageData(2, false, "", "Eau");
    Row(7, 2, L"", L"Sel");
    ASSERT_EQ(CPersist::LoadAllIngredientStatements(conn_, all, error), 0) << error;
    EXPECT_EQ(all.size(), 2u) << "language 4 rows are skipped";
    EXPECT_EQ(all[5].GetStatementText(2), "Eau") << "a language without rows stays";
    EXPECT_EQ(all[5].GetStatementText(3), "Agua, azúcar");
    EXPECT_EQ(all[7].GetKey(), 7);

    EXPECT_EQ(CPersist::LoadAllIngredientStatements(nullptr, all, error), 1);
    EXPECT_EQ(error, "ConnectionPtr NULL");
}

TEST_P(Statements, SimilarSearchMatchesTextLiterallyIgnoringCase)
{
    Row(1, 1, L"Sauce A", L"WATER, SUGAR and more");
    Row(2, 1, L"sauce b", L"Water, sug");
    Row(3, 1, L"My Sauce", L"100% juice, apple");
    Row(4, 1, L"Other", L"1000 juice, pear");
    Row(5, 2, L"Sauce F", L"Water, sugar");
    Row(6, 1, L"Q", L"Baker's yeast");

    const auto find = [&](const std::string& alt, const std::string& text, long language) {
        CLongVector keys;
        std::string error;
        EXPECT_EQ(CPersist::FindSimilarIngredientStatements(conn_, alt, text, language, keys, error), 0)
            << error;
        return keys.ToString();
    };
    EXPECT_EQ(find("Sauce%", "", 1), "1,2");
    EXPECT_EQ(find("", "Water, sugar, salt", 1), "1,2");
    EXPECT_EQ(find("", "Water, sugar, salt", 2), "5");
    EXPECT_EQ(find("", "100% juice", 1), "3") << "% in a text is no wildcard";
    EXPECT_EQ(find("", "Baker's yeast", 1), "6");

    CLongVector keys;
    keys.Add(2);
    std::string error;
    CPersist::FindSimilarIngredientStatements(conn_, "", "water", 1, keys, error);
    EXPECT_EQ(keys.ToString(), "2,1") << "keys already listed are not added twice";
}

TEST_P(Statements, ExactTextAndSharingFoods)
{
    Row(8, 1, L"It's", L"Salt");
    Row(8, 2, L"", L"Sel");
    Food(2000001, 8);
    Food(2000002, 8);
    Food(2000003, 9);

    CIngredientStatementInfo s;
    std::string error;
    ASSERT_EQ(CPersist::FindIngredientStatementByText(conn_, "It's", "Salt", s, error), 0) << error;
    EXPECT_EQ(s.GetKey(), 8);
    EXPECT_EQ(s.GetStatementText(2), "Sel");
    CIngredientStatementInfo untouched;
    ASSERT_EQ(CPersist::FindIngredientStatementByText(conn_, "It's", "salt", untouched, error), 0);
    EXPECT_EQ(untouched.GetKey(), -1);

    CLongVector foods;
    foods.Add(2000002);
    ASSERT_EQ(CPersist::FindSharedIngredientStatement(conn_, 8, foods, error), 0) << error;
    EXPECT_EQ(foods.ToString(), "2000002,2000001");
}

TEST_P(Statements, ReferenceDeletesRefuseRowsInUse)
{
    conn_->Execute(
        L"INSERT INTO ProductCode (ProductKey, ProductName) VALUES (2000010, 'Used'), (2000011, 'Free')");
    conn_->Execute(
        L"INSERT INTO Supplier (SupplierKey, SupplierName) VALUES (2000020, 'Used'), (2000021, 'Free')");
    // Seven foods of the product (named with commas, as USDA names are), one
    // of them also of the supplier.
    conn_->Execute(
        L"INSERT INTO BaseFoodName (PrimaryKey, Description, ProductKey, SupplierKey) VALUES "
        L"(2000001, 'Soup, tomato, condensed', 2000010, 2000020), "
        L"(2000002, 'Bread, wheat', 2000010, NULL), (2000003, 'Cheese, cheddar', 2000010, NULL), "
        L"(2000004, 'Apples, raw, with skin', 2000010, NULL), (2000005, 'Milk, whole', 2000010, NULL), "
        L"(2000006, 'Pasta, cooked', 2000010, NULL), (2000007, 'Butter, salted', 2000010, NULL)");
    conn_->Execute(L"INSERT INTO UNutrientInfo (NutrientKey, Name) VALUES (2000030, 'Mine')");
    conn_->Execute(L"INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) "
                   L"VALUES (1, 2000030, 1.5), (2, 2000030, 2.5), (1, 5, 3)");
    const auto count = [&](const std::wstring& sql) { return conn_->Query(sql)->GetRecordCount(); };

    std::string error = "old text";
    EXPECT_EQ(CPersist::DeleteUserAddedProduct(conn_, 2000010, error), 1);
    // The first five foods by name, then how many more.
    EXPECT_EQ(error.rfind("Product is still in use by 7 foods:\n\tApples, raw, with skin\n\tBread, wheat\n"
                          "\tButter, salted\n\tCheese, cheddar\n\tMilk, whole\n\t...and 2 more foods.\n",
                          0),
              0u)
        << error;
    EXPECT_EQ(CPersist::DeleteUserAddedSupplier(conn_, 2000020, error), 1);
    EXPECT_EQ(error.rfind("Supplier is still in use by a food:\n\tSoup, tomato, condensed\n", 0), 0u)
        << error;
    EXPECT_EQ(count(L"SELECT * FROM ProductCode WHERE ProductKey = 2000010"), 1);
    EXPECT_EQ(count(L"SELECT * FROM Supplier WHERE SupplierKey = 2000020"), 1);

    error = "old text";
    EXPECT_EQ(CPersist::DeleteUserAddedProduct(conn_, 2000011, error), 0);
    EXPECT_EQ(error, "");
    EXPECT_EQ(CPersist::DeleteUserAddedSupplier(conn_, 2000021, error), 0);
    EXPECT_EQ(count(L"SELECT * FROM ProductCode WHERE ProductKey = 2000011"), 0);
    EXPECT_EQ(count(L"SELECT * FROM Supplier WHERE SupplierKey = 2000021"), 0);

    EXPECT_EQ(CPersist::DeleteUserAddedNutrient(conn_, 2000030, error), 0) << error;
    EXPECT_EQ(count(L"SELECT * FROM BaseFoodNutrientData"), 1);
    EXPECT_EQ(count(L"SELECT * FROM UNutrientInfo"), 0);
    EXPECT_EQ(CPersist::DeleteUserAddedNutrient(conn_, 4444444, error), 0);
}

struct FakePageLayout
{
    long GetObjectType() const { return 2; }
    double GetTop() const { return 1.25; }
    double GetLeft() const { return 0.5; }
    double GetWidth() const { return 3.0; }
    double GetHeight() const { return 4.75; }
    bool GetHideLabelObject() const { return true; }
    bool GetHideLabelObjectFrame() const { return false; }
    std::string GetFont() const { return "Arial,10,700"; }
};

TEST_P(Statements, PageLayoutUpdateChangesEveryRowOfTheType)
{
    for (long label : {2000001, 2000002, 2000003}) {
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description) VALUES (?, 'label')",
                       {Int(label)});
        for (long type : {2, 3})
            conn_->Execute(L"INSERT INTO LabelPageLayout (PrimaryKey, LabelObjectType, LabelObjectTop, "
                           L"LabelObjectFont, HideLabelObjectFrame) VALUES (?, ?, 9, 'Old,1,1', ?)",
                           {Int(label), Int(type), Variant::FromBool(true)});
    }
    std::string error;
    ASSERT_EQ(CPersist::UpdateLabelPageLayouts(conn_, FakePageLayout(), error), 0) << error;
    _RecordsetPtr rs = conn_->Query(L"SELECT * FROM LabelPageLayout WHERE LabelObjectType = 2");
    ASSERT_EQ(rs->GetRecordCount(), 3);
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        EXPECT_DOUBLE_EQ(rs->GetValue(L"LabelObjectTop").R8(), 1.25);
        EXPECT_DOUBLE_EQ(rs->GetValue(L"LabelObjectHeight").R8(), 4.75);
        EXPECT_NE(rs->GetValue(L"HideLabelObject").BoolRaw(), 0);
        EXPECT_EQ(rs->GetValue(L"HideLabelObjectFrame").BoolRaw(), 0);
        EXPECT_EQ(rs->GetValue(L"LabelObjectFont").String(), L"Arial,10,700");
    }
    EXPECT_EQ(conn_->Query(L"SELECT * FROM LabelPageLayout WHERE LabelObjectType = 3 AND LabelObjectTop = 9")
                  ->GetRecordCount(),
              3);
    CPersist::LabelObjectLayout none;
    none.objectType = 7;
    EXPECT_EQ(CPersist::UpdateLabelPageLayouts(conn_, none, error), 0);
}

KORVANA_ON_BOTH_BACKENDS(Statements);

} // namespace
