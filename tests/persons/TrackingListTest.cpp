/*
 * Exercises a list of dated measurements in memory, without a database. Entries are handed over as
 * unique pointers and read back by position, which follows the date and not the order of adding.
 * Validity rests on the list's key as well as on its dates, so the tests vary one while the other
 * stays good. A measured value of -1 means that nothing was measured.
 */
#include "persons/PersonTrackingList.h"

#include "tests/persons/PersonsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using persons_test::Utc;

std::unique_ptr<CPersonTrackingItem> Entry(const SYSTEMTIME& date, double weight = -1)
{
    auto entry = std::make_unique<CPersonTrackingItem>();
    entry->SetCreateDate(date);
    entry->SetWeight(weight);
    return entry;
}

TEST(TrackingListTest, NewEntryMeasuresNothingAndIsDatedToday)
{
    const SYSTEMTIME today = CurrentUtcSystemTime();
    const CPersonTrackingItem entry;
    EXPECT_EQ(CompareSystemTimeDates(entry.GetCreateDate(), today), 0);
    EXPECT_EQ(entry.GetWeight(), -1);
    EXPECT_EQ(entry.GetBPSystolic(), -1);
    EXPECT_EQ(entry.GetBPDiastolic(), -1);
    for (int i = 0; i < CPersonTrackingItem::kLabValueCount; ++i)
        EXPECT_EQ(entry.GetLabValue(i), -1) << i;
    EXPECT_EQ(entry.GetNotes(), "");
    EXPECT_EQ(entry.GetMedications(), "");
}

TEST(TrackingListTest, EntriesComeOutInCalendarOrder)
{
    CPersonTrackingList list(2'000'101);
    ASSERT_TRUE(list.Add(Entry(Utc(2024, 3, 5, 8))));
    ASSERT_TRUE(list.Add(Entry(Utc(2024, 3, 1, 23))));
    ASSERT_TRUE(list.Add(Entry(Utc(2024, 3, 3, 12))));
    // Added as the 5th, 1st and 3rd, read back as the 1st, 3rd and 5th.
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(0)->GetCreateDate().wDay, 1);
    EXPECT_EQ(list.GetAt(1)->GetCreateDate().wDay, 3);
    EXPECT_EQ(list.GetAt(2)->GetCreateDate().wDay, 5);
    // Positions outside the list are refused, not read.
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_FALSE(list.RemoveAt(3));
    EXPECT_TRUE(list.RemoveAt(1));
    // With position 1 removed, the entry of the 5th moves down from position 2.
    EXPECT_EQ(list.GetAt(1)->GetCreateDate().wDay, 5);
}

TEST(TrackingListTest, OneEntryPerCalendarDayAndAUsableKey)
{
    CPersonTrackingList list(2'000'101);
    list.Add(Entry(Utc(2024, 3, 1, 8)));
    list.Add(Entry(Utc(2024, 3, 2, 8)));
    list.Add(Entry(Utc(2024, 3, 3, 8)));
    EXPECT_TRUE(list.IsValid());
    // The hour does not count: 20:00 clashes with the entry at 8:00 on the same day.
    EXPECT_FALSE(list.IsDateUnique(Utc(2024, 3, 2, 20), 0, false));
    // From 2 with skip passes over positions 0 to 2.
    EXPECT_TRUE(list.IsDateUnique(Utc(2024, 3, 3), 2, true));
    // A second entry on March 2 is still added; the clash shows up in IsValid afterwards.
    list.Add(Entry(Utc(2024, 3, 2, 21)));
    EXPECT_FALSE(list.IsValid());

    struct Case
    {
        long key;
        bool valid;
    };
    // These lists are empty, so the key alone decides the outcome.
    for (const Case& c : {Case{0, false}, Case{-2, false}, Case{-1, true}, Case{1, true}}) {
        const CPersonTrackingList empty(c.key);
        EXPECT_EQ(empty.IsValid(), c.valid) << c.key;
    }
}

TEST(TrackingListTest, CopyIsDeepAndTakesTheKey)
{
    CPersonTrackingList source(2'000'101);
    source.Add(Entry(Utc(2024, 3, 2), 70));
    source.Add(Entry(Utc(2024, 3, 1), 71));
    CPersonTrackingList copy(5);
    // This entry has to be gone after the copy: the count is 2, not 3.
    copy.Add(Entry(Utc(2020, 1, 1)));
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(copy.GetKey(), 2'000'101);
    ASSERT_EQ(copy.GetCount(), 2);
    copy.GetAt(0)->SetWeight(99);
    // Position 0 is March 1 with weight 71, although it was added second. Had the copy shared its
    // entries, the source would now read 99.
    EXPECT_EQ(source.GetAt(0)->GetWeight(), 71);
    auto clone = source.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetAt(1)->GetWeight(), 70);
}

} // namespace
