#pragma once
// Small helpers over std::string that the model and database code are written
// against: substrings, searches, edits, buffer access, wide-text conversion and
// printf-style formatting.
//
// Texts are UTF-8. Positions and counts are byte offsets into the string (as
// everywhere with std::string); the substring helpers never cut a multi-byte
// character in two: a cut that would fall inside one moves to the nearest
// character boundary inside the requested range. "Not found" is -1. Counts and
// positions outside the text are clamped rather than failing.

#include <cstddef>
#include <string>

// Removes every character.
void StringEmpty(std::string& text);

// The first n characters, n clamped to 0..length.
std::string StringLeft(const std::string& text, int n);
// The last n characters, n clamped to 0..length.
std::string StringRight(const std::string& text, int n);
// count characters from start; negative start or count count as 0, a range past
// the end is cut at the end, a start past the end gives the empty text.
std::string StringMid(const std::string& text, int start, int count);

// Indexed access; an index outside the text throws std::out_of_range.
char& StringGetAt(std::string& text, int index);

int StringFind(const std::string& text, char ch);
// First occurrence at or after start (a negative start counts as 0).
int StringFindFrom(const std::string& text, char ch, int start);
// First position holding any character of the set.
int StringFindFirstOf(const std::string& text, const char* set);
// Last occurrence of the search text that begins at or before start (a negative
// start means anywhere). A null or empty search text answers the smaller of start
// and the length.
int StringReverseFind(const std::string& text, const char* search, int start);

// Inserts at the index; an index at or past the end appends. Answers the text.
std::string& StringInsert(std::string& text, int index, const std::string& inserted);
// Removes every occurrence of the character; answers how many were removed.
int StringRemove(std::string& text, char ch);

// Lengthens the text to n characters with NULs when it is shorter and answers
// its first character, so a parser can work in place.
char* StringGetBuffer(std::string& text, int n);
// Sets the length to n; a negative n cuts the text at its first NUL.
void StringReleaseBuffer(std::string& text, int n);

// Removes space characters (only) at both ends.
void StringTrimBlanks(std::string& text);
// Removes the first and last character when both equal ch (a text of one such
// character becomes empty).
std::string StringStripEnclosing(std::string text, char ch);

// True for a null pointer, an empty text or one made only of space characters.
bool IsBlankText(const char* text);
// IsBlankText of the text up to its first NUL.
bool IsBlankString(const std::string& text);
// True for a text a reader sees nothing of: empty, or only blanks, tabs,
// line breaks and no-break spaces. A value typed as such is no value.
bool IsWhiteSpaceText(const std::string& text);

// A field of a delimited text file, written so that other programs read it
// back as it is: enclosed in the quote character when it holds the
// separator, the quote character or a line break (or always, when asked),
// with each quote character inside doubled.
std::string DelimitedField(const std::string& text, char separator, char quote, bool alwaysEnclose = false);

// Replaces every occurrence of a character in a NUL-terminated buffer.
void ReplaceChar(char* buffer, char from, char to);
// Replaces each of * \ / ? " < > | : by the replacement character.
std::string ReplaceInvalidFileNameChars(std::string text, char replacement);
// The path up to and including its last separator, ignoring one separator at the
// very end (so "C:\a\b\" gives "C:\a\"). False, and folder untouched, when the
// path holds no such separator.
bool SplitFolderPart(std::string path, char separator, std::string& folder);

// Changes an ASCII first letter's case; any other first character stays.
void LowercaseFirstLetter(std::string& text);
void UppercaseFirstLetter(std::string& text);

// Conversions at the database boundary: UTF-8 to and from wide text.
std::wstring StringToWString(std::string text);
std::string WStringToString(std::wstring text);
// Appends the wide text converted to UTF-8; a null pointer appends nothing.
std::string& AppendWideText(std::string& text, const wchar_t* wide);

// printf-style formatting into the out text, of any length. Numbers are written
// as in the "C" locale (a "." before decimals), whatever the user's locale, so
// that texts stored in the database read back the same everywhere.
std::string& FormatString(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A caller's character buffer and its size in bytes (the terminating NUL included).
struct CTextBuffer
{
    char* data = nullptr;
    std::size_t size = 0;
};

// printf-style formatting into a caller's buffer, cut to fit and always
// NUL-terminated; answers the number of characters written (0 for an unusable
// buffer or a format error). Numbers as with FormatString.
int FormatIntoBuffer(CTextBuffer buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Unicode case mapping of UTF-8 text, the same in every locale: "é" becomes
// "É" and "ß" becomes "SS". Labels print what regulators read, so a text's
// capitals must not depend on the machine's settings.
std::string ToUpperText(const std::string& text);
// Equal after Unicode case folding ("Crème" equals "CRÈME").
bool EqualsIgnoringCase(const std::string& a, const std::string& b);
// Negative, 0 or positive as a comes before, with or after b when case is
// ignored (Unicode case folding, then code points).
int CompareIgnoringCase(const std::string& a, const std::string& b);
