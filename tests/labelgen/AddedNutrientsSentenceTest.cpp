// The sentence of a dual panel that tells what the prepared item adds.

#include "labelgen/us/USDual.h"
#include "labelgen/us/USStandard.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientInfo.h"
#include "tests/labelgen/LabelGenFixture.h"

#include <map>

namespace {

using labelgen_test::LabelGenTest;

// Compares two items of one label, dry at index 0 and prepared at index 1, and checks the wording
// of what the second adds. SetUp fills the label and hands it to the generator once; later tests
// swap the items in that same label and the generator sees the change. After swapping items, a
// test rebuilds the nutrient rows before it asks for a text. The last test checks the same
// sentence inside a complete dual panel.
class AddedNutrientsTest : public LabelGenTest
{
protected:
    void SetUp() override
    {
        LabelGenTest::SetUp();
        // Starts from an empty label, so that the two recipes added next get the indexes 0 and 1
        // that the tests pass.
        m_label.RemoveAllLabelItems();
        m_label.AddRecipe(label_test::MakeRecipe("dry mix", m_dry, 40, 2'000'101))
            .SetAlternateHeading("Dry", 1);
        m_label.AddRecipe(label_test::MakeRecipe("prepared mix", m_prepared, 40, 2'000'102))
            .SetAlternateHeading("Prepared", 1);
        m_label.RebuildNutrientRows();
        m_generator.SetLabel(&m_label);
    }

    std::map<int, double> m_dry{{0, 100}, {17, 1}, {18, 0}, {21, 0}, {22, 0}, {60, 60},  {2, 20},
                                {3, 1},   {6, 2},  {1, 3},  {25, 0}, {37, 0}, {47, 100}, {53, 1}};
    // Against m_dry, keys 0, 60, 2 and 6 grow, and these make up the sentence. Key 47 grows too,
    // from 100 to 300, but the sentence does not name it.
    std::map<int, double> m_prepared{{0, 140}, {17, 1}, {18, 0}, {21, 0}, {22, 0}, {60, 125}, {2, 26},
                                     {3, 1},   {6, 8},  {1, 3},  {25, 0}, {37, 0}, {47, 300}, {53, 1}};
    CUSStandardAdultFull m_generator;
};

TEST_F(AddedNutrientsTest, ReadsAsTheRegulationsExample)
{
    // The amounts are differences: 140 - 100 Calories, 125 - 60 mg Sodium, 26 - 20 g Total
    // Carbohydrate and 8 - 2 g Sugars, the last in parentheses as a part of the carbohydrate.
    EXPECT_EQ(
        m_generator.BuildAddedNutrientsSentence(1, 1),
        "Prepared contributes an additional 40 Calories, 65 mg Sodium, 6 g Total Carbohydrate (6 g Sugars).");
}

TEST_F(AddedNutrientsTest, NothingAddedOrOption515GivesNoSentence)
{
    // Item 0 against itself adds nothing.
    EXPECT_EQ(m_generator.BuildAddedNutrientsSentence(1, 0), "");
    // No such item.
    EXPECT_EQ(m_generator.BuildAddedNutrientsSentence(1, 5), "");
    m_label.SetBooleanOption(515, true);
    // The same call gives the full sentence in the test above, so the option alone empties it.
    EXPECT_EQ(m_generator.BuildAddedNutrientsSentence(1, 1), "");
    m_label.SetBooleanOption(515, false);
}

TEST_F(AddedNutrientsTest, AFirstAddedSubNutrientHasNoParenthesis)
{
    // Only sugars grow: written as the first, with no parenthesis.
    m_label.RemoveAllLabelItems();
    std::map<int, double> more = m_dry;
    // Sugars rise from 2 to 9, which gives the 7 g, while the carbohydrate stays at 20 and so
    // offers no parentheses to stand in.
    more[6] = 9;
    m_label.AddRecipe(label_test::MakeRecipe("dry mix", m_dry, 40, 2'000'101));
    m_label.AddRecipe(label_test::MakeRecipe("sweet mix", more, 40, 2'000'103))
        .SetAlternateHeading("Sweet", 1);
    m_label.RebuildNutrientRows();
    // The text opens with the "P" passed in, not with the item's heading "Sweet".
    EXPECT_EQ(m_generator.BuildAddedNutrientsList("P", 1, 1), "P 7 g Sugars.");
    // Decreases are not listed.
    EXPECT_EQ(m_generator.BuildAddedNutrientsList("P", 1, 0), "");
}

// A part stands in the parentheses of a listed nutrient it is a part of,
// however deep it lies under it, and by itself where that nutrient added
// nothing after rounding.
TEST_F(AddedNutrientsTest, APartStandsInTheParenthesesOfItsOwnNutrientOnly)
{
    // Soluble fiber, key 4, gets its unit and is chosen as a voluntary nutrient before the loop
    // rebuilds the rows.
    CNutrientInfo soluble;
    soluble.SetNutrientKey(4);
    soluble.SetUnitOfMeasure("g");
    vdk::AddNutrientInfo(soluble);
    Options().SetVoluntaryNutrient(4, true);
    // Carbohydrate at 20.3 prints like the dry mix's 20 and is not listed, so its parts stand
    // alone: sugars 4 - 2 = 2 g, or fiber 2 - 1 = 1 g with the soluble fiber in its parentheses.
    // At 22 it adds 2 g, and because fiber stays at 1, the soluble fiber moves up into the
    // carbohydrate's parentheses.
    const struct
    {
        const char* name;
        std::map<int, double> prepared;
        const char* list;
    } cases[] = {
        // Total fat 1 g and 1.2 g print alike.
        {"calories and saturated fat",
         {{0, 110}, {17, 1.2}, {18, 0.5}},
         "P 10 Calories, 0.5 g Saturated Fat."},
        {"sodium and sugars", {{60, 70}, {2, 20.3}, {6, 4}}, "P 10 mg Sodium, 2 g Sugars."},
        {"fat with its part, then sugars",
         {{17, 2}, {18, 0.5}, {6, 3}},
         "P 1 g Total Fat (0.5 g Saturated Fat), 1 g Sugars."},
        {"fiber with its part", {{2, 20.3}, {3, 2}, {4, 1}}, "P 1 g Dietary Fiber (1 g Soluble Fiber)."},
        {"a part of a part in the carbohydrate's parentheses",
         {{2, 22}, {4, 1}},
         "P 2 g Total Carbohydrate (1 g Soluble Fiber)."},
        {"a part after another nutrient's",
         {{17, 2}, {18, 0.5}, {2, 20.3}, {3, 2}, {4, 1}, {1, 4}},
         "P 1 g Total Fat (0.5 g Saturated Fat), 1 g Dietary Fiber (1 g Soluble Fiber), 1 g Protein."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, double> dry = m_dry;
        // Both mixes start with key 4 at zero, so a case that sets it to 1 adds exactly 1 g.
        dry[4] = 0;
        // Prepared begins as a copy of dry, so a case needs to name only the nutrients that
        // differ.
        std::map<int, double> prepared = dry;
        for (const auto& [key, value] : c.prepared)
            prepared[key] = value;
        m_label.RemoveAllLabelItems();
        m_label.AddRecipe(label_test::MakeRecipe("dry mix", dry, 40, 2'000'101));
        m_label.AddRecipe(label_test::MakeRecipe("prepared mix", prepared, 40, 2'000'102));
        m_label.RebuildNutrientRows();
        EXPECT_EQ(m_generator.BuildAddedNutrientsList("P", 1, 1), c.list);
    }
}

TEST_F(AddedNutrientsTest, DualPanelTexts)
{
    m_label.SetCountryAndLabelType(0, 6);
    CUSDualPrepared dual;
    dual.SetLabel(&m_label);
    // The added-nutrients sentence follows the amount-in text in one footnote. It is checked here
    // on a generator made by the test, and further down in the lines of the built panel.
    EXPECT_EQ(dual.BuildAmountInFootnoteText(),
              "*Amount in Dry. Prepared contributes an additional 40 Calories, 65 mg Sodium, 6 g Total "
              "Carbohydrate (6 g Sugars).");
    const std::vector<std::string> lines = BuildLines();
    EXPECT_TRUE(HasLine(lines, "Amount Per Serving\tDry\tPrepared"));
    EXPECT_TRUE(HasLine(lines, "Calories\t100\t140"));
    // Two stars, because the single star already marks the amount-in footnote.
    EXPECT_TRUE(HasLine(lines, "% Daily Value**"));
    // The first item's amount, "*" after total fat only, a %DV per item.
    EXPECT_TRUE(HasLine(lines, "Total Fat\t1g*\t2\t%\t2\t%"));
    EXPECT_TRUE(HasLine(lines, "Sodium\t60mg\t3\t%\t5\t%"));
    // Calcium shows no amount, only a percentage per item: 100 gives 10 and 300 gives 30.
    EXPECT_TRUE(HasLine(lines, "Calcium\t10\t%\t30\t%"));
    EXPECT_NE(
        Joined(lines).find("*Amount in Dry. Prepared contributes an additional 40 Calories, 65 mg Sodium, 6 "
                           "g Total Carbohydrate (6 g Sugars)."),
        std::string::npos);
    EXPECT_NE(Joined(lines).find("**Percent Daily Values are based on a 2,000 calorie diet."),
              std::string::npos);

    // Three items still give two columns.
    m_label.AddRecipe(label_test::MakeRecipe("third", m_prepared, 40, 2'000'104))
        .SetAlternateHeading("Third", 1);
    EXPECT_TRUE(HasLine(BuildLines(), "Amount Per Serving\tDry\tPrepared"));
}

} // namespace
