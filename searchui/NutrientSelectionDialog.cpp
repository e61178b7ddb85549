/*
 * Lets the user build an ordered list of nutrients from the available ones, optionally grouped
 * under category headers. Handlers change m_selection first, then refill the lists from it,
 * restore the current row and update the buttons. The first nutrients of the selection, as many as
 * its primary count says, can form a section ahead of the categories, and moves, removals and
 * drops adjust that count. With headers shown, a row number need not be a position in m_selection,
 * so the code goes from one to the other by nutrient key.
 */
#include "searchui/NutrientSelectionDialog.h"

#include "labelmodel/options/LabelOptionKinds.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientListOrder.h"
#include "resources/resource.h"
#include "searchui/SearchUiSettings.h"
#include "settings/Preferences.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kHeaderColor(190, 220, 255);

} // namespace

CSelectedNutrientsListBox::CSelectedNutrientsListBox(CNutrientSelectionDialog* dialog,
                                                     CNutrientListItemOleDropTarget* target, QWidget* parent)
    : CReorderableListBox(nullptr, target, parent), m_dialog(dialog)
{
}

// The list has already moved its row when this is called. The dialog must still bring m_selection
// into line, because the next refill is made from there.
void CSelectedNutrientsListBox::OnItemDropped(int newRow)
{
    m_dialog->OnItemDropped(newRow);
}

CNutrientListItemOleDropTarget* CNutrientSelectionDialog::MakeSelectedDropTarget()
{
    return new CNutrientListItemOleDropTarget;
}

// The dialog edits its own copy of the selection, so the caller's stays untouched and the result
// is fetched afterwards.
CNutrientSelectionDialog::CNutrientSelectionDialog(const CNutrientSelection& selection, int showCategories,
                                                   int allowReorder, QWidget* parent)
    : CUlvoDialog(IDD_NUTRIENT_SELECTION, parent), m_selection(selection), m_showCategories(showCategories),
      m_allowReorder(allowReorder)
{
}

void CNutrientSelectionDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Nutrient Selection"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Available Nutrients:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selected Nutrients:"), this), 0, 2);
    m_available = new QListWidget(this);
    m_available->setSelectionMode(QAbstractItemView::ExtendedSelection);
    KORVANA_SET_ID(m_available, IDC_NUTSEL_AVAILABLE);
    m_chosen = new CSelectedNutrientsListBox(this, MakeSelectedDropTarget(), this);
    m_chosen->setSelectionMode(QAbstractItemView::SingleSelection);
    KORVANA_SET_ID(m_chosen, IDC_NUTSEL_SELECTED);
    const QRect listSize = mfc::MapDialogRect(this, 0, 0, 120, 160);
    m_available->setMinimumSize(listSize.size());
    m_chosen->setMinimumSize(listSize.size());
    grid->addWidget(m_available, 1, 0);
    grid->addWidget(m_chosen, 1, 2);

    auto makeButton = [this](const char* icon, const char* tip, int id, const char* name) {
        const QIcon picture = QIcon::fromTheme(QString::fromLatin1(icon));
        // Without the icon theme the button says what it does.
        auto* button =
            new QPushButton(picture, picture.isNull() ? QString::fromLatin1(tip) : QString(), this);
        button->setToolTip(QString::fromLatin1(tip));
        // Otherwise Qt could let one of these buttons take the Enter key from OK.
        button->setAutoDefault(false);
        mfc::SetDlgCtrlID(button, id, name);
        return button;
    };
    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    m_add = makeButton("go-next", "Add", IDC_NUTSEL_ADD, "IDC_NUTSEL_ADD");
    m_remove = makeButton("go-previous", "Remove", IDC_NUTSEL_REMOVE, "IDC_NUTSEL_REMOVE");
    m_removeAll = makeButton("go-first", "Remove All", IDC_NUTSEL_REMOVE_ALL, "IDC_NUTSEL_REMOVE_ALL");
    middle->addWidget(m_add);
    middle->addWidget(m_remove);
    middle->addWidget(m_removeAll);
    middle->addStretch(1);
    grid->addLayout(middle, 1, 1);
    auto* right = new QVBoxLayout;
    right->addStretch(1);
    m_up = makeButton("go-up", "Move Up", IDC_NUTSEL_UP, "IDC_NUTSEL_UP");
    m_down = makeButton("go-down", "Move Down", IDC_NUTSEL_DOWN, "IDC_NUTSEL_DOWN");
    right->addWidget(m_up);
    right->addWidget(m_down);
    right->addStretch(1);
    grid->addLayout(right, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid, 1);

    auto* checks = new QHBoxLayout;
    auto* categories = new QCheckBox(QStringLiteral("Show Categories"), this);
    KORVANA_SET_ID(categories, IDC_NUTSEL_SHOW_CATEGORIES);
    m_sortBox = new QCheckBox(QStringLiteral("Sort Ascending"), this);
    KORVANA_SET_ID(m_sortBox, IDC_NUTSEL_SORT_ASCENDING);
    checks->addWidget(categories);
    checks->addWidget(m_sortBox);
    checks->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    KORVANA_SET_ID(ok, IDC_NUTSEL_OK);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    mfc::SetDlgCtrlID(cancel, mfc::IDCANCEL, "IDCANCEL");
    checks->addWidget(ok);
    checks->addWidget(cancel);
    outer->addLayout(checks);

    BeginMessageMap();
    OnCommand(IDC_NUTSEL_ADD, [this]() { AddSelectedNutrients(); });
    OnCommand(IDC_NUTSEL_REMOVE, [this]() { RemoveSelectedNutrient(); });
    OnCommand(IDC_NUTSEL_REMOVE_ALL, [this]() { RemoveAll(); });
    OnCommand(IDC_NUTSEL_UP, [this]() { MoveUp(); });
    OnCommand(IDC_NUTSEL_DOWN, [this]() { MoveDown(); });
    OnCommand(IDC_NUTSEL_SHOW_CATEGORIES, [this]() { OnShowCategories(); });
    OnCommand(IDC_NUTSEL_SORT_ASCENDING, [this]() { OnSortAscending(); });
    OnCommand(IDC_NUTSEL_OK, [this]() { OnOK(); });
    // Connected last, because UpdateButtons uses both lists and all five side buttons. Clearing a
    // list can fire these signals too, so UpdateButtons has to cope with an empty or half-filled
    // list.
    QObject::connect(m_available, &QListWidget::itemDoubleClicked, this,
                     [this]() { AddSelectedNutrients(); });
    QObject::connect(m_available, &QListWidget::itemSelectionChanged, this, [this]() { UpdateButtons(); });
    QObject::connect(m_chosen, &QListWidget::currentRowChanged, this, [this]() { UpdateButtons(); });
}

void CNutrientSelectionDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Check(dx, IDC_NUTSEL_SHOW_CATEGORIES, m_showCategories);
    mfc::DDX_Check(dx, IDC_NUTSEL_SORT_ASCENDING, m_sortAscending);
}

bool CNutrientSelectionDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    m_sortBox->setVisible(m_showCategories != 1);
    m_sortAscending = searchui::Preferences().NutrientsToViewSortOrder;
    UpdateData(false);
    FillAvailableList();
    FillSelectedList();
    m_chosen->SetDragEnabled(m_allowReorder != 0);
    if (m_allowReorder == 0) {
        m_up->setEnabled(false);
        m_down->setEnabled(false);
    }
    UpdateButtons();
    return true;
}

// A row outside the list counts as no header, so callers may ask about the row after the last
// without checking.
bool CNutrientSelectionDialog::IsHeader(const QListWidget* list, int row)
{
    return row >= 0 && row < list->count() && IsNutrientCategoryKey(RowKey(list, row));
}

int CNutrientSelectionDialog::RowKey(const QListWidget* list, int row)
{
    if (row < 0 || row >= list->count())
        return -1;
    return list->item(row)->data(Qt::UserRole).toInt();
}

void CNutrientSelectionDialog::AddRow(QListWidget* list, int key)
{
    auto* item =
        new QListWidgetItem(QString::fromStdString(vdk::GetNutrientDisplayName(key, false, nullptr)));
    item->setData(Qt::UserRole, key);
    if (IsNutrientCategoryKey(key)) {
        item->setBackground(kHeaderColor);
        item->setForeground(Qt::black);
    }
    list->addItem(item);
}

// Refills the available nutrients and then selects a row near the old one, so that adding can go
// on from there. The row number is taken before clear(), which deletes the items.
void CNutrientSelectionDialog::FillAvailableList()
{
    const QList<QListWidgetItem*> selected = m_available->selectedItems();
    const int remembered = selected.isEmpty() ? -1 : m_available->row(selected.front());
    m_available->clear();
    const CNutrientListOrder order(m_showCategories == 1, m_sortAscending != 0);
    CNutrientKeySource source(&m_selection);
    const CLongVector keys = GetSortedNutrientKeys(order, &source, nullptr);
    for (int i = 0; i < keys.GetCount(); ++i)
        AddRow(m_available, keys.GetAt(i));
    if (remembered >= 0 && m_available->count() > 0) {
        // With row 7 remembered and six rows left, row 5 is chosen. A header is passed over for
        // the row beneath it, if there is one.
        int row = std::min(remembered, m_available->count() - 1);
        if (IsHeader(m_available, row) && row + 1 < m_available->count())
            ++row;
        m_available->item(row)->setSelected(true);
        m_available->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    }
}

// With grouping on, category keys come along with the nutrients and AddRow shows them as headers.
// Clearing loses the current row, so callers that want one set it again.
void CNutrientSelectionDialog::FillSelectedList()
{
    m_chosen->clear();
    const CLongVector keys = m_selection.GetNutrientKeys(m_showCategories == 1, nullptr);
    for (int i = 0; i < keys.GetCount(); ++i)
        AddRow(m_chosen, keys.GetAt(i));
}

// Finds a key's row again after a refill. The result is -1 when the key isn't listed, and passing
// that to setCurrentRow leaves no current row.
int CNutrientSelectionDialog::FindSelectedRow(int key) const
{
    for (int row = m_chosen->count() - 1; row >= 0; --row) {
        if (RowKey(m_chosen, row) == key)
            return row;
    }
    return -1;
}

void CNutrientSelectionDialog::UpdateButtons()
{
    const int current = m_chosen->currentRow();
    m_remove->setEnabled(current >= 0 && !IsHeader(m_chosen, current));
    m_add->setEnabled(!m_available->selectedItems().isEmpty());
    m_removeAll->setEnabled(m_selection.GetCount() > 0);
    UpdateMoveButtons(current, m_chosen->count());
}

// Decides from the row's neighbours whether a move has somewhere to go. A header or row -1 fits no
// branch, so both buttons stay off. Without a primary section a nutrient can't leave its category:
// with a header at row 0 and nutrients at 1 and 2, row 1 can go only down and row 2 only up.
void CNutrientSelectionDialog::UpdateMoveButtons(int current, int count)
{
    bool up = false;
    bool down = false;
    const bool nutrientRow = current >= 0 && !IsHeader(m_chosen, current);
    if (m_selection.HasPrimarySection()) {
        // A nutrient may move up into the primary section from the top of
        // its category and down out of it from the section's last row.
        const int primary = m_selection.GetPrimaryCount();
        const bool lastPrimary = primary > 0 && current == primary - 1;
        if (nutrientRow && current == count - 1) {
            down = lastPrimary;
            up = lastPrimary ? current != 0 : count > 1;
        } else if (nutrientRow && current == 0) {
            down = true;
        } else if (nutrientRow && IsHeader(m_chosen, current + 1)) {
            // This row ends its block. With a primary count of 2, row 1 may still go down, out of
            // the section, but row 4 at the end of a category may not.
            up = true;
            down = current < primary;
        } else if (nutrientRow) {
            up = true;
            down = true;
        }
    } else if (m_allowReorder != 0 && nutrientRow) {
        if (current == count - 1) {
            up = count > 1 && !IsHeader(m_chosen, current - 1);
        } else {
            down = !IsHeader(m_chosen, current + 1);
            up = current > 0 && !IsHeader(m_chosen, current - 1);
        }
    }
    m_up->setEnabled(up);
    m_down->setEnabled(down);
}

int CNutrientSelectionDialog::PrimaryGroup(int key) const
{
    return m_selection.GetNutrientInfo(key).GetPrimaryGroup();
}

// Gives the position in m_selection of the next nutrient of the same group, skipping others in
// between. With groups A, B, A the first nutrient gets 2. When none follows, the result is its own
// position plus one.
int CNutrientSelectionDialog::NextPositionInGroup(int key) const
{
    const int position = m_selection.IndexOf(key);
    const int group = PrimaryGroup(key);
    for (int i = position + 1; i < m_selection.GetCount(); ++i) {
        if (PrimaryGroup(m_selection.GetNutrientKey(i)) == group)
            return i;
    }
    return position + 1;
}

// Refills only after the loop, since a refill inside it would renumber the rows and lose the
// selection being read. The last nutrient added becomes the current one.
void CNutrientSelectionDialog::AddSelectedNutrients()
{
    int lastKey = -1;
    for (int row = 0; row < m_available->count(); ++row) {
        if (!m_available->item(row)->isSelected() || IsHeader(m_available, row))
            continue;
        lastKey = RowKey(m_available, row);
        AddNutrient(lastKey);
    }
    FillAvailableList();
    FillSelectedList();
    if (lastKey >= 0)
        m_chosen->setCurrentRow(FindSelectedRow(lastKey));
    UpdateButtons();
}

void CNutrientSelectionDialog::AddNutrient(int key)
{
    m_selection.AddNutrient(key);
}

void CNutrientSelectionDialog::RemoveSelectedNutrient()
{
    UpdateData(true);
    const int row = m_chosen->currentRow();
    if (row < 0 || IsHeader(m_chosen, row))
        return;
    const int key = RowKey(m_chosen, row);
    // Removing a nutrient of the primary section shrinks the section: with a count of 3 and
    // position 1, the count becomes 2. Otherwise the first nutrient behind the section would slip
    // into it.
    const int position = m_selection.IndexOf(key);
    if (m_selection.GetPrimaryCount() > 0 && position >= 0 && position < m_selection.GetPrimaryCount())
        m_selection.SetPrimaryCount(m_selection.GetPrimaryCount() - 1);
    m_selection.RemoveNutrient(key);
    FillAvailableList();
    FillSelectedList();
    if (m_chosen->count() > 0) {
        // The row that followed has moved up into this one, so the row number is kept, reduced at
        // the end of the list, or moved past a header.
        int next = std::min(row, m_chosen->count() - 1);
        if (IsHeader(m_chosen, next) && next + 1 < m_chosen->count())
            ++next;
        m_chosen->setCurrentRow(next);
    }
    UpdateButtons();
}

void CNutrientSelectionDialog::RemoveAll()
{
    m_selection.Clear();
    FillAvailableList();
    FillSelectedList();
    UpdateButtons();
}

void CNutrientSelectionDialog::MoveUp()
{
    const int row = m_chosen->currentRow();
    if (row <= 0 || IsHeader(m_chosen, row))
        return;
    const int newRow = MoveUpRow(row, RowKey(m_chosen, row));
    if (newRow == -1)
        return;
    m_chosen->setCurrentRow(newRow);
    UpdateButtons();
}

// Expects row to be at least 1. Returns the key's new row, or -1 when nothing was moved.
int CNutrientSelectionDialog::MoveUpRow(int row, int key)
{
    if (IsHeader(m_chosen, row - 1)) {
        // The first nutrient of its category: it joins the end of the
        // primary section, where there is one.
        if (!m_selection.HasPrimarySection())
            return -1;
        // With a primary count of 2, the key goes in at position 2 and the count becomes 3, which
        // makes it the section's last nutrient. It comes from behind the section, so taking it out
        // doesn't shift that position.
        const int primary = m_selection.GetPrimaryCount();
        m_selection.RemoveNutrient(key);
        m_selection.InsertNutrient(std::min(primary, m_selection.GetCount()), key);
        m_selection.SetPrimaryCount(primary + 1);
        FillSelectedList();
        return FindSelectedRow(key);
    }
    // Grouped, the row above is the nearest earlier nutrient of the category
    // outside the primary section; within the section rows are positions.
    int target = row - 1;
    // Headers and nutrients of other groups make rows useless as positions here. For A1, B1, A2
    // with no fixed part, moving A2 up gives target 0 and the order A2, A1, B1.
    if (m_showCategories == 1) {
        const int group = PrimaryGroup(key);
        for (int i = m_selection.IndexOf(key) - 1; i >= GetFixedCount(); --i) {
            if (PrimaryGroup(m_selection.GetNutrientKey(i)) == group) {
                target = i;
                break;
            }
        }
    }
    m_selection.RemoveNutrient(key);
    m_selection.InsertNutrient(std::min(target, m_selection.GetCount()), key);
    FillSelectedList();
    return FindSelectedRow(key);
}

void CNutrientSelectionDialog::MoveDown()
{
    const int row = m_chosen->currentRow();
    if (row < 0 || IsHeader(m_chosen, row))
        return;
    if (m_showCategories != 1 && row == m_chosen->count() - 1)
        return;
    const int key = RowKey(m_chosen, row);
    MoveDownRow(row, key);
    FillSelectedList();
    m_chosen->setCurrentRow(FindSelectedRow(key));
    UpdateButtons();
}

// Changes only m_selection; MoveDown refills the list and finds the new row.
void CNutrientSelectionDialog::MoveDownRow(int row, int key)
{
    const int primary = m_selection.GetPrimaryCount();
    int target;
    if (m_showCategories == 1 && primary > 0 && row <= primary) {
        // Take a primary count of 2, the key at position 1 and the next of its group at 4. The
        // target is 3, where that nutrient sits once the key is out, so the key lands just before
        // it. With no other nutrient of its group behind it, the key keeps its position and only
        // the count changes.
        if (row == primary - 1) {
            // The section's last nutrient goes back to the top of its category.
            target = NextPositionInGroup(key) - 1;
            m_selection.SetPrimaryCount(primary - 1);
        } else {
            target = primary > 1 ? row + 1 : row;
        }
    } else {
        // Counted before the key is taken out, so it lands after the next one.
        target = m_showCategories == 1 ? NextPositionInGroup(key) : row + 1;
    }
    // Removal pulls later nutrients forward by one. Outside the section, a key at 1 whose next is
    // at 4 finds that nutrient at 3, so inserting at 4 lands behind it.
    m_selection.RemoveNutrient(key);
    m_selection.InsertNutrient(std::min(target, m_selection.GetCount()), key);
}

// The list already shows the new order while m_selection still has the old one, so the new
// position is worked out from the row below the dropped one. A dropped header is undone by
// refilling.
void CNutrientSelectionDialog::OnItemDropped(int newRow)
{
    const int key = RowKey(m_chosen, newRow);
    if (key < 0 || IsNutrientCategoryKey(key)) {
        FillSelectedList();
        UpdateButtons();
        return;
    }
    const int primary = m_selection.GetPrimaryCount();
    const int oldPosition = m_selection.IndexOf(key);
    // The section loses the key when it came from there, and gains it when
    // it lands before one of the section's keys.
    int newPrimary = oldPosition >= 0 && oldPosition < primary ? primary - 1 : primary;
    m_selection.RemoveNutrient(key);
    int target = -1;
    if (newRow + 1 < m_chosen->count() && !IsHeader(m_chosen, newRow + 1)) {
        // Looked up after the key was removed, so it can serve as the insert position directly.
        // For A, B, C, D with a count of 2, dropping D above B gives target 1, inside the section:
        // the count becomes 3 and the order A, D, B, C.
        target = m_selection.IndexOf(RowKey(m_chosen, newRow + 1));
        if (target >= 0 && target < newPrimary)
            ++newPrimary;
    } else {
        // Dropped on the last row of its category: after the category's last
        // nutrient outside the section, or last when there is none.
        const int group = PrimaryGroup(key);
        for (int i = m_selection.GetCount() - 1; i >= newPrimary && target < 0; --i) {
            if (PrimaryGroup(m_selection.GetNutrientKey(i)) == group)
                target = i + 1;
        }
    }
    if (target < 0)
        target = m_selection.GetCount();
    m_selection.InsertNutrient(target, key);
    m_selection.SetPrimaryCount(newPrimary);
    FillSelectedList();
    m_chosen->setCurrentRow(FindSelectedRow(key));
    UpdateButtons();
}

void CNutrientSelectionDialog::OnShowCategories()
{
    UpdateData(true);
    m_sortBox->setVisible(m_showCategories != 1);
    FillAvailableList();
    FillSelectedList();
    UpdateButtons();
}

// The preference is written at the click, so it stays even if the dialog is cancelled. The
// selected list isn't refilled, because its order doesn't depend on the sort setting.
void CNutrientSelectionDialog::OnSortAscending()
{
    UpdateData(true);
    searchui::Preferences().NutrientsToViewSortOrder = m_sortAscending;
    FillAvailableList();
    UpdateButtons();
}

void CNutrientSelectionDialog::OnOK()
{
    UpdateData(true);
    EndDialog(mfc::IDOK);
}

// ---- CSupplementNutrientsSelectionDialog ---------------------------------------------

CSupplementNutrientsSelectionDialog::CSupplementNutrientsSelectionDialog(int,
                                                                         const CNutrientSelection& selection,
                                                                         int showCategories, int allowReorder,
                                                                         QWidget* parent)
    : CNutrientSelectionDialog(selection, showCategories, allowReorder, parent)
{
}

// Inserts the nutrient before the first chosen one with a later place in the supplement order, and
// appends it when there is none. With the order 7, 3, 9 and with 7 and 9 chosen, adding 3 inserts
// it at index 1. Nutrients already chosen are not rearranged.
void CSupplementNutrientsSelectionDialog::AddNutrient(int key)
{
    const std::vector<int> order = CLabelOptionUSSupplement::GetSupplementNutrientOrder();
    // Gives -1 for a nutrient the order doesn't list. Chosen nutrients of that kind are passed
    // over, and a new one goes before the first that has a place.
    auto place = [&order](int nutrient) {
        const auto at = std::find(order.begin(), order.end(), nutrient);
        return at == order.end() ? -1 : static_cast<int>(at - order.begin());
    };
    const int own = place(key);
    for (int i = 0; i < m_selection.GetCount(); ++i) {
        if (place(m_selection.GetNutrientKey(i)) > own) {
            m_selection.InsertNutrient(i, key);
            return;
        }
    }
    m_selection.AddNutrient(key);
}
