#pragma once
// Group deletion, replacing one item by another inside recipes and meals,
// retired-food substitutes, and StringReplace.

#include "platform/ado/Ado.h"

#include <string>

// An item as it is written into a recipe or meal row.
struct CReplaceItemInfo
{
    std::string m_name;   // ItemName
    long m_ulvoCode = 0;  // ItemUlvoCode
    long m_dataType = 0;  // ItemDataType
    long m_yieldKey = -1; // ItemYieldKey
    long m_key = -1;      // ItemKey
};

// Replaces every occurrence of find by replacement (null counts as empty);
// inserted text is not searched again. Returns the number of replacements.
int StringReplace(std::string& text, const char* find, const char* replacement);

namespace CPersist {

// Container kinds of item rows.
constexpr long kRecipeContainer = 2;
constexpr long kMenuPlanContainer = 4;
constexpr long kMealContainer = 7;

// Removes the group with its memberships, default and permission rows, its
// link under its parent, its allergen texts and the group itself — all or
// nothing. A group that still has child groups is not deleted (answer 1).
int DeleteGroupFromDB(_ConnectionPtr connection, long groupKey, std::string& error);

// How many rows of the containers of a kind hold the item (kind 2 leaves
// out the replacement's own rows).
int GetReplacementCount(_ConnectionPtr connection, CReplaceItemInfo find, CReplaceItemInfo replacement,
                        std::string& error, long& count, long containerKind);

// Replaces the item in every container of the kind (or only in the one
// whose key is given when it is above 0). Refuses with "This search and
// replace function would create a circular reference." when the replacement
// contains the item, at any depth.
int SearchAndReplace(_ConnectionPtr connection, CReplaceItemInfo find, CReplaceItemInfo replacement,
                     std::string& error, long containerKind, long containerKey);

// 1 when putting the replacement in place of the item creates no cycle; 0
// when it would, or on failure.
int SearchAndReplace(_ConnectionPtr connection, long itemKey, long replacementKey, std::string& error,
                     long containerKind);

int HasSubstitute(_ConnectionPtr connection, long retiredKey, long& substituteKey, std::string& error);

} // namespace CPersist
