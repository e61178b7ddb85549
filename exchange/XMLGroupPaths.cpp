/*
 * Translates between group keys, which hold in one database only, and nested elements of group
 * names. Writing starts at an item's group and climbs the parent keys, wrapping each element in
 * its parent's; reading goes down the nested elements and looks each name up in the shared group
 * tree. A name that is not found becomes a new group, which is saved first and then added to that
 * tree, so the next level can use it as its parent. Both directions need a connection set
 * beforehand, and the tree is loaded on first use.
 */
#include "exchange/XMLGroupPaths.h"

#include "foundation/text/NumberText.h"
#include "foundation/types/LongVector.h"
#include "refdata/records/BaseFoodGroupInfo.h"

#include <set>

namespace {

constexpr const char* kGroupDataElement = "GroupData";
constexpr const char* kGroupElement = "Group";
constexpr const char* kGroupName = "groupName";
constexpr const char* kGroupId = "groupID";
constexpr const char* kGroupIsFolder = "groupIsFolder";
constexpr const char* kGroupSpanishText = "groupSpanishText";
constexpr const char* kGroupFrenchText = "groupFrenchText";
// Files up to this version carry no usable folder flag.
constexpr const char* kLastVersionWithoutFolders = "2.1.0";

constexpr int kEnglish = 1;
constexpr int kFrench = 2;
constexpr int kSpanish = 3;

// The allergens whose descriptions travel with the file.
bool IsGroupKeyInReservedRange(long key)
{
    // Both ends belong to the range: 401 and 408 pass, 400 and 409 do not.
    return key >= 401 && key <= 408;
}

// Only A to Z are changed. The bytes of accented UTF-8 letters stay as they are, so names that
// differ in the case of such a letter do not match.
std::string Lower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Expects lowerName in lower case already. The entry is tested before its children, and outKey is
// written only on a hit.
bool FindLowerName(const std::string& lowerName, const CTreeItemInfo& entry, long& outKey)
{
    if (Lower(entry.GetName()) == lowerName) {
        outKey = entry.GetKey();
        return true;
    }
    for (const auto& child : entry.GetChildren())
        if (FindLowerName(lowerName, *child, outKey))
            return true;
    return false;
}

} // namespace

// A failed load leaves the flag unset, so the next call tries again; its error text is not passed
// on. Setting another connection does not reset the flag.
bool CXMLGroupPaths::LoadGroupTree()
{
    if (!m_connection)
        return false;
    if (m_groupTreeLoaded)
        return true;
    CLongVector types("2,1,3,5");
    CLongVector excluded;
    std::string error;
    if (!vdk::LoadPrimaryBasefoodGroup(m_connection, types, excluded, error, nullptr))
        return false;
    m_groupTreeLoaded = true;
    return true;
}

bool CXMLGroupPaths::WriteGroups(CXMLDataNode& node, const std::vector<long>& groupKeys)
{
    if (!LoadGroupTree())
        return false;
    auto groupData = std::make_unique<CXMLDataNode>(kGroupDataElement);
    const vdk::CTreeItemArray& tree = vdk::GetBaseFoodGroupTree();
    // Each key gets a complete path of its own: groups B and C, both below A, give two "A"
    // elements. A key whose path cannot be built adds nothing, and the remaining keys are still
    // written.
    for (long key : groupKeys)
        WriteGroupPath(*groupData, nullptr, tree, key);
    node.AddChild(std::move(groupData));
    return true;
}

// Builds the path from the inside out. For group 12 below group 5, with 5 at the top level, the
// first pass makes the element of 12, and the second puts it into the element of 5 and appends
// that to groupData.
bool CXMLGroupPaths::WriteGroupPath(CXMLDataNode& groupData, std::unique_ptr<CXMLDataNode> child,
                                    const vdk::CTreeItemArray& tree, long key)
{
    std::set<long> visited;
    for (;;) {
        CTreeItemInfo* entry = nullptr;
        // A key seen before means the parents run in a circle, which would otherwise loop forever.
        // The elements built so far are dropped on return, since nothing reaches groupData before
        // the top level.
        if (!visited.insert(key).second || !vdk::FindTreeItem(static_cast<int>(key), tree, entry))
            return false;
        auto element = std::make_unique<CXMLDataNode>(kGroupElement);
        element->SetAttribute(kGroupName, entry->GetName());
        element->SetAttribute(kGroupId, entry->GetKey());
        element->SetAttribute(kGroupIsFolder, entry->IsHeading());
        // The translated texts are written only for a direct child of the allergen root whose key
        // is in the range; the number alone is not enough.
        if (entry->GetParentKey() == CBaseFoodGroupInfo::kAllergenRootKey &&
            IsGroupKeyInReservedRange(entry->GetKey())) {
            if (const auto* group = dynamic_cast<const CBaseFoodGroupInfo*>(entry)) {
                element->SetAttribute(kGroupSpanishText, group->GetAllergenDescription(kSpanish));
                element->SetAttribute(kGroupFrenchText, group->GetAllergenDescription(kFrench));
            }
        }
        if (child)
            element->AddChild(std::move(child));
        // The parent key -1 marks a top-level group and is the only successful way out of the
        // loop.
        if (entry->GetParentKey() == -1) {
            groupData.AddChild(std::move(element));
            return true;
        }
        child = std::move(element);
        key = entry->GetParentKey();
    }
}

std::vector<long> CXMLGroupPaths::ReadGroups(CXMLDataNode& node, const std::string& readVersion,
                                             std::string& log)
{
    std::vector<long> keys;
    CXMLDataNode* groupData = node.FindFirstChild(kGroupDataElement);
    if (!groupData)
        return keys;
    // The search place is kept in groupData itself. ReadGroup searches only inside the single
    // group element, so it does not disturb this loop.
    for (CXMLDataNode* group = groupData->FindFirstChild(kGroupElement); group;
         group = groupData->FindNextChild(kGroupElement)) {
        long key = -1;
        // The key is tested as well, because ReadGroup also answers true for a path that was
        // refused or broke off. Keys are not compared with each other, so two paths to one group
        // give its key twice.
        if (ReadGroup(*group, readVersion, key, log) && key != -1)
            keys.push_back(key);
    }
    return keys;
}

bool CXMLGroupPaths::ReadGroup(CXMLDataNode& groupElement, const std::string& readVersion, long& groupKey,
                               std::string& log)
{
    groupKey = -1;
    std::string name;
    if (!groupElement.GetAttribute(kGroupName, name) || !LoadGroupTree())
        return false;
    // The depth is checked before anything is created: a refused path
    // leaves no groups behind.
    int depth = 1;
    // Follows the first nested "Group" of each level, the same chain ImportGroupPath takes. The
    // outer element counts as 1, so a path of 12 levels passes and the 13th is refused, with
    // groupKey still -1.
    for (CXMLDataNode* inner = groupElement.FindFirstChild(kGroupElement); inner != nullptr;
         inner = inner->FindFirstChild(kGroupElement))
        if (++depth > kMaxGroupPathDepth) {
            log += "The group path of \"" + name + "\" is deeper than " + std::to_string(kMaxGroupPathDepth) +
                   " levels and was not imported. ";
            return true;
        }
    return ImportGroupPath(groupElement, vdk::GetBaseFoodGroupTree(), name, kImportedGroupsParentKey,
                           groupKey, readVersion, log);
}

// Handles one level and calls itself for the next. Groups created on the way are already saved
// when a deeper level fails, and that failure does not reach the return value: callers must look
// at outKey, which is set only at the innermost level.
bool CXMLGroupPaths::ImportGroupPath(CXMLDataNode& element, const vdk::CTreeItemArray& tree,
                                     const std::string& name, long parentKey, long& outKey,
                                     const std::string& readVersion, std::string& log, int depth)
{
    if (depth > kMaxGroupPathDepth) {
        log += "The group path of \"" + name + "\" is deeper than " + std::to_string(kMaxGroupPathDepth) +
               " levels and was not imported. ";
        return false;
    }
    long currentKey = -1;
    bool found = false;
    for (const auto& entry : tree) {
        // The first hit in tree order wins, and its parent is not compared with parentKey: a group
        // of that name in another branch is used as it is. parentKey matters only when a group has
        // to be created.
        if (FindGroupByName(name, *entry, currentKey)) {
            found = true;
            break;
        }
    }
    if (!found) {
        CTreeItemInfo* parent = nullptr;
        // The parent must be in the tree, the one for imported top-level groups included; without
        // it nothing is created and nothing is logged. That one parent is exempt from the folder
        // check below.
        if (!vdk::FindTreeItem(static_cast<int>(parentKey), tree, parent))
            return false;
        if (parentKey != kImportedGroupsParentKey && !parent->IsHeading()) {
            log +=
                "The group \"" + name + "\" was not created: \"" + parent->GetName() + "\" is not a folder. ";
            return false;
        }
        const auto* parentGroup = dynamic_cast<const CBaseFoodGroupInfo*>(parent);
        auto group = std::make_unique<CBaseFoodGroupInfo>();
        group->SetName(name);
        group->SetGroupType(parentGroup ? parentGroup->GetGroupType() : 0);
        bool isFolder = false;
        // The flag is read only from files later than 2.1.0; a 2.1.0 file leaves isFolder false
        // here, whatever its attribute says.
        if (VersionTextToNumber(readVersion.c_str()) > VersionTextToNumber(kLastVersionWithoutFolders))
            element.GetAttribute(kGroupIsFolder, isFolder);
        // A group the path goes on below holds groups: a folder, also in
        // files that carry no folder flag.
        if (element.FindFirstChild(kGroupElement) != nullptr)
            isFolder = true;
        group->SetHeading(isFolder);
        group->SetParentKey(static_cast<int>(parentKey));
        // The parent's key is asked about because the new group is not in the tree yet. A text the
        // element lacks is stored as an empty description.
        if (IsUnderAllergenRoot(parentKey, tree)) {
            group->SetAllergenDescription(kEnglish, name);
            group->SetAllergenDescription(kFrench, element.GetAttribute(kGroupFrenchText));
            group->SetAllergenDescription(kSpanish, element.GetAttribute(kGroupSpanishText));
        }
        std::string error;
        // The order matters: the group is saved before its key is read, and the key is read before
        // the pointer is moved into the tree. A group that fails to save never enters the tree, so
        // later items cannot be given its key.
        if (group->SaveToDB(m_connection, error) != 0) {
            log += error;
            return false;
        }
        currentKey = group->GetKey();
        vdk::AddBaseFoodGroup(std::move(group));
    }
    // The group found or created here becomes the parent for the next level. A nested element
    // without a name ends the path with outKey still -1.
    if (CXMLDataNode* child = element.FindFirstChild(kGroupElement)) {
        std::string childName;
        if (!child->GetAttribute(kGroupName, childName))
            return false;
        // The tree may have grown: the reference stays valid, it is the shared one.
        ImportGroupPath(*child, tree, childName, currentKey, outKey, readVersion, log, depth + 1);
    } else {
        outKey = currentKey;
    }
    return true;
}

bool CXMLGroupPaths::FindGroupByName(const std::string& name, const CTreeItemInfo& entry, long& outKey)
{
    return FindLowerName(Lower(name), entry, outKey);
}

bool CXMLGroupPaths::IsUnderAllergenRoot(long key, const vdk::CTreeItemArray& tree)
{
    std::set<long> visited;
    for (;;) {
        // Stops on parents that run in a circle: with 5 below 9 and 9 below 5, the second visit to
        // 5 fails to insert and the answer is false.
        if (!visited.insert(key).second)
            return false;
        const CTreeItemInfo* found = nullptr;
        // Looks at the top-level entries only, without going into their children, so a parent
        // stored deeper in the tree ends the climb with false. The root's own key counts as being
        // under it.
        for (const auto& entry : tree) {
            if (entry->GetKey() == key) {
                found = entry.get();
                break;
            }
        }
        if (!found)
            return false;
        if (found->GetKey() == CBaseFoodGroupInfo::kAllergenRootKey)
            return true;
        key = found->GetParentKey();
    }
}
