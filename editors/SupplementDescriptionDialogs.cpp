/*
 * Runs two modal dialogs over the descriptions stored for a supplement item: a text editor, and a
 * picker that opens this editor for new and changed texts. The picker writes to the database first
 * and touches the caller's array after the write has succeeded, so a failed statement leaves the
 * array as it was. FillList then sorts the array and rebuilds the rows from it; row 0 is "<NONE>"
 * and row n stands for entry n - 1, a mapping the handlers depend on. Cancel does not take back
 * what New, Edit or Delete have stored.
 */
#include "editors/SupplementDescriptionDialogs.h"

#include "foundation/dataaccess/APIException.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Counted as QString counts, in UTF-16 units. The message in OnTextChanged spells the number out
// and has to follow a change here.
constexpr int kMaxDescription = 4000;

// Auto-default is off so that Enter does not press whichever button has the focus. A dialog that
// wants Enter to confirm sets its default button itself, as the list dialog does with OK.
QPushButton* Button(QWidget* parent, const char* text, int id, const char* name)
{
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setAutoDefault(false);
    mfc::SetDlgCtrlID(button, id, name);
    return button;
}

// Case-blind ascending order of the texts, as the list shows them.
void SortForList(CSupplementDescriptionArray& list)
{
    // The array is read out into a vector, emptied and filled again in the new order. The sort is
    // stable, so texts that differ only in case, such as "Zinc" and "ZINC", keep their earlier
    // order from one refill to the next.
    std::vector<CSupplementDescription> entries;
    CSupplementDescription description;
    for (int i = 0; i < list.GetCount(); ++i) {
        list.GetAt(i, description);
        entries.push_back(description);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return QString::fromStdString(a.GetText())
                   .compare(QString::fromStdString(b.GetText()), Qt::CaseInsensitive) < 0;
    });
    list.Clear();
    for (const auto& entry : entries)
        list.Add(entry);
}

// Rethrows the exception being handled to learn its type, so it may be called only from inside a
// catch block. With no exception being handled, the bare throw would end the program through
// std::terminate.
std::string FailureText()
{
    try {
        throw;
    } catch (const daxLayer::CAPIException& failure) {
        return failure.GetAPIExceptionText();
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "Unknown error. ";
    }
}

} // namespace

// ---- CSupplementDescriptionDialog ---------------------------------------------------------------

CSupplementDescriptionDialog::CSupplementDescriptionDialog(CSupplementDescription& description,
                                                           QWidget* parent)
    : mfc::CDialog(IDD_SUPPLEMENT_DESCRIPTION, parent), m_description(description)
{
}

// Creates m_edit and m_ok, which OnInitDialog and OnTextChanged use without a null check, so it
// has to run before both.
void CSupplementDescriptionDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Supplement Description Dialog"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Description:"), this));
    m_edit = new QPlainTextEdit(this);
    KORVANA_SET_ID(m_edit, IDC_SD_DESCRIPTION);
    m_edit->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 220, 60).size());
    column->addWidget(m_edit, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_ok = Button(this, "OK", mfc::IDOK, "IDOK");
    buttons->addWidget(m_ok);
    buttons->addWidget(Button(this, "Cancel", mfc::IDCANCEL, "IDCANCEL"));
    column->addLayout(buttons);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
}

bool CSupplementDescriptionDialog::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    m_text = QString::fromStdString(m_description.GetText());
    {
        // Loading must not count as typing: without the blocker, textChanged would run
        // OnTextChanged, which writes into the description.
        const QSignalBlocker blocker(m_edit);
        m_edit->setPlainText(m_text);
    }
    m_ok->setEnabled(!m_text.isEmpty());
    m_edit->setFocus();
    return true;
}

// Writes each accepted text into the caller's description at once, not on OK. After Cancel that
// object still holds the edited text, so a caller passes a copy and drops it unless DoModal
// returns IDOK.
void CSupplementDescriptionDialog::OnTextChanged()
{
    const QString typed = m_edit->toPlainText();
    // Exactly 4000 units are accepted. At 4001 the box goes back to m_text, the last accepted text
    // or, before a first edit, the loaded one.
    if (typed.size() <= kMaxDescription) {
        m_text = typed;
        m_description.SetText(typed.toStdString());
    } else {
        mfc::AfxMessageBox("Description must be less than or equal to 4000 characters.",
                           mfc::MB_OK | mfc::MB_ICONERROR, this);
        // Putting the old text back is a change of the box too. Unblocked, it would run this
        // handler again from within itself.
        const QSignalBlocker blocker(m_edit);
        m_edit->setPlainText(m_text);
    }
    // Asks the description and not the typed text, because after a refusal the box shows the
    // earlier text again.
    m_ok->setEnabled(!m_description.GetText().empty());
}

// ---- CSupplementDescriptionListDialog -----------------------------------------------------------

CSupplementDescriptionListDialog::CSupplementDescriptionListDialog(_ConnectionPtr connection, int language,
                                                                   const CSupplementItemKey& itemKey,
                                                                   int selectKey,
                                                                   CSupplementDescriptionArray& list,
                                                                   QWidget* parent)
    : mfc::CDialog(IDD_SUPPLEMENT_DESCRIPTION_LIST, parent), m_connection(std::move(connection)),
      m_language(language), m_itemKey(itemKey), m_selectKey(selectKey), m_list(list)
{
}

void CSupplementDescriptionListDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Select Description"));
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout();
    left->addWidget(new QLabel(QStringLiteral("Description List:"), this));
    m_listControl = new QListWidget(this);
    KORVANA_SET_ID(m_listControl, IDC_SDL_LIST);
    m_listControl->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listControl->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 200, 110).size());
    left->addWidget(m_listControl, 1);
    row->addLayout(left, 1);
    auto* buttons = new QVBoxLayout();
    auto* ok = Button(this, "OK", mfc::IDOK, "IDOK");
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(Button(this, "Cancel", mfc::IDCANCEL, "IDCANCEL"));
    buttons->addSpacing(mfc::MapDialogRect(this, 0, 0, 0, 8).height());
    auto* add = Button(this, "&New...", IDC_SDL_NEW, "IDC_SDL_NEW");
    m_edit = Button(this, "&Edit...", IDC_SDL_EDIT, "IDC_SDL_EDIT");
    m_delete = Button(this, "&Delete", IDC_SDL_DELETE, "IDC_SDL_DELETE");
    buttons->addWidget(add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    row->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_listControl, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    // Needed beside currentRowChanged: a Ctrl+click can clear the selection while the current row
    // stays the same.
    connect(m_listControl, &QListWidget::itemClicked, this, [this] { OnListClick(); });
    connect(m_listControl, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnListDoubleClick(m_listControl->row(item)); });
}

bool CSupplementDescriptionListDialog::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    FillList(m_selectKey);
    // By the MFC convention, false says that the focus has been set already; FillList has given it
    // to the list.
    return false;
}

// Returns -1 with nothing selected and 0 for "<NONE>". A larger row n belongs to entry n - 1 of
// m_list.
int CSupplementDescriptionListDialog::SelectedRow() const
{
    const QList<QListWidgetItem*> selected = m_listControl->selectedItems();
    return selected.isEmpty() ? -1 : m_listControl->row(selected.first());
}

CSupplementDescription CSupplementDescriptionListDialog::EmptyDescription() const
{
    CSupplementDescription empty;
    empty.SetLanguage(m_language);
    return empty;
}

// Sorts before it builds the rows, so that rows and entries stay in step. A key selects its entry;
// -1 means no key, and the selection is then worked out from the row selected before the refill.
void CSupplementDescriptionListDialog::FillList(int key)
{
    SortForList(m_list);
    CSupplementDescription description;
    // Must come before the clear below, which wipes the old selection. With A, B, C listed and B
    // deleted from row 2, entry 1 is now C, so C is selected in row 2. If C was deleted from row
    // 3, there is no entry 2 and "<NONE>" is selected. On opening, the control is still empty and
    // -1 also ends at "<NONE>".
    if (key == -1) {
        // After a deletion the row now at the same place stays selected.
        const int row = SelectedRow();
        if (row > 0 && m_list.GetAt(row - 1, description))
            key = description.GetDescriptionKey();
    }
    // Holds back currentRowChanged until the function ends, so the buttons are not updated for
    // half-built lists. That is why UpdateButtons is called by hand below.
    const QSignalBlocker blocker(m_listControl);
    m_listControl->clear();
    m_listControl->addItem(QStringLiteral("<NONE>"));
    // Zero is the "<NONE>" row and also means not found yet, so the first entry with the key wins
    // and an unknown key falls back to "<NONE>".
    int select = 0;
    for (int i = 0; i < m_list.GetCount(); ++i) {
        m_list.GetAt(i, description);
        m_listControl->addItem(QString::fromStdString(description.GetText()));
        if (key != -1 && description.GetDescriptionKey() == key && select == 0)
            select = i + 1;
    }
    m_listControl->setCurrentRow(select);
    // SelectedRow reads the selection, not the current row, so the row is marked as selected
    // explicitly.
    m_listControl->item(select)->setSelected(true);
    UpdateButtons();
    m_listControl->setFocus();
}

void CSupplementDescriptionListDialog::UpdateButtons()
{
    const int row = SelectedRow();
    const bool entry = row > 0;
    m_edit->setEnabled(entry);
    m_delete->setEnabled(entry);
}

// A click that leaves nothing selected falls back to "<NONE>". UpdateButtons is called as well,
// because currentRowChanged stays silent when row 0 was current already.
void CSupplementDescriptionListDialog::OnListClick()
{
    if (SelectedRow() <= 0) {
        m_listControl->setCurrentRow(0);
        UpdateButtons();
    }
}

// Takes the row that was double-clicked and closes through the base class. This class's own OnOK
// would work out the choice again from the selection.
void CSupplementDescriptionListDialog::OnListDoubleClick(int row)
{
    if (row < 0 || row >= m_listControl->count())
        return;
    CSupplementDescription chosen;
    if (row == 0 || !m_list.GetAt(row - 1, chosen))
        chosen = EmptyDescription();
    m_chosen = chosen;
    mfc::CDialog::OnOK();
}

// Having nothing selected counts as "<NONE>". The choice is recorded before the base class closes
// the dialog, for GetSelectedDescription to return afterwards.
void CSupplementDescriptionListDialog::OnOK()
{
    const int row = SelectedRow();
    CSupplementDescription chosen;
    if (row <= 0 || !m_list.GetAt(row - 1, chosen))
        chosen = EmptyDescription();
    m_chosen = chosen;
    mfc::CDialog::OnOK();
}

// True means the text was confirmed. The description is edited in place even when it was not, so
// OnNew and OnEdit pass local objects.
bool CSupplementDescriptionListDialog::RunTextDialog(CSupplementDescription& description)
{
    if (m_editor)
        return m_editor(description, this);
    CSupplementDescriptionDialog dialog(description, this);
    return dialog.DoModal() == mfc::IDOK;
}

// Each step can stop the rest: the text is entered, compared with the list, stored, and only then
// added and selected. The array and m_listChanged stay untouched on every early return.
void CSupplementDescriptionListDialog::OnNew()
{
    CSupplementDescription description(m_itemKey, m_language, "");
    if (!RunTextDialog(description))
        return;
    if (m_list.ContainsText(description.GetText())) {
        mfc::AfxMessageBox("That description already exists", mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return;
    }
    CSupplementDescription saved;
    std::string error;
    if (m_connection == nullptr) {
        mfc::AfxMessageBox("Failed to save new description to DB", mfc::MB_OK | mfc::MB_ICONERROR, this);
        return;
    }
    // A description whose row could not be written is not offered: choosing
    // it would link the label to nothing.
    if (CreateAndSaveDescription(m_connection, m_itemKey, m_language, description.GetText(), saved, error) !=
        0) {
        mfc::AfxMessageBox(error, mfc::MB_OK | mfc::MB_ICONERROR, this);
        return;
    }
    // The saved object goes into the list, not the typed one, because FillList finds the new row
    // by the saved key.
    m_list.Add(saved);
    FillList(saved.GetDescriptionKey());
    m_listChanged = 1;
}

// Works on a copy of the entry. The entry itself is replaced only after the UPDATE has gone
// through, so a refused or failed edit leaves the list as it was.
void CSupplementDescriptionListDialog::OnEdit()
{
    const int row = SelectedRow();
    CSupplementDescription edited;
    if (row <= 0 || !m_list.GetAt(row - 1, edited)) {
        mfc::AfxMessageBox("No item is selected", mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return;
    }
    if (!RunTextDialog(edited))
        return;
    if (m_list.ContainsText(edited.GetText())) {
        mfc::AfxMessageBox("That description already exists", mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return;
    }
    if (m_connection == nullptr) {
        mfc::AfxMessageBox("Failed to save edited description to DB", mfc::MB_OK | mfc::MB_ICONERROR, this);
        return;
    }
    try {
        // Bound by position: the text fills the first question mark and the key the second. The
        // key does not change, so label items linked to this row stay linked and get the new text.
        const std::vector<ado::Variant> params{ado::Variant::FromUtf8(edited.GetText()),
                                               ado::Variant::FromI4(edited.GetDescriptionKey())};
        daxLayer::ExecuteSQLnoResults(m_connection,
                                      L"UPDATE SupplementLabelDescription SET Description = ? "
                                      L"WHERE SupplementLabelDescriptionKey = ?",
                                      params);
    } catch (...) {
        mfc::AfxMessageBox("Failed to save edited description to database.", mfc::MB_OK | mfc::MB_ICONERROR,
                           this);
        return;
    }
    // The row number still fits, since nothing has reordered the array since it was read. The
    // edited entry is appended and FillList sorts it into its place.
    m_list.RemoveAt(row - 1);
    m_list.Add(edited);
    FillList(edited.GetDescriptionKey());
    m_listChanged = 1;
}

void CSupplementDescriptionListDialog::OnDelete()
{
    const int row = SelectedRow();
    CSupplementDescription doomed;
    if (row <= 0 || !m_list.GetAt(row - 1, doomed))
        return;
    if (m_connection == nullptr) {
        mfc::AfxMessageBox("Failed to save edited description to DB", mfc::MB_OK | mfc::MB_ICONERROR, this);
        return;
    }
    const long key = doomed.GetDescriptionKey();
    bool inTransaction = false;
    try {
        // Every label item that uses the text is named, one name per link,
        // and the user decides; then the links and the text go together.
        _RecordsetPtr users = daxLayer::ExecuteSQLwithResults(
            m_connection,
            L"SELECT f.Description AS Name FROM SupplementLabelItemDescriptionBridge b "
            L"JOIN SupplementLabelItem i ON i.SupplementLabelItemKey = b.SupplementLabelItemKey "
            L"JOIN SupplementLabel l ON l.SupplementLabelKey = i.SupplementLabelKey "
            L"LEFT JOIN BaseFoodName f ON f.PrimaryKey = l.PrimaryKey "
            L"WHERE b.SupplementLabelDescriptionKey = ? ORDER BY b.TableKey",
            {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
        // The count covers every link, the names only those that have one: the LEFT JOIN yields a
        // row even without a food name. Links named A, nothing and B give "A, B" and a count of 3.
        std::string names;
        int count = 0;
        while (!users->GetEndOfFile()) {
            std::string name;
            daxLayer::GetField(users, L"Name", name, std::string());
            if (!name.empty())
                names += (names.empty() ? "" : ", ") + name;
            ++count;
            users->MoveNext();
        }
        // Tests the count and not the names, so the question is asked even when none of the links
        // has a name.
        if (count > 0) {
            const std::string question = "The following items share this description. " + names +
                                         "\n\nDo you still wish to delete it?";
            if (mfc::AfxMessageBox(question, mfc::MB_YESNO | mfc::MB_ICONWARNING, this) != mfc::IDYES)
                return;
        }
        // Begun only after the user has answered, so that no transaction stays open while the
        // question waits. The flag is set after BeginTrans has returned, so a failure in it is not
        // followed by a rollback.
        m_connection->BeginTrans();
        inTransaction = true;
        // The links go before the text they point to, so that no link refers to a missing
        // description at any point.
        daxLayer::DeleteFromTable(m_connection, key, L"SupplementLabelItemDescriptionBridge",
                                  L"SupplementLabelDescriptionKey");
        daxLayer::DeleteFromTable(m_connection, key, L"SupplementLabelDescription",
                                  L"SupplementLabelDescriptionKey");
        m_connection->CommitTrans();
        inTransaction = false;
    } catch (...) {
        const std::string reason = FailureText();
        if (inTransaction) {
            // A rollback that fails as well is swallowed, so that the message below still reports
            // the first failure.
            try {
                m_connection->RollbackTrans();
            } catch (...) {
            }
        }
        mfc::AfxMessageBox("Failed to delete description : " + reason, mfc::MB_OK | mfc::MB_ICONERROR, this);
        return;
    }
    // Reached only after the commit. Passing -1 keeps the selection at the same place in the list.
    m_list.RemoveAt(row - 1);
    FillList(-1);
    m_listChanged = 1;
}
