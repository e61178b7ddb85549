#pragma once
// Runs one test of this same test executable in a process of its own, with
// extra environment variables: tests of what two programs do at once start
// two of them. A child test is declared with KORVANA_CHILD_TEST: a normal
// run of the executable leaves it out (it is no test of its own, only the
// other half of its parent's), and the copy its parent starts runs it alone
// (tests/support/TestMain.cpp), where it fails when its orders are missing.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvana::test {

// The variable that names the one child test a started copy runs.
inline constexpr char kChildTestVariable[] = "KORVANA_CHILD_TEST";

// The full names (Suite.Name) of this executable's child tests.
inline std::vector<std::string>& ChildTests()
{
    static std::vector<std::string> names;
    return names;
}

inline bool RegisterChildTest(const char* name)
{
    ChildTests().emplace_back(name);
    return true;
}

// inChild, when given, runs in the child between its fork and its start (as
// QProcess::setChildProcessModifier: system calls only), e.g. to drop to
// another user.
inline std::unique_ptr<QProcess> StartChildTest(const QString& testName,
                                                const std::map<QString, QString>& environment,
                                                const std::function<void()>& inChild = {})
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs the one test it is named, whichever shard of the
    // executable started it: a shard's share would leave it with none.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.remove(QStringLiteral("GTEST_SHARD_STATUS_FILE"));
    env.insert(QString::fromLatin1(kChildTestVariable), testName);
    for (const auto& [name, value] : environment)
        env.insert(name, value);
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::MergedChannels);
    if (inChild)
        process->setChildProcessModifier(inChild);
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

// A test that runs only in the copy its parent starts with StartChildTest.
#define KORVANA_CHILD_TEST(Suite, Name)                                                                      \
    [[maybe_unused]] static const bool korvana_child_test_##Suite##_##Name =                                 \
        ::korvana::test::RegisterChildTest(#Suite "." #Name);                                                \
    TEST(Suite, Name)
