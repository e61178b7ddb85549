// korvana-db export and import run as programs on both backends: Export All
// of one database into a file, that file imported into another under each
// way of answering, and the misuses refused with exit code 2.

#include "database/DatabaseBuilder.h"
#include "exchange/XMLBaseFood.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "foundation/types/ItemKey.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/ado/Variant.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/SharedLists.h"
#include "refdata/records/NutrientInfo.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/refdata/RefdataFixture.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <array>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <signal.h>
#include <string>
#include <vector>

using korvana::test::BackendTest;
using korvana::test::TestDatabase;

namespace {

struct ToolRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

ToolRun RunTool(const QStringList& arguments, const std::string& input = std::string())
{
    QProcess tool;
    tool.start(QString::fromStdString(korvana::test::DbToolPath()), arguments);
    EXPECT_TRUE(tool.waitForStarted(30000));
    tool.write(input.data(), static_cast<qint64>(input.size()));
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished(120000));
    return {tool.exitCode(), tool.readAllStandardOutput().toStdString(),
            tool.readAllStandardError().toStdString()};
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class KorvanaDbExchange : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i)
            nutrients_.push_back(vdk::GetNutrientInfoAt(i));
        target_ = std::make_unique<TestDatabase>(GetParam());
        source = Connect();
        for (const _ConnectionPtr& connection : {source, target_->Connect()})
            korvana::db::BuildDatabase(connection, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        CPersist::RegisterDatabaseProcedures();
        measures_.Install(source);
        previousMaker_ = InstallLabelOptionMaker();
        CNutrientInfo weight;
        weight.SetNutrientKey(1001);
        weight.SetName("Weight");
        weight.SetUnitOfMeasure("g");
        vdk::AddNutrientInfo(weight);
        ASSERT_TRUE(folder.isValid());
        file = folder.filePath(QStringLiteral("all.qvx"));
    }
    void TearDown() override
    {
        if (source) {
            StoredMeasures::Uninstall();
            CLabelOption::InstallMaker(std::move(previousMaker_));
            refdata_test::ClearProgramWideLists();
            // The import reloads the nutrient table from the test's database.
            vdk::ClearNutrientInfoList();
            for (const CNutrientInfo& nutrient : nutrients_)
                vdk::AddNutrientInfo(nutrient);
        }
        source.reset();
        target_.reset();
        BackendTest::TearDown();
    }

    void SaveIngredient(const std::string& name)
    {
        auto food = CBaseFoodInterfaceFactory().CreateNew(CIngredient::kDataType);
        food->SetName(name);
        food->SetNutrientListWeight(100);
        std::string error;
        ASSERT_EQ(food->SaveToDB(source, error), 0) << error;
    }

    static std::unique_ptr<CBaseFoodInterface> Load(const _ConnectionPtr& connection, int key, int dataType)
    {
        int status = -1;
        CBaseFoodInterfaceFactory factory;
        auto food =
            factory.AllocAndLoadFromDB(CItemKey(key, 1, dataType), false, connection, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return status == 0 ? std::move(food) : nullptr;
    }

    // Gives the target's item of the name another user code.
    void ChangeUserCode(const std::string& name, const std::string& code)
    {
        const _ConnectionPtr target = target_->Connect();
        _RecordsetPtr rs = target->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Description = ?",
                                         {ado::Variant::FromUtf8(name)});
        ASSERT_FALSE(rs->GetEndOfFile()) << name;
        std::int64_t key = 0;
        rs->GetValue(L"PrimaryKey").ToInt64(key);
        auto food = Load(target, static_cast<int>(key), CIngredient::kDataType);
        ASSERT_NE(food, nullptr);
        food->SetUserCode(code);
        std::string error;
        ASSERT_EQ(food->SaveToDB(target, error), 0) << error;
    }

    QString SourceString() const { return QString::fromStdWString(Database().ConnectionString()); }
    QString TargetString() const { return QString::fromStdWString(target_->ConnectionString()); }

    _ConnectionPtr source;
    std::unique_ptr<TestDatabase> target_;
    QTemporaryDir folder;
    QString file;

private:
    StoredMeasures measures_;
    std::vector<CNutrientInfo> nutrients_;
    CLabelOption::Maker previousMaker_;
};

TEST_P(KorvanaDbExchange, ExportAllThenImportUnderEachPolicy)
{
    SaveIngredient("Oat drink");
    SaveIngredient("Rye flour");
    // One item or all: an export says its success in one sentence.
    _RecordsetPtr oat = source->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Description = ?",
                                      {ado::Variant::FromUtf8("Oat drink")});
    ASSERT_FALSE(oat->GetEndOfFile());
    std::int64_t oatKey = 0;
    oat->GetValue(L"PrimaryKey").ToInt64(oatKey);
    ToolRun run = RunTool({"export", SourceString(), file, "--item", QString::number(oatKey)});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "Export completed successfully.\n");
    run = RunTool({"export", SourceString(), file, "--all"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Export completed successfully.")) << run.out;

    // The log names each item the import stored.
    run = RunTool({"import", file, TargetString(), "--policy", "replace"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Import Summary:\n\tTotal Items: 2\n\tSuccessfully imported: 2\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "Import log:\nOat drink : Imported.\r\nRye flour : Imported.\r\n"))
        << run.out;

    // Again under "replace", one of them changed in the database since:
    // that one is updated; the other, already as the file has it, is
    // skipped, and its note is no error.
    ChangeUserCode("Rye flour", "R-1");
    run = RunTool({"import", file, TargetString(), "--policy", "replace"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Total Items: 2\n\tSuccessfully imported: 0\n\tUpdated: 1\n\tSkipped: 1\n"
                                  "\tErrors on import: 0\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out,
                         "Import log:\nOat drink : Already in the database as the file has it; nothing to "
                         "update.\r\nRye flour : Updated.\r\n"))
        << run.out;
    EXPECT_FALSE(Contains(run.out, "Errors reported")) << run.out;

    // Both match and both were changed: leave one, then replace the rest.
    ChangeUserCode("Rye flour", "R-2");
    ChangeUserCode("Oat drink", "O-2");
    run = RunTool({"import", file, TargetString(), "--policy", "ask", "--answers-from-stdin"}, "n\nall\n");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Successfully imported: 0\n\tUpdated: 1\n\tSkipped: 1\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "Would you like to replace the item in the database:")) << run.out;

    // The end of the answers cancels: nothing more is imported, and both
    // items are counted as skipped.
    run = RunTool({"import", file, TargetString(), "--policy", "ask", "--answers-from-stdin"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Total Items: 2\n\tSuccessfully imported: 0\n\tUpdated: 0\n\tSkipped: 2\n"))
        << run.out;

    run = RunTool({"import", file, TargetString(), "--policy", "leave", "recipes"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "No items found in file")) << run.out;
}

// A request to end (SIGTERM, SIGINT, SIGHUP) while the import asks its
// question or waits for an item another session holds: the tool ends within
// 3 seconds with 128 and the signal's number, in one line that says where
// the import stopped and that nothing of the rest was written, and the
// database is as it was. Before, the tool died of the signal saying nothing.
TEST_P(KorvanaDbExchange, ARequestToEndStopsTheImportAndSaysWhatWasNotImported)
{
    SaveIngredient("Oat drink");
    SaveIngredient("Rye flour");
    ToolRun run = RunTool({"export", SourceString(), file, "--all"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    run = RunTool({"import", file, TargetString(), "--policy", "replace"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ChangeUserCode("Rye flour", "R-1");
    ChangeUserCode("Oat drink", "O-1");
    const _ConnectionPtr target = target_->Connect();
    const auto userCodes = [&target] {
        std::string codes;
        _RecordsetPtr rs = target->Execute(
            L"SELECT Description, CAST(ModifyDate AS TEXT) AS Stamp FROM BaseFoodName WHERE Description "
            L"IN ('Oat drink', 'Rye flour') ORDER BY Description",
            nullptr, 0);
        for (; !rs->GetEndOfFile(); rs->MoveNext())
            codes += win::WideToUtf8(rs->GetValue(L"Description").String()) + "=" +
                     win::WideToUtf8(rs->GetValue(L"Stamp").String()) + ";";
        return codes;
    };
    const std::string before = userCodes();
    ASSERT_EQ(Occurrences(before, ";"), 2u) << before;

    const struct
    {
        int signal;
        const char* name;
        // The first item is answered "yes" and its row held by another
        // session, so that the signal comes while the import waits for it;
        // otherwise while the question waits for its answer.
        bool held;
    } cases[] = {
        {SIGTERM, "SIGTERM", false},
        {SIGINT, "SIGINT", false},
        {SIGHUP, "SIGHUP", true},
        {SIGTERM, "SIGTERM", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.held ? ", waiting for a held item" : ", at the question"));
        QProcess tool;
        tool.start(QString::fromStdString(korvana::test::DbToolPath()),
                   {"import", file, TargetString(), "--policy", "ask", "--answers-from-stdin"});
        ASSERT_TRUE(tool.waitForStarted(30000));
        std::string out;
        QElapsedTimer waited;
        waited.start();
        while (!Contains(out, "[c]ancel? ") && tool.state() == QProcess::Running &&
               waited.elapsed() < 60000) {
            tool.waitForReadyRead(50);
            out += tool.readAllStandardOutput().toStdString();
        }
        ASSERT_TRUE(Contains(out, "[c]ancel? ")) << out << tool.readAllStandardError().toStdString();
        bool holding = false;
        if (c.held) {
            const std::string first = Contains(out, "database:\nOat drink") ? "Oat drink" : "Rye flour";
            target->BeginTrans();
            holding = true;
            target->Execute(L"UPDATE BaseFoodName SET Description = Description WHERE Description = '" +
                                win::Utf8ToWide(first) + L"'",
                            nullptr, ado::adExecuteNoRecords);
            tool.write("y\n");
            // Well inside the wait for the held row or file (10 seconds and more).
            QThread::msleep(1500);
        }
        QElapsedTimer signalled;
        ASSERT_EQ(::kill(static_cast<pid_t>(tool.processId()), c.signal), 0);
        signalled.start();
        const bool ended = tool.waitForFinished(10000);
        const qint64 took = signalled.elapsed();
        if (!ended) {
            tool.kill();
            tool.waitForFinished();
        }
        if (holding)
            target->RollbackTrans();
        out += tool.readAllStandardOutput().toStdString();
        const std::string err = tool.readAllStandardError().toStdString();
        ASSERT_TRUE(ended) << out << err;
        EXPECT_LT(took, 3000) << err;
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << err;
        EXPECT_EQ(tool.exitCode(), 128 + c.signal) << out << err;
        // One line, of what the import did not do.
        std::vector<std::string> lines;
        for (const QString& line : QString::fromStdString(err).split(u'\n', Qt::SkipEmptyParts))
            if (!line.startsWith(u"QStandardPaths:"))
                lines.push_back(line.toStdString());
        ASSERT_EQ(lines.size(), 1u) << err;
        std::printf("%s\n", lines[0].c_str());
        const std::string said = "korvana-db: ended by " + std::string(c.name) + ": the import of \"" +
                                 file.toStdString() + "\" stopped at \"";
        EXPECT_EQ(lines[0].rfind(said, 0), 0u) << lines[0];
        EXPECT_TRUE(Contains(lines[0], "not imported, and nothing of them was written")) << lines[0];
        EXPECT_TRUE(Contains(lines[0], "No item was imported before it.")) << lines[0];
        // The summary still adds up to the file.
        EXPECT_TRUE(Contains(out, "Total Items: 2\n")) << out;
        EXPECT_EQ(userCodes(), before);
    }
}

// Items another user holds open are left as they were: the summary counts
// them apart from the other skipped items, and the run exits as for an item
// not imported; once they are free, the same run replaces them.
// A recipe whose English allergen sentence is typed and whose French one
// is the program's goes out with the French sentence the recipe's allergens
// give now, as the program's own export writes it: the tool read no
// allergen groups and wrote the sentence empty, which the receiving label
// printed as no statement.
TEST_P(KorvanaDbExchange, AnExportedRecipeCarriesTheAllergenSentencesItsAllergensGive)
{
    auto recipe = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
    auto* pudding = dynamic_cast<CRecipe*>(recipe.get());
    ASSERT_NE(pudding, nullptr);
    pudding->SetName("Milk pudding");
    CXMLBaseFood::GiveNewItemLabelDefaults(*pudding);
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    pudding->AddProperty(yield);
    std::unique_ptr<CFoodlistItem> butter =
        pudding->CreateFoodlistItem(Load(source, 1001, CIngredient::kDataType));
    ASSERT_NE(butter, nullptr);
    butter->SetAmount(CMeasuredQuantity(30, 8));
    ASSERT_TRUE(pudding->AddFoodlistItem(butter, CFoodlist::kAppend, -1));
    pudding->SetGroupFlag(401, true); // Milk
    CAllergenStatementInfo statements;
    statements.SetAllergenStatement("Contains fish.", 1);
    statements.SetOrigins(1, CASData::kTypedText, CASData::kProgramsText);
    statements.SetAllergenStatement("Contient Œufs.", 2);
    statements.SetOrigins(2, CASData::kProgramsText, CASData::kProgramsText);
    pudding->SetAllergenStatementInfo(statements);
    pudding->SetUseStaticAllergenStatement(true);
    std::string error;
    // The program's save reads the allergen groups the sentences are built of.
    ASSERT_TRUE(vdk::LoadStartupAllergenTree(source, nullptr, error)) << error;
    ASSERT_EQ(pudding->SaveToDB(source, error), 0) << error;

    const ToolRun run =
        RunTool({"export", SourceString(), file, "--item", QString::number(pudding->GetKey())});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file is in Windows-1252; the sentences looked for are ASCII.
    const std::string text = written.readAll().toStdString();
    EXPECT_TRUE(Contains(text, "AllergenStmtText=\"Contains fish.\" additionalUserAdded=\"false\" "
                               "languageEnum=\"1\" userAdded=\"true\""))
        << text;
    EXPECT_TRUE(Contains(text, "AllergenStmtText=\"Contient Lait.\" additionalUserAdded=\"false\" "
                               "languageEnum=\"2\" userAdded=\"false\""))
        << text;
    // The rows say what the label prints: the French sentence the program
    // built follows the allergens in the stored row too, the typed English
    // one stays as typed.
    const auto row = [&](int language) {
        _RecordsetPtr rs =
            source->Query(L"SELECT AllergenStatement FROM RecipeAllergenStatement WHERE PrimaryKey = ? AND "
                          L"LanguageEnum = ?",
                          {ado::Variant::FromI4(pudding->GetKey()), ado::Variant::FromI4(language)});
        std::string stored;
        if (!rs->GetEndOfFile())
            stored = win::WideToUtf8(rs->GetValue(L"AllergenStatement").String());
        return stored;
    };
    EXPECT_EQ(row(1), "Contains fish.");
    EXPECT_EQ(row(2), "Contient Lait.");
}

// Two recipes with the same English ingredient statement and another French
// (or Spanish) text go out and come back in through the tool each with its
// own texts, and every text and allergen sentence keeps whose it is: the
// import gave the second recipe the first one's statement, and the export
// said nothing of who wrote a typed text.
TEST_P(KorvanaDbExchange, ARoundTripKeepsEachRecipesLanguagesAndWhoseEachTextIs)
{
    struct Made
    {
        const char* name;
        std::array<const char*, 3> texts;
        std::array<bool, 3> typed;
        std::array<CASData::Origin, 3> contains;
    };
    const Made made[] = {
        {"Kimchi mild",
         {"Cabbage, radish, garlic, salt", "Chou, radis, ail, sel", "Col, rábano, ajo, sal"},
         {true, true, false},
         {CASData::kTypedText, CASData::kProgramsText, CASData::kProgramsText}},
        {"Kimchi hot",
         {"Cabbage, radish, garlic, salt", "Chou, radis, ail, sel, piment", "Col, rábano, ajo, sal, chile"},
         {true, false, true},
         {CASData::kProgramsText, CASData::kTypedText, CASData::kOriginUnknown}},
    };
    for (const Made& m : made) {
        auto recipe = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto* kimchi = dynamic_cast<CRecipe*>(recipe.get());
        ASSERT_NE(kimchi, nullptr);
        kimchi->SetName(m.name);
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        kimchi->AddProperty(yield);
        std::unique_ptr<CFoodlistItem> butter =
            kimchi->CreateFoodlistItem(Load(source, 1001, CIngredient::kDataType));
        ASSERT_NE(butter, nullptr);
        butter->SetAmount(CMeasuredQuantity(30, 8));
        ASSERT_TRUE(kimchi->AddFoodlistItem(butter, CFoodlist::kAppend, -1));
        kimchi->SetGroupFlag(401, true); // Milk
        CIngredientStatementInfo statement;
        CAllergenStatementInfo allergens;
        for (int language = 1; language <= 3; ++language) {
            statement.SetLanguageData(language, m.typed[language - 1], "", m.texts[language - 1]);
            allergens.SetAllergenStatement(language == 1   ? "Contains milk."
                                           : language == 2 ? "Contient Lait."
                                                           : "Contiene Leche.",
                                           language);
            allergens.SetOrigins(language, m.contains[language - 1], CASData::kOriginUnknown);
        }
        std::string error;
        ASSERT_EQ(statement.SaveToDB(source, error), 0) << error;
        kimchi->SetIngredientStatementInfo(statement);
        kimchi->SetUseStaticIngredientStatement(true);
        kimchi->SetAllergenStatementInfo(allergens);
        kimchi->SetUseStaticAllergenStatement(true);
        // The foods each typed text was confirmed for (accents, commas and all).
        for (int language = 1; language <= 3; ++language)
            if (m.typed[language - 1])
                kimchi->SetStatementFoods(language, {"Chou, nappa, crème", m.name});
        ASSERT_EQ(kimchi->SaveToDB(source, error), 0) << error;
    }
    ToolRun run = RunTool({"export", SourceString(), file, "--all"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    run = RunTool({"import", file, TargetString(), "--policy", "replace"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    const _ConnectionPtr target = target_->Connect();
    for (const Made& m : made) {
        SCOPED_TRACE(m.name);
        _RecordsetPtr rs = target->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Description = ?",
                                         {ado::Variant::FromUtf8(m.name)});
        ASSERT_FALSE(rs->GetEndOfFile());
        std::int64_t key = 0;
        rs->GetValue(L"PrimaryKey").ToInt64(key);
        auto food = Load(target, static_cast<int>(key), CRecipe::kDataType);
        auto* recipe = dynamic_cast<CRecipe*>(food.get());
        ASSERT_NE(recipe, nullptr);
        const CIngredientStatementInfo statement = recipe->GetIngredientStatementInfo();
        const CAllergenStatementInfo allergens = recipe->GetAllergenStatementInfo();
        std::map<int, std::vector<std::string>> foods;
        for (int language = 1; language <= 3; ++language)
            if (m.typed[language - 1])
                foods[language] = {"Chou, nappa, crème", m.name};
        EXPECT_EQ(recipe->GetStatementFoods(), foods);
        for (int language = 1; language <= 3; ++language) {
            SCOPED_TRACE(language);
            EXPECT_EQ(statement.GetStatementText(language), m.texts[language - 1]);
            EXPECT_EQ(statement.GetLanguageData(language).GetUserAdded(), m.typed[language - 1]);
            const CASData* entry = allergens.GetEntry(language);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->GetContainsOrigin(), m.contains[language - 1]);
        }
    }

    // A file of an older version says nothing of the foods each typed text
    // was written for: the import keeps the foods the file gives with each
    // typed text, so that a change of them here is marked (it never was).
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QString text = QString::fromLatin1(written.readAll());
    written.close();
    ASSERT_TRUE(text.contains(QStringLiteral("ingrStmtFoods=\"")));
    text.remove(QRegularExpression(QStringLiteral(" ingrStmtFoods=\"[^\"]*\"")));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write(text.toLatin1());
    written.close();
    run = RunTool({"import", file, TargetString(), "--policy", "replace"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const Made& m : made) {
        SCOPED_TRACE(m.name);
        _RecordsetPtr rs = target->Query(L"SELECT r.IngrStmtFoods FROM Recipe r JOIN BaseFoodName b ON "
                                         L"b.PrimaryKey = r.RecipeKey WHERE b.Description = ?",
                                         {ado::Variant::FromUtf8(m.name)});
        ASSERT_FALSE(rs->GetEndOfFile());
        const std::string stored = win::WideToUtf8(rs->GetValue(L"IngrStmtFoods").String());
        rs = target->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Description = ?",
                           {ado::Variant::FromUtf8(m.name)});
        std::int64_t key = 0;
        rs->GetValue(L"PrimaryKey").ToInt64(key);
        auto food = Load(target, static_cast<int>(key), CRecipe::kDataType);
        auto* recipe = dynamic_cast<CRecipe*>(food.get());
        ASSERT_NE(recipe, nullptr);
        const std::vector<std::string> foods = recipe->GetCurrentStatementFoods();
        ASSERT_EQ(foods.size(), 1u);
        std::string expected;
        for (int language = 1; language <= 3; ++language)
            if (m.typed[language - 1])
                expected += std::to_string(language) + "\t" + foods.front() + "\n";
        EXPECT_EQ(stored, expected);
    }
}

TEST_P(KorvanaDbExchange, ItemsInUseElsewhereAreNotReplacedAndTheRunSaysSo)
{
    SaveIngredient("Oat drink");
    SaveIngredient("Rye flour");
    ToolRun run = RunTool({"export", SourceString(), file, "--all"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    run = RunTool({"import", file, TargetString(), "--policy", "replace"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ChangeUserCode("Rye flour", "R-1");
    ChangeUserCode("Oat drink", "O-1");
    const _ConnectionPtr target = target_->Connect();
    // A copy on another workstation, which counts as going on.
    target->Execute(L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, SessionId, LoginName) SELECT "
                    L"PrimaryKey, 'host\\kua', 'elsewhere', 'elsewhere|boot|1|1', 'kua' FROM BaseFoodName "
                    L"WHERE Description IN ('Oat drink', 'Rye flour')");
    run = RunTool({"import", file, TargetString(), "--policy", "replace"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_TRUE(
        Contains(run.out, "Updated: 0\n\tSkipped: 2\n\tErrors on import: 0\n\tNot replaced, in use: 2\n"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "Oat drink : Skipped; it is in use by another user (kua).")) << run.out;

    target->Execute(L"DELETE FROM Locking");
    run = RunTool({"import", file, TargetString(), "--policy", "replace"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Updated: 2\n\tSkipped: 0\n\tErrors on import: 0\n\t\n")) << run.out;
}

// The summary adds up to the file, whatever the run meets: items already as
// the file has them, answers that end, a cancel. A stopped import says so
// and exits 1.
TEST_P(KorvanaDbExchange, TheSummaryCountsEveryItemOfTheFileOnce)
{
    const std::vector<std::string> names{"Barley", "Millet", "Spelt"};
    for (const std::string& name : names)
        SaveIngredient(name);
    ToolRun run = RunTool({"export", SourceString(), file, "--all"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    run = RunTool({"import", file, TargetString(), "--policy", "replace"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    ASSERT_TRUE(Contains(run.out, "Total Items: 3\n\tSuccessfully imported: 3\n")) << run.out;

    struct Case
    {
        const char* what;
        // The items changed in the database before the run.
        std::vector<std::string> changed;
        const char* policy;
        std::string answers;
        int exitCode;
        const char* counts; // updated, then skipped
        const char* stopped;
    };
    const Case cases[] = {
        {"replace over an identical database", {}, "replace", "", 0, "Updated: 0\n\tSkipped: 3", nullptr},
        {"replace, one item changed", {"Millet"}, "replace", "", 0, "Updated: 1\n\tSkipped: 2", nullptr},
        {"leave", names, "leave", "", 0, "Updated: 0\n\tSkipped: 3", nullptr},
        {"ask, answered, then the answers end", names, "ask", "y\n", 1, "Updated: 1\n\tSkipped: 2",
         "that item and the 1 item after it were not imported (counted as skipped)."},
        {"ask, cancelled at the first", names, "ask", "c\n", 1, "Updated: 0\n\tSkipped: 3",
         "that item and the 2 items after it were not imported (counted as skipped)."},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        for (const std::string& name : c.changed)
            ChangeUserCode(name, name.substr(0, 1) + "-" + std::to_string(round));
        QStringList arguments{"import", file, TargetString(), "--policy", c.policy};
        if (!c.answers.empty())
            arguments << "--answers-from-stdin";
        run = RunTool(arguments, c.answers);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, "Total Items: 3\n\tSuccessfully imported: 0\n\t" +
                                          std::string(c.counts) + "\n\tErrors on import: 0\n"))
            << run.out;
        if (c.stopped != nullptr) {
            EXPECT_TRUE(Contains(run.out, "The import was stopped at ")) << run.out;
            EXPECT_TRUE(Contains(run.out, c.stopped)) << run.out;
        } else {
            EXPECT_FALSE(Contains(run.out, "stopped")) << run.out;
        }
    }
}

// The maker's foods carry the USDA's names, many longer than the 60
// characters a user may give an item; both databases hold them alike.
TEST_P(KorvanaDbExchange, RecipesOfLongNamedMakerFoodsComeBackWhole)
{
    const std::vector<std::pair<int, std::wstring>> renamed{
        {1001, L"Butter, salted, whipped, with added vitamin A and lightly salted for spreading"},
        {1077, L"Milk, whole, 3.25% milkfat, with added vitamin D, pasteurised and homogenised for retail"},
    };
    for (const _ConnectionPtr& connection : {source, target_->Connect()})
        for (const auto& [key, name] : renamed)
            connection->Execute(L"UPDATE BaseFoodName SET Description = ? WHERE PrimaryKey = ?",
                                {ado::Variant::FromString(name), ado::Variant::FromI4(key)});

    auto made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
    auto& recipe = dynamic_cast<CRecipe&>(*made);
    recipe.SetName("Milk roux");
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    recipe.AddProperty(yield);
    for (const auto& [key, name] : renamed) {
        std::unique_ptr<CFoodlistItem> item =
            recipe.CreateFoodlistItem(Load(source, key, CIngredient::kDataType));
        ASSERT_NE(item, nullptr);
        item->SetAmount(CMeasuredQuantity(key == 1001 ? 30 : 250, 8));
        ASSERT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
    }
    std::string error;
    ASSERT_EQ(recipe.SaveToDB(source, error), 0) << error;

    ToolRun run = RunTool({"export", SourceString(), file, "--all"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    run = RunTool({"import", file, TargetString(), "--policy", "replace"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_FALSE(Contains(run.out, "exceeds")) << run.out;
    EXPECT_FALSE(Contains(run.out, "..")) << run.out;

    const _ConnectionPtr target = target_->Connect();
    _RecordsetPtr rs = target->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Description = ?",
                                     {ado::Variant::FromString(L"Milk roux")});
    ASSERT_FALSE(rs->GetEndOfFile()) << run.out;
    std::int64_t importedKey = 0;
    rs->GetValue(L"PrimaryKey").ToInt64(importedKey);
    auto original = Load(source, recipe.GetKey(), CRecipe::kDataType);
    auto imported = Load(target, static_cast<int>(importedKey), CRecipe::kDataType);
    ASSERT_NE(original, nullptr);
    ASSERT_NE(imported, nullptr);
    // Weight, calories, protein, fat, water.
    for (int nutrient : {1001, 0, 1, 17, 23}) {
        CNutrientFormatOption a(1, 99, 6, 1);
        CNutrientFormatOption b(1, 99, 6, 1);
        const double expected = original->GetNutrientValue(nutrient, a);
        EXPECT_GT(expected, 0) << nutrient;
        EXPECT_DOUBLE_EQ(imported->GetNutrientValue(nutrient, b), expected) << nutrient;
    }
    // The maker's foods keep the names the database holds.
    for (const auto& [key, name] : renamed) {
        auto food = Load(target, key, CIngredient::kDataType);
        ASSERT_NE(food, nullptr);
        EXPECT_EQ(food->GetName(), win::WideToUtf8(name));
    }
}

// Two users import one exported file at the same moment, under "replace":
// each item is stored once, whichever import stores it first, and the other
// import finds it as if it had been there before (replaced or already as the
// file has it), never as an error. The maker's food the recipes use is
// already as the file has it: no import needs its lock, so neither fails on
// the other's.
TEST_P(KorvanaDbExchange, TwoImportsOfOneFileAtOnceStoreEachItemOnce)
{
    constexpr int kItems = 24;
    std::vector<std::string> names;
    for (int i = 0; i < kItems; ++i) {
        names.push_back("Team food " + std::to_string(i));
        SaveIngredient(names.back());
    }
    for (int r = 0; r < 2; ++r) {
        auto made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto& recipe = dynamic_cast<CRecipe&>(*made);
        recipe.SetName("Team recipe " + std::to_string(r));
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        recipe.AddProperty(yield);
        std::unique_ptr<CFoodlistItem> item =
            recipe.CreateFoodlistItem(Load(source, 1001, CIngredient::kDataType));
        ASSERT_NE(item, nullptr);
        item->SetAmount(CMeasuredQuantity(30, 8));
        ASSERT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
        std::string error;
        ASSERT_EQ(recipe.SaveToDB(source, error), 0) << error;
        names.push_back(recipe.GetName());
    }
    ToolRun run = RunTool({"export", SourceString(), file, "--all"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    std::vector<std::unique_ptr<QProcess>> imports;
    for (int i = 0; i < 2; ++i) {
        imports.push_back(std::make_unique<QProcess>());
        imports.back()->start(QString::fromStdString(korvana::test::DbToolPath()),
                              {"import", file, TargetString(), "--policy", "replace"});
    }
    for (const auto& import : imports) {
        ASSERT_TRUE(import->waitForFinished(120000));
        const std::string out = import->readAllStandardOutput().toStdString();
        EXPECT_EQ(import->exitCode(), 0) << out << import->readAllStandardError().toStdString();
        EXPECT_TRUE(Contains(out, "Errors on import: 0\n")) << out;
    }
    const _ConnectionPtr target = target_->Connect();
    for (const std::string& name : names) {
        _RecordsetPtr rs = target->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Description = ?",
                                         {ado::Variant::FromUtf8(name)});
        EXPECT_EQ(rs->GetRecordCount(), 1) << name;
    }
    EXPECT_EQ(target->Query(L"SELECT PrimaryKey FROM Locking")->GetRecordCount(), 0);
}

TEST_P(KorvanaDbExchange, MisuseAndFailures)
{
    const std::vector<QStringList> misuses{
        {"import", file},
        {"import", file, TargetString(), "--policy", "sometimes"},
        {"import", file, TargetString(), "--policy", "ask"}, // no terminal, no --answers-from-stdin
        {"import", file, TargetString(), "persons"},
        {"import", folder.filePath("items.csv"), TargetString()},
        {"export", TargetString(), file, "--all", "--item", "5"},
        {"export", TargetString(), file, "--item", "none"},
        {"export", TargetString(), file, "extra"},
    };
    for (const QStringList& arguments : misuses) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString() << "\n" << run.err;
    }
    // A file that is not there is said so, not in the XML parser's words.
    ToolRun run = RunTool({"import", folder.filePath("missing.qvx"), TargetString(), "--policy", "leave"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.out, "Error reading " + folder.filePath("missing.qvx").toStdString() +
                                      ". File does not exist."))
        << run.out;
    EXPECT_FALSE(Contains(run.out + run.err, "external entity")) << run.out << run.err;
    // A text file of headings alone holds no items, and says so.
    const QString headings = folder.filePath(QStringLiteral("headings.txt"));
    {
        QFile text(headings);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(
            "Recipe name,User code,Item name,Item user code,Item Ulvo code,Is Recipe,Quantity,Measure\n");
    }
    run = RunTool({"import", headings, TargetString(), "--policy", "leave", "--headings"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.out, "No items found in file " + headings.toStdString() + ".")) << run.out;
    // An empty text file is no success, with or without headings.
    const QString emptyText = folder.filePath(QStringLiteral("empty.txt"));
    QFile(emptyText).open(QIODevice::WriteOnly);
    for (const QStringList& extra : {QStringList{}, QStringList{"--headings"}}) {
        run = RunTool(QStringList{"import", emptyText, TargetString(), "--policy", "leave"} + extra);
        EXPECT_EQ(run.exitCode, 1) << extra.join(' ').toStdString();
        EXPECT_TRUE(Contains(run.out, "File is empty.")) << run.out;
    }
    run = RunTool({"export", TargetString(), file, "--item", "3999999"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "has no item 3999999")) << run.err;
}

// Files that hold no items to import fail quickly with the reason and store
// nothing: one entity of 50,000 characters used 2,000 times (about 100 MB
// once expanded) and a web page.
TEST_P(KorvanaDbExchange, EntityFilesAndFilesThatAreNoExchangeFilesAreRefused)
{
    std::string entityFile = "<?xml version=\"1.0\"?>\n<!DOCTYPE data [\n<!ENTITY big \"" +
                             std::string(50000, 'x') + "\">\n]>\n<data>\n";
    for (int i = 0; i < 2000; ++i)
        entityFile +=
            "<ingredient description=\"Item " + std::to_string(i) + "\"><note>&big;</note></ingredient>\n";
    entityFile += "</data>\n";
    const struct
    {
        const char* name;
        std::string text;
        std::string reason;
    } cases[] = {
        {"entities.qvx", entityFile,
         "declares the entity \"big\"; documents with entity declarations are not read."},
        {"page.xml",
         "<?xml version=\"1.0\"?>\n<html "
         "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Recipes</title></head>"
         "<body><p>Butter toast</p></body></html>\n",
         "is not an exchange file (its root element is <html>, not <data>)."},
    };
    const _ConnectionPtr target = target_->Connect();
    auto userItems = [&] {
        std::int64_t n = -1;
        target->Query(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey >= 2000000")
            ->GetValue(L"N")
            .ToInt64(n);
        return n;
    };
    const std::int64_t before = userItems();
    for (const auto& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.text.data(), static_cast<qint64>(c.text.size()));
        out.close();
        const ToolRun run = RunTool({"import", path, TargetString(), "--policy", "replace"});
        EXPECT_EQ(run.exitCode, 1) << c.name << "\n" << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, c.reason)) << c.name << "\n" << run.out;
        EXPECT_FALSE(Contains(run.out, "No items found")) << run.out;
        EXPECT_EQ(userItems(), before) << c.name;
    }
}

KORVANA_ON_BOTH_BACKENDS(KorvanaDbExchange);

} // namespace
