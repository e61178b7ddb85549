#pragma once
// Typed access to one column of the current row of an open recordset. The
// readers accept only the value types that hold their program type exactly
// (a 16-bit reader refuses a 32-bit value, a flag is true only for -1) and
// give the caller's default for NULL; they never convert text to numbers.

#include "foundation/dataaccess/APIException.h"
#include "platform/ado/Ado.h"
#include "platform/win/WinTypes.h"

#include <string>

namespace daxLayer {

void SetField(_RecordsetPtr recordset, std::wstring field, double value);
void SetField(_RecordsetPtr recordset, std::wstring field, long value);
void SetField(_RecordsetPtr recordset, std::wstring field, short value);
void SetField(_RecordsetPtr recordset, std::wstring field, const std::string& value);
void SetField(_RecordsetPtr recordset, std::wstring field, bool value);
// A text literal would otherwise pick the bool writer.
void SetField(_RecordsetPtr recordset, std::wstring field, const char* value) = delete;
// Year 0 stores NULL (no date).
void SetField(_RecordsetPtr recordset, std::wstring field, const SYSTEMTIME& value);
// A byte array (VT_ARRAY | VT_UI1), handed to the field in one piece; a
// variant of an unrelated type writes nothing.
void SetField(_RecordsetPtr recordset, std::wstring field, const ado::Variant& bytes);

void GetField(_RecordsetPtr recordset, std::wstring field, double& target, double defaultValue);
void GetField(_RecordsetPtr recordset, std::wstring field, long& target, long defaultValue);
void GetField(_RecordsetPtr recordset, std::wstring field, short& target, short defaultValue);
void GetField(_RecordsetPtr recordset, std::wstring field, std::string& target, std::string defaultValue);
void GetField(_RecordsetPtr recordset, std::wstring field, std::wstring& target, std::wstring defaultValue);
void GetField(_RecordsetPtr recordset, std::wstring field, bool& target, bool defaultValue);
// NULL reads as a record of all zeros (year 0: no date).
void GetField(_RecordsetPtr recordset, std::wstring field, SYSTEMTIME& target);

} // namespace daxLayer
