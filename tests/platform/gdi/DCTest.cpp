/*
 * Checks the device-context classes of the gdi namespace against expected coordinates, metrics and
 * pixels. The fixture pins the screen to 96 dots per inch. Tests that look at pixels call
 * MakeCanvas, draw through m_dc and read the result from m_bitmap, while measuring tests use a
 * local context without a bitmap. Where twips are used, the set-up has a fixed order: map mode,
 * window extent, viewport extent. The last two tests write PDF files through printing contexts,
 * and the second reads its text back with pdftotext.
 */
#include "platform/gdi/DC.h"
#include "platform/gdi/PrintDC.h"

#include <QColor>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace gdi;

namespace {

// Screen geometry is pinned to 96 dots per inch while a test runs.
class GdiTest : public ::testing::Test
{
protected:
    // SetScreenDpi hands back the value it replaces; TearDown puts that back, so the pinned
    // resolution does not reach tests that run later.
    void SetUp() override { m_previousDpi = SetScreenDpi(96); }
    void TearDown() override { SetScreenDpi(m_previousDpi); }

    // A white bitmap of width x height pixels selected into a memory context.
    void MakeCanvas(int width, int height)
    {
        // ASSERT_ macros return from the enclosing function, so they need one that returns void.
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&m_dc, width, height));
        // The bitmap has to be selected before the fill, since a memory context without one draws
        // nothing.
        m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(RECT{0, 0, width, height}, RGB(255, 255, 255));
    }

    // 1440 logical units per inch on the 96-dpi canvas.
    void MapTwips()
    {
        // The mode comes first because MM_TEXT holds the extents at one to one and would ignore
        // them. Afterwards one pixel is 1440 / 96 = 15 twips.
        m_dc.SetMapMode(MM_ANISOTROPIC);
        m_dc.SetWindowExt(1440, 1440);
        m_dc.SetViewportExt(96, 96);
    }

    // Takes device pixels whatever the mapping, so a test in twips divides by 15 first: 1500 twips
    // is row 100.
    QColor Pixel(int x, int y) const { return m_bitmap.GetImage().pixelColor(x, y); }

    // The device pixels (left, top, right, bottom) that are not white.
    RECT InkBounds() const
    {
        const QImage& image = m_bitmap.GetImage();
        // Starts inside out, so the first dark pixel sets all four edges; a canvas without ink
        // returns left = width and right = -1. The edges are inclusive, unlike the right and
        // bottom of a rectangle used for drawing.
        RECT r{image.width(), image.height(), -1, -1};
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Lightness runs from 0 to 255, so the faint fringe of antialiased glyphs does not
                // count as ink.
                if (image.pixelColor(x, y).lightness() < 160) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x);
                    r.bottom = std::max<LONG>(r.bottom, y);
                }
            }
        }
        return r;
    }

    static LOGFONT Arial(int points, LONG weight = FW_NORMAL, const char* face = "Arial")
    {
        LOGFONT lf;
        // A negative height is the em size; a point is 20 twips, so 12 points give -240. Tests in
        // MM_TEXT pass 0 and then set the height in pixels.
        lf.lfHeight = -20 * points;
        lf.lfWeight = weight;
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfOutPrecision = OUT_CHARACTER_PRECIS;
        SetFaceName(lf, face);
        return lf;
    }

    CDC m_dc;
    CBitmap m_bitmap;
    int m_previousDpi = 0;
};

struct MappingCase
{
    // Device pixels per inch, because the window extent stays at 1440.
    int viewport;
    POINT origin;
};

TEST_F(GdiTest, TwipsMappingRoundTrips)
{
    // No viewport exceeds 1440, so a device pixel spans at least one logical unit, which is what
    // makes the trip from device to logical and back exact. The last case adds an origin to show
    // that points shift with it.
    const MappingCase cases[] = {{96, {0, 0}}, {300, {0, 0}}, {600, {0, 0}}, {720, {0, 0}}, {192, {-37, 11}}};
    for (const auto& c : cases) {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
        dc.SetWindowExt(1440, 1440);
        dc.SetViewportExt(c.viewport, c.viewport);
        dc.SetViewportOrg(c.origin.x, c.origin.y);
        // One inch is the viewport's extent in device pixels.
        POINT inch[2] = {{0, 0}, {1440, 2880}};
        dc.LPtoDP(inch, 2);
        EXPECT_EQ(inch[0], (POINT{c.origin.x, c.origin.y})) << c.viewport;
        EXPECT_EQ(inch[1], (POINT{c.origin.x + c.viewport, c.origin.y + 2 * c.viewport})) << c.viewport;
        // Device to logical and back is exact; logical to device rounds.
        for (int d : {-7, 0, 1, 5, 95, 97, 1001}) {
            // At 600 pixels per inch, pixel 1 is 2.4 units and is kept as 2; 2 units are 0.83
            // pixels, which rounds back to 1.
            POINT p{d, -d};
            dc.DPtoLP(&p);
            dc.LPtoDP(&p);
            EXPECT_EQ(p, (POINT{d, -d})) << c.viewport << " " << d;
        }
        RECT r{0, 0, 2880, 720};
        dc.LPtoDP(&r);
        EXPECT_EQ(r.right - r.left, 2 * c.viewport);
        EXPECT_EQ(r.bottom - r.top, c.viewport / 2);
        dc.DPtoLP(&r);
        EXPECT_EQ(r, (RECT{0, 0, 2880, 720})) << c.viewport;
        // With the origin at -37 counted in, 192 pixels would become (192 + 37) * 7.5 = 1717.5
        // units instead of 1440.
        SIZE s{c.viewport, c.viewport};
        dc.DPtoLP(&s);
        EXPECT_EQ(s, (SIZE{1440, 1440})) << "sizes ignore origins";
    }
    // 100 twips are 6.67 pixels at 96 dpi: rounded to 7.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1440, 1440);
    dc.SetViewportExt(96, 96);
    POINT p{100, -100};
    // Rounding goes to the nearest pixel on both sides of zero; truncation would give 6 and -6.
    dc.LPtoDP(&p);
    EXPECT_EQ(p, (POINT{7, -7}));
}

TEST_F(GdiTest, MappingModesAndExtents)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    // In MM_TEXT extents stay one to one.
    EXPECT_EQ(dc.SetWindowExt(1440, 1440), (SIZE{1, 1}));
    EXPECT_EQ(dc.GetWindowExt(), (SIZE{1, 1}));
    POINT p{123, 45};
    dc.LPtoDP(&p);
    EXPECT_EQ(p, (POINT{123, 45}));
    // The refusal returns 0 and keeps the old mode, as the next call still reports MM_TEXT as the
    // previous one.
    EXPECT_EQ(dc.SetMapMode(7), 0) << "unsupported modes are refused";
    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    EXPECT_EQ(dc.SetWindowExt(1440, 720), (SIZE{1, 1}));
    EXPECT_EQ(dc.SetWindowExt(0, 5), (SIZE{0, 0})) << "a zero extent is refused";
    // The refused call returned {0, 0} but left the earlier extent in force.
    EXPECT_EQ(dc.GetWindowExt(), (SIZE{1440, 720}));
    dc.SetViewportExt(96, 96);
    // Each axis has its own scale: 1440 * 96 / 1440 and 720 * 96 / 720 both give 96.
    p = POINT{1440, 720};
    dc.LPtoDP(&p);
    EXPECT_EQ(p, (POINT{96, 96}));
    dc.SetMapMode(MM_TEXT);
    // Returning to MM_TEXT drops the 96 x 96 viewport extent set before.
    EXPECT_EQ(dc.GetViewportExt(), (SIZE{1, 1}));
}

TEST_F(GdiTest, SaveAndRestoreTheDrawingState)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    const LOGFONT lf = Arial(8);
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* original = dc.GetCurrentFont();

    // Level 1 holds the untouched context; level 2 below adds the twips window, the font and the
    // red text. What is changed after a SaveDC is lost when that level is restored.
    const int first = dc.SaveDC();
    EXPECT_EQ(first, 1);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1440, 1440);
    dc.SelectObject(&font);
    dc.SetTextColor(RGB(255, 0, 0));
    const int second = dc.SaveDC();
    EXPECT_EQ(second, 2);
    dc.SetBkMode(TRANSPARENT);
    dc.SetViewportExt(300, 300);

    // A negative number counts back from the newest level, so -1 undoes only the changes made
    // since the second SaveDC.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetWindowExt(), (SIZE{1440, 1440}));
    EXPECT_EQ(dc.GetCurrentFont(), &font);
    // A positive number names a level by the value SaveDC returned.
    EXPECT_TRUE(dc.RestoreDC(first));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    // The selection is part of the state, so font is out of the context again before it is
    // destroyed, which happens ahead of dc.
    EXPECT_EQ(dc.GetCurrentFont(), original);
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_FALSE(dc.RestoreDC(1)) << "a level is forgotten once restored";
    EXPECT_FALSE(dc.RestoreDC(-1));
}

TEST_F(GdiTest, FontRecordIsTheSixtyByteLogicalFont)
{
    LOGFONT lf = Arial(12, FW_BOLD);
    lf.lfItalic = 1;
    // The height sits at byte 0, the weight at 16, the italic flag at 20 and the face in the last
    // 32 of the 60 bytes.
    const FontRecord record = LogFontToRecord(lf);
    // Little-endian fields at their offsets, face name from byte 28.
    const unsigned char height[4] = {0x10, 0xFF, 0xFF, 0xFF}; // -240
    EXPECT_EQ(std::memcmp(record.data(), height, 4), 0);
    // 700 is 0x02BC, and the low byte comes first.
    EXPECT_EQ(record[16], 0xBC); // 700
    EXPECT_EQ(record[17], 0x02);
    EXPECT_EQ(record[20], 1);
    // Six bytes are compared, so the terminator after the name is covered too.
    EXPECT_EQ(std::memcmp(record.data() + 28, "Arial\0", 6), 0);

    const LOGFONT back = LogFontFromRecord(record);
    EXPECT_EQ(back.lfHeight, -240);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_STREQ(back.lfFaceName, "Arial");

    // A face name filling all 32 bytes keeps its first 31 characters.
    FontRecord full = record;
    // This leaves no terminator in the record, so the reader has to give up the 32nd byte to one.
    std::memset(full.data() + 28, 'A', 32);
    EXPECT_EQ(std::strlen(LogFontFromRecord(full).lfFaceName), 31u);
}

TEST_F(GdiTest, ArialMeasuresWithLiberationSansMetrics)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1440, 1440);
    dc.SetViewportExt(96, 96);
    struct Case
    {
        const char* face;
        LONG weight;
        const char* text;
        int width; // from the faces' advance widths at 240 units per em
    };
    // An em is 240 units at 12 points: 4667 / 2048 * 240 = 546.9, hence 547.
    const Case cases[] = {
        {"Arial", FW_NORMAL, "Hello", 547},            // 4667 / 2048 em
        {"Helvetica", FW_NORMAL, "Hello", 547},        // the same face
        {"Arial", FW_NORMAL, "Nutrition Facts", 1547}, // 13202 / 2048 em
        {"Arial", FW_BOLD, "Calories", 947},           // 8082 / 2048 em
    };
    for (const auto& c : cases) {
        CFont font;
        const LOGFONT lf = Arial(12, c.weight, c.face);
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        CFont* old = dc.SelectObject(&font);
        const SIZE extent = dc.GetTextExtent(c.text);
        // Three units are a fifth of a pixel, so widths must not be rounded to the pixel grid: 547
        // units would become 36 pixels, or 540.
        EXPECT_NEAR(extent.cx, c.width, 3) << c.face << " " << c.text;
        TEXTMETRIC tm;
        ASSERT_TRUE(dc.GetTextMetrics(&tm));
        // Ascent 0.905 em and descent 0.212 em.
        EXPECT_NEAR(tm.tmAscent, 217, 2);
        EXPECT_NEAR(tm.tmDescent, 51, 2);
        EXPECT_EQ(extent.cy, tm.tmHeight);
        // With 217 + 51 = 268 units of height, the leading beyond the 240-unit em is about 28.
        EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 240);
        // The font is destroyed at the end of this pass while dc lives on, so it leaves the
        // context first.
        dc.SelectObject(old);
    }

    // The label faces are the Liberation families by name, whatever the font
    // configuration would substitute; other names are left to it.
    EXPECT_EQ(ResolveFaceName("Arial"), "Liberation Sans");
    EXPECT_EQ(ResolveFaceName("helvetica"), "Liberation Sans");
    EXPECT_EQ(ResolveFaceName("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(ResolveFaceName("Courier New"), "Liberation Mono");
    EXPECT_EQ(ResolveFaceName("Tahoma"), "Tahoma");
    std::string missing;
    EXPECT_TRUE(LabelFontsInstalled(missing)) << missing;
    CFont helvetica;
    const LOGFONT helveticaFont = Arial(12, FW_NORMAL, "Helvetica");
    ASSERT_TRUE(helvetica.CreateFontIndirect(&helveticaFont));
    EXPECT_EQ(helvetica.GetQFont().family(), QStringLiteral("Liberation Sans"));
    // What the label font can draw (accents, bullet, dagger) and what not.
    EXPECT_EQ(FirstCharacterWithoutLabelGlyph("Crème • Azúcares† ±"), 0u);
    // The result is the code point decoded from the four UTF-8 bytes; 0 means that every character
    // has a glyph.
    EXPECT_EQ(FirstCharacterWithoutLabelGlyph("bar \xF0\x9F\x98\x80 x"), 0x1F600u);

    // A point font follows the context's mapping: 12 points are 240 twips.
    CFont pointFont;
    // The size is in tenths of a point, and the context turns it into logical units, so the
    // mapping has to be set before this call.
    ASSERT_TRUE(pointFont.CreatePointFont(120, "Arial", &dc));
    LOGFONT lf;
    ASSERT_EQ(pointFont.GetLogFont(&lf), static_cast<int>(sizeof(LOGFONT)));
    EXPECT_EQ(lf.lfHeight, -240);
    // A positive height is the cell height.
    CFont cell;
    LOGFONT byCell = Arial(12);
    // Ascent and descent of a 240-unit em add up to about 268 units, so this cell height leads
    // back to the same em.
    byCell.lfHeight = 268;
    ASSERT_TRUE(cell.CreateFontIndirect(&byCell));
    EXPECT_NEAR(cell.GetQFont().pixelSize(), 240, 1);
}

TEST_F(GdiTest, CalcRectWrapsWordsAndLineFeeds)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1440, 1440);
    dc.SetViewportExt(96, 96);
    CFont font;
    const LOGFONT lf = Arial(8);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    // The expected values are measured in the same font, so the table tests line breaking and not
    // the metrics.
    const int h = dc.GetTextExtent("X").cy;
    const int wOneTwo = dc.GetTextExtent("one two").cx;
    const int wThree = dc.GetTextExtent("three").cx;
    const int wLong = dc.GetTextExtent("Pantothenic-acid-supplement").cx;
    const int wrap = wOneTwo + 5; // "one two" fits, "one two three" does not
    const UINT calc = DT_CALCRECT | DT_NOPREFIX;

    struct Case
    {
        const char* text;
        UINT format;
        int lines;
        int width;
    };
    // Spaces at a break do not count towards the width, as in the third case, whose three spaces
    // vanish. A carriage return with its line feed is a single break. Empty text is still one line
    // high, and an empty line between two feeds counts as a line.
    const Case cases[] = {
        {"one two three\nfour", calc | DT_WORDBREAK, 3, wOneTwo},
        {"one two three\r\nfour", calc | DT_WORDBREAK, 3, wOneTwo},
        {"one two   three", calc | DT_WORDBREAK, 2, wOneTwo},
        // A word wider than the rectangle stands alone and widens it.
        {"a Pantothenic-acid-supplement b", calc | DT_WORDBREAK, 3, wLong},
        {"one two three\nfour", calc, 2, dc.GetTextExtent("one two three").cx},
        {"one two three", calc | DT_SINGLELINE, 1, dc.GetTextExtent("one two three").cx},
        {"", calc | DT_WORDBREAK, 1, 0},
        {"three\n\nthree", calc | DT_WORDBREAK, 3, wThree},
    };
    for (const auto& c : cases) {
        // The rectangle starts away from the origin and without height: left and top must stay,
        // while right and bottom are computed. Right moves either way, in by 5 units for "one two"
        // and out for the long word.
        RECT r{100, 200, 100 + wrap, 200};
        const int height = dc.DrawText(c.text, &r, c.format);
        EXPECT_EQ(height, c.lines * h) << c.text;
        EXPECT_EQ(r.left, 100);
        EXPECT_EQ(r.top, 200);
        EXPECT_EQ(r.bottom, 200 + c.lines * h) << c.text;
        EXPECT_EQ(r.right, 100 + c.width) << c.text;
    }

    // Prefix characters: "&&" shows one ampersand and a lone "&" nothing,
    // unless DT_NOPREFIX.
    RECT a{0, 0, 0, 0};
    dc.DrawText("Salt && Pepper", &a, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(a.right, dc.GetTextExtent("Salt & Pepper").cx);
    RECT b{0, 0, 0, 0};
    dc.DrawText("&File", &b, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(b.right, dc.GetTextExtent("File").cx);
    RECT n{0, 0, 0, 0};
    dc.DrawText("&File", &n, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(n.right, dc.GetTextExtent("&File").cx);
    // Tabs expand to stops eight average characters apart.
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    RECT t{0, 0, 0, 0};
    // "b" starts at the first stop, so the width of "a" plays no part in the expected value.
    dc.DrawText("a\tb", &t, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    EXPECT_NEAR(t.right, 8 * tm.tmAveCharWidth + dc.GetTextExtent("b").cx, 2);
}

TEST_F(GdiTest, DrawTextAlignsWithinTheRectangle)
{
    MakeCanvas(400, 100);
    CFont font;
    LOGFONT lf = Arial(0);
    lf.lfHeight = -40; // MM_TEXT: pixels
    font.CreateFontIndirect(&lf);
    m_dc.SelectObject(&font);
    // "H" has no descender, so the lowest ink marks the baseline.
    const SIZE extent = m_dc.GetTextExtent("HH");
    const RECT box{20, 10, 380, 90};
    struct Case
    {
        UINT format;
        int left;   // expected ink left, within a few pixels of glyph bearing
        int bottom; // expected ink bottom
    };
    const int baselineTop = 10 + 37;                    // ascent 0.905 em
    // Half of the height left over goes above the line: 10 + 17 + 37 = 64. The 46 is ascent plus
    // descent of the 40-pixel font, each rounded up: 37 + 9.
    const int baselineCentre = 10 + (80 - 46) / 2 + 37; // line height 46
    // The line's bottom edge rests on the rectangle's: 90 - 46 + 37 = 81.
    const int baselineBottom = 90 - 46 + 37;
    const Case cases[] = {
        {DT_LEFT | DT_SINGLELINE, 20, baselineTop},
        {DT_CENTER | DT_SINGLELINE, 20 + (360 - extent.cx) / 2, baselineTop},
        {DT_RIGHT | DT_SINGLELINE, 380 - extent.cx, baselineTop},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 20 + (360 - extent.cx) / 2, baselineCentre},
        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 380 - extent.cx, baselineBottom},
    };
    for (const auto& c : cases) {
        // Without this, InkBounds would join the ink of earlier cases.
        m_dc.FillSolidRect(RECT{0, 0, 400, 100}, RGB(255, 255, 255));
        RECT r = box;
        m_dc.DrawText("HH", &r, c.format);
        const RECT ink = InkBounds();
        EXPECT_NEAR(ink.left, c.left, 5) << c.format;
        EXPECT_NEAR(ink.bottom, c.bottom, 2) << c.format;
        EXPECT_EQ(r, box) << "drawing leaves the rectangle";
    }
}

TEST_F(GdiTest, RightToLeftReadingOrdersNeutralsOnBothTextPaths)
{
    MakeCanvas(300, 60);
    CFont font;
    LOGFONT lf = Arial(0);
    lf.lfHeight = -30; // MM_TEXT: pixels
    font.CreateFontIndirect(&lf);
    m_dc.SelectObject(&font);
    // Clears the canvas, draws and returns a separate copy, since the next call paints over the
    // same bitmap.
    const auto picture = [&](const std::function<void()>& draw) {
        m_dc.FillSolidRect(RECT{0, 0, 300, 60}, RGB(255, 255, 255));
        draw();
        return m_bitmap.GetImage().copy();
    };
    // A right-to-left reader sees the closing "!" of "ab!" at the left end.
    const QImage expected = picture([&] { m_dc.TextOut(10, 10, "!ab"); });
    const QImage leftToRight = picture([&] { m_dc.TextOut(10, 10, "ab!"); });
    // If both orders looked alike, the comparisons below would pass without showing anything.
    ASSERT_NE(expected, leftToRight);

    const int saved = m_dc.SaveDC();
    EXPECT_EQ(m_dc.SetTextAlign(TA_RTLREADING), 0u);
    EXPECT_EQ(picture([&] { m_dc.TextOut(10, 10, "ab!"); }), expected) << "TextOut";
    // The rectangle's corner is the TextOut position, so left-aligned DrawText must match it pixel
    // for pixel.
    RECT box{10, 10, 290, 50};
    EXPECT_EQ(picture([&] { m_dc.DrawText("ab!", &box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX); }), expected)
        << "DrawText with the context's reading order";
    m_dc.RestoreDC(saved);
    EXPECT_EQ(m_dc.GetTextAlign(), 0u) << "the reading order is part of the saved state";

    box = RECT{10, 10, 290, 50};
    EXPECT_EQ(
        picture([&] { m_dc.DrawText("ab!", &box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_RTLREADING); }),
        expected)
        << "DrawText's own flag";
    EXPECT_EQ(m_dc.GetTextAlign(), 0u) << "the flag lasts one call";
    EXPECT_EQ(picture([&] { m_dc.TextOut(10, 10, "ab!"); }), leftToRight);
}

TEST_F(GdiTest, DrawTextClipsBackgroundAndEllipsis)
{
    MakeCanvas(300, 60);
    CFont font;
    LOGFONT lf = Arial(0);
    lf.lfHeight = -30;
    font.CreateFontIndirect(&lf);
    m_dc.SelectObject(&font);
    // At 30 pixels per em this word is much wider than the rectangles below.
    const std::string word = "Supercalifragilistic";

    // Without DT_NOCLIP nothing is drawn outside the rectangle.
    RECT r{10, 10, 60, 50};
    m_dc.DrawText(word, &r, DT_SINGLELINE | DT_NOPREFIX);
    // The rectangle's right edge is exclusive: 60 makes 59 the last column that may be inked.
    EXPECT_LE(InkBounds().right, 59);
    m_dc.FillSolidRect(RECT{0, 0, 300, 60}, RGB(255, 255, 255));
    m_dc.DrawText(word, &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    EXPECT_GT(InkBounds().right, 100);
    // An ellipsis keeps the text within the rectangle even unclipped.
    m_dc.FillSolidRect(RECT{0, 0, 300, 60}, RGB(255, 255, 255));
    RECT e{10, 10, 110, 50};
    m_dc.DrawText(word, &e, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS);
    const RECT ink = InkBounds();
    EXPECT_LE(ink.right, 110);
    // The lower bound shows that the text was shortened to fill the space rather than dropped.
    EXPECT_GT(ink.right, 80);

    // An opaque background paints the text's box; a transparent one does not.
    for (int mode : {OPAQUE, TRANSPARENT}) {
        m_dc.FillSolidRect(RECT{0, 0, 300, 60}, RGB(255, 0, 0));
        m_dc.SetBkMode(mode);
        m_dc.SetBkColor(RGB(255, 255, 255));
        RECT box{10, 10, 290, 50};
        // The full stop has its ink at the baseline, so a pixel near the top of its cell shows
        // only the background.
        m_dc.DrawText(".", &box, DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_EQ(Pixel(12, 12), mode == OPAQUE ? QColor(Qt::white) : QColor(Qt::red)) << mode;
        EXPECT_EQ(Pixel(200, 12), QColor(Qt::red)) << "beyond the text";
    }
}

TEST_F(GdiTest, FillRectLinesAndRectanglesInTwips)
{
    MakeCanvas(200, 200);
    MapTwips();
    CBrush black(RGB(0, 0, 0));
    m_dc.FillRect(RECT{0, 0, 1440, 720}, &black); // 96 x 48 pixels
    // 1440 to 2880 twips are pixels 96 to 191.
    m_dc.FillSolidRect(RECT{1440, 1440, 2880, 2880}, RGB(0, 0, 255));
    CBrush hollow;
    hollow.CreateStockObject(NULL_BRUSH);
    // A null brush paints nothing, so the probe at (10, 170) must still be white.
    m_dc.FillRect(RECT{0, 2160, 720, 2880}, &hollow);
    struct Probe
    {
        int x, y;
        QColor colour;
    };
    // Probes sit on either side of an edge, such as columns 95 and 96, because the right and
    // bottom edges are exclusive.
    const Probe probes[] = {
        {0, 0, Qt::black},  {95, 47, Qt::black},  {96, 10, Qt::white}, {10, 48, Qt::white},
        {96, 96, Qt::blue}, {191, 191, Qt::blue}, {95, 96, Qt::white}, {10, 170, Qt::white},
    };
    for (const auto& p : probes) {
        EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }

    // A 15-twip pen is one pixel; the outline of a hollow rectangle leaves its
    // inside alone, a filled one paints it.
    CPen pen(PS_SOLID, 15, RGB(255, 0, 0));
    CPen* oldPen = m_dc.SelectObject(&pen);
    // 1500 / 15 = 100, the row probed below. Four rows further down must be clear, which a pen 15
    // pixels wide would have covered.
    m_dc.MoveTo(0, 1500);
    EXPECT_TRUE(m_dc.LineTo(1200, 1500));
    // The current position stays in logical units and moves to the line's end.
    EXPECT_EQ(m_dc.GetCurrentPosition(), (POINT{1200, 1500}));
    EXPECT_EQ(Pixel(50, 100), QColor(Qt::red));
    EXPECT_EQ(Pixel(50, 104), QColor(Qt::white));
    CBrush* oldBrush = m_dc.SelectObject(&hollow);
    // In pixels the corners are (10, 150) and (90, 190), so (10, 170) is on the left outline and
    // (50, 170) in the middle.
    m_dc.Rectangle(150, 2250, 1350, 2850);
    EXPECT_EQ(Pixel(10, 170), QColor(Qt::red));
    EXPECT_EQ(Pixel(50, 170), QColor(Qt::white));
    CBrush green(RGB(0, 255, 0));
    m_dc.SelectObject(&green);
    m_dc.Rectangle(150, 2250, 1350, 2850);
    EXPECT_EQ(Pixel(50, 170), QColor(Qt::green));
    // m_dc belongs to the fixture and outlives the local brushes and pen, so the old ones go back
    // before these are destroyed.
    m_dc.SelectObject(oldBrush);
    m_dc.SelectObject(oldPen);
}

TEST_F(GdiTest, StretchBltScalesByItsMode)
{
    // A 4 x 4 source: left half red, right half blue.
    CDC source;
    source.CreateCompatibleDC(nullptr);
    CBitmap small;
    ASSERT_TRUE(small.CreateCompatibleBitmap(&source, 4, 4));
    source.SelectObject(&small);
    source.FillSolidRect(RECT{0, 0, 2, 4}, RGB(255, 0, 0));
    source.FillSolidRect(RECT{2, 0, 4, 4}, RGB(0, 0, 255));

    MakeCanvas(100, 100);
    // This mode picks source pixels without blending. Each becomes 10 target pixels wide, so red
    // ends sharply at column 19 and blue begins at 20.
    m_dc.SetStretchBltMode(COLORONCOLOR);
    ASSERT_TRUE(m_dc.StretchBlt(0, 0, 40, 40, &source, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(Pixel(5, 5), QColor(Qt::red));
    EXPECT_EQ(Pixel(19, 39), QColor(Qt::red));
    EXPECT_EQ(Pixel(20, 0), QColor(Qt::blue));
    EXPECT_EQ(Pixel(45, 5), QColor(Qt::white)) << "nothing beyond the target";
    // A negative width mirrors.
    ASSERT_TRUE(m_dc.StretchBlt(99, 50, -40, 40, &source, 0, 0, 4, 4, SRCCOPY));
    // The target runs leftwards from column 99 to about 60, which puts the source's red left half
    // at the right.
    EXPECT_EQ(Pixel(62, 60), QColor(Qt::blue));
    EXPECT_EQ(Pixel(95, 60), QColor(Qt::red));
    // Within the same bitmap.
    ASSERT_TRUE(m_dc.BitBlt(50, 0, 10, 10, &m_dc, 0, 0, SRCCOPY));
    EXPECT_EQ(Pixel(55, 5), QColor(Qt::red));
    EXPECT_FALSE(m_dc.StretchBlt(0, 0, 4, 4, &source, 0, 0, 4, 4, 0x00EE0086)) << "only source copy";

    // Shrinking an 8 x 8 white source with a one-pixel black column to 2 x 2:
    // black on white keeps the column, white on black drops it, halftone greys it.
    CBitmap lined;
    ASSERT_TRUE(lined.CreateCompatibleBitmap(&source, 8, 8));
    source.SelectObject(&lined);
    source.FillSolidRect(RECT{0, 0, 8, 8}, RGB(255, 255, 255));
    source.FillSolidRect(RECT{1, 0, 2, 8}, RGB(0, 0, 0));
    struct Case
    {
        int mode;
        int lightnessMin;
        int lightnessMax;
    };
    // Target pixel (0, 0) stands for source columns 0 to 3, one of them black. Combining them by
    // AND gives 0 and by OR 255; averaging gives about 3 / 4 of 255 = 191, within the wide
    // halftone range.
    const Case cases[] = {{BLACKONWHITE, 0, 0}, {WHITEONBLACK, 255, 255}, {HALFTONE, 100, 250}};
    for (const auto& c : cases) {
        m_dc.SetStretchBltMode(c.mode);
        ASSERT_TRUE(m_dc.StretchBlt(0, 0, 2, 2, &source, 0, 0, 8, 8, SRCCOPY));
        const int l = Pixel(0, 0).lightness();
        EXPECT_GE(l, c.lightnessMin) << c.mode;
        EXPECT_LE(l, c.lightnessMax) << c.mode;
        // This pixel covers columns 4 to 7, which hold no black, so each mode must leave it white.
        EXPECT_EQ(Pixel(1, 1), QColor(Qt::white)) << c.mode;
    }
}

TEST_F(GdiTest, BitmapsAndMemoryContexts)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // The value comes from the resolution that SetUp pinned.
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_FALSE(dc.IsPrinting());
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 13, 7));
    BITMAP info;
    ASSERT_GT(bitmap.GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 13);
    EXPECT_EQ(info.bmHeight, 7);
    EXPECT_EQ(info.bmPlanes, 1);
    EXPECT_EQ(info.bmBitsPixel, 32);
    CBitmap copy;
    // The planes and depth that a bitmap reports must be accepted for making another one; 8 bits
    // per pixel is refused below.
    EXPECT_TRUE(copy.CreateBitmap(26, 14, info.bmPlanes, info.bmBitsPixel));
    CBitmap indexed;
    EXPECT_FALSE(indexed.CreateBitmap(4, 4, 1, 8));

    // Without a bitmap a memory context measures but draws nothing.
    EXPECT_FALSE(dc.LineTo(10, 10));
    EXPECT_GT(dc.GetTextExtent("abc").cx, 0);
    // SelectObject returns what it replaces, here null because no bitmap was selected yet.
    EXPECT_EQ(dc.SelectObject(&bitmap), nullptr);
    EXPECT_TRUE(dc.LineTo(10, 10));
    // The cast picks the bitmap overload, which a bare nullptr could not. Taking the bitmap out
    // ends drawing again.
    EXPECT_EQ(dc.SelectObject(static_cast<CBitmap*>(nullptr)), &bitmap);
    EXPECT_FALSE(dc.LineTo(0, 0));
}

TEST_F(GdiTest, PrinterReportsPaperAndPrintableArea)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printer.pdf"));
    printer.setResolution(600);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    // printer is declared first, so it still exists when the context is destroyed.
    CPrintDC dc(printer);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    // Letter is 8.5 x 11 inches, so 5100 x 6600 dots at 600 per inch. A quarter inch of margin is
    // 150 dots, and taking it off both sides leaves 4800 x 6300.
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 5100);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALHEIGHT), 6600);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 150);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETY), 150);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 4800);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 6300);
    // The calls nest: document, page, drawing, end of page, end of document. Each returns a
    // positive number on success, and the file is looked at only after EndDoc.
    ASSERT_GT(dc.StartDoc("label"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.FillSolidRect(RECT{0, 0, 600, 600}, RGB(0, 0, 0));
    EXPECT_GT(dc.EndPage(), 0);
    EXPECT_GT(dc.EndDoc(), 0);
    EXPECT_GT(QFileInfo(dir.filePath("printer.pdf")).size(), 0);

    // A printer cannot be read back.
    CDC memory;
    // A memory context takes over the resolution of the one it is made compatible with, so this
    // one reports 600 instead of the pinned 96.
    memory.CreateCompatibleDC(&dc);
    EXPECT_EQ(memory.GetDeviceCaps(LOGPIXELSX), 600) << "compatible with the printer";
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&memory, 10, 10);
    memory.SelectObject(&bitmap);
    EXPECT_FALSE(memory.BitBlt(0, 0, 10, 10, &dc, 0, 0, SRCCOPY));
}

TEST_F(GdiTest, PdfFileHoldsTheDrawnText)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // Without the tool the test fails rather than being skipped.
    if (pdftotext.isEmpty()) {
        FAIL() << "pdftotext is not installed (tools/install-deps installs it)";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("panel.pdf");
    {
        // The enclosing block destroys the context before pdftotext opens the file.
        CPdfDC dc(path.toStdString(), 600);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 5100);
        EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
        ASSERT_GT(dc.StartDoc("Nutrition label"), 0);
        dc.StartPage();
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1440, 1440);
        // Twips again, now at 600 dots per inch: 1440 units cover 600 dots.
        dc.SetViewportExt(600, 600);
        CFont font;
        const LOGFONT lf = Arial(24, FW_HEAVY);
        font.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&font);
        // One inch in from the page's corner, six inches wide and two high. The width keeps each
        // line whole; a wrap would split the strings searched for below.
        RECT r{1440, 1440, 1440 * 7, 1440 * 3};
        dc.DrawText("Nutrition Facts\nServing Size 1 bar (40g)", &r, DT_NOPREFIX | DT_WORDBREAK);
        // font is destroyed before dc at the end of this block, so it is taken out of the context
        // first.
        dc.SelectObject(old);
        dc.EndPage();
        EXPECT_GT(dc.EndDoc(), 0);
    }
    QProcess process;
    // The "-" sends the text to standard output, which is read once the process has ended; it gets
    // 30 seconds for that.
    process.start(pdftotext, {path, "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Nutrition Facts")) << text.toStdString();
    EXPECT_TRUE(text.contains("Serving Size 1 bar (40g)")) << text.toStdString();
}

} // namespace
