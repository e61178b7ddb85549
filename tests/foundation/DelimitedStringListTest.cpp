#include "foundation/text/DelimitedStringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DelimitedStringList, SplitKeepsTrimmedPiecesOnly)
{
    const struct
    {
        std::string text;
        std::string delimiters;
        std::vector<std::string> pieces;
    } cases[] = {
        {"milk, whole,,  dried ", ",", {"milk", "whole", "dried"}},
        {"a, ,b,,  c  ", ",", {"a", "b", "c"}},
        {"W/ SKN (RAW)", " \\-/()", {"W", "SKN", "RAW"}},
        {" - ", " -", {}},
        {"", ",", {}},
        {"one", ",", {"one"}},
        {std::string(1023, 'a'), ",", {std::string(1023, 'a')}},
        {std::string(1022, 'a') + "\xC3\xA9", ",", {std::string(1022, 'a') + "\xC3\xA9"}}, // characters count
        {std::string(1024, 'a'), ",", {}}, // too long: not cut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        CDelimitedStringList list;
        list.Add("first");
        list.Split(c.text, c.delimiters);
        ASSERT_EQ(list.GetCount(), static_cast<int>(c.pieces.size()) + 1);
        for (std::size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(list.GetAt(static_cast<int>(i) + 1), c.pieces[i]);
    }
}

TEST(DelimitedStringList, AddGetAndRemove)
{
    CDelimitedStringList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.RemoveLast());
    list.Add("salt", true);
    list.AddNoThrow("pepper");
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0), "salt ");
    EXPECT_EQ(list.GetAt(1), "pepper");
    EXPECT_EQ(list.GetAt(2), "");
    EXPECT_EQ(list.GetAt(-1), "");
    EXPECT_TRUE(list.RemoveLast());
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0), "salt ");
}

} // namespace
