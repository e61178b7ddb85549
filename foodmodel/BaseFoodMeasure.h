#pragma once
// A food's own measures: how many grams a quantity of a household measure of
// this food weighs (1 cup = 240 g, 1 slice = 28 g), its price in a measure,
// its cooked yield, and the ordered list of measures of one yield.

#include "foundation/types/MeasuredQuantity.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CBaseFoodMeasure
{
public:
    // Empty amount, gram weight -1, both flags false.
    CBaseFoodMeasure() = default;
    // The measure record is looked up by key in the measure table.
    CBaseFoodMeasure(double quantity, int measureKey, double gramWeight, bool userAdded, bool servingSize);
    CBaseFoodMeasure(const CBaseFoodMeasure&) = default;
    CBaseFoodMeasure& operator=(const CBaseFoodMeasure&) = default;
    virtual ~CBaseFoodMeasure() = default;

    // The serving-size flag stays.
    void Set(double quantity, int measureKey, double gramWeight, bool userAdded);
    void GetValues(CQuantity& quantity, CMeasureInfo& measure, double& gramWeight) const;
    CMeasuredQuantity GetAmount() const { return m_amount; }
    void SetAmount(const CMeasuredQuantity& amount) { m_amount = amount; }
    double GetQuantity() const { return m_amount.GetQuantityValue(); }
    int GetMeasureKey() const { return m_amount.GetMeasureKey(); }
    // 1 weight, 2 volume, 3 other; 0 without a measure.
    int GetMeasureType() const { return m_amount.GetMeasureType(); }
    double GetGramWeight() const { return m_gramWeight; }
    void SetGramWeight(double gramWeight) { m_gramWeight = gramWeight; }
    bool IsServingSize() const { return m_servingSize; }
    void SetServingSize(bool servingSize) { m_servingSize = servingSize; }
    bool IsUserAdded() const { return m_userAdded; }
    void SetUserAdded(bool userAdded) { m_userAdded = userAdded; }

    void CopyFrom(const CBaseFoodMeasure& other) { *this = other; }
    void Copy(const CBaseFoodMeasure& other) { *this = other; }
    void Reset();

    // The amount is valid and the gram weight is 0 or more, or the measure is
    // of type 3 (a household measure whose weight may still be missing).
    bool IsValid() const;
    // Why IsValid answers false, in words a page can show; empty when it
    // answers true.
    std::string GetErrorText() const;
    bool IsMissingGramWeight() const;
    // Gram weight / quantity; -1 when the quantity is not above 0 or the gram
    // weight is missing.
    double GetGramsPerUnit() const;
    // Gram weight / (quantity x conversion factor); -1 when that product is
    // not above 0 or the gram weight is missing.
    double GetGramsPerVolumeUnit() const;
    // Grams of the amount through this measure: a volume measure converts any
    // volume amount by the measure table's factors, a household measure scales
    // its own weight by the amount's quantity. -1 whenever a value it needs is
    // missing (two missing values must not multiply into a weight).
    double ConvertToGrams(const CMeasuredQuantity& amount) const;
    // Weight and volume measures match any measure of their type; a household
    // measure matches its own key and measure 99 (the whole item).
    bool MatchesMeasure(const CMeasureInfo& measure) const;

    void Dump(std::FILE* file) const;

protected:
    CMeasuredQuantity m_amount;
    double m_gramWeight = -1;
    bool m_userAdded = false;
    bool m_servingSize = false;
};

// The price of an amount of a food: the gram-weight field holds the price,
// -1 meaning no cost.
class CCost : public CBaseFoodMeasure
{
public:
    CCost() = default;
    // Always marked as added by the user.
    void Set(double quantity, int measureKey, double cost);
    double GetCost() const { return m_gramWeight; }
    // A price (0 or more) for a set amount (quantity set and a measure chosen).
    bool HasCost() const;
    // The amount is valid and the measure is of type 3 or the price is 0 or more.
    bool IsValid() const;
};

// Weight after preparation as a percent of the weight before, and the share
// of the weight that is thrown away.
class CCookedYield
{
public:
    // The largest percent the database's whole-percent column holds.
    static constexpr double kMaxCookedYieldPercent = 32767;

    CCookedYield() = default;
    CCookedYield(double cookedYieldPercent, double percentRefuse)
        : m_cookedYieldPercent(cookedYieldPercent), m_percentRefuse(percentRefuse)
    {
    }
    CCookedYield(const CCookedYield&) = default;
    CCookedYield& operator=(const CCookedYield&) = default;
    virtual ~CCookedYield() = default;

    void GetValues(double& cookedYieldPercent, double& percentRefuse) const;
    double GetCookedYieldPercent() const { return m_cookedYieldPercent; }
    double GetPercentRefuse() const { return m_percentRefuse; }
    // 100 x cooked share x kept share; a negative yield counts as 100 % and a
    // refuse outside 0..100 as none.
    double GetEffectiveYieldPercent() const;
    bool IsDefault() const { return m_cookedYieldPercent == 100 && m_percentRefuse == 0; }
    bool HasValues() const { return m_cookedYieldPercent >= 0 && m_percentRefuse >= 0; }
    // A yield from 0 to kMaxCookedYieldPercent and a refuse from 0 to 100 (NaN is neither).
    bool IsValid() const;
    void Reset();

private:
    double m_cookedYieldPercent = 100;
    double m_percentRefuse = 0;
};

// The measures of one yield. A yield holds at most one weight measure, one
// volume measure and one measure of each household measure key.
class CBaseFoodMeasureList
{
public:
    CBaseFoodMeasureList() = default;
    CBaseFoodMeasureList(const CBaseFoodMeasureList& other) { Assign(other); }
    CBaseFoodMeasureList& operator=(const CBaseFoodMeasureList& other);
    virtual ~CBaseFoodMeasureList() = default;

    int GetCount() const { return static_cast<int>(m_measures.size()); }
    // A copy of the measure at an index from 0 to count - 1.
    CBaseFoodMeasure GetAt(int index) const { return *m_measures.at(static_cast<std::size_t>(index)); }
    void Assign(const CBaseFoodMeasureList& other);
    void RemoveAll() { m_measures.clear(); }
    void ResetAll();
    // Replaces the measure of the same weight or volume type, or of the same
    // household measure key, in its place; otherwise appends a copy.
    bool AddOrReplace(const CBaseFoodMeasure& measure);
    // Removes the measure AddOrReplace would replace with this one, if any.
    bool Remove(const CBaseFoodMeasure& measure);

    // Finders copy the found measure out; when nothing is found the out
    // measure is reset and the answer is false.
    bool FindByType(int type, CBaseFoodMeasure& measure) const;
    bool FindByKey(int measureKey, CBaseFoodMeasure& measure) const;
    // Weight and volume by type, household measures by key.
    bool FindForMeasure(const CMeasureInfo& record, CBaseFoodMeasure& measure) const;
    bool FindForMeasureKey(int measureKey, CBaseFoodMeasure& measure) const;
    bool FindServingSize(CBaseFoodMeasure& measure) const;
    bool HasMatchingMeasure(const CMeasureInfo& record) const;
    bool IsMissingGramWeight(int measureKey) const;

private:
    // Index of the measure that the given one replaces; -1 when none.
    int FindReplaceable(const CBaseFoodMeasure& measure) const;

    std::vector<std::unique_ptr<CBaseFoodMeasure>> m_measures;
};
