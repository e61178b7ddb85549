#include "platform/toolkit/ReportControlInternals.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStyle>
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

int ReportHeaderView::ArrowRoom(const CXTPReportColumn* column) const
{
    // A sortable column keeps the room whether or not it is sorted, so that
    // its caption does not move or rewrap when the user sorts by it.
    if (column == nullptr || !column->IsSortable()) {
        return 0;
    }
    return ArrowWidth() + kCaptionMargin;
}

int ReportHeaderView::WordFittingWidth(const CXTPReportColumn* column) const
{
    if (!BreaksWords(column)) {
        return 0;
    }
    int widest = 0;
    for (const QString& word : column->GetCaption().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        widest = std::max(widest, fontMetrics().horizontalAdvance(word));
    }
    return widest > 0 ? widest + 2 * kCaptionMargin + ArrowRoom(column) + 1 : 0;
}

int ReportHeaderView::ArrowWidth() const
{
    return std::max(fontMetrics().height() * 2 / 3, 7);
}

void ReportHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    CXTPReportColumn* breaking = control_->GetColumns()->GetAt(logicalIndex);
    painter->save();
    if (BreaksWords(breaking)) {
        // The style draws captions on one line (eliding them) and puts the
        // sort arrow at the section's edge, where a wrapped caption runs
        // under it. The section is drawn bare; the caption is wrapped in
        // the room left of the arrow, and the arrow stands right beside it.
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        option.text.clear();
        option.sortIndicator = QStyleOptionHeader::None;
        // The style may leave the painter clipped; the caption starts afresh.
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
        painter->setClipRect(rect);
        painter->setFont(font());
        painter->setPen(palette().color(QPalette::ButtonText));
        const QRect room = rect.adjusted(kCaptionMargin, 2, -kCaptionMargin, -2);
        const int arrowRoom = ArrowRoom(breaking);
        const Qt::Alignment alignment = ToQtAlignment(breaking->GetHeaderAlignment());
        const int captionWidth = std::max(room.width() - arrowRoom, 1);
        const QRect text = fontMetrics().boundingRect(QRect(0, 0, captionWidth, 10000),
                                                      static_cast<int>(alignment) | Qt::TextWordWrap,
                                                      breaking->GetCaption());
        // The caption and its arrow are placed together as the caption's
        // alignment asks.
        const int group = std::min(text.width(), captionWidth) + arrowRoom;
        int left = room.left();
        if (alignment & Qt::AlignHCenter) {
            left += (room.width() - group) / 2;
        } else if (alignment & Qt::AlignRight) {
            left = room.right() + 1 - group;
        }
        left = std::max(left, room.left());
        const QRect caption(left, room.top(), std::min(text.width(), captionWidth), room.height());
        // A word longer than the room is cut at the arrow, not run under it.
        painter->save();
        painter->setClipRect(caption.intersected(rect));
        painter->drawText(caption, static_cast<int>(alignment) | Qt::TextWordWrap, breaking->GetCaption());
        painter->restore();
        if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex && arrowRoom > 0) {
            QStyleOptionHeader arrow = option;
            arrow.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                             : QStyleOptionHeader::SortUp;
            const int top = caption.top() + (caption.height() - ArrowWidth()) / 2;
            arrow.rect = QRect(caption.right() + 1 + kCaptionMargin, top, ArrowWidth(), ArrowWidth());
            style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
        }
    } else if (breaking != nullptr && !(isSortIndicatorShown() && sortIndicatorSection() == logicalIndex) &&
               fontMetrics().horizontalAdvance(breaking->GetCaption()) > rect.width() - 2 * kCaptionMargin) {
        // A caption wider than its section (a column narrowed to give its
        // room away) ends in "..." rather than showing a cut-off part of a
        // word: the style clips a right-aligned caption to its last letters.
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        option.textAlignment = ToQtAlignment(breaking->GetHeaderAlignment()) | Qt::AlignVCenter;
        option.text = fontMetrics().elidedText(breaking->GetCaption(), Qt::ElideRight,
                                               std::max(rect.width() - 2 * kCaptionMargin, 0));
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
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
        const int width = std::max(sectionSize(logicalIndex) - 2 * kCaptionMargin - ArrowRoom(column), 1);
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
