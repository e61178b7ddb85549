#include "platform/win/OleDate.h"

#include <cmath>
#include <cstdint>

namespace win {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

const std::int64_t kEpoch = DaysFromCivil(1899, 12, 30);
constexpr std::int64_t kMsPerDay = 86'400'000;

} // namespace

int DaysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return kDays[month - 1];
}

int DayOfWeek(int year, int month, int day)
{
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // 1970-01-01 was a Thursday (4).
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

bool SystemTimeToVariantTime(const SYSTEMTIME& t, double& variantTime)
{
    if (t.wYear < 100 || t.wYear > 9999 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
        t.wMilliseconds > 999) {
        return false;
    }
    const std::int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) - kEpoch;
    const std::int64_t ms =
        ((static_cast<std::int64_t>(t.wHour) * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds;
    const double fraction = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
    variantTime = days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
    return true;
}

bool VariantTimeToSystemTime(double variantTime, SYSTEMTIME& time)
{
    // 1 January 100 and the last moment of 31 December 9999.
    constexpr double kMin = -657434.0;
    constexpr double kMax = 2958466.0;
    if (!std::isfinite(variantTime) || variantTime <= kMin - 1.0 || variantTime >= kMax) {
        return false;
    }
    double whole = std::trunc(variantTime);
    std::int64_t ms = std::llround(std::fabs(variantTime - whole) * static_cast<double>(kMsPerDay));
    std::int64_t day = static_cast<std::int64_t>(whole);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        day += 1;
    }
    int y = 0;
    int m = 0;
    int d = 0;
    CivilFromDays(day + kEpoch, y, m, d);
    if (y < 100 || y > 9999) {
        return false;
    }
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek(y, m, d));
    st.wHour = static_cast<WORD>(ms / 3'600'000);
    st.wMinute = static_cast<WORD>((ms / 60'000) % 60);
    st.wSecond = static_cast<WORD>((ms / 1000) % 60);
    st.wMilliseconds = static_cast<WORD>(ms % 1000);
    time = st;
    return true;
}

} // namespace win
