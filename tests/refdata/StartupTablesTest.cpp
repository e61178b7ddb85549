#include "refdata/lookups/StartupTables.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using korvana::test::BackendTest;

namespace {

const wchar_t* const kReportTables[] = {L"ReportHeader",         L"ReportDetails",  L"ReportDocumentRecipe",
                                        L"ReportDocumentPerson", L"ReportAnalysis", L"ReportLabel",
                                        L"ReportImage"};

class StartupTablesTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        CPersist::RegisterDatabaseProcedures();
        conn_ = Connect();
    }
    void TearDown() override
    {
        conn_.reset();
        BackendTest::TearDown();
    }
    void FillReportRows(long owner)
    {
        const auto o = ado::Variant::FromI4(owner);
        const auto k = ado::Variant::FromI4(5002);
        conn_->Execute(
            L"INSERT INTO ReportHeader (ReportKey, OwnerId, ColumnCount, Col1, Col160, Col160_type) "
            L"VALUES (?, ?, 161, 'Name', 'Zinc', 0)",
            {k, o});
        conn_->Execute(
            L"INSERT INTO ReportDetails (ReportKey, OwnerId, RowType, RowOrder, Item, Component, Col1, "
            L"Col160) VALUES (?, ?, 1, 1, 'Soup', 'Carrots', '2', '0.4')",
            {k, o});
        conn_->Execute(L"INSERT INTO ReportDocumentRecipe (ReportKey, OwnerId, Name) VALUES (?, ?, 'Soup')",
                       {k, o});
        conn_->Execute(
            L"INSERT INTO ReportDocumentPerson (ReportKey, OwnerId, Name, GenderKey) VALUES (?, ?, 'Ann', "
            L"2)",
            {k, o});
        conn_->Execute(
            L"INSERT INTO ReportAnalysis (ReportKey, OwnerId, Description, NutrientKey) VALUES (?, ?, "
            L"'Protein', 1)",
            {k, o});
        conn_->Execute(L"INSERT INTO ReportLabel (ReportKey, OwnerId, Notes) VALUES (?, ?, 'n')", {k, o});
        conn_->Execute(L"INSERT INTO ReportImage (ReportKey, OwnerId, ImageEnum) VALUES (?, ?, 1)", {k, o});
    }
    long Rows(const wchar_t* table, long owner)
    {
        return conn_
            ->Query(std::wstring(L"SELECT * FROM ") + table + L" WHERE OwnerId = ?",
                    {ado::Variant::FromI4(owner)})
            ->GetRecordCount();
    }
    _ConnectionPtr conn_;
};

TEST_P(StartupTablesTest, ClearingRemovesOnlyTheOwnersReportRows)
{
    Database().LoadSchema();
    FillReportRows(7);
    FillReportRows(8);
    std::string error;
    ASSERT_TRUE(vdk::ClearReportTables(conn_, error, 7)) << error;
    for (const wchar_t* table : kReportTables) {
        SCOPED_TRACE(std::string(table, table + std::wcslen(table)));
        EXPECT_EQ(Rows(table, 7), 0);
        EXPECT_EQ(Rows(table, 8), 1);
    }
    // An owner without rows is no failure.
    EXPECT_TRUE(vdk::ClearReportTables(conn_, error, 7));
    EXPECT_TRUE(error.empty());
}

TEST_P(StartupTablesTest, FailedClearingEndsWithTheErrorList)
{
    // Without the schema the procedure's statements fail.
    std::string error = "before ";
    EXPECT_FALSE(vdk::ClearReportTables(conn_, error, 7));
    EXPECT_EQ(error.rfind("before Unknown error.ADO Errors: ", 0), 0u) << error;
    EXPECT_EQ(error.back(), '\n');
}

TEST_P(StartupTablesTest, ApplicationTextsFillTheProgramWideList)
{
    Database().LoadSchema();
    conn_->Execute(L"INSERT INTO UApplicationText (TextCategory, Text) VALUES (10002, 'Decimals shown.')");
    std::string error;
    ASSERT_TRUE(vdk::LoadApplicationTexts(conn_, error)) << error;
    EXPECT_EQ(vdk::GetApplicationTexts().GetCount(), 1);
    EXPECT_EQ(vdk::GetApplicationTexts().FindOrAdd(10002)->GetName(), "Decimals shown.");
    conn_->Execute(L"DROP TABLE UApplicationText");
    EXPECT_FALSE(vdk::LoadApplicationTexts(conn_, error));
    vdk::GetApplicationTexts().RemoveAll();
}

KORVANA_ON_BOTH_BACKENDS(StartupTablesTest);

} // namespace
