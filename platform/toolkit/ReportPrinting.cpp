/*
 * Measures and draws the report's header and rows through a QPainter. GetVisibleColumns fixes the
 * column order, and GetRowHeight, DrawHeader and DrawRow pair that list by index with the caller's
 * widths, so the widths must be worked out for the same columns in the same order; whichever of
 * the two is shorter ends the loop. Fonts are measured against the painter's device, so heights
 * suit its resolution. Cells run from left to right by adding up the widths.
 */
#include "platform/toolkit/ReportControlInternals.h"

#include <QPainter>

#include <algorithm>

using toolkit::detail::kCellMargin;
using toolkit::detail::ToQtAlignment;

// ---------------------------------------------------------------- printing

std::vector<CXTPReportColumn*> CXTPReportControl::GetVisibleColumns() const
{
    std::vector<CXTPReportColumn*> result;
    // Walks the header by position on screen and maps each position to its column, so columns the
    // user has dragged come out in the order shown.
    for (int visual = 0; visual < header()->count(); ++visual) {
        CXTPReportColumn* column = columns_.GetAt(header()->logicalIndex(visual));
        if (column != nullptr && column->IsVisible()) {
            result.push_back(column);
        }
    }
    return result;
}

int CXTPReportControl::GetHeaderHeight(QPainter* painter) const
{
    const QFontMetrics metrics(paintManager_->GetCaptionFont(), painter->device());
    // One line of the caption font, a margin above and below, and two further pixels.
    return metrics.height() + 2 * kCellMargin + 2;
}

int CXTPReportControl::GetRowHeight(QPainter* painter, CXTPReportRow* row,
                                    const std::vector<int>& widths) const
{
    const std::vector<CXTPReportColumn*> columns = GetVisibleColumns();
    // The plain text font sets the least height, so a row whose items are all missing or empty is
    // still one line high.
    int height = QFontMetrics(paintManager_->GetTextFont(), painter->device()).height();
    for (size_t i = 0; i < columns.size() && i < widths.size(); ++i) {
        CXTPReportRecordItem* item = row->record_->GetItem(columns[i]->GetItemIndex());
        if (item == nullptr) {
            continue;
        }
        const XTP_REPORTRECORDITEM_METRICS metrics = delegate_->Metrics(row, columns[i], item);
        const QFontMetrics fm(metrics.font, painter->device());
        const int flags = (columns[i]->GetAlignment() & toolkit::kAlignWordBreak) ? Qt::TextWordWrap : 0;
        // The rectangle is far taller than any expected text, so the width alone decides where
        // lines break. A column narrower than its two margins is measured at width 1, not at zero
        // or less.
        const QRect bounds = fm.boundingRect(QRect(0, 0, std::max(1, widths[i] - 2 * kCellMargin), 100000),
                                             flags, item->GetCaption(columns[i]));
        height = std::max(height, bounds.height());
    }
    return height + 2 * kCellMargin;
}

void CXTPReportControl::DrawHeader(QPainter* painter, const QRect& rect, const std::vector<int>& widths)
{
    const std::vector<CXTPReportColumn*> columns = GetVisibleColumns();
    int x = rect.left();
    painter->save();
    painter->setFont(paintManager_->GetCaptionFont());
    for (size_t i = 0; i < columns.size() && i < widths.size(); ++i) {
        const QRect cell(x, rect.top(), widths[i], rect.height());
        painter->setPen(paintManager_->GetGridColor());
        // An outline drawn with a one-pixel pen reaches one pixel past its rectangle to the right
        // and below; the adjustment keeps it inside the cell.
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
        painter->setPen(Qt::black);
        painter->drawText(cell.adjusted(kCellMargin, 0, -kCellMargin, 0),
                          static_cast<int>(ToQtAlignment(columns[i]->GetHeaderAlignment())) |
                              Qt::TextWordWrap,
                          columns[i]->GetCaption());
        // Comes after the caption, so whatever the paint manager adds lies on top of the text.
        paintManager_->DrawColumnHeader(painter, columns[i], cell);
        x += widths[i];
    }
    painter->restore();
}

void CXTPReportControl::DrawRow(QPainter* painter, CXTPReportRow* row, const QRect& rect,
                                const std::vector<int>& widths)
{
    const std::vector<CXTPReportColumn*> columns = GetVisibleColumns();
    // The tree's sign goes into the tree column, else the first.
    const auto tree = std::find_if(columns.begin(), columns.end(),
                                   [](CXTPReportColumn* column) { return column->IsTreeColumn(); });
    // With no tree column the index is 0, so the first visible column carries the sign.
    const size_t treeIndex = tree != columns.end() ? static_cast<size_t>(tree - columns.begin()) : 0;
    int x = rect.left();
    for (size_t i = 0; i < columns.size() && i < widths.size(); ++i) {
        const QRect cell(x, rect.top(), widths[i], rect.height());
        // Moves on before the item is looked up, so a missing item leaves a blank cell and the
        // cells after it keep their places.
        x += widths[i];
        CXTPReportRecordItem* item = row->record_->GetItem(columns[i]->GetItemIndex());
        if (item == nullptr) {
            continue;
        }
        const XTP_REPORTRECORDITEM_METRICS metrics = delegate_->Metrics(row, columns[i], item);
        // Each cell has its own save and restore, so the font and pen set here don't reach the
        // next one. The skip for a missing item comes before the save, which keeps the pairs
        // matched.
        painter->save();
        if (metrics.backColor.isValid()) {
            painter->fillRect(cell, metrics.backColor);
        }
        // From here on the left edge of the caption moves right past each thing drawn before the
        // text: check box, tree indent, then sign.
        QRect caption = cell.adjusted(kCellMargin, 0, -kCellMargin, 0);
        if (item->HasCheckbox()) {
            const QRect box = ReportDelegate::CheckRect(cell);
            const int glyph =
                item->IsEditable()
                    ? (item->IsChecked() ? toolkit::kGlyphChecked : toolkit::kGlyphUnchecked)
                    : (item->IsChecked() ? toolkit::kGlyphCheckedDisabled : toolkit::kGlyphUncheckedDisabled);
            paintManager_->DrawGlyph(painter, box, glyph);
            caption.setLeft(box.right() + 2);
        }
        if (i == 0 || columns[i]->IsTreeColumn()) {
            // At depth 2 with an indentation of 20 the caption starts 40 pixels further right; a
            // top-level row isn't moved.
            caption.setLeft(caption.left() + row->GetTreeDepth() * indentation());
        }
        if (i == treeIndex && row->HasChildren()) {
            // A square as high as a line of the cell's text, at most the row.
            const int side =
                std::min(QFontMetrics(metrics.font, painter->device()).ascent(), cell.height() - 2);
            // Centred in the height: a side of 12 in a cell 20 high starts 4 below the cell's top.
            const QRect sign(caption.left(), cell.top() + (cell.height() - side) / 2, side, side);
            const int taken = paintManager_->DrawGlyph(
                painter, sign, row->IsExpanded() ? toolkit::kGlyphCollapse : toolkit::kGlyphExpand);
            // DrawGlyph's result is used as the width taken; zero or less leaves the caption where
            // it was.
            if (taken > 0)
                caption.setLeft(caption.left() + taken + kCellMargin);
        }
        XTP_REPORTRECORDITEM_DRAWARGS args;
        args.painter = painter;
        args.control = this;
        args.row = row;
        args.column = columns[i];
        args.item = item;
        args.rect = cell;
        args.captionRect = caption;
        args.printing = true;
        // The paint manager gets the first chance to draw the caption; the plain text below is
        // drawn when it returns false.
        if (!paintManager_->DrawItemCaption(args)) {
            painter->setFont(metrics.font);
            painter->setPen(metrics.textColor.isValid() ? metrics.textColor : QColor(Qt::black));
            // An item alignment of -1 means the item has none of its own and takes the column's.
            const int alignment =
                item->GetAlignment() == -1 ? columns[i]->GetAlignment() : item->GetAlignment();
            int flags = static_cast<int>(ToQtAlignment(alignment));
            if (alignment & toolkit::kAlignWordBreak) {
                flags |= Qt::TextWordWrap;
            }
            painter->drawText(caption, flags, item->GetCaption(columns[i]));
        }
        painter->restore();
    }
}
