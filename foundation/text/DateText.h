#pragma once
// Dates and durations over the SYSTEMTIME record. A record whose year, month and
// day are all 0 stands for "no date" and is shown as the empty text.

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <ctime>
#include <string>

// The format dates are shown in unless the user chose another.
constexpr const char* kDefaultDateFormat = "%m/%d/%Y";

// "month/day/year" without leading zeros; empty for no date.
std::string& FormatSystemTimeDate(std::string& out, const SYSTEMTIME& date);
// Splits the text at the first two of "/", "-" and "\" into month, day and year
// (decimal numbers; a two-digit year stays as written; a number outside 0..65535
// reads 0); day of week, hour, minute, second and milliseconds are all 1.
SYSTEMTIME TextToSystemTime(const std::string& text);
// Replaces the first occurrence of the old date's text by the new date's text.
std::string ReplaceDateText(const std::string& text, const SYSTEMTIME& oldDate, const SYSTEMTIME& newDate);
// 1890 < year < 3000.
bool IsPlausibleYear(const SYSTEMTIME& date);
// -1, 0 or 1 by year, month and day (time of day ignored).
int CompareSystemTimeDates(const SYSTEMTIME& a, const SYSTEMTIME& b);
// By date, then hour, minute and second (milliseconds ignored).
int CompareSystemTimes(const SYSTEMTIME& a, const SYSTEMTIME& b);
// One calendar day later; the time of day stays, milliseconds become 0 and the
// day of week is recomputed. A record that is not a valid date is left as it is.
void AddOneDay(SYSTEMTIME& date);
// UTC to local time in the current time zone and back. No date, and a record that
// cannot be converted, give the all-zero record (no date).
SYSTEMTIME UTCToLocalSystemTime(const SYSTEMTIME& utc);
SYSTEMTIME LocalSystemTimeToUtc(const SYSTEMTIME& local);
// The local calendar time of a time value; milliseconds 0.
SYSTEMTIME CTimeToSystemTime(std::time_t time);
// The current time in UTC, milliseconds included (the system clock).
SYSTEMTIME CurrentUtcSystemTime();
// The same day at midnight: hour, minute, second and milliseconds 0.
SYSTEMTIME DateOnly(SYSTEMTIME date);
// year * 65536 + month * 256 + day: orders dates as plain integers.
std::int32_t SystemTimeToSortKey(const SYSTEMTIME& date);
// Year, month and day from the key, every other field 0.
SYSTEMTIME SortKeyToSystemTime(std::int32_t key);
// "m:ss" (69 gives "1:09"); empty for a negative count.
std::string FormatMinutesSeconds(int seconds);
// "h:mm" (75 gives "1:15"); empty for a negative count.
std::string FormatMinutes(int minutes);
// -2 for the empty text; -1 for any character but digits and one ":" (or a value
// too large); otherwise minutes before the ":" times 60 plus the seconds behind it
// (a text without ":" is seconds).
int ParseMinutesSeconds(const std::string& text);
// Every "%" is followed by one of a b B c d H I j m M p S U w W x X y Y z Z %.
bool IsValidDateFormat(std::string format);
// The date written with the strftime pattern; empty for no date (year 0). A pattern that
// IsValidDateFormat rejects is reported to the user ("Invalid Date Format. ..."),
// the user's date format is reset to "%m/%d/%Y" and the date is written with that.
std::string FormatDate(const SYSTEMTIME& date, const std::string& format);
