// The close of the program and of the command-line tools on a server that
// falls silent there: a relay between them and the server stops forwarding
// from one statement of the close on, for the first statement of each kind
// that the close sends, from the first after the work (after "started." for
// the program) to the last of the disconnect (the driver's DEALLOCATEs).
// Each ends within the close's one limit (the command timeout and its grace
// of 3 seconds, the start besides), says once in its own words what it could
// not keep and from which server, and exits with the status its help gives:
// non-zero for an unattended program whose close lost something. Before, a
// hold at the disconnect left the program and every tool running until they
// were killed, the preferences' save said the data layer's words 256 times,
// and a hold at the session's user query lost the preferences without a word
// and exited 0.

#include "tests/cli/RenderToolSupport.h"
#include "tests/support/HoldingProxy.h"
#include "tests/support/OwnPostgresServer.h"
#include "tests/support/SourceTree.h"

#include "database/ToolEndSignals.h"
#include "platform/ado/ConnectionString.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using korvana::test::Backend;
using korvana::test::HoldingProxy;

namespace {

constexpr int kCommandTimeout = 1;

struct CloseRun
{
    std::string kind;
    int held = 0; // the statement held from (0: none)
    std::unique_ptr<HoldingProxy> proxy;
    std::unique_ptr<QProcess> process;
    QElapsedTimer clock;
    double seconds = -1;
    double closeSeconds = -1; // from the work's end ("started." / the hold) to the exit
    int status = -1;
    std::string out;
    std::string err;
    QString output;
};

class CloseSweep : public korvana::test::OnOwnPostgresServer<StoredLabelDatabase>
{
protected:
    void SetUp() override
    {
        OnOwnPostgresServer::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(QDir().mkpath(folder_.filePath(QStringLiteral("config/Korvana"))));
        const ado::ConnectionString direct = ado::ConnectionString::Parse(Database().ConnectionString());
        database_ = QString::fromStdWString(direct.GetOr(L"database", L""));
        user_ = QString::fromStdWString(direct.GetOr(L"user id", L""));
        recipe_ = SaveOneFoodRecipe("Closing soup", 1001, 30, 2, -1, CreateLabelOption(0, 1));
        ASSERT_NE(recipe_, nullptr);
    }

    // Starts the run of its kind through a proxy of its own, in a home of
    // its own whose settings name the proxy's server.
    void Launch(CloseRun& run, const QStringList& extra = {})
    {
        run.proxy = std::make_unique<HoldingProxy>(server_->Port());
        ASSERT_GT(run.proxy->Port(), 0);
        const QString home = folder_.filePath(QStringLiteral("home%1").arg(++runs_));
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/config/Korvana")));
        const QString server = QStringLiteral("127.0.0.1:%1").arg(run.proxy->Port());
        QFile ini(home + QStringLiteral("/config/Korvana/KorvanaSQL.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[DatabaseConnection]\nProvider=PostgreSQL\nServerName=%1\nDatabaseName=%2\n"
                                 "CommandTimeout=%3\n")
                      .arg(server, database_)
                      .arg(commandTimeout_)
                      .toUtf8());
        ini.close();
        const QString connection = QString::fromStdWString(
            ado::ConnectionString::Compose({{L"Provider", L"PostgreSQL"},
                                            {L"Server", L"127.0.0.1"},
                                            {L"Port", std::to_wstring(run.proxy->Port())},
                                            {L"Database", database_.toStdWString()},
                                            {L"User ID", user_.toStdWString()}}));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        if (!user_.isEmpty())
            environment.insert(QStringLiteral("PGUSER"), user_);
        QString program = QString::fromStdString(korvana::test::DbToolPath());
        QStringList args;
        const QString tag = QStringLiteral("r%1").arg(runs_);
        if (run.kind == "program") {
            program = QString::fromStdString(korvana::test::ProgramPath());
            args = {QStringLiteral("--unattended"), QStringLiteral("--quit-after-start")};
        } else if (run.kind == "window") {
            // A window run: its main window closed as File > Exit closes it.
            program = QString::fromStdString(korvana::test::ProgramPath());
            args = {QStringLiteral("--quit-after-start")};
        } else if (run.kind == "export") {
            run.output = folder_.filePath(tag + QStringLiteral(".qvx"));
            args = {QStringLiteral("export"), connection, run.output};
        } else if (run.kind == "import") {
            const QString file = folder_.filePath(tag + QStringLiteral(".qvx"));
            QFile exchange(file);
            ASSERT_TRUE(exchange.open(QIODevice::WriteOnly));
            exchange.write(
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data program=\"korvana\" "
                               "programVersion=\"9.4.0\"><ingredient description=\"Closing drink %1\" "
                               "nutrientRefNum=\"%2\" primaryKey=\"%2\" version=\"2.2.0\"><Yield "
                               "cookedYield=\"100\" percentRefuse=\"0\" yieldKey=\"1\"/><nutrientData "
                               "nutrientId=\"203\" value=\"1.5\"/></ingredient></data>\n")
                    .arg(tag)
                    .arg(2400000 + runs_)
                    .toUtf8());
            args = {QStringLiteral("import"), file, connection, QStringLiteral("--policy"),
                    QStringLiteral("replace")};
        } else if (run.kind == "import-text") {
            const QString file = folder_.filePath(tag + QStringLiteral(".txt"));
            QFile text(file);
            ASSERT_TRUE(text.open(QIODevice::WriteOnly));
            text.write(
                QStringLiteral("Recipe name,User code,Item name,Item user code,Item Ulvo code,Is Recipe,"
                               "Quantity,Measure\nClosing loaf %1,,Butter,,1001,,1,tbsp,1,,,,,,,,\n")
                    .arg(tag)
                    .toUtf8());
            args = {QStringLiteral("import"),
                    file,
                    connection,
                    QStringLiteral("--policy"),
                    QStringLiteral("replace"),
                    QStringLiteral("--headings")};
        } else {
            program = QString::fromStdString(korvana::test::LabelToolPath());
            run.output = folder_.filePath(tag + QStringLiteral(".png"));
            args = {QStringLiteral("render"),
                    QStringLiteral("--database"),
                    connection,
                    QStringLiteral("--recipe"),
                    QString::number(recipe_->GetKey()),
                    QStringLiteral("--png"),
                    run.output};
        }
        args += extra;
        run.process = std::make_unique<QProcess>();
        run.process->setProcessEnvironment(environment);
        run.process->start(program, args);
        ASSERT_TRUE(run.process->waitForStarted(30000)) << run.kind;
        run.clock.start();
    }

    static void Finish(CloseRun& run, double bound)
    {
        const qint64 left = static_cast<qint64>(bound * 1000) - run.clock.elapsed();
        if (left <= 0 || !run.process->waitForFinished(static_cast<int>(std::max<qint64>(left, 1)))) {
            run.process->kill();
            run.process->waitForFinished();
        }
        run.seconds = static_cast<double>(run.clock.elapsed()) / 1000.0;
        run.status = run.process->exitStatus() == QProcess::NormalExit ? run.process->exitCode() : -1;
        run.out += run.process->readAllStandardOutput().toStdString();
        run.err += run.process->readAllStandardError().toStdString();
    }

    QTemporaryDir folder_;
    QString database_;
    QString user_;
    std::unique_ptr<CRecipe> recipe_;
    int runs_ = 0;
    int commandTimeout_ = kCommandTimeout;
};

// The kind of each statement: the same words but for the values and the
// names the driver gives its prepared statements.
std::vector<std::string> KindsOf(const std::vector<std::string>& texts)
{
    static const QRegularExpression prepared(QStringLiteral("^PREPARE (\\w+) AS (.*)$"));
    static const QRegularExpression run(QStringLiteral("^(EXECUTE|DEALLOCATE) (\\w+)"));
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    std::map<QString, QString> statements;
    std::vector<std::string> kinds;
    for (const std::string& each : texts) {
        const QString text = QString::fromStdString(each);
        QString kind = text;
        if (const QRegularExpressionMatch match = prepared.match(text); match.hasMatch()) {
            statements[match.captured(1)] = match.captured(2);
            kind = QStringLiteral("PREPARE ") + match.captured(2);
        } else if (const QRegularExpressionMatch match = run.match(text); match.hasMatch()) {
            // A deallocation is one kind, whatever it lets go of.
            kind = match.captured(1) == u"DEALLOCATE"
                       ? QStringLiteral("DEALLOCATE")
                       : QStringLiteral("EXECUTE ") + statements[match.captured(2)];
        }
        kind.replace(digits, QStringLiteral("#"));
        kinds.push_back(kind.toStdString());
    }
    return kinds;
}

// What the close may not say: the data layers' names and lists, a bare
// result number, the connection's settings.
void CheckWords(const std::string& said, const std::string& trace)
{
    for (const char* layer :
         {"dax ", "ADO Errors", "Unknown error", "-2147467259", "CPersist", "::", "SavePreference",
          "unspecified reason", "Failed to read security", "GetRecordsetPtr", "terminate called",
          "Provider=", "User ID=", "No transaction was begun"})
        EXPECT_EQ(said.find(layer), std::string::npos) << layer << "\n" << trace;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Runs a few at a time to their ends, each timed from the moment its work
// ended (for the program, "started."; for a tool, the hold) to its exit.
void FinishTogether(std::vector<CloseRun>& runs, double bound)
{
    QElapsedTimer overall;
    overall.start();
    std::vector<QElapsedTimer> closing(runs.size());
    for (bool running = true; running;) {
        running = false;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            CloseRun& run = runs[i];
            if (run.seconds >= 0)
                continue;
            run.out += run.process->readAllStandardOutput().toStdString();
            const bool workDone = run.kind == "program" ? run.out.find("started.") != std::string::npos
                                                        : run.proxy->Triggered();
            if (workDone && !closing[i].isValid())
                closing[i].start();
            if (run.process->state() == QProcess::NotRunning || run.process->waitForFinished(5)) {
                run.seconds = static_cast<double>(run.clock.elapsed()) / 1000.0;
                run.closeSeconds =
                    closing[i].isValid() ? static_cast<double>(closing[i].elapsed()) / 1000.0 : 0;
            } else if (overall.elapsed() > static_cast<qint64>(bound * 1000)) {
                run.process->kill();
                run.process->waitForFinished();
                run.seconds = run.closeSeconds = 1e9;
            } else {
                running = true;
            }
        }
    }
    for (CloseRun& run : runs) {
        run.status = run.process->exitStatus() == QProcess::NormalExit ? run.process->exitCode() : -1;
        run.out += run.process->readAllStandardOutput().toStdString();
        run.err += run.process->readAllStandardError().toStdString();
    }
}

// The statements of the close, from the first after the work (after
// "started." for the program) to the last of the disconnect, as a run that
// is not held sends them; and that run's exit status.
struct Reference
{
    std::vector<std::string> texts;
    std::vector<std::string> kinds;
    std::size_t closeFrom = 0; // the index of the close's first statement
    int status = -1;
};

TEST_P(CloseSweep, ACloseHeldAtAnyOfItsStatementsEndsWithinItsLimitSaysWhatItLostAndExitsSo)
{
    // The close's one limit, and what a run takes besides (its start, a
    // sanitizer build's slow exit).
    constexpr double kLimit = kCommandTimeout + 3;
    constexpr double kSlack = 4;
    for (const char* kind : {"program", "export", "import", "import-text", "render"}) {
        SCOPED_TRACE(kind);
        Reference reference;
        // The second run's: the first of a login on the database adds its
        // owner, which the runs held after it find there.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<CloseRun> runs(1);
            runs[0].kind = kind;
            Launch(runs[0]);
            ASSERT_FALSE(HasFatalFailure());
            std::size_t startedAt = 0;
            if (runs[0].kind == "program") {
                for (QElapsedTimer waited; runs[0].out.find("started.") == std::string::npos;) {
                    if (!waited.isValid())
                        waited.start();
                    ASSERT_LT(waited.elapsed(), 60000) << runs[0].out;
                    runs[0].process->waitForReadyRead(20);
                    runs[0].out += runs[0].process->readAllStandardOutput().toStdString();
                }
                startedAt = static_cast<std::size_t>(runs[0].proxy->Statements());
            }
            FinishTogether(runs, 60);
            reference.texts = runs[0].proxy->StatementTexts();
            reference.kinds = KindsOf(reference.texts);
            reference.status = runs[0].status;
            ASSERT_TRUE(runs[0].status == 0 || runs[0].kind == "import") << runs[0].out << runs[0].err;
            // A tool's close is its disconnect: the run of deallocations at
            // its end.
            std::size_t from = reference.kinds.size();
            while (from > 0 && reference.kinds[from - 1] == "DEALLOCATE")
                --from;
            reference.closeFrom = runs[0].kind == "program" ? startedAt : from;
            ASSERT_LT(reference.closeFrom, reference.kinds.size()) << "no close seen";
        }
        // The first statement of each kind of the close, and one in the
        // middle of the disconnect's deallocations.
        // A commit is of the writer it ends (the settings, the report data's
        // removal): one held failed with the words of the rollback after it.
        // The settings commit each row on its own, so a commit after the
        // same kind of write is one case, not one a row.
        std::vector<int> held;
        std::set<std::string> seen;
        std::string lastWrite;
        for (std::size_t i = reference.closeFrom; i < reference.kinds.size(); ++i) {
            std::string kind = reference.kinds[i];
            if (kind == "COMMIT")
                kind += " after " + lastWrite;
            else if (kind != "BEGIN")
                lastWrite = kind;
            if (seen.insert(kind).second)
                held.push_back(static_cast<int>(i + 1));
        }
        std::size_t deallocations = reference.kinds.size();
        while (deallocations > 0 && reference.kinds[deallocations - 1] == "DEALLOCATE")
            --deallocations;
        const int middle = static_cast<int>((deallocations + reference.kinds.size()) / 2 + 1);
        if (middle > held.back())
            held.push_back(middle);
        std::printf("%s: its close sends %zu statements of %zu kinds.\n", kind,
                    reference.kinds.size() - reference.closeFrom, seen.size());
        // The program's close writes the rows of one user, as each of the
        // runs logs in: one held inside its transaction would hold up the
        // others on its rows. The tools' disconnects run side by side.
        const std::size_t atOnce = std::string(kind) == "program" ? 1 : 6;
        for (std::size_t first = 0; first < held.size(); first += atOnce) {
            std::vector<CloseRun> runs(std::min(atOnce, held.size() - first));
            for (std::size_t i = 0; i < runs.size(); ++i) {
                runs[i].kind = kind;
                runs[i].held = held[first + i];
                Launch(runs[i]);
                ASSERT_FALSE(HasFatalFailure());
                runs[i].proxy->HoldAtStatement(runs[i].held);
            }
            FinishTogether(runs, 120);
            for (CloseRun& run : runs) {
                // The statement this run was held at: a run's statements
                // may differ a little from the reference's in number.
                const std::vector<std::string> sent = run.proxy->StatementTexts();
                const std::string statement = static_cast<std::size_t>(run.held) <= sent.size()
                                                  ? sent[static_cast<std::size_t>(run.held - 1)]
                                                  : std::string("(none)");
                const std::string server = "127.0.0.1:" + std::to_string(run.proxy->Port());
                const std::string trace = std::string(kind) + " held from statement " +
                                          std::to_string(run.held) + " (" + statement.substr(0, 80) +
                                          "), exit " + std::to_string(run.status) + ", " +
                                          std::to_string(run.closeSeconds) + " s:\n" + run.out + run.err;
                SCOPED_TRACE(trace);
                std::printf("%s held from %d (%s): exit %d, close %.1f s\n", kind, run.held,
                            statement.substr(0, 60).c_str(), run.status, run.closeSeconds);
                EXPECT_TRUE(run.proxy->Triggered());
                EXPECT_LT(run.closeSeconds, kLimit + kSlack);
                CheckWords(run.err + run.out, trace);
                const bool disconnect = statement.rfind("DEALLOCATE", 0) == 0;
                if (run.kind != "program") {
                    // The work was done: the tool's status is the one of its work.
                    EXPECT_EQ(run.status, reference.status);
                    if (run.kind == "export") {
                        QFile file(run.output);
                        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                        EXPECT_TRUE(file.readAll().trimmed().endsWith("</data>")) << "the file is not whole";
                    }
                    continue;
                }
                const std::size_t said = run.err.find("[message] ");
                if (said == std::string::npos) {
                    // Nothing lost: only a statement of the disconnect, which
                    // keeps nothing, may fail without a word.
                    EXPECT_TRUE(disconnect) << "a close that lost something said nothing";
                    EXPECT_EQ(run.err.find("[error]"), std::string::npos);
                    EXPECT_EQ(run.status, 0);
                    continue;
                }
                // Once, in the program's words: what was not kept, the server
                // and what happened; and the status the help gives.
                EXPECT_EQ(run.err.find("[message] ", said + 1), std::string::npos);
                EXPECT_EQ(run.err.find("[error]"), std::string::npos);
                EXPECT_NE(run.err.find("Not kept: "), std::string::npos);
                EXPECT_NE(run.err.find("\"" + server + "\""), std::string::npos);
                EXPECT_NE(run.err.find("did not answer within"), std::string::npos);
                EXPECT_LE(Occurrences(run.err, "did not answer"), 1u);
                EXPECT_EQ(run.status, 3);
            }
        }
    }
}

// A signal at the close, with a limit far longer than the signal may wait:
// the close ends within 3 seconds of it, with 128 and the signal's number,
// with nobody at the screen and at the end of a window run. Before, a
// window run's took 3.2 to 4.3 s.
TEST_P(CloseSweep, AFirstSignalEndsAHeldCloseWithinThreeSeconds)
{
    const char* const held[] = {"CAST(session_user", "INSERT INTO UPreferences", "DEALLOCATE"};
    commandTimeout_ = 30;
    // Two requests together end a tool at once, with the first one's status;
    // the line still says what the command did (it said an export that was
    // done had written no file).
    const struct
    {
        const char* kind;
        std::vector<int> sent;
    } cases[] = {
        {"program", {SIGTERM}}, {"window", {SIGTERM}}, {"export", {SIGTERM}}, {"export", {SIGINT, SIGTERM}}};
    for (const char* at : held) {
        for (const auto& each : cases) {
            const char* kind = each.kind;
            if (std::string(kind) == "export" && std::string(at) != "DEALLOCATE")
                continue;
            CloseRun run;
            run.kind = kind;
            Launch(run);
            ASSERT_FALSE(HasFatalFailure());
            SCOPED_TRACE(std::string(kind) + " held at " + at +
                         ", signals: " + std::to_string(each.sent.size()));
            // Past the start's statements of the same words.
            const bool program = run.kind != "export";
            if (program) {
                for (QElapsedTimer waited; run.out.find("started.") == std::string::npos;) {
                    if (!waited.isValid())
                        waited.start();
                    ASSERT_LT(waited.elapsed(), 60000) << run.out;
                    run.process->waitForReadyRead(20);
                    run.out += run.process->readAllStandardOutput().toStdString();
                }
            }
            run.proxy->HoldAt(at);
            QElapsedTimer waited;
            waited.start();
            while (!run.proxy->Triggered() && run.process->state() == QProcess::Running &&
                   waited.elapsed() < 60000)
                run.process->waitForFinished(10);
            ASSERT_TRUE(run.proxy->Triggered())
                << run.out << run.process->readAllStandardError().toStdString();
            // Well inside the limit of the settings (CommandTimeout 30 and
            // its grace): the signal, not the limit, ends it.
            QElapsedTimer signalled;
            for (const int signal : each.sent)
                ::kill(static_cast<pid_t>(run.process->processId()), signal);
            signalled.start();
            const bool ended = run.process->waitForFinished(10000);
            const double seconds = static_cast<double>(signalled.elapsed()) / 1000.0;
            if (!ended) {
                run.process->kill();
                run.process->waitForFinished();
            }
            const std::string err = run.process->readAllStandardError().toStdString();
            std::printf("%s held at %s: ended %.1f s after SIGTERM (exit %d)\n", kind, at, seconds,
                        run.process->exitCode());
            EXPECT_TRUE(ended) << err;
            EXPECT_LT(seconds, 3.0) << err;
            EXPECT_EQ(run.process->exitStatus(), QProcess::NormalExit) << err;
            EXPECT_EQ(run.process->exitCode(), 128 + each.sent.front()) << err;
            if (program) {
                EXPECT_EQ(err.find("ended at once"), std::string::npos) << err;
                CheckWords(err, err);
            } else {
                // The tool's one line, naming the file it did or did not
                // write, and nothing else on the error stream. Before, the
                // tool died of the signal saying nothing.
                std::vector<std::string> own;
                for (const QString& line : QString::fromStdString(err).split(u'\n', Qt::SkipEmptyParts))
                    if (!line.startsWith(u"QStandardPaths:"))
                        own.push_back(line.toStdString());
                ASSERT_EQ(own.size(), 1u) << err;
                EXPECT_EQ(own[0].rfind("korvana-db: ended by " +
                                           korvana::db::ToolSignalName(each.sent.front()) + ": the export ",
                                       0),
                          0u)
                    << err;
                // What it says of the file is what is on the disk.
                QFile written(run.output);
                const bool whole =
                    written.open(QIODevice::ReadOnly) && written.readAll().trimmed().endsWith("</data>");
                EXPECT_EQ(own[0].find("was written whole") != std::string::npos, whole) << err;
                EXPECT_NE(own[0].find("\"" + run.output.toStdString() + "\""), std::string::npos) << err;
                std::printf("%s\n", own[0].c_str());
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CloseSweep, ::testing::Values(Backend::PostgreSQL),
                         korvana::test::BackendParamName);

} // namespace
