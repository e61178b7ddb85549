#include "app/GroupTreeCtrls.h"

#include "app/UlvoApp.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/SecurityGroups.h"
#include "foundation/services/ApplicationServices.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/BaseFoodGroupInfo.h"

namespace {

// Tree nodes of HACCP records, with their children.
void CopyHACCPNodes(const std::vector<CHACCPInfo>& records, CTreeItemArray& nodes, CTreeItemInfo* parent)
{
    for (const CHACCPInfo& record : records) {
        auto node = std::make_unique<CTreeItemInfo>(record.GetKey(), record.GetName(), record.IsHeading());
        node->SetParentKey(record.GetParentKey());
        CTreeItemInfo* added = node.get();
        if (parent != nullptr) {
            parent->AddChild(node);
        } else {
            nodes.push_back(std::move(node));
        }
        if (record.IsHeading()) {
            CopyHACCPNodes(record.GetChildren(), nodes, added);
        }
    }
}

// The root item of a maintenance tree: a closed folder with item data 0.
QTreeWidgetItem* AddRootItem(QTreeWidget* tree, const QString& text)
{
    auto* root = new QTreeWidgetItem;
    root->setText(0, text);
    root->setData(0, Qt::UserRole, 0);
    tree->addTopLevelItem(root);
    return root;
}

} // namespace

bool IsGroupOfOtherKinds(int key, int kindFlags)
{
    if (kindFlags == 0) {
        return false;
    }
    return (key == 10 && (kindFlags & 2) == 0) || (key == 12 && (kindFlags & 4) == 0) ||
           (key == 13 && (kindFlags & 1) == 0);
}

// ---- CHACCPTreeCtrl ----------------------------------------------------------------

CHACCPTreeCtrl::CHACCPTreeCtrl(QWidget* parent) : CCheckBoxTreeCtrl(false, parent) {}

CHACCPTreeCtrl::CHACCPTreeCtrl(bool readOnly, QWidget* parent) : CCheckBoxTreeCtrl(readOnly, parent) {}

void CHACCPTreeCtrl::CopyHACCPTree()
{
    m_nodes.clear();
    CopyHACCPNodes(vdk::GetHACCPTree(), m_nodes, nullptr);
}

void CHACCPTreeCtrl::Populate()
{
    CopyHACCPTree();
    CCheckBoxTreeCtrl::Populate();
}

QTreeWidgetItem* CHACCPTreeCtrl::InsertNode(QTreeWidgetItem* parent, const CTreeItemInfo& node)
{
    QTreeWidgetItem* item = CCheckBoxTreeCtrl::InsertNode(parent, node);
    // Blue user items stay readable on any palette.
    item->setBackground(0, QColor(Qt::white));
    return item;
}

void CHACCPTreeCtrl::GetLeafImages(const CTreeItemInfo&, QTreeWidgetItem* item)
{
    SetItemImage(item, kHACCPLeafImage);
}

// ---- CSelectHACCPTreeCtrl ------------------------------------------------------------

void CSelectHACCPTreeCtrl::GetLeafImages(const CTreeItemInfo& node, QTreeWidgetItem* item)
{
    CHACCPTreeCtrl::GetLeafImages(node, item);
    SetCheckState(item, IsKeyChecked(node.GetKey()) ? 2 : 1);
}

void CSelectHACCPTreeCtrl::OnItemClicked(QTreeWidgetItem* item, QPoint point)
{
    if (IsOnCheckBox(item, point)) {
        ToggleCheck(item);
    }
}

// ---- CModifyDatabaseHACCPTreeCtrl ------------------------------------------------------

void CModifyDatabaseHACCPTreeCtrl::Populate()
{
    CopyHACCPTree();
    QTreeWidgetItem* root = AddRootItem(this, QStringLiteral("HACCP"));
    SetItemImage(root, ClosedFolder());
    SetCheckState(root, 0);
    InsertNodes(root, GetNodeTree());
    root->setExpanded(true);
}

void CModifyDatabaseHACCPTreeCtrl::GetFolderImages(const CTreeItemInfo&, QTreeWidgetItem* item)
{
    SetItemImage(item, ClosedFolder());
}

// ---- CSelectGroupsTreeCtrl -------------------------------------------------------------

CSelectGroupsTreeCtrl::CSelectGroupsTreeCtrl(int kindFlags, QWidget* parent)
    : CCheckBoxTreeCtrl(false, parent), m_kindFlags(kindFlags)
{
}

CSelectGroupsTreeCtrl::CSelectGroupsTreeCtrl(bool readOnly, int kindFlags, bool applyPermissions,
                                             QWidget* parent)
    : CCheckBoxTreeCtrl(readOnly, parent), m_kindFlags(kindFlags), m_applyPermissions(applyPermissions)
{
}

const CTreeItemArray& CSelectGroupsTreeCtrl::GetNodeTree()
{
    return vdk::GetBaseFoodGroupTree();
}

void CSelectGroupsTreeCtrl::InitTree()
{
    // Without permissions to apply, the settings would change nothing shown.
    if (m_applyPermissions) {
        LoadPermissions();
    }
    CCheckBoxTreeCtrl::InitTree();
    if (m_readOnly != 0 && topLevelItemCount() > 0) {
        SetChildrenCheck(topLevelItem(0), true, false);
    }
}

bool CSelectGroupsTreeCtrl::LoadPermissions()
{
    m_securityEnabled = false;
    m_defaultAccessLevel = 0;
    m_permissions.clear();
    _ConnectionPtr connection = m_connection;
    if (!connection) {
        if (CUlvoApp* app = GetUlvoApp()) {
            connection = app->OpenDatabaseConnection();
        }
    }
    std::string error;
    bool enabled = false;
    long level = 0;
    if (CPersist::GetSecuritySettings(connection, enabled, level, error) != 0) {
        // A database out of reach is said as every command says it.
        GetApplicationServices().ReportError(
            "retrieve database security settings.",
            daxLayer::IsDatabaseUnavailable(connection)
                ? daxLayer::DescribeDatabaseUnavailable()
                : "The security settings could not be read from the database.",
            error, 1);
        return false;
    }
    m_securityEnabled = enabled;
    m_defaultAccessLevel = static_cast<int>(level);
    error.clear();
    if (CPersist::GetAccessToSecurityGroup(connection, m_permissions, error) != 0) {
        m_permissions.clear();
        GetApplicationServices().ReportError(
            "retrieve database role permission list.",
            daxLayer::IsDatabaseUnavailable(connection)
                ? daxLayer::DescribeDatabaseUnavailable()
                : "The role permissions could not be read from the database.",
            error, 1);
        return false;
    }
    return true;
}

int CSelectGroupsTreeCtrl::GetGroupPermission(int key) const
{
    if (!m_securityEnabled) {
        return 2;
    }
    const auto found = m_permissions.find(key);
    return found != m_permissions.end() ? static_cast<int>(found->second) : m_defaultAccessLevel;
}

QTreeWidgetItem* CSelectGroupsTreeCtrl::InsertNode(QTreeWidgetItem* parent, const CTreeItemInfo& node)
{
    if (node.IsHeading()) {
        return CCheckBoxTreeCtrl::InsertNode(parent, node);
    }
    if (IsGroupOfOtherKinds(node.GetKey(), m_kindFlags)) {
        return nullptr;
    }
    if (m_applyPermissions) {
        const int permission = GetGroupPermission(node.GetKey());
        if (permission == -1) {
            return nullptr;
        }
        if (permission != 1 && permission != 2) {
            const auto* group = dynamic_cast<const CBaseFoodGroupInfo*>(&node);
            const int type = group != nullptr ? group->GetGroupType() : 0;
            if (type != 1 && type != 3) {
                return nullptr;
            }
        }
    }
    QTreeWidgetItem* item = CCheckBoxTreeCtrl::InsertNode(parent, node);
    SetItemEnabled(item, true);
    return item;
}

void CSelectGroupsTreeCtrl::GetLeafImages(const CTreeItemInfo& node, QTreeWidgetItem* item)
{
    SetCheckState(item, IsKeyChecked(node.GetKey()) ? 2 : 1);
}

void CSelectGroupsTreeCtrl::ToggleCheck(QTreeWidgetItem* item)
{
    if (item == nullptr) {
        return;
    }
    const CTreeItemInfo* node = nullptr;
    if (FindNode(ItemKey(item), GetNodeTree(), node) && node->IsHeading()) {
        return;
    }
    ToggleItem(item);
}

void CSelectGroupsTreeCtrl::OnItemClicked(QTreeWidgetItem* item, QPoint)
{
    // The owner's answer to the tick may rebuild the tree: the item is found
    // again by its key.
    const int key = ItemKey(item);
    ToggleCheck(item);
    setCurrentItem(FindItemByKey(key));
}

// ---- CModifyDatabaseGroupsTreeCtrl -----------------------------------------------------

CModifyDatabaseGroupsTreeCtrl::CModifyDatabaseGroupsTreeCtrl(QWidget* parent)
    : CCheckBoxTreeCtrl(false, parent)
{
}

const CTreeItemArray& CModifyDatabaseGroupsTreeCtrl::GetNodeTree()
{
    return vdk::GetBaseFoodGroupTree();
}

QTreeWidgetItem* CModifyDatabaseGroupsTreeCtrl::InsertNode(QTreeWidgetItem* parent, const CTreeItemInfo& node)
{
    int mask = m_kindMask;
    if (mask < 0) {
        const CUlvoApp* app = GetUlvoApp();
        mask = app != nullptr ? app->m_documentKindMask : 0;
    }
    if (IsGroupOfOtherKinds(node.GetKey(), mask)) {
        return nullptr;
    }
    return CCheckBoxTreeCtrl::InsertNode(parent, node);
}

void CModifyDatabaseGroupsTreeCtrl::Populate()
{
    QTreeWidgetItem* root = AddRootItem(this, QStringLiteral("Groups"));
    SetItemImage(root, ClosedFolder());
    SetCheckState(root, 0);
    InsertNodes(root, GetNodeTree());
    root->setExpanded(true);
}
