#pragma once
// "Users and Roles": the database's users and the roles each holds, the
// roles with their permissions on the item groups, and the two security
// settings. Every change goes to the database at once, through the
// database-security service; a failure is shown in the error dialog and the
// lists are read again, so they always show what is stored.

#include "platform/ado/Ado.h"
#include "platform/mfc/Dialog.h"

#include <functional>
#include <string>

class QComboBox;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;

// The name and password of a new user, the name of a new role, or a new
// password of a user: the fields the mode needs.
class CSecurityNameDialog : public mfc::CDialog
{
public:
    enum class Mode
    {
        NewUser,
        NewRole,
        Password,
    };

    CSecurityNameDialog(Mode mode, QWidget* parent = nullptr);

    std::string m_name;
    std::string m_password;
    std::string m_confirmation;
    // Changing one's own password: the current one is asked first, as a
    // desktop asks it, and checked by logging in with it (the server itself
    // asks a login for no current password to change its own).
    bool m_askCurrent = false;
    std::string m_current;
    // Whether a login with the current password succeeds; unset: not checked.
    std::function<bool(const std::string& current)> m_checkCurrent;

    void DoDataExchange(mfc::CDataExchange* exchange) override;
    void OnOK() override;

protected:
    void CreateControls() override;

private:
    Mode m_mode;
};

class CDatabaseSecurityDialog : public mfc::CDialog
{
public:
    explicit CDatabaseSecurityDialog(_ConnectionPtr connection, QWidget* parent = nullptr);

    bool OnInitDialog() override;

    // The commands of the buttons, also for tests.
    void OnNewUser();
    void OnChangePassword();
    void OnRemoveUser();
    void OnNewRole();
    void OnDeleteRole();
    void OnSetPermission();

    // Reads users, roles, permissions and settings again.
    void Reload();

protected:
    void CreateControls() override;

private:
    void LoadUsers();
    void LoadUserRoles();
    void LoadRoles();
    void LoadPermissions();
    void LoadSettings();
    void OnUserRoleChanged(QListWidgetItem* item);
    void OnSettingsChanged();
    std::string SelectedUser() const;
    std::string SelectedRole() const;
    // Shows a failure of the service; false when the result is one.
    bool Check(int result, const std::string& action, const std::string& error);

    _ConnectionPtr m_connection;
    // Whether the current user administers the database; everyone else sees
    // users, roles and rights without changing them.
    bool m_administrator = false;
    // The login this dialog works under: any user may change their own
    // password, which the server allows a login of itself.
    std::string m_ownLogin;
    QLabel* m_readOnlyNote = nullptr;
    QPushButton* m_newUser = nullptr;
    QPushButton* m_newRole = nullptr;
    QListWidget* m_users = nullptr;
    QListWidget* m_userRoles = nullptr;
    QPushButton* m_password = nullptr;
    QPushButton* m_removeUser = nullptr;
    QListWidget* m_roles = nullptr;
    QPushButton* m_deleteRole = nullptr;
    QTreeWidget* m_groups = nullptr;
    QComboBox* m_permission = nullptr;
    QPushButton* m_setPermission = nullptr;
    QCheckBox* m_enabled = nullptr;
    QComboBox* m_defaultLevel = nullptr;
    bool m_loading = false;
};
