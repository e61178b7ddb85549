// The United States tabular panels: the split of the nutrient rows into two
// columns, the vitamin pairs of each column, the padding of the shorter
// column, the panel sizes and the panels built through the panel object.

#include "labelgen/core/LabelGeneratorFactory.h"
#include "labelgen/core/PanelGeometry.h"
#include "labelgen/core/PanelTexts.h"
#include "labelgen/us/USTabular.h"
#include "labelpage/PrinterPageMetrics.h"
#include "tests/labelgen/LabelGenFixture.h"

namespace {

using labelgen_test::LabelGenTest;

// The result is the index of the row that opens the second column, so a result equal to the row
// count leaves that column empty. In the first three cases the middle is row 5: it is taken when
// top-level, otherwise a top-level neighbour is, and row 6 is preferred to row 4 when both
// qualify. The ten-row case expects 1 although row 1 is itself indented, so a caller cannot assume
// that the row at the split is top-level.
TEST(USTabularSplit, SearchesForATopLevelRowNearTheMiddle)
{
    const struct
    {
        const char* what;
        std::vector<int> levels;
        int columns;
        int split;
    } cases[] = {
        {"rows 5 and 6 indented, row 4 top-level", {0, 0, 1, 0, 0, 1, 1, 0, 0}, 2, 4},
        {"row 5 top-level", {0, 1, 0, 0, 1, 0, 1, 0, 0}, 2, 5},
        {"forward wins a tie", {0, 0, 0, 0, 0, 1, 0, 0, 0}, 2, 6},
        {"everything from row 3 indented", {0, 0, 0, 1, 1, 1, 1, 1, 1}, 2, 9},
        {"all indented", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 2, 9},
        {"backward reaches row 1 first", {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 2, 1},
        {"one value column never splits", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 9},
        {"two rows", {0, 0}, 2, 1},
        {"two rows, the second indented", {0, 1}, 2, 2},
        {"one row", {0}, 2, 1},
        {"no rows", {}, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUSTabular::FindSplitIndex(c.levels, c.columns), c.split) << c.what;
}

// The expected values follow (k / 2) % 2. For k = 4 the pair number is 2, which is even, so the
// row returns to list 0. For k = 6 the pair number is 3 and the row goes to list 1.
TEST(USTabularSplit, VitaminPairsAlternateBetweenTheLists)
{
    const int expected[] = {0, 0, 1, 1, 0, 0, 1};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(CUSTabular::PairListIndex(k), expected[k]) << k;
}

// Keeps the order of the rows, so comparing two key lists checks the sequence as well as the
// membership.
std::vector<int> Keys(const std::vector<CLabelNutrientRow>& rows)
{
    std::vector<int> keys;
    for (const CLabelNutrientRow& row : rows)
        keys.push_back(row.nutrientKey);
    return keys;
}

TEST_F(LabelGenTest, TabularFullDistributesFiveVitaminsInPairs)
{
    // Brings the count to five, an odd number, so the last pair has one member and the uneven end
    // of the distribution is covered.
    Options().SetVoluntaryNutrient(38, true);
    std::vector<int> all;
    // The label holds the row cursor itself, so the walk has to start from a reset one. The loop
    // leaves the cursor at the end, and the distributions below must still see the five rows.
    m_label.ResetNutrientRowCursor();
    CLabelNutrientRow row;
    while (m_label.GetNextVitaminMineralRow(row, CLabelInterface::kShownRow))
        all.push_back(row.nutrientKey);
    // Fatal on purpose, because the expectations below index up to all[4].
    ASSERT_EQ(all.size(), 5u);

    CUSTabularAdultFull full;
    full.SetLabel(&m_label);
    full.DistributeVitaminMineralRows();
    // Rows 0 and 1 form the first pair and go to list 0, rows 2 and 3 go to list 1, and the lone
    // row 4 comes back to list 0.
    EXPECT_EQ(Keys(full.GetVitaminMineralList(0)), (std::vector<int>{all[0], all[1], all[4]}));
    EXPECT_EQ(Keys(full.GetVitaminMineralList(1)), (std::vector<int>{all[2], all[3]}));

    CUSTabularAdultSimplified simplified;
    simplified.SetLabel(&m_label);
    simplified.DistributeVitaminMineralRows();
    // With a single value column nothing alternates: list 0 takes the five rows in label order and
    // list 1 stays empty.
    EXPECT_EQ(Keys(simplified.GetVitaminMineralList(0)), all);
    EXPECT_TRUE(simplified.GetVitaminMineralList(1).empty());
}

TEST_F(LabelGenTest, TabularSplitOfTheLabelRowsKeepsSubNutrientsTogether)
{
    CUSTabularAdultFull full;
    full.SetLabel(&m_label);
    std::vector<CLabelNutrientRow> rows;
    full.SplitNutrientRows(rows);
    ASSERT_GE(rows.size(), 2u);
    const int split = full.GetSplitIndex();
    // Both bounds are fatal checks. They show that each column receives at least one row, and they
    // keep the index into rows below within range.
    ASSERT_GT(split, 0);
    ASSERT_LT(split, static_cast<int>(rows.size()));
    // A row with a level above 0 belongs to the nutrient above it. If one opened column 1, it
    // would be parted from its parent at the foot of column 0.
    EXPECT_LE(rows[static_cast<std::size_t>(split)].GetIndentLevel(), 0);

    CUSTabularAdultSimplified simplified;
    simplified.SetLabel(&m_label);
    simplified.SplitNutrientRows(rows);
    EXPECT_EQ(simplified.GetSplitIndex(), static_cast<int>(rows.size()));
}

// Sets the column heights that the nutrient columns would have written.
class CEqualizeProbe : public CUSTabularAdultFull
{
public:
    // Stands in for generating real nutrient rows, so that the padding can be tested with exact
    // heights.
    void SetHeights(int h0, int h1)
    {
        m_columnHeights[0] = h0;
        m_columnHeights[1] = h1;
    }
};

// The shorter column gets one spacer child and the other gets none. The sides are not symmetrical:
// for 300/500 column 0 is padded by the difference, 200, while for 500/300 column 1 is padded by
// 240, which is 40 more than the difference. Equal heights add no spacer. An expected value of -1
// stands for no child.
TEST_F(LabelGenTest, TabularEqualizeColumnsPadsTheShorterColumn)
{
    const struct
    {
        int h0;
        int h1;
        int pad0;
        int pad1;
    } cases[] = {{300, 500, 200, -1}, {500, 300, -1, 240}, {400, 400, -1, -1}};
    for (const auto& c : cases) {
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CPrinterPageMetrics metrics;
        CElementStyle style;
        style.SetFixedSize(10000, 0);
        // The test owns the element tree and the probe is given a raw pointer to it. Since root is
        // declared before the probe, it is also destroyed after it.
        std::unique_ptr<CElement> root = CreateLayoutElement(style, kElementCompositeRow);
        CEqualizeProbe probe;
        probe.SetRoot(root.get());
        probe.BeginGenerate(dc, metrics);
        CElement* column0 = root->AddChild(dc, 1000, 0, kElementCompositeColumn, 5, nullptr);
        CElement* column1 = root->AddChild(dc, 1000, 0, kElementCompositeColumn, 5, nullptr);
        // Set after BeginGenerate and directly before EqualizeColumns, so the heights compared are
        // the ones from the table.
        probe.SetHeights(c.h0, c.h1);
        probe.EqualizeColumns(column0, column1);
        // Returns -1 for a column without children and -2 for one with several. No case expects
        // -2, so a stray second spacer fails the comparison instead of passing unnoticed.
        const auto padOf = [](CElement* column) {
            if (column->GetChildCount() != 1)
                return column->GetChildCount() == 0 ? -1 : -2;
            EXPECT_EQ(column->GetChild(0)->GetStyle().GetFixedWidth(), 50);
            return column->GetChild(0)->GetStyle().GetFixedHeight();
        };
        EXPECT_EQ(padOf(column0), c.pad0) << c.h0 << "/" << c.h1;
        EXPECT_EQ(padOf(column1), c.pad1) << c.h0 << "/" << c.h1;
    }
}

// The widths are in inches. The first-column ratio is taken of the facts alone, and the area ratio
// is the share of the facts in the whole width. The same label goes through the steps, so each one
// starts from the settings the previous one left.
TEST_F(LabelGenTest, TabularSizeRatios)
{
    CUSTabularAdultFull full;
    full.SetLabel(&m_label);
    double width = 0;
    double wrap = 0;
    double first = 0;
    double area = 0;

    // Bilingual with Calories from Fat displayed: 2.6 + 2 x 3.0.
    m_label.SetBilingual(true);
    m_label.SetShowStandardFootnote(false);
    full.GetSizeRatios(width, wrap, first, area);
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which sums such as 2.6 + 6.0 need
    // because they have no exact binary form.
    EXPECT_DOUBLE_EQ(width, 8.6);
    EXPECT_DOUBLE_EQ(first, 2.6 / 8.6);
    EXPECT_DOUBLE_EQ(area, 1.0);
    EXPECT_DOUBLE_EQ(wrap, 1.0);

    // The side footnote adds 2.75 inches; the facts keep theirs.
    m_label.SetShowStandardFootnote(true);
    full.GetSizeRatios(width, wrap, first, area);
    EXPECT_DOUBLE_EQ(width, 11.35);
    EXPECT_DOUBLE_EQ(area, 8.6 / 11.35);

    // Monolingual Spanish: 2 x 1.75 + 1.5, and 2.0 for the side footnote.
    m_label.SetBilingual(false);
    m_label.SetLanguage(3, 1, 0);
    full.GetSizeRatios(width, wrap, first, area);
    EXPECT_DOUBLE_EQ(width, 7.0);
    // Divided by 5.0, the facts without the footnote, and not by the total of 7.0.
    EXPECT_DOUBLE_EQ(first, 1.5 / 5.0);
    EXPECT_DOUBLE_EQ(area, 5.0 / 7.0);
    m_label.SetLanguage(1, 1, 0);

    // The simplified format has one value column and never a side footnote.
    CUSTabularAdultSimplified simplified;
    simplified.SetLabel(&m_label);
    Options().SetStyleFormat(1);
    simplified.GetSizeRatios(width, wrap, first, area);
    // This is 1.5 plus one value column of 1.75. The standard footnote is still switched on from
    // the steps above, so an area ratio of 1.0 shows that it takes no width here.
    EXPECT_DOUBLE_EQ(width, 3.25);
    EXPECT_DOUBLE_EQ(area, 1.0);
}

int CountText(const std::vector<SPanelText>& texts, const std::string& text)
{
    int n = 0;
    for (const SPanelText& t : texts)
        n += t.text == text ? 1 : 0;
    return n;
}

// Returns the first exact match in collection order, or null. The pointer goes into the given
// vector, so that vector must outlive it; the tests keep it in a local variable for this reason.
const SPanelText* FindText(const std::vector<SPanelText>& texts, const std::string& text)
{
    for (const SPanelText& t : texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

class TabularPanelTest : public LabelGenTest
{
protected:
    // The language and footnote settings have to be on the label before this call, since the panel
    // is built here. The panel belongs to the fixture, so a test can still examine its geometry
    // afterwards.
    std::vector<SPanelText> Build(int style)
    {
        m_label.SetLabelElementType(1);
        Options().SetStyleFormat(style);
        m_label.SetProgramCalculatesLabelSize(true);
        // A fatal ASSERT cannot be used here, because it returns without a value and this method
        // returns one.
        EXPECT_TRUE(m_panel.Build(nullptr, m_label, 1.0));
        gdi::CDC dc;
        dc.CreateCompatibleDC(nullptr);
        return CollectPanelTexts(dc, *m_panel.GetRoot());
    }
};

TEST_F(TabularPanelTest, FullPanelHasTwoNutrientColumnsAndASideFootnote)
{
    m_label.SetShowStandardFootnote(true);
    const std::vector<SPanelText> texts = Build(0);
    // One heading for each of the two nutrient columns. Calories from Fat stands outside them and
    // so appears once.
    EXPECT_EQ(CountText(texts, "Amount / Serving"), 2);
    EXPECT_EQ(CountText(texts, "% Daily Value*"), 2);
    EXPECT_EQ(CountText(texts, "Calories from Fat"), 1);
    // Column 1 starts at a top-level nutrient beside column 0's first line.
    const SPanelText* fat = FindText(texts, "Total Fat");
    const SPanelText* carbohydrate = FindText(texts, "Total Carbohydrate");
    ASSERT_NE(fat, nullptr);
    ASSERT_NE(carbohydrate, nullptr);
    EXPECT_EQ(fat->rect.top, carbohydrate->rect.top);
    EXPECT_LT(fat->rect.right, carbohydrate->rect.left);
    // The vitamin pairs: A and C in column 0, calcium and iron in column 1.
    const SPanelText* a = FindText(texts, "Vitamin A 4%");
    const SPanelText* calcium = FindText(texts, "Calcium 20%");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(calcium, nullptr);
    EXPECT_EQ(a->rect.top, calcium->rect.top);
    // The full footnote stands right of the columns.
    const SPanelText* perGram = FindText(texts, "Calories per gram:");
    ASSERT_NE(perGram, nullptr);
    EXPECT_GT(perGram->rect.left, calcium->rect.right);
}

// A bilingual panel names its vitamins and minerals in both languages, as
// every other line of it; a pair the line cannot hold puts its second
// nutrient on a line of its own.
TEST_F(TabularPanelTest, BilingualVitaminLinesNameEachNutrientInBothLanguages)
{
    m_label.SetShowStandardFootnote(true);
    m_label.SetBilingual(true);
    const std::vector<SPanelText> texts = Build(0);
    const SPanelText* a = FindText(texts, "Vitamin A / Vitamina A 4%");
    const SPanelText* calcium = FindText(texts, "Calcium / Calcio 20%");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(calcium, nullptr);
    // FindText compares whole texts, so this fails if an English-only vitamin line is printed
    // beside the bilingual one.
    EXPECT_EQ(FindText(texts, "Vitamin A 4%"), nullptr);
    EXPECT_EQ(a->rect.top, calcium->rect.top);
    EXPECT_LT(a->rect.right, calcium->rect.left);
    for (const int dpi : {150, 300}) {
        const std::vector<std::string> faults =
            CheckPanelGeometry(*m_panel.GetRoot(), m_panel.GetExtentWidth(), m_panel.GetExtentHeight(), dpi,
                               8, CNutritionFactsPanel::kBottomPadding);
        // GoogleTest evaluates the streamed message only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(faults.empty()) << dpi << " dpi: " << faults.front();
    }
}

TEST_F(TabularPanelTest, SimplifiedPanelHasOneColumnAndTheShortFootnote)
{
    m_label.SetShowStandardFootnote(true);
    const std::vector<SPanelText> texts = Build(1);
    EXPECT_EQ(CountText(texts, "Amount / Serving"), 1);
    EXPECT_EQ(CountText(texts, "% Daily Value*"), 1);
    // The footnote is switched on, yet the simplified format prints its short form, which lacks
    // this line.
    EXPECT_EQ(FindText(texts, "Calories per gram:"), nullptr);
    const SPanelText* fat = FindText(texts, "Total Fat");
    const SPanelText* carbohydrate = FindText(texts, "Total Carbohydrate");
    ASSERT_NE(fat, nullptr);
    ASSERT_NE(carbohydrate, nullptr);
    // Both nutrients share one column here: the same left edge, with carbohydrate further down. In
    // the full format they stand side by side at the same height.
    EXPECT_GT(carbohydrate->rect.top, fat->rect.top);
    EXPECT_EQ(carbohydrate->rect.left, fat->rect.left);
}

} // namespace

namespace {

// The bilingual %DV reference table beside a tabular panel: each cell's
// languages on lines of their own, the columns as wide as their texts, no text
// over another, and the parts of fat and carbohydrate indented.
TEST_F(TabularPanelTest, BilingualReferenceTableKeepsItsColumnsApart)
{
    m_label.SetShowStandardFootnote(true);
    m_label.SetBilingual(true);
    const std::vector<SPanelText> texts = Build(0);
    for (const int dpi : {150, 300}) {
        const std::vector<std::string> faults =
            CheckPanelGeometry(*m_panel.GetRoot(), m_panel.GetExtentWidth(), m_panel.GetExtentHeight(), dpi,
                               8, CNutritionFactsPanel::kBottomPadding);
        EXPECT_TRUE(faults.empty()) << dpi << " dpi: " << faults.front();
    }
    // Whole texts are matched, so these lookups find cells that hold one language alone and pass
    // over lines that join two languages with a slash.
    const SPanelText* fat = FindText(texts, "Total Fat");
    const SPanelText* saturated = FindText(texts, "Saturated Fat");
    const SPanelText* grasa = FindText(texts, "Grasa Saturada");
    const SPanelText* lessThan = FindText(texts, "Less than");
    const SPanelText* menos = FindText(texts, "Menos de");
    ASSERT_NE(fat, nullptr);
    ASSERT_NE(saturated, nullptr);
    ASSERT_NE(grasa, nullptr);
    ASSERT_NE(lessThan, nullptr);
    ASSERT_NE(menos, nullptr);
    EXPECT_GT(saturated->rect.left, fat->rect.left);
    EXPECT_EQ(grasa->rect.left, saturated->rect.left);
    // The Spanish name stands below the English one at the same indent, which shows that the cell
    // breaks between its languages.
    EXPECT_GT(grasa->rect.top, saturated->rect.top);
    EXPECT_EQ(menos->rect.left, lessThan->rect.left);
    EXPECT_GT(lessThan->rect.left, fat->rect.left);
}

} // namespace
