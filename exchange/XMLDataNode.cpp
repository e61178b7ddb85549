/*
 * Holds one XML element as a name, a text, a sorted map of attribute texts and an owned list of
 * children. Values of other types are formatted to text when set and parsed again when read,
 * numbers with a fixed decimal point whatever the user's locale. The typed readers return false
 * and leave the caller's variable alone when an attribute is missing or empty, so a default set
 * beforehand survives. Walks over attributes, over children and over children of one name each
 * keep a cursor inside the node, so two walks of the same kind on one node disturb each other.
 */
#include "exchange/XMLDataNode.h"

#include "foundation/text/ClassicLocale.h"
#include "platform/win/OleDate.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <strings.h>

namespace {

// The leading decimal integer: blanks skipped, one sign, digits up to the
// first other character; saturates instead of overflowing; 0 without digits.
long long LeadingInteger(const std::string& text)
{
    // " -12abc" gives -12 and "1.9" gives 1.
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    long long value = 0;
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
        const int digit = text[pos] - '0';
        // Tests before multiplying whether value * 10 + digit would pass LLONG_MAX. With value
        // 922337203685477580 a digit 7 still fits, while 8 saturates.
        if (value > (LLONG_MAX - digit) / 10) {
            value = LLONG_MAX;
            break;
        }
        value = value * 10 + digit;
    }
    // Negating cannot overflow, since value is at most LLONG_MAX.
    return negative ? -value : value;
}

// Readers of both int and long go through this, so a long attribute is also held to the int range:
// "3000000000" reads as 2147483647.
long ClampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<long>(value);
}

bool IsValidDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The month is checked before DaysInMonth is called with it. A leap second, 60, is refused.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= win::DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
           second >= 0 && second < 60;
}

// The fields must have passed IsValidDateTime, since they are narrowed to WORD unchecked. The
// weekday is worked out from the date.
SYSTEMTIME MakeSystemTime(int year, int month, int day, int hour, int minute, int second)
{
    SYSTEMTIME time;
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wDayOfWeek = static_cast<WORD>(win::DayOfWeek(year, month, day));
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    return time;
}

// Reads digits at text[pos] (between minDigits and maxDigits of them).
bool ReadNumber(const std::string& text, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits,
                int& value)
{
    std::size_t count = 0;
    value = 0;
    // Stopping at maxDigits leaves further digits for the next step to refuse: in "123/4/2024" the
    // month takes "12" and the '/' expected next meets "3". On failure pos and value may already
    // have changed.
    while (pos < text.size() && count < maxDigits && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = value * 10 + (text[pos++] - '0');
        ++count;
    }
    return count >= minDigits;
}

bool Expect(const std::string& text, std::size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

// "mm/dd/yyyy" with an optional " hh:mm" or " hh:mm:ss".
bool ParseFixedDateTime(const std::string& text, SYSTEMTIME& value)
{
    std::size_t pos = 0;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!ReadNumber(text, pos, 1, 2, month) || !Expect(text, pos, '/') || !ReadNumber(text, pos, 1, 2, day) ||
        !Expect(text, pos, '/') || !ReadNumber(text, pos, 4, 4, year))
        return false;
    // "3/7/2024 9:05" gives March 7 at 09:05:00; without a time the zeros set above mean midnight.
    // A lone trailing blank fails, because an hour must follow it.
    if (pos < text.size()) {
        if (!Expect(text, pos, ' ') || !ReadNumber(text, pos, 1, 2, hour) || !Expect(text, pos, ':') ||
            !ReadNumber(text, pos, 2, 2, minute))
            return false;
        if (pos < text.size() && (!Expect(text, pos, ':') || !ReadNumber(text, pos, 2, 2, second)))
            return false;
        // Anything left after the seconds makes the whole text invalid.
        if (pos != text.size())
            return false;
    }
    if (!IsValidDateTime(year, month, day, hour, minute, second))
        return false;
    value = MakeSystemTime(year, month, day, hour, minute, second);
    return true;
}

// The user's locale: its date with its time, or its date alone.
bool ParseLocaleDateTime(const std::string& text, SYSTEMTIME& value)
{
    // The longer format is tried first. Each round starts from a zeroed tm, so a failed attempt
    // leaves nothing behind and a date alone means midnight.
    for (const char* format : {"%x %X", "%x"}) {
        std::tm tm{};
        const char* end = strptime(text.c_str(), format, &tm);
        if (!end)
            continue;
        while (*end == ' ')
            ++end;
        // Only blanks may follow the match, so "%x" cannot accept a date and silently drop an
        // unreadable time.
        if (*end != '\0')
            continue;
        // tm counts years from 1900 and months from 0.
        const int year = tm.tm_year + 1900;
        if (!IsValidDateTime(year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec))
            continue;
        value = MakeSystemTime(year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        return true;
    }
    return false;
}

} // namespace

CXMLDataNode::CXMLDataNode(std::string name) : m_name(std::move(name)), m_attributeCursor(m_attributes.end())
{
}

CXMLDataNode::~CXMLDataNode() = default;

CXMLDataNode* CXMLDataNode::AddChild(std::unique_ptr<CXMLDataNode> node)
{
    if (!node)
        return nullptr;
    m_children.push_back(std::move(node));
    return m_children.back().get();
}

void CXMLDataNode::SetAttribute(const std::string& name, const std::string& value)
{
    m_attributes[name] = value;
}

// Without this overload a string literal would choose the bool one, since pointer to bool is a
// built-in conversion and std::string is not. Null is stored as an empty text, which the typed
// readers treat as missing.
void CXMLDataNode::SetAttribute(const std::string& name, const char* value)
{
    SetAttribute(name, std::string(value ? value : ""));
}

void CXMLDataNode::SetAttribute(const std::string& name, bool value)
{
    SetAttribute(name, std::string(value ? "true" : "false"));
}

void CXMLDataNode::SetAttribute(const std::string& name, int value)
{
    SetAttribute(name, std::to_string(value));
}

void CXMLDataNode::SetAttribute(const std::string& name, long value)
{
    SetAttribute(name, std::to_string(value));
}

void CXMLDataNode::SetAttribute(const std::string& name, unsigned value)
{
    SetAttribute(name, std::to_string(value));
}

void CXMLDataNode::SetAttribute(const std::string& name, double value)
{
    SetAttribute(name, FormatDouble(value));
}

void CXMLDataNode::SetAttribute(const std::string& name, const SYSTEMTIME& value)
{
    SetAttribute(name, FormatDateTime(value));
}

std::string CXMLDataNode::FormatDouble(double value)
{
    // Keeps the decimal separator a point while formatting, so the file does not depend on the
    // user's locale.
    CClassicLocaleScope classic;
    // The first call only measures, because "%f" of a large double can run to over 300 digits. Six
    // decimals are written: 0.1 becomes "0.100000" and 0.0000001 becomes "0.000000".
    const int length = std::snprintf(nullptr, 0, "%f", value);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, "%f", value);
    return text;
}

std::string CXMLDataNode::FormatDateTime(const SYSTEMTIME& value)
{
    char text[40];
    // Midnight is written as the date alone; ParseFixedDateTime reads that back as 00:00:00.
    if (value.wHour == 0 && value.wMinute == 0 && value.wSecond == 0)
        std::snprintf(text, sizeof text, "%02u/%02u/%04u", value.wMonth, value.wDay, value.wYear);
    else
        std::snprintf(text, sizeof text, "%02u/%02u/%04u %02u:%02u:%02u", value.wMonth, value.wDay,
                      value.wYear, value.wHour, value.wMinute, value.wSecond);
    return text;
}

bool CXMLDataNode::ParseDateTime(const std::string& text, SYSTEMTIME& value)
{
    // The fixed form goes first, so "03/04/2024" is March 4 in every locale. A text it refuses,
    // such as "25/12/2024", still gets a chance as a date of the user's locale.
    return ParseFixedDateTime(text, value) || ParseLocaleDateTime(text, value);
}

std::string CXMLDataNode::GetAttribute(const std::string& name) const
{
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? std::string() : found->second;
}

bool CXMLDataNode::GetAttribute(const std::string& name, std::string& value) const
{
    const std::string text = GetAttribute(name);
    if (text.empty())
        return false;
    value = text;
    return true;
}

bool CXMLDataNode::GetAttribute(const std::string& name, bool& value) const
{
    const std::string text = GetAttribute(name);
    if (text.empty())
        return false;
    // Only "true", in any letter case, counts as true. Other texts, "1" and "yes" included, set
    // false and still return true.
    value = strcasecmp(text.c_str(), "true") == 0;
    return true;
}

bool CXMLDataNode::GetAttribute(const std::string& name, int& value) const
{
    const std::string text = GetAttribute(name);
    if (text.empty())
        return false;
    // A text without leading digits, such as "abc", sets 0 and returns true.
    value = static_cast<int>(ClampToInt(LeadingInteger(text)));
    return true;
}

bool CXMLDataNode::GetAttribute(const std::string& name, long& value) const
{
    const std::string text = GetAttribute(name);
    if (text.empty())
        return false;
    value = ClampToInt(LeadingInteger(text));
    return true;
}

bool CXMLDataNode::GetAttribute(const std::string& name, unsigned& value) const
{
    const std::string text = GetAttribute(name);
    if (text.empty())
        return false;
    // Read as an integer and taken modulo 2^32, as "%u" wrote it.
    long long number = LeadingInteger(text);
    if (number > static_cast<long long>(UINT_MAX))
        number = UINT_MAX;
    else if (number < INT_MIN)
        number = INT_MIN;
    // "-1" becomes 4294967295. The limits above keep the number between INT_MIN and UINT_MAX
    // before the conversion.
    value = static_cast<unsigned>(number);
    return true;
}

bool CXMLDataNode::GetAttribute(const std::string& name, double& value) const
{
    const std::string text = GetAttribute(name);
    if (text.empty())
        return false;
    // "inf", "nan" and numbers beyond a double's range are no values: a
    // stored infinity would travel on into every sum that uses it.
    errno = 0;
    // No end pointer is taken, so trailing text is ignored: "12.5 g" reads as 12.5. ParseDecimal
    // is the strict counterpart.
    const double number = ClassicStrtod(text.c_str(), nullptr);
    // ERANGE is also set for numbers too close to zero. The size test lets those through as tiny
    // values or zero and refuses only overflow.
    if (!std::isfinite(number) || (errno == ERANGE && std::fabs(number) > 1))
        return false;
    value = number;
    return true;
}

bool CXMLDataNode::ParseDecimal(const std::string& text, double& value)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const std::size_t last = text.find_last_not_of(" \t");
    const std::string number = text.substr(first, last - first + 1);
    // Decimal notation only: strtod would also take "0x10", "inf" and "nan".
    if (number.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    const double parsed = ClassicStrtod(number.c_str(), &end);
    // The whole trimmed text must be used up: "1.5.2" stops at the second point and is refused,
    // and so is "e", where nothing converts.
    if (end != number.c_str() + number.size() || (errno == ERANGE && std::fabs(parsed) > 1) ||
        !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool CXMLDataNode::GetAttribute(const std::string& name, SYSTEMTIME& value) const
{
    const std::string text = GetAttribute(name);
    if (text.empty())
        return false;
    return ParseDateTime(text, value);
}

std::string CXMLDataNode::GetFirstAttributeName()
{
    m_attributeCursor = m_attributes.begin();
    return GetNextAttributeName();
}

std::string CXMLDataNode::GetNextAttributeName()
{
    if (m_attributeCursor == m_attributes.end())
        return std::string();
    // The cursor moves on before the name is returned. Setting attributes during a walk does not
    // invalidate it, as inserting into a map keeps its iterators valid.
    return (m_attributeCursor++)->first;
}

CXMLDataNode* CXMLDataNode::GetFirstChild()
{
    m_childCursor = 0;
    return GetNextChild();
}

CXMLDataNode* CXMLDataNode::GetNextChild()
{
    if (m_childCursor >= m_children.size())
        return nullptr;
    // The cursor is an index, so it stays usable when AddChild makes the vector reallocate. The
    // returned pointer remains owned by this node.
    return m_children[m_childCursor++].get();
}

CXMLDataNode* CXMLDataNode::FindFirstChild(const std::string& name)
{
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->GetName() == name) {
            // The position is remembered for FindNextChild only on a hit; a miss leaves an earlier
            // search as it was.
            m_searchName = name;
            m_searchCursor = i + 1;
            return m_children[i].get();
        }
    }
    return nullptr;
}

CXMLDataNode* CXMLDataNode::FindNextChild(const std::string& name)
{
    // Continues only the name last found by FindFirstChild. Starting a search for "b" inside a
    // loop over "a" therefore ends the loop over "a" at its next step.
    if (name != m_searchName || m_searchCursor >= m_children.size())
        return nullptr;
    for (std::size_t i = m_searchCursor; i < m_children.size(); ++i) {
        if (m_children[i]->GetName() == name) {
            m_searchCursor = i + 1;
            return m_children[i].get();
        }
    }
    return nullptr;
}

int CXMLDataNode::CountChildren(const std::string& name)
{
    // Counting runs through the same search cursor, so the state is saved and put back; this lets
    // a caller count in the middle of its own search.
    const std::size_t savedCursor = m_searchCursor;
    const std::string savedName = m_searchName;
    int count = 0;
    for (CXMLDataNode* child = FindFirstChild(name); child; child = FindNextChild(name))
        ++count;
    m_searchCursor = savedCursor;
    m_searchName = savedName;
    return count;
}

void CXMLDataNode::CopyFrom(const CXMLDataNode& node)
{
    if (&node == this)
        return;
    // Copied before anything is deleted: the source may lie below this node.
    std::vector<std::unique_ptr<CXMLDataNode>> children;
    for (const auto& child : node.m_children) {
        auto copy = std::make_unique<CXMLDataNode>();
        copy->CopyFrom(*child);
        copy->m_bCDATA = child->m_bCDATA;
        children.push_back(std::move(copy));
    }
    std::map<std::string, std::string> attributes = node.m_attributes;
    std::string name = node.m_name;
    std::string text = node.m_text;
    // From here the old children are destroyed, and node with them if it lay below this one, so it
    // must not be touched any more. Until this point a failed copy leaves the node unchanged.
    m_children = std::move(children);
    m_attributes = std::move(attributes);
    m_name = std::move(name);
    m_text = std::move(text);
    // The old cursor pointed into the replaced map. With it at the end, GetNextAttributeName
    // returns an empty name until GetFirstAttributeName is called.
    m_attributeCursor = m_attributes.end();
    m_childCursor = 0;
    m_searchCursor = 0;
    m_searchName.clear();
}

void CXMLDataNode::DeleteChildren()
{
    // Child pointers handed out earlier become invalid here. The name, text and attributes stay,
    // and the cursors return to 0 so that children added later are walked from the start.
    m_children.clear();
    m_childCursor = 0;
    m_searchCursor = 0;
}
