/*
 * Exercises a person's diet log as a tree of days, meals and foods. Several tests build a food
 * with a meal type and a day key, pass it to AddDietLogItem, and check which day and meal entries
 * were found or made, in what order and with which parent keys. Others cover day names and dates,
 * copies, display modes and validation. A successful add takes the entry out of the caller's
 * unique_ptr, so the tests keep raw pointers or keys to find it again.
 */
#include "persons/PersonDietLog.h"

#include "foundation/text/DateText.h"
#include "tests/persons/PersonsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using persons_test::MakeMealFood;
using persons_test::MakePerson;
using persons_test::Utc;

constexpr int kGram = 6;

class DietLogTest : public ::testing::Test
{
protected:
    // Members are built in order of declaration and destroyed in reverse, so the kinds are in
    // place before the person is made and outlast it. Keep this member first.
    persons_test::DietLogKindsScope kinds_;
    std::unique_ptr<CPerson> person_ = MakePerson();

    CPersonDietLog& Log() { return *person_->GetDietLog(); }

    // The meal types of a day's meal entries, in order.
    static std::vector<int> MealTypes(CFoodlist& day)
    {
        std::vector<int> types;
        for (int i = 0; i < day.GetFoodlistItemCount(); ++i)
            types.push_back(day.GetFoodlistItem(i)->GetMealType());
        return types;
    }

    static std::string LocalDateText(const SYSTEMTIME& utc)
    {
        // Day names show the local date, so the expected text goes through the same conversion. At
        // 12:00 UTC a zone 13 hours ahead already has the next date, and a fixed text would fail
        // there.
        const SYSTEMTIME local = UTCToLocalSystemTime(utc);
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d/%d", local.wMonth, local.wDay, local.wYear);
        return text;
    }
};

TEST_F(DietLogTest, AFoodForAnUnknownDayMakesDayAndMeal)
{
    const SYSTEMTIME before = CurrentUtcSystemTime();
    // The fourth argument is the meal type and the last one the day key: 3 leads to a Lunch entry,
    // and 2'000'777 becomes the key of the new day.
    auto food = MakeMealFood(2'000'700, "2", kGram, 3, 2'000'777);
    CFoodlistItem* placed = food.get();
    ASSERT_TRUE(person_->AddDietLogItem(food, 0, -1));
    // The log has taken the food over and emptied the pointer; placed is the way left to reach it.
    EXPECT_EQ(food, nullptr);
    ASSERT_EQ(person_->GetIntakeCount(), 1);
    CFoodlistItem* dayEntry = person_->GetIntakeItem(0);
    EXPECT_EQ(dayEntry->GetNameOfKind(0), "Day 1");
    EXPECT_EQ(dayEntry->GetKey(), 2'000'777);
    EXPECT_EQ(CompareSystemTimeDates(dayEntry->GetCreateDate(false), before), 0);
    CFoodlist* day = person_->GetIntake(0);
    ASSERT_EQ(day->GetFoodlistItemCount(), 1);
    CFoodlistItem* mealEntry = day->GetFoodlistItem(0);
    EXPECT_EQ(mealEntry->GetMealType(), 3);
    EXPECT_EQ(mealEntry->GetNameOfKind(0), "Lunch");
    EXPECT_EQ(mealEntry->GetFoodlist()->GetFoodlistItem(0), placed);
    // The parent keys follow the placement.
    EXPECT_EQ(placed->GetIntakeKey(), 2'000'777);
    EXPECT_EQ(placed->GetMealKey(), mealEntry->GetKey());
    EXPECT_EQ(mealEntry->GetIntakeKey(), 2'000'777);
    EXPECT_EQ(Log().FindDayContaining(placed), dayEntry);
    EXPECT_EQ(Log().FindMealContaining(placed), mealEntry);
}

TEST_F(DietLogTest, MealsStayInMealTypeOrderAndMovedFoodsLeaveTheirOldPlace)
{
    CFoodlistItem* dayEntry = person_->AddDay("Monday", Utc(2024, 5, 6, 12));
    ASSERT_NE(dayEntry, nullptr);
    const int dayKey = dayEntry->GetKey();
    int foodKey = 0;
    for (int type : {5, 1, 3, 1}) {
        // Both type 1 foods get the food key 2'000'701 but differ in their list item keys. After
        // the loop foodKey holds the list item key of the second one.
        auto food = MakeMealFood(2'000'700 + type, "1", kGram, type, dayKey);
        foodKey = food->GetFoodlistItemKey();
        ASSERT_TRUE(person_->AddDietLogItem(food, 0, -1)) << type;
    }
    CFoodlist* day = person_->GetIntake(0);
    // Four foods make three meals, because the second type 1 food joins the breakfast that is
    // already there.
    EXPECT_EQ(MealTypes(*day), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(day->GetFoodlistItem(0)->GetNameOfKind(0), "Breakfast");
    EXPECT_EQ(day->GetFoodlistItem(0)->GetFoodlist()->GetFoodlistItemCount(), 2);

    // The last breakfast food again, now for a dinner: it moves.
    auto moved = MakeMealFood(2'000'701, "1", kGram, 5, dayKey);
    // An entry is recognised by its list item key, not its food key: the other breakfast food has
    // the same food key and stays. Breakfast goes from 2 foods to 1 and dinner from 1 to 2.
    moved->SetFoodlistItemKey(foodKey);
    ASSERT_TRUE(person_->AddDietLogItem(moved, 0, -1));
    EXPECT_EQ(day->GetFoodlistItem(0)->GetFoodlist()->GetFoodlistItemCount(), 1);
    EXPECT_EQ(day->GetFoodlistItem(2)->GetFoodlist()->GetFoodlistItemCount(), 2);
    EXPECT_EQ(Log().FindMealContaining(foodKey), day->GetFoodlistItem(2));

    // A meal entry joins the day in order; other kinds are refused.
    auto mealEntry = dynamic_cast<CPersonIntake*>(day)->CreateMeal(2, -1);
    ASSERT_NE(mealEntry, nullptr);
    // The day key tells the log which day the meal belongs to; it then lands between types 1 and
    // 3.
    mealEntry->SetIntakeKey(dayKey);
    ASSERT_TRUE(person_->AddDietLogItem(mealEntry, 0, -1));
    EXPECT_EQ(MealTypes(*day), (std::vector<int>{1, 2, 3, 5}));
    auto dayInADay = Log().CreateIntake(-1, "Tuesday", Utc(2024, 5, 7, 12));
    ASSERT_NE(dayInADay, nullptr);
    // A refused entry stays with the caller, so the same day can be offered to a meal right after.
    EXPECT_FALSE(day->AddFoodlistItem(dayInADay, 0, -1));
    EXPECT_NE(dayInADay, nullptr);
    EXPECT_FALSE(day->GetFoodlistItem(1)->GetFoodlist()->AddFoodlistItem(dayInADay, 0, -1));
    EXPECT_EQ(person_->GetIntakeCount(), 1);
}

TEST_F(DietLogTest, AFoodAddedToAnExistingMealPutsTheMealsBackInOrder)
{
    CFoodlistItem* dayEntry = person_->AddDay("Monday", Utc(2024, 5, 6, 12));
    ASSERT_NE(dayEntry, nullptr);
    const int dayKey = dayEntry->GetKey();
    for (int type : {1, 3, 5}) {
        auto food = MakeMealFood(2'000'710 + type, "1", kGram, type, dayKey);
        ASSERT_TRUE(person_->AddDietLogItem(food, 0, -1)) << type;
    }
    CFoodlist* day = person_->GetIntake(0);
    // The breakfast becomes a snack after lunch; the next food added to an
    // existing meal (no new meal entry) sorts the day again.
    day->GetFoodlistItem(0)->SetMealType(4);
    // Changing the type does not sort by itself: type 4 stays in front until the next add.
    ASSERT_EQ(MealTypes(*day), (std::vector<int>{4, 3, 5}));
    auto food = MakeMealFood(2'000'720, "1", kGram, 5, dayKey);
    ASSERT_TRUE(person_->AddDietLogItem(food, 0, -1));
    EXPECT_EQ(MealTypes(*day), (std::vector<int>{3, 4, 5}));
}

TEST_F(DietLogTest, NewDayNamesAndReDating)
{
    SYSTEMTIME date;
    const std::string first = Log().GetNewDayName(date);
    EXPECT_EQ(first, "Day 1 (" + LocalDateText(CurrentUtcSystemTime()) + ")");

    ASSERT_NE(person_->AddDay("Day 1", Utc(2024, 5, 6, 12)), nullptr);
    // The new date is one day after the existing day with its time kept, so 5/6 12:00 gives 5/7
    // 12:00. The text is built from the same moment in local time.
    EXPECT_EQ(Log().GetNewDayName(date), "Day 2 (" + LocalDateText(Utc(2024, 5, 7, 12)) + ")");
    EXPECT_EQ(CompareSystemTimes(date, Utc(2024, 5, 7, 12)), 0);

    // The latest day counts, whatever its place in the list.
    ASSERT_NE(person_->AddDay("Day 2", Utc(2024, 5, 9, 12)), nullptr);
    ASSERT_NE(person_->AddDay("Day 3", Utc(2024, 5, 9, 15)), nullptr);
    // Two days fall on 5/9, and the one at 15:00 is the later. The new day therefore gets 5/10
    // 15:00, and with three days present it is named Day 4.
    ASSERT_NE(person_->AddNewDay(), nullptr);
    EXPECT_EQ(person_->GetIntakeItem(3)->GetNameOfKind(0),
              "Day 4 (" + LocalDateText(Utc(2024, 5, 10, 15)) + ")");

    // Two days share 5/9: every day is re-dated from the day after the first.
    EXPECT_TRUE(Log().Validate());
    // The first day was on 5/6, so the four days take 5/7 to 5/10 in list order, whatever dates
    // they had before.
    const SYSTEMTIME expected[] = {Utc(2024, 5, 7, 12), Utc(2024, 5, 8, 12), Utc(2024, 5, 9, 12),
                                   Utc(2024, 5, 10, 12)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CompareSystemTimeDates(person_->GetIntakeItem(i)->GetCreateDate(false), expected[i]), 0)
            << i;
    // Distinct dates are left alone.
    EXPECT_TRUE(Log().Validate());
    // A second re-dating would have moved the first day on to 5/8.
    EXPECT_EQ(CompareSystemTimeDates(person_->GetIntakeItem(0)->GetCreateDate(false), expected[0]), 0);
}

TEST_F(DietLogTest, MealTypesTextsAndValidation)
{
    struct Case
    {
        int type;
        const char* text;
        int displayMode;
    };
    // Type 0 is the case with display mode 1. Type 6 is the last one here with a meal name; 7
    // still gives a text, Undefined, and no failure.
    for (const Case& c : {Case{0, "No Meal", 1}, Case{1, "Breakfast", 0}, Case{4, "Afternoon Snack", 0},
                          Case{6, "Evening Snack", 0}, Case{7, "Undefined", 0}}) {
        CPersonMeal meal(2'000'800, 1, CMeal::kDataType);
        meal.SetMealType(c.type);
        EXPECT_EQ(meal.GetName(), c.text) << c.type;
        EXPECT_EQ(meal.GetDisplayMode(), c.displayMode) << c.type;
    }
    // A food repairs the meal type 9 to 0 and passes validation, while the intake entry below is
    // refused for the same value.
    auto food = MakeMealFood(2'000'700, "1", kGram, 9, -1);
    EXPECT_TRUE(food->Validate());
    EXPECT_EQ(food->GetMealType(), 0);
    CPersonIntakeItem entry(2'000'801, 1, CMeal::kDataType);
    entry.SetQuantity(CQuantity(1.0));
    // The measure key 99 does not make this entry invalid; the meal type set further down does.
    entry.SetAmountMeasureKey(99);
    EXPECT_TRUE(entry.Validate());
    entry.SetMealType(9);
    EXPECT_FALSE(entry.Validate());
}

TEST_F(DietLogTest, CopiesTakeNewKeys)
{
    CFoodlistItem* dayEntry = person_->AddDay("Monday", Utc(2024, 5, 6, 12));
    auto food = MakeMealFood(2'000'700, "1", kGram, 1, dayEntry->GetKey());
    // The food now refers to item 2'000'900. Copies must keep that reference and change only their
    // own list item key.
    food->SetItemKey(2'000'900, 1, 2);
    CFoodlistItem* recipeFood = food.get();
    ASSERT_TRUE(person_->AddDietLogItem(food, 0, -1));

    // A copied meal food still refers to its recipe.
    auto copy = recipeFood->DuplicateWithNewKey();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKey(), 2'000'900);
    EXPECT_NE(copy->GetFoodlistItemKey(), recipeFood->GetFoodlistItemKey());

    // A copied day is a new day with its own keys, named and dated anew.
    Log().AddDayCopy(dayEntry->GetFoodlistItemKey(), -1);
    ASSERT_EQ(person_->GetIntakeCount(), 2);
    CFoodlistItem* second = person_->GetIntakeItem(1);
    EXPECT_EQ(second->GetNameOfKind(0), "Day 2 (" + LocalDateText(Utc(2024, 5, 7, 12)) + ")");
    EXPECT_NE(second->GetKey(), dayEntry->GetKey());
    EXPECT_TRUE(second->GetFood()->HasTemporaryKey());
    CFoodlistItem* copiedMeal = person_->GetIntake(1)->GetFoodlistItem(0);
    CFoodlistItem* copiedFood = copiedMeal->GetFoodlist()->GetFoodlistItem(0);
    EXPECT_NE(copiedMeal->GetKey(), person_->GetIntake(0)->GetFoodlistItem(0)->GetKey());
    EXPECT_NE(copiedFood->GetFoodlistItemKey(), recipeFood->GetFoodlistItemKey());
    EXPECT_EQ(copiedFood->GetKey(), 2'000'900);
    // The parent keys inside the copy must name the copy's own day and meal. With the old keys the
    // copied food would still claim to belong to the original day.
    EXPECT_EQ(copiedFood->GetIntakeKey(), second->GetKey());
    EXPECT_EQ(copiedFood->GetMealKey(), copiedMeal->GetKey());
    // The original keeps its place and keys.
    EXPECT_EQ(Log().FindDayContaining(recipeFood), dayEntry);
}

TEST_F(DietLogTest, DisplayModesAndDailyValues)
{
    CFoodlistItem* dayEntry = person_->AddDay("Monday", Utc(2024, 5, 6, 12));
    auto food = MakeMealFood(2'000'700, "1", kGram, 1, dayEntry->GetKey());
    ASSERT_TRUE(person_->AddDietLogItem(food, 0, -1));
    // For both setters true gives display mode 0 and false gives 1. Days and meals get opposite
    // values here, so mixing up the two levels would show.
    person_->SetDayDisplayMode(false);
    person_->SetMealDisplayMode(true);
    EXPECT_EQ(person_->GetIntake(0)->GetDisplayMode(), 1);
    EXPECT_EQ(person_->GetIntake(0)->GetFoodlistItem(0)->GetFoodlist()->GetDisplayMode(), 0);
    person_->SetDayDisplayMode(true);
    EXPECT_EQ(person_->GetIntake(0)->GetDisplayMode(), 0);
    EXPECT_EQ(person_->GetIncludedIntakeCount(), 1);
    // The count follows the flag on the day's entry, so excluding the only day takes it from 1 to
    // 0.
    dayEntry->SetIncludedInAnalysis(false);
    EXPECT_EQ(person_->GetIncludedIntakeCount(), 0);
    EXPECT_EQ(person_->GetFoodlist(), person_->GetDietLog());

    auto empty = MakePerson();
    CNutrientFormatOption request(1, 99, 0, 1);
    // Set on purpose, to show that the query clears it. A person without days has no daily value,
    // and the answer is -1.
    request.SetStoredValue(true);
    EXPECT_EQ(empty->GetDailyIntakeValue(0, -1, request), -1);
    EXPECT_FALSE(request.IsStoredValue());
}

} // namespace
