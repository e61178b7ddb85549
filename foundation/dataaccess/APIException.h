#pragma once
// The one error of the data-access layer: an ordered list of wide messages.
// The first names the failing data-access function ("dax " + name + " : ");
// a second, when present, carries the detail (the database's description or
// a result-code text). It is a std::exception, so that every handler that
// means "any failure" catches it too: what() gives its text.

#include "platform/win/WinTypes.h"

#include <exception>
#include <string>
#include <vector>

namespace daxLayer {

class CAPIException : public std::exception
{
public:
    explicit CAPIException(const std::wstring& message);
    // The text becomes a second message when the pointer is not null (an
    // empty text still makes an empty second message).
    CAPIException(const std::wstring& message, const wchar_t* detail);
    CAPIException(const std::wstring& first, const std::wstring& second);

    const std::vector<std::wstring>& GetMessages() const { return m_messages; }
    // Every message followed by a line feed and as many tabs as its position.
    std::wstring GetAPIExceptionTextW() const;
    std::string GetAPIExceptionText() const;
    // The messages in UTF-8, as GetAPIExceptionText gives them.
    const char* what() const noexcept override;

private:
    std::vector<std::wstring> m_messages;
    std::string m_text;
};

// "dax " + name + " : "
std::wstring MakeAPIMessage(const std::wstring& name);
// "dax " + name + " : " + second
std::wstring MakeAPIMessage(const std::wstring& name, const std::wstring& second);
// "dax " + name + " : " + third + " : " + second + " : "
std::wstring MakeAPIMessage(const std::wstring& name, const std::wstring& second, const std::wstring& third);
// the three-part text followed by the fourth part
std::wstring MakeAPIMessage(const std::wstring& name, const std::wstring& second, const std::wstring& third,
                            const std::wstring& fourth);

// The system's text for a result code, or "0x%X".
std::wstring FormatHResult(HRESULT code);

} // namespace daxLayer
