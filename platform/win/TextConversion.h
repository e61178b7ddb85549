#pragma once
// 8-bit texts of the program are UTF-8; wide texts are UTF-32 (wchar_t).

#include <string>
#include <string_view>

namespace win {

// Invalid UTF-8 sequences become U+FFFD, the replacement character.
std::wstring Utf8ToWide(std::string_view text);
// Invalid code points (surrogates, above U+10FFFF) become U+FFFD.
std::string WideToUtf8(std::wstring_view text);

} // namespace win
