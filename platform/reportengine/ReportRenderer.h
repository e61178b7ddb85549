#pragma once
// Lays a report with its rows out on pages and draws the pages over QPainter:
// on the screen (the viewer), on a printer and into a PDF file. The page
// header and footer stand on every page, the report header opens the first
// page above its page header and the report footer follows the last detail; the detail area repeats
// once per row of the detail table. A section that does not fit below what a
// page already holds begins the next page.

#include "platform/reportengine/Report.h"

#include <QSizeF>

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

    // Draws a page (0 first) with its top-left corner at the painter's origin
    // at the resolution of dotsPerInch.
    void RenderPage(QPainter& painter, int page, double dotsPerInch) const;

    // Called before each page with (page, count); false stops the output.
    using PageCallback = std::function<bool(int page, int count)>;
    // Every page onto the device (a QPrinter or QPdfWriter), whose page is
    // set to the report's; false when stopped or the device cannot be drawn on.
    bool Render(QPagedPaintDevice& device, const PageCallback& onPage = {});
    bool RenderToPdf(const std::string& path, std::string& error, const PageCallback& onPage = {});

private:
    struct Placement
    {
        const CReportSection* section = nullptr;
        const CReport* report = nullptr;
        int detailRow = 0;
        int top = 0; // twips from the page's top
    };
    void DrawSection(QPainter& painter, const CReport& report, const CReportSection& section, int detailRow,
                     double left, double top, double scale, int page) const;
    void DrawObject(QPainter& painter, const CReport& report, const CReportObject& object, int detailRow,
                    double left, double top, double scale, int page) const;
    // The height of an area's visible sections (twips).
    static int AreaHeight(const CReport& report, int kind);

    CReport& m_report;
    std::vector<std::vector<Placement>> m_pages;
};

// The text of a value as a report shows it.
QString FormatValue(const QVariant& value);

} // namespace reportengine
