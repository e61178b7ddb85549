// The serving line prints one gram weight: a weight the user typed at the
// end of the serving text gives way to the weight the label computes.

#include "labelmodel/label/LabelItem.h"
#include "tests/labelgen/LabelGenFixture.h"

namespace {

using labelgen_test::LabelGenTest;

TEST(ServingGramWeight, ATypedWeightAtTheEndGivesWayToTheLabels)
{
    const struct
    {
        const char* serving;
        const char* grams;
        const char* joined;
    } cases[] = {
        {"1 muffin (69g)", "(66g)", "1 muffin (66g)"},
        {"1 cup (240 g) ", "(236g)", "1 cup (236g)"},
        {"1 bar (1.5 oz/42g)", "(40g)", "1 bar (40g)"},
        {"(69g)", "(66g)", "(66g)"},
        {"2 pieces (about 1 oz)", "(28g)", "2 pieces (about 1 oz) (28g)"},
        {"1 muffin (69g)", "", "1 muffin (69g)"},
        {"", "(40g)", "(40g)"},
        {"1 bag (big)", "(30g)", "1 bag (big) (30g)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLabelInterface::JoinServingAndGramWeight(c.serving, c.grams), c.joined) << c.serving;
}

TEST_F(LabelGenTest, TheServingLineOfEveryCountryShowsOneGramWeight)
{
    for (int country : {0, 1, 3}) {
        m_label.SetCountryAndLabelType(country, 1);
        auto* item = dynamic_cast<CLabelItem*>(m_label.GetLabelItem(0));
        ASSERT_NE(item, nullptr);
        for (int language = 1; language <= 3; ++language)
            item->SetServingSize("1 muffin (69g)", language);
        m_label.RebuildNutrientRows();
        const std::vector<std::string> lines = BuildLines();
        bool found = false;
        for (const std::string& line : lines) {
            if (line.find("1 muffin") == std::string::npos)
                continue;
            found = true;
            EXPECT_EQ(line.find("69"), std::string::npos) << country << ": " << line;
            EXPECT_NE(line.find("40"), std::string::npos) << country << ": " << line;
        }
        EXPECT_TRUE(found) << country << ": " << Joined(lines);
    }
}

} // namespace
