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

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvana::test {

class OwnPostgresServer
{
public:
    // Starts the cluster when the tests run on PostgreSQL (KORVANA_TEST_PG
    // set); otherwise Available() is false and Problem() says why.
    // Asked() tells the two apart: a run that asked for PostgreSQL and got
    // no server fails the tests that need it (RequireFor says so).
    OwnPostgresServer();
    ~OwnPostgresServer();
    OwnPostgresServer(const OwnPostgresServer&) = delete;
    OwnPostgresServer& operator=(const OwnPostgresServer&) = delete;

    bool Available() const { return available_; }
    bool Asked() const { return asked_; }
    const std::string& Problem() const { return problem_; }
    // The server stops as an administrator stops it (its sessions are ended)
    // and starts again on the same folder and port. True when done; the
    // reason of a failure in Problem().
    bool Stop();
    bool Start();
    bool Running() const { return running_; }
    // The server's processes stopped without ending them (SIGSTOP to the
    // postmaster and its children), as on a hung host: connections stay
    // open and nothing answers. Thaw (SIGCONT) lets them go on; the
    // destructor thaws a frozen server whatever the test did, and a guard
    // process thaws it after kFreezeGuardSeconds should the test itself end
    // without a chance to (a crash), so that no run is left waiting on it.
    static constexpr int kFreezeGuardSeconds = 300;
    bool Freeze();
    bool Thaw();
    bool Frozen() const { return !frozen_.empty(); }
    // The server's TCP port (it listens on 127.0.0.1 too); 0 when unknown.
    int Port() const { return port_; }

private:
    bool Run(const char* command, QByteArray* output = nullptr);

    QTemporaryDir state_;
    std::optional<QByteArray> previous_; // KORVANA_TEST_PG as it was
    bool asked_ = false;
    bool available_ = false;
    bool running_ = false;
    std::string problem_;
    std::vector<int> frozen_; // the processes Freeze stopped
    int guard_ = 0;           // the process that thaws them should this one not
    int port_ = 0;
};

// What a test that needs the server does when it is not there: it fails,
// naming why: a server that cannot start is a fault of the run, and a run
// that names no PostgreSQL server cannot run a test of one (its cases are
// left out with --gtest_filter=-*/PostgreSQL), not a reason to pass over it.
#define KORVANA_REQUIRE_OWN_SERVER(server)                                                                   \
    do {                                                                                                     \
        if (!(server)->Available()) {                                                                        \
            if ((server)->Asked())                                                                           \
                FAIL() << "The test's own PostgreSQL server could not start, and the run asked for "         \
                          "PostgreSQL: "                                                                     \
                       << (server)->Problem();                                                               \
            FAIL() << (server)->Problem();                                                                   \
        }                                                                                                    \
    } while (false)

// A fixture whose tests run on a server of their own: the suite starts it
// before the fixture makes its database there, a test fails where it cannot
// start or the run is not on PostgreSQL, and a test that
// stopped it finds it running again before the fixture removes its database.
template <class Fixture>
class OnOwnPostgresServer : public Fixture
{
protected:
    static void SetUpTestSuite() { server_ = new OwnPostgresServer(); }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        KORVANA_REQUIRE_OWN_SERVER(server_);
        Fixture::SetUp();
    }
    void TearDown() override
    {
        if (server_->Available() && !server_->Running()) {
            EXPECT_TRUE(server_->Start()) << server_->Problem();
        }
        Fixture::TearDown();
    }

    static inline OwnPostgresServer* server_ = nullptr;
};

} // namespace korvana::test
