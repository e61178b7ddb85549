// A recipe's single-nutrient and MyPlate reports on a real display, and its
// bar graph printed from its window: the user opens a stored recipe compared
// with the US label profile, picks Single Nutrient in the task panel and a
// nutrient in its list, opens MyPlate from the task panel, and prints the
// bar graph to a PDF file whose page shows the graph's rows and bars.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/support/SourceTree.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/Recipe.h"
#include "platform/mfc/Frames.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/FoodlistNutrientColumns.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/graphs/BarGraphReport.h"
#include "reports/graphs/GraphReportCommands.h"
#include "reports/graphs/MyPlateReport.h"
#include "reports/graphs/SingleNutrientReport.h"

#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Starts the whole application, imports a recipe file and walks one recipe through three reports.
// Each report is opened by a task panel click, after which the frame's active view is cast to the
// expected class, so a null cast means that the report did not open. File and print dialogs are
// answered by installed runners, and PDF output is read back with pdftotext and pdftoppm. The
// application, frame and connection are fixture members so that TearDown can shut everything down
// even when an ASSERT ends the test early.
class GraphReportsJourney : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The test's own hold on the connection goes before the application closes.
        connection.reset();
        // The frame is still null when start-up failed; then only ExitInstance is left to do.
        if (frame != nullptr) {
            // Whatever the exit asks is answered with No, so a changed document cannot hold it up.
            env.messageAnswer = mfc::IDNO;
            mfc::RouteCommand(frame, shell::ID_APP_EXIT);
            delete frame;
            // The frame has just been deleted, so the application's pointer to it is cleared
            // before ExitInstance can use it.
            app.m_pMainWnd = nullptr;
        }
        app.ExitInstance();
    }

    // Finds the entry by its caption, so the order of the reports in the group does not matter,
    // and waits after the click for the view to open. A missing caption is reported without ending
    // the test, and the checks on the active view then fail.
    void ClickTaskPanel(const QString& caption)
    {
        CXTPTaskPanelGroup* group = frame->GetTaskPanel()->FindGroup(CTaskPanel::kReportsGroup);
        ASSERT_NE(group, nullptr);
        for (int i = 0; i < group->GetItemCount(); ++i) {
            if (group->GetAt(i)->GetCaption() == caption) {
                frame->GetTaskPanel()->ClickItem(group->GetAt(i));
                QTest::qWait(300);
                return;
            }
        }
        ADD_FAILURE() << caption.toStdString() << " is not in the task panel";
    }

    // Declared before the application, so the environment exists when the application is built and
    // is destroyed after it.
    CAppEnvironment env;
    CKorvanaApp app;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
};

TEST_F(GraphReportsJourney, SingleNutrientAndMyPlateOpenAndTheBarGraphPrintsToPdf)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    InstallRecipeReport(app);
    app.AddCommandTarget(std::make_unique<CGraphReportCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    // The whole window on the 1000-pixel screen, title bar included.
    frame->resize(1400, 900);
    connection = app.OpenDatabaseConnection(0);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    // Drops what start-up and import may have reported, because a later check compares the
    // complete list of messages.
    env.messages.clear();
    const long key =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(key, 0);
    CBaseFoodDocument* document = app.OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
    ASSERT_NE(document, nullptr);
    QTest::qWait(200);
    // The recipe belongs to the document; the pointer is used below to change its comparison
    // directly.
    auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    ASSERT_NE(recipe, nullptr);

    // Single Nutrient from the task panel: the first nutrient at first, then
    // the one the user picks in the list.
    ClickTaskPanel(QStringLiteral("Single Nutrient"));
    auto* single = dynamic_cast<CRecipeSingleNutrientReportView*>(frame->GetActiveView());
    ASSERT_NE(single, nullptr);
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(),
              QStringLiteral("Single Nutrient: ") + QString::fromStdString(document->GetTitle()));
    CSingleNutrientReportFormView* form = single->GetFormView();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    QListWidget* list = form->GetList();
    ASSERT_GE(list->count(), 2);
    // Only an item with exactly this text counts, and there must be just one, so the click cannot
    // land on a similar nutrient.
    const QList<QListWidgetItem*> fat = list->findItems(QStringLiteral("Total Fat"), Qt::MatchExactly);
    ASSERT_EQ(fat.size(), 1);
    // The item rectangle is in viewport coordinates, so the row has to be scrolled into view
    // before its centre can be clicked.
    list->scrollToItem(fat.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(fat.front()).center());
    QTest::qWait(300);
    EXPECT_EQ(single->GetReportHandler()->GetNutrientKey(), 17);
    CReportControl* rows = single->GetReportControl();
    ASSERT_EQ(rows->GetColumns()->GetCount(), 6);
    ASSERT_EQ(rows->GetRecords()->GetCount(), 2);
    // The butter brings nearly all of the fat.
    CXTPReportRecords* items = rows->GetRecords()->GetAt(0)->GetChilds();
    ASSERT_EQ(items->GetCount(), 3);
    // Index 5 is the last of the six columns and holds the bar; index 1 is the second of the
    // recipe's three items.
    EXPECT_GT(GetBarItem(items->GetAt(1)->GetItem(5))->GetBarPercent(), 50);
    SaveShot(frame, QStringLiteral("recipe-single-nutrient"));
    ExpectControlsInside(form);

    // MyPlate from the task panel: without a comparison the user is asked to
    // choose a profile; No opens nothing.
    recipe->SetCompareKind(0);
    env.messageAnswer = mfc::IDNO;
    ClickTaskPanel(QStringLiteral("MyPlate"));
    EXPECT_EQ(env.messages, std::vector<std::string>{"You must select a profile to view the MyPlate report. "
                                                     "Would you like to select a profile?"});
    EXPECT_EQ(dynamic_cast<CRecipeMyPyramidReportView*>(frame->GetActiveView()), nullptr);
    // Cleared so that the empty check after the next click concerns that click alone.
    env.messages.clear();
    recipe->SetCompareProfile(CItemKey(100, 1, 5));
    recipe->SetCompareKind(1);
    ClickTaskPanel(QStringLiteral("MyPlate"));
    EXPECT_TRUE(env.messages.empty());
    auto* plate = dynamic_cast<CRecipeMyPyramidReportView*>(frame->GetActiveView());
    ASSERT_NE(plate, nullptr);
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(),
              QStringLiteral("MyPlate: ") + QString::fromStdString(document->GetTitle()));
    // An unsaved change marks the window's title, not the heading's name.
    document->SetModifiedFlag(true);
    EXPECT_TRUE(frame->MDIGetActive()->windowTitle().endsWith(QStringLiteral(" *")));
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" test. A heading that had picked up the " *" between name and " Compared to " would not
    // match.
    EXPECT_EQ(plate->GetMyPyramidHandler()
                  ->GetHeaderTitle(plate->GetFrameTitle())
                  .rfind(document->GetTitle() + " Compared to ", 0),
              0u)
        << plate->GetMyPyramidHandler()->GetHeaderTitle(plate->GetFrameTitle());
    document->SetModifiedFlag(false);
    EXPECT_EQ(plate->GetReportControl()->GetRecords()->GetCount(), 10);
    ASSERT_NE(plate->GetHeaderForm(), nullptr);
    ASSERT_NE(plate->GetAdviceForm(), nullptr);
    EXPECT_TRUE(plate->GetHeaderForm()->isVisible());
    EXPECT_TRUE(plate->GetAdviceForm()->isVisible());
    // The label profile without an energy amount stands for 2000 calories.
    EXPECT_EQ(plate->GetMyPyramidHandler()->GetPatternText(), "2000 Calories Pattern");
    // The plate is painted in the header.
    const QImage header = GrabFromScreen(plate->GetHeaderForm());
    // Counts the header pixels that have exactly the colour of group 5. Asking for more than 100
    // means a painted area, not a few stray dots.
    int purple = 0;
    for (int y = 0; y < header.height(); ++y) {
        for (int x = 0; x < header.width(); ++x)
            purple += header.pixelColor(x, y) == GetMyPlateGroup(5).color ? 1 : 0;
    }
    EXPECT_GT(purple, 100);
    // The recipe's USDA foods carry no food-group amounts: the intake rows
    // say so rather than show zeros, and so does the header.
    CXTPReportRecord* grains = plate->GetReportControl()->GetRecords()->GetAt(0);
    EXPECT_EQ(grains->GetItem(1)->GetCaption(nullptr), QString());
    EXPECT_EQ(grains->GetItem(3)->GetCaption(nullptr), QString::fromUtf8(graphs::kMyPlateNoIntake));
    QTemporaryDir panes;
    const QString panesPdf = panes.filePath(QStringLiteral("panes.pdf"));
    {
        // Rendering the two panes to a PDF turns their painted text into text that can be
        // searched. The inner block matters: the painter and writer must be destroyed, and the
        // file thereby finished, before pdftotext reads it.
        QPdfWriter writer(panesPdf);
        writer.setResolution(96);
        QPainter painter(&writer);
        plate->GetHeaderForm()->render(&painter);
        // Placed 20 units below the header's height so that the texts of the two panes do not
        // overlap.
        plate->GetAdviceForm()->render(&painter, QPoint(0, plate->GetHeaderForm()->height() + 20));
    }
    QProcess panesText;
    panesText.start(QStringLiteral("pdftotext"), {panesPdf, QStringLiteral("-")});
    panesText.waitForFinished();
    // Runs of spaces and line breaks become single spaces, so an expected phrase is found even
    // where the pane wraps it.
    const QString shown = QString::fromUtf8(panesText.readAllStandardOutput()).simplified();
    for (const char* expected :
         {graphs::kMyPlateNoGroupData, "2000 Calories Pattern", "Red & Orange Vegetables = 5.5 cups weekly",
          "Other Vegetables = 4 cups weekly"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n" << shown.toStdString();
    SaveShot(frame, QStringLiteral("recipe-myplate"));

    // The bar graph printed from its own window to a PDF file.
    ClickTaskPanel(QStringLiteral("Bar Graph"));
    auto* bars = dynamic_cast<CRecipeBarGraphReportView*>(frame->GetActiveView());
    ASSERT_NE(bars, nullptr);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("bar-graph.pdf"));
    // Both runners must be in place before the print command is routed, since the command goes
    // through its dialogs before it returns. This one chooses the PDF's path and accepts without
    // showing anything.
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    CPrintReportDialog::SetRunner([](CPrintReportWindow& window) {
        window.OnOK();
        return window.result();
    });
    mfc::RouteCommand(frame, 32804);
    // The runners are removed at once; the file dialog's refers to the local pdf path and must not
    // outlive it.
    CPrintReportDialog::SetRunner({});
    SetFileDialogRunner({});
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    // The -layout option keeps the printed arrangement of the columns, and the final "-" sends the
    // text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished();
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : {"Bar Graph", "Nutrients", "Per Serving", "% Rcmd", "Total Fat"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                   << printed.toStdString();
    QProcess raster;
    // With -singlefile the picture is named page.png, without a page number, which is the name
    // opened below. At 50 dots per inch the page is small enough to scan pixel by pixel.
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf, folder.filePath("page")});
    raster.waitForFinished();
    const QImage page(folder.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    int blue = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            // Only strong blue counts: (0, 0, 200) does, while (60, 60, 200), white paper and
            // black text do not.
            blue += pixel.blue() > 150 && pixel.red() < 40 && pixel.green() < 40 ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 20) << "the bars are on the page";
    // The copy is made only when the variable names a folder, and it has to happen here because
    // the temporary folder is deleted with its contents when the test ends. QFile::copy does not
    // overwrite a file that already exists.
    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(shots) + QStringLiteral("/recipe-bar-graph.pdf"));
}

} // namespace
