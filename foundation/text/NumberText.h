#pragma once
// Number text: the formatter with its precision codes, the number parsers,
// rounding and tolerance tests. A negative value means "missing" to most callers,
// so the formatters take the text to show for it.
//
// Rounding, wherever a value is rounded to decimals or to a step, is half away
// from zero on the decimal value: 0.35 gives 0.4 and 0.25 gives 0.3 at one
// decimal, although neither is exactly a half in binary. A value within 1e-9
// (relative) of a half counts as a half; the tolerance never exceeds 1e-4 of a
// unit of the last kept digit, so large values are not pulled up by it.
// Numbers are written and read with "." as the decimal point.

#include <cstddef>
#include <cstdint>
#include <string>

// Precision codes of FormatNumber besides a plain count of decimals.
constexpr int kPrecisionShort = -2;   // at most 7 characters where decimals allow, trailing zeros removed
constexpr int kPrecisionTrimmed = -3; // six decimals, trailing zeros removed

// The value as text:
// - negative (or not a number): negativeText;
// - above 9.99e13: the empty text;
// - 0: "0", whatever the code;
// - code -2: the most decimals (6 down to 0) that keep the text within 7
//   characters, then trailing zeros and a trailing point removed (1234.5678 gives
//   "1234.57", 0.125 gives "0.125", 123456.7 gives "123457");
// - code -3: six decimals, trailing zeros and a trailing point removed;
// - any other code: that many decimals (below 0 counts as 0, at most 36), no trimming.
std::string& FormatNumber(std::string& out, double value, int precision, const std::string& negativeText);
// The same rules into a caller's buffer of size bytes (cut to fit, always
// NUL-terminated); answers the buffer.
char* FormatNumberBuffer(char* buffer, std::size_t size, double value, int precision,
                         const char* negativeText);
// Empty for 0xFFFFFFFF (no value); the plain decimal number when decimals <= 0;
// else FormatNumber with that many decimals.
std::string& FormatUnsignedNumber(std::string& out, std::uint32_t value, int decimals);
// Fixed notation with the given decimals and no zero before the point (0.5 gives
// ".5"); when the text holds the trim character, zeros and trim characters at its
// end behind the first trim character are removed; an empty result is "0"; a
// negative value gets a leading "-". Not-finite values give the empty text.
std::string& FormatFixedNumber(std::string& out, double value, int decimals, char trimChar);

// When the buffer holds the separator: removes trailing "0" characters, then a
// separator left at the end.
void TrimTrailingZeros(char* buffer, char separator);
// TrimTrailingZeros with "." and then with ",".
void TrimTrailingDecimalZeros(char* buffer);
std::string TrimTrailingDecimalZerosText(std::string text);

// The first character of the user's decimal separator.
char GetDecimalSeparator();

// The value rounded to the nearest multiple of the step, halves away from zero.
// A step that is not a positive finite number leaves the value unchanged.
double RoundToMultiple(double value, double step);
// The value rounded to the given number of decimals (below 0 counts as 0),
// halves away from zero.
double RoundToDecimals(double value, int decimals);
// |a - b| <= |a * tolerance|.
bool IsWithinTolerance(double a, double b, double tolerance);
// |a - b| < tolerance.
bool IsWithinAbsoluteTolerance(double a, double b, double tolerance);
bool IsPercentInRange(int value);
// The amount r removed from both part and total that brings the share
// (part - r) / (total - r) within 0.0001 of the target, found by bisection;
// answers the share reached. 0 for a negative part; -1 when the part exceeds the
// total, the total is not positive, part / total is already below the target, or
// the target cannot be reached (the search gives up after 200 halvings).
double SolveRemovalForShare(double targetShare, double total, double part);

// After trimming white space: not empty, only digits, "." and ",", at most one
// "." or "," in all.
bool IsNumericText(std::string text);
bool IsNumericCText(const char* text);
// IsNumericText and only digits in the untrimmed text.
bool IsDigitsOnly(const std::string& text);
// Sets -1 first; when IsNumericText accepts the text, sets its value and answers
// true. A "," is read as the decimal point ("1,5" reads 1.5); a lone "." reads 0.
bool ParseNumber(const std::string& text, double& value);
bool ParseNumberCText(const char* text, double& value);
// The whole text as a double (leading white space, sign, exponent allowed): false
// for an empty text (value -1), a value out of range, or characters left behind
// the number; the value is set in every case.
bool ParseStrictNumber(const char* text, double& value);
// -1 for a null, empty or all-blank text and for a text holding anything but
// digits, blanks and "."; otherwise the number the text starts with.
double ParseSimpleNumber(const std::string& text);
double ParseSimpleNumberCText(const char* text);
bool ContainsSlash(const std::string& text);
bool ContainsDecimalPoint(const std::string& text);
// a * 1000000 + b * 1000 + c for the text "a.b.c": runs of "." count as one
// separator, a "." at either end is ignored, missing parts count 0, a fourth part
// is ignored ("9.4", "9..4" and "9.4.0.7" all give 9004000).
long VersionTextToNumber(const char* text);

// The decimal integer a text starts with: leading white space skipped, a sign
// accepted, reading stops at the first other character; no digits give 0.
// Values beyond the 32-bit range are clamped to it.
int ParseLeadingInteger(const std::string& text);
