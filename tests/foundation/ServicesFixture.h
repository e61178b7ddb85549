#pragma once
// Installs test doubles in the process's application services and removes them
// again, so that tests do not leak state into each other.

#include "foundation/services/ApplicationServices.h"
#include "foundation/services/IPreferences.h"

#include <string>
#include <vector>

// Settings with values that differ from every default, so a test sees where a
// value came from.
class CTestPreferences : public IPreferences
{
public:
    int GetSearchLimit() const override { return searchLimit; }
    CLongVector GetExcludeGroups() const override { return excludeGroups; }
    int GetFrequencyFloor() const override { return frequencyFloor; }
    int GetPriorityCeiling() const override { return priorityCeiling; }
    int GetFrequencyLimit() const override { return frequencyLimit; }
    int GetPerformFrequencySearch() const override { return performFrequencySearch; }
    int GetCommandTimeout() const override { return commandTimeout; }
    int GetNumberOfDecimals() const override { return numberOfDecimals; }
    std::string GetNoDataString() const override { return noDataString; }
    int GetStandardOfMeasure() const override { return standardOfMeasure; }
    int GetDefaultWeightMeasureKey() const override { return defaultWeightMeasureKey; }
    std::string GetDateFormat() const override { return dateFormat; }
    void SetDateFormat(const std::string& format) override { dateFormat = format; }

    int searchLimit = 77;
    CLongVector excludeGroups{"5,9"};
    int frequencyFloor = 3;
    int priorityCeiling = 4;
    int frequencyLimit = 5;
    int performFrequencySearch = 1;
    int commandTimeout = 33;
    std::string dateFormat = "%d.%m.%Y";
    int numberOfDecimals = 3;
    std::string noDataString = "n/a";
    int standardOfMeasure = 1;
    int defaultWeightMeasureKey = 8;
};

class CServicesScope
{
public:
    CServicesScope()
    {
        CApplicationServices& services = GetApplicationServices();
        services.GetErrorHandler().ClearAll();
        services.GetErrorHandler().SetDisplay(
            [this](const CErrorMessage& texts) { shownErrors.push_back(texts); });
        services.SetMessageDisplay([this](const std::string& text) { shownMessages.push_back(text); });
    }
    ~CServicesScope()
    {
        CApplicationServices& services = GetApplicationServices();
        services.GetErrorHandler().SetDisplay({});
        services.GetErrorHandler().ClearAll();
        services.SetMessageDisplay({});
        services.SetPreferences(nullptr);
        services.SetMeasureLookup({});
        services.SetMeasureTable({});
        services.SetGroupNameLookup({});
        services.SetQuestionDisplay({});
        services.GetStoppedMessages().clear();
    }
    CServicesScope(const CServicesScope&) = delete;
    CServicesScope& operator=(const CServicesScope&) = delete;

    std::vector<CErrorMessage> shownErrors;
    std::vector<std::string> shownMessages;
};
