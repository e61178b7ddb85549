#include "labelgen/layout/Line.h"

#include <algorithm>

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
    dc.FillRect(r, &black);
    CElement::Draw(dc, x, y, showFrames);
}
