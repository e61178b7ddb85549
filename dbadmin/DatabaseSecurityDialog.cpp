/*
 * Shows a database's users, roles, group permissions and security settings, and lets an
 * administrator change them through the dbadmin functions on one open connection. The small name
 * dialog checks typed input and leaves it in its members; the main dialog reads them and does the
 * database work. The Load methods fill controls from the database, and a handler that makes a
 * change then loads again, so the lists show what is stored. While controls are filled, blocked
 * signals or m_loading keep that from counting as the user's edit. Rights and own login must be
 * known before the first load, because loading enables controls by them.
 */
#include "dbadmin/DatabaseSecurityDialog.h"

#include "dbadmin/DatabaseSecurity.h"
#include "foundation/services/ApplicationServices.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SecurityProvider.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/MessageBox.h"
#include "platform/win/TextConversion.h"
#include "resources/resource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

// What dbadmin::IsValidSecurityName accepts, in one text for the name
// dialog's note and its refusal, so that the two cannot tell different rules.
constexpr const char* kNameRule =
    "begin with a letter or '_' and hold only letters, digits, '_', '.', '-' or '@', at most 60 of them";

// Makes a push button that carries both the numeric control id and its name. The parent widget
// owns it, so no caller deletes it, and the caller connects the click.
QPushButton* Button(QWidget* parent, const QString& text, int id, const char* idName)
{
    auto* button = new QPushButton(text, parent);
    mfc::SetDlgCtrlID(button, id, idName);
    return button;
}

// Takes the text as UTF-8. The way back in SelectedUser and SelectedRole, toStdString, writes
// UTF-8 too, so a name with letters outside ASCII survives the trip through a list unchanged.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The access levels as the lists show them.
const std::pair<int, const char*> kLevels[] = {
    {-1, "None"}, {0, "Blocked"}, {1, "Read only"}, {2, "Full access"}};

// Searches kLevels for the level and falls back to the bare number, so a stored value outside the
// table stays visible: 1 gives "Read only", 3 gives "3".
QString LevelText(int level)
{
    for (const auto& [value, text] : kLevels) {
        if (value == level)
            return QString::fromLatin1(text);
    }
    return QString::number(level);
}

// A row a name's underscores and descenders fit in: the style makes a row
// exactly one line high and clips what it draws to it, so an underscore,
// which some fonts draw below their descent, would vanish ("_bob" read as
// "bob").
class CNameRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The room is added twice over because the text stands centred in the row, so about half of it
    // ends up below the line. With an underline position of 3 and a line width of 1, room is 2 * 4
    // = 8, and a font 16 high gets a row of at least 24. The inner max keeps 2 as the least on
    // either side, and the outer one never makes a row lower than the style wants.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int room = 2 * std::max(2, option.fontMetrics.underlinePos() + option.fontMetrics.lineWidth());
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + room));
        return size;
    }
};

} // namespace

// Sets only the title. The caller fills m_name, m_askCurrent and m_checkCurrent after
// construction, so the controls that depend on them have to wait for CreateControls.
CSecurityNameDialog::CSecurityNameDialog(Mode mode, QWidget* parent)
    : mfc::CDialog(IDD_SECURITY_NAME, parent), m_mode(mode)
{
    setWindowTitle(mode == Mode::NewUser   ? QStringLiteral("New User")
                   : mode == Mode::NewRole ? QStringLiteral("New Role")
                                           : QStringLiteral("Change Password"));
}

// Builds the fields the mode needs: a new user has name, password and confirmation, a new role has
// the name alone, and a password change shows the user's name as fixed text above the password
// fields. DoDataExchange repeats these conditions, so a field added here needs its counterpart
// there.
void CSecurityNameDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds one labelled edit at the current grid row and moves row on by one; row is captured by
    // reference, so calls stack downwards in the order they are made. The buddy link lets the
    // label's underlined letter move the focus to the edit.
    const auto add = [&](const QString& label, int id, const char* idName, bool password) {
        auto* edit = new QLineEdit(this);
        mfc::SetDlgCtrlID(edit, id, idName);
        if (password)
            edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 32);
        auto* text = new QLabel(label, this);
        text->setBuddy(edit);
        grid->addWidget(text, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    };
    // The name is a label here because the password belongs to the login chosen in the main
    // dialog. No IDC_SECURITY_NAME control exists in this mode.
    if (m_mode == Mode::Password) {
        auto* name = new QLabel(Q(m_name), this);
        grid->addWidget(new QLabel(QStringLiteral("User:"), this), row, 0);
        grid->addWidget(name, row, 1);
        ++row;
        if (m_askCurrent)
            add(QStringLiteral("C&urrent password:"), IDC_SECURITY_CURRENT_PASSWORD,
                "IDC_SECURITY_CURRENT_PASSWORD", true);
    } else {
        add(m_mode == Mode::NewUser ? QStringLiteral("&User name:") : QStringLiteral("&Role name:"),
            IDC_SECURITY_NAME, "IDC_SECURITY_NAME", false);
    }
    if (m_mode != Mode::NewRole) {
        add(m_mode == Mode::Password ? QStringLiteral("&New password:") : QStringLiteral("&Password:"),
            IDC_SECURITY_NEW_PASSWORD, "IDC_SECURITY_NEW_PASSWORD", true);
        add(QStringLiteral("&Confirm password:"), IDC_SECURITY_CONFIRM_PASSWORD,
            "IDC_SECURITY_CONFIRM_PASSWORD", true);
    }
    column->addLayout(grid);
    // The note tells which of the two cases applies: the user's own password, proved by a login,
    // or another user's, set by an administrator without the old one.
    if (m_mode == Mode::Password) {
        auto* note = new QLabel(
            m_askCurrent ? QStringLiteral("The server asks for no current password: Korvana checks "
                                          "it by logging in with it. The new password reaches the "
                                          "server only as a verifier.")
                         : QStringLiteral("An administrator sets another user's password without "
                                          "the current one. The new password reaches the server "
                                          "only as a verifier."),
            this);
        note->setObjectName(QStringLiteral("IDC_SECURITY_PASSWORD_NOTE"));
        note->setWordWrap(true);
        column->addWidget(note);
    }
    if (m_mode != Mode::Password) {
        auto* note = new QLabel(QStringLiteral("A name must %1.").arg(QString::fromLatin1(kNameRule)), this);
        note->setObjectName(QStringLiteral("IDC_SECURITY_NAME_RULE"));
        note->setWordWrap(true);
        column->addWidget(note);
    }
    column->addLayout(mfc::MakeOkCancelRow(this));
}

// Moves text between the edits and the members. Each condition matches the one under which
// CreateControls made the control, so no exchange asks for a control that is not there.
void CSecurityNameDialog::DoDataExchange(mfc::CDataExchange* exchange)
{
    if (m_mode != Mode::Password)
        mfc::DDX_Text(exchange, IDC_SECURITY_NAME, m_name);
    if (m_mode == Mode::Password && m_askCurrent)
        mfc::DDX_Text(exchange, IDC_SECURITY_CURRENT_PASSWORD, m_current);
    if (m_mode != Mode::NewRole) {
        mfc::DDX_Text(exchange, IDC_SECURITY_NEW_PASSWORD, m_password);
        mfc::DDX_Text(exchange, IDC_SECURITY_CONFIRM_PASSWORD, m_confirmation);
    }
}

// Runs the checks one after another; the first that fails shows its message and returns, which
// leaves the dialog open with the typed text. EndDialog is reached only when all have passed, so
// after IDOK the caller can use m_name and m_password without checking them again.
void CSecurityNameDialog::OnOK()
{
    // The checks below read the members, not the edits, so the typed text has to be copied over
    // first.
    if (!UpdateData(true))
        return;
    if (m_mode != Mode::Password && !dbadmin::IsValidSecurityName(m_name)) {
        mfc::AfxMessageBox("\"" + m_name + "\" cannot be used as a name: it must " + kNameRule + ".",
                           mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return;
    }
    // An empty entry is refused before the callback, which spares a login attempt that cannot
    // help. Without a callback, only emptiness is checked.
    if (m_mode == Mode::Password && m_askCurrent) {
        if (m_current.empty()) {
            mfc::AfxMessageBox("Enter your current password.", mfc::MB_OK | mfc::MB_ICONWARNING, this);
            return;
        }
        if (m_checkCurrent && !m_checkCurrent(m_current)) {
            mfc::AfxMessageBox(
                "The current password is not right: a login with it was refused. Nothing was changed.",
                mfc::MB_OK | mfc::MB_ICONWARNING, this);
            return;
        }
    }
    // An empty password must not get through: SetSQLLoginPassword takes an empty new password as
    // the order to remove the login's password.
    if (m_mode != Mode::NewRole && m_password.empty()) {
        mfc::AfxMessageBox("Enter a password.", mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return;
    }
    // Both edits hide what is typed, so comparing the two entries is how a slip is noticed before
    // it becomes the password.
    if (m_mode != Mode::NewRole && m_password != m_confirmation) {
        mfc::AfxMessageBox("The passwords do not match.", mfc::MB_OK | mfc::MB_ICONWARNING, this);
        return;
    }
    EndDialog(mfc::IDOK);
}

// Keeps the connection for the dialog's life but does no database work yet; the first reading
// happens in OnInitDialog, when the controls exist.
CDatabaseSecurityDialog::CDatabaseSecurityDialog(_ConnectionPtr connection, QWidget* parent)
    : mfc::CDialog(IDD_DATABASE_SECURITY, parent), m_connection(std::move(connection))
{
    setWindowTitle(QStringLiteral("Users and Roles"));
}

// Builds the three pages and the Close button, then connects the signals. Nothing is read from the
// database here, and the buttons get their enabled state later from OnInitDialog and the Load
// methods.
void CDatabaseSecurityDialog::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    m_readOnlyNote = new QLabel(QStringLiteral("Only a database administrator can change users, roles and "
                                               "rights; they are shown here as they stand. You can change "
                                               "your own password."),
                                this);
    m_readOnlyNote->setWordWrap(true);
    // Hidden until OnInitDialog knows whether the user is an administrator.
    m_readOnlyNote->hide();
    column->addWidget(m_readOnlyNote);
    auto* tabs = new QTabWidget(this);
    KORVANA_SET_ID(tabs, IDC_SECURITY_TABS);
    column->addWidget(tabs);

    // Users and the roles each holds.
    auto* usersPage = new QWidget(tabs);
    auto* usersGrid = new QGridLayout(usersPage);
    auto* usersLabel = new QLabel(QStringLiteral("&Users:"), usersPage);
    m_users = new QListWidget(usersPage);
    KORVANA_SET_ID(m_users, IDC_SECURITY_USERS);
    usersLabel->setBuddy(m_users);
    auto* rolesOfLabel = new QLabel(QStringLiteral("Roles of the &selected user:"), usersPage);
    m_userRoles = new QListWidget(usersPage);
    KORVANA_SET_ID(m_userRoles, IDC_SECURITY_USER_ROLES);
    rolesOfLabel->setBuddy(m_userRoles);
    auto* userButtons = new QHBoxLayout;
    auto* newUser = m_newUser =
        Button(usersPage, QStringLiteral("&New User..."), IDC_SECURITY_NEW_USER, "IDC_SECURITY_NEW_USER");
    m_password = Button(usersPage, QStringLiteral("Change &Password..."), IDC_SECURITY_PASSWORD,
                        "IDC_SECURITY_PASSWORD");
    m_removeUser = Button(usersPage, QStringLiteral("&Remove User"), IDC_SECURITY_REMOVE_USER,
                          "IDC_SECURITY_REMOVE_USER");
    userButtons->addWidget(newUser);
    userButtons->addWidget(m_password);
    userButtons->addWidget(m_removeUser);
    userButtons->addStretch(1);
    usersGrid->addWidget(usersLabel, 0, 0);
    usersGrid->addWidget(rolesOfLabel, 0, 1);
    usersGrid->addWidget(m_users, 1, 0);
    usersGrid->addWidget(m_userRoles, 1, 1);
    usersGrid->addLayout(userButtons, 2, 0, 1, 2);
    tabs->addTab(usersPage, QStringLiteral("Users"));

    // Roles and their permissions on the groups.
    auto* rolesPage = new QWidget(tabs);
    auto* rolesGrid = new QGridLayout(rolesPage);
    auto* rolesLabel = new QLabel(QStringLiteral("R&oles:"), rolesPage);
    m_roles = new QListWidget(rolesPage);
    KORVANA_SET_ID(m_roles, IDC_SECURITY_ROLES);
    rolesLabel->setBuddy(m_roles);
    auto* groupsLabel = new QLabel(QStringLiteral("&Group permissions of the selected role:"), rolesPage);
    m_groups = new QTreeWidget(rolesPage);
    KORVANA_SET_ID(m_groups, IDC_SECURITY_GROUPS);
    m_groups->setHeaderLabels({QStringLiteral("Group"), QStringLiteral("Permission")});
    // The group column takes the width that is left and the permission column stays as wide as its
    // text. The last section would otherwise stretch too, so that is switched off.
    m_groups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_groups->header()->setStretchLastSection(false);
    m_groups->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    groupsLabel->setBuddy(m_groups);
    auto* roleButtons = new QHBoxLayout;
    auto* newRole = m_newRole =
        Button(rolesPage, QStringLiteral("Ne&w Role..."), IDC_SECURITY_NEW_ROLE, "IDC_SECURITY_NEW_ROLE");
    m_deleteRole = Button(rolesPage, QStringLiteral("&Delete Role"), IDC_SECURITY_DELETE_ROLE,
                          "IDC_SECURITY_DELETE_ROLE");
    roleButtons->addWidget(newRole);
    roleButtons->addWidget(m_deleteRole);
    roleButtons->addStretch(1);
    auto* permissionRow = new QHBoxLayout;
    auto* permissionLabel = new QLabel(QStringLiteral("Per&mission:"), rolesPage);
    m_permission = new QComboBox(rolesPage);
    KORVANA_SET_ID(m_permission, IDC_SECURITY_PERMISSION);
    // Each entry carries its level as item data, and OnSetPermission reads that data rather than
    // the row number. The two differ: row 0 is "None" with level -1, row 3 is "Full access" with
    // level 2.
    for (const auto& [value, text] : kLevels)
        m_permission->addItem(QString::fromLatin1(text), value);
    permissionLabel->setBuddy(m_permission);
    m_setPermission = Button(rolesPage, QStringLiteral("S&et for the Group and Below"),
                             IDC_SECURITY_SET_PERMISSION, "IDC_SECURITY_SET_PERMISSION");
    permissionRow->addWidget(permissionLabel);
    permissionRow->addWidget(m_permission);
    permissionRow->addWidget(m_setPermission);
    permissionRow->addStretch(1);
    rolesGrid->addWidget(rolesLabel, 0, 0);
    rolesGrid->addWidget(groupsLabel, 0, 1);
    rolesGrid->addWidget(m_roles, 1, 0);
    rolesGrid->addWidget(m_groups, 1, 1);
    rolesGrid->addLayout(roleButtons, 2, 0);
    rolesGrid->addLayout(permissionRow, 2, 1);
    rolesGrid->setColumnStretch(1, 2);
    tabs->addTab(rolesPage, QStringLiteral("Roles"));

    // The security settings.
    auto* settingsPage = new QWidget(tabs);
    auto* settingsColumn = new QVBoxLayout(settingsPage);
    m_enabled = new QCheckBox(QStringLiteral("Database security &enabled"), settingsPage);
    KORVANA_SET_ID(m_enabled, IDC_SECURITY_ENABLED);
    auto* levelRow = new QHBoxLayout;
    auto* levelLabel = new QLabel(QStringLiteral("De&fault access level (a group no role of the user has a "
                                                 "permission on):"),
                                  settingsPage);
    levelLabel->setWordWrap(true);
    m_defaultLevel = new QComboBox(settingsPage);
    KORVANA_SET_ID(m_defaultLevel, IDC_SECURITY_DEFAULT_LEVEL);
    for (const auto& [value, text] : kLevels) {
        // "None" (-1) is left out, because the default is what counts when no permission is found
        // and so has to be a real level. The list holds 0, 1 and 2.
        if (value >= 0)
            m_defaultLevel->addItem(QString::fromLatin1(text), value);
    }
    levelLabel->setBuddy(m_defaultLevel);
    levelRow->addWidget(levelLabel, 1);
    levelRow->addWidget(m_defaultLevel);
    settingsColumn->addWidget(m_enabled);
    settingsColumn->addLayout(levelRow);
    // The provider decides the text, as rights are enforced by the server on PostgreSQL but not in
    // a database file. A null connection gets the text for a file.
    auto* note = new QLabel(
        m_connection && m_connection->GetProvider() == ado::Provider::PostgreSQL
            ? QStringLiteral("Users and roles are the server's roles; the server lets only the database's "
                             "administrators change rights.")
            : QStringLiteral("On a database file, users and roles guide the program's users: anyone who can "
                             "write the file can change anything in it, rights included."),
        settingsPage);
    note->setWordWrap(true);
    settingsColumn->addWidget(note);
    settingsColumn->addStretch(1);
    tabs->addTab(settingsPage, QStringLiteral("Settings"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    // Changes are stored as they are made, so there is nothing to accept on leaving; the one
    // button carries the cancel id and undoes nothing.
    mfc::SetDlgCtrlID(close, mfc::IDCANCEL, "IDCANCEL");
    // Close is the one way out, so Enter outside a button closes; without it
    // Enter in a list would start a new user.
    close->setDefault(true);
    buttons->addWidget(close);
    column->addLayout(buttons);

    // Widths are counted in average characters and the height in text lines, so the lists grow
    // with the font.
    const int unit = fontMetrics().averageCharWidth();
    m_users->setMinimumWidth(unit * 28);
    m_userRoles->setMinimumWidth(unit * 28);
    m_roles->setMinimumWidth(unit * 24);
    m_groups->setMinimumWidth(unit * 44);
    m_groups->setMinimumHeight(fontMetrics().height() * 16);

    // The connections come after the controls are filled. Adding the first entry to an empty combo
    // box already changes its current index, so an earlier connection of m_defaultLevel would run
    // OnSettingsChanged and save settings that were never read.
    connect(newUser, &QPushButton::clicked, this, [this] { OnNewUser(); });
    connect(m_password, &QPushButton::clicked, this, [this] { OnChangePassword(); });
    connect(m_removeUser, &QPushButton::clicked, this, [this] { OnRemoveUser(); });
    connect(newRole, &QPushButton::clicked, this, [this] { OnNewRole(); });
    connect(m_deleteRole, &QPushButton::clicked, this, [this] { OnDeleteRole(); });
    connect(m_setPermission, &QPushButton::clicked, this, [this] { OnSetPermission(); });
    // A view does not take ownership of its delegate, so each list is made the parent of its own
    // and deletes it.
    for (QListWidget* names : {m_users, m_userRoles, m_roles})
        names->setItemDelegate(new CNameRowDelegate(names));
    connect(m_users, &QListWidget::currentRowChanged, this, [this] { LoadUserRoles(); });
    connect(m_roles, &QListWidget::currentRowChanged, this, [this] { LoadPermissions(); });
    // This signal reports any change of an item, whether by a click or by code, so
    // OnUserRoleChanged depends on m_loading to tell the two apart.
    connect(m_userRoles, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { OnUserRoleChanged(item); });
    connect(m_enabled, &QCheckBox::toggled, this, [this] { OnSettingsChanged(); });
    connect(m_defaultLevel, &QComboBox::currentIndexChanged, this, [this] { OnSettingsChanged(); });
}

// Finds out what the user may do and who they are, and only then loads the lists, since LoadUsers,
// LoadUserRoles, LoadPermissions and LoadSettings use m_administrator or m_ownLogin.
bool CDatabaseSecurityDialog::OnInitDialog()
{
    mfc::CDialog::OnInitDialog();
    // When the question cannot be answered, the user counts as no administrator and the dialog
    // opens for reading.
    try {
        m_administrator = m_connection != nullptr &&
                          ado::GetSecurityProvider(*m_connection).IsDatabaseAdministrator(*m_connection);
    } catch (const ado::ComError&) {
        m_administrator = false;
    }
    // An empty own login is the value for "not known": LoadUsers then adds no entry for the owner,
    // and no selected user compares equal to it.
    try {
        m_ownLogin = m_connection != nullptr
                         ? win::WideToUtf8(ado::GetSecurityProvider(*m_connection).CurrentUser(*m_connection))
                         : std::string();
    } catch (const ado::ComError&) {
        m_ownLogin.clear();
    }
    m_readOnlyNote->setVisible(!m_administrator);
    m_newUser->setEnabled(m_administrator);
    m_newRole->setEnabled(m_administrator);
    // The users' role is part of every database; a SQLite file stores it as
    // a row that was written only with the first user, so that Roles stood
    // empty until then. (On PostgreSQL it is a role of the server, made with
    // the first user by one who may make roles.)
    if (m_administrator && m_connection->GetProvider() != ado::Provider::PostgreSQL) {
        std::string error;
        // m_administrator is true only with a connection, so the provider test above needs no null
        // check of its own. A failure is shown, and the dialog still loads what it can.
        Check(dbadmin::EnsureDatabaseUserRole(m_connection, error), "add the database's user role.", error);
    }
    Reload();
    return true;
}

// Turns a dbadmin result into a yes or no and shows a failure with the action that failed. Callers
// pass the call itself as the first argument and its error text as the last; this works in
// whatever order arguments are evaluated, because error is a reference and is read here only after
// the call has filled it. Passing it by value could lose the text.
bool CDatabaseSecurityDialog::Check(int result, const std::string& action, const std::string& error)
{
    if (result == 0)
        return true;
    CErrorHandler& handler = GetApplicationServices().GetErrorHandler();
    handler.SetFailedAction(action);
    handler.AddDetails(error);
    handler.DisplayError(1);
    return false;
}

// Gives the current row's name, or an empty text when nothing is selected, which the callers take
// as "no user".
std::string CDatabaseSecurityDialog::SelectedUser() const
{
    const QListWidgetItem* item = m_users->currentItem();
    return item == nullptr ? std::string() : item->text().toStdString();
}

// The counterpart for the roles list; an empty text means no role is selected.
std::string CDatabaseSecurityDialog::SelectedRole() const
{
    const QListWidgetItem* item = m_roles->currentItem();
    return item == nullptr ? std::string() : item->text().toStdString();
}

// The parts that depend on a selection need no call here: LoadUsers ends with LoadUserRoles, and
// LoadRoles ends with LoadPermissions.
void CDatabaseSecurityDialog::Reload()
{
    LoadUsers();
    LoadRoles();
    LoadSettings();
}

// Fills the users list anew and keeps the selection by name, since row numbers shift when users
// come and go. If reading fails, the error is shown and the list is built from what the map holds,
// so the own login can still appear.
void CDatabaseSecurityDialog::LoadUsers()
{
    const std::string selected = SelectedUser();
    dbadmin::UserMap users;
    std::string error;
    Check(dbadmin::LoadDatabaseUsers(m_connection, users, error), "read the database's users.", error);
    QStringList names;
    for (const auto& [uid, user] : users)
        names << Q(user.Name);
    // The database's owner is no user row of it, yet changes their own
    // password here as every user does.
    const bool ownerListed = m_ownLogin.empty() || names.contains(Q(m_ownLogin));
    // With users "anna" and "bob" and the own login "carl", "carl" is added here; with the own
    // login "anna" nothing is.
    if (!ownerListed)
        names << Q(m_ownLogin);
    // The map is ordered by id, so the names need sorting; without regard to case, "anna" comes
    // before "Bob".
    names.sort(Qt::CaseInsensitive);
    // Clearing and refilling moves the current row, and each move would read the roles from the
    // database again. The former state is put back rather than a plain false, so a caller's own
    // block would survive.
    const bool was = m_users->blockSignals(true);
    m_users->clear();
    m_users->addItems(names);
    // The mark is what LoadUserRoles reads to keep the owner from being removed or given roles.
    // Clearing the list drops it along with the items, so it is set on each load.
    if (!ownerListed) {
        for (QListWidgetItem* item : m_users->findItems(Q(m_ownLogin), Qt::MatchExactly)) {
            item->setData(Qt::UserRole, true);
            item->setToolTip(QStringLiteral("You: the database's owner, who holds every right"));
        }
    }
    // A name that is gone, such as a user just removed, gives way to the first row. In an empty
    // list item(0) is null, which leaves nothing selected.
    const auto found = m_users->findItems(Q(selected), Qt::MatchExactly);
    m_users->setCurrentItem(found.isEmpty() ? m_users->item(0) : found.front());
    m_users->blockSignals(was);
    LoadUserRoles();
}

// Lists all roles of the database and ticks the ones the selected user holds. It also sets the
// buttons that depend on the user, so it has to run whenever the selection or the set of roles
// changes.
void CDatabaseSecurityDialog::LoadUserRoles()
{
    const std::string user = SelectedUser();
    const bool owner =
        m_users->currentItem() != nullptr && m_users->currentItem()->data(Qt::UserRole).toBool();
    // An administrator may change anyone's password, others only their own.
    m_password->setEnabled(!user.empty() && (m_administrator || user == m_ownLogin));
    m_removeUser->setEnabled(m_administrator && !user.empty() && !owner);
    dbadmin::RoleMap roles;
    std::vector<std::string> held;
    std::string error;
    Check(dbadmin::LoadDatabaseRoles(m_connection, roles, error), "read the database's roles.", error);
    // Without a user, held stays empty and the roles are listed unticked.
    if (!user.empty())
        Check(dbadmin::LoadUserRoles(m_connection, held, user, error), "read the roles of the user.", error);
    QStringList names;
    for (const auto& [uid, role] : roles)
        names << Q(role);
    names.sort(Qt::CaseInsensitive);
    // Setting an item's flags and check state raises itemChanged. Without this guard, showing a
    // held role would be taken for a click and written to the database.
    m_loading = true;
    m_userRoles->clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, m_userRoles);
        // A box that cannot be ticked (no user chosen, or not the
        // administrator) is drawn greyed: drawn as enabled, a press on it
        // seemed to be ignored.
        item->setFlags(user.empty() || !m_administrator || owner
                           ? Qt::NoItemFlags
                           : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // The names must match exactly, case included. With the roles "Cooks" and "Guests" and
        // held containing "Guests", only the second box is ticked.
        const bool holds = std::find(held.begin(), held.end(), name.toStdString()) != held.end();
        item->setCheckState(holds ? Qt::Checked : Qt::Unchecked);
    }
    m_loading = false;
}

// Fills the roles list in the same way as LoadUsers: selection kept by name, signals blocked, and
// one call of LoadPermissions at the end in place of one for each change of row.
void CDatabaseSecurityDialog::LoadRoles()
{
    const std::string selected = SelectedRole();
    dbadmin::RoleMap roles;
    std::string error;
    Check(dbadmin::LoadDatabaseRoles(m_connection, roles, error), "read the database's roles.", error);
    QStringList names;
    for (const auto& [uid, role] : roles)
        names << Q(role);
    names.sort(Qt::CaseInsensitive);
    const bool was = m_roles->blockSignals(true);
    m_roles->clear();
    m_roles->addItems(names);
    const auto found = m_roles->findItems(Q(selected), Qt::MatchExactly);
    m_roles->setCurrentItem(found.isEmpty() ? m_roles->item(0) : found.front());
    m_roles->blockSignals(was);
    LoadPermissions();
}

// Shows the group tree with the selected role's level beside each group. The levels are read first
// into a map by group key, then the query supplies the groups, and a missing key in the map means
// the role has no permission of its own there. Without a role the map stays empty and the groups
// show "None".
void CDatabaseSecurityDialog::LoadPermissions()
{
    const std::string role = SelectedRole();
    m_deleteRole->setEnabled(m_administrator && !role.empty());
    m_setPermission->setEnabled(m_administrator && !role.empty());
    std::map<std::int32_t, std::int32_t> permissions;
    std::string error;
    if (!role.empty())
        Check(dbadmin::LoadRolePermissions(m_connection, role, permissions, error),
              "read the permissions of the role.", error);
    // The key has to be read before clear, which deletes the items and leaves current pointing at
    // nothing. It is used below to select the same group in the new tree; 0 stands for no
    // selection.
    QTreeWidgetItem* current = m_groups->currentItem();
    const int selectedKey = current == nullptr ? 0 : current->data(0, Qt::UserRole).toInt();
    m_groups->clear();
    try {
        // Every group under its parent, by name within each parent.
        struct Row
        {
            std::int32_t key;
            std::int32_t parent;
            QTreeWidgetItem* item;
        };
        // Two passes are needed because the rows come by name, and a child can come before its
        // parent. With "Apples" (key 7, parent 3) ahead of "Fruit" (key 3), there is no item for 3
        // yet when 7 is read, so items are made first and linked afterwards.
        std::vector<Row> rows;
        std::map<std::int32_t, QTreeWidgetItem*> items;
        // The left join keeps groups that have no row in the tree table; an inner join would drop
        // them from the list.
        for (auto rs =
                 m_connection->Query(L"SELECT g.GroupKey, g.Name, t.ParentKey FROM UBaseFoodGroupInfo g "
                                     L"LEFT JOIN UBaseFoodGroupTree t ON t.ChildKey = g.GroupKey "
                                     L"ORDER BY g.Name");
             !rs->GetEndOfFile(); rs->MoveNext()) {
            std::int64_t key = 0;
            std::int64_t parent = 0;
            rs->GetValue(L"GroupKey").ToInt64(key);
            // A parent that cannot be read as a number, as for a group without a tree row, becomes
            // 0. A parent key that belongs to no listed group puts the group at the top level.
            if (!rs->GetValue(L"ParentKey").ToInt64(parent))
                parent = 0;
            const ado::Variant name = rs->GetValue(L"Name");
            auto* item = new QTreeWidgetItem;
            item->setText(0,
                          name.Type() == ado::VT_BSTR ? QString::fromStdWString(name.String()) : QString());
            // The key travels with the item: OnSetPermission and the next load identify the group
            // by it, not by its name.
            item->setData(0, Qt::UserRole, static_cast<int>(key));
            const auto permission = permissions.find(static_cast<std::int32_t>(key));
            // If the map holds only 3 with level 1, group 3 shows "Read only" and group 7, which
            // is not in it, gets -1 and shows "None".
            item->setText(1, LevelText(permission == permissions.end() ? -1 : permission->second));
            rows.push_back({static_cast<std::int32_t>(key), static_cast<std::int32_t>(parent), item});
            items[static_cast<std::int32_t>(key)] = item;
        }
        for (const Row& row : rows) {
            const auto parent = items.find(row.parent);
            // The second test catches a group entered as its own parent, which goes to the top
            // level because an item cannot be its own child.
            if (parent != items.end() && parent->second != row.item)
                parent->second->addChild(row.item);
            else
                m_groups->addTopLevelItem(row.item);
            // An item can become the current one only after it has been put into the tree, so this
            // follows the linking.
            if (row.key == selectedKey)
                m_groups->setCurrentItem(row.item);
        }
    } catch (const ado::ComError& e) {
        // The query throws instead of returning a code, so a fixed 1 sends its text through the
        // same error display as the other failures.
        Check(1, "read the groups.", win::WideToUtf8(e.ErrorMessage()));
    }
    // A rebuilt tree starts collapsed; this opens the top-level groups so that their direct
    // children show.
    m_groups->expandToDepth(0);
    // When the former group is gone or none was chosen, the first one is selected, so that the
    // permission button has a group to work on.
    if (m_groups->currentItem() == nullptr && m_groups->topLevelItemCount() > 0)
        m_groups->setCurrentItem(m_groups->topLevelItem(0));
}

// Reads both settings and shows them. If they cannot be read, both controls are greyed, which also
// keeps OnSettingsChanged from being started by a click.
void CDatabaseSecurityDialog::LoadSettings()
{
    bool enabled = false;
    std::int32_t level = 2;
    std::string error;
    const bool stored = dbadmin::LoadSecuritySettings(m_connection, enabled, level, error) == 0;
    // setChecked and setCurrentIndex raise the same signals as the user's own change, so without
    // the guard each load would save the settings again.
    m_loading = true;
    m_enabled->setEnabled(m_administrator && stored);
    m_defaultLevel->setEnabled(m_administrator && stored);
    m_enabled->setChecked(stored && enabled);
    const int index = m_defaultLevel->findData(level);
    // A level the list lacks makes findData return -1, and the last entry is shown instead: with 3
    // entries that is index 2.
    m_defaultLevel->setCurrentIndex(index < 0 ? m_defaultLevel->count() - 1 : index);
    m_loading = false;
}

// The box has already changed when this runs, so its state is the wish: ticked adds the user to
// the role, unticked takes them out. Reading the roles again at the end, after success or failure,
// puts the box back if the change was refused.
void CDatabaseSecurityDialog::OnUserRoleChanged(QListWidgetItem* item)
{
    if (m_loading || item == nullptr)
        return;
    const std::string user = SelectedUser();
    const std::string role = item->text().toStdString();
    std::string error;
    const bool add = item->checkState() == Qt::Checked;
    Check(add ? dbadmin::AddUserToRole(m_connection, user, role, error)
              : dbadmin::RemoveUserFromRole(m_connection, user, role, error),
          add ? "add the user to the role." : "remove the user from the role.", error);
    LoadUserRoles();
}

// Serves both controls and writes both settings, whichever one changed. The level is saved only
// when the first save succeeded, so one cause does not show two errors, and the reload then shows
// what is stored.
void CDatabaseSecurityDialog::OnSettingsChanged()
{
    if (m_loading)
        return;
    // Not const, because SaveSecurityEnabled takes it by a reference it may write to.
    bool enabled = m_enabled->isChecked();
    std::string error;
    if (Check(dbadmin::SaveSecurityEnabled(m_connection, enabled, error), "save the security setting.",
              error))
        Check(dbadmin::SaveDefaultAccessLevel(
                  m_connection, static_cast<std::int16_t>(m_defaultLevel->currentData().toInt()), error),
              "save the default access level.", error);
    LoadSettings();
}

// The dialog has already checked the name and the password. Selecting the new user raises
// currentRowChanged, which loads their roles; if creating failed and the name is not in the list,
// the selection stays as LoadUsers left it.
void CDatabaseSecurityDialog::OnNewUser()
{
    CSecurityNameDialog dialog(CSecurityNameDialog::Mode::NewUser, this);
    if (dialog.DoModal() != mfc::IDOK)
        return;
    std::string error;
    Check(dbadmin::CreateSQLUserLogin(m_connection, dialog.m_name, dialog.m_password, error),
          "create the user.", error);
    LoadUsers();
    const auto found = m_users->findItems(Q(dialog.m_name), Qt::MatchExactly);
    if (!found.isEmpty())
        m_users->setCurrentItem(found.front());
}

// Asks for the new password, sets it on the server and, for the own login, hands it to the session
// as well. A cancelled dialog or a refused change ends the method before the session is touched.
void CDatabaseSecurityDialog::OnChangePassword()
{
    const std::string user = SelectedUser();
    if (user.empty())
        return;
    // A database file keeps no passwords: there is nothing to change.
    if (m_connection == nullptr || m_connection->GetProvider() != ado::Provider::PostgreSQL) {
        mfc::AfxMessageBox(
            "A database file keeps no passwords: whoever can open the file uses it. Only a database "
            "server keeps a password for \"" +
                user + "\".",
            mfc::MB_OK | mfc::MB_ICONINFORMATION, this);
        return;
    }
    CSecurityNameDialog dialog(CSecurityNameDialog::Mode::Password, this);
    dialog.m_name = user;
    // The current password is asked for the own login only, because LogsInWith tries the login of
    // this connection and so could not check another user's.
    dialog.m_askCurrent = user == m_ownLogin;
    dialog.m_checkCurrent = [this](const std::string& current) {
        return dbadmin::LogsInWith(m_connection, current);
    };
    if (dialog.DoModal() != mfc::IDOK)
        return;
    std::string error;
    // The old password is passed empty because the server does not check it; for the own login the
    // dialog's callback has done so by now.
    if (!Check(dbadmin::SetSQLLoginPassword(m_connection, user, "", dialog.m_password, error),
               "change the password.", error))
        return;
    // The session's own login: its connections log in with the new password
    // when they connect again (after a restart of the server), not with the
    // one the session began with, which the server no longer takes.
    if (user == m_ownLogin) {
        // This comes after the server took the new password; done earlier, a refused change would
        // leave the session with a password the server does not know. The change stands even if
        // this step throws, so the message below still appears.
        try {
            ado::SetSessionPassword(*m_connection, win::Utf8ToWide(dialog.m_password));
        } catch (const std::exception&) {
        }
    }
    mfc::AfxMessageBox("The password of \"" + user + "\" was changed.", mfc::MB_OK | mfc::MB_ICONINFORMATION,
                       this);
}

// Asks first, since the user loses access. LoadUsers then selects the first user if the removed
// name is gone, or keeps the selection if the removal failed. The owner is kept out by the
// disabled button, not by a test here.
void CDatabaseSecurityDialog::OnRemoveUser()
{
    const std::string user = SelectedUser();
    if (user.empty())
        return;
    if (mfc::AfxMessageBox("Remove the user \"" + user +
                               "\" from the database? The user can no longer log in.",
                           mfc::MB_YESNO | mfc::MB_ICONQUESTION, this) != mfc::IDYES)
        return;
    std::string error;
    Check(dbadmin::RevokeUserAccess(m_connection, user, error), "remove the user.", error);
    LoadUsers();
}

// Selecting the new role loads its permissions through the signal. The separate LoadUserRoles is
// needed because the Users page lists all roles too and would otherwise lack the new one.
void CDatabaseSecurityDialog::OnNewRole()
{
    CSecurityNameDialog dialog(CSecurityNameDialog::Mode::NewRole, this);
    if (dialog.DoModal() != mfc::IDOK)
        return;
    std::string error;
    Check(dbadmin::AddRole(m_connection, dialog.m_name, error), "create the role.", error);
    LoadRoles();
    const auto found = m_roles->findItems(Q(dialog.m_name), Qt::MatchExactly);
    if (!found.isEmpty())
        m_roles->setCurrentItem(found.front());
    LoadUserRoles();
}

// Both pages show roles, so both are loaded again: LoadRoles moves the selection off the deleted
// role, and LoadUserRoles drops it from the selected user's list.
void CDatabaseSecurityDialog::OnDeleteRole()
{
    const std::string role = SelectedRole();
    if (role.empty())
        return;
    if (mfc::AfxMessageBox("Delete the role \"" + role + "\" with its members and group permissions?",
                           mfc::MB_YESNO | mfc::MB_ICONQUESTION, this) != mfc::IDYES)
        return;
    std::string error;
    Check(dbadmin::DeleteRole(m_connection, role, error), "delete the role.", error);
    LoadRoles();
    LoadUserRoles();
}

// Takes the group's key and the level from item data and leaves the groups below to
// SetGroupPermission; "None" passes -1, which removes the role's rows. The whole tree is read
// again because more than the selected group may have changed, and LoadPermissions selects the
// same group afterwards.
void CDatabaseSecurityDialog::OnSetPermission()
{
    const std::string role = SelectedRole();
    QTreeWidgetItem* group = m_groups->currentItem();
    if (role.empty() || group == nullptr)
        return;
    std::string error;
    Check(dbadmin::SetGroupPermission(m_connection, group->data(0, Qt::UserRole).toInt(), role,
                                      m_permission->currentData().toInt(), error),
          "set the group permission.", error);
    LoadPermissions();
}
