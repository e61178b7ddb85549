// A user's way through Database > Export All and Database > Import: two
// recipes and an ingredient of the program's database go to an exchange
// file, which is imported with "replace" into a second database that holds
// an older ingredient of the same name; written again from there, the file
// says what the first said. A file cut short is refused with a message and
// leaves the database as it was. Every window of the way is pictured.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/support/SourceTree.h"

#include "app/FileDialog.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/ProgressDlg.h"
#include "app/ServerWaitWindow.h"
#include "app/UlvoDocument.h"
#include "app/UlvoMainFrame.h"
#include "database/DatabaseBuilder.h"
#include "exchange/ImportText.h"
#include "exchange/XMLBaseFood.h"
#include "exchange/XMLImportExport.h"
#include "exchangeui/ExchangeCommands.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Ingredient.h"
#include "foodmodel/ProxyBaseFood.h"
#include "foodmodel/Recipe.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/types/SelectionCriteria.h"
#include "platform/ado/Connection.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frames.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/NutrientMap.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace {

// Runs export and import through the program's real menu entries, answering its windows from two
// queues: steps holds one action per expected dialog, in order, and files holds the paths for the
// file dialogs. Triggering a menu entry does not return until its windows are done, so both queues
// are filled beforehand, and an empty steps afterwards shows that the expected dialogs came. The
// helpers store items directly and turn database rows or an exchange file into plain text, so that
// states before and after can be compared. Each test starts its own program and takes it down
// again, releasing connections before the exit command.
constexpr int kFat = 17;
constexpr int kProtein = 203;

// Presses near the left edge, at half height. A check box or radio button reacts only on its mark
// and label, so the centre of a wide one with a short label may miss. A control that is not found
// fails here and leaves only this helper.
void Click(QWidget* window, const char* name)
{
    QAbstractButton* button = Control<QAbstractButton>(window, name);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Stores a new ingredient without a window and returns the key it has after saving. The two values
// belong to a list weight of 100, so 1.5 means 1.5 per 100.
int SaveIngredient(const _ConnectionPtr& connection, const std::string& name, double fat, double protein)
{
    auto made = CBaseFoodInterfaceFactory().CreateNew(CIngredient::kDataType);
    made->SetName(name);
    made->SetNutrientListWeight(100);
    made->SetNutrientValue(kFat, fat);
    made->SetNutrientValue(kProtein, protein);
    std::string error;
    // Zero means saved. The check is not fatal because a function that returns a value cannot use
    // a fatal assertion.
    EXPECT_EQ(made->SaveToDB(connection, error), 0) << error;
    return made->GetKey();
}

// Stores a recipe made of pairs of ingredient key and grams, and returns its key. The ingredients
// must already be saved, since each one is loaded from the database here; -1 comes back when one
// cannot be loaded.
int SaveRecipe(const _ConnectionPtr& connection, const std::string& name,
               const std::vector<std::pair<int, double>>& items)
{
    auto made = CBaseFoodInterfaceFactory().CreateNew(CRecipe::kDataType);
    // A second view of the same object; made still owns it.
    auto& recipe = dynamic_cast<CRecipe&>(*made);
    recipe.SetName(name);
    CXMLBaseFood::GiveNewItemLabelDefaults(recipe);
    auto yield = std::make_unique<CBaseFoodProperty>();
    yield->Initialize(1);
    recipe.AddProperty(yield);
    // The property is fetched back by yield key 1, the number given to Initialize, because yield
    // was handed to the recipe and is not used again.
    recipe.GetPropertyByYieldKey(1)->AddMeasure(1, 31, 250, true, true);
    CBaseFoodInterfaceFactory factory;
    for (const auto& [key, grams] : items) {
        int status = -1;
        // The last number of the key is the item type, 1 for an ingredient, so a recipe cannot be
        // used as an item here. The status is not looked at; an empty result is what shows a
        // failed load.
        std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(
            factory.AllocAndLoadFromDB(CItemKey(key, 1, 1), false, connection, status, nullptr));
        EXPECT_NE(item, nullptr);
        if (!item)
            return -1;
        // The second number is the measure key under which the amount counts as grams.
        item->SetAmount(CMeasuredQuantity(grams, 8));
        // Appending keeps the items in the order of the caller's list.
        EXPECT_TRUE(recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1));
    }
    std::string error;
    EXPECT_EQ(recipe.SaveToDB(connection, error), 0) << error;
    return recipe.GetKey();
}

// The rows of the user items, as sorted texts.
std::vector<std::string> UserRows(const _ConnectionPtr& connection)
{
    // Each table is paired with the column that holds its item key. User items have keys from
    // 2000000 up, so the query leaves out the reference data that comes with a database.
    static const std::vector<std::pair<std::wstring, std::wstring>> kTables{
        {L"BaseFoodName", L"PrimaryKey"},
        {L"BaseFoodNutrientData", L"NutrientRefNum"},
        {L"BaseFoodMeasure", L"PrimaryKey"},
        {L"Recipe", L"RecipeKey"},
        {L"RecipeItem", L"RecipeKey"}};
    std::vector<std::string> rows;
    for (const auto& [table, key] : kTables) {
        _RecordsetPtr rs =
            connection->Query(L"SELECT * FROM " + table + L" WHERE " + key + L" >= 2000000", {});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::string row = win::WideToUtf8(table) + ":";
            ado::Fields* fields = rs->GetFields();
            for (long i = 0; i < fields->GetCount(); ++i) {
                // Text is taken as it is and a number gets six decimals, so 1.5 reads "1.500000".
                // A value that is neither gives an empty text, so a null and an empty string look
                // alike.
                const ado::Variant value = fields->GetItem(i)->GetValue();
                double number = 0;
                row += " " + win::WideToUtf8(fields->GetItem(i)->GetName()) + "=" +
                       (value.Type() == ado::VT_BSTR
                            ? win::WideToUtf8(value.String())
                            : (value.ToDouble(number) ? std::to_string(number) : std::string()));
            }
            rows.push_back(row);
        }
    }
    // The queries ask for no order, so the rows are sorted to make two readings comparable.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The items of an exchange file as text: every element with its
// attributes and text. Keys of the items in the file stand for the item's
// name wherever they are used (a replaced item keeps the keys it has in
// its database, and its references follow), and the
// dates of the write itself are left out.
std::string ItemsOfFile(const std::string& path)
{
    CXMLImportExport reader;
    EXPECT_TRUE(reader.LoadFile(path, {"//recipe", "//ingredient"})) << path;
    std::map<std::string, std::string> names;
    for (const auto& child : reader.GetRoot().Children())
        names[child->GetAttribute("primaryKey")] = "key of " + child->GetAttribute("description");
    // A std::function and not a plain lambda, because it calls itself for the child elements. Two
    // spaces per level keep the nesting visible in the comparison.
    std::function<std::string(const CXMLDataNode&, int)> dump = [&](const CXMLDataNode& node, int depth) {
        std::string text = std::string(static_cast<std::size_t>(depth) * 2, ' ') + node.GetName();
        for (const auto& [name, value] : node.Attributes()) {
            if (name == "modifyDate" || name == "createDate")
                continue;
            // The key of an item's nutrient rows is its database's own, as
            // its primary key is.
            if (name == "nutrientRefNum" && depth == 0) {
                text += " nutrientRefNum=rows of " + node.GetAttribute("description");
                continue;
            }
            // A value is replaced only in an attribute whose name contains "ey", which matches
            // "Key" and "key" alike. So primaryKey=2000001 of the oat drink reads "primaryKey=key
            // of Journey oat drink", while a weight that happens to be 2000001 stays a number.
            const auto found = names.find(value);
            text += " " + name + "=" +
                    (found != names.end() && name.find("ey") != std::string::npos ? found->second : value);
        }
        if (!node.GetText().empty())
            text += " text=" + node.GetText();
        text += "\n";
        for (const auto& child : node.Children())
            text += dump(*child, depth + 1);
        return text;
    };
    std::string text;
    // Items keep the order the reader gives them, so two files are equal only if their items also
    // come in the same order.
    for (const auto& child : reader.GetRoot().Children())
        text += dump(*child, 0);
    return text;
}

// Finds an entry by its exact text, including the "&" and the dots, in a menu that is really open
// on the screen. The action belongs to the menu and stays usable after it closes, so callers
// trigger it several times. When there is no such entry the test is marked failed and null is
// returned, which callers must check.
QAction* MenuEntry(CUlvoMainFrame* frame, const QString& menuText, const QString& entryText)
{
    for (QAction* action : frame->menuBar()->actions()) {
        if (action->text() != menuText || action->menu() == nullptr)
            continue;
        QMenu* menu = action->menu();
        // popup returns at once, unlike exec, so the entries can be read while the menu is open.
        menu->popup(frame->mapToGlobal(QPoint(60, 30)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        for (QAction* entry : menu->actions()) {
            if (entry->text() == entryText) {
                EXPECT_TRUE(entry->isEnabled()) << entryText.toStdString();
                // Closed before the caller triggers the entry, so that an open menu does not hold
                // the mouse and keyboard while dialogs appear.
                menu->close();
                return entry;
            }
        }
        menu->close();
    }
    ADD_FAILURE() << entryText.toStdString();
    return nullptr;
}

// Goes through one program with two databases: full export, export of a selection, cancelled
// export, then a switch of database 0 to a second file, import with replace, and import of a
// damaged file. The text of the first export is kept and compared at the end with an export from
// the second database.
TEST(ExchangeJourney, ExportTwoRecipesAndAnIngredientAndImportThemWithReplace)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CExchangeCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    // Kept so that the program can be pointed back to its own database before it exits.
    const std::wstring firstDatabase = daxLayer::GetConnectionString(0);
    _ConnectionPtr first = daxLayer::GetConnection(0);
    std::string error;
    ASSERT_TRUE(vdk::LoadNutrientInfoList(first, error, nullptr)) << error;
    const int oats = SaveIngredient(first, "Journey oat drink", 1.5, 1.0);
    const int barley = SaveIngredient(first, "Journey barley flakes", 2.0, 10.0);
    SaveRecipe(first, "Journey porridge", {{oats, 200}, {barley, 50}});
    // This key alone is kept, because the selected export further down asks for the shake by key.
    const int shakeKey = SaveRecipe(first, "Journey shake", {{oats, 300}});

    const std::string exported = env.Path("journey.qvx");
    std::vector<std::function<void(mfc::CDialog&)>> steps;
    env.dialogAction = [&](mfc::CDialog& dialog) {
        ASSERT_FALSE(steps.empty()) << dialog.GetDialogTemplateId();
        // The step is copied and removed before it runs. While running it may open or lead to
        // another dialog, which enters this callback again and must find the next step in front.
        auto step = steps.front();
        steps.erase(steps.begin());
        step(dialog);
    };
    std::vector<std::string> files;
    // Stands in for the user in the file dialog. With no path left it answers Cancel, so an
    // unexpected dialog ends instead of waiting. The casts give both returns the same type, which
    // the lambda needs.
    SetFileDialogRunner([&](CFileDialog& dialog, QFileDialog& shown) {
        EXPECT_FALSE(files.empty());
        if (files.empty())
            return static_cast<int>(mfc::IDCANCEL);
        EXPECT_EQ(dialog.GetDefaultExt(), "qvx");
        shown.selectFile(QString::fromStdString(files.front()));
        files.erase(files.begin());
        return static_cast<int>(mfc::IDOK);
    });
    // The progress window shows while the items are written.
    bool progressSeen = false;
    // Takes the place of the environment's own message handling, so it must record the messages
    // itself. It answers Yes to each one, which is what confirms the cancel question later on.
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        env.messages.push_back(request.text);
        // A message box comes up while the progress window is still on the screen, so this is the
        // moment to find and picture it among the top-level windows.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* progress = dynamic_cast<CProgressDlg*>(window);
                progress != nullptr && progress->isVisible()) {
                progressSeen = true;
                Show(progress, QStringLiteral("exchange-progress"));
            }
        }
        return mfc::IDYES;
    });

    // Database > Export All: recipes and ingredients by type.
    steps.push_back([&](mfc::CDialog& dialog) {
        Click(&dialog, "IDC_IMPORT_BY_TYPE");
        Click(&dialog, "IDC_IMPORT_RECIPES");
        Click(&dialog, "IDC_IMPORT_INGREDIENTS");
        Show(&dialog, QStringLiteral("export-instructions"));
        Click(&dialog, "IDOK");
    });
    // Set before the trigger, because the file dialog comes up inside that call.
    files = {exported};
    QAction* exportAll = MenuEntry(frame, QStringLiteral("&Database"), QStringLiteral("&Export All..."));
    ASSERT_NE(exportAll, nullptr);
    exportAll->trigger();
    EXPECT_TRUE(steps.empty());
    ASSERT_FALSE(env.messages.empty());
    EXPECT_EQ(env.messages.back(), "Export completed successfully.");
    EXPECT_TRUE(progressSeen);
    // Read now and kept as text: the reference for the export from the second database.
    const std::string written = ItemsOfFile(exported);

    // The selected items only: a recipe comes with the food it uses.
    const std::string selected = env.Path("selected.qvx");
    {
        CProxyBaseFoodList items;
        CProxyBaseFood shake;
        // The proxy carries no contents, only the key and the name; the export has to load the
        // recipe itself.
        shake.SetItemKey(CItemKey(shakeKey, 1, CRecipe::kDataType));
        shake.SetName("Journey shake");
        ASSERT_TRUE(items.Add(shake));
        files = {selected};
        // Cleared so that the whole list of messages can be compared, not just the last one.
        env.messages.clear();
        // Called directly and not from a menu. No step is queued, so a dialog appearing here would
        // fail the test.
        EXPECT_TRUE(CExchangeCommands::ExportSelectedItems(items));
        EXPECT_EQ(env.messages, std::vector<std::string>{"Export completed successfully."});
        const std::string selectedItems = ItemsOfFile(selected);
        EXPECT_NE(selectedItems.find("description=Journey shake"), std::string::npos);
        EXPECT_NE(selectedItems.find("description=Journey oat drink"), std::string::npos);
        // The porridge uses the same oat drink but was not selected, so the export follows a
        // recipe to its foods and not a food to its recipes.
        EXPECT_EQ(selectedItems.find("description=Journey porridge"), std::string::npos);
    }

    // Export All again, cancelled from the progress window while it runs:
    // no file is written.
    const std::string cancelled = env.Path("cancelled.qvx");
    steps.push_back([&](mfc::CDialog& dialog) {
        Click(&dialog, "IDC_IMPORT_BY_TYPE");
        Click(&dialog, "IDC_IMPORT_RECIPES");
        Click(&dialog, "IDOK");
    });
    files = {cancelled};
    // Set before the wait and the press below. Both can run the event loop, in which the timer
    // fires again and would press Cancel a second time.
    bool cancelPressed = false;
    QTimer watcher;
    // The export runs inside the trigger call, so the test can act during it only from events.
    // This looks for the visible progress window at each tick and presses its Cancel button once.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* progress = dynamic_cast<CProgressDlg*>(window);
            if (progress == nullptr || !progress->isVisible() || cancelPressed)
                continue;
            for (QPushButton* button : progress->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("Cancel")) {
                    cancelPressed = true;
                    // The window as the user sees it while the export waits.
                    EXPECT_TRUE(QTest::qWaitForWindowExposed(progress));
                    QTest::qWait(150);
                    SaveShot(progress, QStringLiteral("exchange-progress-running"));
                    // Raises the question whether to cancel, which the message handler answers
                    // with Yes.
                    button->click();
                }
            }
        }
    });
    // An interval of zero fires whenever the event loop has nothing else waiting, so even a short
    // export is caught.
    watcher.start(0);
    env.messages.clear();
    exportAll->trigger();
    watcher.stop();
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(cancelPressed);
    // The order matters: the question first, then the notice that the export ended.
    EXPECT_EQ(env.messages, (std::vector<std::string>{"Are you sure you want to cancel?",
                                                      "The user data export has been cancelled."}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(cancelled)));
    // Makes sure the reference text holds the four items; otherwise two empty exports would pass
    // the final comparison.
    for (const char* name :
         {"Journey oat drink", "Journey barley flakes", "Journey porridge", "Journey shake"})
        EXPECT_NE(written.find(std::string("description=") + name), std::string::npos) << name;

    // A second database, holding an older ingredient of the same name.
    const std::string secondPath = env.Path("second.db");
    ASSERT_TRUE(korvana::db::CreateDatabase(secondPath, ado::Provider::SQLite, {}, error,
                                            korvana::test::SourcePath("/tests/fixtures/database")))
        << error;
    // The connection to the first database is let go before database 0 is given another file. From
    // the next line on, the menu commands work on the second database.
    first.reset();
    daxLayer::SetConnectionString(0, L"Provider=SQLite;Data Source=" + win::Utf8ToWide(secondPath));
    _ConnectionPtr second = daxLayer::GetConnection(0);
    // Fat and protein are 9.0 here against 1.5 and 1.0 in the file, so values left over from the
    // old ingredient would show in the final comparison.
    const int older = SaveIngredient(second, "Journey oat drink", 9.0, 9.0);

    // Database > Import with "replace".
    steps.push_back([&](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(),
                  QStringLiteral("Import Instructions for ") + QString::fromStdString(exported));
        Click(&dialog, "IDC_IMPORT_POLICY_REPLACE");
        Show(&dialog, QStringLiteral("import-instructions"));
        Click(&dialog, "IDOK");
    });
    // The second dialog of the same import, so it must be queued after the instructions.
    steps.push_back([&](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import Summary"));
        const QString summary = Control<QLabel>(&dialog, "IDC_IMPORT_SUMMARY_TEXT")->text();
        EXPECT_TRUE(summary.contains(QStringLiteral("Errors on import: 0"))) << summary.toStdString();
        Show(&dialog, QStringLiteral("import-summary"));
        Click(&dialog, "IDOK");
    });
    files = {exported};
    QAction* import = MenuEntry(frame, QStringLiteral("&Database"), QStringLiteral("&Import..."));
    ASSERT_NE(import, nullptr);
    import->trigger();
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline << " " << env.errors.front().details;

    // The older ingredient was replaced under its own key; written again
    // from the second database, every value is as the first file has it.
    _RecordsetPtr named = second->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Description = ?",
                                        {ado::Variant::FromString(L"Journey oat drink")});
    ASSERT_FALSE(named->GetEndOfFile());
    std::int64_t key = -1;
    named->GetValue(L"PrimaryKey").ToInt64(key);
    named->MoveNext();
    EXPECT_TRUE(named->GetEndOfFile()) << "one item of the name";
    // The exported oat drink replaces the contents but not the key, so recipes that already refer
    // to it would still find it.
    EXPECT_EQ(key, older);
    const std::string again = env.Path("again.qvx");
    // The same two item types as were ticked in the menu export; otherwise the two files could not
    // match.
    CSelectionCriteria criteria;
    criteria.AddItemType(CXMLImportExport::kRecipeType);
    criteria.AddItemType(CXMLImportExport::kIngredientType);
    ASSERT_TRUE(ExportUserItems(again, criteria, second, nullptr));
    // Keys may differ between the databases; ItemsOfFile has put names in their place and left out
    // the dates, so plain equality works.
    EXPECT_EQ(ItemsOfFile(again), written);

    // A file cut short: a message names it, and nothing changes.
    const std::string cut = env.Path("cut.qvx");
    {
        // The inner block closes both files before the import reads the copy, which also writes
        // out what was still buffered.
        QFile whole(QString::fromStdString(exported));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QFile part(QString::fromStdString(cut));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        // Keeps the first two thirds, 600 of 900 bytes for example, so the closing tag of the root
        // element is lost and the XML cannot be read.
        part.write(bytes.left(bytes.size() * 2 / 3));
    }
    // Taken just before the import, after the earlier replace, so it reflects the state that must
    // survive.
    const std::vector<std::string> before = UserRows(second);
    env.messages.clear();
    // One step only: after a failed load no summary is expected, and one that came would find the
    // queue empty.
    steps.push_back([&](mfc::CDialog& dialog) { Click(&dialog, "IDOK"); });
    files = {cut};
    import->trigger();
    EXPECT_TRUE(steps.empty());
    ASSERT_FALSE(env.messages.empty());
    // Two messages are checked: the first reports the load error, and the last names the file.
    EXPECT_EQ(env.messages.back(), "Error reading " + cut + ".");
    EXPECT_NE(env.messages.front().find("Data Document Load Error"), std::string::npos)
        << env.messages.front();
    EXPECT_EQ(UserRows(second), before);

    // The runner refers to local variables of this test, so it is removed before they go.
    SetFileDialogRunner({});
    // The connection is released and the first database put back before the exit command, so that
    // the program ends on the database it started with.
    second.reset();
    daxLayer::SetConnectionString(0, firstDatabase);
    QWidget* window = app.GetMainWidget();
    mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
    delete window;
    // Cleared because the window was deleted on the line above, before ExitInstance runs.
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

// A recipe open in a window, changed and not yet saved, and a file holding
// that recipe imported with "Always replace" through Database > Import: the
// summary's log names the recipe as skipped, and neither the stored recipe
// nor the window changes; the file's other recipe is replaced.
TEST(ExchangeJourney, ImportWithReplaceLeavesARecipeOpenInAWindowAsItIs)
{
    // Three amounts keep the sources apart. If Apple butter's first amount is stored as 4, the
    // file holds 8 and the open window 12, so each later check can tell where a value came from.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CExchangeCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    _ConnectionPtr connection = daxLayer::GetConnection(0);
    // Fills the empty program with recipes from a text fixture, without windows; two of them are
    // used below.
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    env.messages.clear();
    // Looks a recipe up by its exact name. The name is passed as a parameter, and -1 comes back
    // when there is none, which the checks on the two keys catch.
    const auto recipeKey = [&](const wchar_t* name) {
        _RecordsetPtr rs =
            connection->Query(L"SELECT PrimaryKey FROM BaseFoodName WHERE Type = 2 AND Description = ?",
                              {ado::Variant::FromString(name)});
        std::int64_t key = -1;
        if (!rs->GetEndOfFile())
            rs->GetValue(L"PrimaryKey").ToInt64(key);
        return static_cast<long>(key);
    };
    // Loads the recipe afresh from the database, so it shows what is stored and not what an open
    // window holds. It gives -1 when the recipe is not found or has no items.
    const auto firstAmount = [&](long key) {
        CXMLImportExport loader;
        auto stored = loader.LoadItemFromDB(key, CRecipe::kDataType, connection);
        auto* recipe = dynamic_cast<CRecipe*>(stored.get());
        return recipe != nullptr && recipe->GetFoodlistItemCount() > 0
                   ? recipe->GetFoodlistItem(0)->GetAmount().GetQuantity().GetValue()
                   : -1.0;
    };
    const long butter = recipeKey(L"Apple butter");
    const long pasta = recipeKey(L"Pasta, Large");
    ASSERT_GT(butter, 0);
    ASSERT_GT(pasta, 0);
    // Read before the file is written or anything is imported, as the values to compare with.
    const double storedButter = firstAmount(butter);
    const double storedPasta = firstAmount(pasta);

    // The file: both recipes, each with twice its first amount.
    const std::string path = env.Path("recipes.qvx");
    {
        CXMLImportExport writer;
        for (long key : {butter, pasta}) {
            CXMLImportExport loader;
            // The amounts are doubled on loaded copies that are written to the file but not saved,
            // so the database keeps the original ones.
            auto item = loader.LoadItemFromDB(key, CRecipe::kDataType, connection);
            ASSERT_NE(item, nullptr) << loader.GetLastError();
            CFoodlistItem* first = dynamic_cast<CRecipe&>(*item).GetFoodlistItem(0);
            const CMeasuredQuantity amount = first->GetAmount();
            // The measure key is kept, so the amount doubles in its own unit.
            first->SetAmount(CMeasuredQuantity(amount.GetQuantity().GetValue() * 2, amount.GetMeasureKey()));
            std::string error;
            ASSERT_TRUE(writer.AppendItem(*item, connection, error)) << error;
        }
        ASSERT_TRUE(writer.WriteFile(path));
    }

    // The recipe opened from the File menu's recent files, and changed.
    app.AddToRecentFileList("Apple butter|" + std::to_string(butter) + "|1|2.rec");
    QAction* recent = MenuEntry(frame, QStringLiteral("&File"), QStringLiteral("&1 Apple butter"));
    ASSERT_NE(recent, nullptr);
    recent->trigger();
    QTest::qWait(200);
    ASSERT_EQ(frame->GetChildFrames().size(), 1u);
    CBaseFoodDocument* document = nullptr;
    for (mfc::CDocument* open : app.GetOpenDocuments())
        if (auto* item = dynamic_cast<CBaseFoodDocument*>(open))
            document = item;
    ASSERT_NE(document, nullptr);
    // Changes the recipe held by the document, in memory only; the stored one is untouched.
    CFoodlistItem* first = dynamic_cast<CRecipe&>(*document->GetBaseFood()).GetFoodlistItem(0);
    const double changed = first->GetAmount().GetQuantity().GetValue() * 3;
    first->SetAmount(CMeasuredQuantity(changed, first->GetAmount().GetMeasureKey()));
    // The item was changed directly and not through an editor, so the document has to be told.
    // This is what makes it count as having unsaved changes during the import.
    document->SetModifiedFlag(true);
    document->UpdateAllViews(nullptr);
    QTest::qWait(100);

    // Database > Import with "Always replace".
    std::vector<std::function<void(mfc::CDialog&)>> steps;
    env.dialogAction = [&](mfc::CDialog& dialog) {
        ASSERT_FALSE(steps.empty()) << dialog.GetDialogTemplateId();
        auto step = steps.front();
        steps.erase(steps.begin());
        step(dialog);
    };
    std::vector<std::string> files{path};
    // The runner refers to files itself, so refilling the list later is enough for the second
    // import.
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        if (files.empty())
            return static_cast<int>(mfc::IDCANCEL);
        shown.selectFile(QString::fromStdString(files.front()));
        files.erase(files.begin());
        return static_cast<int>(mfc::IDOK);
    });
    steps.push_back([&](mfc::CDialog& dialog) {
        Click(&dialog, "IDC_IMPORT_POLICY_REPLACE");
        Click(&dialog, "IDOK");
    });
    // Declared outside the step, since the text is checked after the dialog has closed.
    QString log;
    steps.push_back([&](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import Summary"));
        const QString summary = Control<QLabel>(&dialog, "IDC_IMPORT_SUMMARY_TEXT")->text();
        // The updated one is the pasta and the skipped one the Apple butter, held by its window.
        EXPECT_TRUE(summary.contains(QStringLiteral("Updated: 1\n\tSkipped: 1"))) << summary.toStdString();
        // The item held by the window stands under the skipped ones.
        log = Control<QPlainTextEdit>(&dialog, "ImportSkippedLog")->toPlainText();
        Show(&dialog, QStringLiteral("import-summary-open-recipe"));
        Click(&dialog, "IDOK");
    });
    QAction* import = MenuEntry(frame, QStringLiteral("&Database"), QStringLiteral("&Import..."));
    ASSERT_NE(import, nullptr);
    import->trigger();
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(
        log.contains(QStringLiteral("Apple butter : Skipped; it is open in a window with unsaved changes.")))
        << log.toStdString();
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline << " " << env.errors.front().details;

    // The stored recipe and the window keep what they had; the other recipe
    // took the file's amount.
    EXPECT_DOUBLE_EQ(firstAmount(butter), storedButter);
    // Proves that the replace did work for an item that no window holds, so the butter was left
    // alone because of its window.
    EXPECT_DOUBLE_EQ(firstAmount(pasta), storedPasta * 2);
    EXPECT_TRUE(document->IsModified());
    // Still three times the stored amount: the import neither reloaded the document nor reset its
    // changes.
    EXPECT_DOUBLE_EQ(dynamic_cast<CRecipe&>(*document->GetBaseFood())
                         .GetFoodlistItem(0)
                         ->GetAmount()
                         .GetQuantity()
                         .GetValue(),
                     changed);
    // The star at the end of the title marks unsaved changes.
    EXPECT_TRUE(frame->GetChildFrames().front()->windowTitle().endsWith(u'*'))
        << frame->GetChildFrames().front()->windowTitle().toStdString();
    QTest::qWait(200);
    SaveShot(frame, QStringLiteral("import-open-recipe-window"));

    // Again with "Ask each time", Cancel on the question: the summary counts
    // both items of the file, the open one skipped and the one stopped at
    // skipped too, and its log says where the import stopped.
    files = {path};
    steps.push_back([&](mfc::CDialog& dialog) {
        Click(&dialog, "IDC_IMPORT_POLICY_ASK");
        Click(&dialog, "IDOK");
    });
    // One question is expected, not two: the butter is skipped without asking because of its
    // window, so the question is about the pasta.
    steps.push_back([&](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Replace Database Item"));
        Click(&dialog, "IDCANCEL");
    });
    QString stoppedSummary;
    steps.push_back([&](mfc::CDialog& dialog) {
        stoppedSummary = Control<QLabel>(&dialog, "IDC_IMPORT_SUMMARY_TEXT")->text();
        log = Control<QPlainTextEdit>(&dialog, "IDC_IMPORT_LOG")->toPlainText();
        Show(&dialog, QStringLiteral("import-summary-stopped"));
        Click(&dialog, "IDOK");
    });
    import->trigger();
    EXPECT_TRUE(steps.empty());
    // The counts must add up to the file's two items: none imported, none updated, and two
    // skipped, the butter for its window and the pasta for the Cancel.
    EXPECT_TRUE(stoppedSummary.contains(
        QStringLiteral("Total Items: 2\n\tSuccessfully imported: 0\n\tUpdated: 0\n\tSkipped: 2\n")))
        << stoppedSummary.toStdString();
    EXPECT_TRUE(
        log.endsWith(QStringLiteral("The import was stopped at Pasta, Large: that item was not imported "
                                    "(counted as skipped).\n")))
        << log.toStdString();
    EXPECT_DOUBLE_EQ(firstAmount(pasta), storedPasta * 2);

    SetFileDialogRunner({});
    env.dialogAction = {};
    // The recipe is still changed and unsaved, so exit may ask about it; No leaves the stored
    // recipe as it is.
    env.messageAnswer = mfc::IDNO;
    connection.reset();
    QWidget* window = app.GetMainWidget();
    mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
    delete window;
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

// Database > Import while another program holds the database file (it is
// writing to it) for longer than the import's statements take: the waiting
// window a save's wait shows comes over the import's progress window, with
// the time it gives up and its bar, and the import goes on once the file is
// let go. Before, the import waited with no word of what it waited for.
TEST(ExchangeJourney, AnImportWaitingForTheDatabaseFileAnotherProgramHoldsShowsTheWaitingWindow)
{
    // Two threads take part. The test's thread runs the program and its windows, while the holder
    // thread keeps the file locked until release is set. The event filter links them: it reads the
    // waiting window as it is painted and sets release, which lets the import go on.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Declared before the program, so it is still there until the program has been destroyed.
    const CServerWaitInstallation serverWait;
    CAppEnvironment env;
    CKorvanaApp app;
    app.AddCommandTarget(std::make_unique<CExchangeCommands>());
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    env.messages.clear();

    // The holder: another connection's exclusive transaction, from the
    // moment the import's choices are made until the waiting window was
    // seen (or a limit past the import's own wait).
    const std::wstring database = daxLayer::GetConnectionString(0);
    // Both flags are written in one thread and read in the other, hence atomic. The first says
    // that the lock is taken, the second that it may be dropped.
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread holder;
    // Starts the holder and returns only once it has the lock, so the import cannot slip in ahead
    // of it.
    const auto hold = [&] {
        holder = std::thread([&] {
            try {
                _ConnectionPtr other = ado::Connection::Create();
                other->Open(database);
                // In SQLite this takes the lock at once and not at the first write, so the
                // import's connection finds the file busy.
                other->Execute(L"BEGIN EXCLUSIVE", nullptr, 0);
                holding = true;
                // At least 400 times 20 ms, about 8 seconds, so the lock ends by itself even if
                // the waiting window never shows.
                for (int i = 0; i < 400 && !release; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                other->Execute(L"COMMIT", nullptr, 0);
                other->Close();
            } catch (const std::exception& failure) {
                ADD_FAILURE() << failure.what();
            }
            // Also set after a failure; otherwise the loop below would wait forever for a lock
            // that was not taken.
            holding = true;
        });
        while (!holding)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    // What the waiting window says, from its paints; it is let go a few
    // paints after it said another program holds the file.
    struct Watch : QObject
    {
        // Points to the test's flag; it must be set before the filter is installed, since a paint
        // may write through it.
        std::atomic<bool>* release = nullptr;
        QString text;
        QString title;
        bool barShown = false;
        // Runs from the first paint of the waiting window; invalid means it has not been painted
        // yet.
        QElapsedTimer first;
        int paintsAfterFive = 0;
        // Installed on the application, so it sees the events of all widgets in this thread. It
        // returns false in each case, so it watches without holding an event back.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            // Paints of child widgets count too: window() leads from a label or the bar to the
            // top-level window whose name is compared.
            if (event->type() != QEvent::Paint || widget == nullptr ||
                widget->window()->objectName() != QStringLiteral("ServerWaitWindow"))
                return false;
            QWidget* window = widget->window();
            // Overwritten at each paint, so the last words shown remain for the checks after the
            // import.
            title = window->windowTitle();
            if (auto* label = window->findChild<QLabel*>(QStringLiteral("ServerWaitMessage")))
                text = label->text();
            if (auto* bar = window->findChild<QProgressBar*>(); bar != nullptr && bar->isVisible())
                barShown = true;
            if (!first.isValid())
                first.start();
            // Counts from 5.5 seconds and the lock is dropped after 6.5, so about a second of
            // repainting is left to prove that the window stays up and alive.
            if (first.elapsed() > 5500)
                ++paintsAfterFive;
            // The paint itself lets the file go. The 6.5 seconds run from the window's first paint
            // and must end within the holder's limit of about 8 seconds.
            if (text.contains(QStringLiteral("Another program holds the database file")) &&
                first.elapsed() > 6500 && !*release) {
                // The picture of the whole screen, which shows the window over the progress
                // window, is taken only when a folder is named in the environment.
                const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS");
                if (!folder.isEmpty())
                    window->screen()->grabWindow(0).save(folder + QStringLiteral("/import-wait-screen.png"));
                *release = true;
            }
            return false;
        }
    } watch;
    watch.release = &release;

    std::vector<std::function<void(mfc::CDialog&)>> steps;
    env.dialogAction = [&](mfc::CDialog& dialog) {
        ASSERT_FALSE(steps.empty()) << dialog.GetDialogTemplateId();
        auto step = steps.front();
        steps.erase(steps.begin());
        step(dialog);
    };
    std::vector<std::string> files;
    SetFileDialogRunner([&](CFileDialog&, QFileDialog& shown) {
        if (files.empty())
            return static_cast<int>(mfc::IDCANCEL);
        shown.selectFile(QString::fromStdString(files.front()));
        files.erase(files.begin());
        return static_cast<int>(mfc::IDOK);
    });
    QAction* import = MenuEntry(frame, QStringLiteral("&Database"), QStringLiteral("&Import..."));
    ASSERT_NE(import, nullptr);
    // A text file of recipes (new items), then an exchange file replacing
    // them: the waits of both kinds of import.
    const std::string exchangeFile = env.Path("held.qvx");
    // The order matters: the text file stores the recipes that the second round reads, doubles and
    // replaces.
    for (const bool text : {true, false}) {
        SCOPED_TRACE(text ? "a text file of recipes" : "an exchange file");
        if (!text) {
            // The recipes the text file stored, each with twice its first amount.
            _ConnectionPtr connection = daxLayer::GetConnection(0);
            CXMLImportExport writer;
            _RecordsetPtr rs = connection->Execute(
                L"SELECT PrimaryKey FROM BaseFoodName WHERE Type = 2 AND Description IN ('Apple butter', "
                L"'Pasta, Large')",
                nullptr, 0);
            std::vector<long> keys;
            for (; !rs->GetEndOfFile(); rs->MoveNext()) {
                std::int64_t key = 0;
                rs->GetValue(L"PrimaryKey").ToInt64(key);
                keys.push_back(static_cast<long>(key));
            }
            rs.reset();
            // Fails here if the first round did not store both recipes, before a file with fewer
            // items is written.
            ASSERT_EQ(keys.size(), 2u);
            for (long key : keys) {
                CXMLImportExport loader;
                auto item = loader.LoadItemFromDB(key, CRecipe::kDataType, connection);
                ASSERT_NE(item, nullptr) << loader.GetLastError();
                CFoodlistItem* first = dynamic_cast<CRecipe&>(*item).GetFoodlistItem(0);
                const CMeasuredQuantity amount = first->GetAmount();
                // Doubled in the copy, so the exchange file differs from what is stored.
                first->SetAmount(
                    CMeasuredQuantity(amount.GetQuantity().GetValue() * 2, amount.GetMeasureKey()));
                std::string error;
                ASSERT_TRUE(writer.AppendItem(*item, connection, error)) << error;
            }
            ASSERT_TRUE(writer.WriteFile(exchangeFile));
        }
        files = {text ? korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt") : exchangeFile};
        holding = false;
        // Must be false before the holder starts, or the second round's lock would be dropped at
        // once.
        release = false;
        watch.text.clear();
        watch.title.clear();
        watch.barShown = false;
        // The clock of the first round would already be past its limits; made invalid, it starts
        // again at the next first paint.
        watch.first.invalidate();
        watch.paintsAfterFive = 0;
        steps.push_back([&](mfc::CDialog& dialog) {
            Click(&dialog, "IDC_IMPORT_POLICY_REPLACE");
            // The headings box is pressed for the text file only.
            if (text)
                Click(&dialog, "IDC_IMPORT_FIRST_LINE_HEADINGS");
            // The lock is taken between the choices and OK, so the dialog opens undisturbed and
            // the import behind it meets the held file.
            hold();
            Click(&dialog, "IDOK");
        });
        QString summary;
        // Comes once the import has ended. The logs are added to the summary so that a failed
        // check shows what went wrong.
        steps.push_back([&](mfc::CDialog& dialog) {
            summary = Control<QLabel>(&dialog, "IDC_IMPORT_SUMMARY_TEXT")->text();
            for (QPlainTextEdit* log : dialog.findChildren<QPlainTextEdit*>())
                summary += QStringLiteral("\n") + log->toPlainText();
            Click(&dialog, "IDOK");
        });
        // Installed just for this call, so that other windows' paints do not pass through it.
        qApp->installEventFilter(&watch);
        import->trigger();
        qApp->removeEventFilter(&watch);
        // If the waiting window never appeared, nothing has set this; setting it here saves
        // waiting for the holder's limit.
        release = true;
        // The thread must be joined before the next round, because assigning to a std::thread that
        // is still joinable ends the process. It is not joinable if the step that starts it never
        // ran.
        if (holder.joinable())
            holder.join();
        EXPECT_TRUE(steps.empty());
        // Steps left over from a failed round would otherwise answer the dialogs of the next one.
        steps.clear();
        EXPECT_EQ(watch.title, QStringLiteral("Waiting for the database\u2026"));
        // Compared by its beginning, since the time waited follows and changes from paint to
        // paint.
        EXPECT_TRUE(
            watch.text.startsWith(QStringLiteral("Another program holds the database file (it is writing to "
                                                 "it). The program has waited ")))
            << watch.text.toStdString();
        EXPECT_TRUE(watch.text.contains(QStringLiteral("the program stops waiting within ")))
            << watch.text.toStdString();
        EXPECT_TRUE(watch.barShown);
        // Still shown past five seconds.
        EXPECT_GT(watch.paintsAfterFive, 0);
        std::printf("The waiting window said: %s\n", watch.text.toStdString().c_str());
        // Let go within the wait, the file was imported.
        EXPECT_TRUE(summary.contains(QStringLiteral("Errors on import: 0"))) << summary.toStdString();
        EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline << " " << env.errors.front().details;
    }

    // The runner and the callback refer to local variables, so both are removed before the program
    // is closed.
    SetFileDialogRunner({});
    env.dialogAction = {};
    env.messageAnswer = mfc::IDNO;
    QWidget* window = app.GetMainWidget();
    mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
    delete window;
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

} // namespace
