#pragma once
// The three yield adjustments of a recipe (moisture, fat, processing; one of
// each, addressed by type 0, 1, 2), the grams each takes away, the checks
// against the recipe's own amounts, and their rows in RecipeYieldAdjustment.
// Everything the recipe knows (its weight, its moisture and fat, its own
// measures) comes in as plain values, so the formulas stand on their own.

#include "foodmodel/Yield.h"
#include "foundation/types/MeasuredQuantity.h"
#include "platform/ado/Ado.h"

#include <functional>
#include <string>

class CYieldAdjustment
{
public:
    // Grams of an amount through the recipe's own measures (a volume amount
    // through the recipe's volume measure); -1 when the recipe cannot convert
    // it. Without one, only weight measures convert.
    using GramsOfAmount = std::function<double(const CMeasuredQuantity& amount)>;

    // The user's texts of a failed check.
    static constexpr const char* kTargetTooHighText =
        "Target percentage cannot be greater than the actual percentage.";
    static constexpr const char* kMoreThanWeightText = "Yield adjustment cannot be greater than weight.";
    static constexpr const char* kNoGramsText =
        "Yield adjustment cannot be converted to grams: the recipe has no weight for its measure.";

    CYieldAdjustment() = default;
    CYieldAdjustment(const CYieldAdjustment&) = default;
    CYieldAdjustment& operator=(const CYieldAdjustment&) = default;
    virtual ~CYieldAdjustment() = default;

    // The adjustment of type 0, 1 or 2; null for other types.
    CYield* GetYield(int type);
    const CYield* GetYield(int type) const;

    // Type, class, value and measure -1 (the adjustment no longer counts).
    void ResetAdjustment(int type);
    void ResetAll();
    // 0 when stored (an inactive adjustment clears the type's adjustment);
    // otherwise nothing changes and the code says why: 4 not a known type or
    // a value out of range, 2 a processing adjustment that is not an amount lost.
    int SetAdjustment(int type, int adjustmentClass, double value, int measure);
    // False for a type other than 0, 1, 2 (the outputs unchanged).
    bool GetAdjustment(int type, int& adjustmentClass, double& value, int& measure) const;

    // Active and valid.
    bool IsAdjustmentActive(int type) const;
    bool IsAdjustmentOfClass(int type, int adjustmentClass) const;
    bool HasActiveAdjustment() const;
    int CountActiveAdjustments() const;
    bool AffectsNutrient(int nutrientKey, int type) const;

    // The change (0 or negative, never more than the whole amount) that
    // adjustment t makes to an amount of grams of a recipe weighing
    // totalWeight grams; 0 when the adjustment is not valid, the amount is
    // negative or the adjustment's measure has no grams.
    double GetLoss(int type, double amount, double totalWeight, const GramsOfAmount& toGrams = {}) const;
    // GetLoss turned into the change of one nutrient by the adjustment's kind.
    double GetNutrientChange(int type, int nutrientKey, double amount, double totalWeight,
                             const GramsOfAmount& toGrams = {}) const;
    // The share of baseAmount that adjustment t takes away for a recipe of the
    // given weight (moisture: the recipe's water, fat: its fat, processing: the
    // weight itself), with the grams in grams; 0 and 0 g when nothing is lost.
    double GetAdjustmentLoss(int type, double baseAmount, double weight, double& grams,
                             const GramsOfAmount& toGrams = {}) const;
    // Grams of an adjustment given as an amount in a measure; -1 for a
    // percentage or a measure the recipe cannot convert.
    double GetAdjustmentGrams(int type, const GramsOfAmount& toGrams = {}) const;
    // Whether an active adjustment can be met by the recipe: actualAmount is
    // the recipe's water, fat or weight for type 0, 1, 2, totalWeight its
    // weight. A target above the actual share, grams above the actual amount,
    // or a measure without grams fail with the message set. True for an
    // inactive adjustment.
    bool CheckAdjustment(int type, double actualAmount, double totalWeight, std::string& message,
                         const GramsOfAmount& toGrams = {}) const;

    // Multiplies the valid amounts lost given in a measure (not percentages
    // and targets) by a factor of 0 or more.
    void ScaleBy(double factor);
    // No active adjustment fails its check.
    bool IsValid() const;

    // Reads the recipe's rows, one per type; a type without exactly one row
    // keeps its values. 0, or 1 with the reason appended to error.
    int LoadFromDB2(_ConnectionPtr connection, long recipeKey, std::string& error);
    // Replaces the recipe's rows by one per active adjustment. 0, or 1 with the
    // reason appended to error (the caller's transaction undoes a partial write).
    int SaveToDB(_ConnectionPtr connection, long recipeKey, std::string& error) const;

private:
    CMoistureYield m_moisture;
    CFatYield m_fat;
    CProcessingYield m_processing;
};
