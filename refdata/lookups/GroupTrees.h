#pragma once
// The program-wide trees: the HACCP tree (records held by value), the
// base-food group tree and the allergen group tree (type 5, below the root
// 600000). Each tree is loaded top level by top level, one stored-procedure
// call per requested type, and each top-level record loads its descendants.
// The group trees own their items: callers must not delete the pointers
// handed out, nor keep them across a reload. Everything runs on the
// user-interface thread.

#include "foundation/services/ProgressDisplay.h"
#include "foundation/types/LongVector.h"
#include "platform/ado/Ado.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "refdata/records/HACCPInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace vdk {

using CTreeItemArray = std::vector<std::unique_ptr<CTreeItemInfo>>;
using CTreeItemPointers = std::vector<CTreeItemInfo*>;

// HACCP tree. The load empties the tree, then loads every type in order;
// true when all loaded (on failure the reason, the connection's error list
// included, is appended to error and the records read so far stay).
bool LoadPrimaryRecipeHACCPs(_ConnectionPtr connection, CLongVector types, std::string& error,
                             CIProgressDisplay* progress);
const std::vector<CHACCPInfo>& GetHACCPTree();
// Searches the records and their descendants, depth first.
bool FindHACCPInfo(int key, const std::vector<CHACCPInfo>& records, CHACCPInfo& found);
void AddHACCPInfo(CHACCPInfo info);
void ClearHACCPTree();
int GetHACCPCount();
CHACCPInfo GetHACCPInfoAt(int position);

// Base-food group tree. A request with the same types and excluded keys (same
// order) as the last complete load, while the tree holds items, is served
// from memory without touching the database or the error text.
bool LoadPrimaryBasefoodGroup(_ConnectionPtr connection, CLongVector& types, CLongVector& excluded,
                              std::string& error, CIProgressDisplay* progress);
const CTreeItemArray& GetBaseFoodGroupTree();
// Deletes every item; with forget set, also the remembered request.
void ClearPrimaryBasefoodGroup(bool forget);
// Takes ownership; null adds nothing.
void AddBaseFoodGroup(std::unique_ptr<CTreeItemInfo> item);
int GetBaseFoodGroupCount();
// The top-level item of the key (children are not searched), or null.
CTreeItemInfo* GetBaseFoodGroup(int key);

// Searches below any array of items, depth first: each item before its
// children, children only below headings.
CTreeItemInfo* GetTreeItem(const CTreeItemArray& items, int key);
bool FindTreeItem(int key, const CTreeItemArray& items, CTreeItemInfo*& found);

// Allergen group tree. The load appends (the caller empties the tree before a
// reload) and remembers nothing.
bool LoadPrimaryAllergenGroup(_ConnectionPtr connection, CLongVector types, std::string& error,
                              CIProgressDisplay* progress);
const CTreeItemArray& GetAllergenGroupTree();
void AddAllergenGroup(std::unique_ptr<CTreeItemInfo> item);
void ClearAllergenGroupTree();
CTreeItemInfo* GetAllergenTreeItem(const CTreeItemArray& items, int key);
int GetAllergenGroupCount();
CTreeItemInfo* GetAllergenGroupAt(int position);
CTreeItemInfo* GetAllergenGroup(int key);
// Appends the leaf items below the top-level allergen group of the key:
// headings are descended into, items already in the output stay.
void GetAllergenGroupItems(CTreeItemPointers& items, int key);

// The description of a group in a label language (1 English, 2 French,
// 3 Spanish), or an empty text. Data-access failures leave as
// daxLayer::CAPIException.
void GetAllergenText(_ConnectionPtr connection, std::string& text, long groupKey, long language);

} // namespace vdk
