/*
 * Edits a recipe's naming and serving size through string members that sit between the controls
 * and the CRecipe. FillFromRecipe loads the members and shows them with UpdateData(false);
 * ValidatePageData takes them back with UpdateData(true), checks them and writes them into the
 * recipe field by field. FillFromRecipe also records the serving weight, and OnKillActive compares
 * it with the recipe's current one to decide whether the stored nutrient values need scaling. The
 * product and supplier buttons change the recipe at once, without waiting for validation. A
 * read-only page has its controls disabled, and its validation accepts without writing.
 */
#include "editors/RecipeInfoPageXTP.h"

#include "app/ControlHelpers.h"
#include "editors/FoodPageServices.h"
#include "editors/ItemNameValidation.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "foundation/util/DialogValues.h"
#include "platform/mfc/AltLetters.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "refdata/records/BasicNutrientList.h"
#include "resources/resource.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace {

constexpr unsigned kExclamation = 48;
constexpr int kServingMeasure = 31;
constexpr int kWholeItem = 99;
constexpr int kGramMeasure = 8;
constexpr int kGramWeightKey = 1001;
constexpr int kMaxServingText = 15;
// The refusal messages in ValidatePageData spell out 40 and 60 in their text, so a change to these
// two limits has to be made there as well.
constexpr int kMaxUserCode = 40;
constexpr int kMaxCommonName = 60;

// The page's own text, then the recipe's reason on a paragraph of its own.
std::string WithReason(const std::string& text, const std::string& reason)
{
    return reason.empty() ? text : text + "\n\n" + reason;
}

std::string ServingNumber(double value)
{
    return value < 0 ? std::string() : FormatNumberText(value, -2, true);
}

} // namespace

// Changes the stored list in place: with a factor of 1.25 a value of 20 becomes 25. A second call
// multiplies again, so each change of weight must be applied once.
void ScaleRecipeNutrientList(CRecipe& recipe, double factor)
{
    CNutrientList* list = recipe.GetNutrientList();
    // Written as a negation so that NaN is turned away along with zero and negative factors.
    if (list == nullptr || !(factor > 0))
        return;
    // The values are copied out first, so the list is not changed while it is being walked.
    std::vector<std::pair<int, double>> values;
    list->GetValues(values);
    for (const auto& [key, value] : values) {
        // The gram weight is the amount the other values refer to and keeps its value. Negative
        // entries are left alone too; a factor of 1.25 would turn -1 into -1.25.
        if (key != kGramWeightKey && value >= 0)
            list->SetNutrientValue(key, value * factor);
    }
}

CRecipeInfoPageXTP::CRecipeInfoPageXTP(bool readOnly)
    : CBaseFoodPageXTP(IDD_RECIPE_INFO_PAGE, 0, readOnly), m_readOnly(readOnly)
{
    SetCaption("Recipe");
}

CRecipe* CRecipeInfoPageXTP::GetRecipe() const
{
    // Null when the page has no food or the food is not a recipe, so callers test the result
    // before using it.
    return dynamic_cast<CRecipe*>(GetBaseFood());
}

void CRecipeInfoPageXTP::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    const auto edit = [this](int id, const char* name) {
        auto* box = new QLineEdit(this);
        mfc::SetDlgCtrlID(box, id, name);
        return box;
    };
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* shown = new QLabel(QString::fromUtf8(text), this);
        if (buddy != nullptr)
            shown->setBuddy(buddy);
        return shown;
    };

    auto* required = new QGroupBox(QStringLiteral("Required"), this);
    auto* requiredGrid = new QGridLayout(required);
    m_nameEdit = edit(IDC_INFO_NAME, "IDC_INFO_NAME");
    m_nameEdit->setMaxLength(60);
    auto* nameLabel = label("*&Name:", m_nameEdit);
    KORVANA_SET_ID(nameLabel, IDC_RECIPE_ITEMS_NAME);
    requiredGrid->addWidget(nameLabel, 0, 0);
    requiredGrid->addWidget(m_nameEdit, 0, 1);

    auto* serving = new QGroupBox(QStringLiteral("Serving Size:"), required);
    auto* servingGrid = new QGridLayout(serving);
    m_makes = new QRadioButton(QStringLiteral("&Recipe makes:"), serving);
    KORVANA_SET_ID(m_makes, IDC_RECIPE_INFO_MAKES);
    // DoDataExchange names only this button, and m_servingMode is the index within the group: 0
    // for m_makes, 1 for m_weighs. The two must stay in this order.
    mfc::SetGroupStart(m_makes);
    m_weighs = new QRadioButton(QStringLiteral("&Serving weighs:"), serving);
    KORVANA_SET_ID(m_weighs, IDC_RECIPE_INFO_WEIGHS);
    m_servingsEdit = edit(IDC_RECIPE_INFO_SERVINGS, "IDC_RECIPE_INFO_SERVINGS");
    m_servingsEdit->setMaxLength(kMaxServingText);
    m_weightEdit = edit(IDC_INFO_QUANTITY, "IDC_INFO_QUANTITY");
    m_weightEdit->setMaxLength(kMaxServingText);
    const int editWidth = mfc::MapDialogRect(this, 0, 0, 50, 0).width();
    m_servingsEdit->setMaximumWidth(editWidth);
    m_weightEdit->setMaximumWidth(editWidth);
    m_measure = new QComboBox(serving);
    KORVANA_SET_ID(m_measure, IDC_RECIPE_INFO_MEASURE);
    // Each choice is the caption of the box beside it: its letter reaches the box.
    mfc::SetCaptionedField(m_makes, m_servingsEdit);
    mfc::SetCaptionedField(m_weighs, m_weightEdit);
    servingGrid->addWidget(m_makes, 0, 0);
    servingGrid->addWidget(m_servingsEdit, 0, 1);
    servingGrid->addWidget(new QLabel(QStringLiteral("servings."), serving), 0, 2);
    servingGrid->addWidget(m_weighs, 1, 0);
    servingGrid->addWidget(m_weightEdit, 1, 1);
    servingGrid->addWidget(m_measure, 1, 2);
    servingGrid->setColumnStretch(3, 1);
    requiredGrid->addWidget(serving, 1, 0, 1, 2);
    column->addWidget(required);
    // From the name straight to the number of servings the recipe makes (the
    // radio button in front of it is its caption); the choice of how the
    // serving is given comes after.
    setTabOrder(m_nameEdit, m_servingsEdit);

    auto* optional = new QGroupBox(QStringLiteral("Optional"), this);
    auto* grid = new QGridLayout(optional);
    int row = 0;
    m_userCodeEdit = edit(IDC_INFO_USER_CODE, "IDC_INFO_USER_CODE");
    m_userCodeEdit->setMaxLength(kMaxUserCode);
    grid->addWidget(label("&User Code:", m_userCodeEdit), row, 0);
    grid->addWidget(m_userCodeEdit, row++, 1, 1, 2);
    m_commonNameEdit = edit(IDC_INFO_COMMON_NAME, "IDC_INFO_COMMON_NAME");
    m_commonNameEdit->setMaxLength(kMaxCommonName);
    grid->addWidget(label("&Common Name:", m_commonNameEdit), row, 0);
    grid->addWidget(m_commonNameEdit, row++, 1, 1, 2);
    // row is 2 here, after the two rows above. This call also supplies the two buttons, so it has
    // to come before they are connected below.
    AddProductAndSupplierRows(grid, row, m_selectProduct, m_selectSupplier);
    column->addWidget(optional);

    auto* dates = new QGridLayout;
    auto* ulvoLabel = label("Ulvo Code:", nullptr);
    KORVANA_SET_ID(ulvoLabel, IDC_INFO_ULVO_CODE_LABEL);
    auto* ulvo = edit(IDC_INFO_ULVO_CODE, "IDC_INFO_ULVO_CODE");
    // Created although it stays disabled and hidden, because DoDataExchange exchanges m_ulvoCode
    // with it by id.
    ulvo->setEnabled(false);
    ulvoLabel->hide();
    ulvo->hide();
    auto* createdLabel = label("Created:", nullptr);
    KORVANA_SET_ID(createdLabel, IDC_INFO_CREATED_LABEL);
    auto* created = new QLabel(this);
    KORVANA_SET_ID(created, IDC_INFO_CREATED);
    auto* modifiedLabel = label("Modified:", nullptr);
    KORVANA_SET_ID(modifiedLabel, IDC_RECIPE_INFO_MODIFIED_LABEL);
    auto* modified = edit(IDC_INFO_MODIFIED, "IDC_INFO_MODIFIED");
    modified->setReadOnly(true);
    // A read-only edit (its text can be selected and copied) that reads like
    // the creation date beside it: no frame, the page's background.
    modified->setFrame(false);
    modified->setFocusPolicy(Qt::ClickFocus);
    QPalette plain = modified->palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    modified->setPalette(plain);
    modified->setTextMargins(0, 0, 0, 0);
    modified->setContentsMargins(0, 0, 0, 0);
    dates->addWidget(ulvoLabel, 0, 0);
    dates->addWidget(ulvo, 0, 1);
    dates->addWidget(createdLabel, 1, 0);
    dates->addWidget(created, 1, 1);
    dates->addWidget(modifiedLabel, 2, 0);
    dates->addWidget(modified, 2, 1);
    dates->setColumnStretch(2, 1);
    column->addLayout(dates);
    column->addStretch(1);
    const QRect size = mfc::MapDialogRect(this, 0, 0, 230, 195);
    setMinimumSize(size.width(), size.height());

    // textEdited is sent for typing but not for setText, so filling the page with
    // UpdateData(false) does not mark it modified. In the same way, clicked and activated are not
    // sent when code sets the choice.
    connect(m_nameEdit, &QLineEdit::textEdited, this, [this] { OnPageModified(); });
    connect(m_makes, &QRadioButton::clicked, this, [this] { UpdateServingControls(); });
    connect(m_weighs, &QRadioButton::clicked, this, [this] { UpdateServingControls(); });
    connect(m_servingsEdit, &QLineEdit::textEdited, this, [this] { OnPageModified(); });
    connect(m_weightEdit, &QLineEdit::textEdited, this, [this] { OnPageModified(); });
    connect(m_measure, &QComboBox::activated, this, [this] {
        UpdateData(true);
        OnPageModified();
    });
    connect(m_userCodeEdit, &QLineEdit::textEdited, this, [this] { OnPageModified(); });
    connect(m_commonNameEdit, &QLineEdit::textEdited, this, [this] { OnPageModified(); });
    connect(m_selectProduct, &QPushButton::clicked, this, [this] { OnSelectProduct(); });
    connect(m_selectSupplier, &QPushButton::clicked, this, [this] { OnSelectSupplier(); });
}

// Serves both directions and moves all these fields at once, so a caller cannot refresh one field
// without touching the others. The measure is not among them: ValidatePageData reads it straight
// from the combo box.
void CRecipeInfoPageXTP::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Text(dx, IDC_INFO_NAME, m_name);
    mfc::DDX_Radio(dx, IDC_RECIPE_INFO_MAKES, m_servingMode);
    mfc::DDX_Text(dx, IDC_INFO_MODIFIED, m_modified);
    mfc::DDX_Text(dx, IDC_INFO_ULVO_CODE, m_ulvoCode);
    mfc::DDX_Text(dx, IDC_INFO_CREATED, m_created);
    mfc::DDX_Text(dx, IDC_INFO_USER_CODE, m_userCode);
    mfc::DDX_Text(dx, IDC_INFO_COMMON_NAME, m_commonName);
    mfc::DDX_Text(dx, IDC_INFO_PRODUCT, m_product);
    mfc::DDX_Text(dx, IDC_INFO_SUPPLIER, m_supplier);
    mfc::DDX_Text(dx, IDC_RECIPE_INFO_SERVINGS, m_servings);
    mfc::DDX_Text(dx, IDC_INFO_QUANTITY, m_servingWeight);
}

void CRecipeInfoPageXTP::FillFromRecipe()
{
    CRecipe* recipe = GetRecipe();
    if (recipe == nullptr || !IsInitialized())
        return;
    // The baseline for RescaleStoredValues. Each fill replaces it, so only a change of weight made
    // after the last fill leads to scaling.
    m_capturedServingWeight = recipe->GetServingWeight(1);
    m_name = recipe->GetNameOfKind(0);
    // The recipe counts its serving types from 1 and the radio group from 0: type 1 selects
    // m_makes, type 2 selects m_weighs.
    m_servingMode = recipe->GetServingSizeType() - 1;
    CNutrientFormatOption whole(CMeasuredQuantity(1.0, kWholeItem), 6, 1);
    m_servings = ServingNumber(recipe->GetNumberOfServings(whole));
    m_servingWeight = ServingNumber(recipe->GetServingWeight(6));
    {
        const QSignalBlocker block(m_measure);
        FillMeasureComboBox(m_measure, 1, kGramMeasure, -1);
    }
    // The user's own recipes are stored with code 0, which is no code.
    m_ulvoCode = recipe->GetUlvoCode() > 0 ? std::to_string(recipe->GetUlvoCode()) : std::string();
    m_userCode = recipe->GetUserCode();
    m_commonName = recipe->GetCommonName();
    m_product = recipe->GetProductName();
    m_supplier = recipe->GetSupplierName();
    const bool maker = recipe->IsUlvoItem();
    for (int id :
         {IDC_INFO_CREATED_LABEL, IDC_INFO_CREATED, IDC_RECIPE_INFO_MODIFIED_LABEL, IDC_INFO_MODIFIED}) {
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(!maker);
    }
    if (!maker) {
        const std::string format = GetFoodPageServices().GetDateFormat();
        m_created = FormatDate(recipe->GetCreateDate(true), format);
        m_modified = FormatDate(recipe->GetModifyDate(true), format);
    }
    // The order matters: UpdateServingControls begins by reading the controls back, and would
    // replace the new values with the old texts if they had not been shown first.
    UpdateData(false);
    UpdateServingControls();
}

void CRecipeInfoPageXTP::UpdateServingControls()
{
    // OnSetActive refills the page after OnInitDialog has disabled the controls; without this
    // return the refill would enable the serving fields again.
    if (m_readOnly)
        return;
    UpdateData(true);
    m_servingsEdit->setEnabled(m_servingMode == 0);
    m_weightEdit->setEnabled(m_servingMode == 1);
    m_measure->setEnabled(m_servingMode == 1);
}

bool CRecipeInfoPageXTP::OnInitDialog()
{
    CBaseFoodPageXTP::OnInitDialog();
    FillFromRecipe();
    if (m_readOnly) {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 m_nameEdit, m_makes, m_weighs, m_servingsEdit, m_weightEdit, m_measure, m_userCodeEdit,
                 m_commonNameEdit, m_selectProduct, m_selectSupplier})
            control->setEnabled(false);
    }
    return true;
}

bool CRecipeInfoPageXTP::OnSetActive()
{
    FillFromRecipe();
    return CBaseFoodPageXTP::OnSetActive();
}

void CRecipeInfoPageXTP::RescaleStoredValues()
{
    CRecipe* recipe = GetRecipe();
    if (recipe == nullptr)
        return;
    const double current = recipe->GetServingWeight(1);
    // A captured weight of 200 and a current one of 250 scale the values by 1.25; a current weight
    // of 201 is within 1 % and leaves them alone. Both must be above zero: the captured weight
    // starts at -1 and is also the divisor.
    if (current > 0 && m_capturedServingWeight > 0 &&
        !IsWithinTolerance(current, m_capturedServingWeight, 0.01))
        ScaleRecipeNutrientList(*recipe, current / m_capturedServingWeight);
}

bool CRecipeInfoPageXTP::OnKillActive()
{
    if (IsInitialized())
        RescaleStoredValues();
    return CBaseFoodPageXTP::OnKillActive();
}

// Each field is written as soon as it passes, so a refusal further down leaves the earlier ones in
// the recipe: a user code that is too long is refused after the name and serving have been stored.
// A page that is not initialized, has no recipe or is read-only passes without writing.
bool CRecipeInfoPageXTP::ValidatePageData(CValidationError& error)
{
    CRecipe* recipe = GetRecipe();
    if (!IsInitialized() || recipe == nullptr)
        return true;
    if (m_readOnly)
        return true;
    if (!UpdateData(true))
        return false;
    if (!ValidateItemName(m_name, *recipe, error))
        return false;
    recipe->SetName(m_name);

    // Only the box of the chosen mode is checked, and a refusal points at it; text left in the
    // other box is ignored.
    const int control = m_servingMode == 0 ? IDC_RECIPE_INFO_SERVINGS : IDC_INFO_QUANTITY;
    const std::string& text = m_servingMode == 0 ? m_servings : m_servingWeight;
    double number = -1;
    // Parsing alone is not enough: "0" is a number but no serving size, and !(number > 0) also
    // catches NaN.
    if (!ParseNumberText(text, number) || !(number > 0) || text.empty() ||
        CharacterCount(text) > kMaxServingText) {
        error.Set(control, "The serving size is invalid.", kExclamation);
        return false;
    }
    // Both modes are stored in the serving measure: a recipe that makes 4 servings gives an amount
    // of 4 with -1 as its weight, while a serving of 250 g gives an amount of 1 with a weight of
    // 250.
    CBaseFoodMeasure serving;
    if (m_servingMode == 0) {
        serving.Set(number, kServingMeasure, -1.0, true);
    } else {
        const int measureKey = GetSelectedComboData(m_measure);
        if (measureKey <= 0) {
            error.Set(IDC_RECIPE_INFO_MEASURE, "The serving size is invalid.", kExclamation);
            return false;
        }
        serving.Set(1.0, kServingMeasure, CMeasuredQuantity(number, measureKey).GetGrams(), true);
    }
    // A number the recipe cannot hold (beyond the largest amount) parses
    // like any other: the recipe says why it refuses it.
    if (!serving.IsValid() || !recipe->AddMeasure(serving)) {
        error.Set(control, WithReason("The serving size is invalid.", serving.GetErrorText()), kExclamation);
        return false;
    }

    // Trimmed before counting, so spaces at the ends do not use up the limit, and the trimmed text
    // is what gets stored. The common name below is treated alike.
    const std::string userCode = TrimText(m_userCode);
    if (CharacterCount(userCode) > kMaxUserCode) {
        error.Set(IDC_INFO_USER_CODE, "User code must be 40 characters or less.", kExclamation);
        return false;
    }
    recipe->SetUserCode(userCode);
    const std::string commonName = TrimText(m_commonName);
    if (CharacterCount(commonName) > kMaxCommonName) {
        error.Set(IDC_INFO_COMMON_NAME, "Common name must be 60 characters or less.", kExclamation);
        return false;
    }
    recipe->SetCommonName(commonName);
    // The recipe's own check comes last so that it sees the values just written.
    return recipe->Validate();
}

void CRecipeInfoPageXTP::OnSelectProduct()
{
    CRecipe* recipe = GetRecipe();
    // Brings typed text into the members first. UpdateData(false) below writes all fields back,
    // and would otherwise replace that typing with the values of the last exchange.
    UpdateData(true);
    if (recipe == nullptr || !ChooseProduct(*recipe, this))
        return;
    m_product = recipe->GetProductName();
    UpdateData(false);
    OnPageModified();
}

void CRecipeInfoPageXTP::OnSelectSupplier()
{
    CRecipe* recipe = GetRecipe();
    // Read before the choice for the same reason as in OnSelectProduct: writing the fields back
    // must keep what was typed.
    UpdateData(true);
    if (recipe == nullptr || !ChooseSupplier(*recipe, this))
        return;
    m_supplier = recipe->GetSupplierName();
    UpdateData(false);
    OnPageModified();
}
