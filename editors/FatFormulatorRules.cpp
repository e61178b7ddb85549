/*
 * Two stateless functions that test whether a fat target is in reach and work out the shares that
 * meet it.
 */
#include "editors/FatFormulatorRules.h"

#include <algorithm>

namespace {

// Milk solids not fat in the part of a dairy blend that is not cream.
constexpr double kDairySolidsShare = 0.09;

} // namespace

bool IsFatTargetValid(double targetFraction, double leanFraction, double fatFraction)
{
    return leanFraction <= targetFraction && targetFraction <= fatFraction;
}

SFatBlendShares ComputeFatBlendShares(bool dairy, double target, double leanPercent, double fatPercent,
                                      double leanWeight, double fatWeight)
{
    SFatBlendShares shares;
    // The whole condition is negated so that a NaN target or weight fails too; min and max let the
    // items come in either order.
    if (!(target > 0 && leanWeight > 0 && fatWeight > 0 && std::min(leanPercent, fatPercent) <= target &&
          std::max(leanPercent, fatPercent) >= target))
        return shares;
    if (dairy) {
        // A dairy target of 20 gives fat 0.2, lean 0.072 and water 0.728, which add up to 1.
        shares.fat = target / 100;
        shares.lean = (100 - target) * kDairySolidsShare / 100;
        shares.water = (100 - target - (100 - target) * kDairySolidsShare) / 100;
    } else if (fatPercent == leanPercent) {
        // Equal percentages would make the divisor below zero, and any split meets the target.
        shares.lean = 0.5;
        shares.fat = 0.5;
    } else {
        // Lean 10, fat 50 and target 20 give lean 30/40 = 0.75 and fat 10/40 = 0.25.
        shares.lean = (fatPercent - target) / (fatPercent - leanPercent);
        shares.fat = (target - leanPercent) / (fatPercent - leanPercent);
    }
    shares.valid = true;
    return shares;
}
