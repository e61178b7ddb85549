#pragma once
// The report viewer: shows the pages of a rendered report with page
// navigation (first, previous, next, last, the page number) and zoom, and
// prints them or writes them to a PDF file.

#include "platform/reportengine/ReportRenderer.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace reportengine {

class CReportViewer : public QWidget
{
public:
    // The report is borrowed; it is laid out again by Refresh.
    explicit CReportViewer(CReport& report, QWidget* parent = nullptr);

    // Lays the report out again (after its data changed) and shows the
    // current page, or the last when there are fewer pages now.
    void Refresh();
    int GetPage() const { return m_page; }
    int GetPageCount() const { return m_renderer.GetPageCount(); }
    void ShowPage(int page);
    // Percent of the page's real size at the screen's resolution.
    void SetZoom(int percent);
    int GetZoom() const { return m_zoom; }
    // Prints through the print dialog (a runner installed by tests answers
    // it); false when cancelled.
    // The progress handler hears of each page and may stop the job.
    bool PrintReport();
    void SetPrintProgressHandler(CReportRenderer::PageCallback handler)
    {
        m_printProgress = std::move(handler);
    }
    bool ExportPdf(const std::string& path, std::string& error);
    CReportRenderer& GetRenderer() { return m_renderer; }
    // What the Print button does instead of PrintReport (the view that holds
    // the viewer chooses the printer first).
    void SetPrintHandler(std::function<void()> handler) { m_printHandler = std::move(handler); }
    // Called with the page shown after the user moved to another.
    void SetPageChangedHandler(std::function<void(int)> handler) { m_pageChanged = std::move(handler); }

private:
    void UpdatePage();

    CReport& m_report;
    CReportRenderer m_renderer;
    int m_page = 0;
    int m_zoom = 100;
    QToolButton* m_first;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_last;
    QLabel* m_pageLabel;
    QComboBox* m_zoomBox;
    QScrollArea* m_scroll;
    QLabel* m_pageView;
    std::function<void(int)> m_pageChanged;
    CReportRenderer::PageCallback m_printProgress;
    std::function<void()> m_printHandler;
};

} // namespace reportengine
