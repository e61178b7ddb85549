// The delete dialog with its refusals and confirmation, the result tree's
// rows, the refinement dialogs and the nutrient selection, over the fixture
// database on both backends.

#include "SearchUiFixture.h"

#include "app/MainMenus.h"
#include "foundation/persist/RecordLocks.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/win/WorkstationIdentity.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/NutrientListOrder.h"
#include "resources/resource.h"
#include "searchui/MoreSearchDialog.h"
#include "searchui/NutrientSearchDialog.h"
#include "searchui/NutrientSelectionDialog.h"
#include "searchui/SearchCommands.h"
#include "searchui/SelectDocumentDlg.h"
#include "searchui/SelectGroupsDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {

using searchui::test::kProteinKey;
using searchui::test::SearchUiTest;

class DeleteAndRefine : public SearchUiTest
{
protected:
    bool Exists(int key)
    {
        _RecordsetPtr rs =
            conn_->Query(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE PrimaryKey = ?", {Int(key)});
        std::int64_t count = 0;
        rs->GetValue(L"N").ToInt64(count);
        return count > 0;
    }
    // Runs the Delete Ingredients dialog on the rows whose names the texts are,
    // all selected at once, pressing Delete.
    void DeleteRows(const std::vector<std::wstring>& names)
    {
        actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
            auto& dialog = static_cast<CDeleteDocumentDlg&>(d);
            CSelectBaseFoodTreeReportControl* tree = dialog.GetTreeControl();
            tree->GetSelectedRows()->Clear();
            for (int i = 0; i < tree->GetRowCount(); ++i) {
                CXTPReportRow* row = tree->GetRows()->GetAt(i);
                const QString name = row->GetRecord()->GetItem(0)->GetCaption(nullptr);
                for (const std::wstring& wanted : names) {
                    if (name == QString::fromStdWString(wanted))
                        tree->GetSelectedRows()->Add(row);
                }
            }
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Delete);
        };
        RunDeleteDocumentDialog(kKindIngredient, nullptr);
    }
};

TEST_P(DeleteAndRefine, DeleteAsksAndSkipsLockedAndUsedItems)
{
    AddItem(2000010, L"Free food", 1);
    AddItem(2000011, L"Locked food", 1);
    AddItem(2000012, L"Used food", 1);
    for (int i = 0; i < 7; ++i) {
        const int recipe = 2000100 + i;
        AddItem(recipe, L"Recipe " + std::to_wstring(i), 2);
        Exec(L"INSERT INTO Recipe (RecipeKey) VALUES (?)", {Int(recipe)});
        Exec(L"INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemKey, ItemYieldKey) VALUES (?, ?, "
             L"2000012, 1)",
             {Int(i + 1), Int(recipe)});
    }
    Exec(
        L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType) VALUES (2000011, 'someone else', "
        L"'elsewhere', 1)");

    // No to the question changes nothing.
    messageAnswer = mfc::IDNO;
    DeleteRows({L"Free food"});
    EXPECT_TRUE(Exists(2000010));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "This will permanently remove the items from the database.\nAre you sure you want to "
              "delete these items?");

    messages.clear();
    messageAnswer = mfc::IDYES;
    DeleteRows({L"Free food", L"Locked food", L"Used food"});
    EXPECT_FALSE(Exists(2000010));
    EXPECT_TRUE(Exists(2000011));
    EXPECT_TRUE(Exists(2000012));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1], "This record is in use by another user (someone else), and cannot be deleted.  ");
    EXPECT_EQ(messages[2].rfind("The item \"Used food\" is used by 7 other record(s).\n", 0), 0u)
        << messages[2];
    EXPECT_NE(messages[2].find("\tRecipe 0\n"), std::string::npos);
    EXPECT_EQ(messages[2].substr(messages[2].size() - 21), "\t...and 2 more items.");

    // The delete dialog lists user items only: maker foods never show.
    std::vector<int> listed;
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        QLineEdit* edit = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SELECT_SEARCH_TEXT"));
        QTest::keyClicks(edit, QStringLiteral("food"));
        dialog.OnSearch();
        CSelectBaseFoodTreeReportControl* tree = dialog.GetTreeControl();
        for (int i = 0; i < tree->GetRowCount(); ++i)
            listed.push_back(tree->GetRowItemData(tree->GetRows()->GetAt(i))->GetKey());
    };
    RunDeleteDocumentDialog(kKindIngredient, nullptr);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<int>{2000011, 2000012}));
}

// Deleting is refused for an item that is open anywhere; only a lock of this
// run of the program is "another window". Another copy of the program under
// the same login is said as that, not as another user; another login is
// another user even under the same account; both are named by their login.
TEST_P(DeleteAndRefine, DeleteNeedsFullAccessAndNamesTheHolderOfTheLock)
{
    const std::string me = searchui::GetLogonUserName();
    const std::string myLogin = CPersist::OwnLockLogin(conn_);
    const std::string window =
        "This record is currently being used in another window.\n\nYou must first close the "
        "record before trying to delete it.";
    const struct
    {
        int key;
        const wchar_t* name;
        std::string user;
        std::string run;
        std::string login;
        std::string message;
    } locks[] = {
        {2000020, L"Open in this run", me, win::GetProgramRunId(), myLogin, window},
        {2000023, L"Open in another copy", me, "host|boot|101|5", myLogin,
         "This record is in use by another copy of the program of " + myLogin + ", and cannot be deleted.  "},
        {2000025, L"Open under another login of this account", me, "host|boot|103|8", "korvana_me_too",
         "This record is in use by another user (korvana_me_too), and cannot be deleted.  "},
        {2000024, L"Open under another login", "host\\bob", "host|boot|102|7", "korvana_bob",
         "This record is in use by another user (korvana_bob), and cannot be deleted.  "},
    };
    ASSERT_FALSE(locks[0].run.empty());
    std::vector<std::wstring> rows{L"Read only", L"Unknown level"};
    for (const auto& lock : locks) {
        AddItem(lock.key, lock.name, 1);
        Exec(
            L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType, SessionId, LoginName) VALUES "
            L"(?, ?, 'here', 1, ?, ?)",
            {Int(lock.key), ado::Variant::FromUtf8(lock.user), ado::Variant::FromUtf8(lock.run),
             ado::Variant::FromUtf8(lock.login)});
        rows.emplace_back(lock.name);
    }
    AddItem(2000021, L"Read only", 1);
    AddItem(2000022, L"Unknown level", 1);
    searchui::SetAccessLevelFunction([](_ConnectionPtr, long key) {
        return key == 2000021 ? 1 : key == 2000022 ? -1 : 2;
    });
    messageAnswer = mfc::IDYES;
    DeleteRows(rows);
    EXPECT_TRUE(Exists(2000021));
    EXPECT_TRUE(Exists(2000022));
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "You do not have access to delete this item"), 2);
    for (const auto& lock : locks) {
        EXPECT_TRUE(Exists(lock.key)) << lock.message;
        EXPECT_EQ(std::count(messages.begin(), messages.end(), lock.message), 1) << lock.message;
    }
}

TEST_P(DeleteAndRefine, TreeRowsYieldsColoursAndExport)
{
    CProxyBaseFoodList list;
    CProxyBaseFood potatoes;
    potatoes.SetItemKey(CItemKey(2000030, 1, 1));
    potatoes.SetName("Potatoes");
    potatoes.AddYield(CYieldInfo(2, "Cooked"));
    potatoes.AddYield(CYieldInfo(3, "Baked"));
    potatoes.AddYield(CYieldInfo(4, "Fried"));
    list.Add(potatoes);
    CProxyBaseFood nameless;
    nameless.SetItemKey(CItemKey(1001, 1, 1));
    nameless.SetUSDACode(1001);
    list.Add(nameless);

    struct Owner : IBaseFoodListDialog
    {
        int CanShowUlvoCode() override { return 1; }
        int CanShowUserCode() override { return 1; }
        int CanShowProduct() override { return 0; }
        int CanShowSupplier() override { return 0; }
        int CanShowGovCode() override { return 1; }
    } owner;
    CSelectBaseFoodTreeReportControl tree;
    tree.SetOwner(&owner);
    tree.SetColumnFlags(0, 1, 1, 1, 0);
    int ulvo = 0, gov = 0, product = 0, supplier = 0, user = 0;
    tree.GetColumnFlags(ulvo, gov, product, supplier, user);
    EXPECT_EQ(gov, 1);
    EXPECT_EQ(product + supplier, 0) << "columns the owner does not allow stay off";
    tree.BuildColumns();
    EXPECT_EQ(tree.Refill(list, 1), 2);
    EXPECT_EQ(tree.GetRowCount(), 5);
    EXPECT_EQ(tree.GetRows()->GetAt(4)->GetRecord()->GetItem(0)->GetCaption(nullptr), QStringLiteral("    "));

    tree.SelectRow(2); // the "Baked" yield
    auto* yield = dynamic_cast<CBaseFoodItemData*>(tree.GetSelectedItemData(0));
    ASSERT_NE(yield, nullptr);
    EXPECT_TRUE(yield->GetItemKey().IsEqual(CItemKey(2000030, 3, 1)));
    tree.SelectRow(0);
    EXPECT_TRUE(dynamic_cast<CBaseFoodItemData*>(tree.GetSelectedItemData(0))
                    ->GetItemKey()
                    .IsEqual(CItemKey(2000030, 1, 1)));

    auto* maker = tree.GetRowItemData(tree.GetRows()->GetAt(4));
    auto* userItem = tree.GetRowItemData(tree.GetRows()->GetAt(0));
    EXPECT_NE(std::make_pair(maker->GetTextColor(), maker->GetBackColor()),
              std::make_pair(userItem->GetTextColor(), userItem->GetBackColor()));

    const auto table = tree.GetTableTexts();
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[0], (std::vector<QString>{"Item Name", "Gov. Code"}));
    EXPECT_EQ(table[2], (std::vector<QString>{"Cooked", ""}));
    EXPECT_EQ(table[5], (std::vector<QString>{"    ", "1001"}));
}

TEST_P(DeleteAndRefine, NutrientSearchLimitsAndNutrientChoice)
{
    const struct
    {
        const char* limit;
        int expected;
    } limits[] = {{"0", 65000}, {"-5", 65000}, {"abc", 65000}, {"250", 250}};
    for (const auto& c : limits) {
        SCOPED_TRACE(c.limit);
        actions[IDD_NUTRIENT_SEARCH] = [&](mfc::CDialog& d) {
            auto* edit = d.findChild<QLineEdit*>(QStringLiteral("IDC_NUTSEARCH_LIMIT"));
            edit->setText(QString::fromLatin1(c.limit));
            d.OnOK();
        };
        CNutrientSearchDialog dialog("", kKindIngredient, nullptr);
        ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
        EXPECT_EQ(dialog.GetCriteria().GetSearchLimit(), c.expected);
        EXPECT_EQ(dialog.GetCriteria().GetMode(), 11);
    }
    int shownLimit = 0;
    actions[IDD_NUTRIENT_SEARCH] = [&](mfc::CDialog& d) {
        shownLimit = std::stoi(d.GetDlgItemText(IDC_NUTSEARCH_LIMIT));
        auto& dialog = static_cast<CNutrientSearchDialog&>(d);
        dialog.GetNutrientCriteria().AddValues(kProteinKey, CNutrientSearchCriterion::kGreater, 20);
        CLongVector keys;
        for (int key : {0, kProteinKey, 2, 3, 4})
            keys.Add(key);
        dialog.SetNutrients(keys);
        d.OnOK();
    };
    CNutrientSearchDialog dialog("", kKindIngredient, nullptr);
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(shownLimit, 250) << "the last limit is remembered";
    CNutrientSearchCriterionList& chosen = dialog.GetNutrientCriteria();
    ASSERT_EQ(chosen.GetCount(), 3);
    EXPECT_EQ(chosen.GetAt(0)->GetOperator(), CNutrientSearchCriterion::kEqual);
    EXPECT_EQ(chosen.GetAt(1)->GetNutrientKey(), kProteinKey);
    EXPECT_EQ(chosen.GetAt(1)->GetOperator(), CNutrientSearchCriterion::kGreater);
    EXPECT_EQ(chosen.GetAt(1)->GetValue(), 20);
    EXPECT_EQ(messages, std::vector<std::string>{"You can only select a maximum of 3 nutrients."});

    CNutrientSearchCriterion criterion(kProteinKey, 0, 5);
    CNutrientSearchDialog::ApplyValueText(criterion, "");
    EXPECT_EQ(criterion.GetValue(), -1);
    CNutrientSearchDialog::ApplyValueText(criterion, "1 1/2");
    EXPECT_EQ(criterion.GetValue(), 1.5);
}

TEST_P(DeleteAndRefine, MoreSearchRemembersItsFieldAndHidesItemSearchForIngredients)
{
    bool itemSearchShown = true;
    actions[IDD_MORE_SEARCH] = [&](mfc::CDialog& d) {
        itemSearchShown = !d.findChild<QCheckBox*>(QStringLiteral("IDC_MORE_ITEM_SEARCH"))->isHidden();
        d.findChild<QRadioButton*>(QStringLiteral("IDC_MORE_USDA_CODE"))->setChecked(true);
        d.OnOK();
    };
    CMoreSearchDialog first("5062", kKindIngredient, nullptr, kKindIngredient);
    ASSERT_EQ(first.DoModal(), mfc::IDOK);
    EXPECT_FALSE(itemSearchShown);
    EXPECT_EQ(first.GetCriteria().GetMode(), 3);
    EXPECT_EQ(first.GetSearchText(), "5062");

    bool usdaChecked = false;
    actions[IDD_MORE_SEARCH] = [&](mfc::CDialog& d) {
        itemSearchShown = !d.findChild<QCheckBox*>(QStringLiteral("IDC_MORE_ITEM_SEARCH"))->isHidden();
        usdaChecked = d.findChild<QRadioButton*>(QStringLiteral("IDC_MORE_USDA_CODE"))->isChecked();
    };
    CMoreSearchDialog second("", kKindRecipe, nullptr, kKindRecipe);
    second.DoModal();
    EXPECT_TRUE(usdaChecked);
    EXPECT_TRUE(itemSearchShown);

    // Through the Open dialog: the more search by Gov. code finds the food.
    std::vector<int> found;
    actions[IDD_MORE_SEARCH] = [&](mfc::CDialog& d) { d.OnOK(); };
    actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectBaseFoodDialog&>(d);
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SELECT_SEARCH_TEXT")), "5062");
        QTest::keyClick(&dialog, Qt::Key_F3);
        CSelectBaseFoodTreeReportControl* tree = dialog.GetTreeControl();
        for (int i = 0; i < tree->GetRowCount(); ++i)
            found.push_back(tree->GetRowItemData(tree->GetRows()->GetAt(i))->GetKey());
    };
    RunOpenDocumentDialog(kKindIngredient, nullptr);
    EXPECT_EQ(found, std::vector<int>{5062});
}

TEST_P(DeleteAndRefine, NutrientSelectionMovesAndOrdersNutrients)
{
    CNutrientSelection start;
    start.AddNutrient(kProteinKey);
    actions[IDD_NUTRIENT_SELECTION] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CNutrientSelectionDialog&>(d);
        QListWidget* available = dialog.GetAvailableList();
        EXPECT_EQ(available->findItems(QStringLiteral("Protein"), Qt::MatchExactly).size(), 0);
        for (const QString& name : {QStringLiteral("Calories"), QStringLiteral("Total Fat")}) {
            const auto items = available->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << name.toStdString();
            items.front()->setSelected(true);
        }
        dialog.AddSelectedNutrients();
        ASSERT_EQ(dialog.GetSelectedNutrients().GetCount(), 3);
        dialog.GetSelectedList()->setCurrentRow(dialog.FindSelectedRow(kProteinKey));
        dialog.MoveDown();
        EXPECT_EQ(dialog.GetSelectedNutrients().GetNutrientKey(1), kProteinKey);
        dialog.MoveUp();
        dialog.MoveUp(); // at the top already: stays
        EXPECT_EQ(dialog.GetSelectedNutrients().GetNutrientKey(0), kProteinKey);
        dialog.GetSelectedList()->setCurrentRow(0);
        dialog.RemoveSelectedNutrient();
        EXPECT_EQ(dialog.GetSelectedNutrients().IndexOf(kProteinKey), -1);
        EXPECT_EQ(available->findItems(QStringLiteral("Protein"), Qt::MatchExactly).size(), 1);
        d.OnOK();
    };
    CNutrientSelectionDialog dialog(start, 0, 1, nullptr);
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(dialog.GetSelectedNutrients().GetCount(), 2);
    EXPECT_EQ(start.GetCount(), 1) << "the caller's selection is a copy";

    // By category: header rows, which neither move nor get removed.
    actions[IDD_NUTRIENT_SELECTION] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CNutrientSelectionDialog&>(d);
        QListWidget* chosen = dialog.GetSelectedList();
        ASSERT_GE(chosen->count(), 2);
        EXPECT_TRUE(IsNutrientCategoryKey(chosen->item(0)->data(Qt::UserRole).toInt()));
        EXPECT_EQ(chosen->item(1)->text(), QStringLiteral("Protein"));
        EXPECT_GT(dialog.GetAvailableList()->count(), 10);
        chosen->setCurrentRow(0);
        dialog.RemoveSelectedNutrient();
        EXPECT_EQ(dialog.GetSelectedNutrients().GetCount(), 1);
        EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("IDC_NUTSEL_REMOVE"))->isEnabled());
        EXPECT_TRUE(d.findChild<QCheckBox*>(QStringLiteral("IDC_NUTSEL_SORT_ASCENDING"))->isHidden());
    };
    CNutrientSelectionDialog byCategory(start, 1, 1, nullptr);
    byCategory.DoModal();
}

TEST_P(DeleteAndRefine, SupplementNutrientsTakeTheirPlaceInTheLabelsOrder)
{
    for (int key : {45, 47, 53, 58, 60})
        ASSERT_TRUE(vdk::IsNutrientKey(key)) << key;
    int withoutRow = -1;
    const std::vector<int> order = CLabelOptionUSSupplement::GetSupplementNutrientOrder();
    for (int i = 0; i < vdk::GetNutrientInfoCount() && withoutRow < 0; ++i) {
        const int key = vdk::GetNutrientInfoAt(i).GetNutrientKey();
        if (std::find(order.begin(), order.end(), key) == order.end())
            withoutRow = key;
    }
    ASSERT_GE(withoutRow, 0);
    const struct
    {
        std::vector<int> chosen;
        int added;
        std::vector<int> expected;
    } cases[] = {
        {{45, 58}, 60, {45, 60, 58}},                 // sodium before potassium, both last
        {{45}, 60, {45, 60}},                         // nothing after it: appended
        {{45, 53}, 47, {45, 47, 53}},                 // calcium and iron right after pantothenic acid
        {{45, 58}, withoutRow, {withoutRow, 45, 58}}, // a nutrient without a row comes first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added);
        CNutrientSelection selection;
        for (int key : c.chosen)
            selection.AddNutrient(key);
        CSupplementNutrientsSelectionDialog dialog(0, selection, 0, 1, nullptr);
        dialog.AddNutrient(c.added);
        std::vector<int> keys;
        for (int i = 0; i < dialog.GetSelectedNutrients().GetCount(); ++i)
            keys.push_back(dialog.GetSelectedNutrients().GetNutrientKey(i));
        EXPECT_EQ(keys, c.expected);
    }
}

TEST_P(DeleteAndRefine, SelectGroupsReturnsTheTickedGroups)
{
    Exec(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, GroupType) VALUES (2500001, 'Test soups', 2)");
    CLongVector ticked;
    ticked.Add(2500001);
    actions[IDD_SELECT_GROUPS] = [&](mfc::CDialog& d) {
        auto& dialog = static_cast<CSelectGroupsDialog&>(d);
        EXPECT_TRUE(dialog.GetTree()->IsKeyChecked(2500001));
        EXPECT_GT(dialog.GetTree()->topLevelItemCount(), 0);
        d.OnOK();
    };
    CSelectGroupsDialog dialog(kKindIngredient, ticked, nullptr);
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_TRUE(dialog.GetSelectedGroups().HasKey(2500001));
}

// Ticks made in the tree itself: a click ticks or unticks a group, Space
// ticks the current one; OK takes what the tree shows.
TEST_P(DeleteAndRefine, SelectGroupsTakesTheGroupsTickedInTheTree)
{
    for (const auto& [key, name] : {std::pair{2500001, L"Test soups"}, std::pair{2500002, L"Test sauces"},
                                    std::pair{2500003, L"Test breads"}}) {
        Exec(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (?, ?, ?, 2)",
             {Int(key), ado::Variant::FromString(name), ado::Variant::FromBool(false)});
        Exec(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (-1, ?)", {Int(key)});
    }
    // The group tree is kept between dialogs: this one reads the new groups,
    // and none is left behind.
    vdk::ClearPrimaryBasefoodGroup(true);
    struct Forget
    {
        ~Forget() { vdk::ClearPrimaryBasefoodGroup(true); }
    } forget;
    CLongVector ticked;
    ticked.Add(2500001);
    actions[IDD_SELECT_GROUPS] = [&](mfc::CDialog& d) {
        CSelectGroupsTreeCtrl* tree = static_cast<CSelectGroupsDialog&>(d).GetTree();
        auto click = [tree](int key) {
            QTreeWidgetItem* item = tree->FindItemByKey(key);
            ASSERT_NE(item, nullptr) << key;
            tree->scrollToItem(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        };
        click(2500002);
        click(2500001);
        EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree->FindItemByKey(2500001)), 1) << "a click unticks";
        EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(tree->FindItemByKey(2500002)), 2);
        QTreeWidgetItem* breads = tree->FindItemByKey(2500003);
        ASSERT_NE(breads, nullptr);
        tree->setCurrentItem(breads);
        QTest::keyClick(tree, Qt::Key_Space);
        EXPECT_EQ(CCheckBoxTreeCtrl::CheckState(breads), 2);
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    };
    CSelectGroupsDialog dialog(kKindIngredient, ticked, nullptr);
    ASSERT_EQ(dialog.DoModal(), mfc::IDOK);
    std::vector<int> chosen;
    for (int i = 0; i < dialog.GetSelectedGroups().GetCount(); ++i)
        chosen.push_back(dialog.GetSelectedGroups().GetAt(i));
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<int>{2500002, 2500003}));
}

TEST_P(DeleteAndRefine, DatabaseDeleteCommandsOpenTheirDialogs)
{
    CSearchCommands commands;
    const struct
    {
        int command;
        std::string title;
    } cases[] = {{shell::ID_DELETE_RECIPE, "Delete Recipes"},
                 {shell::ID_DELETE_INGREDIENT, "Delete Ingredients"},
                 {shell::ID_DELETE_ADVANCED_LABEL, "Delete Labels"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        mfc::CCmdUI ui(c.command);
        ui.Enable(false);
        EXPECT_TRUE(commands.OnCmdMsg(c.command, mfc::CmdMsg::Update, &ui));
        EXPECT_TRUE(ui.IsEnabled());
        std::string title;
        actions[IDD_SELECT_BASE_FOOD] = [&](mfc::CDialog& d) { title = d.windowTitle().toStdString(); };
        EXPECT_TRUE(commands.OnCmdMsg(c.command, mfc::CmdMsg::Execute, nullptr));
        EXPECT_EQ(title, c.title);
    }
}

KORVANA_ON_BOTH_BACKENDS(DeleteAndRefine);

} // namespace
