/*
 * Checks how an XML node turns typed values into attribute text and back, how it walks attributes
 * and children, and how it copies a tree. The tests build their own nodes in memory, so no file or
 * parser is involved. Reader checks mostly preset the output variable, call the reader, then
 * compare both the returned flag and the variable, because a refused read must leave the caller's
 * value alone. The state shared between tests is the process-wide C locale, which LocaleScope
 * changes and restores.
 */
#include "exchange/XMLDataNode.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

// Switches LC_ALL for the test and puts the previous locale back.
class LocaleScope
{
public:
    // An unknown or uninstalled name makes setlocale return null and change nothing. The object
    // still exists then, so callers ask Active() before relying on the locale.
    explicit LocaleScope(const char* name)
    {
        // A null name only queries. The result is copied into a string before the next call, since
        // setlocale may reuse the buffer it returned.
        m_previous = std::setlocale(LC_ALL, nullptr);
        m_active = std::setlocale(LC_ALL, name) != nullptr;
    }
    // Also runs when an ASSERT or FAIL returns early, so the locale cannot leak into later tests
    // of the process.
    ~LocaleScope() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool Active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

SYSTEMTIME Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    return t;
}

TEST(XMLDataNodeTest, TypedValuesAreWrittenInTheirFixedForms)
{
    CXMLDataNode node("item");
    // C++ converts a string literal to bool in preference to std::string, so this row would come
    // out as "true" if literals had no overload of their own.
    node.SetAttribute("text", "Crème");
    node.SetAttribute("yes", true);
    node.SetAttribute("no", false);
    node.SetAttribute("int", -42);
    node.SetAttribute("long", 2000001L);
    // The largest 32-bit unsigned value; passing through a signed int would write -1.
    node.SetAttribute("unsigned", 4294967295u);
    node.SetAttribute("half", 2.5);
    // Six decimals are kept and the seventh rounds: 0.1234567 becomes 0.123457, while 2.5 is
    // padded to 2.500000.
    node.SetAttribute("round", 0.1234567);
    // A time of midnight writes the date alone; the next value has a time and gets it appended in
    // 24-hour form.
    node.SetAttribute("day", Date(2024, 3, 7));
    node.SetAttribute("moment", Date(2024, 12, 31, 15, 30, 5));
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"text", "Crème"},     {"yes", "true"},
        {"no", "false"},       {"int", "-42"},
        {"long", "2000001"},   {"unsigned", "4294967295"},
        {"half", "2.500000"},  {"round", "0.123457"},
        {"day", "03/07/2024"}, {"moment", "12/31/2024 15:30:05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(node.GetAttribute(c.name), c.text) << c.name;
}

TEST(XMLDataNodeTest, RealsUseThePointWhateverTheLocale)
{
    LocaleScope german("de_DE.UTF-8");
    // A missing locale fails the test rather than passing it unchecked, because under "C" the
    // point would appear anyway.
    if (!german.Active())
        FAIL() << "de_DE.UTF-8 is not installed (tools/install-deps installs it)";
    CXMLDataNode node("item");
    node.SetAttribute("value", 1234.5);
    EXPECT_EQ(node.GetAttribute("value"), "1234.500000");
    double value = 0;
    // Reading is checked under the same locale: a parser that follows it expects a comma and would
    // stop at the point, giving 1234.
    ASSERT_TRUE(node.GetAttribute("value", value));
    EXPECT_DOUBLE_EQ(value, 1234.5);
}

// An infinity or a number beyond a double's range is no value: the reader
// answers false and leaves the value, and only decimal notation is a
// number where a whole text must be one.
TEST(XMLDataNodeTest, NumbersThatAreNotFiniteAreRefused)
{
    // The two numeric texts exceed the largest double, about 1.8e308, and would otherwise turn
    // into infinities.
    for (const char* text : {"inf", "-INF", "nan", "infinity", "1e400", "-1e309"}) {
        CXMLDataNode node("item");
        node.SetAttribute("a", std::string(text));
        double value = 7;
        EXPECT_FALSE(node.GetAttribute("a", value)) << text;
        EXPECT_EQ(value, 7) << text;
    }
    // ParseDecimal wants the whole text to be a number, blanks around it allowed. Too large is
    // refused, but too small is not: 1e-400 is accepted as 0.
    const struct
    {
        const char* text;
        bool number;
        double value;
    } cases[] = {{"12.5", true, 12.5}, {" -3e2 ", true, -300}, {"1e-400", true, 0}, {"0x10", false, 0},
                 {"12abc", false, 0},  {"inf", false, 0},      {"1e400", false, 0}, {"", false, 0},
                 {"1,5", false, 0},    {"+.5", true, 0.5}};
    for (const auto& c : cases) {
        // No row expects -99, so it shows both that an accepted text was stored and that a refused
        // one wrote nothing.
        double value = -99;
        EXPECT_EQ(CXMLDataNode::ParseDecimal(c.text, value), c.number) << c.text;
        EXPECT_DOUBLE_EQ(value, c.number ? c.value : -99) << c.text;
    }
}

TEST(XMLDataNodeTest, TypedReadersFollowTheConventions)
{
    // One attribute text, what each typed reader gives for it; "absent" rows
    // leave the preset value and answer false.
    struct Case
    {
        const char* text;
        bool present;
        bool boolean;
        int integer;
        double real;
    };
    // Only "true", in any case, is a true boolean; "yes" and "1" are present but false. Numbers
    // are read from the front, so "  -17abc" gives -17 and "abc" gives 0. An integer drops the
    // fraction, 12.75 to 12, and stops at 2147483647 when the text is larger.
    const Case cases[] = {
        {"true", true, true, 0, 0.0},      {"TRUE", true, true, 0, 0.0},
        {"True", true, true, 0, 0.0},      {"yes", true, false, 0, 0.0},
        {"1", true, false, 1, 1.0},        {"  -17abc", true, false, -17, -17.0},
        {"+8", true, false, 8, 8.0},       {"abc", true, false, 0, 0.0},
        {"12.75", true, false, 12, 12.75}, {"99999999999", true, false, 2147483647, 99999999999.0},
        {"", false, false, 0, 0.0},
    };
    for (const Case& c : cases) {
        CXMLDataNode node("item");
        node.SetAttribute("a", std::string(c.text));
        // Starts as the opposite of the expected answer, so a present row passes only if the
        // reader really stores its result.
        bool boolean = !c.boolean;
        int integer = -999;
        double real = -999.0;
        std::string text = "preset";
        EXPECT_EQ(node.GetAttribute("a", boolean), c.present) << c.text;
        EXPECT_EQ(node.GetAttribute("a", integer), c.present) << c.text;
        EXPECT_EQ(node.GetAttribute("a", real), c.present) << c.text;
        EXPECT_EQ(node.GetAttribute("a", text), c.present) << c.text;
        if (c.present) {
            EXPECT_EQ(boolean, c.boolean) << c.text;
            EXPECT_EQ(integer, c.integer) << c.text;
            EXPECT_DOUBLE_EQ(real, c.real) << c.text;
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_EQ(integer, -999);
            EXPECT_EQ(real, -999.0);
            EXPECT_EQ(text, "preset");
        }
    }
    // An attribute never set reads like an empty one.
    CXMLDataNode node("item");
    long value = 5;
    EXPECT_FALSE(node.GetAttribute("missing", value));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(node.GetAttribute("missing"), "");
    unsigned u = 0;
    // A negative text wraps modulo 2^32 for an unsigned reader: -1 becomes 4294967295.
    node.SetAttribute("u", std::string("-1"));
    ASSERT_TRUE(node.GetAttribute("u", u));
    EXPECT_EQ(u, 4294967295u);
}

TEST(XMLDataNodeTest, DatesReadTheFixedFormFirstWhateverTheLocale)
{
    // The fixed form is month first, with leading zeros and seconds optional. Impossible values
    // are refused rather than rolled over: February 29 needs a leap year and the hour ends at 23.
    struct Case
    {
        const char* text;
        bool parses;
        SYSTEMTIME expected;
    };
    const Case cases[] = {
        {"03/07/2024", true, Date(2024, 3, 7)},
        {"3/7/2024", true, Date(2024, 3, 7)},
        {"12/31/2024 15:30:05", true, Date(2024, 12, 31, 15, 30, 5)},
        {"12/31/2024 7:05", true, Date(2024, 12, 31, 7, 5, 0)},
        {"01/15/1850", true, Date(1850, 1, 15)},
        {"02/29/2024", true, Date(2024, 2, 29)},
        {"02/29/2023", false, {}},
        {"13/01/2024", false, {}},
        {"12/31/2024 24:00", false, {}},
        {"yesterday", false, {}},
    };
    // The same table runs under both locales, because a German reader would otherwise take
    // 03/07/2024 for the third of July.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        LocaleScope scope(locale);
        if (!scope.Active())
            continue;
        for (const Case& c : cases) {
            CXMLDataNode node("item");
            node.SetAttribute("date", std::string(c.text));
            // No row uses 1999, so finding it afterwards proves that a refused text left the value
            // alone.
            SYSTEMTIME value = Date(1999, 1, 1);
            EXPECT_EQ(node.GetAttribute("date", value), c.parses) << locale << " " << c.text;
            if (c.parses) {
                EXPECT_EQ(value.wYear, c.expected.wYear) << c.text;
                EXPECT_EQ(value.wMonth, c.expected.wMonth) << c.text;
                EXPECT_EQ(value.wDay, c.expected.wDay) << c.text;
                EXPECT_EQ(value.wHour, c.expected.wHour) << c.text;
                EXPECT_EQ(value.wMinute, c.expected.wMinute) << c.text;
                EXPECT_EQ(value.wSecond, c.expected.wSecond) << c.text;
            } else {
                EXPECT_EQ(value.wYear, 1999) << c.text;
            }
        }
    }
    // Another form is read with the user's locale: a day-first date there.
    LocaleScope german("de_DE.UTF-8");
    if (german.Active()) {
        SYSTEMTIME value;
        ASSERT_TRUE(CXMLDataNode::ParseDateTime("07.03.2024", value));
        // Month first would have made this July 3.
        EXPECT_EQ(value.wMonth, 3);
        EXPECT_EQ(value.wDay, 7);
    }
}

TEST(XMLDataNodeTest, AttributesEnumerateInByteOrderAndReplaceOnSet)
{
    CXMLDataNode node("item");
    node.SetAttribute("description", "x");
    node.SetAttribute("Zeta", "z");
    node.SetAttribute("alpha", "a");
    node.SetAttribute("alpha", "b");
    std::vector<std::string> names;
    // An empty name ends the walk. The position is kept inside the node, so one attribute walk at
    // a time is possible.
    for (std::string name = node.GetFirstAttributeName(); !name.empty(); name = node.GetNextAttributeName())
        names.push_back(name);
    // Uppercase letters have lower byte values than lowercase ones, so "Zeta" precedes "alpha".
    // Setting "alpha" twice leaves one entry with the later value.
    EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "alpha", "description"}));
    EXPECT_EQ(node.GetAttribute("alpha"), "b");
    // Asking again past the end still gives the empty name; only GetFirstAttributeName starts
    // over.
    EXPECT_EQ(node.GetNextAttributeName(), "");
    EXPECT_EQ(node.GetFirstAttributeName(), "Zeta");
}

TEST(XMLDataNodeTest, ChildEnumerationAndNamedSearchAreIndependent)
{
    CXMLDataNode node("item");
    // Numbers the children across all names, so the texts a0, a2 and a4 tell the three "a" nodes
    // apart.
    int index = 0;
    for (const char* name : {"a", "b", "a", "c", "a"})
        node.AddChild(std::make_unique<CXMLDataNode>(name))->SetText(name + std::to_string(index++));
    // A null child is refused with null and adds nothing, as the five entries of the walk below
    // confirm.
    EXPECT_EQ(node.AddChild(nullptr), nullptr);

    std::string order;
    for (CXMLDataNode* child = node.GetFirstChild(); child; child = node.GetNextChild())
        order += child->GetText() + " ";
    EXPECT_EQ(order, "a0 b1 a2 c3 a4 ");

    CXMLDataNode* first = node.FindFirstChild("a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetText(), "a0");
    // A child enumeration and a count in the middle of the search leave it alone.
    EXPECT_EQ(node.GetFirstChild()->GetText(), "a0");
    EXPECT_EQ(node.CountChildren("a"), 3);
    EXPECT_EQ(node.CountChildren("b"), 1);
    EXPECT_EQ(node.CountChildren("zzz"), 0);
    // Another name does not continue the search, nor disturb it.
    EXPECT_EQ(node.FindNextChild("b"), nullptr);
    // Continues after a0, although the walk was restarted and three counts were made since.
    EXPECT_EQ(node.FindNextChild("a")->GetText(), "a2");
    // A failed first search keeps the remembered name and place.
    EXPECT_EQ(node.FindFirstChild("zzz"), nullptr);
    EXPECT_EQ(node.FindNextChild("a")->GetText(), "a4");
    EXPECT_EQ(node.FindNextChild("a"), nullptr);
    // Names compare with case.
    EXPECT_EQ(node.FindFirstChild("A"), nullptr);

    node.DeleteChildren();
    EXPECT_EQ(node.GetFirstChild(), nullptr);
    EXPECT_EQ(node.FindFirstChild("a"), nullptr);
}

TEST(XMLDataNodeTest, CopyFromIsDeepAndReplacesEverything)
{
    CXMLDataNode source("recipe");
    source.SetText("text");
    source.SetAttribute("key", 7);
    // The flag is set on the source and on its child to show the difference: CopyFrom carries it
    // for children, but the target's own stays false.
    source.m_bCDATA = true;
    CXMLDataNode* memo = source.AddChild(std::make_unique<CXMLDataNode>("memo"));
    memo->SetText("line");
    memo->m_bCDATA = true;
    memo->AddChild(std::make_unique<CXMLDataNode>("inner"))->SetAttribute("x", 1);

    CXMLDataNode target("old");
    target.SetAttribute("stale", true);
    target.AddChild(std::make_unique<CXMLDataNode>("gone"));
    target.CopyFrom(source);
    EXPECT_EQ(target.GetName(), "recipe");
    EXPECT_EQ(target.GetText(), "text");
    EXPECT_FALSE(target.m_bCDATA);
    EXPECT_EQ(target.GetAttribute("stale"), "");
    EXPECT_EQ(target.GetAttribute("key"), "7");
    // One child means "gone" was replaced, not joined, by the source's children.
    ASSERT_EQ(target.Children().size(), 1u);
    CXMLDataNode* copied = target.FindFirstChild("memo");
    ASSERT_NE(copied, nullptr);
    // A different address shows that the child was cloned, so the two trees do not share nodes.
    EXPECT_NE(copied, memo);
    EXPECT_TRUE(copied->m_bCDATA);
    ASSERT_NE(copied->FindFirstChild("inner"), nullptr);
    EXPECT_EQ(copied->FindFirstChild("inner")->GetAttribute("x"), "1");

    // Copying a node's own descendant into it keeps the descendant's content.
    target.CopyFrom(*copied);
    // The source was one of the children being replaced, so its content has to be taken before
    // they are dropped.
    EXPECT_EQ(target.GetName(), "memo");
    ASSERT_NE(target.FindFirstChild("inner"), nullptr);
    // Copying a node onto itself must not empty it first.
    target.CopyFrom(target);
    EXPECT_EQ(target.GetName(), "memo");
}

} // namespace
