#pragma once
// Commands: stored procedures (from the procedure catalogue) and statements
// with '?' placeholders, with input and output parameters.

#include "platform/ado/AdoEnums.h"
#include "platform/ado/ComError.h"
#include "platform/ado/Variant.h"

#include <memory>
#include <string>
#include <vector>

namespace ado {

class Connection;
class Recordset;

class Parameter
{
public:
    Parameter(std::wstring name, DataTypeEnum type, ParameterDirectionEnum direction, long size,
              Variant value)
        : name_(std::move(name)), type_(type), direction_(direction), size_(size), value_(std::move(value))
    {
    }
    const std::wstring& GetName() const { return name_; }
    DataTypeEnum GetType() const { return type_; }
    ParameterDirectionEnum GetDirection() const { return direction_; }
    long GetSize() const { return size_; }
    const Variant& GetValue() const { return value_; }
    void PutValue(Variant value) { value_ = std::move(value); }

private:
    std::wstring name_;
    DataTypeEnum type_;
    ParameterDirectionEnum direction_;
    long size_;
    Variant value_;
};

class Parameters
{
public:
    void Append(std::shared_ptr<Parameter> parameter) { items_.push_back(std::move(parameter)); }
    long GetCount() const { return static_cast<long>(items_.size()); }
    // By name (ignoring case); throws ComError (ItemNotFound) when missing.
    std::shared_ptr<Parameter> GetItem(const std::wstring& name) const;
    std::shared_ptr<Parameter> GetItem(long index) const;
    void Clear() { items_.clear(); }

private:
    std::vector<std::shared_ptr<Parameter>> items_;
};

class Command
{
public:
    static std::shared_ptr<Command> Create();

    void PutRefActiveConnection(std::shared_ptr<Connection> connection)
    {
        connection_ = std::move(connection);
    }
    std::shared_ptr<Connection> GetActiveConnection() const { return connection_; }
    void PutCommandText(const std::wstring& text) { text_ = text; }
    const std::wstring& GetCommandText() const { return text_; }
    void PutCommandType(int type) { type_ = type; }
    int GetCommandType() const { return type_; }
    // True: parameters are matched to the procedure's by name; false: by position.
    void PutNamedParameters(bool named) { named_ = named; }
    bool GetNamedParameters() const { return named_; }
    void PutCommandTimeout(long seconds) { timeout_ = seconds; }
    long GetCommandTimeout() const { return timeout_; }

    std::shared_ptr<Parameter> CreateParameter(const std::wstring& name, DataTypeEnum type,
                                               ParameterDirectionEnum direction, long size,
                                               const Variant& value = Variant()) const;
    Parameters* GetParameters() { return &parameters_; }

    // Runs the command. A procedure or statement with rows returns them as a
    // recordset; otherwise a closed recordset. Output parameters hold their
    // values afterwards.
    std::shared_ptr<Recordset> Execute(Variant* recordsAffected = nullptr, long options = adCmdUnspecified);

private:
    Command() = default;
    std::shared_ptr<Recordset> ExecuteProcedure(Variant* recordsAffected);

    std::shared_ptr<Connection> connection_;
    std::wstring text_;
    int type_ = adCmdUnknown;
    bool named_ = false;
    long timeout_ = 30;
    Parameters parameters_;
};

} // namespace ado
