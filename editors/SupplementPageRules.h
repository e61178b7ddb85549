#pragma once
// The decisions of the supplement-facts pages that need no window: which
// nutrients each page offers, how a nutrient selection becomes the label's
// supplement items, what a linear-override edit does to a blend, which move
// buttons a row allows, and moving an item among the other ingredients.
// They work on the supplement items of a label's options.

#include "foundation/types/LongVector.h"
#include "refdata/records/AvailableNutrientsSubset.h"

#include <string>
#include <vector>

class CSupplementElementArray;

// The nutrients with a fixed place on the panel, in panel order.
std::vector<int> GetStandardSupplementNutrientKeys();

// "Supplement Nutrients": the standard supplement nutrients in panel order.
CAvailableNutrientsSubset BuildStandardSupplementSubset();
// "Supplement Dietary Ingredients": every other nutrient of the nutrient
// table by name, leaving out the standard ones, the exchange-list and MyPlate
// keys and the gram-weight and two further system keys.
CAvailableNutrientsSubset BuildOtherSupplementSubset();
// The fixed keys the dietary-ingredient list never offers.
const std::vector<int>& GetExchangeListNutrientKeys();
const std::vector<int>& GetSupplementSystemNutrientKeys();

// The standard items follow the selection: items of keys no longer chosen
// go, a newly chosen key gets a new standard item at its place, the items
// kept keep their settings and descriptions.
void ApplyStandardNutrientSelection(CSupplementElementArray& items, const CLongVector& keys);
// The other ingredients follow the selection: items of keys no longer
// chosen go, new keys are appended as other ingredients in selection order;
// blends are not touched.
void ApplyOtherNutrientSelection(CSupplementElementArray& items, const CLongVector& keys);

// What the linear-override dialog's result does to a blend's override.
enum class ELinearOverrideAction
{
    Keep,  // nothing was changed
    Clear, // reset, emptied or equal to the default text
    Store, // a text of the user's own
};
ELinearOverrideAction DecideLinearOverride(bool reset, bool changed, const std::string& text,
                                           const std::string& defaultText);

// The row ids of the pages: item rows from 2000, blend-item rows from 1000.
constexpr int kSupplementItemRowBase = 2000;
constexpr int kSupplementBlendItemRowBase = 1000;

struct SMoveButtonState
{
    bool up = false;
    bool down = false;
};
// Child rows and blend-item rows move nothing; the first item cannot go up,
// the last one (lastRowId) cannot go down.
SMoveButtonState GetMoveButtonState(int rowId, int lastRowId);

// Moves the other ingredient or blend at index (among the items of kinds 2,
// 4 and 256, in stored order) one place up (-1) or down (+1): the two swap
// places and order numbers. False when there is no such item or place.
bool MoveSupplementItem(CSupplementElementArray& items, int index, int direction);
