#pragma once
// The values the nutrient-list columns show of the item a report is about:
// a recipe per serving against its comparison reference, an ingredient as
// the whole item without a reference, a person's diet as the average of the
// days that count against the person's own recommendations.

#include "reports/framework/NutrientListColumns.h"

class CBaseFoodInterface;
class CPerson;

// Values of one item asked with the yield percent and the moisture and fat
// losses applied, a stored value before a computed one.
class CFoodNutrientListReport : public INutrientListRecommendationReport
{
public:
    CFoodNutrientListReport(CBaseFoodInterface* food, int measureKey) : m_food(food), m_measureKey(measureKey)
    {
    }
    void SetFood(CBaseFoodInterface* food) { m_food = food; }
    CBaseFoodInterface* GetFood() const { return m_food; }
    // The value of one of the item's measure; -1 without an item or a value.
    double GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete) override;
    // The food's value for its default measure.
    double GetDefaultNutrientValue(int nutrientKey, bool& storedValue) override;

private:
    CBaseFoodInterface* m_food;
    int m_measureKey;
};

// A recipe: one serving, measured against the profile or person it compares to.
class CRecipeNutrientListReport : public CFoodNutrientListReport
{
public:
    explicit CRecipeNutrientListReport(CBaseFoodInterface* recipe);
    // The comparison's amount; -1 without a comparison.
    double GetRecommendation(int nutrientKey) override;
};

// An ingredient: the whole item; an ingredient has no recommendation.
class CIngredientNutrientListReport : public CFoodNutrientListReport
{
public:
    explicit CIngredientNutrientListReport(CBaseFoodInterface* food);
    double GetRecommendation(int) override { return -1; }
};

// A person: the diet log's average per day counted in the analysis (never
// marked as stored or incomplete: it is a sum over many foods), against the
// person's recommendation (the user's override, else the calculated one).
// Without a person or without days there are no values (-1).
class CPersonNutrientListReport : public INutrientListRecommendationReport
{
public:
    explicit CPersonNutrientListReport(CPerson* person) : m_person(person) {}
    void SetPerson(CPerson* person) { m_person = person; }
    CPerson* GetPerson() const { return m_person; }
    double GetNutrientValue(int nutrientKey, bool& storedValue, bool& incomplete) override;
    double GetDefaultNutrientValue(int nutrientKey, bool& storedValue) override;
    double GetRecommendation(int nutrientKey) override;

private:
    CPerson* m_person;
};
