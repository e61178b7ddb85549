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
#include "labelmodel/label/Label.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/StartupTables.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using korvana::test::BackendTest;

namespace {

// What one run of the program left behind. The exit code stays -1 when the program crashed or did
// not finish, which no test here expects, so such a run cannot pass for an ordinary refusal.
struct ToolRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program to its end and returns its two output streams apart, so tests can check that a
// refusal writes to the error stream alone. The path of the program comes from the build.
ToolRun RunTool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(KORVANA_LABEL_TOOL), args);
    ToolRun run;
    // The limit is two minutes. The wait also fails when the program could not be started, so a
    // wrong path shows up as "did not finish" too. After the kill a second wait lets the process
    // end before its QProcess object is destroyed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.err = "did not finish";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// Empty lines inside the text are kept, but the newline that ends the output adds no empty line at
// the end, so a list of expected rows needs none.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Compares whole lines, so an expected "9%" is not satisfied by a line that ends in "19%", as a
// search in the full text would be.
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
    // The extra text lands between two fields of the object, so it must be empty or a complete
    // field that ends with its own comma, such as "options": {"500": "1"}, and nothing more.
    return R"({"country": 0, "labelType": 1, "elementType": 0, "styleFormat": 0, "languages": [1],)" + extra +
           R"( "items": [{"name": "oat bar", "nutrientsPer100g": {"0": 410, "17": 14, "18": 5.5, "21": 0,
           "22": 0, "60": 300, "2": 66, "3": 8, "6": 24, "1": 10, "25": 500, "37": 2, "47": 50, "53": 3.5},
           "serving": {"grams": 40, "text": "1 bar"}, "servingsPerContainer": "6"}]})";
}

class LabelRenderTool : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Returns the full path for the command line. The file object closes on return, so the text is
    // on disk before the program reads it. Writing to the same name again replaces the old
    // content, which the loops below rely on.
    QString Write(const std::string& name, const std::string& text)
    {
        const QString path = dir_.filePath(QString::fromStdString(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    // Each test gets a directory of its own, removed with its files when the test object is
    // destroyed.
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
    // Lengths are in 1/1440 inch: 2880 + 180 = 3060, times 150 / 1440 is 318.75, rounded up to 319
    // pixels so that the last part of a pixel is not cut off.
    EXPECT_EQ(image.width(), static_cast<int>(std::ceil((2880 + 2 * 90) * 150 / 1440.0)));
    EXPECT_GT(image.height(), image.width());
    // The corner lies in the margin, about 9 pixels wide, so it shows the paper and not the
    // panel's frame.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));

    // The picture has been checked by now; only reading the PDF back depends on this program, so a
    // machine without it reports the test as skipped at this point.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (package poppler-utils, installed by tools/install-deps) is not installed";
    QProcess process;
    process.start(pdftotext, {pdf, "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    // Runs of spaces and line breaks become single spaces, so the long footnote is found as one
    // sentence wherever the panel wrapped it.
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
        // Saturated fat is 5.5 x 0.4 = 2.2 g: against 20 g a day that is 11 %, but 10 % from the
        // rounded 2 g. Fiber is 8 x 0.4 = 3.2 g: against 25 g it is 12.8, so 13 %, but 12 % from 3
        // g. The other rows come out the same either way, so they stand once in the list below.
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
        // The whole list is compared, so an extra, missing or reordered row fails as well.
        // Calories from Fat is in it although the fixture gives no such value: 5.6 g of fat x 9 is
        // 50.4. Rows without a %DV still end in a tab.
        EXPECT_EQ(Lines(rows.out), expectedRows);

        const ToolRun text = RunTool({"render", fixture, "--text"});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        const std::vector<std::string> lines = Lines(text.out);
        // Stops here when the output is too short, since the first lines are read by index next.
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

TEST_F(LabelRenderTool, OptionsLanguagesAndFormatReachThePanel)
{
    // Simplified format, vitamins A, C, calcium and iron hidden (3002), and a
    // bilingual English and Spanish label.
    const QString fixture = Write(
        "bar.json", R"({"country": 0, "labelType": 1, "elementType": 0, "styleFormat": 1, "languages": [1, 3],
        "options": {"3002": "1"}, "items": [{"name": "oat bar", "nutrientsPer100g": {"0": 410, "17": 14,
        "60": 300, "2": 66, "1": 10, "25": 500}, "serving": {"grams": 40, "text": "1 bar"}}]})");
    // Both outputs are asked for in one run, so the searches below cover the panel's texts and the
    // rows together.
    const ToolRun text = RunTool({"render", fixture, "--text", "--rows"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Nutrition Facts"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Datos de Nutrición"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Vitamin A"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("17\tTotal Fat / Grasa Total\t5.6\t6g\t9%"), std::string::npos) << text.out;
}

TEST_F(LabelRenderTool, RefusesBadInputNamingTheField)
{
    // A valid food for the option cases, so that the option is the only thing wrong in them.
    const std::string food = R"("nutrientsPer100g": {"0": 100}, "serving": {"grams": 30})";
    // Where a case about the country, label type, style or languages has an empty item list, that
    // list is an error of its own, yet the field named in the message must be the one under test.
    // Messages may be just the beginning of what the program prints.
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
         "options.\"513\": 513 is set by \"country\" and \"labelType\""},
        {R"({"options": {"500": "yes"}, "items": [{"name": "x", )" + food + "}]}",
         "options.\"500\": \"yes\" is not a flag"},
        {R"({"options": {"1002/18": "1"}, "items": [{"name": "x", )" + food + "}]}",
         "options.\"1002/18\": option 1002 concerns nutrient 17, not 18"},
        {R"({"options": {"500/17": "1"}, "items": [{"name": "x", )" + food + "}]}",
         "options.\"500/17\": option 500 concerns the label as a whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const QString fixture = Write("bad.json", c.json);
        const ToolRun run = RunTool({"render", fixture, "--text"});
        EXPECT_EQ(run.exitCode, 1);
        // The message has to follow the file's name directly, so the path of the field is checked
        // from its first part on.
        EXPECT_NE(run.err.find(std::string("bad.json: ") + c.message), std::string::npos) << run.err;
        // A refused fixture must leave nothing on the standard output that a caller could take for
        // a label.
        EXPECT_EQ(run.out, "");
    }

    // Misuse of the command itself.
    const QString good = Write("good.json", OatBar(""));
    // Here the arguments are wrong and not the fixture, which is why the exit code is 2 and not 1.
    // The fixture named is a good one, so it cannot be the cause of the refusal.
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
        {{"render", good, "--text", "--database", dir_.filePath("none.db")}, "does not exist"},
    };
    for (const auto& m : misuses) {
        SCOPED_TRACE(m.args.join(' ').toStdString());
        const ToolRun run = RunTool(m.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(m.message), std::string::npos) << run.err;
    }
    const ToolRun missing = RunTool({"render", dir_.filePath("none.json"), "--text"});
    // A fixture that cannot be read counts as bad input with code 1, whereas the database file
    // that does not exist above counts as misuse with code 2.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read the fixture"), std::string::npos) << missing.err;

    const ToolRun help = RunTool({"render", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The help has to name the fixture's fields and the form of an option key for one nutrient, so
    // a field added to the format belongs in this list too.
    for (const char* name :
         {"country", "labelType", "elementType", "styleFormat", "languages", "options", "items",
          "nutrientsPer100g", "serving", "servingsPerContainer", "recipe", "KEY/NUTRIENT"})
        EXPECT_NE(help.out.find(name), std::string::npos) << name;
}

// A label stored in a database built from the test fixture's foods.
class StoredLabelRender : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base class does not end this method by itself. Returning leaves the
        // connection empty, and TearDown goes by that.
        if (IsSkipped())
            return;
        conn_ = Connect();
        // The tables have to exist before the loads below read the texts, rules and nutrients from
        // them into lists shared by the process.
        korvana::db::BuildDatabase(conn_, {}, KORVANA_SOURCE_DIR "/tests/fixtures/database");
        CPersist::RegisterDatabaseProcedures();
        measures_.Install(conn_);
        std::string error;
        ASSERT_TRUE(vdk::LoadApplicationTexts(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadDisplayRules(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr)) << error;
        // The registrations are shared by the process too; each call hands back what it replaced,
        // kept for TearDown.
        previousMaker_ = InstallLabelOptionMaker();
        previousItemKinds_ = CLabelItemInterface::RegisterKinds();
        previousLabelKind_ = CLabel::RegisterKind();
    }
    void TearDown() override
    {
        // Without a connection SetUp changed nothing shared, so there is nothing to restore.
        // Otherwise the earlier registrations go back and the loaded lists are emptied, so that
        // the next test starts without them.
        if (conn_) {
            CBaseFoodInterfaceFactory::RegisterKind(CLabel::kDataType, previousLabelKind_);
            for (const auto& [kind, constructor] : previousItemKinds_)
                CBaseFoodInterfaceFactory::RegisterKind(kind, constructor);
            CLabelOption::InstallMaker(previousMaker_);
            GetAllDisplayRules().Clear();
            vdk::GetApplicationTexts().RemoveAll();
            vdk::ClearNutrientInfoList();
            StoredMeasures::Uninstall();
        }
        // Our hold on the connection is given up before the base class does its own teardown.
        conn_.reset();
        BackendTest::TearDown();
    }

    // Loads a food, recipe or label by key and kind. It returns a value, so a failure is only
    // recorded here and the caller still checks the pointer it gets.
    std::unique_ptr<CBaseFoodInterface> Load(int key, int dataType)
    {
        CBaseFoodInterfaceFactory factory;
        // Starts at a value that is not success, so a load that never sets it is reported as
        // failed.
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food =
            factory.AllocAndLoadFromDB(CItemKey(key, 1, dataType), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return food;
    }

    _ConnectionPtr conn_;

private:
    StoredMeasures measures_;
    CLabelOption::Maker previousMaker_;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousItemKinds_;
    CBaseFoodInterfaceFactory::KindConstructor previousLabelKind_;
};

TEST_P(StoredLabelRender, GivesTheValuesOfTheLabelModel)
{
    // A recipe of 100 g of butter, shown at the item's own 14 g.
    constexpr int kButter = 1001;
    std::unique_ptr<CBaseFoodInterface> madeRecipe =
        CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
    auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(madeRecipe.release()));
    ASSERT_NE(recipe, nullptr);
    recipe->SetName("Butter");
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    // The recipe gets a serving of 14 g, while the line added below puts in 100 g of butter, so
    // its amounts can be read as values per 100 g.
    yield->AddMeasure(1, CRecipe::kServingMeasure, 14, false, true);
    recipe->AddProperty(yield);
    std::unique_ptr<CFoodlistItem> line = recipe->CreateFoodlistItem(Load(kButter, 1));
    ASSERT_NE(line, nullptr);
    line->SetAmount(CMeasuredQuantity(100, CLabelItemInterface::kGramMeasure));
    ASSERT_TRUE(recipe->AddFoodlistItem(line, CFoodlist::kAppend, -1));
    recipe->SetLabelOption(CreateLabelOption(0, 1).release());
    std::string error;
    // Saved before the label is made, because the label's item refers to the recipe by its key and
    // loads it back from the database.
    ASSERT_EQ(recipe->SaveToDB(conn_, error), 0) << error;

    std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CLabel::kDataType);
    auto label = std::unique_ptr<CLabel>(dynamic_cast<CLabel*>(made.release()));
    ASSERT_NE(label, nullptr);
    label->SetName("Butter pats");
    label->SetLabelOption(CreateLabelOption(0, 1).release());
    auto item = std::make_unique<CLabelItem>(recipe->GetKey(), 1, CRecipe::kDataType,
                                             Load(recipe->GetKey(), CRecipe::kDataType));
    item->CreateLists();
    // Makes the item's own 14 g and "1 tbsp" count; the serving line checked below shows both.
    item->SetOverrideRecipeSettings(true);
    item->SetAmount(CMeasuredQuantity(14, CLabelItemInterface::kGramMeasure));
    item->SetServingSize("1 tbsp", 1);
    ASSERT_TRUE(label->AddLabelItem(std::move(item)));
    ASSERT_EQ(label->SaveToDB(conn_, error), 0) << error;

    // The label is read back and not reused from memory, so the model and the program both start
    // from what was stored.
    std::unique_ptr<CBaseFoodInterface> loadedFood = Load(label->GetKey(), CLabel::kDataType);
    auto* loaded = dynamic_cast<CLabel*>(loadedFood.get());
    ASSERT_NE(loaded, nullptr);
    loaded->RebuildNutrientRows();

    // The program gets the connection string of the same test database, so it reads the label on
    // its own connection, on whichever backend the test runs.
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
        // Ties the model to values worked out by hand, such as 717 x 0.14 = 100.38, so that the
        // program and the model cannot agree on a wrong number.
        EXPECT_NEAR(loaded->GetNutrientValue(key, 0), unrounded, 1e-9);
        std::string modelAmount;
        std::string modelPercent;
        loaded->FormatNutrient(key, 0, modelAmount, modelPercent, false);
        char row[160];
        // Ten significant digits print 11.3554 as such, without the noise of the last binary
        // digits. The unrounded value is the model's, while amount and percentage are the expected
        // ones: 11.3554 of 65 g is 17.5 %, just under, so 17 %.
        std::snprintf(row, sizeof row, "%d\t%s\t%.10g\t%s\t%s", key, name, loaded->GetNutrientValue(key, 0),
                      amount, percent);
        EXPECT_TRUE(HasLine(lines, row)) << row << " in\n" << run.out;
        // The model gives the bare number, so the unit is added here: none for calories, mg for
        // sodium, g for fat.
        EXPECT_EQ(modelAmount + (key == 0 ? "" : key == 60 ? "mg" : "g"), amount);
        // Calories have no %DV; the sign is added only to a percentage that is there, so that an
        // empty one still equals the empty expectation.
        EXPECT_EQ(modelPercent.empty() ? "" : modelPercent + "%", percent);
    }

    const ToolRun missing =
        RunTool({"render", "--database", QString::fromStdWString(Database().ConnectionString()), "--label",
                 "1999999", "--text"});
    // The command is well formed and the database opens, so an unknown label key counts as bad
    // input, code 1, and not as misuse.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot load the label 1999999"), std::string::npos) << missing.err;
}

KORVANA_ON_BOTH_BACKENDS(StoredLabelRender);

} // namespace
