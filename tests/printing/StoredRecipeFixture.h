/*
 * Prepares a stored recipe for label tests on each database back end. SetUp connects, builds the
 * tables, fills the process-wide lists from them and then installs the label model's hooks,
 * keeping what each hook replaced. Tests derive from the fixture and call StoreButterRecipe, which
 * works through the same connection and relies on those lists and hooks. TearDown reinstalls the
 * kept hooks and empties the lists, so later tests in the process do not see them.
 */
#pragma once
// A database built from the test fixture's foods, with the label model's
// start-up tables loaded and its kinds registered as the program has them, in
// which a recipe with label options is stored; everything is put back when
// the test ends.

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "refdata/lookups/FieldInfoList.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/StartupTables.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

class StoredRecipeDatabase : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here.
        // conn_ then stays null, which tells TearDown that there is nothing to put back.
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        CPersist::RegisterDatabaseProcedures();
        std::string error;
        // The measures and field descriptions as the program loads them at start-up.
        ASSERT_TRUE(vdk::LoadMeasureInfoList(conn_, error)) << error;
        // Follows the loading of the measure list, and TearDown takes the two away in the opposite
        // order.
        vdk::InstallMeasureServices();
        ASSERT_TRUE(vdk::LoadFieldInfoList(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadApplicationTexts(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadDisplayRules(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr)) << error;
        previousMaker_ = InstallLabelOptionMaker();
        previousItemKinds_ = CLabelItemInterface::RegisterKinds();
        previousBuilder_ = InstallIngredientStatementBuilder();
    }
    void TearDown() override
    {
        if (conn_) {
            // RegisterKinds handed back the constructors it replaced, keyed by kind, and each is
            // registered again under its own kind.
            for (const auto& [kind, constructor] : previousItemKinds_)
                CBaseFoodInterfaceFactory::RegisterKind(kind, constructor);
            CLabelOption::InstallMaker(previousMaker_);
            CRecipe::InstallIngredientStatementBuilder(previousBuilder_);
            GetAllDisplayRules().Clear();
            vdk::GetApplicationTexts().RemoveAll();
            vdk::ClearNutrientInfoList();
            StoredMeasures::Uninstall();
            vdk::ClearMeasureInfoList();
            vdk::ClearFieldInfoList();
        }
        // Released here because the member would otherwise keep the connection open until the
        // fixture is destroyed, after the base TearDown.
        conn_.reset();
        BackendTest::TearDown();
    }

    // 100 g of butter (food 1001 of the fixture) in one serving of 14 g,
    // with the label options given (United States ones when none), stored
    // and loaded back.
    std::unique_ptr<CRecipe> StoreButterRecipe(const std::string& name,
                                               std::unique_ptr<CLabelOptionStore> option = nullptr)
    {
        std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
        EXPECT_NE(recipe, nullptr);
        if (recipe == nullptr)
            return nullptr;
        recipe->SetName(name);
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        yield->AddMeasure(1, CRecipe::kServingMeasure, 14, false, true);
        recipe->AddProperty(yield);
        CBaseFoodInterfaceFactory factory;
        // Starts as a failure value, so the check for 0 passes only if the load really reported
        // success.
        int status = -1;
        std::unique_ptr<CFoodlistItem> line = recipe->CreateFoodlistItem(
            factory.AllocAndLoadFromDB(CItemKey(1001, 1, 1), false, conn_, status, nullptr));
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        if (line == nullptr)
            return nullptr;
        // The amount is set while the line is still held here; AddFoodlistItem then takes it over,
        // and it is not used afterwards.
        line->SetAmount(CMeasuredQuantity(100, CLabelItemInterface::kGramMeasure));
        EXPECT_TRUE(recipe->AddFoodlistItem(line, CFoodlist::kAppend, -1));
        // Either way the smart pointer gives up the option, and the recipe receives a bare
        // pointer.
        recipe->SetLabelOption(option ? option.release() : CreateLabelOption(0, 1).release());
        std::string error;
        EXPECT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
        // Loading by the key that saving assigned gives the test what the tables hold, not the
        // object built above. The result is null if the load yields nothing or something other
        // than a recipe, so callers should check it before use.
        std::unique_ptr<CBaseFoodInterface> loaded = factory.AllocAndLoadFromDB(
            CItemKey(recipe->GetKey(), 1, CRecipe::kDataType), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(loaded.release()));
    }

    _ConnectionPtr conn_;

private:
    // These three hold what was installed before SetUp and have a meaning only after its last
    // steps have run.
    CLabelOption::Maker previousMaker_;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousItemKinds_;
    CRecipe::IngredientStatementBuilder previousBuilder_;
};
