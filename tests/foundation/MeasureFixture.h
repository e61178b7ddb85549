#pragma once
// A small measure table installed in the application services, with the keys
// of the shipped table, deliberately not in key order.

#include "foundation/services/ApplicationServices.h"
#include "foundation/types/MeasureInfo.h"

#include <vector>

inline std::vector<CMeasureInfo> TestMeasureTable()
{
    return {
        CMeasureInfo(7, CMeasureInfo::kWeight, 453.59237, "pound", "lb"),
        CMeasureInfo(8, CMeasureInfo::kWeight, 1.0, "gram", "g"),
        CMeasureInfo(2, CMeasureInfo::kVolume, 14.78676478125, "tablespoon", "tbsp"),
        CMeasureInfo(18, CMeasureInfo::kOther, 1, "each", "ea"),
        CMeasureInfo(6, CMeasureInfo::kWeight, 28.349523125, "ounce", "oz"),
        CMeasureInfo(3, CMeasureInfo::kVolume, 236.5882365, "cup", "cup"),
        CMeasureInfo(16, CMeasureInfo::kWeight, 0.001, "milligram", "mg"),
    };
}

inline void InstallTestMeasureTable()
{
    CApplicationServices& services = GetApplicationServices();
    services.SetMeasureTable([] { return TestMeasureTable(); });
    services.SetMeasureLookup([](int key) {
        for (const CMeasureInfo& measure : TestMeasureTable()) {
            if (measure.GetKey() == key) {
                return measure;
            }
        }
        return CMeasureInfo();
    });
}
