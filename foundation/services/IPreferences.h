#pragma once
// What the foundation reads and writes of the program's settings object. The
// settings object itself lives in the settings library, above this one; the
// application hands it to the foundation through CApplicationServices.

#include "foundation/types/LongVector.h"

#include <string>

class IPreferences
{
public:
    virtual ~IPreferences() = default;

    // User settings of searches.
    virtual int GetSearchLimit() const = 0;
    virtual CLongVector GetExcludeGroups() const = 0;
    virtual int GetFrequencyFloor() const = 0;
    virtual int GetPriorityCeiling() const = 0;
    virtual int GetFrequencyLimit() const = 0;
    virtual int GetPerformFrequencySearch() const = 0;
    // Machine setting: seconds given to database commands.
    virtual int GetCommandTimeout() const = 0;

    // User settings of displayed numbers: decimals shown (at most 6), the text
    // shown for a missing value, the unit system and the measure in which
    // weights are shown.
    virtual int GetNumberOfDecimals() const = 0;
    virtual std::string GetNoDataString() const = 0;
    virtual int GetStandardOfMeasure() const = 0;
    virtual int GetDefaultWeightMeasureKey() const = 0;

    // The strftime pattern in which dates are shown.
    virtual std::string GetDateFormat() const = 0;
    virtual void SetDateFormat(const std::string& format) = 0;
};
