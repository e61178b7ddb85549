#include "platform/reportengine/ReportRenderer.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace reportengine {

namespace {

constexpr double kTwipsPerInch = 1440.0;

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

int CReportRenderer::AreaHeight(const CReport& report, int kind)
{
    int height = 0;
    for (const CReportSection* section : VisibleSections(report, kind))
        height += section->Height;
    return height;
}

void CReportRenderer::Paginate()
{
    m_pages.clear();
    const int margin = m_report.Margin;
    // The report header opens the first page above its page header.
    const int firstBodyTop =
        margin + AreaHeight(m_report, kReportHeaderArea) + AreaHeight(m_report, kPageHeaderArea);
    const int bodyTop = margin + AreaHeight(m_report, kPageHeaderArea);
    const int bodyBottom = GetPageHeight() - margin - AreaHeight(m_report, kPageFooterArea);
    m_pages.emplace_back();
    int y = firstBodyTop;
    int top = firstBodyTop;
    const auto place = [&](const CReportSection* section, int row) {
        if (y + section->Height > bodyBottom && y > top) {
            m_pages.emplace_back();
            y = bodyTop;
            top = bodyTop;
        }
        m_pages.back().push_back({section, &m_report, row, y});
        y += section->Height;
    };
    const int rows = DetailCount(m_report);
    for (int row = 0; row < rows; ++row) {
        for (int kind : {kGroupHeaderArea, kDetailArea, kGroupFooterArea}) {
            if (kind != kDetailArea && row != (kind == kGroupHeaderArea ? 0 : rows - 1))
                continue;
            for (const CReportSection* section : VisibleSections(m_report, kind))
                place(section, row);
        }
    }
    for (const CReportSection* section : VisibleSections(m_report, kReportFooterArea))
        place(section, std::max(0, rows - 1));
}

void CReportRenderer::RenderPage(QPainter& painter, int page, double dotsPerInch) const
{
    if (page < 0 || page >= GetPageCount())
        return;
    const double scale = dotsPerInch / kTwipsPerInch;
    painter.save();
    painter.fillRect(QRectF(0, 0, GetPageWidth() * scale, GetPageHeight() * scale), Qt::white);
    const int margin = m_report.Margin;
    int y = margin;
    if (page == 0) {
        for (const CReportSection* section : VisibleSections(m_report, kReportHeaderArea)) {
            DrawSection(painter, m_report, *section, 0, margin, y, scale, page);
            y += section->Height;
        }
    }
    for (const CReportSection* section : VisibleSections(m_report, kPageHeaderArea)) {
        DrawSection(painter, m_report, *section, 0, margin, y, scale, page);
        y += section->Height;
    }
    for (const Placement& placement : m_pages[static_cast<std::size_t>(page)])
        DrawSection(painter, *placement.report, *placement.section, placement.detailRow, margin,
                    placement.top, scale, page);
    y = GetPageHeight() - margin - AreaHeight(m_report, kPageFooterArea);
    for (const CReportSection* section : VisibleSections(m_report, kPageFooterArea)) {
        DrawSection(painter, m_report, *section, 0, margin, y, scale, page);
        y += section->Height;
    }
    painter.restore();
}

void CReportRenderer::DrawSection(QPainter& painter, const CReport& report, const CReportSection& section,
                                  int detailRow, double left, double top, double scale, int page) const
{
    for (const auto& object : section.ReportObjects) {
        if (!object->Suppress)
            DrawObject(painter, report, *object, detailRow, left, top, scale, page);
    }
}

void CReportRenderer::DrawObject(QPainter& painter, const CReport& report, const CReportObject& object,
                                 int detailRow, double left, double top, double scale, int page) const
{
    const QRectF rect((left + object.Left) * scale, (top + object.Top) * scale, object.Width * scale,
                      object.Height * scale);
    painter.save();
    switch (object.Kind) {
    case kTextObject:
    case kFieldObject: {
        QString text;
        if (object.Kind == kTextObject) {
            text = QString::fromStdString(object.Text);
        } else if (object.Field == "DataDate") {
            text = report.GetDataTime().date().toString(QStringLiteral("MM/dd/yyyy"));
        } else if (object.Field == "DataTime") {
            text = report.GetDataTime().time().toString(QStringLiteral("hh:mm:ss"));
        } else if (object.Field == "PageNofM") {
            text = QStringLiteral("Page %1 of %2").arg(page + 1).arg(GetPageCount());
        } else if (object.Field == "PageNumber") {
            text = QString::number(page + 1);
        } else if (object.Field == "TotalPages") {
            text = QString::number(GetPageCount());
        } else {
            text = FormatValue(report.GetFieldValue(object.Field, detailRow));
        }
        QFont font(QString::fromStdString(object.FontFace));
        font.setPixelSize(
            std::max(1, static_cast<int>(std::lround(object.FontPoints / 72.0 * kTwipsPerInch * scale))));
        font.setBold(object.Bold);
        font.setItalic(object.Italic);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.setClipRect(rect);
        const int align = object.Alignment == 1   ? Qt::AlignHCenter
                          : object.Alignment == 2 ? Qt::AlignRight
                                                  : Qt::AlignLeft;
        painter.drawText(rect, align | Qt::AlignTop | Qt::TextWordWrap, text);
        break;
    }
    case kBlobFieldObject: {
        const QVariant value = report.GetFieldValue(object.Field, detailRow);
        QImage picture;
        if (value.typeId() == QMetaType::QByteArray && picture.loadFromData(value.toByteArray()))
            painter.drawImage(rect, picture);
        break;
    }
    case kLineObject:
        painter.setPen(QPen(Qt::black, std::max(1.0, object.LineWidth * scale)));
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        break;
    case kBoxObject:
        painter.setPen(QPen(Qt::black, std::max(1.0, object.LineWidth * scale)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
        break;
    case kSubreportObject:
        if (object.Subreport) {
            const CReport& sub = *object.Subreport;
            painter.setClipRect(rect);
            double y = top + object.Top;
            const auto draw = [&](int kind, int row) {
                for (const CReportSection* section : VisibleSections(sub, kind)) {
                    DrawSection(painter, sub, *section, row, left + object.Left, y, scale, page);
                    y += section->Height;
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
    const QPageSize size(QSizeF(GetPageWidth() / kTwipsPerInch, GetPageHeight() / kTwipsPerInch),
                         QPageSize::Inch, QString(), QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double dpi = device.logicalDpiX();
    for (int page = 0; page < GetPageCount(); ++page) {
        if (onPage && !onPage(page, GetPageCount())) {
            painter.end();
            return false;
        }
        if (page > 0)
            device.newPage();
        RenderPage(painter, page, dpi);
    }
    painter.end();
    return true;
}

bool CReportRenderer::RenderToPdf(const std::string& path, std::string& error, const PageCallback& onPage)
{
    QPdfWriter writer(QString::fromStdString(path));
    writer.setResolution(600);
    writer.setTitle(QString::fromStdString(m_report.Name));
    if (!Render(writer, onPage)) {
        error = "The report could not be written to " + path + ".";
        return false;
    }
    return true;
}

} // namespace reportengine
