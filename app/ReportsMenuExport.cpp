/*
 * Tells whether a view heads its document's view list and, given such an answer, shows one kind of
 * export entry in a menu and hides the other.
 */
#include "app/ReportsMenuExport.h"

#include "platform/mfc/DocView.h"
#include "platform/toolkit/CommandBars.h"
#include "resources/resource.h"

#include <QToolButton>

namespace shellmenus {

bool IsFirstViewOfItsDocument(const mfc::CView* view)
{
    if (view == nullptr || view->GetDocument() == nullptr)
        return false;
    const std::vector<mfc::CView*>& views = view->GetDocument()->GetViews();
    // The empty test must come first, as front() on an empty vector is undefined.
    return !views.empty() && views.front() == view;
}

void ShowReportExportEntries(CXTPControls& controls, bool firstViewActive)
{
    for (int index = 0; index < controls.GetCount(); ++index) {
        CXTPControl* control = controls.GetAt(index);
        const bool dialog = control->GetID() == ID_EXPORT_REPORT_DIALOG;
        // The popup is known by its entries, whatever its caption's accelerator.
        const bool popup =
            control->GetCommandBar() != nullptr &&
            control->GetCommandBar()->GetControls()->FindControl(ID_EXPORT_REPORT_TO_CLIPBOARD) != nullptr;
        if (!dialog && !popup)
            continue;
        // With firstViewActive true, the dialog entry gives true == true and shows, while the
        // popup gives false == true and hides; with false both results flip.
        const bool shown = dialog == firstViewActive;
        control->SetVisible(shown);
        if (shown)
            control->SetBeginGroup(true);
    }
}

} // namespace shellmenus
