#include "tests/support/TestDatabase.h"
#include "tests/support/SourceTree.h"

#include "platform/ado/SecurityProvider.h"
#include "platform/ado/SqlDialect.h"

#include <QFile>
#include <QRandomGenerator>

#include <cwctype>

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace korvana::test {

std::string BackendName(Backend backend)
{
    return backend == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

std::string BackendParamName(const ::testing::TestParamInfo<Backend>& info)
{
    return BackendName(info.param);
}

namespace {

// Replaces (or adds) the Database key of a connection string.
std::wstring WithDatabase(const std::wstring& connectionString, const std::wstring& database)
{
    std::wstring out;
    std::size_t start = 0;
    while (start < connectionString.size()) {
        const auto semi = connectionString.find(L';', start);
        const std::wstring part =
            connectionString.substr(start, semi == std::wstring::npos ? std::wstring::npos : semi - start);
        const auto eq = part.find(L'=');
        std::wstring key = eq == std::wstring::npos ? part : part.substr(0, eq);
        for (auto& c : key)
            c = static_cast<wchar_t>(std::towlower(c));
        while (!key.empty() && key.back() == L' ')
            key.pop_back();
        if (key != L"database" && key != L"initial catalog" && !part.empty())
            out += part + L";";
        if (semi == std::wstring::npos)
            break;
        start = semi + 1;
    }
    return out + L"Database=" + database;
}

} // namespace

TestDatabase::TestDatabase(Backend backend) : backend_(backend)
{
    if (backend == Backend::SQLite) {
        folder_ = std::make_unique<QTemporaryDir>();
        if (!folder_->isValid())
            return;
        const std::wstring path = folder_->filePath(QStringLiteral("test.db")).toStdWString();
        connectionString_ = L"Provider=SQLite;Data Source=" + path;
        // Create the empty file.
        _ConnectionPtr c = ado::Connection::Create();
        c->Open(connectionString_ + L";Mode=Create");
        c->Close();
        available_ = true;
        return;
    }
    const char* server = std::getenv("KORVANA_TEST_PG");
    if (server == nullptr || *server == '\0')
        return;
    serverString_ = QString::fromUtf8(server).toStdWString();
    databaseName_ = L"korvana_t" + std::to_wstring(::getpid()) + L"_" +
                    std::to_wstring(QRandomGenerator::global()->bounded(1u << 30));
    _ConnectionPtr admin = ado::Connection::Create();
    admin->Open(serverString_);
    // Made as korvana-db makes a database, so that the tests see its text
    // folding also on a server whose default locale is C.
    ado::sql::CreateUtf8Database(*admin, databaseName_);
    admin->Close();
    connectionString_ = WithDatabase(serverString_, databaseName_);
    available_ = true;
}

TestDatabase::~TestDatabase()
{
    if (backend_ != Backend::PostgreSQL || !available_)
        return;
    try {
        _ConnectionPtr admin = ado::Connection::Create();
        admin->Open(serverString_);
        admin->Execute(L"DROP DATABASE IF EXISTS " + databaseName_ + L" WITH (FORCE)");
    } catch (const std::exception& e) {
        ADD_FAILURE() << "could not drop the test database: " << e.what();
    }
}

_ConnectionPtr TestDatabase::Connect() const
{
    _ConnectionPtr c = ado::Connection::Create();
    c->PutCursorLocation(ado::adUseClient);
    c->Open(connectionString_);
    return c;
}

void TestDatabase::LoadSchema() const
{
    QFile file(QString::fromStdString(korvana::test::SourcePath("/database/schema.sql")));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read database/schema.sql");
    _ConnectionPtr c = Connect();
    c->ExecuteScript(QString::fromUtf8(file.readAll()).toStdWString());
    // As a built database: its creator owns it (on PostgreSQL the server
    // knows; on SQLite a user row says so), so that the test's own login
    // is the owner on both backends.
    ado::RecordDatabaseCreator(*c);
}

void BackendTest::SetUp()
{
    db_ = std::make_unique<TestDatabase>(GetParam());
    // A case that cannot reach its engine fails, naming why: a skip would
    // pass a run that did not test it. Thrown, so that no fixture built on
    // this one goes on without its database.
    if (!db_->Available())
        throw std::runtime_error(
            BackendName(GetParam()) + " is not available: " +
            (GetParam() == Backend::PostgreSQL
                 ? "KORVANA_TEST_PG names no server (eval \"export $(tools/pg-test-server start)\" sets it, "
                   "tools/test does; --gtest_filter=-*/PostgreSQL leaves the PostgreSQL cases out)"
                 : "no temporary folder for its file"));
}

void BackendTest::TearDown()
{
    db_.reset();
}

void SchemaTest::SetUp()
{
    BackendTest::SetUp();
    if (IsSkipped())
        return;
    db_->LoadSchema();
    conn_ = Connect();
}

void SchemaTest::TearDown()
{
    conn_.reset();
    BackendTest::TearDown();
}

} // namespace korvana::test
