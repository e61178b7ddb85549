#pragma once
// A group of the group tree (UBaseFoodGroupInfo): the tree node with its group
// type and, for allergens, its descriptions per label language. Group types:
// 1 ingredient and recipe groups, 2 groups for every kind of item, 3 person
// groups, 4 security groups, 5 allergens and allergen folders, 6 valid
// without other use. Parent links live in UBaseFoodGroupTree, descriptions in
// UAllergenText.

#include "foundation/types/LongVector.h"
#include "platform/ado/Ado.h"
#include "refdata/records/TreeItemInfo.h"

#include <map>
#include <string>

class CBaseFoodGroupInfo : public CTreeItemInfo
{
public:
    static constexpr int kSecurityGroupType = 4;
    static constexpr int kAllergenGroupType = 5;
    // The top-level folder of the allergens shipped with the database.
    static constexpr int kAllergenRootKey = 600000;

    CBaseFoodGroupInfo() = default;
    CBaseFoodGroupInfo(int key, std::string name, bool isHeading, int groupType)
        : CTreeItemInfo(key, std::move(name), isHeading), m_groupType(groupType)
    {
    }

    int GetGroupType() const { return m_groupType; }
    void SetGroupType(int type) { m_groupType = type; }
    // The tree node's rule plus a group type of 1 to 6.
    bool IsValid() const override;

    // Language 1 English, 2 French, 3 Spanish; empty when the group has none.
    std::string GetAllergenDescription(int language) const;
    void SetAllergenDescription(int language, std::string text);

    // Whether a group of that name and type exists ("sp_GroupExists").
    // Data-access failures leave as daxLayer::CAPIException.
    static bool GroupExists(_ConnectionPtr connection, const std::string& name, int groupType);
    // The parent group of a group, -1 when it has none. Data-access failures
    // leave as daxLayer::CAPIException.
    static long LoadParentKey(_ConnectionPtr connection, long childKey);

    // Loads the whole subtree below the parent (a heading) from the groups of
    // that type, leaving out the excluded keys and everything below them.
    // 0, or the failing code with the reason appended to error; children
    // added before a failure stay.
    static int LoadChildrenOf(CTreeItemInfo& parent, _ConnectionPtr connection, int groupType,
                              CLongVector excluded, std::string& error);
    int LoadChildren(_ConnectionPtr connection, int groupType, CLongVector excluded, std::string& error)
    {
        return LoadChildrenOf(*this, connection, groupType, std::move(excluded), error);
    }

    // Reloads key, parent key, heading flag, name and type by the group's key: 0 or 1.
    int LoadFromDB(_ConnectionPtr connection, std::string& error);
    // Inserts a new group (no row under its key: a new key is drawn) with its
    // descriptions and its link under a positive parent key, or renames an
    // existing one and updates its descriptions; all or nothing. 0 saved,
    // 1 failed, 2 the database refused the row (a duplicate name in its type).
    int SaveToDB(_ConnectionPtr connection, std::string& error);
    // Deletes the group with its item memberships, its security rows (type 4),
    // its link and its descriptions, all or nothing: 0 or 1. A group that
    // still has groups below it is not deleted (1): remove those first.
    int RemoveFromDB(_ConnectionPtr connection, std::string& error);

private:
    int m_groupType = 0;
    std::map<int, std::string> m_allergenDescriptions;
};
