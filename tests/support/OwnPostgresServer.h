#pragma once
// A PostgreSQL server of a test's own, which the test stops and starts again
// to see what the program does while its server is away. It is a cluster of
// its own (tools/pg-test-server with a state file of its own), not the one
// KORVANA_TEST_PG names: the other test programs run on that one at the same
// time, and stopping it would fail them. While the object lives,
// KORVANA_TEST_PG names its server, so that the fixtures' databases are made
// there. When it goes, whatever the test did, the server is stopped and
// removed and the variable is what it was.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <string>

namespace korvana::test {

class OwnPostgresServer
{
public:
    // Starts the cluster when the tests run on PostgreSQL (KORVANA_TEST_PG
    // set); otherwise Available() is false and Problem() says why.
    OwnPostgresServer();
    ~OwnPostgresServer();
    OwnPostgresServer(const OwnPostgresServer&) = delete;
    OwnPostgresServer& operator=(const OwnPostgresServer&) = delete;

    bool Available() const { return available_; }
    const std::string& Problem() const { return problem_; }
    // The server stops as an administrator stops it (its sessions are ended)
    // and starts again on the same folder and port. True when done; the
    // reason of a failure in Problem().
    bool Stop();
    bool Start();
    bool Running() const { return running_; }

private:
    bool Run(const char* command, QByteArray* output = nullptr);

    QTemporaryDir state_;
    std::optional<QByteArray> previous_; // KORVANA_TEST_PG as it was
    bool available_ = false;
    bool running_ = false;
    std::string problem_;
};

} // namespace korvana::test
