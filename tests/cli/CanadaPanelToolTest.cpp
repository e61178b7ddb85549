// Every Canadian panel kind drawn by korvana-label from a fixture and read
// back through --text: the key texts of each kind, in English and French.

#include "tests/cli/RenderToolSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The one test walks a table of panel cases. For each it assembles a JSON description, writes it
// to a temporary folder, has it rendered with --text, and searches the returned lines for texts
// that must and must not appear. Contains decides both checks, while Joined only spells out the
// whole rendering when one of them fails. The cases share the folder and the file name, so they
// must run one after another.
bool Contains(const std::vector<std::string>& lines, const std::string& part)
{
    // The part has to lie within a single line, so a text spanning two lines is never found. With
    // no lines at all the answer is false, which an absence check would take for success.
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// An oat bar of 40 g: 250 Calories, fat 12 g (18 %) with saturated 4 g and
// trans 0.6 g (rounded 0.5 g; together 23 % of 20 g), sodium 470 mg (20 %),
// carbohydrate 31 g, fibre 3 g, sugars 5 g, protein 5 g, vitamin A 20 %,
// vitamin C, calcium and iron 10 %.
const char* const kOatBar =
    R"({"name": "oat bar", "nutrientsPer100g": {"0": 625, "17": 30, "18": 10, "21": 1.5, "22": 75,
       "60": 1175, "2": 77.5, "3": 7.5, "6": 12.5, "1": 12.5, "26": 500, "37": 15, "47": 275, "53": 3.5},
       "serving": {"grams": 40, "text": "1 bar"}, "servingsPerContainer": "6"})";

// The same bar with 125 mL of milk, 165 g: 400 Calories.
const char* const kWithMilk =
    R"({"name": "with milk", "nutrientsPer100g": {"0": 242.4, "17": 8.5, "18": 3, "21": 0.3, "22": 18,
       "60": 363.6, "2": 27.3, "3": 1.8, "6": 3, "1": 7.3, "26": 182, "37": 3.6, "47": 200, "53": 0.85},
       "serving": {"grams": 165, "text": "1 bar, 125 mL milk"}})";

// Languages is a whole JSON array such as "[2, 1]", while options is only the inside of an object,
// so an empty string gives "options": {}. Both are pasted in unescaped and must already be valid
// JSON. The oat bar comes first, and twoItems appends the bar with milk after it.
std::string Fixture(int labelType, int elementType, int styleFormat, const std::string& languages,
                    const std::string& options, bool twoItems)
{
    return "{\"country\": 1, \"labelType\": " + std::to_string(labelType) +
           ", \"elementType\": " + std::to_string(elementType) +
           ", \"styleFormat\": " + std::to_string(styleFormat) + ", \"languages\": " + languages +
           ", \"options\": {" + options + "}, \"items\": [" + kOatBar +
           (twoItems ? std::string(", ") + kWithMilk : std::string()) + "]}";
}

TEST(CanadaPanelTool, EveryCanadianPanelKindAsText)
{
    // The rows are filled by position, and three neighbouring fields are plain ints, so two
    // swapped numbers would still compile and ask for another panel.
    const struct
    {
        const char* kind;
        int labelType;
        int elementType;
        int styleFormat;
        // The order counts: "[2, 1]" expects "Lipides / Fat", "[1, 2]" expects "Fat / Lipides".
        const char* languages;
        const char* options;
        bool twoItems;
        // Tabs separate the cells of a line, so a text with tabs also checks which cells are
        // neighbours. The aggregate's 28 % fits rounded amounts: with milk, saturated 3 x 1.65 =
        // 4.95 g shows as 5 and trans 0.495 g as 0.5, and 5.5 of 20 g is 27.5 %. The unrounded
        // sum, 5.445 g, would give 27 %.
        std::vector<std::string> present;
        // These must appear in no line of the rendering, which shows that a language, a footnote
        // or a heading was left out and not merely moved.
        std::vector<std::string> absent;
    } cases[] = {
        {"standard full, French first, footnote shown",
         1,
         0,
         0,
         "[2, 1]",
         R"("516": "0")",
         false,
         {"Valeur nutritive", "Lipides / Fat\t12 g\t18\t%", "+ trans / Trans\t0.5 g\t23\t%",
          "Vitamine A / Vitamin A\t20\t%", "Calories:\t2 000\t2 500", "Sodium\tmoins de\t2 400 mg\t2 400 mg",
          "Calories par gramme :", "Calories:\t2,000\t2,500", "Fat 9\tCarbohydrate 4\tProtein 4"},
         {"Potassium\t3"}},
        {"standard full, English, vitamins in pairs",
         1,
         0,
         0,
         "[1]",
         R"("516": "0", "504": "0")",
         false,
         {"Amount\t% Daily Value*", "Calories\t250", "Vitamin A\t20 %\tVitamin C\t10 %",
          "Calcium\t10 %\tIron\t10 %", "Dietary Fibre\t25 g\t30 g"},
         {"2 000", "Valeur nutritive"}},
        {"standard simplified",
         1,
         0,
         1,
         "[1]",
         "",
         false,
         {"Nutrition Facts", "Calories\t250", "Sodium\t470 mg\t20\t%"},
         {"Calories per gram", "2,000"}},
        {"tabular full",
         1,
         1,
         0,
         "[1]",
         R"("504": "0")",
         false,
         {"Amount\t% DV*\tAmount\t% DV*", "Fat\t12 g\t18\t%\tCarbohydrate\t31 g\t10\t%", "* DV = Daily Value",
          "Vitamin A\t20 %\tCalcium\t10 %\tVitamin C\t10 %\tIron\t10 %"},
         {}},
        {"tabular simplified, bilingual",
         1,
         1,
         1,
         "[1, 2]",
         "",
         false,
         {"Nutrition Facts", "Valeur nutritive", "% valeur quotidienne", "% Daily Value",
          "+ Trans / trans\t0.5 g\t23\t%", "Portions par contenant"},
         {"% DV*"}},
        {"linear full, bilingual",
         1,
         2,
         0,
         "[1, 2]",
         "",
         false,
         {"Nutrition Facts\tServing Size 1 bar (40 g):\tServings Per Container 6:\tCalories\t250",
          "Fat\t12 g (18 %),\tSaturated\t4 g +\tTrans\t0.5 g (23 %),", "% = % Daily Value",
          "Lipides\t12 g (18 %),\tsaturés\t4 g +\ttrans\t0,5 g (23 %),", "% = % valeur quotidienne"},
         {}},
        {"linear simplified",
         1,
         2,
         1,
         "[1]",
         "",
         false,
         {"Nutrition Facts", "Fat\t12 g (18 %),", "% = % Daily Value"},
         {"Valeur nutritive"}},
        {"aggregate, two products",
         5,
         0,
         0,
         "[1]",
         "",
         true,
         {"oat bar\twith milk", "Amount\t% DV*\tAmount\t% DV*", "Calories\t250\t400",
          "Fat\t12 g\t18\t%\t14 g\t22\t%", "23\t%\t28\t%", "* DV = Daily Value"},
         {}},
        {"dual, prepared adds",
         6,
         0,
         0,
         "[1, 2]",
         "",
         true,
         {"Amount\toat bar\twith milk†", "Teneur\toat bar\twith milk†", "Fat / Lipides\t12 g*\t18\t%\t22\t%",
          "* Amount in oat bar\t/ Teneur de oat bar", "† with milk adds 150 Calories"},
         {}},
        {"dual, option 515",
         6,
         0,
         0,
         "[1, 2]",
         R"("515": "1")",
         true,
         {"* Amount in oat bar\t/ Teneur de oat bar"},
         {"†"}},
    };
    // The folder and the fixture in it are removed when this goes out of scope, also when an
    // ASSERT returns early.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        const QString path = dir.filePath("canada.json");
        QFile file(path);
        // Fixtures differ in length, so truncating keeps the tail of a longer earlier one from
        // following a shorter one and spoiling its JSON.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(
            Fixture(c.labelType, c.elementType, c.styleFormat, c.languages, c.options, c.twoItems)));
        // QFile buffers its writes; closing puts the whole fixture on disk before the render reads
        // the path.
        file.close();
        std::string error;
        const std::vector<std::string> lines = RenderTextLines({"render", path, "--text"}, error);
        // Without this, an empty rendering would pass every absence check below. Being an ASSERT,
        // it ends the test, so the cases after a failed render are not run.
        ASSERT_FALSE(lines.empty()) << c.kind << ": " << error;
        // EXPECT lets the loop go on, so one run reports all the texts a panel lacks, and the
        // later cases still run.
        for (const std::string& text : c.present)
            EXPECT_TRUE(Contains(lines, text)) << c.kind << ": " << text << "\n" << Joined(lines);
        for (const std::string& text : c.absent)
            EXPECT_FALSE(Contains(lines, text)) << c.kind << ": " << text << "\n" << Joined(lines);
    }
}

} // namespace
