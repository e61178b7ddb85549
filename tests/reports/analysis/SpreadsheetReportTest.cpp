// The recipe's spreadsheets: the recipe's row is one serving and equals the
// recipe's analysis, its items add up to that serving, the Total row is the
// whole recipe; the label-rounded spreadsheet shows the label's texts for
// the nutrients on the label and brings its summary rows only when asked;
// the recipe report prints and exports them as its sections 47 and 48.

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "labelgen/core/LabelProxy.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelpage/LabelPageLayoutList.h"
#include "persons/CompareValueLookups.h"
#include "persons/LabelDailyValues.h"
#include "platform/mfc/MessageBox.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/analysis/SpreadsheetWindows.h"
#include "reports/framework/ItemClipboard.h"
#include "reports/framework/PrintReportDialog.h"
#include "reports/framework/ReportSectionList.h"
#include "resources/resource.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// Nutrient keys the tests read. Each has its own part: moisture is the one off the label, and
// sodium is the one the fixture gives no daily value.
constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kFat = 17;
constexpr int kSodium = 60;
constexpr int kMoisture = 23;

// Keeps the given order and any duplicates; the section choices built from it depend on the order,
// since it is the order of the report's sections.
CLongVector Ids(std::initializer_list<int> ids)
{
    CLongVector list;
    for (const int id : ids)
        list.Add(id);
    return list;
}

// The shown rows' first cells, in order, a closed row marked "+".
std::vector<std::string> ShownRows(CXTPReportControl& control)
{
    std::vector<std::string> rows;
    for (int i = 0; i < control.GetRows()->GetCount(); ++i) {
        CXTPReportRow* row = control.GetRows()->GetAt(i);
        // Only a closed row that has children gets the mark, so a plain item is never taken for a
        // collapsed one. A collapsed recipe gives the single entry "+Apple bowl"; opened, it gives
        // "Apple bowl" followed by its items.
        const std::string mark = row->HasChildren() && !row->IsExpanded() ? "+" : "";
        rows.push_back(mark + row->GetRecord()->GetItem(0)->GetCaption(nullptr).toStdString());
    }
    return rows;
}

} // namespace

// Each test gets a recipe that has been saved and read back, its document and a report view on it.
// The lookups and preferences it changes are shared by the whole process, so SetUp keeps the old
// lookups and TearDown puts them back.
class RecipeSpreadsheet : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip inside the base SetUp only leaves that function, so it has to be checked here
        // before the database is used.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        // Kept for TearDown, as the lookups outlive the test.
        previousLookups = InstallCompareValueLookups();
        // The US adult daily values of the nutrients the tests read (sodium
        // left out: a nutrient without one shows the no-data text).
        previousDailyValues = SetLabelDailyValueLookup([](int set, int key) {
            // A negative value means there is none, both for every other set and for the nutrients
            // not named below.
            if (set != kLabelDVUSAdult)
                return -1.0;
            return key == kEnergy ? 2000.0 : key == kFat ? 78.0 : key == kProtein ? 50.0 : -1.0;
        });
        prefs = std::make_unique<ReportPreferencesScope>();
        CReportSectionChoice choice;
        // Ordered lists the sections in their report order, Selected the ones that are printed and
        // exported. 32 and 34 are in the first only, so they must stay out of the report.
        choice.Ordered = Ids({31, 32, 34, 47, 48});
        choice.Selected = Ids({31, 47, 48});
        prefs->preferences.SetReportSectionList(2, 1, choice);
        // 200 g and 120 g make a recipe of 320 g raw, the total that later tests reckon with.
        std::unique_ptr<CRecipe> recipe = stored.Make("Apple bowl", {{kApple, 200}, {kMilk, 120}}, 160);
        std::unique_ptr<CLabelOptionStore> option = CreateLabelOption(0, 1);
        // A fatal failure in SetUp keeps the test body from running, so the tests need not check
        // for a missing recipe or label themselves.
        ASSERT_NE(option, nullptr);
        recipe->SetLabelOption(option.release());
        // The tests work on the recipe as it comes back from the database, not on the one built in
        // memory, so anything lost in saving shows up in them.
        std::unique_ptr<CBaseFoodInterface> loaded = stored.SaveAndLoad(*recipe);
        ASSERT_NE(loaded, nullptr);
        // The label page of a new item, as the program gives it.
        auto layout = std::make_unique<CLabelPageLayoutList>();
        // The layout is filled before it is handed over; after release() the food holds it and
        // this function must not touch it.
        layout->CreateDefaultLayout(0);
        loaded->SetPageLayoutList(layout.release());
        document = std::make_unique<CRecipeDoc>();
        // As in MFC, a document with this flag set deletes itself when its last view goes. Here
        // the unique_ptr owns it, and tests add and remove views of their own.
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(loaded));
        view = std::make_unique<CRecipeReportView>();
        document->AddView(view.get());
        // No frame creates this view, so its first update is called by hand, after the document
        // has its recipe and the view is attached.
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The order matters: sections work on the handler they got from the view, and the view
        // works on the document, so each goes before what it uses. The lookups are restored next
        // and the database is closed last.
        sections.clear();
        view.reset();
        document.reset();
        prefs.reset();
        SetLabelDailyValueLookup(previousDailyValues);
        SetCompareValueLookups(previousLookups);
        stored.Close();
        BackendTest::TearDown();
    }
    // The document holds the food by its base interface. The reference is valid only while the
    // document keeps a recipe; any other food would make the cast null.
    CRecipe& Recipe() { return *dynamic_cast<CRecipe*>(document->GetBaseFood()); }
    // A spreadsheet section of the view's report, built.
    CRecipeSpreadsheetReportSection& Section(bool labelRounded)
    {
        auto* handler = view->GetDocumentReportHandler();
        // The vector holds pointers, so a later call may grow it without moving the sections that
        // earlier calls returned.
        sections.push_back(std::make_unique<CRecipeSpreadsheetReportSection>(handler, labelRounded));
        CRecipeSpreadsheetReportSection& section = *sections.back();
        // The keys are set before the update below, which builds the columns from them. A
        // label-rounded section may still leave some out, depending on the preferences at that
        // moment.
        section.GetSpreadsheetHandler().SetNutrientKeys({kEnergy, kProtein, kFat, kMoisture, kSodium});
        section.SetReportControl(handler->CreateReportControl(section.GetId()));
        // Builds columns and rows at once, so a test has to set preferences, comparison and
        // adjustments before it calls Section.
        section.Update(kUpdateColumnsHint);
        return section;
    }
    // Finds a nutrient's column by its caption and gives -1 when it is not shown. The caption with
    // a star counts too, because the label-rounded spreadsheet marks nutrients off the label that
    // way.
    static int Column(CReportControl& control, int nutrientKey)
    {
        const std::string caption = GetNutrientCaption(nutrientKey, true);
        for (int c = 0; c < control.GetColumns()->GetCount(); ++c) {
            const std::string text = control.GetColumns()->GetAt(c)->GetCaption().toStdString();
            if (text == caption || text == caption + "*")
                return c;
        }
        return -1;
    }
    // Uses the column's position as the index of the item in the record, so it suits the result of
    // Column as well as the fixed columns 0 to 2.
    static std::string Cell(CXTPReportRecord* record, int column)
    {
        return record->GetItem(column)->GetCaption(nullptr).toStdString();
    }

    StoredRecipes stored;
    // What SetUp found installed; TearDown needs both of these to leave later tests unaffected.
    CCompareValueLookups previousLookups;
    LabelDailyValueLookup previousDailyValues;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CRecipeDoc> document;
    std::unique_ptr<CRecipeReportView> view;
    // Every section built in a test lives until TearDown, because the tests keep references to its
    // control.
    std::vector<std::unique_ptr<CRecipeSpreadsheetReportSection>> sections;
};

// Checks the rows against each other and against the recipe's own analysis: items against the
// serving, the serving against the analysis, the Total against the serving times the number of
// servings.
TEST_P(RecipeSpreadsheet, TheRecipeRowIsOneServingAndTheTotalIsTheWholeRecipe)
{
    // Without a comparison there would be no percent row, and the count of three records below
    // would fail.
    Recipe().SetCompareProfile(CItemKey(100, 1, CCompare::kProfileDataType));
    CReportControl& control = *Section(false).GetReportControl();
    CXTPReportRecords* records = control.GetRecords();
    // The recipe, the Total and the percent of the label reference.
    ASSERT_EQ(records->GetCount(), 3);
    CXTPReportRecord* percent = records->GetAt(2);
    EXPECT_EQ(Cell(percent, 0), "% Recommendation (US Label Adult)");
    // Shows that the fixture's daily values reach the recipe; the percentages below divide by such
    // values.
    EXPECT_GT(Recipe().GetCompareValueFromSource(kEnergy, 1), 0);
    CXTPReportRecord* recipeRow = records->GetAt(0);
    EXPECT_EQ(Cell(recipeRow, 0), "Apple bowl");
    // The ingredients are child records of the recipe's row, not records of their own, which is
    // why the top level counts only three.
    ASSERT_EQ(recipeRow->GetChilds()->GetCount(), 2);
    EXPECT_EQ(Cell(recipeRow->GetChilds()->GetAt(0), 0), "Apples, raw, with skin");
    // The rows above are one serving; the Total, of the whole recipe, says so.
    CXTPReportRecord* total = records->GetAt(1);
    EXPECT_EQ(Cell(total, 0), "Total (Whole Recipe)");
    // The number of servings is the weight of the whole recipe over the weight of one raw serving.
    CNutrientFormatOption whole(Recipe().GetAmount(), CNutrientFormatOption::kApplyCookedYield,
                                CNutrientFormatOption::kComputedOnly);
    const double servings = Recipe().GetWeight(whole) / Recipe().GetRawServingWeight();
    // With a single serving the Total would equal the recipe's row, and the test could not tell
    // the two apart.
    ASSERT_GT(servings, 1.0);
    for (const int key : {kEnergy, kFat, kSodium, kProtein}) {
        SCOPED_TRACE(key);
        const int column = Column(control, key);
        // Item, amount and unit take columns 0 to 2, so a nutrient's column is 3 or higher; -1 for
        // a missing one fails here too.
        ASSERT_GE(column, 3);
        const double perServing = Recipe().GetDefaultNutrientValue(key, 1, nullptr, nullptr);
        // A zero would let the comparisons below agree without proving anything.
        ASSERT_GT(perServing, 0);
        EXPECT_EQ(Cell(recipeRow, column), FormatNutrientValueText(perServing, -1, false));
        // The items' shares of the serving add up to it.
        const double items = std::stod(Cell(recipeRow->GetChilds()->GetAt(0), column)) +
                             std::stod(Cell(recipeRow->GetChilds()->GetAt(1), column));
        // Each of the two cells may be off by 0.05 from rounding, 0.1 together; the rest is slack.
        EXPECT_NEAR(items, perServing, 0.11);
        const double compare = Recipe().GetCompareValueFromSource(key, 1);
        // Sodium has no daily value, so its cell must be empty rather than a negative percentage.
        // For the others, 100 calories against 2000 would give 5 percent.
        EXPECT_EQ(Cell(percent, column),
                  key == kSodium ? std::string()
                                 : FormatNutrientValueText(perServing / compare * 100, -1, false));
        // The fixed part covers the rounding of the cell, the relative part small differences in
        // the number of servings: for a total of 500 the allowance is 0.06 + 0.5.
        EXPECT_NEAR(std::stod(Cell(total, column)), perServing * servings,
                    0.06 + perServing * servings * 1e-3);
    }
}

// Runs the label-rounded spreadsheet twice, first with the preferences of a new installation and
// then with all nutrients and the Total row switched on.
TEST_P(RecipeSpreadsheet, LabelRoundedCellsAreThePanelsAmountTexts)
{
    const auto* label = dynamic_cast<const CLabelOptionStore*>(Recipe().GetLabelOption());
    ASSERT_NE(label, nullptr);
    // The second half needs a nutrient that is not on the label; this makes sure moisture still is
    // one.
    ASSERT_FALSE(label->HasNutrientRow(kMoisture));
    CLabelInterface* panel = document->GetLabelProxy();
    ASSERT_NE(panel, nullptr);
    ASSERT_GT(panel->GetLabelItemCount(), 0);
    {
        // A new installation: label nutrients only, no summary rows.
        CRecipeSpreadsheetReportSection& section = Section(true);
        CReportControl& control = *section.GetReportControl();
        // Only the recipe's row: the Total and percent rows are switched off by default here,
        // though the plain spreadsheet shows a Total regardless.
        EXPECT_EQ(control.GetRecords()->GetCount(), 1);
        // Moisture is among the keys Section sets, so its missing column comes from the
        // label-nutrients-only preference.
        EXPECT_EQ(Column(control, kMoisture), -1);
        CXTPReportRecord* recipeRow = control.GetRecords()->GetAt(0);
        for (const int key : {kEnergy, kFat, kSodium, kProtein}) {
            SCOPED_TRACE(key);
            const int column = Column(control, key);
            ASSERT_GE(column, 3);
            const double perServing = Recipe().GetDefaultNutrientValue(key, 1, nullptr, nullptr);
            // The expected text is the label's rounding of the unrounded serving amount, so a cell
            // that rounded an already rounded number could differ.
            EXPECT_EQ(Cell(recipeRow, column), label->RoundNutrient(key, perServing).amountText);
            // The same text as the recipe's panel shows.
            std::string amount;
            std::string percentDV;
            // Fills both texts, but only the amount is compared, since the spreadsheet's cell
            // holds no percent of daily value.
            panel->FormatNutrient(key, 0, amount, percentDV, panel->GetUseAbbreviations());
            EXPECT_EQ(Cell(recipeRow, column), amount);
        }
    }
    // All nutrients to view: the ones off the label are marked and unrounded;
    // the Total row brings the whole recipe back.
    prefs->preferences.ShowLabelNutrientsOnly = 0;
    // Both preferences are set before the next Section call, because a section reads them while it
    // builds.
    prefs->preferences.ShowTotalRow = 1;
    CReportControl& control = *Section(true).GetReportControl();
    const int moisture = Column(control, kMoisture);
    ASSERT_GE(moisture, 3);
    EXPECT_EQ(control.GetColumns()->GetAt(moisture)->GetCaption().toStdString(),
              GetNutrientCaption(kMoisture, true) + "*");
    // No rounding rule for it: the serving's own amount, not the no-data text.
    const double moistureValue = Recipe().GetDefaultNutrientValue(kMoisture, 1, nullptr, nullptr);
    // A positive amount makes sure that the cell compared next has a real number to show.
    ASSERT_GT(moistureValue, 0);
    EXPECT_EQ(Cell(control.GetRecords()->GetAt(0), moisture),
              FormatNutrientValueText(moistureValue, -1, false));
    ASSERT_GE(control.GetRecords()->GetCount(), 2);
    EXPECT_EQ(Cell(control.GetRecords()->GetAt(1), 0), "Total (Whole Recipe)");
}

// At their default widths the columns of the label-rounded spreadsheet show
// every word of their captions whole ("Chromium", not "hromiur"): each word
// fits the room the header leaves beside the sort arrow.
TEST_P(RecipeSpreadsheet, ColumnsAreWideEnoughForEveryWordOfTheirCaptions)
{
    // Shows the nutrients off the label as well, whose captions are longer by the star.
    prefs->preferences.ShowLabelNutrientsOnly = 0;
    auto* handler = view->GetDocumentReportHandler();
    sections.push_back(std::make_unique<CRecipeSpreadsheetReportSection>(handler, true));
    // Built by hand rather than through Section, which would set its own five nutrients.
    CRecipeSpreadsheetReportSection& section = *sections.back();
    // Chromium, manganese, phosphorus, pantothenic acid and the usual ones.
    section.GetSpreadsheetHandler().SetNutrientKeys({kEnergy, kFat, 49, 55, 57, 45, kSodium});
    section.SetReportControl(handler->CreateReportControl(section.GetId()));
    section.Update(kUpdateColumnsHint);
    CReportControl& control = *section.GetReportControl();
    // Three fixed columns and one for each of the seven keys; a nutrient that got no column would
    // otherwise go unmeasured.
    ASSERT_EQ(control.GetColumns()->GetCount(), 3 + 7);
    const QFontMetrics metrics = control.header()->fontMetrics();
    // The header's margins (4 each side) and the sort arrow's room beside the caption.
    const int arrowRoom = std::max(metrics.height() * 2 / 3, 7) + 4;
    for (int c = 3; c < control.GetColumns()->GetCount(); ++c) {
        const QString caption = control.GetColumns()->GetAt(c)->GetCaption();
        SCOPED_TRACE(caption.toStdString());
        // With a font 15 pixels high the arrow's room is max(10, 7) + 4 = 14, so a column 80 wide
        // leaves 80 - 8 - 14 = 58 for a word.
        const int room = control.header()->sectionSize(c) - 2 * 4 - arrowRoom;
        // Words are measured one by one: a caption may be wider than its column as long as it can
        // break at the blanks.
        for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_LE(metrics.horizontalAdvance(word), room) << word.toStdString();
    }
    // Saves a picture of the control when the variable names a folder. It checks nothing, so an
    // ordinary run does not depend on it.
    if (const QByteArray shots = qgetenv("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
        control.resize(1100, 260);
        control.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/spreadsheet-label-rounded.png"));
    }
}

// Looks for section titles in the exported text, and for the order in which they come.
TEST_P(RecipeSpreadsheet, TheReportExportsTheSelectedSpreadsheets)
{
    // The label's page has no text of its own to export.
    CReportSectionChoice choice;
    choice.Ordered = Ids({31, 32, 34, 46, 47, 48});
    // 46, the label's page, is selected on purpose: it must leave no title and no text behind. 32
    // and 34 are ordered but not selected.
    choice.Selected = Ids({31, 46, 47, 48});
    prefs->preferences.SetReportSectionList(2, 1, choice);
    const std::string text = view->GetSectionsText(0);
    // The title has to be followed directly by the header row's first caption, which ties the
    // position to a spreadsheet's start.
    const std::size_t plain = text.find("Spreadsheet\r\nItem");
    const std::size_t info = text.find("Recipe Info\r\n");
    ASSERT_NE(info, std::string::npos) << text;
    ASSERT_NE(plain, std::string::npos) << text;
    EXPECT_LT(info, plain);
    // The search starts at the first spreadsheet, so a Total elsewhere before it would not count.
    EXPECT_NE(text.find("\r\nTotal (Whole Recipe)\t", plain), std::string::npos) << text;
    // 48 is selected on its own: a second spreadsheet after the first.
    EXPECT_NE(text.find("Spreadsheet\r\n", plain + 1), std::string::npos) << text;
    // Sections that are only ordered stay out of the export.
    EXPECT_EQ(text.find("\r\nFoodlist\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Label Display"), std::string::npos);
    EXPECT_EQ(text.find("Nutrition Facts"), std::string::npos);
}

// Each case sets both switches and the comparison, builds a new section and compares the first
// cells of all rows after the recipe's.
TEST_P(RecipeSpreadsheet, TheSummaryRowsFollowTheSwitchesOnlyWhenLabelRounded)
{
    // The plain spreadsheet shows its summary rows even with both switches at 0. The label-rounded
    // one needs the switch for each row, and the percent row needs a comparison besides: with both
    // switches on but nothing compared, only the Total appears.
    const struct
    {
        bool labelRounded;
        int totalRow;
        int percentRow;
        bool compared;
        std::vector<std::string> rows; // the first cells, after the recipe's row
    } cases[] = {
        {false, 0, 0, true, {"Total (Whole Recipe)", "% Recommendation (US Label Adult)"}},
        {false, 0, 0, false, {"Total (Whole Recipe)"}},
        {true, 0, 0, true, {}},
        {true, 1, 0, true, {"Total (Whole Recipe)"}},
        {true, 0, 1, true, {"% Recommendation (US Label Adult)"}},
        {true, 1, 1, true, {"Total (Whole Recipe)", "% Recommendation (US Label Adult)"}},
        {true, 1, 1, false, {"Total (Whole Recipe)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.labelRounded << c.totalRow << c.percentRow << c.compared);
        prefs->preferences.ShowTotalRow = c.totalRow;
        prefs->preferences.ShowPercentRecommendationRow = c.percentRow;
        // An empty key takes the comparison away again; the cases share one recipe, so it has to
        // be set in each of them.
        Recipe().SetCompareProfile(c.compared ? CItemKey(100, 1, CCompare::kProfileDataType) : CItemKey());
        CReportControl& control = *Section(c.labelRounded).GetReportControl();
        std::vector<std::string> rows;
        // Starts at 1 to leave out the recipe's own row, which is checked separately below.
        for (int r = 1; r < control.GetRecords()->GetCount(); ++r)
            rows.push_back(Cell(control.GetRecords()->GetAt(r), 0));
        EXPECT_EQ(rows, c.rows);
        ASSERT_GE(control.GetRecords()->GetCount(), 1);
        EXPECT_EQ(Cell(control.GetRecords()->GetAt(0), 0), "Apple bowl");
    }
}

// Prints to a PDF with every dialog answered by a handler, then reads the file's text back page by
// page.
TEST_P(RecipeSpreadsheet, TheLabelDisplayPrintsThePanelOnAPageOfItsOwn)
{
    CReportSectionChoice choice;
    choice.Ordered = Ids({31, 46, 47});
    // 47 is ordered but not selected, so the print dialog must list it unchecked.
    choice.Selected = Ids({31, 46});
    prefs->preferences.SetReportSectionList(2, 1, choice);
    std::vector<std::string> messages;
    // Collects messages instead of showing them, since a real message box would wait for a user.
    // The handlers capture locals by reference and must be gone before this function returns.
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("recipe.pdf"));
    // Answers the file dialog with the path in the temporary folder, which is removed with
    // everything in it when the test ends.
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(pdf);
        return mfc::IDOK;
    });
    std::vector<std::string> listed;
    // Notes the sections the dialog offers, with a plus for the checked ones, then accepts the
    // dialog as its OK button would.
    CPrintReportDialog::SetRunner([&](CPrintReportWindow& window) {
        auto* list = window.findChild<QListWidget*>(QStringLiteral("IDC_PRD_SECTIONS"));
        for (int row = 0; row < list->count(); ++row)
            listed.push_back(list->item(row)->text().toStdString() +
                             (list->item(row)->checkState() == Qt::Checked ? "+" : ""));
        window.OnOK();
        return window.result();
    });
    // The result is kept and asserted only after the handlers are cleared; a failed ASSERT returns
    // at once and would leave them pointing at dead locals.
    const bool printed = view->PrintReportToPDF();
    CPrintReportDialog::SetRunner({});
    SetFileDialogRunner({});
    mfc::SetMessageBoxHandler({});
    ASSERT_TRUE(printed);
    // The streamed part is evaluated only when the check fails, and then there is at least one
    // message to show.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(listed, (std::vector<std::string>{"Recipe Info+", "Label Display+", "Spreadsheet"}));
    QProcess text;
    // Needs the pdftotext program on the machine. If it cannot start, the output is empty and the
    // page count below fails. The final "-" sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished();
    // pdftotext ends each page with a form feed, which is what the text is split at.
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    // The information on the first page, the panel alone on the second.
    const QStringList split = pages.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(split.size(), 2) << pages.toStdString();
    // 200 g of apples and 120 g of milk.
    EXPECT_TRUE(split[0].contains(QStringLiteral("Weight: 320.0"))) << pages.toStdString();
    EXPECT_FALSE(split[0].contains(QStringLiteral("Nutrition Facts")));
    for (const char* expected : {"Nutrition Facts", "Calories", "Total Fat", "Sodium", "Protein"})
        EXPECT_TRUE(split[1].contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                    << pages.toStdString();
}

// Collapses and reopens the recipe's row, rebuilding the section after each change.
TEST_P(RecipeSpreadsheet, ARebuildKeepsTheRowsTheUserCollapsedOrExpanded)
{
    CRecipeSpreadsheetReportSection& section = Section(false);
    CReportControl& control = *section.GetReportControl();
    // One rebuild before anything is counted, so the baseline is itself the result of a refresh.
    section.Refresh(kUpdateColumnsHint);
    ASSERT_GT(control.GetRows()->GetCount(), 0);
    CXTPReportRow* recipeRow = control.GetRows()->GetAt(0);
    ASSERT_TRUE(recipeRow->HasChildren());
    ASSERT_TRUE(recipeRow->IsExpanded());
    const int shown = control.GetRows()->GetCount();
    for (const bool expanded : {false, true}) {
        SCOPED_TRACE(expanded);
        // The row is fetched anew each time, because a refresh may replace the row objects.
        control.GetRows()->GetAt(0)->SetExpanded(expanded);
        section.Refresh(kUpdateColumnsHint);
        EXPECT_EQ(control.GetRows()->GetAt(0)->IsExpanded(), expanded);
        // Collapsing hides the two ingredients: recipe, two items and Total make 4 rows, and 2
        // remain.
        EXPECT_EQ(control.GetRows()->GetCount(), expanded ? shown : shown - 2);
    }
}

// Opens the real window with its pane of switches and clicks them; each click must change both the
// spreadsheet and the stored preference.
TEST_P(RecipeSpreadsheet, TheLabelRoundedWindowsSwitchesRebuildItAndAreStored)
{
    prefs->preferences.ShowLabelNutrientsOnly = 1;
    prefs->preferences.ShowTotalRow = 0;
    prefs->preferences.ShowPercentRecommendationRow = 0;
    CRecipeSpreadsheetLabelRoundedReportChildFrame frame;
    mfc::CCreateContext context;
    // LoadFrame creates the view named here; the frame then gives it out as its active view.
    context.m_pNewViewClass = KORVANA_RUNTIME_CLASS(CRecipeSpreadsheetLabelRoundedReportView);
    ASSERT_TRUE(frame.LoadFrame(0, &context));
    auto* window = dynamic_cast<CRecipeSpreadsheetLabelRoundedReportView*>(frame.GetActiveView());
    ASSERT_NE(window, nullptr);
    // The window joins the fixture's document by hand and gets its first update only afterwards,
    // as that update needs the recipe.
    document->AddView(window);
    window->OnInitialUpdate();
    frame.show();
    CXTPDockingPane* pane = frame.GetDockingPaneManager()->FindPane(IDD_SPREADSHEET_LABEL_ROUNDED_FORM);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsOpen());
    EXPECT_EQ(pane->GetOptions(), 47);
    CRecipeSpreadsheetLabelRoundedReportFormView* form = frame.GetFormView();
    ASSERT_NE(form, nullptr);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(frame.windowTitle().toStdString().rfind("Spreadsheet (Label Rounded): ", 0), 0u)
        << frame.windowTitle().toStdString();
    CReportControl& control = *window->GetReportControl();
    // A new installation: the recipe's row only, label nutrients only; no
    // comparison, so no percent switch.
    EXPECT_EQ(control.GetRecords()->GetCount(), 1);
    EXPECT_TRUE(form->GetCheckBox(IDC_SPREADSHEET_LABEL_NUTRIENTS_ONLY)->isChecked());
    // isHidden asks for the widget's own state, whatever its parents show, so the check does not
    // depend on the pane being painted.
    EXPECT_TRUE(form->GetNote()->isHidden());
    EXPECT_TRUE(form->GetCheckBox(IDC_SPREADSHEET_SHOW_PERCENT_ROW)->isHidden());

    // click() sends the same signals as a user's click. The new row must be there right away,
    // without an update of the document.
    form->GetCheckBox(IDC_SPREADSHEET_SHOW_TOTAL_ROW)->click();
    EXPECT_EQ(prefs->preferences.ShowTotalRow, 1);
    ASSERT_EQ(control.GetRecords()->GetCount(), 2);
    EXPECT_EQ(Cell(control.GetRecords()->GetAt(1), 0), "Total (Whole Recipe)");
    form->GetCheckBox(IDC_SPREADSHEET_LABEL_NUTRIENTS_ONLY)->click();
    EXPECT_EQ(prefs->preferences.ShowLabelNutrientsOnly, 0);
    // The note appears once nutrients off the label can be among the columns.
    EXPECT_FALSE(form->GetNote()->isHidden());
    // A comparison brings the percent switch at the next update.
    Recipe().SetCompareProfile(CItemKey(100, 1, CCompare::kProfileDataType));
    // The change of the recipe does not reach the views by itself; the form learns of it through
    // this update.
    document->UpdateAllViews(nullptr, 0);
    EXPECT_FALSE(form->GetCheckBox(IDC_SPREADSHEET_SHOW_PERCENT_ROW)->isHidden());
    EXPECT_EQ(window->GetReportText('\t').rfind("Spreadsheet\r\n", 0), 0u);
    // The frame and its view end with this function while the document lives on in the fixture, so
    // the document must let go of the view first.
    document->RemoveView(window);
}

// A spreadsheet section made for printing takes over the state of the open window. Each case
// changes the window, creates the section anew and compares the two.
TEST_P(RecipeSpreadsheet, APrintedSpreadsheetTakesTheOpenWindowsOpenedRowsAndSort)
{
    auto window = std::make_unique<CRecipeSpreadsheetReportView>();
    document->AddView(window.get());
    window->OnInitialUpdate();
    CReportControl& shown = *window->GetReportControl();
    ASSERT_GT(shown.GetRows()->GetCount(), 2);
    ASSERT_TRUE(shown.GetRows()->GetAt(0)->HasChildren());
    const int energy = Column(shown, kEnergy);
    ASSERT_NE(energy, -1);
    // The printed control has column objects of its own, so the sorted column is recognised by its
    // item index and not by its pointer.
    const int energyItem = shown.GetColumns()->GetAt(energy)->GetItemIndex();
    // The first case checks a collapsed row; the other two keep it open and differ only in
    // direction, so that their orders can be compared at the end.
    const struct
    {
        bool expanded;
        bool ascending;
    } cases[] = {{false, true}, {true, false}, {true, true}};
    CRecipeReportSectionList list;
    std::vector<std::vector<std::string>> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expanded << c.ascending);
        shown.GetColumns()->SetSortColumn(shown.GetColumns()->GetAt(energy), c.ascending);
        // Applies the sort to the rows. The row is opened or closed afterwards, so that the state
        // is set on the rows as they now stand.
        shown.Populate();
        shown.GetRows()->GetAt(0)->SetExpanded(c.expanded);
        // Only section 47 is asked for. The same list is used for every case, so the section is
        // looked up again after each call.
        list.CreateSections(nullptr, *view->GetDocumentReportHandler(), RECT{0, 0, 800, 1000}, view.get(),
                            Ids({47}));
        auto* section = dynamic_cast<CRecipeSpreadsheetReportSection*>(list.FindSection(47));
        ASSERT_NE(section, nullptr);
        CReportControl& printed = *section->GetReportControl();
        // Compares order and open state together, since a closed row carries its mark.
        EXPECT_EQ(ShownRows(printed), ShownRows(shown));
        ASSERT_EQ(printed.GetColumns()->GetSortOrder().size(), 1u);
        EXPECT_EQ(printed.GetColumns()->GetSortOrder().front()->GetItemIndex(), energyItem);
        EXPECT_EQ(printed.GetColumns()->GetSortOrder().front()->IsSortedIncreasing(), c.ascending);
        seen.push_back(ShownRows(shown));
    }
    // The two directions put the items in different orders.
    EXPECT_NE(seen[1], seen[2]);

    // The window closes: the section's next rebuild keeps its own rows.
    document->RemoveView(window.get());
    window.reset();
    auto* section = dynamic_cast<CRecipeSpreadsheetReportSection*>(list.FindSection(47));
    // The section has no window to follow any more and must still come out with rows.
    section->Refresh(kUpdateColumnsHint);
    EXPECT_GT(section->GetReportControl()->GetRows()->GetCount(), 0);
}

// Tries the paste command and the keyboard, and asks whether drops are accepted; neither recipe
// nor spreadsheet may change.
TEST_P(RecipeSpreadsheet, ItemsOnTheClipboardAreNotPastedIntoTheWindow)
{
    CRecipeSpreadsheetLabelRoundedReportChildFrame frame;
    mfc::CCreateContext context;
    context.m_pNewViewClass = KORVANA_RUNTIME_CLASS(CRecipeSpreadsheetLabelRoundedReportView);
    ASSERT_TRUE(frame.LoadFrame(0, &context));
    auto* window = dynamic_cast<CRecipeSpreadsheetLabelRoundedReportView*>(frame.GetActiveView());
    ASSERT_NE(window, nullptr);
    document->AddView(window);
    window->OnInitialUpdate();
    frame.show();
    CReportControl& control = *window->GetReportControl();
    control.setFocus();
    // The state before the attempts, compared one by one after them.
    const int records = control.GetRecords()->GetCount();
    const int items = Recipe().GetFoodlistItemCount();
    const std::string text = window->GetReportText('\t');
    const bool modified = document->IsModified();

    // An item copied from a recipe's list, as the item clipboard puts it.
    QClipboard* clipboard = QApplication::clipboard();
    const QString before = clipboard->text();
    // The clipboard takes ownership in setMimeData, so this is not deleted here.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kItemClipboardFormat),
                  QByteArrayLiteral("<root><Item itemDataType=\"1\" itemKey=\"1\"/></root>"));
    clipboard->setMimeData(data);
    // Makes sure there is an item to paste; with nothing on the clipboard a disabled command would
    // prove little.
    ASSERT_TRUE(clipboard->mimeData()->hasFormat(QString::fromLatin1(kItemClipboardFormat)));

    mfc::CCmdUI ui(ID_EDIT_PASTE);
    // The window answers the command itself and disables it. Returning true means it was handled,
    // so the command is not passed on to another target.
    EXPECT_TRUE(window->OnCmdMsg(ID_EDIT_PASTE, mfc::CmdMsg::Update, &ui));
    EXPECT_FALSE(ui.IsEnabled());
    // Executed in spite of being disabled, the command is still taken by the window and must do
    // nothing.
    EXPECT_TRUE(window->OnCmdMsg(ID_EDIT_PASTE, mfc::CmdMsg::Execute, nullptr));
    // The key goes straight to the control and so tests a way around the command.
    QTest::keyClick(&control, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Recipe().GetFoodlistItemCount(), items);
    EXPECT_EQ(control.GetRecords()->GetCount(), records);
    EXPECT_EQ(window->GetReportText('\t'), text);
    EXPECT_EQ(document->IsModified(), modified);
    EXPECT_FALSE(control.viewport()->acceptDrops());

    // Other tests share the clipboard, so its former text is put back.
    clipboard->setText(before);
    document->RemoveView(window);
}

// Works out each loss from the foods' stored values, apart from the recipe's own calculation, and
// compares it with the row the spreadsheet shows.
TEST_P(RecipeSpreadsheet, EachAdjustmentRowShowsWhatItTakesFromTheServing)
{
    // The whole recipe's amounts before any loss, from the foods' own values
    // in the database: 200 g of apples and 120 g of milk.
    const std::unique_ptr<CBaseFoodInterface> apple = stored.Load(kApple, 1);
    const std::unique_ptr<CBaseFoodInterface> milk = stored.Load(kMilk, 1);
    ASSERT_NE(apple, nullptr);
    ASSERT_NE(milk, nullptr);
    // Food values are read per 100 g, hence 2.0 times the apples for 200 g and 1.2 times the milk
    // for 120 g.
    const auto whole = [&](int key) {
        CNutrientFormatOption per100(100, kGram, CNutrientFormatOption::kPlain,
                                     CNutrientFormatOption::kStoredElseComputed);
        return 2.0 * apple->GetNutrientValue(key, per100) + 1.2 * milk->GetNutrientValue(key, per100);
    };
    constexpr double kTotal = 320;
    const double water = whole(kMoisture);
    // More than 256 g of water, 80 percent of the recipe, so that a moisture target of 75 percent
    // means a loss.
    ASSERT_GT(water, 0.8 * kTotal);
    const std::vector<int> keys = {kEnergy, kProtein, kFat, kMoisture, kSodium};
    const auto only = [](int key, double amount) { return std::map<int, double>{{key, amount}}; };
    // The same share of each nutrient read here, as a processing loss takes it.
    const auto everyKey = [&](double share) {
        std::map<int, double> lost;
        for (const int key : keys)
            lost[key] = share * whole(key);
        return lost;
    };
    // As the cases use them, type 0 is moisture, 1 fat and 2 processing; class 0 is a loss and 1 a
    // target. Measure -2 stands for percent, kGram for grams.
    struct Adjustment
    {
        int type, adjustmentClass;
        double value;
        int measure;
    };
    struct Row
    {
        std::string title;
        // A percentage as given; grams scale with the serving as the
        // amounts below do.
        double amount;
        std::string unit;
        // Of the whole recipe; every other nutrient cell is empty.
        std::map<int, double> lost;
    };
    // A target removes water x until (water - x) / (320 - x) is 0.75, so x = (100 * water - 75 *
    // 320) / 25. With 280 g of water x is 160, leaving 120 g in 160 g. With a processing loss of 5
    // percent, moisture loses 10 percent of the remaining 95: 26.6 g of 280.
    const struct
    {
        const char* what;
        std::vector<Adjustment> adjustments;
        bool labelRounded;
        int totalRow;
        std::vector<Row> rows;
    } cases[] = {
        {"none", {}, false, 0, {}},
        {"moisture lost, percent",
         {{0, 0, 10, -2}},
         false,
         0,
         {{"Moisture Adjustment: Loss", 10, "Percent", only(kMoisture, 0.1 * water)}}},
        {"fat lost in grams: nine calories a gram go with it",
         {{1, 0, 2, kGram}},
         false,
         0,
         {{"Fat Adjustment: Loss", 2, GetMeasureName(kGram), {{kFat, 2.0}, {kEnergy, 18.0}}}}},
        {"processing takes its share of everything",
         {{2, 0, 5, -2}},
         false,
         0,
         {{"Processing Adjustment: Loss", 5, "Percent", everyKey(0.05)}}},
        {"a moisture percentage applies to what processing left",
         {{2, 0, 5, -2}, {0, 0, 10, -2}},
         false,
         0,
         {{"Moisture Adjustment: Loss", 10, "Percent", only(kMoisture, 0.1 * 0.95 * water)},
          {"Processing Adjustment: Loss", 5, "Percent", everyKey(0.05)}}},
        {"moisture target",
         {{0, 1, 75, -2}},
         false,
         0,
         {{"Moisture Adjustment: Target", 75, "Percent", only(kMoisture, (100 * water - 75 * kTotal) / 25)}}},
        {"a target of nothing still is a row",
         {{0, 1, 0, -2}},
         false,
         0,
         {{"Moisture Adjustment: Target", 0, "Percent", {}}}},
        {"a loss of nothing is none", {{1, 0, 0, -2}}, false, 0, {}},
        {"label rounded without the Total row", {{0, 0, 10, -2}}, true, 0, {}},
        {"label rounded with the Total row",
         {{0, 0, 10, -2}},
         true,
         1,
         {{"Moisture Adjustment: Loss", 10, "Percent", only(kMoisture, 0.1 * water)}}},
    };
    // Moisture is off the label, so without this the label-rounded cases would have no column for
    // it.
    prefs->preferences.ShowLabelNutrientsOnly = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases change the same recipe, so each starts by clearing the adjustments of the one
        // before.
        Recipe().ClearYieldAdjustments();
        // Zero is the answer for an adjustment that was accepted.
        for (const Adjustment& a : c.adjustments)
            ASSERT_EQ(Recipe().SetYieldAdjustment(a.type, a.adjustmentClass, a.value, a.measure, true), 0);
        // The losses are worked out before the serving weight is read and the section is built, as
        // both are to reflect this case.
        Recipe().CalculateYieldLosses();
        prefs->preferences.ShowTotalRow = c.totalRow;
        // The rows stand for one serving of the raw ingredients.
        const double serving = Recipe().GetRawServingWeight() / kTotal;
        // The serving must be a fair part of the recipe, or small losses would vanish in the
        // tolerances below: 2 g of fat at 0.2 is still 0.4.
        ASSERT_GT(serving, 0.2);
        CReportControl& control = *Section(c.labelRounded).GetReportControl();
        CXTPReportRecord* recipeRow = control.GetRecords()->GetAt(0);
        CXTPReportRecords* below = recipeRow->GetChilds();
        // The two items first.
        ASSERT_EQ(below->GetCount(), 2 + static_cast<int>(c.rows.size()));
        // The serving's row is the recipe's analysis of a serving: its
        // items less what the adjustments take from them.
        for (const int key : keys) {
            // Cells rounded for the label do not add up, so the sum is left out for these cases.
            if (c.labelRounded)
                break;
            SCOPED_TRACE(key);
            const int column = Column(control, key);
            double kept = 0;
            for (int r = 0; r < below->GetCount(); ++r) {
                const std::string text = Cell(below->GetAt(r), column);
                // Adjustment cells read "- " and a number; the two characters are cut off and the
                // number is subtracted. An empty cell takes nothing.
                if (r < 2)
                    kept += std::stod(text);
                else if (!text.empty())
                    kept -= std::stod(text.substr(2));
            }
            const double shown = std::stod(Cell(recipeRow, column));
            EXPECT_NEAR(shown, Recipe().GetDefaultNutrientValue(key, 1, nullptr, nullptr),
                        0.05 + 1e-6 * shown);
            // Up to four rows and the serving itself are each rounded by as much as 0.05, which
            // makes 0.25.
            EXPECT_NEAR(shown, kept, 0.3);
        }
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            const Row& expected = c.rows[r];
            SCOPED_TRACE(expected.title);
            CXTPReportRecord* row = below->GetAt(2 + static_cast<int>(r));
            EXPECT_EQ(Cell(row, 0), expected.title);
            // A percentage holds for any amount, but grams were given for the whole recipe: with
            // half of it as the serving, 2 g of fat show as 1.
            const double amount = expected.amount * (expected.unit == "Percent" ? 1.0 : serving);
            EXPECT_NEAR(std::stod(Cell(row, 1)), amount, 0.05);
            EXPECT_EQ(Cell(row, 2), expected.unit);
            // Red on white, as a new installation shows them.
            EXPECT_EQ(row->GetItem(0)->GetTextColor(), QColor(255, 0, 0));
            EXPECT_EQ(row->GetItem(3)->GetBackgroundColor(), QColor(255, 255, 255));
            // Sorted either way, the adjustments stay below the items.
            EXPECT_GT(row->GetItem(0)->GetSortPriority(), below->GetAt(1)->GetItem(0)->GetSortPriority());
            for (const int key : keys) {
                SCOPED_TRACE(key);
                const std::string text = Cell(row, Column(control, key));
                const auto lost = expected.lost.find(key);
                // A nutrient the adjustment does not touch has an empty cell, not a zero. The
                // moisture target of nothing has only such cells.
                if (lost == expected.lost.end()) {
                    EXPECT_EQ(text, "");
                    continue;
                }
                // Asserted, since cutting and converting a text of another form would throw and
                // end the test without a useful message.
                ASSERT_EQ(text.rfind("- ", 0), 0u) << text;
                // The expected losses are of the whole recipe and are scaled to the serving here.
                EXPECT_NEAR(std::stod(text.substr(2)), lost->second * serving, 0.05 + 1e-6 * lost->second);
            }
        }
    }
}

// TEST_P only defines the tests; this makes them run, once for each backend.
KORVANA_ON_BOTH_BACKENDS(RecipeSpreadsheet);
