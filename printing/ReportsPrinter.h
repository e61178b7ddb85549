#pragma once
// The report printer: prints the rows of a report onto pages with the page
// header and footer of the print preferences, at the preferred scale. A report
// wider than the page is cut into column bands, each starting with the
// repeated leading columns; a group of columns is never split between bands.
// Bands are placed down the page and then across (PrintDirection 0) or across
// and then down (1).
//
// Lengths are logical units of the prepared device context: 1/100 inch at
// scale 1, so a larger scale prints larger.

#include "platform/gdi/DC.h"
#include "printing/ReportPrintSource.h"

#include <QImage>

#include <string>
#include <vector>

class CPreferences;
class CIProgressDisplay;
class QPagedPaintDevice;

struct PrintBand
{
    int FirstColumn = 0;
    int LastColumn = -1;
    int FirstRow = 0;
    int LastRow = -1;
    int ColumnCut = 0;
    int PageFull = 0;
    // Where the band's column header starts on its page (logical units).
    int HeaderTop = 0;
};

class CReportsPrinter
{
public:
    // The preferences are borrowed; without them the defaults apply.
    explicit CReportsPrinter(const CPreferences* preferences = nullptr);
    virtual ~CReportsPrinter();
    CReportsPrinter(const CReportsPrinter&) = delete;
    CReportsPrinter& operator=(const CReportsPrinter&) = delete;

    void BeginPrintJob(int repeatedColumns, double scale, bool drawHeader, bool drawFrame, int startPage);
    // A column group of groupSize + 1 columns from the first column is never
    // split; 0 turns groups off. Also stops the blank cell at a band's end.
    void SetColumnGroup(int groupSize);
    // Off: every column stays in one band and what passes the right edge is
    // cut off.
    void SetSplitColumns(bool split) { m_splitColumns = split; }
    void SetPrintSelection(bool selection) { m_printSelection = selection; }
    // A report that begins below other content on its first page may give
    // that page up: a first band of fewer than three rows is then dropped and
    // the start page becomes -1. A report alone on its pages keeps it.
    void SetSectionStart(bool sectionStart) { m_sectionStart = sectionStart; }
    // A device of fewer than three colours prints every header text black.
    void SetMonochrome(bool monochrome) { m_monochrome = monochrome; }
    // Black-and-white printing: each page is drawn into a page buffer,
    // turned to black and white (a pixel darker than the contrast, 0 to 255,
    // becomes black) and copied to the printer.
    void SetBlackAndWhite(bool blackAndWhite, int contrast = 128)
    {
        m_blackAndWhite = blackAndWhite;
        m_contrast = contrast;
    }
    // A mirrored page, as for a report laid out right to left: everything
    // placed from the left edge stands at the same distance from the right
    // one. Printing a page or its rows takes the setting from the report;
    // owners that draw only the page header and footer set it here.
    void SetLayoutRightToLeft(bool rightToLeft) { m_layoutRightToLeft = rightToLeft; }
    bool IsLayoutRightToLeft() const { return m_layoutRightToLeft; }
    double GetScale() const { return m_scale; }
    int GetStartPage() const { return m_startPage; }
    // The preferred scale: (PrintScale + 1) x 0.25.
    static double ScaleFromPreferences(const CPreferences& preferences);

    // Anisotropic mapping at the scale: one unit is scale / 100 inch.
    void OnPrepareDC(gdi::CDC& dc) const;

    // Draws the page header and footer into the page rectangle and answers
    // the heights they take at the top and at the bottom.
    void DrawPageHeaderFooter(gdi::CDC& dc, const RECT& page, const std::string& title, int pageNumber,
                              int& top, int& bottom, const std::string& footnote = std::string());
    // The header picture's height, drawn at the rectangle's top unless only
    // measuring; 0 without a picture.
    int DrawHeaderBitmap(gdi::CDC& dc, const RECT& rect, bool measureOnly);

    // A report section may begin in the rectangle when its title, column
    // header and first minimumRows rows fit above two text lines.
    bool CanStartSection(IReportPrintSource& source, gdi::CDC& dc, const RECT& rect, const std::string& title,
                         int minimumRows);
    // Draws (or only measures) the section title centred one title height
    // below a two-line gap, followed by one blank title line; moves rect's
    // top below it.
    void DrawSectionTitle(gdi::CDC& dc, RECT& rect, const std::string& title, bool measureOnly);

    // Places (on the first print of a page) and draws the bands of the current
    // page inside rect from startY; answers the first row not yet printed, sets
    // finished when the report's last band ended on this page and moves
    // rect's top below what was printed.
    int PrintRowsOnPage(IReportPrintSource& source, gdi::CDC& dc, int currentPage, int startY, RECT& rect,
                        bool& finished);
    // One page of a report alone: header, footer and its bands. Answers the
    // next row; finished as above.
    int PrintPage(IReportPrintSource& source, gdi::CDC& dc, const RECT& page, int currentPage,
                  bool& finished);

    // A page as the print job prints it: directly, or through the page
    // buffer in black-and-white printing. dc is prepared (OnPrepareDC).
    int PrintPageBuffered(IReportPrintSource& source, gdi::CDC& dc, int currentPage, bool& finished);
    const QImage& GetPageBuffer() const { return m_pageBuffer; }

    // A whole print job on a printer or PDF writer: every page until the
    // report is finished, "Page N" on the progress display, which may cancel
    // (then false). pages gets the number of pages printed.
    bool PrintReport(IReportPrintSource& source, QPagedPaintDevice& device, CIProgressDisplay* progress,
                     int* pages = nullptr);

    // The bands placed so far, by page (index current page - start page).
    const std::vector<std::vector<PrintBand>>& GetPageBands() const { return m_pageBands; }
    // The page's rectangle for rows: the device's printable area in logical
    // units less the preference margins.
    RECT GetPrintRect(gdi::CDC& dc) const;

private:
    const CPreferences& Preferences() const;
    // rect mirrored about the vertical centre line of frame on a mirrored
    // page; rect itself otherwise.
    RECT Mirrored(const RECT& rect, const RECT& frame) const;
    // Left and right alignment swapped on a mirrored page.
    UINT MirroredAlignment(UINT align) const;
    void EnsureWidths(IReportPrintSource& source, gdi::CDC& dc, int width);
    void ShrinkRepeatedColumns(IReportPrintSource& source, int testColumn, int width);
    int FirstOwnColumn(IReportPrintSource& source, int from) const;
    PrintBand ComputeNextBand(int pageIndex, int bandIndex) const;
    const PrintBand* ReferenceBand(int pageIndex) const;
    const PrintBand* FindBandByFirstColumn(int pageIndex, int firstColumn) const;
    void LayoutColumns(IReportPrintSource& source, PrintBand& band, int left, int right);
    std::vector<std::pair<int, int>> BandColumns(IReportPrintSource& source, const PrintBand& band, int left,
                                                 int right) const;
    // Measures rows from the band's first row; answers the next row.
    int MeasureRows(IReportPrintSource& source, gdi::CDC& dc, PrintBand& band, int y, int bottom,
                    int width) const;
    int DrawBand(IReportPrintSource& source, gdi::CDC& dc, const PrintBand& band, const RECT& rect);
    bool EndsReport(IReportPrintSource& source, const PrintBand& band) const;
    // After the first page: the pages the whole report will take, foreseen.
    int EstimatePageCount(IReportPrintSource& source);
    void SetFont(gdi::CDC& dc, gdi::CFont& font, const struct CFontSetting& setting, bool dateFont) const;

    const CPreferences* m_preferences;
    bool m_blankCutColumn = true;
    bool m_splitColumns = true;
    int m_groupSize = 0;
    double m_scale = 1.0;
    bool m_printSelection = false;
    bool m_monochrome = false;
    bool m_layoutRightToLeft = false;
    bool m_blackAndWhite = false;
    int m_contrast = 128;
    // Kept from page to page while the page size stays the same.
    QImage m_pageBuffer;
    int m_startPage = 1;
    int m_repeatedColumns = 0;
    bool m_drawHeader = true;
    bool m_drawFrame = true;
    std::vector<int> m_widths;
    int m_rowCount = 0;
    int m_columnCount = 0;
    bool m_sectionStart = false;
    int m_widthsFor = -1;
    std::vector<std::vector<PrintBand>> m_pageBands;
};
