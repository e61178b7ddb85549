#pragma once
// The major food allergens of the USDA foods (groups 401 Milk to 408
// Soybeans). SR28 holds no allergen field, so the import decides them from
// the food group and the description by the rules of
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
        int ruleLine = 0;        // line of the "food" rule that decided, 0 when none matched
    };

    // Reads refdata/UsdaAllergenRules.csv. Throws std::runtime_error naming the
    // file and line of a rule that cannot be read.
    static UsdaAllergenRules Load(const std::filesystem::path& refdataDirectory);
    // The rules of a text in the file's format (fileName names it in errors).
    static UsdaAllergenRules Parse(const std::string& text, const std::string& fileName);

    // The allergens of a food of the SR28 food group (FdGrp_Cd, "0100") with
    // the description.
    Decision Decide(const std::string& foodGroup, const std::string& description) const;

    static constexpr const char* kFileName = "UsdaAllergenRules.csv";

private:
    struct Phrase
    {
        std::string words; // normalised: lower case, single spaces
        bool prefix = false;
    };
    struct Rule
    {
        bool names = false; // a "names" rule; else a "food" rule
        std::vector<std::string> groups;
        std::vector<Phrase> words;
        std::vector<Phrase> except;
        bool undecided = false; // "*"
        std::set<int> allergens;
        int line = 0;
    };

    static bool Matches(const Rule& rule, const std::string& normalised);

    std::vector<Rule> rules_;
};

} // namespace korvana::db
