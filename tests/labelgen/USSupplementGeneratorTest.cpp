// The supplement-facts panels: text fitting, the element texts, the table
// panel (the %DV column decision, rows, marks and footnotes), the split,
// two-audience, aggregate and linear panels, all built through the panel
// object from a label's options and supplement elements.

#include "foodmodel/FoodlistItem.h"
#include "foundation/services/ApplicationServices.h"
#include "labelgen/core/PanelTexts.h"
#include "labelgen/layout/Line.h"
#include "labelgen/supplement/SupplementTexts.h"
#include "labelgen/supplement/USSupplement.h"
#include "labelgen/supplement/USSupplementAggregate.h"
#include "labelgen/supplement/USSupplementDualRecommendation.h"
#include "labelgen/supplement/USSupplementLinear.h"
#include "labelgen/supplement/USSupplementSplit.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelRounding.h"
#include "refdata/lookups/MeasureMap.h"
#include "tests/foundation/ServicesFixture.h"
#include "tests/labelgen/LabelGenFixture.h"

#include <algorithm>
#include <functional>
#include <regex>

namespace {

using labelgen_test::LabelGenTest;

constexpr int kLutein = 3001;
constexpr int kCatechins = 3002;
constexpr int kPantothenicAcid = 45;
constexpr int kBlendRecipe = 2'100'500;

// ---- text fitting -------------------------------------------------------------

class FitSupplementTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousDpi = gdi::SetScreenDpi(96);
        m_dc.CreateCompatibleDC(nullptr);
    }
    void TearDown() override { gdi::SetScreenDpi(m_previousDpi); }
    int Width(const std::string& text)
    {
        return CGenerator::CreateTextElement(text, 0, 0, 0, 700, 6)->GetSize(m_dc).cx;
    }
    gdi::CDC m_dc;
    int m_previousDpi = 0;
};

TEST_F(FitSupplementTextTest, BreaksAtBlanksOnlyAndHonoursLineFeedsWhenForced)
{
    const int width = Width("Daily Value") + 5;
    // Carriage returns go; a slash is no break point here.
    std::string text = "% Daily\r Value/Valor Diario";
    EXPECT_TRUE(CGenerator::FitSupplementText(m_dc, width, text, 6, 700, false, "Arial"));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find("/\n"), std::string::npos);
    EXPECT_NE(text.find("Value/Valor"), std::string::npos);

    // Unforced, a text with a line feed stays; forced, the feed ends a line.
    std::string fed = "Daily\nValue not established here";
    EXPECT_FALSE(CGenerator::FitSupplementText(m_dc, width, fed, 6, 700, false, "Arial"));
    EXPECT_EQ(fed, "Daily\nValue not established here");
    EXPECT_TRUE(CGenerator::FitSupplementText(m_dc, width, fed, 6, 700, true, "Arial"));
    EXPECT_EQ(fed.substr(0, 6), "Daily\n");
    EXPECT_NE(fed.find("Value not\n"), std::string::npos);

    // -1 on entry: only the first line is broken off; the width is the
    // first line's.
    std::string first = "Daily Value not established here";
    int measured = -1;
    CGenerator::FitSupplementText(m_dc, width, first, 6, 700, false, "Arial", &measured);
    EXPECT_EQ(first, "Daily Value\nnot established here");
    EXPECT_EQ(measured, Width("Daily Value"));
}

// ---- panels ---------------------------------------------------------------------

// Options that may be bilingual: the supplement options never are, but the
// panels write a second language when their label is.
class CBilingualSupplementOptions : public CLabelOptionUSSupplementStandard
{
public:
    bool IsBilingual() const override { return GetBooleanOption(kOptBilingual); }
    int GetSecondaryLanguage() const override { return 3; }
};

class SupplementPanel : public LabelGenTest
{
protected:
    void SetUp() override
    {
        LabelGenTest::SetUp();
        const struct
        {
            int key;
            const char* name;
            const char* unit;
        } nutrients[] = {{kPantothenicAcid, "Pantothenic Acid", "mg"},
                         {kLutein, "Lutein", "mg"},
                         {kCatechins, "Catechins", "mg"}};
        for (const auto& n : nutrients) {
            CNutrientInfo info;
            info.SetNutrientKey(n.key);
            info.SetName(n.name);
            info.SetUnitOfMeasure(n.unit);
            vdk::AddNutrientInfo(info);
        }
        vdk::AddMeasureInfo(CMeasureInfo(8, CMeasureInfo::kWeight, 1, "gram", "g"));
        vdk::AddMeasureInfo(CMeasureInfo(16, CMeasureInfo::kWeight, 0.001, "milligram", "mg"));
        vdk::AddMeasureInfo(CMeasureInfo(17, CMeasureInfo::kWeight, 0.000001, "microgram", "mcg"));
        vdk::AddMeasureInfo(CMeasureInfo(31, 3, 1, "serving", "serving"));
        GetApplicationServices().SetMeasureLookup([](int key) { return vdk::GetMeasureInfo(key); });

        auto us = CreateDisplayRules(kRuleKeyUS, "United States");
        auto symbols = std::make_unique<CLabelDisplayOptionEnumRule>(1023, -1, "symbols");
        symbols->AddEnum(CreateDisplayEnum(0, "†"));
        symbols->AddEnum(CreateDisplayEnum(1, "**"));
        us->AddOption(std::move(symbols));
        auto wording = CreateDisplayOption(1024, kLODataTypeEnumeration, -1, "wording");
        dynamic_cast<CLabelDisplayOptionEnum&>(*wording).AddEnum(CreateDisplayEnum(0, "% Daily Value"));
        us->AddOption(std::move(wording));
        GetAllDisplayRules().Add(std::move(us));

        Recipe().perServing[kPantothenicAcid] = 5;
        Recipe().perServing[kLutein] = 25;
        Recipe().perServing[kCatechins] = 12.346;
        UseLabelType(7);
    }
    void TearDown() override
    {
        GetAllDisplayRules().Clear();
        GetApplicationServices().SetMeasureLookup({});
        vdk::ClearMeasureInfoList();
        LabelGenTest::TearDown();
    }

    label_test::CServingRecipe& Recipe()
    {
        return static_cast<label_test::CServingRecipe&>(*m_label.GetLabelItem(0)->GetFoodlist());
    }
    void UseLabelType(int labelType)
    {
        m_label.SetCountryAndLabelType(0, labelType);
        Options().SetProgramCalculatesLabelSize(true);
        Options().ClearSupplementElements();
    }
    void AddStandard(int key)
    {
        Options().AddSupplementElement(CreateSupplementElement(kSupplementStandard, key, key));
    }
    CSupplementNutrientOther& AddOther(int key)
    {
        Options().AddSupplementElement(CreateSupplementElement(kSupplementOther, key, key));
        return static_cast<CSupplementNutrientOther&>(
            *Options().GetSupplementElement(Options().GetSupplementElementCount() - 1));
    }
    // A sub-recipe of two ingredients (10 g and 5 g) in the label's recipe and
    // its blend; the blend's ingredient elements are added by the model update.
    CSupplementBlend& AddBlend()
    {
        // The sub-recipe answers its gram weight (nutrient 1001) per serving.
        auto blendRecipe = label_test::MakeRecipe("Energy Blend", {{1001, 15}}, 15, kBlendRecipe);
        const struct
        {
            int itemKey;
            int foodKey;
            const char* name;
            double grams;
        } ingredients[] = {{701, 2'100'601, "Green Tea Extract", 10}, {702, 2'100'602, "Ginseng Root", 5}};
        for (const auto& i : ingredients) {
            auto food = label_test::MakeRecipe(i.name, {}, 100, i.foodKey);
            std::unique_ptr<CFoodlistItem> item = blendRecipe->CreateFoodlistItem(std::move(food));
            item->SetFoodlistItemKey(i.itemKey);
            item->SetAmount(CMeasuredQuantity(i.grams, 8));
            EXPECT_TRUE(blendRecipe->AddFoodlistItem(item, CFoodlist::kAppend, 0));
        }
        std::unique_ptr<CFoodlistItem> blendItem = Recipe().CreateFoodlistItem(std::move(blendRecipe));
        blendItem->SetFoodlistItemKey(700);
        blendItem->SetAmount(CMeasuredQuantity(15, 8));
        EXPECT_TRUE(Recipe().AddFoodlistItem(blendItem, CFoodlist::kAppend, 0));
        Options().AddSupplementElement(CreateSupplementElement(kSupplementBlend, kBlendRecipe, -1));
        return static_cast<CSupplementBlend&>(
            *Options().GetSupplementElement(Options().GetSupplementElementCount() - 1));
    }
};

// Whether the panel has the line; on failure, says what it has.
::testing::AssertionResult Has(const std::vector<std::string>& lines, const std::string& line)
{
    if (std::find(lines.begin(), lines.end(), line) != lines.end())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "no line \"" << line << "\" among:";
    for (const std::string& l : lines)
        failure << "\n  [" << l << "]";
    return failure;
}

std::string RunningText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        for (const char c : line + " ") {
            const char d = c == '\t' ? ' ' : c;
            if (!(d == ' ' && (text.empty() || text.back() == ' ')))
                text += d;
        }
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// What the factory makes of the label, by class.
template <typename T>
bool Built(const CNutritionFactsPanel& panel)
{
    return dynamic_cast<const T*>(panel.GetGenerator()) != nullptr;
}

std::size_t Find(const std::vector<std::string>& lines, const std::string& start)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0)
            return i;
    return std::string::npos;
}

TEST_F(SupplementPanel, NutrientsOnlyHaveAPercentColumnAndNoIngredientNote)
{
    AddStandard(37);
    AddStandard(47);
    AddStandard(53);
    const std::vector<std::string> lines = BuildLines();
    ASSERT_TRUE(Built<CUSSupplement>(m_panel));
    EXPECT_EQ(lines.front(), "Supplement Facts");
    EXPECT_TRUE(Has(lines, "Amount Per Serving\t% Daily Value"));
    EXPECT_TRUE(Has(lines, "Vitamin C  2 mg\t3%"));
    EXPECT_TRUE(Has(lines, "Calcium  200 mg\t20%"));
    EXPECT_EQ(Joined(lines).find("not established"), std::string::npos);
    EXPECT_EQ(Joined(lines).find("calorie diet"), std::string::npos);

    // With their own column the amounts leave the names; the heading stands
    // over that column with option 3010.
    m_label.SetBooleanOption(3009, true);
    EXPECT_TRUE(Has(BuildLines(), "Vitamin C\t2 mg\t3%"));
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const auto headingLeft = [&]() -> decltype(SPanelText().rect.left) {
        for (const SPanelText& text : CollectPanelTexts(dc, *m_panel.GetRoot()))
            if (text.text.rfind("Amount", 0) == 0)
                return text.rect.left;
        return -1;
    };
    const auto atLeft = headingLeft();
    m_label.SetBooleanOption(3010, true);
    BuildLines();
    EXPECT_GT(headingLeft(), atLeft + m_panel.GetRoot()->GetStyle().GetFixedWidth() / 3);
}

TEST_F(SupplementPanel, PercentOfAPresentNutrientThatRoundsToNothing)
{
    Recipe().perServing[53] = 0.04;
    AddStandard(37);
    AddStandard(53);
    // An insignificant nutrient is dropped unless option 3018 keeps it.
    EXPECT_EQ(Find(BuildLines(), "Iron"), std::string::npos);
    m_label.SetBooleanOption(3018, true);
    // Vitamins and minerals take at least the supplement decimals, and the
    // figures an amount above 0 needs: never "0 mg" beside "< 1%".
    EXPECT_TRUE(Has(BuildLines(), "Iron  0.04 mg\t< 1%"));
    m_label.SetIntegerOption(3017, 2);
    EXPECT_TRUE(Has(BuildLines(), "Iron  0.04 mg\t< 1%"));
    m_label.SetIntegerOption(3017, 4);
    EXPECT_TRUE(Has(BuildLines(), "Iron  0.0400 mg\t< 1%"));
    m_label.SetIntegerOption(3017, 2);
    m_label.SetEnumOption(1018, 1);
    EXPECT_TRUE(Has(BuildLines(), "Iron  0.04 mg\tLess than 1%"));
}

// Every vitamin and mineral of a supplement panel, at amounts from a few
// thousandths to hundreds of its unit, with the supplement decimals of a
// Nutrition Facts kind (none) or chosen, and the %DV from the amount as held
// or as rounded: the amount printed is never 0 while there is some, has the
// level of significance of its daily value (thiamin and vitamin B12 in
// tenths), and works out to the %DV printed beside it. A toddler label made
// Supplement Facts printed "Thiamin 0 mg 16%" and iron 1.39 mg as "1 mg"
// beside 8 %.
TEST_F(SupplementPanel, EveryVitaminAndMineralAmountWorksOutToItsPercentDV)
{
    const int keys[] = {30, 35, 37, 47, 53, 61};
    const double amounts[] = {0.0042, 0.0615, 0.2336, 1.38, 1.39, 12.3456, 60.4, 999.6};
    for (const int key : keys)
        AddStandard(key);
    m_label.SetBooleanOption(3018, true);
    for (const bool raw : {false, true}) {
        m_label.SetBooleanOption(500, raw);
        for (const int places : {0, 2}) {
            m_label.SetIntegerOption(3017, places);
            for (const double amount : amounts) {
                for (const int key : keys)
                    Recipe().perServing[key] = amount;
                const std::vector<std::string> lines = BuildLines();
                for (const int key : keys) {
                    CLabelNutrientRow row;
                    ASSERT_TRUE(m_label.GetNutrientRow(row, key));
                    const std::string name = row.GetName(1);
                    SCOPED_TRACE(name + " " + std::to_string(amount) + (raw ? " raw" : " rounded") +
                                 ", 3017 = " + std::to_string(places));
                    const std::size_t at = Find(lines, name + "  ");
                    ASSERT_NE(at, std::string::npos) << RunningText(lines);
                    const std::string line = lines[at].substr(name.size() + 2);
                    const std::size_t tab = line.find('\t');
                    ASSERT_NE(tab, std::string::npos) << line;
                    const std::string printed = line.substr(0, line.find(' '));
                    const double declared = std::stod(printed);
                    EXPECT_GT(declared, 0) << line;
                    const std::size_t point = printed.find('.');
                    const int decimals =
                        point == std::string::npos ? 0 : static_cast<int>(printed.size() - point - 1);
                    EXPECT_GE(decimals, std::max(places, key == 30 || key == 35 ? 1 : 0)) << line;
                    const double dailyValue = Options().GetDailyValue(key);
                    ASSERT_GT(dailyValue, 0);
                    const std::string percent = line.substr(tab + 1);
                    const double worked = labelrounding::Nearest(declared / dailyValue * 100, 1);
                    if (percent.rfind("<", 0) == 0)
                        EXPECT_EQ(worked, 0) << line;
                    else
                        EXPECT_EQ(worked, std::stod(percent)) << line;
                }
            }
        }
    }
}

TEST_F(SupplementPanel, IngredientsOnlyHaveNoPercentColumnAndCarryTheMark)
{
    AddOther(kLutein);
    AddOther(kCatechins);
    m_label.SetBooleanOption(3009, true);
    const std::vector<std::string> lines = BuildLines();
    EXPECT_EQ(Joined(lines).find("% Daily Value"), std::string::npos);
    // No nutrient needs the calorie-diet note, so the mark is "*".
    EXPECT_TRUE(Has(lines, "Lutein\t25 mg\t*"));
    EXPECT_TRUE(Has(lines, "*Daily Value not established."));
    EXPECT_EQ(Joined(lines).find("calorie diet"), std::string::npos);

    // The mark of a listed macronutrient's note is "*"; the ingredients then
    // take the symbol option 1023 chooses.
    Options().ClearSupplementElements();
    AddStandard(17);
    AddOther(kLutein);
    const std::vector<std::string> mixed = BuildLines();
    EXPECT_TRUE(Has(mixed, "Total Fat\t12 g\t18%\t*"));
    EXPECT_TRUE(Has(mixed, "Lutein\t25 mg\t†"));
    EXPECT_TRUE(Has(mixed, "*Percent Daily Values are based on a 2,000 calorie diet."));
    EXPECT_TRUE(Has(mixed, "†Daily Value not established."));
    m_label.SetEnumOption(1023, 1);
    EXPECT_TRUE(Has(BuildLines(), "**Daily Value not established."));
}

TEST_F(SupplementPanel, SupplementDecimalsForIngredientsAndVitamins)
{
    AddOther(kCatechins);
    const struct
    {
        int places;
        const char* line;
    } cases[] = {{0, "Catechins  12 mg"},
                 {2, "Catechins  12.35 mg"},
                 {4, "Catechins  12.3460 mg"},
                 {9, "Catechins  12.3460 mg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.places);
        m_label.SetIntegerOption(3017, c.places);
        EXPECT_TRUE(Has(BuildLines(), c.line));
    }
    // A unit override writes the amount in that measure.
    static_cast<CSupplementElement&>(*Options().GetSupplementElement(0)).SetUnitOfMeasureOverride(8);
    m_label.SetIntegerOption(3017, 3);
    EXPECT_TRUE(Has(BuildLines(), "Catechins  0.012 g"));
    // Amounts in a column of their own carry the mark of the ingredients.
    m_label.SetBooleanOption(3009, true);
    EXPECT_TRUE(Has(BuildLines(), "Catechins\t0.012 g\t*"));
}

TEST_F(SupplementPanel, OrderOfTheSupplementNutrients)
{
    Recipe().perServing[kPantothenicAcid] = 5;
    // The elements follow the supplement order of the options' rows.
    for (int i = 0; i < Options().GetDisplayedRowCount(); ++i) {
        CLabelNutrientRow row;
        Options().GetDisplayedRowAt(i, row);
        if (row.nutrientKey == 37 || row.nutrientKey == 47 || row.nutrientKey == 53 ||
            row.nutrientKey == 60 || row.nutrientKey == 58 || row.nutrientKey == kPantothenicAcid)
            AddStandard(row.nutrientKey);
    }
    const std::vector<std::string> lines = BuildLines();
    const std::size_t pantothenic = Find(lines, "Pantothenic Acid");
    ASSERT_NE(pantothenic, std::string::npos);
    EXPECT_LT(Find(lines, "Vitamin C"), pantothenic);
    EXPECT_EQ(Find(lines, "Calcium"), pantothenic + 1);
    EXPECT_EQ(Find(lines, "Iron"), pantothenic + 2);
    EXPECT_EQ(Find(lines, "Sodium"), pantothenic + 3);
    EXPECT_EQ(Find(lines, "Potassium"), pantothenic + 4);
}

TEST_F(SupplementPanel, BlendWithItsIngredients)
{
    AddStandard(37);
    CSupplementBlend& blend = AddBlend();
    blend.SetNutrientNameIsBold(true);
    // The panel lists the sub-recipe's items whether or not the options hold
    // their elements; the model update adds them, the panel never does.
    EXPECT_EQ(blend.GetItemCount(), 0);
    const std::vector<std::string> before = BuildLines();
    EXPECT_EQ(blend.GetItemCount(), 0);
    EXPECT_EQ(AddMissingSupplementBlendItems(m_label), 2);
    EXPECT_EQ(AddMissingSupplementBlendItems(m_label), 0);
    blend.GetItemAt(1)->SetBlendNameOverride("Panax Ginseng Root");
    const std::vector<std::string> lines = BuildLines();
    EXPECT_TRUE(Has(before, "Ginseng Root\t*"));

    EXPECT_TRUE(Has(lines, "Vitamin C  2 mg\t3%"));
    // The blend's weight in one serving after its bold name; its
    // ingredients carry the mark.
    EXPECT_TRUE(Has(lines, "Energy Blend\t15 g"));
    EXPECT_TRUE(Has(lines, "Green Tea Extract\t*"));
    EXPECT_TRUE(Has(lines, "Panax Ginseng Root\t*"));
    EXPECT_LT(Find(lines, "Energy Blend"), Find(lines, "Green Tea Extract"));
    EXPECT_TRUE(Has(lines, "*Daily Value not established."));

    // In its linear form the blend lists the ingredients below its name.
    blend.SetShowLinearProprietaryBlend(true);
    const std::string linear = Joined(BuildLines());
    EXPECT_NE(linear.find("Green Tea Extract, Panax Ginseng Root"), std::string::npos) << linear;
    blend.SetLinearTextOverride("tea, root");
    EXPECT_NE(Joined(BuildLines()).find("tea, root"), std::string::npos);
}

TEST_F(SupplementPanel, BilingualPanelRepeatsHeadingsAndNotes)
{
    // The supplement options themselves are never bilingual.
    Options().SetBilingual(true);
    m_label.SetBooleanOption(3009, true);
    AddOther(kLutein);
    EXPECT_EQ(Find(BuildLines(), "Datos"), std::string::npos);

    auto options = std::make_unique<CBilingualSupplementOptions>();
    options->CopyFrom(Options());
    options->SetBilingual(true);
    m_label.SetLabelOption(options.release());
    Options().GetSupplementElement(0)->SetDescription(
        CSupplementLanguageDescription(1, 5, "(from marigold)"));
    Options().GetSupplementElement(0)->SetDescription(CSupplementLanguageDescription(3, 6, "(de calendula)"));
    const std::vector<std::string> lines = BuildLines();
    // The title breaks at its language slash.
    EXPECT_EQ(lines[0], "Supplement Facts");
    EXPECT_EQ(lines[1], "Datos Suplementos");
    EXPECT_TRUE(Has(lines, "Amount Per Serving"));
    EXPECT_TRUE(Has(lines, "Cantidad por Ración"));
    // The descriptions of both languages follow the name, wrapped in its column.
    const std::string text = RunningText(lines);
    EXPECT_NE(text.find("Lutein (from marigold) / (de 25 mg *"), std::string::npos) << text;
    EXPECT_NE(text.find("calendula)"), std::string::npos) << text;
    EXPECT_TRUE(Has(lines, "*Daily Value not established."));
    EXPECT_TRUE(Has(lines, "*Valores Diarios no están establecidos."));
}

TEST_F(SupplementPanel, BlendWithoutItsSubRecipeAndLabelWithoutItems)
{
    // A blend whose sub-recipe is not among the items has no amount, no
    // name of its own and no ingredients.
    Options().AddSupplementElement(CreateSupplementElement(kSupplementBlend, 2'100'999, -1));
    const CSupplementElement& blend = *Options().GetSupplementElement(0);
    EXPECT_EQ(FormatIngredientAmount(m_label, blend, 0, true), "");
    EXPECT_FALSE(HasSupplementAmount(m_label, blend, 0));
    EXPECT_DOUBLE_EQ(GetIngredientWeightPerServing(m_label, 2'100'999, 0), -1);
    EXPECT_EQ(BuildBlendIngredientList(m_label, static_cast<const CSupplementBlend&>(blend)), "");
    // Without a recipe's weights a serving is the whole item.
    EXPECT_DOUBLE_EQ(GetSupplementServingRatio(m_label, 0), 1.0);
    EXPECT_DOUBLE_EQ(GetSupplementServingRatio(m_label, 5), 1.0);

    // A label without items still gets its panel, a missing value written as
    // missing.
    Options().ClearSupplementElements();
    AddStandard(37);
    m_label.RemoveAllLabelItems();
    m_label.SetBooleanOption(3009, true);
    const std::vector<std::string> lines = BuildLines();
    EXPECT_TRUE(Has(lines, "Vitamin C\t--")) << Joined(lines);
}

TEST_F(SupplementPanel, EmptyListGivesHeadingsWithoutRows)
{
    const std::vector<std::string> lines = BuildLines();
    EXPECT_EQ(lines.front(), "Supplement Facts");
    EXPECT_EQ(lines.back(), "Amount Per Serving\t% Daily Value");
}

TEST_F(SupplementPanel, SaturatedFatIsIndentedOnlyUnderTotalFat)
{
    AddStandard(18);
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const auto left = [&](const std::string& start) -> decltype(SPanelText().rect.left) {
        for (const SPanelText& text : CollectPanelTexts(dc, *m_panel.GetRoot()))
            if (text.text.rfind(start, 0) == 0)
                return text.rect.left;
        return static_cast<decltype(SPanelText().rect.left)>(-1);
    };
    BuildLines();
    const auto alone = left("Saturated Fat");
    Options().ClearSupplementElements();
    AddStandard(17);
    AddStandard(18);
    BuildLines();
    EXPECT_EQ(left("Total Fat"), alone);
    EXPECT_GT(left("Saturated Fat"), alone);
}

// ---- factory and split ----------------------------------------------------------

TEST_F(SupplementPanel, SplitLabelTypeByElementCount)
{
    UseLabelType(10);
    AddStandard(37);
    BuildLines();
    EXPECT_TRUE(Built<CUSSupplement>(m_panel) && !Built<CUSSupplementSplit>(m_panel));
    AddStandard(47);
    BuildLines();
    EXPECT_TRUE(Built<CUSSupplementSplit>(m_panel));
    Options().ClearSupplementElements();
    BuildLines();
    EXPECT_TRUE(Built<CUSSupplementSplit>(m_panel));

    const struct
    {
        std::vector<std::pair<int, int>> elements; // (kind, key)
        int left;
    } cases[] = {
        {{{1, 37}, {1, 47}, {1, 53}, {1, 60}, {1, 58}, {1, 45}, {1, 25}}, 4},
        {{{1, 37}, {1, 47}, {1, 53}, {1, 60}, {1, 58}, {2, kLutein}}, 4},
        {{{1, 37}, {1, 47}, {1, 53}, {1, 60}}, 2},
        // Total fat moves both into the left half.
        {{{1, 17}, {1, 37}}, 2},
        {{}, 0},
    };
    m_label.SetBooleanOption(3018, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elements.size());
        Options().ClearSupplementElements();
        for (const auto& [kind, key] : c.elements)
            Options().AddSupplementElement(CreateSupplementElement(kind, key, key));
        CUSSupplementSplit split;
        split.SetLabel(&m_label);
        split.DecidePercentDVColumn();
        split.BuildWorkingList();
        EXPECT_EQ(split.GetFirstHalfCount(), c.left);
    }
}

TEST_F(SupplementPanel, SplitPanelPutsTheHalvesSideBySide)
{
    UseLabelType(10);
    m_label.SetBooleanOption(3018, true);
    for (int key : {37, 47, 53, 60, 58, 45, 25})
        AddStandard(key);
    std::vector<std::string> lines = BuildLines();
    ASSERT_TRUE(Built<CUSSupplementSplit>(m_panel));
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const long half = m_panel.GetRoot()->GetStyle().GetFixedWidth() / 2;
    std::vector<std::string> leftNames;
    std::vector<std::string> rightNames;
    for (const SPanelText& text : CollectPanelTexts(dc, *m_panel.GetRoot())) {
        if (text.text.find(" mg") == std::string::npos && text.text.find(" IU") == std::string::npos)
            continue;
        (text.rect.left < half ? leftNames : rightNames).push_back(text.text.substr(0, text.text.find("  ")));
    }
    EXPECT_EQ(leftNames, (std::vector<std::string>{"Vitamin C", "Calcium", "Iron", "Sodium"}));
    EXPECT_EQ(rightNames, (std::vector<std::string>{"Potassium", "Pantothenic Acid", "Vitamin A"}));
    // Both halves have their headings.
    EXPECT_TRUE(Has(lines, "Amount Per Serving\t% Daily Value\tAmount Per Serving\t% Daily Value"));
}

// ---- two audiences --------------------------------------------------------------

TEST_F(SupplementPanel, TwoAudienceColumns)
{
    UseLabelType(8);
    AddStandard(37);
    std::vector<std::string> lines = BuildLines();
    ASSERT_TRUE(Built<CUSSupplementDualRecommendation>(m_panel));
    // Both 0: the adults' percentage twice.
    EXPECT_TRUE(Has(lines, "Vitamin C  2 mg\t3%\t3%")) << Joined(lines);

    // 1021 = 1: the right column for infants, heading and daily values.
    m_label.SetEnumOption(1021, 1);
    lines = BuildLines();
    EXPECT_NE(Joined(lines).find("% Daily Value for Infants"), std::string::npos) << Joined(lines);
    EXPECT_NE(Joined(lines).find("up to 12 Months of Age"), std::string::npos) << Joined(lines);
    EXPECT_TRUE(Has(lines, "Vitamin C  2 mg\t3%\t6%")) << Joined(lines);
    // The options are left with the table they had.
    EXPECT_EQ(Options().GetNutrientRowTableType(), 0);
}

// ---- aggregate --------------------------------------------------------------------

TEST_F(SupplementPanel, AggregateShowsAGroupPerItem)
{
    UseLabelType(9);
    m_label.RemoveAllLabelItems();
    m_label.AddRecipe(label_test::MakeRecipe("bar", {{37, 2}, {kLutein, 25}}, 40, 2'000'201))
        .SetAlternateHeading("Bar", 1);
    m_label.AddRecipe(label_test::MakeRecipe("tablet", {{37, 30}}, 2, 2'000'202))
        .SetAlternateHeading("Tablet", 1);
    m_label.SetBooleanOption(3009, true);
    AddStandard(37);
    AddOther(kLutein);
    std::vector<std::string> lines = BuildLines();
    ASSERT_TRUE(Built<CUSSupplementAggregate>(m_panel));
    EXPECT_TRUE(Has(lines, "Bar\tTablet")) << Joined(lines);
    EXPECT_TRUE(Has(lines, "Vitamin C\t2 mg\t3%\t30 mg\t50%")) << Joined(lines);
    // A missing value is blank, not the no-data text.
    EXPECT_TRUE(Has(lines, "Lutein\t25 mg\t*")) << Joined(lines);

    // In the grid the bars break at the gaps between the groups.
    const auto lineCount = [&] {
        int count = 0;
        std::function<void(const CElement&)> walk = [&](const CElement& e) {
            if (dynamic_cast<const CLine*>(&e) != nullptr)
                ++count;
            for (int i = 0; i < e.GetChildCount(); ++i)
                walk(*e.GetChild(i));
        };
        walk(*m_panel.GetRoot());
        return count;
    };
    const int plain = lineCount();
    m_label.SetBooleanOption(3034, true);
    BuildLines();
    EXPECT_GT(lineCount(), plain);

    // Without items the name column stands alone.
    m_label.RemoveAllLabelItems();
    lines = BuildLines();
    EXPECT_TRUE(Has(lines, "Vitamin C"));
}

// ---- linear ---------------------------------------------------------------------

TEST_F(SupplementPanel, LinearPanelRunsAsOneText)
{
    UseLabelType(11);
    AddStandard(37);
    AddStandard(17);
    AddOther(kLutein);
    CSupplementBlend& blend = AddBlend();
    blend.SetBlendNameOverride("Energy Blend");
    m_label.SetHideServingsPerContainer(true);
    const std::string text = RunningText(BuildLines());
    ASSERT_TRUE(Built<CUSSupplementLinear>(m_panel));
    EXPECT_EQ(text,
              "Supplement Facts Serving Size (40g), Amount Per Serving: Vitamin C 2 mg (3% DV), Total Fat "
              "12 g (18% DV), Lutein 25 mg, Energy Blend Green Tea Extract, Ginseng Root 15 g. Percent Daily "
              "Values are based on a 2,000 calorie diet.");
    EXPECT_EQ(blend.GetItemCount(), 0);
}

// ---- the no-data text ----------------------------------------------------------

// The user's no-data text stands alone on every supplement panel kind: no unit
// and no "%" after it, while a vitamin with a value keeps both.
TEST_F(SupplementPanel, NoDataTextStandsWithoutUnitOrPercentSign)
{
    CTestPreferences preferences;
    preferences.noDataString = "n/a";
    GetApplicationServices().SetPreferences(&preferences);
    const std::regex glued(R"(n/a[ \t]*(%|(g|mg|mcg|IU)(?![A-Za-z])))");
    const std::map<int, double> whole = Recipe().perServing;
    // The aggregate leaves a missing amount blank.
    const struct
    {
        int labelType;
        bool printsNoData;
    } kinds[] = {{7, true}, {8, true}, {9, false}, {10, true}, {11, true}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE("label type " + std::to_string(kind.labelType));
        UseLabelType(kind.labelType);
        AddStandard(37);
        AddStandard(47);
        AddStandard(53);
        m_label.SetBooleanOption(3009, true);
        Recipe().perServing = whole;
        Recipe().perServing.erase(37);
        const std::vector<std::string> lines = BuildLines();
        const std::string all = RunningText(lines);
        EXPECT_EQ(all.find("n/a") != std::string::npos, kind.printsNoData) << all;
        EXPECT_NE(all.find("200 mg"), std::string::npos) << all;
        EXPECT_NE(all.find("20%"), std::string::npos) << all;
        for (const std::string& line : lines) {
            EXPECT_FALSE(std::regex_search(line, glued)) << "[" << line << "] in " << all;
            EXPECT_FALSE(line.starts_with("n/a")) << "[" << line << "] in " << all;
        }
    }
    Recipe().perServing = whole;
    GetApplicationServices().SetPreferences(nullptr);
}

} // namespace
