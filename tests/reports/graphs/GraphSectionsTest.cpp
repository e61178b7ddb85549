// The graph reports as sections of the recipe's report: the halves of the
// calories-and-fats graph, and the graph windows printing their sections to
// PDF with the bars and the pies on the page.

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "labelgen/core/LabelProxy.h"
#include "persons/CompareValueLookups.h"
#include "platform/mfc/MessageBox.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/graphs/GraphReportSections.h"
#include "reports/graphs/MyPlateReport.h"
#include "resources/resource.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/reports/graphs/PrintedFonts.h"
#include "tests/support/TestDatabase.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// The order of the ids is kept, and it matters: in a section choice's Ordered it is the order in
// which the print dialog lists the sections.
CLongVector Ids(std::initializer_list<int> ids)
{
    CLongVector list;
    for (const int id : ids)
        list.Add(id);
    return list;
}

// Runs pdftotext and answers what it writes to standard output. The -layout switch keeps words
// that stand side by side on one line, which the single nutrient test needs to match a row's
// cells. If the tool can't be started the answer is empty, so checks for a text fail.
QString PdfText(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The PDF's pages as pictures at 50 dots per inch.
std::vector<QImage> PdfPages(const QString& pdf, const QTemporaryDir& folder)
{
    // The pictures are written under one fixed prefix and read back until a number is missing.
    // Give each PDF a folder of its own: with a longer PDF's pages already there, a shorter one
    // would seem to have them too.
    const QString prefix = folder.filePath(QStringLiteral("page"));
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), pdf, prefix});
    raster.waitForFinished();
    std::vector<QImage> pages;
    for (int page = 1; page < 20; ++page) {
        QImage image(prefix + QStringLiteral("-%1.png").arg(page));
        // pdftoppm pads page numbers to the width of the last one: page-1.png in a short document,
        // page-01.png once there are ten pages. Both names are tried, and the first number found
        // under neither ends the list.
        if (image.isNull())
            image = QImage(prefix + QStringLiteral("-%1.png").arg(page, 2, 10, QChar('0')));
        if (image.isNull())
            break;
        pages.push_back(image);
    }
    return pages;
}

// Pixels near the colour (PDF pictures are resampled).
int CountNear(const QImage& image, const QColor& color)
{
    // Each channel may be off by up to 23. For a blue of 198 that accepts 175 to 221, enough for
    // softened pixels, while white and black stay out.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.red()) < 24 && std::abs(pixel.green() - color.green()) < 24 &&
                std::abs(pixel.blue() - color.blue()) < 24)
                ++count;
        }
    }
    return count;
}

// The PDF's words with their boxes (points from the page's top left), by
// page, as pdftotext reads them.
struct SPdfWord
{
    // Counted from 1, so page n is element n - 1 of what PdfPages answers.
    int page;
    double top;
    double bottom;
    QString text;
};

// With -bbox, pdftotext writes markup in which each page element holds its words. One pattern
// matches both kinds of tag, so a single pass in document order counts the pages and gives each
// word the page it lies on.
std::vector<SPdfWord> PdfWords(const QString& pdf)
{
    QProcess boxes;
    boxes.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    boxes.waitForFinished();
    const QString html = QString::fromUtf8(boxes.readAllStandardOutput());
    std::vector<SPdfWord> words;
    int page = 0;
    // The raw string has its own delimiter because the pattern contains a closing bracket followed
    // by a quote, which would end a plain one. Only yMin, yMax and the text are captured; the
    // horizontal extent is matched and dropped.
    const char* const wordBox =
        R"re(<page |<word xMin="[^"]*" yMin="([^"]*)" xMax="[^"]*" yMax="([^"]*)">([^<]*)</word>)re";
    const QRegularExpression pattern(QString::fromLatin1(wordBox));
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        words.push_back(
            {page, match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3)});
    }
    return words;
}

// The rows of the picture holding pixels near the colour.
std::vector<int> RowsWith(const QImage& image, const QColor& color)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        // CountNear works on whole pictures, so each row is cut out as a picture one pixel high.
        // The row numbers come out ascending, so a caller can take front and back as the topmost
        // and lowest.
        QImage line = image.copy(0, y, image.width(), 1);
        if (CountNear(line, color) > 0)
            rows.push_back(y);
    }
    return rows;
}

// The shown rows' first cells, in order, a closed row marked "+".
std::vector<std::string> ShownRows(CXTPReportControl& control)
{
    // Two controls that give equal lists agree both in the order of their rows and in which rows
    // are open, so one comparison covers sorting and expansion.
    std::vector<std::string> rows;
    for (int i = 0; i < control.GetRows()->GetCount(); ++i) {
        CXTPReportRow* row = control.GetRows()->GetAt(i);
        const std::string mark = row->HasChildren() && !row->IsExpanded() ? "+" : "";
        rows.push_back(mark + row->GetRecord()->GetItem(0)->GetCaption(nullptr).toStdString());
    }
    return rows;
}

} // namespace

// Each test gets a recipe in a document with the recipe's report view already on it. Graph windows
// that a test opens become further views of the same document, so they show the same recipe. The
// views, the document and the program-wide settings are taken down in an order that leaves none of
// them pointing at something destroyed.
class GraphSections : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // Leaving here keeps prefs and document null, which is how TearDown tells that there is
        // nothing to undo.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        lookups = InstallCompareValueLookups();
        prefs = std::make_unique<ReportPreferencesScope>();
        std::unique_ptr<CRecipe> recipe = stored.Make("Buttered apples", {{kApple, 200}, {kButter, 20}}, 110);
        ASSERT_NE(recipe, nullptr);
        recipe->SetCompareProfile(CItemKey(800, 1, 5));
        recipe->SetCompareKind(1);
        document = std::make_unique<CRecipeDoc>();
        // The unique_ptr owns the document. With MFC's auto-delete on, removing the last view
        // would destroy it a second time.
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(recipe));
        // The view joins the document before its first update, because the document is its only
        // way to the recipe.
        report = std::make_unique<CRecipeReportView>();
        document->AddView(report.get());
        report->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The document is given plain pointers to its views, so the extra ones leave it before
        // owned destroys them.
        if (document != nullptr) {
            for (mfc::CView* view : extraViews)
                document->RemoveView(view);
        }
        extraViews.clear();
        owned.clear();
        report.reset();
        document.reset();
        // prefs is set right after the lookups are installed, so it tells whether there are former
        // lookups to put back. It may be reset only after this check.
        if (prefs != nullptr)
            SetCompareValueLookups(lookups);
        prefs.reset();
        stored.Close();
        BackendTest::TearDown();
    }
    CDocumentReportHandler& Handler() { return *report->GetDocumentReportHandler(); }
    // Prints the view to a PDF in the folder, the print dialog confirmed as
    // it stands; answers the file, empty when nothing was printed.
    QString PrintToPdf(CReportControlView& view, const QTemporaryDir& folder,
                       std::vector<std::string>* listed)
    {
        // Printing asks for a file and for the sections in dialogs, and both are answered by
        // runners instead of a user. The runners are program-wide and capture locals by reference,
        // so they have to be cleared before this function returns.
        const QString pdf = folder.filePath(QStringLiteral("graph.pdf"));
        SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
            shown.selectFile(pdf);
            return mfc::IDOK;
        });
        CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
            // The list is read before OnOK and regardless of ticks, so listed holds the sections
            // on offer, not just those that get printed.
            if (listed != nullptr) {
                auto* list = window.findChild<QListWidget*>(QStringLiteral("IDC_PRD_SECTIONS"));
                for (int row = 0; list != nullptr && row < list->count(); ++row)
                    listed->push_back(list->item(row)->text().toStdString());
            }
            window.OnOK();
            return window.result();
        });
        std::vector<std::string> messages;
        mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDOK;
        });
        const bool printed = view.PrintReportToPDF();
        mfc::SetMessageBoxHandler({});
        CPrintReportDialog::SetRunner({});
        SetFileDialogRunner({});
        // Any message box during printing counts as a failure. The text after the check is
        // evaluated only when it fails, so front() is never called on an empty list.
        EXPECT_TRUE(messages.empty()) << messages.front();
        // Kept for a look when shots are asked for.
        const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS");
        if (printed && !shots.isEmpty()) {
            // A parameterised test's name ends in a slash and its parameter; the slash can't stand
            // in a file name, so that part is cut off. Both backends then share one name, and
            // since QFile::copy doesn't overwrite, the first PDF stays.
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            QFile::copy(pdf, shots + QChar('/') + QString::fromUtf8(test->name()).section(QChar('/'), 0, 0) +
                                 QStringLiteral(".pdf"));
        }
        return printed ? pdf : QString();
    }
    template <typename View>
    View& OpenView()
    {
        // The new view belongs to owned, and WA_DeleteOnClose is turned off so that closing the
        // window can't delete it as well. owned and extraViews grow together, so a test that
        // closes a window early has to drop the last entry of both.
        auto* view = new View;
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        owned.emplace_back(view);
        document->AddView(view);
        extraViews.push_back(view);
        view->resize(900, 600);
        view->OnInitialUpdate();
        return *view;
    }

    StoredRecipes stored;
    CCompareValueLookups lookups;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CRecipeDoc> document;
    std::unique_ptr<CRecipeReportView> report;
    std::vector<std::unique_ptr<QWidget>> owned;
    std::vector<mfc::CView*> extraViews;
};

TEST_P(GraphSections, TheRecipeReportMakesEachGraphSectionWithItsTitleAndSelection)
{
    CReportSectionChoice choice;
    // The choice covers three situations: 51 is ordered and selected, 52 and 53 are ordered but
    // not selected, and 54 and 55 are not in it at all.
    choice.Ordered = Ids({31, 51, 52, 53});
    choice.Selected = Ids({51});
    prefs->preferences.SetReportSectionList(2, 1, choice);
    const struct
    {
        int id;
        const char* title;
        bool selected; // 54 and 55 print whenever a run lists them
        bool page;     // begins on a fresh page
        const char* text;
    } cases[] = {{51, "Bar Graph", true, false, "Bar Graph Report\r\n"},
                 {52, "Calories and Fats Pie Chart", false, true,
                  "Calories and Fats Pie Chart:\r\nSource of Total Calories\r\n"},
                 {53, "Calories and Fats Bar Graph", false, false, "Calories and Fats Bar Graph:\r\n"},
                 {54, "Source of Total Calories", true, false, ""},
                 {55, "Source of Calories from Fat", true, false, ""}};
    CReportSectionList& list = Handler().GetSectionList();
    for (const auto& c : cases) {
        CReportSection* section = list.CreateSectionControls(c.id, Handler(), report.get());
        ASSERT_NE(section, nullptr) << c.id;
        EXPECT_EQ(section->GetTitle(), c.title);
        EXPECT_EQ(section->IsSelected(0), c.selected) << c.id;
        EXPECT_EQ(section->IsPageSection(), c.page) << c.id;
        // The section is first given its document and view, then filled, and only then asked for
        // its text.
        section->BeginPrinting(nullptr, document.get(), 0, report.get());
        section->Refresh(kUpdateColumnsHint);
        const std::string text = section->GetExportText(0);
        // The halves have no export text. They need a check of their own because every string
        // starts with the empty one, so the comparison below would prove nothing for them. For the
        // others, rfind at position 0 answers 0 only if the text begins with the expected words.
        if (*c.text == '\0')
            EXPECT_TRUE(text.empty()) << c.id << text;
        else
            EXPECT_EQ(text.rfind(c.text, 0), 0u) << c.id << text;
    }
    // The halves keep six rows with their title.
    auto* half = dynamic_cast<CReportControlSection*>(list.FindSection(54));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetRowsKeptWithTitle(), 6);
    EXPECT_TRUE(half->HasContent());
}

// The two fonts differ in both face and size, so a section that ignored the preference could match
// one of them at most. A new recording for each pairing keeps one section's text from standing in
// for another's.
TEST_P(GraphSections, TheTextsBesideTheBarsAndTheCaptionsPrintInTheReportFont)
{
    const CFontSetting fonts[] = {{"DejaVu Serif", 14, 0, 1}, {"Liberation Mono", 8, 0, 0}};
    const struct
    {
        int id;
        const char* title;
        const char* row; // a text of the rows beside the bars
    } sections[] = {{51, "Bar Graph", "Protein (g)"},
                    {53, "Calories and Fats Bar Graph", "Total Fat"},
                    {54, "Source of Total Calories", "Total Fat"},
                    {56, "MyPlate", "Grains Intake"}};
    // The loop writes straight into the live preferences, so the former font is kept here and put
    // back at the end.
    const CFontSetting saved = prefs->preferences.ReportFont;
    for (const auto& font : fonts) {
        prefs->preferences.ReportFont = font;
        for (const auto& section : sections) {
            SCOPED_TRACE(font.FaceName + " " + section.title);
            CRecordingDC dc(8.5, 11, 300);
            graphs_test::PrintSections(Handler(), report.get(), Ids({section.id}), dc);
            graphs_test::ExpectPrintedInTheReportFont(dc, font, section.title, section.row);
        }
    }
    prefs->preferences.ReportFont = saved;
}

// Each half is compared cell by cell with the combined graph, where the left side starts at column
// 0 and the right side at 4. A half's column c is c + firstColumn there, so the fat half's bar in
// column 2 is the combined graph's column 6.
TEST_P(GraphSections, EachHalfShowsItsThreeColumnsOnItsOwnScale)
{
    CRecipeCaloriesAndFatsBarGraphReportHandler both;
    CReportControl bothControl{nullptr};
    both.Attach(&bothControl, document.get(), nullptr);
    both.RefreshReport(&bothControl, kUpdateColumnsHint);
    const struct
    {
        // The two handlers are different types, so each case holds a function that makes one; the
        // unique_ptr in the loop takes ownership of it at once.
        std::function<CCaloriesAndFatsBarGraphReportHandler*()> make;
        int firstColumn; // of the combined graph
        int scaleStep;
    } cases[] = {{[] { return new CRecipeSourceOfTotalCaloriesBarGraphReportHandler; }, 0, 10},
                 // The fat half keeps the fat scale, as the window's graph does.
                 {[] { return new CRecipeSourceOfCaloriesFromFatBarGraphReportHandler; }, 4, 6}};
    for (const auto& c : cases) {
        std::unique_ptr<CCaloriesAndFatsBarGraphReportHandler> half(c.make());
        CReportControl control{nullptr};
        half->Attach(&control, document.get(), nullptr);
        half->RefreshReport(&control, kUpdateColumnsHint);
        ASSERT_EQ(half->GetColumnCount(), 3);
        ASSERT_EQ(control.GetRecords()->GetCount(), 5);
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 3; ++column) {
                EXPECT_EQ(control.GetRecords()->GetAt(row)->GetItem(column)->GetCaption(nullptr),
                          bothControl.GetRecords()
                              ->GetAt(row)
                              ->GetItem(column + c.firstColumn)
                              ->GetCaption(nullptr))
                    << c.firstColumn << " row " << row << " column " << column;
            }
            IBarGraphColumnItemProperties* bar = GetBarItem(control.GetRecords()->GetAt(row)->GetItem(2));
            IBarGraphColumnItemProperties* same =
                GetBarItem(bothControl.GetRecords()->GetAt(row)->GetItem(2 + c.firstColumn));
            ASSERT_NE(bar, nullptr);
            ASSERT_NE(same, nullptr);
            EXPECT_DOUBLE_EQ(bar->GetBarPercent(), same->GetBarPercent());
        }
        // The bar column draws on the half's scale.
        QImage image(400, 30, QImage::Format_RGB32);
        QPainter painter(&image);
        CXTPReportColumn* barColumn = control.GetColumns()->GetAt(2);
        // Drawing the header is what lays out the grid, so it has to come before the grid
        // positions are read. Only those positions are checked, never pixels, so the picture isn't
        // filled first.
        half->DrawColumnHeader(&painter, barColumn, QRect(0, 0, 400, 30), *control.GetPaintManager());
        // The handler offers both drawers whichever half it shows, so the one belonging to this
        // half is picked: steps of 10 for the total calories, 6 for the fat.
        CBarGraphReportColItemBarDrawer& drawer =
            c.firstColumn == 0 ? half->GetTotalCaloriesDrawer() : half->GetFatDrawer();
        EXPECT_EQ(drawer.GetStep(), c.scaleStep);
        EXPECT_GT(drawer.GetGridX(5), drawer.GetGridX(0)) << "the header laid the scale out";
    }
}

// Text and picture are checked separately: the bars are drawn shapes that leave no words in the
// PDF, so the names could print correctly with no bars beside them.
TEST_P(GraphSections, TheBarGraphWindowPrintsItsBarsToPdf)
{
    QTemporaryDir folder;
    auto& view = OpenView<CRecipeBarGraphReportView>();
    const QString pdf = PrintToPdf(view, folder, nullptr);
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Bar Graph"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Protein"))) << text.toStdString();
    const std::vector<QImage> pages = PdfPages(pdf, folder);
    ASSERT_FALSE(pages.empty());
    // The blue bars, as on the screen.
    EXPECT_GT(CountNear(pages.front(), QColor(0, 0, 198)), 40);
}

// Both titles and one bar colour from each half are looked for, so a page with only one half
// fails. The colours are read from the preferences, so the test doesn't depend on their particular
// values.
TEST_P(GraphSections, TheCaloriesAndFatsWindowPrintsBothHalvesWithTheirBars)
{
    QTemporaryDir folder;
    auto& view = OpenView<CRecipeCaloriesAndFatsBarGraphReportView>();
    const QString pdf = PrintToPdf(view, folder, nullptr);
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Source of Total Calories"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Source of Calories from Fat"))) << text.toStdString();
    // The fat half's last row is the fat left after the four kinds above it.
    EXPECT_TRUE(text.contains(QStringLiteral("Other Fat"))) << text.toStdString();
    const std::vector<QImage> pages = PdfPages(pdf, folder);
    ASSERT_FALSE(pages.empty());
    if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty())
        pages.front().save(shots + QStringLiteral("/calories-and-fats-bar-graph-printed.png"));
    // The fat bar of the left half and the saturated fat bar of the right.
    const CPreferences& colours = prefs->preferences;
    EXPECT_GT(CountNear(pages.front(), ToQColor(colours.FatTotalColor)), 20);
    EXPECT_GT(CountNear(pages.front(), ToQColor(colours.SatFatColor)), 20);
}

// Section 52 begins on a fresh page, so it starts page 2 and leaves the recipe info alone on page
// 1. 51 and 53 are ordered but not selected: they appear in the dialog and not on paper, hence
// exactly two pages.
TEST_P(GraphSections, ThePieChartsPrintOnAPageOfTheirOwn)
{
    CReportSectionChoice choice;
    choice.Ordered = Ids({31, 52, 51, 53});
    choice.Selected = Ids({31, 52});
    prefs->preferences.SetReportSectionList(2, 1, choice);
    QTemporaryDir folder;
    std::vector<std::string> listed;
    const QString pdf = PrintToPdf(*report, folder, &listed);
    ASSERT_FALSE(pdf.isEmpty());
    // The recipe's print dialog offers the graphs among its sections.
    EXPECT_EQ(listed, (std::vector<std::string>{"Recipe Info", "Calories and Fats Pie Chart", "Bar Graph",
                                                "Calories and Fats Bar Graph"}));
    const std::vector<QImage> pages = PdfPages(pdf, folder);
    ASSERT_EQ(pages.size(), 2u);
    const QColor carbohydrate = ToQColor(prefs->preferences.CarbohydratesColor);
    // The colour must be missing here, which shows that the pie didn't begin on the recipe info's
    // page.
    EXPECT_EQ(CountNear(pages[0], carbohydrate), 0);
    // The carbohydrate slice of the apples fills much of the left pie.
    EXPECT_GT(CountNear(pages[1], carbohydrate), 200);
    EXPECT_GT(CountNear(pages[1], ToQColor(prefs->preferences.SatFatColor)), 20);
}

TEST_P(GraphSections, EachGraphWindowExportsItsReportAndItsItemsAnalysis)
{
    QTemporaryDir folder;
    const struct
    {
        // A function rather than a view, so that each window is opened only when the loop reaches
        // its case.
        std::function<mfc::CView*()> open;
        const char* expected; // in the exported report
        bool analysis;        // the pie charts analyse no item
    } cases[] = {{[&] { return &OpenView<CRecipeBarGraphReportView>(); }, "Per Serving", true},
                 {[&] { return &OpenView<CRecipeCaloriesAndFatsBarGraphReportView>(); },
                  "Source of Total Calories", true},
                 {[&] { return &OpenView<CRecipeSingleNutrientReportView>(); }, "Total", true},
                 {[&] { return &OpenView<CRecipeMyPyramidReportView>(); }, "Percent of Rec.", true},
                 {[&] {
                      auto* view = &OpenView<CRecipeCaloriesAndFatsPieChartView>();
                      view->OnUpdate(nullptr, 0, nullptr);
                      return view;
                  },
                  "Source of Calories from Fat", false}};
    // Messages are gathered over all the windows and compared after the loop: a report of success
    // is accepted, any other text is an error.
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    int index = 0;
    for (const auto& c : cases) {
        mfc::CView* view = c.open();
        // This name hides the fixture's report view inside the loop. The counter is raised only in
        // the next line, so both files of a case carry the same number. The report's path has no
        // ending; the export adds .txt, and the file is opened below under that name.
        const QString report = folder.filePath(QStringLiteral("report%1").arg(index));
        const QString analysis = folder.filePath(QStringLiteral("analysis%1.txt").arg(index++));
        SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
            // One runner serves both exports to a file and tells them apart by the dialog's title.
            shown.selectFile(shown.windowTitle() == QStringLiteral("Export Analysis") ? analysis : report);
            return mfc::IDOK;
        });
        for (const int id : {ID_EXPORT_REPORT_TO_FILE, ID_EXPORT_REPORT_TO_CLIPBOARD, ID_EXPORT_ANALYSIS}) {
            // A command is sent twice, as in MFC's routing: Update asks whether it is available,
            // and Execute carries it out.
            mfc::CCmdUI ui(id);
            EXPECT_TRUE(view->OnCmdMsg(id, mfc::CmdMsg::Update, &ui)) << c.expected << " " << id;
            EXPECT_TRUE(ui.IsEnabled()) << c.expected << " " << id;
            EXPECT_TRUE(view->OnCmdMsg(id, mfc::CmdMsg::Execute, nullptr)) << c.expected << " " << id;
        }
        QFile written(report + QStringLiteral(".txt"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.expected;
        const QString text = QString::fromUtf8(written.readAll());
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
        EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QString::fromUtf8(c.expected)))
            << c.expected;
        QFile exported(analysis);
        // For the pie charts the analysis command is enabled and handled like the others, yet it
        // must leave no file behind.
        EXPECT_EQ(exported.exists(), c.analysis) << c.expected;
        if (c.analysis && exported.open(QIODevice::ReadOnly)) {
            EXPECT_TRUE(QString::fromUtf8(exported.readAll()).contains(QStringLiteral("|Buttered apples|")))
                << c.expected;
        }
    }
    SetFileDialogRunner({});
    mfc::SetMessageBoxHandler({});
    for (const std::string& message : messages)
        EXPECT_EQ(message, "Export completed successfully");
}

TEST_P(GraphSections, TheSingleNutrientPrintsEachRowWithItsBarInLine)
{
    // Long USDA names: the text columns take most of the page.
    std::unique_ptr<CRecipe> batter =
        stored.Make("Sunday pancake batter with enriched wheat flour, whole milk and almonds",
                    {{kFlour, 250}, {kMilk, 300}, {kButter, 30}, {kAlmonds, 40}}, 155);
    ASSERT_NE(batter, nullptr);
    // The report view from SetUp was filled with the apples, so it is updated after the exchange.
    // The single nutrient window is opened later and sees only the batter. Its 620 g in servings
    // of 155 g make four servings.
    document->SetBaseFood(std::move(batter));
    document->UpdateAllViews(nullptr, 0, nullptr);
    auto& window = OpenView<CRecipeSingleNutrientReportView>();
    CReportControl& shown = *window.GetReportControl();
    ASSERT_GE(shown.GetRows()->GetCount(), 6) << "the serving, its four items and the total";
    // Column 0 holds the name and 1 to 4 the texts matched below; a change in the columns should
    // stop the test here rather than confuse the matching.
    ASSERT_EQ(shown.GetColumns()->GetCount(), 6);
    CReportSectionChoice choice;
    // Section 50 is the single nutrient report. With it as the only choice, the recipe's report
    // prints the same content as the window, so both can be held to the same checks.
    choice.Ordered = Ids({50});
    choice.Selected = Ids({50});
    prefs->preferences.SetReportSectionList(2, 1, choice);
    // The window prints itself; the recipe's report prints it as its section.
    const struct
    {
        const char* printer;
        CReportControlView* view;
    } cases[] = {{"window", &window}, {"recipe report", report.get()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        // Each printer gets a fresh folder, because PrintToPdf and PdfPages use fixed file names
        // in it.
        QTemporaryDir folder;
        const QString pdf = PrintToPdf(*c.view, folder, nullptr);
        ASSERT_FALSE(pdf.isEmpty());
        const QStringList lines = PdfText(pdf).split(QChar('\n'));
        // Every row prints what the window shows in it: quantity, measure,
        // amount and percent on one line, in this order, and the name beside
        // them (a long name broken into the lines above and below).
        for (int r = 0; r < shown.GetRows()->GetCount(); ++r) {
            CXTPReportRecord* record = shown.GetRows()->GetAt(r)->GetRecord();
            QStringList numbers;
            for (int column = 1; column < 5; ++column) {
                // An empty cell leaves nothing in the printed text, so it is left out of the
                // expected sequence. Escaping keeps a decimal point or bracket in a value from
                // acting as a pattern.
                const QString text = record->GetItem(column)->GetCaption(nullptr).trimmed();
                if (!text.isEmpty())
                    numbers << QRegularExpression::escape(text);
            }
            const QStringList name =
                record->GetItem(0)->GetCaption(nullptr).split(QChar(' '), Qt::SkipEmptyParts);
            ASSERT_FALSE(numbers.isEmpty()) << r;
            // The cells must follow one another with only blanks between them and stand free at
            // both ends. Cells of 250 and g give \s250\s+g(\s|$), which a line with 1250 g doesn't
            // match.
            const QRegularExpression row(QStringLiteral("\\s") + numbers.join(QStringLiteral("\\s+")) +
                                         QStringLiteral("(\\s|$)"));
            bool found = false;
            // Two rows can have the same numbers, so a matching line without the right name beside
            // it doesn't settle the matter; the search goes on to the next one.
            for (int i = 0; i < lines.size() && !found; ++i) {
                if (!row.match(lines[i]).hasMatch())
                    continue;
                // Takes the line before the match, the match and the line after it. The max keeps
                // the start from becoming -1 when the match is on the first line.
                const QString beside = lines.mid(std::max(0, i - 1), 3).join(QChar(' ')).simplified();
                found = std::all_of(name.begin(), name.end(),
                                    [&](const QString& word) { return beside.contains(word); });
            }
            EXPECT_TRUE(found) << "row " << r << ": " << name.join(QChar(' ')).toStdString() << " | "
                               << numbers.join(QChar('|')).toStdString() << "\n"
                               << lines.join(QChar('\n')).toStdString();
        }
        // The red bars stand beside their rows, between the first row's top
        // and the Total row's bottom, not in a table of their own below.
        const std::vector<SPdfWord> words = PdfWords(pdf);
        const QString first =
            shown.GetRows()->GetAt(0)->GetRecord()->GetItem(0)->GetCaption(nullptr).section(QChar(' '), 0, 0);
        // The first word Total in the PDF serves as the mark of the last row.
        const auto total = std::find_if(words.begin(), words.end(),
                                        [](const SPdfWord& w) { return w.text == QStringLiteral("Total"); });
        ASSERT_NE(total, words.end());
        // A reverse iterator made from total starts at the word just before it. Searching
        // backwards finds the nearest word that begins the first row, so the same word further up,
        // in a title for instance, isn't taken.
        const auto firstRow = std::find_if(std::make_reverse_iterator(total), words.rend(),
                                           [&](const SPdfWord& w) { return w.text == first; });
        ASSERT_NE(firstRow, words.rend());
        // Word heights are measured from the top of their own page, so the two rows can frame the
        // bars only if they share one.
        ASSERT_EQ(firstRow->page, total->page);
        const std::vector<QImage> pages = PdfPages(pdf, folder);
        ASSERT_GE(pages.size(), static_cast<std::size_t>(total->page));
        const QImage& page = pages[static_cast<std::size_t>(total->page - 1)];
        // PDF points are 1/72 of an inch and the pictures have 50 dots per inch, so 144 points
        // become pixel 100. The 2 pixels of slack in the checks cover rounding and resampling.
        const double pixelsPerPoint = 50.0 / 72.0;
        const std::vector<int> red = RowsWith(page, QColor(255, 0, 0));
        ASSERT_FALSE(red.empty()) << "no bars on the page";
        EXPECT_GE(red.front(), static_cast<int>(firstRow->top * pixelsPerPoint) - 2);
        EXPECT_LE(red.back(), static_cast<int>(total->bottom * pixelsPerPoint) + 2) << "bars below the rows";
        const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS");
        // PrintToPdf names its copy after the test, which both printers share, so here the printer
        // goes into the name and each PDF is kept.
        if (!shots.isEmpty())
            QFile::copy(pdf, shots + QStringLiteral("/single-nutrient-%1.pdf")
                                         .arg(QString::fromUtf8(c.printer).replace(QChar(' '), QChar('-'))));
    }
}

// The open window's sort and first row are changed, and a section built afterwards must show the
// same rows. CreateSections isn't handed that window, so the section has to pick up its state
// without the caller's help.
TEST_P(GraphSections, APrintedSingleNutrientTakesTheOpenWindowsOpenedRowsAndSort)
{
    auto& window = OpenView<CRecipeSingleNutrientReportView>();
    CReportControl& shown = *window.GetReportControl();
    ASSERT_GT(shown.GetRows()->GetCount(), 3);
    constexpr int kPercentColumn = 4;
    const struct
    {
        bool expanded;
        bool ascending;
    } cases[] = {{false, true}, {true, false}, {true, true}};
    // The list outlives the loop because the last case's section is refreshed once more after the
    // window has closed.
    CRecipeReportSectionList list;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expanded << c.ascending);
        shown.GetColumns()->SetSortColumn(shown.GetColumns()->Find(kPercentColumn), c.ascending);
        // The rows are populated again after the sort is set, and only then is row 0 fetched and
        // opened or closed, so the expansion applies to the rows that are compared.
        shown.Populate();
        shown.GetRows()->GetAt(0)->SetExpanded(c.expanded);
        list.CreateSections(nullptr, Handler(), RECT{0, 0, 800, 1000}, report.get(), Ids({50}));
        // The list is reused for every case, so the section is looked up again after each
        // CreateSections call instead of being kept from the case before.
        auto* section = dynamic_cast<CReportControlSection*>(list.FindSection(50));
        ASSERT_NE(section, nullptr);
        CReportControl& printed = *section->GetReportControl();
        EXPECT_EQ(ShownRows(printed), ShownRows(shown));
        // Exactly one sort column may be there; a larger count would mean that sorts had piled up.
        ASSERT_EQ(printed.GetColumns()->GetSortOrder().size(), 1u);
        EXPECT_EQ(printed.GetColumns()->GetSortOrder().front()->GetItemIndex(), kPercentColumn);
        EXPECT_EQ(printed.GetColumns()->GetSortOrder().front()->IsSortedIncreasing(), c.ascending);
    }
    // The window closes: the section's next rebuild keeps its own rows.
    document->RemoveView(&window);
    // Same order as in TearDown: out of the document, off the list of views, then destroyed. Once
    // owned drops it, window and shown refer to a destroyed object and must not be used, and
    // TearDown no longer meets the view.
    extraViews.pop_back();
    owned.pop_back();
    auto* section = dynamic_cast<CReportControlSection*>(list.FindSection(50));
    // With no window left to take rows from, this refresh has to fill the section from the recipe
    // alone.
    section->Refresh(kUpdateColumnsHint);
    EXPECT_GT(section->GetReportControl()->GetRows()->GetCount(), 0);
}

// TEST_P tests run only once their suite is instantiated with parameters, so this line has to stay
// for the tests above to run.
KORVANA_ON_BOTH_BACKENDS(GraphSections);
