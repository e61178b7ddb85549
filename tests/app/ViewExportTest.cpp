// The view base's titles, print settings, report and analysis exports, the
// property-sheet view, and the shell's template accelerators.

#include "ShellTestSupport.h"

#include "app/DocPropertySheetView.h"
#include "app/ExportFileDialog.h"
#include "app/ShellAccelerators.h"
#include "app/UlvoPrintDialog.h"
#include "app/UlvoView.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Accelerators.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/PrintPreview.h"
#include "platform/mfc/WinApp.h"
#include "platform/toolkit/ReportControl.h"
#include "refdata/lookups/NutrientMap.h"
#include "resources/resource.h"
#include "settings/KorvanaPreferences.h"
#include "tests/foodmodel/FoodModelFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QKeyEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const QString& path)
{
    // Opened in binary mode so that "\r\n" arrives unchanged on every platform. A file that cannot
    // be opened gives an empty string, the same as an empty file.
    std::ifstream file(path.toStdString(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The application with the view operations, recording what the views tell it.
class ViewApp : public mfc::CWinApp, public IUlvoViewApplication
{
public:
    // The three calls write to one log, so a test can check their order as well as their number.
    void SetActiveMainView(bool mainView) override { calls.push_back(mainView ? "main view" : "other view"); }
    void OnDocumentActivated(mfc::CDocument* document) override
    {
        calls.push_back("activated " + document->GetTitle());
    }
    void ResetMainMenu() override { calls.push_back("main menu"); }
    // ExportAnalysis is given only the food, so the nutrient columns it writes are taken from this
    // list; the analysis fixture fills it.
    CLongVector GetNutrientsToView() const override { return nutrients; }
    std::vector<std::string> calls;
    CLongVector nutrients;
};

// An item document: its item's name, the file it came from, a person's days,
// the lock; Save clears the modified mark.
class ItemDocument : public mfc::CDocument, public IUlvoItemDocument
{
    KORVANA_DECLARE_DYNAMIC(ItemDocument)
public:
    ItemDocument()
    {
        BeginMessageMap();
        // Stands in for a real save: it writes no file, but counts the command and clears the
        // modified mark, which is what the Save button's state depends on.
        OnCommand(ID_FILE_SAVE, [this]() {
            ++saves;
            SetModifiedFlag(false);
        });
    }
    std::string GetItemName() const override { return itemName; }
    std::string GetDiskFilePath() const override { return diskFile; }
    // Having days is what makes this a person document, so a test switches between the two kinds
    // by filling or clearing the list.
    bool IsPersonDocument() const override { return !days.empty(); }
    std::vector<CIntakeDayTitle> GetIntakeDays() const override { return days; }
    bool IsLockedByOtherUser() const override { return locked; }

    // Differs from the opened file's name, "Apple Pie.rec", so a title shows which of the two it
    // was built from.
    std::string itemName = "Apple/Pie";
    std::string diskFile;
    std::vector<CIntakeDayTitle> days;
    bool locked = false;
    int saves = 0;
};
KORVANA_IMPLEMENT_DYNCREATE(ItemDocument, CDocument)

class ExportView : public mfc::CView, public CUlvoView
{
    KORVANA_DECLARE_DYNAMIC(ExportView)
public:
    ExportView() : CUlvoView(0, true) {}
    std::string GetReportText(char separator) override
    {
        // The control is borrowed. A test that sets it to a local object has to set it back to
        // null before that object goes. Without one, a fixed row of two cells is returned.
        if (control != nullptr)
            return CUlvoView::GetReportControlText(control, separator, 0, control->GetColumns()->GetCount(),
                                                   0);
        return CUlvoView::FormatCell("Protein", separator, false) +
               CUlvoView::FormatCell("12 g", separator, true);
    }
    // The report shown, when the test gives one.
    CXTPReportControl* control = nullptr;
    void UpdateView() override {}
};
KORVANA_IMPLEMENT_DYNCREATE(ExportView, CView)

class SheetView : public CDocPropertySheetView
{
    KORVANA_DECLARE_DYNAMIC(SheetView)
public:
    // The sheet asks CanSave before it saves or prints, and the two counters show which steps then
    // ran.
    bool CanSave() override { return canSave; }
    void AfterSave() override { ++afterSaves; }
    void PrintSheet() override { ++prints; }
    bool canSave = true;
    int afterSaves = 0;
    int prints = 0;
};
KORVANA_IMPLEMENT_DYNCREATE(SheetView, CDocPropertySheetView)

class ItemViewTest : public ShellTest
{
protected:
    // Registers two templates over the same document class: ".rec" opens an ExportView and ".ing"
    // a SheetView, so the extension of the opened name decides which view a test gets.
    void SetUp() override
    {
        ShellTest::SetUp();
        app.m_pMainWnd = &mainFrame;
        app.AddDocTemplate(new mfc::CMultiDocTemplate(
            IDR_RECIPE_TEMPLATE, "Recipe\n\nRecipe\nRecipe(*.rec)\n.rec\nRecipe.Document\nRecipe Document",
            KORVANA_RUNTIME_CLASS(ItemDocument), &mfc::CMDIChildWnd::classCMDIChildWnd,
            KORVANA_RUNTIME_CLASS(ExportView)));
        app.AddDocTemplate(new mfc::CMultiDocTemplate(
            IDR_INGREDIENT_TEMPLATE,
            "Ingredient\n\nIngredient\nIngredient(*.ing)\n.ing\nIngredient.Document\nIngredient Document",
            KORVANA_RUNTIME_CLASS(ItemDocument), &mfc::CMDIChildWnd::classCMDIChildWnd,
            KORVANA_RUNTIME_CLASS(SheetView)));
        document = dynamic_cast<ItemDocument*>(app.OpenDocumentFile("Apple Pie.rec"));
        ASSERT_NE(document, nullptr);
        view = dynamic_cast<ExportView*>(document->GetViews()[0]);
        view->SetParentFrame(view->GetParentFrame());
        // One decimal is why a weight of 250 appears as "250.0" in the analysis texts.
        preferences.NumberOfDecimals = 1;
        // The services hold a pointer to this member, so a test can change a preference directly
        // and the next export sees it. TearDown withdraws the pointer before the member is
        // destroyed.
        GetApplicationServices().SetPreferences(&preferences);
    }
    void TearDown() override
    {
        GetApplicationServices().SetPreferences(nullptr);
        // The dialog and preview runners capture test locals by reference, so they are cleared
        // before the next test can run into them. The print dialog runner is not covered here; the
        // test that sets it clears it.
        SetFileDialogRunner({});
        mfc::SetPrintPreviewRunner({});
        ShellTest::TearDown();
    }
    std::string Title()
    {
        // Reading the window text alone could give an outdated title, since changes to the
        // document's fields here do not refresh it.
        view->UpdateFrameTitle(view);
        return view->GetParentFrame()->GetWindowText();
    }

    ViewApp app;
    mfc::CMDIFrameWnd mainFrame;
    ItemDocument* document = nullptr;
    ExportView* view = nullptr;
    CKorvanaPreferences preferences;
};

TEST_F(ItemViewTest, FrameTitleHasItemDiskFileAndPersonDays)
{
    EXPECT_EQ(Title(), "Apple/Pie");
    document->diskFile = "/data/pie.xml";
    document->SetModifiedFlag(true);
    // The parts come in a fixed order: item name, modified mark, then " - " and the file. With a
    // file present the mark is no longer last, so GetDocumentTitle leaves it in place.
    EXPECT_EQ(Title(), "Apple/Pie * - /data/pie.xml");
    EXPECT_EQ(view->GetDocumentTitle(), "Apple/Pie * - /data/pie.xml") << "only a final mark is dropped";
    document->diskFile.clear();
    document->SetModifiedFlag(false);

    struct Case
    {
        std::vector<bool> included;
        const char* title;
    };
    // The day part depends on how many days are included: some give a count, all give "All Days",
    // a single one gives its own name, and none leave the part out. In the third row only index 2
    // is set, hence "Wed".
    const Case cases[] = {
        {{true, false, true, false, true}, "Apple/Pie | 3 of 5 Days"},
        {{true, true, true, true, true}, "Apple/Pie | All Days"},
        {{false, false, true, false, false}, "Apple/Pie | Wed"},
        {{false, false, false, false, false}, "Apple/Pie"},
    };
    const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri"};
    for (const Case& c : cases) {
        // The list is rebuilt for each row, as the days of the row before would otherwise be
        // counted too.
        document->days.clear();
        for (std::size_t i = 0; i < c.included.size(); ++i) {
            document->days.push_back({names[i], c.included[i]});
        }
        EXPECT_EQ(Title(), c.title);
    }
}

TEST_F(ItemViewTest, ReportExportAsksForAFileAndWritesText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    view->UpdateFrameTitle(view);
    // With section list 2 empty, the export stops at the message before a file dialog is needed;
    // no runner has been set at this point.
    preferences.WorkingReportSections[2].Selected.RemoveAll();
    view->ExportReportToFile(2);
    EXPECT_EQ(messages, std::vector<std::string>{"There are no report sections selected to print."});
    messages.clear();

    preferences.WorkingReportSections[2].Selected.Add(31);
    // The dialog's answers in order. The first export uses one; the second uses two, because its
    // first choice already exists and is declined.
    std::vector<QString> chosen{folder.filePath("Report.csv"), folder.filePath("Report.csv"),
                                folder.filePath("Second")};
    std::size_t shown = 0;
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& qtDialog) {
        EXPECT_EQ(qtDialog.windowTitle(), "Export data to File - Apple/Pie");
        EXPECT_EQ(dialog.GetFilter(), "Text Files(*.txt)|*.txt|All Files (*.*)|*.*|");
        // Takes the next answer and counts the showing. One dialog too many makes at() throw
        // instead of reading past the end.
        qtDialog.selectFile(chosen.at(shown++));
        return mfc::IDOK;
    });
    view->ExportReportToFile(2);
    // The default header and footer add nothing, so the file is just the title line and the one
    // report row.
    EXPECT_EQ(ReadFile(folder.filePath("Report.csv.txt")), "Apple/Pie\r\nProtein\t12 g\r\n")
        << "a typed extension gets .txt after it";
    EXPECT_EQ(messages, std::vector<std::string>{"Export completed successfully"});

    messages.clear();
    // Answers the replace question with No. "Report.csv" becomes "Report.csv.txt", which the first
    // export wrote, so the question comes up; the dialog then returns "Second", which is free. The
    // two messages are the question and one more after the successful export.
    answer = mfc::IDNO;
    view->ExportReportToFile(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], folder.filePath("Report.csv.txt").toStdString() +
                               " already exists.\nDo you want to replace it?");
    EXPECT_EQ(shown, 3u) << "declining shows the dialog again";
    EXPECT_TRUE(QFile::exists(folder.filePath("Second.txt")));

    // This replaces the runner, so the counting one with its used-up list of answers is not called
    // again.
    SetFileDialogRunner([](CFileDialog&, QFileDialog&) { return mfc::IDCANCEL; });
    messages.clear();
    view->ExportReportToFile(0);
    EXPECT_TRUE(messages.empty()) << "cancel ends the command";
}

// The rows another program reads from the file: Python's csv module with the
// file's own separator and enclosing character, each row a list of fields.
std::vector<std::vector<std::string>> ReadBackWithPython(const QString& path, char separator, char quote)
{
    // An empty newline setting leaves line breaks to the csv module, so those inside quoted fields
    // survive. Strict mode raises an error on malformed quoting, which ends the script with a
    // non-zero exit code. The result comes back as JSON, which keeps tabs and line breaks in the
    // fields unambiguous.
    static const char* const script =
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    rows = list(csv.reader(f, delimiter=sys.argv[2], quotechar=sys.argv[3],"
        " strict=True))\n"
        "json.dump(rows, sys.stdout)\n";
    QProcess python;
    // The arguments are passed as a list, without a shell, so a tab or a bar reaches the script as
    // it is. After "-c" the path is the script's first argument.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), path,
                  QString(QChar::fromLatin1(separator)), QString(QChar::fromLatin1(quote))});
    // These checks do not stop the function. If Python is missing or fails, the output holds no
    // valid JSON, the result is an empty list, and the caller's comparison fails too.
    EXPECT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<std::vector<std::string>> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        // The row is added before its fields, so an empty line in the file stays as an empty row
        // and is not lost.
        rows.emplace_back();
        for (const QJsonValue& field : row.toArray())
            rows.back().push_back(field.toString().toStdString());
    }
    return rows;
}

// Texts that a delimited file must enclose to keep its fields apart: the
// bar, a double quote, a tab, a comma, line breaks.
const std::string kAwkwardTexts[] = {"Oil | canola",   "9\" pan",    "Salt\tpepper",
                                     "Apples, sliced", "two\nlines", "three\r\nlines \"|\t,"};

// Every field of a report exported to a file reads back, by another program
// with the file's tab and double quote, as the window shows it: the title,
// the report header and footer, each cell (a child row's indent included).
TEST_F(ItemViewTest, AnExportedReportReadsBackAsTheWindowShowsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The title holds a bar, quotes, a tab and a comma, and the header below holds a line break,
    // so the lines around the report are tested for quoting as well as the cells.
    document->itemName = "Pie | \"Deluxe\"\tNo. 1, best";
    view->UpdateFrameTitle(view);
    preferences.HeaderText = "Kitchen \"A\"\nLine two";
    preferences.FooterText = "Page\t1 | end";
    CXTPReportControl control;
    for (int i = 0; i < 3; ++i)
        control.AddColumn(new CXTPReportColumn(i, QString("C%1").arg(i), 60));
    std::vector<CXTPReportRecord*> records;
    // Takes the six texts three at a time: i is 0 and then 3, giving two records of three cells.
    for (std::size_t i = 0; i + 2 < std::size(kAwkwardTexts); i += 3) {
        auto* record = new CXTPReportRecord;
        for (std::size_t c = 0; c < 3; ++c)
            record->AddItem(new CXTPReportRecordItemText(QString::fromStdString(kAwkwardTexts[i + c])));
        records.push_back(record);
    }
    // Only the first record is added to the control itself; the second hangs below it as a child.
    // It becomes a visible row through Populate followed by ExpandAll, which is why two rows are
    // expected further down.
    control.AddRecord(records[0]);
    records[0]->GetChilds()->Add(records[1]);
    control.Populate();
    control.ExpandAll();
    // Points the view at a local control for the length of the export; the pointer is cleared
    // again straight after it.
    view->control = &control;
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& qtDialog) {
        qtDialog.selectFile(folder.filePath("Report"));
        return mfc::IDOK;
    });
    view->ExportReportToFile(0);
    view->control = nullptr;

    // What the window shows, row by row.
    std::vector<std::vector<std::string>> shown{{view->GetDocumentTitle()}, {preferences.HeaderText}, {}};
    CXTPReportRows* rows = control.GetRows();
    ASSERT_EQ(rows->GetCount(), 2);
    for (int r = 0; r < rows->GetCount(); ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < 3; ++c)
            cells.push_back(rows->GetAt(r)->GetRecord()->GetItem(c)->GetCaption(nullptr).toStdString());
        // The export indents the first cell by four spaces for each tree level. The parent at
        // depth 0 gets none, and the child at depth 1 turns "Apples, sliced" into "    Apples,
        // sliced".
        cells.front().insert(0, 4 * static_cast<std::size_t>(rows->GetAt(r)->GetTreeDepth()), ' ');
        shown.push_back(cells);
    }
    // The expected file has seven rows: title, header, an empty one, two report rows, another
    // empty one, and the footer.
    shown.push_back({});
    shown.push_back({preferences.FooterText});
    // The expected title was taken from the view itself, so it is tied to the item's name here;
    // otherwise a wrong title would be compared with itself.
    EXPECT_EQ(shown.front().front(), document->itemName);
    EXPECT_EQ(ReadBackWithPython(folder.filePath("Report.txt"), '\t', '"'), shown);
}

// A recipe whose weights and values are given.
class AnalysisFood : public foodmodel_test::CTestFood
{
public:
    double GetWeight(CNutrientFormatOption& request) override
    {
        // Two weights, so that the columns can be told apart: measure key 99 gives the 250.0 of
        // Total Weight, and other keys give 50 grams, shown as 50 / 28.3495 = 1.7637 ounces in
        // Serving Size.
        return request.GetAmount().GetMeasureKey() == 99 ? 250.0 : 50.0;
    }
    // Protein (203) has a value and other nutrients return -1, which the export writes as an empty
    // field. The average differs, 3.5 against 12.5, so the text shows which of the two methods was
    // asked.
    double GetNutrientValue(int key, CNutrientFormatOption&) override { return key == 203 ? 12.5 : -1; }
    double GetAverageNutrientValue(int key, int) override { return key == 203 ? 3.5 : -1; }
};

class AnalysisTest : public ItemViewTest
{
protected:
    void SetUp() override
    {
        ItemViewTest::SetUp();
        // These entries go into a list outside the fixture, so TearDown has to clear it or later
        // tests would find them. Name and unit together form the column title, as in "Protein
        // (g)".
        for (const auto& [key, name] : {std::pair{203, "Protein"}, std::pair{204, "Total Fat"}}) {
            CNutrientInfo info;
            info.SetNutrientKey(key);
            info.SetName(name);
            info.SetUnitOfMeasure("g");
            vdk::AddNutrientInfo(info);
        }
        preferences.DisplayMeasure = 8; // ounce
        food.CreateLists();
        food.SetName("Apple Pie");
        food.SetUserCode("AP-1");
        // The third number of a SYSTEMTIME is the day of the week and the fourth the day of the
        // month. So 2024, 3, 2, 5 is Tuesday, March 5, written as 03/05/2024.
        food.SetCreateDate(SYSTEMTIME{2024, 3, 2, 5, 12, 0, 0, 0});
        food.SetModifyDate(SYSTEMTIME{2024, 4, 6, 6, 12, 0, 0, 0});
        // The order of the keys here is the order of the nutrient columns.
        app.nutrients.Add(203);
        app.nutrients.Add(204);
    }
    void TearDown() override
    {
        vdk::ClearNutrientInfoList();
        ItemViewTest::TearDown();
    }
    // Declared before the food, so the measure table exists before the food is built and is still
    // there when it is destroyed.
    foodmodel_test::MeasureTableScope measures;
    AnalysisFood food;
};

TEST_F(AnalysisTest, AnalysisLineHasTheItemsFieldsAndNutrients)
{
    // Texts are enclosed in bars and numbers are not. Total Fat has no value, so the record ends
    // with the comma after 12.5 and an empty ninth field. The header line ends with a line break,
    // the record does not.
    EXPECT_EQ(CUlvoView::BuildAnalysisText(food, app.nutrients, true),
              "|Name|,|Total Weight|,|User Code String|,|Serving Size|,|Serving Measure|,|Creation Date|,"
              "|Modify Date|,|Protein (g)|,|Total Fat (g)|\r\n"
              "|Apple Pie|,250.0,|AP-1|,1.7637,|oz|,|03/05/2024|,|04/06/2024|,12.5,");
    EXPECT_EQ(CUlvoView::BuildAnalysisText(food, CLongVector(), false),
              "|Apple Pie|,250.0,|AP-1|,1.7637,|oz|,|03/05/2024|,|04/06/2024|,")
        << "no nutrients leave the line ending in a comma";
    // The nutrient key is still 203, but the value now comes from GetAverageNutrientValue, so 3.5
    // replaces 12.5 while the other fields stay the same.
    food.SetItemDataType(12);
    EXPECT_EQ(CUlvoView::BuildAnalysisText(food, app.nutrients, false),
              "|Apple Pie|,250.0,|AP-1|,1.7637,|oz|,|03/05/2024|,|04/06/2024|,3.5,")
        << "data type 12 exports average daily values";
}

// Four exports to one path, where each result depends on what the one before left in the file: a
// new file, a filled one, an emptied one, and finally an overwrite.
TEST_F(AnalysisTest, ExportAnalysisAppendsOrOverwrites)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Apple Pie Analysis.txt");
    // Captured by reference, so setting it later changes what the same runner does in the last
    // export.
    bool overwrite = false;
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& qtDialog) {
        EXPECT_EQ(qtDialog.windowTitle(), "Export Analysis");
        auto* fieldNames = qtDialog.findChild<QCheckBox*>("IDC_EXPORT_FIELD_NAMES");
        auto* append = qtDialog.findChild<QRadioButton*>("IDC_EXPORT_APPEND");
        // Checked at each showing before anything is changed: field names are ticked and append is
        // chosen by default. The first three exports run with these defaults.
        EXPECT_TRUE(fieldNames != nullptr && fieldNames->isChecked());
        EXPECT_TRUE(append != nullptr && append->isChecked());
        if (overwrite) {
            fieldNames->setChecked(false);
            qtDialog.findChild<QRadioButton*>("IDC_EXPORT_OVERWRITE")->setChecked(true);
        }
        EXPECT_EQ(dialog.GetDefaultExt(), "txt");
        qtDialog.selectFile(path);
        return mfc::IDOK;
    });
    const std::string header = "|Name|,|Total Weight|,|User Code String|,|Serving Size|,|Serving Measure|,"
                               "|Creation Date|,|Modify Date|,|Protein (g)|,|Total Fat (g)|\r\n";
    const std::string data = "|Apple Pie|,250.0,|AP-1|,1.7637,|oz|,|03/05/2024|,|04/06/2024|,12.5,";
    view->ExportAnalysis(&food);
    EXPECT_EQ(ReadFile(path), header + data) << "appended to a new file, the first record starts the file";
    view->ExportAnalysis(&food);
    // A record has no line break of its own, so appending puts one in front. Without it the second
    // header would continue the first record's line.
    EXPECT_EQ(ReadFile(path), header + data + "\r\n" + header + data)
        << "the next record on a line of its own";
    {
        // Leaves the file in place with zero bytes, which is a different case from a missing file.
        // The block closes it before the export opens it again.
        QFile emptied(path);
        ASSERT_TRUE(emptied.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    view->ExportAnalysis(&food);
    EXPECT_EQ(ReadFile(path), header + data) << "appended to an empty file, no empty line before it";
    overwrite = true;
    view->ExportAnalysis(&food);
    EXPECT_EQ(ReadFile(path), data) << "overwritten, without field names or line end";
    // Unlike the report export, this one raises no success message, and the file already being
    // there brings no replace question.
    EXPECT_TRUE(messages.empty());
}

// The analysis file encloses its texts in bars: a name or user code holding
// a bar, a quote, a tab, a comma or a line break reads back, by another
// program with the file's comma and bar, as the window shows it, and every
// column after it stays in place.
TEST_F(AnalysisTest, AnExportedAnalysisReadsBackAsTheWindowShowsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("Analysis.txt");
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& qtDialog) {
        // Append is the default, so without this the records of earlier texts would pile up in the
        // file. Field names stay ticked, which gives the two rows expected below.
        qtDialog.findChild<QRadioButton*>("IDC_EXPORT_OVERWRITE")->setChecked(true);
        qtDialog.selectFile(path);
        return mfc::IDOK;
    });
    for (const std::string& text : kAwkwardTexts) {
        SCOPED_TRACE(text);
        food.SetName(text);
        // The code differs from the name by its prefix, so a mix-up of the two columns would show.
        food.SetUserCode("code " + text);
        view->ExportAnalysis(&food);
        const std::vector<std::vector<std::string>> rows = ReadBackWithPython(path, ',', '|');
        // A line break inside the name must not start a new record, so the count stays at two for
        // texts such as "two\nlines". Asserted, as the following lines index both rows.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].front(), "Name");
        EXPECT_EQ(rows[0].back(), "Total Fat (g)");
        ASSERT_EQ(rows[1].size(), rows[0].size()) << "every column in its place";
        EXPECT_EQ(rows[1][0], food.GetName());
        EXPECT_EQ(rows[1][1], "250.0");
        EXPECT_EQ(rows[1][2], food.GetUserCode());
        EXPECT_EQ(rows[1][4], "oz");
        // Protein is at index 7, after the seven fixed columns 0 to 6. A separator that slipped
        // out of the name or code would have shifted it.
        EXPECT_EQ(rows[1][7], "12.5");
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ItemViewTest, ReportControlTextIndentsChildRows)
{
    CXTPReportControl control;
    for (int i = 0; i < 3; ++i) {
        control.AddColumn(new CXTPReportColumn(i, QString("C%1").arg(i), 60));
    }
    auto makeRecord = [](const char* a, const char* b, const char* c) {
        auto* record = new CXTPReportRecord;
        record->AddItem(new CXTPReportRecordItemText(a));
        record->AddItem(new CXTPReportRecordItemText(b));
        record->AddItem(new CXTPReportRecordItemText(c));
        return record;
    };
    // The child is attached before Populate builds the rows. After expanding, the rows are Fats,
    // Saturated and Protein, numbered 0 to 2.
    CXTPReportRecord* fats = control.AddRecord(makeRecord("Fats", "9\tg", "x"));
    fats->GetChilds()->Add(makeRecord("Saturated", "3 g", "y"));
    control.AddRecord(makeRecord("Protein", "12 g", "z"));
    control.Populate();
    control.ExpandAll();
    // The numbers are the first column, the column to stop before, and the first row. Columns 0
    // and 1 are written, so the "x" and "y" of column 2 are left out.
    EXPECT_EQ(CUlvoView::GetReportControlText(&control, '\t', 0, 2, 0),
              "Fats\t\"9\tg\"\r\n    Saturated\t3 g\r\nProtein\t12 g\r\n");
    // Columns 1 and 2 from row 2 on leave just Protein's last two cells. With a comma as separator
    // "12 g" needs no quotes.
    EXPECT_EQ(CUlvoView::GetReportControlText(&control, ',', 1, 3, 2), "12 g,z\r\n");
}

TEST_F(ItemViewTest, PrintInfoGetsTheProgramsDialogOrTheTemplate)
{
    mfc::CPrintInfo info;
    // Without a settings template the info gets a new dialog of the program's own class with its
    // default flags.
    view->PreparePrintInfo(&info);
    ASSERT_NE(dynamic_cast<CUlvoPrintDialog*>(info.m_pPD.get()), nullptr);
    EXPECT_EQ(info.m_pPD->m_pd.Flags, mfc::PD_NOSELECTION | mfc::PD_NOPAGENUMS |
                                          mfc::PD_USEDEVMODECOPIESANDCOLLATE | mfc::PD_HIDEPRINTTOFILE);
    EXPECT_EQ(info.m_pPD->m_pd.nMaxPage, 65535u);
    EXPECT_FALSE(info.m_pPD->IsPrintSetupOnly());

    mfc::CPrintInfo settings;
    settings.m_nFromPage = settings.m_nToPage = 2;
    settings.m_pPD = std::make_unique<CUlvoPrintDialog>(false, mfc::PD_PAGENUMS);
    // The view is given the address of a local object, so the template is withdrawn with a null
    // pointer before the test goes on.
    view->SetPrintSettingsTemplate(&settings);
    mfc::CPrintInfo copied;
    view->PreparePrintInfo(&copied);
    EXPECT_EQ(copied.m_nToPage, 2u);
    ASSERT_NE(copied.m_pPD, nullptr);
    // The page range and flags are carried over, but the dialog is a separate object: each info
    // owns its dialog through a unique_ptr, so sharing one would delete it twice.
    EXPECT_NE(copied.m_pPD.get(), settings.m_pPD.get());
    EXPECT_EQ(copied.m_pPD->m_pd.Flags, mfc::PD_PAGENUMS);
    view->SetPrintSettingsTemplate(nullptr);

    // With the view the dialog is asked: the program's, offering every page.
    QPrinter printer;
    int asked = 0;
    // Passing the view as second argument is what brings the dialog up. Its target is the job's
    // own printer, and a cancel makes PreparePrintInfo return false.
    mfc::SetPrintDialogRunner([&](mfc::CPrintDialog& dialog, QPrinter* target) {
        ++asked;
        EXPECT_NE(dynamic_cast<CUlvoPrintDialog*>(&dialog), nullptr);
        EXPECT_EQ(target, &printer);
        EXPECT_EQ(dialog.m_pd.nMaxPage, 65535u);
        return mfc::IDCANCEL;
    });
    mfc::CPrintInfo job;
    job.m_pPrinter = &printer;
    EXPECT_FALSE(view->PreparePrintInfo(&job, view)) << "cancelled in the dialog";
    EXPECT_EQ(asked, 1);
    // The runner captures the local printer and counter, and the fixture's TearDown does not reset
    // it, so it has to be cleared here.
    mfc::SetPrintDialogRunner({});

    // In preview mode no dialog is created, so the pointer stays null. The flag is set back
    // afterwards, as it belongs to the view and not to the info.
    view->SetInPrintPreview(true);
    mfc::CPrintInfo preview;
    view->PreparePrintInfo(&preview);
    EXPECT_EQ(preview.m_pPD, nullptr) << "a preview's info stays as it is";
    view->SetInPrintPreview(false);
}

TEST_F(ItemViewTest, MissingHeaderPictureIsWarnedAboutAndThePreviewOpens)
{
    preferences.BitmapFilepath = "/nonexistent/header.bmp";
    bool previewed = false;
    // The assignment is also the return value: it records the call and reports success in one
    // step.
    mfc::SetPrintPreviewRunner([&](mfc::CView*, QPrinter*, mfc::CPrintInfo&) { return previewed = true; });
    EXPECT_TRUE(view->DoPrintPreview(view));
    EXPECT_TRUE(previewed);
    EXPECT_EQ(messages,
              std::vector<std::string>{"Unable to find the bitmap header file specified:\n"
                                       "/nonexistent/header.bmp.\n \nCheck the file name and path in "
                                       "the Printing preferences, and make sure the file exists."});
}

TEST_F(ItemViewTest, ActivationTellsTheApplication)
{
    view->ActivateViewMenu();
    // Exactly two calls in this order: the view is reported as a main view first, then the main
    // menu is reset.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"main view", "main menu"}));
}

TEST_F(ItemViewTest, SheetViewSavesThroughItsDocument)
{
    // The ".ing" extension selects the second template, so the document's first view is a
    // SheetView.
    auto* soup = dynamic_cast<ItemDocument*>(app.OpenDocumentFile("Soup.ing"));
    ASSERT_NE(soup, nullptr);
    auto* sheet = dynamic_cast<SheetView*>(soup->GetViews()[0]);
    ASSERT_NE(sheet, nullptr);
    auto* save = Find<QPushButton>(sheet, "IDC_SHEET_SAVE");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled()) << "Save starts disabled";
    EXPECT_NE(Find<QWidget>(sheet, "IDC_SHEET_PLACEHOLDER"), nullptr);

    soup->SetModifiedFlag(true);
    // The button is refreshed by this call after each change to the document. Save needs both a
    // modified document and no lock by another user.
    sheet->UpdateButtons(true);
    EXPECT_TRUE(save->isEnabled());
    soup->locked = true;
    sheet->UpdateButtons(true);
    EXPECT_FALSE(save->isEnabled()) << "locked by another user";
    soup->locked = false;
    sheet->UpdateButtons(false);
    EXPECT_FALSE(Find<QPushButton>(sheet, "IDC_SHEET_SAVE_AS")->isEnabled());
    // Save has to be enabled again before the click, since click() on a disabled button does
    // nothing.
    sheet->UpdateButtons(true);

    // The click runs the document's save command, which counts it and clears the modified mark;
    // then AfterSave is called and the button is disabled.
    save->click();
    EXPECT_EQ(soup->saves, 1);
    EXPECT_EQ(sheet->afterSaves, 1);
    EXPECT_FALSE(save->isEnabled()) << "Save follows the saved document";

    // With CanSave false, neither a direct OnSave nor the Print button gets through, although the
    // document is modified. Saves stays at the 1 from before.
    sheet->canSave = false;
    soup->SetModifiedFlag(true);
    sheet->OnSave();
    Find<QPushButton>(sheet, "IDC_SHEET_PRINT")->click();
    EXPECT_EQ(soup->saves, 1);
    EXPECT_EQ(sheet->prints, 0) << "nothing runs when the view cannot save";
    sheet->canSave = true;
    // Print is now sent as a command instead of a click, so this shows that the menu's route
    // reaches PrintSheet as well.
    mfc::RouteCommand(sheet, ID_FILE_PRINT);
    EXPECT_EQ(sheet->prints, 1);

    // Opening the documents may already have written to the log, so it is emptied to leave just
    // the activation.
    app.calls.clear();
    sheet->OnActivateView(true, sheet, nullptr);
    EXPECT_EQ(app.calls, std::vector<std::string>{"activated Soup.ing"});
}

TEST(TemplateAcceleratorsTest, RecipeAndLabelTemplatesSaveWithCtrlSAndPrintWithCtrlP)
{
    // The tables are registered outside this test, by resource id, so they are unregistered at the
    // end and later tests do not find them.
    RegisterTemplateAccelerators();
    const QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    const QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    const QKeyEvent ctrlShiftL(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    // The main frame and the recipe and label templates must answer the same three keys with the
    // same commands.
    for (const int id : {IDR_MAINFRAME, IDR_RECIPE_TEMPLATE, IDR_LABEL_TEMPLATE}) {
        const mfc::CAcceleratorTable* table = mfc::LoadAccelerators(id);
        ASSERT_NE(table, nullptr) << id;
        EXPECT_EQ(mfc::TranslateAccelerator(*table, &ctrlS), ID_FILE_SAVE);
        EXPECT_EQ(mfc::TranslateAccelerator(*table, &ctrlP), ID_FILE_PRINT);
        EXPECT_EQ(mfc::TranslateAccelerator(*table, &ctrlShiftL), ID_NEW_ADVANCED_LABEL);
    }
    // These two templates get no table of their own, so loading one has to give null.
    EXPECT_EQ(mfc::LoadAccelerators(IDR_INGREDIENT_TEMPLATE), nullptr);
    EXPECT_EQ(mfc::LoadAccelerators(IDR_PERSON_TEMPLATE), nullptr);
    for (const int id : {IDR_MAINFRAME, IDR_RECIPE_TEMPLATE, IDR_LABEL_TEMPLATE}) {
        mfc::UnregisterAcceleratorTable(id);
    }
}

} // namespace
