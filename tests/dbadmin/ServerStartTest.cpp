// The program's start against a local PostgreSQL cluster that is down: the
// first connection fails, the configured start command brings the cluster
// up, the program waits until it answers and connects on its second try.

#include "tests/app/AppEnvironment.h"
#include "tests/support/SourceTree.h"

#include "app/KorvanaApp.h"
#include "database/DatabaseBuilder.h"
#include "platform/ado/Connection.h"
#include "platform/ado/SqlDialect.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WorkstationIdentity.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A cluster of its own (not the tests' shared one, which must stay up),
// made and removed by tools/pg-test-server under a state file of its own.
class PrivateCluster
{
public:
    // Runs the tool's start action and takes the socket folder, port and owner from the settings
    // it prints. When the output does not match, the fields stay empty and Started() is false, so
    // a test checks that before using anything else.
    PrivateCluster()
    {
        // Has to be set before the first Run, which hands this environment to the tool; start and
        // stop then work on the same state file, inside the temporary folder.
        environment_.insert(QStringLiteral("KORVANA_PG_STATE"), state_.filePath(QStringLiteral("pg.state")));
        const QString settings = Run(QStringLiteral("start"));
        const auto match = QRegularExpression(QStringLiteral("Server=([^;]+);Port=(\\d+);.*User ID=([^']+)"))
                               .match(settings);
        if (!match.hasMatch())
            return;
        folder = match.captured(1);
        port = match.captured(2);
        owner = match.captured(3);
        // The folder of the server programs is not among the values read from the printed
        // settings; it is the BIN= entry of the state file, read up to the first white space.
        QFile stateFile(state_.filePath(QStringLiteral("pg.state")));
        stateFile.open(QIODevice::ReadOnly);
        bin = QRegularExpression(QStringLiteral("BIN=(\\S+)"))
                  .match(QString::fromUtf8(stateFile.readAll()))
                  .captured(1);
    }
    // The destructor's body runs before the members go, so the state file still exists in its
    // temporary folder when stop needs it.
    ~PrivateCluster() { Run(QStringLiteral("stop")); }

    bool Started() const { return !folder.isEmpty() && !bin.isEmpty(); }
    std::string ConnectionString(const std::string& database) const
    {
        return "Provider=PostgreSQL;Server=" + folder.toStdString() + ";Port=" + port.toStdString() +
               ";Database=" + database + ";User ID=" + owner.toStdString();
    }
    // pg_ctl as the cluster's owner, with the settings the cluster started with.
    std::string Control(const std::string& action) const
    {
        // pg_ctl refuses to run as root, so under root the command goes through the postgres user.
        const std::string runAs = ::geteuid() == 0 ? "runuser -u postgres -- " : "";
        // With -w, start and stop return only when the server is up or down, or after 60 seconds.
        // The -k option puts the socket into the folder that ConnectionString() names as its
        // server, while listen_addresses opens the TCP address the program's settings use.
        return runAs + bin.toStdString() + "/pg_ctl -D " + folder.toStdString() + "/data -l " +
               folder.toStdString() + "/server.log -w -t 60 -o \"-k " + folder.toStdString() + " -p " +
               port.toStdString() + " -c listen_addresses=127.0.0.1\" " + action;
    }
    bool Answers() const
    {
        // pg_ctl status exits with 0 only while a server runs on the data folder.
        return QProcess::execute(
                   QStringLiteral("sh"),
                   {QStringLiteral("-c"), QString::fromStdString(Control("status") + " >/dev/null")}) == 0;
    }

    QString folder;
    QString port;
    QString owner;
    QString bin;

private:
    // Gives back only what the tool printed to standard output, after waiting at most two minutes;
    // failure is not reported here but shows as text without the expected settings.
    QString Run(const QString& action)
    {
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.start(QString::fromStdString(korvana::test::SourcePath("/tools/pg-test-server")), {action});
        process.waitForFinished(120000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir state_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

TEST(ServerStart, AStoppedLocalClusterIsStartedOnceAndTheProgramConnects)
{
    ASSERT_NE(std::getenv("KORVANA_TEST_PG"), nullptr)
        << "PostgreSQL tests need KORVANA_TEST_PG (tools/test sets it)";
    CAppEnvironment env;
    PrivateCluster cluster;
    ASSERT_TRUE(cluster.Started());
    std::string error;
    ASSERT_TRUE(korvana::db::CreateDatabase(cluster.ConnectionString("kordata"), ado::Provider::PostgreSQL,
                                            {}, error))
        << error;
    {
        // The program logs in as the operating-system user.
        auto admin = ado::Connection::Create();
        admin->Open(win::Utf8ToWide(cluster.ConnectionString("postgres")));
        const std::wstring login = win::Utf8ToWide(win::GetWorkstationLoginName());
        // The cluster's owner exists as a role already, and creating it a second time would be an
        // error.
        if (login != win::Utf8ToWide(cluster.owner.toStdString()))
            admin->Execute(L"CREATE ROLE " + ado::sql::QuoteIdentifier(login) + L" LOGIN SUPERUSER");
        admin->Close();
    }
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("sh"),
                  {QStringLiteral("-c"), QString::fromStdString(cluster.Control("stop") + " >/dev/null")}),
              0);
    // Without this check a cluster still running would let the program connect at once, and the
    // rest would prove nothing about the start command.
    ASSERT_FALSE(cluster.Answers());

    // The port is the one the cluster had before, and the start command is the same pg_ctl line
    // with -w, so it returns once the server accepts connections.
    env.WriteIni({{"Provider", "PostgreSQL"},
                  {"ServerName", "127.0.0.1:" + cluster.port.toStdString()},
                  {"DatabaseName", "kordata"},
                  {"ServerStartCommand", cluster.Control("start")}});
    CKorvanaApp app;
    const bool started = app.InitInstance();
    EXPECT_TRUE(started) << (env.messages.empty() ? "" : env.messages.front());
    EXPECT_EQ(app.IsConnected(), 1);
    EXPECT_TRUE(cluster.Answers());
    // The streamed text is evaluated only when the check fails, so front() is never asked of an
    // empty list.
    EXPECT_TRUE(env.messages.empty()) << env.messages.front();
    // The window is deleted here, so the application's pointer to it is cleared before
    // ExitInstance() runs.
    if (QWidget* window = app.GetMainWidget()) {
        window->close();
        delete window;
        app.m_pMainWnd = nullptr;
    }
    app.ExitInstance();
}

} // namespace
