#pragma once
// The value of a field or parameter, with the type in which it arrives.
// The cases are those the typed field readers tell apart; on SQLite the type
// comes from the column's declared type, on PostgreSQL from the column's type.

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace ado {

// Numeric values are those of the OLE Automation variant types.
enum VarType : std::uint16_t
{
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_DECIMAL = 14,
    VT_UI1 = 17,
    VT_I8 = 20,
    VT_ARRAY = 0x2000,
};

constexpr std::int16_t VARIANT_TRUE = -1;
constexpr std::int16_t VARIANT_FALSE = 0;

using ByteArray = std::vector<std::uint8_t>;

class Variant
{
public:
    Variant() = default; // VT_EMPTY

    static Variant Null();
    static Variant FromI2(std::int16_t v);
    static Variant FromI4(std::int32_t v);
    static Variant FromI8(std::int64_t v);
    static Variant FromUI1(std::uint8_t v);
    static Variant FromR4(float v);
    static Variant FromR8(double v);
    static Variant FromDate(double oleDate);
    static Variant FromBool(bool v);              // VARIANT_TRUE or VARIANT_FALSE
    static Variant FromBoolRaw(std::int16_t raw); // any stored flag value
    static Variant FromString(std::wstring v);
    static Variant FromUtf8(const std::string& v);
    static Variant FromBytes(ByteArray v); // VT_ARRAY | VT_UI1

    std::uint16_t Type() const { return type_; }
    bool IsEmpty() const { return type_ == VT_EMPTY; }
    bool IsNull() const { return type_ == VT_NULL; }
    bool IsEmptyOrNull() const { return type_ == VT_EMPTY || type_ == VT_NULL; }

    // Raw accessors: valid only for the matching type.
    std::int16_t I2() const;
    std::int32_t I4() const;
    std::int64_t I8() const;
    std::uint8_t UI1() const;
    float R4() const;
    double R8() const;
    double Date() const;
    std::int16_t BoolRaw() const;
    const std::wstring& String() const;
    const ByteArray& Bytes() const;

    // A lenient reading used inside the stand-in (procedures, parameters):
    // any integer, float, flag or numeric text as a number.
    bool ToInt64(std::int64_t& out) const;
    bool ToDouble(double& out) const;

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    std::uint16_t type_ = VT_EMPTY;
    std::variant<std::monostate, std::int64_t, double, std::wstring, ByteArray> value_;
};

} // namespace ado
