#pragma once
// The maker's foods: the USDA National Nutrient Database for Standard
// Reference, Release 28 (database/usda-sr28/), imported when a database is
// built. Every SR28 food becomes one of the maker's foods:
//   BaseFoodName         key, nutrient reference number, maker's code and
//                        USDA code = the NDB number; the long description
//   BaseFoodGroup        its SR28 food group (group key 50 + FdGrp_Cd / 100,
//                        below the heading of the item groups); and the
//                        major allergens (401-408, stored inverted) it is
//                        free of, and the other allergens (409-413) it
//                        carries, as the rules of refdata/UsdaAllergenRules.csv
//                        decide from the group and the description, and the
//                        food's lactose and cholesterol show (see
//                        UsdaAllergenRules.h); a food they cannot decide
//                        keeps all thirteen
//   BaseFoodCookedYield  yield 1 with the SR28 refuse percent
//   BaseFoodNutrientData the values per 100 g edible portion (and 100 for the
//                        gram weight 1001), packed, in our nutrient keys and units
//   BaseFoodMeasure      the household measures of WEIGHT.txt with their
//                        gram weights; descriptions that name no measure of
//                        UMeasureInfo become measures of their own (type 3,
//                        keys from 1000). Like the food model, a food keeps
//                        one weight measure, one volume measure and one
//                        measure of each other key: the first in SR28 order.
// The nutrient numbers are mapped through the Source column of
// refdata/UNutrientInfo.csv ("USDA SR28 <Nutr_No> ..."); SR28 nutrients
// without a key there are counted, not stored. The label nutrients SR28 has
// no number for (vitamin A in RE, niacin equivalents, vitamin E in IU and in
// alpha-TE, omega-3 and omega-6 fat) are derived from the food's SR28 values
// (see Derivations() and usda-sr28/README.md).

#include "database/ReferenceData.h"
#include "platform/ado/Ado.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace korvana::db {

struct UsdaImportSummary
{
    long foods = 0;
    long values = 0;          // stored nutrient values, the gram weights and derived values included
    long derivedValues = 0;   // label nutrients derived from SR28 values (vitamin A RE, niacin NE, ...)
    long measures = 0;        // stored household measures
    long newMeasures = 0;     // measure records made for household measure names
    long skippedMeasures = 0; // a second weight or volume measure, or a second of one key
    long groups = 0;
    // Foods whose major allergens a "food" rule of UsdaAllergenRules.csv
    // decided, and foods that keep all thirteen, by the rule's line (0: no rule
    // matched the food).
    std::map<int, long> allergensDecided;
    // Foods of several foods decided by the recipe SR28 gives in a footnote.
    long allergensByRecipe = 0;
    // Decided foods whose lactose or cholesterol showed more than the rules gave.
    long allergensByValues = 0;
    std::map<int, long> allergensUndecided;
    // Foods a rule decided that keep all thirteen for a word of their
    // description that UsdaPlainWords.csv does not hold (counted apart from
    // allergensUndecided).
    long allergensByUnknownWord = 0;
    // By food group (FdGrp_Cd): its name, the foods decided and the foods
    // that keep all thirteen.
    struct GroupAllergens
    {
        std::string name;
        long decided = 0;
        long undecided = 0;
    };
    std::map<std::string, GroupAllergens> allergensByGroup;
    // SR28 nutrient number → number of values not stored (no nutrient key, or
    // a nutrient the program computes, such as 268, energy in kJ).
    std::map<int, long> unstoredNutrients;
};

// Imports the SR28 files of sr28Directory into a database that holds the
// schema and the reference data (refdataDirectory is where its files came
// from). Throws std::runtime_error (naming the file and line) or
// ado::ComError; the caller's transaction undoes what was written.
UsdaImportSummary ImportUsdaFoods(const _ConnectionPtr& connection,
                                  const std::filesystem::path& sr28Directory,
                                  const std::filesystem::path& refdataDirectory, const Progress& progress);

// The text of the SR28 file NAME in folder, or of NAME.xz decompressed when
// only that exists. Throws std::runtime_error when neither can be read.
std::string ReadUsdaDataFile(const std::filesystem::path& folder, const std::string& name);

// The progress lines that report a summary, each of at most kReportWidth
// characters: the foods, values and measures imported, then the allergens
// decided per food group and in all.
std::vector<std::string> DescribeImport(const UsdaImportSummary& summary);
// The detail a user asks for: how many foods each rule (by its line in
// UsdaAllergenRules.csv) decided and kept at all thirteen, on lines of at most
// kReportWidth characters after a first line that IsAllergenRuleDetail knows.
std::string DescribeAllergenRules(const UsdaImportSummary& summary);
// Whether a progress step is the detail of DescribeAllergenRules, which a
// tool prints only when asked to.
bool IsAllergenRuleDetail(const std::string& step);
// The widest line of a report: what a terminal shows.
constexpr std::size_t kReportWidth = 79;

} // namespace korvana::db
