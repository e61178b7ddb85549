#pragma once
// Recipes of the fixture database's USDA foods, stored and loaded back the
// way the program loads them: a database built from the fixture, the
// program-wide lists the columns read (measures, nutrients, yields), and
// helpers that save a recipe of (food, grams) items and load it again.

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/StartupTables.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/support/SourceTree.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace reports_test {

constexpr int kButter = 1001; // "Butter, salted"
constexpr int kMilk = 1077;   // "Milk, whole, 3.25% milkfat, with added vitamin D"
constexpr int kApple = 9003;  // "Apples, raw, with skin"
constexpr int kBroccoli = 11090;
constexpr int kAlmonds = 12061;
constexpr int kWater = 14555;
constexpr int kSalmon = 15076;
constexpr int kSugar = 19335;
constexpr int kFlour = 20081;
constexpr int kGram = 8;
constexpr int kServing = 31;

// The database and the program-wide lists, for the length of a fixture.
class StoredRecipes
{
public:
    // Builds the fixture database (or the one of the source folder) on the
    // connection and loads the lists.
    void Open(const _ConnectionPtr& connection, const std::string& source = {})
    {
        conn = connection;
        korvana::db::BuildDatabase(
            conn, {}, source.empty() ? korvana::test::SourcePath("/tests/fixtures/database") : source);
        CPersist::RegisterDatabaseProcedures();
        measures_.Install(conn);
        std::string error;
        ASSERT_TRUE(vdk::LoadNutrientInfoList(conn, error, nullptr)) << error;
        ASSERT_TRUE(vdk::LoadYieldInfoList(conn, error, nullptr)) << error;
        ASSERT_TRUE(vdk::LoadNutrientCategoryInfoList(conn, error, nullptr)) << error;
        ASSERT_TRUE(vdk::LoadApplicationTexts(conn, error)) << error;
        ASSERT_TRUE(vdk::LoadDisplayRules(conn, error)) << error;
        previousMaker_ = InstallLabelOptionMaker();
        previousItemKinds_ = CLabelItemInterface::RegisterKinds();
        opened_ = true;
    }
    void Close()
    {
        if (opened_) {
            for (const auto& [kind, constructor] : previousItemKinds_)
                CBaseFoodInterfaceFactory::RegisterKind(kind, constructor);
            CLabelOption::InstallMaker(previousMaker_);
            GetAllDisplayRules().Clear();
            vdk::GetApplicationTexts().RemoveAll();
            vdk::ClearNutrientInfoList();
            vdk::ClearYieldInfoList();
            vdk::ClearNutrientCategoryInfoList();
            StoredMeasures::Uninstall();
        }
        opened_ = false;
        conn.reset();
    }

    std::unique_ptr<CBaseFoodInterface> Load(int key, int dataType) const
    {
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food =
            factory.AllocAndLoadFromDB(CItemKey(key, 1, dataType), false, conn, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return food;
    }

    // A user recipe of (food, grams) items, or of the stored recipes given by
    // a negative key (its key negated), in servings of the given grams.
    std::unique_ptr<CRecipe> Make(const std::string& name, const std::vector<std::pair<int, double>>& items,
                                  double servingGrams) const
    {
        std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
        EXPECT_NE(recipe, nullptr);
        if (!recipe) {
            return nullptr;
        }
        recipe->SetName(name);
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        yield->AddMeasure(1, kServing, servingGrams, false, true);
        recipe->AddProperty(yield);
        for (const auto& [key, grams] : items) {
            std::unique_ptr<CBaseFoodInterface> food =
                key < 0 ? Load(-key, CRecipe::kDataType) : Load(key, 1);
            std::unique_ptr<CFoodlistItem> item = recipe->CreateFoodlistItem(std::move(food));
            EXPECT_NE(item, nullptr);
            item->SetAmount(CMeasuredQuantity(grams, kGram));
            EXPECT_TRUE(recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1));
        }
        return recipe;
    }

    // Saves the recipe and answers it as loaded back from the database.
    std::unique_ptr<CBaseFoodInterface> SaveAndLoad(CRecipe& recipe) const
    {
        std::string error;
        EXPECT_EQ(recipe.SaveToDB(conn, error), 0) << error;
        return Load(recipe.GetKey(), CRecipe::kDataType);
    }

    _ConnectionPtr conn;

private:
    StoredMeasures measures_;
    CLabelOption::Maker previousMaker_;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousItemKinds_;
    bool opened_ = false;
};

} // namespace reports_test
