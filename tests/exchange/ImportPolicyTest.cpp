// The texts and decisions the importers share.

#include "exchange/ImportPolicy.h"
#include "exchange/XMLImportExport.h"

#include <gtest/gtest.h>

namespace {

// Checks, without a database, the wording and the duplicate decision that the importers share.
// Counters, failure texts and dates go in, and the resulting texts are compared whole, so that a
// changed blank or tab is noticed. This helper builds the dates and leaves the weekday, seconds
// and milliseconds at 0. The test of the unanswered question changes the installed import
// callbacks, which outlive a test, and puts the earlier set back.
SYSTEMTIME Date(int year, int month, int day, int hour = 0, int minute = 0)
{
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    date.wHour = static_cast<WORD>(hour);
    date.wMinute = static_cast<WORD>(minute);
    return date;
}

TEST(ImportPolicy, SummaryLogAndQuestionTexts)
{
    CImportCounters counters;
    counters.processed = 3;
    counters.imported = 2;
    counters.failed = 1;
    EXPECT_EQ(FormatImportSummary(counters),
              "Import Summary:\n\tTotal Items: 3\n\tSuccessfully imported: 2\n\t"
              "Updated: 0\n\tSkipped: 0\n\tErrors on import: 1\n\t");
    EXPECT_EQ(JoinImportLog({"a", "b"}), "a\r\nb\r\n");
    // An all-zero SYSTEMTIME stands for "no date known" and gives the wording without a date; a
    // real one shows the day alone, its 14:45 dropped.
    EXPECT_EQ(FormatReplaceItemText("Porridge", SYSTEMTIME{}), "Porridge\nlast modified not available.");
    EXPECT_EQ(FormatReplaceItemText("Porridge", Date(2026, 12, 12, 14, 45)),
              "Porridge\nlast modified 12/12/2026");
}

// A replacing import whose delete of the stored item failed says, in the
// program's words, that the item was not replaced and why, with the
// database's own words and not the layers' wrapping. Before, every such
// line began "Error: unable to delete existing item".
TEST(ImportPolicy, AFailedDeleteOfAReplacingImportSaysTheItemWasNotReplacedAndWhy)
{
    struct Case
    {
        const char* failure;
        const char* said;
    };
    const Case cases[] = {
        {"dax DeleteRecord : Unknown error ERROR:  update or delete on table \"basefoodname\" violates "
         "foreign key constraint \"fk_yield\"\nADO Errors: 1",
         "Error: the item was not replaced: the stored item could not be removed to make room for it; the "
         "database said: ERROR: update or delete on table \"basefoodname\" violates foreign key constraint "
         "\"fk_yield\". The stored item is kept as it was."},
        {"dax DeleteRecord : Unknown error ()",
         "Error: the item was not replaced: the stored item could not be removed to make room for it, and "
         "the "
         "database gave no reason for it. The stored item is kept as it was."},
        {"vdk::DeleteIngredient : database is locked",
         "Error: the item was not replaced: another program held the database file for longer than the "
         "import "
         "may wait. Import it again in a moment. The stored item is kept as it was."},
    };
    for (const Case& c : cases) {
        const std::string line = ImportDeleteFailureText(nullptr, c.failure);
        EXPECT_EQ(line, c.said) << c.failure;
        EXPECT_EQ(line.find("unable to delete"), std::string::npos) << line;
    }
}

// Without an installed question the stored item stays, and the log says why.
TEST(ImportPolicy, AskWithoutAQuestionLeavesTheStoredItem)
{
    // Installing an empty set takes the question away. Install hands back the set that was there,
    // which is put back right after the decision so that later tests in the process find it.
    const CImportCallbacks previous = CImportCallbacks::Install(CImportCallbacks());
    int policy = kImportAsk;
    std::vector<std::string> log;
    const CDuplicateDecision decision =
        DecideOnDuplicate(policy, DuplicateInfo(), "Stored", "Imported", SYSTEMTIME{}, log);
    CImportCallbacks::Install(previous);
    EXPECT_TRUE(decision.skip);
    EXPECT_FALSE(decision.write);
    // The policy still says ask, so a further duplicate would be put to the user again rather than
    // inherit this answer.
    EXPECT_EQ(policy, kImportAsk);
    EXPECT_EQ(log.size(), 1u);
}

TEST(ImportPolicy, DefaultExportFileName)
{
    SYSTEMTIME time = Date(2026, 12, 12, 14, 45);
    // The file name takes its weekday from this field, not from the date, so it is set by hand: 6
    // gives "Sat", 0 gives "Sun".
    time.wDayOfWeek = 6;
    EXPECT_EQ(DefaultExportFileName(time), "UserData_0245PM_Sat-Dec-12-2026.qvx");
    // Hour 0 is the edge of the twelve-hour clock: it must be written 12 with AM, as 14 above is
    // written 02 with PM.
    time.wHour = 0;
    time.wDayOfWeek = 0;
    time.wDay = 13;
    EXPECT_EQ(DefaultExportFileName(time), "UserData_1245AM_Sun-Dec-13-2026.qvx");
}

} // namespace
