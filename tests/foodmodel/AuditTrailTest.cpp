/*
 * Checks the audit trail in memory and against a database: how entry texts are built, and how a
 * handler loads, saves and copies its list of entries. Entries start unsaved, go into a handler's
 * list and are written to DocumentAuditTrail under the key passed to the save. The database tests
 * then read them back through a fresh handler or count the rows with SQL. Much of the checking
 * concerns the stored mark on each entry, which decides whether a later save writes it again and
 * which follows the outcome of the surrounding transaction.
 */
#include "foodmodel/AuditHandler.h"
#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/text/DateText.h"
#include "platform/win/TextConversion.h"
#include "tests/foodmodel/FoodModelFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using foodmodel_test::CTestAuditList;
using foodmodel_test::Utc;
using korvana::test::SchemaTest;

namespace {

// Expected texts go through the same conversion to local time, so the tests do not depend on the
// machine's time zone. The format stops at minutes: the 9 seconds of 14:07:09 do not show.
std::string LocalText(const SYSTEMTIME& utc)
{
    return FormatDate(UTCToLocalSystemTime(utc), "%m/%d/%Y %I:%M %p");
}

// Leaves date and key unset; the tests expect the save to fill in both.
CAuditItem NewEntry(const std::string& owner, const std::string& comment)
{
    CAuditItem item;
    item.SetOwnerName(owner);
    item.SetComment(comment);
    return item;
}

TEST(AuditTrail, EntryTextsAndAHandlerWithoutAList)
{
    CTestAuditList list;
    const SYSTEMTIME when = Utc(2024, 3, 5, 14, 7, 9);
    CAuditItem item;
    // The header is set before the comment, and the full text must still end with the comment and
    // a line break.
    item.SetFullText(list.BuildHeaderText("host\\ann", when));
    item.SetComment("Checked salt");
    EXPECT_EQ(item.GetFullText(), " - " + LocalText(when) + " - host\\ann - Checked salt\r\n");
    CAuditItem empty;
    empty.SetFullText(list.BuildHeaderText("host\\bob", when));
    empty.SetComment("");
    // An empty comment keeps its separator, so the line ends in " - " before the break.
    EXPECT_EQ(empty.GetFullText(), " - " + LocalText(when) + " - host\\bob - \r\n");
    list.Add(item);
    list.Add(empty);
    EXPECT_EQ(list.GetFullText(), item.GetFullText() + empty.GetFullText());

    // Dates before 1900 show as 12/12/1900 with their time of day.
    const std::string old = list.BuildHeaderText("x", Utc(1850, 1, 2, 12, 0));
    EXPECT_NE(old.find("12/12/1900"), std::string::npos) << old;

    CAuditHandler handler;
    // -1 means there is no list at all; a handler with an empty list answers 0.
    EXPECT_EQ(handler.GetAuditCount(), -1);
    // Starts as a filled entry, so the checks below show that a failed fetch resets the caller's
    // item instead of leaving old content in it.
    CAuditItem out = item;
    handler.GetAuditItem(out, 0);
    EXPECT_EQ(out.GetFullText(), "");
    EXPECT_EQ(out.GetKey(), -1);
    EXPECT_EQ(handler.GetFullText(), "");
    EXPECT_EQ(handler.BuildHeaderText("x", when), "");
    handler.AddAuditItem(item);
    std::string error;
    // With no list there is nothing to read or write, so even a null connection gives 0 and no
    // error text.
    EXPECT_EQ(handler.LoadAudits(nullptr, 5, error), 0);
    EXPECT_EQ(handler.SaveAudits(nullptr, 5, error), 0);
    EXPECT_EQ(error, "");

    handler.CopyFrom(list);
    ASSERT_TRUE(handler.HasAuditList());
    EXPECT_EQ(handler.GetAuditCount(), 2);
    // The copy must keep the list's runtime type, not just its entries.
    EXPECT_NE(dynamic_cast<CTestAuditList*>(handler.GetAuditList()), nullptr);
    handler.RemoveAuditItem(0);
    EXPECT_EQ(handler.GetFullText(), empty.GetFullText());
    // Removing an entry through the handler leaves the source list at 2, so the two do not share
    // entries.
    EXPECT_EQ(list.GetCount(), 2);
}

class AuditTrailDb : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it uses the connection.
        if (IsSkipped())
            return;
        for (long key : {kItem, kOther})
            daxLayer::ExecuteSQLnoResults(
                conn_, L"INSERT INTO BaseFoodName (PrimaryKey, Description) VALUES (?, ?)",
                {ado::Variant::FromI4(static_cast<std::int32_t>(key)), ado::Variant::FromString(L"Soup")});
    }

    // Counts in the table itself, so the result does not depend on what a handler holds in memory.
    int RowCount(long key)
    {
        _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(
            conn_, L"SELECT COUNT(*) AS N FROM DocumentAuditTrail WHERE PrimaryKey = ?",
            {ado::Variant::FromI4(static_cast<std::int32_t>(key))});
        long count = 0;
        daxLayer::GetField(rs, L"N", count, 0L);
        return static_cast<int>(count);
    }

    static std::unique_ptr<CAuditHandler> Handler()
    {
        auto handler = std::make_unique<CAuditHandler>();
        // Without a list, loads and saves would return 0 and do nothing, and the database tests
        // would prove little.
        handler->SetAuditList(new CTestAuditList);
        return handler;
    }

    static constexpr long kItem = 2'000'010;
    static constexpr long kOther = 2'000'011;
};

TEST_P(AuditTrailDb, EntriesOfTwoUsersSavingOneItemBothSurvive)
{
    std::string error;
    auto ann = Handler();
    auto bob = Handler();
    EXPECT_EQ(ann->LoadAudits(conn_, kItem, error), 0);
    EXPECT_EQ(ann->GetAuditCount(), 0);
    EXPECT_EQ(bob->LoadAudits(conn_, kItem, error), 0);

    ann->AddAuditItem(NewEntry("host\\ann", "First recipe"));
    EXPECT_EQ(ann->SaveAudits(conn_, kItem, error), 0) << error;
    CAuditItem saved;
    // Fetched again after the save, because the key, date and stored mark are set on the handler's
    // entry, not on the temporary passed in.
    ann->GetAuditItem(saved, 0);
    EXPECT_TRUE(saved.IsStored());
    EXPECT_EQ(saved.GetKey(), kItem);
    EXPECT_GE(saved.GetModifyDate().wYear, 2024); // the time of the save

    // Bob loaded before Ann saved; his save must not erase her entry.
    bob->AddAuditItem(NewEntry("host\\bob", "Less salt"));
    EXPECT_EQ(bob->SaveAudits(conn_, kItem, error), 0) << error;
    EXPECT_EQ(RowCount(kItem), 2);

    // A second save writes nothing again, and an emptied list deletes nothing.
    EXPECT_EQ(ann->SaveAudits(conn_, kItem, error), 0);
    ann->ClearAudits();
    EXPECT_EQ(ann->SaveAudits(conn_, kItem, error), 0);
    EXPECT_EQ(RowCount(kItem), 2);

    auto reader = Handler();
    EXPECT_EQ(reader->LoadAudits(conn_, kItem, error), 0);
    ASSERT_EQ(reader->GetAuditCount(), 2);
    CAuditItem first, second;
    reader->GetAuditItem(first, 0);
    reader->GetAuditItem(second, 1);
    EXPECT_EQ(first.GetOwnerName(), "host\\ann");
    EXPECT_EQ(first.GetComment(), "First recipe");
    // Only minute and second are compared with the saved entry; milliseconds are not expected to
    // survive storage.
    EXPECT_EQ(first.GetModifyDate().wSecond, saved.GetModifyDate().wSecond);
    EXPECT_EQ(first.GetModifyDate().wMinute, saved.GetModifyDate().wMinute);
    EXPECT_TRUE(first.IsStored());
    EXPECT_EQ(first.GetDateText(), LocalText(first.GetModifyDate()));
    EXPECT_EQ(first.GetFullText(), " - " + first.GetDateText() + " - host\\ann - First recipe\r\n");
    EXPECT_EQ(second.GetOwnerName(), "host\\bob");
    EXPECT_EQ(error, "");

    // A copy of the item saved under a new key takes the whole trail along.
    CAuditHandler copy;
    copy.CopyFrom(*reader->GetAuditList());
    copy.AddAuditItem(NewEntry("host\\cy", "Copied"));
    // The two copied entries are already stored under kItem, yet a different key makes them new
    // rows: 2 copied plus 1 added gives 3.
    EXPECT_EQ(copy.SaveAudits(conn_, kOther, error), 0) << error;
    EXPECT_EQ(RowCount(kOther), 3);
    EXPECT_EQ(RowCount(kItem), 2);
}

TEST_P(AuditTrailDb, LoadingOrdersByTheSecondAndKeepsRowOrderWithinIt)
{
    const struct
    {
        const wchar_t* owner;
        SYSTEMTIME when;
    } rows[] = {
        {L"late", Utc(2024, 6, 1, 9, 0, 5)},
        {L"same-1", Utc(2024, 6, 1, 8, 0, 0, 900)},
        {L"same-2", Utc(2024, 6, 1, 8, 0, 0, 100)},
        {L"early", Utc(2023, 1, 1)},
    };
    // Rows are added directly, since a handler's save would put its own time on them. Comment is
    // left unset to obtain NULLs.
    _RecordsetPtr rs =
        daxLayer::SelectFromTable(conn_, kItem, L"DocumentAuditTrail", L"PrimaryKey", ado::adLockOptimistic);
    for (const auto& row : rows) {
        rs->AddNew();
        daxLayer::SetField(rs, L"PrimaryKey", kItem);
        daxLayer::SetField(rs, L"OwnerName", win::WideToUtf8(row.owner));
        daxLayer::SetField(rs, L"ModifyDate", row.when);
        rs->Update();
    }
    rs->Close();

    auto handler = Handler();
    std::string error;
    ASSERT_EQ(handler->LoadAudits(conn_, kItem, error), 0) << error;
    std::vector<std::string> owners;
    for (int i = 0; i < handler->GetAuditCount(); ++i) {
        CAuditItem item;
        handler->GetAuditItem(item, i);
        owners.push_back(item.GetOwnerName());
        EXPECT_EQ(item.GetComment(), ""); // NULL comments read as empty
    }
    // same-1 has 900 ms and same-2 has 100 ms within the same second. Sorting by milliseconds
    // would swap them; insertion order keeps same-1 first.
    EXPECT_EQ(owners, (std::vector<std::string>{"early", "same-1", "same-2", "late"}));
}

TEST_P(AuditTrailDb, EntriesAreStoredOnlyWhenTheWholeSaveCommits)
{
    auto handler = Handler();
    handler->AddAuditItem(NewEntry("host\\ann", "Rolled back"));
    std::string error;
    CAuditItem item;

    // The audit rows are written inside an item's save, whose later writer fails.
    conn_->BeginTrans();
    ASSERT_EQ(handler->SaveAudits(conn_, kItem, error), 0) << error;
    handler->GetAuditItem(item, 0);
    // The save succeeded, but the outer transaction is still open, so the entry must not count as
    // stored yet. If it did, the rollback would lose it for good.
    EXPECT_FALSE(item.IsStored());
    conn_->RollbackTrans();
    EXPECT_EQ(RowCount(kItem), 0);
    handler->GetAuditItem(item, 0);
    EXPECT_FALSE(item.IsStored());

    // The next save writes the entry; a committed save marks it stored.
    conn_->BeginTrans();
    ASSERT_EQ(handler->SaveAudits(conn_, kItem, error), 0) << error;
    conn_->CommitTrans();
    handler->GetAuditItem(item, 0);
    EXPECT_TRUE(item.IsStored());
    EXPECT_EQ(RowCount(kItem), 1);
    ASSERT_EQ(handler->SaveAudits(conn_, kItem, error), 0) << error;
    EXPECT_EQ(RowCount(kItem), 1);

    // A list that is gone before the save around it ends is left alone.
    auto brief = Handler();
    brief->AddAuditItem(NewEntry("host\\bob", "Closed"));
    conn_->BeginTrans();
    ASSERT_EQ(brief->SaveAudits(conn_, kItem, error), 0) << error;
    // Destroys the handler while its entry still awaits the commit. The commit must not reach into
    // the destroyed list, and the row is still written, making 2.
    brief.reset();
    conn_->CommitTrans();
    EXPECT_EQ(RowCount(kItem), 2);
}

TEST_P(AuditTrailDb, FailuresNameTheOperation)
{
    // Makes both operations fail in the database while the connection itself stays usable.
    daxLayer::ExecuteSQLnoResults(conn_, L"DROP TABLE DocumentAuditTrail");
    auto handler = Handler();
    handler->AddAuditItem(NewEntry("host\\ann", "x"));
    std::string error = "before.";
    EXPECT_EQ(handler->SaveAudits(conn_, kItem, error), 1);
    // The earlier text must still stand at the start, which shows that the failure message is
    // appended.
    EXPECT_EQ(error.rfind("before.", 0), 0u);
    EXPECT_NE(error.find(" CBaseFood::SaveAudits "), std::string::npos) << error;
    CAuditItem item;
    handler->GetAuditItem(item, 0);
    EXPECT_FALSE(item.IsStored()); // still to be written

    error.clear();
    EXPECT_EQ(handler->LoadAudits(conn_, kItem, error), 1);
    EXPECT_NE(error.find(" CBaseFood::LoadAudits "), std::string::npos) << error;
}

KORVANA_ON_BOTH_BACKENDS(AuditTrailDb);

} // namespace
