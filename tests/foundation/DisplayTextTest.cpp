#include "foundation/text/DisplayText.h"

#include "MeasureFixture.h"
#include "ServicesFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFilter, PiecesInFixedOrderAndClosingBar)
{
    struct Case
    {
        int bits;
        int closing;
        const char* expected;
    };
    const Case cases[] = {
        {2 | 1, 0, "XML Files(*.xml)|*.xml|All Files (*.*)|*.*|"},
        {2 | 1, 1, "XML Files(*.xml)|*.xml|All Files (*.*)|*.*||"},
        {0, 1, ""},
        {1 | 4 | 8, 0, "Ulvo Data Files (*.qvx)|*.qvx|Text Files(*.txt)|*.txt|All Files (*.*)|*.*|"},
        {32, 0, "HTML Files (*.htm,*.html)|*.htm;*.html|"},
        {16 | 32, 0, "HTML Files (*.htm,*.html)|*.htm;*.html|"},
        {2048 | 1024 | 512 | 256 | 128 | 64, 0,
         "Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|"
         "TIFF Files (*.tif, *.tiff)|*.tif;*.tiff|PNG Files (*.png)|*.png|PDF Files (*.pdf)|*.pdf|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileFilter(c.bits, c.closing), c.expected) << c.bits << "/" << c.closing;
    }
}

TEST(FileFilter, DefaultExtensionTakesFirstMatchingTest)
{
    const std::pair<int, const char*> cases[] = {
        {4 | 8, "qvx"}, {8 | 2, "txt"}, {32, "html"}, {16 | 32, "htm"}, {64 | 32, "bmp"},
        {2048, "pdf"},  {1, ""},        {128, ""},    {2, "xml"},
    };
    for (const auto& [bits, expected] : cases) {
        EXPECT_EQ(GetDefaultFileExtension(bits), expected) << bits;
    }
}

TEST(FileFilter, ConvertsToQtDialogForm)
{
    EXPECT_EQ(ConvertFileFilterForQt(GetFileFilter(2 | 1, 1)), "XML Files (*.xml);;All Files (*.*)");
    EXPECT_EQ(ConvertFileFilterForQt(GetFileFilter(16 | 512, 0)),
              "HTML Files (*.htm *.html);;TIFF Files (*.tif *.tiff)");
    EXPECT_EQ(ConvertFileFilterForQt(""), "");
}

TEST(ExportCodes, DelimitersAndQualifiers)
{
    const std::pair<int, char> delimiters[] = {{0, '\t'}, {1, ','},  {2, '~'},  {3, '*'}, {4, '$'},
                                               {5, '#'},  {6, '\''}, {7, '\''}, {8, '|'}, {9, '\t'}};
    for (const auto& [code, expected] : delimiters) {
        EXPECT_EQ(GetExportDelimiter(code), expected) << code;
    }
    const std::pair<int, char> qualifiers[] = {{0, '|'},  {1, '~'}, {2, '*'},  {3, '$'}, {4, '#'},
                                               {5, '\''}, {6, '"'}, {7, '\0'}, {8, '"'}, {-1, '"'}};
    for (const auto& [code, expected] : qualifiers) {
        EXPECT_EQ(GetExportTextQualifier(code), expected) << code;
    }
    EXPECT_EQ(GetExportDelimiter(kDefaultExportDelimiter), '\t');
    EXPECT_EQ(GetExportTextQualifier(kDefaultExportTextQualifier), '"');
}

TEST(ReportSections, DefaultsFilterAndComplete)
{
    EXPECT_EQ(GetDefaultReportSections(1, true).ToString(), "71,72,73,74,75,76,77,78,79");
    EXPECT_EQ(GetDefaultReportSections(3, false).ToString(), "2,4,3,5,6,7,8,9,10,11,12");
    EXPECT_EQ(GetDefaultReportSections(2, true).GetCount(), 22);
    EXPECT_EQ(GetDefaultReportSections(4, true).GetCount(), 0);

    CLongVector empty;
    FilterReportSections(empty, 2);
    EXPECT_EQ(empty.ToString(), "31,32,34,35,36,37,39,40,41,42,43,44,45");

    CLongVector chosen("56,99,31,71");
    FilterReportSections(chosen, 2);
    EXPECT_EQ(chosen.ToString(), "56,31");

    CLongVector partial("21,2,99");
    CompleteReportSections(partial, 3);
    EXPECT_EQ(partial.ToString(), "21,2,4,3,5,6,7,8,9,10,11,12,13,14,15,16,17,18");

    CLongVector target;
    std::vector<bool> marks;
    EXPECT_EQ(AddSharedKeys(CLongVector("5,7,9"), CLongVector("9,1,5"), target, &marks), 3);
    EXPECT_EQ(target.ToString(), "5,9");
    EXPECT_EQ(marks, (std::vector<bool>{true, false, true}));
}

TEST(SmallTexts, LanguagesAccessLevelsKeysAndSizes)
{
    EXPECT_EQ(GetLanguageName(2), "French");
    EXPECT_EQ(GetLanguageName(4), "");
    EXPECT_EQ(GetLanguageTextKeyA(3), 10076);
    EXPECT_EQ(GetLanguageTextKeyB(2), 11005);
    EXPECT_EQ(GetLanguageTextKeyC(1), 11020);
    EXPECT_EQ(GetLanguageTextKeyC(0), 10090);
    EXPECT_EQ(GetAccessLevelText(1), "read-only access");
    EXPECT_EQ(GetAccessLevelText(3), "Error");
    EXPECT_TRUE(IsUserAddedKey(2000000));
    EXPECT_FALSE(IsUserAddedKey(1999999));
    EXPECT_EQ(ScaleSize(1.5, 3, 5), (SIZE{4, 7}));
}

class DisplayTextWithSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preferences.defaultWeightMeasureKey = 6; // the ounce
        GetApplicationServices().SetPreferences(&preferences);
        InstallTestMeasureTable();
    }

    CServicesScope scope;
    CTestPreferences preferences;
};

TEST_F(DisplayTextWithSettings, NumberNutrientAndPercentTexts)
{
    EXPECT_EQ(FormatNumberText(2.5, 2, false), "2.50");
    EXPECT_EQ(FormatNumberText(2.5, 2, true), "2.5");
    EXPECT_EQ(FormatNumberText(3.0, 2, true), "3");
    EXPECT_EQ(FormatNumberText(-1, 2, false), "");
    EXPECT_EQ(FormatNumberText(1.23456, -1, false), "1.235"); // the setting's 3 decimals
    EXPECT_EQ(FormatNutrientValueText(-1, 2, false), "n/a");
    EXPECT_EQ(FormatNutrientValueText(0.125, 2, false), "0.13");

    EXPECT_EQ(FormatPercentText(1, 4, 1, false, true), "25.0%");
    EXPECT_EQ(FormatPercentText(1, 0, 1, false, false), "");
    EXPECT_EQ(FormatPercentText(1, 0, 1, false, true), "%");
    EXPECT_EQ(FormatPercentText(1, 0, 1, true, true), "n/a%");
    EXPECT_EQ(FormatPercentText(-1, 4, 1, true, false), "n/a");

    GetApplicationServices().SetPreferences(nullptr);
    EXPECT_EQ(GetNoDataText(), "--");
    EXPECT_EQ(FormatNumberText(1.23456, -1, false), "1.23");
}

TEST_F(DisplayTextWithSettings, FindMeasureKeyByText)
{
    const std::pair<const char*, int> cases[] = {
        {" 18 ", 18}, // a key of the table
        {"99", 0},    // a number that is no measure
        {"Ounce", 6},        {"OZ", 6},  {"pounds", 7}, {"cups", 3},
        {"tablespoonss", 2}, {"MG", 16}, {"litre", 0},  {"", 0},
    };
    for (const auto& [text, key] : cases) {
        EXPECT_EQ(FindMeasureKeyByText(text), key) << text;
    }
}

TEST_F(DisplayTextWithSettings, MeasureListsAndAmounts)
{
    CMeasureList weights;
    AddMeasuresOfType(CMeasureInfo::kWeight, weights);
    ASSERT_EQ(weights.size(), 4u);
    EXPECT_EQ(weights[0].GetKey(), 7); // table order
    EXPECT_TRUE(MeasureListContains(weights, CMeasureInfo(8, 0, -1, "", "")));
    EXPECT_FALSE(MeasureListContains(weights, CMeasureInfo(2, 0, -1, "", "")));

    const CMeasureList foodMeasures{CMeasureInfo(2, CMeasureInfo::kVolume, -1, "tablespoon", "tbsp"),
                                    CMeasureInfo(40, CMeasureInfo::kOther, -1, "slice", "sl"),
                                    CMeasureInfo(6, CMeasureInfo::kWeight, 28.35, "ounce", "oz")};
    CMeasureList forFood;
    GetMeasuresForFood(&foodMeasures, forFood);
    std::vector<int> keys;
    for (const CMeasureInfo& measure : forFood) {
        keys.push_back(measure.GetKey());
    }
    EXPECT_EQ(keys, (std::vector<int>{2, 3, 6, 7, 8, 16, 40}));

    EXPECT_EQ(GetMeasureText(1.5, "cup", 240), "1.5 cup = 240 g");
    EXPECT_EQ(GetDefaultWeightMeasure().GetKey(), 6);
    EXPECT_NEAR(GramsToDefaultMeasure(56.69904625), 2.0, 1e-12);
    EXPECT_EQ(GramsToDefaultMeasure(-5), -1);
    EXPECT_EQ(FormatGramsInDefaultMeasure(56.69904625), "2.000 oz");
    EXPECT_EQ(FormatAmountInMeasure(-1, GetApplicationServices().GetMeasureInfo(8)), " g");
}

TEST_F(DisplayTextWithSettings, RecipeSummaryLines)
{
    CRecipeSummaryValues recipe;
    recipe.servings = 4;
    recipe.weight = 800;
    recipe.plainWeight = 1000;
    recipe.cost = 10;
    recipe.costPerServing = 2.5;

    // Metric weights show a serving in grams, or in the milligrams or
    // micrograms chosen; any other weight in ounces.
    CAmountDisplayFormat grams;
    grams.decimals = 2;
    grams.weightMeasure = GetApplicationServices().GetMeasureInfo(8);
    grams.weightMeasureGroup1 = true;
    EXPECT_EQ(GetRecipeServingsLine(recipe, grams), "Number of Servings: 4  (200 g per serving)");
    EXPECT_EQ(GetRecipeWeightLine(recipe, grams), "Weight: 1000 g  (Yield: 800 g)");

    CAmountDisplayFormat milligrams = grams;
    milligrams.weightMeasure = GetApplicationServices().GetMeasureInfo(16);
    EXPECT_EQ(GetPerServingText(recipe, milligrams), "200000 mg");

    CAmountDisplayFormat pounds = grams;
    pounds.weightMeasureGroup1 = false;
    pounds.weightMeasure = GetApplicationServices().GetMeasureInfo(7);
    pounds.trim = false;
    EXPECT_EQ(GetPerServingText(recipe, pounds), "7.05 oz");
    EXPECT_EQ(GetRecipeWeightLine(recipe, pounds), "Weight: 2.20 lb  (Yield: 1.76 lb)");

    // The settings: ounces (measure group 0) and three decimals.
    EXPECT_EQ(GetRecipeServingsText(recipe), "Number of Servings: 4  (7.055 oz per serving)");
    EXPECT_EQ(GetRecipeWeightText(recipe), "Weight: 35.274 oz  (Yield: 28.219 oz)");
    EXPECT_EQ(GetRecipeCostText(recipe), "Cost: 10.000 (2.500 per serving)");
    EXPECT_EQ(GetServingsCountText(recipe), "4.000");
    EXPECT_EQ(GetWeightPerServingText(recipe), "7.055 oz");

    CRecipeSummaryValues bare;
    EXPECT_EQ(GetRecipeServingsText(bare), "");
    EXPECT_EQ(GetRecipeWeightText(bare), "");
    EXPECT_EQ(GetRecipeCostText(bare), "");
    EXPECT_EQ(GetWeightPerServingText(bare), "");
    bare.plainWeight = 100; // same as the yield weight: no yield part
    bare.weight = 100;
    EXPECT_EQ(GetRecipeWeightLine(bare, grams), "Weight: 100 g ");
}

TEST_F(DisplayTextWithSettings, ServingSizeAndYieldLossTexts)
{
    CServingSizeValues serving;
    std::string text = "unchanged";
    EXPECT_FALSE(GetServingSizeText(serving, text, false));
    EXPECT_EQ(text, "unchanged");
    serving.hasOneServingMeasure = true;
    serving.servingGrams = 28.5;
    ASSERT_TRUE(GetServingSizeText(serving, text, false));
    EXPECT_EQ(text, "1 Serving =  28.5 grams");
    serving.hasServingMeasure = true;
    serving.quantityText = "1 1/2";
    serving.measureName = "cup";
    serving.measureAbbreviation = "c";
    ASSERT_TRUE(GetServingSizeText(serving, text, true));
    EXPECT_EQ(text, "1 Serving =  1 1/2 c");

    const CYieldLossValue moisture{true, false, 12.5, -2};
    const CYieldLossValue fat{true, true, 3, 6};
    const CYieldLossValue processing{true, false, 5, -2};
    EXPECT_EQ(GetYieldLossText(true, moisture, fat, processing),
              "Moisture Loss: 12.500%\nFat Target: 3.000 ounce\nProcessing Loss 5.000%");
    EXPECT_EQ(GetYieldLossText(true, CYieldLossValue{}, CYieldLossValue{}, processing),
              "Processing Loss 5.000%");
    EXPECT_EQ(GetYieldLossText(false, moisture, fat, processing), "");
}

TEST_F(DisplayTextWithSettings, GroupNamesStopAtFirstUnknownKey)
{
    GetApplicationServices().SetGroupNameLookup([](int key, std::string& name) {
        if (key == 1 || key == 2) {
            name = key == 1 ? "Dairy" : "Fruit";
            return true;
        }
        return false;
    });
    EXPECT_EQ(GetGroupNamesText(CLongVector("2,1,7,1")), "Fruit, Dairy");
}

TEST(WrapText, BreaksBehindTheLastBlank)
{
    const struct
    {
        const char* text;
        int width;
        const char* expected;
    } cases[] = {
        {"short", 10, "short"},
        {"the quick brown fox", 10, "the quick \nbrown fox"},
        {"abcdefghij klm", 5, "abcde\nfghij\n klm"}, // a word longer than the width is cut
        {"ab cd", 5, "ab \ncd"},
        {"abcde", 5, "abcde"},
        {"äöü äöü", 4, "äöü \näöü"}, // characters, not bytes
        {"", 3, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WrapText(c.text, c.width), c.expected) << c.text;
    }
}

} // namespace
