#pragma once
// Windows value types and result codes that the data layer and the models
// carry around. Only what the program uses; the numeric values are the ones
// stored files and peers expect.

#include <cstdint>

using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using HRESULT = std::int32_t;

constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

constexpr HRESULT MakeHResult(std::uint32_t code)
{
    return static_cast<HRESULT>(code);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
constexpr HRESULT E_ABORT = MakeHResult(0x80004004u);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005u);
constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000Au);
constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008u);

// Data-access result codes the program reacts to.
constexpr HRESULT DB_E_ERRORSINCOMMAND = MakeHResult(0x80040E14u);    // statement or NULL-column failure
constexpr HRESULT DB_E_INTEGRITYVIOLATION = MakeHResult(0x80040E2Fu); // duplicate key or constraint
constexpr HRESULT DB_E_NOTABLE = MakeHResult(0x80040E37u);
constexpr HRESULT DB_E_CANTCONVERTVALUE = MakeHResult(0x80040E07u);
constexpr HRESULT ADO_E_ITEMNOTFOUND = MakeHResult(0x800A0CC1u);        // no such field or parameter
constexpr HRESULT ADO_E_NOCURRENTRECORD = MakeHResult(0x800A0BCDu);     // BOF or EOF, or deleted row
constexpr HRESULT ADO_E_OPERATIONNOTALLOWED = MakeHResult(0x800A0E78u); // object closed
constexpr HRESULT ADO_E_READONLY = MakeHResult(0x800A0CB3u);            // recordset does not allow updating
constexpr HRESULT ADO_E_CONNECTIONFAILED = MakeHResult(0x80004005u);

// A width and a height.
struct SIZE
{
    LONG cx = 0;
    LONG cy = 0;

    friend bool operator==(const SIZE&, const SIZE&) = default;
};

// A date and time of day, as the system's calendar record. Year 0 means "no date".
struct SYSTEMTIME
{
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0; // 0 = Sunday
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;

    friend bool operator==(const SYSTEMTIME&, const SYSTEMTIME&) = default;
};

using BYTE = std::uint8_t;
using UINT = std::uint32_t;

// A point and a rectangle in 32-bit integer coordinates; a rectangle holds
// its left and top edges and excludes its right and bottom ones.
struct POINT
{
    LONG x = 0;
    LONG y = 0;

    friend bool operator==(const POINT&, const POINT&) = default;
};

struct RECT
{
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;

    friend bool operator==(const RECT&, const RECT&) = default;
};

// A colour as 0x00BBGGRR.
using COLORREF = DWORD;

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

// a * b / c computed in 64 bits and rounded half away from zero; -1 when c is 0
// or the result does not fit 32 bits.
constexpr int MulDiv(int a, int b, int c)
{
    if (c == 0) {
        return -1;
    }
    std::int64_t num = static_cast<std::int64_t>(a) * b;
    std::int64_t den = c;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const std::int64_t r = num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
    if (r > INT32_MAX || r < INT32_MIN) {
        return -1;
    }
    return static_cast<int>(r);
}

// A logical font: the request from which a font is made. In memory and in
// stored records it is 60 bytes: five 32-bit fields, eight byte fields and a
// face name of up to 31 characters with its terminating zero.
struct LOGFONT
{
    LONG lfHeight = 0; // < 0: character height; > 0: cell height; logical units
    LONG lfWidth = 0;  // average character width; 0 keeps the face's proportions
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0; // 100..900, 0 = normal
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};
static_assert(sizeof(LOGFONT) == 60, "a logical font is stored as 60 bytes");
