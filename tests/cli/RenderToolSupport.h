#pragma once
// What the render tool's tests share: running the tool for its --text lines,
// and a database of the test fixture's foods to save labels and recipes in.

#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "labelmodel/label/Label.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/options/DisplayRuleLoading.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/lookups/StartupTables.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The tool's exit statuses for input it refuses (naming the field) and for
// work it could not do (a file or the database not read or written); a panel
// fault that --check finds is 1, misuse 2.
constexpr int kRefused = 3;
constexpr int kFailed = 4;

// One run of the tool: its exit code (-1 when it crashed or did not finish)
// and what it wrote. Checking every panel kind at two resolutions takes
// minutes in a sanitizer build, hence the long default wait.
struct ToolRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Any program run as the tests run the tool.
inline ToolRun RunProgram(const QString& program, const QStringList& args, int waitMs = 300000)
{
    QProcess process;
    process.start(program, args);
    ToolRun run;
    if (!process.waitForFinished(waitMs)) {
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

inline ToolRun RunTool(const QStringList& args, int waitMs = 300000)
{
    return RunProgram(QString::fromStdString(korvana::test::LabelToolPath()), args, waitMs);
}

// The tool's standard output split into lines; empty, with error set, when it
// failed.
inline std::vector<std::string> RenderTextLines(const QStringList& args, std::string& error)
{
    QProcess process;
    process.start(QString::fromStdString(korvana::test::LabelToolPath()), args);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        error = "did not finish";
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = "exit " + std::to_string(process.exitCode()) + ": " +
                process.readAllStandardError().toStdString();
        return {};
    }
    std::vector<std::string> lines;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            lines.push_back(line.toStdString());
    return lines;
}

// A database built from the test fixture's foods, with the label model's
// start-up tables loaded and its kinds registered as the program has them;
// everything is put back when the test ends.
class StoredLabelDatabase : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, DataFolder());
        CPersist::RegisterDatabaseProcedures();
        measures_.Install(conn_);
        std::string error;
        ASSERT_TRUE(vdk::LoadApplicationTexts(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadDisplayRules(conn_, error)) << error;
        ASSERT_TRUE(vdk::LoadNutrientInfoList(conn_, error, nullptr)) << error;
        previousMaker_ = InstallLabelOptionMaker();
        previousItemKinds_ = CLabelItemInterface::RegisterKinds();
        previousLabelKind_ = CLabel::RegisterKind();
    }
    void TearDown() override
    {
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
        conn_.reset();
        BackendTest::TearDown();
    }

    // The folder the database is built from: the fixture's foods.
    virtual std::string DataFolder() { return korvana::test::SourcePath("/tests/fixtures/database"); }

    std::unique_ptr<CBaseFoodInterface> Load(int key, int dataType)
    {
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food =
            factory.AllocAndLoadFromDB(CItemKey(key, 1, dataType), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return food;
    }

    // A recipe of one food in grams with the label options given, served as
    // servings of servingGrams each (-1: the whole recipe shared by count),
    // stored; null after a failed expectation.
    std::unique_ptr<CRecipe> SaveOneFoodRecipe(const std::string& name, int food, double grams, int servings,
                                               double servingGrams,
                                               std::unique_ptr<CLabelOptionStore> options)
    {
        return SaveRecipe(name, {{food, grams}}, servings, servingGrams, std::move(options));
    }

    // A recipe of the foods in grams (food, grams), as SaveOneFoodRecipe stores one.
    std::unique_ptr<CRecipe> SaveRecipe(const std::string& name,
                                        const std::vector<std::pair<int, double>>& foods, int servings,
                                        double servingGrams, std::unique_ptr<CLabelOptionStore> options)
    {
        std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
        EXPECT_NE(recipe, nullptr);
        if (recipe == nullptr)
            return nullptr;
        recipe->SetName(name);
        // As the program makes a new recipe: none of the major allergens of
        // its own, so that it declares those of its foods.
        for (int allergen = 401; allergen <= 408; ++allergen)
            recipe->SetGroupFlag(allergen, false);
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        yield->AddMeasure(servings, CRecipe::kServingMeasure, servingGrams, false, true);
        recipe->AddProperty(yield);
        for (const auto& [food, grams] : foods) {
            std::unique_ptr<CFoodlistItem> line = recipe->CreateFoodlistItem(Load(food, 1));
            EXPECT_NE(line, nullptr) << food;
            if (line == nullptr)
                return nullptr;
            line->SetAmount(CMeasuredQuantity(grams, CLabelItemInterface::kGramMeasure));
            EXPECT_TRUE(recipe->AddFoodlistItem(line, CFoodlist::kAppend, -1));
        }
        recipe->SetLabelOption(options.release());
        std::string error;
        EXPECT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
        return recipe;
    }

    // A new label of the country's standard type, not yet stored.
    std::unique_ptr<CLabel> NewLabel(const std::string& name, int country)
    {
        std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CLabel::kDataType);
        auto label = std::unique_ptr<CLabel>(dynamic_cast<CLabel*>(made.release()));
        EXPECT_NE(label, nullptr);
        if (label == nullptr)
            return nullptr;
        label->SetName(name);
        label->SetLabelOption(CreateLabelOption(country, 1).release());
        return label;
    }

    // Puts the stored recipe on the label at grams (with the serving text and
    // its count when one is given, as the user overrides them) and stores it.
    void AddRecipeAndSave(CLabel& label, const CRecipe& recipe, double grams,
                          const std::string& servingText = std::string(), int servingCount = 1)
    {
        auto item = std::make_unique<CLabelItem>(recipe.GetKey(), 1, CRecipe::kDataType,
                                                 Load(recipe.GetKey(), CRecipe::kDataType));
        item->CreateLists();
        item->SetOverrideRecipeSettings(true);
        item->SetAmount(CMeasuredQuantity(grams, CLabelItemInterface::kGramMeasure));
        if (!servingText.empty())
            item->SetServingSize(servingText, servingCount);
        EXPECT_TRUE(label.AddLabelItem(std::move(item)));
        std::string error;
        EXPECT_EQ(label.SaveToDB(conn_, error), 0) << error;
    }

    // The database as the tool is told it: an SQLite file by its path, a
    // PostgreSQL database by its connection string.
    QString DatabaseName() const
    {
        const QString connection = QString::fromStdWString(Database().ConnectionString());
        if (GetParam() != korvana::test::Backend::SQLite)
            return connection;
        const qsizetype start = connection.indexOf(QStringLiteral("Data Source=")) + 12;
        return connection.mid(start, connection.indexOf(u';', start) - start);
    }

    _ConnectionPtr conn_;

private:
    StoredMeasures measures_;
    CLabelOption::Maker previousMaker_;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousItemKinds_;
    CBaseFoodInterfaceFactory::KindConstructor previousLabelKind_;
};
