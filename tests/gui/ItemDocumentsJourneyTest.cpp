// Item documents on a real display: from the main window the user makes a
// new recipe through the New drop-down, opens a stored recipe and a USDA
// ingredient from the recent-file list of the File menu, finds the three
// windows titled and listed in the Window menu, and closes them: only the
// changed one asks to be saved.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/support/SourceTree.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/ItemDeletes.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/types/LockedRecordInfo.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/CommandBars.h"
#include "resources/resource.h"
#include "searchui/BaseFoodTree.h"
#include "searchui/SearchCommands.h"
#include "searchui/SelectBaseFoodDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The menu bar's popup of the title, filled as it is when the user opens it.
// The bar follows the active document once its activation has settled, so
// the popups are looked up after that.
QMenu* OpenMenu(mfc::CMDIFrameWnd* frame, const QString& title)
{
    QTest::qWait(50);
    for (QAction* action : frame->menuBar()->actions()) {
        if (action->text() == title && action->menu() != nullptr) {
            QMenu* menu = action->menu();
            emit menu->aboutToShow();
            return menu;
        }
    }
    return nullptr;
}

QAction* FindAction(QMenu* menu, const QString& text)
{
    if (menu == nullptr)
        return nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QStringList Titles(mfc::CMDIFrameWnd* frame)
{
    QStringList titles;
    for (mfc::CMDIChildWnd* child : frame->GetChildFrames())
        titles << child->windowTitle();
    return titles;
}

// The program started on a fresh database that holds the recipes of the
// text fixture, as earlier sessions left it; shut down as the user would.
class ItemDocumentsJourney : public ::testing::Test
{
protected:
    void Start(bool searchCommands)
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        if (searchCommands)
            app.AddCommandTarget(std::make_unique<CSearchCommands>());
        ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
        frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        connection = app.OpenDatabaseConnection(0);
        ASSERT_NE(connection, nullptr);
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"),
                                   connection, kImportReplace, true, nullptr));
        env.messages.clear();
        recipe = QueryKey(
            connection,
            L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
        butter = QueryKey(connection,
                          L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND UlvoCode = 1001");
    }

    void TearDown() override
    {
        connection.reset();
        if (frame != nullptr) {
            mfc::RouteCommand(frame, shell::ID_APP_EXIT);
            delete frame;
            app.m_pMainWnd = nullptr;
        }
        app.ExitInstance();
    }

    CAppEnvironment env;
    CKorvanaApp app;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
    long recipe = -1;
    long butter = -1;
};

TEST_F(ItemDocumentsJourney, NewAndOpenedItemsGetTitledWindowsListedInTheWindowMenu)
{
    // Earlier sessions stored a recipe and opened it and a USDA food, so
    // both are in the recent files.
    Start(false);
    if (HasFatalFailure())
        return;
    ASSERT_GT(recipe, 0);
    ASSERT_GT(butter, 0);
    app.AddToRecentFileList("Butter, salted|" + std::to_string(butter) + "|1|1.ing");
    app.AddToRecentFileList("Apple butter|" + std::to_string(recipe) + "|1|2.rec");

    // New > Recipe... from the toolbar's drop-down: the name is asked.
    CXTPControl* newButton = frame->GetCommandBars()->FindControl(0, shell::ID_FILE_NEW);
    ASSERT_NE(newButton, nullptr);
    ASSERT_NE(newButton->GetCommandBar(), nullptr);
    QMenu* newMenu = newButton->GetCommandBar()->GetMenu();
    ASSERT_NE(newMenu, nullptr);
    emit newMenu->aboutToShow();
    QAction* newRecipe = FindAction(newMenu, QStringLiteral("&Recipe..."));
    ASSERT_NE(newRecipe, nullptr);
    ASSERT_TRUE(newRecipe->isEnabled());
    env.dialogAction = [](mfc::CDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_NEW_ITEM_NAME"));
        ASSERT_NE(name, nullptr);
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Apple Tart"));
        QTest::qWait(100);
        ExpectControlsInside(&dialog);
        SaveShot(&dialog, QStringLiteral("new-item-name"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    };
    newRecipe->trigger();
    ASSERT_EQ(env.dialogs, std::vector<int>{IDD_NEW_ITEM_NAME});
    EXPECT_EQ(Titles(frame), QStringList{QStringLiteral("Recipe: Apple Tart *")});

    // The stored recipe and the food from the File menu's recent files.
    QAction* first = FindAction(OpenMenu(frame, QStringLiteral("&File")), QStringLiteral("&1 Apple butter"));
    ASSERT_NE(first, nullptr);
    first->trigger();
    QAction* second =
        FindAction(OpenMenu(frame, QStringLiteral("&File")), QStringLiteral("&2 Butter, salted"));
    ASSERT_NE(second, nullptr);
    second->trigger();
    QTest::qWait(200);
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline << " " << env.errors.front().details;
    const QStringList titles = Titles(frame);
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Recipe: Apple Tart *"), QStringLiteral("Recipe: Apple butter"),
                           QStringLiteral("Ingredient: Butter, salted")}));
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(), QStringLiteral("Ingredient: Butter, salted"));

    // The Window menu lists the three windows, the active one checked.
    QMenu* windowMenu = OpenMenu(frame, QStringLiteral("&Window"));
    ASSERT_NE(windowMenu, nullptr);
    QStringList listed;
    for (QAction* action : windowMenu->actions()) {
        if (action->text().size() > 1 && action->text().startsWith(u'&') && action->text().at(1).isDigit())
            listed << action->text();
    }
    EXPECT_EQ(listed, (QStringList{QStringLiteral("&1 Recipe: Apple Tart *"),
                                   QStringLiteral("&2 Recipe: Apple butter"),
                                   QStringLiteral("&3 Ingredient: Butter, salted")}));
    EXPECT_TRUE(FindAction(windowMenu, QStringLiteral("&3 Ingredient: Butter, salted"))->isChecked());

    // The three windows side by side, each showing its item.
    frame->MDIClient()->tileSubWindows();
    QTest::qWait(300);
    for (mfc::CMDIChildWnd* child : frame->GetChildFrames()) {
        auto* list = child->findChild<QTreeWidget*>(QStringLiteral("ItemSummaryList"));
        ASSERT_NE(list, nullptr);
        if (child->windowTitle() != QStringLiteral("Recipe: Apple Tart *")) {
            EXPECT_GT(list->topLevelItemCount(), 0) << child->windowTitle().toStdString();
        }
    }
    SaveShot(frame, QStringLiteral("item-documents"));
    ExpectControlsInside(frame);

    // Closing: the unchanged windows close without a question; the new
    // recipe asks, and No closes it without storing.
    for (mfc::CMDIChildWnd* child : frame->GetChildFrames()) {
        if (!child->windowTitle().endsWith(u'*')) {
            EXPECT_TRUE(child->close());
        }
    }
    QTest::qWait(100);
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();
    ASSERT_EQ(frame->GetChildFrames().size(), 1u);
    env.messageAnswer = mfc::IDNO;
    EXPECT_TRUE(frame->GetChildFrames().front()->close());
    QTest::qWait(100);
    EXPECT_EQ(env.messages, std::vector<std::string>{"Save changes to Recipe: Apple Tart?"});
    EXPECT_TRUE(frame->GetChildFrames().empty());
    EXPECT_EQ(
        QueryKey(connection, L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Apple Tart'"), 0);
}

// File > Open > Ingredient... and Recipe...: the open dialog finds the item by
// part of its name, and Open brings it up in its window; opening it again
// brings the same window forward.
TEST_F(ItemDocumentsJourney, TheOpenDialogsOfTheFileMenuOpenWhatTheUserFinds)
{
    Start(true);
    if (HasFatalFailure())
        return;

    // Types the words, searches when asked to, and opens the item's row.
    const auto findAndOpen = [this](const QString& words, long key, bool search) {
        env.dialogAction = [words, key, search](mfc::CDialog& dialog) {
            auto* open = dynamic_cast<CSelectBaseFoodDialog*>(&dialog);
            ASSERT_NE(open, nullptr);
            auto* edit = open->findChild<QLineEdit*>(QStringLiteral("IDC_SELECT_SEARCH_TEXT"));
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, words);
            if (search)
                QTest::mouseClick(open->findChild<QPushButton*>(QStringLiteral("IDC_SELECT_SEARCH")),
                                  Qt::LeftButton);
            CSelectBaseFoodTreeReportControl* tree = open->GetTreeControl();
            int found = -1;
            for (int i = 0; i < tree->GetRowCount(); ++i) {
                CXTPReportRow* row = tree->GetRows()->GetAt(i);
                if (row->GetTreeDepth() == 0 && tree->GetRowItemData(row)->GetKey() == key)
                    found = i;
            }
            ASSERT_GE(found, 0) << key;
            tree->SelectRow(found);
            QTest::qWait(100);
            SaveShot(open, QStringLiteral("open-dialog-") + words);
            ExpectControlsInside(open);
            QTest::mouseClick(open->findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        };
    };

    // File > Open > the entry, as the bar of the window in front has it.
    const auto openEntry = [this](const QString& text) -> QAction* {
        QAction* open = FindAction(OpenMenu(frame, QStringLiteral("&File")), QStringLiteral("&Open"));
        if (open == nullptr || open->menu() == nullptr)
            return nullptr;
        emit open->menu()->aboutToShow();
        return FindAction(open->menu(), text);
    };
    QAction* openIngredient = openEntry(QStringLiteral("&Ingredient...\tCtrl+I"));
    ASSERT_NE(openIngredient, nullptr);
    ASSERT_TRUE(openIngredient->isEnabled());
    findAndOpen(QStringLiteral("butter"), butter, true);
    openIngredient->trigger();
    QTest::qWait(200);
    QAction* openRecipe = openEntry(QStringLiteral("&Recipe...\tCtrl+R"));
    ASSERT_NE(openRecipe, nullptr);
    ASSERT_TRUE(openRecipe->isEnabled());
    findAndOpen(QStringLiteral("apple"), recipe, true);
    openRecipe->trigger();
    QTest::qWait(200);
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline << " " << env.errors.front().details;
    EXPECT_EQ(Titles(frame), (QStringList{QStringLiteral("Ingredient: Butter, salted"),
                                          QStringLiteral("Recipe: Apple butter")}));

    // The food once more: its window comes forward, no second one opens.
    openIngredient = openEntry(QStringLiteral("&Ingredient...\tCtrl+I"));
    ASSERT_NE(openIngredient, nullptr);
    findAndOpen(QStringLiteral("butter"), butter, true);
    openIngredient->trigger();
    QTest::qWait(200);
    EXPECT_EQ(frame->GetChildFrames().size(), 2u);
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(), QStringLiteral("Ingredient: Butter, salted"));
    SaveShot(frame, QStringLiteral("opened-from-the-open-dialogs"));

    // New in the open dialog: the dialog closes and a new recipe is made.
    env.dialogs.clear();
    env.dialogAction = [](mfc::CDialog& dialog) {
        if (auto* open = dynamic_cast<CSelectBaseFoodDialog*>(&dialog)) {
            QTest::mouseClick(open->findChild<QPushButton*>(QStringLiteral("IDC_SELECT_NEW")),
                              Qt::LeftButton);
            return;
        }
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_NEW_ITEM_NAME"));
        ASSERT_NE(name, nullptr);
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Pear butter"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    };
    openRecipe = openEntry(QStringLiteral("&Recipe...\tCtrl+R"));
    ASSERT_NE(openRecipe, nullptr);
    openRecipe->trigger();
    QTest::qWait(300);
    ASSERT_EQ(env.dialogs.size(), 2u);
    EXPECT_EQ(env.dialogs[1], IDD_NEW_ITEM_NAME);
    EXPECT_EQ(frame->MDIGetActive()->windowTitle(), QStringLiteral("Recipe: Pear butter *"));
    EXPECT_EQ(frame->GetChildFrames().size(), 3u);
    // Closing without saving: the new recipe stays unstored.
    env.messageAnswer = mfc::IDNO;
}

// A recipe another copy of the program holds opens read-only when the user
// says so; closing its window after a change asks, in the program's own
// message box, naming the holder as the question at opening did and saying
// that the change cannot be saved. No closes it with nothing stored.
TEST_F(ItemDocumentsJourney, ClosingAChangedReadOnlyCopyNamesWhoHoldsIt)
{
    Start(false);
    CLockedRecordInfo lock;
    lock.Key = recipe;
    lock.DataType = 2;
    lock.UserName = "otherhost\\other";
    lock.Session = "another-run";
    ASSERT_EQ(CPersist::LockItem(connection, lock, true), 0) << lock.ErrorText;
    env.messageAnswer = mfc::IDYES;
    CBaseFoodDocument* document = app.OpenDocumentByKey(CItemKey(static_cast<int>(recipe), 1, 2));
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->IsReadOnly());
    document->GetBaseFood()->SetName("Apple butter, changed by a reader");
    document->SetModifiedFlag(true);

    // The real message box from here on.
    mfc::SetMessageBoxHandler({});
    QString shown;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box == nullptr || !box->isVisible() || !shown.isEmpty())
                continue;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            ExpectControlsInside(box);
            SaveShot(box, QStringLiteral("read-only-copy-closing"));
            shown = box->text();
            ASSERT_NE(box->button(QMessageBox::No), nullptr);
            box->button(QMessageBox::No)->click();
            return; // the click closed windows of the list
        }
    });
    look.start(50);
    auto* child = dynamic_cast<mfc::CMDIChildWnd*>(document->GetViews().front()->GetParentFrame());
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->close());
    look.stop();
    EXPECT_EQ(
        shown.toStdString(),
        "Recipe: Apple butter, changed by a reader was opened read-only because it is in use by another user "
        "(otherhost\\other): your "
        "changes cannot be saved to it.\nClick Yes to save under a different name, or No to close the item "
        "discarding your changes.");
    EXPECT_EQ(QueryKey(connection,
                       L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Apple butter, "
                       L"changed by a reader'"),
              0);
}

// The entry of the menu whose text reads so without its "&" and keys.
QAction* FindEntry(QMenu* menu, const QString& plain)
{
    if (menu == nullptr)
        return nullptr;
    for (QAction* action : menu->actions()) {
        QString text = action->text().section(u'\t', 0, 0);
        text.remove(u'&');
        if (text == plain)
            return action;
    }
    return nullptr;
}

// A new ingredient, a new recipe and a recipe's Save As, stored through the
// File menu: while "... saved successfully." is on screen another user's
// Database > Delete (or an import replacing the item) tries the new item,
// and meets its lock, which the store's transaction took. Before, Locking
// held nothing then: the item was deleted under the window, which showed it
// as saved.
TEST_F(ItemDocumentsJourney, AJustSavedItemIsLockedWhileItsSavedBoxIsUp)
{
    Start(false);
    if (HasFatalFailure())
        return;
    ASSERT_GT(recipe, 0);
    const std::wstring text = daxLayer::GetConnectionString(0);
    enum class Kind
    {
        NewIngredient,
        NewRecipe,
        RecipeSaveAs
    };
    for (const Kind kind : {Kind::NewIngredient, Kind::NewRecipe, Kind::RecipeSaveAs}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const bool recipeKind = kind != Kind::NewIngredient;
        env.dialogAction = [](mfc::CDialog& dialog) {
            if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_NEW_ITEM_NAME"))) {
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("Syrup Mix"));
            }
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        };
        CBaseFoodDocument* document = nullptr;
        if (kind == Kind::RecipeSaveAs) {
            document = app.OpenDocumentByKey(CItemKey(static_cast<int>(recipe), 1, 2));
        } else {
            CXTPControl* newButton = frame->GetCommandBars()->FindControl(0, shell::ID_FILE_NEW);
            ASSERT_NE(newButton, nullptr);
            QMenu* newMenu = newButton->GetCommandBar()->GetMenu();
            emit newMenu->aboutToShow();
            QAction* entry = FindEntry(newMenu, recipeKind ? QStringLiteral("Recipe...")
                                                           : QStringLiteral("Ingredient..."));
            ASSERT_NE(entry, nullptr);
            entry->trigger();
            ASSERT_EQ(frame->GetChildFrames().size(), 1u);
            document = dynamic_cast<CBaseFoodDocument*>(
                frame->GetChildFrames().front()->GetActiveView()->GetDocument());
            // A food needs its weight to be stored.
            if (!recipeKind && document != nullptr) {
                EXPECT_TRUE(document->GetBaseFood()->SetNutrientListWeight(100));
            }
        }
        ASSERT_NE(document, nullptr);
        QTest::qWait(100);

        // The real message boxes from here on; the other user acts when
        // the saved box is up.
        mfc::SetMessageBoxHandler({});
        bool otherWrote = true;
        bool sawSavedBox = false;
        long keyAtTheBox = -1;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(window);
                if (box == nullptr || !box->isVisible())
                    continue;
                if (box->text().endsWith(QStringLiteral("saved successfully.")) && !sawSavedBox) {
                    sawSavedBox = true;
                    EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
                    keyAtTheBox = document->GetBaseFood()->GetKey();
                    _ConnectionPtr other = ado::Connection::Create();
                    other->Open(text);
                    CLockedRecordInfo take;
                    take.Key = keyAtTheBox;
                    take.DataType = recipeKind ? 2 : 1;
                    take.UserName = "otherhost\\other";
                    take.Session = "otherhost|boot|1|1";
                    EXPECT_EQ(CPersist::LockItem(other, take, true), 0) << take.ErrorText;
                    otherWrote = CPersist::HoldsLock(take, "otherhost\\other", "otherhost|boot|1|1");
                    if (otherWrote) {
                        std::string error;
                        other->BeginTrans();
                        if (recipeKind)
                            CPersist::DeleteRecipe(other, keyAtTheBox, error);
                        else
                            CPersist::DeleteIngredient(other, keyAtTheBox, error);
                        other->CommitTrans();
                    }
                    SaveShot(box, QStringLiteral("saved-box-locked-%1").arg(static_cast<int>(kind)));
                }
                QAbstractButton* button = box->button(QMessageBox::Ok);
                if (button == nullptr)
                    button = box->button(QMessageBox::Yes);
                ASSERT_NE(button, nullptr);
                button->click();
                return;
            }
        });
        look.start(50);
        QAction* save =
            FindEntry(OpenMenu(frame, QStringLiteral("&File")),
                      kind == Kind::RecipeSaveAs ? QStringLiteral("Save As...") : QStringLiteral("Save"));
        ASSERT_NE(save, nullptr);
        save->trigger();
        QTest::qWait(200);
        look.stop();
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            env.messages.push_back(request.text);
            return env.messageAnswer;
        });
        EXPECT_TRUE(sawSavedBox);
        const long key = document->GetBaseFood()->GetKey();
        EXPECT_EQ(keyAtTheBox, key);
        EXPECT_FALSE(otherWrote);
        EXPECT_EQ(
            QueryKey(connection, L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = 'Syrup Mix' "
                                 L"AND PrimaryKey = " +
                                     std::to_wstring(key)),
            1);
        // Closed: it asks nothing, the item stays, and its lock goes.
        env.messages.clear();
        auto* child = dynamic_cast<mfc::CMDIChildWnd*>(document->GetViews().front()->GetParentFrame());
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->close());
        QTest::qWait(100);
        EXPECT_TRUE(env.messages.empty()) << env.messages.front();
        EXPECT_EQ(QueryKey(connection,
                           L"SELECT COUNT(*) AS N FROM Locking WHERE PrimaryKey = " + std::to_wstring(key)),
                  0);
        std::string error;
        connection->BeginTrans();
        if (recipeKind)
            CPersist::DeleteRecipe(connection, key, error);
        else
            CPersist::DeleteIngredient(connection, key, error);
        connection->CommitTrans();
    }
}

} // namespace
