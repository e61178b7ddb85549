// Supplement elements in memory: the unit override, descriptions per
// language, display and validity rules, deep copies of blends and the factory.

#include "labelmodel/supplement/SupplementElement.h"

#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"

#include <gtest/gtest.h>

namespace {

// Elements are built in memory and checked through their getters, with no database involved. An
// element carries an item key, a unit, flags and at most one description per language; a blend
// also owns ingredient items, each of which must name the blend it belongs to. The tests follow
// these rules through validity, display, cloning and lookup. The factory tests differ in needing
// the program-wide nutrient and measure lists, which their fixture fills before and clears after
// each test.
CSupplementLanguageDescription Description(int language, int key, const std::string& text)
{
    return CSupplementLanguageDescription(language, key, text);
}

// The owner is given apart from the item key, so a test can pass -1 or 0 here to get an item that
// belongs to no blend.
std::unique_ptr<CSupplementBlendItem> Ingredient(int recipeItemKey, int foodKey, int owningBlend)
{
    auto item = std::make_unique<CSupplementBlendItem>(recipeItemKey, foodKey);
    item->SetBlendKey(owningBlend);
    return item;
}

TEST(SupplementElement, UnitOverrideAcceptsOnlyTheSupplementUnits)
{
    // Each pair is the value set and the value read. 8, 16 and 17 come back as they are; anything
    // else, such as 5, 99 or -1, reads as 8.
    const struct
    {
        int stored;
        int read;
    } cases[] = {{0, 8}, {5, 8}, {99, 8}, {-1, 8}, {8, 8}, {16, 16}, {17, 17}};
    for (const auto& c : cases) {
        CSupplementNutrientStandard element(37);
        element.SetUnitOfMeasureOverride(c.stored);
        EXPECT_EQ(element.GetUnitOfMeasureOverride(), c.read) << c.stored;
    }
    // A new element has no unit yet and reads grams.
    EXPECT_EQ(CSupplementNutrientStandard(37).GetUnitOfMeasureOverride(), 8);
}

TEST(SupplementElement, OneDescriptionPerLanguage)
{
    CSupplementNutrientOther element(kSupplementOther, 3001);
    element.SetDescription(Description(2, 40, "de poisson"));
    // The text getter reads language 1, so a French description alone leaves it empty.
    EXPECT_EQ(element.GetDescriptionText(), "");

    element.SetDescription(Description(1, 41, "from fish oil"));
    element.SetDescription(Description(1, 42, "from fish"));
    // Three calls, two entries: 42 replaces 41 because both are language 1, and the French one
    // stays.
    EXPECT_EQ(element.GetDescriptionCount(), 2);
    EXPECT_EQ(element.GetDescriptionText(), "from fish");

    // Key -1 removes the language and adds nothing.
    element.SetDescription(Description(2, -1, "ignored"));
    CSupplementLanguageDescription french;
    EXPECT_FALSE(element.GetDescription(2, french));
    ASSERT_EQ(element.GetDescriptionCount(), 1);
    // The French entry was removed, so the English one with key 42 is what remains at index 0.
    EXPECT_EQ(element.GetDescriptionAt(0).GetDescriptionKey(), 42);
    EXPECT_TRUE(element.IsValid());

    // A description without a language makes the element invalid.
    CSupplementNutrientStandard standard(1);
    // Language 0 is stored without complaint; the error shows up in the validity check.
    standard.SetDescription(Description(0, 43, "no language"));
    EXPECT_FALSE(standard.IsValid());
}

TEST(SupplementElement, OnlyABlendMayBeHidden)
{
    EXPECT_TRUE(CSupplementNutrientStandard(1).IsDisplayed(true));
    EXPECT_TRUE(CSupplementLegacyNutrientOther(3001).IsDisplayed(true));

    CSupplementBlend blend(2000100);
    // A blend without ingredients is shown either way.
    EXPECT_TRUE(blend.IsDisplayed(true));
    EXPECT_TRUE(blend.IsDisplayed(false));
    blend.AddBlendItem(Ingredient(2000201, 2000301, 2000100));
    blend.AddBlendItem(Ingredient(2000202, 2000302, 2000100));
    // Once it has ingredients, the argument true hides the blend until its linear display is
    // switched on; with false it stays visible.
    EXPECT_FALSE(blend.IsDisplayed(true));
    EXPECT_TRUE(blend.IsDisplayed(false));
    blend.SetShowLinearProprietaryBlend(true);
    EXPECT_TRUE(blend.IsDisplayed(true));
}

TEST(SupplementElement, Validity)
{
    EXPECT_TRUE(CSupplementNutrientStandard(1).IsValid());
    // A blend item needs the blend it belongs to; so does the blend holding it.
    for (int owner : {-1, 0}) {
        // Both -1 and 0 count as no owner. One such item is enough to make the whole blend
        // invalid, even though the blend's own key is fine.
        CSupplementBlend blend(2000100);
        blend.AddBlendItem(Ingredient(2000201, 2000301, owner));
        EXPECT_FALSE(blend.GetItemAt(0)->IsValid()) << owner;
        EXPECT_FALSE(blend.IsValid()) << owner;
    }
    CSupplementBlend blend(2000100);
    blend.AddBlendItem(Ingredient(2000201, 2000301, 2000100));
    EXPECT_TRUE(blend.IsValid());
    // The other-ingredient class built with another kind's flag does not
    // match its own kind.
    EXPECT_FALSE(CSupplementNutrientOther(kSupplementStandard, 3001).IsValid());
}

TEST(SupplementElement, CloneOfABlendOwnsNewItems)
{
    CSupplementBlend source(2000100);
    // The values set here differ from what a new element would give, for instance unit 16 against
    // 8, so a field that Clone forgets shows up below.
    source.SetSupplementLabelItemKey(2000500);
    source.SetNutrientOrder(4);
    source.SetUnitOfMeasureOverride(16);
    source.SetNutrientNameIsBold(true);
    source.SetShowLinearProprietaryBlend(true);
    source.SetLinearTextSpansAllColumns(true);
    source.SetBlendNameOverride("Energy Blend");
    source.SetLinearTextOverride("green tea, guarana");
    source.SetDescription(Description(1, 44, "proprietary"));
    source.AddBlendItem(Ingredient(2000201, 2000301, 2000100));
    source.GetItemAt(0)->SetBlendNameOverride("Green Tea Extract");

    std::unique_ptr<CSupplementElement> copy = source.Clone();
    // Clone returns the base type; the cast proves that the copy is a real blend and not a reduced
    // base element.
    auto* blend = dynamic_cast<CSupplementBlend*>(copy.get());
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->GetItemKey(), source.GetItemKey());
    EXPECT_EQ(blend->GetSupplementLabelItemKey(), 2000500);
    EXPECT_EQ(blend->GetNutrientOrder(), 4);
    EXPECT_EQ(blend->GetUnitOfMeasureOverride(), 16);
    EXPECT_TRUE(blend->GetNutrientNameIsBold());
    EXPECT_TRUE(blend->GetShowLinearProprietaryBlend());
    EXPECT_TRUE(blend->GetLinearTextSpansAllColumns());
    EXPECT_EQ(blend->GetBlendNameOverride(), "Energy Blend");
    EXPECT_EQ(blend->GetLinearTextOverride(), "green tea, guarana");
    EXPECT_EQ(blend->GetDescriptionText(), "proprietary");
    ASSERT_EQ(blend->GetItemCount(), 1);
    // Equal content at a different address: the copy owns its own ingredient.
    EXPECT_NE(blend->GetItemAt(0), source.GetItemAt(0));
    EXPECT_EQ(blend->GetItemAt(0)->GetBlendNameOverride(), "Green Tea Extract");
    EXPECT_EQ(blend->GetItemAt(0)->GetBlendKey(), 2000100);
    EXPECT_EQ(blend->GetItemAt(0)->GetItemKey(), CSupplementItemKey(16, 2000201, 2000301));
    // Destroying the copy first would leave the source with a dangling ingredient if the two
    // shared it.
    copy.reset();
    EXPECT_EQ(source.GetItemAt(0)->GetBlendNameOverride(), "Green Tea Extract");

    CSupplementLegacyNutrientOther legacy(3001);
    legacy.SetIndentLevel(2);
    legacy.SetHideAmount(false);
    std::unique_ptr<CSupplementElement> legacyCopy = legacy.Clone();
    auto* typed = dynamic_cast<CSupplementLegacyNutrientOther*>(legacyCopy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetIndentLevel(), 2);
    EXPECT_FALSE(typed->GetHideAmount());
    // Never set in this test: true is the default, and it must survive next to the changed amount
    // switch.
    EXPECT_TRUE(typed->GetHidePercentDV());
}

TEST(SupplementElement, BlendItemsByRecipeItemAndByFood)
{
    CSupplementBlend blend(2000100);
    blend.AddBlendItem(Ingredient(2000201, 2000301, 2000100));
    blend.AddBlendItem(Ingredient(-1, 2000302, 2000100));
    EXPECT_EQ(blend.FindBlendItem(2000201), blend.GetItemAt(0));
    // Neither ingredient has recipe item 2000202, so the lookup gives null.
    EXPECT_EQ(blend.FindBlendItem(2000202), nullptr);
    // The second ingredient has recipe item -1, which is the condition for being found by its
    // food.
    EXPECT_EQ(blend.FindBlendItemByBlendKey(2000302), blend.GetItemAt(1));
    // Only ingredients that do not know their recipe item are found by food.
    EXPECT_EQ(blend.FindBlendItemByBlendKey(2000301), nullptr);

    // Ownership passes to the caller and back again: the count drops to 1, then the item returns
    // to index 0.
    std::unique_ptr<CSupplementBlendItem> removed = blend.RemoveBlendItemAt(0);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(blend.GetItemCount(), 1);
    blend.InsertBlendItemAt(0, std::move(removed));
    EXPECT_EQ(blend.GetItemAt(0)->GetItemKey().GetNutrientKey(), 2000201);
    blend.ClearItems();
    EXPECT_EQ(blend.GetItemCount(), 0);
}

// The factory looks up the unit of other ingredients in the program-wide
// nutrient and measure lists, emptied again afterwards.
class SupplementFactory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nutrients name their unit as text, so the factory needs these abbreviations to get from
        // "mcg" to measure 17.
        vdk::AddMeasureInfo(CMeasureInfo(8, CMeasureInfo::kWeight, 1, "gram", "g"));
        vdk::AddMeasureInfo(CMeasureInfo(16, CMeasureInfo::kWeight, 0.001, "milligram", "mg"));
        vdk::AddMeasureInfo(CMeasureInfo(17, CMeasureInfo::kWeight, 0.000001, "microgram", "mcg"));
        // A volume, registered so that one nutrient has a unit that exists but is not a weight.
        vdk::AddMeasureInfo(CMeasureInfo(20, CMeasureInfo::kVolume, 5, "teaspoon", "tsp"));
        AddNutrient(2000001, "Lutein", "mcg");
        AddNutrient(2000002, "Fish oil", "tsp");
        // No measure is called "units", which gives the case of a name that leads nowhere.
        AddNutrient(2000003, "Enzyme activity", "units");
    }
    void TearDown() override
    {
        vdk::ClearNutrientInfoList();
        vdk::ClearMeasureInfoList();
    }
    static void AddNutrient(int key, const std::string& name, const std::string& unit)
    {
        CNutrientInfo nutrient;
        nutrient.SetNutrientKey(key);
        nutrient.SetName(name);
        nutrient.SetUnitOfMeasure(unit);
        vdk::AddNutrientInfo(nutrient);
    }
};

TEST_F(SupplementFactory, MakesEachKindAndTakesWeightUnitsOfOtherIngredients)
{
    // 8 and 0 are not element kinds; the factory answers null and does not fall back to a default
    // class.
    EXPECT_EQ(CreateSupplementElement(8, 1, -1), nullptr);
    EXPECT_EQ(CreateSupplementElement(0, 1, -1), nullptr);

    // The nutrient in the middle supplies the unit. For 2000001 "mcg" becomes 17 with the two
    // other-ingredient kinds, while the remaining kinds ignore it and read 8.
    const struct
    {
        int flag;
        int unitNutrient;
        int unit;
    } cases[] = {
        {kSupplementStandard, 2000001, 8}, // the unit is for other ingredients only
        {kSupplementOther, 2000001, 17},   {kSupplementLegacyOther, 2000001, 17},
        {kSupplementOther, 2000002, 8}, // a volume unit is not taken
        {kSupplementOther, 2000003, 8}, // nor a unit that names no measure
        {kSupplementBlend, 2000001, 8},    {kSupplementBlendItem, 2000001, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        // Key 77 is not in the nutrient list, so a unit of 17 can come from nowhere but the third
        // argument.
        std::unique_ptr<CSupplementElement> element = CreateSupplementElement(c.flag, 77, c.unitNutrient);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetSupplementTypeFlag(), c.flag);
        // The blend part is -1 for each kind: the factory does not use its third argument for the
        // key.
        EXPECT_EQ(element->GetItemKey(), CSupplementItemKey(c.flag, 77, -1));
        EXPECT_EQ(element->GetUnitOfMeasureOverride(), c.unit);
    }
}

TEST(SupplementItemKey, KindsAndMatching)
{
    // The older other-ingredient kind, 256, counts as a nutrient; 4 and 16 are the blend side, and
    // a default key is neither.
    EXPECT_TRUE(CSupplementItemKey(256, 5, -1).IsNutrient());
    EXPECT_FALSE(CSupplementItemKey(4, 5, -1).IsNutrient());
    EXPECT_TRUE(CSupplementItemKey(16, 5, 6).IsBlend());
    EXPECT_FALSE(CSupplementItemKey().IsNutrient() || CSupplementItemKey().IsBlend());
    // The blend parts 6 and 7 differ but are not compared; below, the kinds 2 and 1 differ and
    // that is enough to fail.
    EXPECT_TRUE(CSupplementItemKey(2, 5, 6).MatchesTypeAndNutrient(CSupplementItemKey(2, 5, 7)));
    EXPECT_FALSE(CSupplementItemKey(2, 5, 6).MatchesTypeAndNutrient(CSupplementItemKey(1, 5, 6)));
}

} // namespace
