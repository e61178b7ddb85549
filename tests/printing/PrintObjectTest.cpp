/*
 * Checks where printed blocks put their content and which texts they draw, using a recording
 * device in place of a printer. In the first two tests a small block notes the area it is handed,
 * and the recorded texts and fonts are compared with the preferences. The text blob is used in a
 * fixed order: WrapText makes the lines, LayoutPages spreads them over pages and PrintBlobPage
 * draws one page at a time, with the caller starting each new page. The screen resolution is
 * shared state, so tests that measure in screen pixels set it to 96 and put the old value back.
 */
#include "printing/PrintObject.h"
#include "printing/RecordingDC.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

#include <algorithm>

using reportengine::RecordedText;

namespace {

// A block that draws a frame and a legend line in its content area and
// remembers the area it was given.
class CLegendBlock : public CPrintObject
{
public:
    using CPrintObject::CPrintObject;
    QRect content;
    int calls = 0;

protected:
    // Both ways of drawing content lead to Draw, so the area is noted whichever one the base class
    // takes. DrawExtra stays empty so that it adds no text to the recording.
    void DrawContent(gdi::CDC& dc, mfc::CPrintInfo& info) override { Draw(dc, info); }
    void DrawSectionContent(gdi::CDC& dc, mfc::CPrintInfo& info) override { Draw(dc, info); }
    void DrawExtra(gdi::CDC&, mfc::CPrintInfo&) override {}

private:
    void Draw(gdi::CDC& dc, mfc::CPrintInfo& info)
    {
        ++calls;
        content = info.m_rectDraw;
        dc.Rectangle(info.m_rectDraw.left(), info.m_rectDraw.top(), info.m_rectDraw.right(),
                     info.m_rectDraw.bottom());
        dc.TextOut(info.m_rectDraw.left() + 4, info.m_rectDraw.top() + 4, "Legend");
    }
};

TEST(PrintObject, HeaderReserveFollowsWhatThePreferencesPrint)
{
    // The call returns the earlier resolution, which is handed back at the end.
    const int saved = gdi::SetScreenDpi(96);
    struct Case
    {
        const char* headerText;
        int printDate;
        const char* datePos;
        int pageNumbers;
        const char* pagePos;
        bool reserved; // a top reserve (with its 20-unit gap)
        bool footer;
    };
    // A date or page number at the bottom reserves a footer and nothing above; header text, or a
    // position at the top, reserves space above and no footer.
    const Case cases[] = {
        {"", 0, "Bottom Left", 0, "Bottom Right", false, false},
        {"", 1, "Bottom Left", 1, "Bottom Right", false, true},
        {"Heading", 0, "Bottom Left", 0, "Bottom Right", true, false},
        {"", 1, "Top Center", 1, "Top Right", true, false},
    };
    for (const Case& c : cases) {
        CPreferences prefs;
        // With the title off, any space above the content comes from the case's own settings,
        // though Print is still given the name "Chart".
        prefs.PrintTitle = 0;
        prefs.HeaderText = c.headerText;
        prefs.PrintDate = c.printDate;
        prefs.DatePos = c.datePos;
        prefs.PrintPageNumbers = c.pageNumbers;
        prefs.PageNumbersPos = c.pagePos;
        CLegendBlock block(&prefs);
        CRecordingDC dc(8.5, 11, 300);
        mfc::CPrintInfo info;
        block.Print(dc, info, "Chart");
        ASSERT_EQ(block.calls, 1);
        // One unit is one screen pixel: the top margin of 0.5 inch is 48.
        const int top = block.content.top() - static_cast<int>(prefs.PrintTopMargin * 96);
        if (c.reserved) {
            // More than 20 means that the reserve holds something besides its gap.
            EXPECT_GT(top, 20) << c.headerText << c.datePos;
        } else {
            EXPECT_EQ(top, 0) << c.headerText << c.datePos;
        }
        // The page is 11 * 96 = 1,056 units high. QRect's bottom is the last row inside the
        // rectangle, so one is added to get its edge.
        const int bottom =
            static_cast<int>(11 * 96 - prefs.PrintBottomMargin * 96) - (block.content.bottom() + 1);
        EXPECT_EQ(bottom > 0, c.footer) << c.datePos;
        // Print reserves but draws no header: only the legend is text.
        ASSERT_EQ(dc.GetDevice().GetTexts().size(), 1u);
        EXPECT_EQ(dc.GetDevice().GetTexts()[0].text, "Legend");
    }
    gdi::SetScreenDpi(saved);
}

TEST(PrintObject, PageHeaderDrawsHeaderTitleAndSmallDateText)
{
    const int saved = gdi::SetScreenDpi(96);
    CPreferences prefs;
    prefs.HeaderText = "Calories and Fats";
    prefs.PrintDate = 1;
    prefs.DatePos = "Top Left";
    prefs.ReportFont.PointSize = 24;
    CLegendBlock block(&prefs);
    CRecordingDC dc(8.5, 11, 300);
    mfc::CPrintInfo info;
    info.m_nCurPage = 2;
    block.PrintWithPageHeader(dc, info, "Pie Chart");
    const auto texts = dc.GetDevice().GetTexts();
    const auto find = [&](const QString& wanted) {
        return std::find_if(texts.begin(), texts.end(),
                            [&](const RecordedText& t) { return t.text == wanted; });
    };
    ASSERT_NE(find("Calories and Fats"), texts.end());
    ASSERT_NE(find("Pie Chart"), texts.end());
    ASSERT_NE(find("Page 2"), texts.end());
    ASSERT_NE(find("Legend"), texts.end());
    // The title stands above the content; the date text is capped at 12
    // points (50 device pixels at 300 dpi) though the report font has 24.
    EXPECT_LT(find("Pie Chart")->origin.y(), find("Legend")->origin.y());
    // The date is recognised by its slash, which the header, the title, the page number and the
    // legend do not have.
    const auto date =
        std::find_if(texts.begin(), texts.end(), [](const RecordedText& t) { return t.text.contains('/'); });
    ASSERT_NE(date, texts.end());
    // 12 points are 16 pixels at 96 dpi, with one more for rounding; the report font's 24 points
    // would be 32. Qt gives a pixel size of -1 for a font set in points, hence the second choice.
    EXPECT_LE(date->font.pixelSize() > 0 ? date->font.pixelSize() : date->font.pointSizeF(), 16 + 1);
    gdi::SetScreenDpi(saved);
}

TEST(PrintTextBlob, WrapsAtBlanksAndParagraphsAndContinuesOverPages)
{
    CRecordingDC dc(8.5, 11, 100);
    CPrintTextBlob blob;
    // The width just holds the first three words, so "delta" has to wrap.
    const int lineWidth = dc.GetTextExtent("alpha beta gamma").cx + 2;
    EXPECT_EQ(blob.WrapText(dc, lineWidth, "alpha beta gamma delta\r\nshort\r\nepsilon"), 4);
    // A line broken at a blank keeps that blank; one ended by a line break has none.
    EXPECT_EQ(blob.GetLines()[0], "alpha beta gamma ");
    EXPECT_EQ(blob.GetLines()[1], "delta");
    EXPECT_EQ(blob.GetLines()[2], "short");
    EXPECT_EQ(blob.GetLines()[3], "epsilon");

    std::string text;
    for (int i = 0; i < 90; ++i)
        text += "line" + std::to_string(i) + "\r\n";
    text += "end";
    const int lines = blob.WrapText(dc, 600, text);
    EXPECT_EQ(lines, 91);
    // The page is 400 units high, room for 40 lines of 10. With 36 left for text, 91 lines make
    // pages of 36, 36 and 19.
    const RECT page{50, 50, 800, 50 + 40 * 10};
    int currentPage = 0;
    int top = page.top;
    const int last = blob.LayoutPages(currentPage, 10, page, top);
    EXPECT_EQ(blob.GetFirstPage(), 1);
    EXPECT_EQ(last, 3); // 36 lines a page below the title block
    for (int p = blob.GetFirstPage(); p <= last; ++p) {
        // The device already stands on its first page, so a new one is started from the second on.
        if (p > 1)
            dc.NewPage();
        int y = page.top;
        blob.PrintBlobPage(dc, p, page, y, 10, "Notes", true);
    }
    // The device counts pages from 0, the blob from 1.
    for (int p = 0; p < last; ++p) {
        const auto texts = dc.GetDevice().TextsOnPage(p);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front().text, p == 0 ? "Notes" : "Notes cont.") << p;
    }
}

} // namespace
