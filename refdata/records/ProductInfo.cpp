/*
 * Saves products and suppliers through one shared routine; the two SaveToDB methods supply only
 * the table and column names. The routine looks the key up, adds a row if needed, sets the name
 * and updates.
 */
#include "refdata/records/ProductInfo.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WinTypes.h"

using CPersist::detail::Attempt;

namespace {

int SaveKeyAndName(const _ConnectionPtr& connection, std::string& error, const wchar_t* table,
                   const wchar_t* keyColumn, const wchar_t* nameColumn, int& key, const std::string& name)
{
    error.clear();
    const auto saved = Attempt(error, "Unknown error. ", [&] {
        long k = key;
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, k, table, keyColumn, ado::adLockOptimistic);
        // A positive key without a row is inserted under that same key, and key 0 is inserted as
        // 0; only a negative key draws a new one.
        if (rs->GetRecordCount() == 0 || k <= 0) {
            if (k < 0) {
                k = CPersist::GetNewPrimaryKey(connection, table, keyColumn);
                key = static_cast<int>(k);
            }
            rs->AddNew();
            daxLayer::SetField(rs, keyColumn, k);
        }
        daxLayer::SetField(rs, nameColumn, name);
        rs->Update();
        rs->Close();
        return 0;
    });
    if (saved)
        return *saved;
    // A refused row is told apart from other failures and returns before the ADO error text is
    // appended.
    if (saved.RowRefused())
        return 2;
    error += TraceADOErrors(connection);
    return 1;
}

} // namespace

int CProductInfo::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    return SaveKeyAndName(connection, error, L"ProductCode", L"ProductKey", L"ProductName", m_key, m_name);
}

int CSupplierInfo::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    return SaveKeyAndName(connection, error, L"Supplier", L"SupplierKey", L"SupplierName", m_key, m_name);
}
