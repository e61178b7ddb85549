#pragma once
// Elements with an ordered list of children, which they own: a row lays its
// children side by side, a column stacks them; a table behaves as a row and
// is the root of a panel's tree.

#include "labelgen/layout/Element.h"

#include <vector>

class CCompositeElement : public CElement
{
public:
    explicit CCompositeElement(const CElementStyle& style);
    ~CCompositeElement() override;

    // The sum of the children's sizes along the composite's direction and
    // their largest size across it, raised to the fixed size; the children's
    // positions play no part.
    void Measure(gdi::CDC& dc, RECT& rect) override;
    void InsertChild(gdi::CDC& dc, std::unique_ptr<CElement> child, int placementCode,
                     const CElementPoint* nudge) override;
    void Arrange(gdi::CDC& dc) override;
    CElement* AddChild(gdi::CDC& dc, int width, int height, int kind, int placementCode,
                       const CElementPoint* nudge) override;
    // Draws the children at (x, y) plus the composite's offset.
    void Draw(gdi::CDC& dc, int x, int y, int showFrames) override;
    void DeleteChildren() override;
    // Appends without placing.
    void AppendChild(std::unique_ptr<CElement> child) override;
    int GetChildCount() const override;
    CElement* GetChild(int index) const override;

    // Raises the rectangle to the style's fixed width and height.
    void ApplyMinimumSize();

private:
    std::vector<std::unique_ptr<CElement>> m_children;
};

class CCompositeRow : public CCompositeElement
{
public:
    explicit CCompositeRow(const CElementStyle& style) : CCompositeElement(style) {}
};

class CCompositeColumn : public CCompositeElement
{
public:
    explicit CCompositeColumn(const CElementStyle& style) : CCompositeElement(style) {}
    bool IsHorizontal() const override { return false; }
};

class CTable : public CCompositeElement
{
public:
    explicit CTable(const CElementStyle& style) : CCompositeElement(style) {}
};
