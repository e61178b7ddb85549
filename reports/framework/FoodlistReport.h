#pragma once
// The records of foodlist reports: one record per item with one cell per
// column of the handler (each filled by its column; the first cell carries
// the item's own key), the items of sub-recipes, meals and intakes as child
// records. A foodlist shown in display mode 1 gives no row of its own (its
// items stand in its place); in mode 2 its row is not expanded.
//
// The rows are numbered in the order they are made (an item before its
// children) from 0 for each build. The numbers are handed back rather than
// written into the items: building a report never changes the document.

#include "foundation/types/LongVector.h"
#include "reports/framework/ReportHandler.h"

#include <map>

class CFoodlist;
class CFoodlistItem;
class CXTPReportControl;
class CXTPReportRecord;
class CXTPReportRecordItem;

// Display modes of a sub-recipe's foodlist in item reports: its items in
// place of its own row, or its own row without its items; any other mode
// shows the row with its items below it.
constexpr int kFoodlistShowItemsOnly = 1;
constexpr int kFoodlistShowRowOnly = 2;

class CFoodlistReport
{
public:
    virtual ~CFoodlistReport() = default;

    // The row order of each shown item (own key → number), filled while
    // the build runs when given.
    using DisplayOrders = std::map<int, int>;

    // With asOneRecord one record for the item with its children; else the
    // rows of the item's own foodlist: with loadedOnly only items whose food
    // is loaded, with seenKeys each referenced food once (the list is shared
    // between calls), with a nutrient key sorted by that nutrient first.
    static void AddItem(IReportControlHandlerEx& handler, CXTPReportControl* control, CFoodlistItem* item,
                        bool asOneRecord, bool loadedOnly, int sortNutrientKey, CLongVector* seenKeys,
                        DisplayOrders* orders = nullptr);
    // The rows of a foodlist (the whole document's items); numbered from 0.
    static bool AddFoodlistRows(IReportControlHandlerEx& handler, CXTPReportControl* control,
                                CXTPReportRecord* parent, CFoodlist& foodlist, bool loadedOnly,
                                CLongVector* seenKeys, DisplayOrders* orders = nullptr);
    // Items left out of the analysis get no row unless the handler applies
    // no item filter.
    static bool IsItemShown(IReportControlHandlerEx& handler, CFoodlistItem& item);
    // A cell of the column filled for the item; appended to the record for
    // columns after the first. The sort priority is set unless -1.
    static CXTPReportRecordItem* AddCell(CXTPReportRecord* record, CFoodlistItem& item,
                                         IColumnProperties* columnProperties, int columnIndex,
                                         int sortPriority, bool keepCaption);
    static void FillRecord(IReportControlHandlerEx& handler, CXTPReportRecord* record, CFoodlistItem& item,
                           int sortPriority, bool keepCaptions);

private:
    struct Build
    {
        IReportControlHandlerEx& handler;
        CXTPReportControl* control;
        DisplayOrders* orders;
        int counter = 0;
    };
    static bool AddItemRecord(Build& build, CXTPReportRecord* parent, CFoodlistItem& item);
    // Says on an expanded sub-recipe's row, when its items are raw amounts
    // that do not make it, what they weigh and what raw weight makes the row.
    static void NoteRawItems(CXTPReportRecord* record, CFoodlistItem& item, CFoodlist& foodlist);
    static bool AddFoodlistChildren(Build& build, CXTPReportRecord* parent, CFoodlistItem& item,
                                    bool loadedOnly, int sortNutrientKey, CLongVector* seenKeys);
    static bool AddRows(Build& build, CXTPReportRecord* parent, CFoodlist& foodlist, bool loadedOnly,
                        CLongVector* seenKeys);
};
