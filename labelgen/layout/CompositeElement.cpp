/*
 * Sizes, places and draws an owned list of children as one box. Sizes flow up: Measure asks each
 * child for its rectangle and combines them. Each child works out its own position and may measure
 * this composite to do so. Insertion places against a partly filled parent, so Arrange repeats the
 * placing once the tree is complete.
 */
#include "labelgen/layout/CompositeElement.h"

#include <algorithm>

CCompositeElement::CCompositeElement(const CElementStyle& style) : CElement(style) {}

CCompositeElement::~CCompositeElement()
{
    DeleteChildren();
}

void CCompositeElement::Measure(gdi::CDC& dc, RECT& rect)
{
    // Starting from zero keeps repeated calls from adding up. Children of 100 by 20 and 50 by 30
    // give 150 by 30 in a row and 100 by 50 in a column, before the minimum.
    m_rect = RECT();
    const bool horizontal = IsHorizontal();
    for (const std::unique_ptr<CElement>& child : m_children) {
        RECT c;
        child->Measure(dc, c);
        const int w = c.right - c.left;
        const int h = c.bottom - c.top;
        if (horizontal) {
            m_rect.right += w;
            m_rect.bottom = std::max(m_rect.bottom, m_rect.top + h);
        } else {
            m_rect.bottom += h;
            m_rect.right = std::max(m_rect.right, m_rect.left + w);
        }
    }
    ApplyMinimumSize();
    rect = m_rect;
}

void CCompositeElement::ApplyMinimumSize()
{
    m_rect.right = std::max(m_rect.right, m_rect.left + m_style.GetFixedWidth());
    m_rect.bottom = std::max(m_rect.bottom, m_rect.top + m_style.GetFixedHeight());
}

void CCompositeElement::InsertChild(gdi::CDC& dc, std::unique_ptr<CElement> child, int placementCode,
                                    const CElementPoint* nudge)
{
    if (!child)
        return;
    CElementStyle& style = child->GetStyle();
    style.SetPlacementCode(placementCode);
    const CElementPoint n = nudge != nullptr ? *nudge : CElementPoint();
    style.SetNudge(n.x, n.y);
    CElement* previous = m_children.empty() ? nullptr : m_children.back().get();
    // The child joins the list only after placing, so a parent measured here does not yet count
    // it.
    child->Place(dc, previous, this, placementCode);
    m_children.push_back(std::move(child));
}

void CCompositeElement::Arrange(gdi::CDC& dc)
{
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        CElement* child = m_children[i].get();
        // The child's subtree is arranged first; the child is then placed against a sibling this
        // pass has already moved.
        child->Arrange(dc);
        CElement* previous = i == 0 ? nullptr : m_children[i - 1].get();
        child->Place(dc, previous, this, child->GetStyle().GetPlacementCode());
    }
}

CElement* CCompositeElement::AddChild(gdi::CDC& dc, int width, int height, int kind, int placementCode,
                                      const CElementPoint* nudge)
{
    CElementStyle style;
    style.SetFixedSize(width, height);
    std::unique_ptr<CElement> child = CreateLayoutElement(style, kind);
    if (!child)
        return nullptr;
    // The address is kept because the move empties the pointer; the composite owns the element
    // from then on.
    CElement* added = child.get();
    InsertChild(dc, std::move(child), placementCode, nudge);
    return added;
}

void CCompositeElement::Draw(gdi::CDC& dc, int x, int y, int showFrames)
{
    const CElementPoint offset = m_style.GetOffset();
    for (const std::unique_ptr<CElement>& child : m_children)
        child->Draw(dc, x + offset.x, y + offset.y, showFrames);
    // The frame comes last, over the children, and gets the plain origin because the base adds the
    // offset itself.
    CElement::Draw(dc, x, y, showFrames);
}

void CCompositeElement::DeleteChildren()
{
    m_children.clear();
}

void CCompositeElement::AppendChild(std::unique_ptr<CElement> child)
{
    if (child)
        m_children.push_back(std::move(child));
}

int CCompositeElement::GetChildCount() const
{
    return static_cast<int>(m_children.size());
}

CElement* CCompositeElement::GetChild(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_children.size()))
        return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}
