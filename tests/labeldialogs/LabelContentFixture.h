/*
 * Gives label-content tests a built database, the loaded lookup tables and an open recipe to run
 * commands on. SetUp builds and loads in order, then wires the active-recipe source and the
 * message box handler to the fixture's own members. A test calls OpenDocument, which stores a
 * recipe and keeps the copy read back in document_, and then sends commands through Run. What the
 * commands do shows up in document_, modifiedCount_ and messages_. TearDown undoes as much as
 * SetUp got done.
 */
#pragma once
// A database built from the test fixture's foods, with the measure,
// nutrient and claim tables loaded as the program loads them at start-up,
// in which a recipe of butter and apples is stored; the recipe as a document
// holds it, and the label-content commands find it as the active recipe.
// Everything is put back when the test ends.

#include "tests/support/SourceTree.h"
#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "labeldialogs/LabelContentCommands.h"
#include "labeldialogs/StatementCommands.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/ClaimLists.h"
#include "refdata/lookups/FieldInfoList.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/StartupTables.h"
#include "settings/Preferences.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace label_content_test {

constexpr int kButter = 1001; // "Butter, salted" of the fixture
constexpr int kApple = 9003;  // "Apples, raw, with skin"
// A measure key, not an amount. It serves both for the recipe lines and as the display measure in
// the preferences.
constexpr int kGrams = 8;

class LabelContentDatabase : public korvana::test::BackendTest
{
protected:
    // The steps depend on their order: the database is built before anything loads from it, and
    // the measure list is loaded before the services over it are installed. A failed ASSERT leaves
    // SetUp at once and the test body does not run, but TearDown still does.
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        CPersist::RegisterDatabaseProcedures();
        std::string error;
        ASSERT_TRUE(vdk::LoadMeasureInfoList(conn_, error)) << error;
        vdk::InstallMeasureServices();
        ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr)) << error;
        ASSERT_TRUE(vdk::LoadClaimNutrientsList(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadClaimsList(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadFieldInfoList(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadApplicationTexts(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadDisplayRules(conn_, error)) << error;
        // These three calls replace program-wide hooks and return what was there before, which
        // TearDown puts back.
        previousMaker_ = InstallLabelOptionMaker();
        previousItemKinds_ = CLabelItemInterface::RegisterKinds();
        previousBuilder_ = InstallIngredientStatementBuilder();
        // Set once all three earlier hooks are saved. If a load above fails, it stays false and
        // TearDown does not install the empty members in their place.
        installed_ = true;
        preferences_.NumberOfDecimals = 2;
        preferences_.DisplayMeasure = kGrams;
        // The services point at the fixture's own preferences, so a test can change preferences_
        // later and the commands see the change.
        services_.preferences = &preferences_;
        // Hands out the fixture's one connection instead of opening another.
        services_.openConnection = [this] { return conn_; };
        // Evaluated each time a command asks, so it follows document_: the recipe is null before
        // OpenDocument and the newest one afterwards.
        CStatementCommands::SetActiveRecipeSource([this] {
            CActiveRecipe active;
            active.recipe = document_.get();
            active.modified = [this] { ++modifiedCount_; };
            return active;
        });
        // A box no test expects is recorded instead of waiting for a user.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages_.push_back(request.text);
            // answer_ is read when the box comes up, so a test can set it at any point before the
            // command that asks.
            return answer_;
        });
    }
    // Handlers and the active-recipe source go first, since they refer to this fixture or its
    // recipe; then the document, the hooks and the tables, and the connection last. The two
    // conditions let it run after a SetUp that stopped early.
    void TearDown() override
    {
        // SetUp installs no dialog runner. This removes one that a test may have put in.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        CStatementCommands::SetActiveRecipeSource({});
        document_.reset();
        if (installed_) {
            // Registers the earlier constructor again for every kind that RegisterKinds reported.
            for (const auto& [kind, constructor] : previousItemKinds_)
                CBaseFoodInterfaceFactory::RegisterKind(kind, constructor);
            CLabelOption::InstallMaker(previousMaker_);
            CRecipe::InstallIngredientStatementBuilder(previousBuilder_);
            GetAllDisplayRules().Clear();
            vdk::GetApplicationTexts().RemoveAll();
            vdk::ClearFieldInfoList();
        }
        if (conn_) {
            CApplicationServices& services = GetApplicationServices();
            // The measure services are emptied before the measure list they were installed for is
            // cleared.
            services.SetMeasureTable({});
            services.SetMeasureLookup({});
            vdk::testing::ClearClaimLists();
            vdk::ClearNutrientInfoList();
            vdk::ClearMeasureInfoList();
        }
        conn_.reset();
        BackendTest::TearDown();
    }

    // grams of each food, in a recipe of servings by count (or of one
    // serving of servingGrams when that is above 0), stored and loaded back.
    std::unique_ptr<CRecipe> StoreRecipe(const std::string& name,
                                         const std::vector<std::pair<int, double>>& foods, double servings,
                                         double servingGrams = -1)
    {
        std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
        EXPECT_NE(recipe, nullptr);
        // ASSERT macros work only in functions returning void, so a failure here is recorded with
        // EXPECT and the function then returns null.
        if (recipe == nullptr)
            return nullptr;
        recipe->SetName(name);
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        // The default servingGrams of -1 leaves the yield as a plain count of servings.
        yield->AddMeasure(servings, CRecipe::kServingMeasure, servingGrams, false, true);
        recipe->AddProperty(yield);
        CBaseFoodInterfaceFactory factory;
        for (const auto& [food, grams] : foods) {
            // Starts at -1, so a load that never sets the status counts as failed.
            int status = -1;
            std::unique_ptr<CFoodlistItem> line = recipe->CreateFoodlistItem(
                factory.AllocAndLoadFromDB(CItemKey(food, 1, 1), false, conn_, status, nullptr));
            EXPECT_EQ(status, 0) << factory.GetErrorText();
            if (line == nullptr)
                return nullptr;
            line->SetAmount(CMeasuredQuantity(grams, kGrams));
            EXPECT_TRUE(recipe->AddFoodlistItem(line, CFoodlist::kAppend, -1));
        }
        std::string error;
        EXPECT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
        // The recipe built here is discarded and a fresh one is read from the database, so tests
        // work with what was really stored. The key is read after saving.
        return Load(recipe->GetKey());
    }
    // Reads the item under the recipe data type. The result is null when nothing was loaded or
    // when the loaded item is not a CRecipe.
    std::unique_ptr<CRecipe> Load(long key)
    {
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> loaded =
            factory.AllocAndLoadFromDB(CItemKey(key, 1, CRecipe::kDataType), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(loaded.release()));
    }
    // The butter-and-apple recipe as the open document.
    CRecipe& OpenDocument(double servings = 4, double servingGrams = -1,
                          const std::string& name = "Apple crumble")
    {
        // 100 g of butter and 200 g of apples make a 300 g mix, in 4 servings by default. Each
        // call replaces the document before it, so a reference returned by an earlier call is no
        // longer valid.
        document_ = StoreRecipe(name, {{kButter, 100}, {kApple, 200}}, servings, servingGrams);
        EXPECT_NE(document_, nullptr);
        return *document_;
    }
    // Returns whether the command target handled the command, not whether the user confirmed a
    // dialog.
    bool Run(CLabelContentCommands& commands, int id)
    {
        return commands.OnCmdMsg(id, mfc::CmdMsg::Execute, nullptr);
    }

    _ConnectionPtr conn_;
    CPreferences preferences_;
    CStatementServices services_;
    std::unique_ptr<CRecipe> document_;
    int modifiedCount_ = 0;
    // Texts of the boxes shown so far, oldest first.
    std::vector<std::string> messages_;
    int answer_ = mfc::IDOK;

private:
    // True while the three hooks saved below belong to this fixture.
    bool installed_ = false;
    CLabelOption::Maker previousMaker_;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousItemKinds_;
    CRecipe::IngredientStatementBuilder previousBuilder_;
};

} // namespace label_content_test
