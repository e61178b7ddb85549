// A recipe carried from one database to another through an exchange file:
// exported with the user ingredients it uses, imported into a database that
// has none of them, saved and loaded there, it analyses to the same values.

#include "exchange/XMLImportExport.h"
#include "exchange/XMLIngredient.h"
#include "exchange/XMLRecipe.h"
#include "tests/support/SourceTree.h"

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientInfo.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/refdata/RefdataFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using korvana::test::BackendTest;
using korvana::test::TestDatabase;

namespace {

// Measure keys used for amounts and for asking values. Amounts under kGram add up as grams in the
// weight check below.
constexpr int kGram = 8;
constexpr int kServing = 31;
constexpr int kWholeItem = 99;
// Must stay within the nutrients that SetUp registers. 1001, the weight, is not stored by
// SaveIngredient but is still expected to be above zero.
const int kNutrients[] = {0, 17, 23, 203, 1001};

// Builds a minimal nutrient record. The short name is the first four characters, "Tota" for "Total
// fat"; substr copes with shorter names. The unit is "g" for all of them, energy included.
CNutrientInfo Nutrient(int key, const std::string& name)
{
    CNutrientInfo info;
    info.SetNutrientKey(key);
    info.SetName(name);
    info.SetAbbreviatedName(name.substr(0, 4));
    info.SetUnitOfMeasure("g");
    info.SetPrimaryGroup(CNutrientInfo::kNoCategory);
    return info;
}

// Holds two databases of the same backend: source, where the recipe is made, and destination,
// which receives it. Load works on either one, while SaveIngredient writes to source only. SetUp
// also changes program-wide lists and the label option maker, which TearDown has to undo.
class XMLRecipeTransfer : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be checked here before
        // a connection is opened.
        if (IsSkipped())
            return;
        target_ = std::make_unique<TestDatabase>(GetParam());
        // Fills the two members in turn: the first pass connects source to the base fixture's
        // database, the second connects destination to target_. The cast is needed because the
        // list holds pointers to const, though the members themselves are not const.
        for (const _ConnectionPtr* connection : {&source, &destination}) {
            *const_cast<_ConnectionPtr*>(connection) = connection == &source ? Connect() : target_->Connect();
            korvana::db::BuildDatabase(*connection, {},
                                       korvana::test::SourcePath("/tests/fixtures/database"));
        }
        CPersist::RegisterDatabaseProcedures();
        measures_.Install(source);
        // The replaced maker is kept for TearDown to put back.
        previousMaker_ = InstallLabelOptionMaker();
        for (const auto& [key, name] : std::vector<std::pair<int, std::string>>{
                 {0, "Energy"}, {17, "Total fat"}, {23, "Moisture"}, {203, "Protein"}, {1001, "Weight"}})
            vdk::AddNutrientInfo(Nutrient(key, name));
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // An empty source means that SetUp returned early and installed nothing, so there is
        // nothing to undo.
        if (source) {
            CLabelOption::InstallMaker(std::move(previousMaker_));
            StoredMeasures::Uninstall();
            refdata_test::ClearProgramWideLists();
        }
        // Both connections are released before target_, whose database one of them uses, and
        // before the base class cleans up.
        source.reset();
        destination.reset();
        target_.reset();
        BackendTest::TearDown();
    }

    // Loads an item afresh, or returns null when the status is not 0. The failed expectation does
    // not stop the test, so callers that go on with the result must check it.
    std::unique_ptr<CBaseFoodInterface> Load(const _ConnectionPtr& connection, int key, int dataType)
    {
        CBaseFoodInterfaceFactory factory;
        // Starts at a failure value, so a status that is never set is not taken for success.
        int status = -1;
        auto food =
            factory.AllocAndLoadFromDB(CItemKey(key, 1, dataType), false, connection, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return status == 0 ? std::move(food) : nullptr;
    }

    // Stores a user ingredient in source and returns its key, read after the save. Amounts are per
    // 100 of list weight. Energy is worked out from the rest: the oat drink gets 1.5 * 9 + 1 * 4 =
    // 17.5, the oats 7 * 9 + 13 * 4 = 115.
    int SaveIngredient(const char* name, double fat, double moisture, double protein)
    {
        auto made = CBaseFoodInterfaceFactory().CreateNew(1);
        auto& food = dynamic_cast<CBaseFood&>(*made);
        food.SetName(name);
        food.SetNutrientListWeight(100);
        food.SetNutrientValue(0, fat * 9 + protein * 4);
        food.SetNutrientValue(17, fat);
        food.SetNutrientValue(23, moisture);
        food.SetNutrientValue(203, protein);
        std::string error;
        EXPECT_EQ(food.SaveToDB(source, error), 0) << error;
        return food.GetKey();
    }

    _ConnectionPtr source;
    _ConnectionPtr destination;
    std::unique_ptr<TestDatabase> target_;
    StoredMeasures measures_;
    CLabelOption::Maker previousMaker_;
    QTemporaryDir folder;
};

TEST_P(XMLRecipeTransfer, AnImportedRecipeAnalysesAsTheExportedOne)
{
    const int milk = SaveIngredient("Oat drink", 1.5, 89, 1);
    const int oats = SaveIngredient("Rolled oats", 7, 10, 13);
    auto made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
    auto& recipe = dynamic_cast<CRecipe&>(*made);
    recipe.SetName("Porridge");
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    recipe.AddProperty(yield);
    // Gives the recipe the serving measure, which the comparison at the end asks for beside grams
    // and the whole item.
    recipe.GetPropertyByYieldKey(1)->AddMeasure(1, kServing, 250, false, false);
    // 300 g and 60 g make 360 g. The water in them is 89 % of 300 plus 10 % of 60, so 267 + 6 =
    // 273 g.
    for (const auto& [key, grams] : {std::pair{milk, 300.0}, std::pair{oats, 60.0}}) {
        std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(Load(source, key, 1));
        ASSERT_NE(item, nullptr);
        item->SetAmount(CMeasuredQuantity(grams, kGram));
        ASSERT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
    }
    ASSERT_EQ(recipe.GetYieldAdjustments().SetAdjustment(CYield::kMoisture, CYield::kAmountLost, 15,
                                                         CYield::kPercentMeasure),
              0);
    std::string error;
    ASSERT_EQ(recipe.SaveToDB(source, error), 0) << error;
    // The reference is loaded back from source instead of using the recipe in memory, so both
    // sides of the comparison have been through a save and a load.
    auto original = Load(source, recipe.GetKey(), CRecipe::kDataType);
    ASSERT_NE(original, nullptr);

    // The recipe, then the foods it refers to, as the export writes them.
    const std::string path = (folder.path() + "/transfer.xml").toStdString();
    {
        // The writer lives only in this block; what the reader gets later comes from the file
        // alone.
        CXMLImportExport writer;
        CXMLBaseFood* recipes = writer.GetFactory().GetHandler(CRecipe::kDataType, source);
        ASSERT_TRUE(recipes->AppendItemNode(*original, writer.GetRoot(), error)) << error;
        CXMLBaseFood* ingredients = writer.GetFactory().GetHandler(1, source);
        for (int key : {milk, oats})
            ASSERT_TRUE(ingredients->AppendItemNode(*Load(source, key, 1), writer.GetRoot(), error)) << error;
        ASSERT_TRUE(writer.WriteFile(path));
    }

    // The ingredients first, then the recipe, each saved under its key.
    CXMLImportExport reader;
    // The file holds the recipe first, but the paths are listed with ingredients first. The loop
    // then saves both foods before it comes to the recipe that refers to them.
    ASSERT_TRUE(reader.LoadFile(path, {"//ingredient", "//recipe"}));
    for (const auto& element : reader.GetRoot().Children()) {
        const int dataType = CXMLImportExport::GetElementType(*element);
        std::unique_ptr<CBaseFoodInterface> item;
        std::string log;
        CXMLBaseFood* handler = reader.GetFactory().GetHandler(dataType, destination);
        ASSERT_TRUE(handler->CreateObject(item, *element, destination, log)) << log;
        // The item has to keep the key it had in source: the recipe finds its foods by key, and
        // the load below asks for recipe.GetKey().
        item->SetTemporaryKey(false);
        ASSERT_EQ(item->SaveToDB(destination, error), 0) << error;
    }
    auto imported = Load(destination, recipe.GetKey(), CRecipe::kDataType);
    ASSERT_NE(imported, nullptr);

    // The moisture loss came along: 15 % of the 273 g of water is gone.
    CNutrientFormatOption whole(1, kWholeItem, 6, 1);
    // 15 % of 273 is 40.95, which leaves 319.05 g. The tolerance allows for rounding in the sums.
    EXPECT_NEAR(imported->GetWeight(whole), 360 - 0.15 * 273, 1e-9);
    for (int measure : {kGram, kServing, kWholeItem}) {
        // Values are asked per 100 g, but per single serving or whole item.
        const double quantity = measure == kGram ? 100 : 1;
        CNutrientFormatOption before(quantity, measure, 6, 1);
        CNutrientFormatOption after(quantity, measure, 6, 1);
        EXPECT_DOUBLE_EQ(imported->GetWeight(after), original->GetWeight(before)) << measure;
        for (int key : kNutrients) {
            // Each side gets an option object of its own, so nothing that one call might leave in
            // it can reach the other.
            CNutrientFormatOption a(quantity, measure, 6, 1);
            CNutrientFormatOption b(quantity, measure, 6, 1);
            const double expected = original->GetNutrientValue(key, a);
            // Without this, a nutrient missing on both sides would pass as 0 equal to 0.
            EXPECT_GT(expected, 0) << key;
            EXPECT_DOUBLE_EQ(imported->GetNutrientValue(key, b), expected) << key << " per " << measure;
        }
    }
}

// GoogleTest runs a TEST_P body only for a suite that has been given parameters, so the test
// depends on this line.
KORVANA_ON_BOTH_BACKENDS(XMLRecipeTransfer);

} // namespace
