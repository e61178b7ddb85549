// A recipe whose sub-recipe holds another, open with its label, while the
// deepest one changes: Database > Search and Replace puts sugar in place of
// its honey, the user saves it in its own window, another copy of the
// program saves it. Each time the recipe's window and its printed label show
// the sub-recipes as stored, and the recipe's save stores what it shows.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/gui/WholeProgram.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "database/DatabaseBuilder.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "labelgen/core/LabelProxy.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "program/ProgramInstallation.h"
#include "searchui/BaseFoodTree.h"
#include "searchui/SelectBaseFoodDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sub_recipe_journey {

// The program's application object with its start-up fitted to a test: no splash screen, and a
// connection taken from a string instead of the user's settings. The string has to be filled in
// before InitInstance, as SetUp does.
class CJourneyApp : public CKorvanaApp
{
public:
    std::wstring connection;

    bool CheckSingleInstance() override { return false; }
    void ShowSplashScreen() override {}
    // ConnectWithString reports success as 1; any other result becomes false here.
    bool ConnectToDatabase(bool) override { return ConnectWithString(connection, false) == 1; }
};

// Starts the whole program on a fixture database, once for each backend. The test holds a second
// connection, conn_, to the same database: it prepares the data, reads back what the program
// stored, and plays the other copy of the program. Dialogs and message boxes are answered through
// env_, which also records the messages.
class SubRecipeJourney : public korvana::test::BackendTest
{
public:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        BackendTest::SetUp();
        // A skip in the base class returns from the base SetUp alone, so it is asked for again
        // here. TearDown then runs with no app_ and no env_.
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        env_ = std::make_unique<CAppEnvironment>();
        // The settings and the dialog action have to be in place before InitInstance, which runs
        // the program's start-up; a dialog it brings up is answered with OK instead of waiting for
        // a user.
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
        app_ = std::make_unique<CJourneyApp>();
        // The program gets the connection string of the database just built, so it and conn_ work
        // on the same data.
        app_->connection = Database().ConnectionString();
        InstallProgram(*app_);
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        frame_ = dynamic_cast<CUlvoMainFrame*>(app_->GetMainWindow());
        ASSERT_NE(frame_, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        frame_->resize(1300, 1000);
        // Honey: the sugar's data under a name of its own, a user's ingredient.
        sugar_ =
            QueryKey(conn_, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND UlvoCode = 19335");
        ASSERT_GT(sugar_, 0);
        std::unique_ptr<CBaseFoodInterface> honey = Load(sugar_, 1);
        ASSERT_NE(honey, nullptr);
        // With the key set to -1 the copy is stored as an item of its own and the sugar's row
        // stays as it is. The new key is then looked up by the name.
        honey->SetKey(-1);
        honey->SetName("Honey");
        // The codes are cleared too, so that 19335 goes on naming the sugar and not its copy.
        honey->SetUlvoCode(0);
        honey->SetUSDACode(0);
        std::string error;
        conn_->BeginTrans();
        ASSERT_EQ(honey->SaveToDB(conn_, error), 0) << error;
        conn_->CommitTrans();
        honey_ = QueryKey(
            conn_, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND Description = 'Honey'");
        ASSERT_GT(honey_, 0);
        // Runs after Honey is stored, because Granola Bar has to hold that very food: the test
        // later searches for it by honey_.
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/breakfast-box.txt"),
                                   conn_, kImportReplace, true, nullptr));
        // Each pair holds the address of a member and the recipe's name, so the loop writes the
        // key found straight into box_, cup_ or bar_. A recipe that was not imported stops the
        // test here.
        for (const auto& [key, name] :
             {std::pair{&box_, L"Breakfast Box"}, std::pair{&cup_, L"Fruit Yogurt Cup"},
              std::pair{&bar_, L"Granola Bar"}}) {
            *key =
                QueryKey(conn_, std::wstring(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND "
                                             L"Description = '") +
                                    name + L"'");
            ASSERT_GT(*key, 0);
        }
        // The handler reads messageAnswer when a box comes up, so a test can change the answer
        // between two steps without installing a new handler.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            env_->messages.push_back(request.text);
            return env_->messageAnswer;
        });
        env_->messageAnswer = mfc::IDYES;
        ASSERT_TRUE(folder_.isValid());
    }

    void TearDown() override
    {
        SetFileDialogRunner({});
        // Skipped when SetUp ended before the program was created; env_ may be null then as well.
        if (app_ != nullptr) {
            // From here on questions get No and dialogs get Cancel, so closing documents with
            // unsaved changes neither stores anything nor waits for an answer.
            env_->messageAnswer = mfc::IDNO;
            env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnCancel(); };
            if (QWidget* window = app_->GetMainWidget()) {
                app_->CloseAllDocuments();
                window->close();
                QApplication::processEvents();
                delete window;
            }
            // The window has just been deleted, so the pointer is cleared before ExitInstance and
            // the application's destructor can come across it.
            app_->m_pMainWnd = nullptr;
            app_->ExitInstance();
            app_.reset();
        }
        // Goes after app_, because the message handler and the dialog actions use env_ while the
        // program shuts down.
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }

    std::unique_ptr<CBaseFoodInterface> Load(long key, int type)
    {
        // Reads through the test's own connection, so the result is what the database holds and
        // not what an open document shows. A failure is recorded without stopping, and the
        // returned pointer may be null, so callers check it.
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food = factory.AllocAndLoadFromDB(
            CItemKey(static_cast<int>(key), 1, type), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return food;
    }

    // The foods a recipe holds at every depth with their amounts.
    static std::string Tree(CBaseFoodInterface& food)
    {
        std::string text;
        // A food without a list of its own gives an empty text, which ends the recursion. A cup
        // holding a bar that holds honey reads "bar n (honey n (); ); ", with n for the amounts.
        // Two trees are therefore equal only when names, amounts and order agree at every depth.
        if (CFoodlist* list = food.GetFoodlist()) {
            for (int i = 0; i < list->GetFoodlistItemCount(); ++i) {
                CFoodlistItem* item = list->GetFoodlistItem(i);
                // "no data" keeps an item whose food was not loaded apart from one whose food
                // simply has no list.
                text += item->GetName() + " " + std::to_string(item->GetAmountQuantity().GetValue()) + " (" +
                        (item->GetFood() != nullptr ? Tree(*item->GetFood()) : std::string("no data")) +
                        "); ";
            }
        }
        return text;
    }

    // The recipe's window in front (opened when it is not), the keyboard in it.
    CRecipeDoc* Open(long key)
    {
        CBaseFoodDocument* document = app_->OpenDocumentByKey(CItemKey(static_cast<int>(key), 1, 2));
        EXPECT_NE(document, nullptr);
        if (document == nullptr)
            return nullptr;
        // Takes the frame of the document's last view, so for a document with several windows that
        // one comes to the front.
        auto* child = dynamic_cast<mfc::CMDIChildWnd*>(document->GetViews().back()->GetParentFrame());
        EXPECT_NE(child, nullptr);
        if (child != nullptr)
            frame_->MDIActivate(child);
        TakeKeyboard(frame_);
        QTest::qWait(100);
        // Null when the document is not a recipe's, which callers check with an ASSERT.
        return dynamic_cast<CRecipeDoc*>(document);
    }

    // File > Print to PDF of the label window in front; the page's text.
    QString PrintLabel(const QString& name)
    {
        const QString pdf = QDir(folder_.path()).filePath(name + QStringLiteral(".pdf"));
        // Stands in for the user's choice of a file name. It refers to the local pdf, so it is
        // taken out again as soon as the command has returned.
        SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
            shown.selectFile(pdf);
            return mfc::IDOK;
        });
        EXPECT_TRUE(mfc::RouteCommand(frame_, shell::ID_PRINT_TO_PDF));
        SetFileDialogRunner({});
        QProcess process;
        // The final "-" makes pdftotext write to standard output, which is read once the process
        // has finished.
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(process.waitForFinished(20000));
        // Pictures of the pages, at 60 dots per inch, are made when KORVANA_GUI_SHOTS names a
        // folder; the text returned does not depend on them.
        if (const QString shots = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !shots.isEmpty()) {
            QProcess pages;
            pages.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                                     QStringLiteral("60"), pdf, QDir(shots).filePath(name)});
            EXPECT_TRUE(pages.waitForFinished(20000));
        }
        // Runs of spaces and line breaks become single spaces, so a search is not upset by the
        // column layout.
        return QString::fromUtf8(process.readAllStandardOutput()).simplified();
    }

    // Ctrl+S in the window in front; the messages it brought.
    std::vector<std::string> PressSave()
    {
        // Emptied first, so that the list returned holds the messages of this save and none from
        // earlier steps.
        env_->messages.clear();
        TakeKeyboard(frame_);
        Press(Qt::Key_S, Qt::ControlModifier);
        QTest::qWait(200);
        return env_->messages;
    }

    // Database > Search and Replace...: what is searched and what replaces
    // it, each picked from the list by its key; the messages it brought.
    std::vector<std::string> SearchAndReplace(const QString& search, long searched, const QString& replace,
                                              long replacing)
    {
        // A queue of what to do with each dialog in the order they open. A step appends the next
        // one just before the click or key that opens the next dialog, so here it runs: main
        // dialog, list for the searched food, list for the replacement.
        std::vector<std::function<void(mfc::CDialog&)>> steps;
        auto choose = [](long key) {
            // The key is captured by value, since the returned step runs after choose has
            // returned.
            return [key](mfc::CDialog& dialog) {
                auto* list = dynamic_cast<CSelectBaseFoodDialog*>(&dialog);
                ASSERT_NE(list, nullptr) << dialog.windowTitle().toStdString();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
                CSelectBaseFoodTreeReportControl* tree = list->GetTreeControl();
                bool found = false;
                // The only way used here to learn a row's key is to select the row. The loop ends
                // as soon as the key matches, which leaves the right row selected for OK; rows
                // without data are passed over.
                for (int row = 0; row < tree->GetRowCount() && !found; ++row) {
                    tree->SelectRow(row);
                    CUlvoTreeItemData* data = tree->GetSelectedItemData(0);
                    found = data != nullptr && data->GetKey() == key;
                }
                ASSERT_TRUE(found) << "no row of the item " << key;
                QTest::mouseClick(Control<QPushButton>(list, "IDOK"), Qt::LeftButton);
            };
        };
        steps.push_back([&](mfc::CDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Search and Replace"));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QTest::keyClicks(Control<QLineEdit>(&dialog, "IDC_SNR_SEARCH_TEXT"), search);
            steps.push_back(choose(searched));
            QTest::mouseClick(Control<QPushButton>(&dialog, "IDC_SNR_SEARCH"), Qt::LeftButton);
            auto* replaceText = Control<QLineEdit>(&dialog, "IDC_SNR_REPLACE_TEXT");
            QTest::keyClicks(replaceText, replace);
            steps.push_back(choose(replacing));
            // Return in the field opens the second list, whereas the first one was opened with the
            // Search button, so both ways are tried.
            QTest::keyClick(replaceText, Qt::Key_Return);
            QTest::mouseClick(Control<QPushButton>(&dialog, "IDOK"), Qt::LeftButton);
            EXPECT_EQ(dialog.GetModalResult(), mfc::IDOK);
        });
        env_->dialogAction = [&](mfc::CDialog& dialog) {
            // Dialogs beyond the planned ones are answered with OK, so they do not hold up the
            // run.
            if (steps.empty()) {
                dialog.OnOK();
                return;
            }
            // The step is copied out and removed before it is called. It appends to the same
            // vector while it runs, which could move the stored functions, and the dialogs it
            // opens must find their own step at the front.
            auto step = steps.front();
            steps.erase(steps.begin());
            step(dialog);
        };
        QAction* entry = nullptr;
        // Looks the command up by its visible menu texts, as the user would; entry stays null when
        // a text differs, and the trigger is then left out.
        for (QAction* menu : frame_->menuBar()->actions())
            if (menu->text() == QStringLiteral("&Database") && menu->menu() != nullptr)
                for (QAction* action : menu->menu()->actions())
                    if (action->text() == QStringLiteral("&Search and Replace..."))
                        entry = action;
        EXPECT_NE(entry, nullptr);
        env_->messages.clear();
        if (entry != nullptr)
            entry->trigger();
        QTest::qWait(300);
        // The action above refers to the local steps, so it has to be replaced before this
        // function returns.
        env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
        // A step left over means that a dialog the test counted on never opened.
        EXPECT_TRUE(steps.empty());
        return env_->messages;
    }

protected:
    _ConnectionPtr conn_;
    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CJourneyApp> app_;
    CUlvoMainFrame* frame_ = nullptr;
    WholeProgramRunnersReset runnersReset_;
    QTemporaryDir folder_;
    // The keys are 0 until SetUp finds them; it asserts that each one is positive before a test
    // uses it.
    long sugar_ = 0;
    long honey_ = 0;
    long box_ = 0;
    long cup_ = 0;
    long bar_ = 0;
};

TEST_P(SubRecipeJourney, TheRecipeAndItsLabelShowTheSubRecipesAsStored)
{
    // True when at least one of the messages contains the text; an empty list gives false.
    const auto told = [](const std::vector<std::string>& messages, const std::string& part) {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.find(part) != std::string::npos; });
    };
    // Breakfast Box, and its label in a window of its own.
    CRecipeDoc* box = Open(box_);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(mfc::RouteCommand(frame_, labelview::ID_VIEW_RECIPE_LABEL));
    QTest::qWait(200);
    // The label window is a further view of the same document, so box stands for both windows from
    // here on.
    ASSERT_EQ(frame_->GetActiveDocument(), box);
    // Honey has to be on the label first, or its absence after the replacement would prove
    // nothing.
    const QString before = PrintLabel(QStringLiteral("breakfast-box-label-before"));
    ASSERT_TRUE(before.contains(QStringLiteral("Honey"))) << before.toStdString();

    // Database > Search and Replace: Honey by Sugars, granulated, in the one
    // document that holds it, two levels below the open recipe.
    const std::vector<std::string> replaced =
        SearchAndReplace(QStringLiteral("Honey"), honey_, QStringLiteral("Sugars, granulated"), sugar_);
    // The message has to name Granola Bar as the one document changed: Breakfast Box holds honey
    // only through its sub-recipes.
    EXPECT_TRUE(told(replaced, "1 document: Granola Bar")) << testing::PrintToString(replaced);
    SaveShot(frame_, QStringLiteral("breakfast-box-label-after-search-and-replace"));
    std::unique_ptr<CBaseFoodInterface> stored = Load(box_, 2);
    ASSERT_NE(stored, nullptr);
    // The open document is compared with a fresh load, without having been reopened. Equal trees
    // mean that it took over the change two levels down.
    EXPECT_EQ(Tree(*box->GetBaseFood()), Tree(*stored));
    std::string statement;
    // Asks the open label for its statement in language 1, so the label in memory is checked apart
    // from the printed page.
    box->GetLabelProxy()->GetIngredientStatementText(statement, 1, false, false, false, true);
    EXPECT_EQ(statement.find("Honey"), std::string::npos) << statement;
    const QString after = PrintLabel(QStringLiteral("breakfast-box-label-after"));
    EXPECT_FALSE(after.contains(QStringLiteral("Honey"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("Sugars"))) << after.toStdString();

    // More water in Breakfast Box, saved: what it shows is what it stores.
    box->GetBaseFood()->GetFoodlist()->GetFoodlistItem(1)->SetAmountQuantity(150);
    // The amount was set directly on the food and not through the window, so the document has to
    // be told that it has changed.
    box->SetModifiedFlag(true);
    // The whole list is compared: one further message or question during the save would fail the
    // test.
    EXPECT_EQ(PressSave(), std::vector<std::string>{"Recipe saved successfully."});
    stored = Load(box_, 2);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Tree(*box->GetBaseFood()), Tree(*stored));

    // Granola Bar in its own window: two cups of flour, saved.
    CRecipeDoc* bar = Open(bar_);
    ASSERT_NE(bar, nullptr);
    // Open has brought Granola Bar's window to the front, so the save that follows goes to it,
    // while Breakfast Box stays open behind it.
    bar->GetBaseFood()->GetFoodlist()->GetFoodlistItem(0)->SetAmountQuantity(2);
    bar->SetModifiedFlag(true);
    EXPECT_EQ(PressSave(), std::vector<std::string>{"Recipe saved successfully."});
    stored = Load(box_, 2);
    ASSERT_NE(stored, nullptr);
    // Nobody touched Breakfast Box itself; saving Granola Bar has to be enough for the open recipe
    // to follow the database.
    EXPECT_EQ(Tree(*box->GetBaseFood()), Tree(*stored));
    // A question on closing is answered with No. The wait goes on until Breakfast Box is the one
    // open document, and then the usual Yes is put back.
    env_->messageAnswer = mfc::IDNO;
    bar->GetViews().front()->GetParentFrame()->GetFrameWidget()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app_->CountOpenDocuments() == 1; }, 3000));
    env_->messageAnswer = mfc::IDYES;

    // Another copy of the program stores three cups of apples in Fruit
    // Yogurt Cup: the label window prints them.
    {
        // Loaded and saved through conn_ and not through the program, so the program's own save
        // path, which could tell its open documents, is not involved.
        std::unique_ptr<CBaseFoodInterface> theirs = Load(cup_, 2);
        ASSERT_NE(theirs, nullptr);
        theirs->GetFoodlist()->GetFoodlistItem(1)->SetAmountQuantity(3);
        std::string error;
        conn_->BeginTrans();
        ASSERT_EQ(theirs->SaveToDB(conn_, error), 0) << error;
        conn_->CommitTrans();
    }
    stored = Load(box_, 2);
    ASSERT_NE(stored, nullptr);
    // The trees have to differ at this point. If they were equal already, the check after printing
    // could not show that the program picked up the other copy's change.
    EXPECT_NE(Tree(*box->GetBaseFood()), Tree(*stored)) << "nothing told this copy yet";
    auto* child = dynamic_cast<mfc::CMDIChildWnd*>(box->GetViews().back()->GetParentFrame());
    ASSERT_NE(child, nullptr);
    // Brings the window of Breakfast Box's last view to the front, since printing works on the
    // window in front.
    frame_->MDIActivate(child);
    QTest::qWait(100);
    // The returned text is not used: the check is that by the end of printing the open recipe
    // matches the database.
    PrintLabel(QStringLiteral("breakfast-box-label-another-copy"));
    EXPECT_EQ(Tree(*box->GetBaseFood()), Tree(*stored));
    // Errors the program reported anywhere along the way are turned into failures, even if every
    // comparison above held.
    for (const CErrorMessage& error : env_->errors)
        ADD_FAILURE() << error.headline << " / " << error.message << " / " << error.details;
}

// Runs the journey once on each backend, and the backend becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, SubRecipeJourney,
                         ::testing::Values(korvana::test::Backend::SQLite,
                                           korvana::test::Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace sub_recipe_journey
