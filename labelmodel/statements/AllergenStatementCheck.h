#pragma once
// The check of the allergen statements a label prints: a stored sentence
// that no one is known to have typed (a row an older version stored, a text
// read from an exchange file) and that is the program's own sentence for
// other allergens than the recipe holds now, or none at all where they give
// one, says what it leaves out.

#include <string>
#include <vector>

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
