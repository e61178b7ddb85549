#include "foundation/text/DateText.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/services/IPreferences.h"
#include "foundation/text/NumberText.h"
#include "foundation/text/StringHelpers.h"
#include "platform/win/OleDate.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>

namespace {

bool IsNoDate(const SYSTEMTIME& date)
{
    return date.wYear == 0 && date.wMonth == 0 && date.wDay == 0;
}

bool IsCalendarDate(const SYSTEMTIME& date)
{
    return date.wMonth >= 1 && date.wMonth <= 12 && date.wDay >= 1 &&
           date.wDay <= win::DaysInMonth(date.wYear, date.wMonth);
}

WORD ToWord(int value)
{
    return value < 0 || value > 0xFFFF ? 0 : static_cast<WORD>(value);
}

// A leap second reads as second 59.
SYSTEMTIME FromBrokenDownTime(const std::tm& t, WORD milliseconds)
{
    SYSTEMTIME result;
    result.wYear = ToWord(t.tm_year + 1900);
    result.wMonth = static_cast<WORD>(t.tm_mon + 1);
    result.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    result.wDay = static_cast<WORD>(t.tm_mday);
    result.wHour = static_cast<WORD>(t.tm_hour);
    result.wMinute = static_cast<WORD>(t.tm_min);
    result.wSecond = static_cast<WORD>(std::min(t.tm_sec, 59));
    result.wMilliseconds = milliseconds;
    return result;
}

int Compare(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

QDateTime ToQDateTime(const SYSTEMTIME& time, Qt::TimeSpec zone)
{
    const QDate date(time.wYear, time.wMonth, time.wDay);
    const QTime clock(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    if (!date.isValid() || !clock.isValid()) {
        return {};
    }
    return QDateTime(date, clock, zone);
}

SYSTEMTIME FromQDateTime(const QDateTime& value)
{
    SYSTEMTIME time;
    if (!value.isValid()) {
        return time;
    }
    const QDate date = value.date();
    const QTime clock = value.time();
    if (date.year() < 1 || date.year() > 0xFFFF) {
        return time;
    }
    time.wYear = static_cast<WORD>(date.year());
    time.wMonth = static_cast<WORD>(date.month());
    time.wDay = static_cast<WORD>(date.day());
    time.wDayOfWeek = static_cast<WORD>(date.dayOfWeek() % 7); // Qt: Monday 1 .. Sunday 7
    time.wHour = static_cast<WORD>(clock.hour());
    time.wMinute = static_cast<WORD>(clock.minute());
    time.wSecond = static_cast<WORD>(clock.second());
    time.wMilliseconds = static_cast<WORD>(clock.msec());
    return time;
}

std::string WithStrftime(const SYSTEMTIME& date, const std::string& format)
{
    std::tm fields{};
    fields.tm_year = date.wYear - 1900;
    fields.tm_mon = date.wMonth - 1;
    fields.tm_mday = date.wDay;
    fields.tm_hour = date.wHour;
    fields.tm_min = date.wMinute;
    fields.tm_sec = date.wSecond;
    fields.tm_isdst = -1;
    if (IsCalendarDate(date)) {
        fields.tm_wday = win::DayOfWeek(date.wYear, date.wMonth, date.wDay);
        fields.tm_yday = QDate(date.wYear, date.wMonth, date.wDay).dayOfYear() - 1;
    }
    if (format.empty()) {
        return {};
    }
    // strftime answers 0 both for "no room" and for an empty result; grow a few
    // times before taking the empty result as real.
    for (std::size_t size = 128; size <= 128 * 1024; size *= 4) {
        std::string buffer(size, '\0');
        const std::size_t length = std::strftime(buffer.data(), buffer.size(), format.c_str(), &fields);
        if (length > 0) {
            buffer.resize(length);
            return buffer;
        }
    }
    return {};
}

} // namespace

std::string& FormatSystemTimeDate(std::string& out, const SYSTEMTIME& date)
{
    if (IsNoDate(date)) {
        out.clear();
        return out;
    }
    return FormatString(out, "%d/%d/%d", date.wMonth, date.wDay, date.wYear);
}

SYSTEMTIME TextToSystemTime(const std::string& text)
{
    int parts[3] = {0, 0, 0};
    std::size_t start = 0;
    for (int i = 0; i < 3 && start <= text.size(); ++i) {
        const std::size_t cut = i < 2 ? text.find_first_of("/-\\", start) : std::string::npos;
        const std::size_t end = cut == std::string::npos ? text.size() : cut;
        parts[i] = ParseLeadingInteger(text.substr(start, end - start));
        if (cut == std::string::npos) {
            break;
        }
        start = cut + 1;
    }
    SYSTEMTIME date;
    date.wMonth = ToWord(parts[0]);
    date.wDay = ToWord(parts[1]);
    date.wYear = ToWord(parts[2]);
    date.wDayOfWeek = 1;
    date.wHour = 1;
    date.wMinute = 1;
    date.wSecond = 1;
    date.wMilliseconds = 1;
    return date;
}

std::string ReplaceDateText(const std::string& text, const SYSTEMTIME& oldDate, const SYSTEMTIME& newDate)
{
    std::string oldText;
    std::string newText;
    FormatSystemTimeDate(oldText, oldDate);
    FormatSystemTimeDate(newText, newDate);
    std::string result = text;
    if (oldText.empty()) {
        return result;
    }
    const std::size_t pos = result.find(oldText);
    if (pos != std::string::npos) {
        result.replace(pos, oldText.size(), newText);
    }
    return result;
}

bool IsPlausibleYear(const SYSTEMTIME& date)
{
    return date.wYear > 1890 && date.wYear < 3000;
}

int CompareSystemTimeDates(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    if (a.wYear != b.wYear) {
        return Compare(a.wYear, b.wYear);
    }
    if (a.wMonth != b.wMonth) {
        return Compare(a.wMonth, b.wMonth);
    }
    return Compare(a.wDay, b.wDay);
}

int CompareSystemTimes(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    if (const int dates = CompareSystemTimeDates(a, b); dates != 0) {
        return dates;
    }
    if (a.wHour != b.wHour) {
        return Compare(a.wHour, b.wHour);
    }
    if (a.wMinute != b.wMinute) {
        return Compare(a.wMinute, b.wMinute);
    }
    return Compare(a.wSecond, b.wSecond);
}

void AddOneDay(SYSTEMTIME& date)
{
    if (!IsCalendarDate(date)) {
        return;
    }
    const QDate next = QDate(date.wYear, date.wMonth, date.wDay).addDays(1);
    if (!next.isValid() || next.year() > 0xFFFF) {
        return;
    }
    date.wYear = static_cast<WORD>(next.year());
    date.wMonth = static_cast<WORD>(next.month());
    date.wDay = static_cast<WORD>(next.day());
    date.wDayOfWeek = static_cast<WORD>(next.dayOfWeek() % 7);
    date.wMilliseconds = 0;
}

SYSTEMTIME UTCToLocalSystemTime(const SYSTEMTIME& utc)
{
    if (IsNoDate(utc)) {
        return SYSTEMTIME();
    }
    const QDateTime value = ToQDateTime(utc, Qt::UTC);
    return value.isValid() ? FromQDateTime(value.toLocalTime()) : SYSTEMTIME();
}

SYSTEMTIME LocalSystemTimeToUtc(const SYSTEMTIME& local)
{
    if (IsNoDate(local)) {
        return SYSTEMTIME();
    }
    const QDateTime value = ToQDateTime(local, Qt::LocalTime);
    return value.isValid() ? FromQDateTime(value.toUTC()) : SYSTEMTIME();
}

SYSTEMTIME CTimeToSystemTime(std::time_t time)
{
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) {
        return SYSTEMTIME();
    }
    return FromBrokenDownTime(local, 0);
}

SYSTEMTIME CurrentUtcSystemTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    if (gmtime_r(&seconds, &utc) == nullptr) {
        return SYSTEMTIME();
    }
    return FromBrokenDownTime(utc, static_cast<WORD>(millis < 0 ? 0 : millis));
}

SYSTEMTIME DateOnly(SYSTEMTIME date)
{
    date.wHour = 0;
    date.wMinute = 0;
    date.wSecond = 0;
    date.wMilliseconds = 0;
    return date;
}

std::int32_t SystemTimeToSortKey(const SYSTEMTIME& date)
{
    return static_cast<std::int32_t>(date.wYear) * 65536 + date.wMonth * 256 + date.wDay;
}

SYSTEMTIME SortKeyToSystemTime(std::int32_t key)
{
    SYSTEMTIME date;
    date.wYear = static_cast<WORD>((key >> 16) & 0xFFFF);
    date.wMonth = static_cast<WORD>((key >> 8) & 0xFF);
    date.wDay = static_cast<WORD>(key & 0xFF);
    return date;
}

std::string FormatMinutesSeconds(int seconds)
{
    if (seconds < 0) {
        return {};
    }
    std::string text;
    return FormatString(text, "%d:%02d", seconds / 60, seconds % 60);
}

std::string FormatMinutes(int minutes)
{
    // The same form one unit up: hours and two digits of minutes.
    return FormatMinutesSeconds(minutes);
}

int ParseMinutesSeconds(const std::string& text)
{
    if (text.empty()) {
        return -2;
    }
    long long minutes = 0;
    long long seconds = 0;
    bool colonSeen = false;
    for (char ch : text) {
        if (ch == ':') {
            if (colonSeen) {
                return -1;
            }
            colonSeen = true;
            minutes = seconds;
            seconds = 0;
        } else if (ch >= '0' && ch <= '9') {
            seconds = seconds * 10 + (ch - '0');
            if (seconds > INT_MAX) {
                return -1;
            }
        } else {
            return -1;
        }
    }
    const long long total = minutes * 60 + seconds;
    return total > INT_MAX ? -1 : static_cast<int>(total);
}

bool IsValidDateFormat(std::string format)
{
    static const char kConversions[] = "abBcdHIjmMpSUwWxXyYzZ%";
    for (std::size_t pos = 0; pos < format.size(); ++pos) {
        if (format[pos] != '%') {
            continue;
        }
        if (pos + 1 >= format.size() || format[pos + 1] == '\0' ||
            std::strchr(kConversions, format[pos + 1]) == nullptr) {
            return false;
        }
        ++pos;
    }
    return true;
}

std::string FormatDate(const SYSTEMTIME& date, const std::string& format)
{
    // A year 0 is what a NULL date column reads as.
    if (date.wYear == 0) {
        return {};
    }
    if (IsValidDateFormat(format)) {
        return WithStrftime(date, format);
    }
    std::string message;
    FormatString(message, "Invalid Date Format. %s is not a recognized format. Resetting format to %s.",
                 format.c_str(), kDefaultDateFormat);
    CApplicationServices& services = GetApplicationServices();
    services.ShowMessage(message);
    if (IPreferences* preferences = services.GetPreferences()) {
        preferences->SetDateFormat(kDefaultDateFormat);
    }
    return WithStrftime(date, kDefaultDateFormat);
}
