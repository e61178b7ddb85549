// The label-content dialogs on the real display, from the main window's
// Recipe menu over a stored recipe: the user scales the recipe to twice its
// weight (every item doubled, and so it is stored), sets its bar code (the
// stored recipe reopened gives the label view's proxy that code, drawable
// as a symbol), and exports it as an ingredient that a second database
// imports with the recipe's values per 100 g. Every dialog of the menu, the
// claim editor and the source-of-calories dialog are also shown once, to
// look at and to check that their controls fit.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/support/SourceTree.h"

#include "app/FileDialog.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "database/DatabaseBuilder.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "exchange/XMLImportExport.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Recipe.h"
#include "labeldialogs/LabelContentCommands.h"
#include "labeldialogs/NutrientContentDialog.h"
#include "labeldialogs/StatementCommands.h"
#include "labelgen/core/LabelProxy.h"
#include "labelview/UPCABarcodeHandler.h"
#include "persons/Person.h"
#include "personsui/SourceOfCaloriesDialog.h"
#include "platform/mfc/Frames.h"
#include "resources/resource.h"
#include "settings/Preferences.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Finds an entry by its exact text, ampersand included, or returns nullptr when no Recipe menu
// holds it. The returned action still belongs to its menu, so callers only trigger it.
QAction* RecipeMenuAction(mfc::CMDIFrameWnd* frame, const QString& text)
{
    for (QAction* action : frame->menuBar()->actions()) {
        if (action->text() != QStringLiteral("&Recipe") || action->menu() == nullptr)
            continue;
        // The menu is not popped up here, so the signal that a real opening would send is emitted
        // by hand; handlers that fill or enable entries on it then run before the search.
        emit action->menu()->aboutToShow();
        QTest::qWait(50);
        for (QAction* entry : action->menu()->actions()) {
            if (entry->text() == text)
                return entry;
        }
    }
    return nullptr;
}

// A failed ASSERT leaves only this helper, not the step that called it, so a missing button is
// reported and the rest of the step still runs. The same holds for TypeInto and Show.
void Press(QWidget& dialog, const char* name)
{
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Goes through key events rather than setText, so the field sends the same signals as for a typing
// user, textEdited among them.
void TypeInto(QWidget& dialog, const char* name, const QString& text)
{
    auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus();
    // Selecting and deleting first removes any preset text; otherwise the keys would be inserted
    // into it, and an empty text would leave it standing.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The dialog on screen: looked at, its controls checked, then driven.
void Show(mfc::CDialog& dialog, const char* shot)
{
    dialog.show();
    // The shot and the control check need a window that is really on screen; the short wait after
    // this lets pending layout and painting finish.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(100);
    SaveShot(&dialog, QString::fromLatin1(shot));
    ExpectControlsInside(&dialog);
}

// A fatal failure in SetUp skips the test body but still runs TearDown, which is why frame starts
// as null and is tested there before use.
class LabelContentJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        app.AddCommandTarget(std::make_unique<CLabelContentCommands>());
        // This source is static and outlives the fixture, so TearDown has to replace it with an
        // empty one.
        CStatementCommands::SetActiveRecipeSource(&CStatementCommands::ActiveRecipeDocument);
        ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
        frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        connection = app.OpenDatabaseConnection(0);
        ASSERT_NE(connection, nullptr);
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"),
                                   connection, kImportReplace, true, nullptr));
        // Both tests check env.messages as a whole, so whatever start-up and import reported must
        // be gone before they begin.
        env.messages.clear();
        // The key is looked up by description instead of being assumed. Type 2 here is the same 2
        // that ends the CItemKey used to open and load the recipe.
        recipeKey = QueryKey(
            connection,
            L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = 'Apple butter'");
        ASSERT_GT(recipeKey, 0);
    }
    void TearDown() override
    {
        // The runner set in the export step refers to a path local to the test body, which has
        // already returned by now, so it is cleared before the exit can open anything.
        SetFileDialogRunner({});
        CStatementCommands::SetActiveRecipeSource({});
        connection.reset();
        if (frame != nullptr) {
            // Message boxes raised while exiting are answered No, so a question about unsaved
            // changes does not store what a test left behind.
            env.messageAnswer = mfc::IDNO;
            mfc::RouteCommand(frame, shell::ID_APP_EXIT);
            delete frame;
            // The frame is deleted by hand, so the app's pointer to it must be cleared before
            // ExitInstance could use it.
            app.m_pMainWnd = nullptr;
        }
        app.ExitInstance();
    }

    // Uses EXPECT because a function that returns a value cannot use ASSERT; callers must check
    // for null themselves.
    CRecipeDoc* Open()
    {
        auto* document =
            dynamic_cast<CRecipeDoc*>(app.OpenDocumentFile(app.BuildDocumentPath(CItemKey(recipeKey, 1, 2))));
        EXPECT_NE(document, nullptr);
        QTest::qWait(100);
        return document;
    }
    // Runs the menu entry; each dialog it opens gets the step of its template.
    void RunMenu(const QString& entry, std::map<int, std::function<void(mfc::CDialog&)>> steps)
    {
        QAction* action = RecipeMenuAction(frame, entry);
        ASSERT_NE(action, nullptr) << entry.toStdString();
        ASSERT_TRUE(action->isEnabled()) << entry.toStdString();
        // The steps run inside trigger(), while the menu command is still busy. A dialog without
        // an entry in the map gets no step. The hook holds steps by reference, so it has to be
        // cleared before RunMenu returns.
        env.dialogAction = [&steps](mfc::CDialog& dialog) {
            auto step = steps.find(dialog.GetDialogTemplateId());
            if (step != steps.end())
                step->second(dialog);
        };
        action->trigger();
        env.dialogAction = {};
    }
    // Loads a fresh copy from the database, independent of the open document, so comparisons with
    // it prove what was saved and not just what is in memory.
    std::unique_ptr<CRecipe> Stored()
    {
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> loaded =
            factory.AllocAndLoadFromDB(CItemKey(recipeKey, 1, 2), false, connection, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return std::unique_ptr<CRecipe>(dynamic_cast<CRecipe*>(loaded.release()));
    }

    // Declared first and so destroyed last: env outlives the app and the connection.
    CAppEnvironment env;
    CKorvanaApp app;
    CUlvoMainFrame* frame = nullptr;
    _ConnectionPtr connection;
    long recipeKey = -1;
};

// Weights come in list order, so two results can be compared index by index.
std::vector<double> ItemGrams(CRecipe& recipe)
{
    std::vector<double> grams;
    for (int i = 0; i < recipe.GetFoodlistItemCount(); ++i)
        grams.push_back(recipe.GetFoodlistItem(i)->GetAmountWeight(CNutrientFormatOption::kPlain));
    return grams;
}

TEST_F(LabelContentJourney, ScaleBarcodeAndExportAsIngredientFromTheRecipeMenu)
{
    CRecipeDoc* document = Open();
    ASSERT_NE(document, nullptr);
    auto* recipe = dynamic_cast<CRecipe*>(document->GetBaseFood());
    ASSERT_NE(recipe, nullptr);
    // Taken as plain numbers before the dialog runs, so that scaling the open recipe cannot change
    // what the results are compared with.
    const std::vector<double> before = ItemGrams(*recipe);
    ASSERT_FALSE(before.empty());
    const double total = recipe->GetTotalWeight(CNutrientFormatOption::kPlain);
    ASSERT_GT(total, 0);

    // Scale to twice the weight, then save.
    RunMenu(QStringLiteral("&Scale Ingredients"),
            {{IDD_SCALE_INGREDIENTS, [&](mfc::CDialog& dialog) {
                  Show(dialog, "scale-ingredients");
                  // Clicks near the top left corner, because in a check or radio control wider
                  // than its text the centre can miss the part that reacts.
                  QTest::mouseClick(dialog.GetDlgItem(IDC_SCALE_WEIGHS), Qt::LeftButton, {}, QPoint(8, 8));
                  // Six decimals keep the typed total within 5e-7 of the double, so a total of 500
                  // is entered as 1000.000000.
                  TypeInto(dialog, "IDC_SCALE_AMOUNT", QString::number(2 * total, 'f', 6));
                  Press(dialog, "IDOK");
              }}});
    EXPECT_TRUE(document->IsModified());
    ASSERT_TRUE(document->SaveItem());
    std::unique_ptr<CRecipe> scaled = Stored();
    ASSERT_NE(scaled, nullptr);
    const std::vector<double> after = ItemGrams(*scaled);
    // The sizes must match before the loop indexes both lists. The tolerance is relative: an item
    // of 50 must come back within 0.00005 of 100.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i], 2 * before[i], 1e-6 * before[i]) << i;

    // The bar code, saved with the recipe.
    RunMenu(QStringLiteral("&Barcode..."),
            {{IDD_BARCODE, [&](mfc::CDialog& dialog) {
                  TypeInto(dialog, "IDC_BC_MANUFACTURER_CODE", QStringLiteral("36000"));
                  TypeInto(dialog, "IDC_BC_PRODUCT_CODE", QStringLiteral("29145"));
                  TypeInto(dialog, "IDC_BC_TOP_TEXT", QStringLiteral("Apple butter"));
                  Show(dialog, "barcode");
                  // The UPC-A check digit of 0 36000 29145: the digits in odd places add up to 14,
                  // times 3 is 42, plus 16 for the even places is 58, and 2 more reach 60.
                  EXPECT_EQ(dialog.GetDlgItemText(IDC_BC_CHECKSUM), "2");
                  Press(dialog, "IDOK");
              }}});
    ASSERT_TRUE(document->SaveItem());
    // The label view reads the recipe through its label proxy: reopened from
    // the database, the proxy carries the code, which the drawer accepts.
    ASSERT_NE(frame->MDIGetActive(), nullptr);
    // With the window closed, Open has to build a new document from the database. The earlier
    // document and recipe pointers must not be used from here on.
    EXPECT_TRUE(frame->MDIGetActive()->close());
    QTest::qWait(100);
    ASSERT_TRUE(frame->GetChildFrames().empty());
    CRecipeDoc* reopened = Open();
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened->GetLabelProxy(), nullptr);
    const CBarcodeData code = reopened->GetLabelProxy()->GetBarcodeData();
    // The leading 0 was not typed in the dialog step; the rest is the two typed codes and the
    // check digit.
    EXPECT_EQ(code.GetBarcodeText(), "036000291452");
    EXPECT_EQ(code.GetTopText(), "Apple butter");
    EXPECT_EQ(CUPCABarcodeHandler::GetRefusal(code), "");

    // Export As Ingredient into a file, imported by a second database.
    auto* reopenedRecipe = dynamic_cast<CRecipe*>(reopened->GetBaseFood());
    ASSERT_NE(reopenedRecipe, nullptr);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("apple-butter.qvx"));
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        shown.selectFile(path);
        return mfc::IDOK;
    });
    RunMenu(QStringLiteral("Export As In&gredient"), {{IDD_EXPORT_AS_INGREDIENT, [&](mfc::CDialog& dialog) {
                                                           Show(dialog, "export-as-ingredient");
                                                           EXPECT_EQ(dialog.GetDlgItemText(IDC_EAI_NAME),
                                                                     "Apple butter (Ingr.)");
                                                           Press(dialog, "IDOK");
                                                       }}});
    // The two saves before (scaled, bar code) each said so.
    EXPECT_EQ(env.messages,
              (std::vector<std::string>{"Recipe saved successfully.", "Recipe saved successfully.",
                                        "Item Apple butter (Ingr.) exported successfully as ingredient."}));
    env.messages.clear();
    // A separate database without the recipe, so the ingredient found in it can only have come
    // from the exported file.
    korvana::test::TestDatabase second(korvana::test::Backend::SQLite);
    _ConnectionPtr other = second.Connect();
    korvana::db::BuildDatabase(other, {}, korvana::test::SourcePath("/tests/fixtures/database"));
    ASSERT_TRUE(ImportXMLFile(path.toStdString(), other, kImportReplace, CXMLImportTypes(), nullptr));
    const long ingredientKey = QueryKey(
        other,
        L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 1 AND Description = 'Apple butter (Ingr.)'");
    ASSERT_GT(ingredientKey, 0);
    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> ingredient =
        factory.AllocAndLoadFromDB(CItemKey(ingredientKey, 1, 1), false, other, status, nullptr);
    ASSERT_EQ(status, 0) << factory.GetErrorText();
    for (int nutrient : {0, 1, 17, 60}) {
        CNutrientFormatOption per100(100, 8, CNutrientFormatOption::kPlain,
                                     CNutrientFormatOption::kStoredElseComputed);
        // Copied before the first call, so both foods are asked with the same settings whatever a
        // call does to its argument.
        CNutrientFormatOption same = per100;
        const double expected = reopenedRecipe->GetNutrientValue(nutrient, per100);
        // Without this, two zeros would pass as a match. The tolerance below has a relative and a
        // fixed part: for an expected 200 it allows 0.002005.
        ASSERT_GT(expected, 0) << nutrient;
        // The file carries six decimals.
        EXPECT_NEAR(ingredient->GetNutrientValue(nutrient, same), expected, 1e-5 * expected + 5e-6)
            << nutrient;
    }
    // It declares what the recipe's Allergen Statement declares: the butter's milk.
    EXPECT_TRUE(reopenedRecipe->GetGroupFlag(401));
    // The check of flag 401 above ensures that at least one of these comparisons is not just false
    // against false.
    for (int allergen = 401; allergen <= 413; ++allergen)
        EXPECT_EQ(ingredient->GetGroupFlag(allergen), reopenedRecipe->GetGroupFlag(allergen)) << allergen;
    other.reset();
}

TEST_F(LabelContentJourney, EveryDialogFitsOnScreen)
{
    CRecipeDoc* document = Open();
    ASSERT_NE(document, nullptr);
    // EditClaim opens the editor while the first step is still running, so the hook is entered a
    // second time and finds the editor's own step. The cast in the first step relies on the
    // template id it is filed under.
    RunMenu(QStringLiteral("&Nutrient Content Claims..."),
            {{IDD_NUTRIENT_CONTENT_CLAIMS,
              [&](mfc::CDialog& dialog) {
                  Show(dialog, "nutrient-content-claims");
                  // The claim editor of the second nutrient (total fat).
                  static_cast<CNutrientContentDialog&>(dialog).EditClaim(1);
              }},
             {IDD_EDIT_NUTRIENT_CONTENT_CLAIMS,
              [&](mfc::CDialog& dialog) { Show(dialog, "edit-nutrient-content-claims"); }}});
    RunMenu(QStringLiteral("&Yield Adjustments..."),
            {{IDD_YIELD_ADJUSTMENTS, [&](mfc::CDialog& dialog) { Show(dialog, "yield-adjustments"); }}});
    // No step pressed a button or typed anything, so showing the dialogs must not mark the recipe
    // as changed.
    EXPECT_FALSE(document->IsModified());
    // The person pages that open it are not part of this product; shown on its own.
    CPerson person(CItemKey(-1, -1, CPerson::kDataType));
    // This dialog is not opened through RunMenu, so the hook is set and cleared by hand; left in
    // place, it would also run for dialogs opened during TearDown.
    env.dialogAction = [](mfc::CDialog& dialog) { Show(dialog, "source-of-calories"); };
    CSourceOfCaloriesDialog calories(&person, false, app.GetPreferences(), frame);
    calories.DoModal();
    env.dialogAction = {};
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();
}

} // namespace
