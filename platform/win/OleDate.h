#pragma once
// OLE Automation dates: days since 30 December 1899 00:00 as a double. Before
// that day the value is negative; its integer part counts days back and the
// absolute value of its fraction is still the time of day (-1.25 is
// 29 December 1899, 06:00).

#include "platform/win/WinTypes.h"

namespace win {

// Fails (false, output untouched) for a record outside 1 Jan 100 .. 31 Dec 9999
// or with an impossible month, day or time. The day of the week is not read.
// Milliseconds are carried.
bool SystemTimeToVariantTime(const SYSTEMTIME& time, double& variantTime);

// Fails (false, output untouched) for a value outside the years 100 .. 9999.
// The time is rounded to the nearest millisecond; the day of the week is filled.
bool VariantTimeToSystemTime(double variantTime, SYSTEMTIME& time);

// Day of the week (0 = Sunday) of a valid calendar date.
int DayOfWeek(int year, int month, int day);
int DaysInMonth(int year, int month);

} // namespace win
