// The fat formulator's shares: the Pearson square for meat at and between
// the items' fat percentages, equal items, targets outside the range or
// without weights, and the dairy split.

#include "editors/FatFormulatorRules.h"

#include <gtest/gtest.h>

namespace {

TEST(FatFormulatorRules, SharesByKindAndTarget)
{
    struct Case
    {
        const char* name;
        bool dairy;
        double target, leanPercent, fatPercent, leanWeight, fatWeight;
        double lean, fat, water;
        bool valid;
    };
    const Case cases[] = {
        // 90 % lean beef (10 % fat) with beef fat trimmings (50 % fat) to 20 % fat.
        {"meat between", false, 20, 10, 50, 100, 100, 0.75, 0.25, 1, true},
        {"meat at the lean end", false, 10, 10, 50, 100, 100, 1, 0, 1, true},
        {"meat at the fat end", false, 50, 10, 50, 100, 100, 0, 1, 1, true},
        {"meat equal items", false, 20, 20, 20, 100, 100, 0.5, 0.5, 1, true},
        {"meat fat item leaner", false, 20, 50, 10, 100, 100, 0.25, 0.75, 1, true},
        {"below both", false, 5, 10, 50, 100, 100, 1, 1, 1, false},
        {"above both", false, 60, 10, 50, 100, 100, 1, 1, 1, false},
        {"empty target", false, -1, 10, 50, 100, 100, 1, 1, 1, false},
        {"no lean weight", false, 20, 10, 50, 0, 100, 1, 1, 1, false},
        {"dairy", true, 10, 0.1, 40, 100, 100, 0.081, 0.10, 0.819, true},
    };
    for (const Case& c : cases) {
        const SFatBlendShares shares =
            ComputeFatBlendShares(c.dairy, c.target, c.leanPercent, c.fatPercent, c.leanWeight, c.fatWeight);
        EXPECT_EQ(shares.valid, c.valid) << c.name;
        EXPECT_NEAR(shares.lean, c.lean, 1e-12) << c.name;
        EXPECT_NEAR(shares.fat, c.fat, 1e-12) << c.name;
        EXPECT_NEAR(shares.water, c.water, 1e-12) << c.name;
    }
}

TEST(FatFormulatorRules, TargetRangeIncludesBothEnds)
{
    EXPECT_TRUE(IsFatTargetValid(0.10, 0.10, 0.50));
    EXPECT_TRUE(IsFatTargetValid(0.50, 0.10, 0.50));
    EXPECT_FALSE(IsFatTargetValid(0.0999, 0.10, 0.50));
    EXPECT_FALSE(IsFatTargetValid(0.5001, 0.10, 0.50));
    // A missing item (fraction -1) leaves no valid target above it.
    EXPECT_FALSE(IsFatTargetValid(-0.01, 0.10, -1));
}

} // namespace
