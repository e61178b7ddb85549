// The report groups of the task panel and the Reports menu: which reports
// each kind of document offers, the user's stored choice of the shown ones
// and their order, the additional reports found in a folder tree, and the
// Configure dialog working on a copy of a group.

#include "tests/app/AppEnvironment.h"

#include "app/ReportsGroups.h"
#include "app/SelectTaskPanelItemsDialog.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Entries come out in list order, so comparing the result checks the order of a list as well as
// its members.
std::vector<std::string> Names(const CMenuDataList& list)
{
    std::vector<std::string> names;
    for (const CMenuData* entry : list.Entries())
        names.push_back(entry->m_name);
    return names;
}

// The index is an entry's place in the built-in table, not its place in the list. It is also the
// number the stored text uses, so the lists can be compared directly with a setting such as
// "0,3,5".
std::vector<int> Indices(const CMenuDataList& list)
{
    std::vector<int> indices;
    for (const CMenuData* entry : list.Entries())
        indices.push_back(entry->m_index);
    return indices;
}

std::vector<int> Commands(const CMenuDataList& list)
{
    std::vector<int> commands;
    for (const CMenuData* entry : list.Entries())
        commands.push_back(entry->m_commandId);
    return commands;
}

// The parent folders are made first because opening a QFile for writing does not create them. A
// failing ASSERT returns from this helper only; the calling test runs on with the failure
// recorded.
void Touch(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<report/>");
}

TEST(ReportsOriginalGroup, TheStoredTextChoosesTheShownEntriesInTableOrder)
{
    // Each row holds the setting before loading, the indices expected in both lists, and the
    // setting after saving. For the third row the stored order 5, 0, 3 is not kept: the entries
    // are shown as 0, 3, 5 and saved that way. In the last row "7abc" reads as 7, "x" as 0, and 42
    // lies beyond the nine entries.
    const struct
    {
        const char* stored;
        std::vector<int> shown;
        std::vector<int> hidden;
        // What Configure's OK stores when nothing was moved.
        const char* saved;
    } cases[] = {
        {"", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, ""},
        {"SHOW NO REPORTS", {}, {}, "SHOW NO REPORTS"},
        {"5,0,3", {0, 3, 5}, {1, 2, 4, 6, 7, 8}, "0,3,5"},
        // Items are read as atoi reads them; unknown indices are ignored.
        {"7abc,x,42", {0, 7}, {1, 2, 3, 4, 5, 6, 8}, "0,7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CPreferences preferences;
        preferences.ShowRecipeReportsOriginalListString = c.stored;
        // The document type picks the setting that is read and written: 2 goes with the recipe
        // strings, 3 with the person strings.
        CReportsGroups groups(2, &preferences);
        groups.Load();
        // With "SHOW NO REPORTS" both lists are expected to be empty, so the hidden list is not
        // simply everything that is not shown.
        EXPECT_EQ(Indices(groups.GetOriginal().GetShownList()), c.shown);
        EXPECT_EQ(Indices(groups.GetOriginal().GetHiddenList()), c.hidden);
        // The dialog's copy and back, as Configure's OK does it.
        CReportsOriginalGroup copy(2, &preferences);
        // The round trip must lose nothing. In particular "SHOW NO REPORTS" has to survive two
        // copies and still be saved as that text, not as an empty setting, which would show
        // everything again.
        copy.CopyFrom(groups.GetOriginal());
        groups.GetOriginal().CopyFrom(copy);
        groups.GetOriginal().SaveSelection();
        EXPECT_EQ(preferences.ShowRecipeReportsOriginalListString, c.saved);
        // The person's own setting is left alone.
        EXPECT_EQ(preferences.ShowPersonReportsOriginalListString, "");
    }
}

// The predicate passed to the constructor decides by command id which entries are offered. Two of
// the nine are refused here, and one of them is index 1, so the stored "6,1" leaves only entry 6.
// Entry 6 keeps its number, which keeps settings valid when the set of windows changes.
TEST(ReportsOriginalGroup, ReportsWithoutAWindowAreLeftOutAndTheOthersKeepTheirIndices)
{
    CPreferences preferences;
    preferences.ShowRecipeReportsOriginalListString = "6,1";
    CReportsGroups groups(2, &preferences, [](int command) { return command != 10055 && command != 10061; });
    groups.Load();
    EXPECT_EQ(groups.GetOriginal().GetEntries().size(), 7u);
    EXPECT_EQ(Names(groups.GetOriginal().GetShownList()),
              std::vector<std::string>{"Calories and Fats Pie Chart"});
    EXPECT_EQ(Indices(groups.GetOriginal().GetShownList()), std::vector<int>{6});

    // Without a predicate the whole table is offered. The person table has eight entries, and
    // their order is the table's own, not that of the command ids.
    CReportsGroups person(3, &preferences);
    person.Load();
    EXPECT_EQ(Commands(person.GetOriginal().GetShownList()),
              (std::vector<int>{10056, 10062, 10060, 10058, 10065, 10067, 10063, 10071}));
}

TEST(ReportsOriginalGroup, MovesSortingAndHidingDecideTheStoredText)
{
    // The setting is left empty only while nothing is hidden and the changed flag is 0. Otherwise
    // the shown indices are written in list order, or the fixed text when none is left.
    const struct
    {
        const char* what;
        std::function<void(CReportsConfigurableGroup&)> change;
        const char* saved;
    } cases[] = {
        {"nothing", [](CReportsConfigurableGroup&) {}, ""},
        // Sorting counts as a change even when the order stays.
        {"sort", [](CReportsConfigurableGroup& g) { g.SortShown(), g.SetChanged(1); }, "5,7,6,0,3,8,4,1,2"},
        {"hide two", [](CReportsConfigurableGroup& g) { g.Hide(0), g.Hide(0); }, "2,3,4,5,6,7,8"},
        {"hide all",
         [](CReportsConfigurableGroup& g) {
             // Hide takes a position in the shown list, and the list shrinks with each call, so
             // hiding position 0 until the count is 0 reaches every entry. By the same rule "hide
             // two" removes indices 0 and 1.
             while (g.GetShownCount() > 0)
                 g.Hide(0);
         },
         "SHOW NO REPORTS"},
        // Putting entries back and forth is no reordering: with nothing
        // hidden the natural order stays.
        {"hide then show again", [](CReportsConfigurableGroup& g) { g.Hide(0), g.Show(0); }, ""},
        {"hide, show, hide another", [](CReportsConfigurableGroup& g) { g.Hide(0), g.Show(0), g.Hide(0); },
         "2,3,4,5,6,7,8,0"},
    };
    // The last row shows why positions matter: Hide(0) takes index 0, Show(0) appends it after 8,
    // and the next Hide(0) then takes index 1. The order left is 2 to 8 followed by 0, and it is
    // written out because one entry is now hidden.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPreferences preferences;
        CReportsGroups groups(2, &preferences);
        groups.Load();
        c.change(groups.GetOriginal());
        groups.GetOriginal().SaveSelection();
        EXPECT_EQ(preferences.ShowRecipeReportsOriginalListString, c.saved);
    }
}

TEST(ReportsOriginalGroup, ACopyKeepsTheShownOrderAndTheChangedFlag)
{
    CPreferences preferences;
    CReportsGroups groups(2, &preferences);
    groups.Load();
    CReportsOriginalGroup& live = groups.GetOriginal();
    live.Hide(1);
    // The pointer has to be fetched before the removal, since the same entry is inserted again at
    // the front. With index 1 hidden the shown list has eight entries, so this is index 8, and the
    // order becomes 8,0,2,3,4,5,6,7.
    CMenuData* last = live.GetShownList().GetAt(live.GetShownCount() - 1);
    live.RemoveShown(live.GetShownCount() - 1);
    live.InsertShown(0, last);
    live.SetChanged(1);

    CReportsOriginalGroup copy(2, &preferences);
    // CopyFrom has to carry the order of the list itself. Rebuilding the copy from the shown flags
    // in table order would put index 8 last again.
    copy.CopyFrom(live);
    EXPECT_EQ(Commands(copy.GetShownList()), Commands(live.GetShownList()));
    EXPECT_EQ(Commands(copy.GetHiddenList()), Commands(live.GetHiddenList()));
    EXPECT_EQ(copy.GetChanged(), 1);
    // The copy has entries of its own.
    copy.Hide(0);
    // Hiding the first entry of the copy must not reach the live entry's flag. If both groups held
    // the same entry objects, the dialog would change the live group before OK is pressed.
    EXPECT_EQ(live.GetShownList().GetAt(0)->m_shown, 1);
    EXPECT_EQ(copy.SelectionText(), "0,2,3,4,5,6,7");
    EXPECT_EQ(live.SelectionText(), "8,0,2,3,4,5,6,7");
}

// An entry with a bitmap gets an empty first row and the picture in the second, and its name is
// left out of the markup. Without a bitmap the name fills the only row. Names and paths are both
// escaped, so a quote in a path cannot end the file attribute early.
TEST(MenuData, TheMarkupShowsThePictureOrTheNameAndEscapesBoth)
{
    const struct
    {
        const char* name;
        const char* bitmap;
        const char* markup;
    } cases[] = {
        {"Bar Graph", "", "<table align=center valign=middle><tr><td>Bar Graph</td></tr></table>"},
        {"Cost", "/r/Previews/Cost.bmp",
         "<table align=center valign=middle><tr><td></td></tr><tr><td><bmp file=\"/r/Previews/Cost.bmp\" "
         "mask></td></tr></table>"},
        {"Fat <10% & more", "",
         "<table align=center valign=middle><tr><td>Fat &lt;10% &amp; more</td></tr></table>"},
        {"X", "/r/a\"b<c.bmp",
         "<table align=center valign=middle><tr><td></td></tr><tr><td><bmp file=\"/r/a&quot;b&lt;c.bmp\" "
         "mask></td></tr></table>"},
    };
    for (const auto& c : cases) {
        CMenuData entry;
        entry.m_name = c.name;
        entry.m_bitmapFile = c.bitmap;
        EXPECT_EQ(entry.GetMarkupText(), c.markup);
    }
    // The bmp tag is not one that Qt's rich text knows, so MarkupToRichText has to turn it into an
    // img tag. Only that tag is looked for, which leaves the rest of the converted text free to
    // change.
    CMenuData picture;
    picture.m_bitmapFile = "/r/Previews/Cost.bmp";
    EXPECT_NE(MarkupToRichText(picture.GetMarkupText()).find("<img src=\"/r/Previews/Cost.bmp\">"),
              std::string::npos);
}

// Builds two report trees in a temporary folder, one for the reports beside the program and one
// for the program's own, and points the group class at both before a test loads any group.
class ReportsPlusGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        folder_ = root_.filePath("AdditionalReports");
        builtIn_ = root_.filePath("builtin");
        Touch(folder_ + "/Cost.xml");
        Touch(folder_ + "/Recipe/A.xml");
        Touch(folder_ + "/Recipe/b.xml");
        // Not reports: the ending is compared exactly.
        Touch(folder_ + "/Recipe/C.XML");
        Touch(folder_ + "/Recipe/notes.txt");
        Touch(folder_ + "/Person/P.xml");
        Touch(folder_ + "/Zeta/Z.xml");
        // This folder holds no report at any depth, so it must vanish from the tree together with
        // its subfolder.
        ASSERT_TRUE(QDir().mkpath(folder_ + "/Empty/Deeper"));
        Touch(folder_ + "/Empty/Deeper/readme.txt");
        Touch(folder_ + "/Previews/A.bmp");
        // Titles are compared exactly too: no picture for "b".
        Touch(folder_ + "/Previews/B.bmp");
        // The program's own reports; a file beside the program replaces one
        // of the same place and name.
        Touch(builtIn_ + "/Recipe/a.xml");
        // The program's Recipe/a.xml gives way to Recipe/A.xml although the case differs, so only
        // one of them is listed. Builtin.xml has no counterpart and stays on offer.
        Touch(builtIn_ + "/Recipe/Builtin.xml");
        Touch(builtIn_ + "/Person/Q.xml");
        CReportsConfigurableGroup::SetReportsFolders(folder_.toStdString(), builtIn_.toStdString());
    }
    // The folders are static and shared by all groups, so they are reset here. Otherwise a later
    // test would still point at a temporary tree that is deleted with the fixture.
    void TearDown() override { CReportsConfigurableGroup::SetReportsFolders("", ""); }

    // An entry's key is the full path of its file, while the stored setting names a report by its
    // path below the reports folder, such as "/Recipe/A.xml".
    std::string Key(const QString& path) const { return path.toStdString(); }

    QTemporaryDir root_;
    QString folder_;
    QString builtIn_;
};

TEST_F(ReportsPlusGroupTest, TheTreeListsEachKindsReportsWithCommandsInTheOrderFound)
{
    // Commands are numbered from 33038 as reports are found, and the shown order is settled
    // separately. For a person, Cost gets 33038, P 33039, Z 33040 and the program's Q 33041, yet Q
    // is shown second because it joins P in the Person folder. Reports of the other kind use up no
    // number.
    const struct
    {
        int documentType;
        std::vector<std::string> names;
        std::vector<int> commands;
    } cases[] = {
        // Found: Cost, (Empty), (Person), (Previews), Recipe/A, Recipe/b,
        // Zeta/Z, then the program's Recipe/Builtin. Shown: folders first.
        {2, {"A", "b", "Builtin", "Z", "Cost"}, {33039, 33040, 33042, 33041, 33038}},
        {3, {"P", "Q", "Z", "Cost"}, {33039, 33041, 33040, 33038}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.documentType);
        CPreferences preferences;
        CReportsGroups groups(c.documentType, &preferences);
        groups.Load();
        const CReportsPlusGroup& plus = groups.GetPlus();
        EXPECT_EQ(Names(plus.GetShownList()), c.names);
        EXPECT_EQ(Commands(plus.GetShownList()), c.commands);
        EXPECT_EQ(plus.GetReportCount(), static_cast<int>(c.names.size()));
        EXPECT_EQ(plus.GetHiddenCount(), 0);
        // Folders without reports are dropped; the other kind's stays empty.
        std::vector<std::string> folders;
        // Writes a folder as its name and number of reports, and a report at the top level as its
        // bare name. Recipe/3 stands for A, b and Builtin, which shows that the program's reports
        // are merged into the folder of the same name rather than listed in a second one.
        for (int i = 0; i < plus.GetRoot().GetChildCount(); ++i)
            folders.push_back(plus.GetRoot().GetChild(i).m_name +
                              (plus.GetRoot().GetChild(i).IsLeaf()
                                   ? ""
                                   : "/" + std::to_string(plus.GetRoot().GetChild(i).CountLeaves())));
        EXPECT_EQ(folders, c.documentType == 2
                               ? (std::vector<std::string>{"Person/0", "Recipe/3", "Zeta/1", "Cost"})
                               : (std::vector<std::string>{"Person/2", "Recipe/0", "Zeta/1", "Cost"}));
    }

    CPreferences preferences;
    CReportsGroups groups(2, &preferences);
    groups.Load();
    // Goes by command, as a menu choice would, to check which file and picture a number leads to.
    // 33039 is the second report found, Recipe/A.
    const CMenuData* a = groups.GetPlus().FindByCommand(33039);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_key, Key(folder_ + "/Recipe/A.xml"));
    EXPECT_EQ(a->m_bitmapFile, Key(folder_ + "/Previews/A.bmp"));
    const CMenuData* builtIn = groups.GetPlus().FindByCommand(33042);
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(builtIn->m_key, Key(builtIn_ + "/Recipe/Builtin.xml"));
    // Builtin has no picture in Previews, so its markup falls back to the name.
    EXPECT_EQ(builtIn->GetMarkupText(),
              "<table align=center valign=middle><tr><td>Builtin</td></tr></table>");
    EXPECT_EQ(groups.GetPlus().FindByCommand(33040)->m_bitmapFile, "");
    // Five reports were numbered from 33038, so 33042 is the last one given. The next number still
    // lies inside the range but has no report, and the lookup answers null.
    EXPECT_EQ(groups.GetPlus().FindByCommand(33043), nullptr);
}

TEST_F(ReportsPlusGroupTest, TheStoredKeysChooseTheShownReportsInTheirOrder)
{
    // Unlike the built-in group, this one keeps the stored order: Z, Builtin, A comes back as
    // written. What the text does not name is hidden in tree order, and the program's own reports
    // are stored in the same relative form as the others. "SHOW NO REPORTS" here fills the hidden
    // list instead of leaving both lists empty.
    const struct
    {
        const char* stored;
        std::vector<std::string> shown;
        std::vector<std::string> hidden;
        const char* saved;
    } cases[] = {
        {"", {"A", "b", "Builtin", "Z", "Cost"}, {}, ""},
        {"SHOW NO REPORTS", {}, {"A", "b", "Builtin", "Z", "Cost"}, "SHOW NO REPORTS"},
        // A report that is gone drops out when the choice is stored again.
        {"/Zeta/Z.xml,/Gone.xml,/Recipe/Builtin.xml,/Recipe/A.xml",
         {"Z", "Builtin", "A"},
         {"b", "Cost"},
         "/Zeta/Z.xml,/Recipe/Builtin.xml,/Recipe/A.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CPreferences preferences;
        preferences.ShowRecipeReportsPlusListString = c.stored;
        CReportsGroups groups(2, &preferences);
        groups.Load();
        EXPECT_EQ(Names(groups.GetPlus().GetShownList()), c.shown);
        EXPECT_EQ(Names(groups.GetPlus().GetHiddenList()), c.hidden);
        groups.GetPlus().SaveSelection();
        EXPECT_EQ(preferences.ShowRecipeReportsPlusListString, c.saved);
    }

    // A report added later is shown while nothing was chosen, and waits under
    // "More..." once the user chose.
    Touch(folder_ + "/Recipe/New.xml");
    // The new file is created only after the loop above, whose expected lists do not contain it.
    // Each pass loads a fresh group, so the folder is read again and New is found.
    for (const char* stored : {"", "/Recipe/A.xml"}) {
        CPreferences preferences;
        preferences.ShowRecipeReportsPlusListString = stored;
        CReportsGroups groups(2, &preferences);
        groups.Load();
        const std::vector<std::string> shown = Names(groups.GetPlus().GetShownList());
        EXPECT_EQ(std::find(shown.begin(), shown.end(), "New") != shown.end(), std::string(stored).empty());
    }
}

TEST_F(ReportsPlusGroupTest, AMissingFolderGivesNoReportsAndCommandsStopAtTheirRange)
{
    // Replaces the folders set by SetUp with paths that do not exist. Loading must treat them as
    // empty trees and not fail.
    CReportsConfigurableGroup::SetReportsFolders(root_.filePath("nowhere").toStdString(),
                                                 root_.filePath("nothing").toStdString());
    CPreferences preferences;
    CReportsGroups none(2, &preferences);
    none.Load();
    EXPECT_TRUE(none.GetPlus().IsEmpty());
    EXPECT_EQ(none.GetPlus().GetReportCount(), 0);

    // 205 reports: the 201 commands of the range are given, the rest are not
    // offered rather than taking the commands after the range.
    const QString many = root_.filePath("many");
    // The number is padded to three digits, R000 to R204, so that sorting by name gives the same
    // order as counting.
    for (int i = 0; i < 205; ++i)
        Touch(many + QStringLiteral("/R%1.xml").arg(i, 3, 10, QLatin1Char('0')));
    CReportsConfigurableGroup::SetReportsFolders(many.toStdString(), root_.filePath("nothing").toStdString());
    CReportsGroups groups(2, &preferences);
    groups.Load();
    EXPECT_EQ(groups.GetPlus().GetReportCount(), 201);
    EXPECT_EQ(groups.GetPlus().GetShownCount(), 201);
    // Position 200 is the 201st report. Counting from 33038 it gets 33238, the last command of the
    // range, and R201 to R204 get none.
    EXPECT_EQ(groups.GetPlus().GetShownList().GetAt(200)->m_commandId, CReportsPlusGroup::kLastCommand);
}

class SelectTaskPanelItemsDialogTest : public ::testing::Test
{
protected:
    // Controls carry their resource id as object name. The result is null when no child has both
    // the name and the type.
    template <typename T>
    static T* Find(QWidget* dialog, const char* name)
    {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    static std::vector<std::string> Items(QListWidget* list)
    {
        std::vector<std::string> items;
        for (int i = 0; i < list->count(); ++i)
            items.push_back(list->item(i)->text().toStdString());
        return items;
    }

    CAppEnvironment env_;
    // The groups keep a pointer to the preferences and SaveSelection writes through it, so this
    // object has to outlive each group a test builds.
    CPreferences preferences_;
};

TEST_F(SelectTaskPanelItemsDialogTest, ButtonsMoveEntriesBetweenTheListsAndOnlyMovesAndSortChangeTheOrder)
{
    // Five commands stand for the windows that exist. Their order here does not matter, because
    // the predicate only asks for membership and the list follows the table.
    const std::vector<int> windows = {10032, 10055, 10074, 10061, 10057};
    CReportsGroups groups(2, &preferences_, [&windows](int command) {
        return std::find(windows.begin(), windows.end(), command) != windows.end();
    });
    groups.Load();
    CReportsOriginalGroup copy(2, &preferences_);
    copy.CopyFrom(groups.GetOriginal());
    // The action runs while DoModal is active and plays the user's part. The dialog works directly
    // on the copy, so its state can be checked between clicks. A failing ASSERT leaves only this
    // lambda, and OnOK is then not reached.
    env_.dialogAction = [&copy](mfc::CDialog& dialog) {
        auto* show = Find<QListWidget>(&dialog, "IDC_TASK_PANEL_SHOW_LIST");
        auto* more = Find<QListWidget>(&dialog, "IDC_TASK_PANEL_MORE_LIST");
        auto* putInShow = Find<QPushButton>(&dialog, "IDC_TASK_PANEL_PUT_IN_SHOW");
        auto* putInMore = Find<QPushButton>(&dialog, "IDC_TASK_PANEL_PUT_IN_MORE");
        auto* up = Find<QPushButton>(&dialog, "IDC_TASK_PANEL_MOVE_UP");
        auto* down = Find<QPushButton>(&dialog, "IDC_TASK_PANEL_MOVE_DOWN");
        auto* sort = Find<QPushButton>(&dialog, "IDC_TASK_PANEL_SORT");
        ASSERT_TRUE(show && more && putInShow && putInMore && up && down && sort);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure Reports to Show"));
        EXPECT_EQ(Find<QLabel>(&dialog, "IDC_TASK_PANEL_MORE_LABEL")->text(),
                  QStringLiteral("More Reports List:"));
        // Everything shown: nothing to put in show.
        EXPECT_EQ(Items(show),
                  (std::vector<std::string>{"Label Display", "Spreadsheet", "Spreadsheet (Label Rounded)",
                                            "Multi-Column", "Bar Graph"}));
        EXPECT_EQ(show->currentRow(), 0);
        EXPECT_FALSE(putInShow->isEnabled());
        EXPECT_TRUE(putInMore->isEnabled());

        // Move Up on the first and Move Down on the last change nothing.
        up->click();
        // Row 4 is the last of the five. Qt ignores click() on a disabled button, so the changed
        // flag must still be 0 afterwards.
        show->setCurrentRow(4);
        EXPECT_FALSE(down->isEnabled());
        down->click();
        EXPECT_EQ(copy.GetChanged(), 0);

        // The second goes to "More", its place selects the next one.
        show->setCurrentRow(1);
        // Once Spreadsheet has left row 1, Spreadsheet (Label Rounded) moves up into it and is
        // selected, so repeated presses work through the list.
        putInMore->click();
        EXPECT_EQ(Items(more), std::vector<std::string>{"Spreadsheet"});
        EXPECT_EQ(more->currentRow(), 0);
        EXPECT_EQ(show->currentRow(), 1);
        EXPECT_TRUE(putInShow->isEnabled());
        // Double-clicking an entry of the show list puts it in "More" too.
        show->setCurrentRow(0);
        // The signal is sent by hand, so the row is made current first, as a real double click
        // would do.
        emit show->itemDoubleClicked(show->item(0));
        EXPECT_EQ(Items(more), (std::vector<std::string>{"Spreadsheet", "Label Display"}));
        EXPECT_EQ(more->currentRow(), 1);

        // Back in show: at the end, whatever its place in the table.
        more->setCurrentRow(0);
        // Spreadsheet has index 1 in the table but is appended as row 3, and the selection follows
        // it there.
        putInShow->click();
        EXPECT_EQ(Items(show), (std::vector<std::string>{"Spreadsheet (Label Rounded)", "Multi-Column",
                                                         "Bar Graph", "Spreadsheet"}));
        EXPECT_EQ(show->currentRow(), 3);
        emit more->itemDoubleClicked(more->item(0));
        EXPECT_EQ(more->count(), 0);
        EXPECT_FALSE(putInShow->isEnabled());

        // Label Display was appended last by the double click and is now row 4. Moving it up swaps
        // it with Spreadsheet, keeps it selected and sets the changed flag.
        show->setCurrentRow(4);
        up->click();
        EXPECT_EQ(show->currentRow(), 3);
        EXPECT_EQ(copy.GetChanged(), 1);
        EXPECT_EQ(Items(show), (std::vector<std::string>{"Spreadsheet (Label Rounded)", "Multi-Column",
                                                         "Bar Graph", "Label Display", "Spreadsheet"}));
        // Sorting goes by name and clears the selection, since the old row number would now point
        // at a different report.
        sort->click();
        EXPECT_EQ(show->currentRow(), -1);
        EXPECT_EQ(Items(show), (std::vector<std::string>{"Bar Graph", "Label Display", "Multi-Column",
                                                         "Spreadsheet", "Spreadsheet (Label Rounded)"}));

        // Hovering names the entry (no preview pictures here).
        QString text;
        QPoint anchor;
        // The action receives the base dialog type, while GetTooltip belongs to the derived class.
        auto* configure = dynamic_cast<CSelectTaskPanelItemsDialog*>(&dialog);
        ASSERT_NE(configure, nullptr);
        ASSERT_TRUE(configure->GetTooltip(show, show->visualItemRect(show->item(1)).center(), text, anchor));
        EXPECT_TRUE(text.contains(QStringLiteral(">Label Display<"))) << text.toStdString();
        // The More list is empty by now, so no entry lies under the point and there is no text to
        // give.
        EXPECT_FALSE(configure->GetTooltip(more, QPoint(5, 5), text, anchor));
        dialog.OnOK();
    };
    CSelectTaskPanelItemsDialog dialog(copy);
    EXPECT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(env_.dialogs, std::vector<int>{IDD_SELECT_TASK_PANEL_ITEMS});
    // The live group is the caller's to change.
    EXPECT_EQ(groups.GetOriginal().GetShownCount(), 5);
    // The dialog changed only the copy, so the caller carries the result over and then stores it.
    // The sorted names translate to Bar Graph 5, Label Display 0, Multi-Column 3, Spreadsheet 1
    // and Spreadsheet (Label Rounded) 2.
    groups.GetOriginal().CopyFrom(copy);
    groups.GetOriginal().SaveSelection();
    EXPECT_EQ(preferences_.ShowRecipeReportsOriginalListString, "5,0,3,1,2");
}

TEST_F(SelectTaskPanelItemsDialogTest, ShowNoReportsListsEveryEntryUnderMoreUntilOneIsPutInShow)
{
    preferences_.ShowRecipeReportsOriginalListString = "SHOW NO REPORTS";
    CReportsGroups groups(2, &preferences_);
    groups.Load();
    // No entry in either list: the panel shows no "Reports" group.
    EXPECT_TRUE(groups.GetOriginal().IsEmpty());
    CReportsOriginalGroup copy(2, &preferences_);
    copy.CopyFrom(groups.GetOriginal());
    env_.dialogAction = [](mfc::CDialog& dialog) {
        auto* more = Find<QListWidget>(&dialog, "IDC_TASK_PANEL_MORE_LIST");
        auto* putInShow = Find<QPushButton>(&dialog, "IDC_TASK_PANEL_PUT_IN_SHOW");
        auto* putInMore = Find<QPushButton>(&dialog, "IDC_TASK_PANEL_PUT_IN_MORE");
        // The live group had no entries in its lists, yet all nine must be offered here, or the
        // user could not bring a report back.
        EXPECT_EQ(more->count(), 9);
        EXPECT_EQ(Find<QListWidget>(&dialog, "IDC_TASK_PANEL_SHOW_LIST")->count(), 0);
        EXPECT_FALSE(putInMore->isEnabled());
        EXPECT_TRUE(putInShow->isEnabled());
        // Taking the first row each time appends the entries in table order, 0 to 8. The loop ends
        // only because each click removes one entry from More.
        while (more->count() > 0) {
            more->setCurrentRow(0);
            putInShow->click();
        }
        // Moving the last one leaves "Put in Show >>" with nothing to move.
        EXPECT_FALSE(putInShow->isEnabled());
        EXPECT_TRUE(putInMore->isEnabled());
        dialog.OnOK();
    };
    CSelectTaskPanelItemsDialog dialog(copy);
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    groups.GetOriginal().CopyFrom(copy);
    groups.GetOriginal().SaveSelection();
    // Everything shown again in table order, without a reordering: the
    // natural order, so later reports would be shown too.
    EXPECT_EQ(preferences_.ShowRecipeReportsOriginalListString, "");

    // Cancel after changes leaves the group as it was.
    CReportsOriginalGroup second(2, &preferences_);
    second.CopyFrom(groups.GetOriginal());
    env_.dialogAction = [](mfc::CDialog& dialog) {
        Find<QPushButton>(&dialog, "IDC_TASK_PANEL_SORT")->click();
        Find<QPushButton>(&dialog, "IDC_TASK_PANEL_PUT_IN_MORE")->click();
        dialog.OnCancel();
    };
    // The dialog sorts and hides in its own copy. Cancelling means that the caller does not copy
    // it back, so the live group keeps nine shown entries and a changed flag of 0.
    CSelectTaskPanelItemsDialog cancelled(second);
    EXPECT_EQ(cancelled.DoModal(), mfc::IDCANCEL);
    EXPECT_EQ(groups.GetOriginal().GetShownCount(), 9);
    EXPECT_EQ(groups.GetOriginal().GetChanged(), 0);
}

} // namespace
