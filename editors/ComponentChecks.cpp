/*
 * Grades a food by comparing a stored total with an estimate built from its components. Each check
 * reads its values through one reader, optionally turns missing components into 0, sums what is
 * present, fills the caller's record if there is one, and returns a grade. Negative values mean
 * "missing" throughout, and the helpers pass that meaning along in their own results. A food with
 * gaps is graded only when its known components already exceed the total.
 */
#include "editors/ComponentChecks.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foundation/types/NutrientFormatOption.h"

#include <cmath>

namespace {

constexpr int kEnergy = 0;
constexpr int kProtein = 1;
constexpr int kCarbohydrate = 2;
constexpr int kTotalFat = 17;
constexpr int kSaturated = 18;
constexpr int kMonounsaturated = 19;
constexpr int kPolyunsaturated = 20;
constexpr int kTrans = 21;
constexpr int kWater = 23;
constexpr int kAsh = 24;
constexpr int kAlcohol = 111;
constexpr int kGramWeight = 1001;
constexpr int kWholeItem = 99;
constexpr int kOneServing = 31;
constexpr int kRecipeDataType = 2;

// Ingredients for their whole stored amount, recipes for one serving, with
// the yield and the losses applied, stored values first.
class CheckReader
{
public:
    explicit CheckReader(CBaseFoodInterface& food)
        : m_food(food),
          m_request(1.0, kWholeItem,
                    CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses,
                    CNutrientFormatOption::kStoredElseComputed)
    {
        // The unit alone tells recipes from ingredients here; the yield and loss options set above
        // stay in force for both.
        if (food.GetItemKey().GetDataType() == kRecipeDataType)
            m_request.SetAmount(1.0, kOneServing);
    }
    double operator()(int key) { return m_food.GetNutrientValue(key, m_request); }

private:
    // Held by reference, so the food must outlive the reader; the checks keep the reader local to
    // one call.
    CBaseFoodInterface& m_food;
    CNutrientFormatOption m_request;
};

// The grade of every check once its components are known: graded when the
// components exceed the actual value or none is missing, else passed.
int GradeWithMissing(bool missing, double estimated, double actual, double tolerance)
{
    // With a component missing, the estimate is only a lower limit. Known parts of 60 against an
    // actual 100 pass, since the gap may explain the rest; 120 against 100 is too much whatever
    // the gap holds, so it is graded.
    if (actual < estimated || !missing)
        return GradeComponentDifference(estimated, actual, tolerance);
    return kCheckPassed;
}

} // namespace

bool AnyComponentMissing(int count, const double* values)
{
    for (int i = 0; i < count; ++i)
        if (values[i] < 0)
            return true;
    return false;
}

double SumPresentComponents(int count, const double* values)
{
    double sum = 0;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (values[i] > -1) {
            sum += values[i];
            any = true;
        }
    }
    // The flag keeps "nothing known" (-1) apart from known components that add up to 0.
    return any ? sum : -1;
}

double RelativeComponentDifference(double a, double b)
{
    // The order of the tests matters: when both values are missing, the result is -1, not 1.
    if (a < 0)
        return -1;
    if (b < 0)
        return 1;
    const double difference = std::fabs(a - b);
    // Tested before the division, so two zeros count as equal; 5 against 0 falls through to the
    // final 1.
    if (difference < 0.001)
        return 0;
    if (b > 0)
        return difference / b;
    return 1;
}

bool IsDifferenceAcceptable(double difference, double limit)
{
    // Without the first test, -1 would lie below any positive limit and a missing value would
    // pass.
    return difference != -1 && (std::fabs(difference) < 0.001 || difference < limit);
}

int GradeComponentDifference(double estimated, double actual, double tolerance)
{
    const double difference = RelativeComponentDifference(estimated, actual);
    if (IsDifferenceAcceptable(difference, tolerance))
        return kCheckPassed;
    // Both limits are exclusive. Estimated 107 against actual 100 at tolerance 0.05 gives 0.07:
    // not below 0.05, but below 0.10, so marginal.
    if (IsDifferenceAcceptable(difference, 2 * tolerance))
        return kCheckMarginal;
    return kCheckFailed;
}

int CheckWeightComponents(CBaseFoodInterface& food, double tolerance, bool missingAsZero,
                          CWeightCheckResult* result)
{
    CheckReader read(food);
    double parts[6] = {read(kProtein), read(kTotalFat), read(kCarbohydrate),
                       read(kAlcohol), read(kWater),    read(kAsh)};
    if (missingAsZero)
        for (double& part : parts)
            if (part < 0)
                part = 0;
    const bool missing = AnyComponentMissing(6, parts);
    const double estimated = SumPresentComponents(6, parts);
    const double actual = read(kGramWeight);
    if (result != nullptr) {
        result->name = food.GetName();
        // The record divides by the estimate, while the grade below divides by the actual weight:
        // 100 actual against 90 estimated is recorded as 0.111 but graded on 0.10.
        result->difference = RelativeComponentDifference(actual, estimated);
        result->actualWeight = actual;
        result->estimatedWeight = estimated;
        result->protein = parts[0];
        result->fat = parts[1];
        result->carbohydrate = parts[2];
        result->alcohol = parts[3];
        result->water = parts[4];
        result->ash = parts[5];
    }
    return GradeWithMissing(missing, estimated, actual, tolerance);
}

int CheckFatComponents(CBaseFoodInterface& food, double tolerance, bool missingAsZero,
                       CComponentCheckResult* result)
{
    CheckReader read(food);
    const double total = read(kTotalFat);
    const double saturated = read(kSaturated);
    const double poly = read(kPolyunsaturated);
    const double mono = read(kMonounsaturated);
    const double trans = read(kTrans);
    // The slots follow the order of the record's components, with mono before poly, although poly
    // is read first.
    double parts[4] = {saturated, mono, poly, trans};
    // Only the parts are zeroed. A missing total stays negative, which makes the difference 1.
    if (missingAsZero)
        for (double& part : parts)
            if (part < 0)
                part = 0;
    const bool missing = AnyComponentMissing(4, parts);
    const double estimated = SumPresentComponents(4, parts);
    if (result != nullptr) {
        result->name = food.GetName();
        result->difference = RelativeComponentDifference(estimated, total);
        result->estimatedValue = estimated;
        result->actualValue = total;
        for (int i = 0; i < 4; ++i)
            result->components[i] = parts[i];
    }
    return GradeWithMissing(missing, estimated, total, tolerance);
}

int CheckCalorieComponents(CBaseFoodInterface& food, double tolerance, bool missingAsZero,
                           CComponentCheckResult* result)
{
    CheckReader read(food);
    const double actual = read(kEnergy);
    const struct
    {
        int key;
        double factor;
    } sources[4] = {{kProtein, 4}, {kCarbohydrate, 4}, {kTotalFat, 9}, {kAlcohol, 7}};
    double energies[4];
    for (int i = 0; i < 4; ++i) {
        const double grams = read(sources[i].key);
        // A missing amount skips the factor, so it stays the same negative marker instead of being
        // scaled to -4 or -9.
        if (grams > 0)
            energies[i] = grams * sources[i].factor;
        else
            energies[i] = missingAsZero ? 0 : grams;
    }
    const bool missing = AnyComponentMissing(4, energies);
    const double estimated = SumPresentComponents(4, energies);
    if (result != nullptr) {
        result->name = food.GetName();
        result->difference = RelativeComponentDifference(estimated, actual);
        result->estimatedValue = estimated;
        result->actualValue = actual;
        for (int i = 0; i < 4; ++i)
            result->components[i] = energies[i];
    }
    // Protein 10, carbohydrate 20, fat 5 and alcohol 0 give 40 + 80 + 45 + 0 = 165. Against 180
    // the difference is 0.083, marginal at 0.05; with alcohol missing and not taken as 0, the same
    // food passes.
    return GradeWithMissing(missing, estimated, actual, tolerance);
}
