#pragma once
// Trees whose leaves carry check boxes and whose folders show whether
// something inside them is ticked. Ticking an item marks every folder above
// it and disables everything below it; unticking the last ticked item below
// a folder takes the folder's mark away. Items of user-created records (keys
// of 2,000,000 and above) are drawn in blue.
//
// Each item's data is its node's key. Check states: 1 unticked, 2 ticked,
// 3 unticked and disabled, 4 ticked and disabled.

#include "foundation/types/LongVector.h"
#include "refdata/lookups/GroupTrees.h"

#include <QTreeWidget>

#include <vector>

using vdk::CTreeItemArray;

class CCheckBoxTreeCtrl : public QTreeWidget
{
public:
    explicit CCheckBoxTreeCtrl(bool readOnly = false, QWidget* parent = nullptr);
    ~CCheckBoxTreeCtrl() override;

    // The top-level nodes the tree shows.
    virtual const CTreeItemArray& GetNodeTree() = 0;
    // Loads the images and fills the tree; a read-only tree shows every item disabled.
    virtual void InitTree();
    virtual QTreeWidgetItem* InsertNode(QTreeWidgetItem* parent, const CTreeItemInfo& node);
    virtual int GetCheckedCount() const { return m_checkedKeys.GetCount(); }
    virtual bool HasCheckBoxes() const { return true; }
    virtual void ToggleCheck(QTreeWidgetItem* item) { ToggleItem(item); }
    virtual void Populate();
    virtual void GetLeafImages(const CTreeItemInfo& node, QTreeWidgetItem* item) { (void)node, (void)item; }
    virtual void GetFolderImages(const CTreeItemInfo& node, QTreeWidgetItem* item);
    virtual void SetChildrenCheck(QTreeWidgetItem* item, bool startAtChildren, bool enabled);
    virtual int GetCheckedKey(int index) const { return m_checkedKeys.GetAt(index); }
    virtual void AddCheckedKey(int key) { m_checkedKeys.Add(key); }
    virtual void RemoveCheckedKey(int key) { m_checkedKeys.Remove(key); }
    virtual bool IsKeyChecked(int key) const { return m_checkedKeys.HasKey(key); }
    // A left-button press on an item (the base does nothing).
    virtual void OnItemClicked(QTreeWidgetItem* item, QPoint point) { (void)item, (void)point; }
    // True when the point (in the viewport) lies on the item's check box.
    bool IsOnCheckBox(QTreeWidgetItem* item, QPoint point) const;

    void SetCheckedKeys(const CLongVector& keys);
    void SetCheckedKeyList(const CLongVector& keys) { m_checkedKeys = keys; }
    CLongVector GetCheckedKeys() const { return m_checkedKeys; }
    void Repopulate();
    void InsertNodes(QTreeWidgetItem* parent, const CTreeItemArray& nodes);
    static bool FindNode(int key, const CTreeItemArray& nodes, const CTreeItemInfo*& found);
    QTreeWidgetItem* FindItemByKey(int key, QTreeWidgetItem* start = nullptr) const;
    bool SubtreeHasChecked(const CTreeItemArray& nodes) const;
    void SetItemEnabled(QTreeWidgetItem* item, bool enabled);
    void OnItemExpanded(QTreeWidgetItem* item, bool expanded);
    void ToggleItem(QTreeWidgetItem* item);

    // The item's key, check state (1 to 4) and folder image.
    static int ItemKey(const QTreeWidgetItem* item);
    static int CheckState(const QTreeWidgetItem* item);
    int ItemImage(const QTreeWidgetItem* item) const;

    // Folder images, counted from the first image of the image list.
    int m_firstImage = 0;
    int ClosedFolder() const { return m_firstImage + 1; }
    int OpenFolder() const { return m_firstImage + 2; }
    int ClosedMarkedFolder() const { return m_firstImage + 3; }
    int OpenMarkedFolder() const { return m_firstImage + 4; }

protected:
    void SetItemImage(QTreeWidgetItem* item, int image);
    void SetCheckState(QTreeWidgetItem* item, int state);
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    int m_readOnly;
    CLongVector m_checkedKeys;

private:
    bool LoadImages();
    std::vector<QIcon> m_itemImages;
    std::vector<QIcon> m_stateImages;
};
