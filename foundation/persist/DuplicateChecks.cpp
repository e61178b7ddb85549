/*
 * Looks up whether a name, key, person name, user code or common name is already in use. Item
 * names and item keys go through stored procedures: AppendItemOutputs declares the outputs that
 * describe a found item, and RunDuplicateCheck executes the command and reads them back. The other
 * three checks query their tables directly and decide by the number of rows. Each check runs its
 * body inside Framed, so an exception turns into result 1 with its text appended, and no state is
 * kept between calls.
 */
#include "foundation/persist/DuplicateChecks.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "platform/win/OleDate.h"
#include "platform/win/TextConversion.h"

#include <cstdint>

namespace CPersist {

namespace {

using ado::Variant;
using detail::Framed;

// A long can be 64 bits wide, while the parameters are 32-bit integers, so a key has to fit in 32
// bits to arrive unchanged.
Variant Int(long v)
{
    return Variant::FromI4(static_cast<std::int32_t>(v));
}

// The procedures' "not set" for their outputs, a 16-bit -1 for every type.
const Variant kUnset = Variant::FromI2(-1);

void AppendParameter(const _CommandPtr& command, const wchar_t* name, ado::DataTypeEnum type,
                     ado::ParameterDirectionEnum direction, long size, const Variant& value)
{
    command->GetParameters()->Append(command->CreateParameter(name, type, direction, size, value));
}

// The output parameters that describe an existing item.
void AppendItemOutputs(const _CommandPtr& command, bool withName)
{
    // The -1 put in here is also what RunDuplicateCheck takes for "no item found".
    AppendParameter(command, L"@intPK", ado::adInteger, ado::adParamOutput, 8, Int(-1));
    AppendParameter(command, L"@intUC", ado::adInteger, ado::adParamOutput, 8, Int(-1));
    // Only for the key check: in the name check @strName is already the input parameter.
    if (withName)
        AppendParameter(command, L"@strName", ado::adBSTR, ado::adParamOutput, 60, Variant::FromString(L""));
    AppendParameter(command, L"@intType", ado::adSmallInt, ado::adParamOutput, 8, kUnset);
    AppendParameter(command, L"@dtCreate", ado::adDate, ado::adParamOutput, 8, kUnset);
    AppendParameter(command, L"@dtMod", ado::adDate, ado::adParamOutput, 8, kUnset);
}

// Accepts both integer widths, because an output may hold a 32-bit key or the 16-bit kUnset. Any
// other type, such as null, reads as -1, which for @intPK means that nothing was found.
long IntegerOut(const _CommandPtr& command, const wchar_t* name)
{
    const Variant v = command->GetParameters()->GetItem(name)->GetValue();
    switch (v.Type()) {
    case ado::VT_I4:
        return v.I4();
    case ado::VT_I2:
        return v.I2();
    default:
        return -1;
    }
}

SYSTEMTIME DateOut(const _CommandPtr& command, const wchar_t* name)
{
    SYSTEMTIME time;
    const Variant v = command->GetParameters()->GetItem(name)->GetValue();
    // The type is tested first because an output left at kUnset holds a 16-bit integer, not a
    // date.
    if (v.Type() == ado::VT_DATE && !win::VariantTimeToSystemTime(v.Date(), time))
        time = SYSTEMTIME();
    return time;
}

// Runs a duplicate procedure; 2 with the item described when it found one.
int RunDuplicateCheck(const _CommandPtr& command, const std::string& name, bool nameFromProcedure,
                      std::string& message, CDuplicateItemInfo* item)
{
    // Any recordset is closed before the outputs are read, since ADO may deliver output parameters
    // only after that.
    if (_RecordsetPtr rows = command->Execute(nullptr, ado::adCmdStoredProc); rows && rows->IsOpen())
        rows->Close();
    const long key = IntegerOut(command, L"@intPK");
    // Leaves message and item untouched when there is no duplicate.
    if (key == -1)
        return 0;
    CDuplicateItemInfo found;
    found.PrimaryKey = key;
    found.UlvoCode = IntegerOut(command, L"@intUC");
    found.DataType = IntegerOut(command, L"@intType");
    found.CreateDate = DateOut(command, L"@dtCreate");
    found.ModifyDate = DateOut(command, L"@dtMod");
    std::string existingName = name;
    // The key check has no name from its caller, so its message uses the one the procedure found;
    // the name check repeats the caller's own spelling.
    if (nameFromProcedure) {
        const Variant v = command->GetParameters()->GetItem(L"@strName")->GetValue();
        existingName = v.Type() == ado::VT_BSTR ? win::WideToUtf8(v.String()) : std::string();
    }
    if (item != nullptr)
        *item = found;
    // Replaces the text, whereas a failure caught by Framed is appended to it.
    message = existingName + " already exists";
    return 2;
}

} // namespace

int CheckDuplicateName(_ConnectionPtr connection, const std::string& name, long supplierKey, long productKey,
                       std::string& message, CDuplicateItemInfo* item)
{
    return Framed(connection, message, nullptr, [&] {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"spRET_SEARCH_DupeNameCheck");
        const std::wstring wideName = win::Utf8ToWide(name);
        // The size counts wide characters, not UTF-8 bytes: "Crème" is 5 here, though it takes 6
        // bytes in name.
        AppendParameter(command, L"@strName", ado::adBSTR, ado::adParamInput,
                        static_cast<long>(wideName.size()), Variant::FromString(wideName));
        // The procedure is given 0 for "none", so -1 and 0 ask the same question for supplier and
        // product alike.
        AppendParameter(command, L"@iSupp", ado::adInteger, ado::adParamInput, 0,
                        Int(supplierKey == -1 ? 0 : supplierKey));
        AppendParameter(command, L"@iPC", ado::adInteger, ado::adParamInput, 0,
                        Int(productKey == -1 ? 0 : productKey));
        AppendItemOutputs(command, false);
        return RunDuplicateCheck(command, name, false, message, item);
    });
}

int CheckDuplicateKey(_ConnectionPtr connection, long key, std::string& message, CDuplicateItemInfo* item)
{
    return Framed(connection, message, nullptr, [&] {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"spRET_SEARCH_DupePKCheck");
        AppendParameter(command, L"@iPK", ado::adInteger, ado::adParamInput, 8, Int(key));
        AppendItemOutputs(command, true);
        // The empty name is never used, because the flag makes the message take its name from
        // @strName.
        return RunDuplicateCheck(command, std::string(), true, message, item);
    });
}

int CheckDuplicatePersonName(_ConnectionPtr connection, const std::string& firstName,
                             const std::string& lastName, std::string& error)
{
    return Framed(connection, error, nullptr, [&] {
        // The values are bound in the order of the conditions, first name before last name;
        // swapping one pair alone would compare the wrong columns.
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection,
            L"SELECT *  FROM Person WHERE " +
                ado::sql::EqualsInsensitive(L"FirstName", connection->GetProvider()) + L" AND " +
                ado::sql::EqualsInsensitive(L"LastName", connection->GetProvider()),
            ado::adLockOptimistic, {Variant::FromUtf8(firstName), Variant::FromUtf8(lastName)});
        return rs->GetRecordCount() == 0 ? 0 : 2;
    });
}

int CheckDuplicateUserCode(_ConnectionPtr connection, long key, const std::string& userCode,
                           std::string& error, std::string* holder)
{
    return Framed(connection, error, nullptr, [&] {
        // Runs ahead of the count so that the name is filled in even when the answer is 1 for
        // several rows. The join needs a BaseFoodName row: a code whose item has none leaves
        // holder empty but still counts below.
        if (holder != nullptr) {
            // Cleared first, so a name from an earlier call cannot pass for this answer.
            holder->clear();
            _RecordsetPtr held = daxLayer::GetRecordsetPtr(
                connection,
                L"SELECT n.Description FROM BaseFoodUserCode u JOIN BaseFoodName n ON n.PrimaryKey = "
                L"u.PrimaryKey WHERE u.UserCode = ? AND u.PrimaryKey <> ? ORDER BY n.PrimaryKey",
                ado::adLockReadOnly,
                {Variant::FromUtf8(userCode), Variant::FromI4(static_cast<std::int32_t>(key))});
            if (!held->GetEndOfFile())
                daxLayer::GetField(held, L"Description", *holder, std::string());
        }
        _RecordsetPtr rs =
            daxLayer::GetRecordsetPtr(connection, L"SELECT *  FROM BaseFoodUserCode WHERE UserCode = ?",
                                      ado::adLockOptimistic, {Variant::FromUtf8(userCode)});
        const long count = rs->GetRecordCount();
        if (count == 0)
            return 0;
        // Key -1 stands for an item without a row of its own, so any holder is another item.
        if (key == -1)
            return 2;
        if (count > 1)
            return 1;
        long holder = -1;
        daxLayer::GetField(rs, L"PrimaryKey", holder, -1L);
        // With a single row the owner decides: for key 12, a row of item 12 gives 0 and a row of
        // item 15 gives 2.
        return holder == key ? 0 : 2;
    });
}

int FindCommonName(_ConnectionPtr connection, long& key, const std::string& commonName, std::string& error)
{
    return Framed(connection, error, nullptr, [&] {
        // Plain equality compares letter case and accents on every backend.
        _RecordsetPtr rs =
            daxLayer::GetRecordsetPtr(connection, L"SELECT *  FROM BaseFoodCommonName WHERE CommonName = ?",
                                      ado::adLockOptimistic, {Variant::FromUtf8(commonName)});
        const long count = rs->GetRecordCount();
        if (count == 0)
            return 0;
        // Several rows give no single key to hand back, so key keeps its value and no text is
        // added.
        if (count > 1)
            return 1;
        daxLayer::GetField(rs, L"CommonNameKey", key, -1L);
        return 2;
    });
}

} // namespace CPersist
