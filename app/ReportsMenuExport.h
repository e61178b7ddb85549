#pragma once
// The export entries of a document window's Reports menu. The document's
// first view shows every report section, so its export is the dialog that
// chooses sections ("E&xport Report...", command 32849); any other view shows
// one report, whose text goes straight to a file or the clipboard (the
// "E&xport Report" popup). The menu holds both and shows exactly one.

class CXTPControls;

namespace mfc {
class CView;
}

namespace shellmenus {

constexpr int ID_EXPORT_REPORT_DIALOG = 32849;

// Whether the view is its document's first view (false without a view).
bool IsFirstViewOfItsDocument(const mfc::CView* view);
// Shows the entry that fits the active view and hides the other; the shown
// one begins a group. Menus without the entries are left alone.
void ShowReportExportEntries(CXTPControls& controls, bool firstViewActive);

} // namespace shellmenus
