#include "persons/LabelDailyValues.h"

#include <utility>

namespace {

LabelDailyValueLookup& InstalledLookup()
{
    static LabelDailyValueLookup lookup;
    return lookup;
}

} // namespace

LabelDailyValueLookup SetLabelDailyValueLookup(LabelDailyValueLookup lookup)
{
    return std::exchange(InstalledLookup(), std::move(lookup));
}

double GetLabelDailyValue(int setId, int nutrientKey)
{
    const LabelDailyValueLookup& lookup = InstalledLookup();
    return lookup ? lookup(setId, nutrientKey) : -1;
}
