/*
 * Maps full login names to numeric owner ids and back through the OwnerLookup table. Each of the
 * three functions runs its database work as a lambda inside Framed, and returns 0 on success or
 * nonzero on failure with text appended to error. The lambdas only note which expected problem
 * occurred in a local variable; the matching message is added after the frame returns. A lookup by
 * name can hand over to AddOwner, which lets a stored procedure settle the id.
 */
#include "foundation/persist/Owners.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/types/RandomKey.h"
#include "platform/win/TextConversion.h"

namespace CPersist {

namespace {

using ado::Variant;
using detail::Framed;

Variant Int(long v)
{
    return Variant::FromI4(static_cast<std::int32_t>(v));
}

const char* const kNoOwner = "No owner id found for this name.";
const char* const kDuplicates = "Duplicate entries found.";

} // namespace

int GetOwnerIdByFullName(_ConnectionPtr connection, const std::string& fullName, long& ownerId, bool add,
                         std::string& error)
{
    // Starts as Found, so a failure that ends the lambda before the count is examined keeps that
    // value and gets no second message in the switch below.
    enum class Outcome
    {
        Found,
        Missing,
        Duplicates,
    };
    Outcome outcome = Outcome::Found;
    const int result = Framed(connection, error, nullptr, [&] {
        _RecordsetPtr rs =
            daxLayer::GetRecordsetPtr(connection, L"SELECT OwnerId FROM OwnerLookup WHERE OwnerFullName = ?",
                                      ado::adLockOptimistic, {Variant::FromUtf8(fullName)});
        const long count = rs->GetRecordCount();
        if (count == 0) {
            outcome = Outcome::Missing;
            return 1;
        }
        if (count > 1) {
            outcome = Outcome::Duplicates;
            return 1;
        }
        daxLayer::GetField(rs, L"OwnerId", ownerId, -1L);
        return 0;
    });
    if (result == 0)
        return 0;
    switch (outcome) {
    case Outcome::Missing:
        // The lookup's frame has ended by now, and AddOwner opens its own. Its result replaces the
        // 1 of the lookup, so a missing name that is added successfully counts as success.
        if (add)
            return AddOwner(connection, fullName, ownerId, error);
        error += kNoOwner;
        break;
    case Outcome::Duplicates:
        error += kDuplicates;
        break;
    case Outcome::Found:
        break; // a failure: the frame has written its text
    }
    return 1;
}

// Zero or several rows for the id both give 1 and leave fullName as the caller passed it.
int GetOwnerFullNameById(_ConnectionPtr connection, std::string& fullName, long ownerId, std::string& error)
{
    // Doubles as the flag for an expected failure: null means that exactly one row was not ruled
    // out, or that the frame failed by itself and has its own text.
    const char* message = nullptr;
    const int result = Framed(connection, error, nullptr, [&] {
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, ownerId, L"OwnerLookup", L"OwnerId", ado::adLockOptimistic);
        const long count = rs->GetRecordCount();
        if (count > 1)
            message = kDuplicates;
        else if (count == 0)
            message = kNoOwner;
        if (message != nullptr)
            return 1;
        daxLayer::GetField(rs, L"OwnerFullName", fullName, std::string());
        return 0;
    });
    if (message != nullptr)
        error += message;
    return result;
}

int AddOwner(_ConnectionPtr connection, const std::string& fullName, long& ownerId, std::string& error)
{
    bool tooLong = false;
    bool untyped = false;
    const int result = Framed(connection, error, nullptr, [&] {
        ulvo::CRandomKey generator;
        // A random candidate for a new id. The procedure's answer overwrites it below, so callers
        // must use ownerId only after a return of 0.
        ownerId = generator.NextKey();
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"sp_GetOwnerId");
        const std::wstring wideName = win::Utf8ToWide(fullName);
        // The limit counts UTF-16 units, not the bytes of fullName: 60 letters of two UTF-8 bytes
        // each are 120 bytes but 60 units, and pass. Exactly 100 units pass, 101 do not.
        if (wideName.size() > kMaxOwnerFullNameLength) {
            tooLong = true;
            return 1;
        }
        command->PutNamedParameters(true);
        auto* params = command->GetParameters();
        params->Append(command->CreateParameter(L"@intRandomNumber", ado::adInteger, ado::adParamInput, 4,
                                                Int(ownerId)));
        params->Append(command->CreateParameter(L"@strFullName", ado::adBSTR, ado::adParamInput,
                                                static_cast<long>(wideName.size()),
                                                Variant::FromString(wideName)));
        params->Append(
            command->CreateParameter(L"@intUserID", ado::adInteger, ado::adParamOutput, 4, Int(ownerId)));
        // ADO fills output parameters only once a returned recordset is closed, so this must come
        // before reading @intUserID.
        if (_RecordsetPtr rows = command->Execute(nullptr, ado::adCmdStoredProc); rows && rows->IsOpen())
            rows->Close();
        const Variant id = params->GetItem(L"@intUserID")->GetValue();
        // A NULL output arrives with another variant type, so it is refused here instead of being
        // read as a number.
        if (id.Type() != ado::VT_I4) {
            untyped = true;
            return 1;
        }
        ownerId = id.I4();
        return 0;
    });
    if (tooLong)
        error += "Domain name + user name exceed maximum length (100)";
    else if (untyped)
        error += "Owner Id return type not defined.";
    return result;
}

} // namespace CPersist
