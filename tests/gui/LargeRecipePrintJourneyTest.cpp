// A restaurant batch of 200 USDA foods with the longest names in the
// database, imported from a text file, printed to PDF from its window with
// every report section ticked. The printed pages lose nothing without a word:
// every item's name stands whole, every section is there, every page carries
// its header and number, and what the label's single page cannot hold (the
// statements of 200 long names) is said once.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/support/SourceTree.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/ProgressDlg.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/Frames.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/RecipeItemsReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kLargeRecipeItems = 200;

// The foods of the database with the longest names, as a text file of one
// recipe; the first line carries the recipe's servings and notes.
std::vector<QString> WriteLargeRecipeFile(_ConnectionPtr connection, const QString& path)
{
    std::vector<QString> names;
    _RecordsetPtr rs =
        connection->Execute(L"SELECT Description, UlvoCode FROM BaseFoodName WHERE Type = 1 AND UlvoCode > 0 "
                            L"ORDER BY LENGTH(Description) DESC, UlvoCode",
                            nullptr, 0);
    QFile file(path);
    if (rs == nullptr || !file.open(QIODevice::WriteOnly))
        return names;
    file.write("Recipe name,User code,Item name,Item user code,Item Ulvo code,Is Recipe,Quantity,Measure,"
               "Serving size,Serving size is number of servings,Volume unit,Volume amount,Volume gram weight,"
               "Notes,Ingredient statement,Creation date,Modified date\r\n");
    for (; !rs->GetEndOfFile() && static_cast<int>(names.size()) < kLargeRecipeItems; rs->MoveNext()) {
        const QString name = QString::fromStdWString(rs->GetValue(L"Description").String());
        std::int64_t code = 0;
        rs->GetValue(L"UlvoCode").ToInt64(code);
        QString line = QStringLiteral("|Restaurant Batch of Long Names|,RB200,|%1|,,%2,,%3,g,")
                           .arg(name)
                           .arg(code)
                           .arg(10 + names.size() % 7);
        if (names.empty())
            line += QStringLiteral("20,T,,,,|Keep refrigerated.|,,,");
        file.write(line.toUtf8() + "\r\n");
        names.push_back(name);
    }
    return names;
}

TEST(LargeRecipePrintJourney, EverySectionOfA200ItemRecipePrintsWholeToPdf)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        FAIL() << "pdftotext is not installed (tools/install-deps installs it)";
    CAppEnvironment env;
    // The database the program makes at its first start, from the whole
    // USDA table (the other journeys' folder holds a few foods).
    ::setenv("KORVANA_DATABASE_DIR", korvana::test::SourcePath("/database").c_str(), 1);
    CKorvanaApp app;
    // The recipe window and its report sections as the program installs them.
    InstallLabelView(app);
    InstallRecipeReport(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);

    QTemporaryDir folder;
    const std::vector<QString> names =
        WriteLargeRecipeFile(connection, folder.filePath(QStringLiteral("batch.txt")));
    ASSERT_EQ(static_cast<int>(names.size()), kLargeRecipeItems);
    ASSERT_GT(names.front().size(), 100) << "the longest USDA names";
    ASSERT_TRUE(ImportTextFile(folder.filePath(QStringLiteral("batch.txt")).toStdString(), connection,
                               kImportReplace, true, nullptr));
    const long recipe = QueryKey(connection, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND "
                                             L"Description = 'Restaurant Batch of Long Names'");
    ASSERT_GT(recipe, 0);

    ASSERT_EQ(app.OpenSelectedItems({CItemKey(recipe, 1, 2)}, 2), 1);
    QTest::qWait(300);
    ASSERT_NE(dynamic_cast<CRecipeItemsReportView*>(frame->GetActiveView()), nullptr);

    const QString pdf = folder.filePath(QStringLiteral("batch.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    // Every section ticked, the sections that need a comparison profile
    // included: they say so and print without their graph. With "Pages"
    // chosen the tick counts the pages: its progress window shows the page
    // reached and Cancel, which stops the count and leaves the range as it
    // was. One OK then counts the pages (progress and Cancel again) and
    // prints them, its progress naming the total.
    int sections = 0;
    std::vector<QString> unticked;
    QString rangeAfterCancel;
    int dialogsShown = 0;
    QTimer::singleShot(300, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        ++dialogsShown;
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("IDC_PRD_SECTIONS"));
        ASSERT_NE(list, nullptr);
        auto* selectAll = dialog->findChild<QCheckBox*>(QStringLiteral("IDC_PRD_SELECT_ALL"));
        ASSERT_NE(selectAll, nullptr);
        QTest::mouseClick(selectAll, Qt::LeftButton, {},
                          QPoint(selectAll->height() / 2, selectAll->height() / 2));
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->checkState() == Qt::Checked)
                ++sections;
            else
                unticked.push_back(list->item(row)->text());
        }
        rangeAfterCancel = dialog->findChild<QLineEdit*>(QStringLiteral("IDC_PRD_FROM"))->text() +
                           QLatin1Char('-') +
                           dialog->findChild<QLineEdit*>(QStringLiteral("IDC_PRD_TO"))->text();
        QTest::qWait(300);
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("IDOK"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    });
    // The program's progress windows: the counts', then the print's.
    std::vector<QString> countTexts;
    QString progressText;
    int sightings = 0;
    bool countCancelled = false;
    bool countWindowOnScreen = true;
    bool countWindowHadCancel = true;
    QTimer progressWatch;
    progressWatch.setInterval(100);
    QObject::connect(&progressWatch, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = dynamic_cast<CProgressDlg*>(window);
            if (progress == nullptr || !progress->isVisible())
                continue;
            const QString text = QString::fromStdString(progress->GetStatusText());
            auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
            if (text.startsWith(QStringLiteral("Counting page"))) {
                countTexts.push_back(text);
                const QRect screen = progress->screen()->availableGeometry();
                countWindowOnScreen = countWindowOnScreen && screen.contains(progress->frameGeometry());
                countWindowHadCancel = countWindowHadCancel && cancel != nullptr && cancel->isVisible();
                // The first count (the tick) is cancelled a few pages in.
                if (!countCancelled && countTexts.size() >= 5 && cancel != nullptr) {
                    SaveShot(progress, QStringLiteral("large-recipe-counting-pages"));
                    countCancelled = true;
                    cancel->click();
                }
                continue;
            }
            if (!text.startsWith(QStringLiteral("Printing page")))
                continue;
            progressText = text;
            // The X server shows the window a few pages after it opened.
            if (++sightings < 5)
                continue;
            EXPECT_TRUE(cancel != nullptr && cancel->isVisible());
            SaveShot(progress, QStringLiteral("large-recipe-printing"));
            progressWatch.stop();
        }
    });
    progressWatch.start();
    env.messages.clear();
    // Yes to "Are you sure you want to cancel?".
    env.messageAnswer = mfc::IDYES;
    ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_PRINT_TO_PDF));
    progressWatch.stop();
    SetFileDialogRunner({});
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(countCancelled);
    EXPECT_EQ(rangeAfterCancel, QStringLiteral("1-65535")) << "a cancelled count changes no box";
    EXPECT_TRUE(countWindowOnScreen);
    EXPECT_TRUE(countWindowHadCancel);
    // The print's progress says how many pages there are.
    const QRegularExpressionMatch progressed =
        QRegularExpression(QStringLiteral("^Printing page [0-9]+ of ([0-9]+)$")).match(progressText);
    ASSERT_TRUE(progressed.hasMatch()) << progressText.toStdString();
    const int total = progressed.captured(1).toInt();
    // Each thing the print leaves out is said once: the bar graph and MyPlate
    // without a profile, and, asked in one question before the pages print
    // (Yes going on), the statement of the foods' descriptions and the
    // statements the label's one page cannot hold; the cancelled count
    // asked once.
    ASSERT_EQ(env.messages.size(), 4u);
    EXPECT_EQ(env.messages[0], "You must select a profile to view the Bar Graph and/or the MyPlate report.");
    EXPECT_EQ(env.messages[1], kConfirmCancelText);
    EXPECT_EQ(
        env.messages[2].rfind("The Ingredient Statement section prints names its foods do not give:\n", 0),
        0u)
        << env.messages[2];
    EXPECT_NE(env.messages[2].find("\n\nThe printed label page does not hold everything:\nThe Ingredient "
                                   "Statement runs "),
              std::string::npos)
        << env.messages[2];
    // The foods whose allergens nobody decided are said too, by the first
    // few and a count, and the box's cut leaves every part and the question.
    EXPECT_NE(env.messages[2].find("\n\nThe Allergen Statement section prints allergens nobody decided:\n"),
              std::string::npos)
        << env.messages[2];
    EXPECT_NE(env.messages[2].find(" other foods that nobody decided"), std::string::npos) << env.messages[2];
    EXPECT_TRUE(env.messages[2].ends_with("\n\nPrint anyway?")) << env.messages[2];
    EXPECT_EQ(env.messages[3], "You must select a profile to view the My Plate report. Skipping report.");
    EXPECT_GT(sections, 10);
    // Without a comparison profile the bar graph is said to need one and
    // stays unticked (MyPlate is said to be skipped when it prints).
    EXPECT_EQ(unticked, std::vector<QString>{QStringLiteral("Bar Graph")});
    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
        const QString kept = QString::fromLocal8Bit(shots) + QStringLiteral("/large-recipe-report.pdf");
        QFile::remove(kept);
        QFile::copy(pdf, kept);
    }

    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // A page drawn as a picture (the pie charts) has no text but is a page.
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_GT(pages.size(), 50);
    EXPECT_EQ(pages.size(), total);
    // Every page but the full-page label and pie charts carries the header
    // and its number.
    int headed = 0;
    for (int page = 0; page < pages.size(); ++page) {
        if (!pages[page].startsWith(QStringLiteral("Recipe: Restaurant Batch of Long Names")))
            continue;
        ++headed;
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Page %1").arg(page + 1))) << page;
    }
    EXPECT_GE(headed, pages.size() - 3);
    // A name wrapped in its cell comes out line by line between the row's
    // quantities and amounts; without those lines it reads whole.
    QString readable;
    const QRegularExpression amountLine(QStringLiteral("^[0-9.,%]+( gram)?$"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!amountLine.match(line.trimmed()).hasMatch())
            readable += line + QLatin1Char(' ');
    }
    readable = readable.simplified();
    int whole = 0;
    for (const QString& name : names)
        whole += readable.contains(name.simplified()) ? 1 : 0;
    EXPECT_EQ(whole, kLargeRecipeItems);
    const QString flat = text.simplified();
    for (const QString& expected :
         {QStringLiteral("Notes Keep refrigerated."), QStringLiteral("Ingredient Statement"),
          QStringLiteral("INGREDIENTS:"), QStringLiteral("Allergen Statement"), QStringLiteral("Ingredients by Percent Weight"),
          QStringLiteral("Spreadsheet"), QStringLiteral("Multi-Column"), QStringLiteral("Single Nutrient"),
          QStringLiteral("Source of Total Calories")})
        EXPECT_TRUE(flat.contains(expected)) << expected.toStdString();
    // The recipe's label is a US one in English: the statements print as it
    // prints them, whatever languages the settings show.
    for (const QString& unprinted : {QStringLiteral("INGRÉDIENTS:"), QStringLiteral("INGREDIENTES:"),
                                     QStringLiteral("French Alt. Name"), QStringLiteral("Spanish Alt. Name")})
        EXPECT_FALSE(flat.contains(unprinted)) << unprinted.toStdString();

    connection.reset();
    ExitJourneyProgram(app, frame);
}

} // namespace
