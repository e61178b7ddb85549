#pragma once
// Group deletion, replacing one item by another inside recipes and meals,
// retired-food substitutes, and StringReplace.

#include "platform/ado/Ado.h"

#include <string>
#include <vector>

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

// A recipe or meal that holds the searched item, and what the replacement
// does to it. An item keeps its amount when the replacement weighs that
// measure too; otherwise its amount becomes grams, weighed through the
// searched item's own measure. When that weight is missing as well, the
// container is left as it is, whole, so that no item ends up in a measure
// its food cannot weigh.
struct CReplacementPlace
{
    long containerKind = 0;
    long containerKey = 0;
    std::string name;    // the recipe's name ("meal <key>" for a meal)
    int rows = 0;        // its rows that hold the searched item
    int rowsInGrams = 0; // of them, rows whose amount turns into grams
    bool replaceable = true;
    std::string blockingMeasure; // when not replaceable: the measure no weight converts
    // When not replaceable: who holds the recipe (or the person the meal is
    // of) open elsewhere, in the words a lock's holder is named with
    // (CPersist::GetOtherHolder: "another user (kua)").
    std::string heldBy;
    // The lines to say for the locks on it whose holders had ended (a copy
    // killed), which the look freed (CPersist::DescribeFreedLock).
    std::vector<std::string> freed;
};

// The containers of the kind (or only the one whose key is above 0) that
// hold the item, in key order, with what the replacement would do to each.
int GetReplacementPlaces(_ConnectionPtr connection, const CReplaceItemInfo& find,
                         const CReplaceItemInfo& replacement, long containerKind, long containerKey,
                         std::vector<CReplacementPlace>& places, std::string& error);

// Replaces the item in every container of the kind (or only in the one
// whose key is given when it is above 0), leaving whole the containers an
// item of which could not be converted and those another user or another
// copy of the program holds open (see CReplacementPlace); places, when
// given, receives what was done to each container. Refuses with "This
// search and replace function would create a circular reference." when the
// replacement contains the item, at any depth. All or nothing.
int SearchAndReplace(_ConnectionPtr connection, CReplaceItemInfo find, CReplaceItemInfo replacement,
                     std::string& error, long containerKind, long containerKey,
                     std::vector<CReplacementPlace>* places = nullptr);

// 1 when putting the replacement in place of the item creates no cycle; 0
// when it would, or on failure.
int SearchAndReplace(_ConnectionPtr connection, long itemKey, long replacementKey, std::string& error,
                     long containerKind);

int HasSubstitute(_ConnectionPtr connection, long retiredKey, long& substituteKey, std::string& error);

} // namespace CPersist
