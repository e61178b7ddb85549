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

std::vector<CMeasureInfo> CApplicationServices::GetMeasureTable() const
{
    return m_measureTable ? m_measureTable() : std::vector<CMeasureInfo>();
}

bool CApplicationServices::FindGroupName(int groupKey, std::string& name) const
{
    return m_groupNameLookup && m_groupNameLookup(groupKey, name);
}

bool CApplicationServices::AskYesNo(const std::string& text) const
{
    return m_questionDisplay && m_questionDisplay(text);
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
