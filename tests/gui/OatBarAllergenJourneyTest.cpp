// An oat bar of USDA foods in the database the program makes at its first
// start from the whole USDA release: rolled oats, brown sugar, raisins,
// butter and egg. Its allergen statement, opened through Recipe > Allergen
// Statement with the keyboard, declares the butter's milk and the egg and
// nothing else (oats are not wheat; raisins hold no allergen), and the recipe
// window's label and the label tool print the same statement for the stored
// recipe, with the oats' gluten and the sulphites of the brown sugar's
// molasses in the "May also contain" sentence.

#include "tests/app/AppEnvironment.h"
#include "tests/foodmodel/StoredRowText.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/support/ReleaseFoods.h"
#include "tests/support/ShippedRows.h"
#include "tests/support/SourceTree.h"

#include "app/DocumentMenus.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Recipe.h"
#include "labeldialogs/StatementCommands.h"
#include "labelgen/core/LabelProxy.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frames.h"
#include "reports/analysis/RecipeReport.h"
#include "resources/resource.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The oat bar's foods by their USDA codes, in grams; ten bars.
const std::vector<std::pair<int, int>> kOatBar = {
    {8120, 200}, // Cereals, oats, regular and quick, not fortified, dry
    {19334, 80}, // Sugars, brown
    {9298, 60},  // Raisins, seedless
    {1001, 70},  // Butter, salted
    {1123, 50},  // Egg, whole, raw, fresh
};

// The recipe as a text file of the import, each food by its name and code.
bool WriteOatBarFile(_ConnectionPtr connection, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("Recipe name,User code,Item name,Item user code,Item Ulvo code,Is Recipe,Quantity,Measure,"
               "Serving size,Serving size is number of servings,Volume unit,Volume amount,Volume gram weight,"
               "Notes,Ingredient statement,Creation date,Modified date\r\n");
    for (const auto& [code, grams] : kOatBar) {
        _RecordsetPtr rs = connection->Query(L"SELECT Description FROM BaseFoodName WHERE UlvoCode = ?",
                                             {ado::Variant::FromI4(code)});
        if (rs->GetEndOfFile())
            return false;
        QString line = QStringLiteral("|Oat bar|,OB10,|%1|,,%2,,%3,g,")
                           .arg(QString::fromStdWString(rs->GetValue(L"Description").String()))
                           .arg(code)
                           .arg(grams);
        if (code == kOatBar.front().first)
            line += QStringLiteral("10,T,,,,,,,");
        file.write(line.toUtf8() + "\r\n");
    }
    return true;
}

TEST(OatBarAllergenJourney, TheStatementDeclaresEggsAndMilkInTheDialogAndOnTheLabel)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    // The database the program makes at its first start, from the whole
    // USDA release (the other journeys' folder holds a few foods).
    ::setenv("KORVANA_DATABASE_DIR", korvana::test::SourcePath("/database").c_str(), 1);
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CStatementCommands>());
    CStatementCommands::SetActiveRecipeSource(&CStatementCommands::ActiveRecipeDocument);
    InstallLabelView(app);
    InstallRecipeReport(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("oat-bar.txt"));
    ASSERT_TRUE(WriteOatBarFile(connection, file));
    ASSERT_TRUE(ImportTextFile(file.toStdString(), connection, kImportReplace, true, nullptr));
    const long recipe = QueryKey(
        connection, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Oat bar'");
    ASSERT_GT(recipe, 0);
    env.messages.clear();

    auto* document =
        dynamic_cast<CRecipeDoc*>(app.OpenDocumentFile(app.BuildDocumentPath(CItemKey(recipe, 1, 2))));
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell::ShownMenuId(*frame) == IDR_RECIPE_TEMPLATE; }, 3000));
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame));

    // Recipe > Allergen Statement..., as the user reaches it by the keyboard.
    QString statement;
    int dialogs = 0;
    env.dialogAction = [&](mfc::CDialog& dialog) {
        if (dialog.GetDialogTemplateId() != IDD_ALLERGEN_STATEMENT)
            return;
        ++dialogs;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(100);
        SaveShot(&dialog, QStringLiteral("oat-bar-allergen-statement"));
        ExpectControlsInside(&dialog);
        auto* text = qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(IDC_AD_TEXT));
        ASSERT_NE(text, nullptr);
        statement = text->toPlainText();
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    };
    Press(Qt::Key_R, Qt::AltModifier);
    ChooseByArrows(QStringLiteral("&Allergen Statement..."));
    env.dialogAction = {};
    EXPECT_EQ(dialogs, 1);
    // In every language the program shows, each after a blank line.
    EXPECT_EQ(statement.toStdString(),
              "Contains Eggs, Milk.\n\nContient \u0152ufs, Lait.\n\nContiene Huevo, Leche.");

    // The label the recipe window draws says the same.
    ASSERT_NE(document->GetLabelProxy(), nullptr);
    std::string onLabel;
    document->GetLabelProxy()->GetAllergenStatementText(onLabel, 1, false, false);
    EXPECT_EQ(onLabel, "Contains Eggs, Milk.|May also contain Gluten, Sulphites.");
    EXPECT_EQ(onLabel.find("Wheat"), std::string::npos) << onLabel;

    // The label tool on the same database prints the same statement.
    const QString connectionString = QString::fromStdWString(connection->GetConnectionString());
    const qsizetype start = connectionString.indexOf(QStringLiteral("Data Source=")) + 12;
    QProcess tool;
    tool.start(QString::fromStdString(korvana::test::LabelToolPath()),
               {QStringLiteral("render"), QStringLiteral("--database"),
                connectionString.mid(start, connectionString.indexOf(u';', start) - start),
                QStringLiteral("--recipe"), QString::number(recipe), QStringLiteral("--statements")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("INGREDIENTS: "))) << lines[0].toStdString();
    EXPECT_EQ(lines[1].toStdString(), "Contains Eggs, Milk. May also contain Gluten, Sulphites.");

    connection.reset();
    CStatementCommands::SetActiveRecipeSource({});
    env.messageAnswer = mfc::IDNO;
    ExitJourneyProgram(app, frame);
}

// The tuna canned in oil (15119) is shipped and declares Fish and Soybeans.
// In a recipe of it, Recipe > Allergen Statement, an untick of Fish in the
// left tree, Yes to the question, OK and Ctrl+S: the window says the tuna
// keeps Fish, the save stores no row of the tuna, and the recipe and a second
// recipe of the tuna still declare Fish.
TEST(OatBarAllergenJourney, AnUntickedAllergenOfAShippedFoodIsKeptThroughTheRecipesSave)
{
    constexpr int kTuna = 15119;
    constexpr int kFish = 403;
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    QTemporaryDir foods;
    ASSERT_TRUE(foods.isValid());
    ASSERT_EQ(korvana::test::MakeFoodsFolder(foods.path(), {kTuna}), "");
    // The environment puts the fixture's folder back when it goes.
    ::setenv("KORVANA_DATABASE_DIR", foods.path().toLocal8Bit().constData(), 1);
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CStatementCommands>());
    CStatementCommands::SetActiveRecipeSource(&CStatementCommands::ActiveRecipeDocument);
    InstallLabelView(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);

    // Two recipes of the tuna, as the text import stores them.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("tuna.txt"));
    {
        QFile text(file);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        _RecordsetPtr rs = connection->Query(L"SELECT Description FROM BaseFoodName WHERE PrimaryKey = ?",
                                             {ado::Variant::FromI4(kTuna)});
        ASSERT_FALSE(rs->GetEndOfFile());
        const QString tuna = QString::fromStdWString(rs->GetValue(L"Description").String());
        text.write("Recipe name,User code,Item name,Item user code,Item Ulvo code,Is Recipe,Quantity,Measure,"
                   "Serving size,Serving size is number of servings,Volume unit,Volume amount,Volume gram "
                   "weight,Notes,Ingredient statement,Creation date,Modified date\r\n");
        for (const char* recipe : {"Tuna salad", "Tuna melt"})
            text.write(QStringLiteral("|%1|,,|%2|,,%3,,100,g,1,T,,,,,,,\r\n")
                           .arg(QLatin1String(recipe), tuna)
                           .arg(kTuna)
                           .toUtf8());
    }
    ASSERT_TRUE(ImportTextFile(file.toStdString(), connection, kImportReplace, true, nullptr));
    const long salad =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Tuna salad'");
    const long melt = QueryKey(
        connection, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Tuna melt'");
    ASSERT_GT(salad, 0);
    ASSERT_GT(melt, 0);
    const auto shipped = korvana::test::ShippedRows(connection);
    const auto modified = [&] {
        _RecordsetPtr rs = connection->Query(L"SELECT ModifyDate FROM BaseFoodName WHERE PrimaryKey = ?",
                                             {ado::Variant::FromI4(kTuna)});
        return rs->GetEndOfFile() ? std::string() : StoredValueText(rs->GetValue(L"ModifyDate"));
    };
    const std::string tunaModified = modified();
    env.messages.clear();

    auto* document =
        dynamic_cast<CRecipeDoc*>(app.OpenDocumentFile(app.BuildDocumentPath(CItemKey(salad, 1, 2))));
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell::ShownMenuId(*frame) == IDR_RECIPE_TEMPLATE; }, 3000));
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame));
    ASSERT_TRUE(document->GetBaseFood()->GetGroupFlag(kFish));

    QString statement;
    bool fishTickedAgain = false;
    env.messageAnswer = mfc::IDYES;
    env.dialogAction = [&](mfc::CDialog& dialog) {
        if (dialog.GetDialogTemplateId() != IDD_ALLERGEN_STATEMENT)
            return;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* tree = qobject_cast<QTreeWidget*>(dialog.GetDlgItem(IDC_AD_TREE));
        ASSERT_NE(tree, nullptr);
        // The tree is filled again after a change: Fish is looked up each time.
        const auto fish = [tree]() -> QTreeWidgetItem* {
            const QList<QTreeWidgetItem*> found =
                tree->findItems(QStringLiteral("Fish"), Qt::MatchExactly | Qt::MatchRecursive);
            return found.size() == 1 ? found.front() : nullptr;
        };
        ASSERT_NE(fish(), nullptr);
        ASSERT_EQ(fish()->checkState(0), Qt::Checked);
        // The space bar on Fish, as the user unticks it; Yes to the question.
        tree->setFocus();
        tree->setCurrentItem(fish());
        QTest::keyClick(tree, Qt::Key_Space);
        QTest::qWait(200);
        SaveShot(&dialog, QStringLiteral("allergen-statement-shipped-food-untick"));
        ASSERT_NE(fish(), nullptr);
        fishTickedAgain = fish()->checkState(0) == Qt::Checked;
        auto* text = qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(IDC_AD_TEXT));
        ASSERT_NE(text, nullptr);
        statement = text->toPlainText();
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("IDOK"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    Press(Qt::Key_R, Qt::AltModifier);
    ChooseByArrows(QStringLiteral("&Allergen Statement..."));
    env.dialogAction = {};
    // What the tuna keeps, with no question before the refusal.
    const std::vector<std::string> said = env.messages;
    EXPECT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    const auto saidAt = [&said](std::size_t i) { return i < said.size() ? said[i] : std::string(); };
    EXPECT_NE(
        saidAt(0).find("Fish stays declared by the recipe Tuna salad: Fish, tuna, light, canned in oil, "
                       "drained solids is shipped"),
        std::string::npos)
        << saidAt(0);
    // The refused untick left the recipe as it was; an edit elsewhere makes
    // the save below store the recipe and its allergen rows all the same.
    EXPECT_FALSE(document->IsModified());
    document->SetModifiedFlag(true);
    EXPECT_TRUE(fishTickedAgain);
    EXPECT_NE(statement.indexOf(QStringLiteral("Fish")), -1) << statement.toStdString();

    // Ctrl+S in the recipe window.
    env.messages.clear();
    env.messageAnswer = mfc::IDOK;
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame));
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document->IsModified(); }, 5000))
        << ::testing::PrintToString(env.messages);
    EXPECT_EQ(env.messages, std::vector<std::string>{"Recipe saved successfully."});

    EXPECT_EQ(korvana::test::ShippedRowsChanged(shipped, korvana::test::ShippedRows(connection)), "");
    EXPECT_EQ(QueryKey(connection, L"SELECT COUNT(*) AS N FROM BaseFoodGroup WHERE PrimaryKey = 15119 AND "
                                   L"GroupKey = 403"),
              0);
    EXPECT_EQ(modified(), tunaModified);
    // The open recipe, and a second recipe of the tuna as it is read now.
    EXPECT_TRUE(document->GetBaseFood()->GetGroupFlag(kFish));
    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> other =
        factory.AllocAndLoadFromDB(CItemKey(melt, 1, 2), false, connection, status, nullptr);
    ASSERT_EQ(status, 0) << factory.GetErrorText();
    std::string declared;
    other->GetAllergenStatementText(declared, 1, false, false);
    EXPECT_NE(declared.find("Fish"), std::string::npos) << declared;
    EXPECT_NE(declared.find("Soybeans"), std::string::npos) << declared;

    connection.reset();
    CStatementCommands::SetActiveRecipeSource({});
    env.messageAnswer = mfc::IDNO;
    ExitJourneyProgram(app, frame);
}

} // namespace
