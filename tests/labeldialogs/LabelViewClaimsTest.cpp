// "Nutrient Content Claims..." in the context menu of a recipe's label view,
// in the running program: the entry is enabled, and choosing it opens the
// claims dialog of the recipe the view shows, whose answer the recipe keeps.

#include "tests/app/AppEnvironment.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "database/DatabaseBuilder.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Recipe.h"
#include "labeldialogs/LabelContentCommands.h"
#include "labeldialogs/NutrientContentDialog.h"
#include "labeldialogs/StatementCommands.h"
#include "labelview/LabelView.h"
#include "labelview/LabelViewCommands.h"
#include "platform/mfc/Frames.h"
#include "resources/resource.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Starts the program on a fixture database and follows one command from the label view's context
// menu into the claims dialog and back to the recipe. SetUp builds the database, prepares the
// settings, registers the command targets and then starts the application, in that order. The test
// stores a recipe, opens it as a document, switches to its label view and triggers the menu entry.
// The environment's dialogAction plays the user while the dialog is open. The answer is then read
// from the document's recipe, not from the dialog.
constexpr int kWater = 14555; // "Beverages, water, tap, drinking" of the fixture
constexpr int kGrams = 8;

// Replaces the parts of start-up that depend on the machine or the screen. The instance check
// answers false, no splash screen appears, and the database is the one named in connection.
class CTestApp : public CKorvanaApp
{
public:
    // Has to be set before InitInstance, because ConnectToDatabase reads it during start-up.
    std::wstring connection;
    bool CheckSingleInstance() override { return false; }
    void ShowSplashScreen() override {}
    bool ConnectToDatabase(bool) override { return ConnectWithString(connection, false) == 1; }
};

// The entry by its name, its letter left out.
QAction* FindAction(QMenu* menu, const QString& text)
{
    // Searches depth first, comparing an entry's own text before entering its submenu. The "&" is
    // removed before the comparison, and the rest, dots included, has to match exactly.
    for (QAction* action : menu->actions()) {
        if (QString(action->text()).remove(u'&') == text)
            return action;
        if (action->menu() != nullptr)
            if (QAction* inner = FindAction(action->menu(), text))
                return inner;
    }
    return nullptr;
}

class LabelViewClaims : public korvana::test::BackendTest
{
protected:
    // The settings are written before the application object is created, and the command targets
    // are added before InitInstance runs.
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        env_ = std::make_unique<CAppEnvironment>();
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        app_ = std::make_unique<CTestApp>();
        // The connection string comes from the backend under test, and the application connects
        // with it whatever provider the settings above name.
        app_->connection = Database().ConnectionString();
        // The program's own command targets, as it installs them at start.
        app_->AddCommandTarget(std::make_unique<CStatementCommands>());
        // Uses the program's own lookup of the active recipe, so the test covers the way from the
        // open document to the command and not just the dialog.
        CStatementCommands::SetActiveRecipeSource(&CStatementCommands::ActiveRecipeDocument);
        app_->AddCommandTarget(std::make_unique<CLabelContentCommands>());
        InstallLabelView(*app_);
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        // Messages from start-up are dropped, so the check at the end of the test sees errors from
        // the test's own steps.
        env_->errors.clear();
    }
    // A skipped test has no application, hence the check. The application ends before its
    // environment, and the connection is released after both.
    void TearDown() override
    {
        if (app_ != nullptr) {
            // The test leaves its document modified, so a question raised while the window closes
            // is answered with No.
            env_->messageAnswer = mfc::IDNO;
            env_->dialogAction = {};
            if (QWidget* window = app_->GetMainWidget()) {
                window->close();
                QApplication::processEvents();
                delete window;
                // The window has just been deleted. Clearing the pointer keeps ExitInstance from
                // finding a dead window.
                app_->m_pMainWnd = nullptr;
            }
            app_->ExitInstance();
            app_.reset();
        }
        CStatementCommands::SetActiveRecipeSource({});
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }

    // A recipe of 240 g of water in one serving, stored; its key.
    long StoreWaterRecipe(const std::string& name)
    {
        std::unique_ptr<CBaseFoodInterface> made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
        auto recipe = std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(made.release()));
        EXPECT_NE(recipe, nullptr);
        // This function returns a value, so it cannot use ASSERT. It records the failure and
        // returns -1, which the test catches by requiring a key above 0.
        if (recipe == nullptr)
            return -1;
        recipe->SetName(name);
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        // One serving with no weight of its own (-1), so the serving is the whole 240 g.
        yield->AddMeasure(1, CRecipe::kServingMeasure, -1, false, true);
        recipe->AddProperty(yield);
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CFoodlistItem> line = recipe->CreateFoodlistItem(
            factory.AllocAndLoadFromDB(CItemKey(kWater, 1, 1), false, conn_, status, nullptr));
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        if (line == nullptr)
            return -1;
        line->SetAmount(CMeasuredQuantity(240, kGrams));
        EXPECT_TRUE(recipe->AddFoodlistItem(line, CFoodlist::kAppend, -1));
        std::string error;
        EXPECT_EQ(recipe->SaveToDB(conn_, error), 0) << error;
        return recipe->GetKey();
    }

    _ConnectionPtr conn_;
    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CTestApp> app_;
};

TEST_P(LabelViewClaims, TheContextMenuEntryOpensTheClaimsDialogOfTheViewsRecipe)
{
    const long key = StoreWaterRecipe("Still water");
    ASSERT_GT(key, 0);
    // The key is turned into a document path and opened the way the program opens a stored item.
    // Here the key's last part is 2, where the water was loaded with 1, and the cast confirms that
    // a recipe document came back.
    auto* document =
        dynamic_cast<CRecipeDoc*>(app_->OpenDocumentFile(app_->BuildDocumentPath(CItemKey(key, 1, 2))));
    ASSERT_NE(document, nullptr);
    mfc::CMDIFrameWnd* frame = app_->GetMainWindow();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(mfc::RouteCommand(frame, labelview::ID_VIEW_RECIPE_LABEL));
    // Lets pending events from the view switch run before the active view is asked for.
    QApplication::processEvents();
    auto* view = dynamic_cast<CLabelProxyView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // The label view has to show the document opened above, since the command works on the active
    // recipe.
    ASSERT_EQ(frame->GetActiveDocument(), document);

    // The test owns the menu, and the action found in it lives only as long as the menu does.
    std::unique_ptr<QMenu> menu(view->CreateContextMenu());
    QAction* claims = FindAction(menu.get(), QStringLiteral("Nutrient Content Claims..."));
    ASSERT_NE(claims, nullptr);
    EXPECT_TRUE(claims->isEnabled());

    // Water earns a calorie claim: the dialog lists it, the user shows it.
    int opened = 0;
    // Called for whatever dialog opens, so other kinds are passed over. An ASSERT in here leaves
    // only the lambda, not the test, which is why the opening is counted before the first one.
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        if (dynamic_cast<CNutrientContentDialog*>(&dialog) == nullptr)
            return;
        ++opened;
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("IDC_NCC_LIST"));
        ASSERT_NE(list, nullptr);
        QTreeWidgetItem* calories = list->topLevelItem(0);
        ASSERT_NE(calories, nullptr);
        // Text in column 1 shows that the row holds a claim; the check box in column 0 then asks
        // for it to be shown.
        EXPECT_FALSE(calories->text(1).isEmpty());
        calories->setCheckState(0, Qt::Checked);
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("IDOK"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    // Returns after the dialog has been answered and closed, so the results can be checked
    // straight away.
    claims->trigger();
    // The action refers to the local counter and must not stay installed beyond this test.
    env_->dialogAction = {};
    menu.reset();
    EXPECT_EQ(opened, 1);

    auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    ASSERT_NE(recipe, nullptr);
    CNutrientContentClaimItem calories;
    // Index 0 is the claim that was ticked in the dialog's first row.
    ASSERT_TRUE(recipe->GetClaimItem(0, calories));
    EXPECT_TRUE(calories.GetShowClaim());
    // OK has to mark the document as modified too, or the new claim could be lost when it closes.
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(env_->errors.empty()) << env_->errors.front().headline;
}

KORVANA_ON_BOTH_BACKENDS(LabelViewClaims);

} // namespace
