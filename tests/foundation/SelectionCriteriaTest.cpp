#include "ServicesFixture.h"

#include "foundation/types/SearchText.h"
#include "foundation/types/SelectionCriteria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SelectionCriteria, Validity)
{
    CSelectionCriteria criteria;
    EXPECT_FALSE(criteria.IsValid());
    EXPECT_TRUE(criteria.AddItemType(1));
    EXPECT_FALSE(criteria.AddItemType(1));
    EXPECT_EQ(criteria.GetItemTypes().ToString(), "1");
    EXPECT_TRUE(criteria.IsValid());

    criteria.SetMode(12);
    EXPECT_FALSE(criteria.IsValid());
    criteria.SetMode(11);
    EXPECT_TRUE(criteria.IsValid());
    criteria.SetMode(-1);
    EXPECT_FALSE(criteria.IsValid());
    criteria.SetMode(0);

    criteria.SetORSearch(2);
    EXPECT_FALSE(criteria.IsValid());
    criteria.SetORSearch(1);
    EXPECT_TRUE(criteria.IsValid());

    for (int type : {2, 3, 6, 18}) {
        criteria.AddItemType(type);
    }
    EXPECT_TRUE(criteria.IsValid());
    criteria.AddItemType(4);
    EXPECT_FALSE(criteria.IsValid());
}

TEST(SelectionCriteria, CopiesCarryEveryField)
{
    CSelectionCriteria original;
    original.SetMode(7);
    original.SetSearchLimit(12);
    original.SetCommandTimeout(90);
    original.SetItemTypes(CLongVector("2,1"));
    original.SetIncludedGroups(CLongVector("10,11"));
    original.SetExcludedGroups(CLongVector("100"));
    for (int i = 0; i < CSelectionCriteria::kTextCount; ++i) {
        original.SetText(i, "text " + std::to_string(i));
    }
    original.SetORSearch(1);
    original.SetItemSearch(true);
    original.SetFrequencyFloor(2);
    original.SetPriorityCeiling(30);
    original.SetFrequencyLimit(9);
    original.SetFrequencySearch(0);

    CSelectionCriteria copy(original);
    original.SetDefaults();
    EXPECT_EQ(copy.GetMode(), 7);
    EXPECT_EQ(copy.GetSearchLimit(), 12);
    EXPECT_EQ(copy.GetCommandTimeout(), 90);
    EXPECT_EQ(copy.GetItemTypes().ToString(), "2,1");
    EXPECT_EQ(copy.GetIncludedGroups().ToString(), "10,11");
    EXPECT_EQ(copy.GetExcludedGroups().ToString(), "100");
    for (int i = 0; i < CSelectionCriteria::kTextCount; ++i) {
        EXPECT_EQ(copy.GetText(i), "text " + std::to_string(i));
    }
    EXPECT_EQ(copy.GetORSearch(), 1);
    EXPECT_TRUE(copy.GetItemSearch());
    EXPECT_EQ(copy.GetFrequencyFloor(), 2);
    EXPECT_EQ(copy.GetPriorityCeiling(), 30);
    EXPECT_EQ(copy.GetFrequencyLimit(), 9);
    EXPECT_EQ(copy.GetFrequencySearch(), 0);

    // The defaults that SetDefaults restores.
    EXPECT_EQ(original.GetMode(), 0);
    EXPECT_EQ(original.GetSearchLimit(), 500);
    EXPECT_EQ(original.GetCommandTimeout(), -1);
    EXPECT_EQ(original.GetItemTypes().GetCount(), 0);
    EXPECT_EQ(original.GetIncludedGroups().GetCount(), 0);
    EXPECT_EQ(original.GetText(4), "");
    EXPECT_FALSE(original.GetItemSearch());
    EXPECT_EQ(original.GetFrequencyFloor(), 1);
    EXPECT_EQ(original.GetPriorityCeiling(), 20);
    EXPECT_EQ(original.GetFrequencyLimit(), 8);
    EXPECT_EQ(original.GetFrequencySearch(), 1);
    EXPECT_EQ(original.GetText(5), "");
}

TEST(SelectionCriteria, InitFromBitsAndSettings)
{
    CServicesScope scope;
    CTestPreferences preferences;
    GetApplicationServices().SetPreferences(&preferences);

    const struct
    {
        int bits;
        const char* types;
    } cases[] = {{6, "2,1"}, {2, "2"}, {32, ""}, {31, "3,2,1,18,6"}, {24 | 64, "18,6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        CSelectionCriteria criteria;
        criteria.AddItemType(3);
        InitSelectionCriteria(criteria, 4, c.bits);
        EXPECT_EQ(criteria.GetMode(), 4);
        EXPECT_EQ(criteria.GetItemTypes().ToString(), c.types);
        EXPECT_EQ(criteria.GetSearchLimit(), 77);
        EXPECT_EQ(criteria.GetExcludedGroups().ToString(), "5,9");
        EXPECT_EQ(criteria.GetFrequencyFloor(), 3);
        EXPECT_EQ(criteria.GetPriorityCeiling(), 4);
        EXPECT_EQ(criteria.GetFrequencyLimit(), 5);
        EXPECT_EQ(criteria.GetFrequencySearch(), 1);
        EXPECT_EQ(criteria.GetCommandTimeout(), 33);
    }

    // The frequency search runs only when the setting is exactly 1.
    preferences.performFrequencySearch = 2;
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, 0, 2);
    EXPECT_EQ(criteria.GetFrequencySearch(), 0);

    // Without a settings object only the mode and the item types change.
    GetApplicationServices().SetPreferences(nullptr);
    CSelectionCriteria bare;
    bare.SetSearchLimit(9);
    InitSelectionCriteria(bare, 1, 4);
    EXPECT_EQ(bare.GetMode(), 1);
    EXPECT_EQ(bare.GetItemTypes().ToString(), "1");
    EXPECT_EQ(bare.GetSearchLimit(), 9);
    EXPECT_EQ(bare.GetCommandTimeout(), -1);
}

TEST(SearchText, UpcSearchTexts)
{
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"012345678905", true},   {"01234567890", false},  {"0123*", true}, {"12a*", false},
        {"01234567890,", true},   {"01234567890.", false}, {"", false},     {"*", true},
        {"0123456789012", false}, {"1234", false},         {"12*4*", true}, {"12 *", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsValidUPCSearchText(c.text), c.valid);
    }
}

TEST(SearchText, Separators)
{
    for (char ch : {' ', ',', '/', '\\', '-', '\0'}) {
        EXPECT_TRUE(IsSearchSeparator(ch));
    }
    for (char ch : {'.', 'a', '\t', '*'}) {
        EXPECT_FALSE(IsSearchSeparator(ch));
    }
    EXPECT_EQ(TrimSearchSeparators(" -, apple pie /\\"), "apple pie");
    EXPECT_EQ(TrimSearchSeparators("--"), "");
    EXPECT_EQ(TrimSearchSeparators(""), "");
}

std::vector<std::string> Tokens(const std::string& text)
{
    CSearchTextTokens tokens;
    tokens.Tokenize(text);
    std::vector<std::string> result;
    for (int i = 0; i < CSearchTextTokens::kMaxTokens; ++i) {
        const char* token = tokens.GetToken(i);
        result.push_back(token == nullptr ? "<none>" : token);
    }
    EXPECT_EQ(tokens.GetToken(-1), nullptr);
    EXPECT_EQ(tokens.GetToken(4), nullptr);
    return result;
}

TEST(SearchText, TokenizeKeepsFourLowerCaseWords)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Tokens("Chicken, breast - raw"), (V{"chicken", "breast", "raw", "<none>"}));
    EXPECT_EQ(Tokens("one two three four five six"), (V{"one", "two", "three", "four"}));
    EXPECT_EQ(Tokens(""), (V{"", "<none>", "<none>", "<none>"}));
    EXPECT_EQ(Tokens(" --Apple"), (V{"apple", "<none>", "<none>", "<none>"}));
    EXPECT_EQ(Tokens("1.5 Cup/milk\\2%"), (V{"1.5", "cup", "milk", "2%"}));
    EXPECT_EQ(Tokens("\xC3\x89"
                     "CLAIR Cr\xC3\x88ME"),
              (V{"\xC3\xA9"
                 "clair",
                 "cr\xC3\xA8me", "<none>", "<none>"}));

    // At most 69 characters are read: the fourth word is cut there.
    const std::string text = std::string(20, 'a') + " " + std::string(20, 'b') + " " + std::string(20, 'c') +
                             " " + std::string(20, 'd');
    EXPECT_EQ(Tokens(text)[3], std::string(6, 'd'));
    // Characters, not bytes: 69 two-byte letters all stay.
    std::string wide;
    for (int i = 0; i < 70; ++i) {
        wide += "\xC3\xA9";
    }
    EXPECT_EQ(Tokens(wide)[0].size(), 138u);

    CSearchTextTokens untouched;
    EXPECT_EQ(untouched.GetToken(0), nullptr);
}
} // namespace
