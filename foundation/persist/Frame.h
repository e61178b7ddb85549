#pragma once
// The frame every persistence routine shares: it never throws; a failure
// becomes result 1 and an error text made of the failure's own text, the
// routine's log name and the connection's list of database errors.
// Transactions belong to the caller unless a routine says otherwise.

#include "foundation/dataaccess/APIException.h"
#include "platform/ado/Ado.h"
#include "platform/ado/ComError.h"
#include "platform/win/WinTypes.h"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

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

// Which failures a routine tells by their own text; every other failure is
// told by the routine's catch-all text.
enum class Told
{
    OwnText,        // data-access errors and database errors
    DataAccessText, // data-access errors only
    CatchAllOnly,   // none: the catch-all text for every failure
};

// What a database error says beyond its text, for routines that answer
// some errors in their own way; all zero for any other failure.
struct DatabaseError
{
    HRESULT code = 0;
    ado::ErrorKind kind = ado::ErrorKind::Other;
};

// Appends the text of the exception being handled (call inside a catch):
// a data-access error's messages, a database error's message, or the
// caller's text for anything else (told says which kinds keep their own
// text). Answers what the database error says, if the failure is one.
DatabaseError AppendFailure(std::string& error, const char* unknownText = "Unknown error. ",
                            Told told = Told::OwnText);

// The answer of a database step run by Attempt: the step's own answer, or
// nothing when the step threw.
template <typename T>
class Attempted
{
public:
    static Attempted Ran(T answer)
    {
        Attempted attempted;
        attempted.answer_.emplace(std::move(answer));
        return attempted;
    }
    static Attempted Threw(DatabaseError databaseError)
    {
        Attempted attempted;
        attempted.databaseError_ = databaseError;
        return attempted;
    }

    explicit operator bool() const noexcept { return answer_.has_value(); }
    const T& operator*() const { return *answer_; }
    // The database error the step threw, if it threw one.
    const DatabaseError& Failure() const noexcept { return databaseError_; }
    // The step threw a database error for a row the database refuses: a
    // required value missing, or a duplicate or otherwise invalid key.
    bool RowRefused() const noexcept
    {
        return databaseError_.code == DB_E_ERRORSINCOMMAND || databaseError_.code == DB_E_INTEGRITYVIOLATION;
    }

private:
    Attempted() = default;

    std::optional<T> answer_;
    DatabaseError databaseError_;
};

// Runs one database step and answers what it answers (true for a step that
// answers nothing). A step that throws leaves the failure's text appended to
// error, as AppendFailure tells it, and an empty answer, so that the routine
// goes on with its own closing words.
template <typename Step>
auto Attempt(std::string& error, const char* unknownText, Told told, Step&& step)
{
    using Answer = std::invoke_result_t<Step&>;
    using Result = Attempted<std::conditional_t<std::is_void_v<Answer>, bool, std::decay_t<Answer>>>;
    try {
        if constexpr (std::is_void_v<Answer>) {
            step();
            return Result::Ran(true);
        } else {
            return Result::Ran(step());
        }
    } catch (...) {
        return Result::Threw(AppendFailure(error, unknownText, told));
    }
}

// The same, for a routine that tells data-access and database errors by their
// own text.
template <typename Step>
auto Attempt(std::string& error, const char* unknownText, Step&& step)
{
    return Attempt(error, unknownText, Told::OwnText, std::forward<Step>(step));
}

// Runs a routine's body in the frame. logName (may be null) is appended
// after the failure's text, then the connection's error list.
template <typename Body>
int Framed(const _ConnectionPtr& connection, std::string& error, const char* logName, Body&& body)
{
    if (const auto answer = Attempt(error, "Unknown error. ", body))
        return *answer;
    if (logName != nullptr)
        error += logName;
    error += TraceADOErrors(connection);
    return 1;
}

} // namespace detail

} // namespace CPersist
