/*
 * Describes the main window's menus and toolbars as plain data and derives the list of command ids
 * from them. Each function builds its table anew on every call and keeps no state, so calls may
 * come in any order. MainMenu nests the New and Open menus, and MainWindowCommands walks the
 * finished menu and both toolbars. A command added to one of those tables is therefore picked up
 * without a second list to maintain.
 */
#include "app/MainMenus.h"

#include "resources/resource.h"

#include <algorithm>

namespace shell {

using toolkit::MenuEntry;

// Also used as the New popup of the File menu, so an entry added here appears there too. In these
// texts & marks the mnemonic letter, and the part after the tab is the shortcut shown beside the
// entry.
std::vector<MenuEntry> NewMenu()
{
    return {{ID_NEW_RECIPE, QStringLiteral("&Recipe...")},
            {ID_NEW_INGREDIENT, QStringLiteral("&Ingredient...")},
            {ID_NEW_ADVANCED_LABEL, QStringLiteral("Advanced &Labels...\tCtrl+Shift+L")}};
}

std::vector<MenuEntry> OpenMenu()
{
    return {{ID_OPEN_RECIPE, QStringLiteral("&Recipe...\tCtrl+R")},
            {ID_OPEN_INGREDIENT, QStringLiteral("&Ingredient...\tCtrl+I")},
            {ID_OPEN_ADVANCED_LABEL, QStringLiteral("Advanced &Labels...\tCtrl+L")}};
}

// Not nested in MainMenu, so MainWindowCommands doesn't return these two ids; it has only the
// toolbar's ID_EXPORT_REPORT.
std::vector<MenuEntry> ExportReportMenu()
{
    return {{ID_EXPORT_REPORT_TO_FILE_MENU, QStringLiteral("Export Report to &File")},
            {ID_EXPORT_REPORT_TO_CLIPBOARD_MENU, QStringLiteral("Export Report to &Clipboard")}};
}

std::vector<MenuEntry> MainMenu()
{
    const MenuEntry separator = MenuEntry::Separator();
    return {
        {0,
         QStringLiteral("&File"),
         {{0, QStringLiteral("&New"), NewMenu()},
          {0, QStringLiteral("&Open"), OpenMenu()},
          // P is Print's in a document window's File menu.
          {ID_OPEN_FROM_FILE, QStringLiteral("Open from F&ile...")},
          separator,
          {ID_CLOSE_DOCUMENT, QStringLiteral("&Close\tCtrl+W")},
          {ID_CLOSE_ALL, QStringLiteral("Close A&ll")},
          separator,
          {ID_FILE_SAVE, QStringLiteral("&Save\tCtrl+S")},
          {ID_FILE_SAVE_AS, QStringLiteral("Save &As...")},
          {ID_FILE_SAVE_TO_FILE, QStringLiteral("Save to &File...")},
          separator,
          {ID_FILE_PRINT_SETUP, QStringLiteral("P&rint Setup...")},
          separator,
          {ID_FILE_MRU_FIRST, QStringLiteral("Recent File")},
          separator,
          {ID_APP_EXIT, QStringLiteral("E&xit")}}},
        // Cut, Copy, Paste and Select All act on what has the focus in the
        // active window; with no window that takes them they stay greyed.
        {0,
         QStringLiteral("&Edit"),
         {{ID_EDIT_CUT, QStringLiteral("Cu&t\tCtrl+X")},
          {ID_EDIT_COPY, QStringLiteral("&Copy\tCtrl+C")},
          {ID_EDIT_PASTE, QStringLiteral("&Paste\tCtrl+V")},
          separator,
          {ID_EDIT_SELECT_ALL, QStringLiteral("Select &All\tCtrl+A")}}},
        {0,
         QStringLiteral("&Database"),
         {{ID_DATABASE_MODIFY, QStringLiteral("&Modify...")},
          {0,
           QStringLiteral("&Delete"),
           {{ID_DELETE_RECIPE, QStringLiteral("&Recipe...")},
            {ID_DELETE_INGREDIENT, QStringLiteral("&Ingredient...")},
            {ID_DELETE_ADVANCED_LABEL, QStringLiteral("Advanced &Labels...")}}},
          {ID_SEARCH_AND_REPLACE, QStringLiteral("&Search and Replace...")},
          {ID_DATABASE_USERS_AND_ROLES, QStringLiteral("Users and &Roles...")},
          separator,
          {ID_IMPORT, QStringLiteral("&Import...")},
          {ID_EXPORT_ALL, QStringLiteral("&Export All...")},
          separator,
          {0,
           QStringLiteral("&Check My Data"),
           {{ID_CHECK_WEIGHT, QStringLiteral("&Weight Components...")},
            {ID_CHECK_CALORIES, QStringLiteral("&Calorie Components...")},
            {ID_CHECK_FAT, QStringLiteral("&Fat Components...")}}}}},
        {0,
         QStringLiteral("&Nutrients to View"),
         {{ID_NUTRIENTS_TO_VIEW, QStringLiteral("&Modify...")},
          {ID_NUTRIENT_FILES_LIST, QStringLiteral("Files List")}}},
        {0,
         QStringLiteral("&Tools"),
         {{ID_FAT_FORMULATOR, QStringLiteral("&Fat Formulator...")},
          {ID_ADVANCED_LABELS_MODE, QStringLiteral("Advanced &Labels")},
          separator,
          {ID_PREFERENCES, QStringLiteral("&Preferences...")},
          {ID_SKINS_AND_STYLES, QStringLiteral("S&kins and Styles...")}}},
        {0, QStringLiteral("&Window"), {{ID_WINDOWS_DIALOG, QStringLiteral("&Windows...")}}},
        {0,
         QStringLiteral("&Help"),
         {{ID_HELP_TOPICS, QStringLiteral("&Help Topics\tF1")},
          separator,
          {ID_INFORMATION, QStringLiteral("&Information...")},
          {ID_VISIT_WEBSITE, QStringLiteral("&Visit Ulvo's Website")},
          {ID_CHECK_FOR_UPDATES, QStringLiteral("&Check for product updates")},
          separator,
          {ID_APP_ABOUT, QStringLiteral("&About Korvana Pro...")}}},
    };
}

// Covers the buttons of both toolbars except Preferences and Help Topics, whose texts are in
// MainMenu. A new button needs its text in one of these two tables.
std::vector<MenuEntry> ToolbarTexts()
{
    return {{ID_FILE_NEW, QStringLiteral("New")},
            {ID_FILE_OPEN, QStringLiteral("Open")},
            {ID_FILE_SAVE, QStringLiteral("Save")},
            {ID_FILE_PRINT_DIRECT, QStringLiteral("Print")},
            {ID_PRINT_TO_PDF, QStringLiteral("Prin&t to PDF...")},
            {ID_FILE_PRINT_PREVIEW, QStringLiteral("Print Preview")},
            {ID_EXPORT_REPORT, QStringLiteral("Export Report")},
            {ID_MODIFY_ITEM, QStringLiteral("Modify Item")},
            {ID_PREVIEW_ITEM, QStringLiteral("Preview Item")},
            {ID_OPEN_ITEM, QStringLiteral("Open Item")}};
}

// A 0 separates groups of buttons and is no command, so code that reads the ids has to skip it, as
// MainWindowCommands does.
toolkit::ToolBarDefinition StandardToolBar()
{
    return {ID_FILE_NEW,           ID_FILE_OPEN,
            ID_FILE_SAVE,          0,
            ID_FILE_PRINT_DIRECT,  ID_PRINT_TO_PDF,
            ID_FILE_PRINT_PREVIEW, 0,
            ID_EXPORT_REPORT,      0,
            ID_PREFERENCES,        0,
            ID_HELP_TOPICS};
}

// None of these three commands is in MainMenu, so MainWindowCommands gets them from here.
toolkit::ToolBarDefinition DocumentToolBar()
{
    return {ID_MODIFY_ITEM, ID_PREVIEW_ITEM, ID_OPEN_ITEM};
}

namespace {

// Walks the entries depth first, which keeps menu order. An entry with a popup adds only its
// children, never an id of its own, and a childless entry with id 0, such as a separator, adds
// nothing. Duplicates are not checked here.
void Collect(const std::vector<MenuEntry>& entries, std::vector<int>& ids)
{
    for (const MenuEntry& entry : entries) {
        if (!entry.popup.empty())
            Collect(entry.popup, ids);
        else if (entry.id != 0)
            ids.push_back(entry.id);
    }
}

} // namespace

// Menu ids come first, then toolbar ids that aren't listed yet. ID_FILE_SAVE, for example, is
// found in the File menu and skipped when the Standard toolbar is read, while ID_FILE_NEW is in no
// menu and is added. With the present tables the toolbars add nine ids: six from Standard and
// three from Document.
std::vector<int> MainWindowCommands()
{
    std::vector<int> ids;
    Collect(MainMenu(), ids);
    for (const toolkit::ToolBarDefinition& bar : {StandardToolBar(), DocumentToolBar()}) {
        for (int id : bar) {
            // The search covers ids added from the toolbars as well, so a button placed on both
            // would still be listed once.
            if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        }
    }
    return ids;
}

} // namespace shell
