/*
 * Shows the HACCP folders and items as a tree and lets the user add, rename and remove them.
 * Records are looked up by key in the shared HACCP tree and filled into local CHACCPInfo objects,
 * so they stay usable across a reload. A successful change is stored first, then the shared tree
 * is reloaded, and then the single tree item is added, renamed or deleted. A change by another
 * user leads to a full rebuild through RefreshTree.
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
#include <QVBoxLayout>

using namespace dbadmin::pages;

// ---- HACCP ----------------------------------------------------------------------------------------

CModifyDatabaseHACCPPage::CModifyDatabaseHACCPPage()
    : CModifyDatabasePageBase(IDD_MDB_HACCP_PAGE, "HACCP",
                              "HACCPs can be added to the database for future association with a recipe.",
                              IDC_MDB_NEW, IDC_MDB_EDIT, IDC_MDB_REMOVE)
{
}

QWidget* CModifyDatabaseHACCPPage::CreateMainControl()
{
    m_tree = new CModifyDatabaseHACCPTreeCtrl(this);
    KORVANA_SET_ID(m_tree, IDC_MDB_HACCP_TREE);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // A double click reaches OnEditHACCP without passing the Edit button, so that method tests the
    // key itself.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditHACCP(); });
    return m_tree;
}

void CModifyDatabaseHACCPPage::RefreshTree()
{
    ReloadHACCPTree();
    m_tree->Repopulate();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    UpdateButtons();
}

// Clears the shared tree first, then loads types 1 and 2. The widget is not touched: RefreshTree
// repopulates it, while the add, edit and remove methods patch one item.
bool CModifyDatabaseHACCPPage::ReloadHACCPTree()
{
    vdk::ClearHACCPTree();
    CLongVector types;
    types.Add(1);
    types.Add(2);
    std::string error;
    _ConnectionPtr connection = Connection();
    if (!connection || !vdk::LoadPrimaryRecipeHACCPs(connection, types, error, nullptr)) {
        dbadmin::ReportFailure("initialize HACCP tree.", "Unable to load HACCP information.", error);
        return false;
    }
    return true;
}

bool CModifyDatabaseHACCPPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    connect(m_new, &QPushButton::clicked, this, [this] { OnNewHACCP(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditHACCP(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemoveHACCP(); });
    ReloadHACCPTree();
    m_tree->InitTree();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_tree->setFocus();
    // With an empty tree no selection change is signalled, so the buttons are set here as well.
    UpdateButtons();
    return true;
}

void CModifyDatabaseHACCPPage::UpdateButtons()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const int key = CCheckBoxTreeCtrl::ItemKey(item);
    CHACCPInfo record;
    // The root has key 0 and is not looked up, so found is false there and New depends on the key
    // alone. The record is read only when found is true: a folder enables New, a plain item does
    // not.
    const bool found = key != 0 && vdk::FindHACCPInfo(key, vdk::GetHACCPTree(), record);
    // The root takes new top-level items too: a database may come without
    // any HACCP folder to put them in.
    m_new->setEnabled(item != nullptr && (key == 0 || (found && record.IsHeading())));
    m_edit->setEnabled(dbadmin::IsUserKey(key));
    m_remove->setEnabled(dbadmin::IsUserKey(key));
}

// Returns 1 when stored and 0 after a reported failure. No name check runs beforehand; a result of
// 2 from the save is what selects the message about an existing name. After a change by another
// user the tree has been rebuilt, so callers must not use their item pointers when they get 0.
int CModifyDatabaseHACCPPage::SaveHACCP(CHACCPInfo& item)
{
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("save HACCP info");
        return 0;
    }
    std::string error;
    if (const int result = dbadmin::SaveHACCP(connection, item, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            RefreshTree();
            return 0;
        }
        dbadmin::ReportFailure(
            "save HACCP info",
            result == 2 ? "Failed because there is possibly an existing HACCP in the database with the same "
                          "name."
                        : "Failed to commit save HACCP info transaction.",
            error, result);
        return 0;
    }
    return 1;
}

void CModifyDatabaseHACCPPage::OnNewHACCP()
{
    QTreeWidgetItem* parentItem = m_tree->currentItem();
    const int parentKey = CCheckBoxTreeCtrl::ItemKey(parentItem);
    CModifyHACCPDialog dialog(true, nullptr, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    // The type is preset to 1 before the lookup, whose result is not tested, so an item added at
    // the root has a type to take over.
    CHACCPInfo parent(-1, "", false, 1);
    vdk::FindHACCPInfo(parentKey, vdk::GetHACCPTree(), parent);
    CHACCPInfo item(-1, dialog.GetName(), dialog.IsFolder(), parent.GetType());
    item.SetParentKey(parentKey);
    if (SaveHACCP(item) == 1) {
        ReloadHACCPTree();
        // The node is built after the save because it reads its key from item, which began with
        // -1.
        CTreeItemInfo node(item.GetKey(), item.GetName(), item.IsHeading());
        // InsertNode may give no item; the parent then stays selected and is not expanded. An
        // added item stays where InsertNode puts it.
        if (QTreeWidgetItem* added = m_tree->InsertNode(parentItem, node)) {
            if (parentItem != nullptr) {
                parentItem->setExpanded(true);
            }
            m_tree->setCurrentItem(added);
        }
        UpdateButtons();
    }
}

void CModifyDatabaseHACCPPage::OnEditHACCP()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    const int key = CCheckBoxTreeCtrl::ItemKey(selected);
    CHACCPInfo item;
    // The key is tested before the lookup, so the dialog opens only for a user record that is
    // still in the shared tree.
    if (!dbadmin::IsUserKey(key) || !vdk::FindHACCPInfo(key, vdk::GetHACCPTree(), item)) {
        return;
    }
    const std::string name = item.GetName();
    CModifyHACCPDialog dialog(key != 0, &name, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    // A stored item keeps its kind and type; only its name changes.
    item.SetName(dialog.GetName());
    // A result of 1 also means that RefreshTree did not run, so the selected item still belongs to
    // the tree and can take the new text.
    if (SaveHACCP(item) == 1) {
        ReloadHACCPTree();
        selected->setText(0, QString::fromStdString(dialog.GetName()));
    }
}

void CModifyDatabaseHACCPPage::OnRemoveHACCP()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    CHACCPInfo item;
    // The lookup comes before the question, so the user is not asked about an item without a
    // record.
    if (!vdk::FindHACCPInfo(CCheckBoxTreeCtrl::ItemKey(selected), vdk::GetHACCPTree(), item) ||
        !ConfirmRemoval()) {
        return;
    }
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("remove HACCP");
        return;
    }
    std::string error;
    if (const int result = dbadmin::RemoveHACCPTree(connection, item, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            RefreshTree();
            return;
        }
        dbadmin::ReportFailure("remove HACCP", "", error, result);
        return;
    }
    ReloadHACCPTree();
    // The parent has to be read before the delete. The delete takes the child items along, and the
    // selection then moves up to the parent.
    QTreeWidgetItem* parent = selected->parent();
    delete selected;
    m_tree->setCurrentItem(parent);
    UpdateButtons();
}
