/*
 * Sets up the columns and rows of a foodlist's item report. MakeFoodlistColumns allocates the
 * columns and RebuildColumns takes them over and installs them. A person's diet is treated
 * differently: it gets a check box column in front and no item filter.
 */
#include "reports/framework/FoodlistRecords.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "persons/Person.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/framework/FoodlistNutrientColumns.h"
#include "reports/framework/FoodlistReport.h"

#include <memory>

// Takes ownership of all pointers in the vector, also when it fails. If the third of five columns
// cannot be added, the first two stay, the other three are freed, and the result is false after a
// message.
bool RebuildColumns(CReportControlHandler& handler, CXTPReportControl* control,
                    std::vector<IColumnProperties*> columns, bool firstIsTree)
{
    // Widths are read before Clear removes the columns they belong to.
    const int token = handler.SaveColumnWidths(control->GetColumns());
    control->GetColumns()->Clear();
    CColumnHandler* columnHandler = handler.GetColumnHandler();
    columnHandler->RemoveAll();
    bool complete = true;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::unique_ptr<IColumnProperties> column(columns[i]);
        // After the first failure the loop goes on only to free the remaining columns.
        if (!complete || !column) {
            complete = false;
            continue;
        }
        if (i == 0 && firstIsTree) {
            column->SetTreeColumn(true);
        }
        if (columnHandler->AddColumn(control, column.get(), false, true, false, true) == -1) {
            complete = false;
            continue;
        }
        // Given up only once AddColumn has succeeded; until then the column is freed here.
        column.release();
    }
    handler.RestoreColumnWidths(control->GetColumns(), token);
    if (!complete)
        mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
    return complete;
}

// The caller owns the returned columns and should pass them on to RebuildColumns. Entries without
// a display column and nutrient category keys are left out, so the result can be empty.
std::vector<IColumnProperties*> MakeFoodlistColumns(const std::vector<int>& entries,
                                                    const std::vector<int>& nutrientKeys,
                                                    CBaseFoodInterface* food)
{
    std::vector<IColumnProperties*> columns;
    for (int entry : entries) {
        if (CFoodlistColumnProperties* column = CreateFoodlistDisplayColumn(entry, food)) {
            columns.push_back(column);
        }
    }
    for (int key : nutrientKeys) {
        if (!IsNutrientCategoryKey(key)) {
            // With label rounding off, these captions never get the asterisk.
            columns.push_back(new CFoodlistNutrientAmtColumnProperties(key, false, true));
        }
    }
    return columns;
}

void CFoodlistItemsReportHandler::UpdateColumns(CXTPReportControl* control)
{
    std::vector<IColumnProperties*> columns = MakeFoodlistColumns(m_entries, m_nutrientKeys, m_food);
    // The empty case must leave here, because front() below needs a column.
    if (!IsPersonsDiet() || columns.empty()) {
        RebuildColumns(*this, control, std::move(columns), true);
        return;
    }
    // The days' check boxes stay in front; the tree is drawn in the first
    // column after them.
    columns.front()->SetTreeColumn(true);
    // Inserted after the tree column is marked, so firstIsTree is false; true would mark the check
    // boxes instead.
    columns.insert(columns.begin(), new CIntakeItemCheckBoxColumnProperties);
    RebuildColumns(*this, control, std::move(columns), false);
}

bool CFoodlistItemsReportHandler::AppliesItemFilter(const CFoodlistItem& item) const
{
    return !IsPersonsDiet() && CReportControlHandler::AppliesItemFilter(item);
}

bool CFoodlistItemsReportHandler::IsPersonsDiet() const
{
    return m_food != nullptr && m_food->GetDataType() == CPerson::kDataType;
}

void CFoodlistItemsReportHandler::UpdateRecords(CXTPReportControl* control)
{
    // The old rows go first, so without a food or foodlist the report stays empty.
    control->ResetContent(false);
    CFoodlist* foodlist = m_food != nullptr ? m_food->GetFoodlist() : nullptr;
    if (foodlist != nullptr) {
        // Nothing changes while the rows are built: the recipes keep their
        // sums for the cells that ask the same nutrient again (text, colour).
        CFoodlistAnalysisScope scope;
        CFoodlistReport::AddFoodlistRows(*this, control, nullptr, *foodlist, false, nullptr);
    }
}
