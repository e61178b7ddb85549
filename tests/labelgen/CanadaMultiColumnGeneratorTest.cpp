// The Canadian tabular, linear, aggregate and dual panels: the split of the
// nutrient rows and the filler rows of the shorter column, the flow of the
// linear pieces, the per-item columns of the aggregate panel and the dual
// panel's dagger and footnotes.

#include "labelgen/canada/CanadaAggregate.h"
#include "labelgen/canada/CanadaDual.h"
#include "labelgen/canada/CanadaLinear.h"
#include "labelgen/canada/CanadaTabular.h"
#include "labelgen/core/LabelGeneratorFactory.h"
#include "labelgen/layout/Text.h"
#include "labelpage/PrinterPageMetrics.h"
#include "tests/labelgen/CanadaLabelGenFixture.h"

#include <cstdlib>

namespace {

using labelgen_test::CanadaGenTest;

constexpr int kEnglish = 1;
constexpr int kFrench = 2;

std::vector<int> Keys(const std::vector<CLabelNutrientRow>& rows)
{
    std::vector<int> keys;
    for (const CLabelNutrientRow& row : rows)
        keys.push_back(row.nutrientKey);
    return keys;
}

TEST(CanadaTabularSplit, SearchesBelowAndAboveTheMiddleForATopLevelRow)
{
    // Eleven rows, all indented but the given ones: the rows are tried as
    // the start of the second column in the order 7, 8, 6, 9, 5, 10, 4, 11
    // (counted from 1); none top-level keeps all eleven in the first column.
    const struct
    {
        std::vector<int> topLevel; // indexes from 0
        int split;
    } cases[] = {
        {{6}, 6},    {{7, 5}, 7},  {{5, 8}, 5}, {{8, 4}, 8}, {{4, 9}, 4},
        {{9, 3}, 9}, {{3, 10}, 3}, {{10}, 10},  {{}, 11},    {{0, 1, 2}, 11},
    };
    for (const auto& c : cases) {
        std::vector<int> levels(11, 1);
        for (int index : c.topLevel)
            levels[index] = 0;
        EXPECT_EQ(CCanadaTabular::FindSplitIndex(levels), c.split) << testing::PrintToString(c.topLevel);
    }
    // Fewer than seven rows stay in one column.
    EXPECT_EQ(CCanadaTabular::FindSplitIndex({0, 0, 0, 0, 0, 0}), 6);
    EXPECT_EQ(CCanadaTabular::FindSplitIndex({}), 0);
    // Eight rows: the backward search stops at the third row and puts only
    // the first in the first column.
    EXPECT_EQ(CCanadaTabular::FindSplitIndex({0, 1, 1, 1, 1, 1, 1, 0}), 1);
}

TEST_F(CanadaGenTest, TabularFullSplitsTheRowsAndEndsBothColumnsLevel)
{
    UseKind(1, 1, 0);
    m_label.SetBilingual(false);
    m_label.SetVitMinPercentInColumn(false);
    const std::vector<std::string> lines = BuildLines();
    const auto* generator = dynamic_cast<const CCanadaTabularFull*>(m_panel.GetGenerator());
    ASSERT_NE(generator, nullptr);
    // Nine rows without the kilojoules; the second column starts with the
    // carbohydrate.
    EXPECT_EQ(Keys(generator->GetNutrientRowList()), (std::vector<int>{17, 18, 21, 22, 60, 2, 3, 6, 1}));
    EXPECT_EQ(generator->GetSplitIndex(), 5);
    EXPECT_EQ(Keys(generator->GetVitaminMineralList(0)), (std::vector<int>{26, 47}));
    EXPECT_EQ(Keys(generator->GetVitaminMineralList(1)), (std::vector<int>{37, 53}));
    EXPECT_TRUE(Contains(lines, "Vitamin A\t20 %\tCalcium\t10 %\tVitamin C\t10 %\tIron\t10 %"))
        << Joined(lines);
    EXPECT_TRUE(Contains(lines, "Calories\t250 (1050 kJ)"));
    EXPECT_TRUE(Contains(lines, "* DV = Daily Value"));

    // Both value columns: a margin-wide gap before each; the shorter second
    // column gets one filler row and both end level.
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CElement* body = m_panel.GetRoot()->GetChild(1);
    ASSERT_NE(body, nullptr);
    CElement* row = body->GetChild(0);
    ASSERT_EQ(row->GetChildCount(), 5);
    CElement* column0 = row->GetChild(2);
    CElement* column1 = row->GetChild(4);
    const auto fillers = [](CElement* column) {
        int count = 0;
        for (int i = 0; i < column->GetChildCount(); ++i) {
            const CElementStyle& style = column->GetChild(i)->GetStyle();
            if (style.GetFixedWidth() == 50 && style.GetFixedHeight() > 0)
                ++count;
        }
        return count;
    };
    EXPECT_EQ(fillers(column0), 0);
    EXPECT_EQ(fillers(column1), 1);
    // Level within one screen pixel (15 layout units): a filler stands for a
    // line and its separator, the separator's own rule aside.
    EXPECT_LE(std::abs(column0->GetSize(dc).cy - column1->GetSize(dc).cy), 15);
}

TEST_F(CanadaGenTest, TabularSimplifiedPutsTheTwoSentencesSideBySide)
{
    UseKind(1, 1, 1);
    m_label.SetBilingual(true);
    m_recipe->perServing[3] = 0.2;
    const std::vector<SPanelText> texts = BuildTexts();
    const auto* generator = dynamic_cast<const CCanadaTabularSimplified*>(m_panel.GetGenerator());
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->GetSplitIndex(), static_cast<int>(generator->GetNutrientRowList().size()));
    EXPECT_TRUE(generator->GetVitaminMineralList(1).empty());
    const SPanelText* english = nullptr;
    const SPanelText* french = nullptr;
    for (const SPanelText& t : texts) {
        if (english == nullptr && t.text.rfind("Not a significant source", 0) == 0)
            english = &t;
        if (french == nullptr && t.text.rfind("Source négligeable", 0) == 0)
            french = &t;
    }
    ASSERT_NE(english, nullptr);
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(english->rect.top, french->rect.top);
    EXPECT_LT(english->rect.right, french->rect.left);
    EXPECT_NE(FindText(texts, "Teneur"), nullptr);
}

// Rows of the tree whose first child is a text of blanks only.
int CountLinesStartingWithABlank(const CElement& element)
{
    int count = 0;
    if (element.GetChildCount() > 0) {
        const auto* first = dynamic_cast<const CText*>(element.GetChild(0));
        if (first != nullptr && first->GetStyle().GetText().find_first_not_of(' ') == std::string::npos)
            ++count;
        for (int i = 0; i < element.GetChildCount(); ++i)
            count += CountLinesStartingWithABlank(*element.GetChild(i));
    }
    return count;
}

TEST_F(CanadaGenTest, LinearPanelRunsTheNutrientsTogether)
{
    UseKind(1, 2, 0);
    m_label.SetBilingual(false);
    const std::vector<std::string> lines = BuildLines();
    const std::string all = Joined(lines);
    EXPECT_EQ(
        lines.front().rfind(
            "Nutrition Facts\tServing Size (40 g):\tServings Per Container:\tCalories\t250 (1050 kJ)", 0),
        0u)
        << all;
    EXPECT_TRUE(Contains(lines, "Fat\t12 g (18 %),\tSaturated Fat\t4 g +\tTrans Fat\t0.5 g (23 %),")) << all;
    EXPECT_TRUE(Contains(lines, "Vitamin A\t(20 %),")) << all;
    EXPECT_TRUE(Contains(lines, "Iron\t(10 %).\t% = % Daily Value")) << all;
    EXPECT_GE(lines.size(), 3u);
    EXPECT_EQ(CountLinesStartingWithABlank(*m_panel.GetRoot()), 0);

    // A narrow panel wraps more often, still never with a blank first.
    m_label.SetProgramCalculatesLabelSize(false);
    m_label.SetPanelWidth(2.0);
    m_label.SetBilingual(true);
    const std::vector<std::string> narrow = BuildLines();
    EXPECT_GT(narrow.size(), 2 * lines.size()) << Joined(narrow);
    EXPECT_EQ(CountLinesStartingWithABlank(*m_panel.GetRoot()), 0);
    // The second block is wholly French, with its own title and legend.
    const int french = IndexOf(narrow, "Valeur nutritive");
    EXPECT_TRUE(french > 0 || Contains(narrow, "Valeur nutritive\t")) << Joined(narrow);
    EXPECT_TRUE(Contains(narrow, "% = % valeur quotidienne"));
    EXPECT_TRUE(Contains(narrow, "Lipides\t12 g (18 %),"));
}

TEST_F(CanadaGenTest, LinearAppendStartsANewLineOnlyForAPieceThatDoesNotFit)
{
    CCanadaLinearFull generator;
    generator.SetLabel(&m_label);
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CPrinterPageMetrics metrics;
    CElementStyle style;
    style.SetFixedSize(8000, 0);
    std::unique_ptr<CElement> root = CreateLayoutElement(style, kElementTable);
    generator.SetRoot(root.get());
    generator.BeginGenerate(dc, metrics);
    const int lineWidth = generator.GetFirstColumnWidthLessHalfMargin();
    CElement* column = root->AddChild(dc, lineWidth, 0, kElementCompositeColumn, 5, nullptr);
    CElement* line = column->AddChild(dc, lineWidth, 0, kElementCompositeRow, 11, nullptr);
    const auto piece = [](const std::string& text) {
        return CGenerator::CreateTextElement(text, 0, 0, 0, 400, 7);
    };
    int used = 0;
    line = generator.AppendToLine(column, line, piece("Sodium 470 mg (20 %),"), 5, used);
    line = generator.AppendToLine(column, line, piece("Fat 12 g (18 %),"), 5, used);
    EXPECT_EQ(column->GetChildCount(), 1);
    ASSERT_EQ(line->GetChildCount(), 3); // piece, blank, piece
    EXPECT_EQ(used, line->GetChild(0)->GetWidth(dc) + line->GetChild(1)->GetWidth(dc) +
                        line->GetChild(2)->GetWidth(dc));
    CElement* first = line;
    line = generator.AppendToLine(column, line, piece(std::string(60, 'M')), 5, used);
    EXPECT_NE(line, first);
    EXPECT_EQ(column->GetChildCount(), 2);
    ASSERT_EQ(line->GetChildCount(), 1); // no blank at the start
    EXPECT_EQ(used, line->GetChild(0)->GetWidth(dc));
    // A piece wider than a whole line goes onto the empty line it is given.
    CElement* empty = column->AddChild(dc, lineWidth, 0, kElementCompositeRow, 11, nullptr);
    used = 0;
    line = generator.AppendToLine(column, empty, piece(std::string(120, 'W')), 5, used);
    EXPECT_EQ(line, empty);
    EXPECT_EQ(column->GetChildCount(), 3);
}

TEST_F(CanadaGenTest, LinearSimplifiedPutsTheLegendOnTheFirstLineAndEndsWithTheSentence)
{
    UseKind(1, 2, 1);
    m_label.SetBilingual(false);
    m_recipe->perServing[6] = 0.1;
    const std::vector<std::string> lines = BuildLines();
    const std::string all = Joined(lines);
    const std::size_t legend = all.find("% = % Daily Value");
    ASSERT_NE(legend, std::string::npos) << all;
    EXPECT_LT(legend, all.find("Fat\t12 g"));
    EXPECT_EQ(all.find("Sugars\t"), std::string::npos) << all;
    EXPECT_NE(all.find("Not a significant source of"), std::string::npos) << all;
}

TEST_F(CanadaGenTest, AggregatePanelHasOneValueColumnPerItem)
{
    UseKind(5, 0, 0);
    m_label.SetBilingual(true);
    AddSecondItem({{0, 400},
                   {17, 14},
                   {18, 5},
                   {21, 0.5},
                   {22, 10},
                   {60, 600},
                   {2, 45},
                   {3, 2},
                   {6, 20},
                   {1, 12},
                   {26, 300},
                   {37, 0},
                   {47, 330},
                   {53, 2.8}});
    auto third =
        label_test::MakeRecipe("granola", {{0, 120}, {17, 3}, {18, 1}, {21, 0}, {60, 30}}, 30, 2'000'102);
    m_label.AddRecipe(std::move(third));
    m_label.RebuildNutrientRows();
    m_label.GetLabelItem(1)->SetServingSize("1 bar, 1 cup milk", kEnglish);
    m_label.GetLabelItem(1)->SetServingSize("1 barre, 1 tasse de lait", kFrench);
    m_label.GetLabelItem(2)->SetServingSize("1/2 cup", kEnglish);

    const std::vector<std::string> lines = BuildLines();
    const std::string all = Joined(lines);
    EXPECT_TRUE(Contains(lines, "oat bar\toat bar with milk\tgranola")) << all;
    EXPECT_TRUE(Contains(lines, "Amount\t% DV*\tAmount\t% DV*\tAmount\t% DV*")) << all;
    EXPECT_TRUE(Contains(lines, "Teneur\t% VQ*\tTeneur\t% VQ*\tTeneur\t% VQ*")) << all;
    EXPECT_TRUE(Contains(lines, "Calories / Calories\t250\t400\t120")) << all;
    EXPECT_TRUE(Contains(lines, "Fat / Lipides\t12 g\t18\t%\t14 g\t22\t%\t3 g\t5\t%")) << all;
    EXPECT_TRUE(Contains(lines, "Saturated Fat / Lipides saturés\t4 g\t5 g\t1 g")) << all;
    EXPECT_TRUE(Contains(lines, "+ Trans Fat / lipides trans\t0.5 g\t0.5 g\t0 g")) << all;
    EXPECT_TRUE(Contains(lines, "23\t%\t28\t%\t5\t%")) << all;
    EXPECT_TRUE(Contains(lines, "Sugars / Sucres\t5 g\t20 g\t--")) << all;
    EXPECT_TRUE(Contains(lines, "* DV = Daily Value / VQ = valeur quotidienne")) << all;
    EXPECT_FALSE(Contains(lines, "kJ"));
    // The second item's serving in both languages; the third has no French
    // text, so no " / ".
    EXPECT_NE(all.find("1 bar, 1 cup milk"), std::string::npos) << all;
    EXPECT_NE(all.find("1 barre, 1 tasse"), std::string::npos) << all;
    CCanadaAggregateMultiProduct aggregate;
    aggregate.SetLabel(&m_label);
    EXPECT_EQ(aggregate.BuildItemServingSizeText(2).GetText(), "1/2 cup (30 g)");
    EXPECT_EQ(aggregate.BuildItemServingSizeText(1).GetText(),
              "1 bar, 1 cup milk / 1 barre, 1 tasse de lait (165 g)");
    EXPECT_EQ(aggregate.BuildItemServingSizeText(1).GetBreakPosition(), 17);
}

// Headings of two languages that one line of the amount-in footnote cannot
// hold within the rules: each language starts a line of its own and wraps
// within the body, so that nothing runs past the rules and the frame; the
// panel's check sees no text past its width.
TEST_F(CanadaGenTest, DualPanelWrapsAnAmountInFootnoteItsWidthCannotHold)
{
    UseKind(6, 0, 0);
    m_label.SetBilingual(true);
    m_recipe->SetName("Almond walnut butter cake mix");
    AddSecondItem({{0, 400}, {17, 14}, {18, 5}, {22, 30}, {60, 600}, {2, 45}, {1, 12}})
        .SetName("Almond walnut butter cake mix, prepared");
    const std::vector<std::string> lines = BuildLines();
    EXPECT_TRUE(HasLine(lines, "* Amount in Almond walnut butter cake mix")) << Joined(lines);
    EXPECT_TRUE(HasLine(lines, "/ Teneur de Almond walnut butter cake mix")) << Joined(lines);
    for (const int dpi : {150, 300, CNutritionFactsPanel::kPictureDpi}) {
        const std::vector<std::string>& faults = m_panel.CheckLayout(dpi);
        EXPECT_TRUE(faults.empty()) << dpi << " dpi: " << (faults.empty() ? std::string() : faults.front());
    }
}

TEST_F(CanadaGenTest, DualPanelMarksThePreparedItemOnlyWhenItAddsSomething)
{
    UseKind(6, 0, 0);
    m_label.SetBilingual(true);
    std::vector<std::string> lines = BuildLines();
    // One item: no dagger, no adds footnote.
    EXPECT_FALSE(Contains(lines, "†")) << Joined(lines);
    EXPECT_TRUE(Contains(lines, "* Amount in oat bar\t/ Teneur de oat bar")) << Joined(lines);

    label_test::CServingRecipe& prepared = AddSecondItem({{0, 400},
                                                          {17, 14},
                                                          {18, 5},
                                                          {21, 0.5},
                                                          {22, 30},
                                                          {60, 600},
                                                          {2, 45},
                                                          {3, 3},
                                                          {6, 5},
                                                          {1, 12},
                                                          {26, 300},
                                                          {37, 6},
                                                          {47, 330},
                                                          {53, 1.4}});
    lines = BuildLines();
    std::string all = Joined(lines);
    EXPECT_NE(all.find("milk†"), std::string::npos) << all;
    EXPECT_NE(all.find("† oat bar with milk adds 150 Calories"), std::string::npos) << all;
    EXPECT_NE(all.find("oat bar with milk ajoute 150"), std::string::npos) << all;
    EXPECT_TRUE(HasLine(lines, "Fat / Lipides\t12 g*\t18\t%\t22\t%")) << all;
    EXPECT_TRUE(HasLine(lines, "Calories / Calories\t250\t400")) << all;

    // One percentage per item between the saturated and trans lines.
    const std::vector<SPanelText> texts = BuildTexts();
    const SPanelText* saturated = FindText(texts, "Saturated Fat / Lipides saturés");
    const SPanelText* trans = FindText(texts, "+ Trans Fat / lipides trans");
    ASSERT_NE(saturated, nullptr);
    ASSERT_NE(trans, nullptr);
    for (const char* percent : {"23", "28"}) {
        const SPanelText* p = FindText(texts, percent);
        ASSERT_NE(p, nullptr) << percent;
        const int middle = (p->rect.top + p->rect.bottom) / 2;
        EXPECT_GT(middle, (saturated->rect.top + saturated->rect.bottom) / 2) << percent;
        EXPECT_LT(middle, (trans->rect.top + trans->rect.bottom) / 2) << percent;
    }

    // Cholesterol on options that hide its percentage: name and amount only.
    m_label.SetOption6000(true);
    EXPECT_TRUE(HasLine(BuildLines(), "Cholesterol / Cholestérol\t30 mg"));
    m_label.SetOption6000(false);
    EXPECT_TRUE(HasLine(BuildLines(), "Cholesterol / Cholestérol\t30 mg\t10\t%\t10\t%"));

    // Option 515: neither the dagger nor the footnote.
    m_label.SetBooleanOption(515, true);
    all = Joined(BuildLines());
    EXPECT_EQ(all.find("†"), std::string::npos) << all;
    m_label.SetBooleanOption(515, false);

    // Nothing added: neither.
    prepared.perServing = labelgen_test::CanadianOatBar();
    m_label.RebuildNutrientRows();
    all = Joined(BuildLines());
    EXPECT_EQ(all.find("†"), std::string::npos) << all;
}

TEST(CanadaGeneratorFactory, EveryCanadianKindHasItsGenerator)
{
    const struct
    {
        int labelType;
        int elementType;
        int styleFormat;
        const char* className;
    } cases[] = {
        {1, 0, 0, "CCanadaStandardFull"},
        {1, 0, 1, "CCanadaStandardSimplified"},
        {1, 1, 0, "CCanadaTabularFull"},
        {1, 1, 1, "CCanadaTabularSimplified"},
        {1, 2, 0, "CCanadaLinearFull"},
        {1, 2, 1, "CCanadaLinearSimplified"},
        {5, 0, 0, "CCanadaAggregateMultiProduct"},
        {6, 0, 0, "CCanadaDualPrepared"},
    };
    for (const auto& c : cases) {
        const ELabelGeneratorKind kind =
            ChooseLabelGenerator(1, c.labelType, c.elementType, c.styleFormat, 0);
        ASSERT_EQ(GetLabelGeneratorClassName(kind), c.className);
        std::unique_ptr<CCompositeLabel> generator = CLabelGeneratorFactory::CreateGenerator(kind);
        ASSERT_NE(generator, nullptr) << c.className;
        EXPECT_NE(dynamic_cast<CCanadaCompositeLabel*>(generator.get()), nullptr) << c.className;
    }
}

} // namespace
