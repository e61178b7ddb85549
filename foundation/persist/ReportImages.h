#pragma once
// Pictures stored for the additional reports (the report header, a label
// panel) and the application's long texts by category. Both routines take
// the connection first and the error text last, but on failure they REPLACE
// the error text with the failure's own text followed by the connection's
// error list, and add no routine name.

#include "foundation/types/KeyNameList.h"
#include "platform/ado/Ado.h"

#include <string>

namespace CPersist {

// Kinds of picture in ReportImage.
constexpr long kReportImageHeader = 1;
constexpr long kReportImageLabelPanel = 2;

// Writes the picture (a byte-array variant) as the one row of
// (reportKey, ownerId, imageKind): an existing row gets the new bytes, else a
// row is added. Note the result: 1 on success, 0 on failure.
int SaveReportImage(_ConnectionPtr connection, long reportKey, long ownerId, long imageKind,
                    const ado::Variant& picture, std::string& error);

// Empties the list and fills it with every (TextCategory, Text) row of
// UApplicationText; a row equal in key and text to one already read adds
// nothing. 0 on success, 1 on failure (entries read before it stay).
int LoadApplicationTexts(_ConnectionPtr connection, CKeyNameList& texts, std::string& error);

} // namespace CPersist
