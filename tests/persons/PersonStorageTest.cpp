/*
 * Checks that a person held in memory survives being written to the database, read back,
 * refreshed, saved again and deleted. The fixture prepares the rows a person depends on and builds
 * a fully filled person; each test saves or loads through the shared connection and compares the
 * objects with the table rows. Days and entries get temporary or random keys in memory that a save
 * may replace, so a test reads such keys from the person after saving. Row counts cover whole
 * tables, so they hold only while a test knows of every row it has put there.
 */
#include "persons/Person.h"

#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/persist/ItemDeletes.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/types/RandomKey.h"
#include "tests/persons/PersonsTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using korvana::test::SchemaTest;
using persons_test::MakePerson;
using persons_test::Utc;

// MakePerson uses the same number as its default. A person key has to lie above 2'000'000 to be
// saved, as KeysAndRecordCounts shows.
constexpr int kPersonKey = 2'000'101;

// Keys and counts in these tests fit in 32 bits, so the cast loses nothing where long is that
// narrow.
long AsLong(const ado::Variant& value)
{
    std::int64_t number = 0;
    value.ToInt64(number);
    return static_cast<long>(number);
}
// SetUp enters the first two keys in the activity table. The third stays out, so an exercise entry
// can refer to an activity that no row describes.
constexpr long kRunning = 2'000'501;
constexpr long kWalking = 2'000'502;
constexpr long kNotInTable = 2'000'599;

class PersonStorageTest : public SchemaTest
{
protected:
    // As a fixture member it is built before SetUp and destroyed after the test, so the food kinds
    // and the measure table are in place for building a person as well as for loading one.
    persons_test::DietLogKindsScope kinds_;

    void SetUp() override
    {
        SchemaTest::SetUp();
        // A skip inside the base SetUp returns from that function alone. Without this check the
        // inserts below would still run on a connection that may not be there.
        if (IsSkipped())
            return;
        // The METs of 8 and 4 are what the loaded activities must show, and they feed the calorie
        // sum in the round trip test.
        for (long key : {kRunning, kWalking})
            conn_->Execute(L"INSERT INTO UActivityInfo (ActivityKey, Name, METs) VALUES (?, ?, ?)",
                           {ado::Variant::FromI4(static_cast<int>(key)),
                            ado::Variant::FromString(key == kRunning ? L"Running" : L"Walking"),
                            ado::Variant::FromR8(key == kRunning ? 8.0 : 4.0)});
        // WholePersonThroughTheBaseFoodStorage deletes this row again, because there the save has
        // to write it.
        AddBaseFoodRow(kPersonKey);
    }

    // The base food's row, which the person's rows refer to.
    void AddBaseFoodRow(int key)
    {
        // Type 3 is also what that test expects in the row that SaveToDB writes.
        conn_->Execute(L"INSERT INTO BaseFoodName (PrimaryKey, Description, Type) VALUES (?, ?, 3)",
                       {ado::Variant::FromI4(key), ado::Variant::FromString(L"person")});
    }

    // The condition is appended straight after the table name, so it must start with a space, as
    // in " WHERE ...". Both texts become part of the SQL unescaped; the callers pass literals and
    // numbers.
    long Count(const std::wstring& table, const std::wstring& where = L"")
    {
        _RecordsetPtr rs = conn_->Execute(L"SELECT COUNT(*) AS N FROM " + table + where, nullptr, 0);
        return AsLong(rs->GetValue(L"N"));
    }

    // A person with contact texts, a profile, two overrides, two diet-log
    // days of two meals each (the later day first), an exercise day of three
    // activities (one missing from the activity table) and two clinical
    // entries.
    std::unique_ptr<CPerson> MakeStoredPerson()
    {
        // Nothing reaches the database here; the caller does the saving. A null result means that
        // a day, food or exercise entry could not be added.
        auto person = MakePerson(kPersonKey);
        person->SetName("Lee, Ann");
        person->SetFirstName("Ann");
        person->SetLastName("Lee");
        person->SetAddressLine1("1 Rue Haute");
        person->SetCity("Lyon");
        person->SetEmail("ann@example.org");
        person->SetAllergies("peanuts");
        person->SetBirthDate(Utc(1990, 4, 12));
        CPersonProfile& profile = person->GetProfile();
        // The round trip reads these back as age 34, height 165, weight 61.5, gender 1 and
        // activity level 2.
        profile.Set(-1, 34, 165, 61.5, 1, 2, 0);
        profile.GetDesiredWeight().Set(58, 1);
        // Both flags are set to false because a Person row without them loads as true. Had the
        // save dropped them, the round trip would notice.
        profile.SetGain(false);
        profile.SetCalcProteinByWeight(false);
        profile.GetEnergyDistribution().Set(50, 30, 12, 8, 10, 20);
        person->SetRecommendationOverride(2, 300, 0);
        person->SetRecommendationOverride(0, 2100, 0);

        // The names are mere labels. Monday has the later date and is added first, so it is entry
        // 0 in this person and entry 1 after loading, which shows that loading sorts by date.
        CFoodlistItem* monday = person->AddDay("Monday", Utc(2024, 5, 7, 12));
        CFoodlistItem* sunday = person->AddDay("Sunday", Utc(2024, 5, 6, 12));
        if (monday == nullptr || sunday == nullptr)
            return nullptr;
        sunday->SetIncludedInAnalysis(false);
        // The two foods with meal type 5 share a day and so end up in one meal: five foods make
        // four meals. Only "1 1/2" is more than a plain number. The day keys are still the
        // temporary ones of the unsaved days.
        const struct
        {
            int ingredient;
            const char* amount;
            int measure;
            int mealType;
            int day;
        } foods[] = {{2'000'701, "1 1/2", 8, 1, monday->GetKey()},
                     {2'000'702, "2", 6, 5, monday->GetKey()},
                     {2'000'703, "30", 6, 5, monday->GetKey()},
                     {2'000'704, "1", 6, 3, sunday->GetKey()},
                     {2'000'705, "5", 6, 6, sunday->GetKey()}};
        for (const auto& f : foods) {
            // The food carries its day key and meal type, and AddDietLogItem files it by these, so
            // both must be set before the call.
            auto food = persons_test::MakeMealFood(f.ingredient, f.amount, f.measure, f.mealType, f.day);
            food->SetNote(std::string("note ") + f.amount);
            if (!person->AddDietLogItem(food, 0, -1))
                return nullptr;
        }

        CExerciseListItem* day = person->AddNewExerciseDay();
        day->SetCreateDate(Utc(2024, 5, 6, 10));
        int order = 0;
        // The name "x" and the METs of 1.0 are deliberately wrong for the two activities in the
        // table. Seeing "Running" and 8.0 after loading proves that they came from there, while
        // "Rowing" can only come from the stored entry.
        for (auto [key, minutes] :
             {std::pair{kRunning, 30}, std::pair{kWalking, 10}, std::pair{kNotInTable, 20}}) {
            auto item =
                persons_test::MakeActivityItem(key, key == kNotInTable ? "Rowing" : "x", 1.0, minutes);
            // The entry is tied to its day by key. The display order runs 0, 1, 2, and the loaded
            // day must list Running, Walking and Rowing in that order.
            item->SetDayKey(day->GetKey());
            item->SetDisplayOrder(order++);
            if (!person->AddExerciseItem(item, 0, -1))
                return nullptr;
        }
        // The later date goes in first, so loading has to sort. For d = 2 the entry holds weight
        // 62, systolic 122 and HgbA1c 5.2. Values not set here, such as the diastolic pressure,
        // are expected back as -1.
        for (int d : {9, 2}) {
            auto entry = std::make_unique<CPersonTrackingItem>();
            entry->SetCreateDate(Utc(2024, 5, d, 8));
            entry->SetWeight(60 + d);
            entry->SetBPSystolic(120 + d);
            entry->SetNotes("day " + std::to_string(d));
            entry->SetHgbA1c(5.0 + d / 10.0);
            entry->SetCreatinine(0.9);
            person->AddTrackingItem(std::move(entry));
        }
        return person;
    }

    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
    // that returns one. After a failed load the caller therefore still gets the person, filled as
    // far as the load came.
    std::unique_ptr<CPerson> Load(int key = kPersonKey)
    {
        auto person = MakePerson(key);
        std::string error;
        EXPECT_EQ(person->LoadPersonRecords(conn_, error, nullptr), 0) << error;
        return person;
    }
};

TEST_P(PersonStorageTest, RoundTripAndDeleteLeavesNothing)
{
    auto person = MakeStoredPerson();
    ASSERT_NE(person, nullptr);
    std::string error;
    ASSERT_EQ(person->SavePersonRecords(conn_, error), 0) << error;
    // Read after the save, since saving may give a new day another key.
    const long dayKey = person->GetExerciseItemAt(0)->GetKey();
    // One log holds two days, the days hold four meals and the meals five foods. DietLogItem ties
    // a day to the log and IntakeItem ties a meal to a day, so their counts match those of the
    // days and the meals.
    EXPECT_EQ(Count(L"DietLog"), 1);
    EXPECT_EQ(Count(L"DietLogItem"), 2);
    EXPECT_EQ(Count(L"Intake"), 2);
    EXPECT_EQ(Count(L"IntakeItem"), 4);
    EXPECT_EQ(Count(L"Meal"), 4);
    EXPECT_EQ(Count(L"MealItem"), 5);
    // A plain number is stored without a typed text; the save stamps the day.
    EXPECT_EQ(Count(L"MealItem", L" WHERE QuantityText = '1 1/2' AND Quantity = 1.5"), 1);
    EXPECT_EQ(Count(L"MealItem", L" WHERE QuantityText IS NULL OR QuantityText = ''"), 4);
    EXPECT_EQ(Count(L"Intake", L" WHERE ModifyDate IS NULL"), 0);
    // The days' temporary keys were replaced by keys the tables hold.
    EXPECT_FALSE(person->GetIntakeItem(0)->GetFood()->HasTemporaryKey());
    EXPECT_EQ(Count(L"Intake", L" WHERE IntakeKey = " + std::to_wstring(person->GetIntakeItem(0)->GetKey())),
              1);

    auto loaded = Load();
    // Days come in date order, meals in meal-type order, foods with their amounts.
    ASSERT_EQ(loaded->GetIntakeCount(), 2);
    EXPECT_EQ(loaded->GetIntakeItem(0)->GetNameOfKind(0), "Sunday");
    EXPECT_EQ(loaded->GetIntakeItem(1)->GetNameOfKind(0), "Monday");
    EXPECT_FALSE(loaded->GetIntakeItem(0)->IsIncludedInAnalysis());
    EXPECT_TRUE(loaded->GetIntakeItem(1)->IsIncludedInAnalysis());
    EXPECT_EQ(CompareSystemTimes(loaded->GetIntakeItem(0)->GetCreateDate(false), Utc(2024, 5, 6, 12)), 0);
    // The indexes cross over: Monday is entry 1 after sorting by date but still entry 0 in the
    // person that was saved.
    EXPECT_EQ(loaded->GetIntakeItem(1)->GetKey(), person->GetIntakeItem(0)->GetKey());
    CFoodlist* monday = loaded->GetIntake(1);
    ASSERT_NE(monday, nullptr);
    ASSERT_EQ(monday->GetFoodlistItemCount(), 2);
    EXPECT_EQ(monday->GetFoodlistItem(0)->GetMealType(), 1);
    EXPECT_EQ(monday->GetFoodlistItem(1)->GetMealType(), 5);
    EXPECT_EQ(loaded->GetIntake(0)->GetFoodlistItem(0)->GetMealType(), 3);
    EXPECT_EQ(loaded->GetIntake(0)->GetFoodlistItem(1)->GetMealType(), 6);
    CFoodlist* breakfast = monday->GetFoodlistItem(0)->GetFoodlist();
    ASSERT_EQ(breakfast->GetFoodlistItemCount(), 1);
    CFoodlistItem* fraction = breakfast->GetFoodlistItem(0);
    EXPECT_EQ(fraction->GetAmountQuantity().GetText(), "1 1/2");
    EXPECT_DOUBLE_EQ(fraction->GetAmountQuantity().GetValue(), 1.5);
    EXPECT_EQ(fraction->GetAmountMeasureKey(), 8);
    // A food's GetKey gives the ingredient's key, not the key of its MealItem row.
    EXPECT_EQ(fraction->GetKey(), 2'000'701);
    EXPECT_EQ(fraction->GetNote(), "note 1 1/2");
    EXPECT_EQ(fraction->GetIntakeKey(), loaded->GetIntakeItem(1)->GetKey());
    EXPECT_EQ(fraction->GetMealKey(), monday->GetFoodlistItem(0)->GetKey());
    CFoodlist* dinner = monday->GetFoodlistItem(1)->GetFoodlist();
    ASSERT_EQ(dinner->GetFoodlistItemCount(), 2);
    EXPECT_EQ(dinner->GetFoodlistItem(0)->GetKey(), 2'000'702);
    EXPECT_EQ(dinner->GetFoodlistItem(1)->GetKey(), 2'000'703);
    EXPECT_FALSE(dinner->GetFoodlistItem(0)->GetAmountQuantity().HasText());
    EXPECT_DOUBLE_EQ(dinner->GetFoodlistItem(1)->GetAmountQuantity().GetValue(), 30);
    EXPECT_EQ(loaded->GetFirstName(), "Ann");
    EXPECT_EQ(loaded->GetLastName(), "Lee");
    EXPECT_EQ(loaded->GetCity(), "Lyon");
    EXPECT_EQ(loaded->GetAddressLine1(), "1 Rue Haute");
    EXPECT_EQ(loaded->GetEmail(), "ann@example.org");
    EXPECT_EQ(loaded->GetAllergies(), "peanuts");
    EXPECT_EQ(loaded->GetPhone(), "");
    EXPECT_EQ(CompareSystemTimeDates(loaded->GetBirthDate(), Utc(1990, 4, 12)), 0);
    const CPersonProfile& profile = loaded->GetProfile();
    EXPECT_DOUBLE_EQ(profile.GetAge().GetYears(), 34);
    EXPECT_DOUBLE_EQ(profile.GetHeight().Get(1), 165);
    EXPECT_DOUBLE_EQ(profile.GetCurrentWeight().Get(1), 61.5);
    EXPECT_DOUBLE_EQ(profile.GetDesiredWeight().Get(1), 58);
    EXPECT_FALSE(profile.IsGain());
    EXPECT_FALSE(profile.GetCalcProteinByWeight());
    EXPECT_EQ(profile.GetGender().GetRawValue(), 1);
    EXPECT_EQ(profile.GetActivityLevel().GetValue(), 2);
    EXPECT_EQ(profile.GetEnergyDistribution().GetProtein(), 20);
    EXPECT_EQ(profile.GetEnergyDistribution().GetMonounsaturatedFat(), 12);
    EXPECT_EQ(loaded->GetRecommendationOverride(2), 300);
    EXPECT_EQ(loaded->GetRecommendationOverride(0), 2100);
    EXPECT_EQ(loaded->GetRecommendationOverrides()->GetCount(), 2);

    ASSERT_EQ(loaded->GetTrackingList()->GetCount(), 2);
    const CPersonTrackingItem* first = loaded->GetTrackingList()->GetAt(0);
    EXPECT_EQ(first->GetCreateDate().wDay, 2);
    EXPECT_EQ(first->GetWeight(), 62);
    EXPECT_EQ(first->GetBPSystolic(), 122);
    EXPECT_EQ(first->GetBPDiastolic(), -1);
    EXPECT_EQ(first->GetNotes(), "day 2");
    EXPECT_DOUBLE_EQ(first->GetHgbA1c(), 5.2);
    EXPECT_DOUBLE_EQ(first->GetCreatinine(), 0.9);
    EXPECT_EQ(first->GetIron(), -1);
    EXPECT_EQ(loaded->GetTrackingList()->GetAt(1)->GetCreateDate().wDay, 9);

    ASSERT_EQ(loaded->GetExerciseDayCount(), 1);
    EXPECT_EQ(loaded->GetExerciseItemAt(0)->GetKey(), dayKey);
    const CExerciseDay* day = loaded->GetExerciseDay(0);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(CompareSystemTimeDates(day->GetCreateDate(), Utc(2024, 5, 6)), 0);
    ASSERT_EQ(day->GetItemCount(), 3);
    // Activities come from the activity table; a missing one keeps its stored
    // name and minutes and counts in no sum.
    EXPECT_EQ(day->GetItem(0)->GetName(), "Running");
    EXPECT_EQ(day->GetItem(0)->GetMETs(), 8.0);
    EXPECT_EQ(day->GetItem(0)->GetDuration(), 30);
    EXPECT_EQ(day->GetItem(2)->GetName(), "Rowing");
    EXPECT_EQ(day->GetItem(2)->GetMETs(), -1);
    EXPECT_EQ(day->GetItem(2)->GetDuration(), 20);
    // Running gives 8 METs x 30 minutes = 240 and Walking 4 x 10 = 40. Rowing has METs of -1 and
    // must be left out, or its 20 minutes would lower the sum.
    EXPECT_DOUBLE_EQ(day->GetTotalCalories(1440), 240 + 40);
    EXPECT_EQ(loaded->GetExerciseDay(0)->GetItem(1)->GetDayKey(), dayKey);

    // Refresh reads the activities again and leaves the person's own edits.
    conn_->Execute(L"UPDATE UActivityInfo SET METs = 9 WHERE ActivityKey = ?",
                   {ado::Variant::FromI4(static_cast<int>(kRunning))});
    // This edit exists in memory only; the Person row still says Lyon. If Refresh read that row
    // again, the edit would be lost.
    loaded->SetCity("Paris");
    ASSERT_EQ(loaded->Refresh(conn_, error, nullptr), 0) << error;
    EXPECT_EQ(loaded->GetExerciseDay(0)->GetItem(0)->GetMETs(), 9.0);
    EXPECT_EQ(loaded->GetExerciseDay(0)->GetItem(0)->GetDuration(), 30);
    EXPECT_EQ(loaded->GetCity(), "Paris");

    // A second save keeps the day's key and draws new keys for its entries.
    _RecordsetPtr before = conn_->Execute(L"SELECT ExerciseDayItemKey FROM ExerciseDayItem", nullptr, 0);
    std::set<long> oldKeys;
    for (; !before->GetEndOfFile(); before->MoveNext())
        oldKeys.insert(AsLong(before->GetValue(L"ExerciseDayItemKey")));
    ASSERT_EQ(loaded->SavePersonRecords(conn_, error), 0) << error;
    EXPECT_EQ(Count(L"ExerciseDay", L" WHERE ExerciseDayKey = " + std::to_wstring(dayKey)), 1);
    _RecordsetPtr after = conn_->Execute(L"SELECT ExerciseDayItemKey FROM ExerciseDayItem", nullptr, 0);
    // Counting the rows matters, because the loop would pass without checking anything if the
    // second save had left the table empty.
    long rows = 0;
    for (; !after->GetEndOfFile(); after->MoveNext(), ++rows)
        EXPECT_EQ(oldKeys.count(AsLong(after->GetValue(L"ExerciseDayItemKey"))), 0u);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(Count(L"PersonTracking"), 2);
    EXPECT_EQ(Count(L"PersonRecommendations"), 2);
    EXPECT_EQ(Count(L"ExerciseLogItem"), 1);
    // The second save replaced the diet log's rows rather than adding to them.
    EXPECT_EQ(Count(L"Intake"), 2);
    EXPECT_EQ(Count(L"MealItem"), 5);
    EXPECT_EQ(Count(L"DietLogItem"), 2);

    ASSERT_EQ(CPersist::DeletePerson(conn_, kPersonKey, error), 0) << error;
    for (const wchar_t* table :
         {L"Person", L"PersonRecommendations", L"PersonTracking", L"DietLog", L"DietLogItem", L"Intake",
          L"IntakeItem", L"Meal", L"MealItem", L"ExerciseLog", L"ExerciseLogItem", L"ExerciseDay",
          L"ExerciseDayItem", L"BaseFoodName"})
        EXPECT_EQ(Count(table), 0) << WStringToString(table);
    // The activities are shared reference data, so deleting a person must leave them alone.
    EXPECT_EQ(Count(L"UActivityInfo"), 2);
}

// The whole person goes through the base food's own save and load: its name
// row first, then the person's records, in one transaction.
TEST_P(PersonStorageTest, WholePersonThroughTheBaseFoodStorage)
{
    // The program's own procedures, as at start-up (the name check is one).
    CPersist::RegisterDatabaseProcedures();
    // Removes the row that SetUp entered, so the count of 1 below can only come from SaveToDB.
    conn_->Execute(L"DELETE FROM BaseFoodName WHERE PrimaryKey = ?", {ado::Variant::FromI4(kPersonKey)});
    auto person = MakeStoredPerson();
    ASSERT_NE(person, nullptr);
    std::string error;
    ASSERT_EQ(person->SaveToDB(conn_, error), 0) << error;
    // The key is taken from the person instead of kPersonKey, so the check follows the person
    // should the save change it.
    EXPECT_EQ(
        Count(L"BaseFoodName", L" WHERE Type = 3 AND PrimaryKey = " + std::to_wstring(person->GetKey())), 1);
    EXPECT_EQ(Count(L"Person"), 1);

    auto loaded = MakePerson(person->GetKey());
    ASSERT_EQ(loaded->LoadFromDB(CMeasuredQuantity(1, 99), conn_, error, nullptr), 0) << error;
    EXPECT_EQ(loaded->GetName(), person->GetName());
    EXPECT_EQ(loaded->GetCity(), "Lyon");
    EXPECT_EQ(loaded->GetIntakeCount(), 2);
    EXPECT_EQ(loaded->GetExerciseDayCount(), 1);
    EXPECT_EQ(loaded->GetTrackingList()->GetCount(), 2);

    // Unlike the rows checked in the loop below, the name row belongs to the base food, and
    // DeletePerson has to remove it as well.
    ASSERT_EQ(CPersist::DeletePerson(conn_, person->GetKey(), error), 0) << error;
    EXPECT_EQ(Count(L"BaseFoodName", L" WHERE PrimaryKey = " + std::to_wstring(person->GetKey())), 0);
    for (const wchar_t* table : {L"Person", L"DietLog", L"Intake", L"Meal", L"MealItem", L"PersonTracking"})
        EXPECT_EQ(Count(table), 0) << table;
}

TEST_P(PersonStorageTest, AFailingPartLeavesTheStoredPersonAsItWas)
{
    auto person = MakeStoredPerson();
    std::string error;
    ASSERT_EQ(person->SavePersonRecords(conn_, error), 0) << error;

    // The clinical record is written after the Person row and both logs: an
    // entry whose date cannot be stored fails the save there.
    person->SetFirstName("Changed");
    // The name and the exercise day belong to parts written before the failure. Without a rollback
    // the reload would show "Changed" or no exercise day.
    person->RemoveExerciseItemAt(0);
    auto entry = std::make_unique<CPersonTrackingItem>();
    // Utc copies its numbers without checking them, so month 13 and day 40 reach the save
    // unchanged.
    entry->SetCreateDate(Utc(2024, 13, 40));
    person->AddTrackingItem(std::move(entry));
    // Cleared so that the text searched below can only come from the failing save.
    error.clear();
    EXPECT_EQ(person->SavePersonRecords(conn_, error), 1);
    EXPECT_NE(error.find("not a valid calendar date"), std::string::npos) << error;

    auto loaded = Load();
    EXPECT_EQ(loaded->GetFirstName(), "Ann");
    EXPECT_EQ(loaded->GetExerciseDayCount(), 1);
    EXPECT_EQ(loaded->GetTrackingList()->GetCount(), 2);
    EXPECT_EQ(Count(L"ExerciseDayItem"), 3);
}

TEST_P(PersonStorageTest, KeysAndRecordCounts)
{
    struct Case
    {
        int key;
        int result;
        const char* message;
    };
    // The refused range includes 2'000'000 itself, which makes 2'000'001 the lowest of these keys
    // that is accepted. Key 0 is refused too, although its message speaks of keys less than 0.
    const Case cases[] = {
        {0, 1, "BaseFood key is less than 0"},
        {2'000'000, 1, " Ulvo Error: User Added key is in range of Ulvo codes."},
        {1'500'000, 1, " Ulvo Error: User Added key is in range of Ulvo codes."},
        {2'000'001, 0, ""},
    };
    for (const Case& c : cases) {
        // With the base food row present, a refusal is due to the key and not to a missing row.
        if (c.key > 0)
            AddBaseFoodRow(c.key);
        auto person = MakePerson(c.key);
        std::string error;
        EXPECT_EQ(person->SavePersonRecords(conn_, error), c.result) << c.key;
        EXPECT_EQ(error.find(c.message) != std::string::npos, true) << c.key << ": " << error;
    }
    // Only the accepted key may leave a row; a refused save must write none.
    EXPECT_EQ(Count(L"Person"), 1);

    // No Person row was stored under this key, so the load finds a record count of 0 where it
    // demands exactly 1.
    auto missing = MakePerson(2'000'777);
    std::string error;
    EXPECT_EQ(missing->LoadPersonRecords(conn_, error, nullptr), 1);
    EXPECT_EQ(error, "Ulvo Error: Person record count does not equal 1");
    error.clear();
    auto negative = MakePerson(2'000'101);
    // The key is made negative after construction, and LoadFromDB must report that rather than a
    // missing record.
    negative->SetKey(-1);
    EXPECT_EQ(negative->LoadFromDB(CMeasuredQuantity(1, 99), conn_, error, nullptr), 1);
    EXPECT_EQ(error, "Ulvo Error: Object key is less than 0. ");
}

TEST_P(PersonStorageTest, StoredNullsAndOutOfRangeValues)
{
    // 360 months load as 30 years, and the activity level 4 loads as 3. The columns left out give
    // the defaults checked below: gain and protein by weight on, height -1 and an all-zero birth
    // date.
    conn_->Execute(L"INSERT INTO Person (PrimaryKey, AgeInMonths, ActivityLevelKey) VALUES (?, 360, 4)",
                   {ado::Variant::FromI4(kPersonKey)});
    // The log is stored under the person's own key. The day entry inserted further down refers to
    // it by that key.
    conn_->Execute(L"INSERT INTO DietLog (DietLogKey, Name) VALUES (?, 'DietLog')",
                   {ado::Variant::FromI4(kPersonKey)});
    // A negative value does not count as an override, so the loaded list must stay empty.
    conn_->Execute(
        L"INSERT INTO PersonRecommendations (PrimaryKey, NutrientKey, NutrientValue) VALUES (?, 2, -3)",
        {ado::Variant::FromI4(kPersonKey)});
    auto person = Load();
    const CPersonProfile& profile = person->GetProfile();
    EXPECT_DOUBLE_EQ(profile.GetAge().GetYears(), 30);
    EXPECT_EQ(profile.GetActivityLevel().GetValue(), 3);
    EXPECT_TRUE(profile.IsGain());
    EXPECT_TRUE(profile.GetCalcProteinByWeight());
    EXPECT_EQ(profile.GetHeight().GetRawValue(), -1);
    EXPECT_EQ(person->GetBirthDate(), SYSTEMTIME{});
    EXPECT_EQ(person->GetRecommendationOverrides()->GetCount(), 0);

    conn_->Execute(L"UPDATE Person SET AgeInMonths = NULL");
    // A missing age is read as 200 years. The temporary person lives until the end of the
    // statement, so the references taken from it stay valid for the comparison.
    EXPECT_DOUBLE_EQ(Load()->GetProfile().GetAge().GetYears(), 200);

    // A day entry without an include flag loads as not included.
    conn_->Execute(L"INSERT INTO Intake (IntakeKey, IntakeName) VALUES (2000901, 'Day 1')");
    conn_->Execute(L"INSERT INTO DietLogItem (DietLogItemKey, DietLogKey, IntakeKey, IncludeInAnalysis)"
                   L" VALUES (2000900, ?, 2000901, NULL)",
                   {ado::Variant::FromI4(kPersonKey)});
    // Stored amounts: a typed text that no longer reads as an amount gives
    // way to the number; no text gives the number.
    conn_->Execute(L"INSERT INTO IntakeItem (IntakeItemKey, IntakeKey, MealKey, MealKeyType)"
                   L" VALUES (2000902, 2000901, 2000903, 3)");
    // The meal key 2000903 and the type 3 must agree in IntakeItem, Meal and MealItem, as the load
    // joins day, meal and foods through them.
    conn_->Execute(L"INSERT INTO Meal (MealKey, MealKeyType) VALUES (2000903, 3)");
    // The display orders run against the insertion order: ingredient 2000702 with 1.5 has order 0
    // and must load first, then 2000701, whose unreadable text yields to 2.5.
    conn_->Execute(L"INSERT INTO MealItem (MealItemKey, MealKey, MealKeyType, ItemDataType, ItemKey,"
                   L" ItemYieldKey, Quantity, QuantityText, MeasureKey, DisplayOrder)"
                   L" VALUES (2000904, 2000903, 3, 1, 2000701, 1, 2.5, 'two and a bit', 6, 1),"
                   L" (2000905, 2000903, 3, 1, 2000702, 1, 1.5, NULL, 6, 0)");
    auto withDay = Load();
    ASSERT_EQ(withDay->GetIntakeCount(), 1);
    EXPECT_FALSE(withDay->GetIntakeItem(0)->IsIncludedInAnalysis());
    CFoodlist* meal = withDay->GetIntake(0)->GetFoodlistItem(0)->GetFoodlist();
    ASSERT_EQ(meal->GetFoodlistItemCount(), 2);
    EXPECT_EQ(meal->GetFoodlistItem(0)->GetKey(), 2'000'702);
    EXPECT_DOUBLE_EQ(meal->GetFoodlistItem(0)->GetAmountQuantity().GetValue(), 1.5);
    EXPECT_DOUBLE_EQ(meal->GetFoodlistItem(1)->GetAmountQuantity().GetValue(), 2.5);
    EXPECT_FALSE(meal->GetFoodlistItem(1)->GetAmountQuantity().HasText());
}

TEST_P(PersonStorageTest, NewKeysAreFreeInTheirOwnTables)
{
    // Another person's day under a key that this person's new day carries at
    // first: the save draws a free key instead of writing over that day.
    constexpr int kOtherDay = 2'100'000;
    conn_->Execute(L"INSERT INTO ExerciseDay (ExerciseDayKey, ExerciseDayName) VALUES (?, 'Other day')",
                   {ado::Variant::FromI4(kOtherDay)});
    auto person = MakeStoredPerson();
    person->GetExerciseItemAt(0)->SetKey(kOtherDay);

    // Log entries whose keys the generator is about to draw are taken in the
    // log entries' own table.
    const std::uint32_t seed = ulvo::CRandomKey::GetSeed();
    // A set, because a repeated draw would otherwise be inserted twice under one key. It may hold
    // fewer than 40 keys, which is why the last check uses its size.
    std::set<long> taken;
    {
        ulvo::CRandomKey keys;
        for (int i = 0; i < 40; ++i)
            taken.insert(keys.NextKey());
    }
    for (long key : taken)
        conn_->Execute(L"INSERT INTO ExerciseLogItem (ExerciseLogItemKey, ExerciseLogKey) VALUES (?, 1)",
                       {ado::Variant::FromI4(static_cast<int>(key))});
    // Winds the generator back so that the save meets the taken keys first. Anything that draws a
    // key between here and the save would weaken the test.
    ulvo::CRandomKey::SetSeed(seed);

    std::string error;
    const int result = person->SavePersonRecords(conn_, error);
    ASSERT_EQ(result, 0) << error;
    const long dayKey = person->GetExerciseItemAt(0)->GetKey();
    EXPECT_NE(dayKey, kOtherDay);
    EXPECT_EQ(Count(L"ExerciseDay", L" WHERE ExerciseDayName = 'Other day'"), 1);
    EXPECT_EQ(Count(L"ExerciseLogItem", L" WHERE ExerciseDayKey = " + std::to_wstring(dayKey)), 1);
    // GetPrimaryKey is the key of the log entry's own row, while GetKey is the key of the day it
    // refers to. The two are drawn for different tables.
    EXPECT_EQ(taken.count(person->GetExerciseItemAt(0)->GetPrimaryKey()), 0u);
    EXPECT_EQ(Count(L"ExerciseLogItem"), static_cast<long>(taken.size()) + 1);
}

// Days added after the person was loaded, each holding a meal whose food was
// added there or moved there from the stored day, are stored with their
// meals and foods and load back as they were.
TEST_P(PersonStorageTest, DaysAddedAfterLoadingKeepTheirMealsAndFoods)
{
    auto person = MakePerson(kPersonKey);
    person->SetFirstName("Ann");
    person->SetLastName("Lee");
    CFoodlistItem* first = person->AddDay("Day 1", Utc(2024, 5, 6, 12));
    ASSERT_NE(first, nullptr);
    // Both foods share the day and meal type 1, so they form one breakfast of two foods, which
    // leaves one behind when the other is moved.
    for (const auto& [ingredient, amount, mealType] :
         {std::tuple{2'000'701, "1 1/2", 1}, std::tuple{2'000'702, "30", 1}}) {
        auto food = persons_test::MakeMealFood(ingredient, amount, 6, mealType, first->GetKey());
        ASSERT_TRUE(person->AddDietLogItem(food, 0, -1));
    }
    std::string error;
    ASSERT_EQ(person->SavePersonRecords(conn_, error), 0) << error;

    auto loaded = Load();
    ASSERT_EQ(loaded->GetIntakeCount(), 1);
    // Copied before any further save, so the final comparison shows that the stored day keeps its
    // key through two more saves.
    const int storedDay = loaded->GetIntakeItem(0)->GetKey();
    CFoodlistItem* added = loaded->AddNewDay();
    CFoodlistItem* named = loaded->AddDay("Day 3", Utc(2024, 5, 9, 12));
    ASSERT_NE(added, nullptr);
    ASSERT_NE(named, nullptr);
    // A food added to the first new day's lunch.
    auto lunch = persons_test::MakeMealFood(2'000'710, "2", 8, 3, added->GetKey());
    lunch->SetNote("added");
    ASSERT_TRUE(loaded->AddDietLogItem(lunch, 0, -1));
    // The stored day's second food moved to the other new day's dinner.
    CFoodlist* breakfast = loaded->GetIntake(0)->GetFoodlistItem(0)->GetFoodlist();
    ASSERT_EQ(breakfast->GetFoodlistItemCount(), 2);
    // Clone returns the base type, so ownership is released and taken up again under the derived
    // type. Should the cast fail, moved is null and the test stops at the assertion.
    std::unique_ptr<CBaseFoodInterface> clone = breakfast->GetFoodlistItem(1)->Clone();
    std::unique_ptr<CFoodlistItem> moved(dynamic_cast<CFoodlistItem*>(clone.release()));
    ASSERT_NE(moved, nullptr);
    // The new day and meal type must be set before adding, since the food is filed by them.
    // Nothing here removes the original; AddDietLogItem has to do that, and the breakfast count
    // falling from 2 to 1 proves it.
    moved->SetIntakeKey(named->GetKey());
    moved->SetMealType(5);
    ASSERT_TRUE(loaded->AddDietLogItem(moved, 0, -1));
    ASSERT_EQ(breakfast->GetFoodlistItemCount(), 1);
    error.clear();
    // Refreshing before the save checks that days and foods not yet stored survive it.
    ASSERT_EQ(loaded->Refresh(conn_, error, nullptr), 0) << error;
    ASSERT_EQ(loaded->SavePersonRecords(conn_, error), 0) << error;
    // Each of the three days now holds one meal with one food: the breakfast left behind, the
    // added lunch and the moved dinner.
    EXPECT_EQ(Count(L"Intake"), 3);
    EXPECT_EQ(Count(L"Meal"), 3);
    EXPECT_EQ(Count(L"MealItem"), 3);

    // A second save of the same person replaces the rows of the new days
    // rather than adding to them.
    ASSERT_EQ(loaded->SavePersonRecords(conn_, error), 0) << error;
    EXPECT_EQ(Count(L"DietLogItem"), 3);
    EXPECT_EQ(Count(L"IntakeItem"), 3);
    EXPECT_EQ(Count(L"MealItem"), 3);

    auto reloaded = Load();
    ASSERT_EQ(reloaded->GetIntakeCount(), 3);
    // The keys of the new days are read from the person after saving, because a save replaces the
    // temporary keys they started with.
    const struct
    {
        int dayKey;
        int mealType;
        int ingredient;
        double amount;
        int measure;
        const char* note;
    } expected[] = {
        {storedDay, 1, 2'000'701, 1.5, 6, ""},
        {loaded->GetIntakeItem(1)->GetKey(), 3, 2'000'710, 2, 8, "added"},
        {loaded->GetIntakeItem(2)->GetKey(), 5, 2'000'702, 30, 6, ""},
    };
    // Comparing entries at the same index in both persons also checks that the days come back in
    // the same order, not just with the same content.
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(d);
        const auto& e = expected[d];
        CFoodlistItem* dayEntry = reloaded->GetIntakeItem(d);
        EXPECT_EQ(dayEntry->GetKey(), e.dayKey);
        EXPECT_EQ(dayEntry->GetKey(), loaded->GetIntakeItem(d)->GetKey());
        CFoodlist* day = reloaded->GetIntake(d);
        ASSERT_NE(day, nullptr);
        ASSERT_EQ(day->GetFoodlistItemCount(), 1);
        CFoodlistItem* mealEntry = day->GetFoodlistItem(0);
        EXPECT_EQ(mealEntry->GetMealType(), e.mealType);
        EXPECT_EQ(mealEntry->GetKey(), loaded->GetIntake(d)->GetFoodlistItem(0)->GetKey());
        CFoodlist* meal = mealEntry->GetFoodlist();
        ASSERT_NE(meal, nullptr);
        ASSERT_EQ(meal->GetFoodlistItemCount(), 1);
        CFoodlistItem* food = meal->GetFoodlistItem(0);
        EXPECT_EQ(food->GetKey(), e.ingredient);
        EXPECT_DOUBLE_EQ(food->GetAmountQuantity().GetValue(), e.amount);
        EXPECT_EQ(food->GetAmountMeasureKey(), e.measure);
        EXPECT_EQ(food->GetNote(), e.note);
        EXPECT_EQ(food->GetIntakeKey(), e.dayKey);
        EXPECT_EQ(food->GetMealKey(), mealEntry->GetKey());
    }
}

// The TEST_P bodies run only once their suite is instantiated, which this line does for both
// database backends.
KORVANA_ON_BOTH_BACKENDS(PersonStorageTest);

} // namespace
