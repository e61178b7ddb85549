/*
 * Loads a picture, draws it stretched, and measures it in pixels, logical units or inches. The
 * loaded image is the source for every size, while a second, 32-bit bitmap is built from it on the
 * first draw and kept for later ones. The measuring methods switch the device context to the inch
 * mapping, convert, and switch it back before they return, so the caller's mapping is only
 * borrowed.
 */
#include "app/UlvoBitmap.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"

#include <QFileInfo>

#include <cmath>

bool CUlvoBitmap::LoadFromFile(const std::string& path)
{
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        return false;
    }
    // Read into a local first, so that a failed load leaves the current picture untouched.
    CDib loaded;
    if (!loaded.Load(path)) {
        return false;
    }
    m_dib.DeleteObject();
    // The drawing copy belongs to the old picture; emptying it makes the next Draw build a new
    // one.
    m_bitmap.DeleteObject();
    return m_dib.Attach(loaded.GetImage());
}

SIZE CUlvoBitmap::GetSize() const
{
    const QSize size = m_dib.GetSize();
    return SIZE{size.width(), size.height()};
}

bool CUlvoBitmap::Draw(gdi::CDC& dc, const RECT& rect)
{
    if (!m_dib.IsLoaded()) {
        return false;
    }
    const SIZE size = GetSize();
    if (m_bitmap.GetImage().isNull()) {
        if (!m_bitmap.CreateBitmap(size.cx, size.cy, 1, 32)) {
            return false;
        }
        m_bitmap.GetImage() = m_dib.GetImage().convertToFormat(m_bitmap.GetImage().format());
    }
    gdi::CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) {
        return false;
    }
    gdi::CBitmap* old = memory.SelectObject(&m_bitmap);
    // Leaves out surplus rows and columns when shrinking instead of blending them; the caller's
    // mode is put back below.
    const int oldMode = dc.SetStretchBltMode(gdi::COLORONCOLOR);
    const bool drawn = dc.StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                     &memory, 0, 0, size.cx, size.cy, gdi::SRCCOPY);
    dc.SetStretchBltMode(oldMode);
    // The bitmap must be out of the memory context before that context is destroyed at the end of
    // the method.
    memory.SelectObject(old);
    return drawn;
}

// Each call needs a RestoreDC with the returned value on the same context, or later drawing there
// keeps the inch mapping.
CUlvoBitmap::SavedMapping CUlvoBitmap::PrepareDC(gdi::CDC& dc) const
{
    SavedMapping saved;
    saved.mapMode = dc.SetMapMode(gdi::MM_ANISOTROPIC);
    saved.windowExt = dc.GetWindowExt();
    saved.viewportExt = dc.GetViewportExt();
    if (saved.windowExt.cx != kUnitsPerInch || saved.windowExt.cy != kUnitsPerInch) {
        dc.SetWindowExt(kUnitsPerInch, kUnitsPerInch);
    }
    const int dpiX = dc.GetDeviceCaps(gdi::LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(gdi::LOGPIXELSY);
    if (saved.viewportExt.cx != dpiX || saved.viewportExt.cy != dpiY) {
        dc.SetViewportExt(dpiX, dpiY);
    }
    return saved;
}

void CUlvoBitmap::RestoreDC(gdi::CDC& dc, const SavedMapping& saved) const
{
    dc.SetMapMode(saved.mapMode);
    if (saved.mapMode == gdi::MM_ANISOTROPIC) {
        dc.SetWindowExt(saved.windowExt);
        dc.SetViewportExt(saved.viewportExt);
    }
}

SIZE CUlvoBitmap::GetScaledSize(gdi::CDC&, double xFactor, double yFactor) const
{
    const SIZE size = GetSize();
    // The casts cut off fractions: 101 pixels times 0.5 gives 50.
    return SIZE{static_cast<LONG>(size.cx * xFactor), static_cast<LONG>(size.cy * yFactor)};
}

SIZE CUlvoBitmap::GetScaledExtent(gdi::CDC& dc, double xFactor, double yFactor) const
{
    const SavedMapping saved = PrepareDC(dc);
    SIZE extent = GetSize();
    dc.DPtoLP(&extent);
    RestoreDC(dc, saved);
    return SIZE{static_cast<LONG>(extent.cx * xFactor), static_cast<LONG>(extent.cy * yFactor)};
}

void CUlvoBitmap::DeviceToInches(gdi::CDC& dc, int x, int y, double& inchesX, double& inchesY) const
{
    const SavedMapping saved = PrepareDC(dc);
    SIZE extent{x, y};
    dc.DPtoLP(&extent);
    RestoreDC(dc, saved);
    inchesX = static_cast<double>(extent.cx) / kUnitsPerInch;
    inchesY = static_cast<double>(extent.cy) / kUnitsPerInch;
}

void CUlvoBitmap::GetSizeInInches(gdi::CDC& dc, double& width, double& height) const
{
    const SIZE size = GetSize();
    DeviceToInches(dc, size.cx, size.cy, width, height);
}
