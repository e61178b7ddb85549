#pragma once
// Runs one test of this same test executable in a process of its own, with
// extra environment variables: tests of what two programs do at once start
// two of them. The child test finds its orders in the environment and is
// skipped when run without them.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <map>
#include <memory>

namespace korvana::test {

inline std::unique_ptr<QProcess> StartChildTest(const QString& testName,
                                                const std::map<QString, QString>& environment)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs the one test it is named, whichever shard of the
    // executable started it: a shard's share would leave it with none.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.remove(QStringLiteral("GTEST_SHARD_STATUS_FILE"));
    for (const auto& [name, value] : environment)
        env.insert(name, value);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    return process;
}

// Waits for the child; true when it ran its test and passed. output receives
// what it printed.
inline bool ChildTestPassed(QProcess& process, QString& output)
{
    const bool finished = process.waitForFinished(120000);
    output = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
           output.contains(QStringLiteral("[  PASSED  ] 1 test"));
}

} // namespace korvana::test
