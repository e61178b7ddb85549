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
