#pragma once
// The check of the allergen statements a label prints, whoever wrote them
// (typed by the user, a row an older version stored, a text read from an
// exchange file). A stored sentence of no known writer that is the
// program's own sentence for other allergens than the recipe holds now is
// named with the sentence they give; any stored sentence that leaves out an
// allergen group the recipe declares (by that group's words in the
// sentence's language, see AllergenTerms.h), or is written in another
// language than its slot's, is named with the groups it leaves out. Beside
// it, the shipped foods whose allergens nobody decided are named.

#include <string>
#include <utility>
#include <vector>

class CBaseFoodInterface;
class CLabelInterface;
class CRecipe;

// For each language the label prints and each recipe it shows, one sentence
// for each stored "Contains " sentence (with contains) and "May also
// contain " sentence (with mayContain) of that kind that does not say what
// the recipe's allergens give; empty when there is none.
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
