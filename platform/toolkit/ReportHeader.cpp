#include "platform/toolkit/ReportControlInternals.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

using toolkit::detail::ToQtAlignment;

// ---------------------------------------------------------------- header view

namespace toolkit::detail {

namespace {

constexpr int kCaptionMargin = 4;

bool BreaksWords(const CXTPReportColumn* column)
{
    return column != nullptr && (column->GetHeaderAlignment() & toolkit::kAlignWordBreak);
}

} // namespace

void ReportHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    CXTPReportColumn* breaking = control_->GetColumns()->GetAt(logicalIndex);
    painter->save();
    if (BreaksWords(breaking)) {
        // The style draws captions on one line (eliding them); the section is
        // drawn without its caption and the caption wrapped over it.
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        option.text.clear();
        if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex) {
            option.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                              : QStyleOptionHeader::SortUp;
        }
        // The style may leave the painter clipped; the caption starts afresh.
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
        painter->setClipRect(rect);
        painter->setFont(font());
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(rect.adjusted(kCaptionMargin, 2, -kCaptionMargin, -2),
                          static_cast<int>(ToQtAlignment(breaking->GetHeaderAlignment())) | Qt::TextWordWrap,
                          breaking->GetCaption());
    } else {
        QHeaderView::paintSection(painter, rect, logicalIndex);
    }
    painter->restore();
    if (CXTPReportColumn* column = control_->GetColumns()->GetAt(logicalIndex)) {
        control_->GetPaintManager()->DrawColumnHeader(painter, column, rect);
    }
}

QSize ReportHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    const CXTPReportColumn* column = control_->GetColumns()->GetAt(logicalIndex);
    if (BreaksWords(column)) {
        const int width = std::max(sectionSize(logicalIndex) - 2 * kCaptionMargin, 1);
        const QRect text =
            fontMetrics().boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, column->GetCaption());
        size.setHeight(std::max(size.height(), text.height() + 6));
        size.setWidth(sectionSize(logicalIndex));
    }
    return size;
}

} // namespace toolkit::detail

// ---------------------------------------------------------------- header

void CXTPReportHeader::SetAutoColumnSizing(bool autoSizing)
{
    autoSizing_ = autoSizing;
    control_->ApplyHeaderModes();
}

void CXTPReportHeader::AllowColumnReorder(bool allow)
{
    allowReorder_ = allow;
    control_->header()->setSectionsMovable(allow);
    control_->header()->setFirstSectionMovable(allow);
}

void CXTPReportHeader::AllowColumnResize(bool allow)
{
    allowResize_ = allow;
    control_->ApplyHeaderModes();
}

CXTPReportColumn* CXTPReportHeader::HitTest(QPoint point) const
{
    const QHeaderView* header = control_->header();
    if (!header->isVisible() || !header->geometry().contains(point)) {
        return nullptr;
    }
    const int logical = header->logicalIndexAt(header->mapFrom(control_, point));
    return control_->columns_.GetAt(logical);
}
