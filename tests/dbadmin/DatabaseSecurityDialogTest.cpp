/*
 * Drives the Users and Roles dialog through its real Qt widgets and checks the results in the
 * database, mostly through the dbadmin functions. A modal dialog opened by a test is handed to a
 * queued step, which works the controls while DoModal is still on the stack; a click in that step
 * can open another dialog, which takes the next step. Message box texts and reported errors are
 * collected in the fixture and compared afterwards. A step for a nested dialog therefore has to be
 * queued before the click that opens it. The last test runs on PostgreSQL alone and follows a
 * changed password through a lost session and a new connection.
 */
#include "dbadmin/DatabaseSecurityDialog.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/SecurityProvider.h"
#include "platform/ado/SqlDialect.h"

#include "dbadmin/DatabaseSecurity.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"
#include "tests/dbadmin/SecurityTestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using korvana::test::DatabaseSecurity;

namespace {

// Looks a control up by its object name. A miss is recorded as a failure but null is still
// returned, because the ASSERT macros cannot be used in a function that returns a value; callers
// that use the result at once rely on the control being there.
template <typename T>
T* Find(QWidget* dialog, const char* name)
{
    T* control = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Gives the texts in row order, so comparing the result with a QStringList checks the order and
// the count as well as the names.
QStringList Texts(QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The users a list shows, without the database's owner, who is listed to
// change their own password but is no user of the database.
QStringList Users(QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        // A true value under Qt::UserRole marks the owner's row. An item that carries no such data
        // gives an invalid QVariant, which reads as false and so counts as a user.
        if (!list->item(i)->data(Qt::UserRole).toBool())
            texts << list->item(i)->text();
    }
    return texts;
}

// The Users and Roles dialog over a test database; the dialogs it opens are
// answered by the steps in order (each fills its fields and presses a button).
class UsersAndRolesDialog : public DatabaseSecurity
{
protected:
    void SetUp() override
    {
        DatabaseSecurity::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before the connection is used.
        if (IsSkipped())
            return;
        // Group 11 is a child of 10, while 12 stands apart. A permission set on 10 must reach 11
        // and leave 12 without an entry.
        AddGroup(10, 0);
        AddGroup(11, 10);
        AddGroup(12, 0);
        // Starts with security off and level 2, so a test that switches it on and picks level 0
        // sees both stored values change.
        conn_->Execute(L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (?, ?)",
                       {ado::Variant::FromBool(false), ado::Variant::FromI2(2)});
        // Answers Yes to every message box, so a question such as the one before removing a user
        // lets the action go ahead; the text is kept for the test to check.
        mfc::SetMessageBoxHandler([this](mfc::MessageBoxRequest& request) {
            messages.push_back(request.text);
            return mfc::IDYES;
        });
        // Called for each modal dialog, nested ones included. With no step left it returns without
        // touching the dialog.
        mfc::SetDialogRunner([this](mfc::CDialog& dialog) {
            if (steps.empty())
                return;
            // The step is copied out and removed before it runs. It may queue further steps and
            // open a dialog that calls this runner again; were it still at the front, the nested
            // dialog would be given the same step, and growing the vector could destroy the
            // function being run.
            auto step = steps.front();
            steps.erase(steps.begin());
            step(dialog);
        });
        GetApplicationServices().GetErrorHandler().SetDisplay([this](const CErrorMessage& message) {
            errors.push_back(message.headline + " " + message.details);
        });
    }

    void TearDown() override
    {
        // The three handlers capture this fixture, so they are taken out before it is destroyed;
        // otherwise a dialog or error in a later test would call into a dead object.
        mfc::SetDialogRunner({});
        mfc::SetMessageBoxHandler({});
        GetApplicationServices().GetErrorHandler().SetDisplay({});
        DatabaseSecurity::TearDown();
    }

    // A step that types into the name dialog's fields and presses OK.
    std::function<void(mfc::CDialog&)> Fill(const std::string& name, const std::string& password,
                                            const std::string& confirmation)
    {
        // The strings are captured by copy because the step runs after Fill has returned. A field
        // the dialog lacks is passed over, so the same step serves for a user, a role and a
        // password change.
        return [=, this](mfc::CDialog& dialog) {
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SECURITY_NAME")))
                QTest::keyClicks(edit, QString::fromStdString(name));
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SECURITY_NEW_PASSWORD")))
                QTest::keyClicks(edit, QString::fromStdString(password));
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SECURITY_CONFIRM_PASSWORD")))
                QTest::keyClicks(edit, QString::fromStdString(confirmation));
            auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("IDOK"));
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
            // A modal result of -1 means the dialog is still open after OK, so the input was
            // refused. It is then cancelled, which lets the DoModal that opened it return.
            if (dialog.GetModalResult() == -1) {
                refusedOpen = true;
                dialog.EndDialog(mfc::IDCANCEL);
            }
        };
    }

    // Steps are taken from the front, one for each dialog opened. What is left at the end shows
    // that an expected dialog never appeared.
    std::vector<std::function<void(mfc::CDialog&)>> steps;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    // Set by Fill and not cleared by it, so a test with several cases resets it before each one.
    bool refusedOpen = false;
};

// Makes a user and a role, ticks the role, sets a permission, changes the settings and removes the
// user, all in one dialog. The database is read back while the dialog is still open, so a change
// held until closing would fail.
TEST_P(UsersAndRolesDialog, ChangesGoToTheDatabaseAtOnce)
{
    const std::string user = Made(Name("ann"));
    const std::string role = Made(Name("tasters"));
    std::string error;
    {
        CDatabaseSecurityDialog dialog(conn_);
        steps = {[&](mfc::CDialog& shown) {
            auto* users = Find<QListWidget>(&shown, "IDC_SECURITY_USERS");
            auto* userRoles = Find<QListWidget>(&shown, "IDC_SECURITY_USER_ROLES");
            auto* roles = Find<QListWidget>(&shown, "IDC_SECURITY_ROLES");
            // The users' role is there before any user or role is made.
            if (conn_->GetProvider() != ado::Provider::PostgreSQL) {
                EXPECT_EQ(Texts(roles), QStringList{QString::fromStdString(dbadmin::DatabaseUserRole())});
            }
            // With no user to give them to, the roles' boxes are drawn greyed,
            // not as boxes a press would tick.
            for (int i = 0; i < userRoles->count(); ++i)
                EXPECT_FALSE(userRoles->item(i)->flags() & Qt::ItemIsEnabled)
                    << userRoles->item(i)->text().toStdString();
            // Queued before the click because the click opens the name dialog and returns only
            // when that dialog has ended.
            steps.push_back(Fill(user, "pw1", "pw1"));
            QTest::mouseClick(Find<QPushButton>(&shown, "IDC_SECURITY_NEW_USER"), Qt::LeftButton);
            EXPECT_EQ(Users(users), QStringList{QString::fromStdString(user)});
            steps.push_back(Fill(role, "", ""));
            QTest::mouseClick(Find<QPushButton>(&shown, "IDC_SECURITY_NEW_ROLE"), Qt::LeftButton);
            EXPECT_TRUE(Texts(roles).contains(QString::fromStdString(role)));

            // The new user holds the user role; ticking a role adds the user to it.
            const auto items = userRoles->findItems(QString::fromStdString(role), Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            EXPECT_TRUE(items.front()->flags() & Qt::ItemIsEnabled);
            // Changing the check state in code signals the change as a press on the box would, so
            // the membership must be in the database by the time the next lines load it.
            items.front()->setCheckState(Qt::Checked);
            std::vector<std::string> held;
            ASSERT_EQ(dbadmin::LoadUserRoles(conn_, held, user, error), 0) << error;
            // Compared as a vector, so the order counts too: the ticked role first, then the user
            // role that was given when the user was made.
            EXPECT_EQ(held, (std::vector<std::string>{role, dbadmin::DatabaseUserRole()}));

            // Read only on group 10 spreads to its child 11.
            Find<QTabWidget>(&shown, "IDC_SECURITY_TABS")->setCurrentIndex(1);
            // The permission is stored for the role and the group that are current, so both are
            // selected before the button is pressed.
            roles->setCurrentItem(roles->findItems(QString::fromStdString(role), Qt::MatchExactly).front());
            auto* groups = Find<QTreeWidget>(&shown, "IDC_SECURITY_GROUPS");
            const auto g10 = groups->findItems(QStringLiteral("G10"), Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(g10.size(), 1);
            EXPECT_EQ(g10.front()->childCount(), 1);
            groups->setCurrentItem(g10.front());
            auto* level = Find<QComboBox>(&shown, "IDC_SECURITY_PERMISSION");
            // Picks the level by its stored value, not by its row or wording. Value 1 is the one
            // the tree shows as "Read only" further down.
            level->setCurrentIndex(level->findData(1));
            QTest::mouseClick(Find<QPushButton>(&shown, "IDC_SECURITY_SET_PERMISSION"), Qt::LeftButton);
            std::map<std::int32_t, std::int32_t> permissions;
            ASSERT_EQ(dbadmin::LoadRolePermissions(conn_, role, permissions, error), 0) << error;
            // Only group 10 was selected, yet 11 has level 1 as well; group 12 has no entry, so
            // the spread stops at the children of 10.
            EXPECT_EQ(permissions, (std::map<std::int32_t, std::int32_t>{{10, 1}, {11, 1}}));
            // G11 is looked up after the permission was set, so the check does not depend on an
            // item pointer from before the change.
            const auto shownG11 =
                groups->findItems(QStringLiteral("G11"), Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(shownG11.size(), 1);
            EXPECT_EQ(shownG11.front()->text(1), QStringLiteral("Read only"));

            // The settings are stored as they change.
            Find<QTabWidget>(&shown, "IDC_SECURITY_TABS")->setCurrentIndex(2);
            // click() toggles the box and sends the clicked signal as a user's press does;
            // setChecked() would send only toggled.
            Find<QCheckBox>(&shown, "IDC_SECURITY_ENABLED")->click();
            auto* fallback = Find<QComboBox>(&shown, "IDC_SECURITY_DEFAULT_LEVEL");
            fallback->setCurrentIndex(fallback->findData(0));
            // Both start with values other than those expected, so the checks below pass only if
            // the load filled them in.
            bool enabled = false;
            std::int32_t stored = -1;
            ASSERT_EQ(dbadmin::LoadSecuritySettings(conn_, enabled, stored, error), 0) << error;
            EXPECT_TRUE(enabled);
            EXPECT_EQ(stored, 0);

            // Removing the user asks first, then the user is gone.
            Find<QTabWidget>(&shown, "IDC_SECURITY_TABS")->setCurrentIndex(0);
            QTest::mouseClick(Find<QPushButton>(&shown, "IDC_SECURITY_REMOVE_USER"), Qt::LeftButton);
            // Exactly one message so far: the question before removal. Making the user and the
            // role, and storing the settings, showed none.
            EXPECT_EQ(messages.size(), 1u);
            EXPECT_TRUE(Users(users).isEmpty());
        }};
        dialog.DoModal();
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(dbadmin::IsSQLLogin(conn_, user, error), 0) << error;
}

TEST_P(UsersAndRolesDialog, NameDialogRefusesWhatCannotBeStored)
{
    // Each case breaks one rule. The bad names come with matching passwords, so only the name can
    // be refused; the empty password is empty in both fields, so it matches and must be refused
    // for being empty.
    const struct
    {
        std::string name;
        std::string password;
        std::string confirmation;
        const char* message;
    } cases[] = {{Name("o'hara"), "pw", "pw", "cannot be used as a name"},
                 {Name("two words"), "pw", "pw", "cannot be used as a name"},
                 {Name("ann"), "", "", "Enter a password."},
                 {Name("ann"), "pw1", "pw2", "The passwords do not match."}};
    for (const auto& c : cases) {
        messages.clear();
        refusedOpen = false;
        CDatabaseSecurityDialog dialog(conn_);
        steps = {[&](mfc::CDialog& shown) {
            steps.push_back(Fill(c.name, c.password, c.confirmation));
            QTest::mouseClick(Find<QPushButton>(&shown, "IDC_SECURITY_NEW_USER"), Qt::LeftButton);
            EXPECT_TRUE(Users(Find<QListWidget>(&shown, "IDC_SECURITY_USERS")).isEmpty()) << c.name;
        }};
        dialog.DoModal();
        EXPECT_TRUE(refusedOpen) << c.name;
        // One message for each refusal. ASSERT is needed here since front() is read on the next
        // line.
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_NE(messages.front().find(c.message), std::string::npos) << messages.front();
    }
    std::string error;
    dbadmin::UserMap users;
    // The lists were checked in each dialog; this makes sure that no refused user was left in the
    // database either.
    ASSERT_EQ(dbadmin::LoadDatabaseUsers(conn_, users, error), 0) << error;
    EXPECT_TRUE(users.empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The note under a new user's or role's name states the rule its refusal
// states ("_bob" is a name the rule takes).
TEST_P(UsersAndRolesDialog, NameDialogNoteStatesTheRuleItsRefusalStates)
{
    for (const char* button : {"IDC_SECURITY_NEW_USER", "IDC_SECURITY_NEW_ROLE"}) {
        messages.clear();
        QString note;
        CDatabaseSecurityDialog dialog(conn_);
        steps = {[&](mfc::CDialog& shown) {
            const auto refused = Fill(Name("two words"), "pw", "pw");
            // The note is read before the refusing step runs, because that step ends by cancelling
            // the name dialog.
            steps.push_back([&, refused](mfc::CDialog& nameDialog) {
                if (auto* label = Find<QLabel>(&nameDialog, "IDC_SECURITY_NAME_RULE"))
                    note = label->text();
                refused(nameDialog);
            });
            QTest::mouseClick(Find<QPushButton>(&shown, button), Qt::LeftButton);
        }};
        dialog.DoModal();
        ASSERT_EQ(messages.size(), 1u) << button;
        const std::string said = messages.front();
        // "it must " has eight characters, so adding 8 lands just after it. A message ending in
        // "it must X" gives the rule "X", and the note has to read "A name must X" to the letter.
        const std::string rule = said.substr(said.find("it must ") + 8);
        EXPECT_EQ(note.toStdString(), "A name must " + rule) << button;
        EXPECT_NE(rule.find("a letter or '_'"), std::string::npos) << rule;
    }
    EXPECT_TRUE(dbadmin::IsValidSecurityName("_bob"));
}

// A user who is no administrator sees users and roles and changes none of
// them, but their own password, which the server lets a login change of
// itself: stored as a new verifier, the password itself nowhere.
TEST_P(UsersAndRolesDialog, OthersSeeUsersAndRolesWithoutChangingThem)
{
    const std::string viewer = Made(Name("viewer"));
    const std::string colleague = Made(Name("colleague"));
    std::string error;
    ASSERT_EQ(dbadmin::CreateSQLUserLogin(conn_, viewer, "pw", error), 0) << error;
    ASSERT_EQ(dbadmin::CreateSQLUserLogin(conn_, colleague, "pw", error), 0) << error;
    // Reads the stored verifier through the administrator's connection, since PostgreSQL lets
    // ordinary logins read nothing in pg_authid. It is empty when no row matches and on the other
    // backend.
    const auto verifier = [&] {
        if (!Pg())
            return std::wstring();
        _RecordsetPtr rs = conn_->Query(L"SELECT rolpassword AS V FROM pg_authid WHERE rolname = ?",
                                        {ado::Variant::FromUtf8(viewer)});
        return rs->GetEndOfFile() ? std::wstring() : rs->GetValue(L"V").String();
    };
    const std::wstring verifierBefore = verifier();
    // On PostgreSQL the viewer logs in on a connection of their own. On the other backend the
    // connection stays the same and only the local user is switched, which is why it is set back
    // to admin later.
    _ConnectionPtr theirs = conn_;
    if (Pg())
        theirs = ConnectAs(viewer);
    else
        ado::testing::SetLocalDatabaseUser(korvana::test::W(viewer));
    {
        CDatabaseSecurityDialog dialog(theirs);
        steps = {[&](mfc::CDialog& shown) {
            EXPECT_TRUE(Texts(Find<QListWidget>(&shown, "IDC_SECURITY_USERS"))
                            .contains(QString::fromStdString(viewer)));
            EXPECT_TRUE(Texts(Find<QListWidget>(&shown, "IDC_SECURITY_ROLES"))
                            .contains(QString::fromStdString(dbadmin::DatabaseUserRole())));
            auto* users = Find<QListWidget>(&shown, "IDC_SECURITY_USERS");
            auto* password = Find<QPushButton>(&shown, "IDC_SECURITY_PASSWORD");
            // The ASSERT leaves only this lambda. If the name is missing, the step goes on with
            // the selection it had.
            const auto select = [&](const std::string& name) {
                const auto found = users->findItems(QString::fromStdString(name), Qt::MatchExactly);
                ASSERT_FALSE(found.isEmpty()) << name;
                users->setCurrentItem(found.front());
            };
            // With a colleague selected even the password button is off; selecting the viewer's
            // own row turns on that button alone. The order shows that it follows the selection.
            select(colleague);
            for (const char* name :
                 {"IDC_SECURITY_NEW_USER", "IDC_SECURITY_PASSWORD", "IDC_SECURITY_REMOVE_USER",
                  "IDC_SECURITY_NEW_ROLE", "IDC_SECURITY_DELETE_ROLE", "IDC_SECURITY_SET_PERMISSION"})
                EXPECT_FALSE(Find<QPushButton>(&shown, name)->isEnabled()) << name;
            select(viewer);
            EXPECT_TRUE(password->isEnabled());
            EXPECT_FALSE(Find<QPushButton>(&shown, "IDC_SECURITY_REMOVE_USER")->isEnabled());
            // Their own password: the current one is asked first, and the
            // note says what the server asks. A database file keeps none.
            if (Pg()) {
                // Queued only for PostgreSQL: the other backend answers the press with a message
                // box, and a step left waiting there would go to the next dialog.
                steps.push_back([&](mfc::CDialog& change) {
                    auto* current =
                        change.findChild<QLineEdit*>(QStringLiteral("IDC_SECURITY_CURRENT_PASSWORD"));
                    ASSERT_NE(current, nullptr);
                    EXPECT_TRUE(Find<QLabel>(&change, "IDC_SECURITY_PASSWORD_NOTE")
                                    ->text()
                                    .startsWith(QStringLiteral("The server asks for no current password")));
                    // OK is pressed with all fields empty. The dialog must stay open and ask for
                    // the current password, which shows that this is checked before the new one.
                    QTest::mouseClick(Find<QPushButton>(&change, "IDOK"), Qt::LeftButton);
                    EXPECT_EQ(change.GetModalResult(), -1) << "no current password, no change";
                    QTest::keyClicks(current, QStringLiteral("pw"));
                    // Called directly, not queued, because the change dialog is already the one on
                    // screen.
                    Fill("", "n3w-Secret", "n3w-Secret")(change);
                });
            }
            QTest::mouseClick(password, Qt::LeftButton);
            EXPECT_FALSE(Find<QCheckBox>(&shown, "IDC_SECURITY_ENABLED")->isEnabled());
            auto* held = Find<QListWidget>(&shown, "IDC_SECURITY_USER_ROLES");
            ASSERT_GT(held->count(), 0);
            EXPECT_FALSE(held->item(0)->flags() & Qt::ItemIsUserCheckable);
            EXPECT_FALSE(held->item(0)->flags() & Qt::ItemIsEnabled) << "a box they cannot tick looks so";
        }};
        dialog.DoModal();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The full list of messages in order. On PostgreSQL the refused first press comes before the
    // success; on the other backend the explanation is the only one.
    const std::vector<std::string> said =
        Pg() ? std::vector<std::string>{"Enter your current password.",
                                        "The password of \"" + viewer + "\" was changed."}
             : std::vector<std::string>{
                   "A database file keeps no passwords: whoever can open the file uses it. "
                   "Only a database server keeps a password for \"" +
                   viewer + "\"."};
    EXPECT_EQ(messages, said);
    messages.clear();
    if (Pg()) {
        const std::wstring verifierAfter = verifier();
        // rfind with position 0 can match only at the start, so this tests the prefix. The next
        // two checks show that the verifier was replaced and does not contain the password as
        // typed.
        EXPECT_EQ(verifierAfter.rfind(L"SCRAM-SHA-256$", 0), 0u);
        EXPECT_NE(verifierAfter, verifierBefore);
        EXPECT_EQ(verifierAfter.find(L"n3w-Secret"), std::wstring::npos);
        // Closed only on PostgreSQL, where it is a separate connection. On the other backend it is
        // conn_ itself, which the rest of the test still needs.
        theirs->Close();
    }
    ado::testing::SetLocalDatabaseUser(L"admin");
    // The administrator may; the database's owner, who is no user row,
    // stands in the list too, to change their own password, and cannot be
    // removed.
    CDatabaseSecurityDialog dialog(conn_);
    steps = {[&](mfc::CDialog& shown) {
        EXPECT_TRUE(Find<QPushButton>(&shown, "IDC_SECURITY_NEW_USER")->isEnabled());
        EXPECT_TRUE(Find<QCheckBox>(&shown, "IDC_SECURITY_ENABLED")->isEnabled());
        const QString owner = QString::fromStdWString(ado::GetSecurityProvider(*conn_).CurrentUser(*conn_));
        auto* users = Find<QListWidget>(&shown, "IDC_SECURITY_USERS");
        const auto found = users->findItems(owner, Qt::MatchExactly);
        // Exactly one row: the owner must be listed, and not twice.
        ASSERT_EQ(found.size(), 1) << owner.toStdString();
        users->setCurrentItem(found.front());
        EXPECT_TRUE(Find<QPushButton>(&shown, "IDC_SECURITY_PASSWORD")->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(&shown, "IDC_SECURITY_REMOVE_USER")->isEnabled());
    }};
    dialog.DoModal();
}

TEST_P(UsersAndRolesDialog, EnterInAListClosesTheDialogAndOpensNothing)
{
    // Close is the dialog's one way out, and so its default: Enter in a list
    // neither starts a new user nor a new role.
    for (const char* list : {"IDC_SECURITY_USERS", "IDC_SECURITY_ROLES"}) {
        SCOPED_TRACE(list);
        CDatabaseSecurityDialog dialog(conn_);
        QString opened;
        // The second step runs only if Enter opens another dialog. It notes that dialog's title
        // and cancels it, so a wrong default button shows up as a named failure.
        steps = {[&](mfc::CDialog& shown) {
                     auto* control = Find<QListWidget>(&shown, list);
                     auto* tabs = shown.findChild<QTabWidget*>();
                     ASSERT_NE(tabs, nullptr);
                     // Brings forward the page that holds the list, since a widget on a hidden
                     // page cannot take the keyboard focus.
                     for (int i = 0; i < tabs->count(); ++i) {
                         if (tabs->widget(i)->isAncestorOf(control))
                             tabs->setCurrentIndex(i);
                     }
                     control->setFocus();
                     QTest::keyClick(control, Qt::Key_Return);
                     // Reached with -1 only if Enter did not close the dialog. Ending it with IDOK
                     // lets the test finish and still fail, since IDCANCEL is expected below.
                     if (shown.GetModalResult() == -1)
                         shown.EndDialog(mfc::IDOK);
                 },
                 [&](mfc::CDialog& other) {
                     opened = other.windowTitle();
                     other.EndDialog(mfc::IDCANCEL);
                 }};
        dialog.DoModal();
        EXPECT_EQ(opened.toStdString(), "") << "Enter opened another dialog";
        EXPECT_EQ(dialog.GetModalResult(), mfc::IDCANCEL);
        // The second step is normally still queued and refers to the local variable opened, so it
        // is dropped before that goes out of scope.
        steps.clear();
    }
}

KORVANA_ON_BOTH_BACKENDS(UsersAndRolesDialog);

// A user changes their own password in Users and Roles; the server then ends
// the session (a restart does): the session connects again with the new
// password, not with the one it began with, which the server now refuses,
// and so does every connection the program opens after with its settings.
// Only a database server keeps passwords.
class OwnPasswordChange : public UsersAndRolesDialog
{
};

// Works with three connections: conn_ as administrator makes the login and ends its session,
// session belongs to the user and changes the password, and later is opened afterwards with the
// same settings text.
TEST_P(OwnPasswordChange, TheSessionConnectsAgainWithTheNewPassword)
{
    try {
        conn_->Execute(L"CREATE ROLE korvana_password_logins NOLOGIN");
    } catch (const ado::ComError&) {
        // made by an earlier test: the test server asks its members for their password
    }
    const std::string login = Made(Name("pwuser"));
    std::string error;
    ASSERT_EQ(dbadmin::CreateSQLUserLogin(conn_, login, "0ld-Secret", error), 0) << error;
    // A role name cannot be passed as a query parameter, so it is quoted as an identifier and
    // joined into the statement.
    conn_->Execute(L"GRANT korvana_password_logins TO " + ado::sql::QuoteIdentifier(korvana::test::W(login)));
    // The program's settings for the login, with the password it started with.
    QStringList parts = QString::fromStdWString(Database().ConnectionString()).split(u';');
    // The test database's own login is taken out before the new one is added, so the text names
    // only one. "A=1;User ID=x;Password=y" becomes "A=1" followed by the new login and its first
    // password.
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [](const QString& part) {
                                   return part.startsWith(QStringLiteral("User ID="), Qt::CaseInsensitive) ||
                                          part.startsWith(QStringLiteral("Password="), Qt::CaseInsensitive);
                               }),
                parts.end());
    parts << QStringLiteral("User ID=") + QString::fromStdString(login)
          << QStringLiteral("Password=0ld-Secret");
    const std::wstring settings = parts.join(u';').toStdWString();
    _ConnectionPtr session = ado::Connection::Create();
    ASSERT_NO_THROW(session->Open(settings));
    {
        CDatabaseSecurityDialog dialog(session);
        steps = {[&](mfc::CDialog& shown) {
            auto* users = Find<QListWidget>(&shown, "IDC_SECURITY_USERS");
            const auto found = users->findItems(QString::fromStdString(login), Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << login;
            users->setCurrentItem(found.front());
            steps.push_back([&](mfc::CDialog& change) {
                auto* current = change.findChild<QLineEdit*>(QStringLiteral("IDC_SECURITY_CURRENT_PASSWORD"));
                ASSERT_NE(current, nullptr);
                QTest::keyClicks(current, QStringLiteral("0ld-Secret"));
                Fill("", "n3w-Secret", "n3w-Secret")(change);
            });
            QTest::mouseClick(Find<QPushButton>(&shown, "IDC_SECURITY_PASSWORD"), Qt::LeftButton);
        }};
        dialog.DoModal();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(messages, std::vector<std::string>{"The password of \"" + login + "\" was changed."});
    // The server ends the session, as a restart does.
    conn_->Query(L"SELECT pg_terminate_backend(pid) AS N FROM pg_stat_activity WHERE usename = ?",
                 {ado::Variant::FromUtf8(login)});
    // The server ends a session a little after it is told to, so the loss is polled for: at most
    // 50 waits of 20 ms, about one second.
    for (int i = 0; i < 50 && !ado::IsConnectionLost(*session); ++i)
        QTest::qWait(20);
    // Without a lost connection, the query below would succeed on the old one and say nothing
    // about connecting again.
    ASSERT_TRUE(ado::IsConnectionLost(*session));
    try {
        // The connection is lost, so an answer means that it was opened anew; session_user shows
        // that it is the same login and not the administrator.
        _RecordsetPtr rs = session->Query(L"SELECT CAST(session_user AS TEXT) AS U");
        EXPECT_EQ(rs->GetValue(L"U").String(), korvana::test::W(login));
    } catch (const ado::ComError& failure) {
        ADD_FAILURE() << "the session did not connect again: "
                      << win::WideToUtf8(failure.Description().value_or(L""));
    }
    // A connection of the same settings opened later in the session logs in too.
    session->Close();
    _ConnectionPtr later = ado::Connection::Create();
    // The settings text still holds 0ld-Secret while the server now takes n3w-Secret, so Open
    // succeeds only if the changed password is used in place of the one in the text.
    EXPECT_NO_THROW(later->Open(settings));
    later->Close();
}

// The fixture is a class of its own so that it can be instantiated for PostgreSQL alone, while the
// tests of its base class keep their own instantiation.
INSTANTIATE_TEST_SUITE_P(Server, OwnPasswordChange, ::testing::Values(korvana::test::Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace
