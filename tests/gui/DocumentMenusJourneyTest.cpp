// The document windows' menus and keys on a real display, used only through
// the keyboard as a user without a mouse does: the main menu while no window
// is open; a recipe brings its own menu (Recipe, Label, Reports), whose
// Reports popup lists the recipe's reports and opens them, the recipe card
// included, and whose Label popup zooms the recipe's label; Ctrl+S saves,
// F1 opens help; closed, the main menu returns; an ingredient
// brings its own menu with printing in File; Ctrl+Shift+L starts a new
// label with no window open.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/support/SourceTree.h"

#include "app/DocumentMenus.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "labelview/LabelView.h"
#include "labelview/LabelViewCommands.h"
#include "platform/help/Help.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/CommandBars.h"
#include "program/AdditionalReportsInstallation.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/items/IngredientReport.h"
#include "reports/items/RecipeCardView.h"
#include "resources/resource.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

QStringList MenuTitles(QMainWindow* frame)
{
    QStringList titles;
    for (QAction* action : frame->menuBar()->actions())
        titles << action->text();
    return titles;
}

class DocumentMenusJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        app_ = std::make_unique<CKorvanaApp>();
        app_->AddCommandTarget(std::make_unique<CRecipeCardCommands>());
        InstallRecipeReport(*app_);
        InstallIngredientReport(*app_);
        InstallLabelView(*app_);
        InstallAdditionalReports(*app_);
        ASSERT_TRUE(app_->InitInstance()) << (env_.messages.empty() ? "" : env_.messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        frame_->resize(1400, 950);
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame_->isActiveWindow(); }, 5000));
        connection_ = app_->OpenDatabaseConnection(0);
        ASSERT_NE(connection_, nullptr);
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"),
                                   connection_, kImportReplace, true, nullptr));
    }

    void TearDown() override
    {
        if (app_ == nullptr)
            return;
        CloseAllPopups();
        env_.messageAnswer = mfc::IDNO;
        CloseJourneyProgram(*app_);
    }

    // The main window takes the keyboard back (MenuKeys.h).
    void Activate() { TakeKeyboard(frame_); }

    long KeyOf(int type, const std::wstring& name)
    {
        return QueryKey(connection_, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = " +
                                         std::to_wstring(type) + L" AND Description = '" + name + L"'");
    }

    CAppEnvironment env_;
    std::unique_ptr<CKorvanaApp> app_;
    CUlvoMainFrame* frame_ = nullptr;
    _ConnectionPtr connection_;
};

const QStringList kMainMenu = {"&File",  "&Edit",   "&Database", "&Nutrients to View",
                               "&Tools", "&Window", "&Help"};

TEST_F(DocumentMenusJourney, ARecipeBringsItsMenuWhoseReportsLabelAndKeysWorkAndClosingRestoresTheMainMenu)
{
    EXPECT_EQ(MenuTitles(frame_), kMainMenu);
    const long recipe = KeyOf(2, L"Apple butter");
    ASSERT_GT(recipe, 0);
    ASSERT_EQ(app_->OpenSelectedItems({CItemKey(static_cast<int>(recipe), 1, 2)}, 2), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shell::ShownMenuId(*frame_)) == (IDR_RECIPE_TEMPLATE); }, 3000))
        << "shell::ShownMenuId(*frame_)";
    EXPECT_EQ(MenuTitles(frame_), QStringList({"&File", "&Edit", "&Recipe", "&Label", "Re&ports", "&Database",
                                               "&Nutrients to View", "&Tools", "&Window", "&Help"}));
    auto* document = dynamic_cast<CRecipeDoc*>(frame_->GetActiveDocument());
    ASSERT_NE(document, nullptr);
    // The window opens in front, large enough to show its report, inside
    // the main window's area.
    QMdiSubWindow* recipeWindow = frame_->MDIGetActive();
    const QRect area(QPoint(0, 0), frame_->MDIClient()->viewport()->size());
    EXPECT_GE(recipeWindow->width(), area.width() / 2);
    EXPECT_GE(recipeWindow->height(), area.height() / 2);
    EXPECT_TRUE(area.contains(recipeWindow->geometry()));
    // The window wears the program's icon, as the main window does.
    EXPECT_EQ(frame_->MDIGetActive()->windowIcon().name(), frame_->windowIcon().name());
    EXPECT_FALSE(frame_->windowIcon().name().isEmpty());
    ASSERT_NO_FATAL_FAILURE(Activate());

    // Alt+F: printing of the recipe's report stands in File, ready to use.
    Press(Qt::Key_F, Qt::AltModifier);
    QMenu* file = OpenPopup();
    ASSERT_NE(file, nullptr);
    SaveShot(file, QStringLiteral("recipe-menu-file"));
    // Save stands there greyed while the recipe is unchanged.
    EXPECT_TRUE(Entries(file).contains(QStringLiteral("-&Save\tCtrl+S")))
        << Entries(file).join(u'|').toStdString();
    for (const char* entry : {"&Print...\tCtrl+P", "Print Pre&view", "Prin&t to PDF..."})
        EXPECT_TRUE(Entries(file).contains(QString::fromLatin1(entry)))
            << entry << " " << Entries(file).join(u'|').toStdString();
    CloseAllPopups();

    // Alt+R: the recipe's own commands, with the search keys beside them.
    Press(Qt::Key_R, Qt::AltModifier);
    QMenu* recipeMenu = OpenPopup();
    ASSERT_NE(recipeMenu, nullptr);
    EXPECT_TRUE(Entries(recipeMenu).contains(QStringLiteral("Append &Recipe...")))
        << Entries(recipeMenu).join(u'|').toStdString();
    SaveShot(recipeMenu, QStringLiteral("recipe-menu-recipe"));
    CloseAllPopups();

    // Alt+P: the recipe's reports in place of the placeholder, then the
    // export of the first view's sections; the recipe card by its mnemonic.
    Press(Qt::Key_P, Qt::AltModifier);
    QMenu* reports = OpenPopup();
    ASSERT_NE(reports, nullptr);
    const QStringList listed = Entries(reports);
    EXPECT_EQ(listed.front(), QStringLiteral("Recipe &Card"));
    // Each with a letter of its own, the reports' given as the menu opens;
    // each group's Configure... keeps its own, whatever reports are listed.
    for (const char* report :
         {"&Label Display", "&Recipe Spreadsheet", "Co&nfigure...", "Confi&gure...", "E&xport Report..."})
        EXPECT_TRUE(listed.contains(QString::fromLatin1(report)))
            << report << " " << listed.join(u'|').toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("[Reports]")));
    EXPECT_FALSE(listed.contains(QStringLiteral("E&xport Report")));
    SaveShot(reports, QStringLiteral("recipe-menu-reports"));
    Press(Qt::Key_C);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<CRecipeCardView*>(frame_->GetActiveView()) != nullptr; }, 3000));
    EXPECT_EQ(frame_->GetActiveDocument(), document);
    EXPECT_EQ(shell::ShownMenuId(*frame_), IDR_RECIPE_TEMPLATE);
    // Cascaded from the recipe's window, not on top of it.
    EXPECT_NE(frame_->MDIGetActive()->pos(), recipeWindow->pos());
    EXPECT_TRUE(area.contains(frame_->MDIGetActive()->geometry()));

    // The label of the recipe through the Reports menu's arrows; Label,
    // Zoom, 200% by keys zooms it.
    Press(Qt::Key_P, Qt::AltModifier);
    ChooseByArrows(QStringLiteral("Label Display"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<CLabelProxyView*>(frame_->GetActiveView()) != nullptr; }, 5000));
    auto* label = dynamic_cast<CLabelProxyView*>(frame_->GetActiveView());
    ASSERT_NE(label, nullptr);
    EXPECT_GE(frame_->MDIGetActive()->height(), area.height() / 2) << "the label shows, not a strip";
    QTest::qWait(200);
    SaveShot(frame_, QStringLiteral("recipe-label-window"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 3000));
    Press(Qt::Key_L, Qt::AltModifier);
    QMenu* labelMenu = OpenPopup();
    ASSERT_NE(labelMenu, nullptr);
    EXPECT_EQ(Entries(labelMenu).mid(0, 3), QStringList({"&Settings...", "&Zoom", "&Default Layout"}));
    SaveShot(labelMenu, QStringLiteral("recipe-menu-label"));
    Press(Qt::Key_Z);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != labelMenu; }, 3000));
    ChooseByArrows(QStringLiteral("200%"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (label->GetZoom()) == (2.0); }, 3000)) << "label->GetZoom()";

    // Ctrl+S saves the changed recipe; F1 opens the help window.
    document->SetModifiedFlag(true);
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document->IsModified(); }, 5000));
    if (help::CHelpWindow* open = help::GetHelpWindow())
        open->close();
    Press(Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return help::GetHelpWindow() != nullptr && help::GetHelpWindow()->isVisible(); }, 5000));
    help::GetHelpWindow()->close();
    ASSERT_NO_FATAL_FAILURE(Activate());

    // Ctrl+W closes the active window: the label's, then the card's, then
    // the recipe's own, which takes the recipe with it and brings the main
    // menu back. The recipe is saved, so nothing is asked.
    EXPECT_EQ(env_.messages, std::vector<std::string>{"Recipe saved successfully."});
    // Ctrl+W in the label's window closes it (the shortcut of the document
    // windows reached only the frame's view and document before).
    ASSERT_TRUE(dynamic_cast<CLabelProxyView*>(frame_->GetActiveView()) != nullptr);
    ASSERT_NO_FATAL_FAILURE(Activate());
    const QPointer<QMdiSubWindow> labelWindow(frame_->MDIGetActive());
    Press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return labelWindow.isNull() || !labelWindow->isVisible(); }, 3000))
        << "Ctrl+W left the label window open";
    // The card's and recipe's windows, where one is left active, by Ctrl+W too.
    for (int i = 0; i < 2 && frame_->MDIGetActive() != nullptr; ++i) {
        const QPointer<QMdiSubWindow> watched(frame_->MDIGetActive());
        ASSERT_NO_FATAL_FAILURE(Activate());
        Press(Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull() || !watched->isVisible(); }, 3000));
    }
    EXPECT_EQ(env_.messages, std::vector<std::string>{"Recipe saved successfully."});
    app_->CloseAllDocuments();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app_->CountOpenDocuments() == 0; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (MenuTitles(frame_)) == (kMainMenu); }, 3000))
        << "MenuTitles(frame_)";
}

TEST_F(DocumentMenusJourney, AnIngredientBringsItsMenuAndCtrlShiftLStartsALabelWithNoWindowOpen)
{
    const long food = KeyOf(1, L"Butter, salted");
    ASSERT_GT(food, 0);
    ASSERT_EQ(app_->OpenSelectedItems({CItemKey(static_cast<int>(food), 1, 1)}, 1), 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (shell::ShownMenuId(*frame_)) == (IDR_INGREDIENT_TEMPLATE); }, 3000))
        << "shell::ShownMenuId(*frame_)";
    EXPECT_EQ(MenuTitles(frame_), kMainMenu);
    ASSERT_NO_FATAL_FAILURE(Activate());
    Press(Qt::Key_F, Qt::AltModifier);
    QMenu* file = OpenPopup();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(Entries(file).contains(QStringLiteral("Print Pre&view")))
        << Entries(file).join(u'|').toStdString();
    EXPECT_FALSE(Entries(file).contains(QStringLiteral("&Export...")));
    CloseAllPopups();
    // Alt+N opens the Nutrients to View menu, not a control of the window
    // whose caption has the same letter.
    QWidget* focused = QApplication::focusWidget();
    Press(Qt::Key_N, Qt::AltModifier);
    QMenu* nutrients = OpenPopup();
    ASSERT_NE(nutrients, nullptr);
    ASSERT_NE(frame_->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(frame_->menuBar()->activeAction()->text(), QStringLiteral("&Nutrients to View"));
    CloseAllPopups();
    EXPECT_EQ(QApplication::focusWidget(), focused);
    SaveShot(frame_, QStringLiteral("ingredient-window"));
    Press(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame_->MDIGetActive() == nullptr; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shell::ShownMenuId(*frame_)) == (IDR_MAINFRAME); }, 3000))
        << "shell::ShownMenuId(*frame_)";

    // No window open: the main window's keys. Ctrl+Shift+L asks the new
    // label's name; the user cancels.
    ASSERT_NO_FATAL_FAILURE(Activate());
    env_.dialogs.clear();
    Press(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !env_.dialogs.empty(); }, 5000));
    EXPECT_EQ(env_.dialogs.front(), IDD_NEW_ITEM_NAME);
    EXPECT_EQ(app_->CountOpenDocuments(), 0);
}

} // namespace
