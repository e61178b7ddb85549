#pragma once
// A report control as the report printer prints it: its visible columns in
// screen order with their widths (screen pixels become hundredths of an
// inch), its displayed rows with the tree indent of child rows, and its
// selection. Check boxes and the tree's expand and collapse signs are drawn
// by the control's paint manager (DrawGlyph), as its own printing does.

#include "printing/ReportPrintSource.h"

#include <vector>

class CXTPReportControl;
class CXTPReportColumn;

class CReportControlPrintSource : public IReportPrintSource
{
public:
    // Reads the control's columns as they are now; the control is borrowed.
    explicit CReportControlPrintSource(CXTPReportControl& control);

    int GetColumnCount() const override { return static_cast<int>(m_columns.size()); }
    bool IsColumnVisible(int column) const override;
    bool IsColumnAutoSize(int column) const override;
    int GetColumnPrintWidth(gdi::CDC& dc, int column, int bandWidth) const override;
    int GetRowCount() const override;
    bool IsRowSelected(int row) const override;
    bool HasSelectedRows() const override;
    int GetHeaderHeight(gdi::CDC& dc, int width) const override;
    int GetRowHeight(gdi::CDC& dc, int row, int width) const override;
    void DrawHeaderCell(gdi::CDC& dc, int column, const RECT& rect, bool blank) override;
    void DrawCell(gdi::CDC& dc, int row, int column, const RECT& rect, bool blank) override;
    // As the control is laid out on the screen.
    bool IsLayoutRightToLeft() const override;
    std::string GetTitle() const override;

private:
    // The tree's sign goes into the tree column, else the first.
    int TreeColumn() const;

    CXTPReportControl& m_control;
    std::vector<CXTPReportColumn*> m_columns;
    int m_screenDpi;
};
