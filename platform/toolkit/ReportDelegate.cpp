/*
 * Paints, measures and edits the cells of the report control, and supplies the paint manager's
 * default hooks and glyphs. For painting and sizing, the model turns an index into a column and an
 * item, and Metrics settles the font and colours. An edit runs from createEditor through
 * setEditorData to setModelData, which writes through the model so that the owner is notified.
 * Typed text meets two tests: ValidateText at each change, and RefusalText when the edit is about
 * to end. The flag refusing_ is raised while the message box is open, so that the focus lost to
 * the box neither closes the editor nor opens a second box.
 */
#include "platform/toolkit/ReportControlInternals.h"

#include "platform/mfc/MessageBox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <functional>

using toolkit::detail::kCellMargin;
using toolkit::detail::kCheckSize;

namespace {
// The cell an in-place line editor edits.
constexpr const char* kEditedCellProperty = "korvanaEditedCell";
} // namespace

// ---------------------------------------------------------------- delegate

namespace {

// Wraps a yes/no function as a validator for a line edit. It never answers Intermediate, so a
// keystroke that leads to a refused text has no effect. The function must therefore accept
// unfinished input too: if it refused "-", nobody could type "-5".
class CallbackValidator : public QValidator
{
public:
    CallbackValidator(std::function<bool(const QString&)> accept, QObject* parent)
        : QValidator(parent), accept_(std::move(accept))
    {
    }
    State validate(QString& input, int&) const override { return accept_(input) ? Acceptable : Invalid; }

private:
    std::function<bool(const QString&)> accept_;
};

} // namespace

// Later sources win: the paint manager's text font is the start, the item's own colours and font
// replace it, and GetItemMetrics comes last and can change everything. A null item skips the
// middle step, so colours may stay invalid, which paint takes as "leave the default".
XTP_REPORTRECORDITEM_METRICS ReportDelegate::Metrics(CXTPReportRow* row, CXTPReportColumn* column,
                                                     CXTPReportRecordItem* item) const
{
    XTP_REPORTRECORDITEM_METRICS metrics;
    metrics.font = control_->paintManager_->GetTextFont();
    if (item != nullptr) {
        metrics.textColor = item->GetTextColor();
        metrics.backColor = item->GetBackgroundColor();
        if (item->GetFont()) {
            metrics.font = *item->GetFont();
        }
    }
    control_->paintManager_->GetItemMetrics(row, column, item, metrics);
    return metrics;
}

// Both paint and editorEvent take the box from here, so the area that reacts to a click is the
// area drawn. The box sits one pixel in from the left and is centred vertically.
QRect ReportDelegate::CheckRect(const QRect& cell)
{
    return QRect(cell.left() + 1, cell.top() + (cell.height() - kCheckSize) / 2, kCheckSize, kCheckSize);
}

void ReportDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = control_->model_->ItemAt(index, &column);
    auto* row = static_cast<CXTPReportRow*>(index.internalPointer());
    const XTP_REPORTRECORDITEM_METRICS metrics = Metrics(row, column, item);
    const bool selected = option.state & QStyle::State_Selected;
    // A selected cell skips its own background so that the selection colour stays visible.
    if (metrics.backColor.isValid() && !selected) {
        painter->fillRect(option.rect, metrics.backColor);
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // These must follow initStyleOption, which fills the option from the view and the model. The
    // base paint runs initStyleOption again on its copy, but the model returns nothing for the
    // font and foreground roles, so the values set here survive.
    opt.font = metrics.font;
    opt.fontMetrics = QFontMetrics(metrics.font);
    if (metrics.textColor.isValid()) {
        opt.palette.setColor(QPalette::Text, metrics.textColor);
    }
    if (!(column != nullptr && (column->GetAlignment() & toolkit::kAlignWordBreak))) {
        opt.features &= ~QStyleOptionViewItem::WrapText;
    }
    // The box takes its room from opt.rect only. Icon and caption move right by kCheckSize + 2,
    // while option.rect keeps the whole cell for the grid line and the hook.
    if (item != nullptr && item->HasCheckbox()) {
        QStyleOptionButton check;
        check.rect = CheckRect(option.rect);
        check.state = QStyle::State_Enabled | (item->IsChecked() ? QStyle::State_On : QStyle::State_Off);
        control_->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, control_);
        opt.rect.setLeft(opt.rect.left() + kCheckSize + 2);
    }
    // An item alignment of -1 means "use the column's". The column needs no null test here,
    // because ItemAt returns an item only when it found a column.
    const int alignment =
        item == nullptr ? 0 : (item->GetAlignment() == -1 ? column->GetAlignment() : item->GetAlignment());
    // The model withholds both text and decoration for a centred icon, so it has to be painted
    // here, 16 by 16 pixels around the middle of the room left by the check box.
    if (item != nullptr && (alignment & toolkit::kAlignIconCenter) && item->GetIconIndex() >= 0) {
        const QIcon icon = control_->GetImage(item->GetIconIndex());
        const QRect iconRect(opt.rect.center().x() - 8, opt.rect.center().y() - 8, 16, 16);
        icon.paint(painter, iconRect);
    }
    XTP_REPORTRECORDITEM_DRAWARGS args;
    args.painter = painter;
    args.control = control_;
    args.row = row;
    args.column = column;
    args.item = item;
    args.rect = option.rect;
    args.captionRect = opt.rect.adjusted(kCellMargin, 0, -kCellMargin, 0);
    // A true result means the hook has drawn the caption itself, and the standard painting is left
    // out. The background, check box and centred icon are already there by then, and the grid line
    // still follows.
    if (!control_->paintManager_->DrawItemCaption(args)) {
        QStyledItemDelegate::paint(painter, opt, index);
    }
    const CXTPReportPaintManager& pm = *control_->paintManager_;
    painter->save();
    painter->setPen(pm.GetGridColor());
    if (pm.GetVerticalGridStyle() != toolkit::kGridNone) {
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    }
    painter->restore();
}

QSize ReportDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = control_->model_->ItemAt(index, &column);
    auto* row = static_cast<CXTPReportRow*>(index.internalPointer());
    QStyleOptionViewItem opt = option;
    opt.font = Metrics(row, column, item).font;
    opt.fontMetrics = QFontMetrics(opt.font);
    QSize size = QStyledItemDelegate::sizeHint(opt, index);
    // Even a cell with a small font or no text leaves a pixel above and below a check box.
    size.setHeight(std::max(size.height(), kCheckSize + 2));
    if (column != nullptr && item != nullptr && (column->GetAlignment() & toolkit::kAlignWordBreak)) {
        // A word-breaking cell is as tall as its caption's lines at the
        // column's width (less the tree's indentation in the tree column).
        int width = control_->header()->sectionSize(index.column()) - 2 * kCellMargin - 6;
        if (index.column() == std::max(control_->treePosition(), 0) && row != nullptr) {
            // One step of indentation for each level, plus one for the root's expander. A row at
            // depth 2 with a decorated root and 20 pixels of indentation loses 3 * 20 = 60 pixels
            // of text width.
            width -= control_->indentation() * (row->GetTreeDepth() + (control_->rootIsDecorated() ? 1 : 0));
        }
        if (item->HasCheckbox()) {
            width -= kCheckSize + 2;
        }
        // The height of 1 << 20 is merely a bound no caption reaches, so only the width forces
        // line breaks. The width is kept at 1 or more because a narrow or deeply indented column
        // can bring it to zero or below.
        const QRect text = QFontMetrics(opt.font).boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20),
                                                               Qt::TextWordWrap, item->GetCaption(column));
        size.setHeight(std::max(size.height(), text.height() + 4));
    }
    return size;
}

bool ReportDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        CXTPReportRecordItem* item = control_->model_->ItemAt(index);
        // Only a left press inside the box toggles it. Returning true marks the press as handled;
        // a press elsewhere in the cell goes on to the base class.
        if (mouse->button() == Qt::LeftButton && item != nullptr && item->HasCheckbox() &&
            CheckRect(option.rect).contains(mouse->position().toPoint())) {
            control_->ToggleCheck(static_cast<CXTPReportRow*>(index.internalPointer()),
                                  control_->columns_.GetAt(index.column()));
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget* ReportDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const
{
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = control_->model_->ItemAt(index, &column);
    if (item == nullptr) {
        return nullptr;
    }
    auto* row = static_cast<CXTPReportRow*>(index.internalPointer());
    // An item with edit options gets a list to choose from, and everything else gets a free text
    // field. The list needs no validator, since its entries are the permitted values.
    if (!item->GetEditOptions().empty()) {
        auto* combo = new QComboBox(parent);
        for (const auto& constraint : item->GetEditOptions()) {
            combo->addItem(constraint.caption, QVariant::fromValue<qlonglong>(constraint.data));
        }
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    // Refusal receives only the editor widget, so the editor carries its cell along. The index is
    // persistent so that it follows the cell when the model reports moved rows, and turns invalid
    // when the row is removed.
    edit->setProperty(kEditedCellProperty, QVariant::fromValue(QPersistentModelIndex(index)));
    CXTPReportControl* control = control_;
    // The edit is the validator's parent, so the validator is destroyed together with it.
    edit->setValidator(new CallbackValidator(
        [control, row, column, item](const QString& text) {
            return control->ValidateText(row, column, item, text);
        },
        edit));
    return edit;
}

void ReportDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A caption that matches no option gives -1 and leaves the list without a choice.
        // setModelData reads a negative index as "nothing chosen" and keeps the old value.
        combo->setCurrentIndex(combo->findText(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(text);
    }
}

void ReportDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = control_->model_->ItemAt(index, &column);
    auto* row = static_cast<CXTPReportRow*>(index.internalPointer());
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentIndex() < 0 || combo->currentText() == item->GetCaption(column)) {
            return;
        }
        // setData sends ValueChanged before it returns, so the owner hears of the new value first
        // and of ConstraintChanged second. Choosing the entry the cell already shows sends
        // neither.
        model->setData(index, combo->currentText(), Qt::EditRole);
        XTP_NM_REPORT nm;
        nm.code = toolkit::ReportNotification::ConstraintChanged;
        nm.row = row;
        nm.column = column;
        nm.item = item;
        control_->Notify(nm);
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (edit == nullptr || item == nullptr) {
        return;
    }
    const QString text = edit->text();
    // Unchanged text ends here, so leaving a cell without typing sends no notification and cannot
    // be refused, even if the old value would fail the checks.
    if (text == item->GetCaption(column) || !control_->ValidateText(row, column, item, text)) {
        return;
    }
    // Ended another way than by Enter or Tab (a click elsewhere, another
    // cell made current): the cell keeps its value and the user learns why.
    if (const QString reason = control_->RefusalText(row, column, item, text); !reason.isEmpty()) {
        if (!refusing_) {
            refusing_ = true;
            mfc::AfxMessageBox(reason.toStdString(), mfc::MB_OK | mfc::MB_ICONWARNING, control_);
            refusing_ = false;
        }
        return;
    }
    model->setData(index, text, Qt::EditRole);
}

// Checks the text before asking the view to store it. On false the user has seen the reason and
// nothing was written; on true commitData has been emitted, which leads the view to setModelData.
// Closing the editor is left to the caller.
bool ReportDelegate::Commit(QWidget* editor)
{
    if (const QString reason = Refusal(editor); !reason.isEmpty()) {
        Refuse(editor, reason);
        return false;
    }
    emit commitData(editor);
    return true;
}

// An empty string means there is no objection. That is also the answer for an editor that is not a
// line edit, for a cell that no longer exists and for text equal to the current caption.
QString ReportDelegate::Refusal(QWidget* editor) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (edit == nullptr) {
        return {};
    }
    const QModelIndex index = edit->property(kEditedCellProperty).value<QPersistentModelIndex>();
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = index.isValid() ? control_->model_->ItemAt(index, &column) : nullptr;
    if (item == nullptr || edit->text() == item->GetCaption(column)) {
        return {};
    }
    return control_->RefusalText(static_cast<CXTPReportRow*>(index.internalPointer()), column, item,
                                 edit->text());
}

void ReportDelegate::Refuse(QWidget* editor, const QString& reason) const
{
    refusing_ = true;
    mfc::AfxMessageBox(reason.toStdString(), mfc::MB_OK | mfc::MB_ICONWARNING, control_);
    refusing_ = false;
    // The box took the keyboard: it comes back to the text as typed, whole,
    // so that the next keys replace it.
    QPointer<QWidget> alive(editor);
    const auto restore = [alive] {
        if (auto* edit = qobject_cast<QLineEdit*>(alive.data())) {
            edit->setFocus();
            edit->selectAll();
        }
    };
    restore();
    // Runs once more when control is back in the event loop, since focus events still queued from
    // the closing box could undo the first attempt.
    QTimer::singleShot(0, editor, restore);
}

bool ReportDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor != nullptr && qobject_cast<QLineEdit*>(editor) != nullptr) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
                key == Qt::Key_Backtab) {
                // The base filter would commit and close the editor on these keys, so the refusal
                // has to come first. Returning true swallows the key and the editor stays open;
                // without an objection the key goes on to the base filter.
                if (const QString reason = Refusal(editor); !reason.isEmpty()) {
                    Refuse(editor, reason);
                    return true;
                }
            }
        } else if (event->type() == QEvent::FocusOut && refusing_) {
            // The message box took the focus: the editor stays open.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------- paint manager

void CXTPReportPaintManager::GetItemMetrics(CXTPReportRow*, CXTPReportColumn*, CXTPReportRecordItem*,
                                            XTP_REPORTRECORDITEM_METRICS&)
{
}

// False tells ReportDelegate::paint to draw the caption in the standard way.
bool CXTPReportPaintManager::DrawItemCaption(XTP_REPORTRECORDITEM_DRAWARGS&)
{
    return false;
}

void CXTPReportPaintManager::DrawColumnHeader(QPainter*, CXTPReportColumn*, const QRect&) {}

void CXTPReportPaintManager::DrawHorizontalLine(QPainter*, CXTPReportRow*, const QRect&) {}

bool CXTPReportPaintManager::DrawTreeGlyph(QPainter*, CXTPReportRow*, const QRect&)
{
    return false;
}

// Returns the horizontal room used, which is the width plus one pixel of gap, or 0 when nothing
// was drawn: no painter, a rectangle under 4 pixels either way, or an unknown glyph.
int CXTPReportPaintManager::DrawGlyph(QPainter* painter, const QRect& rect, int glyph)
{
    if (painter == nullptr || rect.width() < 4 || rect.height() < 4)
        return 0;
    painter->save();
    const bool disabled =
        glyph == toolkit::kGlyphUncheckedDisabled || glyph == toolkit::kGlyphCheckedDisabled;
    painter->setPen(disabled ? QColor(Qt::gray) : QColor(Qt::black));
    painter->setBrush(Qt::NoBrush);
    switch (glyph) {
    case toolkit::kGlyphExpand:
    case toolkit::kGlyphCollapse: {
        // drawRect with a thin pen covers one pixel more than the rectangle's size, hence the -1.
        // For a 9 by 9 rectangle at the origin the box is 8 wide, the inset is max(2, 8 / 4) = 2,
        // and the bar runs from x = 2 to x = 5 at y = 3.
        const QRect box = rect.adjusted(0, 0, -1, -1);
        painter->drawRect(box);
        const int inset = std::max(2, box.width() / 4);
        const QPoint centre = box.center();
        painter->drawLine(box.left() + inset, centre.y(), box.right() - inset, centre.y());
        // The upright stroke turns the minus into a plus.
        if (glyph == toolkit::kGlyphExpand)
            painter->drawLine(centre.x(), box.top() + inset, centre.x(), box.bottom() - inset);
        break;
    }
    case toolkit::kGlyphUnchecked:
    case toolkit::kGlyphChecked:
    case toolkit::kGlyphUncheckedDisabled:
    case toolkit::kGlyphCheckedDisabled: {
        painter->drawRect(rect.adjusted(2, 2, -3, -3));
        if (glyph == toolkit::kGlyphChecked || glyph == toolkit::kGlyphCheckedDisabled) {
            const QPoint centre = rect.center();
            painter->drawLine(rect.left() + 4, centre.y(), centre.x(), rect.bottom() - 4);
            painter->drawLine(centre.x(), rect.bottom() - 4, rect.right() - 4, rect.top() + 4);
        }
        break;
    }
    default:
        // This path leaves early and must balance the save above itself.
        painter->restore();
        return 0;
    }
    painter->restore();
    return rect.width() + 1;
}

void CXTPReportPaintManager::SetGridStyle(bool vertical, int style)
{
    (vertical ? verticalGrid_ : horizontalGrid_) = style;
}
