#include "platform/reportengine/ReportRenderer.h"

#include "platform/mfc/PrintFile.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRectF>
#include <QSize>
#include <QTextLayout>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <set>

namespace reportengine {

namespace {

constexpr double kTwipsPerInch = 1440.0;
// More copies of a repeated field than any report table has columns point to
// a wrong count, not to a wish for thousands of pages.
constexpr int kMostRepeats = 1000;

std::vector<const CReportSection*> VisibleSections(const CReport& report, int kind)
{
    std::vector<const CReportSection*> sections;
    for (const auto& area : report.Areas) {
        if (area->Kind != kind)
            continue;
        for (const auto& section : area->Sections) {
            if (!section->Suppress)
                sections.push_back(section.get());
        }
    }
    return sections;
}

int DetailCount(const CReport& report)
{
    const CDatabaseTable* detail = report.GetDetailTable();
    return detail == nullptr ? 1 : static_cast<int>(report.GetRows(detail->Alias).size());
}

bool IsSpecial(const CReportObject& object)
{
    return object.Kind == kFieldObject && object.Field.find('.') == std::string::npos;
}

// The object's font with its size in twips, so that text is measured alike
// for every device.
QFont TwipFont(const CReportObject& object)
{
    QFont font(QString::fromStdString(object.FontFace));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(object.FontPoints * 20.0))));
    font.setBold(object.Bold);
    font.setItalic(object.Italic);
    return font;
}

// Breaks the text into lines of at most the width (twips): at spaces, and
// inside a word that is wider than the line.
std::vector<CReportRenderer::TextLine> WrapText(const QString& text, const QFont& font, double width)
{
    std::vector<CReportRenderer::TextLine> lines;
    if (text.isEmpty())
        return lines;
    QString laid = text;
    laid.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    laid.replace(QLatin1Char('\r'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        QString part = laid.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        lines.push_back({part, y, line.height(), line.ascent(), line.naturalTextWidth()});
        y += line.height();
    }
    layout.endLayout();
    return lines;
}

double LinesHeight(const std::vector<CReportRenderer::TextLine>& lines)
{
    return lines.empty() ? 0.0 : lines.back().top + lines.back().height;
}

// Keeps the lines that fit the height (at least one); when some are left
// out, the last kept line ends with an ellipsis.
void CutToHeight(std::vector<CReportRenderer::TextLine>& lines, const QFont& font, double width,
                 double height)
{
    std::size_t fit = 0;
    while (fit < lines.size() && lines[fit].top + lines[fit].height <= height + 0.5)
        ++fit;
    fit = std::max<std::size_t>(fit, 1);
    if (fit >= lines.size())
        return;
    QString rest;
    for (std::size_t i = fit - 1; i < lines.size(); ++i)
        rest += (rest.isEmpty() ? QString() : QStringLiteral(" ")) + lines[i].text;
    // The ellipsis must show even where the kept line alone fits.
    const QFontMetricsF metrics(font);
    const QString ellipsis(QChar(0x2026));
    QString last = metrics.elidedText(rest, Qt::ElideRight, std::max(1.0, width));
    if (!last.endsWith(ellipsis)) {
        QString shorter = lines[fit - 1].text;
        while (!shorter.isEmpty() && metrics.horizontalAdvance(shorter + ellipsis) > width)
            shorter.chop(1);
        last = shorter + ellipsis;
    }
    lines.resize(fit);
    lines.back().text = last;
    lines.back().width = metrics.horizontalAdvance(last);
}

QString SpecialText(const CReport& report, const std::string& field, int page, int pageCount)
{
    if (field == "DataDate")
        return report.GetDataTime().date().toString(QStringLiteral("MM/dd/yyyy"));
    if (field == "DataTime")
        return report.GetDataTime().time().toString(QStringLiteral("hh:mm:ss"));
    if (field == "PageNofM")
        return QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount);
    if (field == "PageNumber")
        return QString::number(page + 1);
    if (field == "TotalPages")
        return QString::number(pageCount);
    return QString();
}

bool SubreportIsBlank(const CReport& sub)
{
    const int rows = DetailCount(sub);
    for (int kind : {kReportHeaderArea, kPageHeaderArea, kDetailArea, kReportFooterArea}) {
        for (int row = 0; row < (kind == kDetailArea ? rows : 1); ++row) {
            for (const CReportSection* section : VisibleSections(sub, kind)) {
                if (!CReportRenderer::IsBlank(CReportRenderer::LayoutSection(sub, *section, row)))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

QString FormatValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (std::floor(number) == number && std::fabs(number) < 1e15)
            return QString::number(static_cast<qlonglong>(number));
        return QString::number(number, 'g', 12);
    }
    return value.toString();
}

CReportRenderer::CReportRenderer(CReport& report) : m_report(report) {}

int CReportRenderer::GetPageWidth() const
{
    return m_report.PaperOrientation == 2 ? std::max(m_report.PageWidth, m_report.PageHeight)
                                          : m_report.PageWidth;
}

int CReportRenderer::GetPageHeight() const
{
    return m_report.PaperOrientation == 2 ? std::min(m_report.PageWidth, m_report.PageHeight)
                                          : m_report.PageHeight;
}

CReportRenderer::SectionLayout CReportRenderer::LayoutSection(const CReport& report,
                                                              const CReportSection& section, int detailRow)
{
    SectionLayout layout;
    layout.section = &section;
    layout.report = &report;
    layout.detailRow = detailRow;
    // Each object as it stands, repeated fields once per column.
    for (const auto& object : section.ReportObjects) {
        if (object->Suppress)
            continue;
        LaidObject laid;
        laid.object = object.get();
        laid.left = object->Left;
        laid.top = object->Top;
        laid.width = object->Width;
        laid.height = object->Height;
        laid.field = object->Field;
        laid.special = IsSpecial(*object);
        if (object->Repeat.empty()) {
            layout.objects.push_back(laid);
            continue;
        }
        const int count =
            std::clamp(report.GetFieldValue(object->Repeat, detailRow).toInt(), 0, kMostRepeats);
        for (int column = 0; column < count; ++column) {
            LaidObject copy = laid;
            copy.column = column;
            copy.left = object->Left + column * object->Width;
            copy.field = object->Field + std::to_string(column + 1);
            layout.objects.push_back(copy);
        }
    }
    // The texts, broken into lines; growing ones take the height they need.
    std::vector<int> growth(layout.objects.size(), 0);
    for (std::size_t i = 0; i < layout.objects.size(); ++i) {
        LaidObject& laid = layout.objects[i];
        const CReportObject& object = *laid.object;
        if ((object.Kind != kTextObject && object.Kind != kFieldObject) || laid.special)
            continue;
        const QString text = object.Kind == kTextObject
                                 ? QString::fromStdString(object.Text)
                                 : FormatValue(report.GetFieldValue(laid.field, detailRow));
        const QFont font = TwipFont(object);
        laid.lines = WrapText(text, font, laid.width);
        if (object.CanGrow)
            growth[i] = std::max(0, static_cast<int>(std::ceil(LinesHeight(laid.lines))) - laid.height);
        else
            CutToHeight(laid.lines, font, laid.width, laid.height);
    }
    // What stands below a growing object moves down by its growth (and by
    // whatever moved that object down).
    std::vector<std::size_t> order(layout.objects.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return layout.objects[a].top < layout.objects[b].top;
    });
    std::vector<int> shift(layout.objects.size(), 0);
    int pushed = 0;
    for (std::size_t a : order) {
        const LaidObject& laid = layout.objects[a];
        for (std::size_t b : order) {
            const LaidObject& above = layout.objects[b];
            if (growth[b] > 0 && above.top + above.height <= laid.top)
                shift[a] = std::max(shift[a], shift[b] + growth[b]);
        }
    }
    for (std::size_t i = 0; i < layout.objects.size(); ++i) {
        layout.objects[i].top += shift[i];
        layout.objects[i].height += growth[i];
        pushed = std::max(pushed, shift[i] + growth[i]);
    }
    layout.height = section.Height + pushed;
    return layout;
}

bool CReportRenderer::IsBlank(const SectionLayout& layout)
{
    for (const LaidObject& laid : layout.objects) {
        switch (laid.object->Kind) {
        case kTextObject:
        case kFieldObject:
            if (laid.special)
                return false;
            for (const TextLine& line : laid.lines) {
                if (!line.text.trimmed().isEmpty())
                    return false;
            }
            break;
        case kBlobFieldObject: {
            const QVariant value = layout.report->GetFieldValue(laid.field, layout.detailRow);
            if (value.typeId() == QMetaType::QByteArray && !QImage::fromData(value.toByteArray()).isNull())
                return false;
            break;
        }
        case kSubreportObject:
            if (laid.object->Subreport && !SubreportIsBlank(*laid.object->Subreport))
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

std::vector<CReportRenderer::SectionLayout> CReportRenderer::LayoutArea(const CReport& report, int kind,
                                                                        int detailRow)
{
    std::vector<SectionLayout> layouts;
    for (const CReportSection* section : VisibleSections(report, kind)) {
        SectionLayout layout = LayoutSection(report, *section, detailRow);
        layout.area = kind;
        if (!section->SuppressBlank || !IsBlank(layout))
            layouts.push_back(std::move(layout));
    }
    return layouts;
}

int CReportRenderer::Height(const std::vector<SectionLayout>& layouts)
{
    int height = 0;
    for (const SectionLayout& layout : layouts)
        height += layout.height;
    return height;
}

namespace {

// The lowest place at most `limit` (and above `from`) where the section can
// be cut without cutting an object or a line of text in two; `from` when
// there is none.
int BestCut(const CReportRenderer::SectionLayout& layout, int from, int limit)
{
    std::set<int> candidates;
    for (const auto& laid : layout.objects) {
        candidates.insert(laid.top);
        candidates.insert(laid.top + laid.height);
        for (const auto& line : laid.lines)
            candidates.insert(laid.top + static_cast<int>(std::ceil(line.top + line.height)));
    }
    candidates.insert(layout.height);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const int cut = *it;
        if (cut > limit)
            continue;
        if (cut <= from)
            break;
        bool clean = true;
        for (const auto& laid : layout.objects) {
            if (!clean)
                break;
            if (cut <= laid.top || cut >= laid.top + laid.height)
                continue;
            if (laid.lines.empty() || !laid.object->CanGrow) {
                clean = laid.object->Kind == kLineObject; // a rule has no inside
                continue;
            }
            // Inside a growing text: between two lines, or below the last.
            const double inside = cut - laid.top;
            for (const auto& line : laid.lines)
                clean = clean && !(line.top < inside - 0.5 && inside + 0.5 < line.top + line.height);
            if (clean) {
                // A line's middle decides the part it is drawn in; a cut
                // just above the middle would lose it.
                for (const auto& line : laid.lines) {
                    const double middle = line.top + line.height / 2;
                    if (std::abs(middle - inside) < 1)
                        clean = false;
                }
            }
        }
        if (clean)
            return cut;
    }
    return from;
}

} // namespace

void CReportRenderer::Paginate()
{
    m_layouts.clear();
    m_down.clear();
    m_headerTops.clear();
    m_pages.clear();
    const int margin = m_report.Margin;
    const int printableHeight = std::max(1, GetPageHeight() - 2 * margin);
    // The report header opens the body's flow, so that a header taller than
    // a page runs on over pages as any other section does.
    for (SectionLayout& layout : LayoutArea(m_report, kReportHeaderArea, 0))
        m_layouts.push_back(std::move(layout));
    const int reportHeaderEnd = static_cast<int>(m_layouts.size());
    m_pageHeader = LayoutArea(m_report, kPageHeaderArea, 0);
    m_pageFooter = LayoutArea(m_report, kPageFooterArea, 0);
    // A page header or footer that grew so tall that it would leave the
    // body less than half of every page prints once, where it first
    // stands, and runs on over pages there: repeated, it would fill each
    // page with itself and the body would never end.
    const bool footerRepeats = Height(m_pageFooter) <= printableHeight / 2;
    const bool headerRepeats =
        Height(m_pageHeader) + (footerRepeats ? Height(m_pageFooter) : 0) <= printableHeight / 2;
    std::vector<SectionLayout> onceFooter;
    if (!headerRepeats) {
        for (SectionLayout& layout : m_pageHeader)
            m_layouts.push_back(std::move(layout));
        m_pageHeader.clear();
    }
    if (!footerRepeats) {
        onceFooter = std::move(m_pageFooter);
        m_pageFooter.clear();
    }
    // The group header opens the rows and the group footer closes them;
    // both stand once, also where there are no rows.
    const int rows = DetailCount(m_report);
    for (SectionLayout& layout : LayoutArea(m_report, kGroupHeaderArea, 0))
        m_layouts.push_back(std::move(layout));
    for (int row = 0; row < rows; ++row) {
        for (SectionLayout& layout : LayoutArea(m_report, kDetailArea, row))
            m_layouts.push_back(std::move(layout));
    }
    for (SectionLayout& layout : LayoutArea(m_report, kGroupFooterArea, std::max(0, rows - 1)))
        m_layouts.push_back(std::move(layout));
    const int rowsEnd = static_cast<int>(m_layouts.size());
    for (SectionLayout& layout : LayoutArea(m_report, kReportFooterArea, std::max(0, rows - 1)))
        m_layouts.push_back(std::move(layout));
    for (SectionLayout& layout : onceFooter)
        m_layouts.push_back(std::move(layout));

    // Repeated columns: as many as fit right of where the first one begins;
    // the rest on pages beside.
    const int printable = GetPageWidth() - 2 * margin;
    int firstLeft = -1;
    int columnWidth = 0;
    int columns = 0;
    for (const auto* group : {&m_pageHeader, &m_layouts, &m_pageFooter}) {
        for (const SectionLayout& layout : *group) {
            for (const LaidObject& laid : layout.objects) {
                if (laid.column < 0)
                    continue;
                firstLeft = firstLeft < 0 ? laid.object->Left : std::min(firstLeft, laid.object->Left);
                columnWidth = std::max(columnWidth, laid.width);
                columns = std::max(columns, laid.column + 1);
            }
        }
    }
    m_columnsPerBand = columnWidth > 0 ? std::max(1, (printable - firstLeft) / columnWidth) : 1;
    m_bands = columns > 0 ? (columns + m_columnsPerBand - 1) / m_columnsPerBand : 1;

    const int headerHeight = Height(m_pageHeader);
    const int bodyTop = margin + headerHeight;
    const int bodyBottom = GetPageHeight() - margin - Height(m_pageFooter);
    // The first page starts with the report header; its page header follows
    // where the report header ends, unless that is on a later page, which
    // has its page header at the top already.
    int top = margin;
    int y = margin;
    bool headerPlaced = false;
    int index = 0;
    // The group-header sections to repeat on the pages the rows run on to.
    std::vector<int> repeated;
    m_down.emplace_back();
    m_headerTops.push_back(-1);
    const auto newPage = [&] {
        m_down.emplace_back();
        m_headerTops.push_back(margin);
        top = bodyTop;
        y = bodyTop;
        headerPlaced = true;
        if (index >= rowsEnd)
            return;
        for (int again : repeated) {
            const SectionLayout& captions = m_layouts[static_cast<std::size_t>(again)];
            m_down.back().push_back({again, 0, captions.height, y});
            y += captions.height;
        }
        top = y;
    };
    const auto placeFirstHeader = [&] {
        if (headerPlaced)
            return;
        if (y > margin && y + headerHeight > bodyBottom) {
            newPage();
            return;
        }
        m_headerTops.back() = y;
        y += headerHeight;
        top = y;
        headerPlaced = true;
    };
    const int full = bodyBottom - bodyTop;
    for (index = 0; index < static_cast<int>(m_layouts.size()); ++index) {
        if (index == reportHeaderEnd)
            placeFirstHeader();
        const SectionLayout& layout = m_layouts[static_cast<std::size_t>(index)];
        int from = 0;
        // A short section moves to the next page whole rather than be cut.
        if (y + layout.height > bodyBottom && y > top && layout.height <= std::max(1, full / 4))
            newPage();
        while (from < layout.height || (from == 0 && layout.height == 0)) {
            const int room = bodyBottom - y;
            if (layout.height - from <= room) {
                m_down.back().push_back({index, from, layout.height, y});
                y += layout.height - from;
                break;
            }
            int cut = BestCut(layout, from, from + room);
            if (cut <= from) {
                if (y > top) {
                    newPage();
                    continue;
                }
                // Not even one line fits an empty page: cut where the page ends.
                cut = from + std::max(1, room);
            }
            m_down.back().push_back({index, from, cut, y});
            from = cut;
            newPage();
        }
        // Captions taller than a quarter of the body would crowd the rows out.
        if (layout.area == kGroupHeaderArea && layout.section->RepeatOnEachPage && layout.height <= full / 4)
            repeated.push_back(index);
    }
    placeFirstHeader();
    for (int down = 0; down < static_cast<int>(m_down.size()); ++down) {
        for (int band = 0; band < m_bands; ++band)
            m_pages.push_back(down);
    }
}

void CReportRenderer::RenderPage(QPainter& painter, int page, double dotsPerInch) const
{
    if (page < 0 || page >= GetPageCount())
        return;
    const double scale = dotsPerInch / kTwipsPerInch;
    painter.save();
    painter.fillRect(QRectF(0, 0, GetPageWidth() * scale, GetPageHeight() * scale), Qt::white);
    // Everything below is drawn in twips.
    painter.scale(scale, scale);
    const int down = m_pages[static_cast<std::size_t>(page)];
    const int band = page % m_bands;
    const int margin = m_report.Margin;
    int y = m_headerTops[static_cast<std::size_t>(down)];
    const auto drawWhole = [&](const std::vector<SectionLayout>& layouts) {
        for (const SectionLayout& layout : layouts) {
            DrawLayout(painter, layout, 0, layout.height, margin, y, page, band);
            y += layout.height;
        }
    };
    // Top to bottom: what stands above the page header (the report header
    // on the first page), the page header, the rest.
    const int headerTop = y;
    const auto drawPlaced = [&](bool above) {
        for (const Placement& placement : m_down[static_cast<std::size_t>(down)]) {
            if ((headerTop >= 0 && placement.top < headerTop) == above)
                DrawLayout(painter, m_layouts[static_cast<std::size_t>(placement.layout)], placement.from,
                           placement.to, margin, placement.top, page, band);
        }
    };
    drawPlaced(true);
    if (headerTop >= 0)
        drawWhole(m_pageHeader);
    drawPlaced(false);
    y = GetPageHeight() - margin - Height(m_pageFooter);
    drawWhole(m_pageFooter);
    painter.restore();
}

void CReportRenderer::DrawLayout(QPainter& painter, const SectionLayout& layout, int from, int to,
                                 double left, double top, int page, int band) const
{
    for (const LaidObject& laid : layout.objects)
        DrawObject(painter, layout, laid, from, to, left, top, page, band);
}

void CReportRenderer::DrawObject(QPainter& painter, const SectionLayout& layout, const LaidObject& laid,
                                 int from, int to, double left, double top, int page, int band) const
{
    const CReportObject& object = *laid.object;
    double x = left + laid.left;
    if (laid.column >= 0) {
        if (laid.column / m_columnsPerBand != band)
            return;
        x -= static_cast<double>(band * m_columnsPerBand) * laid.width;
    }
    // Section coordinates [from, to) stand from `top` on the page.
    const double offset = top - from;
    const QRectF rect(x, offset + laid.top, laid.width, laid.height);
    const QRectF slice(x - laid.width - 1e6, top, 2e6 + laid.width, to - from);
    if (rect.bottom() < top - 0.5 || rect.top() > top + (to - from) + 0.5)
        return;
    painter.save();
    switch (object.Kind) {
    case kTextObject:
    case kFieldObject: {
        const QFont font = TwipFont(object);
        std::vector<TextLine> lines = laid.lines;
        if (laid.special) {
            lines =
                WrapText(SpecialText(*layout.report, object.Field, page, GetPageCount()), font, laid.width);
            CutToHeight(lines, font, laid.width, laid.height);
        }
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (const TextLine& line : lines) {
            const double middle = laid.top + line.top + line.height / 2;
            if (middle < from || middle >= to || line.text.isEmpty())
                continue;
            double lineX = x;
            if (object.Alignment == 1)
                lineX += (laid.width - line.width) / 2;
            else if (object.Alignment == 2)
                lineX += laid.width - line.width;
            painter.drawText(QPointF(lineX, offset + laid.top + line.top + line.ascent), line.text);
        }
        break;
    }
    case kBlobFieldObject: {
        const QVariant value = layout.report->GetFieldValue(laid.field, layout.detailRow);
        QImage picture;
        if (value.typeId() == QMetaType::QByteArray && picture.loadFromData(value.toByteArray())) {
            painter.setClipRect(slice, Qt::IntersectClip);
            // A picture of far more pixels than the device gives its box (a
            // panel drawn at 720 dpi on a screen) is averaged down first:
            // drawn as it is, every few pixels would be dropped and its small
            // texts would break up.
            const QRectF target = painter.worldTransform().mapRect(rect);
            const QSize pixels(std::max(1, static_cast<int>(std::lround(target.width()))),
                               std::max(1, static_cast<int>(std::lround(target.height()))));
            if (picture.width() > 2 * pixels.width() || picture.height() > 2 * pixels.height())
                picture = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(rect, picture);
        }
        break;
    }
    case kLineObject:
        painter.setPen(QPen(Qt::black, std::max(1.0, static_cast<double>(object.LineWidth))));
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        break;
    case kBoxObject:
        painter.setClipRect(slice, Qt::IntersectClip);
        painter.setPen(QPen(Qt::black, std::max(1.0, static_cast<double>(object.LineWidth))));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
        break;
    case kSubreportObject:
        if (object.Subreport) {
            const CReport& sub = *object.Subreport;
            painter.setClipRect(rect.intersected(slice), Qt::IntersectClip);
            double y = rect.top();
            const auto draw = [&](int kind, int row) {
                for (const SectionLayout& inner : LayoutArea(sub, kind, row)) {
                    DrawLayout(painter, inner, 0, inner.height, x, y, page, band);
                    y += inner.height;
                }
            };
            draw(kReportHeaderArea, 0);
            draw(kPageHeaderArea, 0);
            for (int row = 0; row < DetailCount(sub); ++row)
                draw(kDetailArea, row);
            draw(kReportFooterArea, 0);
        }
        break;
    default:
        break;
    }
    painter.restore();
}

bool CReportRenderer::Render(QPagedPaintDevice& device, const PageCallback& onPage)
{
    if (m_pages.empty())
        Paginate();
    // A landscape report goes out as a turned page of the upright paper, as
    // printers expect it.
    const bool landscape = GetPageWidth() > GetPageHeight();
    const QPageSize size(QSizeF(std::min(GetPageWidth(), GetPageHeight()) / kTwipsPerInch,
                                std::max(GetPageWidth(), GetPageHeight()) / kTwipsPerInch),
                         QPageSize::Inch, QString(), QPageSize::ExactMatch);
    device.setPageLayout(
        QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dpi = device.logicalDpiX();
    for (int page = 0; page < GetPageCount(); ++page) {
        if (onPage && !onPage(page, GetPageCount())) {
            // A stopped job sends the printer nothing more.
            if (auto* printer = dynamic_cast<QPrinter*>(&device))
                printer->abort();
            painter.end();
            return false;
        }
        if (page > 0)
            device.newPage();
        RenderPage(painter, page, dpi);
    }
    // A file that could not be finished is no report.
    return painter.end();
}

bool CReportRenderer::RenderToPdf(const std::string& path, std::string& error, const PageCallback& onPage)
{
    // The file is written beside the one it replaces, which a stopped or
    // failed job leaves as it was.
    mfc::CPrintFile file(path);
    if (!file.IsReady()) {
        error = file.ErrorText();
        return false;
    }
    bool written = false;
    {
        QPdfWriter writer(file.WritePath());
        writer.setResolution(600);
        writer.setTitle(QString::fromStdString(m_report.Name));
        written = Render(writer, onPage);
    }
    if (!written) {
        error = "The report could not be written to " + path + ".";
        return false;
    }
    if (!file.Commit()) {
        error = file.ErrorText();
        return false;
    }
    return true;
}

} // namespace reportengine
