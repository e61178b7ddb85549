#pragma once
// Recordsets and the three simple table statements: select the rows whose key
// columns equal given numbers, delete such rows, delete every row. The keys
// go to the database as bound parameters; table and column names are the
// program's own constants.

#include "foundation/dataaccess/APIException.h"
#include "platform/ado/Ado.h"

#include <string>
#include <vector>

namespace daxLayer {

_RecordsetPtr CreateRecordsetPtr(_ConnectionPtr connection);
_RecordsetPtr OpenRecordsetPtr(_RecordsetPtr recordset, std::wstring source, int lockType);
_RecordsetPtr GetRecordsetPtr(_ConnectionPtr connection, std::wstring sql, int lockType);
// With '?' placeholders in the source bound to the values, in order.
_RecordsetPtr OpenRecordsetPtr(_RecordsetPtr recordset, std::wstring source, int lockType,
                               std::vector<ado::Variant> params);
_RecordsetPtr GetRecordsetPtr(_ConnectionPtr connection, std::wstring sql, int lockType,
                              std::vector<ado::Variant> params);

_RecordsetPtr SelectFromTable(_ConnectionPtr connection, std::wstring table, int lockType);
_RecordsetPtr SelectFromTable(_ConnectionPtr connection, long value, std::wstring table, std::wstring column,
                              int lockType);
_RecordsetPtr SelectFromTable(_ConnectionPtr connection, long value1, long value2, std::wstring table,
                              std::wstring column1, std::wstring column2, int lockType);
_RecordsetPtr SelectFromTable(_ConnectionPtr connection, long value1, long value2, long value3,
                              std::wstring table, std::wstring column1, std::wstring column2,
                              std::wstring column3, int lockType);

void DeleteFromTable(_ConnectionPtr connection, long value, std::wstring table, std::wstring column);
// The table comes last here.
void DeleteFromTable(_ConnectionPtr connection, long value1, long value2, std::wstring column1,
                     std::wstring column2, std::wstring table);
void DeleteTable(_ConnectionPtr connection, std::wstring table);

} // namespace daxLayer
