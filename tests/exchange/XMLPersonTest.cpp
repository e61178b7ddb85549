// The person element: every field of a person travels and reads back.

#include "exchange/XMLPerson.h"
#include "exchange/XMLImportExport.h"

#include "persons/Person.h"
#include "persons/PersonMeal.h"
#include "persons/PersonTrackingItem.h"
#include "refdata/records/BasicNutrientList.h"
#include "tests/persons/PersonsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using persons_test::MakePerson;
using persons_test::Utc;

// Fixture that makes CPerson known to the item factory for the length of one test. CreateObject
// hands back a CBaseFoodInterface, and the tests cast it to CPerson, so the person kind has to be
// registered before a handler reads an element.
class XMLPersonTest : public ::testing::Test
{
protected:
    // RegisterKind hands back the constructor it displaced, and TearDown registers that one again,
    // so later tests find the registration as it was before.
    void SetUp() override { previousPerson_ = CPerson::RegisterKind(); }
    void TearDown() override { CBaseFoodInterfaceFactory::RegisterKind(CPerson::kDataType, previousPerson_); }

    // As a member it is built before SetUp and destroyed after TearDown, so the person kind is
    // registered and put back entirely within its lifetime.
    persons_test::DietLogKindsScope kinds_;
    CBaseFoodInterfaceFactory::KindConstructor previousPerson_;
};

TEST_F(XMLPersonTest, EveryFieldOfAPersonReadsBack)
{
    // Builds a person with distinct values, writes it to an element tree in memory and reads a
    // second person from that tree. The checks compare with literals, so a field dropped on either
    // side shows up.
    auto person = MakePerson(2000101);
    person->SetFirstName("Ana");
    person->SetLastName("Berg");
    person->SetCity("Lund");
    person->SetZIPCode("22100");
    person->SetEmail("ana@example.org");
    person->SetBirthDate(Utc(1990, 4, 2));
    person->SetAllergies("Peanuts");
    person->SetDietaryRestrictions("Low sodium");
    persons_test::GiveValidProfile(*person);
    // The second argument picks the unit. The checks below read with Get(1), the same unit, so 65
    // must return as 65 without conversion.
    person->GetProfile().GetDesiredWeight().Set(65, 1);
    person->GetProfile().GetGainLossWeight().Set(0.25, 1);
    person->GetProfile().SetGain(true);
    person->GetProfile().SetCalcProteinByWeight(true);
    // Six different shares, so that swapped ones can be told apart: the third, 12, is read back
    // below as the monounsaturated fat.
    person->GetProfile().GetEnergyDistribution().Set(50, 30, 12, 8, 10, 20);
    person->SetRecommendationOverride(2, 300, -1.0);
    CFoodlistItem* day = person->AddDay("Monday", Utc(2024, 5, 6, 12));
    ASSERT_NE(day, nullptr);
    day->SetIncludedInAnalysis(false);
    // Meal types 1, 5 and 5 give three foods in two meals. The amounts are text, and "1 1/2" shows
    // whether a fraction keeps its written form.
    for (const auto& [key, amount, mealType] :
         {std::tuple{2000701, "1 1/2", 1}, std::tuple{2000702, "2", 5}, std::tuple{2000703, "30", 5}}) {
        auto food = persons_test::MakeMealFood(key, amount, 8, mealType, day->GetKey());
        // The note repeats the amount, as in "note 1 1/2", so each food can be checked later
        // without knowing its place in the meal.
        food->SetNote(std::string("note ") + amount);
        ASSERT_TRUE(person->AddDietLogItem(food, 0, -1));
    }
    CExerciseListItem* exerciseDay = person->AddNewExerciseDay();
    ASSERT_NE(exerciseDay, nullptr);
    auto activity = persons_test::MakeActivityItem(2000501, "Running", 8.0, 30);
    // The activity has to carry the key of the day just added, as this ties it to that exercise
    // day.
    activity->SetDayKey(exerciseDay->GetKey());
    ASSERT_TRUE(person->AddExerciseItem(activity, 0, -1));
    auto entry = std::make_unique<CPersonTrackingItem>();
    entry->SetCreateDate(Utc(2024, 5, 2));
    entry->SetWeight(64.5);
    entry->SetBPSystolic(121);
    entry->SetNotes("fasting");
    entry->SetHgbA1c(5.4);
    person->AddTrackingItem(std::move(entry));

    CXMLPerson handler;
    CXMLImportExport file;
    std::string log;
    ASSERT_TRUE(handler.AppendItemNode(*person, file.GetRoot(), log));
    // The root was empty before the append, so the first child is the person's element. It stays
    // owned by the tree in file, which must outlive this reference.
    CXMLDataNode& element = *file.GetRoot().Children()[0];
    EXPECT_EQ(element.CountChildren("IntakeDay"), 1);
    EXPECT_EQ(element.GetAttribute("countryKey"), "0");

    std::unique_ptr<CBaseFoodInterface> item;
    ASSERT_TRUE(handler.CreateObject(item, element, nullptr, log)) << log;
    // Casting to a reference throws std::bad_cast if the handler built some other kind of item,
    // which ends the test here.
    auto& back = dynamic_cast<CPerson&>(*item);
    EXPECT_EQ(back.GetFirstName(), "Ana");
    EXPECT_EQ(back.GetLastName(), "Berg");
    EXPECT_EQ(back.GetCity(), "Lund");
    EXPECT_EQ(back.GetZIPCode(), "22100");
    EXPECT_EQ(back.GetEmail(), "ana@example.org");
    EXPECT_EQ(back.GetBirthDate().wYear, 1990);
    EXPECT_EQ(back.GetAllergies(), "Peanuts");
    EXPECT_EQ(back.GetDietaryRestrictions(), "Low sodium");
    const CPersonProfile& profile = back.GetProfile();
    // Age 30, height 177 and weight 70 are not set in this test body; they come from the helpers
    // that prepared the person.
    EXPECT_DOUBLE_EQ(profile.GetAge().GetYears(), 30);
    EXPECT_DOUBLE_EQ(profile.GetHeight().Get(1), 177);
    EXPECT_DOUBLE_EQ(profile.GetCurrentWeight().Get(1), 70);
    EXPECT_DOUBLE_EQ(profile.GetDesiredWeight().Get(1), 65);
    EXPECT_DOUBLE_EQ(profile.GetGainLossWeight().Get(1), 0.25);
    EXPECT_TRUE(profile.IsGain());
    EXPECT_TRUE(profile.GetCalcProteinByWeight());
    EXPECT_EQ(profile.GetEnergyDistribution().GetMonounsaturatedFat(), 12);
    EXPECT_DOUBLE_EQ(back.GetRecommendationOverride(2), 300);
    ASSERT_EQ(back.GetTrackingList()->GetCount(), 1);
    const CPersonTrackingItem& tracked = *back.GetTrackingList()->GetAt(0);
    EXPECT_DOUBLE_EQ(tracked.GetWeight(), 64.5);
    EXPECT_EQ(tracked.GetBPSystolic(), 121);
    EXPECT_EQ(tracked.GetNotes(), "fasting");
    EXPECT_DOUBLE_EQ(tracked.GetHgbA1c(), 5.4);
    // Creatinine was never set on the entry, so this checks that an unset reading comes back as -1
    // and not as 0.
    EXPECT_DOUBLE_EQ(tracked.GetCreatinine(), -1);

    ASSERT_EQ(back.GetIntakeCount(), 1);
    EXPECT_FALSE(back.GetIntakeItem(0)->IsIncludedInAnalysis());
    CFoodlist* intake = back.GetIntake(0);
    ASSERT_NE(intake, nullptr);
    // The three foods are filed again under their meals, 1 and 5.
    ASSERT_EQ(intake->GetFoodlistItemCount(), 2);
    // Runs on across both meals, since the inner loop raises it without resetting it; the total of
    // 3 shows that no food was lost or filed twice.
    int foods = 0;
    for (int m = 0; m < intake->GetFoodlistItemCount(); ++m) {
        CFoodlist* meal = intake->GetFoodlistItem(m)->GetFoodlist();
        ASSERT_NE(meal, nullptr);
        for (int f = 0; f < meal->GetFoodlistItemCount(); ++f, ++foods) {
            CFoodlistItem& food = *meal->GetFoodlistItem(f);
            EXPECT_EQ(food.GetNote(), "note " + food.GetAmountQuantity().GetText());
            EXPECT_EQ(food.GetAmountMeasureKey(), 8);
        }
    }
    EXPECT_EQ(foods, 3);
    ASSERT_EQ(back.GetExerciseDayCount(), 1);
    ASSERT_EQ(back.GetExerciseDay(0)->GetItemCount(), 1);
    EXPECT_EQ(back.GetExerciseDay(0)->GetItem(0)->GetKey(), 2000501);
    EXPECT_EQ(back.GetExerciseDay(0)->GetItem(0)->GetDuration(), 30);
}

TEST_F(XMLPersonTest, AMealItemWithoutMeasureFailsThePerson)
{
    // The same element is read twice. First its one food has no measure, and the whole person is
    // refused; then the day is renamed, so it no longer counts as an intake day and the person is
    // accepted.
    CXMLDataNode element("person");
    element.SetAttribute("description", "Walk-in");
    CXMLDataNode* day = element.AddChild(std::make_unique<CXMLDataNode>("IntakeDay"));
    day->SetAttribute("name", "Day 1");
    CXMLDataNode* food = day->AddChild(std::make_unique<CXMLDataNode>("Meal"))
                             ->AddChild(std::make_unique<CXMLDataNode>("MealItem"));
    // Gives the food its other keys, so that the missing measure is what remains to make the
    // import fail.
    for (const char* name : {"mealType", "itemYieldKey", "itemKey", "itemDataType", "itemUlvoCode"})
        food->SetAttribute(name, 1);
    food->SetAttribute("ItemName", "Bread");
    food->SetAttribute("itemQuantity", 2.0);
    CXMLPerson handler;
    std::unique_ptr<CBaseFoodInterface> item;
    std::string log;
    EXPECT_FALSE(handler.CreateObject(item, element, nullptr, log));
    // A refused import must leave the caller's pointer empty, not holding a half-read person.
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(log, "Invalid Person: unable to import intake.");

    // Without first and last name the description names the person.
    day->SetName("NoDay");
    // The age is given in months: 30 / 12 is the 2.5 years expected at the end.
    element.SetAttribute("age_months", 30.0);
    element.SetAttribute("height_cm", 150.0);
    element.SetAttribute("weight_kg", 50.0);
    element.SetAttribute("genderKey", 0);
    element.SetAttribute("activityLevelKey", 1);
    // Drops the message of the refused import, so that a failure of the second one prints only its
    // own text.
    log.clear();
    ASSERT_TRUE(handler.CreateObject(item, element, nullptr, log)) << log;
    auto& person = dynamic_cast<CPerson&>(*item);
    EXPECT_EQ(person.GetLastName(), "Walk-in");
    EXPECT_DOUBLE_EQ(person.GetProfile().GetAge().GetYears(), 2.5);
}

} // namespace
