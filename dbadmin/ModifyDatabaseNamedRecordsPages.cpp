/*
 * Lists records made of a key and a name, and handles adding, renaming and removing them.
 * CModifyNamedRecordsPage holds the whole flow, while the supplier and product pages fill in the
 * steps that differ: loading, reading by position or key, running the dialog, saving and removing.
 * The selection is passed around as keys, and a record is read afresh from the lookup list when
 * needed. After a successful change Reload loads the records again and rebuilds the list, so no
 * single entry is patched.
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

// ---- Suppliers and products ---------------------------------------------------------------------

void CModifyNamedRecordsPage::FillList()
{
    m_list->clear();
    // The first entry carries key 0, which the other methods treat as no record. Records with key
    // 0 or an empty name are left out below, so of (0, "x"), (12, "") and (2000001, "Acme") only
    // the last is added.
    AddEntry("<NONE>", 0, false);
    for (int i = 0; i < RecordCount(); ++i) {
        const Record record = RecordAt(i);
        if (record.key != 0 && !record.name.empty()) {
            AddEntry(record.name, record.key, dbadmin::IsUserKey(record.key));
        }
    }
}

void CModifyNamedRecordsPage::UpdateButtons()
{
    const std::vector<int> keys = SelectedKeys();
    // Only a selection of exactly one entry sets the buttons. With none or several they keep their
    // state, and OnEdit and OnRemove check the selection themselves.
    if (keys.size() != 1) {
        return;
    }
    const Record record = RecordOf(keys.front());
    const bool user = record.key != 0 && dbadmin::IsUserKey(record.key);
    m_edit->setEnabled(user);
    m_remove->setEnabled(user);
}

// A failed load is reported, but the list is still rebuilt from what the lookup list then holds.
// The buttons are set last, as they depend on the new entries.
void CModifyNamedRecordsPage::Reload()
{
    std::string error;
    if (!LoadRecords(Connection(), error)) {
        mfc::AfxMessageBox(LoadFailedText(), mfc::MB_ICONERROR, this);
    }
    FillList();
    UpdateButtons();
}

bool CModifyNamedRecordsPage::OnSetActive()
{
    Reload();
    return CModifyDatabasePage::OnSetActive();
}

void CModifyNamedRecordsPage::OnNew()
{
    std::string name;
    if (RunDialog(nullptr, name)) {
        // Key -1 goes with a record that is not stored yet; a null name tells RunDialog the same.
        Record record{-1, name};
        SaveRecord(record);
    }
}

void CModifyNamedRecordsPage::OnEdit()
{
    const std::vector<int> keys = SelectedKeys();
    if (keys.size() != 1) {
        return;
    }
    Record record = RecordOf(keys.front());
    if (record.key == 0 || !dbadmin::IsUserKey(record.key)) {
        return;
    }
    std::string name;
    // The new name arrives in a string of its own, so a cancelled dialog leaves the record as it
    // was.
    if (RunDialog(&record.name, name)) {
        record.name = name;
        SaveRecord(record);
    }
}

// Returns nothing, since each outcome is dealt with here. Success and a change by another user
// both reload the list; any other failure is reported and the list stays as it is.
void CModifyNamedRecordsPage::SaveRecord(Record& record)
{
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("save the record");
        return;
    }
    std::string error;
    if (const int result = Save(connection, record, error); result != 0) {
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            Reload();
            return;
        }
        dbadmin::ReportFailure("save the record", "The record could not be stored in the database.", error,
                               result);
        return;
    }
    Reload();
}

void CModifyNamedRecordsPage::OnRemove()
{
    const std::vector<int> keys = SelectedKeys();
    // Asked first, as on the other pages.
    if (keys.empty() || !ConfirmRemoval()) {
        return;
    }
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("");
        return;
    }
    // One confirmation covers the whole selection. Each key is handled on its own, so a failed
    // removal shows its message and the loop goes on. The reload waits until after the loop, so
    // the lookups by key run on the same loaded records throughout.
    for (int key : keys) {
        const Record record = RecordOf(key);
        std::string error;
        // Both tests must pass: 1999999 is refused by the first, and 2000000 goes on to the
        // second. With keys 0 and 1999999 selected, two messages appear and nothing is removed.
        // Key 0 is named <NONE> in its message, as in the list.
        if (key > 1999999 && dbadmin::IsUserKey(record.key)) {
            if (Remove(connection, record, error) != 0) {
                mfc::AfxMessageBox(error, mfc::MB_OK, this);
            }
        } else {
            mfc::AfxMessageBox((key == 0 ? std::string("<NONE>") : record.name) + dbadmin::kShippedRecordText,
                               mfc::MB_OK, this);
        }
    }
    Reload();
}

CModifyDatabaseSuppliersPage::CModifyDatabaseSuppliersPage()
    : CModifyNamedRecordsPage(
          IDD_MDB_SUPPLIERS_PAGE, "Suppliers",
          "Supplier names (Ex: ConAgra, Heinz, etc.) can be added to the database for association "
          "with a recipe or ingredient to simplify future searches. User added products appear in "
          "blue.")
{
}

int CModifyDatabaseSuppliersPage::RecordCount() const
{
    return vdk::GetSupplierCount();
}

// FillList passes positions from 0 up to one below RecordCount; RecordOf takes a key instead.
CModifyNamedRecordsPage::Record CModifyDatabaseSuppliersPage::RecordAt(int position) const
{
    const CSupplierInfo info = vdk::GetSupplierInfoAt(position);
    return {info.GetKey(), info.GetName()};
}

CModifyNamedRecordsPage::Record CModifyDatabaseSuppliersPage::RecordOf(int key) const
{
    const CSupplierInfo info = vdk::GetSupplierInfo(key);
    return {info.GetKey(), info.GetName()};
}

bool CModifyDatabaseSuppliersPage::LoadRecords(_ConnectionPtr connection, std::string& error)
{
    return vdk::LoadSupplierList(connection, error);
}

// A null name opens the dialog for a new supplier, any other for a rename. newName is written only
// when the dialog ends with OK.
bool CModifyDatabaseSuppliersPage::RunDialog(const std::string* name, std::string& newName)
{
    CModifySupplierDialog dialog(name, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return false;
    }
    newName = dialog.GetName();
    return true;
}

int CModifyDatabaseSuppliersPage::Save(_ConnectionPtr connection, Record& record, std::string& error)
{
    CSupplierInfo info(record.key, record.name);
    const int result = dbadmin::SaveSupplier(connection, info, error);
    // The key is copied back whatever the result, so record holds the key that info has after the
    // save.
    record.key = info.GetKey();
    return result;
}

int CModifyDatabaseSuppliersPage::Remove(_ConnectionPtr connection, const Record& record, std::string& error)
{
    return dbadmin::RemoveSupplier(connection, CSupplierInfo(record.key, record.name), error);
}

CModifyDatabaseProductsPage::CModifyDatabaseProductsPage()
    : CModifyNamedRecordsPage(
          IDD_MDB_PRODUCTS_PAGE, "Products",
          "Product names (Ex: Louis Rich, Yoplait, etc.) can be added to the database for "
          "association with a recipe or ingredient to simplify future searches. User added "
          "products appear in blue.")
{
}

int CModifyDatabaseProductsPage::RecordCount() const
{
    return vdk::GetProductCount();
}

CModifyNamedRecordsPage::Record CModifyDatabaseProductsPage::RecordAt(int position) const
{
    const CProductInfo info = vdk::GetProductInfoAt(position);
    return {info.GetKey(), info.GetName()};
}

// Looks up by key, since the selection gives keys and not list positions.
CModifyNamedRecordsPage::Record CModifyDatabaseProductsPage::RecordOf(int key) const
{
    const CProductInfo info = vdk::GetProductInfo(key);
    return {info.GetKey(), info.GetName()};
}

bool CModifyDatabaseProductsPage::LoadRecords(_ConnectionPtr connection, std::string& error)
{
    return vdk::LoadProductList(connection, error);
}

bool CModifyDatabaseProductsPage::RunDialog(const std::string* name, std::string& newName)
{
    CModifyProductDialog dialog(name, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return false;
    }
    newName = dialog.GetName();
    return true;
}

// Converts the record to a CProductInfo for the save and reads the key back afterwards; a new
// product comes in with -1.
int CModifyDatabaseProductsPage::Save(_ConnectionPtr connection, Record& record, std::string& error)
{
    CProductInfo info(record.key, record.name);
    const int result = dbadmin::SaveProduct(connection, info, error);
    record.key = info.GetKey();
    return result;
}

// A result other than 0 makes OnRemove show the error text as its message.
int CModifyDatabaseProductsPage::Remove(_ConnectionPtr connection, const Record& record, std::string& error)
{
    return dbadmin::RemoveProduct(connection, CProductInfo(record.key, record.name), error);
}
