// Breaking label texts to a width: at the language slash first (never
// inside a fraction), then at blanks.

#include "labelgen/core/Generator.h"
#include "labelgen/layout/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TextFittingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousDpi = gdi::SetScreenDpi(96);
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
    }
    void TearDown() override { gdi::SetScreenDpi(m_previousDpi); }

    // The width of a single line in 8-point "Arial", weight 400.
    int Width(const std::string& text)
    {
        CElementStyle style;
        style.SetText(text);
        style.size = 8;
        CText element(style);
        return element.GetWidth(m_dc);
    }

    gdi::CDC m_dc;
    int m_previousDpi = 0;
};

TEST_F(TextFittingTest, BreaksAtTheLanguageSlashThenAtBlanks)
{
    struct Case
    {
        std::string text;
        int width;
        bool force;
        std::string fitted;
        bool broken;
    };
    const Case cases[] = {
        // Fits: unchanged.
        {"Total Fat / Grasa Total", Width("Total Fat / Grasa Total"), false, "Total Fat / Grasa Total",
         false},
        // Two lines, one per language, without the blanks round the slash.
        {"Nutrition Facts / Datos de Nutrición", Width("Datos de Nutrición") + 1, false,
         "Nutrition Facts\nDatos de Nutrición", true},
        // Each language part is then broken at blanks.
        {"Nutrition Facts / Datos de Nutrición", Width("Datos de") + 1, false,
         "Nutrition\nFacts\nDatos de\nNutrición", true},
        // A fraction is no split point: the words are broken instead.
        {"Serving Size 1/2 cup", Width("Serving Size 1/2") + 1, false, "Serving Size 1/2\ncup", true},
        {"Serving Size 10/20 cup", Width("Serving Size 10/20") + 1, false, "Serving Size 10/20\ncup", true},
        // The last slash that is not a fraction's is the language slash.
        {"1/2 cup / 1/2 taza", Width("1/2 taza") + 1, false, "1/2 cup\n1/2 taza", true},
        // A slash among the first two characters is taken as it is.
        {"1/2 cup oats", Width("2 cup oats") + 1, false, "1\n2 cup oats", true},
        // A word wider than the width stands alone on its line.
        {"a verylongwordhere b", Width("verylongword"), false, "a\nverylongwordhere\nb", true},
        // A single word is left as it is.
        {"Supercalifragilistic", Width("Super"), false, "Supercalifragilistic", false},
        // A text already broken is left alone unless forced.
        {"Total Fat Content\nGrasa", Width("Total Fat"), false, "Total Fat Content\nGrasa", false},
        {"Total Fat Content", Width("Total Fat") + 1, true, "Total Fat\nContent", true},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(CGenerator::FitTextToWidth(m_dc, c.width, text, 8, 400, c.force, "Arial"), c.broken)
            << c.text;
        EXPECT_EQ(text, c.fitted) << c.text;
    }
}

TEST_F(TextFittingTest, BilingualTextsSplitAtTheirMarkedSeparator)
{
    CLabelTextBuilder text;
    text.SetText("Servings 1/2");
    text.MarkBreak();
    text.Append(" / Raciones 1/2");
    EXPECT_TRUE(CGenerator::FitTextToWidthUnforced(m_dc, Width("Raciones 1/2") + 1, text, 8, 400, "Arial"));
    EXPECT_EQ(text.GetText(), "Servings 1/2\nRaciones 1/2");

    // Without a marked separator the words are broken, never the slash.
    CLabelTextBuilder plain;
    plain.SetText("Fat/Grasa Total Fat");
    EXPECT_TRUE(
        CGenerator::FitTextToWidthUnforced(m_dc, Width("Fat/Grasa Total") + 1, plain, 8, 400, "Arial"));
    EXPECT_EQ(plain.GetText(), "Fat/Grasa Total\nFat");

    // A text holding a line feed is always left as it is.
    CLabelTextBuilder broken;
    broken.SetText("Servings Per Container\n6");
    EXPECT_FALSE(CGenerator::FitTextToWidthUnforced(m_dc, 10, broken, 8, 400, "Arial"));
    EXPECT_EQ(broken.GetText(), "Servings Per Container\n6");
}

} // namespace
