/*
 * Feeds short texts to ParseCsv and checks the records that come back, each with its line number
 * and its fields, and each field with its text and a quoted flag. Malformed quoting has to surface
 * as a CsvError that carries the line of the fault.
 */
#include "database/CsvReader.h"

#include <gtest/gtest.h>

using korvana::db::CsvError;
using korvana::db::ParseCsv;

namespace {

// fields and lines run in parallel, one entry per expected record; lines is indexed without a size
// check, so it must be as long as fields.
struct ParseCase
{
    const char* label;
    const char* text;
    std::vector<std::vector<std::string>> fields;
    std::vector<int> lines;
};

TEST(CsvReader, ReadsRecordsFieldsAndQuoting)
{
    const ParseCase cases[] = {
        {"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"no final line break, CRLF", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"empty fields", "a,,c\n,,\n", {{"a", "", "c"}, {"", "", ""}}, {1, 2}},
        {"comma and quote inside quotes", "\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}, {1}},
        {"line break inside quotes",
         "k,\"two\nlines\"\nnext,1\n",
         {{"k", "two\nlines"}, {"next", "1"}},
         {1, 3}},
        {"comments and blank lines", "# note\nh\n\n# more\nv\n", {{"h"}, {"v"}}, {2, 5}},
        {"byte order mark", "\xEF\xBB\xBFh\nv\n", {{"h"}, {"v"}}, {1, 2}},
        {"UTF-8 kept", "Œufs,Crustáceos\n", {{"Œufs", "Crustáceos"}}, {1}},
    };
    for (const ParseCase& c : cases) {
        const auto records = ParseCsv(c.text);
        ASSERT_EQ(records.size(), c.fields.size()) << c.label;
        for (std::size_t r = 0; r < records.size(); ++r) {
            EXPECT_EQ(records[r].line, c.lines[r]) << c.label;
            ASSERT_EQ(records[r].fields.size(), c.fields[r].size()) << c.label;
            for (std::size_t f = 0; f < c.fields[r].size(); ++f)
                EXPECT_EQ(records[r].fields[f].text, c.fields[r][f]) << c.label << " record " << r;
        }
    }
}

TEST(CsvReader, TellsAQuotedEmptyFieldFromAMissingOne)
{
    const auto records = ParseCsv("\"\",\n");
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].fields.size(), 2u);
    // Only this flag separates the two empty fields; ValueForColumn uses it to choose between an
    // empty string and NULL.
    EXPECT_TRUE(records[0].fields[0].quoted);
    EXPECT_FALSE(records[0].fields[1].quoted);
}

TEST(CsvReader, RefusesMalformedQuotingWithItsLine)
{
    // The fault sits on the second line, so a line number stuck at 1 would show. The unclosed
    // quote is reported where it opens, not where the text ends.
    const struct
    {
        const char* text;
        int line;
    } cases[] = {
        {"a\n\"open\n", 2},
        {"a\n\"x\"y\n", 2},
        {"a\nab\"c\n", 2},
    };
    for (const auto& c : cases) {
        try {
            ParseCsv(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const CsvError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.text;
        }
    }
}

} // namespace
