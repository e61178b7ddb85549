#pragma once
// The report view of a foodlist document (a recipe): its item list is an
// editable foodlist document control. The view adds the Edit commands that
// act on the item list or on a focused edit field, the search-and-add
// commands of the F-keys, Clear sort order, and the drop of items onto a
// row of the list.

#include "reports/framework/FoodlistDocumentReportControl.h"
#include "reports/framework/ReportControlView.h"

#include <memory>
#include <string>

class CFoodlistDocumentReportHandler;

class CFoodlistDocumentReportView : public CDocumentReportControlView
{
    KORVANA_DECLARE_DYNAMIC(CFoodlistDocumentReportView)
public:
    // The view shows the control in place of its own.
    CFoodlistDocumentReportView(std::unique_ptr<CFoodlistDocumentReportControl> control, int captionFormatId,
                                int repeatedColumns);
    ~CFoodlistDocumentReportView() override;

    // The document's handler; none here.
    virtual CFoodlistDocumentReportHandler* GetFoodlistReportHandler() { return nullptr; }
    // Deletes the selected items after asking.
    virtual bool DeleteSelectedItems();
    // The text of the view's "Search For:" field; empty here.
    virtual std::string GetSearchText() { return {}; }
    CBaseFoodInterface* GetAnalysisBaseFood() override;

    CFoodlistDocumentReportControl* GetItemsControl() const { return m_itemsControl.get(); }
    // The current section of the document report's section list (32 in a
    // recipe window); 0 without one.
    int GetCurrentSectionId();
    // Runs one of the view's own commands when it is enabled; false when not.
    bool RunOwnCommand(int command);
    // Drops the items of the text onto the row of the target item key:
    // pasted before it, or after it when the drop is below the row's middle.
    // 1 when something was pasted; the answer keys are kept for the list the
    // items came from.
    int DropItems(int targetKey, bool above, const std::string& text);

private:
    void RegisterFoodlistCommands();
    // The focused window: the item list, an edit field, or neither.
    enum class Focus
    {
        None,
        List,
        Edit,
        Other
    };
    Focus FocusKind() const;
    // The control that has the focus in this view's window, also while the
    // window is not yet active: a click into an inactive window gives the
    // focus there at once, while the window manager activates the window
    // only after the click (and its right-click menu) was handled.
    QWidget* FocusedWidget() const;
    void RunEditCommand(int command);
    void UpdateEditCommand(int command, mfc::CCmdUI* ui);
    void ClearSortOrder();
    void Search(int command);

    std::unique_ptr<CFoodlistDocumentReportControl> m_itemsControl;
};
