#include "foundation/services/ApplicationServices.h"

#include <iostream>

void CApplicationServices::ReportError(const CErrorReport& report)
{
    if (report.mode == 0 || report.mode == 4) {
        return;
    }
    m_errorHandler.ReportError(report);
}

void CApplicationServices::ReportError(const std::string& action, const std::string& message,
                                       const std::string& details, int mode)
{
    ReportError(CErrorReport{action, message, details, mode});
}

CMeasureInfo CApplicationServices::GetMeasureInfo(int measureKey) const
{
    if (!m_measureLookup) {
        return CMeasureInfo();
    }
    return m_measureLookup(measureKey);
}

void CApplicationServices::ShowMessage(const std::string& text) const
{
    if (m_messageDisplay) {
        m_messageDisplay(text);
    } else {
        std::cerr << text << '\n';
    }
}

CApplicationServices& GetApplicationServices()
{
    static CApplicationServices services;
    return services;
}
