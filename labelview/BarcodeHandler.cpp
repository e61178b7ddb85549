/*
 * Keeps one rectangle in logical units and draws, frames and exports the bar code by it. SetBounds
 * stores it, GetExtent answers it, and CreateExportBitmap turns it into pixels, so the bounds must
 * be set before an export.
 */
#include "labelview/BarcodeHandler.h"

namespace {

constexpr double kUnitsPerInch = 1440.0;

} // namespace

void CBarcodeHandler::GetExtent(gdi::CDC&, RECT& rect)
{
    rect = m_bounds;
}

void CBarcodeHandler::Draw(gdi::CDC& dc, const RECT& rect)
{
    // DrawBars writes the extent it used into its rectangle; the copy takes that, since the
    // caller's is const.
    RECT extent = rect;
    DrawBars(dc, extent);
}

void CBarcodeHandler::DrawFrame(gdi::CDC& dc, int left, int top, int right, int bottom)
{
    gdi::CPen pen(gdi::PS_SOLID, 4, RGB(0, 0, 0));
    gdi::CPen* previous = dc.SelectObject(&pen);
    dc.MoveTo(left, top);
    dc.LineTo(right - 2, top);
    dc.LineTo(right - 2, bottom - 2);
    dc.LineTo(left, bottom - 2);
    dc.LineTo(left, top);
    dc.SelectObject(previous);
}

void CBarcodeHandler::SetBounds(int left, int top, int right, int bottom)
{
    m_bounds = RECT{left, top, right, bottom};
}

bool CBarcodeHandler::CreateExportBitmap(gdi::CDC& dc, gdi::CBitmap& bitmap, int dpiX, int dpiY)
{
    // Sized from the extent the bar code was drawn at, scale, margins, digits
    // and texts included, so the picture keeps the symbol's proportions.
    const double widthInches = (m_bounds.right - m_bounds.left) / kUnitsPerInch;
    const double heightInches = (m_bounds.bottom - m_bounds.top) / kUnitsPerInch;
    // The fraction is dropped: 2160 units are 1.5 inches, which at 300 dots per inch gives 450
    // pixels.
    const int width = static_cast<int>(dpiX * widthInches);
    const int height = static_cast<int>(dpiY * heightInches);
    // Bounds that were not set are all 0 and stop here, before anything is rendered.
    if (width <= 0 || height <= 0 || !RenderBitmap(false))
        return false;
    return CreateScaledBitmap(dc, bitmap, width, height);
}
