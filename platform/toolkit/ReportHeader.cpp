#include "platform/toolkit/ReportControlInternals.h"

#include <QPainter>

// ---------------------------------------------------------------- header view

namespace toolkit::detail {

void ReportHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (CXTPReportColumn* column = control_->GetColumns()->GetAt(logicalIndex)) {
        control_->GetPaintManager()->DrawColumnHeader(painter, column, rect);
    }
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
