#pragma once
// Device contexts of paged output: a printer (QPrinter) and a PDF file
// (QPdfWriter) in place of a PDF printer driver. Device pixels are those of
// the device's resolution; the device origin is the top-left corner of the
// printable area, as on a printer, and the capabilities report the paper
// (PHYSICALWIDTH, PHYSICALHEIGHT) and the printing offset (PHYSICALOFFSETX,
// PHYSICALOFFSETY) from the page layout.

#include "platform/gdi/DC.h"

#include <QPageLayout>

#include <memory>
#include <string>

class QPagedPaintDevice;
class QPdfWriter;

namespace gdi {

class CPrintDC : public CDC
{
public:
    // Borrows the device (a QPrinter or a QPdfWriter) for the life of the
    // context.
    explicit CPrintDC(QPagedPaintDevice& device);
    ~CPrintDC() override;

    bool IsPrinting() const override { return true; }

    // A document: StartDoc, then StartPage and EndPage around each page, then
    // EndDoc. StartDoc names the print job; answers > 0 on success, <= 0 on
    // failure like the other three.
    int StartDoc(const std::string& docName);
    int StartPage();
    int EndPage();
    int EndDoc();
    bool DeleteDC() override;

protected:
    // Reads resolution and page from the device again (after its settings
    // changed).
    void ReadDeviceCaps();

private:
    QPagedPaintDevice& m_device;
    bool m_started = false;
    int m_pages = 0;
};

// A PDF file of one or more pages. The default page is US Letter, portrait,
// without margins.
class CPdfDC : public CPrintDC
{
public:
    explicit CPdfDC(const std::string& path, int dpi = 600, const QPageLayout& layout = DefaultLayout());
    ~CPdfDC() override;

    static QPageLayout DefaultLayout();

private:
    explicit CPdfDC(std::unique_ptr<QPdfWriter> writer);
    std::unique_ptr<QPdfWriter> m_writer;
};

} // namespace gdi
