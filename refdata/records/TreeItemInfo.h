#pragma once
// A node of a group tree: a heading (folder) that may hold children, or a
// leaf. A node owns its children, so destroying a node destroys its subtree.
// Nodes compare and order by key.

#include <memory>
#include <string>
#include <vector>

class CTreeItemInfo
{
public:
    CTreeItemInfo() = default;
    CTreeItemInfo(int key, std::string name, bool isHeading)
        : m_key(key), m_isHeading(isHeading), m_name(std::move(name))
    {
    }
    virtual ~CTreeItemInfo() = default;
    CTreeItemInfo(const CTreeItemInfo&) = delete;
    CTreeItemInfo& operator=(const CTreeItemInfo&) = delete;

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    int GetParentKey() const { return m_parentKey; }
    void SetParentKey(int key) { m_parentKey = key; }
    std::string GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    bool IsHeading() const { return m_isHeading; }
    void SetHeading(bool heading) { m_isHeading = heading; }

    // Takes the child and answers true when this node is a heading; a leaf
    // takes nothing (the caller keeps the child) and answers false.
    bool AddChild(std::unique_ptr<CTreeItemInfo>& child);
    const std::vector<std::unique_ptr<CTreeItemInfo>>& GetChildren() const { return m_children; }
    unsigned GetChildCount() const { return static_cast<unsigned>(m_children.size()); }
    // Null when the index is not below the count.
    CTreeItemInfo* GetChild(unsigned index) const
    {
        return index < m_children.size() ? m_children[index].get() : nullptr;
    }

    // A key that is -1 (not stored yet) or positive, and a name.
    virtual bool IsValid() const { return (m_key == -1 || m_key > 0) && !m_name.empty(); }

    bool operator==(const CTreeItemInfo& other) const { return m_key == other.m_key; }
    bool operator<(const CTreeItemInfo& other) const { return m_key < other.m_key; }

private:
    int m_key = -1;
    int m_parentKey = -1;
    bool m_isHeading = true;
    std::string m_name;
    std::vector<std::unique_ptr<CTreeItemInfo>> m_children;
};

inline bool CTreeItemInfo::AddChild(std::unique_ptr<CTreeItemInfo>& child)
{
    if (!m_isHeading || !child)
        return false;
    m_children.push_back(std::move(child));
    return true;
}
