// A user's way to the ingredient statement of one of their own ingredients:
// the ingredient opens in its window, the Ingredient Statement page of its
// sheet clears the statement (asked first), and the window is closed with
// "No" to saving. The stored ingredient still names its statement.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "editors/FoodEditorSheets.h"
#include "editors/IngredientStatementPage.h"
#include "foundation/dataaccess/Connections.h"
#include "platform/mfc/Frames.h"
#include "platform/mfc/MessageBox.h"
#include "reports/items/IngredientReport.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Clears an ingredient's statement through the running window, refuses to save, and compares the
// stored row before and after the window closes. The helper queries BaseFoodName directly, so its
// answer does not come from the page or the open document. The test first inserts its own rows,
// then opens the ingredient on them and works the page and buttons with mouse clicks. Meanwhile a
// message box handler answers each question and records its text, and those records are checked at
// the end.
std::int64_t StoredStatementKey(const _ConnectionPtr& connection, int food)
{
    _RecordsetPtr rs = connection->Query(L"SELECT IngStmtKey FROM BaseFoodName WHERE PrimaryKey = ?",
                                         {ado::Variant::FromI4(food)});
    // -2 remains when no row has the key, so a vanished food fails the comparison with 2000601.
    std::int64_t key = -2;
    if (!rs->GetEndOfFile())
        rs->GetValue(L"IngStmtKey").ToInt64(key);
    return key;
}

TEST(IngredientStatementJourney, ClearThenNoToSavingKeepsTheStoredStatement)
{
    // A fatal check placed before the application exists, so on another Qt platform the test
    // returns with nothing to tear down.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    InstallItemEditors(app);
    InstallIngredientReport(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 1100);
    _ConnectionPtr connection = daxLayer::GetConnection(0);

    // The user's own apple sauce: the apples' data, with a statement of its own.
    constexpr int kSauce = 2000600;
    // Differs from the food's key, so a check that read PrimaryKey by mistake would see 2000600
    // and fail.
    constexpr int kStatement = 2000601;
    // The placeholders bind in order: the first becomes PrimaryKey, the second IngStmtKey. With no
    // row 9003 the SELECT yields nothing and no food is inserted.
    connection->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, NutrientRefNum, IngStmtKey, Description, "
                        L"UlvoCode, USDACode, Type, ProductKey, SupplierKey) SELECT ?, NutrientRefNum, ?, "
                        L"'Our apple sauce', 0, -1, Type, 0, 0 FROM BaseFoodName WHERE PrimaryKey = 9003",
                        {ado::Variant::FromI4(kSauce), ado::Variant::FromI4(kStatement)});
    // Copies each measure row of 9003 under the new key, so the sauce has the same measures and
    // weights.
    connection->Execute(L"INSERT INTO BaseFoodMeasure (PrimaryKey, YieldKey, Quantity, MeasureKey, Weight, "
                        L"UserAdded, IsServingSize) SELECT ?, YieldKey, Quantity, MeasureKey, Weight, "
                        L"UserAdded, IsServingSize FROM BaseFoodMeasure WHERE PrimaryKey = 9003",
                        {ado::Variant::FromI4(kSauce)});
    // This row carries the key stored in the food's IngStmtKey; its text is what the page must
    // show before the clearing.
    connection->Execute(
        L"INSERT INTO BaseFoodIngredientStatement (IngStmtKey, LanguageEnum, IngStmtAltName, "
        L"IngStmtText, UserAdded) VALUES (?, 1, 'Apple sauce', 'Apples, water, lemon juice', ?)",
        {ado::Variant::FromI4(kStatement), ado::Variant::FromBool(true)});

    ASSERT_EQ(app.OpenSelectedItems({CItemKey(kSauce, 1, 1)}, 1), 1);
    QTest::qWait(300);
    auto* view = dynamic_cast<CIngredientReportView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CIngredientReportFormView* form = view->GetIngredientFormView();
    ASSERT_NE(form, nullptr);
    CIngredientFormPropertySheet* sheet = form->GetSheet();
    ASSERT_NE(sheet, nullptr);
    frame->MDIGetActive()->showMaximized();
    QTest::qWait(200);

    // The Ingredient Statement page, as the user reaches it: its tab.
    int pageIndex = -1;
    // Finding the page by title keeps the test independent of page order; -1 is left when no title
    // matches.
    for (int page = 0; page < sheet->GetPageCount(); ++page) {
        if (sheet->GetPageTitle(page) == "Ingredient Statement")
            pageIndex = page;
    }
    ASSERT_GE(pageIndex, 0);
    sheet->SetActivePage(pageIndex);
    QTest::qWait(100);
    // The page class has no meta-object of its own: findChild would take any page for it.
    CIngredientIngrStmtPage* page = nullptr;
    for (QWidget* child : sheet->findChildren<QWidget*>()) {
        if (auto* found = dynamic_cast<CIngredientIngrStmtPage*>(child); found != nullptr)
            page = found;
    }
    ASSERT_NE(page, nullptr);
    auto* text = page->findChild<QPlainTextEdit*>(QStringLiteral("IDC_STATEMENT_PAGE_TEXT"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Apples, water, lemon juice"));

    // Clear, Yes to its question; then Close, No to saving.
    std::vector<std::string> asked;
    // rfind with position 0 matches only at the start, so "Save changes to ..." gets No and any
    // other question gets Yes. An unexpected question is still recorded and upsets the count of
    // two.
    mfc::SetMessageBoxHandler([&](mfc::MessageBoxRequest& request) {
        asked.push_back(request.text);
        return request.text.rfind("Save changes to ", 0) == 0 ? mfc::IDNO : mfc::IDYES;
    });
    auto* clear = page->findChild<QPushButton*>(QStringLiteral("IDC_STATEMENT_PAGE_CLEAR"));
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(text->toPlainText().isEmpty());
    SaveShot(frame, QStringLiteral("ingredient-statement-cleared"));
    // Checked before closing, so a Clear that wrote to the database at once is told apart from a
    // Close that saved despite No.
    EXPECT_EQ(StoredStatementKey(connection, kSauce), kStatement) << "nothing stored before Save";
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("IDC_SHEET_CLOSE")), Qt::LeftButton);
    QTest::qWait(200);
    // Must be fatal, because the next checks index asked[0] and asked[1].
    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked[0],
              "All custom ingredient statement information will be removed.\nDo you want to continue ?");
    EXPECT_EQ(asked[1].rfind("Save changes to ", 0), 0U) << asked[1];
    EXPECT_EQ(StoredStatementKey(connection, kSauce), kStatement) << "No keeps the stored statement";
    // Non-fatal failures, so all collected errors are reported and the shutdown below still runs.
    for (const CErrorMessage& error : env.errors)
        ADD_FAILURE() << error.headline << " / " << error.message << " / " << error.details;

    // Drops the test's own hold on the connection before the application shuts down.
    connection.reset();
    QWidget* window = app.GetMainWidget();
    mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
    delete window;
    // The window has just been deleted; clearing the pointer keeps ExitInstance from reaching it
    // through m_pMainWnd.
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

} // namespace
