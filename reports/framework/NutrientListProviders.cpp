/*
 * Answers nutrient-list columns by building a format request and passing it to the food or person
 * held by plain pointer. The recipe and ingredient providers share one food lookup and differ in
 * the measure key they hand to the base constructor, while the person provider reads the diet log.
 * A missing food, food list or person gives -1.
 */
#include "reports/framework/NutrientListProviders.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foundation/types/NutrientFormatOption.h"
#include "persons/Person.h"

namespace {

constexpr int kServingMeasure = 31;
constexpr int kWholeItemMeasure = 99;
// A day index the log never has: the person answers the average per day.
constexpr int kAverageOfTheDays = -1;
constexpr int kAnalysed = CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;

} // namespace

double CFoodNutrientListReport::GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete)
{
    storedValue = false;
    incomplete = false;
    if (m_food == nullptr)
        return -1;
    // The request also carries results back: the stored and incomplete marks are read from it
    // after the lookup, so the order of these lines matters.
    CNutrientFormatOption request(1, m_measureKey, kAnalysed, CNutrientFormatOption::kStoredElseComputed);
    const double value = m_food->GetNutrientValue(nutrientKey, request);
    storedValue = request.IsStoredValue();
    incomplete = request.Incomplete;
    return value;
}

double CFoodNutrientListReport::GetDefaultNutrientValue(int nutrientKey, bool& storedValue)
{
    storedValue = false;
    if (m_food == nullptr)
        return -1;
    bool incomplete = false;
    // The food's incomplete mark is dropped here, because this method has no parameter to return
    // it in.
    return m_food->GetDefaultNutrientValue(nutrientKey, CNutrientFormatOption::kStoredElseComputed,
                                           &storedValue, &incomplete);
}

CRecipeNutrientListReport::CRecipeNutrientListReport(CBaseFoodInterface* recipe)
    : CFoodNutrientListReport(recipe, kServingMeasure)
{
}

double CRecipeNutrientListReport::GetRecommendation(int nutrientKey)
{
    CFoodlist* foodlist = GetFood() != nullptr ? GetFood()->GetFoodlist() : nullptr;
    return foodlist != nullptr ? foodlist->GetCompareValue(nutrientKey) : -1;
}

CIngredientNutrientListReport::CIngredientNutrientListReport(CBaseFoodInterface* food)
    : CFoodNutrientListReport(food, kWholeItemMeasure)
{
}

double CPersonNutrientListReport::GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete)
{
    storedValue = false;
    incomplete = false;
    // A person has no measure key to choose, so the value per measure and the default value are
    // the same average.
    return GetDefaultNutrientValue(nutrientKey, storedValue);
}

double CPersonNutrientListReport::GetDefaultNutrientValue(int nutrientKey, bool& storedValue)
{
    storedValue = false;
    if (m_person == nullptr)
        return -1;
    CNutrientFormatOption request(1, kWholeItemMeasure, kAnalysed,
                                  CNutrientFormatOption::kStoredElseComputed);
    // The marks on the request are not read back, so storedValue stays false.
    return m_person->GetDailyIntakeValue(nutrientKey, kAverageOfTheDays, request);
}

double CPersonNutrientListReport::GetRecommendation(int nutrientKey)
{
    return m_person != nullptr ? m_person->GetRecommendationValue(nutrientKey, CPerson::kOverrideOrCalculated)
                               : -1;
}
