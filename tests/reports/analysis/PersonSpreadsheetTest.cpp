// A person's spreadsheet over a person built in code with foods of the
// database (the program opens no person documents): the diet log with its
// days, the Average row while more than one day is included, and the
// percent row against the person's own recommendations; its section 13
// exports the same rows under its title.

#include "app/ItemDocuments.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "foundation/text/DisplayText.h"
#include "persons/Person.h"
#include "persons/PersonDietLog.h"
#include "platform/mfc/Frames.h"
#include "reports/analysis/SpreadsheetWindows.h"
#include "reports/framework/DocumentReportHandler.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace reports_test;
using korvana::test::BackendTest;

namespace {

// Keys of the nutrients shown as columns. The expected amounts are asked of the foods under the
// same keys.
constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kFat = 17;
constexpr int kSodium = 60;
// The person's own recommendations, set as overrides in SetUp. Energy and fat get none, which
// leaves their percent cells empty.
constexpr double kProteinRecommended = 56;
constexpr double kSodiumRecommended = 1500;

// Midday of a day in May 2024, with all other fields zero. The 6th was a Monday and the 7th a
// Tuesday, as the names of the two days say.
SYSTEMTIME Noon(int day)
{
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 5;
    t.wDay = static_cast<WORD>(day);
    t.wHour = 12;
    return t;
}

// The person report's handler as far as the spreadsheet goes.
class CPersonSpreadsheetOnlyHandler : public CDocumentReportHandler
{
public:
    // The same document type under which the section test stores its choice of sections; with
    // another number the section would look up a different choice.
    int GetDocumentType() const override { return 3; }
    CReportDocumentHandler* GetDocumentHandler() override { return &m_document; }
    // Makes a section for the spreadsheet's id alone and gives null for other ids, such as the 2
    // that the section test also puts in its order.
    CReportSection* CreateSection(int sectionId) override
    {
        return sectionId == kPersonSpreadsheetSection ? new CPersonSpreadsheetReportSection(this) : nullptr;
    }
    // Handed out by address, so it lives as long as the handler. It must be given its document
    // before the section's controls are made.
    CReportPersonDocumentHandler m_document;
};

} // namespace

class PersonSpreadsheet : public BackendTest
{
protected:
    // The base class goes first because it can skip the test, and then nothing below is built. The
    // person and diet log kinds are registered before the person gets its days and meals, and what
    // was registered before is kept for TearDown.
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        stored.Open(Connect());
        previousPerson = CPerson::RegisterKind();
        previousLogKinds = CPersonDietLog::RegisterKinds();
        prefs = std::make_unique<ReportPreferencesScope>();
        auto person = std::make_unique<CPerson>(CItemKey(2'000'400, 1, CPerson::kDataType));
        ASSERT_TRUE(person->CreateLists());
        person->SetFirstName("Ann");
        person->SetLastName("Lee");
        ASSERT_TRUE(person->SetRecommendationOverride(kProtein, kProteinRecommended, 0));
        ASSERT_TRUE(person->SetRecommendationOverride(kSodium, kSodiumRecommended, 0));
        // The keys of the two days tie the meals below to them: a meal names its day by the day's
        // key.
        CFoodlistItem* monday = person->AddDay("Monday", Noon(6));
        CFoodlistItem* tuesday = person->AddDay("Tuesday", Noon(7));
        ASSERT_NE(monday, nullptr);
        ASSERT_NE(tuesday, nullptr);
        Eat(*person, kApple, 200, 1, monday->GetKey());
        Eat(*person, kApple, 100, 1, tuesday->GetKey());
        Eat(*person, kMilk, 120, 3, tuesday->GetKey());
        document = std::make_unique<CPersonDoc>();
        // The fixture's unique_ptr owns the document. An MFC document with auto-delete on deletes
        // itself when its last view is removed, and the tests remove views, so it would be freed
        // twice.
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(person));
        document->SetTitle("Ann Lee");
    }
    void TearDown() override
    {
        // What uses the document goes before the document, and the view is taken off its list
        // while both still exist.
        section.reset();
        // Empty when the test has already closed its view or opened its window by the command
        // instead.
        if (view)
            document->RemoveView(view.get());
        view.reset();
        document.reset();
        prefs.reset();
        // After a skip, SetUp has neither saved the earlier registrations nor opened the store, so
        // there is nothing to put back or close.
        if (!IsSkipped()) {
            CPersonDietLog::RestoreKinds(previousLogKinds);
            CBaseFoodInterfaceFactory::RegisterKind(CPerson::kDataType, previousPerson);
            stored.Close();
        }
        BackendTest::TearDown();
    }
    // Adds one meal: an item of the person's meal kind holding a food freshly loaded from the
    // database, with its grams, its meal and its day. The ASSERTs leave only this helper; the
    // failure is recorded, but SetUp goes on.
    void Eat(CPerson& person, int foodKey, double grams, int mealType, int dayKey)
    {
        std::unique_ptr<CFoodlistItem> item = CPersonMealItemFactory().CreateNewItem();
        ASSERT_NE(item, nullptr);
        std::unique_ptr<CBaseFoodInterface> food = stored.Load(foodKey, 1);
        ASSERT_NE(food, nullptr);
        item->SetItemKey(foodKey, 1, 1);
        item->SetFood(std::move(food));
        item->SetAmount(CMeasuredQuantity(grams, kGram));
        item->SetMealType(mealType);
        item->SetIntakeKey(dayKey);
        ASSERT_TRUE(person.AddDietLogItem(item, 0, -1));
    }
    CPerson& Person() { return *dynamic_cast<CPerson*>(document->GetBaseFood()); }
    // The database's amount of the nutrient in the grams of the food.
    double Amount(int foodKey, double grams, int nutrientKey) const
    {
        // Loads the food anew and asks it directly, so the expected value does not pass through
        // the spreadsheet's own sums.
        std::unique_ptr<CBaseFoodInterface> food = stored.Load(foodKey, 1);
        CNutrientFormatOption request(grams, kGram, CNutrientFormatOption::kPlain,
                                      CNutrientFormatOption::kStoredElseComputed);
        return food->GetNutrientValue(nutrientKey, request);
    }
    CPersonSpreadsheetReportView& OpenView()
    {
        // The nutrients are set before OnInitialUpdate, so the first build of the table already
        // has their columns. An earlier view must have been removed from the document and reset
        // before this call, because the assignment deletes it.
        view = std::make_unique<CPersonSpreadsheetReportView>();
        view->GetSpreadsheetHandler().SetNutrientKeys({kEnergy, kProtein, kFat, kSodium});
        document->AddView(view.get());
        view->OnInitialUpdate();
        return *view;
    }
    // Finds a nutrient's column by its caption, not by a fixed position; -1 when no column carries
    // it.
    static int Column(CXTPReportControl& control, int nutrientKey)
    {
        const std::string caption = GetNutrientCaption(nutrientKey, true);
        for (int c = 0; c < control.GetColumns()->GetCount(); ++c) {
            if (control.GetColumns()->GetAt(c)->GetCaption().toStdString() == caption)
                return c;
        }
        return -1;
    }
    // The text of a cell as the table shows it; the tests turn it back into a number where they
    // compare amounts.
    static std::string Cell(CXTPReportRecord* record, int column)
    {
        return record->GetItem(column)->GetCaption(nullptr).toStdString();
    }

    StoredRecipes stored;
    // What was registered before SetUp. Registration is shared beyond this fixture, so TearDown
    // puts these back.
    CBaseFoodInterfaceFactory::KindConstructor previousPerson;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previousLogKinds;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CPersonDoc> document;
    std::unique_ptr<CPersonSpreadsheetReportView> view;
    std::unique_ptr<CReportSection> section;
};

// Opens the spreadsheet once with both days and once with Monday alone, and compares its rows and
// amounts with values worked out from the foods.
TEST_P(PersonSpreadsheet, TheDaysTheirAverageAndThePercentOfThePersonsRecommendations)
{
    // Monday: 200 g of apples; Tuesday: 100 g of apples and 120 g of milk.
    const auto monday = [&](int key) { return Amount(kApple, 200, key); };
    const auto tuesday = [&](int key) { return Amount(kApple, 100, key) + Amount(kMilk, 120, key); };
    const struct
    {
        const char* what;
        bool tuesdayIncluded;
        std::vector<std::string> rows; // first cells of the top rows
        // The values of the included days, per day.
        std::function<double(int)> perDay;
    } cases[] = {
        {"two days",
         true,
         {"Ann Lee", "Average", "% Recommendation"},
         [&](int key) { return (monday(key) + tuesday(key)) / 2; }},
        {"one day", false, {"Ann Lee", "% Recommendation"}, monday},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Item 1 is Tuesday, counted from zero. The flag is set before the view opens, so the
        // first build already leaves the day out or takes it in.
        Person().GetIntakeItem(1)->SetIncludedInAnalysis(c.tuesdayIncluded);
        CXTPReportControl& control = *OpenView().GetReportControl();
        EXPECT_EQ(view->GetReportSectionId(), kPersonSpreadsheetSection);
        // The top rows only: the days are children of the first one, which is why they do not
        // appear in the expected list.
        CXTPReportRecords* records = control.GetRecords();
        std::vector<std::string> rows;
        for (int r = 0; r < records->GetCount(); ++r)
            rows.push_back(Cell(records->GetAt(r), 0));
        ASSERT_EQ(rows, c.rows);
        CXTPReportRecord* log = records->GetAt(0);
        ASSERT_GE(log->GetChilds()->GetCount(), 1);
        EXPECT_EQ(Cell(log->GetChilds()->GetAt(0), 0), "Monday");
        // With one day the log's row carries its values; with more, the
        // Average row does and the log's row shows its name only.
        CXTPReportRecord* values = c.tuesdayIncluded ? records->GetAt(1) : log;
        // The percent row comes last in both cases, at index 2 or 1 depending on whether there is
        // an Average row.
        CXTPReportRecord* percent = records->GetAt(records->GetCount() - 1);
        for (const int key : {kEnergy, kProtein, kFat, kSodium}) {
            SCOPED_TRACE(key);
            const int column = Column(control, key);
            // At least three columns stand before the first nutrient; this also catches the -1 of
            // a caption not found.
            ASSERT_GE(column, 3);
            const double expected = c.perDay(key);
            // A food without the nutrient would make the comparison below prove little, so its
            // amount must be above zero.
            ASSERT_GT(expected, 0);
            // 0.05 covers rounding to one decimal; the relative part covers the digits lost in
            // large values.
            EXPECT_NEAR(std::stod(Cell(values, column)), expected, 0.05 + expected * 1e-6);
            if (c.tuesdayIncluded) {
                EXPECT_EQ(Cell(log, column), "");
            }
            // Only protein and sodium have a recommendation of the person's.
            const double recommended = key == kProtein  ? kProteinRecommended
                                       : key == kSodium ? kSodiumRecommended
                                                        : -1;
            if (recommended < 0) {
                EXPECT_EQ(Cell(percent, column), "");
            } else {
                // An average of 14 g of protein a day, for example, against the 56 recommended
                // would show as 25.
                EXPECT_NEAR(std::stod(Cell(percent, column)), expected / recommended * 100, 0.05);
            }
        }
        // Closed here so that the next case builds its table from nothing. TearDown then finds no
        // view to remove.
        document->RemoveView(view.get());
        view.reset();
    }
}

TEST_P(PersonSpreadsheet, ThePersonsSectionExportsTheRowsWhenSelected)
{
    CReportSectionChoice choice;
    // Both ids are in the order but only 13 is selected, so the section's answer rests on the
    // selection and not on its place in the list.
    for (const int id : {2, 13})
        choice.Ordered.Add(id);
    choice.Selected.Add(13);
    prefs->preferences.SetReportSectionList(3, 1, choice);
    CPersonSpreadsheetOnlyHandler handler;
    // The section takes its person from the handler's document, so this comes before its controls
    // are made.
    handler.m_document.SetDocument(document.get());
    QWidget parent;
    auto* made = dynamic_cast<CPersonSpreadsheetReportSection*>(
        handler.GetSectionList().CreateSectionControls(kPersonSpreadsheetSection, handler, &parent));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTitle(), "Spreadsheet");
    EXPECT_TRUE(made->IsSelected(0));
    // New nutrients show only after a refresh with the columns hint, which rebuilds the columns
    // along with the rows.
    made->GetSpreadsheetHandler().SetNutrientKeys({kProtein, kSodium});
    made->Refresh(kUpdateColumnsHint);
    const std::string text = made->GetExportText(0);
    // rfind from position 0 can match only at the start, so this asks whether the text begins with
    // the title.
    EXPECT_EQ(text.rfind("Spreadsheet\r\n", 0), 0u) << text;
    // The four blanks show the days one level below the log's row. The tab after the last two
    // names marks the end of their first cell.
    for (const char* row :
         {"\r\nAnn Lee", "\r\n    Monday", "\r\n    Tuesday", "\r\nAverage\t", "\r\n% Recommendation\t"})
        EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
    EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");

    // The same section answers differently once the preferences change: it looks the selection up
    // when asked and does not keep it from its creation.
    choice.Selected.RemoveAll();
    prefs->preferences.SetReportSectionList(3, 1, choice);
    EXPECT_FALSE(made->IsSelected(0));
}

TEST_P(PersonSpreadsheet, TheWindowOpensOnceUnderThePersonsNameAndExportsItsRows)
{
    CPersonSpreadsheetReportView* opened = CSpreadsheetCommands::OpenPersonSpreadsheet(*document);
    ASSERT_NE(opened, nullptr);
    // Asked again, the open window comes forward.
    EXPECT_EQ(CSpreadsheetCommands::OpenPersonSpreadsheet(*document), opened);
    mfc::CFrameWnd* frame = opened->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    // The window is named after the document's title, set in SetUp, and not put together from the
    // person's first and last name here.
    EXPECT_EQ(frame->GetWindowText(), "Spreadsheet: Ann Lee");
    const std::string text = opened->GetReportText('\t');
    EXPECT_EQ(text.rfind("Spreadsheet\r\nItem Name\t", 0), 0u) << text;
    for (const char* row : {"\r\nAnn Lee", "\r\n    Tuesday", "\r\nAverage\t", "\r\n% Recommendation\t"})
        EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
    // The view leaves the document's list while it still exists; the frame is deleted only after
    // that.
    document->RemoveView(opened);
    delete frame;
}

// The tests above are parameterized and run only through this instantiation, once for each
// database backend.
KORVANA_ON_BOTH_BACKENDS(PersonSpreadsheet);
