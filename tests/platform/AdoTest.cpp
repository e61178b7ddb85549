/*
 * Checks the ADO-style database layer on SQLite and PostgreSQL alike: recordsets, transactions,
 * errors, SQL helpers, procedures and prepared statements. The parameterised tests start from the
 * rows of kSchema on a connection held by the fixture, change them through a recordset, a command
 * or plain SQL, and mostly read the outcome back with a new query, so that the database and not
 * the recordset's own copy is judged. The tests after them need no prepared test database, except
 * one for a server's socket: they parse and compose connection strings, open missing and damaged
 * SQLite files, and split and translate SQL text.
 */
#include "platform/ado/Ado.h"
#include "platform/win/OleDate.h"
#include "platform/win/TextConversion.h"
#include "tests/support/ScopedProcedure.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <thread>
#include <tuple>

using namespace ado;
using korvana::test::Backend;
using korvana::test::BackendTest;

namespace {

// The tests count on these rows: Flour and Sugar share Kind 1 but only Sugar is active, Flour's
// Weight is NULL, and the unique names make a second 'Sugar' or 'Flour' fail. The semicolons
// inside a literal and a comment make the script splitter prove itself in every set-up, and
// AUTOKEY stands for whatever the backend uses to generate keys.
const wchar_t* kSchema = LR"(
CREATE TABLE Item (
    ItemKey INTEGER PRIMARY KEY,
    Name VARCHAR(60) NOT NULL,
    Kind SMALLINT,
    Active BOOLEAN,
    Weight FLOAT,
    Modified TIMESTAMP,
    Picture BYTEA,
    UNIQUE (Name)
);
CREATE TABLE Note (
    RowId AUTOKEY,
    ItemKey INTEGER NOT NULL REFERENCES Item (ItemKey),
    Body TEXT
);
-- a comment; with a semicolon
INSERT INTO Item (ItemKey, Name, Kind, Active, Weight) VALUES (1, 'Butter; salted', 3, TRUE, 14.2);
INSERT INTO Item (ItemKey, Name, Kind, Active, Weight) VALUES (2, 'Flour', 1, FALSE, NULL);
INSERT INTO Item (ItemKey, Name, Kind, Active, Weight) VALUES (3, 'Sugar', 1, TRUE, 4.0);
)";

// Holds one open connection with the schema loaded, and the two helpers through which the tests
// read: Open for a recordset that can be edited, Names for a quick look at stored rows.
class AdoTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base's SetUp returns only from that function, so without this check the
        // code below would go on to connect to a backend that is not there.
        if (IsSkipped())
            return;
        conn_ = Connect();
        conn_->ExecuteScript(kSchema);
    }
    void TearDown() override
    {
        // The connection is let go before the base class tears down, so that the fixture no longer
        // holds the database by then.
        conn_.reset();
        BackendTest::TearDown();
    }

    // Connection and parameters are put before Open runs the query, and the nullptr passed to it
    // leaves the connection already set in force. The default lock allows edits; pass
    // adLockReadOnly for a recordset that must refuse them.
    _RecordsetPtr Open(const std::wstring& sql, int lock = adLockOptimistic, std::vector<Variant> params = {})
    {
        _RecordsetPtr rs = Recordset::Create();
        rs->PutCursorLocation(adUseClient);
        rs->PutRefActiveConnection(conn_);
        rs->PutParameters(std::move(params));
        rs->Open(sql, nullptr, adOpenKeyset, lock, adCmdUnspecified);
        return rs;
    }

    // Gives the Name of each row in the order the query returns them, and an empty vector when
    // there are none. The SQL must yield a column called Name, if need be by an alias.
    std::vector<std::wstring> Names(const std::wstring& sql, std::vector<Variant> params = {})
    {
        std::vector<std::wstring> out;
        _RecordsetPtr rs = conn_->Query(sql, std::move(params));
        for (; !rs->GetEndOfFile(); rs->MoveNext())
            out.push_back(rs->GetValue(L"Name").String());
        return out;
    }

    _ConnectionPtr conn_;
};

TEST_P(AdoTest, SnapshotHasExactCountAndDeterministicOrder)
{
    // Key 0 is inserted last yet expected first, so the order tested is that of the key and not of
    // insertion, though the query has no ORDER BY. The new row matches through its NULL Kind, the
    // other three through ItemKey > 0, which makes 4.
    conn_->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (0, 'Aaa')");
    _RecordsetPtr rs = Open(L"SELECT * FROM Item WHERE Kind IS NULL OR ItemKey > 0", adLockReadOnly);
    EXPECT_EQ(rs->GetRecordCount(), 4);
    std::vector<long> keys;
    for (; !rs->GetEndOfFile(); rs->MoveNext())
        keys.push_back(rs->GetValue(L"itemkey").I4()); // field names ignore case
    EXPECT_EQ(keys, (std::vector<long>{0, 1, 2, 3}));

    // An empty result stands at its beginning and its end at once, so a loop on GetEndOfFile does
    // not enter its body.
    _RecordsetPtr none = Open(L"SELECT * FROM Item WHERE ItemKey = 99");
    EXPECT_EQ(none->GetRecordCount(), 0);
    EXPECT_TRUE(none->GetEndOfFile());
    EXPECT_TRUE(none->GetBOF());
}

TEST_P(AdoTest, ValuesArriveInTheTypeOfTheDeclaredColumn)
{
    // The third field is the day of the week, left at 0 here because the conversion to a date
    // number does not need it. The 250 milliseconds test that fractions of a second survive the
    // trip through the column.
    SYSTEMTIME t{2024, 3, 0, 5, 14, 30, 15, 250};
    double ole = 0;
    ASSERT_TRUE(win::SystemTimeToVariantTime(t, ole));
    // The zero byte in the middle shows that binary data is carried by length and not cut like a C
    // string.
    conn_->Execute(L"UPDATE Item SET Modified = ?, Picture = ? WHERE ItemKey = 1",
                   {Variant::FromDate(ole), Variant::FromBytes({0x42, 0x4D, 0x00, 0xFF})});

    _RecordsetPtr rs = Open(L"SELECT * FROM Item WHERE ItemKey = 1");
    ASSERT_EQ(rs->GetRecordCount(), 1);
    EXPECT_EQ(rs->GetValue(L"ItemKey").Type(), VT_I4);
    EXPECT_EQ(rs->GetValue(L"Kind").Type(), VT_I2);
    EXPECT_EQ(rs->GetValue(L"Kind").I2(), 3);
    EXPECT_EQ(rs->GetValue(L"Active").Type(), VT_BOOL);
    // The raw value is compared because VARIANT_TRUE is -1, not 1; a backend's own 1 passed on
    // unchanged would fail here.
    EXPECT_EQ(rs->GetValue(L"Active").BoolRaw(), VARIANT_TRUE);
    EXPECT_EQ(rs->GetValue(L"Weight").Type(), VT_R8);
    EXPECT_DOUBLE_EQ(rs->GetValue(L"Weight").R8(), 14.2);
    EXPECT_EQ(rs->GetValue(L"Name").Type(), VT_BSTR);
    EXPECT_EQ(rs->GetValue(L"Name").String(), L"Butter; salted");
    ASSERT_EQ(rs->GetValue(L"Modified").Type(), VT_DATE);
    SYSTEMTIME back;
    ASSERT_TRUE(win::VariantTimeToSystemTime(rs->GetValue(L"Modified").Date(), back));
    // The way back works the weekday out from the date: 5 March 2024 was a Tuesday, day 2 when
    // Sunday is 0. Without this line the comparison would fail on the 0 given above.
    t.wDayOfWeek = 2;
    EXPECT_EQ(back, t);
    ASSERT_EQ(rs->GetValue(L"Picture").Type(), VT_ARRAY | VT_UI1);
    EXPECT_EQ(rs->GetValue(L"Picture").Bytes(), (ByteArray{0x42, 0x4D, 0x00, 0xFF}));

    // Flour has a false flag and two empty columns: false must stay apart from NULL, and NULL must
    // not turn into 0 or a zero date.
    _RecordsetPtr flour = Open(L"SELECT * FROM Item WHERE ItemKey = 2");
    EXPECT_EQ(flour->GetValue(L"Active").BoolRaw(), VARIANT_FALSE);
    EXPECT_TRUE(flour->GetValue(L"Weight").IsNull());
    EXPECT_TRUE(flour->GetValue(L"Modified").IsNull());

    // An aggregate has no declared column: a count arrives as an integer a
    // long reader accepts.
    _RecordsetPtr count = conn_->Query(L"SELECT COUNT(*) AS N FROM Item");
    const Variant n = count->GetValue(L"N");
    EXPECT_EQ(n.Type(), VT_I4);
    std::int64_t value = 0;
    EXPECT_TRUE(n.ToInt64(value));
    EXPECT_EQ(value, 3);
}

TEST_P(AdoTest, ChangedRowIsSavedWhenTheCursorMoves)
{
    // Kind = 1 gives Flour, then Sugar. Flour's new Kind of 7 no longer fits the query, but the
    // row stays in the open recordset and is written when MoveNext leaves it.
    _RecordsetPtr rs = Open(L"SELECT * FROM Item WHERE Kind = 1");
    ASSERT_EQ(rs->GetRecordCount(), 2);
    rs->PutValue(L"Name", Variant::FromUtf8("Flour, white"));
    rs->PutValue(L"Kind", Variant::FromI4(7)); // stored as the column's 16-bit type
    EXPECT_EQ(rs->GetValue(L"Kind").Type(), VT_I2);
    rs->MoveNext();
    rs->PutValue(L"Weight", Variant::FromR8(5.5));
    rs->Close(); // closing discards the unsaved change

    EXPECT_EQ(Names(L"SELECT Name FROM Item WHERE Kind = ? ORDER BY ItemKey", {Variant::FromI2(7)}),
              std::vector<std::wstring>{L"Flour, white"});
    // Sugar's weight was changed to 5.5 just before Close, with no move or Update in between, so
    // the stored 4.0 must still be there.
    _RecordsetPtr sugar = conn_->Query(L"SELECT Weight FROM Item WHERE ItemKey = 3");
    EXPECT_DOUBLE_EQ(sugar->GetValue(L"Weight").R8(), 4.0);
}

TEST_P(AdoTest, AddNewThenReadBackIncludingGeneratedKey)
{
    // Opening a query that finds nothing is enough to add rows: the recordset takes its columns
    // from the table, not from existing rows.
    _RecordsetPtr rs = Open(L"SELECT * FROM Note WHERE ItemKey = 1");
    EXPECT_EQ(rs->GetRecordCount(), 0);
    rs->AddNew();
    rs->PutValue(L"ItemKey", Variant::FromI4(1));
    rs->PutValue(L"Body", Variant::FromUtf8("first"));
    rs->Update();
    // After Update the new row is still the current one and already carries the key the database
    // generated, with no second query.
    const Variant rowId = rs->GetValue(L"RowId");
    ASSERT_EQ(rowId.Type(), VT_I4);
    rs->AddNew();
    rs->PutValue(L"ItemKey", Variant::FromI4(1));
    rs->PutValue(L"Body", Variant::FromUtf8("second"));
    rs->MoveFirst(); // implicit save
    // The count follows rows added through this recordset, also the one that was saved by moving
    // away from it.
    EXPECT_EQ(rs->GetRecordCount(), 2);

    _RecordsetPtr again = Open(L"SELECT * FROM Note WHERE ItemKey = 1");
    ASSERT_EQ(again->GetRecordCount(), 2);
    EXPECT_EQ(again->GetValue(L"RowId").I4(), rowId.I4());
    EXPECT_EQ(again->GetValue(L"Body").String(), L"first");
    again->MoveNext();
    EXPECT_EQ(again->GetValue(L"Body").String(), L"second");
    // Generated keys are only required to grow, not to be consecutive.
    EXPECT_GT(again->GetValue(L"RowId").I4(), rowId.I4());
}

TEST_P(AdoTest, AddedButNotUpdatedRowIsNotStored)
{
    {
        _RecordsetPtr rs = Open(L"SELECT * FROM Note WHERE ItemKey = 1");
        rs->AddNew();
        rs->PutValue(L"ItemKey", Variant::FromI4(1));
        // Close drops a new row that has seen no Update and no move, as it drops an unsaved edit.
        rs->Close();
    }
    EXPECT_EQ(conn_->Query(L"SELECT * FROM Note")->GetRecordCount(), 0);
}

TEST_P(AdoTest, DeleteThenMoveNextVisitsEveryRow)
{
    _RecordsetPtr rs = Open(L"SELECT * FROM Item");
    std::vector<long> seen;
    // Deletes 1, keeps 2 and deletes 3. After Delete no row is current, and MoveNext must land on
    // the row that followed the deleted one; if it counted from the shortened list, 2 would be
    // skipped and seen would come out as 1, 3.
    while (!rs->GetEndOfFile()) {
        seen.push_back(rs->GetValue(L"ItemKey").I4());
        if (rs->GetValue(L"ItemKey").I4() != 2) {
            rs->Delete(adAffectCurrent);
            EXPECT_THROW(rs->GetValue(L"Name"), ComError) << "the deleted row is no longer current";
        }
        rs->MoveNext();
    }
    EXPECT_EQ(seen, (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(Names(L"SELECT Name FROM Item"), std::vector<std::wstring>{L"Flour"});
}

TEST_P(AdoTest, ColumnListRecordsetWritesBackThroughTheHiddenKey)
{
    _RecordsetPtr rs = Open(L"SELECT Weight FROM Item WHERE ItemKey = 3");
    // The key needed to find the row again is fetched behind the scenes: it must not appear among
    // the fields or be readable by name, and yet Update has to reach exactly row 3.
    EXPECT_EQ(rs->GetFields()->GetCount(), 1);
    EXPECT_THROW(rs->GetValue(L"ItemKey"), ComError);
    rs->PutValue(L"Weight", Variant::FromR8(9.25));
    rs->Update();
    EXPECT_DOUBLE_EQ(conn_->Query(L"SELECT Weight FROM Item WHERE ItemKey = 3")->GetValue(L"Weight").R8(),
                     9.25);
}

TEST_P(AdoTest, AppendChunkStoresBytes)
{
    _RecordsetPtr rs = Open(L"SELECT * FROM Item WHERE ItemKey = 2");
    // Chunks given before one Update are joined in order: the 70 bytes and then the 2 make a
    // picture of 72 bytes, which the bmp vector is extended to match.
    Field* picture = rs->GetFields()->GetItem(L"Picture");
    ByteArray bmp(70, 0x11);
    bmp[0] = 'B';
    picture->AppendChunk(Variant::FromBytes(bmp));
    picture->AppendChunk(Variant::FromBytes({1, 2}));
    rs->Update();
    bmp.push_back(1);
    bmp.push_back(2);
    EXPECT_EQ(Open(L"SELECT Picture FROM Item WHERE ItemKey = 2")->GetValue(L"Picture").Bytes(), bmp);
}

TEST_P(AdoTest, ReadOnlyAndJoinedRecordsetsRefuseWrites)
{
    _RecordsetPtr ro = Open(L"SELECT * FROM Item", adLockReadOnly);
    EXPECT_THROW(ro->PutValue(L"Name", Variant::FromUtf8("x")), ComError);
    EXPECT_THROW(ro->AddNew(), ComError);

    // Note is empty, so the join has no rows, but that is not why AddNew is refused: a
    // single-table query without rows does accept new ones. A joined result has no one table to
    // write to.
    _RecordsetPtr joined = Open(L"SELECT i.Name, n.Body FROM Item i JOIN Note n ON n.ItemKey = i.ItemKey");
    EXPECT_EQ(joined->GetRecordCount(), 0);
    EXPECT_THROW(joined->AddNew(), ComError);
}

TEST_P(AdoTest, DetachedRecordsetOutlivesItsConnection)
{
    _RecordsetPtr rs = Recordset::Create();
    rs->PutCursorLocation(adUseClient);
    rs->PutRefActiveConnection(conn_);
    rs->Open(std::wstring(L"SELECT * FROM Item"), nullptr, adOpenStatic, adLockBatchOptimistic, adCmdText);
    // The recordset is detached while the connection is still open. From then on it serves its
    // rows from memory, so its count and its moves must work with the connection closed and
    // released.
    rs->PutActiveConnection(nullptr);
    conn_->Close();
    conn_.reset();
    EXPECT_EQ(rs->GetActiveConnection(), nullptr);
    EXPECT_EQ(rs->GetRecordCount(), 3);
    rs->MoveLast();
    EXPECT_EQ(rs->GetValue(L"Name").String(), L"Sugar");
}

TEST_P(AdoTest, NestedTransactionsRollBackAndCommitByLevel)
{
    // BeginTrans returns the depth it has reached, so 1 means that this call opened the outermost
    // transaction.
    EXPECT_EQ(conn_->BeginTrans(), 1);
    conn_->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (10, 'Outer')");
    {
        // Another connection of the same string shares the transaction, as a
        // save's helpers do.
        _ConnectionPtr helper = Connect();
        // The helper starts at 2 because it joins the transaction begun on conn_. Its rollback
        // takes back row 11 alone and returns to level 1, which is why the next BeginTrans gives 2
        // again.
        EXPECT_EQ(helper->BeginTrans(), 2);
        helper->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (11, 'Inner, dropped')");
        helper->RollbackTrans();
        EXPECT_EQ(helper->BeginTrans(), 2);
        helper->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (12, 'Inner, kept')");
        helper->CommitTrans();
    }
    // Read inside the open transaction, which sees its own uncommitted rows: 10 from the outer
    // level and 12 from the committed inner one.
    EXPECT_EQ(Names(L"SELECT Name FROM Item WHERE ItemKey >= 10"),
              (std::vector<std::wstring>{L"Outer", L"Inner, kept"}));
    // An inner commit is only provisional: the outer rollback takes row 12 away together with row
    // 10.
    conn_->RollbackTrans();
    EXPECT_TRUE(Names(L"SELECT Name FROM Item WHERE ItemKey >= 10").empty());

    conn_->BeginTrans();
    conn_->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (13, 'Committed')");
    conn_->CommitTrans();
    EXPECT_EQ(Names(L"SELECT Name FROM Item WHERE ItemKey >= 10"), std::vector<std::wstring>{L"Committed"});
    // With no transaction open a commit is an error, not a silent success.
    EXPECT_THROW(conn_->CommitTrans(), ComError);
}

// A transaction whose failures fail it whole sends its statements and
// nothing for each (no savepoint and release around every statement on
// PostgreSQL); a failure in it fails the commit alike on both engines, a
// nested level still rolls back alone, and a statement whose failure the
// caller handles is undone alone.
TEST_P(AdoTest, AllOrNothingTransactionsSendOnlyTheirWork)
{
    // Both statements and values go through Execute with the same SQL text each time, so that the
    // statement prepared below can serve them.
    const auto insert = [&](int key, const wchar_t* name) {
        conn_->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (?, ?)",
                       {Variant::FromI4(key), Variant::FromString(name)});
    };
    conn_->Prepare(L"INSERT INTO Item (ItemKey, Name) VALUES (?, ?)"); // prepared once per connection
    // Read after the Prepare, so that preparing the statement does not count among those sent.
    std::uint64_t before = StatementsSent();
    conn_->BeginTrans(true);
    for (int key = 40; key < 90; ++key)
        insert(key, (L"Row " + std::to_wstring(key)).c_str());
    conn_->CommitTrans();
    // 50 inserts with BEGIN and COMMIT make 52. A savepoint and a release around each row would
    // have made it 152.
    EXPECT_EQ(StatementsSent() - before, 50u + 2u) << "BEGIN, the 50 rows, COMMIT";
    EXPECT_EQ(Names(L"SELECT Name FROM Item WHERE ItemKey >= 40").size(), 50u);

    // A failure fails the whole: the commit refuses and nothing is written.
    conn_->BeginTrans(true);
    insert(100, L"Lost");
    // The caller here catches the failure and could carry on as if nothing had happened; the
    // transaction itself must remember it and refuse the commit.
    EXPECT_THROW(insert(101, L"Sugar"), ComError) << "unique name";
    EXPECT_THROW(conn_->CommitTrans(), ComError);
    // The refused commit has also ended the transaction, so no rollback is needed to get back to
    // level 0, and row 100 is gone although its own insert succeeded.
    EXPECT_EQ(conn_->TransactionLevel(), 0);
    EXPECT_TRUE(Names(L"SELECT Name FROM Item WHERE ItemKey >= 100").empty());

    conn_->BeginTrans(true);
    insert(110, L"Kept");
    // A nested level (of a helper) inherits the mode and rolls back alone.
    conn_->BeginTrans();
    EXPECT_THROW(insert(111, L"Sugar"), ComError);
    // Rolling the nested level back also clears its failure, so the outer transaction can still
    // commit row 110.
    conn_->RollbackTrans();
    // An expected failure, handled, spoils nothing.
    EXPECT_THROW(conn_->ExecuteUndoableAlone(L"INSERT INTO Item (ItemKey, Name) VALUES (112, 'Flour')"),
                 ComError);
    insert(113, L"Also kept");
    before = StatementsSent();
    conn_->CommitTrans();
    // The commit is one statement, so nothing extra is sent to find out whether the transaction is
    // still sound.
    EXPECT_EQ(StatementsSent() - before, 1u);
    EXPECT_EQ(Names(L"SELECT Name FROM Item WHERE ItemKey >= 110 ORDER BY ItemKey"),
              (std::vector<std::wstring>{L"Kept", L"Also kept"}));

    // A nested level whose statement failed cannot pass for committed.
    conn_->BeginTrans(true);
    conn_->BeginTrans();
    insert(120, L"Dropped");
    EXPECT_THROW(insert(121, L"Sugar"), ComError);
    // The refused inner commit undoes row 120 and closes its own level. Hence the insert of 122
    // belongs to the outer transaction, and the next CommitTrans ends that one.
    EXPECT_THROW(conn_->CommitTrans(), ComError);
    insert(122, L"After");
    conn_->CommitTrans();
    EXPECT_EQ(Names(L"SELECT Name FROM Item WHERE ItemKey >= 120"), std::vector<std::wstring>{L"After"});
}

// The usual writer (try: work, commit; catch: rollback, rethrow) meets a
// commit that fails: the commit rolled the transaction back, so the rollback
// after it has nothing to do and says nothing, and what the writer passes on
// is the commit's failure. Before, the rollback threw "No transaction was
// begun on this connection." in its place (a close held at a commit said only
// that). A rollback with nothing begun at all still refuses.
TEST_P(AdoTest, TheRollbackAfterAFailedCommitKeepsTheCommitsFailure)
{
    std::wstring passedOn;
    try {
        conn_->BeginTrans(true);
        try {
            conn_->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (130, 'Lost')");
            // EXPECT_THROW swallows the failure of the insert, so control goes on to CommitTrans,
            // and it is the commit that throws into the catch block below.
            EXPECT_THROW(conn_->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (131, 'Sugar')"), ComError);
            conn_->CommitTrans();
        } catch (...) {
            // Were this call to throw, its exception would leave the catch block in place of the
            // one being handled, and the bare throw would not be reached.
            conn_->RollbackTrans();
            throw;
        }
    } catch (const ComError& e) {
        passedOn = e.Description().value_or(L"");
    }
    EXPECT_NE(passedOn.find(L"rolled back"), std::wstring::npos) << win::WideToUtf8(passedOn);
    EXPECT_EQ(conn_->TransactionLevel(), 0);
    EXPECT_TRUE(Names(L"SELECT Name FROM Item WHERE ItemKey >= 130").empty());
    // The silent rollback is granted once after a failed commit; a second one finds nothing begun
    // and throws.
    EXPECT_THROW(conn_->RollbackTrans(), ComError);
    // The connection works on.
    conn_->BeginTrans();
    conn_->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (132, 'After')");
    conn_->CommitTrans();
    EXPECT_EQ(Names(L"SELECT Name FROM Item WHERE ItemKey >= 130"), std::vector<std::wstring>{L"After"});
}

TEST_P(AdoTest, UnfinishedTransactionIsRolledBackWhenTheConnectionCloses)
{
    {
        _ConnectionPtr c = Connect();
        // Two levels are left open on purpose. When the block ends the connection goes with both
        // unfinished, and row 20 must be undone as a whole, not just the inner level.
        c->BeginTrans();
        c->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (20, 'Lost')");
        c->BeginTrans();
    }
    EXPECT_TRUE(Names(L"SELECT Name FROM Item WHERE ItemKey = 20").empty());
    conn_->BeginTrans(); // the shared connection is usable again
    conn_->CommitTrans();
}

TEST_P(AdoTest, ConstraintViolationIsADuplicateAndTheTransactionGoesOn)
{
    // An ordinary transaction, begun without true: here a failed statement is undone by itself and
    // the later commit still succeeds, unlike in the all-or-nothing mode.
    conn_->BeginTrans();
    try {
        conn_->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (?, ?)",
                       {Variant::FromI4(30), Variant::FromUtf8("Sugar")});
        FAIL() << "a duplicate name was accepted";
    } catch (const ComError& e) {
        EXPECT_TRUE(e.IsDuplicate());
        EXPECT_EQ(e.Error(), DB_E_INTEGRITYVIOLATION);
    }
    // The connection keeps the failure as well as throwing it, for callers that look at the Errors
    // collection afterwards.
    ASSERT_EQ(conn_->GetErrors().Count(), 1);
    EXPECT_EQ(conn_->GetErrors().Item(0).Number(), DB_E_INTEGRITYVIOLATION);
    // A failed statement spoils nothing else of the transaction.
    conn_->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (31, 'Salt')");
    conn_->CommitTrans();
    EXPECT_EQ(Names(L"SELECT Name FROM Item WHERE ItemKey = 31"), std::vector<std::wstring>{L"Salt"});

    // Each kind of constraint is told apart by Kind: a missing parent row is ForeignKey, not a
    // duplicate.
    try {
        conn_->Execute(L"INSERT INTO Note (ItemKey, Body) VALUES (999, 'orphan')");
        FAIL() << "a note without its item was accepted";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::ForeignKey);
    }
    try {
        // Name is left out, so it would be NULL. This failure has its own code,
        // DB_E_ERRORSINCOMMAND, which other failing statements must not share.
        conn_->Execute(L"INSERT INTO Item (ItemKey) VALUES (32)");
        FAIL() << "a NULL name was accepted";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::NotNull);
        EXPECT_EQ(e.Error(), DB_E_ERRORSINCOMMAND);
    }
}

TEST_P(AdoTest, FailingStatementLeavesTheDatabaseMessageInErrors)
{
    try {
        conn_->Execute(L"SELECT * FROM NoSuchTable", nullptr, adCmdText);
        FAIL();
    } catch (const ComError& e) {
        // Asserted first because the optional is dereferenced on the next line.
        ASSERT_TRUE(e.Description().has_value());
        const QString text = QString::fromStdWString(*e.Description());
        // PostgreSQL folds unquoted names to lower case and reports the table that way, so the
        // name is looked for without regard to case.
        EXPECT_TRUE(text.contains(QStringLiteral("nosuchtable"), Qt::CaseInsensitive)) << e.what();
        EXPECT_EQ(e.Kind(), ErrorKind::Statement);
        EXPECT_NE(e.Error(), DB_E_ERRORSINCOMMAND) << "must not read as a NULL-column failure";
    }
    ASSERT_EQ(conn_->GetErrors().Count(), 1);
    // The text can be had through the method and through the field, and both must give the same.
    EXPECT_EQ(conn_->GetErrors().Item(0).Description(), conn_->GetErrors().Item(0).description);
    EXPECT_FALSE(conn_->GetErrors().Item(0).Description().empty());
    conn_->GetErrors().Clear();
    EXPECT_EQ(conn_->GetErrors().Count(), 0);
}

TEST_P(AdoTest, QuotesAndWildcardsAreStoredAndFoundExactly)
{
    const std::wstring tricky = L"O'Brien's 100% \"pure\" a_b \\ Crème";
    conn_->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (?, ?)",
                   {Variant::FromI4(40), Variant::FromString(tricky)});
    // A decoy that differs just where wildcards would hide it: unescaped, the % in "100%" would
    // also accept "1000", and the _ in "a_b" would also accept "axb". Row 41 turning up in a
    // result means the escaping failed.
    conn_->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (41, 'O''Briens 1000 pure axb')");
    EXPECT_EQ(Names(L"SELECT Name FROM Item WHERE Name = ?", {Variant::FromString(tricky)}),
              std::vector<std::wstring>{tricky});
    // Only the SQL around the parameter depends on the provider; the pattern is bound as a value
    // and escaped by ContainsPattern, so the same calls serve both backends.
    const std::wstring like =
        L"SELECT Name FROM Item WHERE " + sql::LikeInsensitive(L"Name", conn_->GetProvider());
    EXPECT_EQ(Names(like, {Variant::FromString(sql::ContainsPattern(L"100%"))}),
              std::vector<std::wstring>{tricky});
    EXPECT_EQ(Names(like, {Variant::FromString(sql::ContainsPattern(L"A_B"))}),
              std::vector<std::wstring>{tricky});
    // Case folding beyond ASCII behaves the same on both backends.
    EXPECT_EQ(Names(like, {Variant::FromString(sql::ContainsPattern(L"CRÈME"))}),
              std::vector<std::wstring>{tricky});
    EXPECT_EQ(Names(L"SELECT Name FROM Item WHERE " + sql::EqualsInsensitive(L"Name", conn_->GetProvider()),
                    {Variant::FromUtf8("SUGAR")}),
              std::vector<std::wstring>{L"Sugar"});
}

// Names are folded and matched through the fold and LIKE on both backends, and
// through the quick form on SQLite: ASCII folded eight bytes at a time (the
// letters next to the case ranges stay), other letters by Unicode rules.
// SQLite's own lower() and upper() stay its own (ASCII only), so that a file
// means the same to every SQLite tool.
TEST_P(AdoTest, CaseFoldingAndTheQuickLikeAgree)
{
    // The four marks are the neighbours of the letter ranges: @ comes before A, [ after Z, `
    // before a and { after z. A range check that is off by one would change one of them.
    const std::wstring ascii = L"Kale @[`{ AZaz 0123456789";
    const std::wstring accented = L"CRÈME BRÛLÉE, Œufs";
    const std::wstring wild = L"O'Brien's 100% a_b \\";
    int key = 60;
    // Takes keys 60 to 63. The last name is the empty string, which a pattern made from empty text
    // should find as well.
    for (const std::wstring& name : {ascii, accented, wild, std::wstring()})
        conn_->Execute(L"INSERT INTO Item (ItemKey, Name) VALUES (?, ?)",
                       {Variant::FromI4(key++), Variant::FromString(name)});

    // 300 letters are 37 groups of eight and 4 left over, so both the grouped folding and its
    // remainder are exercised. The variant that ends in É puts a letter beyond ASCII after a long
    // plain run.
    std::wstring longText;
    for (int i = 0; i < 100; ++i)
        longText += L"AbZ";
    const bool sqlite = conn_->GetProvider() == Provider::SQLite;
    const std::wstring fold = sql::Fold(L"?", conn_->GetProvider());
    // Qt's toLower supplies the expected result for the long texts, as a reference independent of
    // the SQL function. The LOWER and UPPER rows differ by backend: SQLite leaves É and è as they
    // are.
    for (const auto& [expression, text, expected] :
         std::vector<std::tuple<std::wstring, std::wstring, std::wstring>>{
             {fold, ascii, L"kale @[`{ azaz 0123456789"},
             {fold, accented, L"crème brûlée, œufs"},
             {fold, longText, QString::fromStdWString(longText).toLower().toStdWString()},
             {fold, longText + L"É", QString::fromStdWString(longText + L"É").toLower().toStdWString()},
             {fold, L"", L""},
             {L"LOWER(?)", L"ÉCLAIR", sqlite ? L"Éclair" : L"éclair"},
             {L"UPPER(?)", L"crème", sqlite ? L"CRèME" : L"CRÈME"}}) {
        _RecordsetPtr rs = conn_->Query(L"SELECT " + expression + L" AS Name", {Variant::FromString(text)});
        EXPECT_EQ(rs->GetValue(L"Name").String(), expected) << expression << L" " << text;
    }

    // The plain form folds the column and the pattern and compares them with an ordinary LIKE. It
    // is the yardstick for the quick form, so both run over the same rows and patterns.
    const std::wstring plain = L"SELECT Name FROM Item WHERE ItemKey >= 60 AND " +
                               sql::Fold(L"Name", conn_->GetProvider()) + L" LIKE " + fold + L" ESCAPE '\\'";
    const std::wstring quick = L"SELECT Name FROM Item WHERE ItemKey >= 60 AND " +
                               sql::LikeInsensitive(L"Name", conn_->GetProvider());
    // Case is ignored but accents are not, so "creme" finds nothing. "a%b" finds nothing either,
    // since its % is literal; as a wildcard it would match the "a_b" of the third name. Empty text
    // matches all four rows, the empty name included.
    for (const auto& [pattern, expected] : std::vector<std::pair<std::wstring, std::vector<std::wstring>>>{
             {sql::ContainsPattern(L"zaz 0"), {ascii}},
             {sql::StartsWithPattern(L"KALE @["), {ascii}},
             {sql::ContainsPattern(L"crème brû"), {accented}},
             {sql::ContainsPattern(L"ŒUFS"), {accented}},
             {sql::ContainsPattern(L"creme"), {}},
             {sql::ContainsPattern(L"100%"), {wild}},
             {sql::ContainsPattern(L"A_B \\"), {wild}},
             {sql::ContainsPattern(L"a%b"), {}},
             {sql::ContainsPattern(L""), {ascii, accented, wild, L""}}}) {
        EXPECT_EQ(Names(plain + L" ORDER BY ItemKey", {Variant::FromString(pattern)}), expected) << pattern;
        // The failing pattern is printed; if only this line fails, the quick form has drifted from
        // the plain one.
        EXPECT_EQ(Names(quick + L" ORDER BY ItemKey", {Variant::FromString(pattern)}), expected) << pattern;
    }
}

TEST_P(AdoTest, UpsertInsertsThenUpdates)
{
    // Built from the table, its key column and the other columns, and bound in that order. The
    // same statement runs twice with key 50: the first run inserts the row, the second overwrites
    // its name and kind without failing on the key.
    const std::wstring upsert = sql::Upsert(L"Item", {L"ItemKey"}, {L"Name", L"Kind"});
    conn_->Execute(upsert, {Variant::FromI4(50), Variant::FromUtf8("Rice"), Variant::FromI2(2)});
    conn_->Execute(upsert, {Variant::FromI4(50), Variant::FromUtf8("Rice, brown"), Variant::FromI2(4)});
    _RecordsetPtr rs = conn_->Query(L"SELECT * FROM Item WHERE ItemKey = 50");
    ASSERT_EQ(rs->GetRecordCount(), 1);
    EXPECT_EQ(rs->GetValue(L"Name").String(), L"Rice, brown");
    EXPECT_EQ(rs->GetValue(L"Kind").I2(), 4);
}

TEST_P(AdoTest, RegisteredProcedureReturnsRowsAndOutputs)
{
    // Covers the ways a parameter can be declared: @intKind has no default and must be given,
    // @strLike falls back to an empty text, @intCount only goes out, and @strFirst goes in and
    // comes back changed.
    const korvana::test::ScopedProcedure itemsOfKind(ProcedureDefinition{
        L"spTEST_ItemsOfKind",
        {{L"@intKind", adInteger, adParamInput, std::nullopt},
         {L"@strLike", adBSTR, adParamInput, Variant::FromString(L"")},
         {L"@intCount", adInteger, adParamOutput, std::nullopt},
         {L"@strFirst", adBSTR, adParamInputOutput, std::nullopt}},
        [](ProcedureCall& call) {
            _RecordsetPtr rs = call.GetConnection().Query(
                L"SELECT ItemKey, Name, Active FROM Item WHERE Kind = ? ORDER BY ItemKey",
                {Variant::FromI4(call.InLong(L"@intKind"))});
            // Handed over as a 64-bit number although declared adInteger; the caller must receive
            // it in the type of its own parameter.
            call.SetOut(L"@intCount", Variant::FromI8(rs->GetRecordCount()));
            // Without a row the output is NULL. Otherwise the incoming text is put before the
            // first name, so ">" comes back as ">Flour".
            call.SetOut(L"@strFirst", rs->GetEndOfFile()
                                          ? Variant::Null()
                                          : Variant::FromString(call.InString(L"@strFirst") +
                                                                rs->GetValue(L"Name").String()));
            // Returned without having been moved, so the caller starts at the first row.
            return rs;
        }});

    _CommandPtr cmd = Command::Create();
    cmd->PutRefActiveConnection(conn_);
    cmd->PutCommandText(L"spTEST_ItemsOfKind");
    cmd->PutCommandType(adCmdStoredProc);
    // Matching goes by name, so the parameters may be appended in another order than declared, and
    // @strLike may be left out because it has a default.
    cmd->PutNamedParameters(true);
    cmd->GetParameters()->Append(
        cmd->CreateParameter(L"@strFirst", adBSTR, adParamInputOutput, 60, Variant::FromString(L">")));
    cmd->GetParameters()->Append(cmd->CreateParameter(L"@intCount", adInteger, adParamOutput, 4));
    cmd->GetParameters()->Append(
        cmd->CreateParameter(L"@intKind", adInteger, adParamInput, 4, Variant::FromI4(1)));
    _RecordsetPtr rs = cmd->Execute(nullptr, adCmdStoredProc);
    EXPECT_EQ(rs->GetRecordCount(), 2);
    EXPECT_EQ(rs->GetValue(L"Name").String(), L"Flour");
    // Kind 1 covers Flour and Sugar, hence 2. The outputs are read from the command's own
    // parameters once Execute has returned.
    EXPECT_EQ(cmd->GetParameters()->GetItem(L"@intCount")->GetValue(), Variant::FromI4(2));
    EXPECT_EQ(cmd->GetParameters()->GetItem(L"@strFirst")->GetValue(), Variant::FromString(L">Flour"));

    // By position, in the procedure's order.
    _CommandPtr positional = Command::Create();
    // The parameter names given below match none of the procedure's, so only their order can place
    // them. The upper-case command text shows that the procedure is found whatever the case.
    positional->PutRefActiveConnection(conn_);
    positional->PutCommandText(L"SPTEST_ITEMSOFKIND");
    positional->PutCommandType(adCmdStoredProc);
    positional->GetParameters()->Append(
        positional->CreateParameter(L"k", adInteger, adParamInput, 4, Variant::FromI4(9)));
    positional->GetParameters()->Append(
        positional->CreateParameter(L"l", adBSTR, adParamInput, 1, Variant::FromString(L"")));
    positional->GetParameters()->Append(positional->CreateParameter(L"c", adSmallInt, adParamOutput, 2));
    positional->GetParameters()->Append(positional->CreateParameter(L"f", adBSTR, adParamInputOutput, 60));
    EXPECT_EQ(positional->Execute()->GetRecordCount(), 0);
    // No item has Kind 9, so the count is 0, given here as a 16-bit number because this caller
    // declared adSmallInt. The first name is NULL for want of a row.
    EXPECT_EQ(positional->GetParameters()->GetItem(2)->GetValue(), Variant::FromI2(0));
    EXPECT_TRUE(positional->GetParameters()->GetItem(3)->GetValue().IsNull());
}

TEST_P(AdoTest, UnknownProcedureOrMissingParameterFailsLikeAServer)
{
    _CommandPtr cmd = Command::Create();
    cmd->PutRefActiveConnection(conn_);
    cmd->PutCommandText(L"spRET_NoSuchProcedure");
    cmd->PutCommandType(adCmdStoredProc);
    try {
        cmd->Execute();
        FAIL();
    } catch (const ComError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Statement);
        // The message must name the procedure asked for, as that is what a caller needs to find
        // the mistake.
        EXPECT_NE(e.Description()->find(L"spRET_NoSuchProcedure"), std::wstring::npos);
    }
    EXPECT_EQ(conn_->GetErrors().Count(), 1);

    // @intA has no default, so a call that leaves it out must fail instead of running with an
    // empty value.
    const korvana::test::ScopedProcedure needs(ProcedureDefinition{
        L"spTEST_Needs", {{L"@intA", adInteger, adParamInput, std::nullopt}}, [](ProcedureCall&) {
            return _RecordsetPtr();
        }});
    cmd->PutCommandText(L"spTEST_Needs");
    EXPECT_THROW(cmd->Execute(), ComError);
    // The same command now goes by name and offers only @intB, which the procedure does not
    // declare. It must not be taken for @intA just because it is in first place.
    cmd->PutNamedParameters(true);
    cmd->GetParameters()->Append(
        cmd->CreateParameter(L"@intB", adInteger, adParamInput, 4, Variant::FromI4(1)));
    EXPECT_THROW(cmd->Execute(), ComError);
}

TEST_P(AdoTest, TextCommandBindsParametersByPosition)
{
    _CommandPtr cmd = Command::Create();
    cmd->PutRefActiveConnection(conn_);
    cmd->PutCommandText(L"SELECT Name FROM Item WHERE Kind = ? AND Active = ?");
    cmd->PutCommandType(adCmdText);
    // Both parameters have empty names, so only the order of Append ties them to the question
    // marks. Kind 1 gives Flour and Sugar, and the flag leaves Sugar.
    cmd->GetParameters()->Append(cmd->CreateParameter(L"", adSmallInt, adParamInput, 2, Variant::FromI2(1)));
    cmd->GetParameters()->Append(
        cmd->CreateParameter(L"", adBoolean, adParamInput, 1, Variant::FromBool(true)));
    _RecordsetPtr rs = cmd->Execute();
    ASSERT_EQ(rs->GetRecordCount(), 1);
    EXPECT_EQ(rs->GetValue(L"Name").String(), L"Sugar");
}

TEST_P(AdoTest, PreparedStatementInsertsManyRows)
{
    conn_->BeginTrans();
    auto insert = conn_->Prepare(L"INSERT INTO Note (ItemKey, Body) VALUES (?, ?)");
    // The item key runs through 1, 2, 3 as i % 3 does. Key 2 falls on i = 1, 4, ... 499, which
    // makes 167 of the 500 rows.
    for (int i = 0; i < 500; ++i)
        insert->Execute({Variant::FromI4(1 + i % 3), Variant::FromString(L"n" + std::to_wstring(i))});
    conn_->CommitTrans();
    EXPECT_EQ(conn_->Query(L"SELECT * FROM Note WHERE ItemKey = 2")->GetRecordCount(), 167);
}

TEST_P(AdoTest, KeptStatementsFollowTheSchemaAndBadInsertsFailAtOnce)
{
    const std::wstring select = L"SELECT * FROM Item WHERE ItemKey = ?";
    // Run once before the table changes, so that a statement kept for this text already exists
    // with the old list of columns.
    _RecordsetPtr before = conn_->Query(select, {Variant::FromI4(3)});
    ASSERT_EQ(before->GetRecordCount(), 1);
    EXPECT_DOUBLE_EQ(before->GetValue(L"Weight").R8(), 4.0);
    // Written as a user might: leading blanks, lower case.
    conn_->Execute(L"  alter table Item add column Extra INTEGER");
    conn_->Execute(L"UPDATE Item SET Extra = 7 WHERE ItemKey = 3");
    _RecordsetPtr after = conn_->Query(select, {Variant::FromI4(3)});
    ASSERT_EQ(after->GetRecordCount(), 1);
    EXPECT_EQ(after->GetValue(L"Extra").I4(), 7)
        << "the statement kept from before the change sees the new column";
    EXPECT_DOUBLE_EQ(after->GetValue(L"Weight").R8(), 4.0);

    // Prepare itself reports the missing table; a caller need not wait for the first Execute to
    // learn of it.
    EXPECT_THROW(conn_->Prepare(L"INSERT INTO NoSuchTable (A) VALUES (?)"), ComError);
    auto insert = conn_->Prepare(L"INSERT INTO Item (ItemKey, Name) VALUES (?, ?)");
    conn_->BeginTrans();
    // Execute returns the number of rows written. The same prepared statement is then used again
    // with a name that is already taken.
    EXPECT_EQ(insert->Execute({Variant::FromI4(10), Variant::FromString(L"Salt")}), 1);
    EXPECT_THROW(insert->Execute({Variant::FromI4(11), Variant::FromString(L"Salt")}), ComError)
        << "unique name";
    conn_->RollbackTrans();
    // The rollback also removes the row whose insert had succeeded, so no key from 10 on is left.
    EXPECT_EQ(Names(L"SELECT Name FROM Item WHERE ItemKey >= ?", {Variant::FromI4(10)}),
              std::vector<std::wstring>{});
}

TEST_P(AdoTest, RowChangedByAnotherUserIsReported)
{
    _RecordsetPtr rs = Open(L"SELECT * FROM Item WHERE ItemKey = 3");
    // The row vanishes behind the open recordset, which still holds its copy. Setting the value
    // therefore works, and only Update finds that no row was there to change, which must not pass
    // for a save.
    conn_->Execute(L"DELETE FROM Item WHERE ItemKey = 3");
    rs->PutValue(L"Weight", Variant::FromR8(1));
    try {
        rs->Update();
        FAIL();
    } catch (const ComError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::RowNotFound);
    }
}

KORVANA_ON_BOTH_BACKENDS(AdoTest);

// ---- without a database ---------------------------------------------------------

TEST(ConnectionString, ParsesKeysAndRedactsThePassword)
{
    // Mixes the spellings a key may have: Initial Catalog is read as Database, UID as User ID and
    // PWD as Password, in any case. The quoted value contains the separator, and the blank after
    // the server's port is dropped.
    const auto cs = ConnectionString::Parse(
        L"Provider=PostgreSQL; Server=db.local:5433 ;Initial Catalog=Korvana;UID=ann;PWD=\"s;ecret\"");
    EXPECT_EQ(cs.GetProvider(), Provider::PostgreSQL);
    EXPECT_EQ(cs.GetOr(L"Database", L""), L"Korvana");
    EXPECT_EQ(cs.GetOr(L"server", L""), L"db.local:5433");
    EXPECT_EQ(cs.GetOr(L"User ID", L""), L"ann");
    EXPECT_EQ(cs.GetOr(L"Password", L""), L"s;ecret");
    // Looks for the part of the password after its semicolon, which would remain if redaction
    // stopped at the first separator.
    EXPECT_EQ(cs.Redacted().find(L"ecret"), std::wstring::npos);

    // A provider the program cannot open, or none, is read to be said, not opened.
    EXPECT_EQ(ConnectionString::Parse(L"Provider=SQLOLEDB.1;Data Source=x").GetProvider(),
              Provider::Unsupported);
    EXPECT_EQ(ConnectionString::Parse(L"Data Source=x").GetProvider(), Provider::Unsupported);
    // A quote that is opened and not closed is refused; guessing where the value ends could
    // swallow later keys.
    EXPECT_THROW(ConnectionString::Parse(L"Provider=SQLite;Data Source=\"x"), ComError);
    // A server's connection file names the server its Data Source.
    const auto file = ConnectionString::Parse(L"Provider=PostgreSQL;Data Source=127.0.0.1;Port=5433;Initial "
                                              L"Catalog=korvana");
    EXPECT_EQ(file.GetOr(L"server", L""), L"127.0.0.1");
    EXPECT_EQ(file.GetOr(L"port", L""), L"5433");
    EXPECT_EQ(file.GetOr(L"database", L""), L"korvana");
}

// Connection strings as a database administrator writes them, read as OLE DB
// reads them; what the syntax does not allow, and a key the program does not
// read, are refused by name rather than dropped (a login tried as another
// user, a setting left at its default without a word).
TEST(ConnectionString, ReadsTheWaysOleDbWritesThemAndRefusesTheRestByName)
{
    // A row is either read, with key and value set, or refused, with the name the message must
    // contain. Quotes count only at the start of a value, so x'y is taken as it stands, and a
    // doubled quote inside a quoted value means one. When a key is repeated the last one wins: a,
    // then b, gives b.
    const struct
    {
        std::wstring text;
        std::wstring key; // read as value, when refused is empty
        std::wstring value;
        std::wstring refused; // what the refusal names
    } cases[] = {
        {L"Provider=PostgreSQL;Database='kvfull'", L"database", L"kvfull", L""},
        {L"Provider=PostgreSQL;Database=\"kv;full\";User ID=ann", L"user id", L"ann", L""},
        {L"Provider=PostgreSQL;Database='kv;full'", L"database", L"kv;full", L""},
        {L"Provider=PostgreSQL;Database='it''s'", L"database", L"it's", L""},
        {L"Provider=PostgreSQL;Database=\"say \"\"hi\"\"\"", L"database", L"say \"hi\"", L""},
        {L"Provider=PostgreSQL;Database='a \"b\"'", L"database", L"a \"b\"", L""},
        {L"Provider=PostgreSQL;Database=x'y", L"database", L"x'y", L""},
        {L" Provider = PostgreSQL ;;  Database =  two words  ;", L"database", L"two words", L""},
        {L"Provider=PostgreSQL;Database=a;database=b", L"database", L"b", L""},
        {L"Provider=PostgreSQL;Server=h;Persist Security Info=False", L"server", L"h", L""},
        // Every later key was dropped after a part without '=': the login
        // went out as the operating-system user.
        {L"Provider=PostgreSQL;Initial Catalog=x'; DROP TABLE t; --;User ID=postgres", L"", L"",
         L"\"DROP TABLE t\""},
        {L"Provider=PostgreSQL;Database=k;Bogus=1", L"", L"", L"\"Bogus\""},
        {L"Provider=PostgreSQL;Database='k", L"", L"", L"\"Database\""},
        {L"Provider=PostgreSQL;Database='k' x;Port=1", L"", L"", L"\"Database\""},
        {L"Provider=PostgreSQL; =k", L"", L"", L"\"=k\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.text));
        try {
            const ConnectionString cs = ConnectionString::Parse(c.text);
            // Reaching this line with a refused text is the failure; the catch block covers the
            // opposite case, a good text that was turned down.
            EXPECT_TRUE(c.refused.empty()) << "read, not refused";
            EXPECT_EQ(cs.GetProvider(), Provider::PostgreSQL);
            EXPECT_EQ(cs.GetOr(c.key, L"(none)"), c.value);
        } catch (const ComError& e) {
            ASSERT_FALSE(c.refused.empty()) << e.what();
            EXPECT_NE(win::Utf8ToWide(e.what()).find(c.refused), std::wstring::npos) << e.what();
        }
    }
    // The first provider counts; the keys of a provider the program cannot
    // open are not judged, so that what it names can still be said.
    EXPECT_EQ(ConnectionString::Parse(L"Provider=SQLite;Provider=PostgreSQL;Data Source=x").GetProvider(),
              Provider::SQLite);
    EXPECT_EQ(ConnectionString::Parse(L"Provider=SQLOLEDB.1;Whatever=1;Data Source=x").GetProvider(),
              Provider::Unsupported);
    // A password a person wrote is refused with where it goes instead.
    const std::wstring password =
        ConnectionString::Parse(L"Provider=PostgreSQL;Database=k;PWD=secret").DescribeWrittenPassword();
    EXPECT_NE(password.find(L"PGPASSWORD"), std::wstring::npos);
    EXPECT_NE(password.find(L"~/.pgpass"), std::wstring::npos);
    EXPECT_EQ(password.find(L"secret"), std::wstring::npos);
    EXPECT_EQ(ConnectionString::Parse(L"Provider=PostgreSQL;Database=k").DescribeWrittenPassword(), L"");
}

// A value composed into a connection string reads back as itself, whatever
// separators or quotes it holds: it never becomes further keys.
TEST(ConnectionString, ComposedValuesReadBackWhole)
{
    // The second value holds what looks like a Mode key, which must stay part of the path. "
    // padded " has to keep its blanks, although blanks around an unquoted value are dropped, so
    // Compose must quote it.
    for (const std::wstring value : {L"/tmp/plain.db", L"/tmp/a;Mode=Create;b.db", L"/tmp/x=y.db",
                                     L"/tmp/\"quoted\";x.db", L" padded ", L"", L"'single'", L"it's"}) {
        const auto cs = ConnectionString::Parse(
            ConnectionString::Compose({{L"Provider", L"SQLite"}, {L"Data Source", value}}));
        EXPECT_EQ(cs.GetOr(L"data source", L"?"), value);
        EXPECT_FALSE(cs.Get(L"mode").has_value());
    }
}

// A socket is a server connection's.
class AdoTestOnAServer : public AdoTest
{
};
// Deriving from AdoTest brings over its fixture but not its tests, since Google Test ties each
// TEST_P to the suite named in it. Only tests written for this class run here.
KORVANA_ON_SERVER_ONLY(AdoTestOnAServer);

// A server given as a socket folder with a port after a colon reaches the
// socket of that port in the folder, as korvana-db's --server /folder:PORT.
TEST_P(AdoTestOnAServer, SocketFolderWithAPortReachesThatPortsSocket)
{
    const auto cs = ConnectionString::Parse(Database().ConnectionString());
    const std::wstring folder = cs.GetOr(L"server", L"");
    const std::wstring port = cs.GetOr(L"port", L"");
    // rfind with position 0 looks at the start alone, so this asks whether the server is given as
    // an absolute folder. The test would prove nothing with a host name.
    ASSERT_EQ(folder.rfind(L"/", 0), 0u) << "the test server listens on a socket folder";
    ASSERT_FALSE(port.empty());
    _ConnectionPtr c = Connection::Create();
    // The port goes into Server after the colon and is not given as a key of its own, so the
    // connection depends on that form being split. Finding Flour shows that it reached the
    // database the fixture filled.
    c->Open(ConnectionString::Compose({{L"Provider", L"PostgreSQL"},
                                       {L"Server", folder + L":" + port},
                                       {L"Database", cs.GetOr(L"database", L"")},
                                       {L"User ID", cs.GetOr(L"user id", L"")}}));
    EXPECT_EQ(c->Query(L"SELECT Name FROM Item WHERE ItemKey = 2")->GetValue(L"Name").String(), L"Flour");
}

TEST(Connection, MissingSqliteFileIsAnErrorNotANewDatabase)
{
    QTemporaryDir dir;
    const std::wstring path = dir.filePath(QStringLiteral("absent.db")).toStdWString();
    _ConnectionPtr c = Connection::Create();
    try {
        // No Mode=Create is given, so a missing file must be refused. SQLite by itself would be
        // ready to create one, and a mistyped path would then look like an empty database.
        c->Open(L"Provider=SQLite;Data Source=" + path);
        FAIL();
    } catch (const ComError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Connection);
        EXPECT_NE(e.Description()->find(L"does not exist"), std::wstring::npos);
    }
    EXPECT_FALSE(c->IsOpen());
    // The error stays on the connection object even though it did not open, and no file may be
    // left at the path.
    EXPECT_EQ(c->GetErrors().Count(), 1);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdWString(path)));
}

// A file whose pages inside are damaged: the first statement that meets the
// damage says so once (to the handler the program installs); from then on
// nothing is written to the file, while what can still be read is.
TEST(Connection, ADamagedFileIsSaidOnceAndWrittenToNoMore)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("damaged.db"));
    const std::wstring path = file.toStdWString();
    // Root page of the table Big; 0 until read, so that a failed reading is caught by the
    // assertion before the file is touched.
    std::int64_t bigRoot = 0;
    {
        _ConnectionPtr c = Connection::Create();
        c->Open(L"Provider=SQLite;Mode=Create;Data Source=" + path);
        // With this journal mode the pages end up in the main file and not in a separate log, so
        // that overwriting them there has an effect.
        c->Execute(L"PRAGMA journal_mode = DELETE", nullptr, 0);
        c->Execute(L"CREATE TABLE Big (Id INTEGER PRIMARY KEY, Text TEXT)", nullptr, 0);
        c->Execute(L"CREATE TABLE Small (Id INTEGER PRIMARY KEY)", nullptr, 0);
        c->Execute(L"INSERT INTO Small VALUES (1)", nullptr, 0);
        // 60 texts of 600 letters are 36,000 bytes, too much for one page of 4096, so the table's
        // root leads to further pages and losing it cuts off the rows.
        for (int i = 0; i < 60; ++i)
            c->Execute(L"INSERT INTO Big (Text) VALUES ('" + std::wstring(600, L'a' + i % 26) + L"')",
                       nullptr, 0);
        _RecordsetPtr root = c->Execute(L"SELECT rootpage FROM sqlite_master WHERE name = 'Big'", nullptr, 0);
        root->GetValue(L"rootpage").ToInt64(bigRoot);
        // The recordset is released before the connection is closed and the file is edited from
        // outside.
        root = nullptr;
        c->Close();
    }
    // Page 1 holds the file header and the schema. Damage there would spoil the whole file,
    // whereas this test needs Small to remain readable.
    ASSERT_GT(bigRoot, 1);
    {
        QFile raw(file);
        ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
        // SQLite counts pages from 1, so page 2 begins at byte 4096. The calculation relies on
        // pages of 4096 bytes, SQLite's default size.
        ASSERT_TRUE(raw.seek((bigRoot - 1) * 4096));
        raw.write(QByteArray(4096, '\x5a'));
    }
    std::vector<std::wstring> told;
    // The handler writes to a local vector, so it must be taken out again before the test ends.
    SetDamagedDatabaseHandler(
        [&](const std::wstring& damaged, const std::wstring&) { told.push_back(damaged); });
    // A file that cannot be opened gives an empty array, so a log that is absent before and after
    // compares as equal.
    auto bytes = [&](const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Work that succeeds also gives Other, so an operation that wrongly goes through fails the
    // comparison with Damaged.
    auto kindOf = [](const std::function<void()>& work) {
        try {
            work();
        } catch (const ComError& e) {
            return e.Kind();
        }
        return ErrorKind::Other;
    };
    {
        _ConnectionPtr c = Connection::Create();
        c->Open(L"Provider=SQLite;Data Source=" + path);
        // The condition on Text forces a walk through Big itself and so into the overwritten page.
        EXPECT_EQ(
            kindOf([&] { c->Execute(L"SELECT COUNT(*) AS N FROM Big WHERE Text LIKE '%b%'", nullptr, 0); }),
            ErrorKind::Damaged);
        EXPECT_EQ(told, std::vector<std::wstring>{QFileInfo(file).absoluteFilePath().toStdWString()});
        // The mark belongs to the path and not to the connection, which is why it has to be taken
        // off by hand at the end.
        EXPECT_TRUE(IsDatabaseFileDamaged(path));
        // Taken once the damage is known, as the state that the refused writes must leave
        // unchanged.
        const QByteArray before = bytes(file);
        const QByteArray logBefore = bytes(file + QStringLiteral("-wal"));
        // Writes are refused, by statement and through a recordset alike.
        EXPECT_EQ(kindOf([&] { c->Execute(L"INSERT INTO Small VALUES (2)", nullptr, 0); }),
                  ErrorKind::Damaged);
        EXPECT_EQ(kindOf([&] {
                      _RecordsetPtr rs = Recordset::Create();
                      rs->Open(L"SELECT * FROM Small", c, adOpenKeyset, adLockOptimistic, adCmdUnspecified);
                      rs->AddNew();
                      rs->PutValue(L"Id", Variant::FromI4(3));
                      rs->Update();
                  }),
                  ErrorKind::Damaged);
        // The damage is said once, however often it is met again.
        EXPECT_EQ(kindOf([&] { c->Execute(L"SELECT MAX(Text) AS T FROM Big", nullptr, 0); }),
                  ErrorKind::Damaged);
        // The second query met the same damage and failed, but the handler was not called again.
        EXPECT_EQ(told.size(), 1u);
        // What is sound can still be read.
        _RecordsetPtr small = c->Execute(L"SELECT COUNT(*) AS N FROM Small", nullptr, 0);
        std::int64_t count = 0;
        small->GetValue(L"N").ToInt64(count);
        EXPECT_EQ(count, 1);
        small = nullptr;
        c->Close();
        // Compared after Close, because closing may itself write, for instance when a log is
        // folded back into the file.
        EXPECT_EQ(bytes(file), before);
        EXPECT_EQ(bytes(file + QStringLiteral("-wal")), logBefore);
    }
    SetDamagedDatabaseHandler({});
    // Clears the remembered path so that the mark does not reach beyond this test.
    ForgetDamagedDatabaseFile(path);
    EXPECT_FALSE(IsDatabaseFileDamaged(path));
}

TEST(SqlDialect, SplitsScriptsAndTranslatesKeys)
{
    // Semicolons in either kind of quotes or in comments do not split. The line comment
    // disappears, the block comment becomes one blank between the two around it, hence three
    // blanks in "B   C", and the empty statements at the end are dropped.
    const auto parts = sql::SplitStatements(L"A 'x;y' \"q;\"; -- c;\nB /* ; */ C;; ");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], L"A 'x;y' \"q;\"");
    EXPECT_EQ(parts[1], L"B   C");
    EXPECT_EQ(sql::TranslateDdl(L"RowId AUTOKEY,", Provider::SQLite), L"RowId INTEGER PRIMARY KEY,");
    // The keyword in any case, alone; names that hold it stay.
    EXPECT_EQ(sql::TranslateDdl(L"(Id autokey) AUTOKEYS MyAUTOKEY AUTOKEY_1 AutoKey", Provider::PostgreSQL),
              L"(Id INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY) AUTOKEYS MyAUTOKEY AUTOKEY_1 "
              L"INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    // The escape character is itself escaped: the backslash at the end becomes two, or it would
    // act on whatever follows the text in the pattern.
    EXPECT_EQ(sql::EscapeLike(L"50%_a\\"), L"50\\%\\_a\\\\");
    EXPECT_TRUE(sql::IsPlainIdentifier(L"db_datareader"));
    EXPECT_FALSE(sql::IsPlainIdentifier(L"x'; DROP TABLE y; --"));
    // A quote inside the name is doubled, so it cannot end the quoted identifier early.
    EXPECT_EQ(sql::QuoteIdentifier(L"a\"b"), L"\"a\"\"b\"");
}

} // namespace
