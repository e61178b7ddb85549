// The additional reports the user's way on the real display. First the
// report windows themselves: the bar graph of a stored recipe shows the
// "Formatting" dialog while it is prepared, asks for the recipe's profile (the
// user chooses one), shows the graph, the viewer's Print button opens the
// print dialog, the user picks a PDF file there, and the recipe's texts are in
// the file; Export Analysis writes the recipe's analysis. Then the program
// itself: from the task panel the bar graph's question is declined and, once
// accepted, leads to the recipe's editor on Compare To; the analysis opens in
// a window of the recipe, whose Export writes the recipe's exchange file,
// whose Export All is the program's, and whose Print writes a PDF.

#include "GuiShots.h"
#include "tests/support/SourceTree.h"

#include "tests/app/AppEnvironment.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "editors/FoodEditorSheets.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "exchangeui/ExchangeCommands.h"
#include "labelgen/core/LabelProxy.h"
#include "persons/CompareValueLookups.h"
#include "persons/Person.h"
#include "persons/PersonDietLog.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/toolkit/IconTheme.h"
#include "printing/additional/AdditionalReports.h"
#include "program/AdditionalReportsInstallation.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "tests/printing/StoredRecipeFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class AdditionalReportPrintJourney : public StoredRecipeDatabase
{
};

QWidget* VisibleWindow(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title)
            return widget;
    }
    return nullptr;
}

TEST_P(AdditionalReportPrintJourney, BarGraphAsksForAProfileAndPrintsToTheChosenPdf)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    toolkit::InstallIconTheme();
    const auto previousKinds = CPersonDietLog::RegisterKinds();
    // As the program does at start-up: a compared person answers its values.
    const CCompareValueLookups previousLookups = InstallCompareValueLookups();
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDYES;
    });
    std::unique_ptr<CRecipe> stored = StoreButterRecipe("Butter Shortbread");
    ASSERT_NE(stored, nullptr);
    // The recipe's document, which the report view joins.
    CRecipeDoc document;
    document.m_bAutoDelete = false;
    document.SetBaseFood(std::move(stored));
    auto* recipe = dynamic_cast<CRecipe*>(document.GetBaseFood());
    ASSERT_NE(recipe, nullptr);
    CPreferences prefs;
    prefs.AdditionalRptsHdrShowBitmap = 0;
    prefs.AdditionalRptsHdrShowText = 1;
    prefs.AdditionalRptsHdrText = "Test Kitchen";
    CAdditionalReportRequest request;
    request.Connection = conn_;
    request.Recipe = recipe;
    request.OwnerId = 3;
    request.Preferences = &prefs;
    request.DocumentTitle = recipe->GetName();
    request.NutrientKeys = {0, 17, 1, 60}; // calories, total fat, protein, sodium
    // The editor the user confirms: the recipe is compared with Anna.
    request.SelectProfile = [recipe] {
        auto anna = std::make_unique<CPerson>(CItemKey(2'000'300, 1, CPerson::kDataType));
        anna->CreateLists();
        anna->MakeUserItem();
        anna->SetFirstName("Anna");
        anna->GetProfile().Set(-1, 30.7, 170, 62.5, 1, 2, 0);
        recipe->SetComparePerson(std::move(anna));
        return true;
    };
    CAdditionalReportView::SetDefaultPrinterSource([] { return CReportPrinterChoice{}; });
    QTemporaryDir folder;
    {
        // The "Formatting" dialog while the report is prepared.
        bool formattingShown = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = VisibleWindow(QStringLiteral("Formatting"));
            ASSERT_NE(dialog, nullptr);
            formattingShown = true;
            // What the user sees a moment later.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
            QTest::qWait(100);
            // Drawn: light with dark text, not an unpainted black window.
            const QImage drawn = GrabFromScreen(dialog);
            const int dark = DarkPixels(drawn, drawn.rect());
            EXPECT_GT(dark, 20);
            EXPECT_LT(dark, drawn.width() * drawn.height() / 2);
            ExpectControlsInside(dialog);
            SaveShot(dialog, QStringLiteral("additional-report-formatting"));
        });
        std::unique_ptr<CAdditionalReportView> view = OpenAdditionalReportWithProgress(
            ":/reports/AdditionalReports/Recipe/Profile Comparison.xml", request);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(formattingShown);
        EXPECT_EQ(VisibleWindow(QStringLiteral("Formatting")), nullptr);
        EXPECT_EQ(messages,
                  std::vector<std::string>{"You must select a profile to view the Bar Graph report. "
                                           "Would you like to select a profile?"});
        messages.clear();
        document.AddView(view.get());
        view->resize(1000, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QTest::qWait(200);
        EXPECT_EQ(view->windowTitle(), QStringLiteral("Profile Comparison: Butter Shortbread"));
        const QImage shot = GrabFromScreen(view.get());
        ASSERT_FALSE(shot.isNull());
        EXPECT_GT(DarkPixels(shot, shot.rect()), 2000);
        ExpectControlsInside(view.get());
        SaveShot(view.get(), QStringLiteral("additional-report-bar-graph"));

        // Print: the system's print dialog; the user chooses a PDF file.
        const QString pdf = folder.filePath(QStringLiteral("bar-graph.pdf"));
        bool dialogDriven = false;
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            poll.stop();
            ExpectControlsInside(dialog);
            SaveShot(dialog, QStringLiteral("additional-report-print-dialog"));
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            const int pdfEntry =
                printers != nullptr ? printers->findText(QStringLiteral("PDF"), Qt::MatchContains) : -1;
            if (pdfEntry < 0 || file == nullptr || buttons == nullptr) {
                ADD_FAILURE() << "the print dialog offers no PDF file";
                dialog->reject();
                return;
            }
            printers->setCurrentIndex(pdfEntry);
            file->setText(pdf);
            dialogDriven = true;
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        poll.start();
        auto* print = view->findChild<QToolButton*>(QStringLiteral("reportPrint"));
        ASSERT_NE(print, nullptr);
        QTest::mouseClick(print, Qt::LeftButton);
        ASSERT_TRUE(dialogDriven);
        ASSERT_TRUE(QFile::exists(pdf));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* expected :
             {"Profile Comparison", "Butter Shortbread", "Test Kitchen", "Total Fat (g)", "% of Profile"})
            EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                       << content.toStdString();
        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
            QFile::remove(QDir(shots).filePath(QStringLiteral("bar-graph.pdf")));
            QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("bar-graph.pdf")));
        }

        // Export Analysis of the recipe into the file the user names.
        const QString analysis = folder.filePath(QStringLiteral("analysis.txt"));
        SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
            shown.selectFile(analysis);
            return mfc::IDOK;
        });
        ASSERT_TRUE(mfc::RouteCommand(view.get(), ID_EXPORT_ANALYSIS));
        SetFileDialogRunner({});
        QFile written(analysis);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().contains("Butter Shortbread"));
        document.RemoveView(view.get());
    }
    CAdditionalReportView::SetDefaultPrinterSource({});
    mfc::SetMessageBoxHandler({});
    CPersonDietLog::RestoreKinds(previousKinds);
    SetCompareValueLookups(previousLookups);
    request.Connection.reset();
    EXPECT_EQ(messages, std::vector<std::string>{});
}

KORVANA_ON_BOTH_BACKENDS(AdditionalReportPrintJourney);

long QueryLong(_ConnectionPtr connection, const std::wstring& sql)
{
    _RecordsetPtr rs = connection->Execute(sql, nullptr, 0);
    std::int64_t value = -1;
    if (rs != nullptr && !rs->GetEndOfFile())
        rs->GetValue(L"N").ToInt64(value);
    return static_cast<long>(value);
}

// The program itself: a stored recipe opened, its reports run from the task
// panel.
class AdditionalReportProgramJourney : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CUlvoMainFrame::SetAdditionalReportRunner({});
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
        CXTPTaskPanelGroup* group = frame->GetTaskPanel()->FindGroup(CTaskPanel::kUdidReportsGroup);
        ASSERT_NE(group, nullptr);
        for (int i = 0; i < group->GetItemCount(); ++i) {
            if (group->GetAt(i)->GetCaption() == caption) {
                frame->GetTaskPanel()->ClickItem(group->GetAt(i));
                QTest::qWait(200);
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

TEST_F(AdditionalReportProgramJourney, ProfileQuestionExportAndPrintFromTheTaskPanel)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    InstallItemEditors(app);
    InstallAdditionalReports(app);
    app.AddCommandTarget(std::make_unique<CExchangeCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    connection = app.OpenDatabaseConnection(0);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    env.messages.clear();
    const long key = QueryLong(
        connection,
        L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
    ASSERT_GT(key, 0);
    CBaseFoodDocument* document = app.OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
    ASSERT_NE(document, nullptr);
    QTest::qWait(200);
    const std::size_t windows = frame->GetChildFrames().size();

    // The bar graph needs a profile: declined, nothing opens.
    env.messageAnswer = mfc::IDNO;
    ClickTaskPanel(QStringLiteral("Profile Comparison"));
    const std::string question =
        "You must select a profile to view the Bar Graph report. Would you like to select a profile?";
    EXPECT_EQ(env.messages, std::vector<std::string>{question});
    EXPECT_EQ(frame->GetChildFrames().size(), windows);
    // Accepted: the recipe's editor opens on Compare To; the user cancels it.
    env.messages.clear();
    env.messageAnswer = mfc::IDYES;
    int sheets = 0;
    env.dialogAction = [&sheets](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CRecipePropertySheetXTP*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        ++sheets;
        ASSERT_NE(sheet->GetActivePage(), nullptr);
        EXPECT_EQ(sheet->GetActivePage()->GetDialogTemplateId(), IDD_COMPARE_TO_PAGE);
        sheet->show();
        if (QTest::qWaitForWindowExposed(sheet)) {
            QTest::qWait(100);
            SaveShot(sheet, QStringLiteral("additional-report-compare-to"));
        }
        sheet->PressButton(mfc::PSBTN_CANCEL);
    };
    ClickTaskPanel(QStringLiteral("Profile Comparison"));
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(env.messages, std::vector<std::string>{question});
    EXPECT_EQ(frame->GetChildFrames().size(), windows);
    // Once more, and the user takes the profile the page offers: the graph opens.
    env.messages.clear();
    env.dialogAction = [&sheets](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CRecipePropertySheetXTP*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        ++sheets;
        sheet->PressButton(mfc::PSBTN_OK);
    };
    ClickTaskPanel(QStringLiteral("Profile Comparison"));
    env.dialogAction = {};
    EXPECT_EQ(sheets, 2);
    EXPECT_EQ(env.messages, std::vector<std::string>{question});
    ASSERT_EQ(frame->GetChildFrames().size(), windows + 1);
    EXPECT_NE(dynamic_cast<CAdditionalReportView*>(frame->MDIGetActive()->GetActiveView()), nullptr);
    QTest::qWait(300);
    SaveShot(frame, QStringLiteral("additional-report-bar-graph-in-program"));
    int kind = 0;
    EXPECT_TRUE(dynamic_cast<CRecipe*>(document->GetBaseFood())->GetCompareType(kind));
    frame->MDIGetActive()->close();
    QTest::qWait(200);
    ASSERT_EQ(frame->GetChildFrames().size(), windows);

    // The analysis opens under the Formatting dialog, in a window of the recipe.
    env.messages.clear();
    bool formatting = false;
    QTimer::singleShot(
        0, [&formatting] { formatting = VisibleWindow(QStringLiteral("Formatting")) != nullptr; });
    ClickTaskPanel(QStringLiteral("Analysis"));
    EXPECT_TRUE(formatting);
    EXPECT_EQ(VisibleWindow(QStringLiteral("Formatting")), nullptr);
    ASSERT_EQ(frame->GetChildFrames().size(), windows + 1);
    mfc::CMDIChildWnd* report = frame->MDIGetActive();
    ASSERT_NE(report, nullptr);
    auto* view = dynamic_cast<CAdditionalReportView*>(report->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), document);
    QTest::qWait(300);
    SaveShot(frame, QStringLiteral("additional-report-analysis-in-program"));

    // Export: the recipe as an exchange file the user names.
    QTemporaryDir folder;
    const QString exchange = folder.filePath(QStringLiteral("apple-butter.qvx"));
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        EXPECT_EQ(dialog.GetDefaultExt(), "qvx");
        shown.selectFile(exchange);
        return mfc::IDOK;
    });
    ASSERT_TRUE(mfc::RouteCommand(report, CAdditionalReportView::kExportItemCommand));
    SetFileDialogRunner({});
    EXPECT_EQ(env.messages, std::vector<std::string>{"Export succeeded."});
    QFile written(exchange);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Apple butter"));
    // Export All is available as the program says: connected.
    mfc::CCmdUI exportAll(CAdditionalReportView::kExportAllCommand);
    mfc::UpdateCommandUI(report, exportAll);
    EXPECT_TRUE(exportAll.IsEnabled());

    // Print: the dialog starts on the program's printer; the user writes a PDF.
    const QString pdf = folder.filePath(QStringLiteral("analysis.pdf"));
    mfc::SetPrintDialogRunner([&pdf](mfc::CPrintDialog&, QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return mfc::IDOK;
    });
    ASSERT_TRUE(mfc::RouteCommand(report, ID_FILE_PRINT));
    mfc::SetPrintDialogRunner({});
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* expected : {"Nutrient Analysis", "Apple butter"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(env.errors.empty());
}

} // namespace
