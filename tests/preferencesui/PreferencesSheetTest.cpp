/*
 * Drives the preferences sheet without a user and checks which settings come out of it, on both
 * SQLite and PostgreSQL. Each test clones `stored`, gives the copy to a sheet, and works the pages
 * from inside a replacement dialog runner that ends the sheet itself. The outcome is read from the
 * copy, or from a second settings object loaded from the database, which plays the part of a
 * restarted program. The fixture fills the group tables and installs global hooks for dialogs,
 * message boxes and the group pages' connection; they have to be in place before a sheet runs and
 * are removed again in the teardown.
 */
#include "preferencesui/PreferencesSheet.h"

#include "app/GroupTreeCtrls.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/PreferenceRows.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/types/KeyNameList.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/PropertyGrid.h"
#include "preferencesui/FoodlistEntryColsPage.h"
#include "preferencesui/GroupPreferencePages.h"
#include "preferencesui/PrefColorsPropertyPage.h"
#include "preferencesui/PrefGeneral.h"
#include "preferencesui/PrefPrintingReports.h"
#include "refdata/lookups/GroupTrees.h"
#include "settings/KorvanaPreferences.h"
#include "settingsui/PreferenceGridItems.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using korvana::test::Backend;
using korvana::test::SchemaTest;

namespace {

// Loads and saves all use this one owner, so a reload finds the rows that the save wrote.
constexpr long kOwner = 5;

// The page of the class in the sheet, shown (and so built).
template <class Page>
Page* ShowPage(CPreferencesSheet& sheet)
{
    // The search goes by class, so the tests do not depend on the order of the pages. The first
    // page that is a Page, or derives from it, is taken.
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        if (auto* page = dynamic_cast<Page*>(sheet.GetPage(i))) {
            EXPECT_TRUE(sheet.SetActivePage(i));
            // Lets events queued by the page change run before the caller touches the controls.
            QApplication::processEvents();
            return page;
        }
    }
    ADD_FAILURE() << "page missing";
    return nullptr;
}

// Ids are the constants of the page's own class, so an id must be used with the page it belongs
// to. The id is added to the failure text to tell which row was not found.
CXTPPropertyGridItem* Row(CPrefGridPage* page, int id)
{
    CXTPPropertyGridItem* row = page->GetGrid()->FindItem(id);
    EXPECT_NE(row, nullptr) << id;
    return row;
}

// Holds the untouched baseline in `stored` and the hooks' state. Tests edit clones only, so
// `stored` can still serve as the "before" value in their expectations.
class PreferencesSheetTest : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A skip in the base class only leaves the base SetUp, so it has to be checked here before
        // the connection is used. TearDown still runs after a skip and therefore must not rely on
        // anything below having happened.
        if (IsSkipped())
            return;
        CPersist::RegisterDatabaseProcedures();
        vdk::ClearPrimaryBasefoodGroup(true);
        // Two headings with their groups: 2000040 holds 2000031 and 2000032, all of type 1, and
        // 2000050 holds 2000051, both of type 2. Parent 0 marks a top group, which gets no row in
        // the tree table. The tests tick and store these keys by number, so changing one here
        // means changing it there too.
        const struct
        {
            int key;
            const wchar_t* name;
            bool heading;
            int type;
            int parent;
        } groups[] = {
            {2000040, L"Pantry", true, 1, 0},        {2000031, L"Shelf", false, 1, 2000040},
            {2000032, L"Cellar", false, 1, 2000040}, {2000050, L"Kitchen", true, 2, 0},
            {2000051, L"Soups", false, 2, 2000050},
        };
        for (const auto& g : groups) {
            conn_->Execute(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) "
                           L"VALUES (?, ?, ?, ?)",
                           {ado::Variant::FromI4(g.key), ado::Variant::FromString(g.name),
                            ado::Variant::FromBool(g.heading),
                            ado::Variant::FromI2(static_cast<short>(g.type))});
            if (g.parent != 0)
                conn_->Execute(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (?, ?)",
                               {ado::Variant::FromI4(g.parent), ado::Variant::FromI4(g.key)});
        }
        conn_->Execute(L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (?, 2)",
                       {ado::Variant::FromBool(false)});
        // The lambda takes its own copy of the connection pointer instead of reaching through the
        // fixture.
        _ConnectionPtr connection = conn_;
        CPrefGroupsPageBase::SetConnectionSource([connection] { return connection; });
        // Answers message boxes without showing them: the text is recorded and `answer` is read at
        // the moment of the call. The handler refers to the fixture, so it must be gone before the
        // fixture is destroyed.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            boxes.push_back(request.text);
            return answer;
        });
        for (int key = 10000; key < 10110; ++key)
            helpTexts.Add(std::make_unique<CKeyNameEntry>(key, "help " + std::to_string(key)));
        std::string error;
        // A fatal failure here keeps the test body from running, so tests can count on `stored`
        // being loaded.
        ASSERT_EQ(stored.LoadUserSettings(conn_, kOwner, error), 1) << error;
    }
    void TearDown() override
    {
        // The hooks go first, while the fixture still exists. An earlier runner may refer to
        // locals of a finished call, the message handler refers to this object, and the connection
        // source holds a copy of the connection, which is released before the base class tears
        // down.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        CPrefGroupsPageBase::SetConnectionSource({});
        vdk::ClearPrimaryBasefoodGroup(true);
        SchemaTest::TearDown();
    }
    // The sheet on a copy of the stored settings, driven by the step, ended
    // with the button; answers whether it ended with OK.
    bool RunSheet(CPreferences& copy, const std::function<void(CPreferencesSheet&)>& step, int button)
    {
        CPreferencesSheet sheet(copy, &helpTexts, nullptr, 0);
        // DoModal runs this in place of a user. It refers to locals of this call, so a test that
        // opens another dialog afterwards has to install a runner of its own, as the cancel test
        // does.
        mfc::SetDialogRunner([&](mfc::CDialog&) {
            sheet.resize(900, 700);
            // A failed ASSERT inside the step returns from the step only, so the button is still
            // pressed and the sheet still ends.
            step(sheet);
            sheet.PressButton(button);
        });
        return sheet.DoModal() == mfc::IDOK;
    }
    // The settings as a restarted program reads them.
    std::unique_ptr<CKorvanaPreferences> Reload(CPreferences& copy)
    {
        std::string error;
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. Loading
        // into a new object makes sure that nothing is carried over in memory from the copy.
        EXPECT_EQ(copy.SaveUserSettings(conn_, kOwner, error), 1) << error;
        auto reloaded = std::make_unique<CKorvanaPreferences>();
        EXPECT_EQ(reloaded->LoadUserSettings(conn_, kOwner, error), 1) << error;
        return reloaded;
    }

    // The sheet gets the address of this list, so it has to outlive every sheet a test runs.
    CKeyNameList helpTexts;
    CKorvanaPreferences stored;
    std::vector<std::string> boxes;
    // Yes by default, so a confirmation lets the edit go through.
    int answer = mfc::IDYES;
};

// Every page edited the way a user does, then OK: each setting is in the
// copy and still there after the settings were saved and read again.
TEST_P(PreferencesSheetTest, EditedSettingsSurviveARestart)
{
    std::unique_ptr<CPreferences> copy = stored.Clone();
    bool autoOpenBefore = false;
    int autoOpenEntry = -1;
    // A known starting order, needed to predict the result of the move below: taking row 2 to the
    // front turns 208, 203, 204 into 204, 208, 203.
    const std::vector<int> nutrientKeys = {208, 203, 204};
    copy->NutrientsDisplayColsInfo.AssignFrom(nutrientKeys);
    const bool accepted = RunSheet(
        *copy,
        [&](CPreferencesSheet& sheet) {
            auto* general = ShowPage<CPrefGeneral>(sheet);
            Row(general, CPrefGeneral::kNoDataString)->OnValueChanged("n/a");
            Row(general, CPrefGeneral::kDecimalPlaces)->OnValueChanged("3");
            Row(general, CPrefGeneral::kShowNotes)->OnValueChanged("True");
            // Zero stands for no limit: the expectation below is kNoSearchLimit, not a limit of 0.
            Row(general, CPrefGeneral::kSearchLimit)->OnValueChanged("0");
            Row(general, CPrefGeneral::kDateFormat)->OnValueChanged("%d.%m.%Y");
            auto* reportsToOpen = static_cast<CPrefsGeneralAutoOpenReportGridItem*>(
                Row(general, CPrefGeneral::kAutoOpenReports));
            // The row's position in the grid and its entry number in the setting are different
            // things, so the entry is kept for looking up the flag after the reload.
            autoOpenEntry = reportsToOpen->GetChild(2)->GetEntry();
            ASSERT_GE(autoOpenEntry, 0);
            autoOpenBefore =
                CPrefsGeneralAutoOpenReportGridItem::ReadFromPreferences(stored).GetFlag(autoOpenEntry, 0);
            // The flag is flipped rather than set, so the edit is a real change whatever the
            // stored value was.
            reportsToOpen->GetChild(2)->OnValueChanged(autoOpenBefore ? "False" : "True");

            auto* columns = ShowPage<CFoodlistEntryColsPage>(sheet);
            QListWidget* primary = columns->GetPrimaryList();
            // Quantity (the second column) off, after the warning; Measure first.
            primary->item(1)->setCheckState(Qt::Unchecked);
            // The item is taken out before it is inserted, so columns 0, 1, 2 become 2, 0, 1.
            // Quantity has to be unchecked before this, because the move shifts it from row 1 to
            // row 2.
            primary->insertItem(0, primary->takeItem(2));
            QListWidget* nutrients = columns->GetNutrientList();
            nutrients->insertItem(0, nutrients->takeItem(2));

            auto* reports = ShowPage<CPrefPrintingReports>(sheet);
            auto* font =
                dynamic_cast<CXTPPropertyGridItemFont*>(Row(reports, CPrefPrintingReports::kReportFont));
            QFont chosen(QStringLiteral("DejaVu Sans"), 14);
            chosen.setBold(true);
            font->SetFont(chosen);
            dynamic_cast<CXTPPropertyGridItemDouble*>(Row(reports, CPrefPrintingReports::kLeftMargin))
                ->SetDouble(1.25);
            dynamic_cast<CXTPPropertyGridItemEnum*>(Row(reports, CPrefPrintingReports::kPrintScale))
                ->SetEnum(5);
            Row(reports, CPrefPrintingReports::kFooterText)->OnValueChanged("Our kitchen");
            auto* recipe =
                static_cast<CPreferencesReportItem*>(Row(reports, CPrefPrintingReports::kRecipeSections));
            CXTPPropertyGridItem* second = recipe->GetChilds()->GetAt(1);
            second->Select();
            // Moves the second section up, so the child at index 0 in the next statement is the
            // former second one, and that is the one switched off.
            EXPECT_TRUE(recipe->MoveChild(second, true));
            static_cast<CXTPPropertyGridItemBool*>(recipe->GetChilds()->GetAt(0))->OnValueChanged("False");

            auto* plus = ShowPage<CPrefPrintingReportsPlus>(sheet);
            Row(plus, CPrefPrintingReportsPlus::kShowTime)->OnValueChanged("True");

            auto* exclude = ShowPage<CSearchPreferencesPage>(sheet);
            CSelectGroupsTreeCtrl* tree = exclude->GetTree();
            // One toggle is expected to tick the group, which relies on the default settings not
            // excluding it.
            tree->ToggleCheck(tree->FindItemByKey(2000031));

            auto* colors = ShowPage<CPrefColorsPropertyPage>(sheet);
            QTreeWidget* colorTree = colors->GetTree();
            colorTree->setCurrentItem(colorTree->topLevelItem(0)->child(1)); // User Recipe
            colors->findChild<QRadioButton*>("IDC_PREF_COLOR_TEXT")->setChecked(true);
            // The button applies its color to the current tree item and the chosen radio button,
            // so both must be set first. Button 3 matches index 3 of the custom colors; the
            // expectations check that the text color took it and the background stayed.
            colors->OnColorButton(3);

            auto* recipes = ShowPage<CPrefDefaultRecipeGroupsPage>(sheet);
            recipes->GetTree()->ToggleCheck(recipes->GetTree()->FindItemByKey(2000051));
        },
        mfc::PSBTN_OK);
    ASSERT_TRUE(accepted);
    // Taken from `stored`, which the sheet never saw, so it still has the section order from
    // before the move.
    const std::string recipeBefore = stored.GetUserSettingTexts().at("ReportSectionOrderedRecipe");

    const auto reloaded = Reload(*copy);
    const std::map<std::string, std::string> texts = reloaded->GetUserSettingTexts();
    EXPECT_EQ(reloaded->NoDataString, "n/a");
    EXPECT_EQ(reloaded->NumberOfDecimals, 3);
    EXPECT_EQ(reloaded->ShowNotes, 1);
    EXPECT_EQ(reloaded->SearchLimit, CPrefGeneral::kNoSearchLimit);
    EXPECT_EQ(reloaded->DateFormat, "%d.%m.%Y");
    EXPECT_NE(CPrefsGeneralAutoOpenReportGridItem::ReadFromPreferences(*reloaded).GetFlag(autoOpenEntry, 0),
              autoOpenBefore);
    // Family, size and weight as stored text: bold is written as 700, and the last field stays 0.
    EXPECT_EQ(texts.at("ReportFont"), "DejaVu Sans,14,700,0");
    EXPECT_DOUBLE_EQ(reloaded->PrintLeftMargin, 1.25);
    EXPECT_EQ(reloaded->PrintScale, 5);
    EXPECT_EQ(reloaded->FooterText, "Our kitchen");
    EXPECT_EQ(reloaded->AdditionalRptsFooterShowTime, 1);
    EXPECT_TRUE(reloaded->ExcludeGroups.HasKey(2000031));
    EXPECT_TRUE(reloaded->DefaultNewRecipeGroups.HasKey(2000051));
    EXPECT_EQ(reloaded->UserRecipeTextColor, stored.GetCustomColors()[3]);
    EXPECT_EQ(reloaded->UserRecipeBackgroundColor, stored.UserRecipeBackgroundColor);
    // The columns: Measure moved to the front, Quantity hidden after the warning.
    EXPECT_EQ(reloaded->PrimaryDisplayColsInfo.GetColumnAt(0), 2);
    // Looked up by column number, not by position: Quantity is still column 1 although it is now
    // third in the order.
    EXPECT_EQ(reloaded->PrimaryDisplayColsInfo.GetChecked(1), 0);
    EXPECT_EQ(reloaded->NutrientsDisplayColsInfo.GetItems(), (std::vector<int>{204, 208, 203}));
    // Exactly one box: only hiding Quantity asks a question, and none of the other edits does.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        boxes[0],
        "The Quantity column should normally be shown. Do you really want to stop showing this column?");
    // The recipe sections: the first two changed places, the new first one is
    // no longer selected, and every section is still stored.
    const CReportSectionChoice sections = reloaded->GetReportSectionList(2, 0);
    // With sections a, b, c before, the expected order is b, a, c with b not selected. The count
    // is compared as well, so a section that is switched off must stay in the ordered list.
    const CLongVector before(recipeBefore);
    ASSERT_GE(before.GetCount(), 2);
    EXPECT_EQ(sections.Ordered.GetCount(), before.GetCount());
    EXPECT_EQ(sections.Ordered.GetAt(0), before.GetAt(1));
    EXPECT_EQ(sections.Ordered.GetAt(1), before.GetAt(0));
    EXPECT_FALSE(sections.Selected.HasKey(before.GetAt(1)));
    EXPECT_EQ(reloaded->GetReportSectionList(2, 1).Ordered.ToString(), sections.Ordered.ToString());
}

// Settings far from their defaults: every page shows them and reads them back
// unchanged on OK, and each one is what the restarted program reads.
TEST_P(PreferencesSheetTest, EveryPageSettingSurvivesShowingAndARestart)
{
    std::unique_ptr<CPreferences> copy = stored.Clone();
    CPreferences& p = *copy;
    p.NoDataString = "n.d.";
    p.NumberOfDecimals = 4;
    p.DateFormat = "%Y-%m-%d";
    // Flags are inverted instead of set to a fixed value, so they differ from the defaults even if
    // a default changes.
    p.RoundWhenResizing = !p.RoundWhenResizing;
    p.HACCPHeadingLevel = 3;
    p.FlagMissingValues = !p.FlagMissingValues;
    p.ShowNotes = !p.ShowNotes;
    p.ShowCost = !p.ShowCost;
    p.ShowFunctionKeysLegend = !p.ShowFunctionKeysLegend;
    p.UseCommonName = !p.UseCommonName;
    p.SearchLimit = 250;
    p.ReportFont = CFontSetting{"DejaVu Sans", 11, 700, 1};
    p.TitleFont = CFontSetting{"DejaVu Serif", 16, 700, 0};
    p.HeaderFont = CFontSetting{"Liberation Sans", 9, 400, 1};
    p.FooterFont = CFontSetting{"Liberation Serif", 8, 400, 0};
    p.PrintLeftMargin = 1.1;
    p.PrintRightMargin = 1.2;
    p.PrintTopMargin = 1.3;
    p.PrintBottomMargin = 1.4;
    p.WordWrapText = !p.WordWrapText;
    p.PrintScale = 6;
    p.PrintTitle = !p.PrintTitle;
    p.PrintDate = 1;
    p.DatePos = "Top Left";
    p.PrintPageNumbers = 1;
    p.PageNumbersPos = "Top Right";
    p.HeaderText = "Head";
    p.HeaderTextPos = 2;
    p.BitmapFilepath = "/tmp/logo.bmp";
    p.BitmapPosCode = 1;
    p.OverrideHeaderBitmapSize = 1;
    p.OverrideHeaderBitmapInchWidth = 2.5;
    p.OverrideHeaderBitmapInchHeight = 1.5;
    p.FooterText = "Foot";
    p.FooterTextPos = 0;
    p.ReportColCount = 150;
    p.AdditionalRptsHdrShowBitmap = 1;
    p.AdditionalRptsHdrBmpFilepath = "/tmp/head.png";
    p.AdditionalRptsHdrBitmapInchTop = 0.5;
    p.AdditionalRptsHdrBitmapInchLeft = 0.75;
    p.AdditionalRptsOverrideHeaderBitmapSize = 1;
    p.AdditionalRptsOverrideHeaderBitmapInchWidth = 3;
    p.AdditionalRptsOverrideHeaderBitmapInchHeight = 2;
    p.AdditionalRptsHdrShowText = 1;
    p.AdditionalRptsHdrText = "Title";
    p.AdditionalRptsHdrTextInchTop = 0.25;
    p.AdditionalRptsHdrTextInchLeft = 1.5;
    p.AdditionalRptsHdrTextInchHeight = 0.5;
    p.AdditionalRptsHdrTextInchWidth = 4;
    p.AdditionalRptsFooterShowDate = 0;
    p.AdditionalRptsFooterShowPageNum = 0;
    p.ProteinColor = MakeColor(1, 2, 3);
    p.MealBackgroundColor = MakeColor(4, 5, 6);
    p.MultiColRecommdPercentTextColor = MakeColor(7, 8, 9);
    p.LastColor = MakeColor(10, 11, 12);
    // These are keys of groups inserted in SetUp, so the trees can find items to tick for them.
    p.ExcludeGroups = CLongVector("2000032");
    p.DefaultNewIngredientGroups = CLongVector("2000031");
    p.DefaultNewRecipeGroups = CLongVector("2000051");
    p.DefaultNewPersonGroups = CLongVector("2000050");
    p.NutrientsDisplayColsInfo.AssignFrom({203, 204});
    p.ShowNutrientCategories = 0;
    // The reference for both comparisons, taken after the last assignment and before a page has
    // seen the settings.
    const std::map<std::string, std::string> before = p.GetUserSettingTexts();

    ASSERT_TRUE(RunSheet(
        p,
        [](CPreferencesSheet& sheet) {
            // Nothing is edited; showing a page is enough to make it take part in the OK. A page
            // that rounds, reformats or drops a value would therefore change the text map.
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                EXPECT_TRUE(sheet.SetActivePage(i)) << i;
                QApplication::processEvents();
            }
        },
        mfc::PSBTN_OK));
    const std::map<std::string, std::string> shown = p.GetUserSettingTexts();
    const std::map<std::string, std::string> restarted = Reload(p)->GetUserSettingTexts();
    // The two checks tell where a value was lost: the first covers the trip through the page
    // controls, the second the save and load. Using at() makes a key that has disappeared throw
    // instead of comparing as an empty text.
    for (const auto& [key, text] : before) {
        EXPECT_EQ(shown.at(key), text) << key << " after the pages";
        EXPECT_EQ(restarted.at(key), text) << key << " after a restart";
    }
}

// Cancel: the copy may hold edits, but nothing reaches the stored settings.
TEST_P(PreferencesSheetTest, CancelLeavesTheSettingsAsTheyWere)
{
    std::unique_ptr<CPreferences> copy = stored.Clone();
    const bool accepted = RunSheet(
        *copy,
        [&](CPreferencesSheet& sheet) {
            auto* general = ShowPage<CPrefGeneral>(sheet);
            Row(general, CPrefGeneral::kNoDataString)->OnValueChanged("changed");
        },
        mfc::PSBTN_CANCEL);
    EXPECT_FALSE(accepted);
    // Starts as -1 so the check below can tell that a cancelled sheet reports no page.
    int activePage = -1;
    // Through the runner the application calls, ended by the restore row of
    // the General page, which closes the sheet as cancelled: false, no page.
    bool hostInstalled = false;
    mfc::SetDialogRunner([&hostInstalled](mfc::CDialog&) {
        // The hook is tested before it is called, so a missing one shows up as a failed
        // expectation after the sheet instead of a call through an empty function.
        hostInstalled = static_cast<bool>(GetPreferenceGridHost().closeSheetCancelled);
        if (hostInstalled)
            GetPreferenceGridHost().closeSheetCancelled();
    });
    EXPECT_FALSE(RunPreferencesSheetPages(*copy, 2, activePage));
    EXPECT_TRUE(hostInstalled);
    EXPECT_EQ(activePage, -1);
    // The hook must exist only while the sheet is running; afterwards there is no sheet left for
    // it to close.
    EXPECT_FALSE(static_cast<bool>(GetPreferenceGridHost().closeSheetCancelled));
    // Read afresh from the database, because comparing `copy` would prove nothing: it may hold the
    // edit. Equality with `stored` shows that no save took place.
    CKorvanaPreferences reloaded;
    std::string error;
    ASSERT_EQ(reloaded.LoadUserSettings(conn_, kOwner, error), 1) << error;
    EXPECT_TRUE(reloaded.IsEqual(stored));
}

// Without a database the group trees stay empty, and leaving their pages
// keeps the stored groups rather than storing empty lists.
TEST_P(PreferencesSheetTest, GroupPagesWithoutADatabaseKeepTheStoredGroups)
{
    // Replaces the fixture's source with one that yields an empty pointer. It has to happen before
    // the sheet runs; TearDown clears it like the usual one.
    CPrefGroupsPageBase::SetConnectionSource([] { return _ConnectionPtr(); });
    std::unique_ptr<CPreferences> copy = stored.Clone();
    copy->ExcludeGroups = CLongVector("2000031");
    copy->DefaultNewIngredientGroups = CLongVector("2000032");
    copy->DefaultNewRecipeGroups = CLongVector("2000051");
    const bool accepted = RunSheet(
        *copy,
        [&](CPreferencesSheet& sheet) {
            // An empty tree has no ticked items, the same picture as a user clearing every group.
            // The pages must tell the two apart when OK writes their values back.
            EXPECT_EQ(ShowPage<CSearchPreferencesPage>(sheet)->GetTree()->topLevelItemCount(), 0);
            ShowPage<CPrefDefaultIngredientGroupsPage>(sheet);
            ShowPage<CPrefDefaultRecipeGroupsPage>(sheet);
        },
        mfc::PSBTN_OK);
    ASSERT_TRUE(accepted);
    // The copy itself is checked, without a reload, since the question is what the pages wrote
    // into it.
    EXPECT_EQ(copy->ExcludeGroups.ToString(), "2000031");
    EXPECT_EQ(copy->DefaultNewIngredientGroups.ToString(), "2000032");
    EXPECT_EQ(copy->DefaultNewRecipeGroups.ToString(), "2000051");
}

// Runs every test above once per backend, so the four tests give eight cases, with the backend as
// part of the case name.
INSTANTIATE_TEST_SUITE_P(Backends, PreferencesSheetTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace
