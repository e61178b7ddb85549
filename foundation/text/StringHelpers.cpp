#include "foundation/text/StringHelpers.h"

#include "foundation/text/ClassicLocale.h"
#include "platform/win/TextConversion.h"

#include <QString>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

bool IsContinuationByte(char ch)
{
    return (static_cast<unsigned char>(ch) & 0xC0) == 0x80;
}

// Moves a cut position back to the start of the character it falls into.
std::size_t BoundaryAtOrBefore(const std::string& text, std::size_t pos)
{
    while (pos > 0 && pos < text.size() && IsContinuationByte(text[pos])) {
        --pos;
    }
    return pos;
}

// Moves a cut position forward to the start of the next whole character.
std::size_t BoundaryAtOrAfter(const std::string& text, std::size_t pos)
{
    while (pos < text.size() && IsContinuationByte(text[pos])) {
        ++pos;
    }
    return pos;
}

int ToPosition(std::size_t pos)
{
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

std::string FormatVariadic(const char* format, va_list args)
{
    if (format == nullptr) {
        return {};
    }
    CClassicLocaleScope cLocale;
    char small[2048];
    va_list probe;
    va_copy(probe, args);
    const int length = std::vsnprintf(small, sizeof small, format, probe);
    va_end(probe);
    if (length < 0) {
        return {};
    }
    if (static_cast<std::size_t>(length) < sizeof small) {
        return std::string(small, static_cast<std::size_t>(length));
    }
    std::string result(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(result.data(), result.size() + 1, format, args);
    return result;
}

} // namespace

void StringEmpty(std::string& text)
{
    text.clear();
}

std::string StringLeft(const std::string& text, int n)
{
    const std::size_t count = static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(text.size())));
    return text.substr(0, BoundaryAtOrBefore(text, count));
}

std::string StringRight(const std::string& text, int n)
{
    const std::size_t count = static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(text.size())));
    return text.substr(BoundaryAtOrAfter(text, text.size() - count));
}

std::string StringMid(const std::string& text, int start, int count)
{
    const long long size = static_cast<long long>(text.size());
    long long first = std::max(start, 0);
    long long length = std::max(count, 0);
    if (first > size) {
        return {};
    }
    if (first + length > size) {
        length = size - first;
    }
    const std::size_t begin = BoundaryAtOrAfter(text, static_cast<std::size_t>(first));
    const std::size_t end = BoundaryAtOrBefore(text, static_cast<std::size_t>(first + length));
    if (end <= begin) {
        return {};
    }
    return text.substr(begin, end - begin);
}

char& StringGetAt(std::string& text, int index)
{
    if (index < 0) {
        throw std::out_of_range("StringGetAt: negative index");
    }
    return text.at(static_cast<std::size_t>(index));
}

int StringFind(const std::string& text, char ch)
{
    return ToPosition(text.find(ch));
}

int StringFindFrom(const std::string& text, char ch, int start)
{
    return ToPosition(text.find(ch, static_cast<std::size_t>(std::max(start, 0))));
}

int StringFindFirstOf(const std::string& text, const char* set)
{
    if (set == nullptr || *set == '\0') {
        return -1;
    }
    return ToPosition(text.find_first_of(set));
}

int StringReverseFind(const std::string& text, const char* search, int start)
{
    const std::size_t from = start < 0 ? std::string::npos : static_cast<std::size_t>(start);
    if (search == nullptr || *search == '\0') {
        return static_cast<int>(std::min(from, text.size()));
    }
    return ToPosition(text.rfind(search, from));
}

std::string& StringInsert(std::string& text, int index, const std::string& inserted)
{
    const std::size_t pos = std::min(static_cast<std::size_t>(std::max(index, 0)), text.size());
    text.insert(pos, inserted);
    return text;
}

int StringRemove(std::string& text, char ch)
{
    const std::size_t before = text.size();
    text.erase(std::remove(text.begin(), text.end(), ch), text.end());
    return static_cast<int>(before - text.size());
}

char* StringGetBuffer(std::string& text, int n)
{
    if (n > 0 && text.size() < static_cast<std::size_t>(n)) {
        text.resize(static_cast<std::size_t>(n), '\0');
    }
    return text.data();
}

void StringReleaseBuffer(std::string& text, int n)
{
    if (n < 0) {
        const std::size_t nul = text.find('\0');
        if (nul != std::string::npos) {
            text.resize(nul);
        }
        return;
    }
    text.resize(static_cast<std::size_t>(n), '\0');
}

void StringTrimBlanks(std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
}

std::string StringStripEnclosing(std::string text, char ch)
{
    if (!text.empty() && text.front() == ch && text.back() == ch) {
        if (text.size() == 1) {
            return {};
        }
        return text.substr(1, text.size() - 2);
    }
    return text;
}

bool IsBlankText(const char* text)
{
    if (text == nullptr) {
        return true;
    }
    for (; *text != '\0'; ++text) {
        if (*text != ' ') {
            return false;
        }
    }
    return true;
}

bool IsBlankString(const std::string& text)
{
    return IsBlankText(text.c_str());
}

bool IsWhiteSpaceText(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f')
            continue;
        // U+00A0, the no-break space, in UTF-8.
        if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

std::string DelimitedField(const std::string& text, char separator, char quote, bool alwaysEnclose)
{
    const bool enclose =
        alwaysEnclose || text.find_first_of(std::string{separator, quote, '\r', '\n'}) != std::string::npos;
    if (!enclose)
        return text;
    std::string field(1, quote);
    for (const char c : text) {
        field += c;
        if (c == quote)
            field += quote;
    }
    field += quote;
    return field;
}

void ReplaceChar(char* buffer, char from, char to)
{
    if (buffer == nullptr) {
        return;
    }
    for (; *buffer != '\0'; ++buffer) {
        if (*buffer == from) {
            *buffer = to;
        }
    }
}

std::string ReplaceInvalidFileNameChars(std::string text, char replacement)
{
    static const char kInvalid[] = "*\\/?\"<>|:";
    for (char& ch : text) {
        if (ch != '\0' && std::strchr(kInvalid, ch) != nullptr) {
            ch = replacement;
        }
    }
    return text;
}

bool SplitFolderPart(std::string path, char separator, std::string& folder)
{
    if (path.empty()) {
        return false;
    }
    std::size_t searchEnd = path.size() - 1;
    if (path.back() == separator) {
        if (searchEnd == 0) {
            return false;
        }
        --searchEnd;
    }
    const std::size_t pos = path.rfind(separator, searchEnd);
    if (pos == std::string::npos) {
        return false;
    }
    folder = path.substr(0, pos + 1);
    return true;
}

void LowercaseFirstLetter(std::string& text)
{
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
}

void UppercaseFirstLetter(std::string& text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
}

std::wstring StringToWString(std::string text)
{
    return win::Utf8ToWide(text);
}

std::string WStringToString(std::wstring text)
{
    if (text.empty()) {
        return {};
    }
    return win::WideToUtf8(text);
}

std::string& AppendWideText(std::string& text, const wchar_t* wide)
{
    if (wide != nullptr && *wide != L'\0') {
        text += win::WideToUtf8(wide);
    }
    return text;
}

std::string& FormatString(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    out = FormatVariadic(format, args);
    va_end(args);
    return out;
}

int FormatIntoBuffer(CTextBuffer buffer, const char* format, ...)
{
    if (buffer.data == nullptr || buffer.size == 0) {
        return 0;
    }
    buffer.data[0] = '\0';
    if (format == nullptr) {
        return 0;
    }
    CClassicLocaleScope cLocale;
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer.data, buffer.size, format, args);
    va_end(args);
    if (length < 0) {
        buffer.data[0] = '\0';
        return 0;
    }
    return std::min(length, static_cast<int>(buffer.size - 1));
}

std::string ToUpperText(const std::string& text)
{
    return QString::fromStdString(text).toUpper().toStdString();
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return CompareIgnoringCase(a, b) == 0;
}

int CompareIgnoringCase(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
}
