/*
 * Draws a label object either straight onto a device context or by way of a picture kept in
 * m_bitmap. RenderBitmap measures the object, creates the picture and draws into it; DrawBitmap
 * and CreateScaledBitmap then stretch that picture and do nothing useful before it exists. Render
 * chooses between the two ways.
 */
#include "labelgen/LabelBitmapDisplayObject.h"

namespace {

// 1440 units over 720 pixels make two layout units per pixel, hence the halving in RenderBitmap:
// an extent of 2880 by 1440 becomes 1440 by 720 pixels.
constexpr int kLayoutUnitsPerInch = 1440;
constexpr int kPicturePixelsPerInch = 720;

// The next multiple of 4 above the value (a multiple of 4 gains 4).
int NextMultipleOfFourAbove(int value)
{
    return (value / 4 + 1) * 4;
}

} // namespace

void CLabelBitmapDisplayObject::GetExtent(gdi::CDC&, RECT& rect)
{
    // An empty extent makes RenderBitmap return false, as there is no area to create a bitmap for.
    rect = RECT();
}

void CLabelBitmapDisplayObject::MeasureExtent()
{
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // The old picture goes first, so after a failed RenderBitmap GetBitmapSize reports 0 by 0 and
    // not an outdated size.
    m_bitmap.DeleteObject();
    dc.SetMapMode(gdi::MM_ANISOTROPIC);
    dc.SetWindowExt(kLayoutUnitsPerInch, kLayoutUnitsPerInch);
    dc.SetViewportExt(kPicturePixelsPerInch, kPicturePixelsPerInch);
    RECT extent;
    GetExtent(dc, extent);
    m_extentWidth = extent.right - extent.left;
    m_extentHeight = extent.bottom - extent.top;
}

bool CLabelBitmapDisplayObject::RenderBitmap(bool drawFrame)
{
    MeasureExtent();
    gdi::CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(gdi::MM_ANISOTROPIC);
    dc.SetWindowExt(kLayoutUnitsPerInch, kLayoutUnitsPerInch);
    dc.SetViewportExt(kPicturePixelsPerInch, kPicturePixelsPerInch);
    const int width = m_extentWidth / 2;
    const int height = m_extentHeight / 2;
    if (width <= 0 || height <= 0 || !m_bitmap.CreateCompatibleBitmap(&dc, width, height))
        return false;
    dc.SelectObject(&m_bitmap);
    if (dc.GetCurrentBitmap() != &m_bitmap)
        return false;

    // The fill is given in pixels, so the mapping is switched off for it; in layout units the same
    // rectangle would cover only half the width and height. The scale is then set up again for
    // Draw.
    dc.SetMapMode(gdi::MM_TEXT);
    dc.FillSolidRect(RECT{0, 0, width, height}, RGB(255, 255, 255));
    dc.SetMapMode(gdi::MM_ANISOTROPIC);
    dc.SetWindowExt(kLayoutUnitsPerInch, kLayoutUnitsPerInch);
    dc.SetViewportExt(kPicturePixelsPerInch, kPicturePixelsPerInch);

    const RECT whole{0, 0, m_extentWidth, m_extentHeight};
    Draw(dc, whole);
    if (drawFrame)
        DrawFrame(dc, whole.left, whole.top, whole.right, whole.bottom);
    // GDI lets a bitmap be selected into one device context at a time, so it is released here for
    // DrawBitmap to select later.
    dc.SelectObject(static_cast<gdi::CBitmap*>(nullptr));
    dc.DeleteDC();
    return true;
}

SIZE CLabelBitmapDisplayObject::GetBitmapSize() const
{
    gdi::BITMAP info;
    if (m_bitmap.GetSafeHandle() == nullptr || m_bitmap.GetBitmap(&info) == 0)
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

void CLabelBitmapDisplayObject::DrawBitmap(gdi::CDC& dc, const RECT& rect, int stretchMode)
{
    const SIZE size = GetBitmapSize();
    if (size.cx <= 0 || size.cy <= 0)
        return;
    gdi::CDC source;
    source.CreateCompatibleDC(&dc);
    source.SelectObject(&m_bitmap);
    if (source.GetCurrentBitmap() != &m_bitmap)
        return;
    // The context belongs to the caller, so its brush origin and stretch mode are saved here and
    // put back after the copy.
    const POINT brushOrigin = dc.GetBrushOrg();
    const int previousMode = dc.SetStretchBltMode(stretchMode);
    dc.SetBrushOrg(0, 0);
    dc.StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &source, 0, 0, size.cx,
                  size.cy, gdi::SRCCOPY);
    dc.SetStretchBltMode(previousMode);
    dc.SetBrushOrg(brushOrigin.x, brushOrigin.y);
    source.SelectObject(static_cast<gdi::CBitmap*>(nullptr));
}

bool CLabelBitmapDisplayObject::CreateScaledBitmap(gdi::CDC& dc, gdi::CBitmap& target, int width, int height)
{
    const SIZE size = GetBitmapSize();
    if (size.cx <= 0 || size.cy <= 0 || width <= 0 || height <= 0)
        return false;
    gdi::BITMAP info;
    m_bitmap.GetBitmap(&info);
    target.DeleteObject();
    // The target is larger than the picture: width 10 gives 12 and width 12 gives 16. The surplus
    // at the right and bottom stays white.
    if (!target.CreateBitmap(NextMultipleOfFourAbove(width), NextMultipleOfFourAbove(height), info.bmPlanes,
                             info.bmBitsPixel))
        return false;
    gdi::CDC source;
    source.CreateCompatibleDC(&dc);
    source.SelectObject(&m_bitmap);
    gdi::CDC copy;
    copy.CreateCompatibleDC(&dc);
    copy.SelectObject(&target);
    copy.FillSolidRect(RECT{0, 0, NextMultipleOfFourAbove(width), NextMultipleOfFourAbove(height)},
                       RGB(255, 255, 255));
    // Shrinking in one direction is enough: 100 by 100 to 200 by 50 uses BLACKONWHITE, which
    // favours black pixels when lines are merged, so thin dark strokes are kept.
    const bool shrinks = width < size.cx || height < size.cy;
    copy.SetStretchBltMode(shrinks ? gdi::BLACKONWHITE : gdi::HALFTONE);
    const bool done = copy.StretchBlt(0, 0, width, height, &source, 0, 0, size.cx, size.cy, gdi::SRCCOPY);
    copy.SelectObject(static_cast<gdi::CBitmap*>(nullptr));
    source.SelectObject(static_cast<gdi::CBitmap*>(nullptr));
    return done;
}

void CLabelBitmapDisplayObject::Render(gdi::CDC& dc, const RECT& rect, bool direct, bool drawFrame)
{
    if (direct) {
        Draw(dc, rect);
        if (drawFrame)
            DrawFrame(dc, rect.left, rect.top, rect.right, rect.bottom);
    } else {
        // Needs an earlier RenderBitmap, else nothing is drawn. drawFrame has no effect here,
        // since any frame is already part of the picture.
        DrawBitmap(dc, rect, gdi::HALFTONE);
    }
}
