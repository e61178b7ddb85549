#pragma once
// Throw-away databases for tests, on SQLite (a file in a temporary folder) and
// on PostgreSQL (a database created on the server named by KORVANA_TEST_PG,
// dropped afterwards). PostgreSQL tests fail when that variable is not set;
// tools/test always sets it.

#include "platform/ado/Ado.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <string>

namespace korvana::test {

enum class Backend
{
    SQLite,
    PostgreSQL,
};

std::string BackendName(Backend backend);
inline void PrintTo(Backend backend, std::ostream* os)
{
    *os << BackendName(backend);
}

class TestDatabase
{
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Backend GetBackend() const { return backend_; }
    // False when the backend cannot be reached (PostgreSQL without KORVANA_TEST_PG).
    bool Available() const { return available_; }
    const std::wstring& ConnectionString() const { return connectionString_; }
    _ConnectionPtr Connect() const;
    // Creates every table of the program's schema (no reference rows).
    void LoadSchema() const;

private:
    Backend backend_;
    bool available_ = false;
    std::wstring connectionString_;
    std::wstring serverString_;
    std::wstring databaseName_;
    std::unique_ptr<QTemporaryDir> folder_;
};

// Fixture for tests that run on both backends.
class BackendTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override;
    void TearDown() override;
    _ConnectionPtr Connect() const { return db_->Connect(); }
    const TestDatabase& Database() const { return *db_; }

    std::unique_ptr<TestDatabase> db_;
};

// Fixture for tests that run on both backends over the program's schema
// (no reference rows), with an open connection in conn_.
class SchemaTest : public BackendTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    _ConnectionPtr conn_;
};

std::string BackendParamName(const ::testing::TestParamInfo<Backend>& info);

#define KORVANA_ON_BOTH_BACKENDS(Suite)                                                                      \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Backends, Suite,                                                                                     \
        ::testing::Values(::korvana::test::Backend::SQLite, ::korvana::test::Backend::PostgreSQL),           \
        ::korvana::test::BackendParamName)

// A case that needs what one engine alone has (a login, a server that can fall
// silent, a database file another program holds) is instantiated for that
// engine alone: on the other it has nothing to test, and a skip there would
// look the same as a case that stopped running.
#define KORVANA_ON_SERVER_ONLY(Suite)                                                                        \
    INSTANTIATE_TEST_SUITE_P(ServerOnly, Suite, ::testing::Values(::korvana::test::Backend::PostgreSQL),     \
                             ::korvana::test::BackendParamName)
#define KORVANA_ON_FILE_ONLY(Suite)                                                                          \
    INSTANTIATE_TEST_SUITE_P(FileOnly, Suite, ::testing::Values(::korvana::test::Backend::SQLite),           \
                             ::korvana::test::BackendParamName)

} // namespace korvana::test
