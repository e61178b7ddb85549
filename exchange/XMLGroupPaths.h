#pragma once
// The groups of an item in an exchange file. Group keys differ from database
// to database, so a file carries, for each group of the item, the path of
// group names from a top-level group down to it:
//
//   <GroupData><Group groupName="A" ...><Group groupName="B" .../></Group></GroupData>
//
// and the reader finds each group again by name, anywhere in the shared group
// tree and in any letter case, creating the groups that the receiving database
// lacks below the group found one level up (a top-level group below 200000).
// Created groups are saved through the connection at once (inside the
// caller's transaction when it holds one) and appended to the shared tree as
// further top-level entries, where later items of the same run find them.
//
// The item handlers hold one of these per handler: it keeps the connection and
// whether the shared tree has been loaded through it.

#include "exchange/XMLDataNode.h"
#include "platform/ado/Ado.h"
#include "refdata/lookups/GroupTrees.h"

#include <string>
#include <vector>

class CXMLGroupPaths
{
public:
    // The parent of top-level groups that must be created.
    static constexpr long kImportedGroupsParentKey = 200000;

    void SetConnection(_ConnectionPtr connection) { m_connection = std::move(connection); }
    const _ConnectionPtr& GetConnection() const { return m_connection; }
    bool IsGroupTreeLoaded() const { return m_groupTreeLoaded; }

    // Appends a "GroupData" element to the item's node with one path per group
    // key, in the given order (also when empty). A key the tree lacks is left
    // out. False, writing nothing, without a connection or when the tree does
    // not load.
    bool WriteGroups(CXMLDataNode& node, const std::vector<long>& groupKeys);
    // Writes the "Group" element of the key with child (the element of the
    // group below, or null) inside it, then its parent's, up to the top-level
    // group, whose element is appended to groupData. False, appending
    // nothing, when a group of the path is not in the tree or the stored
    // parents run in a circle.
    static bool WriteGroupPath(CXMLDataNode& groupData, std::unique_ptr<CXMLDataNode> child,
                               const vdk::CTreeItemArray& tree, long key);

    // The groups of every "Group" path of the item node's first "GroupData"
    // child, in order: the keys the item is to be put into. readVersion is
    // the element's "version" attribute.
    std::vector<long> ReadGroups(CXMLDataNode& node, const std::string& readVersion, std::string& log);
    // One top-level "Group" element: the key of the innermost group of its
    // path in groupKey (-1 when none was found or made). False when the name
    // is missing, without a connection or when the tree does not load.
    bool ReadGroup(CXMLDataNode& groupElement, const std::string& readVersion, long& groupKey,
                   std::string& log);
    // Finds or creates the group of that name below parentKey, then follows
    // the element's first nested "Group"; the innermost key goes to outKey.
    // A group is created only below a folder (or as a top-level group): a
    // group below a plain group is never shown in the tree. A path deeper
    // than kMaxGroupPathDepth is refused. A refusal or a failed save appends
    // its text to log; outKey stays -1.
    bool ImportGroupPath(CXMLDataNode& element, const vdk::CTreeItemArray& tree, const std::string& name,
                         long parentKey, long& outKey, const std::string& readVersion, std::string& log,
                         int depth = 1);

    // The deepest group path a file may carry (the shipped tree is 4 deep).
    static constexpr int kMaxGroupPathDepth = 12;

    // Depth first through the entry and everything below it: a group whose
    // name equals the name letter by letter in lower case (classic locale).
    static bool FindGroupByName(const std::string& name, const CTreeItemInfo& entry, long& outKey);
    // Whether the key leads to the allergen root through the parents of the
    // tree's top-level entries; false when the parents run in a circle.
    static bool IsUnderAllergenRoot(long key, const vdk::CTreeItemArray& tree);

private:
    bool LoadGroupTree();

    _ConnectionPtr m_connection;
    bool m_groupTreeLoaded = false;
};
