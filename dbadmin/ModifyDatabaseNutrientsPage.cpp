/*
 * Keeps the page on which user-created nutrients are added, edited and removed. The rows come from
 * the program-wide nutrient cache, not straight from the database, so a change shows only once
 * that cache has been read again. New and Edit both run a dialog, copy its values into a nutrient
 * record and pass it to one shared save step, while Remove asks about each selected nutrient in
 * turn. A successful save, like the end of a removal pass, reloads the cache and then refreshes
 * the list and buttons from it.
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

// ---- Nutrients ------------------------------------------------------------------------------------

CModifyDatabaseNutrientsPage::CModifyDatabaseNutrientsPage(int nutrientLimit)
    : CModifyDatabasePage(
          IDD_MDB_NUTRIENTS_PAGE, "User Defined Nutrients",
          "Custom nutrients can be added to the database on this page to extend the set of nutrients "
          "tracked by the application."),
      m_nutrientLimit(nutrientLimit)
{
    // CreateMainControl reads this flag once, when it makes the list, so it must be set here,
    // before the controls exist.
    m_sorted = true;
}

// The limit is applied in cache order, before the list sorts by name. With a limit of 2 and user
// nutrients cached as Zeta, Beta, Alpha, the page shows Beta and Zeta, and Alpha is left out.
void CModifyDatabaseNutrientsPage::FillNutrientList()
{
    m_list->clear();
    for (int i = 0; i < vdk::GetNutrientInfoCount(); ++i) {
        const CNutrientInfo nutrient = vdk::GetNutrientInfoAt(i);
        if (nutrient.IsUserCreated() && m_list->count() < m_nutrientLimit) {
            // Shown as plain text: the list is not drawn by the page.
            auto* entry = new QListWidgetItem(QString::fromStdString(nutrient.GetName()));
            entry->setData(Qt::UserRole, nutrient.GetNutrientKey());
            m_list->addItem(entry);
        }
    }
}

// Counts rows, so it must run after the list is filled: with a limit of 50, New is enabled at 49
// rows and disabled at 50.
void CModifyDatabaseNutrientsPage::UpdateNewButton()
{
    m_new->setEnabled(m_list->count() < m_nutrientLimit);
}

void CModifyDatabaseNutrientsPage::FillList()
{
    FillNutrientList();
    UpdateNewButton();
}

// The cache is emptied before it is loaded, so a failed load does not bring the old rows back. The
// code carries on after the message so that the list and buttons still match whatever the cache
// then holds.
void CModifyDatabaseNutrientsPage::ReloadNutrients()
{
    mfc::CWaitCursor wait;
    vdk::ClearNutrientInfoList();
    std::string error;
    if (!vdk::LoadNutrientInfoList(Connection(), error, nullptr)) {
        mfc::AfxMessageBox("Failed to load nutrient information from database database", mfc::MB_ICONERROR,
                           this);
    }
    FillNutrientList();
    // Refilling replaced the rows and dropped the selection, so Edit and Remove have to be worked
    // out again.
    UpdateButtons();
    UpdateNewButton();
}

void CModifyDatabaseNutrientsPage::SaveNutrient(CNutrientInfo& nutrient)
{
    mfc::CWaitCursor wait;
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("save nutrient info");
        return;
    }
    std::string error;
    if (const int result = dbadmin::SaveUserNutrient(connection, nutrient, error); result != 0) {
        // What the page shows is out of date in this case, so the list is reloaded. The other
        // failures leave the cache and the list as they were.
        if (result == dbadmin::kChangedByAnotherUser) {
            TellChangedByAnotherUser(error);
            ReloadNutrients();
            return;
        }
        // The reason in words; the database's own text stays in the details.
        const std::string reason =
            result == 2 ? "There is already a nutrient named \"" + nutrient.GetName() + "\" in the database."
            : result == 3 ? "A value the nutrient needs is missing."
                          : "The nutrient could not be stored in the database.";
        dbadmin::ReportFailure("save nutrient info", reason, error, 1);
        return;
    }
    ReloadNutrients();
}

namespace {

// Leaves the nutrient key alone, so an edited record is saved under the key it already had. The
// secondary group is reset to 0 on an edit as well as on a new record.
void FillNutrientFromDialog(const CModifyNutrientDialog& dialog, CNutrientInfo& nutrient)
{
    nutrient.SetName(dialog.GetName());
    nutrient.SetUnitOfMeasure(dialog.GetUnitOfMeasure());
    nutrient.SetAbbreviatedName(dialog.GetAbbreviatedName());
    nutrient.SetPrimaryGroup(dialog.GetCategoryKey());
    nutrient.SetSecondaryGroup(0);
    nutrient.SetIsCalculated(false);
    nutrient.SetIsUserCreated(true);
}

} // namespace

void CModifyDatabaseNutrientsPage::OnNew()
{
    CModifyNutrientDialog dialog(nullptr, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    CNutrientInfo nutrient;
    // A new record has no key of its own yet, unlike the one OnEdit passes to the same save.
    nutrient.SetNutrientKey(-1);
    nutrient.SetPrimaryGroup(60000);
    FillNutrientFromDialog(dialog, nutrient);
    SaveNutrient(nutrient);
}

void CModifyDatabaseNutrientsPage::OnEdit()
{
    // A double click also lands here, without the Edit button's check for exactly one entry, so an
    // empty selection must be handled.
    const std::vector<int> keys = SelectedKeys();
    if (keys.empty()) {
        return;
    }
    // This is a copy: cancelling the dialog or failing to save leaves the cached nutrient
    // unchanged.
    CNutrientInfo nutrient = vdk::GetNutrientInfo(keys.front());
    CModifyNutrientDialog dialog(&nutrient, this);
    if (dialog.DoModal() != mfc::IDOK) {
        return;
    }
    FillNutrientFromDialog(dialog, nutrient);
    SaveNutrient(nutrient);
}

void CModifyDatabaseNutrientsPage::OnRemove()
{
    const std::vector<int> keys = SelectedKeys();
    if (keys.empty()) {
        return;
    }
    _ConnectionPtr connection = Connection();
    if (!connection) {
        ReportNoConnection("save nutrient info");
        return;
    }
    // Each nutrient is handled by itself. If three are selected and the second is declined or
    // fails, the third is still asked about.
    for (int key : keys) {
        const CNutrientInfo nutrient = vdk::GetNutrientInfo(key);
        std::string error;
        // The question names the foods and labels whose values go with it.
        dbadmin::CNutrientHolders holders;
        if (dbadmin::GetNutrientHolders(connection, key, holders, error) != 0) {
            dbadmin::ReportFailure("delete " + nutrient.GetName(), "", error, 1);
            continue;
        }
        if (mfc::AfxMessageBox(dbadmin::NutrientRemovalQuestion(nutrient.GetName(), holders),
                               mfc::MB_YESNO | mfc::MB_ICONQUESTION, this) != mfc::IDYES) {
            continue;
        }
        mfc::CWaitCursor wait;
        // The holders read for the question are passed on, so the removal can be refused when more
        // records hold the nutrient than the user agreed to.
        const int result = dbadmin::RemoveUserNutrient(connection, nutrient, error, holders);
        if (result == 2 || result == 4 || result == dbadmin::kChangedByAnotherUser) {
            // Still shown on supplement labels, held by more than was asked
            // about, or gone: the text says which (the list is reloaded below).
            mfc::AfxMessageBox(error, mfc::MB_OK | mfc::MB_ICONWARNING, this);
        } else if (result != 0) {
            dbadmin::ReportFailure("delete " + nutrient.GetName(),
                                   nutrient.GetName() + " may be used in 1 or more Supplement Labels", error,
                                   1);
        }
    }
    ReloadNutrients();
}
