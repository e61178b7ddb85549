#include "printing/ReportControlPrintSource.h"

#include "platform/toolkit/ReportControl.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>

namespace {

// The context's current font in bold for the scope's length, as captions
// print.
class BoldFontScope
{
public:
    explicit BoldFontScope(gdi::CDC& dc) : m_dc(dc), m_previous(dc.GetCurrentFont())
    {
        if (m_previous == nullptr)
            return;
        LOGFONT logFont;
        m_previous->GetLogFont(&logFont);
        logFont.lfWeight = gdi::FW_BOLD;
        m_bold.CreateFontIndirect(&logFont);
        m_dc.SelectObject(&m_bold);
    }
    ~BoldFontScope()
    {
        if (m_previous != nullptr)
            m_dc.SelectObject(m_previous);
    }
    BoldFontScope(const BoldFontScope&) = delete;
    BoldFontScope& operator=(const BoldFontScope&) = delete;

private:
    gdi::CDC& m_dc;
    gdi::CFont* m_previous;
    gdi::CFont m_bold;
};

// The widest of the text's words (the whole text when it has no blank).
int LongestWordWidth(gdi::CDC& dc, const std::string& text)
{
    if (text.find_first_of(" \n") == std::string::npos)
        return dc.GetTextExtent(text).cx;
    int widest = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
        if (end > start)
            widest = std::max<int>(widest, dc.GetTextExtent(text.substr(start, end - start)).cx);
        start = end + 1;
    }
    return widest;
}

// Draws one of the paint manager's glyphs into the square (logical units):
// the context gives no painter, so the glyph is painted on a picture of its
// size on the screen, which is then stretched over the square. Answers
// whether the paint manager knew the glyph.
bool DrawGlyphOnDC(gdi::CDC& dc, CXTPReportPaintManager& manager, const RECT& square, int glyph,
                   int screenDpi)
{
    const int side = square.right - square.left;
    if (side <= 0 || square.bottom - square.top <= 0)
        return false;
    const int pixels = std::clamp(side * screenDpi / 100, 8, 256);
    QImage picture(pixels, pixels, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setBackground(Qt::white);
    const int taken = manager.DrawGlyph(&painter, QRect(0, 0, pixels, pixels), glyph);
    painter.end();
    if (taken <= 0)
        return false;
    gdi::CBitmap bitmap;
    if (!bitmap.CreateBitmap(pixels, pixels, 1, 32))
        return false;
    bitmap.GetImage() = picture.convertToFormat(bitmap.GetImage().format());
    gdi::CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return false;
    gdi::CBitmap* old = memory.SelectObject(&bitmap);
    const int oldMode = dc.SetStretchBltMode(gdi::COLORONCOLOR);
    dc.StretchBlt(square.left, square.top, side, square.bottom - square.top, &memory, 0, 0, pixels, pixels,
                  gdi::SRCCOPY);
    dc.SetStretchBltMode(oldMode);
    memory.SelectObject(old);
    return true;
}

} // namespace

CReportControlPrintSource::CReportControlPrintSource(CXTPReportControl& control)
    : m_control(control), m_columns(control.GetVisibleColumns()), m_screenDpi(gdi::GetScreenDpi())
{
}

bool CReportControlPrintSource::IsColumnVisible(int column) const
{
    return column >= 0 && column < GetColumnCount();
}

bool CReportControlPrintSource::IsColumnAutoSize(int column) const
{
    return IsColumnVisible(column) && m_columns[static_cast<std::size_t>(column)]->IsAutoSize();
}

int CReportControlPrintSource::ScreenColumnWidth(int column) const
{
    if (!IsColumnVisible(column))
        return 0;
    return m_columns[static_cast<std::size_t>(column)]->GetWidth() * 100 / std::max(1, m_screenDpi);
}

bool CReportControlPrintSource::WrapsText(int column) const
{
    return IsColumnVisible(column) &&
           (m_columns[static_cast<std::size_t>(column)]->GetAlignment() & toolkit::kAlignWordBreak) != 0;
}

int CReportControlPrintSource::GetColumnPrintWidth(gdi::CDC& dc, int column, int bandWidth) const
{
    if (!IsColumnVisible(column))
        return 0;
    return ContentWidths(dc, bandWidth)[static_cast<std::size_t>(column)];
}

const std::vector<int>& CReportControlPrintSource::ContentWidths(gdi::CDC& dc, int bandWidth) const
{
    if (m_widthsFor == bandWidth && m_widths.size() == m_columns.size())
        return m_widths;
    const std::size_t count = m_columns.size();
    const int rowCount = GetRowCount();
    const bool captions = !m_control.isHeaderHidden();
    // One line each: the caption in bold, the cells after their indent.
    std::vector<int> captionLine(count, 0);
    std::vector<int> cellsLine(count, 0);
    if (captions) {
        const BoldFontScope bold(dc);
        for (std::size_t c = 0; c < count; ++c) {
            const std::string caption = m_columns[c]->GetCaption().toStdString();
            if (!caption.empty())
                captionLine[c] = dc.GetTextExtent(caption).cx + kPrintedCellPadding;
        }
    }
    for (int row = 0; row < rowCount; ++row) {
        for (std::size_t c = 0; c < count; ++c) {
            const std::string text = CellText(row, static_cast<int>(c));
            if (!text.empty())
                cellsLine[c] = std::max<int>(cellsLine[c], dc.GetTextExtent(text).cx + kPrintedCellPadding +
                                                               TextIndent(dc, row, static_cast<int>(c)));
        }
    }
    // As wide as on the screen or as its texts, but no column is wider than
    // the page: a longer text breaks into lines.
    const int page = bandWidth > 0 ? bandWidth : 0;
    std::vector<int> natural(count, 0);
    std::int64_t total = 0;
    for (std::size_t c = 0; c < count; ++c) {
        natural[c] = std::max(
            {ScreenColumnWidth(static_cast<int>(c)), captionLine[c], cellsLine[c], kPrintedCellPadding});
        if (page > 0)
            natural[c] = std::min(natural[c], page);
        total += natural[c];
    }
    m_widths = natural;
    m_widthsFor = bandWidth;
    if (page == 0 || total <= page)
        return m_widths;

    // Too wide: the captions may break between words, and so may the cells
    // of a column that breaks its texts on the screen.
    std::vector<int> least(count, kPrintedCellPadding);
    if (captions) {
        const BoldFontScope bold(dc);
        for (std::size_t c = 0; c < count; ++c) {
            const std::string caption = m_columns[c]->GetCaption().toStdString();
            if (!caption.empty())
                least[c] = std::max(least[c], LongestWordWidth(dc, caption) + kPrintedCellPadding);
        }
    }
    for (std::size_t c = 0; c < count; ++c) {
        if (!WrapsText(static_cast<int>(c))) {
            least[c] = std::max(least[c], cellsLine[c]);
            continue;
        }
        for (int row = 0; row < rowCount; ++row) {
            const std::string text = CellText(row, static_cast<int>(c));
            if (!text.empty())
                least[c] = std::max(least[c], LongestWordWidth(dc, text) + kPrintedCellPadding +
                                                  TextIndent(dc, row, static_cast<int>(c)));
        }
    }
    std::int64_t leastTotal = 0;
    for (std::size_t c = 0; c < count; ++c) {
        least[c] = std::min(least[c], natural[c]);
        leastTotal += least[c];
    }
    if (leastTotal <= page) {
        // Each column gives up its share of the excess, by how much it can
        // give.
        const std::int64_t excess = total - page;
        const std::int64_t slack = total - leastTotal;
        for (std::size_t c = 0; c < count; ++c) {
            const std::int64_t give = ((natural[c] - least[c]) * excess + slack - 1) / slack;
            m_widths[c] = std::max(least[c], natural[c] - static_cast<int>(give));
        }
        return m_widths;
    }
    // Wider than the page whatever breaks: the printer cuts the report into
    // bands of columns; a long text takes at most a third of the page.
    for (std::size_t c = 0; c < count; ++c)
        m_widths[c] = std::max(least[c], std::min(natural[c], page / 3));
    return m_widths;
}

int CReportControlPrintSource::WrappedHeight(gdi::CDC& dc, const std::string& text, int width)
{
    RECT lines{0, 0, std::max(1, width), 0};
    return dc.DrawText(text, &lines, gdi::DT_CALCRECT | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX);
}

int CReportControlPrintSource::SingleLineRowHeight(gdi::CDC& dc)
{
    return dc.GetTextExtent("My").cy + 4;
}

int CReportControlPrintSource::GetRowCount() const
{
    return const_cast<CXTPReportControl&>(m_control).GetRows()->GetCount();
}

bool CReportControlPrintSource::IsRowSelected(int row) const
{
    CXTPReportRow* displayed = const_cast<CXTPReportControl&>(m_control).GetRows()->GetAt(row);
    return displayed != nullptr && displayed->IsSelected();
}

bool CReportControlPrintSource::HasSelectedRows() const
{
    return const_cast<CXTPReportControl&>(m_control).GetSelectedRows()->GetCount() > 0;
}

int CReportControlPrintSource::GetHeaderHeight(gdi::CDC& dc, int width) const
{
    if (const auto known = m_headerHeights.find(width); known != m_headerHeights.end())
        return known->second;
    std::vector<int> widths(m_columns.size(), 0);
    for (std::size_t c = 0; c < m_columns.size(); ++c)
        widths[c] = GetColumnPrintWidth(dc, static_cast<int>(c), width);
    int height = dc.GetTextExtent("My").cy + 6;
    // A caption wider than its column breaks into lines, as the window's
    // header breaks it.
    const BoldFontScope bold(dc);
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const std::string caption = m_columns[c]->GetCaption().toStdString();
        const int room = widths[c] - 4;
        if (!caption.empty() && room > 0 && dc.GetTextExtent(caption).cx > room)
            height = std::max(height, WrappedHeight(dc, caption, room) + 6);
    }
    m_headerHeights[width] = height;
    return height;
}

int CReportControlPrintSource::GetRowHeight(gdi::CDC& dc, int row, int width) const
{
    const std::pair<int, int> key{width, row};
    if (const auto known = m_rowHeights.find(key); known != m_rowHeights.end())
        return known->second;
    int height = SingleLineRowHeight(dc);
    // A text broken into lines makes its row as tall as the lines.
    for (int c = 0; c < GetColumnCount(); ++c) {
        const std::string text = CellText(row, c);
        const int room = GetColumnPrintWidth(dc, c, width) - 4 - TextIndent(dc, row, c);
        if (text.empty() || room <= 0 || dc.GetTextExtent(text).cx <= room)
            continue;
        height = std::max(height, WrappedHeight(dc, text, room) + 4);
    }
    m_rowHeights[key] = height;
    return height;
}

void CReportControlPrintSource::DrawHeaderCell(gdi::CDC& dc, int column, const RECT& rect, bool blank)
{
    const CXTPReportColumn* info = m_columns[static_cast<std::size_t>(column)];
    DrawReportCellBox(dc, rect, blank ? std::string() : info->GetCaption().toStdString(),
                      static_cast<UINT>(info->GetHeaderAlignment() & 0x3), true, 0, IsLayoutRightToLeft(),
                      true, m_cellFrames);
}

void CReportControlPrintSource::DrawCell(gdi::CDC& dc, int row, int column, const RECT& rect, bool blank)
{
    CXTPReportRow* displayed = m_control.GetRows()->GetAt(row);
    CXTPReportColumn* info = m_columns[static_cast<std::size_t>(column)];
    std::string text;
    int alignment = info->GetAlignment();
    CXTPReportRecordItem* item = nullptr;
    if (!blank && displayed != nullptr && displayed->GetRecord() != nullptr) {
        item = displayed->GetRecord()->GetItem(info->GetItemIndex());
        if (item != nullptr) {
            text = item->GetCaption(info).toStdString();
            if (item->GetAlignment() != -1)
                alignment = item->GetAlignment();
        }
    }
    // As on the screen: a check box first, then the tree indent of child
    // rows, then the tree's sign of a row with children, then the text. The
    // glyphs are squares as high as the text's ascent, at most the row.
    gdi::TEXTMETRIC metrics;
    dc.GetTextMetrics(&metrics);
    const int side = std::min<int>(metrics.tmAscent, rect.bottom - rect.top - 2);
    const int gap = 2;
    int glyphs[2] = {-1, -1};
    int treeIndent = 0;
    if (item != nullptr && item->HasCheckbox()) {
        glyphs[0] =
            item->IsEditable()
                ? (item->IsChecked() ? toolkit::kGlyphChecked : toolkit::kGlyphUnchecked)
                : (item->IsChecked() ? toolkit::kGlyphCheckedDisabled : toolkit::kGlyphUncheckedDisabled);
    }
    if (displayed != nullptr && (column == 0 || info->IsTreeColumn()))
        treeIndent = displayed->GetTreeDepth() * 20 * 100 / std::max(1, m_screenDpi);
    if (!blank && displayed != nullptr && column == TreeColumn() && displayed->HasChildren())
        glyphs[1] = displayed->IsExpanded() ? toolkit::kGlyphCollapse : toolkit::kGlyphExpand;

    const bool mirrored = IsLayoutRightToLeft();
    // Where each glyph stands, measured from the cell's inner edge (the
    // left one, the right one of a mirrored cell); the text follows them.
    int offset = 0;
    int starts[2] = {0, 0};
    for (int g = 0; g < 2; ++g) {
        if (g == 1)
            offset += treeIndent;
        if (glyphs[g] == -1 || side <= 0)
            continue;
        starts[g] = offset;
        offset += side + gap;
    }
    // Nothing is cut: a text wider than its cell breaks into lines (its row
    // was made tall enough for them).
    DrawReportCellBox(dc, rect, text, static_cast<UINT>(alignment & 0x3), false, offset, mirrored, true,
                      m_cellFrames);
    CXTPReportPaintManager* manager = m_control.GetPaintManager();
    if (manager == nullptr || side <= 0)
        return;
    const int top = rect.top + (rect.bottom - rect.top - side) / 2;
    for (int g = 0; g < 2; ++g) {
        if (glyphs[g] == -1)
            continue;
        const int left = mirrored ? rect.right - 2 - starts[g] - side : rect.left + 2 + starts[g];
        DrawGlyphOnDC(dc, *manager, RECT{left, top, left + side, top + side}, glyphs[g], m_screenDpi);
    }
}

int CReportControlPrintSource::TextIndent(gdi::CDC& dc, int row, int column) const
{
    CXTPReportRow* displayed = const_cast<CXTPReportControl&>(m_control).GetRows()->GetAt(row);
    if (displayed == nullptr || !IsColumnVisible(column))
        return 0;
    const CXTPReportColumn* info = m_columns[static_cast<std::size_t>(column)];
    gdi::TEXTMETRIC metrics;
    dc.GetTextMetrics(&metrics);
    const int glyph = static_cast<int>(metrics.tmAscent) + 2;
    int indent = 0;
    const CXTPReportRecordItem* item =
        displayed->GetRecord() != nullptr ? displayed->GetRecord()->GetItem(info->GetItemIndex()) : nullptr;
    if (item != nullptr && item->HasCheckbox())
        indent += glyph;
    if (column == 0 || info->IsTreeColumn())
        indent += displayed->GetTreeDepth() * 20 * 100 / std::max(1, m_screenDpi);
    if (column == TreeColumn() && displayed->HasChildren())
        indent += glyph;
    return indent;
}

std::string CReportControlPrintSource::CellText(int row, int column) const
{
    CXTPReportRow* displayed = const_cast<CXTPReportControl&>(m_control).GetRows()->GetAt(row);
    if (displayed == nullptr || displayed->GetRecord() == nullptr || !IsColumnVisible(column))
        return {};
    CXTPReportColumn* info = m_columns[static_cast<std::size_t>(column)];
    const CXTPReportRecordItem* item = displayed->GetRecord()->GetItem(info->GetItemIndex());
    return item != nullptr ? item->GetCaption(info).toStdString() : std::string();
}

int CReportControlPrintSource::TreeColumn() const
{
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c]->IsTreeColumn())
            return static_cast<int>(c);
    }
    return 0;
}

bool CReportControlPrintSource::IsLayoutRightToLeft() const
{
    return m_control.layoutDirection() == Qt::RightToLeft;
}

std::string CReportControlPrintSource::GetTitle() const
{
    QString title = m_control.windowTitle();
    if (title.isEmpty() && m_control.window() != nullptr)
        title = m_control.window()->windowTitle();
    return title.toStdString();
}
