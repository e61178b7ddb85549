/*
 * Shows a food's yields and measures as a tree and lets the user add, edit or remove yields
 * through dialogs. The tree keeps a flat list of records beside its rows, and each row carries the
 * index of its record, which is how a selection leads back to a yield. The page's handlers change
 * the food first, then refill the tree and mark the page modified. The ingredient and recipe pages
 * supply the dialog through EditYield, and the recipe page also hides the buttons it does not use.
 */
#include "editors/YieldsPages.h"

#include "editors/FoodPageServices.h"
#include "editors/MeasureDialogs.h"
#include "editors/SelectListItemDialog.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Foodlist.h"
#include "foundation/text/DisplayText.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "refdata/lookups/LookupLists.h"
#include "resources/resource.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The yield with this key is listed under the food's own name and cannot be removed.
constexpr int kPrimaryYield = 1;
constexpr int kServingMeasure = 31;

std::string YieldName(CBaseFoodInterface& food, const CBaseFoodProperty& yield)
{
    if (yield.GetYieldKey() == kPrimaryYield)
        return food.GetNameOfKind(0);
    return vdk::GetYieldInfo(yield.GetYieldKey()).GetName();
}

} // namespace

// Collects what is known about the serving from two places, the current yield's serving measure
// and the food's measure 31, and leaves the wording to GetServingSizeText. When that function
// cannot make a text of it, the result is empty.
std::string GetServingDefinitionText(CBaseFoodInterface& food)
{
    CServingSizeValues serving;
    if (const CBaseFoodProperty* yield = food.GetCurrentProperty()) {
        CBaseFoodMeasure measure;
        if (yield->GetServingMeasure(measure)) {
            serving.hasServingMeasure = true;
            serving.quantityText = FormatNumberText(measure.GetQuantity(), -2, true);
            serving.measureName = GetMeasureName(measure.GetMeasureKey());
        }
    }
    CBaseFoodMeasure one;
    if (food.GetMeasureByKey(kServingMeasure, one)) {
        serving.hasOneServingMeasure = true;
        if (CFoodlist* list = food.GetFoodlist())
            serving.servingGrams = list->GetServingWeight(6);
        else
            serving.servingGrams = one.GetQuantity() > 0 ? one.GetGramWeight() / one.GetQuantity() : -1;
    }
    std::string text;
    if (!GetServingSizeText(serving, text, false))
        return {};
    return text;
}

// ---- CPropertiesTreeReportCtrl -----------------------------------------------

CPropertiesTreeReportCtrl::CPropertiesTreeReportCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(3);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    header()->setStretchLastSection(false);
    // The name column takes the spare width; the two number columns keep their fixed widths.
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::Fixed);
    header()->setSectionResizeMode(2, QHeaderView::Fixed);
    header()->setSectionsMovable(false);
    setColumnWidth(1, 90);
    setColumnWidth(2, 75);
    UpdateColumns("Name: ");
}

void CPropertiesTreeReportCtrl::UpdateColumns(const std::string& firstCaption)
{
    setHeaderLabels(
        {QString::fromStdString(firstCaption), QStringLiteral("Cooked Yield"), QStringLiteral("% Refuse")});
    headerItem()->setTextAlignment(1, Qt::AlignCenter);
    headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
}

// Rebuilds rows and records together, so that a row's stored index fits the record list. A yield's
// record comes directly before those of its measures: a yield with two measures followed by a
// second yield gives records 0 (yield), 1 and 2 (measures) and 3 (yield). The records only borrow
// the food's yield pointers, so the tree has to be filled again after the food's yields change.
void CPropertiesTreeReportCtrl::Fill(CBaseFoodInterface* food)
{
    clear();
    m_records.clear();
    if (food == nullptr)
        return;
    for (int i = 0; i < food->GetPropertyCount(); ++i) {
        CBaseFoodProperty* yield = food->GetPropertyAt(i);
        if (yield == nullptr)
            continue;
        const CCookedYield cooked = yield->GetCookedYield();
        auto* row = new QTreeWidgetItem(this);
        row->setText(0, QString::fromStdString(YieldName(*food, *yield)));
        row->setText(1, QString::fromStdString(FormatNumberText(cooked.GetCookedYieldPercent(), -2, true)));
        row->setText(2, QString::fromStdString(FormatNumberText(cooked.GetPercentRefuse(), -2, true)));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        row->setData(0, Qt::UserRole, static_cast<int>(m_records.size()));
        m_records.push_back({yield, 0});
        for (int m = 0; m < yield->GetMeasureCount(); ++m) {
            const CBaseFoodMeasure measure = yield->GetMeasureAt(m);
            // A measure without a gram weight gets neither row nor record, so a record's distance
            // from its yield is not the measure's index in the food.
            if (measure.IsMissingGramWeight())
                continue;
            auto* child = new QTreeWidgetItem(row);
            child->setText(0, QString::fromStdString(GetMeasureText(measure.GetQuantity(),
                                                                    GetMeasureName(measure.GetMeasureKey()),
                                                                    measure.GetGramWeight())));
            child->setData(0, Qt::UserRole, static_cast<int>(m_records.size()));
            m_records.push_back({nullptr, measure.GetMeasureKey()});
        }
    }
    expandAll();
}

CBaseFoodProperty* CPropertiesTreeReportCtrl::GetSelectedYield() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return nullptr;
    int index = selected.front()->data(0, Qt::UserRole).toInt();
    // Measure records have a null yield, so walking back from one ends at the yield it belongs to.
    // From record 2 in a yield with two measures the walk passes 1 and stops at 0.
    for (; index >= 0; --index) {
        if (index < static_cast<int>(m_records.size()) && m_records[static_cast<std::size_t>(index)].yield)
            return m_records[static_cast<std::size_t>(index)].yield;
    }
    return nullptr;
}

bool CPropertiesTreeReportCtrl::SelectRecord(int index)
{
    // The iterator visits child rows too, so a measure's record can be selected as well as a
    // yield's.
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == index) {
            setCurrentItem(*it);
            (*it)->setSelected(true);
            return true;
        }
    }
    return false;
}

// ---- CBaseFoodYieldsPageXTP --------------------------------------------------

CBaseFoodYieldsPageXTP::CBaseFoodYieldsPageXTP(int captionId, bool preview)
    : CBaseFoodPageXTP(IDD_YIELDS_PAGE, captionId, preview)
{
}

void CBaseFoodYieldsPageXTP::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    m_tree = new CPropertiesTreeReportCtrl(this);
    KORVANA_SET_ID(m_tree, IDC_YIELDS_TREE);
    column->addWidget(m_tree, 1);
    m_serving = new QLabel(this);
    KORVANA_SET_ID(m_serving, IDC_YIELDS_SERVING);
    column->addWidget(m_serving);
    auto* buttons = new QHBoxLayout;
    m_edit = new QPushButton(QStringLiteral("&Edit Measures..."), this);
    KORVANA_SET_ID(m_edit, IDC_YIELDS_EDIT);
    m_remove = new QPushButton(QStringLiteral("&Remove Yield"), this);
    KORVANA_SET_ID(m_remove, IDC_YIELDS_REMOVE);
    m_add = new QPushButton(QStringLiteral("&Add Yield..."), this);
    KORVANA_SET_ID(m_add, IDC_YIELDS_ADD);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_remove);
    buttons->addWidget(m_add);
    buttons->addStretch(1);
    // The button row must stay the third entry of this layout, after the tree and the serving
    // text: CRecipeYieldsPageXTP::OnInitDialog finds it as item 2.
    column->addLayout(buttons);
    const QRect size = mfc::MapDialogRect(this, 0, 0, 230, 195);
    setMinimumSize(size.width(), size.height());

    connect(m_add, &QPushButton::clicked, this, [this] { OnAddYield(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditMeasures(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemoveYield(); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateRemoveButton(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] {
        // Hiding the edit button in a preview does not stop double clicks on the tree, so they are
        // checked here.
        if (!IsPreview())
            OnEditMeasures();
    });
}

bool CBaseFoodYieldsPageXTP::OnInitDialog()
{
    CBaseFoodPageXTP::OnInitDialog();
    CBaseFoodInterface* food = GetBaseFood();
    m_tree->UpdateColumns("Name: " + (food != nullptr ? food->GetNameOfKind(0) : std::string()));
    m_tree->Fill(food);
    // For these items only adding and removing go away; their measures can still be edited unless
    // the page is a preview.
    const bool maker = food != nullptr && food->IsUlvoItem();
    if (IsPreview() || maker) {
        m_add->hide();
        m_remove->hide();
    }
    if (IsPreview())
        m_edit->hide();
    m_remove->setEnabled(false);
    m_tree->SelectRecord(0);
    m_serving->setText(food != nullptr ? QString::fromStdString(GetServingDefinitionText(*food)) : QString());
    m_tree->setFocus();
    UpdateRemoveButton();
    // False tells the dialog code, by the MFC convention, that the focus has been set here
    // already.
    return false;
}

bool CBaseFoodYieldsPageXTP::RefreshPage()
{
    // Before initialization there are no controls to refresh.
    if (!IsInitialized())
        return false;
    CBaseFoodInterface* food = GetBaseFood();
    int selected = 0;
    // The record index has to be read before the refill, which deletes the rows. It is a position
    // and not a key, so it finds the same row only while the records before it stay the same.
    if (QTreeWidgetItem* current = m_tree->currentItem())
        selected = current->data(0, Qt::UserRole).toInt();
    m_tree->UpdateColumns("Name: " + (food != nullptr ? food->GetNameOfKind(0) : std::string()));
    Refill(selected);
    m_serving->setText(food != nullptr ? QString::fromStdString(GetServingDefinitionText(*food)) : QString());
    UpdateRemoveButton();
    return true;
}

void CBaseFoodYieldsPageXTP::Refill(int selectRecord)
{
    m_tree->Fill(GetBaseFood());
    m_tree->SelectRecord(selectRecord);
}

void CBaseFoodYieldsPageXTP::UpdateRemoveButton()
{
    // A selected measure row counts as its yield, so the button works from there too.
    const CBaseFoodProperty* yield = m_tree->GetSelectedYield();
    m_remove->setEnabled(yield != nullptr && yield->GetYieldKey() != kPrimaryYield);
}

void CBaseFoodYieldsPageXTP::OnAddYield()
{
    CBaseFoodInterface* food = GetBaseFood();
    if (food == nullptr)
        return;
    CSelectYieldsDialog choose(this);
    choose.SetBaseFood(food);
    if (choose.DoModal() != mfc::IDOK || choose.GetSelectedData() < 0)
        return;
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(choose.GetSelectedData());
    // The new yield is edited before the food gets it, so cancelling the dialog leaves the food as
    // it was.
    if (!EditYield(*yield))
        return;
    if (!food->AddProperty(yield)) {
        mfc::AfxMessageBox("Failed to add new base food property.", mfc::MB_ICONERROR, this);
        return;
    }
    Refill(0);
    // The new yield is the last yield record.
    const auto& records = m_tree->GetRecords();
    // The last record is usually a measure of the new yield, so the search runs backwards to the
    // first record that holds a yield. With records 0 (yield), 1 (measure), 2 (yield) and 3
    // (measure), row 2 is selected.
    for (int i = static_cast<int>(records.size()) - 1; i >= 0; --i) {
        if (records[static_cast<std::size_t>(i)].yield != nullptr) {
            m_tree->clearSelection();
            m_tree->SelectRecord(i);
            break;
        }
    }
    OnPageModified();
    UpdateRemoveButton();
}

void CBaseFoodYieldsPageXTP::OnEditMeasures()
{
    CBaseFoodInterface* food = GetBaseFood();
    CBaseFoodProperty* selected = m_tree->GetSelectedYield();
    if (food != nullptr && selected != nullptr) {
        // The dialog gets a clone, so Cancel leaves the food's own yield untouched.
        std::unique_ptr<CBaseFoodProperty> copy = selected->Clone();
        if (copy != nullptr && EditYield(*copy)) {
            // The food's yield of the same key takes the copy's values.
            food->AddProperty(copy);
            // The stored pointers date from before the food took the copy, so the records are
            // built anew before the selection is used again.
            Refill(0);
            OnPageModified();
        }
    }
    UpdateRemoveButton();
}

void CBaseFoodYieldsPageXTP::OnRemoveYield()
{
    CBaseFoodInterface* food = GetBaseFood();
    const CBaseFoodProperty* selected = m_tree->GetSelectedYield();
    // The same conditions that disable the button are checked again, which keeps the primary yield
    // even when this is called some other way.
    if (food == nullptr || selected == nullptr || selected->GetYieldKey() == kPrimaryYield)
        return;
    // The selected pointer belongs to the yield being removed and must not be used after this
    // call; the refill drops the record that held it.
    food->RemovePropertyByYieldKey(selected->GetYieldKey());
    Refill(0);
    m_tree->setFocus();
    OnPageModified();
    UpdateRemoveButton();
}

bool CBaseFoodYieldsPageXTP::ValidatePageData(CValidationError&)
{
    // A preview changes nothing, so it never keeps the user on the page.
    if (!IsInitialized() || IsPreview())
        return true;
    // Only the selected yield is checked, and having none selected counts as invalid. Refill
    // therefore matters here as well, since it selects a row after each rebuild.
    const CBaseFoodProperty* yield = m_tree->GetSelectedYield();
    return yield != nullptr && yield->IsValid();
}

// The dialog changes the yield it is given, so the callers pass a new yield or a clone and drop it
// when this returns false.
bool CIngredientYieldsPageXTP::EditYield(CBaseFoodProperty& yield)
{
    CIngredientEditMeasuresAndYieldsDialog dialog(&yield, this);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    OnPageModified();
    return true;
}

bool CRecipeYieldsPageXTP::OnInitDialog()
{
    // The base class has to run first, because it shows or hides the same buttons and fills the
    // page.
    CBaseFoodYieldsPageXTP::OnInitDialog();
    m_add->hide();
    m_remove->hide();
    // "Edit Measures..." alone, centred under the tree.
    if (auto* row = qobject_cast<QHBoxLayout*>(m_edit->parentWidget()->layout()->itemAt(2)->layout()))
        row->insertStretch(0, 1);
    return false;
}

bool CRecipeYieldsPageXTP::EditYield(CBaseFoodProperty& yield)
{
    // Unlike the ingredient version this does not mark the page itself; OnEditMeasures does so
    // once the food has taken the copy.
    CRecipeEditMeasuresAndYieldsDialog dialog(&yield, this);
    return dialog.DoModal() == mfc::IDOK;
}
