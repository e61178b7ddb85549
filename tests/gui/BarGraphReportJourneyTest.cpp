// A recipe's bar graph on a real display: the user opens a stored recipe and
// clicks Bar Graph in the task panel. Without a comparison profile the
// program says one must be chosen first; with one, the report opens in a
// window of its own with its option pane above it, one row per nutrient to
// view, and turning Show Value off takes the value column away at once.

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
#include "reports/framework/RecipeItemsReport.h"
#include "reports/graphs/BarGraphReport.h"
#include "reports/graphs/BarGraphReportWindow.h"
#include "reports/graphs/CaloriesAndFatsBarGraph.h"
#include "reports/graphs/CaloriesAndFatsPieChart.h"
#include "reports/graphs/GraphReportCommands.h"
#include "settings/Preferences.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BarGraphReportJourney : public ::testing::Test
{
protected:
    void TearDown() override
    {
        connection.reset();
        if (frame != nullptr) {
            env.messageAnswer = mfc::IDNO;
            mfc::RouteCommand(frame, shell::ID_APP_EXIT);
            delete frame;
            app.m_pMainWnd = nullptr;
        }
        app.ExitInstance();
    }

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

    CAppEnvironment env;
    CKorvanaApp app;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
};

TEST_F(BarGraphReportJourney, TheBarGraphOfARecipeOpensFromTheTaskPanelWithItsOptions)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    InstallRecipeItemsReport(app);
    app.AddCommandTarget(std::make_unique<CGraphReportCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 1000);
    connection = app.OpenDatabaseConnection(0);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    env.messages.clear();
    const long key =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(key, 0);
    CBaseFoodDocument* document = app.OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
    ASSERT_NE(document, nullptr);
    QTest::qWait(200);
    auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    ASSERT_NE(recipe, nullptr);

    // No comparison yet: the user is asked to choose a profile; No opens nothing.
    recipe->SetCompareKind(0);
    env.messageAnswer = mfc::IDNO;
    ClickTaskPanel(QStringLiteral("Bar Graph"));
    EXPECT_EQ(env.messages,
              std::vector<std::string>{"You must select a profile to view the Bar Graph report. "
                                       "Would you like to select a profile?"});
    EXPECT_EQ(dynamic_cast<CBarGraphReportView*>(frame->GetActiveView()), nullptr);

    // Compared to men of 19 to 30 (the recipe sheet's Compare To page sets the same).
    recipe->SetCompareProfile(CItemKey(800, 1, 5));
    recipe->SetCompareKind(1);
    env.messages.clear();
    ClickTaskPanel(QStringLiteral("Bar Graph"));
    EXPECT_TRUE(env.messages.empty());
    auto* view = dynamic_cast<CRecipeBarGraphReportView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(),
              QStringLiteral("Bar Graph - RDA/AI: ") + QString::fromStdString(document->GetTitle()));
    CReportControl* control = view->GetReportControl();
    ASSERT_GE(control->GetRows()->GetCount(), 2);
    ASSERT_EQ(control->GetColumns()->GetCount(), 5);
    // Nutrients the profile gives an amount for have their bars.
    int bars = 0;
    for (int row = 0; row < control->GetRows()->GetCount(); ++row) {
        const IBarGraphColumnItemProperties* bar =
            GetBarItem(control->GetRows()->GetAt(row)->GetRecord()->GetItem(4));
        ASSERT_NE(bar, nullptr) << row;
        bars += bar->GetBarPercent() > 0 ? 1 : 0;
    }
    EXPECT_GE(bars, 3);

    auto* barFrame = dynamic_cast<CBarGraphReportChildFrame*>(view->GetParentFrame());
    ASSERT_NE(barFrame, nullptr);
    CBarGraphReportFormView* form = barFrame->GetFormView();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->GetCheckBox(IDC_SHOW_DIET_ADEQUACY)->isVisible()) << "never for a recipe";
    SaveShot(frame, QStringLiteral("recipe-bar-graph"));
    ExpectControlsInside(form);

    // Show Value off: the value column goes at once, the bars stay last.
    QCheckBox* showValue = form->GetCheckBox(IDC_SHOW_VALUE);
    ASSERT_TRUE(showValue->isChecked());
    QTest::mouseClick(showValue, Qt::LeftButton, {}, QPoint(8, showValue->height() / 2));
    QTest::qWait(200);
    EXPECT_EQ(app.GetPreferences()->ShowValueCol, 0);
    EXPECT_EQ(control->GetColumns()->GetCount(), 4);
    EXPECT_NE(GetBarItem(control->GetRows()->GetAt(1)->GetRecord()->GetItem(3)), nullptr);
    SaveShot(frame, QStringLiteral("recipe-bar-graph-without-values"));
    app.GetPreferences()->ShowValueCol = 1;

    // The calories-and-fats bar graph: the sources of calories beside the fats.
    ClickTaskPanel(QStringLiteral("Calories and Fats Bar Graph"));
    auto* calories = dynamic_cast<CRecipeCaloriesAndFatsBarGraphReportView*>(frame->GetActiveView());
    ASSERT_NE(calories, nullptr);
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(),
              QStringLiteral("Calories and Fats Bar Graph: ") + QString::fromStdString(document->GetTitle()));
    CReportControl* sources = calories->GetReportControl();
    ASSERT_EQ(sources->GetColumns()->GetCount(), 7);
    ASSERT_EQ(sources->GetRows()->GetCount(), 5);
    double total = 0;
    for (int row = 0; row < 4; ++row)
        total += GetBarItem(sources->GetRows()->GetAt(row)->GetRecord()->GetItem(2))->GetBarPercent();
    EXPECT_NEAR(total, 100, 1e-6);
    // The fat side's last row is the fat left after the four kinds above it.
    EXPECT_EQ(sources->GetRows()->GetAt(4)->GetRecord()->GetItem(4)->GetCaption(nullptr),
              QStringLiteral("Other Fat"));
    SaveShot(frame, QStringLiteral("recipe-calories-and-fats-bar-graph"));

    // The same shares as pie charts.
    ClickTaskPanel(QStringLiteral("Calories and Fats Pie Chart"));
    auto* pies = dynamic_cast<CRecipeCaloriesAndFatsPieChartView*>(frame->GetActiveView());
    ASSERT_NE(pies, nullptr);
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    for (int row = 0; row < 4; ++row) {
        EXPECT_DOUBLE_EQ(
            pies->GetCaloriesGraph()->GetSlices()[static_cast<std::size_t>(row)].value,
            GetBarItem(sources->GetRows()->GetAt(row)->GetRecord()->GetItem(2))->GetBarPercent());
    }
    EXPECT_TRUE(pies->GetCaloriesGraph()->isVisible());
    EXPECT_TRUE(pies->GetFatsGraph()->isVisible());
    SaveShot(frame, QStringLiteral("recipe-calories-and-fats-pie-charts"));

    // Print to PDF: the user names the file; the page carries both charts.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("pies.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    mfc::RouteCommand(frame, 32804);
    SetFileDialogRunner({});
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished();
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : {"Source of Total Calories", "Source of Calories from Fat",
                                 "Total Carbohydrate", "Other", "Calories and Fats"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                   << printed.toStdString();
    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(shots) + QStringLiteral("/recipe-pie-charts.pdf"));
}

} // namespace
