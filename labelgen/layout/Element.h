#pragma once
// Layout elements: the boxes a generated panel is made of. Each knows its own
// size (Measure), places itself relative to its parent and to the sibling
// before it (Place, by a placement code), and draws itself into a device
// context. Coordinates and sizes are layout units of the device context: the
// panel maps 1440 of them to an inch, so a font of n points has a character
// height of 20 n units.
//
// An element's rectangle holds its measured size (leaf elements measure from
// (0, 0)); its position inside the parent is the style's offset.

#include "labelmodel/layout/ElementStyle.h"
#include "platform/gdi/DC.h"

#include <memory>

// The kinds the element factory and AddChild take.
enum EElementKind : int
{
    kElementCenteredNutritionFacts = 0,
    kElementText = 1,
    kElementLine = 2,
    kElementCompositeRow = 3,
    kElementCompositeColumn = 4,
    kElementTable = 5,
    kElementParagraph = 6,
};

class CElement
{
public:
    explicit CElement(const CElementStyle& style);
    CElement(const CElement&) = delete;
    CElement& operator=(const CElement&) = delete;
    virtual ~CElement();

    // Whether a composite lays its children side by side (true) or stacks them.
    virtual bool IsHorizontal() const { return true; }
    // Rewrites the rectangle with the element's size and copies it out.
    virtual void Measure(gdi::CDC& dc, RECT& rect) = 0;
    // Composites take the child over, store the code and nudge in its style
    // and place it after the last child; leaves drop it.
    virtual void InsertChild(gdi::CDC& dc, std::unique_ptr<CElement> child, int placementCode,
                             const CElementPoint* nudge) = 0;
    // Computes the element's offset in parent from the placement code (see
    // the table in Element.cpp) and adds the nudge. parent and previous may be
    // null.
    virtual void Place(gdi::CDC& dc, CElement* previous, CElement* parent, int placementCode);
    // Places every child again, after a whole tree is built.
    virtual void Arrange(gdi::CDC& dc);
    // Makes an element of the kind with the fixed size, inserts it and answers
    // it; null for leaves and for an unknown kind.
    virtual CElement* AddChild(gdi::CDC& dc, int width, int height, int kind, int placementCode,
                               const CElementPoint* nudge) = 0;
    virtual void GetRect(RECT& rect) const;
    virtual void SetRect(int left, int top, int right, int bottom);
    // Draws the element with its origin at (x, y) plus its offset; with
    // showFrames exactly 1, outlines the element in red.
    virtual void Draw(gdi::CDC& dc, int x, int y, int showFrames);
    virtual void DeleteChildren();
    virtual void AppendChild(std::unique_ptr<CElement> child);
    // -1 for leaves.
    virtual int GetChildCount() const;
    virtual CElement* GetChild(int index) const;

    // The rectangle moved by (x, y) and by the style's offset.
    RECT GetDrawRect(int x, int y) const;
    // Measures and answers (width, height).
    SIZE GetSize(gdi::CDC& dc);
    int GetWidth(gdi::CDC& dc);

    CElementStyle& GetStyle() { return m_style; }
    const CElementStyle& GetStyle() const { return m_style; }

protected:
    CElementStyle m_style;
    RECT m_rect;
};

// The element factory: a new element of kind 0..6 with a copy of the style;
// null for any other kind.
std::unique_ptr<CElement> CreateLayoutElement(const CElementStyle& style, int kind);

// A font for a text element, selected into a device context for the life of
// the object: the style's font record when it has one, else "Arial" at the
// style's size and weight (alwaysArial ignores the record). Text is drawn
// on a transparent background while it is selected: a text's box may reach
// into its neighbour's, and an opaque box would paint over the neighbour.
class CElementFontScope
{
public:
    CElementFontScope(gdi::CDC& dc, const CElementStyle& style, bool alwaysArial = false);
    ~CElementFontScope();
    CElementFontScope(const CElementFontScope&) = delete;
    CElementFontScope& operator=(const CElementFontScope&) = delete;

private:
    gdi::CDC& m_dc;
    gdi::CFont m_font;
    gdi::CFont* m_previous = nullptr;
    int m_previousBkMode = 0;
};
