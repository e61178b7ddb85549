/*
 * Runs a configured shell command to bring up a database server and polls until it answers, and
 * builds the dialog that asks for a user name and password. StartServer blocks its calling thread
 * while it launches the command, waits for its exit and then probes; a failure at any of these
 * steps returns 0 with a text in m_lastError. The dialog's fields and members are tied by control
 * ID, assigned in CreateControls and used again in DoDataExchange.
 */
#include "app/SQLDMOUtility.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/MessageBox.h"
#include "resources/resource.h"

#include <QDeadlineTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

CSQLDMOUtility::CSQLDMOUtility(std::string startCommand, std::function<bool()> probe)
    : m_startCommand(std::move(startCommand)), m_probe(std::move(probe))
{
}

int CSQLDMOUtility::StartServer(const std::string& serverName)
{
    // Cleared first, so that no message from an earlier call remains after a success.
    m_lastError.clear();
    if (m_startCommand.empty()) {
        m_lastError = "No command to start the database server is configured (ServerStartCommand).";
        return 0;
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVANA_SERVER_NAME"), QString::fromStdString(serverName));
    process.setProcessEnvironment(environment);
    // Error output joins standard output, so the readAll below can put the command's own complaint
    // into m_lastError.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The command line as a shell would read it: an administrator writes it
    // once in the INI file, with its options and quoting.
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(m_startCommand)});
    if (!process.waitForStarted(5000)) {
        m_lastError = "The server start command could not be run.";
        return 0;
    }
    // The wait stands first because exit status and code mean something only once the process has
    // ended.
    if (!process.waitForFinished(m_timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        // The kill matters only for a command still running at the timeout; the short wait lets
        // its end and last output arrive before readAll.
        process.kill();
        process.waitForFinished(1000);
        m_lastError = "The server start command failed: " + process.readAll().trimmed().toStdString();
        return 0;
    }
    // Probing gets a fresh m_timeoutMs: by default up to 15 seconds for the command, then about 15
    // more for the server, asked every 250 ms.
    QDeadlineTimer deadline(m_timeoutMs);
    for (;;) {
        // Without a probe, exit code 0 is enough. Asking before the deadline test gives one last
        // try after the final sleep.
        if (!m_probe || m_probe())
            return 1;
        if (deadline.hasExpired())
            break;
        QThread::msleep(static_cast<unsigned long>(m_pollMs));
    }
    m_lastError = "The database server was started but does not answer.";
    return 0;
}

CUDLUserNamePasswordEntryDlg::CUDLUserNamePasswordEntryDlg(QWidget* parent)
    : mfc::CDialog(IDD_UDL_USER_PASSWORD, parent)
{
    setWindowTitle(QStringLiteral("Enter username and password"));
}

void CUDLUserNamePasswordEntryDlg::CreateControls()
{
    auto* column = new QVBoxLayout(this);
    auto* note =
        new QLabel(QStringLiteral("Enter your username and password for the server.  This will be "
                                  "stored for the current session only, and will not be written to disk."),
                   this);
    note->setWordWrap(true);
    column->addWidget(note);
    auto* grid = new QGridLayout;
    auto* user = new QLineEdit(this);
    KORVANA_SET_ID(user, IDC_UDL_USER_NAME);
    auto* password = new QLineEdit(this);
    password->setEchoMode(QLineEdit::Password);
    KORVANA_SET_ID(password, IDC_UDL_PASSWORD);
    auto* userLabel = new QLabel(QStringLiteral("&Username:"), this);
    userLabel->setBuddy(user);
    auto* passwordLabel = new QLabel(QStringLiteral("&Password:"), this);
    passwordLabel->setBuddy(password);
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(user, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(password, 1, 1);
    column->addLayout(grid);
    column->addLayout(mfc::MakeOkCancelRow(this));
}

void CUDLUserNamePasswordEntryDlg::DoDataExchange(mfc::CDataExchange* exchange)
{
    // The IDs must match those CreateControls gave the edits.
    mfc::DDX_Text(exchange, IDC_UDL_PASSWORD, m_password);
    mfc::DDX_Text(exchange, IDC_UDL_USER_NAME, m_userName);
}
