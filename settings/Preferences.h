#pragma once
// The program-wide settings object: machine settings from the INI file and the
// user's settings from the database. The application creates one at start-up and
// installs it in the application services, through which the foundation reads it.
// A member that stores a setting bears the setting's name.

#include "foundation/services/IPreferences.h"
#include "foundation/types/LongVector.h"

#include <string>

class CPreferences : public IPreferences
{
public:
    CPreferences() = default;
    CPreferences(const CPreferences&) = default;
    CPreferences& operator=(const CPreferences&) = default;
    ~CPreferences() override = default;

    int GetSearchLimit() const override;
    CLongVector GetExcludeGroups() const override;
    int GetFrequencyFloor() const override;
    int GetPriorityCeiling() const override;
    int GetFrequencyLimit() const override;
    int GetPerformFrequencySearch() const override;
    int GetCommandTimeout() const override;
    int GetNumberOfDecimals() const override;
    std::string GetNoDataString() const override;
    int GetStandardOfMeasure() const override;
    int GetDefaultWeightMeasureKey() const override;
    std::string GetDateFormat() const override;
    void SetDateFormat(const std::string& format) override;

    // Machine setting of [DatabaseConnection]: seconds given to database commands.
    int CommandTimeout = 20;

    // User settings, with the values they take when the database holds none.
    int SearchLimit = 400;
    CLongVector ExcludeGroups;
    int FrequencyFloor = 1;
    int PriorityCeiling = 20;
    int FrequencyLimit = 8;
    int PerformFrequencySearch = 1;
    std::string DateFormat = "%m/%d/%Y";
    int NumberOfDecimals = 2;
    std::string NoDataString = "--";
    int StandardOfMeasure = 0;
    int DisplayMeasure = 8; // the measure key in which weights are shown
};
