// The United States linear panels: words, their flow into lines and the
// running text of the panels built through the panel object.

#include "labelgen/core/PanelTexts.h"
#include "labelgen/us/USLinear.h"
#include "tests/labelgen/LabelGenFixture.h"

#include <set>

namespace {

using labelgen_test::LabelGenTest;

TEST(USLinearWords, AddWordsTrimsAndSplitsAtBlanks)
{
    CLinearWordList words;
    words.AddWords("  Total  Fat 12g ", 700, 7);
    words.AddWords("", 400, 7);
    words.AddWords("   ", 400, 7);
    words.AddWords("(18% DV),", 400, 10);
    ASSERT_EQ(words.GetWords().size(), 5u);
    EXPECT_EQ(words.GetWords()[0].text, "Total");
    EXPECT_EQ(words.GetWords()[1].text, "Fat");
    EXPECT_EQ(words.GetWords()[2].text, "12g");
    EXPECT_EQ(words.GetWords()[2].weight, 700);
    EXPECT_EQ(words.GetWords()[3].text, "(18%");
    EXPECT_EQ(words.GetWords()[3].size, 10);
    EXPECT_EQ(words.GetWords()[4].text, "DV),");
}

// The panel's text as one sentence: lines and their elements joined by
// single blanks.
std::string RunningText(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + " ";
    std::string text;
    for (const char c : all) {
        const char d = c == '\t' ? ' ' : c;
        if (d == ' ' && (text.empty() || text.back() == ' '))
            continue;
        text += d;
    }
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

TEST_F(LabelGenTest, LinearFullPanelRunsAsOneText)
{
    m_label.SetLabelElementType(2);
    m_label.SetServingsPerContainer("About 6", 1);
    EXPECT_EQ(RunningText(BuildLines()),
              "Nutrition Facts Serving Size (40g), Servings Per Container About 6, Amount Per Serving: "
              "Calories 250, Calories from Fat 110, Total Fat 12g (18% DV), Saturated Fat 3g (15% DV), "
              "Trans Fat 0g, Cholesterol 30mg (10% DV), Sodium 470mg (20% DV), Total Carbohydrate 31g "
              "(10% DV), Dietary Fiber 0g (0% DV), Sugars 5g, Protein 5g, Vitamin A (4% DV), Vitamin C "
              "(4% DV), Calcium (20% DV), Iron (10% DV). Percent Daily Values are based on a 2,000 "
              "calorie diet.");

    // Without the servings line its comma goes too.
    m_label.SetHideServingsPerContainer(true);
    EXPECT_EQ(RunningText(BuildLines()).find("Container"), std::string::npos);
}

TEST_F(LabelGenTest, LinearSimplifiedPanelNamesTheInsignificantNutrients)
{
    m_label.SetLabelElementType(2);
    Options().SetStyleFormat(1);
    const std::string text = RunningText(BuildLines());
    EXPECT_EQ(text.find("Dietary Fiber 0g"), std::string::npos);
    EXPECT_NE(
        text.find("Iron (10% DV). Not a significant source of Trans Fat and Dietary Fiber. Percent Daily "
                  "Values are based on a 2,000 calorie diet."),
        std::string::npos);
}

TEST_F(LabelGenTest, LinearBilingualPanelRepeatsTheText)
{
    m_label.SetLabelElementType(2);
    m_label.SetBilingual(true);
    const std::string text = RunningText(BuildLines());
    EXPECT_NE(text.find("Nutrition Facts"), std::string::npos);
    EXPECT_NE(text.find("Iron (10% DV). Percent Daily Values are based on a 2,000 calorie diet."),
              std::string::npos);
    EXPECT_GT(text.find("Grasa Total"), text.find("Iron (10% DV)"));
}

TEST_F(LabelGenTest, LinearWordsShareABottomLineAndWrap)
{
    m_label.SetLabelElementType(2);
    ASSERT_TRUE(m_panel.Build(nullptr, m_label, 1.0));
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const std::vector<SPanelText> texts = CollectPanelTexts(dc, *m_panel.GetRoot());
    ASSERT_GE(texts.size(), 3u);
    // "Nutrition" and " Facts" in 10 points, " Serving" in 7 points.
    EXPECT_EQ(texts[0].text, "Nutrition");
    EXPECT_EQ(texts[2].text, " Serving");
    EXPECT_EQ(texts[0].rect.bottom, texts[2].rect.bottom);
    EXPECT_LT(texts[2].rect.bottom - texts[2].rect.top, texts[0].rect.bottom - texts[0].rect.top);
    // The words flow into several lines of the panel's width.
    std::set<int> bottoms;
    for (const SPanelText& t : texts)
        bottoms.insert(t.rect.bottom);
    EXPECT_GT(bottoms.size(), 3u);
}

} // namespace
