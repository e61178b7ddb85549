#pragma once
// The texts of one supplement-facts element for one label item: the amount
// that follows its name and the weight of a blend in one serving. Shared by
// every supplement panel (table, split, two-audience, aggregate, linear).

#include <string>

class CLabelInterface;
class CSupplementElement;
class CSupplementBlend;
class CFoodlist;

// The share of the item that one serving is: serving weight / whole weight,
// or 1.0 without a recipe or without both weights.
double GetSupplementServingRatio(CLabelInterface& label, int itemIndex);
// Grams of the food in one serving of the item; -1 when the food is not
// among the item's ingredients.
double GetIngredientWeightPerServing(CLabelInterface& label, int foodKey, int itemIndex);
// The weight of a blend in one serving, with the supplement decimals and the
// element's unit; empty when the blend's food is not among the items.
std::string FormatIngredientAmount(CLabelInterface& label, const CSupplementElement& element, int itemIndex,
                                   bool blankBeforeUnit);
// The amount of another (or legacy other) ingredient in its unit; empty for
// other kinds and for a missing value.
std::string FormatOtherIngredientAmount(CLabelInterface& label, const CSupplementElement& element,
                                        int itemIndex);
// A nutrient with a value, or a blend with a weight, for the item.
bool HasSupplementAmount(CLabelInterface& label, const CSupplementElement& element, int itemIndex);
// The label's amount and %DV texts of the element's nutrient, a vitamin's
// amount to the supplement decimals.
void FormatSupplementNutrient(CLabelInterface& label, const CSupplementElement& element, int itemIndex,
                              std::string& amountText, std::string& percentDVText);

// The unit text and whether a blank goes before it.
struct SSupplementUnit
{
    std::string unitText;
    bool blankBeforeUnit = true;
};

// The amount text of any kind: none for a blend ingredient, the weight of a
// blend, the nutrient's amount and unit (calories without unit), the amount
// of another ingredient.
std::string BuildSupplementAmountText(CLabelInterface& label, const CSupplementElement& element,
                                      int itemIndex, const std::string& unitText, std::string& percentDVText,
                                      bool blankBeforeUnit);
std::string BuildSupplementAmountTextFor(CLabelInterface& label, const CSupplementElement& element,
                                         int itemIndex, const SSupplementUnit& unit,
                                         std::string& percentDVText);

// The blend's sub-recipe as the label's items hold it, or null.
CFoodlist* FindBlendRecipe(CLabelInterface& label, const CSupplementBlend& blend);
// The names of the blend's sub-recipe items (an ingredient's override, else
// the food's common name or name) joined by ", ", each followed by the
// ingredient's English description; empty without the sub-recipe.
std::string BuildBlendIngredientList(CLabelInterface& label, const CSupplementBlend& blend);
// The blend's linear text override, else its ingredient list.
std::string GetBlendLinearText(CLabelInterface& label, const CSupplementBlend& blend);
// Adds to every blend of the label's supplement elements the ingredient
// elements its sub-recipe has and it lacks; answers how many were added.
// An explicit model update for the document to run (and record) before a
// panel is built: the panels never change the elements themselves.
int AddMissingSupplementBlendItems(CLabelInterface& label);
