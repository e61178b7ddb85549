#pragma once
// A device context over QPainter: the drawing state the program's drawing
// code expects (mapping mode with window and viewport, selected pen, brush,
// font and bitmap, text colours, stretch mode) and its drawing operations, in
// logical coordinates.
//
// A memory device context (CreateCompatibleDC) draws into the bitmap selected
// into it; printers and PDF files are device contexts of their own (PrintDC.h).
// Text is UTF-8. Sizes are integers and conversions between logical and device
// units round to the nearest unit.

#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/GdiObject.h"

#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPaintDevice;
class QTransform;

namespace gdi {

// The screen's logical dots per inch: a value set by SetScreenDpi, else the
// primary screen's (96 without one).
int GetScreenDpi();
// Fixes the screen's dots per inch (tests pin 96); 0 asks the screen again.
// Answers the value set before.
int SetScreenDpi(int dpi);

class CDC
{
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory device context with the resolution and page of dc (of the
    // screen when dc is null). It draws nothing until a bitmap is selected.
    bool CreateCompatibleDC(CDC* dc);
    // Ends drawing and deselects everything.
    virtual bool DeleteDC();

    // Printers and PDF files answer true.
    virtual bool IsPrinting() const { return false; }
    int GetDeviceCaps(int index) const;

    // Mapping. MM_TEXT and MM_ANISOTROPIC; other modes are refused (0).
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    // Extents take effect in MM_ANISOTROPIC only; in MM_TEXT they read (1, 1).
    // Each setter answers the previous value; a zero extent is refused and
    // answers (0, 0).
    SIZE SetWindowExt(int cx, int cy);
    SIZE SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    SIZE GetWindowExt() const;
    SIZE SetViewportExt(int cx, int cy);
    SIZE SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    SIZE GetViewportExt() const;
    POINT SetWindowOrg(int x, int y);
    POINT GetWindowOrg() const { return m_state.windowOrg; }
    POINT SetViewportOrg(int x, int y);
    POINT GetViewportOrg() const { return m_state.viewportOrg; }

    void LPtoDP(POINT* points, int count = 1) const;
    void LPtoDP(RECT* rect) const;
    void LPtoDP(SIZE* size) const; // a distance: origins play no part
    void DPtoLP(POINT* points, int count = 1) const;
    void DPtoLP(RECT* rect) const;
    void DPtoLP(SIZE* size) const;

    // Selection answers the object selected before (a default one at first).
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    // Memory device contexts only; answers null elsewhere and on failure.
    CBitmap* SelectObject(CBitmap* bitmap);
    CPen* GetCurrentPen() const { return m_state.pen; }
    CBrush* GetCurrentBrush() const { return m_state.brush; }
    CFont* GetCurrentFont() const { return m_state.font; }
    CBitmap* GetCurrentBitmap() const { return m_state.bitmap; }

    // Saves the whole drawing state; answers its level (1 for the first).
    int SaveDC();
    // Restores the state saved at that level (a negative level counts back
    // from the last save) and forgets it and every later save.
    bool RestoreDC(int savedDC);

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    int SetBkMode(int mode); // OPAQUE paints the text's lines on the background colour
    int GetBkMode() const { return m_state.bkMode; }
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_state.stretchMode; }
    // The brush origin is kept for the drawing code that saves and restores it;
    // solid brushes do not depend on it.
    POINT SetBrushOrg(int x, int y);
    POINT GetBrushOrg() const { return m_state.brushOrg; }
    // With TA_RTLREADING every text drawn (TextOut and DrawText) reads right
    // to left: its neutral characters and runs of other directions take the
    // order a right-to-left reader expects. Saved and restored with the state.
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const { return m_state.textAlign; }

    // Text in the selected font and text colour.
    // DrawText lays out and draws text in rect: lines end at line feeds (and
    // CR LF) unless DT_SINGLELINE; DT_WORDBREAK breaks lines at blanks, a word
    // wider than the rectangle standing alone on its line; DT_CALCRECT draws
    // nothing and sets rect's right and bottom to the text's extent (a
    // multi-line text keeps the rectangle's width as its wrap width and widens
    // the rectangle only for a word that is wider). Without DT_NOPREFIX "&&"
    // shows "&" and a single "&" is dropped. Answers the text's height, or
    // with DT_VCENTER or DT_BOTTOM the distance from rect's top to the text's
    // bottom. An empty text measures one line high and nothing wide.
    int DrawText(const std::string& text, RECT* rect, UINT format);
    // Lays the text out as DrawText does in a rectangle layoutWidth wide from
    // rect's left edge and draws it widened (or narrowed) horizontally to
    // rect's width, as vector drawing on every device. A layoutWidth of 0 or
    // less draws as DrawText into rect. Answers what DrawText answers.
    int DrawTextStretched(const std::string& text, const RECT& rect, int layoutWidth, UINT format);
    bool TextOut(int x, int y, const std::string& text);
    // Width and height of a single line of text.
    SIZE GetTextExtent(const std::string& text) const;
    bool GetTextMetrics(TEXTMETRIC* metrics) const;

    // Lines with the selected pen; the current position moves to the end.
    POINT MoveTo(int x, int y);
    bool LineTo(int x, int y);
    POINT GetCurrentPosition() const { return m_state.position; }
    // A rectangle outlined with the pen and filled with the brush.
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const RECT& rect) { return Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    // Fills the rectangle (right and bottom edges excluded).
    void FillRect(const RECT& rect, CBrush* brush);
    void FillSolidRect(const RECT& rect, COLORREF color);

    // Copies a part of the bitmap selected into source (which may be this
    // context), scaled to the destination by the stretch mode. Only SRCCOPY;
    // printers and PDF files cannot be read from.
    bool BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);
    bool StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int widthSrc,
                    int heightSrc, DWORD rop);

protected:
    // What a device reports about itself.
    struct DeviceCaps
    {
        int dpiX = 96;
        int dpiY = 96;
        int horzRes = 0;
        int vertRes = 0;
        int physicalWidth = 0;
        int physicalHeight = 0;
        int physicalOffsetX = 0;
        int physicalOffsetY = 0;
    };

    // Starts drawing on device (null stops drawing); the state carries over.
    bool BeginDevice(QPaintDevice* device);
    // False when the device could not finish (a file it could not write).
    bool EndDevice();
    void SetDeviceCaps(const DeviceCaps& caps) { m_caps = caps; }
    static DeviceCaps ScreenCaps();

private:
    struct State
    {
        int mapMode = MM_TEXT;
        POINT windowOrg;
        SIZE windowExt{1, 1};
        POINT viewportOrg;
        SIZE viewportExt{1, 1};
        CPen* pen = nullptr;
        CBrush* brush = nullptr;
        CFont* font = nullptr;
        CBitmap* bitmap = nullptr;
        COLORREF textColor = RGB(0, 0, 0);
        COLORREF bkColor = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        int stretchMode = BLACKONWHITE;
        UINT textAlign = 0;
        POINT brushOrg;
        POINT position;
    };

    QTransform LogicalToDevice() const;
    // The painter ready for drawing in logical units, or null without a device.
    QPainter* Painter();
    const QImage* SourceImage() const;
    const CFont& Font() const;
    void ApplyPen(QPainter& painter) const;
    void FillBackground(QPainter& painter, const QRectF& box) const;
    void DrawLine(QPainter& painter, double x, double y, const QString& line, bool expandTabs) const;
    // One run of text at its baseline origin, in logical units.
    void DrawRun(QPainter& painter, const QPointF& origin, const QString& text) const;

    DeviceCaps m_caps;
    State m_state;
    std::vector<State> m_saved;
    bool m_memory = false;
    std::unique_ptr<QPainter> m_painter;
    // A horizontal scale about x = m_stretchOriginX in logical units, applied
    // while DrawTextStretched draws.
    double m_stretchX = 1.0;
    int m_stretchOriginX = 0;
};

} // namespace gdi
