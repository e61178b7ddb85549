#pragma once
// The main window's menu (resource 128), the drop-down menus of the Standard
// toolbar's split buttons (57600 New, 57601 Open, 46 Export Report), the two
// toolbars (128 "Standard", 318 "Document") and the command ids they carry.
// Every command the main window offers is listed, those whose work other
// parts of the program do included: the application greys those while no
// installed part handles them.

// The bars' header keeps guarded pointers to these widgets.
#include <QAction>
#include <QToolButton>
#include <QWidget>

#include "platform/toolkit/CommandBars.h"

#include <vector>

namespace shell {

constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_SAVE_TO_FILE = 56017;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_MRU_FIRST = 57616;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_SELECT_ALL = 57642;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NEW_RECIPE = 32772;
constexpr int ID_NEW_INGREDIENT = 32773;
constexpr int ID_NEW_ADVANCED_LABEL = 32774;
constexpr int ID_OPEN_RECIPE = 32778;
constexpr int ID_OPEN_INGREDIENT = 32779;
constexpr int ID_OPEN_ADVANCED_LABEL = 32780;
constexpr int ID_OPEN_FROM_FILE = 45026;
constexpr int ID_CLOSE_DOCUMENT = 32854;
constexpr int ID_CLOSE_ALL = 32891;
constexpr int ID_PRINT_TO_PDF = 32804;
constexpr int ID_EXPORT_REPORT = 46;
// Export Report Sections of a document window's Reports menu.
constexpr int ID_EXPORT_REPORT_SECTIONS = 32849;
constexpr int ID_DATABASE_MODIFY = 32865;
constexpr int ID_DATABASE_USERS_AND_ROLES = 45140;
constexpr int ID_DELETE_RECIPE = 32880;
constexpr int ID_DELETE_INGREDIENT = 32881;
constexpr int ID_DELETE_ADVANCED_LABEL = 32882;
constexpr int ID_SEARCH_AND_REPLACE = 45092;
constexpr int ID_IMPORT = 32969;
constexpr int ID_EXPORT_ALL = 32970;
constexpr int ID_CHECK_WEIGHT = 45107;
constexpr int ID_CHECK_CALORIES = 45110;
constexpr int ID_CHECK_FAT = 45109;
constexpr int ID_NUTRIENTS_TO_VIEW = 32797;
constexpr int ID_NUTRIENT_FILES_LIST = 56232;
constexpr int ID_FAT_FORMULATOR = 45038;
// Advanced Labels mode on or off (checked while on).
constexpr int ID_ADVANCED_LABELS_MODE = 45005;
constexpr int ID_PREFERENCES = 45078;
constexpr int ID_SKINS_AND_STYLES = 45093;
constexpr int ID_WINDOWS_DIALOG = 45097;
constexpr int ID_HELP_TOPICS = 32974;
constexpr int ID_INFORMATION = 56022;
// The placeholder of a document window's Reports menu, in whose place the
// active document's reports are listed as the menu opens.
constexpr int ID_REPORTS_PLACEHOLDER = 45046;
constexpr int ID_VISIT_WEBSITE = 32967;
constexpr int ID_CHECK_FOR_UPDATES = 33015;
constexpr int ID_MODIFY_ITEM = 32929;
constexpr int ID_PREVIEW_ITEM = 32852;
constexpr int ID_OPEN_ITEM = 32853;
constexpr int ID_EXPORT_REPORT_TO_FILE_MENU = 56019;
constexpr int ID_EXPORT_REPORT_TO_CLIPBOARD_MENU = 56020;
// The texts of the toolbar commands that no menu of the main window holds
// (the document menus hold them), kept as a menu definition of its own.
constexpr int IDR_TOOLBAR_TEXTS = 30000;

std::vector<toolkit::MenuEntry> MainMenu();
std::vector<toolkit::MenuEntry> NewMenu();
std::vector<toolkit::MenuEntry> OpenMenu();
std::vector<toolkit::MenuEntry> ExportReportMenu();
std::vector<toolkit::MenuEntry> ToolbarTexts();
toolkit::ToolBarDefinition StandardToolBar();
toolkit::ToolBarDefinition DocumentToolBar();
// Every command of the main menu and the toolbars (popups and separators
// left out), in menu order.
std::vector<int> MainWindowCommands();

} // namespace shell
