// A recipe of the fixture's USDA foods, saved with United States label options
// and loaded back, seen through the label proxy: the values per serving are
// those worked out by hand from the foods' stored values, rounded by the
// United States rules, on both backends.

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/services/ApplicationServices.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/StartupTables.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using korvana::test::BackendTest;

namespace {

// Keys of foods in the fixture database, followed by the numbers of the measures in which amounts
// are given.
constexpr int kButter = 1001; // "Butter, salted"
constexpr int kApple = 9003;  // "Apples, raw, with skin"
constexpr int kGram = 8;
constexpr int kServing = 31;

// Gives each test a freshly built database with the procedures, texts, display rules and label
// kinds that loading a labelled recipe relies on. Several of these are registered for the whole
// process, so the earlier registrations are kept and put back afterwards.
class ProxyOverStoredRecipe : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base class ends only its own SetUp, so it is checked again here. conn_
        // then stays empty, and TearDown uses that to tell that there is nothing to undo.
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        CPersist::RegisterDatabaseProcedures();
        measures_.Install(conn_);
        std::string error;
        ASSERT_TRUE(vdk::LoadApplicationTexts(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadDisplayRules(conn_, error)) << error;
        previousMaker_ = InstallLabelOptionMaker();
        previousItemKinds_ = CLabelItemInterface::RegisterKinds();
    }
    void TearDown() override
    {
        if (conn_) {
            for (const auto& [kind, constructor] : previousItemKinds_)
                CBaseFoodInterfaceFactory::RegisterKind(kind, constructor);
            CLabelOption::InstallMaker(previousMaker_);
            GetAllDisplayRules().Clear();
            vdk::GetApplicationTexts().RemoveAll();
            StoredMeasures::Uninstall();
        }
        // The connection is let go before the base class cleans up.
        conn_.reset();
        BackendTest::TearDown();
    }

    std::unique_ptr<CBaseFoodInterface> LoadFood(int key, int dataType)
    {
        CBaseFoodInterfaceFactory factory;
        // Starts as a failure, so a load that never sets the status is reported. The check does
        // not stop the test, and the pointer may be null on return.
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food =
            factory.AllocAndLoadFromDB(CItemKey(key, 1, dataType), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return food;
    }

    _ConnectionPtr conn_;

private:
    StoredMeasures measures_;
    CLabelOption::Maker previousMaker_;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousItemKinds_;
};

TEST_P(ProxyOverStoredRecipe, GivesTheRoundedValuesAndTextsOfTheRecipe)
{
    // 200 g of apples and 10 g of butter make two servings of 105 g.
    std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
    auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
    ASSERT_NE(recipe, nullptr);
    recipe->SetName("Buttered apples");
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    // 105 g is the total of 210 g divided by two servings.
    yield->AddMeasure(1, kServing, 105, false, true);
    recipe->AddProperty(yield);
    for (const auto& [food, grams] : {std::pair{kApple, 200.0}, std::pair{kButter, 10.0}}) {
        std::unique_ptr<CFoodlistItem> item = recipe->CreateFoodlistItem(LoadFood(food, 1));
        ASSERT_NE(item, nullptr);
        item->SetAmount(CMeasuredQuantity(grams, kGram));
        ASSERT_TRUE(recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1));
    }
    std::unique_ptr<CLabelOptionStore> options = CreateLabelOption(0, 1);
    options->SetBilingual(true);
    options->SetServingSize("1/2 recipe", 1);
    options->SetServingSize("1/2 receta", 3);
    // The recipe gets the raw pointer and options is empty from here on, so all settings must be
    // made above this line.
    recipe->SetLabelOption(options.release());
    std::string error;
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;

    // Read back from the database, so the values below come from what was stored and not from the
    // recipe built in memory.
    std::unique_ptr<CBaseFoodInterface> loaded = LoadFood(recipe->GetKey(), CRecipe::kDataType);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetLabelOption(), nullptr);
    // The proxy is given a plain pointer while loaded keeps ownership, so loaded must live at
    // least as long as the proxy.
    CLabelProxy proxy(loaded->GetKey(), 1, CLabelProxy::kDataType, loaded.get());
    ASSERT_EQ(proxy.GetCountry(), 0);
    ASSERT_TRUE(proxy.IsBilingual());

    // Per serving, by hand from the foods' values per 100 g.
    const struct
    {
        int nutrient;
        double raw;
        double rounded;
    } values[] = {
        {0, (2 * 52 + 0.1 * 717) / 2, 90},         // 87.85 kcal: above 50, to 10
        {17, (2 * 0.17 + 0.1 * 81.11) / 2, 4},     // 4.2255 g: below 5, to 0.5
        {18, (2 * 0.028 + 0.1 * 51.368) / 2, 2.5}, // 2.5964 g
        {60, (2 * 1 + 0.1 * 643) / 2, 35},         // 33.15 mg: up to 140, to 5
        {2, (2 * 13.81 + 0.1 * 0.06) / 2, 14},     // 13.813 g: to 1
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.nutrient);
        // The raw value allows for floating-point error; the rounded one must match exactly.
        EXPECT_NEAR(proxy.GetNutrientValue(v.nutrient, 0), v.raw, 1e-9);
        EXPECT_EQ(proxy.GetRoundedNutrientValue(v.nutrient, 0), v.rounded);
    }
    // Fat 4 g of 65 g is 6 %; sodium 35 mg of 2,400 mg is 1 %.
    std::string amount;
    std::string percent;
    // The percentage comes from the rounded amount: 4 / 65 is 6.15 % and prints as 6, while the
    // raw 4.2255 g would be just over 6.5 % and print as 7.
    proxy.FormatNutrient(17, 0, amount, percent);
    EXPECT_EQ(percent, "6");
    proxy.FormatNutrient(60, 0, amount, percent);
    EXPECT_EQ(percent, "1");

    // The serving-size line in English and Spanish, breakable before " / ".
    const CLabelTextBuilder line = proxy.GetBilingualServingSizeLine();
    EXPECT_EQ(line.GetText(), "Serving Size 1/2 recipe / Tamaño por Ración 1/2 receta");
    // The break position is the length of the English part, 23, which lies just before the blank
    // of " / ".
    EXPECT_EQ(line.GetBreakPosition(), static_cast<int>(std::string("Serving Size 1/2 recipe").size()));
    EXPECT_EQ(proxy.GetNameOfKind(0), "Buttered apples");
    // Saving through the proxy is expected to answer 1, where the recipe's own save above answers
    // 0.
    EXPECT_EQ(proxy.SaveToDB(conn_, error), 1);
}

// Supplies the backends as parameters; a TEST_P has nothing to run with until its suite is
// instantiated.
KORVANA_ON_BOTH_BACKENDS(ProxyOverStoredRecipe);

} // namespace
