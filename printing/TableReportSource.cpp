#include "printing/TableReportSource.h"

#include <algorithm>

void CTableReportSource::SelectRow(int row, bool selected)
{
    const auto found = std::find(m_selected.begin(), m_selected.end(), row);
    if (selected && found == m_selected.end())
        m_selected.push_back(row);
    else if (!selected && found != m_selected.end())
        m_selected.erase(found);
}

bool CTableReportSource::IsColumnVisible(int column) const
{
    return column >= 0 && column < GetColumnCount() && m_columns[static_cast<std::size_t>(column)].Visible;
}

bool CTableReportSource::IsColumnAutoSize(int column) const
{
    return column >= 0 && column < GetColumnCount() && m_columns[static_cast<std::size_t>(column)].AutoSize;
}

int CTableReportSource::GetColumnPrintWidth(gdi::CDC&, int column, int) const
{
    return IsColumnVisible(column) ? m_columns[static_cast<std::size_t>(column)].Width : 0;
}

bool CTableReportSource::IsRowSelected(int row) const
{
    return std::find(m_selected.begin(), m_selected.end(), row) != m_selected.end();
}

int CTableReportSource::LineHeight(gdi::CDC& dc) const
{
    return dc.GetTextExtent("My").cy + 4;
}

int CTableReportSource::GetHeaderHeight(gdi::CDC& dc, int) const
{
    return LineHeight(dc) + 2;
}

int CTableReportSource::GetRowHeight(gdi::CDC& dc, int, int) const
{
    return LineHeight(dc);
}

void CTableReportSource::DrawBox(gdi::CDC& dc, const RECT& rect, const std::string& text, UINT align,
                                 bool bold)
{
    gdi::CPen grid(gdi::PS_SOLID, 1, RGB(160, 160, 160));
    gdi::CBrush hollow;
    hollow.CreateStockObject(gdi::NULL_BRUSH);
    gdi::CPen* oldPen = dc.SelectObject(&grid);
    gdi::CBrush* oldBrush = dc.SelectObject(&hollow);
    dc.Rectangle(rect);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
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
    // A mirrored cell: what stands at the left stands at the right.
    if (m_rightToLeft && (align & gdi::DT_CENTER) == 0)
        align = (align & gdi::DT_RIGHT) != 0 ? (align & ~gdi::DT_RIGHT) : (align | gdi::DT_RIGHT);
    RECT inner{rect.left + 2, rect.top, rect.right - 2, rect.bottom};
    dc.DrawText(text, &inner, align | gdi::DT_SINGLELINE | gdi::DT_VCENTER | gdi::DT_NOPREFIX);
    if (bold && current != nullptr)
        dc.SelectObject(current);
}

void CTableReportSource::DrawHeaderCell(gdi::CDC& dc, int column, const RECT& rect, bool blank)
{
    const Column& info = m_columns[static_cast<std::size_t>(column)];
    DrawBox(dc, rect, blank ? std::string() : info.Caption, info.Align, true);
}

void CTableReportSource::DrawCell(gdi::CDC& dc, int row, int column, const RECT& rect, bool blank)
{
    const auto& cells = m_rows[static_cast<std::size_t>(row)];
    const std::string text = (blank || column >= static_cast<int>(cells.size()))
                                 ? std::string()
                                 : cells[static_cast<std::size_t>(column)];
    DrawBox(dc, rect, text, m_columns[static_cast<std::size_t>(column)].Align, false);
}
