#pragma once
// A report control as the report printer prints it: its visible columns in
// screen order with their widths (screen pixels become hundredths of an
// inch), its displayed rows with the tree indent of child rows, and its
// selection. Check boxes and the tree's expand and collapse signs are drawn
// by the control's paint manager (DrawGlyph), as its own printing does.

#include "printing/ReportPrintSource.h"

#include <string>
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

protected:
    // Whether a cell of the column breaks a text wider than itself into
    // lines; the control's own cells keep one line, as on the screen.
    virtual bool WrapsText(int column) const
    {
        (void)column;
        return false;
    }
    // Where the cell's text starts from its inner edge: after the check box,
    // the tree indent and the tree's sign, as DrawCell places them.
    int TextIndent(gdi::CDC& dc, int row, int column) const;
    // The text of a displayed cell, empty when there is none.
    std::string CellText(int row, int column) const;

private:
    // The tree's sign goes into the tree column, else the first.
    int TreeColumn() const;

    CXTPReportControl& m_control;
    std::vector<CXTPReportColumn*> m_columns;
    int m_screenDpi;
};
