// Whose text each language of a recipe's ingredient statement is, on every
// language pair a label prints, for every way a statement reaches the label:
// built from the foods, typed in every language, typed in English with the
// editor's starting texts left in the others, those starting texts left in
// all, a stored statement chosen from the list, one read from an exchange
// file. The recipe's foods (kimchi, hot dog relish) have no statement names
// of their own, so a built text prints their database descriptions: the
// check that marks the label and that the label tool runs names each
// printed language that is not the user's own text, and no other.

#include "exchange/XMLDataNode.h"
#include "exchange/XMLRecipe.h"
#include "foodmodel/AllergenStatement.h"
#include "foodmodel/Recipe.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "labeldialogs/ASEditRecipe.h"
#include "labeldialogs/AllergenDialog.h"
#include "labeldialogs/ISEdit.h"
#include "labeldialogs/IngredientStatementDialog.h"
#include "labeldialogs/StatementKeyResolution.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/statements/AllergenStatementCheck.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "tests/foodmodel/FoodModelFixture.h"
#include "tests/foodmodel/FoodlistFixture.h"
#include "tests/labeldialogs/DialogDriving.h"
#include "tests/labeldialogs/StatementFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace statement_test;

namespace {

constexpr int kRecipeKey = 2000900;

// The exchange file's reading and writing of a statement, on their own.
class StatementExchange : public CXMLRecipe
{
public:
    using CXMLBaseFood::ReadIngredientStatement;
    using CXMLBaseFood::WriteIngredientStatement;
    using CXMLRecipe::ReadNode;
    using CXMLRecipe::WriteNode;
};

// Each edit stores a statement of its own, whatever is stored already.
class NewStatementChooser : public IStatementKeyChooser
{
public:
    int ChooseSharing(const CLongVector&) override { return 1001; }
    int ChooseSimilar(const CLongVector&, long&) override { return 1001; }
    void ShowError(const std::string& text) override { ADD_FAILURE() << text; }
};

const std::map<int, QString> kTyped{
    {1, QStringLiteral("Cabbage, pickles, mustard seed")},
    {2, QStringLiteral("Chou, cornichons, graines de moutarde")},
    {3, QStringLiteral("Col, pepinillos, semillas de mostaza")},
};

class StatementLanguages : public StatementDatabase
{
protected:
    void SetUp() override
    {
        StatementDatabase::SetUp();
        if (IsSkipped())
            return;
        preferences_.ShowFrench = 1;
        preferences_.ShowSpanish = 1;
        previousBuilder_ = InstallIngredientStatementBuilder();
    }
    void TearDown() override
    {
        CRecipe::InstallIngredientStatementBuilder(previousBuilder_);
        StatementDatabase::TearDown();
    }

    static std::unique_ptr<CRecipe> KimchiRelish()
    {
        auto recipe = std::make_unique<CRecipe>(kRecipeKey, 1, CRecipe::kDataType);
        recipe->CreateLists();
        recipe->MakeUserItem();
        recipe->SetName("Kimchi relish");
        int itemKey = 2000901;
        for (const auto& [name, grams] :
             {std::pair{"Cabbage, kimchi", 60.0}, {"Pickle relish, hot dog", 40.0}}) {
            foodlist_test::StoredFood stored;
            stored.name = name;
            std::unique_ptr<CFoodlistItem> item =
                recipe->CreateFoodlistItem(foodlist_test::MakeIngredient(itemKey + 100, stored));
            item->SetAmount(CMeasuredQuantity(grams, foodlist_test::kGram));
            item->SetFoodlistItemKey(itemKey++);
            recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1);
        }
        recipe->SetUseStaticIngredientStatement(false);
        return recipe;
    }

    // The recipe editor: "Program generated" unticked, the languages given
    // typed in their tabs (the others left as they came), OK.
    void EditStatement(CRecipe& recipe, const std::set<int>& typed)
    {
        DialogScript script({[&](mfc::CDialog& dialog) {
            Click(dialog, "IDC_IS_PROGRAM_GENERATED");
            auto* tabs = Find<QTabBar>(dialog, "IDC_IS_LANGUAGE_TABS");
            for (int tab = 0; tab < tabs->count(); ++tab) {
                tabs->setCurrentIndex(tab);
                const int language = tab + 1;
                if (typed.contains(language))
                    Type(dialog, "IDC_IS_TEXT", kTyped.at(language));
            }
            Click(dialog, "IDOK");
        }});
        NewStatementChooser chooser;
        CISEditRecipe edit(recipe, services_, nullptr, &chooser);
        ASSERT_EQ(edit.DoModal(), mfc::IDOK);
        ASSERT_TRUE(recipe.GetUseStaticIngredientStatement());
    }

    CRecipe::IngredientStatementBuilder previousBuilder_;
    foodmodel_test::MeasureTableScope measures_;
};

TEST_P(StatementLanguages, EveryPrintedLanguageIsTheUsersTextOrNamedByTheCheck)
{
    // English typed, French and Spanish left as the editor built them: the
    // stored statement of the list and of the file start from it.
    long typedInEnglishKey = -1;
    CIngredientStatementInfo typedInEnglish;
    {
        std::unique_ptr<CRecipe> recipe = KimchiRelish();
        EditStatement(*recipe, {1});
        typedInEnglish = recipe->GetIngredientStatementInfo();
        typedInEnglishKey = typedInEnglish.GetKey();
        ASSERT_GT(typedInEnglishKey, 0);
    }

    const struct Way
    {
        const char* name;
        std::function<void(CRecipe&)> give;
        std::set<int> usersLanguages;
    } ways[] = {
        {"built from the foods", [](CRecipe&) {}, {}},
        {"typed in every language",
         [&](CRecipe& r) {
             EditStatement(r, {1, 2, 3});
         },
         {1, 2, 3}},
        {"typed in English, the others left", [&](CRecipe& r) { EditStatement(r, {1}); }, {1}},
        {"the starting texts left in all", [&](CRecipe& r) { EditStatement(r, {}); }, {}},
        {"a stored statement chosen from the list",
         [&](CRecipe& r) {
             // As the Select button takes it: loaded by its key.
             r.SetIngredientStatementInfo(Stored(typedInEnglishKey));
             r.SetUseStaticIngredientStatement(true);
         },
         {1}},
        {"read from an exchange file",
         [&](CRecipe& r) {
             CRecipe source(kRecipeKey, 1, CRecipe::kDataType);
             // A name of its own: not the stored statement the reader would
             // share in its place.
             CIngredientStatementInfo fileStatement = typedInEnglish;
             fileStatement.SetAltName("Kimchi relish from the file", 1);
             source.SetIngredientStatementInfo(fileStatement);
             StatementExchange exchange;
             exchange.SetConnection(conn_);
             CXMLDataNode node("recipe");
             exchange.WriteIngredientStatement(node, source);
             std::string log;
             ASSERT_TRUE(exchange.ReadIngredientStatement(node, r, false, log)) << log;
             r.SetUseStaticIngredientStatement(true);
         },
         {1}},
        {"read from an exchange file without the user-added flag",
         [&](CRecipe& r) {
             // A file written before the flag travelled: the starting texts
             // come in as if typed, and only what they say tells them apart.
             CXMLDataNode node("recipe");
             for (int language = 1; language <= 3; ++language) {
                 auto element = std::make_unique<CXMLDataNode>("ingredientStmt");
                 element->SetAttribute("languageEnum", language);
                 element->SetAttribute("ingStmtAltName", std::string("Kimchi relish from the file"));
                 element->SetAttribute("ingStmtText", typedInEnglish.GetStatementText(language));
                 node.AddChild(std::move(element));
             }
             StatementExchange exchange;
             exchange.SetConnection(conn_);
             std::string log;
             ASSERT_TRUE(exchange.ReadIngredientStatement(node, r, false, log)) << log;
             ASSERT_TRUE(r.GetIngredientStatementInfo().GetLanguageData(2).GetUserAdded());
             r.SetUseStaticIngredientStatement(true);
         },
         {1}},
        {"stored by an older version, every language flagged as typed",
         [&](CRecipe& r) {
             CIngredientStatementInfo older = typedInEnglish;
             older.SetKey(-1);
             for (int language = 1; language <= 3; ++language)
                 older.SetUserAdded(language, true);
             std::string error;
             ASSERT_EQ(older.SaveToDB(conn_, error), 0) << error;
             r.SetIngredientStatementInfo(Stored(older.GetKey()));
             r.SetUseStaticIngredientStatement(true);
         },
         {1}},
        {"a language typed as what the foods build in another",
         [&](CRecipe& r) {
             EditStatement(r, {1, 3});
             CIngredientStatementInfo info = r.GetIngredientStatementInfo();
             std::string english;
             r.SetUseStaticIngredientStatement(false);
             r.GetIngredientStatementText(english, 1, false, false, false, false);
             info.SetLanguageData(2, true, "", english);
             r.SetIngredientStatementInfo(info);
             r.SetUseStaticIngredientStatement(true);
         },
         {1, 3}},
    };
    const struct Pair
    {
        const char* name;
        std::function<CLabelOptionStore*()> options;
        bool bilingual;
        std::vector<int> languages;
    } pairs[] = {
        {"United States, English", [] { return new CLabelOptionUSAdult; }, false, {1}},
        {"United States, English and Spanish", [] { return new CLabelOptionUSAdult; }, true, {1, 3}},
        {"Canada, English and French", [] { return new CLabelOptionCanadaAdult; }, true, {1, 2}},
        {"Mexico, Spanish", [] { return new CLabelOptionMXAdult; }, false, {3}},
        {"Mexico, Spanish and English", [] { return new CLabelOptionMXAdult; }, true, {3, 1}},
    };
    const std::map<int, std::string> languageNames{{1, "English"}, {2, "French"}, {3, "Spanish"}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        std::unique_ptr<CRecipe> recipe = KimchiRelish();
        way.give(*recipe);
        for (const Pair& pair : pairs) {
            SCOPED_TRACE(pair.name);
            CLabelOptionStore* options = pair.options();
            recipe->SetLabelOption(options);
            CLabelProxy label(kRecipeKey, 1, CLabelProxy::kDataType, recipe.get());
            label.SetBilingual(pair.bilingual);
            if (pair.languages.size() == 2)
                label.SetLanguage(pair.languages[1], 2, label.GetCountry());
            const std::vector<std::string> faults = CheckIngredientStatementNames(label);
            std::vector<std::string> expected;
            for (const int language : pair.languages) {
                std::string printed;
                recipe->GetIngredientStatementText(printed, language, false, false, false, true);
                if (way.usersLanguages.contains(language)) {
                    // The user's own text, as typed, under the language's heading.
                    EXPECT_EQ(printed, CIngredientStatement::GetIngredientsPrefix(language) +
                                           kTyped.at(language).toStdString());
                    continue;
                }
                // Any other text prints the foods' descriptions: said so.
                EXPECT_NE(printed.find("Cabbage, kimchi"), std::string::npos) << printed;
                const std::string name = languageNames.at(language);
                expected.push_back("The " + name +
                                   " ingredient statement prints \"Cabbage, kimchi\" and \"Pickle relish, "
                                   "hot dog\", which have no ingredient statement name in " +
                                   name + " of their own");
            }
            EXPECT_EQ(faults, expected);
        }
    }
}

// A typed text is judged by what it is made of: one that is another printed
// language's typed text (an import that copied the English into the French)
// is named as that language's text under the other's heading, and one made
// of the foods' database descriptions that is no built text of today (an
// older recipe's built text flagged as typed, today's with a food left out)
// names the descriptions it prints, and says what it gets wrong: the words
// that are none of the recipe's foods, the foods it leaves out, and foods
// listed in another order than by descending weight. Both printed unmarked
// before, the mark named no food it got wrong, and a text of the recipe's
// foods in the wrong order was not marked at all.
TEST_P(StatementLanguages, ATypedTextIsJudgedByWhatItIsMadeOf)
{
    const std::string english = kTyped.at(1).toStdString();
    // The recipe holds 60 g kimchi and 40 g relish.
    constexpr const char* kOutOfOrder = "it lists \"Pickle relish, hot dog\" before \"Cabbage, kimchi\", which "
                                        "the recipe holds more of: its order is not the recipe's order by "
                                        "descending weight";
    const struct Case
    {
        const char* name;
        std::map<int, std::string> texts; // over the typed ones
        std::map<int, int> copiedFrom;    // language -> the language whose text it prints
        std::map<int, std::vector<std::string>> descriptions;
        std::map<int, std::string> wrong; // what the text of descriptions gets wrong
    } cases[] = {
        {"typed in every language", {}, {}, {}, {}},
        {"French typed as the English text", {{2, english}}, {{2, 1}}, {}, {}},
        {"Spanish typed as the English text", {{3, english}}, {{3, 1}}, {}, {}},
        {"today's text with a food left out",
         {{1, "Cabbage, kimchi."}, {2, "Cabbage, kimchi, eau."}, {3, "agua, cabbage, kimchi"}},
         {},
         {{1, {"Cabbage, kimchi"}}, {2, {"Cabbage, kimchi"}}, {3, {"Cabbage, kimchi"}}},
         {{1, "it leaves out \"Pickle relish, hot dog\", which the recipe holds"},
          {2, "it names \"eau\", which is none of the recipe's foods, and leaves out \"Pickle relish, hot "
              "dog\", which the recipe holds"},
          {3, "it names \"agua\", which is none of the recipe's foods, and leaves out \"Pickle relish, hot "
              "dog\", which the recipe holds"}}},
        {"an older recipe's built text",
         {{3, "Pickle relish, hot dog, Butter, salted, Milk, whole, 3.25% milkfat, Cabbage, kimchi"}},
         {},
         {{3, {"Cabbage, kimchi", "Pickle relish, hot dog"}}},
         {{3, "it names \"Butter, salted, Milk, whole, 3.25% milkfat\", which is none of the recipe's foods, "
              "and lists \"Pickle relish, hot dog\" before \"Cabbage, kimchi\", which the recipe holds more "
              "of: its order is not the recipe's order by descending weight"}}},
        {"the recipe's order with a word of no food",
         {{1, "Cabbage, kimchi, Pickle relish, hot dog, water."},
          {2, "INGRÉDIENTS: eau, cabbage, kimchi, pickle relish, hot dog"}},
         {},
         {{1, {"Cabbage, kimchi", "Pickle relish, hot dog"}}, {2, {"Cabbage, kimchi", "Pickle relish, hot dog"}}},
         {{1, "it names \"water\", which is none of the recipe's foods"},
          {2, "it names \"eau\", which is none of the recipe's foods"}}},
        {"today's foods in another order than by weight",
         {{1, "Pickle relish, hot dog, Cabbage, kimchi."},
          {2, "INGRÉDIENTS: pickle relish, hot dog, cabbage, kimchi"},
          {3, "Pickle relish, hot dog, Cabbage, kimchi"}},
         {{2, 1}, {3, 1}},
         {{1, {"Cabbage, kimchi", "Pickle relish, hot dog"}},
          {2, {"Cabbage, kimchi", "Pickle relish, hot dog"}},
          {3, {"Cabbage, kimchi", "Pickle relish, hot dog"}}},
         {{1, kOutOfOrder}, {2, kOutOfOrder}, {3, kOutOfOrder}}},
        {"another order with a food left out and a foreign one",
         {{1, "Water, Pickle relish, hot dog."}, {2, "eau, Pickle relish, hot dog, Cabbage, kimchi"}},
         {},
         {{1, {"Pickle relish, hot dog"}}, {2, {"Cabbage, kimchi", "Pickle relish, hot dog"}}},
         {{1, "it names \"Water\", which is none of the recipe's foods, and leaves out \"Cabbage, kimchi\", "
              "which the recipe holds"},
          {2, "it names \"eau\", which is none of the recipe's foods, and " + std::string(kOutOfOrder + 3)}}},
    };
    const struct Pair
    {
        const char* name;
        std::function<CLabelOptionStore*()> options;
        std::vector<int> languages;
    } pairs[] = {
        {"United States, English", [] { return new CLabelOptionUSAdult; }, {1}},
        {"United States, English and Spanish", [] { return new CLabelOptionUSAdult; }, {1, 3}},
        {"Canada, English and French", [] { return new CLabelOptionCanadaAdult; }, {1, 2}},
        {"Mexico, Spanish", [] { return new CLabelOptionMXAdult; }, {3}},
        {"Mexico, Spanish and English", [] { return new CLabelOptionMXAdult; }, {3, 1}},
    };
    const std::map<int, std::string> languageNames{{1, "English"}, {2, "French"}, {3, "Spanish"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CRecipe> recipe = KimchiRelish();
        EditStatement(*recipe, {1, 2, 3});
        CIngredientStatementInfo info = recipe->GetIngredientStatementInfo();
        for (const auto& [language, text] : c.texts)
            info.SetLanguageData(language, true, "", text);
        recipe->SetIngredientStatementInfo(info);
        for (const Pair& pair : pairs) {
            SCOPED_TRACE(pair.name);
            recipe->SetLabelOption(pair.options());
            CLabelProxy label(kRecipeKey, 1, CLabelProxy::kDataType, recipe.get());
            label.SetBilingual(pair.languages.size() == 2);
            if (pair.languages.size() == 2)
                label.SetLanguage(pair.languages[1], 2, label.GetCountry());
            std::vector<std::string> expected;
            for (const int language : pair.languages) {
                const std::string name = languageNames.at(language);
                // A copy is named only where the language it copies prints first.
                if (const auto copied = c.copiedFrom.find(language);
                    copied != c.copiedFrom.end() && pair.languages.front() == copied->second)
                    expected.push_back("The " + name + " ingredient statement of \"Kimchi relish\" is its " +
                                       languageNames.at(copied->second) + " text: the label prints " +
                                       languageNames.at(copied->second) + " under the " + name + " heading");
                // The copied language printed first is named in the other's place.
                for (const auto& [copy, from] : c.copiedFrom)
                    if (from == language && pair.languages.front() == copy)
                        expected.push_back("The " + name +
                                           " ingredient statement of \"Kimchi relish\" is its " +
                                           languageNames.at(copy) + " text: the label prints " +
                                           languageNames.at(copy) + " under the " + name + " heading");
                if (const auto wrong = c.wrong.find(language); wrong != c.wrong.end())
                    expected.push_back("The " + name +
                                       " ingredient statement of \"Kimchi relish\" is made of database "
                                       "descriptions, and " +
                                       wrong->second);
                const auto named = c.descriptions.find(language);
                if (named == c.descriptions.end())
                    continue;
                const std::vector<std::string>& foods = named->second;
                const bool one = foods.size() == 1;
                expected.push_back("The " + name + " ingredient statement prints \"" + foods.front() + "\"" +
                                   (one ? ", which has" : " and \"" + foods.back() + "\", which have") +
                                   " no ingredient statement name in " + name + " of " +
                                   (one ? "its" : "their") + " own");
            }
            EXPECT_EQ(CheckIngredientStatementNames(label), expected);
        }
    }
}

// A typed text of descriptions is judged by the recipe's foods as the built
// statement lists them: a food the recipe holds twice weighs both items and
// is not left out by the second, and the foods after a "less than 2%"
// phrase may stand in any order, while the others keep descending weight
// and a heavier food after the phrase is named. The second item of a food
// was named as left out, and its first item's weight alone put it behind a
// lighter food.
TEST_P(StatementLanguages, ATextOfDescriptionsIsJudgedByTheFoodsAsTheStatementListsThem)
{
    const auto recipeOf = [](const std::vector<std::pair<int, std::pair<const char*, double>>>& foods) {
        auto recipe = std::make_unique<CRecipe>(kRecipeKey, 1, CRecipe::kDataType);
        recipe->CreateLists();
        recipe->MakeUserItem();
        recipe->SetName("Kimchi relish");
        int itemKey = 2000901;
        for (const auto& [food, item] : foods) {
            foodlist_test::StoredFood stored;
            stored.name = item.first;
            std::unique_ptr<CFoodlistItem> added =
                recipe->CreateFoodlistItem(foodlist_test::MakeIngredient(food, stored));
            added->SetAmount(CMeasuredQuantity(item.second, foodlist_test::kGram));
            added->SetFoodlistItemKey(itemKey++);
            recipe->AddFoodlistItem(added, CFoodlist::kAppend, -1);
        }
        return recipe;
    };
    const std::vector<std::pair<int, std::pair<const char*, double>>> twice{
        {2001001, {"Cabbage, kimchi", 30}}, {2001002, {"Pickle relish, hot dog", 40}},
        {2001001, {"Cabbage, kimchi", 30}}};
    const std::vector<std::pair<int, std::pair<const char*, double>>> seasoned{
        {2001001, {"Cabbage, kimchi", 60}}, {2001002, {"Pickle relish, hot dog", 38}},
        {2001003, {"Salt, table", 1.5}}, {2001004, {"Spices, pepper, black", 0.5}}};
    const char* kMadeOf = "The English ingredient statement of \"Kimchi relish\" is made of database descriptions, and ";
    const struct
    {
        const char* name;
        const std::vector<std::pair<int, std::pair<const char*, double>>>& foods;
        const char* text;
        std::vector<std::string> wrong; // what the text gets wrong
    } cases[] = {
        {"a food held twice, listed once by both weights", twice, "Cabbage, kimchi, Pickle relish, hot dog, water",
         {"it names \"water\", which is none of the recipe's foods"}},
        {"a food held twice, listed after a lighter one", twice, "Pickle relish, hot dog, Cabbage, kimchi, water",
         {"it names \"water\", which is none of the recipe's foods, and lists \"Pickle relish, hot dog\" before "
          "\"Cabbage, kimchi\", which the recipe holds more of: its order is not the recipe's order by "
          "descending weight"}},
        {"the foods below 2% after their phrase in any order", seasoned,
         "Cabbage, kimchi, Pickle relish, hot dog, Contains less than 2% of Spices, pepper, black, Salt, table",
         {}},
        {"the foods below 2% without the phrase", seasoned,
         "Cabbage, kimchi, Pickle relish, hot dog, Spices, pepper, black, Salt, table",
         {"it lists \"Spices, pepper, black\" before \"Salt, table\", which the recipe holds more of: its order "
          "is not the recipe's order by descending weight"}},
        {"a food heavier than 2% after the phrase", seasoned,
         "Cabbage, kimchi, Contains less than 2% of Pickle relish, hot dog, Salt, table, Spices, pepper, black",
         {"it lists \"Pickle relish, hot dog\" among the ingredients below 2%, which it is not"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CRecipe> recipe = recipeOf(c.foods);
        CIngredientStatementInfo info = recipe->GetIngredientStatementInfo();
        info.SetLanguageData(1, true, "", c.text);
        recipe->SetIngredientStatementInfo(info);
        recipe->SetUseStaticIngredientStatement(true);
        ASSERT_TRUE(recipe->IsUsersIngredientStatement(1));
        std::vector<std::string> wrong;
        for (const std::string& fault : CheckIngredientStatementNames(*recipe, {1}))
            if (fault.rfind(kMadeOf, 0) == 0)
                wrong.push_back(fault.substr(std::string(kMadeOf).size()));
        EXPECT_EQ(wrong, c.wrong);
    }
}

// A typed statement keeps the foods the recipe held when it was confirmed:
// once they change (a food taken out, another added) each typed language
// is marked, naming what changed, until the user confirms the texts again.
// It printed unmarked after the recipe changed under it.
TEST_P(StatementLanguages, ATypedTextIsMarkedOnceTheRecipesFoodsChange)
{
    std::unique_ptr<CRecipe> recipe = KimchiRelish();
    EditStatement(*recipe, {1, 2, 3});
    recipe->SetLabelOption(new CLabelOptionCanadaAdult);
    const auto faults = [&] {
        CLabelProxy label(kRecipeKey, 1, CLabelProxy::kDataType, recipe.get());
        label.SetBilingual(true);
        return CheckIngredientStatementNames(label);
    };
    EXPECT_EQ(faults(), std::vector<std::string>{});

    // The same foods in another order change nothing.
    recipe->SetStatementFoods(1, {"Pickle relish, hot dog", "Cabbage, kimchi"});
    EXPECT_EQ(faults(), std::vector<std::string>{});

    ASSERT_EQ(recipe->RemoveFoodlistItemAt(1), 1);
    foodlist_test::StoredFood egg;
    egg.name = "Egg, whole, raw, fresh";
    std::unique_ptr<CFoodlistItem> item =
        recipe->CreateFoodlistItem(foodlist_test::MakeIngredient(2000990, egg));
    item->SetAmount(CMeasuredQuantity(20, foodlist_test::kGram));
    item->SetFoodlistItemKey(2000991);
    recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1);
    std::vector<std::string> expected;
    for (const char* language : {"English", "French"})
        expected.push_back(std::string("The ") + language +
                           " ingredient statement of \"Kimchi relish\" was typed before the recipe's foods "
                           "changed (\"Egg, whole, raw, fresh\" added, \"Pickle relish, hot dog\" taken out "
                           "since): it may not say what the recipe holds");
    EXPECT_EQ(faults(), expected);

    // Confirmed again for the foods as they are: unmarked.
    {
        DialogScript script({[&](mfc::CDialog& dialog) {
            Find<QTabBar>(dialog, "IDC_IS_LANGUAGE_TABS")->setCurrentIndex(0);
            Type(dialog, "IDC_IS_TEXT", kTyped.at(1));
            Click(dialog, "IDOK");
        }});
        NewStatementChooser chooser;
        CISEditRecipe edit(*recipe, services_, nullptr, &chooser);
        ASSERT_EQ(edit.DoModal(), mfc::IDOK);
        ASSERT_TRUE(recipe->GetUseStaticIngredientStatement());
    }
    EXPECT_EQ(faults(), std::vector<std::string>{});
    EXPECT_EQ(recipe->GetStatementFoods().at(2),
              (std::vector<std::string>{"Cabbage, kimchi", "Egg, whole, raw, fresh"}));

    // The lists as the row and the file hold them come back as they were.
    CRecipe copy(kRecipeKey, 1, CRecipe::kDataType);
    copy.SetStatementFoodsText(recipe->GetStatementFoodsText());
    EXPECT_EQ(copy.GetStatementFoods(), recipe->GetStatementFoods());
}

// The greyed "Program generated" preview of Edit Ingredient Statement is
// marked as the label marks it: the foods without a name of their own in a
// printed language, named; a typed text hides the preview's mark, and
// ticking the box again shows it. It showed the text unmarked.
TEST_P(StatementLanguages, TheProgramsPreviewIsMarkedAsTheLabelMarksIt)
{
    std::unique_ptr<CRecipe> recipe = KimchiRelish();
    std::vector<QString> marks;
    DialogScript script({[&](mfc::CDialog& dialog) {
        auto* mark = Find<QLabel>(dialog, "IDC_IS_MARK");
        marks.push_back(mark->isVisible() ? mark->text() : QString());
        if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
            dialog.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/is-edit-preview-mark.png"));
        Click(dialog, "IDC_IS_PROGRAM_GENERATED");
        marks.push_back(mark->isVisible() ? mark->text() : QString());
        Click(dialog, "IDC_IS_PROGRAM_GENERATED");
        marks.push_back(mark->isVisible() ? mark->text() : QString());
        Click(dialog, "IDCANCEL");
    }});
    NewStatementChooser chooser;
    CISEditRecipe edit(*recipe, services_, nullptr, &chooser);
    edit.DoModal();
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_TRUE(marks[0].contains(QStringLiteral("\"Cabbage, kimchi\" and \"Pickle relish, hot dog\", which "
                                                 "have no ingredient statement name in English")))
        << marks[0].toStdString();
    EXPECT_TRUE(marks[0].contains(QStringLiteral("in French"))) << marks[0].toStdString();
    EXPECT_EQ(marks[1], QString());
    EXPECT_EQ(marks[2], marks[0]);
    EXPECT_FALSE(recipe->GetUseStaticIngredientStatement());
}

// A long recipe's foods are named by the first five and a count, so that
// the sentence and the question ending with it stay whole; six are named.
TEST_P(StatementLanguages, ALongListIsNamedByItsFirstFoodsAndACount)
{
    for (const int count : {6, 8}) {
        SCOPED_TRACE(count);
        auto recipe = std::make_unique<CRecipe>(kRecipeKey, 1, CRecipe::kDataType);
        recipe->CreateLists();
        recipe->MakeUserItem();
        for (int i = 0; i < count; ++i) {
            foodlist_test::StoredFood stored;
            stored.name = "Food " + std::to_string(i + 1);
            std::unique_ptr<CFoodlistItem> item =
                recipe->CreateFoodlistItem(foodlist_test::MakeIngredient(2001000 + i, stored));
            item->SetAmount(CMeasuredQuantity(10.0 * (count - i), foodlist_test::kGram));
            item->SetFoodlistItemKey(2001100 + i);
            recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1);
        }
        const std::string named =
            count == 6 ? "\"Food 1\", \"Food 2\", \"Food 3\", \"Food 4\", \"Food 5\" and \"Food 6\""
                       : "\"Food 1\", \"Food 2\", \"Food 3\", \"Food 4\", \"Food 5\" and 3 other foods";
        EXPECT_EQ(
            CheckIngredientStatementNames(*recipe, {1}),
            std::vector<std::string>{"The English ingredient statement prints " + named +
                                     ", which have no ingredient statement name in English of their own"});
    }
}

// A stored statement without a text in a language prints that language's
// heading alone: said so, naming the recipe.
TEST_P(StatementLanguages, AStoredStatementWithoutTheLanguagesTextIsNamed)
{
    std::unique_ptr<CRecipe> recipe = KimchiRelish();
    CIngredientStatementInfo statement;
    statement.SetLanguageData(1, true, "Kimchi relish", kTyped.at(1).toStdString());
    recipe->SetIngredientStatementInfo(statement);
    recipe->SetUseStaticIngredientStatement(true);
    recipe->SetLabelOption(new CLabelOptionCanadaAdult);
    CLabelProxy label(kRecipeKey, 1, CLabelProxy::kDataType, recipe.get());
    label.SetBilingual(true);
    EXPECT_EQ(CheckIngredientStatementNames(label),
              std::vector<std::string>{"The French ingredient statement of \"Kimchi relish\" has no text in "
                                       "French: the label prints its heading alone"});
}

// A language stored as the program's text was built from the foods of its
// time: a statement chosen from the list for another recipe, or one read from
// a file, holds another recipe's foods. The label prints the text the
// recipe's own foods build now, which the check reads, and not the stale copy
// that neither the user typed nor the foods give.
TEST_P(StatementLanguages, ALanguageNoUserTypedPrintsWhatTheRecipesFoodsBuild)
{
    CIngredientStatementInfo anotherRecipes;
    anotherRecipes.SetLanguageData(1, true, "Apple cup", kTyped.at(1).toStdString());
    anotherRecipes.SetLanguageData(2, false, "Apple cup", "Apples, raw, with skin.");
    const struct
    {
        const char* way;
        std::function<void(CRecipe&)> give;
    } ways[] = {
        {"chosen from the list",
         [&](CRecipe& r) {
             CIngredientStatementInfo saved = anotherRecipes;
             std::string error;
             ASSERT_EQ(saved.SaveToDB(conn_, error), 0) << error;
             r.SetIngredientStatementInfo(Stored(saved.GetKey()));
         }},
        {"read from an exchange file",
         [&](CRecipe& r) {
             CRecipe source(kRecipeKey, 1, CRecipe::kDataType);
             source.SetIngredientStatementInfo(anotherRecipes);
             StatementExchange exchange;
             exchange.SetConnection(conn_);
             CXMLDataNode node("recipe");
             exchange.WriteIngredientStatement(node, source);
             std::string log;
             ASSERT_TRUE(exchange.ReadIngredientStatement(node, r, false, log)) << log;
         }},
    };
    for (const auto& c : ways) {
        SCOPED_TRACE(c.way);
        std::unique_ptr<CRecipe> recipe = KimchiRelish();
        c.give(*recipe);
        recipe->SetUseStaticIngredientStatement(true);
        ASSERT_FALSE(recipe->GetIngredientStatementInfo().IsUsersText(2));
        recipe->SetLabelOption(new CLabelOptionCanadaAdult);
        CLabelProxy label(kRecipeKey, 1, CLabelProxy::kDataType, recipe.get());
        label.SetBilingual(true);
        std::string english;
        recipe->GetIngredientStatementText(english, 1, false, false, false, true);
        EXPECT_EQ(english, CIngredientStatement::GetIngredientsPrefix(1) + kTyped.at(1).toStdString());
        std::string french;
        recipe->GetIngredientStatementText(french, 2, false, false, false, true);
        EXPECT_EQ(french.find("Apples"), std::string::npos) << french;
        EXPECT_NE(french.find("Cabbage, kimchi"), std::string::npos) << french;
        EXPECT_NE(french.find("Pickle relish, hot dog"), std::string::npos) << french;
        EXPECT_EQ(CheckIngredientStatementNames(label),
                  std::vector<std::string>{"The French ingredient statement prints \"Cabbage, kimchi\" and "
                                           "\"Pickle relish, hot dog\", which have no ingredient statement "
                                           "name in French of their own"});

        // The editor opens the French as the label prints it, not as stored;
        // "Program generated" ticked previews today's texts greyed, and
        // unticked gives the typed English back.
        const std::string builtFrench = french.substr(CIngredientStatement::GetIngredientsPrefix(2).size());
        recipe->SetUseStaticIngredientStatement(false);
        std::string builtEnglish;
        recipe->GetIngredientStatementText(builtEnglish, 1, false, false, false, false);
        recipe->SetUseStaticIngredientStatement(true);
        DialogScript script({[&](mfc::CDialog& dialog) {
            auto* tabs = Find<QTabBar>(dialog, "IDC_IS_LANGUAGE_TABS");
            auto* text = Find<QPlainTextEdit>(dialog, "IDC_IS_TEXT");
            tabs->setCurrentIndex(1);
            EXPECT_EQ(text->toPlainText().toStdString(), builtFrench);
            tabs->setCurrentIndex(0);
            EXPECT_EQ(text->toPlainText(), kTyped.at(1));
            Click(dialog, "IDC_IS_PROGRAM_GENERATED");
            EXPECT_FALSE(text->isEnabled());
            EXPECT_EQ(text->toPlainText().toStdString(), builtEnglish);
            tabs->setCurrentIndex(1);
            EXPECT_EQ(text->toPlainText().toStdString(), builtFrench);
            Click(dialog, "IDC_IS_PROGRAM_GENERATED");
            tabs->setCurrentIndex(0);
            EXPECT_TRUE(text->isEnabled());
            EXPECT_EQ(text->toPlainText(), kTyped.at(1));
            Click(dialog, "IDCANCEL");
        }});
        NewStatementChooser chooser;
        CISEditRecipe edit(*recipe, services_, nullptr, &chooser);
        EXPECT_EQ(edit.DoModal(), mfc::IDCANCEL);
    }
}

// The allergens of the tests, as the shipped tree names them, emptied again
// afterwards.
class AllergenTreeScope
{
public:
    AllergenTreeScope()
    {
        vdk::ClearAllergenGroupTree();
        auto root = std::make_unique<CBaseFoodGroupInfo>(CBaseFoodGroupInfo::kAllergenRootKey, "Allergens",
                                                         true, CBaseFoodGroupInfo::kAllergenGroupType);
        for (const auto& [key, texts] : std::vector<std::pair<int, std::array<const char*, 3>>>{
                 {401, {"Milk", "Lait", "Leche"}},
                 {403, {"Fish", "Poisson", "Pescado"}},
                 {406, {"Peanuts", "Arachides", "Cacahuate"}},
                 {407, {"Wheat", "Blé", "Trigo"}},
                 {409, {"Sesame Seeds", "Graines de sésame", "Ajonjolí"}}}) {
            auto group = std::make_unique<CBaseFoodGroupInfo>(key, texts[0], false,
                                                              CBaseFoodGroupInfo::kAllergenGroupType);
            for (int language = 1; language <= 3; ++language)
                group->SetAllergenDescription(language, texts[static_cast<std::size_t>(language - 1)]);
            std::unique_ptr<CTreeItemInfo> child = std::move(group);
            root->AddChild(child);
        }
        std::unique_ptr<CTreeItemInfo> top = std::move(root);
        vdk::AddAllergenGroup(std::move(top));
    }
    ~AllergenTreeScope() { vdk::ClearAllergenGroupTree(); }
    AllergenTreeScope(const AllergenTreeScope&) = delete;
    AllergenTreeScope& operator=(const AllergenTreeScope&) = delete;
};

const std::map<int, QString> kTypedAllergens{
    {1, QStringLiteral("Contains fish.")},
    {2, QStringLiteral("Contient du poisson.")},
    {3, QStringLiteral("Contiene pescado.")},
};

// The major allergens of the tree above, in its order, as each language names them.
const std::vector<std::pair<int, std::array<std::string, 3>>> kMajorNames{
    {401, {"Milk", "Lait", "Leche"}},
    {403, {"Fish", "Poisson", "Pescado"}},
    {406, {"Peanuts", "Arachides", "Cacahuate"}},
    {407, {"Wheat", "Blé", "Trigo"}},
};

std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

class AllergenStatementLanguages : public StatementLanguages
{
protected:
    static std::unique_ptr<CRecipe> WithAllergens()
    {
        std::unique_ptr<CRecipe> recipe = KimchiRelish();
        // A food with no word on a major allergen may hold it: these say.
        for (int group = 401; group <= 408; ++group)
            recipe->SetGroupFlag(group, false);
        for (const int group : {401, 403, 407})
            recipe->SetGroupFlag(group, true);
        recipe->SetLabelOption(new CLabelOptionCanadaAdult);
        return recipe;
    }
    // Recipe > Allergen Statement > Edit...: "Program generated" unticked,
    // the languages given typed in their tabs (the others left), OK.
    void EditAllergens(CRecipe& recipe, const std::set<int>& typed)
    {
        DialogScript script({[&](mfc::CDialog& dialog) {
            Click(dialog, "IDC_IS_PROGRAM_GENERATED");
            auto* tabs = Find<QTabBar>(dialog, "IDC_IS_LANGUAGE_TABS");
            for (int tab = 0; tab < tabs->count(); ++tab) {
                tabs->setCurrentIndex(tab);
                if (typed.contains(tab + 1))
                    Type(dialog, "IDC_IS_TEXT", kTypedAllergens.at(tab + 1));
            }
            Click(dialog, "IDOK");
        }});
        CASEditRecipe edit(recipe, services_);
        ASSERT_EQ(edit.DoModal(), mfc::IDOK);
        ASSERT_TRUE(recipe.GetUseStaticAllergenStatement());
    }
    AllergenTreeScope allergens_;
};

// Every way an allergen statement reaches a label, then an allergen ticked
// or cleared, on every language pair: each printed language is the user's
// typed text, what the allergens give now, or a text the check names.
TEST_P(AllergenStatementLanguages, EveryPrintedLanguageIsTypedBuiltNowOrNamedByTheCheck)
{
    // English typed, French and Spanish left as the editor built them for
    // milk, fish and wheat: what an older version stored and a file carries.
    CAllergenStatementInfo typedInEnglish;
    {
        std::unique_ptr<CRecipe> recipe = WithAllergens();
        EditAllergens(*recipe, {1});
        typedInEnglish = recipe->GetAllergenStatementInfo();
    }
    ASSERT_EQ(typedInEnglish.GetAllergenStatement(2, false), "Contient Lait, Poisson, Blé.");
    const struct Way
    {
        const char* name;
        std::function<void(CRecipe&)> give;
        std::set<int> typed;
        // Languages whose stored text no one is known to have typed.
        std::set<int> unknown;
    } ways[] = {
        {"built from the allergens", [](CRecipe&) {}, {}, {}},
        {"typed in every language",
         [&](CRecipe& r) {
             EditAllergens(r, {1, 2, 3});
         },
         {1, 2, 3},
         {}},
        {"typed in English, the others left", [&](CRecipe& r) { EditAllergens(r, {1}); }, {1}, {}},
        {"the starting texts left in all", [&](CRecipe& r) { EditAllergens(r, {}); }, {}, {}},
        {"read from an exchange file",
         [&](CRecipe& r) {
             CXMLDataNode node("recipe");
             for (int language = 1; language <= 3; ++language) {
                 auto element = std::make_unique<CXMLDataNode>("AllergenStmt");
                 element->SetAttribute("languageEnum", language);
                 element->SetAttribute("AllergenStmtText",
                                       typedInEnglish.GetAllergenStatement(language, false));
                 node.AddChild(std::move(element));
             }
             node.SetAttribute("useStaticAllergenStmt", true);
             std::unique_ptr<CRecipe> read = KimchiRelish();
             StatementExchange exchange;
             exchange.SetConnection(conn_);
             std::string log;
             // The recipe's reader takes the statements first; the rest of
             // this small element need not make a whole recipe.
             exchange.ReadNode(node, *read, log);
             ASSERT_EQ(read->GetAllergenStatementInfo().GetAllergenStatement(2, false),
                       typedInEnglish.GetAllergenStatement(2, false))
                 << log;
             ASSERT_TRUE(read->GetUseStaticAllergenStatement()) << log;
             r.SetAllergenStatementInfo(read->GetAllergenStatementInfo());
             r.SetUseStaticAllergenStatement(true);
         },
         {1},
         {2, 3}},
        {"stored by an older version",
         [&](CRecipe& r) {
             conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (?, ?, 2)",
                            {Int(kRecipeKey), ado::Variant::FromString(L"Kimchi relish")});
             for (int language = 1; language <= 3; ++language)
                 conn_->Execute(
                     L"INSERT INTO RecipeAllergenStatement (PrimaryKey, LanguageEnum, AllergenStatement) "
                     L"VALUES (?, ?, ?)",
                     {Int(kRecipeKey), Int(language),
                      ado::Variant::FromUtf8(typedInEnglish.GetAllergenStatement(language, false))});
             CAllergenStatementInfo stored;
             std::string error;
             ASSERT_EQ(stored.LoadFromDB(conn_, kRecipeKey, error), 0) << error;
             conn_->Execute(L"DELETE FROM RecipeAllergenStatement WHERE PrimaryKey = ?", {Int(kRecipeKey)});
             conn_->Execute(L"DELETE FROM BaseFoodName WHERE PrimaryKey = ?", {Int(kRecipeKey)});
             r.SetAllergenStatementInfo(stored);
             r.SetUseStaticAllergenStatement(true);
         },
         {1},
         {2, 3}},
    };
    const struct Change
    {
        const char* name;
        int group;
        bool flag;
    } changes[] = {{"Peanuts ticked", 406, true}, {"Milk cleared", 401, false}};
    const struct Pair
    {
        const char* name;
        std::function<CLabelOptionStore*()> options;
        bool bilingual;
        std::vector<int> languages;
    } pairs[] = {
        {"United States, English", [] { return new CLabelOptionUSAdult; }, false, {1}},
        {"United States, English and Spanish", [] { return new CLabelOptionUSAdult; }, true, {1, 3}},
        {"Canada, English and French", [] { return new CLabelOptionCanadaAdult; }, true, {1, 2}},
        {"Canada, French and English", [] { return new CLabelOptionCanadaAdult; }, true, {2, 1}},
        {"Mexico, Spanish", [] { return new CLabelOptionMXAdult; }, false, {3}},
        {"Mexico, Spanish and English", [] { return new CLabelOptionMXAdult; }, true, {3, 1}},
    };
    const std::map<int, std::string> languageNames{{1, "English"}, {2, "French"}, {3, "Spanish"}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        for (const Change& change : changes) {
            SCOPED_TRACE(change.name);
            std::unique_ptr<CRecipe> recipe = WithAllergens();
            way.give(*recipe);
            recipe->SetGroupFlag(change.group, change.flag);
            for (const Pair& pair : pairs) {
                SCOPED_TRACE(pair.name);
                recipe->SetLabelOption(pair.options());
                CLabelProxy label(kRecipeKey, 1, CLabelProxy::kDataType, recipe.get());
                label.SetBilingual(pair.bilingual);
                label.SetLanguage(pair.languages[0], 1, label.GetCountry());
                if (pair.languages.size() == 2)
                    label.SetLanguage(pair.languages[1], 2, label.GetCountry());
                ASSERT_EQ(label.GetPrimaryLanguage(), pair.languages[0]);
                std::vector<std::string> expected;
                for (const int language : pair.languages) {
                    const std::string printed =
                        recipe->GetAllergenStatementParts(language, false, false).contains;
                    const std::string now =
                        CAllergenStatement(*recipe).BuildContainsStatement(language, true, false);
                    if (way.typed.contains(language)) {
                        EXPECT_EQ(printed, kTypedAllergens.at(language).toStdString());
                        // Typed or read, it names fish alone: every other
                        // major allergen the recipe declares is named.
                        std::vector<std::string> unnamed;
                        for (const auto& [key, names] : kMajorNames)
                            if (key != 403 && recipe->GetGroupFlag(key))
                                unnamed.push_back(
                                    language == 1 ? names[0] : names[0] + " (" + names[language - 1] + ")");
                        if (!unnamed.empty())
                            expected.push_back("The " + languageNames.at(language) +
                                               " allergen statement of \"Kimchi relish\" prints \"" +
                                               printed + "\", which does not name " + Listed(unnamed) +
                                               ", which the recipe holds");
                    } else if (way.unknown.contains(language)) {
                        const std::string stale = typedInEnglish.GetAllergenStatement(language, false);
                        EXPECT_EQ(printed, stale);
                        expected.push_back(
                            "The " + languageNames.at(language) +
                            " allergen statement of \"Kimchi relish\" prints \"" + stale +
                            "\", the program's sentence for other allergens than the recipe has "
                            "now, which give \"" +
                            now + "\"");
                    } else {
                        EXPECT_EQ(printed, now);
                    }
                }
                EXPECT_EQ(CheckAllergenStatementTexts(label, true, true), expected);
            }
        }
    }
}

// A recipe that prints the sentences its allergens build keeps rows of an
// earlier set of allergens (an import's, an older version's): the rows and
// the file say what the label prints now, in every language, and the
// user's typed sentence stays. They were kept and exported stale
// ("Contient Blé." beside a label that prints "Contient ..., Arachides, Blé.").
TEST_P(AllergenStatementLanguages, StaleRowsOfABuiltStatementGoOutAsTheLabelPrintsThem)
{
    for (const CASData::Origin origin : {CASData::kProgramsText, CASData::kOriginUnknown}) {
        SCOPED_TRACE(origin);
        std::unique_ptr<CRecipe> recipe = WithAllergens();
        CAllergenStatementInfo rows;
        rows.SetAllergenStatement("Contains Fish.", 1);
        rows.SetOrigins(1, CASData::kTypedText, CASData::kProgramsText);
        rows.SetAllergenStatement("Contient Blé.", 2);
        rows.SetOrigins(2, origin, origin);
        rows.SetAllergenStatement("Contiene Trigo.", 3);
        rows.SetOrigins(3, origin, origin);
        recipe->SetAllergenStatementInfo(rows);
        recipe->SetUseStaticAllergenStatement(false);
        recipe->SetGroupFlag(406, true);
        const CAllergenStatementInfo printed = recipe->AllergenStatementInfoAsPrinted();
        EXPECT_EQ(printed.GetAllergenStatement(1, false), "Contains Fish.");
        EXPECT_EQ(printed.GetAllergenStatement(2, false), "Contient Lait, Poisson, Arachides, Blé.");
        EXPECT_EQ(printed.GetAllergenStatement(3, false), "Contiene Leche, Pescado, Cacahuate, Trigo.");
        for (int language = 2; language <= 3; ++language)
            EXPECT_EQ(printed.GetAllergenStatement(language, false),
                      recipe->GetContainsStatementText(language, false));

        StatementExchange exchange;
        exchange.SetConnection(conn_);
        CXMLDataNode node("recipe");
        ASSERT_TRUE(exchange.WriteNode(node, *recipe));
        std::map<int, std::string> written;
        for (CXMLDataNode* child = node.FindFirstChild("AllergenStmt"); child != nullptr;
             child = node.FindNextChild("AllergenStmt")) {
            int language = 0;
            std::string text;
            child->GetAttribute("languageEnum", language);
            child->GetAttribute("AllergenStmtText", text);
            written[language] = text;
        }
        EXPECT_EQ(written, (std::map<int, std::string>{{1, "Contains Fish."},
                                                       {2, "Contient Lait, Poisson, Arachides, Blé."},
                                                       {3, "Contiene Leche, Pescado, Cacahuate, Trigo."}}));
    }
}

// An exchange file has no place to say whose an allergen sentence is: a
// sentence the program built and the user left goes into it as the
// recipe's allergens give it now, so that the reader prints what this
// label prints; the user's own goes as typed. Read back, nothing is marked.
TEST_P(AllergenStatementLanguages, AnExchangeFileCarriesTheSentencesTheLabelPrints)
{
    std::unique_ptr<CRecipe> recipe = WithAllergens();
    EditAllergens(*recipe, {1});
    recipe->SetGroupFlag(406, true);
    StatementExchange exchange;
    exchange.SetConnection(conn_);
    CXMLDataNode node("recipe");
    ASSERT_TRUE(exchange.WriteNode(node, *recipe));
    std::map<int, std::string> written;
    for (CXMLDataNode* child = node.FindFirstChild("AllergenStmt"); child != nullptr;
         child = node.FindNextChild("AllergenStmt")) {
        int language = 0;
        std::string text;
        child->GetAttribute("languageEnum", language);
        child->GetAttribute("AllergenStmtText", text);
        written[language] = text;
    }
    EXPECT_EQ(written, (std::map<int, std::string>{{1, "Contains fish."},
                                                   {2, "Contient Lait, Poisson, Arachides, Blé."},
                                                   {3, "Contiene Leche, Pescado, Cacahuate, Trigo."}}));

    std::unique_ptr<CRecipe> read = WithAllergens();
    read->SetGroupFlag(406, true);
    std::string log;
    exchange.ReadNode(node, *read, log);
    ASSERT_TRUE(read->GetUseStaticAllergenStatement()) << log;
    CLabelProxy label(kRecipeKey, 1, CLabelProxy::kDataType, read.get());
    label.SetBilingual(true);
    EXPECT_EQ(read->GetAllergenStatementParts(2, false, false).contains, written[2]);
    // What the file carried is marked as the writer's label marks it: the
    // typed English sentence, which names the fish alone, and nothing else.
    CLabelProxy before(kRecipeKey, 1, CLabelProxy::kDataType, recipe.get());
    before.SetBilingual(true);
    const std::vector<std::string> typedFault{
        "The English allergen statement of \"Kimchi relish\" prints \"Contains fish.\", which does not name "
        "Milk, Peanuts and Wheat, which the recipe holds"};
    EXPECT_EQ(CheckAllergenStatementTexts(before, true, true), typedFault);
    EXPECT_EQ(CheckAllergenStatementTexts(label, true, true), typedFault);
}

// A recipe with no allergen sentence stored (never edited, or a row left
// empty) prints the sentences its allergens build: the exchange file says
// those, in each language, as the program's, and the reader prints what the
// writer's label prints and follows its allergens on, on every label kind.
// The file said an empty text with no word of whose it was.
TEST_P(AllergenStatementLanguages, AnExchangeFileSaysTheBuiltSentencesOfARecipeWithNoneStored)
{
    const struct Kind
    {
        const char* name;
        std::function<CLabelOptionStore*()> options;
    } kinds[] = {
        {"United States", [] { return new CLabelOptionUSAdult; }},
        {"Canada", [] { return new CLabelOptionCanadaAdult; }},
        {"Mexico", [] { return new CLabelOptionMXAdult; }},
    };
    const struct Rows
    {
        const char* name;
        std::function<void(CRecipe&)> store;
    } rows[] = {
        {"no rows", [](CRecipe&) {}},
        {"empty rows",
         [](CRecipe& recipe) {
             CAllergenStatementInfo empty;
             for (int language = 1; language <= 3; ++language)
                 empty.SetAllergenStatement("", language);
             recipe.SetAllergenStatementInfo(empty);
         }},
    };
    const auto parts = [](CRecipe& recipe) {
        std::map<int, std::pair<std::string, std::string>> printed;
        for (int language = 1; language <= 3; ++language) {
            const CAllergenStatementParts sentences = recipe.GetAllergenStatementParts(language, false, false);
            printed[language] = {sentences.contains, sentences.mayContain};
        }
        return printed;
    };
    for (const Kind& kind : kinds)
        for (const Rows& row : rows)
            for (const bool sesame : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + row.name + (sesame ? ", sesame" : ""));
                const auto make = [&] {
                    std::unique_ptr<CRecipe> recipe = WithAllergens();
                    recipe->SetLabelOption(kind.options());
                    recipe->SetGroupFlag(409, sesame);
                    return recipe;
                };
                std::unique_ptr<CRecipe> recipe = make();
                row.store(*recipe);
                recipe->SetUseStaticAllergenStatement(false);
                recipe->SetUseStaticAdditionalAllergenStatement(false);
                const auto printed = parts(*recipe);
                ASSERT_EQ(printed.at(2).first, "Contient Lait, Poisson, Blé.");
                ASSERT_EQ(printed.at(1).second.empty(), !sesame);

                StatementExchange exchange;
                exchange.SetConnection(conn_);
                CXMLDataNode node("recipe");
                ASSERT_TRUE(exchange.WriteNode(node, *recipe));
                std::map<int, std::string> written;
                for (CXMLDataNode* child = node.FindFirstChild("AllergenStmt"); child != nullptr;
                     child = node.FindNextChild("AllergenStmt")) {
                    int language = 0;
                    std::string text;
                    bool typed = true;
                    bool additionalTyped = true;
                    child->GetAttribute("languageEnum", language);
                    child->GetAttribute("AllergenStmtText", text);
                    EXPECT_TRUE(child->GetAttribute("userAdded", typed)) << language;
                    EXPECT_TRUE(child->GetAttribute("additionalUserAdded", additionalTyped)) << language;
                    EXPECT_FALSE(typed) << language;
                    EXPECT_FALSE(additionalTyped) << language;
                    written[language] = text;
                }
                std::map<int, std::string> expected;
                for (const auto& [language, sentences] : printed)
                    expected[language] =
                        sentences.first + (sentences.second.empty() ? "" : "|" + sentences.second);
                EXPECT_EQ(written, expected);

                std::unique_ptr<CRecipe> read = make();
                std::string log;
                exchange.ReadNode(node, *read, log);
                // The foods of the file are none of the database's here: the
                // reader holds the writer's allergens.
                for (int group = 401; group <= 409; ++group)
                    read->SetGroupFlag(group, false);
                for (const int group : {401, 403, 407})
                    read->SetGroupFlag(group, true);
                read->SetGroupFlag(409, sesame);
                EXPECT_FALSE(read->GetUseStaticAllergenStatement());
                EXPECT_EQ(parts(*read), printed) << log;
                CLabelProxy label(kRecipeKey, 1, CLabelProxy::kDataType, read.get());
                label.SetBilingual(true);
                EXPECT_EQ(CheckAllergenStatementTexts(label, true, true), std::vector<std::string>{});
                // The sentences read are the program's: they follow the allergens.
                read->SetGroupFlag(406, true);
                recipe->SetGroupFlag(406, true);
                EXPECT_EQ(parts(*read), parts(*recipe));
                EXPECT_EQ(read->GetAllergenStatementParts(1, false, false).contains,
                          "Contains Milk, Fish, Peanuts, Wheat.");
            }
}

// The sentence the program builds, for any set of allergens, in either
// case of its prefix or in capitals, against texts a user writes.
TEST_P(AllergenStatementLanguages, TheProgramsSentenceIsToldFromAUsersText)
{
    const struct
    {
        const char* text;
        int language;
        bool majorAllergens;
        bool programs;
    } cases[] = {
        {"Contains Milk, Fish.", 1, true, true},
        {"contains Wheat.", 1, true, true},
        {"CONTIENT LAIT, BLÉ.", 2, true, true},
        {"Contiene Cacahuate.", 3, true, true},
        {"May also contain Sesame Seeds.", 1, false, true},
        {"Peut également contenir Graines de sésame.", 2, false, true},
        {"Contains fish.", 1, true, false},          // the user's own case
        {"Contains Milk and Fish.", 1, true, false}, // the user's own words
        {"Contains Milk, Fish", 1, true, false},     // no full stop
        {"Contains Sesame Seeds.", 1, true, false},  // not of the kind
        {"Contient Milk.", 1, true, false},          // another language's prefix
        {"Contains .", 1, true, false},
        {"", 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CAllergenStatement::IsProgramsSentence(c.text, c.language, c.majorAllergens), c.programs);
    }
}

// The Ingredient Statement and Allergen Statement dialogs judge the
// languages the label prints, as the label view and the label tool do, on
// every language pair, whatever languages the tabs show: a text in a
// language the label does not print is no fault of it. They marked the
// French of an English-only label ("the label prints its heading alone").
TEST_P(AllergenStatementLanguages, TheStatementDialogsJudgeTheLanguagesTheLabelPrints)
{
    preferences_.ShowFrench = 1;
    preferences_.ShowSpanish = 1;
    std::unique_ptr<CRecipe> recipe = WithAllergens();
    // English typed alone: French and Spanish print their headings alone.
    CIngredientStatementInfo statement;
    statement.SetLanguageData(1, true, "Kimchi relish", kTyped.at(1).toStdString());
    recipe->SetIngredientStatementInfo(statement);
    recipe->SetUseStaticIngredientStatement(true);
    // Fish typed in every language, while the recipe holds milk and wheat too.
    EditAllergens(*recipe, {1, 2, 3});
    const auto mentions = [](const std::vector<std::string>& faults, const std::string& language) {
        return std::any_of(faults.begin(), faults.end(), [&](const std::string& fault) {
            return fault.find("The " + language + " ") != std::string::npos;
        });
    };
    // Every language judged, as before: each of them is at fault.
    for (const std::string language : {"French", "Spanish"})
        EXPECT_TRUE(mentions(CheckIngredientStatementNames(*recipe, {1, 2, 3}), language)) << language;
    for (const std::string language : {"English", "French", "Spanish"})
        EXPECT_TRUE(mentions(CheckAllergenStatementTexts(*recipe, {1, 2, 3}, true, true), language))
            << language;
    const struct Pair
    {
        const char* name;
        std::function<CLabelOptionStore*()> options;
        std::vector<int> languages;
    } pairs[] = {
        {"United States, English", [] { return new CLabelOptionUSAdult; }, {1}},
        {"United States, English and Spanish", [] { return new CLabelOptionUSAdult; }, {1, 3}},
        {"Canada, English and French", [] { return new CLabelOptionCanadaAdult; }, {1, 2}},
        {"Mexico, Spanish", [] { return new CLabelOptionMXAdult; }, {3}},
        {"Mexico, Spanish and English", [] { return new CLabelOptionMXAdult; }, {3, 1}},
    };
    const std::map<int, std::string> languageNames{{1, "English"}, {2, "French"}, {3, "Spanish"}};
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        recipe->SetLabelOption(pair.options());
        CLabelProxy label(kRecipeKey, 1, CLabelProxy::kDataType, recipe.get());
        label.SetBilingual(pair.languages.size() == 2);
        if (pair.languages.size() == 2)
            label.SetLanguage(pair.languages[1], 2, label.GetCountry());
        const CIngredientStatementDialog ingredients(*recipe, services_, "Kimchi relish");
        const CAllergenDialog allergenDialog(*recipe, services_, "Kimchi relish");
        const std::vector<std::string> ingredientFaults = ingredients.GetStatementFaults();
        const std::vector<std::string> allergenFaults = allergenDialog.GetStatementFaults();
        EXPECT_EQ(ingredientFaults, CheckIngredientStatementNames(label));
        EXPECT_EQ(allergenFaults, CheckAllergenStatementTexts(label, true, true));
        for (const auto& [language, name] : languageNames) {
            const bool printed =
                std::find(pair.languages.begin(), pair.languages.end(), language) != pair.languages.end();
            SCOPED_TRACE(name);
            EXPECT_EQ(mentions(allergenFaults, name), printed);
            // English is typed whole: no fault of the ingredient statement.
            EXPECT_EQ(mentions(ingredientFaults, name), printed && language != 1);
        }
    }
}

KORVANA_ON_BOTH_BACKENDS(StatementLanguages);
KORVANA_ON_BOTH_BACKENDS(AllergenStatementLanguages);

} // namespace
