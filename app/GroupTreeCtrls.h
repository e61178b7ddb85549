#pragma once
// The trees of the item groups and of the HACCP items. The selection trees
// give each leaf a check box (the editors' HACCP and group pages, the group
// preferences, the group selection dialog); the maintenance trees of the
// Modify Database sheet show everything below one root item ("Groups",
// "HACCP", item data 0) without check boxes.
//
// The HACCP tree keeps its records by value: the HACCP trees show a copy of
// it as tree nodes, taken afresh on every fill, so that toggling, expansion
// and drawing follow the same rules as every other check-box tree.

#include "app/CheckBoxTreeCtrl.h"
#include "platform/ado/Ado.h"

#include <map>

// The HACCP picture of the folder images.
constexpr int kHACCPLeafImage = 5;

class CHACCPTreeCtrl : public CCheckBoxTreeCtrl
{
public:
    explicit CHACCPTreeCtrl(QWidget* parent = nullptr);
    CHACCPTreeCtrl(bool readOnly, QWidget* parent);

    // The copy of the program's HACCP tree the items were made from.
    const CTreeItemArray& GetNodeTree() override { return m_nodes; }
    void Populate() override;
    QTreeWidgetItem* InsertNode(QTreeWidgetItem* parent, const CTreeItemInfo& node) override;
    void GetLeafImages(const CTreeItemInfo& node, QTreeWidgetItem* item) override;
    void OnItemClicked(QTreeWidgetItem* item, QPoint point) override = 0;

protected:
    // Takes a fresh copy of the program's HACCP tree.
    void CopyHACCPTree();

private:
    CTreeItemArray m_nodes;
};

// The HACCP tree of the recipe editor: a leaf is ticked or unticked by a
// press on its box (a press on its text only selects it) or by the space bar.
class CSelectHACCPTreeCtrl : public CHACCPTreeCtrl
{
public:
    using CHACCPTreeCtrl::CHACCPTreeCtrl;
    void GetLeafImages(const CTreeItemInfo& node, QTreeWidgetItem* item) override;
    void OnItemClicked(QTreeWidgetItem* item, QPoint point) override;
};

// The HACCP tree of the Modify Database sheet, below the root item "HACCP".
class CModifyDatabaseHACCPTreeCtrl : public CHACCPTreeCtrl
{
public:
    using CHACCPTreeCtrl::CHACCPTreeCtrl;
    void Populate() override;
    void GetFolderImages(const CTreeItemInfo& node, QTreeWidgetItem* item) override;
    bool HasCheckBoxes() const override { return false; }
    void OnItemClicked(QTreeWidgetItem*, QPoint) override {}
};

// The group tree with check boxes. Document-kind flags (1 persons, 2 recipes,
// 4 ingredients, 8 labels; 0 for all) leave out the groups kept for the kinds
// not named; when permissions apply and database security is on, the groups
// the user may not see are left out as well.
class CSelectGroupsTreeCtrl : public CCheckBoxTreeCtrl
{
public:
    // Not read-only, permissions applied.
    explicit CSelectGroupsTreeCtrl(int kindFlags, QWidget* parent = nullptr);
    CSelectGroupsTreeCtrl(bool readOnly, int kindFlags, bool applyPermissions, QWidget* parent = nullptr);

    const CTreeItemArray& GetNodeTree() override;
    void InitTree() override;
    QTreeWidgetItem* InsertNode(QTreeWidgetItem* parent, const CTreeItemInfo& node) override;
    // Leaves carry no picture, only their box.
    void GetLeafImages(const CTreeItemInfo& node, QTreeWidgetItem* item) override;
    // Headings are never ticked.
    void ToggleCheck(QTreeWidgetItem* item) override;
    // A press anywhere on an item toggles it and selects it.
    void OnItemClicked(QTreeWidgetItem* item, QPoint point) override;

    // Reads the security settings and the user's group permissions; a failed
    // read is reported and leaves security off or the map empty. The
    // connection is the application's unless one was given.
    bool LoadPermissions();
    void SetConnection(_ConnectionPtr connection) { m_connection = std::move(connection); }
    // 2 (full) when security is off; else the user's permission on the group,
    // or the default access level when none is stored.
    int GetGroupPermission(int key) const;

private:
    std::map<long, long> m_permissions;
    int m_kindFlags = 0;
    bool m_applyPermissions = true;
    bool m_securityEnabled = false;
    int m_defaultAccessLevel = 0;
    _ConnectionPtr m_connection;
};

// The group tree of the Modify Database sheet, below the root item "Groups",
// without the groups of the document kinds the program does not offer.
class CModifyDatabaseGroupsTreeCtrl : public CCheckBoxTreeCtrl
{
public:
    explicit CModifyDatabaseGroupsTreeCtrl(QWidget* parent = nullptr);

    const CTreeItemArray& GetNodeTree() override;
    QTreeWidgetItem* InsertNode(QTreeWidgetItem* parent, const CTreeItemInfo& node) override;
    bool HasCheckBoxes() const override { return false; }
    void Populate() override;
    void OnItemClicked(QTreeWidgetItem*, QPoint) override {}

    // The document kinds shown (the application's, when none was set).
    void SetDocumentKindMask(int mask) { m_kindMask = mask; }

private:
    int m_kindMask = -1;
};

// The groups of the document kinds not in the flags (1 persons, 2 recipes,
// 4 ingredients): the group of key 10 belongs to recipes, 12 to ingredients,
// 13 to persons. Flags 0 keep every group.
bool IsGroupOfOtherKinds(int key, int kindFlags);
