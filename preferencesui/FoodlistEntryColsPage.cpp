/*
 * Lets the user choose which columns are shown and in what order, on a page for food list entries
 * and a page for a person's clinical data. Each page copies its check-list columns from the
 * preferences in OnInitDialog and attaches the copy to the list box. Ticks go into that copy as
 * they change, while the row order is read back in SaveToColumns when the page is left.
 * OnKillActive then copies the result to the preferences, with at least one column checked. The
 * nutrient columns are instead kept as keys on the rows of a plain list, edited through a
 * replaceable chooser function.
 */
#include "preferencesui/FoodlistEntryColsPage.h"

#include "app/UlvoApp.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/records/NutrientListOrder.h"
#include "refdata/records/NutrientSelection.h"
#include "resources/StringTable.h"
#include "resources/resource.h"
#include "searchui/NutrientSelectionDialog.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The text resources of the columns that are normally shown.
constexpr int kWatchedColumns[3] = {58492, 58493, 58494};

// The chooser sits in a function-local static, so every page shares it and SetNutrientChooser can
// swap it through the returned reference. The default one opens the nutrient selection dialog.
CFoodlistEntryColsPage::NutrientChooser& Chooser()
{
    static CFoodlistEntryColsPage::NutrientChooser chooser = [](std::vector<int>& keys, int& showCategories,
                                                                QWidget* parent) {
        CNutrientSelection selection(true);
        for (int key : keys)
            selection.AddNutrient(key);
        CNutrientSelectionDialog dialog(selection, showCategories, 1, parent);
        // Any result but OK returns before keys or showCategories is touched, so the caller's
        // values survive a cancel.
        if (dialog.DoModal() != mfc::IDOK)
            return false;
        showCategories = dialog.GetShowCategories();
        keys.clear();
        const CNutrientSelection& chosen = dialog.GetSelectedNutrients();
        for (int i = 0; i < chosen.GetCount(); ++i)
            keys.push_back(chosen.GetNutrientKey(i));
        return true;
    };
    return chooser;
}

} // namespace

// ---------------------------------------------------------------- check list

CDisplayColsCheckListBox::CDisplayColsCheckListBox(QWidget* parent) : QListWidget(parent)
{
    // Dragging a row moves it within this list, and the row order later becomes the column order
    // in SaveToColumns.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { OnItemChanged(item); });
}

// Keeps the pointer and does not copy, so the columns must outlive their use by this list. Null
// gives an empty list.
void CDisplayColsCheckListBox::Attach(CDisplayColsInfo* columns)
{
    m_columns = columns;
    Fill();
}

void CDisplayColsCheckListBox::Fill()
{
    // Setting data on an item already in the list emits itemChanged. Without this flag, the
    // setData call below would reach OnItemChanged before the tick is set, and a column stored as
    // checked would be read as unticked and written back as 0.
    m_filling = true;
    clear();
    if (m_columns != nullptr) {
        for (int position = 0; position < m_columns->GetCount(); ++position) {
            const int column = m_columns->GetColumnAt(position);
            std::string name = m_columns->GetColumnName(column);
            // Only the part before the first comma is shown: "Weight, g" becomes "Weight". A name
            // without a comma stays whole, as find then returns npos.
            name = name.substr(0, name.find(','));
            auto* item = new QListWidgetItem(QString::fromStdString(name), this);
            item->setData(Qt::UserRole, column);
            // ItemIsDropEnabled is left out, so a dragged row lands between rows and not on top of
            // one.
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
            // A column that is always shown keeps its tick.
            if (!m_columns->IsColumnMandatory(column))
                flags |= Qt::ItemIsUserCheckable;
            item->setFlags(flags);
            // A mandatory column is ticked even when its stored state is 0; SaveToColumns then
            // stores 1 for it.
            item->setCheckState(m_columns->GetChecked(column) != 0 || m_columns->IsColumnMandatory(column)
                                    ? Qt::Checked
                                    : Qt::Unchecked);
        }
    }
    m_filling = false;
}

void CDisplayColsCheckListBox::OnItemChanged(QListWidgetItem* item)
{
    if (m_filling || m_columns == nullptr || item == nullptr)
        return;
    const int column = item->data(Qt::UserRole).toInt();
    const bool oldState = m_columns->GetChecked(column) != 0;
    bool newState = item->checkState() == Qt::Checked;
    // itemChanged also reports changes other than ticks; those leave the state equal and end here.
    if (newState == oldState)
        return;
    // The hook gets newState by reference and may overturn the change before it is stored. The
    // column's own string id is preferred when it is positive.
    OnColumnCheckChanging(m_columns->GetStringId(column) > 0 ? m_columns->GetStringId(column)
                                                             : m_columns->GetColumnStringId(column),
                          row(item), oldState, newState);
    m_columns->SetChecked(column, newState ? 1 : 0);
    // True when the hook overturned the change. Example: a tick is removed and the hook sets
    // newState back to true; 1 is stored, the item still shows unchecked, and the tick is restored
    // here. m_filling keeps that from calling this handler again.
    if ((item->checkState() == Qt::Checked) != newState) {
        m_filling = true;
        item->setCheckState(newState ? Qt::Checked : Qt::Unchecked);
        m_filling = false;
    }
}

// The default accepts each change, as newState is left alone.
void CDisplayColsCheckListBox::OnColumnCheckChanging(int, int, bool, bool&) {}

void CDisplayColsCheckListBox::SaveToColumns()
{
    if (m_columns == nullptr)
        return;
    // Row order becomes column order: rows holding columns 2, 0, 1 put those columns at positions
    // 0, 1, 2. The double bound keeps both item and position valid should the counts differ.
    for (int position = 0; position < count() && position < m_columns->GetCount(); ++position) {
        const QListWidgetItem* row = item(position);
        const int column = row->data(Qt::UserRole).toInt();
        m_columns->SetColumnAt(position, column);
        m_columns->SetChecked(column, row->checkState() == Qt::Checked ? 1 : 0);
    }
}

void CPrimaryDisplayColsCheckListBox::OnColumnCheckChanging(int stringId, int, bool oldState, bool& newState)
{
    // Only hiding a column can raise the question; ticking one passes straight through.
    if (newState || newState == oldState)
        return;
    int watched = -1;
    for (int i = 0; i < 3; ++i) {
        if (kWatchedColumns[i] == stringId)
            watched = i;
    }
    if (watched < 0 || m_warned[static_cast<std::size_t>(watched)] != 0)
        return;
    std::string name = LoadResourceString(stringId);
    name = name.substr(0, name.find(','));
    const std::string text =
        "The " + name + " column should normally be shown. Do you really want to stop showing this column?";
    // Any answer but Yes keeps the column shown, by way of newState, which OnItemChanged then puts
    // back on the row.
    if (mfc::AfxMessageBox(text, mfc::MB_YESNO | mfc::MB_ICONWARNING, this) != mfc::IDYES)
        newState = true;
    // Set whatever the answer was, so the question for this column is not repeated while the flag
    // stands.
    m_warned[static_cast<std::size_t>(watched)] = 1;
}

// ---------------------------------------------------------------- page

CFoodlistEntryColsPage::CFoodlistEntryColsPage(CPreferences* preferences)
    : CUlvoPropertyPageXTP(IDD_PREF_FOODLIST_COLUMNS, 0), m_preferences(preferences)
{
    SetCaption("Foodlist Entry Columns");
}

// Returns the former chooser so that a caller can put it back afterwards. The change affects all
// pages, from their next click on Edit.
CFoodlistEntryColsPage::NutrientChooser CFoodlistEntryColsPage::SetNutrientChooser(NutrientChooser chooser)
{
    NutrientChooser previous = Chooser();
    Chooser() = std::move(chooser);
    return previous;
}

void CFoodlistEntryColsPage::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Choose the Columns to Display"), this);
    KORVANA_SET_ID(box, IDC_PREF_COLUMNS_GROUP);
    column->addWidget(box);
    auto* grid = new QGridLayout(box);
    auto* primaryLabel = new QLabel(QStringLiteral("Primary Columns:"), box);
    KORVANA_SET_ID(primaryLabel, IDC_PREF_PRIMARY_LABEL);
    auto* nutrientLabel = new QLabel(QStringLiteral("Nutrient Columns:"), box);
    KORVANA_SET_ID(nutrientLabel, IDC_PREF_NUTRIENT_LABEL);
    m_edit = new QPushButton(QStringLiteral("Edit..."), box);
    KORVANA_SET_ID(m_edit, IDC_PREF_EDIT_NUTRIENTS);
    m_primary = new CPrimaryDisplayColsCheckListBox(box);
    KORVANA_SET_ID(m_primary, IDC_PREF_PRIMARY_COLUMNS);
    m_nutrients = new QListWidget(box);
    KORVANA_SET_ID(m_nutrients, IDC_PREF_NUTRIENT_COLUMNS);
    m_nutrients->setDragDropMode(QAbstractItemView::InternalMove);
    m_nutrients->setDefaultDropAction(Qt::MoveAction);
    grid->addWidget(primaryLabel, 0, 0);
    auto* nutrientHead = new QHBoxLayout;
    nutrientHead->addWidget(nutrientLabel);
    nutrientHead->addStretch(1);
    nutrientHead->addWidget(m_edit);
    grid->addLayout(nutrientHead, 0, 1);
    grid->addWidget(m_primary, 1, 0);
    grid->addWidget(m_nutrients, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditNutrients(); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // The focus is usually on a child control, so the shortcut must cover the page's children as
    // well as the page itself.
    help->setContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QShortcut::activated, this, [this] {
        CUlvoApp* app = GetUlvoApp();
        const int topic = HelpTopicFor(QApplication::focusWidget());
        if (app != nullptr && topic != 0)
            app->ShowHelp(topic);
    });
}

// Returns 0, meaning no help topic, for no focus or for a widget other than the two lists and the
// Edit button.
int CFoodlistEntryColsPage::HelpTopicFor(const QWidget* focus) const
{
    return focus != nullptr && (focus == m_primary || focus == m_nutrients || focus == m_edit)
               ? kColumnsHelpTopic
               : 0;
}

bool CFoodlistEntryColsPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    // The copy must come before Attach, which fills the list at once. Edits stay in m_columns
    // until OnKillActive.
    m_columns.Copy(m_preferences->PrimaryDisplayColsInfo);
    m_primary->Attach(&m_columns);
    FillNutrientList(m_preferences->NutrientsDisplayColsInfo.GetItems());
    return true;
}

void CFoodlistEntryColsPage::FillNutrientList(const std::vector<int>& keys)
{
    m_nutrients->clear();
    for (int key : keys) {
        auto* item = new QListWidgetItem(
            QString::fromStdString(vdk::GetNutrientDisplayName(key, false, nullptr)), m_nutrients);
        // The key travels with the row, so dragging keeps name and key together and the order can
        // be read back from the rows.
        item->setData(Qt::UserRole, key);
    }
}

void CFoodlistEntryColsPage::OnEditNutrients()
{
    // Keys are taken from the rows and not from the preferences, so that rows dragged since the
    // page opened keep their new order in the chooser.
    std::vector<int> keys;
    for (int i = 0; i < m_nutrients->count(); ++i)
        keys.push_back(m_nutrients->item(i)->data(Qt::UserRole).toInt());
    int showCategories = m_preferences->ShowNutrientCategories;
    if (!Chooser()(keys, showCategories, this))
        return;
    // The category setting is stored at once, whereas the chosen keys only refill the list and
    // reach the preferences in OnKillActive.
    m_preferences->ShowNutrientCategories = showCategories;
    FillNutrientList(keys);
}

bool CFoodlistEntryColsPage::OnKillActive()
{
    if (IsInitialized()) {
        m_primary->SaveToColumns();
        // At least one column stays visible. With every tick removed, the first column in the
        // order just saved is checked, and Fill shows its tick. An empty column set is left as it
        // is.
        if (m_columns.GetCheckedCount() == 0 && m_columns.GetCount() > 0) {
            m_columns.SetChecked(m_columns.GetColumnAt(0), 1);
            m_primary->Fill();
        }
        m_preferences->PrimaryDisplayColsInfo.Copy(m_columns);
        std::vector<int> keys;
        for (int i = 0; i < m_nutrients->count(); ++i)
            keys.push_back(m_nutrients->item(i)->data(Qt::UserRole).toInt());
        m_preferences->NutrientsDisplayColsInfo.AssignFrom(keys);
    }
    return CUlvoPropertyPageXTP::OnKillActive();
}

// ---------------------------------------------------------------- clinical columns

CPersonClinicalColsPage::CPersonClinicalColsPage(CPreferences* preferences)
    : CUlvoPropertyPageXTP(IDD_PREF_CLINICAL_COLUMNS, 0), m_preferences(preferences)
{
    SetCaption("Person Clinical Columns");
}

void CPersonClinicalColsPage::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Clinical Columns:"), this);
    KORVANA_SET_ID(label, IDC_PREF_CLINICAL_LABEL);
    column->addWidget(label);
    // The plain check list is used here, so hiding a column raises no question.
    m_list = new CDisplayColsCheckListBox(this);
    KORVANA_SET_ID(m_list, IDC_PREF_CLINICAL_COLUMNS);
    column->addWidget(m_list, 1);
}

bool CPersonClinicalColsPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    m_columns.Copy(m_preferences->ClinicalDisplayColsInfo);
    m_list->Attach(&m_columns);
    return true;
}

// SaveToColumns has to run first, since both the checked count and the column at position 0 must
// reflect the rows as the user left them. The result is always true.
bool CPersonClinicalColsPage::SaveColumns()
{
    m_list->SaveToColumns();
    if (m_columns.GetCheckedCount() == 0 && m_columns.GetCount() > 0) {
        m_columns.SetChecked(m_columns.GetColumnAt(0), 1);
        m_list->Fill();
    }
    m_preferences->ClinicalDisplayColsInfo.Copy(m_columns);
    return true;
}

bool CPersonClinicalColsPage::OnKillActive()
{
    // The list is read only once the page is initialized; otherwise the preferences stay as they
    // were.
    if (IsInitialized())
        SaveColumns();
    return CUlvoPropertyPageXTP::OnKillActive();
}
