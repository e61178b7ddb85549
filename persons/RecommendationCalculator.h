#pragma once
// The recommended daily intake of a nutrient for a person profile, by the
// Dietary Reference Intakes: energy from the estimated-energy-requirement
// equations (activity, overweight, pregnancy, lactation and a weight plan),
// protein by body weight or as a share of energy, the energy-yielding
// nutrients from the energy split, and vitamins, minerals, water and fatty
// acids from life-stage tables. Label reference profiles (standard-profile
// keys 100, 350 and 4700) are answered from the label daily values instead.
//
// A recommendation of -1 (or any negative value) means there is none. Unset
// profile values (-1) flow through the arithmetic; callers treat negative
// results as missing.

#include "persons/PersonProfile.h"

class CRecommendationCalculator
{
public:
    // The profile must outlive the calculator. An override of -1 means none
    // (energy in kcal, protein in g per day).
    explicit CRecommendationCalculator(const CPersonProfile& profile, double energyOverride = -1,
                                       double proteinOverride = -1);

    // The recommendation of a nutrient key, in the nutrient's unit.
    double GetRecommendation(int nutrientKey) const;
    // The estimated energy requirement in kcal per day, with the weight plan
    // applied and without the energy override.
    double GetEnergyRequirement() const;

    // The values that follow from an energy (or, for vitamin B6, a protein)
    // figure; the B vitamins go by life stage and ignore it.
    double GetProtein(double energy) const;
    double GetCarbohydrate(double energy) const;
    double GetFiber(double energy) const;
    double GetFat(double energy) const;
    double GetSaturatedFat(double energy) const;
    double GetMonounsaturatedFat(double energy) const;
    double GetPolyunsaturatedFat(double energy) const;
    double GetThiamin(double energy) const;
    double GetRiboflavin(double energy) const;
    double GetNiacin(double energy) const;
    double GetVitaminB6(double protein) const;

    // Calories from fat and from saturated fat (1004, 1005).
    static bool IsFatCaloriesKey(int nutrientKey);
    // Protein, carbohydrate, fibre, the fats and the fat calories follow the energy.
    static bool DependsOnEnergy(int nutrientKey, int method);
    // Nothing follows the protein under the DRI method.
    static bool DependsOnProtein(int nutrientKey, int method);

private:
    struct SLifeStage
    {
        int months;        // whole months of age
        int years;         // whole years of age
        int gender;        // 0 male, 1 female, 2 pregnant, 3 lactating
        double weight;     // current weight in kg, -1 when not valid
        double height;     // cm, -1 when unset
        int activityIndex; // 0..3, the column of the activity coefficients
    };

    SLifeStage ReadLifeStage() const;
    bool IsOverweight(const SLifeStage& stage) const;
    double GetOverweightEnergy(const SLifeStage& stage) const;
    double AdjustForWeightChange(double energy) const;
    double AdjustForPregnancyLactation(int nutrientKey, double value) const;
    double GetLifeStageValue(int nutrientKey) const;
    double GetEnergyShare(double energy, int percent, double kcalPerGram) const;

    const CPersonProfile* m_profile;
    double m_energyOverride;
    double m_proteinOverride;
};
