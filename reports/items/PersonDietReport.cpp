/*
 * Shows a person's diet log as a table in the person report and edits it there. The log nests
 * days, their meals and the meals' foods. The control turns keys and drags into calls on the edit
 * handler, which changes the log and ends with Refresh to mark the document and update its views;
 * the table handler then rebuilds the rows from the log. Items that an edit may have removed or
 * replaced are found again by their foodlist item key. For a move, the control holds the dragged
 * keys only while the drag runs, and OnDrop reads them from there.
 */
#include "reports/items/PersonDietReport.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "persons/Person.h"
#include "persons/PersonDietLog.h"
#include "personsui/DayMealDialogs.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/ReportControl.h"
#include "reports/framework/FoodlistColumns.h"
#include "reports/framework/FoodlistReport.h"
#include "reports/framework/ReportContextMenus.h"
#include "reports/framework/ReportDocumentHandlers.h"
#include "reports/framework/ReportSectionList.h"
#include "reports/items/PersonReport.h"
#include "resources/resource.h"
#include "settings/Preferences.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include <memory>
#include <set>

namespace {

// Ids of the person report's sections. The control compares the current section with them to
// choose a menu and to limit dragging and dropping to the diet.
constexpr int kDietSection = 5;
constexpr int kExercisesSection = 6;
constexpr int kClinicalSection = 7;
// The whole item, the measure of the top row that stands for the log.
constexpr int kWholeItemMeasure = 99;

void SayColumnsFailed(CXTPReportControl* control)
{
    mfc::AfxMessageBox(ColumnAllocationFailedText(), mfc::MB_OK | mfc::MB_ICONERROR, control);
}

// Gives null for a null list as well as for a list of another type, so callers need only one test
// before they work on the log.
CPersonDietLog* DietLogOf(CFoodlist* list)
{
    return dynamic_cast<CPersonDietLog*>(list);
}

// The menus of the three tables, entered once.
void RegisterPersonMenus()
{
    // The lambda runs when the first control is constructed. A function-local static is
    // initialized once, so later calls enter nothing again.
    static const bool registered = [] {
        const ReportMenuEntry separator{0, {}};
        // No two entries share a letter: P is Paste's, Y is Add Day's.
        RegisterReportContextMenu(IDR_PERSON_DIET_MENU, {{ID_EDIT_CUT, "Cu&t\tCtrl+X"},
                                                         {ID_EDIT_COPY, "&Copy\tCtrl+C"},
                                                         {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
                                                         separator,
                                                         {ID_FOODLIST_ADD_ITEM, "&Add Item..."},
                                                         {ID_FOODLIST_MODIFY_ITEM, "&Modify Item..."},
                                                         {ID_FOODLIST_INSERT_ITEM, "&Insert Item\tIns"},
                                                         {ID_FOODLIST_DELETE_ITEM, "&Delete Item\tDel"},
                                                         {ID_FOODLIST_PREVIEW_ITEM, "Pre&view Item\tF2"},
                                                         {ID_FOODLIST_OPEN_ITEM, "&Open Item\tF12"},
                                                         separator,
                                                         {ID_PERSON_ADD_DAY, "Add Da&y"},
                                                         separator,
                                                         {ID_REPORT_EXPORT_SECTIONS, "E&xport Report..."},
                                                         separator,
                                                         {ID_REPORT_EXPAND_ALL, "&Expand All"},
                                                         {ID_REPORT_COLLAPSE_ALL, "Collap&se All"},
                                                         separator,
                                                         {ID_RECIPE_DISPLAY_COLUMNS, "Disp&lay Columns..."},
                                                         {ID_TREE_CLEAR_SORT, "Clear sort order"}});
        // Letters are chosen for each menu by itself. There is no Copy entry here, so C is free
        // for Collapse All, which uses S in the diet menu.
        RegisterReportContextMenu(IDR_PERSON_EXERCISES_MENU, {{ID_FOODLIST_ADD_ITEM, "&Add Item..."},
                                                              {ID_FOODLIST_MODIFY_ITEM, "&Modify Item..."},
                                                              {ID_FOODLIST_DELETE_ITEM, "&Delete Item\tDel"},
                                                              separator,
                                                              {ID_PERSON_ADD_DAY, "Add Da&y"},
                                                              separator,
                                                              {ID_REPORT_EXPAND_ALL, "&Expand All"},
                                                              {ID_REPORT_COLLAPSE_ALL, "&Collapse All"},
                                                              {ID_TREE_CLEAR_SORT, "Clear sort order"}});
        // Display Columns takes S here. In the diet menu S belongs to Collapse All and the other
        // letters of "Display" are taken too, which leaves L.
        RegisterReportContextMenu(IDR_PERSON_CLINICAL_MENU,
                                  {{ID_FOODLIST_ADD_ITEM, "&Add Item..."},
                                   {ID_FOODLIST_MODIFY_ITEM, "&Modify Item..."},
                                   {ID_FOODLIST_DELETE_ITEM, "&Delete Item\tDel"},
                                   separator,
                                   {ID_RECIPE_DISPLAY_COLUMNS, "Di&splay Columns..."},
                                   {ID_TREE_CLEAR_SORT, "Clear sort order"}});
        return true;
    }();
    (void)registered;
}

// The report look, with a column's header picture drawn whole in the middle
// of the header cell.
class CDietPaintManager : public CUlvoReportPaintManager
{
public:
    void DrawColumnHeader(QPainter* painter, CXTPReportColumn* column, const QRect& rect) override
    {
        // The base class draws the cell first, so the picture lands on top of its background.
        CUlvoReportPaintManager::DrawColumnHeader(painter, column, rect);
        CXTPReportControl* control = column != nullptr ? column->GetControl() : nullptr;
        // Only a column with an icon and no caption gets the centered picture; a column with a
        // caption stays as the base class drew it.
        if (control == nullptr || column->GetIconID() < 0 || !column->GetCaption().isEmpty())
            return;
        const QIcon picture = control->GetImage(column->GetIconID());
        if (picture.isNull())
            return;
        // At most 16 pixels, and less in a cell that is narrower or lower than that, so the
        // picture stays inside the cell.
        const int side = std::min({16, rect.width(), rect.height()});
        // QRect::center rounds down for even sizes, which the added 1 makes up for. In a cell of
        // 40 by 20 at the origin the center is (19, 9), so a side of 16 starts at (12, 2) and
        // leaves 12 pixels left and right and 2 above and below.
        const QRect place(rect.center().x() - side / 2 + 1, rect.center().y() - side / 2 + 1, side, side);
        picture.paint(painter, place);
    }
};

} // namespace

// ---------------------------------------------------------------- editing

CPersonDietEditHandler::CPersonDietEditHandler(CReportPersonDocumentHandler& document) : m_document(document)
{
}

CFoodlist* CPersonDietEditHandler::GetFoodlist()
{
    return m_document.GetFoodlist();
}

CFoodlistItemFactory* CPersonDietEditHandler::GetItemFactory()
{
    // New foods go into meals.
    static CPersonMealItemFactory meals;
    // The static lives until the program ends, so the pointer stays valid after this handler is
    // gone, and the caller must not delete it.
    return &meals;
}

// The common end of the edits in this class. It has to run after the log has its final state,
// because the views are told to update from here.
void CPersonDietEditHandler::Refresh()
{
    CFoodlistDocumentReportHandler::Refresh();
    if (mfc::CDocument* document = m_document.GetDocument()) {
        document->SetModifiedFlag(true);
        // A null sender leaves no view out, so the one in which the edit was made is updated too.
        document->UpdateAllViews(nullptr, static_cast<long>(kPersonDietHint));
    }
}

// Deletes the selected items and then the meals this has emptied. It returns false without a log
// or when DeleteItems answers false; no meal is removed then and no refresh follows.
bool CPersonDietEditHandler::DeleteDietItems(CXTPReportControl* control, bool confirm)
{
    CPersonDietLog* log = DietLogOf(GetFoodlist());
    if (log == nullptr)
        return false;
    // The meals the selected foods stand in, noted before they go.
    std::set<int> meals;
    for (int i = 0; i < GetSelectedCount(control); ++i) {
        CFoodlistItem* item = GetSelectedItem(control, i);
        CFoodlistItem* meal = item != nullptr ? log->FindMealContaining(item) : nullptr;
        // A selected meal can be found as its own container. It is skipped here because it is
        // among the items to delete anyway. The others are noted by key, since a pointer might not
        // outlive the deletion.
        if (meal != nullptr && meal != item)
            meals.insert(meal->GetFoodlistItemKey());
    }
    // The selection is read in full before anything is deleted, as the control's selected rows
    // need not stay the same during the deletion.
    std::vector<CFoodlistItem*> items;
    for (int i = 0; i < GetSelectedCount(control); ++i) {
        if (CFoodlistItem* item = GetSelectedItem(control, i))
            items.push_back(item);
    }
    // The scroll position and the open branches are taken down before the deletion, while the rows
    // still show the old log.
    const int top = control != nullptr ? control->GetTopRowIndex() : 0;
    const int token = GetTreeView().SaveTreeState(control);
    if (!DeleteItems(items, confirm))
        return false;
    for (const int key : meals) {
        int index = -1;
        CFoodlistItem* meal = log->FindFoodlistItem(key, index, true);
        CFoodlist* foods = meal != nullptr ? meal->GetFoodlist() : nullptr;
        // Of a meal with three foods, deleting two leaves one and the meal stays; deleting all
        // three leaves an empty list and the meal goes as well. A meal that was itself deleted is
        // no longer found and is passed over.
        if (foods != nullptr && foods->GetFoodlistItemCount() == 0)
            log->RemoveFoodlistItem(key, true);
    }
    Refresh();
    // The branches are opened again before the scroll position is set, because a row index means
    // the same place only when the same branches are open.
    GetTreeView().RestoreTreeState(control, token);
    if (control != nullptr)
        control->SetTopRowIndex(top);
    return true;
}

// Works from the first selected row, be it the day itself or something inside it. The answer is -1
// without a log, a selection or a day around the row.
int CPersonDietEditHandler::GetSelectedIntakeKey(CXTPReportControl* control)
{
    CPersonDietLog* log = DietLogOf(GetFoodlist());
    CFoodlistItem* item = GetSelectedItem(control, 0);
    CFoodlistItem* day = log != nullptr && item != nullptr ? log->FindDayContaining(item) : nullptr;
    return day != nullptr ? day->GetIntakeKey() : -1;
}

// Returns the meal key, which is not the foodlist item key that lookups in the log use. It is -1
// when the log finds no meal for the first selected row.
int CPersonDietEditHandler::GetSelectedMealKey(CXTPReportControl* control)
{
    CPersonDietLog* log = DietLogOf(GetFoodlist());
    CFoodlistItem* item = GetSelectedItem(control, 0);
    CFoodlistItem* meal = log != nullptr && item != nullptr ? log->FindMealContaining(item) : nullptr;
    return meal != nullptr ? meal->GetMealKey() : -1;
}

// Places a new item where the first selected row stands, on top of what the base class sets.
// Without a log or a selection the base class's values remain.
void CPersonDietEditHandler::InitNewItem(CFoodlistItem& item)
{
    CFoodlistDocumentReportHandler::InitNewItem(item);
    CPersonDietLog* log = DietLogOf(GetFoodlist());
    CFoodlistItem* selected = log != nullptr ? GetSelectedItem(m_selectionControl, 0) : nullptr;
    if (selected == nullptr)
        return;
    // The day and the meal are taken over separately, each only while the table shows that level.
    // With meals hidden, for example, the new item gets the day of the selected row but keeps the
    // meal key and type set by the base class.
    const CPreferences& preferences = ReportPreferences();
    if (preferences.ShowPersonDays != 0) {
        if (CFoodlistItem* day = log->FindDayContaining(selected))
            item.SetIntakeKey(day->GetIntakeKey());
    }
    if (preferences.ShowPersonMeals != 0) {
        if (CFoodlistItem* meal = log->FindMealContaining(selected)) {
            item.SetMealKey(meal->GetMealKey());
            item.SetMealType(meal->GetMealType());
        }
    }
}

bool CPersonDietEditHandler::ModifyDietItem(CXTPReportControl* control)
{
    CFoodlistItem* item = GetSelectedItem(control, 0);
    if (item == nullptr)
        return false;
    // Noted before the dialog, because EditMeal puts a copy into the log and the item pointer may
    // not be valid afterwards. The row is selected again by this key.
    const int key = item->GetFoodlistItemKey();
    bool changed = false;
    switch (item->GetItemDataType()) {
    case kItemTypeIntake:
        changed = EditIntakeDay(*item, control);
        break;
    case kItemTypeMeal:
        changed = EditMeal(*item, control);
        break;
    default:
        // Foods and other entries use the inherited editing and return from here, so the refresh
        // and the new selection below are for days and meals only.
        return ModifySelectedItem(control);
    }
    if (changed) {
        // The open branches are saved before Refresh and restored after it, and only then is the
        // row selected, when it is back in the table.
        const int token = GetTreeView().SaveTreeState(control);
        Refresh();
        GetTreeView().RestoreTreeState(control, token);
        SelectItemRow(control, key);
    }
    return changed;
}

// Changes the day's name and date. Returns true only when something was changed; a cancelled
// dialog, unchanged values or a date already taken leave the log as it was.
bool CPersonDietEditHandler::EditIntakeDay(CFoodlistItem& day, QWidget* parent)
{
    CPersonDietLog* log = DietLogOf(GetFoodlist());
    if (log == nullptr)
        return false;
    const SYSTEMTIME old = day.GetCreateDate(false);
    const std::string name = day.GetName();
    CModifyDayDialog dialog(name, old, parent);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    const SYSTEMTIME& date = dialog.m_date;
    // Only year, month and day are compared. Two times on the same date, such as 8:00 and 17:00,
    // count as the same day.
    const bool sameDay = date.wYear == old.wYear && date.wMonth == old.wMonth && date.wDay == old.wDay;
    if (sameDay && dialog.m_name == name)
        return false;
    // Two days must not share a date. The search is skipped when only the name changed, as the
    // sameDay test in the loop condition ends it at once.
    for (int i = 0; !sameDay && i < log->GetFoodlistItemCount(); ++i) {
        const CFoodlistItem* other = log->GetFoodlistItem(i);
        const SYSTEMTIME taken = other->GetCreateDate(false);
        if (other != &day && taken.wYear == date.wYear && taken.wMonth == date.wMonth &&
            taken.wDay == date.wDay) {
            mfc::AfxMessageBox("The date selected is already in use\nplease choose a different date",
                               mfc::MB_OK | mfc::MB_ICONWARNING, parent);
            return false;
        }
    }
    // All refusals lie behind this point. The date is kept both on the day's entry and on the list
    // it holds, so the two are set together.
    day.SetCreateDate(date);
    if (CFoodlist* intake = day.GetFoodlist())
        intake->SetCreateDate(date);
    day.SetName(dialog.m_name);
    // A new date can move the day to another place among the days, so its index from before must
    // not be used after this.
    log->SortByCreateDate(true);
    return true;
}

// The dialog works on a copy of the meal, so cancelling it leaves the log untouched.
bool CPersonDietEditHandler::EditMeal(CFoodlistItem& meal, QWidget* parent)
{
    CPersonDietLog* log = DietLogOf(GetFoodlist());
    if (log == nullptr)
        return false;
    const int intakeKey = meal.GetIntakeKey();
    std::unique_ptr<CBaseFoodInterface> cloned = meal.Clone();
    // Both pointers hold the same object until the release below, so nothing that returns or
    // throws may come between while the copy is set. If the cast fails, the copy is null and the
    // first pointer still frees the clone.
    std::unique_ptr<CFoodlistItem> copy(dynamic_cast<CFoodlistItem*>(cloned.get()));
    if (!copy)
        return false;
    cloned.release();
    CModifyMealDialog dialog(copy.get(), log, parent);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    // The intake key tells whether the dialog gave the meal another day. With the same key the
    // copy goes in as a replacement; with a different one it is appended.
    const int mode = copy->GetIntakeKey() == intakeKey ? CFoodlist::kReplace : CFoodlist::kAppend;
    return log->AddFoodlistItem(copy, mode, -1);
}

// Moves foods and whole meals to the day or meal of the target. First the target is found and
// everything to move is copied and checked, then the originals are removed, the copies put in and
// emptied meals taken out. Each refusal comes before the first removal, so false means that the
// log is unchanged.
bool CPersonDietEditHandler::MoveDietItems(const std::vector<int>& keys, int targetKey, bool above)
{
    CPersonDietLog* log = DietLogOf(GetFoodlist());
    if (log == nullptr || keys.empty())
        return false;
    int index = -1;
    CFoodlistItem* target = log->FindFoodlistItem(targetKey, index, true);
    // The target has to lie in a day, because the moved foods take their intake key from it.
    CFoodlistItem* targetDay = target != nullptr ? log->FindDayContaining(target) : nullptr;
    if (targetDay == nullptr)
        return false;
    // The meal a food joins: the target's own, or the one holding the target food.
    CFoodlistItem* targetMeal =
        target->GetItemDataType() == kItemTypeIntake ? nullptr : log->FindMealContaining(target);
    const int targetMealKey = targetMeal != nullptr ? targetMeal->GetFoodlistItemKey() : -1;
    // The three kinds of target differ here. On a day there is no target meal and the foods go to
    // the day's list; on a meal they are appended to it; on a food they are inserted beside it in
    // its meal.
    const bool onFood = targetMeal != nullptr && targetMeal != target;

    // The foods that move, each with the meal type it keeps when it joins
    // a day rather than a meal; copies made first under their own keys, so
    // that nothing changes when one cannot be made.
    struct Moving
    {
        std::unique_ptr<CFoodlistItem> food;
        // False for the foods of a dragged meal even when it is dropped on another meal: they join
        // the day and are not mixed into the target meal.
        bool intoTargetMeal;
    };
    std::vector<Moving> moving;
    // Foodlist item keys of the meals that foods are taken from. A set, since several foods may
    // come from the same meal.
    std::set<int> sourceMeals;
    const auto take = [&](CFoodlistItem& food, bool intoTargetMeal) {
        // A whole copy: the entry's key, amount and everything else it carries.
        std::unique_ptr<CBaseFoodInterface> clone = food.Clone();
        // The clone is released only once the cast has succeeded; until then its own pointer frees
        // it on the early return.
        auto* entry = dynamic_cast<CFoodlistItem*>(clone.get());
        if (entry == nullptr)
            return false;
        clone.release();
        std::unique_ptr<CFoodlistItem> copy(entry);
        // One the log would not take stays where it is.
        if (!copy->Validate())
            return false;
        if (CFoodlistItem* meal = log->FindMealContaining(&food))
            sourceMeals.insert(meal->GetFoodlistItemKey());
        moving.push_back({std::move(copy), intoTargetMeal});
        return true;
    };
    // One key that cannot be moved refuses the whole move, so a selection never ends up half moved
    // because of a bad key.
    for (const int key : keys) {
        if (key == targetKey)
            return false; // dropped on itself
        int at = -1;
        CFoodlistItem* item = log->FindFoodlistItem(key, at, true);
        // Days cannot be moved; a key the log no longer holds is refused in the same way.
        if (item == nullptr || item->GetItemDataType() == kItemTypeIntake)
            return false;
        if (item->GetItemDataType() == kItemTypeMeal) {
            // Its own day: the meal is where it was dropped already.
            if (log->FindDayContaining(item) == targetDay || key == targetMealKey)
                return false;
            // A meal is not moved as an entry of its own. Its foods are taken one by one, and the
            // empty meal is removed at the end.
            CFoodlist* foods = item->GetFoodlist();
            for (int i = 0; foods != nullptr && i < foods->GetFoodlistItemCount(); ++i) {
                if (!take(*foods->GetFoodlistItem(i), false))
                    return false;
            }
            // The foods' meals are already noted when they are taken; this also notes a dragged
            // meal that has no foods.
            sourceMeals.insert(key);
        } else if (!take(*item, targetMeal != nullptr)) {
            return false;
        }
    }
    // Reached when only meals without foods were dragged.
    if (moving.empty())
        return false;

    // The originals have to go before the copies come in, because the copies carry the same keys
    // and a lookup could not tell the two apart.
    for (const Moving& m : moving)
        log->RemoveFoodlistItem(m.food->GetFoodlistItemKey(), true);
    // Where the foods dropped on a food go: before or after it.
    int position = -1;
    CFoodlist* mealFoods = nullptr;
    // The target's index is looked up only now, since removing foods that stood before it shifts
    // it. With foods A, B, C, D and A dropped below C, the removal leaves B, C, D with C at 1; the
    // position becomes 2 and the result is B, C, A, D. Dropped above C it stays 1, giving B, A, C,
    // D.
    if (targetMeal != nullptr) {
        mealFoods = targetMeal->GetFoodlist();
        if (onFood && mealFoods != nullptr &&
            mealFoods->FindFoodlistItem(targetKey, position, false) != nullptr)
            position += above ? 0 : 1;
        else
            position = -1;
    }
    CFoodlist* dayMeals = targetDay->GetFoodlist();
    for (Moving& m : moving) {
        m.food->SetIntakeKey(targetDay->GetIntakeKey());
        if (m.intoTargetMeal && mealFoods != nullptr) {
            // Meal type and meal key are set together, so that the food agrees with the meal it
            // now stands in.
            m.food->SetMealType(targetMeal->GetMealType());
            m.food->SetMealKey(targetMeal->GetMealKey());
            // A position of -1, as for a drop on the meal itself, or one beyond the end appends
            // the food.
            const bool insert = position >= 0 && position <= mealFoods->GetFoodlistItemCount();
            if (!mealFoods->AddFoodlistItem(m.food, insert ? CFoodlist::kInsert : CFoodlist::kAppend,
                                            insert ? position : -1))
                continue;
            // Moving on by one keeps several foods in the order of the keys: dropped at position
            // 2, the first goes to 2 and the second to 3.
            if (insert)
                ++position;
        } else if (dayMeals != nullptr) {
            // Only the intake key was changed for this food; it keeps the meal type it came with.
            dayMeals->AddFoodlistItem(m.food, CFoodlist::kAppend, -1);
        }
    }
    // The meals the foods left, when nothing is left in them.
    for (const int key : sourceMeals) {
        int at = -1;
        CFoodlistItem* meal = log->FindFoodlistItem(key, at, true);
        CFoodlist* foods = meal != nullptr ? meal->GetFoodlist() : nullptr;
        // Reordering foods within one meal notes that meal as a source too. Its list has the foods
        // back by now, so it is not removed.
        if (foods != nullptr && foods->GetFoodlistItemCount() == 0)
            log->RemoveFoodlistItem(key, true);
    }
    // Entries now stand in other lists than before, so the parent keys are brought up to date
    // before Refresh lets the views read the log.
    log->UpdateParentKeys();
    Refresh();
    return true;
}

// ---------------------------------------------------------------- diet table

CPersonDietReportHandler::CPersonDietReportHandler(CDocumentReportHandler* document,
                                                   CFoodlistDocumentReportHandler* foodlist)
    : CFoodlistDocumentReportControlHandler(document, foodlist)
{
}

// Null when the report is not a person's. The cast is there because the inherited getter is called
// on a non-const object.
CPersonReportHandler* CPersonDietReportHandler::Report() const
{
    return dynamic_cast<CPersonReportHandler*>(
        const_cast<CPersonDietReportHandler*>(this)->GetDocumentReportHandler());
}

CXTPReportPaintManager* CPersonDietReportHandler::CreatePaintManager()
{
    // The nothrow form gives null instead of an exception when memory runs out.
    return new (std::nothrow) CDietPaintManager;
}

// Puts the check box column in front of the foodlist columns and keeps the widths the columns had.
// If the box column cannot be made or added, a message is shown and the table is left without
// columns.
void CPersonDietReportHandler::UpdateColumns(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    // The widths are saved before the columns are cleared and restored at the end, when all the
    // columns are back.
    const int token = SaveColumnWidths(control->GetColumns());
    control->GetColumns()->Clear();
    GetColumnHandler()->RemoveAll();
    std::unique_ptr<CIntakeItemCheckBoxColumnProperties> box(new (std::nothrow)
                                                                 CIntakeItemCheckBoxColumnProperties);
    if (!box) {
        SayColumnsFailed(control);
        return;
    }
    // One line of header: the box's picture shows in it.
    if (GetColumnHandler()->AddColumn(control, box.get(), false, false, false, false) == -1) {
        SayColumnsFailed(control);
        return;
    }
    // Given up only after the column was added; on the failure path above the unique_ptr still
    // frees it.
    box.release();
    // The box is the first column, as the list was cleared just before. CDietPaintManager draws
    // this picture in the middle of the header when the caption is empty.
    if (CXTPReportColumn* column = control->GetColumns()->GetAt(0))
        column->SetIconID(items::kHeaderChecked);
    // The foodlist columns follow the box; the token kept above is handed
    // back after them.
    SetClearFirst(false);
    // With clear-first switched off the base class adds its columns after the box instead of
    // removing it. The flag is set back right after, so that it holds for this one call only.
    CFoodlistDocumentReportControlHandler::UpdateColumns(control);
    SetClearFirst(true);
    RestoreColumnWidths(control->GetColumns(), token);
}

void CPersonDietReportHandler::UpdateRecords(CXTPReportControl* control)
{
    if (control == nullptr)
        return;
    CPersonReportHandler* report = Report();
    CTreeViewReportHandler* tree = GetFoodlistDocumentReportHandler() != nullptr
                                       ? &GetFoodlistDocumentReportHandler()->GetTreeView()
                                       : nullptr;
    // The open branches have to be saved before the content is reset, while the rows still exist.
    const int token = tree != nullptr ? tree->SaveTreeState(control) : -1;
    control->ResetContent(false);
    CPerson* person = report != nullptr ? report->GetPerson() : nullptr;
    CPersonDietLog* log = person != nullptr ? person->GetDietLog() : nullptr;
    // Without a log the emptied table is still populated, so that it does not go on showing old
    // rows.
    if (log == nullptr) {
        control->Populate();
        return;
    }
    // The log under one top row that stands for the whole log; the row
    // item only borrows the log, and building the rows changes nothing.
    CPersonDietLogItem top(log->GetKey(), -1, CPersonDietLog::kDataType);
    // The log belongs to the person. Ownership is switched off before the log is set, and the log
    // is taken out again once the rows are built, so the local item does not hold it when it is
    // destroyed.
    top.SetOwnsFood(false);
    top.SetFood(log);
    top.SetAmountQuantity(1);
    top.SetAmountMeasureKey(kWholeItemMeasure);
    // The row uses the log's own key, which gives it the same key at each rebuild.
    top.SetFoodlistItemKey(log->GetKey());
    CFoodlistReport::AddItem(*this, control, &top, true, false, -1, nullptr);
    top.SetFood(nullptr);
    control->Populate();
    // Restored after Populate, because there are no rows to open before it.
    if (tree != nullptr)
        tree->RestoreTreeState(control, token);
}

// ---------------------------------------------------------------- control

CPersonReportControl::CPersonReportControl(CPersonReportHandler* handler, QWidget* parent)
    : CFoodlistDocumentReportControl(nullptr, parent), m_person(handler)
{
    // The menus are entered before the control can be asked for one of their ids.
    RegisterPersonMenus();
    // The base class was built without a foodlist handler; the person report's edit handler is set
    // here. Without a report none is set, and dragging and deleting in the diet do nothing.
    if (handler != nullptr)
        SetFoodlistHandler(&handler->GetDietEditHandler());
}

// Answers 0 without a report. That matches none of the section ids above, so there is then no
// menu, drag or drop.
int CPersonReportControl::CurrentSection() const
{
    return m_person != nullptr ? m_person->GetSectionList().GetCurrentSectionId() : 0;
}

int CPersonReportControl::GetContextMenuId() const
{
    switch (CurrentSection()) {
    case kDietSection:
        return IDR_PERSON_DIET_MENU;
    case kExercisesSection:
        return IDR_PERSON_EXERCISES_MENU;
    case kClinicalSection:
        return IDR_PERSON_CLINICAL_MENU;
    default:
        return 0;
    }
}

// Looks only at the first selected item. A day further down the selection gets past this test, but
// MoveDietItems then refuses the whole move.
bool CPersonReportControl::CanDragSelection()
{
    if (CurrentSection() != kDietSection || GetFoodlistHandler() == nullptr)
        return false;
    CFoodlistItem* first = GetFoodlistHandler()->GetSelectedItem(this, 0);
    return first != nullptr && first->GetItemDataType() != kItemTypeIntake;
}

void CPersonReportControl::keyPressEvent(QKeyEvent* event)
{
    // Delete without a modifier is handled here for each section: the diet deletes after a
    // confirmation, the others use the callback if one is set. The event is accepted even if
    // nothing was deleted, so it does not travel on.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        if (CurrentSection() == kDietSection) {
            if (auto* diet = dynamic_cast<CPersonDietEditHandler*>(GetFoodlistHandler()))
                diet->DeleteDietItems(this, true);
        } else if (m_otherDelete) {
            m_otherDelete();
        }
        event->accept();
        return;
    }
    CFoodlistDocumentReportControl::keyPressEvent(event);
}

void CPersonReportControl::startDrag(Qt::DropActions actions)
{
    if (!CanDragSelection())
        return;
    auto* diet = dynamic_cast<CPersonDietEditHandler*>(GetFoodlistHandler());
    // The keys are held only while the base class's call below runs. OnDrop takes a filled list as
    // the sign that the move began in this control.
    m_movingKeys.clear();
    for (int i = 0; diet != nullptr && i < diet->GetSelectedCount(this); ++i) {
        if (CFoodlistItem* item = diet->GetSelectedItem(this, i))
            m_movingKeys.push_back(item->GetFoodlistItemKey());
    }
    CFoodlistDocumentReportControl::startDrag(actions);
    // Emptied even when nothing was dropped, so that a later drop from another window is not taken
    // for a move within the log.
    m_movingKeys.clear();
}

bool CPersonReportControl::DropMovedItems(int targetKey, bool above)
{
    auto* diet = dynamic_cast<CPersonDietEditHandler*>(GetFoodlistHandler());
    if (diet == nullptr || m_movingKeys.empty())
        return false;
    // The items moved themselves: the drag removes nothing afterwards.
    SetLastDropAnswers(CLongVector());
    // A copy, so that the calls below do not depend on the member, which belongs to the running
    // drag.
    const std::vector<int> keys = m_movingKeys;
    if (!diet->MoveDietItems(keys, targetKey, above))
        return false;
    // The moved copies kept their keys, so the items can be selected again at their new place by
    // the keys they were dragged with.
    CLongVector selected;
    for (const int key : keys) {
        int index = -1;
        // A dragged meal's foods moved; the meal itself may have gone.
        if (diet->GetFoodlist()->FindFoodlistItem(key, index, true) != nullptr)
            selected.Add(key);
    }
    SelectItemsByKey(selected);
    return true;
}

long CPersonReportControl::OnDragOver(XTP_NM_REPORT& nm)
{
    // A non-zero answer refuses the drop here.
    if (CurrentSection() != kDietSection)
        return 1;
    return CFoodlistDocumentReportControl::OnDragOver(nm);
}

long CPersonReportControl::OnDrop(XTP_NM_REPORT& nm)
{
    if (CurrentSection() != kDietSection)
        return 0;
    // A move within the log moves the items themselves to the day or meal
    // dropped on; copies and drops from other windows paste.
    if (nm.effect == toolkit::kDragMove && !m_movingKeys.empty()) {
        // A drop outside any row has no record to name a target, and nothing is moved.
        if (nm.targetRecord == nullptr || nm.targetRecord->GetItem(0) == nullptr)
            return 0;
        // The item data of the row's first cell is passed on as the foodlist item key of the
        // target. The answer is 1 only when the move was carried out.
        return DropMovedItems(static_cast<int>(nm.targetRecord->GetItem(0)->GetItemData()), nm.above) ? 1 : 0;
    }
    return CFoodlistDocumentReportControl::OnDrop(nm);
}
