#pragma once
// How every data-access function turns what goes wrong inside it into its
// own error: a database error becomes the function's one-part message plus
// the database's description; anything else, a nested data-access error
// included, becomes the function's name with "Unknown error". Failures a
// function detects itself are thrown before or outside this guard.

#include "foundation/dataaccess/APIException.h"
#include "platform/ado/ComError.h"

#include <string>
#include <utility>

namespace daxLayer::detail {

template <typename Body>
auto Guarded(const std::wstring& name, Body&& body) -> decltype(body())
{
    try {
        return std::forward<Body>(body)();
    } catch (const ado::ComError& e) {
        const auto& description = e.Description();
        throw CAPIException(MakeAPIMessage(name), description ? description->c_str() : nullptr);
    } catch (...) {
        throw CAPIException(MakeAPIMessage(name, L"Unknown error"));
    }
}

// Object creation, with a switch that lets tests make it fail like a COM
// class that cannot be instantiated.
HRESULT TakeCreationFailure();

} // namespace daxLayer::detail
