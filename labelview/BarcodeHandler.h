#pragma once
// A bar code drawn on a label (and previewed in the bar code dialog): the
// food's bar-code settings, copied when the drawer is made, and the rectangle
// the symbol took when it was last measured. Derived drawers draw one
// symbology; the base renders their drawing into the label's picture.

#include "labelgen/LabelBitmapDisplayObject.h"
#include "settings/BarcodeData.h"

class CBarcodeHandler : public CLabelBitmapDisplayObject
{
public:
    explicit CBarcodeHandler(const CBarcodeData& data) : m_data(data) {}
    ~CBarcodeHandler() override = default;

    // The bounds set last.
    void GetExtent(gdi::CDC& dc, RECT& rect) override;
    // DrawBars into a copy of the rectangle.
    void Draw(gdi::CDC& dc, const RECT& rect) override;
    // A black outline 4 units wide just inside the rectangle.
    void DrawFrame(gdi::CDC& dc, int left, int top, int right, int bottom) override;
    // Draws the whole bar code from the rectangle's left and top; sets its
    // right and bottom to the extent the drawing occupies, margins included.
    virtual void DrawBars(gdi::CDC& dc, RECT& rect) = 0;

    void SetBounds(int left, int top, int right, int bottom);
    double GetScalingFactor() const { return m_data.GetScalingFactor(); }
    const CBarcodeData& GetBarcodeData() const { return m_data; }

    // An export picture of the drawn bar code at dpiX by dpiY dots per inch
    // (the label export resolution): the bounds (in units of 1440 to the inch)
    // are rendered and stretched into it. False when no picture can be made.
    bool CreateExportBitmap(gdi::CDC& dc, gdi::CBitmap& bitmap, int dpiX, int dpiY);

protected:
    RECT m_bounds{0, 0, 0, 0};
    const CBarcodeData m_data;
};
