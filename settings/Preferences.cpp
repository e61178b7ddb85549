#include "settings/Preferences.h"

int CPreferences::GetSearchLimit() const
{
    return SearchLimit;
}

CLongVector CPreferences::GetExcludeGroups() const
{
    return ExcludeGroups;
}

int CPreferences::GetFrequencyFloor() const
{
    return FrequencyFloor;
}

int CPreferences::GetPriorityCeiling() const
{
    return PriorityCeiling;
}

int CPreferences::GetFrequencyLimit() const
{
    return FrequencyLimit;
}

int CPreferences::GetPerformFrequencySearch() const
{
    return PerformFrequencySearch;
}

int CPreferences::GetCommandTimeout() const
{
    return CommandTimeout;
}

std::string CPreferences::GetDateFormat() const
{
    return DateFormat;
}

void CPreferences::SetDateFormat(const std::string& format)
{
    DateFormat = format;
}

int CPreferences::GetNumberOfDecimals() const
{
    return NumberOfDecimals;
}

std::string CPreferences::GetNoDataString() const
{
    return NoDataString;
}

int CPreferences::GetStandardOfMeasure() const
{
    return StandardOfMeasure;
}

int CPreferences::GetDefaultWeightMeasureKey() const
{
    return DisplayMeasure;
}
