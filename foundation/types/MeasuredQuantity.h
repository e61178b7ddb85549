#pragma once
// An amount with its measure: a quantity and a copy of the measure's record,
// looked up by key in the program's measure table. Copied by value everywhere.

#include "foundation/types/MeasureInfo.h"
#include "foundation/types/Quantity.h"

#include <cstdio>
#include <string>

class CMeasuredQuantity
{
public:
    // No measure, quantity not set.
    CMeasuredQuantity() = default;
    // Measure key 0 means no measure.
    CMeasuredQuantity(double quantity, int measureKey);
    CMeasuredQuantity(const CQuantity& quantity, int measureKey);

    // As the constructors: key 0 clears the measure, any other key takes the
    // measure table's record (the default record for a key the table lacks).
    void Set(double quantity, int measureKey);
    void Set(const CQuantity& quantity, int measureKey);
    void Assign(const CMeasuredQuantity& other);

    CQuantity GetQuantity() const { return m_quantity; }
    double GetQuantityValue() const { return m_quantity.GetValue(); }
    // The typed text, or the number when none was typed.
    std::string GetQuantityText() const { return m_quantity.GetText(); }
    void SetQuantity(const CQuantity& quantity) { m_quantity = quantity; }
    CMeasureInfo GetMeasureInfo() const { return m_measure; }
    int GetMeasureKey() const { return m_measure.GetKey(); }
    void SetMeasure(int measureKey);
    int GetMeasureType() const { return m_measure.GetType(); }
    double GetConversionFactor() const { return m_measure.GetConversionFactor(); }

    // Quantity times the conversion factor for a weight measure; -1 for any other
    // measure and for a quantity that is not set.
    double GetGrams() const;
    // The quantity is valid and the measure is valid.
    bool IsValid() const;
    // The quantity is set and the measure key is above 0.
    bool IsSet() const;
    bool IsQuantityValid() const { return m_quantity.IsValid(); }
    // Multiplies the quantity by a factor of 0 or more (a negative factor changes
    // nothing); answers IsValid.
    bool ScaleQuantity(double factor);
    // No measure, quantity not set.
    void Reset();
    // The quantity expressed in another weight or volume measure of the same type
    // (quantity x this factor / the other's factor); 0 when the types differ, are
    // neither weight nor volume, or a factor is unknown; -1 when not set.
    double ConvertTo(int measureKey) const;

    // Rewrites the amount into its display form (ConvertToDisplayMeasure): the
    // friendly measure and the quantity read from the friendly text, which is
    // kept as the typed text. Answers IsValid.
    bool NormalizeQuantityText();

    // Writes "Quantity: " and the quantity with two decimals, then the measure's dump.
    void Dump(std::FILE* file) const;

private:
    CMeasureInfo m_measure;
    CQuantity m_quantity;
};
