#pragma once
// The error the data-access stand-in raises, the way the platform's data layer
// raises its COM errors: a result code, an optional description (the
// database's own message where there is one) and, beyond that, a kind that
// says what went wrong so callers can react to a duplicate without parsing
// messages.

#include "platform/win/WinTypes.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace ado {

enum class ErrorKind
{
    Other,
    Duplicate,       // unique or primary key violated
    ForeignKey,      // a referenced row is missing or a referencing row exists
    NotNull,         // NULL into a NOT NULL column
    Check,           // a check constraint
    Statement,       // syntax, unknown table, column or procedure, bad parameters
    Connection,      // cannot connect, connection lost
    Busy,            // locked by another user or timed out
    RowNotFound,     // the row to update or delete is gone
    NoCurrentRecord, // at BOF or EOF, or the current row was deleted
    ItemNotFound,    // no field or parameter of that name
    NotUpdatable,    // read-only recordset
    Closed,          // object not open
    TypeMismatch,    // a value the column or parameter cannot take
    Damaged,         // the database file is damaged (SQLite found it malformed)
};

class ComError : public std::exception
{
public:
    ComError(HRESULT code, std::optional<std::wstring> description, ErrorKind kind = ErrorKind::Other,
             std::string sqlState = {});

    HRESULT Error() const noexcept { return code_; }
    // The description, when the error carries one (it may be empty text).
    const std::optional<std::wstring>& Description() const noexcept { return description_; }
    // The system's text for the code, or "0x%X".
    std::wstring ErrorMessage() const;
    ErrorKind Kind() const noexcept { return kind_; }
    bool IsDuplicate() const noexcept { return kind_ == ErrorKind::Duplicate; }
    bool IsIntegrityViolation() const noexcept
    {
        return kind_ == ErrorKind::Duplicate || kind_ == ErrorKind::ForeignKey || kind_ == ErrorKind::Check;
    }
    // The database's SQLSTATE (PostgreSQL) or result code (SQLite), when known.
    const std::string& SqlState() const noexcept { return sqlState_; }

    const char* what() const noexcept override { return what_.c_str(); }

private:
    HRESULT code_;
    std::optional<std::wstring> description_;
    ErrorKind kind_;
    std::string sqlState_;
    std::string what_;
};

// The result code that goes with a kind of error.
HRESULT HResultForKind(ErrorKind kind);

// A database file SQLite once reported malformed is written to no more by
// this process: a write into a damaged file can spread the damage to pages
// that were still sound. The handler hears of each such file once (its path
// and the database's words), the first time the damage shows; the program
// installs one that tells the user.
void SetDamagedDatabaseHandler(
    std::function<void(const std::wstring& file, const std::wstring& reason)> handler);
bool IsDatabaseFileDamaged(const std::wstring& file);
// Marks the file damaged; true (and the handler told) the first time.
bool MarkDatabaseFileDamaged(const std::wstring& file, const std::wstring& reason);
// Forgets a file (a test's copy that it removes, a file replaced by a sound one).
void ForgetDamagedDatabaseFile(const std::wstring& file);

} // namespace ado
