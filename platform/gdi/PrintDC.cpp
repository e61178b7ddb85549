#include "platform/gdi/PrintDC.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrinter>

namespace gdi {

CPrintDC::CPrintDC(QPagedPaintDevice& device) : m_device(device)
{
    ReadDeviceCaps();
}

CPrintDC::~CPrintDC()
{
    EndDoc();
}

void CPrintDC::ReadDeviceCaps()
{
    DeviceCaps caps;
    caps.dpiX = m_device.logicalDpiX();
    caps.dpiY = m_device.logicalDpiY();
    const QPageLayout layout = m_device.pageLayout();
    const QRect full = layout.fullRectPixels(caps.dpiX);
    const QRect paint = layout.paintRectPixels(caps.dpiX);
    caps.physicalWidth = full.width();
    caps.physicalHeight = full.height();
    caps.horzRes = paint.width();
    caps.vertRes = paint.height();
    caps.physicalOffsetX = paint.left() - full.left();
    caps.physicalOffsetY = paint.top() - full.top();
    SetDeviceCaps(caps);
}

int CPrintDC::StartDoc(const std::string& docName)
{
    if (m_started) {
        return -1;
    }
    const QString name = QString::fromUtf8(docName.data(), static_cast<qsizetype>(docName.size()));
    if (auto* printer = dynamic_cast<QPrinter*>(&m_device)) {
        printer->setDocName(name);
    } else if (auto* writer = dynamic_cast<QPdfWriter*>(&m_device)) {
        writer->setTitle(name);
    }
    ReadDeviceCaps();
    if (!BeginDevice(&m_device)) {
        return -1;
    }
    m_started = true;
    m_pages = 0;
    return 1;
}

int CPrintDC::StartPage()
{
    if (!m_started) {
        return -1;
    }
    // The first page is open from the start of the document.
    if (m_pages > 0 && !m_device.newPage()) {
        return -1;
    }
    ++m_pages;
    return 1;
}

int CPrintDC::EndPage()
{
    return m_started ? 1 : -1;
}

int CPrintDC::EndDoc()
{
    if (!m_started) {
        return -1;
    }
    m_started = false;
    return EndDevice() ? 1 : -1;
}

bool CPrintDC::DeleteDC()
{
    EndDoc();
    return CDC::DeleteDC();
}

QPageLayout CPdfDC::DefaultLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Inch);
}

CPdfDC::CPdfDC(const std::string& path, int dpi, const QPageLayout& layout)
    : CPdfDC([&] {
          auto writer = std::make_unique<QPdfWriter>(
              QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
          writer->setResolution(dpi);
          writer->setPageLayout(layout);
          return writer;
      }())
{
}

CPdfDC::CPdfDC(std::unique_ptr<QPdfWriter> writer) : CPrintDC(*writer), m_writer(std::move(writer)) {}

CPdfDC::~CPdfDC()
{
    // The document must end while the writer still exists.
    EndDoc();
}

} // namespace gdi
