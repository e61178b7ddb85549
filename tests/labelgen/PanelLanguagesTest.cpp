// Every United States panel kind in every language or pair of languages the
// country's options allow prints the texts of those languages only: the
// %DV reference table and the calories-per-gram footnote included.

#include "tests/labelgen/LabelGenFixture.h"

#include <set>

namespace {

using labelgen_test::LabelGenTest;

// Words that only a panel in the language prints (none of them is the same
// word in another of the three languages).
const std::map<int, std::vector<std::string>> kLanguageWords = {
    {1, {"Calories per gram", "Less than", "Fat 9", "Carbohydrate 4", "Total Carbohydrate"}},
    {2, {"Calories par gramme", "moins de", "Lipides", "Glucides", "Fibres alimentaires"}},
    {3, {"Calorías", "Menos de", "Grasa", "Carbohidrato", "Fibra Dietética"}},
};

TEST_F(LabelGenTest, EveryUSPanelKindPrintsOnlyTheTextsOfItsLanguages)
{
    const struct
    {
        const char* kind;
        int labelType;
        int elementType;
    } kinds[] = {{"standard", 1, 0}, {"tabular", 1, 1}, {"dual", 6, 0}};
    const std::vector<std::vector<int>> languageSets = {{1},    {2},    {3},    {1, 2}, {2, 1},
                                                        {1, 3}, {3, 1}, {2, 3}, {3, 2}};
    for (const auto& kind : kinds) {
        for (const std::vector<int>& languages : languageSets) {
            m_label.SetCountryAndLabelType(0, kind.labelType);
            Options().SetElementTypeAndStyleFormat(kind.elementType, 0);
            m_label.SetShowStandardFootnote(true);
            m_label.SetLanguage(languages[0], 1, 0);
            if (languages.size() > 1)
                m_label.SetLanguage(languages[1], 2, 0);
            m_label.SetBilingual(languages.size() > 1);
            m_label.RebuildNutrientRows();
            const std::string text = Joined(BuildLines());
            std::string named = std::string(kind.kind) + " in";
            for (int language : languages)
                named += " " + std::to_string(language);
            const std::set<int> printed(languages.begin(), languages.end());
            for (const auto& [language, words] : kLanguageWords) {
                for (const std::string& word : words) {
                    const bool found = text.find(word) != std::string::npos;
                    if (printed.count(language) == 0) {
                        EXPECT_FALSE(found) << named << ": \"" << word << "\" in " << text;
                    }
                }
            }
            // The footnote's table and calories per gram are in every
            // printed language.
            const std::map<int, std::string> caption = {
                {1, "Calories per gram:"}, {2, "Calories par gramme :"}, {3, "Calorías por gramo:"}};
            const std::map<int, std::string> lessThan = {{1, "Less than"}, {2, "moins de"}, {3, "Menos de"}};
            // The footnote's protein word, spelt as the language spells it
            // (the %DV table's plural "Proteínas" has no figure after it).
            const std::map<int, std::vector<std::string>> protein = {{1, {"Protein 4", "Protein/"}},
                                                                     {2, {"Protéines 4", "Protéines/"}},
                                                                     {3, {"Proteína 4", "Proteína/"}}};
            for (int language : languages) {
                EXPECT_NE(text.find(caption.at(language)), std::string::npos) << named << ": " << text;
                EXPECT_NE(text.find(lessThan.at(language)), std::string::npos) << named << ": " << text;
                bool spelt = false;
                for (const std::string& word : protein.at(language))
                    spelt = spelt || text.find(word) != std::string::npos;
                EXPECT_TRUE(spelt) << named << ": " << text;
            }
            EXPECT_EQ(text.find("Protéina"), std::string::npos) << named << ": " << text;
        }
    }
    m_label.SetLanguage(1, 1, 0);
    m_label.SetLanguage(3, 2, 0);
    m_label.SetBilingual(false);
}

} // namespace
