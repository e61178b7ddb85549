#pragma once
// The allergens of the USDA foods: the eight major ones (groups 401 Milk to
// 408 Soybeans) and the other five (409 Sesame Seeds, 410 Mustard, 411
// Sulphites, 412 Molluscs, 413 Gluten). SR28 holds no allergen field, so the
// import decides them from the food group, the description and, for a food of
// several foods, the recipe SR28 gives in a footnote, by the rules of
// refdata/UsdaAllergenRules.csv (the file says how a rule reads). A food that
// no rule decides keeps all thirteen declared: the food model stores the eight
// inverted, so a food with no membership in them contains every one, and the
// import makes it a member of the other five.
//
// Beside the rules, the food's own nutrient values are checked: lactose shows
// milk, and cholesterol in a food of plants shows an animal ingredient. What
// they show and the rules did not declare is added, unless a "values" rule
// says why the values mislead.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace korvana::db {

class UsdaAllergenRules
{
public:
    struct Decision
    {
        bool decided = false;    // false: all thirteen stay declared
        std::set<int> allergens; // of a decided food: the groups 401-413 it contains
        int ruleLine = 0;        // line of the "food" or "brand" rule that decided, 0 when none matched
        std::string recipe;      // the recipe footnote that decided a food its rule keeps undecided
        // Why: the Reason of the rule that decided, or the recipe; and
        // whether the rule's words (or the recipe) name the food, rather than
        // a rule for every food of its group.
        std::string reason;
        bool named = false;
        // The groups the food's own values added to what the rules declared.
        std::set<int> byValues;
    };

    // What SR28 lists of a food per 100 g; negative where it lists nothing.
    struct Values
    {
        double lactoseGrams = -1;
        double cholesterolMilligrams = -1;
    };
    // Lactose from this much per 100 g on shows milk.
    static constexpr double kLactoseShowingMilk = 0.5;

    // Reads refdata/UsdaAllergenRules.csv. Throws std::runtime_error naming the
    // file and line of a rule that cannot be read.
    static UsdaAllergenRules Load(const std::filesystem::path& refdataDirectory);
    // The rules of a text in the file's format (fileName names it in errors).
    static UsdaAllergenRules Parse(const std::string& text, const std::string& fileName);

    // The allergens of a food of the SR28 food group (FdGrp_Cd, "0100") with
    // the description and, when SR28 gives one, its recipe footnote
    // ("Recipe:  Potatoes, 72%; eggs, 12%; ..."); with the food's values,
    // what they show is declared too.
    Decision Decide(const std::string& foodGroup, const std::string& description,
                    const std::string& recipeFootnote = {}) const;
    Decision Decide(const std::string& foodGroup, const std::string& description,
                    const std::string& recipeFootnote, const Values& values) const;

    // Whether an SR28 footnote of a food lists its recipe.
    static bool IsRecipe(const std::string& footnote);
    // The ingredients a recipe footnote lists, without their shares.
    static std::vector<std::string> RecipeIngredients(const std::string& footnote);

    static constexpr const char* kFileName = "UsdaAllergenRules.csv";

private:
    struct Phrase
    {
        std::string words; // normalised: lower case, single spaces
        bool prefix = false;
    };
    enum class Kind
    {
        Food,
        Names,
        Brand,
        Part,
        Plant,
        Values
    };
    struct Rule
    {
        Kind kind = Kind::Food;
        std::vector<std::string> groups;
        std::vector<Phrase> words;
        std::vector<Phrase> except;
        bool undecided = false; // "*"
        std::set<int> allergens;
        std::string reason;
        int line = 0;
    };

    // The normalised text with the words of the rule's Except phrases masked.
    static std::string PassedOver(const Rule& rule, const std::string& normalised);
    static bool Matches(const Rule& rule, const std::string& normalised);
    static bool HoldsBrand(const Rule& rule, const std::string& normalised, const std::string& cased);
    // The allergens the "names" rules find in the normalised text.
    void AddNamed(const std::string& normalised, std::set<int>& allergens) const;
    // The first rule of the kind for the food, or nullptr.
    const Rule* FirstOfKind(Kind kind, const std::string& foodGroup, const std::string& normalised) const;
    // What the values show that the decided food does not declare.
    std::set<int> ShownByValues(const std::string& foodGroup, const std::string& normalised,
                                const Decision& decision, const Values& values) const;

    std::vector<Rule> rules_;
};

} // namespace korvana::db
