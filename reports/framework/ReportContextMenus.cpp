// The right-click menus of the report controls: each kind of control names
// its menu; the menu's commands go along the main window's route (the active
// view first), so each view handles what concerns it.

#include "reports/framework/ReportContextMenus.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/WinApp.h"
#include "platform/toolkit/MenuMnemonics.h"
#include "reports/framework/ReportHandler.h"
#include "resources/resource.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <map>

namespace {

CReportControl::ContextMenuRunner& Runner()
{
    static CReportControl::ContextMenuRunner runner;
    return runner;
}

// Where the menu's commands start: the main window, else the nearest
// command target around the control (a view shown on its own).
mfc::CCmdTarget* CommandStart(QWidget* control)
{
    if (mfc::CWinApp* app = mfc::AfxGetApp(); app != nullptr && app->m_pMainWnd != nullptr)
        return app->m_pMainWnd;
    for (QWidget* widget = control; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* target = dynamic_cast<mfc::CCmdTarget*>(widget))
            return target;
    }
    return nullptr;
}

std::map<int, std::vector<ReportMenuEntry>>& RegisteredMenus()
{
    static std::map<int, std::vector<ReportMenuEntry>> menus;
    return menus;
}

} // namespace

void RegisterReportContextMenu(int menuId, std::vector<ReportMenuEntry> entries)
{
    RegisteredMenus()[menuId] = std::move(entries);
}

std::vector<ReportMenuEntry> ReportContextMenuEntries(int menuId)
{
    const ReportMenuEntry separator{0, {}};
    // No two entries of a menu share a letter: the two exports take theirs
    // from where they differ, and Preview leaves P to Paste.
    switch (menuId) {
    case IDR_FOODLIST_REPORT_MENU:
        return {{ID_REPORT_EXPAND_ALL, "Expand All"},
                {ID_REPORT_COLLAPSE_ALL, "Collapse All"},
                separator,
                {ID_EXPORT_REPORT_TO_FILE, "Export Report to &File..."},
                {ID_EXPORT_REPORT_TO_CLIPBOARD, "Export Report to &Clipboard"},
                separator,
                {ID_TREE_CLEAR_SORT, "Clear Sort Order"}};
    case IDR_NUTRIENT_LIST_REPORT_MENU:
        return {{ID_EXPORT_REPORT_TO_FILE, "Export Report to &File..."},
                {ID_EXPORT_REPORT_TO_CLIPBOARD, "Export Report to &Clipboard"}};
    case IDR_RECIPE_ITEMS_MENU:
        return {{ID_EDIT_CUT, "Cu&t\tCtrl+X"},
                {ID_EDIT_COPY, "&Copy\tCtrl+C"},
                {ID_EDIT_PASTE, "&Paste\tCtrl+V"},
                separator,
                {ID_FOODLIST_ADD_ITEM, "&Add Item..."},
                {ID_FOODLIST_MODIFY_ITEM, "&Modify Item..."},
                {ID_FOODLIST_INSERT_ITEM, "&Insert Item...\tIns"},
                {ID_FOODLIST_DELETE_ITEM, "&Delete Item\tDel"},
                {ID_FOODLIST_PREVIEW_ITEM, "Pre&view Item...\tF2"},
                {ID_FOODLIST_OPEN_ITEM, "&Open Item...\tF12"},
                separator,
                {ID_REPORT_EXPORT_SECTIONS, "E&xport Report..."},
                separator,
                {ID_REPORT_EXPAND_ALL, "Expand A&ll"},
                {ID_REPORT_COLLAPSE_ALL, "Collap&se All"},
                separator,
                {ID_RECIPE_DISPLAY_COLUMNS, "Displa&y Columns..."},
                {ID_TREE_CLEAR_SORT, "Clear sort order"}};
    default: {
        const auto found = RegisteredMenus().find(menuId);
        return found != RegisteredMenus().end() ? found->second : std::vector<ReportMenuEntry>{};
    }
    }
}

void CReportControl::SetContextMenuRunner(ContextMenuRunner runner)
{
    Runner() = std::move(runner);
}

bool CReportControl::ShowContextMenu(QPoint point)
{
    const std::vector<ReportMenuEntry> entries = ReportContextMenuEntries(GetContextMenuId());
    if (entries.empty())
        return false;
    mfc::CCmdTarget* start = CommandStart(this);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ReportContextMenu%1").arg(GetContextMenuId()));
    for (const ReportMenuEntry& entry : entries) {
        if (entry.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(entry.text));
        action->setData(entry.id);
        mfc::CCmdUI ui(entry.id, action);
        ui.m_bForMenu = true;
        if (start != nullptr)
            mfc::UpdateCommandUI(start, ui);
        else
            action->setEnabled(false);
    }
    toolkit::GiveFreeMnemonics(&menu);
    QAction* chosen = Runner() ? Runner()(menu) : menu.exec(viewport()->mapToGlobal(point));
    if (chosen != nullptr && chosen->isEnabled() && start != nullptr)
        mfc::RouteCommand(start, chosen->data().toInt());
    return true;
}

void CReportControl::contextMenuEvent(QContextMenuEvent* event)
{
    // The row under the click is selected by the click itself; the menu also
    // shows below the last row.
    ShowContextMenu(viewport()->mapFromGlobal(event->globalPos()));
    event->accept();
}
