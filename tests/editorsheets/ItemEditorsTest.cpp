// The editor sheets as the application's item editors: New Recipe and New
// Ingredient open their sheet on a copy of the new item, Cancel leaves no
// document, OK keeps what the pages wrote and a save stores it; an existing
// item's sheet opens on the page of its kind that was forward last. Items
// without a sheet (labels) keep asking for their name.

#include "tests/app/AppEnvironment.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/AllergenTreeCtrls.h"
#include "app/GroupTreeCtrls.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "database/DatabaseBuilder.h"
#include "editors/AllergensPage.h"
#include "editors/EditHACCPDialog.h"
#include "editors/FoodEditorSheets.h"
#include "editors/RecipeCompareToProfilePageXTP.h"
#include "editors/SaveAsDialogs.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/Recipe.h"
#include "platform/mfc/Frames.h"
#include "resources/resource.h"
#include "searchui/SelectBaseFoodDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Runs the application object on a freshly built test database and works its item editors through
// menu commands. SetUp builds the database, installs the editors and starts CTestApp, which
// connects with the test's own string and shows no splash screen. Dialogs that open go to
// env_->dialogAction, so a test sets that callback first and then routes the command, which
// returns when the dialog has closed. Outcomes are read from the open documents and, after a save,
// directly from the tables.
class CTestApp : public CKorvanaApp
{
public:
    std::wstring connection;
    bool CheckSingleInstance() override { return false; }
    void ShowSplashScreen() override {}
    // Only a result of 1 counts as connected. The string is read at this point, so it must be set
    // before InitInstance runs.
    bool ConnectToDatabase(bool) override { return ConnectWithString(connection, false) == 1; }
};

class ItemEditors : public korvana::test::BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        // One heading with a single point under it: 2100011 is the node that the recipe test ticks
        // and later looks for in the saved rows.
        conn_->ExecuteScript(LR"(
            INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2100001, 'Cooking');
            INSERT INTO HACCP (HACCPtxtID, Name) VALUES (2100002, 'Cook to 75 C');
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (2100010, TRUE, 1, 2100001);
            INSERT INTO URecipeHACCPInfo (HACCPKey, IsHeading, HACCPType, HACCPtxtID) VALUES (2100011, FALSE, 1, 2100002);
            INSERT INTO URecipeHACCPTree (ParentKey, ChildKey) VALUES (2100010, 2100011);
        )");
        env_ = std::make_unique<CAppEnvironment>();
        // The ini names SQLite whichever backend is under test; the connection itself comes from
        // the string set below, through the override in CTestApp.
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        app_ = std::make_unique<CTestApp>();
        app_->connection = Database().ConnectionString();
        InstallItemEditors(*app_);
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        env_->errors.clear();
    }
    void TearDown() override
    {
        // After a skipped SetUp there is no application, and env_ is null as well. Since env_ is
        // made before app_, a non-null app_ means that env_ can be used.
        if (app_ != nullptr) {
            // A test may end with a modified document, as the recipe test does. Answering No lets
            // the window close without storing it.
            env_->messageAnswer = mfc::IDNO;
            // The callback may hold references to local variables of a test body that has already
            // returned, so it must go before closing the window can open a dialog.
            env_->dialogAction = {};
            if (QWidget* window = app_->GetMainWidget()) {
                window->close();
                QApplication::processEvents();
                delete window;
                // The window has just been deleted; clearing the pointer keeps ExitInstance from
                // reaching it.
                app_->m_pMainWnd = nullptr;
            }
            app_->ExitInstance();
            app_.reset();
        }
        // What the editors installed and remembered goes with the program.
        CSelectBaseFoodDialog::SetPreviewFunction({});
        // The remembered pages outlive the application object. Without this, the recipe test's run
        // on the next backend could open its first sheet on the method page, where it expects
        // index 0.
        ForgetLastActivePages();
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }

    // Open documents of other kinds are left out. The pointers still belong to the application and
    // are good only while the documents stay open.
    std::vector<CBaseFoodDocument*> OpenDocuments() const
    {
        std::vector<CBaseFoodDocument*> documents;
        for (mfc::CDocument* document : app_->GetOpenDocuments())
            if (auto* item = dynamic_cast<CBaseFoodDocument*>(document))
                documents.push_back(item);
        return documents;
    }
    std::wstring QueryText(const std::wstring& sql)
    {
        _RecordsetPtr rs = conn_->Execute(sql, nullptr, 0);
        if (rs == nullptr || rs->GetEndOfFile())
            return L"<none>";
        return rs->GetValue(L"T").String();
    }
    // The query has to name its column N. No row gives -1, so a count of 0 can be told from a
    // query that found nothing.
    long QueryLong(const std::wstring& sql)
    {
        _RecordsetPtr rs = conn_->Execute(sql, nullptr, 0);
        std::int64_t value = -1;
        if (rs != nullptr && !rs->GetEndOfFile())
            rs->GetValue(L"N").ToInt64(value);
        return static_cast<long>(value);
    }

    _ConnectionPtr conn_;
    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CTestApp> app_;
};

} // namespace

TEST_P(ItemEditors, ANewRecipeIsMadeInItsSheetAndStoredWithWhatThePagesWrote)
{
    // Cancel: no document.
    int sheets = 0;
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CRecipePropertySheetXTP*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        ++sheets;
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Edit Recipe"));
        EXPECT_EQ(sheet->GetActiveIndex(), 0);
        sheet->PressButton(mfc::PSBTN_CANCEL);
    };
    mfc::RouteCommand(app_->GetMainWindow(), shell::ID_NEW_RECIPE);
    // The checks inside the callback prove something only if it was called, hence the counter.
    EXPECT_EQ(sheets, 1);
    EXPECT_TRUE(OpenDocuments().empty());

    // OK: the method and HACCP pages' work is the new recipe's.
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        // The edit dialog that the HACCP page opens arrives at this same callback while the sheet
        // is still running, so it is dealt with before the check that expects a sheet.
        if (auto* haccp = dynamic_cast<CEditHACCPDialog*>(&dialog)) {
            haccp->GetTree()->ToggleCheck(haccp->GetTree()->FindItemByKey(2100011));
            haccp->OnOK();
            return;
        }
        auto* sheet = dynamic_cast<CRecipePropertySheetXTP*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->SetActivePageById(IDD_RECIPE_METHOD_PAGE));
        qobject_cast<QLineEdit*>(sheet->GetActivePage()->GetDlgItem(IDC_METHOD_COOK_TIME))
            ->setText(QStringLiteral("40 min"));
        ASSERT_TRUE(sheet->SetActivePageById(IDD_RECIPE_HACCP_PAGE));
        qobject_cast<QPushButton*>(sheet->GetActivePage()->GetDlgItem(IDC_HACCP_PAGE_EDIT))->click();
        // Going back to the method page makes it the last one forward when the sheet closes. The
        // later edit of this recipe expects to open there.
        ASSERT_TRUE(sheet->SetActivePageById(IDD_RECIPE_METHOD_PAGE));
        sheet->PressButton(mfc::PSBTN_OK);
    };
    mfc::RouteCommand(app_->GetMainWindow(), shell::ID_NEW_RECIPE);
    ASSERT_EQ(OpenDocuments().size(), 1u);
    CBaseFoodDocument* document = OpenDocuments().front();
    auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(recipe->GetName(), "New Recipe");
    EXPECT_EQ(recipe->GetCookTime(), "40 min");
    EXPECT_TRUE(recipe->GetSelectedHACCPsList().HasKey(2100011));
    // Nothing has been stored yet, so the new recipe counts as modified from the start.
    EXPECT_TRUE(document->IsModified());

    // Saved (a new item through its Save As dialog, under the name it has),
    // it is stored with them.
    env_->messageAnswer = mfc::IDYES;
    int saveAsDialogs = 0;
    env_->dialogAction = [&saveAsDialogs](mfc::CDialog& dialog) {
        ASSERT_NE(dynamic_cast<CBaseFoodSaveAsDialog*>(&dialog), nullptr);
        ++saveAsDialogs;
        dialog.OnOK();
    };
    ASSERT_TRUE(document->SaveItem());
    EXPECT_EQ(saveAsDialogs, 1);
    // The key is read after the save, because storing the new item is what gives it the key the
    // queries below need.
    const long key = recipe->GetKey();
    ASSERT_GE(key, 2000000);
    EXPECT_EQ(QueryText(L"SELECT CookTime AS T FROM Recipe WHERE RecipeKey = " + std::to_wstring(key)),
              L"40 min");
    EXPECT_EQ(
        QueryLong(L"SELECT HACCPKey AS N FROM BaseFoodHACCP WHERE PrimaryKey = " + std::to_wstring(key)),
        2100011);

    // Edited again, the sheet opens on the page that was forward last;
    // Cancel leaves the recipe as it was.
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CRecipePropertySheetXTP*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->GetActivePage()->GetDialogTemplateId(), IDD_RECIPE_METHOD_PAGE);
        qobject_cast<QLineEdit*>(sheet->GetActivePage()->GetDlgItem(IDC_METHOD_COOK_TIME))
            ->setText(QStringLiteral("1 hour"));
        sheet->PressButton(mfc::PSBTN_CANCEL);
    };
    // The editor answers whether the edit was accepted: false here after Cancel, true after OK in
    // the allergen test. The "1 hour" typed above must not reach the recipe, nor mark the saved
    // document as modified.
    EXPECT_FALSE(app_->GetItemEditor()(*document, false));
    EXPECT_EQ(recipe->GetCookTime(), "40 min");
    EXPECT_FALSE(document->IsModified());

    // A report that needs a profile opens the sheet on Compare To, comparing.
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CRecipePropertySheetXTP*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->GetActivePage(), sheet->GetCompareToPage());
        EXPECT_TRUE(
            qobject_cast<QCheckBox*>(sheet->GetActivePage()->GetDlgItem(IDC_COMPARE_CHECK))->isChecked());
        sheet->PressButton(mfc::PSBTN_OK);
    };
    // Here the purpose of the call decides the page: the sheet opens on Compare To although the
    // method page was forward last.
    EXPECT_TRUE(EditRecipeComparison(*document));
    int kind = 0;
    EXPECT_TRUE(recipe->GetCompareType(kind));
    EXPECT_EQ(kind, 1);
    EXPECT_TRUE(document->IsModified());
}

TEST_P(ItemEditors, IngredientsOpenTheirSheetAndLabelsKeepAskingForTheName)
{
    std::vector<std::string> kinds;
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        if (auto* sheet = dynamic_cast<CIngredientFormPropertySheet*>(&dialog)) {
            kinds.push_back(sheet->windowTitle().toStdString());
            EXPECT_TRUE(sheet->GetButton(mfc::PSBTN_OK)->isVisible());
        } else {
            // The label's dialog is no editor sheet, so it is recorded by its template id. The two
            // entries also show that the commands opened one dialog each, in the order they were
            // sent.
            kinds.push_back(std::to_string(dialog.GetDialogTemplateId()));
        }
        dialog.OnCancel();
    };
    mfc::RouteCommand(app_->GetMainWindow(), shell::ID_NEW_INGREDIENT);
    mfc::RouteCommand(app_->GetMainWindow(), shell::ID_NEW_ADVANCED_LABEL);
    EXPECT_EQ(kinds, (std::vector<std::string>{"Edit Ingredient", std::to_string(IDD_NEW_ITEM_NAME)}));
    EXPECT_TRUE(OpenDocuments().empty());
}

// The space bar on an allergen of the ingredient's sheet changes the item as
// a press on its box does: the document counts the change, and Save stores
// it (Peanuts is stored inverted, as "free of", Sulphites directly).
TEST_P(ItemEditors, TheSpaceBarOnAnAllergenChangesTheIngredientAndSaveStoresIt)
{
    // A new ingredient: its name and weight, OK.
    env_->dialogAction = [](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CIngredientFormPropertySheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        // The fields are found by object name anywhere below the sheet, so the test need not know
        // or activate the page that holds them.
        sheet->findChild<QLineEdit*>(QStringLiteral("IDC_INFO_NAME"))->setText(QStringLiteral("Our spread"));
        sheet->findChild<QLineEdit*>(QStringLiteral("IDC_INFO_QUANTITY"))->setText(QStringLiteral("100"));
        sheet->PressButton(mfc::PSBTN_OK);
    };
    mfc::RouteCommand(app_->GetMainWindow(), shell::ID_NEW_INGREDIENT);
    ASSERT_EQ(OpenDocuments().size(), 1u);
    CBaseFoodDocument* document = OpenDocuments().front();
    // Both allergens start out set on a new ingredient, which gives the space bar something to
    // clear later.
    ASSERT_TRUE(document->GetBaseFood()->GetGroupFlag(406));
    ASSERT_TRUE(document->GetBaseFood()->GetGroupFlag(411));
    env_->messageAnswer = mfc::IDYES;
    env_->dialogAction = [](mfc::CDialog& dialog) { dialog.OnOK(); };
    ASSERT_TRUE(document->SaveItem());
    ASSERT_FALSE(document->IsModified());
    // Taken after the save, when the item has the key its rows are stored under.
    const std::wstring key = std::to_wstring(document->GetBaseFood()->GetKey());
    const auto stored = [&](int group) {
        return QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodGroup WHERE PrimaryKey = " + key +
                         L" AND GroupKey = " + std::to_wstring(group));
    };
    // Both flags are set, yet the tables differ: 406 is stored inverted and has no row, 411 is
    // stored directly and has one. Once both are cleared the counts change places, to 1 and 0.
    ASSERT_EQ(stored(406), 0);
    ASSERT_EQ(stored(411), 1);

    env_->dialogAction = [&](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CIngredientFormPropertySheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->SetActivePageById(IDD_ALLERGENS_PAGE));
        auto* page = dynamic_cast<CAllergensGroupsPageXTP*>(sheet->GetActivePage());
        ASSERT_NE(page, nullptr);
        CSelectAllergensTreeCtrl* tree = page->GetTree();
        tree->setFocus();
        for (const int allergen : {406, 411}) {
            // The space bar acts on the tree's current item, so each allergen is made current
            // before its key press; one press takes the tick away.
            tree->setCurrentItem(tree->FindItemByKey(allergen));
            QTest::keyClick(tree, Qt::Key_Space);
            EXPECT_FALSE(tree->IsKeyChecked(allergen)) << allergen;
        }
        sheet->PressButton(mfc::PSBTN_OK);
    };
    EXPECT_TRUE(app_->GetItemEditor()(*document, false));
    EXPECT_FALSE(document->GetBaseFood()->GetGroupFlag(406));
    EXPECT_FALSE(document->GetBaseFood()->GetGroupFlag(411));
    EXPECT_TRUE(document->IsModified()) << "Save is offered";
    // The item already has its key and name, so this save is expected to need no Save As dialog,
    // unlike the first one.
    env_->dialogAction = {};
    mfc::RouteCommand(app_->GetMainWindow(), ID_FILE_SAVE);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(stored(406), 1);
    EXPECT_EQ(stored(411), 0);
}

TEST_P(ItemEditors, PreviewShowsAStoredItemInItsSheetReadOnly)
{
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), conn_,
                               kImportReplace, true, nullptr));
    // Drops whatever the import reported, so that the check at the end sees only messages raised
    // by the previews.
    env_->messages.clear();
    const long recipe =
        QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = "
                  L"'Apple butter'");
    const long butter =
        QueryLong(L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND UlvoCode = 1001");
    // A lookup that finds no row gives -1 and stops the test before a preview is asked for a key
    // that does not exist.
    ASSERT_GT(recipe, 0);
    ASSERT_GT(butter, 0);
    std::vector<std::string> shown;
    env_->dialogAction = [&](mfc::CDialog& dialog) {
        // Both kinds of sheet derive from this class, so the preview state and the title are
        // checked once for both before the branches look at their differences.
        auto* sheet = dynamic_cast<CFoodEditorSheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->IsPreview());
        shown.push_back(sheet->windowTitle().toStdString());
        if (auto* recipeSheet = dynamic_cast<CRecipePropertySheetXTP*>(sheet)) {
            EXPECT_EQ(recipeSheet->GetRecipe()->GetName(), "Apple butter");
            ASSERT_TRUE(recipeSheet->SetActivePageById(IDD_RECIPE_METHOD_PAGE));
            EXPECT_FALSE(recipeSheet->GetActivePage()->GetDlgItem(IDC_METHOD_INSTRUCTIONS)->isEnabled());
        } else {
            EXPECT_FALSE(sheet->GetButton(mfc::PSBTN_OK)->isVisible());
            EXPECT_EQ(sheet->GetButton(mfc::PSBTN_CANCEL)->text(), QStringLiteral("Close"));
        }
        sheet->PressButton(mfc::PSBTN_CANCEL);
    };
    // The last number of the key is the item type, the same 2 for a recipe and 1 for an ingredient
    // that the queries above filter by.
    PreviewItemInSheet(CItemKey(static_cast<int>(recipe), 1, 2), nullptr);
    PreviewItemInSheet(CItemKey(static_cast<int>(butter), 1, 1), nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{"Recipe Information", "Ingredient Information"}));
    EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
    // A preview shows the stored item without opening a document for it.
    EXPECT_TRUE(OpenDocuments().empty());
}

// Runs the four tests above on the backends, with a new database and application object for each
// run.
KORVANA_ON_BOTH_BACKENDS(ItemEditors);
