/*
 * Asks for a name, an amount and a unit, and leaves them for the caller to read after the run. The
 * caller sets the public members first, since the measure type decides which units OnInitDialog
 * offers. Name and quantity travel through the data exchange, while the unit is read from the
 * combo in OnOK.
 */
#include "labeldialogs/ExportAsIngredientDialog.h"

#include "app/ControlHelpers.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// These two are bits to be combined; kVolumeType below is a measure type to compare with and only
// happens to share the value 2.
constexpr int kWeightMeasures = 1;
constexpr int kVolumeMeasures = 2;
constexpr int kVolumeType = 2;
constexpr int kGramMeasure = 8;
} // namespace

CExportAsIngredientDialog::CExportAsIngredientDialog(QWidget* parent)
    : mfc::CDialog(IDD_EXPORT_AS_INGREDIENT, parent)
{
}

void CExportAsIngredientDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Export as Ingredient"));
    auto* layout = new QVBoxLayout(this);
    auto* instructions = new QLabel(
        QStringLiteral("Enter the name of the ingredient and the amount its nutrient values stand for."),
        this);
    instructions->setWordWrap(true);
    layout->addWidget(instructions);
    auto* form = new QFormLayout;
    auto* name = new QLineEdit(this);
    KORVANA_SET_ID(name, IDC_EAI_NAME);
    form->addRow(QStringLiteral("Name"), name);
    auto* amountRow = new QHBoxLayout;
    auto* quantity = new QLineEdit(this);
    KORVANA_SET_ID(quantity, IDC_EAI_QUANTITY);
    m_units = new QComboBox(this);
    KORVANA_SET_ID(m_units, IDC_EAI_UNITS);
    amountRow->addWidget(quantity);
    amountRow->addWidget(m_units, 1);
    form->addRow(QStringLiteral("Quantity"), amountRow);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(mfc::MakeOkCancelRow(this));
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 220, 0).width());
}

bool CExportAsIngredientDialog::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    // Weight units are always offered. A volume measure adds the second bit, giving 1 | 2 = 3.
    const int types = kWeightMeasures | (m_measureInfo.GetType() == kVolumeType ? kVolumeMeasures : 0);
    FillMeasureComboBox(m_units, types, -1, -1);
    // Has to follow the filling, because it selects among the entries just added.
    SelectComboByData(m_units, kGramMeasure, kGramMeasure);
    return true;
}

void CExportAsIngredientDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Text(dx, IDC_EAI_NAME, m_name);
    mfc::DDX_Text(dx, IDC_EAI_QUANTITY, m_quantity);
}

void CExportAsIngredientDialog::OnOK()
{
    // Taken only here, so a cancelled dialog keeps the key at its initial -1.
    m_measureKey = GetSelectedComboData(m_units);
    mfc::CDialog::OnOK();
}
