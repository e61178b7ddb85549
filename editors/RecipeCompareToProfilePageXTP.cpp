/*
 * Shows a recipe's compare reference in a check box, two radio buttons, a profile combo and a
 * person name, and writes the user's choice back. OnInitDialog fills the controls from the recipe;
 * ValidatePageData turns them into a compare kind: 0 for none, 1 for a generic profile, 2 for a
 * person. A chosen person goes into the recipe as soon as the chooser returns one, before any
 * validation. "Set as Default" validates first, so the preference is read from a recipe that
 * already holds what the controls show.
 */
#include "editors/RecipeCompareToProfilePageXTP.h"

#include "editors/EditorServices.h"
#include "editors/FoodEditorSheets.h"
#include "foodmodel/Recipe.h"
#include "foodmodel/StandardProfile.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kProfileYieldKey = 1;
constexpr int kProfileDataType = 5;
constexpr const char* kNoPersonText = "To chose a person click on the Select button...";

// One chooser shared by all pages. As a local static it is constructed on first use, so it can be
// installed at any point of start-up; until then it is empty, which OnSelectPerson tests for.
CRecipeCompareToProfilePageXTP::PersonChooser& Chooser()
{
    static CRecipeCompareToProfilePageXTP::PersonChooser chooser;
    return chooser;
}

bool IsCanadianIntakeKey(int key)
{
    return key >= 2400 && key <= 4600;
}

} // namespace

void CRecipeCompareToProfilePageXTP::SetPersonChooser(PersonChooser chooser)
{
    Chooser() = std::move(chooser);
}

std::vector<int> CRecipeCompareToProfilePageXTP::GenericProfileKeys()
{
    std::vector<int> keys;
    const CStandardProfile* rows = GetStandardProfiles();
    for (std::size_t i = 0; i < GetStandardProfileCount(); ++i) {
        // The loop stops here instead of skipping the row, so table order matters: keys 1, 2,
        // 2400, 3 would give only 1 and 2.
        if (rows[i].key < 0 || IsCanadianIntakeKey(rows[i].key))
            break;
        keys.push_back(rows[i].key);
    }
    return keys;
}

CRecipeCompareToProfilePageXTP::CRecipeCompareToProfilePageXTP(bool preview, bool /*newItem*/)
    : CUlvoPropertyPageXTP(IDD_COMPARE_TO_PAGE, 0), m_preview(preview)
{
    SetCaption("Compare To");
}

CRecipe* CRecipeCompareToProfilePageXTP::GetRecipe() const
{
    // The cast gives null both without a parent sheet and on a sheet of another type, so callers
    // test the result.
    auto* sheet = dynamic_cast<CRecipePropertySheetXTP*>(GetParentSheet());
    return sheet != nullptr ? sheet->GetRecipe() : nullptr;
}

void CRecipeCompareToProfilePageXTP::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Profile"), this);
    auto* grid = new QGridLayout(frame);
    m_compare = new QCheckBox(QStringLiteral("&Compare Recipe to Profile"), this);
    KORVANA_SET_ID(m_compare, IDC_COMPARE_CHECK);
    m_generic = new QRadioButton(QStringLiteral("&Generic"), frame);
    KORVANA_SET_ID(m_generic, IDC_COMPARE_GENERIC);
    m_person = new QRadioButton(QStringLiteral("&Person"), frame);
    KORVANA_SET_ID(m_person, IDC_COMPARE_PERSON);
    m_profiles = new QComboBox(frame);
    KORVANA_SET_ID(m_profiles, IDC_COMPARE_PROFILES);
    m_personName = new QLineEdit(frame);
    KORVANA_SET_ID(m_personName, IDC_COMPARE_PERSON_NAME);
    m_personName->setReadOnly(true);
    m_select = new QPushButton(QStringLiteral("&Select..."), frame);
    KORVANA_SET_ID(m_select, IDC_COMPARE_SELECT);
    m_setDefault = new QPushButton(QStringLiteral("Set as &Default"), this);
    KORVANA_SET_ID(m_setDefault, IDC_COMPARE_SET_DEFAULT);
    grid->addWidget(m_generic, 0, 0);
    grid->addWidget(m_profiles, 0, 1, 1, 2);
    grid->addWidget(m_person, 1, 0);
    grid->addWidget(m_personName, 1, 1);
    grid->addWidget(m_select, 1, 2);
    grid->setColumnStretch(1, 1);
    column->addWidget(m_compare);
    column->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_setDefault);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 230, 0).width() / 2);

    // The clicked signal comes from the user and not from setChecked, so OnInitDialog can set the
    // box without running this handler and has to enable the choices itself.
    connect(m_compare, &QCheckBox::clicked, this, [this] { OnCompareClicked(); });
    connect(m_select, &QPushButton::clicked, this, [this] { OnSelectPerson(); });
    connect(m_setDefault, &QPushButton::clicked, this, [this] { OnSetAsDefault(); });
}

bool CRecipeCompareToProfilePageXTP::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    CRecipe* recipe = GetRecipe();
    int kind = 0;
    // Without a recipe, kind stays 0 and the generic button is checked further down.
    bool compare = recipe != nullptr && recipe->GetCompareType(kind);
    if (m_compareRequested)
        compare = true;
    m_compare->setChecked(compare);

    m_profiles->clear();
    // No offered key is negative, so -1 matches no row and the first entry stays selected.
    const int current = recipe != nullptr ? recipe->GetCompare().GetCompareProfile().key : -1;
    int selected = 0;
    for (const int key : GenericProfileKeys()) {
        const CStandardProfile* row = FindStandardProfile(key);
        // The count before the row is added is the index it will get: with two rows present, the
        // match is index 2.
        if (key == current)
            selected = m_profiles->count();
        // The key travels as item data, so ValidatePageData can read it back without relying on
        // the row's position or name.
        m_profiles->addItem(QString::fromUtf8(row != nullptr ? row->name : ""), key);
    }
    m_profiles->setCurrentIndex(m_profiles->count() > 0 ? selected : -1);

    (kind == 2 ? m_person : m_generic)->setChecked(true);
    CBaseFoodInterface* person = recipe != nullptr ? recipe->GetComparePerson() : nullptr;
    m_personName->setText(QString::fromStdString(person != nullptr ? person->GetName() : kNoPersonText));

    if (!EditorSupportsPersons()) {
        // Without person documents the page offers the generic profiles only.
        for (QWidget* control : std::initializer_list<QWidget*>{m_generic, m_person, m_personName, m_select})
            control->hide();
    }
    if (m_preview) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_compare, m_setDefault, m_generic, m_person,
                                                                m_profiles, m_select})
            control->setEnabled(false);
    } else {
        EnableChoices(compare);
    }
    return true;
}

void CRecipeCompareToProfilePageXTP::EnableChoices(bool on)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_generic, m_person, m_profiles, m_select})
        control->setEnabled(on);
}

void CRecipeCompareToProfilePageXTP::OnCompareClicked()
{
    EnableChoices(m_compare->isChecked());
}

// Returns false, with the recipe and the controls unchanged, when there is no recipe, no chooser
// is installed or the user chose nobody.
bool CRecipeCompareToProfilePageXTP::OnSelectPerson()
{
    CRecipe* recipe = GetRecipe();
    if (recipe == nullptr || !Chooser())
        return false;
    std::unique_ptr<CBaseFoodInterface> person = Chooser()(this);
    if (person == nullptr)
        return false;
    // The name has to be read before the move in the next statement, which leaves the pointer
    // null.
    m_personName->setText(QString::fromStdString(person->GetName()));
    recipe->SetComparePerson(std::move(person));
    m_person->setChecked(true);
    return true;
}

void CRecipeCompareToProfilePageXTP::OnSetAsDefault()
{
    CRecipe* recipe = GetRecipe();
    CValidationError error;
    // Validation stores the controls in the recipe, so the key read below matches the page. It
    // fails when a person is required and none is chosen, and the old default then stays.
    if (recipe == nullptr || !ValidatePageData(error))
        return;
    CPreferences* preferences = EditorPreferences();
    if (preferences == nullptr)
        return;
    // With comparing off, the key -1, -1, 0 is stored in place of the recipe's compare item.
    preferences->CompareToProfileObjectKey =
        m_compare->isChecked() ? recipe->GetCompareItemKey() : CItemKey(-1, -1, 0);
}

bool CRecipeCompareToProfilePageXTP::ValidatePageData(CValidationError&)
{
    // Until the page is initialised its control pointers may be null, so validation passes and
    // leaves the recipe's reference alone.
    if (!IsInitialized())
        return true;
    CRecipe* recipe = GetRecipe();
    if (recipe == nullptr)
        return true;
    if (!m_compare->isChecked()) {
        recipe->SetCompareKind(0);
        return true;
    }
    if (!m_person->isChecked()) {
        // A combo without a current entry yields invalid data and so key -1. An entry with key 12
        // is stored as the item key 12, 1, 5.
        const int key = m_profiles->currentData().isValid() ? m_profiles->currentData().toInt() : -1;
        recipe->SetCompareProfile(CItemKey(key, kProfileYieldKey, kProfileDataType));
        recipe->SetCompareKind(1);
        return true;
    }
    // Kind 2 needs a person in the recipe. After the message the chooser opens at once; cancelling
    // it fails the validation before the kind is set.
    if (recipe->GetComparePerson() == nullptr) {
        mfc::AfxMessageBox("You must specify the Person that will be compared with this Recipe", mfc::MB_OK,
                           this);
        if (!OnSelectPerson())
            return false;
    }
    recipe->SetCompareKind(2);
    return true;
}
