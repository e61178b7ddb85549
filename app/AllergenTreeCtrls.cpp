#include "app/AllergenTreeCtrls.h"

#include <QSignalBlocker>

#include <algorithm>

namespace {

constexpr int kEnglish = 1;

// A leaf's English allergen description, when it has one.
void NameByDescription(const CTreeItemInfo& node, QTreeWidgetItem* item)
{
    if (node.IsHeading() || item == nullptr) {
        return;
    }
    if (const auto* group = dynamic_cast<const CBaseFoodGroupInfo*>(&node)) {
        const std::string description = group->GetAllergenDescription(kEnglish);
        if (!description.empty()) {
            item->setText(0, QString::fromStdString(description));
        }
    }
}

bool IsHeadingItem(const QTreeWidgetItem* item)
{
    return item->childCount() > 0 || item->data(0, Qt::UserRole + 3).toBool();
}

} // namespace

namespace {

void SortChildren(QTreeWidget* tree, QTreeWidgetItem* item)
{
    std::vector<QTreeWidgetItem*> children;
    const int count = item != nullptr ? item->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        children.push_back(item != nullptr ? item->child(i) : tree->topLevelItem(i));
    }
    // Folders keep their places; each run of leaves between them is ordered by
    // name, equal names by key.
    auto byNameThenKey = [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const int names = QString::compare(a->text(0), b->text(0));
        return names != 0 ? names < 0 : CCheckBoxTreeCtrl::ItemKey(a) < CCheckBoxTreeCtrl::ItemKey(b);
    };
    std::vector<QTreeWidgetItem*> sorted = children;
    for (std::size_t start = 0; start < sorted.size();) {
        if (IsHeadingItem(sorted[start])) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < sorted.size() && !IsHeadingItem(sorted[end])) {
            ++end;
        }
        std::stable_sort(sorted.begin() + static_cast<std::ptrdiff_t>(start),
                         sorted.begin() + static_cast<std::ptrdiff_t>(end), byNameThenKey);
        start = end;
    }
    if (sorted != children) {
        for (QTreeWidgetItem* child : children) {
            if (item != nullptr) {
                item->removeChild(child);
            } else {
                tree->takeTopLevelItem(tree->indexOfTopLevelItem(child));
            }
        }
        for (QTreeWidgetItem* child : sorted) {
            if (item != nullptr) {
                item->addChild(child);
            } else {
                tree->addTopLevelItem(child);
            }
        }
    }
    for (QTreeWidgetItem* child : sorted) {
        if (child->childCount() > 0) {
            SortChildren(tree, child);
        }
    }
}

} // namespace

void SortAllergenTreeItems(QTreeWidget* tree, QTreeWidgetItem* item)
{
    // Moving items loses their expansion: it is put back afterwards without
    // the expansion notifications, which would swap the folder images.
    std::vector<std::pair<QTreeWidgetItem*, bool>> expanded;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        expanded.emplace_back(*it, (*it)->isExpanded());
    }
    const QSignalBlocker blocker(tree);
    SortChildren(tree, item);
    for (const auto& [child, open] : expanded) {
        child->setExpanded(open);
    }
}

// ---- CSelectAllergensTreeCtrl ---------------------------------------------------

CSelectAllergensTreeCtrl::CSelectAllergensTreeCtrl(QWidget* parent) : CCheckBoxTreeCtrl(false, parent) {}

const CTreeItemArray& CSelectAllergensTreeCtrl::GetNodeTree()
{
    return vdk::GetAllergenGroupTree();
}

QTreeWidgetItem* CSelectAllergensTreeCtrl::InsertNode(QTreeWidgetItem* parent, const CTreeItemInfo& node)
{
    QTreeWidgetItem* item = CCheckBoxTreeCtrl::InsertNode(parent, node);
    if (item != nullptr) {
        item->setData(0, Qt::UserRole + 3, node.IsHeading());
        NameByDescription(node, item);
        // Only folders open: a leaf has nothing to show, and its picture must
        // not become a folder's.
        if (node.IsHeading()) {
            item->setExpanded(true);
        }
    }
    return item;
}

void CSelectAllergensTreeCtrl::Populate()
{
    CCheckBoxTreeCtrl::Populate();
    SortAllergenTreeItems(this, nullptr);
}

void CSelectAllergensTreeCtrl::GetLeafImages(const CTreeItemInfo&, QTreeWidgetItem* item)
{
    SetItemImage(item, kAllergenLeafImage);
}

void CSelectAllergensTreeCtrl::ToggleCheck(QTreeWidgetItem* item)
{
    const CTreeItemInfo* node = nullptr;
    if (item != nullptr && FindNode(ItemKey(item), GetNodeTree(), node) && node->IsHeading()) {
        return;
    }
    ToggleItem(item);
}

void CSelectAllergensTreeCtrl::OnItemClicked(QTreeWidgetItem* item, QPoint point)
{
    // A press on the name selects the allergen; only its box (or the space
    // bar) ticks or unticks it. The owner's answer to a tick may rebuild the
    // tree (the Allergen Statement ticks a kept allergen again), so the item
    // is found again by its key before it is selected.
    const int key = ItemKey(item);
    if (IsOnCheckBox(item, point))
        ToggleCheck(item);
    setCurrentItem(FindItemByKey(key));
}

// ---- CModifyDatabaseAllergenTreeCtrl --------------------------------------------

CModifyDatabaseAllergenTreeCtrl::CModifyDatabaseAllergenTreeCtrl(QWidget* parent)
    : CCheckBoxTreeCtrl(false, parent)
{
}

const CTreeItemArray& CModifyDatabaseAllergenTreeCtrl::GetNodeTree()
{
    return vdk::GetAllergenGroupTree();
}

QTreeWidgetItem* CModifyDatabaseAllergenTreeCtrl::InsertNode(QTreeWidgetItem* parent,
                                                             const CTreeItemInfo& node)
{
    QTreeWidgetItem* item = CCheckBoxTreeCtrl::InsertNode(parent, node);
    if (item != nullptr) {
        item->setData(0, Qt::UserRole + 3, node.IsHeading());
        NameByDescription(node, item);
        if (parent == nullptr && node.IsHeading()) {
            item->setExpanded(true);
        }
    }
    return item;
}

void CModifyDatabaseAllergenTreeCtrl::Populate()
{
    CCheckBoxTreeCtrl::Populate();
    SortAllergenTreeItems(this, nullptr);
}

void CModifyDatabaseAllergenTreeCtrl::GetLeafImages(const CTreeItemInfo&, QTreeWidgetItem* item)
{
    SetItemImage(item, kAllergenLeafImage);
}
