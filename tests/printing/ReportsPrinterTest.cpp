/*
 * Runs the report printer against a page that records what is drawn, then checks the recorded
 * texts and shapes and the bands of rows and columns the printer reports. Most tests build a
 * table, start a print job, prepare the device context, take the print rectangle from it and print
 * page by page until the printer says it has finished. Others call a single step directly, such as
 * the header and footer or the start of a section. The last test prints to a PDF writer instead,
 * to follow the progress display and cancelling. Pages are passed to the printer counted from 1
 * but looked up in the recording from 0.
 */
#include "printing/ReportsPrinter.h"
#include "foundation/services/ProgressDisplay.h"
#include "printing/RecordingDC.h"
#include "printing/TableReportSource.h"
#include "settings/Preferences.h"

#include <QImage>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

using reportengine::RecordedText;

namespace {

// A table whose headers read C<column> and whose cells read r<row>c<column>.
CTableReportSource MakeTable(int columns, int rows, int width = 100)
{
    // Captions start with C and cell texts with r, and both carry their indexes. The tests rely on
    // this to tell headers from cells by pattern and to recognise a cell that is missing or
    // printed twice. With no rows the source still has its columns.
    CTableReportSource source("Test Report");
    for (int c = 0; c < columns; ++c) {
        CTableReportSource::Column column;
        column.Caption = "C" + std::to_string(c);
        column.Width = width;
        source.AddColumn(column);
    }
    for (int r = 0; r < rows; ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < columns; ++c)
            cells.push_back("r" + std::to_string(r) + "c" + std::to_string(c));
        source.AddRow(std::move(cells));
    }
    return source;
}

// Prints every page of the report onto the recording page (1/100 inch
// pixels, so logical units are pixels at scale 1); answers the page count.
int PrintAll(CReportsPrinter& printer, IReportPrintSource& source, CRecordingDC& dc, int limit = 200)
{
    // The context is prepared before the rectangle is taken from it, and that one rectangle serves
    // for all pages.
    printer.OnPrepareDC(dc);
    const RECT rect = printer.GetPrintRect(dc);
    for (int page = 1; page <= limit; ++page) {
        // The recording starts on a page of its own, so a new one is begun only from the second
        // page on. Printed page 1 is therefore recorded page 0.
        if (page > 1)
            dc.NewPage();
        bool finished = false;
        printer.PrintPage(source, dc, rect, page, finished);
        if (finished)
            return page;
    }
    // One more than the limit means that the report never finished, 201 with the default. Callers
    // compare the result with a bound, so a layout that does not advance fails a test instead of
    // hanging it.
    return limit + 1;
}

// Returns the captions of one recorded page, counted from 0, in the order they were recorded. A
// page with several bands has a header line for each, so callers that want one line must pick it
// out by its y. The pattern is anchored at both ends so that cell texts such as r0c1 do not match.
std::vector<RecordedText> HeaderCells(CRecordingDC& dc, int page)
{
    std::vector<RecordedText> cells;
    static const QRegularExpression caption(QStringLiteral("^C\\d+$"));
    for (const RecordedText& text : dc.GetDevice().TextsOnPage(page)) {
        if (caption.match(text.text).hasMatch())
            cells.push_back(text);
    }
    return cells;
}

// Counts the bar's steps and keeps the first range, as the progress dialog
// does.
class CountingProgress : public CRecordingProgressDisplay
{
public:
    void SetRange(int low, int high, int) override
    {
        // The -1 marks a range not yet set; later calls leave the first one in place.
        if (range.second == -1)
            range = {low, high};
    }
    void Step() override { ++steps; }
    std::pair<int, int> range{-1, -1};
    int steps = 0;
};

// GoogleTest builds a new fixture for each test, so changes to the preferences do not carry over.
// The printers get a pointer to them, and the tests fill them in before they create the printer.
class ReportsPrinterTest : public ::testing::Test
{
protected:
    CPreferences prefs_;
};

TEST_F(ReportsPrinterTest, WideReportPrintsEveryCellOnceInEitherDirection)
{
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        prefs_.PrintDirection = direction;
        CTableReportSource source = MakeTable(10, 120);
        CReportsPrinter printer(&prefs_);
        // The first argument is the number of leading columns repeated in the bands, the second
        // the print scale.
        printer.BeginPrintJob(0, 1.0, true, true, 1);
        CRecordingDC dc(8.5, 11, 100);
        const int pages = PrintAll(printer, source, dc);
        ASSERT_LT(pages, 200);

        // Counts how often each cell text was printed. The size of 1200 shows that no cell is
        // missing, and the counts of 1 that none came twice.
        std::map<QString, int> seen;
        static const QRegularExpression cell(QStringLiteral("^r\\d+c\\d+$"));
        for (const RecordedText& text : dc.GetDevice().GetTexts()) {
            if (cell.match(text.text).hasMatch())
                ++seen[text.text];
        }
        EXPECT_EQ(seen.size(), 10u * 120u);
        EXPECT_TRUE(
            std::all_of(seen.begin(), seen.end(), [](const auto& entry) { return entry.second == 1; }));

        // Two bands of columns (0-6 and 7-9). Down then across: every row of
        // the left band, then every row of the right one (which may begin
        // below the left band's end). Across then down: left and right
        // alternate for each block of rows.
        std::vector<PrintBand> order;
        // Puts the bands of all pages into one list in printing order, so that the checks below
        // can run across page breaks.
        for (const auto& bands : printer.GetPageBands())
            order.insert(order.end(), bands.begin(), bands.end());
        // The row at which the next band of each side must begin, left at 0 and right at 1. If a
        // left band ends at row 39, the next left band must start at row 40, whatever the right
        // side printed in between.
        int nextRow[2] = {0, 0};
        bool rightStarted = false;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const PrintBand& band = order[i];
            const int side = band.FirstColumn == 0 ? 0 : 1;
            EXPECT_EQ(band.FirstColumn, side == 0 ? 0 : 7);
            EXPECT_EQ(band.LastColumn, side == 0 ? 6 : 9);
            EXPECT_EQ(band.FirstRow, nextRow[side]) << "band " << i;
            // Down then across: once a right band has been seen, a left band may not follow.
            if (direction == 0) {
                EXPECT_TRUE(side == 1 || !rightStarted) << "band " << i;
                // Across then down: bands with an even index are left ones, those with an odd
                // index right ones. The check ends as soon as one side has reached row 120, since
                // from there on only the other side can have rows left.
                rightStarted = rightStarted || side == 1;
            } else if (nextRow[0] < 120 && nextRow[1] < 120) {
                EXPECT_EQ(side, static_cast<int>(i % 2)) << "band " << i;
            }
            nextRow[side] = band.LastRow + 1;
        }
        // Together with the unbroken row sequence above, this shows that both sides reached the
        // last row.
        EXPECT_EQ(nextRow[0], 120);
        EXPECT_EQ(nextRow[1], 120);
    }
}

TEST_F(ReportsPrinterTest, RepeatedColumnsStartEveryBandAndGroupsStayWhole)
{
    CTableReportSource source = MakeTable(23, 30, 60);
    CReportsPrinter printer(&prefs_);
    printer.BeginPrintJob(2, 1.0, true, true, 1);
    printer.SetColumnGroup(4);
    CRecordingDC dc(8.5, 11, 100);
    const int pages = PrintAll(printer, source, dc);
    ASSERT_GT(pages, 1);
    for (int page = 0; page < pages; ++page) {
        auto cells = HeaderCells(dc, page);
        // The header of the page's first band.
        ASSERT_FALSE(cells.empty());
        // The smallest y is the first band's header line. A page can hold several bands, and the
        // captions of the lower ones must not mix with it.
        const double firstLine =
            std::min_element(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
                return a.origin.y() < b.origin.y();
            })->origin.y();
        std::erase_if(cells, [&](const RecordedText& text) { return text.origin.y() != firstLine; });
        // Sorted by position, so the check does not depend on the order of drawing.
        std::sort(cells.begin(), cells.end(),
                  [](const RecordedText& a, const RecordedText& b) { return a.origin.x() < b.origin.x(); });
        // The two repeated columns and at least one of the band's own.
        ASSERT_GE(cells.size(), 3u);
        EXPECT_EQ(cells[0].text, "C0");
        EXPECT_EQ(cells[1].text, "C1");
    }
    for (const auto& bands : printer.GetPageBands()) {
        for (const PrintBand& band : bands) {
            // With the column group set to 4 above, a band may start only at column 0, 5, 10, 15
            // or 20 and end at 4, 9, 14, 19 or the last column, 22. FirstColumn names the band's
            // own first column: a band that starts at 5 still prints C0 and C1 in front of it.
            EXPECT_EQ(std::max(band.FirstColumn, 2) % 5 == 0 || band.FirstColumn == 0, true)
                << band.FirstColumn;
            EXPECT_TRUE((band.LastColumn + 1) % 5 == 0 || band.LastColumn == 22) << band.LastColumn;
        }
    }
}

TEST_F(ReportsPrinterTest, ShortReportsShareAPageAndAnEmptyOneKeepsItsHeader)
{
    {
        // Both bands of a ten-row report stand on the first page.
        CTableReportSource source = MakeTable(10, 10);
        CReportsPrinter printer(&prefs_);
        printer.BeginPrintJob(0, 1.0, true, true, 1);
        CRecordingDC dc(8.5, 11, 100);
        EXPECT_EQ(PrintAll(printer, source, dc), 1);
        ASSERT_EQ(printer.GetPageBands().size(), 1u);
        ASSERT_EQ(printer.GetPageBands()[0].size(), 2u);
        EXPECT_EQ(printer.GetPageBands()[0][1].FirstColumn, 7);
        // The right-hand columns stand below the left-hand ones on the same page, under a header
        // of their own.
        EXPECT_GT(printer.GetPageBands()[0][1].HeaderTop, printer.GetPageBands()[0][0].HeaderTop);
    }
    {
        CTableReportSource source = MakeTable(4, 0);
        CReportsPrinter printer(&prefs_);
        printer.BeginPrintJob(0, 1.0, true, true, 1);
        CRecordingDC dc(8.5, 11, 100);
        EXPECT_EQ(PrintAll(printer, source, dc), 1);
        bool pageText = false;
        for (const RecordedText& text : dc.GetDevice().GetTexts()) {
            // Of the texts built by MakeTable only cells begin with a small r, so this shows that
            // no row was printed.
            EXPECT_FALSE(text.text.startsWith('r')) << text.text.toStdString();
            pageText = pageText || text.text == "Page 1";
        }
        EXPECT_TRUE(pageText);
    }
}

TEST_F(ReportsPrinterTest, PrintScaleSevenPrintsTwiceAsLargeAsThree)
{
    double spacing[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        prefs_.PrintScale = i == 0 ? 3 : 7;
        CTableReportSource source = MakeTable(3, 2);
        CReportsPrinter printer(&prefs_);
        printer.BeginPrintJob(0, CReportsPrinter::ScaleFromPreferences(prefs_), true, true, 1);
        CRecordingDC dc(8.5, 11, 100);
        PrintAll(printer, source, dc);
        const auto cells = HeaderCells(dc, 0);
        ASSERT_EQ(cells.size(), 3u);
        // The distance between two neighbouring captions is the column width times the scale: 100
        // for setting 3 and 200 for setting 7. Three columns of 200 units still fit side by side,
        // so both captions come from one header line.
        spacing[i] = cells[1].origin.x() - cells[0].origin.x();
    }
    EXPECT_NEAR(spacing[0], 100, 1);
    EXPECT_NEAR(spacing[1], 2 * spacing[0], 1);
}

TEST_F(ReportsPrinterTest, HeaderAndFooterFollowThePreferences)
{
    prefs_.PrintDate = 1;
    prefs_.DatePos = "Top Center";
    prefs_.PageNumbersPos = "Top Right";
    prefs_.HeaderText = "Header Line";
    prefs_.HeaderColor = RGB(200, 0, 0);
    for (bool monochrome : {false, true}) {
        CReportsPrinter printer(&prefs_);
        printer.SetMonochrome(monochrome);
        printer.BeginPrintJob(0, 1.0, true, true, 1);
        CRecordingDC dc(8.5, 11, 100);
        printer.OnPrepareDC(dc);
        const RECT page = printer.GetPrintRect(dc);
        int top = 0, bottom = 0;
        // Called without printing a page, so only header and footer texts are recorded. The last
        // two arguments return the height to keep free at the top and at the bottom.
        printer.DrawPageHeaderFooter(dc, page, "Title", 3, top, bottom);
        const auto texts = dc.GetDevice().GetTexts();
        const auto find = [&](const QString& wanted) {
            return std::find_if(texts.begin(), texts.end(),
                                [&](const RecordedText& t) { return t.text == wanted; });
        };
        const auto pageText = find("Page 3");
        // The printed time depends on the clock, so the date is found by its form and not by its
        // value.
        const auto date = std::find_if(texts.begin(), texts.end(), [](const RecordedText& t) {
            return QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                .match(t.text)
                .hasMatch();
        });
        const auto header = find("Header Line");
        ASSERT_NE(pageText, texts.end());
        ASSERT_NE(date, texts.end());
        ASSERT_NE(header, texts.end());
        // Date and page number share the first line: centred and at the right.
        EXPECT_EQ(date->origin.y(), pageText->origin.y());
        EXPECT_GT(date->origin.x(), page.left + 200);
        EXPECT_GT(pageText->origin.x(), date->origin.x() + 150);
        EXPECT_GT(header->origin.y(), date->origin.y());
        // Monochrome printing overrides the colour from the preferences.
        EXPECT_EQ(header->color, monochrome ? QColor(Qt::black) : QColor(200, 0, 0));
        EXPECT_GT(top, 0);
        EXPECT_EQ(bottom, 0); // nothing at the bottom
    }

    // Nothing at the top: no reserve there; the page number at the bottom
    // takes one line.
    CPreferences plain;
    plain.PrintTitle = 0;
    CReportsPrinter printer(&plain);
    CRecordingDC dc(8.5, 11, 100);
    printer.OnPrepareDC(dc);
    // Starting at -1 shows that the call itself writes the 0 expected for the top.
    int top = -1, bottom = -1;
    printer.DrawPageHeaderFooter(dc, printer.GetPrintRect(dc), "Title", 1, top, bottom);
    EXPECT_EQ(top, 0);
    EXPECT_GT(bottom, 0);
}

TEST_F(ReportsPrinterTest, RightToLeftLayoutMirrorsTheBandsAboutThePage)
{
    struct Case
    {
        const char* name;
        int columns, rows, repeated;
    };
    // A narrow report ends each line with a blank filler cell; a wide one
    // is cut into bands that each start with the repeated columns.
    const Case cases[] = {{"narrow", 4, 10, 0}, {"wide with repeated columns", 10, 70, 2}};
    static const QRegularExpression cellText(QStringLiteral("^r\\d+c\\d+$"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 holds the left-to-right run and index 1 the right-to-left one. Both runs print
        // the same table with the same settings, so the first gives the expected places for the
        // second.
        std::vector<reportengine::RecordedShape> shapes[2];
        std::vector<RecordedText> texts[2];
        int pages[2] = {0, 0};
        RECT page{};
        for (int rtl : {0, 1}) {
            CTableReportSource source = MakeTable(c.columns, c.rows);
            source.SetLayoutRightToLeft(rtl == 1);
            CReportsPrinter printer(&prefs_);
            printer.BeginPrintJob(c.repeated, 1.0, true, true, 1);
            CRecordingDC dc(8.5, 11, 100);
            pages[rtl] = PrintAll(printer, source, dc);
            page = printer.GetPrintRect(dc);
            shapes[rtl] = dc.GetDevice().GetShapes();
            for (const RecordedText& text : dc.GetDevice().GetTexts()) {
                if (cellText.match(text.text).hasMatch())
                    texts[rtl].push_back(text);
            }
            if (rtl == 1) {
                // The first header line of every page reads from the right:
                // the repeated columns, then the band's own.
                for (int p = 0; p < pages[rtl]; ++p) {
                    auto cells = HeaderCells(dc, p);
                    ASSERT_FALSE(cells.empty());
                    const double firstLine =
                        std::min_element(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
                            return a.origin.y() < b.origin.y();
                        })->origin.y();
                    std::erase_if(cells,
                                  [&](const RecordedText& text) { return text.origin.y() != firstLine; });
                    // Sorted from right to left, so the first entry is the one a right-to-left
                    // reader meets first.
                    std::sort(cells.begin(), cells.end(), [](const RecordedText& a, const RecordedText& b) {
                        return a.origin.x() > b.origin.x();
                    });
                    ASSERT_GE(cells.size(), 2u);
                    EXPECT_EQ(cells[0].text, "C0");
                    if (c.repeated > 1) {
                        EXPECT_EQ(cells[1].text, "C1");
                    }
                    EXPECT_GT(cells[0].origin.x(), (page.left + page.right) / 2.0);
                }
            }
        }
        ASSERT_EQ(pages[0], pages[1]);
        if (c.repeated > 0) {
            EXPECT_GT(pages[1], 1);
        }

        // Every box (cells, filler cells, frame) stands where the mirror
        // image of its left-to-right place is; at 100 dots per inch and full
        // scale a logical unit is one pixel.
        const double axis = page.left + page.right;
        // Page, place and size as a sortable key. Both lists are sorted before they are compared,
        // because mirrored boxes may be drawn in a different order.
        const auto key = [](const reportengine::RecordedShape& shape) {
            return std::make_tuple(shape.page, shape.bounds.top(), shape.bounds.left(), shape.bounds.width(),
                                   shape.bounds.height());
        };
        std::vector<std::tuple<int, double, double, double, double>> expected, drawn;
        for (const auto& shape : shapes[0]) {
            if (shape.kind == reportengine::RecordedShape::Rect) {
                auto mirrored = shape;
                // moveLeft shifts the box and keeps its width, so only the left edge needs to be
                // worked out.
                mirrored.bounds.moveLeft(axis - shape.bounds.right());
                expected.push_back(key(mirrored));
            }
        }
        for (const auto& shape : shapes[1]) {
            if (shape.kind == reportengine::RecordedShape::Rect)
                drawn.push_back(key(shape));
        }
        std::sort(expected.begin(), expected.end());
        std::sort(drawn.begin(), drawn.end());
        // Guards against a comparison of two empty or nearly empty lists, which would pass without
        // showing anything.
        ASSERT_GT(expected.size(), static_cast<std::size_t>(c.columns));
        EXPECT_EQ(drawn, expected);

        // Cell texts stand in the mirrored cell at its right (their cells are
        // 100 units wide, the texts far narrower).
        std::map<std::pair<int, QString>, double> leftToRight;
        for (const RecordedText& text : texts[0])
            leftToRight[{text.page, text.text}] = text.origin.x();
        int checked = 0;
        for (const RecordedText& text : texts[1]) {
            const auto found = leftToRight.find({text.page, text.text});
            // A text without a left-to-right partner is passed over, so the count after the loop
            // has to show that enough cells were compared.
            if (found == leftToRight.end())
                continue;
            // With an axis of 850, a text at 52 lies in a cell that starts at 50, whose mirror
            // image ends at 800. The mirrored text must then begin between 750 and 800, in the
            // right half of its 100-unit cell.
            const double cellLeft = found->second - 2; // the text's inset
            const double mirroredRight = axis - cellLeft;
            EXPECT_LT(text.origin.x(), mirroredRight) << text.text.toStdString();
            EXPECT_GT(text.origin.x(), mirroredRight - 50) << text.text.toStdString();
            ++checked;
        }
        // Repeated columns print once in every band.
        EXPECT_GE(checked, c.columns * c.rows);
    }
}

TEST_F(ReportsPrinterTest, RightToLeftReportsReadRightToLeftAndLeaveTheContextAsItWas)
{
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl);
        CTableReportSource source = MakeTable(1, 0);
        source.AddRow({"ab!"});
        source.SetLayoutRightToLeft(rtl);
        CReportsPrinter printer(&prefs_);
        printer.BeginPrintJob(0, 1.0, true, true, 1);
        CRecordingDC dc(8.5, 11, 100);
        ASSERT_EQ(PrintAll(printer, source, dc), 1);
        // Right-to-left drawing may change the text alignment of the context; after printing it
        // must be back at 0, the Windows default.
        EXPECT_EQ(dc.GetTextAlign(), 0u);
        // A right-to-left reader's "ab!" ends at the left: the "!" is drawn
        // before (left of) the letters.
        double bang = -1;
        double letters = -1;
        for (const RecordedText& text : dc.GetDevice().GetTexts()) {
            // Places the "!" relative to the letters. If the run starts with it, its place is the
            // run's origin; otherwise it follows the letters, and the added 1000 puts it clearly
            // to their right. A single run "ab!" thus counts as left to right, and the
            // right-to-left case passes only when the "!" is drawn as a run of its own, left of
            // "ab".
            if (text.text.contains(u'!'))
                bang = text.origin.x() + (text.text.startsWith(u'!') ? 0 : 1000);
            if (text.text.contains(QStringLiteral("ab")))
                letters = text.origin.x();
        }
        ASSERT_GE(bang, 0);
        ASSERT_GE(letters, 0);
        if (rtl)
            EXPECT_LT(bang, letters);
        else
            EXPECT_GE(bang, letters) << "one run, read left to right";
    }
}

TEST_F(ReportsPrinterTest, RightToLeftLayoutPutsHeaderAndFooterOnTheOtherSide)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picturePath = dir.filePath(QStringLiteral("logo.png"));
    QImage picture(96, 48, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // 96 pixels at 96 dots per inch make the picture one inch wide, which is 100 units on the
    // recording page. Qt stores the resolution in whole dots per metre, so 3779.5 is rounded to
    // 3780.
    picture.setDotsPerMeterX(static_cast<int>(96 / 0.0254 + 0.5));
    picture.setDotsPerMeterY(static_cast<int>(96 / 0.0254 + 0.5));
    ASSERT_TRUE(picture.save(picturePath));

    prefs_.PrintDate = 1;
    prefs_.PrintPageNumbers = 1;
    prefs_.PrintTitle = 1;
    prefs_.DatePos = "Top Left";
    prefs_.PageNumbersPos = "Bottom Right";
    prefs_.HeaderText = "Header Line";
    prefs_.HeaderTextPos = 0;
    prefs_.FooterText = "Footer Line";
    prefs_.FooterTextPos = 2;
    prefs_.BitmapFilepath = picturePath.toStdString();
    prefs_.BitmapPosCode = 0;
    static const QRegularExpression dateText(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));

    struct Placed
    {
        double date, page, header, footer, title, pictureLeft, pictureRight;
    };
    Placed placed[2]{};
    RECT page{};
    for (bool rtl : {false, true}) {
        CReportsPrinter printer(&prefs_);
        // The direction is set on the printer here, because DrawPageHeaderFooter is called without
        // a source that could supply it.
        printer.SetLayoutRightToLeft(rtl);
        printer.BeginPrintJob(0, 1.0, true, true, 1);
        CRecordingDC dc(8.5, 11, 100);
        printer.OnPrepareDC(dc);
        page = printer.GetPrintRect(dc);
        int top = 0, bottom = 0;
        printer.DrawPageHeaderFooter(dc, page, "Title", 3, top, bottom);
        Placed& p = placed[rtl ? 1 : 0];
        // A place of -1 means that the text or picture was not found among the recorded items.
        p = Placed{-1, -1, -1, -1, -1, -1, -1};
        for (const RecordedText& text : dc.GetDevice().GetTexts()) {
            if (dateText.match(text.text).hasMatch())
                p.date = text.origin.x();
            else if (text.text == "Page 3")
                p.page = text.origin.x();
            else if (text.text == "Header Line")
                p.header = text.origin.x();
            else if (text.text == "Footer Line")
                p.footer = text.origin.x();
            else if (text.text == "Title")
                p.title = text.origin.x();
        }
        for (const auto& shape : dc.GetDevice().GetShapes()) {
            if (shape.kind == reportengine::RecordedShape::Image) {
                p.pictureLeft = shape.bounds.left();
                p.pictureRight = shape.bounds.right();
            }
        }
        EXPECT_GT(top, 0);
        EXPECT_GT(bottom, 0);
    }
    const double centre = (page.left + page.right) / 2.0;
    // Left to right: date, header text and picture at the left edge, page
    // number and footer text in the right half.
    const Placed& ltr = placed[0];
    EXPECT_NEAR(ltr.date, page.left, 2);
    EXPECT_NEAR(ltr.header, page.left, 2);
    EXPECT_NEAR(ltr.pictureLeft, page.left, 1);
    EXPECT_GT(ltr.page, centre);
    EXPECT_GT(ltr.footer, centre);
    // Mirrored: each on the other side; the picture (one inch wide) ends at
    // the right edge; the centred title stays where it was.
    const Placed& rtl = placed[1];
    EXPECT_GT(rtl.date, centre);
    EXPECT_GT(rtl.header, centre);
    EXPECT_NEAR(rtl.pictureRight, page.right, 1);
    EXPECT_NEAR(rtl.pictureRight - rtl.pictureLeft, 100, 1);
    EXPECT_NEAR(rtl.page, page.left, 2);
    EXPECT_NEAR(rtl.footer, page.left, 2);
    EXPECT_EQ(rtl.title, ltr.title);
    // Also shows that the title was found at all: two missing titles would both be -1 and pass the
    // equality above.
    EXPECT_GT(ltr.title, page.left + 100);
}

TEST_F(ReportsPrinterTest, LayoutsThatCouldNeverEndDoEnd)
{
    {
        // The last column hidden.
        CTableReportSource source = MakeTable(12, 50);
        source.GetColumn(11).Visible = false;
        CReportsPrinter printer(&prefs_);
        printer.BeginPrintJob(0, 1.0, true, true, 1);
        CRecordingDC dc(8.5, 11, 100);
        // A layout that never finishes makes PrintAll return 201, so the small bound catches both
        // an endless job and a needlessly long one.
        EXPECT_LT(PrintAll(printer, source, dc), 10);
        EXPECT_TRUE(HeaderCells(dc, 0).size() > 0);
    }
    {
        // Repeated columns too narrow to shrink by 5 % on a page too narrow
        // for them.
        CTableReportSource source = MakeTable(5, 4, 19);
        CReportsPrinter printer(&prefs_);
        printer.BeginPrintJob(2, 1.0, true, true, 1);
        CRecordingDC dc(1.4, 11, 100);
        EXPECT_LT(PrintAll(printer, source, dc), 10);
    }
    {
        // A page too short for three rows keeps printing a row a page.
        CTableReportSource source = MakeTable(2, 5);
        CReportsPrinter printer(&prefs_);
        printer.BeginPrintJob(0, 1.0, true, true, 1);
        CRecordingDC dc(8.5, 1.9, 100);
        // Five rows at one row a page need five pages at most.
        EXPECT_LT(PrintAll(printer, source, dc), 6);
    }
}

TEST_F(ReportsPrinterTest, ASectionThatCannotShowThreeRowsGivesUpItsFirstPage)
{
    CTableReportSource source = MakeTable(3, 40);
    CReportsPrinter printer(&prefs_);
    // Marks the table as the start of a section, which may decline a page with too little room
    // instead of beginning there.
    printer.SetSectionStart(true);
    printer.BeginPrintJob(0, 1.0, true, true, 1);
    CRecordingDC dc(8.5, 11, 100);
    printer.OnPrepareDC(dc);
    RECT rect = printer.GetPrintRect(dc);
    rect.top = rect.bottom - 60; // room for the header and two rows
    // Starts as true so that the check below shows the call clearing it: nothing was printed, yet
    // rows are still to come.
    bool finished = true;
    EXPECT_EQ(printer.PrintRowsOnPage(source, dc, 1, rect.top, rect, finished), 0);
    EXPECT_FALSE(finished);
    EXPECT_EQ(printer.GetStartPage(), -1);
}

TEST_F(ReportsPrinterTest, SectionsStartOnlyWhereTheirTitleHeaderAndThreeRowsFit)
{
    CTableReportSource source = MakeTable(3, 40);
    CReportsPrinter printer(&prefs_);
    CRecordingDC dc(8.5, 11, 100);
    printer.OnPrepareDC(dc);
    const RECT page = printer.GetPrintRect(dc);
    EXPECT_TRUE(printer.CanStartSection(source, dc, page, "Nutrients", 3));
    RECT low = page;
    low.top = low.bottom - 120;
    EXPECT_FALSE(printer.CanStartSection(source, dc, low, "Nutrients", 3));
    // A section of one row needs less room than one of three.
    low.top = low.bottom - 150;
    CTableReportSource single = MakeTable(3, 1);
    EXPECT_TRUE(printer.CanStartSection(single, dc, low, "Nutrients", 3));
    EXPECT_FALSE(printer.CanStartSection(source, dc, low, "Nutrients", 3));

    RECT rect = page;
    // Draws the title and moves rect.top down past it, so the caller goes on below with the same
    // rectangle. The copy keeps the page rectangle for the comparison.
    printer.DrawSectionTitle(dc, rect, "Nutrients", false);
    const auto texts = dc.GetDevice().GetTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Nutrients");
    const int moved = rect.top - page.top;
    // The title starts between half and three quarters of the way down the space it takes: if the
    // top moves by 80, its text begins 40 to 60 below the old top.
    EXPECT_GT(texts[0].origin.y(), page.top + moved / 2);
    EXPECT_LT(texts[0].origin.y(), page.top + 3 * moved / 4);
    // The recorded origin is the left edge of the text. Adding 30 as roughly half its width gives
    // its middle, which must lie within 25 units of the page centre.
    EXPECT_NEAR(texts[0].origin.x() + 30, (page.left + page.right) / 2.0, 25);
}

TEST_F(ReportsPrinterTest, BlackAndWhitePagesGoThroughThePageBuffer)
{
    prefs_.HeaderText = "Header Line";
    prefs_.HeaderColor = RGB(255, 220, 220); // lighter than the contrast: white
    CTableReportSource source = MakeTable(3, 5);
    CReportsPrinter printer(&prefs_);
    printer.BeginPrintJob(0, 1.0, true, true, 1);
    printer.SetBlackAndWhite(true, 128);
    CRecordingDC dc(8.5, 11, 100);
    printer.OnPrepareDC(dc);
    bool finished = false;
    printer.PrintPageBuffered(source, dc, 1, finished);
    EXPECT_TRUE(finished);
    // Nothing but one picture of the page reaches the printer.
    EXPECT_TRUE(dc.GetDevice().GetTexts().empty());
    // The picture must cover the print rectangle exactly, neither shifted nor scaled to another
    // size.
    const RECT rect = printer.GetPrintRect(dc);
    ASSERT_EQ(dc.GetDevice().GetShapes().size(), 1u);
    EXPECT_EQ(dc.GetDevice().GetShapes()[0].kind, reportengine::RecordedShape::Image);
    EXPECT_EQ(dc.GetDevice().GetShapes()[0].bounds,
              QRectF(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    // The buffer holds black and white only: the black cell texts, not the
    // light header text.
    const QImage& buffer = printer.GetPageBuffer();
    ASSERT_FALSE(buffer.isNull());
    int black = 0;
    int blackInHeaderLine = 0;
    for (int y = 0; y < buffer.height(); ++y) {
        for (int x = 0; x < buffer.width(); ++x) {
            const QRgb pixel = buffer.pixel(x, y);
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255));
            black += pixel == qRgb(0, 0, 0) ? 1 : 0;
            // The top 15 pixel rows are where the header text would stand. Its colour is lighter
            // than the contrast of 128, so it turns white and leaves no black there.
            blackInHeaderLine += (pixel == qRgb(0, 0, 0) && y < 15) ? 1 : 0;
        }
    }
    // Shows that the page is not blank; on an empty buffer the check of the header line would pass
    // for no reason.
    EXPECT_GT(black, 100);
    EXPECT_EQ(blackInHeaderLine, 0);
}

TEST_F(ReportsPrinterTest, PrintJobShowsPagesAndStopsWhenCancelled)
{
    QTemporaryDir folder;
    CTableReportSource source = MakeTable(4, 200);
    CReportsPrinter printer(&prefs_);
    printer.BeginPrintJob(0, 1.0, true, true, 1);
    {
        // The writer lives in a block of its own and is closed at its end, before the folder that
        // holds its file is removed.
        QPdfWriter writer(folder.filePath(QStringLiteral("all.pdf")));
        CountingProgress progress;
        int pages = 0;
        EXPECT_TRUE(printer.PrintReport(source, writer, &progress, &pages));
        EXPECT_GT(pages, 2);
        // The display gets one text for each page, and the last one names the last page.
        ASSERT_EQ(progress.GetTexts().size(), static_cast<std::size_t>(pages));
        EXPECT_EQ(progress.GetTexts().back(), "Page " + std::to_string(pages));
        // The bar's range is the page count the first page foresees.
        EXPECT_EQ(progress.range, std::make_pair(0, pages));
        EXPECT_EQ(progress.steps, pages);
    }
    {
        QPdfWriter writer(folder.filePath(QStringLiteral("cancelled.pdf")));
        CRecordingProgressDisplay progress;
        // The display asks for cancelling from the start, so the job ends before any page counts
        // as printed. The count starts at -1 to show that PrintReport writes the 0 even when it
        // returns false.
        progress.SetCancelAnswer(true);
        int pages = -1;
        EXPECT_FALSE(printer.PrintReport(source, writer, &progress, &pages));
        EXPECT_EQ(pages, 0);
    }
}

} // namespace
