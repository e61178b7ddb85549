#pragma once
// The frame every persistence routine shares: it never throws; a failure
// becomes result 1 and an error text made of the failure's own text, the
// routine's log name and the connection's list of database errors.
// Transactions belong to the caller unless a routine says otherwise.

#include "foundation/dataaccess/APIException.h"
#include "platform/ado/Ado.h"

#include <string>

// The text of the connection's error list ("ADO Errors: n" and one line per
// error); empties the list.
std::string TraceADOErrors(_ConnectionPtr connection);

namespace CPersist {

// 10 when the server's major version is 10 or more, 9 for 9, otherwise 0;
// cached for the life of the process after the first successful read.
int GetServerVersion(_ConnectionPtr connection);
// The mapping of a product version text ("10.50.1600.1" → 10).
int ServerVersionFromText(const std::string& productVersion);
// For tests: forget the cached version.
void ResetServerVersionCache();

// A new record key of at least 2,000,000 that the table does not hold and
// that no other caller can be handed: the key is reserved by a row of
// UKeyReservation (unique per table and key) before it is returned.
// Data-access failures leave as daxLayer::CAPIException.
long GetNewPrimaryKey(_ConnectionPtr connection, std::wstring table, std::wstring keyColumn);

namespace detail {

// Appends the text of the exception being handled (call inside a catch):
// a data-access error's messages, a database error's message, or the
// caller's text for anything else.
void AppendFailure(std::string& error, const char* unknownText = "Unknown error. ");

// Runs a routine's body in the frame. logName (may be null) is appended
// after the failure's text, then the connection's error list.
template <typename Body>
int Framed(const _ConnectionPtr& connection, std::string& error, const char* logName, Body&& body)
{
    try {
        return body();
    } catch (...) {
        AppendFailure(error);
    }
    if (logName != nullptr)
        error += logName;
    error += TraceADOErrors(connection);
    return 1;
}

} // namespace detail

} // namespace CPersist
