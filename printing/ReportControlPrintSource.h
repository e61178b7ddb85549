#pragma once
// A report control as the report printer prints it: its visible columns in
// screen order, its displayed rows with the tree indent of child rows, and its
// selection. Check boxes and the tree's expand and collapse signs are drawn
// by the control's paint manager (DrawGlyph), as its own printing does.
//
// Paper loses nothing: each column is as wide as on the screen (pixels become
// hundredths of an inch), or as its caption and widest cell in the printed
// font when they are wider; when the columns do not fit the page, those
// whose texts may break into lines give up width down to their longest word
// (a column that keeps one line on the screen gives up none unless it is
// wider than the page). A cell or caption wider than its column breaks into
// lines and its row grows to hold them.

#include "printing/ReportPrintSource.h"

#include <map>
#include <string>
#include <vector>

class CXTPReportControl;
class CXTPReportColumn;

// What a printed cell's frame and inner margins take of its width, with a
// unit or two of slack between the measured and the drawn text.
constexpr int kPrintedCellPadding = 8;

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
    // Cells print in grey frames unless switched off: a block of plain text
    // lines prints as its lines alone.
    void SetCellFrames(bool on) { m_cellFrames = on; }
    std::string GetTitle() const override;

protected:
    // Whether the column's texts may break into lines to narrow it, as the
    // window breaks them (the column's word-break alignment).
    virtual bool WrapsText(int column) const;
    // The column's width on the screen in hundredths of an inch.
    int ScreenColumnWidth(int column) const;
    // The height of a row of one line.
    static int SingleLineRowHeight(gdi::CDC& dc);
    // Where the cell's text starts from its inner edge: after the check box,
    // the tree indent and the tree's sign, as DrawCell places them.
    int TextIndent(gdi::CDC& dc, int row, int column) const;
    // The text of a displayed cell, empty when there is none.
    std::string CellText(int row, int column) const;

private:
    // The tree's sign goes into the tree column, else the first.
    int TreeColumn() const;
    // Every column's width on a band of the width (see above), measured once
    // per band width.
    const std::vector<int>& ContentWidths(gdi::CDC& dc, int bandWidth) const;
    // The height of the text broken into lines of the width; a line's height
    // for a text that fits.
    static int WrappedHeight(gdi::CDC& dc, const std::string& text, int width);

    CXTPReportControl& m_control;
    std::vector<CXTPReportColumn*> m_columns;
    int m_screenDpi;
    bool m_cellFrames = true;
    mutable int m_widthsFor = -1;
    mutable std::vector<int> m_widths;
    // Row heights by band width and row, header heights by band width: the
    // printer asks for them many times over a page.
    mutable std::map<std::pair<int, int>, int> m_rowHeights;
    mutable std::map<int, int> m_headerHeights;
};
