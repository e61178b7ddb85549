// The print dialog's printer options and the report window's export on a
// real display: the user opens a stored recipe, asks to print it with the
// Bar Graph ticked though the recipe compares to no profile, answers Yes
// to the question and chooses a profile; looks at the printer's Status,
// Type, Where and Comment, opens Properties (the page set-up) and comes
// back, ticks "Print to file", names the file and prints. The file holds
// the report's pages; the application's printer is left as it was. Then
// Export Report to Clipboard puts the window's rows on the clipboard.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/support/SourceTree.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/Recipe.h"
#include "platform/mfc/Frames.h"
#include "reports/framework/PDFPrinter.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/framework/RecipeItemsReport.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

TEST(ReportPrintOptionsJourney, PropertiesProfileQuestionPrintToFileAndExportToClipboard)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    InstallRecipeItemsReport(app);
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
    // The Bar Graph is among the sections to print.
    CPreferences* preferences = app.GetPreferences();
    ASSERT_NE(preferences, nullptr);
    CReportSectionChoice choice = preferences->GetReportSectionList(2, 1);
    choice.Ordered.AddUnique(51);
    choice.Selected.AddUnique(51);
    preferences->SetReportSectionList(2, 1, choice);

    ASSERT_EQ(app.OpenSelectedItems({CItemKey(recipeKey, 1, 2)}, 2), 1);
    QTest::qWait(200);
    auto* view = dynamic_cast<CRecipeItemsReportView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    auto* document = dynamic_cast<CBaseFoodDocument*>(view->GetDocument());
    ASSERT_NE(document, nullptr);
    auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    ASSERT_NE(recipe, nullptr);
    int kind = 0;
    ASSERT_FALSE(recipe->GetCompareType(kind));

    // Yes to the profile question; the application's choice of a profile
    // (its editor on Compare To) picks the US label's adult profile.
    env.messageAnswer = mfc::IDYES;
    int profileChoices = 0;
    CPrintReportDialog::InstallProfileSelector([&](CBaseFoodDocument& chosen) {
        ++profileChoices;
        EXPECT_EQ(&chosen, document);
        recipe->SetCompareProfile(CItemKey(100, 1, 5));
        return true;
    });

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Apple butter printed.pdf"));
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        EXPECT_EQ(dialog.GetDefaultExt(), "pdf");
        shown.selectFile(file);
        return mfc::IDOK;
    });
    const QPrinter::OutputFormat formatBefore = ReportJobPrinter().outputFormat();
    const QString fileBefore = ReportJobPrinter().outputFileName();
    bool dialogSeen = false;
    bool setupSeen = false;
    bool barGraphTicked = false;
    QString status;
    QTimer::singleShot(400, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialogSeen = true;
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("IDC_PRD_SECTIONS"));
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->count(); ++row) {
            if (SectionIdOfItem(list, row) == 51)
                barGraphTicked = list->item(row)->checkState() == Qt::Checked;
        }
        status = dialog->findChild<QLabel*>(QStringLiteral("IDC_PRD_STATUS"))->text();
        SaveShot(dialog, QStringLiteral("print-report-dialog-printer"));
        ExpectControlsInside(dialog);
        // Properties: the printer's page set-up, looked at and closed.
        QTimer::singleShot(400, [&] {
            QWidget* setup = QApplication::activeModalWidget();
            ASSERT_NE(setup, nullptr);
            setupSeen = setup != dialog;
            SaveShot(setup, QStringLiteral("print-report-properties"));
            QMetaObject::invokeMethod(setup, "accept");
        });
        Click(dialog->findChild<QPushButton*>(QStringLiteral("IDC_PRD_PROPERTIES")));
        Click(dialog->findChild<QCheckBox*>(QStringLiteral("IDC_PRD_PRINT_TO_FILE")));
        QTest::qWait(200);
        SaveShot(dialog, QStringLiteral("print-report-dialog-to-file"));
        Click(dialog->findChild<QPushButton*>(QStringLiteral("IDOK")));
    });
    ASSERT_TRUE(mfc::RouteCommand(frame, ID_FILE_PRINT));
    SetFileDialogRunner({});
    CPrintReportDialog::InstallProfileSelector({});
    env.messageAnswer = mfc::IDOK;
    ASSERT_TRUE(dialogSeen);
    EXPECT_TRUE(setupSeen);
    EXPECT_FALSE(status.isEmpty());
    EXPECT_EQ(profileChoices, 1);
    EXPECT_TRUE(barGraphTicked);
    EXPECT_TRUE(recipe->GetCompareType(kind));
    EXPECT_EQ(
        std::count(env.messages.begin(), env.messages.end(),
                   "You must select a profile to view the Bar Graph and/or the MyPlate report. Would you "
                   "like to select a profile?"),
        1);

    // The file holds the report; the printer is as it was.
    ASSERT_TRUE(QFile::exists(file));
    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        QFile::copy(file, QString::fromLocal8Bit(shots) + QStringLiteral("/printed-to-file.pdf"));
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Recipe: Apple butter"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1"))) << text.toStdString();
    EXPECT_EQ(ReportJobPrinter().outputFormat(), formatBefore);
    EXPECT_EQ(ReportJobPrinter().outputFileName(), fileBefore);

    // Export Report to Clipboard: the title, the captions and the rows.
    QGuiApplication::clipboard()->clear();
    CReportControl* control = view->GetReportControl();
    const QString firstItem = control->GetRows()->GetAt(0)->GetRecord()->GetItem(0)->GetCaption(nullptr);
    ASSERT_TRUE(mfc::RouteCommand(frame, ID_EXPORT_REPORT_TO_CLIPBOARD));
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.section(QStringLiteral("\r\n"), 0, 0).contains(QStringLiteral("Apple butter")))
        << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("\r\nItem Name\t"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("\r\n") + firstItem + QStringLiteral("\t")))
        << copied.toStdString();
    QGuiApplication::clipboard()->clear();

    recipe->SetCompareProfile(CItemKey(-1, 1, 5));
    document->SetModifiedFlag(false);
    connection.reset();
    ExitJourneyProgram(app, frame);
}

} // namespace
