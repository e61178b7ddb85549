#pragma once
// The analysed person of a document as a field provider: the person's
// identity, profile and address fields, and per nutrient the average daily
// intake over the diet log, the recommended amount and its percent.

#include "printing/export/ExportFieldProviders.h"

class CPerson;

class CExportPersonAnalysis : public CExportBaseFoodAnalysis
{
public:
    CExportPersonAnalysis(CPerson& person, CExportOptions& options, int nameKind);

    bool GetFieldValue(long key, std::string& text, CEPFieldInfo& info) override;
    void GetAnalysisValues(CAnalysisValueRecord& record) override;
    // The person's recommendation of key 0: the calorie level.
    double GetItemNumber() override;
    void GetItemText(std::string& text) override;
    int GetAnalysisArgument() override { return m_nameKind; }

    CPerson& GetPerson() const { return *m_person; }

private:
    CPerson* m_person;
    int m_nameKind;
};

// The same, with text fields enclosed in the text qualifier.
class CExportPersonAnalysisToASCII : public CExportPersonAnalysis
{
public:
    using CExportPersonAnalysis::CExportPersonAnalysis;
    bool GetFieldValue(long key, std::string& text, CEPFieldInfo& info) override;
};
