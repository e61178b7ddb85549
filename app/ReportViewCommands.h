#pragma once
// Report views of a document: a report command brings the document's open
// view of that report forward, or opens the view in a new window of its own,
// placed where the user last left a window of that kind (within the main
// window's client area, half its size at first).

#include "platform/mfc/WindowPlacement.h"

#include <functional>
#include <string>

class QMdiArea;
class QWidget;

namespace mfc {
class CDocTemplate;
class CDocument;
class CMDIChildWnd;
class CView;
} // namespace mfc

// The placement a report window of the kind gets: the stored one (text of
// eleven integers) clamped into the client area of width by height, or half
// the area at its top left when nothing (or nothing readable) is stored.
mfc::WINDOWPLACEMENT ClampedReportPlacement(const std::string& stored, int width, int height);

struct CReportViewRequest
{
    mfc::CDocument* document = nullptr;
    // The settings section the window's placement is kept under (the view's
    // class name).
    std::string placementKey;
    // Whether an open view of the document is the requested one.
    std::function<bool(mfc::CView* view)> matches;
    // Makes the view when none is open; null: nothing opens.
    std::function<mfc::CView*()> make;
    // The resource id the new window is loaded with.
    int resourceId = 0;
};

// The open view activated (opened false), or a new view in a new window of
// the main window (opened true); null when the document is missing or no
// view could be made.
mfc::CView* OpenOrActivateReportView(const CReportViewRequest& request, bool& opened);
// The one way a document's report window opens: the document's open view
// the test accepts brought forward (restored when minimised), else a new
// window of the template's; null when none could be made.
mfc::CView* OpenOrActivateView(mfc::CDocument& document, mfc::CDocTemplate& docTemplate,
                               const std::function<bool(mfc::CView* view)>& matches);

template <typename View>
View* OpenOrActivateView(mfc::CDocument& document, mfc::CDocTemplate& docTemplate)
{
    return dynamic_cast<View*>(OpenOrActivateView(
        document, docTemplate, [](mfc::CView* view) { return dynamic_cast<View*>(view) != nullptr; }));
}

// Keeps the window's placement in the settings under the key whenever the
// user moves or resizes it.
void TrackReportPlacement(QWidget* frame, const std::string& placementKey);
