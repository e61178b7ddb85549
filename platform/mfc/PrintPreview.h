#pragma once
// Print preview of a view.
//
// The preview is modal: a print-preview dialog over the view's print loop
// opens on top of the program and the user closes it before working on. It is
// not embedded in the child frame, so a view is never left in a preview state
// while other commands run, and nothing has to close previews before
// documents change: the flags that track an open preview are set only while
// this call runs.

#include <functional>

class QPrinter;

namespace mfc {

class CView;
struct CPrintInfo;

// Shows the preview of the view's pages; false when the view refused to
// prepare printing.
bool RunPrintPreview(CView* view, CPrintInfo& info);

// Tests and scripted runs see the pages through a runner instead of the
// dialog: it gets the printer the pages would go to and renders them itself
// (PrintView) or not.
using PrintPreviewRunner = std::function<bool(CView* view, QPrinter* printer, CPrintInfo& info)>;
void SetPrintPreviewRunner(PrintPreviewRunner runner);

} // namespace mfc
