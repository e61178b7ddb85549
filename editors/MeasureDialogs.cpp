/*
 * Lets the user edit a yield and its measures through two modal dialogs, one opened from the
 * other. The yield dialog works on the yield itself: valid percentages are written as they are
 * typed and measures are added or removed at once, so the caller's yield has changed before OK is
 * pressed. The measure dialog reads its controls into a copy after a change, to decide whether OK
 * is enabled. After OK the yield dialog adds that copy to the yield and fills its list again. For
 * a recipe the percentages are hidden and the serving measure is not offered.
 */
#include "editors/MeasureDialogs.h"

#include "app/ControlHelpers.h"
#include "app/SmallControls.h"
#include "app/UlvoApp.h"
#include "editors/FoodPageServices.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/MeasureInfo.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/util/DialogValues.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "refdata/lookups/LookupLists.h"
#include "resources/resource.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The yield that is the item itself: its percentages are locked in the dialog, and its total may
// be 100 %.
constexpr int kPrimaryYield = 1;
// Taken out of a recipe's choices, and brought to a quantity of one by ReadMeasure.
constexpr int kServingMeasure = 31;
// The unit the weight opens on. Gram weights are shown as they are stored, so another unit here
// would change what the number means.
constexpr int kGramMeasure = 8;

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

std::string Number(double value)
{
    return FormatNumberText(value, GetFoodPageServices().GetDecimals(), true);
}

} // namespace

// OnOK of the measure dialog allows for a missing yield, and so does this: null gives an empty
// name instead of a lookup.
std::string GetYieldDialogName(const CBaseFoodProperty* yield)
{
    if (yield == nullptr)
        return {};
    if (yield->GetYieldKey() == kPrimaryYield)
        return "Primary Item";
    return vdk::GetYieldInfo(yield->GetYieldKey()).GetName();
}

// ---- CEditMeasuresAndYieldsDialog --------------------------------------------

CEditMeasuresAndYieldsDialog::CEditMeasuresAndYieldsDialog(CBaseFoodProperty* yield, bool recipe,
                                                           QWidget* parent)
    : CUlvoDialog(IDD_EDIT_MEASURES_AND_YIELDS, 0, parent), m_yield(yield), m_recipe(recipe)
{
    setWindowTitle(QStringLiteral("Edit Measures and Yields"));
}

// All the controls are made before a signal is connected, because one handler reads several of
// them: UpdateButtons looks at the list, both percentages and the OK button.
void CEditMeasuresAndYieldsDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    m_name = new QLabel(this);
    KORVANA_SET_ID(m_name, IDC_MEASURES_YIELD_NAME);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    column->addWidget(m_name);

    auto* frame = new QGroupBox(QStringLiteral("Total Yield"), this);
    KORVANA_SET_ID(frame, IDC_MEASURES_TOTAL_FRAME);
    m_totalFrame = frame;
    auto* percents = new QGridLayout(frame);
    const auto number = [this](int id, const char* name) {
        auto* edit = new CNumericEdit(this);
        mfc::SetDlgCtrlID(edit, id, name);
        edit->setMaximumWidth(mfc::MapDialogRect(this, 0, 0, 50, 0).width());
        return edit;
    };
    m_cooked = number(IDC_MEASURES_COOKED_YIELD, "IDC_MEASURES_COOKED_YIELD");
    m_refuse = number(IDC_MEASURES_REFUSE, "IDC_MEASURES_REFUSE");
    m_total = number(IDC_MEASURES_TOTAL_YIELD, "IDC_MEASURES_TOTAL_YIELD");
    // The total is a result: ApplyYields works it out from the other two.
    m_total->setEnabled(false);
    const auto label = [this](int id, const char* name, const char* text, QWidget* buddy) {
        auto* shown = new QLabel(QString::fromUtf8(text), this);
        mfc::SetDlgCtrlID(shown, id, name);
        shown->setBuddy(buddy);
        return shown;
    };
    percents->addWidget(
        label(IDC_MEASURES_COOKED_LABEL, "IDC_MEASURES_COOKED_LABEL", "% &Cooked Yield", m_cooked), 0, 0);
    percents->addWidget(label(IDC_MEASURES_REFUSE_LABEL, "IDC_MEASURES_REFUSE_LABEL", "% Re&fuse", m_refuse),
                        0, 1);
    percents->addWidget(label(IDC_MEASURES_TOTAL_LABEL, "IDC_MEASURES_TOTAL_LABEL", "% Total Yield", m_total),
                        0, 3);
    percents->addWidget(m_cooked, 1, 0);
    percents->addWidget(m_refuse, 1, 1);
    percents->addWidget(label(IDC_MEASURES_EQUALS_LABEL, "IDC_MEASURES_EQUALS_LABEL", "=", nullptr), 1, 2);
    percents->addWidget(m_total, 1, 3);
    percents->setColumnStretch(4, 1);
    column->addWidget(frame);

    auto* measuresLabel = new QLabel(QStringLiteral("&Measures:"), this);
    column->addWidget(measuresLabel);
    auto* body = new QHBoxLayout;
    m_list = new QListWidget(this);
    KORVANA_SET_ID(m_list, IDC_MEASURES_LIST);
    measuresLabel->setBuddy(m_list);
    const QRect size = mfc::MapDialogRect(this, 0, 0, 260, 80);
    m_list->setMinimumSize(size.width(), size.height());
    body->addWidget(m_list, 1);
    auto* side = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Add..."), this);
    KORVANA_SET_ID(add, IDC_MEASURES_ADD);
    m_edit = new QPushButton(QStringLiteral("&Edit..."), this);
    KORVANA_SET_ID(m_edit, IDC_MEASURES_EDIT);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    KORVANA_SET_ID(m_remove, IDC_MEASURES_REMOVE);
    for (QPushButton* button : {add, m_edit, m_remove}) {
        // Leaves Return to the dialog's default button; in a Qt dialog a push button with the
        // focus would otherwise take it.
        button->setAutoDefault(false);
        side->addWidget(button);
    }
    side->addStretch(1);
    body->addLayout(side);
    column->addLayout(body, 1);
    column->addLayout(mfc::MakeOkCancelRow(this, QStringLiteral("OK"), &m_ok));

    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(m_cooked, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(m_refuse, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
}

bool CEditMeasuresAndYieldsDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    if (m_recipe) {
        setWindowTitle(QStringLiteral("Edit Measures"));
        m_totalFrame->hide();
    }
    m_name->setText(QString::fromStdString(GetYieldDialogName(m_yield)));
    // Both numbers are needed: the answer counts the yield's measures, the list shows those with a
    // gram weight. A yield of two measures without a weight answers 2 and has no row to select.
    if (FillMeasureList() > 0 && m_list->count() > 0)
        m_list->setCurrentRow(0);
    const CCookedYield cooked = m_yield->GetCookedYield();
    // Both edits are set with their signals blocked. After the first one alone, ApplyYields would
    // read a new cooked percentage beside a refuse that is not filled in yet. UpdateButtons below
    // reads the pair once it is complete.
    const QSignalBlocker blockCooked(m_cooked);
    const QSignalBlocker blockRefuse(m_refuse);
    m_cooked->setText(QString::fromStdString(Number(cooked.GetCookedYieldPercent())));
    m_refuse->setText(QString::fromStdString(Number(cooked.GetPercentRefuse())));
    m_total->setText(QString::fromStdString(Number(cooked.GetEffectiveYieldPercent())));
    const bool primary = m_yield->GetYieldKey() == kPrimaryYield;
    m_cooked->setEnabled(!primary);
    m_refuse->setEnabled(!primary);
    UpdateButtons();
    return true;
}

// Rebuilds the list, which drops the selection, so a caller that wants a row selected has to
// select it again. The list's signals are blocked meanwhile; hence the direct call to
// UpdateButtons, without which Edit and Remove could stay enabled with nothing selected.
int CEditMeasuresAndYieldsDialog::FillMeasureList()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (int i = 0; i < m_yield->GetMeasureCount(); ++i) {
        const CBaseFoodMeasure measure = m_yield->GetMeasureAt(i);
        if (measure.IsMissingGramWeight())
            continue;
        auto* entry = new QListWidgetItem(QString::fromStdString(GetMeasureText(
            measure.GetQuantity(), GetMeasureName(measure.GetMeasureKey()), measure.GetGramWeight())));
        // SelectedMeasure finds the measure by this key. The row number would not do: once a
        // measure has been left out, rows and the yield's indexes no longer match.
        entry->setData(Qt::UserRole, measure.GetMeasureKey());
        m_list->addItem(entry);
    }
    UpdateButtons();
    return m_yield->GetMeasureCount();
}

// Text that is not a number, or a pair that makes no valid cooked yield, leaves the yield as it
// was and clears the total, so that no old total stands beside new percentages.
bool CEditMeasuresAndYieldsDialog::ApplyYields()
{
    double cooked = -1;
    double refuse = -1;
    const bool read = ParseNumberText(Text(m_cooked), cooked) && ParseNumberText(Text(m_refuse), refuse);
    const CCookedYield yield(cooked, refuse);
    if (!read || !yield.IsValid()) {
        m_total->clear();
        return false;
    }
    m_total->setText(QString::fromStdString(Number(yield.GetEffectiveYieldPercent())));
    m_yield->SetCookedYield(yield);
    // The pair is stored before the yield is judged as a whole: a valid pair in a yield that is
    // otherwise not valid is kept, and the answer still disables OK.
    return m_yield->IsValid();
}

// More than a display update: asking ApplyYields for the state of OK also writes valid percentages
// into the yield. Calling this at a moment when the edits are half filled would store what they
// show then.
void CEditMeasuresAndYieldsDialog::UpdateButtons()
{
    if (m_list == nullptr)
        return;
    const bool selected = !m_list->selectedItems().isEmpty();
    m_edit->setEnabled(selected);
    m_remove->setEnabled(selected);
    m_ok->setEnabled(ApplyYields());
}

// Goes from the row to the measure's key, from the key to its record, and from the record to the
// measure as this yield has it. Without a selection the caller's measure is left alone.
bool CEditMeasuresAndYieldsDialog::SelectedMeasure(CBaseFoodMeasure& measure) const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return false;
    const CMeasureInfo record =
        GetApplicationServices().GetMeasureInfo(selected.front()->data(Qt::UserRole).toInt());
    return m_yield->GetMeasure(record, measure);
}

// Starts from a default measure; the measure dialog fills its controls from a valid one only, and
// otherwise opens blank with volumes and other measures to choose from.
void CEditMeasuresAndYieldsDialog::OnAdd()
{
    if (EditMeasure(CBaseFoodMeasure()))
        FillMeasureList();
    UpdateButtons();
}

// The row is noted before the dialog runs, because FillMeasureList clears the list and the current
// row with it. It is the position that is selected again, not the measure, and only if the list
// still reaches that far.
void CEditMeasuresAndYieldsDialog::OnEdit()
{
    const int row = m_list->currentRow();
    CBaseFoodMeasure measure;
    SelectedMeasure(measure);
    if (EditMeasure(measure)) {
        FillMeasureList();
        if (row >= 0 && row < m_list->count())
            m_list->setCurrentRow(row);
    }
    UpdateButtons();
}

// The measure leaves the yield at once, without a question and before OK is pressed.
void CEditMeasuresAndYieldsDialog::OnRemove()
{
    const int row = m_list->currentRow();
    CBaseFoodMeasure measure;
    if (!SelectedMeasure(measure))
        return;
    m_yield->RemoveMeasure(measure);
    FillMeasureList();
    // The entry above the removed one; none when the first went.
    if (row > 0)
        m_list->setCurrentRow(row - 1);
    else
        m_list->setCurrentRow(-1);
    UpdateButtons();
}

void CEditMeasuresAndYieldsDialog::OnOK()
{
    // The percentages are read once more here; a pair that cannot be used keeps the dialog open
    // without a message, the cleared total being the sign.
    if (!ApplyYields())
        return;
    // A total of 100 % is reserved for the primary item. The comparison is exact, so a yield of
    // 99.9 % passes.
    if (m_yield->GetYieldKey() != kPrimaryYield &&
        m_yield->GetCookedYield().GetEffectiveYieldPercent() == 100) {
        mfc::AfxMessageBox("Total yield must be something other than 100% for the yield", mfc::MB_ICONWARNING,
                           this);
        return;
    }
    EndDialog(mfc::IDOK);
}

// The dialog edits a copy, so Cancel leaves the yield untouched. The yield goes along for its name
// in the heading and for the question whether it already has a measure with the chosen key.
bool CIngredientEditMeasuresAndYieldsDialog::EditMeasure(CBaseFoodMeasure measure)
{
    CIngredientEditMeasureDialog dialog(measure, m_yield);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    m_yield->AddMeasure(dialog.GetMeasure());
    return true;
}

// Same course as for an ingredient; the dialog is the one that takes the serving out of its
// choices.
bool CRecipeEditMeasuresAndYieldsDialog::EditMeasure(CBaseFoodMeasure measure)
{
    CRecipeEditMeasureDialog dialog(measure, m_yield);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    m_yield->AddMeasure(dialog.GetMeasure());
    return true;
}

// ---- CEditMeasureDialog -----------------------------------------------------

CEditMeasureDialog::CEditMeasureDialog(const CBaseFoodMeasure& measure, const CBaseFoodProperty* yield,
                                       bool recipe, QWidget* parent)
    : CUlvoDialog(IDD_EDIT_MEASURE, 0, parent), m_measure(measure), m_yield(yield), m_recipe(recipe)
{
    setWindowTitle(QStringLiteral("Edit Measure"));
}

void CEditMeasureDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* name = new QLabel(this);
    KORVANA_SET_ID(name, IDC_MEASURE_YIELD_NAME);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    column->addWidget(name);
    auto* grid = new QGridLayout;
    // Plain edits: fractions ("1 1/2") are quantities too.
    m_quantity = new QLineEdit(this);
    KORVANA_SET_ID(m_quantity, IDC_MEASURE_QUANTITY);
    m_measureCombo = new QComboBox(this);
    KORVANA_SET_ID(m_measureCombo, IDC_MEASURE_MEASURE);
    m_weight = new QLineEdit(this);
    KORVANA_SET_ID(m_weight, IDC_MEASURE_WEIGHT);
    m_unit = new QComboBox(this);
    KORVANA_SET_ID(m_unit, IDC_MEASURE_WEIGHT_UNIT);
    const int editWidth = mfc::MapDialogRect(this, 0, 0, 50, 0).width();
    m_quantity->setMaximumWidth(editWidth);
    m_weight->setMaximumWidth(editWidth);
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* shown = new QLabel(QString::fromUtf8(text), this);
        shown->setBuddy(buddy);
        return shown;
    };
    grid->addWidget(label("&Quantity:", m_quantity), 0, 0);
    grid->addWidget(label("&Measure:", m_measureCombo), 0, 1);
    grid->addWidget(m_quantity, 1, 0);
    grid->addWidget(m_measureCombo, 1, 1);
    grid->addWidget(label("&Weighs:", m_weight), 2, 0);
    grid->addWidget(label("&Unit:", m_unit), 2, 1);
    grid->addWidget(m_weight, 3, 0);
    grid->addWidget(m_unit, 3, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addStretch(1);
    column->addLayout(mfc::MakeOkCancelRow(this, QStringLiteral("OK"), &m_ok));
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 200, 0).width());

    // Typing and choosing lead to the same place: UpdateOk runs ReadMeasure, so m_measure takes on
    // the entries whenever they can be read, and not just at OK.
    connect(m_quantity, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(m_weight, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(m_measureCombo, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
}

bool CEditMeasureDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    findChild<QLabel*>(QStringLiteral("IDC_MEASURE_YIELD_NAME"))
        ->setText(QString::fromStdString(GetYieldDialogName(m_yield)));
    // The kinds of measure to offer, as bits: 1 for weights, 2 for volumes, 4 for the others. Add
    // offers 2 | 4 = 6, volumes and others together; an edited measure is offered its own kind
    // alone, so a cup can become a pint but not an ounce of weight.
    int typeBits = 2 | 4;
    int selected = -1;
    // These blocks last to the end of the method. The one UpdateOk below then reads finished
    // controls instead of half-filled ones.
    const QSignalBlocker blockQuantity(m_quantity);
    const QSignalBlocker blockWeight(m_weight);
    if (m_measure.IsValid()) {
        m_quantity->setText(QString::fromStdString(FormatNumberText(m_measure.GetQuantity(), -2, true)));
        m_weight->setText(QString::fromStdString(FormatNumberText(m_measure.GetGramWeight(), -2, true)));
        selected = m_measure.GetMeasureKey();
        // A weight measure ("1 ounce = 28.35 g") is offered among the weight
        // measures: among the others it would open on a volume and be stored
        // as one.
        m_weightMeasure = m_measure.GetMeasureType() == CMeasureInfo::kWeight;
        if (m_weightMeasure) {
            typeBits = 1;
            // The food's own figure for one unit (28.35 g an ounce), so that
            // the quantity alone does not move what the unit weighs.
            if (m_measure.GetQuantity() > 0 && m_measure.GetGramWeight() > 0)
                m_gramsPerUnit = {m_measure.GetMeasureKey(),
                                  m_measure.GetGramWeight() / m_measure.GetQuantity()};
        } else if (m_measure.GetMeasureType() == CMeasureInfo::kVolume)
            typeBits = 2;
        else if (m_measure.GetMeasureType() == CMeasureInfo::kOther)
            typeBits = 4;
    }
    {
        const QSignalBlocker blockMeasure(m_measureCombo);
        const QSignalBlocker blockUnit(m_unit);
        FillMeasureComboBox(m_measureCombo, typeBits, selected, -1);
        if (selected < 0)
            m_measureCombo->setCurrentIndex(-1);
        // Opens on grams because the weight shown above is the stored gram weight, whatever unit
        // it was once typed in.
        FillMeasureComboBox(m_unit, 1, kGramMeasure, -1);
        // What a weight weighs follows from its unit: the weight shows it
        // and is not typed.
        m_weight->setReadOnly(m_weightMeasure);
        m_unit->setEnabled(!m_weightMeasure);
        if (m_recipe) {
            // Taken out after the fill, which is the same for recipes and ingredients. A negative
            // index means the serving was not among the kinds offered.
            const int serving = FindComboIndexByData(m_measureCombo, kServingMeasure);
            if (serving >= 0)
                m_measureCombo->removeItem(serving);
        }
    }
    // Has to come before the snapshot below: for a weight measure ReadMeasure writes the weight's
    // text anew, and a snapshot taken earlier could make an untouched dialog look changed in OnOK.
    UpdateOk();
    m_openedMeasureKey = m_measure.IsValid() ? m_measure.GetMeasureKey() : -1;
    m_shownAtOpening = Shown();
    m_quantity->setFocus();
    // As in MFC, false says that the focus has already been set.
    return false;
}

// The two texts and the keys of the two choices in one list, so that OnOK can compare them in one
// step. Trimming makes an added blank count as no change.
QStringList CEditMeasureDialog::Shown() const
{
    return {m_quantity->text().trimmed(), m_weight->text().trimmed(),
            QString::number(GetSelectedComboData(m_measureCombo)),
            QString::number(GetSelectedComboData(m_unit))};
}

// Parses the entries, works out the grams and then sets m_measure. An early return leaves
// m_measure with the last entries that could be read, so a caller has to go by the answer and not
// by m_measure alone.
bool CEditMeasureDialog::ReadMeasure()
{
    double quantity = -1;
    double weight = -1;
    // A weight measure may do without a readable weight, since its grams are worked out from the
    // quantity below. Any other measure needs both numbers.
    if (!ParseQuantityText(Text(m_quantity), quantity) ||
        (!ParseQuantityText(Text(m_weight), weight) && !m_weightMeasure))
        return false;
    const int measureKey = GetSelectedComboData(m_measureCombo);
    const int unitKey = GetSelectedComboData(m_unit);
    if (measureKey <= 0 || unitKey <= 0)
        return false;
    double grams = CMeasuredQuantity(weight, unitKey).GetGrams();
    if (m_weightMeasure) {
        // The measure the dialog was opened on keeps the food's own figure: at 28.35 g a unit, a
        // quantity of 2 gives 56.7 g. Another weight measure is converted by its unit.
        grams = measureKey == m_gramsPerUnit.first ? quantity * m_gramsPerUnit.second
                                                   : CMeasuredQuantity(quantity, measureKey).GetGrams();
        if (grams >= 0) {
            // Without the block, setting the text would call UpdateOk and so this method again
            // from within itself.
            const QSignalBlocker block(m_weight);
            m_weight->setText(QString::fromStdString(FormatNumberText(grams, -2, true)));
        }
    }
    if (grams < 0)
        return false;
    // A serving is stored as one serving of its share of the weight.
    if (measureKey == kServingMeasure && quantity > 0 && quantity != 1) {
        // 4 servings that weigh 200 g together become 1 serving of 200 / 4 = 50 g. A quantity of 0
        // does not get here, so there is no division by zero.
        grams /= quantity;
        quantity = 1;
    }
    m_measure.Set(quantity, measureKey, grams, true);
    return m_measure.IsValid();
}

void CEditMeasureDialog::UpdateOk()
{
    if (m_ok != nullptr)
        m_ok->setEnabled(ReadMeasure());
}

void CEditMeasureDialog::OnOK()
{
    // An edited measure left as it was shown is no change: nothing is asked
    // and nothing stored (it would become the user's measure).
    if (m_openedMeasureKey > 0 && Shown() == m_shownAtOpening) {
        // Ending as a cancel makes EditMeasure answer false, so the yield takes nothing and the
        // list is not filled again.
        EndDialog(mfc::IDCANCEL);
        return;
    }
    // Brings m_measure up to date for the question below, which needs the chosen key. Whether the
    // entries make a valid measure is tested after it.
    ReadMeasure();
    // The question is for a measure that would take the place of another of
    // the yield's: the measure being edited is not another.
    if (m_yield != nullptr && m_measure.GetMeasureKey() > 0 &&
        m_measure.GetMeasureKey() != m_openedMeasureKey && m_yield->HasMeasure(m_measure.GetMeasureKey())) {
        // Any answer but Yes goes back to the dialog with the entries as they are.
        if (mfc::AfxMessageBox("A measure of this type already exists. Do you want to update the existing "
                               "measure?",
                               mfc::MB_YESNO | mfc::MB_ICONQUESTION, this) != mfc::IDYES)
            return;
    }
    if (!ReadMeasure()) {
        mfc::AfxMessageBox("Invalid Measure", mfc::MB_OK, this);
        return;
    }
    EndDialog(mfc::IDOK);
}
