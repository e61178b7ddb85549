/*
 * Shows the item groups as a tree and lets the user add, rename and remove them. The tree widget
 * mirrors the shared list behind vdk::GetBaseFoodGroupTree(). A change is written to the database
 * first, then the shared list is reloaded, and only then is the one affected tree item patched.
 * When another user has changed the data, RefreshTree rebuilds the whole tree instead. Pointers to
 * records lead into the shared list, so they are used only before a reload.
 */
#include "dbadmin/ModifyDatabaseSheet.h"

#include "app/UlvoApp.h"
#include "app/UlvoColorListBox.h"
#include "app/UlvoDialogHandler.h"
#include "dbadmin/ModifyDatabaseDialogs.h"
#include "dbadmin/ModifyDatabasePageHelpers.h"
#include "dbadmin/ReferenceDataChanges.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/persist/SecurityGroups.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WaitCursor.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/LookupLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace dbadmin::pages;

// ---- Groups ---------------------------------------------------------------------------------------

CModifyDatabaseGroupsPage::CModifyDatabaseGroupsPage()
    : CModifyDatabasePageBase(IDD_MDB_GROUPS_PAGE, "Groups",
                              "Groups can be added to items in the database to simplify searches or for "
                              "organizational purposes. User added groups appear in blue.",
                              IDC_MDB_NEW, IDC_MDB_EDIT, IDC_MDB_REMOVE)
{
}

QWidget* CModifyDatabaseGroupsPage::CreateMainControl()
{
    m_tree = new CModifyDatabaseGroupsTreeCtrl(this);
    KORVANA_SET_ID(m_tree, IDC_MDB_GROUP_TREE);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditGroup(); });
    return m_tree;
}

// Starts over from the database after a change by another user. The callers return right after it
// without touching the tree item or record they held before.
void CModifyDatabaseGroupsPage::RefreshTree()
{
    ReloadGroupTree();
    m_tree->Repopulate();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    UpdateButtons();
}

// Empties the shared list before filling it again, so record pointers taken earlier must not be
// used after this call. It leaves the tree widget alone; the caller brings that in line.
bool CModifyDatabaseGroupsPage::ReloadGroupTree()
{
    vdk::ClearPrimaryBasefoodGroup(false);
    _ConnectionPtr connection = Connection();
    CLongVector types;
    types.Add(2);
    types.Add(1);
    CLongVector excluded;
    excluded.Add(CBaseFoodGroupInfo::kAllergenRootKey);
    std::string error;
    // Without a connection the load is skipped by the short circuit, and the same report appears
    // with an empty error text.
    if (!connection || !vdk::LoadPrimaryBasefoodGroup(connection, types, excluded, error, nullptr)) {
        dbadmin::ReportFailure("load the item groups.", kConnectionFailedText, error);
        return false;
    }
    return true;
}

bool CModifyDatabaseGroupsPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    // The groups are loaded below, so this flag lets the first OnSetActive skip a second load.
    m_firstActivation = true;
    connect(m_new, &QPushButton::clicked, this, [this] { OnNewGroup(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditGroup(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemoveGroup(); });
    ReloadGroupTree();
    m_tree->InitTree();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_tree->setFocus();
    m_securityEnabled = false;
    bool enabled = false;
    long level = 2;
    std::string error;
    if (CPersist::GetSecuritySettings(Connection(), enabled, level, error) != 0) {
        dbadmin::ReportFailure("read security settings.", "", error);
        enabled = false;
    }
    m_securityEnabled = enabled;
    // With security off the level is 2, the one UpdateButtons asks for before it allows changes.
    m_defaultAccessLevel = enabled ? static_cast<int>(level) : 2;
    // Selecting the first item above may have run UpdateButtons through the signal already, before
    // the security settings were known. This call applies them.
    UpdateButtons();
    return true;
}

bool CModifyDatabaseGroupsPage::OnSetActive()
{
    // Later activations load the records again and set the buttons from them; the first one comes
    // after the load in OnInitDialog.
    if (!m_firstActivation) {
        ReloadGroupTree();
        UpdateButtons();
    }
    m_firstActivation = false;
    return CUlvoPropertyPageXTP::OnSetActive();
}

// Gives 2 for any key while security is off. Otherwise it reads the access list from the database
// on each call. A failed read gives -1, which UpdateButtons treats as no permission because it is
// not 2. With a default level of 1 and a list holding only key 5 at level 2, key 5 gives 2 and key
// 7 gives 1.
int CModifyDatabaseGroupsPage::GetGroupPermission(int key)
{
    if (!m_securityEnabled) {
        return 2;
    }
    std::map<long, long> access;
    std::string error;
    if (const int result = CPersist::GetAccessToSecurityGroup(Connection(), access, error); result != 0) {
        dbadmin::ReportFailure("retrieve database role permission list.", "", error, result);
        return -1;
    }
    const auto found = access.find(key);
    return found != access.end() ? static_cast<int>(found->second) : m_defaultAccessLevel;
}

void CModifyDatabaseGroupsPage::UpdateButtons()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (item == nullptr) {
        return;
    }
    const int key = CCheckBoxTreeCtrl::ItemKey(item);
    const auto* group = dynamic_cast<const CBaseFoodGroupInfo*>(GroupOf(vdk::GetBaseFoodGroupTree(), key));
    // New needs a selected heading with a key other than 0, as the new group goes under it. Edit
    // and Remove depend on the user key alone.
    bool canNew = key != 0 && group != nullptr && group->IsHeading();
    bool canChange = dbadmin::IsUserKey(key);
    // The permission test stands last, so the database is read only when security is on and the
    // group is of one of these two types. A user heading of type 2 with permission 1 passes both
    // tests above, yet ends with all three buttons disabled.
    if (m_securityEnabled && group != nullptr &&
        (group->GetGroupType() == 2 || group->GetGroupType() == CBaseFoodGroupInfo::kSecurityGroupType) &&
        GetGroupPermission(key) != 2) {
        canNew = false;
        canChange = false;
    }
    m_new->setEnabled(canNew);
    m_edit->setEnabled(canChange);
    m_remove->setEnabled(canChange);
}

// Returns 1 when the group is stored and 0 otherwise. Each failure is reported here, so callers
// add no message of their own. A 0 may also mean that the tree was rebuilt, which makes earlier
// item and record pointers unusable.
int CModifyDatabaseGroupsPage::SaveGroup(CBaseFoodGroupInfo& group, bool checkExisting)
{
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("save group info");
        return 0;
    }
    try {
        if (checkExisting &&
            CBaseFoodGroupInfo::GroupExists(connection, group.GetName(), group.GetGroupType())) {
            dbadmin::ReportFailure(
                "save group info", "Group already exists.",
                "You're attempting to create a group which already exists in the database.");
            return 0;
        }
    } catch (...) {
        // The save below meets the same failure and reports it.
    }
    std::string error;
    if (const int result = dbadmin::SaveGroup(connection, group, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            RefreshTree();
            return 0;
        }
        dbadmin::ReportFailure("save group info", "Failed to commit save group info transaction.", error,
                               result);
        return 0;
    }
    return 1;
}

void CModifyDatabaseGroupsPage::OnNewGroup()
{
    QTreeWidgetItem* parentItem = m_tree->currentItem();
    const int parentKey = CCheckBoxTreeCtrl::ItemKey(parentItem);
    CModifyGroupDialog dialog(parentKey != 0, nullptr, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    const auto* parent =
        dynamic_cast<const CBaseFoodGroupInfo*>(GroupOf(vdk::GetBaseFoodGroupTree(), parentKey));
    // The group starts with key -1 and takes over its parent's type: under a heading of type 2 it
    // becomes type 2, and without a parent record it becomes type 1. The parent pointer is
    // finished with here, before SaveGroup can reload the list.
    CBaseFoodGroupInfo group(-1, dialog.GetName(), dialog.IsFolder(),
                             parent != nullptr ? parent->GetGroupType() : 1);
    group.SetParentKey(parentKey);
    if (SaveGroup(group, true) == 1) {
        // The reload comes before the insertion because PlaceAmongSiblings reads the new group's
        // position from the shared list.
        ReloadGroupTree();
        if (QTreeWidgetItem* item = m_tree->InsertNode(parentItem, group)) {
            PlaceAmongSiblings(item, parentKey);
            if (parentItem != nullptr) {
                parentItem->setExpanded(true);
            }
            m_tree->setCurrentItem(item);
        }
        UpdateButtons();
    }
    SetModified(true);
}

void CModifyDatabaseGroupsPage::PlaceAmongSiblings(QTreeWidgetItem* item, int parentKey)
{
    // The reloaded records hold the new group in the order the tree shows
    // them when built: it goes after the siblings that come before it there.
    QTreeWidgetItem* parentItem = item->parent();
    const CTreeItemInfo* parent = parentKey != 0 ? GroupOf(vdk::GetBaseFoodGroupTree(), parentKey) : nullptr;
    if (parentItem == nullptr || (parentKey != 0 && parent == nullptr)) {
        return;
    }
    const vdk::CTreeItemArray& siblings =
        parent != nullptr ? parent->GetChildren() : vdk::GetBaseFoodGroupTree();
    const int key = CCheckBoxTreeCtrl::ItemKey(item);
    // Counts the records ahead of the new one that also have an item in the tree. With records A,
    // B, New, C and tree items A, C, New, A counts, B has no item and does not, and New ends the
    // loop: position is 1, current is 2, and the tree becomes A, New, C. A key not found among the
    // records puts the item after the siblings that were matched.
    int position = 0;
    for (const auto& sibling : siblings) {
        if (sibling->GetKey() == key) {
            break;
        }
        for (int i = 0; i < parentItem->childCount(); ++i) {
            if (CCheckBoxTreeCtrl::ItemKey(parentItem->child(i)) == sibling->GetKey()) {
                ++position;
                break;
            }
        }
    }
    const int current = parentItem->indexOfChild(item);
    if (current != position) {
        // takeChild hands the item back without deleting it. The position was counted without the
        // item itself, so it fits the shortened child list.
        parentItem->takeChild(current);
        parentItem->insertChild(position, item);
    }
}

void CModifyDatabaseGroupsPage::OnEditGroup()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const int key = CCheckBoxTreeCtrl::ItemKey(item);
    if (!dbadmin::IsUserKey(key)) {
        return;
    }
    const auto* record = dynamic_cast<const CBaseFoodGroupInfo*>(GroupOf(vdk::GetBaseFoodGroupTree(), key));
    if (record == nullptr) {
        return;
    }
    CModifyGroupDialog dialog(key != 0, record, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    // Only the name of a stored group changes; its kind and type stay.
    CBaseFoodGroupInfo group(key, dialog.GetName(), record->IsHeading(), record->GetGroupType());
    // Worked out before SaveGroup, which may reload the list that record points into. The name
    // check runs only for a changed name, since an unchanged one would be found as the group's own
    // record.
    const bool renamed = dialog.GetName() != record->GetName();
    if (SaveGroup(group, renamed) == 1) {
        ReloadGroupTree();
        item->setText(0, QString::fromStdString(dialog.GetName()));
        SetModified(true);
    }
}

void CModifyDatabaseGroupsPage::OnRemoveGroup()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const CTreeItemInfo* record = GroupOf(vdk::GetBaseFoodGroupTree(), CCheckBoxTreeCtrl::ItemKey(item));
    if (record == nullptr) {
        return;
    }
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("remove group");
        return;
    }
    std::string error;
    if (!ConfirmTreeRemoval(connection, *record, "remove group")) {
        return;
    }
    // The record still belongs to the shared list, so the reload has to wait until the removal is
    // done with it.
    if (const int result = dbadmin::RemoveGroupTree(connection, *record, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            RefreshTree();
            return;
        }
        dbadmin::ReportFailure("remove group", "", error, result);
        return;
    }
    ReloadGroupTree();
    // The parent is read first because item is gone after the delete. Deleting a QTreeWidgetItem
    // also deletes its children and takes it out of the tree, which matches the removal of the
    // whole branch.
    QTreeWidgetItem* parent = item->parent();
    delete item;
    m_tree->setCurrentItem(parent);
    UpdateButtons();
    SetModified(true);
}
