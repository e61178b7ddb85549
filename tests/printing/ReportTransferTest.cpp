// The rows the additional-report transfers write into the report tables for
// a sample recipe, for every report data type, on both database engines.

#include "tests/printing/ReportFixture.h"

using namespace report_test;

namespace {

class ReportTransferTest : public ReportTablesTest
{
};

// Rows per table (in kTables order) for each data type.
struct RowCounts
{
    long dataType;
    std::array<long, 7> rows;
};

TEST_P(ReportTransferTest, EachDataTypeWritesItsTables)
{
    // The single-nutrient report (3) writes the spreadsheet's rows for its
    // field list.
    const std::vector<RowCounts> cases = {
        {1, {1, 2, 1, 0, 0, 0, 0}}, {2, {0, 0, 1, 0, 2, 1, 0}}, {3, {1, 2, 1, 0, 0, 0, 0}},
        {4, {0, 0, 1, 0, 2, 1, 0}}, {5, {0, 0, 1, 0, 2, 1, 0}}, {6, {0, 1, 1, 0, 0, 0, 0}},
        {7, {0, 5, 1, 0, 0, 0, 0}}, {8, {0, 0, 1, 0, 9, 0, 0}},
    };
    for (const RowCounts& c : cases) {
        SCOPED_TRACE(c.dataType);
        std::string error;
        ASSERT_TRUE(Run(c.dataType, *recipe_, kOwner, error)) << error;
        for (std::size_t t = 0; t < kTables.size(); ++t)
            EXPECT_EQ(Count(kTables[t], kRecipeKey + c.dataType), c.rows[t]) << kTables[t];
        EXPECT_EQ(Rows(L"ReportDocumentRecipe", kRecipeKey + c.dataType, {L"Name"}),
                  std::vector<std::string>{"Shortbread"});
    }
}

TEST_P(ReportTransferTest, SpreadsheetHeaderAndDetailRows)
{
    std::string error;
    ASSERT_TRUE(Run(1, *recipe_, kOwner, error)) << error;
    EXPECT_EQ(Rows(L"ReportHeader", kRecipeKey + 1,
                   {L"ColumnCount", L"Col1", L"Col1_type", L"Col2", L"Col3", L"Col3_type", L"Col4", L"Col5",
                    L"Col6", L"Col6_type", L"Col7"}),
              std::vector<std::string>{"6|Amount|3|Measure|Fat (g)|0|Prot (g)|Notes|Undefined|-1|<null>"});
    // Amount, the measure's abbreviation, fat, protein; 10080 and 10999 are
    // no item fields, so the row stops there.
    EXPECT_EQ(Rows(L"ReportDetails", kRecipeKey + 1,
                   {L"RowType", L"Item", L"Component", L"Col1", L"Col2", L"Col3", L"Col4", L"Col5"},
                   L"RowOrder"),
              (std::vector<std::string>{"1|Shortbread|Flour|200|g|2.0|20.0|<null>",
                                        "1|Shortbread|Butter|50|g|40.0|0.5|<null>"}));
}

TEST_P(ReportTransferTest, AnalysisRowsAndLabelRow)
{
    std::string error;
    ASSERT_TRUE(Run(2, *recipe_, kOwner, error)) << error;
    EXPECT_EQ(Rows(L"ReportAnalysis", kRecipeKey + 2,
                   {L"Description", L"NutrientKey", L"NutrientType", L"DisplayValue", L"Per100gValue",
                    L"LabelValue"}),
              (std::vector<std::string>{"Fat (g)|17|1|42.0|16.8|", "Protein (g)|1|1|20.5|8.2|"}));
    EXPECT_EQ(Rows(L"ReportLabel", kRecipeKey + 2, {L"Notes"}),
              std::vector<std::string>{"Chill before baking"});
}

// The label row's allergen statement puts its two sentences on lines of their
// own, taken apart by the recipe: a "|" in the recipe's name or in a sentence
// of its own is no joint.
TEST_P(ReportTransferTest, TheLabelRowsAllergenSentencesStandOnLinesOfTheirOwn)
{
    recipe_->SetName("Oil | canola \"x\", y");
    CAllergenStatementInfo stored;
    stored.SetAllergenStatement("Contains Milk.|May contain Nuts.", 1);
    recipe_->SetAllergenStatementInfo(stored);
    const struct
    {
        bool contains, mayContain;
        const char* expected;
    } cases[] = {
        {true, true, "Contains Milk.\r\nMay contain Nuts."},
        {true, false, "Contains Milk."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        recipe_->SetUseStaticAllergenStatement(c.contains);
        recipe_->SetUseStaticAdditionalAllergenStatement(c.mayContain);
        std::string error;
        ASSERT_TRUE(Run(2, *recipe_, kOwner, error)) << error;
        EXPECT_EQ(Rows(L"ReportLabel", kRecipeKey + 2, {L"AllergenStatement"}),
                  std::vector<std::string>{c.expected});
    }
}

TEST_P(ReportTransferTest, DairyDensityAndItsMissingValue)
{
    std::string error;
    ASSERT_TRUE(Run(6, *recipe_, kOwner, error)) << error;
    EXPECT_EQ(Rows(L"ReportDetails", kRecipeKey + 6, {L"Item", L"Component", L"Col1", L"Col2", L"Col3"}),
              std::vector<std::string>{"Shortbread|Dairy Density Values|42.0|32.0|250.0"});

    std::unique_ptr<CRecipe> noFat = MakeRecipe(false);
    EXPECT_FALSE(Run(6, *noFat, kOwner, error));
    EXPECT_EQ(error, "Missing required data for Fat.");
    EXPECT_EQ(Count(L"ReportDetails", kRecipeKey + 6), 0);
    EXPECT_EQ(Count(L"ReportDocumentRecipe", kRecipeKey + 6), 0);
}

TEST_P(ReportTransferTest, ProteinQualityGroups)
{
    std::string error;
    ASSERT_TRUE(Run(8, *recipe_, kOwner, error)) << error;
    const std::vector<std::string> rows =
        Rows(L"ReportAnalysis", kRecipeKey + 8,
             {L"Description", L"DisplayValue", L"LabelValue", L"LabelPercent", L"Per100gValue", L"RDI"});
    ASSERT_EQ(rows.size(), 9u);
    // Histidine 0.5 g of 20.5 g protein: 24.4 mg/g, 135 % of 18.
    EXPECT_EQ(rows[0], "Histidine|24.4|18|135|<null>|<null>");
    // Methionine and cystine together: 0.8 g, 39 mg/g, 156 % of 25.
    EXPECT_EQ(rows[4], "Methionine + Cystine|39.0|25|156|<null>|<null>");
    EXPECT_EQ(rows[1], "Isoleucine|0|25|0|<null>|<null>");
}

TEST_P(ReportTransferTest, MyPlateRowsAndPersonPass)
{
    std::string error;
    ASSERT_TRUE(Run(7, *recipe_, kOwner, error)) << error;
    const std::vector<std::string> rows = Rows(
        L"ReportDetails", kRecipeKey + 7,
        {L"RowType", L"Item", L"Component", L"Col1", L"Col2", L"Col3", L"Col4", L"Col5", L"Col6", L"Col7"},
        L"RowType");
    ASSERT_EQ(rows.size(), 5u);
    // No comparison profile: the lowest calorie pattern (3 oz grains, 1 cup
    // vegetables, 1 cup fruits, 2 cups dairy, 2 oz protein foods).
    EXPECT_EQ(rows[0], "0|Shortbread|Pyramid Recommendation Values|Grains Intake|233|100|7.0 oz equivalent|"
                       "Grains Recommended|100|3 oz equivalent");
    // Neither food gives fruits: the row says so, with no percent, and the
    // recommendation stays.
    EXPECT_EQ(rows[2], "2|Shortbread|Pyramid Recommendation Values|Fruits Intake|||No group data|"
                       "Fruits Recommended|33|1 cup equivalent");

    // The person pass keeps the recipe's five rows and document row.
    CExportRecipeAnalysis provider(*recipe_, options_, nullptr, 0);
    CRecipeReportDataXfer document;
    CMyPyramidRcmdAdditionalReportDataXfer personPass(document, true);
    ASSERT_TRUE(personPass.Transfer(conn_, 7, kRecipeKey + 7, kOwner, provider, error));
    EXPECT_EQ(Count(L"ReportDetails", kRecipeKey + 7), 5);
    EXPECT_EQ(Count(L"ReportDocumentRecipe", kRecipeKey + 7), 2);
}

TEST_P(ReportTransferTest, MyPlateMeasuredZeroIsNoMissingAmount)
{
    // A food that gives 0 cups of fruit and no vegetable amount at all.
    auto recipe = std::make_unique<CRecipe>(kRecipeKey, 1, CRecipe::kDataType);
    recipe->CreateLists();
    recipe->MakeUserItem();
    recipe->SetName("Plain rice");
    StoredFood rice;
    rice.name = "Rice";
    rice.values = {{kProtein, 7}, {524, 1.5}, {510, 0}};
    Add(*recipe, 2'000'030, rice, 100);
    std::string error;
    ASSERT_TRUE(Run(7, *recipe, kOwner, error)) << error;
    EXPECT_EQ(
        Rows(L"ReportDetails", kRecipeKey + 7, {L"Col1", L"Col2", L"Col3", L"Col4"}, L"RowType"),
        (std::vector<std::string>{"Grains Intake|50|50|1.5 oz equivalent",
                                  "Vegetables Intake|||No group data", "Fruits Intake|0|0|0 cup equivalent",
                                  "Dairy Intake|||No group data", "Protein Foods Intake|||No group data"}));
}

TEST_P(ReportTransferTest, RunningAgainKeepsOnlyTheSecondRunAndOtherOwners)
{
    std::string error;
    ASSERT_TRUE(Run(1, *recipe_, kOwner, error));
    ASSERT_TRUE(Run(1, *recipe_, kOtherOwner, error));
    ASSERT_TRUE(Run(1, *recipe_, kOwner, error));
    EXPECT_EQ(Count(L"ReportDetails", kRecipeKey + 1), 2);
    EXPECT_EQ(Count(L"ReportHeader", kRecipeKey + 1), 1);
    EXPECT_EQ(Count(L"ReportDetails", kRecipeKey + 1, kOtherOwner), 2);
}

TEST_P(ReportTransferTest, SpreadsheetOfMoreThan160FieldsKeepsTheFirst160)
{
    // 165 fat columns: the header counts them all, rows and headings stop at 160.
    options_.FieldKeys.RemoveAll();
    for (int column = 0; column < 165; ++column)
        options_.FieldKeys.Add(kFat);
    std::string error;
    ASSERT_TRUE(Run(1, *recipe_, kOwner, error)) << error;
    EXPECT_EQ(Rows(L"ReportHeader", kRecipeKey + 1, {L"ColumnCount", L"Col160", L"Col160_type"}),
              std::vector<std::string>{"165|Fat (g)|0"});
    EXPECT_EQ(Rows(L"ReportDetails", kRecipeKey + 1, {L"Component", L"Col1", L"Col160"}, L"RowOrder"),
              (std::vector<std::string>{"Flour|2.0|2.0", "Butter|40.0|40.0"}));
}

KORVANA_ON_BOTH_BACKENDS(ReportTransferTest);

} // namespace
