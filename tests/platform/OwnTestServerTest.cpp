// The PostgreSQL servers the tests start of their own: they start whatever
// folder the test process was left in, and a test that needs one that could
// not start fails, naming why, instead of passing over it.

#include "tests/support/ChildTest.h"
#include "tests/support/OwnPostgresServer.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Opening a file makes its folder the working one, and a test's file lives
// in a folder it removes at its end: the next test's server was started in a
// folder that was gone, and its script failed ("shell-init: error retrieving
// current directory", "initdb: error: program "postgres" is needed").
TEST(OwnTestServer, StartsFromAWorkingFolderThatIsGone)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("KORVANA_TEST_PG"))
        << "KORVANA_TEST_PG is not set: the tests do not run on PostgreSQL.";
    const struct Back
    {
        QString folder;
        ~Back() { QDir::setCurrent(folder); }
    } back{QDir::currentPath()};
    QString removed;
    {
        QTemporaryDir gone;
        ASSERT_TRUE(gone.isValid());
        removed = gone.path();
        ASSERT_TRUE(QDir::setCurrent(removed));
    }
    ASSERT_FALSE(QFileInfo::exists(removed));
    korvana::test::OwnPostgresServer server;
    EXPECT_TRUE(server.Available()) << server.Problem();
    EXPECT_TRUE(server.Running());
    EXPECT_GT(server.Port(), 0);
}

// Run by the test below in a process of its own, where the server cannot
// start: the test needs it, as every test of a server of its own does.
KORVANA_CHILD_TEST(OwnTestServerChild, NeedsItsOwnServer)
{
    korvana::test::OwnPostgresServer server;
    KORVANA_REQUIRE_OWN_SERVER(&server);
    ADD_FAILURE() << "The server started where it could not.";
}

// Before, a server that could not start was a skip, and the run passed
// without the tests it claimed; so was a run that named no PostgreSQL
// server. Each fails the test, naming why.
TEST(OwnTestServer, ThatCannotStartFailsTheTestsThatNeedIt)
{
    const struct
    {
        const char* run; // KORVANA_TEST_PG of the run
        const char* says;
    } rows[] = {
        {"Provider=PostgreSQL;Server=/nonexistent;Database=postgres",
         "The test's own PostgreSQL server could not start, and the run asked for PostgreSQL: "
         "tools/pg-test-server start failed: "},
        {"", "KORVANA_TEST_PG is not set: the tests do not run on PostgreSQL."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.run);
        // No program the script needs is found: the server cannot start.
        const std::unique_ptr<QProcess> child =
            korvana::test::StartChildTest(QStringLiteral("OwnTestServerChild.NeedsItsOwnServer"),
                                          {{QStringLiteral("KORVANA_TEST_PG"), QString::fromUtf8(row.run)},
                                           {QStringLiteral("PATH"), QStringLiteral("/nonexistent")}});
        ASSERT_TRUE(child->waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child->readAll());
        const bool passed = child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0;
        EXPECT_NE(output.indexOf(QString::fromUtf8(row.says)), -1) << output.toStdString();
        EXPECT_FALSE(passed) << output.toStdString();
        EXPECT_NE(output.indexOf(QStringLiteral("[  FAILED  ] OwnTestServerChild.NeedsItsOwnServer")), -1)
            << output.toStdString();
        EXPECT_EQ(output.indexOf(QStringLiteral("[  SKIPPED ]")), -1) << output.toStdString();
    }
}

} // namespace
