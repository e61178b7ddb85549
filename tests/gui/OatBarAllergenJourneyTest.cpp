// An oat bar of USDA foods in the database the program makes at its first
// start from the whole USDA release: rolled oats, brown sugar, raisins,
// butter and egg. Its allergen statement, opened through Recipe > Allergen
// Statement with the keyboard, declares the butter's milk and the egg and
// nothing else (oats are not wheat; sugar and raisins hold no allergen), and
// the recipe window's label and the label tool print the same statement for
// the stored recipe, with the oats' gluten in the "May also contain" sentence.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/support/SourceTree.h"

#include "app/DocumentMenus.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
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

#include <gtest/gtest.h>

#include <cstdlib>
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
    EXPECT_EQ(onLabel, "Contains Eggs, Milk.|May also contain Gluten.");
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
    EXPECT_EQ(lines[1].toStdString(), "Contains Eggs, Milk. May also contain Gluten.");

    connection.reset();
    CStatementCommands::SetActiveRecipeSource({});
    env.messageAnswer = mfc::IDNO;
    ExitJourneyProgram(app, frame);
}

} // namespace
