// The document windows and the task panel on a real display, as a user
// switches between them: the panel offers the reports of whichever window
// came forward (through the Window menu, Ctrl+Tab or a click); the Window
// menu lists and checks the active window among many and reaches the rest
// through "Windows..."; the Documents links bring up their own documents
// under their current names; the report windows leave the recipe
// unchanged, Export Analysis stands in the Reports menu, and a recipe that
// stops comparing closes its MyPlate window.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/support/SourceTree.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/ShellToolsCommands.h"
#include "app/TaskPanel.h"
#include "app/UlvoMainFrame.h"
#include "app/WindowWindowsDialog.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/Recipe.h"
#include "labelview/LabelView.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/Frames.h"
#include "printing/additional/AdditionalReportView.h"
#include "program/AdditionalReportsInstallation.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/graphs/GraphReportCommands.h"
#include "reports/graphs/MyPlateReport.h"
#include "reports/items/IngredientReport.h"
#include "reports/items/RecipeCardView.h"
#include "resources/resource.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace windows_journey {

// Drives the whole program on an xcb display with key presses and mouse clicks, then reads back
// the active window, the panel's groups and the menu entries. SetUp starts the program with its
// reports installed and the recipe fixture imported; TearDown undoes the hooks and closes it, also
// after a journey that stopped halfway. Modal dialogs are answered through env_.dialogAction,
// which has to be set before the key or click that opens the dialog and is emptied afterwards.
// OpenWindowMenu leaves its menu open, so the next key or ChooseByArrows acts in that menu.
// Activation arrives through the event loop, so window changes are waited for rather than read at
// once.
class WindowsAndTaskPanelJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked before app_ is made: on another platform plugin the journey stops here with app_
        // still null, and TearDown then returns early.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        app_ = std::make_unique<CKorvanaApp>();
        // Command targets and report installers go in before InitInstance, so the program starts
        // with them in place.
        app_->AddCommandTarget(std::make_unique<CRecipeCardCommands>());
        app_->AddCommandTarget(std::make_unique<CGraphReportCommands>());
        app_->AddCommandTarget(std::make_unique<CShellToolsCommands>());
        InstallRecipeReport(*app_);
        InstallIngredientReport(*app_);
        InstallLabelView(*app_);
        InstallAdditionalReports(*app_);
        ASSERT_TRUE(app_->InitInstance()) << (env_.messages.empty() ? "" : env_.messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        // Keys and clicks are sent only once the window system shows the frame.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        frame_->resize(1400, 950);
        connection_ = app_->OpenDatabaseConnection(0);
        ASSERT_NE(connection_, nullptr);
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"),
                                   connection_, kImportReplace, true, nullptr));
        // Messages from the start and the import are dropped, so what is collected later belongs
        // to the journey itself.
        env_.messages.clear();
        // A fatal failure inside a called function returns from that function only; the macro
        // makes it end SetUp too, and googletest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
    }

    void TearDown() override
    {
        // googletest runs TearDown even when SetUp failed, so app_ may never have been made.
        if (app_ == nullptr)
            return;
        // A journey stopped by an ASSERT may have left a menu open, which would hold the keyboard
        // during closing.
        CloseAllPopups();
        // The runner and the dialog action can hold lambdas that captured a test's local variables
        // by reference. Those variables are gone by now, so both are emptied before closing the
        // program can open another dialog.
        SetFileDialogRunner({});
        env_.dialogAction = {};
        // Journeys leave modified documents behind, twelve new recipes in one of them; from here
        // on a question is answered No.
        env_.messageAnswer = mfc::IDNO;
        // The fixture gives up its own hold on the connection before the program that opened it is
        // closed.
        connection_.reset();
        CloseJourneyProgram(*app_);
    }

    // Finds the item's key by type and exact description, opens it as a selected item and returns
    // the document then active. The result is null when no row matches, when the program does not
    // report exactly one item opened, or when the active document is of another class; callers
    // assert on it.
    CBaseFoodDocument* Open(int type, const std::wstring& name)
    {
        const long key =
            QueryKey(connection_, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = " +
                                      std::to_wstring(type) + L" AND Description = '" + name + L"'");
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and
        // this method returns a pointer. The test below therefore has to leave by itself on a
        // missing key.
        EXPECT_GT(key, 0) << std::string(name.begin(), name.end());
        if (key <= 0 || app_->OpenSelectedItems({CItemKey(static_cast<int>(key), 1, type)}, type) != 1)
            return nullptr;
        QTest::qWait(150);
        return dynamic_cast<CBaseFoodDocument*>(frame_->GetActiveDocument());
    }

    // A new item of the kind, named in the name dialog as the user names it.
    CBaseFoodDocument* New(int type, const QString& name)
    {
        // NewDocumentOfType asks for the name while it runs, so the answer is laid ready first.
        // The lambda keeps its own copy of the name.
        env_.dialogAction = [name](mfc::CDialog& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_NEW_ITEM_NAME"));
            ASSERT_NE(field, nullptr);
            // Selecting everything makes the typed name replace whatever the field already holds
            // instead of being added to it.
            field->selectAll();
            QTest::keyClicks(field, name);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        };
        CBaseFoodDocument* document = app_->NewDocumentOfType(type);
        // Emptied at once, or the next dialog of another kind would be searched for the name
        // field.
        env_.dialogAction = {};
        QTest::qWait(50);
        return document;
    }

    // The ids come in panel order, so comparing them with kRecipePanel or kIngredientPanel checks
    // the order of the groups as well as their presence.
    std::vector<int> PanelGroups() const
    {
        std::vector<int> ids;
        CTaskPanel* panel = frame_->GetTaskPanel();
        for (int i = 0; i < panel->GetGroupCount(); ++i)
            ids.push_back(panel->GetAt(i)->GetID());
        return ids;
    }

    // A group that is not in the panel gives an empty list, the same as a group without links.
    QStringList Links(int groupId) const
    {
        QStringList captions;
        if (CXTPTaskPanelGroup* group = frame_->GetTaskPanel()->FindGroup(groupId)) {
            for (int i = 0; i < group->GetItemCount(); ++i)
                captions << group->GetAt(i)->GetCaption();
        }
        return captions;
    }

    // A click on the panel's link as the user clicks it.
    void ClickLink(int groupId, const QString& caption)
    {
        CTaskPanel* panel = frame_->GetTaskPanel();
        CXTPTaskPanelGroup* group = panel->FindGroup(groupId);
        ASSERT_NE(group, nullptr) << caption.toStdString();
        for (int i = 0; i < group->GetItemCount(); ++i) {
            CXTPTaskPanelGroupItem* item = group->GetAt(i);
            if (item->GetCaption() != caption)
                continue;
            // The rectangle is in the panel's coordinates. The click must go to the child widget
            // under its centre, so the point is looked up in the panel and then mapped into that
            // child.
            const QRect place = panel->GetItemRect(item);
            QWidget* link = panel->childAt(place.center());
            ASSERT_NE(link, nullptr) << caption.toStdString();
            QTest::mouseClick(link, Qt::LeftButton, {}, link->mapFrom(panel, place.center()));
            QTest::qWait(150);
            return;
        }
        // Reached only when no caption matched, since the loop returns after its click; the
        // message lists the captions that were there.
        FAIL() << caption.toStdString() << " is not among " << Links(groupId).join(u'|').toStdString();
    }

    // Empty when no document window is active, so a wait on a title can go on polling.
    QString ActiveTitle() const
    {
        return frame_->MDIGetActive() != nullptr ? frame_->MDIGetActive()->windowTitle() : QString();
    }

    // The window menu as the user opens it with Alt+W; the checked entry
    // comes back through checked.
    QStringList OpenWindowMenu(QString* checked)
    {
        Press(Qt::Key_W, Qt::AltModifier);
        QMenu* menu = OpenPopup();
        // Without a menu the list is empty and checked keeps its former value.
        if (menu == nullptr)
            return {};
        if (checked != nullptr) {
            checked->clear();
            // Texts of checked entries are joined without a separator: two checked entries give a
            // string equal to neither, and none gives an empty one, so comparing with a single
            // entry also proves it is the only one checked.
            for (QAction* action : menu->actions()) {
                if (action->isVisible() && action->isChecked())
                    *checked += action->text();
            }
        }
        return Entries(menu);
    }

    // Members are destroyed in reverse order, so the environment, declared first, outlives the
    // program and the connection.
    CAppEnvironment env_;
    std::unique_ptr<CKorvanaApp> app_;
    // Taken from app_'s main window; the fixture does not delete it.
    CUlvoMainFrame* frame_ = nullptr;
    _ConnectionPtr connection_;
};

const std::vector<int> kRecipePanel = {CTaskPanel::kOpenGroup, CTaskPanel::kDocumentsGroup,
                                       CTaskPanel::kReportsGroup, CTaskPanel::kUdidReportsGroup};
// An ingredient has neither of the two report groups, which is how the journeys tell whose panel
// is shown.
const std::vector<int> kIngredientPanel = {CTaskPanel::kOpenGroup, CTaskPanel::kDocumentsGroup};

TEST_F(WindowsAndTaskPanelJourney, ThePanelOffersTheReportsOfTheWindowBroughtForwardByMenuKeysOrAClick)
{
    CBaseFoodDocument* recipe = Open(2, L"Apple butter");
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(PanelGroups(), kRecipePanel);
    CBaseFoodDocument* butter = Open(1, L"Butter, salted");
    ASSERT_NE(butter, nullptr);
    EXPECT_EQ(PanelGroups(), kIngredientPanel);
    // The recipe was opened first and the butter last, so they are taken from the front and the
    // back of the child frames. QPointer turns null if a window is deleted.
    QPointer<QMdiSubWindow> recipeWindow = frame_->GetChildFrames().front();
    QPointer<QMdiSubWindow> butterWindow = frame_->GetChildFrames().back();

    // Window > 1 by the keyboard: the recipe, with its reports.
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
    QString checked;
    // The menu stays open after this call, and ChooseByArrows below picks from it.
    const QStringList entries = OpenWindowMenu(&checked);
    EXPECT_EQ(checked, QStringLiteral("&2 Ingredient: Butter, salted")) << entries.join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(ChooseByArrows(QStringLiteral("&1 Recipe: Apple butter")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame_->MDIGetActive() == recipeWindow; }, 3000));
    EXPECT_EQ(PanelGroups(), kRecipePanel);
    SaveShot(frame_, QStringLiteral("task-panel-after-window-menu"));
    // Configure... works on the recipe's reports and leaves them offered.
    const QStringList reports = Links(CTaskPanel::kReportsGroup);
    // OK is given without touching the selection, so the links must come back exactly as read
    // before.
    env_.dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
    ClickLink(CTaskPanel::kReportsGroup, QStringLiteral("Configure..."));
    env_.dialogAction = {};
    // The whole record of dialogs is compared, so this also proves that no other dialog was
    // recorded before this one.
    EXPECT_EQ(env_.dialogs, std::vector<int>{IDD_SELECT_TASK_PANEL_ITEMS});
    EXPECT_EQ(PanelGroups(), kRecipePanel);
    EXPECT_EQ(Links(CTaskPanel::kReportsGroup), reports);

    // Ctrl+Tab goes to the ingredient and back.
    const struct
    {
        // The butter comes first because the recipe is active at this point. Each step then goes
        // to the window that is not active, and as the round ends on the recipe, the same order
        // serves the clicks further down.
        QPointer<QMdiSubWindow> window;
        std::vector<int> groups;
    } tabs[] = {{butterWindow, kIngredientPanel}, {recipeWindow, kRecipePanel}};
    for (const auto& tab : tabs) {
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
        Press(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame_->MDIGetActive() == tab.window; }, 3000))
            << ActiveTitle().toStdString();
        EXPECT_EQ(PanelGroups(), tab.groups) << ActiveTitle().toStdString();
    }

    // A click on a window's title bar brings it forward.
    frame_->MDIClient()->tileSubWindows();
    // Tiling puts the windows side by side, so neither title bar is covered by the other window
    // when it is clicked.
    QTest::qWait(200);
    for (const auto& tab : tabs) {
        // Six pixels down and halfway across lies in the title bar, away from the icon and buttons
        // at its ends: in a window 500 wide the click falls at (250, 6).
        QTest::mouseClick(tab.window, Qt::LeftButton, {}, QPoint(tab.window->width() / 2, 6));
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame_->MDIGetActive() == tab.window; }, 3000))
            << ActiveTitle().toStdString();
        EXPECT_EQ(PanelGroups(), tab.groups) << ActiveTitle().toStdString();
    }
    SaveShot(frame_, QStringLiteral("task-panel-after-click"));
}

TEST_F(WindowsAndTaskPanelJourney,
       TheWindowMenuListsAndChecksTheActiveWindowAmongManyAndWindowsReachesTheRest)
{
    constexpr int kWindows = 12;
    // Numbers are padded to two digits and the star marks the unsaved new recipe: title(4) is
    // "Recipe: Window 04 *".
    auto title = [](int n) { return QStringLiteral("Recipe: Window %1 *").arg(n, 2, 10, QLatin1Char('0')); };
    for (int n = 1; n <= kWindows; ++n)
        ASSERT_NE(New(2, QStringLiteral("Window %1").arg(n, 2, 10, QLatin1Char('0'))), nullptr) << n;
    ASSERT_EQ(frame_->GetChildFrames().size(), static_cast<std::size_t>(kWindows));
    ASSERT_EQ(ActiveTitle(), title(kWindows));

    // The first eight and, in the ninth place, the active twelfth, checked.
    auto expected = [&](int ninth) {
        QStringList entries{QStringLiteral("&Windows...")};
        for (int n = 1; n <= 8; ++n)
            entries << QStringLiteral("&%1 %2").arg(n).arg(title(n));
        // The ninth place goes to the active window when that stands beyond the ninth, otherwise
        // to the ninth window itself. With the twelfth active it shows 12, with the fourth active
        // it shows 9, and with the tenth active it shows 10.
        entries << QStringLiteral("&9 %1").arg(title(ninth));
        return entries;
    };
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
    QString checked;
    EXPECT_EQ(OpenWindowMenu(&checked), expected(kWindows));
    EXPECT_EQ(checked, QStringLiteral("&9 %1").arg(title(kWindows)));
    SaveShot(QApplication::activePopupWidget(), QStringLiteral("window-menu-many-windows"));
    // The fourth by the arrows: listed where it stands, checked there.
    ASSERT_NO_FATAL_FAILURE(ChooseByArrows(QStringLiteral("&4 %1").arg(title(4))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveTitle() == title(4); }, 3000))
        << ActiveTitle().toStdString();
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
    // This menu is left open on purpose: the W pressed further down is the mnemonic of its
    // "&Windows..." entry.
    EXPECT_EQ(OpenWindowMenu(&checked), expected(9));
    EXPECT_EQ(checked, QStringLiteral("&4 %1").arg(title(4)));

    // W in the open menu: the list of every window, where the tenth is
    // activated; the menu then shows it checked in the ninth place.
    int shown = 0;
    env_.dialogAction = [&](mfc::CDialog& dialog) {
        auto* windows = dynamic_cast<CWindowWindowsDialog*>(&dialog);
        ASSERT_NE(windows, nullptr);
        // Counted before the checks on the list, so the wait outside ends even if one of them
        // fails, and the failure reported is the check's own.
        ++shown;
        QListWidget* list = windows->GetList();
        // Unlike the menu with its nine places, the dialog must list all twelve.
        ASSERT_EQ(list->count(), kWindows);
        const QList<QListWidgetItem*> tenth = list->findItems(title(10), Qt::MatchExactly);
        ASSERT_EQ(tenth.size(), 1);
        list->setCurrentItem(tenth.front());
        QTest::mouseClick(windows->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    };
    Press(Qt::Key_W);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown == 1; }, 3000));
    env_.dialogAction = {};
    ASSERT_TRUE(QTest::qWaitFor([&] { return ActiveTitle() == title(10); }, 3000))
        << ActiveTitle().toStdString();
    ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
    // Left open again for the W that brings up the dialog a second time.
    EXPECT_EQ(OpenWindowMenu(&checked), expected(10));
    EXPECT_EQ(checked, QStringLiteral("&9 %1").arg(title(10)));
    SaveShot(QApplication::activePopupWidget(), QStringLiteral("window-menu-active-checked"));

    // By the keys alone: the arrows choose the eleventh and Enter activates
    // it (with one window chosen, Activate is the default button).
    env_.dialogAction = [&](mfc::CDialog& dialog) {
        auto* windows = dynamic_cast<CWindowWindowsDialog*>(&dialog);
        ASSERT_NE(windows, nullptr);
        ++shown;
        QListWidget* list = windows->GetList();
        TakeKeyboard(&dialog);
        list->setFocus();
        list->setCurrentRow(0);
        // The count bounds the loop, so a missing title ends at the ASSERT below and not in an
        // endless run of Down keys. With the list in order of opening, the eleventh takes ten
        // presses from row 0.
        for (int i = 0; i < list->count() && list->currentItem()->text() != title(11); ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentItem()->text(), title(11));
        // Read before Enter is pressed, so a wrong default button is told apart from an Enter that
        // does nothing.
        EXPECT_TRUE(windows->findChild<QPushButton*>(QStringLiteral("IDOK"))->isDefault());
        QTest::qWait(150);
        SaveShot(&dialog, QStringLiteral("window-windows-chosen-by-keys"));
        QTest::keyClick(list, Qt::Key_Return);
    };
    Press(Qt::Key_W);
    // The counter runs on from the first dialog, so the second one makes it 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown == 2; }, 3000));
    env_.dialogAction = {};
    EXPECT_TRUE(QTest::qWaitFor([&] { return ActiveTitle() == title(11); }, 3000))
        << "Enter did not activate the chosen window: " << ActiveTitle().toStdString();
}

TEST_F(WindowsAndTaskPanelJourney,
       ReportWindowsLeaveTheRecipeUnchangedAndExportItsAnalysisAndMyPlateGoesWithTheProfile)
{
    CBaseFoodDocument* document = Open(2, L"Apple butter");
    ASSERT_NE(document, nullptr);
    auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    ASSERT_NE(recipe, nullptr);
    const QPointer<QMdiSubWindow> recipeWindow = frame_->MDIGetActive();
    // Report windows take the activation when they open, so the recipe's window is made active
    // again, with the keyboard in the frame, before a menu is opened for it.
    auto bringRecipe = [&] {
        recipeWindow->widget()->setFocus();
        static_cast<mfc::CMDIChildWnd*>(recipeWindow.data())->ActivateFrame(true);
        TakeKeyboard(frame_);
    };

    // The label and the Analysis report open from the Reports menu; looking
    // changes nothing, so the recipe stays unmarked.
    const struct
    {
        const char* entry;
        // Reads the active view each time it is called, so qWaitFor can poll it until the report
        // has come forward.
        std::function<bool()> opened;
    } reports[] = {
        {"Label Display", [&] { return dynamic_cast<CLabelProxyView*>(frame_->GetActiveView()) != nullptr; }},
        {"Analysis",
         [&] { return dynamic_cast<CAdditionalReportView*>(frame_->GetActiveView()) != nullptr; }},
    };
    for (const auto& report : reports) {
        SCOPED_TRACE(report.entry);
        ASSERT_NO_FATAL_FAILURE(bringRecipe());
        Press(Qt::Key_P, Qt::AltModifier);
        ASSERT_NO_FATAL_FAILURE(ChooseByArrows(QString::fromLatin1(report.entry)));
        ASSERT_TRUE(QTest::qWaitFor(report.opened, 10000));
        // A change mark set late, after the view has appeared, would still be seen by the checks
        // below.
        QTest::qWait(300);
        EXPECT_FALSE(document->IsModified());
        for (mfc::CMDIChildWnd* child : frame_->GetChildFrames())
            EXPECT_FALSE(child->windowTitle().endsWith(u'*')) << child->windowTitle().toStdString();
    }
    // Analysis was opened last, so its window is the active one; the label's has to be found by
    // its view.
    const QPointer<QMdiSubWindow> analysisWindow = frame_->MDIGetActive();
    QPointer<QMdiSubWindow> labelWindow;
    for (mfc::CMDIChildWnd* child : frame_->GetChildFrames()) {
        if (dynamic_cast<CLabelProxyView*>(child->GetActiveView()) != nullptr)
            labelWindow = child;
    }
    ASSERT_NE(labelWindow, nullptr);

    // Export Analysis from the Reports menu, in the recipe's window, its
    // label's and the Analysis report's, writes the recipe's analysis.
    QTemporaryDir folder;
    int exported = 0;
    for (const QPointer<QMdiSubWindow>& window : {recipeWindow, labelWindow, analysisWindow}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        // A fresh name for each window, analysis1.txt to analysis3.txt, so a file left by an
        // earlier round cannot satisfy the wait for this one.
        const QString path = folder.filePath(QStringLiteral("analysis%1.txt").arg(++exported));
        // Answers the file dialog in the user's place. It refers to this round's path, so it is
        // taken away at the end of the round.
        SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
            EXPECT_EQ(shown.windowTitle(), QStringLiteral("Export Analysis"));
            shown.selectFile(path);
            return mfc::IDOK;
        });
        static_cast<mfc::CMDIChildWnd*>(window.data())->ActivateFrame(true);
        ASSERT_NO_FATAL_FAILURE(TakeKeyboard(frame_));
        Press(Qt::Key_P, Qt::AltModifier);
        QMenu* menu = OpenPopup();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(Entries(menu).contains(QStringLiteral("Export &Analysis...")))
            << Entries(menu).join(u'|').toStdString();
        if (exported == 1)
            SaveShot(menu, QStringLiteral("reports-menu-export-analysis"));
        ASSERT_NO_FATAL_FAILURE(ChooseByArrows(QStringLiteral("Export &Analysis...")));
        QFile file(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return file.exists(); }, 3000));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The same recipe name is expected from all three windows: exporting from the label or the
        // Analysis report must write the recipe behind it.
        EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("|Apple butter|")));
        SetFileDialogRunner({});
    }
    EXPECT_FALSE(document->IsModified());

    // MyPlate of the recipe compared with a profile; Edit Recipe keeping the
    // profile keeps the window, removing it closes the window.
    recipe->SetCompareProfile(CItemKey(100, 1, 5));
    // Set on the recipe object itself, without the edit sheet, so that MyPlate has a comparison to
    // show.
    recipe->SetCompareKind(1);
    ASSERT_NO_FATAL_FAILURE(bringRecipe());
    Press(Qt::Key_P, Qt::AltModifier);
    ASSERT_NO_FATAL_FAILURE(ChooseByArrows(QStringLiteral("MyPlate")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<CRecipeMyPyramidReportView*>(frame_->GetActiveView()) != nullptr; }, 5000));
    const QPointer<QMdiSubWindow> plateWindow = frame_->MDIGetActive();
    const struct
    {
        // The order matters: the round that keeps the profile needs the window still open, and the
        // round that removes it closes the window.
        const char* edit;
        int compareKind;
        bool plateOpen;
    } edits[] = {{"profile kept", 1, true}, {"profile removed", 0, false}};
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.edit);
        // Takes the place of the edit sheet: it sets the round's compare kind and returns true, as
        // for an accepted edit. It refers to an element of edits, which lives until the test ends.
        app_->SetEditSheetRunner([&edit](int, CBaseFoodInterface& item, bool, int, int&) {
            dynamic_cast<CRecipe&>(item).SetCompareKind(edit.compareKind);
            return true;
        });
        ASSERT_NO_FATAL_FAILURE(bringRecipe());
        Press(Qt::Key_R, Qt::AltModifier);
        ASSERT_NO_FATAL_FAILURE(ChooseByArrows(QStringLiteral("&Edit Recipe...")));
        // A fixed wait, because in the first round nothing is expected to happen and there is no
        // condition to wait for.
        QTest::qWait(300);
        // A window that was deleted and one that is only hidden both count as closed.
        EXPECT_EQ(!plateWindow.isNull() && plateWindow->isVisible(), edit.plateOpen);
        // Expected in both rounds: an accepted edit marks the document even when the compare kind
        // stays 1.
        EXPECT_TRUE(document->IsModified());
    }
    app_->SetEditSheetRunner({});
}

} // namespace windows_journey
