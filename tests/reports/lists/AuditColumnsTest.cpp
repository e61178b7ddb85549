// The audit-trail columns as the reports show an item's entries: local date
// and time, an early year shown as the trail shows it, and every column
// sorting by the entry's day.

#include "foodmodel/AuditItem.h"
#include "foundation/text/DateText.h"
#include "reports/framework/ParagraphSectionHandlers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Builds audit entries from fixed UTC times and checks what the audit list columns make of them,
// both as cell objects and as filled report items. The expected dates and times go through the
// same UTC-to-local conversion before they are formatted, so the checks do not depend on the time
// zone of the machine. Entry puts a fixed owner and comment on each entry, and the expected cell
// texts repeat those words.
SYSTEMTIME Utc(int year, int month, int day, int hour, int minute)
{
    // The zeroing matters: seconds, milliseconds and day of week are not set below and stay 0.
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    return time;
}

CAuditItem Entry(const SYSTEMTIME& when)
{
    CAuditItem entry;
    entry.SetModifyDate(when);
    entry.SetOwnerName("Dana");
    entry.SetComment("Sugar lowered");
    return entry;
}

TEST(AuditColumns, DatesAreLocalEarlyYearsShowAsTheTrailShowsThemAndRowsSortByDay)
{
    const CAuditListDateColumnProperties date;
    const CAuditListTimeColumnProperties time;
    // Late on the last day of a year in UTC: the machine's local date and time.
    const SYSTEMTIME late = Utc(2025, 12, 31, 23, 30);
    // One hour ahead of UTC this is 01/01/2026 12:30 AM, five hours behind it 12/31/2025 06:30 PM,
    // so the day and even the year can differ from the stored ones.
    const SYSTEMTIME local = UTCToLocalSystemTime(late);
    EXPECT_EQ(date.GetCellText(Entry(late)), FormatDate(local, "%m/%d/%Y"));
    EXPECT_EQ(time.GetCellText(Entry(late)), FormatDate(local, "%I:%M %p"));
    // A year before 1900 shows as 12/12/1900.
    EXPECT_EQ(date.GetCellText(Entry(Utc(1850, 6, 15, 12, 0))), "12/12/1900");

    // Two entries of one day at different times sort alike in every column.
    const SYSTEMTIME morning = Utc(2024, 3, 5, 8, 0);
    const SYSTEMTIME evening = Utc(2024, 3, 5, 17, 45);
    const CAuditListCommentColumnProperties comment;
    CXTPReportRecordItemText first;
    CXTPReportRecordItemText second;
    comment.FillRecordItem(Entry(morning), &first);
    date.FillRecordItem(Entry(evening), &second);
    // One item was filled by the comment column and the other by the date column, so equal
    // priorities show that neither the time of day nor the kind of column enters the sort value.
    EXPECT_EQ(first.GetSortPriority(), second.GetSortPriority());
    // Year, month and day are packed into one number, 132644864 + 768 + 5 = 132645637, so that
    // comparing numbers compares dates.
    EXPECT_EQ(first.GetSortPriority(), 2024 * 65536 + 3 * 256 + 5);
    CXTPReportRecordItemText nextDay;
    // On a machine behind UTC this moment is still 5 March. The priority must be higher there too,
    // so it has to follow the stored UTC day and not the local day the cell shows.
    date.FillRecordItem(Entry(Utc(2024, 3, 6, 0, 5)), &nextDay);
    EXPECT_GT(nextDay.GetSortPriority(), second.GetSortPriority());
}

TEST(AuditColumns, EachColumnMakesItsOwnCellOverACopyOfTheEntryBlackOnWhite)
{
    const SYSTEMTIME when = Utc(2024, 3, 5, 17, 45);
    const SYSTEMTIME local = UTCToLocalSystemTime(when);
    const CAuditListDateColumnProperties date;
    const CAuditListTimeColumnProperties time;
    const CAuditListOwnerColumnProperties owner;
    const CAuditListCommentColumnProperties comment;
    struct Case
    {
        const CAuditListColumnProperties* column;
        std::string caption;
        int width;
        std::string text;
        bool (*isOwnKind)(const CAuditListColumnItemProperties*);
    };
    const Case cases[] = {
        {&date, "Date", 70, FormatDate(local, "%m/%d/%Y"),
         [](const CAuditListColumnItemProperties* cell) {
             return dynamic_cast<const CAuditListDateColumnItemProperties*>(cell) != nullptr;
         }},
        {&time, "Time", 70, FormatDate(local, "%I:%M %p"),
         [](const CAuditListColumnItemProperties* cell) {
             return dynamic_cast<const CAuditListTimeColumnItemProperties*>(cell) != nullptr;
         }},
        {&owner, "Owner", 150, "Dana",
         [](const CAuditListColumnItemProperties* cell) {
             return dynamic_cast<const CAuditListOwnerColumnItemProperties*>(cell) != nullptr;
         }},
        {&comment, "Comment", 400, "Sugar lowered",
         [](const CAuditListColumnItemProperties* cell) {
             return dynamic_cast<const CAuditListCommentColumnItemProperties*>(cell) != nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.column->GetCaption(), c.caption);
        EXPECT_EQ(c.column->GetWidth(), c.width);
        EXPECT_EQ(c.column->GetAlignment(), 0);
        CAuditItem entry = Entry(when);
        // The raw pointer belongs to the caller; the unique_ptr deletes the cell at the end of
        // each round.
        const std::unique_ptr<CAuditListColumnItemProperties> cell(c.column->CreateItemProperties(entry));
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(c.isOwnKind(cell.get()));
        // The cell keeps its own copy: the entry changed afterwards does not
        // reach it.
        entry.SetOwnerName("Someone else");
        entry.SetComment("Changed");
        EXPECT_EQ(cell->GetText(), c.text);
        EXPECT_EQ(cell->GetTextColor(), kReportBlack);
        EXPECT_EQ(cell->GetBackColor(), kReportWhite);
        LOGFONT font;
        EXPECT_FALSE(cell->GetFont(font));
        CXTPReportRecordItemText item;
        // A fresh entry is needed, because the one above has had its owner and comment changed.
        c.column->FillRecordItem(Entry(when), &item);
        EXPECT_EQ(item.GetValue().toStdString(), c.text);
        EXPECT_EQ(item.GetTextColor(), QColor(Qt::black));
        EXPECT_EQ(item.GetBackgroundColor(), QColor(Qt::white));
    }
}

} // namespace
