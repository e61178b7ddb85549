#pragma once
// The report-section lists of the preferences as lists that carry their own
// document type (the report printer's section entry lists): a list is filled
// from, and stored into, the preferences' choice of its type and kind (0
// saved, 1 the working choice of print and export).

#include "settings/Preferences.h"

class IReportInfoList
{
public:
    virtual ~IReportInfoList() = default;
    virtual int GetDocumentType() const = 0;
    // Replaces the entries by the choice's ids, each selected or not.
    virtual void AssignChoice(const CReportSectionChoice& choice) = 0;
    virtual CReportSectionChoice GetChoice() const = 0;
};

// The stored list of the list's own document type and the kind copied into
// it; nothing for another type.
void GetReportInfoList(const CPreferences& preferences, int kind, IReportInfoList& list);
// The stored list of the type and kind replaced by a copy of the list's
// entries; nothing for another type.
void SetReportInfoList(CPreferences& preferences, int documentType, int kind, const IReportInfoList& list);
