#pragma once
// The per-nutrient loss fractions of a recipe, worked out from its yield
// adjustments whenever the recipe recalculates its losses: what share of
// each nutrient (and of the weight, key 1001) moisture, fat and processing
// losses take away. The recipe applies them to every value it answers.

#include "foodmodel/YieldAdjustment.h"

#include <functional>
#include <map>

// What the calculation reads of the recipe, as plain values.
struct CYieldLossBasis
{
    struct Value
    {
        // -1 when missing.
        double amount = -1;
        // The value is the recipe's own stored value, not computed from its items.
        bool stored = false;
    };

    // Grams of the whole recipe with its cooked-yield percent, before losses.
    double totalWeight = -1;
    // The whole recipe's value of a nutrient (1 of measure 99, the
    // cooked-yield percent applied, stored value else computed).
    std::function<Value(int nutrientKey)> nutrientValue;
    // Grams of an amount in the recipe's own measures (see CYieldAdjustment).
    CYieldAdjustment::GramsOfAmount toGrams;
};

class CYieldLossCalculator
{
public:
    // Default processing fraction 0, no fractions.
    void Clear();
    void CopyFrom(const CYieldLossCalculator& other) { *this = other; }

    // The fraction of the map, 0 for a key it lacks.
    double GetMoistureLoss(int nutrientKey) const;
    double GetFatLoss(int nutrientKey) const;
    // The fraction of the map, the default processing fraction for a key it lacks.
    double GetProcessingLoss(int nutrientKey) const;
    // The three added, or 0 when the sum is not a share (outside 0 to 1).
    double GetLossFraction(int nutrientKey) const;
    double GetDefaultProcessingLoss() const { return m_defaultProcessing; }

    // Rebuilds the fractions: processing first, then moisture and fat (fat
    // first when moisture is a target), each on the weight the steps before
    // it left. A fraction that cannot be computed (a missing or zero value to
    // divide by) is left out, so that nutrient keeps its value.
    void Calculate(const CYieldAdjustment& adjustments, const CYieldLossBasis& basis);

private:
    void CalculateProcessing(const CYieldAdjustment& adjustments, const CYieldLossBasis& basis,
                             double& processed);
    void CalculateMoisture(const CYieldAdjustment& adjustments, const CYieldLossBasis& basis, double before,
                           double processed, double& moistureLost);
    void CalculateFat(const CYieldAdjustment& adjustments, const CYieldLossBasis& basis, double before,
                      double processed, double& fatLost);

    double m_defaultProcessing = 0;
    std::map<int, double> m_moisture;
    std::map<int, double> m_fat;
    std::map<int, double> m_processing;
};
