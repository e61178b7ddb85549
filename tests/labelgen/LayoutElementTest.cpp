#include "labelgen/layout/CompositeElement.h"
#include "labelgen/layout/Line.h"
#include "labelgen/layout/Paragraph.h"
#include "labelgen/layout/Text.h"

#include <QColor>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace gdi;

namespace {

// Elements are measured and drawn at 1440 layout units per inch on a white
// picture of 96 pixels per inch (15 units a pixel), the screen pinned to 96.
class LayoutElementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousDpi = SetScreenDpi(96);
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&m_dc, 480, 480));
        m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(RECT{0, 0, 480, 480}, RGB(255, 255, 255));
        m_dc.SetMapMode(MM_ANISOTROPIC);
        m_dc.SetWindowExt(1440, 1440);
        m_dc.SetViewportExt(96, 96);
    }
    void TearDown() override
    {
        m_dc.DeleteDC();
        SetScreenDpi(m_previousDpi);
    }

    static CElementStyle Sized(int width, int height)
    {
        CElementStyle style;
        style.SetFixedSize(width, height);
        return style;
    }

    static CElementStyle Texted(const std::string& text, int size = 8, int weight = 400)
    {
        CElementStyle style;
        style.SetText(text);
        style.size = size;
        style.weight = weight;
        return style;
    }

    // The width of a text in "Arial" of the size, in layout units.
    int TextWidth(const std::string& text, int size = 8)
    {
        CText element(Texted(text, size));
        return element.GetWidth(m_dc);
    }

    QColor Pixel(int x, int y) const { return m_bitmap.GetImage().pixelColor(x, y); }
    bool IsRed(int x, int y) const
    {
        const QColor c = Pixel(x, y);
        return c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
    bool IsBlack(int x, int y) const { return Pixel(x, y).lightness() < 60; }
    int CountRed() const
    {
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 480; ++x)
                n += IsRed(x, y) ? 1 : 0;
        return n;
    }
    // The rightmost dark pixel column within the rows [top, bottom).
    int RightmostInk(int top, int bottom) const
    {
        int right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 480; ++x)
                if (Pixel(x, y).lightness() < 128)
                    right = std::max(right, x);
        return right;
    }

    CDC m_dc;
    CBitmap m_bitmap;
    int m_previousDpi = 0;
};

TEST_F(LayoutElementTest, FactoryMakesEachKindAndNothingElse)
{
    const CElementStyle style = Texted("x");
    EXPECT_NE(dynamic_cast<CCenteredNutritionFacts*>(CreateLayoutElement(style, 0).get()), nullptr);
    auto text = CreateLayoutElement(style, 1);
    EXPECT_NE(dynamic_cast<CText*>(text.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CCenteredNutritionFacts*>(text.get()), nullptr);
    auto line = CreateLayoutElement(style, 2);
    ASSERT_NE(dynamic_cast<CLine*>(line.get()), nullptr);
    EXPECT_TRUE(line->GetStyle().GetLineFlag());
    auto row = CreateLayoutElement(style, 3);
    ASSERT_NE(dynamic_cast<CCompositeRow*>(row.get()), nullptr);
    EXPECT_TRUE(row->IsHorizontal());
    auto column = CreateLayoutElement(style, 4);
    ASSERT_NE(dynamic_cast<CCompositeColumn*>(column.get()), nullptr);
    EXPECT_FALSE(column->IsHorizontal());
    auto table = CreateLayoutElement(style, 5);
    ASSERT_NE(dynamic_cast<CTable*>(table.get()), nullptr);
    EXPECT_TRUE(table->IsHorizontal());
    EXPECT_EQ(table->GetChildCount(), 0);
    EXPECT_NE(dynamic_cast<CParagraph*>(CreateLayoutElement(style, 6).get()), nullptr);
    EXPECT_EQ(CreateLayoutElement(style, 7), nullptr);
    EXPECT_EQ(CreateLayoutElement(style, -1), nullptr);
    EXPECT_EQ(text->GetChildCount(), -1);
    EXPECT_EQ(text->GetStyle().GetText(), "x");

    // An unknown kind inserts nothing; a leaf takes no children.
    EXPECT_EQ(table->AddChild(m_dc, 10, 10, 9, 5, nullptr), nullptr);
    EXPECT_EQ(table->GetChildCount(), 0);
    EXPECT_EQ(text->AddChild(m_dc, 10, 10, 2, 5, nullptr), nullptr);
}

struct PlacementCase
{
    int code;
    int x;
    int y;      // with the previous sibling at (300, 40), 100 x 50
    int xAlone; // with no previous sibling
    int yAlone;
};

// A 200 x 100 element in a parent of fixed size 1000 x 500, nudged by (5, 7).
const PlacementCase kPlacements[] = {
    {0, 400, 0, 0, 0},
    {5, 400, 0, 0, 0},
    {1, 100, 0, 800, 0},
    {8, 100, 0, 800, 0},
    {2, 0, 400, 0, 400},
    {15, 0, 400, 0, 400},
    {3, 800, 400, 800, 400},
    {14, 800, 400, 800, 400},
    {4, 400, 0, 400, 0},
    {18, 400, 0, 400, 0},
    {7, 400, -10, 0, 0},
    {9, 100, 400, 800, 0},
    {10, 100, -10, 800, 0},
    {11, 0, 90, 0, 0},
    {12, 0, -60, 0, 400},
    {13, 0, 400, 0, 400},
    {16, 0, 0, 0, 0},
    {17, 800, 0, 800, 0},
    {19, 0, 200, 0, 200},
    {20, 800, 200, 800, 200},
    // 6 and codes above 20 keep the element's offset (here (1000, 2000)).
    {6, 1000, 2000, 1000, 2000},
    {21, 1000, 2000, 1000, 2000},
};

TEST_F(LayoutElementTest, PlacementCodesPositionRelativeToParentAndSibling)
{
    CCompositeRow parent(Sized(1000, 500));
    const CElementPoint siblingNudge{300, 40};
    CElement* sibling = parent.AddChild(m_dc, 100, 50, kElementLine, 6, &siblingNudge);
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(sibling->GetStyle().GetOffset(), (CElementPoint{300, 40}));

    for (const PlacementCase& c : kPlacements) {
        for (const bool alone : {false, true}) {
            CLine element(Sized(200, 100));
            element.GetStyle().SetOffset(1000, 2000);
            element.GetStyle().SetNudge(5, 7);
            element.Place(m_dc, alone ? nullptr : sibling, &parent, c.code);
            const CElementPoint expected =
                alone ? CElementPoint{c.xAlone + 5, c.yAlone + 7} : CElementPoint{c.x + 5, c.y + 7};
            EXPECT_EQ(element.GetStyle().GetOffset(), expected)
                << "code " << c.code << (alone ? " without sibling" : " after a sibling");
        }
    }

    // No parent: its rectangle counts as all zero.
    CLine orphan(Sized(200, 100));
    orphan.Place(m_dc, nullptr, nullptr, 3);
    EXPECT_EQ(orphan.GetStyle().GetOffset(), (CElementPoint{-200, -100}));
}

TEST_F(LayoutElementTest, InsertChildStoresCodeAndNudgeAndStacksAndRowsChildren)
{
    CCompositeColumn column(Sized(0, 0));
    const CElementPoint nudge{30, 0};
    CElement* first = column.AddChild(m_dc, 100, 50, kElementLine, 11, nullptr);
    CElement* second = column.AddChild(m_dc, 300, 20, kElementLine, 11, &nudge);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetStyle().GetOffset(), (CElementPoint{0, 0}));
    EXPECT_EQ(second->GetStyle().GetOffset(), (CElementPoint{30, 50}));
    EXPECT_EQ(second->GetStyle().GetPlacementCode(), 11);
    EXPECT_EQ(second->GetStyle().GetNudge(), nudge);
    // The column is the tallest sum and the widest child; positions and
    // nudges play no part.
    EXPECT_EQ(column.GetSize(m_dc).cx, 300);
    EXPECT_EQ(column.GetSize(m_dc).cy, 70);

    CCompositeRow row(Sized(0, 0));
    row.AddChild(m_dc, 100, 50, kElementLine, 5, nullptr);
    CElement* right = row.AddChild(m_dc, 300, 20, kElementLine, 5, nullptr);
    EXPECT_EQ(right->GetStyle().GetOffset(), (CElementPoint{100, 0}));
    EXPECT_EQ(row.GetSize(m_dc).cx, 400);
    EXPECT_EQ(row.GetSize(m_dc).cy, 50);

    // The fixed size is a minimum.
    CCompositeRow wide(Sized(1000, 10));
    wide.AddChild(m_dc, 100, 50, kElementLine, 5, nullptr);
    EXPECT_EQ(wide.GetSize(m_dc).cx, 1000);
    EXPECT_EQ(wide.GetSize(m_dc).cy, 50);

    // Nested composites sum their measured sizes.
    CTable table(Sized(0, 0));
    CElement* nested = table.AddChild(m_dc, 0, 0, kElementCompositeColumn, 5, nullptr);
    nested->AddChild(m_dc, 120, 40, kElementLine, 11, nullptr);
    nested->AddChild(m_dc, 80, 40, kElementLine, 11, nullptr);
    table.AddChild(m_dc, 60, 10, kElementLine, 5, nullptr);
    EXPECT_EQ(table.GetSize(m_dc).cx, 180);
    EXPECT_EQ(table.GetSize(m_dc).cy, 80);
    EXPECT_EQ(table.GetChild(1)->GetStyle().GetOffset(), (CElementPoint{120, 0}));

    table.DeleteChildren();
    EXPECT_EQ(table.GetChildCount(), 0);
    EXPECT_EQ(table.GetChild(0), nullptr);
}

TEST_F(LayoutElementTest, EmptyCompositeMeasuresAsItsFixedSize)
{
    for (const int kind : {3, 4, 5}) {
        auto none = CreateLayoutElement(CElementStyle(), kind);
        EXPECT_EQ(none->GetSize(m_dc).cx, 0);
        EXPECT_EQ(none->GetSize(m_dc).cy, 0);
        auto sized = CreateLayoutElement(Sized(700, 45), kind);
        RECT r;
        sized->Measure(m_dc, r);
        EXPECT_EQ(r, (RECT{0, 0, 700, 45}));
    }
}

TEST_F(LayoutElementTest, ArrangePlacesChildrenAgainAfterSizesChanged)
{
    CCompositeRow row(Sized(0, 0));
    CElement* first = row.AddChild(m_dc, 100, 50, kElementLine, 5, nullptr);
    CElement* second = row.AddChild(m_dc, 100, 50, kElementLine, 5, nullptr);
    EXPECT_EQ(second->GetStyle().GetOffset().x, 100);
    first->GetStyle().SetFixedSize(250, 50);
    EXPECT_EQ(second->GetStyle().GetOffset().x, 100);
    row.Arrange(m_dc);
    EXPECT_EQ(second->GetStyle().GetOffset().x, 250);
}

TEST_F(LayoutElementTest, TextMeasuresInPointsAtFourteenFortyUnitsPerInch)
{
    CText ten(Texted("XXX", 10));
    CText twenty(Texted("XXX", 20));
    const SIZE a = ten.GetSize(m_dc);
    const SIZE b = twenty.GetSize(m_dc);
    // A 10-point line is a little more than 200 units (10/72 inch) high.
    EXPECT_GE(a.cy, 200);
    EXPECT_LE(a.cy, 260);
    EXPECT_NEAR(b.cy, 2 * a.cy, 2);
    EXPECT_NEAR(b.cx, 2 * a.cx, 4);

    // A default style draws in "Arial" 10 points, not its face field's font.
    CText plain(Texted("XXX", 10));
    plain.GetStyle().face = "Courier New";
    EXPECT_EQ(plain.GetSize(m_dc).cx, a.cx);

    // The font record replaces size and weight.
    CElementStyle recorded = Texted("XXX", 10);
    CElementFontRecord record;
    record.height = 20;
    record.weight = 400;
    record.SetFaceName("Arial");
    recorded.SetFontRecord(record);
    CText fromRecord(recorded);
    EXPECT_EQ(fromRecord.GetSize(m_dc).cy, b.cy);

    // Line feeds break lines.
    CText twoLines(Texted("XXX\nXXX", 10));
    EXPECT_EQ(twoLines.GetSize(m_dc).cy, 2 * a.cy);
    EXPECT_EQ(twoLines.GetSize(m_dc).cx, a.cx);
}

TEST_F(LayoutElementTest, TextFixedSizeIsAMinimumAndStretchAnExactWidth)
{
    const std::string text = "Nutrition Facts, a text wider than its box";
    const int natural = TextWidth(text);
    ASSERT_GT(natural, 500);

    CElementStyle style = Texted(text);
    style.SetFixedSize(500, 600);
    CText fixed(style);
    RECT r;
    fixed.Measure(m_dc, r);
    EXPECT_EQ(r.right, natural);
    EXPECT_EQ(r.bottom, 600);

    style.SetStretch(true);
    CText stretched(style);
    stretched.Measure(m_dc, r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 500);
    EXPECT_LT(r.bottom, 600); // the text's own height

    CElementStyle narrow = Texted("ab");
    narrow.SetFixedSize(2000, 0);
    CText wide(narrow);
    EXPECT_EQ(wide.GetSize(m_dc).cx, 2000);
}

TEST_F(LayoutElementTest, ParagraphWrapsAtBlanksAndNeverSplitsAWord)
{
    const int twoWords = TextWidth("alpha beta", 6);
    const int threeWords = TextWidth("alpha beta gamma", 6);
    ASSERT_LT(twoWords, threeWords);

    struct Case
    {
        std::string text;
        int width;
        std::string wrapped;
    };
    const Case cases[] = {
        // Fits: unchanged, blanks and all.
        {"alpha  beta gamma", threeWords + 200, "alpha  beta gamma"},
        {"alpha beta gamma", twoWords + 1, "alpha beta\ngamma"},
        // A run of blanks counts as one when the text is wrapped.
        {"alpha   beta  gamma", twoWords + 1, "alpha beta\ngamma"},
        // A word wider than the width stands alone on its line.
        {"alpha wordwiderthanthewidth beta", twoWords + 1, "alpha\nwordwiderthanthewidth\nbeta"},
        // An over-long first word starts the paragraph without an empty line.
        {"wordwiderthanthewidth alpha", twoWords / 2, "wordwiderthanthewidth\nalpha"},
    };
    for (const Case& c : cases) {
        CElementStyle style = Texted(c.text, 6, 500);
        style.SetFixedSize(c.width, 0);
        CParagraph paragraph(style);
        EXPECT_EQ(paragraph.WrapText(m_dc), c.wrapped) << c.text;
        // The rectangle is the wrapped text's extent.
        RECT r;
        paragraph.Measure(m_dc, r);
        const int lines = static_cast<int>(std::count(c.wrapped.begin(), c.wrapped.end(), '\n')) + 1;
        CText oneLine(Texted("alpha", 6, 500));
        EXPECT_EQ(r.bottom, lines * oneLine.GetSize(m_dc).cy) << c.text;
    }
}

TEST_F(LayoutElementTest, LineFillsItsInflatedBoxInBlack)
{
    CElementStyle style = Sized(1440, 150); // one inch by ten pixels
    style.SetInflate(15, 0);
    CLine line(style);
    line.GetStyle().SetOffset(150, 300);
    RECT r;
    line.Measure(m_dc, r);
    EXPECT_EQ(r, (RECT{0, 0, 1440, 150}));
    line.Draw(m_dc, 150, 0, 0);
    // From x 300 - 15 to 1740 + 15 units: pixels 19 to 116; rows 20 to 29.
    EXPECT_TRUE(IsBlack(19, 20));
    EXPECT_TRUE(IsBlack(116, 29));
    EXPECT_FALSE(IsBlack(18, 25));
    EXPECT_FALSE(IsBlack(117, 25));
    EXPECT_FALSE(IsBlack(60, 19));
    EXPECT_FALSE(IsBlack(60, 30));
}

TEST_F(LayoutElementTest, FramesOutlineEveryElementOnlyWhenAsked)
{
    CTable root(Sized(2880, 0));
    CElement* column = root.AddChild(m_dc, 1440, 0, kElementCompositeColumn, 5, nullptr);
    CElementStyle style = Texted("Calories");
    std::unique_ptr<CElement> text = CreateLayoutElement(style, kElementText);
    column->InsertChild(m_dc, std::move(text), 11, nullptr);
    column->AddChild(m_dc, 1440, 150, kElementLine, 11, nullptr);
    const CElementPoint down{0, 1500};
    root.AddChild(m_dc, 600, 600, kElementLine, 5, &down);

    root.Draw(m_dc, 0, 0, 0);
    EXPECT_EQ(CountRed(), 0);
    EXPECT_TRUE(IsBlack(120, 110)); // the square at (1440, 1500)

    root.Draw(m_dc, 0, 0, 2); // only exactly 1 draws frames
    EXPECT_EQ(CountRed(), 0);

    m_dc.FillSolidRect(RECT{0, 0, 7200, 7200}, RGB(255, 255, 255));
    root.Draw(m_dc, 150, 150, 1);
    // The root's outline from (150, 150): its left edge at pixel 10.
    EXPECT_TRUE(IsRed(10, 12));
    // The column's right edge at 150 + 1440 units: pixel 106.
    EXPECT_TRUE(IsRed(106, 12));
    // The text's outline around "Calories", one line below the top.
    RECT textRect;
    column->GetChild(0)->GetRect(textRect);
    const int textRight = 10 + textRect.right / 15;
    EXPECT_TRUE(IsRed(textRight - 1, 12) || IsRed(textRight, 12) || IsRed(textRight + 1, 12));
}

TEST_F(LayoutElementTest, TitleIsWidenedToItsWholeBox)
{
    CElementStyle style = Texted("Nutrition Facts", 16, 900);
    const int natural = TextWidth("Nutrition", 16);
    ASSERT_LT(natural, 2880);
    style.SetText("Nutrition");
    style.format = 8;
    style.SetFixedSize(4320, 0); // three inches: 288 pixels
    CText plain(style);
    RECT r;
    plain.Measure(m_dc, r);
    plain.Draw(m_dc, 0, 0, 0);
    const int plainRight = RightmostInk(0, 60);
    EXPECT_LT(plainRight, 2880 / 15);

    m_dc.FillSolidRect(RECT{0, 0, 7200, 7200}, RGB(255, 255, 255));
    CCenteredNutritionFacts title(style);
    title.Measure(m_dc, r);
    EXPECT_EQ(r.right, 4320);
    title.Draw(m_dc, 0, 0, 0);
    const int titleRight = RightmostInk(0, 60);
    EXPECT_GT(titleRight, 4320 / 15 - 10);
    EXPECT_LE(titleRight, 4320 / 15);
}

} // namespace

namespace {

// At 96 dpi a 7-unit rule is less than half a pixel: drawn without
// anti-aliasing, a bar that covers no pixel centre would not be drawn at all.
TEST_F(LayoutElementTest, RulesThinnerThanAPixelAreDrawnOnePixelThick)
{
    CLine across(Sized(1440, 7));
    across.GetStyle().SetOffset(0, 300); // rows 20.0 to 20.47
    RECT r;
    across.Measure(m_dc, r);
    across.Draw(m_dc, 0, 0, 0);
    EXPECT_TRUE(IsBlack(50, 20));
    EXPECT_FALSE(IsBlack(50, 18));
    EXPECT_FALSE(IsBlack(50, 22));

    CLine down(Sized(7, 1440));
    down.GetStyle().SetOffset(600, 0); // columns 40.0 to 40.47
    down.Measure(m_dc, r);
    down.Draw(m_dc, 0, 0, 0);
    EXPECT_TRUE(IsBlack(40, 50));
    EXPECT_FALSE(IsBlack(38, 50));

    // A rule of a pixel or more keeps its size.
    EXPECT_EQ(GetDrawnLineRect(m_dc, RECT{0, 0, 1440, 30}), (RECT{0, 0, 1440, 30}));
}

// A text is drawn on a transparent background: a neighbour whose box reaches
// into it leaves its ink as it was.
TEST_F(LayoutElementTest, TextLeavesTheInkOfANeighbourItOverlaps)
{
    const auto darkPixels = [this](int left, int right) {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = left; x < right; ++x)
                n += Pixel(x, y).lightness() < 128 ? 1 : 0;
        return n;
    };
    CText first(Texted("MMMMMMMM", 12));
    RECT r;
    first.Measure(m_dc, r);
    first.Draw(m_dc, 0, 0, 0);
    const int half = r.right / 2 / 15;
    const int end = r.right / 15 + 1;
    const int before = darkPixels(half, end);
    ASSERT_GT(before, 0);
    // Blanks and a full stop drawn from the middle of the first text.
    CText second(Texted("          .", 12));
    second.GetStyle().SetOffset(half * 15, 0);
    second.Measure(m_dc, r);
    ASSERT_GT(r.right / 15, (end - half) / 2);
    second.Draw(m_dc, 0, 0, 0);
    EXPECT_GE(darkPixels(half, end), before);
}

} // namespace
