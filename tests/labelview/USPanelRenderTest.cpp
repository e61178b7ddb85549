// Every United States panel kind of the tabular, linear, children's, dual and
// aggregate formats rendered by korvana-label from a fixture, its texts read
// back with --text.

#include <QProcess>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// What one run of the tool leaves behind: its exit code and both output streams. The test compares
// the output and shows the error stream only when the run failed.
struct ToolRun
{
    // Stays at -1 for a run that never finished, so the test's check for 0 cannot pass by default.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the tool to its end and blocks until then. Each argument is passed on its own without a
// shell, so a path with blanks needs no quoting. A tool that cannot be started also ends in the
// branch below, because waitForFinished() returns false for it too.
ToolRun RunTool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(KORVANA_LABEL_TOOL), args);
    ToolRun run;
    // The limit is in milliseconds: two minutes for one panel, after which the run counts as
    // failed instead of holding up the whole test program.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // The killed process must be waited for, or the QProcess would be destroyed at the return
        // while its child still runs.
        process.waitForFinished();
        run.err = "did not finish";
        return run;
    }
    // An exit code means something only after a normal exit; a crash is turned into -1, so it
    // can't be taken for success.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Read after the process has ended, so the output is complete. The bytes are kept as they
    // come, which lets a bullet in the expected texts compare byte for byte with the printed one.
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// Splits at line feeds and keeps empty lines in the middle: "a\n\nb\n" gives "a", "" and "b". The
// last line feed adds no empty line, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The panel read as running text: lines and the tabs between texts of one
// line become single blanks, so that words and wrapped sentences compare as
// they are printed.
std::string RunningText(const std::string& text)
{
    std::string running;
    for (const char c : text) {
        const char out = c == '\n' || c == '\t' ? ' ' : c;
        // A blank is dropped at the start or after another blank, so "Fat\t\n4g" becomes "Fat 4g".
        // Runs of plain spaces shrink in the same way.
        if (out == ' ' && (running.empty() || running.back() == ' '))
            continue;
        running += out;
    }
    // Runs at most once, since the loop above never leaves two blanks in a row.
    while (!running.empty() && running.back() == ' ')
        running.pop_back();
    return running;
}

// The whole line must be equal, tabs included, so a missing or extra column makes the match fail.
// Neither the order of the lines nor how often one occurs is checked.
bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line)
            return true;
    return false;
}

// Each fixture is rendered by its own run of the tool, and the output is checked in two forms:
// whole lines pin down the columns, while running text finds sentences wherever they wrap. The
// linear panels are one long paragraph and so list no whole lines.
TEST(USPanelRender, EachPanelKindPrintsItsTexts)
{
    const struct
    {
        // The file name without folder and extension; it also names the case in failure messages.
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
          "Sodium\t30mg", "% Daily Value", "Protein --%\t•\tVitamin A 6%", "Vitamin C 10%\t•\tCalcium 10%",
          "Iron 15%"},
         {},
         {"% Daily Value*", "2,000 calorie"}},
        {"us-child-tabular",
         {"Serving Size 1/2 cup (15g)\tTrans Fat\t0g\tSugars\t2g", "Calories\t60\tSodium\t30mg",
          "% Daily Value\t•\tProtein\t--%\t•\tVitamin A\t6%\t•\tVitamin "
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
          "Protein\t--\t%\t--\t%", "Vitamin A\t10\t%\t6\t%", "Vitamin C\t15\t%\t10\t%",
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
            QStringLiteral(KORVANA_SOURCE_DIR "/tests/fixtures/labels/us-panels/%1.json").arg(c.fixture);
        const ToolRun run = RunTool({"render", fixture, "--text"});
        // A failed render ends the whole test here, so the fixtures after it are not run; the
        // mismatches below are only recorded and the loop goes on.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(HasLine(lines, line)) << line << "\n--- printed:\n" << run.out;
        // Expected and forbidden texts must be written with single blanks and no tabs. Otherwise
        // an expected text could never be found, and a forbidden one would pass whatever the panel
        // prints.
        const std::string running = RunningText(run.out);
        for (const std::string& text : c.texts)
            EXPECT_NE(running.find(text), std::string::npos) << text << "\n--- printed:\n" << running;
        // Searched as a part of the text, not as a word: the children's panel may print "% Daily
        // Value" but fails as soon as an asterisk follows it.
        for (const std::string& text : c.absent)
            EXPECT_EQ(running.find(text), std::string::npos) << text;
    }
}

} // namespace
