/*
 * Sets up a page for a printable block and flows long texts over pages. Run scales the context,
 * measures what header and footer take, puts the remaining rectangle in info.m_rectDraw and then
 * calls the block's drawing method. MeasureReserves and DrawHeaderFooter go through the same
 * preferences in the same order, so a change to one needs its match in the other. A text blob goes
 * through WrapText, LayoutPages and PrintBlobPage in that order, each using what the earlier ones
 * stored.
 */
#include "printing/PrintObject.h"

#include "printing/PagePositions.h"
#include "printing/ReportsPrinter.h"
#include "settings/Preferences.h"

#include <QDateTime>

#include <algorithm>

namespace {

using printpos::Alignment;
using printpos::IsTop;
using printpos::TextPos;

// CreatePointFont turns the points into a height for this context; the font is then rebuilt from
// its LOGFONT to add weight and italics. The date font is upright, normal and at most 12 points.
void MakeFont(gdi::CDC& dc, gdi::CFont& font, const CFontSetting& setting, bool dateFont)
{
    int points = setting.PointSize > 0 ? setting.PointSize : 10;
    if (dateFont)
        points = std::min(points, 12);
    font.CreatePointFont(points * 10, setting.FaceName.empty() ? "Arial" : setting.FaceName, &dc);
    LOGFONT logFont;
    font.GetLogFont(&logFont);
    logFont.lfWeight = dateFont ? gdi::FW_NORMAL : (setting.Weight > 0 ? setting.Weight : gdi::FW_NORMAL);
    logFont.lfItalic = (!dateFont && setting.Italic != 0) ? 1 : 0;
    logFont.lfStrikeOut = 0;
    font.DeleteObject();
    font.CreateFontIndirect(&logFont);
}

// Answers the height of the text wrapped at width, without drawing it. The old font goes back
// before the local one is destroyed.
int Measure(gdi::CDC& dc, const CFontSetting& setting, bool dateFont, const std::string& text, int width)
{
    gdi::CFont font;
    MakeFont(dc, font, setting, dateFont);
    gdi::CFont* old = dc.SelectObject(&font);
    RECT rect{0, 0, std::max(1, width), 0};
    const int height = dc.DrawText(text, &rect, gdi::DT_CALCRECT | gdi::DT_NOPREFIX | gdi::DT_WORDBREAK);
    dc.SelectObject(old);
    return height;
}

} // namespace

CPrintObject::CPrintObject(const CPreferences* preferences) : m_preferences(preferences) {}

CPrintObject::~CPrintObject() = default;

const CPreferences& CPrintObject::Preferences() const
{
    static const CPreferences defaults;
    return m_preferences != nullptr ? *m_preferences : defaults;
}

int CPrintObject::GetTextLineHeight(gdi::CDC& dc)
{
    RECT rect{0, 0, 10000, 0};
    return dc.DrawText("MMM", &rect, gdi::DT_CALCRECT | gdi::DT_NOPREFIX);
}

void CPrintObject::MeasureReserves(gdi::CDC& dc, const std::string& title, int& top, int& bottom) const
{
    const CPreferences& prefs = Preferences();
    const int width = dc.GetDeviceCaps(gdi::HORZRES);
    top = 0;
    bottom = 0;
    if (!prefs.BitmapFilepath.empty()) {
        CReportsPrinter measure(&prefs);
        top = measure.DrawHeaderBitmap(dc, RECT{0, 0, width, 0}, true);
    }
    // The picture and the date line stand one above the other.
    const bool dateTop = prefs.PrintDate && IsTop(prefs.DatePos);
    const bool pageTop = prefs.PrintPageNumbers && IsTop(prefs.PageNumbersPos);
    // Date and page number share one line at the top, so it counts once; "My" is enough to give a
    // line's height.
    if (dateTop || pageTop)
        top += Measure(dc, prefs.ReportFont, true, "My", width);
    if (!prefs.HeaderText.empty())
        top += Measure(dc, prefs.HeaderFont, false, prefs.HeaderText, width);
    if (prefs.PrintTitle && !title.empty())
        top += Measure(dc, prefs.TitleFont, false, title, width);
    // A gap of 20 units parts the header from the content, but only when there is a header: 46
    // becomes 66, 0 stays 0.
    if (top != 0)
        top += 20;
    if ((prefs.PrintDate && !dateTop) || (prefs.PrintPageNumbers && !pageTop))
        bottom = Measure(dc, prefs.ReportFont, true, "My", width);
    if (!prefs.FooterText.empty())
        bottom += Measure(dc, prefs.FooterFont, false, prefs.FooterText, width);
}

void CPrintObject::Print(gdi::CDC& dc, mfc::CPrintInfo& info, const std::string& title)
{
    Run(dc, info, title, false);
}

void CPrintObject::PrintWithPageHeader(gdi::CDC& dc, mfc::CPrintInfo& info, const std::string& title)
{
    Run(dc, info, title, true);
}

void CPrintObject::Run(gdi::CDC& dc, mfc::CPrintInfo& info, const std::string& title, bool withHeader)
{
    const CPreferences& prefs = Preferences();
    const int savedDC = dc.SaveDC();
    // One logical unit prints as large as one screen pixel.
    const int screenDpi = gdi::GetScreenDpi();
    dc.SetMapMode(gdi::MM_ANISOTROPIC);
    dc.SetBkMode(gdi::TRANSPARENT);
    // With a 96 dpi screen and a 600 dpi printer, 96 units cover 600 device pixels, one inch.
    // Fonts and reserves are measured in these units, so the scale comes first.
    dc.SetWindowExt(screenDpi, screenDpi);
    dc.SetViewportExt(dc.GetDeviceCaps(gdi::LOGPIXELSX), dc.GetDeviceCaps(gdi::LOGPIXELSY));
    // Must outlive the drawing: RestoreDC selects the earlier font again before this one is
    // destroyed.
    gdi::CFont font;
    MakeFont(dc, font, prefs.ReportFont, false);
    dc.SelectObject(&font);

    RECT area{0, 0, dc.GetDeviceCaps(gdi::HORZRES), dc.GetDeviceCaps(gdi::VERTRES)};
    // The page size comes in device pixels: at the same resolutions 4800 pixels become 768 units.
    // The margins are inches, so 0.5 takes 48 units.
    dc.DPtoLP(&area);
    area.left += static_cast<int>(prefs.PrintLeftMargin * screenDpi);
    area.right -= static_cast<int>(prefs.PrintRightMargin * screenDpi);
    area.top += static_cast<int>(prefs.PrintTopMargin * screenDpi);
    area.bottom -= static_cast<int>(prefs.PrintBottomMargin * screenDpi);
    int top = 0;
    int bottom = 0;
    MeasureReserves(dc, title, top, bottom);
    const RECT content{area.left, area.top + top, area.right, area.bottom - bottom};
    // A QRect built from two points includes its bottom right point, hence the -1: from left 48 to
    // right 720 the width is 672.
    info.m_rectDraw = QRect(QPoint(content.left, content.top), QPoint(content.right - 1, content.bottom - 1));
    if (withHeader) {
        try {
            DrawHeaderFooter(dc, area, content, static_cast<int>(info.m_nCurPage), title, top);
        } catch (...) {
            // The page then lacks what was not drawn.
        }
        DrawSectionContent(dc, info);
    } else {
        DrawContent(dc, info);
    }
    dc.RestoreDC(savedDC);
}

void CPrintObject::DrawHeaderFooter(gdi::CDC& dc, const RECT& area, const RECT& content, int pageNumber,
                                    const std::string& title, int top)
{
    const CPreferences& prefs = Preferences();
    const bool colour = !m_monochrome;
    const auto textColour = [&](std::uint32_t wanted) { return colour ? wanted : RGB(0, 0, 0); };
    int y = area.top;
    if (!prefs.BitmapFilepath.empty()) {
        CReportsPrinter picture(&prefs);
        y += picture.DrawHeaderBitmap(dc, RECT{area.left, y, area.right, area.bottom}, false);
    }
    const std::string dateText =
        QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")).toStdString();
    const std::string pageText = "Page " + std::to_string(pageNumber);
    gdi::CFont dateFont;
    MakeFont(dc, dateFont, prefs.ReportFont, true);
    gdi::CFont* old = dc.SelectObject(&dateFont);
    // Set, not added to, by both texts below, since they stand on the same line; it stays 0 when
    // neither is at the top.
    int h = 0;
    if (prefs.PrintDate && IsTop(prefs.DatePos)) {
        RECT line{area.left, y, area.right, area.bottom};
        h = dc.DrawText(dateText, &line, Alignment(prefs.DatePos, gdi::DT_LEFT) | gdi::DT_NOPREFIX);
    }
    if (prefs.PrintPageNumbers && IsTop(prefs.PageNumbersPos)) {
        RECT line{area.left, y, area.right, area.bottom};
        h = dc.DrawText(pageText, &line, Alignment(prefs.PageNumbersPos, gdi::DT_RIGHT) | gdi::DT_NOPREFIX);
    }
    y += h;
    // Draws one text in its own font and colour, puts the previous ones back and answers the
    // height used.
    const auto drawWith = [&](const CFontSetting& setting, std::uint32_t wanted, const std::string& text,
                              RECT rect, UINT format) {
        gdi::CFont font;
        MakeFont(dc, font, setting, false);
        gdi::CFont* previous = dc.SelectObject(&font);
        const COLORREF oldColour = dc.SetTextColor(textColour(wanted));
        const int height = dc.DrawText(text, &rect, format | gdi::DT_NOPREFIX | gdi::DT_WORDBREAK);
        dc.SetTextColor(oldColour);
        dc.SelectObject(previous);
        return height;
    };
    if (!prefs.HeaderText.empty())
        y += drawWith(prefs.HeaderFont, prefs.HeaderColor, prefs.HeaderText,
                      RECT{area.left, y, area.right, area.top + top}, TextPos(prefs.HeaderTextPos));
    if (prefs.PrintTitle && !title.empty())
        drawWith(prefs.TitleFont, prefs.TitleColor, title, RECT{area.left, y, area.right, area.bottom},
                 gdi::DT_CENTER);
    // Date and page number at the bottom end at the page's bottom margin.
    int lineTop = area.bottom;
    // Sets the text's lower edge on area.bottom: with a bottom of 1008 and a height of 16 it
    // starts at 992. lineTop keeps the highest start, where the footer text must end.
    const auto bottomLine = [&](const std::string& text, UINT align) {
        RECT measure{area.left, 0, area.right, 0};
        const int height = dc.DrawText(text, &measure, gdi::DT_CALCRECT | gdi::DT_NOPREFIX);
        RECT line{area.left, area.bottom - height, area.right, area.bottom};
        dc.DrawText(text, &line, align | gdi::DT_NOPREFIX);
        lineTop = std::min(lineTop, static_cast<int>(area.bottom - height));
    };
    if (prefs.PrintDate && !IsTop(prefs.DatePos))
        bottomLine(dateText, Alignment(prefs.DatePos, gdi::DT_LEFT));
    if (prefs.PrintPageNumbers && !IsTop(prefs.PageNumbersPos))
        bottomLine(pageText, Alignment(prefs.PageNumbersPos, gdi::DT_RIGHT));
    dc.SelectObject(old);
    if (!prefs.FooterText.empty())
        drawWith(prefs.FooterFont, prefs.FooterColor, prefs.FooterText,
                 RECT{area.left, content.bottom, area.right, lineTop}, TextPos(prefs.FooterTextPos));
}

// Greedy wrapping: a word that no longer fits opens a new line. With characters 10 units wide and
// a width of 40, "aa bb" splits, as 30 for "aa " plus 20 exceeds 40. A word wider than width stays
// whole.
int CPrintTextBlob::WrapText(gdi::CDC& dc, int width, const std::string& text)
{
    m_lines.clear();
    std::string line;
    std::string word;
    const auto flushWord = [&](bool blank) {
        if (word.empty() && !blank)
            return;
        const std::string chunk = word + (blank ? " " : "");
        if (!line.empty() && dc.GetTextExtent(line).cx + dc.GetTextExtent(word).cx > width) {
            m_lines.push_back(line);
            line = chunk;
        } else {
            line += chunk;
        }
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') {
            flushWord(true);
        } else if (c == '\r') {
            flushWord(false);
            // Pushed even when empty, so blank lines survive: "a", two line ends and "b" give
            // three lines.
            m_lines.push_back(line);
            line.clear();
            ++i; // the line feed after it
        } else {
            word += c;
        }
    }
    flushWord(false);
    // The last line has no line end of its own to push it; an empty text thus still counts as one
    // empty line.
    m_lines.push_back(line);
    return static_cast<int>(m_lines.size());
}

int CPrintTextBlob::LayoutPages(int& currentPage, int lineHeight, const RECT& page, int& top)
{
    const int limit = page.bottom - lineHeight;
    // The title takes three line heights, so seven leave at least four for text. With page.bottom
    // 1000 and lines of 20, limit is 980: a block at top 840 still starts here, one at 850 a page
    // later.
    if (limit < 7 * lineHeight + top) {
        m_firstPage = currentPage + 2;
        top = page.top;
    } else {
        m_firstPage = currentPage + 1;
    }
    m_lastPage = m_firstPage;
    top += 3 * lineHeight;
    // Holds the index of the first line on each page. It grows together with m_lastPage, so it has
    // one entry per page from m_firstPage to m_lastPage.
    m_pageStarts.assign(1, 0);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (limit < top + lineHeight) {
            ++currentPage;
            top = page.top + 3 * lineHeight;
            m_pageStarts.push_back(static_cast<int>(i));
            ++m_lastPage;
        }
        top += lineHeight;
    }
    return m_lastPage;
}

void CPrintTextBlob::PrintBlobPage(gdi::CDC& dc, int currentPage, const RECT& page, int& top, int lineHeight,
                                   const std::string& title, bool drawRule)
{
    // The empty check covers a blob not laid out yet, whose first and last page are both 0 and
    // would let page 0 through.
    if (currentPage < m_firstPage || currentPage > m_lastPage || m_pageStarts.empty())
        return;
    const std::size_t index = static_cast<std::size_t>(currentPage - m_firstPage);
    if (index >= m_pageStarts.size())
        return;
    // One line above the title and two for it and the space below make up the three that
    // LayoutPages reserved.
    top += lineHeight;
    if (drawRule) {
        dc.MoveTo(page.left, top - lineHeight / 2);
        dc.LineTo(page.right, top - lineHeight / 2);
    }
    const int first = m_pageStarts[index];
    RECT titleRect{page.left, top, page.right, top + lineHeight};
    dc.DrawText(first == 0 ? title : title + " cont.", &titleRect, gdi::DT_CENTER | gdi::DT_NOPREFIX);
    top += 2 * lineHeight;
    const int end =
        index + 1 < m_pageStarts.size() ? m_pageStarts[index + 1] : static_cast<int>(m_lines.size());
    for (int line = first; line < end; ++line) {
        RECT rect{page.left, top, page.right, top + lineHeight};
        dc.DrawText(m_lines[static_cast<std::size_t>(line)], &rect, gdi::DT_LEFT | gdi::DT_NOPREFIX);
        top += lineHeight;
    }
}
