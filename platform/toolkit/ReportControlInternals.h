#pragma once
// The report control's own parts that its source files share: the Qt item
// model over the rows, the cell delegate, the header view and the cell
// measures. Not part of the toolkit's interface.

#include "platform/toolkit/ReportControl.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace toolkit::detail {

inline Qt::Alignment ToQtAlignment(int flags)
{
    Qt::Alignment result = Qt::AlignVCenter;
    if (flags & toolkit::kAlignCenter) {
        result |= Qt::AlignHCenter;
    } else if (flags & toolkit::kAlignRight) {
        result |= Qt::AlignRight;
    } else {
        result |= Qt::AlignLeft;
    }
    return result;
}

constexpr int kCheckSize = 16;
constexpr int kCellMargin = 2;

// The header view: the paint manager's hook runs after each section is drawn.
class ReportHeaderView : public QHeaderView
{
public:
    explicit ReportHeaderView(CXTPReportControl* control)
        : QHeaderView(Qt::Horizontal, control), control_(control)
    {
    }

    // The narrowest section in which no word of a word-breaking caption is
    // cut: its longest word, the margins and the sort arrow's room; 0 for a
    // caption drawn on one line.
    int WordFittingWidth(const CXTPReportColumn* column) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    // Word-breaking captions take the lines they need at the section's width.
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    // The width a word-breaking caption leaves for the sort arrow beside it.
    int ArrowRoom(const CXTPReportColumn* column) const;
    int ArrowWidth() const;

    CXTPReportControl* control_;
};

} // namespace toolkit::detail

// The view's model: one row per report row, one column per report column.
class ReportModel : public QAbstractItemModel
{
public:
    explicit ReportModel(CXTPReportControl* control) : QAbstractItemModel(control), control_(control) {}

    using QAbstractItemModel::beginInsertColumns;
    using QAbstractItemModel::beginResetModel;
    using QAbstractItemModel::endInsertColumns;
    using QAbstractItemModel::endResetModel;

    QModelIndex IndexFor(const CXTPReportRow* row, int column) const
    {
        return createIndex(row->childIndex_, column, const_cast<CXTPReportRow*>(row));
    }

    const std::vector<CXTPReportRow*>& ListOf(const QModelIndex& parent) const;

    QModelIndex index(int row, int column, const QModelIndex& parent) const override;

    QModelIndex parent(const QModelIndex& child) const override;

    int rowCount(const QModelIndex& parent) const override;

    int columnCount(const QModelIndex&) const override { return control_->columns_.GetCount(); }

    bool hasChildren(const QModelIndex& parent) const override { return rowCount(parent) > 0; }

    CXTPReportRecordItem* ItemAt(const QModelIndex& index, CXTPReportColumn** columnOut = nullptr) const;

    QVariant data(const QModelIndex& index, int role) const override;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    bool IsEditable(const QModelIndex& index) const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    QStringList mimeTypes() const override;

    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override;

    void ChangedAll();

    void Changed(const QModelIndex& index) { emit dataChanged(index, index); }

private:
    CXTPReportControl* control_;
};

// Paints a cell through the paint manager's hooks and edits it in place.
class ReportDelegate : public QStyledItemDelegate
{
public:
    explicit ReportDelegate(CXTPReportControl* control) : QStyledItemDelegate(control), control_(control) {}

    XTP_REPORTRECORDITEM_METRICS Metrics(CXTPReportRow* row, CXTPReportColumn* column,
                                         CXTPReportRecordItem* item) const;

    static QRect CheckRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override;

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // The text of the open editor taken into its cell, as Enter takes it;
    // false (the reason shown, the editor open with the text as typed) when
    // the control refuses it.
    bool Commit(QWidget* editor);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // The reason the control gives for refusing the editor's text; empty
    // when the text may be taken.
    QString Refusal(QWidget* editor) const;
    // Shows the reason over the open editor, which keeps the typed text.
    void Refuse(QWidget* editor, const QString& reason) const;

    CXTPReportControl* control_;
    mutable bool refusing_ = false;
};
