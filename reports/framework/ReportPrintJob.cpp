/*
 * Counts a report's pages by taking the view through its printing calls on an off-screen picture,
 * and sets the page fields a print or preview begins with. The print info carries the state: its
 * range is reset, the view may change the maximum page and the continue flag as pages are drawn,
 * and the maximum left at the end becomes the count.
 */
#include "reports/framework/ReportPrintJob.h"

#include "foundation/services/ProgressDisplay.h"

#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <string>

namespace {

void StartAtPageOne(mfc::CPrintInfo& info)
{
    info.m_nFromPage = 1;
    info.m_nToPage = kNoPageLimit;
    info.m_nMinPage = 1;
    info.m_nMaxPage = kNoPageLimit;
    info.m_nCurPage = 1;
}

// The printer's full page in device pixels; a letter page at 96 dpi without
// a printer.
QRect PageRect(const mfc::CPrintInfo& info)
{
    if (info.m_pPrinter != nullptr)
        return info.m_pPrinter->pageLayout().fullRectPixels(info.m_pPrinter->resolution());
    return QRect(0, 0, 816, 1056);
}

} // namespace

bool PrepareReportPrinting(CReportPrintOptions& options, mfc::CPrintInfo& info, bool inPreview)
{
    if (!inPreview) {
        StartAtPageOne(info);
        return true;
    }
    const int first = options.GetFirstPage();
    const int last = options.GetLastPage();
    // With 3 and 7 stored, the page limits become 3 and 7; a pair such as 7 and 3 fails the test
    // and changes nothing.
    if (first > 0 && last > 0 && first <= last) {
        info.m_nMinPage = static_cast<unsigned>(first);
        info.m_nMaxPage = static_cast<unsigned>(last);
        options.SetPageRange(-1, -1);
    }
    return true;
}

bool CountReportPages(CReportPrintOptions& options, mfc::CPrintInfo& info, mfc::CView& view,
                      CIProgressDisplay* progress)
{
    bool cancelled = false;
    options.SetCounting(true);
    info.m_bContinuePrinting = true;
    // The pages are drawn onto a picture of the page that nobody sees.
    const QRect page = PageRect(info);
    // A letter page at 600 dpi is 5100 by 6600 pixels, so the cap bounds the picture's memory, and
    // the 1 keeps it from being null. The view still gets the full page in m_rectDraw.
    QImage picture(std::max(1, std::min(page.width(), 2000)), std::max(1, std::min(page.height(), 2600)),
                   QImage::Format_Mono);
    QPainter painter(&picture);
    view.OnBeginPrinting(&painter, &info);
    info.m_nFromPage = std::clamp(info.m_nFromPage, info.m_nMinPage, info.m_nMaxPage);
    info.m_nToPage = std::clamp(info.m_nToPage, info.m_nMinPage, info.m_nMaxPage);
    const int step = info.m_nToPage < info.m_nFromPage ? -1 : 1;
    // The end is one step past the last page: 3 to 5 gives 6, and 5 down to 3 gives 2.
    long end = info.m_nToPage == kNoPageLimit ? kNoPageLimit : static_cast<long>(info.m_nToPage) + step;
    for (long current = info.m_nFromPage; current != end && current >= 0; current += step) {
        // The window keeps its size and stays drawn, and Cancel is heard.
        if (progress != nullptr && progress->ConfirmCancel("Counting page " + std::to_string(current))) {
            cancelled = true;
            break;
        }
        info.m_nCurPage = static_cast<unsigned>(current);
        // This call lets the view clear the continue flag before the page is drawn; the second one
        // runs with m_rectDraw set.
        view.OnPrepareDC(&painter, &info);
        if (!info.m_bContinuePrinting)
            break;
        info.m_rectDraw = page;
        view.OnPrepareDC(&painter, &info);
        view.OnPrint(&painter, &info);
        // Once the view has set the maximum to 4, the end is 5 and page 4 is the last one counted.
        if (step == 1)
            end = static_cast<long>(info.m_nMaxPage) + 1;
    }
    view.OnEndPrinting(&painter, &info);
    options.SetCounting(false);
    info.m_bContinuePrinting = true;
    return !cancelled;
}

unsigned CalculateReportPageRange(CReportPrintOptions& options, mfc::CPrintInfo& info, mfc::CView& view,
                                  std::string& fromText, std::string& toText, CIProgressDisplay* progress)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // This overwrites a range the caller had in the info, even when the user then cancels.
    StartAtPageOne(info);
    const bool counted = CountReportPages(options, info, view, progress);
    QGuiApplication::restoreOverrideCursor();
    if (!counted)
        return 0;
    const unsigned count = info.m_nMaxPage == kNoPageLimit ? 1 : info.m_nMaxPage;
    if (toText != std::to_string(count)) {
        info.m_nToPage = count;
        toText = std::to_string(count);
    }
    if (fromText != "1") {
        info.m_nFromPage = 1;
        fromText = "1";
    }
    return count;
}
