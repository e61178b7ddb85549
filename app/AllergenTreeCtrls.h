#pragma once
// The two trees of the allergen groups: the selection tree, whose leaves the
// user ticks, and the read-only tree of the database maintenance pages, which
// never ticks. Both name each allergen by its English description, show
// leaves with the allergen picture, expand their items, and keep the children
// of every folder sorted by name (then key), folders staying in place.

#include "app/CheckBoxTreeCtrl.h"

// The allergen picture of the folder images.
constexpr int kAllergenLeafImage = 6;

class CSelectAllergensTreeCtrl : public CCheckBoxTreeCtrl
{
public:
    explicit CSelectAllergensTreeCtrl(QWidget* parent = nullptr);
    const CTreeItemArray& GetNodeTree() override;
    QTreeWidgetItem* InsertNode(QTreeWidgetItem* parent, const CTreeItemInfo& node) override;
    void Populate() override;
    void GetLeafImages(const CTreeItemInfo& node, QTreeWidgetItem* item) override;
    // Toggles leaves only.
    void ToggleCheck(QTreeWidgetItem* item) override;
    // A press toggles the item and selects it.
    void OnItemClicked(QTreeWidgetItem* item, QPoint point) override;
};

class CModifyDatabaseAllergenTreeCtrl : public CCheckBoxTreeCtrl
{
public:
    explicit CModifyDatabaseAllergenTreeCtrl(QWidget* parent = nullptr);
    const CTreeItemArray& GetNodeTree() override;
    QTreeWidgetItem* InsertNode(QTreeWidgetItem* parent, const CTreeItemInfo& node) override;
    void Populate() override;
    void GetLeafImages(const CTreeItemInfo& node, QTreeWidgetItem* item) override;
    bool HasCheckBoxes() const override { return false; }
};

// The children of the item (the top level for null) and below, sorted as the
// allergen trees keep them.
void SortAllergenTreeItems(QTreeWidget* tree, QTreeWidgetItem* item);
