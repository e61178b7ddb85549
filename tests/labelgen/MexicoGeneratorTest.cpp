// The Mexican nutrition panel built through the panel object, read back as
// texts line by line and as element trees.

#include "labelgen/core/LabelGeneratorFactory.h"
#include "labelgen/mexico/MexicoStandard.h"
#include "labelpage/PrinterPageMetrics.h"
#include "tests/labelgen/LabelGenFixture.h"

#include <algorithm>

namespace {

using labelgen_test::LabelGenTest;
using SizeRatios = CCompositeLabel::SizeRatios;

// A Mexican label whose item has energy components that round to 2.5 g of
// fat, 5 g of protein and 21 g of carbohydrate (126.5 kcal, 534.5 kJ).
class MexicoPanelTest : public LabelGenTest
{
protected:
    void SetUp() override
    {
        LabelGenTest::SetUp();
        const struct
        {
            int key;
            const char* unit;
        } units[] = {{129, "kJ"}, {1016, "g"}, {180, "g"},  {116, "g"}, {19, "g"},  {20, "g"},
                     {26, "µg"},  {39, "µg"},  {135, "mg"}, {30, "mg"}, {37, "mg"}, {47, "mg"},
                     {53, "mg"},  {2, "g"},    {17, "g"},   {18, "g"},  {21, "g"},  {22, "mg"},
                     {60, "mg"},  {3, "g"},    {6, "g"},    {1, "g"},   {0, "kcal"}};
        for (const auto& u : units) {
            CNutrientInfo info;
            info.SetNutrientKey(u.key);
            info.SetUnitOfMeasure(u.unit);
            vdk::AddNutrientInfo(info);
        }
        m_label.SetCountryAndLabelType(3, 1);
        m_label.RemoveAllLabelItems();
        m_label.AddRecipe(label_test::MakeRecipe("tamal",
                                                 {{17, 2.3},
                                                  {18, 1.2},
                                                  {19, 0.6},
                                                  {20, 0.3},
                                                  {21, 0},
                                                  {22, 12},
                                                  {1016, 20.6},
                                                  {2, 30.2},
                                                  {6, 6.4},
                                                  {116, 1.2},
                                                  {180, 9.6},
                                                  {3, 2.5},
                                                  {60, 143},
                                                  {1, 5.4},
                                                  {26, 100},
                                                  {37, 12},
                                                  {47, 45},
                                                  {53, 3.4}},
                                                 80));
        // Vitamin A 17.6 %, vitamin C 20 %, calcium exactly 5 % (left out)
        // and iron 20 % of the Mexican intakes.
        for (const int key : {26, 37, 47, 53})
            m_label.SetVoluntaryNutrient(key, true);
        Options().SetEnumerationOption(7000, 1);
        m_label.RebuildNutrientRows();
    }

    void MakeVitaminsInsignificant()
    {
        for (const int key : {26, 37, 53})
            m_label.SetVoluntaryNutrient(key, false);
        m_label.RebuildNutrientRows();
    }

    CElement* Body() { return m_panel.GetRoot() != nullptr ? m_panel.GetRoot()->GetChild(1) : nullptr; }

    // The index of the body's child whose first text is the given one; -1 when none.
    int FindRow(const std::string& firstText)
    {
        CElement* body = Body();
        for (int i = 0; body != nullptr && i < body->GetChildCount(); ++i) {
            CElement* row = body->GetChild(i);
            if (row->GetChildCount() > 0 && row->GetChild(0)->GetStyle().GetText() == firstText)
                return i;
        }
        return -1;
    }

    // The thickness of the bar or hairline at the body's child, -1 when that
    // child holds no line.
    int LineAt(int index)
    {
        CElement* body = Body();
        if (body == nullptr || index < 0 || index >= body->GetChildCount())
            return -1;
        CElement* row = body->GetChild(index);
        if (row->GetChildCount() != 1 || row->GetChild(0)->GetStyle().GetText() != "")
            return -1;
        return row->GetStyle().GetFixedHeight();
    }

    static constexpr const char* kIntakeSpanish =
        "% De la Ingesta Diaria Recomendada ponderada para la población Mexicana conforme a la "
        "NOM-051-SCFI/SSA1";
    static constexpr const char* kIntakeEnglish =
        "% of the average Recommended Daily Intake for the Mexican population according to the "
        "NOM-051-SCFI/SSA1";
};

TEST_F(MexicoPanelTest, SpanishPanelHoldsEveryLineInOrder)
{
    Options().SetBooleanOption(9002, true);
    const std::vector<std::string> lines = BuildLines();
    const std::vector<std::string> expected = {
        "Información Nutrimental",
        "Tamaño de la Porción 80g",
        "Porciones por envase",
        // Energy from the rounded fat, protein and carbohydrate of key 1016.
        "Contenido Energético\t535 kJ (127 kcal)",
        "Proteínas\t5 g",
        "Grasa\t2.5 g",
        "de la cual Grasa Saturada\t1 g",
        "Carbohidratos Total\t21 g",
        "de la cual Azúcares\t6 g",
        "Fibra Dietética\t3 g",
        "Sodio\t145 mg",
        // Calcium at exactly 5 % of its intake is left out.
        "Vitamina A\t18\t%",
        "Vitamina C (Acido ascórbico)\t20\t%",
        "Hierro\t20\t%",
    };
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())),
              expected);
    // The intake line closes the panel, fitted to the body's width.
    std::string intake;
    for (std::size_t i = expected.size(); i < lines.size(); ++i)
        intake += (intake.empty() ? "" : " ") + lines[i];
    EXPECT_EQ(intake, kIntakeSpanish);

    // Element tree: a 4-pixel rule under the servings line; the 2-pixel rule
    // before the vitamins is directly followed by the first of them, which
    // has no hairline above it, while each following vitamin has one.
    const int energy = FindRow("Contenido Energético");
    ASSERT_GT(energy, 2);
    EXPECT_EQ(LineAt(energy - 2), 60);
    EXPECT_EQ(Body()->GetChild(energy)->GetChild(1)->GetStyle().GetText(), "535 kJ (127 kcal)");
    const int vitaminA = FindRow("Vitamina A");
    ASSERT_GT(vitaminA, 2);
    EXPECT_EQ(LineAt(vitaminA - 2), 30);
    const int vitaminC = FindRow("Vitamina C (Acido ascórbico)");
    EXPECT_EQ(vitaminC, vitaminA + 4);
    EXPECT_EQ(LineAt(vitaminA + 2), 7);
    const int iron = FindRow("Hierro");
    EXPECT_EQ(iron, vitaminC + 4);
    EXPECT_EQ(LineAt(iron + 2), 30);
    // Every nutrient line sits under a hairline; none of them has a percentage.
    const int sodium = FindRow("Sodio");
    ASSERT_GT(sodium, 2);
    EXPECT_EQ(LineAt(sodium - 2), 7);
    EXPECT_EQ(Body()->GetChild(sodium)->GetChildCount(), 2);
    EXPECT_EQ(Body()->GetChild(sodium)->GetChild(1)->GetStyle().GetText(), " 145 mg");
}

TEST_F(MexicoPanelTest, CarbohydrateRowFollowsOption9002)
{
    Options().SetBooleanOption(9002, false);
    const std::vector<std::string> lines = BuildLines();
    // Key 2 (30 g) both for the line and for the energy.
    EXPECT_TRUE(HasLine(lines, "Carbohidratos Total\t30 g"));
    EXPECT_FALSE(HasLine(lines, "Carbohidratos Total\t21 g"));
    EXPECT_TRUE(HasLine(lines, "Contenido Energético\t688 kJ (163 kcal)"));
}

TEST_F(MexicoPanelTest, BilingualPanelJoinsBothNames)
{
    Options().SetBooleanOption(9002, true);
    m_label.SetBilingual(true);
    m_label.SetProgramCalculatesLabelSize(true);
    m_label.SetServingsPerContainer("4", 3);
    m_label.SetServingsPerContainer("4", 1);
    const std::vector<std::string> lines = BuildLines();
    const std::vector<std::string> expected = {
        "Información Nutrimental / Nutrition Facts",
        "Tamaño de la Porción 80g / Serving Size 80g",
        "Porciones por envase 4 / Servings Per Container 4",
        "Contenido Energético / Calories\t535 kJ (127 kcal)",
        "Proteínas / Protein\t5 g",
        "Grasa / Total Fat\t2.5 g",
        // The prefix follows the primary language only.
        "de la cual Grasa Saturada / Saturated Fat\t1 g",
        "Carbohidratos Total / Total Carbohydrate\t21 g",
        "de la cual Azúcares / Sugars\t6 g",
        "Fibra Dietética / Dietary Fiber\t3 g",
        "Sodio / Sodium\t145 mg",
        "Vitamina A / Vitamin A\t18\t%",
        "Vitamina C (Acido ascórbico) / Vitamin C\t20\t%",
        "Hierro / Iron\t20\t%",
    };
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())),
              expected);
    // The intake line of each language, the Spanish one first.
    const std::string rest =
        Joined(std::vector<std::string>(lines.begin() + static_cast<long>(expected.size()), lines.end()));
    EXPECT_EQ(rest, std::string(kIntakeSpanish) + " " + kIntakeEnglish + " ");

    SizeRatios size;
    ASSERT_NE(m_panel.GetGenerator(), nullptr);
    ASSERT_TRUE(m_panel.GetGenerator()->GetComputedSize(size));
    EXPECT_DOUBLE_EQ(size.widthInches, 3.5);
    m_label.SetBilingual(false);
    BuildLines();
    ASSERT_TRUE(m_panel.GetGenerator()->GetComputedSize(size));
    EXPECT_DOUBLE_EQ(size.widthInches, 2.2);
}

TEST_F(MexicoPanelTest, IntakeLineOnlyWithSignificantVitamins)
{
    // The other wording of option 7000.
    Options().SetEnumerationOption(7000, 0);
    std::vector<std::string> lines = BuildLines();
    EXPECT_EQ(lines.back(), "Nutrimentos / Porcentaje de VNR (IDR o IDS)");

    // Every vitamin and mineral insignificant: the panel ends after sodium,
    // with no rule, no vitamin and no intake line.
    MakeVitaminsInsignificant();
    lines = BuildLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Sodio\t145 mg");
    CElement* body = Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(FindRow("Sodio"), body->GetChildCount() - 1);
    EXPECT_EQ(FindRow("Calcio"), -1);
}

TEST_F(MexicoPanelTest, FatGroupWhenAFatSubRowIsVoluntary)
{
    m_label.SetVoluntaryNutrient(20, true);
    m_label.RebuildNutrientRows();
    const std::vector<std::string> lines = BuildLines();
    // The heading of the prefix and a colon, then every shown row from
    // saturated fat to cholesterol in table order, without prefix.
    const std::vector<std::string> expected = {
        "Grasa\t2.5 g",
        "de la cual:",
        "Grasa Saturada\t1 g",
        "Grasa Trans\t0 g",
        "Grasa Poliinsaturada\t0 g",
        "Grasa Monoinsaturada\t0.5 g",
        "Colesterol\t12 mg",
    };
    const auto first = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(first, lines.end());
    ASSERT_GE(lines.end() - first, static_cast<long>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())), expected);
    const int heading = FindRow("de la cual:");
    ASSERT_GE(heading, 0);
    // Indent level 1.
    EXPECT_EQ(Body()->GetChild(heading)->GetStyle().GetNudge().x, 12 * 15);
}

TEST_F(MexicoPanelTest, SubRowPrefixByPrimaryLanguage)
{
    struct Case
    {
        bool flag;
        int language;
        bool answer;
        const char* text;
    } cases[] = {{false, 1, true, "from which"},
                 {false, 3, true, "de la cual"},
                 {false, 2, true, ""},
                 {true, 3, false, "unchanged"}};
    for (const Case& c : cases) {
        std::string text = "unchanged";
        EXPECT_EQ(CMexicoStandardAdultFull::GetSubRowPrefix(c.flag, c.language, text), c.answer)
            << c.language;
        EXPECT_EQ(text, c.text) << c.language;
    }

    // An English panel: "from which" before the sub-rows.
    m_label.SetLanguage(1, 1, 3);
    m_label.SetLanguage(3, 2, 3);
    m_label.RebuildNutrientRows();
    const std::vector<std::string> lines = BuildLines();
    EXPECT_EQ(lines.front(), "Nutrition Facts");
    EXPECT_TRUE(HasLine(lines, "from which Saturated Fat\t1 g"));
    EXPECT_TRUE(HasLine(lines, "from which Sugars\t6 g"));
    EXPECT_TRUE(HasLine(lines, "Calories\t688 kJ (163 kcal)"));
    EXPECT_EQ(lines.back(), "NOM-051-SCFI/SSA1");
}

TEST_F(MexicoPanelTest, LabelWithoutItems)
{
    m_label.RemoveAllLabelItems();
    const std::vector<std::string> lines = BuildLines();
    // Every amount is missing: the no-data text stands alone in its place,
    // without a unit or "%", and a missing vitamin is not insignificant, so
    // the intake line stays.
    const std::vector<std::string> expected = {
        "Información Nutrimental",
        "Tamaño de la Porción",
        "Porciones por envase",
        "Contenido Energético\t-- (--)",
        "Proteínas\t--",
        "Grasa\t--",
        "de la cual Grasa Saturada\t--",
        "Carbohidratos Total\t--",
        "de la cual Azúcares\t--",
        "Fibra Dietética\t--",
        "Sodio\t--",
        "Vitamina A\t--",
        "Vitamina C (Acido ascórbico)\t--",
        "Calcio\t--",
        "Hierro\t--",
    };
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())),
              expected);
    EXPECT_EQ(lines.back(), "NOM-051-SCFI/SSA1");
}

TEST_F(MexicoPanelTest, FactoryGivesTheOneMexicanPanel)
{
    for (const int elementType : {0, 1, 2}) {
        for (const int style : {0, 1}) {
            Options().SetElementTypeAndStyleFormat(elementType, style);
            std::unique_ptr<CCompositeLabel> generator =
                CLabelGeneratorFactory::CreateLabelGenerator(m_label);
            EXPECT_NE(dynamic_cast<CMexicoStandardAdultFull*>(generator.get()), nullptr)
                << elementType << " " << style;
        }
    }
    label_test::CTestLabel dual(std::make_unique<CLabelOptionMXDual>());
    EXPECT_EQ(CLabelGeneratorFactory::CreateLabelGenerator(dual), nullptr);
}

TEST_F(MexicoPanelTest, CaloriesPerGramLinesAndUnusedOperations)
{
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CElementStyle style;
    style.SetFixedSize(2880, 0);
    struct Case
    {
        int primary;
        bool bilingual;
        const char* caption;
        const char* values;
    } cases[] = {
        {3, false, "Calorías por gramo:", "Grasa 9   •   Carbohidrato 4   •   Proteína 4"},
        {3, true, "Calorías por gramo: / Calories per gram:",
         "Grasa/Fat 9   •   Carbohidrato/Carbohydrate 4   •   Proteína/Protein 4"},
        {1, false, "Calories per gram:", "Fat 9   •   Carbohydrate 4   •   Protein 4"},
        {1, true, "Calories per gram: / Calorías por gramo:",
         "Fat/Grasa 9   •   Carbohydrate/Carbohidrato 4   •   Protein/Proteína 4"},
    };
    CMexicoStandardAdultFull generator;
    generator.SetLabel(&m_label);
    for (const Case& c : cases) {
        m_label.SetLanguage(c.primary, 1, 3);
        m_label.SetBilingual(c.bilingual);
        std::unique_ptr<CElement> column = CreateLayoutElement(style, kElementCompositeColumn);
        // The language argument is not read: the panel's languages decide.
        CElement* values = generator.WriteCaloriesPerGramFootnote(dc, column.get(), 2);
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(GetPanelTextLines(dc, *column), (std::vector<std::string>{c.caption, c.values}));
        EXPECT_EQ(values->GetChild(0)->GetStyle().format, 1u);
    }

    // The paired vitamin line and the footnote block write nothing; the
    // abbreviation answers follow option 502.
    CPrinterPageMetrics metrics;
    std::unique_ptr<CElement> column = CreateLayoutElement(style, kElementCompositeColumn);
    int pair = 0;
    CLabelNutrientRow row;
    EXPECT_EQ(generator.WriteNutrientLine(dc, column.get(), row, nullptr, pair, nullptr, metrics), nullptr);
    EXPECT_EQ(column->GetChildCount(), 0);
    EXPECT_EQ(generator.WriteFootnoteBlock(dc, 2880, "*", 7, false, 1, metrics, true), nullptr);
    EXPECT_FALSE(generator.UseAbbreviations());
    m_label.SetUseAbbreviations(true);
    EXPECT_TRUE(generator.UseAbbreviations());
    EXPECT_TRUE(generator.UsesAbbreviatedFootnote());
}

TEST_F(MexicoPanelTest, NoIntakeLineForOptionsOfAnotherCountry)
{
    label_test::CTestLabel us;
    us.SetBilingual(true);
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CPrinterPageMetrics metrics;
    CElementStyle style;
    style.SetFixedSize(2880, 0);
    std::unique_ptr<CElement> column = CreateLayoutElement(style, kElementCompositeColumn);
    CMexicoStandardAdultFull generator;
    generator.SetLabel(&us);
    generator.BeginGenerate(dc, metrics);
    generator.WriteIntakeDescription(column.get(), 6);
    EXPECT_EQ(column->GetChildCount(), 0);

    generator.SetLabel(&m_label);
    generator.WriteIntakeDescription(column.get(), 6);
    EXPECT_EQ(column->GetChildCount(), 1);
}

} // namespace
