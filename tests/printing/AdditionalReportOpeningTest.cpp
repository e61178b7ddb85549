// Opening an additional report the user's way and what its view offers
// beside showing it: the profile question of the bar graph and MyPlate
// reports, the "Formatting" dialog and its Cancel, opening a definition from
// a file dialog, the print dialog on the application's printer (a PDF file
// chosen there is written by the engine), and the export commands.

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "labelgen/core/LabelProxy.h"
#include "persons/Person.h"
#include "persons/PersonDietLog.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/WinApp.h"
#include "printing/additional/AdditionalReports.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "tests/printing/ReportFixture.h"
#include "tests/support/PdfPages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSizeF>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace report_test;

namespace {

// Opens reports through a fixture whose recipe and request are shared by the steps of a test, with
// runners answering the dialogs in the user's place. The message box handler, the dialog runners
// and the printer source are global hooks that refer to a test's local variables, so they are
// installed just before the step that needs them and cleared afterwards. Rows are stored under the
// recipe key plus the report's data type. Tests that open a report in a loop delete those rows
// after each case, so that the row counts start from none.
const char* const kAnalysis = ":/reports/AdditionalReports/Recipe/Analysis.xml";
const char* const kSpreadsheet = ":/reports/AdditionalReports/Recipe/Recipe Spreadsheet.xml";
const char* const kBarGraph = ":/reports/AdditionalReports/Recipe/Profile Comparison.xml";
const char* const kMyPlate = ":/reports/AdditionalReports/Recipe/MyPlate Food Groups.xml";

// Answers every message box with the answer given and keeps the texts.
class MessageAnswers
{
public:
    explicit MessageAnswers(int answer = mfc::IDOK)
    {
        // The handler keeps the address of this object, so the object has to stay where it is for
        // as long as the handler is installed.
        mfc::SetMessageBoxHandler([this, answer](mfc::MessageBoxRequest& request) {
            texts.push_back(request.text);
            return answer;
        });
    }
    // Installs an empty handler, not the one that was there before. Two of these objects therefore
    // cannot be nested: the end of the inner one would also silence the outer one.
    ~MessageAnswers() { mfc::SetMessageBoxHandler({}); }
    // A copy would not receive any texts, and its destructor would take the handler away from the
    // first object.
    MessageAnswers(const MessageAnswers&) = delete;
    MessageAnswers& operator=(const MessageAnswers&) = delete;
    std::vector<std::string> texts;
};

// Lets the pdftotext tool write to its standard output, which the "-" asks for, and returns that
// as UTF-8 text. An empty result can mean that the tool is not installed, ran longer than 20
// seconds or reported an error, as well as that the PDF holds no text.
std::string PdfText(const QString& path)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!text.waitForFinished(20000) || text.exitCode() != 0)
        return {};
    return QString::fromUtf8(text.readAllStandardOutput()).toStdString();
}

class AdditionalReportOpeningTest : public AdditionalReportRequestTest
{
protected:
    void SetUp() override
    {
        AdditionalReportRequestTest::SetUp();
        // Registering returns the table of constructors that was in force; it is kept so that
        // TearDown can put it back for the tests that follow.
        previousKinds_ = CPersonDietLog::RegisterKinds();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the kinds first, then the fixture underneath.
        CPersonDietLog::RestoreKinds(previousKinds_);
        AdditionalReportRequestTest::TearDown();
    }

    // The recipe is compared with a person from now on.
    void CompareWithAPerson()
    {
        auto person = std::make_unique<CPerson>(CItemKey(2'000'300, 1, CPerson::kDataType));
        ASSERT_TRUE(person->CreateLists());
        person->MakeUserItem();
        person->SetFirstName("Anna");
        person->GetProfile().Set(-1, 30.7, 170, 62.5, 1, 2, 0);
        // The recipe takes over the person, so nothing here may use the pointer afterwards.
        recipe_->SetComparePerson(std::move(person));
    }

    // Every row of the report, so that the next case starts from none.
    void DeleteReportRows(long reportKey)
    {
        // The transfer object needs a document to work on, but the deletion goes by report key and
        // owner alone, so an empty one will do.
        CRecipeReportDataXfer document;
        CSpreadsheetAdditionalReportDataXfer transfer(document);
        transfer.DeleteReportRows(conn_, reportKey, kOwner);
    }

    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousKinds_;
};

// One way through the profile question. The answer matters only when the question is asked, and
// the editor's result only when the answer is Yes. In the cases without a question both are set to
// refuse, so a question asked by mistake would also keep the report from opening.
struct ProfileCase
{
    const char* name;
    const char* report;
    // Added to the recipe key, this gives the key of the report's rows: 5 for the bar graph looks
    // under kRecipeKey + 5.
    int dataType;
    bool hasProfile;
    int answer;        // to the question, when it is asked
    int editor;        // 0 cancelled, 1 confirmed without a profile, 2 confirmed with one
    const char* asked; // the question, or null when none is asked
    bool opened;
};

// What decides is whether the recipe has a profile after the editor closes, not what the editor
// returned. With the editor value 1 the callback returns true but sets no person, and the report
// still does not open; with 2 it returns true and sets one, and the report opens.
TEST_P(AdditionalReportOpeningTest, BarGraphAndMyPlateAskForTheRecipesProfile)
{
    const char* const kBar =
        "You must select a profile to view the Bar Graph report. Would you like to select a profile?";
    const char* const kPlate =
        "You must select a profile to view the My Plate report. Would you like to select a profile?";
    const std::vector<ProfileCase> cases = {
        {"bar graph declined", kBarGraph, 5, false, mfc::IDNO, 2, kBar, false},
        {"bar graph, editor cancelled", kBarGraph, 5, false, mfc::IDYES, 0, kBar, false},
        {"bar graph, editor confirmed without a profile", kBarGraph, 5, false, mfc::IDYES, 1, kBar, false},
        {"bar graph, profile chosen", kBarGraph, 5, false, mfc::IDYES, 2, kBar, true},
        {"MyPlate declined", kMyPlate, 7, false, mfc::IDNO, 2, kPlate, false},
        {"MyPlate, profile chosen", kMyPlate, 7, false, mfc::IDYES, 2, kPlate, true},
        {"bar graph with a profile", kBarGraph, 5, true, mfc::IDNO, 0, nullptr, true},
        {"analysis needs none", kAnalysis, 2, false, mfc::IDNO, 0, nullptr, true},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The recipe is shared by all cases, so the person set by an earlier case is taken off
        // before this one starts.
        recipe_->SetCompareKind(0);
        if (c.hasProfile)
            CompareWithAPerson();
        int editorRuns = 0;
        // Stands in for the profile editor. It sees the current case by reference and so is
        // installed anew on each pass.
        request_.SelectProfile = [&] {
            ++editorRuns;
            if (c.editor == 2)
                CompareWithAPerson();
            return c.editor != 0;
        };
        // Declared outside the block because the recorder, and its list with it, ends inside.
        std::vector<std::string> texts;
        {
            MessageAnswers answers(c.answer);
            // Declared after the recorder and therefore destroyed before it, so a message shown
            // while the view closes would still be answered.
            std::unique_ptr<CAdditionalReportView> view = OpenAdditionalReport(c.report, request_, nullptr);
            EXPECT_EQ(view != nullptr, c.opened);
            texts = answers.texts;
        }
        const std::vector<std::string> asked =
            c.asked != nullptr ? std::vector<std::string>{c.asked} : std::vector<std::string>{};
        // Only the question: a declined report writes and shows nothing more.
        EXPECT_EQ(texts, asked);
        // The editor runs exactly once after a Yes. It stays closed after a No, and when no
        // question was asked.
        EXPECT_EQ(editorRuns, c.asked != nullptr && c.answer == mfc::IDYES ? 1 : 0);
        // A report that was refused must not leave rows behind, so the count is 0 there and 1 for
        // a report that opened.
        EXPECT_EQ(Rows(L"ReportDocumentRecipe", kRecipeKey + c.dataType, {L"Name"}).size(),
                  c.opened ? 1U : 0U);
        DeleteReportRows(kRecipeKey + c.dataType);
    }
}

// A progress display whose user asks to stop at the given step.
class StoppingProgress : public CIProgressDisplay
{
public:
    explicit StoppingProgress(int stopAt) : m_stopAt(stopAt) {}
    void SetText(std::string text) override { texts.push_back(std::move(text)); }
    // The text goes through SetText first, so the texts list holds the questions as well as plain
    // progress texts, in the order they came.
    bool ConfirmCancel(std::string text) override
    {
        SetText(std::move(text));
        // Counted before comparing, so the first question is number 1. With a stop at 3 the
        // answers are false, false, true; with 0 no question matches and the work runs to its end.
        return ++asked == m_stopAt;
    }
    void Step() override { ++steps; }
    std::vector<std::string> texts;
    int asked = 0;
    int steps = 0;

private:
    int m_stopAt;
};

// Each case stops one step later than the last. The rows are written between the third and the
// fourth question, so stops at 4 and 5 return no view but leave a row, which the loop deletes
// before the next case.
TEST_P(AdditionalReportOpeningTest, CancelStopsTheOpeningAtEveryStep)
{
    // Steps: report read; data type known; options made; rows written; all written.
    struct StopCase
    {
        int stopAt;
        bool rowsWritten;
    };
    for (const StopCase& c :
         std::vector<StopCase>{{1, false}, {2, false}, {3, false}, {4, true}, {5, true}}) {
        SCOPED_TRACE(c.stopAt);
        StoppingProgress progress(c.stopAt);
        // The request holds a plain pointer to this local object, so every pass has to set it
        // again.
        request_.Progress = &progress;
        MessageAnswers answers;
        EXPECT_EQ(OpenAdditionalReport(kAnalysis, request_, nullptr), nullptr);
        // No question follows the one that was answered with a stop.
        EXPECT_EQ(progress.asked, c.stopAt);
        // The step on which the user stops is counted too: a stop at 3 gives three steps, not two.
        EXPECT_EQ(progress.steps, c.stopAt);
        EXPECT_EQ(progress.texts.back(), "Formatting report...");
        EXPECT_EQ(Rows(L"ReportDocumentRecipe", kRecipeKey + 2, {L"Name"}).size(), c.rowsWritten ? 1U : 0U);
        // The user asked for the stop, so it is not reported as an error.
        EXPECT_EQ(answers.texts, std::vector<std::string>{});
        DeleteReportRows(kRecipeKey + 2);
    }
    // Nobody stops it: five steps, and the view is made.
    StoppingProgress progress(0);
    // The display of the last pass is gone by now; the request needs a live one before it is used
    // again.
    request_.Progress = &progress;
    EXPECT_NE(OpenAdditionalReport(kAnalysis, request_, nullptr), nullptr);
    EXPECT_EQ(progress.steps, 5);
    // The local display ends with this test, and the request must not go on pointing to it.
    request_.Progress = nullptr;
}

// The dialog's widget while it is shown.
QWidget* FormattingDialog()
{
    // Qt lists hidden top-level widgets too, so the visibility test is what tells a shown dialog
    // from one that was only closed. Null means that no such dialog is on screen, which the test
    // below also uses to check that it went away.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == QStringLiteral("Formatting"))
            return widget;
    }
    return nullptr;
}

// The opening blocks until it is done, so the test cannot look at the dialog from the outside. A
// zero timer is queued beforehand and fires from the event loop while the dialog is up; there it
// reads the text and the bar and, in the second pass, presses Cancel.
TEST_P(AdditionalReportOpeningTest, FormattingDialogShowsUntilTheViewIsMadeAndCancelStopsIt)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "run through");
        std::string shownText;
        int shownStep = -1;
        // Runs when the dialog is first drawn, before the work starts.
        QTimer::singleShot(0, [&] {
            // A failed ASSERT leaves only this lambda. The two values then keep their starting
            // contents, and the checks after the opening fail as well.
            QWidget* dialog = FormattingDialog();
            ASSERT_NE(dialog, nullptr);
            shownText = dialog->findChild<QLabel*>(QStringLiteral("IDC_PROGRESS_TEXT"))->text().toStdString();
            shownStep = dialog->findChild<QProgressBar*>(QStringLiteral("IDC_PROGRESS_BAR"))->value();
            // The click comes before the first step of the work, so this pass tests a cancel at
            // the earliest moment.
            if (cancel)
                dialog->findChild<QPushButton*>(QStringLiteral("IDCANCEL"))->click();
        });
        // Yes confirms the cancel question. In the pass without a cancel the question must not
        // come up, and the empty list of texts below proves it.
        MessageAnswers answers(mfc::IDYES);
        std::unique_ptr<CAdditionalReportView> view =
            OpenAdditionalReportWithProgress(kAnalysis, request_, nullptr);
        EXPECT_EQ(view == nullptr, cancel);
        EXPECT_EQ(shownText, "Formatting report...");
        // The bar still stands at 0, which shows that the dialog was up before any step was
        // counted.
        EXPECT_EQ(shownStep, 0);
        EXPECT_EQ(answers.texts, cancel ? std::vector<std::string>{"Are you sure you want to cancel?"}
                                        : std::vector<std::string>{});
        EXPECT_EQ(FormattingDialog(), nullptr);
        // The dialog served as the progress display during the opening. It no longer exists, so
        // the request must have let go of it.
        EXPECT_EQ(request_.Progress, nullptr);
        DeleteReportRows(kRecipeKey + 2);
    }
}

// The result is 1 when the chosen definition was opened and 2 when the dialog was cancelled.
TEST(AdditionalReportRuntime, OpensTheDefinitionChosenInTheFileDialog)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("Analysis.xml"));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(kAnalysis), copy));
    CReportRuntime runtime;
    // A report of data type 1 is held first, so the type 2 found after the dialog can only come
    // from the chosen file.
    ASSERT_EQ(runtime.OpenReport(kSpreadsheet), 1);
    std::vector<std::string> folders;
    std::vector<std::string> filters;
    // The runner reads this by reference, so setting it to false turns the next dialog into a
    // cancelled one without installing another runner.
    bool choose = true;
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        folders.push_back(dialog.m_ofn.lpstrInitialDir);
        filters.push_back(dialog.GetFilter());
        EXPECT_TRUE(dialog.IsOpenDialog());
        if (!choose)
            return mfc::IDCANCEL;
        // The choice is made in the Qt dialog itself, as a user would make it; the return value
        // only says which button closed it.
        shown.selectFile(copy);
        return mfc::IDOK;
    });
    EXPECT_EQ(runtime.OpenReportFromDialog(folder.path().toStdString()), 1);
    ASSERT_NE(runtime.GetReport(), nullptr);
    EXPECT_EQ(runtime.GetDataType(), 2);
    // Cancelled: the report held before is closed all the same.
    choose = false;
    EXPECT_EQ(runtime.OpenReportFromDialog(folder.path().toStdString()), 2);
    EXPECT_EQ(runtime.GetReport(), nullptr);
    SetFileDialogRunner({});
    // Two equal entries: both calls, the cancelled one included, showed the dialog and started it
    // in the folder passed in.
    EXPECT_EQ(folders, (std::vector<std::string>(2, folder.path().toStdString())));
    // An MFC filter string is made of pairs of description and pattern separated by bars, with a
    // double bar at its end.
    EXPECT_EQ(filters, (std::vector<std::string>(2, "Report Files (*.xml)|*.xml||")));
}

// Pairs the printer's setting with what must come out of it. The two orientations are kept apart
// because a report can insist on its own: the spreadsheet prints landscape on a printer set to
// portrait.
struct PrintCase
{
    const char* name;
    const char* report;
    bool printerLandscape;
    QPageLayout::Orientation printed;
    // The paper of the application's printer, and the page printed on it
    // (width by height in inches as it lies).
    QPageSize::PageSizeId paper;
    QSizeF page;
};

// The analysis follows the printer's orientation, while the spreadsheet lies landscape even on a
// portrait printer. The paper always comes from the printer: legal paper of 8.5 by 14 inches
// becomes a page of 14 by 8.5 for the spreadsheet.
TEST_P(AdditionalReportOpeningTest, PrintStartsOnTheApplicationsPrinterAndWritesTheChosenPdf)
{
    const std::vector<PrintCase> cases = {
        {"analysis, portrait printer", kAnalysis, false, QPageLayout::Portrait, QPageSize::Letter, {8.5, 11}},
        {"analysis, landscape printer",
         kAnalysis,
         true,
         QPageLayout::Landscape,
         QPageSize::Letter,
         {11, 8.5}},
        {"spreadsheet, portrait printer",
         kSpreadsheet,
         false,
         QPageLayout::Landscape,
         QPageSize::Letter,
         {11, 8.5}},
        {"analysis, landscape A4 printer",
         kAnalysis,
         true,
         QPageLayout::Landscape,
         QPageSize::A4,
         {297 / 25.4, 210 / 25.4}},
        {"spreadsheet, portrait legal printer",
         kSpreadsheet,
         false,
         QPageLayout::Landscape,
         QPageSize::Legal,
         {14, 8.5}},
    };
    QTemporaryDir folder;
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the report is opened, so that this choice is in force from the opening
        // through to the printing.
        CAdditionalReportView::SetDefaultPrinterSource([&c] {
            return CReportPrinterChoice{"Office Laser", c.printerLandscape, QPageSize(c.paper)};
        });
        std::unique_ptr<CAdditionalReportView> view = OpenAdditionalReport(c.report, request_, nullptr);
        ASSERT_NE(view, nullptr);
        // A name that the printer source does not give. Finding "Office Laser" after printing then
        // proves that the application's printer replaced the one held in the report.
        view->GetRuntime()->GetReport()->PrinterName = "Label Printer";
        const QString pdf = folder.filePath(QString::fromUtf8(c.name) + QStringLiteral(".pdf"));
        std::vector<QPageLayout::Orientation> offered;
        mfc::SetPrintDialogRunner([&](mfc::CPrintDialog&, QPrinter* printer) {
            // Read before the output is changed below, so it is the orientation with which the
            // dialog was offered.
            offered.push_back(printer->pageLayout().orientation());
            // The user picks a PDF file instead of the printer.
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return mfc::IDOK;
        });
        // This compares pointers, not text. It works because the case table holds this very
        // constant; a string with the same characters stored elsewhere would not match.
        if (c.report == kSpreadsheet) {
            // The viewer's own Print button goes the same way.
            auto* button = view->findChild<QToolButton*>(QStringLiteral("reportPrint"));
            ASSERT_NE(button, nullptr);
            button->click();
        } else {
            ASSERT_TRUE(mfc::RouteCommand(view.get(), ID_FILE_PRINT));
        }
        mfc::SetPrintDialogRunner({});
        CAdditionalReportView::SetDefaultPrinterSource({});
        EXPECT_EQ(view->GetRuntime()->GetReport()->PrinterName, "Office Laser");
        EXPECT_EQ(offered, std::vector<QPageLayout::Orientation>{c.printed});
        ASSERT_TRUE(QFile::exists(pdf));
        // Every page on the printer's paper, turned as the report asks.
        const std::vector<QSizeF> pages = korvana::test::PdfPageSizes(pdf);
        // Without a page the loop below would check nothing and still pass.
        ASSERT_FALSE(pages.empty());
        for (const QSizeF& page : pages) {
            // PDF sizes are in points, 72 to the inch: 11 inches are 792 points, and the 297 mm of
            // A4 are about 841.9. One point of difference is allowed for rounding.
            EXPECT_NEAR(page.width(), c.page.width() * 72, 1.0);
            EXPECT_NEAR(page.height(), c.page.height() * 72, 1.0);
        }
        const std::string text = PdfText(pdf);
        // An empty text is passed over, because pdftotext may not be present on the machine. The
        // page sizes have been checked without it.
        if (!text.empty()) {
            EXPECT_NE(text.find("Shortbread"), std::string::npos) << text;
        }
        DeleteReportRows(kRecipeKey + view->GetRuntime()->GetDataType());
    }
    // Cancelled: nothing is written.
    std::unique_ptr<CAdditionalReportView> view = OpenAdditionalReport(kAnalysis, request_, nullptr);
    ASSERT_NE(view, nullptr);
    mfc::SetPrintDialogRunner([](mfc::CPrintDialog&, QPrinter*) { return mfc::IDCANCEL; });
    // The folder already holds the PDFs of the cases above, so the number of files is compared
    // before and after, not with zero.
    const int before = static_cast<int>(QDir(folder.path()).entryList(QDir::Files).size());
    ASSERT_TRUE(mfc::RouteCommand(view.get(), ID_FILE_PRINT));
    mfc::SetPrintDialogRunner({});
    EXPECT_EQ(static_cast<int>(QDir(folder.path()).entryList(QDir::Files).size()), before);
}

// With no printer of its own the report asks the application's printer: the
// paper and orientation of Print Setup hold for the printed pages.
TEST_P(AdditionalReportOpeningTest, PrintFollowsTheProgramsPrinterSetup)
{
    // No printer source is installed in this test, so the layout set here is the only place the
    // report can take A4 and landscape from.
    mfc::AppPrinter().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                                QMarginsF(6, 6, 6, 6), QPageLayout::Millimeter));
    std::unique_ptr<CAdditionalReportView> view = OpenAdditionalReport(kAnalysis, request_, nullptr);
    ASSERT_NE(view, nullptr);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("analysis.pdf"));
    QPageLayout offered;
    mfc::SetPrintDialogRunner([&](mfc::CPrintDialog&, QPrinter* printer) {
        // The whole layout is kept, so that paper and orientation can both be checked after the
        // printer has been switched to a PDF file.
        offered = printer->pageLayout();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return mfc::IDOK;
    });
    ASSERT_TRUE(mfc::RouteCommand(view.get(), ID_FILE_PRINT));
    mfc::SetPrintDialogRunner({});
    // This printer is shared by the whole program. It is reset before the page checks, because the
    // ASSERT among them can end the test early.
    mfc::ResetAppPrinter();
    EXPECT_EQ(offered.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(offered.orientation(), QPageLayout::Landscape);
    const std::vector<QSizeF> pages = korvana::test::PdfPageSizes(pdf);
    ASSERT_FALSE(pages.empty());
    for (const QSizeF& page : pages) {
        EXPECT_NEAR(page.width(), 297 / 25.4 * 72, 1.0);
        EXPECT_NEAR(page.height(), 210 / 25.4 * 72, 1.0);
    }
    EXPECT_NE(PdfText(pdf).find("Shortbread"), std::string::npos);
    DeleteReportRows(kRecipeKey + view->GetRuntime()->GetDataType());
}

// The view the report was opened from: it exports the item its own way and
// analyses the recipe.
class SourceView : public mfc::CView, public CUlvoView
{
public:
    explicit SourceView(CBaseFoodInterface* item) : CUlvoView(0, true), m_item(item)
    {
        BeginMessageMap();
        // The view answers the command itself and only counts, so the test can tell this route
        // from an export of the document's item, which opens a file dialog.
        OnCommand(CAdditionalReportView::kExportItemCommand, [this] { ++exports; });
    }
    std::string GetReportText(char) override { return {}; }
    void UpdateView() override {}
    CBaseFoodInterface* GetAnalysisBaseFood() override { return m_item; }
    int exports = 0;

private:
    // Borrowed from the caller, who has to keep the item alive for as long as the view.
    CBaseFoodInterface* m_item;
};

// The same two commands are sent twice: first while the source view exists, then after it has
// closed. In between there is neither a source view nor a document, and Export Analysis must be
// greyed.
TEST_P(AdditionalReportOpeningTest, ExportCommandsActThroughTheSourceViewOrTheDocument)
{
    // Held by pointer so that the test can close this view halfway through, while the report's
    // view stays open.
    auto source = std::make_unique<SourceView>(recipe_.get());
    request_.SourceView = source.get();
    std::unique_ptr<CAdditionalReportView> view = OpenAdditionalReport(kAnalysis, request_, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSourceView(), source.get());

    // Export: the source view's own export.
    ASSERT_TRUE(mfc::RouteCommand(view.get(), CAdditionalReportView::kExportItemCommand));
    EXPECT_EQ(source->exports, 1);

    // Export Analysis: the recipe the source view analyses, into the file the user names.
    QTemporaryDir folder;
    const QString analysis = folder.filePath(QStringLiteral("analysis.txt"));
    int dialogs = 0;
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        ++dialogs;
        // Both exports come through this one runner. The default extension tells them apart: "qvx"
        // belongs to the item, and any other gets the analysis file.
        shown.selectFile(dialog.GetDefaultExt() == "qvx" ? folder.filePath(QStringLiteral("item.qvx"))
                                                         : analysis);
        return mfc::IDOK;
    });
    ASSERT_TRUE(mfc::RouteCommand(view.get(), ID_EXPORT_ANALYSIS));
    QFile written(analysis);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Shortbread"));
    written.close();

    // The source view is closed: the document's item is exported and analysed.
    source.reset();
    // The report's view does not keep a stale pointer: once the source view is destroyed it
    // reports none.
    EXPECT_EQ(view->GetSourceView(), nullptr);
    mfc::CCmdUI state(ID_EXPORT_ANALYSIS);
    mfc::UpdateCommandUI(view.get(), state);
    EXPECT_FALSE(state.IsEnabled());
    CRecipeDoc document;
    // The document lives on the stack, and an MFC document deletes itself when its last view is
    // removed unless this is switched off.
    document.m_bAutoDelete = false;
    // A copy, so that the document does not hold the recipe belonging to the fixture.
    document.SetBaseFood(recipe_->Clone());
    document.AddView(view.get());
    mfc::UpdateCommandUI(view.get(), state);
    EXPECT_TRUE(state.IsEnabled());
    {
        // Without the program's connection the export says why it failed.
        MessageAnswers answers;
        ASSERT_TRUE(mfc::RouteCommand(view.get(), CAdditionalReportView::kExportItemCommand));
        EXPECT_EQ(answers.texts,
                  std::vector<std::string>{"Export failed. Failed to open database connection."});
    }
    // The file of the first export is removed, so that finding it again proves the second export
    // wrote it.
    QFile::remove(analysis);
    ASSERT_TRUE(mfc::RouteCommand(view.get(), ID_EXPORT_ANALYSIS));
    EXPECT_TRUE(QFile::exists(analysis));
    SetFileDialogRunner({});
    // The first analysis, the item's export that then failed, and the second analysis. The export
    // by the source view showed no dialog, or there would be four.
    EXPECT_EQ(dialogs, 3);
    // The view is still owned by the pointer above, so it is unhooked from the document before
    // either of them ends.
    document.RemoveView(view.get());
}

TEST(AdditionalReportViewCommands, ExportAllIsTheApplicationsCommand)
{
    CAdditionalReportView view;
    mfc::CCmdUI state(CAdditionalReportView::kExportAllCommand);
    // Without an application there is nothing to export.
    mfc::UpdateCommandUI(&view, state);
    EXPECT_FALSE(state.IsEnabled());

    class ExportAll : public mfc::CCmdTarget
    {
    public:
        // Takes references, because the object is handed over to the application below and the
        // test still needs to switch the state and read the count.
        ExportAll(bool& connected, int& runs)
        {
            BeginMessageMap();
            OnCommand(CAdditionalReportView::kExportAllCommand, [&runs] { ++runs; });
            OnUpdateCommandUI(CAdditionalReportView::kExportAllCommand,
                              [&connected](mfc::CCmdUI* ui) { ui->Enable(connected); });
        }
    };
    bool connected = false;
    int runs = 0;
    // Created only now: the check above needs a time without an application, and from here on the
    // view finds one to route the command to.
    mfc::CWinApp application;
    application.AddCommandTarget(std::make_unique<ExportAll>(connected, runs));
    for (const bool on : {false, true}) {
        connected = on;
        mfc::CCmdUI update(CAdditionalReportView::kExportAllCommand);
        mfc::UpdateCommandUI(&view, update);
        EXPECT_EQ(update.IsEnabled(), on);
    }
    // The loop ended with connected set to true, so the command is enabled when it is run.
    ASSERT_TRUE(mfc::RouteCommand(&view, CAdditionalReportView::kExportAllCommand));
    // The update calls above only asked for the state; the single run comes from the routed
    // command.
    EXPECT_EQ(runs, 1);
}

KORVANA_ON_BOTH_BACKENDS(AdditionalReportOpeningTest);

} // namespace
