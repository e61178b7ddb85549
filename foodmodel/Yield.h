#pragma once
// One yield adjustment of a recipe: water that evaporates (moisture), fat that
// drains off (fat) or a share of everything that is lost (processing), given
// as a percentage, as an amount in a measure, or for moisture and fat as the
// target percentage of the finished recipe. The kinds differ in the nutrients
// a loss touches.

#include <memory>

class CYield
{
public:
    // Kinds of adjustment (AdjustmentType).
    static constexpr int kMoisture = 0;
    static constexpr int kFat = 1;
    static constexpr int kProcessing = 2;
    static constexpr int kNone = -1;
    // Classes (AdjustmentClass): an amount lost, or the target share of the
    // finished recipe (with the percentage measure only).
    static constexpr int kAmountLost = 0;
    static constexpr int kTargetPercent = 1;
    // The measure of a value given as a percentage.
    static constexpr int kPercentMeasure = -2;
    // Validity codes (GetStatus, SetAdjustment).
    static constexpr int kStatusValid = 0;
    static constexpr int kStatusProcessingClass = 2;
    static constexpr int kStatusInvalid = 4;

    CYield() = default;
    CYield(int type, int adjustmentClass, double value, int measure);
    CYield(const CYield&) = default;
    CYield& operator=(const CYield&) = default;
    virtual ~CYield() = default;

    // Whether a loss of this kind changes the nutrient (1001 is the weight).
    virtual bool AffectsNutrient(int nutrientKey) const;
    // The change of the nutrient when the adjusted amount changes by the given
    // grams (0 or negative): the grams themselves, 9 kcal per gram of fat for
    // the energy keys, or 0 for a nutrient the kind leaves alone; -1 for an
    // adjustment of no kind.
    virtual double GetNutrientChange(double change, int nutrientKey, double amount) const;
    // An active adjustment whose type, class, measure and value lie in their
    // ranges. Only checks: an adjustment that fails keeps its values (it is
    // never applied), so a failed validation loses nothing the user entered.
    virtual bool IsValid() const;

    // Type and class are set, the value is above 0 and there is a measure.
    bool IsActive() const;
    // For an active adjustment, why it is not valid: kStatusInvalid for a
    // value out of range, kStatusProcessingClass for a processing adjustment
    // that is not an amount lost; kStatusValid when nothing is wrong or the
    // adjustment is not active.
    virtual int GetStatus() const;
    // Type, class, value and measure -1.
    void Reset();
    void Set(int adjustmentClass, double value, int measure);

    int AdjustmentType = kNone;
    int AdjustmentClass = kNone;
    double AdjustmentValue = -1;
    int AdjustmentMeasure = -1;
};

class CMoistureYield : public CYield
{
public:
    CMoistureYield() : CYield(kMoisture, kAmountLost, -1, kPercentMeasure) {}
    bool AffectsNutrient(int nutrientKey) const override;
    double GetNutrientChange(double change, int nutrientKey, double amount) const override;
};

class CFatYield : public CYield
{
public:
    CFatYield() : CYield(kFat, kAmountLost, -1, kPercentMeasure) {}
    bool AffectsNutrient(int nutrientKey) const override;
    double GetNutrientChange(double change, int nutrientKey, double amount) const override;
};

class CProcessingYield : public CYield
{
public:
    CProcessingYield() : CYield(kProcessing, kAmountLost, -1, kPercentMeasure) {}
    bool AffectsNutrient(int nutrientKey) const override;
    double GetNutrientChange(double change, int nutrientKey, double amount) const override;
    int GetStatus() const override;
};

// A new adjustment of the type (moisture, fat or processing); none for any
// other type.
std::unique_ptr<CYield> CreateYieldOfType(int type);
