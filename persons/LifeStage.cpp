#include "persons/LifeStage.h"

int LifeStageGroup(int wholeMonths, int wholeYears)
{
    if (wholeMonths <= 5) {
        return 0;
    }
    if (wholeYears == 0) {
        return 1;
    }
    constexpr int kLastYears[] = {3, 8, 13, 18, 30, 50, 70};
    int group = 2;
    for (int last : kLastYears) {
        if (wholeYears <= last) {
            return group;
        }
        ++group;
    }
    return group;
}
