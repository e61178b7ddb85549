/*
 * Shows a tree of items as a two-column view of captions and values, and lets the user change the
 * values in place. The model keeps no rows: it works them out from the items and the sort mode on
 * each call, so a change in which lines exist has to be followed by a reset. The delegate paints
 * the cells, opens the editors and offers the edited text straight to the item, past the model's
 * own write path. The grid joins view, model and delegate, keeps the divider between the columns,
 * and passes selection, expansion and sort changes to its owner's handler. A rebuild first
 * abandons the open editor and raises a flag that keeps the view's signals from reaching the
 * owner.
 */
#include "platform/toolkit/PropertyGrid.h"

#include "platform/mfc/WinApp.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- model

class GridModel : public QAbstractItemModel
{
public:
    // The grid is both the Qt parent and the source of the rows, so the model lives as long as the
    // grid's other children.
    explicit GridModel(CXTPPropertyGrid* grid) : QAbstractItemModel(grid), grid_(grid) {}

    using QAbstractItemModel::beginResetModel;
    using QAbstractItemModel::endResetModel;

    // The lines under a parent line (null: the top), as the sort mode shows them.
    std::vector<CXTPPropertyGridItem*> Lines(CXTPPropertyGridItem* parent) const
    {
        // The list is built afresh on each call and leaves hidden items out, so a row number
        // counts shown lines only: with children A, B (hidden) and C, A is row 0 and C is row 1.
        std::vector<CXTPPropertyGridItem*> lines;
        const auto add = [&lines](CXTPPropertyGridItems* items) {
            for (int i = 0; i < items->GetCount(); ++i) {
                if (!items->GetAt(i)->IsHidden()) {
                    lines.push_back(items->GetAt(i));
                }
            }
        };
        // In the flat modes the category headings are no lines at all; their children move up to
        // the top level.
        const bool flat = grid_->sort_ != toolkit::PropertySort::Categorized;
        if (parent != nullptr) {
            add(parent->GetChilds());
        } else if (!flat) {
            add(&grid_->categories_);
        } else {
            // A hidden category takes its children with it, even in the modes where its own
            // heading would not be shown.
            for (int c = 0; c < grid_->categories_.GetCount(); ++c) {
                CXTPPropertyGridItem* category = grid_->categories_.GetAt(c);
                if (!category->IsHidden()) {
                    add(category->GetChilds());
                }
            }
        }
        // The sort runs for whichever parent was asked for, so nested lines are ordered too. Being
        // stable, it leaves captions that differ only in case in the order they were added.
        if (flat && grid_->sort_ == toolkit::PropertySort::Alphabetical) {
            std::stable_sort(
                lines.begin(), lines.end(), [](CXTPPropertyGridItem* a, CXTPPropertyGridItem* b) {
                    return QString::compare(a->GetCaption(), b->GetCaption(), Qt::CaseInsensitive) < 0;
                });
        }
        return lines;
    }

    // The parent as the view sees it, which has to agree with Lines: in a flat mode an item's
    // category is not a line, so the item belongs to the top. Were the category returned, the view
    // would be given a parent that has no row.
    CXTPPropertyGridItem* LineParent(CXTPPropertyGridItem* item) const
    {
        CXTPPropertyGridItem* parent = item->GetParentItem();
        if (parent != nullptr && parent->IsCategory() && grid_->sort_ != toolkit::PropertySort::Categorized) {
            return nullptr;
        }
        return parent;
    }

    // Finds the row by searching the parent's current lines. The result is invalid for null and
    // for an item Lines leaves out. A hidden or closed ancestor is not looked for here in general;
    // IsRowVisible does that.
    QModelIndex IndexOf(CXTPPropertyGridItem* item, int column = 0) const
    {
        if (item == nullptr) {
            return {};
        }
        const std::vector<CXTPPropertyGridItem*> lines = Lines(LineParent(item));
        const auto found = std::find(lines.begin(), lines.end(), item);
        if (found == lines.end()) {
            return {};
        }
        // The index carries the item's pointer, which is how ItemOf gets back to the item. An
        // index must therefore not be used once its item is deleted.
        return createIndex(static_cast<int>(found - lines.begin()), column, item);
    }

    // An invalid index gives null, which Lines in turn reads as the top level.
    static CXTPPropertyGridItem* ItemOf(const QModelIndex& index)
    {
        return index.isValid() ? static_cast<CXTPPropertyGridItem*>(index.internalPointer()) : nullptr;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        const std::vector<CXTPPropertyGridItem*> lines = Lines(ItemOf(parent));
        if (row < 0 || row >= static_cast<int>(lines.size()) || column < 0 || column > 1) {
            return {};
        }
        return createIndex(row, column, lines[static_cast<size_t>(row)]);
    }

    // The parent is given in column 0, the only column that has children.
    QModelIndex parent(const QModelIndex& child) const override
    {
        CXTPPropertyGridItem* item = ItemOf(child);
        return item == nullptr ? QModelIndex() : IndexOf(LineParent(item));
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // Only the caption cell has children, as tree views expect; answering for the value cell
        // as well would offer the same rows twice.
        if (parent.isValid() && parent.column() != 0) {
            return 0;
        }
        return static_cast<int>(Lines(ItemOf(parent)).size());
    }

    int columnCount(const QModelIndex&) const override { return 2; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        CXTPPropertyGridItem* item = ItemOf(index);
        if (item == nullptr) {
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? item->GetCaption() : item->GetViewValue();
        case Qt::EditRole:
            // The raw value, where the display role gives the view value; the two may differ. The
            // in-place editor does not read this role but asks the item itself.
            return item->GetValue();
        case Qt::ToolTipRole:
            if (!item->GetTooltip().isEmpty()) {
                return item->GetTooltip();
            }
            // A long caption is cut at the divider: its tip shows it whole.
            if (index.column() == 0 && !item->GetCaption().isEmpty()) {
                return item->GetCaption();
            }
            return {};
        case Qt::FontRole:
            if (item->IsCategory()) {
                QFont font = grid_->font();
                font.setBold(true);
                return font;
            }
            return {};
        case Qt::ForegroundRole:
            // Only the value of a read-only item is greyed; its caption keeps the normal colour.
            if (item->GetReadOnly() && index.column() == 1) {
                return grid_->palette().color(QPalette::Disabled, QPalette::Text);
            }
            return {};
        case Qt::BackgroundRole:
            if (item->IsCategory()) {
                return grid_->palette().color(QPalette::Button);
            }
            return {};
        default:
            return {};
        }
    }

    // Only a value cell can be editable, which is why EditItem asks for column 1. A check-box row
    // passes this test too, but createEditor gives it no editor.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        CXTPPropertyGridItem* item = ItemOf(index);
        if (item == nullptr) {
            return Qt::NoItemFlags;
        }
        Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 1 && !item->IsCategory() && !item->GetReadOnly()) {
            result |= Qt::ItemIsEditable;
        }
        return result;
    }

    QVariant headerData(int, Qt::Orientation, int) const override { return {}; }

    // Repaints both cells of the item's row. An item without a row is passed over, so callers need
    // not check whether it is shown.
    void Changed(CXTPPropertyGridItem* item)
    {
        const QModelIndex first = IndexOf(item, 0);
        if (first.isValid()) {
            emit dataChanged(first, IndexOf(item, 1));
        }
    }

private:
    CXTPPropertyGrid* grid_;
};

// ---------------------------------------------------------------- editor and delegate

namespace {

// Shared by painting, hit testing, measuring and the editor's own buttons, so that a button keeps
// its width when the editor opens over the cell.
constexpr int kButtonWidth = 18;

// The in-place editor: an edit box, a choice list or a spin box, followed by
// the item's buttons other than the drop-down.
// A spin box that lets the user type a whole number outside its range: the
// item refuses it when the edit ends and says why, where a plain spin box
// would drop the keys unseen.
class TypingSpinBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

    QValidator::State validate(QString& input, int& pos) const override
    {
        // With a range of 0 to 100 the base class calls "250" invalid, which would block the key.
        // It fits the pattern below and becomes intermediate, so the text stays for the item to
        // judge. "2x" fits neither and is still blocked.
        const QValidator::State state = QSpinBox::validate(input, pos);
        if (state != QValidator::Invalid) {
            return state;
        }
        static const QRegularExpression whole(QStringLiteral("^\\s*-?[0-9]*\\s*$"));
        return whole.match(input).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
    }
};

// Holds at most one input: the constructor tries a spin box, then a list, then an edit box, and
// falls back to a plain label for an item that has only buttons. The input is the focus proxy, so
// focusing the editor focuses the input.
class InplaceEditor : public QWidget
{
public:
    InplaceEditor(CXTPPropertyGridItem* item, QWidget* parent) : QWidget(parent), item(item)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        const int flags = item->GetFlags();
        auto* number = dynamic_cast<CXTPPropertyGridItemNumber*>(item);
        if (number != nullptr && number->HasSpinButton()) {
            spin = new TypingSpinBox(this);
            // The range must be set before the value: a spin box clamps to the range it has, and a
            // new one runs from 0 to 99, so 150 would turn into 99.
            spin->setRange(number->GetSpinMinimum(), number->GetSpinMaximum());
            spin->setValue(static_cast<int>(number->GetNumber()));
            spin->setFrame(false);
            layout->addWidget(spin);
            setFocusProxy(spin);
        } else if ((flags & toolkit::kGridItemHasComboButton) && item->GetConstraints()->GetCount() > 0) {
            combo = new QComboBox(this);
            combo->setEditable((flags & toolkit::kGridItemHasEdit) && item->GetConstraintEdit());
            CXTPPropertyGridItemConstraints* constraints = item->GetConstraints();
            // A model of standard items lets a single entry be disabled; StepChoice later reads
            // that state to skip it.
            auto* model = new QStandardItemModel(combo);
            for (int i = 0; i < constraints->GetCount(); ++i) {
                auto* entry = new QStandardItem(constraints->GetAt(i)->GetText());
                entry->setData(QVariant::fromValue<qlonglong>(constraints->GetAt(i)->GetData()),
                               Qt::UserRole);
                entry->setEnabled(constraints->GetAt(i)->GetEnabled());
                model->appendRow(entry);
            }
            combo->setModel(model);
            const int current = constraints->FindConstraint(item->GetValue());
            combo->setCurrentIndex(current);
            // In an editable list the value is written over the chosen entry's text, so a value
            // that matches no entry is still shown as it is.
            if (combo->isEditable()) {
                combo->setEditText(item->GetValue());
            }
            layout->addWidget(combo);
            setFocusProxy(combo);
        } else if (flags & toolkit::kGridItemHasEdit) {
            edit = new QLineEdit(this);
            edit->setFrame(false);
            // A limit of zero or less means no limit, and the edit box keeps its own default.
            if (item->GetMaxLength() > 0) {
                edit->setMaxLength(item->GetMaxLength());
            }
            edit->setText(item->GetValue());
            layout->addWidget(edit);
            setFocusProxy(edit);
        } else {
            auto* label = new QLabel(item->GetViewValue(), this);
            layout->addWidget(label, 1);
        }
        CXTPPropertyGridInplaceButtons* buttons = item->GetInplaceButtons();
        for (int i = 0; i < buttons->GetCount(); ++i) {
            CXTPPropertyGridInplaceButton* button = buttons->GetAt(i);
            // The list draws an arrow of its own, so the item's drop-down button would be a second
            // one.
            if (button->GetID() == toolkit::kGridButtonCombo && combo != nullptr) {
                continue;
            }
            auto* tool = new QToolButton(this);
            if (button->IsOwnerDrawn()) {
                // An owner-drawn face is painted once into a picture when the editor opens; a
                // later change of the button shows only in the next editor.
                QPixmap face(kButtonWidth, 16);
                face.fill(Qt::transparent);
                QPainter painter(&face);
                button->Draw(&painter, face.rect(), button->GetEnabled());
                tool->setIcon(QIcon(face));
            } else {
                tool->setText(button->GetCaption().isEmpty() ? QStringLiteral("v") : button->GetCaption());
            }
            tool->setEnabled(button->GetEnabled());
            tool->setObjectName(QStringLiteral("InplaceButton%1").arg(button->GetID()));
            tool->setFixedWidth(kButtonWidth);
            // A press on a button leaves the focus, and with it the text being typed, in the
            // input.
            tool->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(tool);
            const int id = button->GetID();
            CXTPPropertyGridItem* owner = item;
            // The button is looked up again by its id at the time of the click, because the item's
            // buttons may have changed since the editor was built. One that is gone is ignored.
            QObject::connect(tool, &QToolButton::clicked, tool, [owner, id] {
                if (CXTPPropertyGridInplaceButton* pressed = owner->GetInplaceButtons()->Find(id)) {
                    owner->OnInplaceButtonDown(pressed);
                }
            });
        }
        // The cell's painted text lies beneath the editor and would show through without a filled
        // background.
        setAutoFillBackground(true);
    }

    // Null for the label form, which takes no input; callers have to allow for it.
    QWidget* Input() const
    {
        if (spin != nullptr) {
            return spin;
        }
        if (combo != nullptr) {
            return combo;
        }
        return edit;
    }

    // The label form returns the item's own value, so TryCommit finds nothing changed and lets the
    // editor close.
    QString Text() const
    {
        if (spin != nullptr) {
            return spin->cleanText();
        }
        if (combo != nullptr) {
            return combo->currentText();
        }
        return edit != nullptr ? edit->text() : item->GetValue();
    }

    CXTPPropertyGridItem* item;
    bool closing = false; // committed or cancelled: later events change nothing
    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    QSpinBox* spin = nullptr;
};

// A check-box row's value turned over, as a press on its box and the space
// bar both do: through the item's own change, so its owner hears of it.
bool ToggleCheckBox(CXTPPropertyGridItem* item)
{
    // The cast also gives null for a null item, so a caller may pass the current row unchecked.
    // False means that nothing was changed, and the caller can let the event go on.
    auto* boolean = dynamic_cast<CXTPPropertyGridItemBool*>(item);
    if (boolean == nullptr || boolean->GetCheckBoxState() < 0 || boolean->GetReadOnly()) {
        return false;
    }
    // The opposite state is handed over as text, the same form in which an editor delivers a
    // value.
    boolean->OnValueChanged(boolean->GetValueText(!boolean->GetBool()));
    return true;
}

} // namespace

// Paints the value cells, handles the mouse on them and owns the rules for opening, committing and
// closing an editor. The view creates and deletes the editor widget; open_ only watches it, and
// the editor's closing flag marks the time between the end of the edit and its deletion.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(CXTPPropertyGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    static QRect CheckRect(const QRect& cell)
    {
        // A box of 13 by 13 pixels, 2 from the left edge and centred in height: in a cell 21 high
        // it starts 4 pixels down. Painting and hit testing both use it.
        return QRect(cell.left() + 2, cell.top() + (cell.height() - 13) / 2, 13, 13);
    }

    // The buttons drawn at the right of a value cell, last button rightmost.
    static QRect ButtonRect(const QRect& cell, int position, int count)
    {
        // Positions count from the left, but the row of buttons ends at the cell's right edge.
        // With that edge at pixel 199 and two buttons, the first covers 164 to 181 and the second
        // 182 to 199.
        return QRect(cell.right() + 1 - (count - position) * kButtonWidth, cell.top(), kButtonWidth,
                     cell.height());
    }

    // Buttons appear on the selected row, or on each row when the grid shows them at all times; a
    // read-only item shows none.
    bool ShowsButtons(CXTPPropertyGridItem* item, const QStyleOptionViewItem& option) const
    {
        return !item->GetReadOnly() && item->GetInplaceButtons()->GetCount() > 0 &&
               (grid_->buttonsAlways_ || (option.state & QStyle::State_Selected));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CXTPPropertyGridItem* item = GridModel::ItemOf(index);
        if (item == nullptr || index.column() != 1) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        const int buttons = item->GetInplaceButtons()->GetCount();
        const bool showButtons = ShowsButtons(item, option);
        if (showButtons) {
            // The text gets a narrower cell, 36 pixels less for two buttons, so that a long value
            // is cut before the buttons instead of running under them.
            opt.rect.setRight(opt.rect.right() - buttons * kButtonWidth);
        }
        QStyledItemDelegate::paint(painter, opt, index);
        if (item->GetCheckBoxState() >= 0) {
            QStyleOptionButton check;
            // The full cell is used here, not the narrowed copy; editorEvent tests presses against
            // the same rectangle.
            check.rect = CheckRect(option.rect);
            check.state = (item->GetReadOnly() ? QStyle::State_None : QStyle::State_Enabled) |
                          (item->GetCheckBoxState() == 1 ? QStyle::State_On : QStyle::State_Off);
            grid_->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, grid_);
        }
        if (showButtons) {
            for (int i = 0; i < buttons; ++i) {
                QStyleOptionButton face;
                face.rect = ButtonRect(option.rect, i, buttons);
                const CXTPPropertyGridInplaceButton* button = item->GetInplaceButtons()->GetAt(i);
                const bool enabled = button->GetEnabled() && grid_->isEnabled();
                face.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) | QStyle::State_Raised;
                const QString caption = button->GetCaption();
                if (!button->IsOwnerDrawn()) {
                    face.text = caption.isEmpty() ? QStringLiteral("v") : caption;
                }
                grid_->style()->drawControl(QStyle::CE_PushButton, &face, painter, grid_);
                if (button->IsOwnerDrawn()) {
                    // The item's drawing code goes over the finished button face. Saving the
                    // painter keeps any pen, font or clip it sets from spilling into the next
                    // button or cell.
                    painter->save();
                    button->Draw(painter, face.rect, enabled);
                    painter->restore();
                }
            }
        }
    }

    // A value's cell holds its check box and its buttons beside its text.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        CXTPPropertyGridItem* item = GridModel::ItemOf(index);
        if (item == nullptr || index.column() != 1 || item->IsCategory()) {
            return size;
        }
        if (item->GetCheckBoxState() >= 0) {
            // An empty rectangle starts at 0, so the box ends at pixel 14 and the width added is
            // 16: the box with its margins.
            size.rwidth() += CheckRect(QRect()).right() + 2;
        }
        if (!item->GetReadOnly()) {
            // Room for the buttons is counted even while they are not drawn, so that the measured
            // width does not depend on which row is selected.
            size.rwidth() += item->GetInplaceButtons()->GetCount() * kButtonWidth;
        }
        return size;
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        CXTPPropertyGridItem* item = GridModel::ItemOf(index);
        if (item != nullptr && index.column() == 1 && event->type() == QEvent::MouseButtonPress &&
            !item->GetReadOnly()) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            const int count = item->GetInplaceButtons()->GetCount();
            for (int i = 0; i < count; ++i) {
                // A press counts for a button only where buttons are on show; elsewhere the same
                // spot is an ordinary part of the cell.
                if (ButtonRect(option.rect, i, count).contains(pos) &&
                    (grid_->buttonsAlways_ || grid_->GetSelectedItem() == item)) {
                    if (!item->GetInplaceButtons()->GetAt(i)->GetEnabled()) {
                        // The press on a disabled button is swallowed, so it does not act on the
                        // cell underneath.
                        return true;
                    }
                    item->OnInplaceButtonDown(item->GetInplaceButtons()->GetAt(i));
                    return true;
                }
            }
            if (item->GetCheckBoxState() >= 0 && CheckRect(option.rect).contains(pos)) {
                ToggleCheckBox(item);
                return true;
            }
        }
        if (item != nullptr && index.column() == 1 && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && OpenEditor() == nullptr &&
            !OnButtonOrCheck(item, option, static_cast<QMouseEvent*>(event)->position().toPoint())) {
            // One click on a value opens its editor, whether or not the row
            // was selected before (the press selected it).
            OpenLater(index);
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    // Tells whether a release ended on a button or the check box, whose press has its own meaning
    // and must not open the editor as well. The button area counts whether or not the buttons are
    // drawn at that moment.
    bool OnButtonOrCheck(CXTPPropertyGridItem* item, const QStyleOptionViewItem& option,
                         const QPoint& pos) const
    {
        const int count = item->GetInplaceButtons()->GetCount();
        for (int i = 0; i < count; ++i) {
            if (ButtonRect(option.rect, i, count).contains(pos)) {
                return true;
            }
        }
        return item->GetCheckBoxState() >= 0 && CheckRect(option.rect).contains(pos);
    }

    void OpenLater(const QModelIndex& index)
    {
        // The editor opens only once the release has been dealt with. By then the rows may have
        // been rebuilt, which makes a persistent index invalid, or the current row may have moved
        // on; in both cases nothing opens.
        QPersistentModelIndex target(index);
        QTreeView* view = grid_->view_;
        QTimer::singleShot(0, view, [view, target] {
            if (target.isValid() && view->currentIndex().row() == target.row() &&
                view->currentIndex().parent() == target.parent()) {
                view->edit(target);
            }
        });
    }

    // Builds the editor, or returns null for rows that have none: read-only items, headings and
    // check-box rows, which are toggled instead. The view calls this from edit(), so EditItem
    // learns the outcome through OpenEditor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        CXTPPropertyGridItem* item = GridModel::ItemOf(index);
        if (item == nullptr || item->GetReadOnly() || item->IsCategory() || item->GetCheckBoxState() >= 0) {
            return nullptr;
        }
        // An item without text or list can still open an editor when it has buttons; with neither
        // there is nothing to operate.
        if (!(item->GetFlags() & (toolkit::kGridItemHasEdit | toolkit::kGridItemHasComboButton)) &&
            item->GetInplaceButtons()->GetCount() == 0) {
            return nullptr;
        }
        auto* editor = new InplaceEditor(item, parent);
        // The method is const by Qt's signature, yet it has to remember the open editor and
        // install this delegate as an event filter, which takes a non-const object.
        GridDelegate* self = const_cast<GridDelegate*>(this);
        self->open_ = editor;
        if (QWidget* input = editor->Input()) {
            input->installEventFilter(self);
            // In an editable list the keys go to the line edit inside it, so that needs the filter
            // too.
            if (editor->combo != nullptr && editor->combo->lineEdit() != nullptr) {
                editor->combo->lineEdit()->installEventFilter(self);
            }
        }
        if (editor->edit != nullptr) {
            CXTPPropertyGrid* grid = grid_;
            // This signal comes from the user's typing only; setting the text from code does not
            // report an edit.
            QObject::connect(editor->edit, &QLineEdit::textEdited, editor, [grid, item](const QString&) {
                grid->Notify(toolkit::GridNotification::EditChanged, item);
            });
        }
        if (editor->combo != nullptr && !editor->combo->isEditable()) {
            // The signal comes only when the user picks an entry. StepChoice moves the choice from
            // code and so commits nothing. An editable list is left out here and waits for Enter
            // or for the focus to leave.
            QObject::connect(editor->combo, &QComboBox::activated, editor, [self, editor](int) {
                if (!editor->closing && self->TryCommit(editor)) {
                    self->Close(editor, QAbstractItemDelegate::NoHint);
                }
            });
        }
        return editor;
    }

    // The editor reads the item when it is built and TryCommit writes the text back, so both of
    // the view's transfer steps are empty. The base versions would go through the model's setData,
    // past the item's chance to refuse.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override
    {
        // The editor covers the whole value cell, painted buttons included, which is why it brings
        // buttons of its own.
        editor->setGeometry(option.rect);
    }

    // Offers the edited text to the item; false when it refused it.
    bool TryCommit(InplaceEditor* editor)
    {
        CXTPPropertyGridItem* item = editor->item;
        QString text = editor->Text();
        // Unchanged text is accepted without asking the item, so leaving an untouched editor
        // raises neither a refusal nor a change.
        if (text == item->GetValue()) {
            return true;
        }
        if (!item->OnAfterEdit(text)) {
            ShowRefusal(editor, item->GetRefusalText(text));
            return false;
        }
        // Compared again once the item has accepted: if text and value agree by now, no change is
        // reported.
        if (text != item->GetValue()) {
            item->OnValueChanged(text);
        }
        return true;
    }

    // Handles keys and focus for the editor's input. True swallows the event and false lets the
    // widget have it. The watched object may lie deeper than the editor's direct child, such as a
    // list's line edit, so the editor is found by climbing the parents.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* input = qobject_cast<QWidget*>(object);
        InplaceEditor* editor = nullptr;
        for (QWidget* w = input; w != nullptr; w = w->parentWidget()) {
            if ((editor = dynamic_cast<InplaceEditor*>(w)) != nullptr) {
                break;
            }
        }
        // Closing an editor takes its focus away and sends another event through here. Without
        // this test, Escape would be followed by a commit of the very text it cancelled.
        if (editor == nullptr || editor->closing) {
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter is swallowed whether the text was accepted or not, so that it does not
                // also act on the view. After a refusal the editor stays open with the focus back
                // in it.
                if (TryCommit(editor)) {
                    Close(editor, QAbstractItemDelegate::NoHint);
                } else {
                    RefocusLater(editor);
                }
                return true;
            case Qt::Key_Escape:
                // Closes without TryCommit, so the item keeps its value and is not asked.
                Close(editor, QAbstractItemDelegate::RevertModelCache);
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // An accepted text closes the editor with a hint that makes the view go on to the
                // next or previous cell; a refused one keeps the user where he is.
                if (TryCommit(editor)) {
                    Close(editor, key->key() == Qt::Key_Tab ? QAbstractItemDelegate::EditNextItem
                                                            : QAbstractItemDelegate::EditPreviousItem);
                } else {
                    RefocusLater(editor);
                }
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // Keys in an open editor stay in it: in a closed list they move
                // its choice, which Enter or leaving the cell takes (the list's
                // own handling took the choice at once, closed the editor and
                // let the next key move the page's list); elsewhere they do
                // nothing rather than reach the rows around. Alt+Down opens
                // the list as usual.
                if ((key->modifiers() & Qt::AltModifier) != 0)
                    return false;
                if (editor->combo != nullptr && !editor->combo->view()->isVisible())
                    StepChoice(editor->combo, key->key());
                // A spin box still gets the key and steps its number with it; for the other inputs
                // the key ends here.
                return editor->spin == nullptr;
            default:
                return false;
            }
        }
        if (event->type() == QEvent::FocusOut) {
            // By now this is the widget receiving the focus. A move within the editor, as from a
            // list to its line edit, does not end the edit; no focus widget at all counts as
            // leaving.
            QWidget* focus = QApplication::focusWidget();
            if (focus != nullptr && editor->isAncestorOf(focus)) {
                return false;
            }
            if (editor->combo != nullptr && editor->combo->view()->isVisible()) {
                return false; // the list took the focus
            }
            if (TryCommit(editor)) {
                Close(editor, QAbstractItemDelegate::NoHint);
                return false;
            }
            RefocusLater(editor);
            // A spin box would put its last number back on losing the focus:
            // the refused text stays, as the reason beneath it says.
            return editor->spin != nullptr;
        }
        return false;
    }

    void Close(InplaceEditor* editor, QAbstractItemDelegate::EndEditHint hint)
    {
        // The owner may have rebuilt the rows while the value was taken:
        // the view dropped its editor with them and closes it no more.
        if (editor->closing)
            return;
        // The flag has to be up before the signal: the view reacts by taking the editor away, and
        // the focus event this causes comes back to eventFilter.
        editor->closing = true;
        emit closeEditor(editor, hint);
    }

    // The items are going away: an open editor takes nothing more.
    void Abandon()
    {
        // Called before rows or items are dropped. The editor may live a little longer and lose
        // its focus then; with the flag up it no longer touches its item, which may already be
        // deleted.
        if (auto* editor = dynamic_cast<InplaceEditor*>(open_.data())) {
            editor->closing = true;
        }
    }

    // The editor on screen; null when none is open.
    QWidget* OpenEditor() const
    {
        // The view may delete an ended editor only later, so the pointer alone does not tell
        // whether an edit is running; one marked closing counts as none.
        auto* editor = dynamic_cast<InplaceEditor*>(open_.data());
        return editor == nullptr || editor->closing ? nullptr : editor;
    }

private:
    // Moves a closed list's choice to the next enabled entry the key names,
    // without taking it.
    static void StepChoice(QComboBox* combo, int key)
    {
        const int count = combo->count();
        const bool down = key == Qt::Key_Down || key == Qt::Key_PageDown;
        // A page moves one entry less than the list shows at once, but at least one: with 10
        // visible entries it is 9.
        const int steps =
            key == Qt::Key_PageUp || key == Qt::Key_PageDown ? std::max(1, combo->maxVisibleItems() - 1) : 1;
        int chosen = combo->currentIndex();
        int index = chosen;
        for (int moved = 0; moved < steps;) {
            // Disabled entries are passed without counting as a step: with A, B (disabled) and C,
            // Down from A lands on C. At either end the walk stops and keeps the last enabled
            // entry it met, so a page near the end moves as far as it can.
            index += down ? 1 : -1;
            if (index < 0 || index >= count)
                break;
            if (combo->model()->flags(combo->model()->index(index, combo->modelColumn())) &
                Qt::ItemIsEnabled) {
                chosen = index;
                ++moved;
            }
        }
        if (chosen != combo->currentIndex())
            combo->setCurrentIndex(chosen);
    }

    // The edit stays open with the refused text; the reason stands beneath.
    static void ShowRefusal(InplaceEditor* editor, const QString& reason)
    {
        // The label form has no input, so the editor itself carries the tip.
        QWidget* anchor = editor->Input() != nullptr ? editor->Input() : editor;
        QToolTip::showText(anchor->mapToGlobal(QPoint(0, anchor->height())), reason, anchor);
    }

    static void RefocusLater(InplaceEditor* editor)
    {
        QWidget* input = editor->Input();
        if (input == nullptr) {
            return;
        }
        // The focus is set at once and again after the current event. When this runs from a
        // focus-out event, the change under way may still give the focus to another widget, and
        // the second call brings it back. The timer is tied to the input and lapses if that is
        // deleted.
        input->setFocus();
        QTimer::singleShot(0, input, [input] { input->setFocus(); });
    }

    CXTPPropertyGrid* grid_;
    // Clears itself when the view deletes the editor.
    QPointer<QWidget> open_;
};

// ---------------------------------------------------------------- grid

CXTPPropertyGrid::CXTPPropertyGrid(QWidget* parent)
    : QWidget(parent), view_(new QTreeView(this)), model_(new GridModel(this)),
      delegate_(new GridDelegate(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(view_, 1);
    help_ = new QWidget(this);
    auto* helpLayout = new QVBoxLayout(help_);
    helpLayout->setContentsMargins(4, 2, 4, 2);
    helpCaption_ = new QLabel(help_);
    QFont bold = helpCaption_->font();
    bold.setBold(true);
    helpCaption_->setFont(bold);
    helpText_ = new QLabel(help_);
    helpText_->setWordWrap(true);
    helpText_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    helpLayout->addWidget(helpCaption_);
    helpLayout->addWidget(helpText_, 1);
    help_->setMinimumHeight(60);
    help_->setVisible(false);
    layout->addWidget(help_);

    // The values' column stretches over the rest of the grid; it keeps no
    // width of its own beyond the least a column has, so a grid sized to its
    // captions and short values (check boxes) scrolls no way sideways.
    view_->header()->setDefaultSectionSize(view_->header()->minimumSectionSize());
    // setModel gives the view a new selection model, so the selection signal further down can be
    // connected only after this line.
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    view_->setHeaderHidden(true);
    view_->setRootIsDecorated(true);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view starts an edit by itself only on its platform edit key. Single clicks come through
    // the delegate's release handling and F2 through the event filter.
    view_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // The double-click handler below opens and closes rows itself; if the view did so too, the two
    // would undo each other.
    view_->setExpandsOnDoubleClick(false);
    view_->header()->setStretchLastSection(true);

    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        UpdateDescription();
        // A rebuild loses the current row and sets it again; the owner is not told of that, though
        // the description is kept up to date.
        if (!rebuilding_) {
            Notify(toolkit::GridNotification::SelectionChanged, GetSelectedItem());
        }
    });
    const auto expansion = [this](const QModelIndex& index, bool expanded) {
        CXTPPropertyGridItem* item = GridModel::ItemOf(index);
        // Only a real change gets past this test. During a rebuild the view is merely being
        // brought in line with the items' own flags, and that is no news for the owner.
        if (item == nullptr || rebuilding_ || item->expanded_ == expanded) {
            return;
        }
        item->expanded_ = expanded;
        PlaceValueWidgets();
        Notify(toolkit::GridNotification::ItemExpandChanged, item);
    };
    connect(view_, &QTreeView::expanded, this, [expansion](const QModelIndex& i) { expansion(i, true); });
    connect(view_, &QTreeView::collapsed, this, [expansion](const QModelIndex& i) { expansion(i, false); });
    // Widgets tied to rows do not scroll with them by themselves in general, so the items are told
    // to look at their place again.
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { NotifyIndexChanged(); });
    connect(view_->header(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        // Only the user's drag of the divider (the header is hidden) sets
        // the user's share; the view sizing its columns itself, as its rows
        // are opened, closed or rebuilt, is put back to the divider's share,
        // or a caption column fitted to rows since closed would stay as
        // narrow once they open again.
        if (section == 0 && !applyingDivider_ && !draggingDivider_)
            QTimer::singleShot(0, this, [this] { ApplyDivider(); });
        NotifyIndexChanged();
    });
    // The column is sized when the view's viewport has its laid-out width,
    // and the user drags the divider on the viewport.
    view_->viewport()->installEventFilter(this);
    // The viewport gets the mouse and resize events, the view itself the keys, so both are watched
    // by the same filter.
    view_->installEventFilter(this);
    // Without tracking, mouse moves arrive only while a button is down, and the cursor could not
    // change on nearing the divider.
    view_->viewport()->setMouseTracking(true);
    connect(view_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        CXTPPropertyGridItem* item = GridModel::ItemOf(index);
        if (item == nullptr) {
            return;
        }
        // A heading reacts over its whole width, an item with children only on its caption; a
        // double click on a value goes to the item.
        if (item->IsCategory() || (index.column() == 0 && item->HasChilds())) {
            item->IsExpanded() ? item->Collapse() : item->Expand();
            return;
        }
        item->OnLButtonDblClk();
    });
}

CXTPPropertyGrid::~CXTPPropertyGrid()
{
    // The items are members and are destroyed before the base class deletes the view. Taking the
    // model away first means that the view holds no index with a pointer to a dead item.
    delegate_->Abandon();
    view_->setModel(nullptr);
}

CXTPPropertyGridItem* CXTPPropertyGrid::AddCategory(const QString& caption)
{
    auto* category = new CXTPPropertyGridItemCategory(caption);
    // Set directly rather than through Expand, so a new category starts open without a
    // notification to the owner.
    category->expanded_ = true;
    categories_.items_.emplace_back(category);
    category->Attach(this);
    Refresh();
    return category;
}

void CXTPPropertyGrid::ResetContent()
{
    // The order matters: the editor is cut off from its item first, and the items are cleared
    // between the start and the end of the reset, so the view does not work with rows whose items
    // are gone.
    delegate_->Abandon();
    rebuilding_ = true;
    model_->beginResetModel();
    categories_.items_.clear();
    model_->endResetModel();
    rebuilding_ = false;
    UpdateDescription();
}

void CXTPPropertyGrid::Refresh()
{
    // The reset clears the current index, so the selected item has to be fetched before it.
    CXTPPropertyGridItem* selected = GetSelectedItem();
    // The view drops its open editor with the rows it shows.
    delegate_->Abandon();
    rebuilding_ = true;
    // Nothing changes between the two calls: the model derives its rows from the items anyway, and
    // the reset only makes the view ask for them again.
    model_->beginResetModel();
    model_->endResetModel();
    ApplyExpansion();
    if (selected != nullptr) {
        const QModelIndex index = model_->IndexOf(selected);
        // A selected item that has lost its line, for instance by being hidden, leaves the grid
        // without a selection. The owner gets no notification of that while the rebuild flag is
        // up.
        if (index.isValid()) {
            view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        }
    }
    rebuilding_ = false;
    // The reset also dropped the widgets set on value cells, so they are created again for the
    // rows now open.
    PlaceValueWidgets();
    UpdateDescription();
}

void CXTPPropertyGrid::ApplyExpansion()
{
    // A reset makes the view forget which rows are open and which span both columns. This walk
    // sets both again from the items, going into closed rows too, so that their inner rows are
    // right when they are opened.
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = 0; row < model_->rowCount(parent); ++row) {
            const QModelIndex index = model_->index(row, 0, parent);
            CXTPPropertyGridItem* item = GridModel::ItemOf(index);
            if (item->IsCategory()) {
                view_->setFirstColumnSpanned(row, parent, true);
            }
            view_->setExpanded(index, item->IsExpanded());
            pending.push_back(index);
        }
    }
}

void CXTPPropertyGrid::PlaceValueWidgets()
{
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        // A row counts as shown when its own parent is open. A widget that already exists is left
        // alone, so the call can be repeated after each expansion change.
        const bool shown = !parent.isValid() || view_->isExpanded(parent);
        for (int row = 0; row < model_->rowCount(parent); ++row) {
            const QModelIndex index = model_->index(row, 0, parent);
            const QModelIndex value = model_->index(row, 1, parent);
            CXTPPropertyGridItem* item = GridModel::ItemOf(index);
            QWidget* current = view_->indexWidget(value);
            if (shown && current == nullptr) {
                if (QWidget* widget = item->CreateValueWidget(view_->viewport())) {
                    view_->setIndexWidget(value, widget);
                }
            } else if (!shown && current != nullptr) {
                view_->setIndexWidget(value, nullptr); // deletes it
            }
            pending.push_back(index);
        }
    }
    // New or moved widgets change the layout, so the items are told last, when the cells are
    // settled.
    NotifyIndexChanged();
}

void CXTPPropertyGrid::NotifyIndexChanged()
{
    // Walks the items rather than the rows, so hidden and collapsed ones hear of it too and can
    // react to having no place on screen; GetItemRect gives them an empty rectangle.
    std::vector<CXTPPropertyGridItem*> pending;
    for (int i = 0; i < categories_.GetCount(); ++i) {
        pending.push_back(categories_.GetAt(i));
    }
    while (!pending.empty()) {
        CXTPPropertyGridItem* item = pending.back();
        pending.pop_back();
        item->OnIndexChanged();
        for (int i = 0; i < item->GetChilds()->GetCount(); ++i) {
            pending.push_back(item->GetChilds()->GetAt(i));
        }
    }
}

void CXTPPropertyGrid::ItemChanged(CXTPPropertyGridItem* item)
{
    if (item != nullptr) {
        model_->Changed(item);
        if (item->IsSelected()) {
            UpdateDescription();
        }
    }
}

// Both ways of opening a row meet here. The view's signal normally sets the flag and notifies,
// after which the test below finds nothing left to do. An item without a row causes no signal, so
// its flag and notification are handled here. The owner hears of a change once either way.
void CXTPPropertyGrid::ItemExpansion(CXTPPropertyGridItem* item, bool expanded)
{
    const QModelIndex index = model_->IndexOf(item);
    if (index.isValid()) {
        view_->setExpanded(index, expanded); // tells the owner through the view's signal
    }
    if (item->expanded_ != expanded) {
        item->expanded_ = expanded;
        Notify(toolkit::GridNotification::ItemExpandChanged, item);
    }
}

CXTPPropertyGridItem* CXTPPropertyGrid::GetSelectedItem() const
{
    return GridModel::ItemOf(view_->currentIndex());
}

bool CXTPPropertyGrid::SetCurSel(int line)
{
    QModelIndex index = model_->index(0, 0, {});
    for (int i = 0; i < line && index.isValid(); ++i) {
        index = view_->indexBelow(index);
    }
    if (!index.isValid() || line < 0) {
        return false;
    }
    view_->selectionModel()->setCurrentIndex(index,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

int CXTPPropertyGrid::GetCurSel() const
{
    // Moved to the caption column because the walk compares whole indexes, and an index in the
    // value column would match none of them. The count is the one SetCurSel takes; -1 means no
    // current row.
    const QModelIndex current = view_->currentIndex().siblingAtColumn(0);
    if (!current.isValid()) {
        return -1;
    }
    int line = 0;
    for (QModelIndex index = model_->index(0, 0, {}); index.isValid();
         index = view_->indexBelow(index), ++line) {
        if (index == current) {
            return line;
        }
    }
    return -1;
}

bool CXTPPropertyGrid::EditItem(CXTPPropertyGridItem* item)
{
    const QModelIndex index = model_->IndexOf(item, 1);
    if (!index.isValid() || !(model_->flags(index) & Qt::ItemIsEditable)) {
        return false;
    }
    // The row becomes current before the edit starts. The view may still get no editor, as for a
    // check-box row, so the result is read from the delegate.
    view_->setCurrentIndex(index);
    view_->edit(index);
    return delegate_->OpenEditor() != nullptr;
}

void CXTPPropertyGrid::ShowHelp(bool show)
{
    help_->setVisible(show);
}

bool CXTPPropertyGrid::IsHelpVisible() const
{
    // Asks for the pane's own setting, not whether it is on screen, so the answer is right even
    // before the grid is shown.
    return !help_->isHidden();
}

void CXTPPropertyGrid::SetViewDivider(double ratio)
{
    // Kept between 0.05 and 0.95 so that neither column vanishes: 0.99 becomes 0.95.
    divider_ = std::clamp(ratio, 0.05, 0.95);
    ApplyDivider();
}

void CXTPPropertyGrid::SetUserDivider(double ratio, bool store)
{
    // A value above zero takes precedence over fitting the column to its captions, so this call
    // ends the automatic fit.
    userDivider_ = std::clamp(ratio, 0.05, 0.95);
    ApplyDivider();
    mfc::CWinApp* app = mfc::AfxGetApp();
    // Saved only on request and only under a name; drags in progress and values just loaded pass
    // false. Four decimals are written, so a third is stored as 0.3333.
    if (store && !dividerName_.isEmpty() && app != nullptr) {
        app->WriteProfileString(kDividerProfileSection, dividerName_.toStdString(),
                                QString::number(userDivider_, 'f', 4).toStdString());
    }
}

void CXTPPropertyGrid::KeepViewDivider(const QString& name)
{
    dividerName_ = name;
    mfc::CWinApp* app = mfc::AfxGetApp();
    if (name.isEmpty() || app == nullptr) {
        return;
    }
    bool ok = false;
    const double stored =
        QString::fromStdString(app->GetProfileString(kDividerProfileSection, name.toStdString()))
            .toDouble(&ok);
    // A share the grid could not have written is passed over.
    if (ok && stored >= 0.05 && stored <= 0.95) {
        // Applied without storing, as it has just been read. A missing or unreadable entry fails
        // the conversion and leaves the divider as it was.
        SetUserDivider(stored, false);
    }
}

int CXTPPropertyGrid::GetWidthForWholeTexts() const
{
    if (dividerFitsCaptions_ && userDivider_ <= 0)
        return GetWidthForCaptionsAndValues();
    // The clamp also keeps both divisions below away from zero.
    const double divider = std::clamp(GetViewDivider(), 0.05, 0.95);
    // The tree's own measure (its indentation included), through the view's public face.
    const QAbstractItemView* lines = view_;
    const int captions = lines->sizeHintForColumn(0);
    const int values = lines->sizeHintForColumn(1);
    // Each column must fit within its share of the whole. With captions of 100, values of 120 and
    // a divider at 0.4, the needs are 250 and 200, so the width is 250 before frame and scroll
    // bar.
    const int whole = static_cast<int>(std::ceil(std::max(captions / divider, values / (1 - divider))));
    return whole + 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width();
}

int CXTPPropertyGrid::GetWidthForCaptionsAndValues() const
{
    const QAbstractItemView* lines = view_;
    // The view measures the lines shown (scrolled out of sight or not) but
    // passes over the headings, which span both columns.
    // A column is never narrower than the header lets it be (the values of
    // check boxes alone measure less).
    const int least = view_->header()->minimumSectionSize();
    // The columns share the width side by side, while a heading has it to itself: columns of 80
    // and 60 with a heading of 170 give 170.
    const int texts =
        std::max(std::max(lines->sizeHintForColumn(0), least) + std::max(lines->sizeHintForColumn(1), least),
                 GetWidthForHeadings());
    return texts + 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width();
}

int CXTPPropertyGrid::GetWidthForHeadings() const
{
    int widest = 0;
    QStyleOptionViewItem option;
    option.initFrom(view_);
    option.font = view_->font();
    // Each entry pairs a parent with the level of its children, because the indentation grows with
    // the depth and the delegate's measure does not include it.
    std::vector<std::pair<QModelIndex, int>> pending{{QModelIndex(), 0}};
    while (!pending.empty()) {
        const auto [parent, level] = pending.back();
        pending.pop_back();
        // Rows in a closed parent are not on show and must not widen the grid.
        if (parent.isValid() && !view_->isExpanded(parent)) {
            continue;
        }
        for (int row = 0; row < model_->rowCount(parent); ++row) {
            const QModelIndex index = model_->index(row, 0, parent);
            if (view_->isFirstColumnSpanned(row, parent)) {
                const int indent = (level + (view_->rootIsDecorated() ? 1 : 0)) * view_->indentation();
                widest = std::max(widest, indent + delegate_->sizeHint(option, index).width());
            }
            pending.emplace_back(index, level + 1);
        }
    }
    return widest;
}

void CXTPPropertyGrid::FitDividerToCaptions()
{
    // The fit stays in force: ApplyDivider measures the captions again on each call until the
    // user's own share is set.
    dividerFitsCaptions_ = true;
    ApplyDivider();
}

void CXTPPropertyGrid::ApplyDivider()
{
    // Resizing the section sends the header's signal at once. The flag keeps the handler from
    // scheduling this method again for its own change.
    applyingDivider_ = true;
    const int room = view_->viewport()->width();
    int captions = static_cast<int>(room * GetViewDivider());
    if (dividerFitsCaptions_ && userDivider_ <= 0) {
        const QAbstractItemView* lines = view_;
        // Even the longest caption leaves the values a twentieth of the room: at a width of 200
        // the captions get 190 at most.
        captions = std::min(lines->sizeHintForColumn(0), static_cast<int>(room * 0.95));
    }
    view_->header()->resizeSection(0, captions);
    applyingDivider_ = false;
}

bool CXTPPropertyGrid::NearDivider(int x) const
{
    // Three pixels to either side count, so a divider at 120 is caught from 117 to 123.
    return std::abs(x - view_->header()->sectionSize(0)) <= 3;
}

void CXTPPropertyGrid::SetPropertySort(toolkit::PropertySort sort)
{
    if (sort_ == sort) {
        return;
    }
    sort_ = sort;
    // The rows are rebuilt before the owner is told, so a handler that asks for lines gets the new
    // order.
    Refresh();
    Notify(toolkit::GridNotification::SortChanged, nullptr);
}

void CXTPPropertyGrid::ShowInplaceButtonsAlways(bool always)
{
    buttonsAlways_ = always;
    // A repaint is enough, since the size hints count the buttons in either case.
    view_->viewport()->update();
}

long CXTPPropertyGrid::Notify(toolkit::GridNotification code, CXTPPropertyGridItem* item)
{
    // Without a handler the answer is 0.
    return notify_ ? notify_(code, item) : 0;
}

void CXTPPropertyGrid::UpdateDescription()
{
    const CXTPPropertyGridItem* item = GetSelectedItem();
    helpCaption_->setText(item == nullptr ? QString() : item->GetCaption());
    helpText_->setText(item == nullptr ? QString() : item->GetDescription());
}

void CXTPPropertyGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    NotifyIndexChanged();
}

bool CXTPPropertyGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // F2 edits the value of the row the keyboard is on, whichever of its
        // two cells is current (arrow keys leave the caption's).
        CXTPPropertyGridItem* item = GridModel::ItemOf(view_->currentIndex());
        // When the row cannot be edited the key is not swallowed and goes on to the view.
        if (item != nullptr && EditItem(item)) {
            return true;
        }
    }
    // The toggle is the last part of the condition and takes effect there, so it runs only for a
    // plain space. On a row without a check box it gives false and the view handles the key.
    if (watched == view_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        (static_cast<QKeyEvent*>(event)->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        ToggleCheckBox(GridModel::ItemOf(view_->currentIndex()))) {
        // The space bar on a check-box row ticks it, whichever of its cells is current.
        return true;
    }
    if (watched != view_->viewport()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Resize:
        // The grid's own resize comes before its layout has sized the view.
        ApplyDivider();
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The press is swallowed, so taking hold of the divider does not select the row beneath
        // it.
        if (mouse->button() == Qt::LeftButton && NearDivider(mouse->position().toPoint().x())) {
            draggingDivider_ = true;
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = mouse->position().toPoint().x();
        const int width = view_->viewport()->width();
        // A zero width would leave no share to compute. At x = 90 in a width of 300 the share is
        // 0.3; a drag past the edge is clamped by SetUserDivider.
        if (draggingDivider_ && width > 0) {
            // Stored once, when the user lets go.
            SetUserDivider(static_cast<double>(x) / width, false);
            return true;
        }
        if (NearDivider(x)) {
            view_->viewport()->setCursor(Qt::SplitHCursor);
        } else {
            view_->viewport()->unsetCursor();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (draggingDivider_) {
            draggingDivider_ = false;
            // The moves have already set the share; this call writes it to the profile.
            SetUserDivider(GetViewDivider(), true);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Whether the item has a line that is not inside a closed or hidden parent; being scrolled out of
// sight does not matter. The whole chain of parents is walked because a valid index alone says
// nothing about closed ones.
bool CXTPPropertyGridItem::IsRowVisible() const
{
    if (grid_ == nullptr || hidden_) {
        return false;
    }
    for (const CXTPPropertyGridItem* parent = parent_; parent != nullptr; parent = parent->parent_) {
        if (parent->hidden_) {
            return false;
        }
        // A closed category hides its children only where its heading is a line. In the flat modes
        // they stand at the top and its state has no effect.
        if (!parent->expanded_ &&
            !(parent->category_ && grid_->sort_ != toolkit::PropertySort::Categorized)) {
            return false;
        }
    }
    return grid_->model_->IndexOf(const_cast<CXTPPropertyGridItem*>(this)).isValid();
}

// In the viewport's coordinates, and empty when the row is not visible, so a caller can test the
// result rather than ask first.
QRect CXTPPropertyGridItem::GetItemRect() const
{
    if (!IsRowVisible()) {
        return {};
    }
    auto* self = const_cast<CXTPPropertyGridItem*>(this);
    const QRect caption = grid_->view_->visualRect(grid_->model_->IndexOf(self, 0));
    const QRect value = grid_->view_->visualRect(grid_->model_->IndexOf(self, 1));
    // The row from the view's left edge, under the tree's indentation.
    return QRect(QPoint(0, caption.top()),
                 QPoint(std::max(caption.right(), value.right()), caption.bottom()));
}

QRect CXTPPropertyGridItem::GetValueRect() const
{
    if (!IsRowVisible()) {
        return {};
    }
    return grid_->view_->visualRect(grid_->model_->IndexOf(const_cast<CXTPPropertyGridItem*>(this), 1));
}

int CXTPPropertyGridItem::GetIndent() const
{
    int indent = 0;
    // The category counts as a level: an item directly in one has indent 1, and its own child 2.
    for (const CXTPPropertyGridItem* parent = parent_; parent != nullptr; parent = parent->parent_) {
        ++indent;
    }
    return category_ ? 0 : indent;
}

void CXTPPropertyGridItem::Select()
{
    if (grid_ == nullptr) {
        return;
    }
    const QModelIndex index = grid_->model_->IndexOf(this);
    // Does nothing for an item without a line. Otherwise the selection signal updates the
    // description and tells the owner, just as a click does.
    if (index.isValid()) {
        grid_->view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
    }
}
