#pragma once
// Plausibility checks of a food's stored totals against the same totals
// estimated from its components: the weight against protein, fat,
// carbohydrate, alcohol, water and ash; total fat against its fatty acids;
// energy against the 4-4-9-7 estimate. Each grades the food 1 (passed),
// 0 (marginal: beyond the tolerance but within twice it) or -1 (failed).
// Ingredients are checked for their whole stored amount, recipes per serving.

#include <string>

class CBaseFoodInterface;

struct CWeightCheckResult
{
    std::string name;
    // Relative to the estimated weight; -1 when the weight is missing.
    double difference = 0;
    double actualWeight = 0;
    double estimatedWeight = 0;
    double protein = 0;
    double fat = 0;
    double carbohydrate = 0;
    double alcohol = 0;
    double water = 0;
    double ash = 0;
};

struct CComponentCheckResult
{
    std::string name;
    double difference = 0;
    double estimatedValue = 0;
    double actualValue = 0;
    // Fat check: saturated, monounsaturated, polyunsaturated, trans (grams).
    // Calorie check: the energy from protein, carbohydrate, fat, alcohol.
    double components[4] = {0, 0, 0, 0};
};

// Grades: 1 passed, 0 marginal, -1 failed.
constexpr int kCheckPassed = 1;
constexpr int kCheckMarginal = 0;
constexpr int kCheckFailed = -1;

// The tolerance is a fraction (5 % is 0.05); the record is filled when given.
int CheckWeightComponents(CBaseFoodInterface& food, double tolerance, bool missingAsZero,
                          CWeightCheckResult* result);
int CheckFatComponents(CBaseFoodInterface& food, double tolerance, bool missingAsZero,
                       CComponentCheckResult* result);
int CheckCalorieComponents(CBaseFoodInterface& food, double tolerance, bool missingAsZero,
                           CComponentCheckResult* result);

// True when any value is below 0.
bool AnyComponentMissing(int count, const double* values);
// The sum of the values above -1; -1 when there is none.
double SumPresentComponents(int count, const double* values);
// -1 when a is missing, 1 when b is missing, 0 within 0.001, else |a - b| / b
// (1 when b is 0).
double RelativeComponentDifference(double a, double b);
// A present difference below 0.001 in size, or below the limit.
bool IsDifferenceAcceptable(double difference, double limit);
int GradeComponentDifference(double estimated, double actual, double tolerance);
