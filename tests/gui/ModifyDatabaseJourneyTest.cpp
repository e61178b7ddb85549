// A user's way through Database > Modify... on the program's own database: a
// new user nutrient made on the Nutrients page, stored and shown there; an
// ingredient then holds a value for it, and the ingredient's nutrient list
// carries it under the new nutrient's name. Every page of the sheet, the
// nutrient dialog and Search and Replace are pictured.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"

#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "dbadmin/DatabaseAdminCommands.h"
#include "dbadmin/ModifyDatabaseSheet.h"
#include "foundation/dataaccess/Connections.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/NutrientLoading.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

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

    int nutrientKey = 0;
    std::vector<std::function<void(mfc::CDialog&)>> steps;
    steps.push_back([&](mfc::CDialog& dialog) {
        auto* sheet = dynamic_cast<CModifyDatabasePropertySheet*>(&dialog);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Modify Database"));
        for (int page = sheet->GetPageCount() - 1; page >= 0; --page) {
            sheet->SetActivePage(page);
            Show(sheet,
                 QStringLiteral("modify-database-") + QString::fromStdString(sheet->GetPageTitle(page)));
        }
        CModifyDatabaseNutrientsPage& nutrients = sheet->NutrientsPage();
        steps.push_back([](mfc::CDialog& nutrient) {
            Show(&nutrient, QStringLiteral("modify-database-new-nutrient"));
            QTest::keyClicks(Control<QLineEdit>(&nutrient, "IDC_MDB_NAME"), QStringLiteral("Lutein"));
            QTest::keyClicks(Control<QLineEdit>(&nutrient, "IDC_MDB_ABBREVIATED_NAME"),
                             QStringLiteral("Lut"));
            QTest::keyClicks(Control<QLineEdit>(&nutrient, "IDC_MDB_MEASURE"), QStringLiteral("mg"));
            auto* category = Control<QComboBox>(&nutrient, "IDC_MDB_CATEGORY");
            ASSERT_GT(category->count(), 0);
            category->setCurrentIndex(0);
            QTest::mouseClick(Control<QPushButton>(&nutrient, "IDOK"), Qt::LeftButton);
            EXPECT_EQ(nutrient.GetModalResult(), mfc::IDOK);
        });
        QTest::mouseClick(nutrients.NewButton(), Qt::LeftButton);
        QListWidget* list = nutrients.GetList();
        const auto shown = list->findItems(QStringLiteral("Lutein"), Qt::MatchExactly);
        ASSERT_EQ(shown.size(), 1);
        nutrientKey = shown.front()->data(Qt::UserRole).toInt();
        Show(sheet, QStringLiteral("modify-database-nutrients-after-new"));
        QTest::mouseClick(sheet->GetButton(mfc::PSBTN_CANCEL), Qt::LeftButton);
    });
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
    database->popup(frame->mapToGlobal(QPoint(60, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(database));
    QAction* entry = nullptr;
    for (QAction* action : database->actions()) {
        if (action->text() == QStringLiteral("&Modify..."))
            entry = action;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    database->close();
    entry->trigger();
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
    ASSERT_FALSE(food->GetEndOfFile());
    std::int64_t refNum = 0;
    ASSERT_TRUE(food->GetValue(L"NutrientRefNum").ToInt64(refNum));
    connection->Execute(
        L"INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, NutrientValue) VALUES (?, ?, 12.5)",
        {ado::Variant::FromI4(static_cast<std::int32_t>(refNum)), ado::Variant::FromI4(nutrientKey)});
    CBasicNutrientList values;
    ASSERT_TRUE(values.CreateEntries());
    std::string error;
    ASSERT_EQ(CPersist::LoadNutrients(connection, error, values, static_cast<int>(refNum), true), 0) << error;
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
    database->popup(frame->mapToGlobal(QPoint(60, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(database));
    EXPECT_TRUE(searchAndReplace->isEnabled());
    database->close();
    searchAndReplace->trigger();
    EXPECT_TRUE(steps.empty());

    connection.reset();
    QWidget* window = app.GetMainWidget();
    mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
    delete window;
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

} // namespace
