// The allergens, serving-information and ingredient-statement pages and the
// allergen description and edit-text dialogs, shown in a plain property
// sheet over a throw-away database.

#include "editors/AllergensPage.h"
#include "editors/EditTextDialog.h"
#include "editors/IngredientStatementPage.h"
#include "editors/ServingInfoPages.h"
#include "tests/foodpages/EditorsFixture.h"
#include "tests/labelmodel/LabelFixture.h"

#include "app/AllergenTreeCtrls.h"
#include "foundation/errors/ErrorHandler.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "labeldialogs/StatementList.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/toolkit/PropertyGrid.h"
#include "resources/resource.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

using editors_test::EditorsDatabase;
using label_test::CTestLabel;

namespace {

// Shows the page in a sheet of its own, runs the body, leaves with OK.
void InSheet(mfc::CPropertyPage& page, const std::function<void()>& body, bool cancel = false)
{
    mfc::CPropertySheet sheet("Edit");
    sheet.AddPage(&page);
    // DoModal hands the sheet to this runner in place of a user, so the body runs while the page
    // is up. The runner does not look at which dialog it gets: a page that opens a second dialog
    // would run the body again, so such tests set a runner of their own.
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        body();
        // A fatal assertion inside the body only returns from the body, so the button is still
        // pressed and the sheet still closes.
        sheet.PressButton(cancel ? mfc::PSBTN_CANCEL : mfc::PSBTN_OK);
    });
    sheet.DoModal();
    // The runner refers to locals of this function and must be gone before they are.
    mfc::SetDialogRunner({});
}

// Saves a picture of the whole window the widget sits in, but only when the environment variable
// names a folder. The result of the save is not looked at, so pictures cannot fail a test.
void Shot(QWidget* widget, const char* name)
{
    if (const QString folder = qEnvironmentVariable("KORVANA_GUI_SHOTS"); !folder.isEmpty())
        widget->window()->grab().save(folder + QLatin1Char('/') + QLatin1String(name) +
                                      QStringLiteral(".png"));
}

// The empty class gives these tests a suite name of their own, which the registration at the end
// of the file needs.
class FoodPagesTest : public EditorsDatabase
{
};

TEST_P(FoodPagesTest, AllergenTicksReachTheFoodAndClearAllClearsThemWithoutAsking)
{
    auto food = NewIngredient("Peanut cookie", 30);
    // Set before the page is made, so that the tree has a tick to take over from the food.
    food->SetGroupFlag(406, true);
    int modified = 0;
    CAllergensGroupsPageXTP page(false, food.get(), [this] { return conn_; });
    page.SetModifiedHandler([&] { ++modified; });
    InSheet(page, [&] {
        const std::vector<int>& keys = page.GetAllergenKeys();
        ASSERT_GE(keys.size(), 9u);
        CSelectAllergensTreeCtrl* tree = page.GetTree();
        EXPECT_TRUE(tree->IsKeyChecked(406));
        // The tree starts with the food's own flags (a new food carries the
        // major allergens until they are cleared).
        for (int key : keys)
            EXPECT_EQ(tree->IsKeyChecked(key), food->GetGroupFlag(key)) << key;
        // The toggle below can only prove that it sets the flag if the flag is off to begin with.
        EXPECT_FALSE(food->GetGroupFlag(410));
        QTreeWidgetItem* leaf = tree->FindItemByKey(410);
        ASSERT_NE(leaf, nullptr);
        tree->ToggleCheck(leaf);
        // The food changes at once, while the sheet is still open, and not only on OK.
        EXPECT_TRUE(food->GetGroupFlag(410));
        EXPECT_EQ(modified, 1);
        // The space bar on an allergen does what a press on its box does:
        // the food changes and the page counts the change, both ways.
        const int spaced = keys.front() != 410 ? keys.front() : keys.back();
        // This key differs from 410, so the space bar is tried on an allergen the toggle has not
        // touched. Whether it starts ticked is not assumed; the state is kept in before and
        // compared with.
        QTreeWidgetItem* other = tree->FindItemByKey(spaced);
        ASSERT_NE(other, nullptr);
        tree->setFocus();
        // The key press is meant for the current item, so that has to be set first.
        tree->setCurrentItem(other);
        const bool before = food->GetGroupFlag(spaced);
        QTest::keyClick(tree, Qt::Key_Space);
        EXPECT_NE(food->GetGroupFlag(spaced), before);
        EXPECT_EQ(tree->IsKeyChecked(spaced), food->GetGroupFlag(spaced));
        EXPECT_EQ(modified, 2);
        QTest::keyClick(tree, Qt::Key_Space);
        EXPECT_EQ(food->GetGroupFlag(spaced), before);
        EXPECT_EQ(modified, 3);
        Shot(&page, "allergens-page");
        page.findChild<QPushButton*>("IDC_ALLERGENS_CLEAR")->click();
        for (int key : keys)
            EXPECT_FALSE(food->GetGroupFlag(key)) << key;
        EXPECT_EQ(tree->GetCheckedCount(), 0);
        // The count so far is one for the toggle, two for the space bar and one for Clear, which
        // counts once however many flags it takes away; at least 406 and 410 were set.
        EXPECT_EQ(modified, 4);
    });
    EXPECT_TRUE(messages_.empty());

    // Clear has removed the other flags, so 410 is the only listed allergen the read-only page
    // should show ticked.
    food->SetGroupFlag(410, true);
    CAllergensGroupsPageXTP readOnly(true, food.get(), [this] { return conn_; });
    InSheet(readOnly, [&] {
        EXPECT_TRUE(readOnly.GetTree()->IsKeyChecked(410));
        EXPECT_FALSE(readOnly.GetTree()->IsKeyChecked(403));
        EXPECT_FALSE(readOnly.GetTree()->isEnabled());
        EXPECT_FALSE(readOnly.findChild<QPushButton*>("IDC_ALLERGENS_CLEAR")->isEnabled());
    });
}

// Without the database the page says so, once, in place of the tree, offers
// no Clear All Allergens and changes nothing in the food; shown again once
// the database answers, it reads the tree and offers it.
TEST_P(FoodPagesTest, AllergensThatCouldNotBeReadAreSaidNotShownBlankAndReadWhenShownAgain)
{
    auto food = NewIngredient("Peanut cookie", 30);
    food->SetGroupFlag(406, true);
    std::vector<std::string> said;
    CErrorHandler& reporter = GetApplicationServices().GetErrorHandler();
    // The collector replaces the display of a reporter that is shared with other code and writes
    // into a local vector, so it has to be taken off again before the test ends.
    reporter.SetDisplay([&said](const CErrorMessage& message) { said.push_back(message.headline); });
    // Starts as null, and the page's function refers to this variable. Assigning conn_ further
    // down therefore changes what the page gets the next time it asks, without making a new page.
    _ConnectionPtr connection;
    int modified = 0;
    CAllergensGroupsPageXTP page(false, food.get(), [&connection] { return connection; });
    page.SetModifiedHandler([&] { ++modified; });
    InSheet(page, [&] {
        EXPECT_FALSE(page.IsTreeRead());
        EXPECT_FALSE(page.GetTree()->isVisible());
        EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("allergensUnread"))->isVisible());
        auto* clear = page.findChild<QPushButton*>("IDC_ALLERGENS_CLEAR");
        EXPECT_FALSE(clear->isEnabled());
        // Called directly because the disabled button would swallow a click. The command itself
        // must also refuse, or it would clear flags the user never saw.
        page.OnClearAllAllergens();
        EXPECT_TRUE(food->GetGroupFlag(406));
        EXPECT_EQ(modified, 0);
        EXPECT_EQ(said, std::vector<std::string>{"Failed to read the allergens."});

        connection = conn_;
        // Stands for the page being shown again, which is when the second reading is tried.
        ASSERT_TRUE(page.OnSetActive());
        EXPECT_TRUE(page.IsTreeRead());
        EXPECT_TRUE(page.GetTree()->isVisible());
        EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("allergensUnread"))->isVisible());
        EXPECT_TRUE(clear->isEnabled());
        // The flag set before the failed reading is still there and is now shown as a tick, so the
        // failure lost nothing.
        EXPECT_TRUE(page.GetTree()->IsKeyChecked(406));
        clear->click();
        EXPECT_FALSE(food->GetGroupFlag(406));
        EXPECT_EQ(modified, 1);
    });
    reporter.SetDisplay({});
    reporter.ClearAll();
    // The later, successful reading must not have added a second report.
    EXPECT_EQ(said.size(), 1u);
    EXPECT_TRUE(messages_.empty());
}

TEST_P(FoodPagesTest, AllergenDescriptionNeedsAText)
{
    CEditAllergenDescriptionDialog dialog("French", "Lait", nullptr);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        EXPECT_EQ(dialog.findChild<QLabel*>("IDC_ALLERGEN_DESCRIPTION_PROMPT")->text(),
                  QStringLiteral("Edit the Description for the French language"));
        auto* edit = dialog.findChild<QLineEdit*>("IDC_ALLERGEN_DESCRIPTION");
        EXPECT_EQ(edit->text(), QStringLiteral("Lait"));
        Shot(&dialog, "allergen-description");
        edit->clear();
        dialog.OnOK();
        // -1 means that no result has been set yet: OnOK with an empty text gives its message and
        // returns without ending the dialog. The second OnOK, with a text, is the one that ends
        // DoModal with IDOK.
        EXPECT_EQ(dialog.GetModalResult(), -1) << "the dialog stays open";
        edit->setText(QStringLiteral(" Lait entier "));
        dialog.OnOK();
    });
    EXPECT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(messages_, (std::vector<std::string>{"Must supply a description"}));
    // The spaces at both ends are kept; the text is not trimmed.
    EXPECT_EQ(dialog.GetDescription(), " Lait entier ");
}

TEST(ServingInfoPages, TextsOfThePrimaryLanguageAreStoredAsTyped)
{
    struct Case
    {
        const char* what;
        // A function and not a finished store, because the list's entries are copied into the
        // vector and a unique_ptr cannot be copied. Each label also gets a store of its own this
        // way.
        std::function<std::unique_ptr<CLabelOptionStore>()> options;
        int language;
    };
    const std::vector<Case> cases{
        {"US label in English", [] { return std::make_unique<CLabelOptionUSAdult>(); }, 1},
        {"Mexican label in Spanish", [] { return std::make_unique<CLabelOptionMXAdult>(); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestLabel label(c.options());
        // The primary language comes from the option store, and the texts below are set under it,
        // so a mismatch ends the test here.
        ASSERT_EQ(label.GetPrimaryLanguage(), c.language);
        label.SetServingSize("1 bar", c.language);
        label.SetServingsPerContainer("About 6", c.language);
        // Gives another language a text too: language 2 for the English label, language 1 for the
        // Spanish one. It must come through unchanged, which shows that the page writes to the
        // primary language alone.
        label.SetServingSize("other", c.language == 1 ? 2 : 1);
        CRecipeLabelServingInfoPageXTP page(IDD_LABEL_SERVING_INFO_PAGE, 0, &label, false);
        InSheet(page, [&] {
            auto* size = page.findChild<QLineEdit*>("IDC_SERVING_HOUSEHOLD");
            EXPECT_EQ(size->text(), QStringLiteral("1 bar"));
            size->setText(QStringLiteral("  2 bars (60 g) "));
            // The click toggles the box, so the final check for hidden grams also relies on a new
            // label starting with the box off.
            page.findChild<QCheckBox*>("IDC_SERVING_HIDE_GRAMS")->click();
            EXPECT_TRUE(page.IsModified());
            Shot(&page, "label-serving-information");
        });
        // Read after the sheet has closed with OK. The spaces around the text must survive, and
        // the servings per container, which nobody edited, must come back as they were.
        EXPECT_EQ(label.GetServingSize(c.language), "  2 bars (60 g) ");
        EXPECT_EQ(label.GetServingsPerContainer(c.language), "About 6");
        EXPECT_EQ(label.GetServingSize(c.language == 1 ? 2 : 1), "other");
        EXPECT_TRUE(label.GetHideGramWeight());
    }
    // Read-only: disabled, and leaving still writes the texts back unchanged.
    CTestLabel label;
    label.SetServingSize("1 cup", 1);
    CRecipeLabelServingInfoPageXTP page(IDD_LABEL_SERVING_INFO_PAGE, 0, &label, true);
    InSheet(page, [&] { EXPECT_FALSE(page.findChild<QLineEdit*>("IDC_SERVING_HOUSEHOLD")->isEnabled()); });
    EXPECT_EQ(label.GetServingSize(1), "1 cup");
}

TEST(ServingInfoPages, LanguagePageHoldsItsTextsWithinTheirLimit)
{
    CServingInfoLanguagePage page(true, 10044);
    // The public fields are the page's way in and out: they are filled before the sheet opens, and
    // read again after OK.
    page.m_servingSize = "1 tasse";
    page.m_alternateHeading = "Par portion";
    InSheet(page, [&] {
        EXPECT_EQ(page.GetCaption(), "French");
        auto* heading = page.findChild<QPlainTextEdit*>("IDC_SERVING_LANGUAGE_HEADING");
        EXPECT_TRUE(heading->isVisible());
        auto* size = page.findChild<QPlainTextEdit*>("IDC_SERVING_LANGUAGE_SIZE");
        EXPECT_EQ(size->toPlainText(), QStringLiteral("1 tasse"));
        // Fills the edit with exactly 100 characters, so that the next one typed is the first past
        // the limit. The cursor has to go to the end, since setting the text leaves it at the
        // start.
        size->setPlainText(QString(100, QLatin1Char('x')));
        size->moveCursor(QTextCursor::End);
        QTest::keyClicks(size, QStringLiteral("y"));
        EXPECT_EQ(size->toPlainText(), QString(100, QLatin1Char('x')));
        Shot(&page, "serving-language-page");
    });
    EXPECT_EQ(page.m_servingSize, std::string(100, 'x'));
    EXPECT_EQ(page.m_alternateHeading, "Par portion");
    // Made without arguments, the page hides the heading edit.
    CServingInfoLanguagePage plain;
    InSheet(plain, [&] {
        EXPECT_FALSE(plain.findChild<QPlainTextEdit*>("IDC_SERVING_LANGUAGE_HEADING")->isVisible());
    });
}

TEST(EditTextDialog, LimitRefusesTheCharacterPastIt)
{
    // The item supplies both the window title and the starting text. With 99 characters and a
    // limit of 100, the typed "b" still fits as the 100th and the "c" is refused, so both sides of
    // the limit are tried.
    CXTPPropertyGridItem item(QStringLiteral("Footnote"), QString(99, QLatin1Char('a')));
    CEditTextDialog dialog(nullptr, &item);
    dialog.SetMaxLength(100);
    mfc::SetDialogRunner([&](mfc::CDialog&) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Footnote"));
        auto* edit = dialog.findChild<QPlainTextEdit*>("IDC_EDIT_TEXT");
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, QStringLiteral("bc"));
        Shot(&dialog, "edit-text");
        dialog.OnOK();
    });
    EXPECT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(dialog.GetText(), QString(99, QLatin1Char('a')) + QStringLiteral("b"));
}

// Adds a stored food whose row links statement 50, and the services through which the page reaches
// the connection and the settings. Tests compare the key held by the food in memory with
// StoredLink, which reads the table; the two may differ between a change and the next save.
class StatementPageTest : public EditorsDatabase
{
protected:
    void SetUp() override
    {
        EditorsDatabase::SetUp();
        if (IsSkipped())
            return;
        CPersist::RegisterDatabaseProcedures();
        // One statement is several rows under the same key, one for each language.
        for (const auto& [language, name, text] : std::vector<std::tuple<long, std::wstring, std::wstring>>{
                 {1, L"Granola", L"Oats, honey"}, {3, L"Granola", L"Avena, miel"}})
            conn_->Execute(
                L"INSERT INTO BaseFoodIngredientStatement (IngStmtKey, LanguageEnum, IngStmtAltName, "
                L"IngStmtText, UserAdded) VALUES (?, ?, ?, ?, ?)",
                {ado::Variant::FromI4(50), ado::Variant::FromI4(static_cast<std::int32_t>(language)),
                 ado::Variant::FromString(name), ado::Variant::FromString(text),
                 ado::Variant::FromBool(true)});
        food_ = NewIngredient("Granola", 30);
        std::string error;
        // The order matters: the first save gives the food a row, loading puts statement 50 into
        // the food in memory, and the second save writes that link into the row.
        ASSERT_EQ(food_->SaveToDB(conn_, error), 0) << error;
        ASSERT_EQ(food_->LoadIngredientStatement(conn_, 50, error), 0) << error;
        ASSERT_EQ(food_->SaveToDB(conn_, error), 0) << error;
        // With French off and Spanish on, the tests expect two tabs, matching the two languages
        // stored above.
        preferences_.ShowFrench = 0;
        preferences_.ShowSpanish = 1;
        // The services refer to members of the fixture, so pages using them must not outlive the
        // test.
        services_.openConnection = [this] { return conn_; };
        services_.preferences = &preferences_;
        services_.itemPermission = [](_ConnectionPtr, long) { return 2; };
    }
    // The statement key the food's stored row links.
    std::int64_t StoredLink()
    {
        // Asks the table and not the food, so a change that has not been saved does not show here.
        _RecordsetPtr rs = conn_->Query(L"SELECT IngStmtKey FROM BaseFoodName WHERE PrimaryKey = ?",
                                        {ado::Variant::FromI4(food_->GetKey())});
        std::int64_t linked = -1;
        rs->GetValue(L"IngStmtKey").ToInt64(linked);
        return linked;
    }
    std::unique_ptr<CBaseFoodInterface> food_;
    CStatementServices services_;
};

TEST_P(StatementPageTest, TabsShowTheStoredLanguagesAndClearAsksFirst)
{
    CIngredientIngrStmtPage page(false, 0, food_.get(), services_);
    InSheet(page, [&] {
        auto* tabs = page.findChild<QTabBar*>("IDC_STATEMENT_PAGE_TABS");
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Spanish"));
        auto* text = page.findChild<QPlainTextEdit*>("IDC_STATEMENT_PAGE_TEXT");
        EXPECT_EQ(text->toPlainText(), QStringLiteral("Oats, honey"));
        // The text edit is shared by the tabs; changing the tab replaces what it shows.
        tabs->setCurrentIndex(1);
        EXPECT_EQ(text->toPlainText(), QStringLiteral("Avena, miel"));
        EXPECT_EQ(page.findChild<QLineEdit*>("IDC_STATEMENT_PAGE_ALT_NAME")->text(),
                  QStringLiteral("Granola"));
        Shot(&page, "ingredient-statement-page");
        // First No, which must leave key 50 in place, then Yes, which must clear it. Each Clear
        // asks once, hence the two messages counted after the sheet closes.
        answer_ = mfc::IDNO;
        page.OnClear();
        EXPECT_EQ(food_->GetIngredientStatementKey(), 50);
        answer_ = mfc::IDYES;
        page.OnClear();
        // Just a key that is not positive is asked for, so the check does not tie itself to one
        // value for "no statement".
        EXPECT_LE(food_->GetIngredientStatementKey(), 0);
        EXPECT_TRUE(text->toPlainText().isEmpty());
        EXPECT_TRUE(page.IsModified());
    });
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0],
              "All custom ingredient statement information will be removed.\nDo you want to continue ?");
    // The save removes the statement that no food uses any more, its
    // languages' rows with it.
    std::string error;
    ASSERT_EQ(food_->SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(StoredLink(), -1);
    _RecordsetPtr rows =
        conn_->Query(L"SELECT COUNT(*) AS N FROM BaseFoodIngredientStatement WHERE IngStmtKey = ?",
                     {ado::Variant::FromI4(50)});
    // A count is never negative, so -1 left over here would mean that the value was not read, and
    // could not pass for 0.
    std::int64_t left = -1;
    rows->GetValue(L"N").ToInt64(left);
    EXPECT_EQ(left, 0);
    // Nothing stored any more: Clear asks nothing and changes nothing.
    CIngredientIngrStmtPage again(false, 0, food_.get(), services_);
    // answer_ is still Yes, so a question would be let through, but it would also add a third
    // message and fail the count below.
    InSheet(again, [&] { again.OnClear(); });
    EXPECT_EQ(messages_.size(), 2u);

    CIngredientIngrStmtPage readOnly(true, 0, food_.get(), services_);
    InSheet(readOnly, [&] {
        for (const char* name :
             {"IDC_STATEMENT_PAGE_EDIT", "IDC_STATEMENT_PAGE_SELECT", "IDC_STATEMENT_PAGE_CLEAR"})
            EXPECT_FALSE(readOnly.findChild<QPushButton*>(name)->isEnabled()) << name;
        // No check follows; changing the tab on a page without a statement only has to run
        // through.
        readOnly.findChild<QTabBar*>("IDC_STATEMENT_PAGE_TABS")->setCurrentIndex(1);
    });
}

TEST_P(StatementPageTest, SelectLinksTheChosenStatementAndShowsIt)
{
    conn_->Execute(L"INSERT INTO BaseFoodIngredientStatement (IngStmtKey, LanguageEnum, IngStmtAltName, "
                   L"IngStmtText, UserAdded) VALUES (?, 1, ?, ?, ?)",
                   {ado::Variant::FromI4(60), ado::Variant::FromString(L"Muesli"),
                    ado::Variant::FromString(L"Oats, nuts"), ado::Variant::FromBool(true)});
    CIngredientIngrStmtPage page(false, 0, food_.get(), services_);
    // InSheet will not do here, because Select opens a second dialog and both come to the same
    // runner.
    mfc::CPropertySheet sheet("Edit Ingredient");
    sheet.AddPage(&page);
    std::vector<std::string> opened;
    // The runner is entered twice, one call inside the other: the click on Select in the sheet's
    // call opens the selection dialog, which calls the runner again. That inner call has ended
    // when the click returns, so the new text can be checked right after it.
    mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
        opened.push_back(dialog.windowTitle().toStdString());
        // The two calls are told apart by the dialog's address, not by its title.
        if (&dialog == &sheet) {
            page.findChild<QPushButton*>("IDC_STATEMENT_PAGE_SELECT")->click();
            EXPECT_EQ(page.findChild<QPlainTextEdit*>("IDC_STATEMENT_PAGE_TEXT")->toPlainText(),
                      QStringLiteral("Oats, nuts"));
            EXPECT_TRUE(page.IsModified());
            sheet.PressButton(mfc::PSBTN_OK);
            return;
        }
        // The selection dialog: the statement of key 60, chosen by a double click.
        auto* list = dialog.findChild<QTreeWidget*>("IDC_IS_LIST");
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            // The row is found by its key, so the order in which the list shows the statements
            // does not matter.
            if (StatementRowKey(list->topLevelItem(i)) == 60) {
                // The rectangle is in the coordinates of the viewport, so the mouse events must go
                // to the viewport and not to the list itself.
                const QPoint at = list->visualItemRect(list->topLevelItem(i)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            }
        }
    });
    sheet.DoModal();
    mfc::SetDialogRunner({});
    // The sheet and the selection dialog, with nothing else opened on the way.
    EXPECT_EQ(opened.size(), 2u);
    // OK on the sheet has changed the food in memory to 60, while its row still says 50 until
    // SaveToDB runs.
    EXPECT_EQ(food_->GetIngredientStatementKey(), 60);
    EXPECT_EQ(StoredLink(), 50) << "the stored row waits for the item's save";
    std::string error;
    ASSERT_EQ(food_->SaveToDB(conn_, error), 0) << error;
    EXPECT_EQ(StoredLink(), 60) << "the save links the chosen statement";
}

// Select and Clear (and Edit, through the same commands) change the working
// copy only: leaving the editor without saving keeps the stored link.
TEST_P(StatementPageTest, NothingIsStoredBeforeTheItemIsSaved)
{
    conn_->Execute(L"INSERT INTO BaseFoodIngredientStatement (IngStmtKey, LanguageEnum, IngStmtAltName, "
                   L"IngStmtText, UserAdded) VALUES (?, 1, ?, ?, ?)",
                   {ado::Variant::FromI4(60), ado::Variant::FromString(L"Muesli"),
                    ado::Variant::FromString(L"Oats, nuts"), ado::Variant::FromBool(true)});
    // The key the working copy should hold after each button: -1 stands for no statement, 60 for
    // the chosen one.
    const struct
    {
        const char* button;
        long workingKey;
    } cases[] = {{"IDC_STATEMENT_PAGE_CLEAR", -1}, {"IDC_STATEMENT_PAGE_SELECT", 60}};
    for (const auto& c : cases) {
        // Each case works on a fresh copy, so food_ keeps statement 50 and the second case does
        // not start from what the first one cleared.
        std::unique_ptr<CBaseFoodInterface> working = food_->Clone();
        ASSERT_TRUE(working);
        CIngredientIngrStmtPage page(false, 0, working.get(), services_);
        mfc::CPropertySheet sheet("Edit Ingredient");
        sheet.AddPage(&page);
        // Clear asks before it acts, and would change nothing without a Yes.
        answer_ = mfc::IDYES;
        mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
            if (&dialog == &sheet) {
                page.findChild<QPushButton*>(c.button)->click();
                EXPECT_TRUE(page.IsModified()) << c.button;
                // Leaves by Cancel, and nothing here calls SaveToDB, so the row must be untouched
                // even though the page counts as modified.
                sheet.PressButton(mfc::PSBTN_CANCEL);
                return;
            }
            auto* list = dialog.findChild<QTreeWidget*>("IDC_IS_LIST");
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                if (StatementRowKey(list->topLevelItem(i)) == 60) {
                    const QPoint at = list->visualItemRect(list->topLevelItem(i)).center();
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                }
            }
        });
        sheet.DoModal();
        // The page and the sheet belong to this round of the loop, and the runner refers to them,
        // so it is removed before they go.
        mfc::SetDialogRunner({});
        // Turns each key that is not positive into -1, so the cleared case compares equal
        // whichever such value the copy holds.
        EXPECT_EQ(working->GetIngredientStatementKey() > 0 ? working->GetIngredientStatementKey() : -1,
                  c.workingKey)
            << c.button;
        EXPECT_EQ(StoredLink(), 50) << c.button << ": the stored link is kept";
    }
}

// Tests written with TEST_P do not run until their suite is registered with parameters. The plain
// TEST cases above need no database, so they are not listed and run once.
KORVANA_ON_BOTH_BACKENDS(FoodPagesTest);
KORVANA_ON_BOTH_BACKENDS(StatementPageTest);

} // namespace
