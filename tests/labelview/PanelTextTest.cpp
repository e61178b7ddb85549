// The nutrition-facts panel's text export: the tab-separated form of each
// kind of label, checked by what a reader of the file finds in it.

#include "tests/labelview/LabelPageFixture.h"

#include "labelmodel/supplement/SupplementElement.h"
#include "labelview/LabelNutritionFacts.h"

#include <algorithm>
#include <vector>

namespace {

using namespace labelview_test;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return lines;
}

// Each form by the lines a reader looks for: the heading lines, a nutrient
// with amount, unit and percent, one without a percent, a vitamin without
// an amount, and the item columns of the forms with two items (the second
// item has half the fat, so its column shows its own values).
TEST_F(LabelPageTest, ThePanelTextTakesTheFormOfItsLabelKind)
{
    const struct
    {
        const char* form;
        int labelType;
        int elementType;
        bool twoItems;
        std::vector<std::string> lines;
    } cases[] = {
        {"standard",
         1,
         0,
         false,
         {"Nutrition Facts", "Amount Per Serving", "Calories\t250\t\t\t", "% Daily Value",
          "Total Fat\t12\tg\t18\t%\t", "Trans Fat\t0\tg\t\t\t", "Sodium\t470\tmg\t20\t%\t",
          "Vitamin A\t\t\t4\t%\t", "Iron\t\t\t10\t%\t"}},
        {"linear",
         1,
         2,
         false,
         {"Nutrition Facts",
          "Amount Per Serving: Calories 250,Calories from Fat 110,Total Fat 12g(18% DV),Saturated Fat "
          "3g(15% DV),Trans Fat 0g,Cholesterol 30mg(10% DV),Sodium 470mg(20% DV),Total Carbohydrate "
          "31g(10% DV),Dietary Fiber 0g(0% DV),Sugars 5g,Protein 5g,Vitamin A (4% DV),Vitamin C (4% DV),"
          "Calcium (20% DV),Iron (10% DV)"}},
        {"dual",
         6,
         0,
         true,
         {"Nutrition Facts", "Amount Per Serving\t\t\toat bar\t\tfig bar", "Calories\t\t\t250\t\t250",
          "Total Fat\t12\tg\t18\t%\t9\t%", "Trans Fat\t0\tg\t\t", "Vitamin A\t\t\t4\t%\t4\t%"}},
        {"aggregate",
         5,
         0,
         true,
         {"Nutrition Facts\t\t\toat bar\t\t\t\tfig bar", "Calories\t\t\t250\t\t\t\t250",
          "Total Fat\t12\tg\t18\t%\t6\tg\t9\t%", "Iron\t\t\t10\t%\t\t\t10\t%"}},
        {"supplement",
         7,
         0,
         false,
         {"Supplement Facts", "Amount Per Serving", "Total Fat\t12\tg\t18\t%\t", "Sodium\t470\tmg\t20\t%\t"}},
    };
    for (const auto& c : cases) {
        SetUp();
        m_label->SetCountryAndLabelType(0, c.labelType);
        m_label->SetLabelElementType(c.elementType);
        if (c.twoItems)
            AddItem("fig bar", "Figs", "", 2'000'101).perServing[17] = 6;
        m_label->RebuildNutrientRows();
        Handler();
        const std::string text = m_handler->FindObject(kLabelObjectLabel)->GetText();
        const std::vector<std::string> lines = Lines(text);
        ASSERT_GT(lines.size(), 3u) << c.form;
        EXPECT_EQ(lines[0], "Oat Bar") << c.form;
        EXPECT_EQ(lines[1], "") << c.form;
        for (const std::string& expected : c.lines) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
                << c.form << ": no line \"" << expected << "\" in\n"
                << text;
        }
        TearDown();
    }
    SetUp();
}

} // namespace
