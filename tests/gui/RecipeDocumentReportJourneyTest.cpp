// A recipe's document report on a real display: the user opens a stored
// recipe (its window shows the items with their nutrient amounts), chooses
// Print to PDF, names the file, and in the print dialog leaves the first
// three report sections ticked, asks for the page range and prints. The
// PDF's pages carry the recipe's name in their header, its items and the
// nutrient amounts as the window shows them, and page numbers 1 to N.
// Closing the window keeps its column layout.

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
#include "foodmodel/Foodlist.h"
#include "platform/mfc/Frames.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/RecipeItemsReport.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

TEST(RecipeDocumentReportJourney, TheFirstThreeSectionsOfARecipeArePrintedToPdf)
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
    const long recipe =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(recipe, 0);
    // Large printed text and margins, so that the report runs over pages.
    CPreferences* preferences = app.GetPreferences();
    ASSERT_NE(preferences, nullptr);
    preferences->PrintScale = 3;
    preferences->PrintTopMargin = 3.5;
    preferences->PrintBottomMargin = 3.5;

    // The recipe opens as the Open dialog opens it: its items report.
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(recipe, 1, 2)}, 2), 1);
    QTest::qWait(200);
    auto* view = dynamic_cast<CRecipeItemsReportView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(), QStringLiteral("Recipe: Apple butter"));
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(300);
    CReportControl* control = view->GetReportControl();
    ASSERT_GE(control->GetRows()->GetCount(), 2);
    ASSERT_GE(control->GetColumns()->GetCount(), 4);
    // What the window shows: the first item and its first nutrient amount.
    const QString item = control->GetRows()->GetAt(0)->GetRecord()->GetItem(0)->GetCaption(nullptr);
    const QString amount =
        control->GetRows()->GetAt(0)->GetRecord()->GetItem(3)->GetCaption(control->GetColumns()->GetAt(3));
    EXPECT_FALSE(item.isEmpty());
    EXPECT_FALSE(amount.isEmpty());
    SaveShot(frame, QStringLiteral("recipe-items-report"));
    ExpectControlsInside(view);

    // Print to PDF: the file first, then the print dialog.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("Apple butter report.pdf"));
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        EXPECT_EQ(dialog.GetDefaultExt(), "pdf");
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    std::vector<QString> ticked;
    QString pagesTo;
    bool dialogSeen = false;
    QTimer::singleShot(300, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialogSeen = true;
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("IDC_PRD_SECTIONS"));
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(dialog->findChild<QWidget*>(QStringLiteral("IDC_PRD_PRINTER"))->isEnabled());
        // The first three sections stay ticked, the rest are unticked by
        // clicking their check boxes.
        for (int row = 3; row < list->count(); ++row) {
            if (list->item(row)->checkState() != Qt::Checked)
                continue;
            const QRect box = list->visualItemRect(list->item(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              QPoint(box.left() + 10, box.center().y()));
            if (list->item(row)->checkState() == Qt::Checked)
                list->item(row)->setCheckState(Qt::Unchecked);
        }
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->checkState() == Qt::Checked)
                ticked.push_back(list->item(row)->text());
        }
        QTest::qWait(300);
        SaveShot(dialog, QStringLiteral("print-report-dialog"));
        ExpectControlsInside(dialog);
        auto* all = dialog->findChild<QRadioButton*>(QStringLiteral("IDC_PRD_RANGE_ALL"));
        Click(all);
        Click(dialog->findChild<QRadioButton*>(QStringLiteral("IDC_PRD_RANGE_PAGES")));
        pagesTo = dialog->findChild<QLineEdit*>(QStringLiteral("IDC_PRD_TO"))->text();
        Click(dialog->findChild<QPushButton*>(QStringLiteral("IDOK")));
    });
    ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_PRINT_TO_PDF));
    SetFileDialogRunner({});
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(ticked, (std::vector<QString>{QStringLiteral("Recipe Info"), QStringLiteral("Foodlist"),
                                            QStringLiteral("Nutrients")}));

    // The printed pages are kept beside the pictures to be looked at.
    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(shots) + QStringLiteral("/recipe-report.pdf"));
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2) << text.toStdString();
    EXPECT_EQ(QString::number(pages.size()), pagesTo);
    for (int page = 0; page < pages.size(); ++page) {
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Recipe: Apple butter"))) << page;
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Page %1").arg(page + 1))) << page;
    }
    const QString flat = text.simplified();
    for (const QString& expected : {QStringLiteral("Weight: "), QStringLiteral("Recipe Foodlist"),
                                    QStringLiteral("Nutrients"), item, amount})
        EXPECT_TRUE(flat.contains(expected)) << expected.toStdString() << " not in " << text.toStdString();
    // The unticked sections are not printed; the choice stays for next time.
    EXPECT_FALSE(flat.contains(QStringLiteral("Notes")));
    EXPECT_EQ(preferences->GetSelectedReportSectionIds(2).GetCount(), 3);

    // The recipe as an exchange file, from its report window.
    const QString qvx = folder.filePath(QStringLiteral("Apple butter.qvx"));
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        EXPECT_EQ(dialog.GetDefaultExt(), "qvx");
        shown.selectFile(qvx);
        return mfc::IDOK;
    });
    env.messages.clear();
    ASSERT_TRUE(mfc::RouteCommand(frame, ID_REPORT_EXPORT_ITEM));
    SetFileDialogRunner({});
    EXPECT_EQ(env.messages, std::vector<std::string>{"Export succeeded."});
    QFile exported(qvx);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exported.readAll().contains("Apple butter"));

    // Closing the window (Ctrl+W) keeps its column layout for the next one.
    QTest::keyClick(frame->MDIGetActive(), Qt::Key_W, Qt::ControlModifier);
    QTest::qWait(300);
    QFile layouts(QString::fromStdString(CReportControlView::LayoutFilePath()));
    ASSERT_TRUE(layouts.open(QIODevice::ReadOnly));
    EXPECT_TRUE(layouts.readAll().contains("<CRecipeItemsReportView>"));

    connection.reset();
    ExitJourneyProgram(app, frame);
}

// The window a user opens for a recipe: an item clicked and deleted with the
// Delete key after the question; the window and the recipe lose it, the
// recipe is marked changed, and closing without saving keeps the stored one.
TEST(RecipeDocumentReportJourney, AnItemClickedInTheRecipeWindowIsDeletedWithTheDeleteKey)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    InstallRecipeReport(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 1000);
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    const long recipe =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(recipe, 0);
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(recipe, 1, 2)}, 2), 1);
    QTest::qWait(200);
    auto* view = dynamic_cast<CRecipeReportView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    auto* document = dynamic_cast<CRecipeDoc*>(view->GetDocument());
    ASSERT_NE(document, nullptr);
    auto* items = dynamic_cast<CFoodlist*>(document->GetBaseFood());
    ASSERT_NE(items, nullptr);
    const int before = items->GetFoodlistItemCount();
    ASSERT_GE(before, 2);
    CReportControl* control = view->GetReportControl();
    const int rowsBefore = control->GetRows()->GetCount();
    const QString first = control->GetRows()->GetAt(0)->GetRecord()->GetItem(0)->GetCaption(nullptr);

    // The user clicks the first item and presses Delete; the question is answered Yes.
    const QRect cell = control->GetCellRect(control->GetRows()->GetAt(0), control->GetColumns()->GetAt(0));
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(control, Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(control->GetSelectedRows()->GetCount(), 1);
    env.messageAnswer = mfc::IDYES;
    env.messages.clear();
    QTest::keyClick(control, Qt::Key_Delete);
    QTest::qWait(200);
    EXPECT_EQ(env.messages.size(), 1u) << "one question before the item goes";
    EXPECT_EQ(items->GetFoodlistItemCount(), before - 1);
    EXPECT_EQ(control->GetRows()->GetCount(), rowsBefore - 1);
    EXPECT_NE(control->GetRows()->GetAt(0)->GetRecord()->GetItem(0)->GetCaption(nullptr), first);
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(frame->MDIGetActive()->windowTitle().endsWith(QStringLiteral(" *")));
    SaveShot(frame, QStringLiteral("recipe-window-item-deleted"));

    // Closed without saving: the stored recipe keeps the item.
    env.messageAnswer = mfc::IDNO;
    QTest::keyClick(frame->MDIGetActive(), Qt::Key_W, Qt::ControlModifier);
    QTest::qWait(300);
    EXPECT_EQ(QueryKey(connection,
                       L"SELECT COUNT(*) AS N FROM RecipeItem WHERE RecipeKey = " + std::to_wstring(recipe)),
              before);

    connection.reset();
    ExitJourneyProgram(app, frame);
}

} // namespace
