// A just-stored item is never open to another writer, on a real display and
// once per database engine: the user stores a new ingredient, a new recipe
// and a recipe's Save As through the File menu, and while "... saved
// successfully." is on the screen another user deletes the new item
// (Database > Delete) or replaces it (an import of an item of its key). Each
// meets the lock the store's transaction took and leaves the item alone; the
// window closes without a question, its item stored and its lock gone.
// Before, the lock was taken after the store: the item was deleted or
// replaced under the window, which showed it as saved.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/WholeProgram.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "database/DatabaseBuilder.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foundation/persist/ItemDeletes.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/types/LockedRecordInfo.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "platform/toolkit/CommandBars.h"
#include "program/ProgramInstallation.h"
#include "resources/resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace saved_box_lock {

// Stands in for the startup steps that would depend on the machine, so that InitInstance runs
// against the test's own database. The connection string must be set before InitInstance, because
// ConnectToDatabase reads it from there.
class CLockApp : public CKorvanaApp
{
public:
    std::wstring connection;

    bool CheckSingleInstance() override { return false; }
    void ShowSplashScreen() override {}
    // The argument is ignored, and any result of ConnectWithString other than 1 counts as a failed
    // connect.
    bool ConnectToDatabase(bool) override { return ConnectWithString(connection, false) == 1; }
};

// The entry of the menu whose text reads so without its "&" and keys.
QAction* FindEntry(QMenu* menu, const QString& plain)
{
    // Null is passed through, so a caller can hand in the result of OpenMenu directly and check
    // once for a missing menu or entry.
    if (menu == nullptr)
        return nullptr;
    for (QAction* action : menu->actions()) {
        // Only the part before the tab is compared, and compared whole: "&Save\tCtrl+S" becomes
        // "Save", which does not match "Save As...".
        QString text = action->text().section(u'\t', 0, 0);
        text.remove(u'&');
        if (text == plain)
            return action;
    }
    return nullptr;
}

// Starts the program on a freshly built database for each engine and holds it with a separate
// connection, conn_, through which the test looks at the stored rows. TearDown must cope with a
// half-finished SetUp, since it also runs after a skip or a failed assertion.
class SavedBoxLockJourney : public korvana::test::BackendTest
{
public:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        BackendTest::SetUp();
        // A skip inside the base SetUp only leaves that function, so it has to be checked here
        // before a connection is made.
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        env_ = std::make_unique<CAppEnvironment>();
        // The ini is the same for both engines; the connect itself goes through the string given
        // to app_ below.
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        app_ = std::make_unique<CLockApp>();
        app_->connection = Database().ConnectionString();
        InstallProgram(*app_);
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), conn_,
                                   kImportReplace, true, nullptr));
        // The key is looked up by name after the import rather than assumed, and the Save As
        // rounds open this recipe by it.
        recipe_ = QueryKey(
            conn_,
            L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
        ASSERT_GT(recipe_, 0);
        // Texts collected during startup and import are dropped, so that later ones belong to the
        // journey.
        env_->messages.clear();
    }

    void TearDown() override
    {
        // The handler set by the test captures this fixture and writes to env_, so it is removed
        // before either goes away.
        mfc::SetMessageBoxHandler({});
        if (app_ != nullptr) {
            env_->messageAnswer = mfc::IDNO;
            // A dialog that appears while closing is cancelled, and the test's name-typing action
            // is replaced.
            env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnCancel(); };
            if (QWidget* window = app_->GetMainWidget()) {
                app_->CloseAllDocuments();
                window->close();
                QApplication::processEvents();
                delete window;
            }
            // The window was deleted just above, so the application's pointer to it is cleared
            // before ExitInstance can use it.
            app_->m_pMainWnd = nullptr;
            app_->ExitInstance();
            app_.reset();
        }
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }

    // Finds a top-level menu by its exact title, "&" included, and returns null if there is none.
    // It emits aboutToShow instead of popping the menu up, so that whatever updates the entries on
    // opening runs without a popup waiting for input.
    QMenu* OpenMenu(const QString& title)
    {
        QTest::qWait(50);
        for (QAction* action : frame_->menuBar()->actions())
            if (action->text() == title && action->menu() != nullptr) {
                emit action->menu()->aboutToShow();
                return action->menu();
            }
        return nullptr;
    }

    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CLockApp> app_;
    CUlvoMainFrame* frame_ = nullptr;
    _ConnectionPtr conn_;
    long recipe_ = -1;
};

TEST_P(SavedBoxLockJourney, AnotherWriterMeetsTheLockOfAJustSavedItemWhileItsSavedBoxIsUp)
{
    enum class Kind
    {
        NewIngredient,
        NewRecipe,
        RecipeSaveAs
    };
    enum class Writer
    {
        Delete,  // Database > Delete: it asks who holds the item, then deletes
        Replace, // an import of an item of that key: it asks the same, then writes
    };
    // Another user's session of its own (connections of one thread to one
    // place share one).
    const std::wstring otherPlace = Database().ConnectionString() + L";";
    int round = 0;
    // Three kinds times two writers give six rounds on one program and one database. Each round
    // must therefore close its window and delete its item, or the next one would start with an
    // extra child frame and a leftover row.
    for (const Kind kind : {Kind::NewIngredient, Kind::NewRecipe, Kind::RecipeSaveAs})
        for (const Writer writer : {Writer::Delete, Writer::Replace}) {
            SCOPED_TRACE(std::string(kind == Kind::NewIngredient ? "new ingredient"
                                     : kind == Kind::NewRecipe   ? "new recipe"
                                                                 : "Save As of a recipe") +
                         (writer == Writer::Delete ? ", deleted" : ", replaced"));
            const bool recipeKind = kind != Kind::NewIngredient;
            // The counter runs over both loops, giving "Syrup Mix 1" to "Syrup Mix 6", so no round
            // can count another round's item.
            const QString name = QStringLiteral("Syrup Mix %1").arg(++round);
            // One action serves the different dialogs: it fills whichever of these fields the
            // dialog has, then accepts it. The name is captured by value because the action stays
            // installed after the round's local variable is gone.
            env_->dialogAction = [name](mfc::CDialog& dialog) {
                for (const char* field : {"IDC_NEW_ITEM_NAME", "IDC_INFO_NAME", "IDC_SAVE_AS_NAME"})
                    if (auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(field))) {
                        edit->selectAll();
                        QTest::keyClicks(edit, name);
                    }
                if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_INFO_QUANTITY")))
                    edit->setText(QStringLiteral("100"));
                dialog.OnOK();
            };
            CBaseFoodDocument* document = nullptr;
            if (kind == Kind::RecipeSaveAs) {
                document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(recipe_), 1, 2));
            } else {
                CXTPControl* newButton = frame_->GetCommandBars()->FindControl(0, shell::ID_FILE_NEW);
                ASSERT_NE(newButton, nullptr);
                QMenu* newMenu = newButton->GetCommandBar()->GetMenu();
                emit newMenu->aboutToShow();
                QAction* entry = FindEntry(newMenu, recipeKind ? QStringLiteral("Recipe...")
                                                               : QStringLiteral("Ingredient..."));
                ASSERT_NE(entry, nullptr);
                entry->trigger();
                // With exactly one child frame open, front() below must be the new item's window.
                ASSERT_EQ(frame_->GetChildFrames().size(), 1u);
                document = dynamic_cast<CBaseFoodDocument*>(
                    frame_->GetChildFrames().front()->GetActiveView()->GetDocument());
                if (!recipeKind && document != nullptr) {
                    EXPECT_TRUE(document->GetBaseFood()->SetNutrientListWeight(100));
                }
            }
            ASSERT_NE(document, nullptr);
            QTest::qWait(100);

            // The real message boxes from here on; the other user acts when
            // the saved box is up.
            mfc::SetMessageBoxHandler({});
            std::string refusal;
            bool sawSavedBox = false;
            bool otherWrote = false;
            long keyAtTheBox = -1;
            // Every box the save put up, for the failure's message.
            std::string boxesSeen;
            // Declared after the variables its slot captures by reference, so it is destroyed
            // before them even when an assertion leaves the round early.
            QTimer look;
            // The save blocks in the box's own event loop, so a timer is what lets the test act
            // while the box is up. Each tick deals with at most one visible box.
            QObject::connect(&look, &QTimer::timeout, [&] {
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    auto* box = qobject_cast<QMessageBox*>(window);
                    if (box == nullptr || !box->isVisible())
                        continue;
                    boxesSeen += "[" + box->text().toStdString() + "] ";
                    if (box->text().endsWith(QStringLiteral("saved successfully.")) && !sawSavedBox) {
                        // Set before anything else, so the other user acts only once even if the
                        // same box is still visible on a later tick.
                        sawSavedBox = true;
                        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
                        // Read while the box is up and compared with the key after the save, which
                        // shows that the item already had its final key at this moment.
                        keyAtTheBox = document->GetBaseFood()->GetKey();
                        _ConnectionPtr other = ado::Connection::Create();
                        other->Open(otherPlace);
                        // The other user's copy: another login, run and
                        // account. Delete looks at the lock; an import takes it.
                        CLockedRecordInfo lock;
                        lock.Key = keyAtTheBox;
                        lock.DataType = recipeKind ? 2 : 1;
                        lock.UserName = "otherhost\\other";
                        lock.Session = "otherhost|boot|1|1";
                        lock.LoginName = "other";
                        // Only the Delete branch hands this to a call. For Replace it stays true,
                        // so the holder check below decides alone.
                        bool locked = true;
                        if (writer == Writer::Delete)
                            EXPECT_EQ(CPersist::GetItemLock(other, lock, locked), 0);
                        else
                            EXPECT_EQ(CPersist::LockItem(other, lock, true), 0) << lock.ErrorText;
                        // A result of 0 above means the call worked, not that the item was free.
                        // After LockItem the record names the actual holder: if that is the other
                        // user's own name and session, the lock was won and refusal stays empty;
                        // otherwise refusal describes who holds it.
                        if (locked && !CPersist::HoldsLock(lock, "otherhost\\other", "otherhost|boot|1|1"))
                            refusal = CPersist::DescribeLockHolder(lock, "other");
                        // A writer that found it free writes, as the old code let it.
                        if (refusal.empty()) {
                            otherWrote = true;
                            std::string error;
                            other->BeginTrans();
                            if (writer == Writer::Replace)
                                other->Execute(
                                    L"UPDATE BaseFoodName SET Description = 'Imported syrup' "
                                    L"WHERE PrimaryKey = ?",
                                    {ado::Variant::FromI4(static_cast<std::int32_t>(keyAtTheBox))});
                            else if (recipeKind)
                                CPersist::DeleteRecipe(other, keyAtTheBox, error);
                            else
                                CPersist::DeleteIngredient(other, keyAtTheBox, error);
                            other->CommitTrans();
                        }
                    }
                    // Boxes that come before the saved one are answered too, with Yes where there
                    // is no Ok, so the save can go on.
                    QAbstractButton* button = box->button(QMessageBox::Ok);
                    if (button == nullptr)
                        button = box->button(QMessageBox::Yes);
                    // A fatal assertion here leaves only the slot, not the test.
                    ASSERT_NE(button, nullptr);
                    QTest::keyClick(box, Qt::Key_Return);
                    // The click is the fallback for when the Return key did not close the box.
                    if (box->isVisible())
                        button->click();
                    // The list of windows was taken before this box closed, so it is not walked
                    // further; another box waits for the next tick.
                    return;
                }
            });
            // Started before the trigger, which does not return until its boxes have been
            // answered.
            look.start(50);
            QAction* save =
                FindEntry(OpenMenu(QStringLiteral("&File")),
                          kind == Kind::RecipeSaveAs ? QStringLiteral("Save As...") : QStringLiteral("Save"));
            ASSERT_NE(save, nullptr);
            save->trigger();
            QTest::qWait(200);
            look.stop();
            // From here boxes are recorded and answered instead of shown, so the close below can
            // be checked for questions.
            mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
                env_->messages.push_back(request.text);
                return env_->messageAnswer;
            });
            EXPECT_TRUE(sawSavedBox) << boxesSeen << (env_->messages.empty() ? "" : env_->messages.back());
            const long key = document->GetBaseFood()->GetKey();
            EXPECT_EQ(keyAtTheBox, key);
            EXPECT_FALSE(otherWrote);
            // Searching back from position 0 matches only at the start. An empty refusal, meaning
            // the other user got through, gives npos and fails.
            EXPECT_EQ(refusal.rfind("another user (", 0), 0u) << refusal;
            // Name and key are both required: a delete would remove the row and a replace would
            // change its Description, so either would bring the count to 0.
            EXPECT_EQ(QueryKey(conn_, L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description = '" +
                                          name.toStdWString() + L"' AND PrimaryKey = " +
                                          std::to_wstring(key)),
                      1);
            // Closed: it asks nothing, the item stays, and its lock goes.
            env_->messages.clear();
            // The frame is reached through the document's first view, and the document is not used
            // again after the close.
            auto* child = dynamic_cast<mfc::CMDIChildWnd*>(document->GetViews().front()->GetParentFrame());
            ASSERT_NE(child, nullptr);
            EXPECT_TRUE(child->close());
            QTest::qWait(100);
            EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
            EXPECT_EQ(QueryKey(conn_, L"SELECT COUNT(*) AS N FROM Locking WHERE PrimaryKey = " +
                                          std::to_wstring(key)),
                      0);
            // The round's item is removed through the test's own connection, leaving the database
            // as the next round expects it.
            std::string error;
            conn_->BeginTrans();
            EXPECT_EQ(recipeKind ? CPersist::DeleteRecipe(conn_, key, error)
                                 : CPersist::DeleteIngredient(conn_, key, error),
                      0)
                << error;
            conn_->CommitTrans();
        }
}

// Each engine gets its own SetUp and TearDown and runs all six rounds, twelve in total.
INSTANTIATE_TEST_SUITE_P(Backends, SavedBoxLockJourney,
                         ::testing::Values(korvana::test::Backend::SQLite,
                                           korvana::test::Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace saved_box_lock
