#pragma once
// What the pages of the Modify Database sheet share: the user's colour, the
// common texts, the failure reports and the lookups of their trees. Each page
// has a file of its own (ModifyDatabase*Page.cpp); the sheet and the page
// bases are in ModifyDatabaseSheet.cpp.

#include "refdata/lookups/GroupTrees.h"

#include <QColor>

#include <string>

namespace dbadmin::pages {

// The user's own records are drawn in this blue.
QColor UserBlue();
inline constexpr const char* kConnectionFailedText = "Failed to open the database connection.";
inline constexpr const char* kConfirmRemovalText = "Are you sure you want to delete the selected item(s)?";

// Says the database connection could not be opened, and why.
void ReportNoConnection(const std::string& action);

// The resource name of a page button, for the pages' object names.
const char* IdName(int id);

// The tree item's record in a group tree, or null.
CTreeItemInfo* GroupOf(const vdk::CTreeItemArray& tree, int key);

} // namespace dbadmin::pages
