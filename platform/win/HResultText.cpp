#include "platform/win/HResultText.h"

#include <cstdio>
#include <cwchar>

namespace win {

namespace {

struct CodeText
{
    HRESULT code;
    const wchar_t* text;
};

// Our own wording of the codes the program can meet.
constexpr CodeText kTexts[] = {
    {E_NOTIMPL, L"The operation is not implemented."},
    {E_NOINTERFACE, L"The object does not support the requested interface."},
    {E_POINTER, L"An invalid pointer was used."},
    {E_ABORT, L"The operation was aborted."},
    {E_FAIL, L"The operation failed for an unspecified reason."},
    {E_UNEXPECTED, L"An unexpected failure occurred."},
    {E_ACCESSDENIED, L"Access is denied."},
    {E_OUTOFMEMORY, L"There is not enough memory to complete the operation."},
    {E_INVALIDARG, L"One or more arguments are not valid."},
    {DISP_E_TYPEMISMATCH, L"The value has the wrong type."},
    {DISP_E_OVERFLOW, L"The value is out of range."},
    {DISP_E_BADVARTYPE, L"The value type is not supported."},
};

} // namespace

std::wstring SystemMessageText(HRESULT code)
{
    for (const auto& entry : kTexts) {
        if (entry.code == code) {
            return std::wstring(entry.text) + L"\r\n";
        }
    }
    return {};
}

std::wstring HResultHex(HRESULT code)
{
    wchar_t buffer[16];
    std::swprintf(buffer, 16, L"0x%X", static_cast<unsigned int>(code));
    return buffer;
}

} // namespace win
