#pragma once
// Building the rows of foodlist reports, and the report of a food's items
// with the display columns and one amount column per nutrient.

#include "reports/framework/FoodlistColumns.h"
#include "reports/framework/ReportHandler.h"
#include "reports/framework/ReportSectionList.h"

#include <vector>

class CBaseFoodInterface;
class CFoodlist;

// The column rebuild of the handlers: the widths are kept across it, the
// control's columns and the handler's column objects are cleared, then each
// given column is added in order (the first drawing the tree when asked).
// The columns are taken over; when one cannot be made the rebuild stops,
// the rest are freed, the column message is shown and false is answered
// (the columns added so far stay, with their kept widths).
bool RebuildColumns(CReportControlHandler& handler, CXTPReportControl* control,
                    std::vector<IColumnProperties*> columns, bool firstIsTree);

// Display modes of a sub-recipe's foodlist in item reports: its items in
// place of its own row, or its own row without its items; any other mode
// shows the row with its items below it.
constexpr int kFoodlistShowItemsOnly = 1;
constexpr int kFoodlistShowRowOnly = 2;

// One record per item of the foodlist that the handler admits, one cell per
// column of the handler, each filled by its column; a sub-recipe's items
// become its child records (shown expanded) as its display mode says.
void AddFoodlistRecords(IReportControlHandlerEx& handler, CXTPReportRecords* records, CFoodlist& foodlist,
                        bool topLevel = true);

// The items of a food's foodlist (a recipe) under the chosen display
// columns followed by one amount column per nutrient key (category keys are
// left out).
class CFoodlistItemsReportHandler : public CReportControlHandler, public IFoodlistDisplayColumnsHandler
{
public:
    explicit CFoodlistItemsReportHandler(CBaseFoodInterface* food) : m_food(food) {}
    // The food whose items are shown (a document's item may be replaced).
    void SetFood(CBaseFoodInterface* food) { m_food = food; }
    void SetDisplayColumns(std::vector<int> entries) override { m_entries = std::move(entries); }
    void SetNutrientKeys(std::vector<int> keys) { m_nutrientKeys = std::move(keys); }
    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;

private:
    CBaseFoodInterface* m_food;
    std::vector<int> m_entries;
    std::vector<int> m_nutrientKeys;
};

// The columns of CFoodlistItemsReportHandler, for handlers of other bases.
std::vector<IColumnProperties*> MakeFoodlistColumns(const std::vector<int>& entries,
                                                    const std::vector<int>& nutrientKeys,
                                                    CBaseFoodInterface* food);
