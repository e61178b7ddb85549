// Label items: a new item's amount and flags, text fallbacks by language, the
// proxy that takes everything from its food, serving weights and scaling,
// saturated plus trans fat, copies, and the language rows on both backends.

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "tests/labelmodel/LabelFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using label_test::CServingRecipe;
using label_test::MakeRecipe;

namespace {

// A stored item over a recipe that carries label options of its own.
std::unique_ptr<CLabelItem> MakeItem(std::unique_ptr<CServingRecipe> recipe, bool withOptions = true)
{
    // Without options the item has no label option to fall back on, and GetLabelOption returns
    // null.
    if (withOptions)
        recipe->SetLabelOption(new CLabelOptionUSAdult());
    // The key is copied out while recipe still points at the food, because the constructor call
    // below takes the pointer over and recipe must not be used afterwards.
    const CItemKey key = recipe->GetItemKey();
    auto item =
        std::make_unique<CLabelItem>(key.GetKey(), key.GetYieldKey(), key.GetDataType(), std::move(recipe));
    item->CreateLists();
    return item;
}

// Usable only for an item made with options: on one made without them GetLabelOption is null, and
// this would dereference it.
CLabelOptionStore& OptionsOf(CLabelItemInterface& item)
{
    return *item.GetLabelOption();
}

class LabelItems : public testing::Test
{
protected:
    // gtest builds a new fixture for each test, so this scope starts before the test body and ends
    // after it.
    foodlist_test::FoodlistKindsScope kinds_;
};

TEST_F(LabelItems, ANewItemIsOneServingWithItsFoodsName)
{
    // No options here, so what shows below comes from the item itself or from its food.
    auto item = MakeItem(MakeRecipe("Tomato Soup", {}), false);
    EXPECT_EQ(item->GetAmountQuantity().GetValue(), 1.0);
    EXPECT_EQ(item->GetAmountMeasureKey(), 31);
    EXPECT_FALSE(item->GetOverrideRecipeSettings());
    EXPECT_FALSE(item->GetHideServingSizeGramWeight());
    EXPECT_FALSE(item->IsServingGramWeightHidden());
    EXPECT_EQ(item->GetDataType(), 20);
    EXPECT_EQ(item->GetLabelOption(), nullptr);
    // Languages 1 to 3 are the valid ones. A missing serving size stays empty, while a missing
    // heading ends at the food's name.
    for (int language = 1; language <= 3; ++language) {
        EXPECT_EQ(item->GetServingSize(language), "");
        EXPECT_EQ(item->GetServingSizeText(language), "");
        EXPECT_EQ(item->GetHeading(language), "Tomato Soup");
    }
    // A label item gives no duplicate under a new key, so callers have to expect null here;
    // CloneLabelItem and Clone are the ways to copy it.
    EXPECT_EQ(item->DuplicateWithNewKey(), nullptr);
    EXPECT_TRUE(item->Validate());

    // Language 4 is not a language: the item's own getters say so, and that
    // text is what the panel texts show.
    EXPECT_EQ(item->GetServingSize(4), "Undefined");
    EXPECT_EQ(item->GetServingsPerContainer(4), "Undefined");
    EXPECT_EQ(item->GetAlternateHeading(4), "Undefined");
    // "Undefined" is not an empty text, so it ends the fallback before the food's name "Tomato
    // Soup" is reached.
    EXPECT_EQ(item->GetHeading(4), "Undefined");
    EXPECT_EQ(item->GetServingSizeText(4), "Undefined");
    EXPECT_EQ(item->GetServingsPerContainerText(4), "Undefined");
}

TEST_F(LabelItems, OwnTextsOverrideTheLabelOptionsLanguageByLanguage)
{
    auto item = MakeItem(MakeRecipe("Tomato Soup", {}));
    CLabelOptionStore& options = OptionsOf(*item);
    options.SetServingSize("1 cup (240 mL)", 1);
    options.SetServingSize("1 tasse", 2);
    options.SetServingsPerContainer("about 2", 1);
    options.SetAlternateHeading("Soup", 1);
    // Only language 2 gets a text of its own, so the three languages take three paths: 1 falls
    // back to the options, 2 uses the item's text over the options' "1 tasse", and 3 finds nothing
    // in either.
    item->SetServingSize("250 mL", 2);

    EXPECT_EQ(item->GetServingSizeText(1), "1 cup (240 mL)");
    EXPECT_EQ(item->GetServingSizeText(2), "250 mL");
    EXPECT_EQ(item->GetServingSizeText(3), "");
    EXPECT_EQ(item->GetServingsPerContainerText(1), "about 2");
    EXPECT_EQ(item->GetHeading(1), "Soup");
    // The options hold a heading for language 1 only. The fallback stays within one language, so
    // language 2 goes on to the food's name and does not borrow "Soup".
    EXPECT_EQ(item->GetHeading(2), "Tomato Soup");
    item->SetAlternateHeading("Potage", 2);
    EXPECT_EQ(item->GetHeading(2), "Potage");

    // The hidden gram weight: the item's flag, else option 501.
    EXPECT_FALSE(item->IsServingGramWeightHidden());
    options.SetHideGramWeight(true);
    EXPECT_TRUE(item->IsServingGramWeightHidden());
    // This getter reports the item's own flag alone; only IsServingGramWeightHidden looks at the
    // option as well.
    EXPECT_FALSE(item->GetHideServingSizeGramWeight());
    // The option is cleared first, so that the result below can come only from the item's flag.
    options.SetHideGramWeight(false);
    item->SetHideServingSizeGramWeight(true);
    EXPECT_TRUE(item->IsServingGramWeightHidden());
}

TEST_F(LabelItems, AProxyTakesEverythingFromItsFood)
{
    auto recipe = MakeRecipe("Chili", {{18, 2}});
    // The pointer is kept so that the options can be changed after the recipe and the proxy have
    // them. It may be used only while the recipe holds them.
    auto* options = new CLabelOptionUSAdult();
    options->SetServingSize("1 cup", 1);
    options->SetServingsPerContainer("4", 3);
    recipe->SetLabelOption(options);
    // The proxy gets a plain pointer and the recipe stays with its unique_ptr, which is declared
    // earlier and so outlives the proxy.
    CLabelItemProxy proxy(recipe->GetKey(), 1, 2, recipe.get());
    EXPECT_EQ(proxy.GetDataType(), 21);
    EXPECT_EQ(proxy.GetServingSizeText(1), "1 cup");
    // On a proxy the getter for the item's own text answers from the food too, so it agrees with
    // the panel text above.
    EXPECT_EQ(proxy.GetServingSize(1), "1 cup");
    EXPECT_EQ(proxy.GetServingsPerContainer(3), "4");
    EXPECT_EQ(proxy.GetHeading(1), "Chili");

    // The setters of a proxy are accepted but change nothing: the checks below still see the
    // food's texts and flags.
    proxy.SetServingSize("2 cups", 1);
    proxy.SetAlternateHeading("Heading", 1);
    proxy.SetOverrideRecipeSettings(true);
    proxy.SetHideServingSizeGramWeight(true);
    EXPECT_EQ(proxy.GetServingSizeText(1), "1 cup");
    EXPECT_EQ(proxy.GetHeading(1), "Chili");
    EXPECT_FALSE(proxy.GetOverrideRecipeSettings());
    EXPECT_FALSE(proxy.GetHideServingSizeGramWeight());
    // The options change after the proxy was built, and the proxy follows, so it reads its food at
    // each call and keeps no copy. Unlike on a CLabelItem, the plain flag getter turns true as
    // well.
    options->SetHideGramWeight(true);
    EXPECT_TRUE(proxy.GetHideServingSizeGramWeight());
    EXPECT_TRUE(proxy.IsServingGramWeightHidden());
    options->SetAlternateHeading("Chili con carne", 1);
    EXPECT_EQ(proxy.GetHeading(1), "Chili con carne");
    EXPECT_EQ(proxy.GetAlternateHeading(1), "Chili con carne");

    std::string error;
    // A proxy has no language rows to store. Both calls return 1, the failure code, without
    // needing a connection.
    EXPECT_EQ(proxy.SaveLanguage(nullptr, 1, 2, error), 1);
    EXPECT_NE(error.find("CLabelItemInterface::SaveLanguage"), std::string::npos);
    EXPECT_EQ(proxy.LoadLanguage(nullptr, 1, 2, error), 1);

    // Without a food: empty texts and no hidden weight.
    CLabelItemProxy empty(5, 1, 2);
    EXPECT_EQ(empty.GetServingSizeText(1), "");
    EXPECT_EQ(empty.GetHeading(1), "");
    EXPECT_FALSE(empty.IsServingGramWeightHidden());
    // -1 stands for a weight that is not known, as opposed to a weight of 0.
    EXPECT_EQ(empty.GetServingGramWeight(), -1);
}

TEST_F(LabelItems, ServingWeightAndScaling)
{
    auto item = MakeItem(MakeRecipe("Soup", {}, 245));
    auto* recipe = static_cast<CServingRecipe*>(item->GetFood());
    EXPECT_EQ(item->GetServingGramWeight(), 245);
    EXPECT_EQ(item->GetServingGramWeightAsDouble(), 245);
    // Without the override the food is scaled to the serving's weight, 245 in measure 8, not to
    // the item's amount of one serving.
    item->ScaleToServing();
    EXPECT_EQ(recipe->scaledTo.GetQuantity().GetValue(), 245);
    EXPECT_EQ(recipe->scaledTo.GetMeasureKey(), 8);
    // The serving in grams is now the item's amount, and still one serving.
    EXPECT_EQ(item->GetAmountMeasureKey(), 8);
    EXPECT_EQ(item->GetAmountQuantity().GetValue(), 245);
    EXPECT_EQ(item->GetServingGramWeight(), 245);

    // Its own amount when it overrides the recipe: half a serving.
    item->SetOverrideRecipeSettings(true);
    item->SetAmountQuantity(0.5);
    item->SetAmountMeasureKey(31);
    // Half of the 245 g serving: 0.5 * 245 = 122.5.
    EXPECT_EQ(item->GetServingGramWeight(), 122.5);
    item->ScaleToServing();
    // With the override the food receives the item's amount as it stands, 0.5 of measure 31, and
    // not the 122.5 g worked out from it.
    EXPECT_EQ(recipe->scaledTo.GetQuantity().GetValue(), 0.5);
    EXPECT_EQ(recipe->scaledTo.GetMeasureKey(), 31);

    // A serving that cannot be weighed leaves the item and its food as they are.
    item->SetOverrideRecipeSettings(false);
    recipe->servingGrams = -1;
    // The count is taken before the call, since scaledTo alone could not tell a skipped scaling
    // from one repeated with the same amount.
    const int scaled = recipe->scaleCount;
    EXPECT_EQ(item->GetServingGramWeight(), -1);
    item->ScaleToServing();
    EXPECT_EQ(recipe->scaleCount, scaled);
    // Still the 0.5 set for the override above; a failed weighing must not overwrite the amount
    // with -1.
    EXPECT_EQ(item->GetAmountQuantity().GetValue(), 0.5);
    EXPECT_EQ(item->GetFood(), recipe);

    // An item without a food has no serving weight.
    CLabelItem empty(2'000'100, 1, 2);
    EXPECT_EQ(empty.GetServingGramWeight(), -1);
    // Nothing to compare here: the call only has to return without reaching for a food.
    empty.ScaleToServing();
}

TEST_F(LabelItems, SaturatedPlusTransFat)
{
    // A part that is missing or -1 is left out of the sum, and the sum is -1 only when no part is
    // known. With 18 at 2 and 21 at 0.5 the fat is 2.5, and the calories are 18 + 4.5 = 22.5. In
    // the last case the -1 is skipped, so the known 0 gives 0 and not -1.
    const struct
    {
        std::map<int, double> values;
        double fat;
        double calories;
    } cases[] = {
        {{{18, 2}}, 2, -1},
        {{{21, 0.5}}, 0.5, -1},
        {{{18, 2}, {21, 0.5}, {1005, 18}, {1015, 4.5}}, 2.5, 22.5},
        {{}, -1, -1},
        {{{18, 0}, {21, -1}, {1015, 0}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fat " << c.fat);
        auto item = MakeItem(MakeRecipe("Soup", c.values));
        EXPECT_EQ(item->GetSatPlusTransFat(), c.fat);
        EXPECT_EQ(item->GetCaloriesFromSatPlusTrans(), c.calories);
    }
}

TEST_F(LabelItems, CopiesKeepTextsFlagsAndAFoodOfTheirOwn)
{
    auto item = MakeItem(MakeRecipe("Soup", {{17, 3}}));
    item->SetServingSize("1 bowl", 1);
    item->SetAlternateHeading("Sopa", 3);
    item->SetHideServingSizeGramWeight(true);
    item->SetOverrideRecipeSettings(true);
    std::unique_ptr<CLabelItemInterface> copy = item->CloneLabelItem();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDataType(), 20);
    EXPECT_EQ(copy->GetServingSize(1), "1 bowl");
    EXPECT_EQ(copy->GetHeading(3), "Sopa");
    EXPECT_TRUE(copy->GetHideServingSizeGramWeight());
    EXPECT_TRUE(copy->GetOverrideRecipeSettings());
    ASSERT_NE(copy->GetFood(), nullptr);
    // Scaling changes the food, so a copy sharing it would change along with the original.
    EXPECT_NE(copy->GetFood(), item->GetFood());
    // Cloning through the base interface must still yield a full label item, not just its food
    // part.
    std::unique_ptr<CBaseFoodInterface> asFood = item->Clone();
    EXPECT_NE(dynamic_cast<CLabelItem*>(asFood.get()), nullptr);

    auto recipe = MakeRecipe("Held", {});
    CLabelItemProxy proxy(recipe->GetKey(), 1, 2, recipe.get());
    std::unique_ptr<CLabelItemInterface> proxyCopy = proxy.CloneLabelItem();
    ASSERT_NE(proxyCopy, nullptr);
    EXPECT_EQ(proxyCopy->GetDataType(), 21);
    EXPECT_NE(proxyCopy->GetFood(), recipe.get());
}

TEST_F(LabelItems, TheFactoryMakesBothKinds)
{
    // Registering replaces the constructors known so far and returns them, so that they can be put
    // back below.
    const auto previous = CLabelItemInterface::RegisterKinds();
    CLabelItemFactory items;
    CLabelItemProxyFactory proxies;
    std::unique_ptr<CFoodlistItem> item = items.CreateNewItem();
    std::unique_ptr<CFoodlistItem> proxy = proxies.CreateNewItem();
    // The earlier constructors go back before the ASSERT lines, because a failing ASSERT leaves
    // the function at once and would pass the changed registration on to later tests.
    for (const auto& [type, constructor] : previous)
        CBaseFoodInterfaceFactory::RegisterKind(type, constructor);
    ASSERT_NE(dynamic_cast<CLabelItem*>(item.get()), nullptr);
    ASSERT_NE(dynamic_cast<CLabelItemProxy*>(proxy.get()), nullptr);
}

// ---- language rows ----

class LabelItemLanguageRows : public korvana::test::SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so without this check the
        // script would run in a test already given up.
        if (IsSkipped())
            return;
        // The two labels under which the tests store their rows.
        conn_->ExecuteScript(LR"(
            INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000001);
            INSERT INTO BaseFoodName (PrimaryKey) VALUES (2000002);
        )");
    }

    // Counts by label and item together. The item's key is in the PrimaryKey column, so the same
    // item key can occur under several labels.
    long Rows(long labelKey, long itemKey)
    {
        return daxLayer::SelectFromTable(conn_, labelKey, itemKey, L"LabelItemLanguage", L"LabelKey",
                                         L"PrimaryKey", ado::adLockReadOnly)
            ->GetRecordCount();
    }

    foodlist_test::FoodlistKindsScope kinds_;
};

TEST_P(LabelItemLanguageRows, TextsRoundTripPerLabel)
{
    // The item's own key 2'000'100 plays no part in the rows; they are stored under the label and
    // item keys handed to SaveLanguage.
    CLabelItem item(2'000'100, 1, 2);
    item.SetServingSize("1 cup", 1);
    item.SetServingsPerContainer("about 2", 1);
    item.SetAlternateHeading("Soupe aux tomates", 2);
    std::string error;
    ASSERT_EQ(item.SaveLanguage(conn_, 2000001, 3000001, error), 0) << error;
    // Three texts but two rows: a row holds all texts of one language. Language 1 has two texts,
    // language 2 one, and language 3 has none and gets no row.
    EXPECT_EQ(Rows(2000001, 3000001), 2);
    // Another label's item rows stay apart.
    CLabelItem other(2'000'100, 1, 2);
    other.SetServingSize("other label", 1);
    ASSERT_EQ(other.SaveLanguage(conn_, 2000002, 3000002, error), 0) << error;

    CLabelItem loaded(2'000'100, 1, 2);
    ASSERT_EQ(loaded.LoadLanguage(conn_, 2000001, 3000001, error), 0) << error;
    EXPECT_EQ(loaded.GetServingSize(1), "1 cup");
    EXPECT_EQ(loaded.GetServingsPerContainer(1), "about 2");
    EXPECT_EQ(loaded.GetAlternateHeading(2), "Soupe aux tomates");
    EXPECT_EQ(loaded.GetServingSize(3), "");
    EXPECT_EQ(Rows(2000002, 3000002), 1);

    // Saving again replaces the rows; all texts empty leaves none.
    item.SetAlternateHeading("", 2);
    // Language 2 has lost its only text, so its old row must go and only the one for language 1
    // remains.
    ASSERT_EQ(item.SaveLanguage(conn_, 2000001, 3000001, error), 0) << error;
    EXPECT_EQ(Rows(2000001, 3000001), 1);
    CLabelItem blank(2'000'100, 1, 2);
    ASSERT_EQ(blank.SaveLanguage(conn_, 2000001, 3000001, error), 0) << error;
    EXPECT_EQ(Rows(2000001, 3000001), 0);
    EXPECT_EQ(Rows(2000002, 3000002), 1);
    // Successful calls add nothing to the error text.
    EXPECT_EQ(error, "");
}

TEST_P(LabelItemLanguageRows, ALoadWritesNothing)
{
    // A row of this item key stored under another label is neither read nor taken over.
    conn_->ExecuteScript(LR"(
        INSERT INTO LabelItemLanguage (PrimaryKey, LabelKey, LanguageEnum, ServingSize)
        VALUES (3000001, 2000002, 1, 'theirs');
    )");
    CLabelItem item(2'000'100, 1, 2);
    std::string error;
    // Finding no rows is a success with empty texts, not a failure.
    ASSERT_EQ(item.LoadLanguage(conn_, 2000001, 3000001, error), 0) << error;
    EXPECT_EQ(item.GetServingSize(1), "");
    // The two counts show that the load neither moved the other label's row nor added one for its
    // own label.
    EXPECT_EQ(Rows(2000002, 3000001), 1);
    EXPECT_EQ(Rows(2000001, 3000001), 0);
}

TEST_P(LabelItemLanguageRows, FailuresKeepTheirCause)
{
    // Without the table both the save and the load have to fail in the database.
    conn_->ExecuteScript(LR"(DROP TABLE LabelItemLanguage;)");
    CLabelItem item(2'000'100, 1, 2);
    item.SetServingSize("1 cup", 1);
    std::string error = "before. ";
    EXPECT_EQ(item.SaveLanguage(conn_, 2000001, 3000001, error), 1);
    // The message is appended, so what the caller had already gathered stays in front; rfind from
    // position 0 tests for a prefix.
    EXPECT_EQ(error.rfind("before. ", 0), 0u) << error;
    EXPECT_NE(error.find(" CLabelItemInterface::SaveLanguage "), std::string::npos) << error;
    // Being longer than the prefix plus the method's name means that a cause follows the name.
    EXPECT_GT(error.size(), std::string("before.  CLabelItemInterface::SaveLanguage ").size()) << error;
    error.clear();
    EXPECT_EQ(item.LoadLanguage(conn_, 2000001, 3000001, error), 1);
    EXPECT_NE(error.find(" CLabelItemInterface::LoadLanguage "), std::string::npos) << error;
}

// Tests written with TEST_P run only once they are instantiated; this does so for each backend.
KORVANA_ON_BOTH_BACKENDS(LabelItemLanguageRows);

} // namespace
