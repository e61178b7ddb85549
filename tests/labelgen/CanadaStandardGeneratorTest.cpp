// The Canadian base machinery and the standard panels: kilojoules on the
// calories line, the percent sign after a blank, vitamin pairs, the footnote
// once per language with its daily-value table, the saturated + trans pair
// with its one raised percentage, and the full and simplified panels.

#include "labelgen/canada/CanadaStandard.h"
#include "labelgen/layout/Line.h"
#include "labelpage/PrinterPageMetrics.h"
#include "tests/labelgen/CanadaLabelGenFixture.h"

#include <algorithm>

namespace {

using labelgen_test::CanadaGenTest;

// Language numbers as SetLanguage and DailyValueText take them. 3, written as a bare number in the
// table test below, is Spanish.
constexpr int kEnglish = 1;
constexpr int kFrench = 2;

// Rows holding exactly two rules side by side: the separators between two
// full vitamin and mineral pairs.
int CountPairSeparators(const CElement& element)
{
    // Walks the whole element tree and adds up the matching rows. The child count is tested first,
    // so GetChild(1) is not asked for on an element with fewer than two children. A row that holds
    // two rules and anything else does not count.
    int count = 0;
    const int children = element.GetChildCount();
    if (children == 2 && dynamic_cast<const CLine*>(element.GetChild(0)) != nullptr &&
        dynamic_cast<const CLine*>(element.GetChild(1)) != nullptr)
        ++count;
    // The walk goes on below a matching row as well. An element without children adds nothing,
    // which ends the recursion.
    for (int i = 0; i < children; ++i)
        count += CountPairSeparators(*element.GetChild(i));
    return count;
}

TEST(CanadaDailyValueTable, FrenchValuesSeparateThousandsWithABlank)
{
    // Only language 2 turns the comma into a blank: "2,400 mg" gives "2 400 mg". A value without a
    // comma, such as "65 g", passes through unchanged, and so does every value in languages 1 and
    // 3.
    const struct
    {
        const char* value;
        int language;
        const char* expected;
    } cases[] = {
        {"2,000", kFrench, "2 000"},        {"2,400 mg", kFrench, "2 400 mg"},
        {"65 g", kFrench, "65 g"},          {"2,000", kEnglish, "2,000"},
        {"3,500 mg", kEnglish, "3,500 mg"}, {"2,500", 3, "2,500"}, // Spanish shares the French names only
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCanadaCompositeLabel::DailyValueText(c.value, c.language), c.expected)
            << c.value << " " << c.language;
}

TEST_F(CanadaGenTest, StandardFullPanelLineByLine)
{
    // With a single language each name stands alone. The percentages follow from the amounts and
    // the 2,000 calorie column of the table: fat 12 / 65 = 18.5 gives 18, cholesterol 30 / 300
    // gives 10, sodium 470 / 2,400 = 19.6 gives 20, carbohydrate 31 / 300 = 10.3 gives 10, and
    // fibre 3 / 25 gives 12.
    m_label.SetBilingual(false);
    const std::vector<std::string> lines = BuildLines();
    const std::vector<std::string> expected = {
        "Nutrition Facts",
        "Serving Size (40 g)",
        "Servings Per Container",
        "Amount\t% Daily Value*",
        "Calories\t250 (1050 kJ)",
        "Fat\t12 g\t18\t%",
        "Saturated Fat\t4 g",
        "+ Trans Fat\t0.5 g\t23\t%",
        "Cholesterol\t30 mg\t10\t%",
        "Sodium\t470 mg\t20\t%",
        "Carbohydrate\t31 g\t10\t%",
        "Fibre\t3 g\t12\t%",
        "Sugars\t5 g",
        "Protein\t5 g",
        "Vitamin A\t20 %\tVitamin C\t10 %",
        "Calcium\t10 %\tIron\t10 %",
        "*Based on a 2,000 calorie diet.",
        "Calories:\t2,000\t2,500",
        "Total Fat\tLess than\t65 g\t80 g",
        "Saturated + Trans\tLess than\t20 g\t25 g",
        "Cholesterol\tLess than\t300 mg\t300 mg",
        "Sodium\tLess than\t2,400 mg\t2,400 mg",
        "Total Carbohydrate\t300 g\t375 g",
        "Dietary Fibre\t25 g\t30 g",
        "Calories per gram:",
        "Fat 9\tCarbohydrate 4\tProtein 4",
    };
    // Comparing the whole vector pins the order as well as the texts, so a line too many fails
    // just as a missing one does.
    EXPECT_EQ(lines, expected) << Joined(lines);
}

TEST_F(CanadaGenTest, KilojoulesFollowTheCaloriesInParentheses)
{
    m_label.SetBilingual(false);
    EXPECT_TRUE(HasLine(BuildLines(), "Calories\t250 (1050 kJ)"));

    // The French row has no name of its own: the unit stays "kJ".
    m_label.SetBilingual(true);
    // The second argument is the language's place on the label, so French comes first and English
    // second.
    m_label.SetLanguage(kFrench, 1, 1);
    m_label.SetLanguage(kEnglish, 2, 1);
    m_label.RebuildNutrientRows();
    // Both languages call the row "Calories", so this line reads the same in either order. What it
    // pins is that the kilojoules appear once, after the joined names.
    EXPECT_TRUE(HasLine(BuildLines(), "Calories / Calories\t250 (1050 kJ)"));

    // Not shown: the figure alone, and never a nutrient line of its own.
    m_label.SetBilingual(false);
    // 129 is the kilojoule row. Switching it off has to remove the parentheses from the calories
    // line too, which is why the bare "250" is compared as a whole line.
    Options().SetVoluntaryNutrient(129, false);
    m_label.RebuildNutrientRows();
    const std::vector<std::string> lines = BuildLines();
    EXPECT_TRUE(HasLine(lines, "Calories\t250")) << Joined(lines);
    EXPECT_FALSE(Contains(lines, "kJ"));
    EXPECT_FALSE(Contains(lines, "kilojoules"));
}

TEST_F(CanadaGenTest, FrenchFirstLabelPrintsBothFootnotesWithTheirOwnTables)
{
    m_label.SetBilingual(true);
    m_label.SetLanguage(kFrench, 1, 1);
    m_label.SetLanguage(kEnglish, 2, 1);
    m_label.RebuildNutrientRows();
    const std::vector<std::string> lines = BuildLines();
    // The two tables can be told apart by their thousands separator alone: a blank in the French
    // heading line, a comma in the English one.
    const int french = IndexOf(lines, "Calories:\t2 000\t2 500");
    const int english = IndexOf(lines, "Calories:\t2,000\t2,500");
    // IndexOf answers a negative number for a line that is not there, so both results are checked
    // before they are used as positions in the vector.
    ASSERT_GE(french, 0) << Joined(lines);
    ASSERT_GE(english, 0) << Joined(lines);
    EXPECT_LT(french, english);
    EXPECT_EQ(lines[french + 1], "Lipides\tmoins de\t65 g\t80 g");
    EXPECT_EQ(lines[french + 2], "saturés + trans\tmoins de\t20 g\t25 g");
    EXPECT_TRUE(HasLine(lines, "Sodium\tmoins de\t2 400 mg\t2 400 mg"));
    EXPECT_TRUE(HasLine(lines, "Sodium\tLess than\t2,400 mg\t2,400 mg"));
    EXPECT_LT(IndexOf(lines, "Lipides 9\tGlucides 4\tProtéines 4"), english);
    EXPECT_GT(IndexOf(lines, "Fat 9\tCarbohydrate 4\tProtein 4"), english);
    EXPECT_TRUE(HasLine(lines, "Calories par gramme :"));
}

TEST_F(CanadaGenTest, PotassiumLineOfTheTableOnlyWhenThePanelShowsPotassium)
{
    m_label.SetBilingual(false);
    // Counts the lines from the calories heading up to, but not including, "Calories per gram:".
    // It answers -1 when either end is missing or they stand in the wrong order, so a missing
    // table cannot pass for a short one.
    const auto tableLines = [](const std::vector<std::string>& lines) {
        const int first = IndexOf(lines, "Calories:\t2,000\t2,500");
        const int last = IndexOf(lines, "Calories per gram:");
        return first >= 0 && last > first ? last - first : -1;
    };
    std::vector<std::string> lines = BuildLines();
    // The seven are calories, total fat, saturated + trans, cholesterol, sodium, total
    // carbohydrate and dietary fibre.
    EXPECT_EQ(tableLines(lines), 7) << Joined(lines);
    EXPECT_FALSE(HasLine(lines, "Potassium\t3,500 mg\t3,500 mg"));

    // 58 is potassium. Its nutrient line and its table line must appear together.
    Options().SetVoluntaryNutrient(58, true);
    m_label.RebuildNutrientRows();
    lines = BuildLines();
    EXPECT_EQ(tableLines(lines), 8) << Joined(lines);
    EXPECT_TRUE(HasLine(lines, "Potassium\t3,500 mg\t3,500 mg"));
    // 200 mg of the 3,500 mg in the table is 5.7 %, printed as 6.
    EXPECT_TRUE(HasLine(lines, "Potassium\t200 mg\t6\t%"));
}

TEST_F(CanadaGenTest, FootnoteOptions)
{
    m_label.SetBilingual(false);
    // Option 3006: no calories-per-gram lines.
    m_label.SetHide449Footnote(true);
    std::vector<std::string> lines = BuildLines();
    // Fibre is the last row of the daily-value table, so finding it shows that only the lines
    // after the table went away.
    EXPECT_TRUE(HasLine(lines, "Dietary Fibre\t25 g\t30 g"));
    EXPECT_FALSE(Contains(lines, "Calories per gram"));

    // No standard footnote: no footnote at all and no symbol on the heading.
    m_label.SetShowStandardFootnote(false);
    lines = BuildLines();
    EXPECT_TRUE(HasLine(lines, "Amount\t% Daily Value")) << Joined(lines);
    // "2,000" stands in the footnote sentence and in the table heading, so its absence rules out
    // both.
    EXPECT_FALSE(Contains(lines, "2,000"));
    // The last vitamin pair now closes the panel, with nothing printed after it.
    EXPECT_EQ(lines.back(), "Calcium\t10 %\tIron\t10 %");
}

TEST_F(CanadaGenTest, SaturatedAndTransShareOnePercentageRaisedBetweenTheirLines)
{
    m_label.SetBilingual(false);
    const std::vector<SPanelText> texts = BuildTexts();
    const SPanelText* saturated = FindText(texts, "Saturated Fat");
    const SPanelText* trans = FindText(texts, "+ Trans Fat");
    // The shared figure is the sum of both amounts against one daily value: 4 g + 0.5 g = 4.5 g of
    // 20 g, which is 22.5 % and prints as 23.
    const SPanelText* percent = FindText(texts, "23");
    ASSERT_NE(saturated, nullptr);
    ASSERT_NE(trans, nullptr);
    ASSERT_NE(percent, nullptr);
    // Asks for a second "23" after the first. Finding none shows that the percentage is not
    // repeated on the other line of the pair.
    EXPECT_EQ(FindText(texts, "23", 1), nullptr);
    // No separator: the trans line follows the saturated line directly.
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // The tops lie exactly one text line apart. A rule or any extra space between the two rows
    // would make the distance larger.
    EXPECT_EQ(trans->rect.top - saturated->rect.top, CGenerator::GetTextLineHeight(dc));
    // Middles are compared rather than tops, so the figure must be centred somewhere between the
    // two lines and level with neither.
    const int middle = (percent->rect.top + percent->rect.bottom) / 2;
    EXPECT_GT(middle, (saturated->rect.top + saturated->rect.bottom) / 2);
    EXPECT_LT(middle, (trans->rect.top + trans->rect.bottom) / 2);
    EXPECT_GT(percent->rect.left, trans->rect.right);

    // Without saturated and trans values the pair has no percentage.
    m_recipe->perServing.erase(18);
    m_recipe->perServing.erase(21);
    const std::vector<std::string> lines = BuildLines();
    const int index = IndexOf(lines, "Saturated Fat\t--");
    ASSERT_GE(index, 0) << Joined(lines);
    // A percentage would add further cells after a tab, as in "+ Trans Fat\t0.5 g\t23\t%", so the
    // exact comparison also proves that none is left.
    EXPECT_EQ(lines[index + 1], "+ Trans Fat\t--");
}

TEST_F(CanadaGenTest, FatPairLineIsSkippedWhenTheLabelHasNoSuchRow)
{
    // This label gets no recipe and no rebuilt rows, so it has neither a saturated (18) nor a
    // trans (21) row to write.
    label_test::CTestLabel bare(nullptr);
    CCanadaStandardFull generator;
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CPrinterPageMetrics metrics;
    CElementStyle style;
    style.SetFixedSize(2880, 0);
    std::unique_ptr<CElement> root = CreateLayoutElement(style, kElementTable);
    generator.SetRoot(root.get());
    // The generator is driven by hand here instead of through the panel, so it is given its root
    // and label and started with BeginGenerate before a single row is asked for.
    generator.SetLabel(&bare);
    generator.BeginGenerate(dc, metrics);
    CElement* column = root->AddChild(dc, 2700, 0, kElementCompositeColumn, 5, nullptr);
    EXPECT_EQ(generator.WriteFatPairRow(column, 21), nullptr);
    EXPECT_EQ(generator.WriteFatPairRow(column, 18), nullptr);
    // A null answer alone would not do: a skipped row must not leave an empty element behind in
    // the column either.
    EXPECT_EQ(column->GetChildCount(), 0);
}

TEST_F(CanadaGenTest, VitaminsStandInPairsWithTwoHairlinesBetweenFullPairs)
{
    m_label.SetBilingual(false);
    m_label.SetVitMinPercentInColumn(false);
    // The lines are not needed here, but the build is: the separators are counted in the element
    // tree it leaves in m_panel.
    BuildLines();
    // Four vitamins and minerals make two lines, A with C and calcium with iron, and so one gap
    // between them.
    EXPECT_EQ(CountPairSeparators(*m_panel.GetRoot()), 1);

    // A fifth vitamin: a third line with only its left half filled.
    Options().SetVoluntaryNutrient(39, true);
    m_label.RebuildNutrientRows();
    const std::vector<std::string> lines = BuildLines();
    // Three lines have two gaps. The half-filled last line is set off from the pair above it like
    // a full one.
    EXPECT_EQ(CountPairSeparators(*m_panel.GetRoot()), 2);
    EXPECT_TRUE(HasLine(lines, "Vitamin A\t20 %\tVitamin C\t10 %"));
    EXPECT_TRUE(HasLine(lines, "Calcium\t10 %\tIron\t10 %"));
    EXPECT_TRUE(HasLine(lines, "Vitamin D\t20 %")) << Joined(lines);

    // Bilingual: one per line, no pair separators.
    m_label.SetBilingual(true);
    // The percentage now stands in cells of its own, "20" and "%", where the paired form prints
    // "20 %" as one text.
    const std::vector<std::string> bilingual = BuildLines();
    EXPECT_TRUE(HasLine(bilingual, "Vitamin A / Vitamine A\t20\t%")) << Joined(bilingual);
    EXPECT_EQ(CountPairSeparators(*m_panel.GetRoot()), 0);
}

TEST_F(CanadaGenTest, CalorieLinesWithCaloriesFromFatAndFromSaturatedPlusTrans)
{
    // 1004 is the row for calories from fat, 1005 the one for calories from saturated + trans.
    Options().SetVoluntaryNutrient(1004, true);
    Options().SetVoluntaryNutrient(1005, true);
    m_label.RebuildNutrientRows();

    m_label.SetBilingual(false);
    std::vector<std::string> lines = BuildLines();
    // The heading splits here: "Amount" takes a line of its own and "% Daily Value*" another,
    // while the plain panel prints them together on one line.
    EXPECT_TRUE(HasLine(lines, "Amount")) << Joined(lines);
    // Two inches cannot hold the calories and the calories from fat apart:
    // the second stands at the right end of a line of its own.
    EXPECT_TRUE(HasLine(lines, "Calories\t250 (1050 kJ)")) << Joined(lines);
    EXPECT_TRUE(HasLine(lines, "Calories from Fat 110")) << Joined(lines);
    EXPECT_TRUE(Contains(lines, "Calories from Saturated"));
    EXPECT_TRUE(HasLine(lines, "% Daily Value*"));

    // Bilingual: each calorie row on its own line.
    m_label.SetBilingual(true);
    lines = BuildLines();
    EXPECT_TRUE(HasLine(lines, "Calories / Calories\t250 (1050 kJ)")) << Joined(lines);
    EXPECT_TRUE(Contains(lines, "Calories from Fat / Calories des lipides"));
}

TEST_F(CanadaGenTest, SimplifiedPanelEndsWithTheNotASignificantSourceSentences)
{
    UseKind(1, 0, 1);
    // Both amounts are present but round to 0, which moves their names from the nutrient lines
    // into the closing sentences.
    m_recipe->perServing[3] = 0.2; // fibre rounds to 0
    m_recipe->perServing[6] = 0.1; // sugars round to 0
    m_label.SetBilingual(true);
    const std::vector<std::string> lines = BuildLines();
    // The sentences may wrap over several lines, so they are looked for in the joined text and not
    // line by line.
    const std::string all = Joined(lines);
    EXPECT_FALSE(Contains(lines, "Calories per gram")) << all;
    EXPECT_FALSE(Contains(lines, "Fibre / Fibres")) << all;
    EXPECT_NE(all.find("Not a significant source of"), std::string::npos) << all;
    EXPECT_NE(all.find("Source négligeable de"), std::string::npos) << all;
    EXPECT_LT(all.find("Not a significant source of"), all.find("Source négligeable de"));
    // The heading has no asterisk, unlike the one on the full panel, which points to the footnote.
    EXPECT_TRUE(HasLine(lines, "Amount\t% Daily Value")) << all;
}

TEST_F(CanadaGenTest, StandardSizeRatios)
{
    CCanadaStandardFull full;
    // GetSizeRatios needs only the label and its options, so no panel is built. Each call
    // overwrites all four results.
    full.SetLabel(&m_label);
    CCanadaStandardSimplified simplified;
    simplified.SetLabel(&m_label);
    double width = 0;
    double wrap = 0;
    double first = 0;
    double area = 0;
    m_label.SetBilingual(false);
    m_label.SetShowStandardFootnote(false);
    m_label.SetVitMinPercentInColumn(true);
    full.GetSizeRatios(width, wrap, first, area);
    // The expected widths are whole sixteenths, such as 2.3125 = 37/16. They have exact binary
    // values, so comparing doubles for equality is sound.
    EXPECT_DOUBLE_EQ(width, 1.75);
    simplified.GetSizeRatios(width, wrap, first, area);
    EXPECT_DOUBLE_EQ(width, 1.625);
    m_label.SetShowStandardFootnote(true);
    full.GetSizeRatios(width, wrap, first, area);
    EXPECT_DOUBLE_EQ(width, 2.3125);
    m_label.SetBilingual(true);
    // Two settings change together, so 3.125 is the width for a bilingual label that also shows
    // nutrient 19, not for either change alone.
    Options().SetVoluntaryNutrient(19, true);
    full.GetSizeRatios(width, wrap, first, area);
    EXPECT_DOUBLE_EQ(width, 3.125);
    EXPECT_DOUBLE_EQ(first, 1.0);
    EXPECT_DOUBLE_EQ(area, 1.0);
}

} // namespace
