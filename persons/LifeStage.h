#pragma once
// The life-stage groups of the nutrient tables: 0 up to 6 months (whole months
// 0..5), 1 the rest of the first year, then by whole years 1-3, 4-8, 9-13,
// 14-18, 19-30, 31-50, 51-70 and 71 and over (groups 2 to 9).

constexpr int kLifeStageGroupCount = 10;

int LifeStageGroup(int wholeMonths, int wholeYears);
