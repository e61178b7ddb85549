#pragma once
// Helpers that make or adjust items of the food model for several parts of
// the program: a recipe item or list item for a food, a user ingredient copied
// from any food with its nutrient values for a chosen amount, the removal of
// reserved groups from a user's item and the reset of a food's label options.

#include <functional>
#include <memory>

class CBaseFoodInterface;
class CFoodlist;
class CFoodlistItem;
class CLabelOption;

// A new recipe item for the food (which the item refers to, not owns), with
// the amount, scaled to it and with its yield losses computed; null when no
// item can be made for the food's key.
std::unique_ptr<CFoodlistItem> CreateRecipeItemForFood(double quantity, int measureKey,
                                                       CBaseFoodInterface& food);
// The same through the foodlist's own item kind; a foodlist of data type 12
// is referred to as type 8 (and takes that key itself).
std::unique_ptr<CFoodlistItem> CreateListItemForFoodlist(double quantity, int measureKey,
                                                         CFoodlist& foodlist);
// A user ingredient named after the source with "(Copy)", holding the
// source's nutrient values for the amount (calculated nutrients left out),
// its ingredient statement texts, its allergens, in group 12 and not in
// group 10; null without a source or when no ingredient can be made.
std::unique_ptr<CBaseFoodInterface> CreateIngredientFromFood(double quantity, int measureKey,
                                                             CBaseFoodInterface* source,
                                                             bool minorIngredients, bool withName);

// Keys 1 to 9, 11 and 14 to 199 are the maker's reserved groups.
bool IsReservedGroupKey(long groupKey);
// Takes the reserved groups out of a user's item; a maker's item or none
// stays as it is.
void RemoveReservedGroups(CBaseFoodInterface* food);
// The allergen group keys 401 to 408, which the statements treat apart.
bool IsGroupKeyInReservedRange(long groupKey);
bool IsNotType3Or4(int type);

// Makes the default label options of a country and label format; the
// application installs it. Answers the maker held before.
using DefaultLabelOptionMaker = std::function<std::unique_ptr<CLabelOption>(int country, int format)>;
DefaultLabelOptionMaker InstallDefaultLabelOptionMaker(DefaultLabelOptionMaker maker);
// A food with label options gets new default ones of the format for the
// country of its current options; one without keeps having none.
void ResetLabelOptions(CBaseFoodInterface* food, int format);
