// The text-list column of the line sections: each row's text black on white,
// a row with a font of its own drawn in it while its neighbours keep the
// report's font.

#include "platform/toolkit/ReportControl.h"
#include "reports/framework/ParagraphSectionHandlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Makes a row with a font of its own, given as a LOGFONT. Rows without one are added to the list
// as bare strings instead.
CTextListRow Row(const std::string& text, const char* face, int height, int weight, bool italic)
{
    CTextListRow row{text};
    row.hasFont = true;
    // strncpy fills the rest of the range with zeros, so a face name shorter than the range is
    // ended here.
    std::strncpy(row.font.lfFaceName, face, sizeof(row.font.lfFaceName) - 1);
    // In a LOGFONT a negative height is the character height in pixels, without the internal
    // leading. -16 therefore comes back as a pixel size of 16 below.
    row.font.lfHeight = -height;
    row.font.lfWeight = weight;
    row.font.lfItalic = italic ? 1 : 0;
    return row;
}

TEST(TextListColumn, EachRowKeepsItsOwnFontAndTheOthersNone)
{
    CTextList list;
    list.Add(Row("Heading", "Liberation Sans", 16, 700, false));
    // Stands between two rows with fonts, so a font carried over from a neighbour would show up
    // here.
    list.Add("Plain line");
    list.Add(Row("Note", "DejaVu Serif", 11, 400, true));
    CTextListColumnProperties column;
    column.SetTextList(list);
    EXPECT_EQ(column.GetRowCount(), 3);
    EXPECT_EQ(column.GetLines(), (std::vector<std::string>{"Heading", "Plain line", "Note"}));

    struct Case
    {
        int row;
        const char* text;
        bool hasFont;
        // From here on the fields count only when hasFont is true; for the plain line they are
        // fillers that the loop does not compare.
        const char* family;
        int pixels;
        bool bold;
        bool italic;
    };
    const Case cases[] = {
        {0, "Heading", true, "Liberation Sans", 16, true, false},
        {1, "Plain line", false, "", 0, false, false},
        {2, "Note", true, "DejaVu Serif", 11, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const std::unique_ptr<CTextListSingleColumnItemProperties> cell(column.CreateItemProperties(c.row));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetText(), c.text);
        EXPECT_EQ(cell->GetTextColor(), kReportBlack);
        EXPECT_EQ(cell->GetBackColor(), kReportWhite);
        LOGFONT font;
        EXPECT_EQ(cell->GetFont(font), c.hasFont);

        CXTPReportRecordItemText item;
        column.FillRecordItem(c.row, &item);
        EXPECT_EQ(item.GetValue().toStdString(), c.text);
        EXPECT_EQ(item.GetTextColor(), QColor(Qt::black));
        EXPECT_EQ(item.GetBackgroundColor(), QColor(Qt::white));
        // Must stop the test on a mismatch, since the lines below read through the optional.
        ASSERT_EQ(item.GetFont().has_value(), c.hasFont);
        if (c.hasFont) {
            EXPECT_EQ(item.GetFont()->family().toStdString(), c.family);
            EXPECT_EQ(item.GetFont()->pixelSize(), c.pixels);
            EXPECT_EQ(item.GetFont()->bold(), c.bold);
            EXPECT_EQ(item.GetFont()->italic(), c.italic);
        }
    }
    // Past the end there is no cell and the record item is left alone.
    EXPECT_EQ(column.CreateItemProperties(3), nullptr);
    // A row number below zero is refused in the same way as one past the end.
    EXPECT_EQ(column.CreateItemProperties(-1), nullptr);
    CXTPReportRecordItemText untouched;
    column.FillRecordItem(3, &untouched);
    EXPECT_TRUE(untouched.GetValue().isEmpty());
    EXPECT_FALSE(untouched.GetFont().has_value());

    // Plain lines set later replace the rows and their fonts.
    column.SetLines({"One"});
    CXTPReportRecordItemText replaced;
    // Row 0 was the bold 16-pixel heading until SetLines. A new record item is filled, so a font
    // found on it could only come from the column.
    column.FillRecordItem(0, &replaced);
    EXPECT_EQ(replaced.GetValue().toStdString(), "One");
    EXPECT_FALSE(replaced.GetFont().has_value());
}

} // namespace
