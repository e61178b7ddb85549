/*
 * Tests the person object: how names are trimmed and passed on, how a key change reaches its
 * lists, what a new person answers, and how validation, saving and copying behave. A person has a
 * diet log, a tracking list and an exercise log, and validation requires all three to carry the
 * person's own key. The last test registers the person kind with the food factory, which later
 * users of the factory would notice, so it puts the earlier registration back.
 */
#include "persons/Person.h"

#include "tests/persons/PersonsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using persons_test::GiveValidProfile;
using persons_test::MakePerson;

TEST(PersonModelTest, FullNameTrimming)
{
    struct Case
    {
        const char* first;
        const char* last;
        const char* full;
    };
    // First and last name are joined with one blank, or none when either is empty. Commas at the
    // outer ends go as well as blanks, so ',Bob' with 'Stone' gives 'Bob Stone'.
    const Case cases[] = {
        {"Ann", "", "Ann"},
        {"", "Smith", "Smith"},
        {"John,", "", "John"},
        // Blanks before commas at the end: the comma goes, the blank before it stays.
        {"Ann ,", "", "Ann "},
        {",Bob", "Stone", "Bob Stone"},
        {"  Mary ", " Jones  ", "Mary Jones"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        auto person = MakePerson();
        person->SetFirstName(c.first);
        person->SetLastName(c.last);
        EXPECT_EQ(person->GetName(), c.full) << '"' << c.first << "\" \"" << c.last << '"';
        EXPECT_EQ(person->GetNameOfKind(1), c.full);
    }
}

TEST(PersonModelTest, NamesReachBothLogsButSetNameLeavesFirstAndLast)
{
    auto person = MakePerson();
    // Until a name is set, the diet log answers with its own default name.
    EXPECT_EQ(person->GetDietLog()->GetName(), "DietLog");
    person->SetFirstName(" John ");
    EXPECT_EQ(person->GetFirstName(), "John");
    EXPECT_EQ(person->GetDietLog()->GetName(), "John");
    EXPECT_EQ(person->GetExerciseLog()->GetName(), "John");

    // SetName cuts the outer blanks and the final comma but keeps the comma inside. The text
    // reaches both logs, while GetName still answers from first and last name.
    person->SetName("  Smith, John,  ");
    EXPECT_EQ(person->GetDietLog()->GetName(), "Smith, John");
    EXPECT_EQ(person->GetExerciseLog()->GetName(), "Smith, John");
    EXPECT_EQ(person->GetFirstName(), "John");
    EXPECT_EQ(person->GetLastName(), "");
    EXPECT_EQ(person->GetName(), "John");

    // SetName works before the lists exist.
    CPerson bare(CItemKey(2'000'102, 1, CPerson::kDataType));
    bare.SetName("Bare");
    EXPECT_EQ(bare.GetDietLog(), nullptr);
}

TEST(PersonModelTest, NewPersonDefaults)
{
    auto person = MakePerson();
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->GetDataType(), 3);
    EXPECT_EQ(person->GetBirthDate(), SYSTEMTIME{});
    EXPECT_FALSE(person->HasCost());
    EXPECT_EQ(person->CalculateCost(), 0);
    // Values that cannot be known yet answer -1. The lookups below return null for an index
    // outside the empty lists, a negative one included.
    EXPECT_EQ(person->GetGlycemicLoad(), -1);
    EXPECT_EQ(person->GetDefaultNutrientValue(0, 1, nullptr, nullptr), -1);
    EXPECT_EQ(person->GetIntakeCount(), 0);
    EXPECT_EQ(person->GetIntake(-1), nullptr);
    EXPECT_EQ(person->GetIntake(0), nullptr);
    EXPECT_EQ(person->RemoveIntakeAt(0), -1);
    EXPECT_EQ(person->GetExerciseItemAt(0), nullptr);
    EXPECT_EQ(person->GetExerciseDay(-1), nullptr);
    // The tracking list already carries the default key that MakePerson gives.
    EXPECT_EQ(person->GetTrackingList()->GetKey(), 2'000'101);
    EXPECT_EQ(person->GetRecommendationOverrides()->GetCount(), 0);
}

TEST(PersonModelTest, SetKeyCarriesTheKeyToEveryList)
{
    auto person = MakePerson();
    CExerciseListItem* day = person->AddNewExerciseDay();
    ASSERT_NE(day, nullptr);
    auto activity = persons_test::MakeActivityItem(2'000'501, "Running", 8.0, 30);
    // The day key sends the activity to the day made above; another key would not lead to it.
    activity->SetDayKey(day->GetKey());
    ASSERT_TRUE(person->AddExerciseItem(activity, 0, -1));

    person->SetKey(2'000'999);
    EXPECT_EQ(person->GetDietLog()->GetKey(), 2'000'999);
    EXPECT_EQ(person->GetExerciseLog()->GetKey(), 2'000'999);
    EXPECT_EQ(person->GetTrackingList()->GetKey(), 2'000'999);
    EXPECT_EQ(person->GetExerciseItemAt(0)->GetParentKey(), 2'000'999);
    // Only the link to the person changes. The activity must still name its own day, or it would
    // lose its place.
    EXPECT_EQ(person->GetExerciseDay(0)->GetItem(0)->GetDayKey(), day->GetKey());

    person->SetFirstName("Ann");
    person->SetName("Ann");
    GiveValidProfile(*person);
    // Validation compares the list keys with the person's key, so it would fail here if a list had
    // kept the old one.
    EXPECT_TRUE(person->Validate()) << person->GetErrorText();
}

TEST(PersonModelTest, ValidationMessagesInOrder)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*prepare)(CPerson&);
        const char* messages;
    };
    // The texts are compared whole, so wording, blanks and order all count. Name and profile
    // messages add up, but the key checks stop at the first mismatch: with 7 on the diet log and 8
    // on the tracking list, only the diet log is named.
    const Case cases[] = {
        {"no names", [](CPerson&) {}, " Name is empty. Person name is empty Person profile is invalid."},
        {"invalid profile",
         [](CPerson& p) {
             // Both names are set so that neither of the empty name messages from the first case
             // appears ahead of the profile message.
             p.SetName("Ann");
             p.SetFirstName("Ann");
             p.GetProfile().GetAge().Set(500);
         },
         " Person profile is invalid."},
        {"diet log key first, even when the tracking key differs too",
         [](CPerson& p) {
             p.SetName("Ann");
             p.SetFirstName("Ann");
             GiveValidProfile(p);
             p.GetDietLog()->SetKey(7);
             p.GetTrackingList()->SetKey(8);
         },
         " Dietlog key not the same as Person Key."},
        {"tracking key",
         [](CPerson& p) {
             p.SetName("Ann");
             p.SetFirstName("Ann");
             GiveValidProfile(p);
             // Both keys differ from the person's, but the tracking key is checked before the
             // exercise key and is the only one reported.
             p.GetTrackingList()->SetKey(8);
             p.GetExerciseLog()->SetKey(9);
         },
         " Tracking list key not the same as Person Key."},
        {"exercise key",
         [](CPerson& p) {
             p.SetName("Ann");
             p.SetFirstName("Ann");
             GiveValidProfile(p);
             p.GetExerciseLog()->SetKey(9);
         },
         " Exercise Log key not the same as Person Key."},
        {"tracking list before the key checks",
         [](CPerson& p) {
             p.SetName("Ann");
             p.SetFirstName("Ann");
             GiveValidProfile(p);
             // Two untouched items together make the tracking list invalid. Unlike a key mismatch,
             // this does not end the validation, so the exercise key message still follows on a
             // new line.
             auto a = std::make_unique<CPersonTrackingItem>();
             auto b = std::make_unique<CPersonTrackingItem>();
             p.AddTrackingItem(std::move(a));
             p.AddTrackingItem(std::move(b));
             p.GetExerciseLog()->SetKey(9);
         },
         " Person tracking log is invalid.\n Exercise Log key not the same as Person Key."},
    };
    for (const Case& c : cases) {
        auto person = MakePerson();
        c.prepare(*person);
        EXPECT_FALSE(person->Validate()) << c.what;
        EXPECT_EQ(person->GetErrorText(), c.messages) << c.what;
    }
}

TEST(PersonModelTest, AnInvalidPersonIsNotSaved)
{
    auto person = MakePerson();
    // Text already in the string must survive: the save adds its message after it.
    std::string error = "before. ";
    // Refused before anything is written: no connection is needed.
    EXPECT_EQ(person->SaveToDB(nullptr, error), 1);
    EXPECT_EQ(error, "before. CPerson::SaveToDB Invalid Person  Name is empty. Person name is empty Person "
                     "profile is invalid.");
}

TEST(PersonModelTest, ValidationDropsNegativeOverridesAndCopyIsDeep)
{
    auto person = MakePerson();
    person->SetName("Ann Lee");
    person->SetFirstName("Ann");
    person->SetLastName("Lee");
    person->SetCity("Lyon");
    GiveValidProfile(*person);
    person->GetRecommendationOverrides()->SetNutrientValue(2, 300);
    // AddValue puts the negative number into the list. Validation removes it and still succeeds,
    // which brings the count from 2 to 1.
    person->GetRecommendationOverrides()->AddValue(3, -1);
    ASSERT_TRUE(person->Validate()) << person->GetErrorText();
    EXPECT_EQ(person->GetRecommendationOverrides()->GetCount(), 1);

    auto entry = std::make_unique<CPersonTrackingItem>();
    entry->SetWeight(70);
    person->AddTrackingItem(std::move(entry));
    person->AddNewExerciseDay();

    auto copy = MakePerson(2'000'200);
    ASSERT_TRUE(copy->CopyFrom(*person));
    EXPECT_EQ(copy->GetName(), "Ann Lee");
    EXPECT_EQ(copy->GetCity(), "Lyon");
    EXPECT_EQ(copy->GetRecommendationOverride(2), 300);
    ASSERT_EQ(copy->GetTrackingList()->GetCount(), 1);
    // If the copy shared its entries, the original would now read 80 as well.
    copy->GetTrackingList()->GetAt(0)->SetWeight(80);
    EXPECT_EQ(person->GetTrackingList()->GetAt(0)->GetWeight(), 70);
    EXPECT_EQ(copy->GetExerciseDayCount(), 1);
    EXPECT_NE(copy->GetExerciseDay(0), person->GetExerciseDay(0));
}

} // namespace

namespace {

TEST(PersonFactoryTest, TheFactoryMakesPersonsWithTheirLists)
{
    // Registering returns what was registered before, which is needed for the restore below.
    const auto previous = CPerson::RegisterKind();
    CBaseFoodInterfaceFactory factory;
    auto made = factory.CreateNew(CPerson::kDataType);
    // Restored before the first assertion, because a failing ASSERT leaves the test at once and
    // the person kind would stay registered for later tests.
    CBaseFoodInterfaceFactory::RegisterKind(CPerson::kDataType, previous);
    auto* person = dynamic_cast<CPerson*>(made.get());
    ASSERT_NE(person, nullptr);
    EXPECT_TRUE(person->HasTemporaryKey());
    EXPECT_EQ(person->GetDietLog()->GetKey(), person->GetKey());
    EXPECT_EQ(person->GetExerciseLog()->GetKey(), person->GetKey());
    EXPECT_EQ(person->GetTrackingList()->GetKey(), person->GetKey());
    // With the earlier registration back, the factory no longer makes persons.
    EXPECT_EQ(factory.CreateNew(CPerson::kDataType), nullptr);
}

} // namespace
