#pragma once
// Printable blocks: reports that are drawings rather than tables (charts)
// print through a CPrintObject, which prepares the device context so that one
// logical unit prints as large as one screen pixel, reserves (and on request
// draws) the page header and footer of the print preferences, and hands the
// block the rest of the page. CPrintTextBlob wraps a long text into lines and
// spreads them over pages under a title repeated with " cont.".

#include "platform/gdi/DC.h"
#include "platform/mfc/DocView.h"

#include <string>
#include <vector>

class CPreferences;

class CPrintObject
{
public:
    // The preferences are borrowed; without them the defaults apply.
    explicit CPrintObject(const CPreferences* preferences = nullptr);
    virtual ~CPrintObject();

    // Reserves the header and footer without drawing them and calls
    // DrawContent; while it runs, info.m_rectDraw holds the content area in
    // logical units.
    virtual void Print(gdi::CDC& dc, mfc::CPrintInfo& info, const std::string& title);
    // The same, with the header and footer drawn, and DrawSectionContent.
    void PrintWithPageHeader(gdi::CDC& dc, mfc::CPrintInfo& info, const std::string& title);
    void CallDrawExtra(gdi::CDC& dc, mfc::CPrintInfo& info) { DrawExtra(dc, info); }

    // The height of "MMM" in the current font.
    static int GetTextLineHeight(gdi::CDC& dc);
    // The header and footer reserves of the preferences in the prepared
    // context (logical units).
    void MeasureReserves(gdi::CDC& dc, const std::string& title, int& top, int& bottom) const;

protected:
    virtual void DrawContent(gdi::CDC& dc, mfc::CPrintInfo& info) = 0;
    virtual void DrawSectionContent(gdi::CDC& dc, mfc::CPrintInfo& info) = 0;
    virtual void DrawExtra(gdi::CDC& dc, mfc::CPrintInfo& info) = 0;
    const CPreferences& Preferences() const;

private:
    void Run(gdi::CDC& dc, mfc::CPrintInfo& info, const std::string& title, bool withHeader);
    void DrawHeaderFooter(gdi::CDC& dc, const RECT& area, const RECT& content, int pageNumber,
                          const std::string& title, int top);

    const CPreferences* m_preferences;

public:
    // A device of fewer than three colours prints the header texts black.
    void SetMonochrome(bool monochrome) { m_monochrome = monochrome; }

private:
    bool m_monochrome = false;
};

class CPrintTextBlob
{
public:
    // Splits the text into lines no wider than width in the current font;
    // answers the number of lines.
    int WrapText(gdi::CDC& dc, int width, const std::string& text);
    // Places the lines on pages of the page rectangle from top (in/out) on
    // the page after currentPage (in/out, counted on), or the one after that
    // when fewer than seven lines fit; answers the block's last page.
    int LayoutPages(int& currentPage, int lineHeight, const RECT& page, int& top);
    // Draws the block's lines of the page under the title (" cont." after
    // the first page), from top (in/out); nothing on pages outside the block.
    void PrintBlobPage(gdi::CDC& dc, int currentPage, const RECT& page, int& top, int lineHeight,
                       const std::string& title, bool drawRule);

    const std::vector<std::string>& GetLines() const { return m_lines; }
    int GetFirstPage() const { return m_firstPage; }
    int GetLastPage() const { return m_lastPage; }

private:
    int m_firstPage = 0;
    int m_lastPage = 0;
    std::vector<int> m_pageStarts;
    std::vector<std::string> m_lines;
};
