// The user's no-data text stands alone on every panel kind of every country:
// no unit and no "%" is glued to it, while a line with a value keeps its unit.

#include "foundation/services/ApplicationServices.h"
#include "tests/foundation/ServicesFixture.h"
#include "tests/labelgen/LabelGenFixture.h"

#include <regex>

namespace {

using labelgen_test::LabelGenTest;

constexpr int kSugars = 6;
constexpr int kVitaminC = 37;

// A unit or a percent sign right after the no-data text, blanks between or not.
const std::regex kGluedToNoData(R"(n/a[ \t]*(%|(g|mg|mcg|IU|kJ|kcal)(?![A-Za-z])))");

class PanelNoDataText : public LabelGenTest
{
protected:
    void SetUp() override
    {
        LabelGenTest::SetUp();
        m_preferences.noDataString = "n/a";
        GetApplicationServices().SetPreferences(&m_preferences);
    }
    void TearDown() override
    {
        GetApplicationServices().SetPreferences(nullptr);
        LabelGenTest::TearDown();
    }
    label_test::CServingRecipe& Recipe()
    {
        return static_cast<label_test::CServingRecipe&>(*m_label.GetLabelItem(0)->GetFoodlist());
    }

    CTestPreferences m_preferences;
};

TEST_F(PanelNoDataText, StandsWithoutUnitOrPercentSignOnEveryKindOfEveryCountry)
{
    const struct
    {
        const char* kind;
        int country;
        int labelType;
        int elementType;
        int styleFormat;
        const char* fatWithUnit; // the line of a held value keeps its unit
    } kinds[] = {
        {"US standard", 0, 1, 0, 0, "12g"},       {"US standard simplified", 0, 1, 0, 1, "12g"},
        {"US tabular", 0, 1, 1, 0, "12g"},        {"US linear", 0, 1, 2, 0, "12g"},
        {"US child standard", 0, 2, 0, 0, "12g"}, {"US child tabular", 0, 3, 1, 0, "12g"},
        {"US child linear", 0, 2, 2, 0, "12g"},   {"US child combined", 0, 4, 1, 0, "12g"},
        {"US aggregate", 0, 5, 0, 0, "12g"},      {"US dual", 0, 6, 2, 0, "12g"},
        {"Canada standard", 1, 1, 0, 0, "12 g"},  {"Canada tabular", 1, 1, 1, 0, "12 g"},
        {"Canada linear", 1, 1, 2, 0, "12 g"},    {"Canada aggregate", 1, 5, 0, 0, "12 g"},
        {"Canada dual", 1, 6, 0, 0, "12 g"},      {"Mexico", 3, 1, 0, 0, "12 g"},
    };
    const std::map<int, double> whole = Recipe().perServing;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        Recipe().perServing = whole;
        Recipe().perServing.erase(kSugars);
        Recipe().perServing.erase(kVitaminC);
        m_label.SetCountryAndLabelType(kind.country, kind.labelType);
        Options().SetElementTypeAndStyleFormat(kind.elementType, kind.styleFormat);
        m_label.RebuildNutrientRows();
        const std::vector<std::string> lines = BuildLines();
        const std::string all = Joined(lines);
        EXPECT_NE(all.find("n/a"), std::string::npos) << all;
        EXPECT_NE(all.find(kind.fatWithUnit), std::string::npos) << all;
        for (const std::string& line : lines) {
            EXPECT_FALSE(std::regex_search(line, kGluedToNoData)) << "[" << line << "] in " << all;
            // The text keeps its place after the line's name.
            EXPECT_FALSE(line.starts_with("n/a")) << "[" << line << "] in " << all;
        }
    }
    Recipe().perServing = whole;
}

} // namespace
