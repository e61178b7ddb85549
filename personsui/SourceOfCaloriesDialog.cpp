/*
 * Lets the user view and edit six whole-number percentages and a protein-by-weight switch, held in
 * the dialog's own fields. Opening fills the fields from the person, and UpdateData then moves
 * them between fields and controls through DoDataExchange: false shows the fields, true reads the
 * controls back. Set As Default and OK both read the controls first and then check the
 * distribution, since the check looks at the fields alone. The person is read but not written
 * here.
 */
#include "personsui/SourceOfCaloriesDialog.h"

#include "labeldialogs/DialogButton.h"
#include "persons/EnergyDistribution.h"
#include "persons/Person.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Shared by OnSetAsDefault and OnOK. Figures that satisfy both halves of the sentence: protein 15,
// carbohydrate 55 and fat 30 make 100, and saturated 10, mono 10 and poly 10 make the fat's 30.
constexpr const char* kInvalidText =
    "Protein, Carbohydrate and Fat percentages must total 100 % and Saturated, "
    "Mono and Poly Fat must total the Fat percentage total.";
// The order must match the values array in DoDataExchange, which pairs the two by index; an entry
// moved in one alone would put a percentage in the wrong field.
constexpr int kPercentIds[] = {IDC_SOC_PROTEIN, IDC_SOC_CARBOHYDRATE, IDC_SOC_SATURATED,
                               IDC_SOC_MONO,    IDC_SOC_POLY,         IDC_SOC_FAT};

} // namespace

CSourceOfCaloriesDialog::CSourceOfCaloriesDialog(CPerson* person, bool readOnly, CPreferences* preferences,
                                                 QWidget* parent)
    : CUlvoDialog(IDD_SOURCE_OF_CALORIES, parent), m_person(person), m_readOnly(readOnly),
      m_preferences(preferences)
{
    // Counts only when there is no person: OnInitDialog replaces it with the person's own setting.
    m_proteinByWeight = preferences != nullptr ? preferences->CalcProteinByWeight : 1;
    BeginMessageMap();
    OnCommand(IDC_SOC_RESTORE_DEFAULT, [this] { OnRestoreDefault(); });
    OnCommand(IDC_SOC_SET_AS_DEFAULT, [this] { OnSetAsDefault(); });
}

void CSourceOfCaloriesDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Source of Calories"));
    auto* layout = new QHBoxLayout(this);
    auto* intro =
        new QLabel(QStringLiteral("On this screen, you can set the percentages of Calories, Protein and "
                                  "Fat and the calculation method the program will use to generate "
                                  "nutrient recommendations."),
                   this);
    intro->setWordWrap(true);
    intro->setMaximumWidth(mfc::MapDialogRect(this, 0, 0, 100, 0).width());
    layout->addWidget(intro);
    auto* right = new QVBoxLayout;
    auto* grid = new QGridLayout;
    // Each call fills three neighbouring grid columns (caption, edit, percent sign), so the fat
    // split starts at column 3, beside the main shares in columns 0 to 2.
    const auto percent = [&](int row, int column, const char* caption, int id, const char* name) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, column);
        auto* edit = new QLineEdit(this);
        edit->setMaximumWidth(mfc::MapDialogRect(this, 0, 0, 30, 0).width());
        mfc::SetDlgCtrlID(edit, id, name);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(new QLabel(QStringLiteral("%"), this), row, column + 2);
    };
    percent(0, 0, "Protein:", IDC_SOC_PROTEIN, "IDC_SOC_PROTEIN");
    percent(1, 0, "Carbohydrate:", IDC_SOC_CARBOHYDRATE, "IDC_SOC_CARBOHYDRATE");
    percent(2, 0, "Fat:", IDC_SOC_FAT, "IDC_SOC_FAT");
    // A fixed caption under the main shares, not a running sum; the figures are checked only on
    // Set As Default and OK.
    grid->addWidget(new QLabel(QStringLiteral("100 %"), this), 3, 1, 1, 2);
    percent(0, 3, "Saturated Fat:", IDC_SOC_SATURATED, "IDC_SOC_SATURATED");
    percent(1, 3, "Mono Fat:", IDC_SOC_MONO, "IDC_SOC_MONO");
    percent(2, 3, "Poly Fat:", IDC_SOC_POLY, "IDC_SOC_POLY");
    right->addLayout(grid);
    auto* byWeight =
        new QCheckBox(QStringLiteral("&Calculate Protein based on weight (not percent of calories)"), this);
    KORVANA_SET_ID(byWeight, IDC_SOC_PROTEIN_BY_WEIGHT);
    // Qt emits clicked for the user's clicks but not when code sets the box, so filling the
    // controls does not run the handler.
    connect(byWeight, &QCheckBox::clicked, this, [this] { OnCalcProteinByWeight(); });
    right->addWidget(byWeight);
    auto* methodLabel = new QLabel(QStringLiteral("Calculation Method:"), this);
    KORVANA_SET_ID(methodLabel, IDC_SOC_METHOD_LABEL);
    auto* method = new QComboBox(this);
    KORVANA_SET_ID(method, IDC_SOC_METHOD);
    right->addWidget(methodLabel);
    right->addWidget(method);
    auto* defaults = new QHBoxLayout;
    defaults->addWidget(
        labeldialogs::Button(this, "&Set As Default", IDC_SOC_SET_AS_DEFAULT, "IDC_SOC_SET_AS_DEFAULT"));
    defaults->addWidget(
        labeldialogs::Button(this, "&Restore Default", IDC_SOC_RESTORE_DEFAULT, "IDC_SOC_RESTORE_DEFAULT"));
    defaults->addStretch(1);
    right->addLayout(defaults);
    right->addStretch(1);
    right->addLayout(mfc::MakeOkCancelRow(this));
    layout->addLayout(right, 1);
}

bool CSourceOfCaloriesDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    // Without a person the percentages keep their initial zeros.
    if (m_person != nullptr) {
        const CEnergyDistribution& split = m_person->GetProfile().GetEnergyDistribution();
        m_protein = split.GetProtein();
        m_carbohydrate = split.GetCarbohydrate();
        m_fat = split.GetFat();
        m_saturated = split.GetSaturatedFat();
        m_mono = split.GetMonounsaturatedFat();
        m_poly = split.GetPolyunsaturatedFat();
        m_proteinByWeight = m_person->GetProfile().GetCalcProteinByWeight() ? 1 : 0;
    }
    // Both stay hidden, and DoDataExchange does not exchange the method.
    GetDlgItem(IDC_SOC_METHOD)->hide();
    GetDlgItem(IDC_SOC_METHOD_LABEL)->hide();
    // With protein worked out by weight the edit is locked, yet its percentage is still exchanged
    // and still counts in the distribution check.
    GetDlgItem(IDC_SOC_PROTEIN)->setEnabled(m_proteinByWeight == 0);
    // Has to follow the line above, which may have just enabled the protein edit.
    if (m_readOnly) {
        for (int id : kPercentIds)
            GetDlgItem(id)->setEnabled(false);
        for (int id : {IDC_SOC_PROTEIN_BY_WEIGHT, IDC_SOC_SET_AS_DEFAULT, IDC_SOC_RESTORE_DEFAULT})
            GetDlgItem(id)->setEnabled(false);
    }
    UpdateData(false);
    return true;
}

void CSourceOfCaloriesDialog::DoDataExchange(mfc::CDataExchange* dx)
{
    int* values[] = {&m_protein, &m_carbohydrate, &m_saturated, &m_mono, &m_poly, &m_fat};
    for (std::size_t i = 0; i < std::size(kPercentIds); ++i) {
        mfc::DDX_Text(dx, kPercentIds[i], *values[i]);
        // The range check directly follows the exchange of the same control, as MFC's convention
        // asks. It bounds each figure alone; the totals are left to IsDistributionValid.
        mfc::DDV_MinMaxInt(dx, *values[i], 0, 100);
    }
    mfc::DDX_Check(dx, IDC_SOC_PROTEIN_BY_WEIGHT, m_proteinByWeight);
}

bool CSourceOfCaloriesDialog::IsDistributionValid() const
{
    CEnergyDistribution split;
    // Set takes carbohydrate first and protein last, unlike the order on screen. All six are plain
    // ints, so a swapped pair would still compile.
    split.Set(m_carbohydrate, m_fat, m_mono, m_poly, m_saturated, m_protein);
    return split.IsValid();
}

void CSourceOfCaloriesDialog::OnCalcProteinByWeight()
{
    UpdateData(true);
    GetDlgItem(IDC_SOC_PROTEIN)->setEnabled(m_proteinByWeight == 0);
}

// Overwrites whatever was typed with the defaults of CEnergyDistribution. Only the dialog's fields
// and controls change; the preferences are written in OnSetAsDefault.
void CSourceOfCaloriesDialog::OnRestoreDefault()
{
    CEnergyDistribution defaults;
    defaults.SetDefaults();
    m_carbohydrate = defaults.GetCarbohydrate();
    m_fat = defaults.GetFat();
    m_mono = defaults.GetMonounsaturatedFat();
    m_poly = defaults.GetPolyunsaturatedFat();
    m_saturated = defaults.GetSaturatedFat();
    m_protein = defaults.GetProtein();
    m_proteinByWeight = 1;
    // Set by hand, because ticking the box from code does not run OnCalcProteinByWeight.
    GetDlgItem(IDC_SOC_PROTEIN)->setEnabled(false);
    UpdateData(false);
    mfc::AfxMessageBox("The program settings have been reset to their original configuration.",
                       mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
}

void CSourceOfCaloriesDialog::OnSetAsDefault()
{
    if (!UpdateData(true))
        return;
    // A default that does not add up would be handed to every new person.
    if (!IsDistributionValid()) {
        mfc::AfxMessageBox(kInvalidText, mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return;
    }
    // Takes effect at once, so a later Cancel does not take it back. The six percentages go in as
    // one text, the by-weight switch as a value of its own.
    if (m_preferences != nullptr) {
        CEnergyDistribution split;
        split.Set(m_carbohydrate, m_fat, m_mono, m_poly, m_saturated, m_protein);
        m_preferences->SourceOfCalories = split.GetText();
        m_preferences->CalcProteinByWeight = m_proteinByWeight;
    }
    mfc::AfxMessageBox("The current settings have been saved as the program defaults.",
                       mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
}

// The dialog closes with IDOK only after both the exchange and the totals pass; otherwise it stays
// open with the entries as typed.
void CSourceOfCaloriesDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    if (!IsDistributionValid()) {
        mfc::AfxMessageBox(kInvalidText, mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return;
    }
    EndDialog(mfc::IDOK);
}
