#include "ServicesFixture.h"

#include "foundation/text/DateText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

SYSTEMTIME Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

// Runs the test in a fixed time zone and restores the previous one.
class CTimeZoneScope
{
public:
    explicit CTimeZoneScope(const char* zone)
    {
        if (const char* previous = std::getenv("TZ")) {
            m_previous = previous;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~CTimeZoneScope()
    {
        if (m_previous) {
            setenv("TZ", m_previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> m_previous;
};

TEST(DateText, SystemTimeDateTextAndParsing)
{
    std::string out = "stale";
    EXPECT_EQ(FormatSystemTimeDate(out, Date(2011, 12, 31)), "12/31/2011");
    EXPECT_EQ(FormatSystemTimeDate(out, Date(2012, 1, 2, 13)), "1/2/2012");
    EXPECT_EQ(FormatSystemTimeDate(out, SYSTEMTIME()), "");

    const SYSTEMTIME parsed = TextToSystemTime("12-31-2011");
    SYSTEMTIME expected = Date(2011, 12, 31, 1, 1, 1, 1);
    expected.wDayOfWeek = 1;
    EXPECT_EQ(parsed, expected);

    const struct
    {
        const char* text;
        int month;
        int day;
        int year;
    } cases[] = {
        {"1/2/99", 1, 2, 99},       {"5\\6\\2020", 5, 6, 2020}, {"7/8", 7, 8, 0},
        {"3-4/2001", 3, 4, 2001},   {"garbage", 0, 0, 0},       {"1/2/3/4", 1, 2, 3},
        {"99999/70000/5", 0, 0, 5}, {"-5/6/7", 0, 5, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SYSTEMTIME t = TextToSystemTime(c.text);
        EXPECT_EQ(t.wMonth, c.month);
        EXPECT_EQ(t.wDay, c.day);
        EXPECT_EQ(t.wYear, c.year);
    }

    EXPECT_EQ(ReplaceDateText("Made 1/2/2012, sold 1/2/2012", Date(2012, 1, 2), Date(2013, 11, 30)),
              "Made 11/30/2013, sold 1/2/2012");
    EXPECT_EQ(ReplaceDateText("No date here", Date(2012, 1, 2), Date(2013, 1, 1)), "No date here");
}

TEST(DateText, ComparisonsAndSortKeys)
{
    EXPECT_EQ(CompareSystemTimeDates(Date(2011, 12, 31), Date(2012, 1, 1)), -1);
    EXPECT_EQ(CompareSystemTimeDates(Date(2012, 2, 1), Date(2012, 1, 31)), 1);
    EXPECT_EQ(CompareSystemTimeDates(Date(2012, 2, 1, 23), Date(2012, 2, 1, 1)), 0);
    EXPECT_EQ(CompareSystemTimes(Date(2012, 2, 1, 23), Date(2012, 2, 1, 1)), 1);
    EXPECT_EQ(CompareSystemTimes(Date(2012, 2, 1, 1, 2, 3, 999), Date(2012, 2, 1, 1, 2, 3, 0)), 0);
    EXPECT_EQ(CompareSystemTimes(Date(2012, 2, 1, 1, 2, 3), Date(2012, 2, 1, 1, 2, 4)), -1);

    EXPECT_LT(SystemTimeToSortKey(Date(2011, 12, 31)), SystemTimeToSortKey(Date(2012, 1, 1)));
    EXPECT_LT(SystemTimeToSortKey(Date(2012, 1, 31)), SystemTimeToSortKey(Date(2012, 2, 1)));
    EXPECT_EQ(SystemTimeToSortKey(Date(2012, 3, 4)), 2012 * 65536 + 3 * 256 + 4);
    EXPECT_EQ(SortKeyToSystemTime(SystemTimeToSortKey(Date(2012, 3, 4, 5, 6))), Date(2012, 3, 4));

    EXPECT_TRUE(IsPlausibleYear(Date(1891, 1, 1)));
    EXPECT_FALSE(IsPlausibleYear(Date(1890, 1, 1)));
    EXPECT_TRUE(IsPlausibleYear(Date(2999, 1, 1)));
    EXPECT_FALSE(IsPlausibleYear(Date(3000, 1, 1)));
}

TEST(DateText, AddOneDayWalksTheCalendarAndKeepsTheTime)
{
    const struct
    {
        SYSTEMTIME from;
        SYSTEMTIME to;
        int dayOfWeek;
    } cases[] = {
        {Date(2011, 12, 31, 14, 30, 15, 500), Date(2012, 1, 1, 14, 30, 15, 0), 0},
        {Date(2012, 2, 28, 2, 30), Date(2012, 2, 29, 2, 30), 3},
        {Date(2011, 2, 28), Date(2011, 3, 1), 2},
        {Date(2000, 2, 29), Date(2000, 3, 1), 3},
        {Date(2024, 3, 10, 2, 30), Date(2024, 3, 11, 2, 30), 1},
    };
    for (const auto& c : cases) {
        SYSTEMTIME t = c.from;
        AddOneDay(t);
        SYSTEMTIME expected = c.to;
        expected.wDayOfWeek = static_cast<WORD>(c.dayOfWeek);
        EXPECT_EQ(t, expected);
    }
    SYSTEMTIME invalid = Date(2011, 2, 30);
    AddOneDay(invalid);
    EXPECT_EQ(invalid, Date(2011, 2, 30));
}

TEST(DateText, UtcAndLocalTime)
{
    CTimeZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
    SYSTEMTIME winter = UTCToLocalSystemTime(Date(2012, 1, 15, 12, 0, 0, 250));
    SYSTEMTIME expected = Date(2012, 1, 15, 7, 0, 0, 250);
    expected.wDayOfWeek = 0;
    EXPECT_EQ(winter, expected);

    SYSTEMTIME summer = UTCToLocalSystemTime(Date(2012, 7, 1, 2, 30));
    expected = Date(2012, 6, 30, 22, 30);
    expected.wDayOfWeek = 6;
    EXPECT_EQ(summer, expected);

    SYSTEMTIME back = LocalSystemTimeToUtc(summer);
    expected = Date(2012, 7, 1, 2, 30);
    expected.wDayOfWeek = 0;
    EXPECT_EQ(back, expected);

    // "No date" stays no date instead of becoming a made-up day.
    EXPECT_EQ(UTCToLocalSystemTime(SYSTEMTIME()), SYSTEMTIME());
    EXPECT_EQ(LocalSystemTimeToUtc(SYSTEMTIME()), SYSTEMTIME());
    EXPECT_EQ(UTCToLocalSystemTime(Date(2012, 13, 1)), SYSTEMTIME());
    // Dates before 1900 convert like any other.
    EXPECT_EQ(UTCToLocalSystemTime(Date(1850, 6, 1, 12)).wYear, 1850);
}

TEST(DateText, TimeValuesAreReadInLocalTime)
{
    CTimeZoneScope zone("UTC0");
    SYSTEMTIME expected = Date(1970, 1, 1);
    expected.wDayOfWeek = 4;
    EXPECT_EQ(CTimeToSystemTime(0), expected);
    expected = Date(2001, 9, 9, 1, 46, 40);
    expected.wDayOfWeek = 0;
    EXPECT_EQ(CTimeToSystemTime(1000000000), expected);
}

TEST(DateText, MinutesAndSeconds)
{
    const struct
    {
        int seconds;
        const char* text;
    } formats[] = {{69, "1:09"}, {9, "0:09"}, {60, "1:00"}, {0, "0:00"}, {3600, "60:00"}, {-1, ""}};
    for (const auto& c : formats) {
        EXPECT_EQ(FormatMinutesSeconds(c.seconds), c.text);
    }
    const struct
    {
        const char* text;
        int seconds;
    } parses[] = {
        {"1:09", 69}, {"0:09", 9},   {"12", 12},  {":30", 30},   {"2:", 120},
        {"", -2},     {"1:2:3", -1}, {"1.5", -1}, {" 1:00", -1}, {"99999999999", -1},
    };
    for (const auto& c : parses) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseMinutesSeconds(c.text), c.seconds);
    }
}

TEST(DateText, DateFormats)
{
    const struct
    {
        const char* format;
        bool valid;
    } cases[] = {
        {"%m/%d/%Y", true}, {"%d.%m.%y", true}, {"%B %d, %Y %H:%M:%S %p", true},
        {"100%%", true},    {"", true},         {"%m/%d/%q", false},
        {"%Y%", false},     {"%E", false},      {"%%%", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(IsValidDateFormat(c.format), c.valid);
    }
}

TEST(DateText, FormatDateWritesWithThePatternOrResetsABadOne)
{
    CServicesScope scope;
    CTestPreferences preferences;
    preferences.dateFormat = "%m/%d/%q";
    GetApplicationServices().SetPreferences(&preferences);

    EXPECT_EQ(FormatDate(Date(2024, 3, 7, 9, 5), "%m/%d/%Y"), "03/07/2024");
    EXPECT_EQ(FormatDate(Date(2024, 3, 7, 9, 5), "%Y-%m-%d %H:%M, day %j, weekday %w"),
              "2024-03-07 09:05, day 067, weekday 4");
    EXPECT_EQ(FormatDate(SYSTEMTIME(), "%m/%d/%Y"), "");
    EXPECT_EQ(FormatDate(Date(0, 7, 8), "%m/%d/%Y"), "");
    EXPECT_TRUE(scope.shownMessages.empty());

    EXPECT_EQ(FormatDate(Date(2024, 3, 7), preferences.dateFormat), "03/07/2024");
    ASSERT_EQ(scope.shownMessages.size(), 1u);
    EXPECT_EQ(scope.shownMessages[0],
              "Invalid Date Format. %m/%d/%q is not a recognized format. Resetting format to %m/%d/%Y.");
    EXPECT_EQ(preferences.dateFormat, "%m/%d/%Y");
}

} // namespace
