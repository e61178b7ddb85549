// A recipe's items edited in the program's recipe window on a real display:
// the user opens "Apple butter", starts "Modify Foodlist Item" on the first
// butter with Enter, types 3 and presses Escape (the butter stays exactly as
// it was), then types "1 1/2", picks cup by its first letter and presses
// Enter; the last line refers to a food retired from the database, so
// modifying it offers "Substitute Found" with the sugar, which the user
// takes; F2 previews the apples; the recipe is saved and its stored rows
// read back.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"
#include "tests/gui/JourneyExit.h"
#include "tests/gui/JourneyQueries.h"
#include "tests/support/SourceTree.h"

#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "editors/FoodEditorSheets.h"
#include "exchange/ImportPolicy.h"
#include "exchange/ImportText.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frames.h"
#include "reports/analysis/RecipeReport.h"
#include "reports/framework/FoodlistDocumentReportHandler.h"
#include "reports/framework/HandleSubstitutionDlg.h"
#include "reports/framework/ModifyFoodlistItemDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRetired = 1999999; // a maker's food no longer in the database
constexpr int kTablespoon = 2;
constexpr int kCup = 3;

// Runs the step on the modal window of the given kind once it is on the
// screen (the step runs inside that window's own event loop).
template <typename Window>
void WhenShown(const std::function<void(Window&)>& step)
{
    auto* poll = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, started, step] {
        auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget());
        if (window == nullptr || !window->isVisible() || !QTest::qWaitForWindowExposed(window)) {
            if (started->elapsed() > 8000)
                poll->deleteLater();
            return;
        }
        poll->stop();
        poll->deleteLater();
        QTest::qWait(50);
        step(*window);
    });
    poll->start(20);
}

// What the user sees of an item, and what is stored of it.
struct ItemState
{
    int itemKey = 0;
    int foodKey = 0;
    std::string name;
    std::string quantity;
    int measure = 0;
    std::string note;
    double grams = 0;
    bool operator==(const ItemState&) const = default;
};

ItemState StateOf(CFoodlistItem& item)
{
    return {item.GetFoodlistItemKey(),
            item.GetKey(),
            item.GetName(),
            item.GetAmountQuantity().GetText(),
            item.GetAmountMeasureKey(),
            item.GetNote(),
            item.GetAmountWeight(0)};
}

struct StoredRow
{
    long food = 0;
    double quantity = 0;
    std::wstring text;
    long measure = 0;
    bool operator==(const StoredRow&) const = default;
};

std::vector<StoredRow> StoredRows(_ConnectionPtr connection, long recipe)
{
    std::vector<StoredRow> rows;
    _RecordsetPtr rs =
        connection->Execute(L"SELECT ItemKey, Quantity, QuantityText, MeasureKey FROM RecipeItem WHERE "
                            L"RecipeKey = " +
                                std::to_wstring(recipe) + L" ORDER BY DisplayOrder",
                            nullptr, 0);
    for (; rs != nullptr && !rs->GetEndOfFile(); rs->MoveNext()) {
        std::int64_t food = 0;
        std::int64_t measure = 0;
        rs->GetValue(L"ItemKey").ToInt64(food);
        double quantity = 0;
        rs->GetValue(L"MeasureKey").ToInt64(measure);
        rs->GetValue(L"Quantity").ToDouble(quantity);
        const ado::Variant text = rs->GetValue(L"QuantityText");
        rows.push_back({static_cast<long>(food), quantity,
                        text.IsEmptyOrNull() ? std::wstring() : text.String(), static_cast<long>(measure)});
    }
    return rows;
}

TEST(RecipeItemCommandsJourney, ModifyCancelSubstituteAndPreviewInTheRecipeWindowThenSave)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CAppEnvironment env;
    CKorvanaApp app;
    InstallRecipeReport(app);
    ASSERT_TRUE(app.InitInstance()) << (env.messages.empty() ? "" : env.messages.front());
    auto* frame = dynamic_cast<CUlvoMainFrame*>(app.GetMainWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->resize(1400, 950);
    _ConnectionPtr connection = app.OpenDatabaseConnection(0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(ImportTextFile(korvana::test::SourcePath("/tests/fixtures/exchange/recipes.txt"), connection,
                               kImportReplace, true, nullptr));
    const auto keyOf = [&](int type, const std::wstring& name) {
        return QueryKey(connection, L"SELECT PrimaryKey AS N FROM BaseFoodName WHERE Type = " +
                                        std::to_wstring(type) + L" AND Description = '" + name + L"'");
    };
    const long recipe = keyOf(2, L"Apple butter");
    const long apples = keyOf(1, L"Apples, raw, with skin");
    const long butter = keyOf(1, L"Butter, salted");
    const long sugar = keyOf(1, L"Sugars, granulated");
    ASSERT_GT(recipe, 0);
    ASSERT_GT(apples, 0);
    ASSERT_GT(butter, 0);
    ASSERT_GT(sugar, 0);
    // The half tablespoon of butter refers to a food retired from the
    // database, whose substitute is the sugar.
    const long halfLine =
        QueryKey(connection, L"SELECT RecipeItemKey AS N FROM RecipeItem WHERE RecipeKey = " +
                                 std::to_wstring(recipe) + L" AND Quantity = 0.5");
    ASSERT_GT(halfLine, 0);
    connection->Execute(L"UPDATE RecipeItem SET ItemKey = ? WHERE RecipeItemKey = ?",
                        {ado::Variant::FromI4(kRetired), ado::Variant::FromI4(static_cast<int>(halfLine))});
    connection->Execute(L"INSERT INTO BaseFoodSubstitutions (RetiredPrimaryKey, SubstitutePrimaryKey) "
                        L"VALUES (?, ?)",
                        {ado::Variant::FromI4(kRetired), ado::Variant::FromI4(static_cast<int>(sugar))});

    // The dialogs run as the user meets them; the preview opens the sheet.
    mfc::SetDialogRunner({});
    CFoodlistDocumentReportHandler::SetItemPreviewer(&PreviewItemInSheet);

    EXPECT_EQ(app.OpenSelectedItems({CItemKey(static_cast<int>(recipe), 1, 2)}, 2), 1);
    QTest::qWait(300);
    auto* view = dynamic_cast<CRecipeReportView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CFoodlist& items = *view->GetItemsEditHandler().GetFoodlist();
    ASSERT_EQ(items.GetFoodlistItemCount(), 3);
    ASSERT_FALSE(items.GetFoodlistItem(2)->HasData()) << "the retired food cannot be loaded";
    CReportControl* list = view->GetReportControl();
    const auto clickRow = [&](int row) {
        const QRect cell = list->GetCellRect(list->GetRows()->GetAt(row), list->GetColumns()->GetAt(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::qWait(50);
    };

    // Escape after typing a quantity: the butter stays exactly as it was.
    clickRow(1);
    const ItemState butterBefore = StateOf(*items.GetFoodlistItem(1));
    EXPECT_EQ(butterBefore.quantity, "1");
    EXPECT_EQ(butterBefore.measure, kTablespoon);
    bool cancelled = false;
    WhenShown<CModifyFoodlistItemDialog>([&](CModifyFoodlistItemDialog& dialog) {
        auto* quantity = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MFI_QUANTITY"));
        quantity->setFocus();
        quantity->selectAll();
        QTest::keyClicks(quantity, QStringLiteral("3"));
        cancelled = true;
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QTest::keyClick(list, Qt::Key_Return);
    QTest::qWait(100);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(StateOf(*items.GetFoodlistItem(1)), butterBefore);
    EXPECT_FALSE(view->GetDocument()->IsModified());

    // "1 1/2" cup: the quantity typed, cup picked by its first letter, Enter.
    bool modified = false;
    WhenShown<CModifyFoodlistItemDialog>([&](CModifyFoodlistItemDialog& dialog) {
        ExpectControlsInside(&dialog);
        EXPECT_EQ(Control<QLineEdit>(&dialog, "IDC_MFI_NAME")->text(), QStringLiteral("Butter, salted"));
        auto* quantity = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MFI_QUANTITY"));
        auto* measure = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MFI_MEASURE"));
        quantity->setFocus();
        quantity->selectAll();
        QTest::keyClicks(quantity, QStringLiteral("1 1/2"));
        QTest::keyClick(quantity, Qt::Key_Tab);
        QTest::qWait(50);
        QTest::keyClicks(measure, QStringLiteral("c"));
        EXPECT_EQ(measure->text(), QStringLiteral("cup"));
        QTest::qWait(100);
        SaveShot(&dialog, QStringLiteral("recipe-window-modify-item"));
        modified = true;
        QTest::keyClick(measure, Qt::Key_Return);
    });
    QTest::keyClick(list, Qt::Key_Return);
    QTest::qWait(100);
    ASSERT_TRUE(modified);
    CFoodlistItem& edited = *items.GetFoodlistItem(1);
    EXPECT_EQ(edited.GetFoodlistItemKey(), butterBefore.itemKey);
    EXPECT_EQ(edited.GetKey(), butter);
    EXPECT_EQ(edited.GetAmountQuantity().GetText(), "1 1/2");
    EXPECT_EQ(edited.GetAmountMeasureKey(), kCup);
    // The butter's volume is known by its tablespoon (14.2 g): a cup is 16 of them.
    EXPECT_NEAR(edited.GetAmountWeight(0), 1.5 * 16 * 14.2, 1e-9) << "one and a half cups of butter";
    EXPECT_TRUE(view->GetDocument()->IsModified());
    ASSERT_EQ(list->GetSelectedRows()->GetCount(), 1);
    EXPECT_EQ(list->GetSelectedRows()->GetAt(0)->GetIndex(), 1) << "the modified row stays selected";

    // The retired line: "Substitute Found" names the sugar; Yes, then OK in
    // the modify dialog that follows.
    clickRow(2);
    std::string retiredText;
    std::string substituteText;
    WhenShown<CHandleSubstitutionDlg>([&](CHandleSubstitutionDlg& dialog) {
        ExpectControlsInside(&dialog);
        QTest::qWait(100);
        SaveShot(&dialog, QStringLiteral("recipe-window-substitute-found"));
        retiredText = dialog.findChild<QLabel*>(QStringLiteral("IDC_SUB_ORIGINAL"))->text().toStdString();
        substituteText =
            dialog.findChild<QLabel*>(QStringLiteral("IDC_SUB_SUBSTITUTE"))->text().toStdString();
        WhenShown<CModifyFoodlistItemDialog>([](CModifyFoodlistItemDialog& modify) {
            QTest::mouseClick(modify.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        });
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    });
    QTest::keyClick(list, Qt::Key_Return);
    QTest::qWait(100);
    EXPECT_EQ(retiredText, "Butter, salted");
    EXPECT_EQ(substituteText, "Sugars, granulated");
    CFoodlistItem& substituted = *items.GetFoodlistItem(2);
    EXPECT_EQ(substituted.GetKey(), sugar);
    EXPECT_TRUE(substituted.HasData());
    EXPECT_DOUBLE_EQ(substituted.GetAmountQuantity().GetValue(), 0.5);
    EXPECT_EQ(substituted.GetAmountMeasureKey(), kTablespoon);
    EXPECT_EQ(list->GetRows()->GetCount(), 3);

    // F2 previews the apples in their sheet, which changes nothing.
    clickRow(0);
    QString previewTitle;
    WhenShown<QWidget>([&](QWidget& sheet) {
        previewTitle = sheet.windowTitle();
        QTest::qWait(100);
        SaveShot(&sheet, QStringLiteral("recipe-window-preview-item"));
        sheet.close();
    });
    QTest::keyClick(list, Qt::Key_F2);
    QTest::qWait(100);
    EXPECT_EQ(previewTitle, QStringLiteral("Ingredient Information"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(items.GetFoodlistItem(0)->GetKey(), apples);
    SaveShot(frame, QStringLiteral("recipe-window-items-edited"));

    // Saved, and the stored rows read back.
    mfc::SetDialogRunner([&](mfc::CDialog& dialog) { env.dialogs.push_back(dialog.GetDialogTemplateId()); });
    env.messages.clear();
    ASSERT_TRUE(mfc::RouteCommand(frame, shell::ID_FILE_SAVE));
    QTest::qWait(200);
    EXPECT_EQ(env.messages, (std::vector<std::string>{"Recipe saved successfully."}));
    EXPECT_FALSE(view->GetDocument()->IsModified());
    const std::vector<StoredRow> stored = StoredRows(connection, recipe);
    ASSERT_EQ(stored.size(), 3U);
    EXPECT_EQ(stored[0].food, apples);
    EXPECT_EQ(stored[0].quantity, 2);
    EXPECT_EQ(stored[1], (StoredRow{butter, 1.5, L"1 1/2", kCup}));
    EXPECT_EQ(stored[2].food, sugar) << "the retired food is gone from the stored recipe";
    EXPECT_EQ(stored[2].quantity, 0.5);
    EXPECT_EQ(stored[2].measure, kTablespoon);

    CFoodlistDocumentReportHandler::SetItemPreviewer({});
    connection.reset();
    ExitJourneyProgram(app, frame);
}

} // namespace
