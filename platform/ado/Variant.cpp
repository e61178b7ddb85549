#include "platform/ado/Variant.h"

#include "platform/win/TextConversion.h"

#include <cwchar>
#include <stdexcept>

namespace ado {

// The payload stays empty, as in a default Variant, so only the tag tells NULL from VT_EMPTY and
// the two compare unequal.
Variant Variant::Null()
{
    Variant v;
    v.type_ = VT_NULL;
    return v;
}

// All integer types share the 64-bit payload. Equality compares the tag as well, so FromI2(5) and
// FromI4(5) are different values.
#define KORVANA_VARIANT_INT(name, vt, ctype)                                                                 \
    Variant Variant::name(ctype x)                                                                           \
    {                                                                                                        \
        Variant v;                                                                                           \
        v.type_ = vt;                                                                                        \
        v.value_ = static_cast<std::int64_t>(x);                                                             \
        return v;                                                                                            \
    }

KORVANA_VARIANT_INT(FromI2, VT_I2, std::int16_t)
KORVANA_VARIANT_INT(FromI4, VT_I4, std::int32_t)
KORVANA_VARIANT_INT(FromI8, VT_I8, std::int64_t)
KORVANA_VARIANT_INT(FromUI1, VT_UI1, std::uint8_t)
KORVANA_VARIANT_INT(FromBoolRaw, VT_BOOL, std::int16_t)
#undef KORVANA_VARIANT_INT

Variant Variant::FromBool(bool b)
{
    // True is stored as -1, not 1, and ToInt64 hands out that -1.
    return FromBoolRaw(b ? VARIANT_TRUE : VARIANT_FALSE);
}

Variant Variant::FromR4(float x)
{
    Variant v;
    v.type_ = VT_R4;
    v.value_ = static_cast<double>(x);
    return v;
}

Variant Variant::FromR8(double x)
{
    Variant v;
    v.type_ = VT_R8;
    v.value_ = x;
    return v;
}

Variant Variant::FromDate(double oleDate)
{
    Variant v;
    v.type_ = VT_DATE;
    // A date has the same payload as a VT_R8 number; only the tag keeps Date() and R8() apart.
    v.value_ = oleDate;
    return v;
}

Variant Variant::FromString(std::wstring s)
{
    Variant v;
    v.type_ = VT_BSTR;
    v.value_ = std::move(s);
    return v;
}

Variant Variant::FromUtf8(const std::string& s)
{
    return FromString(win::Utf8ToWide(s));
}

Variant Variant::FromBytes(ByteArray bytes)
{
    Variant v;
    v.type_ = VT_ARRAY | VT_UI1;
    v.value_ = std::move(bytes);
    return v;
}

namespace {
[[noreturn]] void WrongType()
{
    throw std::logic_error("Variant accessed as the wrong type");
}
} // namespace

// The tag must match exactly, with no widening: I4() on a VT_I2 value throws. After the check the
// narrowing cast loses nothing, because the factory for that tag took a value of the same C type.
#define KORVANA_VARIANT_GET(name, vt, ctype, alt)                                                            \
    ctype Variant::name() const                                                                              \
    {                                                                                                        \
        if (type_ != vt)                                                                                     \
            WrongType();                                                                                     \
        return static_cast<ctype>(std::get<alt>(value_));                                                    \
    }

KORVANA_VARIANT_GET(I2, VT_I2, std::int16_t, std::int64_t)
KORVANA_VARIANT_GET(I4, VT_I4, std::int32_t, std::int64_t)
KORVANA_VARIANT_GET(I8, VT_I8, std::int64_t, std::int64_t)
KORVANA_VARIANT_GET(UI1, VT_UI1, std::uint8_t, std::int64_t)
KORVANA_VARIANT_GET(BoolRaw, VT_BOOL, std::int16_t, std::int64_t)
KORVANA_VARIANT_GET(R4, VT_R4, float, double)
KORVANA_VARIANT_GET(R8, VT_R8, double, double)
KORVANA_VARIANT_GET(Date, VT_DATE, double, double)
#undef KORVANA_VARIANT_GET

const std::wstring& Variant::String() const
{
    if (type_ != VT_BSTR)
        WrongType();
    return std::get<std::wstring>(value_);
}

const ByteArray& Variant::Bytes() const
{
    if (type_ != (VT_ARRAY | VT_UI1))
        WrongType();
    return std::get<ByteArray>(value_);
}

// On failure out is left as it was. Empty, NULL, dates and byte arrays have no integer reading and
// return false.
bool Variant::ToInt64(std::int64_t& out) const
{
    switch (type_) {
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_UI1:
    case VT_BOOL:
        out = std::get<std::int64_t>(value_);
        return true;
    case VT_R4:
    case VT_R8: {
        const double d = std::get<double>(value_);
        // Only whole numbers pass: 3.0 gives 3, while 2.5 is cut to 2, differs from the original
        // and is refused.
        if (d != static_cast<double>(static_cast<std::int64_t>(d)))
            return false;
        out = static_cast<std::int64_t>(d);
        return true;
    }
    case VT_BSTR: {
        const std::wstring& s = std::get<std::wstring>(value_);
        if (s.empty())
            return false;
        wchar_t* end = nullptr;
        const long long v = std::wcstoll(s.c_str(), &end, 10);
        // The number must reach the end of the text: "12" is read, "12a" and "12 " are refused.
        if (end == nullptr || *end != L'\0')
            return false;
        out = v;
        return true;
    }
    default:
        return false;
    }
}

bool Variant::ToDouble(double& out) const
{
    switch (type_) {
    case VT_R4:
    case VT_R8:
    // Dates are accepted here although ToInt64 refuses them; the result is the stored OLE date
    // number.
    case VT_DATE:
        out = std::get<double>(value_);
        return true;
    case VT_BSTR: {
        const std::wstring& s = std::get<std::wstring>(value_);
        if (s.empty())
            return false;
        wchar_t* end = nullptr;
        const double v = std::wcstod(s.c_str(), &end);
        if (end == nullptr || *end != L'\0')
            return false;
        out = v;
        return true;
    }
    // Integers and flags go through ToInt64, which also turns away empty, NULL and byte values.
    default: {
        std::int64_t i = 0;
        if (!ToInt64(i))
            return false;
        out = static_cast<double>(i);
        return true;
    }
    }
}

} // namespace ado
