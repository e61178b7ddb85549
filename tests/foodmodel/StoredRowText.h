#pragma once
// Stored values as text, so that tests can compare what a table holds before
// and after an operation in one string.

#include "platform/ado/Ado.h"
#include "platform/win/TextConversion.h"

#include <cstdint>
#include <cstdio>
#include <string>

inline std::string StoredValueText(const ado::Variant& v)
{
    switch (v.Type()) {
    case ado::VT_EMPTY:
    case ado::VT_NULL:
        return "NULL";
    case ado::VT_BSTR:
        return "'" + win::WideToUtf8(v.String()) + "'";
    case ado::VT_R4:
    case ado::VT_R8:
    case ado::VT_DATE: {
        double d = 0;
        if (v.Type() == ado::VT_DATE)
            d = v.Date();
        else
            v.ToDouble(d);
        char text[64];
        std::snprintf(text, sizeof text, "%.9g", d);
        return text;
    }
    default: {
        std::int64_t n = 0;
        v.ToInt64(n);
        return std::to_string(n);
    }
    }
}
