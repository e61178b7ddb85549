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
// A rule decides a food's description only as far as its words are known:
// every word must be in refdata/UsdaPlainWords.csv (words known to name a
// plain food or a plain form) or be a word of the phrases of the rule that
// decided (or of a "carries" rule that adds to it). A food with any other
// word may hold what that word brings and keeps all thirteen.
//
// Beside the rules, the food's own nutrient values are checked: lactose shows
// milk, and cholesterol in a food of plants shows an animal ingredient. What
// they show and the rules did not declare is added, unless a "values" rule
// says why the values mislead.

#include <filesystem>
#include <optional>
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
        // The Reasons of the "carries" and "free" rules that changed it follow,
        // each after " | ".
        std::string reason;
        bool named = false;
        // The first word of the description that neither the plain words nor
        // the deciding rules know: the food keeps all thirteen for it.
        std::string unknownWord;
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

    // Reads refdata/UsdaAllergenRules.csv and refdata/UsdaPlainWords.csv.
    // Throws std::runtime_error naming the file and line of a rule or word
    // that cannot be read.
    static UsdaAllergenRules Load(const std::filesystem::path& refdataDirectory);
    // The rules and plain words of texts in the files' formats (the names
    // name them in errors).
    static UsdaAllergenRules Parse(const std::string& rulesText, const std::string& rulesFileName,
                                   const std::string& plainWordsText, const std::string& plainWordsFileName);

    // The allergens of a food of the SR28 food group (FdGrp_Cd, "0100") with
    // the description and, when SR28 gives one, its recipe footnote
    // ("Recipe:  Potatoes, 72%; eggs, 12%; ..."); with the food's values,
    // what they show is declared too.
    Decision Decide(const std::string& foodGroup, const std::string& description,
                    const std::string& recipeFootnote = {}) const;
    Decision Decide(const std::string& foodGroup, const std::string& description,
                    const std::string& recipeFootnote, const Values& values) const;

    // The allergens the "names" rules find in a text: a word after
    // "without", "no" or "non", or before "free", names nothing.
    std::set<int> Named(const std::string& text) const;

    // Whether an SR28 footnote of a food lists its recipe.
    static bool IsRecipe(const std::string& footnote);
    // The ingredients a recipe footnote lists, without their shares.
    static std::vector<std::string> RecipeIngredients(const std::string& footnote);

    // A "form" rule: the words that name a form of a carrier (a flour or
    // powder of a dehydrated food, a sugar that holds molasses), the food
    // groups it reaches (all when empty), the phrases passed over, what the
    // carrier brings (nullopt: all thirteen) and why.
    struct Form
    {
        int line = 0;
        std::vector<std::string> groups;
        std::vector<std::string> words; // normalised, a prefix ending in "*"
        std::vector<std::string> except;
        std::optional<std::set<int>> brings;
        std::string reason;
    };
    std::vector<Form> Forms() const;
    static constexpr const char* kFileName = "UsdaAllergenRules.csv";
    static constexpr const char* kPlainWordsFileName = "UsdaPlainWords.csv";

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
        Values,
        Carries,
        Form,
        Free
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
    // Whether a "names" rule finds its words in the normalised text, other
    // than negated there.
    static bool Names(const Rule& rule, const std::string& normalised);
    // Whether the words at [begin, end) of the normalised text are negated.
    static bool Negated(const std::string& normalised, std::size_t begin, std::size_t end);
    static bool HoldsBrand(const Rule& rule, const std::string& normalised, const std::string& cased);
    // The allergens the "names" rules find in the normalised text.
    void AddNamed(const std::string& normalised, std::set<int>& allergens) const;
    // The first rule of the kind for the food, or nullptr.
    const Rule* FirstOfKind(Kind kind, const std::string& foodGroup, const std::string& normalised) const;
    // The first word of the normalised text that is neither a plain word nor
    // inside a phrase of the rules; empty when there is none.
    std::string UnknownWord(const std::string& normalised, const std::vector<const Rule*>& deciding) const;
    void ParsePlainWords(const std::string& text, const std::string& fileName);
    static bool InGroups(const Rule& rule, const std::string& foodGroup);
    // Whether the normalised text holds one of the rule's Except phrases.
    static bool HoldsExcept(const Rule& rule, const std::string& normalised);
    // The decision with what the "free" rules that match the food remove.
    Decision Freed(const std::string& foodGroup, const std::string& normalised, Decision decision) const;
    // The food undecided by a form of a carrier of unstated make-up, with
    // the form's reason.
    Decision KeptByForm(const std::string& foodGroup, const std::string& normalised, const Rule& form,
                        Decision decision) const;
    // What the values show that the decided food does not declare.
    std::set<int> ShownByValues(const std::string& foodGroup, const std::string& normalised,
                                const Decision& decision, const Values& values) const;

    std::vector<Rule> rules_;
    std::set<std::string> plainWords_;      // single words
    std::vector<std::string> plainPhrases_; // of several words, normalised
    bool plainNumbers_ = false;             // any word of digits only
};

} // namespace korvana::db
