/*
 * Loads a person into a form and writes the form back as the user edits it. OnInitDialog fills the
 * boxes; later edits of age, gender, activity level, height and weight end in ApplyPage, which
 * runs ValidatePageData with an error object it throws away, so one function both stores and
 * checks. The name boxes take the same way, but on editingFinished. m_units says how the texts in
 * the height and weight boxes are to be read, so it has to change together with them, as
 * OnUnitsChanged does. m_filling holds ApplyPage back while the form is being loaded.
 */
#include "personsui/PersonInfoPageXTP.h"

#include "app/SmallControls.h"
#include "app/UlvoApp.h"
#include "foundation/persist/DuplicateChecks.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "persons/Person.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "refdata/lookups/LookupLists.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace {

// Both limits are compared with counts from Characters(), not with byte lengths. This one applies
// to the two name boxes taken together and again to the joined name.
constexpr std::size_t kMaxNameLength = 60;
constexpr std::size_t kMaxUserCodeLength = 40;
constexpr unsigned kWarning = 48;

// Strips spaces from both ends and nothing else: "  Ann " gives first = 2 and last = 5, so "Ann".
// A text of spaces alone ends with first equal to last and comes back empty. Tabs stay in, which
// lets the tab check in ValidatePageData find them at the ends of a name too.
std::string Trimmed(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] == ' ')
        ++first;
    while (last > first && text[last - 1] == ' ')
        --last;
    return text.substr(first, last - first);
}

// Counts UTF-16 units after decoding UTF-8: an accented letter that takes two bytes counts as one,
// while a character outside the basic plane counts as two.
std::size_t Characters(const std::string& text)
{
    return static_cast<std::size_t>(QString::fromStdString(text).size());
}

// Compares through QString so that letters beyond ASCII are folded too; std::string would compare
// bytes. "ann lee" and "Ann Lee" are equal here, so a change of case alone starts no duplicate
// lookup.
bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

CPersonInfoPageXTP::CPersonInfoPageXTP(bool readOnly, CPerson* person, _ConnectionPtr connection,
                                       CPreferences* preferences)
    : CUlvoPropertyPageXTP(IDD_PERSON_INFO_PAGE, 0), m_readOnly(readOnly), m_person(person),
      m_connection(std::move(connection)), m_preferences(preferences)
{
    // The application's preferences stand in when the owner gave none. The pointer can still be
    // null after this, so each use of it tests first and has a default of its own.
    if (m_preferences == nullptr && GetUlvoApp() != nullptr)
        m_preferences = GetUlvoApp()->GetPreferences();
    SetCaption("Personal");
}

int CPersonInfoPageXTP::Decimals() const
{
    return m_preferences != nullptr ? m_preferences->GetNumberOfDecimals() : 2;
}

// Builds the controls and wires their signals, with no data in them yet; OnInitDialog fills them.
void CPersonInfoPageXTP::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // The label lands in the current row because the lambda sees row by reference. It must
    // therefore be called before the addWidget that advances row. The buddy makes the & shortcut
    // jump to the box.
    const auto label = [&](const char* text, QWidget* buddy) {
        auto* shown = new QLabel(QString::fromUtf8(text), this);
        shown->setBuddy(buddy);
        grid->addWidget(shown, row, 0);
    };
    const auto edit = [this](int id, const char* name) {
        auto* box = new QLineEdit(this);
        mfc::SetDlgCtrlID(box, id, name);
        return box;
    };
    const auto number = [this](int id, const char* name) {
        auto* box = new CNumericEdit(this);
        mfc::SetDlgCtrlID(box, id, name);
        box->setMaximumWidth(mfc::MapDialogRect(this, 0, 0, 40, 0).width());
        return box;
    };

    m_firstName = edit(IDC_PERSON_FIRST_NAME, "IDC_PERSON_FIRST_NAME");
    label("&First Name:", m_firstName);
    grid->addWidget(m_firstName, row++, 1, 1, 3);
    m_lastName = edit(IDC_PERSON_LAST_NAME, "IDC_PERSON_LAST_NAME");
    label("&Last Name:", m_lastName);
    grid->addWidget(m_lastName, row++, 1, 1, 3);

    m_age = number(IDC_PERSON_AGE, "IDC_PERSON_AGE");
    label("&Age:", m_age);
    grid->addWidget(m_age, row++, 1);
    m_gender = new QComboBox(this);
    KORVANA_SET_ID(m_gender, IDC_PERSON_GENDER);
    label("&Gender:", m_gender);
    grid->addWidget(m_gender, row++, 1, 1, 3);
    m_activity = new QComboBox(this);
    KORVANA_SET_ID(m_activity, IDC_PERSON_ACTIVITY_LEVEL);
    label("&Activity Level:", m_activity);
    grid->addWidget(m_activity, row++, 1, 1, 3);

    m_feet = number(IDC_PERSON_HEIGHT_FEET, "IDC_PERSON_HEIGHT_FEET");
    m_inches = number(IDC_PERSON_HEIGHT_INCHES, "IDC_PERSON_HEIGHT_INCHES");
    m_feetUnit = new QLabel(this);
    KORVANA_SET_ID(m_feetUnit, IDC_PERSON_HEIGHT_UNIT_FIRST);
    m_inchesUnit = new QLabel(this);
    KORVANA_SET_ID(m_inchesUnit, IDC_PERSON_HEIGHT_UNIT_SECOND);
    auto* height = new QWidget(this);
    height->setObjectName(QStringLiteral("heightRow"));
    // The layout stays empty here. ApplyUnitLayout finds the widget by its object name and puts in
    // the boxes and unit labels that suit the current unit, so the name has to match in both
    // places.
    new QHBoxLayout(height);
    height->layout()->setContentsMargins(0, 0, 0, 0);
    label("&Height:", m_feet);
    grid->addWidget(height, row++, 1, 1, 3);

    m_weight = number(IDC_PERSON_CURRENT_WEIGHT, "IDC_PERSON_CURRENT_WEIGHT");
    m_weightUnit = new QLabel(this);
    KORVANA_SET_ID(m_weightUnit, IDC_PERSON_WEIGHT_UNIT);
    label("&Current Weight:", m_weight);
    // The box and its unit label share one grid row, so row advances only with the label.
    grid->addWidget(m_weight, row, 1);
    grid->addWidget(m_weightUnit, row++, 2);

    m_userCode = edit(IDC_PERSON_USER_CODE, "IDC_PERSON_USER_CODE");
    label("&User Code:", m_userCode);
    grid->addWidget(m_userCode, row++, 1, 1, 3);
    m_created = new QLabel(this);
    KORVANA_SET_ID(m_created, IDC_PERSON_CREATED);
    grid->addWidget(new QLabel(QStringLiteral("Created:"), this), row, 0);
    grid->addWidget(m_created, row++, 1, 1, 3);
    m_modified = edit(IDC_PERSON_MODIFIED, "IDC_PERSON_MODIFIED");
    m_modified->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("Modified:"), this), row, 0);
    grid->addWidget(m_modified, row++, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);

    auto* units = new QHBoxLayout;
    units->addWidget(new QLabel(QStringLiteral("Units:"), this));
    m_english = new QRadioButton(QStringLiteral("&English"), this);
    KORVANA_SET_ID(m_english, IDC_PERSON_UNITS_ENGLISH);
    m_metric = new QRadioButton(QStringLiteral("&Metric"), this);
    KORVANA_SET_ID(m_metric, IDC_PERSON_UNITS_METRIC);
    units->addWidget(m_english);
    units->addWidget(m_metric);
    units->addStretch(1);
    column->addLayout(units);
    column->addStretch(1);
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 230, 0).width());

    // clicked, textEdited and activated come from the user's actions, not from setText or
    // setCurrentIndex. Loading the form and rewriting it for another unit thus do not come back in
    // through these handlers.
    connect(m_english, &QRadioButton::clicked, this, [this] { OnUnitsChanged(kEnglish); });
    connect(m_metric, &QRadioButton::clicked, this, [this] { OnUnitsChanged(kMetric); });
    connect(m_age, &QLineEdit::textEdited, this, [this] { ApplyPage(); });
    connect(m_weight, &QLineEdit::textEdited, this, [this] { ApplyPage(); });
    // Height edits pass through their own handler first, because m_height has to follow the boxes
    // for a later change of units.
    connect(m_feet, &QLineEdit::textEdited, this, [this] { OnHeightChanged(); });
    connect(m_inches, &QLineEdit::textEdited, this, [this] { OnHeightChanged(); });
    connect(m_gender, &QComboBox::activated, this, [this] { ApplyPage(); });
    connect(m_activity, &QComboBox::activated, this, [this] { ApplyPage(); });
    // The names wait for editingFinished, so the duplicate lookup in ValidatePageData does not run
    // against the database at each key.
    connect(m_firstName, &QLineEdit::editingFinished, this, [this] { OnNameEditDone(); });
    connect(m_lastName, &QLineEdit::editingFinished, this, [this] { OnNameEditDone(); });
    connect(m_userCode, &QLineEdit::textEdited, this, [this] { OnUserCodeChanged(); });
}

std::string CPersonInfoPageXTP::Text(QLineEdit* edit) const
{
    return edit->text().toStdString();
}

void CPersonInfoPageXTP::SetText(QLineEdit* edit, const std::string& text)
{
    edit->setText(QString::fromStdString(text));
}

// Copies the person into the controls and records the starting values that later edits are
// compared with or put back to. The control pointers are null until CreateControls has run, which
// must have happened by the time the base call returns.
bool CPersonInfoPageXTP::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    m_filling = true;
    CPersonProfile& profile = m_person->GetProfile();
    SetText(m_firstName, m_person->GetFirstName());
    SetText(m_lastName, m_person->GetLastName());
    m_firstNameBefore = m_person->GetFirstName();
    m_lastNameBefore = m_person->GetLastName();
    // The opening name counts as already checked, so a person whose name is left alone is not
    // looked up and found as its own duplicate.
    m_checkedName = m_person->GetName();
    SetText(m_age, profile.GetAge().GetYearsText());

    // Entry i of each list stands for raw value i. That match lets the code below select by raw
    // value and lets ValidatePageData store the current index as it is.
    for (int i = 0; i < 4; ++i) {
        m_gender->addItem(QString::fromStdString(vdk::GetGenderInfoAt(i).GetName()));
        m_activity->addItem(QString::fromStdString(vdk::GetActivityLevelInfoAt(i).GetName()));
    }
    // A new person starts as entry 1 of both lists, and keeps it.
    const int gender = profile.GetGender().GetRawValue();
    if (gender == CProfileEnumValue::kGenderUnchosen) {
        m_gender->setCurrentIndex(1);
        profile.SetGender(1);
    } else {
        m_gender->setCurrentIndex(gender);
    }
    const int level = profile.GetActivityLevel().GetRawValue();
    if (level == CProfileEnumValue::kActivityUnchosen) {
        m_activity->setCurrentIndex(1);
        profile.SetActivityLevel(1);
    } else {
        m_activity->setCurrentIndex(level);
    }

    // m_units has to be set before the height and weight are turned into text and before
    // ApplyUnitLayout. Without preferences the page starts in English units.
    m_units = m_preferences != nullptr ? m_preferences->StandardOfMeasure : kEnglish;
    (m_units == kMetric ? m_metric : m_english)->setChecked(true);
    m_height = profile.GetHeight();
    std::string first;
    std::string second;
    // In metric the whole height sits in the m_inches box; m_feet is then hidden and is not read.
    m_height.GetTextParts(m_units, first, second);
    SetText(m_feet, first);
    SetText(m_inches, second);
    const double weight = profile.GetCurrentWeight().Get(m_units);
    // A negative weight means that none is known, and shows as an empty box instead of a number.
    SetText(m_weight, weight < 0 ? std::string() : FormatNumberText(weight, Decimals(), false));

    SetText(m_userCode, m_person->GetUserCode());
    m_userCodeBefore = m_person->GetUserCode();
    const std::string format = m_preferences != nullptr ? m_preferences->DateFormat : "%m/%d/%Y";
    m_created->setText(QString::fromStdString(FormatDate(m_person->GetCreateDate(true), format)));
    SetText(m_modified, FormatDate(m_person->GetModifyDate(true), format));
    ApplyUnitLayout();
    // The unit radios are left out of this list, so a person opened for reading can still be
    // viewed in either unit.
    if (m_readOnly) {
        for (QWidget* control :
             std::initializer_list<QWidget*>{m_firstName, m_lastName, m_userCode, m_age, m_gender, m_activity,
                                             m_feet, m_inches, m_weight})
            control->setEnabled(false);
    }
    m_filling = false;
    return true;
}

// Arranges the height row and the unit labels for m_units; the numbers in the boxes are the
// caller's business. English shows two boxes with "ft." and "in."; metric shows m_inches followed
// by m_feetUnit, which then reads "cm".
void CPersonInfoPageXTP::ApplyUnitLayout()
{
    auto* row = findChild<QWidget*>(QStringLiteral("heightRow"));
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    // takeAt hands over the layout item, and deleting that does not delete the widget in it. The
    // boxes and labels live on and can be added again below.
    while (layout->count() > 0)
        delete layout->takeAt(0);
    if (m_units == kMetric) {
        m_feet->hide();
        m_feet->setEnabled(false);
        m_inchesUnit->hide();
        m_feetUnit->setText(QStringLiteral("cm"));
        m_weightUnit->setText(QStringLiteral("kg"));
        layout->addWidget(m_inches);
        layout->addWidget(m_feetUnit);
    } else {
        m_feet->show();
        // Metric disabled this box, so it is enabled again here, but not on a read-only page,
        // where this would undo what OnInitDialog set.
        m_feet->setEnabled(!m_readOnly);
        m_inchesUnit->show();
        m_feetUnit->setText(QStringLiteral("ft."));
        m_inchesUnit->setText(QStringLiteral("in."));
        m_weightUnit->setText(QStringLiteral("lb."));
        layout->addWidget(m_feet);
        layout->addWidget(m_feetUnit);
        layout->addWidget(m_inches);
        layout->addWidget(m_inchesUnit);
    }
    layout->addStretch(1);
    // The row and the page take their new sizes before anything is drawn.
    layout->activate();
    if (QLayout* page = this->layout())
        page->activate();
}

// Converts what is shown and leaves the person alone: ApplyPage is not called, and the page is not
// marked as modified. The weight is read back from its box in the old unit, so it starts from the
// rounded text. The height comes from m_height and does not pass through its boxes.
void CPersonInfoPageXTP::OnUnitsChanged(int units)
{
    if (units == m_units)
        return;
    // The old unit is kept because the weight text still has to be read in it after m_units has
    // changed.
    const int old = m_units;
    m_units = units;
    if (m_preferences != nullptr)
        m_preferences->StandardOfMeasure = units;
    CWeightValue weight;
    // A text that is no weight is cleared, since it would otherwise stand beside the label of the
    // new unit.
    if (weight.SetFromText(Text(m_weight), old))
        SetText(m_weight, FormatNumberText(weight.Get(units), Decimals(), false));
    else
        m_weight->clear();
    std::string first;
    std::string second;
    m_height.GetTextParts(units, first, second);
    SetText(m_feet, first);
    SetText(m_inches, second);
    (units == kMetric ? m_metric : m_english)->setChecked(true);
    ApplyUnitLayout();
}

// Stores the form in the person. ValidatePageData works from top to bottom and stops at the first
// fault, so fields after a faulty one reach the person on a later pass, once the fault is gone.
// The page is marked as modified and the owner's hook called whatever the result.
void CPersonInfoPageXTP::ApplyPage()
{
    if (m_filling)
        return;
    // The person follows every edit; the messages wait until the user leaves.
    CValidationError scratch;
    ValidatePageData(scratch);
    SetModified(true);
    if (m_onUpdate)
        m_onUpdate();
}

// Keeps m_height in step with the boxes, so that OnUnitsChanged can convert from it. In metric the
// first part is passed empty, since m_feet may still hold a text from before.
void CPersonInfoPageXTP::OnHeightChanged()
{
    m_height.SetFromParts(m_units == kMetric ? std::string() : Text(m_feet), Text(m_inches), m_units);
    ApplyPage();
}

// Accepts or takes back both names as a pair, counted as typed, spaces included. With 35 and 25
// characters the sum is 60 and the pair becomes the new fallback; with 35 and 26 it is 61, so the
// user hears a beep and both boxes return to the last accepted pair.
void CPersonInfoPageXTP::OnNameEditDone()
{
    if (m_filling || m_readOnly)
        return;
    if (Characters(Text(m_firstName)) + Characters(Text(m_lastName)) <= kMaxNameLength) {
        m_firstNameBefore = Text(m_firstName);
        m_lastNameBefore = Text(m_lastName);
        ApplyPage();
        return;
    }
    QApplication::beep();
    SetText(m_firstName, m_firstNameBefore);
    SetText(m_lastName, m_lastNameBefore);
}

// Works at each key: 40 characters are kept and remembered, the 41st brings back the remembered
// text. SetText does not emit textEdited, so the handler does not call itself.
void CPersonInfoPageXTP::OnUserCodeChanged()
{
    if (Characters(Text(m_userCode)) > kMaxUserCodeLength)
        SetText(m_userCode, m_userCodeBefore);
    else
        m_userCodeBefore = Text(m_userCode);
}

// Stores each field and then checks it, in a fixed order, and returns false at the first fault. It
// runs after edits as well as when the page is asked to validate, so it has to stand being
// repeated with unchanged data. A read-only page returns before the person is touched.
bool CPersonInfoPageXTP::ValidatePageData(CValidationError& error)
{
    if (m_readOnly)
        return true;
    CPersonProfile& profile = m_person->GetProfile();
    // The names go into the person before any check because the checks work on the joined name
    // that GetName() makes of them.
    m_person->SetFirstName(Trimmed(Text(m_firstName)));
    m_person->SetLastName(Trimmed(Text(m_lastName)));
    const std::string name = m_person->GetName();
    if (name.empty()) {
        error.Set(IDC_PERSON_LAST_NAME, "Name is empty.", kWarning);
        return false;
    }
    if (Characters(name) > kMaxNameLength) {
        error.Set(IDC_PERSON_LAST_NAME, "The name is too long, must be less than 60 characters.", kWarning);
        return false;
    }
    if (name.find('\t') != std::string::npos) {
        error.Set(IDC_PERSON_LAST_NAME, "The name cannot contain a tab char.", kWarning);
        return false;
    }
    // Compared with the last name that passed this check (the one the page
    // opened with at first): every edit already stores the new name in the
    // person, so the person's own name cannot tell a rename.
    if (!SameIgnoringCase(name, m_checkedName)) {
        std::string message;
        // Without a connection the name cannot be checked, so a rename is refused and the lookup
        // is not called. After a refusal m_checkedName keeps its old value, and the next pass
        // checks again.
        if (!m_connection || CPersist::CheckDuplicateName(m_connection, name, -1, -1, message) != 0) {
            error.Set(IDC_PERSON_FIRST_NAME, "There is already a document with that name.", kWarning);
            return false;
        }
        // From here on passes with this name skip the database, until the name changes once more.
        m_checkedName = name;
    }
    // The age is stored first and the profile's own copy is then asked whether it is valid, so the
    // result of SetFromText is not needed. Height and weight below follow the same pattern.
    CAgeValue age;
    age.SetFromText(Text(m_age));
    profile.SetAge(age);
    if (!profile.GetAge().IsValid()) {
        error.Set(IDC_PERSON_AGE, "Age is invalid.", kWarning);
        return false;
    }
    CHeightValue height;
    // Read from the boxes in the current unit, the same way as in OnHeightChanged.
    height.SetFromParts(m_units == kMetric ? std::string() : Text(m_feet), Text(m_inches), m_units);
    profile.SetHeight(height);
    if (!profile.GetHeight().IsValid()) {
        error.Set(IDC_PERSON_HEIGHT_FEET, "Height is invalid.", kWarning);
        return false;
    }
    CWeightValue weight;
    weight.SetFromText(Text(m_weight), m_units);
    profile.SetCurrentWeight(weight);
    if (!profile.GetCurrentWeight().IsValid()) {
        error.Set(IDC_PERSON_CURRENT_WEIGHT, "Weight is invalid.", kWarning);
        return false;
    }
    // A combo box with nothing chosen has index -1, which is turned into the profile's own value
    // for that state.
    const int gender =
        m_gender->currentIndex() < 0 ? CProfileEnumValue::kGenderUnchosen : m_gender->currentIndex();
    profile.SetGender(gender);
    if (!profile.GetGender().IsValid())
        return false;
    profile.GetActivityLevel().SetValue(m_activity->currentIndex() < 0 ? CProfileEnumValue::kActivityUnchosen
                                                                       : m_activity->currentIndex());
    if (!profile.GetActivityLevel().IsValidLevel())
        return false;
    // Counts the trimmed code. OnUserCodeChanged limits what is typed, but a longer code loaded
    // with the person can still arrive here.
    const std::string code = Trimmed(Text(m_userCode));
    if (Characters(code) > kMaxUserCodeLength) {
        error.Set(IDC_PERSON_USER_CODE, "User code must be 40 characters or less.", kWarning);
        return false;
    }
    m_person->SetUserCode(code);
    return true;
}
