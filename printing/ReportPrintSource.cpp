/*
 * Draws one report cell: an optional frame, then the text on one line or broken into several. The
 * font, alignment and inner rectangle are settled first, because the choice to wrap measures the
 * text with them. The device context gets its pen, brush and font back before the local ones are
 * destroyed.
 */
#include "printing/ReportPrintSource.h"

#include <algorithm>

void DrawReportCellBox(gdi::CDC& dc, const RECT& rect, const std::string& text, UINT align, bool bold,
                       int indent, bool rightToLeft, bool wrap, bool frame)
{
    // The hollow brush draws the outline alone and leaves the cell's background as it was.
    if (frame) {
        gdi::CPen grid(gdi::PS_SOLID, 1, RGB(160, 160, 160));
        gdi::CBrush hollow;
        hollow.CreateStockObject(gdi::NULL_BRUSH);
        gdi::CPen* oldPen = dc.SelectObject(&grid);
        gdi::CBrush* oldBrush = dc.SelectObject(&hollow);
        dc.Rectangle(rect);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    if (text.empty())
        return;
    gdi::CFont* current = dc.GetCurrentFont();
    gdi::CFont heavy;
    if (bold && current != nullptr) {
        LOGFONT logFont;
        current->GetLogFont(&logFont);
        logFont.lfWeight = gdi::FW_BOLD;
        heavy.CreateFontIndirect(&logFont);
        dc.SelectObject(&heavy);
    }
    // A mirrored cell: alignment and the tree indent change sides.
    RECT inner{rect.left + 2 + indent, rect.top, rect.right - 2, rect.bottom};
    if (rightToLeft) {
        inner = RECT{rect.left + 2, rect.top, rect.right - 2 - indent, rect.bottom};
        // DT_LEFT is zero, so left alignment shows only as a missing DT_RIGHT; toggling that bit
        // swaps the sides, and centred text stays centred.
        if ((align & gdi::DT_CENTER) == 0)
            align = (align & gdi::DT_RIGHT) != 0 ? (align & ~gdi::DT_RIGHT) : (align | gdi::DT_RIGHT);
    }
    if (wrap && dc.GetTextExtent(text).cx > inner.right - inner.left) {
        RECT lines{inner.left, 0, inner.right, 0};
        const int height =
            dc.DrawText(text, &lines, align | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX | gdi::DT_CALCRECT);
        // DT_VCENTER works only for single lines, so the offset is computed: 30 units of text in a
        // 40 unit cell start 5 down. Text taller than the cell starts at its top.
        inner.top += std::max(0, (inner.bottom - inner.top - height) / 2);
        dc.DrawText(text, &inner, align | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
    } else {
        dc.DrawText(text, &inner, align | gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX);
    }
    if (bold && current != nullptr)
        dc.SelectObject(current);
}
