#pragma once
// A label described in JSON for korvana-label render: the label's kind,
// languages and option values as the label model numbers and stores them,
// and its items, each a food given by its values or a recipe of a
// database's foods. Reading checks the whole description and names the
// field of the first problem; building makes the label through the label
// model.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvana::label {

// One option value as stored: the option key, the nutrient the option
// concerns (-1 for the label as a whole) and the value's text.
struct FixtureOption
{
    std::string field; // "options.\"500\"", for messages
    int optionKey = -1;
    int nutrientKey = -1;
    bool nutrientGiven = false;
    std::string text;
};

// A serving text of a food: one text for every language of the label, or a
// text for each of them by language code (1 English, 2 French, 3 Spanish).
struct FixtureText
{
    std::string field; // "items[0].serving.text", for messages
    std::string text;
    std::map<int, std::string> byLanguage;
    bool perLanguage = false;

    // The text the label prints in the language.
    std::string For(int language) const;
};

// A food given by its values per 100 g and its serving.
struct FixtureFood
{
    std::map<int, double> nutrientsPer100g;
    double servingGrams = -1;
    FixtureText servingText;
    FixtureText servingsPerContainer;
};

// One line of a fixture recipe: a food of the database by its maker's code,
// in grams or in an amount of one of the food's measures.
struct FixtureRecipeLine
{
    std::string field;
    int food = -1;
    double grams = -1;
    double amount = -1;
    std::string measure;
};

// A yield adjustment as the recipe stores it (type 0 moisture, 1 fat, 2
// processing; its class, value and measure).
struct FixtureYieldAdjustment
{
    std::string field;
    int type = -1;
    int adjustmentClass = -1;
    double value = -1;
    int measure = -1;
};

struct FixtureRecipe
{
    std::vector<FixtureRecipeLine> lines;
    double servings = -1;
    // The household serving and the servings per container the label item
    // prints (its serving weight is the recipe's, by its servings).
    FixtureText servingText;
    FixtureText servingsPerContainer;
    std::vector<FixtureYieldAdjustment> yieldAdjustments;
};

struct FixtureItem
{
    std::string field; // "items[0]"
    std::string name;
    std::optional<FixtureFood> food;
    std::optional<FixtureRecipe> recipe;
};

// One supplement-facts element of a supplement label: its kind (1 nutrient
// with a daily value, 2 other dietary ingredient, 256 other ingredient of the
// older layout) and its nutrient.
struct FixtureSupplementElement
{
    std::string field; // "supplement[0]"
    int kind = 1;
    int nutrient = -1;
};

struct LabelFixture
{
    int country = 0;
    int labelType = 1;
    int elementType = 0;
    int styleFormat = 0;
    // Empty: the country's own languages.
    std::vector<int> languages;
    std::vector<FixtureOption> options;
    std::vector<FixtureItem> items;
    // The supplement elements in panel order (supplement labels only).
    std::vector<FixtureSupplementElement> supplement;
    // The voluntary nutrients the label declares (vitamins and minerals
    // beyond the mandatory ones), as the label settings choose them.
    std::vector<int> declared;
};

// What a label on a package can carry: the items of one label (an aggregate
// panel has a column for each) and the characters of one text (a name, a
// serving, an option's text). Longer input is refused, naming the field.
constexpr int kMaxFixtureItems = 500;
constexpr int kMaxFixtureTextLength = 500;

// The languages the fixture's label prints, primary first: those it names,
// else its country's primary language.
std::vector<int> LanguagesOfFixture(const LabelFixture& fixture);

// Reads a fixture from its JSON text. False, with a message naming the field
// ("items[0].serving.grams: ...") in error, when the text is not a fixture:
// also when a member is given twice in one object, a text has a control
// character, a character the label font cannot draw or more than
// kMaxFixtureTextLength characters, or a serving text given by language
// leaves out a language of the label or names one it does not print.
bool ReadLabelFixture(const std::string& json, LabelFixture& fixture, std::string& error);

// The fixture's field that sets an option through the label model's named
// setters ("styleFormat" for 512), or null for an option set by "options".
const char* FixtureFieldOfOption(int optionKey);

// Checks an option's value against what the label can print: one of the
// choices of an enumeration or rounding option (when it has any), or within
// the limits the model reads a whole-number option in. False, with a message
// naming the field in error, when it is not.
bool CheckFixtureOptionValue(const FixtureOption& option, const std::vector<int>& choices,
                             std::string& error);

} // namespace korvana::label
