/*
 * Runs a command's text on its connection, either as one SQL statement or as a procedure looked up
 * in the program's own catalogue. Execute picks the path: a statement gets the input values by
 * position, while ExecuteProcedure matches the caller's parameters to the declared ones, calls the
 * body and writes results back into the same parameter objects. Both paths lend the command's
 * timeout to the connection for the run and put the connection's own back afterwards.
 */
#include "platform/ado/Command.h"

#include "platform/ado/Backend.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/ProcedureCatalogue.h"
#include "platform/ado/Recordset.h"

#include <limits>

namespace ado {

namespace {

// An output value in the type the caller declared for its parameter.
Variant AsParameterType(const Variant& v, DataTypeEnum type)
{
    // Empty becomes Null as well, so the caller sees a single "no value" whatever type the
    // parameter has.
    if (v.IsEmptyOrNull())
        return Variant::Null();
    std::int64_t i = 0;
    double d = 0;
    switch (type) {
    case adSmallInt:
        // The range is checked before the narrowing cast. 40000 for adSmallInt fails it, leaves
        // the switch and comes back in the type it had, not wrapped to a negative number.
        if (v.ToInt64(i) && i >= std::numeric_limits<std::int16_t>::min() &&
            i <= std::numeric_limits<std::int16_t>::max())
            return Variant::FromI2(static_cast<std::int16_t>(i));
        break;
    case adInteger:
        if (v.ToInt64(i) && i >= std::numeric_limits<std::int32_t>::min() &&
            i <= std::numeric_limits<std::int32_t>::max())
            return Variant::FromI4(static_cast<std::int32_t>(i));
        break;
    case adBigInt:
        if (v.ToInt64(i))
            return Variant::FromI8(i);
        break;
    case adUnsignedTinyInt:
        if (v.ToInt64(i) && i >= 0 && i <= 255)
            return Variant::FromUI1(static_cast<std::uint8_t>(i));
        break;
    case adBoolean:
        if (v.ToInt64(i))
            return Variant::FromBool(i != 0);
        break;
    case adDouble:
    case adSingle:
        // Text is kept out of the conversion: a string "1.5" for adDouble stays a string.
        if (v.Type() != VT_BSTR && v.ToDouble(d))
            return Variant::FromR8(d);
        break;
    case adDate:
    case adDBTimeStamp:
        if (v.Type() == VT_DATE)
            return v;
        // Only floating-point values are taken as a date's number; an integer falls through to the
        // end unchanged.
        if ((v.Type() == VT_R8 || v.Type() == VT_R4) && v.ToDouble(d))
            return Variant::FromDate(d);
        break;
    case adBSTR:
    case adChar:
    case adVarChar:
    case adLongVarChar:
    case adVarWChar:
    case adLongVarWChar:
        if (v.Type() == VT_BSTR)
            return v;
        // A whole number becomes its decimal text, 42 giving "42".
        if (v.ToInt64(i))
            return Variant::FromString(std::to_wstring(i));
        break;
    default:
        break;
    }
    // A value that does not fit the declared type is handed over as it is, so callers must not
    // count on the type they declared.
    return v;
}

} // namespace

std::shared_ptr<Parameter> Parameters::GetItem(const std::wstring& name) const
{
    // Both sides are folded before comparing; where two names fold alike, the parameter added
    // first wins.
    const std::wstring key = FoldName(name);
    for (const auto& p : items_)
        if (FoldName(p->GetName()) == key)
            return p;
    throw ComError(ADO_E_ITEMNOTFOUND, L"The command has no parameter named \"" + name + L"\".",
                   ErrorKind::ItemNotFound);
}

std::shared_ptr<Parameter> Parameters::GetItem(long index) const
{
    // Positions start at 0. The negative test must come before the cast below, which would turn -1
    // into a huge index.
    if (index < 0 || index >= GetCount())
        throw ComError(ADO_E_ITEMNOTFOUND,
                       L"The command has no parameter at position " + std::to_wstring(index) + L".",
                       ErrorKind::ItemNotFound);
    return items_[static_cast<std::size_t>(index)];
}

std::shared_ptr<Command> Command::Create()
{
    auto command = std::shared_ptr<Command>(new Command());
    // Copied once at creation: a later change of the wait limits does not reach this command.
    command->timeout_ = GetWaitLimits().commandSeconds;
    return command;
}

std::shared_ptr<Parameter> Command::CreateParameter(const std::wstring& name, DataTypeEnum type,
                                                    ParameterDirectionEnum direction, long size,
                                                    const Variant& value) const
{
    return std::make_shared<Parameter>(name, type, direction, size, value);
}

std::shared_ptr<Recordset> Command::Execute(Variant* recordsAffected, long options)
{
    // Comes before the choice of path, since ExecuteProcedure dereferences connection_ without a
    // test of its own.
    if (!connection_ || !connection_->IsOpen())
        throw ComError(ADO_E_OPERATIONNOTALLOWED, L"The command has no open connection.", ErrorKind::Closed);
    // The type set on the command decides first; the options count only while it is adCmdUnknown.
    // adCmdUnspecified is -1, with every bit set, so without its own test it would pass the mask
    // as a stored procedure.
    const bool procedure =
        type_ == adCmdStoredProc || (type_ == adCmdUnknown && options != adCmdUnspecified &&
                                     (options & adCmdStoredProc) == adCmdStoredProc);
    if (procedure)
        return ExecuteProcedure(recordsAffected);

    // Values go to the '?' placeholders in the order of the collection; names play no part here.
    // Output parameters are skipped and take up no placeholder.
    std::vector<Variant> values;
    for (long i = 0; i < parameters_.GetCount(); ++i) {
        const auto p = parameters_.GetItem(i);
        if (p->GetDirection() == adParamInput || p->GetDirection() == adParamInputOutput)
            values.push_back(p->GetValue());
    }
    const long saved = connection_->GetCommandTimeout();
    connection_->PutCommandTimeout(timeout_);
    detail::StatementResult r;
    try {
        r = connection_->RunStatement(text_, values);
    } catch (...) {
        connection_->PutCommandTimeout(saved);
        throw;
    }
    connection_->PutCommandTimeout(saved);
    if (recordsAffected != nullptr)
        *recordsAffected = Variant::FromI4(static_cast<std::int32_t>(r.rowsAffected));
    if (!r.returnsRows)
        return Recordset::Create();
    return Recordset::FromSnapshot(std::move(r.snapshot), connection_);
}

std::shared_ptr<Recordset> Command::ExecuteProcedure(Variant* recordsAffected)
{
    Connection& conn = *connection_;
    const ProcedureDefinition* def = ProcedureCatalogue::Instance().Find(text_);
    // What follows relies on Fail throwing: def is dereferenced without another test.
    if (def == nullptr)
        conn.Fail(ComError(E_FAIL, L"The stored procedure \"" + text_ + L"\" does not exist.",
                           ErrorKind::Statement));

    // Match the caller's parameters to the procedure's.
    std::vector<const ProcedureParameter*> matched;
    // Keyed by the folded declared name, so named and positional calls end in the same map.
    // matched gets one entry per caller parameter, at the same index, for the write-back at the
    // end.
    std::map<std::wstring, Variant> inputs;
    for (long i = 0; i < parameters_.GetCount(); ++i) {
        const auto p = parameters_.GetItem(i);
        const ProcedureParameter* target = nullptr;
        if (named_) {
            for (const auto& d : def->parameters)
                if (FoldName(d.name) == FoldName(p->GetName()))
                    target = &d;
            if (target == nullptr)
                conn.Fail(ComError(E_FAIL,
                                   L"The procedure \"" + def->name + L"\" has no parameter named \"" +
                                       p->GetName() + L"\".",
                                   ErrorKind::Statement));
        } else {
            // Output parameters take a position too. With two declared parameters, indexes 0 and 1
            // pass and a third is refused.
            if (static_cast<std::size_t>(i) >= def->parameters.size())
                conn.Fail(ComError(E_FAIL,
                                   L"The procedure \"" + def->name + L"\" was given too many parameters.",
                                   ErrorKind::Statement));
            target = &def->parameters[static_cast<std::size_t>(i)];
        }
        matched.push_back(target);
        if (p->GetDirection() == adParamInput || p->GetDirection() == adParamInputOutput)
            inputs[FoldName(target->name)] = p->GetValue();
    }
    // Fills what the caller gave no input for. A default applies whatever the direction; without
    // one, only a pure input parameter is an error, and the others stay absent from the map.
    for (const auto& d : def->parameters) {
        if (inputs.count(FoldName(d.name)) != 0)
            continue;
        if (d.defaultValue) {
            inputs[FoldName(d.name)] = *d.defaultValue;
        } else if (d.direction == adParamInput) {
            conn.Fail(ComError(E_FAIL,
                               L"The procedure \"" + def->name + L"\" expects the parameter \"" + d.name +
                                   L"\", which was not supplied.",
                               ErrorKind::Statement));
        }
    }

    ProcedureCall call(conn, std::move(inputs));
    const long saved = conn.GetCommandTimeout();
    conn.PutCommandTimeout(timeout_);
    std::shared_ptr<Recordset> result;
    try {
        result = def->body(call);
    } catch (const ComError&) {
        conn.PutCommandTimeout(saved);
        throw; // already in the connection's error list
    } catch (const std::exception& e) {
        // Restored before Fail, which leaves by throwing.
        conn.PutCommandTimeout(saved);
        conn.Fail(ComError(E_FAIL,
                           std::wstring(L"The procedure \"") + def->name + L"\" failed: " +
                               QString::fromUtf8(e.what()).toStdWString(),
                           ErrorKind::Other));
    }
    conn.PutCommandTimeout(saved);

    // Every parameter that is not input-only is overwritten, found by its declared name rather
    // than the caller's. One the body left unset becomes Null, so an input/output parameter does
    // not keep the value passed in.
    for (long i = 0; i < parameters_.GetCount(); ++i) {
        const auto p = parameters_.GetItem(i);
        if (p->GetDirection() == adParamInput)
            continue;
        const auto& outputs = call.Outputs();
        const auto it = outputs.find(FoldName(matched[static_cast<std::size_t>(i)]->name));
        p->PutValue(it == outputs.end() ? Variant::Null() : AsParameterType(it->second, p->GetType()));
    }
    // A fixed -1, not a count: the rows touched by the body's statements are not added up.
    if (recordsAffected != nullptr)
        *recordsAffected = Variant::FromI4(-1);
    return result ? result : Recordset::Create();
}

} // namespace ado
