/*
 * Shows and edits what a food costs: one table page for ingredients, one for recipes, and the
 * small dialog both open for a price. A page fills its table through FillRecords and reads costs
 * through GetCost; after an edit it stores the result in the yield, refills the table and reports
 * itself modified. The dialog writes into a cost its caller owns, and OnEdit lends it a local copy
 * so that Cancel leaves the yield alone. On the recipe page the stored cost decides whether the
 * price counts as calculated or entered.
 */
#include "editors/CostPages.h"

#include "app/ControlHelpers.h"
#include "editors/FoodPageServices.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/ItemCosts.h"
#include "foodmodel/Recipe.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/util/DialogValues.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "refdata/lookups/LookupLists.h"
#include "resources/resource.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kPrimaryYield = 1;
constexpr int kRecipeDataType = 2;

std::string Price(double value)
{
    return FormatNumberText(value, GetFoodPageServices().GetDecimals(), false);
}

} // namespace

// Joins the names with semicolons: "Salt, sea" and "Basil" give "Salt, sea; Basil." after the
// plural opening, while a single name takes the singular one. No names give an empty string, so
// the opening is not shown with nothing after it.
std::string CalculatedCostNote(const std::vector<std::string>& itemsWithoutCost)
{
    if (itemsWithoutCost.empty())
        return {};
    // Food names hold commas of their own.
    std::string names;
    for (const std::string& name : itemsWithoutCost)
        names += (names.empty() ? "" : "; ") + name;
    return std::string(itemsWithoutCost.size() == 1
                           ? "The calculated cost leaves out the item that has no cost: "
                           : "The calculated cost leaves out the items that have no "
                             "cost: ") +
           names + ".";
}

CMeasureList GetCostMeasures(const CBaseFoodProperty& yield)
{
    CMeasureList list;
    AddMeasuresOfType(CMeasureInfo::kWeight, list);
    CBaseFoodMeasure volume;
    if (yield.FindVolumeMeasure(volume))
        AddMeasuresOfType(CMeasureInfo::kVolume, list);
    // Weight and volume measures are passed over here because the calls above add those kinds as
    // whole groups. A yield with a weight, a volume and a portion measure adds just the portion in
    // this loop.
    for (int i = 0; i < yield.GetMeasureCount(); ++i) {
        const CBaseFoodMeasure measure = yield.GetMeasureAt(i);
        const int type = measure.GetMeasureType();
        if (type != CMeasureInfo::kWeight && type != CMeasureInfo::kVolume)
            AddMeasureToList(list, GetApplicationServices().GetMeasureInfo(measure.GetMeasureKey()));
    }
    // The measures were gathered by kind, so their keys are out of order until this sort; equal
    // keys keep the order they were added in.
    std::stable_sort(list.begin(), list.end(),
                     [](const CMeasureInfo& a, const CMeasureInfo& b) { return a.GetKey() < b.GetKey(); });
    return list;
}

// ---- CEditCostDialog ---------------------------------------------------------

CEditCostDialog::CEditCostDialog(const CMeasureList& measures, CCost* cost, QWidget* parent, bool recipe)
    : CUlvoDialog(IDD_EDIT_COST, 0, parent), m_measures(measures), m_cost(cost), m_recipe(recipe)
{
    setWindowTitle(QStringLiteral("Edit Cost"));
}

void CEditCostDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    m_name = new QLabel(this);
    KORVANA_SET_ID(m_name, IDC_EDIT_COST_YIELD_NAME);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    column->addWidget(m_name);
    auto* grid = new QGridLayout;
    m_price = new QLineEdit(this);
    KORVANA_SET_ID(m_price, IDC_EDIT_COST_PRICE);
    m_amount = new QLineEdit(this);
    KORVANA_SET_ID(m_amount, IDC_EDIT_COST_AMOUNT);
    m_measure = new QComboBox(this);
    KORVANA_SET_ID(m_measure, IDC_EDIT_COST_MEASURE);
    const int editWidth = mfc::MapDialogRect(this, 0, 0, 50, 0).width();
    m_price->setMaximumWidth(editWidth);
    m_amount->setMaximumWidth(editWidth);
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* shown = new QLabel(QString::fromUtf8(text), this);
        shown->setBuddy(buddy);
        return shown;
    };
    grid->addWidget(label("&Cost:", m_price), 0, 0);
    grid->addWidget(m_price, 0, 1);
    grid->addWidget(label("&per", m_amount), 0, 2);
    grid->addWidget(m_amount, 0, 3);
    grid->addWidget(label("&Measure:", m_measure), 1, 0);
    grid->addWidget(m_measure, 1, 1, 1, 3);
    grid->setColumnStretch(4, 1);
    column->addLayout(grid);
    column->addStretch(1);
    column->addLayout(mfc::MakeOkCancelRow(this, QStringLiteral("OK"), &m_ok));
    setMinimumWidth(mfc::MapDialogRect(this, 0, 0, 200, 0).width());

    connect(m_price, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(m_amount, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(m_measure, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
}

bool CEditCostDialog::OnInitDialog()
{
    CUlvoDialog::OnInitDialog();
    m_name->setText(QString::fromStdString(m_yieldName));
    // Without the blockers, the first addItem would make that entry current and call ReadCost,
    // which could write the first measure's key into *m_cost before the cost's own measure is
    // looked up. The blockers last to the end of the method, so UpdateOk is called by hand.
    const QSignalBlocker blockPrice(m_price);
    const QSignalBlocker blockAmount(m_amount);
    const QSignalBlocker blockMeasure(m_measure);
    m_price->setText(QString::fromStdString(Price(m_cost->GetCost())));
    m_amount->setText(QString::fromStdString(FormatNumberText(
        m_cost->GetQuantity(), GetFoodPageServices().GetDecimals(), m_cost->GetQuantity() < 0)));
    for (const CMeasureInfo& measure : m_measures)
        m_measure->addItem(QString::fromStdString(measure.GetName()), measure.GetKey());
    m_measure->setCurrentIndex(FindComboIndexByData(m_measure, m_cost->GetMeasureKey()));
    UpdateOk();
    m_price->setFocus();
    return false;
}

// Parses both numbers before touching *m_cost, so unreadable text or a missing measure leaves the
// last written cost in place. Once all three are read the cost is written even if IsValid then
// answers false; a caller must go by the answer.
bool CEditCostDialog::ReadCost()
{
    double price = -1;
    double amount = -1;
    if (!ParseQuantityText(m_price->text().toStdString(), price) ||
        !ParseQuantityText(m_amount->text().toStdString(), amount))
        return false;
    const int measureKey = GetSelectedComboData(m_measure);
    if (measureKey <= 0)
        return false;
    m_cost->Set(amount, measureKey, price);
    return m_cost->IsValid();
}

// Enabling OK also stores the typed values, because ReadCost writes as it checks. m_ok is null
// until MakeOkCancelRow has set it.
void CEditCostDialog::UpdateOk()
{
    if (m_ok != nullptr)
        m_ok->setEnabled(ReadCost());
}

void CEditCostDialog::OnOK()
{
    if (!ReadCost()) {
        mfc::AfxMessageBox("Error in cost data", mfc::MB_OK, this);
        return;
    }
    EndDialog(mfc::IDOK);
}

// ---- CCostNote ---------------------------------------------------------------

CCostNote::CCostNote(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A note on the page, not a field to type in.
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Window);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    FitHeight();
}

void CCostNote::SetNote(const QString& text)
{
    setPlainText(text);
    FitHeight();
}

void CCostNote::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    FitHeight();
}

// Sets the height to that of the wrapped text, up to a cap of kLinesShown lines. With a line
// spacing of 16, a document margin of 4 and no frame, the cap is 4 * 16 + 4 = 68: one line needs
// 16 + 8 = 24 and gets it, five lines need 88 and get 68 with a scroll bar.
void CCostNote::FitHeight()
{
    QTextDocument* text = document();
    // The width must be set before the size is read, because the document's height depends on
    // where its lines wrap.
    text->setTextWidth(viewport()->width());
    // Capped, it ends where a line ends: a line cut across would read as
    // clipped rather than as more to scroll to.
    const int most = kLinesShown * fontMetrics().lineSpacing() +
                     static_cast<int>(std::ceil(text->documentMargin())) + 2 * frameWidth();
    const int wanted = std::min(static_cast<int>(std::ceil(text->size().height())) + 2 * frameWidth(), most);
    // setFixedHeight causes another resizeEvent, which comes back here; the comparison ends that
    // round once the height fits.
    if (height() != wanted)
        setFixedHeight(wanted);
}

// ---- CCostItemsListReportCtrl ------------------------------------------------

CCostItemsListReportCtrl::CCostItemsListReportCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    SetUpColumns(false);
}

// Called by the constructor with plain headings and again by the page's OnInitDialog, when the
// page's virtual HasStatusColumn can be asked. The first column takes the width the three fixed
// ones leave.
void CCostItemsListReportCtrl::SetUpColumns(bool statusColumn)
{
    setColumnCount(4);
    setHeaderLabels({statusColumn ? QStringLiteral("Status") : QStringLiteral("Name"), QStringLiteral("Cost"),
                     QStringLiteral("Amount"), QStringLiteral("Measure")});
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int i = 1; i < 4; ++i) {
        header()->setSectionResizeMode(i, QHeaderView::Fixed);
        setColumnWidth(i, 80);
    }
    header()->setSectionsMovable(false);
    headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
}

void CCostItemsListReportCtrl::AddRow(const std::string& first, const CCost& cost, bool hasPrice)
{
    auto* row = new QTreeWidgetItem(this);
    row->setText(0, QString::fromStdString(first));
    if (hasPrice) {
        const int decimals = GetFoodPageServices().GetDecimals();
        row->setText(1, QString::fromStdString(FormatNumberText(cost.GetCost(), decimals, false)));
        row->setText(2, QString::fromStdString(FormatNumberText(cost.GetQuantity(), decimals, false)));
        row->setText(3, QString::fromStdString(GetMeasureName(cost.GetMeasureKey())));
    }
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
}

// ---- CBaseFoodCostPageXTP ----------------------------------------------------

CBaseFoodCostPageXTP::CBaseFoodCostPageXTP(bool preview) : CBaseFoodPageXTP(IDD_COST_PAGE, 0, preview)
{
    SetCaption("Cost");
}

void CBaseFoodCostPageXTP::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    m_label = new QLabel(this);
    KORVANA_SET_ID(m_label, IDC_COST_LABEL);
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    // Hidden until the recipe page has a name to show; RefreshPage takes the label's visibility as
    // the sign that its text must be kept up to date.
    m_label->hide();
    column->addWidget(m_label);
    m_list = new CCostItemsListReportCtrl(this);
    KORVANA_SET_ID(m_list, IDC_COST_LIST);
    column->addWidget(m_list, 1);
    m_note = new CCostNote(this);
    m_note->setObjectName(QStringLiteral("CostNote"));
    m_note->hide();
    column->addWidget(m_note);
    auto* buttons = new QHBoxLayout;
    m_edit = new QPushButton(QStringLiteral("&Edit"), this);
    KORVANA_SET_ID(m_edit, IDC_COST_EDIT);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    KORVANA_SET_ID(m_remove, IDC_COST_REMOVE);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    column->addLayout(buttons);
    const QRect size = mfc::MapDialogRect(this, 0, 0, 230, 190);
    setMinimumSize(size.width(), size.height());

    connect(m_edit, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // A double click goes past the Edit button, so the preview has to be refused here as well as
    // by hiding the buttons.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!IsPreview())
            OnEdit();
    });
}

bool CBaseFoodCostPageXTP::OnInitDialog()
{
    CBaseFoodPageXTP::OnInitDialog();
    m_list->SetUpColumns(HasStatusColumn());
    FillRecords();
    if (IsPreview()) {
        m_edit->hide();
        m_remove->hide();
    }
    m_list->setFocus();
    return false;
}

int CBaseFoodCostPageXTP::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
}

// Relies on rows and properties sharing one numbering: row 2 is GetPropertyAt(2). The recipe page,
// whose rows are states of one yield, overrides it.
CBaseFoodProperty* CBaseFoodCostPageXTP::GetSelectedYield()
{
    CBaseFoodInterface* food = GetBaseFood();
    const int row = SelectedRow();
    return food != nullptr && row >= 0 ? food->GetPropertyAt(row) : nullptr;
}

// Answers false because the stored cost is read as it is, with nothing calculated; without a food
// the caller's cost stays unchanged.
bool CBaseFoodCostPageXTP::GetCost(CBaseFoodProperty& yield, CCost& cost)
{
    if (CBaseFoodInterface* food = GetBaseFood())
        food->GetCostForYield(yield.GetYieldKey(), cost);
    return false;
}

std::string CBaseFoodCostPageXTP::GetYieldName(const CBaseFoodProperty& yield)
{
    CBaseFoodInterface* food = GetBaseFood();
    if (yield.GetYieldKey() == kPrimaryYield)
        return food != nullptr ? food->GetNameOfKind(0) : std::string();
    return vdk::GetYieldInfo(yield.GetYieldKey()).GetName();
}

bool CBaseFoodCostPageXTP::IsCostCalculated(CBaseFoodProperty& yield, CCost& cost)
{
    // The call must name the base class: a virtual call would reach the recipe page's GetCost,
    // which calls this method, and the two would call each other without end.
    CBaseFoodCostPageXTP::GetCost(yield, cost);
    // The price tells the two states apart: 0 or more with the same kind of measure counts as
    // entered, below 0 as calculated.
    return cost.IsValid() && cost.GetMeasureType() == CMeasureInfo::kOther && cost.GetCost() < 0;
}

bool CBaseFoodCostPageXTP::RefreshPage()
{
    if (!IsInitialized())
        return false;
    Refill();
    CBaseFoodInterface* food = GetBaseFood();
    if (m_label->isVisibleTo(this) && food != nullptr && food->GetPropertyCount() > 0)
        m_label->setText(QString::fromStdString(GetYieldName(*food->GetPropertyAt(0))));
    return true;
}

// FillRecords clears the table and with it the selection, so the row number is taken first. It is
// selected again if that row still exists: when a recipe goes from two rows to one, row 1 has
// nothing to return to.
void CBaseFoodCostPageXTP::Refill()
{
    const int row = SelectedRow();
    FillRecords();
    if (row >= 0 && row < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(row));
    UpdateButtons();
}

// Starts from the cost GetCost reports, which for a calculated recipe cost is the calculated
// figure, and stores what OK confirms. The yield must get the new cost before Refill, which reads
// it back from the food.
void CBaseFoodCostPageXTP::OnEdit()
{
    CBaseFoodInterface* food = GetBaseFood();
    CBaseFoodProperty* yield = GetSelectedYield();
    if (food == nullptr || yield == nullptr)
        return;
    CCost cost;
    GetCost(*yield, cost);
    CEditCostDialog dialog(GetCostMeasures(*yield), &cost, this, food->GetDataType() == kRecipeDataType);
    dialog.SetYieldName(yield->GetYieldKey() == kPrimaryYield
                            ? "Primary Item"
                            : vdk::GetYieldInfo(yield->GetYieldKey()).GetName());
    if (dialog.DoModal() != mfc::IDOK)
        return;
    yield->SetCost(cost);
    Refill();
    OnPageModified();
}

void CBaseFoodCostPageXTP::OnRemove()
{
    CBaseFoodProperty* yield = GetSelectedYield();
    if (yield == nullptr)
        return;
    yield->SetCost(CCost());
    Refill();
    OnPageModified();
}

// ---- CIngredientCostPageXTP --------------------------------------------------

bool CIngredientCostPageXTP::OnInitDialog()
{
    CBaseFoodCostPageXTP::OnInitDialog();
    m_remove->setText(QStringLiteral("Clear"));
    m_remove->setEnabled(false);
    // The first row is selected as the page opens, and the buttons follow it:
    // a stored cost can be cleared at once.
    if (m_list->topLevelItemCount() > 0) {
        const QSignalBlocker block(m_list);
        m_list->setCurrentItem(m_list->topLevelItem(0));
    }
    UpdateButtons();
    return false;
}

// Adds one row per property, with blank cells for a yield without a cost, so that row numbers
// match property indexes as GetSelectedYield expects.
void CIngredientCostPageXTP::FillRecords()
{
    m_list->clear();
    CBaseFoodInterface* food = GetBaseFood();
    for (int i = 0; food != nullptr && i < food->GetPropertyCount(); ++i) {
        CBaseFoodProperty* yield = food->GetPropertyAt(i);
        CCost cost;
        GetCost(*yield, cost);
        m_list->AddRow(GetYieldName(*yield), cost, cost.HasCost());
    }
}

void CIngredientCostPageXTP::UpdateButtons()
{
    const bool selected = SelectedRow() >= 0;
    m_edit->setEnabled(selected);
    // "Clear" with a row selected, once there is a cost to clear (a yield
    // without one starts it disabled).
    CCost cost;
    CBaseFoodProperty* yield = GetSelectedYield();
    if (yield != nullptr)
        GetCost(*yield, cost);
    m_remove->setEnabled(selected && yield != nullptr && cost.HasCost());
}

// ---- CRecipeCostPageXTP ------------------------------------------------------

bool CRecipeCostPageXTP::OnInitDialog()
{
    CBaseFoodCostPageXTP::OnInitDialog();
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    UpdateButtons();
    CBaseFoodInterface* food = GetBaseFood();
    if (food != nullptr && food->GetPropertyCount() > 0) {
        m_label->setText(QString::fromStdString(GetYieldName(*food->GetPropertyAt(0))));
        m_label->show();
    }
    return false;
}

// Answers the recipe's first yield whatever row is selected, since both rows describe that one
// yield.
CBaseFoodProperty* CRecipeCostPageXTP::GetSelectedYield()
{
    CBaseFoodInterface* food = GetBaseFood();
    return food != nullptr && food->GetPropertyCount() > 0 ? food->GetPropertyAt(0) : nullptr;
}

// Tells the two states apart by the stored cost. A calculated one keeps its quantity and measure
// and gets the recipe's cost per serving as its price: a stored quantity of 1 priced -1, with a
// cost per serving of 2.5, becomes 1 priced 2.5, and the answer is true. Otherwise the entered
// cost is read and the answer is false.
bool CRecipeCostPageXTP::GetCost(CBaseFoodProperty& yield, CCost& cost)
{
    auto* recipe = dynamic_cast<CRecipe*>(GetBaseFood());
    if (recipe == nullptr)
        return false;
    CCost stored;
    if (IsCostCalculated(yield, stored)) {
        cost = stored;
        cost.Set(stored.GetQuantity(), stored.GetMeasureKey(), recipe->GetCostPerServing());
        return true;
    }
    recipe->GetCostForYield(cost, CNutrientFormatOption::kStoredOnly, yield.GetYieldKey());
    return false;
}

// Shows one row while the cost is calculated and two when a price was entered, with the entered
// one first; UpdateButtons goes by that count and order.
void CRecipeCostPageXTP::FillRecords()
{
    m_list->clear();
    CBaseFoodProperty* yield = GetSelectedYield();
    if (yield == nullptr)
        return;
    auto* recipe = dynamic_cast<CRecipe*>(GetBaseFood());
    CCost cost;
    if (GetCost(*yield, cost)) {
        m_list->AddRow("Calculated: Active", cost, cost.HasCost());
        ShowItemsWithoutCost(recipe != nullptr ? GetItemsWithoutCost(*recipe) : std::vector<std::string>());
        return;
    }
    m_list->AddRow("Overridden: Active", cost, cost.HasCost());
    // The calculated cost as it would be without the entered price.
    const CCost stored = yield->GetCost();
    CCost placeholder;
    placeholder.Set(1, 31, -1);
    // GetCost reads the yield through the food, so the placeholder has to sit in the yield itself
    // for a moment. Returning before the stored cost is put back would lose the user's price.
    yield->SetCost(placeholder);
    CCost calculated;
    GetCost(*yield, calculated);
    const std::vector<std::string> leftOut =
        recipe != nullptr ? GetItemsWithoutCost(*recipe) : std::vector<std::string>();
    // Put back once both the cost and the item names have been read; the recipe ends as it began,
    // so the page is not reported as modified.
    yield->SetCost(stored);
    m_list->AddRow("Calculated: Inactive", calculated, calculated.HasCost());
    ShowItemsWithoutCost(leftOut);
}

void CRecipeCostPageXTP::ShowItemsWithoutCost(const std::vector<std::string>& names)
{
    // A sum over some of the items reads as the recipe's cost unless it says
    // which items it leaves out.
    m_note->SetNote(QString::fromStdString(CalculatedCostNote(names)));
    m_note->setVisible(!names.empty());
}

// With a single row the buttons work without a selection, as GetSelectedYield does not look at the
// row. With two, row 0 is the entered price and enables them, while the inactive calculated row
// disables them.
void CRecipeCostPageXTP::UpdateButtons()
{
    if (m_list->topLevelItemCount() == 1) {
        m_edit->setEnabled(true);
        m_remove->setEnabled(true);
        return;
    }
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_edit->setEnabled(row == 0);
    m_remove->setEnabled(row == 0);
}
