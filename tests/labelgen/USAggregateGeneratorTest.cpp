// The United States aggregate panel: one column per label item beside the
// nutrient names.

#include "labelgen/core/LabelGeneratorFactory.h"
#include "labelgen/us/USAggregate.h"
#include "tests/labelgen/LabelGenFixture.h"

namespace {

using labelgen_test::LabelGenTest;

class AggregatePanelTest : public LabelGenTest
{
protected:
    void SetUp() override
    {
        LabelGenTest::SetUp();
        m_label.SetCountryAndLabelType(0, 5);
        m_label.RemoveAllLabelItems();
        m_label.RebuildNutrientRows();
    }

    CLabelItem& AddItem(const std::string& heading, std::map<int, double> values, double grams, int key)
    {
        CLabelItem& item = m_label.AddRecipe(label_test::MakeRecipe(heading, std::move(values), grams, key));
        item.SetAlternateHeading(heading, 1);
        m_label.RebuildNutrientRows();
        return item;
    }

    void AddThreeItems()
    {
        AddItem("Plain", m_plain, 30, 2'000'201);
        AddItem("Honey", m_honey, 35, 2'000'202);
        AddItem("Nut", m_nut, 40, 2'000'203);
    }

    std::map<int, double> m_plain{{0, 110}, {1004, 20}, {17, 2}, {18, 0.5}, {21, 0},
                                  {22, 0},  {60, 160},  {2, 22}, {3, 3},    {6, 1},
                                  {1, 3},   {25, 0},    {37, 6}, {47, 100}, {53, 8}};
    std::map<int, double> m_honey{{0, 150}, {1004, 25}, {17, 2.5}, {18, 0.5}, {21, 0},
                                  {22, 0},  {60, 210},  {2, 31},   {3, 2},    {6, 12},
                                  {1, 3},   {25, 0},    {37, 0},   {47, 200}, {53, 4}};
    std::map<int, double> m_nut{{0, 190}, {1004, 80}, {17, 9}, {18, 1}, {21, 0}, {22, 0},  {60, 180}, {2, 24},
                                {3, 3},   {6, 9},     {1, 5},  {25, 0}, {37, 0}, {47, 40}, {53, 2}};
};

// The band rows of the built panel: the body column's children.
std::vector<CElement*> Bands(CElement& root)
{
    std::vector<CElement*> bands;
    CElement* body = root.GetChildCount() == 3 ? root.GetChild(1) : nullptr;
    for (int i = 0; body != nullptr && i < body->GetChildCount(); ++i)
        bands.push_back(body->GetChild(i));
    return bands;
}

std::vector<int> ChildWidths(const CElement& element)
{
    std::vector<int> widths;
    for (int i = 0; i < element.GetChildCount(); ++i)
        widths.push_back(element.GetChild(i)->GetStyle().GetFixedWidth());
    return widths;
}

TEST_F(AggregatePanelTest, ThreeItemsStandSideBySideBesideOneNameColumn)
{
    AddThreeItems();
    std::unique_ptr<CCompositeLabel> generator = CLabelGeneratorFactory::CreateLabelGenerator(m_label);
    EXPECT_NE(dynamic_cast<CUSAggregate*>(generator.get()), nullptr);

    const std::vector<std::string> lines = BuildLines();
    // Each column has its heading, serving size, %DV heading and values; the
    // names stand once, on the lines of the values.
    for (const char* line : {
             "Nutrition Facts\tPlain\tHoney\tNut",
             "Serving Size\t(30g)\t(35g)\t(40g)",
             "Servings Per Container",
             "Amount Per Serving",
             "Calories\t110\t150\t190",
             "Calories from Fat\t20\t25\t80",
             "% Daily Value*\t% Daily Value*\t% Daily Value*",
             "Total Fat\t2g\t3\t%\t2.5g\t4\t%\t9g\t14\t%",
             "Trans Fat\t0g\t0g\t0g",
             "Sodium\t160mg\t7\t%\t210mg\t9\t%\t180mg\t8\t%",
             "Sugars\t1g\t12g\t9g",
             "Protein\t3g\t3g\t5g",
         })
        EXPECT_TRUE(HasLine(lines, line)) << line;
    // The footnote fills the first column beside the vitamins.
    EXPECT_TRUE(
        HasLine(lines, "*Percent Daily Values are based on a 2,000 calorie\tVitamin A\t0\t%\t0\t%\t0\t%"));
    EXPECT_TRUE(HasLine(lines, "Total Fat\tLess than\t65g\t80g\tCalcium\t10\t%\t20\t%\t4\t%"));
    EXPECT_TRUE(HasLine(lines, "Fat 9   •   Carbohydrate 4   •   Protein 4"));

    // 2 + 3 x 1 inches; margins of 90, a first column of 0.4 of the inner
    // width less half a margin, three equal columns after 90-unit gaps that
    // fill the band exactly.
    CElement* root = m_panel.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ChildWidths(*root), (std::vector<int>{90, 7020, 90}));
    const std::vector<CElement*> bands = Bands(*root);
    ASSERT_EQ(bands.size(), 8u);
    EXPECT_EQ(bands[0]->GetStyle().GetFixedWidth(), 2763);
    for (CElement* band : bands)
        EXPECT_EQ(ChildWidths(*band), (std::vector<int>{2763, 90, 1329, 90, 1329, 90, 1329}));
    for (std::size_t b = 1; b < bands.size(); ++b)
        EXPECT_EQ(bands[b]->GetStyle().GetFixedWidth(), 7020);

    // The nutrient names only in the first column, the vitamin names only in
    // the first item's column.
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    int vitaminC = 0;
    for (const SPanelText& text : CollectPanelTexts(dc, *root)) {
        if (text.text == "Sodium" || text.text == "Protein") {
            EXPECT_LT(text.rect.left, 90 + 2763) << text.text;
        }
        if (text.text == "Vitamin C") {
            ++vitaminC;
            EXPECT_GE(text.rect.left, 90 + 2763 + 90);
            EXPECT_LT(text.rect.left, 90 + 2763 + 90 + 1329);
        }
    }
    EXPECT_EQ(vitaminC, 1);
}

TEST_F(AggregatePanelTest, SizeRatiosGrowWithTheItems)
{
    const struct
    {
        const char* what;
        bool bilingual;
        int items;
        std::vector<int> voluntary;
        bool vitaminsInColumn;
        double width;
        double first;
    } cases[] = {
        {"bilingual, 3 items, 1005 voluntary", true, 3, {1005}, true, 8.9, 4.4 / 8.9},
        {"bilingual, 1 item, 1005 voluntary", true, 1, {1005}, true, 6.65, 4.4 / 6.65},
        {"bilingual, 1 item, 1004 voluntary", true, 1, {1004}, true, 5.9, 4.4 / 5.9},
        {"bilingual, no item, 1004 voluntary", true, 0, {1004}, true, 5.15, 4.4 / 5.15},
        {"bilingual, no item, 20 voluntary", true, 0, {20}, false, 5.15, 4.4 / 5.15},
        {"bilingual, no item", true, 0, {}, false, 4.4, 1.0},
        {"monolingual, 2 items, vitamins in the column", false, 2, {}, true, 4.0, 0.5},
        {"monolingual, no item, vitamins in the column", false, 0, {}, true, 2.0, 1.0},
        {"monolingual, no item, vitamins on their own lines", false, 0, {}, false, 2.35, 2.0 / 2.35},
        {"monolingual, no item, 1004 voluntary", false, 0, {1004}, true, 2.2, 2.0 / 2.2},
        {"monolingual, no item, 1005 voluntary", false, 0, {1005}, false, 2.55, 2.0 / 2.55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_label.RemoveAllLabelItems();
        const std::map<int, double>* values[] = {&m_plain, &m_honey, &m_nut};
        for (int i = 0; i < c.items; ++i)
            AddItem("item", *values[i], 30, 2'000'301 + i);
        m_label.SetBilingual(c.bilingual);
        m_label.SetVitMinPercentInColumn(c.vitaminsInColumn);
        for (const int key : c.voluntary)
            m_label.SetVoluntaryNutrient(key, true);
        CUSAggregate aggregate;
        aggregate.SetLabel(&m_label);
        double width = 0;
        double wrap = 0;
        double first = 0;
        double area = 0;
        aggregate.GetSizeRatios(width, wrap, first, area);
        EXPECT_DOUBLE_EQ(width, c.width);
        EXPECT_DOUBLE_EQ(first, c.first);
        EXPECT_DOUBLE_EQ(wrap, 1.0);
        EXPECT_DOUBLE_EQ(area, 1.0);
        for (const int key : c.voluntary)
            m_label.SetVoluntaryNutrient(key, false);
    }
}

TEST_F(AggregatePanelTest, NoItemOrOneItem)
{
    // Without items: the first column alone, no division by zero.
    std::vector<std::string> lines = BuildLines();
    EXPECT_TRUE(HasLine(lines, "Nutrition Facts"));
    EXPECT_TRUE(HasLine(lines, "Calories"));
    EXPECT_TRUE(HasLine(lines, "Total Fat"));
    EXPECT_EQ(Joined(lines).find("% Daily Value*"), std::string::npos);
    ASSERT_NE(m_panel.GetRoot(), nullptr);
    for (CElement* band : Bands(*m_panel.GetRoot()))
        EXPECT_EQ(band->GetChildCount(), 1);

    AddItem("Plain", m_plain, 30, 2'000'201);
    lines = BuildLines();
    EXPECT_TRUE(HasLine(lines, "Nutrition Facts\tPlain"));
    EXPECT_TRUE(HasLine(lines, "Calories\t110"));
    EXPECT_TRUE(HasLine(lines, "% Daily Value*"));
    EXPECT_TRUE(HasLine(lines, "Total Fat\t2g\t3\t%"));
    for (CElement* band : Bands(*m_panel.GetRoot()))
        EXPECT_EQ(band->GetChildCount(), 3);
}

TEST_F(AggregatePanelTest, BilingualHeadingsAndItemServingTexts)
{
    AddThreeItems();
    CLabelItemInterface* plain = m_label.GetLabelItem(0);
    CLabelItemInterface* honey = m_label.GetLabelItem(1);
    CLabelItemInterface* nut = m_label.GetLabelItem(2);
    plain->SetAlternateHeading("Natural", 3);
    plain->SetServingSize("1 bar", 1);
    plain->SetServingSize("1 barra", 3);
    plain->SetServingsPerContainer("6", 1);
    plain->SetServingsPerContainer("seis", 3);
    honey->SetServingSize("1 bar", 1);
    honey->SetServingsPerContainer("8", 1);
    nut->SetServingSize("2 bars", 1);
    nut->SetHideServingSizeGramWeight(true);
    m_label.SetBilingual(true);

    CUSAggregate aggregate;
    aggregate.SetLabel(&m_label);
    // " / " only between two texts; the gram weight unless the item hides it.
    EXPECT_EQ(aggregate.BuildItemServingSizeText(0), "1 bar / 1 barra (30g)");
    EXPECT_EQ(aggregate.BuildItemServingSizeText(1), "1 bar (35g)");
    EXPECT_EQ(aggregate.BuildItemServingSizeText(2), "2 bars");
    EXPECT_EQ(aggregate.BuildItemServingSizeText(3), "");

    const std::vector<std::string> lines = BuildLines();
    const std::string all = Joined(lines);
    // The secondary heading on a row of its own under the primary one.
    const std::size_t plainAt = all.find("Plain");
    const std::size_t naturalAt = all.find("Natural");
    ASSERT_NE(plainAt, std::string::npos);
    ASSERT_NE(naturalAt, std::string::npos);
    EXPECT_LT(plainAt, naturalAt);
    EXPECT_EQ(all.find("Plain / Natural"), std::string::npos);
    for (const char* text :
         {"1 bar / 1 barra (30g)", "1 bar (35g)", "2 bars", "6 / seis", "Calories / Calorías"})
        EXPECT_NE(all.find(text), std::string::npos) << text;
    EXPECT_EQ(all.find("8 / "), std::string::npos);
    m_label.SetBilingual(false);
}

TEST_F(AggregatePanelTest, HiddenServingsPerContainerAndTheShortFootnote)
{
    AddThreeItems();
    m_label.SetHideServingsPerContainer(true);
    m_label.SetShowStandardFootnote(false);
    const std::vector<std::string> lines = BuildLines();
    const std::string all = Joined(lines);
    EXPECT_EQ(all.find("Servings Per Container"), std::string::npos);
    ASSERT_NE(m_panel.GetRoot(), nullptr);
    EXPECT_EQ(Bands(*m_panel.GetRoot()).size(), 7u);
    // The calorie-diet sentence without the reference table.
    EXPECT_TRUE(
        HasLine(lines, "*Percent Daily Values are based on a 2,000 calorie\tVitamin A\t0\t%\t0\t%\t0\t%"));
    EXPECT_TRUE(HasLine(lines, "diet."));
    EXPECT_EQ(all.find("Less than"), std::string::npos);
    EXPECT_EQ(all.find("Calories per gram"), std::string::npos);
    EXPECT_TRUE(HasLine(lines, "Calories\t110\t150\t190"));
    m_label.SetHideServingsPerContainer(false);
    m_label.SetShowStandardFootnote(true);
}

} // namespace
