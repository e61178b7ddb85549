#pragma once
// The "General" page of the preferences: the reports that open with a
// document, the no-data text, decimals, date format, display and search
// settings, and the rows that show the warning dialogs again or restore
// every preference.

#include "preferencesui/PrefGridPage.h"

class CPrefGeneral : public CPrefGridPage
{
public:
    // Row ids.
    static constexpr int kAutoOpenReports = 10000, kNoDataString = 10001, kDecimalPlaces = 10002,
                         kDateFormat = 10003, kDisplayUnits = 10004, kRoundWhenResizing = 10005,
                         kDisplayWeight = 10006, kHACCPHeadingLevel = 10007, kFlagMissingValues = 10008,
                         kShowNotes = 10009, kShowDays = 10010, kShowMeals = 10011, kShowCost = 10013,
                         kShowFunctionKeys = 10014, kSearchLimit = 10017, kResetWarnings = 10018,
                         kResetPreferences = 10019, kHorizontalDpi = 10069, kVerticalDpi = 10070,
                         kUseCommonName = 10079;
    // What a stored search limit of "no limit" is.
    static constexpr int kNoSearchLimit = 65000;

    CPrefGeneral(CKeyNameList* helpTexts, CPreferences* preferences);

    bool ApplyGridValues() override;

protected:
    void FillGrid() override;

private:
    bool ApplyCategory(CXTPPropertyGridItem& category);
    bool ApplyRow(CXTPPropertyGridItem& row);
};
