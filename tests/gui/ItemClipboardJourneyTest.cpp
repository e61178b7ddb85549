// Items between two recipe windows of the program on a real display: the
// user drags the apples of "Apple butter" onto the flour row of "Pasta,
// Large" (a move), copies the first butter of "Apple butter" with Ctrl+C
// and pastes it into the pasta with Ctrl+V, drags the second butter above
// the first, saves both recipes and opens them again: the pasta holds
// flour, apples and butter, the apple butter only its two butters, the
// half tablespoon first. The mouse is the X server's own (XTest), so the drag
// runs as a user's drag does.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/support/SourceTree.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "platform/mfc/Frames.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/ReportContextMenus.h"
#include "resources/resource.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The X server's pointer, moved and pressed through the XTest extension
// (libXtst, loaded at run time: only its library is installed).
class XPointer
{
public:
    XPointer()
    {
        x11_ = dlopen("libX11.so.6", RTLD_NOW);
        xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
        if (x11_ == nullptr || xtst_ == nullptr)
            return;
        open_ = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
        close_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XCloseDisplay"));
        flush_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XFlush"));
        motion_ = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(
            dlsym(xtst_, "XTestFakeMotionEvent"));
        button_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(
            dlsym(xtst_, "XTestFakeButtonEvent"));
        if (open_ != nullptr && close_ != nullptr && flush_ != nullptr && motion_ != nullptr &&
            button_ != nullptr)
            display_ = open_(nullptr);
    }
    ~XPointer()
    {
        if (display_ != nullptr)
            close_(display_);
        if (xtst_ != nullptr)
            dlclose(xtst_);
        if (x11_ != nullptr)
            dlclose(x11_);
    }
    XPointer(const XPointer&) = delete;
    XPointer& operator=(const XPointer&) = delete;

    bool IsReady() const { return display_ != nullptr; }
    void MoveTo(QPoint global)
    {
        motion_(display_, -1, global.x(), global.y(), 0);
        flush_(display_);
    }
    void Button(bool press)
    {
        button_(display_, 1, press ? 1 : 0, 0);
        flush_(display_);
    }

private:
    void* x11_ = nullptr;
    void* xtst_ = nullptr;
    void* display_ = nullptr;
    void* (*open_)(const char*) = nullptr;
    int (*close_)(void*) = nullptr;
    int (*flush_)(void*) = nullptr;
    int (*motion_)(void*, int, int, int, unsigned long) = nullptr;
    int (*button_)(void*, unsigned, int, unsigned long) = nullptr;
};

std::vector<std::string> ItemNames(CFoodlist& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetFoodlistItemCount(); ++i)
        names.push_back(list.GetFoodlistItem(i)->GetName());
    return names;
}

// The global point of a row's first cell, at the fraction of its height.
QPoint RowPoint(CReportControl* control, int row, double fraction)
{
    const QRect cell = control->GetCellRect(control->GetRows()->GetAt(row), control->GetColumns()->GetAt(0));
    return control->viewport()->mapToGlobal(
        QPoint(cell.left() + 40, cell.top() + static_cast<int>(cell.height() * fraction)));
}

// Presses at one point and releases at the other, moving in steps as a
// hand does; the steps run while the drag's own loop runs.
void Drag(XPointer& pointer, QPoint from, QPoint to)
{
    const std::vector<std::pair<int, std::function<void()>>> steps = {
        {0, [&pointer, from] { pointer.MoveTo(from); }},
        {150, [&pointer] { pointer.Button(true); }},
        {300, [&pointer, from] { pointer.MoveTo(from + QPoint(8, 4)); }},
        {400, [&pointer, from] { pointer.MoveTo(from + QPoint(30, 10)); }},
        {600, [&pointer, from, to] { pointer.MoveTo((from + to) / 2); }},
        {800, [&pointer, to] { pointer.MoveTo(to + QPoint(0, 1)); }},
        {1000, [&pointer, to] { pointer.MoveTo(to); }},
        {1300, [&pointer] { pointer.Button(false); }},
    };
    for (const auto& [delay, step] : steps)
        QTimer::singleShot(delay, step);
    QTest::qWait(2500);
}

const std::string kApples = "Apples, raw, with skin";
const std::string kButter = "Butter, salted";
const std::string kFlour = "Wheat flour, white, all-purpose, enriched, bleached";

TEST(ItemClipboardJourney, AnItemDraggedAndAnotherCopiedBetweenRecipeWindowsAreSavedWhereTheyWent)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    XPointer pointer;
    ASSERT_TRUE(pointer.IsReady()) << "the X server's XTest extension";
    CAppEnvironment env;
    CKorvanaApp app;
    InstallRecipeReport(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1500, 1000);
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    const auto keyOf = [&](const std::wstring& name) {
        return QueryKey(connection,
                        L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = '" +
                            name + L"'");
    };
    const long appleButter = keyOf(L"Apple butter");
    const long pasta = keyOf(L"Pasta, Large");
    ASSERT_GT(appleButter, 0);
    ASSERT_GT(pasta, 0);

    // Both recipes open, side by side.
    const auto open = [&](long key) {
        EXPECT_EQ(app.OpenSelectedItems({CItemKey(static_cast<int>(key), 1, 2)}, 2), 1);
        QTest::qWait(200);
        return dynamic_cast<CRecipeReportView*>(frame->GetActiveView());
    };
    CRecipeReportView* butterView = open(appleButter);
    CRecipeReportView* pastaView = open(pasta);
    ASSERT_NE(butterView, nullptr);
    ASSERT_NE(pastaView, nullptr);
    frame->MDIClient()->tileSubWindows();
    QTest::qWait(400);
    auto* butterFrame = dynamic_cast<mfc::CMDIChildWnd*>(butterView->GetParentFrame());
    auto* pastaFrame = dynamic_cast<mfc::CMDIChildWnd*>(pastaView->GetParentFrame());
    ASSERT_NE(butterFrame, nullptr);
    ASSERT_NE(pastaFrame, nullptr);
    CFoodlist& butterItems = *butterView->GetItemsEditHandler().GetFoodlist();
    CFoodlist& pastaItems = *pastaView->GetItemsEditHandler().GetFoodlist();
    ASSERT_EQ(ItemNames(butterItems), (std::vector<std::string>{kApples, kButter, kButter}));
    ASSERT_EQ(ItemNames(pastaItems), (std::vector<std::string>{kFlour}));
    CReportControl* butterList = butterView->GetReportControl();
    CReportControl* pastaList = pastaView->GetReportControl();
    const int applesKey = butterItems.GetFoodlistItem(0)->GetFoodlistItemKey();

    // The apples dragged with the mouse onto the lower half of the flour row.
    const QPoint from = RowPoint(butterList, 0, 0.5);
    const QPoint to = RowPoint(pastaList, 0, 0.8);
    Drag(pointer, from, to);
    EXPECT_EQ(ItemNames(pastaItems), (std::vector<std::string>{kFlour, kApples}));
    EXPECT_EQ(ItemNames(butterItems), (std::vector<std::string>{kButter, kButter})) << "moved, not copied";
    EXPECT_NE(pastaItems.GetFoodlistItem(1)->GetFoodlistItemKey(), applesKey)
        << "a move to another recipe pastes a fresh item there";
    EXPECT_EQ(pastaItems.GetFoodlistItem(1)->GetAmountQuantity().GetText(), "2");
    SaveShot(frame, QStringLiteral("item-dragged-between-recipes"));

    // The first butter copied with Ctrl+C, pasted into the pasta with Ctrl+V.
    frame->MDIActivate(butterFrame);
    QTest::qWait(200);
    const QRect butterCell =
        butterList->GetCellRect(butterList->GetRows()->GetAt(0), butterList->GetColumns()->GetAt(0));
    QTest::mouseClick(butterList->viewport(), Qt::LeftButton, {}, butterCell.center());
    ASSERT_EQ(butterList->GetSelectedRows()->GetCount(), 1);
    // The right-click menu of the item list offers Copy now.
    bool copyOffered = false;
    CReportControl::SetContextMenuRunner([&](QMenu& menu) -> QAction* {
        for (QAction* action : menu.actions()) {
            if (action->data().toInt() == ID_EDIT_COPY)
                copyOffered = action->isEnabled();
        }
        return nullptr;
    });
    EXPECT_TRUE(butterList->ShowContextMenu(butterCell.center()));
    CReportControl::SetContextMenuRunner({});
    EXPECT_TRUE(copyOffered);
    QTest::keyClick(butterList, Qt::Key_C, Qt::ControlModifier);
    QTest::qWait(100);
    frame->MDIActivate(pastaFrame);
    QTest::qWait(200);
    const QRect flourCell =
        pastaList->GetCellRect(pastaList->GetRows()->GetAt(0), pastaList->GetColumns()->GetAt(0));
    QTest::mouseClick(pastaList->viewport(), Qt::LeftButton, {}, flourCell.center());
    QTest::keyClick(pastaList, Qt::Key_V, Qt::ControlModifier);
    QTest::qWait(200);
    EXPECT_EQ(ItemNames(pastaItems), (std::vector<std::string>{kFlour, kApples, kButter}));
    EXPECT_EQ(ItemNames(butterItems), (std::vector<std::string>{kButter, kButter})) << "copied, not moved";
    EXPECT_EQ(pastaItems.GetFoodlistItem(2)->GetAmountQuantity().GetValue(), 1);
    EXPECT_EQ(pastaList->GetRows()->GetCount(), 3);
    SaveShot(frame, QStringLiteral("item-copied-between-recipes"));

    // Within the apple butter the second butter dragged above the first:
    // the items themselves move, keeping their own keys.
    const std::vector<int> butterKeys = {butterItems.GetFoodlistItem(0)->GetFoodlistItemKey(),
                                         butterItems.GetFoodlistItem(1)->GetFoodlistItemKey()};
    frame->MDIActivate(butterFrame);
    QTest::qWait(200);
    Drag(pointer, RowPoint(butterList, 1, 0.5), RowPoint(butterList, 0, 0.2));
    ASSERT_EQ(butterItems.GetFoodlistItemCount(), 2);
    EXPECT_EQ(butterItems.GetFoodlistItem(0)->GetFoodlistItemKey(), butterKeys[1]);
    EXPECT_EQ(butterItems.GetFoodlistItem(1)->GetFoodlistItemKey(), butterKeys[0]);
    EXPECT_EQ(butterItems.GetFoodlistItem(0)->GetAmountQuantity().GetValue(), 0.5);

    // The right-click menu as the user sees it.
    QTimer::singleShot(300, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            SaveShot(menu, QStringLiteral("recipe-items-menu"));
            menu->close();
        }
    });
    pastaList->ShowContextMenu(flourCell.center());

    // Both saved, closed and opened again.
    env.messages.clear();
    for (mfc::CMDIChildWnd* child : {pastaFrame, butterFrame}) {
        frame->MDIActivate(child);
        QTest::qWait(100);
        ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_FILE_SAVE));
        QTest::qWait(200);
        child->close();
        QTest::qWait(300);
    }
    EXPECT_TRUE(frame->GetChildFrames().empty());
    const auto stored = [&](long recipe) {
        return QueryKey(connection,
                        L"SELECT COUNT(*) AS N FROM RecipeItem WHERE RecipeKey = " + std::to_wstring(recipe));
    };
    EXPECT_EQ(stored(pasta), 3);
    EXPECT_EQ(stored(appleButter), 2);
    CRecipeReportView* reopened = open(pasta);
    ASSERT_NE(reopened, nullptr);
    CFoodlist& pastaAgain = *reopened->GetItemsEditHandler().GetFoodlist();
    ASSERT_EQ(ItemNames(pastaAgain), (std::vector<std::string>{kFlour, kApples, kButter}));
    EXPECT_EQ(pastaAgain.GetFoodlistItem(1)->GetAmountQuantity().GetText(), "2");
    EXPECT_EQ(pastaAgain.GetFoodlistItem(2)->GetAmountQuantity().GetValue(), 1);
    reopened = open(appleButter);
    ASSERT_NE(reopened, nullptr);
    CFoodlist& butterAgain = *reopened->GetItemsEditHandler().GetFoodlist();
    ASSERT_EQ(ItemNames(butterAgain), (std::vector<std::string>{kButter, kButter}));
    EXPECT_EQ(butterAgain.GetFoodlistItem(0)->GetAmountQuantity().GetValue(), 0.5);
    EXPECT_EQ(butterAgain.GetFoodlistItem(1)->GetAmountQuantity().GetValue(), 1);
    EXPECT_EQ(env.messages, (std::vector<std::string>(2, "Recipe saved successfully.")));

    connection.reset();
    ExitJourneyProgram(app, frame);
}

} // namespace
