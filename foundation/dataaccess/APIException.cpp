/*
 * Builds the texts of data-access errors and the exception that carries them. Callers pass strings
 * made by MakeAPIMessage and FormatHResult to a CAPIException constructor, which keeps them in
 * order and renders the joined UTF-8 text once. The what() method returns that stored text, so it
 * has nothing to convert or allocate.
 */
#include "foundation/dataaccess/APIException.h"

#include "platform/win/HResultText.h"
#include "platform/win/TextConversion.h"

namespace daxLayer {

CAPIException::CAPIException(const std::wstring& message)
    : m_messages{message}, m_text(win::WideToUtf8(GetAPIExceptionTextW()))
{
}

CAPIException::CAPIException(const std::wstring& message, const wchar_t* detail) : m_messages{message}
{
    if (detail != nullptr)
        m_messages.emplace_back(detail);
    // Rendered here rather than in the initializer list, because the detail must already be in
    // m_messages.
    m_text = win::WideToUtf8(GetAPIExceptionTextW());
}

CAPIException::CAPIException(const std::wstring& first, const std::wstring& second)
    : m_messages{first, second}, m_text(win::WideToUtf8(GetAPIExceptionTextW()))
{
}

std::wstring CAPIException::GetAPIExceptionTextW() const
{
    std::wstring text;
    for (std::size_t i = 0; i < m_messages.size(); ++i) {
        text += m_messages[i];
        text += L'\n';
        // Messages A and B give A, line feed, one tab, B, line feed, two tabs.
        text.append(i + 1, L'\t');
    }
    return text;
}

std::string CAPIException::GetAPIExceptionText() const
{
    return m_text;
}

const char* CAPIException::what() const noexcept
{
    return m_text.c_str();
}

std::wstring MakeAPIMessage(const std::wstring& name)
{
    return L"dax " + name + L" : ";
}

std::wstring MakeAPIMessage(const std::wstring& name, const std::wstring& second)
{
    return MakeAPIMessage(name) + second;
}

std::wstring MakeAPIMessage(const std::wstring& name, const std::wstring& second, const std::wstring& third)
{
    // The third argument goes before the second: GetField, Price, double gives "dax GetField :
    // double : Price : ".
    return MakeAPIMessage(name) + third + L" : " + second + L" : ";
}

std::wstring MakeAPIMessage(const std::wstring& name, const std::wstring& second, const std::wstring& third,
                            const std::wstring& fourth)
{
    return MakeAPIMessage(name, second, third) + fourth;
}

std::wstring FormatHResult(HRESULT code)
{
    std::wstring text = win::SystemMessageText(code);
    return text.empty() ? win::HResultHex(code) : text;
}

} // namespace daxLayer
