// Paragraph sections wrap their text to the section's width: line breaks
// kept, an empty line for a double break, whole words only.
#include "reports/framework/ParagraphWrap.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character is one unit wide.
int Characters(const std::string& text)
{
    return static_cast<int>(text.size());
}

TEST(ParagraphWrap, BreaksAtWordsAndKeepsLineBreaks)
{
    using Lines = std::vector<std::string>;
    // The width limits a line without its trailing space. "water sugar" has 11 characters, so at
    // width 10 it breaks after "water ", while at 11 it fits although the line kept is 12 long. A
    // word wider than the limit gets a line of its own and is not split, and a break at the very
    // end leaves an empty last line.
    const struct
    {
        const char* text;
        int width;
        Lines lines;
    } cases[] = {
        {"", 10, {""}},
        {"salt", 10, {"salt"}},
        {"water sugar salt", 10, {"water ", "sugar salt"}},
        {"water sugar salt", 11, {"water sugar ", "salt"}},
        {"water sugar salt", 100, {"water sugar salt"}},
        {"one\r\ntwo", 100, {"one", "two"}},
        {"one\r\n\r\ntwo", 100, {"one", "", "two"}},
        {"a unbreakableingredient b", 8, {"a ", "unbreakableingredient ", "b"}},
        {"unbreakableingredient", 8, {"unbreakableingredient"}},
        {"ends with break\r\n", 100, {"ends with break", ""}},
    };
    for (const auto& c : cases) {
        Lines lines;
        WrapText(c.text, c.width, Characters, lines);
        EXPECT_EQ(lines, c.lines) << c.text << " at " << c.width;
    }
}

TEST(ParagraphWrap, MeasuresInTheFont)
{
    const QFontMetrics metrics(QFont(QStringLiteral("Liberation Sans"), 10));
    const std::string text = "Ingredients: apples, milk, almonds, butter, sugar";
    // The text is longer than this opening part, so it has to wrap at least once.
    const int width = metrics.horizontalAdvance(QStringLiteral("Ingredients: apples, "));
    std::vector<std::string> lines;
    WrapText(text, width, metrics, lines);
    ASSERT_GT(lines.size(), 1U);
    std::string joined;
    for (const std::string& line : lines) {
        // Trimmed because a line keeps the space it was broken at, and that space may stick out
        // past the width.
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(line).trimmed()), width) << line;
        joined += line;
    }
    // Plain joining restores the text only because those spaces stay at the line ends.
    EXPECT_EQ(joined, text) << "nothing lost or added";
}

} // namespace
