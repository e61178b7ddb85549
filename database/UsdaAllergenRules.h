#pragma once
// The major food allergens of the USDA foods (groups 401 Milk to 408
// Soybeans). SR28 holds no allergen field, so the import decides them from
// the food group, the description and, for a food of several foods, the
// recipe SR28 gives in a footnote, by the rules of
// refdata/UsdaAllergenRules.csv (the file says how a rule reads). A food that
// no rule decides keeps all eight declared: the food model stores the eight
// inverted, so a food with no membership in them contains every one.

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
        bool decided = false;    // false: all eight stay declared
        std::set<int> allergens; // of a decided food: the groups 401-408 it contains
        int ruleLine = 0;        // line of the "food" or "brand" rule that decided, 0 when none matched
        std::string recipe;      // the recipe footnote that decided a food its rule keeps undecided
        // Why: the Reason of the rule that decided, or the recipe; and
        // whether the rule's words (or the recipe) name the food, rather than
        // a rule for every food of its group.
        std::string reason;
        bool named = false;
    };

    // Reads refdata/UsdaAllergenRules.csv. Throws std::runtime_error naming the
    // file and line of a rule that cannot be read.
    static UsdaAllergenRules Load(const std::filesystem::path& refdataDirectory);
    // The rules of a text in the file's format (fileName names it in errors).
    static UsdaAllergenRules Parse(const std::string& text, const std::string& fileName);

    // The allergens of a food of the SR28 food group (FdGrp_Cd, "0100") with
    // the description and, when SR28 gives one, its recipe footnote
    // ("Recipe:  Potatoes, 72%; eggs, 12%; ...").
    Decision Decide(const std::string& foodGroup, const std::string& description,
                    const std::string& recipeFootnote = {}) const;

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
        Part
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

    std::vector<Rule> rules_;
};

} // namespace korvana::db
