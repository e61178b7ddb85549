// An administrator's way through Database > Users and Roles on the program's
// own database: a new user with a password, a new role the user is given, a
// permission of the role on a group and database security switched on, each
// stored as it is made. Every window of the way is pictured.

#include "tests/app/AppEnvironment.h"
#include "tests/gui/GuiShots.h"

#include "app/KorvanaApp.h"
#include "app/MainMenus.h"
#include "app/UlvoMainFrame.h"
#include "dbadmin/DatabaseAdminCommands.h"
#include "dbadmin/DatabaseSecurity.h"
#include "foundation/dataaccess/Connections.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Drives the program through its real main window: it opens the dialog from the menu, and a queue
// of steps answers each dialog as it appears. The first step works the main dialog and, just
// before each click that opens a nested one, queues the step that will fill it in. The nested
// dialog runs inside that click, so the step's next lines already see the new user or role. Once
// the main dialog closes, control returns to the test body, which reads the results back through
// the connection taken at the start. The steps share the queue, the names and the group by
// reference, so these must outlive the menu call.
TEST(UsersAndRolesJourney, FromTheDatabaseMenuToWhatIsStored)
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
    // The program's database keeps its settings row from the first start on.
    connection->Execute(L"DELETE FROM USecurity");
    // Security starts switched off, so the single click on the check box later in the test must
    // turn it on. With a row already enabled, the same click would switch it off.
    connection->Execute(L"INSERT INTO USecurity (IsEnabled, DefaultAccessLevel) VALUES (?, ?)",
                        {ado::Variant::FromBool(false), ado::Variant::FromI2(2)});

    // The leading underscore and the descenders of j and y reach low in the list row, which the
    // pixel check below depends on.
    const std::string user = "_journey.user";
    const std::string role = "Journey-Role";
    QString group;
    std::vector<std::function<void(mfc::CDialog&)>> steps;
    // Makes a step that serves both name dialogs: the password fields are looked up and filled
    // only where the dialog has them. The name is captured by copy, since the step runs after this
    // call has returned.
    const auto fill = [&](const std::string& name, const char* shot) {
        return [&steps, name, shot](mfc::CDialog& dialog) {
            Show(&dialog, QString::fromLatin1(shot));
            QTest::keyClicks(Control<QLineEdit>(&dialog, "IDC_SECURITY_NAME"), QString::fromStdString(name));
            if (auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_SECURITY_NEW_PASSWORD"))) {
                QTest::keyClicks(password, QStringLiteral("Journey pass 1"));
                QTest::keyClicks(Control<QLineEdit>(&dialog, "IDC_SECURITY_CONFIRM_PASSWORD"),
                                 QStringLiteral("Journey pass 1"));
            }
            QTest::mouseClick(Control<QPushButton>(&dialog, "IDOK"), Qt::LeftButton);
        };
    };
    // The one step queued before the menu is used. The queue goes from 1 to 0 as it starts, to 1
    // when it adds the user step, and back to 0 when the nested dialog takes that step; the role
    // goes the same way.
    steps.push_back([&](mfc::CDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Users and Roles"));
        auto* tabs = Control<QTabWidget>(&dialog, "IDC_SECURITY_TABS");
        steps.push_back(fill(user, "security-new-user"));
        QTest::mouseClick(Control<QPushButton>(&dialog, "IDC_SECURITY_NEW_USER"), Qt::LeftButton);
        steps.push_back(fill(role, "security-new-role"));
        QTest::mouseClick(Control<QPushButton>(&dialog, "IDC_SECURITY_NEW_ROLE"), Qt::LeftButton);
        auto* users = Control<QListWidget>(&dialog, "IDC_SECURITY_USERS");
        const auto shownUsers = users->findItems(QString::fromStdString(user), Qt::MatchExactly);
        ASSERT_EQ(shownUsers.size(), 1);
        users->setCurrentItem(shownUsers.front());
        const auto roleItems = Control<QListWidget>(&dialog, "IDC_SECURITY_USER_ROLES")
                                   ->findItems(QString::fromStdString(role), Qt::MatchExactly);
        ASSERT_EQ(roleItems.size(), 1);
        roleItems.front()->setCheckState(Qt::Checked);
        Show(&dialog, QStringLiteral("users-and-roles-users"));
        // The name's leading "_" and its descenders stand inside their row:
        // nothing of the text touches the row's last line of pixels, where
        // the row cuts what goes below it.
        const QImage row = users->viewport()->grab(users->visualItemRect(shownUsers.front())).toImage();
        ASSERT_GT(row.height(), 2);
        // The background is sampled from the row itself, near its right end, because the row is
        // the current one and may be drawn in a selection colour. The loop stops short of this
        // column.
        const QColor background = row.pixelColor(row.width() - 2, row.height() / 2);
        int touching = 0;
        for (int x = 0; x < row.width() - 2; ++x)
            touching += row.pixelColor(x, row.height() - 1) != background ? 1 : 0;
        EXPECT_EQ(touching, 0) << "the row cuts the name's underscore and descenders off";
        // A database file keeps no passwords: Change Password says so
        // instead of asking for one it would not store.
        env.messages.clear();
        QTest::mouseClick(Control<QPushButton>(&dialog, "IDC_SECURITY_PASSWORD"), Qt::LeftButton);
        // No step is queued for this click, so a password dialog opening here would fail the test
        // on the empty queue.
        ASSERT_EQ(env.messages.size(), 1u);
        EXPECT_EQ(env.messages.front().rfind("A database file keeps no passwords", 0), 0u)
            << env.messages.front();

        tabs->setCurrentIndex(1);
        auto* roles = Control<QListWidget>(&dialog, "IDC_SECURITY_ROLES");
        roles->setCurrentItem(roles->findItems(QString::fromStdString(role), Qt::MatchExactly).front());
        auto* groups = Control<QTreeWidget>(&dialog, "IDC_SECURITY_GROUPS");
        ASSERT_GT(groups->topLevelItemCount(), 0);
        groups->setCurrentItem(groups->topLevelItem(0));
        group = groups->topLevelItem(0)->text(0);
        auto* level = Control<QComboBox>(&dialog, "IDC_SECURITY_PERMISSION");
        // Picked by its data value, not its position in the list. The same 2 is expected in the
        // stored permissions, and the tree shows it as "Full access".
        level->setCurrentIndex(level->findData(2));
        QTest::mouseClick(Control<QPushButton>(&dialog, "IDC_SECURITY_SET_PERMISSION"), Qt::LeftButton);
        EXPECT_EQ(groups->topLevelItem(0)->text(1), QStringLiteral("Full access"));
        Show(&dialog, QStringLiteral("users-and-roles-roles"));

        tabs->setCurrentIndex(2);
        // Clicks near the left edge, on the box: the default is the widget's centre, which a check
        // box ignores when it lies beyond its label.
        QTest::mouseClick(Control<QCheckBox>(&dialog, "IDC_SECURITY_ENABLED"), Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, 8));
        Show(&dialog, QStringLiteral("users-and-roles-settings"));
        // Leaving by Cancel shows that storing does not wait for OK: the checks at the end still
        // expect every change.
        QTest::mouseClick(Control<QPushButton>(&dialog, "IDCANCEL"), Qt::LeftButton);
    });
    env.dialogAction = [&](mfc::CDialog& dialog) {
        ASSERT_FALSE(steps.empty()) << dialog.GetDialogTemplateId();
        // The step is copied out and removed before it runs, because it may add to the queue
        // itself. Running it in place could move or destroy the function while it executes.
        auto step = steps.front();
        steps.erase(steps.begin());
        step(dialog);
    };

    // Database > Users and Roles, as the user opens it.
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
        if (action->text() == QStringLiteral("Users and &Roles..."))
            entry = action;
    }
    ASSERT_NE(entry, nullptr);
    // Checked because trigger() does nothing on a disabled action, and the cause would then show
    // only as a step left over.
    EXPECT_TRUE(entry->isEnabled());
    database->close();
    entry->trigger();
    // An empty queue proves that every expected dialog opened, the nested ones included.
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(env.errors.empty()) << env.errors.front().headline << " " << env.errors.front().details;

    // What is stored.
    std::string error;
    EXPECT_EQ(dbadmin::IsSQLLogin(connection, user, error), 1) << error;
    std::vector<std::string> held;
    ASSERT_EQ(dbadmin::LoadUserRoles(connection, held, user, error), 0) << error;
    // The comparison is exact, order included: the new user holds the database user role besides
    // the one ticked.
    EXPECT_EQ(held, (std::vector<std::string>{dbadmin::kDatabaseUserRole, role}));
    std::map<std::int32_t, std::int32_t> permissions;
    ASSERT_EQ(dbadmin::LoadRolePermissions(connection, role, permissions, error), 0) << error;
    // Needed before the loop, which would pass without checking anything if no permission had been
    // stored.
    EXPECT_FALSE(permissions.empty()) << group.toStdString();
    for (const auto& [key, level] : permissions)
        EXPECT_EQ(level, 2) << key;
    bool enabled = false;
    bool found = false;
    ASSERT_EQ(dbadmin::LoadSecurityEnabled(connection, enabled, found, error), 0) << error;
    EXPECT_TRUE(enabled);

    // The test's own hold on the connection is dropped before the program shuts down.
    connection.reset();
    QWidget* window = app.GetMainWidget();
    mfc::RouteCommand(app.GetMainWindow(), shell::ID_APP_EXIT);
    delete window;
    // The window has just been deleted, so the pointer is cleared before ExitInstance runs.
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
}

} // namespace
