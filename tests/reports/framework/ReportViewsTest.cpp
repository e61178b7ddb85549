// Report views and their printing: margins and scale from the preferences,
// the print ids a document type prints, the column layouts kept per view
// class in "ReportControls.xml", the PDF file name, and a recipe's document
// report printed to PDF through the print-report dialog (its section list,
// page count, Cancel and Print Preview), with the report printer back as it
// was on every way out.

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/ProgressDlg.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/Yield.h"
#include "foundation/services/ProgressDisplay.h"
#include "labelgen/core/LabelProxy.h"
#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/PrintFile.h"
#include "platform/mfc/PrintPreview.h"
#include "platform/mfc/WinApp.h"
#include "platform/reportengine/Report.h"
#include "platform/reportengine/ReportViewer.h"
#include "printing/PrintProgress.h"
#include "printing/RecordingDC.h"
#include "printing/ReportPrintDemo.h"
#include "printing/ReportPrintJob.h"
#include "printing/ReportsPrinter.h"
#include "printing/TableReportSource.h"
#include "reports/framework/PDFPrinter.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/framework/RecipeItemsReport.h"
#include "reports/framework/ReportChildFrame.h"
#include "reports/framework/ReportSectionList.h"
#include "resources/resource.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// Copies the braces into the program's own list type and keeps their order, so Ids({31, 32, 34})
// gives a list whose first entry is 31. Empty braces give an empty list, which the cases use for a
// report with no section selected.
CLongVector Ids(std::initializer_list<int> ids)
{
    CLongVector list;
    for (const int id : ids)
        list.Add(id);
    return list;
}

// The way back from Ids: the ids become a plain vector that gtest can compare and print entry by
// entry. Order counts in that comparison, so a test that uses it also checks the sequence of the
// sections.
std::vector<int> Vector(const CLongVector& ids)
{
    std::vector<int> out;
    for (int i = 0; i < ids.GetCount(); ++i)
        out.push_back(ids.GetAt(i));
    return out;
}

// Truncation shows in the values between two thousandths: 0.7505 inches is 750.5 thousandths and
// must give 750, and 1.9999 inches is 1999.9 and must give 1999, where rounding would give 2000.
// The whole values 0.75, 0.5 and 0 must come through unchanged.
TEST(ReportViews, MarginsAreThousandthsOfAnInchTruncated)
{
    const struct
    {
        double inches;
        int thousandths;
    } cases[] = {{0.75, 750}, {0.7505, 750}, {0.0, 0}, {1.9999, 1999}, {0.5, 500}};
    for (const auto& c : cases)
        EXPECT_EQ(MarginToThousandths(c.inches), c.thousandths) << c.inches;
}

// A combined id is replaced in place by its two halves, so what follows it moves back one
// position: {31, 53, 39} becomes {31, 54, 55, 39}, and 18 becomes 19 and 20 in the same way. A
// list with neither id, or an empty one, comes back as it was.
TEST(ReportViews, TheCaloriesAndFatsBarGraphsPrintAsTheirTwoHalves)
{
    const struct
    {
        std::initializer_list<int> selected;
        std::vector<int> printed;
    } cases[] = {{{31, 53, 39}, {31, 54, 55, 39}}, {{4, 18}, {4, 19, 20}}, {{32, 34}, {32, 34}}, {{}, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(Vector(ExpandPrintSectionIds(Ids(c.selected))), c.printed);
}

// Each forbidden character becomes one hyphen, so the name keeps the length of the title. Spaces
// stay, and a forbidden character at the end is replaced, not cut off: "Recipe: Pie*2?" becomes
// "Recipe- Pie-2-".
TEST(ReportViews, PdfNamesReplaceTheCharactersAFileNameCannotHold)
{
    const struct
    {
        const char* title;
        const char* name;
    } cases[] = {{"A/B", "A-B"},
                 {"Recipe: Pie*2?", "Recipe- Pie-2-"},
                 {"a\\b\"c<d>e|f", "a-b-c-d-e-f"},
                 {"Plain", "Plain"}};
    for (const auto& c : cases)
        EXPECT_EQ(CPDFPrinter::SuggestedFileName(c.title), c.name);
}

// The preference is a choice number, not a percentage: 0 prints at 25, 1 at 50 and 3 at 100, each
// against a window extent of 100. The ratio of viewport to window is the scale, so choice 1 draws
// at half size.
TEST(ReportViews, ScaleSetsTheMappingOfThePrintedPage)
{
    ReportPreferencesScope scope;
    const struct
    {
        int printScale;
        int viewport;
    } cases[] = {{0, 25}, {1, 50}, {3, 100}};
    // The preference is set before the view is made, and each case has its own view and its own
    // device, so no mapping is carried over from the case before.
    for (const auto& c : cases) {
        scope.preferences.PrintScale = c.printScale;
        CRecipeItemsReportView view;
        CRecordingDC dc(8.5, 11, 100);
        mfc::CPrintInfo info;
        view.PrepareDC(dc, &info);
        EXPECT_EQ(dc.GetViewportExt().cx, c.viewport) << c.printScale;
        EXPECT_EQ(dc.GetWindowExt().cx, 100);
    }
}

// A pixel turns black when its grey is below the contrast and white otherwise. At 128 the grey 127
// is black and 128 is white. The contrast is first brought into 0 to 255: -5 acts as 0, where even
// grey 0 is not below it and the row turns white, and 999 acts as 255, where 254 is black and 255
// stays white.
TEST(ReportViews, BlackAndWhiteTurnsEachPixelByTheContrastClampedToAByte)
{
    const int grays[] = {0, 90, 127, 128, 200, 254, 255};
    const struct
    {
        int contrast;
        std::vector<bool> black; // per gray above
    } cases[] = {{128, {true, true, true, false, false, false, false}},
                 {-5, {false, false, false, false, false, false, false}},
                 {0, {false, false, false, false, false, false, false}},
                 {999, {true, true, true, true, true, true, false}}};
    for (const auto& c : cases) {
        QImage image(7, 1, QImage::Format_RGB32);
        for (int x = 0; x < 7; ++x)
            image.setPixel(x, 0, qRgb(grays[x], grays[x], grays[x]));
        ConvertToBlackAndWhite(image, c.contrast);
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(image.pixel(x, 0), c.black[x] ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                << c.contrast << " " << grays[x];
    }
    // A coloured pixel goes by its grey: pure red is dark, yellow light.
    QImage colours(2, 1, QImage::Format_RGB32);
    colours.setPixel(0, 0, qRgb(255, 0, 0));
    colours.setPixel(1, 0, qRgb(255, 255, 0));
    // With the weights of Qt's qGray (11 red, 16 green and 5 blue, over 32), pure red has a grey
    // of 255 * 11 / 32 = 87, below 128, and yellow has 255 * 27 / 32 = 215, above it.
    ConvertToBlackAndWhite(colours, 128);
    EXPECT_EQ(colours.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(colours.pixel(1, 0), qRgb(255, 255, 255));
}

// The view is shared by both cases and only its control's direction changes, so PrepareDC has to
// read the direction each time and not once when the view is made. The mask picks out the
// reading-order bit, so other alignment flags do not affect the result.
TEST(ReportViews, AControlThatReadsRightToLeftPrintsRightToLeft)
{
    ReportPreferencesScope scope;
    CRecipeItemsReportView view;
    const struct
    {
        Qt::LayoutDirection direction;
        bool rightToLeft;
    } cases[] = {{Qt::LeftToRight, false}, {Qt::RightToLeft, true}};
    for (const auto& c : cases) {
        view.GetReportControl()->setLayoutDirection(c.direction);
        CRecordingDC dc(8.5, 11, 100);
        mfc::CPrintInfo info;
        view.PrepareDC(dc, &info);
        EXPECT_EQ((dc.GetTextAlign() & gdi::TA_RTLREADING) != 0, c.rightToLeft) << c.direction;
    }
}

// The layouts file goes to the user data folder of the test's home.
class LayoutFileScope
{
public:
    // The members are constructed before this body runs, so the path is asked for with the test's
    // own home already in place. A layouts file or a ".bad" copy left from earlier is removed;
    // otherwise the existence checks could pass without the view having written anything.
    LayoutFileScope()
    {
        path = QString::fromStdString(CReportControlView::LayoutFilePath());
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".bad"));
    }
    // This body runs before the members are destroyed, so both files are deleted while the scoped
    // home is still in force.
    ~LayoutFileScope()
    {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".bad"));
    }
    // Not copyable: the destructor of a copy would delete the layouts file while the first scope
    // still uses it.
    LayoutFileScope(const LayoutFileScope&) = delete;
    LayoutFileScope& operator=(const LayoutFileScope&) = delete;
    // Opens the file anew on each call, so the text is what the latest save left on disk. A file
    // that cannot be opened gives an empty string, on which the tests' searches for an element
    // fail.
    QString Text() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Has to be in place before LayoutFilePath is called, because the layouts file belongs to the
    // user data folder under this home.
    korvana::test::ScopedDataHome home;
    QString path;
};

// A stand-alone report view class of its own, for a second layouts section.
class OtherReportView : public CReportsReportControlView
{
public:
    // The returned name becomes the element of this class in the layouts file: the layout test
    // looks for <OtherReportView> after a save. It has to differ from the name of the other view
    // class, or the two would share one layout.
    std::string GetLayoutSectionName() const override { return "OtherReportView"; }
};

// Removes the columns that are there, so the function can be called on a control that already has
// some. Only the first width varies, and the tests read it back at column index 0; the second
// column stays at 80.
void TwoColumns(CXTPReportControl* control, int firstWidth)
{
    control->GetColumns()->Clear();
    control->AddColumn(new CXTPReportColumn(0, QStringLiteral("Name"), firstWidth, false, -1, true, true));
    control->AddColumn(new CXTPReportColumn(1, QStringLiteral("Amount"), 80, false, -1, true, true));
}

// Covers the text a report window exports: a caption line, then one line per row, each ended by a
// carriage return and a line feed, with a child's first cell moved in by four spaces.
TEST(ReportViews, AReportWindowsTextIsItsCaptionsThenItsRowsWithChildrenIndented)
{
    ReportPreferencesScope scope;
    OtherReportView view;
    CReportControl* control = view.GetReportControl();
    TwoColumns(control, 150);
    const auto row = [](const char* name, const char* amount) {
        auto* record = new CXTPReportRecord;
        record->AddItem(new CXTPReportRecordItemText(QString::fromUtf8(name)));
        record->AddItem(new CXTPReportRecordItemText(QString::fromUtf8(amount)));
        return record;
    };
    CXTPReportRecord* parent = row("Apple, sliced", "1.5");
    parent->GetChilds()->Add(row("Peel", "0.2"));
    control->AddRecord(parent);
    control->AddRecord(row("Water", "100"));
    control->Populate();
    // Populate turns the records into rows, and a child of a collapsed row has no row of its own.
    // Without this call the line for "Peel" would be absent from the text.
    control->ExpandAll();
    EXPECT_EQ(view.GetReportText('\t'),
              "Name\tAmount\r\nApple, sliced\t1.5\r\n    Peel\t0.2\r\nWater\t100\r\n");
    // A cell holding the separator is quoted.
    EXPECT_EQ(view.GetReportText(',').substr(0, 32), "Name,Amount\r\n\"Apple, sliced\",1.5");
}

// Two view classes save into one file, first with width 210 and then with 90. Both are read back
// after both saves, so the second save has to keep the section that the first one wrote.
TEST(ReportViews, EachViewClassKeepsItsColumnLayoutInTheLayoutsFile)
{
    ReportPreferencesScope scope;
    LayoutFileScope file;
    {
        CRecipeItemsReportView view;
        TwoColumns(view.GetReportControl(), 210);
        view.SaveLayout();
    }
    ASSERT_TRUE(QFile::exists(file.path));
    EXPECT_TRUE(file.Text().contains(QStringLiteral("<ReportControls>")));
    EXPECT_TRUE(file.Text().contains(QStringLiteral("<CRecipeItemsReportView>")));
    {
        OtherReportView other;
        TwoColumns(other.GetReportControl(), 90);
        other.SaveLayout();
    }
    EXPECT_TRUE(file.Text().contains(QStringLiteral("<OtherReportView>")));
    const struct
    {
        std::function<std::unique_ptr<CReportControlView>()> make;
        int width;
    } cases[] = {{[] { return std::make_unique<CRecipeItemsReportView>(); }, 210},
                 {[] { return std::make_unique<OtherReportView>(); }, 90}};
    for (const auto& c : cases) {
        std::unique_ptr<CReportControlView> view = c.make();
        // Width 40 is neither of the saved values, so a LoadLayout that did nothing would leave 40
        // and fail. The columns have to exist before the load, since the stored layout is applied
        // to them.
        TwoColumns(view->GetReportControl(), 40);
        view->LoadLayout();
        EXPECT_EQ(view->GetReportControl()->GetColumns()->GetAt(0)->GetWidth(), c.width);
    }

    // A file that cannot be read is kept aside and a new one written.
    {
        // The block closes the file at its end, so the unfinished XML is on disk before the view
        // saves. SaveLayout has to read the file to keep the other sections, and that is where it
        // meets text that does not parse.
        QFile broken(file.path);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("<ReportControls><Unclosed");
    }
    CRecipeItemsReportView view;
    TwoColumns(view.GetReportControl(), 150);
    view.SaveLayout();
    EXPECT_TRUE(QFile::exists(file.path + QStringLiteral(".bad")));
    EXPECT_TRUE(file.Text().contains(QStringLiteral("<CRecipeItemsReportView>")));
}

// A report frame with a notes pane below the report.
class PanedFrame : public CReportChildFrame
{
public:
    // Makes one pane at the bottom with the id 13122, the id by which the test finds it again. It
    // takes its options from GetPaneOptions, which the test expects to be kReportPaneOptions
    // outside a preview.
    void CreatePanes() override
    {
        GetDockingPaneManager()
            ->CreatePane(13122, 100, toolkit::xtpPaneDockBottom)
            ->SetOptions(GetPaneOptions(0));
    }
    // Gives the pane a plain label as its content. The test later checks that the pane still has a
    // child, so this content must survive the pane being closed and opened.
    bool FillPane(CXTPDockingPane* pane) override
    {
        pane->Attach(new QLabel(QStringLiteral("Notes")));
        return true;
    }
    // The active view counts as docked when it is a report control view; with another kind of
    // view, or none, the cast gives null.
    CReportControlView* GetDockedView() override
    {
        return dynamic_cast<CReportControlView*>(GetActiveView());
    }
};

TEST(ReportViews, APreviewPutsTheFramesPanesAwayAndBringsThemBack)
{
    ReportPreferencesScope scope;
    PanedFrame frame;
    mfc::CCreateContext context;
    context.m_pNewViewClass = KORVANA_RUNTIME_CLASS(CRecipeItemsReportView);
    ASSERT_TRUE(frame.LoadFrame(0, &context));
    auto* view = dynamic_cast<CReportControlView*>(frame.GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetParentFrame(), &frame);
    frame.show();
    CXTPDockingPane* pane = frame.GetDockingPaneManager()->FindPane(13122);
    ASSERT_NE(pane, nullptr);
    // The pane is opened before the loop, so a closed pane seen inside it can only come from
    // BeginPrinting.
    frame.GetDockingPaneManager()->ShowPane(pane);
    ASSERT_TRUE(pane->IsOpen());
    EXPECT_EQ(pane->GetOptions(), kReportPaneOptions);

    // The ordinary print runs first and must leave the pane open with its usual options; the
    // preview must close it and switch the options. EndPrinting gets the same print info as
    // BeginPrinting, and after it both cases must be back at the starting state, which the second
    // pass also relies on.
    for (const bool preview : {false, true}) {
        mfc::CPrintInfo info;
        info.m_bPreview = preview;
        view->BeginPrinting(nullptr, &info);
        EXPECT_EQ(pane->IsClosed(), preview);
        EXPECT_EQ(pane->GetOptions(), preview ? kReportPreviewPaneOptions : kReportPaneOptions);
        view->EndPrinting(nullptr, &info);
        EXPECT_TRUE(pane->IsOpen());
        EXPECT_EQ(pane->GetOptions(), kReportPaneOptions);
        EXPECT_NE(pane->GetChild(), nullptr);
    }
}

// A recipe document with its report view over a stored recipe.
class RecipeReportPrinting : public BackendTest
{
protected:
    // The order matters: the database is opened and the preferences are set before the recipe is
    // saved, loaded and given to the document, and the view is attached before OnInitialUpdate
    // fills it. The recipe weighs 200 + 120 = 320 grams at 160 per serving, which gives the
    // "Number of Servings: 2" and "Weight: 320.0" the tests look for.
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skipped backend leaves here before anything is opened. gtest still calls TearDown,
        // which then resets pointers that were never set.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
        CReportSectionChoice choice;
        // Ordered holds the sections in their order and Selected the ones that start ticked. The
        // print dialog leaves out 33, so its rows are 31, 32, 34, 35 and 39, and row 3 is section
        // 35.
        choice.Ordered = Ids({31, 32, 33, 34, 35, 39});
        choice.Selected = Ids({31, 32, 34});
        prefs->preferences.SetReportSectionList(2, 1, choice);
        std::unique_ptr<CRecipe> recipe = stored.Make("Apple bowl", {{kApple, 200}, {kMilk, 120}}, 160);
        std::unique_ptr<CBaseFoodInterface> loaded = stored.SaveAndLoad(*recipe);
        ASSERT_NE(loaded, nullptr);
        document = std::make_unique<CRecipeDoc>();
        // The fixture's unique_ptr owns the document. A document that deletes itself when its last
        // view goes, as MFC documents do by default, would be deleted twice when TearDown resets
        // the view and then the document.
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(loaded));
        view = std::make_unique<CRecipeItemsReportView>();
        document->AddView(view.get());
        view->OnInitialUpdate();
        // The user's printer prints landscape; the PDF keeps that.
        ReportJobPrinter().setPageOrientation(QPageLayout::Landscape);
        // Recorded after the orientation was set and before any test prints, so
        // ExpectPrinterAsBefore compares with the state in which the test body found the printer.
        formatBefore = ReportJobPrinter().outputFormat();
        fileBefore = ReportJobPrinter().outputFileName();
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
        // Stands in for the user in the file dialog: it notes the proposed name, picks report.pdf
        // in the temporary folder and accepts. One entry is added per dialog, so the size of the
        // list tells how often the user was asked.
        SetFileDialogRunner([this](CFileDialog& dialog, QFileDialog& shown) {
            proposed.push_back(dialog.GetPathName());
            shown.selectFile(folder.filePath(QStringLiteral("report.pdf")));
            return mfc::IDOK;
        });
    }
    // The handlers capture this fixture, so they are taken out before it goes. The view is
    // released before the document it is attached to, and the database is closed after both.
    void TearDown() override
    {
        CPrintReportDialog::SetRunner({});
        // The program's printer as it was before the test.
        mfc::ResetAppPrinter();
        SetFileDialogRunner({});
        mfc::SetMessageBoxHandler({});
        mfc::SetPrintPreviewRunner({});
        view.reset();
        document.reset();
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }
    QString Pdf() const { return folder.filePath(QStringLiteral("report.pdf")); }
    // The last argument "-" makes pdftotext write to its standard output, which is read once the
    // process has ended. The -layout option keeps words that stand on one line of the page
    // together, so a phrase such as "Weight: 320.0" can be found as one string.
    QString PdfText() const
    {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf(), QStringLiteral("-")});
        text.waitForFinished();
        return QString::fromUtf8(text.readAllStandardOutput());
    }
    // Format, file name and orientation are the settings a print to PDF has to change or keep.
    // Landscape is compared directly because SetUp put it there.
    void ExpectPrinterAsBefore() const
    {
        EXPECT_EQ(ReportJobPrinter().outputFormat(), formatBefore);
        EXPECT_EQ(ReportJobPrinter().outputFileName(), fileBefore);
        EXPECT_EQ(ReportJobPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    }

    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CRecipeDoc> document;
    std::unique_ptr<CRecipeItemsReportView> view;
    // Holds the PDF files, exports and page pictures of one test; the directory is removed
    // together with the fixture.
    QTemporaryDir folder;
    std::vector<std::string> messages;
    std::vector<std::string> proposed;
    QPrinter::OutputFormat formatBefore = QPrinter::NativeFormat;
    QString fileBefore;
};

// The export takes the sections selected in the preferences, here 31, 32 and 34, in their order.
// The checks find the heading of each block and compare positions, so a block that is present but
// in the wrong place also fails.
TEST_P(RecipeReportPrinting, TheWindowShowsTheItemsAndTheExportHoldsTheSelectedSections)
{
    CReportControl* control = view->GetReportControl();
    ASSERT_EQ(control->GetRows()->GetCount(), 2);
    EXPECT_EQ(control->GetRows()->GetAt(0)->GetRecord()->GetItem(0)->GetCaption(nullptr),
              QStringLiteral("Apples, raw, with skin"));
    const std::string text = view->GetSectionsText(0);
    EXPECT_NE(text.find("Recipe Info\r\nApple bowl\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Apple bowl"), std::string::npos);
    EXPECT_NE(text.find("\r\nFoodlist\r\n"), std::string::npos);
    EXPECT_NE(text.find("Milk, whole, 3.25% milkfat, with added vitamin D"), std::string::npos);
    EXPECT_NE(text.find("Nutrients\r\n"), std::string::npos);
    EXPECT_LT(text.find("Recipe Info\r\n"), text.find("\r\nFoodlist\r\n"));
    // The items block: captions, then one row per item (200 g of apple at
    // 52 kcal, 0.26 g protein, 13.81 g carbohydrate and 0.17 g fat per 100 g;
    // 120 g of milk at 61, 3.15, 4.8 and 3.25), then the closing empty lines.
    EXPECT_NE(text.find("\r\nFoodlist\r\n"
                        "Item Name\tQuantity\tMeasure\tCal (kcal)\tProt (g)\tCarb (g)\tFat (g)\r\n"
                        "Apples, raw, with skin\t200\tgram\t104.0\t0.5\t27.6\t0.3\r\n"
                        "Milk, whole, 3.25% milkfat, with added vitamin D\t120\tgram\t73.2\t3.8\t5.8\t3.9\r\n"
                        "\r\n\r\nNutrients\r\n"),
              std::string::npos)
        << text;
    // The last block ends with the same two empty lines as the ones before it.
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
}

TEST_P(RecipeReportPrinting, PrintToPdfWritesTheChosenSectionsAndPutsThePrinterBack)
{
    std::vector<std::string> listed;
    // The runner takes the place of showing the dialog: it gets the finished window, acts on it as
    // a user would and returns the window's result to PrintReportToPDF. Failed expectations inside
    // it do not stop the print.
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        QListWidget* list = window.findChild<QListWidget*>(QStringLiteral("IDC_PRD_SECTIONS"));
        // Each section is noted with a "+" when it is ticked, so one comparison below covers the
        // names, their order and the check marks.
        for (int row = 0; row < list->count(); ++row)
            listed.push_back(list->item(row)->text().toStdString() +
                             (list->item(row)->checkState() == Qt::Checked ? "+" : ""));
        EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("IDC_PRD_PRINTER"))->isEnabled());
        // Pages: the report laid out on the PDF page shows its last page.
        window.findChild<QRadioButton*>(QStringLiteral("IDC_PRD_RANGE_PAGES"))->click();
        EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("IDC_PRD_FROM"))->text(), QStringLiteral("1"));
        EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("IDC_PRD_TO"))->text(), QStringLiteral("1"));
        window.OnOK();
        return window.result();
    });
    ASSERT_TRUE(view->PrintReportToPDF());
    // Recipe Items (33) is never offered; the working choice is ticked.
    EXPECT_EQ(listed, (std::vector<std::string>{"Recipe Info+", "Foodlist+", "Nutrients+",
                                                "Yields and Measures", "Notes"}));
    EXPECT_EQ(proposed.size(), 1u);
    ASSERT_TRUE(QFile::exists(Pdf()));
    const QString text = PdfText();
    for (const char* expected : {"Number of Servings: 2 (160 per serving)", "Weight: 320.0",
                                 "Apples, raw, with skin", "Recipe Foodlist", "Nutrients", "Page 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The PDF's page is the printer's paper, landscape.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {Pdf()});
    info.waitForFinished();
    const QString pdfInfo = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo gives the page as width x height in points. A width larger than the height means the
    // landscape setting of the printer reached the PDF.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+)")).match(pdfInfo);
    ASSERT_TRUE(size.hasMatch()) << pdfInfo.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << pdfInfo.toStdString();
    ExpectPrinterAsBefore();
    // The PDF mode is a state of the view's printer object; left on, it would send the next
    // ordinary print to a file too.
    EXPECT_FALSE(view->GetPDFPrinter()->IsPrintToPDF());
}

TEST_P(RecipeReportPrinting, TheInformationBlockPrintsAsLinesWithoutFrames)
{
    // The information block alone, with a moisture loss on a line of its
    // own.
    CReportSectionChoice choice = prefs->preferences.GetReportSectionList(2, 1);
    choice.Selected = Ids({31});
    prefs->preferences.SetReportSectionList(2, 1, choice);
    auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    ASSERT_NE(recipe, nullptr);
    recipe->SetYieldAdjustment(CYield::kMoisture, CYield::kAmountLost, 10, CYield::kPercentMeasure, false);
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        window.OnOK();
        return window.result();
    });
    const bool printed = view->PrintReportToPDF();
    // Cleared before the assertion below, because a failed ASSERT leaves the test at once and the
    // moisture loss would stay on the recipe.
    recipe->ClearYieldAdjustments();
    ASSERT_TRUE(printed);
    const QString text = PdfText();
    for (const char* expected :
         {"Number of Servings: 2 (160 per serving)", "Weight: 320.0", "Moisture Loss: 10%"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    // On the page: no rule anywhere. A framed block drew each line in a box
    // and an empty framed cell beside it to the page's right edge, so every
    // line's top and bottom ran across the page.
    QProcess render;
    // At 72 dots per inch one pixel is one point, so the limit of 80 used below is about 1.1
    // inches. Only page 1 is drawn; pdftoppm adds the page number to the name "info", which is why
    // the picture is looked up with a wildcard.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), QStringLiteral("-png"),
                  QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), Pdf(),
                  folder.filePath(QStringLiteral("info"))});
    ASSERT_TRUE(render.waitForFinished());
    const QDir pictures(folder.path());
    const QStringList pages = pictures.entryList({QStringLiteral("info*.png")});
    ASSERT_EQ(pages.size(), 1);
    const QImage page(pictures.filePath(pages.front()));
    ASSERT_FALSE(page.isNull());
    int longest = 0;
    int inked = 0;
    for (int y = 0; y < page.height(); ++y) {
        int run = 0;
        for (int x = 0; x < page.width(); ++x) {
            // Anything darker than 230 counts as ink, so thin or smoothed lines in light grey are
            // found as well. A single lighter pixel ends a run, and each row starts again at zero,
            // so longest is the longest unbroken horizontal stroke on the page.
            const bool ink = qGray(page.pixel(x, y)) < 230;
            inked += ink ? 1 : 0;
            run = ink ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    // Guards the check that follows: on an empty page the longest run would be 0 and would pass
    // without showing anything.
    EXPECT_GT(inked, 200) << "the block's text is on the page";
    // A little over an inch: longer than any word of the block.
    EXPECT_LT(longest, 80) << "a rule runs " << longest << " pixels across the page";
}

TEST_P(RecipeReportPrinting, BlackAndWhitePrintingPrintsEachPageAsABlackAndWhitePicture)
{
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        window.OnOK();
        return window.result();
    });
    // The contrast of 160 works as in ConvertToBlackAndWhite: greys below it print black and the
    // rest white. The setting stays on the view until it is switched off, which is done right
    // after this print so that the later one is in colour.
    view->SetBlackWhitePrinting(true, 160);
    ASSERT_TRUE(view->PrintReportToPDF());
    view->SetBlackWhitePrinting(false);
    ASSERT_TRUE(QFile::exists(Pdf()));
    // The page is a picture: no text to extract.
    EXPECT_FALSE(PdfText().contains(QStringLiteral("Weight: 320.0"))) << PdfText().toStdString();
    QProcess images;
    images.start(QStringLiteral("pdfimages"),
                 {QStringLiteral("-png"), Pdf(), folder.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(images.waitForFinished());
    QImage page(folder.filePath(QStringLiteral("page-000.png")));
    ASSERT_FALSE(page.isNull());
    page = page.convertToFormat(QImage::Format_RGB32);
    int black = 0;
    int other = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // Greys below 40 count as black and those from 40 to 215 as neither black nor white;
            // lighter ones count as white and are not added up. No pixel may fall in the middle
            // band, and more than 500 black ones show that the picture is not blank.
            const int gray = qGray(page.pixel(x, y));
            black += gray < 40 ? 1 : 0;
            other += gray >= 40 && gray <= 215 ? 1 : 0;
        }
    }
    EXPECT_GT(black, 500);
    EXPECT_EQ(other, 0);

    // Printed again in colour the texts are back.
    ASSERT_TRUE(QFile::remove(Pdf()));
    // The PDF of the first print was removed just before, so text found here must come from this
    // second print.
    ASSERT_TRUE(view->PrintReportToPDF());
    EXPECT_TRUE(PdfText().contains(QStringLiteral("Weight: 320.0")));
}

// The program's progress windows while something runs: each new text once,
// in order, and whether the window had its Cancel; the first window whose
// text starts with cancelText has its Cancel pressed.
class ProgressTexts
{
public:
    explicit ProgressTexts(std::string cancelText = std::string()) : cancelText_(std::move(cancelText))
    {
        // With an interval of 0 the timer fires whenever the event loop gets to run. A print that
        // processes events while it works therefore lets Look see its progress window between two
        // steps, without a second thread.
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start();
    }
    std::vector<std::string> texts;
    // Starts true and turns false for good as soon as one visible progress window is found without
    // a visible Cancel. With no window seen it stays true, so the tests check the texts as well.
    bool everyWindowHadCancel = true;
    bool cancelled = false;

private:
    // Goes through the program's top-level windows and skips those that are not a visible progress
    // window. The same window is looked at many times during a job, so a text is added only when
    // it differs from the last one noted.
    void Look()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = dynamic_cast<CProgressDlg*>(window);
            if (progress == nullptr || !progress->isVisible())
                continue;
            const std::string& text = progress->GetStatusText();
            if (texts.empty() || texts.back() != text)
                texts.push_back(text);
            auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
            everyWindowHadCancel = everyWindowHadCancel && cancel != nullptr && cancel->isVisible();
            // rfind with position 0 succeeds only when the text starts with cancelText_, so
            // "Counting page" matches "Counting page 1". With an empty cancelText_ nothing is
            // pressed. The flag is set before the click because the click can open a question with
            // its own event loop, in which this timer fires again.
            if (!cancelled && !cancelText_.empty() && text.rfind(cancelText_, 0) == 0 && cancel != nullptr) {
                cancelled = true;
                cancel->click();
            }
        }
    }
    std::string cancelText_;
    QTimer timer_;
};

// OK on a range whose last page is not known counts the pages first, in a
// progress window with Cancel (a cancelled count leaves the dialog open),
// and prints on the same OK, its progress saying how many pages there are:
// for "Pages" (the boxes show the count) and for "All".
TEST_P(RecipeReportPrinting, OkCountsThePagesWithCancelAndPrintsTheirTotal)
{
    // SetMoment returns the value it replaces. Both old values are kept and put back at the end of
    // the test, since the setting is shared by the whole program and not held by one window.
    const int countMoment = CPageCountProgress::SetMoment(0);
    const int printMoment = CPrintProgress::SetMoment(0);
    std::vector<std::string> asked;
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        asked.push_back(request.text);
        return mfc::IDYES;
    });
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "all" : "pages");
        QFile::remove(Pdf());
        asked.clear();
        int oks = 0;
        bool stayedOpen = false;
        QString counted;
        // Made anew for each range, so the first count of each pass is cancelled once. After that
        // its flag is set and the count of the second OK runs to its end.
        ProgressTexts progress("Counting page");
        CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
            if (all)
                window.findChild<QRadioButton*>(QStringLiteral("IDC_PRD_RANGE_ALL"))->click();
            auto* to = window.findChild<QLineEdit*>(QStringLiteral("IDC_PRD_TO"));
            // The first OK's count is cancelled: nothing prints, the dialog stays.
            ++oks;
            window.OnOK();
            // Read between the two OKs: after the cancelled count the dialog must not be accepted
            // and must have no page count, and the last page box must still show 65535, the value
            // it holds while the count is unknown.
            stayedOpen = !window.IsAccepted() && window.GetPageCount() == 0;
            EXPECT_EQ(to->text(), QStringLiteral("65535"));
            ++oks;
            window.OnOK();
            counted = to->text();
            return window.result();
        });
        ASSERT_TRUE(view->PrintReportToPDF());
        EXPECT_EQ(oks, 2);
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(progress.cancelled);
        EXPECT_TRUE(progress.everyWindowHadCancel);
        // One cancelled count means exactly one question. The second OK and the print that follows
        // must not ask again.
        EXPECT_EQ(asked, std::vector<std::string>{kConfirmCancelText});
        // "All" leaves the boxes as they were.
        EXPECT_EQ(counted, all ? QStringLiteral("65535") : QStringLiteral("1"));
        EXPECT_TRUE(QFile::exists(Pdf()));
        // The count's window, then the print's, which names the total.
        const auto counting = std::find(progress.texts.begin(), progress.texts.end(), "Counting page 1");
        const auto printing = std::find(progress.texts.begin(), progress.texts.end(), "Printing page 1 of 1");
        // A text that was not seen gives the end iterator. If "Counting page 1" is absent,
        // counting is the end and cannot be smaller than printing, so the first part fails; the
        // second part covers an absent print text.
        EXPECT_TRUE(counting < printing && printing != progress.texts.end())
            << ::testing::PrintToString(progress.texts);
        // No print text may come without a total: each one that starts with "Printing page" has to
        // contain " of ".
        for (const std::string& text : progress.texts)
            EXPECT_TRUE(text.rfind("Printing page", 0) != 0 || text.find(" of ") != std::string::npos)
                << text;
    }
    CPrintReportDialog::SetRunner({});
    CPageCountProgress::SetMoment(countMoment);
    CPrintProgress::SetMoment(printMoment);
}

// Print to PDF's file dialog opens in the folder the last PDF went to, also
// in a later run of the program (the folder is kept in its settings).
TEST_P(RecipeReportPrinting, PrintToPdfOpensInTheFolderUsedLast)
{
    mfc::CWinApp app; // its settings, in memory
    const QString chosen = folder.filePath(QStringLiteral("reports"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    std::vector<QString> opened;
    // Replaces the fixture's runner to note the folder in which the dialog opens, before the
    // choice of a file in another folder moves it there.
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        opened.push_back(QDir(shown.directory()).absolutePath());
        shown.selectFile(chosen + QStringLiteral("/report.pdf"));
        return mfc::IDOK;
    });
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        window.findChild<QRadioButton*>(QStringLiteral("IDC_PRD_RANGE_ALL"))->click();
        window.OnOK();
        return window.result();
    });
    for (int run = 0; run < 2; ++run) {
        QFile::remove(chosen + QStringLiteral("/report.pdf"));
        ASSERT_TRUE(view->PrintReportToPDF());
        EXPECT_TRUE(QFile::exists(chosen + QStringLiteral("/report.pdf")));
    }
    ASSERT_EQ(opened.size(), 2u);
    // The first dialog must open elsewhere, since nothing was printed to this folder before; only
    // then does the second one, opening in it, show that the folder was remembered from the first
    // print.
    EXPECT_NE(opened[0], QDir(chosen).absolutePath());
    EXPECT_EQ(opened[1], QDir(chosen).absolutePath());
    EXPECT_EQ(CFileDialog::GetRememberedFolder(kPdfFileKind), chosen.toStdString());
}

// A progress display that stops the job before the given page (0: never).
class StopBeforePage : public CIProgressDisplay
{
public:
    explicit StopBeforePage(int page) : page_(page) {}
    void SetText(std::string) override {}
    // The job asks before each page with a text such as "Page 2", and true stops it. With page_ at
    // 2, page 1 is let through and the stop comes in the middle of the job; with 0 the first
    // condition fails and no page is stopped.
    bool ConfirmCancel(std::string text) override
    {
        return page_ > 0 && text == "Page " + std::to_string(page_);
    }

private:
    int page_;
};

// Three report sections, each more than half a page high: three pages.
const char* const kThreePageReport =
    R"(<report name="Pages" pageWidth="12240" pageHeight="15840" margin="720">
  <area kind="detail">
    <section height="9000"><text name="One" left="0" top="0" width="3000" height="300">first</text></section>
    <section height="9000"><text name="Two" left="0" top="0" width="3000" height="300">second</text></section>
    <section height="9000"><text name="Three" left="0" top="0" width="3000" height="300">third</text></section>
  </area>
</report>)";

// Every way the program prints into a PDF file, one row each: a file it
// cannot write (a path under a regular file, which fails for the superuser
// too) is said in the same words on every path, nothing is written and the
// last good folder stays the one offered; a print stopped halfway over an
// existing file leaves that file byte for byte and says so, as does one whose
// disk runs out of room (the message names the file and why); a whole print
// replaces it and its folder becomes the one offered.
TEST_P(RecipeReportPrinting, EveryPrintIntoAFileSaysWhatFailedAndKeepsTheOldFileWhenStopped)
{
    // Keeps the remembered PDF folder for the length of this test, so that the folder checks after
    // each attempt read what was stored here.
    mfc::CWinApp app; // its settings, in memory
    const int printMoment = CPrintProgress::SetMoment(0);
    QString target;
    int fileDialogs = 0;
    // Without the second answer a path that asks again after a refused file would get the same
    // target each time and not end. The counter is set back to 0 before every attempt.
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        // A file refused is asked for again; the user then gives up.
        if (++fileDialogs > 1)
            return mfc::IDCANCEL;
        shown.selectFile(target);
        return mfc::IDOK;
    });
    std::vector<std::string> said;
    mfc::SetMessageBoxHandler([&said](mfc::MessageBoxRequest& request) {
        said.push_back(request.text);
        return mfc::IDYES;
    });

    std::string error;
    // The page is 15840 high, and 720 less at the top and at the bottom leaves 14400. Two sections
    // of 9000 need 18000 and do not fit together, so each takes a page and the job can be stopped
    // between pages.
    auto report = reportengine::CReport::FromText(kThreePageReport, "Pages.xml", error);
    ASSERT_TRUE(report) << error;
    reportengine::CReportViewer viewer(*report);
    CTableReportSource table("Nutrient Spreadsheet");
    CPreferences tablePreferences;
    BuildDemoReport(table, tablePreferences, folder.filePath(QStringLiteral("header.png")).toStdString());
    CReportsPrinter tablePrinter(&tablePreferences);
    tablePrinter.BeginPrintJob(2, CReportsPrinter::ScaleFromPreferences(tablePreferences), true, true, 1);

    // Serves both dialogs of the report window: the print-to-file box is ticked where it exists
    // and is enabled, which sends an ordinary print to a file, and is passed over otherwise.
    const auto allPages = [](CPrintReportWindow& window) {
        window.findChild<QRadioButton*>(QStringLiteral("IDC_PRD_RANGE_ALL"))->click();
        if (auto* toFile = window.findChild<QCheckBox*>(QStringLiteral("IDC_PRD_PRINT_TO_FILE"));
            toFile != nullptr && toFile->isEnabled())
            toFile->setChecked(true);
        window.OnOK();
        return window.result();
    };
    // Brings the different ways of printing down to one call, so the four attempts below can run
    // unchanged on each. The function returns whether the print was completed and takes its file
    // from target, which it reads at the time of the call.
    struct Path
    {
        const char* name;
        // Prints onto target; stop: the job is stopped after it began.
        std::function<bool(bool stop)> print;
    };
    const std::vector<Path> paths = {
        {"File > Print to PDF of a report window",
         [&](bool stop) {
             CPrintReportDialog::SetRunner(allPages);
             // To stop the job, the Cancel of the print's progress window is pressed and the
             // message handler above answers yes to the question. An empty text leaves the window
             // alone and the print runs through.
             ProgressTexts progress(stop ? "Printing page" : "");
             const bool printed = view->PrintReportToPDF();
             CPrintReportDialog::SetRunner({});
             return printed;
         }},
        {"File > Print of a report window, to a file",
         [&](bool stop) {
             CPrintReportDialog::SetRunner(allPages);
             ProgressTexts progress(stop ? "Printing page" : "");
             const bool printed = view->PrintReport();
             CPrintReportDialog::SetRunner({});
             return printed;
         }},
        {"Print of an additional report's viewer",
         [&](bool stop) {
             // The print dialog is skipped and its printer is pointed at the target directly, so
             // on this path no file dialog is involved.
             mfc::SetPrintDialogRunner([&](mfc::CPrintDialog&, QPrinter* printer) {
                 printer->setOutputFormat(QPrinter::PdfFormat);
                 printer->setOutputFileName(target);
                 return mfc::IDOK;
             });
             // Returning false stops the job. When a stop is wanted, calls for pages below 1 still
             // go on and the call for page 1 ends it.
             viewer.SetPrintProgressHandler([stop](int page, int) { return !stop || page < 1; });
             const bool printed = viewer.PrintReport();
             viewer.SetPrintProgressHandler({});
             mfc::SetPrintDialogRunner({});
             return printed;
         }},
        {"Print of a list report",
         [&](bool stop) {
             QPrinter device(QPrinter::HighResolution);
             device.setOutputFormat(QPrinter::PdfFormat);
             device.setOutputFileName(target);
             // The device already has its format and file, so the dialog only needs to be
             // accepted.
             mfc::SetPrintDialogRunner([](mfc::CPrintDialog&, QPrinter*) { return mfc::IDOK; });
             StopBeforePage progress(stop ? 2 : 0);
             const bool printed = PrintReportWithDialog(table, tablePrinter, device, nullptr, &progress);
             mfc::SetPrintDialogRunner({});
             return printed;
         }},
    };
    const QByteArray oldBytes("the PDF the user had\n");
    QTemporaryDir good;
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto count = [&said](const std::string& text) {
        return std::count(said.begin(), said.end(), text);
    };
    // The four attempts on each path build on one another in a shared folder: first a target that
    // cannot be written, then a stop, then a lack of room, both over the same old file, and last a
    // whole print that replaces it. The remembered folder must stay the earlier one until the last
    // attempt succeeds.
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        QTemporaryDir place;
        // The last good folder, kept by a print before.
        mfc::RememberPdfFolder(good.filePath(QStringLiteral("before.pdf")).toStdString());

        // A file under a regular file cannot be written, whoever one is.
        QFile plain(place.filePath(QStringLiteral("plain.txt")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        target = place.filePath(QStringLiteral("plain.txt/report.pdf"));
        said.clear();
        fileDialogs = 0;
        EXPECT_FALSE(path.print(false));
        EXPECT_EQ(count(mfc::NotWritableText(target.toStdString())), 1) << ::testing::PrintToString(said);
        // Hidden entries are listed too, so a partly written or temporary file left beside the
        // target would show up here. The same check follows each later attempt.
        EXPECT_EQ(QDir(place.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("plain.txt")});
        EXPECT_EQ(mfc::GetLastPdfFolder(), good.path().toStdString());

        // Stopped over an existing file: the file is as it was.
        target = place.filePath(QStringLiteral("report.pdf"));
        {
            // The block closes the file at its end, so the old bytes are on disk before the print
            // starts and can be compared afterwards.
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(oldBytes);
        }
        said.clear();
        fileDialogs = 0;
        EXPECT_FALSE(path.print(true));
        EXPECT_EQ(read(target), oldBytes);
        EXPECT_EQ(count(mfc::CancelledPrintText(target.toStdString(), true)), 1)
            << ::testing::PrintToString(said);
        EXPECT_EQ(QDir(place.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("plain.txt"), QStringLiteral("report.pdf")}));
        EXPECT_EQ(mfc::GetLastPdfFolder(), good.path().toStdString());

        // A disk that runs out of room before the file's end: the cut-off
        // file never takes the old one's place, and the user is told.
        said.clear();
        fileDialogs = 0;
        {
            // Caps the size of a file at 4096 bytes, which each path's PDF has to exceed for the
            // attempt to fail. The block lifts the limit again before the old file is read and the
            // whole print below is made.
            ScopedFileSizeLimit limit(4096);
            ASSERT_TRUE(limit.IsSet());
            EXPECT_FALSE(path.print(false));
        }
        EXPECT_EQ(read(target), oldBytes);
        EXPECT_EQ(count(target.toStdString() +
                        " could not be written: the file is larger than the system allows. The old file "
                        "was left as it was."),
                  1)
            << ::testing::PrintToString(said);
        EXPECT_EQ(QDir(place.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("plain.txt"), QStringLiteral("report.pdf")}));
        EXPECT_EQ(mfc::GetLastPdfFolder(), good.path().toStdString());

        // Whole, the print replaces it and its folder is the one offered next.
        said.clear();
        fileDialogs = 0;
        EXPECT_TRUE(path.print(false)) << ::testing::PrintToString(said);
        // A PDF file starts with "%PDF", while the old content starts with "the PDF", so this
        // tells a replaced file from one that was kept.
        EXPECT_TRUE(read(target).startsWith("%PDF"));
        EXPECT_EQ(QDir(place.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("plain.txt"), QStringLiteral("report.pdf")}));
        EXPECT_EQ(mfc::GetLastPdfFolder(), place.path().toStdString());
    }
    CPrintProgress::SetMoment(printMoment);
    // The stopped prints above confirmed a cancel; the mark is taken back so that it does not
    // reach a later print.
    SetCancelConfirmed(false);
}

TEST_P(RecipeReportPrinting, PropertiesRecountThePagesAndPrintToFileLeavesThePrinterAlone)
{
    int propertiesShown = 0;
    // Accepts the printer's properties without changing anything. The count of calls shows that
    // the button opened them once, and the page count must be renewed even though no setting
    // differs.
    CPrintReportDialog::SetPropertiesRunner([&](QPrinter&, QWidget*) {
        ++propertiesShown;
        return static_cast<int>(QDialog::Accepted);
    });
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        auto* to = window.findChild<QLineEdit*>(QStringLiteral("IDC_PRD_TO"));
        EXPECT_EQ(to->text(), QStringLiteral("65535"));
        for (const char* name : {"IDC_PRD_STATUS", "IDC_PRD_TYPE", "IDC_PRD_WHERE", "IDC_PRD_COMMENT"})
            EXPECT_NE(window.findChild<QLabel*>(QString::fromUtf8(name)), nullptr) << name;
        EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("IDC_PRD_STATUS"))->text().isEmpty());
        auto* properties = window.findChild<QPushButton*>(QStringLiteral("IDC_PRD_PROPERTIES"));
        EXPECT_TRUE(properties->isEnabled());
        properties->click();
        EXPECT_EQ(propertiesShown, 1);
        // Back from the printer's properties the pages are counted again.
        EXPECT_GE(to->text().toInt(), 1);
        EXPECT_LT(to->text().toInt(), 65535);
        EXPECT_FALSE(window.IsPropertiesPending());
        window.findChild<QCheckBox*>(QStringLiteral("IDC_PRD_PRINT_TO_FILE"))->setChecked(true);
        window.OnOK();
        return window.result();
    });
    ASSERT_TRUE(view->PrintReport());
    CPrintReportDialog::SetPropertiesRunner({});
    EXPECT_EQ(proposed.size(), 1u);
    ASSERT_TRUE(QFile::exists(Pdf()));
    EXPECT_TRUE(PdfText().contains(QStringLiteral("Weight: 320.0"))) << PdfText().toStdString();
    ExpectPrinterAsBefore();
}

TEST_P(RecipeReportPrinting, BarGraphWithoutAProfileAsksTheApplicationToSelectOne)
{
    // Section 51 is added both to the sections on offer and to the selected ones, so the dialog
    // starts with it ticked although the recipe has no profile to compare with.
    CReportSectionChoice choice = prefs->preferences.GetReportSectionList(2, 1);
    choice.Ordered.AddUnique(51);
    choice.Selected.AddUnique(51);
    auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    ASSERT_NE(recipe, nullptr);
    const std::string told = "You must select a profile to view the Bar Graph and/or the MyPlate report.";
    const std::string asked = told + " Would you like to select a profile?";
    const struct
    {
        const char* name;
        bool installed;
        int answer;
        bool setsProfile;
        int selectorCalls;
        bool ticked;
        std::string message;
    } cases[] = {{"no way to select", false, mfc::IDOK, false, 0, false, told},
                 {"declined", true, mfc::IDNO, false, 0, false, asked},
                 {"editor cancelled", true, mfc::IDYES, false, 1, false, asked},
                 {"profile chosen", true, mfc::IDYES, true, 1, true, asked}};
    // Each case starts from the same state: the profile is taken away again with an id of -1, and
    // the section choice is stored anew because the case before may have changed it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recipe->SetCompareProfile(CItemKey(-1, 1, 5));
        prefs->preferences.SetReportSectionList(2, 1, choice);
        std::vector<std::string> shown;
        mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
            shown.push_back(request.text);
            return c.answer;
        });
        int calls = 0;
        if (c.installed) {
            // Plays the part of the application's profile editor. Its return value says whether a
            // profile was chosen, and it sets the profile on the recipe before it returns, so the
            // dialog can keep the section ticked.
            CPrintReportDialog::InstallProfileSelector([&](CBaseFoodDocument& chosen) {
                ++calls;
                EXPECT_EQ(&chosen, document.get());
                if (c.setsProfile)
                    recipe->SetCompareProfile(CItemKey(100, 1, 5));
                return c.setsProfile;
            });
        } else {
            CPrintReportDialog::InstallProfileSelector({});
        }
        bool ticked = false;
        // The section is looked up by its id, not by its row, and its check mark is read after the
        // profile question has been answered. The dialog is then cancelled, so PrintReport returns
        // false in every case.
        CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
            QListWidget* list = window.GetSectionList();
            for (int row = 0; row < list->count(); ++row) {
                if (SectionIdOfItem(list, row) == 51)
                    ticked = list->item(row)->checkState() == Qt::Checked;
            }
            window.OnCancel();
            return window.result();
        });
        EXPECT_FALSE(view->PrintReport());
        EXPECT_EQ(shown, (std::vector<std::string>{c.message}));
        EXPECT_EQ(calls, c.selectorCalls);
        EXPECT_EQ(ticked, c.ticked);
    }
    CPrintReportDialog::InstallProfileSelector({});
    recipe->SetCompareProfile(CItemKey(-1, 1, 5));
}

TEST_P(RecipeReportPrinting, ExportReportToClipboardAndToFileWriteTheWindowsRows)
{
    QGuiApplication::clipboard()->clear();
    // Sends the menu command to the view as the frame would; true means that the view handled it.
    ASSERT_TRUE(view->OnCmdMsg(ID_EXPORT_REPORT_TO_CLIPBOARD, mfc::CmdMsg::Execute, nullptr));
    const QString copied = QGuiApplication::clipboard()->text();
    // The recipe window exports its sections' text blocks after its title.
    EXPECT_TRUE(copied.contains(QStringLiteral("Foodlist\r\nItem Name\tQuantity\tMeasure\t")))
        << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Apples, raw, with skin\t200\tgram\t104.0")))
        << copied.toStdString();
    QGuiApplication::clipboard()->clear();

    const struct
    {
        bool sectionsSelected;
        std::string message;
        bool written;
    } cases[] = {{false, "There are no report sections selected to print.", false},
                 {true, "Export completed successfully", true}};
    const CReportSectionChoice before = prefs->preferences.GetReportSectionList(2, 1);
    // Without a selected section the export has to say so and write no file; with the sections
    // back it writes one. The file is removed before each case, so its existence is the work of
    // that case alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        CReportSectionChoice choice = before;
        if (!c.sectionsSelected)
            choice.Selected = CLongVector();
        prefs->preferences.SetReportSectionList(2, 1, choice);
        messages.clear();
        // The file dialog's runner picks report.pdf, and the text export is expected to add its
        // own extension to that name.
        const QString written = folder.filePath(QStringLiteral("report.pdf.txt"));
        QFile::remove(written);
        ASSERT_TRUE(view->OnCmdMsg(ID_EXPORT_REPORT_TO_FILE, mfc::CmdMsg::Execute, nullptr));
        EXPECT_EQ(messages, (std::vector<std::string>{c.message}));
        EXPECT_EQ(QFile::exists(written), c.written);
        if (c.written) {
            QFile file(written);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Both exports must give the same text, byte for byte once decoded, including the line
            // ends.
            EXPECT_EQ(QString::fromUtf8(file.readAll()), copied);
        }
    }
    prefs->preferences.SetReportSectionList(2, 1, before);
}

// The three ways to leave the dialog are run one after the other on the same view and printer, so
// a setting left behind by one would also show in the next. Only "print" may return true and leave
// a PDF.
TEST_P(RecipeReportPrinting, EveryWayOutOfThePrintDialogLeavesThePrinterAsItWas)
{
    const struct
    {
        const char* name;
        std::function<int(CPrintReportWindow&)> answer;
        bool printed;
        bool previewed;
    } cases[] = {
        {"cancel",
         [](CPrintReportWindow& window) {
             window.OnCancel();
             return window.result();
         },
         false, false},
        {"preview",
         [](CPrintReportWindow& window) {
             window.OnPrintPreview();
             return window.result();
         },
         false, true},
        {"print",
         [](CPrintReportWindow& window) {
             window.OnOK();
             return window.result();
         },
         true, false},
    };
    for (const auto& c : cases) {
        QFile::remove(Pdf());
        bool previewed = false;
        // Takes the place of the preview window and runs the view's whole print onto the printer
        // it is handed. Even then no PDF may appear at the chosen path.
        mfc::SetPrintPreviewRunner([&](mfc::CView* shown, QPrinter* printer, mfc::CPrintInfo& info) {
            previewed = true;
            return mfc::PrintView(shown, printer, info);
        });
        CPrintReportDialog::SetRunner(c.answer);
        EXPECT_EQ(view->PrintReportToPDF(), c.printed) << c.name;
        // Lets the event loop run for a moment, so that work put off until the dialog has closed
        // is done before the results are checked.
        QTest::qWait(20);
        EXPECT_EQ(QFile::exists(Pdf()), c.printed) << c.name;
        EXPECT_EQ(previewed, c.previewed) << c.name;
        ExpectPrinterAsBefore();
    }
}

TEST_P(RecipeReportPrinting, SectionChecksEnableTheButtonsAndCancelPutsTheChoiceBack)
{
    // A copy taken before the dialog opens. The dialog writes each change of a check mark into the
    // preferences at once, so Cancel has to restore the earlier choice and not merely drop the
    // window's own.
    const CReportSectionChoice before = prefs->preferences.GetReportSectionList(2, 1);
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        QListWidget* list = window.GetSectionList();
        auto* ok = window.findChild<QPushButton*>(QStringLiteral("IDOK"));
        auto* preview = window.findChild<QPushButton*>(QStringLiteral("IDC_PRD_PREVIEW"));
        // "All": a check change empties the last page box without a layout run.
        window.findChild<QRadioButton*>(QStringLiteral("IDC_PRD_RANGE_ALL"))->setChecked(true);
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_FALSE(preview->isEnabled());
        EXPECT_TRUE(window.findChild<QLineEdit*>(QStringLiteral("IDC_PRD_TO"))->text().isEmpty());
        EXPECT_EQ(prefs->preferences.GetReportSectionList(2, 1).Selected.GetCount(), 0);
        // OK is called directly although its button is disabled. It must explain itself and leave
        // the dialog open, since the lines that follow go on using the window.
        window.OnOK();
        EXPECT_EQ(messages, (std::vector<std::string>{"There are no selected report sections to print."}));
        // Row 3 is section 35, because section 33 is not in the list: the rows hold 31, 32, 34, 35
        // and 39.
        list->item(3)->setCheckState(Qt::Checked);
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_TRUE(preview->isEnabled());
        EXPECT_EQ(Vector(prefs->preferences.GetReportSectionList(2, 1).Selected), (std::vector<int>{35}));
        window.OnCancel();
        return window.result();
    });
    EXPECT_FALSE(view->PrintReport());
    EXPECT_EQ(Vector(prefs->preferences.GetReportSectionList(2, 1).Selected), Vector(before.Selected));
}

// Laying out pages gives each page its starting position and each section its first page. This
// test prints twice and expects the second run to use the positions of the first, then checks that
// a changed row makes them invalid.
TEST_P(RecipeReportPrinting, PageStartsAreKeptUntilARowIsExpanded)
{
    QPdfWriter writer(Pdf());
    mfc::CPrintInfo first;
    ASSERT_TRUE(view->PrintOnto(writer, first));
    const std::vector<unsigned> starts = view->GetPageStarts();
    ASSERT_FALSE(starts.empty());
    CDocumentReportHandler* handler = view->GetDocumentReportHandler();
    // A range handed to a preview: the pages are not laid out again.
    view->SetPageRange(1, 1);
    EXPECT_FALSE(handler->GetPrintOptions().IsRepaginate());
    const CReportSection* foodlist = handler->GetSectionList().FindSection(kRecipeFoodlistSection);
    ASSERT_NE(foodlist, nullptr);
    const unsigned start = foodlist->GetStartPage();
    mfc::CPrintInfo second;
    ASSERT_TRUE(view->PrintOnto(writer, second));
    EXPECT_EQ(view->GetPageStarts(), starts);
    EXPECT_EQ(foodlist->GetStartPage(), start);
    EXPECT_FALSE(handler->GetPrintOptions().IsRepaginate());
    // A row expanded or collapsed asks for new page starts.
    XTP_NM_REPORT nm;
    // Expanding a row changes the height of the table, so the page starts found before no longer
    // fit. The notification is sent by hand and has to set the repaginate option.
    nm.code = toolkit::ReportNotification::RowExpanded;
    view->GetReportControl()->Notify(nm);
    EXPECT_TRUE(handler->GetPrintOptions().IsRepaginate());
}

// A run that stops before the report's last page (cancelled, or a range
// that ends early) has laid out only the pages it reached: a later run
// (a preview handed a range, which keeps the layout) lays the pages out
// again and prints them all, never only the ones the short run found.
TEST_P(RecipeReportPrinting, AShortRunLeavesNoLayoutThatCutsTheNextRunShort)
{
    // Every section, and a deep top margin that leaves room for a few lines
    // a page: many pages.
    CReportSectionChoice choice = prefs->preferences.GetReportSectionList(2, 1);
    choice.Selected = choice.Ordered;
    prefs->preferences.SetReportSectionList(2, 1, choice);
    // The selection has just changed, so the pages are marked to be laid out again before the
    // first whole run.
    view->GetDocumentReportHandler()->GetPrintOptions().SetRepaginate(true);
    prefs->preferences.PrintTopMargin = 8.5;
    // Asks pdfinfo for the number of pages in the file on disk, apart from what the view itself
    // reports. Without a match in the output it gives -1, which equals none of the counts expected
    // here.
    const auto pdfPages = [](const QString& path) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        info.waitForFinished();
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages: +([0-9]+)"))
                                                  .match(QString::fromUtf8(info.readAllStandardOutput()));
        return pages.hasMatch() ? pages.captured(1).toInt() : -1;
    };
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        FAIL() << "pdfinfo is not installed (tools/install-deps installs it)";
    int pages = 0;
    {
        // The writer finishes the PDF when it is destroyed, so each run has its own block and the
        // pages are counted after it.
        QPdfWriter writer(Pdf());
        mfc::CPrintInfo whole;
        ASSERT_TRUE(view->PrintOnto(writer, whole));
        pages = static_cast<int>(view->GetPageStarts().size());
    }
    // With fewer pages a run limited to page 1 would hardly differ from a whole one, and the
    // checks below would show little.
    ASSERT_GE(pages, 3);
    EXPECT_EQ(pdfPages(Pdf()), pages);
    EXPECT_TRUE(view->ArePagesLaidOutWhole());
    // Page 1 only, laid out afresh: the start of page 2 is all it finds.
    view->GetDocumentReportHandler()->GetPrintOptions().SetRepaginate(true);
    {
        QPdfWriter writer(Pdf());
        mfc::CPrintInfo shortRun;
        // Ends the range after page 1. The run still counts as a success, but the layout must be
        // marked as incomplete, which is what tells the next run not to rely on it.
        shortRun.m_nToPage = 1;
        ASSERT_TRUE(view->PrintOnto(writer, shortRun));
    }
    EXPECT_EQ(pdfPages(Pdf()), 1);
    EXPECT_FALSE(view->ArePagesLaidOutWhole());
    // A preview handed a range keeps the layout it finds.
    view->SetPageRange(1, pages);
    {
        QPdfWriter writer(Pdf());
        mfc::CPrintInfo next;
        ASSERT_TRUE(view->PrintOnto(writer, next));
    }
    // The number of pages equals that of the first whole run, in the file as well as in the view's
    // list of page starts, and the layout counts as complete again.
    EXPECT_EQ(pdfPages(Pdf()), pages);
    EXPECT_EQ(static_cast<int>(view->GetPageStarts().size()), pages);
    EXPECT_TRUE(view->ArePagesLaidOutWhole());
}

// A stand-alone report of the recipe's nutrients.
class NutrientsReportView : public CReportsReportControlView
{
public:
    // Ties the view to one section of the document, which is the one it prints whatever the
    // preferences select.
    int GetReportSectionId() const override { return kRecipeNutrientsSection; }
};

TEST_P(RecipeReportPrinting, AStandAloneViewPrintsItsSectionToPdfWithoutADialog)
{
    // The preferences do not select the view's section.
    CReportSectionChoice choice = prefs->preferences.GetReportSectionList(2, 1);
    choice.Selected = Ids({31});
    prefs->preferences.SetReportSectionList(2, 1, choice);
    NutrientsReportView standAlone;
    document->AddView(&standAlone);
    // Views of the same document share one report handler, so the section data and print options
    // seen by one are those of the other.
    EXPECT_EQ(standAlone.GetDocumentReportHandler(), view->GetDocumentReportHandler());
    EXPECT_EQ(standAlone.GetDocumentType(), 2);
    bool dialogShown = false;
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        dialogShown = true;
        window.OnCancel();
        return window.result();
    });
    ASSERT_TRUE(standAlone.PrintReportToPDF());
    EXPECT_FALSE(dialogShown);
    const QString text = PdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("Nutrients"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1")));
    // The servings line belongs to section 31, the one selected in the preferences. Its absence
    // shows that the view printed its own section instead.
    EXPECT_FALSE(text.contains(QStringLiteral("Number of Servings")));
    ExpectPrinterAsBefore();
    // The view is a local of this test and the document belongs to the fixture, so it is taken off
    // the document before it goes out of scope.
    document->RemoveView(&standAlone);
}

// The connection opened in SetUp serves the stored recipes; the export looks for one of its own
// and finds none. It must return false, give a single message and leave no empty file behind.
TEST_P(RecipeReportPrinting, ExportWithoutADatabaseConnectionSaysSoAndWritesNothing)
{
    const QString path = folder.filePath(QStringLiteral("Apple bowl.qvx"));
    EXPECT_FALSE(view->ExportItemToFile(path.toStdString()));
    EXPECT_EQ(messages, (std::vector<std::string>{"Export failed. Failed to open database connection."}));
    EXPECT_FALSE(QFile::exists(path));
}

// Runs every TEST_P of the fixture once per database backend; without an instantiation gtest would
// not run them.
KORVANA_ON_BOTH_BACKENDS(RecipeReportPrinting);

} // namespace
