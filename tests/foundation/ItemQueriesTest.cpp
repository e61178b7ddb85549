/*
 * Runs the CPersist lookups (duplicate checks, record locks, usage lists, owners, item details)
 * against a database with known rows and checks return code, output arguments and message text
 * together. The fixture loads the schema, seeds items 2000001 to 2000005 and opens the connection
 * that the tests share; expected values refer back to those rows. In the duplicate checks 0 means
 * free and 2 means taken, while 1 reports a failure with its text. Two derived fixtures reuse the
 * seed for the folded-name indexes, one on a server and one on a file. Their tests build a lookup
 * with FoldedLookup, read its plan with PlanOf and search that plan for the index name.
 */
#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/DuplicateChecks.h"
#include "foundation/persist/Owners.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/services/LogonUserName.h"
#include "platform/ado/SqlDialect.h"
#include "platform/win/TextConversion.h"
#include "tests/support/ScopedProcedure.h"
#include "tests/support/StockSqlite.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

using ado::Variant;
using korvana::test::Backend;
using korvana::test::BackendTest;

namespace {

// Seeded rows are part of the contract between this fixture and its tests: counts, dates and names
// expected below come straight from SetUp, so adding a recipe, label or name here can change
// results in several tests.
class ItemQueriesTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip raised in the base SetUp ends that function alone and control comes back here.
        // Without this check the schema would be loaded and a connection opened for a test that is
        // not going to run.
        if (IsSkipped())
            return;
        CPersist::RegisterDatabaseProcedures();
        Database().LoadSchema();
        conn_ = Connect();
        // The gaps in the rows matter as much as the values. Cheddar has a supplier, a product and
        // a creation date but no modification date; Apple Pie is the reverse, so between them both
        // NULL and filled columns are read. 'Apple' and 'apple' differ in letter case alone, for
        // the exact lookup of common names. Item 2000001 is used by one recipe and one label, and
        // nutrient 401 by the supplement label of item 2000003.
        conn_->ExecuteScript(LR"(
            INSERT INTO BaseFoodName (PrimaryKey, Description, UlvoCode, Type, SupplierKey, ProductKey, CreateDate, ModifyDate)
                VALUES (2000001, 'Cheddar', 4711, 1, 5, 7, '2021-03-04 10:30:00', NULL);
            INSERT INTO BaseFoodName (PrimaryKey, Description, UlvoCode, Type, SupplierKey, ProductKey, CreateDate, ModifyDate)
                VALUES (2000002, 'Apple Pie', NULL, 2, NULL, NULL, NULL, '2022-06-30 12:00:00');
            INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000003, 'Lunch label', 3);
            INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000004, 'O''Brien', 6);
            INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000005, 'Crème Brûlée', 2);
            INSERT INTO BaseFoodUserCode (PrimaryKey, UserCode) VALUES (2000001, 'CH-01');
            INSERT INTO BaseFoodUserCode (PrimaryKey, UserCode) VALUES (2000002, 'AP''1');
            INSERT INTO BaseFoodCommonName (CommonName) VALUES ('Apple');
            INSERT INTO BaseFoodCommonName (CommonName) VALUES ('apple');
            INSERT INTO Person (PrimaryKey, FirstName, LastName) VALUES (2000004, 'Seán', 'O''Brien');
            INSERT INTO Recipe (RecipeKey) VALUES (2000002);
            INSERT INTO RecipeItem (RecipeItemKey, RecipeKey, ItemName, ItemKey, ItemYieldKey)
                VALUES (1, 2000002, 'Cheddar', 2000001, 1);
            INSERT INTO LabelItem (LabelItemKey, LabelKey, BaseFoodKey, BaseFoodType) VALUES (1, 2000003, 2000001, 1);
            INSERT INTO SupplementLabel (SupplementLabelKey, PrimaryKey) VALUES (20000031, 2000003);
            INSERT INTO SupplementLabelItem (SupplementLabelItemKey, SupplementLabelKey, NutrientKey) VALUES (1, 20000031, 401);
        )");
    }
    void TearDown() override
    {
        // Gives up the fixture's connection first, so that the base class does not clean up while
        // this pointer still holds it.
        conn_.reset();
        BackendTest::TearDown();
    }

    // The seed inserts common names without a key, so the database assigns it and tests must read
    // it back. The plain = respects letter case, which keeps 'Apple' and 'apple' apart here.
    long CommonNameKey(const std::wstring& name)
    {
        return conn_
            ->Query(L"SELECT CommonNameKey FROM BaseFoodCommonName WHERE CommonName = ?",
                    {Variant::FromString(name)})
            ->GetValue(L"CommonNameKey")
            .I4();
    }

    _ConnectionPtr conn_;
};

TEST_P(ItemQueriesTest, DuplicateNameIsPerSupplierAndProductAndDescribesTheItem)
{
    // A supplier or product of -1 means none and has to match the NULL columns of a stored row.
    // Apple Pie is therefore found with -1 and -1 as well as with 0 and 0, while Cheddar with -1
    // and 7 is free because the stored supplier is 5.
    struct Case
    {
        const char* name;
        long supplier, product;
        int expected;
    };
    const Case cases[] = {
        {"cheddar", 5, 7, 2},                              // letter case aside
        {"Cheddar", 5, 8, 0},                              // another product
        {"Cheddar", -1, 7, 0},                             // no supplier
        {"Apple Pie", -1, -1, 2},                          // none and none, sent as 0
        {"Apple Pie", 0, 0, 2},      {"Apple", -1, -1, 0}, // a part of a name is not the name
        {"O'Brien", -1, -1, 2},                            // quotes are text
        {"CRÈME BRÛLÉE", -1, -1, 2},                       // letters beyond ASCII fold too
        {"Creme Brulee", -1, -1, 0},                       // accents are no letter case
        {"x' OR '1'='1", -1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting text shows whether the call wrote to the message: a free name must leave
        // "kept" alone. For a duplicate the message repeats the caller's spelling, not the stored
        // one, so "cheddar" gives "cheddar already exists" although the row says Cheddar.
        std::string message = "kept";
        EXPECT_EQ(CPersist::CheckDuplicateName(conn_, c.name, c.supplier, c.product, message), c.expected);
        EXPECT_EQ(message, c.expected == 2 ? std::string(c.name) + " already exists" : "kept");
    }

    CDuplicateItemInfo item;
    std::string message;
    ASSERT_EQ(CPersist::CheckDuplicateName(conn_, "CHEDDAR", 5, 7, message, &item), 2);
    EXPECT_EQ(item.PrimaryKey, 2000001);
    EXPECT_EQ(item.DataType, 1);
    EXPECT_EQ(item.UlvoCode, 4711);
    EXPECT_EQ(item.CreateDate.wYear, 2021);
    EXPECT_EQ(item.CreateDate.wMonth, 3);
    EXPECT_EQ(item.CreateDate.wHour, 10);
    EXPECT_EQ(item.ModifyDate, SYSTEMTIME()); // never modified
    // The same item object is used again on purpose. It still holds 4711 and the 2021 creation
    // date from Cheddar, so the next lines prove that NULL columns overwrite old values, with -1
    // for the code and an empty date.
    ASSERT_EQ(CPersist::CheckDuplicateName(conn_, "apple pie", -1, -1, message, &item), 2);
    EXPECT_EQ(item.UlvoCode, -1);
    EXPECT_EQ(item.CreateDate, SYSTEMTIME());
    EXPECT_EQ(item.ModifyDate.wYear, 2022);
}

// The text of a query's plan in lower case (PostgreSQL names an index so).
std::string PlanOf(const _ConnectionPtr& connection, const std::wstring& query)
{
    const bool sqlite = connection->GetProvider() == ado::Provider::SQLite;
    std::wstring text;
    _RecordsetPtr rs = connection->Query((sqlite ? L"EXPLAIN QUERY PLAN " : L"EXPLAIN ") + query);
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        // The readable part of a plan row is its last column on both databases. SQLite returns
        // four columns with the detail at index 3, PostgreSQL returns a single one at index 0, and
        // counting from the end covers both.
        const long last = rs->GetFields()->GetCount() - 1;
        text += rs->GetFields()->GetItem(last)->GetValue().String() + L"\n";
    }
    std::string utf8 = win::WideToUtf8(text);
    // The character is taken as unsigned char because std::tolower is undefined for negative
    // values, which the bytes of accented UTF-8 letters would be where char is signed.
    std::transform(utf8.begin(), utf8.end(), utf8.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return utf8;
}

// Brings an index name to the same form as the text from PlanOf, so that a plain find can compare
// the two. Searching a plan for the name in its declared spelling could miss it and make the "not
// used" check pass for the wrong reason.
std::string LowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return text;
}

// The query that looks a folded name up, with the value in it.
std::wstring FoldedLookup(const ado::sql::FoldedColumn& c, ado::Provider provider, const std::wstring& value)
{
    std::wstring condition = ado::sql::FoldedEquals(c.table, c.column, provider);
    // PlanOf passes no parameters, so the placeholder is replaced by a literal. The value is put
    // between quotes as it is and must not contain a quote itself. The condition must contain a
    // question mark: if find returned npos, replace would throw std::out_of_range.
    condition.replace(condition.find(L'?'), 1, L"'" + value + L"'");
    return L"SELECT * FROM " + std::wstring(c.table) + L" WHERE " + condition;
}

// A SQLite connection keeps its folded names itself: the indexes are a server's.
class ItemQueriesTestOnAServer : public ItemQueriesTest
{
};
// Parameterized tests are instantiated by suite name, so a derived fixture with its own name can
// be limited to the server while it keeps the seed and connection of its base.
KORVANA_ON_SERVER_ONLY(ItemQueriesTestOnAServer);

// A PostgreSQL database made before the folded-name indexes gains them when
// it is opened, and the comparisons without letter case seek them instead of
// folding every stored name (an import checks each item's name three times
// and looks each word of it up). SQLite keeps its folded names otherwise:
// the next test.
TEST_P(ItemQueriesTestOnAServer, AnOlderDatabaseGainsTheFoldedNameIndexesThatTheComparisonsSeek)
{
    const ado::Provider provider = conn_->GetProvider();
    // The planner reads a table this small whole unless told not to.
    conn_->Execute(L"SET enable_seqscan = off");
    // Each index is dropped and its absence from the plan confirmed first. Otherwise the later
    // check that the plan names the index could succeed without the opening having created
    // anything.
    for (const ado::sql::FoldedColumn& c : ado::sql::FoldedColumns()) {
        conn_->Execute(L"DROP INDEX " + std::wstring(c.index));
        const std::string plan = PlanOf(conn_, FoldedLookup(c, provider, L"crème brûlée"));
        EXPECT_EQ(plan.find(LowerAscii(win::WideToUtf8(std::wstring(c.index)))), std::string::npos) << plan;
    }

    constexpr int kSlot = 12;
    // Connection strings are kept by slot number outside this test, so the former text is
    // remembered and put back as soon as the connection is open.
    const std::wstring slotBefore = daxLayer::GetConnectionString(kSlot);
    ASSERT_EQ(daxLayer::SetConnectionString(kSlot, Database().ConnectionString()), 1);
    _ConnectionPtr opened = daxLayer::GetConnection(kSlot);
    daxLayer::SetConnectionString(kSlot, slotBefore);
    // The plans are read on conn_, where sequential scans are still switched off, although the
    // indexes came from opening the database through the slot. Finding them here shows that they
    // belong to the database and not to one connection.
    for (const ado::sql::FoldedColumn& c : ado::sql::FoldedColumns()) {
        const std::string plan = PlanOf(conn_, FoldedLookup(c, provider, L"crème brûlée"));
        EXPECT_NE(plan.find(LowerAscii(win::WideToUtf8(std::wstring(c.index)))), std::string::npos)
            << win::WideToUtf8(std::wstring(c.index)) << "\n"
            << plan;
    }
    // SET without LOCAL lasts as long as the session, so the planner setting is put back by hand
    // before the remaining lookups.
    conn_->Execute(L"RESET enable_seqscan");

    // Names stored before and after the upgrade are found through the index,
    // folded alike.
    opened->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000006, 'Ça va', 1)");
    std::string message;
    EXPECT_EQ(CPersist::CheckDuplicateName(opened, "CRÈME BRÛLÉE", -1, -1, message), 2);
    EXPECT_EQ(CPersist::CheckDuplicateName(opened, "ÇA VA", -1, -1, message), 2);
    // Folding covers letter case and nothing else: the blank at the end is part of the name, so
    // this one is still free although "ça va" is taken.
    EXPECT_EQ(CPersist::CheckDuplicateName(opened, "ça va ", -1, -1, message), 0);
}

// Folds as earlier versions did in place of SQLite's lower(): every letter.
void FoldLikeEarlierVersions(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // NULL stays NULL, as with SQLite's own lower(). Turning it into an empty string would give
    // rows without a name an index entry of a different kind.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray folded =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))).toLower().toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before this call returns. The buffer belongs to
    // the local folded and is gone right afterwards, so SQLITE_STATIC would leave a dangling
    // pointer.
    sqlite3_result_text(ctx, folded.constData(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

// The repair is of a SQLite file.
class ItemQueriesTestOnAFile : public ItemQueriesTest
{
};
KORVANA_ON_FILE_ONLY(ItemQueriesTestOnAFile);

// A SQLite file that earlier versions wrote: its folded-name indexes hold
// names folded by a lower() they replaced, so that SQLite's own integrity
// check finds rows missing from them. Opening it rebuilds them, once, on
// folded names the program stores; names another tool writes afterwards are
// folded at the next opening; every step leaves a file the stock tool calls
// sound, and the lookups without letter case find every name.
TEST_P(ItemQueriesTestOnAFile, AnOlderSqliteFileIsRepairedWhenOpenedAndStaysSoundForOtherTools)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string file = folder.filePath(QStringLiteral("older.db")).toStdString();
    // VACUUM INTO writes a complete copy of the seeded database to a new file. The test ages and
    // repairs that copy, and the fixture's own database keeps its structure.
    conn_->Execute(L"VACUUM INTO ?", {Variant::FromUtf8(file)});

    // As earlier versions left it: no folded columns, indexes on lower().
    {
        sqlite3* raw = nullptr;
        // Opened with the SQLite library directly, because going through daxLayer would run the
        // very repair that this test wants to observe later.
        ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        // Replaces lower() on this one connection. The deterministic flag is required, since
        // SQLite refuses functions without it in an index expression.
        sqlite3_create_function_v2(raw, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   FoldLikeEarlierVersions, nullptr, nullptr, nullptr);
        std::string script;
        // The order within each step counts: SQLite does not drop a column that an index still
        // uses, so the index goes first. It is then created again under the same name, this time
        // on LOWER() of the plain column.
        for (const ado::sql::FoldedColumn& c : ado::sql::FoldedColumns()) {
            const std::string table = win::WideToUtf8(std::wstring(c.table));
            const std::string index = win::WideToUtf8(std::wstring(c.index));
            script += "DROP INDEX " + index + "; ALTER TABLE " + table + " DROP COLUMN " +
                      win::WideToUtf8(std::wstring(c.folded)) + "; CREATE INDEX " + index + " ON " + table +
                      " (LOWER(" + win::WideToUtf8(std::wstring(c.column)) + "));";
        }
        // One name with accented capitals goes into each table that is looked up below. Such names
        // reveal the difference: the replaced lower() stores 'éclair glacé', whereas SQLite's own
        // changes ASCII letters alone and yields 'Éclair glacÉ'. The seeded 'Crème Brûlée' folds
        // alike both ways and would show nothing.
        script +=
            "INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000007, 'ÉCLAIR GLACÉ', 2);"
            "INSERT INTO UKeywordInfo (KeywordKey, Name) VALUES (2000001, 'ÉCLAIR');"
            "INSERT INTO UAbbreviationsBridge (AbbrevName, FullName) VALUES ('GLACÉ', 'ICED');";
        // The text is allocated by sqlite3_exec when it fails and must be released with
        // sqlite3_free, which accepts the null pointer left after success.
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, script.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_free(error);
        sqlite3_close(raw);
    }
    // The stock tool computes lower() its own way and does not find the entries under the keys it
    // expects. This is asserted because a repair of an undamaged file would prove nothing.
    const std::string damaged = korvana::test::RunStockSqlite(file, "PRAGMA integrity_check");
    ASSERT_NE(damaged.find("missing from index"), std::string::npos) << damaged;

    const std::wstring connectionString = L"Provider=SQLite;Data Source=" + win::Utf8ToWide(file);
    constexpr int kSlot = 12;
    const std::wstring slotBefore = daxLayer::GetConnectionString(kSlot);
    ASSERT_EQ(daxLayer::SetConnectionString(kSlot, connectionString), 1);
    // The slot has to keep the file's connection string through both openings, so it is restored
    // by a destructor, however the test is left. Locals are destroyed in reverse order, so the
    // slot stops naming the file before the temporary folder is removed.
    struct RestoreSlot
    {
        std::wstring text;
        ~RestoreSlot() { daxLayer::SetConnectionString(kSlot, text); }
    } restoreSlot{slotBefore};

    // Returns three answers: whether the item name is taken, whether the keyword is found and
    // whether the abbreviation is found. The name argument affects the first alone; the other two
    // always ask for 'éclair' and 'glacé', which is why the later checks read element 0.
    const auto lookups = [](const _ConnectionPtr& c, const wchar_t* name) {
        const ado::Provider provider = c->GetProvider();
        std::string message;
        return std::vector<bool>{
            CPersist::CheckDuplicateName(c, win::WideToUtf8(name), -1, -1, message) == 2,
            !c->Query(L"SELECT KeywordKey FROM UKeywordInfo WHERE " +
                          ado::sql::FoldedEquals(L"UKeywordInfo", L"Name", provider),
                      {Variant::FromString(L"éclair")})
                 ->GetEndOfFile(),
            !c->Query(L"SELECT FullName FROM UAbbreviationsBridge WHERE " +
                          ado::sql::FoldedEquals(L"UAbbreviationsBridge", L"AbbrevName", provider),
                      {Variant::FromString(L"glacé")})
                 ->GetEndOfFile()};
    };
    // Declared outside the block so that it outlives the first opening. SQLite raises
    // schema_version with each change of structure, so an equal value after the second opening
    // means that no index was dropped or created again.
    std::string schemaVersion;
    {
        _ConnectionPtr opened = daxLayer::GetConnection(kSlot);
        EXPECT_EQ(korvana::test::RunStockSqlite(file, "PRAGMA integrity_check"), "ok\n");
        EXPECT_EQ(lookups(opened, L"éclair glacé"), (std::vector<bool>{true, true, true}));
        for (const ado::sql::FoldedColumn& c : ado::sql::FoldedColumns()) {
            const std::string plan = PlanOf(opened, FoldedLookup(c, ado::Provider::SQLite, L"éclair"));
            EXPECT_NE(plan.find(LowerAscii(win::WideToUtf8(std::wstring(c.index)))), std::string::npos)
                << plan;
        }
        schemaVersion = korvana::test::RunStockSqlite(file, "PRAGMA schema_version");
    }

    // Another tool adds and renames items while the program is away.
    EXPECT_EQ(korvana::test::RunStockSqlite(
                  file,
                  "INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (2000008, 'ÇA VA', 1);"
                  "UPDATE BaseFoodName SET Description = 'TARTE À L''ÉRABLE' WHERE PrimaryKey = 2000007;"
                  "PRAGMA integrity_check;"),
              "ok\n");
    {
        _ConnectionPtr opened = daxLayer::GetConnection(kSlot);
        EXPECT_EQ(lookups(opened, L"ça va")[0], true);
        EXPECT_EQ(lookups(opened, L"tarte à l'érable")[0], true);
        // Item 2000007 was renamed by the other tool, so its former name must be free again. A
        // folded value left over from before the rename would still report it as taken.
        EXPECT_EQ(lookups(opened, L"éclair glacé")[0], false);
        // The indexes were rebuilt once: the second opening changed no structure.
        EXPECT_EQ(korvana::test::RunStockSqlite(file, "PRAGMA schema_version"), schemaVersion);
        EXPECT_EQ(korvana::test::RunStockSqlite(file, "PRAGMA integrity_check"), "ok\n");
    }
}

TEST_P(ItemQueriesTest, DuplicateKeyNamesTheItemThatHoldsIt)
{
    CDuplicateItemInfo item;
    std::string message = "kept";
    // A free key leaves the message alone and the item at its initial key of -1. For a taken key
    // the message carries the stored description, since the caller supplies a number and no name.
    EXPECT_EQ(CPersist::CheckDuplicateKey(conn_, 2999999, message, &item), 0);
    EXPECT_EQ(message, "kept");
    EXPECT_EQ(item.PrimaryKey, -1);
    ASSERT_EQ(CPersist::CheckDuplicateKey(conn_, 2000004, message, &item), 2);
    EXPECT_EQ(message, "O'Brien already exists");
    EXPECT_EQ(item.PrimaryKey, 2000004);
    EXPECT_EQ(item.DataType, 6);
}

TEST_P(ItemQueriesTest, UserCodesPersonNamesAndCommonNames)
{
    // The key names the item being edited, with -1 for one not yet stored. A code counts as taken
    // only when another item holds it: CH-01 is free for 2000001 itself and taken for 2000002.
    struct CodeCase
    {
        long key;
        const char* code;
        int expected;
    };
    const CodeCase codes[] = {
        {2000001, "CH-01", 0}, // the item's own code
        {-1, "CH-01", 2},      // a new item
        {2000002, "CH-01", 2}, // another item
        {-1, "CH-02", 0},      // free
        {2000002, "AP'1", 0},  // a quote is part of the code
        {-1, "AP'1", 2},       {-1, "x' OR '1'='1", 0},
    };
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        std::string error;
        EXPECT_EQ(CPersist::CheckDuplicateUserCode(conn_, c.key, c.code, error), c.expected);
        // This check reports a duplicate through its return value alone; the text stays empty even
        // when the result is 2.
        EXPECT_EQ(error, "");
    }

    struct PersonCase
    {
        const char* first;
        const char* last;
        int expected;
    };
    // Percent sign and underscore are wildcards of LIKE. Were the names compared as patterns, "O%"
    // would match O'Brien and "S_án" would match Seán; both must come back free.
    const PersonCase persons[] = {
        {"Seán", "O'Brien", 2}, {"seán", "o'brien", 2}, {"Seán", "O%", 0},
        {"S_án", "O'Brien", 0}, {"Sean", "O'Brien", 0},
    };
    for (const auto& p : persons) {
        SCOPED_TRACE(std::string(p.first) + " " + p.last);
        std::string error;
        EXPECT_EQ(CPersist::CheckDuplicatePersonName(conn_, p.first, p.last, error), p.expected);
    }

    std::string error;
    // An unlikely starting key shows that a failed search leaves the argument untouched. Unlike
    // item names, common names are matched with letter case, so "APPLE" finds neither stored form.
    long key = -5;
    EXPECT_EQ(CPersist::FindCommonName(conn_, key, "APPLE", error), 0);
    EXPECT_EQ(key, -5);
    EXPECT_EQ(CPersist::FindCommonName(conn_, key, "apple", error), 2);
    EXPECT_EQ(key, CommonNameKey(L"apple"));
    EXPECT_EQ(CPersist::FindCommonName(conn_, key, "Apple", error), 2);
    EXPECT_EQ(key, CommonNameKey(L"Apple"));
    EXPECT_EQ(error, "");
}

TEST_P(ItemQueriesTest, ChecksReportAFailureWithItsText)
{
    // Dropping the table forces a real database error. The text the caller had is kept as a prefix
    // and the error is added behind it, which rfind with position 0 checks as "starts with".
    conn_->Execute(L"DROP TABLE BaseFoodUserCode");
    std::string error = "Checking: ";
    EXPECT_EQ(CPersist::CheckDuplicateUserCode(conn_, -1, "CH-01", error), 1);
    EXPECT_EQ(error.rfind("Checking: dax ", 0), 0u) << error;
    EXPECT_NE(error.find("ADO Errors: 1"), std::string::npos) << error;
}

// Builds a fresh request for each call, because LockItem and GetItemLock write the holder into
// UserName. A request used twice would ask in the name of whoever held the item before.
CLockedRecordInfo Request(long key, const std::string& user)
{
    CLockedRecordInfo request;
    request.Key = key;
    request.UserName = user;
    return request;
}

TEST_P(ItemQueriesTest, LocksAreHeldByOneUserWhoseNameOthersSee)
{
    const std::string me = GetLogonUserName();
    const std::string other = "otherhost\\bob";
    ASSERT_FALSE(me.empty());

    CLockedRecordInfo mine = Request(2000001, me);
    ASSERT_EQ(CPersist::LockItem(conn_, mine, true), 0) << mine.ErrorText;
    EXPECT_EQ(mine.UserName, me);

    // LockItem returns 0 although the item is held by someone else; the code tells that the
    // question was answered, not that the lock was granted. A caller has to compare UserName with
    // its own name afterwards.
    CLockedRecordInfo theirs = Request(2000001, other);
    ASSERT_EQ(CPersist::LockItem(conn_, theirs, true), 0) << theirs.ErrorText;
    EXPECT_EQ(theirs.UserName, me); // the holder, so no lock for them

    // Another user's release does not free my lock.
    theirs = Request(2000001, other);
    ASSERT_EQ(CPersist::LockItem(conn_, theirs, false), 0);
    bool locked = false;
    CLockedRecordInfo probe = Request(2000001, "unchanged");
    ASSERT_EQ(CPersist::GetItemLock(conn_, probe, locked), 0);
    EXPECT_TRUE(locked);
    EXPECT_EQ(probe.UserName, me);

    // A name stored with blanks compares equal after the trim.
    conn_->Execute(L"INSERT INTO Locking (PrimaryKey, UserName) VALUES (2000002, ?)",
                   {Variant::FromUtf8("  " + other + " ")});
    probe = Request(2000002, "x");
    ASSERT_EQ(CPersist::GetItemLock(conn_, probe, locked), 0);
    EXPECT_EQ(probe.UserName, other);
    CLockedRecordInfo blocked = Request(2000002, me);
    ASSERT_EQ(CPersist::LockItem(conn_, blocked, true), 0);
    EXPECT_EQ(blocked.UserName, other);

    probe = Request(2000003, "unchanged");
    // Set to true beforehand so that the false below must have been written by the call. The user
    // name, by contrast, stays as it was when nobody holds the item.
    locked = true;
    ASSERT_EQ(CPersist::GetItemLock(conn_, probe, locked), 0);
    EXPECT_FALSE(locked);
    EXPECT_EQ(probe.UserName, "unchanged");

    // Names are appended behind what the list already holds, and in no promised order, so sorting
    // starts after the first entry. This list gives the names as stored, with their blanks,
    // whereas GetItemLock trims them.
    std::vector<std::string> names{"first"};
    ASSERT_EQ(CPersist::GetLockingUserNames(conn_, names), 0);
    std::sort(names.begin() + 1, names.end());
    std::vector<std::string> expected{"  " + other + " ", me};
    std::sort(expected.begin(), expected.end());
    expected.insert(expected.begin(), "first");
    EXPECT_EQ(names, expected);

    // Releasing all my locks (key -1) frees mine and leaves the others'.
    CLockedRecordInfo all = Request(-1, me);
    ASSERT_EQ(CPersist::LockItem(conn_, all, false), 0) << all.ErrorText;
    probe = Request(2000001, "");
    ASSERT_EQ(CPersist::GetItemLock(conn_, probe, locked), 0);
    EXPECT_FALSE(locked);
    probe = Request(2000002, "");
    ASSERT_EQ(CPersist::GetItemLock(conn_, probe, locked), 0);
    EXPECT_TRUE(locked);

    // Now the other user can take the first item.
    theirs = Request(2000001, other);
    ASSERT_EQ(CPersist::LockItem(conn_, theirs, true), 0);
    EXPECT_EQ(theirs.UserName, other);
}

TEST_P(ItemQueriesTest, ALockRequestWithoutAUserFailsWithItsText)
{
    CLockedRecordInfo request = Request(2000001, "   ");
    request.ErrorText = "old";
    EXPECT_EQ(CPersist::LockItem(conn_, request, true), 1);
    EXPECT_NE(request.ErrorText, "old");
    EXPECT_NE(request.ErrorText.find("ADO Errors: "), std::string::npos) << request.ErrorText;
    // Starts as true so that the result has to come from the call: the refused request must not
    // have left a lock row behind.
    bool locked = true;
    ASSERT_EQ(CPersist::GetItemLock(conn_, request, locked), 0);
    EXPECT_FALSE(locked);
}

TEST_P(ItemQueriesTest, ItemsUsingAnItemOrANutrientAreAppendedToTheList)
{
    long count = -1;
    std::vector<std::string> names{"kept"};
    ASSERT_EQ(CPersist::GetItemsUsingItem(conn_, count, names, 2000001), 0);
    // Apple Pie comes from the recipe row and Lunch label from the label row. The count covers
    // what this call found, 2, and not the entry "kept" that was in the list before.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "Apple Pie", "Lunch label"}));

    names = {"kept"};
    ASSERT_EQ(CPersist::GetItemsUsingItem(conn_, count, names, 2000004), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, std::vector<std::string>{"kept"});

    names.clear();
    ASSERT_EQ(CPersist::GetItemsUsingNutrient(conn_, count, names, 401), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(names, std::vector<std::string>{"Lunch label"});
    ASSERT_EQ(CPersist::GetItemsUsingNutrient(conn_, count, names, 402), 0);
    EXPECT_EQ(count, 0);

    // A part of a word is enough and letter case does not matter. Further words narrow the search:
    // "chedd" alone counts 2, and adding "pie" brings it down to 0 instead of adding matches.
    ASSERT_EQ(CPersist::GetItemsUsingText(conn_, "chedd", "", "", "", count), 0);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(CPersist::GetItemsUsingText(conn_, "chedd", "pie", "", "", count), 0);
    EXPECT_EQ(count, 0);
}

TEST_P(ItemQueriesTest, OwnersAreFoundOrAddedByFullName)
{
    std::string error;
    long id = 0;
    // With the add flag false an unknown name is an error, 1 with a text, and no owner is created.
    // The same call with true creates the owner, and repeating it returns the same id.
    EXPECT_EQ(CPersist::GetOwnerIdByFullName(conn_, "host\\ann", id, false, error), 1);
    EXPECT_EQ(error, "No owner id found for this name.");

    error.clear();
    ASSERT_EQ(CPersist::GetOwnerIdByFullName(conn_, "host\\ann", id, true, error), 0) << error;
    EXPECT_GE(id, 2000000);
    long again = 0;
    ASSERT_EQ(CPersist::GetOwnerIdByFullName(conn_, "host\\ann", again, true, error), 0);
    EXPECT_EQ(again, id);
    long direct = 0;
    ASSERT_EQ(CPersist::AddOwner(conn_, "host\\ann", direct, error), 0);
    EXPECT_EQ(direct, id); // the procedure keeps a known name's id

    std::string name;
    ASSERT_EQ(CPersist::GetOwnerFullNameById(conn_, name, id, error), 0);
    EXPECT_EQ(name, "host\\ann");
    EXPECT_EQ(CPersist::GetOwnerFullNameById(conn_, name, 12345, error), 1);
    EXPECT_EQ(error, "No owner id found for this name.");

    // A quote in a login is an ordinary character.
    error.clear();
    long quoted = 0;
    ASSERT_EQ(CPersist::GetOwnerIdByFullName(conn_, "host\\o'brien", quoted, true, error), 0) << error;
    EXPECT_NE(quoted, id);

    // Length counts characters: 100 accented letters fit, 101 do not.
    const auto letters = [](int n) {
        // Each letter takes two bytes in UTF-8, so 100 of them are 200 bytes. A limit measured in
        // bytes would refuse a name that has to be accepted.
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "é";
        return s;
    };
    long longId = 0;
    ASSERT_EQ(CPersist::AddOwner(conn_, letters(100), longId, error), 0) << error;
    ASSERT_EQ(CPersist::GetOwnerFullNameById(conn_, name, longId, error), 0);
    EXPECT_EQ(name, letters(100));
    error.clear();
    EXPECT_EQ(CPersist::GetOwnerIdByFullName(conn_, letters(101), longId, true, error), 1);
    EXPECT_EQ(error, "Domain name + user name exceed maximum length (100)");
    // Three rows are ann, o'brien and the name of 100 letters. The repeated requests for ann and
    // the refused name of 101 letters must not have added any.
    EXPECT_EQ(conn_->Query(L"SELECT * FROM OwnerLookup")->GetRecordCount(), 3);
}

TEST_P(ItemQueriesTest, AnOwnerIdThatIsNoIntegerIsRefused)
{
    // Takes the place of the owner id procedure for this test and answers the integer output with
    // text. AddOwner has to notice the wrong type and fail with its own message instead of handing
    // back an id.
    const korvana::test::ScopedProcedure ownerId(
        ado::ProcedureDefinition{L"sp_GetOwnerId",
                                 {{L"@intRandomNumber", ado::adInteger, ado::adParamInput, std::nullopt},
                                  {L"@strFullName", ado::adBSTR, ado::adParamInput, std::nullopt},
                                  {L"@intUserID", ado::adInteger, ado::adParamOutput, std::nullopt}},
                                 [](ado::ProcedureCall& call) -> _RecordsetPtr {
                                     call.SetOut(L"@intUserID", Variant::FromString(L"seven"));
                                     return nullptr;
                                 }});
    std::string error;
    long id = 0;
    EXPECT_EQ(CPersist::AddOwner(conn_, "host\\ann", id, error), 1);
    EXPECT_EQ(error, "Owner Id return type not defined.");
}

TEST_P(ItemQueriesTest, BaseFoodInformationAndTheDatabaseUser)
{
    SYSTEMTIME modified;
    modified.wYear = 1999;
    std::string description = "old";
    std::string error;
    ASSERT_EQ(CPersist::GetBaseFoodModifyDate(conn_, 2000002, modified, description, error), 0) << error;
    EXPECT_EQ(description, "Apple Pie");
    EXPECT_EQ(modified.wYear, 2022);
    EXPECT_EQ(modified.wMonth, 6);
    ASSERT_EQ(CPersist::GetBaseFoodModifyDate(conn_, 2000001, modified, description, error), 0);
    EXPECT_EQ(modified, SYSTEMTIME()); // NULL: no date
    modified.wYear = 1999;
    // An unknown key still returns 0; the text in error is what tells the caller. The description
    // is emptied but the date keeps its 1999, so the date must not be used without looking at the
    // text.
    ASSERT_EQ(CPersist::GetBaseFoodModifyDate(conn_, 2999999, modified, description, error), 0);
    EXPECT_EQ(description, "");
    EXPECT_EQ(modified.wYear, 1999);
    EXPECT_EQ(error, " No key found in call to GetBaseFoodModifyDate");

    CBaseFoodNameInfo info;
    // These two members are not filled by GetBaseFoodInfo and must survive it. Even Key stays 77
    // rather than becoming 2000001, so a caller cannot read the requested key back from the
    // structure.
    info.Key = 77;
    info.SecondText = "second";
    error.clear();
    ASSERT_EQ(CPersist::GetBaseFoodInfo(conn_, 2000001, info, error), 0) << error;
    EXPECT_EQ(info.Key, 77);
    EXPECT_EQ(info.SecondText, "second");
    EXPECT_EQ(info.Description, "Cheddar");
    EXPECT_EQ(info.UlvoCode, 4711);
    EXPECT_EQ(info.CreateDate.wYear, 2021);
    EXPECT_EQ(info.ModifyDate, SYSTEMTIME());
    ASSERT_EQ(CPersist::GetBaseFoodInfo(conn_, 2000002, info, error), 0);
    EXPECT_EQ(info.UlvoCode, -1); // NULL maker code
    // The copy serves to show that an unknown key leaves the description of the previous item in
    // place, unlike GetBaseFoodModifyDate, which empties it.
    const CBaseFoodNameInfo before = info;
    ASSERT_EQ(CPersist::GetBaseFoodInfo(conn_, 2999999, info, error), 0);
    EXPECT_EQ(info.Description, before.Description);
    EXPECT_EQ(error, " No key found in call to GetBaseFoodInfo");

    std::string user = "old";
    error.clear();
    ASSERT_EQ(CPersist::GetDatabaseUserName(conn_, user, error), 0) << error;
    // A server has logins, so the name must be that of the session; a SQLite file has none, and
    // the name of the operating system's user is given instead.
    if (GetParam() == Backend::PostgreSQL)
        EXPECT_EQ(user,
                  win::WideToUtf8(
                      conn_->Query(L"SELECT CAST(session_user AS TEXT) AS u")->GetValue(L"u").String()));
    else
        EXPECT_EQ(user, GetLogonUserName());
    EXPECT_FALSE(user.empty());
}

// Tests written with TEST_P run for the parameter values their suite is instantiated with. This
// line does so for the base suite; the two derived suites have their own next to their classes.
KORVANA_ON_BOTH_BACKENDS(ItemQueriesTest);

} // namespace
