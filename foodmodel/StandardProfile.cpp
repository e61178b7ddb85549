/*
 * Holds the reference profiles in one constant table and hands out pointers into it, so callers
 * share the rows, do not free them, and can keep a pointer as long as the program runs. Rows are
 * filled by position: a new field order in CStandardProfile would silently shift numbers wherever
 * the types still fit. The count and the key search leave out the end row, while a walk from
 * GetStandardProfiles can stop either at the count or at key -1.
 */
#include "foodmodel/StandardProfile.h"

namespace {

// Reference body sizes of the DRI reports and of the 1990 Canadian nutrition
// recommendations; the label reference persons come first.
constexpr CStandardProfile kProfiles[] = {
    {100, "US Label Adult", 45, 180, 70, 0, 1, 0},
    {4700, "Canadian Label Adult", 35, 175, 74, 3, 1, 1},
    {200, "DRI Infant (2-6 months)", 0.25, 62, 6, 0, 1, 0},
    {300, "DRI Infant (7-11 months)", 0.75, 71, 9, 0, 1, 0},
    {400, "DRI Child (1-3 years)", 2, 86, 12, 0, 1, 0},
    {500, "DRI Child (4-8 years)", 6, 115, 20, 0, 1, 0},
    {600, "DRI Male (9-13 years)", 11, 144, 36, 0, 1, 0},
    {700, "DRI Male (14-18 years)", 16, 174, 61, 0, 1, 0},
    {800, "DRI Male (19-30 years)", 22, 177, 70, 0, 1, 0},
    {900, "DRI Male (31-50 years)", 40, 177, 70, 0, 1, 0},
    {1000, "DRI Male (51-70 years)", 60, 177, 70, 0, 1, 0},
    {1100, "DRI Male (71+ years)", 72, 177, 70, 0, 1, 0},
    {1200, "DRI Female (9-13 years)", 11, 144, 37, 1, 1, 0},
    {1300, "DRI Female (14-18 years)", 16, 163, 54, 1, 1, 0},
    {1400, "DRI Female (19-30 years)", 22, 163, 57, 1, 1, 0},
    {1500, "DRI Female (31-50 years)", 40, 163, 57, 1, 1, 0},
    {1600, "DRI Female (51-70 years)", 60, 163, 57, 1, 1, 0},
    {1700, "DRI Female (71+ years)", 72, 163, 57, 1, 1, 0},
    {1800, "DRI Female - Pregnant (<19 years)", 17, 163, 57, 2, 1, 0},
    {1900, "DRI Female - Pregnant (19-30 years)", 22, 163, 61, 2, 1, 0},
    {2000, "DRI Female - Pregnant (31-50 years)", 40, 163, 61, 2, 1, 0},
    {2100, "DRI Female - Lactating (<19 years)", 17, 163, 57, 3, 1, 0},
    {2200, "DRI Female - Lactating (19-30 years)", 22, 163, 61, 3, 1, 0},
    {2300, "DRI Female - Lactating (31-50 years)", 40, 163, 61, 3, 1, 0},
    {2400, "Canadian RNI Infant (0-4 months)", 0.25, 58, 6, 0, 1, 1},
    {2500, "Canadian RNI Infant (5-12 months)", 0.75, 68, 9, 0, 1, 1},
    {2600, "Canadian RNI Child (1 year)", 1, 89, 11, 0, 1, 1},
    {2700, "Canadian RNI Child   (2-3 years)", 2.5, 89, 14, 0, 1, 1},
    {2800, "Canadian RNI Child (4-6 years)", 5, 112, 18, 0, 1, 1},
    {2900, "Canadian RNI Male (7-9 years)", 8, 130, 25, 0, 1, 1},
    {3000, "Canadian RNI Male (10-12 years)", 11, 155, 34, 0, 1, 1},
    {3100, "Canadian RNI Male (13-15 years)", 14, 163, 50, 0, 1, 1},
    {3200, "Canadian RNI Male (16-18 years)", 17, 173, 62, 0, 1, 1},
    {3300, "Canadian RNI Male (19-24 years)", 21, 175, 71, 0, 1, 1},
    {3400, "Canadian RNI Male (25-49 years)", 35, 175, 74, 0, 1, 1},
    {3500, "Canadian RNI Male (50-74 years)", 60, 173, 73, 0, 1, 1},
    {3600, "Canadian RNI Male (75+ years)", 76, 173, 69, 0, 1, 1},
    {3700, "Canadian RNI Female (7-9 years)", 8, 130, 25, 1, 1, 1},
    {3800, "Canadian RNI Female (10-12 years)", 11, 150, 36, 1, 1, 1},
    {3900, "Canadian RNI Female (13-15 years)", 14, 155, 48, 1, 1, 1},
    {4000, "Canadian RNI Female (16-18 years)", 17, 157, 53, 1, 1, 1},
    {4100, "Canadian RNI Female (19-24 years)", 21, 163, 58, 1, 1, 1},
    {4200, "Canadian RNI Female (25-49 years)", 35, 163, 59, 1, 1, 1},
    {4300, "Canadian RNI Female (50-74 years)", 60, 157, 63, 1, 1, 1},
    {4400, "Canadian RNI Female (75+ years)", 76, 157, 64, 1, 1, 1},
    {4500, "Canadian RNI Female - Pregnant", 26, 162, 59, 2, 1, 1},
    {4600, "Canadian RNI Female - Lactating", 26, 162, 59, 3, 1, 1},
    {-1, "", 0, 0, 0, 0, 0, 0},
};

// Worked out at compile time, so an added row is counted by itself: 48 entries less the end row
// give 47. The end row has to stay last, or the count would leave out a real profile.
constexpr std::size_t kProfileCount = sizeof kProfiles / sizeof kProfiles[0] - 1;

} // namespace

const CStandardProfile* GetStandardProfiles()
{
    // Index 47 can still be read through this pointer and is the end row; nothing follows it.
    return kProfiles;
}

std::size_t GetStandardProfileCount()
{
    return kProfileCount;
}

const CStandardProfile* FindStandardProfile(int key)
{
    // The search is linear and must stay so while the table is not sorted by key: 4700 stands at
    // index 1, before 200. The keys are unique, so the first match is the only one. The bound
    // stops short of the end row, so asking for -1 gives null and not the nameless row.
    for (std::size_t i = 0; i < kProfileCount; ++i) {
        if (kProfiles[i].key == key) {
            return &kProfiles[i];
        }
    }
    return nullptr;
}
