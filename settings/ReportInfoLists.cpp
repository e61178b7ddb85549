/*
 * Copies section choices between the preferences and a list. Filling uses the list's own document
 * type, storing the caller's; types outside 1 to 3 leave the target untouched.
 */
#include "settings/ReportInfoLists.h"

namespace {

bool IsDocumentType(int type)
{
    return type >= 1 && type <= 3;
}

} // namespace

void GetReportInfoList(const CPreferences& preferences, int kind, IReportInfoList& list)
{
    if (IsDocumentType(list.GetDocumentType()))
        list.AssignChoice(preferences.GetReportSectionList(list.GetDocumentType(), kind));
}

void SetReportInfoList(CPreferences& preferences, int documentType, int kind, const IReportInfoList& list)
{
    if (IsDocumentType(documentType))
        preferences.SetReportSectionList(documentType, kind, list.GetChoice());
}
