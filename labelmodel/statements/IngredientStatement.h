#pragma once
// The dynamic ingredient statement of a recipe: its ingredients in
// descending order of weight, equal ingredients merged, sub-recipes listed as
// each recipe item asks (style 1 by name, 2 mixed into the list, 3 named with
// their ingredients in brackets, 4 named with their stored statement), and on
// request the ingredients below 2 % of the recipe gathered at the end. One
// tree per language (1 English, 2 French, 3 Spanish).

#include "foodmodel/ISItem.h"
#include "foodmodel/Recipe.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CFoodlist;
class CFoodlistItem;
class CLabelInterface;

class CIngredientStatement
{
public:
    CIngredientStatement() = default;
    CIngredientStatement(const CIngredientStatement&) = delete;
    CIngredientStatement& operator=(const CIngredientStatement&) = delete;
    virtual ~CIngredientStatement() = default;

    // Builds the tree of the language from the recipe's items, replacing the
    // tree built before for it; a language outside 1 to 3 builds nothing. The
    // upper case flag applies to the stored statements that style 4 quotes.
    void Build(CFoodlist& recipe, int language, bool upperCase);
    // The statement of the language: each ingredient of the top level with
    // its own ingredients, ", " between them, "." at the end. With gather
    // set, those below 2 % of the recipe's finished weight follow, in
    // alphabetical order, after " Contains less than 2% of"; with prefix set
    // the language's heading comes first; upper case capitalises the whole.
    // Empty without a tree; a fixed error text for a language outside 1 to 3.
    void GetIngredientStatementDynamicText(std::string& text, int language, bool upperCase, bool gather,
                                           bool prefix) const;
    // The root of the language's tree, or null.
    CISItemRecipe* GetTree(int language) const;

    // "INGREDIENTS: ", "INGRÉDIENTS: ", "INGREDIENTES: "; empty for any other
    // language.
    static std::string GetIngredientsPrefix(int language);

    // The foods the recipe's statement of the language names by what stands
    // in for a name of their own in it (their database description, or
    // another language's text), as it prints them, each once, in the
    // recipe's order.
    static std::vector<std::string> FindFoodsWithoutOwnName(CFoodlist& recipe, int language);

private:
    std::array<std::unique_ptr<CISItemRecipe>, 3> m_trees;
};

// Gives recipes their dynamic statement: each request builds a statement for
// the recipe and language and reads it with the minor-ingredients flag as the
// gather flag and the heading flag as the prefix flag. Called once at
// start-up; answers the builder held before.
CRecipe::IngredientStatementBuilder InstallIngredientStatementBuilder();

// What the label's ingredient statements print that no food gives in their
// language: for each language the label prints and each recipe it shows
// whose statement is built from its foods, one sentence naming the foods
// printed by a description standing in for their own statement name; empty
// when every food has its name in every language.
std::vector<std::string> CheckIngredientStatementNames(CLabelInterface& label);
// The same for one recipe in the languages given (the statement windows'
// languages): the sentences say "label" where a label prints the heading.
std::vector<std::string> CheckIngredientStatementNames(CRecipe& recipe, const std::vector<int>& languages);
