// The texts and decisions the importers share.

#include "exchange/ImportPolicy.h"
#include "exchange/XMLImportExport.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(FormatReplaceItemText("Porridge", SYSTEMTIME{}), "Porridge\nlast modified not available.");
    EXPECT_EQ(FormatReplaceItemText("Porridge", Date(2026, 12, 12, 14, 45)),
              "Porridge\nlast modified 12/12/2026");
}

// Without an installed question the stored item stays, and the log says why.
TEST(ImportPolicy, AskWithoutAQuestionLeavesTheStoredItem)
{
    const CImportCallbacks previous = CImportCallbacks::Install(CImportCallbacks());
    int policy = kImportAsk;
    std::vector<std::string> log;
    const CDuplicateDecision decision =
        DecideOnDuplicate(policy, DuplicateInfo(), "Stored", "Imported", SYSTEMTIME{}, log);
    CImportCallbacks::Install(previous);
    EXPECT_TRUE(decision.skip);
    EXPECT_FALSE(decision.write);
    EXPECT_EQ(policy, kImportAsk);
    EXPECT_EQ(log.size(), 1u);
}

TEST(ImportPolicy, DefaultExportFileName)
{
    SYSTEMTIME time = Date(2026, 12, 12, 14, 45);
    time.wDayOfWeek = 6;
    EXPECT_EQ(DefaultExportFileName(time), "UserData_0245PM_Sat-Dec-12-2026.qvx");
    time.wHour = 0;
    time.wDayOfWeek = 0;
    time.wDay = 13;
    EXPECT_EQ(DefaultExportFileName(time), "UserData_1245AM_Sun-Dec-13-2026.qvx");
}

} // namespace
