#pragma once
// The check of the allergen statements a label prints: a stored sentence
// that no one is known to have typed (a row an older version stored, a text
// read from an exchange file) and that is the program's own sentence for
// other allergens than the recipe holds now, or none at all where they give
// one, says what it leaves out.

#include <string>
#include <utility>
#include <vector>

class CBaseFoodInterface;
class CLabelInterface;
class CRecipe;

// For each language the label prints and each recipe it shows, one sentence
// for each stored "Contains " sentence (with contains) and "May also
// contain " sentence (with mayContain) of that kind that prints otherwise
// than the recipe's allergens build it now; empty when there is none.
std::vector<std::string> CheckAllergenStatementTexts(CLabelInterface& label, bool contains, bool mayContain);
// The same for one recipe in the languages given (the statement windows').
std::vector<std::string> CheckAllergenStatementTexts(CRecipe& recipe, const std::vector<int>& languages,
                                                     bool contains, bool mayContain);

// The sentences the recipe prints in the languages given that do not name
// the allergen group, each with its language; empty when every one names it
// (the program's own sentence always does while the recipe declares it).
std::vector<std::pair<int, std::string>>
AllergenSentencesNotNaming(CRecipe& recipe, const std::vector<int>& languages, int groupKey);

// The shipped foods of the recipe, of its sub-recipes too, whose allergens
// nobody decided: the release does not name what such a food is made of, so
// it keeps all thirteen groups, which the recipe then declares. Each once, in
// the recipe's order.
std::vector<const CBaseFoodInterface*> FindUndecidedAllergenFoods(const CRecipe& recipe);
// One sentence for each recipe of the label (or the recipe) that holds such
// foods, naming them and where their allergens are set; empty when none does.
std::vector<std::string> CheckUndecidedAllergens(CRecipe& recipe);
std::vector<std::string> CheckUndecidedAllergens(CLabelInterface& label);
// The heading a question puts above those sentences.
std::string UndecidedAllergensHeading();
