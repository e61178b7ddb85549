#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "platform/ado/Backend.h"
#include "platform/win/OleDate.h"
#include "tests/support/ScopedProcedure.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

using namespace daxLayer;
using korvana::test::BackendTest;

namespace {

// Stands for "the database's own description": any non-empty text.
const std::wstring kDescription = L"<description>";

std::vector<std::wstring> Messages(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CAPIException& e) {
        return e.GetMessages();
    }
    return {L"<nothing thrown>"};
}

void ExpectMessages(const std::vector<std::wstring>& actual, const std::vector<std::wstring>& expected,
                    const std::string& label)
{
    ASSERT_EQ(actual.size(), expected.size()) << label << ": " << ::testing::PrintToString(actual);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == kDescription)
            EXPECT_FALSE(actual[i].empty()) << label;
        else
            EXPECT_EQ(actual[i], expected[i]) << label;
    }
}

TEST(APIException, TextJoinsMessagesWithLineFeedsAndGrowingTabs)
{
    EXPECT_EQ(CAPIException(L"m1", std::wstring(L"m2")).GetAPIExceptionTextW(), L"m1\n\tm2\n\t\t");
    EXPECT_EQ(
        CAPIException(L"dax GetConnection : ", static_cast<const wchar_t*>(nullptr)).GetAPIExceptionText(),
        "dax GetConnection : \n\t");
    EXPECT_EQ(CAPIException(L"m", L"").GetMessages().size(), 2u); // an empty description still counts
    EXPECT_EQ(CAPIException(L"Crème", L"é").GetAPIExceptionText(), "Crème\n\té\n\t\t");
    // A handler of any failure (std::exception) catches it, with its text.
    std::string caught = "<not caught>";
    try {
        throw CAPIException(L"dax GetConnection : ", std::wstring(L"could not connect"));
    } catch (const std::exception& e) {
        caught = e.what();
    }
    EXPECT_EQ(caught, "dax GetConnection : \n\tcould not connect\n\t\t");

    EXPECT_EQ(MakeAPIMessage(L"SetField", L"Quantity", L"double"), L"dax SetField : double : Quantity : ");
    EXPECT_EQ(MakeAPIMessage(L"SetField", L"Quantity", L"double", L"Missing recordset pointer."),
              L"dax SetField : double : Quantity : Missing recordset pointer.");
    EXPECT_EQ(FormatHResult(MakeHResult(0x80041234u)), L"0x80041234");
    EXPECT_EQ(FormatHResult(E_OUTOFMEMORY).substr(FormatHResult(E_OUTOFMEMORY).size() - 2), L"\r\n");
}

TEST(ConnectionStrings, SlotsRefuseBadIndexesAndOverlongTexts)
{
    const std::wstring before = GetConnectionString(3);
    EXPECT_EQ(SetConnectionString(15, L"x"), 0);
    EXPECT_EQ(SetConnectionString(-1, L"x"), 0);
    EXPECT_EQ(SetConnectionString(3, std::wstring(256, L'a')), 0);
    EXPECT_EQ(GetConnectionString(3), before);
    EXPECT_EQ(SetConnectionString(3, std::wstring(255, L'a')), 1);
    EXPECT_EQ(GetConnectionString(3), std::wstring(255, L'a'));
    EXPECT_EQ(SetConnectionString(3, L"short"), 1);
    EXPECT_EQ(GetConnectionString(3), L"short");
}

class DataAccessTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(SetConnectionString(14, Database().ConnectionString()), 1);
        conn_ = GetConnection(14);
        ExecuteSQLnoResults(conn_,
                            L"CREATE TABLE Sample (SampleKey INTEGER PRIMARY KEY, S SMALLINT, L INTEGER, "
                            L"D FLOAT, T VARCHAR(50), B BOOLEAN, DT TIMESTAMP, BY BYTEA, GroupKey INTEGER)");
        ExecuteSQLnoResults(conn_, L"INSERT INTO Sample (SampleKey, S, L, D, T, B, DT, GroupKey) VALUES "
                                   L"(1, -5, 70000, 2.5, 'MeasureText', TRUE, '2024-03-05 12:00:00', -1)");
        ExecuteSQLnoResults(conn_, L"INSERT INTO Sample (SampleKey, GroupKey) VALUES (2, 7)");
    }
    void TearDown() override
    {
        conn_.reset();
        BackendTest::TearDown();
    }
    _ConnectionPtr conn_;
};

TEST_P(DataAccessTest, FailureTablesGiveTheirExactMessages)
{
    SetConnectionString(13, L"Provider=SQLite;Data Source=/nonexistent/folder/x.db");
    const _ConnectionPtr none;
    const _RecordsetPtr noRs;
    struct Row
    {
        std::string label;
        std::function<void()> call;
        std::vector<std::wstring> expected;
    };
    const std::vector<Row> rows = {
        {"GetConnection 15",
         [] { GetConnection(15); },
         {L"dax GetConnection : Invalid connection string index"}},
        {"GetConnection -1",
         [] { GetConnection(-1); },
         {L"dax GetConnection : Invalid connection string index"}},
        {"GetConnection no object",
         [] {
             daxLayer::testing::FailNextObjectCreation(E_OUTOFMEMORY);
             GetConnection(14);
         },
         {L"dax GetConnection : ", FormatHResult(E_OUTOFMEMORY)}},
        {"GetConnection open fails", [] { GetConnection(13); }, {L"dax GetConnection : ", kDescription}},
        {"GetSPCommand null",
         [&] { GetSPCommand(none, L"spRET_X"); },
         {L"Database Connection pointer = NULL"}},
        {"GetSPCommand no object",
         [&] {
             daxLayer::testing::FailNextObjectCreation(MakeHResult(0x80040154u));
             GetSPCommand(conn_, L"spRET_X");
         },
         {L"dax GetSPCommand : ", L"0x80040154"}},
        {"ExecuteSQLnoResults null",
         [&] { ExecuteSQLnoResults(none, L"DELETE FROM Sample"); },
         {L"dax ExecuteSQLnoResults : Missing connection pointer"}},
        {"ExecuteSQLnoResults fails",
         [&] { ExecuteSQLnoResults(conn_, L"DELETE FROM Nothing"); },
         {L"dax ExecuteSQLnoResults : ", kDescription}},
        {"ExecuteSQLwithResults null",
         [&] { ExecuteSQLwithResults(none, L"SELECT 1"); },
         {L"dax ExecuteSQLwithResults : Missing connection pointer"}},
        {"ExecuteSQLwithResults no object",
         [&] {
             daxLayer::testing::FailNextObjectCreation(E_OUTOFMEMORY);
             ExecuteSQLwithResults(conn_, L"SELECT 1");
         },
         {L"dax ExecuteSQLwithResults : ", FormatHResult(E_OUTOFMEMORY)}},
        {"ExecuteSQLwithResults fails",
         [&] { ExecuteSQLwithResults(conn_, L"SELEC 1"); },
         {L"dax ExecuteSQLwithResults : ", kDescription}},
        {"ExecuteSQL forwards",
         [&] { ExecuteSQL(none, L"x", 0); },
         {L"dax ExecuteSQLnoResults : Missing connection pointer"}},
        {"CreateRecordsetPtr no object",
         [&] {
             daxLayer::testing::FailNextObjectCreation(E_OUTOFMEMORY);
             CreateRecordsetPtr(conn_);
         },
         {L"dax CreateRecordsetPtr : "}},
        {"OpenRecordsetPtr null",
         [&] { OpenRecordsetPtr(noRs, L"SELECT * FROM Sample", ado::adLockOptimistic); },
         {L"dax OpenRecordsetPtr : Missing recordset pointer"}},
        {"OpenRecordsetPtr fails",
         [&] { OpenRecordsetPtr(CreateRecordsetPtr(conn_), L"SELECT * FROM Sampel", ado::adLockOptimistic); },
         {L"dax OpenRecordsetPtr : ", kDescription}},
        {"GetRecordsetPtr fails",
         [&] { GetRecordsetPtr(conn_, L"SELECT * FROM Sampel", ado::adLockOptimistic); },
         {L"dax GetRecordsetPtr : Unknown error"}},
        {"GetRecordsetPtr null",
         [&] { GetRecordsetPtr(none, L"SELECT * FROM Sample", ado::adLockOptimistic); },
         {L"dax GetRecordsetPtr : Unknown error"}},
        {"SelectFromTable misspelt",
         [&] { SelectFromTable(conn_, 1, L"Sampel", L"SampleKey", ado::adLockOptimistic); },
         {L"dax SelectFromTable : Unknown error"}},
        {"DeleteFromTable null",
         [&] { DeleteFromTable(none, 1, L"Sample", L"SampleKey"); },
         {L"dax DeleteFromTable : Unknown error"}},
        {"DeleteFromTable fails",
         [&] { DeleteFromTable(conn_, 1, 2, L"SampleKey", L"Nope", L"Sample"); },
         {L"dax DeleteFromTable : Unknown error"}},
        {"DeleteTable null", [&] { DeleteTable(none, L"Sample"); }, {L"dax DeleteTable : Unknown error"}},
        {"SetField no recordset",
         [&] { SetField(noRs, L"IndentLevel", static_cast<short>(1)); },
         {L"dax SetField : short : IndentLevel : Missing recordset pointer."}},
        {"SetField blob no recordset",
         [&] { SetField(noRs, L"Picture", ado::Variant::FromBytes({1})); },
         {L"dax SetField : blob : Picture : Missing recordset pointer."}},
        {"GetField wrong type",
         [&] {
             long v = 0;
             GetField(SelectFromTable(conn_, 1, L"Sample", L"SampleKey", ado::adLockOptimistic), L"T", v,
                      -1L);
         },
         {L"dax GetField : long : T : Field type is not long"}},
        {"GetField unknown field",
         [&] {
             long v = 0;
             GetField(SelectFromTable(conn_, 1, L"Sample", L"SampleKey", ado::adLockOptimistic),
                      L"MeasureKey", v, -1L);
         },
         {L"dax GetField : long : MeasureKey : ", kDescription}},
        {"GetField at end",
         [&] {
             std::string v;
             GetField(SelectFromTable(conn_, 99, L"Sample", L"SampleKey", ado::adLockOptimistic), L"T", v,
                      "");
         },
         {L"dax GetField : std::string : T : ", kDescription}},
        {"SetField read-only",
         [&] {
             SetField(SelectFromTable(conn_, 1, L"Sample", L"SampleKey", ado::adLockReadOnly), L"D", 1.0);
         },
         {L"dax SetField : double : D : ", kDescription}},
        {"SetField blob wrong variant",
         [&] {
             SetField(SelectFromTable(conn_, 1, L"Sample", L"SampleKey", ado::adLockOptimistic), L"BY",
                      ado::Variant::Null());
         },
         {L"dax SetField : BLOB : BY : ", kDescription}},
        {"SetField impossible date",
         [&] {
             SYSTEMTIME t{2023, 2, 0, 30, 0, 0, 0, 0};
             SetField(SelectFromTable(conn_, 1, L"Sample", L"SampleKey", ado::adLockOptimistic), L"DT", t);
         },
         {L"dax SetField : SYSTEMTIME : DT : ", kDescription}},
    };
    for (const Row& row : rows)
        ExpectMessages(Messages(row.call), row.expected, row.label);
}

TEST_P(DataAccessTest, StatementsSelectAndDeleteByKeys)
{
    ExecuteSQLnoResults(conn_, L"INSERT INTO Sample (SampleKey, S, L, GroupKey) VALUES (3, 1, 5, -1)");
    EXPECT_EQ(SelectFromTable(conn_, L"Sample", ado::adLockOptimistic)->GetRecordCount(), 3);
    EXPECT_EQ(SelectFromTable(conn_, -1, L"Sample", L"GroupKey", ado::adLockOptimistic)->GetRecordCount(), 2);
    EXPECT_EQ(SelectFromTable(conn_, 0, L"Sample", L"GroupKey", ado::adLockOptimistic)->GetRecordCount(), 0);
    EXPECT_EQ(SelectFromTable(conn_, -1, 3, L"Sample", L"GroupKey", L"SampleKey", ado::adLockOptimistic)
                  ->GetRecordCount(),
              1);
    EXPECT_EQ(
        SelectFromTable(conn_, -1, 3, 5, L"Sample", L"GroupKey", L"SampleKey", L"L", ado::adLockOptimistic)
            ->GetRecordCount(),
        1);
    DeleteFromTable(conn_, -1, 3, L"GroupKey", L"SampleKey", L"Sample");
    EXPECT_EQ(SelectFromTable(conn_, L"Sample", ado::adLockOptimistic)->GetRecordCount(), 2);
    DeleteFromTable(conn_, 7, L"Sample", L"GroupKey");
    EXPECT_EQ(SelectFromTable(conn_, L"Sample", ado::adLockOptimistic)->GetRecordCount(), 1);
    DeleteTable(conn_, L"Sample");
    DeleteTable(conn_, L"Sample"); // an empty table is no failure
    EXPECT_EQ(ExecuteSQLwithResults(conn_, L"SELECT * FROM Sample")->GetRecordCount(), 0);
    EXPECT_EQ(ExecuteSQL(conn_, L"DELETE FROM Sample", 0), nullptr);

    _RecordsetPtr detached = ExecuteSQL(conn_, L"SELECT COUNT(*) AS N FROM Sample", 1);
    EXPECT_EQ(detached->GetActiveConnection(), nullptr);
}

// Which program type each reader gives for each column; nullopt = refused.
TEST_P(DataAccessTest, TypedReadersAcceptExactlyTheirTypes)
{
    _RecordsetPtr rs = SelectFromTable(conn_, 1, L"Sample", L"SampleKey", ado::adLockOptimistic);
    const std::vector<std::wstring> columns = {L"S", L"L", L"D", L"T", L"B", L"DT"};
    // accepted[reader][column]
    const std::map<std::string, std::vector<bool>> accepted = {
        {"double", {true, true, true, false, false, false}},
        {"long", {true, true, false, false, false, false}},
        {"short", {true, false, false, false, false, false}},
        {"string", {false, false, false, true, false, false}},
        {"wstring", {false, false, false, true, false, false}},
        {"bool", {false, false, false, false, true, false}},
        {"date", {false, false, false, false, false, true}},
    };
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::wstring& col = columns[c];
        auto ok = [&](const std::function<void()>& f) {
            try {
                f();
                return true;
            } catch (const CAPIException& e) {
                EXPECT_EQ(e.GetMessages().size(), 1u) << e.GetAPIExceptionText();
                EXPECT_NE(e.GetMessages()[0].find(L"Field type is not"), std::wstring::npos);
                return false;
            }
        };
        double d = 42;
        long l = 42;
        short s = 42;
        std::string t = "keep";
        std::wstring w = L"keep";
        bool b = false;
        SYSTEMTIME dt{};
        const std::string name(col.begin(), col.end());
        EXPECT_EQ(ok([&] { GetField(rs, col, d, -1.0); }), accepted.at("double")[c]) << name;
        EXPECT_EQ(ok([&] { GetField(rs, col, l, -1L); }), accepted.at("long")[c]) << name;
        EXPECT_EQ(ok([&] { GetField(rs, col, s, static_cast<short>(-1)); }), accepted.at("short")[c]) << name;
        EXPECT_EQ(ok([&] { GetField(rs, col, t, ""); }), accepted.at("string")[c]) << name;
        EXPECT_EQ(ok([&] { GetField(rs, col, w, L""); }), accepted.at("wstring")[c]) << name;
        EXPECT_EQ(ok([&] { GetField(rs, col, b, false); }), accepted.at("bool")[c]) << name;
        EXPECT_EQ(ok([&] { GetField(rs, col, dt); }), accepted.at("date")[c]) << name;
        if (!accepted.at("long")[c]) {
            EXPECT_EQ(l, 42) << "a refused read leaves the target as it was";
        }
    }
    long l = 0;
    short s = 0;
    double d = 0;
    bool b = false;
    std::string t;
    SYSTEMTIME dt{};
    GetField(rs, L"S", l, -1L);
    EXPECT_EQ(l, -5);
    GetField(rs, L"L", l, -1L);
    EXPECT_EQ(l, 70000);
    GetField(rs, L"S", s, static_cast<short>(0));
    EXPECT_EQ(s, -5);
    GetField(rs, L"D", d, -1.0);
    EXPECT_EQ(d, 2.5);
    GetField(rs, L"B", b, false);
    EXPECT_TRUE(b);
    GetField(rs, L"T", t, "");
    EXPECT_EQ(t, "MeasureText");
    GetField(rs, L"DT", dt);
    EXPECT_EQ(dt, (SYSTEMTIME{2024, 3, 2, 5, 12, 0, 0, 0}));

    // NULL gives the caller's default; a NULL date the all-zero record.
    _RecordsetPtr empty = SelectFromTable(conn_, 2, L"Sample", L"SampleKey", ado::adLockOptimistic);
    GetField(empty, L"L", l, -1L);
    EXPECT_EQ(l, -1);
    GetField(empty, L"S", s, static_cast<short>(-1));
    EXPECT_EQ(s, -1);
    GetField(empty, L"D", d, -1.0);
    EXPECT_EQ(d, -1.0);
    GetField(empty, L"T", t, "none");
    EXPECT_EQ(t, "none");
    b = true;
    GetField(empty, L"B", b, false);
    EXPECT_FALSE(b);
    dt.wYear = 5;
    GetField(empty, L"DT", dt);
    EXPECT_EQ(dt, SYSTEMTIME{});
}

TEST_P(DataAccessTest, WritersRoundTripAndStoreNullOnlyForNoDate)
{
    _RecordsetPtr rs = SelectFromTable(conn_, 2, L"Sample", L"SampleKey", ado::adLockOptimistic);
    SetField(rs, L"S", static_cast<short>(-7));
    SetField(rs, L"L", -1L);
    SetField(rs, L"D", 0.1);
    SetField(rs, L"T", std::string());
    SetField(rs, L"B", true);
    SetField(rs, L"DT", SYSTEMTIME{1899, 12, 6, 29, 6, 0, 0, 0});
    SetField(rs, L"BY", ado::Variant::FromBytes({0x42, 0x4D}));
    SetField(rs, L"BY", ado::Variant()); // nothing written, nothing raised
    rs->Update();

    _RecordsetPtr back = SelectFromTable(conn_, 2, L"Sample", L"SampleKey", ado::adLockOptimistic);
    short s = 0;
    long l = 0;
    double d = 0;
    std::string t = "x";
    bool b = false;
    SYSTEMTIME dt{};
    GetField(back, L"S", s, static_cast<short>(0));
    GetField(back, L"L", l, 0L);
    GetField(back, L"D", d, 0.0);
    GetField(back, L"T", t, "default");
    GetField(back, L"B", b, false);
    GetField(back, L"DT", dt);
    EXPECT_EQ(s, -7);
    EXPECT_EQ(l, -1) << "-1 is stored as a number, not NULL";
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(t, "") << "empty text is stored as empty text, not NULL";
    EXPECT_TRUE(b);
    EXPECT_EQ(dt, (SYSTEMTIME{1899, 12, 5, 29, 6, 0, 0, 0}));
    EXPECT_EQ(back->GetValue(L"BY").Bytes(), (ado::ByteArray{0x42, 0x4D}));

    SetField(back, L"DT", SYSTEMTIME{0, 7, 3, 9, 1, 1, 1, 1});
    back->Update();
    EXPECT_TRUE(
        SelectFromTable(conn_, 2, L"Sample", L"SampleKey", ado::adLockReadOnly)->GetValue(L"DT").IsNull());
}

TEST_P(DataAccessTest, StoredProcedureCommandsRunWithInputsAndOutputs)
{
    const korvana::test::ScopedProcedure sampleName(ado::ProcedureDefinition{
        L"spTEST_SampleName",
        {{L"@intPK", ado::adInteger, ado::adParamInput, std::nullopt},
         {L"@strName", ado::adBSTR, ado::adParamOutput, std::nullopt}},
        [](ado::ProcedureCall& call) {
            _RecordsetPtr rs = call.GetConnection().Query(L"SELECT T FROM Sample WHERE SampleKey = ?",
                                                          {ado::Variant::FromI4(call.InLong(L"@intPK"))});
            call.SetOut(L"@strName", rs->GetEndOfFile() ? ado::Variant::Null() : rs->GetValue(L"T"));
            return rs;
        }});
    _CommandPtr cmd = GetSPCommand(conn_, L"spTEST_SampleName");
    EXPECT_EQ(cmd->GetCommandType(), ado::adCmdStoredProc);
    cmd->GetParameters()->Append(
        cmd->CreateParameter(L"@intPK", ado::adInteger, ado::adParamInput, 4, ado::Variant::FromI4(1)));
    cmd->GetParameters()->Append(cmd->CreateParameter(L"@strName", ado::adBSTR, ado::adParamOutput, 50));
    _RecordsetPtr rs = cmd->Execute(nullptr, ado::adCmdStoredProc);
    std::string t;
    GetField(rs, L"T", t, "");
    EXPECT_EQ(t, "MeasureText");
    EXPECT_EQ(cmd->GetParameters()->GetItem(L"@strName")->GetValue().String(), L"MeasureText");
}

KORVANA_ON_BOTH_BACKENDS(DataAccessTest);

// Values the databases never deliver, checked on a recordset built in memory.
TEST(TypedFields, ByteValuesAndNonCanonicalFlags)
{
    ado::detail::Snapshot snapshot;
    snapshot.columns = {{L"U", ado::VT_UI1, false}, {L"F", ado::VT_BOOL, false}, {L"R4", ado::VT_R4, false}};
    snapshot.rows = {{ado::Variant::FromUI1(200), ado::Variant::FromBoolRaw(1), ado::Variant::FromR4(1.5f)}};
    _RecordsetPtr rs = ado::Recordset::FromSnapshot(std::move(snapshot), nullptr);
    long l = 0;
    short s = 0;
    double d = 0;
    bool b = true;
    GetField(rs, L"U", l, -1L);
    GetField(rs, L"U", s, static_cast<short>(-1));
    GetField(rs, L"U", d, -1.0);
    EXPECT_EQ(l, 200);
    EXPECT_EQ(s, 200);
    EXPECT_EQ(d, 200.0);
    GetField(rs, L"F", b, true);
    EXPECT_FALSE(b) << "only -1 is true";
    EXPECT_THROW(GetField(rs, L"R4", d, -1.0), CAPIException);
}

} // namespace
