/*
 * Holds three program-wide trees in file-local variables and fills them through stored procedures.
 * A loader makes one procedure call per requested type, builds each top-level record, lets it load
 * its own descendants and only then stores it. Exceptions and failed subtrees both end in
 * TreeLoaded as a false answer with the connection's error list. The base-food tree also remembers
 * its last complete request, so a repeat can be answered from memory; the HACCP tree is emptied by
 * its loader, and the allergen tree is appended to.
 */
#include "refdata/lookups/GroupTrees.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"

namespace vdk {

namespace {

std::vector<CHACCPInfo> g_haccpTree;
CTreeItemArray g_groupTree;
// The request that g_groupTree answers, set together with g_lastExcluded only after a complete
// load. LoadPrimaryBasefoodGroup compares both before it reuses the tree.
CLongVector g_lastTypes;
CLongVector g_lastExcluded;
CTreeItemArray g_allergenTree;

// adInteger is a four-byte type, so a long that is wider on the platform is cut to 32 bits here.
ado::Variant Int(long v)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(v));
}

// Asks for the top level by passing -1 as the parent; deeper levels come from each record's
// LoadChildren.
_RecordsetPtr RunTreeProcedure(const _ConnectionPtr& connection, const wchar_t* procedure,
                               const wchar_t* parentParameter, const wchar_t* typeParameter, long type)
{
    _CommandPtr command = daxLayer::GetSPCommand(connection, procedure);
    // The parent goes in before the type: ADO matches parameters by position unless the command
    // has named parameters switched on.
    command->GetParameters()->Append(
        command->CreateParameter(parentParameter, ado::adInteger, ado::adParamInput, 0, Int(-1)));
    command->GetParameters()->Append(
        command->CreateParameter(typeParameter, ado::adInteger, ado::adParamInput, 0, Int(type)));
    return command->Execute(nullptr, ado::adCmdStoredProc);
}

using CPersist::detail::Attempt;
using CPersist::detail::Attempted;
using CPersist::detail::Told;

// Loads the top-level groups of each type into the tree, each with its
// subtree; excluded keys are left out with everything below them. False when
// a group's descendants failed to load (their reason is in the error text):
// the tree is then incomplete and the load must not answer true.
bool LoadGroupTree(const _ConnectionPtr& connection, const CLongVector& types, const CLongVector& excluded,
                   std::string& error, CIProgressDisplay* progress, CTreeItemArray& tree)
{
    // A failed subtree does not stop the loops: the remaining groups are still read, and this flag
    // turns the final answer to false.
    bool childFailed = false;
    for (int i = 0; i < types.GetCount(); ++i) {
        const int type = types.GetAt(i);
        _RecordsetPtr rs =
            RunTreeProcedure(connection, L"spRET_Group_Tree", L"@intGROUP", L"@intGroupType", type);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long key = -1;
            std::string name;
            bool heading = false;
            daxLayer::GetField(rs, L"GroupKey", key, -1L);
            daxLayer::GetField(rs, L"Name", name, std::string());
            daxLayer::GetField(rs, L"IsHeading", heading, false);
            // Tested before LoadChildren, so nothing is loaded below an excluded group.
            if (excluded.HasKey(static_cast<int>(key)))
                continue;
            auto group = std::make_unique<CBaseFoodGroupInfo>(static_cast<int>(key), name, heading, type);
            // Any result but 0 counts as a failure; the group is still added, with whatever
            // children it got.
            if (group->LoadChildren(connection, type, excluded, error) != 0)
                childFailed = true;
            // Ownership passes to the tree and leaves group empty, so the progress text below uses
            // the local name.
            tree.push_back(std::move(group));
            if (progress != nullptr)
                progress->SetText("Loading " + name);
        }
        rs->Close();
    }
    return !childFailed;
}

// The answer of the tree loaders: true for a complete tree; a load that
// threw or left a subtree out ends with the connection's error list.
bool TreeLoaded(const _ConnectionPtr& connection, std::string& error, const Attempted<bool>& loaded)
{
    // loaded is empty when the load threw and holds false when a subtree failed; both take the
    // error path.
    if (loaded && *loaded)
        return true;
    error += TraceADOErrors(connection);
    return false;
}

// Hands back a pointer into records, so nothing is copied while the recursion unwinds. It holds
// only until the vector it points into changes, and found is left alone when nothing matches.
bool FindHACCP(int key, const std::vector<CHACCPInfo>& records, const CHACCPInfo*& found)
{
    for (const CHACCPInfo& r : records) {
        if (r.GetKey() == key) {
            found = &r;
            return true;
        }
        if (r.IsHeading() && FindHACCP(key, r.GetChildren(), found))
            return true;
    }
    return false;
}

// Appends leaves in tree order and never a heading itself: a heading with leaf 1, an empty heading
// 2 and a heading 3 that holds leaf 4 adds 1 and then 4.
void CollectLeaves(const CTreeItemInfo& heading, CTreeItemPointers& items)
{
    for (const auto& child : heading.GetChildren()) {
        if (child->IsHeading()) {
            if (child->GetChildCount() > 0)
                CollectLeaves(*child, items);
        } else {
            items.push_back(child.get());
        }
    }
}

} // namespace

// error gains the loader's name even on success, so callers must go by the answer and not by an
// empty text.
bool LoadPrimaryRecipeHACCPs(_ConnectionPtr connection, CLongVector types, std::string& error,
                             CIProgressDisplay* progress)
{
    error += "vdk::LoadPrimaryRecipeHACCPs ";
    ClearHACCPTree();
    const auto loaded = Attempt(error, "Unknown error.", Told::DataAccessText, [&] {
        bool childFailed = false;
        for (int i = 0; i < types.GetCount(); ++i) {
            const int type = types.GetAt(i);
            _RecordsetPtr rs =
                RunTreeProcedure(connection, L"spRET_HACCP_Tree", L"@intHACCP", L"@intHACCPType", type);
            for (; !rs->GetEndOfFile(); rs->MoveNext()) {
                long key = -1;
                std::string name;
                bool heading = false;
                long textId = -1;
                daxLayer::GetField(rs, L"HACCPKey", key, -1L);
                daxLayer::GetField(rs, L"Name", name, std::string());
                daxLayer::GetField(rs, L"IsHeading", heading, false);
                daxLayer::GetField(rs, L"HACCPtxtID", textId, -1L);
                CHACCPInfo record(static_cast<int>(key), name, heading, type);
                record.SetTextId(static_cast<int>(textId));
                // Must run before AddHACCPInfo: the tree receives a copy of record, so children
                // loaded afterwards would not reach it.
                if (record.LoadChildren(connection, type, error) != 0)
                    childFailed = true;
                AddHACCPInfo(record);
                if (progress != nullptr)
                    progress->SetText("Loading " + name);
            }
            rs->Close();
        }
        return !childFailed;
    });
    return TreeLoaded(connection, error, loaded);
}

// Refers to the live tree: a load, an addition or a clearing changes what the caller sees and can
// invalidate its iterators.
const std::vector<CHACCPInfo>& GetHACCPTree()
{
    return g_haccpTree;
}

// Copies the match out, so it outlives a reload; found keeps its old value when the answer is
// false.
bool FindHACCPInfo(int key, const std::vector<CHACCPInfo>& records, CHACCPInfo& found)
{
    const CHACCPInfo* match = nullptr;
    if (!FindHACCP(key, records, match))
        return false;
    found = *match;
    return true;
}

void AddHACCPInfo(CHACCPInfo info)
{
    g_haccpTree.push_back(std::move(info));
}

void ClearHACCPTree()
{
    g_haccpTree.clear();
}

int GetHACCPCount()
{
    return static_cast<int>(g_haccpTree.size());
}

// With 3 records, positions 0 to 2 give a copy and -1 or 3 gives the default record.
CHACCPInfo GetHACCPInfoAt(int position)
{
    if (position < 0 || position >= GetHACCPCount())
        return CHACCPInfo();
    return g_haccpTree[static_cast<std::size_t>(position)];
}

// A load that reaches the database ends either with a complete tree and its request remembered, or
// with an empty tree and nothing remembered, so a repeat after a failure queries again.
bool LoadPrimaryBasefoodGroup(_ConnectionPtr connection, CLongVector& types, CLongVector& excluded,
                              std::string& error, CIProgressDisplay* progress)
{
    // Must come before the clearing below, which wipes the remembered lists. An empty tree is not
    // a hit, so a request that yields no groups is queried each time.
    if (!g_groupTree.empty() && types.IsEqual(g_lastTypes) && excluded.IsEqual(g_lastExcluded))
        return true;
    ClearPrimaryBasefoodGroup(true);
    error += "vdk::LoadPrimaryBasefoodGroup";
    const auto loaded = Attempt(error, "Unknown error.", Told::DataAccessText, [&] {
        if (!LoadGroupTree(connection, types, excluded, error, progress, g_groupTree))
            return false;
        g_lastTypes = types;
        g_lastExcluded = excluded;
        return true;
    });
    // What a failed load read (the database went away part way) is no tree:
    // the groups it lacks would be taken for groups the database lacks.
    if (!loaded || !*loaded)
        ClearPrimaryBasefoodGroup(true);
    return TreeLoaded(connection, error, loaded);
}

const CTreeItemArray& GetBaseFoodGroupTree()
{
    return g_groupTree;
}

// Destroys the items, so pointers handed out from this tree become invalid. With forget false the
// remembered lists survive, yet the next load still queries the database while the tree is empty.
void ClearPrimaryBasefoodGroup(bool forget)
{
    g_groupTree.clear();
    if (forget) {
        g_lastTypes.RemoveAll();
        g_lastExcluded.RemoveAll();
    }
}

void AddBaseFoodGroup(std::unique_ptr<CTreeItemInfo> item)
{
    // Null is dropped because the lookups dereference each item without a test.
    if (item)
        g_groupTree.push_back(std::move(item));
}

int GetBaseFoodGroupCount()
{
    return static_cast<int>(g_groupTree.size());
}

CTreeItemInfo* GetBaseFoodGroup(int key)
{
    for (const auto& item : g_groupTree)
        if (item->GetKey() == key)
            return item.get();
    return nullptr;
}

// The order matters when a key occurs twice: a child of the first heading wins over a later item
// on the same level as that heading.
CTreeItemInfo* GetTreeItem(const CTreeItemArray& items, int key)
{
    for (const auto& item : items) {
        if (item->GetKey() == key)
            return item.get();
        if (item->IsHeading())
            if (CTreeItemInfo* found = GetTreeItem(item->GetChildren(), key))
                return found;
    }
    return nullptr;
}

// Leaves found as it was when nothing matches, so the answer must be checked before found is used.
bool FindTreeItem(int key, const CTreeItemArray& items, CTreeItemInfo*& found)
{
    CTreeItemInfo* match = GetTreeItem(items, key);
    if (match == nullptr)
        return false;
    found = match;
    return true;
}

// Passes an empty exclusion list and, unlike the base-food loader, keeps what was read when the
// load fails. A second call without ClearAllergenGroupTree in between adds the groups again.
bool LoadPrimaryAllergenGroup(_ConnectionPtr connection, CLongVector types, std::string& error,
                              CIProgressDisplay* progress)
{
    error += "vdk::LoadPrimaryAllergenGroup";
    const auto loaded = Attempt(error, "Unknown error.", Told::DataAccessText, [&] {
        return LoadGroupTree(connection, types, CLongVector(), error, progress, g_allergenTree);
    });
    return TreeLoaded(connection, error, loaded);
}

const CTreeItemArray& GetAllergenGroupTree()
{
    return g_allergenTree;
}

void AddAllergenGroup(std::unique_ptr<CTreeItemInfo> item)
{
    if (item)
        g_allergenTree.push_back(std::move(item));
}

void ClearAllergenGroupTree()
{
    g_allergenTree.clear();
}

CTreeItemInfo* GetAllergenTreeItem(const CTreeItemArray& items, int key)
{
    return GetTreeItem(items, key);
}

int GetAllergenGroupCount()
{
    return static_cast<int>(g_allergenTree.size());
}

// Gives null outside the range, where GetHACCPInfoAt gives a default record, so callers must test
// the pointer.
CTreeItemInfo* GetAllergenGroupAt(int position)
{
    if (position < 0 || position >= GetAllergenGroupCount())
        return nullptr;
    return g_allergenTree[static_cast<std::size_t>(position)].get();
}

CTreeItemInfo* GetAllergenGroup(int key)
{
    for (const auto& item : g_allergenTree)
        if (item->GetKey() == key)
            return item.get();
    return nullptr;
}

// The loop does not stop at the first match, so top-level groups that share the key all
// contribute. The matching group itself is not added.
void GetAllergenGroupItems(CTreeItemPointers& items, int key)
{
    for (const auto& top : g_allergenTree)
        if (top->GetKey() == key)
            CollectLeaves(*top, items);
}

void GetAllergenText(_ConnectionPtr connection, std::string& text, long groupKey, long language)
{
    // The question marks are bound in list order: groupKey first, then language.
    _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
        connection, L"SELECT * FROM UAllergenText WHERE GroupKey=? AND LanguageEnum=?", ado::adLockOptimistic,
        {Int(groupKey), Int(language)});
    // text is overwritten on both branches, so a description from an earlier call cannot remain.
    if (rs->GetRecordCount() > 0)
        daxLayer::GetField(rs, L"Description", text, std::string());
    else
        text.clear();
}

} // namespace vdk
