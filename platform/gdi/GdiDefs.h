#pragma once
// Numbers and records of the drawing interface that the program's drawing code
// is written against: mapping modes, text-format flags, device capabilities,
// stretch modes and raster operations, with the values stored settings use.

#include "platform/win/WinTypes.h"

namespace gdi {

// Mapping modes.
constexpr int MM_TEXT = 1;        // one logical unit is one device pixel
constexpr int MM_ANISOTROPIC = 8; // window and viewport extents set the scale of each axis

// Text-format flags of CDC::DrawText.
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4; // single line only
constexpr UINT DT_BOTTOM = 0x8;  // single line only
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_RTLREADING = 0x20000; // the text reads right to left (see CDC::SetTextAlign)

// Text alignment flags of a device context. Only the reading order is
// honoured: texts are always placed by their top-left corner.
constexpr UINT TA_RTLREADING = 0x100;

// Device capabilities (CDC::GetDeviceCaps).
constexpr int HORZRES = 8;  // printable width, device pixels
constexpr int VERTRES = 10; // printable height, device pixels
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110; // whole paper, device pixels
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112; // paper edge to printable area, device pixels
constexpr int PHYSICALOFFSETY = 113;

// Background modes of text.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Stretch modes of CDC::StretchBlt.
constexpr int BLACKONWHITE = 1; // shrinking keeps the darkest of the merged pixels
constexpr int WHITEONBLACK = 2; // shrinking keeps the lightest
constexpr int COLORONCOLOR = 3; // shrinking drops pixels
constexpr int HALFTONE = 4;     // shrinking and growing average

// Raster operation: copy the source.
constexpr DWORD SRCCOPY = 0x00CC0020;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;

// Logical-font field values.
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE OUT_CHARACTER_PRECIS = 2;

// Metrics of the selected font, in logical units.
struct TEXTMETRIC
{
    LONG tmHeight = 0; // ascent + descent: the height of one line
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0; // line height less the character height
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
};

// What a bitmap is.
struct BITMAP
{
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 0;
    WORD bmBitsPixel = 0;
};

} // namespace gdi
