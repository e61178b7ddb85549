// korvana-label render run as a program: a fixture's panel written as a
// picture and a PDF page whose texts read back, its texts and nutrient rows
// against the United States rounding worked out by hand, a label stored in a
// database on both backends against the label model in this process, and
// bad input refused with the field named.

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/toolkit/PropertyGrid.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/StartupTables.h"
#include "settingsui/GeneralLabelSettings.h"
#include "tests/cli/RenderToolSupport.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/support/ReleaseFoods.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using korvana::test::BackendTest;

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

// An oat bar of 40 g servings; its values per 100 g are chosen so that the
// serving's values meet the rounding steps (calories above 50 to 10, fat of
// 5 g or more to 1 g, below 5 g to 0.5 g, sodium to 5 mg) and saturated fat
// gives a different %DV from the unrounded amount (11 %) than from the
// rounded one (10 %).
std::string OatBar(const std::string& extra)
{
    return R"({"country": 0, "labelType": 1, "elementType": 0, "styleFormat": 0, "languages": [1],)" + extra +
           R"( "items": [{"name": "oat bar", "nutrientsPer100g": {"0": 410, "17": 14, "18": 5.5, "21": 0,
           "22": 0, "60": 300, "2": 66, "3": 8, "6": 24, "1": 10, "25": 500, "37": 2, "47": 50, "53": 3.5},
           "serving": {"grams": 40, "text": "1 bar"}, "servingsPerContainer": "6"}]})";
}

class LabelRenderTool : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString Write(const std::string& name, const std::string& text)
    {
        const QString path = dir_.filePath(QString::fromStdString(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(LabelRenderTool, WritesAPictureAndAPdfPageWhoseTextsReadBack)
{
    const QString fixture = Write("bar.json", OatBar(""));
    const QString png = dir_.filePath("bar.png");
    const QString pdf = dir_.filePath("bar.pdf");
    const ToolRun run = RunTool({"render", fixture, "--png", png, "--pdf", pdf, "--dpi", "150"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // A 2-inch panel and a margin of 1/16 inch each side, at 150 dpi.
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), static_cast<int>(std::ceil((2880 + 2 * 90) * 150 / 1440.0)));
    EXPECT_GT(image.height(), image.width());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        FAIL() << "pdftotext (package poppler-utils, installed by tools/install-deps) is not installed";
    QProcess process;
    process.start(pdftotext, {pdf, "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    for (const char* expected :
         {"Nutrition Facts", "Serving Size 1 bar (40g)", "Servings Per Container 6", "Amount Per Serving",
          "Calories 160", "% Daily Value*", "Total Fat 6g",
          "*Percent Daily Values are based on a 2,000 calorie diet. Your daily values may be higher or lower "
          "depending on your calorie needs:",
          "Calories per gram:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << text.toStdString();
}

TEST_F(LabelRenderTool, TextsAndRowsGiveTheRoundedValuesOfTheLabel)
{
    // Per serving of 40 g, by the United States rules: option 500 takes the
    // %DV from the unrounded amounts.
    const struct
    {
        const char* option500;
        const char* saturatedFatRow;
        const char* saturatedFatLine;
        const char* fiberRow;
    } cases[] = {
        {"1", "18\tSaturated Fat\t2.2\t2g\t11%", "Saturated Fat\t2g\t11\t%",
         "3\tDietary Fiber\t3.2\t3g\t13%"},
        {"0", "18\tSaturated Fat\t2.2\t2g\t10%", "Saturated Fat\t2g\t10\t%",
         "3\tDietary Fiber\t3.2\t3g\t12%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("option 500 = ") + c.option500);
        const QString fixture =
            Write("bar.json", OatBar(std::string(R"( "options": {"500": ")") + c.option500 + R"("},)"));
        const ToolRun rows = RunTool({"render", fixture, "--rows"});
        ASSERT_EQ(rows.exitCode, 0) << rows.err;
        const std::vector<std::string> expectedRows = {
            "0\tCalories\t164\t160\t",
            "1004\tCalories from Fat\t50.4\t50\t",
            "17\tTotal Fat\t5.6\t6g\t9%",
            c.saturatedFatRow,
            "21\tTrans Fat\t0\t0g\t",
            "22\tCholesterol\t0\t0mg\t0%",
            "60\tSodium\t120\t120mg\t5%",
            "2\tTotal Carbohydrate\t26.4\t26g\t9%",
            c.fiberRow,
            "6\tSugars\t9.6\t10g\t",
            "1\tProtein\t4\t4g\t",
            "25\tVitamin A\t200\t200IU\t4%",
            "37\tVitamin C\t0.8\t0.8mg\t2%",
            "47\tCalcium\t20\t20mg\t2%",
            "53\tIron\t1.4\t1.4mg\t8%",
        };
        EXPECT_EQ(Lines(rows.out), expectedRows);

        const ToolRun text = RunTool({"render", fixture, "--text"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        const std::vector<std::string> lines = Lines(text.out);
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[0], "Nutrition Facts");
        EXPECT_EQ(lines[1], "Serving Size 1 bar (40g)");
        EXPECT_EQ(lines[2], "Servings Per Container 6");
        for (const char* line :
             {"Calories\t160\tCalories from Fat 50", "Total Fat\t6g\t9\t%", c.saturatedFatLine,
              "Sodium\t120mg\t5\t%", "Vitamin A 4%\t•\tVitamin C 2%", "Calcium 2%\t•\tIron 8%"})
            EXPECT_TRUE(HasLine(lines, line)) << line << " in\n" << text.out;
    }
}

// --rows names the lines the panel prints, each with the amount and %DV the
// line prints, for every country: read against the panel's own text. Lines
// the country's panel leaves out (the Mexican fats and cholesterol when no
// voluntary one of them is chosen) are in neither.
TEST_F(LabelRenderTool, RowsAreTheLinesThePanelPrints)
{
    const std::string item =
        R"( "items": [{"name": "tamal", "nutrientsPer100g": {"0": 250, "17": 9.8, "18": 4.5, "19": 2.6,
        "20": 0.4, "21": 0.2, "22": 49, "2": 30.2, "6": 6.4, "3": 2.5, "4": 0.8, "60": 143, "1": 5.4,
        "25": 2000, "26": 120, "37": 12, "47": 200, "53": 2}, "serving": {"grams": 100, "text": "1 pieza"},
        "servingsPerContainer": "4"}]})";
    const std::vector<std::string> mexicanFats = {"Grasa Trans", "Colesterol", "Monoinsaturada",
                                                  "Poliinsaturada"};
    const struct
    {
        const char* name;
        std::string label;
        std::vector<std::string> absent;
    } cases[] = {
        {"United States", R"({"country": 0, "labelType": 1, "languages": [1],)", {}},
        {"United States bilingual", R"({"country": 0, "labelType": 1, "languages": [1, 3],)", {}},
        {"Canada bilingual", R"({"country": 1, "labelType": 1, "languages": [1, 2],)", {}},
        {"Mexico", R"({"country": 3, "labelType": 1, "languages": [3], "declared": [26],)", mexicanFats},
        {"Mexico bilingual", R"({"country": 3, "labelType": 1, "languages": [3, 1],)", mexicanFats},
        {"Mexico with trans fat chosen",
         R"({"country": 3, "labelType": 1, "languages": [3], "declared": [21],)",
         {}},
        // A supplement panel prints its elements' lines alone (thiamin, of
        // which the item says nothing, with "--" for its amount).
        {"Supplement",
         R"({"labelType": 7, "supplement": [{"nutrient": 37}, {"nutrient": 47}, {"nutrient": 17},
         {"nutrient": 30}, {"kind": 2, "nutrient": 112}],)",
         {"Sodium", "Protein"}},
        {"Supplement split",
         R"({"labelType": 10, "options": {"3018": "1"}, "supplement": [{"nutrient": 37}, {"nutrient": 53},
         {"nutrient": 60}],)",
         {"Protein", "Total Fat"}},
    };
    const QRegularExpression number(QStringLiteral("[<]?\\s*[0-9]+(\\.[0-9]+)?"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fixture = Write("panel.json", c.label + item);
        const ToolRun rows = RunTool({"render", fixture, "--rows"});
        ASSERT_EQ(rows.exitCode, 0) << rows.err;
        const ToolRun text = RunTool({"render", fixture, "--text"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        const std::vector<std::string> lines = Lines(text.out);
        const std::vector<std::string> rowLines = Lines(rows.out);
        ASSERT_FALSE(rowLines.empty());
        for (const std::string& row : rowLines) {
            const QStringList cells = QString::fromStdString(row).split(QLatin1Char('\t'));
            ASSERT_EQ(cells.size(), 5) << row;
            const QString name = cells[1];
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
                return QString::fromStdString(l).contains(name);
            });
            ASSERT_NE(line, lines.end()) << "--rows gives " << row << ", the panel has no such line:\n"
                                         << text.out;
            QString printed = QString::fromStdString(*line).mid(QString::fromStdString(*line).indexOf(name));
            // Canada's saturated and trans fat share one %DV, beside the
            // "+ Trans" line that closes the pair.
            if (line + 1 != lines.end() && line[1].rfind("+ ", 0) == 0)
                printed += QLatin1Char('\n') + QString::fromStdString(line[1]);
            // The amount's figure and the %DV stand on the row's line.
            const QRegularExpressionMatch amount = number.match(cells[3]);
            // A vitamin or mineral line gives its %DV alone.
            const QString after = printed.mid(name.size()).trimmed();
            const bool percentOnly =
                !cells[4].isEmpty() &&
                after.contains(QRegularExpression(QStringLiteral("^") +
                                                  QRegularExpression::escape(cells[4].chopped(1)) +
                                                  QStringLiteral("[\\t ]*%")));
            if (amount.hasMatch() && !percentOnly) {
                EXPECT_TRUE(printed.contains(amount.captured(0).trimmed())) << row << " | " << *line;
            }
            if (!cells[4].isEmpty()) {
                const QString percent = cells[4].chopped(1);
                EXPECT_TRUE(printed.contains(
                    QRegularExpression(QRegularExpression::escape(percent) + QStringLiteral("[\\t ]*%"))))
                    << row << " | " << *line;
            }
        }
        for (const std::string& name : c.absent)
            EXPECT_EQ(text.out.find(name), std::string::npos) << name << " in\n" << text.out;
    }
}

TEST_F(LabelRenderTool, OptionsLanguagesAndFormatReachThePanel)
{
    // Simplified format, vitamins A, C, calcium and iron hidden (3002), and a
    // bilingual English and Spanish label.
    const QString fixture = Write(
        "bar.json", R"({"country": 0, "labelType": 1, "elementType": 0, "styleFormat": 1, "languages": [1, 3],
        "options": {"3002": "1"}, "items": [{"name": "oat bar", "nutrientsPer100g": {"0": 410, "17": 14,
        "60": 300, "2": 66, "1": 10, "25": 500}, "serving": {"grams": 40, "text": "1 bar"}}]})");
    const ToolRun text = RunTool({"render", fixture, "--text", "--rows"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Nutrition Facts"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Datos de Nutrición"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Vitamin A"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("17\tTotal Fat / Grasa Total\t5.6\t6g\t9%"), std::string::npos) << text.out;
}

// A %DV the panel prints as "--" though the line has its amount (a child's
// protein without a quality score) is "--" in --rows too, on every kind
// that prints it so, and on the panel's own text.
TEST_F(LabelRenderTool, RowsShowTheNoDataPercentThePanelPrints)
{
    for (const int labelType : {2, 3, 4}) {
        SCOPED_TRACE(labelType);
        const QString fixture = Write(
            "child.json", R"({"country": 0, "labelType": )" + std::to_string(labelType) +
                              R"(, "items": [{"name": "oat bar", "nutrientsPer100g": {"0": 410, "17": 14,
        "60": 300, "2": 66, "1": 10}, "serving": {"grams": 40, "text": "1 bar"}}]})");
        const ToolRun rows = RunTool({"render", fixture, "--rows"});
        ASSERT_EQ(rows.exitCode, 0) << rows.err;
        EXPECT_TRUE(HasLine(Lines(rows.out), "1\tProtein\t4\t4g\t--")) << rows.out;
        const ToolRun text = RunTool({"render", fixture, "--text"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        const std::vector<std::string> lines = Lines(text.out);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("Protein", 0) == 0 && line.find("--") != std::string::npos;
        })) << text.out;
    }
}

// Vitamins and minerals the label declares beyond the mandatory ones stand on
// the panel with the item's values; those not declared do not.
TEST_F(LabelRenderTool, DeclaredVitaminsAndMineralsReachThePanel)
{
    const QString fixture =
        Write("fortified.json",
              R"({"country": 0, "labelType": 1, "declared": [30, 61], "items": [{"name": "oat bar",
        "nutrientsPer100g": {"0": 250, "17": 10, "60": 300, "2": 50, "1": 7.5, "30": 1.5, "61": 15, "31": 1.7},
        "serving": {"grams": 40, "text": "1 bar"}}]})");
    const ToolRun run = RunTool({"render", fixture, "--rows"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // 0.6 mg of thiamin is 40% of 1.5 mg; 6 mg of zinc 40% of 15 mg.
    EXPECT_TRUE(HasLine(lines, "30\tThiamin\t0.6\t0.6mg\t40%")) << run.out;
    EXPECT_TRUE(HasLine(lines, "61\tZinc\t6\t6mg\t40%")) << run.out;
    EXPECT_EQ(run.out.find("Riboflavin"), std::string::npos) << run.out;
}

// Supplement-facts panels: elements listed by the fixture, values from the
// item, the options' rounding, marks and notes; the split and two-audience
// panels of label types 10 and 8.
TEST_F(LabelRenderTool, SupplementPanelsFromTheFixturesElements)
{
    const std::string tablet =
        R"("items": [{"name": "tablet", "nutrientsPer100g": {"37": 6000, "47": 20000, "53": 4, "60": 1000,
        "58": 5000, "45": 500, "25": 100000, "17": 500, "112": 2000, "127": 12345},
        "serving": {"grams": 1, "text": "1 tablet"}}])";
    const struct
    {
        const char* what;
        std::string fixture;
        std::vector<std::string> lines;
    } cases[] = {
        {"nutrients, a macronutrient and an ingredient",
         R"({"labelType": 7, "options": {"3017": "2", "3018": "1"}, "supplement": [{"nutrient": 37},
         {"nutrient": 53}, {"nutrient": 17}, {"kind": 2, "nutrient": 112}], )" +
             tablet + "}",
         {"Supplement Facts", "Vitamin C\t60 mg\t100%", "Iron\t0.04 mg\t< 1%", "Total Fat\t5 g\t8%\t*",
          "Caffeine\t20.00 mg\t†", "*Percent Daily Values are based on a 2,000 calorie diet.",
          "†Daily Value not established."}},
        {"the long wording of a percent below 1",
         R"({"labelType": 7, "options": {"3017": "2", "3018": "1", "1018": "1"},
         "supplement": [{"nutrient": 53}], )" +
             tablet + "}",
         {"Iron\t0.04 mg\tLess than 1%"}},
        {"ingredients only",
         R"({"labelType": 7, "options": {"3017": "1"}, "supplement": [{"kind": 2, "nutrient": 112},
         {"kind": 2, "nutrient": 127}], )" +
             tablet + "}",
         {"Amount Per Serving", "Caffeine\t20.0 mg\t*", "Choline\t123.5 mg\t*",
          "*Daily Value not established."}},
        {"seven elements split four and three",
         R"({"labelType": 10, "options": {"3017": "2", "3018": "1"}, "supplement": [{"nutrient": 37}, {"nutrient": 47},
         {"nutrient": 53}, {"nutrient": 60}, {"nutrient": 58}, {"nutrient": 45}, {"nutrient": 25}], )" +
             tablet + "}",
         {"Vitamin C\t60 mg\t100%\tPotassium\t50 mg\t1%", "Calcium\t200 mg\t20%\tPantothenic Acid\t5 mg\t50%",
          "Iron\t0.04 mg\t< 1%\tVitamin A\t1000 IU\t20%", "Sodium\t10 mg\t< 1%"}},
        {"infants in the right column",
         R"({"labelType": 8, "options": {"1021": "1"}, "supplement": [{"nutrient": 37}], )" + tablet + "}",
         {"Vitamin C\t60 mg\t100%\t171%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = RunTool({"render", Write("supplement.json", c.fixture), "--text"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(HasLine(lines, line)) << line << " in\n" << run.out;
    }
    // An ingredient-only panel has no percent column.
    const ToolRun only = RunTool({"render", Write("only.json", R"({"labelType": 7, "supplement": [{"kind": 2,
                                  "nutrient": 112}], )" + tablet + "}"),
                                  "--text"});
    EXPECT_EQ(only.out.find("% Daily"), std::string::npos) << only.out;

    // Elements only on supplement labels, of the three nutrient kinds.
    const ToolRun adult =
        RunTool({"render",
                 Write("adult.json", R"({"labelType": 1, "supplement": [{"nutrient": 37}], )" + tablet + "}"),
                 "--text"});
    EXPECT_NE(adult.exitCode, 0);
    EXPECT_NE(adult.err.find("supplement: only a supplement label"), std::string::npos) << adult.err;
    const ToolRun blend =
        RunTool({"render", Write("blend.json", R"({"labelType": 7, "supplement": [{"kind": 4,
        "nutrient": 37}], )" + tablet + "}"),
                 "--text"});
    EXPECT_NE(blend.exitCode, 0);
    EXPECT_NE(blend.err.find("supplement[0].kind"), std::string::npos) << blend.err;
}

// --check names the lines of a panel that contradict each other, and the
// panels the label rules build say nothing that contradicts itself: a
// Supplement Facts panel with the options of a Nutrition Facts kind (no
// supplement decimals) prints each vitamin's amount so that it works out to
// its %DV (it printed "Thiamin 0 mg 16%" and "Iron 1 mg 8%"), and below 5
// calories declared as 0 (option 2000) calories from fat are 0 too (they
// printed 5).
TEST_F(LabelRenderTool, CheckNamesLinesThatContradictEachOther)
{
    const struct
    {
        const char* what;
        std::string fixture;
        std::vector<std::string> lines;  // of --text
        std::vector<std::string> faults; // on the error output; none: exit 0
    } cases[] = {
        {"a supplement panel with a Nutrition Facts kind's options",
         R"({"labelType": 7, "supplement": [{"nutrient": 30}, {"nutrient": 37}, {"nutrient": 53}],
         "items": [{"name": "mix", "nutrientsPer100g": {"0": 400, "1": 5, "17": 1, "30": 0.2336, "37": 1.38,
         "53": 1.39}, "serving": {"grams": 100, "text": "1 scoop"}, "servingsPerContainer": "10"}]})",
         {"Thiamin\t0.234 mg\t16%", "Vitamin C\t1.4 mg\t2%", "Iron\t1.4 mg\t8%"},
         {}},
        {"calories below 5 declared as 0",
         R"({"labelType": 1, "options": {"2000": "1"}, "items": [{"name": "drops", "nutrientsPer100g":
         {"0": 4, "17": 0.4, "18": 0.1, "21": 0, "22": 0, "60": 0, "2": 0.2, "3": 0, "6": 0, "1": 0.1,
         "25": 0, "37": 0, "47": 0, "53": 0}, "serving": {"grams": 100, "text": "1 cup"}, "servingsPerContainer": "4"}]})",
         {"Calories\t0\tCalories from Fat 0"},
         {}},
        {"a food whose values contradict each other",
         R"({"labelType": 1, "items": [{"name": "odd", "nutrientsPer100g": {"0": 20, "17": 10, "18": 12,
         "21": 0, "22": 0, "60": 0, "2": 3, "3": 0, "6": 8, "1": 0.1, "25": 0, "37": 0, "47": 0, "53": 0},
         "serving": {"grams": 100, "text": "1 cup"}, "servingsPerContainer": "4"}]})",
         {"Calories\t20\tCalories from Fat 20"},
         {"value: The panel's lines contradict each other: \"Saturated Fat\" prints 12g, more than \"Total "
          "Fat\" (10g) it is a part of",
          "value: The panel's lines contradict each other: \"Sugars\" prints 8g, more than \"Total "
          "Carbohydrate\" (3g) it is a part of"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString fixture = Write("contradict.json", c.fixture);
        const ToolRun text = RunTool({"render", fixture, "--text"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        const std::vector<std::string> lines = Lines(text.out);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(HasLine(lines, line)) << line << " in\n" << text.out;
        const ToolRun check = RunTool({"render", fixture, "--check"});
        for (const std::string& fault : c.faults)
            EXPECT_NE(check.err.find("korvana-label: " + fault + "\n"), std::string::npos) << check.err;
        if (c.faults.empty()) {
            EXPECT_EQ(check.exitCode, 0) << check.err;
            EXPECT_EQ(check.err.find("contradict"), std::string::npos) << check.err;
        } else {
            EXPECT_EQ(check.exitCode, 1) << check.err;
        }
    }
}

TEST_F(LabelRenderTool, RefusesBadInputNamingTheField)
{
    const std::string food = R"("nutrientsPer100g": {"0": 100}, "serving": {"grams": 30})";
    const struct
    {
        std::string json;
        const char* message;
    } cases[] = {
        {"{", "not JSON"},
        {"[1]", "the fixture must be one JSON object"},
        {R"({"country": 2, "items": []})", "country: 2 is not a country"},
        {R"({"labelType": 12, "items": []})", "labelType: 12 is not a label type"},
        {R"({"styleFormat": "0", "items": []})", "styleFormat: must be a number"},
        {R"({"languages": [1, 1], "items": []})", "languages: names the same language twice"},
        {R"({"languages": [4], "items": []})", "languages[0]: 4 is not a language"},
        {R"({"items": []})", "items: must be a list of one or more items"},
        {R"({"item": []})", "item: unknown field"},
        {R"({"items": [{"name": "x", "nutrientsPer100g": {"0": 100}}]})", "items[0].serving: is missing"},
        {R"({"items": [{"name": "x", "nutrientsPer100g": {"0": 1}, "serving": {"grams": 0}}]})",
         "items[0].serving.grams: must be more than 0"},
        {R"({"items": [{"name": "x", "nutrientsPer100g": {"0": -1}, "serving": {"grams": 5}}]})",
         "items[0].nutrientsPer100g.\"0\": must not be negative"},
        {R"({"items": [{"name": "x", "nutrientsPer100g": {"fat": 1}, "serving": {"grams": 5}}]})",
         "items[0].nutrientsPer100g.\"fat\": is not a nutrient key"},
        {R"({"items": [{"name": "x", "nutrientsPer100g": {"99999": 1}, "serving": {"grams": 5}}]})",
         "items[0].nutrientsPer100g.\"99999\": not a nutrient key of the nutrient table"},
        {R"({"items": [{"name": "x", "serving": {"grams": 5}}]})",
         "items[0]: give either \"nutrientsPer100g\""},
        {R"({"items": [{"name": "x", "recipe": {"items": [{"food": 1001, "grams": 5}], "servings": 2}}]})",
         "items[0].recipe: a recipe of the database's foods needs --database DB"},
        {R"({"options": {"9999": "1"}, "items": [{"name": "x", )" + food + "}]}",
         "options.\"9999\": 9999 is not an option key of the label model"},
        {R"({"options": {"513": "1"}, "items": [{"name": "x", )" + food + "}]}",
         "options.\"513\": 513 is set by \"country\""},
        {R"({"options": {"500": "yes"}, "items": [{"name": "x", )" + food + "}]}",
         "options.\"500\": \"yes\" is not a flag"},
        {R"({"options": {"1002/18": "1"}, "items": [{"name": "x", )" + food + "}]}",
         "options.\"1002/18\": option 1002 concerns nutrient 17, not 18"},
        {R"({"options": {"500/17": "1"}, "items": [{"name": "x", )" + food + "}]}",
         "options.\"500/17\": option 500 concerns the label as a whole"},
        {R"({"declared": 30, "items": [{"name": "x", )" + food + "}]}",
         "declared: must be a list of nutrient keys"},
        {R"({"declared": [30, 30], "items": [{"name": "x", )" + food + "}]}",
         "declared[1]: nutrient 30 is given twice"},
        {R"({"declared": [26], "items": [{"name": "x", )" + food + "}]}",
         "declared[0]: nutrient 26 has no voluntary row on this label"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const QString fixture = Write("bad.json", c.json);
        const ToolRun run = RunTool({"render", fixture, "--text"});
        EXPECT_EQ(run.exitCode, kRefused);
        EXPECT_NE(run.err.find(std::string("bad.json: ") + c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }

    // Misuse of the command itself.
    const QString good = Write("good.json", OatBar(""));
    const struct
    {
        QStringList args;
        const char* message;
    } misuses[] = {
        {{"render", good}, "nothing to write"},
        {{"render", "--text"}, "no label given"},
        {{"render", "--label", "5", "--text"}, "--label needs --database DB"},
        {{"render", good, "--label", "5", "--database", "x.db", "--text"}, "give one of a fixture"},
        {{"render", good, "--dpi", "20", "--png", "x.png"}, "--dpi needs a whole number"},
        {{"render", good, "--text", "--server", "h"}, "belong to --database"},
    };
    for (const auto& m : misuses) {
        SCOPED_TRACE(m.args.join(' ').toStdString());
        const ToolRun run = RunTool(m.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(m.message), std::string::npos) << run.err;
    }
    // Files that cannot be read: said in one line that names the file, no
    // usage text after it (the command line itself was right).
    const struct
    {
        QStringList args;
        std::string message;
    } unreadable[] = {
        // In plain words (before, "cannot read the fixture ...: No such file
        // or directory").
        {{"render", dir_.filePath("none.json"), "--text"},
         "korvana-label: cannot find the label file " + dir_.filePath("none.json").toStdString() +
             ": there is no file of that name (check the name and the folder)\n"},
        {{"render", dir_.path(), "--text"},
         "korvana-label: cannot read the label file " + dir_.path().toStdString() +
             ": it is a folder, not a file\n"},
        {{"render", good, "--text", "--database", dir_.filePath("none.db")},
         "korvana-label: cannot open the database " + dir_.filePath("none.db").toStdString() +
             ": the file does not exist\n"},
    };
    for (const auto& u : unreadable) {
        SCOPED_TRACE(u.args.join(' ').toStdString());
        const ToolRun run = RunTool(u.args);
        EXPECT_EQ(run.exitCode, kFailed);
        EXPECT_NE(run.err.find(u.message), std::string::npos) << run.err;
        // (The stream may also hold the toolkit's own warnings.)
        const std::size_t said = run.err.find("korvana-label: ");
        ASSERT_NE(said, std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("korvana-label", said + 1), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Usage:"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }

    const ToolRun help = RunTool({"render", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* name :
         {"country", "labelType", "elementType", "styleFormat", "languages", "options", "items",
          "nutrientsPer100g", "serving", "servingsPerContainer", "recipe", "KEY/NUTRIENT", "declared"})
        EXPECT_NE(help.out.find(name), std::string::npos) << name;
    // Each exit status is told apart: a panel fault, misuse, refused input,
    // a failure to read or write.
    for (const char* status : {"  1  --check found a fault", "  2  the command line is wrong",
                               "  3  the label was refused", "  4  a file, the database"})
        EXPECT_NE(help.out.find(status), std::string::npos) << status;
}

// What the model can only print as a placeholder or a blank: a language the
// country's labels do not use, an option value outside its choices or limits,
// an option a field of the fixture sets, an amount above the largest printed.
TEST_F(LabelRenderTool, RefusesWhatALabelCannotPrint)
{
    const std::string food =
        R"("items": [{"name": "x", "nutrientsPer100g": {"0": 100}, "serving": {"grams": 30}}])";
    const auto with = [](const std::string& nutrients, const std::string& grams) {
        return R"({"items": [{"name": "x", "nutrientsPer100g": )" + nutrients + R"(, "serving": {"grams": )" +
               grams + "}}]}";
    };
    const struct
    {
        std::string json;
        const char* message;
    } cases[] = {
        {R"({"country": 1, "languages": [1, 3], )" + food + "}",
         "languages[1]: Spanish is not a language of the country's labels (English or French)"},
        {R"({"country": 3, "languages": [2], )" + food + "}",
         "languages[0]: French is not a language of the country's labels (Spanish or English)"},
        // The settings offer the United States English and Spanish only.
        {R"({"languages": [1, 2], )" + food + "}",
         "languages[1]: French is not a language of the country's labels (English or Spanish)"},
        {R"({"languages": [2, 3], )" + food + "}",
         "languages[0]: French is not a language of the country's labels (English or Spanish)"},
        {R"({"labelType": 4, "elementType": 1, "languages": [2], )" + food + "}",
         "languages[0]: French is not a language of the country's labels (English or Spanish)"},
        {R"({"country": 3, "languages": [3, 2], )" + food + "}",
         "languages[1]: French is not a language of the country's labels (Spanish or English)"},
        {R"({"country": 1, "labelType": 6, "languages": [3], )" + food + "}",
         "languages[0]: Spanish is not a language of the country's labels (English or French)"},
        {R"({"labelType": 8, "options": {"1021": "5"}, )" + food + "}",
         "options.\"1021\": \"5\" is not one of the option's choices (0, 1, 2)"},
        {R"({"country": 1, "options": {"4000": 7}, )" + food + "}",
         "options.\"4000\": \"7\" is not one of the option's choices (0, 1, 2, 3)"},
        {R"({"options": {"3012": "0"}, )" + food + "}", "options.\"3012\": 3012 is set by \"languages\""},
        {R"({"country": 1, "options": {"6001": "0"}, )" + food + "}",
         "options.\"6001\": 6001 is set by \"languages\""},
        {R"({"country": 3, "options": {"9000": "0"}, )" + food + "}",
         "options.\"9000\": 9000 is set by \"languages\""},
        {R"({"options": {"512": "2"}, )" + food + "}", "options.\"512\": 512 is set by \"styleFormat\""},
        {R"({"options": {"3036": "0"}, )" + food + "}",
         "options.\"3036\": \"0\" is not a title size (6 to 72 points)"},
        {with(R"({"0": 1e14})", "30"),
         "items[0].nutrientsPer100g.\"0\": the amount is more than a label can print"},
        {with(R"({"0": 1})", "1e308"), "items[0].serving.grams: the serving is more than a label can print"},
        {with(R"({"17": 1e12})", "1e5"), "items[0].nutrientsPer100g.\"17\": the amount per serving (with "
                                         "serving.grams) is more than a label can "
                                         "print"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const ToolRun run = RunTool({"render", Write("bad.json", c.json), "--text"});
        EXPECT_EQ(run.exitCode, kRefused);
        EXPECT_NE(run.err.find(std::string("bad.json: ") + c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // The values at the edges pass: a Spanish US label names its rows in Spanish.
    const ToolRun spanish = RunTool({"render",
                                     Write("good.json", R"({"languages": [3, 1], "options": {"3036": "72",
                                    "1021": "2"}, )" + food +
                                                            "}"),
                                     "--rows"});
    ASSERT_EQ(spanish.exitCode, 0) << spanish.err;
    EXPECT_NE(spanish.out.find("Calorías / Calories"), std::string::npos) << spanish.out;
    EXPECT_EQ(spanish.out.find(" /\t"), std::string::npos) << spanish.out;
}

// A label stored in a database built from the test fixture's foods.
class StoredLabelRender : public StoredLabelDatabase
{
};

TEST_P(StoredLabelRender, GivesTheValuesOfTheLabelModel)
{
    // A recipe of 100 g of butter, shown at the item's own 14 g.
    constexpr int kButter = 1001;
    std::unique_ptr<CRecipe> recipe =
        SaveOneFoodRecipe("Butter", kButter, 100, 1, 14, CreateLabelOption(0, 1));
    ASSERT_NE(recipe, nullptr);
    std::unique_ptr<CLabel> label = NewLabel("Butter pats", 0);
    ASSERT_NE(label, nullptr);
    AddRecipeAndSave(*label, *recipe, 14, "1 tbsp");
    ASSERT_FALSE(HasFailure());

    std::unique_ptr<CBaseFoodInterface> loadedFood = Load(label->GetKey(), CLabel::kDataType);
    auto* loaded = dynamic_cast<CLabel*>(loadedFood.get());
    ASSERT_NE(loaded, nullptr);
    loaded->RebuildNutrientRows();

    const ToolRun run =
        RunTool({"render", "--database", QString::fromStdWString(Database().ConnectionString()), "--label",
                 QString::number(label->GetKey()), "--rows", "--text"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    EXPECT_TRUE(HasLine(lines, "Serving Size 1 tbsp (14g)")) << run.out;
    // Butter, 14 g: 717 kcal, 81.11 g fat and 643 mg sodium per 100 g.
    for (const auto& [key, name, unrounded, amount, percent] :
         {std::tuple{0, "Calories", 100.38, "100", ""}, std::tuple{17, "Total Fat", 11.3554, "11g", "17%"},
          std::tuple{60, "Sodium", 90.02, "90mg", "4%"}}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(loaded->GetNutrientValue(key, 0), unrounded, 1e-9);
        std::string modelAmount;
        std::string modelPercent;
        loaded->FormatNutrient(key, 0, modelAmount, modelPercent, false);
        char row[160];
        std::snprintf(row, sizeof row, "%d\t%s\t%.10g\t%s\t%s", key, name, loaded->GetNutrientValue(key, 0),
                      amount, percent);
        EXPECT_TRUE(HasLine(lines, row)) << row << " in\n" << run.out;
        EXPECT_EQ(modelAmount + (key == 0 ? "" : key == 60 ? "mg" : "g"), amount);
        EXPECT_EQ(modelPercent.empty() ? "" : modelPercent + "%", percent);
    }

    // The recipe itself, shown through the label proxy: its own serving of 14 g.
    const ToolRun proxy = RunTool(
        {"render", "--database", DatabaseName(), "--recipe", QString::number(recipe->GetKey()), "--rows"});
    ASSERT_EQ(proxy.exitCode, 0) << proxy.err;
    EXPECT_TRUE(HasLine(Lines(proxy.out), "17\tTotal Fat\t11.3554\t11g\t17%")) << proxy.out;

    const ToolRun missing = RunTool({"render", "--database", DatabaseName(), "--label", "1999999", "--text"});
    // A key no item holds is the user's slip, said as such: no failed load.
    EXPECT_EQ(missing.exitCode, kRefused);
    EXPECT_NE(missing.err.find("the database has no item 1999999 (--label needs the key of a label)"),
              std::string::npos)
        << missing.err;
}

TEST_P(StoredLabelRender, BuildsFixtureRecipesOfTheDatabasesFoods)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&dir](const std::string& json) {
        const QString path = dir.filePath("recipe.json");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json.data(), static_cast<qint64>(json.size()));
        return path;
    };
    const auto recipe = [](const std::string& items, const std::string& more = "") {
        return R"({"items": [{"name": "buttered apples", "recipe": {"items": [)" + items +
               R"(], "servings": 2)" + more + "}}]}";
    };
    // 200 g of apples and 10 g of butter make two servings of 105 g; per
    // serving, by hand from the foods' values per 100 g, rounded by the United
    // States rules.
    const ToolRun run =
        RunTool({"render", write(recipe(R"({"food": 9003, "grams": 200}, {"food": 1001, "grams": 10})")),
                 "--database", DatabaseName(), "--rows", "--text"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    for (const char* line : {"Serving Size (105g)", "0\tCalories\t87.85\t90\t",
                             "17\tTotal Fat\t4.2255\t4g\t6%", "18\tSaturated Fat\t2.5964\t2.5g\t13%",
                             "60\tSodium\t33.15\t35mg\t1%", "2\tTotal Carbohydrate\t13.813\t14g\t5%"})
        EXPECT_TRUE(HasLine(lines, line)) << line << " in\n" << run.out;

    // One "cup slices" of apples is 109 g; a processing loss of 20 % leaves
    // (109 + 10) x 0.8 = 95.2 g, two servings of 47.6 g.
    const ToolRun measured = RunTool(
        {"render",
         write(recipe(R"({"food": 9003, "amount": 1, "measure": "cup slices"}, {"food": 1001, "grams": 10})",
                      R"(, "yieldAdjustments": [{"type": 2, "class": 0, "value": 20, "measure": -2}])")),
         "--database", DatabaseName(), "--text"});
    ASSERT_EQ(measured.exitCode, 0) << measured.err;
    EXPECT_TRUE(HasLine(Lines(measured.out), "Serving Size (48g)")) << measured.out;

    // The label item's serving text and count, per language as for a food:
    // the check then finds nothing to say of the captions (only of the
    // statements, which print the foods' database descriptions), and the
    // PDF is written.
    const QString pdf = dir.filePath("counted.pdf");
    const QString fixture =
        write(R"({"languages": [1, 3], "items": [{"name": "buttered apples", "recipe": {"items": [)"
              R"({"food": 9003, "grams": 200}, {"food": 1001, "grams": 10}], "servings": 2},)"
              R"( "serving": {"text": {"1": "1 cup", "3": "1 taza"}}, "servingsPerContainer": "2"}]})");
    const ToolRun checked = RunTool({"render", fixture, "--database", DatabaseName(), "--check"});
    EXPECT_EQ(checked.exitCode, 1) << checked.err;
    EXPECT_EQ(checked.err.find("korvana-label: text:"), std::string::npos) << checked.err;
    EXPECT_NE(checked.err.find("korvana-label: statement: The Spanish ingredient statement prints"),
              std::string::npos)
        << checked.err;
    const ToolRun counted =
        RunTool({"render", fixture, "--database", DatabaseName(), "--text", "--pdf", pdf});
    EXPECT_EQ(counted.exitCode, 0) << counted.err;
    for (const char* line : {"Serving Size 1 cup (105g) / Tamaño por Ración 1 taza (105g)",
                             "Servings Per Container 2 / Raciones por Envase 2"})
        EXPECT_TRUE(HasLine(Lines(counted.out), line)) << line << " in\n" << counted.out;
    EXPECT_TRUE(QFile::exists(pdf));

    const struct
    {
        std::string json;
        const char* message;
    } bad[] = {
        {recipe(R"({"food": 777, "grams": 5})"),
         "items[0].recipe.items[0].food: the database has no food of the maker code 777"},
        {recipe(R"({"food": 9003, "amount": 1, "measure": "cup"})"),
         "items[0].recipe.items[0].measure: the food 9003 (Apples, raw, with skin) has no measure \"cup\" "
         "(it has"},
        {recipe(R"({"food": 9003, "amount": 1, "measure": "spoonful"})"),
         "items[0].recipe.items[0].measure: \"spoonful\" is not a measure of the measure table"},
        {recipe(R"({"food": 9003, "grams": 5, "measure": "cup"})"),
         "items[0].recipe.items[0]: give either \"grams\" or \"amount\" with \"measure\""},
        {recipe(R"({"food": 9003, "grams": 5})",
                R"(, "yieldAdjustments": [{"type": 2, "class": 1, "value": 20}])"),
         "items[0].recipe.yieldAdjustments[0]: not a yield adjustment the recipe can store"},
        {R"({"items": [{"name": "x", "recipe": {"items": [{"food": 9003, "grams": 5}]}}]})",
         "items[0].recipe.servings: is missing"},
        {R"({"items": [{"name": "x", "recipe": {"items": [{"food": 9003, "grams": 5}], "servings": 2},)"
         R"( "serving": {"grams": 40}}]})",
         "items[0].serving.grams: a recipe's serving weighs what \"recipe\".\"servings\" makes of it"},
        {R"({"languages": [1, 3], "items": [{"name": "x", "recipe": {"items": [{"food": 9003, "grams": 5}],)"
         R"( "servings": 2}, "servingsPerContainer": {"1": "2"}}]})",
         "items[0].servingsPerContainer: gives no text for Spanish, a language of this label"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.json);
        const ToolRun refused = RunTool({"render", write(b.json), "--database", DatabaseName(), "--text"});
        EXPECT_EQ(refused.exitCode, kRefused);
        EXPECT_NE(refused.err.find(std::string("recipe.json: ") + b.message), std::string::npos)
            << refused.err;
    }
}

// The first item's statements as the label shows them: a recipe of apples
// and sugar declares no allergen, one of milk, flour and almonds exactly
// milk, tree nuts and wheat, and the wheat's gluten in the "May also contain"
// sentence; one line each per label language.
TEST_P(StoredLabelRender, StatementsOfTheFirstItemDeclareItsFoodsAllergens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto render = [&](const std::string& items, const std::string& languages) {
        const QString path = dir.filePath("statements.json");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string json = R"({"languages": )" + languages +
                                 R"(, "items": [{"name": "mix", "recipe": {"items": [)" + items +
                                 R"(], "servings": 2}}]})";
        file.write(json.data(), static_cast<qint64>(json.size()));
        file.close();
        return RunTool({"render", path, "--database", DatabaseName(), "--statements"});
    };
    const ToolRun sweet = render(R"({"food": 9003, "grams": 100}, {"food": 19335, "grams": 20})", "[1]");
    ASSERT_EQ(sweet.exitCode, 0) << sweet.err;
    const std::vector<std::string> sweetLines = Lines(sweet.out);
    ASSERT_EQ(sweetLines.size(), 1u) << sweet.out;
    EXPECT_EQ(sweetLines[0].rfind("INGREDIENTS: ", 0), 0u) << sweet.out;

    const ToolRun dairy =
        render(R"({"food": 1077, "grams": 100}, {"food": 20081, "grams": 50}, {"food": 12061, "grams": 10})",
               "[1, 3]");
    ASSERT_EQ(dairy.exitCode, 0) << dairy.err;
    const std::vector<std::string> lines = Lines(dairy.out);
    ASSERT_EQ(lines.size(), 4u) << dairy.out;
    EXPECT_EQ(lines[0].rfind("INGREDIENTS: ", 0), 0u) << dairy.out;
    EXPECT_EQ(lines[1], "Contains Milk, Tree Nuts, Wheat. May also contain Gluten.");
    EXPECT_EQ(lines[2].rfind("INGREDIENTES: ", 0), 0u) << dairy.out;
    EXPECT_EQ(lines[3].rfind("Contiene Leche, Nueces de árbol, ", 0), 0u) << dairy.out;
}

// An oat bar of USDA foods from the whole release: rolled oats, brown sugar,
// raisins, butter and egg. Oats are not wheat, and the raisins hold no
// allergen, so its stored recipe's "Contains" sentence declares only the
// butter's milk and the egg; the oats' gluten is in the "May also contain"
// sentence, with the sulphites the brown sugar's molasses commonly carries.
class OatBarStatements : public StoredLabelDatabase
{
protected:
    std::string DataFolder() override
    {
        EXPECT_TRUE(folder_.isValid());
        const std::string made =
            korvana::test::MakeFoodsFolder(folder_.path(), {kOats, kBrownSugar, kRaisins, kEgg});
        EXPECT_EQ(made, "");
        return folder_.path().toStdString();
    }

    static constexpr int kOats = 8120;        // Cereals, oats, regular and quick, not fortified, dry
    static constexpr int kBrownSugar = 19334; // Sugars, brown
    static constexpr int kRaisins = 9298;     // Raisins, seedless
    static constexpr int kButter = 1001;      // Butter, salted
    static constexpr int kEgg = 1123;         // Egg, whole, raw, fresh

private:
    QTemporaryDir folder_;
};

TEST_P(OatBarStatements, TheStoredRecipeContainsEggsAndMilkOnly)
{
    std::unique_ptr<CRecipe> recipe =
        SaveRecipe("Oat bar", {{kOats, 200}, {kBrownSugar, 80}, {kRaisins, 60}, {kButter, 70}, {kEgg, 50}},
                   10, -1, CreateLabelOption(0, 1));
    ASSERT_NE(recipe, nullptr);
    const ToolRun run = RunTool({"render", "--database", DatabaseName(), "--recipe",
                                 QString::number(recipe->GetKey()), "--statements"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0].rfind("INGREDIENTS: ", 0), 0u) << run.out;
    EXPECT_EQ(lines[1], "Contains Eggs, Milk. May also contain Gluten, Sulphites.");
}

KORVANA_ON_BOTH_BACKENDS(OatBarStatements);

// A tuna salad and a chicken-stock soup of USDA foods from the whole
// release: the tuna (canned in oil) holds fish and soy; the release does not
// name what the home-prepared stock is made of, so it keeps all thirteen.
class TunaAndSoupStatements : public StoredLabelDatabase
{
protected:
    std::string DataFolder() override
    {
        EXPECT_TRUE(folder_.isValid());
        const std::string made =
            korvana::test::MakeFoodsFolder(folder_.path(), {kTuna, kStock, kOnion, kSalt});
        EXPECT_EQ(made, "");
        return folder_.path().toStdString();
    }
    // Every way the tool puts a label out with its check: the statements, the
    // page, and the panel's PDF. Each gives the check's lines and whether it
    // wrote the PDF.
    struct Checked
    {
        const char* way;
        ToolRun run;
        bool pdfWritten = false;
    };
    std::vector<Checked> CheckEveryWay(long recipeKey)
    {
        std::vector<Checked> runs;
        const QString key = QString::number(recipeKey);
        runs.push_back({"--statements --check", RunTool({"render", "--database", DatabaseName(), "--recipe",
                                                         key, "--statements", "--check"})});
        runs.push_back({"--page --check", RunTool({"render", "--database", DatabaseName(), "--recipe", key,
                                                   "--page", "--check"})});
        const QString pdf = folder_.filePath(QStringLiteral("label.pdf"));
        QFile::remove(pdf);
        runs.push_back({"--check --pdf", RunTool({"render", "--database", DatabaseName(), "--recipe", key,
                                                  "--check", "--pdf", pdf})});
        runs.back().pdfWritten = QFile::exists(pdf);
        return runs;
    }
    // The check's allergen statement lines, each cut to the fault the model
    // names (the page's check adds where it is mended).
    static std::vector<std::string> StatementLines(const std::string& err,
                                                   const std::vector<std::string>& faults)
    {
        std::vector<std::string> lines;
        for (const std::string& line : Lines(err)) {
            if (!line.starts_with("korvana-label: statement: ") || line.find("allergen") == std::string::npos)
                continue;
            std::string fault = line.substr(std::string("korvana-label: statement: ").size());
            for (const std::string& expected : faults)
                if (fault.starts_with(expected))
                    fault = expected;
            lines.push_back(fault);
        }
        return lines;
    }

    static constexpr int kTuna = 15119;  // Fish, tuna, light, canned in oil, drained solids
    static constexpr int kStock = 6172;  // Soup, stock, chicken, home-prepared
    static constexpr int kOnion = 11282; // Onions, raw
    static constexpr int kSalt = 2047;   // Salt, table

private:
    QTemporaryDir folder_;
};

// The writers of the tuna salad's allergen statement, on a US label: the
// program's sentence, and a sentence the user typed or a file brought that
// names soy and not fish. The label prints each as it is; every way out of
// the tool names the one that leaves fish out, and none names the others.
TEST_P(TunaAndSoupStatements, EveryWayOutOfTheToolNamesAStatementThatLeavesOutTheFish)
{
    const struct
    {
        const char* name;
        const char* text; // none: the program's sentence
        CASData::Origin origin;
        const char* printed;
        bool marked;
    } writers[] = {
        {"program generated", nullptr, CASData::kProgramsText, "Contains Fish, Soybeans.", false},
        {"typed without fish", "Contains Soybeans.", CASData::kTypedText, "Contains Soybeans.", true},
        {"read from a file without fish", "Contains soy.", CASData::kOriginUnknown, "Contains soy.", true},
        {"typed naming the tuna", "Contains tuna, soy.", CASData::kTypedText, "Contains tuna, soy.", false},
    };
    std::unique_ptr<CRecipe> recipe =
        SaveRecipe("Tuna Salad", {{kTuna, 150}}, 2, -1, CreateLabelOption(0, 1));
    ASSERT_NE(recipe, nullptr);
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        CAllergenStatementInfo stored;
        if (writer.text != nullptr) {
            stored.SetAllergenStatement(writer.text, 1);
            stored.SetOrigins(1, writer.origin, CASData::kOriginUnknown);
        }
        recipe->SetAllergenStatementInfo(stored);
        recipe->SetUseStaticAllergenStatement(writer.text != nullptr);
        std::string error;
        ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
        const ToolRun shown = RunTool({"render", "--database", DatabaseName(), "--recipe",
                                       QString::number(recipe->GetKey()), "--statements"});
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        const std::vector<std::string> lines = Lines(shown.out);
        ASSERT_EQ(lines.size(), 2u) << shown.out;
        EXPECT_EQ(lines[1], writer.printed);
        const std::string fault = std::string("The English allergen statement of \"Tuna Salad\" prints \"") +
                                  writer.printed + "\", which does not name Fish, which the recipe holds";
        for (const Checked& checked : CheckEveryWay(recipe->GetKey())) {
            SCOPED_TRACE(checked.way);
            EXPECT_EQ(StatementLines(checked.run.err, {fault}),
                      writer.marked ? std::vector<std::string>{fault} : std::vector<std::string>{})
                << checked.run.err;
            if (writer.marked) {
                EXPECT_EQ(checked.run.exitCode, 1) << checked.run.err;
                EXPECT_FALSE(checked.pdfWritten);
            }
        }
    }
}

// An exchange file's "Contains fish." in every language, used as the stored
// statement, on a bilingual Canadian label of the soup, whose stock holds all
// thirteen: the English sentence leaves out what the recipe holds, the French
// one is English besides, and the stock's allergens are nobody's decision;
// every way out of the tool says each.
TEST_P(TunaAndSoupStatements, AnImportedSentenceAndAStockNobodyDecidedAreNamedInEveryLanguage)
{
    std::unique_ptr<CLabelOptionStore> options = CreateLabelOption(1, 1);
    std::unique_ptr<CRecipe> recipe =
        SaveRecipe("Chicken soup", {{kStock, 400}, {kOnion, 50}, {kSalt, 2}}, 4, -1, std::move(options));
    ASSERT_NE(recipe, nullptr);
    const std::string undecided =
        "\"Chicken soup\" declares the allergens of \"Soup, stock, chicken, home-prepared\" that nobody "
        "decided: "
        "the release does not name what it is made of, so it keeps all thirteen allergen groups, and the "
        "statement prints them as fact. Open the food with File > Open > Ingredient..., store its own copy "
        "with "
        "File > Save As..., tick what it holds on the copy's Allergens page and use the copy in the recipe";
    // Built by the program, the statement names all thirteen; the stock's are marked.
    for (const Checked& checked : CheckEveryWay(recipe->GetKey())) {
        SCOPED_TRACE(checked.way);
        EXPECT_EQ(StatementLines(checked.run.err, {undecided}), std::vector<std::string>{undecided})
            << checked.run.err;
        EXPECT_EQ(checked.run.exitCode, 1);
    }
    CAllergenStatementInfo stored;
    for (int language = 1; language <= 3; ++language)
        stored.SetAllergenStatement("Contains fish.", language);
    recipe->SetAllergenStatementInfo(stored);
    recipe->SetUseStaticAllergenStatement(true);
    std::string error;
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
    const ToolRun shown = RunTool({"render", "--database", DatabaseName(), "--recipe",
                                   QString::number(recipe->GetKey()), "--statements"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const std::vector<std::string> lines = Lines(shown.out);
    ASSERT_EQ(lines.size(), 4u) << shown.out;
    EXPECT_EQ(lines[1].rfind("Contains fish. May also contain ", 0), 0u) << shown.out;
    EXPECT_EQ(lines[3].rfind("Contains fish. Peut également contenir ", 0), 0u) << shown.out;
    const std::vector<std::string> faults{
        "The English allergen statement of \"Chicken soup\" prints \"Contains fish.\", which does not name "
        "Crustacean Shellfish, Eggs, Milk, Peanuts, Soybeans, Tree Nuts and Wheat, which the recipe holds",
        "The French allergen statement of \"Chicken soup\" prints \"Contains fish.\", which is English, not "
        "French, and does not name Crustacean Shellfish (Crustacés), Eggs (\u0152ufs), Fish (Poisson), Milk "
        "(Lait), Peanuts (Arachides), Soybeans (Soja), Tree Nuts (Noix) and Wheat (Blé), which the recipe "
        "holds",
        undecided};
    for (const Checked& checked : CheckEveryWay(recipe->GetKey())) {
        SCOPED_TRACE(checked.way);
        EXPECT_EQ(StatementLines(checked.run.err, faults), faults) << checked.run.err;
        EXPECT_EQ(checked.run.exitCode, 1);
        EXPECT_FALSE(checked.pdfWritten);
    }
}

KORVANA_ON_BOTH_BACKENDS(TunaAndSoupStatements);

// A stored option value the option cannot take is reported when the label
// loads; an item that loads without its data is reported and the panel,
// which would show "--" for it, is refused.
TEST_P(StoredLabelRender, LoadProblemsAreReportedAndAnItemWithoutDataFails)
{
    // A recipe of 100 g of butter in two servings, on a label at 14 g.
    constexpr int kButter = 1001;
    std::unique_ptr<CRecipe> recipe =
        SaveOneFoodRecipe("Butter", kButter, 100, 2, -1, CreateLabelOption(0, 1));
    ASSERT_NE(recipe, nullptr);
    std::unique_ptr<CLabel> label = NewLabel("Butter pats", 0);
    ASSERT_NE(label, nullptr);
    AddRecipeAndSave(*label, *recipe, 14);
    ASSERT_FALSE(HasFailure());
    const QString key = QString::number(label->GetKey());

    conn_->Execute(L"DELETE FROM LabelOptionSelected WHERE PrimaryKey = ? AND OptionKey = 500",
                   {ado::Variant::FromI4(label->GetKey())});
    conn_->Execute(L"INSERT INTO LabelOptionSelected (PrimaryKey, RuleKey, OptionKey, OptionDataType, "
                   L"NutrientKey, OptionData) VALUES (?, 2, 500, 4, -1, 'yes')",
                   {ado::Variant::FromI4(label->GetKey())});
    const ToolRun replaced = RunTool({"render", "--database", DatabaseName(), "--label", key, "--rows"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_NE(replaced.err.find("Failed to load the options of label " + key.toStdString()),
              std::string::npos)
        << replaced.err;
    EXPECT_NE(replaced.err.find("Option 500: the stored text \"yes\""), std::string::npos) << replaced.err;
    // In the tool's words, once: not the error handler's "Reason:" and
    // "Details:" with the function that found it.
    for (const char* raw : {"Reason: ", "Details: ", "CLabelOption::"})
        EXPECT_EQ(replaced.err.find(raw), std::string::npos) << raw << " in\n" << replaced.err;

    // "cup slices" is the apples' own measure: the recipe cannot be weighed in it.
    _RecordsetPtr slices = conn_->Query(L"SELECT MeasureKey FROM UMeasureInfo WHERE Name = 'cup slices'");
    ASSERT_FALSE(slices->GetEndOfFile());
    std::int64_t slicesKey = 0;
    slices->GetValue(L"MeasureKey").ToInt64(slicesKey);
    conn_->Execute(
        L"UPDATE LabelItem SET Quantity = 1, MeasureKey = ? WHERE LabelKey = ?",
        {ado::Variant::FromI4(static_cast<std::int32_t>(slicesKey)), ado::Variant::FromI4(label->GetKey())});
    const ToolRun empty = RunTool({"render", "--database", DatabaseName(), "--label", key, "--text"});
    EXPECT_EQ(empty.exitCode, kRefused);
    EXPECT_NE(empty.err.find("cannot be weighed in its amount; it is kept without data"), std::string::npos)
        << empty.err;
    EXPECT_NE(empty.err.find("has no data; its panel shows none"), std::string::npos) << empty.err;
}

// Label > Settings, Servings Per Container typed, OK, typed again and saved:
// the tool prints the last text and never the first, for an advanced label
// whose recipe took the first text when it was added and for a recipe's own
// label (which the recipe card draws).
TEST_P(StoredLabelRender, ACountTypedTwiceInLabelSettingsIsTheOnePrinted)
{
    constexpr int kButter = 1001;
    std::unique_ptr<CRecipe> recipe =
        SaveOneFoodRecipe("Butter", kButter, 100, 2, -1, CreateLabelOption(0, 1));
    ASSERT_NE(recipe, nullptr);
    for (const int country : {0, 1}) {
        SCOPED_TRACE(country);
        std::unique_ptr<CLabel> label = NewLabel("Butter pats " + std::to_string(country), country);
        ASSERT_NE(label, nullptr);
        CLabelProxy proxy(recipe->GetKey(), 1, CLabelProxy::kDataType, recipe.get());
        const auto type = [](CLabelInterface& edited, const char* typed) {
            CXTPPropertyGrid grid;
            AddGeneralLabelSettings(grid, edited);
            CXTPPropertyGridItem* row = grid.FindItem(labelsettings::kRowServingsPerContainer + 1);
            ASSERT_NE(row, nullptr);
            row->SetValue(QString::fromLatin1(typed));
            ApplyAllGeneralLabelSettings(grid, edited);
        };
        type(*label, "about 3");
        type(proxy, "about 3");
        // Added as the Advanced page adds a recipe: it takes the label's count.
        auto item = std::make_unique<CLabelItem>(recipe->GetKey(), 1, CRecipe::kDataType,
                                                 Load(recipe->GetKey(), CRecipe::kDataType));
        item->CreateLists();
        item->SetOverrideRecipeSettings(true);
        item->SetAmount(CMeasuredQuantity(14, CLabelItemInterface::kGramMeasure));
        item->SetServingsPerContainer(label->GetServingsPerContainer(1), 1);
        ASSERT_TRUE(label->AddLabelItem(std::move(item)));
        std::string error;
        ASSERT_EQ(label->SaveToDB(conn_, error), 0) << error;
        type(*label, "about 4");
        type(proxy, "about 4");
        ASSERT_EQ(label->SaveToDB(conn_, error), 0) << error;
        ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
        const struct
        {
            const char* option;
            int key;
        } outputs[] = {{"--label", label->GetKey()}, {"--recipe", recipe->GetKey()}};
        for (const auto& output : outputs) {
            SCOPED_TRACE(output.option);
            const ToolRun run =
                RunTool({"render", "--database", DatabaseName(), QString::fromLatin1(output.option),
                         QString::number(output.key), "--text"});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_NE(run.out.find("Servings Per Container about 4"), std::string::npos) << run.out;
            EXPECT_EQ(run.out.find("about 3"), std::string::npos) << run.out;
        }
    }
}

KORVANA_ON_BOTH_BACKENDS(StoredLabelRender);

} // namespace

// ---- every United States panel kind of the tabular, linear, children's, dual
// and aggregate formats, rendered from the fixtures in
// tests/fixtures/labels/us-panels ----

namespace {

// The panel read as running text: lines and the tabs between texts of one
// line become single blanks, so that words and wrapped sentences compare as
// they are printed.
std::string RunningText(const std::string& text)
{
    std::string running;
    for (const char c : text) {
        const char out = c == '\n' || c == '\t' ? ' ' : c;
        if (out == ' ' && (running.empty() || running.back() == ' '))
            continue;
        running += out;
    }
    while (!running.empty() && running.back() == ' ')
        running.pop_back();
    return running;
}

TEST(USPanelRender, EachPanelKindPrintsItsTexts)
{
    const struct
    {
        const char* fixture;
        // Whole lines of --text.
        std::vector<std::string> lines;
        // Parts of the running text.
        std::vector<std::string> texts;
        // Texts the panel must not have.
        std::vector<std::string> absent;
    } cases[] = {
        {"us-tabular-full",
         {"Serving Size 1 bar (40g)\tTrans Fat\t0g\tSugars\t8g\tCholesterol\tLess than\t300mg\t300mg",
          "Calories\t100\tSodium\t120mg\t5\t%\tDietary Fiber\t25g\t30g",
          "Calories from Fat\t35\tCalories per gram:",
          "Vitamin A 4%\t•\tVitamin C 10%\tCalcium 10%\t•\tIron 10%\tFat 9   •   Carbohydrate 4   •   "
          "Protein 4"},
         {"Amount / Serving Total Fat 4g % Daily Value* 6 % Amount / Serving Total Carbohydrate 20g % Daily "
          "Value* 7 %",
          "Saturated Fat 1g 5 %", "Dietary Fiber 3g 12 %",
          "*Percent Daily Values are based on a 2,000 calorie diet. Your daily values may be higher or lower "
          "depending on your calorie needs:"},
         {"Not a significant source"}},
        {"us-tabular-simplified",
         {"Facts\tSodium\t25mg\t1\t%", "Serving Size 1 cup (240g)\tTotal Carbohydrate\t24g\t8\t%",
          "Servings Per Container 2\tSugars\t24g", "Calories\t100\tProtein\t0g"},
         {"*Percent Daily Values are based on a 2,000 calorie diet. Not a significant source of Calories "
          "from "
          "Fat, Saturated Fat, Trans Fat, Cholesterol, Dietary Fiber, Vitamin A, Vitamin C, Calcium and "
          "Iron."},
         {"Calories per gram", "Less than", "Vitamin A 0%"}},
        {"us-linear-full",
         {},
         {"Nutrition Facts Serving Size 1 bar (40g), Servings Per Container 6, Amount Per Serving: Calories "
          "100, "
          "Calories from Fat 35, Total Fat 4g (6% DV), Saturated Fat 1g (5% DV), Trans Fat 0g, Cholesterol "
          "0mg "
          "(0% DV), Sodium 120mg (5% DV), Total Carbohydrate 20g (7% DV), Dietary Fiber 3g (12% DV), Sugars "
          "8g, "
          "Protein 3g, Vitamin A (4% DV), Vitamin C (10% DV), Calcium (10% DV), Iron (10% DV). Percent Daily "
          "Values are based on a 2,000 calorie diet."},
         {}},
        {"us-linear-simplified",
         {},
         {"Nutrition Facts Serving Size 1 cup (240g), Servings Per Container 2, Amount Per Serving: Calories "
          "100, "
          "Total Fat 0g (0% DV), Sodium 25mg (1% DV), Total Carbohydrate 24g (8% DV), Sugars 24g, Protein "
          "0g, Not "
          "a significant source of Calories from Fat, Saturated Fat, Trans Fat, Cholesterol, Dietary Fiber, "
          "Vitamin A, Vitamin C, Calcium and Iron. Percent Daily Values are based on a 2,000 calorie diet."},
         {}},
        {"us-child-standard",
         {"Nutrition Facts", "Serving Size 1/2 cup (15g)", "Calories\t60\tCalories from Fat 5",
          "Sodium\t30mg", "% Daily Value", "Protein 11%\t•\tVitamin A 6%", "Vitamin C 10%\t•\tCalcium 10%",
          "Iron 15%"},
         {},
         {"% Daily Value*", "2,000 calorie"}},
        {"us-child-tabular",
         {"Serving Size 1/2 cup (15g)\tTrans Fat\t0g\tSugars\t2g", "Calories\t60\tSodium\t30mg",
          "% Daily Value\t•\tProtein\t11%\t•\tVitamin A\t6%\t•\tVitamin "
          "C\t10%\t•\tCalcium\t10%\t•\tIron\t15%"},
         {},
         {"2,000 calorie"}},
        {"us-child-linear",
         {},
         {"Nutrition Facts Serving Size 1/2 cup (15g), Servings Per Container 20, Amount Per Serving: "
          "Calories "
          "60, Calories from Fat 5, Total Fat 1g, Saturated Fat 0g, Trans Fat 0g, Cholesterol 0mg, Sodium "
          "30mg, "
          "Total Carbohydrate 12g, Dietary Fiber 1g, Sugars 2g, Protein 2g, Vitamin A (6% DV), Vitamin C "
          "(10% "
          "DV), Calcium (10% DV), Iron (15% DV)."},
         {"2,000 calorie"}},
        {"us-child-combined",
         {"Calories\t60\tCalories from Fat 5", "% Daily Value\tInfants 0-1\tChildren 1-4",
          "Protein\t14\t%\t11\t%", "Vitamin A\t10\t%\t6\t%", "Vitamin C\t15\t%\t10\t%",
          "Calcium\t15\t%\t10\t%", "Iron\t10\t%\t15\t%"},
         {},
         {"2,000 calorie"}},
        {"us-dual",
         {"Amount Per Serving\tDry\tPrepared", "Calories\t100\t140", "Calories from Fat\t10\t10",
          "% Daily Value**", "Total Fat\t1g*\t2\t%\t2\t%", "Sodium\t60mg\t3\t%\t5\t%",
          "Total Carbohydrate\t20g\t7\t%\t9\t%", "Sugars\t2g", "Calcium\t10\t%\t30\t%"},
         {"*Amount in Dry. Prepared contributes an additional 40 Calories, 65 mg Sodium, 6 g Total "
          "Carbohydrate "
          "(6 g Sugars). **Percent Daily Values are based on a 2,000 calorie diet."},
         {}},
        {"us-aggregate",
         {"Nutrition Facts\toat bar\thoney bar\tnut bar",
          "Serving Size\t1 bar (40g)\t1 bar (40g)\t1 bar (40g)", "Servings Per Container\t6\t6\t6",
          "Calories\t100\t120\t190", "Calories from Fat\t35\t35\t80",
          "% Daily Value*\t% Daily Value*\t% Daily Value*", "Total Fat\t4g\t6\t%\t4g\t6\t%\t9g\t14\t%",
          "Sodium\t120mg\t5\t%\t140mg\t6\t%\t100mg\t4\t%", "Sugars\t8g\t12g\t9g", "Protein\t3g\t3g\t5g",
          "*Percent Daily Values are based on a 2,000 calorie\tVitamin A\t4\t%\t4\t%\t4\t%",
          "Total Fat\tLess than\t65g\t80g\tCalcium\t10\t%\t10\t%\t10\t%"},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString fixture =
            QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/labels/us-panels/%1.json"))
                .arg(c.fixture);
        const ToolRun run = RunTool({"render", fixture, "--text"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(HasLine(lines, line)) << line << "\n--- printed:\n" << run.out;
        const std::string running = RunningText(run.out);
        for (const std::string& text : c.texts)
            EXPECT_NE(running.find(text), std::string::npos) << text << "\n--- printed:\n" << running;
        for (const std::string& text : c.absent)
            EXPECT_EQ(running.find(text), std::string::npos) << text;
    }
}

// A dual panel whose prepared item adds to a nutrient's part but, after
// rounding, not to the nutrient itself: for every nutrient of the panel that
// has parts, the part stands by itself in the added-nutrients sentence and
// never in the parentheses of a nutrient it is no part of.
TEST(USPanelRender, ADualPanelListsAPartInItsOwnNutrientsParenthesesOnly)
{
    const struct
    {
        const char* fixture;
        const char* sentence;
    } cases[] = {
        // Total fat 2.5 g and 2.6 g print alike; saturated fat grows.
        {"us-dual-calories-part",
         "*Amount in Dry. Prepared contributes an additional 10 Calories (5 Calories "
         "from Fat), 0.5 g Saturated Fat. **Percent"},
        // Total carbohydrate 20 g and 20.3 g print alike; sugars grow.
        {"us-dual-fat-part", "*Amount in Dry. Prepared contributes an additional 0.5 g Total Fat (0.5 g "
                             "Saturated Fat), 1 g Sugars. **Percent"},
        // Calories from fat unchanged; sugars grow after sodium.
        {"us-dual-carbohydrate-part", "*Amount in Dry. Prepared contributes an additional 10 Calories, 10 mg "
                                      "Sodium, 2 g Sugars, 1 g Protein. **Percent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString fixture =
            QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/labels/us-panels/%1.json"))
                .arg(c.fixture);
        const ToolRun run = RunTool({"render", fixture, "--text"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(RunningText(run.out).find(c.sentence), std::string::npos) << RunningText(run.out);
    }
}

} // namespace
