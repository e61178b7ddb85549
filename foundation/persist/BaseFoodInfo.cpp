#include "foundation/persist/BaseFoodInfo.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/services/LogonUserName.h"

namespace CPersist {

namespace {

using ado::Variant;
using detail::Framed;

_RecordsetPtr FoodRow(const _ConnectionPtr& connection, long key)
{
    return daxLayer::GetRecordsetPtr(connection, L"SELECT * FROM BaseFoodName WHERE PrimaryKey=?",
                                     ado::adLockOptimistic,
                                     {Variant::FromI4(static_cast<std::int32_t>(key))});
}

} // namespace

int GetBaseFoodModifyDate(_ConnectionPtr connection, long key, SYSTEMTIME& modifyDate,
                          std::string& description, std::string& error)
{
    return Framed(connection, error, " CPersist::GetBaseFoodModifyDate ", [&] {
        _RecordsetPtr rs = FoodRow(connection, key);
        const long count = rs->GetRecordCount();
        description.clear();
        if (count == 1) {
            daxLayer::GetField(rs, L"ModifyDate", modifyDate);
            daxLayer::GetField(rs, L"Description", description, std::string());
        } else if (count == 0) {
            error += " No key found in call to GetBaseFoodModifyDate";
        }
        return 0;
    });
}

int ReadModifyDateForSave(_ConnectionPtr connection, long key, SYSTEMTIME& modifyDate, bool& found,
                          std::string& error)
{
    return Framed(connection, error, " CPersist::ReadModifyDateForSave ", [&] {
        const bool postgres = connection->GetProvider() == ado::Provider::PostgreSQL;
        _RecordsetPtr rs =
            connection->Query(std::wstring(L"SELECT ModifyDate FROM BaseFoodName WHERE PrimaryKey = ?") +
                                  (postgres ? L" FOR UPDATE" : L""),
                              {Variant::FromI4(static_cast<std::int32_t>(key))});
        found = !rs->GetEndOfFile();
        modifyDate = SYSTEMTIME();
        if (found)
            daxLayer::GetField(rs, L"ModifyDate", modifyDate);
        return 0;
    });
}

int GetBaseFoodInfo(_ConnectionPtr connection, long key, CBaseFoodNameInfo& info, std::string& error)
{
    return Framed(connection, error, " CPersist::GetBaseFoodInfo ", [&] {
        _RecordsetPtr rs = FoodRow(connection, key);
        const long count = rs->GetRecordCount();
        if (count == 1) {
            CBaseFoodNameInfo read = info;
            daxLayer::GetField(rs, L"Description", read.Description, std::string());
            daxLayer::GetField(rs, L"UlvoCode", read.UlvoCode, -1L);
            daxLayer::GetField(rs, L"ModifyDate", read.ModifyDate);
            daxLayer::GetField(rs, L"CreateDate", read.CreateDate);
            info = read;
        } else if (count == 0) {
            error += " No key found in call to GetBaseFoodInfo";
        }
        return 0;
    });
}

int GetDatabaseUserName(_ConnectionPtr connection, std::string& userName, std::string& error)
{
    return Framed(connection, error, " CPersist::GetDatabaseUserName ", [&] {
        _RecordsetPtr rs =
            connection && connection->GetProvider() == ado::Provider::PostgreSQL
                ? daxLayer::GetRecordsetPtr(connection, L"SELECT CAST(session_user AS TEXT) AS SystemUser",
                                            ado::adLockOptimistic)
                : daxLayer::GetRecordsetPtr(connection, L"SELECT ? AS SystemUser", ado::adLockOptimistic,
                                            {Variant::FromUtf8(GetLogonUserName())});
        std::string name;
        if (!rs->GetEndOfFile())
            daxLayer::GetField(rs, L"SystemUser", name, std::string());
        userName = name;
        return 0;
    });
}

} // namespace CPersist
