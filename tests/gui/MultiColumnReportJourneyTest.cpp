// A recipe's multi-column report on a real display: the user opens a stored
// recipe and clicks Multi-Column in the task panel. The report opens in a
// window of its own with its option pane above it; the nutrients to view run
// down the column groups; three groups instead of two and Per 100g off take
// effect at once and are kept in the user's settings; Print to PDF prints
// the groups whole.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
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
#include "platform/mfc/Frames.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/lists/ListReportCommands.h"
#include "reports/lists/MultiColumnReport.h"
#include "reports/lists/MultiColumnReportWindow.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(MultiColumnReportJourney, TheReportOfARecipeOpensFromTheTaskPanelAndFollowsItsOptions)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    InstallRecipeReport(app);
    app.AddCommandTarget(std::make_unique<CListReportCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 1000);
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    const long recipeKey =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(recipeKey, 0);
    CPreferences* preferences = app.GetPreferences();
    ASSERT_NE(preferences, nullptr);
    preferences->ReportColCount = 2;
    preferences->ShowPerServingCol = 1;
    preferences->ShowPer100gCol = 1;
    // Seven nutrients to view, in their categories.
    CNutrientSelection& viewed = app.GetNutrientsToView();
    viewed.Clear();
    for (const int key : {0, 1, 2, 17, 18, 22, 60})
        ASSERT_TRUE(viewed.AddNutrient(key));

    ASSERT_EQ(app.OpenSelectedItems({CItemKey(recipeKey, 1, 2)}, 2), 1);
    QTest::qWait(200);
    auto* document = dynamic_cast<CRecipeDoc*>(frame->GetActiveDocument());
    ASSERT_NE(document, nullptr);

    // Reports > Multi-Column in the task panel.
    CXTPTaskPanelGroup* group = frame->GetTaskPanel()->FindGroup(CTaskPanel::kReportsGroup);
    ASSERT_NE(group, nullptr);
    CXTPTaskPanelGroupItem* item = nullptr;
    for (int i = 0; i < group->GetItemCount(); ++i) {
        if (group->GetAt(i)->GetCaption() == QStringLiteral("Multi-Column"))
            item = group->GetAt(i);
    }
    ASSERT_NE(item, nullptr);
    frame->GetTaskPanel()->ClickItem(item);
    QTest::qWait(300);
    auto* view = dynamic_cast<CRecipeMultiColumnReportView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(),
              QStringLiteral("Multi Column: ") + QString::fromStdString(document->GetTitle()));
    CMultiColumnReportHandler* handler = view->GetMultiColumnHandler();
    const int rows = static_cast<int>(handler->GetNutrientKeys().size());
    ASSERT_GE(rows, 7);
    CReportControl* control = view->GetReportControl();
    // Two groups of name, Per Serving and Per 100g, a separator between them.
    EXPECT_EQ(control->GetColumns()->GetCount(), 7);
    EXPECT_EQ(control->GetRows()->GetCount(), (rows + 1) / 2);
    auto* multiFrame = dynamic_cast<CMultiColumnReportChildFrame*>(view->GetParentFrame());
    ASSERT_NE(multiFrame, nullptr);
    CMultiColumnReportFormView* form = multiFrame->GetFormView();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // No comparison: the recommendation switches are not offered.
    EXPECT_FALSE(form->findChild<QCheckBox*>(QString::number(IDC_MULTICOL_RECOMMENDATION))->isVisible());
    SaveShot(frame, QStringLiteral("recipe-multi-column"));
    ExpectControlsInside(form);

    // Three groups: typed into the count box.
    auto* count = form->findChild<QSpinBox*>(QString::number(IDC_MULTICOL_COUNT_SPIN));
    ASSERT_NE(count, nullptr);
    auto* edit = form->findChild<QLineEdit*>(QString::number(IDC_MULTICOL_COUNT_EDIT));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("3"));
    QTest::qWait(200);
    EXPECT_EQ(preferences->ReportColCount, 3);
    EXPECT_EQ(control->GetColumns()->GetCount(), 11);
    EXPECT_EQ(control->GetRows()->GetCount(), (rows + 2) / 3);
    // Per 100g off: each group keeps its name and Per Serving.
    auto* per100g = form->findChild<QCheckBox*>(QString::number(IDC_MULTICOL_PER_100G));
    ASSERT_NE(per100g, nullptr);
    ASSERT_TRUE(per100g->isChecked());
    QTest::mouseClick(per100g, Qt::LeftButton, {}, QPoint(8, per100g->height() / 2));
    QTest::qWait(200);
    EXPECT_EQ(preferences->ShowPer100gCol, 0);
    EXPECT_EQ(control->GetColumns()->GetCount(), 8);
    for (int c : {1, 4, 7})
        EXPECT_EQ(control->GetColumns()->GetAt(c)->GetCaption(), QStringLiteral("Per Serving")) << c;
    SaveShot(frame, QStringLiteral("recipe-multi-column-three-groups"));

    // Print to PDF: the user names the file; the page carries the groups.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("multi-column.pdf"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    mfc::RouteCommand(frame, ID_REPORT_PRINT_TO_PDF);
    SetFileDialogRunner({});
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished();
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("Multi-Column"))) << printed.toStdString();
    EXPECT_GE(printed.count(QStringLiteral("Per Serving")), 3) << printed.toStdString();
    for (const int row : {0, 1}) {
        const QString name = control->GetRecords()->GetAt(row)->GetItem(0)->GetCaption(nullptr);
        EXPECT_TRUE(printed.contains(name)) << name.toStdString() << "\n" << printed.toStdString();
    }
    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(shots) + QStringLiteral("/recipe-multi-column.pdf"));

    connection.reset();
    env.messageAnswer = mfc::IDNO;
    ExitJourneyProgram(app, frame);
}

} // namespace
