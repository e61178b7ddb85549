/*
 * Measures and draws a box of text in the style's font; the title variant keeps the measuring and
 * replaces only the drawing. Each font scope sits in its own block, so it has ended before the
 * base class draws.
 */
#include "labelgen/layout/Text.h"

#include <algorithm>

CText::CText(const CElementStyle& style) : CElement(style) {}

void CText::Measure(gdi::CDC& dc, RECT& rect)
{
    m_rect = RECT();
    {
        CElementFontScope font(dc, m_style);
        dc.DrawText(m_style.GetText(), &m_rect,
                    m_style.format | gdi::DT_CALCRECT | gdi::DT_NOPREFIX | gdi::DT_EXPANDTABS);
    }
    // A text of 150 by 12 with a fixed size of 200 by 20 becomes 200 by 12 when stretched, as the
    // fixed height is not read then, and 200 by 20 otherwise.
    if (m_style.GetStretch()) {
        m_rect = RECT{0, 0, m_style.GetFixedWidth(), m_rect.bottom - m_rect.top};
    } else {
        m_rect.right = std::max(m_rect.right, m_rect.left + m_style.GetFixedWidth());
        m_rect.bottom = std::max(m_rect.bottom, m_rect.top + m_style.GetFixedHeight());
    }
    rect = m_rect;
}

void CText::InsertChild(gdi::CDC&, std::unique_ptr<CElement>, int, const CElementPoint*) {}

CElement* CText::AddChild(gdi::CDC&, int, int, int, int, const CElementPoint*)
{
    return nullptr;
}

void CText::Draw(gdi::CDC& dc, int x, int y, int showFrames)
{
    {
        CElementFontScope font(dc, m_style);
        RECT r = GetDrawRect(x, y);
        dc.DrawText(m_style.GetText(), &r, m_style.format | gdi::DT_NOPREFIX | gdi::DT_EXPANDTABS);
    }
    CElement::Draw(dc, x, y, showFrames);
}

CCenteredNutritionFacts::CCenteredNutritionFacts(const CElementStyle& style) : CText(style) {}

void CCenteredNutritionFacts::Draw(gdi::CDC& dc, int x, int y, int showFrames)
{
    {
        CElementFontScope font(dc, m_style);
        const RECT r = GetDrawRect(x, y);
        const UINT format = m_style.format | gdi::DT_EXPANDTABS;
        // Starts empty at the box's corner for DT_CALCRECT to extend; the box itself must stay as
        // it is, being the target of the stretched drawing.
        RECT natural{r.left, r.top, r.left, r.top};
        dc.DrawText(m_style.GetText(), &natural, format | gdi::DT_CALCRECT);
        // The text is laid out at its natural width and stretched across the
        // box as vector drawing, so printers and PDF files get the same title
        // as the picture.
        dc.DrawTextStretched(m_style.GetText(), r, natural.right - natural.left, format);
    }
    CElement::Draw(dc, x, y, showFrames);
}
