#pragma once
// The label daily values that stand in for recommendations when a profile is a
// label reference person. The daily-value sets live with the label subsystem,
// which sits above the person values (a recipe's comparison target needs the
// calculator), so the label subsystem installs its lookup here at start-up:
// the daily value of a nutrient key in the set of the given id, -1 when the
// set has no daily value for it.

#include <functional>

// Ids of the daily-value sets the calculator asks.
constexpr int kLabelDVUSAdult = 1;
constexpr int kLabelDVUSChildToddlers = 2;
constexpr int kLabelDVCanadaAdult = 3;
constexpr int kLabelDVUSChildInfants = 5;

using LabelDailyValueLookup = std::function<double(int setId, int nutrientKey)>;

// Installs the lookup (an empty function removes it) and answers the one it replaces.
LabelDailyValueLookup SetLabelDailyValueLookup(LabelDailyValueLookup lookup);
// The installed lookup's answer; -1 while none is installed.
double GetLabelDailyValue(int setId, int nutrientKey);
