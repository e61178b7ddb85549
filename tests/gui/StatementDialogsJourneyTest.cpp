// The statement dialogs on the real display. Two foods share one stored
// ingredient statement; the user edits it through the first and keeps the
// change to that food ("Update &One"): the first food gets a statement of its
// own with the new text, the second keeps the old one, and a recipe of both
// declares each food's own statement on its label. Every statement dialog is
// also shown once, to look at and to check that its controls fit.

#include "GuiShots.h"
#include "tests/support/SourceTree.h"

#include "database/DatabaseBuilder.h"
#include "foodmodel/AllergenStatement.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Recipe.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/IngredientStatements.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "labeldialogs/ASEditRecipe.h"
#include "labeldialogs/AllergenDialog.h"
#include "labeldialogs/ExportStmtDialogs.h"
#include "labeldialogs/FoodStatementCommands.h"
#include "labeldialogs/ISEdit.h"
#include "labeldialogs/ISSelectDialog.h"
#include "labeldialogs/ISSharedDialogs.h"
#include "labeldialogs/IngredientStatementDialog.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/statements/IngredientStatement.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/PrintDialog.h"
#include "refdata/lookups/GroupTrees.h"
#include "settings/Preferences.h"
#include "tests/foodmodel/StoredMeasures.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// This number and kSugar's are BaseFoodName primary keys in the SQL below and also stand as
// literals in the JSON that LabelStatements writes, so a change here has to be made there too.
constexpr int kApple = 9003;  // "Apples, raw, with skin" of the fixture
constexpr int kSugar = 19335; // "Sugars, granulated"
// Key of the statement row SetUp inserts and links to both foods. It already lies above 2000000,
// the lower bound the first test puts on the new statement's key.
constexpr long kSharedStatement = 2100000;

// Wraps a key as a four-byte integer parameter for the SQL statements; the value has to fit in 32
// bits, since the cast narrows it.
ado::Variant Int(long v)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(v));
}

// Waits inside the running modal loop for a dialog of the kind to be on
// screen, then hands it to the step; gives up after a few seconds.
template <typename Dialog>
void WhenShown(const std::function<void(Dialog&)>& step)
{
    // Call this before the code that opens the dialog, because a modal call does not return until
    // the dialog is closed. The timer then ticks inside that modal loop. Nobody else holds the
    // timer, so it deletes itself on both ways out.
    auto* poll = new QTimer;
    // Shared ownership, because the lambda goes on reading the clock after this function has
    // returned.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, started, step] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || !QTest::qWaitForWindowExposed(dialog)) {
            // Giving up drops the timer without recording a failure. A caller therefore needs its
            // own sign that the step ran, such as sharedShown in the first test or the number of
            // questions in the last one.
            if (started->elapsed() > 8000)
                poll->deleteLater();
            return;
        }
        // Stopped before the step is called: a step may open further dialogs with event loops of
        // their own, and it is meant to run once.
        poll->stop();
        poll->deleteLater();
        QTest::qWait(50);
        step(*dialog);
    });
    poll->start(20);
}

// Clicks the push button with this object name. The ASSERT returns from this function alone, so
// after a button that is not found the failure is recorded and the calling step goes on.
void Press(QWidget& dialog, const char* name)
{
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Gives each test a fresh SQLite database built from the fixture files, in which the two foods
// point at the same ingredient statement. The dialogs get their preferences and connection through
// services_, while LinkOf, TextOf and LabelStatements look at what was stored rather than at the
// objects in memory.
class StatementJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked first because the tests rely on exposed windows, mouse clicks and screenshots. A
        // failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        db_ = std::make_unique<korvana::test::TestDatabase>(korvana::test::Backend::SQLite);
        conn_ = db_->Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        CPersist::RegisterDatabaseProcedures();
        measures_.Install(conn_);
        // One statement in language 1: the alternate name is "Sweet fruit" and the text is
        // "orchard blend". The tests look for the text, not the name.
        conn_->Execute(L"INSERT INTO BaseFoodIngredientStatement (IngStmtKey, LanguageEnum, IngStmtAltName, "
                       L"IngStmtText, UserAdded) VALUES (?, 1, ?, ?, ?)",
                       {Int(kSharedStatement), ado::Variant::FromString(L"Sweet fruit"),
                        ado::Variant::FromString(L"orchard blend"), ado::Variant::FromBool(true)});
        // This is what makes the statement shared: rows 9003 and 19335 both carry IngStmtKey
        // 2100000. The foods have to be in the table by now, or the update would touch no row.
        conn_->Execute(L"UPDATE BaseFoodName SET IngStmtKey = ? WHERE PrimaryKey IN (?, ?)",
                       {Int(kSharedStatement), Int(kApple), Int(kSugar)});
        preferences_.ShowFrench = 1;
        preferences_.ShowSpanish = 1;
        services_.preferences = &preferences_;
        // The dialogs work on the fixture's own connection, so LinkOf and TextOf see what they
        // wrote. The lambda holds this, so services_ must not be used after the fixture is gone.
        services_.openConnection = [this] { return conn_; };
    }
    void TearDown() override
    {
        // A runner set by a test captures that test's locals by reference, so it has to go before
        // another dialog can be opened.
        mfc::SetDialogRunner({});
        StoredMeasures::Uninstall();
        // The connection is let go before the database it was opened on.
        conn_.reset();
        db_.reset();
    }
    // Reads the link from the table instead of a loaded food, so it shows what the edit stored. A
    // food without a row gives -1, which matches no statement key.
    long LinkOf(long food)
    {
        _RecordsetPtr rs =
            conn_->Query(L"SELECT IngStmtKey FROM BaseFoodName WHERE PrimaryKey = ?", {Int(food)});
        std::int64_t key = -1;
        if (!rs->GetEndOfFile())
            rs->GetValue(L"IngStmtKey").ToInt64(key);
        return static_cast<long>(key);
    }
    std::string TextOf(long statement)
    {
        CIngredientStatementInfo info;
        std::string error;
        CPersist::LoadIngredientStatement(conn_, statement, info, error);
        return info.GetStatementText(1);
    }
    // Loads a fresh copy of the food from the database. The status starts at -1, so a load that
    // never sets it counts as failed, and a failed load gives null, which callers must check for.
    std::unique_ptr<CBaseFoodInterface> Load(int key)
    {
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        auto food = factory.AllocAndLoadFromDB(CItemKey(key, 1, 1), false, conn_, status, nullptr);
        return status == 0 ? std::move(food) : nullptr;
    }
    // The label's statements of a recipe of the two foods, as korvana-label prints them.
    std::string LabelStatements()
    {
        // The tool runs as a process of its own and knows nothing of the foods loaded in this
        // test, so its output reflects the database. The folder with the recipe goes away when the
        // function returns.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recipe.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"languages": [1], "items": [{"name": "apple sauce", "recipe": {"items": [)"
                   R"({"food": 9003, "grams": 100}, {"food": 19335, "grams": 20}], "servings": 2}}]})");
        // Closing writes out the buffered text; the tool could otherwise read an incomplete
        // recipe.
        file.close();
        const QString connection = QString::fromStdWString(db_->ConnectionString());
        // The tool wants the plain path, and "Data Source=" is 12 characters long. For "Data
        // Source=/tmp/t.db;" the text is found at 0, so start is 12; the semicolon is at 21, and
        // the 9 characters between them are "/tmp/t.db".
        const qsizetype start = connection.indexOf(QStringLiteral("Data Source=")) + 12;
        QProcess tool;
        tool.start(QString::fromStdString(korvana::test::LabelToolPath()),
                   {QStringLiteral("render"), path, QStringLiteral("--database"),
                    connection.mid(start, connection.indexOf(u';', start) - start),
                    QStringLiteral("--statements")});
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return tool.readAllStandardOutput().toStdString();
    }

    std::unique_ptr<korvana::test::TestDatabase> db_;
    _ConnectionPtr conn_;
    StoredMeasures measures_;
    // services_ keeps a pointer to this member, so it has to live as long as a dialog uses
    // services_.
    CPreferences preferences_;
    CStatementServices services_;
};

TEST_F(StatementJourney, UpdateOneGivesTheEditedFoodItsOwnStatementAndTheOtherKeepsTheShared)
{
    // The steps are set up from the outside in before the blocking call: the edit dialog's step is
    // waiting when EditFoodIngredientStatement starts, and that step sets up the one for the
    // shared question. The checks after the call read the database again.
    std::unique_ptr<CBaseFoodInterface> apple = Load(kApple);
    ASSERT_NE(apple, nullptr);
    ASSERT_EQ(apple->GetIngredientStatementKey(), kSharedStatement);
    // The label tool finds foods by their maker's code, so the database keeps
    // it; the apple edited here stands for a user's own food, since a shipped
    // item's statement link is never changed.
    apple->SetUlvoCode(-1);
    // The label before the edit shows that the old text is printed at all, which gives the
    // comparison after the edit its meaning.
    const std::string before = LabelStatements();
    EXPECT_NE(before.find("orchard blend"), std::string::npos) << before;

    // Set from the inner step. Without it, an edit that never asked about sharing would go
    // unnoticed, since WhenShown gives up silently.
    bool sharedShown = false;
    WhenShown<CISEditIngredient>([&](CISEditIngredient& edit) {
        SaveShot(&edit, QStringLiteral("statement-edit-ingredient"));
        ExpectControlsInside(&edit);
        auto* text = edit.findChild<QPlainTextEdit*>(QStringLiteral("IDC_IS_TEXT"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->toPlainText(), QStringLiteral("orchard blend"));
        // Typed keys go into the text at the cursor, so the old text is selected first; the typing
        // then replaces "orchard blend" instead of adding to it.
        text->setFocus();
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("crisp apples"));
        // Set up before OK is pressed, so the poll is already running when the shared question
        // comes up. The captured sharedShown is still alive then, because the test is waiting
        // inside EditFoodIngredientStatement.
        WhenShown<CISShared>([&](CISShared& shared) {
            sharedShown = true;
            SaveShot(&shared, QStringLiteral("statement-shared"));
            ExpectControlsInside(&shared);
            Press(shared, "IDC_IS_UPDATE_ONE");
        });
        Press(edit, "IDOK");
    });
    // Returns once the dialogs are closed; both steps above run during this call.
    ASSERT_TRUE(EditFoodIngredientStatement(*apple, services_, nullptr));
    EXPECT_TRUE(sharedShown);

    const long appleKey = LinkOf(kApple);
    // The inequality is what proves a new statement: the shared key 2100000 would pass the lower
    // bound on the next line as well.
    EXPECT_NE(appleKey, kSharedStatement) << "the edited food has a statement of its own";
    EXPECT_GE(appleKey, 2000000);
    EXPECT_EQ(TextOf(appleKey), "crisp apples");
    EXPECT_EQ(LinkOf(kSugar), kSharedStatement) << "the other food keeps the shared statement";
    EXPECT_EQ(TextOf(kSharedStatement), "orchard blend");
    // The label must now carry both texts, "crisp apples" for the 100 grams of apple and "orchard
    // blend" for the 20 grams of sugar.
    const std::string after = LabelStatements();
    EXPECT_NE(after.find("crisp apples"), std::string::npos) << after;
    EXPECT_NE(after.find("orchard blend"), std::string::npos)
        << "the sugar still declares the old text: " << after;
}

TEST_F(StatementJourney, EveryStatementDialogFitsOnScreen)
{
    std::vector<std::string> shown;
    // The runner is called for each DoModal below and does all the looking, so the test needs no
    // WhenShown. It also collects the titles, whose order is compared at the end.
    mfc::SetDialogRunner([&](mfc::CDialog& dialog) {
        // A failure leaves the runner before the title is added, so the list at the end comes out
        // short as well.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(100);
        // With the Itanium C++ ABI, typeid gives a global class its name with the length in front:
        // "7CISEdit" becomes "CISEdit". The class name keeps the pictures apart where two dialogs
        // have the same title, as CISEdit and CISEditRecipe do.
        const QString name = QString::fromLatin1(typeid(dialog).name()).remove(QRegularExpression("^[0-9]+"));
        SaveShot(&dialog, QStringLiteral("statement-") + name);
        ExpectControlsInside(&dialog);
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            // Hidden labels are passed over, since their width says nothing about what the user
            // sees. A visible one narrower than its size hint has its text cut off.
            if (label->isVisible()) {
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << label->text().toStdString() << " is cut";
            }
        }
        // Unlike the labels, a hidden tab bar counts as a failure here.
        for (QTabBar* tabs : dialog.findChildren<QTabBar*>()) {
            EXPECT_TRUE(tabs->isVisible() && tabs->height() >= tabs->sizeHint().height())
                << "the language tabs show in full";
        }
        shown.push_back(dialog.windowTitle().toStdString());
    });
    CLongVector statements;
    statements.Add(static_cast<int>(kSharedStatement));
    CLongVector foods;
    foods.Add(kApple);
    foods.Add(kSugar);
    CIngredientStatementInfo statement;
    std::string error;
    CPersist::LoadIngredientStatement(conn_, kSharedStatement, statement, error);
    CISEdit(statement, 0, services_).DoModal();
    CISShared(foods, services_).DoModal();
    CISDuplicate(statements, services_).DoModal();
    CISSelectDialog(CLongVector(), kSharedStatement, services_).DoModal();
    // This recipe is built in memory and never saved; the first two recipe dialogs open on it
    // while it has a name but no foods.
    CRecipe recipe(2000500, 1, CRecipe::kDataType);
    recipe.SetName("Apple sauce");
    CISEditRecipe(recipe, services_).DoModal();
    CASEditRecipe(recipe, services_).DoModal();
    CExportIngredientStmtDialog(0).DoModal();
    CExportAllergenStmtDialog(1).DoModal();
    // The recipe dialogs on a recipe of the two foods.
    const CRecipe::IngredientStatementBuilder previous = InstallIngredientStatementBuilder();
    recipe.CreateLists();
    recipe.MakeUserItem();
    for (const auto& [key, grams] : {std::pair{kApple, 100.0}, std::pair{kSugar, 20.0}}) {
        std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(Load(key));
        item->SetAmount(CMeasuredQuantity(grams, 8)); // grams
        recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1);
    }
    CIngredientStatementDialog(recipe, services_, "Apple sauce").DoModal();
    CAllergenDialog(recipe, services_, "Apple sauce").DoModal();
    CRecipe::InstallIngredientStatementBuilder(previous);
    // Compares number and order as well as titles: ten dialogs, with "Edit Ingredient Statement"
    // and "Export" each appearing twice.
    EXPECT_EQ(shown, (std::vector<std::string>{"Edit Ingredient Statement", "Ingredient Statement Shared",
                                               "Duplicate Alternate Name", "Select Ingredient Statement",
                                               "Edit Ingredient Statement", "Edit Allergen Statement",
                                               "Export", "Export", "Ingredient Statement",
                                               "Allergens and Allergen Statement"}));
}

// The statement windows' ways out on the real display, with real clicks: a
// French statement of database descriptions and a French allergen sentence
// built for other allergens are marked under the statement, and Print and
// Export ask once before they put it out; No prints nothing, Yes exports.
TEST_F(StatementJourney, TheStatementWindowsMarkAndAskBeforeTheirStatementsGoOut)
{
    const CRecipe::IngredientStatementBuilder previous = InstallIngredientStatementBuilder();
    std::string error;
    ASSERT_TRUE(vdk::LoadPrimaryAllergenGroup(conn_, CLongVector("5"), error, nullptr)) << error;
    CRecipe recipe(2000500, 1, CRecipe::kDataType);
    recipe.CreateLists();
    recipe.MakeUserItem();
    recipe.SetName("Apple sauce");
    // A Canadian label prints English and French: the windows judge both.
    recipe.SetLabelOption(new CLabelOptionCanadaAdult);
    for (const auto& [key, grams] : {std::pair{kApple, 100.0}, std::pair{kSugar, 20.0}}) {
        std::unique_ptr<CFoodlistItem> item = recipe.CreateFoodlistItem(Load(key));
        item->SetAmount(CMeasuredQuantity(grams, 8)); // grams
        recipe.AddFoodlistItem(item, CFoodlist::kAppend, -1);
    }
    // The French allergen sentence an older version stored for milk alone.
    CRecipe milkOnly(2000501, 1, CRecipe::kDataType);
    // Sets group 401 and clears 402 to 408 explicitly, so the sentence built next speaks of 401
    // alone.
    for (int group = 401; group <= 408; ++group)
        milkOnly.SetGroupFlag(group, group == 401);
    // The sentence comes from the program's own builder in language 2 rather than from a literal,
    // so the test does not depend on its wording. It must not be empty, because the expected mark
    // would then shrink to a pair of quotes.
    const std::string forMilk = CAllergenStatement(milkOnly).BuildContainsStatement(2, true, false);
    ASSERT_FALSE(forMilk.empty());
    // The recipe itself has only group 402 set. The stored English "Contains eggs." agrees with
    // that, while the French sentence built for 401 does not, and this is the conflict the
    // allergen window has to mark.
    for (int group = 401; group <= 408; ++group)
        recipe.SetGroupFlag(group, group == 402);
    CAllergenStatementInfo allergens;
    allergens.SetAllergenStatement("Contains eggs.", 1);
    allergens.SetAllergenStatement(forMilk, 2);
    recipe.SetAllergenStatementInfo(allergens);
    recipe.SetUseStaticAllergenStatement(true);

    int printDialogs = 0;
    // Counts the print dialogs that get as far as being shown and cancels them, so a wrong turn in
    // the test puts nothing on paper.
    mfc::SetPrintDialogRunner([&](mfc::CPrintDialog&, QPrinter*) {
        ++printDialogs;
        return mfc::IDCANCEL;
    });
    // The clipboard belongs to the whole desktop session, so its text is kept and put back at the
    // end.
    const QString clipboardBefore = QApplication::clipboard()->text();
    std::vector<std::string> asked;
    // The next question answered with the button, as the user presses it.
    const auto answerWith = [&](QMessageBox::StandardButton button, const QString& shot) {
        // The button and the picture name are captured by value, because the step runs after
        // answerWith has returned. The list of questions is captured by reference, as it lives
        // through the whole test.
        WhenShown<QMessageBox>([&asked, button, shot](QMessageBox& box) {
            asked.push_back(box.text().toStdString());
            SaveShot(&box, shot);
            QAbstractButton* pressed = box.button(button);
            ASSERT_NE(pressed, nullptr);
            QTest::mouseClick(pressed, Qt::LeftButton);
        });
    };
    const auto exportToClipboard = [&](const char* exportButton, QWidget& window) {
        // The statement window is an mfc::CDialog too and would also match. The click that opens
        // the choice follows at once, with no event loop in between, so the first tick already
        // finds the choice in front.
        WhenShown<mfc::CDialog>([&](mfc::CDialog& choice) {
            auto* clipboard = choice.findChild<QAbstractButton*>(QStringLiteral("IDC_EXPORT_TO_CLIPBOARD"));
            ASSERT_NE(clipboard, nullptr);
            // Clicks 8 pixels from the left edge at half height, for example (8, 10) on a control
            // 20 high. A Qt radio button or check box reacts over its indicator and text, and on a
            // wide control the centre can lie beyond them.
            QTest::mouseClick(clipboard, Qt::LeftButton, {}, QPoint(8, clipboard->height() / 2));
            // Set up before OK, since the question appears as a consequence of that click.
            answerWith(QMessageBox::Yes, QStringLiteral("statement-export-question"));
            Press(choice, "IDOK");
        });
        Press(window, exportButton);
    };
    const struct
    {
        const char* name;
        std::function<void()> open;
        const char* print;
        const char* exportButton;
        const char* markName;
        const char* heading;
        // Text the mark has to contain below its heading. It is a std::string because the allergen
        // row puts it together from forMilk at run time, while the other texts are literals.
        std::string named;
    } windows[] = {
        {"Ingredient Statement",
         [&] { CIngredientStatementDialog(recipe, services_, "Apple sauce").DoModal(); }, "IDC_ISD_PRINT",
         "IDC_ISD_EXPORT", "IDC_ISD_MARK", "The ingredient statement prints names its foods do not give:",
         "The French ingredient statement prints"},
        {"Allergen Statement", [&] { CAllergenDialog(recipe, services_, "Apple sauce").DoModal(); },
         "IDC_AD_PRINT", "IDC_AD_EXPORT", "IDC_AD_MARK",
         "The allergen statement prints what the recipe's allergens do not give now:", "\"" + forMilk + "\""},
    };
    for (const auto& window : windows) {
        SCOPED_TRACE(window.name);
        asked.clear();
        printDialogs = 0;
        // A known text to compare with: if it is still there after the window has closed, the
        // export did not reach the clipboard.
        QApplication::clipboard()->setText(QStringLiteral("nothing exported yet"));
        // Stays empty when the step never runs or the mark is hidden, so the heading check below
        // fails in both cases.
        QString mark;
        WhenShown<mfc::CDialog>([&](mfc::CDialog& dialog) {
            auto* shown = dialog.findChild<QLabel*>(QString::fromLatin1(window.markName));
            ASSERT_NE(shown, nullptr);
            mark = shown->isVisible() ? shown->text() : QString();
            SaveShot(&dialog,
                     QStringLiteral("statement-ways-out-") + QString::fromLatin1(window.name).remove(' '));
            ExpectControlsInside(&dialog);
            EXPECT_GE(shown->width(), 100) << "the mark is read in full";
            // The order matters: the print question is answered No before the export starts, so
            // asked[0] belongs to Print and asked[1] to Export. Cancel comes last, and it lets
            // window.open() return.
            answerWith(QMessageBox::No, QStringLiteral("statement-print-question"));
            Press(dialog, window.print);
            exportToClipboard(window.exportButton, dialog);
            Press(dialog, "IDCANCEL");
        });
        window.open();
        EXPECT_TRUE(mark.startsWith(QString::fromUtf8(window.heading))) << mark.toStdString();
        EXPECT_TRUE(mark.contains(QString::fromStdString(window.named))) << mark.toStdString();
        // Exactly one question for each way out. This is an ASSERT because the next checks index
        // into the list.
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_TRUE(asked[0].ends_with("\n\nPrint anyway?")) << asked[0];
        EXPECT_TRUE(asked[1].ends_with("\n\nExport anyway?")) << asked[1];
        EXPECT_EQ(printDialogs, 0) << "No prints nothing";
        EXPECT_NE(QApplication::clipboard()->text(), QStringLiteral("nothing exported yet")) << "Yes exports";
    }
    QApplication::clipboard()->setText(clipboardBefore);
    mfc::SetPrintDialogRunner({});
    // Undoes the allergen group load at the top of the test, so that later tests do not start with
    // it.
    vdk::ClearAllergenGroupTree();
    CRecipe::InstallIngredientStatementBuilder(previous);
}

} // namespace
