#pragma once
// One typed setting of a label: an option key, an optional nutrient key and a
// value of one of six data types. Values are stored in the database as text
// (GetFields / SetValueText) and handed to the option store through a typed
// holder whose alternative must match the value's own type.
//
// Stored texts are read strictly: a flag is exactly "0" or "1", an integer a
// whole decimal number, a double one number and nothing else. A text that is
// not a value of the type leaves the value unchanged and answers false; the
// factory then falls back to the option's display default and says so.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

// Data type numbers, stored with each value.
enum ELabelOptionDataType
{
    kLODataTypeEnumeration = 1,
    kLODataTypeRounding = 2,
    kLODataTypeDouble = 3,
    kLODataTypeBoolean = 4,
    kLODataTypeInteger = 5,
    kLODataTypeString = 6,
};

// The typed form a value is read into and written from: a 32-bit integer for
// enumerations, roundings and integers, a double, a flag, or a text.
using CLOTypedValue = std::variant<std::int32_t, double, bool, std::string>;

class CLOInterface
{
public:
    CLOInterface(int optionKey, int nutrientKey);
    virtual ~CLOInterface() = default;
    CLOInterface(const CLOInterface&) = delete;
    CLOInterface& operator=(const CLOInterface&) = delete;

    // A new value of the same class, keys and value; null when the keys are
    // not a valid pair.
    virtual std::unique_ptr<CLOInterface> Clone() const = 0;
    // Copies keys and value from a value of the same class; false (nothing
    // changed) for a value of another class.
    virtual bool CopyFrom(const CLOInterface& other) = 0;
    virtual int GetDataType() const = 0;
    // The three stored fields: option key, nutrient key and the text form.
    void GetFields(int& optionKey, int& nutrientKey, std::string& text) const;
    // Writes the value into the destination when the destination holds the
    // alternative of this value's type; false (destination untouched) otherwise.
    virtual bool GetValueBytes(CLOTypedValue& destination) const = 0;
    virtual std::string GetValueText() const = 0;
    // Parses a stored text; false, with the value unchanged, when the text is
    // not a value of this type.
    virtual bool SetValueText(const std::string& text) = 0;
    // Takes the value from a holder of this value's type; false (value
    // unchanged) for any other alternative.
    virtual bool SetValueBytes(const CLOTypedValue& source) = 0;
    virtual bool IsValid() const;

    int GetOptionKey() const { return m_optionKey; }
    int GetNutrientKey() const { return m_nutrientKey; }

protected:
    void CopyKeys(const CLOInterface& other);

private:
    int m_optionKey;
    int m_nutrientKey;
};

class CLOInteger : public CLOInterface
{
public:
    CLOInteger(int optionKey, int nutrientKey);

    std::unique_ptr<CLOInterface> Clone() const override;
    bool CopyFrom(const CLOInterface& other) override;
    int GetDataType() const override { return kLODataTypeInteger; }
    bool GetValueBytes(CLOTypedValue& destination) const override;
    std::string GetValueText() const override;
    bool SetValueText(const std::string& text) override;
    bool SetValueBytes(const CLOTypedValue& source) override;
    bool IsValid() const override;

    std::int32_t GetValue() const { return m_value; }
    void SetValue(std::int32_t value) { m_value = value; }

private:
    std::int32_t m_value = 0;
};

class CLOEnumeration : public CLOInteger
{
public:
    using CLOInteger::CLOInteger;
    std::unique_ptr<CLOInterface> Clone() const override;
    int GetDataType() const override { return kLODataTypeEnumeration; }
};

class CLORounding : public CLOInteger
{
public:
    using CLOInteger::CLOInteger;
    std::unique_ptr<CLOInterface> Clone() const override;
    int GetDataType() const override { return kLODataTypeRounding; }
};

class CLODouble : public CLOInterface
{
public:
    CLODouble(int optionKey, int nutrientKey);

    std::unique_ptr<CLOInterface> Clone() const override;
    bool CopyFrom(const CLOInterface& other) override;
    int GetDataType() const override { return kLODataTypeDouble; }
    bool GetValueBytes(CLOTypedValue& destination) const override;
    // Two decimals, no zero before the point, trailing zeros dropped: 2.0 gives
    // "2", 0.5 gives ".5", 0 gives "0".
    std::string GetValueText() const override;
    bool SetValueText(const std::string& text) override;
    bool SetValueBytes(const CLOTypedValue& source) override;

    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    int GetDecimalPlaces() const { return m_decimalPlaces; }

private:
    int m_decimalPlaces = 2;
    double m_value = 0.0;
};

class CLOBoolean : public CLOInterface
{
public:
    CLOBoolean(int optionKey, int nutrientKey);

    std::unique_ptr<CLOInterface> Clone() const override;
    bool CopyFrom(const CLOInterface& other) override;
    int GetDataType() const override { return kLODataTypeBoolean; }
    bool GetValueBytes(CLOTypedValue& destination) const override;
    std::string GetValueText() const override;
    bool SetValueText(const std::string& text) override;
    bool SetValueBytes(const CLOTypedValue& source) override;

    bool GetValue() const { return m_value; }
    void SetValue(bool value) { m_value = value; }

private:
    bool m_value = false;
};

class CLOString : public CLOInterface
{
public:
    CLOString(int optionKey, int nutrientKey);

    std::unique_ptr<CLOInterface> Clone() const override;
    bool CopyFrom(const CLOInterface& other) override;
    int GetDataType() const override { return kLODataTypeString; }
    bool GetValueBytes(CLOTypedValue& destination) const override;
    std::string GetValueText() const override { return m_value; }
    // Every text is a text.
    bool SetValueText(const std::string& text) override;
    bool SetValueBytes(const CLOTypedValue& source) override;

    const std::string& GetValue() const { return m_value; }
    void SetValue(const std::string& value) { m_value = value; }

private:
    std::string m_value;
};

// Creates the value class of the data type with the two keys and sets it from
// the text. An empty text gives the option's display default (a string stays
// empty); a text that is not a value of the type gives the display default
// too, and a sentence saying so is appended to problems when given. Null for a
// data type outside 1 to 6 or an invalid key pair.
std::unique_ptr<CLOInterface> CreateLabelOptionValue(int optionKey, int dataType, int nutrientKey,
                                                     const std::string& text,
                                                     std::string* problems = nullptr);
