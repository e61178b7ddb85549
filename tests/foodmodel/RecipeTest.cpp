// The recipe, its items and its HACCP selections in memory: import fields,
// validation, statement texts, item weights and the HACCP text layout.

#include "foodmodel/Recipe.h"
#include "foodmodel/DelimitedTextOptions.h"
#include "foodmodel/RecipeItem.h"
#include "refdata/lookups/GroupTrees.h"
#include "tests/foodmodel/FoodlistFixture.h"

#include <gtest/gtest.h>

#include <QString>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace foodlist_test;

namespace {

// Nutrient key under which the validation test stores a value, to show that Validate leaves it in
// place.
constexpr int kCost = 1000;

// A label option that keeps the serving texts it is given.
class CServingTextOption : public CLabelOption
{
public:
    int LoadFromDB(_ConnectionPtr, long, std::string&) override { return 0; }
    int SaveToDB(_ConnectionPtr, long, std::string&) override { return 0; }
    std::unique_ptr<CLabelOption> Clone() const override
    {
        // Goes through the copy constructor below, so a clone carries both text arrays.
        return std::make_unique<CServingTextOption>(*this);
    }
    int GetCountry() const override { return 0; }
    bool IsValid() const override { return true; }
    int GetLabelElementType() const override { return 0; }
    bool GetAllergenPrefixLowerCase() const override { return false; }
    bool GetAdditionalAllergenPrefixLowerCase() const override { return false; }
    // The language is the array index itself, with no range check: callers must stay within 0 to
    // 3.
    void SetServingSize(const std::string& text, int language) override { servingSize[language] = text; }
    void SetServingsPerContainer(const std::string& text, int language) override
    {
        servingsPerContainer[language] = text;
    }
    void LinkBlendItems(const CFoodlist&) override {}

    CServingTextOption() = default;
    // The base is default-constructed, not copied from other: only the two text arrays travel with
    // a copy.
    CServingTextOption(const CServingTextOption& other)
        : CLabelOption(), servingSize(other.servingSize), servingsPerContainer(other.servingsPerContainer)
    {
    }

    // Four slots let languages 1 to 3 index directly; the tests leave slot 0 alone.
    std::array<std::string, 4> servingSize;
    std::array<std::string, 4> servingsPerContainer;
};

// A recipe as the factory makes one, with the measure table of the tests.
class RecipeTest : public ::testing::Test
{
protected:
    // The statement tests rely on the name Bread, which they expect in front of their sentences.
    // Callers own the recipe, and each call builds a new one.
    std::unique_ptr<CRecipe> MakeRecipe(int key = 2'100'000)
    {
        auto recipe = std::make_unique<CRecipe>(key, 1, CRecipe::kDataType);
        recipe->CreateLists();
        recipe->MakeUserItem();
        recipe->SetName("Bread");
        return recipe;
    }

    // Gives the recipe's yield 1 its serving measure (a counted serving).
    static void AddServing(CRecipe& recipe)
    {
        // After this the yield holds measure 31 with quantity 1 and a negative gram weight, which
        // moves the serving size type from 0 to 1. Without it Validate fails on a new recipe.
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        // Yield 1 is there already: it is replaced.
        recipe.AddProperty(yield);
    }

    // Makes an item for the recipe but does not add it: the caller passes it to AddFoodlistItem.
    // The food behind it is a stored ingredient with a protein value of 10, and the amount is in
    // grams.
    std::unique_ptr<CFoodlistItem> Item(CRecipe& recipe, int key, const std::string& name, double grams)
    {
        StoredFood stored;
        stored.name = name;
        stored.values = {{kProtein, 10}};
        auto item = recipe.CreateFoodlistItem(MakeIngredient(key, stored));
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void, and this one returns the item.
        EXPECT_NE(dynamic_cast<CRecipeItem*>(item.get()), nullptr);
        item->SetAmount(CMeasuredQuantity(grams, kGram));
        return item;
    }

    // Lives as long as the fixture object, so the table outlasts the recipes and items that a test
    // body holds as locals.
    foodmodel_test::MeasureTableScope measures_;
};

// Follows one recipe through SetFieldFromText, from the fields the recipe handles itself to those
// it hands to its label option or to the base food. State carries over from one case to the next,
// so the order of the cases matters.
TEST_F(RecipeTest, ImportFields)
{
    auto recipe = MakeRecipe();
    // Stays empty, but options is given its address, so it is declared first and outlives options.
    const CLongVector fields;
    const CApplicationDisplayOption display(2, true, false, 0, '.', CMeasureInfo(6, 1, 1.0, "gram", "g"),
                                            false, false);
    const CDelimitedTextOptions options(2, "", ",", "\"", false, &fields, display, 1, "", 0, false, false,
                                        "");
    std::string error;

    // The field taken is the expected return value. The field value is the flag expected
    // afterwards, also when the text was refused.
    struct BooleanCase
    {
        long field;
        std::string text;
        bool taken;
        bool value;
    };
    // A refused text must leave the flag as the row before it set it. For 11029, "t" sets true,
    // "x" is refused and true remains, "F" sets false, and "0" is refused and false remains.
    // Reordering the rows changes the expected values.
    const std::vector<BooleanCase> booleans = {
        {11007, "T", true, true},     {11007, "f", true, false},     {11007, "t", true, true},
        {11007, "F", true, false},    {11007, "true", false, false}, {11007, "", false, false},
        {11007, "\"T\"", true, true}, {11029, "t", true, true},      {11029, "x", false, true},
        {11029, "F", true, false},    {11029, "0", false, false},
    };
    for (const BooleanCase& c : booleans) {
        SCOPED_TRACE(std::to_string(c.field) + " " + c.text);
        // A known text beforehand shows both outcomes: success leaves it alone, and a refusal
        // replaces it instead of adding to it.
        error = "earlier";
        EXPECT_EQ(recipe->SetFieldFromText(c.field, c.text, options, error), c.taken);
        // Both flags sit on the same recipe, so the one belonging to the field under test has to
        // be picked here.
        const bool value = c.field == 11007 ? recipe->GetUseStaticAllergenStatement()
                                            : recipe->GetUseStaticAdditionalAllergenStatement();
        EXPECT_EQ(value, c.value);
        if (c.taken)
            EXPECT_EQ(error, "earlier");
        else if (c.field == 11007)
            EXPECT_EQ(error,
                      "Field Allergen Stmts are User Defined is not a valid boolean value. Must be T or F");
        else
            EXPECT_EQ(error, "Field Additional Allergen Stmts are User Defined is not a valid boolean value. "
                             "Must be T or F");
    }

    // Texts are unquoted (a doubled quote is one quote) and kept as they are.
    const std::vector<std::pair<long, std::string (CRecipe::*)() const>> texts = {
        {11023, &CRecipe::GetCookTime},        {11024, &CRecipe::GetPreparationTime},
        {11025, &CRecipe::GetCookTemperature}, {11026, &CRecipe::GetCookMethod},
        {11027, &CRecipe::GetPanSize},         {11028, &CRecipe::GetPreparationInstructions},
    };
    // The blanks just inside the outer quotes belong to the text and must survive, which is why
    // the input starts and ends with one.
    for (const auto& [field, getter] : texts) {
        SCOPED_TRACE(field);
        ASSERT_TRUE(recipe->SetFieldFromText(field, "\" 9 \"\"x\"\" pan \"", options, error));
        EXPECT_EQ(((*recipe).*getter)(), " 9 \"x\" pan ");
    }
    // Field 11000 is accepted with arbitrary text; only the return value is checked.
    EXPECT_TRUE(recipe->SetFieldFromText(11000, "anything", options, error));
    // Fields 11004, 11005 and 11006 fill languages 1, 2 and 3. The bar between the two sentences
    // is stored as part of the text.
    ASSERT_TRUE(recipe->SetFieldFromText(11004, "Contains Milk.|May also contain Sesame.", options, error));
    ASSERT_TRUE(recipe->SetFieldFromText(11005, "Contient Lait.", options, error));
    ASSERT_TRUE(recipe->SetFieldFromText(11006, "Contiene Leche.", options, error));
    const CAllergenStatementInfo allergens = recipe->GetAllergenStatementInfo();
    EXPECT_EQ(allergens.GetAllergenStatement(1, false), "Contains Milk.|May also contain Sesame.");
    EXPECT_EQ(allergens.GetAllergenStatement(2, false), "Contient Lait.");
    EXPECT_EQ(allergens.GetAllergenStatement(3, false), "Contiene Leche.");

    // The label's serving texts need label options to go to.
    error.clear();
    // The recipe has no label option yet, so there is nowhere to put the text, and the import must
    // say so instead of dropping it.
    EXPECT_FALSE(recipe->SetFieldFromText(13001, "1 slice", options, error));
    EXPECT_EQ(error, "Field 13001 cannot be set: the recipe has no label options.");
    // The recipe takes the option over, so the test does not delete it. The raw pointer is kept
    // only to look into the arrays.
    auto* option = new CServingTextOption;
    recipe->SetLabelOption(option);
    // The languages do not follow the field numbers: 13001, 13007 and 13005 are the serving sizes
    // in languages 1, 2 and 3, and 13002, 13008 and 13006 the servings per container.
    const std::vector<std::pair<long, std::string*>> servings = {
        {13001, &option->servingSize[1]},          {13007, &option->servingSize[2]},
        {13005, &option->servingSize[3]},          {13002, &option->servingsPerContainer[1]},
        {13008, &option->servingsPerContainer[2]}, {13006, &option->servingsPerContainer[3]},
    };
    // Each text contains its own field number, so a value that lands in another field's slot is
    // noticed.
    for (const auto& [field, target] : servings) {
        SCOPED_TRACE(field);
        ASSERT_TRUE(
            recipe->SetFieldFromText(field, "\"text " + std::to_string(field) + "\"", options, error));
        EXPECT_EQ(*target, "text " + std::to_string(field));
    }

    // Other fields are the base food's.
    ASSERT_TRUE(recipe->SetFieldFromText(10000, "Rye bread", options, error));
    EXPECT_EQ(recipe->GetName(), "Rye bread");
}

// Validate keeps one error text. A later check overwrites the text of an earlier one, and a run
// that passes leaves it empty. The test also reads the rejected values back, since validation must
// not repair or drop them.
TEST_F(RecipeTest, ValidationReportsTheLastFailureAndChangesNothing)
{
    auto recipe = MakeRecipe();
    // A new recipe's yield has no serving measure yet.
    EXPECT_EQ(recipe->GetServingSizeType(), 0);
    // Serving size type 0 is enough to fail a recipe that is otherwise fresh.
    EXPECT_FALSE(recipe->Validate());
    EXPECT_EQ(recipe->GetErrorText(), "GetServingSizeType is invalid");

    AddServing(*recipe);
    EXPECT_EQ(recipe->GetServingSizeType(), 1);
    CBaseFoodMeasure serving;
    // Type 1 is a counted serving: there is a quantity, but the negative gram weight marks the
    // weight as unknown.
    ASSERT_TRUE(recipe->GetCurrentProperty()->FindMeasure(31, serving));
    EXPECT_EQ(serving.GetQuantity(), 1);
    EXPECT_LT(serving.GetGramWeight(), 0);
    EXPECT_TRUE(recipe->Validate()) << recipe->GetErrorText();
    EXPECT_EQ(recipe->GetErrorText(), "");

    // A serving of known weight.
    recipe->GetCurrentProperty()->AddMeasure(1, 31, 250, true, true);
    // With a weight of 250 for measure 31 the type moves from 1 to 2.
    EXPECT_EQ(recipe->GetServingSizeType(), 2);

    // Two failures: only the later one is named.
    recipe->GetCurrentProperty()->AddMeasure(1, 31, 250, true, true);
    // The values just outside the accepted range of 0 to 10. The setter stores them as given, and
    // only Validate objects.
    for (int level : {-1, 11}) {
        recipe->SetHACCPHeadingLevel(level);
        EXPECT_FALSE(recipe->Validate());
        EXPECT_EQ(recipe->GetErrorText(), "m_SelectedHACCPsList is invalid");
        EXPECT_EQ(recipe->GetHACCPHeadingLevel(), level);
    }
    // The upper limit itself is accepted, so the next validation is not disturbed by the level.
    recipe->SetHACCPHeadingLevel(10);
    // Works on a copy, which has to be set back before the recipe can see the change.
    CAllergenStatementInfo broken = recipe->GetAllergenStatementInfo();
    broken.SetAllergenStatement("Contains Soy.", 7); // no entry for the language: nothing changes
    recipe->SetAllergenStatementInfo(broken);
    // Language 7 was ignored when the text was set, so the statement info handed back is still
    // valid.
    EXPECT_TRUE(recipe->GetAllergenStatementInfo().IsValid());
    recipe->SetHACCPHeadingLevel(11);
    EXPECT_FALSE(recipe->Validate());
    EXPECT_EQ(recipe->GetErrorText(), "m_SelectedHACCPsList is invalid");

    // An adjustment that fails its own check is reported and kept.
    recipe->SetHACCPHeadingLevel(1);
    recipe->SetAllergenStatementInfo(CAllergenStatementInfo());
    // Set writes straight into the slot. SetAdjustment would refuse a target percentage for
    // processing, and the bad entry would not reach Validate.
    recipe->GetYieldAdjustments()
        .GetYield(CYield::kProcessing)
        ->Set(CYield::kTargetPercent, 10, CYield::kPercentMeasure);
    EXPECT_FALSE(recipe->Validate());
    EXPECT_EQ(recipe->GetErrorText(), "CYieldAdjustment is invalid");
    // Validation leaves class and value as entered, so the user can still correct them.
    const CYield* processing = recipe->GetYieldAdjustments().GetYield(CYield::kProcessing);
    EXPECT_EQ(processing->AdjustmentClass, CYield::kTargetPercent);
    EXPECT_EQ(processing->AdjustmentValue, 10);
    // A later failure names itself instead.
    recipe->SetHACCPHeadingLevel(-1);
    // Now both the adjustment and the heading level are wrong. The level is checked after the
    // adjustment, so its text is the one that remains.
    EXPECT_FALSE(recipe->Validate());
    EXPECT_EQ(recipe->GetErrorText(), "m_SelectedHACCPsList is invalid");

    // A stored cost stays where it is: validation only reports.
    auto costly = MakeRecipe();
    AddServing(*costly);
    costly->SetNutrientValue(kCost, 12.5);
    // The recipe needs its serving first; otherwise Validate would fail for that reason and say
    // nothing about the stored value.
    EXPECT_TRUE(costly->Validate());
    EXPECT_EQ(costly->GetNutrientList()->GetValue(kCost), 12.5);
}

// Shows that AddProperty does not replace a measure 31 the yield already brings: 4 servings
// weighing 400 must come out as they went in.
TEST_F(RecipeTest, AddPropertyKeepsAServingThatIsThere)
{
    auto recipe = MakeRecipe();
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(2);
    yield->AddMeasure(4, 31, 400, true, true);
    ASSERT_TRUE(recipe->AddProperty(yield));
    CBaseFoodMeasure serving;
    ASSERT_TRUE(recipe->GetPropertyByYieldKey(2)->FindMeasure(31, serving));
    EXPECT_EQ(serving.GetQuantity(), 4);
    EXPECT_EQ(serving.GetGramWeight(), 400);
    // An invalid yield is handed on as it is.
    auto invalid = std::make_unique<CBaseFoodProperty>();
    // A property that was not initialized counts as invalid.
    EXPECT_FALSE(invalid->IsValid());
    // Taken before the call, because AddProperty receives the unique_ptr by reference and can
    // empty it.
    CBaseFoodProperty* added = invalid.get();
    recipe->AddProperty(invalid);
    EXPECT_FALSE(added->HasMeasure(31));
}

// The allergen tree of these tests: milk (a major allergen) and sesame.
class AllergenTreeScope
{
public:
    // The allergen tree is shared by the whole program. The constructor clears it first, so
    // leftovers from another test cannot add sentences, and the destructor clears it again.
    AllergenTreeScope()
    {
        vdk::ClearAllergenGroupTree();
        auto root = std::make_unique<CBaseFoodGroupInfo>(600000, "Allergens", true, 5);
        // Keys 401 and 901 are the group flags the statement test sets. The three texts are for
        // languages 1, 2 and 3.
        Add(*root, 401, {"Milk", "Lait", "Leche"});
        Add(*root, 901, {"Sesame", "Sésame", "Ajonjolí"});
        std::unique_ptr<CTreeItemInfo> top = std::move(root);
        vdk::AddAllergenGroup(std::move(top));
    }
    ~AllergenTreeScope() { vdk::ClearAllergenGroupTree(); }
    // A copy would clear the shared tree when it ends, while the first scope is still in use.
    AllergenTreeScope(const AllergenTreeScope&) = delete;
    AllergenTreeScope& operator=(const AllergenTreeScope&) = delete;

private:
    static void Add(CTreeItemInfo& parent, int key, std::array<const char*, 3> texts)
    {
        auto group = std::make_unique<CBaseFoodGroupInfo>(key, texts[0], false, 5);
        // Languages count from 1 and the array from 0, so language 2 reads texts[1], which is
        // "Lait" for milk.
        for (int language = 1; language <= 3; ++language)
            group->SetAllergenDescription(language, texts[static_cast<std::size_t>(language - 1)]);
        // AddChild takes a unique_ptr to the base type by reference, and a pointer to the derived
        // type would not bind to it.
        std::unique_ptr<CTreeItemInfo> child = std::move(group);
        parent.AddChild(child);
    }
};

// Each of the two sentences comes either from the stored text or from the group flags, chosen by
// its own switch. The stored texts name egg and nuts, the flags milk and sesame, so the output
// shows which source was used.
TEST_F(RecipeTest, AllergenStatementTexts)
{
    // Declared before the recipe, so the tree is still there when the recipe is destroyed.
    AllergenTreeScope tree;
    auto recipe = MakeRecipe();
    // Turned off on the recipe itself, so that milk can only come from the butter added below.
    recipe->SetGroupFlag(401, false);
    // The milk comes with an item; the sesame is the recipe's own.
    std::unique_ptr<CFoodlistItem> butter = Item(*recipe, 2'000'001, "Butter", 10);
    butter->GetFood()->SetGroupFlag(401, true);
    ASSERT_TRUE(recipe->AddFoodlistItem(butter, CFoodlist::kAppend, -1));
    recipe->SetGroupFlag(901, true);
    // The recipe answers for its items too: its own flag is off, the butter's is on.
    EXPECT_TRUE(recipe->GetGroupFlag(401));
    recipe->SetLabelOption(new CServingTextOption);
    CAllergenStatementInfo stored;
    stored.SetAllergenStatement("Contains Egg.|May also contain Nuts.", 1);
    // Language 2 gets only the first sentence and language 3 gets none, which the later cases rely
    // on.
    stored.SetAllergenStatement("Contient Œufs.", 2);
    recipe->SetAllergenStatementInfo(stored);

    // With s true the contains sentence is the stored one, with a true the may-contain sentence
    // is; false generates it. The field text is the joined result, while contains and mayContain
    // are the parts, which carry no name.
    struct Case
    {
        bool s;
        bool a;
        int language;
        bool upperCase;
        bool withName;
        const char* text;
        const char* contains;
        const char* mayContain;
    };
    // The bar appears only when a second sentence follows: in the last row language 3 has no
    // stored text, so "Contiene Leche." stands alone. Upper case also covers the name and accented
    // letters, as in "ŒUFS" and "ÉGALEMENT".
    const std::vector<Case> cases = {
        {false, false, 1, false, false, "Contains Milk.|May also contain Sesame.", "Contains Milk.",
         "May also contain Sesame."},
        {true, true, 1, false, false, "Contains Egg.|May also contain Nuts.", "Contains Egg.",
         "May also contain Nuts."},
        {false, true, 1, false, false, "Contains Milk.|May also contain Nuts.", "Contains Milk.",
         "May also contain Nuts."},
        // Behind the name a generated sentence goes on in lower case; a typed
        // one stays as typed, and only its own part is taken.
        {true, false, 1, false, true, "Bread Contains Egg.|Bread may also contain Sesame.", "Contains Egg.",
         "May also contain Sesame."},
        {false, true, 2, false, true, "Bread contient Lait.|Bread Contient Œufs.", "Contient Lait.", ""},
        {true, false, 2, true, true, "BREAD CONTIENT ŒUFS.|BREAD PEUT ÉGALEMENT CONTENIR SÉSAME.",
         "CONTIENT ŒUFS.", "PEUT ÉGALEMENT CONTENIR SÉSAME."},
        {false, true, 3, false, false, "Contiene Leche.", "Contiene Leche.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.s) + std::to_string(c.a) + " language " + std::to_string(c.language));
        // Both switches are set on every pass, so the rows do not depend on their order.
        recipe->SetUseStaticAllergenStatement(c.s);
        recipe->SetUseStaticAdditionalAllergenStatement(c.a);
        std::string text;
        recipe->GetAllergenStatementText(text, c.language, c.upperCase, c.withName);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(recipe->GetContainsStatementText(c.language, c.upperCase), c.contains);
        EXPECT_EQ(recipe->GetMayContainStatementText(c.language, c.upperCase), c.mayContain);
    }

    // A "|" in the name stays inside the sentence it names: the parts come
    // apart from the recipe, never split from the joined text.
    recipe->SetName("Oil | canola \"x\", y");
    recipe->SetUseStaticAllergenStatement(false);
    recipe->SetUseStaticAdditionalAllergenStatement(false);
    // Splitting the joined text at its first bar would give "Oil " as the contains sentence.
    const CAllergenStatementParts named = recipe->GetAllergenStatementParts(1, false, true);
    EXPECT_EQ(named.contains, "Oil | canola \"x\", y contains Milk.");
    EXPECT_EQ(named.mayContain, "Oil | canola \"x\", y may also contain Sesame.");
    // The remaining texts expect the short name again.
    recipe->SetName("Bread");

    // Without label options no contains sentence is built.
    recipe->SetLabelOption(nullptr);
    recipe->SetUseStaticAllergenStatement(false);
    recipe->SetUseStaticAdditionalAllergenStatement(false);
    std::string text;
    recipe->GetAllergenStatementText(text, 1, false, false);
    // The bar stays in front although the first sentence is missing, so the remaining one is still
    // recognizable as the second.
    EXPECT_EQ(text, "|May also contain Sesame.");
    // The name stands before a sentence only, never alone.
    recipe->GetAllergenStatementText(text, 1, false, true);
    EXPECT_EQ(text, "|Bread may also contain Sesame.");

    // Clearing a flag clears it on the items' foods too.
    recipe->SetGroupFlag(401, false);
    // Were the flag still set on the butter, the recipe would go on reporting milk through its
    // item.
    EXPECT_FALSE(recipe->GetGroupFlag(401));
    EXPECT_FALSE(recipe->GetFoodlistItem(0)->GetFood()->GetGroupFlag(401));
}

// Covers both sources of the ingredient statement: the stored text, and the builder callback that
// assembles it from the items.
TEST_F(RecipeTest, IngredientStatementTexts)
{
    auto recipe = MakeRecipe();
    CIngredientStatementInfo statement;
    statement.SetKey(5);
    statement.SetText("flour, water, salt", 1);
    statement.SetText("farine, eau, sel", 2);
    // Only language 1 gets an alternative name. Language 2 therefore falls back to the recipe's
    // own name, "Bread".
    statement.SetAltName("Crusty bread", 1);
    recipe->SetIngredientStatementInfo(statement);

    // The stored statement.
    recipe->SetUseStaticIngredientStatement(true);
    std::string text;
    recipe->GetIngredientStatementText(text, 1, false, false, false, false);
    EXPECT_EQ(text, "flour, water, salt");
    recipe->GetIngredientStatementText(text, 1, true, false, true, true);
    EXPECT_EQ(text, "CRUSTY BREAD INGREDIENTS: FLOUR, WATER, SALT");
    // The heading is in capitals even without the upper case switch, while the name and the
    // statement keep their spelling.
    recipe->GetIngredientStatementText(text, 2, false, false, true, true);
    EXPECT_EQ(text, "Bread INGRÉDIENTS: farine, eau, sel");

    // The statement built from the items comes from the installed builder.
    recipe->SetUseStaticIngredientStatement(false);
    // Records each call to the builder, so the test can check the arguments and that it was asked
    // exactly once.
    std::vector<std::string> asked;
    // The builder is installed for all recipes, not for this one. The returned previous builder
    // must be kept in order to put it back.
    CRecipe::IngredientStatementBuilder previous = CRecipe::InstallIngredientStatementBuilder(
        [&](CRecipe& built, int language, bool upperCase, bool minor, bool heading) {
            asked.push_back(built.GetName() + " " + std::to_string(language) + std::to_string(upperCase) +
                            std::to_string(minor) + std::to_string(heading));
            return std::string("INGREDIENTS: WHEAT FLOUR");
        });
    recipe->GetIngredientStatementText(text, 1, true, true, true, true);
    // Must happen before the test ends: the lambda refers to the local vector, and a later call
    // from another test would write into a destroyed object.
    CRecipe::InstallIngredientStatementBuilder(previous);
    // The heading occurs once. It comes from the builder's text, and the recipe puts only the name
    // in front.
    EXPECT_EQ(text, "CRUSTY BREAD INGREDIENTS: WHEAT FLOUR");
    // The four digits are the language and the three switches; a bool becomes 1 or 0 in to_string.
    EXPECT_EQ(asked, std::vector<std::string>{"Bread 1111"});
}

// Each header field gets a value of its own before cloning, so one that Clone forgets shows up as
// a difference. A field added to the recipe's header needs a line in both halves.
TEST_F(RecipeTest, CopyTakesTheHeaderAndTheItems)
{
    auto recipe = MakeRecipe();
    std::unique_ptr<CFoodlistItem> item = Item(*recipe, 2'000'001, "Flour", 500);
    ASSERT_TRUE(recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1));
    recipe->SetCookTime("40 min");
    recipe->SetPreparationTime("2 h");
    recipe->SetCookTemperature("220 °C");
    recipe->SetCookMethod("Bake");
    recipe->SetPanSize("loaf");
    recipe->SetPreparationInstructions("Knead.");
    recipe->SetUseStaticIngredientStatement(true);
    recipe->SetUseStaticAllergenStatement(true);
    recipe->SetUseStaticAdditionalAllergenStatement(true);
    recipe->SetHACCPHeadingLevel(3);
    // The list is returned by reference, so the key is added to the recipe and not to a copy.
    recipe->GetSelectedHACCPsList().Add(7);
    recipe->SetHasSpecialProcessing(true);
    recipe->SetReferenceAmtRecipeKey(2'200'000);
    // Fatal on failure, since the copied adjustment checked below would otherwise be meaningless.
    ASSERT_EQ(recipe->GetYieldAdjustments().SetAdjustment(CYield::kMoisture, CYield::kAmountLost, 12,
                                                          CYield::kPercentMeasure),
              0);

    std::unique_ptr<CBaseFoodInterface> clone = recipe->Clone();
    // Clone returns the base interface. The cast proves that the copy is a full recipe; clone
    // keeps the ownership.
    auto* copy = dynamic_cast<CRecipe*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCookTime(), "40 min");
    EXPECT_EQ(copy->GetPreparationTime(), "2 h");
    EXPECT_EQ(copy->GetCookTemperature(), "220 °C");
    EXPECT_EQ(copy->GetCookMethod(), "Bake");
    EXPECT_EQ(copy->GetPanSize(), "loaf");
    EXPECT_EQ(copy->GetPreparationInstructions(), "Knead.");
    EXPECT_TRUE(copy->GetUseStaticIngredientStatement());
    EXPECT_TRUE(copy->GetUseStaticAllergenStatement());
    EXPECT_TRUE(copy->GetUseStaticAdditionalAllergenStatement());
    EXPECT_EQ(copy->GetHACCPHeadingLevel(), 3);
    EXPECT_TRUE(copy->GetSelectedHACCPsList().HasKey(7));
    EXPECT_TRUE(copy->GetHasSpecialProcessing());
    EXPECT_EQ(copy->GetReferenceAmtRecipeKey(), 2'200'000);
    EXPECT_TRUE(copy->HasYieldAdjustments());
    EXPECT_EQ(copy->GetYieldAdjustments().GetYield(CYield::kMoisture)->AdjustmentValue, 12);
    // Guards the item access that follows, which needs an item at index 0.
    ASSERT_EQ(copy->GetFoodlistItemCount(), 1);
    EXPECT_NE(dynamic_cast<CRecipeItem*>(copy->GetFoodlistItem(0)), nullptr);
    EXPECT_EQ(copy->GetFoodlistItem(0)->GetName(), "Flour");
}

// A food that answers with the flags it was asked with.
class CFlagsFood : public foodmodel_test::CTestFood
{
public:
    using CTestFood::CTestFood;
    // The result encodes the flags: 1 gives 100 and 6 gives 600. A caller that changed them on the
    // way would get another weight.
    double GetWeight(CNutrientFormatOption& request) override
    {
        asked = request;
        return 100.0 * request.GetFlags();
    }
    // Holds a copy of the last request, so the test can also see the amount the food was asked
    // for.
    CNutrientFormatOption asked{1, 6, 1, 1};
};

// GetWeight passes the caller's request on as it is, while GetItemWeight replaces its amount by
// the item's own. The flags must reach the food unchanged in both.
TEST_F(RecipeTest, RecipeItemsWeighWithTheCallersFlags)
{
    auto owned = std::make_unique<CFlagsFood>(2'000'005);
    owned->CreateLists();
    // Taken before ownership moves into the item; valid only while the item holds the food.
    CFlagsFood* food = owned.get();
    CRecipeItem item(2'000'005, 1, 1, std::move(owned));
    item.SetAmount(CMeasuredQuantity(3, kGram));

    CNutrientFormatOption request(1, kWholeItem, CNutrientFormatOption::kPlain, 1);
    EXPECT_EQ(item.GetWeight(request), 100);
    EXPECT_EQ(food->asked.GetAmount().GetMeasureKey(), kWholeItem);
    // GetItemWeight puts the item's own amount into the caller's request.
    CNutrientFormatOption analysed(1, kWholeItem, 6, 1);
    // 600 is 100 times the caller's flags of 6, so only the amount was replaced.
    EXPECT_EQ(item.GetItemWeight(analysed), 600);
    EXPECT_EQ(analysed.GetAmount().GetMeasureKey(), kGram);
    EXPECT_EQ(analysed.GetAmount().GetQuantityValue(), 3);

    // The duplicate refers to the same food but is an entry of its own, hence the new item key.
    std::unique_ptr<CFoodlistItem> copy = item.DuplicateWithNewKey();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetFoodlistItemKey(), item.GetFoodlistItemKey());
    EXPECT_EQ(copy->GetKey(), 2'000'005);
    EXPECT_EQ(copy->GetDataType(), 9);

    // Without data: no weight, no values.
    item.ReleaseFood();
    // An item without its food must still answer: 0 for the weight, -1 for a nutrient and for the
    // meal and intake keys.
    EXPECT_EQ(item.GetWeight(request), 0);
    EXPECT_EQ(item.GetNutrientValue(kProtein, request), -1);
    EXPECT_EQ(item.GetMealKey(), -1);
    EXPECT_EQ(item.GetIntakeKey(), -1);
}

TEST(HACCPSelections, KeysAndValidity)
{
    CSelectedHACCPsList list;
    EXPECT_EQ(list.GetHACCPHeadingLevel(), 1);
    EXPECT_TRUE(list.IsValid());
    // Probes both ends of the valid range, 0 to 10. The loop leaves the level at 11, which the
    // copy further down expects.
    for (const auto& [level, valid] :
         std::vector<std::pair<int, bool>>{{-1, false}, {0, true}, {10, true}, {11, false}}) {
        list.SetHACCPHeadingLevel(level);
        EXPECT_EQ(list.IsValid(), valid) << level;
    }
    // Duplicates are kept. Remove takes out only the first match, so 7, 3, 7 becomes 3, 7.
    list.Add(7);
    list.Add(3);
    list.Add(7);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.Remove(7));
    EXPECT_EQ(list.GetAt(0), 3);
    EXPECT_EQ(list.GetAt(1), 7);
    EXPECT_FALSE(list.Remove(8));
    CSelectedHACCPsList copy;
    // Assignment takes the level as well as the keys, even a level that IsValid rejects.
    copy = list;
    EXPECT_EQ(copy.GetHACCPHeadingLevel(), 11);
    EXPECT_TRUE(copy.HasKey(7));
    // Emptying the copy must leave the original's two keys alone.
    copy.RemoveAll();
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetGroupHeading(0), "");
    EXPECT_EQ(list.GetGroupItemCount(-1), 0);
}

// WrapHACCPText puts at least one character on each line, which is why it ends even when nothing
// fits the width.
TEST(HACCPSelections, WrapHACCPTextAlwaysEnds)
{
    // A fixed-width font: 10 units a character, lines 12 high.
    const CSelectedHACCPsList::MeasureText measure = [](const std::string& text) {
        // Counts characters and not bytes. "    - Cook to 74 °C" has 19 characters and is 190
        // wide, below 200; the degree sign takes two bytes in UTF-8, and counting those would give
        // 200 and break the line.
        return CSelectedHACCPsList::TextExtent{static_cast<int>(QString::fromStdString(text).size()) * 10,
                                               12};
    };
    // The field lines lists only what the call should append.
    struct Case
    {
        const char* what;
        std::string text;
        bool heading;
        int width;
        std::vector<std::string> lines;
    };
    // An item starts with "    - ", a heading with nothing, and continuation lines with six
    // blanks. A line must stay narrower than the width: "    - abcd" is 100 wide and breaks at
    // 100. A word too long for the rest of a line first moves to the next one, as in "Do
    // pasteurisation", and is cut only if it does not fit there either.
    const std::vector<Case> cases = {
        {"empty", "", false, 200, {}},
        {"short item", "Cook to 74 °C", false, 200, {"    - Cook to 74 °C"}},
        {"short heading", "Cooking : ", true, 200, {"Cooking : "}},
        {"item breaks at blanks",
         "Hold hot food at 60 degrees or above",
         false,
         200,
         {"    - Hold hot food", "      at 60 degrees", "      or above"}},
        {"heading breaks at blanks",
         "Receiving and storage : ",
         true,
         160,
         {"Receiving and", "      storage :"}},
        {"a word wider than the line breaks inside it",
         "Pasteurisation",
         false,
         100,
         {"    - Pas", "      teu", "      ris", "      ati", "      on"}},
        {"a long word after a short one",
         "Do pasteurisation",
         false,
         120,
         {"    - Do", "      paste", "      urisa", "      tion"}},
        {"a width too small for anything", "ab", true, 5, {"a", "      b"}},
        {"text exactly as wide as the line", "abcd", false, 100, {"    - abc", "      d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One line and a height of 5 are there beforehand, to show that the call adds to both
        // instead of starting over.
        std::vector<std::string> lines = {"before"};
        int height = 5;
        CSelectedHACCPsList::WrapHACCPText(c.text, c.heading, c.width, height, lines, measure);
        std::vector<std::string> expected = {"before"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected);
        // Each new line adds 12: three lines give 41, and an empty text leaves 5.
        EXPECT_EQ(height, 5 + 12 * static_cast<int>(c.lines.size()));
    }
}

} // namespace
