#include "labelgen/layout/Line.h"

#include <algorithm>
#include <cmath>

namespace {

// Widens [low, high) about its middle to at least one device pixel: the
// picture is drawn without anti-aliasing, so a bar thinner than a pixel that
// covers no pixel centre would not be drawn at all.
void WidenToOnePixel(LONG& low, LONG& high, int windowExt, int viewportExt)
{
    const LONG length = high - low;
    if (length <= 0 || windowExt == 0 || viewportExt == 0)
        return;
    const double unitsPerPixel = std::abs(static_cast<double>(windowExt) / viewportExt);
    if (static_cast<double>(length) >= unitsPerPixel)
        return;
    const LONG extra = static_cast<LONG>(std::ceil(unitsPerPixel)) - length;
    low -= extra / 2;
    high += extra - extra / 2;
}

} // namespace

RECT GetDrawnLineRect(const gdi::CDC& dc, const RECT& rect)
{
    RECT r = rect;
    const SIZE window = dc.GetWindowExt();
    const SIZE viewport = dc.GetViewportExt();
    WidenToOnePixel(r.left, r.right, window.cx, viewport.cx);
    WidenToOnePixel(r.top, r.bottom, window.cy, viewport.cy);
    return r;
}

CLine::CLine(const CElementStyle& style) : CElement(style)
{
    m_style.SetLineFlag(true);
}

void CLine::Measure(gdi::CDC&, RECT& rect)
{
    m_rect = RECT{0, 0, std::max(0, m_style.GetFixedWidth()), std::max(0, m_style.GetFixedHeight())};
    rect = m_rect;
}

void CLine::InsertChild(gdi::CDC&, std::unique_ptr<CElement>, int, const CElementPoint*) {}

CElement* CLine::AddChild(gdi::CDC&, int, int, int, int, const CElementPoint*)
{
    return nullptr;
}

void CLine::Draw(gdi::CDC& dc, int x, int y, int showFrames)
{
    RECT r = GetDrawRect(x, y);
    const SIZE inflate = m_style.GetInflate();
    r.left -= inflate.cx;
    r.right += inflate.cx;
    r.top -= inflate.cy;
    r.bottom += inflate.cy;
    gdi::CBrush black(RGB(0, 0, 0));
    dc.FillRect(GetDrawnLineRect(dc, r), &black);
    CElement::Draw(dc, x, y, showFrames);
}
