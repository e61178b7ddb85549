#pragma once
// The geometry of the current printer's paper on the device being drawn on.
// Label objects are placed in inches from the top-left corner of the physical
// paper; drawing maps 1440 logical units to an inch at every zoom. On screen
// the paper's corner lies one page margin (1/16 inch) right of and below the
// view's origin; a printer's origin is its printable area, so there the
// printing offset is subtracted.

#include "platform/gdi/DC.h"

#include <functional>

// What the application reports of the printer that labels are measured for:
// its dots per inch, its printable size in its pixels (HORZRES, VERTRES), the
// whole paper and the offset of the printable area from the paper's corner.
struct PrinterPageInfo
{
    double dpiX = 0;
    double dpiY = 0;
    double horzRes = 0;
    double vertRes = 0;
    SIZE physicalSize;
    POINT printingOffset;
};

// The printer's metrics as a device context reports them. A device without a
// paper (a screen) answers its resolution as the paper and no offset.
PrinterPageInfo GetPrinterPageInfo(const gdi::CDC& dc);

// Where the page metrics learn the printer: the application installs its own
// (it owns the measuring device context); the default asks the system's
// default printer, or the screen when there is none. Answers the source
// installed before; an empty source restores the default.
using PrinterPageInfoSource = std::function<PrinterPageInfo()>;
PrinterPageInfoSource SetPrinterPageInfoSource(PrinterPageInfoSource source);

class CPrinterPageMetrics
{
public:
    // One set of page values, in the units of its group.
    struct Values
    {
        SIZE pageSize;       // the whole paper
        SIZE printingOffset; // paper corner to printable area
        SIZE printableSize;
        SIZE resolution; // units per inch
        SIZE pageMargin; // the margin round the paper on screen: 1/16 inch
        SIZE unit;       // one device pixel (logical groups only)
    };

    CPrinterPageMetrics() = default;

    // The printer's values scaled to a device of dpiX by dpiY dots per inch.
    void InitForDevice(int dpiX, int dpiY);
    // The device values converted to logical units of dc's current mapping.
    void ToLogical(const gdi::CDC& dc);
    // The zoomed values and rectangles for zoom.
    void ApplyZoom(const gdi::CDC& dc, double zoom);
    // All three for dc mapped at 1440 logical units per inch times the zoom;
    // dc's mapping is left as it was.
    void PrepareDC(gdi::CDC& dc, double zoom);

    // A layout object's rectangle in inches to zoomed logical units: from the
    // printer's origin when printing, else from the view's origin.
    void InchesToLogical(bool printing, double left, double top, double width, double height,
                         RECT& out) const;
    // A rectangle in zoomed device pixels to inches from the paper's corner on
    // screen.
    void DeviceToInches(const RECT& rect, double& left, double& top, double& width, double& height) const;
    // Removes the printing offset from move bounds given from the printable
    // area's origin.
    void BoundsToPage(double& leftMin, double& leftMax, double& topMin, double& topMax) const;

    // What the panel and the generators read: zoomed logical units per inch,
    // and zoomed logical units per device pixel (each at least 1).
    int GetUnitsPerInchX() const { return m_zoomedLogical.resolution.cx; }
    int GetUnitsPerInchY() const { return m_zoomedLogical.resolution.cy; }
    int GetUnitsPerPixelX() const { return m_zoomedLogical.unit.cx; }
    int GetUnitsPerPixelY() const { return m_zoomedLogical.unit.cy; }

    const Values& GetDevice() const { return m_device; }
    const Values& GetLogical() const { return m_logical; }
    const Values& GetZoomedDevice() const { return m_zoomedDevice; }
    const Values& GetZoomedLogical() const { return m_zoomedLogical; }
    // The printable area in zoomed device and zoomed logical units, from the
    // view's origin.
    const RECT& GetDevicePrintableRect() const { return m_devicePrintable; }
    const RECT& GetLogicalPrintableRect() const { return m_logicalPrintable; }
    double GetOffsetInchesX() const { return m_offsetInchesX; }
    double GetOffsetInchesY() const { return m_offsetInchesY; }
    double GetZoom() const { return m_zoom; }

private:
    Values m_device;
    Values m_logical;
    Values m_zoomedDevice;
    Values m_zoomedLogical;
    RECT m_devicePrintable;
    RECT m_logicalPrintable;
    double m_offsetInchesX = 0;
    double m_offsetInchesY = 0;
    double m_zoom = 0;
};
