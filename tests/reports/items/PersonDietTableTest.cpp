// The Diet table of a person's window over a diet log built in code: the
// include box in front of the foodlist columns, the rows as the day and
// meal display say, the include boxes and the header click, and the
// control the three tables share (its menus, what may be dragged and the
// Delete key).

#include "app/ItemDocuments.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DateText.h"
#include "persons/ExerciseList.h"
#include "persons/ExerciseListItem.h"
#include "persons/ExerciseLog.h"
#include "persons/Person.h"
#include "persons/PersonDietLog.h"
#include "persons/PersonTrackingItem.h"
#include "persons/PersonTrackingList.h"
#include "personsui/ExerciseItemDialog.h"
#include "personsui/SelectActivityDialog.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/analysis/SpreadsheetReport.h"
#include "reports/framework/ModifyFoodlistItemDialog.h"
#include "reports/framework/ReportContextMenus.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/graphs/SingleNutrientReport.h"
#include "reports/items/PersonDietReport.h"
#include "reports/items/PersonReportForm.h"
#include "reports/items/PersonReportView.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "search/SearchParameters.h"
#include "settings/DisplayColsInfo.h"
#include "tests/persons/PersonsTestSupport.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace reports_test;

namespace {

// The gram in the measure table of the kinds scope.
constexpr int kGram = 6;

// The tables' columns are written to the test's own layouts file, which
// goes afterwards unless kept for a later window.
struct TestLayoutsFile
{
    // A destructor body runs before the members are destroyed, so the path is still asked for
    // while home is in force. Asking after home had gone could name a file outside the test's own
    // data directory.
    ~TestLayoutsFile()
    {
        if (!keep)
            QFile::remove(QString::fromStdString(CReportControlView::LayoutFilePath()));
    }
    korvana::test::ScopedDataHome home;
    // Set when a second window has to read what this one wrote. The test that sets it then has to
    // remove the file itself.
    bool keep = false;
};

// A person with two days: Monday's breakfast of two foods and Tuesday's
// lunch of one, and a clinical entry.
struct DietWindow
{
    // Members are destroyed in reverse order, so standing first makes this the last to go. The
    // layouts file is therefore removed after the view and its tables, which could otherwise write
    // it again.
    TestLayoutsFile layouts;
    persons_test::DietLogKindsScope kinds;
    // The document is declared before the view and the form, so it outlives both of them when the
    // window is taken down.
    CPersonDoc document;
    CPersonReportView view;
    CPersonReportFormView form;
    // Intake keys identify days and are what Day() takes. They are not the foodlist item keys that
    // Select() and the table rows use, so a day needs Day(mondayKey)->GetFoodlistItemKey() before
    // its row can be found.
    int mondayKey = 0;
    int tuesdayKey = 0;

    // The columns of a new installation.
    explicit DietWindow(ReportPreferencesScope& prefs)
    {
        // The document is a member here, not a heap object. With auto-delete on, an MFC document
        // deletes itself when its last view is removed, which the destructor below does.
        document.m_bAutoDelete = false;
        // EXPECT is used because gtest's fatal assertions return from the function and cannot
        // stand in a constructor. Setting the columns on each construction also means that no
        // widths carry over in the preferences from one window to the next.
        EXPECT_TRUE(prefs.preferences.GetPrimaryDisplayCols().FromString(
            LoadResourceString(IDS_DEFAULT_PRIMARY_COLS_INFO_STRING)));
        EXPECT_TRUE(prefs.preferences.ClinicalDisplayColsInfo.FromString(
            LoadResourceString(IDS_DEFAULT_CLINICAL_COLS_INFO_STRING)));
        auto person = std::make_unique<CPerson>(CItemKey(2'000'400, 1, CPerson::kDataType));
        person->CreateLists();
        person->SetFirstName("Ann");
        person->SetLastName("Lee");
        CFoodlistItem* monday = person->AddDay("Monday", persons_test::Utc(2024, 5, 6, 12));
        CFoodlistItem* tuesday = person->AddDay("Tuesday", persons_test::Utc(2024, 5, 7, 12));
        EXPECT_NE(monday, nullptr);
        EXPECT_NE(tuesday, nullptr);
        // The keys are read while the local pointers are at hand; the person is handed to the
        // document further down, and later code looks the days up by these keys.
        mondayKey = monday->GetIntakeKey();
        tuesdayKey = tuesday->GetIntakeKey();
        // The tuples hold food key, meal type and day. Foods 701 and 702 share type 1 on Monday
        // and so end up in one breakfast, while 703 makes Tuesday's lunch of type 2: two days, two
        // meals and three foods, which the expected depths and moves in the tests count on.
        for (const auto& [food, meal, day] :
             {std::tuple{2'000'701, 1, mondayKey}, std::tuple{2'000'702, 1, mondayKey},
              std::tuple{2'000'703, 2, tuesdayKey}}) {
            auto item = persons_test::MakeMealFood(food, "1", kGram, meal, day);
            EXPECT_TRUE(person->AddDietLogItem(item, 0, -1));
        }
        // This gives the Clinical table exactly one row, which the Delete key test relies on when
        // it takes row 0 and expects the list to be empty afterwards.
        auto entry = std::make_unique<CPersonTrackingItem>();
        entry->SetCreateDate(persons_test::Utc(2024, 3, 1));
        EXPECT_TRUE(person->GetTrackingList()->Add(std::move(entry)));
        // Ownership moves to the document here and the local pointer is empty from now on, so
        // everything that needs the person later goes through Person().
        document.SetBaseFood(std::move(person));
        view.SetFormView(&form);
        document.AddView(&view);
        // This comes last, once the person, the form and the document are in place, because the
        // tables are built from them. Preferences that shape the rows must be set even earlier,
        // before the window is constructed.
        view.OnInitialUpdate();
    }
    // The view is destroyed before the document, being declared after it. Taking it off the
    // document first keeps the document from holding a pointer to a view that no longer exists.
    ~DietWindow() { document.RemoveView(&view); }

    // Asks the handler afresh and dereferences without a check, so it may be used only while the
    // window has a person loaded.
    CPerson& Person() { return *view.GetPersonReportHandler().GetPerson(); }
    // The form's children carry their control id, written in decimal, as object name. findChild
    // gives null when no child of that name and type exists.
    QTabBar* Tabs() { return form.findChild<QTabBar*>(QString::number(items::IDC_PERSON_TABS)); }
    // Gives the Diet table whichever tab is current, whereas view.GetReportControl() gives the
    // table being shown. Tests compare the two to tell that a tab change took effect.
    CPersonReportControl* Diet() { return view.GetDietControl(); }
    // The day entry of the intake key.
    CFoodlistItem* Day(int intakeKey)
    {
        // Searches by key and not by position, because changing a day's date can sort it to
        // another index. An unknown key gives null.
        for (int i = 0; i < Person().GetIntakeCount(); ++i) {
            if (Person().GetIntakeItem(i)->GetIntakeKey() == intakeKey)
                return Person().GetIntakeItem(i);
        }
        return nullptr;
    }
    // The shown row of the item key, selected alone.
    CXTPReportRow* Select(int key)
    {
        // One level each: the log, the days, the meals.
        for (int level = 0; level < 3; ++level)
            view.GetReportControl()->ExpandAll();
        // The expansion above goes to the shown table, but the search and the selection go to the
        // Diet table. Select therefore works as meant while the Diet tab is current; rows of
        // collapsed parents would not be found.
        CXTPReportRow* row = view.GetPersonReportHandler().GetDietEditHandler().FindRowByKey(Diet(), key);
        // When no row has the key, the earlier selection stays as it was and null is returned, so
        // callers assert on the result before acting on the selection.
        if (row != nullptr)
            Diet()->GetSelectedRows()->Select(row);
        return row;
    }
    // The key of the first food of the meal of the type on the day.
    int FoodKey(int intakeKey, int index)
    {
        // Goes into the day's first meal, whatever its type, and takes the food at index:
        // FoodKey(mondayKey, 1) gives the entry for 702. The result is the key of the log entry,
        // not the food's own key 2'000'702. It is found by position, so read it before a move or a
        // deletion shifts the foods.
        CFoodlist* day = Day(intakeKey)->GetFoodlist();
        CFoodlist* meal = day->GetFoodlistItem(0)->GetFoodlist();
        return meal->GetFoodlistItem(index)->GetFoodlistItemKey();
    }
};

} // namespace

// Runs the four combinations of the two display preferences, each in a window of its own, and
// compares the table's record tree with the expected depths in top-down order.
TEST(PersonDietTable, TheIncludeBoxStandsFirstAndTheRowsFollowTheDayAndMealDisplay)
{
    ReportPreferencesScope prefs;
    struct Case
    {
        int days, meals;
        // Below the log's row: what stands at each level.
        std::vector<int> depths;
    };
    // Depth 1: days, meals or foods standing in their place; foods are always leaves.
    const Case cases[] = {
        {1, 1, {0, 1, 2, 3, 3, 1, 2, 3}},
        {0, 1, {0, 1, 2, 2, 1, 2}},
        {1, 0, {0, 1, 2, 2, 1, 2}},
        {0, 0, {0, 1, 1, 1}},
    };
    // With both levels on, 0 1 2 3 3 1 2 3 reads as log, Monday, breakfast, two foods, Tuesday,
    // lunch, one food. Dropping either level gives the same shape, 0 1 2 2 1 2, so the depths
    // alone cannot tell meals from days; the count of include boxes, 0 against 2, does that.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.days << c.meals);
        prefs.preferences.ShowPersonDays = c.days;
        prefs.preferences.ShowPersonMeals = c.meals;
        // The preferences have to be set before this line, since the constructor already builds
        // the rows from them.
        DietWindow window(prefs);
        CReportControl* control = window.view.GetReportControl();
        ASSERT_EQ(control, window.Diet()) << "the Diet tab shows the window's own list";
        // 5 is the id of the Diet section, the same one under which FindSection returns the
        // CPersonDietReportSection in the export test.
        ASSERT_EQ(window.view.GetShownSection(), 5);
        CXTPReportColumn* box = control->GetColumns()->GetAt(0);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetCaption(), QString());
        EXPECT_EQ(box->GetWidth(), 18);
        EXPECT_EQ(box->GetIconID(), items::kHeaderChecked);
        EXPECT_FALSE(
            control->model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).value<QIcon>().isNull())
            << "the header shows the ticked box";
        EXPECT_GT(control->GetColumns()->GetCount(), 1) << "the foodlist columns follow the box";
        ASSERT_EQ(control->GetRecords()->GetCount(), 1) << "one row stands for the whole log";

        std::vector<int> depths;
        int boxes = 0;
        // A std::function is used so that the lambda can call itself by name. It notes a record
        // before its children, which makes the list of depths run in the order the rows stand on
        // screen.
        const std::function<void(CXTPReportRecord*, int)> walk = [&](CXTPReportRecord* record, int depth) {
            depths.push_back(depth);
            int index = -1;
            // The item data of column 0 holds the foodlist item key of the row's entry, which ties
            // a row to the log. The lookup also reaches meals and foods below the days; index is
            // an output that is not used here.
            CFoodlistItem* item = window.Person().GetDietLog()->FindFoodlistItem(
                static_cast<int>(record->GetItem(0)->GetItemData()), index, true);
            // A row without a matching entry counts as no day, so it too is required to have no
            // box.
            const bool isDay = item != nullptr && item->GetItemDataType() == 8;
            EXPECT_EQ(record->GetItem(0)->HasCheckbox(), isDay) << "only days carry the include box";
            boxes += record->GetItem(0)->HasCheckbox() ? 1 : 0;
            for (int i = 0; i < record->GetChilds()->GetCount(); ++i)
                walk(record->GetChilds()->GetAt(i), depth + 1);
        };
        walk(control->GetRecords()->GetAt(0), 0);
        EXPECT_EQ(depths, c.depths);
        // Both days carry a box when days are shown. With days hidden there is no row to carry
        // one, so the count is 0, not merely smaller.
        EXPECT_EQ(boxes, c.days ? 2 : 0);
        EXPECT_EQ(window.view.GetPersonReportHandler().GetShowDays(), c.days != 0);
        EXPECT_EQ(window.view.GetPersonReportHandler().GetShowMeals(), c.meals != 0);
    }
}

// Leaves one day out through its row's box, then changes both days through the header, and last
// clicks a header of the Clinical table, where the days must stay as they are.
TEST(PersonDietTable, IncludeBoxesAndTheHeaderClickCountOrLeaveOutTheDays)
{
    ReportPreferencesScope prefs;
    DietWindow window(prefs);
    CReportControl* control = window.Diet();
    // Days start out included, which is the state the later steps count from.
    ASSERT_TRUE(window.Day(window.mondayKey)->IsIncludedInAnalysis());

    // The day's box: Monday left out, the document changed, the box cleared.
    CXTPReportRow* monday = window.Select(window.Day(window.mondayKey)->GetFoodlistItemKey());
    ASSERT_NE(monday, nullptr);
    control->ToggleCheck(monday, control->GetColumns()->GetAt(0));
    EXPECT_FALSE(window.Day(window.mondayKey)->IsIncludedInAnalysis());
    EXPECT_TRUE(window.Day(window.tuesdayKey)->IsIncludedInAnalysis());
    EXPECT_TRUE(window.document.IsModified());
    // The toggle rebuilds the table, so the row pointer from before may no longer be used. The
    // day's entry survives, and its key finds the new row.
    monday = window.Select(window.Day(window.mondayKey)->GetFoodlistItemKey());
    ASSERT_NE(monday, nullptr);
    EXPECT_FALSE(monday->GetRecord()->GetItem(0)->IsChecked()) << "the rebuilt row shows the day left out";

    // The header: each click flips every day and the picture.
    const struct
    {
        int picture;
        bool included;
    } clicks[] = {{items::kHeaderUnchecked, false}, {items::kHeaderChecked, true}};
    // The clicks set the days to one common state and do not invert them one by one. Monday is
    // already left out when the first click comes and stays out, while Tuesday goes from included
    // to left out; the second click includes both.
    for (const auto& click : clicks) {
        // The column is fetched again for each click and check, so nothing depends on column
        // objects surviving a rebuild of the table.
        window.view.OnHeaderClick(window.Diet()->GetColumns()->GetAt(0));
        EXPECT_EQ(window.Diet()->GetColumns()->GetAt(0)->GetIconID(), click.picture);
        EXPECT_EQ(window.Day(window.mondayKey)->IsIncludedInAnalysis(), click.included);
        EXPECT_EQ(window.Day(window.tuesdayKey)->IsIncludedInAnalysis(), click.included);
    }

    // On Clinical the click changes no day but marks the document changed.
    window.Tabs()->setCurrentIndex(2);
    // The toggle and the clicks above have already marked the document. Clearing the flag makes
    // the last check speak for the Clinical click alone.
    window.document.SetModifiedFlag(false);
    CReportControl* clinical = window.view.GetReportControl();
    ASSERT_NE(clinical, window.Diet());
    ASSERT_GT(clinical->GetColumns()->GetCount(), 0);
    window.view.OnHeaderClick(clinical->GetColumns()->GetAt(0));
    EXPECT_TRUE(window.Day(window.mondayKey)->IsIncludedInAnalysis());
    EXPECT_TRUE(window.document.IsModified());
}

// Switches through the three tabs and checks that the control shown answers with the menu of its
// own table, and that the menu's entries come in the expected order.
TEST(PersonReportControl, MenusFollowTheTableAndTheirEntries)
{
    ReportPreferencesScope prefs;
    DietWindow window(prefs);
    const struct
    {
        // The tab's index in the tab bar and the resource id of the menu expected there. A 0 among
        // the commands stands between two groups and is compared like the other entries, so a
        // misplaced division fails too.
        int tab, menu;
        std::vector<int> commands;
    } cases[] = {
        {1,
         IDR_PERSON_EXERCISES_MENU,
         {ID_FOODLIST_ADD_ITEM, ID_FOODLIST_MODIFY_ITEM, ID_FOODLIST_DELETE_ITEM, 0, ID_PERSON_ADD_DAY, 0,
          ID_REPORT_EXPAND_ALL, ID_REPORT_COLLAPSE_ALL, ID_TREE_CLEAR_SORT}},
        {2,
         IDR_PERSON_CLINICAL_MENU,
         {ID_FOODLIST_ADD_ITEM, ID_FOODLIST_MODIFY_ITEM, ID_FOODLIST_DELETE_ITEM, 0,
          ID_RECIPE_DISPLAY_COLUMNS, ID_TREE_CLEAR_SORT}},
        {0,
         IDR_PERSON_DIET_MENU,
         {ID_EDIT_CUT,
          ID_EDIT_COPY,
          ID_EDIT_PASTE,
          0,
          ID_FOODLIST_ADD_ITEM,
          ID_FOODLIST_MODIFY_ITEM,
          ID_FOODLIST_INSERT_ITEM,
          ID_FOODLIST_DELETE_ITEM,
          ID_FOODLIST_PREVIEW_ITEM,
          ID_FOODLIST_OPEN_ITEM,
          0,
          ID_PERSON_ADD_DAY,
          0,
          ID_REPORT_EXPORT_SECTIONS,
          0,
          ID_REPORT_EXPAND_ALL,
          ID_REPORT_COLLAPSE_ALL,
          0,
          ID_RECIPE_DISPLAY_COLUMNS,
          ID_TREE_CLEAR_SORT}},
    };
    // The window opens on tab 0, so with Diet last in the list every case is a real change of tab,
    // and coming back to Diet is covered as well as leaving it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        window.Tabs()->setCurrentIndex(c.tab);
        auto* control = dynamic_cast<CPersonReportControl*>(window.view.GetReportControl());
        ASSERT_NE(control, nullptr) << "every table is a person report control";
        EXPECT_EQ(control->GetContextMenuId(), c.menu);
        std::vector<int> commands;
        for (const ReportMenuEntry& entry : ReportContextMenuEntries(c.menu))
            commands.push_back(entry.id);
        EXPECT_EQ(commands, c.commands);
    }
    // A control can exist without a handler; it must then answer 0 and not fail on the null
    // pointer.
    EXPECT_EQ(CPersonReportControl(nullptr).GetContextMenuId(), 0) << "without a handler no table is current";
}

TEST(PersonReportControl, OnlyFoodsAndMealsOfTheDietAreDragged)
{
    ReportPreferencesScope prefs;
    DietWindow window(prefs);
    CFoodlistItem* monday = window.Day(window.mondayKey);
    const int breakfast = monday->GetFoodlist()->GetFoodlistItem(0)->GetFoodlistItemKey();
    // The food stands last on purpose of the check after the loop: its selection stays in place,
    // dragging was just allowed for it, and so the refusal after the tab change can come only from
    // the tab.
    const struct
    {
        const char* row;
        int key;
        bool dragged;
    } cases[] = {
        {"day", monday->GetFoodlistItemKey(), false},
        {"meal", breakfast, true},
        {"food", window.FoodKey(window.mondayKey, 0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_NE(window.Select(c.key), nullptr);
        EXPECT_EQ(window.Diet()->CanDragSelection(), c.dragged);
    }
    // The food still selected, but the Exercises table is shown.
    window.Tabs()->setCurrentIndex(1);
    EXPECT_FALSE(window.Diet()->CanDragSelection());
}

// Sends the Delete key to the tables and counts the questions asked. Each deletion must ask
// exactly once, and a meal goes when its last food goes, while the days remain.
TEST(PersonReportControl, DeleteKeyRemovesDietItemsAndTheMealTheyLeaveEmpty)
{
    ReportPreferencesScope prefs;
    DietWindow window(prefs);
    int asked = 0;
    // The handler answers Yes and counts in a local variable it holds by reference, so it has to
    // be taken out again before the test ends.
    mfc::SetMessageBoxHandler([&asked](mfc::MessageBoxRequest&) {
        ++asked;
        return mfc::IDYES;
    });
    // The lists of the days can be kept across the deletions because the days stay. The meals'
    // lists are fetched anew below, since a meal may be removed together with its last food.
    CFoodlist* monday = window.Day(window.mondayKey)->GetFoodlist();
    CFoodlist* tuesday = window.Day(window.tuesdayKey)->GetFoodlist();
    // One of Monday's two foods: the breakfast stays.
    ASSERT_NE(window.Select(window.FoodKey(window.mondayKey, 0)), nullptr);
    QTest::keyClick(window.Diet(), Qt::Key_Delete);
    EXPECT_EQ(asked, 1);
    // The count is of meals and must be 1 before the next line may look inside the first of them;
    // that line then counts the one food left of two.
    ASSERT_EQ(monday->GetFoodlistItemCount(), 1);
    EXPECT_EQ(monday->GetFoodlistItem(0)->GetFoodlist()->GetFoodlistItemCount(), 1);
    // Tuesday's only food: its lunch goes with it.
    ASSERT_NE(window.Select(window.FoodKey(window.tuesdayKey, 0)), nullptr);
    QTest::keyClick(window.Diet(), Qt::Key_Delete);
    EXPECT_EQ(asked, 2);
    // Tuesday had one meal with one food, so the count of meals falls from 1 to 0 and no empty
    // lunch is left behind.
    EXPECT_EQ(tuesday->GetFoodlistItemCount(), 0);
    EXPECT_TRUE(window.document.IsModified());
    EXPECT_EQ(window.Person().GetIntakeCount(), 2) << "the days stay";

    // On Clinical the key deletes the selected entry after asking.
    window.Tabs()->setCurrentIndex(2);
    CReportControl* clinical = window.view.GetReportControl();
    // The single row is the entry dated March 1 that the window's constructor added.
    ASSERT_EQ(clinical->GetRows()->GetCount(), 1);
    clinical->GetRows()->GetAt(0)->SetSelected(true);
    QTest::keyClick(clinical, Qt::Key_Delete);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(window.Person().GetTrackingList()->GetCount(), 0);
    mfc::SetMessageBoxHandler({});
}

namespace {

// A person of one day over the fixture database: the diet kinds entered,
// the window open with its form.
class PersonDietStored : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so it has to be checked
        // here before a connection is asked for.
        if (IsSkipped())
            return;
        stored.Open(Connect());
        // Returns the constructors registered before, which TearDown gives back. It comes before
        // the person is built, so the diet kinds are in place when the log's items are made.
        kinds = CPersonDietLog::RegisterKinds();
        prefs = std::make_unique<ReportPreferencesScope>();
        ASSERT_TRUE(prefs->preferences.GetPrimaryDisplayCols().FromString(
            LoadResourceString(IDS_DEFAULT_PRIMARY_COLS_INFO_STRING)));
        ASSERT_TRUE(prefs->preferences.ClinicalDisplayColsInfo.FromString(
            LoadResourceString(IDS_DEFAULT_CLINICAL_COLS_INFO_STRING)));
        auto person = std::make_unique<CPerson>(CItemKey(2'000'500, 1, CPerson::kDataType));
        person->CreateLists();
        person->SetFirstName("Ann");
        ASSERT_NE(person->AddDay("Monday", persons_test::Utc(2024, 5, 6, 12)), nullptr);
        document = std::make_unique<CPersonDoc>();
        document->m_bAutoDelete = false;
        document->SetBaseFood(std::move(person));
        view = std::make_unique<CPersonReportView>();
        form = std::make_unique<CPersonReportFormView>();
        view->SetFormView(form.get());
        document->AddView(view.get());
        view->OnInitialUpdate();
        // Searches and loads of the diet handler go through the fixture's connection, which
        // therefore must stay open until the view is gone.
        view->GetPersonReportHandler().GetDietEditHandler().SetConnection(stored.conn);
    }
    // gtest runs TearDown even when SetUp was skipped or stopped halfway, which is why the objects
    // are checked before use. The order matters: the view leaves the document first, then the
    // window's parts go, then the preferences they read, and the connection closes last.
    void TearDown() override
    {
        // Several tests leave their dialog runner set, and those runners hold references to locals
        // of the finished test. Resetting it here keeps a later dialog from calling into them.
        mfc::SetDialogRunner({});
        if (document && view)
            document->RemoveView(view.get());
        view.reset();
        form.reset();
        document.reset();
        prefs.reset();
        // An empty map means that SetUp did not get as far as registering, so there is nothing to
        // give back.
        if (!kinds.empty())
            CPersonDietLog::RestoreKinds(kinds);
        stored.Close();
        BackendTest::TearDown();
    }

    StoredRecipes stored;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> kinds;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CPersonDoc> document;
    std::unique_ptr<CPersonReportView> view;
    std::unique_ptr<CPersonReportFormView> form;
};

} // namespace

// Follows a food from the search box through the selector and the item dialog into the log, then
// checks the same entry in the log, in the selected row and in the exported text.
TEST_P(PersonDietStored, SearchAddsAStoredFoodThatTheTableAndTheExportShow)
{
    CPersonDietEditHandler& diet = view->GetPersonReportHandler().GetDietEditHandler();
    std::string searched;
    // Butter once; a second search would be a refused dialog.
    diet.SetSelector([&searched](const std::string&, const CSelectionCriteria& criteria, CItemKey& chosen) {
        // The recorded text doubles as a sign that the selector has already run, which works
        // because the text searched for is not empty. Returning false means nothing was chosen, so
        // a repeated search cannot add a second butter.
        if (!searched.empty())
            return false;
        searched = criteria.GetText(0);
        chosen = CItemKey(kButter, 1, 1);
        return true;
    });
    // The item dialog offers the log's days and the meals: Monday's breakfast.
    int offered = 0;
    mfc::SetDialogRunner([&offered](mfc::CDialog& dialog) {
        // The combo boxes are recognised by what they list, not by name. The else makes a box
        // count once, so offered reaches 2 only when one box lists the days and another the meals.
        for (auto* combo : dialog.findChildren<QComboBox*>()) {
            if (combo->findText(QStringLiteral("Monday")) >= 0) {
                combo->setCurrentIndex(combo->findText(QStringLiteral("Monday")));
                ++offered;
            } else if (combo->findText(QStringLiteral("Breakfast")) >= 0) {
                combo->setCurrentIndex(combo->findText(QStringLiteral("Breakfast")));
                ++offered;
            }
        }
        auto* quantity = dialog.findChild<QLineEdit*>("IDC_MFI_QUANTITY");
        // The field is emptied and then typed into with key events, so the dialog sees the input
        // as a user's editing; setText would not emit textEdited.
        quantity->clear();
        QTest::keyClicks(quantity, "10");
        auto* measure = dialog.findChild<QLineEdit*>("IDC_MFI_MEASURE");
        measure->clear();
        QTest::keyClicks(measure, "g");
        // The cast to a reference throws if some other dialog turns up, so the runner cannot
        // silently confirm the wrong one.
        dynamic_cast<CModifyFoodlistItemDialog&>(dialog).OnOK();
    });
    std::vector<std::string> messages;
    // Messages are collected, not failed on at once. Comparing the list with an empty one later
    // prints the texts if something unexpected was shown.
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    std::vector<std::string> errors;
    GetApplicationServices().GetErrorHandler().SetDisplay([&errors](const CErrorMessage& message) {
        errors.push_back(message.message + " " + message.details);
    });
    auto* text = form->findChild<QLineEdit*>(QString::number(items::IDC_PERSON_SEARCH_TEXT));
    auto* search = form->findChild<QPushButton*>(QString::number(items::IDC_PERSON_SEARCH));
    text->setText(QStringLiteral("butter"));
    QTest::mouseClick(search, Qt::LeftButton);
    // The selector and the handlers hold references to this test's locals, so they are taken out
    // as soon as the click has done its work.
    diet.SetSelector({});
    mfc::SetMessageBoxHandler({});
    GetApplicationServices().GetErrorHandler().SetDisplay({});
    GetApplicationServices().GetErrorHandler().ClearAll();
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(errors, std::vector<std::string>{});

    EXPECT_EQ(searched, "butter");
    EXPECT_EQ(offered, 2) << "the dialog offers the days and the meals";
    EXPECT_TRUE(text->text().isEmpty()) << "the search box is emptied";
    EXPECT_TRUE(document->IsModified());
    CPersonDietLog* log = view->GetPersonReportHandler().GetPerson()->GetDietLog();
    // Item 0 is Monday, the one day the fixture sets up.
    CFoodlist* day = log->GetFoodlistItem(0)->GetFoodlist();
    ASSERT_EQ(day->GetFoodlistItemCount(), 1);
    CFoodlist* breakfast = day->GetFoodlistItem(0)->GetFoodlist();
    ASSERT_EQ(breakfast->GetFoodlistItemCount(), 1);
    CFoodlistItem* butter = breakfast->GetFoodlistItem(0);
    // The selector supplied nothing but a key, so the name shows that the food was read from the
    // database.
    EXPECT_EQ(butter->GetName(), "Butter, salted");

    // The new row is the selected one, its name in the tree column.
    CReportControl* table = view->GetReportControl();
    ASSERT_EQ(table->GetSelectedRows()->GetCount(), 1);
    CXTPReportRecord* row = table->GetSelectedRows()->GetAt(0)->GetRecord();
    // Column 0 carries the include box and the entry's key as item data; the visible name stands
    // in column 1. A food has the key but no box.
    EXPECT_EQ(static_cast<int>(row->GetItem(0)->GetItemData()), butter->GetFoodlistItemKey());
    EXPECT_FALSE(row->GetItem(0)->HasCheckbox());
    EXPECT_EQ(row->GetItem(1)->GetCaption(nullptr).toStdString(), "Butter, salted");

    // The section's text names the food under the captions of its columns.
    auto* section = dynamic_cast<CPersonDietReportSection*>(
        view->GetPersonReportHandler().GetSectionList().FindSection(5));
    ASSERT_NE(section, nullptr);
    const std::string exported = section->GetExportText(0);
    EXPECT_NE(exported.find("Butter, salted"), std::string::npos) << exported;
    EXPECT_NE(exported.find("Monday"), std::string::npos) << exported;
}

// Tests written with TEST_P run only through such an instantiation. gtest pairs tests with their
// parameters at start-up, so this line also serves the tests of the fixture that follow further
// down.
KORVANA_ON_BOTH_BACKENDS(PersonDietStored);

// Changes one width in each of two tables, closes the window and opens a second one. The widths
// 222 and 133 differ, so a mix-up between the tables would show.
TEST(PersonReportView, EachTableKeepsItsOwnColumnsInTheLayoutsFile)
{
    ReportPreferencesScope prefs;
    const korvana::test::ScopedDataHome home;
    const QString path = QString::fromStdString(CReportControlView::LayoutFilePath());
    // A file left from earlier would make the reading back prove nothing, so the test starts
    // without one.
    QFile::remove(path);
    {
        DietWindow window(prefs);
        // Without this the window's destructor would remove the file at the end of the block,
        // before it can be read.
        window.layouts.keep = true;
        // Column 1 is the first column after the include box.
        window.Diet()->GetColumns()->GetAt(1)->SetWidth(222);
        window.Tabs()->setCurrentIndex(2);
        window.view.GetReportControl()->GetColumns()->GetAt(0)->SetWidth(133);
        window.Tabs()->setCurrentIndex(0);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* name : {"CPersonReportView_Diet", "CPersonReportView_Clinical"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(name))) << name;
    {
        // A new window reads each table's columns back.
        DietWindow window(prefs);
        // The second window's constructor puts the default columns into the preferences again, so
        // these widths can come only from the layouts file.
        EXPECT_EQ(window.Diet()->GetColumns()->GetAt(1)->GetWidth(), 222);
        window.Tabs()->setCurrentIndex(2);
        EXPECT_EQ(window.view.GetReportControl()->GetColumns()->GetAt(0)->GetWidth(), 133);
        EXPECT_NE(window.Diet()->GetColumns()->GetAt(0)->GetWidth(), 133) << "the Diet table keeps its own";
    }
    QFile::remove(path);
}

// Works through the Clinical dialog with a list of scripted days: adding on a used day is refused
// and asked again, and modifying an entry may keep its own day but not take that of another.
TEST_P(PersonDietStored, ClinicalAddRefusesATakenDayAndModifyMovesTheEntry)
{
    CPerson* person = view->GetPersonReportHandler().GetPerson();
    auto first = std::make_unique<CPersonTrackingItem>();
    first->SetCreateDate(persons_test::Utc(2024, 3, 1));
    ASSERT_TRUE(person->GetTrackingList()->Add(std::move(first)));
    auto* tabs = form->findChild<QTabBar*>(QString::number(items::IDC_PERSON_TABS));
    // The entry is added before the tab is opened, so the table is built with it and starts with
    // one row.
    tabs->setCurrentIndex(2);
    CReportControl* clinical = view->GetReportControl();
    ASSERT_EQ(clinical->GetRows()->GetCount(), 1);

    // The dialog is given these days in turn and closed with OK.
    std::vector<QDate> days;
    // The list is used up from the front, one day per dialog, so what remains tells how many
    // dialogs came. The ASSERT leaves only this lambda, not the test.
    mfc::SetDialogRunner([&days](mfc::CDialog& dialog) {
        ASSERT_FALSE(days.empty()) << "an unexpected dialog";
        dialog.findChild<QDateEdit*>(QStringLiteral("IDC_CLINICAL_DATE"))->setDate(days.front());
        days.erase(days.begin());
        dialog.findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    });
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    // Gives the sort key of the date held in the selected row, or -1 when not exactly one row is
    // selected, so a lost or multiple selection fails the comparison as well.
    const auto selectedDay = [clinical] {
        return clinical->GetSelectedRows()->GetCount() == 1
                   ? clinical->GetSelectedRows()->GetAt(0)->GetRecord()->GetItem(0)->GetItemData()
                   : -1;
    };

    // "Add...": a day already used is refused and the dialog comes again.
    days = {QDate(2024, 3, 1), QDate(2024, 3, 2)};
    // The button that searches on the other tabs adds an entry on Clinical, so it is found under
    // the same control id.
    QTest::mouseClick(form->findChild<QPushButton*>(QString::number(items::IDC_PERSON_SEARCH)),
                      Qt::LeftButton);
    EXPECT_TRUE(days.empty());
    EXPECT_EQ(messages,
              std::vector<std::string>{
                  "An item with this date has already been added, please choose a different date."});
    ASSERT_EQ(person->GetTrackingList()->GetCount(), 2);
    EXPECT_EQ(clinical->GetRows()->GetCount(), 2);
    EXPECT_EQ(selectedDay(), SystemTimeToSortKey(persons_test::Utc(2024, 3, 2)));
    EXPECT_TRUE(document->IsModified());

    // Modify the selected entry: its own day is free for it; it moves.
    messages.clear();
    // March 1 is refused with one message and March 2 is accepted as the entry's own day, so March
    // 5 is left over. The one remaining day proves that the dialog came exactly twice; a refusal
    // of March 2 would have used up the third.
    days = {QDate(2024, 3, 1), QDate(2024, 3, 2), QDate(2024, 3, 5)};
    // March 1 belongs to the other entry; March 2 is its own day, taken as is.
    EXPECT_TRUE(view->ModifyForCurrentTab());
    EXPECT_EQ(messages.size(), 1U);
    ASSERT_EQ(days.size(), 1U);
    days.clear();
    ASSERT_EQ(person->GetTrackingList()->GetCount(), 2);
    // The entry is still dated March 2 and still stands second, after March 1.
    EXPECT_EQ(SystemTimeToSortKey(person->GetTrackingList()->GetAt(1)->GetCreateDate()),
              SystemTimeToSortKey(persons_test::Utc(2024, 3, 2)));

    mfc::SetMessageBoxHandler({});
}

// Modifies Monday twice through a scripted dialog: once onto Tuesday's date, which must change
// nothing, and once onto a free date, which must change name, date and place in the log.
TEST(PersonDietTable, ModifyOnADayRenamesAndRedatesItButNotOntoAnotherDaysDate)
{
    ReportPreferencesScope prefs;
    DietWindow window(prefs);
    CFoodlistItem* monday = window.Day(window.mondayKey);
    const int mondayItem = monday->GetFoodlistItemKey();
    struct Step
    {
        QDate date;
        const char* name;
    };
    std::vector<Step> steps;
    // One step is used up per dialog. Because a second dialog with no step left fails, this also
    // shows that a refused date ends the change here, unlike the Clinical dialog, which comes
    // again.
    mfc::SetDialogRunner([&steps](mfc::CDialog& dialog) {
        ASSERT_FALSE(steps.empty()) << "an unexpected dialog";
        dialog.findChild<QDateEdit*>(QStringLiteral("IDC_MODIFY_DAY_DATE"))->setDate(steps.front().date);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MODIFY_DAY_NAME"));
        name->setText(QString::fromUtf8(steps.front().name));
        steps.erase(steps.begin());
        dialog.OnOK();
    });
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    // Tuesday's date: refused, Monday stays as it was.
    ASSERT_NE(window.Select(mondayItem), nullptr);
    steps = {{QDate(2024, 5, 7), "Start"}};
    EXPECT_FALSE(window.view.ModifyForCurrentTab());
    EXPECT_EQ(messages, std::vector<std::string>{
                            "The date selected is already in use\nplease choose a different date"});
    // The name typed into the refused dialog must be dropped together with the date; neither is
    // taken over alone.
    EXPECT_EQ(monday->GetName(), "Monday");
    EXPECT_EQ(monday->GetCreateDate(false).wDay, 6);

    // A free date: renamed, redated, and the days sorted by date again.
    ASSERT_NE(window.Select(mondayItem), nullptr);
    // May 8 lies after Tuesday's May 7, so the entry has to move from index 0 to index 1. A date
    // before Tuesday would not have shown the sorting.
    steps = {{QDate(2024, 5, 8), "Start"}};
    EXPECT_TRUE(window.view.ModifyForCurrentTab());
    EXPECT_EQ(messages.size(), 1U);
    // Looked up by its new position and compared by key, which shows that the same entry was moved
    // and not replaced.
    EXPECT_EQ(window.Person().GetIntakeItem(1)->GetFoodlistItemKey(), mondayItem);
    EXPECT_EQ(window.Person().GetIntakeItem(1)->GetName(), "Start");
    EXPECT_EQ(window.Person().GetIntakeItem(1)->GetCreateDate(false).wDay, 8);
    EXPECT_TRUE(window.document.IsModified());
    mfc::SetDialogRunner({});
    mfc::SetMessageBoxHandler({});
}

TEST(PersonReportControl, DeleteKeyOnExercisesRemovesTheSelectedActivityAfterAsking)
{
    ReportPreferencesScope prefs;
    DietWindow window(prefs);
    CExerciseLog* log = window.Person().GetExerciseLog();
    // Both activities have the same key and day, and differ in name and minutes. The shared day
    // key below is what puts them under one day.
    for (const auto& [name, minutes] : {std::pair{"Rowing", 30}, std::pair{"Walking", 45}}) {
        std::unique_ptr<CExerciseListItem> item =
            persons_test::MakeActivityItem(2'000'501, name, 4.0, minutes);
        item->SetDayKey(2'000'700);
        ASSERT_TRUE(log->AddItem(item, 0, -1));
    }
    ASSERT_EQ(log->GetItemCount(), 1) << "one day holds both";
    window.Tabs()->setCurrentIndex(1);
    CReportControl* exercises = window.view.GetReportControl();
    ASSERT_NE(exercises, window.Diet());
    exercises->ExpandAll();
    EXPECT_EQ(exercises->selectionMode(), QAbstractItemView::SingleSelection) << "one exercise row at a time";
    // The rows: the day, its two activities, the Average row.
    ASSERT_EQ(exercises->GetRows()->GetCount(), 4);
    const struct
    {
        // The row index holds for the fully expanded table: 0 is the day, 1 and 2 its activities,
        // 3 the Average row. The cases build on each other, so two activities remain after the
        // first two and one after the third.
        int row;
        int answer;
        int asked;
        int activitiesLeft;
    } cases[] = {
        {3, mfc::IDYES, 0, 2}, // the Average row stands for no item
        {1, mfc::IDNO, 1, 2},  // not deleted when the answer is No
        {1, mfc::IDYES, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        int asked = 0;
        // asked starts at 0 on each pass, so the expected counts are per key press. The handler
        // refers to locals of the pass and is taken out before the pass ends.
        mfc::SetMessageBoxHandler([&asked, &c](mfc::MessageBoxRequest&) {
            ++asked;
            return c.answer;
        });
        // A deletion may have rebuilt the table, so it is expanded again before a row is taken by
        // its index.
        exercises->ExpandAll();
        exercises->GetSelectedRows()->Select(exercises->GetRows()->GetAt(c.row));
        QTest::keyClick(exercises, Qt::Key_Delete);
        mfc::SetMessageBoxHandler({});
        EXPECT_EQ(asked, c.asked);
        auto* day = dynamic_cast<CExerciseList*>(log->GetItem(0)->GetReferencedObject());
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(day->GetItemCount(), c.activitiesLeft);
    }
}

// Selects the empty Tuesday and adds a food without touching the day in the dialog; the food has
// to land there and not in Monday, the first day.
TEST_P(PersonDietStored, ANewFoodStartsInTheDayAndMealOfTheSelectedRow)
{
    // Days must be shown, as it is a day's row that is selected below.
    prefs->preferences.ShowPersonDays = 1;
    prefs->preferences.ShowPersonMeals = 1;
    CPerson* person = view->GetPersonReportHandler().GetPerson();
    CFoodlistItem* tuesday = person->AddDay("Tuesday", persons_test::Utc(2024, 5, 7, 12));
    ASSERT_NE(tuesday, nullptr);
    const int tuesdayKey = tuesday->GetIntakeKey();
    // The day was added to the person directly, past the window, so the views have to be told
    // before a row for it exists.
    document->UpdateAllViews(nullptr, 0);
    CPersonDietEditHandler& diet = view->GetPersonReportHandler().GetDietEditHandler();
    CReportControl* table = view->GetReportControl();
    table->ExpandAll();
    ASSERT_TRUE(diet.SelectItemRow(table, tuesday->GetFoodlistItemKey()));
    int picks = 0;
    diet.SetSelector([&picks](const std::string&, const CSelectionCriteria&, CItemKey& chosen) {
        // The first call chooses butter, and from the second on the result is false, which ends
        // the search without another food.
        chosen = CItemKey(kButter, 1, 1);
        return ++picks == 1;
    });
    // The user only types the amount: the day offered is the selected one.
    QString offeredDay;
    mfc::SetDialogRunner([&offeredDay](mfc::CDialog& dialog) {
        // The day box is only read, not set, so offeredDay holds what the handler put there from
        // the selected row.
        for (auto* combo : dialog.findChildren<QComboBox*>()) {
            if (combo->findText(QStringLiteral("Tuesday")) >= 0)
                offeredDay = combo->currentText();
        }
        auto* quantity = dialog.findChild<QLineEdit*>("IDC_MFI_QUANTITY");
        quantity->clear();
        QTest::keyClicks(quantity, "5");
        auto* measure = dialog.findChild<QLineEdit*>("IDC_MFI_MEASURE");
        measure->clear();
        QTest::keyClicks(measure, "g");
        dynamic_cast<CModifyFoodlistItemDialog&>(dialog).OnOK();
    });
    ASSERT_NE(diet.AddBySearch(table, "butter"), nullptr);
    diet.SetSelector({});
    EXPECT_EQ(offeredDay, QStringLiteral("Tuesday"));
    // The selected row gives the key of the new food, and the day is then found from the log
    // itself, independently of the text the dialog offered.
    CFoodlistItem* day = person->GetDietLog()->FindDayContaining(
        static_cast<int>(table->GetSelectedRows()->GetAt(0)->GetRecord()->GetItem(0)->GetItemData()));
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->GetIntakeKey(), tuesdayKey);
    EXPECT_EQ(person->GetIntake(0)->GetFoodlistItemCount(), 0) << "Monday keeps nothing";
}

// Fills three days in different ways, by direct calls, by search and by a move, saves them, and
// loads them into a second person to compare days, meals, foods and amounts.
TEST_P(PersonDietStored, DaysAddedInTheWindowSaveAndLoadBackWithTheirMealsAndFoods)
{
    prefs->preferences.ShowPersonDays = 1;
    prefs->preferences.ShowPersonMeals = 1;
    CPersonReportHandler& handler = view->GetPersonReportHandler();
    CPerson* person = handler.GetPerson();
    ASSERT_EQ(person, document->GetBaseFood());
    // What the document's save asks of a person before it writes one.
    person->MakeUserItem();
    person->SetName("Lee, Ann");
    person->GetProfile().Set(-1, 34, 165, 61.5, 1, 2, 0);
    CReportControl* table = view->GetReportControl();
    const int monday = person->GetIntakeItem(0)->GetKey();
    // Monday starts with two meals, butter under type 1 and broccoli under type 6. The broccoli is
    // moved to the next day later, which is why it is expected there.
    for (const auto& [food, amount, mealType] :
         {std::tuple{kButter, "10", 1}, std::tuple{kBroccoli, "80", 6}}) {
        auto item = persons_test::MakeMealFood(food, amount, 6, mealType, monday);
        ASSERT_TRUE(person->AddDietLogItem(item, 0, -1));
    }

    // A day through the window's Add Day, a food found through the search
    // box into it (the new day is the selected row) and Monday's snack
    // dragged onto it; a second day that gets a food straight into the log.
    ASSERT_TRUE(handler.AddIntakeDay(table));
    ASSERT_EQ(person->GetIntakeCount(), 2);
    CPersonDietEditHandler& diet = handler.GetDietEditHandler();
    diet.SetSelector([](const std::string&, const CSelectionCriteria&, CItemKey& chosen) {
        chosen = CItemKey(kMilk, 1, 1);
        return true;
    });
    mfc::SetDialogRunner([](mfc::CDialog& dialog) {
        // The meal is chosen here but the day is not, so the milk goes to the day offered, the one
        // just added and selected.
        for (auto* combo : dialog.findChildren<QComboBox*>()) {
            if (combo->findText(QStringLiteral("Lunch")) >= 0)
                combo->setCurrentIndex(combo->findText(QStringLiteral("Lunch")));
        }
        auto* quantity = dialog.findChild<QLineEdit*>("IDC_MFI_QUANTITY");
        quantity->clear();
        QTest::keyClicks(quantity, "200");
        auto* measure = dialog.findChild<QLineEdit*>("IDC_MFI_MEASURE");
        measure->clear();
        QTest::keyClicks(measure, "g");
        dynamic_cast<CModifyFoodlistItemDialog&>(dialog).OnOK();
    });
    CFoodlistItem* found = diet.AddBySearch(table, "milk");
    diet.SetSelector({});
    mfc::SetDialogRunner({});
    ASSERT_NE(found, nullptr);
    CFoodlist* mondayLog = person->GetIntake(0);
    ASSERT_EQ(mondayLog->GetFoodlistItemCount(), 2);
    // Meal 1 is the second of Monday's meals, the type 6 snack, and its only food is the broccoli.
    // The key is read before the move takes it out of this list.
    const int snack = mondayLog->GetFoodlistItem(1)->GetFoodlist()->GetFoodlistItem(0)->GetFoodlistItemKey();
    ASSERT_TRUE(diet.MoveDietItems({snack}, person->GetIntakeItem(1)->GetFoodlistItemKey(), false));
    ASSERT_TRUE(handler.AddIntakeDay(table));
    ASSERT_EQ(person->GetIntakeCount(), 3);
    // The second added day is index 2. Its food goes into the log without the window, so the views
    // are updated afterwards.
    auto dinner = persons_test::MakeMealFood(kApple, "1", 6, 5, person->GetIntakeItem(2)->GetKey());
    ASSERT_TRUE(person->AddDietLogItem(dinner, 0, -1));
    document->UpdateAllViews(nullptr, 0);

    // The document's save: the name row, then the person's own records.
    std::string error;
    ASSERT_EQ(person->SaveToDB(stored.conn, error), 0) << error;
    // A second save replaces what the first one wrote.
    ASSERT_EQ(person->SaveToDB(stored.conn, error), 0) << error;

    // Has the same item key and nothing else in common with the saved person, so what it holds
    // after loading comes from the database. The lists must exist before records are read into
    // them.
    CPerson loaded(person->GetItemKey());
    loaded.CreateLists();
    ASSERT_EQ(loaded.LoadPersonRecords(stored.conn, error, nullptr), 0) << error;
    ASSERT_EQ(loaded.GetIntakeCount(), 3);
    // Per day, each meal's type and its foods' keys and amounts.
    const std::vector<std::string> expected = {
        "1: 1001x10",
        "3: 1077x200 6: 11090x80",
        "5: 9003x1",
    };
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(loaded.GetIntakeItem(d)->GetKey(), person->GetIntakeItem(d)->GetKey());
        CFoodlist* day = loaded.GetIntake(d);
        ASSERT_NE(day, nullptr);
        std::string text;
        for (int m = 0; m < day->GetFoodlistItemCount(); ++m) {
            CFoodlistItem* meal = day->GetFoodlistItem(m);
            text += (m > 0 ? " " : "") + std::to_string(meal->GetMealType()) + ":";
            ASSERT_NE(meal->GetFoodlist(), nullptr);
            for (int f = 0; f < meal->GetFoodlist()->GetFoodlistItemCount(); ++f) {
                CFoodlistItem* food = meal->GetFoodlist()->GetFoodlistItem(f);
                // QString::number writes a value of 10 as 10, where std::to_string would write a
                // double as 10.000000 and miss the expected text.
                text += " " + std::to_string(food->GetKey()) + "x" +
                        QString::number(food->GetAmountQuantity().GetValue()).toStdString();
            }
        }
        EXPECT_EQ(text, expected[d]);
    }
}

// Creates the control for a range of section ids without a document or window, and checks which
// class comes back, since the class decides the menus and the editing a section offers.
TEST(PersonReportHandler, EachSectionGetsTheControlOfItsKind)
{
    CPersonReportHandler handler;
    const struct
    {
        int id;
        const char* kind;
    } cases[] = {
        {5, "person"},           {6, "person"},     {7, "person"},     {8, "nutrients"},  {14, "nutrients"},
        {16, "nutrients"},       {18, "nutrients"}, {19, "nutrients"}, {20, "nutrients"}, {13, "spreadsheet"},
        {15, "single nutrient"}, {2, "plain"},      {12, "plain"},     {17, "plain"},     {21, "plain"}};
    for (const auto& c : cases) {
        // The handler returns a raw pointer and leaves it to the caller to delete, so it is taken
        // into a unique_ptr at once.
        std::unique_ptr<CReportControl> control(handler.CreateReportControl(c.id));
        ASSERT_NE(control, nullptr) << c.id;
        CReportControl* made = control.get();
        // The casts are tried in turn and the first that fits names the kind. Plain means that the
        // control is none of the four special classes.
        const char* kind = dynamic_cast<CPersonReportControl*>(made) != nullptr           ? "person"
                           : dynamic_cast<CNutrientListReportControl*>(made) != nullptr   ? "nutrients"
                           : dynamic_cast<CSpreadsheetReportControl*>(made) != nullptr    ? "spreadsheet"
                           : dynamic_cast<CSingleNutrientReportControl*>(made) != nullptr ? "single nutrient"
                                                                                          : "plain";
        EXPECT_STREQ(kind, c.kind) << c.id;
    }
    // Nothing is pasted into the single nutrient's foodlist table.
    CSingleNutrientReportControl single(nullptr);
    EXPECT_FALSE(single.CanPaste());
    EXPECT_EQ(single.GetContextMenuId(), IDR_FOODLIST_REPORT_MENU);
}

// Tries to give an exercise day first the date of another day and then its own. The first is
// refused with the name kept, the second renames the day.
TEST(PersonReportView, ModifyOnAnExerciseDayRenamesItButNotOntoAnotherDaysDate)
{
    ReportPreferencesScope prefs;
    DietWindow window(prefs);
    CExerciseLog* log = window.Person().GetExerciseLog();
    std::unique_ptr<CExerciseListItem> rowing = persons_test::MakeActivityItem(2'000'501, "Rowing", 4.0, 30);
    rowing->SetDayKey(2'000'700);
    ASSERT_TRUE(log->AddItem(rowing, 0, -1));
    // This second day supplies the date that is in use; its own date is read back and not assumed.
    CExerciseListItem* second = window.Person().AddNewExerciseDay();
    ASSERT_NE(second, nullptr);
    const SYSTEMTIME taken = second->GetCreateDate();
    CExerciseListItem* first = log->GetItem(0);
    const SYSTEMTIME own = first->GetCreateDate();
    window.Tabs()->setCurrentIndex(1);
    CReportControl* exercises = window.view.GetReportControl();
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    const struct
    {
        SYSTEMTIME date;
        const char* name;
        bool changed;
        // Null means that the name must be what it was before the dialog. In the first case Legs
        // is typed but has to be dropped along with the refused date.
        const char* nameAfter;
    } cases[] = {
        {taken, "Legs", false, nullptr},
        {own, "Legs", true, "Legs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = first->GetName();
        mfc::SetDialogRunner([&c](mfc::CDialog& dialog) {
            dialog.findChild<QDateEdit*>(QStringLiteral("IDC_MODIFY_DAY_DATE"))
                ->setDate(QDate(c.date.wYear, c.date.wMonth, c.date.wDay));
            dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MODIFY_DAY_NAME"))
                ->setText(QString::fromUtf8(c.name));
            dialog.OnOK();
        });
        // Row 0 is the first day, the one that holds Rowing. The selection is set again on each
        // pass because a change may rebuild the rows.
        exercises->GetSelectedRows()->Select(exercises->GetRows()->GetAt(0));
        EXPECT_EQ(window.view.ModifyForCurrentTab(), c.changed);
        EXPECT_EQ(first->GetName(), c.nameAfter != nullptr ? std::string(c.nameAfter) : before);
    }
    // One message over both passes: a day keeping its own date does not clash with itself.
    EXPECT_EQ(messages, std::vector<std::string>{
                            "The date selected is already in use\nplease choose a different date"});
    mfc::SetDialogRunner({});
    mfc::SetMessageBoxHandler({});
}

// Adds an activity through the picker and the exercise dialog, then modifies it three times. Its
// key is followed throughout, to show that it stays the same entry even when it changes day.
TEST_P(PersonDietStored, AnActivityIsAddedToTheSelectedDayAndModifiedInTheLog)
{
    // The activity picker searches the database, so the search procedures have to be registered
    // before it opens.
    search::RegisterSearchProcedures();
    CPerson* person = view->GetPersonReportHandler().GetPerson();
    CExerciseLog* log = person->GetExerciseLog();
    ASSERT_NE(person->AddNewExerciseDay(), nullptr);
    ASSERT_NE(person->AddNewExerciseDay(), nullptr);
    // Fetches a day's list afresh on each call, so the checks look at the log as it stands after
    // the latest change.
    const auto activities = [log](int day) {
        return dynamic_cast<CExerciseList*>(log->GetItem(day)->GetReferencedObject());
    };
    auto* tabs = form->findChild<QTabBar*>(QString::number(items::IDC_PERSON_TABS));
    tabs->setCurrentIndex(1);
    CReportControl* exercises = view->GetReportControl();
    // The two days are still empty, so their rows follow directly on each other and row 1 is the
    // second day.
    exercises->GetSelectedRows()->Select(exercises->GetRows()->GetAt(1));

    // What each dialog does, in turn: the picker takes the activity of
    // that name, the exercise dialog gets the hours and minutes and the
    // day at the index (-1 leaves it), or is cancelled.
    struct Step
    {
        const char* activity;
        const char* hours;
        const char* minutes;
        int day;
        bool ok;
    };
    std::vector<Step> steps;
    std::vector<std::string> pickerTexts;
    mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
        ASSERT_FALSE(steps.empty()) << "an unexpected dialog";
        // Copied, not referenced, because erasing the first element would leave a reference
        // pointing at the next step.
        const Step step = steps.front();
        steps.erase(steps.begin());
        // One runner serves both kinds of dialog and tells them apart by class, so the steps have
        // to be listed in the order the dialogs open.
        if (auto* picker = dynamic_cast<CSelectActivityDialog*>(&dialog)) {
            pickerTexts.push_back(
                picker->findChild<QLineEdit*>("IDC_ACTIVITY_SEARCH_TEXT")->text().toStdString());
            CXTPReportRows* rows = picker->GetList()->GetRows();
            for (int i = 0; i < rows->GetCount(); ++i) {
                if (rows->GetAt(i)->GetRecord()->GetItem(0)->GetCaption(nullptr) ==
                    QString::fromUtf8(step.activity))
                    picker->GetList()->GetSelectedRows()->Select(rows->GetAt(i));
            }
            step.ok ? picker->OnOK() : picker->OnCancel();
            return;
        }
        ASSERT_NE(dynamic_cast<CModifyExerciseItemDialog*>(&dialog), nullptr);
        if (!step.ok) {
            dialog.OnCancel();
            return;
        }
        for (const auto& [name, text] :
             {std::pair{"IDC_EXERCISE_HOURS", step.hours}, std::pair{"IDC_EXERCISE_MINUTES", step.minutes}}) {
            auto* box = dialog.findChild<QLineEdit*>(name);
            // Selecting the text and pressing Delete empties the box even when the step's text is
            // empty, so an hours box given "" is really blank and 45 minutes count as 45.
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, QString::fromUtf8(text));
        }
        if (step.day >= 0)
            dialog.findChild<QComboBox*>("IDC_EXERCISE_DAY")->setCurrentIndex(step.day);
        dialog.findChild<QPushButton*>("IDOK")->click();
    });
    std::vector<std::string> messages;
    mfc::SetMessageBoxHandler([&messages](mfc::MessageBoxRequest& request) {
        messages.push_back(request.text);
        return mfc::IDOK;
    });
    const auto selectedKey = [exercises] {
        return exercises->GetSelectedRows()->GetCount() == 1
                   ? static_cast<long>(
                         exercises->GetSelectedRows()->GetAt(0)->GetRecord()->GetItem(0)->GetItemData())
                   : -1L;
    };

    // Search: the exercise dialog cancelled goes back to the picker; the
    // activity lands in the selected (second) day with its duration.
    auto* text = form->findChild<QLineEdit*>(QString::number(items::IDC_PERSON_SEARCH_TEXT));
    text->setText(QStringLiteral("bicycling"));
    // Pick, cancel the exercise dialog, pick again, then confirm with 45 minutes. That makes two
    // pickers, and both must show the search text, so cancelling does not lose it.
    steps = {{"Bicycling, general", "", "", -1, true},
             {"", "", "", -1, false},
             {"Bicycling, general", "", "", -1, true},
             {"", "", "45", -1, true}};
    QTest::mouseClick(form->findChild<QPushButton*>(QString::number(items::IDC_PERSON_SEARCH)),
                      Qt::LeftButton);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(pickerTexts, (std::vector<std::string>{"bicycling", "bicycling"}));
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_TRUE(text->text().isEmpty()) << "the search box is emptied";
    EXPECT_TRUE(document->IsModified());
    ASSERT_EQ(activities(0)->GetItemCount(), 0);
    ASSERT_EQ(activities(1)->GetItemCount(), 1);
    CExerciseListItem* added = activities(1)->GetItem(0);
    // Kept as a value, so the later checks can find the activity without relying on the pointer
    // surviving a modification.
    const long key = added->GetPrimaryKey();
    EXPECT_EQ(added->GetName(), "Bicycling, general");
    EXPECT_EQ(added->GetDuration(), 45);
    EXPECT_GT(added->GetMETs(), 0);
    EXPECT_EQ(selectedKey(), key) << "the new activity's row is selected";

    // Modify: Cancel leaves the activity; OK with a new duration and the
    // first day moves it there, the same entry.
    const struct
    {
        // The cases build on each other: Cancel leaves 45 minutes in day 1, 1 hour and 10 minutes
        // make 70 in the same day, and blank hours with 20 minutes and day 0 give 20 in the first
        // day.
        Step step;
        bool changed;
        int day;
        int minutes;
    } cases[] = {
        {{"", "", "", -1, false}, false, 1, 45},
        {{"", "1", "10", -1, true}, true, 1, 70},
        {{"", "", "20", 0, true}, true, 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        steps = {c.step};
        exercises->ExpandAll();
        // The row is found by key, since moving the activity to another day changes its position
        // in the table.
        for (int i = 0; i < exercises->GetRows()->GetCount(); ++i) {
            if (static_cast<long>(exercises->GetRows()->GetAt(i)->GetRecord()->GetItem(0)->GetItemData()) ==
                key)
                exercises->GetSelectedRows()->Select(exercises->GetRows()->GetAt(i));
        }
        ASSERT_EQ(selectedKey(), key);
        EXPECT_EQ(view->ModifyForCurrentTab(), c.changed);
        EXPECT_TRUE(steps.empty());
        ASSERT_EQ(activities(c.day)->GetItemCount(), 1);
        // There are two days, so 1 - c.day is the other one. It must be empty, which shows that
        // the activity was moved and not copied.
        ASSERT_EQ(activities(1 - c.day)->GetItemCount(), 0);
        EXPECT_EQ(activities(c.day)->GetItem(0)->GetPrimaryKey(), key);
        EXPECT_EQ(activities(c.day)->GetItem(0)->GetDuration(), c.minutes);
        EXPECT_EQ(selectedKey(), key);
    }
    // The table shows it under its day.
    auto* section = dynamic_cast<CPersonExercisesReportSection*>(
        view->GetPersonReportHandler().GetSectionList().FindSection(6));
    ASSERT_NE(section, nullptr);
    const std::string exported = section->GetExportText(0);
    EXPECT_NE(exported.find("Bicycling, general"), std::string::npos) << exported;
    EXPECT_EQ(messages, std::vector<std::string>{});
    mfc::SetDialogRunner({});
    mfc::SetMessageBoxHandler({});
}

// Calls the move directly with keys instead of dragging with the mouse, and compares the whole log
// afterwards, so side effects on other meals show as well.
TEST(PersonDietTable, FoodsAndMealsDraggedWithinTheLogMoveToTheDayOrMealDroppedOn)
{
    ReportPreferencesScope prefs;
    // Monday's breakfast holds 701 and 702, Tuesday's lunch 703. Where the
    // drop leaves the foods: each meal as "day type: keys" in order.
    enum Target
    {
        // Names for places in the log. Every case opens a new window, so the names are turned into
        // keys only after that window is built.
        kTuesday,
        kMonday,
        kTuesdayLunch,
        kMondayBreakfast,
        kFood701,
        kFood702,
        kFood703,
    };
    const struct
    {
        const char* what;
        std::vector<Target> dragged;
        Target target;
        // Decides the side when the target is a food: 702 dropped on 701 gives 701 702 with false
        // and 702 701 with true.
        bool above;
        // Also the expected state of the document's changed flag. A food put after its neighbour
        // counts as moved even when the order comes out the same, as 702 after 701 does.
        bool moved;
        // Meals without foods are gone and have no text here. In the first case Tuesday had no
        // meal of type 1, so one appears for 701 and stands before the lunch of type 2.
        std::vector<std::string> meals;
    } cases[] = {
        {"a food on another day joins that day's meal of its type",
         {kFood701},
         kTuesday,
         false,
         true,
         {"Mon 1: 702", "Tue 1: 701", "Tue 2: 703"}},
        {"a food on a meal joins that meal",
         {kFood701},
         kTuesdayLunch,
         false,
         true,
         {"Mon 1: 702", "Tue 2: 703 701"}},
        {"a food on the upper half of a food goes before it",
         {kFood701},
         kFood703,
         true,
         true,
         {"Mon 1: 702", "Tue 2: 701 703"}},
        {"a food on the lower half of a food goes after it",
         {kFood702},
         kFood701,
         false,
         true,
         {"Mon 1: 701 702", "Tue 2: 703"}},
        {"a food moved above its neighbour",
         {kFood702},
         kFood701,
         true,
         true,
         {"Mon 1: 702 701", "Tue 2: 703"}},
        {"the last foods of a meal leave it empty and it goes",
         {kFood701, kFood702},
         kTuesdayLunch,
         false,
         true,
         {"Tue 2: 703 701 702"}},
        {"a meal on another day's food moves into that day",
         {kMondayBreakfast},
         kFood703,
         false,
         true,
         {"Tue 1: 701 702", "Tue 2: 703"}},
        {"a food dropped on itself stays",
         {kFood701},
         kFood701,
         false,
         false,
         {"Mon 1: 701 702", "Tue 2: 703"}},
        {"a day dropped on itself stays", {kMonday}, kMonday, false, false, {"Mon 1: 701 702", "Tue 2: 703"}},
        {"a day dropped elsewhere stays",
         {kMonday},
         kTuesday,
         false,
         false,
         {"Mon 1: 701 702", "Tue 2: 703"}},
        {"a meal on its own day stays",
         {kMondayBreakfast},
         kMonday,
         false,
         false,
         {"Mon 1: 701 702", "Tue 2: 703"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DietWindow window(prefs);
        CPersonDietLog* log = window.Person().GetDietLog();
        // The food that moves most carries an amount of its own.
        CFoodlistItem* oats = window.Day(window.mondayKey)
                                  ->GetFoodlist()
                                  ->GetFoodlistItem(0)
                                  ->GetFoodlist()
                                  ->GetFoodlistItem(0);
        CQuantity amount;
        amount.SetText("2.5");
        oats->SetQuantity(amount);
        // Noted before the move with the entry's key, for the check that amount and measure travel
        // with the food.
        const int measure = oats->GetAmountMeasureKey();
        const int oatsKey = oats->GetFoodlistItemKey();
        const auto keyOf = [&window](Target target) {
            switch (target) {
            case kTuesday:
                return window.Day(window.tuesdayKey)->GetFoodlistItemKey();
            case kMonday:
                return window.Day(window.mondayKey)->GetFoodlistItemKey();
            case kTuesdayLunch:
                return window.Day(window.tuesdayKey)->GetFoodlist()->GetFoodlistItem(0)->GetFoodlistItemKey();
            case kMondayBreakfast:
                return window.Day(window.mondayKey)->GetFoodlist()->GetFoodlistItem(0)->GetFoodlistItemKey();
            case kFood701:
                return window.FoodKey(window.mondayKey, 0);
            case kFood702:
                return window.FoodKey(window.mondayKey, 1);
            case kFood703:
                return window.FoodKey(window.tuesdayKey, 0);
            }
            // Reached by none of the named targets; it gives the lambda a result on the path after
            // the switch.
            return 0;
        };
        std::vector<int> dragged;
        // The keys are resolved before the move, because the lookups go by position and would name
        // other foods afterwards.
        for (const Target target : c.dragged)
            dragged.push_back(keyOf(target));
        const int targetKey = keyOf(c.target);
        // Cleared just before the move, so the flag checked next can come only from the move
        // itself.
        window.document.SetModifiedFlag(false);

        EXPECT_EQ(window.view.GetPersonReportHandler().GetDietEditHandler().MoveDietItems(dragged, targetKey,
                                                                                          c.above),
                  c.moved);
        EXPECT_EQ(window.document.IsModified(), c.moved);
        std::vector<std::string> meals;
        // Walks days, meals and foods in log order and writes one text per meal; key 2'000'701
        // becomes 701 and the day's name is cut to its first three letters. A day without meals
        // adds nothing.
        for (int d = 0; d < log->GetFoodlistItemCount(); ++d) {
            CFoodlistItem* day = log->GetFoodlistItem(d);
            for (int m = 0; m < day->GetFoodlist()->GetFoodlistItemCount(); ++m) {
                CFoodlistItem* meal = day->GetFoodlist()->GetFoodlistItem(m);
                std::string text =
                    day->GetName().substr(0, 3) + " " + std::to_string(meal->GetMealType()) + ":";
                for (int f = 0; f < meal->GetFoodlist()->GetFoodlistItemCount(); ++f) {
                    CFoodlistItem* food = meal->GetFoodlist()->GetFoodlistItem(f);
                    text += " " + std::to_string(food->GetItemKey().GetKey() - 2'000'000);
                    // Each food carries its day and meal.
                    EXPECT_EQ(food->GetIntakeKey(), day->GetIntakeKey());
                    EXPECT_EQ(food->GetMealType(), meal->GetMealType());
                }
                meals.push_back(text);
            }
        }
        EXPECT_EQ(meals, c.meals);
        // The moved food is the same entry with its amount and measure.
        int index = -1;
        // Searches the whole log by the key noted before the move. Finding it shows that the entry
        // itself was moved, not replaced by a copy with a new key, including in the cases where
        // nothing moves.
        CFoodlistItem* moved = log->FindFoodlistItem(oatsKey, index, true);
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(moved->GetItemKey().GetKey(), 2'000'701);
        EXPECT_EQ(moved->GetAmountQuantity().GetText(), "2.5");
        EXPECT_EQ(moved->GetAmountMeasureKey(), measure);
        // The table follows the log.
        EXPECT_NE(window.Select(oatsKey), nullptr);
    }
}
