#pragma once
// The right-click menus of the report controls, by menu id: command id and
// text per entry, 0 for a separator.

#include <string>
#include <vector>

struct ReportMenuEntry
{
    int id;
    std::string text;
};

// Empty for an id without a menu.
std::vector<ReportMenuEntry> ReportContextMenuEntries(int menuId);
// Enters the menu of an id no entry above names (a folder's own control's).
void RegisterReportContextMenu(int menuId, std::vector<ReportMenuEntry> entries);
