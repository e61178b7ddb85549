#pragma once
// The fixed reference profiles a recipe can be compared with: the label
// reference persons (keys 100 and 4700), the DRI life-stage groups and the
// Canadian RNI groups, with their reference ages and body sizes.

#include <cstddef>

struct CStandardProfile
{
    int key;
    // The names fit a 60-byte field (59 characters and the terminator).
    const char* name;
    double ageYears;
    double heightCm;
    double weightKg;
    int gender;
    int activityLevel;
    // 0 DRI, 1 Canadian RNI.
    int recommendationMethod;
};

// The rows in table order, followed by an end row whose key is -1.
const CStandardProfile* GetStandardProfiles();
// The number of rows before the end row (47).
std::size_t GetStandardProfileCount();
// The row of the key among the table rows; none for keys the table lacks.
const CStandardProfile* FindStandardProfile(int key);
