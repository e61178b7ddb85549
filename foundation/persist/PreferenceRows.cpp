/*
 * Reads, writes and deletes per-owner settings in UPreferences, where a row is found by owner id
 * and preference name and its value is kept as text. Numeric overloads convert to and from that
 * text and pass through the string overloads, so the SQL lives in one place. The functions that
 * take an error string catch failures and return a status, while those without one let exceptions
 * reach the caller. Saving with an error string also wraps the write in its own transaction; the
 * deletes open none.
 */
#include "foundation/persist/PreferenceRows.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "platform/ado/SqlDialect.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace CPersist {

namespace {

const wchar_t* kRead = L"SELECT * FROM UPreferences WHERE OwnerId=? AND PreferenceName = ?";
const wchar_t* kDeleteOne = L"DELETE FROM UPreferences WHERE OwnerId=? AND PreferenceName = ?";

ado::Variant Owner(long ownerId)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(ownerId));
}

// Returns the index of the first character that is not white space, or the text's size when there
// is none, so callers must check the bound before indexing.
std::size_t SkipSpace(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    return i;
}

// The leading signed decimal integer, clamped to the 32-bit range.
std::int32_t LeadingInteger(const std::string& text)
{
    std::size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        // Stops the value growing before it can overflow, while the loop still consumes the
        // remaining digits. The largest value reachable is 99999999999, which fits in 64 bits and
        // is far enough outside the 32-bit range for the clamp below to catch it.
        if (value < 10'000'000'000LL)
            value = value * 10 + (text[i] - '0');
    }
    // Text such as "abc", "-" or an empty string has no digits and reads as 0; "12abc" reads as
    // 12.
    if (!any)
        return 0;
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

} // namespace

std::string PreferenceText(std::int32_t value)
{
    return std::to_string(value);
}

// Stored as the signed number with the same bits, because reading clamps to the signed range.
// 4294967295 is written as "-1" and PreferenceToUnsigned turns it back into 4294967295; written
// unsigned, it would come back as 2147483647.
std::string PreferenceText(std::uint32_t value)
{
    return std::to_string(static_cast<std::int32_t>(value));
}

// Fixed notation with six decimals, independent of the locale: 0.1234567 becomes "0.123457", and
// anything finer is lost. The largest double needs 309 digits before the point, so with sign,
// point and decimals it takes 317 characters and fits the buffer.
std::string PreferenceText(double value)
{
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (r.ec != std::errc())
        return "0.000000";
    return std::string(buffer, r.ptr);
}

std::int32_t PreferenceToInt(const std::string& text)
{
    return LeadingInteger(text);
}

std::uint32_t PreferenceToUnsigned(const std::string& text)
{
    return static_cast<std::uint32_t>(LeadingInteger(text));
}

double PreferenceToDouble(const std::string& text)
{
    // std::from_chars accepts neither leading white space nor a plus sign, so both are stepped
    // over first.
    std::size_t i = SkipSpace(text);
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0;
    const auto r =
        std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        return std::signbit(value) ? -HUGE_VAL : HUGE_VAL;
    // Text that does not start with a number gives 0.0; characters after a valid number are
    // ignored, so "2.5x" gives 2.5.
    return r.ec == std::errc() ? value : 0.0;
}

// The default is used only when there is no row. A row that holds an empty text is a stored value
// and does not bring the default back.
std::string GetPreference(_ConnectionPtr connection, long ownerId, const std::string& name,
                          const std::string& defaultValue)
{
    _RecordsetPtr rs = daxLayer::GetRecordsetPtr(connection, kRead, ado::adLockOptimistic,
                                                 {Owner(ownerId), ado::Variant::FromUtf8(name)});
    if (rs->GetEndOfFile())
        return defaultValue;
    std::string value;
    daxLayer::GetField(rs, L"PreferenceValue", value, std::string());
    return value;
}

int GetPreference(_ConnectionPtr connection, long ownerId, const std::string& name, std::string& value,
                  std::string& error, const std::string& defaultValue)
{
    return detail::Framed(connection, error, nullptr, [&] {
        // Four arguments select the throwing overload above, whose exceptions the frame is there
        // to handle.
        value = GetPreference(connection, ownerId, name, defaultValue);
        return 0;
    });
}

// A failed read leaves value at 0, not at the default. The default travels as text and is parsed
// like a stored value, and a row whose text is not a number yields 0 rather than the default.
int GetPreference(_ConnectionPtr connection, long ownerId, const std::string& name, std::int32_t& value,
                  std::string& error, std::int32_t defaultValue)
{
    value = 0;
    std::string text;
    if (GetPreference(connection, ownerId, name, text, error, PreferenceText(defaultValue)) != 0)
        return 1;
    value = PreferenceToInt(text);
    return 0;
}

int GetPreference(_ConnectionPtr connection, long ownerId, const std::string& name, std::uint32_t& value,
                  std::string& error, std::uint32_t defaultValue)
{
    value = 0;
    std::string text;
    if (GetPreference(connection, ownerId, name, text, error, PreferenceText(defaultValue)) != 0)
        return 1;
    value = PreferenceToUnsigned(text);
    return 0;
}

// Since the default makes the same trip through text, it is rounded to six decimals too: a default
// of 0.1234567 is returned as 0.123457.
int GetPreference(_ConnectionPtr connection, long ownerId, const std::string& name, double& value,
                  std::string& error, double defaultValue)
{
    value = 0;
    std::string text;
    if (GetPreference(connection, ownerId, name, text, error, PreferenceText(defaultValue)) != 0)
        return 1;
    value = PreferenceToDouble(text);
    return 0;
}

// Opens no transaction and lets failures throw, so a caller can group several writes in a
// transaction of its own. The statement text is built once, on the first call, and reused.
void SavePreference(_ConnectionPtr connection, long ownerId, const std::string& name,
                    const std::string& value)
{
    // One statement that writes the row whether or not it is there: two
    // copies of one user that close together would otherwise both delete the
    // row and both insert it, and the second insert fail on the first's. The
    // later write wins, as the settings' last writer does.
    static const std::wstring upsert =
        ado::sql::Upsert(L"UPreferences", {L"OwnerId", L"PreferenceName"}, {L"PreferenceValue"});
    // The values follow the order in which the columns are named above: the two keys, then the
    // value.
    daxLayer::ExecuteSQLnoResults(
        connection, upsert, {Owner(ownerId), ado::Variant::FromUtf8(name), ado::Variant::FromUtf8(value)});
}

int SavePreference(_ConnectionPtr connection, long ownerId, const std::string& name, const std::string& value,
                   std::string& error)
{
    // Set only after BeginTrans succeeds, so a failure before that point does not roll back a
    // transaction this function never started. A failed CommitTrans still leads to the rollback.
    bool begun = false;
    try {
        // Thrown inside the try so that a null connection is reported through the same path as a
        // database failure.
        if (!connection)
            throw ado::ComError(E_POINTER, std::nullopt);
        connection->BeginTrans();
        begun = true;
        SavePreference(connection, ownerId, name, value);
        connection->CommitTrans();
        return 0;
    } catch (...) {
        detail::AppendFailure(error);
    }
    error += " CPersist::SavePreference ";
    if (begun) {
        try {
            connection->RollbackTrans();
        } catch (...) {
            // The failure is already reported; a failed rollback adds its
            // errors to the list below.
        }
    }
    // Comes after the rollback so that the errors the rollback raises are collected as well.
    error += TraceADOErrors(connection);
    return 1;
}

int SavePreference(_ConnectionPtr connection, long ownerId, const std::string& name, std::int32_t value,
                   std::string& error)
{
    return SavePreference(connection, ownerId, name, PreferenceText(value), error);
}

int SavePreference(_ConnectionPtr connection, long ownerId, const std::string& name, std::uint32_t value,
                   std::string& error)
{
    return SavePreference(connection, ownerId, name, PreferenceText(value), error);
}

int SavePreference(_ConnectionPtr connection, long ownerId, const std::string& name, double value,
                   std::string& error)
{
    return SavePreference(connection, ownerId, name, PreferenceText(value), error);
}

// Deleting a preference that has no row removes nothing and is not an error in SQL; a later read
// then returns its default.
void DeletePreference(_ConnectionPtr connection, long ownerId, const std::string& name)
{
    daxLayer::ExecuteSQLnoResults(connection, kDeleteOne, {Owner(ownerId), ado::Variant::FromUtf8(name)});
}

void DeleteOwnerPreferences(_ConnectionPtr connection, long ownerId)
{
    daxLayer::ExecuteSQLnoResults(connection, L"DELETE FROM UPreferences WHERE OwnerId = ?",
                                  {Owner(ownerId)});
}

// Spares owner 0, whose rows are the settings of the whole database, and clears the rows of every
// other owner.
void DeleteAllUserPreferences(_ConnectionPtr connection)
{
    daxLayer::ExecuteSQLnoResults(connection, L"DELETE FROM UPreferences WHERE OwnerId <> 0");
}

} // namespace CPersist
