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
#include "foodmodel/Recipe.h"
#include "labeldialogs/ISEdit.h"
#include "labeldialogs/StatementKeyResolution.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "tests/foodmodel/FoodModelFixture.h"
#include "tests/foodmodel/FoodlistFixture.h"
#include "tests/labeldialogs/DialogDriving.h"
#include "tests/labeldialogs/StatementFixture.h"

#include <QTabBar>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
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
    }
}

KORVANA_ON_BOTH_BACKENDS(StatementLanguages);

} // namespace
