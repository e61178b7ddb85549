// What an ingredient's window shows is what a save stores, however the save
// comes: text typed into the Ingredient page and not yet left, and a value in
// a Nutrients cell whose editor is still open, saved by the window's own Save
// button, File > Save (the command of Ctrl+S and the toolbar too), Save As,
// and the questions of Close and Close All answered Yes. Each is read back
// through a connection of the test's own. Typing not yet taken makes Save
// available and Close ask; a page that cannot take its values stops the save
// with its own message and nothing stored.

#include "tests/app/AppEnvironment.h"
#include "tests/app/SaveSweepSupport.h"
#include "tests/support/ShippedRows.h"
#include "tests/support/SourceTree.h"
#include "tests/support/TestDatabase.h"

#include "app/CheckBoxTreeCtrl.h"
#include "app/ControlHelpers.h"
#include "app/ItemDocuments.h"
#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "database/DatabaseBuilder.h"
#include "editors/FoodEditorSheets.h"
#include "editors/NutrientsPage.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/ItemHelpers.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/NutrientFormatOption.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frames.h"
#include "platform/toolkit/ReportControl.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "reports/items/IngredientReport.h"
#include "resources/resource.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ingredient_window_save {

// Drives a live ingredient window the way a user does, asks for a save, and compares the text the
// window shows with the text read from the database over a second connection. SetUp starts the
// application on a freshly built fixture and saves a shipped food as a user's item, whose key goes
// to key_. Form brings that item's window to the front on a page, and the helper functions turn
// controls and loaded items into strings that can be compared. Questions and dialogs are answered
// from messageAnswer, saveAsName_ and dialogAction, so these must be set before the action that
// raises them.
constexpr int kIngredient = 1;
// Serves both as the row key in the Nutrients list and as the argument of GetNutrientValue, so the
// cell typed into and the value read back belong to the same nutrient.
constexpr int kProtein = 1;
// A measure key: a quantity of 1 in this measure asks for the item's whole reference amount, which
// is how Protein and WholeWeight use it.
constexpr int kWholeItem = 99;

using korvana::test::CSweptApp;
using korvana::test::EndApp;
using korvana::test::Press;
using korvana::test::ShowPage;

// Holds one application, one test connection and one user's item for each test. The helpers that
// return a pointer give null when they fail, so a test asserts on the result before it goes on.
class IngredientWindowSave : public korvana::test::BackendTest
{
public:
    // Leaves the user's copy open on the screen with the recorded messages emptied. A failed
    // assertion in here ends the setup early, and TearDown still runs on whatever was built by
    // then.
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip raised in the base class only leaves the base function, so this one has to return
        // by itself. conn_, env_ and app_ are then still null, which is why TearDown looks at env_
        // before it ends the application.
        if (IsSkipped())
            return;
        conn_ = Connect();
        korvana::db::BuildDatabase(conn_, {}, korvana::test::SourcePath("/tests/fixtures/database"));
        env_ = std::make_unique<CAppEnvironment>();
        env_->WriteIni({{"Provider", "SQLite"}, {"DatabaseName", "fixture"}});
        app_ = std::make_unique<CSweptApp>();
        // The application gets the connection string of the test's own database, so that it writes
        // to the same data that conn_ reads back, on either backend.
        app_->connection = Database().ConnectionString();
        InstallItemEditors(*app_);
        InstallIngredientReport(*app_);
        // When the start fails, the first message the application raised is the best hint at the
        // cause. The empty case is tested first because front() on an empty vector is undefined.
        ASSERT_TRUE(app_->InitInstance()) << (env_->messages.empty() ? "" : env_->messages.front());
        // Sets the page remembered for ingredient windows to the first one. TearDown forgets the
        // remembered pages again, so that one test's last page does not decide where the next
        // test's window opens.
        SetLastActivePage(kIngredient, 0);
        // The user's own ingredient: a shipped food saved under a name of its own.
        app_->SetSaveAsDialogRunner([this](CBaseFoodDocument&, std::string& name, int&, int&, long& newKey) {
            // The name is read from the member when the dialog would appear, not when the runner
            // is installed. A test therefore chooses the name of a copy by setting saveAsName_
            // just before it sends Save As.
            name = saveAsName_;
            // No existing key is chosen here; the saved document comes back with a key of its own,
            // which the check on key_ below expects at 2000000 or above.
            newKey = -1;
            return mfc::IDOK;
        });
        // Taking the lowest key makes the choice the same on every run. The test of the shipped
        // food repeats this query and so works on the very food that the user's copy was made
        // from.
        const long shipped = QueryLong(
            L"SELECT MIN(PrimaryKey) AS N FROM BaseFoodName WHERE Type = 1 AND PrimaryKey < 2000000");
        ASSERT_GT(shipped, 0);
        ASSERT_EQ(app_->OpenSelectedItems({CItemKey(shipped, 1, kIngredient)}, kIngredient), 1);
        // Later checks depend on this name: the question asked on Close is compared with it word
        // for word.
        saveAsName_ = "Window Cheddar";
        ASSERT_TRUE(mfc::RouteCommand(Frame(), shell::ID_FILE_SAVE_AS));
        // After Save As the open document stands for the copy and no longer for the shipped food,
        // so its key is the user's item. The bound of 2000000 is the same one that the query above
        // uses to pick out shipped foods.
        CBaseFoodDocument* document = Document();
        ASSERT_NE(document, nullptr);
        key_ = document->GetBaseFood()->GetKey();
        ASSERT_GE(key_, 2000000);
        // Opening and copying may have raised messages of their own. They are dropped here because
        // tests count the messages and look at the first one.
        env_->messages.clear();
        env_->errors.clear();
    }

    // The order matters: EndApp still uses env_, so the application ends before env_ is released,
    // and conn_ is let go before the base class tears down what it set up.
    void TearDown() override
    {
        if (env_ != nullptr)
            EndApp(app_, *env_);
        ForgetLastActivePages();
        env_.reset();
        conn_.reset();
        BackendTest::TearDown();
    }

    // Gives null if the main window is not an MDI frame; callers use the result without a check,
    // so it is meant for the time after a successful SetUp.
    mfc::CMDIFrameWnd* Frame() const { return dynamic_cast<mfc::CMDIFrameWnd*>(app_->GetMainWindow()); }

    // The open ingredient's document, or null.
    CBaseFoodDocument* Document() const
    {
        // Returns the first food document found. That is enough because the tests keep one item
        // open at a time; a test that opened two could not tell here which one it got.
        for (mfc::CDocument* document : app_->GetOpenDocuments())
            if (auto* item = dynamic_cast<CBaseFoodDocument*>(document))
                return item;
        return nullptr;
    }

    // The ingredient's window in front, opened when it is not, on the page
    // given; null when it does not open.
    CIngredientReportFormView* Form(int page = 0)
    {
        // Only a missing document is opened by key_. If a food document is already open it is used
        // whatever its key, so a test that changes key_ must first close the old window, or have
        // made the open document the item of that key by Save As.
        if (Document() == nullptr &&
            app_->OpenSelectedItems({CItemKey(key_, 1, kIngredient)}, kIngredient) != 1)
            return nullptr;
        CBaseFoodDocument* document = Document();
        CIngredientReportFormView* form = nullptr;
        // A document may have views of other kinds, so the form is picked out by its type. If
        // there were several forms, the last one would be used.
        for (mfc::CView* view : document->GetViews())
            if (auto* found = dynamic_cast<CIngredientReportFormView*>(view))
                form = found;
        if (form == nullptr || form->GetSheet() == nullptr)
            return nullptr;
        // The keyboard goes to the window the sheet stands in, as on the user's screen.
        QApplication::setActiveWindow(form->window());
        // The page is chosen on each call, also for a window that was open before, so callers can
        // rely on GetActivePage giving the page they asked for.
        form->GetSheet()->SetActivePage(page);
        return form;
    }

    // The text typed into the field as a user types it, the field keeping the focus.
    static QLineEdit* Type(CIngredientReportFormView* form, const char* field, const QString& text)
    {
        // Controls are found by their resource name, used as the Qt object name. A missing
        // control, or one that does not accept the focus, gives null, so that a test stops there
        // and does not type into nothing.
        auto* edit = form->GetSheet()->findChild<QLineEdit*>(QString::fromLatin1(field));
        if (edit == nullptr)
            return nullptr;
        edit->setFocus();
        if (!edit->hasFocus())
            return nullptr;
        // Selecting first makes the typed text replace the old one. Without it, "Typed 4" would be
        // inserted into the "Typed 1" that an earlier step left in the field.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QApplication::processEvents();
        // The offscreen platform may let the window go inactive on the way;
        // on a screen the field keeps the keyboard (the journey sees that).
        QApplication::setActiveWindow(form->window());
        edit->setFocus();
        return edit;
    }

    std::wstring QueryText(const std::wstring& sql) const
    {
        _RecordsetPtr rs = conn_->Execute(sql, nullptr, 0);
        if (rs == nullptr || rs->GetEndOfFile())
            return L"<none>";
        return rs->GetValue(L"T").String();
    }
    // Queries passed here name their number N, where QueryText expects T.
    long QueryLong(const std::wstring& sql) const { return korvana::test::QueryLong(conn_, sql); }

    // The field as stored under the key, read through the test's connection.
    std::string Stored(const char* field, long key) const
    {
        // The condition uses the alias b, so each query below must give that alias to the table
        // that holds the item's PrimaryKey. A field other than the two named falls through to the
        // user code; a new field needs a branch of its own.
        const std::wstring where = L" WHERE b.PrimaryKey = " + std::to_wstring(key);
        std::wstring sql;
        if (std::string(field) == "IDC_INFO_NAME")
            sql = L"SELECT b.Description AS T FROM BaseFoodName b" + where;
        else if (std::string(field) == "IDC_INFO_COMMON_NAME")
            sql = L"SELECT c.CommonName AS T FROM BaseFoodCommonNameBridge b JOIN BaseFoodCommonName c ON "
                  L"c.CommonNameKey = b.CommonNameKey" +
                  where;
        else
            sql = L"SELECT b.UserCode AS T FROM BaseFoodUserCode b" + where;
        return QString::fromStdWString(QueryText(sql)).toStdString();
    }

    // The protein of the ingredient's whole reference amount as stored,
    // loaded through the test's connection.
    double StoredProtein(long key) const
    {
        // The item is built anew from the database by a factory of its own, so the open document's
        // values in memory cannot stand in for stored ones. A failed load is recorded as a failure
        // and gives -1.
        CBaseFoodInterfaceFactory factory;
        int status = -1;
        std::unique_ptr<CBaseFoodInterface> food =
            factory.AllocAndLoadFromDB(CItemKey(key, 1, kIngredient), false, conn_, status, nullptr);
        EXPECT_EQ(status, 0) << factory.GetErrorText();
        return food != nullptr ? Protein(*food) : -1;
    }
    // Used for the stored item and for the open document's item alike, so both numbers are for the
    // same amount and can be compared directly.
    static double Protein(CBaseFoodInterface& food)
    {
        CNutrientFormatOption whole(CMeasuredQuantity(1.0, kWholeItem), 1, 1);
        return food.GetNutrientValue(kProtein, whole);
    }

    // Asks the frame for the command's state at this moment, as a menu does before it is shown, so
    // the answer includes typing that is still in a field or cell editor.
    bool SaveEnabled() const
    {
        mfc::CCmdUI ui(shell::ID_FILE_SAVE);
        mfc::UpdateCommandUI(Frame(), ui);
        return ui.IsEnabled();
    }

    // The test's own connection: reads over it see what was really written, not what the
    // application holds in memory.
    _ConnectionPtr conn_;
    // Declared before app_, so that if the members are destroyed without TearDown the application
    // still goes first.
    std::unique_ptr<CAppEnvironment> env_;
    std::unique_ptr<CSweptApp> app_;
    // The name the Save As runner hands over the next time it is called.
    std::string saveAsName_;
    // The item under test: Form opens it and the stored values are read by it. A test that moves
    // on to another item, such as a copy, updates it.
    long key_ = 0;
};

// How a save is asked for; Save As names the copy it stores and gives its key.
struct SavePath
{
    const char* name;
    // Receives both the fixture and the form, because some ways of saving start from the main
    // frame and others from the window itself.
    std::function<void(IngredientWindowSave&, CIngredientReportFormView*)> save;
    // True where the way of saving closes the window and so raises the question first. The test
    // also uses it to decide whether the document should be gone afterwards; entries that leave it
    // out get false.
    bool asks = false;
};

// Runs four ways of saving over three fields, twelve steps in one application. Each step starts
// from what the one before it stored, and a step after a closing one opens the window again.
TEST_P(IngredientWindowSave, TypingNotYetLeftIsStoredByEveryWayOfSaving)
{
    const SavePath paths[] = {
        {"the window's Save button",
         [](IngredientWindowSave&, CIngredientReportFormView* form) {
             // Sent to the form and not to the frame, because this command belongs to the window's
             // own button.
             mfc::RouteCommand(form, IDC_SHEET_SAVE);
         }},
        {"File > Save",
         [](IngredientWindowSave& test, CIngredientReportFormView*) {
             mfc::RouteCommand(test.Frame(), shell::ID_FILE_SAVE);
         }},
        {"Close, Yes",
         [](IngredientWindowSave& test, CIngredientReportFormView*) {
             // Closing the active child window raises the question, which is answered from
             // messageAnswer; the save happens only as the result of Yes.
             test.Frame()->MDIGetActive()->close();
         },
         true},
        {"Close All, Yes",
         [](IngredientWindowSave& test, CIngredientReportFormView*) {
             mfc::RouteCommand(test.Frame(), shell::ID_CLOSE_ALL);
         },
         true},
    };
    // Each name here needs its query in Stored, which decides by the same string.
    const char* fields[] = {"IDC_INFO_NAME", "IDC_INFO_COMMON_NAME", "IDC_INFO_USER_CODE"};
    // The running number makes each typed text new. File > Save on the name types "Typed 4" where
    // "Typed 1" was stored, so a save that wrote nothing cannot pass on the older value.
    int step = 0;
    for (const SavePath& path : paths) {
        for (const char* field : fields) {
            SCOPED_TRACE(std::string(path.name) + " / " + field);
            CIngredientReportFormView* form = Form();
            ASSERT_NE(form, nullptr);
            const QString typed = QStringLiteral("Typed %1").arg(++step);
            QLineEdit* edit = Type(form, field, typed);
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->hasFocus());
            // Not yet taken, and counted all the same.
            EXPECT_TRUE(SaveEnabled());
            // Emptied after the typing, so that what is found below was raised by the save itself.
            env_->messages.clear();
            env_->messageAnswer = mfc::IDYES;
            path.save(*this, form);
            QApplication::processEvents();
            // A closed window is deleted through a deferred delete event, which processEvents does
            // not deliver when no event loop is running. Sending these events here makes sure that
            // the document is gone before Document is asked.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Only the beginning of the message is compared, because the item's name follows it
            // and the name changes as the steps type new ones.
            const bool asked =
                std::any_of(env_->messages.begin(), env_->messages.end(), [](const auto& text) {
                    return text.rfind("Save changes to Ingredient: ", 0) == 0;
                });
            EXPECT_EQ(asked, path.asks);
            // The text after the check is built only when the check fails, so front() is not
            // reached on an empty list.
            EXPECT_TRUE(env_->errors.empty()) << env_->errors.front().message;
            env_->errors.clear();
            EXPECT_EQ(Stored(field, key_), typed.toStdString());
            // The edit field belongs to the window. It may be read only where the window stayed
            // open; after a closing save the deferred delete has already taken it away.
            if (!path.asks) {
                // The window still shows it, and nothing is left to save.
                EXPECT_EQ(edit->text(), typed);
                EXPECT_FALSE(Document()->IsModified());
            } else {
                EXPECT_EQ(Document(), nullptr);
            }
        }
    }

    // Save As stores the copy with what the page shows.
    CIngredientReportFormView* form = Form();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(Type(form, "IDC_INFO_COMMON_NAME", QStringLiteral("Copied common")), nullptr);
    saveAsName_ = "Window Cheddar copy";
    ASSERT_TRUE(mfc::RouteCommand(Frame(), shell::ID_FILE_SAVE_AS));
    // The open document has become the copy, while key_ still holds the original. The different
    // key shows that a second item was made, and the copy is read back by that key: its name from
    // the dialog, its common name from the page.
    const long copy = Document()->GetBaseFood()->GetKey();
    ASSERT_NE(copy, key_);
    EXPECT_EQ(Stored("IDC_INFO_NAME", copy), "Window Cheddar copy");
    EXPECT_EQ(Stored("IDC_INFO_COMMON_NAME", copy), "Copied common");
}

// Saves while the cell's editor is still open and checks three places: the cell's caption, the
// open item and the stored item.
TEST_P(IngredientWindowSave, AnOpenNutrientCellIsStoredWithTheTypedValue)
{
    CIngredientReportFormView* form = Form(1);
    ASSERT_NE(form, nullptr);
    auto* page = dynamic_cast<CBaseFoodNutrientsPageXTP*>(form->GetSheet()->GetActivePage());
    ASSERT_NE(page, nullptr);
    CNutrientsListReportCtrlXTP* list = page->GetList();
    CXTPReportRow* row = list->FindRow(kProtein);
    ASSERT_NE(row, nullptr);
    // Read before the edit, so that the check for a difference after the save proves that a new
    // value was written.
    const double before = StoredProtein(key_);
    const int column = list->GetValueColumn();
    const QString old = row->GetRecord()->GetItem(column)->GetCaption(nullptr);
    // Adding 7 ensures a value other than the one shown: a cell showing 20 gets 27. A cell without
    // a number counts as 0 and gets 7.
    const QString typed = QString::number(old.toDouble() + 7);
    ASSERT_TRUE(list->StartEdit(row, list->GetColumns()->GetAt(column)));
    // The list puts its editor under the keyboard when an edit starts, so the focused widget is
    // the editor. If the edit had not taken the focus, the cast or the check below would stop the
    // test.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    // Confirms what the test is about: the typed number stands only in the editor when the save is
    // asked for. If typing had ended the edit, the test would pass without showing anything.
    ASSERT_TRUE(list->IsEditing());
    EXPECT_TRUE(SaveEnabled());

    mfc::RouteCommand(Frame(), shell::ID_FILE_SAVE);
    QApplication::processEvents();
    EXPECT_FALSE(list->IsEditing());
    // The row is looked up again by its key, so the check does not lean on a row pointer kept from
    // before the save.
    row = list->FindRow(kProtein);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetRecord()->GetItem(column)->GetCaption(nullptr), typed);
    const double stored = StoredProtein(key_);
    EXPECT_NE(stored, before);
    // Both numbers come from Protein, one from the database and one from the open document. The
    // check against the earlier value above rules out that they agree only because neither
    // changed.
    EXPECT_NEAR(stored, Protein(*Document()->GetBaseFood()), 1e-9);
    EXPECT_FALSE(Document()->IsModified());
}

// Goes through the name field and then the cell editor, answering No each time. Since nothing is
// stored, the second round finds the item as the first one did.
TEST_P(IngredientWindowSave, TypingNotYetTakenMakesCloseAskAndNoKeepsTheStoredItem)
{
    for (const bool cell : {false, true}) {
        SCOPED_TRACE(cell ? "cell editor" : "name field");
        CIngredientReportFormView* form = Form(cell ? 1 : 0);
        ASSERT_NE(form, nullptr);
        if (cell) {
            auto* page = dynamic_cast<CBaseFoodNutrientsPageXTP*>(form->GetSheet()->GetActivePage());
            ASSERT_NE(page, nullptr);
            CNutrientsListReportCtrlXTP* list = page->GetList();
            ASSERT_TRUE(
                list->StartEdit(list->FindRow(kProtein), list->GetColumns()->GetAt(list->GetValueColumn())));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("55"));
        } else {
            ASSERT_NE(Type(form, "IDC_INFO_NAME", QStringLiteral("Never stored")), nullptr);
        }
        // This reads the database, so the 55 standing in the open editor does not count: it is the
        // value that must still be there after No.
        const double protein = StoredProtein(key_);
        env_->messages.clear();
        env_->messageAnswer = mfc::IDNO;
        Frame()->MDIGetActive()->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Exactly one message means that the question was asked once and nothing else was said. It
        // is an assertion because the next line takes the first message.
        ASSERT_EQ(env_->messages.size(), 1u);
        // The question names the item as it is stored, even in the round where "Never stored"
        // stands in the name field.
        EXPECT_EQ(env_->messages.front(), "Save changes to Ingredient: Window Cheddar?");
        EXPECT_EQ(Document(), nullptr);
        EXPECT_EQ(Stored("IDC_INFO_NAME", key_), "Window Cheddar");
        EXPECT_EQ(StoredProtein(key_), protein);
    }

    // A cell editor only opened is no change: nothing is asked.
    CIngredientReportFormView* form = Form(1);
    ASSERT_NE(form, nullptr);
    auto* page = dynamic_cast<CBaseFoodNutrientsPageXTP*>(form->GetSheet()->GetActivePage());
    ASSERT_NE(page, nullptr);
    CNutrientsListReportCtrlXTP* list = page->GetList();
    ASSERT_TRUE(list->StartEdit(list->FindRow(kProtein), list->GetColumns()->GetAt(list->GetValueColumn())));
    EXPECT_FALSE(SaveEnabled());
    // messageAnswer is still No from the loop, so a question asked wrongly would not keep the
    // window open. The empty message list is what shows that none was asked.
    env_->messages.clear();
    Frame()->MDIGetActive()->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(env_->messages.empty()) << env_->messages.front();
    EXPECT_EQ(Document(), nullptr);
}

// One field holds a good value and another a bad one; the checks show that the good one is not
// stored on its own either.
TEST_P(IngredientWindowSave, APageThatCannotTakeItsValuesStopsTheSave)
{
    CIngredientReportFormView* form = Form();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(Type(form, "IDC_INFO_COMMON_NAME", QStringLiteral("Not this one")), nullptr);
    // A quantity of nothing: the page says so and keeps everything.
    ASSERT_NE(Type(form, "IDC_INFO_QUANTITY", QStringLiteral("abc")), nullptr);
    // The stamp of the last change is kept as text, to show at the end that the item's row was not
    // rewritten by one of the three attempts.
    const std::string modified =
        QString::fromStdWString(
            QueryText(L"SELECT CAST(ModifyDate AS TEXT) AS T FROM BaseFoodName WHERE PrimaryKey = " +
                      std::to_wstring(key_)))
            .toStdString();
    for (const int command : {shell::ID_FILE_SAVE, shell::ID_FILE_SAVE_AS}) {
        SCOPED_TRACE(command);
        env_->messages.clear();
        // Counted anew for each command. For Save As this is the check that matters, since a copy
        // made in spite of the message would add a row.
        const long items = QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName");
        mfc::RouteCommand(Frame(), command);
        ASSERT_FALSE(env_->messages.empty());
        EXPECT_EQ(env_->messages.front(), "Weight is invalid.");
        EXPECT_EQ(QueryLong(L"SELECT COUNT(*) AS N FROM BaseFoodName"), items);
    }
    // Close answered Yes stays open too, the window as it was.
    env_->messages.clear();
    // Yes asks for the save, the page refuses it, and the close has to be given up. Going on with
    // the close would lose what was typed.
    env_->messageAnswer = mfc::IDYES;
    Frame()->MDIGetActive()->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Besides being a result, this guards the lines below: form may be used only while its
    // document is still open.
    ASSERT_NE(Document(), nullptr);
    EXPECT_TRUE(Document()->IsModified());
    EXPECT_EQ(form->GetSheet()->findChild<QLineEdit*>(QStringLiteral("IDC_INFO_COMMON_NAME"))->text(),
              QStringLiteral("Not this one"));
    EXPECT_EQ(Stored("IDC_INFO_COMMON_NAME", key_), "<none>");
    EXPECT_EQ(QString::fromStdWString(QueryText(L"SELECT CAST(ModifyDate AS TEXT) AS T FROM BaseFoodName "
                                                L"WHERE PrimaryKey = " +
                                                std::to_wstring(key_)))
                  .toStdString(),
              modified);
}

// A change a user makes on a page of the ingredient window, with the kind of
// control it takes: the value it leaves as text, and that value read from the
// item loaded from the database and from the window.
struct PageChange
{
    const char* name;
    // The page's position in the sheet, given to Form before each of the functions below is used.
    int page;
    // Makes the change; the value it leaves, empty when it could not be made.
    std::function<std::string(IngredientWindowSave&, CIngredientReportFormView*, int step)> make;
    // The texts from make, stored and shown are compared as strings, so all three must write a
    // value in the same form, down to decimals and spaces.
    std::function<std::string(CBaseFoodInterface&)> stored;
    std::function<std::string(IngredientWindowSave&, CIngredientReportFormView*)> shown;
};

// Positions in the sheet, as SetActivePage takes them. The two pages before these, Ingredient and
// Nutrients, are written as 0 and 1 where they are used.
constexpr int kYieldsPage = 2;
constexpr int kCostPage = 3;
constexpr int kGroupsPage = 4;
constexpr int kNotesPage = 5;
constexpr int kStatementPage = 6;
constexpr int kAllergensPage = 7;
// The key of the item's own yield, under which its measures and its cost are looked up.
constexpr int kPrimaryYield = 1;
constexpr long kEnglish = 1;
// The heading in the groups tree below which the test places its own group and looks for groups on
// offer.
constexpr int kItemGroupsHeading = 200000;
constexpr int kDairyGroup = 51; // a maker's food group: users' items may not hold it
// One key for two places: the row in the allergens tree and the flag on the item. Ticks writes it
// as "401:1 " when it is set.
constexpr int kMilk = 401;

// A weight in grams as the tests compare it, to a tenth: the Ingredient page
// writes a large weight with fewer decimals than the item holds.
std::string Grams(double grams)
{
    return QString::number(grams, 'f', 1).toStdString();
}

// The weight in grams of the item's whole reference amount, which the Ingredient page's quantity
// and measure are expected to set.
double WholeWeight(CBaseFoodInterface& food)
{
    CNutrientFormatOption whole(CMeasuredQuantity(1.0, kWholeItem), 1, 1);
    return food.GetWeight(whole);
}

// The item's own yield's measure of the key, as the Yields/Measures tree writes it.
std::string PrimaryMeasure(CBaseFoodInterface& food, int measureKey)
{
    // Finds the yield first and then its measure, and writes it with the same function that make
    // uses for the expected text. If there is no such measure the result names the key, so a
    // failed comparison tells which one was missing.
    for (int i = 0; i < food.GetPropertyCount(); ++i) {
        CBaseFoodProperty* yield = food.GetPropertyAt(i);
        if (yield == nullptr || yield->GetYieldKey() != kPrimaryYield)
            continue;
        for (int m = 0; m < yield->GetMeasureCount(); ++m) {
            const CBaseFoodMeasure measure = yield->GetMeasureAt(m);
            if (measure.GetMeasureKey() == measureKey)
                return GetMeasureText(measure.GetQuantity(), GetMeasureName(measureKey),
                                      measure.GetGramWeight());
        }
    }
    return "<no measure " + std::to_string(measureKey) + ">";
}

// Gives null when the page has no tree of that name; the helpers below accept this.
CCheckBoxTreeCtrl* PageTree(CIngredientReportFormView* form, const char* name)
{
    return form->GetSheet()->findChild<CCheckBoxTreeCtrl*>(QString::fromLatin1(name));
}

// The keys' ticks as the tree shows them, "key:1" or "key:0" each.
std::string Ticks(CCheckBoxTreeCtrl* tree, const std::vector<int>& keys)
{
    // The result follows the order of the keys and ends with a space, so {401} gives "401:1 ". A
    // tree that is missing reads as unticked.
    std::string text;
    for (int key : keys)
        text += std::to_string(key) + (tree != nullptr && tree->IsKeyChecked(key) ? ":1 " : ":0 ");
    return text;
}

// The keys' memberships as the item holds them, in the same form.
std::string Memberships(CBaseFoodInterface& food, const std::vector<int>& keys, bool allergens)
{
    // Groups are looked up in the list the item returns, allergens by the item's own flag. The
    // text has the same order and spacing as that of Ticks, so the two can be compared directly.
    CLongVector groups;
    food.GetGroups(groups);
    std::string text;
    for (int key : keys)
        text +=
            std::to_string(key) + ((allergens ? food.GetGroupFlag(key) : groups.HasKey(key)) ? ":1 " : ":0 ");
    return text;
}

// The reserved groups below the item groups' heading that the tree offers to tick.
std::vector<int> ReservedGroupsOffered(CIngredientReportFormView* form)
{
    // Looks only at the heading's direct children. The result is also empty when the tree or the
    // heading is not there.
    std::vector<int> offered;
    CCheckBoxTreeCtrl* tree = PageTree(form, "IDC_ITEM_GROUPS_TREE");
    QTreeWidgetItem* heading = tree != nullptr ? tree->FindItemByKey(kItemGroupsHeading) : nullptr;
    for (int i = 0; heading != nullptr && i < heading->childCount(); ++i) {
        QTreeWidgetItem* child = heading->child(i);
        const int key = CCheckBoxTreeCtrl::ItemKey(child);
        // A greyed row is not enabled and is left out, and so is a row with rows of its own below
        // it. What remains could be ticked by a user.
        if (IsReservedGroupKey(key) && (child->flags() & Qt::ItemIsEnabled) && child->childCount() == 0)
            offered.push_back(key);
    }
    return offered;
}

// Presses each key's row of the tree, on its box or by the space bar; the
// ticks the tree then shows.
std::string PressKeys(CCheckBoxTreeCtrl* tree, const std::vector<int>& keys, bool space)
{
    // An empty result means that a row could not be pressed, which the caller takes as a change
    // that was not made.
    if (tree == nullptr)
        return {};
    // A row inside a closed branch has no rectangle on the screen, so the branches are opened
    // before a row is scrolled to and clicked.
    tree->expandAll();
    for (int key : keys) {
        QTreeWidgetItem* item = tree->FindItemByKey(key);
        if (item == nullptr)
            return {};
        tree->scrollToItem(item);
        if (space) {
            tree->setFocus();
            tree->setCurrentItem(item);
            QTest::keyClick(tree, Qt::Key_Space);
        } else {
            const QRect row = tree->visualItemRect(item);
            // A few pixels from the row's left edge lands on the box and not on the text. The
            // click goes to the viewport because the rectangle is in the viewport's coordinates.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 8, row.center().y()));
        }
    }
    // Read after all the presses, from the tree itself. A press that the tree refused therefore
    // shows up as ":0" and is not reported as done.
    return Ticks(tree, keys);
}

// Every page of the ingredient window a user changes, by each kind of control
// it has (a text, a number, a list to choose from, a grid cell, a check-box
// tree by a press and by the space bar, and the dialogs of Yields/Measures,
// Cost and Ingredient Statement), saved by every way there is, Save As too:
// what the window shows is what the database holds and what the window
// shows again when opened. A
// maker's group a user's item may not hold stays offered greyed, whatever
// the save: ticking it cannot seem to succeed.
TEST_P(IngredientWindowSave, EveryPageChangeIsStoredByEverySavePathAndShownWhenOpenedAgain)
{
    // A group of the user's own below the item groups, which any item may join.
    CBaseFoodGroupInfo ours(-1, "Our Cheeses", false, 2);
    // Placed under the heading before it is saved, so that it is stored as one of the groups the
    // tree shows there.
    ours.SetParentKey(kItemGroupsHeading);
    std::string error;
    ASSERT_EQ(ours.SaveToDB(conn_, error), 0) << error;
    // The group was made with key -1; its real key is known only after the save, so it is read
    // here and not earlier.
    const int ourGroup = ours.GetKey();
    // The group was written over the test's connection, without the application's doing. Clearing
    // the groups held in memory lets the window's tree show it; the same call at the end keeps the
    // added group from staying behind for later tests.
    vdk::ClearPrimaryBasefoodGroup(true);

    // One group the item may join and one it may not. Pressing both when the first is unticked
    // should give the first key with ":1" and then "51:0 ".
    const std::vector<int> groupKeys = {ourGroup, kDairyGroup};
    const auto groupsShown = [groupKeys](IngredientWindowSave&, CIngredientReportFormView* form) {
        return Ticks(PageTree(form, "IDC_ITEM_GROUPS_TREE"), groupKeys);
    };
    const auto groupsStored = [groupKeys](CBaseFoodInterface& food) {
        return Memberships(food, groupKeys, false);
    };
    // The measure the Yields/Measures row chose, read back by its key.
    int measureKey = -1;
    // The yield the cooked-yield row changed, read back by its key.
    int yieldKey = -1;
    // Eleven changes, each saved in four ways, make 44 steps on one line of items. A row's four
    // steps follow each other, so a tree press flips the tick that the step before it stored, and
    // the typed values take the step number to be new each time.
    const PageChange changes[] = {
        {"Groups, pressed", kGroupsPage,
         [groupKeys](IngredientWindowSave&, CIngredientReportFormView* form, int) {
             return PressKeys(PageTree(form, "IDC_ITEM_GROUPS_TREE"), groupKeys, false);
         },
         groupsStored, groupsShown},
        {"Groups, space bar", kGroupsPage,
         [groupKeys](IngredientWindowSave&, CIngredientReportFormView* form, int) {
             return PressKeys(PageTree(form, "IDC_ITEM_GROUPS_TREE"), groupKeys, true);
         },
         groupsStored, groupsShown},
        {"Allergens, pressed", kAllergensPage,
         [](IngredientWindowSave&, CIngredientReportFormView* form, int) {
             return PressKeys(PageTree(form, "IDC_ALLERGENS_TREE"), {kMilk}, false);
         },
         [](CBaseFoodInterface& food) { return Memberships(food, {kMilk}, true); },
         [](IngredientWindowSave&, CIngredientReportFormView* form) {
             return Ticks(PageTree(form, "IDC_ALLERGENS_TREE"), {kMilk});
         }},
        {"Allergens, space bar", kAllergensPage,
         [](IngredientWindowSave&, CIngredientReportFormView* form, int) {
             return PressKeys(PageTree(form, "IDC_ALLERGENS_TREE"), {kMilk}, true);
         },
         [](CBaseFoodInterface& food) { return Memberships(food, {kMilk}, true); },
         [](IngredientWindowSave&, CIngredientReportFormView* form) {
             return Ticks(PageTree(form, "IDC_ALLERGENS_TREE"), {kMilk});
         }},
        {"Notes, typed", kNotesPage,
         [](IngredientWindowSave&, CIngredientReportFormView* form, int step) {
             // The notes are a multi-line field, which Type does not look for, so the field is
             // found and filled here. It keeps the focus, so its text has not been left when the
             // save comes.
             auto* edit = form->GetSheet()->findChild<QPlainTextEdit*>(QStringLiteral("IDC_FOOD_NOTES_TEXT"));
             if (edit == nullptr)
                 return std::string();
             edit->setFocus();
             edit->selectAll();
             QTest::keyClicks(edit, QStringLiteral("Kept cold, batch %1 ").arg(step));
             // keyClicks works with plain ASCII keys, so the accented letter is sent as a key
             // event that carries its text. It shows that a character outside ASCII comes back
             // unchanged from the database and in the window.
             QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QStringLiteral("\u00e9"),
                                 Qt::NoModifier);
             return QStringLiteral("Kept cold, batch %1 \u00e9").arg(step).toStdString();
         },
         [](CBaseFoodInterface& food) { return food.GetNotes(); },
         [](IngredientWindowSave&, CIngredientReportFormView* form) {
             auto* edit = form->GetSheet()->findChild<QPlainTextEdit*>(QStringLiteral("IDC_FOOD_NOTES_TEXT"));
             return edit != nullptr ? edit->toPlainText().toStdString() : std::string("<no field>");
         }},
        {"Nutrients, a cell", 1,
         [](IngredientWindowSave&, CIngredientReportFormView* form, int step) {
             auto* page = dynamic_cast<CBaseFoodNutrientsPageXTP*>(form->GetSheet()->GetActivePage());
             CNutrientsListReportCtrlXTP* list = page != nullptr ? page->GetList() : nullptr;
             // The edit is started and left open; the save has to take the number from the editor.
             // Where no edit can be started, the empty text reports it.
             if (list == nullptr ||
                 !list->StartEdit(list->FindRow(kProtein), list->GetColumns()->GetAt(list->GetValueColumn())))
                 return std::string();
             auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
             if (editor == nullptr)
                 return std::string();
             editor->selectAll();
             // Nutrients run as steps 21 to 24, so the cell gets 31, 32, 33 and 34, a new value at
             // each save.
             QTest::keyClicks(editor, QString::number(10 + step));
             return QString::number(10 + step).toStdString();
         },
         [](CBaseFoodInterface& food) {
             // Written with QString's default of six significant digits, so a tiny rounding
             // difference in the stored number does not matter: 31 reads back as "31".
             return QString::number(IngredientWindowSave::Protein(food)).toStdString();
         },
         [](IngredientWindowSave& test, CIngredientReportFormView*) {
             // Reads the open document's item and not the cell, with the same function as the
             // stored side.
             return QString::number(IngredientWindowSave::Protein(*test.Document()->GetBaseFood()))
                 .toStdString();
         }},
        {"Ingredient, the quantity's measure chosen from its list", 0,
         [](IngredientWindowSave& test, CIngredientReportFormView* form, int step) {
             auto* combo = form->GetSheet()->findChild<QComboBox*>(QStringLiteral("IDC_ING_INFO_MEASURE"));
             // Typing the step number first and moving to the list afterwards means that the
             // quantity field is left before the measure is chosen.
             if (combo == nullptr || Type(form, "IDC_INFO_QUANTITY", QString::number(step)) == nullptr)
                 return std::string();
             // Down from the first entry, grams, to the next weight.
             combo->setFocus();
             // Home and then Down ends on the second entry wherever the list stood before. From
             // the second step on it already stands there, and going by way of the first entry
             // still makes it a change.
             QTest::keyClick(combo, Qt::Key_Home);
             QTest::keyClick(combo, Qt::Key_Down);
             // Choosing from the list must mark the document as changed by itself. An unexpected
             // entry, or an unchanged document, is reported as a change that could not be made.
             if (combo->currentIndex() != 1 || !test.Document()->IsModified())
                 return std::string();
             // The expected weight is worked out from the typed number and the chosen measure: at
             // step 25 it is 25 of that measure in grams, to a tenth.
             return Grams(CMeasuredQuantity(step, GetSelectedComboData(combo)).GetGrams());
         },
         [](CBaseFoodInterface& food) { return Grams(WholeWeight(food)); },
         [](IngredientWindowSave&, CIngredientReportFormView* form) {
             auto* combo = form->GetSheet()->findChild<QComboBox*>(QStringLiteral("IDC_ING_INFO_MEASURE"));
             auto* quantity = form->GetSheet()->findChild<QLineEdit*>(QStringLiteral("IDC_INFO_QUANTITY"));
             if (combo == nullptr || quantity == nullptr)
                 return std::string("<no field>");
             return Grams(
                 CMeasuredQuantity(quantity->text().toDouble(), GetSelectedComboData(combo)).GetGrams());
         }},
        {"Yields/Measures, a measure added by Edit Measures", kYieldsPage,
         [&measureKey](IngredientWindowSave& test, CIngredientReportFormView* form, int step) {
             auto* tree = form->GetSheet()->findChild<QTreeWidget*>(QStringLiteral("IDC_YIELDS_TREE"));
             auto* edit = form->GetSheet()->findChild<QPushButton*>(QStringLiteral("IDC_YIELDS_EDIT"));
             if (tree == nullptr || edit == nullptr || tree->topLevelItemCount() == 0)
                 return std::string();
             // The first row is the item's own yield. It is clicked first because the Edit button
             // works on the selected row.
             const QRect row = tree->visualItemRect(tree->topLevelItem(0));
             QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
             // The weight differs at each step: step 29 gives 49.5 grams, step 30 gives 50.5.
             const QString grams = QString::number(20 + step) + QStringLiteral(".5");
             std::string chosen;
             // A measure of that kind is there from the second step on: its weight is replaced.
             test.env_->messageAnswer = mfc::IDYES;
             // One action serves two dialogs. The one with an Add button is the list of measures:
             // pressing Add brings up the second, for which this action is called again, and OK in
             // the list follows when that one is done. The second dialog gets the quantity, the
             // measure and the weight.
             test.env_->dialogAction = [&](mfc::CDialog& dialog) {
                 if (auto* add = dialog.findChild<QPushButton*>(QStringLiteral("IDC_MEASURES_ADD"))) {
                     QTest::mouseClick(add, Qt::LeftButton);
                     Press(dialog, "IDOK");
                     return;
                 }
                 auto* quantity = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MEASURE_QUANTITY"));
                 auto* measure = dialog.findChild<QComboBox*>(QStringLiteral("IDC_MEASURE_MEASURE"));
                 auto* weight = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MEASURE_WEIGHT"));
                 if (quantity == nullptr || measure == nullptr || weight == nullptr)
                     return;
                 quantity->setFocus();
                 QTest::keyClicks(quantity, QStringLiteral("1"));
                 measure->setFocus();
                 QTest::keyClick(measure, Qt::Key_Home);
                 // The key goes to the variable outside the table, because stored and shown look
                 // the measure up by it later.
                 measureKey = GetSelectedComboData(measure);
                 chosen = measure->currentText().toStdString();
                 weight->setFocus();
                 QTest::keyClicks(weight, grams);
                 Press(dialog, "IDOK");
             };
             QTest::mouseClick(edit, Qt::LeftButton);
             // The action refers to local variables of this function, which end when it returns.
             // It must be removed before that, or a later dialog would use variables that are
             // gone.
             test.env_->dialogAction = {};
             if (chosen.empty() || !test.Document()->IsModified())
                 return std::string();
             // Built from the typed values by the function that PrimaryMeasure uses, so that the
             // wording and number format agree.
             return GetMeasureText(1, chosen, grams.toDouble());
         },
         [&measureKey](CBaseFoodInterface& food) { return PrimaryMeasure(food, measureKey); },
         [&measureKey](IngredientWindowSave& test, CIngredientReportFormView* form) {
             // The tree's row of the measure, under the item's own yield.
             const std::string text = PrimaryMeasure(*test.Document()->GetBaseFood(), measureKey);
             auto* tree = form->GetSheet()->findChild<QTreeWidget*>(QStringLiteral("IDC_YIELDS_TREE"));
             // Looks for the row by its whole text. When the open item holds the measure but the
             // tree does not show it, the result carries a prefix and so cannot match the expected
             // text.
             QTreeWidgetItem* primary = tree != nullptr ? tree->topLevelItem(0) : nullptr;
             for (int i = 0; primary != nullptr && i < primary->childCount(); ++i)
                 if (primary->child(i)->text(0).toStdString() == text)
                     return text;
             return "<not in the tree> " + text;
         }},
        {"Yields/Measures, a yield's cooked yield typed in Edit Measures", kYieldsPage,
         [&yieldKey](IngredientWindowSave& test, CIngredientReportFormView* form, int step) {
             auto* tree = form->GetSheet()->findChild<QTreeWidget*>(QStringLiteral("IDC_YIELDS_TREE"));
             auto* edit = form->GetSheet()->findChild<QPushButton*>(QStringLiteral("IDC_YIELDS_EDIT"));
             auto* add = form->GetSheet()->findChild<QPushButton*>(QStringLiteral("IDC_YIELDS_ADD"));
             if (tree == nullptr || edit == nullptr || add == nullptr || tree->topLevelItemCount() == 0)
                 return std::string();
             // Steps 33 to 36 give 83 to 86 percent, each a new value.
             const QString cooked = QString::number(50 + step);
             bool typed = false;
             test.env_->dialogAction = [&](mfc::CDialog& dialog) {
                 auto* percent = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_MEASURES_COOKED_YIELD"));
                 // The same action meets a dialog without this field, the list of yields, and
                 // there only presses OK. A field that is disabled is not typed into, and typed
                 // then stays false.
                 if (percent != nullptr && percent->isEnabled()) {
                     percent->setFocus();
                     percent->selectAll();
                     QTest::keyClicks(percent, cooked);
                     typed = true;
                 }
                 // The list of yields to add takes its first entry.
                 Press(dialog, "IDOK");
             };
             // The item's own yield takes no cooked yield: a yield of its
             // own is added the first time, and changed from then on.
             QTreeWidgetItem* last = tree->topLevelItem(tree->topLevelItemCount() - 1);
             // Only the first of the four steps finds a single row and adds a yield. The others
             // find the yield stored before and edit it, as the last row of the tree.
             if (tree->topLevelItemCount() == 1) {
                 QTest::mouseClick(add, Qt::LeftButton);
             } else {
                 QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(last).center());
                 QTest::mouseClick(edit, Qt::LeftButton);
             }
             test.env_->dialogAction = {};
             CBaseFoodInterface* food = test.Document()->GetBaseFood();
             if (!typed || !test.Document()->IsModified() || food->GetPropertyCount() < 2)
                 return std::string();
             // The yield added or edited is the last one, in the item as in the tree. Its key is
             // kept for the two readers, since a position could not be relied on in a newly loaded
             // item.
             yieldKey = food->GetPropertyAt(food->GetPropertyCount() - 1)->GetYieldKey();
             return cooked.toStdString();
         },
         [&yieldKey](CBaseFoodInterface& food) {
             for (int i = 0; i < food.GetPropertyCount(); ++i)
                 if (food.GetPropertyAt(i)->GetYieldKey() == yieldKey)
                     return QString::number(food.GetPropertyAt(i)->GetCookedYield().GetCookedYieldPercent())
                         .toStdString();
             return "<no yield " + std::to_string(yieldKey) + ">";
         },
         [&yieldKey](IngredientWindowSave& test, CIngredientReportFormView* form) {
             // The tree's row of the yield, in the order the item holds its yields.
             CBaseFoodInterface* food = test.Document()->GetBaseFood();
             auto* tree = form->GetSheet()->findChild<QTreeWidget*>(QStringLiteral("IDC_YIELDS_TREE"));
             // The item's position i is also the tree's row i, so the yield is found by key in the
             // item and its row taken by number. Reading the cell as a number and writing it again
             // drops any trailing zeros before the comparison.
             for (int i = 0; tree != nullptr && i < food->GetPropertyCount(); ++i)
                 if (food->GetPropertyAt(i)->GetYieldKey() == yieldKey && i < tree->topLevelItemCount())
                     return QString::number(tree->topLevelItem(i)->text(1).toDouble()).toStdString();
             return "<no row of yield " + std::to_string(yieldKey) + ">";
         }},
        {"Cost, Edit Cost's number and measure", kCostPage,
         [](IngredientWindowSave& test, CIngredientReportFormView* form, int step) {
             auto* list = form->GetSheet()->findChild<QTreeWidget*>(QStringLiteral("IDC_COST_LIST"));
             auto* edit = form->GetSheet()->findChild<QPushButton*>(QStringLiteral("IDC_COST_EDIT"));
             if (list == nullptr || edit == nullptr || list->topLevelItemCount() == 0)
                 return std::string();
             // The first row is the cost of the item's own yield, which the stored side reads with
             // kPrimaryYield.
             const QRect row = list->visualItemRect(list->topLevelItem(0));
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
             const QString price = QString::number(step) + QStringLiteral(".5");
             std::string measureName;
             test.env_->dialogAction = [&](mfc::CDialog& dialog) {
                 auto* cost = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_EDIT_COST_PRICE"));
                 auto* amount = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_EDIT_COST_AMOUNT"));
                 auto* measure = dialog.findChild<QComboBox*>(QStringLiteral("IDC_EDIT_COST_MEASURE"));
                 if (cost == nullptr || amount == nullptr || measure == nullptr)
                     return;
                 cost->setFocus();
                 cost->selectAll();
                 QTest::keyClicks(cost, price);
                 amount->setFocus();
                 amount->selectAll();
                 QTest::keyClicks(amount, QStringLiteral("2"));
                 // The measures alternate step by step, each a change.
                 measure->setFocus();
                 // Odd steps take the first measure and even steps the second. Cost runs as steps
                 // 37 to 40, so the measure changes each time along with the price.
                 QTest::keyClick(measure, Qt::Key_Home);
                 if (step % 2 == 0)
                     QTest::keyClick(measure, Qt::Key_Down);
                 measureName = measure->currentText().toStdString();
                 Press(dialog, "IDOK");
             };
             QTest::mouseClick(edit, Qt::LeftButton);
             test.env_->dialogAction = {};
             if (measureName.empty() || !test.Document()->IsModified())
                 return std::string();
             // At step 37 the text is "37.5 per 2 " and the measure's name; both readers put their
             // numbers together in the same way.
             return price.toStdString() + " per 2 " + measureName;
         },
         [](CBaseFoodInterface& food) {
             // The price, the quantity and the measure are read from the item's cost for its own
             // yield, and the measure's key is turned into the name that the dialog's list shows.
             CCost cost;
             food.GetCostForYield(kPrimaryYield, cost);
             return QString::number(cost.GetCost()).toStdString() + " per " +
                    QString::number(cost.GetQuantity()).toStdString() + " " +
                    GetMeasureName(cost.GetMeasureKey());
         },
         [](IngredientWindowSave&, CIngredientReportFormView* form) {
             auto* list = form->GetSheet()->findChild<QTreeWidget*>(QStringLiteral("IDC_COST_LIST"));
             QTreeWidgetItem* row = list != nullptr ? list->topLevelItem(0) : nullptr;
             if (row == nullptr)
                 return std::string("<no row>");
             return QString::number(row->text(1).toDouble()).toStdString() + " per " +
                    QString::number(row->text(2).toDouble()).toStdString() + " " + row->text(3).toStdString();
         }},
        {"Ingredient Statement, typed in Edit", kStatementPage,
         [](IngredientWindowSave& test, CIngredientReportFormView* form, int step) {
             auto* edit =
                 form->GetSheet()->findChild<QPushButton*>(QStringLiteral("IDC_STATEMENT_PAGE_EDIT"));
             if (edit == nullptr)
                 return std::string();
             // The text ends in a space and the accented letter is sent separately, so the whole
             // is that text plus the letter, here as in the expected value.
             const QString typed = QStringLiteral("MILK, SALT, CULTURES %1 ").arg(step);
             bool typedIn = false;
             test.env_->dialogAction = [&](mfc::CDialog& dialog) {
                 auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("IDC_IS_TEXT"));
                 if (text == nullptr)
                     return;
                 text->setFocus();
                 text->selectAll();
                 QTest::keyClicks(text, typed);
                 QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QStringLiteral("\u00c9"),
                                     Qt::NoModifier);
                 typedIn = true;
                 Press(dialog, "IDOK");
             };
             QTest::mouseClick(edit, Qt::LeftButton);
             test.env_->dialogAction = {};
             if (!typedIn || !test.Document()->IsModified())
                 return std::string();
             return (typed + QStringLiteral("\u00c9")).toStdString();
         },
         [this](CBaseFoodInterface& food) {
             // The statement is loaded by its own key over the test's connection. A key of zero or
             // less means that the item has no stored statement; the text returned for that, or
             // for a failed load, cannot match the typed one.
             CIngredientStatementInfo statement = food.GetIngredientStatementInfo();
             std::string error;
             if (statement.GetKey() <= 0 || statement.LoadFromDB(conn_, error) != 0)
                 return "<not stored> " + error;
             return statement.GetStatementText(kEnglish);
         },
         [](IngredientWindowSave&, CIngredientReportFormView* form) {
             auto* text =
                 form->GetSheet()->findChild<QPlainTextEdit*>(QStringLiteral("IDC_STATEMENT_PAGE_TEXT"));
             return text != nullptr ? text->toPlainText().toStdString() : std::string("<no field>");
         }},
    };
    struct Path
    {
        const char* name;
        std::function<void(IngredientWindowSave&, CIngredientReportFormView*)> save;
        // Set where the window is gone after the save; the checks on the open window are then left
        // out.
        bool closes = false;
        // Set where the save makes a new item, so that key_ has to follow it.
        bool savesAs = false;
    };
    // Save As comes first, so each kind of change begins with a new copy and the three ways after
    // it save into that copy. The next change starts from there again.
    const Path paths[] = {
        {"Save As",
         [](IngredientWindowSave& test, CIngredientReportFormView*) {
             mfc::RouteCommand(test.Frame(), shell::ID_FILE_SAVE_AS);
         },
         false, true},
        {"the window's Save button",
         [](IngredientWindowSave&, CIngredientReportFormView* form) {
             mfc::RouteCommand(form, IDC_SHEET_SAVE);
         }},
        {"File > Save",
         [](IngredientWindowSave& test, CIngredientReportFormView*) {
             mfc::RouteCommand(test.Frame(), shell::ID_FILE_SAVE);
         }},
        {"Close, Yes",
         [](IngredientWindowSave& test, CIngredientReportFormView*) {
             test.Frame()->MDIGetActive()->close();
         },
         true},
    };
    const auto settle = [] {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    int step = 0;
    for (const PageChange& change : changes) {
        for (const Path& path : paths) {
            SCOPED_TRACE(std::string(change.name) + " / " + path.name);
            ++step;
            CIngredientReportFormView* form = Form(change.page);
            ASSERT_NE(form, nullptr);
            // The expected value for the rest of the step: the open window, the stored item and
            // the window opened again are all compared with this text.
            const std::string shown = change.make(*this, form, step);
            ASSERT_FALSE(shown.empty());
            env_->messages.clear();
            // Set on every pass, because the end of the pass before may have left the answer at
            // No.
            env_->messageAnswer = mfc::IDYES;
            // The step number gives each copy a name of its own; Save As runs at steps 1, 5, 9 and
            // so on.
            saveAsName_ = "Window Cheddar " + std::to_string(step);
            path.save(*this, form);
            settle();
            EXPECT_TRUE(env_->errors.empty()) << env_->errors.front().message;
            env_->errors.clear();
            if (path.closes) {
                EXPECT_EQ(Document(), nullptr);
            } else {
                ASSERT_NE(Document(), nullptr);
                EXPECT_FALSE(Document()->IsModified());
                if (path.savesAs) {
                    const long copy = Document()->GetBaseFood()->GetKey();
                    EXPECT_NE(copy, key_);
                    // Must come before the load and the second opening below, both of which go by
                    // key_. Otherwise they would look at the item the copy was made from.
                    key_ = copy;
                }
                // The window still shows what it stored, and offers no group it may not hold.
                EXPECT_EQ(change.shown(*this, form), shown);
                if (change.page == kGroupsPage) {
                    EXPECT_EQ(ReservedGroupsOffered(form), std::vector<int>());
                }
            }
            // A maker's group never seems ticked on a user's item.
            if (change.page == kGroupsPage) {
                EXPECT_NE(shown.find(std::to_string(kDairyGroup) + ":0"), std::string::npos) << shown;
            }

            // Loaded anew over the test's connection, after the window's own checks, so a value
            // that only the open document holds cannot pass.
            CBaseFoodInterfaceFactory factory;
            int status = -1;
            std::unique_ptr<CBaseFoodInterface> food =
                factory.AllocAndLoadFromDB(CItemKey(key_, 1, kIngredient), false, conn_, status, nullptr);
            ASSERT_NE(food, nullptr) << factory.GetErrorText();
            EXPECT_EQ(change.stored(*food), shown);

            // Opened again, the window shows it once more.
            if (Document() != nullptr) {
                // Closing is answered No, so that a change left unsaved by mistake is not stored
                // at this point and then found in the window opened again.
                env_->messageAnswer = mfc::IDNO;
                Frame()->MDIGetActive()->close();
                settle();
                ASSERT_EQ(Document(), nullptr);
            }
            // The old window has been deleted by now, so the pointer has to be renewed before the
            // page is read.
            form = Form(change.page);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(change.shown(*this, form), shown);
            if (change.page == kGroupsPage) {
                EXPECT_EQ(ReservedGroupsOffered(form), std::vector<int>());
            }
        }
    }
    vdk::ClearPrimaryBasefoodGroup(true);
}

// The shipped food's own window: Milk unticked on its Allergens page (by a
// press and by the space bar) and saved by each way that saves it in place
// (Ctrl+S and the toolbar send File > Save).
// The save asks first, as for every shipped item, keeps Milk (every user's
// recipes of the food declare it), says so, and the window shows the food as
// it stays, then and when it is opened again; no shipped row changes.
TEST_P(IngredientWindowSave, AShippedFoodsWindowKeepsItsAllergensBySaveAndSaysSo)
{
    // SetUp leaves the user's copy open. It is closed first because Form would otherwise go on
    // using that document and not open the shipped food.
    ASSERT_NE(Document(), nullptr);
    env_->messageAnswer = mfc::IDNO;
    Frame()->MDIGetActive()->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Document(), nullptr);
    key_ =
        QueryLong(L"SELECT MIN(PrimaryKey) AS N FROM BaseFoodName WHERE Type = 1 AND PrimaryKey < 2000000");
    const std::string name =
        QString::fromStdWString(QueryText(L"SELECT Description AS T FROM BaseFoodName WHERE PrimaryKey = " +
                                          std::to_wstring(key_)))
            .toStdString();
    struct Path
    {
        const char* name;
        std::function<void(IngredientWindowSave&, CIngredientReportFormView*)> save;
        bool closes;
    };
    const Path paths[] = {
        {"the window's Save button",
         [](IngredientWindowSave&, CIngredientReportFormView* form) {
             mfc::RouteCommand(form, IDC_SHEET_SAVE);
         },
         false},
        {"File > Save",
         [](IngredientWindowSave& test, CIngredientReportFormView*) {
             mfc::RouteCommand(test.Frame(), shell::ID_FILE_SAVE);
         },
         false},
        {"Close, Yes",
         [](IngredientWindowSave& test, CIngredientReportFormView*) {
             test.Frame()->MDIGetActive()->close();
         },
         true},
        {"Close All, Yes",
         [](IngredientWindowSave& test, CIngredientReportFormView*) {
             mfc::RouteCommand(test.Frame(), shell::ID_CLOSE_ALL);
         },
         true},
    };
    // Eight passes on the same food: four ways of saving, first with a press and then with the
    // space bar. Every pass begins with Milk ticked, so a pass that had removed it would also stop
    // the next one.
    for (const bool space : {false, true}) {
        for (const Path& path : paths) {
            SCOPED_TRACE(std::string(path.name) + (space ? ", space bar" : ", pressed"));
            CIngredientReportFormView* form = Form(kAllergensPage);
            ASSERT_NE(form, nullptr);
            ASSERT_EQ(Ticks(PageTree(form, "IDC_ALLERGENS_TREE"), {kMilk}), "401:1 ");
            // Both pictures of the rows are taken before the tick is changed, and anew for each
            // pass, so a difference found afterwards belongs to this pass alone.
            const auto shipped = korvana::test::ShippedRows(conn_);
            const auto whole = korvana::test::FoodRowsWhole(conn_, key_);
            // The window lets the user untick Milk; the food is restored by the save and not by a
            // greyed row.
            ASSERT_EQ(PressKeys(PageTree(form, "IDC_ALLERGENS_TREE"), {kMilk}, space), "401:0 ");
            env_->messages.clear();
            env_->messageAnswer = mfc::IDYES;
            path.save(*this, form);
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(env_->errors.empty()) << env_->errors.front().message;
            env_->errors.clear();

            // An empty text means that no difference was found; otherwise the text appears in the
            // failure.
            EXPECT_EQ(korvana::test::ShippedRowsChanged(shipped, korvana::test::ShippedRows(conn_)), "");
            // Nothing of it changed, so not even its stamp or its statement link moves.
            EXPECT_EQ(korvana::test::ShippedRowsChanged(whole, korvana::test::FoodRowsWhole(conn_, key_)), "");
            // Looks for a part of the text in any of the messages, so neither their order nor
            // others raised along with them matter.
            const auto said = [&](const std::string& part) {
                return std::any_of(env_->messages.begin(), env_->messages.end(),
                                   [&](const std::string& m) { return m.find(part) != std::string::npos; });
            };
            EXPECT_TRUE(said("This item is maintained and updated by Ulvo Research"))
                << ::testing::PrintToString(env_->messages);
            EXPECT_TRUE(said(name + " is one of the shipped items, which every user and every recipe shares, "
                                    "and stays as the release has it: it still declares Milk."))
                << ::testing::PrintToString(env_->messages);
            if (path.closes) {
                EXPECT_EQ(Document(), nullptr);
            } else {
                ASSERT_NE(Document(), nullptr);
                EXPECT_FALSE(Document()->IsModified());
                // The item in memory and the tree are checked separately: the open window must
                // have been brought back to what the database still holds, without being opened
                // again.
                EXPECT_TRUE(Document()->GetBaseFood()->GetGroupFlag(kMilk));
                EXPECT_EQ(Ticks(PageTree(form, "IDC_ALLERGENS_TREE"), {kMilk}), "401:1 ");
                env_->messageAnswer = mfc::IDNO;
                Frame()->MDIGetActive()->close();
                QApplication::processEvents();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ASSERT_EQ(Document(), nullptr);
            }
            // This window stays open, and the next pass uses it as it is.
            form = Form(kAllergensPage);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(Ticks(PageTree(form, "IDC_ALLERGENS_TREE"), {kMilk}), "401:1 ");
        }
    }
}

// Tests written with TEST_P run only where they are instantiated, so this line is what makes the
// tests above run, once for each backend.
KORVANA_ON_BOTH_BACKENDS(IngredientWindowSave);

} // namespace ingredient_window_save
