// Building a database on both backends: the schema loads, every reference
// file arrives complete and typed, and a failed build leaves nothing behind.

#include "database/CsvReader.h"
#include "database/DatabaseBuilder.h"
#include "database/SchemaCatalogue.h"
#include "tests/database/DatabaseTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>

using namespace korvana::db;
using korvana::test::BackendTest;
using korvana::test::Count;
using korvana::test::DataFolderCopy;
using korvana::test::Number;
using korvana::test::Text;

namespace {

class DatabaseBuild : public BackendTest
{
};

// Data rows of a reference file (records after the header).
long long FileRows(const std::string& table)
{
    // Counting parsed records instead of line breaks keeps comments, blank lines and breaks inside
    // quotes out of the total. The file must have a header, which the subtraction takes off.
    return static_cast<long long>(
        ParseCsv(ReadTextFile(DataDirectory() / "refdata" / (table + ".csv"))).size() - 1);
}

TEST_P(DatabaseBuild, CreatesEveryTableAndLoadsEveryReferenceFile)
{
    _ConnectionPtr c = Connect();
    std::vector<std::string> steps;
    BuildDatabase(c, [&](const std::string& s) { steps.push_back(s); });
    EXPECT_GE(steps.size(), 3u);

    const SchemaCatalogue schema = SchemaCatalogue::FromScript(ReadTextFile(DataDirectory() / "schema.sql"));
    EXPECT_GT(schema.Tables().size(), 80u);
    // Counting the rows doubles as the existence test, since a query on an unknown table fails.
    for (const SchemaTable& t : schema.Tables())
        EXPECT_NO_THROW(Count(c, win::Utf8ToWide(t.name))) << t.name;
    // Views are queried as well because SQLite accepts a CREATE VIEW whose body names missing
    // columns and reports them only when the view is read.
    for (const std::string& view : schema.ViewNames())
        EXPECT_NO_THROW(Count(c, win::Utf8ToWide(view))) << view;

    const auto tables = ReadManifest(DataDirectory() / "refdata" / "manifest.txt");
    EXPECT_GE(tables.size(), 14u);
    // The food import adds measures (keys from 1000) and food groups (51 to 99).
    const std::map<std::string, std::wstring> referenceRows = {
        {"UMeasureInfo", L"MeasureKey < 1000"},
        {"UBaseFoodGroupInfo", L"GroupKey NOT BETWEEN 51 AND 99"},
        {"UBaseFoodGroupTree", L"ChildKey NOT BETWEEN 51 AND 99"},
    };
    for (const std::string& table : tables) {
        // A table without an entry above gets an empty condition and is counted whole, so a build
        // step that adds rows to another reference table needs a new entry here, or the count will
        // exceed that of the file.
        const auto where = referenceRows.find(table);
        EXPECT_EQ(Count(c, win::Utf8ToWide(table), where == referenceRows.end() ? L"" : where->second),
                  FileRows(table))
            << table;
    }
}

TEST_P(DatabaseBuild, ReferenceValuesArriveWithTheirColumnTypes)
{
    _ConnectionPtr c = Connect();
    BuildDatabase(c);

    _RecordsetPtr m = c->Query(L"SELECT * FROM UMeasureInfo WHERE MeasureKey = 7");
    ASSERT_EQ(m->GetRecordCount(), 1);
    // The type is checked apart from the value: SQLite does not hold a column to its declared
    // integer width, so a right number alone would not show that the declared type came through.
    EXPECT_EQ(m->GetValue(L"Type").Type(), ado::VT_I2);
    EXPECT_EQ(m->GetValue(L"Type").I2(), 1);
    EXPECT_EQ(m->GetValue(L"ConversionFactor").Type(), ado::VT_R8);
    // Compared exactly, with no tolerance: the number must pass from the file through the database
    // and back without losing a digit.
    EXPECT_EQ(m->GetValue(L"ConversionFactor").R8(), 453.59237);
    EXPECT_EQ(Text(m->GetValue(L"AbbreviatedName")), "lb");

    _RecordsetPtr n = c->Query(L"SELECT * FROM UNutrientInfo WHERE NutrientKey = 129");
    ASSERT_EQ(n->GetRecordCount(), 1);
    EXPECT_EQ(n->GetValue(L"IsCalculated").Type(), ado::VT_BOOL);
    // The raw number is compared with VARIANT_TRUE itself, so some other nonzero value in the
    // column would fail here.
    EXPECT_EQ(n->GetValue(L"IsCalculated").BoolRaw(), ado::VARIANT_TRUE);
    EXPECT_EQ(n->GetValue(L"IsUserCreated").BoolRaw(), ado::VARIANT_FALSE);
    EXPECT_EQ(n->GetValue(L"PrimaryGroup").Type(), ado::VT_I4);
    // An empty unit is NULL, a missing value that reads as the caller's default.
    EXPECT_TRUE(c->Query(L"SELECT UnitOfMeasure FROM UNutrientInfo WHERE NutrientKey = 1012")
                    ->GetValue(L"UnitOfMeasure")
                    .IsNull());

    EXPECT_EQ(
        c->Query(L"SELECT GenderKey FROM UGenderInfo WHERE Name = 'Female'")->GetValue(L"GenderKey").Type(),
        ado::VT_I2);
    _RecordsetPtr s = c->Query(L"SELECT * FROM USecurity");
    ASSERT_EQ(s->GetRecordCount(), 1);
    EXPECT_EQ(s->GetValue(L"DefaultAccessLevel").Type(), ado::VT_I2);
    EXPECT_EQ(s->GetValue(L"DefaultAccessLevel").I2(), 2);
    EXPECT_EQ(s->GetValue(L"IsEnabled").BoolRaw(), ado::VARIANT_FALSE);

    // The single row draws on two sources: the reference file gives the structure columns, and the
    // food import fills in NutrientVersion.
    _RecordsetPtr v = c->Query(L"SELECT * FROM UDatabaseVersion");
    ASSERT_EQ(v->GetRecordCount(), 1);
    EXPECT_EQ(Text(v->GetValue(L"StructureVersion")), "9.4.0");
    EXPECT_EQ(v->GetValue(L"StructureDate").Type(), ado::VT_DATE);
    EXPECT_EQ(Text(v->GetValue(L"NutrientVersion")), "USDA SR28"); // set by the food import

    // Non-ASCII texts survive the round trip.
    EXPECT_EQ(
        Text(c->Query(L"SELECT Description FROM UAllergenText WHERE GroupKey = 402 AND LanguageEnum = 2")
                 ->GetValue(L"Description")),
        "Œufs");
}

TEST_P(DatabaseBuild, RefusesADatabaseThatAlreadyHoldsTables)
{
    _ConnectionPtr c = Connect();
    BuildDatabase(c);
    const long long measures = Count(c, L"UMeasureInfo");
    try {
        BuildDatabase(c);
        FAIL() << "built twice";
    } catch (const BuildError& e) {
        // A BuildError can have many causes; the text shows that this one came from the check for
        // existing tables and not from, say, a duplicate key halfway through loading.
        EXPECT_NE(std::string(e.what()).find("not empty"), std::string::npos) << e.what();
    }
    // The same count as before the second call shows that the refusal neither added rows nor
    // removed the first build's data.
    EXPECT_EQ(Count(c, L"UMeasureInfo"), measures);
}

TEST_P(DatabaseBuild, AFailedBuildLeavesNoTable)
{
    // The broken file goes into a copy of the data folder, which the build reads through its third
    // argument.
    DataFolderCopy data;
    // The last file of the manifest breaks, after everything else has loaded.
    data.Write("refdata/UDatabaseVersion.csv", "StructureVersion,StructureDate,Source\n9.4.0,not a date,x\n");
    _ConnectionPtr c = Connect();
    try {
        BuildDatabase(c, {}, data.Path());
        FAIL() << "a broken file was loaded";
    } catch (const BuildError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("UDatabaseVersion.csv line 2, column StructureDate"), std::string::npos) << text;
    }
    // The query below runs on the same connection and would see uncommitted work too, so the level
    // must be back at 0 for its result to describe what the failed build really left.
    EXPECT_EQ(c->TransactionLevel(), 0);
    // Each backend lists its tables in a different place. The filter on type leaves indexes and
    // views out for SQLite, and current_schema() leaves out the system tables of the other
    // backend.
    const std::wstring tables = c->GetProvider() == ado::Provider::SQLite
                                    ? L"sqlite_master WHERE type = 'table'"
                                    : L"information_schema.tables WHERE table_schema = current_schema()";
    // The alias N is needed because GetValue looks a column up by name, and backends name a bare
    // COUNT(*) differently.
    EXPECT_EQ(korvana::test::Number(c->Query(L"SELECT COUNT(*) AS N FROM " + tables)->GetValue(L"N")), 0);
}

// TEST_P cases run only for the parameters their suite is instantiated with, so this line is what
// puts the cases above on each backend.
KORVANA_ON_BOTH_BACKENDS(DatabaseBuild);

// Faults in a data file are reported with the file, the line and what is
// wrong, and stop the build.
TEST(ReferenceFiles, ReportFaultsWithFileAndLine)
{
    const struct
    {
        const char* file;
        const char* text;
        const char* message;
    } cases[] = {
        {"UGenderInfo.csv", "GenderKey,Name,Colour\n0,Male,red\n",
         "the table UGenderInfo has no column Colour"},
        {"UGenderInfo.csv", "GenderKey,Name\n40000,Male\n",
         "line 2, column GenderKey: \"40000\" is out of the range"},
        {"UGenderInfo.csv", "GenderKey,Name\n0\n", "line 2: 1 fields where the header has 2"},
        {"UGenderInfo.csv", "GenderKey,Name\n0,\"Male\n",
         "UGenderInfo.csv line 2: a quoted field is not closed"},
        {"UGenderInfo.csv", "GenderKey,GenderKey\n0,1\n", "the column GenderKey appears twice"},
        {"UGenderInfo.csv", "GenderKey,Name\n0,Male\n0,Female\n", "UGenderInfo.csv line 3:"},
        {"USecurity.csv", "RowId,IsEnabled\n1,FALSE\n", "RowId is numbered by the database"},
        {"USecurity.csv", "IsEnabled,DefaultAccessLevel\nmaybe,2\n", "\"maybe\" is not TRUE or FALSE"},
        {"UMeasureInfo.csv", "MeasureKey,Name,ConversionFactor\n1,x,1,5\n",
         "4 fields where the header has 3"},
        {"UMeasureInfo.csv", "MeasureKey,Name,ConversionFactor\n1,x,1.5.2\n", "\"1.5.2\" is not a number"},
        {"manifest.txt", "UGenderInfo\nNoSuchTable\n", "names the table NoSuchTable"},
    };
    for (const auto& c : cases) {
        // Folder and database are made anew for each case: a fault written for one must not reach
        // the next, and BuildDatabase refuses a database that already holds tables.
        DataFolderCopy data;
        data.Write(std::string("refdata/") + c.file, c.text);
        korvana::test::TestDatabase db(korvana::test::Backend::SQLite);
        _ConnectionPtr connection = db.Connect();
        try {
            BuildDatabase(connection, {}, data.Path());
            // ADD_FAILURE records the failure and lets the loop go on, where FAIL would leave the
            // test and hide the remaining cases.
            ADD_FAILURE() << "accepted " << c.file << ": " << c.text;
        } catch (const BuildError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << "expected \"" << c.message << "\" in: " << e.what();
        }
    }
}

TEST(ReferenceFiles, ConvertTextsByTheDeclaredType)
{
    // The second pair of braces in these calls holds the field's text and then whether it was
    // quoted.
    const SchemaColumn flag{"F", "BOOLEAN"};
    EXPECT_EQ(ValueForColumn(flag, {"true", false}).BoolRaw(), ado::VARIANT_TRUE);
    EXPECT_EQ(ValueForColumn(flag, {"0", false}).BoolRaw(), ado::VARIANT_FALSE);
    // An empty flag becomes NULL and not FALSE, so a missing answer stays distinct from a negative
    // one.
    EXPECT_TRUE(ValueForColumn(flag, {"", false}).IsNull());

    const SchemaColumn text{"T", "TEXT"};
    // For text, quoting decides: a bare empty field is NULL, while a quoted one is a string of
    // length zero. Blanks around a text are kept.
    EXPECT_TRUE(ValueForColumn(text, {"", false}).IsNull());
    EXPECT_EQ(ValueForColumn(text, {"", true}).Type(), ado::VT_BSTR);
    EXPECT_EQ(ValueForColumn(text, {" a ", false}).String(), L" a ");

    // The lowest 32-bit value is accepted, and 2147483648, one past the highest, is refused
    // instead of wrapping round. "12abc" fails because the whole text has to be a number, not just
    // its start.
    EXPECT_EQ(ValueForColumn({"I", "INTEGER"}, {"-2147483648", false}).I4(), -2147483648LL);
    EXPECT_THROW(ValueForColumn({"I", "INTEGER"}, {"2147483648", false}), std::runtime_error);
    EXPECT_THROW(ValueForColumn({"I", "INTEGER"}, {"12abc", false}), std::runtime_error);
    EXPECT_EQ(ValueForColumn({"D", "FLOAT"}, {"0.000001", false}).R8(), 1e-6);
    EXPECT_EQ(ValueForColumn({"D", "FLOAT"}, {"4.92892159375", false}).R8(), 4.92892159375);

    const SchemaColumn date{"W", "TIMESTAMP"};
    // Dates are days counted from 30 December 1899, with the time as a fraction. 1 January 1900 is
    // therefore day 2, and 18:00 adds 18/24 = 0.75, which gives 2.75.
    EXPECT_EQ(ValueForColumn(date, {"2000-01-01", false}).Date(), 36526.0);
    EXPECT_EQ(ValueForColumn(date, {"1900-01-01 18:00", false}).Date(), 2.75);
    // A day the month does not have is an error and does not roll over into March; text left over
    // after a valid date is refused too.
    EXPECT_THROW(ValueForColumn(date, {"2000-02-30", false}), std::runtime_error);
    EXPECT_THROW(ValueForColumn(date, {"2000-01-01x", false}), std::runtime_error);
}

} // namespace
