#pragma once
// The database's stored procedures, written once in C++ and run the same way
// on every backend: a command of type adCmdStoredProc finds its procedure
// here by name (ignoring case) and calls it with its parameters on the
// command's connection.

#include "platform/ado/AdoEnums.h"
#include "platform/ado/Variant.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ado {

class Connection;
class Recordset;

struct ProcedureParameter
{
    std::wstring name; // with its '@'
    DataTypeEnum type = adInteger;
    ParameterDirectionEnum direction = adParamInput;
    std::optional<Variant> defaultValue; // an input without one must be supplied
};

class ProcedureCall
{
public:
    ProcedureCall(Connection& connection, std::map<std::wstring, Variant> inputs)
        : connection_(connection), inputs_(std::move(inputs))
    {
    }
    Connection& GetConnection() { return connection_; }
    // The value of an input (or input-output) parameter; EMPTY when unknown.
    const Variant& In(const std::wstring& name) const;
    // Lenient readers of inputs: a number given as any numeric type or as text.
    long InLong(const std::wstring& name, long fallback = 0) const;
    std::wstring InString(const std::wstring& name) const;
    bool IsNull(const std::wstring& name) const { return In(name).IsEmptyOrNull(); }
    void SetOut(const std::wstring& name, Variant value);
    const std::map<std::wstring, Variant>& Outputs() const { return outputs_; }

private:
    Connection& connection_;
    std::map<std::wstring, Variant> inputs_;
    std::map<std::wstring, Variant> outputs_;
};

using ProcedureBody = std::function<std::shared_ptr<Recordset>(ProcedureCall&)>;

struct ProcedureDefinition
{
    std::wstring name;
    std::vector<ProcedureParameter> parameters;
    ProcedureBody body; // returns the result rows, or null for none
};

class ProcedureCatalogue
{
public:
    static ProcedureCatalogue& Instance();
    // Replaces a procedure of the same name.
    void Register(ProcedureDefinition definition);
    // Forgets the procedure of that name, if there is one.
    void Unregister(const std::wstring& name);
    const ProcedureDefinition* Find(const std::wstring& name) const;
    std::vector<std::wstring> Names() const;

private:
    std::map<std::wstring, ProcedureDefinition> procedures_; // by lower-case name
};

// Lower-case key for names of procedures and parameters.
std::wstring FoldName(const std::wstring& name);

} // namespace ado
