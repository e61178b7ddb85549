#include "persons/PersonProfile.h"

#include "foodmodel/StandardProfile.h"

#include <cmath>

namespace {

// The resting-energy coefficients are single-precision figures widened to
// double, so that results match the published worked values to the last digit
// shown.
constexpr double F(float value)
{
    return static_cast<double>(value);
}

} // namespace

void CPersonProfile::Set(int key, double ageYears, double heightCm, double weightKg, int gender,
                         int activityLevel, int method)
{
    m_standardProfileKey = key;
    m_age.SetRawValue(ageYears);
    m_height.SetRawValue(heightCm);
    m_currentWeight.SetRawValue(weightKg);
    m_gender.SetRawValue(gender);
    m_activityLevel.SetRawValue(activityLevel);
    SetRecommendationMethod(method);
}

bool CPersonProfile::IsValid() const
{
    // The desired weight and the weekly amount cannot make a profile invalid:
    // either they read as unset or they hold a valid weight.
    return m_standardProfileKey >= -1 && m_age.IsValid() && m_height.IsValid() && m_currentWeight.IsValid() &&
           m_activityLevel.IsValidLevel() && m_gender.IsValid() && m_energyDistribution.IsValid();
}

double CPersonProfile::GetBMI() const
{
    if (m_age.GetYears() < 2) {
        return -1;
    }
    const double weight = m_currentWeight.Get(1);
    const double height = m_height.Get(1);
    if (height <= 0) {
        return -1;
    }
    const double metres = height / 100;
    return weight / (metres * metres);
}

double CPersonProfile::GetRestingEnergy() const
{
    const int gender = m_gender.GetRawValue();
    if (gender < 0 || gender > 3) {
        return -1;
    }
    const bool male = gender == 0;
    const int a = static_cast<int>(std::trunc(m_age.GetYears()));
    const double w = m_currentWeight.Get(1);
    // Band equations of resting energy by age; between 19 and 60 the value
    // moves linearly from one band's equation to the next, so it has no jumps
    // at 31 and 61.
    if (a >= 0 && a <= 3) {
        return male ? F(60.9f) * w - 54 : 61 * w - 51;
    }
    if (a >= 4 && a <= 10) {
        return male ? F(22.7f) * w + 495 : F(22.5f) * w + 499;
    }
    if (a >= 11 && a <= 18) {
        return male ? F(17.5f) * w + 651 : F(12.2f) * w + 746;
    }
    if (a >= 19 && a <= 30) {
        return male ? F(15.3f) * w + 679 + (a - 19) * (200 - F(3.7f) * w) / 12
                    : F(14.7f) * w + 496 + (a - 19) * (333 - 6 * w) / 12;
    }
    if (a >= 31 && a <= 60) {
        return male ? F(11.6f) * w + 879 + (a - 31) * (F(1.9f) * w - 392) / 30
                    : F(8.7f) * w + 829 + (a - 31) * (F(1.8f) * w - 233) / 30;
    }
    return male ? F(13.5f) * w + 487 : F(10.5f) * w + 596;
}

std::string CPersonProfile::GetStandardProfileName() const
{
    for (const CStandardProfile* row = GetStandardProfiles(); row->key > 0; ++row) {
        if (row->key == m_standardProfileKey) {
            return row->name;
        }
    }
    return {};
}
