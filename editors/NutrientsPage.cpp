/*
 * Shows a food's nutrients in an editable grid and writes typed amounts back to the food. The list
 * makes a row for each key the page holds, and its cells ask the page for amounts, which asks the
 * food. A typed text is first tested for a refusal, then stored through the page, and the rows are
 * rebuilt once the edit has ended. Ingredients take amounts in the value column, for the whole
 * item; recipes show computed amounts for one serving and take overrides in separate columns.
 * Kilojoules are read from and stored as kilocalories. Rebuilding the rows also renews the light
 * of the data check.
 */
#include "editors/NutrientsPage.h"

#include "reports/framework/ReportHandler.h"

#include "app/UlvoApp.h"
#include "editors/FoodCalculatorDialog.h"
#include "foodmodel/BaseFood.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/NumberText.h"
#include "foundation/types/NutrientFormatOption.h"
#include "foundation/util/DialogValues.h"
#include "labelmodel/options/LabelDV.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientInfo.h"
#include "refdata/records/NutrientListOrder.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QString>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kEnergy = 0;
// Has no amount of its own in the food: the pages read it from the energy and store it there.
constexpr int kKilojoules = 129;
constexpr int kCost = 1000;
constexpr int kGlycemicIndexKey = 1012;
constexpr int kGramWeight = 1001;
// Ingredient amounts are asked for the whole item, recipe amounts for one serving, the next
// constant.
constexpr int kWholeItem = 99;
constexpr int kOneServing = 31;
constexpr double kKilojoulesPerKilocalorie = 4.184;
// A recipe's amounts, its weight line and the serving weight behind an override use these same
// flags. With different flags they would describe different servings.
constexpr int kAllFlags = CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;
constexpr const char* kNoGramWeight = "No nutrient data can be added until this item has a gram weight.";

// A COLORREF holds red in its lowest byte and blue in its third, the reverse of Qt's packed value,
// so the bytes are taken out one by one: 0x00210CC6 gives red 198, green 12 and blue 33.
QColor Colour(COLORREF color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

bool IsCalculatedNutrient(int key)
{
    return vdk::GetNutrientInfo(key).IsCalculated();
}

// The cells of the value, % DV and override columns.
class NutrientCell : public CNutrientListColumnItemProperties
{
public:
    // Holds a key and the page but no amount, so its answers are as current as the food. The page
    // is not owned and has to outlive the cell.
    NutrientCell(int key, CBaseFoodNutrientsPageXTP* page, NutrientColumnKind kind, bool readOnly)
        : CNutrientListColumnItemProperties(key), m_page(page), m_kind(kind), m_readOnly(readOnly)
    {
    }
    std::string GetText() const override
    {
        const int key = GetNutrientKey();
        if (IsHeading())
            return {};
        // Value asks for computed amounts and Override for stored ones, so a recipe shows its
        // analysis and the figure set against it side by side. The percent goes by the stored
        // amount where there is one, else by the computed one.
        switch (m_kind) {
        case NutrientColumnKind::Value:
            return FormatNumberText(
                m_page->GetNutrientValue(key, CNutrientFormatOption::kComputedOnly, kAllFlags),
                m_page->GetDecimals(), false);
        case NutrientColumnKind::Override:
            return FormatNumberText(
                m_page->GetNutrientValue(key, CNutrientFormatOption::kStoredOnly, kAllFlags),
                m_page->GetDecimals(), false);
        case NutrientColumnKind::PercentDV: {
            const double value =
                m_page->GetNutrientValue(key, CNutrientFormatOption::kStoredElseComputed, kAllFlags);
            const double daily = m_page->GetDailyValue(key);
            // A negative amount or daily value means there is none, and the cell stays blank
            // instead of showing a percent that could be taken for a real one.
            if (value < 0 || daily < 0)
                return {};
            return FormatPercentText(value, daily, m_page->GetDecimals(), true, false);
        }
        }
        return {};
    }
    ReportColor GetBackColor() const override
    {
        if (IsHeading())
            return m_page->Preferences().MultiColCategoryHeadingBkgrndColor;
        const QPalette palette = QApplication::palette();
        // The colour follows IsEditable and not the column, so within one column the cells that
        // take typing stand out from the fixed ones.
        return FromQColor(IsEditable() ? palette.color(QPalette::Base) : palette.color(QPalette::Button));
    }
    bool IsEditable() const
    {
        const int key = GetNutrientKey();
        if (IsHeading() || m_readOnly)
            return false;
        if (m_kind == NutrientColumnKind::PercentDV)
            // A daily value of 0 would turn every typed percent into 0.
            return !IsCalculatedNutrient(key) && m_page->GetDailyValue(key) > 0;
        // Kilojoules may be typed even where they count as calculated, since the pages turn them
        // into energy. Gram weight and cost are shown in the grid but not set there.
        return (!IsCalculatedNutrient(key) || key == kKilojoules) && key != kGramWeight && key != kCost;
    }

private:
    CBaseFoodNutrientsPageXTP* m_page;
    NutrientColumnKind m_kind;
    bool m_readOnly;
};

} // namespace

// ---------------------------------------------------------------- stoplight

CStoplightButton::CStoplightButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setToolTip(QStringLiteral("Checks the food's weight, fat and calories against their components"));
}

void CStoplightButton::SetColor(COLORREF color)
{
    m_color = color;
    update();
}

// Adds the button's own height to the width, as room for the light at the right: the light and the
// gap beside it take three quarters of the height.
QSize CStoplightButton::sizeHint() const
{
    QSize size = QPushButton::sizeHint();
    size.setWidth(size.width() + size.height());
    return size;
}

// Paints the button without its text, then the light, then the text by itself. Left to the style,
// the text would be placed over the whole width and could run into the light.
void CStoplightButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    const int h = height();
    const int side = h / 2;
    // At a height of 24 the light is 12 across, 6 from the top and 6 from the right edge.
    const QRect light(width() - h / 4 - side, h / 4, side, side);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Colour(m_color), 1));
    painter.setBrush(Colour(m_color));
    painter.drawEllipse(light);
    painter.setPen(palette().color(QPalette::ButtonText));
    // The caption gets the space from 6 pixels in up to the left edge of the light.
    const QRect caption(2 + 4, 0, light.left() - 6, h);
    style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                          palette(), isEnabled(), text(), QPalette::ButtonText);
}

// ---------------------------------------------------------------- columns and cells

std::string CNutrientsListColumnPropertiesXTP::GetCaption() const
{
    switch (m_kind) {
    case NutrientColumnKind::Value:
        return "Value";
    case NutrientColumnKind::PercentDV:
        return "% DV";
    case NutrientColumnKind::Override:
        return "Override";
    }
    return {};
}

// The result is new and belongs to the caller; FillRecords holds it in a unique_ptr for as long as
// it needs it.
IColumnItemProperties* CNutrientsListColumnPropertiesXTP::CreateItemProperties(int nutrientKey)
{
    return new NutrientCell(nutrientKey, m_page, m_kind, m_readOnly);
}

namespace {

// A number a refusal names, however large: the display format writes none
// past its widest.
std::string RefusedNumberText(double value)
{
    const std::string text = FormatNumberText(value, kPrecisionShort, true);
    return !text.empty() ? text : QString::number(value, 'g', 15).toStdString();
}

// A typed percent of a daily value is an amount the food cannot hold.
std::string PercentTooLargeText(double percent, int nutrientKey)
{
    // For kilojoules the message names energy and its unit, because the daily value behind the
    // percent is the one for energy.
    const CNutrientInfo& nutrient = vdk::GetNutrientInfo(nutrientKey == kKilojoules ? kEnergy : nutrientKey);
    const std::string unit = nutrient.GetUnitOfMeasure();
    return "The value is invalid.\n\n" + RefusedNumberText(percent) + " % of the daily value of " +
           nutrient.GetName() + " is more than " + FormatNumberText(CBaseFood::kMaxNutrientValue, 0, true) +
           (unit.empty() ? "" : " " + unit) + ", the most the program can hold.";
}

} // namespace

// Checks a text in two steps: whether it is a number the model takes, then whether this column can
// hold what it makes, which GetValueRefusalText decides. An empty answer means the text is
// accepted.
std::string CNutrientsEditableColumnRecordItemTextXTP::GetRefusalText(const QString& text) const
{
    std::string refusal = CBaseFoodNutrientsPageXTP::GetCellRefusalText(text);
    const std::string trimmed = text.trimmed().toStdString();
    double value = -1;
    // A blank text is not an amount. It passes both steps and later clears the cell's value.
    const bool amount = !trimmed.empty() && ParseQuantityText(trimmed, value) && value >= 0;
    // A percent larger than any amount the food holds may still make one it
    // holds; where it does not, the refusal names the percent and what it
    // makes rather than a limit the user did not type against.
    if (amount && TakesAPercent() && std::isfinite(value) && !CBaseFood::IsNutrientNumber(value))
        refusal.clear();
    if (refusal.empty() && amount)
        refusal = GetValueRefusalText(value);
    return refusal;
}

void CNutrientsEditableColumnRecordItemTextXTP::OnEditChanged(const QString& text)
{
    // The control refused every text that is not a number the model takes,
    // with its reason; nothing else is ever stored in its place.
    double value = -1;
    // A blank leaves the value at -1, which stands for no amount, so emptying a cell clears it.
    // The parse is tested as well, so that an unreadable text cannot pass for that -1.
    if (!GetRefusalText(text).empty() ||
        (!text.trimmed().isEmpty() && !ParseQuantityText(text.trimmed().toStdString(), value)))
        return;
    // The caption and the modified mark depend on the food having taken the amount; a refused one
    // leaves neither behind.
    if (ApplyValue(value) == 1) {
        SetCaption(text);
        m_page->OnPageModified();
    } else {
        // Not taken (the user was told why): the cells show the food again.
        m_page->RebuildRowsLater();
    }
}

// The cast relies on FillRecords, which makes this cell for pages whose CanEditValues answers
// true.
int CNutrientsIngredientValueColumnRecordItemTextXTP::ApplyValue(double value)
{
    auto* page = static_cast<CIngredientNutrientsPageXTP*>(m_page);
    return page->StoreValue(m_nutrientKey, value);
}

// Tests the amount the percent makes, reckoned as in ApplyValue, and not the percent: 5000 % of a
// daily value of 2 is an amount of 100. The two calculations have to stay alike, or a text could
// pass here and fail when it is stored.
std::string CNutrientsIngredientPercentDVColumnRecordItemTextXTP::GetValueRefusalText(double value) const
{
    const double daily = m_page->GetDailyValue(m_nutrientKey);
    const double amount = daily >= 0 ? value / 100 * daily : -1;
    return CBaseFood::IsNutrientNumber(amount) ? std::string() : PercentTooLargeText(value, m_nutrientKey);
}

// Two limits in turn: the amount in a serving, then what that amount makes in 100 grams. Without a
// daily value above 0 there is no amount and nothing to refuse. The percent is handed on so that
// the message can name what the user typed.
std::string CNutrientsRecipePercentDVColumnRecordItemTextXTP::GetValueRefusalText(double value) const
{
    const double daily = m_page->GetDailyValue(m_nutrientKey);
    const double amount = daily > 0 ? daily * value / 100 : -1;
    if (amount < 0)
        return {};
    if (!CBaseFood::IsNutrientNumber(amount))
        return PercentTooLargeText(value, m_nutrientKey);
    return static_cast<const CRecipeNutrientsPageXTP*>(m_page)->GetOverrideRefusalText(m_nutrientKey, amount,
                                                                                       value);
}

// An override is typed as an amount in a serving but has to fit as an amount in 100 grams, so the
// limit depends on the recipe and the page is asked.
std::string CNutrientsRecipeOverrideColumnRecordItemTextXTP::GetValueRefusalText(double value) const
{
    return static_cast<const CRecipeNutrientsPageXTP*>(m_page)->GetOverrideRefusalText(m_nutrientKey, value);
}

int CNutrientsIngredientPercentDVColumnRecordItemTextXTP::ApplyValue(double value)
{
    const double daily = m_page->GetDailyValue(m_nutrientKey);
    // 25 % of a daily value of 80 stores 25 / 100 * 80 = 20. A blank cell, or a nutrient without a
    // daily value, passes on -1, no amount.
    const double stored = value >= 0 && daily >= 0 ? value / 100 * daily : -1;
    auto* page = static_cast<CIngredientNutrientsPageXTP*>(m_page);
    // A percent of kilojoules is a percent of the energy itself.
    return page->StoreValue(m_nutrientKey == kKilojoules ? kEnergy : m_nutrientKey, stored);
}

int CNutrientsRecipePercentDVColumnRecordItemTextXTP::ApplyValue(double value)
{
    auto* page = static_cast<CRecipeNutrientsPageXTP*>(m_page);
    const double oldValue =
        page->GetNutrientValue(m_nutrientKey, CNutrientFormatOption::kStoredOnly, kAllFlags);
    const double daily = page->GetDailyValue(m_nutrientKey);
    const double newValue = value >= 0 && daily > 0 ? daily * value / 100 : -1;
    // An amount equal to the stored override is not stored again. Clearing is the exception: -1
    // goes to the recipe even when the old value is -1 too.
    if ((newValue != oldValue || newValue == -1) &&
        !page->SetOverrideValue(m_nutrientKey, oldValue, newValue))
        return 0;
    page->RebuildRowsLater();
    return 1;
}

int CNutrientsRecipeOverrideColumnRecordItemTextXTP::ApplyValue(double value)
{
    auto* page = static_cast<CRecipeNutrientsPageXTP*>(m_page);
    const double oldValue =
        page->GetNutrientValue(m_nutrientKey, CNutrientFormatOption::kStoredOnly, kAllFlags);
    // Typing the same amount again counts as taken: nothing goes to the recipe and no rebuild is
    // needed.
    if (value == oldValue)
        return 1;
    if (!page->SetOverrideValue(m_nutrientKey, oldValue, value))
        return 0;
    page->RebuildRowsLater();
    return 1;
}

// ---------------------------------------------------------------- list control

CNutrientsListReportCtrlXTP::CNutrientsListReportCtrlXTP(QWidget* parent) : CXTPReportControl(parent) {}

void CNutrientsListReportCtrlXTP::Setup(bool readOnly)
{
    GetReportHeader()->SetAutoColumnSizing(true);
    GetReportHeader()->AllowColumnRemove(false);
    GetReportHeader()->AllowColumnReorder(false);
    // Read-only closes editing for the list as a whole, in addition to what the single cells
    // allow.
    AllowEdit(!readOnly);
    EditOnClick(!readOnly);
    FocusSubItems(!readOnly);
    // Every key reaches the cell, so that what is on screen is what was
    // typed; a text the cell cannot take is refused with the reason on commit,
    // the cell's own (a percent of a daily value too large an amount).
    SetEditRefusal([](CXTPReportRow*, CXTPReportColumn*, CXTPReportRecordItem* item, const QString& text) {
        // Items that are not nutrient cells, such as the names, have no limit of their own and get
        // the plain number check.
        const auto* cell = dynamic_cast<const CNutrientsEditableColumnRecordItemTextXTP*>(item);
        return QString::fromStdString(cell != nullptr ? cell->GetRefusalText(text)
                                                      : CBaseFoodNutrientsPageXTP::GetCellRefusalText(text));
    });
}

// Empties the rows before the columns they are laid out by. The indexes go back to -1 so that a
// column that is not added again matches none in FillRecords: with the override hidden, no cell
// may be made as an override cell.
void CNutrientsListReportCtrlXTP::ResetColumns()
{
    ResetContent();
    GetColumns()->Clear();
    m_columns.RemoveAll();
    m_valueColumn = m_percentDVColumn = m_overrideColumn = -1;
}

// When a column cannot be added, the index keeps the -1 from ResetColumns, and FillRecords treats
// the column as absent.
bool CNutrientsListReportCtrlXTP::Add(IColumnProperties* properties, bool editable, int* index)
{
    const int added = m_columns.AddListColumnOrSay(this, properties, editable);
    if (added < 0)
        return false;
    if (index != nullptr)
        *index = added;
    return true;
}

bool CNutrientsListReportCtrlXTP::AddNameColumn()
{
    return Add(new (std::nothrow) CNutrientListNameColumnProperties(1), false, nullptr);
}

bool CNutrientsListReportCtrlXTP::AddValueColumn(CBaseFoodNutrientsPageXTP* page, bool readOnly)
{
    return Add(new (std::nothrow) CNutrientsListValueColumnPropertiesXTP(page, readOnly), true,
               &m_valueColumn);
}

bool CNutrientsListReportCtrlXTP::AddPercentDVColumn(CBaseFoodNutrientsPageXTP* page, bool readOnly)
{
    return Add(new (std::nothrow) CNutrientsListPercentDVColumnPropertiesXTP(page, readOnly), true,
               &m_percentDVColumn);
}

bool CNutrientsListReportCtrlXTP::AddOverrideColumn(CBaseFoodNutrientsPageXTP* page, bool readOnly)
{
    return Add(new (std::nothrow) CNutrientsListPercentDVOverrideColumnPropertiesXTP(page, readOnly), true,
               &m_overrideColumn);
}

// Makes one record for each key, in the order of the keys. FindRow depends on this: it takes a
// record's index as the place in the page's key list.
void CNutrientsListReportCtrlXTP::FillRecords(CBaseFoodNutrientsPageXTP* page, const CLongVector& keys)
{
    ResetContent(false);
    // Decides which cell classes are made below. Those classes cast the page to the ingredient or
    // the recipe page without a test, so CanEditValues has to agree with the page's class.
    const bool recipe = !page->CanEditValues();
    for (int k = 0; k < keys.GetCount(); ++k) {
        const int key = keys.GetAt(k);
        auto* record = new CXTPReportRecord();
        for (int c = 0; c < m_columns.GetCount(); ++c) {
            CXTPReportRecordItemText* item = nullptr;
            if (c == m_valueColumn && page->CanEditValues())
                item = new CNutrientsIngredientValueColumnRecordItemTextXTP(page, key);
            else if (c == m_percentDVColumn && !recipe)
                item = new CNutrientsIngredientPercentDVColumnRecordItemTextXTP(page, key);
            else if (c == m_percentDVColumn)
                item = new CNutrientsRecipePercentDVColumnRecordItemTextXTP(page, key);
            else if (c == m_overrideColumn)
                item = new CNutrientsRecipeOverrideColumnRecordItemTextXTP(page, key);
            else
                item = new CXTPReportRecordItemText();
            auto* column = dynamic_cast<CNutrientListColumnProperties*>(m_columns.GetAt(c));
            if (column != nullptr) {
                column->FillRecordItem(key, item, false);
                // A short-lived cell object answers whether the item can be edited. Columns whose
                // cells are of another class, such as the name, come out of the cast as null and
                // stay fixed.
                std::unique_ptr<IColumnItemProperties> cell(column->CreateItemProperties(key));
                auto* nutrientCell = dynamic_cast<NutrientCell*>(cell.get());
                item->SetEditable(nutrientCell != nullptr && nutrientCell->IsEditable());
            }
            record->AddItem(item);
        }
        AddRecord(record);
    }
}

// Compares by the record's index and not the row's position, so it still finds the nutrient if the
// rows stand in another order than the records. Null when the nutrient is not listed.
CXTPReportRow* CNutrientsListReportCtrlXTP::FindRow(int nutrientKey)
{
    // The keys are the page's, reached as the list's parent. If the list were put inside another
    // widget, the cast would give null and no row would be found.
    auto* page = dynamic_cast<CBaseFoodNutrientsPageXTP*>(parentWidget());
    if (page == nullptr)
        return nullptr;
    const CLongVector& keys = page->GetNutrientKeys();
    for (int i = 0; i < GetRows()->GetCount(); ++i) {
        CXTPReportRow* row = GetRows()->GetAt(i);
        const int index = row->GetRecord()->GetIndex();
        if (index >= 0 && index < keys.GetCount() && keys.GetAt(index) == nutrientKey)
            return row;
    }
    return nullptr;
}

// ---------------------------------------------------------------- page base

CBaseFoodNutrientsPageXTP::CBaseFoodNutrientsPageXTP(bool readOnly, int layout, CBaseFoodInterface* food)
    : CUlvoPropertyPageXTP(layout == 0 ? IDD_NUTRIENTS_PAGE : IDD_NUTRIENTS_PAGE_WIDE, 0),
      m_readOnly(readOnly ? 1 : 0), m_layout(layout), m_food(food)
{
    SetCaption("Nutrients");
}

CBaseFoodNutrientsPageXTP::~CBaseFoodNutrientsPageXTP() = default;

// Takes the page's own preferences first, then the application's, then one set of defaults. That
// last set is static: what is written to it is shared by the pages that fall back on it and lasts
// until the program ends.
CPreferences& CBaseFoodNutrientsPageXTP::Preferences() const
{
    if (m_preferences != nullptr)
        return *m_preferences;
    if (CUlvoApp* app = GetUlvoApp(); app != nullptr && app->GetPreferences() != nullptr)
        return *app->GetPreferences();
    static CPreferences defaults;
    return defaults;
}

bool CBaseFoodNutrientsPageXTP::IsAcceptableCellText(const QString& text)
{
    return GetCellRefusalText(text).empty();
}

// Answers the reason a text is refused, or an empty text when it is accepted. Blank is accepted,
// as the way to clear a cell.
std::string CBaseFoodNutrientsPageXTP::GetCellRefusalText(const QString& text)
{
    const std::string trimmed = text.trimmed().toStdString();
    if (trimmed.empty())
        return {};
    const std::string invalid = "The value is invalid.\n\n";
    // Exponents, infinities, "not a number" and a plus sign are no amounts a
    // user types for a nutrient.
    const bool negative = trimmed.front() == '-';
    // The sign is taken off first so that the reason fits: "-5" is told that an amount is 0 or
    // more, while "--5" and "+5" are told they are not numbers.
    const std::string magnitude = negative ? trimmed.substr(1) : trimmed;
    double value = -1;
    if (magnitude.find_first_of("+-eEnNiI") != std::string::npos || !ParseQuantityText(magnitude, value) ||
        !std::isfinite(value))
        return invalid + "\"" + trimmed + "\" is not a number.";
    if (negative && value > 0)
        return invalid + "A nutrient amount is 0 or more.";
    if (!CBaseFood::IsNutrientNumber(value))
        return invalid + "The value is larger than " +
               FormatNumberText(CBaseFood::kMaxNutrientValue, 0, true) + ", the most the program can hold.";
    return {};
}

void CBaseFoodNutrientsPageXTP::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    m_basis = new QLabel(QStringLiteral("Daily values based on Canadian standards"), this);
    KORVANA_SET_ID(m_basis, IDC_NUTRIENTS_DV_BASIS);
    m_basis->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* weightRow = new QHBoxLayout();
    weightRow->addWidget(new QLabel(QStringLiteral("Nutrient values based on"), this));
    m_weight = new QLabel(this);
    KORVANA_SET_ID(m_weight, IDC_NUTRIENTS_WEIGHT);
    weightRow->addWidget(m_weight, 1);
    column->addLayout(weightRow);
    column->addWidget(m_basis);
    m_list = new CNutrientsListReportCtrlXTP(this);
    KORVANA_SET_ID(m_list, IDC_NUTRIENTS_LIST);
    m_list->setMinimumSize(mfc::MapDialogRect(this, 0, 0, 216, 130).size());
    column->addWidget(m_list, 1);
    auto* bottom = new QGridLayout();
    m_showAllBox = new QCheckBox(QStringLiteral("Show All &Nutrients"), this);
    KORVANA_SET_ID(m_showAllBox, IDC_NUTRIENTS_SHOW_ALL);
    m_showOverrideBox = new QCheckBox(QStringLiteral("Show Analysis &Override"), this);
    KORVANA_SET_ID(m_showOverrideBox, IDC_NUTRIENTS_SHOW_OVERRIDE);
    // Stays hidden unless the recipe page shows it, which it does when its override option is on.
    m_showOverrideBox->setVisible(false);
    auto* decimalsLabel = new QLabel(QStringLiteral("Decimal Places:"), this);
    KORVANA_SET_ID(decimalsLabel, IDC_NUTRIENTS_DECIMALS_LABEL);
    m_decimalsBox = new QSpinBox(this);
    KORVANA_SET_ID(m_decimalsBox, IDC_NUTRIENTS_DECIMALS);
    m_decimalsBox->setRange(0, 6);
    // Only the arrows change it, as the up-down buddy of a read-only edit.
    if (auto* edit = m_decimalsBox->findChild<QLineEdit*>())
        edit->setReadOnly(true);
    decimalsLabel->setBuddy(m_decimalsBox);
    m_stoplight = new CStoplightButton(QStringLiteral("&Check Data"), this);
    KORVANA_SET_ID(m_stoplight, IDC_NUTRIENTS_CHECK_DATA);
    bottom->addWidget(m_showAllBox, 0, 0);
    bottom->addWidget(m_showOverrideBox, 1, 0);
    bottom->addWidget(decimalsLabel, 0, 1, Qt::AlignRight);
    bottom->addWidget(m_decimalsBox, 0, 2);
    bottom->addWidget(m_stoplight, 0, 3);
    bottom->setColumnStretch(0, 1);
    column->addLayout(bottom);
    // The signal is clicked, which setChecked does not send, so setting the box in code does not
    // run the handler. The spin box reports both kinds of change alike; m_filling tells them
    // apart.
    connect(m_showAllBox, &QCheckBox::clicked, this, [this] { OnShowAllNutrients(); });
    connect(m_decimalsBox, qOverload<int>(&QSpinBox::valueChanged), this, [this] { OnDecimalsChange(); });
    connect(m_stoplight, &QPushButton::clicked, this, [this] { OnCheckData(); });
}

// The order matters: the keys and columns have to be there before the rows, and the calculator
// before RebuildRows, which ends by asking it for the light's colour. m_filling is on meanwhile,
// so that setting the decimals is not taken for a change by the user.
bool CBaseFoodNutrientsPageXTP::OnInitDialog()
{
    CUlvoPropertyPageXTP::OnInitDialog();
    m_filling = true;
    m_showAll = Preferences().ShowAllNutrients;
    m_decimals = Preferences().NutrientDecimals;
    m_list->Setup(IsReadOnly());
    BuildNutrientKeys();
    RebuildColumns();
    m_calculator = std::make_unique<CFoodCalculatorDialog>(GetFood(), &Preferences(), this);
    // As a tool window the calculator can stay open beside the sheet while the user goes on
    // working in the grid.
    m_calculator->setWindowFlag(Qt::Tool);
    m_calculator->Create(IDD_FOOD_CALCULATOR, this);
    m_calculator->hide();
    m_calculator->SetChecksChangedHandler([this] { OnChecksChanged(); });
    RebuildRows(false);
    m_stoplight->setVisible(GetFood() == nullptr || !GetFood()->IsUlvoItem());
    m_stoplight->SetColor(RGB(198, 12, 33));
    m_showAllBox->setChecked(m_showAll != 0);
    m_decimalsBox->setValue(m_decimals);
    m_filling = false;
    m_list->setFocus();
    UpdateWeightText();
    UpdateDailyValueBasisText();
    UpdateStoplight();
    return false;
}

bool CBaseFoodNutrientsPageXTP::OnKillActive()
{
    // The calculator is a window of its own and would otherwise stay on screen over the next page.
    if (m_calculator)
        m_calculator->hide();
    return CUlvoPropertyPageXTP::OnKillActive();
}

// Cells are checked one at a time as an edit is committed, so leaving the page has nothing more to
// refuse.
bool CBaseFoodNutrientsPageXTP::ValidatePageData(CValidationError&)
{
    return true;
}

bool CBaseFoodNutrientsPageXTP::RefreshPage()
{
    if (!IsInitialized())
        return false;
    RebuildRows(false);
    UpdateDailyValueBasisText();
    UpdateWeightText();
    return true;
}

void CBaseFoodNutrientsPageXTP::UpdateWeightText()
{
    CBaseFoodInterface* food = GetFood();
    if (food == nullptr) {
        m_weight->clear();
        return;
    }
    // Asks for the weight of one whole item, the quantity the ingredient page's amounts are for.
    // The recipe page has its own version for one serving.
    CNutrientFormatOption request(1.0, kWholeItem, CNutrientFormatOption::kPlain,
                                  CNutrientFormatOption::kStoredElseComputed);
    m_weight->setText(
        QString::fromStdString(FormatNumberText(food->GetWeight(request), -3, true) + " grams"));
}

// The name and the value come first, and derived pages add their columns after them. RebuildRows
// counts on the name being column 0.
void CBaseFoodNutrientsPageXTP::AddColumns()
{
    m_list->AddNameColumn();
    m_list->AddValueColumn(this, !CanEditValues() || IsReadOnly());
}

// Picks the set of daily values by the label preferences. Primary rule 0 takes the US sets: rule 2
// for toddlers, 3 and 4 for infants, any other for adults. Primary rule 1 takes the Canadian set.
// Any other primary rule answers -1, which the callers read as no daily value.
double CBaseFoodNutrientsPageXTP::GetDailyValue(int nutrientKey) const
{
    const CPreferences& preferences = Preferences();
    std::unique_ptr<CLabelDV> set;
    if (preferences.LabelPrimaryRule == 0) {
        if (preferences.LabelRule == 2)
            set = std::make_unique<CLabelDVUSChildToddlers>();
        else if (preferences.LabelRule == 3 || preferences.LabelRule == 4)
            set = std::make_unique<CLabelDVUSChildInfants>();
        else
            set = std::make_unique<CLabelDVUSAdult>();
    } else if (preferences.LabelPrimaryRule == 1) {
        set = std::make_unique<CLabelDVCanadaAdult>();
    } else {
        return -1;
    }
    return set->GetDailyValue(nutrientKey == kKilojoules ? kEnergy : nutrientKey);
}

// Show All, or having no selection to go by, gives the full sorted list. Otherwise the page's own
// selection counts, and the application's where the page has none. Rows made earlier no longer
// match the new keys, so the rows have to be rebuilt afterwards.
void CBaseFoodNutrientsPageXTP::BuildNutrientKeys()
{
    const CPreferences& preferences = Preferences();
    const bool byCategory = preferences.ShowNutrientCategories == 1;
    const CNutrientSelection* selection = m_selection;
    if (selection == nullptr)
        if (CUlvoApp* app = GetUlvoApp())
            selection = &app->GetNutrientsToView();
    if (m_showAll == 1 || selection == nullptr) {
        const CNutrientListOrder order(byCategory, preferences.NutrientsToViewSortOrder == 1);
        m_keys = GetSortedNutrientKeys(order, nullptr, nullptr);
    } else {
        m_keys = selection->GetNutrientKeys(byCategory, nullptr);
    }
}

// ResetColumns empties the rows as well, so a call to RebuildRows has to follow. AddColumns is
// where the derived pages put in their own columns.
void CBaseFoodNutrientsPageXTP::RebuildColumns()
{
    m_list->ResetColumns();
    AddColumns();
}

void CBaseFoodNutrientsPageXTP::RebuildRowsLater()
{
    if (m_rebuildPending)
        return;
    // Several commits before the queued call runs lead to one rebuild, since the flag is cleared
    // in that call. Qt drops the call if the page is destroyed first.
    m_rebuildPending = true;
    // The committing cell belongs to the rows about to be rebuilt: the
    // rebuild waits until the edit has ended.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rebuildPending = false;
            RebuildRows(true);
        },
        Qt::QueuedConnection);
}

// Fills the rows again and puts the focus back near where it was. After a committed edit
// moveToNext is true and the focus goes on to the next cell below that can be edited, in the same
// column; otherwise the current row itself may be chosen.
void CBaseFoodNutrientsPageXTP::RebuildRows(bool moveToNext)
{
    const QModelIndex current = m_list->currentIndex();
    int index = current.isValid() ? current.row() : 0;
    const int column = current.isValid() ? current.column() : 0;
    m_list->FillRecords(this, m_keys);
    m_list->Populate();
    const int count = m_list->GetRows()->GetCount();
    if (moveToNext && index < count)
        ++index;
    int target = -1;
    // After an edit in row 3 the search starts at row 4 and passes over headings and fixed cells.
    // Column 0 holds the names and does not count.
    for (int i = index; i < count; ++i) {
        CXTPReportRecordItem* item = m_list->GetRows()->GetAt(i)->GetRecord()->GetItem(column);
        if (item != nullptr && item->IsEditable() && column > 0) {
            target = i;
            break;
        }
    }
    // With nothing editable from there on, the second row is taken, or the first where there are
    // fewer than two. An empty list gets no focus at all, which the test below sees to.
    if (target < 0)
        target = count > 1 ? 1 : 0;
    if (count > 0) {
        CXTPReportRow* row = m_list->GetRows()->GetAt(target);
        // The row takes the focus; its cell is edited when the user asks.
        const QAbstractItemView::EditTriggers triggers = m_list->editTriggers();
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->SetFocusedRow(row);
        m_list->setCurrentIndex(m_list->model()->index(target, column));
        // The triggers saved above are put back right after the move; left off, they would keep
        // the user from opening a cell.
        m_list->setEditTriggers(triggers);
    }
    UpdateStoplight();
}

void CBaseFoodNutrientsPageXTP::UpdateStoplight()
{
    // There is no calculator until OnInitDialog has made one; the light keeps its colour until
    // then.
    if (!m_calculator)
        return;
    m_calculator->RunComponentChecks();
    const COLORREF color = m_calculator->GetOverallColor();
    // A colour of 0 would be drawn as black; it is shown as yellow instead.
    m_stoplight->SetColor(color == 0 ? RGB(255, 255, 0) : color);
}

// Reads the same two preferences as GetDailyValue, so a new label rule has to be considered in
// both. A combination without a text of its own empties the label.
void CBaseFoodNutrientsPageXTP::UpdateDailyValueBasisText()
{
    const CPreferences& preferences = Preferences();
    const char* text = "";
    if (preferences.LabelPrimaryRule == 0) {
        switch (preferences.LabelRule) {
        case 1:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
            text = "* %DV based on US Label standards.";
            break;
        case 2:
            text = "* %DV based on US Label Child Toddlers standards.";
            break;
        case 3:
            text = "* %DV based on US Label Child Infants standards.";
            break;
        case 4:
            text = "* %DV based on US Label Child Toddlers and Infants standards.";
            break;
        default:
            break;
        }
    } else if (preferences.LabelPrimaryRule == 1 && preferences.LabelRule == 1) {
        text = "* %DV based on Canadian Label standards.";
    }
    m_basis->setText(QString::fromUtf8(text));
}

// The choice changes the keys and not the columns, so the rows alone are rebuilt. It goes into the
// preferences, from which OnInitDialog of the next page starts.
void CBaseFoodNutrientsPageXTP::OnShowAllNutrients()
{
    m_showAll = m_showAllBox->isChecked() ? 1 : 0;
    BuildNutrientKeys();
    RebuildRows(false);
    Preferences().ShowAllNutrients = m_showAll;
}

void CBaseFoodNutrientsPageXTP::OnDecimalsChange()
{
    // Without the m_filling test, setting the box in OnInitDialog would rebuild the rows and write
    // the preference back as if the user had chosen it.
    if (!IsInitialized() || m_filling)
        return;
    m_decimals = m_decimalsBox->value();
    Preferences().NutrientDecimals = m_decimals;
    RebuildRows(false);
}

void CBaseFoodNutrientsPageXTP::OnCheckData()
{
    if (!m_calculator)
        return;
    // Beside the sheet, on the side of the main window with more room.
    QWidget* sheet = window();
    QWidget* main = nullptr;
    if (CUlvoApp* app = GetUlvoApp())
        main = app->GetMainWidget();
    const QRect sheetRect = sheet->frameGeometry();
    const QRect mainRect = main != nullptr ? main->frameGeometry() : sheet->screen()->availableGeometry();
    // The size is settled before the place is worked out, because a window on the left side is put
    // its own width away from the sheet.
    m_calculator->adjustSize();
    const QSize size = m_calculator->frameGeometry().size();
    QPoint place(sheetRect.right() + 1, sheetRect.top());
    // With a main window from 0 to 1000 and the sheet from 300 to 800, 200 are free on the right
    // and 300 on the left, so the calculator goes to the left. When both sides are equal it stays
    // on the right.
    if (mainRect.right() - sheetRect.right() < sheetRect.left() - mainRect.left())
        place.setX(sheetRect.left() - size.width());
    m_calculator->move(place);
    m_calculator->show();
    m_calculator->raise();
}

void CBaseFoodNutrientsPageXTP::OnChecksChanged()
{
    UpdateStoplight();
}

// ---------------------------------------------------------------- ingredient

double CIngredientNutrientsPageXTP::GetNutrientValue(int nutrientKey, int valueSource, int flags)
{
    CBaseFoodInterface* food = GetFood();
    if (food == nullptr)
        return -1;
    CNutrientFormatOption request(1.0, kWholeItem, flags, valueSource);
    if (nutrientKey == kKilojoules) {
        // 100 kilocalories are shown as 418.4 kilojoules. A negative answer means no amount and is
        // passed on unscaled, so that it keeps its meaning.
        const double kcal = food->GetNutrientValue(kEnergy, request);
        return kcal >= 0 ? kcal * kKilojoulesPerKilocalorie : kcal;
    }
    return food->GetNutrientValue(nutrientKey, request);
}

void CIngredientNutrientsPageXTP::AddColumns()
{
    CBaseFoodNutrientsPageXTP::AddColumns();
    m_list->AddPercentDVColumn(this, IsReadOnly());
}

bool CIngredientNutrientsPageXTP::OnInitDialog()
{
    CBaseFoodNutrientsPageXTP::OnInitDialog();
    m_filling = true;
    m_decimals = Preferences().NutrientDecimals;
    m_decimalsBox->setValue(m_decimals);
    m_filling = false;
    return false;
}

bool CIngredientNutrientsPageXTP::OnSetActive()
{
    // The weight and the amounts are read again whenever the page comes to the front, so changes
    // made to the food in the meantime are shown.
    if (IsInitialized()) {
        UpdateWeightText();
        RebuildRows(false);
    }
    return CBaseFoodNutrientsPageXTP::OnSetActive();
}

void CIngredientNutrientsPageXTP::OnPageModified()
{
    SetModified(true);
}

// Answers 1 when the food took the amount and 0 when it did not, the answer ApplyValue passes on
// to OnEditChanged. 418.4 typed as kilojoules is stored as 100 kilocalories; a negative value
// becomes -1, so that clearing kilojoules clears the energy.
int CIngredientNutrientsPageXTP::StoreValue(int nutrientKey, double value)
{
    CBaseFoodInterface* food = GetFood();
    if (food == nullptr || IsReadOnly())
        return 0;
    // The food keeps kilojoules as kilocalories.
    const bool stored =
        nutrientKey == kKilojoules
            ? food->SetNutrientValue(kEnergy, value >= 0 ? value / kKilojoulesPerKilocalorie : -1)
            : food->SetNutrientValue(nutrientKey, value);
    if (!stored)
        return 0;
    // One amount can show in several cells: energy appears as kilocalories, as kilojoules and as a
    // percent. So the rows are rebuilt and not just the cell that was edited.
    RebuildRowsLater();
    return 1;
}

// ---------------------------------------------------------------- recipe

CRecipe* CRecipeNutrientsPageXTP::GetRecipe() const
{
    // Null when there is no food or the food is not a recipe; the callers test for it before they
    // touch an override.
    return dynamic_cast<CRecipe*>(GetFood());
}

double CRecipeNutrientsPageXTP::GetNutrientValue(int nutrientKey, int valueSource, int flags)
{
    CBaseFoodInterface* food = GetFood();
    if (food == nullptr)
        return -1;
    CNutrientFormatOption request(1.0, kOneServing, flags, valueSource);
    const int key = nutrientKey == kKilojoules ? kEnergy : nutrientKey;
    double value = -1;
    CRecipe* recipe = GetRecipe();
    // Where an override is stored, the recipe is asked for its computed amount directly, so the
    // value column goes on showing the analysis while the override stands beside it.
    if (valueSource == CNutrientFormatOption::kComputedOnly && recipe != nullptr &&
        recipe->HasStoredNutrientValue(key))
        value = recipe->GetComputedNutrientValue(key, request);
    else
        value = food->GetNutrientValue(key, request);
    if (nutrientKey == kKilojoules && value >= 0)
        value *= kKilojoulesPerKilocalorie;
    return value;
}

void CRecipeNutrientsPageXTP::UpdateWeightText()
{
    CBaseFoodInterface* food = GetFood();
    if (food == nullptr) {
        m_weight->clear();
        return;
    }
    // The weight of one serving with cooked yield and losses applied, the same basis as the
    // amounts in the grid.
    CNutrientFormatOption request(1.0, kOneServing, kAllFlags, CNutrientFormatOption::kStoredElseComputed);
    m_weight->setText(
        QString::fromStdString(FormatNumberText(food->GetWeight(request), -1, false) + " grams"));
}

void CRecipeNutrientsPageXTP::AddColumns()
{
    CBaseFoodNutrientsPageXTP::AddColumns();
    // The percent and override columns come and go together, and the line about the daily values
    // with them, as without the percents it would explain nothing.
    if (m_showOverride == 1) {
        m_list->AddPercentDVColumn(this, IsReadOnly());
        m_list->AddOverrideColumn(this, IsReadOnly());
        m_basis->setVisible(true);
    } else {
        m_basis->setVisible(false);
    }
}

// The override choice is settled before the base method runs, because that builds the columns
// through AddColumns, which looks at m_showOverride.
bool CRecipeNutrientsPageXTP::OnInitDialog()
{
    if (m_overrideOption == 1) {
        m_showOverride = Preferences().ShowAnalysisOverrideCol;
        m_showOverrideBox->setChecked(m_showOverride != 0);
        m_showOverrideBox->setVisible(true);
        connect(m_showOverrideBox, &QCheckBox::clicked, this, [this] { OnShowAnalysisOverride(); });
    }
    return CBaseFoodNutrientsPageXTP::OnInitDialog();
}

bool CRecipeNutrientsPageXTP::OnSetActive()
{
    if (IsInitialized()) {
        // The preference may have changed while this page was in the background. The columns are
        // rebuilt in that case alone; the rows are filled again each time.
        if (m_overrideOption == 1 && Preferences().ShowAnalysisOverrideCol != m_showOverride) {
            m_showOverride = Preferences().ShowAnalysisOverrideCol;
            m_showOverrideBox->setChecked(m_showOverride != 0);
            RebuildColumns();
        }
        RebuildRows(false);
    }
    return CBaseFoodNutrientsPageXTP::OnSetActive();
}

void CRecipeNutrientsPageXTP::OnShowAnalysisOverride()
{
    m_showOverride = m_showOverrideBox->isChecked() ? 1 : 0;
    RebuildColumns();
    RebuildRows(false);
    Preferences().ShowAnalysisOverrideCol = m_showOverride;
}

// Says why an amount typed for one serving cannot be kept, or answers an empty text. Both recipe
// columns ask it before anything is stored. No recipe, a negative amount and the glycemic index
// are let through without this limit.
std::string CRecipeNutrientsPageXTP::GetOverrideRefusalText(int nutrientKey, double value,
                                                            double percent) const
{
    CRecipe* recipe = GetRecipe();
    if (recipe == nullptr || value < 0 || nutrientKey == kGlycemicIndexKey)
        return {};
    const double servingWeight = recipe->GetServingWeight(kAllFlags);
    // Without a serving weight there is nothing to work the limit out from; SetOverrideValue tells
    // the user about that. Written as a negated test so that a weight that is not a number counts
    // as missing too.
    if (!(servingWeight > 0))
        return {};
    const double factor = nutrientKey == kKilojoules ? 1 / kKilojoulesPerKilocalorie : 1;
    // The limit holds for 100 grams and not for the serving: 30 in a serving of 50 grams makes 30
    // * 100 / 50 = 60. A small serving can therefore push a modest amount over the limit.
    const double kept = value * factor * 100 / servingWeight;
    if (CBaseFood::IsNutrientNumber(kept))
        return {};
    const std::string most = FormatNumberText(CBaseFood::kMaxNutrientValue, 0, true);
    const std::string serving = FormatNumberText(servingWeight, kPrecisionShort, true);
    // A percent of 0 or more means the amount came from the percent column. The message then names
    // the percent and the amount it makes, since the user did not type that amount.
    if (percent >= 0) {
        const CNutrientInfo& nutrient =
            vdk::GetNutrientInfo(nutrientKey == kKilojoules ? kEnergy : nutrientKey);
        const std::string unit = nutrient.GetUnitOfMeasure().empty() ? "" : " " + nutrient.GetUnitOfMeasure();
        return "The value is invalid.\n\n" + RefusedNumberText(percent) + " % of the daily value of " +
               nutrient.GetName() + " is " + RefusedNumberText(value * factor) + unit + " in a serving of " +
               serving + " grams, more than " + most + unit + " in 100 grams, the most the program can hold.";
    }
    return "The value is invalid.\n\n" + RefusedNumberText(value) + " in a serving of " + serving +
           " grams is more than " + most + " in 100 grams, the most the program can hold.";
}

// The last step for both recipe columns. It hands the recipe the old and the new amount in a
// serving, together with the serving's weight, and answers false when nothing was stored.
bool CRecipeNutrientsPageXTP::SetOverrideValue(int nutrientKey, double oldValue, double newValue)
{
    CRecipe* recipe = GetRecipe();
    if (recipe == nullptr || IsReadOnly())
        return false;
    const double servingWeight = recipe->GetServingWeight(kAllFlags);
    if (!(servingWeight > 0)) {
        // The user is told here, so the caller has no more to do than show the old amounts again.
        mfc::AfxMessageBox(kNoGramWeight, mfc::MB_OK, this);
        return false;
    }
    const int key = nutrientKey == kKilojoules ? kEnergy : nutrientKey;
    const double factor = nutrientKey == kKilojoules ? 1 / kKilojoulesPerKilocalorie : 1;
    // Both amounts are converted alike so that they reach the recipe in the same unit: 418.4
    // kilojoules become 100 kilocalories. Negative values mean no override and are left as they
    // are.
    const double oldStored = oldValue >= 0 ? oldValue * factor : oldValue;
    const double newStored = newValue >= 0 ? newValue * factor : newValue;
    return recipe->SetStoredNutrientValue(key, oldStored, newStored, servingWeight,
                                          Preferences().PercentOverrideTolerance, true);
}
