/*
 * Prints a table-like report source page by page as bands, a band being a block of rows and
 * columns under its own header. PrintReport sets up the coordinates, PrintPageBuffered chooses
 * direct or black and white output, PrintPage draws the page texts, and PrintRowsOnPage plans and
 * draws the bands in what is left. The plan of each page stays in m_pageBands, and a new band
 * starts where the stored ones ended, so pages have to be asked for in ascending order. Column
 * widths are cached too, and BeginPrintJob clears both caches between jobs.
 */
#include "printing/ReportsPrinter.h"

#include "foundation/services/ProgressDisplay.h"
#include "platform/gdi/PrintDC.h"
#include "printing/PagePositions.h"
#include "settings/Preferences.h"

#include <QDateTime>
#include <QImage>
#include <QPagedPaintDevice>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>

using printpos::Alignment;
using printpos::IsTop;
using printpos::TextPos;

CReportsPrinter::CReportsPrinter(const CPreferences* preferences) : m_preferences(preferences) {}

CReportsPrinter::~CReportsPrinter() = default;

const CPreferences& CReportsPrinter::Preferences() const
{
    // A function-local static, so the reference handed out stays valid when no preferences were
    // given.
    static const CPreferences defaults;
    return m_preferences != nullptr ? *m_preferences : defaults;
}

// Reflects a rectangle about the middle of the frame when the layout runs right to left. The new
// left edge comes from the old right edge, so left stays below right: in a frame from 0 to 100, a
// cell from 10 to 30 lands at 70 to 90. Layout code can therefore count from the left and mirror
// just before drawing.
RECT CReportsPrinter::Mirrored(const RECT& rect, const RECT& frame) const
{
    if (!m_layoutRightToLeft)
        return rect;
    return RECT{frame.left + frame.right - rect.right, rect.top, frame.left + frame.right - rect.left,
                rect.bottom};
}

// Left alignment is the absence of DT_RIGHT, so swapping sides means toggling that one bit.
// Centred text reads the same in both directions and keeps its flags, as do the other bits passed
// in.
UINT CReportsPrinter::MirroredAlignment(UINT align) const
{
    if (!m_layoutRightToLeft || (align & gdi::DT_CENTER) != 0)
        return align;
    return (align & gdi::DT_RIGHT) != 0 ? (align & ~gdi::DT_RIGHT) : (align | gdi::DT_RIGHT);
}

double CReportsPrinter::ScaleFromPreferences(const CPreferences& preferences)
{
    // The stored value is a step of a quarter: 0 gives 0.25, 3 gives full size and 7 gives 2.0.
    // Values outside 0 to 7 are clamped, so the scale can't become zero or negative.
    return (std::clamp(preferences.PrintScale, 0, 7) + 1) * 0.25;
}

// Sets the options of a job and drops the plan and widths of the one before. It has to run before
// another source is printed, because cached widths are otherwise reused when page width and column
// count happen to match. The start page is the page number that gets index 0 in m_pageBands.
void CReportsPrinter::BeginPrintJob(int repeatedColumns, double scale, bool drawHeader, bool drawFrame,
                                    int startPage)
{
    m_repeatedColumns = std::max(0, repeatedColumns);
    m_scale = scale > 0 ? scale : 1.0;
    m_drawHeader = drawHeader;
    m_drawFrame = drawFrame;
    m_startPage = startPage;
    m_pageBands.clear();
    m_widths.clear();
    // No real width equals -1, so the next EnsureWidths measures again.
    m_widthsFor = -1;
}

// Sets how many columns belong together after a leading one: LayoutColumns counts groups in steps
// of groupSize + 1, and 0 turns grouping off. The call also switches off the blank cells beside a
// cut column, so a caller that wants them has to turn them on afterwards.
void CReportsPrinter::SetColumnGroup(int groupSize)
{
    m_groupSize = std::max(0, groupSize);
    m_blankCutColumn = false;
}

void CReportsPrinter::OnPrepareDC(gdi::CDC& dc) const
{
    // In GDI the extents count only in an isotropic or anisotropic mode, so the mode comes first.
    // A window of 100 units then spans one inch times the scale: at 600 dots per inch and scale
    // 0.5, 100 units cover 300 pixels.
    dc.SetMapMode(gdi::MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(static_cast<int>(dc.GetDeviceCaps(gdi::LOGPIXELSX) * m_scale),
                      static_cast<int>(dc.GetDeviceCaps(gdi::LOGPIXELSY) * m_scale));
    dc.SetWindowOrg(0, 0);
}

// Gives the printable area inside the margins in logical units. OnPrepareDC must have run on the
// context, since the last step converts with its mapping.
RECT CReportsPrinter::GetPrintRect(gdi::CDC& dc) const
{
    const CPreferences& prefs = Preferences();
    const int dpiX = dc.GetDeviceCaps(gdi::LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(gdi::LOGPIXELSY);
    RECT page{0, 0, dc.GetDeviceCaps(gdi::HORZRES), dc.GetDeviceCaps(gdi::VERTRES)};
    // Margins are inches and are taken off in device pixels, before the conversion, so they keep
    // their size on paper at any scale. Half an inch at 600 dots per inch is 300 pixels, which is
    // 50 units at full scale but 100 units at scale 0.5.
    page.left += static_cast<int>(prefs.PrintLeftMargin * dpiX);
    page.right -= static_cast<int>(prefs.PrintRightMargin * dpiX);
    page.top += static_cast<int>(prefs.PrintTopMargin * dpiY);
    page.bottom -= static_cast<int>(prefs.PrintBottomMargin * dpiY);
    dc.DPtoLP(&page);
    return page;
}

// Builds the font from a setting, with 10 points and Arial filling in for a missing size or face.
// The date font also ignores the setting's weight and italics.
void CReportsPrinter::SetFont(gdi::CDC& dc, gdi::CFont& font, const CFontSetting& setting,
                              bool dateFont) const
{
    int points = setting.PointSize > 0 ? setting.PointSize : 10;
    // Date and page texts stay small whatever size the report's text has.
    if (dateFont)
        points = std::min(points, 12);
    // Logical units are 1/100 inch at full scale, so the text grows and
    // shrinks with the scale like everything else.
    (void)dc;
    LOGFONT logFont;
    // A negative height asks GDI for the character height without the internal leading. Points are
    // 1/72 inch, so 10 points give 13.9 units, rounded to -14.
    logFont.lfHeight = -static_cast<LONG>(points * 100 / 72.0 + 0.5);
    const std::string face = setting.FaceName.empty() ? "Arial" : setting.FaceName;
    // The face name field has a fixed size: a longer name is cut, and the terminating zero is
    // kept.
    std::snprintf(logFont.lfFaceName, sizeof(logFont.lfFaceName), "%s", face.c_str());
    logFont.lfWeight = dateFont ? gdi::FW_NORMAL : (setting.Weight > 0 ? setting.Weight : gdi::FW_NORMAL);
    logFont.lfItalic = (!dateFont && setting.Italic != 0) ? 1 : 0;
    font.CreateFontIndirect(&logFont);
}

// Draws the header picture at the top of the rectangle and returns its height in logical units, or
// 0 when no path is set or the image can't be loaded. With measureOnly nothing is drawn and the
// height is the same.
int CReportsPrinter::DrawHeaderBitmap(gdi::CDC& dc, const RECT& rect, bool measureOnly)
{
    const CPreferences& prefs = Preferences();
    if (prefs.BitmapFilepath.empty())
        return 0;
    QImage picture(QString::fromStdString(prefs.BitmapFilepath));
    if (picture.isNull())
        return 0;
    // The picture's own size is its size in inches at its stored resolution
    // (96 dots per inch when it stores none).
    const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 96 / 0.0254;
    double inchWidth = picture.width() / (dpmX * 0.0254);
    double inchHeight = picture.height() / (dpmY * 0.0254);
    // The override counts only when both sides are set, -1 meaning not set. Otherwise both come
    // from the picture, so a single given side can't distort it.
    if (prefs.OverrideHeaderBitmapSize == 1 && prefs.OverrideHeaderBitmapInchWidth != -1 &&
        prefs.OverrideHeaderBitmapInchHeight != -1) {
        inchWidth = prefs.OverrideHeaderBitmapInchWidth;
        inchHeight = prefs.OverrideHeaderBitmapInchHeight;
    }
    // In logical units (1/100 inch at full scale): the picture scales with
    // the report.
    const SIZE size{static_cast<int>(inchWidth * 100), static_cast<int>(inchHeight * 100)};
    if (!measureOnly) {
        int left = rect.left;
        if (prefs.BitmapPosCode == 1)
            left += (rect.right - rect.left - size.cx) / 2;
        else if (prefs.BitmapPosCode == 2)
            left = rect.right - size.cx;
        // The position is worked out for a left to right page and then mirrored as a whole
        // rectangle, so a left picture moves to the right edge and a centred one stays put, give
        // or take rounding.
        left = Mirrored(RECT{left, rect.top, left + size.cx, rect.top + size.cy}, rect).left;
        gdi::CBitmap bitmap;
        bitmap.CreateBitmap(picture.width(), picture.height(), 1, 32);
        // The picture is converted to the format the bitmap already has, so replacing its image
        // doesn't change the pixel layout it was created with.
        bitmap.GetImage() = picture.convertToFormat(bitmap.GetImage().format());
        gdi::CDC memory;
        memory.CreateCompatibleDC(&dc);
        gdi::CBitmap* old = memory.SelectObject(&bitmap);
        const int oldMode = dc.SetStretchBltMode(gdi::HALFTONE);
        dc.StretchBlt(left, rect.top, size.cx, size.cy, &memory, 0, 0, picture.width(), picture.height(),
                      gdi::SRCCOPY);
        dc.SetStretchBltMode(oldMode);
        // The bitmap is deselected before it and the memory context go out of scope.
        memory.SelectObject(old);
    }
    return size.cy;
}

// Draws the texts and the picture around the report and returns through topReserve and
// bottomReserve how much height they took. Two cursors do the work: top moves down and bottom
// moves up as parts are placed. PrintPage takes both reserves off the page to get the area for the
// rows.
void CReportsPrinter::DrawPageHeaderFooter(gdi::CDC& dc, const RECT& page, const std::string& title,
                                           int pageNumber, int& topReserve, int& bottomReserve,
                                           const std::string& footnote)
{
    const CPreferences& prefs = Preferences();
    topReserve = 0;
    bottomReserve = 0;
    int top = page.top;
    int bottom = page.bottom;
    // In monochrome printing the configured header, title and footer colours are replaced by
    // black.
    const auto colour = [&](std::uint32_t wanted) { return m_monochrome ? RGB(0, 0, 0) : wanted; };
    const std::string dateText =
        QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")).toStdString();
    const std::string pageText = "Page " + std::to_string(pageNumber);
    // Font, colours and background mode are changed below; this saved state is restored after the
    // try block, so it comes back after an exception too.
    const int savedDC = dc.SaveDC();
    try {
        gdi::CFont dateFont;
        SetFont(dc, dateFont, prefs.ReportFont, true);
        dc.SelectObject(&dateFont);
        dc.SetBkMode(gdi::TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        // 1-2: date and page number at the top share the first line.
        int h = 0;
        if (prefs.PrintDate && IsTop(prefs.DatePos)) {
            RECT line{page.left, top, page.right, bottom};
            h = dc.DrawText(dateText, &line,
                            MirroredAlignment(Alignment(prefs.DatePos, gdi::DT_LEFT)) | gdi::DT_NOPREFIX);
        }
        if (prefs.PrintPageNumbers && IsTop(prefs.PageNumbersPos)) {
            RECT line{page.left, top, page.right, bottom};
            h = dc.DrawText(pageText, &line,
                            MirroredAlignment(Alignment(prefs.PageNumbersPos, gdi::DT_RIGHT)) |
                                gdi::DT_NOPREFIX);
        }
        top += h;
        topReserve += h;
        // 3-5: the picture and the header text share one band.
        int picture = 0;
        if (!prefs.BitmapFilepath.empty()) {
            top += h;
            picture = DrawHeaderBitmap(dc, RECT{page.left, top, page.right, bottom}, false);
        }
        int text = 0;
        if (!prefs.HeaderText.empty()) {
            gdi::CFont font;
            SetFont(dc, font, prefs.HeaderFont, false);
            gdi::CFont* old = dc.SelectObject(&font);
            const COLORREF oldColour = dc.SetTextColor(colour(prefs.HeaderColor));
            RECT line{page.left, top, page.right, bottom};
            text = dc.DrawText(prefs.HeaderText, &line,
                               MirroredAlignment(TextPos(prefs.HeaderTextPos)) | gdi::DT_NOPREFIX);
            dc.SetTextColor(oldColour);
            dc.SelectObject(old);
        }
        h = std::max(text, picture);
        top += h;
        topReserve += h;
        // 6-7: the title.
        if (prefs.PrintTitle && !title.empty()) {
            if (picture > 0)
                top += 2;
            gdi::CFont font;
            SetFont(dc, font, prefs.TitleFont, false);
            gdi::CFont* old = dc.SelectObject(&font);
            const COLORREF oldColour = dc.SetTextColor(colour(prefs.TitleColor));
            RECT line{page.left, top, page.right, bottom};
            h = dc.DrawText(title, &line, gdi::DT_CENTER | gdi::DT_NOPREFIX);
            dc.SetTextColor(oldColour);
            dc.SelectObject(old);
        }
        top += h;
        // The reserve is all that was drawn above the report, the line the
        // picture skips included, so nothing of the header is overdrawn.
        topReserve = top - page.top;
        // 8-9: date and page number at the bottom share the last line.
        h = 0;
        // Draws a text that ends at the current bottom. The height has to be measured first,
        // because the text is drawn from its top edge: with bottom at 1000 and a height of 14 it
        // starts at 986. The lambda sees bottom by reference, so later calls stack above what was
        // already taken off.
        const auto bottomLine = [&](const std::string& lineText, UINT align) {
            RECT measure{page.left, 0, page.right, 0};
            const int height = dc.DrawText(lineText, &measure, gdi::DT_CALCRECT | gdi::DT_NOPREFIX);
            RECT line{page.left, bottom - height, page.right, bottom};
            dc.DrawText(lineText, &line, MirroredAlignment(align) | gdi::DT_NOPREFIX);
            return height;
        };
        if (prefs.PrintDate && !IsTop(prefs.DatePos))
            h = bottomLine(dateText, Alignment(prefs.DatePos, gdi::DT_LEFT));
        if (prefs.PrintPageNumbers && !IsTop(prefs.PageNumbersPos))
            h = bottomLine(pageText, Alignment(prefs.PageNumbersPos, gdi::DT_RIGHT));
        // The bottom is moved only after both date and page number are drawn, which is what puts
        // them on the same line.
        bottom -= h;
        bottomReserve += h;
        // 10-11: the footer text above them.
        h = 0;
        if (!prefs.FooterText.empty()) {
            gdi::CFont font;
            SetFont(dc, font, prefs.FooterFont, false);
            gdi::CFont* old = dc.SelectObject(&font);
            const COLORREF oldColour = dc.SetTextColor(colour(prefs.FooterColor));
            h = bottomLine(prefs.FooterText, TextPos(prefs.FooterTextPos));
            dc.SetTextColor(oldColour);
            dc.SelectObject(old);
        }
        bottom -= h;
        bottomReserve += h;
        // 12-13: the footnote.
        if (!footnote.empty()) {
            gdi::CFont font;
            SetFont(dc, font, prefs.ReportFont, false);
            gdi::CFont* old = dc.SelectObject(&font);
            dc.SetTextColor(RGB(0, 0, 0));
            h = bottomLine(footnote, gdi::DT_LEFT);
            dc.SelectObject(old);
            bottomReserve += h;
        }
    } catch (...) {
        // What was drawn stays; the reserves keep what they counted.
    }
    dc.RestoreDC(savedDC);
}

// Draws a centred section title and moves rect.top below it. With a text height of 16, the title
// starts 32 units down and rect.top ends 64 units down, leaving one blank line under the title.
// Measuring moves rect.top by the same amount, and CanStartSection relies on that.
void CReportsPrinter::DrawSectionTitle(gdi::CDC& dc, RECT& rect, const std::string& title, bool measureOnly)
{
    const int savedDC = dc.SaveDC();
    gdi::CFont font;
    SetFont(dc, font, Preferences().ReportFont, false);
    dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    RECT measure{rect.left, rect.top, rect.right, rect.top};
    const int height = dc.DrawText(title, &measure, gdi::DT_CALCRECT | gdi::DT_CENTER | gdi::DT_NOPREFIX);
    rect.top += 2 * height;
    if (!measureOnly) {
        RECT line{rect.left, rect.top, rect.right, rect.top + height};
        dc.DrawText(title, &line, gdi::DT_CENTER | gdi::DT_NOPREFIX);
    }
    rect.top += 2 * height;
    dc.RestoreDC(savedDC);
}

// Tells whether a section's title, header and first rows fit in the rest of the page, so that a
// title doesn't end up alone at the bottom. A source with fewer rows than minimumRows is judged by
// the rows it has. The caller's rectangle isn't changed.
bool CReportsPrinter::CanStartSection(IReportPrintSource& source, gdi::CDC& dc, const RECT& rect,
                                      const std::string& title, int minimumRows)
{
    RECT titleRect = rect;
    DrawSectionTitle(dc, titleRect, title, true);
    // One unit is left out at either side, as in PrintRowsOnPage, so wrapped rows get the same
    // heights here as when they are printed.
    const int width = rect.right - rect.left - 2;
    int sum = titleRect.top - rect.top + source.GetHeaderHeight(dc, width);
    for (int row = 0; row < std::min(source.GetRowCount(), minimumRows); ++row)
        sum += source.GetRowHeight(dc, row, width);
    RECT blank{0, 0, 500, 0};
    RECT test{0, 0, 500, 0};
    const int textHeight = std::max(dc.DrawText(" ", &blank, gdi::DT_CALCRECT | gdi::DT_WORDBREAK),
                                    dc.DrawText("Test", &test, gdi::DT_CALCRECT | gdi::DT_WORDBREAK));
    // Two text lines stay in reserve. With top 700, a needed height of 129, bottom 860 and a text
    // height of 15, 829 is below 830 and the section may start; one unit lower it may not.
    return rect.top + sum < rect.bottom - 2 * textHeight;
}

// Measures the column widths once per page width and column count; negative widths become 0. Later
// calls return early, which also keeps the reductions made by ShrinkRepeatedColumns from page to
// page.
void CReportsPrinter::EnsureWidths(IReportPrintSource& source, gdi::CDC& dc, int width)
{
    if (m_widthsFor == width && static_cast<int>(m_widths.size()) == source.GetColumnCount())
        return;
    m_widths.assign(static_cast<std::size_t>(source.GetColumnCount()), 0);
    for (int c = 0; c < source.GetColumnCount(); ++c)
        m_widths[static_cast<std::size_t>(c)] = std::max(0, source.GetColumnPrintWidth(dc, c, width));
    m_widthsFor = width;
}

// Finds the first visible column at or after the given one that isn't repeated in every band, or
// -1 when there is none.
int CReportsPrinter::FirstOwnColumn(IReportPrintSource& source, int from) const
{
    for (int c = std::max(from, m_repeatedColumns); c < source.GetColumnCount(); ++c) {
        if (source.IsColumnVisible(c))
            return c;
    }
    return -1;
}

// Makes the repeated columns and one column of the band fit side by side; without this a band
// could have no room for a column of its own. The change is made in m_widths and so holds for
// later pages. With widths 200 and 400 on a page of 580, one pass gives 190 and 380, which fits.
void CReportsPrinter::ShrinkRepeatedColumns(IReportPrintSource& source, int testColumn, int width)
{
    if (testColumn < 0)
        return;
    auto& w = m_widths;
    if (m_repeatedColumns == 0) {
        // Without repeated columns there is nothing to share the space with, so the column is
        // simply capped at the page width.
        w[static_cast<std::size_t>(testColumn)] = std::min(w[static_cast<std::size_t>(testColumn)], width);
        return;
    }
    // Each pass takes 5 % off each column; the loop ends when the columns fit
    // or a pass changes nothing (widths below 20 units stay as they are).
    for (;;) {
        int sum = w[static_cast<std::size_t>(testColumn)];
        for (int c = 0; c < m_repeatedColumns && c < source.GetColumnCount(); ++c) {
            if (source.IsColumnVisible(c))
                sum += w[static_cast<std::size_t>(c)];
        }
        if (sum <= width)
            return;
        bool changed = false;
        // The loop runs over the columns up to the test column but skips those between it and the
        // repeated ones, as they aren't part of the sum.
        for (int c = 0; c <= testColumn; ++c) {
            if ((c >= m_repeatedColumns && c != testColumn) || !source.IsColumnVisible(c))
                continue;
            int& value = w[static_cast<std::size_t>(c)];
            const int cut = static_cast<int>(value * 0.05);
            if (value > 0 && cut > 0) {
                value -= cut;
                changed = true;
            }
        }
        if (!changed)
            return;
    }
}

// Returns the band placed last up to the given page, which ComputeNextBand continues from. A null
// result means nothing has been placed yet.
const PrintBand* CReportsPrinter::ReferenceBand(int pageIndex) const
{
    // An earlier page whose first band was dropped has no band: the nearest
    // page before it that has one is the reference.
    for (int p = std::min(pageIndex, static_cast<int>(m_pageBands.size()) - 1); p >= 0; --p) {
        if (!m_pageBands[static_cast<std::size_t>(p)].empty())
            return &m_pageBands[static_cast<std::size_t>(p)].back();
    }
    return nullptr;
}

// Searches backwards, so the result is the newest band starting at that column, and its LastRow
// shows how far down those columns have been printed.
const PrintBand* CReportsPrinter::FindBandByFirstColumn(int pageIndex, int firstColumn) const
{
    for (int p = std::min(pageIndex, static_cast<int>(m_pageBands.size()) - 1); p >= 0; --p) {
        const auto& bands = m_pageBands[static_cast<std::size_t>(p)];
        for (auto band = bands.rbegin(); band != bands.rend(); ++band) {
            if (band->FirstColumn == firstColumn)
                return &*band;
        }
    }
    return nullptr;
}

// Decides only where the next band starts; LayoutColumns and MeasureRows fill in where it ends.
// With nothing placed yet, a default PrintBand is returned. A start past the last row or column
// tells PrintRowsOnPage that nothing more is to be placed.
PrintBand CReportsPrinter::ComputeNextBand(int pageIndex, int /*bandIndex*/) const
{
    PrintBand band;
    const PrintBand* ref = ReferenceBand(pageIndex);
    if (ref == nullptr)
        return band;
    const int lastRow = m_rowCount - 1;
    const int lastColumn = m_columnCount - 1;
    // Down, then across: the same columns go on until the last row is reached, then the next
    // columns start at row 0. With 100 rows, a band of rows 0 to 39 and columns 0 to 4 is followed
    // by row 40, column 0; once row 99 is printed, by row 0, column 5.
    if (Preferences().PrintDirection != 1) {
        if (ref->LastRow >= lastRow) {
            band.FirstRow = 0;
            band.FirstColumn = ref->LastColumn + 1;
        } else {
            band.FirstRow = ref->LastRow + 1;
            band.FirstColumn = ref->FirstColumn;
        }
        return band;
    }
    // Across, then down: the next columns are placed first, going back to column 0 after the last
    // one.
    band.FirstColumn = ref->LastColumn >= lastColumn ? 0 : ref->LastColumn + 1;
    // A band of columns whose rows are all printed is passed over for the
    // next one (its rows ran out on a page that the other bands have not
    // reached yet).
    for (int guard = 0; guard <= m_columnCount; ++guard) {
        // Columns printed before go on below their own last row. Columns reached for the first
        // time start at the same row as the band before them, so that the two can be read side by
        // side.
        const PrintBand* found = FindBandByFirstColumn(pageIndex, band.FirstColumn);
        if (found != nullptr)
            band.FirstRow = found->LastRow + 1;
        else if (band.FirstColumn != 0)
            band.FirstRow = ref->FirstRow;
        else
            band.FirstRow = ref->LastRow + 1;
        if (band.FirstRow < m_rowCount || found == nullptr || found->LastColumn >= lastColumn)
            break;
        band.FirstColumn = found->LastColumn + 1;
    }
    return band;
}

// Sets LastColumn, the last column that fits between left and right next to the repeated ones, and
// ColumnCut, which tells DrawBand that a strip remains at the right. The widths must have been
// measured before.
void CReportsPrinter::LayoutColumns(IReportPrintSource& source, PrintBand& band, int left, int right)
{
    const int n = source.GetColumnCount();
    int x = left;
    for (int c = 0; c < m_repeatedColumns && c < n; ++c) {
        if (source.IsColumnVisible(c))
            x += m_widths[static_cast<std::size_t>(c)];
    }
    const int start = std::max(band.FirstColumn, m_repeatedColumns);
    // Keeps the left edge of each placed column, so that a step back to the start of a group can
    // restore x.
    std::vector<int> xAt(static_cast<std::size_t>(n), x);
    int placed = -1;
    // The walk ends once the last column is passed, visible or not.
    for (int c = start; c < n; ++c) {
        if (!source.IsColumnVisible(c))
            continue;
        const int w = m_widths[static_cast<std::size_t>(c)];
        if (x + w > right && m_splitColumns) {
            if (placed == -1) {
                // A column wider than what is left of the page stands alone
                // in its band, cut off at the right edge.
                band.LastColumn = c;
                band.ColumnCut = 0;
                return;
            }
            // A group isn't torn apart when it can move to the next band whole. With a group size
            // of 3 groups start at 0, 4, 8: if column 6 doesn't fit, the band ends at column 3 and
            // the next starts at 4. A group that already begins at the band's start is split,
            // since moving it would leave the band empty.
            if (m_groupSize > 0 && c % (m_groupSize + 1) != 0) {
                const int groupStart = c - c % (m_groupSize + 1);
                if (groupStart > start) {
                    c = groupStart;
                    x = xAt[static_cast<std::size_t>(c)];
                }
            }
            band.LastColumn = c - 1;
            band.ColumnCut = right - x >= 1 ? 1 : 0;
            return;
        }
        xAt[static_cast<std::size_t>(c)] = x;
        // Without splitting, columns are clipped at the right edge instead of starting a new band,
        // so the walk reaches the last column.
        x += m_splitColumns ? w : std::min(w, std::max(0, right - x));
        placed = c;
    }
    band.LastColumn = n - 1;
    band.ColumnCut = (m_splitColumns && right - x >= 1) ? 1 : 0;
}

// Lists the visible columns of a band with the widths to draw them at, repeated ones first.
// Adjustments are made on the copy; m_widths stays as it is.
std::vector<std::pair<int, int>>
CReportsPrinter::BandColumns(IReportPrintSource& source, const PrintBand& band, int left, int right) const
{
    std::vector<std::pair<int, int>> columns;
    const int n = source.GetColumnCount();
    for (int c = 0; c < m_repeatedColumns && c < n; ++c) {
        if (source.IsColumnVisible(c))
            columns.emplace_back(c, m_widths[static_cast<std::size_t>(c)]);
    }
    for (int c = std::max(band.FirstColumn, m_repeatedColumns); c <= band.LastColumn && c < n; ++c) {
        if (source.IsColumnVisible(c))
            columns.emplace_back(c, m_widths[static_cast<std::size_t>(c)]);
    }
    int sum = 0;
    for (const auto& column : columns)
        sum += column.second;
    if (sum > right - left && m_splitColumns) {
        // The band is narrowed to the page for this page only: the excess is
        // shared among the columns that do not size themselves.
        int fixed = 0;
        for (const auto& column : columns)
            fixed += source.IsColumnAutoSize(column.first) ? 0 : 1;
        // An excess of 30 over three such columns takes 10 from each. The inner maximum avoids a
        // division by zero when all columns size themselves.
        const int cut = std::max(1, (sum - (right - left)) / std::max(1, fixed));
        for (auto& column : columns) {
            if (!source.IsColumnAutoSize(column.first))
                column.second = std::max(0, column.second - cut);
        }
    }
    if (!m_splitColumns) {
        // Here the columns share one band, so each gets at most the room that is left, and those
        // past the edge get width 0.
        int x = left;
        for (auto& column : columns) {
            column.second = std::max(0, std::min(column.second, right - x));
            x += column.second;
        }
    }
    return columns;
}

// Finds how many rows of the band fit above bottom, setting LastRow, and PageFull when rows are
// left over. The result is the row to go on with. A row that ends exactly at bottom still fits,
// and with selection printing the unselected rows take no height.
int CReportsPrinter::MeasureRows(IReportPrintSource& source, gdi::CDC& dc, PrintBand& band, int y, int bottom,
                                 int width) const
{
    for (int row = band.FirstRow; row < m_rowCount; ++row) {
        if (m_printSelection && !source.IsRowSelected(row))
            continue;
        const int h = source.GetRowHeight(dc, row, width);
        if (y + h > bottom) {
            // The two rows above the first that does not fit go to the next
            // page with it.
            band.PageFull = 1;
            // If row 12 doesn't fit, the band ends at row 9 and row 10 comes next. LastRow can
            // fall below FirstRow when very few rows fit; PrintRowsOnPage has to handle that.
            band.LastRow = row - 3;
            return row - 2;
        }
        y += h;
    }
    band.LastRow = m_rowCount - 1;
    return m_rowCount;
}

// Tells whether the report is complete with this band. The band must already be stored in
// m_pageBands, because the answer is built from the stored bands.
bool CReportsPrinter::EndsReport(IReportPrintSource& source, const PrintBand& band) const
{
    if (band.LastRow < m_rowCount - 1)
        return false;
    // Across then down, the last band of columns can reach the end while an
    // earlier band of columns still has rows to print, and the band that
    // ends the report may be any of them: the report ends when the bands
    // reach the last column and every band of columns has reached the last
    // row.
    std::map<int, int> lastRowByColumn;
    int lastColumn = -1;
    for (const auto& bands : m_pageBands) {
        for (const PrintBand& placed : bands) {
            // Pages are walked in order, so a later band overwrites an earlier one with the same
            // first column and the map ends up with the row each has reached. With 50 rows,
            // columns from 0 at row 49 and columns from 4 at row 30, the report isn't over.
            lastRowByColumn[placed.FirstColumn] = placed.LastRow;
            lastColumn = std::max(lastColumn, placed.LastColumn);
        }
    }
    return lastColumn >= source.GetColumnCount() - 1 &&
           std::all_of(lastRowByColumn.begin(), lastRowByColumn.end(),
                       [this](const auto& entry) { return entry.second >= m_rowCount - 1; });
}

// Draws a planned band from its stored HeaderTop and returns the y below its last row. Row heights
// are asked for with the same width as in MeasureRows; a different width could wrap text
// differently and run past the planned space.
int CReportsPrinter::DrawBand(IReportPrintSource& source, gdi::CDC& dc, const PrintBand& band,
                              const RECT& rect)
{
    const int left = rect.left + 1;
    const int right = rect.right - 1;
    const auto columns = BandColumns(source, band, left, right);
    const int hh = m_drawHeader ? source.GetHeaderHeight(dc, right - left) : 0;
    int y = band.HeaderTop;
    if (m_drawHeader && hh > 0) {
        int x = left;
        for (const auto& [column, width] : columns) {
            source.DrawHeaderCell(dc, column, Mirrored(RECT{x, y, x + width, y + hh}, rect), false);
            x += width;
        }
        // The strip right of the last column gets a header cell of that column, marked by the last
        // argument. The rows below have such a cell only when m_blankCutColumn is set.
        if (band.ColumnCut && !columns.empty() && right > x)
            source.DrawHeaderCell(dc, columns.back().first, Mirrored(RECT{x, y, right, y + hh}, rect), true);
        y += hh;
    }
    for (int row = band.FirstRow; row <= band.LastRow && row < m_rowCount; ++row) {
        if (m_printSelection && !source.IsRowSelected(row))
            continue;
        const int h = source.GetRowHeight(dc, row, right - left);
        int x = left;
        for (const auto& [column, width] : columns) {
            source.DrawCell(dc, row, column, Mirrored(RECT{x, y, x + width, y + h}, rect), false);
            x += width;
        }
        if (band.ColumnCut && m_blankCutColumn && !columns.empty() && right > x)
            source.DrawCell(dc, row, columns.back().first, Mirrored(RECT{x, y, right, y + h}, rect), true);
        y += h;
    }
    return y;
}

// Prints the part of the report that belongs to a page, planning its bands on the first call for
// that page and then drawing them. On return rect.top lies below what was drawn, so another
// section can follow. The result is the row after the last band, or the row count when finished; 0
// means nothing was printed.
int CReportsPrinter::PrintRowsOnPage(IReportPrintSource& source, gdi::CDC& dc, int currentPage, int startY,
                                     RECT& rect, bool& finished)
{
    finished = false;
    m_layoutRightToLeft = source.IsLayoutRightToLeft();
    m_rowCount = source.GetRowCount();
    m_columnCount = source.GetColumnCount();
    const int pageIndex = currentPage - m_startPage;
    // A start page of -1 marks a report that hasn't started; finished stays false so that the
    // caller tries again.
    if (m_startPage == -1 || pageIndex < 0)
        return 0;
    if (m_rowCount == 0 || m_columnCount == 0) {
        finished = true;
        return 0;
    }
    const int left = rect.left + 1;
    const int right = rect.right - 1;
    const int width = right - left;
    const int bottom = rect.bottom - 1;
    EnsureWidths(source, dc, width);
    const int hh = m_drawHeader ? source.GetHeaderHeight(dc, width) : 0;

    // A page already planned is only drawn again, with the same bands as before.
    if (pageIndex >= static_cast<int>(m_pageBands.size())) {
        m_pageBands.resize(static_cast<std::size_t>(pageIndex) + 1);
        int y = startY;
        for (;;) {
            auto& bands = m_pageBands[static_cast<std::size_t>(pageIndex)];
            PrintBand band = ComputeNextBand(pageIndex, static_cast<int>(bands.size()));
            if (band.FirstColumn >= m_columnCount || band.FirstRow >= m_rowCount)
                break;
            // This comes before LayoutColumns, which would otherwise find no room for the band's
            // first own column beside the repeated ones.
            ShrinkRepeatedColumns(source, FirstOwnColumn(source, band.FirstColumn), width);
            LayoutColumns(source, band, left, right);
            band.HeaderTop = y;
            const int rowsTop = y + hh;
            MeasureRows(source, dc, band, rowsTop, bottom, width);
            const bool firstOnPage = bands.empty();
            if (band.PageFull) {
                // Fewer than three rows count as too few. For a band from row 20 where row 24
                // doesn't fit, LastRow is 21 and the difference of 1 is below 2.
                const bool tooFew = band.LastRow - band.FirstRow < 2;
                const bool widow = band.LastRow > m_rowCount - 3;
                if (firstOnPage && pageIndex == 0 && m_sectionStart && tooFew) {
                    // Nothing of the report on this page: its owner starts it
                    // on the next.
                    m_pageBands.clear();
                    // Later calls return early until a start page is set again, as BeginPrintJob
                    // does.
                    m_startPage = -1;
                    return 0;
                }
                // The band is dropped without being stored, so ComputeNextBand arrives at the same
                // start on the next page.
                if (!firstOnPage && (tooFew || widow)) {
                    bands.back().PageFull = 1;
                    break;
                }
                if (firstOnPage && tooFew) {
                    // At the top of a page more rows cannot be had: the band
                    // keeps what fits, at least one row.
                    int fit = band.FirstRow;
                    int yy = rowsTop;
                    for (int row = band.FirstRow; row < m_rowCount; ++row) {
                        yy += source.GetRowHeight(dc, row, width);
                        if (yy > bottom)
                            break;
                        fit = row;
                    }
                    // Keeping at least one row, even one taller than the page, lets the report
                    // move on; otherwise the same row would be tried on page after page.
                    band.LastRow = std::max(band.FirstRow, fit);
                } else if (firstOnPage && widow && m_rowCount - 4 >= band.FirstRow + 2) {
                    band.LastRow = m_rowCount - 4;
                }
            }
            bands.push_back(band);
            if (band.PageFull || EndsReport(source, band))
                break;
            // Another band goes below when its header and four rows fit above
            // a reserve of two rows.
            const int rh = source.GetRowHeight(dc, 0, width);
            int rowsHeight = 0;
            for (int row = band.FirstRow; row <= band.LastRow; ++row) {
                if (!m_printSelection || source.IsRowSelected(row))
                    rowsHeight += source.GetRowHeight(dc, row, width);
            }
            y = rowsTop + rowsHeight;
            // The first row stands for the usual row height. With a bottom of 800, rows of 15 and
            // a header of 20, the gap, header and rows need 80 units and must end before 770, so
            // another band is tried while y is below 690.
            if (bottom - 2 * rh <= y + rh + hh + 3 * rh) {
                bands.back().PageFull = 1;
                break;
            }
            // One row height and one unit separate the bands.
            y += rh + 1;
        }
    }

    const auto& bands = m_pageBands[static_cast<std::size_t>(pageIndex)];
    int y = startY;
    for (const PrintBand& band : bands)
        y = DrawBand(source, dc, band, rect);
    if (bands.empty()) {
        // Nothing is left to place: a page must never stay empty for ever.
        finished = true;
        return m_rowCount;
    }
    const PrintBand& last = bands.back();
    // A band kept at the top of a page too short for its rows may end the
    // report though the page is full.
    finished = EndsReport(source, last);
    // The frame is drawn once per page around its bands, from the first header to the end of the
    // last band, over the full width of rect.
    if (m_drawFrame && (finished || last.PageFull)) {
        gdi::CPen pen(gdi::PS_SOLID, 1, RGB(0, 0, 0));
        gdi::CBrush hollow;
        hollow.CreateStockObject(gdi::NULL_BRUSH);
        gdi::CPen* oldPen = dc.SelectObject(&pen);
        gdi::CBrush* oldBrush = dc.SelectObject(&hollow);
        dc.Rectangle(left - 1, bands.front().HeaderTop, right + 1, y);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    if (y > startY)
        rect.top = y;
    if (finished)
        return m_rowCount;
    // The next page is planned from the stored bands, not from this value.
    return last.LastRow + 1;
}

// Prints one whole page: the texts around the report first, since their heights decide where the
// rows may go, then the rows. Returns what PrintRowsOnPage returns.
int CReportsPrinter::PrintPage(IReportPrintSource& source, gdi::CDC& dc, const RECT& page, int currentPage,
                               bool& finished)
{
    int top = 0;
    int bottom = 0;
    // Set before the header is drawn, because MirroredAlignment and Mirrored depend on it.
    m_layoutRightToLeft = source.IsLayoutRightToLeft();
    // A report laid out right to left also reads right to left (a widget has
    // one direction for both): every text of the page takes that order.
    const int pageDC = dc.SaveDC();
    if (m_layoutRightToLeft)
        dc.SetTextAlign(dc.GetTextAlign() | gdi::TA_RTLREADING);
    DrawPageHeaderFooter(dc, page, source.GetTitle(), currentPage, top, bottom);
    // Two units separate the rows from the header and from the footer.
    RECT rows{page.left, page.top + 2 + top, page.right, page.bottom - (bottom + 2)};
    const int savedDC = dc.SaveDC();
    gdi::CFont font;
    SetFont(dc, font, Preferences().ReportFont, false);
    dc.SelectObject(&font);
    dc.SetBkMode(gdi::TRANSPARENT);
    const int next = PrintRowsOnPage(source, dc, currentPage, rows.top, rows, finished);
    // Takes the report font out of the context before the font object goes out of scope.
    dc.RestoreDC(savedDC);
    dc.RestoreDC(pageDC);
    return next;
}

namespace {

// A page buffer: a device context drawing into an image of the page's
// printable rectangle at a resolution of its own, in the same logical units
// as the printer.
class CPageBufferDC : public gdi::CDC
{
public:
    // Reports the image's size as the page size, so code that asks the context for its measures
    // sees the buffer instead of the printer. The image belongs to the caller and has to outlive
    // the context.
    CPageBufferDC(QImage& image, int dpi)
    {
        DeviceCaps caps;
        caps.dpiX = dpi;
        caps.dpiY = dpi;
        caps.horzRes = image.width();
        caps.vertRes = image.height();
        caps.physicalWidth = caps.horzRes;
        caps.physicalHeight = caps.vertRes;
        SetDeviceCaps(caps);
        BeginDevice(&image);
    }
    ~CPageBufferDC() override { EndDevice(); }
    bool IsPrinting() const override { return true; }
};

// The buffer's resolution: the printer's, but at most 300 dots per inch, so
// a page stays a few megabytes.
constexpr int kMaxBufferDpi = 300;

} // namespace

// Prints a page directly, or in black and white mode by way of an image: the page is drawn into
// the buffer, its pixels are turned into pure black or white, and the result is stretched onto the
// printable area. Both ways lay the page out in the same logical rectangle.
int CReportsPrinter::PrintPageBuffered(IReportPrintSource& source, gdi::CDC& dc, int currentPage,
                                       bool& finished)
{
    const RECT rect = GetPrintRect(dc);
    if (!m_blackAndWhite)
        return PrintPage(source, dc, rect, currentPage, finished);
    const int dpi = std::min(kMaxBufferDpi, dc.GetDeviceCaps(gdi::LOGPIXELSX));
    // Logical units are 1/100 inch before scaling, so a width of 750 at full scale and 300 dots
    // per inch gives 2250 pixels. At least one pixel keeps the image from being null.
    const QSize size(std::max(1, static_cast<int>((rect.right - rect.left) * m_scale * dpi / 100.0)),
                     std::max(1, static_cast<int>((rect.bottom - rect.top) * m_scale * dpi / 100.0)));
    if (m_pageBuffer.size() != size)
        m_pageBuffer = QImage(size, QImage::Format_RGB32);
    // The buffer is reused from page to page while its size stays the same, so the previous page
    // has to be wiped.
    m_pageBuffer.fill(Qt::white);
    int next = 0;
    {
        // The inner block ends the drawing, through the destructor, before the pixels are read
        // below.
        CPageBufferDC buffer(m_pageBuffer, dpi);
        buffer.SetMapMode(gdi::MM_ANISOTROPIC);
        buffer.SetWindowExt(100, 100);
        buffer.SetViewportExt(static_cast<int>(dpi * m_scale), static_cast<int>(dpi * m_scale));
        // Moves the corner of the printable area to pixel 0,0 of the image, so PrintPage can use
        // the printer's rectangle unchanged.
        buffer.SetWindowOrg(rect.left, rect.top);
        next = PrintPage(source, buffer, rect, currentPage, finished);
    }
    // Pixels with a grey value below the threshold turn black. At 0 the page comes out white; at
    // 255 whatever isn't pure white turns black.
    const int threshold = std::clamp(m_contrast, 0, 255);
    for (int y = 0; y < m_pageBuffer.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_pageBuffer.scanLine(y));
        for (int x = 0; x < m_pageBuffer.width(); ++x)
            line[x] = qGray(line[x]) < threshold ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    gdi::CBitmap bitmap;
    bitmap.CreateBitmap(size.width(), size.height(), 1, 32);
    bitmap.GetImage() = m_pageBuffer.convertToFormat(bitmap.GetImage().format());
    gdi::CDC memory;
    memory.CreateCompatibleDC(&dc);
    gdi::CBitmap* old = memory.SelectObject(&bitmap);
    // This mode drops or repeats pixels instead of blending them, so stretching brings no grey
    // back in.
    const int oldMode = dc.SetStretchBltMode(gdi::COLORONCOLOR);
    dc.StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &memory, 0, 0,
                  size.width(), size.height(), gdi::SRCCOPY);
    dc.SetStretchBltMode(oldMode);
    memory.SelectObject(old);
    return next;
}

// Foresees the number of pages from the first band of the first page, so that page has to be
// planned already; before that the answer is 1. 100 rows at 40 per page and two bands of columns
// give 3 times 2, or 6 pages. It is an estimate, as later pages may hold a different number of
// rows.
int CReportsPrinter::EstimatePageCount(IReportPrintSource& source)
{
    if (m_pageBands.empty() || m_pageBands.front().empty() || m_rowCount == 0)
        return 1;
    const PrintBand& first = m_pageBands.front().front();
    const int rowsPerPage = std::max(1, first.LastRow - first.FirstRow + 1);
    // The bands of columns: each starts after the last one's last column.
    int bands = 0;
    // With left at 1 this spans the width the columns were measured for.
    const int right = m_widthsFor + 1;
    for (int column = 0; column < m_columnCount && bands < m_columnCount; ++bands) {
        PrintBand band;
        band.FirstColumn = column;
        LayoutColumns(source, band, 1, right);
        // Moves on by at least one column, so the loop ends whatever LayoutColumns answers.
        column = std::max(column + 1, band.LastColumn + 1);
    }
    const int pages = ((m_rowCount + rowsPerPage - 1) / rowsPerPage) * std::max(1, bands);
    return std::clamp(pages, 1, 32767);
}

// Prints the source as one document and returns false when the document can't be started or the
// user cancels. Scale and column options come from an earlier BeginPrintJob. If pages is given, it
// holds the number of pages completed, also after a cancel.
bool CReportsPrinter::PrintReport(IReportPrintSource& source, QPagedPaintDevice& device,
                                  CIProgressDisplay* progress, int* pages)
{
    if (pages != nullptr)
        *pages = 0;
    gdi::CPrintDC dc(device);
    if (dc.StartDoc(source.GetTitle()) <= 0)
        return false;
    // Pages are counted from 1 here, whatever start page the job was given, so page 1 has index 0
    // in m_pageBands.
    m_startPage = 1;
    m_pageBands.clear();
    bool finished = false;
    bool cancelled = false;
    // Every page places at least one row, so a report of n rows ends within
    // n pages per band of columns; the bound only guards against a source
    // that changes while it prints.
    const int pageLimit = (source.GetRowCount() + 1) * std::max(1, source.GetColumnCount()) + 1;
    for (int page = 1; !finished && page <= pageLimit; ++page) {
        // Asked before StartPage, so a cancel doesn't leave a page half drawn; EndDoc below still
        // closes the document.
        if (progress != nullptr && progress->ConfirmCancel("Page " + std::to_string(page))) {
            cancelled = true;
            break;
        }
        if (dc.StartPage() <= 0)
            break;
        // The mapping has to be in place before PrintPageBuffered, which works out the margins
        // with it.
        OnPrepareDC(dc);
        PrintPageBuffered(source, dc, page, finished);
        dc.EndPage();
        if (pages != nullptr)
            *pages = page;
        if (progress != nullptr) {
            // The bar's range is the number of pages the first page lets one
            // foresee (only the first range a display is given counts).
            if (page == 1)
                progress->SetRange(0, EstimatePageCount(source), 1);
            progress->Step();
        }
    }
    dc.EndDoc();
    return !cancelled;
}
