/*
 * Shows folders and leaves with tick boxes and keeps three things in step: the ticked keys, a
 * state number on each item, and the folder pictures that mark where ticks lie. Setting the keys
 * empties the widget and rebuilds it from the node tree; a later toggle changes one item, then the
 * keys and the folders above it. The states are 0 for no box, 1 unticked, 2 ticked, 3 unticked and
 * disabled, 4 ticked and disabled. Items and nodes are matched by key alone.
 */
#include "app/CheckBoxTreeCtrl.h"

#include "app/ShellBitmaps.h"
#include "platform/mfc/BitmapResources.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// Each item carries its node's key, its state number and the index of its picture. OnItemExpanded
// picks the next picture from that index, since the icon itself does not tell which one it is.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kStateRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kUserKeyFloor = 2000000;

// Square images side by side on a green mask, stretched by the screen's
// resolution against 96 pixels per inch.
bool LoadImageList(int id, const char* name, std::vector<QIcon>& images)
{
    RegisterShellBitmaps();
    QImage strip = mfc::LoadBitmapResource(id);
    if (strip.isNull()) {
        mfc::AfxMessageBox(mfc::FormatResourceString(IDS_BITMAP_LOAD_FAILED, name), mfc::MB_ICONERROR);
        return false;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpiX = screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    if (dpiX != 96.0 || dpiY != 96.0) {
        // At 120 dots per inch a strip 16 pixels high becomes 16 * 120 / 96 = 20 pixels high.
        strip = strip.scaled(qRound(strip.width() * dpiX / 96.0), qRound(strip.height() * dpiY / 96.0),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Each picture is as wide as the strip is high, so a strip of 64 by 16 gives four, and a
    // narrower remainder is dropped. The null check above matters here too: with a size of 0 the
    // loop would not end.
    const int size = strip.height();
    images.clear();
    for (int x = 0; x + size <= strip.width(); x += size) {
        QPixmap image = QPixmap::fromImage(strip.copy(x, 0, size, size));
        image.setMask(image.createMaskFromColor(QColor(0, 255, 0), Qt::MaskInColor));
        images.emplace_back(image);
    }
    return true;
}

} // namespace

CCheckBoxTreeCtrl::CCheckBoxTreeCtrl(bool readOnly, QWidget* parent)
    : QTreeWidget(parent), m_readOnly(readOnly ? 1 : 0)
{
    setHeaderHidden(true);
    setColumnCount(1);
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnItemExpanded(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnItemExpanded(item, false); });
}

CCheckBoxTreeCtrl::~CCheckBoxTreeCtrl() = default;

bool CCheckBoxTreeCtrl::LoadImages()
{
    // Both lists are loaded before the results are combined, so a failure of the first does not
    // skip the second.
    const bool items = LoadImageList(IDB_FOLDERS, "IDB_FOLDERS", m_itemImages);
    const bool states = LoadImageList(IDB_CHKBOXS, "IDB_CHKBOXS", m_stateImages);
    m_firstImage = 0;
    return items && states;
}

void CCheckBoxTreeCtrl::InitTree()
{
    // The result is not needed: without pictures the tree is still filled, and SetItemImage sets
    // no icon.
    LoadImages();
    Populate();
    if (m_readOnly != 0) {
        QTreeWidgetItemIterator it(this);
        for (; *it != nullptr; ++it) {
            SetItemEnabled(*it, false);
        }
    }
}

int CCheckBoxTreeCtrl::ItemKey(const QTreeWidgetItem* item)
{
    return item != nullptr ? item->data(0, kKeyRole).toInt() : 0;
}

int CCheckBoxTreeCtrl::CheckState(const QTreeWidgetItem* item)
{
    return item != nullptr ? item->data(0, kStateRole).toInt() : 0;
}

int CCheckBoxTreeCtrl::ItemImage(const QTreeWidgetItem* item) const
{
    return item != nullptr ? item->data(0, kImageRole).toInt() : -1;
}

void CCheckBoxTreeCtrl::SetItemImage(QTreeWidgetItem* item, int image)
{
    // The index is recorded even when there is no picture for it, so the folder logic works the
    // same without images.
    item->setData(0, kImageRole, image);
    if (image >= 0 && image < static_cast<int>(m_itemImages.size())) {
        item->setIcon(0, m_itemImages[static_cast<std::size_t>(image)]);
    }
}

void CCheckBoxTreeCtrl::SetCheckState(QTreeWidgetItem* item, int state)
{
    item->setData(0, kStateRole, state);
    // State 0 sets no check value, which is why a folder inserted with it shows no box.
    if (HasCheckBoxes() && state >= 1 && state <= 4) {
        item->setCheckState(0, state == 2 || state == 4 ? Qt::Checked : Qt::Unchecked);
    }
    // Qt must not toggle the box itself. Ticks change only through the state number, and with this
    // flag left on, a press or the space bar would be handled a second time by the view.
    Qt::ItemFlags flags = item->flags() & ~Qt::ItemIsUserCheckable;
    if (state == 3 || state == 4) {
        flags &= ~Qt::ItemIsEnabled;
    } else {
        flags |= Qt::ItemIsEnabled;
    }
    item->setFlags(flags);
}

void CCheckBoxTreeCtrl::GetFolderImages(const CTreeItemInfo& node, QTreeWidgetItem* item)
{
    // The mark is worked out from the nodes and the ticked keys, because the item has no children
    // yet when InsertNode calls this.
    SetItemImage(item, SubtreeHasChecked(node.GetChildren()) ? ClosedMarkedFolder() : ClosedFolder());
}

QTreeWidgetItem* CCheckBoxTreeCtrl::InsertNode(QTreeWidgetItem* parent, const CTreeItemInfo& node)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(node.GetName()));
    item->setData(0, kKeyRole, node.GetKey());
    // Keys from 2000000 up are drawn in blue; 1999999 keeps the normal colour.
    if (node.GetKey() >= kUserKeyFloor) {
        item->setForeground(0, QColor(0, 0, 198));
    }
    if (parent != nullptr) {
        parent->addChild(item);
    } else {
        addTopLevelItem(item);
    }
    if (node.IsHeading()) {
        GetFolderImages(node, item);
        SetCheckState(item, 0);
        InsertNodes(item, node.GetChildren());
    } else {
        // Only leaves are looked up among the ticked keys; a folder's own key has no effect there.
        SetCheckState(item, IsKeyChecked(node.GetKey()) ? 2 : 1);
        // A leaf shows the first picture unless its tree gives another.
        SetItemImage(item, m_firstImage);
        GetLeafImages(node, item);
    }
    return item;
}

void CCheckBoxTreeCtrl::InsertNodes(QTreeWidgetItem* parent, const CTreeItemArray& nodes)
{
    for (const auto& node : nodes) {
        InsertNode(parent, *node);
    }
}

void CCheckBoxTreeCtrl::Populate()
{
    InsertNodes(nullptr, GetNodeTree());
}

void CCheckBoxTreeCtrl::SetCheckedKeys(const CLongVector& keys)
{
    // The keys are replaced before the rebuild because InsertNode reads them to set each tick.
    // Item pointers held from before this call are no longer valid, and the folders come back
    // collapsed.
    m_checkedKeys = keys;
    clear();
    InitTree();
}

void CCheckBoxTreeCtrl::Repopulate()
{
    clear();
    Populate();
}

// Searches depth first, folders included, and stops at the first match. The result points into the
// node tree and is good only as long as that tree is; on false, found is left untouched.
bool CCheckBoxTreeCtrl::FindNode(int key, const CTreeItemArray& nodes, const CTreeItemInfo*& found)
{
    for (const auto& node : nodes) {
        if (node->GetKey() == key) {
            found = node.get();
            return true;
        }
        if (node->IsHeading() && FindNode(key, node->GetChildren(), found)) {
            return true;
        }
    }
    return false;
}

QTreeWidgetItem* CCheckBoxTreeCtrl::FindItemByKey(int key, QTreeWidgetItem* start) const
{
    // No start means the whole tree. Otherwise the start item itself is tested before its
    // descendants, and a key that is nowhere gives null.
    if (start == nullptr) {
        for (int i = 0; i < topLevelItemCount(); ++i) {
            if (QTreeWidgetItem* found = FindItemByKey(key, topLevelItem(i))) {
                return found;
            }
        }
        return nullptr;
    }
    if (ItemKey(start) == key) {
        return start;
    }
    for (int i = 0; i < start->childCount(); ++i) {
        if (QTreeWidgetItem* found = FindItemByKey(key, start->child(i))) {
            return found;
        }
    }
    return nullptr;
}

bool CCheckBoxTreeCtrl::SubtreeHasChecked(const CTreeItemArray& nodes) const
{
    for (const auto& node : nodes) {
        // A folder counts only through the leaves below it, so an empty folder is never marked.
        if (node->IsHeading() ? SubtreeHasChecked(node->GetChildren()) : IsKeyChecked(node->GetKey())) {
            return true;
        }
    }
    return false;
}

void CCheckBoxTreeCtrl::SetItemEnabled(QTreeWidgetItem* item, bool enabled)
{
    // The tick survives the change: 2 becomes 4 and returns to 2, 1 becomes 3 and returns to 1.
    // The ticked keys are not touched.
    const int state = CheckState(item);
    const bool ticked = state == 2 || state == 4;
    SetCheckState(item, enabled ? (ticked ? 2 : 1) : (ticked ? 4 : 3));
}

// Enables or disables items and leaves their ticks alone. With startAtChildren it covers
// everything below the item; without it, the item, its later siblings and all below them. Starting
// at B among A, B and C reaches B and C but not A.
void CCheckBoxTreeCtrl::SetChildrenCheck(QTreeWidgetItem* item, bool startAtChildren, bool enabled)
{
    if (item == nullptr) {
        return;
    }
    QTreeWidgetItem* parent = item->parent();
    const int count = startAtChildren ? item->childCount()
                                      : (parent != nullptr ? parent->childCount() : topLevelItemCount());
    int first = 0;
    if (!startAtChildren) {
        first = parent != nullptr ? parent->indexOfChild(item) : indexOfTopLevelItem(item);
    }
    for (int i = first; i < count; ++i) {
        QTreeWidgetItem* sibling =
            startAtChildren ? item->child(i) : (parent != nullptr ? parent->child(i) : topLevelItem(i));
        // The recursion starts at the children, so siblings already covered by this loop are not
        // visited again.
        SetChildrenCheck(sibling, true, enabled);
        SetItemEnabled(sibling, enabled);
    }
}

void CCheckBoxTreeCtrl::ToggleItem(QTreeWidgetItem* item)
{
    const int state = CheckState(item);
    if (!HasCheckBoxes() || item == nullptr || state == 3 || state == 4) {
        return;
    }
    const bool tick = state != 2;
    SetCheckState(item, tick ? 2 : 1);
    // Ticking an item disables what lies below it, and unticking enables it again.
    SetChildrenCheck(item, true, !tick);
    const int key = ItemKey(item);
    QTreeWidgetItem* marked = item->parent();
    if (!tick) {
        // The key has to go first, since SubtreeHasChecked below looks at the remaining keys. If
        // folder A held only this tick and its parent also holds B with another, A loses its mark,
        // the climb stops at the parent, and the last loop marks the parent and upwards.
        RemoveCheckedKey(key);
        for (; marked != nullptr; marked = marked->parent()) {
            const CTreeItemInfo* node = nullptr;
            if (!FindNode(ItemKey(marked), GetNodeTree(), node) || SubtreeHasChecked(node->GetChildren())) {
                break;
            }
            SetItemImage(marked, OpenFolder());
        }
    } else {
        AddCheckedKey(key);
    }
    // The folder that still holds a ticked item, and every folder above it,
    // show the mark.
    for (; marked != nullptr; marked = marked->parent()) {
        SetItemImage(marked, OpenMarkedFolder());
    }
}

void CCheckBoxTreeCtrl::OnItemExpanded(QTreeWidgetItem* item, bool expanded)
{
    // Expanding everything reports leaves too; only folders change picture.
    if (item == nullptr || item->childCount() == 0) {
        return;
    }
    // The mark is carried across: a closed marked folder opens as an open marked one, and
    // collapsing turns it back.
    const int image = ItemImage(item);
    int next;
    if (expanded && image == ClosedFolder()) {
        next = OpenFolder();
    } else if (expanded && image == ClosedMarkedFolder()) {
        next = OpenMarkedFolder();
    } else {
        next = image == OpenMarkedFolder() ? ClosedMarkedFolder() : ClosedFolder();
    }
    SetItemImage(item, next);
}

namespace {

// Exposes the delegate's option set-up, so a press can be measured against
// the check box as the delegate draws it.
class OptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::initStyleOption;
};

} // namespace

bool CCheckBoxTreeCtrl::IsOnCheckBox(QTreeWidgetItem* item, QPoint point) const
{
    if (item == nullptr || !HasCheckBoxes()) {
        return false;
    }
    const QModelIndex index = indexFromItem(item);
    QStyleOptionViewItem option;
    // The view fills in the general options, then the delegate adds what belongs to this item,
    // including whether it has a box. The rectangle must be set before the style is asked, because
    // the box is placed inside it.
    initViewItemOption(&option);
    option.rect = visualRect(index);
    OptionDelegate delegate;
    delegate.initStyleOption(&option, index);
    const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    return box.contains(point);
}

void CCheckBoxTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // The right button only selects (and opens a context menu where there is one).
    const QPoint point = event->position().toPoint();
    if (QTreeWidgetItem* item = itemAt(point); item != nullptr && event->button() == Qt::LeftButton) {
        // This runs before the base class moves the selection, so the current item may still be
        // the previous one. The item pointer is not used afterwards.
        OnItemClicked(item, point);
    }
    QTreeWidget::mousePressEvent(event);
}

void CCheckBoxTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        QTreeWidgetItem* item = currentItem();
        const CTreeItemInfo* node = nullptr;
        // The space bar ticks as a press on the box does: through the same
        // virtual, so a page that records the change or asks first sees it.
        if (item != nullptr && FindNode(ItemKey(item), GetNodeTree(), node) && !node->IsHeading()) {
            ToggleCheck(item);
        }
    }
    // The base class gets every key, the space bar included, so moving around and selecting work
    // as in any Qt tree.
    QTreeWidget::keyPressEvent(event);
}
