#pragma once
// The menus of the document windows. A recipe (134), ingredient (136) or
// label (133) window brings its own menu, which stands in the menu bar in
// place of the main menu (128) while such a window is active: the commands
// of the document beside those of the program. They share the main menu's
// popups and add the document's own: printing in File, the Recipe commands
// with their function keys, the Label popup of the label views and the
// Reports popup that lists the active document's reports as it opens.

#include <vector>

class CXTPCommandBars;
namespace mfc {
class CMDIFrameWnd;
}
namespace toolkit {
struct MenuEntry;
}

namespace shell {

// The label settings of the active recipe or label document ("&Settings..."
// of the Label menu).
constexpr int ID_LABEL_MENU_SETTINGS = 33025;
// The label view's commands its Label menu carries.
constexpr int ID_LABEL_ZOOM_FIRST = 32912; // 500% ... 50% follow
constexpr int ID_LABEL_DEFAULT_LAYOUT = 32995;
constexpr int ID_LABEL_PRINT_AS_VECTOR = 33036;
// Export of the document's item as an exchange file.
constexpr int ID_EXPORT_ITEM = 33000;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_REPORT_RECIPE_CARD = 10040;

std::vector<toolkit::MenuEntry> RecipeDocumentMenu();
std::vector<toolkit::MenuEntry> IngredientDocumentMenu();
std::vector<toolkit::MenuEntry> LabelDocumentMenu();
// The menu of a document template's resource id; the main menu for any
// other id.
std::vector<toolkit::MenuEntry> DocumentMenu(int resourceId);

// Makes the main window's menu bar follow the active document: the menu of
// its kind while one is active (changed once the activation has settled, as
// a command chosen from a menu may close the window the menu belongs to),
// the main menu (mainMenuId) while none is. Alt and a menu's letter open
// that menu wherever the focus is in the window, so that a control of a
// document window with the same letter does not take the key. The menus'
// definitions must be set on the bars.
void InstallDocumentMenus(mfc::CMDIFrameWnd& frame, CXTPCommandBars& bars, int mainMenuId);
// The resource id of the menu the main window's bar shows; 0 before the
// installation.
int ShownMenuId(const mfc::CMDIFrameWnd& frame);

} // namespace shell
