#pragma once
// The request of every weight or nutrient-value query of the food model: the
// amount to express the value for, which adjustments apply, where the value may
// come from, and two result flags that the computation sets.

#include "foundation/types/MeasuredQuantity.h"

class CNutrientFormatOption
{
public:
    // Flag bits (other bits request nothing; 1 is the plain request).
    static constexpr int kPlain = 1;
    static constexpr int kApplyCookedYield = 2; // times the item's cooked yield percent / 100
    static constexpr int kApplyLosses = 4;      // moisture and fat losses

    // Value sources.
    static constexpr int kStoredElseComputed = 1;
    static constexpr int kStoredOnly = 2;
    static constexpr int kComputedOnly = 4;

    CNutrientFormatOption(const CMeasuredQuantity& amount, int flags, int valueSource);
    // An amount handed over (an item's GetAmount()) is moved in, not copied.
    CNutrientFormatOption(CMeasuredQuantity&& amount, int flags, int valueSource);
    CNutrientFormatOption(double quantity, int measureKey, int flags, int valueSource);
    virtual ~CNutrientFormatOption() = default;
    CNutrientFormatOption(const CNutrientFormatOption&) = default;
    CNutrientFormatOption& operator=(const CNutrientFormatOption&) = default;

    CMeasuredQuantity GetAmount() const { return m_amount; }
    // The amount without a copy (for the hot paths that only read it).
    const CMeasuredQuantity& GetAmountRef() const { return m_amount; }
    void SetAmount(const CMeasuredQuantity& amount) { m_amount = amount; }
    void SetAmount(double quantity, int measureKey) { m_amount = CMeasuredQuantity(quantity, measureKey); }
    int GetFlags() const { return m_flags; }
    void SetFlags(int flags) { m_flags = flags; }
    int GetValueSource() const { return m_valueSource; }
    void SetValueSource(int valueSource) { m_valueSource = valueSource; }
    // Set by the food model when the answer came from an item's own stored values.
    bool IsStoredValue() const { return m_storedValue; }
    void SetStoredValue(bool storedValue) { m_storedValue = storedValue; }

    // Set by a foodlist's computation when an included item lacked the value;
    // cleared at construction and when the computation starts.
    bool Incomplete = false;

private:
    bool m_storedValue = false;
    int m_flags;
    int m_valueSource;
    CMeasuredQuantity m_amount;
};
