#include "printing/ReportControlPrintSource.h"

#include "platform/toolkit/ReportControl.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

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

int CReportControlPrintSource::GetColumnPrintWidth(gdi::CDC&, int column, int) const
{
    if (!IsColumnVisible(column))
        return 0;
    return m_columns[static_cast<std::size_t>(column)]->GetWidth() * 100 / std::max(1, m_screenDpi);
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

int CReportControlPrintSource::GetHeaderHeight(gdi::CDC& dc, int) const
{
    return dc.GetTextExtent("My").cy + 6;
}

int CReportControlPrintSource::GetRowHeight(gdi::CDC& dc, int, int) const
{
    return dc.GetTextExtent("My").cy + 4;
}

void CReportControlPrintSource::DrawHeaderCell(gdi::CDC& dc, int column, const RECT& rect, bool blank)
{
    const CXTPReportColumn* info = m_columns[static_cast<std::size_t>(column)];
    DrawReportCellBox(dc, rect, blank ? std::string() : info->GetCaption().toStdString(),
                      static_cast<UINT>(info->GetHeaderAlignment() & 0x3), true, 0, IsLayoutRightToLeft());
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
    DrawReportCellBox(dc, rect, text, static_cast<UINT>(alignment & 0x3), false, offset, mirrored,
                      WrapsText(column));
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
