#pragma once
// A report held as a table of texts: column captions with their widths
// (hundredths of an inch at full scale) and rows of cell texts. Lists that are
// printed as they are shown, and the printer's demonstration, print through
// it.

#include "printing/ReportPrintSource.h"

#include <string>
#include <vector>

class CTableReportSource : public IReportPrintSource
{
public:
    struct Column
    {
        std::string Caption;
        int Width = 100;
        bool Visible = true;
        bool AutoSize = false;
        UINT Align = 0; // gdi::DT_LEFT, DT_CENTER or DT_RIGHT
    };

    explicit CTableReportSource(std::string title = std::string()) : m_title(std::move(title)) {}

    void AddColumn(const Column& column) { m_columns.push_back(column); }
    void AddRow(std::vector<std::string> cells) { m_rows.push_back(std::move(cells)); }
    void SelectRow(int row, bool selected);
    void SetLayoutRightToLeft(bool rightToLeft) { m_rightToLeft = rightToLeft; }
    Column& GetColumn(int column) { return m_columns[static_cast<std::size_t>(column)]; }

    int GetColumnCount() const override { return static_cast<int>(m_columns.size()); }
    bool IsColumnVisible(int column) const override;
    bool IsColumnAutoSize(int column) const override;
    int GetColumnPrintWidth(gdi::CDC& dc, int column, int bandWidth) const override;
    int GetRowCount() const override { return static_cast<int>(m_rows.size()); }
    bool IsRowSelected(int row) const override;
    bool HasSelectedRows() const override { return !m_selected.empty(); }
    int GetHeaderHeight(gdi::CDC& dc, int width) const override;
    int GetRowHeight(gdi::CDC& dc, int row, int width) const override;
    void DrawHeaderCell(gdi::CDC& dc, int column, const RECT& rect, bool blank) override;
    void DrawCell(gdi::CDC& dc, int row, int column, const RECT& rect, bool blank) override;
    bool IsLayoutRightToLeft() const override { return m_rightToLeft; }
    std::string GetTitle() const override { return m_title; }

private:
    int LineHeight(gdi::CDC& dc) const;

    std::string m_title;
    std::vector<Column> m_columns;
    std::vector<std::vector<std::string>> m_rows;
    std::vector<int> m_selected;
    bool m_rightToLeft = false;
};
