#include "foundation/text/StringHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

TEST(StringHelpers, SubstringsClampTheirCounts)
{
    const struct
    {
        std::string result;
        std::string expected;
    } cases[] = {
        {StringLeft("abc", 5), "abc"},      {StringLeft("abc", -1), ""},
        {StringLeft("abc", 2), "ab"},       {StringRight("abc", 2), "bc"},
        {StringRight("abc", 9), "abc"},     {StringRight("abc", -3), ""},
        {StringMid("abcdef", 4, 10), "ef"}, {StringMid("abcdef", 7, 2), ""},
        {StringMid("abcdef", -2, 2), "ab"}, {StringMid("abcdef", 1, -4), ""},
        {StringMid("abcdef", 6, 1), ""},    {StringMid("abcdef", 2, 3), "cde"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST(StringHelpers, SubstringsNeverSplitACharacter)
{
    const std::string text = "a\xC3\xA9"
                             "b"; // "aéb": é is two bytes
    EXPECT_EQ(StringLeft(text, 2), "a");
    EXPECT_EQ(StringLeft(text, 3), "a\xC3\xA9");
    EXPECT_EQ(StringRight(text, 2), "b");
    EXPECT_EQ(StringMid(text, 2, 2), "b");
    EXPECT_EQ(StringMid(text, 1, 2), "\xC3\xA9");
}

TEST(StringHelpers, SearchesAnswerPositionsOrMinusOne)
{
    EXPECT_EQ(StringFind("a-b-c", '-'), 1);
    EXPECT_EQ(StringFind("abc", 'x'), -1);
    EXPECT_EQ(StringFindFrom("a-b-c", '-', 2), 3);
    EXPECT_EQ(StringFindFrom("a-b-c", '-', 4), -1);
    EXPECT_EQ(StringFindFrom("a-b-c", '-', -5), 1);
    EXPECT_EQ(StringFindFirstOf("path/to\\x", "\\/"), 4);
    EXPECT_EQ(StringFindFirstOf("abc", "xyz"), -1);
    EXPECT_EQ(StringReverseFind("a b c", " ", -1), 3);
    EXPECT_EQ(StringReverseFind("a b c", " ", 2), 1);
    EXPECT_EQ(StringReverseFind("a b c", "x", -1), -1);
    EXPECT_EQ(StringReverseFind("abab", "ab", -1), 2);
    EXPECT_EQ(StringReverseFind("abc", nullptr, 1), 1);
    EXPECT_EQ(StringReverseFind("abc", "", 9), 3);
}

TEST(StringHelpers, EditsInsertRemoveAndTrim)
{
    std::string text = "ab";
    EXPECT_EQ(StringInsert(text, 99, "cd"), "abcd");
    EXPECT_EQ(StringInsert(text, 0, ">"), ">abcd");

    text = "a-b-c";
    EXPECT_EQ(StringRemove(text, '-'), 2);
    EXPECT_EQ(text, "abc");

    text = "  a b  ";
    StringTrimBlanks(text);
    EXPECT_EQ(text, "a b");
    text = "\ta ";
    StringTrimBlanks(text);
    EXPECT_EQ(text, "\ta");

    EXPECT_EQ(StringStripEnclosing("'x'", '\''), "x");
    EXPECT_EQ(StringStripEnclosing("'x", '\''), "'x");
    EXPECT_EQ(StringStripEnclosing("'", '\''), "");
    EXPECT_EQ(StringStripEnclosing("", '\''), "");

    EXPECT_EQ(ReplaceInvalidFileNameChars("a/b:c", '_'), "a_b_c");
    EXPECT_EQ(ReplaceInvalidFileNameChars("*\\/?\"<>|:ok", '-'), "---------ok");

    char buffer[] = "1,5,7";
    ReplaceChar(buffer, ',', ';');
    EXPECT_STREQ(buffer, "1;5;7");
}

TEST(StringHelpers, IndexedAccessIsChecked)
{
    std::string text = "abc";
    StringGetAt(text, 1) = 'x';
    EXPECT_EQ(text, "axc");
    EXPECT_THROW(StringGetAt(text, 3), std::out_of_range);
    EXPECT_THROW(StringGetAt(text, -1), std::out_of_range);
}

TEST(StringHelpers, BufferAccessLetsParsersWorkInPlace)
{
    std::string text = "ab";
    char* buffer = StringGetBuffer(text, 10);
    ASSERT_EQ(text.size(), 10u);
    std::strcpy(buffer, "hello");
    StringReleaseBuffer(text, -1);
    EXPECT_EQ(text, "hello");
    StringReleaseBuffer(text, 2);
    EXPECT_EQ(text, "he");
}

TEST(StringHelpers, BlankTexts)
{
    EXPECT_TRUE(IsBlankText(nullptr));
    EXPECT_TRUE(IsBlankText(""));
    EXPECT_TRUE(IsBlankText("  "));
    EXPECT_FALSE(IsBlankText(" a"));
    EXPECT_FALSE(IsBlankText("\t"));
    EXPECT_TRUE(IsBlankString(std::string("  \0x", 4)));
    EXPECT_FALSE(IsBlankString("x"));
}

TEST(StringHelpers, SplitFolderPart)
{
    const struct
    {
        const char* path;
        bool found;
        const char* folder;
    } cases[] = {
        {"C:\\a\\b.exe", true, "C:\\a\\"}, {"C:\\a\\b\\", true, "C:\\a\\"}, {"b.exe", false, "unchanged"},
        {"\\", false, "unchanged"},        {"", false, "unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string folder = "unchanged";
        EXPECT_EQ(SplitFolderPart(c.path, '\\', folder), c.found);
        EXPECT_EQ(folder, c.folder);
    }
}

TEST(StringHelpers, FirstLetterCase)
{
    std::string text = "Apple";
    LowercaseFirstLetter(text);
    EXPECT_EQ(text, "apple");
    UppercaseFirstLetter(text);
    EXPECT_EQ(text, "Apple");
    text = "\xC3\xA9t\xC3\xA9";
    UppercaseFirstLetter(text);
    EXPECT_EQ(text, "\xC3\xA9t\xC3\xA9");
    text.clear();
    LowercaseFirstLetter(text);
    EXPECT_EQ(text, "");
}

TEST(StringHelpers, WideConversionsRoundTrip)
{
    const std::string text = "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                             "e \xE2\x80\xA2";
    const std::wstring wide = StringToWString(text);
    EXPECT_EQ(wide, L"Cr\u00e8me br\u00fbl\u00e9e \u2022");
    EXPECT_EQ(WStringToString(wide), text);
    EXPECT_EQ(WStringToString(L""), "");

    std::string appended = "x";
    AppendWideText(appended, nullptr);
    EXPECT_EQ(appended, "x");
    // Characters that need three bytes each must not be cut short.
    AppendWideText(appended, L"\u2022\u2022\u2022\u2022");
    EXPECT_EQ(appended, "x\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
}

TEST(StringHelpers, FormatStringWritesTextsOfAnyLength)
{
    std::string out;
    EXPECT_EQ(FormatString(out, "%d|%d|%d", -1, -1, 0), "-1|-1|0");
    EXPECT_EQ(FormatString(out, "%.6f", 0.05), "0.050000");

    const std::string long5000(5000, 'x');
    FormatString(out, "[%s]", long5000.c_str());
    EXPECT_EQ(out.size(), 5002u);
    EXPECT_EQ(out.back(), ']');

    const std::string long50000(50000, 'y');
    FormatString(out, "%s!", long50000.c_str());
    EXPECT_EQ(out.size(), 50001u);
    EXPECT_EQ(out.back(), '!');
}

TEST(StringHelpers, FormatIntoBufferNeverWritesPastTheBuffer)
{
    char storage[12];
    std::memset(storage, '#', sizeof storage);
    const int written = FormatIntoBuffer(CTextBuffer{storage, 8}, "%s-%d", "abcdef", 12345);
    EXPECT_EQ(written, 7);
    EXPECT_STREQ(storage, "abcdef-");
    EXPECT_EQ(storage[8], '#');

    EXPECT_EQ(FormatIntoBuffer(CTextBuffer{storage, sizeof storage}, "%d", 42), 2);
    EXPECT_STREQ(storage, "42");
    EXPECT_EQ(FormatIntoBuffer(CTextBuffer{nullptr, 10}, "%d", 42), 0);
}

} // namespace
