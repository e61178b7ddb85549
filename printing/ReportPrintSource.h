#pragma once
// What the report printer asks of a report: its columns with their print
// widths, its rows with their heights, and the drawing of a header cell and a
// row's cell. A report control answers through CReportControlPrintSource; the
// tests and the demo answer with reports of their own.

#include "platform/gdi/DC.h"

#include <string>

class IReportPrintSource
{
public:
    virtual ~IReportPrintSource() = default;

    virtual int GetColumnCount() const = 0;
    virtual bool IsColumnVisible(int column) const = 0;
    // An auto-size column keeps its width when a band is narrowed to fit.
    virtual bool IsColumnAutoSize(int /*column*/) const { return false; }
    // The column's width in a band of the given width, in logical units of dc.
    virtual int GetColumnPrintWidth(gdi::CDC& dc, int column, int bandWidth) const = 0;
    virtual int GetRowCount() const = 0;
    virtual bool IsRowSelected(int /*row*/) const { return false; }
    virtual bool HasSelectedRows() const { return false; }
    // 0 when the report hides its column header.
    virtual int GetHeaderHeight(gdi::CDC& dc, int width) const = 0;
    virtual int GetRowHeight(gdi::CDC& dc, int row, int width) const = 0;
    // A blank cell fills the space left at a band's right edge: it is drawn as
    // the column's cell with no text.
    virtual void DrawHeaderCell(gdi::CDC& dc, int column, const RECT& rect, bool blank) = 0;
    virtual void DrawCell(gdi::CDC& dc, int row, int column, const RECT& rect, bool blank) = 0;
    // A report laid out right to left prints mirrored: its first column at
    // the right edge, the columns running leftwards, and the page's texts and
    // picture on the opposite side. Its cells are drawn mirrored too: the
    // source turns left and right alignment and indents about.
    virtual bool IsLayoutRightToLeft() const { return false; }
    // The title of the printed report.
    virtual std::string GetTitle() const { return {}; }
};

// A report cell as the sources print it: a grey frame (unless the report
// prints without one), and the text in one line inside it, bold for header
// cells, after an indent (a tree's). A cell of a report laid out right to left
// is mirrored: its left and right alignment and its indent change sides. When
// asked, a text wider than the cell breaks at blanks into lines, centred in
// the cell's height as a single line is.
void DrawReportCellBox(gdi::CDC& dc, const RECT& rect, const std::string& text, UINT align, bool bold,
                       int indent, bool rightToLeft, bool wrap = false, bool frame = true);
