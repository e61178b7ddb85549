#include "tests/support/OwnPostgresServer.h"
#include "tests/support/SourceTree.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <csignal>
#include <cstdlib>

#include <signal.h>

namespace korvana::test {

namespace {

constexpr int kScriptMilliseconds = 120000;

} // namespace

OwnPostgresServer::OwnPostgresServer()
{
    const char* shared = std::getenv("KORVANA_TEST_PG");
    if (shared == nullptr || *shared == '\0') {
        problem_ = "KORVANA_TEST_PG is not set: the tests do not run on PostgreSQL.";
        return;
    }
    asked_ = true;
    if (!state_.isValid()) {
        problem_ = "No temporary folder for the server's state.";
        return;
    }
    QByteArray output;
    if (!Run("start", &output))
        return;
    // The script prints KORVANA_TEST_PG='...' for a shell to evaluate.
    const QByteArray marker = "KORVANA_TEST_PG='";
    const qsizetype from = output.indexOf(marker);
    const qsizetype to = from < 0 ? -1 : output.indexOf('\'', from + marker.size());
    if (to < 0) {
        problem_ = "tools/pg-test-server start printed no settings: " + output.toStdString();
        Run("stop");
        return;
    }
    if (const qsizetype at = output.indexOf("Port="); at >= 0)
        port_ = output.mid(at + 5, output.indexOf(';', at) - at - 5).toInt();
    previous_ = QByteArray(shared);
    const QByteArray settings = output.mid(from + marker.size(), to - from - marker.size());
    ::setenv("KORVANA_TEST_PG", settings.constData(), 1);
    available_ = true;
    running_ = true;
}

OwnPostgresServer::~OwnPostgresServer()
{
    Thaw();
    if (available_)
        Run("stop");
    if (previous_)
        ::setenv("KORVANA_TEST_PG", previous_->constData(), 1);
}

bool OwnPostgresServer::Stop()
{
    Thaw();
    if (!Run("pause"))
        return false;
    running_ = false;
    return true;
}

bool OwnPostgresServer::Start()
{
    Thaw();
    if (!Run("resume"))
        return false;
    running_ = true;
    return true;
}

namespace {

// The processes whose parent is the given one, as /proc lists them.
std::vector<int> ChildrenOf(int parent)
{
    std::vector<int> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold spaces and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == parent)
            children.push_back(pid);
    }
    return children;
}

} // namespace

bool OwnPostgresServer::Freeze()
{
    if (!available_ || !running_ || Frozen()) {
        problem_ = "No running server to freeze.";
        return false;
    }
    QByteArray output;
    if (!Run("status", &output))
        return false;
    // The state file names the cluster's folder; its postmaster.pid the
    // postmaster.
    const qsizetype at = output.indexOf("DIR=");
    const QByteArray dir = at < 0 ? QByteArray() : output.mid(at + 4, output.indexOf('\n', at) - at - 4);
    QFile pidFile(QString::fromUtf8(dir) + QStringLiteral("/data/postmaster.pid"));
    if (dir.isEmpty() || !pidFile.open(QIODevice::ReadOnly)) {
        problem_ = "The server's process is not known: " + output.toStdString();
        return false;
    }
    const int postmaster = pidFile.readLine().trimmed().toInt();
    if (postmaster <= 0) {
        problem_ = "The server's process is not known.";
        return false;
    }
    // The guard first: whatever happens to this process from here on, the
    // server goes on after a while.
    std::vector<int> all = {postmaster};
    const std::vector<int> children = ChildrenOf(postmaster);
    all.insert(all.end(), children.begin(), children.end());
    QStringList pids;
    for (int pid : all)
        pids << QString::number(pid);
    // The guard holds none of this process's output: a test runner waits
    // for every holder of a test's output to close it, so a guard left
    // sleeping would hold the test open for its whole wait. Told to end, it
    // ends its sleep too.
    qint64 guard = 0;
    QProcess guardProcess;
    guardProcess.setProgram(QStringLiteral("/bin/sh"));
    guardProcess.setArguments(
        {QStringLiteral("-c"),
         QStringLiteral("trap 'kill $s 2>/dev/null; exit 0' TERM; sleep %1 & s=$!; wait $s; "
                        "kill -CONT %2 2>/dev/null")
             .arg(kFreezeGuardSeconds)
             .arg(pids.join(u' '))});
    guardProcess.setStandardInputFile(QProcess::nullDevice());
    guardProcess.setStandardOutputFile(QProcess::nullDevice());
    guardProcess.setStandardErrorFile(QProcess::nullDevice());
    guardProcess.startDetached(&guard);
    guard_ = static_cast<int>(guard);
    frozen_ = all;
    // The postmaster first, so that it starts no child the loop misses.
    for (int pid : frozen_)
        ::kill(pid, SIGSTOP);
    return true;
}

bool OwnPostgresServer::Thaw()
{
    if (!Frozen())
        return true;
    for (auto pid = frozen_.rbegin(); pid != frozen_.rend(); ++pid)
        ::kill(*pid, SIGCONT);
    frozen_.clear();
    // The guard is not needed any more (and must not signal the numbers
    // later, when other processes may have them).
    if (guard_ > 0)
        ::kill(guard_, SIGTERM);
    guard_ = 0;
    return true;
}

bool OwnPostgresServer::Run(const char* command, QByteArray* output)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVANA_PG_STATE"), state_.filePath(QStringLiteral("pg.state")));
    process.setProcessEnvironment(environment);
    // In a folder that is there whatever the test did with its own: a test
    // may have left the process in a folder it has removed since (opening a
    // file makes its folder the working one), and the script's shell and the
    // server's programs then fail to start.
    process.setWorkingDirectory(state_.path());
    process.start(QStringLiteral("/bin/bash"), {QString::fromStdString(SourcePath("/tools/pg-test-server")),
                                                QString::fromLatin1(command)});
    const bool finished = process.waitForFinished(kScriptMilliseconds);
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (!finished)
            process.kill();
        problem_ = std::string("tools/pg-test-server ") + command +
                   " failed: " + process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

} // namespace korvana::test
