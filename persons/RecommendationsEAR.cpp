#include "persons/RecommendationsEAR.h"

#include "persons/LifeStage.h"

#include <cmath>

namespace {

constexpr double kNone = -1;

// The value for a male, a female, and for everyone else before pregnancy and
// lactation are applied.
struct SCell
{
    double male;
    double female;
    double other;
};

constexpr SCell All(double value)
{
    return {value, value, value};
}
constexpr SCell MF(double male, double female)
{
    return {male, female, kNone};
}
constexpr SCell NotMale(double male, double others)
{
    return {male, others, others};
}
constexpr SCell None = All(kNone);

// Columns: 0-6 months, 7-12 months, 1-3, 4-8, 9-13, 14-18, 19-30, 31-50,
// 51-70 and 71+ years.

struct SRow
{
    int key;
    SCell cells[kLifeStageGroupCount];
};

// Estimated average requirements (IOM 1997-2011; vitamin D and calcium 2011).
const SRow kRows[] = {
    // thiamin, mg
    {30,
     {None, None, All(0.4), All(0.5), All(0.7), MF(1.0, 0.9), MF(1.0, 0.9), MF(1.0, 0.9), MF(1.0, 0.9),
      MF(1.0, 0.9)}},
    // riboflavin, mg
    {31,
     {None, None, All(0.4), All(0.5), All(0.8), MF(1.1, 0.9), MF(1.1, 0.9), MF(1.1, 0.9), MF(1.1, 0.9),
      MF(1.1, 0.9)}},
    // niacin, mg
    {33, {None, None, All(5), All(6), All(9), MF(12, 11), MF(12, 11), MF(12, 11), MF(12, 11), MF(12, 11)}},
    // vitamin B6, mg
    {34,
     {None, None, All(0.4), All(0.5), All(0.8), MF(1.1, 1.0), MF(1.1, 1.1), MF(1.1, 1.1), MF(1.4, 1.3),
      MF(1.4, 1.3)}},
    // vitamin B12, ug
    {35, {None, None, All(0.7), All(1.0), All(1.5), All(2.0), All(2.0), All(2.0), All(2.0), All(2.0)}},
    // vitamin C, mg
    {37, {None, None, All(13), All(22), All(39), MF(63, 56), MF(75, 60), MF(75, 60), MF(75, 60), MF(75, 60)}},
    // vitamin D, ug
    {39, {None, None, All(10), All(10), All(10), All(10), All(10), All(10), All(10), All(10)}},
    // calcium, mg
    {47,
     {None, None, All(500), All(800), All(1100), All(1100), All(800), All(800), NotMale(800, 1000),
      All(1000)}},
    // copper, mg
    {50,
     {None, None, All(0.26), All(0.34), All(0.54), All(0.685), All(0.685), All(0.685), All(0.7), All(0.7)}},
    // iodine, ug
    {52, {None, None, All(65), All(65), All(73), All(95), All(95), All(95), All(95), All(95)}},
    // iron, mg
    {53,
     {None, All(6.9), All(3.0), All(4.1), MF(5.9, 5.7), MF(7.7, 7.9), MF(6, 8.1), MF(6, 8.1), MF(6, 5),
      MF(6, 5)}},
    // magnesium, mg
    {54,
     {None, None, All(65), All(110), All(200), MF(340, 300), MF(330, 255), MF(350, 265), MF(350, 265),
      MF(350, 265)}},
    // molybdenum, ug
    {56, {None, None, All(13), All(17), All(26), All(33), All(34), All(34), All(34), All(34)}},
    // phosphorus, mg
    {57, {None, None, All(380), All(405), All(1055), All(1055), All(580), All(580), All(580), All(580)}},
    // selenium, ug
    {59, {None, None, All(17), All(23), All(35), All(45), All(45), All(45), All(45), All(45)}},
    // zinc, mg
    {61,
     {None, All(2.5), All(2.5), All(4.0), All(7.0), MF(8.5, 7.3), MF(9.4, 6.8), MF(9.4, 6.8), MF(9.4, 6.8),
      MF(9.4, 6.8)}},
    // vitamin E, mg
    {135, {None, None, All(5), All(6), All(9), All(12), All(12), All(12), All(12), All(12)}},
    // folate, ug
    {183, {None, None, All(120), All(160), All(250), All(330), All(320), All(320), All(320), All(320)}},
    // vitamin A, ug
    {198,
     {None, None, All(210), All(275), MF(445, 420), MF(630, 485), MF(625, 500), MF(625, 500), MF(625, 500),
      MF(625, 500)}},
};

} // namespace

double CRecommendationsEAR::GetEAR(int nutrientKey) const
{
    if (nutrientKey == 1) {
        return GetProteinEAR();
    }
    const double years = m_profile->GetAge().GetYears();
    const int y = static_cast<int>(std::trunc(years));
    const int m = static_cast<int>(std::trunc(m_profile->GetAge().GetMonths()));
    const int gender = m_profile->GetGender().GetRawValue();
    for (const SRow& row : kRows) {
        if (row.key != nutrientKey) {
            continue;
        }
        const SCell& cell = row.cells[LifeStageGroup(m, y)];
        const double base = gender == 0 ? cell.male : gender == 1 ? cell.female : cell.other;
        return AdjustForPregnancyLactation(nutrientKey, base, y, gender);
    }
    return kNone;
}

double CRecommendationsEAR::GetProteinEAR() const
{
    if (!m_profile->GetCalcProteinByWeight()) {
        return kNone;
    }
    const double desired = m_profile->GetDesiredWeight().Get(1);
    const double weight = desired != -1 ? desired : m_profile->GetCurrentWeight().Get(1);
    const int gender = m_profile->GetGender().GetRawValue();
    if (gender == 2) {
        return 0.88 * weight;
    }
    if (gender == 3) {
        return 1.05 * weight;
    }
    const int y = static_cast<int>(std::trunc(m_profile->GetAge().GetYears()));
    const int m = static_cast<int>(std::trunc(m_profile->GetAge().GetMonths()));
    double factor = 0;
    if (m <= 5) {
        return kNone;
    }
    if (y == 0) {
        factor = 1.1;
    } else if (y <= 3) {
        factor = 0.88;
    } else if (y <= 13) {
        factor = 0.76;
    } else if (y <= 18) {
        factor = gender == 0 ? 0.73 : 0.71;
    } else {
        factor = 0.66;
    }
    return factor * weight;
}

double CRecommendationsEAR::AdjustForPregnancyLactation(int nutrientKey, double value, int y,
                                                        int gender) const
{
    if (y < 10 || (gender != 2 && gender != 3)) {
        return value;
    }
    const bool pregnant = gender == 2;
    const bool young = y <= 18;
    const auto pick = [pregnant](double whilePregnant, double whileLactating) {
        return pregnant ? whilePregnant : whileLactating;
    };
    switch (nutrientKey) {
    case 30:
        return 1.2;
    case 31:
        return pick(1.2, 1.3);
    case 33:
        return pick(14, 13);
    case 34:
        return pick(1.6, 1.7);
    case 35:
        return pick(2.2, 2.4);
    case 37:
        return pick(young ? 66 : 70, young ? 96 : 100);
    case 39:
        return y >= 14 && y <= 50 ? 10 : value;
    case 47:
        if (y >= 14 && y <= 18) {
            return 1100;
        }
        return y >= 19 && y <= 50 ? 800 : value;
    case 50:
        return pick(young ? 0.785 : 0.8, young ? 0.985 : 1.0);
    case 52:
        return pick(160, 209);
    case 53:
        return pick(young ? 23 : 22, young ? 7.0 : 6.5);
    case 54:
        if (young) {
            return pick(335, 300);
        }
        return y <= 30 ? pick(290, 255) : pick(300, 265);
    case 56:
        return pick(40, young ? 35 : 36);
    case 57:
        return young ? 1055 : 580;
    case 59:
        return pick(49, 59);
    case 61:
        return pick(young ? 10.0 : 9.5, young ? 10.9 : 10.4);
    case 135:
        return pick(12, 16);
    case 183:
        return pick(520, 450);
    case 198:
        return pick(young ? 530 : 550, young ? 885 : 900);
    default:
        return value;
    }
}
