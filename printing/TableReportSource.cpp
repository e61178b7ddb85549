/*
 * Serves the report printer from a table of texts held in memory, answering for its visible
 * columns, widths, heights and selected rows, and drawing its cells. Heights are measured with the
 * font selected in the device context, so that font must be the one the cells are drawn with.
 */
#include "printing/TableReportSource.h"

#include <algorithm>

void CTableReportSource::SelectRow(int row, bool selected)
{
    // The list holds a row number at most once, so a single erase deselects it.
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
    // A hidden or out-of-range column takes no width.
    return IsColumnVisible(column) ? m_columns[static_cast<std::size_t>(column)].Width : 0;
}

bool CTableReportSource::IsRowSelected(int row) const
{
    return std::find(m_selected.begin(), m_selected.end(), row) != m_selected.end();
}

int CTableReportSource::LineHeight(gdi::CDC& dc) const
{
    // "My" has a capital and a descender; a text 16 high gives rows of 20 and a header of 22.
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

void CTableReportSource::DrawHeaderCell(gdi::CDC& dc, int column, const RECT& rect, bool blank)
{
    const Column& info = m_columns[static_cast<std::size_t>(column)];
    DrawReportCellBox(dc, rect, blank ? std::string() : info.Caption, info.Align, true, 0, m_rightToLeft);
}

void CTableReportSource::DrawCell(gdi::CDC& dc, int row, int column, const RECT& rect, bool blank)
{
    const auto& cells = m_rows[static_cast<std::size_t>(row)];
    // A row with fewer texts than columns gets empty boxes for the rest.
    const std::string text = (blank || column >= static_cast<int>(cells.size()))
                                 ? std::string()
                                 : cells[static_cast<std::size_t>(column)];
    DrawReportCellBox(dc, rect, text, m_columns[static_cast<std::size_t>(column)].Align, false, 0,
                      m_rightToLeft);
}
