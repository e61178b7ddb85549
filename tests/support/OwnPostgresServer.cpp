#include "tests/support/OwnPostgresServer.h"
#include "tests/support/SourceTree.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>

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
    previous_ = QByteArray(shared);
    const QByteArray settings = output.mid(from + marker.size(), to - from - marker.size());
    ::setenv("KORVANA_TEST_PG", settings.constData(), 1);
    available_ = true;
    running_ = true;
}

OwnPostgresServer::~OwnPostgresServer()
{
    if (available_)
        Run("stop");
    if (previous_)
        ::setenv("KORVANA_TEST_PG", previous_->constData(), 1);
}

bool OwnPostgresServer::Stop()
{
    if (!Run("pause"))
        return false;
    running_ = false;
    return true;
}

bool OwnPostgresServer::Start()
{
    if (!Run("resume"))
        return false;
    running_ = true;
    return true;
}

bool OwnPostgresServer::Run(const char* command, QByteArray* output)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVANA_PG_STATE"), state_.filePath(QStringLiteral("pg.state")));
    process.setProcessEnvironment(environment);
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
