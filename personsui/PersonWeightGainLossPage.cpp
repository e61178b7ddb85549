/*
 * Shows a person's desired weight and weekly change in two number boxes and takes them back into
 * the profile when the page is validated. Fill loads the boxes from the profile, once when the
 * page is set up and again on every activation, in the units and decimals of the preferences.
 * ValidatePageData goes the other way: it wants both values or neither, refuses too high a weekly
 * amount, has the person validated and derives from the two weights whether the person is to gain.
 */
#include "personsui/PersonWeightGainLossPage.h"

#include "app/SmallControls.h"
#include "app/UlvoApp.h"
#include "foundation/text/DisplayText.h"
#include "persons/Person.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Severity handed to CValidationError with the message: kWarning when one of the two boxes is
// empty, kError when a text can't be read or the weekly amount is too high.
constexpr unsigned kWarning = 48;
constexpr unsigned kError = 16;
// Two pounds a week, with the leeway of the unit conversion.
constexpr double kMostPoundsPerWeek = 2.00201;
const char* const kBothText =
    "Please enter a value for BOTH Desired Weight and the Amount Per Week (or clear both "
    "fields to remove any weight gain/loss adjustment)";

} // namespace

CPersonWeightGainLossPage::CPersonWeightGainLossPage(bool readOnly, CPerson* person,
                                                     CPreferences* preferences)
    : CUlvoPropertyPageXTP(IDD_PERSON_WEIGHT_PAGE, 0), m_readOnly(readOnly), m_person(person),
      m_preferences(preferences)
{
    // The caller's preferences come first and the application's are the fallback. Without an
    // application the pointer stays null, which Units and Fill both allow for.
    if (m_preferences == nullptr && GetUlvoApp() != nullptr)
        m_preferences = GetUlvoApp()->GetPreferences();
    SetCaption("Weight Gain/Loss");
}

// 1 is kilograms and anything else is labelled pounds in Fill; 0 also serves when there are no
// preferences.
int CPersonWeightGainLossPage::Units() const
{
    return m_preferences != nullptr ? m_preferences->StandardOfMeasure : 0;
}

void CPersonWeightGainLossPage::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Builds one grid row and stores the new box and unit label through its reference parameters,
    // so the member pointers stay null until this has run. Fill must come after it.
    const auto row = [&](int at, const char* text, CNumericEdit*& box, int id, const char* name,
                         QLabel*& unit, int unitId, const char* unitName) {
        box = new CNumericEdit(this);
        mfc::SetDlgCtrlID(box, id, name);
        box->setMaximumWidth(mfc::MapDialogRect(this, 0, 0, 50, 0).width());
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(box);
        unit = new QLabel(this);
        mfc::SetDlgCtrlID(unit, unitId, unitName);
        grid->addWidget(label, at, 0);
        grid->addWidget(box, at, 1);
        grid->addWidget(unit, at, 2);
        // textEdited comes from the user's typing and not from setText, and m_filling also keeps a
        // refill from being reported as a change.
        connect(box, &QLineEdit::textEdited, this, [this] {
            if (!m_filling)
                PageControlChanged();
        });
    };
    row(0, "&Desired Weight:", m_desired, IDC_PERSON_DESIRED_WEIGHT, "IDC_PERSON_DESIRED_WEIGHT",
        m_desiredUnit, IDC_PERSON_DESIRED_WEIGHT_UNIT, "IDC_PERSON_DESIRED_WEIGHT_UNIT");
    row(1, "&Per Week:", m_perWeek, IDC_PERSON_WEIGHT_PER_WEEK, "IDC_PERSON_WEIGHT_PER_WEEK", m_perWeekUnit,
        IDC_PERSON_PER_WEEK_UNIT, "IDC_PERSON_PER_WEEK_UNIT");
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);
    column->addStretch(1);
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 230, 0).width());
}

void CPersonWeightGainLossPage::Fill()
{
    m_filling = true;
    const int units = Units();
    const int decimals = m_preferences != nullptr ? m_preferences->GetNumberOfDecimals() : 2;
    // A negative weight stands for no value and leaves the box empty; 0 is a value and is shown.
    const auto show = [&](CNumericEdit* box, double value) {
        box->setText(value < 0 ? QString()
                               : QString::fromStdString(FormatNumberText(value, decimals, false)));
    };
    const CPersonProfile& profile = m_person->GetProfile();
    show(m_desired, profile.GetDesiredWeight().Get(units));
    show(m_perWeek, profile.GetGainLossWeight().Get(units));
    const QString unit = units == 1 ? QStringLiteral("kg") : QStringLiteral("lb.");
    m_desiredUnit->setText(unit);
    m_perWeekUnit->setText(unit);
    m_desired->setEnabled(!m_readOnly);
    m_perWeek->setEnabled(!m_readOnly);
    m_filling = false;
}

bool CPersonWeightGainLossPage::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    Fill();
    return true;
}

bool CPersonWeightGainLossPage::OnSetActive()
{
    // Loads from the profile again, so text that ValidatePageData hasn't stored is replaced.
    Fill();
    return CUlvoPropertyPageXTP::OnSetActive();
}

bool CPersonWeightGainLossPage::ValidatePageData(CValidationError& error)
{
    if (m_readOnly)
        return true;
    CPersonProfile& profile = m_person->GetProfile();
    const int units = Units();
    // Trimmed first, so a box holding only spaces counts as empty.
    const std::string desiredText = m_desired->text().trimmed().toStdString();
    const std::string perWeekText = m_perWeek->text().trimmed().toStdString();
    if (desiredText.empty() && perWeekText.empty()) {
        profile.SetDesiredWeight(CWeightValue());
        profile.SetGainLossWeight(CWeightValue());
        return true;
    }
    if (desiredText.empty()) {
        error.Set(IDC_PERSON_DESIRED_WEIGHT, kBothText, kWarning);
        return false;
    }
    if (perWeekText.empty()) {
        error.Set(IDC_PERSON_WEIGHT_PER_WEEK, kBothText, kWarning);
        return false;
    }
    CWeightValue desired;
    if (!desired.SetFromText(desiredText, units)) {
        error.Set(IDC_PERSON_DESIRED_WEIGHT, kBothText, kError);
        return false;
    }
    profile.SetDesiredWeight(desired);
    CWeightValue perWeek;
    if (!perWeek.SetFromText(perWeekText, units)) {
        error.Set(IDC_PERSON_WEIGHT_PER_WEEK, kBothText, kError);
        return false;
    }
    // Compared in pounds whatever the display units, so one limit serves both: 2 pounds pass,
    // while 1 kilogram, about 2.2 pounds, is refused.
    if (perWeek.Get(0) > kMostPoundsPerWeek) {
        error.Set(IDC_PERSON_WEIGHT_PER_WEEK,
                  units == 1
                      ? "Per week weight gain / loss must be less than or equal to .909 kilograms per week."
                      : "Per week weight gain / loss must be less than or equal to 2 pounds per week.",
                  kError);
        return false;
    }
    profile.SetGainLossWeight(perWeek);
    const bool valid = m_person->Validate();
    // The direction follows from the two weights, read in the same units so that they compare: 150
    // now and 160 desired gives true, 160 now and 150 desired gives false, and so do equal
    // weights. It needs the desired weight stored above.
    profile.SetGain(profile.GetCurrentWeight().Get(units) < profile.GetDesiredWeight().Get(units));
    return valid;
}
