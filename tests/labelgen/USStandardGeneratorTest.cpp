// The United States standard panels built through the panel object, read
// back as texts line by line and as element trees.

#include "labelgen/core/LabelGeneratorFactory.h"
#include "labelgen/us/USStandard.h"
#include "tests/labelgen/LabelGenFixture.h"

#include <algorithm>

namespace {

using labelgen_test::LabelGenTest;

// The body column of a single-column panel.
CElement* Body(CNutritionFactsPanel& panel)
{
    return panel.GetRoot() != nullptr ? panel.GetRoot()->GetChild(1) : nullptr;
}

// The index of the body's child whose first text is the given one; -1 when none.
int FindRow(CElement& body, const std::string& firstText)
{
    for (int i = 0; i < body.GetChildCount(); ++i) {
        CElement* row = body.GetChild(i);
        if (row->GetChildCount() > 0 && row->GetChild(0)->GetStyle().GetText() == firstText)
            return i;
    }
    return -1;
}

int Height(CElement* element)
{
    return element != nullptr ? element->GetStyle().GetFixedHeight() : -1;
}

TEST_F(LabelGenTest, FullPanelHoldsEveryLineInOrder)
{
    const std::vector<std::string> lines = BuildLines();
    const std::vector<std::string> expected = {
        "Nutrition Facts",
        "Serving Size (40g)",
        "Servings Per Container",
        "Amount Per Serving",
        "Calories\t250\tCalories from Fat 110",
        "% Daily Value*",
        "Total Fat\t12g\t18\t%",
        "Saturated Fat\t3g\t15\t%",
        "Trans Fat\t0g",
        "Cholesterol\t30mg\t10\t%",
        "Sodium\t470mg\t20\t%",
        "Total Carbohydrate\t31g\t10\t%",
        "Dietary Fiber\t0g\t0\t%",
        "Sugars\t5g",
        "Protein\t5g",
        "Vitamin A 4%\t•\tVitamin C 4%",
        "Calcium 20%\t•\tIron 10%",
    };
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())),
              expected);

    // The full footnote: the long sentence, the %DV table without potassium
    // (not shown) and protein (no protein %DV), and calories per gram.
    EXPECT_NE(Joined(lines).find(
                  "*Percent Daily Values are based on a 2,000 calorie diet. Your daily values may be "
                  "higher or lower depending on your calorie needs:"),
              std::string::npos);
    EXPECT_TRUE(HasLine(lines, "Calories:\t2,000\t2,500"));
    EXPECT_TRUE(HasLine(lines, "Total Fat\tLess than\t65g\t80g"));
    EXPECT_TRUE(HasLine(lines, "Dietary Fiber\t25g\t30g"));
    EXPECT_EQ(Joined(lines).find("Potassium"), std::string::npos);
    EXPECT_FALSE(HasLine(lines, "Protein\t50g\t65g"));
    EXPECT_EQ(lines.back(), "Fat 9   •   Carbohydrate 4   •   Protein 4");

    // No separator after the last nutrient line: the heavy rule follows.
    CElement* body = Body(m_panel);
    ASSERT_NE(body, nullptr);
    const int protein = FindRow(*body, "Protein");
    ASSERT_GE(protein, 0);
    EXPECT_EQ(Height(body->GetChild(protein + 1)), 20);
    EXPECT_EQ(Height(body->GetChild(protein + 2)), 8 * 15);

    // A 2-inch panel: margins of 90 units round a 2700-unit body.
    EXPECT_EQ(m_panel.GetRoot()->GetStyle().GetFixedWidth(), 2880);
    EXPECT_EQ(body->GetStyle().GetFixedWidth(), 2700);
    EXPECT_EQ(m_panel.GetBitmapSize().cx, 1440);
    EXPECT_EQ(m_panel.GetGeneratorLabel(), &m_label);
}

TEST_F(LabelGenTest, SimplifiedPanelHasOnlyTheShortFootnote)
{
    Options().SetStyleFormat(1);
    const std::vector<std::string> lines = BuildLines();
    const std::string all = Joined(lines);
    EXPECT_NE(dynamic_cast<const CUSStandardAdultSimplified*>(m_panel.GetGenerator()), nullptr);
    EXPECT_NE(all.find("*Percent Daily Values are based on a 2,000 calorie diet."), std::string::npos);
    EXPECT_EQ(all.find("Your daily values"), std::string::npos);
    EXPECT_EQ(all.find("65g"), std::string::npos);
    EXPECT_EQ(all.find("Calories per gram:"), std::string::npos);
    // Insignificant amounts leave the panel for the not-a-significant-source note.
    EXPECT_FALSE(HasLine(lines, "Trans Fat\t0g"));
    EXPECT_TRUE(HasLine(lines, "Total Fat\t12g\t18\t%"));
}

TEST_F(LabelGenTest, FootnoteWithoutTheTableEndsInTheShortSentence)
{
    // Option 3019 keeps the footnote area but drops the %DV table; the long
    // sentence, which ends in a colon that leads into the table, gives way
    // to the short one.
    m_label.SetOption3019(true);
    const std::string all = Joined(BuildLines());
    EXPECT_NE(all.find("*Percent Daily Values are based on a 2,000 calorie diet."), std::string::npos);
    EXPECT_EQ(all.find("Your daily values"), std::string::npos);
    EXPECT_EQ(all.find("65g"), std::string::npos);
    EXPECT_EQ(all.find("Calories per gram:"), std::string::npos);
}

TEST_F(LabelGenTest, HiddenVitaminsLeaveNoRuleBeforeTheFootnote)
{
    Options().SetHideVitsACCalciumIron(true);
    const std::vector<std::string> lines = BuildLines();
    EXPECT_EQ(Joined(lines).find("Vitamin A"), std::string::npos);
    CElement* body = Body(m_panel);
    ASSERT_NE(body, nullptr);
    const int count = body->GetChildCount();
    // heavy rule (spacer, bar, spacer), then the footnote block.
    EXPECT_EQ(Height(body->GetChild(count - 2)), 20);
    EXPECT_EQ(Height(body->GetChild(count - 3)), 8 * 15);
    EXPECT_EQ(Height(body->GetChild(count - 4)), 20);
}

TEST_F(LabelGenTest, VitaminsArePairedAndAnOddOneStandsAlone)
{
    Options().SetVoluntaryNutrient(38, true);
    const std::vector<std::string> lines = BuildLines();
    const auto calcium = std::find(lines.begin(), lines.end(), "Calcium 20%\t•\tIron 10%");
    ASSERT_NE(calcium, lines.end());
    ASSERT_NE(calcium + 1, lines.end());
    EXPECT_EQ(*(calcium + 1), "Vitamin D 20%");

    // One per line for a label that puts the percentages in the %DV column.
    Options().SetVitMinPercentInColumn(true);
    const std::vector<std::string> column = BuildLines();
    EXPECT_TRUE(HasLine(column, "Vitamin A\t4\t%"));
    EXPECT_TRUE(HasLine(column, "Vitamin D\t20\t%"));
}

TEST_F(LabelGenTest, PotassiumRowOfTheTableOnlyWhenShown)
{
    Options().SetVoluntaryNutrient(58, true);
    const std::vector<std::string> lines = BuildLines();
    EXPECT_TRUE(HasLine(lines, "Potassium\t200mg\t6\t%"));
    EXPECT_TRUE(HasLine(lines, "Potassium\t3,500 mg\t3,500 mg"));
}

TEST_F(LabelGenTest, BilingualFullPanelBesideItsFootnoteIsSixPointEightInches)
{
    m_label.SetBilingual(true);
    m_label.SetShowStandardFootnote(true);
    m_label.SetFootnoteOrientation(2);
    m_label.SetProgramCalculatesLabelSize(true);
    ASSERT_TRUE(m_label.ShowsFullFootnote());
    const double storedWidth = m_label.GetSpacingWidth();
    const double storedArea = m_label.GetNutritionFactsAreaPercent();

    const std::vector<std::string> lines = BuildLines();
    const auto* generator = m_panel.GetGenerator();
    ASSERT_NE(generator, nullptr);
    CCompositeLabel::SizeRatios size;
    ASSERT_TRUE(generator->GetComputedSize(size));
    EXPECT_DOUBLE_EQ(size.widthInches, 6.8);
    EXPECT_DOUBLE_EQ(size.areaRatio, 3.5 / 6.8);
    EXPECT_EQ(m_panel.GetRoot()->GetStyle().GetFixedWidth(), static_cast<int>(6.8 * 1440));
    // The facts keep their 3.5 inches less the margins.
    EXPECT_EQ(Body(m_panel)->GetStyle().GetFixedWidth(), static_cast<int>(3.5 / 6.8 * (9792 - 180)));
    // Drawing stores nothing in the label's options.
    EXPECT_DOUBLE_EQ(m_label.GetSpacingWidth(), storedWidth);
    EXPECT_DOUBLE_EQ(m_label.GetNutritionFactsAreaPercent(), storedArea);

    // The bilingual title is broken at its language slash; the footnote
    // column's lines stand beside it.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 16), "Nutrition Facts\t");
    EXPECT_EQ(lines[1].substr(0, 20), "Datos de Nutrición\t");
    // The footnote stands in its own column beside the facts, its box recorded.
    EXPECT_EQ(m_panel.GetRoot()->GetChildCount(), 5);
    EXPECT_GT(m_label.GetFootnoteBoxWidth(), 0);
    EXPECT_GT(m_label.GetFootnoteBoxHeight(), 0);
    EXPECT_TRUE(HasLine(lines, "Calories per gram: / Calorías por gramo:") ||
                Joined(lines).find("Calories per gram: / Calorías por gramo:") != std::string::npos);

    // The frame outlines the footnote box at the top right apart from the
    // facts: below the box the right edge is the facts' edge.
    const QImage& image = m_panel.GetBitmap().GetImage();
    const int boxLeft = (m_panel.GetExtentWidth() - m_label.GetFootnoteBoxWidth()) / 2;
    const int belowBox = m_label.GetFootnoteBoxHeight() / 2 + 40;
    ASSERT_LT(belowBox, image.height() - 10);
    EXPECT_LT(image.pixelColor(boxLeft, belowBox).lightness(), 100);
    EXPECT_GT(image.pixelColor(image.width() - 2, belowBox).lightness(), 200);
    EXPECT_LT(image.pixelColor(image.width() - 2, 10).lightness(), 100);
}

TEST_F(LabelGenTest, CalculatedSizesOfTheFormats)
{
    struct Case
    {
        bool bilingual;
        int style;
        int orientation;
        double inches;
    } cases[] = {
        {false, 0, 1, 2.0}, {true, 0, 1, 3.5},  {false, 0, 3, 4.0},
        {true, 0, 3, 6.8},  {false, 1, 2, 2.0}, {true, 1, 2, 3.0},
    };
    for (const Case& c : cases) {
        m_label.SetBilingual(c.bilingual);
        Options().SetStyleFormat(c.style);
        m_label.SetShowStandardFootnote(true);
        m_label.SetFootnoteOrientation(c.orientation);
        std::unique_ptr<CCompositeLabel> generator = CLabelGeneratorFactory::CreateLabelGenerator(m_label);
        ASSERT_NE(generator, nullptr);
        generator->SetLabel(&m_label);
        EXPECT_DOUBLE_EQ(generator->ComputeLabelSize().widthInches, c.inches)
            << c.bilingual << " " << c.style << " " << c.orientation;
    }
}

// A format that keeps the base's size.
class CPlainFormat : public CUSCompositeLabel
{
public:
    void WriteBody(CElement*) override {}
};

TEST_F(LabelGenTest, BaseSizeIsTwoInchesOrTwoAndAQuarterBilingual)
{
    CPlainFormat format;
    format.SetLabel(&m_label);
    EXPECT_DOUBLE_EQ(format.ComputeLabelSize().widthInches, 2.0);
    m_label.SetBilingual(true);
    EXPECT_DOUBLE_EQ(format.ComputeLabelSize().widthInches, 2.25);
    EXPECT_DOUBLE_EQ(format.ComputeLabelSize().areaRatio, 1.0);
}

TEST_F(LabelGenTest, WidthHelpers)
{
    CElementStyle style;
    style.SetStretch(true);
    style.SetFixedSize(2880, 0);
    std::unique_ptr<CElement> root = CreateLayoutElement(style, kElementTable);
    CUSStandardAdultFull generator;
    generator.SetRoot(root.get());
    generator.SetLabel(&m_label);

    EXPECT_EQ(generator.GetMargin(), 90);
    EXPECT_EQ(generator.GetInnerWidth(), 2700);
    EXPECT_EQ(generator.GetAreaWidth(), 2700);
    EXPECT_EQ(generator.GetAreaWidthLessMargin(), 2700);
    EXPECT_EQ(generator.GetFirstColumnWidth(), 2700);
    EXPECT_EQ(generator.GetFirstColumnWidthLessHalfMargin(), 2700);
    EXPECT_EQ(generator.GetWrapWidth(), 2700);
    EXPECT_EQ(generator.GetSideAreaWidth(), 0);
    EXPECT_EQ(generator.GetSideAreaWidthLessMargin(), 0);
    EXPECT_TRUE(generator.IsLayoutValid());

    m_label.SetShowStandardFootnote(true);
    m_label.SetFootnoteOrientation(2);
    m_label.SetNutritionFactsAreaPercent(0.5);
    m_label.SetWrapTextPercent(0.5);
    EXPECT_EQ(generator.GetAreaWidth(), 1350);
    EXPECT_EQ(generator.GetAreaWidthLessMargin(), 1260);
    EXPECT_EQ(generator.GetFirstColumnWidth(), 1350);
    EXPECT_EQ(generator.GetFirstColumnWidthLessHalfMargin(), 1350);
    EXPECT_EQ(generator.GetRemainingWidth(), 0);
    EXPECT_EQ(generator.GetWrapWidth(), 675);
    EXPECT_EQ(generator.GetSideAreaWidth(), 1350);
    EXPECT_EQ(generator.GetSideAreaWidthLessMargin(), 1260);
    EXPECT_TRUE(generator.IsLayoutValid());

    // A root no wider than its margins has no room at all.
    root->GetStyle().SetFixedSize(180, 0);
    EXPECT_EQ(generator.GetInnerWidth(), 0);
    EXPECT_EQ(generator.GetAreaWidth(), 0);
    EXPECT_FALSE(generator.IsLayoutValid());
}

TEST_F(LabelGenTest, FactoryAndPlaceholder)
{
    std::unique_ptr<CCompositeLabel> full = CLabelGeneratorFactory::CreateLabelGenerator(m_label);
    EXPECT_NE(dynamic_cast<CUSStandardAdultFull*>(full.get()), nullptr);
    EXPECT_EQ(full->GetRoot(), nullptr);
    EXPECT_EQ(full->GetLabel(), nullptr);

    // A label kind without a generator gets a panel that says so.
    label_test::CTestLabel mexicanDual(std::make_unique<CLabelOptionMXDual>());
    EXPECT_EQ(CLabelGeneratorFactory::ChooseGenerator(mexicanDual), ELabelGeneratorKind::None);
    EXPECT_EQ(CLabelGeneratorFactory::CreateLabelGenerator(mexicanDual), nullptr);
    CNutritionFactsPanel panel;
    EXPECT_FALSE(panel.Build(nullptr, mexicanDual, 1.0));
    EXPECT_EQ(panel.GetGeneratorLabel(), nullptr);
    ASSERT_NE(panel.GetRoot(), nullptr);
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetPanelTextLines(dc, *panel.GetRoot()),
              std::vector<std::string>{"no panel for this label kind"});
    EXPECT_GT(panel.GetBitmapSize().cx, 0);

    EXPECT_EQ(panel.GetProblem(), CNutritionFactsPanel::EProblem::NoGenerator);

    // A later successful build replaces the placeholder.
    EXPECT_TRUE(panel.Build(nullptr, m_label, 1.0));
    EXPECT_EQ(panel.GetGeneratorLabel(), &m_label);
    EXPECT_EQ(panel.GetProblem(), CNutritionFactsPanel::EProblem::None);
}

// A width that cannot hold the margins and the body is refused with a
// placeholder, never drawn; output drawn directly builds no picture but has
// the same extent; the panel's last text keeps the bottom padding.
TEST_F(LabelGenTest, PanelSizeIsCheckedAndThePictureBuiltOnlyWhenAsked)
{
    m_label.SetProgramCalculatesLabelSize(true);
    ASSERT_TRUE(m_panel.Build(nullptr, m_label, 1.0));
    const int width = m_panel.GetExtentWidth();
    const int height = m_panel.GetExtentHeight();
    EXPECT_GT(m_panel.GetBitmapSize().cx, 0);
    CNutritionFactsPanel direct;
    ASSERT_TRUE(direct.Build(nullptr, m_label, 1.0, false));
    EXPECT_EQ(direct.GetBitmapSize().cx, 0);
    EXPECT_EQ(direct.GetExtentWidth(), width);
    EXPECT_EQ(direct.GetExtentHeight(), height);
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    int lowest = 0;
    for (const SPanelText& text : CollectPanelTexts(dc, *direct.GetRoot()))
        lowest = std::max<int>(lowest, text.rect.bottom);
    EXPECT_GE(height - lowest, CNutritionFactsPanel::kBottomPadding);

    m_label.SetProgramCalculatesLabelSize(false);
    m_label.SetSpacingWidth(0.1); // less than the two margins of 1/16 inch
    CNutritionFactsPanel narrow;
    EXPECT_FALSE(narrow.Build(nullptr, m_label, 1.0, false));
    EXPECT_EQ(narrow.GetProblem(), CNutritionFactsPanel::EProblem::LayoutInvalid);
    ASSERT_NE(narrow.GetRoot(), nullptr);
    EXPECT_EQ(GetPanelTextLines(dc, *narrow.GetRoot()),
              std::vector<std::string>{CNutritionFactsPanel::kInvalidLayoutText});
}

TEST_F(LabelGenTest, ScaledCopiesOfThePanelPicture)
{
    ASSERT_TRUE(m_panel.Build(nullptr, m_label, 1.0));
    gdi::CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    for (const int width : {100, 101}) {
        gdi::CBitmap copy;
        ASSERT_TRUE(m_panel.CreateScaledBitmap(dc, copy, width, 200));
        gdi::BITMAP info;
        copy.GetBitmap(&info);
        EXPECT_EQ(info.bmWidth, 104);
        EXPECT_EQ(info.bmHeight, 204);
    }
}

} // namespace
