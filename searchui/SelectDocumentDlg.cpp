/*
 * Runs the dialogs that pick stored documents for opening, delete them, or choose recipes and
 * ingredients. Each constructor fixes the kinds in m_kinds; OnInitDialog then runs a first search
 * unless rows were handed in or the automatic search is off, and fills the tree from m_results.
 * BuildSelectionCriteria reads the search text and picks the search mode from its form. The delete
 * dialog narrows each search in its Search override and routes OK and the Delete key to
 * DeleteSelected, which passes each chosen item through MayDelete and then searches again.
 */
#include "searchui/SelectDocumentDlg.h"

#include "foundation/persist/RecordLocks.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/SearchText.h"
#include "platform/mfc/WaitCursor.h"
#include "platform/win/WorkstationIdentity.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "searchui/SearchUiSettings.h"

#include "app/ControlHelpers.h"
#include "app/UlvoApp.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/services/ProgressDisplay.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The marker must not be empty, as an empty one is found at every position and the loop would not
// end.
std::string ReplaceAll(std::string text, const std::string& marker, const std::string& value)
{
    // The search resumes behind the inserted value, so a value that itself contains the marker is
    // not expanded again: "by %1" with the value "a%1" becomes "by a%1" and the loop stops.
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
    return text;
}

// The error headline of the Delete command of a kind.
std::string DeleteDialogHeadline(int kind)
{
    switch (kind) {
    case kKindPerson:
        return "Delete person documents.";
    case kKindRecipe:
        return "Delete recipe documents.";
    case kKindIngredient:
        return "Delete ingredient documents.";
    // kKindLabel (8) has no case of its own and lands here with any kind not listed above.
    default:
        return "Delete label documents.";
    }
}

} // namespace

std::string OpenDialogTitle(int kind)
{
    switch (kind) {
    case kKindPerson:
        return "Open Person";
    case kKindRecipe:
        return "Open Recipe";
    case kKindIngredient:
        return "Open Ingredient";
    case kKindLabel:
        return "Open Label";
    // A kind without a case, such as kKindOther (16), gets the bare verb.
    default:
        return "Open";
    }
}

std::string DeleteDialogTitle(int kind)
{
    switch (kind) {
    case kKindPerson:
        return "Delete Persons";
    case kKindRecipe:
        return "Delete Recipes";
    case kKindIngredient:
        return "Delete Ingredients";
    case kKindLabel:
        return "Delete Labels";
    default:
        return "Delete";
    }
}

// ---- CSelectDocumentDlg ----------------------------------------------------------

CSelectDocumentDlg::CSelectDocumentDlg(const std::string& title, int kind, const std::string& initialText,
                                       QWidget* parent)
    : CSelectBaseFoodDialog(title, initialText, 0, 0, parent)
{
    // m_kinds belongs to the base class, so it is set here and not in the initializer list.
    // GetFirstKind, and through it CodesAllowed, depends on this entry.
    m_kinds = {kind};
    // An ingredient dialog opens with an empty list and waits for a search, while the other kinds
    // list their items at once. SetAutoSearch can change this as long as it is called before the
    // dialog runs.
    m_autoSearch = kind == kKindIngredient ? 0 : 1;
}

// The mode starts as 9 and is replaced when the text has the form of a code, so
// InitSelectionCriteria has to come before the SetMode calls.
void CSelectDocumentDlg::BuildSelectionCriteria(CSelectionCriteria& criteria)
{
    UpdateData(true);
    InitSelectionCriteria(criteria, 9, GetFirstKind());
    // Without a search box the text kept in m_searchText is used instead.
    const std::string text = m_searchEdit != nullptr ? m_searchEdit->text().toStdString() : m_searchText;
    // The UPC test comes first and wins: a text that passes it gets mode 8 even if it is also a
    // plain number.
    if (IsValidUPCSearchText(text)) {
        criteria.SetMode(8);
    } else if (IsNumericText(text) && !ContainsDecimalPoint(text)) {
        // A whole number such as "1234" gives mode 10 only when ingredients are among the kinds;
        // "12.5" keeps mode 9.
        for (int kind : m_kinds) {
            if (kind == kKindIngredient)
                criteria.SetMode(10);
        }
    }
}

bool CSelectDocumentDlg::OnInitDialog()
{
    if (!CSelectBaseFoodDialog::OnInitDialog() && GetModalResult() == 0)
        return false;
    CSelectionCriteria criteria;
    BuildSelectionCriteria(criteria);
    m_openButton->setText(QStringLiteral("Select"));
    // Rows handed in through SetResults are shown as they are; a search would replace what the
    // user came back to.
    if (m_results.GetCount() == 0 && m_autoSearch == 1) {
        bool limit = false;
        Search(m_searchText, criteria, &limit);
        // The database is out of reach (said already): an empty dialog would
        // show the outage as a list with nothing in it, so the command ends.
        if (m_databaseLost) {
            EndDialog(mfc::IDCANCEL);
            return false;
        }
    }
    RefillTree();
    // The limit flag from Search is not read here. CheckSearchLimit works from the row count that
    // UpdateControls returns, so it also runs for rows that were handed in.
    CheckSearchLimit(UpdateControls());
    m_searchEdit->setFocus();
    return false;
}

// ---- CDeleteDocumentDlg ----------------------------------------------------------

bool CDeleteDocumentDlg::OnInitDialog()
{
    // This must run first because it sets the button's caption to "Select", which is replaced
    // below. Its call to Search is virtual and reaches the override of this class, so the first
    // list is already narrowed.
    CSelectDocumentDlg::OnInitDialog();
    m_openButton->setText(QStringLiteral("Delete"));
    // OK deletes and leaves the dialog open, so this button ends a session whose deletions are
    // already done; it undoes nothing.
    m_cancelButton->setText(QStringLiteral("Close"));
    return false;
}

bool CDeleteDocumentDlg::Search(const std::string& text, const CSelectionCriteria& criteria,
                                bool* limitReached)
{
    // The caller's criteria are const, so the mode is changed on a copy. Mode 4 becomes 6 and each
    // other mode 5, including the 8, 9 or 10 that BuildSelectionCriteria sets.
    CSelectionCriteria deletables(criteria);
    deletables.SetMode(criteria.GetMode() == 4 ? 6 : 5);
    return CSelectBaseFoodDialog::Search(text, deletables, limitReached);
}

// The checks run in a fixed order: access, lock, use by other records, open windows. The first one
// that refuses shows its message and ends the method, so the user sees one reason per item.
bool CDeleteDocumentDlg::MayDelete(const CBaseFoodItemData& item)
{
    _ConnectionPtr connection = searchui::OpenConnection();
    if (!connection)
        return false;
    // Deleting asks for full access: a level the database does not know
    // (-1) refuses as a read-only level does.
    if (searchui::GetItemAccessLevel(connection, item.GetKey()) < 2) {
        mfc::AfxMessageBox("You do not have access to delete this item", mfc::MB_OK | mfc::MB_ICONERROR,
                           this);
        return false;
    }
    CLockedRecordInfo lock;
    lock.Key = item.GetKey();
    bool locked = false;
    if (CPersist::GetItemLock(connection, lock, locked) == 0 && locked) {
        // Only a lock of this run is another window of this program: another
        // copy of the program, even under the same user, is another holder.
        if (!CPersist::HoldsLock(lock, searchui::GetLogonUserName(), win::GetProgramRunId())) {
            mfc::AfxMessageBox(
                ReplaceAll("This record is in use by %1, and cannot be deleted.  ", "%1",
                           CPersist::DescribeLockHolder(lock, CPersist::OwnLockLogin(connection))),
                mfc::MB_OK, this);
        } else {
            mfc::AfxMessageBox(
                "This record is currently being used in another window.\n\nYou must first close "
                "the record before trying to delete it.",
                mfc::MB_OK, this);
        }
        return false;
    }
    // Reached only when no lock stands in the way. A freed lock is announced, and the remaining
    // checks still decide.
    if (!lock.FreedHolder.empty())
        mfc::AfxMessageBox(CPersist::DescribeFreedLock(lock, item.GetName()),
                           mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
    long count = 0;
    std::vector<std::string> names;
    if (CPersist::GetItemsUsingItem(connection, count, names, item.GetKey()) == 0 && count > 0) {
        std::string text =
            "The item \"" + item.GetName() + "\" is used by " + std::to_string(count) +
            " other record(s).\nYou will need to first remove all references to this item before "
            "it can be deleted.\n\nRecords using this item:\n";
        // At most five names are listed, and fewer if the query returned fewer; the headline count
        // comes from count, not from the size of the list.
        for (std::size_t i = 0; i < names.size() && i < 5; ++i)
            text += "\t" + names[i] + "\n";
        // With count 5 there is no closing line, with 6 it reads "...and 1 more item." and with 7
        // "...and 2 more items."
        if (count > 5) {
            text += "\t...and " + std::to_string(count - 5) + " more";
            text += count < 7 ? " item." : " items.";
        }
        mfc::AfxMessageBox(text, mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return false;
    }
    // A window may show the item without the database knowing it yet (added
    // to a recipe and not saved): deleted, the window would go on showing its
    // data, and its save would store a row of a food no longer there.
    if (CUlvoApp* app = GetUlvoApp()) {
        // The initializer keeps the window's description for the message; an empty one means that
        // no window shows the item.
        if (const std::string window = app->DescribeWindowShowing(item.GetKey()); !window.empty()) {
            mfc::AfxMessageBox("The item \"" + item.GetName() + "\" is shown in the open window of " +
                                   window + ".\n\nRemove it there, or close that window, before deleting it.",
                               mfc::MB_OK | mfc::MB_ICONWARNING, this);
            return false;
        }
    }
    return true;
}

// Works on copies of the chosen rows, asks once for the whole batch, and treats each item on its
// own, so one refusal does not stop the others.
void CDeleteDocumentDlg::DeleteSelected()
{
    mfc::CWaitCursor wait;
    SaveColumnPrefs();
    // Both results are reset before the early returns, so a run that ends without deleting does
    // not report the items of the run before.
    m_selected.clear();
    m_deleted = 0;
    if (m_tree->GetRowCount() == 0)
        return;
    for (int i = 0; i < m_tree->GetSelectedCount(); ++i) {
        // Selected rows whose data is not an item are passed over; a selection of only such rows
        // ends below without a question.
        if (auto* data = dynamic_cast<CBaseFoodItemData*>(m_tree->GetSelectedItemData(i)))
            m_selected.push_back(*data);
    }
    if (m_selected.empty())
        return;
    if (mfc::AfxMessageBox(LoadResourceString(IDS_CONFIRM_DELETE_ITEMS), mfc::MB_YESNO | mfc::MB_ICONWARNING,
                           this) != mfc::IDYES)
        return;

    CUlvoApp* app = GetUlvoApp();
    // There is no progress display without the application object, hence the null tests in the
    // loop.
    CIProgressDisplay* progress = app != nullptr ? app->BeginProgress("Deleting") : nullptr;
    const int n = static_cast<int>(m_selected.size());
    for (int i = 0; i < n; ++i) {
        // Cancelling takes effect between items: what was deleted before stays deleted, and the
        // new search below still runs.
        if (progress != nullptr && progress->IsCancelled())
            break;
        // The deletion is given this row's key and data type with the yield key fixed at 1, the
        // key of an item row, whichever row was chosen.
        const CBaseFoodItemData& item = m_selected[static_cast<std::size_t>(i)];
        // The item is named while its checks may stop to ask.
        if (progress != nullptr)
            progress->SetText("Deleting record " + std::to_string(i + 1) + " of " + std::to_string(n) + "\n" +
                              item.GetName());
        // With three items chosen and the second refused, the loop goes on to the third and
        // m_deleted can still reach 2.
        if (!MayDelete(item))
            continue;
        _ConnectionPtr connection = searchui::OpenConnection();
        if (!connection)
            continue;
        // Each item in a transaction of its own: a failure leaves the items
        // deleted before it deleted and this one whole.
        if (CUlvoApp::DeleteDocument(connection, CItemKey(item.GetKey(), 1, item.GetDataType()),
                                     item.GetName()))
            ++m_deleted;
    }
    // The loop is left only by its end or by break, so each BeginProgress is matched here, before
    // the search starts.
    if (app != nullptr)
        app->EndProgress();

    // Searching again brings m_results up to date, since the tree is refilled from it below.
    if (m_autoSearch == 1) {
        CSelectionCriteria criteria;
        BuildSelectionCriteria(criteria);
        bool limit = false;
        Search(m_searchText, criteria, &limit);
        if (limit)
            ShowStopShowInfoMessage("Search found more items than search limit allows.");
    }
    m_tree->Refill(m_results, m_expandYields);
    // The Delete key is handled only while the tree receives it, so the focus goes back there for
    // the next deletion.
    m_tree->setFocus();
    UpdateControls();
}

bool CDeleteDocumentDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only the Delete key deletes: a typed full stop is no command.
    if (watched == m_tree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelected();
        // True ends the handling of the key press, so the tree does not act on it as well.
        return true;
    }
    return CSelectDocumentDlg::eventFilter(watched, event);
}

// ---- CSelectRecipeOrIngredientDialog ----------------------------------------------

CSelectRecipeOrIngredientDialog::CSelectRecipeOrIngredientDialog(const std::string& title,
                                                                 const std::string& initialText,
                                                                 const CSelectionCriteria& criteria,
                                                                 int startWithMoreSearch,
                                                                 int startWithNutrientSearch)
    : CSelectBaseFoodDialog(title, initialText, startWithMoreSearch, startWithNutrientSearch, nullptr)
{
    // The dialog keeps its own copy of the criteria, because BuildSelectionCriteria and the first
    // search both read it later. Item type 1 stands for ingredients and 2 for recipes; with both
    // present, ingredients come first and are what GetFirstKind returns.
    m_criteria.Assign(criteria);
    if (m_criteria.GetItemTypes().HasKey(1))
        m_kinds.push_back(kKindIngredient);
    if (m_criteria.GetItemTypes().HasKey(2))
        m_kinds.push_back(kKindRecipe);
}

void CSelectRecipeOrIngredientDialog::BuildSelectionCriteria(CSelectionCriteria& criteria)
{
    UpdateData(true);
    // The kinds are rebuilt on each call; without the clear, every search would append them once
    // more.
    m_kinds.clear();
    int bits = 0;
    if (m_criteria.GetItemTypes().HasKey(1)) {
        m_kinds.push_back(kKindIngredient);
        bits |= kKindIngredient;
    }
    if (m_criteria.GetItemTypes().HasKey(2)) {
        m_kinds.push_back(kKindRecipe);
        bits |= kKindRecipe;
    }
    // Both kinds together give the bits 4 | 2 = 6, recipes alone give 2.
    InitSelectionCriteria(criteria, 9, bits);
    const std::string text = m_searchEdit != nullptr ? m_searchEdit->text().toStdString() : m_searchText;
    // The same order as in CSelectDocumentDlg: UPC before plain number. A whole number keeps mode
    // 9 when only recipes are allowed.
    if (IsValidUPCSearchText(text))
        criteria.SetMode(8);
    else if (IsNumericText(text) && !ContainsDecimalPoint(text) && (bits & kKindIngredient) != 0)
        criteria.SetMode(10);
}

bool CSelectRecipeOrIngredientDialog::OnInitDialog()
{
    if (!CSelectBaseFoodDialog::OnInitDialog() && GetModalResult() == 0)
        return false;
    m_openButton->setText(QStringLiteral("Select"));
    // When the dialog was asked to start with one of the special searches, the plain first search
    // is left out.
    const bool started = m_startWithMoreSearch != 0 || m_startWithNutrientSearch != 0;
    const bool searching = !started && m_results.GetCount() == 0 && m_autoSearch == 1;
    if (searching) {
        bool limit = false;
        // The first search uses the caller's criteria as they were passed in;
        // BuildSelectionCriteria is not involved here.
        Search(m_searchText, CSelectionCriteria(m_criteria), &limit);
        // The database is out of reach (said already): the picker would show
        // the outage as a list with nothing in it, so the command ends.
        if (m_databaseLost) {
            EndDialog(mfc::IDCANCEL);
            return false;
        }
    }
    RefillTree();
    // Nothing was searched for: the rows are all there are, and the keyboard
    // waits in the search box for what the user wants.
    if (searching && m_searchText.empty())
        m_searchEdit->setFocus();
    // The controls are updated in every case; only the check of the count depends on a search
    // having run.
    const int rows = UpdateControls();
    // Rows handed in were checked when they were found.
    if (searching)
        CheckSearchLimit(rows);
    return false;
}

// ---- Entry points -------------------------------------------------------------------

std::vector<CItemKey> RunOpenDocumentDialog(int kind, QWidget* parent)
{
    COpenDocumentDlg dialog(OpenDialogTitle(kind), kind, "", parent);
    if (kind == kKindLabel)
        dialog.SetPreviewEnabled(0);
    std::vector<CItemKey> chosen;
    if (dialog.DoModal() != mfc::IDOK)
        return chosen;
    // The rows are read from the dialog object, which outlives its window until this function
    // returns.
    for (int i = 0; i < dialog.GetSelectedCount(); ++i)
        chosen.push_back(dialog.GetSelectedItemKey(i));
    return chosen;
}

void RunDeleteDocumentDialog(int kind, QWidget* parent)
{
    // Failures while deleting are reported under the command's headline.
    GetApplicationServices().GetErrorHandler().SetFailedAction(DeleteDialogHeadline(kind));
    CDeleteDocumentDlg dialog(DeleteDialogTitle(kind), kind, "", parent);
    // The constructor turns the automatic search off for ingredients; here every kind lists its
    // items at once and searches again after deleting.
    dialog.SetAutoSearch(1);
    dialog.SetPreviewEnabled(kind == kKindLabel ? 0 : 1);
    dialog.DoModal();
}
