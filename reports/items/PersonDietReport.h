#pragma once
// A person's diet log in the person's window: the item editing of the log
// (days, meals and the foods eaten), the Diet table (an include box on each
// day, then the foodlist columns) and the control that shows the person's
// three tables with their menus, drag rules and Delete key.

#include "reports/framework/FoodlistDocumentReportControl.h"
#include "reports/framework/FoodlistDocumentReportControlHandler.h"
#include "reports/framework/FoodlistDocumentReportHandler.h"
#include "reports/framework/ItemClipboard.h"

#include <functional>
#include <vector>

class CPerson;
class CPersonReportHandler;
class CReportPersonDocumentHandler;

namespace items {
// The pictures of the include box's header: unchecked and checked.
constexpr int kHeaderUnchecked = 1;
constexpr int kHeaderChecked = 2;
} // namespace items

// The item editing of the diet log: removing the last food of a meal
// removes the meal too.
class CPersonDietEditHandler : public CFoodlistDocumentReportHandler
{
public:
    explicit CPersonDietEditHandler(CReportPersonDocumentHandler& document);
    CFoodlist* GetFoodlist() override;
    CFoodlistItemFactory* GetItemFactory() override;

    // Removes the items (after 58573 when asked to) and then every meal
    // that held one of them and is left empty. True when anything went.
    bool DeleteDietItems(CXTPReportControl* control, bool confirm);
    // The key of the day, or the meal key of the meal, that holds the
    // selected row's item (the row's own when it is one); -1 for none.
    int GetSelectedIntakeKey(CXTPReportControl* control);
    int GetSelectedMealKey(CXTPReportControl* control);
    // The Diet table whose selection places new foods.
    void SetSelectionControl(CXTPReportControl* control) { m_selectionControl = control; }
    // A new food starts in the day and the meal of the selected row, as far
    // as days and meals are shown; the item dialog offers them first.
    void InitNewItem(CFoodlistItem& item) override;
    // Modify on the selected row: a day's name and date, a meal's kind and
    // day, any other item through the item dialog.
    bool ModifyDietItem(CXTPReportControl* control);
    // The day dialog; a date another day has is refused (message 32996) and
    // the day keeps its own. True when the day changed.
    bool EditIntakeDay(CFoodlistItem& day, QWidget* parent);
    // The meal dialog on a copy, which takes the meal's place (or moves to
    // the day chosen). True when the meal changed.
    bool EditMeal(CFoodlistItem& meal, QWidget* parent);
    // A drag of foods or meals within the log dropped on the row of the
    // target key: a food dropped on a food joins that food's meal before or
    // after it, on a meal joins that meal, on a day joins the day's meal of
    // its own type (made when the day has none); a meal dropped on a row
    // moves its foods into that row's day, into the meal of its type there.
    // The items themselves move, keeping their keys and everything they
    // carry; a meal left empty goes. Nothing changes for a day among the
    // items, a drop on one of the dragged items or on the log's top row, or
    // an item that cannot be moved. True when anything moved.
    bool MoveDietItems(const std::vector<int>& keys, int targetKey, bool above);
    // The connection set for the window, else the application's.
    _ConnectionPtr GetConnection() const { return Connection(); }

protected:
    // The document is marked modified and its views rebuild.
    void Refresh() override;
    // The item dialog offers the log's days and meals.
    CFoodlist* GetModifyDialogContext() override { return GetFoodlist(); }

private:
    CReportPersonDocumentHandler& m_document;
    CXTPReportControl* m_selectionControl = nullptr;
};

// The Diet table's rows and columns: the include box of the days first,
// then the user's foodlist columns. The rows are the whole log under one
// top row, days and meals shown as their display modes say.
class CPersonDietReportHandler : public CFoodlistDocumentReportControlHandler
{
public:
    CPersonDietReportHandler(CDocumentReportHandler* document, CFoodlistDocumentReportHandler* foodlist);
    void UpdateColumns(CXTPReportControl* control) override;
    void UpdateRecords(CXTPReportControl* control) override;
    bool KeepItemCaptions() const override { return false; }
    // Every day, meal and food has its row: the days left out of the
    // analysis show with their box cleared.
    bool AppliesItemFilter(const CFoodlistItem&) const override { return false; }
    // Draws the include box's header picture in the middle of its narrow
    // header cell, where the style leaves no room for it.
    CXTPReportPaintManager* CreatePaintManager() override;

private:
    CPersonReportHandler* Report() const;
};

// The control of the Diet, Exercises and Clinical tables; what it offers
// follows the table the window shows.
class CPersonReportControl : public CFoodlistDocumentReportControl
{
public:
    explicit CPersonReportControl(CPersonReportHandler* handler, QWidget* parent = nullptr);
    void SetPersonHandler(CPersonReportHandler* handler) { m_person = handler; }
    IFoodlistDocumentReportCutCopyPasteHandler* GetCutCopyPasteHandler() override { return &m_clipboard; }
    // 257 on Diet, 275 on Exercises, 276 on Clinical, 0 otherwise.
    int GetContextMenuId() const override;
    // Delete on the tables that are not the diet's: Exercises and Clinical.
    void SetOtherDelete(std::function<bool()> remove) { m_otherDelete = std::move(remove); }
    // Whether the selected rows may be dragged: only on Diet, and never
    // when the first is a day.
    bool CanDragSelection();
    // A move dropped on this control by a drag that started here: the diet
    // log's own move (MoveDietItems); the dragged rows stay selected.
    bool DropMovedItems(int targetKey, bool above);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    long OnDragOver(XTP_NM_REPORT& nm) override;
    long OnDrop(XTP_NM_REPORT& nm) override;

private:
    int CurrentSection() const;

    CPersonReportHandler* m_person;
    CPersonReportCutCopyPasteHandler m_clipboard;
    std::function<bool()> m_otherDelete;
    // The keys of the rows of the drag that started here; empty otherwise.
    std::vector<int> m_movingKeys;
};
