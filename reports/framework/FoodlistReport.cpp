/*
 * Turns the items of a foodlist into report records, walking down through nested foodlists. An
 * entry point bundles the handler, the control and the optional order map into a Build, which goes
 * by reference through the recursion, so one row counter runs across the levels. AddRows picks
 * which items of a list are shown, and AddItemRecord makes the row of one item and calls AddRows
 * again for what lies below it. The cells come from the handler's columns, and a parent of null
 * means the row goes straight into the control.
 */
#include "reports/framework/FoodlistReport.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/types/NutrientFormatOption.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/framework/FoodlistColumns.h"

#include <QRegularExpression>
#include <QString>

#include <cmath>

void CFoodlistReport::AddItem(IReportControlHandlerEx& handler, CXTPReportControl* control,
                              CFoodlistItem* item, bool asOneRecord, bool loadedOnly, int sortNutrientKey,
                              CLongVector* seenKeys, DisplayOrders* orders)
{
    if (item == nullptr || control == nullptr)
        return;
    Build build{handler, control, orders};
    if (asOneRecord)
        AddItemRecord(build, nullptr, *item);
    else
        AddFoodlistChildren(build, nullptr, *item, loadedOnly, sortNutrientKey, seenKeys);
}

bool CFoodlistReport::AddFoodlistRows(IReportControlHandlerEx& handler, CXTPReportControl* control,
                                      CXTPReportRecord* parent, CFoodlist& foodlist, bool loadedOnly,
                                      CLongVector* seenKeys, DisplayOrders* orders)
{
    if (control == nullptr)
        return false;
    Build build{handler, control, orders};
    return AddRows(build, parent, foodlist, loadedOnly, seenKeys);
}

bool CFoodlistReport::AddFoodlistChildren(Build& build, CXTPReportRecord* parent, CFoodlistItem& item,
                                          bool loadedOnly, int sortNutrientKey, CLongVector* seenKeys)
{
    CFoodlist* foodlist = item.IsFoodlist() ? item.GetFoodlist() : nullptr;
    // A plain food, or an item whose foodlist is not there, has no rows to give and answers false.
    if (foodlist == nullptr)
        return false;
    // A key of -1 means no sorting, and the rows then come in the list's own order.
    if (sortNutrientKey != -1)
        foodlist->SortByNutrientValue(sortNutrientKey, false);
    return AddRows(build, parent, *foodlist, loadedOnly, seenKeys);
}

bool CFoodlistReport::AddRows(Build& build, CXTPReportRecord* parent, CFoodlist& foodlist, bool loadedOnly,
                              CLongVector* seenKeys)
{
    for (int i = 0; i < foodlist.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = foodlist.GetFoodlistItem(i);
        if (item == nullptr || (loadedOnly && !item->HasData()))
            continue;
        // This is the key of the referenced food, not the row's own key. It is noted before the
        // filter is asked, so a food that gets no row also counts as seen.
        if (seenKeys != nullptr) {
            const int key = item->GetKey();
            if (seenKeys->HasKey(key))
                continue;
            seenKeys->Add(key);
        }
        // An item that is filtered out takes its sub-items with it, since they are reached only
        // through AddItemRecord. Being hidden is not a failure, and the loop goes on.
        if (IsItemShown(build.handler, *item) && !AddItemRecord(build, parent, *item))
            return false;
    }
    return true;
}

bool CFoodlistReport::IsItemShown(IReportControlHandlerEx& handler, CFoodlistItem& item)
{
    if (!handler.AppliesItemFilter(item))
        return true;
    return handler.IsItemIncluded(item);
}

namespace {

// Grams as the heading says them: at most two decimals, no trailing zeros.
QString Grams(double grams)
{
    // The fixed two decimals guarantee a point in the text, so the pattern cannot eat the zeros of
    // a whole number: 100 becomes "100.00" and then "100 g", and 12.5 becomes "12.50" and then
    // "12.5 g".
    return QString::number(std::round(grams * 100) / 100, 'f', 2)
               .remove(QRegularExpression(QStringLiteral("\\.?0+$"))) +
           QStringLiteral(" g");
}

} // namespace

void CFoodlistReport::NoteRawItems(CXTPReportRecord* record, CFoodlistItem& item, CFoodlist& foodlist)
{
    // A sub-recipe's items are its raw mix scaled to the grams of its row,
    // while its row is the finished recipe after its cooked yield: where the
    // two weights differ the rows below are not what makes the row, and its
    // name says what they are and what the row takes.
    const double raw = foodlist.GetTotalWeight(CNutrientFormatOption::kPlain);
    const double finished = foodlist.GetTotalWeight(CNutrientFormatOption::kApplyCookedYield |
                                                    CNutrientFormatOption::kApplyLosses);
    const double row = item.GetAmountWeight(CNutrientFormatOption::kPlain);
    auto* name =
        record->GetItemCount() > 0 ? dynamic_cast<CXTPReportRecordItemText*>(record->GetItem(0)) : nullptr;
    // The negated comparisons also turn away weights that are not numbers. Weights within a
    // millionth of the raw weight count as equal, so rounding noise adds no note.
    if (name == nullptr || !(raw > 0) || !(finished > 0) || std::abs(finished - raw) <= raw * 1e-6)
        return;
    // Without a row weight there is nothing to scale, so the note goes without gram figures.
    if (!(row > 0)) {
        name->SetValue(name->GetValue() +
                       QStringLiteral(" (items below: raw amounts, before its cooked yield)"));
        return;
    }
    // With a raw mix of 1000 g that yields 800 g, a row of 200 g takes 200 * 1000 / 800 = 250 g
    // raw.
    name->SetValue(name->GetValue() + QStringLiteral(" (items below: ") + Grams(raw) +
                   QStringLiteral(" of its raw mix; the row's ") + Grams(row) +
                   QStringLiteral(" cooked take ") + Grams(row * raw / finished) + QStringLiteral(" raw)"));
}

bool CFoodlistReport::AddItemRecord(Build& build, CXTPReportRecord* parent, CFoodlistItem& item)
{
    bool ownRow = true;
    bool expand = true;
    CFoodlist* foodlist = item.IsFoodlist() ? item.GetFoodlist() : nullptr;
    if (foodlist != nullptr) {
        const int mode = foodlist->GetDisplayMode();
        ownRow = mode != kFoodlistShowItemsOnly;
        expand = mode != kFoodlistShowRowOnly;
    }
    // An item without its own row leaves this at the parent, so its sub-items attach one level
    // higher, or become top rows when the parent is null.
    CXTPReportRecord* record = parent;
    if (ownRow) {
        record = new CXTPReportRecord;
        // AddCell expects the first cell to be there already and creates cells just for the later
        // columns.
        record->AddItem(new CXTPReportRecordItemText);
        // The number is taken before the sub-items are added, which puts an item ahead of its
        // children.
        if (build.orders != nullptr)
            (*build.orders)[item.GetFoodlistItemKey()] = build.counter;
        ++build.counter;
        if (parent != nullptr) {
            FillRecord(build.handler, record, item, -1, false);
            parent->GetChilds()->Add(record);
        } else {
            // The handler is asked about captions for top rows only; child rows are filled without
            // them.
            FillRecord(build.handler, record, item, -1, build.handler.KeepItemCaptions());
            build.control->AddRecord(record);
        }
        record->SetExpanded(expand);
        // This must follow FillRecord, because the note is appended to the text already in the
        // first cell.
        if (foodlist != nullptr && expand)
            NoteRawItems(record, item, *foodlist);
    }
    // The loaded-only and seen-keys limits hold for the starting list alone: a sub-recipe shows
    // its items in full, repeated foods included, subject to the item filter.
    if (foodlist != nullptr && expand)
        return AddRows(build, record, *foodlist, false, nullptr);
    return true;
}

void CFoodlistReport::FillRecord(IReportControlHandlerEx& handler, CXTPReportRecord* record,
                                 CFoodlistItem& item, int sortPriority, bool keepCaptions)
{
    // The first column is left out of keeping captions.
    for (int i = 0; i < handler.GetColumnCount(); ++i)
        AddCell(record, item, handler.GetColumnProperties(i), i, sortPriority, keepCaptions && i > 0);
}

CXTPReportRecordItem* CFoodlistReport::AddCell(CXTPReportRecord* record, CFoodlistItem& item,
                                               IColumnProperties* columnProperties, int columnIndex,
                                               int sortPriority, bool keepCaption)
{
    CXTPReportRecordItem* cell = columnIndex == 0 ? record->GetItem(0) : new CXTPReportRecordItemText;
    // A column of another kind leaves its cell unfilled, yet the cell is still appended below, so
    // cell positions keep matching column positions.
    if (auto* column = dynamic_cast<CFoodlistColumnProperties*>(columnProperties)) {
        if (auto* text = dynamic_cast<CXTPReportRecordItemText*>(cell))
            column->FillRecordItem(item, text, keepCaption);
    }
    if (sortPriority != -1)
        cell->SetSortPriority(sortPriority);
    if (columnIndex > 0)
        record->AddItem(cell);
    return cell;
}
