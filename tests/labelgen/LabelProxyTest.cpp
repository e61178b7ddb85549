// A recipe shown as a label: the proxy forwards its food face to the recipe,
// carries no values of its own, answers the label face from the recipe's
// options and layouts, and is never stored.

#include "labelgen/core/LabelProxy.h"
#include "foodmodel/ApplicationDisplayOption.h"
#include "foodmodel/DelimitedTextOptions.h"
#include "foundation/services/ApplicationServices.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "tests/labelmodel/LabelFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using label_test::CServingRecipe;
using label_test::MakeRecipe;

// Differs from the recipe keys used here (2'000'100 to 2'000'102), so a key read back tells
// whether the proxy answered with its own or the recipe's.
constexpr int kProxyKey = 2'000'900;

// The name, the common name and the notes all differ, so a test can tell which of them a getter
// returned.
std::unique_ptr<CServingRecipe> LabelledRecipe(const std::string& name = "Oat bar", int key = 2'000'100)
{
    // The pairs are a nutrient number and its value for the serving of 40 grams. Three values are
    // chosen to change when rounded: 252 becomes 250, 12.4 becomes 12 and 143 becomes 140.
    auto recipe = MakeRecipe(name, {{0, 252}, {17, 12.4}, {1, 5.2}, {60, 143}}, 40, key);
    recipe->SetCommonName("Granola bar");
    recipe->SetNotes("Keep dry.");
    recipe->SetLabelOption(CreateLabelOption(0, 1).release());
    return recipe;
}

// The gram and the serving, the two measures a label item's amount uses.
class ServingMeasures : public ::testing::Test
{
protected:
    // The services are reached through one global accessor, so what is set here stays in force
    // until TearDown replaces it with empty functions.
    void SetUp() override
    {
        CApplicationServices& services = GetApplicationServices();
        services.SetMeasureTable([] { return Measures(); });
        services.SetMeasureLookup([](int key) {
            // The loop keeps the temporary vector alive and the match is returned by value, so
            // nothing refers to the vector afterwards. An unknown key yields a default measure.
            for (const CMeasureInfo& measure : Measures())
                if (measure.GetKey() == key)
                    return measure;
            return CMeasureInfo();
        });
    }
    void TearDown() override
    {
        CApplicationServices& services = GetApplicationServices();
        services.SetMeasureTable({});
        services.SetMeasureLookup({});
    }
    // Static, so that the lambdas above can call it without capturing the fixture.
    static std::vector<CMeasureInfo> Measures()
    {
        return {CMeasureInfo(label_test::kGram, CMeasureInfo::kWeight, 1.0, "gram", "g"),
                CMeasureInfo(label_test::kServing, CMeasureInfo::kOther, 1.0, "serving", "serving")};
    }
};

CDelimitedTextOptions ImportOptions()
{
    // Static because its address is passed to the options, which are returned to the caller; a
    // local would be gone by then.
    static const CLongVector fields;
    const CApplicationDisplayOption display(2, true, false, 0, '.', CMeasureInfo(6, 1, 1.0, "gram", "g"),
                                            false, false);
    return CDelimitedTextOptions(2, "", ",", "\"", false, &fields, display, 1, "", 0, false, false, "");
}

TEST_F(ServingMeasures, TheProxyForwardsToItsRecipeAndCarriesNoValuesOfItsOwn)
{
    // Declared before the proxy and so destroyed after it: the proxy is given only a raw pointer
    // to the recipe.
    std::unique_ptr<CServingRecipe> recipe = LabelledRecipe();
    CLabelProxy proxy(kProxyKey, 1, CLabelProxy::kDataType, recipe.get());
    // An assertion that stops the test, because the next line dereferences item 0.
    ASSERT_EQ(proxy.GetLabelItemCount(), 1);
    EXPECT_EQ(proxy.GetLabelItem(0)->GetDataType(), CLabelItemProxy::kDataType);
    EXPECT_EQ(proxy.GetProxiedFood(), recipe.get());

    // Its kind is its own; its reference is the recipe's.
    EXPECT_EQ(proxy.GetDataType(), 19);
    EXPECT_EQ(proxy.GetKey(), recipe->GetKey());
    EXPECT_EQ(proxy.GetItemDataType(), 2);
    EXPECT_TRUE(proxy.GetItemKey().IsEqual(recipe->GetItemKey()));
    EXPECT_TRUE(proxy.IsProxy());
    EXPECT_FALSE(proxy.IsLabel());
    // GetFood answers with the proxy itself, whereas GetProxiedFood above answers with the recipe.
    EXPECT_EQ(proxy.GetFood(), static_cast<CBaseFoodInterface*>(&proxy));

    // No weight or values of its own; the label face reads the recipe's
    // serving through the item and rounds it by the recipe's options.
    CNutrientFormatOption request(1, 31, 6, 1);
    // With a format request the proxy answers -1, meaning no value. The overloads that take a
    // plain 0 below go to the recipe instead, so nutrient 0 gives -1 here and 252 there.
    EXPECT_EQ(proxy.GetWeight(request), -1);
    EXPECT_EQ(proxy.GetNutrientValue(0, request), -1);
    EXPECT_EQ(proxy.GetNutrientValueForWeight(0, 100, request), -1);
    EXPECT_EQ(proxy.GetNutrientValuePerGram(0, request), -1);
    EXPECT_EQ(proxy.GetNutrientValue(0, 0), 252);
    EXPECT_EQ(proxy.GetRoundedNutrientValue(0, 0), 250);
    EXPECT_EQ(proxy.GetRoundedNutrientValue(17, 0), 12);
    EXPECT_EQ(proxy.GetRoundedNutrientValue(60, 0), 140);
    EXPECT_EQ(proxy.GetLabelOption(), recipe->GetLabelOption());
    EXPECT_EQ(proxy.GetCountry(), 0);
    // The string is reused on purpose: after "(40g)" the second call must empty it, not merely
    // leave it alone.
    std::string gramWeight;
    proxy.GetServingGramWeightText(gramWeight, true);
    EXPECT_EQ(gramWeight, "(40g)");
    proxy.SetHideGramWeight(true);
    proxy.GetServingGramWeightText(gramWeight, true);
    EXPECT_EQ(gramWeight, "");

    // Names: always the recipe's own name; the common name is forwarded.
    EXPECT_EQ(proxy.GetNameOfKind(1), "Oat bar");
    EXPECT_EQ(proxy.GetNameOfKind(2), "Oat bar");
    EXPECT_EQ(proxy.GetName(), "Oat bar");
    // The new common name reaches the recipe, while its name of kind 0 stays "Oat bar".
    proxy.SetCommonName("Muesli bar");
    EXPECT_EQ(recipe->GetCommonName(), "Muesli bar");
    EXPECT_EQ(recipe->GetNameOfKind(0), "Oat bar");
    EXPECT_EQ(proxy.GetNotes(), "Keep dry.");

    // Setters it does not forward change nothing.
    proxy.SetNotes("changed");
    proxy.SetKey(5);
    proxy.SetItemKey(5, 2, 1);
    proxy.SetNutrientRefNum(9);
    EXPECT_FALSE(proxy.SetAmount(CMeasuredQuantity(3, 31)));
    EXPECT_EQ(recipe->GetNotes(), "Keep dry.");
    EXPECT_EQ(recipe->GetKey(), 2'000'100);
    EXPECT_EQ(proxy.GetNutrientRefNum(), -1);
    EXPECT_EQ(proxy.GetOwnerId(), 1);
    EXPECT_EQ(proxy.GetDefaultMeasureKey(), 0);
    EXPECT_TRUE(proxy.HasData());
    EXPECT_FALSE(proxy.ContainsFoodlists());
    EXPECT_FALSE(proxy.GetUseStaticIngredientStatement());
    EXPECT_TRUE(proxy.IsFoodlist());
    EXPECT_EQ(proxy.GetFoodlist(), recipe.get());

    // Never loaded or stored.
    std::string error;
    // Loading and refreshing return 0 and leave the error empty even with a null database. Saving
    // returns 1 and explains itself in the error text, of which only a fragment is matched.
    EXPECT_EQ(proxy.LoadFromDB(CMeasuredQuantity(1, 31), nullptr, error, nullptr), 0);
    EXPECT_EQ(proxy.Refresh(nullptr, error, nullptr), 0);
    EXPECT_EQ(error, "");
    EXPECT_EQ(proxy.SaveToDB(nullptr, error), 1);
    EXPECT_NE(error.find("save the recipe"), std::string::npos) << error;
}

TEST(LabelProxy, PanelSizeComesFromTheRecipesLayout)
{
    std::unique_ptr<CServingRecipe> recipe = LabelledRecipe();
    CLabelProxy proxy(kProxyKey, 1, CLabelProxy::kDataType, recipe.get());
    EXPECT_EQ(proxy.GetPanelWidth(), 2.0);
    EXPECT_EQ(proxy.GetPanelHeight(), 4.0);
    // Has no effect while the recipe has no layout list to hold the width: the getters keep
    // answering the default of 2 by 4.
    proxy.SetPanelWidth(3.0);
    EXPECT_EQ(proxy.GetPanelWidth(), 2.0);

    auto layouts = std::make_unique<CLabelPageLayoutList>();
    // The default layout is the one found under type 2 below, and from here on the panel setters
    // write through to it.
    layouts->CreateDefaultLayout(0);
    recipe->SetPageLayoutList(layouts.release());
    EXPECT_EQ(proxy.GetPageLayoutList(), recipe->GetPageLayoutList());
    proxy.SetPanelWidth(3.5);
    proxy.SetPanelHeight(6.25);
    EXPECT_EQ(recipe->GetPageLayoutList()->FindByType(2)->GetWidth(), 3.5);
    EXPECT_EQ(proxy.GetPanelHeight(), 6.25);
}

TEST(LabelProxy, ImportFieldsAndTheCountryOfTheLabel)
{
    std::unique_ptr<CServingRecipe> recipe = LabelledRecipe();
    // Starts from an option made with 6 instead of 1, so the label type of 1 read after an import
    // shows that the option was replaced.
    recipe->SetLabelOption(CreateLabelOption(0, 6).release());
    CLabelProxy proxy(kProxyKey, 1, CLabelProxy::kDataType, recipe.get());
    const CDelimitedTextOptions options = ImportOptions();
    std::string error;

    // Case and surrounding quotes don't matter, and a country other than Canada is accepted as 0.
    // The expected values alternate, starting from a recipe at 0, so a row that changed nothing
    // would fail.
    const struct
    {
        const char* text;
        int country;
    } countries[] = {{"Canada", 1}, {"usa", 0}, {"CANADA", 1}, {"Mexico", 0}, {"\"Canada\"", 1}};
    for (const auto& c : countries) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(proxy.SetFieldFromText(13003, c.text, options, error));
        // The recipe's options are replaced by those of an adult label.
        EXPECT_EQ(recipe->GetLabelOption()->GetCountry(), c.country);
        EXPECT_EQ(proxy.GetLabelType(), 1);
    }
    for (long refused : {9999L, 13000L, 13001L, 13002L, 13005L, 13008L, 30000L})
        EXPECT_FALSE(proxy.SetFieldFromText(refused, "x", options, error)) << refused;
    // Any other field of the range is the recipe's.
    EXPECT_TRUE(proxy.SetFieldFromText(10091, "Muesli bar", options, error));
    EXPECT_EQ(recipe->GetCommonName(), "Muesli bar");
}

TEST(LabelProxy, AClonesItemsAreItsOwnAndTheRecipeOutlivesTheProxy)
{
    std::unique_ptr<CServingRecipe> oats = LabelledRecipe("Oat bar", 2'000'100);
    std::unique_ptr<CServingRecipe> nuts = LabelledRecipe("Nut bar", 2'000'101);
    std::unique_ptr<CServingRecipe> fruit = LabelledRecipe("Fruit bar", 2'000'102);
    {
        // The constructor's recipe becomes item 0 and AddFoodItem appends, so "Fruit bar" is item
        // 2.
        CLabelProxy proxy(kProxyKey, 1, CLabelProxy::kDataType, oats.get());
        ASSERT_TRUE(proxy.AddFoodItem(*nuts));
        ASSERT_TRUE(proxy.AddFoodItem(*fruit));
        std::unique_ptr<CBaseFoodInterface> copy = proxy.Clone();
        auto* clone = dynamic_cast<CLabelProxy*>(copy.get());
        ASSERT_NE(clone, nullptr);
        ASSERT_EQ(clone->GetLabelItemCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(clone->GetLabelItem(i), proxy.GetLabelItem(i));
            EXPECT_EQ(clone->GetLabelItem(i)->GetName(), proxy.GetLabelItem(i)->GetName());
        }
        EXPECT_EQ(clone->GetKey(), oats->GetKey());
        // Destroys the clone, after which the raw pointer taken from it must not be used. The
        // original must still have its three items, which it would lose if the two shared them.
        copy.reset();
        ASSERT_EQ(proxy.GetLabelItemCount(), 3);
        EXPECT_EQ(proxy.GetLabelItem(2)->GetName(), "Fruit bar");

        std::unique_ptr<CLabelInterface> labelCopy = proxy.CloneLabel();
        ASSERT_NE(labelCopy, nullptr);
        EXPECT_TRUE(labelCopy->IsProxy());
        EXPECT_EQ(labelCopy->GetLabelItemCount(), 3);
    }
    // Deleting the proxy left the recipes alone.
    EXPECT_EQ(oats->GetNameOfKind(0), "Oat bar");
    EXPECT_EQ(fruit->GetNameOfKind(0), "Fruit bar");
    EXPECT_NE(oats->GetLabelOption(), nullptr);
}

TEST(LabelProxy, WithoutARecipeEveryAnswerIsNeutral)
{
    CLabelProxy proxy(kProxyKey, 1, CLabelProxy::kDataType);
    EXPECT_EQ(proxy.GetProxiedFood(), nullptr);
    // With no recipe to ask, the reference falls back to the proxy's own key, owner and kind.
    EXPECT_TRUE(proxy.GetItemKey().IsEqual(CItemKey(kProxyKey, 1, 19)));
    EXPECT_EQ(proxy.GetNameOfKind(0), "");
    EXPECT_EQ(proxy.GetLabelOption(), nullptr);
    EXPECT_FALSE(proxy.HasLabelOption());
    proxy.SetLabelOption(CreateLabelOption(0, 1).release());
    EXPECT_EQ(proxy.GetLabelOption(), nullptr);
    EXPECT_EQ(proxy.GetNutrientValue(0, 0), -1);
    EXPECT_EQ(proxy.GetPanelWidth(), 2.0);
    EXPECT_EQ(proxy.GetAmount().GetMeasureKey(), CMeasuredQuantity().GetMeasureKey());
    EXPECT_FALSE(proxy.Validate());
    EXPECT_EQ(proxy.CalculateCost(), -1);
    // Starts non-empty to prove that the call clears the text even without a recipe.
    std::string text = "stale";
    proxy.GetServingGramWeightText(text, true);
    EXPECT_EQ(text, "");
    // The result is ignored; the point is that the call can be made without a recipe.
    proxy.GetAuditHandler();
    // The same field is accepted when a recipe is present, as the import test shows.
    EXPECT_FALSE(proxy.SetFieldFromText(10091, "x", ImportOptions(), text));
}

TEST(LabelProxy, TheFactoryMakesProxiesOnceTheKindIsEntered)
{
    // Registering returns the constructor entered before. It is put back straight after the
    // creation and ahead of the assertions, so a failing one cannot leave the kind registered for
    // other tests.
    const CBaseFoodInterfaceFactory::KindConstructor previous = CLabelProxy::RegisterKind();
    std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CLabelProxy::kDataType);
    CBaseFoodInterfaceFactory::RegisterKind(CLabelProxy::kDataType, previous);
    auto* proxy = dynamic_cast<CLabelProxy*>(made.get());
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetLabelItemCount(), 0);
    std::unique_ptr<CServingRecipe> recipe = LabelledRecipe();
    // A proxy from the factory starts with no items; the first recipe added supplies its key and
    // heading.
    ASSERT_TRUE(proxy->AddFoodItem(*recipe));
    EXPECT_EQ(proxy->GetKey(), recipe->GetKey());
    EXPECT_EQ(proxy->GetItemHeading(0).GetText(), "Oat bar");
}

} // namespace
