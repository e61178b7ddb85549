#include "persons/RecommendationCalculator.h"

#include "persons/LabelDailyValues.h"

#include "persons/LifeStage.h"

#include <cmath>

namespace {

constexpr double kNone = -1;

// One cell of a life-stage table: the value for a male, a female, a pregnant
// and a lactating person, and for a gender outside 0..3.
struct SCell
{
    double male;
    double female;
    double pregnant;
    double lactating;
    double other;
};

// The same value for everyone.
constexpr SCell All(double value)
{
    return {value, value, value, value, value};
}
// Male and female values; pregnancy and lactation come from their own step.
constexpr SCell MF(double male, double female)
{
    return {male, female, kNone, kNone, kNone};
}
// One value for males and one for everyone else.
constexpr SCell NotMale(double male, double others)
{
    return {male, others, others, others, others};
}
// A value for each life stage.
constexpr SCell Stages(double male, double female, double pregnant, double lactating)
{
    return {male, female, pregnant, lactating, kNone};
}

// Columns: 0-6 months, 7-12 months, 1-3, 4-8, 9-13, 14-18, 19-30, 31-50,
// 51-70 and 71+ years.

struct SRow
{
    int key;
    SCell cells[kLifeStageGroupCount];
};

// Recommended dietary allowances and adequate intakes (IOM 1997-2011; vitamin
// D and calcium 2011, water, sodium, chloride and potassium 2005).
const SRow kLifeStageRows[] = {
    // water, g
    {23,
     {All(700), All(800), All(1300), All(1700), MF(2400, 2100), MF(3300, 2300), MF(3700, 2700),
      MF(3700, 2700), MF(3700, 2700), MF(3700, 2700)}},
    // thiamin, mg
    {30,
     {All(0.2), All(0.3), All(0.5), All(0.6), All(0.9), MF(1.2, 1.0), MF(1.2, 1.1), MF(1.2, 1.1),
      MF(1.2, 1.1), MF(1.2, 1.1)}},
    // riboflavin, mg
    {31,
     {All(0.3), All(0.4), All(0.5), All(0.6), All(0.9), MF(1.3, 1.0), MF(1.3, 1.1), MF(1.3, 1.1),
      MF(1.3, 1.1), MF(1.3, 1.1)}},
    // niacin, mg (also answers key 33)
    {32,
     {All(2), All(4), All(6), All(8), All(12), NotMale(16, 14), NotMale(16, 14), NotMale(16, 14),
      NotMale(16, 14), NotMale(16, 14)}},
    // vitamin B6, mg
    {34,
     {All(0.1), All(0.3), All(0.5), All(0.6), All(1.0), NotMale(1.3, 1.2), NotMale(1.3, 1.3),
      NotMale(1.3, 1.3), NotMale(1.7, 1.5), NotMale(1.7, 1.5)}},
    // vitamin B12, ug
    {35,
     {All(0.4), All(0.5), All(0.9), All(1.2), All(1.8), All(2.4), All(2.4), All(2.4), All(2.4), All(2.4)}},
    // biotin, ug
    {36, {All(5), All(6), All(8), All(12), All(20), All(25), All(30), All(30), All(30), All(30)}},
    // vitamin C, mg
    {37,
     {All(40), All(50), All(15), All(25), All(45), MF(75, 65), MF(90, 75), MF(90, 75), MF(90, 75),
      MF(90, 75)}},
    // vitamin D, ug (both infant columns are the first year of age)
    {39, {All(10), All(10), All(15), All(15), All(15), All(15), All(15), All(15), All(15), All(20)}},
    // folate, ug (also answers key 183)
    {43, {All(65), All(80), All(150), All(200), All(300), All(400), All(400), All(400), All(400), All(400)}},
    // vitamin K, ug
    {44,
     {All(2), All(2.5), All(30), All(55), All(60), All(75), NotMale(120, 90), NotMale(120, 90),
      NotMale(120, 90), NotMale(120, 90)}},
    // pantothenic acid, mg
    {45, {All(1.7), All(1.8), All(2), All(3), All(4), All(5), All(5), All(5), All(5), All(5)}},
    // calcium, mg
    {47,
     {All(200), All(260), All(700), All(1000), All(1300), All(1300), All(1000), All(1000),
      NotMale(1000, 1200), All(1200)}},
    // chloride, mg
    {48,
     {All(180), All(570), All(1500), All(1900), All(3400), All(3600), All(3600), All(2300), All(2000),
      All(1800)}},
    // chromium, ug
    {49,
     {All(0.2), All(5.5), All(11), All(15), Stages(25, 21, 29, 44), Stages(35, 24, 29, 44),
      Stages(35, 25, 30, 45), Stages(35, 25, 30, 45), Stages(30, 20, 30, 45), Stages(30, 20, 30, 45)}},
    // copper, mg
    {50,
     {All(0.2), All(0.22), All(0.34), All(0.44), All(0.7), Stages(0.89, 0.89, 1.0, 1.3),
      Stages(0.9, 0.9, 1.0, 1.3), Stages(0.9, 0.9, 1.0, 1.3), Stages(0.9, 0.9, 1.0, 1.3),
      Stages(0.9, 0.9, 1.0, 1.3)}},
    // fluoride, mg
    {51,
     {All(0.01), All(0.5), All(0.7), All(1), All(2), All(3), NotMale(4, 3), NotMale(4, 3), NotMale(4, 3),
      NotMale(4, 3)}},
    // iodine, ug
    {52,
     {All(110), All(130), All(90), All(90), Stages(120, 120, 220, 290), Stages(150, 150, 220, 290),
      Stages(150, 150, 220, 290), Stages(150, 150, 220, 290), Stages(150, 150, 220, 290),
      Stages(150, 150, 220, 290)}},
    // iron, mg
    {53, {All(0.27), All(11), All(7), All(10), All(8), MF(11, 15), MF(8, 18), MF(8, 18), MF(8, 8), MF(8, 8)}},
    // magnesium, mg
    {54,
     {All(30), All(75), All(80), All(130), All(240), Stages(410, 360, 400, 360), Stages(400, 310, 350, 310),
      Stages(420, 320, 360, 320), Stages(420, 320, 360, 320), Stages(420, 320, 360, 320)}},
    // manganese, mg
    {55,
     {All(0.003), All(0.6), All(1.2), All(1.5), MF(1.9, 1.6), MF(2.2, 1.6), MF(2.3, 1.8), MF(2.3, 1.8),
      MF(2.3, 1.8), MF(2.3, 1.8)}},
    // molybdenum, ug
    {56,
     {All(2), All(3), All(17), All(22), MF(34, 34), MF(43, 43), MF(45, 45), MF(45, 45), MF(45, 45),
      MF(45, 45)}},
    // phosphorus, mg
    {57,
     {All(100), All(275), All(460), All(500), All(1250), All(1250), All(700), All(700), All(700), All(700)}},
    // potassium, mg
    {58,
     {All(400), All(700), All(3000), All(3800), All(4500), All(4700), All(4700), All(4700), All(4700),
      All(4700)}},
    // selenium, ug
    {59, {All(15), All(20), All(20), All(30), All(40), All(55), All(55), All(55), All(55), All(55)}},
    // sodium, mg
    {60,
     {All(120), All(370), All(1000), All(1200), All(2200), All(2300), All(2300), All(1500), All(1300),
      All(1200)}},
    // zinc, mg
    {61, {All(2), All(3), All(3), All(5), All(8), MF(11, 9), MF(11, 8), MF(11, 8), MF(11, 8), MF(11, 8)}},
    // linoleic acid, g
    {83,
     {All(4.4), All(4.6), All(7), All(10), Stages(12, 10, 13, 13), Stages(16, 11, 13, 13),
      Stages(17, 12, 13, 13), Stages(17, 12, 13, 13), Stages(14, 11, 13, 13), Stages(14, 11, 13, 13)}},
    // alpha-linolenic acid, g
    {84,
     {All(0.5), All(0.5), All(0.7), All(0.9), Stages(1.2, 1.0, 1.4, 1.3), Stages(1.6, 1.1, 1.4, 1.3),
      Stages(1.6, 1.1, 1.4, 1.3), Stages(1.6, 1.1, 1.4, 1.3), Stages(1.6, 1.1, 1.4, 1.3),
      Stages(1.6, 1.1, 1.4, 1.3)}},
    // choline, mg
    {127,
     {All(125), All(150), All(200), All(250), All(375), NotMale(550, 400), NotMale(550, 425),
      NotMale(550, 425), NotMale(550, 425), NotMale(550, 425)}},
    // vitamin E, mg
    {135, {All(4), All(5), All(6), All(7), All(11), All(15), All(15), All(15), All(15), All(15)}},
    // vitamin A, ug
    {198,
     {All(400), All(500), All(300), All(400), All(600), MF(900, 700), MF(900, 700), MF(900, 700),
      MF(900, 700), MF(900, 700)}},
};

// The table row of a nutrient key: niacin and folate answer under two keys.
int TableKey(int nutrientKey)
{
    switch (nutrientKey) {
    case 33:
        return 32;
    case 183:
        return 43;
    default:
        return nutrientKey;
    }
}

const SRow* FindRow(int nutrientKey)
{
    const int key = TableKey(nutrientKey);
    for (const SRow& row : kLifeStageRows) {
        if (row.key == key) {
            return &row;
        }
    }
    return nullptr;
}

double CellValue(const SCell& cell, int gender)
{
    switch (gender) {
    case 0:
        return cell.male;
    case 1:
        return cell.female;
    case 2:
        return cell.pregnant;
    case 3:
        return cell.lactating;
    default:
        return cell.other;
    }
}

// The label daily-value set that answers for a label reference profile; 0 for
// every other profile. Profile 300 is the DRI infant of 7 to 11 months that a
// recipe can be compared with, so it keeps the DRI values.
int LabelDailyValueSet(int standardProfileKey)
{
    switch (standardProfileKey) {
    case 100:
        return kLabelDVUSAdult;
    case 350:
        return kLabelDVUSChildInfants;
    case 4700:
        return kLabelDVCanadaAdult;
    default:
        return 0;
    }
}

// BMI-for-age from which a child or teenager of 3 to 18 whole years counts as
// overweight.
constexpr double kOverweightBMIMale[16] = {18.3, 17.8, 17.9, 18.4, 19.1, 20.0, 21.0, 22.1,
                                           23.2, 24.2, 25.2, 26.0, 26.8, 27.5, 28.2, 28.9};
constexpr double kOverweightBMIFemale[16] = {18.3, 18.0, 18.3, 18.7, 19.7, 20.7, 21.8, 23.0,
                                             24.2, 25.2, 26.3, 27.3, 28.2, 28.8, 29.6, 30.3};

constexpr double kKilojoulesPerKcal = 4.184;
constexpr double kKcalPerPound = 3500;

} // namespace

CRecommendationCalculator::CRecommendationCalculator(const CPersonProfile& profile, double energyOverride,
                                                     double proteinOverride)
    : m_profile(&profile), m_energyOverride(energyOverride), m_proteinOverride(proteinOverride)
{
}

CRecommendationCalculator::SLifeStage CRecommendationCalculator::ReadLifeStage() const
{
    SLifeStage stage{};
    const double years = m_profile->GetAge().GetYears();
    stage.months = static_cast<int>(std::trunc(m_profile->GetAge().GetMonths()));
    stage.years = static_cast<int>(std::trunc(years));
    stage.gender = m_profile->GetGender().GetRawValue();
    stage.weight = m_profile->GetCurrentWeight().Get(1);
    stage.height = m_profile->GetHeight().Get(1);
    const int level = m_profile->GetActivityLevel().GetValue();
    stage.activityIndex = level >= 0 && level <= 2 ? level : 3;
    return stage;
}

double CRecommendationCalculator::GetRecommendation(int nutrientKey) const
{
    if (const int set = LabelDailyValueSet(m_profile->GetStandardProfileKey()); set != 0) {
        return GetLabelDailyValue(set, nutrientKey);
    }

    const double energy = m_energyOverride != -1 ? m_energyOverride : GetEnergyRequirement();
    const double protein = m_proteinOverride != -1 ? m_proteinOverride : GetProtein(energy);
    const int years = ReadLifeStage().years;

    switch (nutrientKey) {
    case 0:
        return energy;
    case 1:
        return protein;
    case 2:
        return GetCarbohydrate(energy);
    case 3:
        return GetFiber(energy);
    case 17:
        return GetFat(energy);
    case 18:
        return GetSaturatedFat(energy);
    case 19:
        return GetMonounsaturatedFat(energy);
    case 20:
        return GetPolyunsaturatedFat(energy);
    case 91:
        return years >= 1 ? energy * 0.009 / 9 : kNone;
    case 92:
        return years >= 1 ? energy * 0.08 / 9 : kNone;
    case 22:
        return years >= 11 ? 300 : kNone;
    case 129: {
        const double requirement = GetEnergyRequirement();
        return requirement >= 0 ? requirement * kKilojoulesPerKcal : kNone;
    }
    case 1004: {
        const double fat = GetFat(energy);
        return fat >= 0 ? 9 * fat : kNone;
    }
    case 1005: {
        const double saturated = GetSaturatedFat(energy);
        return saturated >= 0 ? 9 * saturated : kNone;
    }
    default:
        return GetLifeStageValue(nutrientKey);
    }
}

double CRecommendationCalculator::GetEnergyRequirement() const
{
    const SLifeStage s = ReadLifeStage();
    const int pa = s.activityIndex;
    const int y = s.years;
    double energy = 0;
    if (s.months <= 3) {
        energy = 89 * s.weight + 75;
    } else if (s.months <= 6) {
        energy = 89 * s.weight - 44;
    } else if (s.months <= 12) {
        energy = 89 * s.weight - 78;
    } else if (s.months <= 35) {
        energy = 89 * s.weight - 80;
    } else if (s.gender == 0) {
        if (IsOverweight(s)) {
            energy = GetOverweightEnergy(s);
        } else if (y <= 18) {
            static constexpr double kPA[4] = {1.0, 1.13, 1.26, 1.42};
            energy =
                88.5 - 61.9 * y + kPA[pa] * (26.7 * s.weight + 903 * s.height / 100) + (y <= 8 ? 20 : 25);
        } else {
            static constexpr double kPA[4] = {1.0, 1.11, 1.25, 1.48};
            energy = 662 - 9.53 * y + kPA[pa] * (15.91 * s.weight + 539.6 * s.height / 100);
        }
    } else if (s.gender >= 1 && s.gender <= 3) {
        // Pregnancy and lactation are computed on a fixed weight of 60 kg.
        const double weight = s.gender == 1 ? s.weight : 60;
        if (s.gender == 1 && IsOverweight(s)) {
            energy = GetOverweightEnergy(s);
        } else if (y <= 18) {
            static constexpr double kPA[4] = {1.0, 1.16, 1.31, 1.56};
            energy = 135.3 - 30.8 * y + kPA[pa] * (10 * weight + 934 * s.height / 100) + (y <= 8 ? 20 : 25);
        } else {
            static constexpr double kPA[4] = {1.0, 1.12, 1.27, 1.45};
            energy = 354 - 6.91 * y + kPA[pa] * (9.36 * weight + 726 * s.height / 100);
        }
        if (s.gender == 2) {
            // 8 kcal for each of a fixed 10 weeks of pregnancy, plus 180.
            energy += 8 * 10 + 180;
        } else if (s.gender == 3) {
            // The first half-year after birth.
            energy += 330;
        }
    } else {
        // No equation without a chosen gender, and no weight plan on top.
        return 0;
    }
    return AdjustForWeightChange(energy);
}

bool CRecommendationCalculator::IsOverweight(const SLifeStage& s) const
{
    if (s.height <= 0 || s.years < 3) {
        return false;
    }
    const double bmi = s.weight * 10000 / (s.height * s.height);
    if (s.years >= 19) {
        return bmi >= 25;
    }
    const double* thresholds = s.gender == 0 ? kOverweightBMIMale : kOverweightBMIFemale;
    return bmi >= thresholds[s.years - 3];
}

double CRecommendationCalculator::GetOverweightEnergy(const SLifeStage& s) const
{
    const int pa = s.activityIndex;
    const int y = s.years;
    const double w = s.weight;
    const double h = s.height;
    if (s.gender == 0) {
        if (y <= 18) {
            static constexpr double kPA[4] = {1.0, 1.12, 1.24, 1.45};
            return -114 - 50.9 * y + kPA[pa] * (19.5 * w + 1161.4 * h / 100);
        }
        static constexpr double kPA[4] = {1.0, 1.12, 1.29, 1.59};
        return 1086 - 10.1 * y + kPA[pa] * (13.7 * w + 416 * h / 100);
    }
    if (s.gender == 1) {
        if (y <= 18) {
            static constexpr double kPA[4] = {1.0, 1.18, 1.35, 1.6};
            return 389 - 41.2 * y + kPA[pa] * (15 * w + 701.6 * h / 100);
        }
        static constexpr double kPA[4] = {1.0, 1.16, 1.27, 1.44};
        return 448 - 7.95 * y + kPA[pa] * (11.4 * w + 619 * h / 100);
    }
    return 0;
}

double CRecommendationCalculator::AdjustForWeightChange(double energy) const
{
    const double weekly = m_profile->GetGainLossWeight().Get(0);
    if (!(weekly > 0)) {
        return energy;
    }
    const double daily = weekly * kKcalPerPound / 7;
    const double current = m_profile->GetCurrentWeight().Get(0);
    const double desired = m_profile->GetDesiredWeight().Get(0);
    if (m_profile->IsGain()) {
        return current <= desired ? energy + daily : energy;
    }
    return current >= desired ? energy - daily : energy;
}

double CRecommendationCalculator::GetProtein(double energy) const
{
    double protein = kNone;
    if (!m_profile->GetCalcProteinByWeight()) {
        protein = GetEnergyShare(energy, m_profile->GetEnergyDistribution().GetProtein(), 4);
    } else {
        const SLifeStage s = ReadLifeStage();
        const double desired = m_profile->GetDesiredWeight().Get(1);
        const double weight = desired != -1 ? desired : s.weight;
        double factor = kNone;
        if (s.gender == 2) {
            factor = 1.1;
        } else if (s.gender == 3) {
            factor = 1.3;
        } else if (s.gender == 0 || s.gender == 1) {
            if (s.months <= 5) {
                factor = 1.52;
            } else if (s.months <= 11) {
                factor = 1.2;
            } else if (s.years <= 3) {
                factor = 1.05;
            } else if (s.years <= 13) {
                factor = 0.95;
            } else if (s.years <= 18) {
                factor = 0.85;
            } else {
                factor = 0.8;
            }
        }
        if (factor != kNone) {
            protein = weight * factor;
        }
    }
    return AdjustForPregnancyLactation(1, protein);
}

double CRecommendationCalculator::GetEnergyShare(double energy, int percent, double kcalPerGram) const
{
    return energy * percent / 100 / kcalPerGram;
}

double CRecommendationCalculator::GetCarbohydrate(double energy) const
{
    return GetEnergyShare(energy, m_profile->GetEnergyDistribution().GetCarbohydrate(), 4);
}

double CRecommendationCalculator::GetFiber(double energy) const
{
    // 14 g for each 1000 kcal.
    return energy * 1.4 / 100;
}

double CRecommendationCalculator::GetFat(double energy) const
{
    return GetEnergyShare(energy, m_profile->GetEnergyDistribution().GetFat(), 9);
}

double CRecommendationCalculator::GetSaturatedFat(double energy) const
{
    return GetEnergyShare(energy, m_profile->GetEnergyDistribution().GetSaturatedFat(), 9);
}

double CRecommendationCalculator::GetMonounsaturatedFat(double energy) const
{
    return GetEnergyShare(energy, m_profile->GetEnergyDistribution().GetMonounsaturatedFat(), 9);
}

double CRecommendationCalculator::GetPolyunsaturatedFat(double energy) const
{
    return GetEnergyShare(energy, m_profile->GetEnergyDistribution().GetPolyunsaturatedFat(), 9);
}

double CRecommendationCalculator::GetThiamin(double) const
{
    return GetLifeStageValue(30);
}

double CRecommendationCalculator::GetRiboflavin(double) const
{
    return GetLifeStageValue(31);
}

double CRecommendationCalculator::GetNiacin(double) const
{
    return GetLifeStageValue(33);
}

double CRecommendationCalculator::GetVitaminB6(double) const
{
    return GetLifeStageValue(34);
}

double CRecommendationCalculator::GetLifeStageValue(int nutrientKey) const
{
    const SRow* row = FindRow(nutrientKey);
    if (row == nullptr) {
        return kNone;
    }
    const SLifeStage s = ReadLifeStage();
    const double base = CellValue(row->cells[LifeStageGroup(s.months, s.years)], s.gender);
    return AdjustForPregnancyLactation(nutrientKey, base);
}

double CRecommendationCalculator::AdjustForPregnancyLactation(int nutrientKey, double value) const
{
    const SLifeStage s = ReadLifeStage();
    if (s.years < 10 || (s.gender != 2 && s.gender != 3)) {
        return value;
    }
    const bool pregnant = s.gender == 2;
    const int y = s.years;
    const auto pick = [pregnant](double whilePregnant, double whileLactating) {
        return pregnant ? whilePregnant : whileLactating;
    };
    switch (nutrientKey) {
    case 1:
        return m_profile->GetCalcProteinByWeight() ? s.weight * 1.1 + 25 : value;
    case 23:
        return pick(3000, 3800);
    case 198:
        return pick(y <= 18 ? 750 : 770, y <= 18 ? 1200 : 1300);
    case 30:
        return 1.4;
    case 31:
        return pick(1.4, 1.6);
    case 32:
    case 33:
        return pick(18, 17);
    case 34:
        return pick(1.9, 2.0);
    case 35:
        return pick(2.6, 2.8);
    case 36:
        return pick(30, 35);
    case 37:
        return pick(y <= 18 ? 80 : 85, y <= 18 ? 115 : 120);
    case 39:
        return y >= 14 && y <= 50 ? 15 : value;
    case 135:
        return pick(value, 19);
    case 43:
    case 183:
        return pick(600, 500);
    case 45:
        return pick(6, 7);
    case 48:
        return 2300;
    case 53:
        return pick(27, y <= 18 ? 10 : 9);
    case 55:
        return pick(2.0, 2.6);
    case 56:
        return 50;
    case 58:
        return pick(4700, 5100);
    case 59:
        return pick(60, 70);
    case 60:
        return 1500;
    case 61:
        return pick(y <= 18 ? 12 : 11, y <= 18 ? 13 : 12);
    case 127:
        return pick(450, 550);
    default:
        return value;
    }
}

bool CRecommendationCalculator::IsFatCaloriesKey(int nutrientKey)
{
    return nutrientKey == 1004 || nutrientKey == 1005;
}

bool CRecommendationCalculator::DependsOnEnergy(int nutrientKey, int)
{
    switch (nutrientKey) {
    case 1:
    case 2:
    case 3:
    case 17:
    case 18:
    case 19:
    case 20:
    case 1004:
    case 1005:
        return true;
    default:
        return false;
    }
}

bool CRecommendationCalculator::DependsOnProtein(int, int)
{
    return false;
}
