/*
 * Lets the user review the nutrient content claims of a recipe and edit the claim of one nutrient.
 * The list dialog changes the recipe it was given in place, so its caller decides whether that
 * recipe is a copy. The claim editor also writes some choices at once, which is why EditClaim
 * hands it another clone and copies that back on OK. FillClaimsList rebuilds the rows from the
 * recipe and at the same time enters claims the recipe has newly earned. Text fields travel
 * through UpdateData: true reads the controls into the members, false writes the members out, so
 * typed text has to be read before the next write.
 */
#include "labeldialogs/NutrientContentDialog.h"

#include "app/ControlHelpers.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/claims/NutrientContentClaimGroups.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/SelectionCriteria.h"
#include "labeldialogs/DialogButton.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/WaitCursor.h"
#include "refdata/lookups/ClaimLists.h"
#include "refdata/lookups/NutrientMap.h"
#include "resources/resource.h"
#include "searchui/SelectDocumentDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cctype>
#include <utility>

namespace {

constexpr int kRecipeKindBit = 2;
// Green marks a claim the recipe earns, and the greyish red a claim that is shown though it is no
// longer earned. The strong red is a text colour for a reference amount that differs from the
// current reference value.
const QColor kEarned(215, 255, 198);
const QColor kLost(220, 190, 190);
const QColor kStale(198, 12, 33);

// Holds one replacement for the recipe picker, shared by all dialogs. While it is empty,
// ChooseRecipe opens the selection dialog.
CNutrientContentDialog::RecipeChooser& InstalledChooser()
{
    static CNutrientContentDialog::RecipeChooser chooser;
    return chooser;
}

// Answers the key of the first selected recipe, or -1 when the user cancels or selects nothing.
// Search() acts only on keys above zero, so a replacement can signal a cancel in the same way.
long ChooseRecipe(QWidget* parent, const std::string& text)
{
    if (InstalledChooser())
        return InstalledChooser()(parent, text);
    CSelectionCriteria criteria;
    InitSelectionCriteria(criteria, 0, kRecipeKindBit);
    CSelectRecipeOrIngredientDialog dialog("Select Recipe", text, criteria, 0, 0);
    if (dialog.DoModal() != mfc::IDOK || dialog.GetSelectedCount() == 0)
        return -1;
    return dialog.GetSelectedItemKey(0).GetKey();
}

std::string Capitalised(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace

namespace claims_ui {

// A name beginning with "Vitamin" loses only its first capital, so that the vitamin's letter
// survives: "Vitamin C (mg)" becomes "vitamin C (mg)". Other names are lowered throughout, so
// "Total Fat (g)" becomes "total fat (g)". Searching backwards from position 0 can match only at
// the start.
std::string ListName(const std::string& nameWithUnit)
{
    std::string name = nameWithUnit;
    if (name.rfind("Vitamin", 0) == 0) {
        name[0] = 'v';
        return name;
    }
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// A shown claim colours the whole row, green or red. A hidden claim leaves the name cell in the
// button colour and turns only the claim cells green when it is earned, so the user can see what
// could be shown.
RowColours ColoursOf(bool shown, bool earned, const QColor& buttonFace)
{
    if (shown)
        return earned ? RowColours{kEarned, kEarned} : RowColours{kLost, kLost};
    return RowColours{buttonFace, earned ? kEarned : buttonFace};
}

std::array<ClaimRow, 5> RowsFor(int nutrientKey)
{
    // Each pair is a level, which indexes the flags set by the evaluation, and a claim group,
    // which gives the row its caption. Pairs of zeros fill the array up to five, and
    // BuildClaimRows hides those rows. Nutrient 18, for example, has three usable rows and two
    // hidden ones.
    switch (nutrientKey) {
    case 0:
    case 17:
    case 60:
        return {ClaimRow{1, 2}, {2, 52}, {3, 100}, {4, 150}, {0, 0}};
    case 18:
    case 22:
        return {ClaimRow{1, 2}, {2, 52}, {3, 100}, {0, 0}, {0, 0}};
    case 6:
        return {ClaimRow{1, 2}, {3, 100}, {5, 200}, {0, 0}, {0, 0}};
    default:
        return {ClaimRow{6, 250}, {7, 300}, {8, 350}, {0, 0}, {0, 0}};
    }
}

} // namespace claims_ui

// ---- claims dialog -----------------------------------------------------------

void CNutrientContentDialog::InstallRecipeChooser(RecipeChooser chooser)
{
    InstalledChooser() = std::move(chooser);
}

CNutrientContentDialog::CNutrientContentDialog(CRecipe& recipe, const CStatementServices& services,
                                               QWidget* parent)
    : CUlvoDialog(IDD_NUTRIENT_CONTENT_CLAIMS, parent), m_recipe(recipe), m_services(services)
{
    BeginMessageMap();
    OnCommand(IDC_NCC_SEARCH, [this] { Search(); });
    OnCommand(IDC_NCC_EDIT, [this] {
        const mfc::CWaitCursor wait;
        // The selection is read when the command runs, because Enter on the button and a click
        // both arrive here. With no row selected nothing happens.
        const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
        if (!selected.isEmpty())
            EditClaim(m_list->indexOfTopLevelItem(selected.front()));
    });
}

void CNutrientContentDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Nutrient Content Claims"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Reference Recipe / Search For:"), this));
    auto* referenceRow = new QHBoxLayout;
    auto* reference = new QLineEdit(this);
    KORVANA_SET_ID(reference, IDC_NCC_REFERENCE);
    m_referenceEdit = reference;
    referenceRow->addWidget(reference, 1);
    m_search = labeldialogs::Button(this, "Search...", IDC_NCC_SEARCH, "IDC_NCC_SEARCH");
    referenceRow->addWidget(m_search);
    layout->addLayout(referenceRow);

    m_list = new QTreeWidget(this);
    KORVANA_SET_ID(m_list, IDC_NCC_LIST);
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Show         Nutrient"), QStringLiteral("Content Claim"),
                             QStringLiteral("Ref Amt")});
    m_list->header()->setSectionsClickable(false);
    m_list->setColumnWidth(0, mfc::MapDialogRect(this, 0, 0, 155, 0).width());
    m_list->setColumnWidth(1, mfc::MapDialogRect(this, 0, 0, 180, 0).width());
    m_list->setColumnWidth(2, mfc::MapDialogRect(this, 0, 0, 50, 0).width());
    m_list->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 400, 160).size());
    layout->addWidget(m_list, 1);

    layout->addWidget(new QLabel(QStringLiteral("Nutrient Content Claims Statement"), this));
    auto* statement = new QPlainTextEdit(this);
    statement->setReadOnly(true);
    KORVANA_SET_ID(statement, IDC_NCC_STATEMENT);
    statement->setMaximumHeight(mfc::MapDialogRect(this, 0, 0, 0, 50).height());
    layout->addWidget(statement);

    auto* buttons = mfc::MakeOkCancelRow(this, QStringLiteral("OK"), &m_ok);
    auto* edit = labeldialogs::Button(this, "Edit...", IDC_NCC_EDIT, "IDC_NCC_EDIT");
    m_edit = edit;
    buttons->insertWidget(0, edit);
    layout->addLayout(buttons);
    // The helper hands back only the OK button, so Cancel is found by its object name. The lookup
    // can fail, hence the null tests here and in the loop below.
    m_cancel = findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
    if (m_cancel != nullptr)
        m_cancel->setAutoDefault(false);
    // With auto-default off, Qt does not make a button the default merely because it has the
    // focus. The event filter moves the default between Search and OK itself.
    m_ok->setAutoDefault(false);
    // Every control the user can reach gets the filter, so focus changes and the Enter key are
    // seen before the control handles them.
    for (QWidget* control :
         std::initializer_list<QWidget*>{reference, m_search, m_list, statement, m_edit, m_ok, m_cancel}) {
        if (control != nullptr)
            control->installEventFilter(this);
    }

    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this, edit] { edit->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { EditClaim(m_list->indexOfTopLevelItem(item)); });
    // Filling the list in code raises this signal too. Without the m_filling test every rebuilt
    // row would count as a click and flip its stored show flag. The check box sits in column 0, so
    // changes in the other columns are ignored.
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!m_filling && column == 0)
            OnShowToggled(m_list->indexOfTopLevelItem(item));
    });
    // The textEdited signal comes only from typing, not from text set by code, so
    // UpdateData(false) cannot trigger the clearing of the reference.
    connect(reference, &QLineEdit::textEdited, this, [this] { OnReferenceEdited(); });
}

bool CNutrientContentDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    m_reference = m_recipe.GetNutrientContentClaims().GetReferenceRecipeName();
    m_recipe.GetNutrientContentClaimsText(m_statement);
    FillClaimsList();
    UpdateData(false);
    // Disabled first, then the first row is made current. That selects it, and the selection
    // signal enables the button again; with an empty list it stays disabled.
    GetDlgItem(IDC_NCC_EDIT)->setEnabled(false);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    return true;
}

// Covers the two text fields only. The check boxes of the list bypass this exchange and write to
// the recipe in OnShowToggled.
void CNutrientContentDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Text(dx, IDC_NCC_REFERENCE, m_reference);
    mfc::DDX_Text(dx, IDC_NCC_STATEMENT, m_statement);
}

// Rows are made in the order of the claim nutrient index, so a row number can be turned back into
// a nutrient key by GetClaimNutrientKey. The claims themselves may change here: earned codes are
// entered for nutrients without a claim and for hidden claims that no longer hold.
void CNutrientContentDialog::FillClaimsList()
{
    m_filling = true;
    // Clearing the list deletes its items, so the current row is kept as a number. It stays
    // meaningful because the rows come back in the same order.
    const int current =
        m_list->currentItem() != nullptr ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    m_list->clear();
    CNutrientContentClaims& claims = m_recipe.GetNutrientContentClaims();
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    for (int index = 0; index < kClaimNutrientCount; ++index) {
        const int key = GetClaimNutrientKey(index);
        CNutrientContentClaimItem item;
        claims.GetClaimItem(key, item);
        bool earned = false;
        bool shown = false;
        // No claim has been entered yet, so the recipe is evaluated. A code other than 0 means a
        // claim is earned and goes into the claims at once; the row remains unchecked in colour
        // terms because shown stays false.
        if (item.GetContentClaimId() == 0) {
            const int code = m_recipe.EvaluateClaim(key);
            earned = code != 0;
            if (earned)
                claims.SetContentClaimId(key, code);
        } else {
            earned = claims.IsClaimStillMet(m_recipe, key);
            shown = item.GetShowClaim();
            // Only a hidden claim is replaced by what the recipe earns now. A shown claim that is
            // no longer met stays and is painted red, so the user's choice is not altered unseen.
            // If nothing is earned instead, the hidden claim keeps its code and text without
            // colour.
            if (!shown && !earned) {
                const int code = m_recipe.EvaluateClaim(key);
                if (code != 0) {
                    claims.SetContentClaimId(key, code);
                    earned = true;
                }
            }
        }
        // Read again because the local item is a copy from before SetContentClaimId; the old one
        // could still lack the claim.
        claims.GetClaimItem(key, item);
        auto* row = new QTreeWidgetItem(m_list);
        row->setFlags((row->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        row->setText(
            0, QString::fromStdString(claims_ui::ListName(vdk::GetNutrientInfo(key).GetNameWithUnit())));
        row->setCheckState(0, item.GetShowClaim() ? Qt::Checked : Qt::Unchecked);
        row->setText(1, item.GetContentClaimId() != 0
                            ? QString::fromStdString(claims.GetContentClaimText(key))
                            : QString());
        // The value -1 means that there is no reference amount, and the cell stays blank.
        // Otherwise the amount is compared with what the reference gives now: 120 stored against
        // 110 turns the text red. An override entered in the claim editor is marked in the same
        // way.
        const double amount = item.GetReferenceAmount();
        if (amount != -1) {
            row->setText(2, QString::fromStdString(FormatNumberText(amount, -2, true)));
            const bool stale = amount != m_recipe.GetClaimReferenceValue(key);
            row->setForeground(2, stale ? kStale : windowText);
        }
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        row->setForeground(0, Qt::black);
        row->setForeground(1, Qt::black);
        const claims_ui::RowColours colours = claims_ui::ColoursOf(shown, earned, buttonFace);
        row->setBackground(0, colours.name);
        row->setBackground(1, colours.claim);
        row->setBackground(2, colours.claim);
        row->setData(0, Qt::UserRole, earned);
    }
    if (current >= 0 && current < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(current));
    // Lowered only after the current row has been restored, so everything done in this method
    // stays hidden from the itemChanged handler.
    m_filling = false;
}

// Gives Enter a meaning that depends on the control with the focus. Events other than focus
// changes and the two Enter keys go on to the base class untouched.
bool CNutrientContentDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // While the reference box or its button has the focus, Search is the default button;
        // otherwise OK is. Both are set at each focus change, so the two are never default
        // together.
        const bool searching = m_referenceEdit->hasFocus() || m_search->hasFocus();
        SetDefaultButton(m_search, searching);
        SetDefaultButton(m_ok, !searching);
        // The selection waits until the event loop runs again, because the mouse press that gave
        // the focus would otherwise place the cursor and undo it. Using the edit as context
        // cancels the call if the edit is destroyed first.
        if (event->type() == QEvent::FocusIn && watched == m_referenceEdit)
            QTimer::singleShot(0, m_referenceEdit, [edit = m_referenceEdit] { edit->selectAll(); });
        return CUlvoDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return CUlvoDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return CUlvoDialog::eventFilter(watched, event);
    // Enter on a button runs that button's action, in the reference box it searches, and on the
    // list or the statement it moves the focus on. Returning true consumes the key, so it cannot
    // also press the default button and close the dialog.
    if (watched == m_ok)
        OnOK();
    else if (watched == m_cancel)
        OnCancel();
    else if (watched == m_edit)
        OnCmdMsg(IDC_NCC_EDIT, mfc::CmdMsg::Execute, nullptr);
    else if (watched == m_referenceEdit || watched == m_search)
        Search();
    else
        focusNextChild();
    return true;
}

// Writing the statement out also writes the reference name into its box. Typed search text is lost
// unless the caller has read it first with UpdateData(true), as OnShowToggled does.
void CNutrientContentDialog::RebuildStatement()
{
    m_statement.clear();
    m_recipe.GetNutrientContentClaimsText(m_statement);
    UpdateData(false);
}

void CNutrientContentDialog::OnShowToggled(int row)
{
    const int key = GetClaimNutrientKey(row);
    if (key < 0)
        return;
    const mfc::CWaitCursor wait;
    CNutrientContentClaimItem item;
    m_recipe.GetClaimItem(key, item);
    if (item.GetContentClaimId() == 0) {
        // A nutrient without a claim has nothing to show, and a shown claim
        // without one could not be stored: the box goes back.
        m_filling = true;
        m_list->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
        m_filling = false;
        return;
    }
    // The stored flag is inverted instead of being read from the box, so box and flag must agree
    // beforehand. FillClaimsList sets each box from the flag, and the branch above puts back a box
    // that has nothing to show.
    m_recipe.GetNutrientContentClaims().SetShowClaim(key, !item.GetShowClaim());
    UpdateData(true);
    RebuildStatement();
}

// The editor stores special processing and the override in its recipe as soon as they change. The
// clone keeps those changes away from m_recipe until OK, so Cancel drops them with it. The
// unique_ptr owns the clone; the recipe pointer only gives it its type.
void CNutrientContentDialog::EditClaim(int row)
{
    const int key = GetClaimNutrientKey(row);
    if (key < 0)
        return;
    std::unique_ptr<CBaseFoodInterface> clone = m_recipe.Clone();
    auto* recipe = dynamic_cast<CRecipe*>(clone.get());
    if (recipe == nullptr)
        return;
    CEditNutrientContentClaimsDialog editor(*recipe, key, m_services, this);
    if (editor.DoModal() != mfc::IDOK)
        return;
    m_recipe.CopyFrom(*recipe);
    // The edit can change what other nutrients earn as well, through the special processing flag
    // for instance, so all rows are rebuilt and not just the edited one.
    FillClaimsList();
}

// The typed text is passed to the recipe picker as its search text. However the search ends, the
// box then shows the name of the reference in force, so text typed before a cancel is replaced.
void CNutrientContentDialog::Search()
{
    UpdateData(true);
    const long key = ChooseRecipe(this, m_reference);
    if (key > 0) {
        // Comparing a recipe with itself would say nothing, so its own key is refused and the
        // present reference remains.
        if (key == m_recipe.GetItemKey().GetKey()) {
            mfc::AfxMessageBox("You cannot select a reference recipe that is the same as the current recipe",
                               mfc::MB_OK | mfc::MB_ICONWARNING, this);
        } else {
            CNutrientContentClaims& claims = m_recipe.GetNutrientContentClaims();
            claims.SetReferenceRecipeKey(key);
            std::string error;
            if (!claims.LoadReferenceRecipe(m_services.Connect(), error, nullptr)) {
                mfc::AfxMessageBox("Failed to load reference recipe with key: " + std::to_string(key),
                                   mfc::MB_OK | mfc::MB_ICONWARNING, this);
                // After a failed load the recipe is left without a reference: the key goes to -1
                // and the load is repeated for that state, so key and loaded data do not disagree.
                claims.SetReferenceRecipeKey(-1);
                claims.LoadReferenceRecipe(m_services.Connect(), error, nullptr);
            }
            // The amounts have to be refreshed before the rows are built, since the third column
            // and its colour are taken from them.
            claims.RefreshReferenceAmounts();
            FillClaimsList();
        }
    }
    m_reference = m_recipe.GetNutrientContentClaims().GetReferenceRecipeName();
    UpdateData(false);
}

// Runs at each keystroke but acts only when the box has become empty, which removes the reference.
// Any other text is merely a search term until Search() runs.
void CNutrientContentDialog::OnReferenceEdited()
{
    UpdateData(true);
    if (!m_reference.empty())
        return;
    CNutrientContentClaims& claims = m_recipe.GetNutrientContentClaims();
    claims.SetReferenceRecipeKey(-1);
    std::string error;
    claims.LoadReferenceRecipe(m_services.Connect(), error, nullptr);
    claims.RefreshReferenceAmounts();
    FillClaimsList();
}

// ---- claim editor ------------------------------------------------------------

CEditNutrientContentClaimsDialog::CEditNutrientContentClaimsDialog(CRecipe& recipe, int nutrientKey,
                                                                   const CStatementServices& services,
                                                                   QWidget* parent)
    : CUlvoDialog(IDD_EDIT_NUTRIENT_CONTENT_CLAIMS, parent), m_recipe(recipe), m_nutrientKey(nutrientKey),
      m_services(services)
{
}

// Builds every control at once, including those that are needed only with a reference recipe.
// These start hidden, and OnInitDialog shows them when a reference is set.
void CEditNutrientContentClaimsDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Edit Nutrient Content Claims"));
    auto* layout = new QVBoxLayout(this);
    auto* information = new QLabel(QStringLiteral("Nutrient Information"), this);
    KORVANA_SET_ID(information, IDC_ENCC_INFORMATION);
    layout->addWidget(information);
    auto* special =
        new QCheckBox(QStringLiteral("Recipe has special processing, alteration or formulation"), this);
    KORVANA_SET_ID(special, IDC_ENCC_SPECIAL_PROCESSING);
    connect(special, &QCheckBox::clicked, this, [this] { OnSpecialProcessing(); });
    layout->addWidget(special);

    auto* referenceRow = new QHBoxLayout;
    auto* referenceLabel = new QLabel(QStringLiteral("Reference Amount (RA):"), this);
    KORVANA_SET_ID(referenceLabel, IDC_ENCC_REFERENCE_LABEL);
    auto* referenceValue = new QLabel(this);
    KORVANA_SET_ID(referenceValue, IDC_ENCC_REFERENCE_VALUE);
    auto* overrideLabel = new QLabel(QStringLiteral("Override:"), this);
    KORVANA_SET_ID(overrideLabel, IDC_ENCC_OVERRIDE_LABEL);
    m_override = new QLineEdit(this);
    KORVANA_SET_ID(m_override, IDC_ENCC_OVERRIDE);
    auto* unit = new QLabel(QStringLiteral("kcal"), this);
    KORVANA_SET_ID(unit, IDC_ENCC_UNIT);
    for (QWidget* w :
         std::initializer_list<QWidget*>{referenceLabel, referenceValue, overrideLabel, m_override, unit}) {
        referenceRow->addWidget(w);
        w->hide();
    }
    // The "% Fat Free" pair of the template, never shown.
    auto* fatFree = new QLineEdit(this);
    KORVANA_SET_ID(fatFree, IDC_ENCC_FAT_FREE);
    auto* fatFreeLabel = new QLabel(QStringLiteral("% Fat Free"), this);
    KORVANA_SET_ID(fatFreeLabel, IDC_ENCC_FAT_FREE_LABEL);
    for (QWidget* w : std::initializer_list<QWidget*>{fatFree, fatFreeLabel}) {
        referenceRow->addWidget(w);
        w->hide();
    }
    referenceRow->addStretch(1);
    layout->addLayout(referenceRow);
    // This signal comes when Enter is pressed or the focus leaves the box, so a half-typed number
    // is not judged at each key.
    connect(m_override, &QLineEdit::editingFinished, this, [this] { OnOverrideLeft(); });

    static constexpr int kRadioIds[5] = {IDC_ENCC_ROW1, IDC_ENCC_ROW2, IDC_ENCC_ROW3, IDC_ENCC_ROW4,
                                         IDC_ENCC_ROW5};
    static constexpr const char* kRadioNames[5] = {"IDC_ENCC_ROW1", "IDC_ENCC_ROW2", "IDC_ENCC_ROW3",
                                                   "IDC_ENCC_ROW4", "IDC_ENCC_ROW5"};
    static constexpr int kListIds[5] = {IDC_ENCC_LIST1, IDC_ENCC_LIST2, IDC_ENCC_LIST3, IDC_ENCC_LIST4,
                                        IDC_ENCC_LIST5};
    static constexpr const char* kListNames[5] = {"IDC_ENCC_LIST1", "IDC_ENCC_LIST2", "IDC_ENCC_LIST3",
                                                  "IDC_ENCC_LIST4", "IDC_ENCC_LIST5"};
    // Starting captions only: BuildClaimRows replaces the caption of each row it shows with the
    // description of the row's claim group.
    static constexpr const char* kCaptions[5] = {"Free", "Low", "Good Source of", "Light", "Other"};
    auto* rows = new QGridLayout;
    m_rowGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        m_radios[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromLatin1(kCaptions[i]), this);
        mfc::SetDlgCtrlID(m_radios[static_cast<std::size_t>(i)], kRadioIds[i], kRadioNames[i]);
        // The button's id is its row number, so the id reported by a click can index m_radios,
        // m_lists and m_groups directly.
        m_rowGroup->addButton(m_radios[static_cast<std::size_t>(i)], i);
        m_lists[static_cast<std::size_t>(i)] = new QComboBox(this);
        mfc::SetDlgCtrlID(m_lists[static_cast<std::size_t>(i)], kListIds[i], kListNames[i]);
        rows->addWidget(m_radios[static_cast<std::size_t>(i)], i, 0);
        rows->addWidget(m_lists[static_cast<std::size_t>(i)], i, 1);
    }
    rows->setColumnStretch(1, 1);
    // The idClicked signal is raised by the user's clicks and not by setChecked, so BuildClaimRows
    // can check a button without coming back here.
    connect(m_rowGroup, &QButtonGroup::idClicked, this, [this](int id) {
        m_selectedRow = id;
        OnRowChosen();
    });
    layout->addLayout(rows);
    m_otherInformation = new QPlainTextEdit(this);
    m_otherInformation->setReadOnly(true);
    KORVANA_SET_ID(m_otherInformation, IDC_ENCC_OTHER_INFORMATION);
    m_otherInformation->setMinimumHeight(mfc::MapDialogRect(this, 0, 0, 0, 70).height());
    layout->addWidget(m_otherInformation, 1);
    layout->addLayout(mfc::MakeOkCancelRow(this));
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 300, 0).width());
}

bool CEditNutrientContentClaimsDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    const CNutrientInfo info = vdk::GetNutrientInfo(m_nutrientKey);
    bool stored = false;
    const double value = m_recipe.GetDefaultNutrientValue(
        m_nutrientKey, CNutrientFormatOption::kStoredElseComputed, &stored, nullptr);
    m_information = info.GetName() + "    " + FormatNumberText(value, -2, true) + info.GetUnitOfMeasure();
    m_special = m_recipe.GetHasSpecialProcessing() ? 1 : 0;
    CNutrientContentClaims& claims = m_recipe.GetNutrientContentClaims();
    // A reference key of -1 means no reference recipe, and then the reference amount and its
    // override stay hidden.
    if (claims.GetReferenceRecipeKey() != -1) {
        for (int id : {IDC_ENCC_REFERENCE_LABEL, IDC_ENCC_REFERENCE_VALUE, IDC_ENCC_OVERRIDE_LABEL,
                       IDC_ENCC_OVERRIDE, IDC_ENCC_UNIT})
            GetDlgItem(id)->show();
        const std::string unit = info.GetUnitOfMeasure();
        SetDlgItemText(IDC_ENCC_UNIT, unit);
        const double reference = m_recipe.GetClaimReferenceValue(m_nutrientKey);
        // With no value (-1) the label stays blank. Only kcal is set off by a space: 250 is shown
        // as "250 kcal", but 12 with the unit g as "12g".
        if (reference != -1)
            SetDlgItemText(IDC_ENCC_REFERENCE_VALUE,
                           FormatNumberText(reference, -2, true) + (unit == "kcal" ? " " : "") + unit);
        CNutrientContentClaimItem item;
        claims.GetClaimItem(m_nutrientKey, item);
        const double amount = item.GetReferenceAmount();
        // The override box is filled only when the stored amount differs from the reference's own
        // value. An empty box therefore means that the amount follows the reference.
        m_overrideText =
            amount != -1 && amount != reference ? FormatNumberText(amount, -2, true) : std::string();
    }
    // The order matters: BuildClaimRows loads the information text, UpdateData(false) shows the
    // members, and InsertDisclosureStatement then puts the disclosure in front of the loaded text.
    BuildClaimRows();
    UpdateData(false);
    InsertDisclosureStatement();
    return true;
}

// The radio buttons and lists are not exchanged here. The chosen row is tracked in m_selectedRow
// by the click handler, and the chosen claim is read from its list in OnOK.
void CEditNutrientContentClaimsDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Text(dx, IDC_ENCC_INFORMATION, m_information);
    mfc::DDX_Check(dx, IDC_ENCC_SPECIAL_PROCESSING, m_special);
    mfc::DDX_Text(dx, IDC_ENCC_OVERRIDE, m_overrideText);
}

// Evaluates the recipe again, refills the five rows and decides which one is checked. A row can be
// chosen when its level is met. The checked row is, in order of preference, the met row holding
// the current claim, the user's earlier row if it is still available, and the first row that is
// met.
void CEditNutrientContentClaimsDialog::BuildClaimRows()
{
    CNutrientContentClaims& claims = m_recipe.GetNutrientContentClaims();
    const int current = claims.GetContentClaimId(m_nutrientKey);
    CClaimFlags flags;
    // Only the flags are wanted here; the returned claim code is not used.
    m_recipe.EvaluateClaim(m_nutrientKey, &flags);
    const std::array<claims_ui::ClaimRow, 5> rows = claims_ui::RowsFor(m_nutrientKey);
    int selected = -1;
    bool userRowStillMet = false;
    for (int i = 0; i < 5; ++i) {
        const auto index = static_cast<std::size_t>(i);
        QRadioButton* radio = m_radios[index];
        QComboBox* list = m_lists[index];
        // Kept per row, because LoadOtherInformation later needs the group of the chosen row.
        m_groups[index] = rows[index].group;
        if (rows[index].level == 0) {
            radio->hide();
            list->hide();
            continue;
        }
        radio->show();
        list->show();
        radio->setText(QString::fromStdString(Capitalised(vdk::GetClaimDescription(rows[index].group))));
        list->clear();
        CLongVector codes;
        CNutrientContentClaimGroups::GetClaimCodes(m_recipe, claims, rows[index].level, m_nutrientKey, codes);
        int currentIndex = -1;
        for (int c = 0; c < codes.GetCount(); ++c) {
            const int code = codes.GetAt(c);
            // The claim code travels as the entry's data, so OnOK can read it back without relying
            // on the text or the position.
            list->addItem(QString::fromStdString(claims.BuildClaimText(code, m_nutrientKey)), code);
            if (code == current)
                currentIndex = c;
        }
        // Preselects the current claim, else the first entry. An empty list gets -1, which OnOK
        // takes as nothing to store.
        list->setCurrentIndex(currentIndex >= 0 ? currentIndex : (list->count() > 0 ? 0 : -1));
        // For nutrient 6 the row of group 200 can be used even when its level is not met, but it
        // is never checked automatically.
        const bool alwaysAvailable = m_nutrientKey == 6 && rows[index].group == 200;
        const bool met = flags.Get(rows[index].level);
        // The row with the current claim overrides an earlier pick, while the next test takes a
        // met row only if none is picked yet. With rows 0, 2 and 3 met and the current claim in
        // row 2, selected goes to 0, then to 2, and row 3 does not change it.
        if (currentIndex >= 0 && met)
            selected = alwaysAvailable ? -1 : i;
        if (met && selected < 0 && !alwaysAvailable)
            selected = i;
        if (i == m_selectedRow && met)
            userRowStillMet = true;
        radio->setEnabled(met || alwaysAvailable);
        list->setEnabled(met || alwaysAvailable);
    }
    // The user's choice stays while its row is still available, unless a row
    // holding the current claim is met.
    const bool currentMet =
        selected >= 0 && m_lists[static_cast<std::size_t>(selected)]->findData(current) >= 0;
    if (m_selectedRow >= 0 &&
        (userRowStillMet || m_radios[static_cast<std::size_t>(m_selectedRow)]->isEnabled()) && !currentMet)
        selected = m_selectedRow;
    m_selectedRow = selected;
    // An exclusive group does not let its checked button be unchecked. Exclusivity is lifted so
    // that all buttons can be cleared, which is the right state when no row is selected.
    m_rowGroup->setExclusive(false);
    for (QRadioButton* radio : m_radios)
        radio->setChecked(false);
    m_rowGroup->setExclusive(true);
    if (m_selectedRow >= 0)
        m_radios[static_cast<std::size_t>(m_selectedRow)]->setChecked(true);
    LoadOtherInformation();
}

// Group 0 is asked for when no row is chosen. A result other than 0 is a failure: the user gets a
// message, and the failure text takes the place of the information. The box is overwritten without
// the disclosure, so callers follow up with InsertDisclosureStatement.
void CEditNutrientContentClaimsDialog::LoadOtherInformation()
{
    const int group = m_selectedRow >= 0 ? m_groups[static_cast<std::size_t>(m_selectedRow)] : 0;
    std::string text;
    std::string error;
    if (CNutrientContentClaims::LoadClaimOtherInfo(m_services.Connect(), m_nutrientKey, group, 1, text,
                                                   error) != 0) {
        const std::string failed = "Failed to initialize other information edit box ";
        m_otherText = failed;
        mfc::AfxMessageBox(failed + ": " + error, mfc::MB_OK | mfc::MB_ICONERROR, this);
    } else {
        m_otherText = text;
    }
    m_otherInformation->setPlainText(QString::fromStdString(m_otherText));
}

// Builds the text from m_otherText and not from the box, so repeated calls do not pile up
// disclosures. A blank line separates the two parts only when both exist; otherwise the one that
// is not empty stands alone.
void CEditNutrientContentClaimsDialog::InsertDisclosureStatement()
{
    const std::string disclosure = m_recipe.GetDisclosureStatement();
    const std::string text = disclosure.empty()    ? m_otherText
                             : m_otherText.empty() ? disclosure
                                                   : disclosure + "\n\n" + m_otherText;
    m_otherInformation->setPlainText(QString::fromStdString(text));
}

void CEditNutrientContentClaimsDialog::OnSpecialProcessing()
{
    UpdateData(true);
    // The flag must reach the recipe before the rows are built, because BuildClaimRows evaluates
    // that recipe to find the rows that are available.
    m_recipe.SetHasSpecialProcessing(m_special != 0);
    BuildClaimRows();
    UpdateData(false);
    InsertDisclosureStatement();
}

// The click handler has already set m_selectedRow, so the information loaded here is that of the
// new row. The claim itself is not stored until OK.
void CEditNutrientContentClaimsDialog::OnRowChosen()
{
    UpdateData(true);
    LoadOtherInformation();
    InsertDisclosureStatement();
}

void CEditNutrientContentClaimsDialog::OnOverrideLeft()
{
    // Kept so that a rejected entry can be put back, since UpdateData(true) overwrites the member.
    const std::string before = m_overrideText;
    UpdateData(true);
    CNutrientContentClaims& claims = m_recipe.GetNutrientContentClaims();
    // Clearing the box takes the override away: the stored amount becomes the reference's own
    // value again.
    if (m_overrideText.empty()) {
        claims.SetReferenceAmount(m_nutrientKey, m_recipe.GetClaimReferenceValue(m_nutrientKey));
        return;
    }
    double value = -1;
    // A text that is no number would otherwise become 0: the previous text stays.
    if (!ParseNumber(m_overrideText, value) || value < 0) {
        m_overrideText = before;
        UpdateData(false);
        return;
    }
    claims.SetReferenceAmount(m_nutrientKey, value);
}

// Stores the claim selected in the checked row's list. With no row checked, an empty list or a
// code of 0, the earlier claim stays as it was. Special processing and the override are already in
// the recipe by now, so only the claim code is left to write before IDOK tells EditClaim to copy
// the clone back.
void CEditNutrientContentClaimsDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    if (m_selectedRow >= 0) {
        QComboBox* list = m_lists[static_cast<std::size_t>(m_selectedRow)];
        if (list->currentIndex() >= 0) {
            const int code = list->currentData().toInt();
            if (code != 0)
                m_recipe.GetNutrientContentClaims().SetContentClaimId(m_nutrientKey, code);
        }
    }
    EndDialog(mfc::IDOK);
}
