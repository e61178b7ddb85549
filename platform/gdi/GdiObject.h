#pragma once
// Drawing objects that are selected into a device context: pens, brushes,
// logical fonts and bitmaps. Each is made by one of its Create operations and
// lives until it is deleted; a device context only borrows what is selected
// into it, so an object must outlive its selection.

#include "platform/gdi/GdiDefs.h"

#include <QFont>
#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QFontMetricsF;

namespace gdi {

class CDC;

class CGdiObject
{
public:
    CGdiObject() = default;
    virtual ~CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Not null once the object has been made.
    const void* GetSafeHandle() const { return m_created ? this : nullptr; }
    // Forgets the object; it may be made again.
    virtual bool DeleteObject();

protected:
    bool m_created = false;
};

class CPen : public CGdiObject
{
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }

    // A width of 0 is one device pixel at any scale; any other width is in
    // logical units and never drawn thinner than one device pixel.
    bool CreatePen(int style, int width, COLORREF color);
    // WHITE_PEN, BLACK_PEN or NULL_PEN.
    bool CreateStockObject(int index);

    int GetStyle() const { return m_style; }
    int GetWidth() const { return m_width; }
    COLORREF GetColor() const { return m_color; }

private:
    int m_style = PS_SOLID;
    int m_width = 0;
    COLORREF m_color = 0;
};

class CBrush : public CGdiObject
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }

    bool CreateSolidBrush(COLORREF color);
    // WHITE_BRUSH, BLACK_BRUSH or NULL_BRUSH (paints nothing).
    bool CreateStockObject(int index);

    bool IsHollow() const { return m_hollow; }
    COLORREF GetColor() const { return m_color; }

private:
    bool m_hollow = false;
    COLORREF m_color = 0;
};

class CFont : public CGdiObject
{
public:
    CFont();
    ~CFont() override;

    // The face name is looked up through the system's font configuration, so
    // "Arial" and "Helvetica" draw with the metric-compatible Liberation Sans.
    // Height, width and weight are honoured with italic, underline and
    // strike-out; text is always drawn horizontally (escapement and
    // orientation are kept but not applied), and the character set, precision,
    // quality and pitch fields choose nothing (all text is Unicode).
    bool CreateFontIndirect(const LOGFONT* logFont);
    // A font of pointSize tenths of a point for the given device context (the
    // screen when none): its character height is the point size converted to
    // that context's logical units.
    bool CreatePointFont(int pointSize, const std::string& faceName, CDC* dc = nullptr);
    bool DeleteObject() override;

    // Copies the logical font; answers the number of bytes copied (0 when the
    // font has not been made).
    int GetLogFont(LOGFONT* logFont) const;

    // The Qt font: its pixel size is the character height in logical units.
    const QFont& GetQFont() const;
    const QFontMetricsF& GetMetrics() const;
    // The advance width of a text in the font, in logical units. Widths are
    // remembered per face (fonts made from the same logical font share
    // them): laying out a panel measures the same texts many times over.
    double GetAdvance(const QString& text) const;
    // A number that names the face for as long as the program runs (0 for a
    // font that was never made), for caches of what is drawn with it.
    std::uint64_t GetFaceSerial() const;

    // What every font of one logical font shares: the Qt font, its metrics
    // and the widths measured so far.
    struct Face;

private:
    LOGFONT m_logFont;
    std::shared_ptr<Face> m_face;
};

// The 60-byte font record that stored settings carry: a logical font written
// little-endian field by field, the face name as 32 bytes.
using FontRecord = std::array<unsigned char, 60>;
LOGFONT LogFontFromRecord(const FontRecord& record);
FontRecord LogFontToRecord(const LOGFONT& logFont);
// Sets the face name, cut to 31 characters.
void SetFaceName(LOGFONT& logFont, const std::string& face);

// The family a face name is drawn with: the label faces (Arial, Helvetica,
// Times New Roman, Times, Courier New, Courier) resolve by name to the
// Liberation family of the same metrics, so that a label measures and prints
// the same on every machine whatever the font configuration substitutes;
// any other name is answered as it is.
std::string ResolveFaceName(const std::string& face);
// Whether the Liberation families the label faces resolve to are installed;
// false with the missing families named in missing.
bool LabelFontsInstalled(std::string& missing);
// The first character of the UTF-8 text that the label font (Liberation
// Sans) has no glyph for; 0 when it can draw them all.
char32_t FirstCharacterWithoutLabelGlyph(const std::string& text);

class CBitmap : public CGdiObject
{
public:
    CBitmap() = default;
    // A bitmap deleted while selected is first taken out of its context.
    ~CBitmap() override;

    // A bitmap in the colour format of the device context, all black.
    bool CreateCompatibleBitmap(CDC* dc, int width, int height);
    // A bitmap of one plane and 24 or 32 bits per pixel, all black; other
    // formats and initial bits are refused (the program draws only in true
    // colour and fills its bitmaps by drawing).
    bool CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits = nullptr);
    bool DeleteObject() override;

    int GetBitmap(BITMAP* info) const;

    // The pixels, for saving and loading pictures.
    const QImage& GetImage() const { return m_image; }
    QImage& GetImage() { return m_image; }

private:
    friend class CDC;
    QImage m_image;
    WORD m_bitsPerPixel = 0;
    CDC* m_selectedIn = nullptr;
};

} // namespace gdi
