// The pie charts' title band on a picture: a title too long for one line is
// split at word breaks into lines of about equal length, drawn in one size
// larger than the one line would get, every line whole inside the band; a
// short title stays on one line.

#include "reports/graphs/CaloriesAndFatsPieChart.h"
#include "reports/graphs/TextScribe.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The runs of picture rows (inside the band's frame and above its rule)
// that hold dark ink, and whether ink touches the frame's sides.
struct Ink
{
    std::vector<std::pair<int, int>> rows;
    int left = 0;
    int right = 0;
};

Ink InkInside(const QImage& image, const QRect& band)
{
    Ink ink;
    ink.left = band.right();
    ink.right = band.left();
    int start = -1;
    for (int y = band.top() + 1; y <= band.bottom() - 3; ++y) {
        bool dark = false;
        for (int x = band.left() + 1; x <= band.right() - 1; ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                dark = true;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        }
        if (dark && start < 0)
            start = y;
        if (!dark && start >= 0) {
            ink.rows.emplace_back(start, y - 1);
            start = -1;
        }
    }
    if (start >= 0)
        ink.rows.emplace_back(start, band.bottom() - 3);
    return ink;
}

} // namespace

TEST(PieChartTitle, LongTitlesWrapOntoLinesFittedToTheBandShortOnesStayOnOne)
{
    struct Case
    {
        QRect band;
        const char* title;
        int lines;
    };
    const Case cases[] = {
        // The printed page's band with a long recipe name.
        {QRect(0, 0, 560, 40),
         "Calories and Fats: Slow-roasted apple, cinnamon and brown butter crumble with vanilla bean custard",
         2},
        // A graph window's band, narrow.
        {QRect(0, 0, 220, 32), "Calories and Fats: Apple, cinnamon and brown butter crumble with custard", 2},
        {QRect(0, 0, 300, 32), "Source of Total Calories", 1},
        {QRect(0, 0, 560, 40), "Calories and Fats: Apple pie", 1},
    };
    const CTextScribe scribe = PieChartTitleScribe();
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        SCOPED_TRACE(c.title);
        const QStringList lines = PieChartTitleLines(c.band, title);
        ASSERT_EQ(lines.size(), c.lines) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines.join(QLatin1Char(' ')), title.simplified());
        const int oneLine = scribe.FitFontSize(c.band, title);
        if (c.lines > 1) {
            // Wrapping is worth it only because the lines read larger.
            const int size = scribe.FitLinesSize(c.band, lines);
            EXPECT_GT(size, oneLine);
            for (const QString& line : lines)
                EXPECT_LT(scribe.MeasureText(size, line).width(), c.band.width()) << line.toStdString();
        }

        QImage image(c.band.width() + 20, c.band.height() + 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QRect band = c.band.translated(10, 10);
        {
            QPainter painter(&image);
            DrawPieChartTitle(&painter, band, title);
        }
        const Ink ink = InkInside(image, band);
        ASSERT_EQ(static_cast<int>(ink.rows.size()), c.lines);
        // Nothing cut at the band's sides: the ink keeps clear of its frame.
        EXPECT_GT(ink.left, band.left() + 1);
        EXPECT_LT(ink.right, band.right() - 1);
    }
}

TEST(PieChartTitle, LinesBreakAtTheWordBreakNearestAnEqualShare)
{
    struct Case
    {
        const char* text;
        int count;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"aaaa bbbb cccc dddd", 2, {"aaaa bbbb ", "cccc dddd"}},
        {"aaaa bbbb cccc dddd eeee ffff", 3, {"aaaa bbbb ", "cccc dddd ", "eeee ffff"}},
        // A comma is a break as well as a blank.
        {"apples,pears", 2, {"apples,", "pears"}},
        {"nobreakshere", 2, {"nobreakshere"}},
        {"one two", 1, {"one two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList expected;
        for (const char* line : c.lines)
            expected.append(QString::fromUtf8(line));
        EXPECT_EQ(CTextScribe::SplitIntoLines(QString::fromUtf8(c.text), c.count), expected);
    }
    // Modes: first at or after the target, nearest (earlier on a tie), last before.
    const QString text = QStringLiteral("ab cd ef");
    EXPECT_EQ(CTextScribe::FindBreakPosition(text, 3, 0), 5);
    EXPECT_EQ(CTextScribe::FindBreakPosition(text, 4, 2), 5);
    EXPECT_EQ(CTextScribe::FindBreakPosition(text, 4, 1), 2);
    EXPECT_EQ(CTextScribe::FindBreakPosition(QStringLiteral("abc"), 1, 2), -1);
}
