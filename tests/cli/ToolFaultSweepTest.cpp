// The command-line tools when their database server goes away under them:
// stopped, its processes frozen, or a network that stops forwarding, at the
// connection, while the model loads, between two items, inside an item and
// at its commit, for korvana-db import (exchange and text files), export and
// korvana-label render. Each ends within its limit with a message of its own
// and its exit status, never an abort; the database holds exactly what the
// summary says was imported, and an output file keeps its old bytes.

#include "tests/cli/RenderToolSupport.h"
#include "tests/support/HoldingProxy.h"
#include "tests/support/OwnPostgresServer.h"
#include "tests/support/SourceTree.h"

#include "platform/ado/ComError.h"
#include "platform/ado/ConnectionString.h"
#include "platform/win/TextConversion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using korvana::test::Backend;
using korvana::test::HoldingProxy;
using korvana::test::OnOwnPostgresServer;

namespace {

// The tools' waits on the server, from the settings file the test gives
// them: a connection attempt or a statement gives up after this, a statement
// with the data layer's grace of 3 seconds after it.
constexpr int kCommandTimeout = 2;
// Each run ends within this, whatever the fault (a statement's limit with
// its grace, one attempt to connect again, the tool's start and end).
constexpr double kRunBoundSeconds = 25;

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// What the data layers add to a failure on its way out, which the tools
// leave out of what they say: a function's catch-all, the connection's error
// list, a function's name, an empty pair of brackets, the error handler's
// report of a failure said again, the system's text for a result code.
const char* const kLayersWrapping[] = {"Unknown error", "ADO Errors",         "dax ", "()",
                                       "Reason: ",      "unspecified reason", "::"};

enum class Fault
{
    Stopped,
    Frozen,
    NotForwarded,
};

const char* FaultName(Fault fault)
{
    return fault == Fault::Stopped  ? "server stopped"
           : fault == Fault::Frozen ? "server frozen"
                                    : "network held";
}

struct Stage
{
    const char* name;
    // Where the fault strikes: what the tool sends (its nth time, counted once
    // it has sent `after`); none at the connection.
    const char* trigger;
    int occurrence;
    const char* after;
    // Whether the tool had begun its items (an import then prints its
    // summary and says where it stopped).
    bool amongItems;
};

struct ToolCase
{
    const char* tool; // "import", "import-text", "export", "render"
    Stage stage;
};

struct SweepRun
{
    std::string name;
    std::unique_ptr<HoldingProxy> proxy;
    std::unique_ptr<QProcess> process;
    QElapsedTimer clock;
    double seconds = -1;
    std::string out;
    std::string err;
    int status = -1;
    QString program;
    QStringList args;
    bool deferred = false; // started once the fault has struck
    QString output;        // the file the tool writes, when it writes one
    QString itemName;      // what the items of an import are called
};

class ToolFaultSweep : public OnOwnPostgresServer<StoredLabelDatabase>
{
protected:
    // The tool's database through the proxy.
    QString ThroughProxy(const HoldingProxy& proxy) const
    {
        std::vector<std::pair<std::wstring, std::wstring>> parts{{L"Provider", L"PostgreSQL"}};
        const ado::ConnectionString direct = ado::ConnectionString::Parse(Database().ConnectionString());
        for (const auto& [key, value] : direct.Values())
            if (key != L"server" && key != L"port" && key != L"provider")
                parts.emplace_back(key, value);
        parts.emplace_back(L"server", L"127.0.0.1");
        parts.emplace_back(L"port", std::to_wstring(proxy.Port()));
        return QString::fromStdWString(ado::ConnectionString::Compose(parts));
    }

    long StoredItems(const QString& prefix)
    {
        _RecordsetPtr rs = conn_->Query(L"SELECT COUNT(*) AS N FROM BaseFoodName WHERE Description LIKE ?",
                                        {ado::Variant::FromString(prefix.toStdWString() + L"%")});
        std::int64_t count = -1;
        rs->GetValue(L"N").ToInt64(count);
        return static_cast<long>(count);
    }

    // An exchange file of three ingredients, named and keyed for the case so
    // that the runs under way together touch different rows.
    static void WriteExchangeFile(const QString& path, const QString& name, int firstKey)
    {
        QString items;
        for (int i = 0; i < 3; ++i) {
            const QString key = QString::number(firstKey + i);
            items +=
                QStringLiteral("<ingredient description=\"%1 %2\" nutrientRefNum=\"%3\" primaryKey=\"%3\" "
                               "version=\"2.2.0\"><Yield cookedYield=\"100\" percentRefuse=\"0\" "
                               "yieldKey=\"1\"/><nutrientData nutrientId=\"203\" value=\"1.5\"/>"
                               "<nutrientData nutrientId=\"1001\" value=\"100\"/></ingredient>")
                    .arg(name)
                    .arg(i)
                    .arg(key);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data program=\"korvana\" "
                    "programVersion=\"9.4.0\">" +
                    items + "</data>\n")
                       .toUtf8());
    }

    // The settings and environment of the tools' runs: short waits.
    void PrepareEnvironment(const QTemporaryDir& folder)
    {
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("config/Korvana"))));
        QFile ini(folder.filePath(QStringLiteral("config/Korvana/KorvanaSQL.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[DatabaseConnection]\nCommandTimeout=%1\n").arg(kCommandTimeout).toUtf8());
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    // The run of the tool on the database through the run's proxy, with the
    // files it reads and, where it writes one, its output file holding the
    // bytes of before.
    void PrepareRun(SweepRun& run, const std::string& tool, int caseNumber, const QTemporaryDir& folder,
                    long recipeKey)
    {
        const QString database = ThroughProxy(*run.proxy);
        const QString tag = QStringLiteral("c%1").arg(caseNumber);
        run.program = QString::fromStdString(korvana::test::DbToolPath());
        if (tool == "import") {
            run.itemName = QStringLiteral("Sweep oat drink %1").arg(tag);
            const QString file = folder.filePath(tag + QStringLiteral(".qvx"));
            WriteExchangeFile(file, run.itemName, 2300000 + caseNumber * 10);
            run.args = {"import", file, database, "--policy", "replace"};
        } else if (tool == "import-text") {
            run.itemName = QStringLiteral("Sweep loaf %1").arg(tag);
            const QString file = folder.filePath(tag + QStringLiteral(".txt"));
            WriteTextFile(file, run.itemName);
            run.args = {"import", file, database, "--policy", "replace", "--headings"};
        } else if (tool == "export") {
            run.output = folder.filePath(tag + QStringLiteral(".qvx"));
            run.args = {"export", database, run.output};
        } else {
            run.program = QString::fromStdString(korvana::test::LabelToolPath());
            run.output = folder.filePath(tag + QStringLiteral(".png"));
            run.args = {"render", "--database", database, "--recipe", QString::number(recipeKey),
                        "--png",  run.output};
        }
        if (!run.output.isEmpty()) {
            QFile file(run.output);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kPrevious);
        }
        run.process = std::make_unique<QProcess>();
        run.process->setProcessEnvironment(environment_);
    }

    // Waits for the runs' ends together, each timed from its own start to
    // its own end (ended past twice the bound), and keeps what they said.
    static void FinishRuns(const std::vector<SweepRun*>& runs)
    {
        QElapsedTimer overall;
        overall.start();
        std::vector<SweepRun*> running = runs;
        while (!running.empty() && overall.elapsed() < static_cast<qint64>(kRunBoundSeconds * 2000)) {
            for (auto it = running.begin(); it != running.end();) {
                SweepRun& run = **it;
                if (run.process->state() == QProcess::NotRunning || run.process->waitForFinished(5)) {
                    run.seconds = static_cast<double>(run.clock.elapsed()) / 1000.0;
                    it = running.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (SweepRun* run : runs) {
            if (run->seconds < 0) {
                run->seconds = static_cast<double>(run->clock.elapsed()) / 1000.0;
                run->process->kill();
                run->process->waitForFinished();
            }
            run->status = run->process->exitStatus() == QProcess::NormalExit ? run->process->exitCode() : -1;
            run->out = run->process->readAllStandardOutput().toStdString();
            run->err = run->process->readAllStandardError().toStdString();
        }
    }

    // What every run that met its fault shows: the tool's failure status
    // within the bound, its own words and no library's noise, the output
    // file as it was, and exactly the items the summary says in the
    // database. An import that had begun its items says where it stopped.
    void CheckRun(const SweepRun& run, bool label, bool amongItems)
    {
        EXPECT_EQ(run.status, label ? kFailed : 1) << run.err << run.out;
        EXPECT_LT(run.seconds, kRunBoundSeconds) << run.err;
        const bool said = run.err.find(label ? "korvana-label: " : "korvana-db: ") != std::string::npos ||
                          run.out.find("The import stopped at") != std::string::npos ||
                          run.out.find("The export stopped") != std::string::npos;
        EXPECT_TRUE(said) << run.err << run.out;
        for (const char* noise :
             {"terminate called", "Unable to free statement", "QSqlQuery", "ADO Errors: 0"})
            EXPECT_EQ(run.err.find(noise), std::string::npos) << noise << " in\n" << run.err;
        // Each failure once, in the program's words: the database's own
        // after them, without the layers' wrapping or a bare SQL state.
        const std::string told = run.err + run.out;
        for (const char* raw : kLayersWrapping)
            EXPECT_EQ(told.find(raw), std::string::npos) << raw << " in\n" << told;
        EXPECT_FALSE(QRegularExpression(QStringLiteral("\\(\\s*[0-9A-Z]{5}\\s*\\)"))
                         .match(QString::fromStdString(told))
                         .hasMatch())
            << told;
        EXPECT_EQ(told.find("Failed to load object"), std::string::npos) << told;
        // What failed is named: the server the tool was given, or the file
        // it was to write.
        const std::string server = "127.0.0.1:" + std::to_string(run.proxy->Port());
        EXPECT_TRUE(told.find(server) != std::string::npos ||
                    (!run.output.isEmpty() && told.find(run.output.toStdString()) != std::string::npos))
            << "names neither the server nor the file:\n"
            << told;
        EXPECT_LE(Occurrences(told, "was lost"), 1u) << told;
        EXPECT_LE(Occurrences(told, "did not answer within the time allowed"), 1u) << told;
        if (!run.output.isEmpty()) {
            QFile file(run.output);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), kPrevious) << "the output file was replaced";
        }
        if (run.itemName.isEmpty())
            return;
        long imported = 0;
        const QRegularExpressionMatch summary =
            QRegularExpression(QStringLiteral("Successfully imported: (\\d+)"))
                .match(QString::fromStdString(run.out));
        if (summary.hasMatch())
            imported = summary.captured(1).toLong();
        // An item whose commit got no answer is stored whole or not at
        // all, and the log says that which is not known.
        const bool unanswered = run.out.find("whether it was stored is not known") != std::string::npos;
        const long stored = StoredItems(run.itemName);
        if (unanswered)
            EXPECT_TRUE(stored == imported || stored == imported + 1) << stored << "\n" << run.out;
        else
            EXPECT_EQ(stored, imported) << run.out;
        if (amongItems) {
            EXPECT_TRUE(summary.hasMatch()) << "no summary:\n" << run.out << run.err;
            EXPECT_NE(run.out.find("The import stopped at"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("the connection to the database was lost"), std::string::npos) << run.out;
        }
    }

    // Nothing beside the outputs: no half-written file left over.
    static void CheckNothingLeftOver(const QTemporaryDir& folder)
    {
        const QStringList leftOver = QDir(folder.path())
                                         .entryList({QStringLiteral("*.tmp"), QStringLiteral("*~"),
                                                     QStringLiteral(".*.qvx*"), QStringLiteral(".*.png*")},
                                                    QDir::Files | QDir::Hidden);
        EXPECT_TRUE(leftOver.isEmpty()) << leftOver.join(QLatin1Char(' ')).toStdString();
    }

    static inline const QByteArray kPrevious{"the file as it was before the run"};
    QProcessEnvironment environment_;

    // A text file of three recipes of the fixture's butter.
    static void WriteTextFile(const QString& path, const QString& name)
    {
        QString text =
            QStringLiteral("Recipe name,User code,Item name,Item user code,Item Ulvo code,Is Recipe,"
                           "Quantity,Measure\n");
        for (int i = 0; i < 3; ++i)
            text += QStringLiteral("%1 %2,,Butter,,1001,,1,tbsp,1,,,,,,,,\n").arg(name).arg(i);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
};

TEST_P(ToolFaultSweep, EachToolEndsWithinItsLimitWithItsMessageAndWritesNothingHalf)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PrepareEnvironment(folder);
    ASSERT_FALSE(HasFatalFailure());

    std::unique_ptr<CRecipe> recipe =
        SaveOneFoodRecipe("Sweep soup", 1001, 30, 2, -1, CreateLabelOption(0, 1));
    ASSERT_NE(recipe, nullptr);

    const Stage atConnection{"at the connection", nullptr, 0, nullptr, false};
    const Stage whileModelLoads{"while the model loads", "UApplicationText", 1, nullptr, false};
    // An import's items are each written in a transaction of their own,
    // beginning with their name row.
    const Stage betweenItems{"between two items", "BEGIN", 1, "INSERT INTO BaseFoodName", true};
    const Stage insideItem{"inside an item", "INSERT INTO BaseFoodName", 1, nullptr, true};
    const Stage atCommit{"at an item's commit", "COMMIT", 1, "INSERT INTO BaseFoodName", true};
    // Export and render read the items' nutrients after the model.
    const Stage readingItems{"while the items are read", "BaseFoodNutrientData", 1, "UApplicationText",
                             false};
    const std::vector<ToolCase> cases = {
        {"import", atConnection},         {"import", whileModelLoads},   {"import", betweenItems},
        {"import", insideItem},           {"import", atCommit},          {"import-text", atConnection},
        {"import-text", whileModelLoads}, {"import-text", betweenItems}, {"import-text", insideItem},
        {"import-text", atCommit},        {"export", atConnection},      {"export", whileModelLoads},
        {"export", readingItems},         {"render", atConnection},      {"render", whileModelLoads},
        {"render", readingItems},
    };
    int caseNumber = 0;
    for (const Fault fault : {Fault::Stopped, Fault::Frozen, Fault::NotForwarded}) {
        SCOPED_TRACE(FaultName(fault));
        // Every case of the fault runs at once: each tool goes as far as its
        // stage through a proxy of its own and is held there; then the fault
        // strikes them all together.
        std::vector<SweepRun> runs;
        for (const ToolCase& c : cases) {
            SweepRun run;
            run.name = std::string(c.tool) + " " + c.stage.name;
            run.proxy = std::make_unique<HoldingProxy>(server_->Port());
            ASSERT_GT(run.proxy->Port(), 0);
            // At the connection: a network that holds everything from the
            // start; a server that is stopped or frozen when the tool starts.
            const bool atConnection = c.stage.trigger == nullptr;
            if (atConnection && fault == Fault::NotForwarded)
                run.proxy->Hold();
            else if (!atConnection)
                run.proxy->HoldAt(c.stage.trigger, c.stage.occurrence, c.stage.after ? c.stage.after : "");
            PrepareRun(run, c.tool, ++caseNumber, folder, recipe->GetKey());
            ASSERT_FALSE(HasFatalFailure());
            run.deferred = atConnection && fault != Fault::NotForwarded;
            if (!run.deferred) {
                run.process->start(run.program, run.args);
                ASSERT_TRUE(run.process->waitForStarted(30000)) << run.name;
            }
            run.clock.start();
            runs.push_back(std::move(run));
        }
        // Each reaches its stage (a tool that ended before it did never met
        // the fault where the case says).
        QElapsedTimer waiting;
        waiting.start();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            while (cases[i].stage.trigger != nullptr && !runs[i].proxy->Triggered() &&
                   runs[i].process->state() != QProcess::NotRunning && waiting.elapsed() < 60000)
                QThread::msleep(20);
        }
        std::vector<bool> reached;
        for (std::size_t i = 0; i < runs.size(); ++i)
            reached.push_back(cases[i].stage.trigger == nullptr || runs[i].proxy->Triggered());
        if (fault == Fault::Stopped) {
            ASSERT_TRUE(server_->Stop()) << server_->Problem();
        } else if (fault == Fault::Frozen) {
            ASSERT_TRUE(server_->Freeze()) << server_->Problem();
        }
        for (SweepRun& run : runs) {
            if (run.deferred) {
                run.process->start(run.program, run.args);
                ASSERT_TRUE(run.process->waitForStarted(30000)) << run.name;
            }
            run.clock.restart();
            if (fault != Fault::NotForwarded)
                run.proxy->Release();
        }
        std::vector<SweepRun*> ending;
        for (SweepRun& run : runs)
            ending.push_back(&run);
        FinishRuns(ending);
        if (fault == Fault::Frozen) {
            ASSERT_TRUE(server_->Thaw()) << server_->Problem();
        } else if (fault == Fault::Stopped) {
            ASSERT_TRUE(server_->Start()) << server_->Problem();
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const SweepRun& run = runs[i];
            const ToolCase& c = cases[i];
            SCOPED_TRACE(run.name);
            EXPECT_TRUE(reached[i]) << "did not reach its stage:\n" << run.err << run.out;
            RecordProperty(run.name + ", " + FaultName(fault), std::to_string(run.seconds));
            CheckRun(run, std::string(c.tool) == "render", c.stage.amongItems);
        }
        CheckNothingLeftOver(folder);
    }
}

// A server that takes the connection and then stops answering, the network
// to it silent from a moment of the conversation on: before the login, after
// it, at the driver's own set-up statement inside the opening of the
// connection, at the command's first statement, inside a fetch of many rows
// and at a commit. Each command of each tool ends within its limit, says so
// in its words and writes nothing half.
TEST_P(ToolFaultSweep, EachToolEndsWithinItsLimitWhereverTheServerFallsSilent)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PrepareEnvironment(folder);
    ASSERT_FALSE(HasFatalFailure());
    std::unique_ptr<CRecipe> recipe =
        SaveOneFoodRecipe("Silent soup", 1001, 30, 2, -1, CreateLabelOption(0, 1));
    ASSERT_NE(recipe, nullptr);

    using Phase = HoldingProxy::Phase;
    const std::pair<Phase, const char*> phases[] = {
        {Phase::AfterHandshake, "after the handshake"},
        {Phase::AfterAuthentication, "after the login"},
        {Phase::AtFirstSetUpStatement, "at the driver's first set-up statement"},
        {Phase::AtFirstCommandStatement, "at the command's first statement"},
        {Phase::InsideFetch, "inside a fetch of many rows"},
        {Phase::AtCommit, "at a commit"},
    };
    struct PhaseRun
    {
        SweepRun run;
        std::string tool;
        Phase phase;
    };
    // Every run at once, each through a proxy of its own that holds at its
    // phase and stays silent.
    std::vector<PhaseRun> runs;
    int caseNumber = 100;
    for (const char* tool : {"import", "import-text", "export", "render"})
        for (const auto& [phase, phaseName] : phases) {
            // Export and render only read: they commit nothing.
            if (phase == Phase::AtCommit && (std::string(tool) == "export" || std::string(tool) == "render"))
                continue;
            PhaseRun entry;
            entry.tool = tool;
            entry.phase = phase;
            entry.run.name = std::string(tool) + " held " + phaseName;
            entry.run.proxy = std::make_unique<HoldingProxy>(server_->Port());
            ASSERT_GT(entry.run.proxy->Port(), 0);
            entry.run.proxy->HoldAt(phase);
            PrepareRun(entry.run, tool, ++caseNumber, folder, recipe->GetKey());
            ASSERT_FALSE(HasFatalFailure());
            entry.run.process->start(entry.run.program, entry.run.args);
            ASSERT_TRUE(entry.run.process->waitForStarted(30000)) << entry.run.name;
            entry.run.clock.start();
            runs.push_back(std::move(entry));
        }
    // Inside the fetch of what export and render read after the model: the
    // list of the items to write, the items of the recipe to draw.
    const std::pair<const char*, const char*> fetches[] = {
        {"export", "AS CommonName, b.PrimaryKey"},
        {"render", "RecipeItem"},
    };
    for (const auto& [tool, statement] : fetches) {
        PhaseRun entry;
        entry.tool = tool;
        entry.phase = Phase::InsideFetch;
        entry.run.name = std::string(tool) + " held inside the fetch of its items";
        entry.run.proxy = std::make_unique<HoldingProxy>(server_->Port());
        ASSERT_GT(entry.run.proxy->Port(), 0);
        entry.run.proxy->HoldAt(Phase::InsideFetch, 0, statement);
        PrepareRun(entry.run, tool, ++caseNumber, folder, recipe->GetKey());
        ASSERT_FALSE(HasFatalFailure());
        entry.run.process->start(entry.run.program, entry.run.args);
        ASSERT_TRUE(entry.run.process->waitForStarted(30000)) << entry.run.name;
        entry.run.clock.start();
        runs.push_back(std::move(entry));
    }
    std::vector<SweepRun*> ending;
    for (PhaseRun& entry : runs)
        ending.push_back(&entry.run);
    FinishRuns(ending);
    // Within one wait's limit (the tool's start and end besides): a
    // connection's, or a statement's and its grace.
    constexpr double kSlackSeconds = 4;
    for (const PhaseRun& entry : runs) {
        SCOPED_TRACE(entry.run.name);
        const bool opening = entry.phase == Phase::AfterHandshake ||
                             entry.phase == Phase::AfterAuthentication ||
                             entry.phase == Phase::AtFirstSetUpStatement;
        EXPECT_LT(entry.run.seconds, (opening ? kCommandTimeout : kCommandTimeout + 3) + kSlackSeconds)
            << entry.run.err;
        EXPECT_TRUE(entry.run.proxy->Triggered()) << "did not reach its phase:\n"
                                                  << entry.run.err << entry.run.out;
        RecordProperty(entry.run.name, std::to_string(entry.run.seconds));
        std::printf("%s: ended after %.1f s (exit %d)\n%s%s", entry.run.name.c_str(), entry.run.seconds,
                    entry.run.status, entry.run.err.c_str(), entry.run.out.c_str());
        CheckRun(entry.run, entry.tool == "render", false);
    }
    CheckNothingLeftOver(folder);
}

// korvana-db create on a server restarted or frozen while it builds: a
// database it can drop is dropped (once more on a new connection, the
// session that made it being gone with the restart); one it cannot is named
// with the command that drops it. Before, the empty database stayed without
// a word of what to do, and a frozen server was waited on twice.
TEST_P(ToolFaultSweep, ACreateThatLosesItsServerLeavesNoDatabaseOrNamesIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("config/Korvana"))));
    {
        QFile ini(folder.filePath(QStringLiteral("config/Korvana/KorvanaSQL.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[DatabaseConnection]\nCommandTimeout=%1\n").arg(kCommandTimeout).toUtf8());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("KORVANA_DATABASE_DIR"),
                       QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/database")));
    // Asked once the server takes connections again (after a crash's
    // recovery, the test's own session is gone as well).
    const auto exists = [this](const std::wstring& name) {
        for (QElapsedTimer waited;;) {
            if (!waited.isValid())
                waited.start();
            try {
                return !conn_
                            ->Query(L"SELECT datname FROM pg_database WHERE datname = ?",
                                    {ado::Variant::FromString(name)})
                            ->GetEndOfFile();
            } catch (const ado::ComError&) {
                if (waited.elapsed() > 30000)
                    throw;
                QThread::msleep(200);
            }
        }
    };
    // restart: the server is back before the create meets the loss, or
    // (duringLoss) a second after it: it is asked again until it answers.
    // killed: the build's server process is killed, and the server goes
    // through crash recovery (the database system "is in recovery mode")
    // before it takes connections again.
    // buildHeld: only the build's connection is held, its session alive on
    // the server with its transaction open; the server answers others.
    // atCreate: held (and the server frozen) at the statement right after
    // the CREATE DATABASE, on the maintenance session; before, the create
    // said only "was not created" and left the database unnamed.
    struct Loss
    {
        bool restart;
        bool duringLoss;
        bool killed;
        bool buildHeld;
        bool atCreate = false;
    };
    for (const auto& [restart, duringLoss, killed, buildHeld, atCreate] :
         {Loss{true, false, false, false}, Loss{true, true, false, false}, Loss{false, false, false, false},
          Loss{true, false, true, false}, Loss{true, false, false, true},
          Loss{false, false, false, false, true}}) {
        SCOPED_TRACE(atCreate     ? "held right after the CREATE DATABASE"
                     : buildHeld  ? "build's connection held"
                     : killed     ? "build's server process killed"
                     : !restart   ? "server frozen"
                     : duringLoss ? "server back a second after"
                                  : "server restarted");
        const std::wstring name = atCreate     ? L"korvana_create_made"
                                  : buildHeld  ? L"korvana_create_held"
                                  : killed     ? L"korvana_create_killed"
                                  : !restart   ? L"korvana_create_frozen"
                                  : duringLoss ? L"korvana_create_back_later"
                                               : L"korvana_create_restarted";
        HoldingProxy proxy(server_->Port());
        ASSERT_GT(proxy.Port(), 0);
        // Held at the build's first row of reference data, on its own
        // connection; or at what follows the database's creation.
        if (atCreate)
            proxy.HoldAt("REVOKE CONNECT");
        else
            proxy.HoldAt("INSERT INTO", 1, "CREATE TABLE");
        if (duringLoss)
            proxy.CloseWhenServerDown();
        if (buildHeld)
            proxy.HoldOnlyThatConnection();
        const ado::ConnectionString direct = ado::ConnectionString::Parse(Database().ConnectionString());
        const QString target = QString::fromStdWString(
            ado::ConnectionString::Compose({{L"Provider", L"PostgreSQL"},
                                            {L"Server", L"127.0.0.1"},
                                            {L"Port", std::to_wstring(proxy.Port())},
                                            {L"User ID", direct.GetOr(L"user id", L"")},
                                            {L"Database", name}}));
        QProcess create;
        create.setProcessEnvironment(environment);
        create.start(QString::fromStdString(korvana::test::DbToolPath()), {"create", target});
        QElapsedTimer waiting;
        waiting.start();
        while (!proxy.Triggered() && create.state() != QProcess::NotRunning && waiting.elapsed() < 60000)
            QThread::msleep(20);
        ASSERT_TRUE(proxy.Triggered()) << create.readAllStandardError().toStdString();
        if (buildHeld) {
            // Held until the create ends.
        } else if (killed) {
            _RecordsetPtr backend = conn_->Query(L"SELECT pid FROM pg_stat_activity WHERE datname = ?",
                                                 {ado::Variant::FromString(name)});
            ASSERT_FALSE(backend->GetEndOfFile());
            std::int64_t pid = 0;
            backend->GetValue(L"pid").ToInt64(pid);
            ASSERT_GT(pid, 0);
            ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
        } else if (restart) {
            ASSERT_TRUE(server_->Stop()) << server_->Problem();
            if (!duringLoss) {
                ASSERT_TRUE(server_->Start()) << server_->Problem();
            }
        } else {
            ASSERT_TRUE(server_->Freeze()) << server_->Problem();
        }
        QElapsedTimer clock;
        clock.start();
        if (!buildHeld)
            proxy.Release();
        if (duringLoss) {
            QThread::msleep(1000);
            ASSERT_TRUE(server_->Start()) << server_->Problem();
        }
        const bool ended = create.waitForFinished(static_cast<int>(kRunBoundSeconds * 2000));
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        if (!ended) {
            create.kill();
            create.waitForFinished();
        }
        if (!restart) {
            ASSERT_TRUE(server_->Thaw()) << server_->Problem();
        }
        const std::string err = create.readAllStandardError().toStdString();
        RecordProperty(restart ? "create, server restarted" : "create, server frozen",
                       std::to_string(seconds));
        EXPECT_EQ(create.exitStatus(), QProcess::NormalExit) << err;
        EXPECT_EQ(create.exitCode(), 1) << err;
        EXPECT_EQ(err.rfind("korvana-db: the database \"" + win::WideToUtf8(name), 0), 0u) << err;
        EXPECT_NE(err.find("was not created"), std::string::npos) << err;
        for (const char* raw : kLayersWrapping)
            EXPECT_EQ(err.find(raw), std::string::npos) << raw << " in\n" << err;
        if (restart) {
            EXPECT_FALSE(exists(name)) << err;
            EXPECT_EQ(err.find("is left on the server"), std::string::npos) << err;
            if (buildHeld) {
                EXPECT_LT(seconds, 2.0 * (kCommandTimeout + 3)) << err;
            }
        } else {
            // One wait and its grace, not a second one for the drop.
            EXPECT_LT(seconds, 2.0 * (kCommandTimeout + 3)) << err;
            EXPECT_NE(err.find("is left on the server"), std::string::npos) << err;
            EXPECT_NE(err.find("dropdb --host=127.0.0.1 --port=" + std::to_string(proxy.Port())),
                      std::string::npos)
                << err;
            EXPECT_TRUE(exists(name)) << err;
        }
        if (exists(name))
            conn_->Execute(L"DROP DATABASE " + name + L" WITH (FORCE)", nullptr, ado::adExecuteNoRecords);
    }
}

// Only a server can stop, freeze or fall silent.
KORVANA_ON_SERVER_ONLY(ToolFaultSweep);

} // namespace

namespace {

// A tool's run under a file-size limit (as on a full disk, which a test
// cannot mount): the tools ignore the signal such a write raises and see it
// fail as on a full disk.
struct LimitedRun
{
    int status = -1;
    std::string said; // the error stream, then the output
};

LimitedRun RunUnderFileSizeLimit(const QStringList& args, rlim_t bytes,
                                 const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (bytes != RLIM_INFINITY)
        process.setChildProcessModifier([bytes] {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = bytes;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    process.start(QString::fromStdString(korvana::test::DbToolPath()), args);
    LimitedRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.said = process.readAllStandardError().toStdString() + process.readAllStandardOutput().toStdString();
    return run;
}

} // namespace

// A database file that cannot grow (a full disk, a file-size limit): each
// command says so once, naming the limit, in the program's words (before,
// "cannot read the database's tables: dax SelectFromTable : Unknown error /
// ADO Errors: 0", and a text import logged one "disk I/O error" per recipe
// of the file); an import stops at the first write that cannot succeed; and
// nothing is left beside the file (before, an index and an empty log stayed),
// so that the next export of it works.
TEST(ToolFaultSweepOnAFile, AFileThatCannotGrowIsSaidOnceAndNothingIsLeftBesideIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("KORVANA_DATABASE_DIR"),
                       QString::fromStdString(korvana::test::SourcePath("/tests/fixtures/database")));
    const QString made = folder.filePath(QStringLiteral("made.db"));
    const LimitedRun create = RunUnderFileSizeLimit({"create", made}, RLIM_INFINITY, environment);
    ASSERT_EQ(create.status, 0) << create.said;
    const QString text = folder.filePath(QStringLiteral("loaves.txt"));
    {
        QString lines =
            QStringLiteral("Recipe name,User code,Item name,Item user code,Item Ulvo code,Is Recipe,"
                           "Quantity,Measure\n");
        for (int i = 0; i < 300; ++i)
            lines += QStringLiteral("Limit loaf %1,,Butter,,1001,,1,tbsp,1,,,,,,,,\n").arg(i);
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.toUtf8());
    }
    const QString exchange = folder.filePath(QStringLiteral("none.qvx"));
    {
        QFile file(exchange);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data program=\"korvana\" "
                   "programVersion=\"9.4.0\"><ingredient description=\"Limit oat\" nutrientRefNum=\"7\" "
                   "primaryKey=\"2400007\" version=\"2.2.0\"><Yield cookedYield=\"100\" percentRefuse=\"0\" "
                   "yieldKey=\"1\"/><nutrientData nutrientId=\"203\" value=\"1.5\"/><nutrientData "
                   "nutrientId=\"1001\" "
                   "value=\"100\"/></ingredient></data>\n");
    }
    // An item for the export to write.
    const LimitedRun stored =
        RunUnderFileSizeLimit({"import", exchange, made, "--policy", "replace"}, RLIM_INFINITY, environment);
    ASSERT_EQ(stored.status, 0) << stored.said;
    const QByteArray bytes = [&] {
        QFile file(made);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_FALSE(QFile::exists(made + QStringLiteral("-wal")));
    const auto size = static_cast<rlim_t>(bytes.size());
    struct Case
    {
        const char* name;
        QStringList args;
        rlim_t limit;
        std::string sentence; // said once
        std::string why;      // said once: the limit
    };
    const QString output = folder.filePath(QStringLiteral("out.qvx"));
    const std::vector<Case> cases = {
        // No room even for the log's index: the first read fails.
        {"import of a text file, no room at all",
         {"import", text, QString(), "--policy", "replace", "--headings"},
         1024,
         "file-size limit",
         "file-size limit"},
        {"import of an exchange file, no room at all",
         {"import", exchange, QString(), "--policy", "replace"},
         1024,
         "file-size limit",
         "file-size limit"},
        // Room for some of the recipes: the import stops at the first that
        // does not fit.
        {"import of a text file that fills the room",
         {"import", text, QString(), "--policy", "replace", "--headings"},
         size + 100 * 1024,
         "The import stopped at",
         "file-size limit"},
        // An export only reads: no room at all stops no read of it, and the
        // file it could not write is named, once, not the database it read.
        {"export, no room at all",
         {"export", QString(), output},
         256,
         output.toStdString() + " could not be written",
         "larger than the system allows"},
        // Before, the export of one item blamed the database file's limit
        // and said the output file's failure twice.
        {"export of one item, no room at all",
         {"export", QString(), output, "--item", "2400007"},
         256,
         output.toStdString() + " could not be written",
         "larger than the system allows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString database = folder.filePath(QStringLiteral("limited.db"));
        QFile::remove(database);
        {
            QFile file(database);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QStringList args = c.args;
        args.replace(args.indexOf(QString()), database);
        const LimitedRun run = RunUnderFileSizeLimit(args, c.limit, environment);
        EXPECT_EQ(run.status, 1) << run.said;
        EXPECT_EQ(Occurrences(run.said, c.sentence), 1u) << run.said;
        EXPECT_EQ(Occurrences(run.said, c.why), 1u) << run.said;
        EXPECT_EQ(run.said.find("Error writing"), std::string::npos) << run.said;
        EXPECT_LE(Occurrences(run.said, "disk I/O error"), 1u) << run.said;
        for (const char* raw : kLayersWrapping)
            EXPECT_EQ(run.said.find(raw), std::string::npos) << raw << " in\n" << run.said;
        EXPECT_FALSE(QFile::exists(database + QStringLiteral("-wal"))) << run.said;
        EXPECT_FALSE(QFile::exists(database + QStringLiteral("-shm"))) << run.said;
        EXPECT_FALSE(QFile::exists(output));
        // The file serves the next command as before.
        const LimitedRun after =
            RunUnderFileSizeLimit({"export", database, output}, RLIM_INFINITY, environment);
        EXPECT_EQ(after.status, 0) << after.said;
        EXPECT_FALSE(QFile::exists(database + QStringLiteral("-wal"))) << after.said;
        QFile::remove(output);
    }
}
