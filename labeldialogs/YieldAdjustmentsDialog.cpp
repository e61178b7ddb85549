/*
 * Lets the user edit a recipe's moisture, fat and processing adjustments. Each kind has an entry
 * in m_yields, the form the recipe exchanges, and one in m_rows, the form the controls exchange.
 * On opening, InitRow takes the recipe's adjustments into both and UpdateData shows them; ReadRow
 * goes the other way, from controls to m_yields. OnOK reads the three rows first, stores them,
 * lets the recipe check them, settles overridden nutrient values and closes only when each step
 * has passed.
 */
#include "labeldialogs/YieldAdjustmentsDialog.h"

#include "app/ControlHelpers.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/NutrientFormatOption.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/MeasureMap.h"
#include "refdata/lookups/NutrientMap.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kWholeItem = 99;
// This and kPercentEntry are bit flags that FillUnitLists combines for the unit list.
constexpr int kWeightMeasures = 1;
constexpr int kPercentEntry = 8;
// The same number as kPercentEntry, but a measure key and not a flag; the two must not be
// exchanged.
constexpr int kGramMeasure = 8;
constexpr const char* kInvalidText = "Invalid yield adjustment.";
constexpr const char* kTwoTargetsText = "A recipe can only have one target adjustment.";

} // namespace

// Both arrays are indexed directly by yield type, so their order (moisture, fat, processing) must
// agree with the CYield type values and with the groups in CreateControls.
CYieldAdjustmentsDialog::CYieldAdjustmentsDialog(CRecipe& recipe, const CPreferences* preferences,
                                                 QWidget* parent)
    : CUlvoDialog(IDD_YIELD_ADJUSTMENTS, parent), m_recipe(recipe),
      m_preferences(preferences), m_yields{CMoistureYield(), CFatYield(), CProcessingYield()},
      m_rows{Row{IDC_YA_MOISTURE_AMOUNT, IDC_YA_MOISTURE_UNITS, IDC_YA_MOISTURE_LOSS, {}, 0, nullptr},
             Row{IDC_YA_FAT_AMOUNT, IDC_YA_FAT_UNITS, IDC_YA_FAT_LOSS, {}, 0, nullptr},
             Row{IDC_YA_PROCESSING_AMOUNT, IDC_YA_PROCESSING_UNITS, IDC_YA_PROCESSING_LOSS, {}, 0, nullptr}}
{
    // Remembers which values were overridden when the dialog opened; ConfirmOverride asks about no
    // others.
    m_storedMoisture = recipe.HasStoredNutrientValue(kMoistureKey);
    m_storedFat = recipe.HasStoredNutrientValue(kFatKey);
}

void CYieldAdjustmentsDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Yield Adjustments"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("Enter yield adjustments."), this);
    layout->addWidget(prompt);
    // Hidden and in no layout, but DoDataExchange transfers this control on every pass, so it has
    // to exist.
    auto* total = new QLabel(QStringLiteral("Recipe total weight: "), this);
    KORVANA_SET_ID(total, IDC_YA_TOTAL_WEIGHT);
    total->hide();

    struct Ids
    {
        const char* title;
        int original;
        const char* originalName;
        int loss;
        const char* lossName;
        int target;
        const char* targetName;
        int amount;
        const char* amountName;
        int units;
        const char* unitsName;
    };
    // An id of 0 means the group lacks that control: Processing has neither an original value nor
    // a target.
    const Ids groups[3] = {
        {"Moisture", IDC_YA_MOISTURE_ORIGINAL, "IDC_YA_MOISTURE_ORIGINAL", IDC_YA_MOISTURE_LOSS,
         "IDC_YA_MOISTURE_LOSS", IDC_YA_MOISTURE_TARGET, "IDC_YA_MOISTURE_TARGET", IDC_YA_MOISTURE_AMOUNT,
         "IDC_YA_MOISTURE_AMOUNT", IDC_YA_MOISTURE_UNITS, "IDC_YA_MOISTURE_UNITS"},
        {"Fat", IDC_YA_FAT_ORIGINAL, "IDC_YA_FAT_ORIGINAL", IDC_YA_FAT_LOSS, "IDC_YA_FAT_LOSS",
         IDC_YA_FAT_TARGET, "IDC_YA_FAT_TARGET", IDC_YA_FAT_AMOUNT, "IDC_YA_FAT_AMOUNT", IDC_YA_FAT_UNITS,
         "IDC_YA_FAT_UNITS"},
        {"Processing", 0, nullptr, IDC_YA_PROCESSING_LOSS, "IDC_YA_PROCESSING_LOSS", 0, nullptr,
         IDC_YA_PROCESSING_AMOUNT, "IDC_YA_PROCESSING_AMOUNT", IDC_YA_PROCESSING_UNITS,
         "IDC_YA_PROCESSING_UNITS"},
    };
    // The three boxes line their fields up, Processing too, which has no
    // "Original Value:" of its own to size its first column.
    const int captionWidth = QLabel(QStringLiteral("Original Value:")).sizeHint().width();
    for (int type = 0; type < 3; ++type) {
        const Ids& ids = groups[type];
        auto* box = new QGroupBox(QString::fromLatin1(ids.title), this);
        auto* grid = new QGridLayout(box);
        int row = 0;
        if (ids.original != 0) {
            grid->addWidget(new QLabel(QStringLiteral("Original Value:"), box), row, 0);
            auto* original = new QLabel(box);
            mfc::SetDlgCtrlID(original, ids.original, ids.originalName);
            grid->addWidget(original, row++, 1, 1, 3);
        }
        auto* loss = new QRadioButton(QStringLiteral("Loss"), box);
        mfc::SetDlgCtrlID(loss, ids.loss, ids.lossName);
        // Starts a radio group at Loss, so that DDX_Radio numbers Loss 0 and Target 1, the values
        // Row::target holds.
        mfc::SetGroupStart(loss);
        grid->addWidget(loss, row, 0);
        if (ids.target != 0) {
            auto* target = new QRadioButton(QStringLiteral("Target"), box);
            mfc::SetDlgCtrlID(target, ids.target, ids.targetName);
            grid->addWidget(target, row, 1);
            // Qt emits clicked for user actions but not when code checks a button, so filling the
            // dialog through UpdateData(false) does not run OnLossOrTarget.
            connect(loss, &QRadioButton::clicked, this, [this, type] { OnLossOrTarget(type); });
            connect(target, &QRadioButton::clicked, this, [this, type] { OnLossOrTarget(type); });
        }
        ++row;
        grid->addWidget(new QLabel(QStringLiteral("Amount:"), box), row, 0);
        auto* amount = new QLineEdit(box);
        mfc::SetDlgCtrlID(amount, ids.amount, ids.amountName);
        grid->addWidget(amount, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("Units:"), box), row, 2);
        auto* units = new QComboBox(box);
        mfc::SetDlgCtrlID(units, ids.units, ids.unitsName);
        grid->addWidget(units, row, 3);
        grid->setColumnStretch(3, 1);
        grid->setColumnMinimumWidth(0, captionWidth);
        // The unit combo is not part of DoDataExchange; FillUnitLists and ReadRow reach it through
        // this pointer.
        m_rows[static_cast<std::size_t>(type)].units = units;
        layout->addWidget(box);
    }
    layout->addStretch(1);
    layout->addLayout(mfc::MakeOkCancelRow(this));
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 230, 0).width());
}

double CYieldAdjustmentsDialog::GetNutrientAmount(int nutrientKey) const
{
    CNutrientFormatOption whole(1.0, kWholeItem, CNutrientFormatOption::kApplyCookedYield,
                                CNutrientFormatOption::kStoredElseComputed);
    return m_recipe.GetNutrientValue(nutrientKey, whole);
}

std::string CYieldAdjustmentsDialog::OriginalValueText(int nutrientKey) const
{
    const double grams = GetNutrientAmount(nutrientKey);
    const int measureKey = m_preferences != nullptr ? m_preferences->DisplayMeasure : kGramMeasure;
    CMeasureInfo measure = vdk::GetMeasureInfo(measureKey);
    // The amount is in grams and can only be converted to a weight, so a display measure of
    // another sort, or one without a positive factor, gives way to grams. With a factor of 1000,
    // 2500 grams are shown as 2.5.
    if (!measure.IsWeightMeasure() || measure.GetConversionFactor() <= 0)
        measure = vdk::GetMeasureInfo(kGramMeasure);
    std::string text;
    if (grams >= 0 && measure.GetConversionFactor() > 0)
        text = FormatNumberText(grams / measure.GetConversionFactor(), -1, false) + " " +
               measure.GetAbbreviatedName();
    else
        text = GetNoDataText();
    // The percentage is the nutrient's share of the recipe's total weight: 250 grams in a recipe
    // of 1000 are a quarter.
    const double total = m_recipe.GetTotalWeight(CNutrientFormatOption::kPlain);
    return text + " (" + FormatPercentText(grams, total, -1, true, true) + ")";
}

void CYieldAdjustmentsDialog::InitRow(int type)
{
    CYield& yield = m_yields[static_cast<std::size_t>(type)];
    m_recipe.GetYieldAdjustment(yield);
    if (yield.AdjustmentType != type) {
        // No adjustment of the kind: a loss of no amount, in percent.
        yield = CYield(type, CYield::kAmountLost, -1, CYield::kPercentMeasure);
    }
    Row& row = m_rows[static_cast<std::size_t>(type)];
    // Processing is forced to 0 because it has no Target button to select.
    row.target = type != CYield::kProcessing && yield.AdjustmentClass == CYield::kTargetPercent ? 1 : 0;
    // A negative amount, such as the -1 set above, shows as an empty field, while 0 is shown as a
    // number.
    row.amount =
        yield.AdjustmentValue >= 0 ? FormatNumberText(yield.AdjustmentValue, -1, true) : std::string();
}

void CYieldAdjustmentsDialog::FillUnitLists(int type)
{
    const Row& row = m_rows[static_cast<std::size_t>(type)];
    const CYield& yield = m_yields[static_cast<std::size_t>(type)];
    // A target is a share of the finished recipe: percent only.
    const int types = row.target == 1 ? kPercentEntry : kPercentEntry | kWeightMeasures;
    FillMeasureComboBox(row.units, types, yield.AdjustmentMeasure, -1);
    SelectComboByData(row.units, yield.AdjustmentMeasure, kPercentMeasureData);
}

bool CYieldAdjustmentsDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    for (int type = 0; type < 3; ++type)
        InitRow(type);
    m_moistureOriginal = OriginalValueText(kMoistureKey);
    m_fatOriginal = OriginalValueText(kFatKey);
    // Sends the rows and original texts to the controls, so both must be complete by now.
    UpdateData(false);
    for (int type = 0; type < 3; ++type)
        FillUnitLists(type);
    GetDlgItem(IDC_YA_MOISTURE_AMOUNT)->setFocus();
    // By MFC convention, false tells the framework that the focus has been set here and must not
    // be moved to the first control.
    return false;
}

void CYieldAdjustmentsDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Text(dx, IDC_YA_TOTAL_WEIGHT, m_totalWeight);
    mfc::DDX_Text(dx, IDC_YA_MOISTURE_ORIGINAL, m_moistureOriginal);
    mfc::DDX_Text(dx, IDC_YA_FAT_ORIGINAL, m_fatOriginal);
    mfc::DDX_Radio(dx, IDC_YA_MOISTURE_LOSS, m_rows[0].target);
    mfc::DDX_Radio(dx, IDC_YA_FAT_LOSS, m_rows[1].target);
    // Processing has a single radio button, so a constant 0 keeps it checked and whatever is read
    // back is dropped.
    int processingLoss = 0;
    mfc::DDX_Radio(dx, IDC_YA_PROCESSING_LOSS, processingLoss);
    for (Row& row : m_rows)
        mfc::DDX_Text(dx, row.amountId, row.amount);
}

bool CYieldAdjustmentsDialog::ReadRow(int type)
{
    Row& row = m_rows[static_cast<std::size_t>(type)];
    CYield& yield = m_yields[static_cast<std::size_t>(type)];
    double value = -1;
    if (!ParseNumberText(row.amount, value))
        value = -2; // not a number: active below, never valid
    // All four fields are written before the row is judged, because OnLossOrTarget ignores the
    // result and FillUnitLists then needs the unit just read.
    yield.AdjustmentType = type;
    yield.AdjustmentValue = value;
    yield.AdjustmentMeasure = GetSelectedComboData(row.units);
    yield.AdjustmentClass =
        type == CYield::kProcessing || row.target == 0 ? CYield::kAmountLost : CYield::kTargetPercent;
    if (value == -2)
        return false;
    // An inactive adjustment is accepted without a validity check, so a kind the user leaves
    // unused does not block OK.
    return !yield.IsActive() || yield.IsValid();
}

void CYieldAdjustmentsDialog::OnLossOrTarget(int type)
{
    // The clicked button must reach row.target first: ReadRow derives the adjustment class from
    // it, and FillUnitLists the units on offer.
    UpdateData(true);
    ReadRow(type);
    FillUnitLists(type);
}

void CYieldAdjustmentsDialog::StoreRows()
{
    for (int type : {CYield::kProcessing, CYield::kMoisture, CYield::kFat}) {
        // Works on a copy, so m_yields keeps what was read from the controls. The negated
        // comparison sends 0, negative amounts and NaN alike to the recipe as -1.
        CYield yield = m_yields[static_cast<std::size_t>(type)];
        // An empty amount removes the recipe's adjustment of the kind.
        if (!(yield.AdjustmentValue > 0))
            yield.AdjustmentValue = -1;
        m_recipe.SetYieldAdjustment(yield, false);
    }
}

bool CYieldAdjustmentsDialog::ConfirmOverride(int type)
{
    const bool stored = type == CYield::kMoisture ? m_storedMoisture : m_storedFat;
    const CYield& yield = m_yields[static_cast<std::size_t>(type)];
    // True without a question when nothing stands in the way. The recipe is asked again because an
    // earlier OK may already have removed the value: if the user agreed for moisture but cancelled
    // for fat, the next OK asks about fat only.
    if (!stored || !(yield.AdjustmentValue >= 0) ||
        !m_recipe.HasStoredNutrientValue(type == CYield::kMoisture ? kMoistureKey : kFatKey))
        return true;
    const int key = type == CYield::kMoisture ? kMoistureKey : kFatKey;
    const std::string question = "The value for \"" + vdk::GetNutrientInfo(key).GetName() +
                                 "\" has also been overridden, the yield adjustment will not have any "
                                 "effect.\n\nChoose Ok to clear the override value and proceed.\nTo edit the "
                                 "override value choose Cancel and go to Recipe->Edit Recipe->Nutrients. ";
    if (mfc::AfxMessageBox(question, mfc::MB_OKCANCEL | mfc::MB_ICONQUESTION, this) != mfc::IDOK)
        return false;
    m_recipe.RemoveStoredNutrientValue(key);
    return true;
}

void CYieldAdjustmentsDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    // A row the model cannot take keeps the dialog open on it, so the
    // user's entry is never dropped without a word.
    for (int type : {CYield::kMoisture, CYield::kFat, CYield::kProcessing}) {
        if (!ReadRow(type)) {
            mfc::AfxMessageBox(kInvalidText, mfc::MB_OK | mfc::MB_ICONWARNING, this);
            GetDlgItem(m_rows[static_cast<std::size_t>(type)].amountId)->setFocus();
            return;
        }
    }
    // CheckYieldAdjustment is given just a type, so it can judge only what the recipe already
    // holds; the rows have to be stored before it runs.
    StoreRows();
    for (int type : {CYield::kMoisture, CYield::kFat, CYield::kProcessing}) {
        std::string message;
        if (!m_recipe.CheckYieldAdjustment(type, message)) {
            mfc::AfxMessageBox(message, mfc::MB_OK | mfc::MB_ICONWARNING, this);
            GetDlgItem(m_rows[static_cast<std::size_t>(type)].amountId)->setFocus();
            return;
        }
    }
    const CYield& moisture = m_yields[CYield::kMoisture];
    const CYield& fat = m_yields[CYield::kFat];
    // Refused only when both kinds are targets with an amount above 0: moisture target 10 with fat
    // target 5 is turned down, moisture target 10 with fat loss 5 passes.
    if (moisture.AdjustmentValue > 0 && fat.AdjustmentValue > 0 &&
        moisture.AdjustmentClass == CYield::kTargetPercent && fat.AdjustmentClass == CYield::kTargetPercent) {
        mfc::AfxMessageBox(kTwoTargetsText, mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return;
    }
    // Asked last, so no overridden value is removed for entries that the checks above refuse.
    for (int type : {CYield::kMoisture, CYield::kFat}) {
        if (!ConfirmOverride(type))
            return;
    }
    StoreRows();
    EndDialog(mfc::IDOK);
}
