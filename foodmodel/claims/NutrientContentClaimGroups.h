#pragma once
// Which level each claim code belongs to for a claim nutrient, and which
// codes the claim editor offers for a nutrient and level. Levels: 1 free,
// 2 low, 3 reduced, 4 light, 5 nutrient-specific statements, 6 high, 7 good
// source, 8 more. Calories, sugars, total fat, saturated fat, cholesterol and
// sodium have tables of their own; every other nutrient shares one.

#include "foundation/types/LongVector.h"

class CBaseFoodInterface;
class CNutrientContentClaims;

class CNutrientContentClaimGroups
{
public:
    CNutrientContentClaimGroups() = default;
    virtual ~CNutrientContentClaimGroups() = default;

    // The level 0..8 of a code for the nutrient; 0 for a code of no level.
    static int GetClaimLevel(int code, int nutrientKey);
    // Appends the codes offered at the level for the nutrient; true when the
    // list then holds a code. The extra sodium wordings depend on the food's
    // sodium tests, run by its claims object.
    static bool GetClaimCodes(CBaseFoodInterface& food, const CNutrientContentClaims& claims, int level,
                              int nutrientKey, CLongVector& codes);
};
