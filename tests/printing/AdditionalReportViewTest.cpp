// The additional-report view over a sample recipe: the page header and
// footer follow the user's settings, missing report objects are reported as
// the view promises, manual update holds the rows until "Update", and the
// report prints to PDF with the recipe's texts.

#include "app/ProgressDlg.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "printing/PrintProgress.h"
#include "printing/additional/AdditionalReports.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "tests/printing/ReportFixture.h"
#include "tests/support/ProgressWindowWatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace report_test;
using reportengine::CReport;
using reportengine::CReportObject;

namespace {

// Default report for Open(). The ":/" prefix makes it a Qt resource, so it is read from the
// program and not from a path on disk.
const char* const kAnalysis = ":/reports/AdditionalReports/Recipe/Analysis.xml";

// Answers each message box with IDOK and keeps its text, so a test neither blocks on a dialog nor
// misses one. The handler captures this, so the recorder must stay at one address while it is
// installed, and the destructor replaces it with an empty handler.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            texts.push_back(request.text);
            return mfc::IDOK;
        });
    }
    ~MessageRecorder() { mfc::SetMessageBoxHandler({}); }
    // A copy would not be the object the handler writes to, and its destructor would remove the
    // handler while the original still needs it.
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    // Texts in the order the boxes were raised. Tests compare the whole vector, so an extra,
    // missing or reordered message fails as well as a wrong one.
    std::vector<std::string> texts;
};

class AdditionalReportViewTest : public AdditionalReportRequestTest
{
protected:
    // Returns null when no view could be opened, so callers assert before using it. The view has
    // no parent and belongs to the caller. It is shown because Qt reports child widgets as not
    // visible until their window is, and the manual-update test checks isVisible() on the
    // controls.
    std::unique_ptr<CAdditionalReportView> Open(const std::string& path = kAnalysis)
    {
        auto view = OpenAdditionalReport(path, request_, nullptr);
        if (view) {
            view->resize(900, 700);
            view->show();
        }
        return view;
    }

    // Looks in the main report first and then inside the "PageHeader" subreport of the page header
    // area, which is where header objects may live. The result is null when neither holds the
    // name; the error text is dropped because the tests judge only the pointer.
    static CReportObject* Find(CAdditionalReportView& view, const std::string& name)
    {
        CReport& report = *view.GetRuntime()->GetReport();
        if (CReportObject* object = report.FindObjectByName(name))
            return object;
        std::string error;
        CReportObject* header =
            CReport::FindReportObject(report.FindArea(reportengine::kPageHeaderArea),
                                      reportengine::kSubreportObject, "PageHeader", error);
        return header != nullptr ? header->OpenSubreport()->FindObjectByName(name) : nullptr;
    }

    // Gives the first section of the main report's page header area, not one inside the subreport.
    // The area must exist and have a section, and the pointer is good only while the view's report
    // lives.
    static const reportengine::CReportSection* HeaderSection(CAdditionalReportView& view)
    {
        CReport& report = *view.GetRuntime()->GetReport();
        return report.FindArea(reportengine::kPageHeaderArea)->Sections.front().get();
    }

    // As a member of the derived fixture it is built after the base fixture and destroyed before
    // it, so it records the test body but not the base's own construction.
    MessageRecorder messages_;
};

// One pair of header settings with the outcome expected from it: whether the section as a whole is
// shown, and whether the text in it is.
struct HeaderCase
{
    const char* name;
    int showText;
    int showBitmap;
    bool sectionShown;
    bool textShown;
};

TEST_P(AdditionalReportViewTest, PageHeaderFollowsTheSettings)
{
    const std::vector<HeaderCase> cases = {
        {"neither", 0, 0, false, false},
        {"text only", 1, 0, true, true},
        {"picture only", 0, 1, true, false},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        prefs_.AdditionalRptsHdrShowText = c.showText;
        prefs_.AdditionalRptsHdrShowBitmap = c.showBitmap;
        prefs_.AdditionalRptsHdrText = "Test Kitchen";
        prefs_.AdditionalRptsHdrTextInchLeft = 2.5;
        prefs_.AdditionalRptsHdrTextInchTop = 0.25;
        prefs_.AdditionalRptsHdrTextInchWidth = 3;
        prefs_.AdditionalRptsHdrTextInchHeight = 0.5;
        // No header picture file: a picture of no size stays suppressed.
        prefs_.AdditionalRptsHdrBmpFilepath = "/nonexistent/header.bmp";
        // A fresh view is opened for each case after the settings are in place, so suppression
        // flags from an earlier case cannot carry over.
        auto view = Open();
        ASSERT_TRUE(view);
        EXPECT_EQ(!HeaderSection(*view)->Suppress, c.sectionShown);
        CReportObject* text = Find(*view, "HeaderText");
        ASSERT_NE(text, nullptr);
        // With the section suppressed the flags of the objects inside it make no visible
        // difference, so they are checked only when it is shown. In the "picture only" case the
        // section stays shown although both of its objects are suppressed: the setting decides,
        // not whether the picture loaded.
        if (c.sectionShown) {
            EXPECT_EQ(!text->Suppress, c.textShown);
            EXPECT_TRUE(Find(*view, "HeaderBitmap")->Suppress);
        }
        if (c.textShown) {
            EXPECT_EQ(text->GetText(), "Test Kitchen");
            // Settings are in inches and report positions in units of 1440 to the inch: 2.5 gives
            // 3600, 0.25 gives 360, 3 gives 4320 and 0.5 gives 720.
            EXPECT_EQ(text->Left, 3600);
            EXPECT_EQ(text->Top, 360);
            EXPECT_EQ(text->Width, 4320);
            EXPECT_EQ(text->Height, 720);
        }
    }
    // The picture path that does not exist must not raise a message box in any of the cases.
    EXPECT_EQ(messages_.texts, std::vector<std::string>{});
}

TEST_P(AdditionalReportViewTest, FooterFieldsFollowTheSettings)
{
    // One setting differs from the other two, so a footer that showed or hid all its fields alike
    // would fail.
    prefs_.AdditionalRptsFooterShowDate = 0;
    prefs_.AdditionalRptsFooterShowTime = 1;
    prefs_.AdditionalRptsFooterShowPageNum = 1;
    auto view = Open();
    ASSERT_TRUE(view);
    EXPECT_TRUE(Find(*view, "DataDate")->Suppress);
    EXPECT_FALSE(Find(*view, "DataTime")->Suppress);
    EXPECT_FALSE(Find(*view, "PageNofM")->Suppress);
    EXPECT_EQ(view->GetFrameCaption(), "Analysis: Shortbread");
}

// The view is built under the main window before it gets a child frame: its
// caption must not become the main window's.
TEST_P(AdditionalReportViewTest, AnUnplacedViewLeavesTheMainWindowsCaption)
{
    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Korvana Pro"));
    // Open() is not used here because it passes no parent, and the parent is what this test is
    // about.
    auto view = OpenAdditionalReport(kAnalysis, request_, &mainWindow);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetFrameCaption(), "Analysis: Shortbread");
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Korvana Pro"));
    // A refresh is a second chance for the caption to reach the parent window, so the title is
    // checked again after it.
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("Korvana Pro"));
    // A Qt parent deletes its remaining children, so the view has to go before mainWindow or it
    // would be deleted twice. Declaring mainWindow first gives the same order if the test leaves
    // early.
    view.reset();
}

// A report without the page-header subreport, whose footer lacks PageNofM
// and holds a text named DataTime.
const char* const kIncomplete = R"(<report name="Bare">
  <parameter name="ReportKey"/><parameter name="OwnerId"/>
  <parameter name="DocumentType"/><parameter name="NumberOfDays" type="text"/>
  <area kind="reportHeader"><section height="300"><text name="UlvoDataType" suppress="true">3</text></section></area>
  <area kind="pageHeader"><section height="300"><text name="Title" width="3000" height="300">Bare</text></section></area>
  <area kind="pageFooter"><section height="300">
    <field name="DataDate" special="DataDate" width="2000" height="300"/>
    <text name="DataTime" left="2000" width="2000" height="300">time</text>
  </section></area>
</report>)";

TEST_P(AdditionalReportViewTest, MissingObjectsAreReportedOnceOrAtEveryUpdate)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Bare.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kIncomplete);
    // Closing flushes the buffered text; the view opens the file by its path and could otherwise
    // read it incomplete.
    file.close();
    // Its data type is the single-nutrient report's, which needs a nutrient.
    request_.SingleNutrientKey = kFat;
    auto view = Open(path.toStdString());
    ASSERT_TRUE(view);
    // The order matters: the header message comes first, then the footer ones. DataDate is present
    // as a field and so brings no message.
    const std::vector<std::string> initial = {
        "Report is missing page header subreport section. ",
        "The object \"DataTime\" is not the expected kind of object. The object was Text Object kind.  "
        "Expected "
        "Field Object kind. ",
        " The object \"PageNofM\" was not found.",
    };
    EXPECT_EQ(messages_.texts, initial);
    // Dropping the opening messages leaves only those of the update: the header message comes
    // again, while the two footer messages belong to opening alone.
    messages_.texts.clear();
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(messages_.texts, std::vector<std::string>{"Report is missing page header subreport section. "});
}

// Judges the update by the stored rows and not by the screen: the recipe is renamed in memory, and
// the name read back through Rows() tells whether the rows were written again.
TEST_P(AdditionalReportViewTest, ManualUpdateHoldsTheRowsUntilUpdate)
{
    auto view = Open();
    ASSERT_TRUE(view);
    auto* manual = view->findChild<QCheckBox*>(QStringLiteral("IDC_ADDITIONAL_REPORT_MANUAL_UPDATE"));
    auto* update = view->findChild<QPushButton*>(QStringLiteral("IDC_ADDITIONAL_REPORT_UPDATE"));
    auto* current = view->findChild<QLabel*>(QStringLiteral("IDC_ADDITIONAL_REPORT_CURRENT"));
    auto* modified = view->findChild<QLabel*>(QStringLiteral("IDC_ADDITIONAL_REPORT_MODIFIED"));
    // findChild() gives null for a missing name or another widget type, so all four are checked
    // before use.
    ASSERT_TRUE(manual && update && current && modified);
    EXPECT_FALSE(update->isVisible());

    // Automatic: an update writes the rows again.
    recipe_->SetName("Butter Biscuits");
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(Rows(L"ReportDocumentRecipe", kRecipeKey + 2, {L"Name"}),
              std::vector<std::string>{"Butter Biscuits"});

    // Switching to manual brings out the Update button and the "current" label; "modified" stays
    // hidden because nothing has changed since the last write.
    QTest::mouseClick(manual, Qt::LeftButton);
    EXPECT_TRUE(view->IsManualUpdate());
    EXPECT_TRUE(update->isVisible());
    EXPECT_TRUE(current->isVisible());
    EXPECT_FALSE(modified->isVisible());
    recipe_->SetName("Shortbread Fingers");
    view->OnUpdate(nullptr, 0, nullptr);
    // The recipe is already "Shortbread Fingers" here, so the old name in the row shows that the
    // update was held back.
    EXPECT_EQ(Rows(L"ReportDocumentRecipe", kRecipeKey + 2, {L"Name"}),
              std::vector<std::string>{"Butter Biscuits"});
    QTest::mouseClick(update, Qt::LeftButton);
    EXPECT_EQ(Rows(L"ReportDocumentRecipe", kRecipeKey + 2, {L"Name"}),
              std::vector<std::string>{"Shortbread Fingers"});
    EXPECT_TRUE(update->isEnabled());
    EXPECT_EQ(messages_.texts, std::vector<std::string>{});
}

TEST_P(AdditionalReportViewTest, PrintsToPdfWithTheRecipesTexts)
{
    auto view = Open();
    ASSERT_TRUE(view);
    QTemporaryDir folder;
    const std::string pdf = folder.filePath(QStringLiteral("analysis.pdf")).toStdString();
    std::string error;
    ASSERT_TRUE(view->ExportPdf(pdf, error)) << error;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
    // A program that cannot be started also makes waitForFinished() return false, so a missing
    // tool fails the test here instead of leaving empty text for the checks below.
    if (!text.waitForFinished(20000) || text.exitCode() != 0)
        FAIL() << "pdftotext is not available (tools/install-deps installs it)";
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    // Each text is looked for on its own, so the order in which pdftotext emits the page does not
    // matter.
    for (const char* expected : {"Nutrient Analysis", "Shortbread", "Fat (g)", "42.0", "Chill before baking"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected;
}

// A print that runs longer than a moment shows the program's progress window
// with the page going out; Cancel, once confirmed, stops the print and leaves
// no file behind, and the window goes with the job.
TEST_P(AdditionalReportViewTest, APrintShowsItsProgressAndCancelLeavesNoFile)
{
    auto view = Open();
    ASSERT_TRUE(view);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("analysis.pdf"));
    // Takes the place of the print dialog: it points the printer at a PDF file and answers IDOK,
    // so no dialog waits and no real printer is used.
    mfc::SetPrintDialogRunner([&](mfc::CPrintDialog&, QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return mfc::IDOK;
    });
    korvana::test::ExpectPrintShowsProgressAndCancelLeavesNoFile(pdf, "Printing page 1 of ",
                                                                 [&]() -> std::optional<bool> {
                                                                     // The empty optional hands the helper no success or
                                                                     // failure value for the print.
                                                                     view->OnFilePrint();
                                                                     return std::nullopt;
                                                                 });
    // The runner refers to the local pdf path, so it must be removed before the test returns.
    mfc::SetPrintDialogRunner({});
}

// Value-parameterized tests run only once their suite is instantiated; without this line the
// TEST_P bodies above would not be executed.
KORVANA_ON_BOTH_BACKENDS(AdditionalReportViewTest);

} // namespace
