#pragma once
#include "platform/win/WinTypes.h"

#include <string>

namespace win {

// The system's description of a result code, or empty text when it has none.
// Like the system texts, a description ends with a carriage return and a line feed.
std::wstring SystemMessageText(HRESULT code);

// "0x" and the code in upper-case hexadecimal without leading zeros.
std::wstring HResultHex(HRESULT code);

} // namespace win
