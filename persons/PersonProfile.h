#pragma once
// The physical profile behind every nutrient recommendation: age, gender or
// life stage, activity level, height, current and desired weight, a weekly
// gain or loss plan, the energy split and whether protein goes by body weight.
// A person holds one; a recipe's comparison target fills one from a standard
// profile row. Copied by value.

#include "persons/AgeValue.h"
#include "persons/EnergyDistribution.h"
#include "persons/HeightValue.h"
#include "persons/ProfileEnumValue.h"
#include "persons/WeightValue.h"

#include <string>

class CPersonProfile
{
public:
    // Nothing chosen: age -1, gender 666, activity 4, height and weights -1,
    // the default energy split, protein by body weight.
    CPersonProfile() = default;

    // Stores key, age, height, current weight, gender and activity level as
    // given, without range checks; the method is not kept (see
    // GetRecommendationMethod). The other fields keep their values.
    void Set(int key, double ageYears, double heightCm, double weightKg, int gender, int activityLevel,
             int method);

    // -1 for a person's own profile, else a standard-profile key.
    int GetStandardProfileKey() const { return m_standardProfileKey; }

    CAgeValue& GetAge() { return m_age; }
    const CAgeValue& GetAge() const { return m_age; }
    CProfileEnumValue& GetGender() { return m_gender; }
    const CProfileEnumValue& GetGender() const { return m_gender; }
    CProfileEnumValue& GetActivityLevel() { return m_activityLevel; }
    const CProfileEnumValue& GetActivityLevel() const { return m_activityLevel; }
    CHeightValue& GetHeight() { return m_height; }
    const CHeightValue& GetHeight() const { return m_height; }
    CWeightValue& GetCurrentWeight() { return m_currentWeight; }
    const CWeightValue& GetCurrentWeight() const { return m_currentWeight; }
    CWeightValue& GetDesiredWeight() { return m_desiredWeight; }
    const CWeightValue& GetDesiredWeight() const { return m_desiredWeight; }
    // The weekly amount of the gain or loss plan.
    CWeightValue& GetGainLossWeight() { return m_gainLossWeight; }
    const CWeightValue& GetGainLossWeight() const { return m_gainLossWeight; }
    CEnergyDistribution& GetEnergyDistribution() { return m_energyDistribution; }
    const CEnergyDistribution& GetEnergyDistribution() const { return m_energyDistribution; }

    void SetAge(const CAgeValue& age) { m_age = age; }
    void SetHeight(const CHeightValue& height) { m_height = height; }
    void SetCurrentWeight(const CWeightValue& weight) { m_currentWeight = weight; }
    void SetDesiredWeight(const CWeightValue& weight) { m_desiredWeight = weight; }
    void SetGainLossWeight(const CWeightValue& weight) { m_gainLossWeight = weight; }
    void SetGender(int gender) { m_gender.SetRawValue(gender); }
    void SetActivityLevel(int level) { m_activityLevel.SetRawValue(level); }
    void SetEnergyDistribution(const CEnergyDistribution& split) { m_energyDistribution = split; }

    // True when the plan gains weight, false when it loses.
    bool IsGain() const { return m_gain; }
    void SetGain(bool gain) { m_gain = gain; }
    // True: protein per kilogram of body weight; false: a share of energy.
    bool GetCalcProteinByWeight() const { return m_proteinByWeight; }
    void SetCalcProteinByWeight(bool byWeight) { m_proteinByWeight = byWeight; }

    // Only the DRI method (0) is computed, so the method is not kept.
    int GetRecommendationMethod() const { return 0; }
    void SetRecommendationMethod(int) {}

    // Key, age, height, current weight, activity, gender and energy split are
    // all usable. Settles an unchosen activity level as 3.
    bool IsValid() const;
    // kg / m^2; -1 below 2 years of age or without a height.
    double GetBMI() const;
    // Resting energy expenditure in kcal per day; -1 for an unchosen gender.
    double GetRestingEnergy() const;
    // The table row's name of the standard-profile key; empty when none.
    std::string GetStandardProfileName() const;

private:
    int m_standardProfileKey = -1;
    CAgeValue m_age;
    CProfileEnumValue m_gender{CProfileEnumValue::kGenderUnchosen};
    CProfileEnumValue m_activityLevel{CProfileEnumValue::kActivityUnchosen};
    CHeightValue m_height;
    CWeightValue m_currentWeight;
    CWeightValue m_desiredWeight;
    // 0 pounds cannot be set, so a new plan stays unset.
    CWeightValue m_gainLossWeight;
    bool m_gain = false;
    CEnergyDistribution m_energyDistribution;
    bool m_proteinByWeight = true;
};
