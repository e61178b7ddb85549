#include "foundation/persist/ItemDeletes.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "platform/win/TextConversion.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <set>
#include <string>

using ado::Variant;
using korvana::test::Backend;
using korvana::test::BackendTest;

namespace {

// Every row of every table, as text, by lower-case table name.
using Snapshot = std::map<std::wstring, std::multiset<std::wstring>>;

std::wstring Lower(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring CellText(const Variant& v)
{
    switch (v.Type()) {
    case ado::VT_EMPTY:
    case ado::VT_NULL:
        return L"NULL";
    case ado::VT_BSTR:
        return L"'" + v.String() + L"'";
    case ado::VT_I2:
        return std::to_wstring(v.I2());
    case ado::VT_I4:
        return std::to_wstring(v.I4());
    case ado::VT_I8:
        return std::to_wstring(v.I8());
    case ado::VT_R8:
        return std::to_wstring(v.R8());
    case ado::VT_DATE:
        return L"d" + std::to_wstring(v.Date());
    case ado::VT_BOOL:
        return v.BoolRaw() != 0 ? L"true" : L"false";
    default:
        return L"?" + std::to_wstring(v.Type());
    }
}

// The fixture's items. The ingredient has rows in every table a base food
// can have (two supplement labels, each with items), the recipe uses the
// ingredient, the label shows both, the person eats the recipe. Food 1000 is
// a maker food that must survive every delete.
constexpr long kIngredient = 2000001;
constexpr long kRecipe = 2000002;
constexpr long kLabel = 2000003;
constexpr long kPerson = 2000004;
constexpr long kMakerFood = 1000;

// The rows every base food of the fixture has, {K} standing for its key.
const wchar_t* const kBaseFoodRows = LR"(
    INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, Description, Type, CreateDate)
        VALUES ({K}, {K}, 'Item {K}', 1, '2024-01-02 03:04:05');
    INSERT INTO BaseFoodKeyword (PrimaryKey, KeywordKey, Priority) VALUES ({K}, 1, 1);
    INSERT INTO BaseFoodKeyword (PrimaryKey, KeywordKey, Priority) VALUES ({K}, 2, 5);
    INSERT INTO BaseFoodUserCode (PrimaryKey, UserCode) VALUES ({K}, 'UC{K}');
    INSERT INTO BaseFoodCost (PrimaryKey, YieldKey, Quantity, MeasureKey, Cost) VALUES ({K}, 1, 1.0, 99, 2.5);
    INSERT INTO BaseFoodGroup (PrimaryKey, GroupKey) VALUES ({K}, 600001);
    INSERT INTO BaseFoodCookedYield (PrimaryKey, YieldKey, PercentRefuse, CookedYield) VALUES ({K}, 1, 0, 100);
    INSERT INTO BaseFoodMeasure (PrimaryKey, YieldKey, Quantity, MeasureKey, Weight) VALUES ({K}, 1, 1.0, 99, 100.0);
    INSERT INTO BaseFoodMeasure (PrimaryKey, YieldKey, Quantity, MeasureKey, Weight) VALUES ({K}, 1, 1.0, 5, 28.0);
    INSERT INTO BaseFoodMemo (PrimaryKey, Memo) VALUES ({K}, 'memo');
    INSERT INTO BaseFoodHACCP (PrimaryKey, HACCPKey) VALUES ({K}, 7);
    INSERT INTO DocumentAuditTrail (PrimaryKey, OwnerName, Comment) VALUES ({K}, 'host\ann', 'created');
    INSERT INTO BaseFoodBarcode (PrimaryKey, Barcode) VALUES ({K}, '0123456789');
    INSERT INTO BaseFoodCommonName (CommonName) VALUES ('Common {K}');
    INSERT INTO BaseFoodCommonNameBridge (PrimaryKey, CommonNameKey)
        SELECT {K}, CommonNameKey FROM BaseFoodCommonName WHERE CommonName = 'Common {K}';
    INSERT INTO LabelPageLayout (PrimaryKey, LabelObjectType) VALUES ({K}, 1);
    INSERT INTO LabelOptionNutrientComment (PrimaryKey, NutrientKey, Comment) VALUES ({K}, 203, 'c');
    INSERT INTO LabelOptionNutrient (PrimaryKey, NutrientKey) VALUES ({K}, 203);
    INSERT INTO LabelOptionLanguage (PrimaryKey, LanguageEnum, ServingSize) VALUES ({K}, 1, '1 cup');
    INSERT INTO LabelOption (PrimaryKey, CountryKey, StyleFormat) VALUES ({K}, 0, 1);
    INSERT INTO LabelOptionSelected (PrimaryKey, RuleKey, OptionKey, OptionData) VALUES ({K}, 0, 513, '1');
    INSERT INTO SupplementLabel (SupplementLabelKey, PrimaryKey) VALUES ({K}1, {K});
    INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, NutrientKey) VALUES ({K}11, {K}1, 401);
    INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, NutrientKey) VALUES ({K}12, {K}1, 318);
    INSERT INTO SupplementLabelItemDescriptionBridge (SupplementLabelItemKey, SupplementLabelDescriptionKey) VALUES ({K}11, 1);
    INSERT INTO SupplementLabelItemDescriptionBridge (SupplementLabelItemKey, SupplementLabelDescriptionKey) VALUES ({K}12, 2);
    INSERT INTO SupplementLabel (SupplementLabelKey, PrimaryKey) VALUES ({K}2, {K});
    INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, NutrientKey) VALUES ({K}21, {K}2, 401);
    INSERT INTO SupplementLabelItemDescriptionBridge (SupplementLabelItemKey, SupplementLabelDescriptionKey) VALUES ({K}21, 3);
    INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) VALUES ({K}, 203, 1.5);
    INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) VALUES ({K}, 204, 2.5);
    INSERT INTO BaseFoodGlycemicIndex (NutrientRefNum, GlycemicIndex) VALUES ({K}, 55.0);
)";

// How many rows each base food has in each table (lower-case names).
const std::map<std::wstring, long> kBaseFoodRowCounts = {
    {L"basefoodname", 1},
    {L"basefoodkeyword", 2},
    {L"basefoodusercode", 1},
    {L"basefoodcost", 1},
    {L"basefoodgroup", 1},
    {L"basefoodcookedyield", 1},
    {L"basefoodmeasure", 2},
    {L"basefoodmemo", 1},
    {L"basefoodhaccp", 1},
    {L"documentaudittrail", 1},
    {L"basefoodbarcode", 1},
    {L"basefoodcommonnamebridge", 1},
    {L"labelpagelayout", 1},
    {L"labeloptionnutrientcomment", 1},
    {L"labeloptionnutrient", 1},
    {L"labeloptionlanguage", 1},
    {L"labeloption", 1},
    {L"labeloptionselected", 1},
    {L"supplementlabel", 2},
    {L"supplementlabelitem", 3},
    {L"supplementlabelitemdescriptionbridge", 3},
    {L"basefoodnutrientdata", 2},
    {L"basefoodglycemicindex", 1},
};

std::wstring ForKey(long key)
{
    std::wstring sql = kBaseFoodRows;
    const std::wstring k = std::to_wstring(key);
    for (std::size_t at = sql.find(L"{K}"); at != std::wstring::npos; at = sql.find(L"{K}", at + k.size()))
        sql.replace(at, 3, k);
    return sql;
}

const wchar_t* const kOwnRows = LR"(
    INSERT INTO Recipe (RecipeKey, PreparationTime) VALUES (2000002, '10 min');
    INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemName, ItemKey, ItemYieldKey, Quantity)
        VALUES (1, 2000002, 'Item 2000001', 2000001, 1, 2.0);
    INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemName, ItemKey, ItemYieldKey, Quantity)
        VALUES (2, 2000002, 'Maker food', 1000, 1, 1.0);
    INSERT INTO RecipeAllergenStatement (PrimaryKey, LanguageEnum, AllergenStatement) VALUES (2000002, 1, 'Contains milk');
    INSERT INTO BaseFoodContentClaim (PrimaryKey, NutrientKey, ContentClaimId) VALUES (2000002, 204, 3);
    INSERT INTO RecipeYieldAdjustment (PrimaryKey, AdjustmentType, AdjustmentValue) VALUES (2000002, 1, 90.0);

    INSERT INTO LabelItem (LabelItemKey, LabelKey, BaseFoodKey, BaseFoodType) VALUES (2000031, 2000003, 2000002, 2);
    INSERT INTO LabelItem (LabelItemKey, LabelKey, BaseFoodKey, BaseFoodType) VALUES (2000032, 2000003, 2000001, 1);
    INSERT INTO LabelItemLanguage (PrimaryKey, LabelKey, LanguageEnum, ServingSize) VALUES (2000031, 2000003, 1, '1 cup');
    INSERT INTO LabelItemLanguage (PrimaryKey, LabelKey, LanguageEnum, ServingSize) VALUES (2000031, 2000003, 2, '1 tasse');
    INSERT INTO LabelItemLanguage (PrimaryKey, LabelKey, LanguageEnum, ServingSize) VALUES (2000032, 2000003, 1, '2 oz');

    INSERT INTO Person (PrimaryKey, FirstName, LastName) VALUES (2000004, 'Ann', 'Lee');
    INSERT INTO PersonRecommendations (PrimaryKey, NutrientKey, NutrientValue) VALUES (2000004, 208, 2000.0);
    INSERT INTO PersonTracking (PersonKey, Weight) VALUES (2000004, 60.0);
    INSERT INTO PersonTracking (PersonKey, Weight) VALUES (2000004, 59.5);
    INSERT INTO DietLog (DietLogKey, Name) VALUES (2000004, 'Log');
    INSERT INTO DietLogItem (DietLogItemKey, DietLogKey, IntakeKey) VALUES (1, 2000004, 2000041);
    INSERT INTO DietLogItem (DietLogItemKey, DietLogKey, IntakeKey) VALUES (2, 2000004, 2000042);
    INSERT INTO Intake (IntakeKey, IntakeName) VALUES (2000041, 'Monday');
    INSERT INTO Intake (IntakeKey, IntakeName) VALUES (2000042, 'Tuesday');
    INSERT INTO IntakeItem (IntakeItemKey, IntakeKey, MealKey) VALUES (1, 2000041, 2000051);
    INSERT INTO IntakeItem (IntakeItemKey, IntakeKey, MealKey) VALUES (2, 2000042, 2000052);
    INSERT INTO Meal (MealKey, MealKeyType) VALUES (2000051, 1);
    INSERT INTO Meal (MealKey, MealKeyType) VALUES (2000052, 2);
    INSERT INTO MealItem (MealItemKey, MealKey, ItemKey, ItemYieldKey, ItemName) VALUES (1, 2000051, 2000002, 1, 'Item 2000002');
    INSERT INTO MealItem (MealItemKey, MealKey, ItemKey, ItemYieldKey, ItemName) VALUES (2, 2000052, 1000, 1, 'Maker food');
    INSERT INTO ExerciseLog (ExerciseLogKey, ExerciseLogName) VALUES (2000004, 'Exercise');
    INSERT INTO ExerciseLogItem (ExerciseLogItemKey, ExerciseLogKey, ExerciseDayKey) VALUES (1, 2000004, 2000061);
    INSERT INTO ExerciseDay (ExerciseDayKey, ExerciseDayName) VALUES (2000061, 'Day 1');
    INSERT INTO ExerciseDayItem (ExerciseDayItemKey, ExerciseDayKey, ActivityKey, DurationMinutes) VALUES (1, 2000061, 3, 30);
    INSERT INTO ExerciseDayItem (ExerciseDayItemKey, ExerciseDayKey, ActivityKey, DurationMinutes) VALUES (2, 2000061, 4, 15);

    INSERT INTO BaseFoodIngredientStatement (IngStmtKey, LanguageEnum, IngStmtText) VALUES (2000071, 1, 'Milk');
    INSERT INTO BaseFoodIngredientStatement (IngStmtKey, LanguageEnum, IngStmtText) VALUES (2000071, 2, 'Lait');
    INSERT INTO BaseFoodIngredientStatement (IngStmtKey, LanguageEnum, IngStmtText) VALUES (2000072, 1, 'Water');
    INSERT INTO FatFormulatorItems (FatBlendKey, FatBlendName) VALUES (2000081, 'Blend A');
    INSERT INTO FatFormulatorItems (FatBlendKey, FatBlendName) VALUES (2000082, 'Blend B');
    INSERT INTO Locking (PrimaryKey, UserName) VALUES (1000, 'host\bob');
)";

class ItemDeletesTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        CPersist::RegisterDatabaseProcedures();
        Database().LoadSchema();
        conn_ = Connect();
        std::wstring script = L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES "
                              L"(600001, 'Dairy', FALSE, 1);";
        for (long key : {kMakerFood, kIngredient, kRecipe, kLabel, kPerson})
            script += ForKey(key);
        script += kOwnRows;
        conn_->ExecuteScript(script);
        before_ = Take();
    }
    void TearDown() override
    {
        conn_.reset();
        BackendTest::TearDown();
    }

    std::vector<std::wstring> Tables()
    {
        const bool pg = GetParam() == Backend::PostgreSQL;
        _RecordsetPtr rs = conn_->Query(
            pg ? L"SELECT table_name AS Name FROM information_schema.tables WHERE table_schema = "
                 L"current_schema() "
                 L"AND table_type = 'BASE TABLE'"
               : L"SELECT name AS Name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        std::vector<std::wstring> names;
        for (; !rs->GetEndOfFile(); rs->MoveNext())
            names.push_back(Lower(rs->GetValue(L"Name").String()));
        return names;
    }

    Snapshot Take()
    {
        Snapshot snapshot;
        for (const auto& table : Tables()) {
            auto& rows = snapshot[table];
            _RecordsetPtr rs = conn_->Query(L"SELECT * FROM " + table);
            for (; !rs->GetEndOfFile(); rs->MoveNext()) {
                std::wstring row;
                for (long i = 0; i < rs->GetFields()->GetCount(); ++i)
                    row += CellText(rs->GetFields()->GetItem(i)->GetValue()) + L"|";
                rows.insert(row);
            }
        }
        return snapshot;
    }

    // Checks that the rows removed since set-up are, table by table, exactly
    // the expected numbers, that no row was added or changed, and that no
    // row of the removed kinds still holds the item's key.
    void ExpectRemoved(const std::map<std::wstring, long>& expected)
    {
        const Snapshot after = Take();
        for (const auto& [table, rows] : before_) {
            SCOPED_TRACE(win::WideToUtf8(table));
            const auto found = after.find(table);
            ASSERT_NE(found, after.end());
            std::vector<std::wstring> added;
            std::set_difference(found->second.begin(), found->second.end(), rows.begin(), rows.end(),
                                std::back_inserter(added));
            EXPECT_TRUE(added.empty()) << win::WideToUtf8(added.empty() ? L"" : added.front());
            const auto want = expected.find(table);
            EXPECT_EQ(static_cast<long>(rows.size() - found->second.size()),
                      want == expected.end() ? 0 : want->second);
        }
    }

    long Count(const std::wstring& sql, std::initializer_list<long> keys)
    {
        std::vector<Variant> params;
        for (long key : keys)
            params.push_back(Variant::FromI4(static_cast<std::int32_t>(key)));
        return conn_->Query(sql, params)->GetRecordCount();
    }
    long Count(const std::wstring& sql, long key) { return Count(sql, {key}); }

    // Nothing in the tables that belong to a base food names the key.
    void ExpectNoBaseFoodRows(long key)
    {
        for (const auto& [table, count] : kBaseFoodRowCounts) {
            if (table == L"supplementlabelitem" || table == L"supplementlabelitemdescriptionbridge")
                continue; // checked through their label keys below
            const std::wstring column = table == L"basefoodnutrientdata" || table == L"basefoodglycemicindex"
                                            ? L"NutrientRefNum"
                                            : L"PrimaryKey";
            EXPECT_EQ(Count(L"SELECT * FROM " + table + L" WHERE " + column + L" = ?", key), 0)
                << win::WideToUtf8(table);
        }
        // The fixture's supplement labels are key·10 + 1 and + 2, their items key·100 + 11, 12, 21.
        EXPECT_EQ(Count(L"SELECT * FROM SupplementLabelItem WHERE SupplementLabelKey IN (?, ?)",
                        {key * 10 + 1, key * 10 + 2}),
                  0);
        EXPECT_EQ(Count(L"SELECT * FROM SupplementLabelItemDescriptionBridge WHERE SupplementLabelItemKey IN "
                        L"(?, ?, ?)",
                        {key * 100 + 11, key * 100 + 12, key * 100 + 21}),
                  0);
    }

    static std::map<std::wstring, long> Plus(std::map<std::wstring, long> counts,
                                             const std::map<std::wstring, long>& more)
    {
        for (const auto& [table, n] : more)
            counts[table] += n;
        return counts;
    }

    _ConnectionPtr conn_;
    Snapshot before_;
};

TEST_P(ItemDeletesTest, IngredientLeavesNothingBehindAndTouchesNothingElse)
{
    std::string error = "earlier text";
    ASSERT_EQ(CPersist::DeleteIngredient(conn_, kIngredient, error), 0) << error;
    EXPECT_EQ(error, "earlier text");
    ExpectNoBaseFoodRows(kIngredient);
    // The recipe and the label that use the ingredient keep their rows.
    ExpectRemoved(kBaseFoodRowCounts);
}

TEST_P(ItemDeletesTest, RecipeLeavesNothingBehindAndTouchesNothingElse)
{
    std::string error = "earlier text";
    ASSERT_EQ(CPersist::DeleteRecipe(conn_, kRecipe, error), 0) << error;
    EXPECT_EQ(error, "earlier text");
    ExpectNoBaseFoodRows(kRecipe);
    for (const wchar_t* sql :
         {L"SELECT * FROM Recipe WHERE RecipeKey = ?", L"SELECT * FROM RecipeItem WHERE RecipeKey = ?",
          L"SELECT * FROM RecipeAllergenStatement WHERE PrimaryKey = ?",
          L"SELECT * FROM BaseFoodContentClaim WHERE PrimaryKey = ?",
          L"SELECT * FROM RecipeYieldAdjustment WHERE PrimaryKey = ?"})
        EXPECT_EQ(Count(sql, kRecipe), 0) << win::WideToUtf8(sql);
    ExpectRemoved(Plus(kBaseFoodRowCounts, {{L"recipe", 1},
                                            {L"recipeitem", 2},
                                            {L"recipeallergenstatement", 1},
                                            {L"basefoodcontentclaim", 1},
                                            {L"recipeyieldadjustment", 1}}));
}

TEST_P(ItemDeletesTest, LabelLeavesNothingBehindAndTouchesNothingElse)
{
    std::string error;
    ASSERT_EQ(CPersist::DeleteLabel(conn_, kLabel, error), 0) << error;
    EXPECT_EQ(error, "");
    ExpectNoBaseFoodRows(kLabel);
    EXPECT_EQ(Count(L"SELECT * FROM LabelItem WHERE LabelKey = ?", kLabel), 0);
    EXPECT_EQ(Count(L"SELECT * FROM LabelItemLanguage WHERE LabelKey = ?", kLabel), 0);
    ExpectRemoved(Plus(kBaseFoodRowCounts, {{L"labelitem", 2}, {L"labelitemlanguage", 3}}));
}

TEST_P(ItemDeletesTest, PersonLeavesNothingBehindAndTouchesNothingElse)
{
    std::string error;
    ASSERT_EQ(CPersist::DeletePerson(conn_, kPerson, error), 0) << error;
    ExpectNoBaseFoodRows(kPerson);
    ExpectRemoved(Plus(kBaseFoodRowCounts, {{L"person", 1},
                                            {L"personrecommendations", 1},
                                            {L"persontracking", 2},
                                            {L"dietlog", 1},
                                            {L"dietlogitem", 2},
                                            {L"intake", 2},
                                            {L"intakeitem", 2},
                                            {L"meal", 2},
                                            {L"mealitem", 2},
                                            {L"exerciselog", 1},
                                            {L"exerciselogitem", 1},
                                            {L"exerciseday", 1},
                                            {L"exercisedayitem", 2}}));
}

TEST_P(ItemDeletesTest, SmallRecordsGoByTheirOwnKeys)
{
    std::string error;
    ASSERT_EQ(CPersist::DeleteIngredientStatement(conn_, 2000071, error), 0) << error;
    ASSERT_EQ(CPersist::DeleteFatFormulatorBlend(conn_, 2000082, error), 0) << error;
    ASSERT_EQ(CPersist::DeleteRows(conn_, 2000031, L"PrimaryKey", L"LabelItemLanguage", error), 0) << error;
    // An unknown key deletes nothing and is no failure.
    ASSERT_EQ(CPersist::DeleteIngredient(conn_, 2999999, error), 0) << error;
    EXPECT_EQ(error, "");
    ExpectRemoved(
        {{L"basefoodingredientstatement", 2}, {L"fatformulatoritems", 1}, {L"labelitemlanguage", 2}});
}

TEST_P(ItemDeletesTest, LabelItemRowsGoByTheirKeysOrNotAtAll)
{
    // The language rows by their own key, the items by their label's.
    std::string error = "earlier text";
    ASSERT_EQ(CPersist::DeleteLabelItem(conn_, 2000031, error), 0) << error;
    EXPECT_EQ(error, "") << "the text is emptied first";
    ExpectRemoved({{L"labelitemlanguage", 2}});
    ASSERT_EQ(CPersist::DeleteLabelItem(conn_, kLabel, error), 0) << error;
    ExpectRemoved({{L"labelitemlanguage", 2}, {L"labelitem", 2}});

    // The language row stays when the item cannot go.
    conn_->Execute(L"ALTER TABLE LabelItem RENAME TO LabelItemGone");
    before_ = Take();
    EXPECT_EQ(CPersist::DeleteLabelItem(conn_, 2000032, error), 1);
    EXPECT_NE(error.find(" CPersist::DeleteLabelItem "), std::string::npos) << error;
    ExpectRemoved({});
}

// A failing statement half-way (here the label options of the recipe, whose
// first table is unreachable) undoes every delete before it.
TEST_P(ItemDeletesTest, AFailureHalfWayLeavesEverythingInPlace)
{
    conn_->Execute(L"ALTER TABLE LabelOptionNutrientComment RENAME TO LabelOptionNutrientCommentGone");
    before_ = Take();
    std::string error = "earlier text";
    EXPECT_EQ(CPersist::DeleteRecipe(conn_, kRecipe, error), 1);
    EXPECT_EQ(error.rfind("earlier text", 0), 0u) << error;
    EXPECT_NE(error.find(" LabelOptionNutrientComment"), std::string::npos) << error;
    EXPECT_NE(error.find("ADO Errors: "), std::string::npos) << error;
    ExpectRemoved({});

    error.clear();
    EXPECT_EQ(CPersist::DeleteIngredient(conn_, kIngredient, error), 1);
    EXPECT_NE(error.find(" LabelOptionNutrientComment"), std::string::npos) << error;
    ExpectRemoved({});

    // The caller's transaction is intact afterwards: its own work commits.
    conn_->BeginTrans();
    error.clear();
    EXPECT_EQ(CPersist::DeletePerson(conn_, kPerson, error), 1);
    conn_->Execute(L"DELETE FROM FatFormulatorItems WHERE FatBlendKey = 2000081");
    conn_->CommitTrans();
    ExpectRemoved({{L"fatformulatoritems", 1}});
}

// Nutrient values are filed under a reference number that several foods may
// share; they go with the last food that refers to them.
TEST_P(ItemDeletesTest, SharedNutrientRowsStayWhileAnotherFoodUsesThem)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, Description) VALUES (2000010, 2000001, 'Copy');
        INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, Description) VALUES (2000011, NULL, 'No number');
        INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) VALUES (2000011, 203, 4.0);
    )");
    const std::wstring values = L"SELECT * FROM BaseFoodNutrientData WHERE NutrientRefNum = ?";
    std::string error;
    ASSERT_EQ(CPersist::DeleteIngredient(conn_, kIngredient, error), 0) << error;
    EXPECT_EQ(Count(values, kIngredient), 2); // the copy still uses them
    EXPECT_EQ(Count(L"SELECT * FROM BaseFoodGlycemicIndex WHERE NutrientRefNum = ?", kIngredient), 1);
    ASSERT_EQ(CPersist::DeleteIngredient(conn_, 2000010, error), 0) << error;
    EXPECT_EQ(Count(values, kIngredient), 0);
    EXPECT_EQ(Count(L"SELECT * FROM BaseFoodGlycemicIndex WHERE NutrientRefNum = ?", kIngredient), 0);
    // A food without a number has its values under its own key.
    ASSERT_EQ(CPersist::DeleteIngredient(conn_, 2000011, error), 0) << error;
    EXPECT_EQ(Count(values, 2000011), 0);
    EXPECT_EQ(Count(values, kMakerFood), 2);
}

KORVANA_ON_BOTH_BACKENDS(ItemDeletesTest);

} // namespace
