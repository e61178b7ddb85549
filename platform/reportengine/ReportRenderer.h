#pragma once
// Lays a report with its rows out on pages and draws the pages over QPainter:
// on the screen (the viewer), on a printer and into a PDF file. The page
// header and footer stand on every page, the report header opens the first
// page above its page header and the report footer follows the last detail;
// the detail area repeats once per row of the detail table.
//
// Nothing is lost on the way to paper and nothing is printed twice: a text
// that may grow makes its section taller; a section that does not fit below
// what a page already holds continues on the next page from where it was cut,
// between lines of text; the report header runs on over pages as the body
// does, and a page header or footer too tall to leave the body half of each
// page prints once, in its place, rather than on every page; a text that may
// not grow ends its last line with an ellipsis when more was to come;
// repeated columns that do not fit across the page continue on pages beside
// it, each of which repeats the columns left of the first repeated one. Text
// is laid out in twips, so the screen, the printer and a PDF break the same
// lines. The page count follows the content.

#include "platform/reportengine/Report.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace reportengine {

class CReportRenderer
{
public:
    explicit CReportRenderer(CReport& report);

    // Places the sections on pages; again after the data changed.
    void Paginate();
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // The page's size in twips (turned for landscape).
    int GetPageWidth() const;
    int GetPageHeight() const;
    // How many pages stand side by side for the repeated columns (1 when
    // every column fits across the page).
    int GetPagesAcross() const { return m_bands; }

    // Draws a page (0 first) with its top-left corner at the painter's origin
    // at the resolution of dotsPerInch.
    void RenderPage(QPainter& painter, int page, double dotsPerInch) const;

    // Called before each page with (page, count); false stops the output.
    using PageCallback = std::function<bool(int page, int count)>;
    // Every page onto the device (a QPrinter or QPdfWriter), whose page is
    // set to the report's; false when stopped or the device cannot be drawn on.
    bool Render(QPagedPaintDevice& device, const PageCallback& onPage = {});
    // The same into a PDF file, which is complete when this returns; a job
    // stopped or failed removes the file.
    bool RenderToPdf(const std::string& path, std::string& error, const PageCallback& onPage = {});

    // A line of laid-out text: its text, top and height in twips from the
    // top of its object.
    struct TextLine
    {
        QString text;
        double top = 0;
        double height = 0;
        double ascent = 0;
        double width = 0;
    };
    // An object of a section as it stands for one row: its place and size in
    // twips from the section's top-left corner after growing, the field it
    // reads (a repeated field's own column), its lines of text.
    struct LaidObject
    {
        const CReportObject* object = nullptr;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int column = -1; // the repeated column (0 first), -1 when not repeated
        std::string field;
        std::vector<TextLine> lines;
        bool special = false; // a page number or date, laid out when drawn
    };
    struct SectionLayout
    {
        const CReportSection* section = nullptr;
        const CReport* report = nullptr;
        int area = kDetailArea; // the kind of area the section belongs to
        int detailRow = 0;
        int height = 0;
        std::vector<LaidObject> objects;
    };
    // Lays out a section's objects for a row of its report.
    static SectionLayout LayoutSection(const CReport& report, const CReportSection& section, int detailRow);
    // Whether nothing of the section prints for the row.
    static bool IsBlank(const SectionLayout& layout);

private:
    struct Placement
    {
        int layout = 0; // index into m_layouts
        int from = 0;   // the part of the section, twips from its top
        int to = 0;
        int top = 0; // where that part stands, twips from the page's top
    };
    void DrawLayout(QPainter& painter, const SectionLayout& layout, int from, int to, double left, double top,
                    int page, int band) const;
    void DrawObject(QPainter& painter, const SectionLayout& layout, const LaidObject& laid, int from, int to,
                    double left, double top, int page, int band) const;
    // The sections of an area as they stand for a row, blank ones left out
    // where their definition says so.
    static std::vector<SectionLayout> LayoutArea(const CReport& report, int kind, int detailRow);
    static int Height(const std::vector<SectionLayout>& layouts);

    CReport& m_report;
    std::vector<SectionLayout> m_layouts;
    std::vector<SectionLayout> m_pageHeader;
    std::vector<SectionLayout> m_pageFooter;
    std::vector<std::vector<Placement>> m_down; // the pages down, before the pages across
    std::vector<int> m_headerTops;              // by page down: where its page header stands, -1 none
    std::vector<int> m_pages;                   // every page: its index into m_down
    int m_bands = 1;
    int m_columnsPerBand = 1;
};

// The text of a value as a report shows it.
QString FormatValue(const QVariant& value);

} // namespace reportengine
