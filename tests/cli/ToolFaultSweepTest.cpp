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

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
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
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "Only a server can stop, freeze or lose its network.";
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
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "Only a server can fall silent.";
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
        std::printf("%s: ended after %.1f s\n", entry.run.name.c_str(), entry.run.seconds);
        CheckRun(entry.run, entry.tool == "render", false);
    }
    CheckNothingLeftOver(folder);
}

KORVANA_ON_BOTH_BACKENDS(ToolFaultSweep);

} // namespace
