#pragma once
// The arithmetic of the fat formulator: whether a target percentage of fat
// lies between the fat of the lean and the fat item, and the share of each
// item's loaded weight that goes into a blend with that much fat. Meat mixes
// the lean and the fat item by the Pearson square; dairy takes the target as
// the cream's share and splits the rest between milk solids (9 %) and water.

struct SFatBlendShares
{
    double lean = 1;
    double fat = 1;
    double water = 1;
    // False: the target cannot be reached with these items (all shares 1).
    bool valid = false;
};

// The target fraction t lies between the items' fat fractions, ends included.
bool IsFatTargetValid(double targetFraction, double leanFraction, double fatFraction);

// target, leanPercent and fatPercent in percent; the weights are the items'
// loaded weights in grams (an item that is missing weighs nothing).
SFatBlendShares ComputeFatBlendShares(bool dairy, double target, double leanPercent, double fatPercent,
                                      double leanWeight, double fatWeight);
