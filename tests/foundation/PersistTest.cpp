#include "foundation/dataaccess/APIException.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/PreferenceRows.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/persist/SearchAndReplace.h"
#include "foundation/services/LogonUserName.h"
#include "foundation/types/RandomKey.h"
#include "platform/ado/ComError.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WorkstationIdentity.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using korvana::test::BackendTest;

namespace {

// Puts the process-wide key seed back as it was.
class SeedRestorer
{
public:
    SeedRestorer() : seed_(ulvo::CRandomKey::GetSeed()) {}
    ~SeedRestorer() { ulvo::CRandomKey::SetSeed(seed_); }
    SeedRestorer(const SeedRestorer&) = delete;
    SeedRestorer& operator=(const SeedRestorer&) = delete;

private:
    std::uint32_t seed_;
};

TEST(RandomKey, FollowsTheGeneratorAndNeverGoesBelowTheFirstUserKey)
{
    const SeedRestorer restorer;
    ulvo::CRandomKey::SetSeed(0);
    ulvo::CRandomKey keys;
    EXPECT_EQ(keys.NextRandom(), 2531011);
    // A seed whose next draw has its top bit set gives the low 31 bits.
    ulvo::CRandomKey::SetSeed(0x80000000u);
    EXPECT_EQ(keys.NextRandom(), static_cast<std::int32_t>((0x80000000u * 214013u + 2531011u) & 0x7FFFFFFFu));
    ulvo::CRandomKey::SetSeed(12345);
    for (int i = 0; i < 100000; ++i)
        ASSERT_GE(keys.NextKey(), ulvo::CRandomKey::kFirstUserKey);
}

TEST(StringReplaceTest, ReplacesEveryOccurrenceOnce)
{
    struct Case
    {
        std::string text;
        const char* find;
        const char* with;
        std::string expected;
        int count;
    };
    const Case cases[] = {
        {"it's", "'", "''", "it''s", 1},   {"no quotes", "'", "''", "no quotes", 0},
        {"abc", "", "x", "abc", 0},        {"abc", nullptr, "x", "abc", 0},
        {"aaa", "a", "aa", "aaaaaa", 3}, // inserted text is not searched again
        {"a-b-c", "-", nullptr, "abc", 2}, {"Ab ab", "ab", "X", "Ab X", 1}, // exact case
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(StringReplace(text, c.find, c.with), c.count) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(ServerVersion, MapsTheMajorVersion)
{
    const std::pair<const char*, int> cases[] = {{"10.50.1600.1", 10},
                                                 {"11.0.2100.60", 10},
                                                 {"9.00.5000.00", 9},
                                                 {"8.00.2039", 0},
                                                 {"15", 10},
                                                 {"abc.1", 0},
                                                 {"", 0}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CPersist::ServerVersionFromText(text), expected) << text;
}

TEST(PreferenceText, NumbersTravelAsText)
{
    EXPECT_EQ(CPersist::PreferenceText(4294967295u), "-1");
    EXPECT_EQ(CPersist::PreferenceText(2.5), "2.500000");
    EXPECT_EQ(CPersist::PreferenceText(0.1234567), "0.123457");
    EXPECT_EQ(CPersist::PreferenceText(-3), "-3");
    EXPECT_EQ(CPersist::PreferenceToUnsigned("-1"), 4294967295u);
    EXPECT_EQ(CPersist::PreferenceToInt("12abc"), 12);
    EXPECT_EQ(CPersist::PreferenceToInt("abc"), 0);
    EXPECT_EQ(CPersist::PreferenceToInt("  -42 "), -42);
    EXPECT_EQ(CPersist::PreferenceToInt("99999999999"), 2147483647);
    EXPECT_EQ(CPersist::PreferenceToInt("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(CPersist::PreferenceToDouble(" 1.5e2xyz"), 150.0);
    EXPECT_EQ(CPersist::PreferenceToDouble(""), 0.0);
}

namespace {

using CPersist::detail::Attempt;
using CPersist::detail::Told;

enum class Thrown
{
    DataAccess,
    Database,
    Standard,
    Unknown,
};

void Throw(Thrown kind)
{
    switch (kind) {
    case Thrown::DataAccess:
        throw daxLayer::CAPIException(L"dax SelectFromTable : ", L"no such table");
    case Thrown::Database:
        throw ado::ComError(DB_E_INTEGRITYVIOLATION, std::wstring(L"UNIQUE constraint failed"),
                            ado::ErrorKind::Duplicate);
    case Thrown::Standard:
        throw std::runtime_error("vector too long");
    case Thrown::Unknown:
        throw 42;
    }
}

} // namespace

TEST(AttemptTest, TellsAFailureByItsOwnTextOrByTheRoutinesCatchAll)
{
    const std::string dataAccessText = "dax SelectFromTable : \n\tno such table\n\t\t";
    // A database error is told by its code's text, not the database's own words.
    const std::string databaseText = "0x80040E2F";
    const std::string catchAll = "Unknown error in LoadGroups";
    struct Case
    {
        Thrown thrown;
        Told told;
        std::string expected;
    };
    const Case cases[] = {
        {Thrown::DataAccess, Told::OwnText, dataAccessText},
        {Thrown::Database, Told::OwnText, databaseText},
        {Thrown::Standard, Told::OwnText, catchAll},
        {Thrown::Unknown, Told::OwnText, catchAll},
        {Thrown::DataAccess, Told::DataAccessText, dataAccessText},
        {Thrown::Database, Told::DataAccessText, catchAll},
        {Thrown::Standard, Told::DataAccessText, catchAll},
        {Thrown::Unknown, Told::DataAccessText, catchAll},
        {Thrown::DataAccess, Told::CatchAllOnly, catchAll},
        {Thrown::Database, Told::CatchAllOnly, catchAll},
        {Thrown::Standard, Told::CatchAllOnly, catchAll},
        {Thrown::Unknown, Told::CatchAllOnly, catchAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "thrown " << static_cast<int>(c.thrown) << ", told " << static_cast<int>(c.told));
        std::string error = "earlier; ";
        const auto answer = Attempt(error, catchAll.c_str(), c.told, [&] {
            error += "half-way; ";
            Throw(c.thrown);
            return 0;
        });
        EXPECT_FALSE(answer);
        // What the step wrote before it threw stays; the failure follows it.
        EXPECT_EQ(error, "earlier; half-way; " + c.expected);
    }
    // The short form tells data-access and database errors by their own text.
    std::string error;
    EXPECT_FALSE(Attempt(error, "Unknown error. ", [] { Throw(Thrown::Database); }));
    EXPECT_EQ(error, databaseText);
    error.clear();
    EXPECT_FALSE(Attempt(error, "Unknown error. ", [] { Throw(Thrown::Standard); }));
    EXPECT_EQ(error, "Unknown error. ");
}

TEST(AttemptTest, AnswersWhatTheStepAnswersAndAddsNothing)
{
    std::string error = "earlier; ";
    const auto five = Attempt(error, "Unknown error. ", [] { return 5; });
    ASSERT_TRUE(five);
    EXPECT_EQ(*five, 5);
    // A step that fails without throwing tells its own failure.
    const auto refused = Attempt(error, "Unknown error. ", [&] {
        error += "key below 1; ";
        return 1;
    });
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, 1);
    int runs = 0;
    const auto ran = Attempt(error, "Unknown error. ", [&] { ++runs; });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(error, "earlier; key below 1; ");
}

TEST(AttemptTest, SaysWhichDatabaseErrorARowRefusalIs)
{
    struct Case
    {
        std::function<void()> step;
        bool refused;
        HRESULT code;
        ado::ErrorKind kind;
    };
    const Case cases[] = {
        {[] { Throw(Thrown::Database); }, true, DB_E_INTEGRITYVIOLATION, ado::ErrorKind::Duplicate},
        {[] { throw ado::ComError(DB_E_ERRORSINCOMMAND, std::nullopt, ado::ErrorKind::NotNull); }, true,
         DB_E_ERRORSINCOMMAND, ado::ErrorKind::NotNull},
        {[] { throw ado::ComError(E_FAIL, std::wstring(L"syntax error"), ado::ErrorKind::Statement); }, false,
         E_FAIL, ado::ErrorKind::Statement},
        // Only a database error carries a code, also when the routine tells it
        // by its catch-all text.
        {[] { Throw(Thrown::DataAccess); }, false, 0, ado::ErrorKind::Other},
        {[] { Throw(Thrown::Standard); }, false, 0, ado::ErrorKind::Other},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto answer = Attempt(error, "", Told::CatchAllOnly, c.step);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.RowRefused(), c.refused) << static_cast<unsigned>(c.code);
        EXPECT_EQ(answer.Failure().code, c.code);
        EXPECT_EQ(answer.Failure().kind, c.kind);
    }
}

class PersistTest : public korvana::test::SchemaTest
{
protected:
    long Count(const std::wstring& sql, std::vector<ado::Variant> params = {})
    {
        return conn_->Query(sql, std::move(params))->GetRecordCount();
    }
};

TEST_P(PersistTest, FailureTextKeepsWhatWasThereThenNamesTheRoutineAndListsErrors)
{
    conn_->Execute(L"DROP TABLE BaseFoodSubstitutions");
    std::string error = "earlier; ";
    long substitute = -1;
    EXPECT_EQ(CPersist::HasSubstitute(conn_, 5, substitute, error), 1);
    EXPECT_EQ(error.rfind("earlier; dax SelectFromTable : Unknown error\n\t", 0), 0u) << error;
    const auto name = error.find(" HasSubstitute");
    ASSERT_NE(name, std::string::npos);
    EXPECT_EQ(error.substr(name + 14, 16), "ADO Errors: 1\r\n\t") << error;
    EXPECT_EQ(substitute, -1);

    // The list was emptied: the next failure lists only its own errors.
    EXPECT_EQ(TraceADOErrors(conn_), "ADO Errors: 0\r\n");
    EXPECT_EQ(TraceADOErrors(nullptr), "_ConnectionPtr == NULL");
    std::string nullError;
    EXPECT_EQ(CPersist::HasSubstitute(nullptr, 5, substitute, nullError), 1);
    EXPECT_NE(nullError.find(" HasSubstitute_ConnectionPtr == NULL"), std::string::npos) << nullError;
}

TEST_P(PersistTest, ServerVersionIsCached)
{
    CPersist::ResetServerVersionCache();
    const int version = CPersist::GetServerVersion(conn_);
    EXPECT_EQ(version, GetParam() == korvana::test::Backend::PostgreSQL ? 10 : 0);
    EXPECT_EQ(CPersist::GetServerVersion(nullptr), version);
    CPersist::ResetServerVersionCache();
    EXPECT_EQ(CPersist::GetServerVersion(nullptr), 0) << "a failed read is not cached";
}

TEST_P(PersistTest, NewKeysAreFreeAndNeverHandedOutTwice)
{
    const SeedRestorer restorer;
    // The first key a seed draws is taken in the table: the next one is used.
    ulvo::CRandomKey::SetSeed(777);
    const std::int32_t first = ulvo::CRandomKey().NextKey();
    const std::int32_t second = ulvo::CRandomKey().NextKey();
    conn_->Execute(L"INSERT INTO OwnerLookup (OwnerId, OwnerFullName) VALUES (?, 'someone')",
                   {ado::Variant::FromI4(first)});
    ulvo::CRandomKey::SetSeed(777);
    EXPECT_EQ(CPersist::GetNewPrimaryKey(conn_, L"OwnerLookup", L"OwnerId"), second);

    // Two programs seeded alike still get different keys.
    ulvo::CRandomKey::SetSeed(777);
    const long again = CPersist::GetNewPrimaryKey(conn_, L"OwnerLookup", L"OwnerId");
    EXPECT_NE(again, second);
    EXPECT_NE(again, first);

    std::set<long> seen = {second, again};
    // On SQLite one transaction spares a disk flush per key; on PostgreSQL
    // each key is committed on its own, as separate saves do.
    const bool batch = GetParam() == korvana::test::Backend::SQLite;
    if (batch)
        conn_->BeginTrans();
    for (int i = 0; i < 10000; ++i) {
        const long key = CPersist::GetNewPrimaryKey(conn_, L"OwnerLookup", L"OwnerId");
        ASSERT_GE(key, 2000000);
        ASSERT_TRUE(seen.insert(key).second) << "key handed out twice: " << key;
    }
    if (batch)
        conn_->CommitTrans();
    EXPECT_THROW(CPersist::GetNewPrimaryKey(conn_, L"Owner; DROP TABLE x", L"OwnerId"),
                 daxLayer::CAPIException);
    EXPECT_THROW(CPersist::GetNewPrimaryKey(nullptr, L"OwnerLookup", L"OwnerId"), daxLayer::CAPIException);
}

// A database whose path holds letters beyond ASCII gives new keys as any
// other does (an SQLite file of such a name, whatever the process's locale).
TEST_P(PersistTest, NewKeysComeFromADatabaseWhosePathIsNotAscii)
{
    _ConnectionPtr connection = conn_;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    if (GetParam() == korvana::test::Backend::SQLite) {
        conn_.reset();
        connection.reset();
        const QString copy = folder.filePath(QStringLiteral("Crème brûlée.db"));
        ASSERT_TRUE(
            QFile::copy(QString::fromStdWString(Database().ConnectionString()).section(u'=', 2, -1), copy));
        connection = ado::Connection::Create();
        connection->Open(L"Provider=SQLite;Data Source=" + copy.toStdWString());
    }
    std::set<long> seen;
    for (int i = 0; i < 3; ++i) {
        long key = 0;
        ASSERT_NO_THROW(key = CPersist::GetNewPrimaryKey(connection, L"OwnerLookup", L"OwnerId"));
        EXPECT_GE(key, 2000000);
        EXPECT_TRUE(seen.insert(key).second) << key;
    }
    connection->Close();
}

TEST_P(PersistTest, OldReservationsAreDroppedRecentOnesKept)
{
    conn_->Execute(L"INSERT INTO UKeyReservation (TableName, KeyValue, ReservedAt) VALUES "
                   L"('haccp', 2000001, '2000-01-01 00:00:00')");
    conn_->Execute(L"INSERT INTO UKeyReservation (TableName, KeyValue) VALUES ('haccp', 2000002)");
    conn_->Execute(L"INSERT INTO UKeyReservation (TableName, KeyValue, ReservedAt) VALUES "
                   L"('recipe', 2000003, '2000-01-01 00:00:00')");
    const long key = CPersist::GetNewPrimaryKey(conn_, L"HACCP", L"HACCPtxtID");
    EXPECT_EQ(Count(L"SELECT * FROM UKeyReservation WHERE KeyValue = 2000001"), 0);
    EXPECT_EQ(Count(L"SELECT * FROM UKeyReservation WHERE KeyValue = 2000002"), 1);
    EXPECT_EQ(Count(L"SELECT * FROM UKeyReservation WHERE KeyValue = 2000003"), 1)
        << "other tables untouched";
    EXPECT_EQ(Count(L"SELECT * FROM UKeyReservation WHERE TableName = 'haccp' AND KeyValue = ?",
                    {ado::Variant::FromI4(static_cast<std::int32_t>(key))}),
              1);
}

TEST_P(PersistTest, KeysReservedOnOneConnectionAreNotHandedOutOnAnother)
{
    const SeedRestorer restorer;
    ulvo::CRandomKey::SetSeed(4242);
    const long first = CPersist::GetNewPrimaryKey(conn_, L"OwnerLookup", L"OwnerId");
    // Another program on the same database, its generator seeded alike, while
    // the first one has not written its record yet.
    ulvo::CRandomKey::SetSeed(4242);
    long second = 0;
    std::string failure;
    std::thread other([&] {
        try {
            second = CPersist::GetNewPrimaryKey(Connect(), L"OwnerLookup", L"OwnerId");
        } catch (const daxLayer::CAPIException& e) {
            failure = e.GetAPIExceptionText();
        }
    });
    other.join();
    ASSERT_EQ(failure, "");
    EXPECT_NE(second, first);
    EXPECT_EQ(Count(L"SELECT * FROM UKeyReservation WHERE TableName = 'ownerlookup' AND KeyValue IN (?, ?)",
                    {ado::Variant::FromI4(static_cast<std::int32_t>(first)),
                     ado::Variant::FromI4(static_cast<std::int32_t>(second))}),
              2);
}

TEST_P(PersistTest, OldReservationsAreDroppedOnceACommittedCleanUpRanOnThatDatabase)
{
    const auto addOld = [](const _ConnectionPtr& c) {
        c->Execute(L"INSERT INTO UKeyReservation (TableName, KeyValue, ReservedAt) VALUES "
                   L"('urecipehaccpinfo', 2000009, '2000-01-01 00:00:00')");
    };
    const auto old = [](const _ConnectionPtr& c) {
        return c->Query(L"SELECT * FROM UKeyReservation WHERE KeyValue = 2000009")->GetRecordCount();
    };
    addOld(conn_);
    // The clean-up inside a transaction that is rolled back did nothing.
    conn_->BeginTrans();
    CPersist::GetNewPrimaryKey(conn_, L"URecipeHACCPInfo", L"HACCPKey");
    EXPECT_EQ(old(conn_), 0);
    conn_->RollbackTrans();
    ASSERT_EQ(old(conn_), 1);
    CPersist::GetNewPrimaryKey(conn_, L"URecipeHACCPInfo", L"HACCPKey");
    EXPECT_EQ(old(conn_), 0) << "the next key cleans up again";

    // Committed there, the clean-up still runs on another database.
    korvana::test::TestDatabase other(GetParam());
    other.LoadSchema();
    const _ConnectionPtr otherConnection = other.Connect();
    addOld(otherConnection);
    CPersist::GetNewPrimaryKey(otherConnection, L"URecipeHACCPInfo", L"HACCPKey");
    EXPECT_EQ(old(otherConnection), 0);
    // Once committed on a database it is not repeated there.
    addOld(conn_);
    CPersist::GetNewPrimaryKey(conn_, L"URecipeHACCPInfo", L"HACCPKey");
    EXPECT_EQ(old(conn_), 1);
}

TEST_P(PersistTest, PreferenceRowsRoundTrip)
{
    std::string error;
    std::string text;
    std::int32_t i = -9;
    std::uint32_t u = 9;
    double d = -9;
    // No row: the default, in its text form.
    EXPECT_EQ(CPersist::GetPreference(conn_, 7, "Missing", text, error, "fallback"), 0);
    EXPECT_EQ(text, "fallback");
    EXPECT_EQ(CPersist::GetPreference(conn_, 7, "Missing", i, error, 400), 0);
    EXPECT_EQ(i, 400);
    EXPECT_EQ(CPersist::GetPreference(conn_, 7, "Missing", d, error, 0.1234567), 0);
    EXPECT_EQ(d, 0.123457);
    EXPECT_EQ(CPersist::GetPreference(conn_, 7, "Missing", u, error, 4294967295u), 0);
    EXPECT_EQ(u, 4294967295u);

    EXPECT_EQ(CPersist::SavePreference(conn_, 7, "Unsigned", 4294967295u, error), 0);
    EXPECT_EQ(CPersist::GetPreference(conn_, 7, "Unsigned", text, error, ""), 0);
    EXPECT_EQ(text, "-1");
    EXPECT_EQ(CPersist::GetPreference(conn_, 7, "Unsigned", u, error, 0u), 0);
    EXPECT_EQ(u, 4294967295u);
    EXPECT_EQ(CPersist::SavePreference(conn_, 7, "Double", 2.5, error), 0);
    EXPECT_EQ(CPersist::GetPreference(conn_, 7, "Double", text, error, ""), 0);
    EXPECT_EQ(text, "2.500000");
    EXPECT_EQ(CPersist::SavePreference(conn_, 7, "Text", std::string("O'Brien's list"), error), 0);
    EXPECT_EQ(CPersist::SavePreference(conn_, 7, "Text", std::string("O'Brien's second list"), error), 0);
    EXPECT_EQ(CPersist::GetPreference(conn_, 7, "Text", text, error, ""), 0);
    EXPECT_EQ(text, "O'Brien's second list");
    EXPECT_EQ(Count(L"SELECT * FROM UPreferences WHERE OwnerId = 7 AND PreferenceName = 'Text'"), 1);
    EXPECT_EQ(CPersist::SavePreference(conn_, 7, "Mixed", std::string("12abc"), error), 0);
    EXPECT_EQ(CPersist::GetPreference(conn_, 7, "Mixed", i, error, 0), 0);
    EXPECT_EQ(i, 12);
    conn_->Execute(
        L"INSERT INTO UPreferences (OwnerId, PreferenceName, PreferenceValue) VALUES (7, 'Null', NULL)");
    text = "x";
    EXPECT_EQ(CPersist::GetPreference(conn_, 7, "Null", text, error, "default"), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(CPersist::GetPreference(conn_, 7, "Null", i, error, 5), 0);
    EXPECT_EQ(i, 0);
    // A name with a quote is just a name.
    EXPECT_EQ(CPersist::SavePreference(conn_, 7, "Odd'Name", 3, error), 0);
    EXPECT_EQ(error, "");

    // Owner 0 is kept apart and survives the delete of all user settings.
    EXPECT_EQ(CPersist::SavePreference(conn_, 0, "Text", std::string("database-wide"), error), 0);
    CPersist::DeleteAllUserPreferences(conn_);
    EXPECT_EQ(Count(L"SELECT * FROM UPreferences"), 1);
    EXPECT_EQ(CPersist::GetPreference(conn_, 0, "Text", text, error, ""), 0);
    EXPECT_EQ(text, "database-wide");
    CPersist::DeleteOwnerPreferences(conn_, 0);
    EXPECT_EQ(Count(L"SELECT * FROM UPreferences"), 0);
}

TEST_P(PersistTest, PreferenceWriteIsAllOrNothingAndNestsInTheCallersTransaction)
{
    std::string error;
    ASSERT_EQ(CPersist::SavePreference(conn_, 3, "Kept", 1, error), 0);
    conn_->BeginTrans();
    ASSERT_EQ(CPersist::SavePreference(conn_, 3, "Kept", 2, error), 0);
    conn_->RollbackTrans();
    std::int32_t v = 0;
    CPersist::GetPreference(conn_, 3, "Kept", v, error, -1);
    EXPECT_EQ(v, 1) << "the caller's rollback undoes the nested write";

    // A failing insert leaves the old row in place.
    conn_->Execute(L"DROP TABLE UPreferences");
    conn_->Execute(L"CREATE TABLE UPreferences (OwnerId INTEGER NOT NULL, PreferenceName TEXT NOT NULL, "
                   L"PreferenceValue TEXT CHECK (PreferenceValue <> 'bad'), PRIMARY KEY (OwnerId, "
                   L"PreferenceName))");
    ASSERT_EQ(CPersist::SavePreference(conn_, 3, "Kept", std::string("good"), error), 0);
    EXPECT_EQ(CPersist::SavePreference(conn_, 3, "Kept", std::string("bad"), error), 1);
    EXPECT_NE(error.find(" CPersist::SavePreference ADO Errors: 1\r\n"), std::string::npos) << error;
    std::string text;
    CPersist::GetPreference(conn_, 3, "Kept", text, error, "");
    EXPECT_EQ(text, "good");
}

// Copies of the program under one login that close together write the same
// rows of the user's settings at once, each in a transaction of its own for
// all of them (as the close's save does): none fails on another's rows, and
// each row holds one copy's whole value, the last writer's. Before, each row
// was deleted and inserted again, and on a server the second insert of a row
// failed on the first's key (duplicate key value violates unique constraint
// "upreferences_pkey").
TEST_P(PersistTest, CopiesOfOneUserWritingTheirSettingsTogetherNeverCollide)
{
    constexpr int kCopies = 12;
    constexpr long kOwner = 5;
    const std::vector<std::string> names = {"LPOTitle", "ZoomedState", "CustomColors3", "SourceOfCalories"};
    std::atomic<int> ready{0};
    std::vector<std::string> failures(kCopies);
    std::vector<std::thread> copies;
    for (int copy = 0; copy < kCopies; ++copy) {
        copies.emplace_back([&, copy] {
            try {
                _ConnectionPtr connection = Connect();
                ++ready;
                while (ready.load() < kCopies)
                    std::this_thread::yield();
                std::string error;
                connection->BeginTrans();
                for (const std::string& name : names)
                    if (CPersist::SavePreference(connection, kOwner, name, "copy " + std::to_string(copy),
                                                 error) != 0)
                        failures[static_cast<std::size_t>(copy)] += error;
                connection->CommitTrans();
            } catch (const daxLayer::CAPIException& e) {
                failures[static_cast<std::size_t>(copy)] += e.GetAPIExceptionText();
            } catch (const std::exception& e) {
                failures[static_cast<std::size_t>(copy)] += e.what();
            }
        });
    }
    for (std::thread& copy : copies)
        copy.join();
    for (int copy = 0; copy < kCopies; ++copy)
        EXPECT_EQ(failures[static_cast<std::size_t>(copy)], "") << "copy " << copy;
    // One row each, holding one copy's value.
    EXPECT_EQ(Count(L"SELECT * FROM UPreferences WHERE OwnerId = 5"), static_cast<long>(names.size()));
    for (const std::string& name : names) {
        std::string value;
        std::string error;
        ASSERT_EQ(CPersist::GetPreference(conn_, kOwner, name, value, error, ""), 0) << error;
        EXPECT_EQ(value.rfind("copy ", 0), 0u) << name << ": " << value;
    }
    // A later write wins over what is there.
    std::string error;
    ASSERT_EQ(CPersist::SavePreference(conn_, kOwner, "ZoomedState", std::string("last"), error), 0) << error;
    std::string value;
    CPersist::GetPreference(conn_, kOwner, "ZoomedState", value, error, "");
    EXPECT_EQ(value, "last");
}

class SearchAndReplaceTest : public PersistTest
{
protected:
    // Recipes 2000001 (holds ingredient 1001), 2000002 (holds recipe
    // 2000001), 2000003 (holds 1001 twice in yields 1 and 2); meal 3000001
    // holds 1001.
    void SetUp() override
    {
        PersistTest::SetUp();
        if (IsSkipped())
            return;
        CPersist::RegisterDatabaseProcedures(); // the record locks' procedures
        for (long key : {1001L, 1002L, 2000001L, 2000002L, 2000003L})
            conn_->Execute(
                L"INSERT INTO BaseFoodName (PrimaryKey, Description) VALUES (?, ?)",
                {ado::Variant::FromI4(key), ado::Variant::FromString(L"food " + std::to_wstring(key))});
        for (long key : {2000001L, 2000002L, 2000003L})
            conn_->Execute(L"INSERT INTO Recipe (RecipeKey) VALUES (?)", {ado::Variant::FromI4(key)});
        AddItem(2000001, 1001, 1);
        AddItem(2000002, 2000001, 1);
        AddItem(2000003, 1001, 1);
        AddItem(2000003, 1001, 2);
        conn_->Execute(L"INSERT INTO Meal (MealKey) VALUES (3000001)");
        conn_->Execute(L"INSERT INTO MealItem (MealItemKey, MealKey, ItemKey, ItemYieldKey, ItemName) VALUES "
                       L"(1, 3000001, 1001, 1, 'food 1001')");
    }
    void AddItem(long recipe, long item, long yield)
    {
        conn_->Execute(L"INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemKey, ItemYieldKey, ItemName, "
                       L"Quantity) VALUES (?, ?, ?, ?, 'x', 2.5)",
                       {ado::Variant::FromI4(++itemKey_), ado::Variant::FromI4(recipe),
                        ado::Variant::FromI4(item), ado::Variant::FromI4(yield)});
    }
    CReplaceItemInfo Item(long key, long yield, const std::string& name = "x", long type = 1)
    {
        return CReplaceItemInfo{name, 0, type, yield, key};
    }
    long itemKey_ = 0;
};

TEST_P(SearchAndReplaceTest, CountsThenReplacesExactlyTheMatchingRows)
{
    std::string error;
    long count = -1;
    EXPECT_EQ(CPersist::GetReplacementCount(conn_, Item(1001, 1), Item(1002, 1), error, count, 2), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(CPersist::GetReplacementCount(conn_, Item(1001, 1), Item(1002, 1), error, count, 7), 0);
    EXPECT_EQ(count, 1);
    count = -1;
    EXPECT_EQ(CPersist::GetReplacementCount(conn_, Item(1001, 1), Item(1002, 1), error, count, 9), 1);
    EXPECT_EQ(count, -1);

    const CReplaceItemInfo replacement{"Bran's Mix", 3, 1, 1, 1002};
    EXPECT_EQ(CPersist::SearchAndReplace(conn_, Item(1001, 1), replacement, error, 2, 0), 0) << error;
    EXPECT_EQ(Count(L"SELECT * FROM RecipeItem WHERE ItemKey = 1002 AND ItemName = ? AND ItemUlvoCode = 3 "
                    L"AND Quantity = 2.5",
                    {ado::Variant::FromUtf8("Bran's Mix")}),
              2);
    EXPECT_EQ(Count(L"SELECT * FROM RecipeItem WHERE ItemKey = 1001 AND ItemYieldKey = 2"), 1)
        << "other yield kept";
    EXPECT_EQ(Count(L"SELECT * FROM MealItem WHERE ItemKey = 1001"), 1) << "meals untouched by kind 2";

    // Only inside one container.
    EXPECT_EQ(CPersist::SearchAndReplace(conn_, Item(1001, 2), Item(1002, 2), error, 2, 2000001), 0);
    EXPECT_EQ(Count(L"SELECT * FROM RecipeItem WHERE ItemKey = 1001"), 1);
    EXPECT_EQ(CPersist::SearchAndReplace(conn_, Item(1001, 1), Item(1002, 1), error, 7, 3000001), 0);
    EXPECT_EQ(Count(L"SELECT * FROM MealItem WHERE ItemKey = 1002"), 1);
    EXPECT_EQ(error, "");
}

// Butter (1101) weighs a pat and a tablespoon, and has a stick without a
// weight; margarine (1102) weighs only a tablespoon. Every item must stay
// weighable after margarine replaces butter.
TEST_P(SearchAndReplaceTest, KeepsEveryItemWeighableOrLeavesTheRecipeAsItWas)
{
    conn_->Execute(
        L"INSERT INTO UMeasureInfo (MeasureKey, Name, Type, ConversionFactor) VALUES (8, 'gram', 1, "
        L"1), (2, 'tablespoon', 2, 14.8), (3, 'cup', 2, 236.8), (99, 'whole item', 3, 1), (2100, "
        L"'pat', 3, 1), (2101, 'stick', 3, 1)");
    for (long key : {1101L, 1102L, 2000011L, 2000012L, 2000013L})
        conn_->Execute(
            L"INSERT INTO BaseFoodName (PrimaryKey, Description) VALUES (?, ?)",
            {ado::Variant::FromI4(key), ado::Variant::FromString(L"food " + std::to_wstring(key))});
    for (long key : {2000011L, 2000012L, 2000013L})
        conn_->Execute(L"INSERT INTO Recipe (RecipeKey) VALUES (?)", {ado::Variant::FromI4(key)});
    conn_->Execute(L"INSERT INTO BaseFoodMeasure (PrimaryKey, YieldKey, Quantity, MeasureKey, Weight) VALUES "
                   L"(1101, 1, 2, 2100, 10), (1101, 1, 1, 2, 14.2), (1101, 1, 1, 2101, -1), "
                   L"(1102, 1, 1, 2, 14.4)");
    const struct
    {
        long recipe;
        double quantity;
        const wchar_t* text;
        long measure;
        long keyAfter;
        double quantityAfter;
        long measureAfter;
    } rows[] = {
        {2000011, 2, L"", 2100, 1102, 10, 8},         // a pat margarine lacks: through grams
        {2000011, 1, L"", 3, 1102, 1, 3},             // a cup: margarine weighs volumes too
        {2000011, 100, L"", 8, 1102, 100, 8},         // grams stay grams
        {2000011, 1, L"", 99, 1102, 1, 99},           // the whole item weighs itself
        {2000012, 1.5, L"1 1/2", 2100, 1102, 7.5, 8}, // the typed amount is the one converted
        {2000013, 1, L"", 2101, 1101, 1, 2101},       // butter gives no weight for its stick...
        {2000013, 3, L"", 2100, 1101, 3, 2100},       // ...so the whole recipe stays as it was
    };
    for (const auto& row : rows) {
        conn_->Execute(L"INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemKey, ItemYieldKey, ItemName, "
                       L"Quantity, QuantityText, MeasureKey) VALUES (?, ?, 1101, 1, 'butter', ?, ?, ?)",
                       {ado::Variant::FromI4(++itemKey_), ado::Variant::FromI4(row.recipe),
                        ado::Variant::FromR8(row.quantity), ado::Variant::FromString(row.text),
                        ado::Variant::FromI4(row.measure)});
    }
    const CReplaceItemInfo butter = Item(1101, 1, "butter");
    const CReplaceItemInfo margarine = Item(1102, 1, "margarine");
    auto check = [](const std::vector<CPersist::CReplacementPlace>& places) {
        ASSERT_EQ(places.size(), 3U);
        EXPECT_EQ(places[0].containerKey, 2000011);
        EXPECT_EQ(places[0].name, "food 2000011");
        EXPECT_EQ(places[0].rows, 4);
        EXPECT_EQ(places[0].rowsInGrams, 1);
        EXPECT_TRUE(places[0].replaceable);
        EXPECT_EQ(places[1].rowsInGrams, 1);
        EXPECT_TRUE(places[1].replaceable);
        EXPECT_EQ(places[2].containerKey, 2000013);
        EXPECT_FALSE(places[2].replaceable);
        EXPECT_EQ(places[2].blockingMeasure, "stick");
    };
    std::string error;
    std::vector<CPersist::CReplacementPlace> planned;
    ASSERT_EQ(CPersist::GetReplacementPlaces(conn_, butter, margarine, 2, 0, planned, error), 0) << error;
    check(planned);
    std::vector<CPersist::CReplacementPlace> done;
    ASSERT_EQ(CPersist::SearchAndReplace(conn_, butter, margarine, error, 2, 0, &done), 0) << error;
    check(done);

    _RecordsetPtr rs = conn_->Query(
        L"SELECT ItemKey, Quantity, QuantityText, MeasureKey FROM RecipeItem WHERE RecipeKey >= 2000011 "
        L"ORDER BY RecipeItemKey");
    for (const auto& row : rows) {
        ASSERT_FALSE(rs->GetEndOfFile());
        std::int64_t key = 0;
        std::int64_t measure = 0;
        double quantity = 0;
        rs->GetValue(L"ItemKey").ToInt64(key);
        rs->GetValue(L"MeasureKey").ToInt64(measure);
        rs->GetValue(L"Quantity").ToDouble(quantity);
        EXPECT_EQ(key, row.keyAfter) << row.recipe << " " << row.measure;
        EXPECT_EQ(measure, row.measureAfter) << row.recipe << " " << row.measure;
        EXPECT_NEAR(quantity, row.quantityAfter, 1e-9) << row.recipe << " " << row.measure;
        if (measure == 8 && row.measure != 8) {
            EXPECT_TRUE(rs->GetValue(L"QuantityText").IsEmptyOrNull() ||
                        rs->GetValue(L"QuantityText").String().empty())
                << "the typed fraction no longer reads as grams";
        }
        rs->MoveNext();
    }
}

// Recipe 2000001 is open elsewhere: as an import or a delete, Search and
// Replace leaves it whole and names the holder, and replaces 1001 in 2000003
// alone; a window of this run holds no lock against it.
TEST_P(SearchAndReplaceTest, LeavesWholeARecipeAnotherUserOrCopyHoldsOpen)
{
    const std::string me = GetLogonUserName();
    const std::string run = win::GetProgramRunId();
    // A run of another workstation counts as going on.
    const struct
    {
        const char* what;
        std::string user;
        std::string session;
        const char* login;
        std::string heldBy; // empty: replaced
    } holders[] = {
        {"another user's copy", "host\\kua", "elsewhere|boot|1|1", "kua", "another user (kua)"},
        // Not another user: the same login's other copy.
        {"another copy of this user", me, "elsewhere|boot|2|1", "", "another copy of the program of " + me},
        {"this run's own window", me, run, "", ""},
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.what);
        conn_->Execute(L"DELETE FROM RecipeItem");
        conn_->Execute(L"DELETE FROM Locking");
        conn_->Execute(L"UPDATE BaseFoodName SET ModifyDate = NULL");
        AddItem(2000001, 1001, 1);
        AddItem(2000003, 1001, 1);
        conn_->Execute(
            L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, SessionId, LoginName) VALUES "
            L"(2000001, ?, 'elsewhere', ?, ?)",
            {ado::Variant::FromUtf8(holder.user), ado::Variant::FromUtf8(holder.session),
             ado::Variant::FromUtf8(holder.login)});
        const bool held = !holder.heldBy.empty();
        std::string error;
        std::vector<CPersist::CReplacementPlace> asked;
        ASSERT_EQ(CPersist::GetReplacementPlaces(conn_, Item(1001, 1), Item(1002, 1), 2, 0, asked, error), 0)
            << error;
        std::vector<CPersist::CReplacementPlace> done;
        ASSERT_EQ(CPersist::SearchAndReplace(conn_, Item(1001, 1), Item(1002, 1), error, 2, 0, &done), 0)
            << error;
        for (const auto* places : {&asked, &done}) {
            ASSERT_EQ(places->size(), 2u);
            EXPECT_EQ(places->at(0).containerKey, 2000001);
            EXPECT_EQ(places->at(0).replaceable, !held);
            EXPECT_EQ(places->at(0).heldBy, holder.heldBy);
            EXPECT_TRUE(places->at(1).replaceable);
            EXPECT_EQ(places->at(1).heldBy, "");
        }
        EXPECT_EQ(Count(L"SELECT * FROM RecipeItem WHERE RecipeKey = 2000001 AND ItemKey = 1001"),
                  held ? 1 : 0);
        EXPECT_EQ(Count(L"SELECT * FROM RecipeItem WHERE RecipeKey = 2000003 AND ItemKey = 1002"), 1);
        EXPECT_EQ(Count(L"SELECT * FROM BaseFoodName WHERE PrimaryKey = 2000001 AND ModifyDate IS NULL"),
                  held ? 1 : 0)
            << "a recipe left whole keeps its stamp";
        EXPECT_EQ(Count(L"SELECT * FROM Locking WHERE PrimaryKey = 2000001"), 1) << "the lock stays";
        // The change names its login and writer, for a window refused a save over it.
        std::string login;
        std::string writer;
        ASSERT_EQ(CPersist::GetItemWriter(conn_, 2000003, login, writer, error), 0) << error;
        EXPECT_EQ(writer, "Korvana (Search and Replace ('x' in place of 'x'))");
        std::string databaseLogin;
        ASSERT_EQ(CPersist::GetDatabaseUserName(conn_, databaseLogin, error), 0) << error;
        EXPECT_EQ(login, databaseLogin);
        EXPECT_EQ(error, "");
    }
    conn_->Execute(L"DELETE FROM Locking");
}

TEST_P(SearchAndReplaceTest, RefusesAReplacementThatWouldContainItself)
{
    std::string error;
    // 2000002 holds 2000001, which holds 1001: putting 2000002 in place of
    // 1001 would make it contain itself.
    EXPECT_EQ(CPersist::SearchAndReplace(conn_, 1001, 2000002, error, 2), 0);
    EXPECT_EQ(CPersist::SearchAndReplace(conn_, 1001, 2000003, error, 2), 0);
    EXPECT_EQ(CPersist::SearchAndReplace(conn_, 1001, 1002, error, 2), 1);
    EXPECT_EQ(
        CPersist::SearchAndReplace(conn_, Item(1001, 1), Item(2000002, 1, "deep", 2), error, 2, 2000003), 1);
    EXPECT_EQ(error, "This search and replace function would create a circular reference.");
    EXPECT_EQ(Count(L"SELECT * FROM RecipeItem WHERE ItemKey = 2000002"), 0);

    std::string kind4;
    EXPECT_EQ(CPersist::SearchAndReplace(conn_, Item(1001, 1), Item(1002, 1), kind4, 4, 0), 1);
    EXPECT_EQ(kind4, "This search and replace function would create a circular reference.");

    // A cycle already in the data ends the walk instead of looping.
    AddItem(2000001, 2000002, 1);
    std::string cyclic;
    EXPECT_EQ(CPersist::SearchAndReplace(conn_, 1001, 1002, cyclic, 2), 0);
}

TEST_P(SearchAndReplaceTest, GroupDeletionRemovesEveryRowOfTheGroupOrNothing)
{
    conn_->Execute(
        L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, GroupType) VALUES (2100000, 'Parent', 1)");
    conn_->Execute(
        L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, GroupType) VALUES (2100001, 'Child', 1)");
    conn_->Execute(
        L"INSERT INTO UBaseFoodGroupInfo (GroupKey, Name, GroupType) VALUES (2100002, 'Other', 1)");
    conn_->Execute(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (-1, 2100000)");
    conn_->Execute(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (2100000, 2100001)");
    conn_->Execute(L"INSERT INTO UBaseFoodGroupTree (ParentKey, ChildKey) VALUES (-1, 2100002)");
    for (long g : {2100001L, 2100002L}) {
        const auto k = ado::Variant::FromI4(g);
        conn_->Execute(L"INSERT INTO BaseFoodGroup (PrimaryKey, GroupKey) VALUES (1001, ?)", {k});
        conn_->Execute(L"INSERT INTO DefaultSecurityGroup (GroupID, RoleName) VALUES (?, 'cooks')", {k});
        conn_->Execute(L"INSERT INTO GroupPermissions (GroupID, RoleName, Permission) VALUES (?, 'cooks', 2)",
                       {k});
        conn_->Execute(L"INSERT INTO UAllergenText (GroupKey, LanguageEnum, Description) VALUES (?, 1, 'x')",
                       {k});
    }
    std::string error;
    EXPECT_EQ(CPersist::DeleteGroupFromDB(conn_, 2100000, error), 1) << "a parent of other groups stays";
    EXPECT_NE(error.find("child groups"), std::string::npos);
    EXPECT_EQ(Count(L"SELECT * FROM UBaseFoodGroupInfo WHERE GroupKey >= 2100000"), 3);

    error.clear();
    EXPECT_EQ(CPersist::DeleteGroupFromDB(conn_, 2100001, error), 0) << error;
    const wchar_t* tables[] = {L"SELECT * FROM BaseFoodGroup WHERE GroupKey = ?",
                               L"SELECT * FROM DefaultSecurityGroup WHERE GroupID = ?",
                               L"SELECT * FROM GroupPermissions WHERE GroupID = ?",
                               L"SELECT * FROM UBaseFoodGroupTree WHERE ChildKey = ?",
                               L"SELECT * FROM UAllergenText WHERE GroupKey = ?",
                               L"SELECT * FROM UBaseFoodGroupInfo WHERE GroupKey = ?"};
    for (const wchar_t* sql : tables) {
        EXPECT_EQ(Count(sql, {ado::Variant::FromI4(2100001)}), 0);
        EXPECT_EQ(Count(sql, {ado::Variant::FromI4(2100002)}), 1) << "other group untouched";
    }
    EXPECT_EQ(CPersist::DeleteGroupFromDB(conn_, 2100000, error), 0) << "now childless";

    // A failure half-way (the allergen texts go after four other tables)
    // deletes nothing at all.
    conn_->Execute(L"ALTER TABLE UAllergenText RENAME TO UAllergenTextGone");
    error.clear();
    EXPECT_EQ(CPersist::DeleteGroupFromDB(conn_, 2100002, error), 1);
    EXPECT_NE(error.find("DeleteGroupFromDB"), std::string::npos) << error;
    for (const wchar_t* sql : tables) {
        if (std::wstring(sql).find(L"UAllergenText") == std::wstring::npos) {
            EXPECT_EQ(Count(sql, {ado::Variant::FromI4(2100002)}), 1) << win::WideToUtf8(sql);
        }
    }
    EXPECT_EQ(Count(L"SELECT * FROM UAllergenTextGone WHERE GroupKey = 2100002"), 1);
}

TEST_P(SearchAndReplaceTest, SubstituteOfARetiredFood)
{
    conn_->Execute(
        L"INSERT INTO BaseFoodSubstitutions (RetiredPrimaryKey, SubstitutePrimaryKey) VALUES (1001, 1002)");
    conn_->Execute(
        L"INSERT INTO BaseFoodSubstitutions (RetiredPrimaryKey, SubstitutePrimaryKey) VALUES (1003, NULL)");
    std::string error;
    long substitute = -1;
    EXPECT_EQ(CPersist::HasSubstitute(conn_, 1001, substitute, error), 0);
    EXPECT_EQ(substitute, 1002);
    substitute = 77;
    EXPECT_EQ(CPersist::HasSubstitute(conn_, 1003, substitute, error), 0);
    EXPECT_EQ(substitute, -1);
    substitute = -1;
    EXPECT_EQ(CPersist::HasSubstitute(conn_, 1009, substitute, error), 0);
    EXPECT_EQ(substitute, -1);
}

KORVANA_ON_BOTH_BACKENDS(PersistTest);
KORVANA_ON_BOTH_BACKENDS(SearchAndReplaceTest);

} // namespace
