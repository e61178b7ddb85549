#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/services/LogonUserName.h"
#include "platform/win/OleDate.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WorkstationIdentity.h"
#include "tests/support/ChildTest.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QSysInfo>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

using ado::Variant;
using korvana::test::Backend;
using korvana::test::BackendTest;

namespace {

Variant Int(long v)
{
    return Variant::FromI4(static_cast<std::int32_t>(v));
}
Variant Text(const std::wstring& v)
{
    return Variant::FromString(v);
}

struct Param
{
    std::wstring name;
    ado::DataTypeEnum type;
    ado::ParameterDirectionEnum direction;
    Variant value;
};

// Runs a procedure as the persistence routines do and answers its output
// parameters by name (and the rows it returned).
struct Result
{
    std::map<std::wstring, Variant> out;
    _RecordsetPtr rows;
};

Result Call(const _ConnectionPtr& conn, const std::wstring& name, const std::vector<Param>& params,
            bool named)
{
    _CommandPtr cmd = daxLayer::GetSPCommand(conn, name);
    cmd->PutNamedParameters(named);
    for (const auto& p : params)
        cmd->GetParameters()->Append(cmd->CreateParameter(p.name, p.type, p.direction, 8, p.value));
    Result r;
    r.rows = cmd->Execute(nullptr, ado::adCmdStoredProc);
    for (long i = 0; i < cmd->GetParameters()->GetCount(); ++i) {
        const auto p = cmd->GetParameters()->GetItem(i);
        if (p->GetDirection() != ado::adParamInput)
            r.out[p->GetName()] = p->GetValue();
    }
    return r;
}

std::vector<std::wstring> Names(_RecordsetPtr rs)
{
    std::vector<std::wstring> names;
    for (; !rs->GetEndOfFile(); rs->MoveNext())
        names.push_back(rs->GetValue(L"Name").String());
    return names;
}

class ItemProceduresTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        CPersist::RegisterDatabaseProcedures();
        Database().LoadSchema();
        conn_ = Connect();
    }
    void TearDown() override
    {
        conn_.reset();
        BackendTest::TearDown();
    }

    long Count(const std::wstring& sql, const std::vector<Variant>& params = {})
    {
        return conn_->Query(sql, params)->GetRecordCount();
    }

    Result DupeName(const std::wstring& name, long supplier, long product)
    {
        const Variant unset = Variant::FromI2(-1);
        return Call(conn_, L"spRET_SEARCH_DupeNameCheck",
                    {{L"@strName", ado::adBSTR, ado::adParamInput, Text(name)},
                     {L"@iSupp", ado::adInteger, ado::adParamInput, Int(supplier)},
                     {L"@iPC", ado::adInteger, ado::adParamInput, Int(product)},
                     {L"@intPK", ado::adInteger, ado::adParamOutput, Int(-1)},
                     {L"@intUC", ado::adInteger, ado::adParamOutput, Int(-1)},
                     {L"@intType", ado::adSmallInt, ado::adParamOutput, unset},
                     {L"@dtCreate", ado::adDate, ado::adParamOutput, unset},
                     {L"@dtMod", ado::adDate, ado::adParamOutput, unset}},
                    false);
    }

    Result DupeKey(long key)
    {
        const Variant unset = Variant::FromI2(-1);
        return Call(conn_, L"spRET_SEARCH_DupePKCheck",
                    {{L"@iPK", ado::adInteger, ado::adParamInput, Int(key)},
                     {L"@intPK", ado::adInteger, ado::adParamOutput, Int(-1)},
                     {L"@intUC", ado::adInteger, ado::adParamOutput, Int(-1)},
                     {L"@strName", ado::adBSTR, ado::adParamOutput, Text(L"")},
                     {L"@intType", ado::adSmallInt, ado::adParamOutput, unset},
                     {L"@dtCreate", ado::adDate, ado::adParamOutput, unset},
                     {L"@dtMod", ado::adDate, ado::adParamOutput, unset}},
                    false);
    }

    _ConnectionPtr conn_;
};

// Answers the name the lock procedure returns for a take (true) or release.
std::wstring Lock(const _ConnectionPtr& conn, long key, const std::wstring& user, bool take)
{
    // Named parameters, appended in another order than the procedure's.
    Result r = Call(conn, L"spRET_LockedRecords",
                    {{L"@bAdd", ado::adInteger, ado::adParamInput, Int(take ? 1 : 0)},
                     {L"@userName", ado::adBSTR, ado::adParamInputOutput, Text(user)},
                     {L"@pkid", ado::adInteger, ado::adParamInput, Int(key)}},
                    true);
    return r.out.at(L"@userName").String();
}

TEST_P(ItemProceduresTest, DuplicateNameIsPerSupplierAndProduct)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO BaseFoodName (PrimaryKey, Description, UlvoCode, Type, SupplierKey, ProductKey, CreateDate)
            VALUES (2000001, 'Apple Pie', NULL, 2, 5, NULL, '2021-03-04 10:30:00');
        INSERT INTO BaseFoodName (PrimaryKey, Description, UlvoCode, Type, SupplierKey, ProductKey, CreateDate, ModifyDate)
            VALUES (2000002, 'Cheddar', 4711, 1, -1, 0, '2020-01-01 00:00:00', '2022-06-30 12:00:00');
        INSERT INTO BaseFoodName (PrimaryKey, Description, Type, SupplierKey, ProductKey)
            VALUES (2000003, 'Cheddar', 1, 8, 9);
    )");
    struct Case
    {
        const wchar_t* name;
        long supplier, product, expectedKey;
    };
    const Case cases[] = {
        {L"apple pie", 5, 0, 2000001}, // letter case aside
        {L"Apple Pie", 0, 0, -1},      // same name, another supplier
        {L"Apple Pie", 5, 7, -1},      // same name, another product
        {L"Apple", 5, 0, -1},          // a part of the name is not the name
        {L"Cheddar", 0, 0, 2000002},   // stored -1 and 0 both mean none
        {L"Cheddar", -1, -1, 2000002}, // and so does a caller's -1
        {L"CHEDDAR", 8, 9, 2000003},   // the same name under its own supplier and product
        {L"Cheddar' OR '1'='1", 0, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << win::WideToUtf8(c.name) << " " << c.supplier << "/" << c.product);
        Result r = DupeName(c.name, c.supplier, c.product);
        EXPECT_EQ(r.out.at(L"@intPK").I4(), c.expectedKey);
    }

    Result found = DupeName(L"APPLE PIE", 5, -1);
    EXPECT_EQ(found.out.at(L"@intUC").I4(), -1); // NULL maker code
    EXPECT_EQ(found.out.at(L"@intType").Type(), ado::VT_I2);
    EXPECT_EQ(found.out.at(L"@intType").I2(), 2);
    ASSERT_EQ(found.out.at(L"@dtCreate").Type(), ado::VT_DATE);
    SYSTEMTIME created;
    ASSERT_TRUE(win::VariantTimeToSystemTime(found.out.at(L"@dtCreate").Date(), created));
    EXPECT_EQ(created.wYear, 2021);
    EXPECT_EQ(created.wMonth, 3);
    EXPECT_EQ(created.wHour, 10);
    EXPECT_TRUE(found.out.at(L"@dtMod").IsNull()); // never modified

    Result cheddar = DupeName(L"Cheddar", 0, 0);
    EXPECT_EQ(cheddar.out.at(L"@intUC").I4(), 4711);
    EXPECT_EQ(cheddar.out.at(L"@dtMod").Type(), ado::VT_DATE);

    Result missing = DupeName(L"Pear", 0, 0);
    EXPECT_EQ(missing.out.at(L"@intPK").I4(), -1);
    EXPECT_TRUE(missing.out.at(L"@dtCreate").IsNull());
}

TEST_P(ItemProceduresTest, DuplicateKeyDescribesTheItemWithItsName)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO BaseFoodName (PrimaryKey, Description, UlvoCode, Type, CreateDate)
            VALUES (2000005, 'Crème brûlée', 17, 2, '2023-01-02 03:04:05');
    )");
    Result hit = DupeKey(2000005);
    EXPECT_EQ(hit.out.at(L"@intPK").I4(), 2000005);
    EXPECT_EQ(hit.out.at(L"@strName").String(), L"Crème brûlée");
    EXPECT_EQ(hit.out.at(L"@intUC").I4(), 17);
    EXPECT_EQ(hit.out.at(L"@intType").I2(), 2);
    EXPECT_EQ(hit.out.at(L"@dtCreate").Type(), ado::VT_DATE);
    EXPECT_TRUE(hit.out.at(L"@dtMod").IsNull());

    Result none = DupeKey(2000006);
    EXPECT_EQ(none.out.at(L"@intPK").I4(), -1);
    EXPECT_EQ(none.out.at(L"@strName").String(), L"");
}

TEST_P(ItemProceduresTest, LocksAreHeldByOneUserAndReleasedOnlyByThem)
{
    conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000100, 'Bread', 2)");
    const std::wstring ann = L"hostA\\ann";
    const std::wstring bob = L"hostB\\bob";

    EXPECT_EQ(Lock(conn_, 2000100, ann, true), ann);
    EXPECT_EQ(Lock(conn_, 2000100, bob, true), ann);  // taken: the holder answers
    EXPECT_EQ(Lock(conn_, 2000100, bob, false), ann); // not bob's to release
    EXPECT_EQ(Lock(conn_, 2000100, ann, true), ann);  // taken again by its holder
    EXPECT_EQ(Count(L"SELECT * FROM Locking"), 1);

    _RecordsetPtr row = conn_->Query(L"SELECT * FROM Locking WHERE PrimaryKey = 2000100");
    EXPECT_EQ(row->GetValue(L"UserName").String(), ann);
    EXPECT_EQ(row->GetValue(L"Workstation").String(), win::Utf8ToWide(win::GetWorkstationName()));
    EXPECT_EQ(row->GetValue(L"DataType").I4(), 2);
    EXPECT_EQ(row->GetValue(L"LockDate").Type(), ado::VT_DATE);

    EXPECT_EQ(Lock(conn_, 2000100, ann, false), ann);
    EXPECT_EQ(Count(L"SELECT * FROM Locking"), 0);
    EXPECT_EQ(Lock(conn_, 2000100, bob, true), bob); // free again
    EXPECT_EQ(Lock(conn_, 2000100, bob, false), bob);

    // An item that is not stored yet has nothing to lock.
    EXPECT_EQ(Lock(conn_, -1, bob, true), bob);
    EXPECT_EQ(Count(L"SELECT * FROM Locking"), 0);

    EXPECT_THROW(Lock(conn_, 2000100, L"  ", true), ado::ComError);
}

TEST_P(ItemProceduresTest, ReleasingAllLocksFreesOnlyThisWorkstationsLocksOfTheUser)
{
    const std::wstring ann = L"hostA\\ann";
    const std::wstring bob = L"hostB\\bob";
    for (long key : {2000201, 2000202})
        Lock(conn_, key, ann, true);
    Lock(conn_, 2000203, bob, true);
    // The same user name holding a lock taken on another machine.
    conn_->Execute(L"INSERT INTO Locking (PrimaryKey, UserName, Workstation) VALUES (2000204, ?, ?)",
                   {Text(ann), Text(L"another-host")});

    EXPECT_EQ(Lock(conn_, -1, ann, false), ann);

    _RecordsetPtr rest = conn_->Query(L"SELECT PrimaryKey FROM Locking ORDER BY PrimaryKey");
    std::vector<long> keys;
    for (; !rest->GetEndOfFile(); rest->MoveNext())
        keys.push_back(rest->GetValue(L"PrimaryKey").I4());
    EXPECT_EQ(keys, (std::vector<long>{2000203, 2000204}));
    EXPECT_EQ(Lock(conn_, 2000204, bob, true), ann); // still held
}

// One copy of the program as the lock routine sees it: its connection, the
// run it is and the login it works as.
struct ProgramCopy
{
    _ConnectionPtr connection;
    std::string session;
    std::string login;

    CLockedRecordInfo Request(long key, const std::string& user) const
    {
        CLockedRecordInfo request;
        request.Key = key;
        request.UserName = user;
        request.Session = session;
        request.LoginName = login;
        return request;
    }
    // The holder after a take (true) or release.
    CLockedRecordInfo Lock(long key, const std::string& user, bool take) const
    {
        CLockedRecordInfo request = Request(key, user);
        EXPECT_EQ(CPersist::LockItem(connection, request, take), 0) << request.ErrorText;
        return request;
    }
};

// Two copies of the program on one database under one account of the
// operating system: the same run of the same login holds its lock again,
// another run of that login or another login is another holder, which the
// answer names with its login, and only the holder's own run releases it.
// On PostgreSQL the second login is a real one, with a connection of its own.
TEST_P(ItemProceduresTest, TwoCopiesUnderOneAccountAreTwoHoldersAndReleaseOnlyTheirOwnLocks)
{
    conn_->Execute(
        L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000110, 'Butter toast', 2)");
    const bool postgres = GetParam() == Backend::PostgreSQL;
    const std::string user = "host\\ann";
    std::string ownLogin;
    std::string error;
    ASSERT_EQ(CPersist::GetDatabaseUserName(conn_, ownLogin, error), 0) << error;
    const ProgramCopy first{conn_, "host|boot|101|5", ownLogin};

    // A second login on PostgreSQL, dropped at the end.
    const std::wstring role =
        L"korvana_lock_" + std::to_wstring(QRandomGenerator::global()->bounded(100000, 999999));
    _ConnectionPtr secondLogin = conn_;
    // A new database admits only the logins granted CONNECT on it.
    std::wstring database;
    if (postgres) {
        _RecordsetPtr name = conn_->Execute(L"SELECT current_database() AS Name", nullptr, 0);
        database = L"\"" + name->GetValue(L"Name").String() + L"\"";
    }
    struct DropRole
    {
        _ConnectionPtr admin;
        std::wstring role;
        std::wstring database;
        ~DropRole()
        {
            if (admin == nullptr)
                return;
            admin->Execute(L"REVOKE ALL ON ALL TABLES IN SCHEMA public FROM " + role);
            admin->Execute(L"REVOKE CONNECT ON DATABASE " + database + L" FROM " + role);
            admin->Execute(L"DROP ROLE " + role);
        }
    } dropRole{postgres ? conn_ : nullptr, role, database};
    if (postgres) {
        conn_->Execute(L"CREATE ROLE " + role + L" LOGIN");
        conn_->Execute(L"GRANT CONNECT ON DATABASE " + database + L" TO " + role);
        conn_->Execute(L"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + role);
        std::wstring connectionString = Database().ConnectionString();
        const auto user = connectionString.find(L"User ID=");
        ASSERT_NE(user, std::wstring::npos);
        const auto end = connectionString.find(L';', user);
        connectionString.replace(user, end == std::wstring::npos ? std::wstring::npos : end - user,
                                 L"User ID=" + role);
        secondLogin = ado::Connection::Create();
        secondLogin->Open(connectionString);
    }
    std::string otherLogin = "second";
    if (postgres) {
        ASSERT_EQ(CPersist::GetDatabaseUserName(secondLogin, otherLogin, error), 0) << error;
    }
    ASSERT_NE(otherLogin, ownLogin);

    const struct
    {
        const char* how;
        ProgramCopy second;
    } cases[] = {
        {"another run of the same login", {conn_, "host|boot|202|7", ownLogin}},
        {"another login under the same account", {secondLogin, "host|boot|303|9", otherLogin}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        CLockedRecordInfo held = first.Lock(2000110, user, true);
        EXPECT_TRUE(CPersist::HoldsLock(held, user, first.session));
        EXPECT_TRUE(
            CPersist::HoldsLock(first.Lock(2000110, user, true), user, first.session)); // again its own

        CLockedRecordInfo refused = c.second.Lock(2000110, user, true);
        EXPECT_FALSE(CPersist::HoldsLock(refused, user, c.second.session));
        EXPECT_EQ(refused.UserName, user);
        EXPECT_EQ(refused.Session, first.session);
        EXPECT_EQ(refused.LoginName, ownLogin);
        // The first copy holds the item in the second's eyes too.
        CLockedRecordInfo seen = c.second.Request(2000110, user);
        bool locked = false;
        ASSERT_EQ(CPersist::GetItemLock(c.second.connection, seen, locked), 0);
        EXPECT_TRUE(locked);
        EXPECT_EQ(seen.Session, first.session);

        // The second copy's release, and its closing, leave the first's lock.
        c.second.Lock(2000110, user, false);
        EXPECT_EQ(Count(L"SELECT * FROM Locking WHERE PrimaryKey = 2000110"), 1);
        // The other way round, the second login's lock names it.
        first.Lock(2000110, user, false);
        EXPECT_EQ(Count(L"SELECT * FROM Locking"), 0);
        EXPECT_TRUE(CPersist::HoldsLock(c.second.Lock(2000110, user, true), user, c.second.session));
        CLockedRecordInfo other = first.Lock(2000110, user, true);
        EXPECT_EQ(other.LoginName, c.second.login);
        EXPECT_FALSE(CPersist::HoldsLock(other, user, first.session));
        c.second.Lock(2000110, user, false);
        EXPECT_EQ(Count(L"SELECT * FROM Locking"), 0);
    }
    secondLogin.reset();
}

// A database made before locks named their holder's run and login: its
// locks belong to their user on their workstation, as then, and opening it
// adds the columns of the run, the login and the server session, after which
// two runs of one user are two holders.
TEST_P(ItemProceduresTest, AnOlderDatabaseGainsTheLockHoldersRunAndLoginWhenOpened)
{
    conn_->Execute(
        L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000130, 'Rye bread', 2)");
    conn_->Execute(L"ALTER TABLE Locking DROP COLUMN SessionId");
    conn_->Execute(L"ALTER TABLE Locking DROP COLUMN LoginName");
    conn_->Execute(L"ALTER TABLE Locking DROP COLUMN ServerPid");
    conn_->Execute(L"ALTER TABLE Locking DROP COLUMN ServerStart");
    // Nor did the items name who wrote their last change.
    conn_->Execute(L"ALTER TABLE BaseFoodName DROP COLUMN ModifiedBy");
    conn_->Execute(L"ALTER TABLE BaseFoodName DROP COLUMN ModifiedWith");
    const std::string user = "host\\ann";
    const ProgramCopy first{conn_, "host|boot|401|1", "ann"};
    const ProgramCopy second{conn_, "host|boot|402|1", "ann"};
    // The program asks with its own run, which such a lock row cannot name.
    EXPECT_TRUE(CPersist::HoldsLock(first.Lock(2000130, user, true), user, first.session));
    CLockedRecordInfo seen = first.Request(2000130, user);
    bool locked = false;
    ASSERT_EQ(CPersist::GetItemLock(conn_, seen, locked), 0);
    EXPECT_TRUE(locked);
    EXPECT_EQ(seen.UserName, user);
    EXPECT_EQ(seen.Session, "");
    second.Lock(2000130, user, false); // the user's lock on this workstation
    EXPECT_EQ(Count(L"SELECT * FROM Locking"), 0);

    constexpr int kSlot = 13;
    const std::wstring slotBefore = daxLayer::GetConnectionString(kSlot);
    ASSERT_EQ(daxLayer::SetConnectionString(kSlot, Database().ConnectionString()), 1);
    _ConnectionPtr opened = daxLayer::GetConnection(kSlot);
    daxLayer::SetConnectionString(kSlot, slotBefore);
    EXPECT_NO_THROW(conn_->Query(L"SELECT SessionId, LoginName, ServerPid, ServerStart FROM Locking"));
    EXPECT_NO_THROW(conn_->Query(L"SELECT ModifiedBy, ModifiedWith FROM BaseFoodName"));
    EXPECT_TRUE(CPersist::HoldsLock(first.Lock(2000130, user, true), user, first.session));
    const CLockedRecordInfo refused = second.Lock(2000130, user, true);
    EXPECT_FALSE(CPersist::HoldsLock(refused, user, second.session));
    EXPECT_EQ(refused.Session, first.session);
    first.Lock(2000130, user, false);
    EXPECT_EQ(Count(L"SELECT * FROM Locking"), 0);
}

// A start-up frees the locks of the runs of its workstation that have ended
// (a process that is gone, or whose id now belongs to a later process, or a
// run before the machine restarted) and the locks its user left without a
// run; a run that still goes on, another workstation's run and another
// user's lock without a run stay.
TEST_P(ItemProceduresTest, AStartFreesOnlyTheLocksOfRunsThatHaveEnded)
{
    const std::string host = win::GetWorkstationName();
    const std::string user = "host\\ann";
    const std::string live = win::GetProgramRunId();
    ASSERT_FALSE(live.empty());
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    const std::string childRun = win::ProgramRunIdOf(static_cast<long>(child.processId()));
    ASSERT_FALSE(childRun.empty());
    EXPECT_EQ(win::IsProgramRunAlive(childRun), true);
    child.kill();
    child.waitForFinished();
    // A copy killed whose parent has not yet taken its end (a zombie) still
    // answers as a process, but runs no more.
    const pid_t zombie = fork();
    ASSERT_GE(zombie, 0);
    if (zombie == 0) {
        pause();
        _exit(0);
    }
    const std::string zombieRun = win::ProgramRunIdOf(static_cast<long>(zombie));
    kill(zombie, SIGKILL);
    for (int i = 0; i < 200 && win::IsProgramRunAlive(zombieRun) != false; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const struct Reap
    {
        pid_t pid;
        ~Reap() { waitpid(pid, nullptr, 0); }
    } reap{zombie};
    EXPECT_EQ(kill(zombie, 0), 0); // not reaped yet
    const std::string boot = live.substr(host.size() + 1, live.find('|', host.size() + 1) - host.size() - 1);
    const struct
    {
        long key;
        const char* what;
        std::string run; // empty: a lock without a run
        const char* userName;
        bool stays;
    } locks[] = {
        {2000120, "this run, going on", live, "host\\ann", true},
        {2000121, "a process that has ended", childRun, "host\\ann", false},
        {2000127, "a process killed and not yet reaped", zombieRun, "host\\ann", false},
        {2000122, "a later process under the same id",
         host + "|" + boot + "|" + std::to_string(getpid()) + "|1", "host\\ann", false},
        {2000123, "a run before the machine restarted", host + "|another-boot|1|1", "host\\bob", false},
        {2000124, "another workstation's run", "elsewhere|" + boot + "|1|1", "host\\ann", true},
        {2000125, "the user's lock without a run", "", "host\\ann", false},
        {2000126, "another user's lock without a run", "", "host\\bob", true},
    };
    for (const auto& lock : locks) {
        conn_->Execute(
            L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, SessionId) VALUES (?, ?, ?, ?)",
            {Int(lock.key), Variant::FromUtf8(lock.userName),
             Variant::FromUtf8(lock.run.rfind("elsewhere", 0) == 0 ? "elsewhere" : host),
             lock.run.empty() ? Variant::Null() : Variant::FromUtf8(lock.run)});
    }
    CLockedRecordInfo start;
    start.Key = -1;
    start.UserName = user;
    start.Session = live;
    ASSERT_EQ(CPersist::LockItem(conn_, start, false), 0) << start.ErrorText;
    for (const auto& lock : locks)
        EXPECT_EQ(Count(L"SELECT * FROM Locking WHERE PrimaryKey = ?", {Int(lock.key)}), lock.stays ? 1 : 0)
            << lock.what;
}

// The copy of the program that LocksOfACopyThatWasKilledAreFreedByTheNextUserWhoMeetsThem
// starts: it takes the locks it is told on the database it is told, under
// its own run, or under another workstation's run, says so, and waits to be
// killed.
KORVANA_CHILD_TEST(LockHolderChild, HoldsItsLocksUntilKilled)
{
    const QString database = qEnvironmentVariable("KORVANA_LOCK_HOLDER_DATABASE");
    ASSERT_FALSE(database.isEmpty()) << "KORVANA_LOCK_HOLDER_DATABASE names no database";
    CPersist::RegisterDatabaseProcedures();
    _ConnectionPtr connection = ado::Connection::Create();
    connection->Open(database.toStdWString());
    for (const QString& lock : qEnvironmentVariable("KORVANA_LOCK_HOLDER_LOCKS").split(u',')) {
        const QStringList parts = lock.split(u':'); // key:own or key:elsewhere
        CLockedRecordInfo request;
        request.Key = parts.value(0).toLong();
        request.UserName = "host\\kuser1";
        request.Session = parts.value(1) == u"own" ? win::GetProgramRunId() : "elsewhere|boot|1|1";
        request.LoginName = "kuser1";
        ASSERT_EQ(CPersist::LockItem(connection, request, true), 0) << request.ErrorText;
        ASSERT_TRUE(CPersist::HoldsLock(request, "host\\kuser1", request.Session));
    }
    std::printf("HOLDING\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(60)); // the test kills it long before
}

// A copy that ends without closing (killed) leaves its lock rows; the next
// user who meets one frees it, and is told whose copy ended, once the
// holder is known to be gone: its run, on its own workstation, on both
// engines; on a database server also its server session, whichever
// workstation it ran on. While the copy lives its locks stay, and a run of
// another workstation on a database file is nobody's here to judge.
TEST_P(ItemProceduresTest, LocksOfACopyThatWasKilledAreFreedByTheNextUserWhoMeetsThem)
{
    const bool postgres = GetParam() == Backend::PostgreSQL;
    conn_->Execute(
        L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000140, 'Apple Bar', 1), "
        L"(2000141, 'Pasta imp', 1), (2000142, 'Team recipe', 2)");
    const struct
    {
        long key;
        const char* run;
        bool freed;
        bool looked; // met by a look at the lock (a delete's, an import's) rather than a take
    } locks[] = {
        {2000140, "own", true, false},
        {2000141, "elsewhere", postgres, false},
        {2000142, "own", true, true},
    };
    QString orders;
    for (const auto& lock : locks)
        orders += (orders.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(lock.key) + u':' +
                  QString::fromLatin1(lock.run);
    std::unique_ptr<QProcess> copy =
        korvana::test::StartChildTest(QStringLiteral("LockHolderChild.HoldsItsLocksUntilKilled"),
                                      {{QStringLiteral("KORVANA_LOCK_HOLDER_DATABASE"),
                                        QString::fromStdWString(Database().ConnectionString())},
                                       {QStringLiteral("KORVANA_LOCK_HOLDER_LOCKS"), orders}});
    QByteArray said;
    for (QDeadlineTimer limit(30000);
         !said.contains("HOLDING") && copy->state() != QProcess::NotRunning && !limit.hasExpired();)
        if (copy->waitForReadyRead(200))
            said += copy->readAll();
    ASSERT_TRUE(said.contains("HOLDING")) << said.toStdString();

    const ProgramCopy other{conn_, "host|boot|909|3", "admin"};
    for (const auto& lock : locks) {
        const CLockedRecordInfo refused = other.Lock(lock.key, "host\\admin", true);
        EXPECT_FALSE(CPersist::HoldsLock(refused, "host\\admin", other.session)) << lock.key;
        EXPECT_EQ(refused.LoginName, "kuser1");
        EXPECT_EQ(refused.FreedHolder, "");
    }
    copy->kill();
    ASSERT_TRUE(copy->waitForFinished(10000));

    for (const auto& lock : locks) {
        SCOPED_TRACE(lock.run);
        if (lock.looked) {
            CLockedRecordInfo looked = other.Request(lock.key, "host\\admin");
            bool locked = true;
            ASSERT_EQ(CPersist::GetItemLock(conn_, looked, locked), 0);
            EXPECT_FALSE(locked);
            EXPECT_EQ(looked.FreedHolder, "kuser1");
            EXPECT_EQ(Count(L"SELECT * FROM Locking WHERE PrimaryKey = ?", {Int(lock.key)}), 0);
            continue;
        }
        // The server ends the session of a killed client once it sees the
        // connection closed: a moment, which the take waits out.
        CLockedRecordInfo met = other.Lock(lock.key, "host\\admin", true);
        for (QDeadlineTimer limit(10000);
             lock.freed && !CPersist::HoldsLock(met, "host\\admin", other.session) && !limit.hasExpired();) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            met = other.Lock(lock.key, "host\\admin", true);
        }
        EXPECT_EQ(CPersist::HoldsLock(met, "host\\admin", other.session), lock.freed);
        EXPECT_EQ(met.FreedHolder, lock.freed ? "kuser1" : "");
        if (lock.freed) {
            EXPECT_EQ(CPersist::DescribeFreedLock(met, "Apple Bar"),
                      "kuser1's copy ended without closing \"Apple Bar\": the item is free again.");
            other.Lock(lock.key, "host\\admin", false);
        }
    }
    conn_->Execute(L"DELETE FROM Locking");
}

// Takes the lock of an item for a user on a connection and answers the holder.
using LockTaker = std::function<std::string(const _ConnectionPtr&, long key, const std::string& user)>;

TEST_P(ItemProceduresTest, ConnectionsRacingForALockLetExactlyOneWin)
{
    const struct
    {
        const char* how;
        LockTaker take;
    } ways[] = {
        {"the procedure",
         [](const _ConnectionPtr& c, long key, const std::string& user) {
             return win::WideToUtf8(Lock(c, key, win::Utf8ToWide(user), true));
         }},
        {"LockItem",
         [](const _ConnectionPtr& c, long key, const std::string& user) {
             CLockedRecordInfo request;
             request.Key = key;
             request.UserName = user;
             if (CPersist::LockItem(c, request, true) != 0)
                 throw std::runtime_error(request.ErrorText);
             return request.UserName;
         }},
    };
    constexpr int kUsers = 6;
    constexpr long kItems = 10;
    long firstKey = 2000300;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        const std::wstring connectionString = Database().ConnectionString();
        std::vector<std::map<long, std::string>> answers(kUsers);
        std::vector<std::string> failures(kUsers);
        std::atomic<int> ready{0};
        std::atomic<int> done{0};
        std::vector<std::thread> threads;
        for (int u = 0; u < kUsers; ++u) {
            threads.emplace_back([&, u] {
                try {
                    _ConnectionPtr c = ado::Connection::Create();
                    c->Open(connectionString);
                    const std::string me = "host\\user" + std::to_string(u);
                    ++ready;
                    while (ready < kUsers)
                        std::this_thread::yield();
                    for (long key = firstKey; key < firstKey + kItems; ++key)
                        answers[u][key] = way.take(c, key, me);
                    // A lock ends with its holder's server session: each
                    // holder stays connected until every user has asked.
                    ++done;
                    while (done < kUsers)
                        std::this_thread::yield();
                } catch (const std::exception& e) {
                    failures[u] = e.what();
                }
            });
        }
        for (auto& t : threads)
            t.join();
        for (int u = 0; u < kUsers; ++u)
            ASSERT_EQ(failures[u], "") << "user " << u;

        EXPECT_EQ(Count(L"SELECT * FROM Locking WHERE PrimaryKey >= ?", {Int(firstKey)}), kItems);
        for (long key = firstKey; key < firstKey + kItems; ++key) {
            const std::string holder =
                win::WideToUtf8(conn_->Query(L"SELECT UserName FROM Locking WHERE PrimaryKey = ?", {Int(key)})
                                    ->GetValue(L"UserName")
                                    .String());
            int winners = 0;
            for (int u = 0; u < kUsers; ++u) {
                EXPECT_EQ(answers[u][key], holder) << "item " << key << ", user " << u;
                if (answers[u][key] == "host\\user" + std::to_string(u))
                    ++winners;
            }
            EXPECT_EQ(winners, 1) << "item " << key;
        }
        firstKey += 100;
    }
}

TEST_P(ItemProceduresTest, ItemsUsingAnItemAreItsRecipesLabelsAndPersons)
{
    conn_->ExecuteScript(LR"(
        INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000010, 'Flour 100%', 1);
        INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000011, 'Sugar', 1);
        INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000020, 'Cake', 2);
        INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000021, 'Bread', 2);
        INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000030, 'Bread label', 18);
        INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000040, 'Pat', 3);
        INSERT INTO Recipe (RecipeKey) VALUES (2000020);
        INSERT INTO Recipe (RecipeKey) VALUES (2000021);
        INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemKey) VALUES (1, 2000020, 2000010);
        INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemKey) VALUES (2, 2000020, 2000010);
        INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemKey) VALUES (3, 2000020, 2000011);
        INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemKey) VALUES (4, 2000021, 2000010);
        INSERT INTO LabelItem (LabelItemKey, LabelKey, BaseFoodKey) VALUES (5, 2000030, 2000021);
        INSERT INTO DietLog (DietLogKey) VALUES (2000040);
        INSERT INTO DietLogItem (DietLogItemKey, DietLogKey, IntakeKey) VALUES (6, 2000040, 70);
        INSERT INTO Intake (IntakeKey) VALUES (70);
        INSERT INTO IntakeItem (IntakeItemKey, IntakeKey, MealKey) VALUES (7, 70, 80);
        INSERT INTO Meal (MealKey) VALUES (80);
        INSERT INTO MealItem (MealItemKey, MealKey, ItemKey) VALUES (8, 80, 2000010);
    )");
    auto byKey = [&](long key) {
        return Names(Call(conn_, L"spRET_SEARCH_ItemsUsed_PKID",
                          {{L"@iPKID", ado::adInteger, ado::adParamInput, Int(key)}}, true)
                         .rows);
    };
    using V = std::vector<std::wstring>;
    EXPECT_EQ(byKey(2000010), (V{L"Bread", L"Cake", L"Pat"})); // Cake once for its two rows
    EXPECT_EQ(byKey(2000021), (V{L"Bread label"}));
    EXPECT_EQ(byKey(2000011), (V{L"Cake"}));
    EXPECT_EQ(byKey(2000020), V{});

    auto byText = [&](std::vector<std::wstring> words) {
        std::vector<Param> params;
        for (std::size_t i = 0; i < words.size(); ++i)
            params.push_back(
                {L"@strCrit" + std::to_wstring(i + 1), ado::adBSTR, ado::adParamInput, Text(words[i])});
        return Names(Call(conn_, L"spRET_SEARCH_ItemsUsed_TEXT", params, true).rows);
    };
    EXPECT_EQ(byText({L"FLOUR"}), (V{L"Bread", L"Cake", L"Pat"}));
    EXPECT_EQ(byText({L"flour", L"100%"}), (V{L"Bread", L"Cake", L"Pat"}));
    EXPECT_EQ(byText({L"flour", L"sugar"}), V{});              // every word must be in the name
    EXPECT_EQ(byText({L"%"}), (V{L"Bread", L"Cake", L"Pat"})); // a literal percent sign: only the flour
    EXPECT_EQ(byText({L"_ugar"}), V{});                        // no wildcards
    EXPECT_EQ(byText({}), V{});
}

TEST_P(ItemProceduresTest, OwnerIdsAreKeptPerNameAndNeverShared)
{
    auto owner = [&](long proposed, const std::wstring& name) {
        return Call(conn_, L"sp_GetOwnerId",
                    {{L"@intRandomNumber", ado::adInteger, ado::adParamInput, Int(proposed)},
                     {L"@strFullName", ado::adBSTR, ado::adParamInput, Text(name)},
                     {L"@intUserID", ado::adInteger, ado::adParamOutput, Int(proposed)}},
                    true)
            .out.at(L"@intUserID");
    };
    const Variant first = owner(2500000, L"hostA\\ann");
    ASSERT_EQ(first.Type(), ado::VT_I4);
    EXPECT_EQ(first.I4(), 2500000);
    EXPECT_EQ(owner(2600000, L"hostA\\ann").I4(), 2500000); // a known name keeps its id

    const long second = owner(2500000, L"hostB\\o'brien").I4(); // proposed id is ann's
    EXPECT_GE(second, 2000000);
    EXPECT_NE(second, 2500000);
    const long third = owner(0, L"hostC\\carl").I4(); // 0 is the database's own owner id
    EXPECT_GE(third, 2000000);
    EXPECT_NE(third, second);
    EXPECT_EQ(Count(L"SELECT * FROM OwnerLookup WHERE OwnerFullName = ? AND OwnerId = ?",
                    {Text(L"hostB\\o'brien"), Int(second)}),
              1);

    // The name's length counts characters, not bytes.
    const std::wstring longest(100, L'é');
    EXPECT_GE(owner(2700000, longest).I4(), 2000000);
    EXPECT_THROW(owner(2800000, longest + L"x"), ado::ComError);
    EXPECT_THROW(owner(2800000, L""), ado::ComError);
    EXPECT_EQ(Count(L"SELECT * FROM OwnerLookup"), 4);
}

KORVANA_ON_BOTH_BACKENDS(ItemProceduresTest);

TEST(LogonUserName, IsHostBackslashLogin)
{
    const std::string name = GetLogonUserName();
    const auto slash = name.find('\\');
    ASSERT_NE(slash, std::string::npos) << name;
    EXPECT_EQ(QString::fromStdString(name.substr(0, slash)), QSysInfo::machineHostName());
    const std::string login = name.substr(slash + 1);
    EXPECT_FALSE(login.empty());
    EXPECT_EQ(login.find('\\'), std::string::npos);
}

} // namespace
