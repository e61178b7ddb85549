/*
 * Shows and edits an ingredient's descriptive fields and the gram weight its nutrient values refer
 * to. FillFromIngredient copies the food into string members and UpdateData(false) puts them on
 * screen; ValidatePageData reads the controls back and stores each value in the food once it has
 * passed its check. The measure box stays outside that exchange and is set and read directly. The
 * product and supplier buttons work on the food at once, without waiting for validation.
 */
#include "editors/IngredientInfoPage.h"

#include "app/ControlHelpers.h"
#include "editors/FoodPageServices.h"
#include "editors/ItemNameValidation.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "refdata/lookups/LookupLists.h"
#include "resources/resource.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace {

constexpr unsigned kExclamation = 48;
constexpr int kWholeItem = 99;
constexpr int kGramMeasure = 8;
constexpr int kMaxName = 60;
constexpr int kMaxQuantityText = 11;
constexpr int kMaxUserCode = 40;
constexpr int kMaxCommonName = 60;

// The page's own text, then the food's reason on a paragraph of its own.
std::string WithReason(const std::string& text, const std::string& reason)
{
    return reason.empty() ? text : text + "\n\n" + reason;
}

// A code is shown only where the item has one: the user's own items are
// stored with 0 (and items without one are read as -1), which is no code.
std::string CodeText(int code)
{
    return code > 0 ? std::to_string(code) : std::string();
}

} // namespace

// The second argument is accepted and ignored.
CIngredientInfoPage::CIngredientInfoPage(bool readOnly, int)
    : CBaseFoodPageXTP(IDD_INGREDIENT_INFO_PAGE, 0, readOnly), m_readOnly(readOnly)
{
    SetCaption("Ingredient");
}

void CIngredientInfoPage::CreateControls()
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
    // These labels carry a control id because DoDataExchange writes the codes and dates by id, and
    // FillFromIngredient hides some of them by id.
    const auto idLabel = [this](int id, const char* name, const char* text) {
        auto* shown = new QLabel(QString::fromUtf8(text), this);
        mfc::SetDlgCtrlID(shown, id, name);
        return shown;
    };

    auto* required = new QGroupBox(QStringLiteral("Required"), this);
    auto* requiredGrid = new QGridLayout(required);
    m_nameEdit = edit(IDC_INFO_NAME, "IDC_INFO_NAME");
    auto* nameLabel = label("*&Name:", m_nameEdit);
    KORVANA_SET_ID(nameLabel, IDC_RECIPE_ITEMS_NAME);
    requiredGrid->addWidget(nameLabel, 0, 0);
    requiredGrid->addWidget(m_nameEdit, 0, 1, 1, 3);
    m_quantityEdit = edit(IDC_INFO_QUANTITY, "IDC_INFO_QUANTITY");
    m_quantityEdit->setMaximumWidth(mfc::MapDialogRect(this, 0, 0, 50, 0).width());
    m_measure = new QComboBox(this);
    KORVANA_SET_ID(m_measure, IDC_ING_INFO_MEASURE);
    requiredGrid->addWidget(label("*&Quantity:", m_quantityEdit), 1, 0);
    requiredGrid->addWidget(m_quantityEdit, 1, 1);
    requiredGrid->addWidget(label("*&Measure:", m_measure), 1, 2);
    requiredGrid->addWidget(m_measure, 1, 3);
    requiredGrid->setColumnStretch(3, 1);
    column->addWidget(required);

    auto* optional = new QGroupBox(QStringLiteral("Optional"), this);
    auto* grid = new QGridLayout(optional);
    int row = 0;
    m_commonNameEdit = edit(IDC_INFO_COMMON_NAME, "IDC_INFO_COMMON_NAME");
    grid->addWidget(label("C&ommon Name:", m_commonNameEdit), row, 0);
    grid->addWidget(m_commonNameEdit, row++, 1, 1, 2);
    m_userCodeEdit = edit(IDC_INFO_USER_CODE, "IDC_INFO_USER_CODE");
    grid->addWidget(label("&User Code:", m_userCodeEdit), row, 0);
    grid->addWidget(m_userCodeEdit, row++, 1, 1, 2);
    // Two post-increments have brought row to 2, which puts these rows below Common Name and User
    // Code. The call must come before the connects at the end, which need both button members set.
    AddProductAndSupplierRows(grid, row, m_selectProduct, m_selectSupplier);
    column->addWidget(optional);

    auto* codes = new QGridLayout;
    codes->addWidget(idLabel(IDC_INFO_ULVO_CODE_LABEL, "IDC_INFO_ULVO_CODE_LABEL", "Ulvo Code:"), 0, 0);
    codes->addWidget(idLabel(IDC_INFO_ULVO_CODE, "IDC_INFO_ULVO_CODE", ""), 0, 1);
    codes->addWidget(
        idLabel(IDC_ING_INFO_GOVERNMENT_LABEL, "IDC_ING_INFO_GOVERNMENT_LABEL", "Government\\USDA Code:"), 1,
        0);
    codes->addWidget(idLabel(IDC_ING_INFO_GOVERNMENT_CODE, "IDC_ING_INFO_GOVERNMENT_CODE", ""), 1, 1);
    codes->addWidget(idLabel(IDC_INFO_CREATED_LABEL, "IDC_INFO_CREATED_LABEL", "Created:"), 2, 0);
    codes->addWidget(idLabel(IDC_INFO_CREATED, "IDC_INFO_CREATED", ""), 2, 1);
    codes->addWidget(idLabel(IDC_ING_INFO_MODIFIED_LABEL, "IDC_ING_INFO_MODIFIED_LABEL", "Modified:"), 3, 0);
    codes->addWidget(idLabel(IDC_INFO_MODIFIED, "IDC_INFO_MODIFIED", ""), 3, 1);
    codes->setColumnStretch(2, 1);
    column->addLayout(codes);
    column->addStretch(1);
    const QRect size = mfc::MapDialogRect(this, 0, 0, 268, 195);
    setMinimumSize(size.width(), size.height());

    // Routes the name box's focus loss through eventFilter to OnNameKillFocus.
    m_nameEdit->installEventFilter(this);
    connect(m_selectProduct, &QPushButton::clicked, this, [this] { OnSelectProduct(); });
    connect(m_selectSupplier, &QPushButton::clicked, this, [this] { OnSelectSupplier(); });
    // textEdited and activated fire on user input and not when code sets a value, so filling the
    // page does not report a change.
    connect(m_userCodeEdit, &QLineEdit::textEdited, this, [this] { OnPageModified(); });
    connect(m_commonNameEdit, &QLineEdit::textEdited, this, [this] { OnPageModified(); });
    connect(m_measure, &QComboBox::activated, this, [this] { OnPageModified(); });
}

bool CIngredientInfoPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_nameEdit && event->type() == QEvent::FocusOut)
        OnNameKillFocus();
    // The event still goes on to the base class, so the name box completes its own focus handling.
    return CBaseFoodPageXTP::eventFilter(watched, event);
}

// One list serves both directions: UpdateData(true) copies controls into the members,
// UpdateData(false) copies members into the controls. A read replaces every member named here, so
// a caller that needs an old value must save it first. The measure box is not part of the list.
void CIngredientInfoPage::DoDataExchange(mfc::CDataExchange* dx)
{
    mfc::DDX_Text(dx, IDC_INFO_NAME, m_name);
    mfc::DDX_Text(dx, IDC_INFO_ULVO_CODE, m_ulvoCode);
    mfc::DDX_Text(dx, IDC_ING_INFO_GOVERNMENT_CODE, m_governmentCode);
    mfc::DDX_Text(dx, IDC_INFO_USER_CODE, m_userCode);
    mfc::DDX_Text(dx, IDC_INFO_COMMON_NAME, m_commonName);
    mfc::DDX_Text(dx, IDC_INFO_MODIFIED, m_modified);
    mfc::DDX_Text(dx, IDC_INFO_CREATED, m_created);
    mfc::DDX_Text(dx, IDC_INFO_PRODUCT, m_product);
    mfc::DDX_Text(dx, IDC_INFO_SUPPLIER, m_supplier);
    mfc::DDX_Text(dx, IDC_INFO_QUANTITY, m_quantity);
}

void CIngredientInfoPage::FillFromIngredient()
{
    CBaseFoodInterface* food = GetIngredient();
    if (food == nullptr)
        return;
    m_name = food->GetNameOfKind(0);
    // Three cases follow from this start value. Without data the weight stays -1, which empties
    // the quantity but still selects grams. A positive weight such as 100 is shown as text with
    // grams selected. A weight of 0 leaves the quantity and the measure as they were.
    double weight = -1;
    if (food->HasData()) {
        CNutrientFormatOption whole(CMeasuredQuantity(1.0, kWholeItem), 1, 1);
        weight = food->GetWeight(whole);
    }
    if (weight != 0) {
        m_quantity = weight < 0 ? std::string() : FormatNumberText(weight, -2, true);
        // The weight is in grams, so the box has to return to grams too; otherwise an amount
        // entered in another measure would show its gram figure beside the wrong unit.
        m_measure->setCurrentIndex(FindComboIndexByData(m_measure, kGramMeasure));
    }
    m_commonName = food->GetCommonName();
    m_userCode = food->GetUserCode();
    m_supplier = food->GetSupplierName();
    m_product = food->GetProductName();
    m_ulvoCode = CodeText(food->GetUlvoCode());
    m_governmentCode = CodeText(food->GetUSDACode());
    const std::string format = GetFoodPageServices().GetDateFormat();
    m_created = FormatDate(food->GetCreateDate(true), format);
    m_modified = FormatDate(food->GetModifyDate(true), format);
    if (food->IsUlvoItem()) {
        GetDlgItem(IDC_INFO_CREATED_LABEL)->hide();
        GetDlgItem(IDC_INFO_CREATED)->hide();
        // For these items the creation date is hidden in any case; the modified date is hidden as
        // well when it equals the creation date and so tells nothing new.
        if (CompareSystemTimeDates(food->GetCreateDate(false), food->GetModifyDate(false)) == 0) {
            GetDlgItem(IDC_ING_INFO_MODIFIED_LABEL)->hide();
            GetDlgItem(IDC_INFO_MODIFIED)->hide();
        }
    }
    // Has to follow the assignments above, since it shows whatever the members hold at this
    // moment.
    UpdateData(false);
}

bool CIngredientInfoPage::OnInitDialog()
{
    // Comes first because the lines below already use the controls.
    CBaseFoodPageXTP::OnInitDialog();
    if (m_readOnly) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_nameEdit, m_quantityEdit, m_measure,
                                                                m_userCodeEdit, m_commonNameEdit})
            control->setEnabled(false);
        m_selectProduct->hide();
        m_selectSupplier->hide();
    }
    // These limits stop typing at the maximum. The quantity box gets none, so its 11 characters
    // are checked in ValidatePageData alone.
    m_userCodeEdit->setMaxLength(kMaxUserCode);
    m_commonNameEdit->setMaxLength(kMaxCommonName);
    m_nameEdit->setMaxLength(kMaxName);
    // The list must be filled before FillFromIngredient, which finds the gram row by its data.
    FillMeasureComboBox(m_measure, 1, kGramMeasure, -1);
    FillFromIngredient();
    m_quantityEdit->setFocus();
    // False tells the dialog code that the focus has been placed here and should not be moved to
    // the first control.
    return false;
}

bool CIngredientInfoPage::RefreshPage()
{
    // Before initialisation the control pointers are still null, so there is nothing to fill.
    if (!IsInitialized())
        return false;
    FillFromIngredient();
    return true;
}

void CIngredientInfoPage::OnNameKillFocus()
{
    CBaseFoodInterface* food = GetIngredient();
    if (food == nullptr || m_readOnly)
        return;
    // UpdateData replaces m_name, so the last exchanged name is kept here for putting back if the
    // new one is too long.
    const std::string previous = m_name;
    UpdateData(true);
    // The comparison ignores case: going from "milk" to "Milk" is not reported as a change here,
    // though ValidatePageData still stores the new spelling.
    if (QString::fromStdString(m_name).compare(QString::fromStdString(food->GetName()),
                                               Qt::CaseInsensitive) == 0)
        return;
    if (CharacterCount(m_name) <= kMaxName) {
        OnPageModified();
        return;
    }
    QApplication::beep();
    m_name = previous;
    // The other fields were read a moment ago, so writing them all back restores the name without
    // losing anything typed elsewhere.
    UpdateData(false);
}

// Checks run in the order name, weight, user code, common name, and each value enters the food as
// soon as it passes. A failure further down therefore leaves the earlier ones already set: a bad
// weight returns false with the new name in the food. A read-only page, one not yet initialised or
// one without a food passes untouched.
bool CIngredientInfoPage::ValidatePageData(CValidationError& error)
{
    CBaseFoodInterface* food = GetIngredient();
    if (m_readOnly || !IsInitialized() || food == nullptr)
        return true;
    if (!UpdateData(true))
        return false;
    if (!ValidateItemName(m_name, *food, error))
        return false;
    food->SetName(m_name);

    double quantity = -1;
    if (m_quantity.empty() || !ParseNumber(m_quantity, quantity)) {
        error.Set(IDC_INFO_QUANTITY, "Weight is invalid.", kExclamation);
        return false;
    }
    // Written as a negation so that a NaN is refused along with 0 and negative numbers; a test for
    // quantity <= 0 would let it through.
    if (!(quantity > 0)) {
        // Told here; the empty record leaves nothing more to show.
        mfc::AfxMessageBox("Weight is invalid.", mfc::MB_OK, this);
        return false;
    }
    const int measureKey = GetSelectedComboData(m_measure);
    // A key of 0 or less means no usable measure is selected, so there is nothing to convert the
    // quantity with.
    if (measureKey <= 0) {
        error.Set(IDC_ING_INFO_MEASURE, "Weight is invalid.", kExclamation);
        return false;
    }
    // The reference weight is held as a measure is: a number the food cannot
    // hold (beyond the largest amount) parses like any other, and the measure
    // says why it is refused.
    const CMeasuredQuantity amount(quantity, measureKey);
    const double grams = amount.GetGrams();
    const CBaseFoodMeasure reference(quantity, measureKey, grams, true, false);
    // The grams are tested on their own as well, because a positive quantity is of no use if its
    // measure converts to no weight.
    if (!reference.IsValid() || !(grams > 0)) {
        error.Set(IDC_INFO_QUANTITY, WithReason("Weight is invalid.", reference.GetErrorText()),
                  kExclamation);
        return false;
    }
    // A number the item can hold, written longer than the field allows. A
    // number beyond what it holds was told with its reason above, in grams
    // as in any other measure.
    if (CharacterCount(m_quantity) > kMaxQuantityText || !food->SetNutrientListWeight(grams)) {
        error.Set(IDC_INFO_QUANTITY, "Weight is invalid.", kExclamation);
        return false;
    }

    if (CharacterCount(m_userCode) > kMaxUserCode) {
        error.Set(IDC_INFO_USER_CODE, "User code must be 40 characters or less.", kExclamation);
        return false;
    }
    food->SetUserCode(TrimText(m_userCode));
    // Trimmed before counting, so blanks around the name do not use up the 60 characters.
    const std::string commonName = TrimText(m_commonName);
    if (CharacterCount(commonName) > kMaxCommonName) {
        error.Set(IDC_INFO_COMMON_NAME, "Common name must be 60 characters or less.", kExclamation);
        return false;
    }
    food->SetCommonName(commonName);
    return true;
}

void CIngredientInfoPage::OnSelectProduct()
{
    CBaseFoodInterface* food = GetIngredient();
    // Takes over what the user has typed so far. Without this read, the UpdateData(false) below
    // would put older member values over unsaved typing in the other fields.
    UpdateData(true);
    if (food == nullptr || !ChooseProduct(*food, this))
        return;
    const int key = food->GetProductKey();
    // A key of -1 means no product is chosen and shows as an empty text instead of being looked
    // up.
    m_product = key == -1 ? std::string() : vdk::GetProductInfo(key).GetName();
    UpdateData(false);
    OnPageModified();
}

void CIngredientInfoPage::OnSelectSupplier()
{
    CBaseFoodInterface* food = GetIngredient();
    // Saves unfinished typing before the later write to the controls, as in OnSelectProduct.
    UpdateData(true);
    if (food == nullptr || !ChooseSupplier(*food, this))
        return;
    const int key = food->GetSupplierKey();
    // The name is looked up from the key now held by the food, with -1 again standing for none.
    m_supplier = key == -1 ? std::string() : vdk::GetSupplierInfo(key).GetName();
    UpdateData(false);
    OnPageModified();
}
