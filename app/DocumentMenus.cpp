#include "app/DocumentMenus.h"
#include "platform/toolkit/CommandBars.h"

#include "app/MainMenus.h"
#include "app/UlvoDocument.h"
#include "platform/mfc/Frames.h"
#include "resources/resource.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>
#include <QString>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace shell {

using toolkit::MenuEntry;

namespace {

MenuEntry* FindPopup(std::vector<MenuEntry>& menu, const QString& title)
{
    auto found =
        std::find_if(menu.begin(), menu.end(), [&](const MenuEntry& entry) { return entry.text == title; });
    return found != menu.end() ? &*found : nullptr;
}

// The main menu's File popup with the document's printing (and, for the
// documents whose views export their item, Export) after its saving.
void AddPrinting(std::vector<MenuEntry>& menu, bool exportItem)
{
    MenuEntry* file = FindPopup(menu, QStringLiteral("&File"));
    if (file == nullptr)
        return;
    std::vector<MenuEntry>& entries = file->popup;
    auto saveToFile = std::find_if(entries.begin(), entries.end(),
                                   [](const MenuEntry& entry) { return entry.id == ID_FILE_SAVE_TO_FILE; });
    if (saveToFile == entries.end())
        return;
    std::vector<MenuEntry> printing = {MenuEntry::Separator(),
                                       {ID_FILE_PRINT, QStringLiteral("&Print...\tCtrl+P")},
                                       {ID_FILE_PRINT_PREVIEW, QStringLiteral("Print Pre&view")},
                                       {ID_PRINT_TO_PDF, QStringLiteral("Prin&t to PDF...")}};
    // X stays Exit's, as in every program's File menu.
    if (exportItem)
        printing.push_back({ID_EXPORT_ITEM, QStringLiteral("&Export...")});
    entries.insert(saveToFile + 1, printing.begin(), printing.end());
}

std::vector<MenuEntry> ZoomMenu()
{
    const char* const percents[] = {"500%", "200%", "150%", "100%", "  75%", "  50%"};
    std::vector<MenuEntry> zoom;
    for (int i = 0; i < 6; ++i)
        zoom.push_back({ID_LABEL_ZOOM_FIRST + i, QString::fromLatin1(percents[i])});
    return zoom;
}

// Settings, Zoom and Default Layout come first: the label view enables the
// second and third while it is active.
std::vector<MenuEntry> LabelPopup()
{
    return {{ID_LABEL_MENU_SETTINGS, QStringLiteral("&Settings...")},
            {0, QStringLiteral("&Zoom"), ZoomMenu()},
            {ID_LABEL_DEFAULT_LAYOUT, QStringLiteral("&Default Layout")}};
}

// The reports of the active document take the placeholder's place as the
// popup opens; the export entry that fits the active view stays after them.
std::vector<MenuEntry> ReportsPopup(bool recipeCard)
{
    std::vector<MenuEntry> reports;
    if (recipeCard) {
        reports.push_back({ID_REPORT_RECIPE_CARD, QStringLiteral("Recipe &Card")});
        reports.push_back(MenuEntry::Separator());
    }
    reports.push_back({ID_REPORTS_PLACEHOLDER, QStringLiteral("[Reports]")});
    reports.push_back(MenuEntry::Separator());
    reports.push_back({ID_EXPORT_REPORT_SECTIONS, QStringLiteral("E&xport Report...")});
    reports.push_back({0,
                       QStringLiteral("E&xport Report"),
                       {{ID_EXPORT_REPORT_TO_FILE, QStringLiteral("To &File...")},
                        {ID_EXPORT_REPORT_TO_CLIPBOARD, QStringLiteral("To &Clipboard...")}}});
    // The analysis of the item the active report window shows; greyed for a
    // window that analyses none.
    reports.push_back({ID_EXPORT_ANALYSIS, QStringLiteral("Export &Analysis...")});
    return reports;
}

// Inserts the popups before the main menu's Database popup.
void InsertBeforeDatabase(std::vector<MenuEntry>& menu, std::vector<MenuEntry> popups)
{
    auto database = std::find_if(menu.begin(), menu.end(), [](const MenuEntry& entry) {
        return entry.text == QStringLiteral("&Database");
    });
    menu.insert(database, popups.begin(), popups.end());
}

} // namespace

std::vector<MenuEntry> RecipeDocumentMenu()
{
    std::vector<MenuEntry> menu = MainMenu();
    AddPrinting(menu, true);
    const MenuEntry separator = MenuEntry::Separator();
    // Alt+R opens the recipe's own menu in its window; Reports takes P.
    MenuEntry recipe{0,
                     QStringLiteral("&Recipe"),
                     {{ID_EDIT_RECIPE, QStringLiteral("&Edit Recipe...")},
                      {ID_FOODLIST_APPEND_RECIPE, QStringLiteral("Append &Recipe...")},
                      {0,
                       QStringLiteral("Searc&h and Add"),
                       {{ID_SELECT_MORE_SEARCH_KEY, QStringLiteral("&More Search\tF3")},
                        {ID_SELECT_NAME_ONLY, QStringLiteral("&Name Only\tF4")},
                        {ID_SELECT_NUTRIENT_SEARCH, QStringLiteral("Nu&trient Search\tF5")},
                        {ID_SELECT_USER_CODE, QStringLiteral("&User Code\tF6")},
                        {ID_SELECT_RECIPE_ONLY, QStringLiteral("&Recipe Only\tF7")},
                        // U is User Code's.
                        {ID_SELECT_NAME_OR_CODE, QStringLiteral("Name/Ulvo &Code\tF8")},
                        {ID_SELECT_GOV_CODE, QStringLiteral("U&SDA Code\tF11")}}},
                      separator,
                      {ID_INGREDIENT_STATEMENT, QStringLiteral("&Ingredient Statement...")},
                      {ID_ALLERGEN_STATEMENT, QStringLiteral("&Allergen Statement...")},
                      {ID_NUTRIENT_CONTENT_CLAIMS, QStringLiteral("&Nutrient Content Claims...")},
                      {ID_YIELD_ADJUSTMENTS, QStringLiteral("&Yield Adjustments...")},
                      {ID_BARCODE, QStringLiteral("&Barcode...")},
                      separator,
                      // I is the Ingredient Statement's: no two entries of a
                      // menu share a letter, so that the letter runs its entry.
                      {ID_SCALE_INGREDIENTS, QStringLiteral("&Scale Ingredients")},
                      {ID_EXPORT_AS_INGREDIENT, QStringLiteral("Export As In&gredient")}}};
    InsertBeforeDatabase(menu, {recipe,
                                {0, QStringLiteral("&Label"), LabelPopup()},
                                {0, QStringLiteral("Re&ports"), ReportsPopup(true)}});
    return menu;
}

std::vector<MenuEntry> IngredientDocumentMenu()
{
    std::vector<MenuEntry> menu = MainMenu();
    AddPrinting(menu, false);
    return menu;
}

std::vector<MenuEntry> LabelDocumentMenu()
{
    std::vector<MenuEntry> menu = MainMenu();
    AddPrinting(menu, true);
    std::vector<MenuEntry> label = LabelPopup();
    label.push_back(MenuEntry::Separator());
    label.push_back({ID_BARCODE, QStringLiteral("&Barcode...")});
    label.push_back({ID_LABEL_PRINT_AS_VECTOR, QStringLiteral("&Print as Vector")});
    label.push_back({ID_AUDIT_TRAIL, QStringLiteral("&Audit Trail...")});
    InsertBeforeDatabase(menu, {{0, QStringLiteral("&Label"), label}});
    return menu;
}

namespace {

constexpr const char* kShownMenuProperty = "korvanaShownMenuId";

class CDocumentMenuSwitch : public QObject
{
public:
    CDocumentMenuSwitch(mfc::CMDIFrameWnd& frame, CXTPCommandBars& bars, int mainMenuId)
        : QObject(&frame), m_frame(&frame), m_bars(&bars), m_mainMenuId(mainMenuId)
    {
        frame.setProperty(kShownMenuProperty, mainMenuId);
        QObject::connect(frame.MDIClient(), &QMdiArea::subWindowActivated, this,
                         [this] { QTimer::singleShot(0, this, [this] { ShowMenuOfActiveDocument(); }); });
        qApp->installEventFilter(this);
    }
    ~CDocumentMenuSwitch() override { qApp->removeEventFilter(this); }
    CDocumentMenuSwitch(const CDocumentMenuSwitch&) = delete;
    CDocumentMenuSwitch& operator=(const CDocumentMenuSwitch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Shortcut || type == QEvent::KeyPress)
            BringMenuBarBack();
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || m_frame == nullptr ||
            QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != m_frame.data())
            return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        QAction* title = MenuOfMnemonic(key);
        if (title == nullptr)
            return false;
        if (type == QEvent::ShortcutOverride && WindowControlAnswers(QKeySequence(QKeyCombination(
                                                    Qt::AltModifier, static_cast<Qt::Key>(key.key()))))) {
            // The document window holding the keyboard answers to the letter
            // itself: its control wins over the menu bar's title, as a
            // dialog's would, and the menu bar stands out of the way while
            // the key is dispatched (it would otherwise share the key and
            // open its menu on the first press).
            SetMenuBarAside();
            return false;
        }
        // Claimed before the window's own shortcuts are tried; the key press
        // that follows opens the menu.
        event->accept();
        if (type == QEvent::KeyPress)
            m_frame->menuBar()->setActiveAction(title);
        return true;
    }

private:
    QAction* MenuOfMnemonic(const QKeyEvent& key) const
    {
        if (key.modifiers() != Qt::AltModifier || key.key() < Qt::Key_A || key.key() > Qt::Key_Z)
            return nullptr;
        const QKeySequence pressed(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key.key())));
        for (QAction* title : m_frame->menuBar()->actions()) {
            if (title->isVisible() && title->isEnabled() && QKeySequence::mnemonic(title->text()) == pressed)
                return title;
        }
        return nullptr;
    }

    // Whether a shown, enabled control of the document window that holds the
    // keyboard answers to the key: a button's, box's, tab's or labelled
    // field's letter, or a key of the window's own.
    static bool WindowControlAnswers(const QKeySequence& pressed)
    {
        QMdiSubWindow* window = nullptr;
        for (QWidget* up = QApplication::focusWidget(); up != nullptr && window == nullptr;
             up = up->parentWidget())
            window = qobject_cast<QMdiSubWindow*>(up);
        if (window == nullptr)
            return false;
        const auto names = [&](const QString& text) { return QKeySequence::mnemonic(text) == pressed; };
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!control->isVisible() || !control->isEnabled())
                continue;
            if (const auto* button = qobject_cast<QAbstractButton*>(control);
                button != nullptr && names(button->text()))
                return true;
            if (const auto* label = qobject_cast<QLabel*>(control);
                label != nullptr && label->buddy() != nullptr && names(label->text()))
                return true;
            if (const auto* group = qobject_cast<QGroupBox*>(control);
                group != nullptr && names(group->title()))
                return true;
            if (const auto* tabs = qobject_cast<QTabBar*>(control)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (tabs->isTabEnabled(i) && names(tabs->tabText(i)))
                        return true;
                }
            }
            for (const QAction* action : control->actions()) {
                if (action->isEnabled() && action->shortcutContext() != Qt::ApplicationShortcut &&
                    action->shortcuts().contains(pressed))
                    return true;
            }
        }
        for (const QShortcut* shortcut : window->findChildren<QShortcut*>()) {
            const auto* owner = qobject_cast<const QWidget*>(shortcut->parent());
            if (shortcut->isEnabled() && owner != nullptr && owner->isVisible() &&
                shortcut->keys().contains(pressed))
                return true;
        }
        return false;
    }

    void SetMenuBarAside()
    {
        QMenuBar* bar = m_frame->menuBar();
        if (bar == nullptr || !bar->isEnabled() || !m_asideMenuBar.isNull())
            return;
        m_asideMenuBar = bar;
        bar->setEnabled(false);
        // Back as soon as the key is dealt with, whoever takes it.
        QTimer::singleShot(0, this, [this] { BringMenuBarBack(); });
    }

    void BringMenuBarBack()
    {
        if (QPointer<QMenuBar> bar = std::exchange(m_asideMenuBar, nullptr); !bar.isNull())
            bar->setEnabled(true);
    }

    void ShowMenuOfActiveDocument()
    {
        CXTPCommandBar* menuBar = m_bars->GetMenuBar();
        if (m_frame == nullptr || menuBar == nullptr)
            return;
        // Every window of a document (its report windows too) shows the menu
        // of the document's kind.
        const auto* document = dynamic_cast<const CUlvoDocument*>(m_frame->GetActiveDocument());
        const int type = document != nullptr ? document->GetDocumentType() : 0;
        int menuId = type == 2    ? IDR_RECIPE_TEMPLATE
                     : type == 1  ? IDR_INGREDIENT_TEMPLATE
                     : type == 18 ? IDR_LABEL_TEMPLATE
                                  : m_mainMenuId;
        if (m_bars->GetMenuDefinition(menuId) == nullptr)
            menuId = m_mainMenuId;
        const std::vector<MenuEntry>* menu = m_bars->GetMenuDefinition(menuId);
        if (menu == nullptr || menuId == ShownMenuId(*m_frame))
            return;
        m_frame->setProperty(kShownMenuProperty, menuId);
        menuBar->LoadMenu(*menu);
    }

    QPointer<mfc::CMDIFrameWnd> m_frame;
    QPointer<QMenuBar> m_asideMenuBar;
    CXTPCommandBars* m_bars;
    int m_mainMenuId;
};

} // namespace

void InstallDocumentMenus(mfc::CMDIFrameWnd& frame, CXTPCommandBars& bars, int mainMenuId)
{
    new CDocumentMenuSwitch(frame, bars, mainMenuId);
}

int ShownMenuId(const mfc::CMDIFrameWnd& frame)
{
    return frame.property(kShownMenuProperty).toInt();
}

std::vector<MenuEntry> DocumentMenu(int resourceId)
{
    switch (resourceId) {
    case IDR_RECIPE_TEMPLATE:
        return RecipeDocumentMenu();
    case IDR_INGREDIENT_TEMPLATE:
        return IngredientDocumentMenu();
    case IDR_LABEL_TEMPLATE:
        return LabelDocumentMenu();
    default:
        return MainMenu();
    }
}

} // namespace shell
