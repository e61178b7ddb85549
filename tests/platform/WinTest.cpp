/*
 * Exercises the Windows-style helpers of the win namespace: OLE dates to and from SYSTEMTIME,
 * UTF-8 to and from wide text, and HRESULT codes to text. Date cases come from a table that is run
 * in both directions, with Make building the records. Refused date conversions are checked twice,
 * for the returned false and for an output that keeps its old value.
 */
#include "platform/win/HResultText.h"
#include "platform/win/OleDate.h"
#include "platform/win/TextConversion.h"

#include <gtest/gtest.h>

namespace {

SYSTEMTIME Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

// OLE dates count days from 1899-12-30, with the time of day as the fraction; dayOfWeek counts
// from Sunday as 0.
struct DateCase
{
    SYSTEMTIME time;
    double value;
    int dayOfWeek;
};

TEST(OleDate, KnownDatesConvertBothWays)
{
    const DateCase cases[] = {
        {Make(1899, 12, 30), 0.0, 6},
        {Make(1900, 1, 1), 2.0, 1},
        {Make(1899, 12, 29, 6), -1.25, 5}, // negative day, time by absolute fraction
        {Make(1899, 12, 28, 18), -2.75, 4},
        {Make(2024, 3, 5, 12), 45356.5, 2},
        {Make(100, 1, 1), -657434.0, 5},
        {Make(9999, 12, 31, 23, 59, 59), 2958465.0 + 86399.0 / 86400.0, 5},
        {Make(2000, 2, 29, 0, 0, 0, 500), 36585.0 + 0.5 / 86400.0, 2},
    };
    for (const auto& c : cases) {
        double v = 0;
        ASSERT_TRUE(win::SystemTimeToVariantTime(c.time, v)) << c.value;
        EXPECT_NEAR(v, c.value, 1e-9);
        SYSTEMTIME back;
        ASSERT_TRUE(win::VariantTimeToSystemTime(c.value, back)) << c.value;
        SYSTEMTIME expected = c.time;
        // Make does not assign wDayOfWeek, so the weekday that the conversion back works out is
        // compared with the table's.
        expected.wDayOfWeek = static_cast<WORD>(c.dayOfWeek);
        EXPECT_EQ(back, expected) << c.value;
    }
}

TEST(OleDate, RefusesImpossibleRecordsAndValues)
{
    double v = 42;
    EXPECT_FALSE(win::SystemTimeToVariantTime(Make(2023, 2, 29), v));
    EXPECT_FALSE(win::SystemTimeToVariantTime(Make(2023, 13, 1), v));
    EXPECT_FALSE(win::SystemTimeToVariantTime(Make(0, 1, 1), v));
    EXPECT_FALSE(win::SystemTimeToVariantTime(Make(2023, 1, 1, 24), v));
    EXPECT_EQ(v, 42);
    SYSTEMTIME t = Make(1, 1, 1);
    // Both values lie outside the range whose ends are in the table above, year 100 to year 9999.
    EXPECT_FALSE(win::VariantTimeToSystemTime(3e6, t));
    EXPECT_FALSE(win::VariantTimeToSystemTime(-700000, t));
    EXPECT_EQ(t, Make(1, 1, 1));
}

TEST(OleDate, RoundingToTheNextDayCarries)
{
    SYSTEMTIME t;
    // This is 8.64 microseconds before midnight; rounding gives midnight, which belongs to day 31,
    // a Sunday.
    ASSERT_TRUE(win::VariantTimeToSystemTime(1.0 - 1e-10, t));
    EXPECT_EQ(t, (SYSTEMTIME{1899, 12, 0, 31, 0, 0, 0, 0}));
}

TEST(TextConversion, RoundTripsAndReplacesInvalidInput)
{
    const std::string text = "Crème brûlée • 100 g † \xF0\x9F\x8D\xB0";
    const std::wstring wide = win::Utf8ToWide(text);
    EXPECT_EQ(wide, L"Crème brûlée • 100 g † \U0001F370");
    EXPECT_EQ(win::WideToUtf8(wide), text);
    EXPECT_EQ(win::Utf8ToWide("a\xFF"
                              "b"),
              L"a\uFFFDb");
    // A lead byte without its continuation gives one replacement character.
    EXPECT_EQ(win::Utf8ToWide("\xC3"), L"\uFFFD");
    EXPECT_EQ(win::Utf8ToWide("\xC0\x80"), L"\uFFFD"); // overlong form
}

TEST(HResultText, KnownCodesHaveTextOthersNone)
{
    EXPECT_EQ(win::SystemMessageText(E_FAIL).substr(win::SystemMessageText(E_FAIL).size() - 2), L"\r\n");
    EXPECT_TRUE(win::SystemMessageText(MakeHResult(0x80041234u)).empty());
    EXPECT_EQ(win::HResultHex(MakeHResult(0x80041234u)), L"0x80041234");
    // Only the digits needed are written, without zero padding.
    EXPECT_EQ(win::HResultHex(0x1F), L"0x1F");
}

} // namespace
