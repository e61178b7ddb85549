#pragma once
// The base of label objects that are drawn from a picture kept in memory (the
// nutrition-facts panel, the bar code). A derived object measures itself
// (GetExtent), draws itself (Draw) and its frame (DrawFrame) in layout units
// of 1440 to the inch; the base renders that once into a picture of 720
// pixels per inch, which the view stretches into place at any zoom, or draws
// the object directly for output that wants vector drawing.

#include "platform/gdi/DC.h"

class CLabelBitmapDisplayObject
{
public:
    CLabelBitmapDisplayObject() = default;
    CLabelBitmapDisplayObject(const CLabelBitmapDisplayObject&) = delete;
    CLabelBitmapDisplayObject& operator=(const CLabelBitmapDisplayObject&) = delete;
    virtual ~CLabelBitmapDisplayObject() = default;

    // The object's rectangle in layout units; the base has none (empty).
    virtual void GetExtent(gdi::CDC& dc, RECT& rect);
    virtual void Draw(gdi::CDC& dc, const RECT& rect) = 0;
    virtual void DrawFrame(gdi::CDC& dc, int left, int top, int right, int bottom) = 0;

    // Renders the object, and its frame when asked, into the picture: one
    // pixel per two layout units. False when the picture cannot be made.
    bool RenderBitmap(bool drawFrame);
    // Measures the object's extent as RenderBitmap does, without making the
    // picture (output drawn directly needs none) and drops the picture of an
    // earlier rendering.
    void MeasureExtent();
    // The picture's size in pixels; (0, 0) before the first rendering.
    SIZE GetBitmapSize() const;
    // The extent of the last rendering in layout units; -1 before.
    int GetExtentWidth() const { return m_extentWidth; }
    int GetExtentHeight() const { return m_extentHeight; }
    const gdi::CBitmap& GetBitmap() const { return m_bitmap; }

    // Stretches the picture into the rectangle of dc with the stretch mode.
    void DrawBitmap(gdi::CDC& dc, const RECT& rect, int stretchMode);
    // Makes target a copy of the picture at about width by height pixels: each
    // side is raised to the next multiple of 4 above it, and the picture is
    // stretched into width by height (black on white when that shrinks it,
    // halftone otherwise). False when the picture or the copy cannot be made.
    bool CreateScaledBitmap(gdi::CDC& dc, gdi::CBitmap& target, int width, int height);
    // Draws the object directly (with its frame when asked), or stretches its
    // picture into the rectangle (halftone).
    void Render(gdi::CDC& dc, const RECT& rect, bool direct, bool drawFrame);

private:
    gdi::CBitmap m_bitmap;
    int m_extentWidth = -1;
    int m_extentHeight = -1;
};
