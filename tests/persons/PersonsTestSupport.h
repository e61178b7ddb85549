#pragma once
// Shared helpers of the person tests: dates, a person made as the factory
// makes one, and an exercise day with its activities held in memory.

#include "foodmodel/Ingredient.h"
#include "foundation/text/DateText.h"
#include "persons/ExerciseLog.h"
#include "persons/Person.h"
#include "persons/PersonIntake.h"
#include "persons/PersonMeal.h"
#include "tests/foodmodel/FoodModelFixture.h"

#include <map>
#include <memory>
#include <string>

namespace persons_test {

inline SYSTEMTIME Utc(int year, int month, int day, int hour = 0)
{
    SYSTEMTIME t;
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    return t;
}

// With its lists, a user item under the key.
inline std::unique_ptr<CPerson> MakePerson(int key = 2'000'101)
{
    auto person = std::make_unique<CPerson>(CItemKey(key, 1, CPerson::kDataType));
    if (!person->CreateLists())
        return nullptr;
    person->MakeUserItem();
    return person;
}

// A day item whose activity is loaded (in memory) with the METs and minutes.
inline std::unique_ptr<CExerciseListItem> MakeActivityItem(long activityKey, const std::string& name,
                                                           double mets, int minutes)
{
    std::unique_ptr<CExerciseListItem> item = CExerciseDayItemFactory().CreateItem();
    auto activity =
        std::make_unique<CActivity>(CItemKey(static_cast<int>(activityKey), 1, CActivity::kDataType));
    activity->SetName(name);
    activity->SetMETs(mets);
    item->SetReferencedObject(std::move(activity));
    item->SetItemKey(CItemKey(static_cast<int>(activityKey), 1, CActivity::kDataType));
    item->SetDuration(minutes);
    return item;
}

// An adult whose profile is valid.
inline void GiveValidProfile(CPerson& person)
{
    person.GetProfile().Set(-1, 30, 177, 70, 0, 1, 0);
}

// An ingredient that "loads" any key under the name "Food <key>".
class CStubIngredient : public CIngredient
{
public:
    using CIngredient::CIngredient;
    int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr, std::string&, CIProgressDisplay*) override
    {
        SetName("Food " + std::to_string(GetKey()));
        ScaleToAmount(amount);
        return 0;
    }
};

// The diet-log kinds, the stub ingredient (data type 1) and the measure
// table, entered for the scope's life and put back afterwards.
class DietLogKindsScope
{
public:
    DietLogKindsScope() : previous_(CPersonDietLog::RegisterKinds())
    {
        ingredient_ = CBaseFoodInterfaceFactory::RegisterKind(1, [](const CItemKey& key) {
            return std::unique_ptr<CBaseFoodInterface>(
                new CStubIngredient(key.GetKey(), key.GetYieldKey(), key.GetDataType()));
        });
    }
    ~DietLogKindsScope()
    {
        CBaseFoodInterfaceFactory::RegisterKind(1, ingredient_);
        CPersonDietLog::RestoreKinds(previous_);
    }
    DietLogKindsScope(const DietLogKindsScope&) = delete;
    DietLogKindsScope& operator=(const DietLogKindsScope&) = delete;

private:
    foodmodel_test::MeasureTableScope measures_;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previous_;
    CBaseFoodInterfaceFactory::KindConstructor ingredient_;
};

// A food of a meal: the ingredient's key, an amount (a typed text such as
// "1 1/2" or a plain number) of the measure, the meal type and the day.
inline std::unique_ptr<CFoodlistItem> MakeMealFood(int ingredientKey, const std::string& amount,
                                                   int measureKey, int mealType, int intakeKey)
{
    std::unique_ptr<CFoodlistItem> item = CPersonMealItemFactory().CreateNewItem();
    if (!item)
        return nullptr;
    item->SetItemKey(ingredientKey, 1, 1);
    CQuantity quantity;
    quantity.SetText(amount);
    item->SetQuantity(quantity);
    item->SetAmountMeasureKey(measureKey);
    item->SetMealType(mealType);
    item->SetIntakeKey(intakeKey);
    return item;
}

} // namespace persons_test
