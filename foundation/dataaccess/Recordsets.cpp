/*
 * Builds the SELECT and DELETE statements for simple key lookups and opens recordsets on a
 * connection. The public overloads turn their arguments into lists of columns and values and pass
 * them to Select or Delete, which make the WHERE clause and bind the keys in the same order. A
 * select then goes through GetRecordsetPtr, which creates the recordset, ties it to the connection
 * and opens it; a delete goes to ExecuteSQLnoResults. Table and column names are joined into the
 * SQL text as they stand, so only values can be bound.
 */
#include "foundation/dataaccess/Recordsets.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Guard.h"

namespace daxLayer {

namespace {

// Keys are 32-bit in the database; a wider value would not be the key asked for.
ado::Variant KeyValue(long value)
{
    // Matters where long has 64 bits: 2147483648 is refused here, where the cast below would turn
    // it into -2147483648 and address another row.
    if (value < INT32_MIN || value > INT32_MAX)
        throw ado::ComError(DISP_E_OVERFLOW, L"The key value is out of range.", ado::ErrorKind::TypeMismatch);
    return ado::Variant::FromI4(static_cast<std::int32_t>(value));
}

// " WHERE c1=? AND c2=? …"
std::wstring KeyCondition(const std::vector<std::wstring>& columns)
{
    // Columns A and B give " WHERE A=? AND B=?". An empty list gives an empty string, so the
    // statement then covers the whole table.
    std::wstring where;
    for (std::size_t i = 0; i < columns.size(); ++i)
        where += (i == 0 ? L" WHERE " : L" AND ") + columns[i] + L"=?";
    return where;
}

_RecordsetPtr Select(_ConnectionPtr connection, const std::wstring& table,
                     const std::vector<std::wstring>& columns, const std::vector<long>& values, int lockType)
{
    // The keys are converted inside the guard, so one that is out of range leaves by the same
    // route as a database failure.
    return detail::Guarded(L"SelectFromTable", [&] {
        std::vector<ado::Variant> params;
        for (long v : values)
            params.push_back(KeyValue(v));
        return GetRecordsetPtr(connection, L"SELECT * FROM " + table + KeyCondition(columns), lockType,
                               params);
    });
}

// Columns and values must have the same length and order, as each value fills the placeholder at
// its own position. With no columns this would delete every row.
void Delete(_ConnectionPtr connection, const std::wstring& table, const std::vector<std::wstring>& columns,
            const std::vector<long>& values)
{
    detail::Guarded(L"DeleteFromTable", [&] {
        std::vector<ado::Variant> params;
        for (long v : values)
            params.push_back(KeyValue(v));
        ExecuteSQLnoResults(connection, L"DELETE FROM " + table + KeyCondition(columns), params);
    });
}

} // namespace

_RecordsetPtr CreateRecordsetPtr(_ConnectionPtr connection)
{
    static const std::wstring name = L"CreateRecordsetPtr";
    return detail::Guarded(name, [&] {
        // A failure taken here stands in for a failed creation. Its code only triggers the throw;
        // the error raised carries E_POINTER instead.
        if (const HRESULT hr = detail::TakeCreationFailure(); FAILED(hr)) {
            // The object was not made: using the empty pointer is a COM error
            // without a description.
            throw ado::ComError(E_POINTER, std::nullopt);
        }
        _RecordsetPtr rs = ado::Recordset::Create();
        if (!connection)
            throw ado::ComError(E_POINTER, std::nullopt);
        rs->PutRefActiveConnection(connection);
        return rs;
    });
}

_RecordsetPtr OpenRecordsetPtr(_RecordsetPtr recordset, std::wstring source, int lockType,
                               std::vector<ado::Variant> params)
{
    static const std::wstring name = L"OpenRecordsetPtr";
    // Thrown before the guard is entered, so the caller gets this exception just as it is made
    // here.
    if (!recordset)
        throw CAPIException(MakeAPIMessage(name, L"Missing recordset pointer"));
    return detail::Guarded(name, [&] {
        // Source and parameters must be set before Open, which is given neither a source nor a
        // connection and relies on what the recordset already holds.
        recordset->PutSource(source);
        recordset->PutParameters(std::move(params));
        recordset->Open(std::nullopt, nullptr, ado::adOpenKeyset, lockType, ado::adCmdUnspecified);
        return recordset;
    });
}

_RecordsetPtr OpenRecordsetPtr(_RecordsetPtr recordset, std::wstring source, int lockType)
{
    return OpenRecordsetPtr(std::move(recordset), std::move(source), lockType, {});
}

_RecordsetPtr GetRecordsetPtr(_ConnectionPtr connection, std::wstring sql, int lockType,
                              std::vector<ado::Variant> params)
{
    // Both calls below have guards of their own, so a failure in either passes through two of them
    // on its way out.
    return detail::Guarded(L"GetRecordsetPtr", [&] {
        _RecordsetPtr rs = CreateRecordsetPtr(connection);
        return OpenRecordsetPtr(rs, sql, lockType, std::move(params));
    });
}

_RecordsetPtr GetRecordsetPtr(_ConnectionPtr connection, std::wstring sql, int lockType)
{
    return GetRecordsetPtr(std::move(connection), std::move(sql), lockType, {});
}

_RecordsetPtr SelectFromTable(_ConnectionPtr connection, std::wstring table, int lockType)
{
    // Empty lists leave out the WHERE clause, so every row is selected.
    return Select(connection, table, {}, {}, lockType);
}

_RecordsetPtr SelectFromTable(_ConnectionPtr connection, long value, std::wstring table, std::wstring column,
                              int lockType)
{
    return Select(connection, table, {column}, {value}, lockType);
}

_RecordsetPtr SelectFromTable(_ConnectionPtr connection, long value1, long value2, std::wstring table,
                              std::wstring column1, std::wstring column2, int lockType)
{
    return Select(connection, table, {column1, column2}, {value1, value2}, lockType);
}

_RecordsetPtr SelectFromTable(_ConnectionPtr connection, long value1, long value2, long value3,
                              std::wstring table, std::wstring column1, std::wstring column2,
                              std::wstring column3, int lockType)
{
    return Select(connection, table, {column1, column2, column3}, {value1, value2, value3}, lockType);
}

void DeleteFromTable(_ConnectionPtr connection, long value, std::wstring table, std::wstring column)
{
    Delete(connection, table, {column}, {value});
}

// Columns and table are all wide strings, so a wrong order still compiles and would use a column's
// name as the table.
void DeleteFromTable(_ConnectionPtr connection, long value1, long value2, std::wstring column1,
                     std::wstring column2, std::wstring table)
{
    Delete(connection, table, {column1, column2}, {value1, value2});
}

void DeleteTable(_ConnectionPtr connection, std::wstring table)
{
    // Removes the rows only; the table itself stays.
    detail::Guarded(L"DeleteTable", [&] { ExecuteSQLnoResults(connection, L"DELETE FROM " + table); });
}

} // namespace daxLayer
