/*
 * Shows a recipe without changing it, as summary labels above a tree of its items. OnInitDialog
 * fills both: the labels from the recipe's computed totals, the tree by setting its recipe, then
 * its columns, then its records. The tree control leaves columns and records to a handler that
 * shares its recipe pointer and builds the rows from a clone. FitColumns divides the width among
 * the columns, after the records are loaded and again on each resize.
 */
#include "editors/RecipeItemsPage.h"

#include "editors/FoodPageServices.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogUnits.h"
#include "reports/framework/FoodlistRecords.h"
#include "reports/framework/FoodlistReport.h"
#include "resources/resource.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kWholeItem = 99;

// The control's own handler: the three item columns, the items included in
// the analysis.
class CPreviewItemsHandler : public CReportControlHandler
{
public:
    // Takes the control's own pointer by reference, so a later SetRecipe is seen here without
    // telling the handler. The control owns the handler and declares the pointer before it, so the
    // reference stays valid for the handler's whole life.
    explicit CPreviewItemsHandler(CRecipe*& recipe) : m_recipe(recipe) {}

    void UpdateColumns(CXTPReportControl* control) override
    {
        if (m_recipe == nullptr)
            return;
        RebuildColumns(
            *this, control,
            MakeFoodlistColumns({kFoodlistColumnItemName, kFoodlistColumnQuantity, kFoodlistColumnMeasure},
                                {}, m_recipe),
            true);
    }
    void UpdateRecords(CXTPReportControl* control) override
    {
        // Cleared before the test, so that a control without a recipe ends up empty instead of
        // keeping its old rows.
        control->ResetContent(false);
        if (m_recipe == nullptr || m_recipe->GetFoodlist() == nullptr)
            return;
        // The rows are built from a copy that lives while they are added.
        std::unique_ptr<CBaseFoodInterface> copy = m_recipe->Clone();
        if (copy == nullptr || copy->GetFoodlist() == nullptr)
            return;
        CFoodlistReport::AddFoodlistRows(*this, control, nullptr, *copy->GetFoodlist(), false, nullptr);
    }
    bool KeepItemCaptions() const override { return false; }
    bool AppliesItemFilter(const CFoodlistItem&) const override { return true; }
    bool IsItemIncluded(const CFoodlistItem& item) const override { return item.IsIncludedInAnalysis(); }
    std::intptr_t GetExtraValue() const override { return 0; }

private:
    CRecipe*& m_recipe;
};

} // namespace

// ---- CPreviewRecipeFoodlistTreeReportCtrl -----------------------------------

CPreviewRecipeFoodlistTreeReportCtrl::CPreviewRecipeFoodlistTreeReportCtrl(QWidget* parent)
    : CXTPReportControl(parent), m_handler(std::make_unique<CPreviewItemsHandler>(m_recipe))
{
}

// Defaulted here and not in the header, where CReportControlHandler is only declared: unique_ptr
// needs the complete type to delete it.
CPreviewRecipeFoodlistTreeReportCtrl::~CPreviewRecipeFoodlistTreeReportCtrl() = default;

void CPreviewRecipeFoodlistTreeReportCtrl::SetupReportControl()
{
    m_handler->Attach(this, nullptr, nullptr);
    AllowEdit(false);
    SelectionEnable(true);
    SetMultipleSelection(false);
}

void CPreviewRecipeFoodlistTreeReportCtrl::UpdateColumns()
{
    m_handler->UpdateColumns(this);
}

void CPreviewRecipeFoodlistTreeReportCtrl::UpdateRecords()
{
    m_handler->UpdateRecords(this);
    FitColumns();
}

// Sizes the visible columns after the first to the wider of their texts and header, then offers
// what is left to the first, the item name. With a view of 400 pixels and 60 + 90 taken, 250
// remain: a name column of 180 grows to 250, one of 300 stays at 300.
void CPreviewRecipeFoodlistTreeReportCtrl::FitColumns()
{
    CXTPReportColumns* columns = GetColumns();
    const int count = columns->GetCount();
    // A resize can arrive before UpdateColumns has built anything, and then there is no column 0
    // to fetch.
    if (count == 0)
        return;
    int others = 0;
    for (int c = 1; c < count; ++c) {
        CXTPReportColumn* column = columns->GetAt(c);
        if (!column->IsVisible())
            continue;
        const int wanted = std::max(sizeHintForColumn(c), header()->sectionSizeHint(c));
        column->SetWidth(wanted);
        // Adds the width the column has after SetWidth, not the wanted one, so the remainder is
        // right even if the two differ.
        others += column->GetWidth();
    }
    CXTPReportColumn* name = columns->GetAt(0);
    const int room = viewport()->width() - others;
    if (name->IsVisible() && room > name->GetWidth())
        name->SetWidth(room);
}

void CPreviewRecipeFoodlistTreeReportCtrl::resizeEvent(QResizeEvent* event)
{
    CXTPReportControl::resizeEvent(event);
    FitColumns();
}

// ---- CRecipeItemsPage --------------------------------------------------------

CRecipeItemsPage::CRecipeItemsPage(bool preview) : CBaseFoodPageXTP(IDD_RECIPE_ITEMS_PAGE, 0, preview)
{
    SetCaption("Items");
}

CRecipe* CRecipeItemsPage::GetRecipe() const
{
    return dynamic_cast<CRecipe*>(GetBaseFood());
}

void CRecipeItemsPage::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    const auto text = [this](int id, const char* name) {
        auto* shown = new QLabel(this);
        mfc::SetDlgCtrlID(shown, id, name);
        shown->setWordWrap(true);
        return shown;
    };
    m_name = text(IDC_RECIPE_ITEMS_NAME, "IDC_RECIPE_ITEMS_NAME");
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    grid->addWidget(m_name, 0, 1);
    m_servings = text(IDC_RECIPE_ITEMS_SERVINGS, "IDC_RECIPE_ITEMS_SERVINGS");
    m_weight = text(IDC_RECIPE_ITEMS_WEIGHT, "IDC_RECIPE_ITEMS_WEIGHT");
    m_cost = text(IDC_RECIPE_ITEMS_COST, "IDC_RECIPE_ITEMS_COST");
    grid->addWidget(m_servings, 1, 0, 1, 2);
    grid->addWidget(m_weight, 2, 0, 1, 2);
    grid->addWidget(m_cost, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    m_tree = new CPreviewRecipeFoodlistTreeReportCtrl(this);
    KORVANA_SET_ID(m_tree, IDC_RECIPE_ITEMS_TREE);
    column->addWidget(m_tree, 1);
    const QRect size = mfc::MapDialogRect(this, 0, 0, 230, 195);
    setMinimumSize(size.width(), size.height());
}

bool CRecipeItemsPage::OnInitDialog()
{
    CBaseFoodPageXTP::OnInitDialog();
    CRecipe* recipe = GetRecipe();
    // Without a recipe the labels keep the empty text they were created with.
    if (recipe != nullptr) {
        CRecipeSummaryValues summary;
        CNutrientFormatOption whole(CMeasuredQuantity(1.0, kWholeItem), 6, 1);
        summary.servings = recipe->GetNumberOfServings(whole);
        summary.weight = recipe->GetTotalWeight(6);
        summary.plainWeight = recipe->GetTotalWeight(1);
        summary.cost = recipe->CalculateCost();
        summary.costPerServing = recipe->GetCostPerServing();
        m_name->setText(QString::fromStdString(recipe->GetNameOfKind(0)));
        m_servings->setText(QString::fromStdString(GetRecipeServingsText(summary)));
        m_weight->setText(QString::fromStdString(GetRecipeWeightText(summary)));
        // Without costs the label is given an empty text but keeps its place in the grid.
        m_cost->setText(GetFoodPageServices().GetShowCost()
                            ? QString::fromStdString(GetRecipeCostText(summary))
                            : QString());
    }
    // Has to come before UpdateColumns and UpdateRecords, which both take the recipe from the
    // pointer set here: without one, no columns are built and the list is only emptied.
    m_tree->SetRecipe(recipe);
    m_tree->SetupReportControl();
    m_tree->UpdateColumns();
    m_tree->UpdateRecords();
    m_tree->Populate();
    for (int i = 0; i < 3; ++i)
        m_tree->ExpandAll();
    return true;
}
