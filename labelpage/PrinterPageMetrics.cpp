/*
 * Scales the printer's paper geometry to the device being drawn on and converts layout rectangles
 * between inches and that device's units. The values build on each other: InitForDevice fills the
 * device set, ToLogical derives the logical set from it, and ApplyZoom scales both and works out
 * the printable rectangles and the offset in inches. PrepareDC runs the three in that order under
 * a temporary mapping. The conversions at the end read only zoomed results, so they answer for the
 * last zoom applied.
 */
#include "labelpage/PrinterPageMetrics.h"

#include "platform/gdi/PrintDC.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <optional>

namespace {

// Holds an empty function until a source is installed; InitForDevice takes empty as the sign to
// use the default printer.
PrinterPageInfoSource& InstalledSource()
{
    static PrinterPageInfoSource source;
    return source;
}

// The system's default printer, read once; the screen without one.
PrinterPageInfo DefaultPrinterPageInfo()
{
    // Kept until the process ends, so a later change of the system's default printer is not seen
    // here. An installed source, by contrast, is asked at every InitForDevice.
    static std::optional<PrinterPageInfo> info;
    if (!info) {
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        if (!printer.isNull()) {
            QPrinter device(printer, QPrinter::HighResolution);
            gdi::CPrintDC dc(device);
            info = GetPrinterPageInfo(dc);
        } else {
            gdi::CDC dc;
            dc.CreateCompatibleDC(nullptr);
            info = GetPrinterPageInfo(dc);
        }
    }
    return *info;
}

// Cuts toward zero: 103.7 gives 103 and -0.4 gives 0. The value must fit an int, or the conversion
// is undefined.
int Truncate(double value)
{
    return static_cast<int>(value);
}

SIZE Scale(SIZE s, double fx, double fy)
{
    return SIZE{Truncate(s.cx * fx), Truncate(s.cy * fy)};
}

// Each value is cut on its own, so a unit of 1 at zoom 0.5 becomes 0; ApplyZoom raises it again
// for the logical set.
CPrinterPageMetrics::Values ScaleValues(const CPrinterPageMetrics::Values& v, double z)
{
    CPrinterPageMetrics::Values out;
    out.pageSize = Scale(v.pageSize, z, z);
    out.printingOffset = Scale(v.printingOffset, z, z);
    out.printableSize = Scale(v.printableSize, z, z);
    out.resolution = Scale(v.resolution, z, z);
    out.pageMargin = Scale(v.pageMargin, z, z);
    out.unit = Scale(v.unit, z, z);
    return out;
}

RECT PrintableRect(const CPrinterPageMetrics::Values& v)
{
    RECT r;
    r.left = v.pageMargin.cx + v.printingOffset.cx;
    r.top = v.pageMargin.cy + v.printingOffset.cy;
    r.right = r.left + v.printableSize.cx;
    r.bottom = r.top + v.printableSize.cy;
    return r;
}

} // namespace

PrinterPageInfo GetPrinterPageInfo(const gdi::CDC& dc)
{
    PrinterPageInfo info;
    // The whole-number capabilities go into doubles, which keeps the ratio in InitForDevice a
    // fraction: 96 / 600 is 0.16, not 0.
    info.dpiX = dc.GetDeviceCaps(gdi::LOGPIXELSX);
    info.dpiY = dc.GetDeviceCaps(gdi::LOGPIXELSY);
    info.horzRes = dc.GetDeviceCaps(gdi::HORZRES);
    info.vertRes = dc.GetDeviceCaps(gdi::VERTRES);
    info.physicalSize = SIZE{dc.GetDeviceCaps(gdi::PHYSICALWIDTH), dc.GetDeviceCaps(gdi::PHYSICALHEIGHT)};
    info.printingOffset =
        POINT{dc.GetDeviceCaps(gdi::PHYSICALOFFSETX), dc.GetDeviceCaps(gdi::PHYSICALOFFSETY)};
    return info;
}

PrinterPageInfoSource SetPrinterPageInfoSource(PrinterPageInfoSource source)
{
    // The moved-from function has no specified content, so it is assigned anew at once. A caller
    // can reinstall the returned source to undo its change.
    PrinterPageInfoSource previous = std::move(InstalledSource());
    InstalledSource() = std::move(source);
    return previous;
}

void CPrinterPageMetrics::InitForDevice(int dpiX, int dpiY)
{
    const PrinterPageInfo printer = InstalledSource() ? InstalledSource()() : DefaultPrinterPageInfo();
    // A printer that reports no resolution is taken at the device's own.
    const double rx = printer.dpiX > 0 ? dpiX / printer.dpiX : 1.0;
    const double ry = printer.dpiY > 0 ? dpiY / printer.dpiY : 1.0;
    m_device = Values();
    // Printer dots become device pixels: paper 5100 dots wide at 600 dpi is 816 pixels at 96 dpi.
    m_device.pageSize = Scale(printer.physicalSize, rx, ry);
    m_device.printingOffset = Scale(SIZE{printer.printingOffset.x, printer.printingOffset.y}, rx, ry);
    m_device.printableSize = SIZE{Truncate(printer.horzRes * rx), Truncate(printer.vertRes * ry)};
    m_device.resolution = SIZE{dpiX, dpiY};
    // Whole-number division: 96 dpi gives 6 pixels, and so does 100 dpi.
    m_device.pageMargin = SIZE{dpiX / 16, dpiY / 16};
    m_device.unit = SIZE{1, 1};
}

void CPrinterPageMetrics::ToLogical(const gdi::CDC& dc)
{
    m_logical = m_device;
    // DPtoLP converts in place through the mapping dc has now, so the mapping must be set before.
    // A size added to Values has to join this list, or it stays in pixels.
    for (SIZE* s : {&m_logical.pageSize, &m_logical.printingOffset, &m_logical.printableSize,
                    &m_logical.resolution, &m_logical.pageMargin, &m_logical.unit}) {
        dc.DPtoLP(s);
    }
}

void CPrinterPageMetrics::ApplyZoom(const gdi::CDC&, double zoom)
{
    m_zoomedDevice = ScaleValues(m_device, zoom);
    m_zoomedLogical = ScaleValues(m_logical, zoom);
    // Readers count on at least one logical unit per pixel, but the cut can give 0 at a small
    // zoom.
    m_zoomedLogical.unit.cx = std::max(1, m_zoomedLogical.unit.cx);
    m_zoomedLogical.unit.cy = std::max(1, m_zoomedLogical.unit.cy);
    m_devicePrintable = PrintableRect(m_zoomedDevice);
    m_logicalPrintable = PrintableRect(m_zoomedLogical);
    // The zoom cancels out, apart from the cut: 24 / 96 and, at zoom 2, 48 / 192 both give 0.25
    // inch. A tiny zoom can cut the resolution to 0, hence the test.
    m_offsetInchesX =
        m_zoomedDevice.resolution.cx != 0
            ? static_cast<double>(m_zoomedDevice.printingOffset.cx) / m_zoomedDevice.resolution.cx
            : 0.0;
    m_offsetInchesY =
        m_zoomedDevice.resolution.cy != 0
            ? static_cast<double>(m_zoomedDevice.printingOffset.cy) / m_zoomedDevice.resolution.cy
            : 0.0;
    m_zoom = zoom;
}

void CPrinterPageMetrics::PrepareDC(gdi::CDC& dc, double zoom)
{
    const int dpiX = dc.GetDeviceCaps(gdi::LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(gdi::LOGPIXELSY);
    InitForDevice(dpiX, dpiY);
    // GDI ignores new extents in the fixed mapping modes, so the mode changes before the extents
    // are set.
    const int previousMode = dc.SetMapMode(gdi::MM_ANISOTROPIC);
    const SIZE previousWindow = dc.GetWindowExt();
    const SIZE previousViewport = dc.GetViewportExt();
    // An extent below 2, such as the 1 by 1 of plain pixel mapping, counts as no mapping of the
    // caller's own; a larger window is kept.
    if (previousWindow.cx < 2 || previousWindow.cy <= 1) {
        dc.SetWindowExt(1440, 1440);
    }
    // With a 1440 window at 96 dpi and zoom 2 the viewport is 192, so ToLogical turns 96 pixels
    // into 720 units and ApplyZoom doubles them to 1440. This is how an inch keeps 1440 units at
    // each zoom.
    const SIZE viewport{Truncate(dpiX * zoom), Truncate(dpiY * zoom)};
    if (viewport != previousViewport) {
        dc.SetViewportExt(viewport);
    }
    ToLogical(dc);
    ApplyZoom(dc, zoom);
    // The extents go back while the mode still accepts them; the mode comes last.
    dc.SetWindowExt(previousWindow);
    dc.SetViewportExt(previousViewport);
    dc.SetMapMode(previousMode);
}

void CPrinterPageMetrics::InchesToLogical(bool printing, double left, double top, double width, double height,
                                          RECT& out) const
{
    const SIZE& perInch = m_zoomedLogical.resolution;
    // On screen the printing offset added here offsets the one subtracted below, leaving margin
    // plus position. With 1440 units per inch, margin 90 and offset 360, a left of 0.5 inch gives
    // 450 + 360 = 810 on screen and 360 in print.
    const int originX = printing ? 0 : m_zoomedLogical.pageMargin.cx + m_zoomedLogical.printingOffset.cx;
    const int originY = printing ? 0 : m_zoomedLogical.pageMargin.cy + m_zoomedLogical.printingOffset.cy;
    out.left = originX + Truncate((left - m_offsetInchesX) * perInch.cx);
    out.top = originY + Truncate((top - m_offsetInchesY) * perInch.cy);
    out.right = out.left + Truncate(perInch.cx * width);
    out.bottom = out.top + Truncate(perInch.cy * height);
}

void CPrinterPageMetrics::DeviceToInches(const RECT& rect, double& left, double& top, double& width,
                                         double& height) const
{
    const SIZE& dpi = m_zoomedDevice.resolution;
    if (dpi.cx == 0 || dpi.cy == 0) {
        left = top = width = height = 0;
        return;
    }
    // Only the margin comes off, since the result counts from the paper's corner and not from the
    // printable area: pixel 54 at 96 dpi with margin 6 is 0.5 inch.
    left = static_cast<double>(rect.left - m_zoomedDevice.pageMargin.cx) / dpi.cx;
    top = static_cast<double>(rect.top - m_zoomedDevice.pageMargin.cy) / dpi.cy;
    width = static_cast<double>(rect.right - rect.left) / dpi.cx;
    height = static_cast<double>(rect.bottom - rect.top) / dpi.cy;
}

void CPrinterPageMetrics::BoundsToPage(double& leftMin, double& leftMax, double& topMin, double& topMax) const
{
    // Both ends of a range move alike, so its length stays: with an offset of 0.25, 0 to 7.5
    // becomes -0.25 to 7.25.
    leftMin -= m_offsetInchesX;
    leftMax -= m_offsetInchesX;
    topMin -= m_offsetInchesY;
    topMax -= m_offsetInchesY;
}
