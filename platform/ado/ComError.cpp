#include "platform/ado/ComError.h"

#include "platform/win/HResultText.h"
#include "platform/win/TextConversion.h"

namespace ado {

ComError::ComError(HRESULT code, std::optional<std::wstring> description, ErrorKind kind,
                   std::string sqlState)
    : code_(code), description_(std::move(description)), kind_(kind), sqlState_(std::move(sqlState))
{
    what_ = description_ ? win::WideToUtf8(*description_) : win::WideToUtf8(ErrorMessage());
}

std::wstring ComError::ErrorMessage() const
{
    std::wstring text = win::SystemMessageText(code_);
    return text.empty() ? win::HResultHex(code_) : text;
}

HRESULT HResultForKind(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::Duplicate:
    case ErrorKind::ForeignKey:
    case ErrorKind::Check:
        return DB_E_INTEGRITYVIOLATION;
    case ErrorKind::NotNull:
        return DB_E_ERRORSINCOMMAND;
    case ErrorKind::NoCurrentRecord:
        return ADO_E_NOCURRENTRECORD;
    case ErrorKind::ItemNotFound:
        return ADO_E_ITEMNOTFOUND;
    case ErrorKind::NotUpdatable:
        return ADO_E_READONLY;
    case ErrorKind::Closed:
        return ADO_E_OPERATIONNOTALLOWED;
    case ErrorKind::TypeMismatch:
        return DISP_E_TYPEMISMATCH;
    default:
        // Statement errors deliberately do not share the NULL-column code: a
        // caller that maps that code to "a required value is missing" must
        // not read a syntax error that way.
        return E_FAIL;
    }
}

} // namespace ado
