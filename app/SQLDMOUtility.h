#pragma once
// Starting a stopped database server, and the login asked for a connection
// file that names neither integrated security nor both credentials.
//
// A server is started by the command the INI file names (ServerStartCommand
// of [DatabaseConnection], for PostgreSQL typically "pg_ctl start -D folder
// -w"); the program then waits until the server answers. SQLite has no
// server, and without a configured command nothing can be started: the
// connection failure is then reported as it stands.

#include "platform/mfc/Dialog.h"

#include <functional>
#include <string>

class CSQLDMOUtility
{
public:
    // probe answers whether the server takes connections now.
    CSQLDMOUtility(std::string startCommand, std::function<bool()> probe);
    virtual ~CSQLDMOUtility() = default;

    // Runs the start command for the server (its name is passed to the
    // command as KORVANA_SERVER_NAME) and waits, up to the timeout, until the
    // probe answers. 1 when the command ran and the server answers; 0 when
    // there is no command, it failed or the server stayed silent. The reason
    // of a failure is kept for GetLastError.
    int StartServer(const std::string& serverName);
    const std::string& GetLastError() const { return m_lastError; }

    int m_timeoutMs = 15000;
    int m_pollMs = 250;

private:
    std::string m_startCommand;
    std::function<bool()> m_probe;
    std::string m_lastError;
};

// "Enter username and password": the login of a connection file, kept in
// memory for this session only.
class CUDLUserNamePasswordEntryDlg : public mfc::CDialog
{
public:
    explicit CUDLUserNamePasswordEntryDlg(QWidget* parent = nullptr);

    std::string m_password;
    std::string m_userName;

    void DoDataExchange(mfc::CDataExchange* exchange) override;

protected:
    void CreateControls() override;
};
