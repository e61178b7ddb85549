// A user's way through Database > Modify... on the program's own database: a
// new user nutrient made on the Nutrients page, stored and shown there; an
// ingredient then holds a value for it, and the ingredient's nutrient list
// carries it under the new nutrient's name. Every page of the sheet, the
// nutrient dialog and Search and Replace are pictured. Search and Replace
// puts almonds in place of the butter a recipe uses by the pat: the recipe
// keeps a weighable item, the pats turned into grams. And while the sheet
// shows a folder, another program copy removes it: the new group the user
// then makes under it is refused, and the page shows the groups as they are.
// Search and Replace run from the Database menu while a recipe it changes is
// open: the window shows what was stored, and its Ctrl+S never puts the old
// ingredient back, whether the window held edits or not.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/gui/MenuKeys.h"
#include "tests/support/SourceTree.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "dbadmin/DatabaseAdminCommands.h"
#include "dbadmin/ModifyDatabaseSheet.h"
#include "dbadmin/ReferenceDataChanges.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "exchange/XMLBaseFood.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/types/NutrientFormatOption.h"
#include "platform/mfc/MessageBox.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientLoading.h"
#include "searchui/BaseFoodTree.h"
#include "searchui/SelectBaseFoodDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The dialogs here are modal: trigger() and the clicks that open one return only after it has
// closed. What a user does in a dialog is therefore queued in steps beforehand and run by
// env.dialogAction while the dialog is up, and what came of it is checked after the call returns.
TEST(ModifyDatabaseJourney, UserNutrientFromTheSheetToAnIngredientsNutrientList)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CDatabaseAdminCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    _ConnectionPtr connection = daxLayer::GetConnection(0);

    // Stays 0 unless the sheet's step gets as far as reading the new row, and the check against
    // 2000000 after the command then stops the test.
    int nutrientKey = 0;
    // One step for each dialog expected, in the order they open. The steps capture locals by
    // reference, which holds because they run inside trigger(), while this function is still
    // active.
    std::vector<std::function<void(mfc::CDialog&)>> steps;
    steps.push_back([&](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CModifyDatabasePropertySheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify Database"));
        // Counting down leaves page 0 in front for the clicks that follow; counting up would leave
        // the last page there.
        for (int page = sheet->GetPageCount() - 1; page >= 0; --page) {
            sheet->SetActivePage(page);
            Show(sheet,
                 QStringLiteral("modify-database-") + QString::fromStdString(sheet->GetPageTitle(page)));
        }
        CModifyDatabaseNutrientsPage& nutrients = sheet->NutrientsPage();
        // Queued before the click on New, because that click opens the nutrient dialog and needs
        // its step before it returns.
        steps.push_back([](mfc::CDialog& nutrient) {
            Show(&nutrient, QStringLiteral("modify-database-new-nutrient"));
            QTest::keyClicks(Control<QLineEdit>(&nutrient, "IDC_MDB_NAME"), QStringLiteral("Lutein"));
            QTest::keyClicks(Control<QLineEdit>(&nutrient, "IDC_MDB_ABBREVIATED_NAME"),
                             QStringLiteral("Lut"));
            QTest::keyClicks(Control<QLineEdit>(&nutrient, "IDC_MDB_MEASURE"), QStringLiteral("mg"));
            auto* category = Control<QComboBox>(&nutrient, "IDC_MDB_CATEGORY");
            // On an empty combo box setCurrentIndex(0) selects nothing, so the dialog would be
            // confirmed without a category.
            ASSERT_GT(category->count(), 0);
            category->setCurrentIndex(0);
            QTest::mouseClick(Control<QPushButton>(&nutrient, "IDOK"), Qt::LeftButton);
            EXPECT_EQ(nutrient.GetModalResult(), mfc::IDOK);
        });
        QTest::mouseClick(nutrients.NewButton(), Qt::LeftButton);
        QListWidget* list = nutrients.GetList();
        // Exactly one row may carry the name: none means the page was not refreshed after the
        // dialog, two that the nutrient was listed twice. The row keeps the nutrient's key in its
        // UserRole data.
        const auto shown = list->findItems(QStringLiteral("Lutein"), Qt::MatchExactly);
        ASSERT_EQ(shown.size(), 1);
        nutrientKey = shown.front()->data(Qt::UserRole).toInt();
        Show(sheet, QStringLiteral("modify-database-nutrients-after-new"));
        // The sheet is left by Cancel although the nutrient is expected in the database
        // afterwards: New has to store it at once and not wait for the sheet's OK.
        QTest::mouseClick(sheet->GetButton(mfc::PSBTN_CANCEL), Qt::LeftButton);
    });
    // The step is copied and taken off the queue before it runs, since it may push another one:
    // that could move the vector's storage under the running function, and the new step must be at
    // the front for the nested dialog. Here the queue goes from the sheet's step to empty, to the
    // nutrient's step, to empty again. A failed ASSERT inside a step leaves that step only, not
    // the test.
    env.dialogAction = [&](mfc::CDialog& dialog) {
        ASSERT_FALSE(steps.empty()) << dialog.GetDialogTemplateId();
        auto step = steps.front();
        steps.erase(steps.begin());
        step(dialog);
    };

    // Database > Modify..., as the user opens it.
    QMenu* database = nullptr;
    for (QAction* action : frame->menuBar()->actions()) {
        if (action->text() == QStringLiteral("&Database"))
            database = action->menu();
    }
    ASSERT_NE(database, nullptr);
    // Opening the menu emits aboutToShow, so the entry is looked up and its enabled state read as
    // a user would find them.
    database->popup(frame->mapToGlobal(QPoint(60, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(database));
    QAction* entry = nullptr;
    for (QAction* action : database->actions()) {
        if (action->text() == QStringLiteral("&Modify..."))
            entry = action;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    // An open popup holds the mouse and keyboard, so it is closed before the modal sheet comes up.
    database->close();
    entry->trigger();
    // An empty queue shows that each expected dialog did open; a dialog that never came would
    // otherwise go unnoticed, as its checks would simply not run.
    EXPECT_TRUE(steps.empty());
    for (const CErrorMessage& error : env.errors)
        ADD_FAILURE() << error.headline << " / " << error.message << " / " << error.details;

    // Stored as a user nutrient, and known to the program-wide map.
    ASSERT_GE(nutrientKey, 2000000);
    EXPECT_TRUE(vdk::GetNutrientInfo(nutrientKey).IsUserCreated());
    EXPECT_EQ(vdk::GetNutrientInfo(nutrientKey).GetName(), "Lutein");

    // An ingredient of the database given a value for it lists it.
    _RecordsetPtr food = connection->Query(L"SELECT NutrientRefNum FROM BaseFoodName WHERE Type = 1 AND "
                                           L"NutrientRefNum > 0 ORDER BY PrimaryKey");
    // The lowest PrimaryKey comes first, so each run on the same database picks the same
    // ingredient. Without a row there is no NutrientRefNum to store the value under.
    ASSERT_FALSE(food->GetEndOfFile());
    std::int64_t refNum = 0;
    ASSERT_TRUE(food->GetValue(L"NutrientRefNum").ToInt64(refNum));
    // The value is written straight into the table, under the reference number the ingredient's
    // nutrients are stored by. LoadNutrients below then has to find it there through the same
    // number.
    connection->Execute(
        L"INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) VALUES (?, ?, 12.5)",
        {ado::Variant::FromI4(static_cast<std::int32_t>(refNum)), ado::Variant::FromI4(nutrientKey)});
    CBasicNutrientList values;
    ASSERT_TRUE(values.CreateEntries());
    std::string error;
    ASSERT_EQ(CPersist::LoadNutrients(connection, error, values, static_cast<int>(refNum), true), 0) << error;
    // Asserted before the value is read, so that a list lacking the nutrient fails as that and not
    // as a wrong number.
    ASSERT_TRUE(values.HasKey(nutrientKey));
    EXPECT_DOUBLE_EQ(values.GetValue(nutrientKey), 12.5);

    // Database > Search and Replace... opens beside it, and Cancel closes it.
    steps.push_back([](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Search and Replace"));
        Show(&dialog, QStringLiteral("search-and-replace"));
        QTest::mouseClick(Control<QPushButton>(&dialog, "IDCANCEL"), Qt::LeftButton);
        EXPECT_EQ(dialog.GetModalResult(), mfc::IDCANCEL);
    });
    QAction* searchAndReplace = nullptr;
    for (QAction* action : database->actions()) {
        if (action->text() == QStringLiteral("&Search and Replace..."))
            searchAndReplace = action;
    }
    ASSERT_NE(searchAndReplace, nullptr);
    // The menu is the same object as before, opened once more so that the state of this entry is
    // also read from an open menu.
    database->popup(frame->mapToGlobal(QPoint(60, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(database));
    EXPECT_TRUE(searchAndReplace->isEnabled());
    database->close();
    searchAndReplace->trigger();
    EXPECT_TRUE(steps.empty());

    // The order matters: the connection is given up while the program still runs, the widget is
    // fetched before the exit command, and m_pMainWnd is cleared after the delete so that
    // ExitInstance finds no pointer to a destroyed window.
    connection.reset();
    QWidget* window = app.GetMainWidget();
    mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
    delete window;
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

// Finds the entry of the main window's menu.
QAction* MenuEntry(CUlvoMainFrame* frame, const QString& menuText, const QString& entryText)
{
    // Both texts are compared whole, with the "&" of the letter and the trailing dots, and only
    // the menu's direct entries are looked at, not those of its submenus. The first match wins.
    for (QAction* action : frame->menuBar()->actions()) {
        if (action->text() != menuText || action->menu() == nullptr)
            continue;
        for (QAction* entry : action->menu()->actions()) {
            if (entry->text() == entryText)
                return entry;
        }
    }
    // Reached when the title or the entry is missing; callers assert on the result before they
    // trigger it.
    return nullptr;
}

// The recipe is built through the food model and saved, changed by the command through its
// dialogs, and then loaded afresh, so the final checks read what the database holds and not what
// an object in memory remembers.
TEST(ModifyDatabaseJourney, SearchAndReplaceTurnsAMeasureTheNewFoodLacksIntoGrams)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CDatabaseAdminCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    _ConnectionPtr connection = daxLayer::GetConnection(0);
    constexpr int kButter = 1001;
    constexpr int kAlmonds = 12061;

    // A recipe made in the program: 2 pats of butter (5 g each) and flour.
    _RecordsetPtr pat =
        connection->Query(L"SELECT MeasureKey FROM BaseFoodMeasure WHERE PrimaryKey = ? AND Weight = 5",
                          {ado::Variant::FromI4(kButter)});
    // The pat is found by its weight of 5 g, on which the final check depends; without such a
    // measure the recipe cannot be set up.
    ASSERT_FALSE(pat->GetEndOfFile());
    std::int64_t patKey = 0;
    pat->GetValue(L"MeasureKey").ToInt64(patKey);
    int recipeKey = 0;
    {
        // The block ends the life of the recipe and its foods before the command runs. Only
        // recipeKey leaves it.
        CBaseFoodInterfaceFactory factory;
        std::unique_ptr<CBaseFoodInterface> made = factory.CreateNew(CRecipe::kDataType);
        auto* recipe = dynamic_cast<CRecipe*>(made.get());
        ASSERT_NE(recipe, nullptr);
        recipe->SetName("Buttered toast");
        // A new recipe's label defaults and its serving, as the New Recipe command gives them.
        CXMLBaseFood::GiveNewItemLabelDefaults(*recipe);
        // The property for yield key 1 has to be in the recipe before the measure is added,
        // because the line that adds it goes through GetPropertyByYieldKey(1). The local pointer
        // is not used again once it was passed to AddProperty.
        auto yield = std::make_unique<CBaseFoodProperty>();
        yield->Initialize(1);
        recipe->AddProperty(yield);
        recipe->GetPropertyByYieldKey(1)->AddMeasure(1, 31, 100, true, true);
        // Butter stands first and the items are appended in this order, so the item that replaces
        // it is read back at index 0.
        const struct
        {
            int food;
            double quantity;
            int measure;
        } items[] = {{kButter, 2, static_cast<int>(patKey)}, {20081, 50, 8}};
        for (const auto& entry : items) {
            // Starts at a failing value, so a load that never sets it is not taken for a success.
            int status = -1;
            std::unique_ptr<CBaseFoodInterface> food =
                factory.AllocAndLoadFromDB(CItemKey(entry.food, 1, 1), false, connection, status, nullptr);
            ASSERT_EQ(status, 0) << factory.GetErrorText();
            // The food moves into the item here; from then on it is reached through the item only.
            // The amount is set before the item is passed on to the recipe.
            std::unique_ptr<CFoodlistItem> item = recipe->CreateFoodlistItem(std::move(food));
            ASSERT_NE(item, nullptr);
            item->SetAmount(CMeasuredQuantity(entry.quantity, entry.measure));
            ASSERT_TRUE(recipe->AddFoodlistItem(item, CFoodlist::kAppend, -1));
        }
        std::string error;
        // Zero means stored. The key is read only after that, as it is what the recipe is loaded
        // by at the end.
        ASSERT_EQ(recipe->SaveToDB(connection, error), 0) << error;
        recipeKey = recipe->GetKey();
    }

    // Database > Search and Replace...: butter searched, almonds chosen, OK.
    std::vector<std::function<void(mfc::CDialog&)>> steps;
    // Takes the first row of whatever the search listed. It does not check which food that is; the
    // comparison of the field's text after each search does.
    auto choose = [](mfc::CDialog& dialog) {
        auto* list = dynamic_cast<CSelectBaseFoodDialog*>(&dialog);
        ASSERT_NE(list, nullptr) << dialog.windowTitle().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        ASSERT_GT(list->GetTreeControl()->GetRowCount(), 0);
        list->GetTreeControl()->SelectRow(0);
        QTest::mouseClick(Control<QPushButton>(list, "IDOK"), Qt::LeftButton);
    };
    steps.push_back([&](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Search and Replace"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* search = Control<QLineEdit>(&dialog, "IDC_SNR_SEARCH_TEXT");
        QTest::keyClicks(search, QStringLiteral("Butter, salted"));
        // The list of foods opens from inside the Search and Replace dialog, so its step is queued
        // during this one, right before the click that needs it.
        steps.push_back(choose);
        QTest::mouseClick(Control<QPushButton>(&dialog, "IDC_SNR_SEARCH"), Qt::LeftButton);
        EXPECT_EQ(search->text(), QStringLiteral("Butter, salted"));
        auto* replace = Control<QLineEdit>(&dialog, "IDC_SNR_REPLACE_TEXT");
        QTest::keyClicks(replace, QStringLiteral("Nuts, almonds"));
        steps.push_back(choose);
        // The second search is started by Enter in the field, the first by the button, so both
        // ways are covered. If Enter opened no list, its step would be left in the queue and fail
        // the check after the command.
        QTest::keyClick(replace, Qt::Key_Return);
        EXPECT_EQ(replace->text(), QStringLiteral("Nuts, almonds"));
        Show(&dialog, QStringLiteral("search-and-replace-chosen"));
        // Has to be set before OK is clicked, because the question whether to continue is asked,
        // and answered, before that click returns.
        env.messageAnswer = mfc::IDYES;
        QTest::mouseClick(Control<QPushButton>(&dialog, "IDOK"), Qt::LeftButton);
        EXPECT_EQ(dialog.GetModalResult(), mfc::IDOK);
    });
    env.dialogAction = [&](mfc::CDialog& dialog) {
        ASSERT_FALSE(steps.empty()) << dialog.GetDialogTemplateId();
        auto step = steps.front();
        steps.erase(steps.begin());
        step(dialog);
    };
    QAction* entry = MenuEntry(frame, QStringLiteral("&Database"), QStringLiteral("&Search and Replace..."));
    ASSERT_NE(entry, nullptr);
    // Drops what was said while the program started, so the count of two below covers the command
    // alone.
    env.messages.clear();
    entry->trigger();
    EXPECT_TRUE(steps.empty());
    for (const CErrorMessage& error : env.errors)
        ADD_FAILURE() << error.headline << " / " << error.message << " / " << error.details;
    // One question (three came one after the other, one with a line break
    // of its own), then the result.
    ASSERT_EQ(env.messages.size(), 2U);
    EXPECT_EQ(env.messages[0],
              "This will replace \"Butter, salted\" with \"Nuts, almonds\" in 1 document. The "
              "change cannot be undone. Continue?");
    // Only the butter's amount is converted; the flour is not part of the replacement and must not
    // be counted.
    EXPECT_NE(env.messages[1].find("1 amount was converted to grams"), std::string::npos) << env.messages[1];

    // Opened again, the recipe's almonds weigh what the butter weighed.
    CBaseFoodInterfaceFactory factory;
    int status = -1;
    std::unique_ptr<CBaseFoodInterface> loaded = factory.AllocAndLoadFromDB(
        CItemKey(recipeKey, 1, CRecipe::kDataType), false, connection, status, nullptr);
    ASSERT_EQ(status, 0) << factory.GetErrorText();
    CFoodlistItem* almonds = loaded->GetFoodlist()->GetFoodlistItem(0);
    ASSERT_NE(almonds, nullptr);
    EXPECT_EQ(almonds->GetKey(), kAlmonds);
    ASSERT_NE(almonds->GetFood(), nullptr) << "the item has its food's data";
    // Asks for the weight of the item's own stored amount. Two pats of 5 g were 10 g of butter, so
    // the almonds must weigh 10 g; a quantity of 2 carried over unconverted would give 2 g.
    CNutrientFormatOption request(almonds->GetAmount(), 0, CNutrientFormatOption::kStoredElseComputed);
    EXPECT_DOUBLE_EQ(almonds->GetWeight(request), 10);

    // The connection and the loaded recipe are both let go before the program they came from is
    // shut down.
    connection.reset();
    loaded.reset();
    QWidget* window = app.GetMainWidget();
    mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
    delete window;
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

// The removal happens while the sheet is open and its tree still shows the folder, so the page
// acts on a row that is no longer stored. The insert must come before the sheet opens, or the tree
// would not show the folder.
TEST(ModifyDatabaseJourney, ANewGroupUnderAFolderAnotherCopyRemovedIsRefused)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CDatabaseAdminCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    _ConnectionPtr connection = daxLayer::GetConnection(0);
    constexpr int kFolder = 2000500;
    connection->Execute(L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, IsHeading, GroupType) VALUES (?, "
                        L"'Our folder', ?, 2)",
                        {ado::Variant::FromI4(kFolder), ado::Variant::FromBool(true)});
    connection->Execute(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (200000, ?)",
                        {ado::Variant::FromI4(kFolder)});

    std::vector<std::function<void(mfc::CDialog&)>> steps;
    steps.push_back([&](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CModifyDatabasePropertySheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        // The page is found by its title, so the test does not depend on the order of the pages.
        for (int page = 0; page < sheet->GetPageCount(); ++page) {
            if (sheet->GetPageTitle(page) == "Groups")
                sheet->SetActivePage(page);
        }
        CModifyDatabaseGroupsPage& groups = sheet->GroupsPage();
        auto* tree = groups.GetTree();
        QTreeWidgetItem* folder = tree->FindItemByKey(kFolder);
        ASSERT_NE(folder, nullptr);
        // An item below a collapsed parent has no visible rectangle, and a click on its centre
        // would miss it. Every ancestor is opened and the item scrolled into view first.
        for (QTreeWidgetItem* above = folder->parent(); above != nullptr; above = above->parent())
            above->setExpanded(true);
        tree->scrollToItem(folder);
        // visualItemRect is in the viewport's coordinates, so the click goes to the viewport and
        // not to the tree. The check after it makes sure that this folder is the current item when
        // New is clicked.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(folder).center());
        ASSERT_EQ(tree->currentItem(), folder);

        // Another copy of the program removes the folder meanwhile.
        std::string otherFailure;
        // The other copy is played by a thread with a connection it asks for itself. It is joined
        // at once, so the removal is complete before New is clicked and the outcome does not
        // depend on timing. The group is described with the same name, heading flag and type as
        // the inserted row.
        std::thread other([&] {
            _ConnectionPtr own = daxLayer::GetConnection(0);
            CBaseFoodGroupInfo shown(kFolder, "Our folder", true, 2);
            // A failure without a text gets one, since an empty otherFailure counts as success.
            // The thread only records it; the assertion is made after the join.
            if (dbadmin::RemoveGroupTree(own, shown, otherFailure) != 0 && otherFailure.empty())
                otherFailure = "not removed";
        });
        other.join();
        ASSERT_EQ(otherFailure, "");

        steps.push_back([](mfc::CDialog& group) {
            QTest::keyClicks(Control<QLineEdit>(&group, "IDC_MDB_NAME"), QStringLiteral("Under our folder"));
            QTest::mouseClick(Control<QPushButton>(&group, "IDOK"), Qt::LeftButton);
        });
        env.messages.clear();
        // The name dialog, its OK and the refusal all happen within this click, so exactly one
        // message must be there when it returns.
        QTest::mouseClick(groups.NewButton(), Qt::LeftButton);
        ASSERT_EQ(env.messages.size(), 1U);
        EXPECT_EQ(env.messages[0], dbadmin::kChangedByAnotherUserText);
        // Looked up anew by key, because the item behind folder may have been destroyed when the
        // page was refilled.
        EXPECT_EQ(tree->FindItemByKey(kFolder), nullptr) << "the page shows the groups as they are";
        Show(sheet, QStringLiteral("modify-database-groups-after-another-copy"));
        QTest::mouseClick(sheet->GetButton(mfc::PSBTN_CANCEL), Qt::LeftButton);
    });
    env.dialogAction = [&](mfc::CDialog& dialog) {
        ASSERT_FALSE(steps.empty()) << dialog.GetDialogTemplateId();
        auto step = steps.front();
        steps.erase(steps.begin());
        step(dialog);
    };
    QAction* entry = MenuEntry(frame, QStringLiteral("&Database"), QStringLiteral("&Modify..."));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_TRUE(steps.empty());
    for (const CErrorMessage& error : env.errors)
        ADD_FAILURE() << error.headline << " / " << error.message << " / " << error.details;
    _RecordsetPtr stored = connection->Query(
        L"SELECT COUNT(*) AS N FROM UBaseFoodGroupInfo WHERE Name = 'Under our folder' OR GroupKey = ?",
        {ado::Variant::FromI4(kFolder)});
    // Starts at -1, so a count that could not be read does not pass for the expected 0. The query
    // counts both the new group and the removed folder, and neither may be there.
    std::int64_t count = -1;
    stored->GetValue(L"N").ToInt64(count);
    EXPECT_EQ(count, 0) << "no group is stored under a folder that is gone";

    connection.reset();
    QWidget* window = app.GetMainWidget();
    mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
    delete window;
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

// What is stored of a recipe's items: "key name quantity; " for each row.
std::string StoredItems(_ConnectionPtr connection, long recipe)
{
    // A recipe without rows gives an empty text, in which no butter is found either; callers
    // therefore also check that the almonds are present.
    std::string text;
    for (_RecordsetPtr rs = connection->Query(L"SELECT ItemKey, ItemName, Quantity FROM RecipeItem WHERE "
                                              L"RecipeKey = ? ORDER BY RecipeItemKey",
                                              {ado::Variant::FromI4(static_cast<std::int32_t>(recipe))});
         !rs->GetEndOfFile(); rs->MoveNext()) {
        long item = 0;
        std::string name;
        double quantity = 0;
        daxLayer::GetField(rs, L"ItemKey", item, 0L);
        daxLayer::GetField(rs, L"ItemName", name, std::string());
        daxLayer::GetField(rs, L"Quantity", quantity, 0.0);
        // std::to_string writes a double with six decimals, so a quantity of 4 reads "4.000000".
        // The spaces around the name let callers search for " Butter, salted " as a whole name.
        text += std::to_string(item) + " " + name + " " + std::to_string(quantity) + "; ";
    }
    return text;
}

// A recipe open in its window while Database > Search and Replace puts
// almonds in place of its butter: unchanged, the window shows the almonds and
// a later edit saved by Ctrl+S keeps them; with edits of its own, the user is
// asked, and Yes shows the almonds while No keeps the edits, which Ctrl+S then
// refuses to save over the almonds.
TEST(ModifyDatabaseJourney, SearchAndReplaceBehindAnOpenRecipeIsNeverUndoneByItsSave)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CDatabaseAdminCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    _ConnectionPtr connection = daxLayer::GetConnection(0);
    constexpr int kAlmonds = 12061;
    // This part of the text tells the open window's question from the other message boxes, which
    // are answered separately.
    const std::string question = "which this window holds with changes of its own";
    int keepAnswer = mfc::IDNO;
    int otherAnswer = mfc::IDYES;
    // Takes the place of the handler that answers with env.messageAnswer, so it records the texts
    // in env.messages itself. Both answers are captured by reference and can be changed between
    // the steps without setting the handler again.
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        env.messages.push_back(request.text);
        return request.text.find(question) != std::string::npos ? keepAnswer : otherAnswer;
    });
    const auto told = [&](const std::string& part) {
        return std::any_of(env.messages.begin(), env.messages.end(),
                           [&](const std::string& m) { return m.find(part) != std::string::npos; });
    };

    enum class Window
    {
        Unchanged,
        EditedShowStored,
        EditedKept,
    };
    // All three cases run in one program on one database, so each pass first imports the recipes
    // again with kImportReplace, which puts back the butter that the previous pass replaced.
    for (const Window window : {Window::Unchanged, Window::EditedShowStored, Window::EditedKept}) {
        SCOPED_TRACE("window " + std::to_string(static_cast<int>(window)));
        ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"),
                                   connection, kImportReplace, true, nullptr));
        QApplication::processEvents();
        // Looked up in each pass, as a replacing import need not keep the recipe's key.
        const long recipe =
            QueryKey(connection, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = 2 AND Description = "
                                 L"'Apple butter'");
        ASSERT_GT(recipe, 0);
        const long butter =
            QueryKey(connection, L"SELECT ItemKey AS N FROM RecipeItem WHERE RecipeKey = " +
                                     std::to_wstring(recipe) + L" AND ItemName = 'Butter, salted'");
        ASSERT_GT(butter, 0);
        ASSERT_EQ(app.OpenSelectedItems({CItemKey(static_cast<int>(recipe), 1, 2)}, 2), 1);
        auto* document = dynamic_cast<CRecipeDoc*>(frame->GetActiveDocument());
        ASSERT_NE(document, nullptr);
        CFoodlist* shown = document->GetBaseFood()->GetFoodlist();
        // Fixes the positions the rest of the pass relies on: the butter at index 1, the apples,
        // which receive the edits, at index 0.
        ASSERT_EQ(shown->GetFoodlistItem(1)->GetKey(), butter);
        if (window != Window::Unchanged) {
            // The edit goes to the food directly and not through the window's controls, so the
            // document has to be marked as modified by hand.
            shown->GetFoodlistItem(0)->SetAmountQuantity(3);
            document->SetModifiedFlag(true);
        }
        // In the unchanged case the answer is of no account, since the question must not come up
        // at all.
        keepAnswer = window == Window::EditedKept ? mfc::IDNO : mfc::IDYES;

        // Database > Search and Replace...: the recipe's butter, almonds in its place.
        std::vector<std::function<void(mfc::CDialog&)>> steps;
        // Returns a step for one food. The key is captured by value because the step runs long
        // after this call has returned.
        auto choose = [](long key) {
            return [key](mfc::CDialog& dialog) {
                auto* list = dynamic_cast<CSelectBaseFoodDialog*>(&dialog);
                ASSERT_NE(list, nullptr) << dialog.windowTitle().toStdString();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
                CSelectBaseFoodTreeReportControl* tree = list->GetTreeControl();
                bool found = false;
                // Each row is selected to read its data, and the loop ends as soon as the key
                // fits, which leaves that row selected for OK. With the food in row 3, rows 0 to 3
                // are selected in turn and row 4 is not touched.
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
            auto* search = Control<QLineEdit>(&dialog, "IDC_SNR_SEARCH_TEXT");
            QTest::keyClicks(search, QStringLiteral("Butter, salted"));
            steps.push_back(choose(butter));
            QTest::mouseClick(Control<QPushButton>(&dialog, "IDC_SNR_SEARCH"), Qt::LeftButton);
            auto* replace = Control<QLineEdit>(&dialog, "IDC_SNR_REPLACE_TEXT");
            QTest::keyClicks(replace, QStringLiteral("Nuts, almonds"));
            steps.push_back(choose(kAlmonds));
            QTest::keyClick(replace, Qt::Key_Return);
            QTest::mouseClick(Control<QPushButton>(&dialog, "IDOK"), Qt::LeftButton);
            EXPECT_EQ(dialog.GetModalResult(), mfc::IDOK);
        });
        env.dialogAction = [&](mfc::CDialog& dialog) {
            ASSERT_FALSE(steps.empty()) << dialog.GetDialogTemplateId();
            auto step = steps.front();
            steps.erase(steps.begin());
            step(dialog);
        };
        QAction* entry =
            MenuEntry(frame, QStringLiteral("&Database"), QStringLiteral("&Search and Replace..."));
        ASSERT_NE(entry, nullptr);
        env.messages.clear();
        entry->trigger();
        // Lets the open window handle what the replacement set off before its contents are
        // compared.
        QTest::qWait(300);
        // The handler refers to steps, which ends with this pass; left in place it would refer to
        // a destroyed queue.
        env.dialogAction = nullptr;
        EXPECT_TRUE(steps.empty());
        for (const CErrorMessage& error : env.errors)
            ADD_FAILURE() << error.headline << " / " << error.message << " / " << error.details;
        const std::string replaced = StoredItems(connection, recipe);
        ASSERT_EQ(replaced.find(" Butter, salted "), std::string::npos) << replaced;
        ASSERT_NE(replaced.find(std::to_string(kAlmonds) + " "), std::string::npos) << replaced;
        // Asked only where the window holds edits of its own.
        EXPECT_EQ(told(question), window != Window::Unchanged) << testing::PrintToString(env.messages);

        // Fetched again from the document, because showing what is stored may have replaced the
        // food and its list, and the earlier pointer with them.
        shown = document->GetBaseFood()->GetFoodlist();
        if (window == Window::EditedKept) {
            // The edits stay in the window, beside the old butter.
            EXPECT_EQ(shown->GetFoodlistItem(1)->GetKey(), butter);
            EXPECT_TRUE(document->IsModified());
        } else {
            // The window shows what is stored, then takes an edit of its own.
            EXPECT_EQ(shown->GetFoodlistItem(1)->GetKey(), kAlmonds);
            EXPECT_FALSE(document->IsModified());
            // A quantity other than the 3 set before the replacement, so that the saved row can
            // only come from this later edit.
            shown->GetFoodlistItem(0)->SetAmountQuantity(4);
            document->SetModifiedFlag(true);
        }
        SaveShot(frame, QStringLiteral("search-and-replace-behind-window-%1").arg(static_cast<int>(window)));

        // Ctrl+S in the recipe's window.
        env.messages.clear();
        TakeKeyboard(frame);
        Press(Qt::Key_S, Qt::ControlModifier);
        QTest::qWait(200);
        const std::string saved = StoredItems(connection, recipe);
        EXPECT_EQ(saved.find(" Butter, salted "), std::string::npos) << saved;
        EXPECT_NE(saved.find(std::to_string(kAlmonds) + " "), std::string::npos) << saved;
        // The rows must be the same text as right after the replacement: neither the old butter
        // nor the edited 3 of the apples may have been written.
        if (window == Window::EditedKept) {
            EXPECT_EQ(saved, replaced);
            EXPECT_TRUE(told("nothing was written")) << testing::PrintToString(env.messages);
            EXPECT_TRUE(document->IsModified());
        } else {
            EXPECT_NE(saved.find("Apples, raw, with skin 4.000000"), std::string::npos) << saved;
            EXPECT_EQ(env.messages, std::vector<std::string>{"Recipe saved successfully."});
            EXPECT_FALSE(document->IsModified());
        }
        otherAnswer = mfc::IDNO; // not saved as the window closes
        app.CloseAllDocuments();
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.CountOpenDocuments() == 0; }, 3000));
        // Back to Yes, or the next pass would answer No when the command asks whether to continue,
        // and nothing would be replaced.
        otherAnswer = mfc::IDYES;
    }

    connection.reset();
    CloseJourneyProgram(app);
}

} // namespace
