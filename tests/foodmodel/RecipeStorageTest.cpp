// Loading and saving recipes, their items and HACCP selections on a database
// built from the fixture's data, on both backends.

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/RecipeItem.h"
#include "foodmodel/claims/NutrientContentClaims.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "platform/ado/Connection.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/HACCPInfo.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/foodmodel/StoredRowText.h"
#include "tests/support/ShippedRows.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using korvana::test::BackendTest;

namespace {

constexpr int kButter = 1001; // "Butter, salted" of the fixture
constexpr int kApple = 9003;  // "Apples, raw, with skin"
constexpr int kWater = 14555; // "Water, bottled, generic"
constexpr int kFlour = 20081; // "Wheat flour, white, all-purpose, enriched, bleached"
constexpr int kGram = 8;
constexpr int kSlice = 20;
constexpr int kWholeItem = 99;

ado::Variant Int(long v)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(v));
}

// A recipe's label option as the label model would give one; it keeps
// nothing but the number of items it was linked with.
class CQuietOption : public CLabelOption
{
public:
    int LoadFromDB(_ConnectionPtr, long, std::string&) override { return 0; }
    int SaveToDB(_ConnectionPtr, long, std::string&) override { return 0; }
    std::unique_ptr<CLabelOption> Clone() const override { return std::make_unique<CQuietOption>(); }
    int GetCountry() const override { return 0; }
    bool IsValid() const override { return true; }
    int GetLabelElementType() const override { return 0; }
    bool GetAllergenPrefixLowerCase() const override { return false; }
    bool GetAdditionalAllergenPrefixLowerCase() const override { return false; }
    void SetServingSize(const std::string&, int) override {}
    void SetServingsPerContainer(const std::string&, int) override {}
    void LinkBlendItems(const CFoodlist& recipe) override { linkedItems = recipe.GetFoodlistItemCount(); }

    int linkedItems = -1;
};

class RecipeStorage : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        CPersist::RegisterDatabaseProcedures();
        measures_.Install(conn_);
        CLabelOption::Maker maker;
        maker.loadRules = [](_ConnectionPtr, long, int& country, int& labelType, std::string&) {
            country = 0;
            labelType = 1;
            return 0;
        };
        maker.create = [](int, int) -> std::unique_ptr<CLabelOption> {
            return std::make_unique<CQuietOption>();
        };
        previousMaker_ = CLabelOption::InstallMaker(std::move(maker));
    }
    void TearDown() override
    {
        if (conn_) {
            CLabelOption::InstallMaker(std::move(previousMaker_));
            StoredMeasures::Uninstall();
        }
        conn_.reset();
        BackendTest::TearDown();
    }

    // A new recipe as the editor makes one: through the factory, with a
    // serving measure on its yield.
    std::unique_ptr<CRecipe> NewRecipe(const std::string& name)
    {
        CBaseFoodInterfaceFactory factory;
        std::unique_ptr<CBaseFoodInterface> made = factory.CreateNew(CRecipe::kDataType);
        auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
        EXPECT_NE(recipe, nullptr);
        recipe->SetName(name);
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        recipe->AddProperty(yield);
        return recipe;
    }

    std::unique_ptr<CBaseFoodInterface> LoadFood(int key, int dataType, std::string* errorText = nullptr)
    {
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food =
            factory.AllocAndLoadFromDB(CItemKey(key, 1, dataType), false, conn_, status, nullptr);
        if (errorText != nullptr)
            *errorText = factory.GetErrorText();
        return status == 0 ? std::move(food) : nullptr;
    }

    std::unique_ptr<CRecipe> LoadRecipe(int key, std::string* errorText = nullptr)
    {
        std::unique_ptr<CBaseFoodInterface> food = LoadFood(key, CRecipe::kDataType, errorText);
        return std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(food.release()));
    }

    // Appends an item of the food (loaded from the database) with an amount.
    void AddItem(CRecipe& recipe, std::unique_ptr<CBaseFoodInterface> food, const CMeasuredQuantity& amount,
                 const std::string& note)
    {
        ASSERT_NE(food, nullptr);
        std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(std::move(food));
        ASSERT_NE(item, nullptr);
        item->SetAmount(amount);
        item->SetNote(note);
        ASSERT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
    }

    // The recipe's stored rows of the recipe tables, as text.
    std::string StoredRows(int key)
    {
        const std::pair<const wchar_t*, const wchar_t*> sources[] = {
            {L"BaseFoodName", L"PrimaryKey"},  {L"BaseFoodMeasure", L"PrimaryKey"},
            {L"Recipe", L"RecipeKey"},         {L"RecipeItem", L"RecipeKey"},
            {L"BaseFoodHACCP", L"PrimaryKey"}, {L"BaseFoodKeyword", L"PrimaryKey"},
        };
        std::string text;
        for (const auto& [table, column] : sources) {
            _RecordsetPtr rs = conn_->Query(
                std::wstring(L"SELECT * FROM ") + table + L" WHERE " + column + L" = ?", {Int(key)});
            std::vector<std::string> rows;
            for (; !rs->GetEndOfFile(); rs->MoveNext()) {
                std::string row;
                for (long i = 0; i < rs->GetFields()->GetCount(); ++i) {
                    ado::Field* field = rs->GetFields()->GetItem(i);
                    if (field->GetName() != L"RowId")
                        row += StoredValueText(field->GetValue()) + ",";
                }
                rows.push_back(row);
            }
            std::sort(rows.begin(), rows.end());
            text += win::WideToUtf8(table) + ":";
            for (const std::string& row : rows)
                text += " [" + row + "]";
            text += "\n";
        }
        return text;
    }

    long long Count(const std::wstring& sql, std::vector<ado::Variant> params = {})
    {
        std::int64_t n = -1;
        conn_->Query(L"SELECT COUNT(*) AS N FROM " + sql, params)->GetValue(L"N").ToInt64(n);
        return n;
    }

    // A stored sub-recipe of apples and a recipe of butter, apples and half
    // of the sub-recipe, with its header filled in.
    std::unique_ptr<CRecipe> ThreeItemRecipe(int& subRecipeKey)
    {
        std::unique_ptr<CRecipe> sauce = NewRecipe("Apple sauce");
        AddItem(*sauce, LoadFood(kApple, 1), CMeasuredQuantity(400, kGram), "peeled");
        std::string error;
        EXPECT_EQ(sauce->SaveToDB(conn_, error), 0) << error;
        subRecipeKey = sauce->GetKey();

        std::unique_ptr<CRecipe> recipe = NewRecipe("Apple crumble");
        AddItem(*recipe, LoadFood(kButter, 1), CMeasuredQuantity(50, kGram), "cold");
        CQuantity typed;
        typed.SetText("1 1/2");
        AddItem(*recipe, LoadFood(kApple, 1), CMeasuredQuantity(typed, kGram), "");
        AddItem(*recipe, LoadFood(subRecipeKey, CRecipe::kDataType), CMeasuredQuantity(0.5, kWholeItem),
                "the sauce");
        recipe->GetFoodlistItem(0)->SetIngredientStatementStyle(3);
        recipe->SetCookTime("35 min");
        recipe->SetPreparationTime("20 min");
        recipe->SetCookTemperature("190 °C");
        recipe->SetCookMethod("Bake");
        recipe->SetPanSize("8\" square");
        recipe->SetPreparationInstructions("Rub the butter in; it's quick.");
        recipe->SetUseStaticIngredientStatement(true);
        recipe->SetUseStaticAdditionalAllergenStatement(true);
        recipe->SetHasSpecialProcessing(true);
        recipe->SetReferenceAmtRecipeKey(subRecipeKey);
        recipe->SetHACCPHeadingLevel(2);
        recipe->GetSelectedHACCPsList().Add(7);
        recipe->GetSelectedHACCPsList().Add(3);
        recipe->GetSelectedHACCPsList().Add(7);
        EXPECT_EQ(recipe->GetYieldAdjustments().SetAdjustment(CYield::kMoisture, CYield::kAmountLost, 10,
                                                              CYield::kPercentMeasure),
                  0);
        EXPECT_EQ(
            recipe->GetYieldAdjustments().SetAdjustment(CYield::kProcessing, CYield::kAmountLost, 20, kGram),
            0);
        // A shown claim on total fat, and the stored allergen sentences.
        recipe->GetNutrientContentClaims().SetShowClaim(GetClaimNutrientKey(1), true);
        recipe->GetNutrientContentClaims().SetContentClaimId(GetClaimNutrientKey(1), 4);
        CAllergenStatementInfo allergens;
        allergens.SetAllergenStatement("Contains Milk.|May also contain Nuts.", 1);
        allergens.SetAllergenStatement("Contient Lait.", 2);
        recipe->SetAllergenStatementInfo(allergens);
        return recipe;
    }

    // A RecipeItem row written as another program or an older version might have.
    void InsertItemRow(int recipeKey, long rowKey, const std::wstring& name, int dataType, int itemKey,
                       double quantity, int measure, long order)
    {
        conn_->Execute(L"INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemName, ItemUlvoCode, "
                       L"ItemDataType, ItemYieldKey, ItemKey, Quantity, QuantityText, MeasureKey, "
                       L"DisplayOrder, IngredientStatementStyle, ItemNote) VALUES (?, ?, ?, -1, ?, 1, ?, ?, "
                       L"'', ?, ?, 2, '')",
                       {Int(rowKey), Int(recipeKey), ado::Variant::FromString(name), Int(dataType),
                        Int(itemKey), ado::Variant::FromR8(quantity), Int(measure), Int(order)});
    }

    _ConnectionPtr conn_;
    StoredMeasures measures_;
    CLabelOption::Maker previousMaker_;
};

TEST_P(RecipeStorage, RecipeWithASubRecipeRoundTrips)
{
    int sauceKey = -1;
    std::unique_ptr<CRecipe> recipe = ThreeItemRecipe(sauceKey);
    std::string error;
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
    const int key = recipe->GetKey();
    EXPECT_GE(key, 2'000'000);
    EXPECT_FALSE(recipe->HasTemporaryKey());
    // Saving again rewrites the rows instead of adding to them.
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(Count(L"RecipeItem WHERE RecipeKey = ?", {Int(key)}), 3);
    EXPECT_EQ(Count(L"Recipe WHERE RecipeKey = ?", {Int(key)}), 1);
    // Keys 7, 3, 7: three rows, 7 twice.
    EXPECT_EQ(Count(L"BaseFoodHACCP WHERE PrimaryKey = ?", {Int(key)}), 3);
    EXPECT_EQ(Count(L"BaseFoodHACCP WHERE PrimaryKey = ? AND HACCPKey = 7", {Int(key)}), 2);
    EXPECT_EQ(Count(L"RecipeYieldAdjustment WHERE PrimaryKey = ?", {Int(key)}), 2);
    EXPECT_EQ(Count(L"BaseFoodContentClaim WHERE PrimaryKey = ?", {Int(key)}), 1);
    EXPECT_EQ(Count(L"RecipeAllergenStatement WHERE PrimaryKey = ?", {Int(key)}), 2);
    // The sub-recipe is not written with its parent.
    EXPECT_EQ(Count(L"RecipeItem WHERE RecipeKey = ?", {Int(sauceKey)}), 1);
    // A quantity entered as a number keeps no text; a fraction keeps it.
    EXPECT_EQ(Count(L"RecipeItem WHERE RecipeKey = ? AND ItemKey = ? AND QuantityText = ''",
                    {Int(key), Int(kButter)}),
              1);
    EXPECT_EQ(
        Count(L"RecipeItem WHERE RecipeKey = ? AND ItemKey = ? AND QuantityText = '1 1/2' AND Quantity = 1.5",
              {Int(key), Int(kApple)}),
        1);
    EXPECT_EQ(error, "");

    std::unique_ptr<CRecipe> loaded = LoadRecipe(key, &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->GetName(), "Apple crumble");
    EXPECT_EQ(loaded->GetCookTime(), "35 min");
    EXPECT_EQ(loaded->GetPreparationTime(), "20 min");
    EXPECT_EQ(loaded->GetCookTemperature(), "190 °C");
    EXPECT_EQ(loaded->GetCookMethod(), "Bake");
    EXPECT_EQ(loaded->GetPanSize(), "8\" square");
    EXPECT_EQ(loaded->GetPreparationInstructions(), "Rub the butter in; it's quick.");
    EXPECT_TRUE(loaded->GetUseStaticIngredientStatement());
    EXPECT_FALSE(loaded->GetUseStaticAllergenStatement());
    EXPECT_TRUE(loaded->GetUseStaticAdditionalAllergenStatement());
    EXPECT_TRUE(loaded->GetHasSpecialProcessing());
    EXPECT_EQ(loaded->GetReferenceAmtRecipeKey(), sauceKey);
    EXPECT_EQ(loaded->GetHACCPHeadingLevel(), 2);
    CLongVector haccps;
    loaded->GetSelectedHACCPsList().GetKeys(haccps);
    std::vector<int> keys;
    for (int i = 0; i < haccps.GetCount(); ++i)
        keys.push_back(haccps.GetAt(i));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int>{3, 7, 7}));
    EXPECT_EQ(loaded->GetServingSizeType(), 1);
    int adjustmentClass = -1;
    double value = -1;
    int measure = 0;
    ASSERT_TRUE(
        loaded->GetYieldAdjustments().GetAdjustment(CYield::kMoisture, adjustmentClass, value, measure));
    EXPECT_EQ(adjustmentClass, CYield::kAmountLost);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(measure, CYield::kPercentMeasure);
    ASSERT_TRUE(
        loaded->GetYieldAdjustments().GetAdjustment(CYield::kProcessing, adjustmentClass, value, measure));
    EXPECT_EQ(value, 20);
    EXPECT_EQ(measure, kGram);
    EXPECT_FALSE(loaded->GetYieldAdjustments().IsAdjustmentActive(CYield::kFat));
    CNutrientContentClaimItem claim;
    ASSERT_TRUE(loaded->GetClaimItem(GetClaimNutrientKey(1), claim));
    EXPECT_TRUE(claim.GetShowClaim());
    EXPECT_EQ(claim.GetContentClaimId(), 4);
    // The reference recipe was loaded with the claims.
    EXPECT_EQ(loaded->GetNutrientContentClaims().GetReferenceRecipeName(), "Apple sauce");
    EXPECT_EQ(loaded->GetAllergenStatementInfo().GetAllergenStatement(1, false),
              "Contains Milk.|May also contain Nuts.");
    EXPECT_EQ(loaded->GetAllergenStatementInfo().GetAllergenStatement(2, false), "Contient Lait.");
    EXPECT_EQ(loaded->GetAllergenStatementInfo().GetAllergenStatement(3, false), "");

    ASSERT_EQ(loaded->GetFoodlistItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CFoodlistItem* original = recipe->GetFoodlistItem(i);
        const CFoodlistItem* item = loaded->GetFoodlistItem(i);
        EXPECT_NE(dynamic_cast<const CRecipeItem*>(item), nullptr);
        EXPECT_EQ(item->GetFoodlistItemKey(), original->GetFoodlistItemKey());
        EXPECT_EQ(item->GetItemKey().ToString(), original->GetItemKey().ToString());
        EXPECT_EQ(item->GetName(), original->GetName());
        EXPECT_EQ(item->GetNote(), original->GetNote());
        EXPECT_EQ(item->GetDisplayOrder(), i);
        EXPECT_EQ(item->GetAmountMeasureKey(), original->GetAmountMeasureKey());
        EXPECT_DOUBLE_EQ(item->GetAmountQuantity().GetValue(), original->GetAmountQuantity().GetValue());
        EXPECT_TRUE(item->HasData());
    }
    EXPECT_EQ(loaded->GetFoodlistItem(0)->GetIngredientStatementStyle(), 3);
    EXPECT_EQ(loaded->GetFoodlistItem(1)->GetIngredientStatementStyle(), 2);
    EXPECT_EQ(loaded->GetFoodlistItem(1)->GetAmountQuantity().GetText(), "1 1/2");
    auto* sauce = dynamic_cast<CRecipe*>(loaded->GetFoodlistItem(2)->GetFood());
    ASSERT_NE(sauce, nullptr);
    EXPECT_EQ(sauce->GetKey(), sauceKey);
    ASSERT_EQ(sauce->GetFoodlistItemCount(), 1);
    EXPECT_EQ(sauce->GetFoodlistItem(0)->GetNote(), "peeled");
    // The supplement blends of the options were matched with the loaded items.
    auto* option = dynamic_cast<CQuietOption*>(loaded->GetLabelOption());
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->linkedItems, 3);

    // The loaded recipe saves again without duplicating anything.
    const std::string before = StoredRows(key);
    ASSERT_EQ(loaded->SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(Count(L"RecipeItem WHERE RecipeKey = ?", {Int(key)}), 3);
    EXPECT_EQ(Count(L"BaseFoodHACCP WHERE PrimaryKey = ?", {Int(key)}), 3);
}

// A typed ingredient statement an older version stored has no foods kept
// with it: it is kept with the foods it is first read with, and the next save
// stores them, so that a later change of the foods is told (it never was).
TEST_P(RecipeStorage, AnOlderTypedStatementKeepsTheFoodsItIsFirstReadWith)
{
    std::unique_ptr<CRecipe> recipe = NewRecipe("Apple tart");
    AddItem(*recipe, LoadFood(kButter, 1), CMeasuredQuantity(50, kGram), "");
    AddItem(*recipe, LoadFood(kApple, 1), CMeasuredQuantity(300, kGram), "");
    CIngredientStatementInfo statement;
    statement.SetLanguageData(1, true, "", "Butter (cream, salt), apples");
    std::string error;
    ASSERT_EQ(statement.SaveToDB(conn_, error), 0) << error;
    recipe->SetIngredientStatementInfo(statement);
    recipe->SetUseStaticIngredientStatement(true);
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
    const int key = recipe->GetKey();
    const std::vector<std::string> foods = recipe->GetCurrentStatementFoods();
    ASSERT_EQ(foods.size(), 2u);
    // The row as an older version left it.
    conn_->Execute(L"UPDATE Recipe SET IngrStmtFoods = NULL WHERE RecipeKey = ?", {Int(key)});

    std::unique_ptr<CRecipe> loaded = LoadRecipe(key, &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->GetStatementFoods(), (std::map<int, std::vector<std::string>>{{1, foods}}));
    ASSERT_EQ(loaded->RemoveFoodlistItemAt(1), 1);
    ASSERT_EQ(loaded->SaveToDB(conn_, error), 0) << error;

    // Read again, the list is the one of before the change, which the
    // label's check compares with the foods now.
    std::unique_ptr<CRecipe> changed = LoadRecipe(key, &error);
    ASSERT_NE(changed, nullptr) << error;
    EXPECT_EQ(changed->GetStatementFoods(), (std::map<int, std::vector<std::string>>{{1, foods}}));
    EXPECT_EQ(changed->GetCurrentStatementFoods(), std::vector<std::string>{foods.front()});
}

TEST_P(RecipeStorage, ReferenceRecipesThatLeadBackStillLoad)
{
    std::string error;
    std::unique_ptr<CRecipe> first = NewRecipe("First");
    std::unique_ptr<CRecipe> second = NewRecipe("Second");
    ASSERT_EQ(first->SaveToDB(conn_, error), 0) << error;
    ASSERT_EQ(second->SaveToDB(conn_, error), 0) << error;
    // Each is the other's reference, and a third is its own.
    first->SetReferenceAmtRecipeKey(second->GetKey());
    second->SetReferenceAmtRecipeKey(first->GetKey());
    std::unique_ptr<CRecipe> itself = NewRecipe("Itself");
    ASSERT_EQ(itself->SaveToDB(conn_, error), 0) << error;
    itself->SetReferenceAmtRecipeKey(itself->GetKey());
    for (CRecipe* recipe : {first.get(), second.get(), itself.get()})
        ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;

    std::unique_ptr<CRecipe> loaded = LoadRecipe(first->GetKey(), &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->GetReferenceAmtRecipeKey(), second->GetKey());
    EXPECT_EQ(loaded->GetNutrientContentClaims().GetReferenceRecipeName(), "Second");
    loaded = LoadRecipe(itself->GetKey(), &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->GetReferenceAmtRecipeKey(), itself->GetKey());
    EXPECT_EQ(loaded->GetClaimReferenceValue(GetClaimNutrientKey(0)), -1);
}

TEST_P(RecipeStorage, AFailedSaveLeavesTheStoredRecipeAsItWas)
{
    int sauceKey = -1;
    std::unique_ptr<CRecipe> recipe = ThreeItemRecipe(sauceKey);
    std::string error;
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
    const int key = recipe->GetKey();
    const std::string before = StoredRows(key);

    // Header, items and selections change; the HACCP rows are written last,
    // after the item rows were deleted and rewritten.
    recipe->SetName("Apple crumble, rich");
    recipe->SetCookTime("45 min");
    ASSERT_EQ(recipe->RemoveFoodlistItemAt(0), 0);
    AddItem(*recipe, LoadFood(kButter, 1), CMeasuredQuantity(80, kGram), "more butter");
    recipe->GetSelectedHACCPsList().RemoveAll();
    recipe->GetSelectedHACCPsList().Add(11);
    recipe->GetYieldAdjustments().ResetAll();
    recipe->GetNutrientContentClaims().SetShowClaim(GetClaimNutrientKey(1), false);
    CAllergenStatementInfo allergens;
    allergens.SetAllergenStatement("Contains Egg.", 1);
    recipe->SetAllergenStatementInfo(allergens);
    // The allergen statement is written last of all.
    conn_->Execute(L"ALTER TABLE RecipeAllergenStatement RENAME TO RecipeAllergenStatementAway");
    const int result = recipe->SaveToDB(conn_, error);
    conn_->Execute(L"ALTER TABLE RecipeAllergenStatementAway RENAME TO RecipeAllergenStatement");
    EXPECT_EQ(result, 1);
    EXPECT_NE(error.find("SaveToDB"), std::string::npos) << error;
    EXPECT_EQ(StoredRows(key), before);
    EXPECT_EQ(recipe->GetKey(), key);

    // A new recipe that fails the same way leaves no row and keeps its
    // temporary key.
    std::unique_ptr<CRecipe> fresh = NewRecipe("Pear crumble");
    AddItem(*fresh, LoadFood(kApple, 1), CMeasuredQuantity(100, kGram), "");
    const int temporaryKey = fresh->GetKey();
    const long long foods = Count(L"BaseFoodName");
    const long long items = Count(L"RecipeItem");
    conn_->Execute(L"ALTER TABLE BaseFoodHACCP RENAME TO BaseFoodHACCPAway");
    const int freshResult = fresh->SaveToDB(conn_, error);
    conn_->Execute(L"ALTER TABLE BaseFoodHACCPAway RENAME TO BaseFoodHACCP");
    EXPECT_EQ(freshResult, 1);
    EXPECT_EQ(Count(L"BaseFoodName"), foods);
    EXPECT_EQ(Count(L"RecipeItem"), items);
    EXPECT_EQ(Count(L"Recipe"), 2);
    EXPECT_EQ(fresh->GetKey(), temporaryKey);
    EXPECT_TRUE(fresh->HasTemporaryKey());
    error.clear();
    ASSERT_EQ(fresh->SaveToDB(conn_, error), 0) << error;
    EXPECT_NE(LoadRecipe(fresh->GetKey()), nullptr);
}

TEST_P(RecipeStorage, RefusedRecipesWriteNothing)
{
    // An invalid recipe: its yield lost the serving measure.
    std::unique_ptr<CRecipe> recipe = NewRecipe("Plain");
    CBaseFoodMeasure serving;
    ASSERT_TRUE(recipe->GetCurrentProperty()->FindMeasure(31, serving));
    recipe->GetCurrentProperty()->RemoveMeasure(serving);
    const long long foods = Count(L"BaseFoodName");
    std::string error = "earlier. ";
    EXPECT_EQ(recipe->SaveToDB(conn_, error), 1);
    EXPECT_EQ(error, "earlier. Invalid Recipe - GetServingSizeType is invalid");
    EXPECT_EQ(Count(L"BaseFoodName"), foods);

    // A user's recipe whose key lies in the range of the maker's keys.
    std::unique_ptr<CRecipe> inRange = NewRecipe("In range");
    inRange->SetKey(2'000'000);
    inRange->SetTemporaryKey(false);
    inRange->MakeUserItem();
    error.clear();
    EXPECT_EQ(inRange->SaveToDB(conn_, error), 1);
    EXPECT_NE(error.find(" Ulvo Error: Foodlist key is in range of Ulvo codes."), std::string::npos) << error;
    EXPECT_EQ(Count(L"BaseFoodName WHERE PrimaryKey = 2000000"), 0);
    EXPECT_EQ(Count(L"Recipe"), 0);

    // A cost among the recipe's own values is dropped before the save.
    std::unique_ptr<CRecipe> costly = NewRecipe("Costly");
    costly->SetNutrientValue(1000, 9.5);
    costly->SetNutrientValue(1, 4);
    error.clear();
    ASSERT_EQ(costly->SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(Count(L"BaseFoodNutrientData WHERE NutrientRefNum = ? AND NutrientKey = 1000",
                    {Int(costly->GetNutrientRefNum())}),
              0);
    EXPECT_EQ(Count(L"BaseFoodNutrientData WHERE NutrientRefNum = ? AND NutrientKey = 1",
                    {Int(costly->GetNutrientRefNum())}),
              1);
}

TEST_P(RecipeStorage, ItemRowsAsTheyAreFound)
{
    std::unique_ptr<CRecipe> recipe = NewRecipe("Rows");
    std::string error;
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
    const int key = recipe->GetKey();
    conn_->Execute(L"UPDATE Recipe SET HACCPHeadingLevel = NULL, ReferenceAmtRecipeKey = NULL, "
                   L"UseStaticIngrStmt = NULL, CookTime = NULL WHERE RecipeKey = ?",
                   {Int(key)});
    struct Row
    {
        long itemKey;
        const wchar_t* quantityText;
        double quantity;
        long measure;
        const wchar_t* style;
    };
    const Row rows[] = {
        {2'500'001, L"'1 1/2'", 2, kGram, L"0"},   // the text wins over the number
        {2'500'002, L"'lots'", 2, kGram, L"NULL"}, // a text that does not read falls back
        {2'500'003, L"NULL", 3, kGram, L"4"},
        {2'500'004, L"''", 1, kSlice, L"-1"}, // the apple has no slice measure
    };
    long order = 0;
    for (const Row& row : rows) {
        conn_->Execute(
            std::wstring(L"INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemName, ItemUlvoCode, "
                         L"ItemDataType, ItemYieldKey, ItemKey, Quantity, QuantityText, MeasureKey, "
                         L"DisplayOrder, IngredientStatementStyle) VALUES (?, ?, 'Apple', 9003, 1, 1, "
                         L"9003, ?, ") +
                row.quantityText + L", ?, ?, " + row.style + L")",
            {Int(row.itemKey), Int(key), ado::Variant::FromR8(row.quantity), Int(row.measure),
             Int(3 - order)});
        ++order;
    }

    std::unique_ptr<CRecipe> loaded = LoadRecipe(key, &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->GetHACCPHeadingLevel(), -1);
    EXPECT_EQ(loaded->GetReferenceAmtRecipeKey(), -1);
    EXPECT_FALSE(loaded->GetUseStaticIngredientStatement());
    EXPECT_EQ(loaded->GetCookTime(), "");
    ASSERT_EQ(loaded->GetFoodlistItemCount(), 4);
    // In display order: the rows were written in reverse.
    const CFoodlistItem* slice = loaded->GetFoodlistItem(0);
    EXPECT_EQ(slice->GetFoodlistItemKey(), 2'500'004);
    EXPECT_FALSE(slice->HasData());
    EXPECT_EQ(slice->GetDisplayName(0), "NO DATA:  Apple");
    EXPECT_EQ(slice->GetIngredientStatementStyle(), 2);
    const CFoodlistItem* plain = loaded->GetFoodlistItem(1);
    EXPECT_EQ(plain->GetAmountQuantity().GetValue(), 3);
    EXPECT_EQ(plain->GetIngredientStatementStyle(), 4);
    const CFoodlistItem* unreadable = loaded->GetFoodlistItem(2);
    EXPECT_EQ(unreadable->GetAmountQuantity().GetValue(), 2);
    EXPECT_EQ(unreadable->GetIngredientStatementStyle(), 2);
    const CFoodlistItem* fraction = loaded->GetFoodlistItem(3);
    EXPECT_EQ(fraction->GetAmountQuantity().GetValue(), 1.5);
    EXPECT_EQ(fraction->GetAmountQuantity().GetText(), "1 1/2");
    EXPECT_EQ(fraction->GetIngredientStatementStyle(), 2);
    EXPECT_TRUE(fraction->HasData());
}

TEST_P(RecipeStorage, ARecipeThatContainsItselfIsRefused)
{
    std::string error;
    std::unique_ptr<CRecipe> soup = NewRecipe("Soup");
    AddItem(*soup, LoadFood(kFlour, 1), CMeasuredQuantity(20, kGram), "");
    ASSERT_EQ(soup->SaveToDB(conn_, error), 0) << error;
    const int key = soup->GetKey();
    const std::string before = StoredRows(key);

    // As the text import replaces it: a new recipe, built under a key of its
    // own with the stored soup as an item, then given the stored key.
    std::unique_ptr<CRecipe> replacement = NewRecipe("Soup");
    AddItem(*replacement, LoadFood(kFlour, 1), CMeasuredQuantity(20, kGram), "");
    AddItem(*replacement, LoadFood(key, CRecipe::kDataType), CMeasuredQuantity(1, kWholeItem), "");
    replacement->SetKey(key);
    replacement->SetTemporaryKey(false);
    error.clear();
    EXPECT_EQ(replacement->SaveToDB(conn_, error), 1);
    EXPECT_EQ(error, "Invalid Recipe - the recipe \"Soup\" contains itself (through \"Soup\").");
    EXPECT_EQ(StoredRows(key), before);

    // Through a sub-recipe: the stored stew holds the soup, and the soup may
    // not take the stew.
    std::unique_ptr<CRecipe> stew = NewRecipe("Stew");
    AddItem(*stew, LoadFood(key, CRecipe::kDataType), CMeasuredQuantity(1, kWholeItem), "");
    ASSERT_EQ(stew->SaveToDB(conn_, error), 0) << error;
    std::unique_ptr<CRecipe> loaded = LoadRecipe(key, &error);
    ASSERT_NE(loaded, nullptr) << error;
    std::unique_ptr<CFoodlistItem> item =
        loaded->CreateFoodlistItem(LoadFood(stew->GetKey(), CRecipe::kDataType));
    ASSERT_NE(item, nullptr);
    item->SetAmount(CMeasuredQuantity(1, kWholeItem));
    EXPECT_FALSE(loaded->AddFoodlistItem(item, CFoodlist::kAppend, -1));
    EXPECT_NE(item, nullptr);
    // Nor does a save take it when the recipe gets the key afterwards.
    std::unique_ptr<CRecipe> outer = NewRecipe("Outer");
    AddItem(*outer, LoadFood(stew->GetKey(), CRecipe::kDataType), CMeasuredQuantity(1, kWholeItem), "");
    outer->SetKey(key);
    outer->SetTemporaryKey(false);
    error.clear();
    EXPECT_EQ(outer->SaveToDB(conn_, error), 1);
    EXPECT_EQ(error, "Invalid Recipe - the recipe \"Outer\" contains itself (through \"Stew\" > \"Soup\").");
    EXPECT_EQ(StoredRows(key), before);
}

TEST_P(RecipeStorage, AStoredRecipeThatContainsItselfStillOpens)
{
    std::string error;
    std::unique_ptr<CRecipe> soup = NewRecipe("Soup");
    AddItem(*soup, LoadFood(kFlour, 1), CMeasuredQuantity(20, kGram), "");
    ASSERT_EQ(soup->SaveToDB(conn_, error), 0) << error;
    std::unique_ptr<CRecipe> stew = NewRecipe("Stew");
    AddItem(*stew, LoadFood(kApple, 1), CMeasuredQuantity(100, kGram), "");
    ASSERT_EQ(stew->SaveToDB(conn_, error), 0) << error;
    const int soupKey = soup->GetKey();
    const int stewKey = stew->GetKey();
    // The soup holds itself directly and through the stew, which holds the soup.
    InsertItemRow(soupKey, 2'600'001, L"Soup", CRecipe::kDataType, soupKey, 1, kWholeItem, 5);
    InsertItemRow(soupKey, 2'600'002, L"Stew", CRecipe::kDataType, stewKey, 1, kWholeItem, 6);
    InsertItemRow(stewKey, 2'600'003, L"Soup", CRecipe::kDataType, soupKey, 1, kWholeItem, 5);

    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> food =
        factory.AllocAndLoadFromDB(CItemKey(soupKey, 1, CRecipe::kDataType), false, conn_, status, nullptr);
    ASSERT_EQ(status, 0) << factory.GetErrorText();
    auto* loaded = dynamic_cast<CRecipe*>(food.get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetFoodlistItemCount(), 3);
    EXPECT_TRUE(loaded->GetFoodlistItem(0)->HasData());
    EXPECT_FALSE(loaded->GetFoodlistItem(1)->HasData());
    EXPECT_EQ(loaded->GetFoodlistItem(1)->GetDisplayName(0), "NO DATA:  Soup");
    CFoodlist* inner = loaded->GetFoodlistItem(2)->GetFoodlist();
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->GetFoodlistItemCount(), 2);
    EXPECT_FALSE(inner->GetFoodlistItem(1)->HasData());
    const std::string warning = "Warning: the recipe \"Soup\" (key " + std::to_string(soupKey) +
                                ") contains itself; the repeated item has no data.";
    EXPECT_NE(factory.GetWarningText().find(warning), std::string::npos) << factory.GetWarningText();
    // Its analysis ends, without the repeat.
    CNutrientFormatOption whole(1, kWholeItem, 6, 1);
    EXPECT_DOUBLE_EQ(loaded->GetWeight(whole), 20 + 100);

    // It is not saved so; without the repeats it is.
    error.clear();
    EXPECT_EQ(loaded->SaveToDB(conn_, error), 1);
    EXPECT_NE(error.find("contains itself (through \"Soup\")"), std::string::npos) << error;
    EXPECT_EQ(Count(L"RecipeItem WHERE RecipeKey = ?", {Int(soupKey)}), 3);
    ASSERT_EQ(loaded->RemoveFoodlistItemAt(2), 2);
    ASSERT_EQ(loaded->RemoveFoodlistItemAt(1), 1);
    error.clear();
    EXPECT_EQ(loaded->SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(Count(L"RecipeItem WHERE RecipeKey = ?", {Int(soupKey)}), 1);
}

TEST_P(RecipeStorage, AnItemRowThatCannotBeReadIsKeptAndWrittenBack)
{
    std::string error;
    std::unique_ptr<CRecipe> recipe = NewRecipe("Bread");
    AddItem(*recipe, LoadFood(kFlour, 1), CMeasuredQuantity(500, kGram), "");
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
    const int key = recipe->GetKey();
    InsertItemRow(key, 2'600'010, L"Water", 1, kWater, -50, kGram, 7);
    auto itemRows = [&] {
        _RecordsetPtr rs =
            conn_->Query(L"SELECT RecipeItemKey, ItemName, ItemUlvoCode, ItemDataType, "
                         L"ItemYieldKey, ItemKey, ItemNote, Quantity, QuantityText, MeasureKey, "
                         L"DisplayOrder, IngredientStatementStyle FROM RecipeItem "
                         L"WHERE RecipeKey = ? ORDER BY RecipeItemKey",
                         {Int(key)});
        std::string rows;
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            for (long i = 0; i < rs->GetFields()->GetCount(); ++i)
                rows += StoredValueText(rs->GetFields()->GetItem(i)->GetValue()) + ",";
            rows += "\n";
        }
        return rows;
    };
    const std::string before = itemRows();
    EXPECT_NE(before.find("-50"), std::string::npos) << before;

    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> food =
        factory.AllocAndLoadFromDB(CItemKey(key, 1, CRecipe::kDataType), false, conn_, status, nullptr);
    ASSERT_EQ(status, 0) << factory.GetErrorText();
    auto* loaded = dynamic_cast<CRecipe*>(food.get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetFoodlistItemCount(), 2);
    const CFoodlistItem* water = loaded->GetFoodlistItem(1);
    EXPECT_FALSE(water->HasData());
    EXPECT_EQ(water->GetDisplayName(0), "NO DATA:  Water");
    EXPECT_EQ(water->GetAmountQuantity().GetValue(), -50);
    EXPECT_NE(factory.GetWarningText().find(
                  "Warning: the item \"Water\" of \"Bread\" could not be read (quantity -50, measure " +
                  std::to_string(kGram) + "); it is kept without data."),
              std::string::npos)
        << factory.GetWarningText();
    // The analysis knows it is incomplete.
    CNutrientFormatOption request(1, kWholeItem, 6, 1);
    EXPECT_GE(loaded->GetNutrientValue(1, request), 0);
    EXPECT_TRUE(request.Incomplete);

    // A save writes the row back as it was read.
    error.clear();
    ASSERT_EQ(loaded->SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(itemRows(), before);
}

TEST_P(RecipeStorage, ACookedYieldTheColumnCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    std::string error;
    std::unique_ptr<CRecipe> recipe = NewRecipe("Rice");
    AddItem(*recipe, LoadFood(kWater, 1), CMeasuredQuantity(100, kGram), "");
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
    // The raw yield (1) keeps no cooked yield of its own: a second one does.
    auto cookedYield = std::make_unique<CBaseFoodProperty>();
    cookedYield->Initialize(2);
    ASSERT_TRUE(recipe->AddProperty(cookedYield));
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
    const int key = recipe->GetKey();
    const std::string before = StoredRows(key);
    const long long yields = Count(L"BaseFoodCookedYield WHERE PrimaryKey = ?", {Int(key)});
    for (const CCookedYield& cooked : {CCookedYield(40000, 0), CCookedYield(-0.5, 0), CCookedYield(90, 101),
                                       CCookedYield(std::nan(""), 0)}) {
        SCOPED_TRACE(cooked.GetCookedYieldPercent());
        EXPECT_FALSE(cooked.IsValid());
        recipe->GetPropertyByYieldKey(2)->SetCookedYield(cooked);
        recipe->SetName("Rice, changed");
        error.clear();
        EXPECT_EQ(recipe->SaveToDB(conn_, error), 1);
        EXPECT_NE(
            error.find("is out of range: the yield must be from 0 to 32767 %, the refuse from 0 to 100 %."),
            std::string::npos)
            << error;
        EXPECT_EQ(StoredRows(key), before);
        EXPECT_EQ(Count(L"BaseFoodCookedYield WHERE PrimaryKey = ?", {Int(key)}), yields);
    }
    // The largest the column holds is stored and read back.
    recipe->GetPropertyByYieldKey(2)->SetCookedYield(CCookedYield(32767, 0));
    error.clear();
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
    std::unique_ptr<CRecipe> loaded = LoadRecipe(key, &error);
    ASSERT_NE(loaded, nullptr) << error;
    ASSERT_NE(loaded->GetPropertyByYieldKey(2), nullptr);
    EXPECT_EQ(loaded->GetPropertyByYieldKey(2)->GetCookedYield().GetCookedYieldPercent(), 32767);
}

TEST_P(RecipeStorage, HACCPSelectionsAndTheirGroups)
{
    std::string error;
    CHACCPInfo cooking(-1, "Cooking", true, 1);
    ASSERT_EQ(cooking.SaveToDB(conn_, error), 0) << error;
    CHACCPInfo heat(-1, "Heat", true, 1);
    heat.SetParentKey(cooking.GetKey());
    ASSERT_EQ(heat.SaveToDB(conn_, error), 0) << error;
    CHACCPInfo core(-1, "Core to 74 °C", false, 1);
    core.SetParentKey(heat.GetKey());
    ASSERT_EQ(core.SaveToDB(conn_, error), 0) << error;
    CHACCPInfo hold(-1, "Hold above 60 °C", false, 1);
    hold.SetParentKey(heat.GetKey());
    ASSERT_EQ(hold.SaveToDB(conn_, error), 0) << error;
    CHACCPInfo wash(-1, "Wash hands", false, 1);
    ASSERT_EQ(wash.SaveToDB(conn_, error), 0) << error;

    // The rows belong to stored recipes.
    std::unique_ptr<CRecipe> first = NewRecipe("First");
    std::unique_ptr<CRecipe> second = NewRecipe("Second");
    ASSERT_EQ(first->SaveToDB(conn_, error), 0) << error;
    ASSERT_EQ(second->SaveToDB(conn_, error), 0) << error;
    const long firstKey = first->GetKey();
    const long secondKey = second->GetKey();

    CSelectedHACCPsList list;
    // An empty selection loads empty; saving it leaves no row.
    ASSERT_EQ(list.SaveHACCPs(conn_, firstKey, error), 0) << error;
    ASSERT_EQ(list.LoadHACCPs(conn_, firstKey, error), 0) << error;
    EXPECT_EQ(list.GetCount(), 0);
    for (int key : {core.GetKey(), wash.GetKey(), hold.GetKey()})
        list.Add(key);
    // A key no record has.
    list.Add(2'999'999);

    struct Case
    {
        int level;
        std::vector<CHACCPGroup> groups;
    };
    const std::vector<Case> cases = {
        {0, {{"", {"Core to 74 °C", "Wash hands", "Hold above 60 °C", ""}}}},
        {1, {{"Heat : ", {"Core to 74 °C", "Hold above 60 °C"}}, {"", {"Wash hands", ""}}}},
        {2, {{"Cooking : Heat : ", {"Core to 74 °C", "Hold above 60 °C"}}, {"", {"Wash hands", ""}}}},
        {10, {{"Cooking : Heat : ", {"Core to 74 °C", "Hold above 60 °C"}}, {"", {"Wash hands", ""}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        list.SetHACCPHeadingLevel(c.level);
        EXPECT_TRUE(list.BuildHACCPGroups(conn_));
        ASSERT_EQ(list.GetGroupCount(), static_cast<int>(c.groups.size()));
        for (int g = 0; g < list.GetGroupCount(); ++g) {
            const CHACCPGroup& expected = c.groups[static_cast<std::size_t>(g)];
            EXPECT_EQ(list.GetGroupHeading(g), expected.heading);
            ASSERT_EQ(list.GetGroupItemCount(g), static_cast<int>(expected.items.size()));
            for (int i = 0; i < list.GetGroupItemCount(g); ++i)
                EXPECT_EQ(list.GetGroupItem(g, i), expected.items[static_cast<std::size_t>(i)]);
        }
    }

    // The selections of one recipe only; a failure is reported.
    ASSERT_EQ(list.SaveHACCPs(conn_, firstKey, error), 0) << error;
    ASSERT_EQ(list.SaveHACCPs(conn_, secondKey, error), 0) << error;
    list.RemoveAll();
    ASSERT_EQ(list.SaveHACCPs(conn_, secondKey, error), 0) << error;
    EXPECT_EQ(Count(L"BaseFoodHACCP WHERE PrimaryKey = ?", {Int(secondKey)}), 0);
    ASSERT_EQ(list.LoadHACCPs(conn_, firstKey, error), 0) << error;
    EXPECT_EQ(list.GetCount(), 4);
    conn_->Execute(L"ALTER TABLE BaseFoodHACCP RENAME TO BaseFoodHACCPAway");
    error.clear();
    EXPECT_EQ(list.LoadHACCPs(conn_, firstKey, error), 1);
    conn_->Execute(L"ALTER TABLE BaseFoodHACCPAway RENAME TO BaseFoodHACCP");
    EXPECT_NE(error.find(" CBaseFood::LoadHACCPs "), std::string::npos) << error;
}

// The fixture's SR28 values per 100 g (energy kcal, protein, fat,
// carbohydrate, water, sodium mg, saturated fat), as the data files give them.
struct Per100g
{
    int food;
    double energy, protein, fat, carbohydrate, water, sodium, saturated;
};
constexpr Per100g kSr28[] = {
    {kApple, 52, 0.26, 0.17, 13.81, 85.56, 1, 0.028},
    {kButter, 717, 0.85, 81.11, 0.06, 15.87, 643, 51.368},
    {kFlour, 364, 10.33, 0.98, 76.31, 11.92, 2, 0.155},
    {kWater, 0, 0, 0, 0, 99.98, 2, 0},
};

TEST_P(RecipeStorage, PerServingValuesOfRealFoodsMatchTheirPer100gValues)
{
    // A topping (20 g butter, 30 g flour), a quarter of which goes into a
    // crumble of 200 g apple and 30 g water: 255 g of raw ingredients, served
    // in 85 g portions of the finished crumble, which loses 10 % of its water.
    std::string error;
    std::unique_ptr<CRecipe> topping = NewRecipe("Topping");
    AddItem(*topping, LoadFood(kButter, 1), CMeasuredQuantity(20, kGram), "");
    AddItem(*topping, LoadFood(kFlour, 1), CMeasuredQuantity(30, kGram), "");
    ASSERT_EQ(topping->SaveToDB(conn_, error), 0) << error;
    std::unique_ptr<CRecipe> crumble = NewRecipe("Crumble");
    AddItem(*crumble, LoadFood(kApple, 1), CMeasuredQuantity(200, kGram), "");
    AddItem(*crumble, LoadFood(kWater, 1), CMeasuredQuantity(30, kGram), "");
    AddItem(*crumble, LoadFood(topping->GetKey(), CRecipe::kDataType), CMeasuredQuantity(25, kGram), "");
    crumble->GetPropertyByYieldKey(1)->AddMeasure(1, CRecipe::kServingMeasure, 85, true, false);
    ASSERT_EQ(crumble->SetYieldAdjustment(CYield::kMoisture, CYield::kAmountLost, 10, CYield::kPercentMeasure,
                                          false),
              0);
    ASSERT_EQ(crumble->SaveToDB(conn_, error), 0) << error;

    std::unique_ptr<CRecipe> loaded = LoadRecipe(crumble->GetKey(), &error);
    ASSERT_NE(loaded, nullptr) << error;
    ASSERT_EQ(loaded->GetServingSizeType(), 2);

    // By hand: the grams of each food, and the raw totals they give.
    const std::pair<int, double> grams[] = {{kApple, 200}, {kWater, 30}, {kButter, 10}, {kFlour, 15}};
    Per100g total{0, 0, 0, 0, 0, 0, 0, 0};
    for (const auto& [food, g] : grams) {
        for (const Per100g& row : kSr28) {
            if (row.food != food)
                continue;
            total.energy += g * row.energy / 100;
            total.protein += g * row.protein / 100;
            total.fat += g * row.fat / 100;
            total.carbohydrate += g * row.carbohydrate / 100;
            total.water += g * row.water / 100;
            total.sodium += g * row.sodium / 100;
            total.saturated += g * row.saturated / 100;
        }
    }
    const double raw = 255;
    const double waterLost = total.water * 0.10;
    const double finished = raw - waterLost;
    // 85 g of finished crumble were 85 x raw / finished g before the loss.
    const double share = 85 / finished;
    const std::pair<int, double> expected[] = {
        {0, total.energy * share},
        {1, total.protein * share},
        {17, total.fat * share},
        {2, total.carbohydrate * share},
        {23, (total.water - waterLost) * share},
        {60, total.sodium * share},
        {18, total.saturated * share},
    };
    EXPECT_NEAR(loaded->GetTotalWeight(6), finished, 1e-9);
    EXPECT_NEAR(loaded->GetNumberOfServings(6), finished / 85, 1e-9);
    EXPECT_NEAR(loaded->GetServingWeight(6), 85, 1e-12);
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        CNutrientFormatOption serving(1, CRecipe::kServingMeasure, 6, 1);
        EXPECT_NEAR(loaded->GetNutrientValue(key, serving), value, 1e-9 * value + 1e-12);
        EXPECT_FALSE(serving.IsStoredValue());
        EXPECT_FALSE(serving.Incomplete);
    }
    // Per 100 g of the plain recipe: the raw sums scaled.
    CNutrientFormatOption per100g(100, kGram, 1, 1);
    EXPECT_NEAR(loaded->GetNutrientValue(1, per100g), total.protein * 100 / raw, 1e-9);
}

// A save after an edit writes only the item rows that changed, and what it
// leaves stored is the recipe as held, whatever the kind of edit.
TEST_P(RecipeStorage, ASaveWritesOnlyTheItemRowsThatChanged)
{
    constexpr int kItems = 50;
    const int foods[] = {kButter, kApple, kWater, kFlour};
    std::unique_ptr<CRecipe> recipe = NewRecipe("Tray bake");
    for (int i = 0; i < kItems; ++i)
        AddItem(*recipe, LoadFood(foods[i % 4], 1), CMeasuredQuantity(5 + (i * 13) % 97, kGram),
                "note " + std::to_string(i));
    std::string error;
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;

    // Each item as the load gives it back, in order (the load numbers the
    // display order afresh).
    const auto itemsText = [](CRecipe& list) {
        std::string text;
        for (int i = 0; i < list.GetFoodlistItemCount(); ++i) {
            CFoodlistItem* item = list.GetFoodlistItem(i);
            text += std::to_string(item->GetFoodlistItemKey()) + "," + std::to_string(item->GetKey()) + "," +
                    StoredValueText(ado::Variant::FromR8(item->GetAmountQuantity().GetValue())) + "," +
                    std::to_string(item->GetAmountMeasureKey()) + "," + item->GetNote() + "," +
                    std::to_string(item->GetIngredientStatementStyle()) + "\n";
        }
        return text;
    };
    const auto save = [&] {
        std::string saveError;
        const std::uint64_t before = ado::StatementsSent();
        EXPECT_EQ(recipe->SaveToDB(conn_, saveError), 0) << saveError;
        return ado::StatementsSent() - before;
    };

    // What the recipe's own rows cost, on a recipe of the same foods with as
    // many words to its name: a save with nothing changed, and the statements
    // an amount changed adds beyond its one item row (the recipe's stored
    // values follow its amounts).
    std::unique_ptr<CRecipe> small = NewRecipe("Tray cake");
    for (int food : foods)
        AddItem(*small, LoadFood(food, 1), CMeasuredQuantity(5, kGram), "note");
    ASSERT_EQ(small->SaveToDB(conn_, error), 0) << error;
    std::uint64_t sent = ado::StatementsSent();
    ASSERT_EQ(small->SaveToDB(conn_, error), 0) << error;
    const std::uint64_t ownRows = ado::StatementsSent() - sent;
    small->GetFoodlistItem(1)->SetAmount(CMeasuredQuantity(123.25, kGram));
    sent = ado::StatementsSent();
    ASSERT_EQ(small->SaveToDB(conn_, error), 0) << error;
    const std::uint64_t valueRows =
        std::max<std::uint64_t>(ado::StatementsSent() - sent, ownRows + 1) - ownRows - 1;

    // Whatever the number of items, a save with none changed costs the
    // recipe's own rows alone.
    const std::uint64_t unchanged = save();
    EXPECT_LE(unchanged, ownRows) << "the item rows are still written";

    struct Edit
    {
        const char* name;
        std::function<void(CRecipe&)> apply;
        int itemStatements; // the item rows the edit changes, -1 where it renumbers the items after it
        bool changesValues; // whether the recipe's stored values follow
    };
    const Edit edits[] = {
        {"one amount changed",
         [](CRecipe& r) { r.GetFoodlistItem(17)->SetAmount(CMeasuredQuantity(123.25, kGram)); }, 1, true},
        {"one statement style changed",
         [](CRecipe& r) { r.GetFoodlistItem(3)->SetIngredientStatementStyle(3); }, 1, false},
        {"nothing changed", [](CRecipe&) {}, 0, false},
        {"an item inserted in the middle",
         [&](CRecipe& r) {
             std::unique_ptr<CFoodlistItem> item = r.CreateFoodlistItem(LoadFood(kApple, 1));
             item->SetAmount(CMeasuredQuantity(42, kGram));
             item->SetNote("added");
             r.AddFoodlistItem(item, CFoodlist::kInsert, 25);
         },
         -1, true},
        {"an item removed", [](CRecipe& r) { r.RemoveFoodlistItemAt(10); }, -1, true},
        {"the last item removed", [](CRecipe& r) { r.RemoveFoodlistItemAt(r.GetFoodlistItemCount() - 1); }, 1,
         true},
        {"items reordered",
         [](CRecipe& r) {
             const int first = r.GetFoodlistItem(2)->GetDisplayOrder();
             r.GetFoodlistItem(2)->SetDisplayOrder(r.GetFoodlistItem(40)->GetDisplayOrder());
             r.GetFoodlistItem(40)->SetDisplayOrder(first);
             r.SortByDisplayOrder(true);
         },
         2, false},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        edit.apply(*recipe);
        const std::uint64_t saveSent = save();
        // A row written may cost two: on PostgreSQL a statement the connection
        // has not prepared yet takes a round trip of its own.
        if (edit.itemStatements >= 0) {
            EXPECT_LE(saveSent, unchanged + 2 * static_cast<std::uint64_t>(edit.itemStatements) +
                                    (edit.changesValues ? valueRows : 0));
        }
        std::unique_ptr<CRecipe> stored = LoadRecipe(recipe->GetKey(), &error);
        ASSERT_NE(stored, nullptr) << error;
        EXPECT_EQ(itemsText(*stored), itemsText(*recipe));
        EXPECT_EQ(Count(L"RecipeItem WHERE RecipeKey = ?", {Int(recipe->GetKey())}),
                  recipe->GetFoodlistItemCount());
    }
}

// Butter is shipped: every user's recipes share it, so no writer of a recipe
// or of the food itself stores a change of what the release decided for it
// (Milk, no Peanuts, its measures). Each writer's change is put back on the
// food in memory, the save says what it kept, the shipped rows stay alike,
// and a second recipe of butter read from the database still declares Milk.
TEST_P(RecipeStorage, AShippedFoodKeepsWhatTheReleaseDecidedThroughEveryWriter)
{
    constexpr int kMilk = 401;
    constexpr int kPeanuts = 406;
    constexpr int kTablespoon = 2; // 14.2 g of butter
    // The allergen tree the program loads at start: the recipe's save writes
    // the allergen rows of the groups below it.
    struct LoadedAllergenTree
    {
        explicit LoadedAllergenTree(const _ConnectionPtr& connection)
        {
            std::string error;
            loaded = vdk::LoadPrimaryAllergenGroup(connection, CLongVector("5"), error, nullptr);
            EXPECT_TRUE(loaded) << error;
        }
        ~LoadedAllergenTree() { vdk::ClearAllergenGroupTree(); }
        bool loaded = false;
    } tree(conn_);
    ASSERT_TRUE(tree.loaded);
    const auto butterOf = [](CRecipe& recipe) {
        return dynamic_cast<CBaseFood*>(recipe.GetFoodlistItem(0)->GetFood());
    };
    struct Case
    {
        const char* writer;
        std::function<int(CRecipe& recipe, std::string& error)> write;
        std::vector<int> kept;     // allergens it is said to still declare
        std::vector<int> notAdded; // allergens it is said not to have been given
        bool measuresKept;
    };
    const std::vector<Case> cases = {
        // Recipe > Allergen Statement: the tree's untick, Yes, OK, save.
        {"recipe untick",
         [&](CRecipe& recipe, std::string& error) {
             recipe.SetGroupFlag(kMilk, false);
             return recipe.SaveToDB(conn_, error);
         },
         {},
         {},
         false},
        // Clear All: every allergen of the tree unticked.
        {"recipe clear all",
         [&](CRecipe& recipe, std::string& error) {
             for (int key = 401; key <= 413; ++key)
                 recipe.SetGroupFlag(key, false);
             return recipe.SaveToDB(conn_, error);
         },
         {},
         {},
         false},
        // A writer that changed the shared food itself, then the recipe's save.
        {"item food changed, recipe saved",
         [&](CRecipe& recipe, std::string& error) {
             butterOf(recipe)->SetGroupFlag(kMilk, false);
             butterOf(recipe)->SetGroupFlag(kPeanuts, true);
             return recipe.SaveToDB(conn_, error);
         },
         {kMilk},
         {kPeanuts},
         false},
        // The allergen rows alone, as the Allergen Statement's OK writes them.
        {"recipe allergen rows",
         [&](CRecipe& recipe, std::string& error) {
             butterOf(recipe)->SetGroupFlag(kMilk, false);
             return recipe.SaveAllergenGroups(conn_, error);
         },
         {kMilk},
         {},
         false},
        // The food's own writers: the Allergens page and the measures of its
        // window, saved whole, by all allergen rows and by one group.
        {"food saved whole",
         [&](CRecipe& recipe, std::string& error) {
             CBaseFood& butter = *butterOf(recipe);
             butter.SetGroupFlag(kMilk, false);
             butter.SetGroupFlag(kPeanuts, true);
             butter.GetPropertyByYieldKey(1)->AddMeasure(1, kTablespoon, 999, false, false);
             return butter.SaveToDB(conn_, error);
         },
         {kMilk},
         {kPeanuts},
         true},
        {"food allergen rows",
         [&](CRecipe& recipe, std::string& error) {
             butterOf(recipe)->SetGroupFlag(kMilk, false);
             return butterOf(recipe)->SaveAllergenGroups(conn_, error);
         },
         {kMilk},
         {},
         false},
        {"food one group",
         [&](CRecipe& recipe, std::string& error) {
             butterOf(recipe)->SetGroupFlag(kMilk, false);
             return butterOf(recipe)->SaveGroupsOne(conn_, kMilk, error);
         },
         {kMilk},
         {},
         false},
        // Recipe > Allergen Statement > Edit...: the recipe's own typed
        // statement, saved with the recipe.
        {"recipe statement typed",
         [&](CRecipe& recipe, std::string& error) {
             CAllergenStatementInfo info = recipe.GetAllergenStatementInfo();
             info.SetAllergenStatement("Contains Milk and Soy.", 1);
             recipe.SetUseStaticAllergenStatement(true);
             recipe.SetAllergenStatementInfo(info);
             return recipe.SaveToDB(conn_, error);
         },
         {},
         {},
         false},
        // Recipe > Ingredient Statement: a statement typed for the item's
        // food is linked to it, then the recipe is saved.
        {"item food statement linked",
         [&](CRecipe& recipe, std::string& error) {
             CIngredientStatementInfo statement;
             statement.SetLanguageData(1, true, "Butter", "Cream, salt");
             if (statement.SaveToDB(conn_, error) != 0)
                 return 1;
             if (butterOf(recipe)->SaveIngredientStatementInfo(conn_, statement.GetKey(), error) != 0)
                 return 1;
             EXPECT_EQ(LoadFood(kButter, 1)->GetIngredientStatementInfo().GetKey(), statement.GetKey())
                 << "the link is the user's to store";
             return recipe.SaveToDB(conn_, error);
         },
         {},
         {},
         false},
        // A second item of the food, as a paste or a drop makes it from the
        // food's key, with the first item's food unticked beside it.
        {"item pasted beside a changed one",
         [&](CRecipe& recipe, std::string& error) {
             butterOf(recipe)->SetGroupFlag(kMilk, false);
             AddItem(recipe, LoadFood(kButter, 1), CMeasuredQuantity(10, kGram), "pasted");
             return recipe.SaveToDB(conn_, error);
         },
         {kMilk},
         {},
         false},
        // A tablespoon the user added in its place: the release's stands.
        {"food measure the user added",
         [&](CRecipe& recipe, std::string& error) {
             butterOf(recipe)->GetPropertyByYieldKey(1)->AddMeasure(1, kTablespoon, 999, true, false);
             return butterOf(recipe)->SaveToDB(conn_, error);
         },
         {},
         {},
         true},
    };
    // A recipe of butter as the program makes one: none of the major
    // allergens of its own, so that it declares those of its food.
    const auto butterRecipe = [&](const std::string& name) {
        std::unique_ptr<CRecipe> recipe = NewRecipe(name);
        for (int allergen = 401; allergen <= 408; ++allergen)
            recipe->SetGroupFlag(allergen, false);
        AddItem(*recipe, LoadFood(kButter, 1), CMeasuredQuantity(50, kGram), "");
        return recipe;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        std::unique_ptr<CRecipe> recipe = butterRecipe(std::string("Butter cake, ") + c.writer);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(recipe->GetGroupFlag(kPeanuts));
        std::string error;
        ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
        CBaseFood& butter = *butterOf(*recipe);
        ASSERT_TRUE(butter.KeepsShippedRows());
        ASSERT_TRUE(butter.GetGroupFlag(kMilk));
        ASSERT_FALSE(butter.GetGroupFlag(kPeanuts));
        const double tablespoon = [&] {
            CBaseFoodMeasure measure;
            return butter.GetPropertyByYieldKey(1)->FindMeasure(kTablespoon, measure)
                       ? measure.GetGramWeight()
                       : -1;
        }();
        ASSERT_EQ(tablespoon, 14.2);
        const auto before = korvana::test::ShippedRows(conn_);

        ASSERT_EQ(c.write(*recipe, error), 0) << error;

        EXPECT_EQ(korvana::test::ShippedRowsChanged(before, korvana::test::ShippedRows(conn_)), "");
        // The food in memory is the food as shipped again; the recipe still
        // declares what it holds.
        EXPECT_TRUE(butter.GetGroupFlag(kMilk));
        EXPECT_FALSE(butter.GetGroupFlag(kPeanuts));
        EXPECT_TRUE(recipe->GetGroupFlag(kMilk));
        CBaseFoodMeasure measure;
        ASSERT_TRUE(butter.GetPropertyByYieldKey(1)->FindMeasure(kTablespoon, measure));
        EXPECT_EQ(measure.GetGramWeight(), 14.2);
        EXPECT_EQ(butter.GetAllergensKeptShipped(), c.kept);
        EXPECT_EQ(butter.GetAllergensNotAdded(), c.notAdded);
        EXPECT_EQ(butter.AreMeasuresKeptShipped(), c.measuresKept);
        const std::string said = butter.DescribeKeptShippedRows();
        if (c.kept.empty() && c.notAdded.empty() && !c.measuresKept) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find("Butter, salted is one of the shipped items"), std::string::npos) << said;
            EXPECT_EQ(said.find("measures") != std::string::npos, c.measuresKept) << said;
        }
        // Another recipe of butter, as a user opens it later.
        std::unique_ptr<CRecipe> other = butterRecipe(std::string("Shortbread, ") + c.writer);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(other->GetGroupFlag(kMilk));
        EXPECT_FALSE(other->GetGroupFlag(kPeanuts));
    }
    // A user's own copy of butter is the user's to change.
    std::unique_ptr<CBaseFoodInterface> copy = LoadFood(kButter, 1);
    ASSERT_NE(copy, nullptr);
    auto& own = dynamic_cast<CBaseFood&>(*copy);
    // As Save As makes it.
    own.SetKey(-1);
    own.SetUlvoCode(0);
    own.SetUSDACode(0);
    own.SetName("My butter");
    own.SetGroupFlag(kMilk, false);
    std::string error;
    ASSERT_EQ(own.SaveToDB(conn_, error), 0) << error;
    ASSERT_EQ(own.SaveAllergenGroups(conn_, error), 0) << error;
    EXPECT_GE(own.GetKey(), 2000000);
    EXPECT_FALSE(own.KeepsShippedRows());
    EXPECT_EQ(own.DescribeKeptShippedRows(), "");
    EXPECT_FALSE(LoadFood(own.GetKey(), 1)->GetGroupFlag(kMilk));
}

KORVANA_ON_BOTH_BACKENDS(RecipeStorage);

} // namespace
