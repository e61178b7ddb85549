/*
 * Lets the user add, edit and remove allergens in a tree, where only records with a user key can
 * be edited. The records live in the shared allergen group tree, the control shows them, and a key
 * links each item to its record. A command asks through a dialog or a confirmation, writes to the
 * database, reloads the shared records and then changes just the item concerned. When another user
 * has changed the data first, the command stops, and records and control are both read again.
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

// ---- Allergens ------------------------------------------------------------------------------------

CModifyDatabaseAllergensPage::CModifyDatabaseAllergensPage()
    : CModifyDatabasePageBase(
          IDD_MDB_ALLERGENS_PAGE, "Allergens",
          "Allergens can be added to the database for future association with a recipe or "
          "ingredient.  User-added allergens appear in blue.",
          IDC_MDB_ALLERGEN_NEW, IDC_MDB_ALLERGEN_EDIT, IDC_MDB_ALLERGEN_REMOVE)
{
}

// A double click reaches OnEditAllergen without passing the Edit button, so that method checks the
// key itself.
QWidget* CModifyDatabaseAllergensPage::CreateMainControl()
{
    m_tree = new CModifyDatabaseAllergenTreeCtrl(this);
    KORVANA_SET_ID(m_tree, IDC_MDB_ALLERGEN_TREE);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditAllergen(); });
    return m_tree;
}

// The records are reloaded before the control is refilled, so that it does not show old ones. Item
// pointers taken before this call must not be used afterwards; the commands that end up here
// return without touching theirs.
void CModifyDatabaseAllergensPage::RefreshTree()
{
    ReloadAllergenTree();
    m_tree->Repopulate();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    UpdateButtons();
}

// Without a connection this returns before clearing, so the records loaded earlier stay. Otherwise
// the shared tree is emptied first and then filled with the allergen type alone. Treat record
// pointers taken before this call as stale: the callers here look records up again by key or no
// longer use them.
bool CModifyDatabaseAllergensPage::ReloadAllergenTree()
{
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("");
        return false;
    }
    vdk::ClearAllergenGroupTree();
    CLongVector types;
    types.Add(CBaseFoodGroupInfo::kAllergenGroupType);
    std::string error;
    return vdk::LoadPrimaryAllergenGroup(connection, types, error, nullptr);
}

bool CModifyDatabaseAllergensPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    // While this is set, OnSetActive skips its reload once, because the records are loaded right
    // here.
    m_firstActivation = true;
    connect(m_new, &QPushButton::clicked, this, [this] { OnNewAllergen(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditAllergen(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemoveAllergen(); });
    ReloadAllergenTree();
    m_tree->InitTree();
    m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_tree->setFocus();
    UpdateButtons();
    return true;
}

bool CModifyDatabaseAllergensPage::OnSetActive()
{
    // On later visits the records may be out of date and are read again. The items in the control
    // stay as they are; only the buttons are set anew.
    if (!m_firstActivation) {
        ReloadAllergenTree();
        UpdateButtons();
    }
    m_firstActivation = false;
    return CUlvoPropertyPageXTP::OnSetActive();
}

// With no current item the buttons keep their last state. A new allergen needs a folder to hang
// under, so New asks for a heading; an item with key 0 has no record and therefore disables it.
void CModifyDatabaseAllergensPage::UpdateButtons()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (item == nullptr) {
        return;
    }
    const int key = CCheckBoxTreeCtrl::ItemKey(item);
    const CTreeItemInfo* record =
        key != 0 ? vdk::GetAllergenTreeItem(vdk::GetAllergenGroupTree(), key) : nullptr;
    m_new->setEnabled(record != nullptr && record->IsHeading());
    m_edit->setEnabled(dbadmin::IsUserKey(key));
    m_remove->setEnabled(dbadmin::IsUserKey(key));
}

// Returns 1 when the allergen is stored and 0 on a failure, which has then been reported. After 0
// the control may have been refilled by RefreshTree, so callers touch their item pointers only
// after 1.
int CModifyDatabaseAllergensPage::SaveAllergen(CBaseFoodGroupInfo& allergen)
{
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("save group info");
        return 0;
    }
    std::string error;
    if (const int result = dbadmin::SaveGroup(connection, allergen, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            RefreshTree();
            return 0;
        }
        dbadmin::ReportFailure("save group info", "Failed to commit save group info transaction.", error,
                               result);
        return 0;
    }
    // A new or edited allergen joins the user's selection of allergens.
    if (CUlvoApp* app = GetUlvoApp(); app != nullptr && app->GetPreferences() != nullptr) {
        // This list is a local one, so an added key counts only once the list is handed back. The
        // key is read after SaveGroup, because a new allergen goes in with key -1.
        CLongVector selected = app->GetPreferences()->GetSelectedAllergens(23);
        // An edited allergen is in it already: once is enough.
        if (!selected.HasKey(allergen.GetKey())) {
            selected.Add(allergen.GetKey());
            app->GetPreferences()->SetSelectedAllergens(23, selected);
        }
    }
    return 1;
}

namespace {

// Text 1 is English and equals the name, as the dialog's OnOK copies it; 2 and 3 are French and
// Spanish. The group type is set to the fixed allergen type, so a caller that wants another one
// must set it afterwards.
void FillAllergenFromDialog(const CModifyDatabaseAllergensDialog& dialog, CBaseFoodGroupInfo& allergen)
{
    allergen.SetName(dialog.GetName());
    allergen.SetGroupType(CBaseFoodGroupInfo::kAllergenGroupType);
    for (int language = 1; language <= 3; ++language) {
        allergen.SetAllergenDescription(language, dialog.GetLanguageText(language));
    }
}

} // namespace

void CModifyDatabaseAllergensPage::OnNewAllergen()
{
    QTreeWidgetItem* parentItem = m_tree->currentItem();
    const int parentKey = CCheckBoxTreeCtrl::ItemKey(parentItem);
    // Without a parent key the dialog locks the choice between folder and item, and the new entry
    // is an item.
    CModifyDatabaseAllergensDialog dialog(parentKey != 0, nullptr, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    CBaseFoodGroupInfo allergen(-1, dialog.GetName(), dialog.IsFolder(),
                                CBaseFoodGroupInfo::kAllergenGroupType);
    FillAllergenFromDialog(dialog, allergen);
    allergen.SetParentKey(parentKey);
    // The new allergen takes over the group type of its parent; when no such record is found, the
    // type set by FillAllergenFromDialog stays.
    if (const auto* parent = dynamic_cast<const CBaseFoodGroupInfo*>(
            vdk::GetAllergenTreeItem(vdk::GetAllergenGroupTree(), parentKey))) {
        allergen.SetGroupType(parent->GetGroupType());
    }
    if (SaveAllergen(allergen) == 1) {
        ReloadAllergenTree();
        if (QTreeWidgetItem* added = m_tree->InsertNode(parentItem, allergen)) {
            if (parentItem != nullptr) {
                parentItem->setExpanded(true);
            }
            m_tree->setCurrentItem(added);
        }
        UpdateButtons();
    }
    SetModified(true);
}

void CModifyDatabaseAllergensPage::OnEditAllergen()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const int key = CCheckBoxTreeCtrl::ItemKey(item);
    const auto* record = dynamic_cast<const CBaseFoodGroupInfo*>(
        dbadmin::IsUserKey(key) ? vdk::GetAllergenTreeItem(vdk::GetAllergenGroupTree(), key) : nullptr);
    if (record == nullptr) {
        return;
    }
    CModifyDatabaseAllergensDialog dialog(key != 0, record, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    // The type cannot be chosen while editing, so the folder flag comes from the record and not
    // from the dialog.
    CBaseFoodGroupInfo allergen(key, dialog.GetName(), record->IsHeading(), record->GetGroupType());
    FillAllergenFromDialog(dialog, allergen);
    if (SaveAllergen(allergen) == 1) {
        ReloadAllergenTree();
        item->setText(0, QString::fromStdString(dialog.GetName()));
        SetModified(true);
    }
}

void CModifyDatabaseAllergensPage::OnRemoveAllergen()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const CTreeItemInfo* record =
        vdk::GetAllergenTreeItem(vdk::GetAllergenGroupTree(), CCheckBoxTreeCtrl::ItemKey(item));
    if (record == nullptr) {
        return;
    }
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("remove allergen");
        return;
    }
    std::string error;
    if (!ConfirmTreeRemoval(connection, *record, "remove allergen")) {
        return;
    }
    if (const int result = dbadmin::RemoveGroupTree(connection, *record, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            RefreshTree();
            return;
        }
        dbadmin::ReportFailure("remove allergen", "", error, result);
        return;
    }
    ReloadAllergenTree();
    // The parent must be read before the item is deleted. Deleting a QTreeWidgetItem takes its
    // children with it, which matches the removal of the whole branch, and it happens only after
    // the database removal has succeeded.
    QTreeWidgetItem* parent = item->parent();
    delete item;
    m_tree->setCurrentItem(parent);
    UpdateButtons();
    SetModified(true);
}
