/*
 * Tests the calorie arithmetic of activities and days, and how an exercise log places, dates,
 * copies and validates its entries. An activity turns METs and minutes into resting, total and net
 * calories; a day adds up its items and weights their METs by duration. An item added to the log
 * goes to the day named by its day key, which is made if it does not exist. Everything runs in
 * memory, and the one attempt to load passes no connection.
 */
#include "persons/ExerciseLog.h"

#include "tests/persons/PersonsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using persons_test::MakeActivityItem;
using persons_test::Utc;

std::unique_ptr<CExerciseDay> MakeDay(long key)
{
    return std::make_unique<CExerciseDay>(CItemKey(static_cast<int>(key), 1, CExerciseDay::kDataType));
}

TEST(ExerciseModelTest, ActivityCalories)
{
    struct Case
    {
        double mets;
        int minutes;
        double resting, total, net;
    };
    // A resting rate of 1440 calories a day is 1 a minute, so the results can be worked out by
    // hand: 8 METs for 30 minutes give 8 x 30 = 240 in total, 30 of them resting, which leaves 210
    // net.
    const Case cases[] = {
        {8.0, 30, 30, 240, 210},
        {1.0, 60, 60, 60, 0},
        // Below one MET nothing is net and everything is resting.
        {0.9, 60, 54, 54, 0},
    };
    for (const Case& c : cases) {
        CActivity activity(CItemKey(2'000'500, 1, CActivity::kDataType));
        activity.SetMETs(c.mets);
        activity.SetDuration(c.minutes);
        EXPECT_DOUBLE_EQ(activity.GetRestingCalories(1440), c.resting) << c.mets;
        EXPECT_DOUBLE_EQ(activity.GetTotalCalories(1440), c.total) << c.mets;
        EXPECT_DOUBLE_EQ(activity.GetNetCalories(1440), c.net) << c.mets;
    }
}

TEST(ExerciseModelTest, DayWeightsMETsByDurationAndSkipsUnloadedItems)
{
    auto day = MakeDay(2'000'600);
    ASSERT_TRUE(day->AddItem(MakeActivityItem(2'000'501, "Running", 8.0, 30), 0, -1));
    ASSERT_TRUE(day->AddItem(MakeActivityItem(2'000'502, "Walking", 4.0, 10), 0, -1));
    std::unique_ptr<CExerciseListItem> missing = CExerciseDayItemFactory().CreateItem();
    missing->SetDuration(15);
    CExerciseListItem* unloaded = missing.get();
    ASSERT_TRUE(day->AddItem(missing, 0, -1));
    ASSERT_EQ(day->GetItemCount(), 3);
    // The item has a duration but no activity to take METs from, so it answers -1. The day must
    // skip such answers: adding them up would give a total of 279 instead of 280.
    EXPECT_EQ(unloaded->GetMETs(), -1);
    EXPECT_EQ(unloaded->GetTotalCalories(1440), -1);

    // The unloaded item's 15 minutes count in the duration only.
    EXPECT_EQ(day->GetDuration(), 55);
    // 280 / 55 is about 5.09. The 15 unloaded minutes add nothing to the sum but do lower the
    // average; once the item is removed, 280 / 40 gives 7.
    EXPECT_NEAR(day->GetMETs(), (8.0 * 30 + 4.0 * 10) / 55, 1e-12);
    EXPECT_DOUBLE_EQ(day->GetTotalCalories(1440), 240 + 40);
    EXPECT_DOUBLE_EQ(day->GetRestingCalories(1440), 40);
    EXPECT_DOUBLE_EQ(day->GetNetCalories(1440), 210 + 30);
    ASSERT_TRUE(day->RemoveItemAt(2));
    EXPECT_EQ(day->GetDuration(), 40);
    EXPECT_DOUBLE_EQ(day->GetMETs(), 7.0);
    // Every item carries the day's key and a display order.
    EXPECT_EQ(day->GetItem(1)->GetDayKey(), 2'000'600);
    // The display order is one ahead of the index here, so the item at index 1 has 2.
    EXPECT_EQ(day->GetItem(1)->GetDisplayOrder(), 2);
}

TEST(ExerciseModelTest, ADayItemFindsOrMakesItsDayInTheLog)
{
    CExerciseLog log(CItemKey(2'000'101, -1, CExerciseLog::kDataType));
    auto item = MakeActivityItem(2'000'501, "Running", 8.0, 30);
    item->SetDayKey(2'000'700);
    // The primary key is what makes a later object count as the same item, so it is kept for the
    // move further down.
    const long ownKey = item->GetPrimaryKey();
    // No day has the key 2'000'700 yet. The log makes one with that key, names it Day 1 and dates
    // it today.
    ASSERT_TRUE(log.AddItem(item, 0, -1));
    EXPECT_EQ(item, nullptr);
    ASSERT_EQ(log.GetItemCount(), 1);
    EXPECT_EQ(log.GetItem(0)->GetName(), "Day 1");
    EXPECT_EQ(log.GetItem(0)->GetKey(), 2'000'700);
    EXPECT_EQ(CompareSystemTimeDates(log.GetItem(0)->GetCreateDate(), CurrentUtcSystemTime()), 0);
    ASSERT_EQ(log.GetDay(0)->GetItemCount(), 1);

    // The same item moved to another day leaves its first day.
    std::unique_ptr<CExerciseListItem> second = log.CreateDay(2'000'701, "Day 2", Utc(2024, 5, 2));
    ASSERT_TRUE(log.AddItem(second, 0, -1));
    auto moved = MakeActivityItem(2'000'501, "Running", 8.0, 45);
    moved->SetPrimaryKey(ownKey);
    // With the old primary key and a new day key, the log drops the item from the first day and
    // places this 45 minute object in the second, so the item is never in two days.
    moved->SetDayKey(2'000'701);
    ASSERT_TRUE(log.AddItem(moved, 0, -1));
    EXPECT_EQ(log.GetDay(0)->GetItemCount(), 0);
    ASSERT_EQ(log.GetDay(1)->GetItemCount(), 1);
    EXPECT_EQ(log.GetDay(1)->GetItem(0)->GetDuration(), 45);
    EXPECT_EQ(log.GetDay(1)->GetItem(0)->GetDayKey(), 2'000'701);

    // Only day and log items are placed.
    std::unique_ptr<CExerciseListItem> none;
    // An empty pointer is accepted with true, unlike the log item below, which a day refuses.
    EXPECT_TRUE(log.AddItem(none, 0, -1));
    auto day = MakeDay(2'000'702);
    auto logItem = CExerciseLogItemFactory().CreateItem();
    EXPECT_FALSE(day->AddItem(logItem, 0, -1));
}

TEST(ExerciseModelTest, CopyShrinksOrGrowsToTheSource)
{
    // Item i gets 2 + i METs and 10 + i minutes. The day key depends on the count, so target and
    // source start with different keys and the key check after the copy means something.
    auto dayOf = [](int count) {
        auto day = MakeDay(2'000'800 + count);
        for (int i = 0; i < count; ++i)
            day->AddItem(MakeActivityItem(2'000'501 + i, "A" + std::to_string(i), 2.0 + i, 10 + i), 0, -1);
        return day;
    };
    struct Case
    {
        int target, source;
    };
    // The pairs cover a target with too many items, one with too few, an empty target and an empty
    // source. In the first, three of five items must go; in the second, three must be added.
    for (const Case& c : {Case{5, 2}, Case{2, 5}, Case{0, 3}, Case{3, 0}}) {
        auto target = dayOf(c.target);
        const auto source = dayOf(c.source);
        ASSERT_TRUE(target->Copy(*source)) << c.target << "<-" << c.source;
        ASSERT_EQ(target->GetItemCount(), c.source);
        EXPECT_EQ(target->GetKey(), source->GetKey());
        for (int i = 0; i < c.source; ++i) {
            EXPECT_EQ(target->GetItem(i)->GetName(), source->GetItem(i)->GetName());
            EXPECT_EQ(target->GetItem(i)->GetDuration(), 10 + i);
            EXPECT_EQ(target->GetItem(i)->GetPrimaryKey(), source->GetItem(i)->GetPrimaryKey());
            // Copies, not shared objects.
            EXPECT_NE(target->GetItem(i)->GetReferencedObject(), source->GetItem(i)->GetReferencedObject());
        }
    }
}

TEST(ExerciseModelTest, DaysSharingADateAreReDatedAndNamesFollowTheLastDay)
{
    CExerciseLog log(CItemKey(2'000'101, -1, CExerciseLog::kDataType));
    SYSTEMTIME date;
    // A search with rfind from position 0 matches only at the start, which leaves the varying date
    // out of the check.
    EXPECT_EQ(log.GetNewDayName(date).rfind("Day 1 (", 0), 0u);
    EXPECT_EQ(CompareSystemTimeDates(date, CurrentUtcSystemTime()), 0);

    ASSERT_TRUE(log.AddItem(log.CreateDay(-1, "Day 1", Utc(2024, 2, 28, 9)), 0, -1));
    ASSERT_TRUE(log.AddItem(log.CreateDay(-1, "Day 2", Utc(2024, 2, 28, 17)), 0, -1));
    // 2024 is a leap year, so the day after 2/28 is 2/29.
    EXPECT_EQ(log.GetNewDayName(date), "Day 3 (2/29/2024)");
    // Validation repairs shared dates before it judges the list: both days move, to 2/29 and 3/1,
    // starting one day after the first.
    EXPECT_TRUE(log.IsValidList());
    EXPECT_EQ(CompareSystemTimeDates(log.GetItem(0)->GetCreateDate(), Utc(2024, 2, 29)), 0);
    EXPECT_EQ(CompareSystemTimeDates(log.GetItem(1)->GetCreateDate(), Utc(2024, 3, 1)), 0);

    // An item with a negative duration makes the list invalid, with its position.
    std::unique_ptr<CExerciseListItem> bad = CExerciseLogItemFactory().CreateItem();
    bad->SetDuration(5);
    auto* badItem = bad.get();
    ASSERT_TRUE(log.AddItem(bad, 0, -1));
    // Set through the raw pointer once the log holds the item, so that validation and not the add
    // has to notice it.
    badItem->SetDuration(-5);
    EXPECT_FALSE(log.IsValidList());
    // The position counts from zero: the bad item is the third entry, after the two days.
    EXPECT_EQ(log.GetErrorText(), " ExerciseList item 2 is invalid.");
}

TEST(ExerciseModelTest, ActivityNeedsAName)
{
    CActivity activity(CItemKey(2'000'500, 1, CActivity::kDataType));
    EXPECT_FALSE(activity.IsValidActivity());
    EXPECT_EQ(activity.GetErrorText(), "Name string is empty.");
    activity.SetName("Swimming  ");
    EXPECT_TRUE(activity.IsValidActivity());
    EXPECT_EQ(activity.GetName(), "Swimming");
}

TEST(ExerciseModelTest, FactoryMakesTheFiveKinds)
{
    CBaseExerciseInterfaceFactory factory;
    for (int type : {6, 14, 15, 16, 17}) {
        auto object = factory.CreateNew(type);
        ASSERT_NE(object, nullptr) << type;
        EXPECT_EQ(object->GetDataType(), type);
        EXPECT_GE(object->GetKey(), 2'000'000);
        EXPECT_TRUE(object->HasTemporaryKey());
    }
    // Type 3, which a person reports as its own, is not an exercise kind, so this factory returns
    // null.
    EXPECT_EQ(factory.CreateNew(3), nullptr);
    // Items refer to another object, and their item key carries the type of that object, not their
    // own: 17 refers to 6, and 15 to 16.
    EXPECT_EQ(factory.CreateNew(17)->GetItemKey().GetDataType(), 6);
    EXPECT_EQ(factory.CreateNew(15)->GetItemKey().GetDataType(), 16);
    EXPECT_EQ(factory.AllocAndLoadFromDB(-1, CItemKey(2'000'500, 1, 6), false, nullptr), nullptr);
    EXPECT_EQ(factory.GetErrorText(),
              "CBaseExerciseInterfaceFactory::AllocAndLoadFromDB Missing Connection. ");
}

} // namespace
