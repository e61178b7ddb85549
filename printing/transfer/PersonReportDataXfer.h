#pragma once
// The person document's transfer: the person's document row (name with the
// analysed days, gender, age, height, weight, activity level and body-mass
// index as texts) and, for the spreadsheet, one detail row per eaten item of
// every day of the diet log included in the analysis.

#include "printing/transfer/ReportDataXfer.h"

class CFoodlist;
class CFoodlistItem;

class CPersonReportDataXfer : public CDocReportDataXfer
{
public:
    bool TransferDetails(_ConnectionPtr connection, long dataType, long reportKey, long ownerId,
                         CExportInterface& provider, std::string& error) override;
    void TransferDocument(_ConnectionPtr connection, long reportKey, long ownerId,
                          CExportInterface& provider) override;
    void TransferDetailRow(_RecordsetPtr recordset, long dataType, long reportKey, long ownerId,
                           CExportInterface& provider, CFoodlistItem& day, CFoodlist& meal,
                           CFoodlistItem& item, CFoodlistItem* subItem);
};

// The texts of the document row, by the standard of measure (0 US units).
std::string PersonAgeText(double years);
std::string PersonHeightText(double centimetres, int standard);
