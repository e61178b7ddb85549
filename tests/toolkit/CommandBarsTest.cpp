#include "platform/toolkit/CommandBars.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/IconTheme.h"
#include "platform/toolkit/MenuMnemonics.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <vector>

namespace {

using toolkit::MenuEntry;

constexpr int kNew = 57600;
constexpr int kOpen = 57601;
constexpr int kSave = 57603;
constexpr int kPrint = 57608;
constexpr int kPreview = 57609;
constexpr int kExport = 46;
constexpr int kNewRecipe = 32777;
constexpr int kNewIngredient = 32778;
constexpr int kNewLabel = 32779;
constexpr int kCopy = 57634;
constexpr int kAdvanced = 45005;
constexpr int kFilesList = 56232;

// The main window: it handles some commands and answers the state of others.
class MainFrame : public mfc::CMDIFrameWnd
{
public:
    MainFrame()
    {
        OnCommand(kNew, [this] { ran.push_back(kNew); });
        OnCommandRange(kNewRecipe, kNewLabel, [this](int id) { ran.push_back(id); });
        OnCommand(kPrint, [this] {
            ran.push_back(kPrint);
            if (whilePrinting)
                whilePrinting();
        });
        OnCommand(kCopy, [this] { ran.push_back(kCopy); });
        OnCommand(kAdvanced, [this] { advanced = !advanced; });
        OnUpdateCommandUI(kAdvanced, [this](mfc::CCmdUI* ui) { ui->SetCheck(advanced ? 1 : 0); });
        // Does nothing: the state an earlier target set stays.
        OnUpdateCommandUI(kCopy, [](mfc::CCmdUI*) {});
    }
    std::vector<int> ran;
    bool advanced = false;
    std::function<void()> whilePrinting;
};

// A target in front of the frame on the route, as the active view is.
class ViewTarget : public mfc::CCmdTarget
{
public:
    explicit ViewTarget(MainFrame* frame) : frame_(frame)
    {
        OnUpdateCommandUI(kPrint, [this](mfc::CCmdUI* ui) { ui->Enable(canPrint); });
        OnUpdateCommandUI(kCopy, [this](mfc::CCmdUI* ui) { ui->Enable(canCopy); });
    }
    bool OnCmdMsg(int id, mfc::CmdMsg kind, mfc::CCmdUI* ui) override
    {
        return DispatchOwnMaps(id, kind, ui) || frame_->OnCmdMsg(id, kind, ui);
    }
    bool canPrint = true;
    bool canCopy = false;

private:
    MainFrame* frame_;
};

// A dynamic control that fills its popup with one button per file when the
// popup opens, hiding itself (the files list of a menu).
class FilesListControl : public CXTPControl
{
public:
    void OnPopupAboutToShow() override
    {
        CXTPControls* controls = GetControls();
        const int index = GetIndex();
        while (CXTPControl* next = controls->GetAt(index + 1)) {
            if (next->GetID() <= kFilesList || next->GetID() > kFilesList + 200) {
                break;
            }
            controls->Remove(next);
        }
        SetVisible(false);
        for (int i = 0; i < static_cast<int>(files.size()); ++i) {
            CXTPControl* button = controls->Add(toolkit::xtpControlButton, kFilesList + 1 + i,
                                                files[static_cast<std::size_t>(i)], index + 1 + i, true);
            button->SetFlags(toolkit::xtpFlagManualUpdate);
            button->SetBeginGroup(i == 0);
            button->SetChecked(i == 1);
        }
    }
    std::vector<QString> files;
};

class CommandBarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bars.SetMenuDefinition(
            kNew, {{kNewRecipe, "&Recipe"}, {kNewIngredient, "&Ingredient"}, {kNewLabel, "&Label"}});
        bars.SetMenuDefinition(kOpen, {{kNewRecipe, "&Recipe"}});
        bars.SetMenuDefinition(128, {{0,
                                      "&File",
                                      {{kNew, "&New"},
                                       {kSave, "&Save\tCtrl+S"},
                                       MenuEntry::Separator(),
                                       {kPrint, "&Print"},
                                       {kPreview, "Print Pre&view"},
                                       {kAdvanced, "&Advanced Labels"}}},
                                     {0, "&Edit", {{kCopy, "&Copy"}}},
                                     {0, "&Nutrients to View", {{kFilesList, "Files List"}}}});
        bars.SetToolBarDefinition(128, {kNew, kOpen, kSave, 0, kPrint, kPreview, 0, kExport});
        bars.SetCreateControlHandler([this](XTP_COMMANDBARS_CREATECONTROL& request) {
            requests.push_back(request.nID);
            if (request.bToolBar && request.pCommandBar->GetBarID() == 128 &&
                (request.nID == kNew || request.nID == kOpen || (request.nID == kExport && !directExport))) {
                request.controlType = toolkit::xtpControlSplitButtonPopup;
                return true;
            }
            if (request.nID == kFilesList) {
                request.pControl = files = new FilesListControl();
                return true;
            }
            return false;
        });
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        bars.GetImageManager()->SetIcon(QIcon(QPixmap::fromImage(image)), kSave);
        bars.SetMenu("Menu Bar", 128);
        standard = bars.Add("Standard", toolkit::xtpBarTop, 128);
        standard->ShowExpandButton(false);
        frame.resize(600, 400);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        bars.RedrawCommandBars();
    }

    // The Standard toolbar's control of the command.
    CXTPControl* Tool(int id) const { return standard->GetControls()->FindControl(id); }

    MainFrame frame;
    ViewTarget view{&frame};
    CXTPCommandBars bars{&frame, &view};
    CXTPCommandBar* standard = nullptr;
    FilesListControl* files = nullptr;
    std::vector<int> requests;
    bool directExport = false;
};

TEST_F(CommandBarsTest, SplitButtonDropsDownItsMenuAndRunsItsOwnCommand)
{
    CXTPControl* newButton = bars.FindControl(toolkit::xtpControlSplitButtonPopup, kNew);
    ASSERT_NE(newButton, nullptr);
    EXPECT_EQ(newButton->GetParent(), standard);
    EXPECT_EQ(bars.FindControl(toolkit::xtpControlSplitButtonPopup, kSave), nullptr);
    EXPECT_EQ(Tool(kSave)->GetType(), toolkit::xtpControlButton);
    EXPECT_FALSE(Tool(kSave)->GetAction()->icon().isNull());
    EXPECT_TRUE(Tool(kPrint)->GetAction()->icon().isNull());
    // Export became a split button too; its drop-down has no menu definition.
    EXPECT_NE(bars.FindControl(toolkit::xtpControlSplitButtonPopup, kExport), nullptr);
    // The toolbar's captions come from the menus.
    EXPECT_EQ(Tool(kPrint)->GetCaption(), "&Print");
    EXPECT_TRUE(Tool(kSave)->GetBeginGroup() == false && Tool(kPrint)->GetBeginGroup());

    CXTPCommandBar* dropDown = newButton->GetCommandBar();
    ASSERT_NE(dropDown, nullptr);
    ASSERT_EQ(dropDown->GetControls()->GetCount(), 3);
    QToolButton* button = newButton->GetToolButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);

    // A click at the right end of the button opens the list; choosing its
    // second entry runs that entry's command, not the button's.
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu, dropDown->GetMenu());
        for (QAction* action : menu->actions()) {
            shown << action->text();
        }
        menu->actions().at(1)->trigger();
        menu->close();
    });
    ASSERT_TRUE(CXTPCommandBars::DropDown(newButton));
    EXPECT_EQ(shown, QStringList({"&Recipe", "&Ingredient", "&Label"}));
    EXPECT_EQ(frame.ran, std::vector<int>{kNewIngredient});

    // A click on the button's face runs its own command.
    QTest::mouseClick(newButton->GetToolButton(), Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    EXPECT_EQ(frame.ran, (std::vector<int>{kNewIngredient, kNew}));

    // A plain button has no drop-down.
    EXPECT_FALSE(CXTPCommandBars::DropDown(Tool(kSave)));
}

TEST_F(CommandBarsTest, ButtonsShowTheMenuTextWithoutItsShortcut)
{
    EXPECT_EQ(Tool(kSave)->GetCaption(), "&Save");
    QToolButton* save = Tool(kSave)->GetToolButton();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->toolTip(), "Save");
    EXPECT_EQ(save->toolButtonStyle(), Qt::ToolButtonIconOnly) << "the button draws its icon";
    QToolButton* print = Tool(kPrint)->GetToolButton();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->text(), "Print") << "a button without an icon shows its text";
    EXPECT_EQ(print->toolTip(), "Print");

    // A themed icon, looked up by its freedesktop name, is drawn.
    const QString themeBefore = QIcon::themeName();
    const QStringList searchBefore = QIcon::themeSearchPaths();
    ASSERT_TRUE(toolkit::InstallIconTheme());
    bars.GetImageManager()->SetIconName(QStringLiteral("document-print"), kPrint);
    standard->Rebuild();
    const QImage face = Tool(kPrint)->GetAction()->icon().pixmap(16, 16).toImage();
    int drawn = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            drawn += qAlpha(face.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(drawn, 20);
    bars.GetImageManager()->SetIconName(QStringLiteral("no-such-icon-name"), kPrint);
    standard->Rebuild();
    EXPECT_TRUE(Tool(kPrint)->GetAction()->icon().isNull());
    QIcon::setThemeName(themeBefore);
    QIcon::setThemeSearchPaths(searchBefore);
}

TEST_F(CommandBarsTest, RebuildingTheToolBarLeavesNoActionsBehind)
{
    auto* toolBar = qobject_cast<QToolBar*>(standard->GetWidget());
    ASSERT_NE(toolBar, nullptr);
    const auto count = [toolBar] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return toolBar->findChildren<QAction*>().size();
    };
    const auto before = count();
    for (int i = 0; i < 50; ++i) {
        standard->Rebuild();
    }
    EXPECT_EQ(count(), before);
    // The split buttons still run their commands.
    QToolButton* newButton = bars.FindControl(toolkit::xtpControlSplitButtonPopup, kNew)->GetToolButton();
    QTest::mouseClick(newButton, Qt::LeftButton, {}, QPoint(4, newButton->height() / 2));
    EXPECT_EQ(frame.ran, std::vector<int>{kNew});
}

TEST_F(CommandBarsTest, DirectExportKeepsExportAPlainButtonAndHiddenControlsAreFound)
{
    directExport = true;
    standard->LoadToolBar({kNew, kExport});
    EXPECT_EQ(Tool(kExport)->GetType(), toolkit::xtpControlButton);

    CXTPControl* newButton = Tool(kNew);
    newButton->SetVisible(false);
    EXPECT_EQ(bars.FindControl(toolkit::xtpControlSplitButtonPopup, kNew), newButton);
    EXPECT_EQ(bars.FindControl(toolkit::xtpControlSplitButtonPopup, kNew, true), nullptr);
    // The search descends into popups: the File menu's entry.
    CXTPControl* entry = bars.FindControl(toolkit::xtpControlButton, kNew);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetParent()->GetType(), toolkit::xtpBarTypePopup);
    EXPECT_EQ(bars.FindControl(toolkit::xtpControlButton, kNew, false, false), nullptr);
    // A hidden split button cannot drop down.
    EXPECT_FALSE(CXTPCommandBars::DropDown(newButton));
}

TEST_F(CommandBarsTest, UpdateStatesFollowTheCommandRoute)
{
    bars.UpdateCommandBars();
    // The view enables Print although the frame runs it; Preview has no
    // handler anywhere and is disabled; New has a handler and is enabled.
    EXPECT_TRUE(Tool(kPrint)->GetEnabled());
    EXPECT_FALSE(Tool(kPreview)->GetEnabled());
    EXPECT_TRUE(Tool(kNew)->GetEnabled());
    EXPECT_FALSE(Tool(kPreview)->GetAction()->isEnabled());

    view.canPrint = false;
    bars.UpdateCommandBars();
    EXPECT_FALSE(Tool(kPrint)->GetEnabled());
    EXPECT_FALSE(Tool(kPrint)->GetAction()->isEnabled());

    // A control with the manual-update flag keeps its state.
    CXTPControl* preview = Tool(kPreview);
    preview->SetFlags(toolkit::xtpFlagManualUpdate);
    preview->SetEnabled(true);
    bars.UpdateCommandBars();
    EXPECT_TRUE(preview->GetEnabled());

    // Menu states are computed when the popup opens: the view's state of
    // Copy wins over the frame's do-nothing update handler; the check mark
    // comes from the frame.
    CXTPCommandBar* menuBar = bars.GetMenuBar();
    ASSERT_NE(menuBar, nullptr);
    CXTPCommandBar* fileMenu = menuBar->GetControls()->GetAt(0)->GetCommandBar();
    CXTPCommandBar* editMenu = menuBar->GetControls()->GetAt(1)->GetCommandBar();
    frame.advanced = true;
    QMetaObject::invokeMethod(fileMenu->GetMenu(), "aboutToShow");
    QMetaObject::invokeMethod(editMenu->GetMenu(), "aboutToShow");
    CXTPControl* advanced = fileMenu->GetControls()->FindControl(kAdvanced);
    EXPECT_TRUE(advanced->GetChecked());
    EXPECT_TRUE(advanced->GetAction()->isChecked());
    EXPECT_FALSE(editMenu->GetControls()->FindControl(kCopy)->GetEnabled());
    view.canCopy = true;
    QMetaObject::invokeMethod(editMenu->GetMenu(), "aboutToShow");
    EXPECT_TRUE(editMenu->GetControls()->FindControl(kCopy)->GetEnabled());

    // Triggering a menu entry runs its command along the route; a checked
    // entry's mark stays with its update handler.
    advanced->GetAction()->trigger();
    EXPECT_FALSE(frame.advanced);
    editMenu->GetControls()->FindControl(kCopy)->GetAction()->trigger();
    EXPECT_EQ(frame.ran, std::vector<int>{kCopy});
}

TEST_F(CommandBarsTest, DynamicControlFillsItsPopupEachTimeItOpens)
{
    ASSERT_NE(files, nullptr);
    EXPECT_TRUE(files->IsTemporary() == false);
    CXTPCommandBar* popup = files->GetParent();
    files->files = {"Basic.nut", "Minerals.nut"};
    QMetaObject::invokeMethod(popup->GetMenu(), "aboutToShow");
    ASSERT_EQ(popup->GetControls()->GetCount(), 3);
    EXPECT_FALSE(files->IsVisible());
    EXPECT_TRUE(popup->GetControls()->GetAt(1)->IsTemporary());
    EXPECT_TRUE(popup->GetControls()->GetAt(2)->GetChecked());
    QStringList texts;
    for (QAction* action : popup->GetMenu()->actions()) {
        if (action->isVisible() && !action->isSeparator()) {
            texts << action->text();
        }
    }
    // The files listed take letters of their own.
    EXPECT_EQ(texts, QStringList({"&Basic.nut", "&Minerals.nut"}));

    // Opened again with one file: the old entries are replaced, not added to.
    files->files = {"Vitamins.nut"};
    QMetaObject::invokeMethod(popup->GetMenu(), "aboutToShow");
    ASSERT_EQ(popup->GetControls()->GetCount(), 2);
    EXPECT_EQ(popup->GetControls()->GetAt(1)->GetCaption(), "Vitamins.nut");
    // Manual-update entries stay enabled although no handler runs them.
    EXPECT_TRUE(popup->GetControls()->GetAt(1)->GetEnabled());
}

TEST_F(CommandBarsTest, TrackedPopupFillsItselfAndRunsTheChosenCommand)
{
    // The popup of a "more" list: one dynamic placeholder that fills it.
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->isVisible() && !action->isSeparator()) {
                shown << action->text();
            }
        }
        menu->actions().last()->trigger();
        menu->close();
    });
    bars.SetCreateControlHandler([](XTP_COMMANDBARS_CREATECONTROL& request) {
        if (request.nID != kFilesList) {
            return false;
        }
        auto* control = new FilesListControl();
        control->files = {"One", "Two"};
        request.pControl = control;
        return true;
    });
    EXPECT_EQ(
        bars.TrackPopupMenu({{kFilesList, "[More]"}, {kNewLabel, "&Label"}}, frame.mapToGlobal(QPoint(5, 5))),
        kNewLabel);
    EXPECT_EQ(shown, QStringList({"&One", "&Two", "&Label"}));
    EXPECT_EQ(frame.ran, std::vector<int>{kNewLabel});

    // Closed without a choice: nothing runs.
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    });
    EXPECT_EQ(bars.TrackPopupMenu({{kNewRecipe, "&Recipe"}}, QPoint(10, 10)), 0);
    EXPECT_EQ(frame.ran, std::vector<int>{kNewLabel});
}

} // namespace

namespace {

// The letter an entry answers to, upper case; empty without one.
QString LetterOf(const QAction* action)
{
    const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
    return mnemonic.isEmpty()
               ? QString()
               : QKeySequence(mnemonic[0].key()).toString(QKeySequence::PortableText).toUpper();
}

} // namespace

// A menu filled from data gives every entry a letter or digit of its own
// where the letters suffice, moving the letters of other entries where that
// leaves one for an entry whose letters they took; entries that have one
// keep it. An entry whose every letter and digit the others hold goes
// without, never with a sign (the second "Configure..." of the Reports menu
// answered to ".", a zoom step to "%").
TEST(GiveFreeMnemonics, EveryEntryALetterOfItsOwnWhereTheLettersSuffice)
{
    const struct
    {
        const char* what;
        std::vector<const char*> entries;
        int without; // entries left with no letter
    } menus[] = {
        {"reports that take the letters of Configure",
         {"Carrot", "Onion", "Nutmeg", "Fennel", "Ginger", "Rice", "Endive", "Udon", "Ice", "More...",
          "Configure...", "Beet", "Configure..."},
         0},
        {"fixed letters stay", {"E&xport Report...", "Configure...", "Export", "Configure..."}, 0},
        {"first letters where they are free", {"Apple", "Banana", "Cherry"}, 0},
        {"more entries than letters", {"Go", "Og", "G.O.", "O-G"}, 2},
        {"zoom steps", {"50%", "500%", "5%", "0%"}, 2},
    };
    for (const auto& menuCase : menus) {
        SCOPED_TRACE(menuCase.what);
        QMenu menu;
        for (const char* entry : menuCase.entries)
            menu.addAction(QString::fromUtf8(entry));
        menu.addSeparator();
        toolkit::GiveFreeMnemonics(&menu);
        QSet<QString> letters;
        int without = 0;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            const QString letter = LetterOf(action);
            if (letter.isEmpty()) {
                ++without;
                continue;
            }
            ASSERT_EQ(letter.size(), 1) << action->text().toStdString();
            EXPECT_TRUE(letter.at(0).isLetterOrNumber()) << action->text().toStdString();
            EXPECT_FALSE(letters.contains(letter)) << action->text().toStdString();
            letters.insert(letter);
        }
        EXPECT_EQ(without, menuCase.without);
    }
    QMenu menu;
    for (const char* entry : {"E&xport Report...", "Apple", "Banana", "Cherry"})
        menu.addAction(QString::fromUtf8(entry));
    toolkit::GiveFreeMnemonics(&menu);
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << action->text();
    EXPECT_EQ(texts.join(u'|'), QStringLiteral("E&xport Report...|&Apple|&Banana|&Cherry"));
}

namespace {

// A menu entry's command that replaces the menu bar (the last window of a
// kind closed, its menu gives way to the main one) and then waits on the
// database, whose waiting window lets the events through: the menu whose key
// ran the command is still under its key handler, which goes on using it
// once the command returns. It was deleted by those events (the heap was
// corrupt and the program aborted at File > Exit on a server that fell
// silent); it goes once the key's event is handled.
TEST_F(CommandBarsTest, AMenuWhoseEntryReplacesTheMenuBarOutlivesTheEventsItsCommandLetsThrough)
{
    CXTPCommandBar* menuBar = bars.GetMenuBar();
    ASSERT_NE(menuBar, nullptr);
    QPointer<QMenu> fileMenu = menuBar->GetControls()->GetAt(0)->GetCommandBar()->GetMenu();
    ASSERT_FALSE(fileMenu.isNull());
    bool keptThroughTheWait = false;
    frame.whilePrinting = [&] {
        menuBar->LoadMenu({{0, "&File", {{kNew, "&New"}}}, {0, "&Edit", {{kCopy, "&Copy"}}}});
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keptThroughTheWait = !fileMenu.isNull();
    };
    QMetaObject::invokeMethod(fileMenu, "aboutToShow");
    fileMenu->popup(frame.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fileMenu));
    QTest::keyClick(fileMenu, Qt::Key_P);
    EXPECT_TRUE(keptThroughTheWait);
    // The key's event handled, the menu goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fileMenu.isNull());
}

} // namespace
