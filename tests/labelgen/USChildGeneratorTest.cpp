// The United States children's panels built through the panel object.

#include "labelgen/us/USChild.h"

#include "tests/labelgen/LabelGenFixture.h"
#include <algorithm>

namespace {

using labelgen_test::LabelGenTest;

TEST(USLinearChild, PercentagesOnlyForNutrientsWithAChildrensDailyValue)
{
    CUSLinearChildFull child;
    for (const int key : {2, 3, 17, 18, 22, 58, 60})
        EXPECT_FALSE(child.ShowsPercentDailyValue(key)) << key;
    for (const int key : {1, 25, 37, 47, 53, 0})
        EXPECT_TRUE(child.ShowsPercentDailyValue(key)) << key;
}

class ChildPanelTest : public LabelGenTest
{
protected:
    std::vector<std::string> Build(int labelType, int elementType)
    {
        m_label.SetCountryAndLabelType(0, labelType);
        m_label.SetLabelElementType(elementType);
        m_label.RebuildNutrientRows();
        return BuildLines();
    }
};

bool Contains(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

TEST_F(ChildPanelTest, StandardPanelPutsProteinFirstAmongThePercentages)
{
    for (const int type : {2, 3}) {
        const std::vector<std::string> lines = Build(type, 0);
        EXPECT_TRUE(HasLine(lines, "Total Fat\t12g")) << type;
        EXPECT_FALSE(Contains(lines, "% Daily Value*")) << type;
        EXPECT_FALSE(Contains(lines, "2,000 calorie diet")) << type;
        const auto heading = std::find(lines.begin(), lines.end(), "% Daily Value");
        ASSERT_NE(heading, lines.end()) << type;
        ASSERT_NE(heading + 1, lines.end());
        EXPECT_EQ((heading + 1)->rfind("Protein --\t•\tVitamin A ", 0), 0u) << type;
    }
    // Infant rules: no calorie sub-rows.
    EXPECT_FALSE(Contains(Build(3, 0), "Calories from Fat"));
    EXPECT_TRUE(Contains(Build(2, 0), "Calories from Fat"));
}

TEST_F(ChildPanelTest, TabularPanelFlowsProteinAndVitaminsIntoOneLine)
{
    const std::vector<std::string> lines = Build(2, 1);
    EXPECT_FALSE(Contains(lines, "Calories from Fat"));
    EXPECT_FALSE(Contains(lines, "% Daily Value*"));
    EXPECT_TRUE(Contains(lines, "Amount / Serving"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("% Daily Value", 0), 0u);
    EXPECT_NE(lines.back().find("Protein\t--\t•\tVitamin A\t8%"), std::string::npos);
    EXPECT_NE(lines.back().find("Iron\t20%"), std::string::npos);
    // The facts take the whole width.
    EXPECT_DOUBLE_EQ(m_label.GetNutritionFactsAreaPercent(), 1.0);
}

TEST_F(ChildPanelTest, LinearPanelDropsPercentagesWithoutAChildrensDailyValue)
{
    const std::vector<std::string> lines = Build(2, 2);
    std::string all;
    for (const std::string& line : lines)
        all += line + "\t";
    EXPECT_NE(all.find("Fat\t12g,"), std::string::npos);
    EXPECT_NE(all.find("Sodium\t470mg,"), std::string::npos);
    EXPECT_NE(all.find("(8%\tDV),"), std::string::npos);
    EXPECT_EQ(all.find("calorie\tdiet"), std::string::npos);
}

TEST_F(ChildPanelTest, CombinedPanelShowsBothAgeGroups)
{
    const std::vector<std::string> lines = Build(4, 0);
    EXPECT_TRUE(HasLine(lines, "% Daily Value\tInfants 0-1\tChildren 1-4"));
    // Infants' percentage on the left, children's on the right.
    EXPECT_TRUE(HasLine(lines, "Vitamin A\t15\t%\t8\t%"));
    EXPECT_TRUE(HasLine(lines, "Iron\t10\t%\t20\t%"));
    EXPECT_FALSE(Contains(lines, "2,000 calorie diet"));
}

} // namespace
