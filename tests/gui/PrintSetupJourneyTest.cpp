// One printer set-up for every printed page, the user's way on the real
// display of a machine with no printer installed. File > Print Setup...
// offers the PDF file as the printer; the user picks A4 paper and Landscape.
// Then a stored recipe's report printed with File > Print... (its dialog
// names the PDF file as the printer and asks for the file), its Analysis
// printed through the system's print dialog (which offers the PDF file), its
// label, its bar graph and its pie charts printed to PDF files: every page
// of every file is A4 landscape.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/support/PdfPages.h"
#include "tests/support/SourceTree.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "editors/FoodEditorSheets.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/Recipe.h"
#include "labelview/LabelView.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/PrintSetupWindow.h"
#include "printing/additional/AdditionalReports.h"
#include "program/AdditionalReportsInstallation.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/graphs/BarGraphReport.h"
#include "reports/graphs/CaloriesAndFatsPieChart.h"
#include "reports/graphs/GraphReportCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

namespace {

void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The entry of a popup of the main window's menu bar as the user finds it.
QAction* MenuEntry(mfc::CMDIFrameWnd* frame, const QString& popup, const QString& text)
{
    QTest::qWait(50);
    for (QAction* action : frame->menuBar()->actions()) {
        if (action->text() != popup || action->menu() == nullptr)
            continue;
        emit action->menu()->aboutToShow();
        for (QAction* entry : action->menu()->actions()) {
            if (entry->text() == text)
                return entry;
        }
    }
    return nullptr;
}

// Runs the handler on the modal window of the type once it shows, while the
// command that opens it runs; true when it was seen.
template <typename Window>
bool WhenShown(const std::function<void(Window*)>& handler, const std::function<void()>& command)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible())
            return;
        poll.stop();
        seen = true;
        QTest::qWait(100);
        handler(window);
    });
    poll.start();
    command();
    poll.stop();
    return seen;
}

// Every page of the file lies on A4 paper turned to landscape; its first
// page is kept as a picture to look at when the journey's pictures are.
void ExpectA4Landscape(const QString& pdf, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(QFile::exists(pdf));
    const std::vector<QSizeF> pages = korvana::test::PdfPageSizes(pdf);
    ASSERT_FALSE(pages.empty());
    const QSizeF a4 = korvana::test::PaperPoints(210 / 25.4, 297 / 25.4, true);
    for (const QSizeF& page : pages) {
        EXPECT_NEAR(page.width(), a4.width(), 1.0);
        EXPECT_NEAR(page.height(), a4.height(), 1.0);
    }
    if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
        QProcess picture;
        picture.start(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                       QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                       QStringLiteral("-singlefile"), pdf,
                       QDir(shots).filePath(QStringLiteral("print-setup-") + name)});
        picture.waitForFinished(30000);
    }
}

class PrintSetupJourney : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SetFileDialogRunner({});
        CPrintReportDialog::SetRunner({});
        connection.reset();
        if (frame != nullptr) {
            env.messageAnswer = mfc::IDNO;
            mfc::RouteCommand(frame, shell::ID_APP_EXIT);
            delete frame;
            app.m_pMainWnd = nullptr;
        }
        app.ExitInstance();
        mfc::ResetAppPrinter();
    }

    void ClickTaskPanel(int group, const QString& caption)
    {
        CXTPTaskPanelGroup* found = frame->GetTaskPanel()->FindGroup(group);
        ASSERT_NE(found, nullptr);
        for (int i = 0; i < found->GetItemCount(); ++i) {
            if (found->GetAt(i)->GetCaption() == caption) {
                frame->GetTaskPanel()->ClickItem(found->GetAt(i));
                QTest::qWait(300);
                return;
            }
        }
        ADD_FAILURE() << caption.toStdString() << " is not in the task panel";
    }

    // The next file dialog answers the path.
    void SaveAs(const QString& path)
    {
        SetFileDialogRunner([path](CFileDialog&, QFileDialog& shown) {
            shown.selectFile(path);
            return mfc::IDOK;
        });
    }

    CAppEnvironment env;
    CKorvanaApp app;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
};

TEST_F(PrintSetupJourney, A4LandscapeChosenOnceHoldsForEveryPrintedReport)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_FALSE(mfc::HasInstalledPrinter()) << "a printer is installed, though the tests ask a print server "
                                                "that is not there (tests/support/TestMain.cpp)";
    mfc::ResetAppPrinter();
    InstallItemEditors(app);
    InstallRecipeReport(app);
    InstallLabelView(app);
    InstallAdditionalReports(app);
    app.AddCommandTarget(std::make_unique<CGraphReportCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 900);
    connection = app.OpenDatabaseConnection(0);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    env.messages.clear();
    const long key =
        QueryKey(connection,
                 L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(key, 0);

    // File > Print Setup...: the PDF file is the printer; A4, Landscape, OK.
    QAction* printSetup = MenuEntry(frame, QStringLiteral("&File"), QStringLiteral("P&rint Setup..."));
    ASSERT_NE(printSetup, nullptr);
    ASSERT_TRUE(printSetup->isEnabled());
    QString printerShown;
    const bool setupSeen = WhenShown<mfc::CPrintSetupWindow>(
        [&](mfc::CPrintSetupWindow* setup) {
            auto* printers = Control<QComboBox>(setup, "IDC_PRINT_SETUP_PRINTER");
            auto* paper = Control<QComboBox>(setup, "IDC_PRINT_SETUP_PAPER");
            printerShown = printers->currentText();
            EXPECT_EQ(printers->count(), 1);
            ExpectControlsInside(setup);
            SaveShot(setup, QStringLiteral("print-setup-before"));
            // A4 from the paper list with the keyboard, Landscape by a click.
            const int a4 = paper->findText(QPageSize(QPageSize::A4).name());
            ASSERT_GE(a4, 0);
            paper->setFocus();
            while (paper->currentIndex() < a4)
                QTest::keyClick(paper, Qt::Key_Down);
            Click(Control<QRadioButton>(setup, "IDC_PRINT_SETUP_LANDSCAPE"));
            QTest::qWait(100);
            SaveShot(setup, QStringLiteral("print-setup-a4-landscape"));
            Click(Control<QPushButton>(setup, "IDOK"));
        },
        [&] { printSetup->trigger(); });
    ASSERT_TRUE(setupSeen);
    EXPECT_EQ(printerShown, mfc::CPrintSetupWindow::PdfFileEntry());
    EXPECT_EQ(mfc::AppPrinter().pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(mfc::AppPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    QTemporaryDir folder;

    // The recipe's report: File > Print...; its dialog names the PDF file
    // and prints to the file it asks for.
    ASSERT_EQ(app.OpenSelectedItems({CItemKey(key, 1, 2)}, 2), 1);
    QTest::qWait(300);
    ASSERT_NE(dynamic_cast<CRecipeReportView*>(frame->GetActiveView()), nullptr);
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(200);
    const QString report = folder.filePath(QStringLiteral("report.pdf"));
    SaveAs(report);
    QAction* print = MenuEntry(frame, QStringLiteral("&File"), QStringLiteral("&Print...\tCtrl+P"));
    ASSERT_NE(print, nullptr);
    QString reportPrinter;
    bool toFileTicked = false;
    const bool reportDialogSeen = WhenShown<CPrintReportWindow>(
        [&](CPrintReportWindow* dialog) {
            reportPrinter = Control<QComboBox>(dialog, "IDC_PRD_PRINTER")->currentText();
            toFileTicked = Control<QCheckBox>(dialog, "IDC_PRD_PRINT_TO_FILE")->isChecked();
            ExpectControlsInside(dialog);
            SaveShot(dialog, QStringLiteral("print-setup-report-dialog"));
            Click(Control<QPushButton>(dialog, "IDOK"));
        },
        [&] { print->trigger(); });
    ASSERT_TRUE(reportDialogSeen);
    EXPECT_TRUE(reportPrinter.startsWith(QStringLiteral("PDF file"))) << reportPrinter.toStdString();
    EXPECT_TRUE(toFileTicked);
    ExpectA4Landscape(report, QStringLiteral("report"));

    // The bar graph from the task panel, printed to PDF.
    CBaseFoodDocument* document = dynamic_cast<CBaseFoodDocument*>(frame->GetActiveDocument());
    ASSERT_NE(document, nullptr);
    auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    ASSERT_NE(recipe, nullptr);
    recipe->SetCompareProfile(CItemKey(100, 1, 5));
    recipe->SetCompareKind(1);
    ClickTaskPanel(CTaskPanel::kReportsGroup, QStringLiteral("Bar Graph"));
    ASSERT_NE(dynamic_cast<CRecipeBarGraphReportView*>(frame->GetActiveView()), nullptr);
    const QString bars = folder.filePath(QStringLiteral("bar-graph.pdf"));
    SaveAs(bars);
    CPrintReportDialog::SetRunner([](CPrintReportWindow& window) {
        window.OnOK();
        return window.result();
    });
    mfc::RouteCommand(frame, shell::ID_PRINT_TO_PDF);
    CPrintReportDialog::SetRunner({});
    ExpectA4Landscape(bars, QStringLiteral("bar-graph"));

    // The pie charts of calories and fats, printed to PDF.
    ASSERT_TRUE(mfc::RouteCommand(frame, graphs::ID_REPORT_CALORIES_AND_FATS_PIE_CHART));
    QTest::qWait(300);
    auto* pies = dynamic_cast<CRecipeCaloriesAndFatsPieChartView*>(frame->GetActiveView());
    ASSERT_NE(pies, nullptr);
    const QString pieCharts = folder.filePath(QStringLiteral("pie-charts.pdf"));
    SaveAs(pieCharts);
    ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_PRINT_TO_PDF));
    ExpectA4Landscape(pieCharts, QStringLiteral("pie-charts"));

    // The recipe's label, printed to PDF from its own window.
    ASSERT_TRUE(mfc::RouteCommand(frame, labelview::ID_VIEW_RECIPE_LABEL));
    QTest::qWait(300);
    ASSERT_NE(dynamic_cast<CLabelProxyView*>(frame->GetActiveView()), nullptr);
    const QString label = folder.filePath(QStringLiteral("label.pdf"));
    SaveAs(label);
    // The recipe states no servings per container, which the print asks
    // about first; the user prints anyway.
    const std::size_t asked = env.messages.size();
    env.messageAnswer = mfc::IDYES;
    ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_PRINT_TO_PDF));
    env.messageAnswer = mfc::IDOK;
    ASSERT_EQ(env.messages.size(), asked + 1);
    EXPECT_NE(env.messages.back().find("\"Servings Per Container\" is printed without its value"),
              std::string::npos)
        << env.messages.back();
    ExpectA4Landscape(label, QStringLiteral("label"));

    // The Analysis: File > Print... shows the system's print dialog, whose
    // only printer is the PDF file; the user names the file and prints.
    ClickTaskPanel(CTaskPanel::kUdidReportsGroup, QStringLiteral("Analysis"));
    ASSERT_NE(dynamic_cast<CAdditionalReportView*>(frame->GetActiveView()), nullptr);
    const QString analysis = folder.filePath(QStringLiteral("analysis.pdf"));
    QAction* printAnalysis = MenuEntry(frame, QStringLiteral("&File"), QStringLiteral("&Print...\tCtrl+P"));
    ASSERT_NE(printAnalysis, nullptr);
    QString systemPrinter;
    const bool systemDialogSeen = WhenShown<QPrintDialog>(
        [&](QPrintDialog* dialog) {
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            if (printers == nullptr || file == nullptr || buttons == nullptr || printers->count() == 0) {
                ADD_FAILURE() << "the print dialog offers no PDF file";
                dialog->reject();
                return;
            }
            systemPrinter = printers->currentText();
            file->setText(analysis);
            QTest::qWait(100);
            SaveShot(dialog, QStringLiteral("print-setup-system-print-dialog"));
            Click(buttons->button(QDialogButtonBox::Ok));
        },
        [&] { printAnalysis->trigger(); });
    ASSERT_TRUE(systemDialogSeen);
    EXPECT_TRUE(systemPrinter.contains(QStringLiteral("PDF"))) << systemPrinter.toStdString();
    ExpectA4Landscape(analysis, QStringLiteral("analysis"));
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline;
}

} // namespace
