// Editing a recipe's items on the real display: the user opens "Modify
// Foodlist Item" on the milk, types 3 and cancels (the milk stays as it
// was), then types "1 1/2", picks "cup" from the measure list by its first
// letter and presses Enter; an item whose food was retired from the database
// offers its substitute, which the user takes for this recipe.

#include "GuiShots.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "platform/mfc/Dialog.h"
#include "reports/framework/FoodlistDocumentReportHandler.h"
#include "reports/framework/HandleSubstitutionDlg.h"
#include "reports/framework/ModifyFoodlistItemDialog.h"
#include "tests/reports/framework/ReportPreferencesScope.h"
#include "tests/reports/framework/StoredRecipes.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace reports_test;

namespace {

// Runs a report handler's ModifySelectedItem on a recipe that was saved, altered by SQL and loaded
// again, and plays the user in the dialogs it opens. That call blocks while its dialog is up, so
// each WhenShown must be armed before it; the timer then finds the dialog and runs the step that
// closes it. Item 0 refers to a food that has only a substitution entry, while item 1 is ordinary
// milk. One handler serves the whole test, so its modified flag is followed from the cancelled
// edit to the last change.
constexpr int kRetired = 1999999; // a maker's food no longer in the database
constexpr int kCup = 3;

// Polls every 20 ms until the active modal widget is an exposed Dialog, then runs the step once.
// The timer lives on the heap and disposes of itself, as this function returns long before the
// dialog opens.
template <typename Dialog>
void WhenShown(const std::function<void(Dialog&)>& step)
{
    auto* poll = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // Everything is captured by value because the locals of WhenShown are gone by the first tick.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, started, step] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || !QTest::qWaitForWindowExposed(dialog)) {
            // After eight seconds the polling ends quietly without running the step, so a test
            // that needs to know sets a flag in its step, as offered does below.
            if (started->elapsed() > 8000)
                poll->deleteLater();
            return;
        }
        // Must come before the step: the step runs event loops of its own, and a timer still
        // ticking there could find the same dialog and start the step again.
        poll->stop();
        poll->deleteLater();
        QTest::qWait(50);
        step(*dialog);
    });
    poll->start(20);
}

// The smallest handler that can edit a recipe: it hands out the recipe's own foodlist and item
// factory. It only refers to the recipe, which must outlive it.
class RecipeHandler : public CFoodlistDocumentReportHandler
{
public:
    explicit RecipeHandler(CBaseFoodInterface& recipe) : recipe_(recipe) {}
    CFoodlist* GetFoodlist() override { return recipe_.GetFoodlist(); }
    CFoodlistItemFactory* GetItemFactory() override { return &recipe_.GetFoodlist()->GetItemFactory(); }

private:
    CBaseFoodInterface& recipe_;
};

class FoodlistItemsJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        db_ = std::make_unique<korvana::test::TestDatabase>(korvana::test::Backend::SQLite);
        stored.Open(db_->Connect());
        prefs = std::make_unique<ReportPreferencesScope>();
        // The apple line is made to refer to a retired food whose substitute
        // is the almonds.
        std::unique_ptr<CRecipe> recipe = stored.Make("Apple bowl", {{kApple, 200}, {kMilk, 120}}, 160);
        std::string error;
        // The recipe has to be stored first, because the statement below rewrites saved rows. It
        // changes each RecipeItem row that holds the apple key, whichever recipe the row belongs
        // to.
        ASSERT_EQ(recipe->SaveToDB(stored.conn, error), 0) << error;
        stored.conn->Execute(L"UPDATE RecipeItem SET ItemKey = ? WHERE ItemKey = ?",
                             {ado::Variant::FromI4(kRetired), ado::Variant::FromI4(kApple)});
        stored.conn->Execute(L"INSERT INTO BaseFoodSubstitutions (RetiredPrimaryKey, SubstitutePrimaryKey) "
                             L"VALUES (?, ?)",
                             {ado::Variant::FromI4(kRetired), ado::Variant::FromI4(kAlmonds)});
        // Loaded only after both statements, so the object in memory carries the retired key at
        // index 0.
        loaded = stored.Load(recipe->GetKey(), CRecipe::kDataType);
        ASSERT_NE(loaded, nullptr);
        handler = std::make_unique<RecipeHandler>(*loaded);
        handler->SetConnection(stored.conn);
    }
    void TearDown() override
    {
        // Released from user to used: the handler refers to the loaded recipe, and the stored
        // connection belongs to the database dropped last.
        handler.reset();
        loaded.reset();
        prefs.reset();
        stored.Close();
        db_.reset();
    }
    // Looks the item up on each call, so a check after an edit sees whatever object now stands at
    // that index, even if the edit replaced it.
    CFoodlistItem& Item(int index) { return *loaded->GetFoodlist()->GetFoodlistItem(index); }

    std::unique_ptr<korvana::test::TestDatabase> db_;
    StoredRecipes stored;
    std::unique_ptr<ReportPreferencesScope> prefs;
    std::unique_ptr<CBaseFoodInterface> loaded;
    std::unique_ptr<RecipeHandler> handler;
};

TEST_F(FoodlistItemsJourney, ModifyWithAFractionCancelKeepsTheItemAndARetiredFoodTakesItsSubstitute)
{
    CFoodlistItem* milk = &Item(1);
    // Kept from before the edits, to show later that the changed line is still the same foodlist
    // item.
    const int milkKey = milk->GetFoodlistItemKey();

    // Cancel after typing: nothing changes.
    WhenShown<CModifyFoodlistItemDialog>([](CModifyFoodlistItemDialog& dialog) {
        auto* quantity = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MFI_QUANTITY"));
        quantity->setFocus();
        quantity->selectAll();
        QTest::keyClicks(quantity, QStringLiteral("3"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // False reports the cancel. The same pointer, amount and measure must still be there, and the
    // handler must not count as modified.
    EXPECT_FALSE(handler->ModifySelectedItem(*milk));
    EXPECT_EQ(&Item(1), milk);
    EXPECT_DOUBLE_EQ(milk->GetAmountQuantity().GetValue(), 120);
    EXPECT_EQ(milk->GetAmountMeasureKey(), kGram);
    EXPECT_FALSE(handler->IsModified());

    // "1 1/2" cup, picked from the list by its first letter, Enter for OK.
    bool listShown = false;
    WhenShown<CModifyFoodlistItemDialog>([&](CModifyFoodlistItemDialog& dialog) {
        ExpectControlsInside(&dialog);
        auto* quantity = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MFI_QUANTITY"));
        auto* measure = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MFI_MEASURE"));
        quantity->setFocus();
        quantity->selectAll();
        QTest::keyClicks(quantity, QStringLiteral("1 1/2"));
        // The item validates already, so OK is the default button now.
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("IDOK"))->isDefault());
        // Tab moves the focus to the measure edit, and the short wait gives the list time to
        // appear before it is examined.
        QTest::keyClick(quantity, Qt::Key_Tab);
        QTest::qWait(50);
        EXPECT_EQ(QApplication::focusWidget(), measure);
        CMeasureUnitsList* list = dialog.GetMeasureList();
        listShown = list->isVisible();
        // The list's position is compared in screen coordinates, so the edit's right edge is
        // mapped to global first; the list must begin to the right of it.
        EXPECT_GT(list->geometry().left(), measure->mapToGlobal(QPoint(measure->width(), 0)).x());
        QTest::keyClicks(measure, QStringLiteral("c"));
        EXPECT_EQ(measure->text(), QStringLiteral("cup"));
        QTest::qWait(50);
        SaveShot(&dialog, QStringLiteral("modify-foodlist-item"));
        SaveShot(list, QStringLiteral("modify-foodlist-item-measures"));
        // Return reaches OK through the default button, which was checked above, and so closes the
        // dialog.
        QTest::keyClick(measure, Qt::Key_Return);
    });
    EXPECT_TRUE(handler->ModifySelectedItem(*milk));
    EXPECT_TRUE(listShown) << "the measure list shows beside the edit";
    EXPECT_EQ(Item(1).GetFoodlistItemKey(), milkKey);
    // The amount keeps the fraction as typed rather than turning it into 1.5.
    EXPECT_EQ(Item(1).GetAmountQuantity().GetText(), "1 1/2");
    EXPECT_EQ(Item(1).GetAmountMeasureKey(), kCup);
    // At about 244 g a cup, one and a half cups come to 366 g; a single cup or the old 120 g would
    // fail.
    EXPECT_GT(Item(1).GetAmountWeight(0), 300) << "one and a half cups of milk";

    // The retired apple: "Substitute Found", Yes, then the almonds at the
    // apple's amount.
    ASSERT_FALSE(Item(0).HasData());
    bool offered = false;
    WhenShown<CHandleSubstitutionDlg>([&](CHandleSubstitutionDlg& dialog) {
        offered = true;
        ExpectControlsInside(&dialog);
        SaveShot(&dialog, QStringLiteral("substitute-found"));
        EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("IDC_SUB_SUBSTITUTE"))->text().indexOf("almonds"),
                  -1);
        // Armed inside the step and before the click, because accepting the substitute leads
        // straight on to the modify dialog, which also needs someone to press OK.
        WhenShown<CModifyFoodlistItemDialog>([](CModifyFoodlistItemDialog& modify) {
            QTest::mouseClick(modify.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        });
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    });
    EXPECT_TRUE(handler->ModifySelectedItem(Item(0)));
    EXPECT_TRUE(offered);
    // The food has changed, while the 200 below is still the amount of the apple line.
    EXPECT_EQ(Item(0).GetKey(), kAlmonds);
    EXPECT_TRUE(Item(0).HasData());
    EXPECT_DOUBLE_EQ(Item(0).GetAmountQuantity().GetValue(), 200);
    EXPECT_TRUE(handler->IsModified());
}

} // namespace
