#include "reports/framework/FoodlistRecords.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/records/NutrientListOrder.h"
#include "reports/framework/FoodlistNutrientColumns.h"

#include <memory>

bool RebuildColumns(CReportControlHandler& handler, CXTPReportControl* control,
                    std::vector<IColumnProperties*> columns, bool firstIsTree)
{
    const int token = handler.SaveColumnWidths(control->GetColumns());
    control->GetColumns()->Clear();
    CColumnHandler* columnHandler = handler.GetColumnHandler();
    columnHandler->RemoveAll();
    bool complete = true;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::unique_ptr<IColumnProperties> column(columns[i]);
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
        column.release();
    }
    handler.RestoreColumnWidths(control->GetColumns(), token);
    if (!complete)
        mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
    return complete;
}

void AddFoodlistRecords(IReportControlHandlerEx& handler, CXTPReportRecords* records, CFoodlist& foodlist,
                        bool topLevel)
{
    const bool keepCaptions = topLevel && handler.KeepItemCaptions();
    for (int i = 0; i < foodlist.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = foodlist.GetFoodlistItem(i);
        if (item == nullptr || (handler.AppliesItemFilter(*item) && !handler.IsItemIncluded(*item))) {
            continue;
        }
        CFoodlist* children = item->IsFoodlist() ? item->GetFoodlist() : nullptr;
        const int mode = children != nullptr ? children->GetDisplayMode() : 0;
        if (mode == kFoodlistShowItemsOnly) {
            // The sub-recipe's items stand where its own row would have been.
            AddFoodlistRecords(handler, records, *children, topLevel);
            continue;
        }
        auto* record = new CXTPReportRecord;
        for (int c = 0; c < handler.GetColumnCount(); ++c) {
            auto* cell = new CXTPReportRecordItemText;
            record->AddItem(cell);
            if (auto* column = dynamic_cast<CFoodlistColumnProperties*>(handler.GetColumnProperties(c))) {
                column->FillRecordItem(*item, cell, keepCaptions && c > 0);
            }
        }
        records->Add(record);
        if (children != nullptr && mode != kFoodlistShowRowOnly) {
            AddFoodlistRecords(handler, record->GetChilds(), *children, false);
            record->SetExpanded(true);
        }
    }
}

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
            columns.push_back(new CFoodlistNutrientAmtColumnProperties(key, false, true));
        }
    }
    return columns;
}

void CFoodlistItemsReportHandler::UpdateColumns(CXTPReportControl* control)
{
    RebuildColumns(*this, control, MakeFoodlistColumns(m_entries, m_nutrientKeys, m_food), true);
}

void CFoodlistItemsReportHandler::UpdateRecords(CXTPReportControl* control)
{
    control->ResetContent(false);
    CFoodlist* foodlist = m_food != nullptr ? m_food->GetFoodlist() : nullptr;
    if (foodlist != nullptr) {
        // Nothing changes while the rows are built: the recipes keep their
        // sums for the cells that ask the same nutrient again (text, colour).
        CFoodlistAnalysisScope scope;
        AddFoodlistRecords(*this, control->GetRecords(), *foodlist);
    }
}
