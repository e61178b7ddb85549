#pragma once
// The column rebuild of foodlist reports, and the report of a food's items
// with the display columns and one amount column per nutrient (its rows are
// those of CFoodlistReport, which honours a sub-recipe's display mode).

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

// The items of a food's foodlist (a recipe) under the chosen display
// columns followed by one amount column per nutrient key (category keys are
// left out).
//
// A person's diet log shows its days, their meals and the foods eaten as the
// days' and meals' display modes place them (a level shown collapsed gives no
// rows of its own: its items stand in its place). Every item has its row,
// counted in the analysis or not, and a check box in front of the columns
// says on each day's row whether the day counts.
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
    bool AppliesItemFilter(const CFoodlistItem& item) const override;

private:
    bool IsPersonsDiet() const;

    CBaseFoodInterface* m_food;
    std::vector<int> m_entries;
    std::vector<int> m_nutrientKeys;
};

// The columns of CFoodlistItemsReportHandler, for handlers of other bases.
std::vector<IColumnProperties*> MakeFoodlistColumns(const std::vector<int>& entries,
                                                    const std::vector<int>& nutrientKeys,
                                                    CBaseFoodInterface* food);
