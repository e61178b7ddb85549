/*
 * Checks how CPrinterPageMetrics scales a printer's page to a device's resolution and a zoom, and
 * how it converts between inches, device pixels and logical units. The fixture sets the screen to
 * 96 dpi and supplies a fixed printer page, so the expected numbers don't depend on the machine.
 * Most tests create a memory context, pass it to PrepareDC and then read the getters, whose values
 * belong to the last call; the printer fallbacks go through InitForDevice, which takes resolutions
 * instead of a context.
 */
#include "labelpage/PrinterPageMetrics.h"

#include <QPrinterInfo>
#include <gtest/gtest.h>

using namespace gdi;

namespace {

// A 600-dpi printer with US Letter paper and a quarter-inch printing offset.
PrinterPageInfo LetterPrinter()
{
    PrinterPageInfo info;
    info.dpiX = info.dpiY = 600;
    info.physicalSize = SIZE{5100, 6600};
    info.printingOffset = POINT{150, 150};
    // 5100 less the 150-dot offset on both sides; vertRes follows from 6600 in the same way.
    info.horzRes = 4800;
    info.vertRes = 6300;
    return info;
}

class PrinterPageMetricsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both setters replace process-wide state and return the old value, which TearDown must
        // put back so that other tests don't inherit this printer.
        m_previousDpi = SetScreenDpi(96);
        m_previousSource = SetPrinterPageInfoSource(LetterPrinter);
    }
    void TearDown() override
    {
        SetPrinterPageInfoSource(std::move(m_previousSource));
        SetScreenDpi(m_previousDpi);
    }

    // A memory context of the given resolution.
    static void MakeDC(CDC& dc, int dpi)
    {
        // The screen resolution has to be changed before the context is created, since that is
        // when the context takes it; it is restored at once so that only this context differs.
        const int before = SetScreenDpi(dpi);
        dc.CreateCompatibleDC(nullptr);
        SetScreenDpi(before);
    }

    int m_previousDpi = 0;
    PrinterPageInfoSource m_previousSource;
};

struct MetricsCase
{
    int dpi;
    double zoom;
    // zoomed device values
    int page;
    int margin;
    int offset;
    int printable;
    // zoomed logical values
    int unitsPerInch;
    // The conversion is rounded before it is zoomed: at 96 dpi and zoom 2, 1440 / 192 = 7.5
    // becomes 8, then 16 rather than 15.
    int unitsPerPixel;
    int logicalMargin;
    int logicalOffset;
    int logicalPage;
};

TEST_F(PrinterPageMetricsTest, ValuesAtDeviceResolutionAndZoom)
{
    // Device values are the printer's scaled to the device and zoom, truncated;
    // logical values are converted at the zoomed viewport and zoomed again, so
    // an inch stays 1440 units.
    const MetricsCase cases[] = {
        {96, 1.0, 816, 6, 24, 768, 1440, 15, 90, 360, 12240},
        {96, 2.0, 1632, 12, 48, 1536, 1440, 16, 90, 360, 12240},
        {300, 1.0, 2550, 18, 75, 2400, 1440, 5, 86, 360, 12240},
        {300, 1.5, 3825, 27, 112, 3600, 1440, 4, 87, 360, 12240},
        {600, 1.0, 5100, 37, 150, 4800, 1440, 2, 89, 360, 12240},
        {600, 0.5, 2550, 18, 75, 2400, 1440, 2, 89, 360, 12240},
    };
    for (const auto& c : cases) {
        CDC dc;
        MakeDC(dc, c.dpi);
        CPrinterPageMetrics m;
        m.PrepareDC(dc, c.zoom);
        const auto& d = m.GetZoomedDevice();
        const auto& l = m.GetZoomedLogical();
        const std::string at = std::to_string(c.dpi) + " dpi, zoom " + std::to_string(c.zoom);
        EXPECT_EQ(d.pageSize.cx, c.page) << at;
        // The margin is truncated before it is zoomed: at 300 dpi, 300 / 16 gives 18, and zoom 1.5
        // makes that 27, where 450 / 16 would give 28.
        EXPECT_EQ(d.pageMargin.cx, c.margin) << at;
        EXPECT_EQ(d.printingOffset.cx, c.offset) << at;
        EXPECT_EQ(d.printableSize.cx, c.printable) << at;
        EXPECT_EQ(d.resolution.cx, static_cast<int>(c.dpi * c.zoom)) << at;
        EXPECT_EQ(m.GetUnitsPerInchX(), c.unitsPerInch) << at;
        EXPECT_EQ(m.GetUnitsPerInchY(), c.unitsPerInch) << at;
        EXPECT_EQ(m.GetUnitsPerPixelX(), c.unitsPerPixel) << at;
        // Starts from the unzoomed margin: at 300 dpi and zoom 1.5, 18 pixels x 1440 / 450 = 57.6
        // rounds to 58, and 58 x 1.5 = 87.
        EXPECT_EQ(l.pageMargin.cx, c.logicalMargin) << at;
        EXPECT_EQ(l.printingOffset.cx, c.logicalOffset) << at;
        EXPECT_EQ(l.pageSize.cx, c.logicalPage) << at;
        EXPECT_EQ(m.GetDevicePrintableRect(),
                  (RECT{c.margin + c.offset, c.margin + c.offset, c.margin + c.offset + c.printable,
                        c.margin + c.offset + d.printableSize.cy}))
            << at;
        EXPECT_EQ(m.GetLogicalPrintableRect().left, c.logicalMargin + c.logicalOffset) << at;
        // Uses the truncated pixels, so the result can miss a quarter inch: 112 / 450 is about
        // 0.249.
        EXPECT_NEAR(m.GetOffsetInchesX(), static_cast<double>(c.offset) / d.resolution.cx, 1e-12) << at;
        EXPECT_EQ(m.GetZoom(), c.zoom);
        // The unzoomed device values do not depend on the zoom.
        EXPECT_EQ(m.GetDevice().pageMargin.cx, c.dpi / 16) << at;
    }
}

TEST_F(PrinterPageMetricsTest, PrepareLeavesTheMappingAsItWas)
{
    CDC dc;
    MakeDC(dc, 96);
    CPrinterPageMetrics m;
    m.PrepareDC(dc, 2.0);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetWindowExt(), (SIZE{1, 1}));

    // A context already mapped keeps its extents and mode.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1440, 1440);
    // Half the scale of 96 dpi, so a mapping left behind by PrepareDC would show in the extents.
    dc.SetViewportExt(48, 48);
    m.PrepareDC(dc, 1.0);
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetWindowExt(), (SIZE{1440, 1440}));
    EXPECT_EQ(dc.GetViewportExt(), (SIZE{48, 48}));
    EXPECT_EQ(m.GetUnitsPerInchX(), 1440);
}

TEST_F(PrinterPageMetricsTest, InchesOnScreenAndOnThePrinter)
{
    CDC dc;
    MakeDC(dc, 96);
    CPrinterPageMetrics m;
    m.PrepareDC(dc, 1.0);
    ASSERT_DOUBLE_EQ(m.GetOffsetInchesX(), 0.25);

    // Printing: from the printable area, so 1 inch is 0.75 inch in.
    RECT printed;
    m.InchesToLogical(true, 1.0, 2.0, 1.5, 0.5, printed);
    // The offset shifts only the position: the top is (2.0 - 0.25) x 1440 = 2520, while width and
    // height convert in full.
    EXPECT_EQ(printed, (RECT{1080, 2520, 1080 + 2160, 2520 + 720}));
    // Screen: from the view's origin, one page margin before the paper.
    RECT shown;
    m.InchesToLogical(false, 1.0, 2.0, 1.5, 0.5, shown);
    EXPECT_EQ(shown, (RECT{90 + 1440, 90 + 2880, 90 + 1440 + 2160, 90 + 2880 + 720}));

    // Device pixels back to inches at zoom 2: the margin is 12 pixels.
    m.PrepareDC(dc, 2.0);
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    // An inch is 192 pixels here, and the margin comes off the position only: 192 / 192 = 1.0 and
    // 96 / 192 = 0.5.
    m.DeviceToInches(RECT{12 + 192, 12 + 96, 12 + 192 + 384, 12 + 96 + 48}, left, top, width, height);
    EXPECT_DOUBLE_EQ(left, 1.0);
    EXPECT_DOUBLE_EQ(top, 0.5);
    EXPECT_DOUBLE_EQ(width, 2.0);
    EXPECT_DOUBLE_EQ(height, 0.25);

    double leftMin = 0.25 - 0.00001;
    double leftMax = 6.0;
    double topMin = 0.25 - 0.00001;
    double topMax = 8.0;
    // Subtracts the quarter-inch offset from all four bounds in place; a result just below zero is
    // kept, not clamped.
    m.BoundsToPage(leftMin, leftMax, topMin, topMax);
    EXPECT_NEAR(leftMin, -0.00001, 1e-12);
    EXPECT_DOUBLE_EQ(leftMax, 5.75);
    EXPECT_NEAR(topMin, -0.00001, 1e-12);
    EXPECT_DOUBLE_EQ(topMax, 7.75);
}

TEST_F(PrinterPageMetricsTest, PrinterWithoutResolutionIsTakenAtTheDevices)
{
    // Leaves dpiX and dpiY unset, so the 800 x 600 page must come through unscaled.
    SetPrinterPageInfoSource([] {
        PrinterPageInfo info;
        info.horzRes = 800;
        info.vertRes = 600;
        info.physicalSize = SIZE{800, 600};
        return info;
    });
    CPrinterPageMetrics m;
    m.InitForDevice(96, 96);
    EXPECT_EQ(m.GetDevice().pageSize, (SIZE{800, 600}));
    EXPECT_EQ(m.GetDevice().printingOffset, (SIZE{0, 0}));
}

TEST_F(PrinterPageMetricsTest, WithoutAPrinterTheScreenStandsIn)
{
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull())
        << "a printer is installed, though the tests ask a print server that is not there "
           "(tests/support/TestMain.cpp)";
    // An empty source removes the fixture's printer; with no default printer either, the screen's
    // size serves as both page and printable area.
    SetPrinterPageInfoSource({});
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CPrinterPageMetrics m;
    m.InitForDevice(96, 96);
    EXPECT_EQ(m.GetDevice().pageSize, (SIZE{screen.GetDeviceCaps(HORZRES), screen.GetDeviceCaps(VERTRES)}));
    EXPECT_EQ(m.GetDevice().printableSize, m.GetDevice().pageSize);
    EXPECT_EQ(m.GetDevice().printingOffset, (SIZE{0, 0}));
}

} // namespace
