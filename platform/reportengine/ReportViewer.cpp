/*
 * Shows one page of a report at a time as a picture in a scroll area, under a bar of page buttons
 * and a zoom box. Refresh has the renderer paginate, while ShowPage and SetZoom change m_page and
 * m_zoom; UpdatePage then draws the page anew from that state and brings the label and buttons in
 * line with it. Printing lets the dialog settle the paper first, lays the report out again if that
 * changed it, and hands the job to the same renderer, so window and paper share one set of pages.
 */
#include "platform/reportengine/ReportViewer.h"

#include "platform/mfc/AppPrinter.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/PrintDialog.h"
#include "platform/mfc/PrintFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QSizeF>
#include <QToolButton>
#include <QVBoxLayout>

namespace reportengine {

namespace {

// The theme may have no icon of that name, so the text is set as well. The object name lets a
// button be found among the viewer's children.
QToolButton* MakeButton(QWidget* parent, const char* icon, const QString& text, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    button->setToolTip(text);
    button->setText(text);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    return button;
}

} // namespace

CReportViewer::CReportViewer(CReport& report, QWidget* parent)
    : QWidget(parent), m_report(report), m_renderer(report)
{
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    m_first = MakeButton(this, "go-first", QStringLiteral("First Page"), "reportFirstPage");
    m_previous = MakeButton(this, "go-previous", QStringLiteral("Previous Page"), "reportPreviousPage");
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("reportPageLabel"));
    m_next = MakeButton(this, "go-next", QStringLiteral("Next Page"), "reportNextPage");
    m_last = MakeButton(this, "go-last", QStringLiteral("Last Page"), "reportLastPage");
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("reportZoom"));
    // Each entry carries its percentage as item data, which findData and the activated handler
    // read, so neither has to parse the "%1%" text.
    for (int percent : {25, 50, 75, 100, 125, 150, 200, 400})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent);
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(100));
    auto* print = MakeButton(this, "document-print", QStringLiteral("Print"), "reportPrint");
    bar->addWidget(m_first);
    bar->addWidget(m_previous);
    bar->addWidget(m_pageLabel);
    bar->addWidget(m_next);
    bar->addWidget(m_last);
    bar->addSpacing(12);
    bar->addWidget(m_zoomBox);
    bar->addStretch(1);
    bar->addWidget(print);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("reportPages"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Made without a parent because the scroll area takes ownership of it in setWidget.
    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("reportPage"));
    m_scroll->setWidget(m_pageView);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, [this] { ShowPage(0); });
    // Going one page too far is harmless at either end: ShowPage clamps the number and returns
    // when the page stays the same.
    connect(m_previous, &QToolButton::clicked, this, [this] { ShowPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { ShowPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { ShowPage(GetPageCount() - 1); });
    connect(m_zoomBox, &QComboBox::activated, this,
            [this](int index) { SetZoom(m_zoomBox->itemData(index).toInt()); });
    // The handler is looked up at the click, so it may be installed or replaced at any time after
    // construction.
    connect(print, &QToolButton::clicked, this, [this] {
        if (m_printHandler)
            m_printHandler();
        else
            PrintReport();
    });
    // Comes last, since UpdatePage writes to the label, the buttons and the page view created
    // above.
    Refresh();
}

void CReportViewer::Refresh()
{
    m_renderer.Paginate();
    // The inner max keeps the upper bound from falling to -1 when there are no pages, as
    // std::clamp needs bounds in order. With page 7 shown and 5 pages left, m_page becomes 4. The
    // page-changed handler is not called here.
    m_page = std::clamp(m_page, 0, std::max(0, GetPageCount() - 1));
    UpdatePage();
}

void CReportViewer::ShowPage(int page)
{
    page = std::clamp(page, 0, std::max(0, GetPageCount() - 1));
    if (page == m_page)
        return;
    m_page = page;
    UpdatePage();
    if (m_pageChanged)
        m_pageChanged(m_page);
}

// Accepts 10 to 800 percent. A value the box does not list, such as 110, still applies but leaves
// the box's choice alone. Setting the index from code does not emit activated, so this does not
// call itself again.
void CReportViewer::SetZoom(int percent)
{
    m_zoom = std::clamp(percent, 10, 800);
    const int index = m_zoomBox->findData(m_zoom);
    if (index >= 0)
        m_zoomBox->setCurrentIndex(index);
    UpdatePage();
}

void CReportViewer::UpdatePage()
{
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // The zoom is folded into the resolution, so text is drawn at its final size and not scaled as
    // a picture. A page 12240 twips wide on a 96 dpi screen is 816 pixels at 100 percent and 408
    // at 50.
    const double dpi = screenDpi * m_zoom / 100.0;
    const QSize size(static_cast<int>(m_renderer.GetPageWidth() * dpi / 1440.0),
                     static_cast<int>(m_renderer.GetPageHeight() * dpi / 1440.0));
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is turned into a pixmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        m_renderer.RenderPage(painter, m_page, dpi);
    }
    m_pageView->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by default, so the label has to take the
    // picture's size itself.
    m_pageView->resize(image.size());
    const int count = GetPageCount();
    // An empty report reads "Page 0 of 0" and has all four buttons disabled.
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(count == 0 ? 0 : m_page + 1).arg(count));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
}

bool CReportViewer::PrintReport()
{
    // The job starts on the program's printer set-up; the report's own
    // printer, paper and orientation (which its view took from that set-up,
    // or its definition gave) go on top of it.
    QPrinter printer(QPrinter::HighResolution);
    mfc::UseAppPrinter(printer);
    // A PDF file is offered under the report's name.
    printer.setDocName(QString::fromStdString(m_report.Name));
    // Applied only while the set-up prints natively, so a set-up that writes a PDF file keeps
    // doing so.
    if (!m_report.PrinterName.empty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(QString::fromStdString(m_report.PrinterName));
    printer.setPageSize(QPageSize(QSizeF(m_report.PageWidth, m_report.PageHeight) / 1440.0, QPageSize::Inch,
                                  QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(m_report.PaperOrientation == 2 ? QPageLayout::Landscape
                                                              : QPageLayout::Portrait);
    // Printing to a file stays offered: that is how a PDF of the report is made.
    mfc::CPrintDialog dialog(false,
                             mfc::PD_ALLPAGES | mfc::PD_USEDEVMODECOPIESANDCOLLATE | mfc::PD_NOPAGENUMS |
                                 mfc::PD_NOSELECTION,
                             this);
    if (dialog.DoModal(&printer) != mfc::IDOK)
        return false;
    // The report is laid out on the paper the job prints on, as the dialog
    // left it; the window shows those pages too.
    if (m_report.SetPaper(printer.pageLayout()))
        Refresh();
    // A PDF file chosen in the dialog is written by the engine itself, on
    // that paper.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // A job the progress handler stops is no failure to tell about.
        bool stopped = false;
        // Sets stopped by reference, because RenderToPdf returns false both for a stopped job and
        // for a failed one. Without a progress handler stopped stays false and the job runs
        // through.
        auto onPage = [this, &stopped](int page, int count) {
            stopped = m_printProgress && !m_printProgress(page, count);
            return !stopped;
        };
        const std::string path = printer.outputFileName().toStdString();
        // Asked before the output starts, since afterwards the file's presence would no longer
        // tell whether the user had one already.
        const bool existed = QFileInfo::exists(printer.outputFileName());
        std::string error;
        if (!m_renderer.RenderToPdf(path, error, onPage)) {
            // The file the user had stays as it was either way.
            if (stopped)
                mfc::MessageBox(this, mfc::CancelledPrintText(path, existed), std::string(),
                                mfc::MB_OK | mfc::MB_ICONINFORMATION);
            else
                mfc::MessageBox(this, error, std::string(), mfc::MB_OK | mfc::MB_ICONWARNING);
            return false;
        }
        return true;
    }
    return m_renderer.Render(printer, m_printProgress);
}

bool CReportViewer::ExportPdf(const std::string& path, std::string& error)
{
    return m_renderer.RenderToPdf(path, error);
}

} // namespace reportengine
