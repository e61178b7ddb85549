#include "printing/ReportControlPrintSource.h"

#include "platform/toolkit/ReportControl.h"

#include <algorithm>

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
    if (!blank && displayed != nullptr && displayed->GetRecord() != nullptr) {
        if (CXTPReportRecordItem* item = displayed->GetRecord()->GetItem(info->GetItemIndex())) {
            text = item->GetCaption(info).toStdString();
            if (item->GetAlignment() != -1)
                alignment = item->GetAlignment();
        }
    }
    // Child rows are indented in the first column as on the screen.
    const int indent = (column == 0 && displayed != nullptr)
                           ? displayed->GetTreeDepth() * 20 * 100 / std::max(1, m_screenDpi)
                           : 0;
    DrawReportCellBox(dc, rect, text, static_cast<UINT>(alignment & 0x3), false, indent,
                      IsLayoutRightToLeft());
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
