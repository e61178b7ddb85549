// A tuna salad of the shipped tuna canned in oil (15119, which holds fish and
// soy) and a soup of the shipped home-prepared chicken stock (06172, whose
// make-up the release does not name, so it keeps all thirteen allergens),
// onion and salt, imported as a user's text file. On the tuna salad the user
// types "Contains Soybeans. May contain fish." in Recipe > Allergen
// Statement > Edit... with "Program generated" unticked (a precaution, which
// declares nothing the recipe holds), then unticks Fish: the dialog marks the
// sentence, the message after the untick quotes what the label prints, the
// dialog's Export asks; the recipe window's label marks the sentence and
// Print to PDF asks; the label tool's check names it. The soup's label marks
// the stock's allergens as nobody's decision, and asks and names it as well.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/support/ReleaseFoods.h"
#include "tests/support/SourceTree.h"

#include "app/DocumentMenus.h"
#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterface.h"
#include "labeldialogs/ASEditRecipe.h"
#include "labeldialogs/AllergenDialog.h"
#include "labeldialogs/StatementCommands.h"
#include "labelview/LabelView.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace typed_allergen_journey {

constexpr int kTuna = 15119;  // Fish, tuna, light, canned in oil, drained solids
constexpr int kStock = 6172;  // Soup, stock, chicken, home-prepared
constexpr int kOnion = 11282; // Onions, raw
constexpr int kSalt = 2047;   // Salt, table

// The two recipes as a text file of the import, each food by its name and code.
bool WriteRecipesFile(_ConnectionPtr connection, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("Recipe name,User code,Item name,Item user code,Item Ulvo code,Is Recipe,Quantity,Measure,"
               "Serving size,Serving size is number of servings,Volume unit,Volume amount,Volume gram weight,"
               "Notes,Ingredient statement,Creation date,Modified date\r\n");
    const std::vector<std::pair<const char*, std::vector<std::pair<int, int>>>> recipes{
        {"Tuna Salad", {{kTuna, 150}}},
        {"Chicken soup", {{kStock, 400}, {kOnion, 50}, {kSalt, 2}}},
    };
    for (const auto& [name, foods] : recipes) {
        for (const auto& [code, grams] : foods) {
            _RecordsetPtr rs = connection->Query(L"SELECT Description FROM BaseFoodName WHERE UlvoCode = ?",
                                                 {ado::Variant::FromI4(code)});
            if (rs->GetEndOfFile())
                return false;
            QString line =
                QStringLiteral("|%1|,,|%2|,,%3,,%4,g,")
                    .arg(QLatin1String(name), QString::fromStdWString(rs->GetValue(L"Description").String()))
                    .arg(code)
                    .arg(grams);
            line += code == foods.front().first ? QStringLiteral("2,T,,,,,,,") : QStringLiteral(",,,,,,,,");
            file.write(line.toUtf8() + "\r\n");
        }
    }
    return true;
}

// The label tool's check of the stored recipe: its exit code, its
// statements and its check's lines.
struct ToolCheck
{
    int exitCode = -1;
    QStringList out;
    QStringList statementLines;
};

ToolCheck CheckWithTheLabelTool(_ConnectionPtr connection, long recipe, const QStringList& more)
{
    const QString connectionString = QString::fromStdWString(connection->GetConnectionString());
    const qsizetype start = connectionString.indexOf(QStringLiteral("Data Source=")) + 12;
    QProcess tool;
    tool.start(QString::fromStdString(korvana::test::LabelToolPath()),
               QStringList{QStringLiteral("render"), QStringLiteral("--database"),
                           connectionString.mid(start, connectionString.indexOf(u';', start) - start),
                           QStringLiteral("--recipe"), QString::number(recipe), QStringLiteral("--check")} +
                   more);
    ToolCheck checked;
    if (!tool.waitForFinished(120000))
        return checked;
    checked.exitCode = tool.exitCode();
    checked.out = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line :
         QString::fromUtf8(tool.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(QStringLiteral("korvana-label: statement: ")) &&
            line.contains(QStringLiteral("allergen")))
            checked.statementLines.push_back(line);
    return checked;
}

// The recipe window's label, shown with Label > View Recipe Label: what it
// marks, and what Print to PDF asks (answered No) and writes.
struct LabelWays
{
    QString marks;
    std::vector<std::string> asked;
    bool pdfWritten = true;
};

LabelWays ShowAndPrintTheLabel(CUlvoMainFrame* frame, CAppEnvironment& env, const QString& pdf,
                               const QString& shot)
{
    LabelWays ways;
    if (!mfc::RouteCommand(frame, labelview::ID_VIEW_RECIPE_LABEL))
        return ways;
    QTest::qWait(200);
    auto* view = dynamic_cast<CLabelProxyView*>(frame->GetActiveView());
    if (view == nullptr)
        return ways;
    view->OnUpdate(nullptr, 0, nullptr);
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    ways.marks = view->GetPageFaultText();
    SaveShot(frame, shot);
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        ways.asked.push_back(request.text);
        return mfc::IDNO;
    });
    mfc::RouteCommand(frame, shell::ID_PRINT_TO_PDF);
    mfc::SetMessageBoxHandler([&env](mfc::MessageBoxRequest& request) {
        env.messages.push_back(request.text);
        return env.messageAnswer;
    });
    SetFileDialogRunner({});
    ways.pdfWritten = QFile::exists(pdf);
    return ways;
}

TEST(TypedAllergenStatementJourney, ATypedSentenceWithoutFishAndAStockNobodyDecidedAreMarkedAndAsked)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    QTemporaryDir foods;
    ASSERT_TRUE(foods.isValid());
    ASSERT_EQ(korvana::test::MakeFoodsFolder(foods.path(), {kTuna, kStock, kOnion, kSalt}), "");
    // The environment puts the fixture's folder back when it goes.
    ::setenv("KORVANA_DATABASE_DIR", foods.path().toLocal8Bit().constData(), 1);
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CStatementCommands>());
    CStatementCommands::SetActiveRecipeSource(&CStatementCommands::ActiveRecipeDocument);
    struct Reset
    {
        ~Reset()
        {
            CStatementCommands::SetActiveRecipeSource({});
            mfc::SetDialogRunner({});
            SetFileDialogRunner({});
        }
    } reset;
    InstallLabelView(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("recipes.txt"));
    ASSERT_TRUE(WriteRecipesFile(connection, file));
    ASSERT_TRUE(ImportTextFile(file.toStdString(), connection, kImportReplace, true, nullptr));
    const long salad =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Tuna Salad'");
    const long soup =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Chicken soup'");
    ASSERT_GT(salad, 0);
    ASSERT_GT(soup, 0);
    env.messages.clear();

    auto* document =
        dynamic_cast<CRecipeDoc*>(app.OpenDocumentFile(app.BuildDocumentPath(CItemKey(salad, 1, 2))));
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell::ShownMenuId(*frame) == IDR_RECIPE_TEMPLATE; }, 3000));
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame));

    // Recipe > Allergen Statement...: Edit..., "Program generated" unticked,
    // "Contains Soybeans. May contain fish." typed in the English tab, OK; then Fish unticked
    // with the space bar (Yes to the question), Export to the clipboard (No
    // to its question), OK.
    const QString fault = QStringLiteral(
        "The English allergen statement of \"Tuna Salad\" prints \"Contains Soybeans. May contain fish.\", "
        "which does not name Fish, which the recipe holds");
    QString mark;
    bool fishTickedAgain = false;
    std::vector<std::string> said;
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        said.push_back(request.text);
        return request.text.ends_with("anyway?") ? mfc::IDNO : mfc::IDYES;
    });
    const QString clipboardBefore = QStringLiteral("what the user copied before");
    QApplication::clipboard()->setText(clipboardBefore);
    mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        if (dynamic_cast<CASEditRecipe*>(&dialog) != nullptr) {
            auto* generated = dialog.findChild<QAbstractButton*>(QStringLiteral("IDC_IS_PROGRAM_GENERATED"));
            auto* tabs = dialog.findChild<QTabBar*>(QStringLiteral("IDC_IS_LANGUAGE_TABS"));
            auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("IDC_IS_TEXT"));
            ASSERT_NE(generated, nullptr);
            ASSERT_NE(tabs, nullptr);
            ASSERT_NE(text, nullptr);
            if (generated->isChecked())
                QTest::mouseClick(generated, Qt::LeftButton, {}, QPoint(8, generated->height() / 2));
            tabs->setCurrentIndex(0);
            text->setFocus();
            text->selectAll();
            QTest::keyClick(text, Qt::Key_Delete);
            QTest::keyClicks(text, QStringLiteral("Contains Soybeans. May contain fish."));
            QTest::qWait(100);
            SaveShot(&dialog, QStringLiteral("tuna-salad-allergen-statement-typed"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
            return;
        }
        if (dialog.GetDialogTemplateId() != IDD_ALLERGEN_STATEMENT) {
            // The Allergen Statement's Export: to the clipboard.
            auto* clipboard = dialog.findChild<QAbstractButton*>(QStringLiteral("IDC_EXPORT_TO_CLIPBOARD"));
            ASSERT_NE(clipboard, nullptr);
            QTest::mouseClick(clipboard, Qt::LeftButton, {}, QPoint(8, clipboard->height() / 2));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
            return;
        }
        auto* edit = dialog.findChild<QPushButton*>(QStringLiteral("IDC_AD_EDIT"));
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::qWait(100);
        auto* tree = qobject_cast<QTreeWidget*>(dialog.GetDlgItem(IDC_AD_TREE));
        ASSERT_NE(tree, nullptr);
        const auto fish = [tree]() -> QTreeWidgetItem* {
            const QList<QTreeWidgetItem*> found =
                tree->findItems(QStringLiteral("Fish"), Qt::MatchExactly | Qt::MatchRecursive);
            return found.size() == 1 ? found.front() : nullptr;
        };
        ASSERT_NE(fish(), nullptr);
        tree->setFocus();
        tree->setCurrentItem(fish());
        QTest::keyClick(tree, Qt::Key_Space);
        QTest::qWait(200);
        ASSERT_NE(fish(), nullptr);
        fishTickedAgain = fish()->checkState(0) == Qt::Checked;
        mark = dynamic_cast<CAllergenDialog&>(dialog).GetStatementMark();
        SaveShot(&dialog, QStringLiteral("tuna-salad-allergen-statement-marked"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDC_AD_EXPORT")), Qt::LeftButton);
        QTest::qWait(100);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    });
    Press(Qt::Key_R, Qt::AltModifier);
    ChooseByArrows(QStringLiteral("&Allergen Statement..."));
    mfc::SetDialogRunner({});
    mfc::SetMessageBoxHandler([&env](mfc::MessageBoxRequest& request) {
        env.messages.push_back(request.text);
        return env.messageAnswer;
    });
    EXPECT_TRUE(fishTickedAgain);
    EXPECT_TRUE(mark.contains(fault)) << mark.toStdString();
    // What the tuna keeps and what the label prints (the refused untick asks
    // nothing first), then the Export's question.
    ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
    EXPECT_NE(said[0].find("Fish stays declared by the recipe Tuna Salad: Fish, tuna, light, canned in oil, "
                           "drained solids is shipped"),
              std::string::npos)
        << said[0];
    EXPECT_NE(
        said[0].find("The label's English allergen statement prints \"Contains Soybeans. May contain "
                     "fish.\", which does not name it: the label marks it and asks before it goes out."),
        std::string::npos)
        << said[0];
    EXPECT_EQ(said[0].find("The label's allergen statement declares it"), std::string::npos) << said[0];
    EXPECT_NE(said[1].find(fault.toStdString()), std::string::npos) << said[1];
    EXPECT_TRUE(said[1].ends_with("Export anyway?")) << said[1];
    EXPECT_EQ(QApplication::clipboard()->text(), clipboardBefore);

    // Ctrl+S in the recipe window.
    env.messages.clear();
    env.messageAnswer = mfc::IDOK;
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame));
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document->IsModified(); }, 5000))
        << ::testing::PrintToString(env.messages);

    // The recipe window's label marks it, and Print to PDF asks; No writes nothing.
    const LabelWays tunaLabel = ShowAndPrintTheLabel(frame, env, folder.filePath(QStringLiteral("tuna.pdf")),
                                                     QStringLiteral("tuna-salad-label-marked"));
    EXPECT_TRUE(tunaLabel.marks.contains(fault)) << tunaLabel.marks.toStdString();
    ASSERT_EQ(tunaLabel.asked.size(), 1u) << ::testing::PrintToString(tunaLabel.asked);
    EXPECT_NE(tunaLabel.asked[0].find(fault.toStdString()), std::string::npos) << tunaLabel.asked[0];
    EXPECT_TRUE(tunaLabel.asked[0].ends_with("Print anyway?")) << tunaLabel.asked[0];
    EXPECT_FALSE(tunaLabel.pdfWritten);

    // The label tool prints the typed sentence and its check names it, by
    // the statements and by the page.
    for (const QStringList& way :
         {QStringList{QStringLiteral("--statements")}, QStringList{QStringLiteral("--page")}}) {
        SCOPED_TRACE(way.join(u' ').toStdString());
        const ToolCheck checked = CheckWithTheLabelTool(connection, salad, way);
        EXPECT_EQ(checked.exitCode, 1);
        ASSERT_EQ(checked.statementLines.size(), 1) << checked.statementLines.join(u'\n').toStdString();
        EXPECT_TRUE(
            checked.statementLines[0].startsWith(QStringLiteral("korvana-label: statement: ") + fault))
            << checked.statementLines[0].toStdString();
        if (way.front() == QStringLiteral("--statements")) {
            EXPECT_TRUE(checked.out.contains(QStringLiteral("Contains Soybeans. May contain fish.")))
                << checked.out.join(u'|').toStdString();
        }
    }

    // The soup: its label declares all thirteen, and marks and asks that
    // nobody decided the stock's.
    const QString undecided = QStringLiteral(
        "\"Chicken soup\" declares the allergens of \"Soup, stock, chicken, home-prepared\" that "
        "nobody decided: the release does not name what it is made of, so it keeps all thirteen "
        "allergen groups");
    auto* soupDocument =
        dynamic_cast<CRecipeDoc*>(app.OpenDocumentFile(app.BuildDocumentPath(CItemKey(soup, 1, 2))));
    ASSERT_NE(soupDocument, nullptr);
    QTest::qWait(300);
    // Recipe > Allergen Statement > Edit...: the greyed program's sentence
    // is marked as the label marks it (it was shown unmarked).
    QString previewMark;
    mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        if (dynamic_cast<CASEditRecipe*>(&dialog) != nullptr) {
            auto* shown = dialog.findChild<QLabel*>(QStringLiteral("IDC_AS_MARK"));
            ASSERT_NE(shown, nullptr);
            previewMark = shown->isVisible() ? shown->text() : QString();
            SaveShot(&dialog, QStringLiteral("chicken-soup-edit-allergen-preview-marked"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
            return;
        }
        if (dialog.GetDialogTemplateId() != IDD_ALLERGEN_STATEMENT)
            return;
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDC_AD_EDIT")), Qt::LeftButton);
        QTest::qWait(100);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDCANCEL")), Qt::LeftButton);
    });
    Press(Qt::Key_R, Qt::AltModifier);
    ChooseByArrows(QStringLiteral("&Allergen Statement..."));
    mfc::SetDialogRunner({});
    EXPECT_TRUE(
        previewMark.contains(QStringLiteral("\"Chicken soup\" declares the allergens of \"Soup, stock, "
                                            "chicken, home-prepared\" that nobody decided")))
        << previewMark.toStdString();
    std::string declared;
    soupDocument->GetBaseFood()->GetAllergenStatementText(declared, 1, false, false);
    EXPECT_EQ(declared.rfind(
                  "Contains Crustacean Shellfish, Eggs, Fish, Milk, Peanuts, Soybeans, Tree Nuts, Wheat.", 0),
              0u)
        << declared;
    const LabelWays soupLabel = ShowAndPrintTheLabel(frame, env, folder.filePath(QStringLiteral("soup.pdf")),
                                                     QStringLiteral("chicken-soup-label-undecided"));
    EXPECT_TRUE(soupLabel.marks.contains(undecided)) << soupLabel.marks.toStdString();
    EXPECT_TRUE(soupLabel.marks.contains(QStringLiteral("the copy's Allergens page")))
        << soupLabel.marks.toStdString();
    ASSERT_EQ(soupLabel.asked.size(), 1u) << ::testing::PrintToString(soupLabel.asked);
    EXPECT_NE(soupLabel.asked[0].find(undecided.toStdString()), std::string::npos) << soupLabel.asked[0];
    EXPECT_TRUE(soupLabel.asked[0].ends_with("Print anyway?")) << soupLabel.asked[0];
    EXPECT_FALSE(soupLabel.pdfWritten);
    const ToolCheck soupChecked = CheckWithTheLabelTool(connection, soup, {QStringLiteral("--statements")});
    EXPECT_EQ(soupChecked.exitCode, 1);
    ASSERT_EQ(soupChecked.statementLines.size(), 1) << soupChecked.statementLines.join(u'\n').toStdString();
    EXPECT_TRUE(
        soupChecked.statementLines[0].startsWith(QStringLiteral("korvana-label: statement: ") + undecided))
        << soupChecked.statementLines[0].toStdString();

    connection.reset();
    env.messageAnswer = mfc::IDNO;
    ExitJourneyProgram(app, frame);
}

} // namespace typed_allergen_journey
