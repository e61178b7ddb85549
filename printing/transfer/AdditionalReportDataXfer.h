#pragma once
// The additional-report transfers, one per report data type (1 to 8): each
// clears the rows of the report's key pair in the seven report tables, writes
// the rows its report kind needs and calls the document transfer for the
// document row and, where needed, the detail and label rows.

#include "printing/transfer/ReportDataXfer.h"

#include <memory>
#include <string>

class CAdditionalReportDataXfer
{
public:
    // The document transfer is borrowed.
    explicit CAdditionalReportDataXfer(CDocReportDataXfer& document) : m_document(&document) {}
    virtual ~CAdditionalReportDataXfer() = default;

    virtual bool Transfer(_ConnectionPtr connection, long dataType, long reportKey, long ownerId,
                          CExportInterface& provider, std::string& error) = 0;
    // The ReportAnalysis rows of the field list's nutrients.
    virtual void TransferAnalysis(_ConnectionPtr connection, long reportKey, long ownerId,
                                  CExportInterface& provider);
    // Every row of the key pair, in all seven tables.
    void DeleteReportRows(_ConnectionPtr connection, long reportKey, long ownerId);

protected:
    CDocReportDataXfer& Document() { return *m_document; }

private:
    CDocReportDataXfer* m_document;
};

class CSpreadsheetAdditionalReportDataXfer : public CAdditionalReportDataXfer
{
public:
    using CAdditionalReportDataXfer::CAdditionalReportDataXfer;
    bool Transfer(_ConnectionPtr connection, long dataType, long reportKey, long ownerId,
                  CExportInterface& provider, std::string& error) override;
    void TransferHeader(_ConnectionPtr connection, long dataType, long reportKey, long ownerId,
                        CExportInterface& provider);
};

// Data types 2 (analysis), 4 (recipe card) and 5 (bar graph) write the same rows.
class CAnalysisAdditionalReportDataXfer : public CAdditionalReportDataXfer
{
public:
    using CAdditionalReportDataXfer::CAdditionalReportDataXfer;
    bool Transfer(_ConnectionPtr connection, long dataType, long reportKey, long ownerId,
                  CExportInterface& provider, std::string& error) override;
};

class CRecipeCardAdditionalReportDataXfer : public CAnalysisAdditionalReportDataXfer
{
public:
    using CAnalysisAdditionalReportDataXfer::CAnalysisAdditionalReportDataXfer;
};

class CBarGraphAdditionalReportDataXfer : public CAnalysisAdditionalReportDataXfer
{
public:
    using CAnalysisAdditionalReportDataXfer::CAnalysisAdditionalReportDataXfer;
};

// The single-nutrient report: the spreadsheet's rows for a field list of the
// amount, the measure and the one nutrient.
class CSingleNutrientAdditionalReportDataXfer : public CAdditionalReportDataXfer
{
public:
    using CAdditionalReportDataXfer::CAdditionalReportDataXfer;
    bool Transfer(_ConnectionPtr connection, long dataType, long reportKey, long ownerId,
                  CExportInterface& provider, std::string& error) override;
};

class CDairyDensityAdditionalReportDataXfer : public CAdditionalReportDataXfer
{
public:
    using CAdditionalReportDataXfer::CAdditionalReportDataXfer;
    bool Transfer(_ConnectionPtr connection, long dataType, long reportKey, long ownerId,
                  CExportInterface& provider, std::string& error) override;
    bool TransferDairyDensity(_ConnectionPtr connection, long reportKey, long ownerId,
                              CExportInterface& provider, std::string& error);
};

class CProteinQualityAdditionalReportDataXfer : public CAdditionalReportDataXfer
{
public:
    using CAdditionalReportDataXfer::CAdditionalReportDataXfer;
    bool Transfer(_ConnectionPtr connection, long dataType, long reportKey, long ownerId,
                  CExportInterface& provider, std::string& error) override;
    // The amino-acid groups against the reference pattern.
    void TransferAnalysis(_ConnectionPtr connection, long reportKey, long ownerId,
                          CExportInterface& provider) override;
};

// The MyPlate report: the five food groups' intake against the
// recommendation of the item's calorie level. The person pass writes only the
// comparison person's document row next to the recipe's rows.
class CMyPyramidRcmdAdditionalReportDataXfer : public CAdditionalReportDataXfer
{
public:
    CMyPyramidRcmdAdditionalReportDataXfer(CDocReportDataXfer& document, bool personPass)
        : CAdditionalReportDataXfer(document), m_personPass(personPass)
    {
    }
    bool Transfer(_ConnectionPtr connection, long dataType, long reportKey, long ownerId,
                  CExportInterface& provider, std::string& error) override;
    bool TransferRecommendations(_ConnectionPtr connection, long reportKey, long ownerId,
                                 CExportInterface& provider, std::string& error);

private:
    bool m_personPass;
};

// The transfer of a data type (1 to 8, 7 in its full pass); null for others.
std::unique_ptr<CAdditionalReportDataXfer> CreateAdditionalReportDataXfer(long dataType,
                                                                          CDocReportDataXfer& document);
