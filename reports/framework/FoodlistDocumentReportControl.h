#pragma once
// The editable item list of a foodlist document (a recipe's items with the
// sub-recipes' items nested below them): multiple selection among the items
// of one level, the quick-search keys, cut, copy and paste through the item
// clipboard, and moving or copying items by drag and drop within a document
// and between documents.
//
// A move within one list moves the items themselves (they keep their own
// keys and everything else they carry); a move to another document pastes
// copies there (fresh keys) and removes only the originals whose copy was
// made; a copy always pastes copies with fresh keys.

#include "foundation/types/LongVector.h"
#include "reports/framework/ItemClipboard.h"
#include "reports/framework/ReportHandler.h"

#include <vector>

class CFoodlistDocumentReportHandler;
class CFoodlistDocumentReportView;
class CXTPReportRecord;

// The quick-search command of a function key pressed alone (F3 more
// search, F4 name only, F5 nutrient search, F6 user code, F7 recipe only, F8
// name or code, F11 government code) in the item list or the window's Search
// For box and buttons; 0 for any other key.
int FoodlistQuickSearchCommand(int key);

// A table whose rows are foodlist items: menu 259.
class CFoodlistReportControl : public CReportControl
{
public:
    using CReportControl::CReportControl;
    int GetContextMenuId() const override;
};

// A table whose rows are nutrients: menu 196; nothing is pasted into it.
class CNutrientListReportControl : public CReportControl
{
public:
    using CReportControl::CReportControl;
    int GetContextMenuId() const override;
    bool CanPaste() const { return false; }
};

class CFoodlistDocumentReportControl : public CReportControl
{
public:
    explicit CFoodlistDocumentReportControl(CFoodlistDocumentReportHandler* handler,
                                            QWidget* parent = nullptr);

    // The document's handler (borrowed); the view sets it once it has made it.
    void SetFoodlistHandler(CFoodlistDocumentReportHandler* handler) { m_foodlistHandler = handler; }
    CFoodlistDocumentReportHandler* GetFoodlistHandler() const { return m_foodlistHandler; }
    void SetView(CFoodlistDocumentReportView* view) { m_view = view; }
    CFoodlistDocumentReportView* GetView() const { return m_view; }
    virtual IFoodlistDocumentReportCutCopyPasteHandler* GetCutCopyPasteHandler() = 0;

    // Selects the rows of the item keys; the first one gets the focus.
    void SelectItemsByKey(CLongVector keys);
    // Rebuilds the report; with keys, marks the document modified and
    // selects their rows.
    void RebuildAndSelect(const CLongVector& keys);

    // The edit commands on the list.
    bool CanCut();
    bool CanCopy();
    bool CanPaste();
    // Deletes the selected items only once they are on the clipboard.
    bool Cut();
    bool Copy();
    bool Paste();

    // Moves the items of the keys (of this list's level) before or after
    // the item of the target key, keeping their own keys; false, and
    // nothing changed, when an item cannot be moved.
    bool MoveItemsWithin(const std::vector<int>& keys, int targetKey, bool above);

    // The answer keys of the last drop taken by any item list, in the
    // order of the dropped elements (-1 for an element that gave nothing).
    static const CLongVector& GetLastDropAnswers();
    static void SetLastDropAnswers(const CLongVector& answers);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    long OnDrop(XTP_NM_REPORT& nm) override;

private:
    // Whether a row may join the selection: every selected row has its parent.
    bool IsSiblingOfSelection(CXTPReportRow* row) const;
    // The key stored in the record's first cell; 0 without one.
    static int RecordKey(CXTPReportRecord* record);

    CFoodlistDocumentReportHandler* m_foodlistHandler;
    CFoodlistDocumentReportView* m_view = nullptr;
    std::vector<int> m_dragKeys;
    bool m_movedByDrop = false;
    bool m_dragging = false;
    bool m_ignoreRelease = false;
};

// The recipe window's item list: the recipe's clipboard kind and menu 258.
class CRecipeReportControl : public CFoodlistDocumentReportControl
{
public:
    using CFoodlistDocumentReportControl::CFoodlistDocumentReportControl;
    IFoodlistDocumentReportCutCopyPasteHandler* GetCutCopyPasteHandler() override { return &m_clipboard; }
    int GetContextMenuId() const override;

private:
    CRecipeReportCutCopyPasteHandler m_clipboard;
};
