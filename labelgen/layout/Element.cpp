/*
 * Gives layout elements their shared behaviour: placing, outlining, creation by kind and font
 * selection. Place measures the element, combines that with the sibling's offset and size or the
 * parent's edges, and stores the result as the style's offset, which GetDrawRect later adds to the
 * drawing origin. Siblings must therefore be placed in order, and an element measured before it is
 * drawn. The child handling here does nothing; composites override it.
 */
#include "labelgen/layout/Element.h"

#include "labelgen/layout/CompositeElement.h"
#include "labelgen/layout/Line.h"
#include "labelgen/layout/Paragraph.h"
#include "labelgen/layout/Text.h"

namespace {

int Width(const RECT& r)
{
    return r.right - r.left;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

} // namespace

CElement::CElement(const CElementStyle& style) : m_style(style) {}

CElement::~CElement() = default;

void CElement::Place(gdi::CDC& dc, CElement* previous, CElement* parent, int placementCode)
{
    RECT e;
    Measure(dc, e);
    const bool hasSibling = previous != nullptr;
    CElementPoint s;
    RECT sr;
    if (hasSibling) {
        s = previous->GetStyle().GetOffset();
        // The sibling may have grown since it was placed.
        previous->Measure(dc, sr);
    }
    // The parent is measured only for the codes that place against its
    // edges: measuring it measures every child, and doing so for each
    // child placed would make a panel's layout time grow with the square of
    // its rows.
    const bool needsParent = [&] {
        switch (placementCode) {
        case 0:
        case 5:
        case 1:
        case 8:
        case 7:
        case 10:
        case 12:
            // These codes work from the sibling alone and need a parent edge only for the first
            // child.
            return !hasSibling;
        case 11:
            return false;
        default:
            // Code 9 belongs here because it reads the parent's bottom with a sibling and its
            // right edge without one.
            return placementCode >= 0 && placementCode <= 20 && placementCode != 6;
        }
    }();
    // Without a parent the edges stay 0, so code 17 puts an element 50 wide at x -50 before the
    // nudge.
    RECT p{};
    if (parent != nullptr && needsParent)
        parent->Measure(dc, p);

    const CElementPoint current = m_style.GetOffset();
    // Right of the previous sibling, or at the parent's left edge.
    const int rightOfSibling = hasSibling ? s.x + Width(sr) : p.left;
    // Left of the previous sibling, or at the parent's right edge.
    const int leftOfSibling = hasSibling ? s.x - Width(e) : p.right - Width(e);
    int x = 0;
    int y = 0;
    // A coordinate that a case does not set stays 0. With a sibling at y 10 and 30 high, and an
    // element 20 high, code 7 lines up the bottoms at y 20, code 11 gives y 40 and code 12 gives y
    // -10.
    switch (placementCode) {
    case 0:
    case 5:
        x = rightOfSibling;
        break;
    case 1:
    case 8:
        x = leftOfSibling;
        break;
    case 2:
    case 15:
        x = p.left;
        y = p.bottom - Height(e);
        break;
    case 3:
    case 14:
        x = p.right - Width(e);
        y = p.bottom - Height(e);
        break;
    case 4:
    case 18:
        // A parent 300 wide with its left at 0 centres an element 100 wide at x 100; an element
        // wider than the parent hangs over both sides.
        x = p.left + (Width(p) - Width(e)) / 2;
        break;
    case 7:
        x = rightOfSibling;
        y = hasSibling ? s.y + Height(sr) - Height(e) : 0;
        break;
    case 9:
        x = leftOfSibling;
        y = hasSibling ? p.bottom - Height(e) : 0;
        break;
    case 10:
        x = leftOfSibling;
        y = hasSibling ? s.y + Height(sr) - Height(e) : 0;
        break;
    case 11:
        y = hasSibling ? s.y + Height(sr) : 0;
        break;
    case 12:
        y = hasSibling ? s.y - Height(e) : p.bottom - Height(e);
        break;
    case 13:
        y = p.bottom - Height(e);
        break;
    case 16:
        x = p.left;
        break;
    case 17:
        x = p.right - Width(e);
        break;
    case 19:
        y = p.top + (Height(p) - Height(e)) / 2;
        break;
    case 20:
        x = p.right - Width(e);
        y = p.top + (Height(p) - Height(e)) / 2;
        break;
    default:
        // 6 and anything unknown keep the element where it is.
        x = current.x;
        y = current.y;
        break;
    }
    const CElementPoint nudge = m_style.GetNudge();
    // The next sibling reads this offset, so a nudge of 5 in x also shifts a neighbour placed with
    // code 0 by 5.
    m_style.SetOffset(x + nudge.x, y + nudge.y);
}

void CElement::Arrange(gdi::CDC&) {}

void CElement::GetRect(RECT& rect) const
{
    rect = m_rect;
}

void CElement::SetRect(int left, int top, int right, int bottom)
{
    m_rect = RECT{left, top, right, bottom};
}

void CElement::Draw(gdi::CDC& dc, int x, int y, int showFrames)
{
    if (showFrames != 1)
        return;
    const RECT r = GetDrawRect(x, y);
    gdi::CPen pen(gdi::PS_SOLID, 1, RGB(255, 0, 0));
    gdi::CPen* previous = dc.SelectObject(&pen);
    const POINT position = dc.MoveTo(r.left, r.top);
    dc.LineTo(r.right, r.top);
    dc.LineTo(r.right, r.bottom);
    dc.LineTo(r.left, r.bottom);
    dc.LineTo(r.left, r.top);
    dc.MoveTo(position.x, position.y);
    // The old pen goes back before the local one leaves scope, so the context does not keep a
    // destroyed pen selected.
    dc.SelectObject(previous);
}

void CElement::DeleteChildren() {}

// The child is taken by value, so it is destroyed when the call ends.
void CElement::AppendChild(std::unique_ptr<CElement>) {}

int CElement::GetChildCount() const
{
    return -1;
}

CElement* CElement::GetChild(int) const
{
    return nullptr;
}

RECT CElement::GetDrawRect(int x, int y) const
{
    // Moves the rectangle as last stored, without measuring: (0, 0, 50, 20) with offset (10, 5)
    // and origin (100, 200) becomes (110, 205, 160, 225).
    const CElementPoint offset = m_style.GetOffset();
    const int dx = x + offset.x;
    const int dy = y + offset.y;
    return RECT{m_rect.left + dx, m_rect.top + dy, m_rect.right + dx, m_rect.bottom + dy};
}

SIZE CElement::GetSize(gdi::CDC& dc)
{
    RECT r;
    Measure(dc, r);
    return SIZE{Width(r), Height(r)};
}

int CElement::GetWidth(gdi::CDC& dc)
{
    return GetSize(dc).cx;
}

std::unique_ptr<CElement> CreateLayoutElement(const CElementStyle& style, int kind)
{
    switch (kind) {
    case kElementCenteredNutritionFacts:
        return std::make_unique<CCenteredNutritionFacts>(style);
    case kElementText:
        return std::make_unique<CText>(style);
    case kElementLine:
        return std::make_unique<CLine>(style);
    case kElementCompositeRow:
        return std::make_unique<CCompositeRow>(style);
    case kElementCompositeColumn:
        return std::make_unique<CCompositeColumn>(style);
    case kElementTable:
        return std::make_unique<CTable>(style);
    case kElementParagraph:
        return std::make_unique<CParagraph>(style);
    default:
        // AddChild passes this null on to its caller and inserts nothing.
        return nullptr;
    }
}

CElementFontScope::CElementFontScope(gdi::CDC& dc, const CElementStyle& style, bool alwaysArial) : m_dc(dc)
{
    LOGFONT lf;
    const bool record = style.HasFontRecord() && !alwaysArial;
    const int points = record ? style.GetDrawingPointSize() : style.size;
    // At 20 units a point, 8 points give -160; the minus sign asks for character height rather
    // than cell height.
    lf.lfHeight = -20 * points;
    lf.lfWeight = record ? style.GetDrawingWeight() : style.weight;
    lf.lfCharSet = gdi::ANSI_CHARSET;
    lf.lfOutPrecision = gdi::OUT_CHARACTER_PRECIS;
    gdi::SetFaceName(lf, record ? style.GetDrawingFaceName() : std::string("Arial"));
    m_font.CreateFontIndirect(&lf);
    m_previous = dc.SelectObject(&m_font);
    m_previousBkMode = dc.SetBkMode(gdi::TRANSPARENT);
}

CElementFontScope::~CElementFontScope()
{
    m_dc.SetBkMode(m_previousBkMode);
    // m_font is destroyed after this body, so it must be deselected here first. Nested scopes on
    // one context have to end in reverse order to restore the right font.
    m_dc.SelectObject(m_previous);
}
