/*
 * Shows how much of one nutrient each item brings to a recipe's serving or a diet, as a tree with
 * amount, percent and bar, closed by a total row. A choice in the form goes to the view's
 * OnUpdate, which passes the key to the handler for a refresh. UpdateColumns fixes the total that
 * the shares are measured against, and UpdateRecords needs those columns before it can build rows.
 * The handler keeps the analysed items as members because the rows go on referring to them. The
 * frame joins form and view when its pane is filled.
 */
#include "reports/graphs/SingleNutrientReport.h"

#include "app/ReportCommandServices.h"
#include "app/UlvoApp.h"
#include "app/UlvoView.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/ItemHelpers.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/LongVector.h"
#include "foundation/types/NutrientFormatOption.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/framework/ColumnProperties.h"
#include "reports/framework/FoodlistNutrientColumns.h"
#include "reports/framework/FoodlistRecords.h"
#include "reports/framework/FoodlistReport.h"
#include "reports/graphs/BarGraphReport.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

KORVANA_IMPLEMENT_DYNAMIC(CSingleNutrientReportView, CReportsReportControlView)
KORVANA_IMPLEMENT_DYNCREATE(CRecipeSingleNutrientReportView, CSingleNutrientReportView)
KORVANA_IMPLEMENT_DYNCREATE(CSingleNutrientReportChildFrame, CReportChildFrame)

namespace {

// A row put on its sub-recipe row's basis: its bar, share and amount times
// the factor.
void ScaleRow(CXTPReportRecord& row, CFoodlistNutrientPercentBarGraphColumnItemProperties& bar, double factor)
{
    constexpr int kAmountColumn = 3;
    constexpr int kPercentColumn = 4;
    // The bar comes first because the percent text below is made from the bar's value after
    // scaling.
    bar.ScaleValue(factor);
    if (auto* percent = dynamic_cast<CXTPReportRecordItemText*>(row.GetItem(kPercentColumn)))
        percent->SetValue(
            QString::fromStdString(FormatPercentText(bar.GetValue(), bar.GetTotal(), -1, false, true)));
    auto* amount = dynamic_cast<CXTPReportRecordItemText*>(row.GetItem(kAmountColumn));
    if (amount == nullptr)
        return;
    CFoodlistItem& item = bar.GetFoodlistItem();
    // The amount is asked for again instead of being read back from the cell, whose text is
    // already rounded and may carry a "> " mark. The request also brings back whether data was
    // missing.
    CNutrientFormatOption request(
        item.GetAmount(), CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses,
        CNutrientFormatOption::kStoredElseComputed);
    const double value = item.GetNutrientValue(bar.GetNutrientKey(), request);
    // A negative value means there is no amount to scale, so the cell keeps the text it has.
    if (value < 0)
        return;
    std::string text = FormatNutrientValueText(value * factor, -1, false);
    if (ReportPreferences().FlagMissingValues && request.Incomplete)
        text = "> " + text;
    amount->SetValue(QString::fromStdString(text));
}

constexpr int kGramMeasure = 8;
constexpr int kWholeItemMeasure = 99;
constexpr int kSelectNutrientPane = IDD_SINGLE_NUTRIENT_FORM;
constexpr int kNutrientList = IDC_SINGLE_NUTRIENT_LIST;
const QColor kFlaggedTotal(198, 12, 33);

// The key of the serving's row (item rows carry their items' own keys).
constexpr int kServingRowKey = -1;

// Item rows show what each item brings to the serving, the analysis item's
// own row the serving itself.
CXTPReportRecord* ItemRecord(CReportControlHandler& handler, CFoodlistItem& item, int columns)
{
    auto* record = new CXTPReportRecord;
    // Every column gets a cell, even those past the limit, because later code reaches cells by
    // index. A limit of 0 gives a row of blank cells, and 4 fills name, quantity, measure and
    // amount.
    for (int c = 0; c < handler.GetColumnCount(); ++c) {
        auto* cell = new CXTPReportRecordItemText;
        record->AddItem(cell);
        if (c >= columns)
            continue;
        if (auto* column = dynamic_cast<CFoodlistColumnProperties*>(handler.GetColumnProperties(c)))
            column->FillRecordItem(item, cell, false);
    }
    return record;
}

void ExpandAll(CXTPReportRecords* records)
{
    // Rows without children are left alone; the others are opened level by level, down to the
    // deepest sub-recipe.
    for (int r = 0; r < records->GetCount(); ++r) {
        CXTPReportRecord* record = records->GetAt(r);
        if (record->GetChilds()->GetCount() > 0) {
            record->SetExpanded(true);
            ExpandAll(record->GetChilds());
        }
    }
}

} // namespace

// ---------------------------------------------------------------- handler

CSingleNutrientReportHandler::CSingleNutrientReportHandler() = default;
CSingleNutrientReportHandler::~CSingleNutrientReportHandler() = default;

void CSingleNutrientReportHandler::Attach(CXTPReportControl* control, void* document, void* view)
{
    CBargraphReportControlHandler::Attach(control, document, view);
    // The scale runs to 100 percent in four steps of 25.
    m_drawer.SetMaximum(100);
    m_drawer.SetIntervalCount(4);
}

int CSingleNutrientReportHandler::SetDocument(void* document)
{
    CReportDocumentHandler* handler = GetDocumentHandler();
    if (handler == nullptr)
        return 0;
    // The pointer is cast without a check, so callers must pass an mfc::CDocument. The result is 1
    // only if the handler holds a document afterwards.
    handler->SetDocument(static_cast<mfc::CDocument*>(document));
    return handler->HasDocument() ? 1 : 0;
}

CBaseFoodInterface* CSingleNutrientReportHandler::GetItem()
{
    // A document handler that is not of the food list kind gives null, the same as having no item,
    // so callers need just one test.
    auto* handler = dynamic_cast<CReportFoodlistDocumentHandler*>(GetDocumentHandler());
    return handler != nullptr ? handler->GetBaseFood() : nullptr;
}

int CSingleNutrientReportHandler::RefreshForNutrient(CXTPReportControl* control, int key, std::uint32_t hint)
{
    // The key has to be set before the refresh, because both the columns and the rows are built
    // for the nutrient the handler holds at that moment.
    SetNutrientKey(key);
    return RefreshReport(control, hint);
}

double CSingleNutrientReportHandler::GetTotalNutrientValue(int nutrientKey)
{
    // Declared before the serving and therefore destroyed after it, so the cloned food is still
    // there when the item made from it goes away.
    std::unique_ptr<CBaseFoodInterface> copy;
    std::unique_ptr<CFoodlistItem> serving = CreateAnalysisItem(copy);
    if (!serving)
        return -1;
    // The sum of the items, each asked as its share is, so that the rows'
    // shares add up to the whole: the serving's item weighs its raw grams,
    // which the item itself would take at the recipe's cooked density.
    CFoodlist* items = serving->GetFoodlist();
    // Whatever is not a recipe with a food list is asked directly, as one item. Only a recipe
    // needs the sum below.
    if (items == nullptr || dynamic_cast<CRecipe*>(serving->GetFood()) == nullptr) {
        CNutrientFormatOption request(serving->GetAmount(),
                                      CNutrientFormatOption::kApplyCookedYield |
                                          CNutrientFormatOption::kApplyLosses,
                                      CNutrientFormatOption::kComputedOnly);
        return serving->GetNutrientValue(nutrientKey, request);
    }
    double sum = 0;
    bool any = false;
    for (int i = 0; i < items->GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = items->GetFoodlistItem(i);
        if (item == nullptr || !item->IsIncludedInAnalysis())
            continue;
        // Uses computed values only, unlike ShowSumOfRows, which accepts stored ones as the amount
        // cells do. The two loops look alike but answer different columns, so merging them would
        // shift either the shares or the amount.
        CNutrientFormatOption request(
            item->GetAmount(), CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses,
            CNutrientFormatOption::kComputedOnly);
        const double value = item->GetNutrientValue(nutrientKey, request);
        if (value >= 0) {
            sum += value;
            any = true;
        }
    }
    // Items without a value are skipped: 2.5, -1 and 4 add up to 6.5. Only when no item has a
    // value is the result -1, which keeps missing data apart from a true 0.
    return any ? sum : -1;
}

void CSingleNutrientReportHandler::UpdateColumns(CXTPReportControl* control)
{
    // Without a nutrient the columns are emptied, and UpdateRecords stops at the same test.
    if (m_nutrientKey < 0) {
        RebuildColumns(*this, control, {}, true);
        return;
    }
    // Worked out once, ahead of the columns, because the percent and the bar column both measure
    // against it. It is fixed in them when they are made, so a change in the food needs new
    // columns as well as new rows.
    const double total = GetTotalNutrientValue(m_nutrientKey);
    std::vector<IColumnProperties*> columns;
    // The order matters: name, quantity, measure, amount, percent and bar become columns 0 to 5.
    // ScaleRow, ShowSumOfRows, ShareSubRecipeRows and the total row use these numbers, and the
    // drawing methods expect the bar in the last place.
    for (const int entry : {kFoodlistColumnItemName, kFoodlistColumnQuantity, kFoodlistColumnMeasure})
        columns.push_back(CreateFoodlistDisplayColumn(entry, GetItem()));
    columns.push_back(new (std::nothrow) CFoodlistNutrientAmtColumnProperties(m_nutrientKey, false, true));
    columns.push_back(new (std::nothrow)
                          CFoodlistNutrientPercentColumnProperties(m_nutrientKey, total, true));
    columns.push_back(new (std::nothrow)
                          CFoodlistNutrientPercentBarGraphColumnProperties(m_nutrientKey, total));
    // One failed allocation drops the whole set; deleting the null entry does no harm. The control
    // keeps the columns it had, since RebuildColumns has not been called yet.
    if (std::find(columns.begin(), columns.end(), nullptr) != columns.end()) {
        for (IColumnProperties* column : columns)
            delete column;
        mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
        return;
    }
    if (!RebuildColumns(*this, control, std::move(columns), true))
        return;
    // The bars take the width the other columns leave.
    CXTPReportColumns* shown = control->GetColumns();
    if (shown->GetCount() > 0)
        shown->GetAt(shown->GetCount() - 1)->SetAutoSize(true);
}

void CSingleNutrientReportHandler::UpdateRecords(CXTPReportControl* control)
{
    // The rows go first because their bars refer to the items, then each item goes before the food
    // it was made from. Another order would leave something pointing at a deleted object.
    control->ResetContent(false);
    m_analysisItem.reset();
    m_copy.reset();
    m_wholeItem.reset();
    m_wholeCopy.reset();
    if (m_nutrientKey < 0 || GetColumnCount() == 0)
        return;
    // The item and its clone are stored in members, not locals, as the rows still ask their items
    // for values after this method has returned.
    m_analysisItem = CreateAnalysisItem(m_copy);
    if (!m_analysisItem)
        return;
    CXTPReportRecord* itemRecord = ItemRecord(*this, *m_analysisItem, GetColumnCount());
    // The serving's item is new at every build: its row is found again by a
    // key of its own, so that it stays open or closed as the user left it
    // and a printed section can take that from the open window.
    if (itemRecord->GetItemCount() > 0)
        itemRecord->GetItem(0)->SetItemData(kServingRowKey);
    control->AddRecord(itemRecord);
    if (CFoodlist* items = m_analysisItem->GetFoodlist()) {
        CFoodlistReport::AddFoodlistRows(*this, control, itemRecord, *items, false, nullptr);
        // The order of these steps counts: the rows must exist before they are summed or scaled.
        // Only a recipe has its serving amount replaced by the sum; other items keep the amount
        // that their own cell gave.
        if (dynamic_cast<CRecipe*>(m_analysisItem->GetFood()) != nullptr)
            ShowSumOfRows(*itemRecord, *items);
        ShareSubRecipeRows(*itemRecord, true);
    }

    // The whole item's quantity, measure and amount under "Total".
    CBaseFoodInterface* item = GetItem();
    m_wholeItem = CreateTotalItem(m_wholeCopy);
    // The total row is filled up to the amount, so its percent and bar stay blank. If no whole
    // item can be made, the row still appears, with its title alone.
    const int amountColumn = 3;
    CXTPReportRecord* total = m_wholeItem ? ItemRecord(*this, *m_wholeItem, amountColumn + 1)
                                          : ItemRecord(*this, *m_analysisItem, 0);
    // A recipe's rows above give one serving: its total, of the whole
    // recipe, says so, so that nobody takes it for the sum of those rows.
    auto* recipe = dynamic_cast<CRecipe*>(item);
    std::string title = recipe != nullptr ? "Total (Whole Recipe)" : "Total";
    if (recipe != nullptr && recipe->HasYieldAdjustments())
        title = "Total (Whole Recipe; Recipe Yield Adjustments are not applied)";
    // The cast relies on ItemRecord, which makes text cells only, and on the test above that there
    // is at least one column.
    static_cast<CXTPReportRecordItemText*>(total->GetItem(0))->SetValue(QString::fromStdString(title));
    const int priority = control->GetRecords()->GetCount() + 1;
    const QString noData = QString::fromStdString(ReportPreferences().NoDataString);
    for (int c = 0; c < total->GetItemCount(); ++c) {
        CXTPReportRecordItem* cell = total->GetItem(c);
        cell->SetSortPriority(priority);
        cell->SetItemData(0);
        cell->SetBackgroundColor(Qt::white);
        // Missing data is recognised by the cell's text matching the preferences' no-data string,
        // so the cell must be filled before this test.
        if (c == amountColumn)
            cell->SetTextColor(cell->GetCaption(nullptr) == noData ? kFlaggedTotal : QColor(Qt::black));
    }
    control->AddRecord(total);
    // A derived handler can add its own rows here, below the total; the person's handler adds its
    // average this way. Opening the tree comes last so that it covers those rows too.
    AddSummaryRows(control, *m_analysisItem);
    ExpandAll(control->GetRecords());
}

void CSingleNutrientReportHandler::ShowSumOfRows(CXTPReportRecord& serving, CFoodlist& items)
{
    // The serving's item weighs its raw grams, which the recipe would take
    // at its cooked density: its row reads what its rows add up to instead,
    // each asked as its amount cell asks, so the rows make up the serving.
    constexpr int kAmountColumn = 3;
    if (serving.GetItemCount() <= kAmountColumn)
        return;
    auto* cell = dynamic_cast<CXTPReportRecordItemText*>(serving.GetItem(kAmountColumn));
    if (cell == nullptr)
        return;
    double sum = 0;
    bool incomplete = false;
    bool any = false;
    for (int i = 0; i < items.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = items.GetFoodlistItem(i);
        if (item == nullptr || !item->IsIncludedInAnalysis())
            continue;
        CNutrientFormatOption request(
            item->GetAmount(), CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses,
            CNutrientFormatOption::kStoredElseComputed);
        const double value = item->GetNutrientValue(m_nutrientKey, request);
        // An item with no value at all also makes the sum incomplete. Amounts of 3, -1 and 4 show
        // as 7, with "> " in front if the preferences flag missing values. The flag is read after
        // the value, because the call fills it in.
        incomplete = incomplete || request.Incomplete || value < 0;
        if (value >= 0) {
            sum += value;
            any = true;
        }
    }
    // With nothing to add up, the cell keeps the text it got when the row was built.
    if (!any)
        return;
    std::string text = FormatNutrientValueText(sum, -1, false);
    if (ReportPreferences().FlagMissingValues && incomplete)
        text = "> " + text;
    cell->SetValue(QString::fromStdString(text));
}

void CSingleNutrientReportHandler::ShareSubRecipeRows(CXTPReportRecord& record, bool isServing)
{
    // A sub-recipe's row reads the grams the recipe takes of it, cooked, with
    // its own moisture and fat losses; its own rows read their amounts in its
    // whole raw batch. One screen, one basis: its rows are scaled to its
    // row, so that their amounts and shares add up to its amount and share.
    constexpr int kBarColumn = 5;
    CXTPReportRecords* children = record.GetChilds();
    if (children == nullptr || children->GetCount() == 0 || record.GetItemCount() <= kBarColumn)
        return;
    // Gives null for a row that is too short or whose last cell holds no bar of this kind, so each
    // use below has to test for it.
    const auto barOf = [](CXTPReportRecord& row) {
        return row.GetItemCount() > kBarColumn
                   ? dynamic_cast<CFoodlistNutrientPercentBarGraphColumnItemProperties*>(
                         GetBarItem(row.GetItem(kBarColumn)))
                   : nullptr;
    };
    CFoodlistNutrientPercentBarGraphColumnItemProperties* own = barOf(record);
    double sum = 0;
    for (int i = 0; i < children->GetCount(); ++i) {
        // Rows below zero have no value and must not lower the sum.
        CFoodlistNutrientPercentBarGraphColumnItemProperties* bar = barOf(*children->GetAt(i));
        if (bar != nullptr && bar->GetValue() > 0)
            sum += bar->GetValue();
    }
    // The serving's row is already the sum of its rows.
    if (!isServing && own != nullptr && own->GetValue() >= 0 && sum > 0) {
        // If the sub-recipe's row has 30 and its own rows 40 and 20, the factor is 30 / 60 = 0.5
        // and the rows become 20 and 10. A sum of 0 never gets here, which rules out a division by
        // zero.
        const double factor = own->GetValue() / sum;
        for (int i = 0; i < children->GetCount(); ++i) {
            CXTPReportRecord* child = children->GetAt(i);
            CFoodlistNutrientPercentBarGraphColumnItemProperties* bar = barOf(*child);
            if (bar == nullptr || bar->GetValue() < 0)
                continue;
            ScaleRow(*child, *bar, factor);
        }
    }
    // The deeper levels come after this one is scaled, since each takes its parent's new value as
    // its goal. If the row that went from 40 to 20 has rows adding up to 80, their factor is 0.25.
    // Going from the bottom up would match them to a value that changes afterwards.
    for (int i = 0; i < children->GetCount(); ++i)
        ShareSubRecipeRows(*children->GetAt(i), false);
}

std::unique_ptr<CFoodlistItem>
CSingleNutrientReportHandler::CreateTotalItem(std::unique_ptr<CBaseFoodInterface>& copy)
{
    CBaseFoodInterface* item = GetItem();
    // The yield adjustments are cleared on a clone, so the recipe in the document stays as the
    // user set it. The clone is handed back through the parameter, because the caller must keep it
    // for as long as the item.
    copy = item != nullptr ? item->Clone() : nullptr;
    if (!copy)
        return nullptr;
    if (auto* recipe = dynamic_cast<CRecipe*>(copy.get()))
        recipe->ClearYieldAdjustments();
    return CreateRecipeItemForFood(1.0, kWholeItemMeasure, *copy);
}

void CSingleNutrientReportHandler::DrawColumnHeader(QPainter* painter, CXTPReportColumn* column,
                                                    const QRect& rect, CXTPReportPaintManager& manager)
{
    // Only the last column has a scale. The test for 1 or more keeps a lone first column from
    // being taken for the bar column.
    if (column != nullptr && column->GetItemIndex() >= 1 && column->GetItemIndex() == GetColumnCount() - 1)
        m_drawer.DrawScale(painter, rect, manager.GetCaptionFont(), true);
}

// True means that the bar cell has been drawn here; for every other cell the answer is false and
// nothing is painted.
bool CSingleNutrientReportHandler::DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS& args,
                                                   XTP_REPORTRECORDITEM_METRICS&)
{
    if (args.column == nullptr || args.column->GetItemIndex() < 1 ||
        args.column->GetItemIndex() != GetColumnCount() - 1)
        return false;
    m_drawer.DrawCell(args);
    return true;
}

std::string CSingleNutrientReportHandler::GetReportText(char separator)
{
    return GetColumnHandler()->GetCaptionLine(separator) + "\r\n" +
           CUlvoView::GetReportControlText(GetReportControl(), separator, 0, GetColumnCount(), 0);
}

std::string CSingleNutrientReportHandler::GetTitledReportText(char separator)
{
    return "Single Nutrient Report\r\n" + GetReportText(separator) + "\r\n\r\n";
}

std::unique_ptr<CFoodlistItem>
CRecipeSingleNutrientReportHandler::CreateAnalysisItem(std::unique_ptr<CBaseFoodInterface>& copy)
{
    CBaseFoodInterface* item = GetItem();
    if (item == nullptr)
        return nullptr;
    copy = item->Clone();
    // The cast gives null both for a failed clone and for an item that is not a recipe, so one
    // test covers the two cases.
    auto* recipe = dynamic_cast<CRecipe*>(copy.get());
    if (recipe == nullptr)
        return nullptr;
    // Must come before the serving weight is read, so that the weight is that of the recipe
    // without its adjustments.
    recipe->ClearYieldAdjustments();
    return CreateRecipeItemForFood(recipe->GetRawServingWeight(), kGramMeasure, *copy);
}

// ---------------------------------------------------------------- form

CSingleNutrientReportFormView::CSingleNutrientReportFormView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kSelectNutrientPane));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kNutrientList));
    // The names run down and wrap into further columns, so a long list scrolls sideways and needs
    // no vertical bar.
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelectionChanged(); });
}

void CSingleNutrientReportFormView::OnInitialUpdate()
{
    FillNutrientList();
    if (m_pane != nullptr)
        m_pane->SetTitle(QStringLiteral("Select Nutrient To Analyze:"));
}

void CSingleNutrientReportFormView::FillNutrientList()
{
    // Clearing the list and setting its row both signal a change of row. The flag makes
    // OnSelectionChanged ignore them; otherwise filling the list would rebuild the report.
    m_filling = true;
    // The row number is kept across the refill, not the nutrient. An empty list reports -1, which
    // becomes 0.
    int index = std::max(0, m_list->currentRow());
    m_list->clear();
    int longest = 1;
    int widestText = 0;
    for (const int key : CBarGraphReportHandler::NutrientKeys()) {
        const std::string name = vdk::GetNutrientDisplayName(key, false, nullptr);
        auto* row = new QListWidgetItem(QString::fromStdString(name), m_list);
        row->setData(Qt::UserRole, key);
        QFont font = m_list->font();
        if (IsNutrientCategoryKey(key)) {
            font.setBold(true);
            row->setFont(font);
        }
        longest = std::max(longest, static_cast<int>(name.size()));
        widestText = std::max(widestText, QFontMetrics(font).horizontalAdvance(row->text()));
    }
    // The columns of the list: half the longest name in "M" widths, and never
    // narrower than the widest name as this font draws it (with a proportional
    // font the "M" rule alone cuts names such as "Calories from Saturated Fat").
    const QFontMetrics metrics(m_list->font());
    // With 28 letters and an "M" of 10 pixels the first rule gives 140; a widest name of 150 and
    // an average letter of 6 give 162, which wins.
    const int width = std::max(metrics.horizontalAdvance(QLatin1Char('M')) * longest / 2,
                               widestText + metrics.averageCharWidth() * 2);
    m_list->setGridSize(QSize(std::max(1, width), QFontMetrics(m_list->font()).height() + 2));
    if (m_list->count() > 0) {
        // A list that became shorter moves the choice to its last row. If that lands on a heading,
        // the row below is taken: at the first fill, a heading in row 0 leads to row 1.
        index = std::min(index, m_list->count() - 1);
        if (IsNutrientCategoryKey(m_list->item(index)->data(Qt::UserRole).toInt()) &&
            index + 1 < m_list->count())
            ++index;
        m_list->setCurrentRow(index);
        // Set by hand, because the selection handler is switched off here and would not record it.
        m_selected = m_list->item(index)->data(Qt::UserRole).toInt();
    }
    m_filling = false;
}

void CSingleNutrientReportFormView::SetSelectedNutrient(int key)
{
    // A key that is not in the list leaves the choice as it is. Moving to another row runs
    // OnSelectionChanged just as a click does, so it can refresh the view.
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(Qt::UserRole).toInt() == key) {
            m_list->setCurrentRow(row);
            return;
        }
    }
}

void CSingleNutrientReportFormView::OnSelectionChanged()
{
    if (m_filling)
        return;
    int row = m_list->currentRow();
    if (row < 0)
        return;
    int key = m_list->item(row)->data(Qt::UserRole).toInt();
    if (IsNutrientCategoryKey(key) && row + 1 < m_list->count()) {
        // A heading stands for the nutrient below it.
        m_filling = true;
        // The move would call this method again, so it is muted for that moment, and the key is
        // then read from the new row.
        m_list->setCurrentRow(row + 1);
        m_filling = false;
        key = m_list->item(row + 1)->data(Qt::UserRole).toInt();
    }
    // Choosing the nutrient already shown costs no rebuild, and this includes a click on the
    // heading right above it. A heading that is last, or is followed by another heading, has no
    // nutrient to show.
    if (key < 0 || key == m_selected || IsNutrientCategoryKey(key))
        return;
    // Must be stored before the view is updated, because OnUpdate reads the choice back from this
    // form.
    m_selected = key;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_view != nullptr)
        m_view->OnUpdate(nullptr, static_cast<long>(kUpdateColumnsHint), nullptr);
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- frame

CReportControlView* CSingleNutrientReportChildFrame::GetDockedView()
{
    return dynamic_cast<CReportControlView*>(GetActiveView());
}

void CSingleNutrientReportChildFrame::CreatePanes()
{
    GetDockingPaneManager()
        ->CreatePane(kSelectNutrientPane, 140, toolkit::xtpPaneDockTop)
        ->SetOptions(GetPaneOptions(0));
}

void CSingleNutrientReportChildFrame::ShowOptions(CSingleNutrientReportView* view)
{
    // The view is remembered before the pane is shown, since FillPane prefers it to the active
    // view. A pane that already has a form is left alone, so repeated calls do not make a second
    // one.
    m_view = view;
    CXTPDockingPane* pane = GetDockingPaneManager()->FindPane(kSelectNutrientPane);
    if (pane != nullptr && pane->GetChild() == nullptr)
        GetDockingPaneManager()->ShowPane(pane);
}

bool CSingleNutrientReportChildFrame::FillPane(CXTPDockingPane* pane)
{
    if (pane->GetID() != kSelectNutrientPane)
        return true;
    CSingleNutrientReportView* view =
        m_view != nullptr ? m_view : dynamic_cast<CSingleNutrientReportView*>(GetActiveView());
    // Without a view the form would have nothing to refresh, so none is made and the pane is
    // reported as not filled.
    if (view == nullptr)
        return false;
    m_form = new CSingleNutrientReportFormView;
    // View and pane are set before OnInitialUpdate, which writes the pane's title. The view learns
    // of the form too, and from then on GetNutrientKey answers with the form's choice.
    m_form->SetReportView(view);
    m_form->SetPane(pane);
    view->SetFormView(m_form);
    pane->Attach(m_form);
    m_form->OnInitialUpdate();
    return true;
}

// ---------------------------------------------------------------- views

CSingleNutrientReportView::CSingleNutrientReportView()
{
    BeginMessageMap();
    // The export commands are registered together with an update handler that keeps them enabled,
    // whatever the report shows.
    AddGraphExportCommands(
        [this](int id, std::function<void()> handler) { OnCommand(id, std::move(handler)); },
        [this](int id) { OnUpdateCommandUI(id, [](mfc::CCmdUI* ui) { ui->Enable(true); }); }, *this);
}

CBaseFoodInterface* CSingleNutrientReportView::GetAnalysisBaseFood()
{
    CSingleNutrientReportHandler* handler = GetReportHandler();
    return handler != nullptr ? handler->GetItem() : nullptr;
}

int CSingleNutrientReportView::GetNutrientKey()
{
    // The form's choice goes before the handler's key; the key counts only while there is no form,
    // and -1 stands for neither.
    if (m_form != nullptr)
        return m_form->GetSelectedNutrient();
    CSingleNutrientReportHandler* handler = GetReportHandler();
    return handler != nullptr ? handler->GetNutrientKey() : -1;
}

int CSingleNutrientReportView::GetShownNutrientKey() const
{
    // Reading the handler's key asks for the handler, which its owners give
    // only non-const; nothing is changed.
    return const_cast<CSingleNutrientReportView*>(this)->GetNutrientKey();
}

void CSingleNutrientReportView::OnInitialUpdate()
{
    SetParentFrame(GetParentFrame());
    CSingleNutrientReportHandler* handler = GetReportHandler();
    if (handler != nullptr) {
        // The handler is tied to the control and the document before the base class starts up and
        // before the refresh below, which fills that control.
        handler->SetPrintView(this);
        handler->Attach(GetReportControl(), GetDocument(), this);
    }
    CReportsReportControlView::OnInitialUpdate();
    if (auto* frame = dynamic_cast<CSingleNutrientReportChildFrame*>(GetParentFrame()))
        frame->ShowOptions(this);
    // The first build takes its nutrient from GetSingleNutrientKey; later ones go through
    // OnUpdate, which prefers the form's choice.
    if (handler != nullptr)
        handler->RefreshForNutrient(GetReportControl(), GetSingleNutrientKey(GetDocument()),
                                    kUpdateColumnsHint);
    UpdateFrameTitle(this);
}

void CSingleNutrientReportView::OnUpdate(mfc::CView*, long hint, mfc::CObject*)
{
    CSingleNutrientReportHandler* handler = GetReportHandler();
    if (handler == nullptr)
        return;
    int key = handler->GetNutrientKey();
    if (m_form != nullptr) {
        // Refilling keeps the row number, so if the order of the nutrients changed, the same row
        // may now name another one. The old key is therefore selected again afterwards and then
        // read back, because a nutrient no longer in the list leaves the form on a different one.
        const int chosen = m_form->GetSelectedNutrient();
        m_form->FillNutrientList();
        m_form->SetSelectedNutrient(chosen);
        key = m_form->GetSelectedNutrient();
    }
    CReportControl* control = GetReportControl();
    // The open and closed rows are noted before the rebuild, which opens everything, and are put
    // back after it. An empty report has no state to save, and -1 marks that.
    const int token = control->GetRows()->GetCount() > 0 ? m_tree.SaveTreeState(control) : -1;
    // The columns hint is added to whatever the caller sent, since the percent and bar columns
    // carry the old total until they are rebuilt.
    handler->RefreshForNutrient(control, key, static_cast<std::uint32_t>(hint) | kUpdateColumnsHint);
    if (token != -1)
        m_tree.RestoreTreeState(control, token);
    UpdateFrameTitle(this);
}

void CSingleNutrientReportView::UpdateFrameTitle(mfc::CView*)
{
    mfc::CFrameWnd* frame = GetParentFrame();
    // A changed document named Soup gives "Single Nutrient: Soup *".
    if (frame != nullptr && GetDocument() != nullptr)
        frame->SetWindowText("Single Nutrient: " + GetDocument()->GetTitle() +
                             (GetDocument()->IsModified() ? " *" : ""));
}

std::string CSingleNutrientReportView::GetReportText(char separator)
{
    CSingleNutrientReportHandler* handler = GetReportHandler();
    return handler != nullptr ? handler->GetReportText(separator) : std::string();
}

int GetSingleNutrientKey(mfc::CDocument* document)
{
    // The candidates are the same keys, in the same order, that the form lists, so the key is
    // looked for among the entries a user can see there.
    CLongVector nutrientsToView;
    for (const int key : CBarGraphReportHandler::NutrientKeys())
        nutrientsToView.Add(key);
    return FindSingleNutrientKey(document, nutrientsToView, -1);
}
