// The Modify Database sheet on both backends, driven as a user drives it:
// the tabs and the Close button, each page's New, Edit and Remove through
// its dialog, the buttons each selection allows, and Search and Replace
// changing exactly the recipes that use the searched food.

#include "dbadmin/ModifyDatabaseSheet.h"
#include "dbadmin/ModifyDatabaseDialogs.h"
#include "dbadmin/SearchAndReplaceDialog.h"

#include "app/UlvoDialogHandler.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/MessageBox.h"
#include "platform/win/WorkstationIdentity.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "resources/resource.h"
#include "tests/dbadmin/SecurityTestFixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <map>

using ado::Variant;
using korvana::test::Backend;

namespace {

using korvana::test::DatabaseSecurity;

// Finds a control anywhere below the window by its object name. The check is EXPECT because a
// fatal gtest assertion can't be used in a function that returns a value; a wrong name is
// therefore reported by name, and the caller gets null.
template <class T>
T* Child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Saves a picture of the window when KORVANA_GUI_SHOTS names a folder.
void Shot(QWidget* window, const char* name)
{
    const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
    // An unset variable reads as an empty string, so an ordinary run writes no pictures and
    // creates no folder.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        window->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
    }
}

// Lets a test act as the user without real modal loops. The message box handler records each text
// and returns the current answer, the dialog runner calls the action registered for the dialog's
// template id, and reported errors collect in a list. A test registers its actions and answer
// first and then calls the page handler, because the dialog is opened and answered inside that
// call.
class ModifyDatabaseSheet : public DatabaseSecurity
{
protected:
    void SetUp() override
    {
        DatabaseSecurity::SetUp();
        // A skip raised in the base SetUp ends only that function, so this one has to look for it
        // before it uses the connection.
        if (IsSkipped()) {
            return;
        }
        // Security starts switched off, so the other tests run without permissions. The row must
        // exist, since the permission test switches security on with an UPDATE.
        Exec(L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (?, 2)",
             {Variant::FromBool(false)});
        // Shipped rows: a group folder 1000 (type 2), a HACCP folder 10, the
        // allergen root 600000 with Milk, a supplier and a product, Energy.
        Exec(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (1000, 'Bakery', "
             L"?, 2)",
             {Variant::FromBool(true)});
        Exec(L"INSERT INTO HACCP (HACCPtxtID, Name) VALUES (10, 'Receiving')");
        // A HACCP entry is spread over two tables: this row holds the place in the tree and points
        // through HACCPtxtID at the row with the name. The text row goes in first so that the
        // reference has a target.
        Exec(L"INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (10, ?, 1, "
             L"10)",
             {Variant::FromBool(true)});
        Exec(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (600000, "
             L"'Allergens', ?, "
             L"5)",
             {Variant::FromBool(true)});
        Exec(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (600001, 'milk', "
             L"?, 5)",
             {Variant::FromBool(false)});
        // Milk is the one shipped group with a parent row. Bakery and Allergens have none, and so
        // stand at the top of their own trees.
        Exec(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (600000, 600001)");
        // Key 0 with an empty name is the entry the lists show as "<NONE>". Key 7 is below
        // 2000000, where the keys of user records start, and so serves as the record that may not
        // be edited or deleted.
        Exec(L"INSERT INTO Supplier (SupplierKey, SupplierName) VALUES (0, ''), (7, 'Maker supplier')");
        Exec(L"INSERT INTO ProductCode (ProductKey, ProductName) VALUES (0, ''), (7, 'Maker product')");
        // Energy is not user-created. It fills the nutrient map but must not appear on the
        // Nutrients page, which the tests expect to start empty.
        Exec(L"INSERT INTO UNutrientInfo (NutrientKey, Name, AbbreviatedName, IsUserCreated, PrimaryGroup) "
             L"VALUES "
             L"(0, 'Energy', 'Energy', ?, 60001)",
             {Variant::FromBool(false)});
        // Added in reverse alphabetical order on purpose of the check in the nutrient dialog test:
        // Proximates can come first there only if the dialog sorts by name.
        vdk::AddNutrientCategoryInfo(CNutrientCategoryInfo(60003, "Vitamins"));
        vdk::AddNutrientCategoryInfo(CNutrientCategoryInfo(60001, "Proximates"));
        std::string error;
        // These lists are held for the whole program, not per fixture. They are loaded after the
        // inserts so that they contain the rows above, and TearDown has to empty them again.
        vdk::LoadSupplierList(conn_, error);
        vdk::LoadProductList(conn_, error);
        vdk::LoadNutrientInfoList(conn_, error, nullptr);

        // The answer is read when a box opens, not when the handler is set, so a test can change
        // it between two calls. The recorded texts keep the order in which the boxes appeared.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return answer;
        });
        mfc::SetDialogRunner([this](mfc::CDialog& dialog) {
            const auto action = actions.find(dialog.GetDialogTemplateId());
            // A dialog with no registered action is left untouched and the runner just returns. An
            // action may register further actions while it runs, as the sheet's own does:
            // inserting into a std::map leaves the running entry valid.
            if (action != actions.end()) {
                action->second(dialog);
            }
        });
        // Collects errors instead of showing them, so a test can compare headline and message, or
        // require that none came.
        GetApplicationServices().GetErrorHandler().SetDisplay(
            [this](const CErrorMessage& message) { errors.push_back(message); });
    }

    void TearDown() override
    {
        // The handlers capture this fixture, and the help handler of one test captures a local
        // vector. They are removed before those objects go away, or a later test would call into
        // freed memory.
        GetApplicationServices().GetErrorHandler().SetDisplay({});
        GetApplicationServices().GetErrorHandler().ClearAll();
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        CUlvoDialogHandler::SetHelpDisplay({});
        // The trees and lists are shared by the whole process. Without emptying them, the next
        // test or the second backend would start with groups, nutrients and suppliers from this
        // one's database.
        vdk::ClearPrimaryBasefoodGroup(true);
        vdk::ClearHACCPTree();
        vdk::ClearAllergenGroupTree();
        vdk::ClearNutrientInfoList();
        vdk::ClearNutrientCategoryInfoList();
        vdk::ClearSupplierList();
        vdk::ClearProductList();
        DatabaseSecurity::TearDown();
    }

    void Exec(const std::wstring& sql, const std::vector<Variant>& params = {})
    {
        conn_->Execute(sql, params);
    }
    long N(const std::wstring& sql) { return Count(sql); }

    // Runs the sheet on the page, with the work done while it is open.
    void RunSheet(int page, const std::function<void(CModifyDatabasePropertySheet&)>& work,
                  int nutrientKey = 1000000)
    {
        // With the default key the sheet has six pages, and the page numbers used in the tests
        // count from there: 0 Nutrients, 1 Products, 2 Suppliers, 3 HACCP, 4 Groups, 5 Allergens.
        // Key 0 drops Nutrients and moves the others down by one.
        CModifyDatabasePropertySheet sheet("Modify Database", nutrientKey, nullptr, 0, conn_);
        // The sheet reaches the dialog runner under template id 0, so this entry runs while the
        // sheet is open. A failed ASSERT inside the work returns from the work alone; the lines
        // after RunSheet still execute.
        actions[0] = [&](mfc::CDialog&) {
            sheet.SetActivePage(page);
            work(sheet);
        };
        sheet.DoModal();
        // The entry holds references to this call's sheet, page and work, so it must not outlive
        // them.
        actions.erase(0);
    }

    // Fills the name dialog's name (and picks Folder when asked: the item kind
    // is what the dialog offers first) and presses OK.
    void AnswerName(int templateId, const char* editName, const std::string& name, bool folder = false)
    {
        // Captures by value because the action runs after this function has returned. It stays
        // registered until another one replaces it, so each later dialog with the same template id
        // gets the same name.
        actions[templateId] = [=](mfc::CDialog& dialog) {
            Child<QLineEdit>(&dialog, editName)->setText(QString::fromStdString(name));
            const QList<QRadioButton*> types = dialog.findChildren<QRadioButton*>();
            Shot(&dialog, ("dialog-" + std::to_string(templateId)).c_str());
            // The first radio button is Folder, the second is the item. A dialog without such a
            // pair, or with Folder disabled, gets the name alone.
            if (types.size() == 2 && types[0]->isEnabled()) {
                EXPECT_TRUE(types[1]->isChecked()) << "a new entry starts as an item, not a folder";
                if (folder) {
                    types[0]->setChecked(true);
                }
            }
            dialog.OnOK();
        };
    }

    static void Select(QTreeWidget* tree, int key)
    {
        // Looks the item up by its database key, so tests don't depend on its position or text.
        // Making it current is what lets the page update its buttons. A missing key ends this
        // helper but not the calling test.
        QTreeWidgetItem* item = static_cast<CCheckBoxTreeCtrl*>(tree)->FindItemByKey(key);
        ASSERT_NE(item, nullptr) << key;
        tree->setCurrentItem(item);
    }
    static std::vector<bool> Buttons(CModifyDatabasePageBase& page)
    {
        // The order is New, Edit, Remove; the three-value lists in the tests are read that way.
        return {page.NewButton()->isEnabled(), page.EditButton()->isEnabled(),
                page.RemoveButton()->isEnabled()};
    }

    // What to do in each dialog, by template id; 0 is the sheet itself.
    std::map<int, std::function<void(mfc::CDialog&)>> actions;
    std::vector<std::string> messages;
    std::vector<CErrorMessage> errors;
    // Questions are confirmed unless a test says otherwise. The value stays as last set, so a test
    // that answers No must set it back before a step that needs Yes. gtest builds a new fixture
    // for each test, which restores it.
    int answer = mfc::IDYES;
};

TEST_P(ModifyDatabaseSheet, SixTabsOneCloseButtonAndHelpPerTab)
{
    if (IsSkipped()) {
        return;
    }
    std::vector<int> topics;
    CUlvoDialogHandler::SetHelpDisplay([&](int context) { topics.push_back(context); });
    const struct
    {
        int nutrientKey;
        std::vector<std::string> tabs;
    } cases[] = {
        {1000000, {"Nutrients", "Products", "Suppliers", "HACCP", "Groups", "Allergens"}},
        {0, {"Products", "Suppliers", "HACCP", "Groups", "Allergens"}},
    };
    for (const auto& c : cases) {
        // Both cases append to the same vector, so it is emptied to keep the first sheet's topics
        // out of the second comparison.
        topics.clear();
        RunSheet(
            0,
            [&](CModifyDatabasePropertySheet& sheet) {
                std::vector<std::string> tabs;
                for (int i = 0; i < sheet.GetPageCount(); ++i) {
                    tabs.push_back(sheet.GetPageTitle(i));
                }
                EXPECT_EQ(tabs, c.tabs);
                EXPECT_FALSE(sheet.GetButton(mfc::PSBTN_OK)->isVisible());
                EXPECT_EQ(sheet.GetButton(mfc::PSBTN_CANCEL)->text(), "Close");
                for (int i = 0; i < sheet.GetPageCount(); ++i) {
                    sheet.SetActivePage(i);
                    // Only the release of F1 is sent, and that is what asks for help. Each page
                    // must add exactly one topic, in tab order, so a page that answers twice or
                    // not at all breaks the comparison.
                    QTest::keyRelease(&sheet, Qt::Key_F1);
                    // Pictures are taken for the six-tab sheet only. The five-tab sheet would use
                    // the same file names for pages shifted by one and overwrite them.
                    if (c.nutrientKey != 0) {
                        Shot(&sheet, ("sheet-tab-" + std::to_string(i)).c_str());
                    }
                }
                sheet.PressButton(mfc::PSBTN_CANCEL);
            },
            c.nutrientKey);
        // These are the topics of the five tabs both sheets share, in tab order. The Nutrients
        // topic goes in front for the sheet that has that page.
        std::vector<int> expected = {1611, 1568, 1703, 1573, 529};
        if (c.nutrientKey != 0) {
            expected.insert(expected.begin(), 1566);
        }
        EXPECT_EQ(topics, expected);
    }
    // No error is expected. The loop prints the text of any that came, which says more than a
    // failed count would.
    for (const CErrorMessage& error : errors) {
        ADD_FAILURE() << error.headline << " / " << error.message << " / " << error.details;
    }
}

TEST_P(ModifyDatabaseSheet, GroupsAreAddedRenamedAndRemovedUnderTheirFolders)
{
    if (IsSkipped()) {
        return;
    }
    RunSheet(4, [&](CModifyDatabasePropertySheet& sheet) {
        CModifyDatabaseGroupsPage& page = sheet.GroupsPage();
        QTreeWidget* tree = page.GetTree();
        Select(tree, 0);
        EXPECT_EQ(Buttons(page), (std::vector<bool>{false, false, false})) << "the root";
        Select(tree, 1000);
        // A shipped folder accepts new children but can't be renamed or removed, while the root
        // above accepts nothing on this page.
        EXPECT_EQ(Buttons(page), (std::vector<bool>{true, false, false})) << "a shipped folder";

        AnswerName(IDD_MDB_GROUP_DIALOG, "IDC_MDB_NAME", "Our folder", true);
        page.OnNewGroup();
        // Fatal because the rest of the test builds on this folder: its key is read from the tree
        // next, and the group is created below it.
        ASSERT_EQ(
            N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo WHERE Name = 'Our folder' AND IsHeading = TRUE "
              L"AND GroupType = 2"),
            1)
            << "a folder with its parent's type";
        // A new entry becomes the current item, so its key can be read from the tree without
        // knowing it in advance. Keys of user entries start at 2000000, which keeps them apart
        // from shipped ones such as 1000.
        const int folder = CCheckBoxTreeCtrl::ItemKey(tree->currentItem());
        EXPECT_GE(folder, 2000000);
        EXPECT_EQ(tree->currentItem()->foreground(0).color(), QColor(0, 0, 198));
        EXPECT_EQ(Buttons(page), (std::vector<bool>{true, true, true})) << "a user folder";

        AnswerName(IDD_MDB_GROUP_DIALOG, "IDC_MDB_NAME", "Our group");
        // The folder just made is still current, so the group goes below it. Being an item and not
        // a folder, it can't take children, and New is off for it.
        page.OnNewGroup();
        const int group = CCheckBoxTreeCtrl::ItemKey(tree->currentItem());
        EXPECT_EQ(Buttons(page), (std::vector<bool>{false, true, true})) << "a user group";
        // Puts a food in the group behind the sheet's back. This one membership is the "1 food" in
        // the question when the folder is removed.
        Exec(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (1, 'bread', 2)");
        Exec(L"INSERT INTO BaseFoodGroup (PrimaryKey, GroupKey) VALUES (1, ?)", {Variant::FromI4(group)});

        // A name already used in the type is refused.
        AnswerName(IDD_MDB_GROUP_DIALOG, "IDC_MDB_NAME", "Our folder");
        // The name clashes with the parent folder, not with a sibling, so the check spans the type
        // and not one level. The handler is called directly, and so runs although New is disabled
        // while a group is selected.
        page.OnNewGroup();
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_EQ(errors[0].message, "Group already exists.");
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo WHERE Name = 'Our folder'"), 1);

        Select(tree, group);
        AnswerName(IDD_MDB_GROUP_DIALOG, "IDC_MDB_NAME", "Our rye group");
        page.OnEditGroup();
        EXPECT_EQ(tree->currentItem()->text(0), "Our rye group");
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo WHERE Name = 'Our rye group'"), 1);

        // Removing the folder takes its group and the group's membership: the
        // question says how many foods lose it.
        Select(tree, folder);
        // Answers No first and Yes afterwards to the same question. After No both user rows,
        // folder and group, must still be there; the food is counted although it belongs to the
        // group inside the folder and not to the folder itself.
        answer = mfc::IDNO;
        messages.clear();
        page.OnRemoveGroup();
        EXPECT_EQ(messages,
                  (std::vector<std::string>{"Are you sure you want to delete the selected item(s)?\n\n1 "
                                            "food belongs to it and will lose the membership."}));
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo WHERE GroupKey >= 2000000"), 2);
        answer = mfc::IDYES;
        page.OnRemoveGroup();
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo WHERE GroupKey >= 2000000"), 0);
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM BaseFoodGroup"), 0);
        EXPECT_EQ(static_cast<CCheckBoxTreeCtrl*>(tree)->FindItemByKey(folder), nullptr);
        // After the removal the selection moves to the parent of the removed folder.
        EXPECT_EQ(CCheckBoxTreeCtrl::ItemKey(tree->currentItem()), 1000);

        // Coming back to the page reloads the groups but keeps the tree as it is.
        QTreeWidgetItem* bakery = static_cast<CCheckBoxTreeCtrl*>(tree)->FindItemByKey(1000);
        bakery->setExpanded(true);
        Exec(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (2000200, "
             L"'Elsewhere', "
             L"?, 2)",
             {Variant::FromBool(false)});
        Exec(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (1000, 2000200)");
        // Leaving the page and coming back triggers the reload. The new group must then be in the
        // shared tree, while the widget still has its old items and its expanded state and doesn't
        // show group 2000200.
        sheet.SetActivePage(0);
        sheet.SetActivePage(4);
        EXPECT_NE(vdk::GetTreeItem(vdk::GetBaseFoodGroupTree(), 2000200), nullptr) << "reloaded";
        EXPECT_EQ(static_cast<CCheckBoxTreeCtrl*>(tree)->FindItemByKey(1000), bakery);
        EXPECT_TRUE(bakery->isExpanded());
        EXPECT_EQ(static_cast<CCheckBoxTreeCtrl*>(tree)->FindItemByKey(2000200), nullptr)
            << "items not rebuilt";
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    // The refused duplicate name is the only error of the whole session.
    EXPECT_EQ(errors.size(), 1U);
}

// A new group shows where the tree shows it when the page opens again: in
// blue, among its siblings by name.
TEST_P(ModifyDatabaseSheet, ANewGroupTakesItsPlaceAmongItsSiblingsInBlue)
{
    if (IsSkipped()) {
        return;
    }
    // A shipped group whose name falls in the middle of the alphabet, so that one new group has to
    // go after it and one before it.
    Exec(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (1001, 'Muffins', ?, "
         L"2)",
         {Variant::FromBool(false)});
    Exec(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (1000, 1001)");
    RunSheet(4, [&](CModifyDatabasePropertySheet& sheet) {
        CModifyDatabaseGroupsPage& page = sheet.GroupsPage();
        QTreeWidget* tree = page.GetTree();
        const auto children = [&] {
            std::vector<std::pair<std::string, bool>> shown; // name, blue
            // Bakery is looked up on every call because RefreshTree may replace the items, which
            // would leave a kept pointer dangling.
            QTreeWidgetItem* bakery = static_cast<CCheckBoxTreeCtrl*>(tree)->FindItemByKey(1000);
            for (int i = 0; i < bakery->childCount(); ++i)
                shown.emplace_back(bakery->child(i)->text(0).toStdString(),
                                   bakery->child(i)->foreground(0).color() == QColor(0, 0, 198));
            return shown;
        };
        // The later name is added first. Simply appending would give Muffins, Zucchini bread,
        // Apple cake and fail the comparison.
        for (const char* name : {"Zucchini bread", "Apple cake"}) {
            // The group just added became the current item, so Bakery has to be selected again
            // before the next New.
            Select(tree, 1000);
            AnswerName(IDD_MDB_GROUP_DIALOG, "IDC_MDB_NAME", name);
            page.OnNewGroup();
            EXPECT_EQ(tree->currentItem()->text(0).toStdString(), name);
        }
        const std::vector<std::pair<std::string, bool>> expected{
            {"Apple cake", true}, {"Muffins", false}, {"Zucchini bread", true}};
        EXPECT_EQ(children(), expected);
        Shot(&sheet, "groups-added");
        // As the page shows them when opened again.
        page.RefreshTree();
        EXPECT_EQ(children(), expected);
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
}

TEST_P(ModifyDatabaseSheet, WithSecurityOnlyFullPermissionChangesSharedGroups)
{
    if (IsSkipped()) {
        return;
    }
    // A user folder of type 2 below the shipped one, on which the roles hold
    // read-only permission at most.
    Exec(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (2000100, 'Ours', ?, "
         L"2)",
         {Variant::FromBool(true)});
    Exec(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (1000, 2000100)");
    // Switches on the security row that SetUp inserted disabled. From here on the buttons depend
    // on the permission and not just on whether the folder is a user's.
    Exec(L"UPDATE USecurity SET IsEnabled = ?", {Variant::FromBool(true)});
    Permit(2000100, Name("users"), 1);
    const struct
    {
        // The folder is a user folder, so without security all three buttons would be on. Level 1
        // turns them all off, New included; level 2 gives them back.
        int permission;
        std::vector<bool> buttons;
    } cases[] = {{1, {false, false, false}}, {2, {true, true, true}}};
    for (const auto& c : cases) {
        // Has no WHERE, so every permission row gets the level and no other role's row can decide
        // the result. A new sheet is opened for each level.
        Exec(L"UPDATE GroupPermissions SET Permission = ?", {Variant::FromI4(c.permission)});
        RunSheet(4, [&](CModifyDatabasePropertySheet& sheet) {
            Select(sheet.GroupsPage().GetTree(), 2000100);
            EXPECT_EQ(Buttons(sheet.GroupsPage()), c.buttons) << "permission " << c.permission;
            sheet.PressButton(mfc::PSBTN_CANCEL);
        });
    }
    for (const CErrorMessage& error : errors) {
        ADD_FAILURE() << error.headline << " / " << error.details;
    }
}

TEST_P(ModifyDatabaseSheet, HACCPItemsAreAddedRenamedAndRemoved)
{
    if (IsSkipped()) {
        return;
    }
    RunSheet(3, [&](CModifyDatabasePropertySheet& sheet) {
        CModifyDatabaseHACCPPage& page = sheet.HACCPPage();
        QTreeWidget* tree = page.GetTree();
        Select(tree, 0);
        // Differs from the Groups page, where the root allows nothing.
        EXPECT_EQ(Buttons(page), (std::vector<bool>{true, false, false})) << "the root takes top-level items";
        Select(tree, 10);
        EXPECT_EQ(Buttons(page), (std::vector<bool>{true, false, false}));
        AnswerName(IDD_MDB_HACCP_DIALOG, "IDC_MDB_NAME", "Probe the soup");
        page.OnNewHACCP();
        const int item = CCheckBoxTreeCtrl::ItemKey(tree->currentItem());
        ASSERT_GE(item, 2000000);
        EXPECT_EQ(Buttons(page), (std::vector<bool>{false, true, true}));
        // Gives the item a recipe that uses it, so that the removal below has a link to clean up.
        Exec(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (1, 'soup', 2)");
        Exec(L"INSERT INTO BaseFoodHACCP (PrimaryKey, HACCPKey) VALUES (1, ?)", {Variant::FromI4(item)});

        // A second item of the same name is refused by the database.
        Select(tree, 10);
        AnswerName(IDD_MDB_HACCP_DIALOG, "IDC_MDB_NAME", "Probe the soup");
        page.OnNewHACCP();
        // The refusal comes back as a failed save and not from a check of names beforehand, which
        // is why the message says only "possibly". The first item is not affected.
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_EQ(errors[0].headline, "Failed to save HACCP info");
        EXPECT_EQ(errors[0].message,
                  "Failed because there is possibly an existing HACCP in the database with the same name.");

        Select(tree, item);
        AnswerName(IDD_MDB_HACCP_DIALOG, "IDC_MDB_NAME", "Probe the soup twice");
        page.OnEditHACCP();
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM HACCP WHERE Name = 'Probe the soup twice'"), 1);
        // The item is still current after the rename, so it is the one removed. One row remains,
        // the shipped folder 10, and the recipe's link to the item goes as well.
        page.OnRemoveHACCP();
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM URecipeHACCPInfo"), 1);
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM BaseFoodHACCP"), 0);
        EXPECT_EQ(CCheckBoxTreeCtrl::ItemKey(tree->currentItem()), 10);

        Select(tree, 0);
        AnswerName(IDD_MDB_HACCP_DIALOG, "IDC_MDB_NAME", "Our own checks", true);
        page.OnNewHACCP();
        // The tree has one root item, with key 0, and an entry created there must hang directly
        // below it.
        EXPECT_EQ(tree->currentItem()->parent(), tree->topLevelItem(0));
        // Reads the tree from the database again, so the count below shows what was saved and not
        // what the widget was told: Receiving and the new folder.
        ASSERT_TRUE(page.ReloadHACCPTree());
        EXPECT_EQ(vdk::GetHACCPTree().size(), 2U) << "a top-level folder beside the shipped one";
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
}

TEST_P(ModifyDatabaseSheet, AllergensKeepTheirLanguageTexts)
{
    if (IsSkipped()) {
        return;
    }
    RunSheet(5, [&](CModifyDatabasePropertySheet& sheet) {
        CModifyDatabaseAllergensPage& page = sheet.AllergensPage();
        QTreeWidget* tree = page.GetTree();
        Select(tree, 600001);
        EXPECT_EQ(Buttons(page), (std::vector<bool>{false, false, false}));
        Select(tree, 600000);
        EXPECT_EQ(Buttons(page), (std::vector<bool>{true, false, false}));
        // Must be registered before the allergen dialog runs, because the click on its language
        // Edit button opens this dialog inside the other one.
        actions[IDD_MDB_ALLERGEN_TEXT_DIALOG] = [](mfc::CDialog& dialog) {
            Child<QLineEdit>(&dialog, "IDC_MDB_ALLERGEN_TEXT")->setText("Lupin (fr)");
            Shot(&dialog, "dialog-allergen-text");
            dialog.OnOK();
        };
        actions[IDD_MDB_ALLERGEN_DIALOG] = [](mfc::CDialog& dialog) {
            Child<QLineEdit>(&dialog, "IDC_MDB_ALLERGEN_NAME")->setText("Lupin");
            // Fails only when Folder is both chosen and locked, since Item could not be picked
            // then.
            EXPECT_FALSE(Child<QRadioButton>(&dialog, "IDC_MDB_ALLERGEN_FOLDER")->isChecked() &&
                         !Child<QRadioButton>(&dialog, "IDC_MDB_ALLERGEN_FOLDER")->isEnabled());
            Child<QRadioButton>(&dialog, "IDC_MDB_ALLERGEN_ITEM")->setChecked(true);
            QTest::mouseClick(Child<QPushButton>(&dialog, "IDC_MDB_LANGUAGE_EDIT"), Qt::LeftButton);
            Shot(&dialog, "dialog-allergen");
            dialog.OnOK();
        };
        page.OnNewAllergen();
        const int key = CCheckBoxTreeCtrl::ItemKey(tree->currentItem());
        ASSERT_GE(key, 2000000);
        EXPECT_EQ(tree->currentItem()->text(0), "Lupin");
        // One row comes from the name typed in the allergen dialog and one from the text typed in
        // the nested dialog. The join goes through name and type because the key was assigned
        // during the save.
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UAllergenText t JOIN UBaseFoodGroupInfo g ON g.GroupKey = "
                    L"t.GroupKey "
                    L"WHERE g.Name = 'Lupin' AND g.GroupType = 5"),
                  2)
            << "English and French";
        EXPECT_EQ(Buttons(page), (std::vector<bool>{false, true, true}));
        page.OnRemoveAllergen();
        // Removing the allergen must take its texts too. The two groups of type 5 left are the
        // shipped root and milk.
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UAllergenText"), 0);
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo WHERE GroupType = 5"), 2);
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    EXPECT_TRUE(errors.empty());
}

TEST_P(ModifyDatabaseSheet, SuppliersAndProductsListsFollowTheirChanges)
{
    if (IsSkipped()) {
        return;
    }
    const struct
    {
        int page;
        int dialog;
        const wchar_t* count;
    } cases[] = {
        {2, IDD_MDB_SUPPLIER_DIALOG, L"SELECT COUNT(*) AS N FROM Supplier WHERE SupplierName = 'Ours'"},
        {1, IDD_MDB_PRODUCT_DIALOG, L"SELECT COUNT(*) AS N FROM ProductCode WHERE ProductName = 'Ours'"},
    };
    for (const auto& c : cases) {
        messages.clear();
        RunSheet(c.page, [&](CModifyDatabasePropertySheet& sheet) {
            // Both pages are driven through their common base, so one body checks the same
            // behaviour for suppliers and for products.
            auto& page = c.page == 2 ? static_cast<CModifyDatabasePage&>(sheet.SuppliersPage())
                                     : static_cast<CModifyDatabasePage&>(sheet.ProductsPage());
            QListWidget* list = page.GetList();
            // The two rows from SetUp: key 0, shown as "<NONE>" although its name is empty, and
            // the maker's record.
            ASSERT_EQ(list->count(), 2);
            EXPECT_EQ(list->item(0)->text(), "<NONE>");
            list->setCurrentRow(1);
            EXPECT_FALSE(page.EditButton()->isEnabled()) << "the maker's record";
            // A name of blanks is refused, as every other name.
            AnswerName(c.dialog, "IDC_MDB_NAME", "   ");
            page.OnNew();
            EXPECT_EQ(list->count(), 2);
            EXPECT_EQ(messages, (std::vector<std::string>{std::string("Error in ") +
                                                          (c.page == 2 ? "supplier" : "product") +
                                                          " data: the name is empty or holds only blanks."}));
            messages.clear();
            AnswerName(c.dialog, "IDC_MDB_NAME", "Ours");
            page.OnNew();
            EXPECT_EQ(N(c.count), 1);
            ASSERT_EQ(list->count(), 3);
            // Found by its text because the list may place the new record anywhere.
            QListWidgetItem* ours = list->findItems("Ours", Qt::MatchExactly).front();
            EXPECT_EQ(ours->foreground().color(), QColor(0, 0, 198));
            // The list allows several selected rows, so the old selection is cleared first;
            // otherwise the maker's record would still be part of it.
            list->clearSelection();
            ours->setSelected(true);
            EXPECT_TRUE(page.EditButton()->isEnabled());
            EXPECT_TRUE(page.RemoveButton()->isEnabled());
            list->item(1)->setSelected(true);
            EXPECT_TRUE(page.RemoveButton()->isEnabled()) << "a second selection keeps the state";
            // Remove asks first, as the other pages do: No keeps everything.
            answer = mfc::IDNO;
            page.OnRemove();
            EXPECT_EQ(N(c.count), 1);
            answer = mfc::IDYES;
            list->clearSelection();
            ours = list->findItems("Ours", Qt::MatchExactly).front();
            ours->setSelected(true);
            list->item(1)->setSelected(true);
            // The selection mixes a user record and the maker's. The user's is deleted, while the
            // other is kept and named in a message, so one refusal doesn't stop the rest. The
            // messages compared below are the question answered No, the question answered Yes, and
            // this refusal.
            page.OnRemove();
            EXPECT_EQ(N(c.count), 0);
            const std::string asked = "Are you sure you want to delete the selected item(s)?";
            EXPECT_EQ(messages,
                      (std::vector<std::string>{asked, asked,
                                                "Maker " + std::string(c.page == 2 ? "supplier" : "product") +
                                                    " was created by Ulvo and can't be deleted"}));
            EXPECT_EQ(list->count(), 2);

            // A record another copy of the program adds shows when the page
            // opens again.
            Exec(c.page == 2
                     ? L"INSERT INTO Supplier (SupplierKey, SupplierName) VALUES (2000077, 'Theirs')"
                     : L"INSERT INTO ProductCode (ProductKey, ProductName) VALUES (2000077, 'Theirs')");
            // The list is filled again when its page becomes active, so a row added by direct SQL
            // appears. The tree on the Groups page keeps its items in the same situation.
            sheet.SetActivePage(0);
            sheet.SetActivePage(c.page);
            ASSERT_EQ(list->count(), 3);
            EXPECT_EQ(list->findItems("Theirs", Qt::MatchExactly).size(), 1);
            sheet.PressButton(mfc::PSBTN_CANCEL);
        });
    }
}

TEST_P(ModifyDatabaseSheet, NutrientDialogRefusesWhatTheTableCannotHold)
{
    if (IsSkipped()) {
        return;
    }
    // The first row sits exactly on the limits: 50 characters for the name, 15 for the
    // abbreviation, 4 for the unit. One more in each is refused. The unit may be empty but the
    // name may not, and a missing category gives the general message alone.
    const struct
    {
        std::string name, abbreviation, unit;
        bool category;
        std::vector<std::string> said;
    } cases[] = {
        {std::string(50, 'n'), std::string(15, 'a'), "mcgx", true, {}},
        {"Lutein", "Lut", "", true, {}},
        {std::string(51, 'n'), "Lut", "mg", true, {"Name is empty or too long", "Error in nutrient data"}},
        {"", "Lut", "mg", true, {"Name is empty or too long", "Error in nutrient data"}},
        {"Lutein",
         std::string(16, 'a'),
         "mg",
         true,
         {"Abbreviated name is empty too long", "Error in nutrient data"}},
        {"Lutein", "Lut", "mcgxy", true, {"Unit of measure is too long", "Error in nutrient data"}},
        {"Lutein", "Lut", "mg", false, {"Error in nutrient data"}},
    };
    for (const auto& c : cases) {
        messages.clear();
        bool accepted = false;
        actions[IDD_MDB_NUTRIENT_DIALOG] = [&](mfc::CDialog& dialog) {
            Child<QLineEdit>(&dialog, "IDC_MDB_NAME")->setText(QString::fromStdString(c.name));
            Child<QLineEdit>(&dialog, "IDC_MDB_ABBREVIATED_NAME")
                ->setText(QString::fromStdString(c.abbreviation));
            Child<QLineEdit>(&dialog, "IDC_MDB_MEASURE")->setText(QString::fromStdString(c.unit));
            auto* category = Child<QComboBox>(&dialog, "IDC_MDB_CATEGORY");
            EXPECT_EQ(category->itemText(0), "Proximates") << "sorted by name";
            // Index -1 clears the choice, which stands for a user who picked no category.
            category->setCurrentIndex(c.category ? category->findData(60003) : -1);
            dialog.OnOK();
            // Read while the dialog object is still in its action: the result is IDOK only if OnOK
            // accepted the input.
            accepted = static_cast<CModifyNutrientDialog&>(dialog).GetModalResult() == mfc::IDOK;
        };
        CModifyNutrientDialog dialog(nullptr, nullptr);
        dialog.DoModal();
        // Accepted and silent must go together: a refusal without a message fails here, and so
        // does a message followed by acceptance.
        EXPECT_EQ(accepted, c.said.empty()) << c.name;
        EXPECT_EQ(messages, c.said) << c.name << "/" << c.abbreviation << "/" << c.unit;
        if (accepted) {
            EXPECT_EQ(dialog.GetCategoryKey(), 60003);
        }
    }
}

TEST_P(ModifyDatabaseSheet, UserNutrientsAreAddedAndRemovedUnlessInUse)
{
    if (IsSkipped()) {
        return;
    }
    RunSheet(0, [&](CModifyDatabasePropertySheet& sheet) {
        CModifyDatabaseNutrientsPage& page = sheet.NutrientsPage();
        QListWidget* list = page.GetList();
        EXPECT_EQ(list->count(), 0) << "no user nutrients yet";
        EXPECT_EQ(Buttons(page), (std::vector<bool>{true, false, false}));
        // Stays registered, so the second New below types the same name again and runs into the
        // duplicate.
        actions[IDD_MDB_NUTRIENT_DIALOG] = [](mfc::CDialog& dialog) {
            Child<QLineEdit>(&dialog, "IDC_MDB_NAME")->setText("Lutein");
            Child<QLineEdit>(&dialog, "IDC_MDB_ABBREVIATED_NAME")->setText("Lut");
            Child<QLineEdit>(&dialog, "IDC_MDB_MEASURE")->setText("mg");
            auto* category = Child<QComboBox>(&dialog, "IDC_MDB_CATEGORY");
            category->setCurrentIndex(category->findData(60003));
            Shot(&dialog, "dialog-nutrient");
            dialog.OnOK();
        };
        page.OnNew();
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), "Lutein");
        const int key = list->item(0)->data(Qt::UserRole).toInt();
        EXPECT_GE(key, 2000000);
        // Checks the map the rest of the program reads, not the page's own list; without the
        // reload the new key would be unknown outside the sheet.
        EXPECT_TRUE(vdk::GetNutrientInfo(key).IsUserCreated()) << "the program-wide map was reloaded";
        Shot(&sheet, "sheet-nutrients-after-new");

        // A second nutrient of the same name: the dialog says why it failed.
        page.OnNew();
        ASSERT_EQ(errors.size(), 1U);
        EXPECT_EQ(errors[0].headline, "Failed to save nutrient info");
        EXPECT_EQ(errors[0].message, "There is already a nutrient named \"Lutein\" in the database.");
        EXPECT_EQ(list->count(), 1);
        // Drops the expected duplicate error so that the final check covers everything after it.
        errors.clear();

        // On a supplement label: the warning, and the nutrient stays.
        Exec(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (5, 'multivitamin', 4)");
        // Three linked rows are needed for one use: the food, its label, and the label item that
        // names the nutrient.
        Exec(L"INSERT INTO SupplementLabel (SupplementLabelKey, PrimaryKey) VALUES (5, 5)");
        Exec(L"INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, NutrientKey) "
             L"VALUES (5, "
             L"5, ?)",
             {Variant::FromI4(key)});
        list->item(0)->setSelected(true);
        messages.clear();
        page.OnRemove();
        // The removal is confirmed first and then refused because of the label. Only the beginning
        // of the warning is compared: rfind with position 0 can match nowhere but at the start.
        ASSERT_EQ(messages.size(), 2U);
        EXPECT_EQ(messages[0], "Are you sure you want to delete this nutrient?");
        EXPECT_EQ(messages[1].rfind("The item \"Lutein\" is used by 1 other record(s).", 0), 0U);
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UNutrientInfo WHERE IsUserCreated = TRUE"), 1);

        // A carrot holds a value for it: the question says so, and No keeps both.
        Exec(L"DELETE FROM SupplementLabelItem");
        Exec(L"INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, Description, Type) VALUES (6, 60, "
             L"'carrot', 4)");
        Exec(L"INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) VALUES (60, ?, "
             L"2)",
             {Variant::FromI4(key)});
        // No comes first because Yes deletes the data both rounds need. Each round shows a single
        // question that already includes the loss of the values, so there is no second box. The
        // value count is 1 after No and 0 after Yes.
        for (const int reply : {mfc::IDNO, mfc::IDYES}) {
            messages.clear();
            answer = reply;
            list->item(0)->setSelected(true);
            page.OnRemove();
            ASSERT_EQ(messages.size(), 1U);
            EXPECT_EQ(messages[0],
                      "\"Lutein\" is held by 1 food that has a value for it. Deleting the nutrient "
                      "deletes these values for good.\n\nDo you want to delete it?");
            EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM BaseFoodNutrientData"), reply == mfc::IDNO ? 1 : 0);
        }
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM UNutrientInfo WHERE IsUserCreated = TRUE"), 0);
        EXPECT_EQ(list->count(), 0);
        sheet.PressButton(mfc::PSBTN_CANCEL);
    });
    EXPECT_TRUE(errors.empty());
}

TEST_P(ModifyDatabaseSheet, SearchAndReplaceChangesExactlyTheRecipesThatUseTheFood)
{
    if (IsSkipped()) {
        return;
    }
    // Foods 1 flour and 2 rye flour; recipes 10 and 11 use flour, 12 does not.
    Exec(L"INSERT INTO BaseFoodName (PrimaryKey, Description, UlvoCode, Type) VALUES (1, 'flour', 101, 4), "
         L"(2, 'rye "
         L"flour', 102, 4), (10, 'bread', 0, 2), (11, 'cake', 0, 2), (12, 'soup', 0, 2)");
    for (int recipe : {10, 11, 12}) {
        Exec(L"INSERT INTO Recipe (RecipeKey) VALUES (?)", {Variant::FromI4(recipe)});
    }
    const struct
    {
        int recipe;
        int item;
        const wchar_t* name;
    } rows[] = {
        {10, 1, L"flour"}, {10, 1, L"flour"}, {10, 3, L"water"}, {11, 1, L"flour"}, {12, 3, L"water"}};
    int row = 1;
    for (const auto& r : rows) {
        // The code column starts at 0, so finding 102 there later shows that the replacement wrote
        // the code as well as the key and the name.
        Exec(L"INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemName, ItemUlvoCode, ItemDataType, "
             L"ItemYieldKey, "
             L"ItemKey) VALUES (?, ?, ?, 0, 1, 1, ?)",
             {Variant::FromI4(row++), Variant::FromI4(r.recipe), Variant::FromString(r.name),
              Variant::FromI4(r.item)});
    }
    CSearchAndReplaceDialog dialog(nullptr, conn_);
    std::vector<int> modes;
    // Stands in for the food picker. It records the search mode the dialog chose from the typed
    // text, then answers with rye flour for "rye" and flour for anything else; true means an item
    // was picked.
    dialog.SetSelector([&](const std::string& text, const CSelectionCriteria& criteria, int& key,
                           int& yieldKey, int& dataType) {
        modes.push_back(criteria.GetMode());
        key = text == "rye" ? 2 : 1;
        yieldKey = 1;
        dataType = 1;
        return true;
    });
    actions[IDD_SEARCH_AND_REPLACE] = [&](mfc::CDialog&) {
        answer = mfc::IDOK;
        // Nothing is selected yet, so OK must only show the message. A modal result of -1 means
        // that the dialog has not been closed.
        dialog.OnOK();
        EXPECT_EQ(messages.back(), "You must select both an original and replacement item before continuing");
        EXPECT_EQ(dialog.GetModalResult(), -1) << "still open";
        auto* search = Child<QLineEdit>(&dialog, "IDC_SNR_SEARCH_TEXT");
        auto* replace = Child<QLineEdit>(&dialog, "IDC_SNR_REPLACE_TEXT");
        for (const char* typed : {"036000291452", "1234", "12.5"}) {
            search->setText(typed);
            QTest::keyClick(search, Qt::Key_Return);
        }
        search->setText("flour");
        QTest::keyClick(search, Qt::Key_F6);
        // One mode per search, in order: "036000291452" gives 8, "1234" gives 2, "12.5" gives 0,
        // and "flour" sent with F6 instead of Return gives 4.
        EXPECT_EQ(modes, (std::vector<int>{8, 2, 0, 4}));
        EXPECT_EQ(search->text(), "flour");
        replace->setText("rye");
        QTest::keyClick(replace, Qt::Key_Return);
        // The field shows the name of the item picked, not the text typed.
        EXPECT_EQ(replace->text(), "rye flour");
        EXPECT_FALSE(Child<QComboBox>(&dialog, "IDC_SNR_REPLACE_IN")->isVisible());
        Shot(&dialog, "dialog-search-and-replace");
        // Drops the message about the missing selection, so that exactly the question and the
        // result are left to count.
        messages.clear();
        answer = mfc::IDYES;
        dialog.OnOK();
    };
    dialog.DoModal();
    // One question, and the result.
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_EQ(messages[0],
              "This will replace \"flour\" with \"rye flour\" in 2 documents. The change cannot be "
              "undone. Continue?");
    // Bread holds flour twice: the question and the result count recipes.
    EXPECT_EQ(messages[1],
              "Search and Replace successful!\n\n\"rye flour\" replaced \"flour\" in 2 documents: "
              "bread, cake.");
    // Bread's two rows and cake's one. Key, name and code must all have changed together, and only
    // in these two recipes.
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE ItemKey = 2 AND ItemName = 'rye flour' AND "
                L"ItemUlvoCode = 102 AND RecipeKey IN (10, 11)"),
              3);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE ItemKey = 1"), 0);
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE ItemKey = 3"), 2) << "the other rows stay";
}

// A recipe whose lock a killed copy of the program left: Search and Replace
// frees it, says so with the line every writer says, and replaces there.
// Before, the lock went without a word.
TEST_P(ModifyDatabaseSheet, SearchAndReplaceSaysItFreedTheLockOfACopyThatEnded)
{
    if (IsSkipped()) {
        return;
    }
    Exec(L"INSERT INTO BaseFoodName (PrimaryKey, Description, UlvoCode, Type) VALUES (1, 'flour', 101, 4), "
         L"(2, 'rye flour', 102, 4), (10, 'bread', 0, 2)");
    Exec(L"INSERT INTO Recipe (RecipeKey) VALUES (10)");
    Exec(L"INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemName, ItemUlvoCode, ItemDataType, "
         L"ItemYieldKey, "
         L"ItemKey) VALUES (1, 10, 'flour', 0, 1, 1, 1)");
    const std::string host = win::GetWorkstationName();
    // The lock names this machine, but its session text belongs to no running copy. That is what
    // lets the dialog treat the owner as ended; a lock that looked alive would have to be
    // respected.
    Exec(L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType, SessionId, LoginName) VALUES "
         L"(10, "
         L"'otherhost\\kua', ?, 2, ?, 'kua')",
         {Variant::FromUtf8(host), Variant::FromUtf8(host + "|a-boot-before-this-one|7|7")});
    CSearchAndReplaceDialog dialog(nullptr, conn_);
    dialog.SetSelector(
        [&](const std::string& text, const CSelectionCriteria&, int& key, int& yieldKey, int& dataType) {
            key = text == "rye" ? 2 : 1;
            yieldKey = 1;
            dataType = 1;
            return true;
        });
    actions[IDD_SEARCH_AND_REPLACE] = [&](mfc::CDialog&) {
        auto* search = Child<QLineEdit>(&dialog, "IDC_SNR_SEARCH_TEXT");
        auto* replace = Child<QLineEdit>(&dialog, "IDC_SNR_REPLACE_TEXT");
        search->setText("flour");
        QTest::keyClick(search, Qt::Key_Return);
        replace->setText("rye");
        QTest::keyClick(replace, Qt::Key_Return);
        messages.clear();
        answer = mfc::IDYES;
        dialog.OnOK();
    };
    dialog.DoModal();
    ASSERT_EQ(messages.size(), 2U);
    // The notice about the freed lock is placed in front of the question in the same box, so there
    // are still two messages in all.
    EXPECT_EQ(messages[0], "kua's copy ended without closing \"bread\": the item is free again.\n\nThis will "
                           "replace \"flour\" with \"rye flour\" in 1 document. The change cannot be undone. "
                           "Continue?");
    EXPECT_EQ(messages[1],
              "Search and Replace successful!\n\n\"rye flour\" replaced \"flour\" in 1 document: "
              "bread.");
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE ItemKey = 2 AND RecipeKey = 10"), 1);
    // Neither the old lock nor one taken for the replacement may be left behind.
    EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM Locking"), 0);
}

// Butter (1) is used by the pat in toast (10) and scones (11); margarine (2)
// has no pat. Toast's butter weighs 5 g a pat and turns into grams; scones
// use a stick butter gives no weight for, so they are named, left whole,
// and the user is asked before the rest is replaced.
TEST_P(ModifyDatabaseSheet, SearchAndReplaceNamesTheRecipesItCannotConvertAndLeavesThem)
{
    if (IsSkipped()) {
        return;
    }
    Exec(L"INSERT INTO UMeasureInfo (MeasureKey, Name, Type, ConversionFactor) VALUES (8, 'gram', 1, 1), "
         L"(2100, 'pat', 3, 1), (2101, 'stick', 3, 1)");
    Exec(L"INSERT INTO BaseFoodName (PrimaryKey, Description, UlvoCode, Type) VALUES (1, 'butter', 101, 4), "
         L"(2, 'margarine', 102, 4), (10, 'toast', 0, 2), (11, 'scones', 0, 2)");
    // The only weight on record: one pat of butter is 5 grams. Butter has no weight for a stick,
    // and margarine has no measures at all, so toast can be converted and scones can't.
    Exec(L"INSERT INTO BaseFoodMeasure (PrimaryKey, YieldKey, Quantity, MeasureKey, Weight) VALUES (1, 1, 1, "
         L"2100, 5)");
    Exec(L"INSERT INTO Recipe (RecipeKey) VALUES (10), (11)");
    Exec(L"INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemName, ItemUlvoCode, ItemDataType, "
         L"ItemYieldKey, ItemKey, Quantity, MeasureKey) VALUES (1, 10, 'butter', 101, 1, 1, 1, 2, 2100), "
         L"(2, 11, 'butter', 101, 1, 1, 1, 1, 2101)");
    const std::string kOnlyQuestion = "\n\nThis will replace \"butter\" with \"margarine\" in the other 1 "
                                      "document. The change cannot be undone. Continue?";
    const std::string left = "\"margarine\" has no weight for the measure these documents use \"butter\" in, "
                             "and the amount cannot be converted to grams; they are left unchanged: scones "
                             "(stick).";
    // No comes first because it leaves the data as it was; the Yes case changes toast for good.
    // The last field is the item toast must hold afterwards, 1 for butter or 2 for margarine.
    const struct
    {
        int firstAnswer;
        std::vector<std::string> said;
        long toastKey;
    } cases[] = {
        {mfc::IDNO, {left + kOnlyQuestion}, 1},
        {mfc::IDYES,
         {left + kOnlyQuestion,
          "Search and Replace successful!\n\n\"margarine\" replaced \"butter\" in 1 document: toast.\n1 "
          "amount "
          "was converted to grams, in a measure the new item lacks.\n\nLeft unchanged, since no weight "
          "converts the measure: scones (stick)."},
         2},
    };
    for (const auto& c : cases) {
        messages.clear();
        CSearchAndReplaceDialog dialog(nullptr, conn_);
        dialog.SetSelector(
            [&](const std::string& text, const CSelectionCriteria&, int& key, int& yieldKey, int& dataType) {
                key = text == "margarine" ? 2 : 1;
                yieldKey = 1;
                dataType = 1;
                return true;
            });
        actions[IDD_SEARCH_AND_REPLACE] = [&](mfc::CDialog&) {
            // The search text is still empty here. The selector picks butter for any text but
            // "margarine", so this call sets the original item.
            dialog.OnSearchFor();
            Child<QLineEdit>(&dialog, "IDC_SNR_REPLACE_TEXT")->setText("margarine");
            dialog.OnSearchReplaceWith();
            // Replaces the fixture's handler once both items are chosen. The first box gets the
            // answer of the case and later ones get Yes; the next case sets its own handler, and
            // TearDown removes the last.
            mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
                // The texts are wrapped for the box; the words are what count.
                std::string text = request.text;
                // Turns a wrapped "a \nb" back into "a b" by erasing the newline after the space.
                // Paragraph breaks stay, because no space stands before them.
                for (std::size_t at = 0; (at = text.find(" \n", at)) != std::string::npos;)
                    text.erase(at + 1, 1);
                messages.push_back(text);
                return messages.size() == 1 ? c.firstAnswer : mfc::IDYES;
            });
            dialog.OnOK();
            if (c.firstAnswer == mfc::IDNO) {
                EXPECT_EQ(dialog.GetModalResult(), -1) << "still open";
                // After No the dialog is still open, so the test closes it itself, as a user would
                // with Cancel.
                dialog.EndDialog(mfc::IDCANCEL);
            }
        };
        dialog.DoModal();
        EXPECT_EQ(messages, c.said);
        // Holds in both cases: a recipe that can't be converted keeps its item and its measure
        // even when the rest is replaced.
        EXPECT_EQ(
            N(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE RecipeKey = 11 AND ItemKey = 1 AND MeasureKey "
              L"= 2101"),
            1)
            << "scones stay as they were";
        const long toast = c.toastKey;
        // After Yes, toast's 2 pats at 5 grams each must read as 10 in measure 8, the gram. After
        // No only the item key is checked.
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE RecipeKey = 10 AND ItemKey = " +
                    std::to_wstring(toast) + (toast == 2 ? L" AND MeasureKey = 8 AND Quantity = 10" : L"")),
                  1);
    }
}

TEST_P(ModifyDatabaseSheet, SearchAndReplaceRefusesCyclesAndStopsOnNo)
{
    if (IsSkipped()) {
        return;
    }
    // Recipe 10 holds flour (1); recipe 11 holds flour and recipe 10.
    Exec(L"INSERT INTO BaseFoodName (PrimaryKey, Description, UlvoCode, Type) VALUES (1, 'flour', 101, 4), "
         L"(10, "
         L"'bread', 0, 2), (11, 'sandwich', 0, 2)");
    Exec(L"INSERT INTO Recipe (RecipeKey) VALUES (10), (11)");
    Exec(L"INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemName, ItemUlvoCode, ItemDataType, "
         L"ItemYieldKey, "
         L"ItemKey) VALUES (1, 10, 'flour', 101, 1, 1, 1), (2, 11, 'flour', 101, 1, 1, 1), (3, 11, 'bread', "
         L"0, 2, 1, "
         L"10)");
    const struct
    {
        int replacement;
        int answer;
        std::vector<std::string> said;
    } cases[] = {
        // Bread holds flour: its own row is not counted, and the cycle is refused.
        {10,
         mfc::IDYES,
         {"This will replace \"flour\" with \"bread\" in 1 document. The change cannot be undone. Continue?",
          "This search and replace function would create a circular reference."}},
        // No to the question: nothing changes, and the dialog stays open (the
        // sandwich's own row is not counted either).
        {11,
         mfc::IDNO,
         {"This will replace \"flour\" with \"sandwich\" in 1 document. The change cannot be undone. "
          "Continue?"}},
    };
    for (const auto& c : cases) {
        messages.clear();
        CSearchAndReplaceDialog dialog(nullptr, conn_);
        dialog.SetSelector(
            [&](const std::string& text, const CSelectionCriteria&, int& key, int& yieldKey, int& dataType) {
                // "with" stands for the replacement of the case and any other text for flour. The
                // data type follows the key: 1 for the food, 2 for a recipe used as an ingredient.
                key = text == "with" ? c.replacement : 1;
                yieldKey = 1;
                dataType = key == 1 ? 1 : 2;
                return true;
            });
        actions[IDD_SEARCH_AND_REPLACE] = [&](mfc::CDialog&) {
            dialog.OnSearchFor();
            Child<QLineEdit>(&dialog, "IDC_SNR_REPLACE_TEXT")->setText("with");
            dialog.OnSearchReplaceWith();
            mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
                messages.push_back(request.text);
                // The first box is the question and gets the answer of the case. A refusal that
                // follows is only acknowledged.
                return messages.size() == 1 ? c.answer : mfc::IDYES;
            });
            dialog.OnOK();
            if (c.answer == mfc::IDNO) {
                EXPECT_EQ(dialog.GetModalResult(), -1) << "still open";
                dialog.EndDialog(mfc::IDCANCEL);
            }
        };
        // The two endings differ. After the refused cycle the dialog closes by itself with IDOK
        // although nothing was replaced; after No it stays open, and IDCANCEL comes from the test
        // closing it.
        EXPECT_EQ(dialog.DoModal(), c.answer == mfc::IDNO ? mfc::IDCANCEL : mfc::IDOK);
        EXPECT_EQ(messages, c.said) << c.replacement;
        // Bread and the sandwich each keep their flour row. The refusal must come without a
        // partial replacement, so the sandwich may not have been changed either.
        EXPECT_EQ(N(L"SELECT COUNT(*) AS N FROM RecipeItem WHERE ItemKey = 1"), 2) << "nothing replaced";
    }
}

// Runs every test above once per backend, so the SQL in the tests has to be valid in both; this is
// why truth values are mostly passed as parameters.
INSTANTIATE_TEST_SUITE_P(Backends, ModifyDatabaseSheet,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace
