/*
 * Asks for a recipe's new size and turns the answer into a total weight in grams. OnInitDialog
 * fills the members from the recipe and sends them to the controls; after that UpdateData(true)
 * brings the user's entries back before they are used. OnOK takes its weight from
 * ComputeNewTotalWeight, then either refuses it and stays open or stores it in m_newWeight. The
 * recipe itself is only read here.
 */
#include "labeldialogs/ScaleRecipeIngredientsDialog.h"

#include "app/ControlHelpers.h"
#include "foodmodel/Foodlist.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/Quantity.h"
#include "labeldialogs/DialogButton.h"
#include "platform/mfc/AltLetters.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kWeightMeasures = 1;
constexpr int kGramMeasure = 8;
// Serving size types that decide the choice the dialog opens with; any other type opens it with
// neither chosen.
constexpr int kServingsByCount = 1;
constexpr int kServingsWithWeight = 2;
} // namespace

CScaleRecipeIngredientsDialog::CScaleRecipeIngredientsDialog(CFoodlist& recipe, QWidget* parent)
    : CUlvoDialog(IDD_SCALE_INGREDIENTS, parent), m_recipe(recipe)
{
}

void CScaleRecipeIngredientsDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Scale Ingredients"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Scale Ingredients:"), this);
    auto* grid = new QGridLayout(group);
    auto* makes = new QRadioButton(QStringLiteral("Recipe &makes"), group);
    KORVANA_SET_ID(makes, IDC_SCALE_MAKES);
    // DDX_Radio numbers the choices from this button on, so m_choice is 0 for servings and 1 for
    // weight; the rest of the class tests those numbers.
    mfc::SetGroupStart(makes);
    auto* servings = new QLineEdit(group);
    KORVANA_SET_ID(servings, IDC_SCALE_SERVINGS);
    auto* weighs = new QRadioButton(QStringLiteral("Recipe &weighs"), group);
    KORVANA_SET_ID(weighs, IDC_SCALE_WEIGHS);
    auto* amount = new QLineEdit(group);
    KORVANA_SET_ID(amount, IDC_SCALE_AMOUNT);
    m_measures = new QComboBox(group);
    KORVANA_SET_ID(m_measures, IDC_SCALE_MEASURE);
    // Each choice is the caption of the box beside it: its letter reaches the box.
    mfc::SetCaptionedField(makes, servings);
    mfc::SetCaptionedField(weighs, amount);
    grid->addWidget(makes, 0, 0);
    grid->addWidget(servings, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("servings"), group), 0, 2);
    grid->addWidget(weighs, 1, 0);
    grid->addWidget(amount, 1, 1);
    grid->addWidget(m_measures, 1, 2);
    grid->setColumnStretch(2, 1);
    layout->addWidget(group);
    layout->addStretch(1);
    layout->addLayout(mfc::MakeOkCancelRow(this));
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 200, 0).width());
    // Qt sends clicked for the user's action but not for setChecked, so OnInitDialog has to call
    // UpdateEnabledStates itself.
    connect(makes, &QRadioButton::clicked, this, [this] { UpdateEnabledStates(); });
    connect(weighs, &QRadioButton::clicked, this, [this] { UpdateEnabledStates(); });
}

bool CScaleRecipeIngredientsDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    const int type = m_recipe.GetServingSizeType();
    m_choice = type == kServingsByCount ? 0 : type == kServingsWithWeight ? 1 : -1;
    // The weight shown below is in grams, so the list is to start on the gram measure; on another
    // one the untouched number would mean a different weight.
    FillMeasureComboBox(m_measures, kWeightMeasures, kGramMeasure, -1);
    // The edits open with the recipe's present size, the starting point of
    // the new one.
    const double servings = m_recipe.GetNumberOfServings(CNutrientFormatOption::kPlain);
    m_servings = servings > 0 ? FormatNumberText(servings, -1, true) : std::string();
    const double weight = m_recipe.GetTotalWeight(CNutrientFormatOption::kPlain);
    m_amount = weight > 0 ? FormatNumberText(weight, -1, true) : std::string();
    // The members must go out first: UpdateEnabledStates begins by reading the controls back and
    // would overwrite them with what the unfilled controls hold.
    UpdateData(false);
    UpdateEnabledStates();
    // The keyboard starts in the size to change, its text selected, so that
    // the number typed replaces it (it stayed on the main window, and Enter
    // scaled to the size the recipe had).
    QWidget* start = GetDlgItem(m_choice == 0   ? IDC_SCALE_SERVINGS
                                : m_choice == 1 ? IDC_SCALE_AMOUNT
                                                : IDC_SCALE_MAKES);
    if (start != nullptr) {
        start->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(start))
            edit->selectAll();
    }
    // False tells the framework, as in MFC, that the focus has been set here and is to stay.
    return false;
}

void CScaleRecipeIngredientsDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Radio(dx, IDC_SCALE_MAKES, m_choice);
    // Both sizes travel as text, so an entry that is no number passes the exchange and is caught
    // in ComputeNewTotalWeight.
    mfc::DDX_Text(dx, IDC_SCALE_SERVINGS, m_servings);
    mfc::DDX_Text(dx, IDC_SCALE_AMOUNT, m_amount);
}

void CScaleRecipeIngredientsDialog::UpdateEnabledStates()
{
    UpdateData(true);
    GetDlgItem(IDC_SCALE_SERVINGS)->setEnabled(m_choice == 0);
    GetDlgItem(IDC_SCALE_AMOUNT)->setEnabled(m_choice != 0);
    m_measures->setEnabled(m_choice != 0);
}

// Servings are multiplied by the weight of one: 12 servings of 50 g give 600. An amount is
// converted to grams by the measure selected in the list. An unreadable, zero or negative entry, a
// missing serving weight or no choice at all gives 0, which OnOK treats as no usable size.
double CScaleRecipeIngredientsDialog::ComputeNewTotalWeight()
{
    UpdateData(true);
    double number = 0;
    if (m_choice == 0) {
        const double servingWeight = m_recipe.GetServingWeight(CNutrientFormatOption::kPlain);
        if (ParseNumber(m_servings, number) && servingWeight > 0)
            return std::max(0.0, servingWeight * number);
        return 0;
    }
    if (m_choice == 1 && ParseNumber(m_amount, number)) {
        const double grams = CMeasuredQuantity(number, GetSelectedComboData(m_measures)).GetGrams();
        return grams > 0 ? grams : 0;
    }
    return 0;
}

void CScaleRecipeIngredientsDialog::OnOK()
{
    const double weight = ComputeNewTotalWeight();
    if (weight <= 0) {
        // The dialog stays open; the user is told what it needs.
        std::string need;
        // Tested before the entry is blamed, because without a serving weight no number of
        // servings gives a result.
        if (m_choice == 0 && m_recipe.GetServingWeight(CNutrientFormatOption::kPlain) <= 0)
            need = "The recipe has no serving weight, so it cannot be scaled by servings. Enter the weight "
                   "it is to have under \"Recipe weighs\".";
        else if (m_choice == 0)
            need = "Enter the number of servings the recipe is to make: a number above 0.";
        else if (m_choice == 1)
            need = "Enter the weight the recipe is to have: a number above 0.";
        else
            need = "Choose \"Recipe makes\" or \"Recipe weighs\" and enter the recipe's new size.";
        mfc::AfxMessageBox(need, mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return;
    }
    // The command scales by the new weight over the present one; a size the
    // recipe cannot hold would otherwise close the dialog and change nothing.
    const double oldWeight = m_recipe.GetTotalWeight(CNutrientFormatOption::kPlain);
    // Going from 400 g to 600 g asks for a factor of 1.5. A recipe without weight has no factor,
    // so the first test also keeps the division from a 0.
    if (oldWeight > 0 && !m_recipe.CanScaleBy(weight / oldWeight)) {
        mfc::AfxMessageBox("The recipe cannot be scaled to this size: an amount would be larger than " +
                               FormatNumberText(CQuantity::kMaxValue, 0, true) +
                               ", the most the program can hold. Enter a smaller size.",
                           mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return;
    }
    // Set only after both checks, so a refused size leaves m_newWeight as it was.
    m_newWeight = weight;
    EndDialog(mfc::IDOK);
}
