#pragma once
// A settings object installed for the length of a test (the columns read
// their colours, decimals and switches from it), then the previous one back.

#include "foundation/services/ApplicationServices.h"
#include "settings/Preferences.h"

namespace reports_test {

class ReportPreferencesScope
{
public:
    ReportPreferencesScope() : m_previous(GetApplicationServices().GetPreferences())
    {
        preferences.NumberOfDecimals = 1;
        preferences.NoDataString = "--";
        GetApplicationServices().SetPreferences(&preferences);
    }
    ~ReportPreferencesScope() { GetApplicationServices().SetPreferences(m_previous); }
    ReportPreferencesScope(const ReportPreferencesScope&) = delete;
    ReportPreferencesScope& operator=(const ReportPreferencesScope&) = delete;

    CPreferences preferences;

private:
    IPreferences* m_previous;
};

} // namespace reports_test
