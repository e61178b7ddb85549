/*
 * Moves single values between program variables and a named column of a recordset's current row.
 * Writers wrap the value in a variant and readers unpack one by its type tag; both do so inside
 * FieldAccess, which finds the field and turns failures into a CAPIException naming the function,
 * type label and column. Readers go through Read, which deals with NULL before any type check. A
 * target is assigned only once its value has been accepted, so a refused value leaves it as it
 * was.
 */
#include "foundation/dataaccess/Fields.h"

#include "platform/win/OleDate.h"
#include "platform/win/TextConversion.h"

#include <climits>

namespace daxLayer {

namespace {

const std::wstring kSetField = L"SetField";
const std::wstring kGetField = L"GetField";

// Raised inside a field function for a value type the reader does not accept.
struct TypeFailure
{
    std::wstring detail;
};

// Runs one field access with the layer's failure rules: an empty recordset
// and a refused value type are the function's own failures; a database error
// adds its description; anything else is "Unknown error".
template <typename Body>
void FieldAccess(const std::wstring& function, const std::wstring& field, const std::wstring& typeLabel,
                 const _RecordsetPtr& recordset, Body&& body, const std::wstring& missingLabel = {})
{
    // Checked ahead of the try block, since the catch-all below would replace this message with
    // "Unknown error".
    if (!recordset)
        throw CAPIException(MakeAPIMessage(function, field, missingLabel.empty() ? typeLabel : missingLabel,
                                           L"Missing recordset pointer."));
    try {
        // The lookup of the column stands inside the try block too, so a failure there is reported
        // like a failed read or write.
        body(*recordset->GetFields()->GetItem(field));
    } catch (const TypeFailure& f) {
        // The reason becomes the tail of the single message: reading a VT_R8 value from Price into
        // a long gives "dax GetField : long : Price : Field type is not long".
        throw CAPIException(MakeAPIMessage(function, field, typeLabel, f.detail));
    } catch (const ado::ComError& e) {
        const auto& d = e.Description();
        // Here the description travels as a second message of its own, and without one the
        // exception holds just the first. The constructor copies the text while e is still alive.
        throw CAPIException(MakeAPIMessage(function, field, typeLabel), d ? d->c_str() : nullptr);
    } catch (...) {
        throw CAPIException(MakeAPIMessage(function, field, typeLabel, L"Unknown error"));
    }
}

// The convert callback sees only values that are neither empty nor NULL, so it needs no case for
// them. It refuses a type by throwing TypeFailure, which FieldAccess reports. As NULL is handled
// first, a NULL gives the fallback whatever the column's type.
template <typename T, typename Convert>
void Read(const _RecordsetPtr& rs, const std::wstring& field, const std::wstring& label, T& target,
          const T& fallback, Convert&& convert)
{
    FieldAccess(kGetField, field, label, rs, [&](ado::Field& f) {
        const ado::Variant v = f.GetValue();
        if (v.IsEmptyOrNull()) {
            target = fallback;
            return;
        }
        target = convert(v);
    });
}

void Write(const _RecordsetPtr& rs, const std::wstring& field, const std::wstring& label,
           const ado::Variant& value)
{
    FieldAccess(kSetField, field, label, rs, [&](ado::Field& f) { f.PutValue(value); });
}

} // namespace

void SetField(_RecordsetPtr recordset, std::wstring field, double value)
{
    Write(recordset, field, L"double", ado::Variant::FromR8(value));
}

void SetField(_RecordsetPtr recordset, std::wstring field, long value)
{
    // Where long has 64 bits, the cast below would otherwise turn 2147483648 into -2147483648. The
    // check stands outside FieldAccess so that its exception is not caught there and reworded, and
    // it is skipped for a null recordset so that Write reports the missing pointer instead.
    if (recordset && (value < INT32_MIN || value > INT32_MAX)) {
        throw CAPIException(MakeAPIMessage(kSetField, field, L"long"),
                            L"The value does not fit a 32-bit integer.");
    }
    Write(recordset, field, L"long", ado::Variant::FromI4(static_cast<std::int32_t>(value)));
}

void SetField(_RecordsetPtr recordset, std::wstring field, short value)
{
    Write(recordset, field, L"short", ado::Variant::FromI2(value));
}

void SetField(_RecordsetPtr recordset, std::wstring field, const std::string& value)
{
    Write(recordset, field, L"std::string", ado::Variant::FromUtf8(value));
}

void SetField(_RecordsetPtr recordset, std::wstring field, bool value)
{
    Write(recordset, field, L"bool", ado::Variant::FromBool(value));
}

void SetField(_RecordsetPtr recordset, std::wstring field, const SYSTEMTIME& value)
{
    FieldAccess(kSetField, field, L"SYSTEMTIME", recordset, [&](ado::Field& f) {
        // Only the year decides: with year 0 the other members are ignored, even if they are set.
        if (value.wYear == 0) {
            f.PutValue(ado::Variant::Null());
            return;
        }
        double oleDate = 0;
        // Thrown as a ComError so that FieldAccess passes the text on as the second message;
        // another exception type would end as "Unknown error".
        if (!win::SystemTimeToVariantTime(value, oleDate))
            throw ado::ComError(DISP_E_OVERFLOW, L"The date is not a valid calendar date.",
                                ado::ErrorKind::TypeMismatch);
        f.PutValue(ado::Variant::FromR8(oleDate));
    });
}

void SetField(_RecordsetPtr recordset, std::wstring field, const ado::Variant& bytes)
{
    // The last argument replaces the type label only when the recordset is missing: that message
    // says "blob", all other failures say "BLOB".
    FieldAccess(
        kSetField, field, L"BLOB", recordset,
        [&](ado::Field& f) {
            if ((bytes.Type() & 0x2011) == 0)
                return;
            const ado::Variant copy = bytes;
            f.AppendChunk(copy);
        },
        L"blob");
}

void GetField(_RecordsetPtr recordset, std::wstring field, double& target, double defaultValue)
{
    Read(recordset, field, L"double", target, defaultValue, [](const ado::Variant& v) -> double {
        // Integers of up to 32 bits are accepted as well, because a double holds each of them
        // exactly.
        switch (v.Type()) {
        case ado::VT_R8:
            return v.R8();
        case ado::VT_I4:
            return v.I4();
        case ado::VT_I2:
            return v.I2();
        case ado::VT_UI1:
            return v.UI1();
        default:
            throw TypeFailure{L"Field type is not double"};
        }
    });
}

void GetField(_RecordsetPtr recordset, std::wstring field, long& target, long defaultValue)
{
    Read(recordset, field, L"long", target, defaultValue, [](const ado::Variant& v) -> long {
        // A VT_R8 value is refused even when it is whole, such as 3.0, so no fraction is ever
        // dropped silently.
        switch (v.Type()) {
        case ado::VT_I4:
            return v.I4();
        case ado::VT_I2:
            return v.I2();
        case ado::VT_UI1:
            return v.UI1();
        default:
            throw TypeFailure{L"Field type is not long"};
        }
    });
}

void GetField(_RecordsetPtr recordset, std::wstring field, short& target, short defaultValue)
{
    Read(recordset, field, L"short", target, defaultValue, [](const ado::Variant& v) -> short {
        // The type decides, not the size of the number: a 7 held as VT_I4 is refused, although it
        // would fit.
        switch (v.Type()) {
        case ado::VT_I2:
            return v.I2();
        case ado::VT_UI1:
            return v.UI1();
        default:
            throw TypeFailure{L"Field type is not short"};
        }
    });
}

void GetField(_RecordsetPtr recordset, std::wstring field, std::string& target, std::string defaultValue)
{
    // The default stands in for NULL only; an empty stored text is returned as empty.
    Read(recordset, field, L"std::string", target, defaultValue, [](const ado::Variant& v) -> std::string {
        if (v.Type() != ado::VT_BSTR)
            throw TypeFailure{L"Field type is not string"};
        return win::WideToUtf8(v.String());
    });
}

void GetField(_RecordsetPtr recordset, std::wstring field, std::wstring& target, std::wstring defaultValue)
{
    Read(recordset, field, L"std::wstring", target, defaultValue, [](const ado::Variant& v) -> std::wstring {
        if (v.Type() != ado::VT_BSTR)
            throw TypeFailure{L"Field type is not wstring"};
        return v.String();
    });
}

void GetField(_RecordsetPtr recordset, std::wstring field, bool& target, bool defaultValue)
{
    Read(recordset, field, L"bool", target, defaultValue, [](const ado::Variant& v) -> bool {
        if (v.Type() != ado::VT_BOOL)
            throw TypeFailure{L"Field type is not bool"};
        // Compared with VARIANT_TRUE, which is -1, rather than tested for non-zero: a raw 1 reads
        // as false.
        return v.BoolRaw() == ado::VARIANT_TRUE;
    });
}

void GetField(_RecordsetPtr recordset, std::wstring field, SYSTEMTIME& target)
{
    Read(recordset, field, L"SYSTEMTIME", target, SYSTEMTIME{}, [](const ado::Variant& v) -> SYSTEMTIME {
        if (v.Type() != ado::VT_DATE)
            throw TypeFailure{L"Field type is not time/date"};
        // Not initialized, so it may be returned only after the conversion below has succeeded and
        // filled it.
        SYSTEMTIME t;
        if (!win::VariantTimeToSystemTime(v.Date(), t))
            throw ado::ComError(DISP_E_OVERFLOW, L"The stored date is outside the years 100 to 9999.",
                                ado::ErrorKind::TypeMismatch);
        return t;
    });
}

} // namespace daxLayer
