/*
 * Keeps each row's check state, image and entry pointer in item data and derives the drawn box and
 * icon from the first two. InsertItem sets up a row; a left press on the box and the Space key
 * both end in ToggleCheck, which writes the entry's m_shown flag and then the row. Expanding or
 * collapsing a row swaps its folder icon through the connections made in the constructor.
 */
#include "app/ReportsTreeCtrl.h"

#include "app/ReportsGroups.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

namespace {

// Roles above Qt::UserRole are free for applications, so these cannot collide with the ones Qt
// draws from.
constexpr int kCheckRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kEntryRole = Qt::UserRole + 3;

QIcon ImageIcon(int image)
{
    switch (image) {
    case CReportsTreeCtrl::kClosedFolderImage:
        return QIcon::fromTheme(QStringLiteral("folder"));
    case CReportsTreeCtrl::kOpenFolderImage:
        return QIcon::fromTheme(QStringLiteral("folder-open"));
    default:
        return QIcon::fromTheme(QStringLiteral("x-office-document"));
    }
}

} // namespace

CReportsTreeCtrl::CReportsTreeCtrl(QWidget* owner) : QTreeWidget(owner)
{
    setObjectName(QStringLiteral("ReportsTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { SetImage(item, kOpenFolderImage); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { SetImage(item, kClosedFolderImage); });
}

QTreeWidgetItem* CReportsTreeCtrl::InsertItem(const QString& text, int image, int /*selectedImage*/,
                                              int check, QTreeWidgetItem* parent, QTreeWidgetItem* after)
{
    QTreeWidgetItem* item = nullptr;
    // These constructors attach the new row to the tree, which then owns it. The row given as
    // after should be a child of the same parent.
    if (after != nullptr)
        item = parent != nullptr ? new QTreeWidgetItem(parent, after) : new QTreeWidgetItem(this, after);
    else
        item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    // The box is ours to step: the view does not toggle it by itself.
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    SetImage(item, image);
    SetCheck(item, check);
    return item;
}

int CReportsTreeCtrl::GetCheck(const QTreeWidgetItem* item) const
{
    // A row that never got a state holds an invalid QVariant here, which toInt() turns into 0, the
    // value of kNoCheck.
    return item != nullptr ? item->data(0, kCheckRole).toInt() : kNoCheck;
}

void CReportsTreeCtrl::SetCheck(QTreeWidgetItem* item, int check)
{
    if (item == nullptr)
        return;
    item->setData(0, kCheckRole, check);
    // Clearing the role removes the box altogether; Qt::Unchecked would still draw an empty one.
    if (check == kNoCheck)
        item->setData(0, Qt::CheckStateRole, QVariant());
    else
        item->setCheckState(0, check == kChecked ? Qt::Checked : Qt::Unchecked);
}

int CReportsTreeCtrl::GetImage(const QTreeWidgetItem* item) const
{
    return item != nullptr ? item->data(0, kImageRole).toInt() : -1;
}

void CReportsTreeCtrl::SetImage(QTreeWidgetItem* item, int image)
{
    item->setData(0, kImageRole, image);
    item->setIcon(0, ImageIcon(image));
}

void CReportsTreeCtrl::SetItemEntry(QTreeWidgetItem* item, CMenuData* entry)
{
    // The pointer is stored as an integer, so the entry must outlive its use through the row; a
    // null entry reads back as null.
    if (item != nullptr)
        item->setData(0, kEntryRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry)));
}

CMenuData* CReportsTreeCtrl::GetItemEntry(const QTreeWidgetItem* item) const
{
    return item != nullptr ? reinterpret_cast<CMenuData*>(item->data(0, kEntryRole).value<quintptr>())
                           : nullptr;
}

bool CReportsTreeCtrl::ToggleCheck(QTreeWidgetItem* item)
{
    const int check = GetCheck(item);
    if (check == kNoCheck)
        return false;
    const int next = check == kUnchecked ? kChecked : kUnchecked;
    // A row can have a box but no entry; then only the box changes.
    if (CMenuData* entry = GetItemEntry(item))
        entry->m_shown = next == kChecked ? 1 : 0;
    SetCheck(item, next);
    return true;
}

bool CReportsTreeCtrl::IsOnCheckBox(const QTreeWidgetItem* item, const QPoint& point) const
{
    if (item == nullptr || GetCheck(item) == kNoCheck)
        return false;
    // With a 13 pixel indicator and a margin of 2, the width is 13 + 2 * 2 + 2 = 19, so offsets 0
    // to 18 from the row's left edge count as the box.
    const QRect row = visualItemRect(item);
    // The box stands first in the row, one indicator wide with its margin.
    const int width = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
                      2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 2;
    return row.contains(point) && point.x() < row.left() + width;
}

void CReportsTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && IsOnCheckBox(item, event->position().toPoint())) {
        // The base handler is skipped for a press on the box, so the row has to be made current
        // here.
        setCurrentItem(item);
        ToggleCheck(item);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CReportsTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // Space is consumed even on a row without a box, where ToggleCheck changes nothing.
    if (event->key() == Qt::Key_Space && currentItem() != nullptr) {
        ToggleCheck(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
