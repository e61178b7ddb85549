#pragma once
// One yield of a food (as purchased, as cooked ...) with its price, cooked
// yield and the food's own measures in that yield, and the list of a food's
// yields. Turning an amount into grams starts here. Every change of a yield
// or of the list is noted as a change of the model (ulvo::NoteModelChange).

#include "foodmodel/BaseFoodMeasure.h"
#include "foundation/types/ModelRevision.h"

#include <memory>
#include <vector>

class CBaseFoodProperty
{
public:
    // Yield key -1, no cost, cooked yield 100 % without refuse, no measures.
    CBaseFoodProperty() = default;
    CBaseFoodProperty(const CBaseFoodProperty& other) = default;
    CBaseFoodProperty& operator=(const CBaseFoodProperty& other);
    virtual ~CBaseFoodProperty() = default;
    // Sets the yield key and the default cooked yield; cost and measures stay.
    virtual void Initialize(int yieldKey);

    int GetYieldKey() const { return m_yieldKey; }
    void SetYieldKey(int yieldKey)
    {
        m_yieldKey = yieldKey;
        ulvo::NoteModelChange();
    }
    CCost GetCost() const { return m_cost; }
    void SetCost(const CCost& cost)
    {
        m_cost = cost;
        ulvo::NoteModelChange();
    }
    CCookedYield GetCookedYield() const { return m_cookedYield; }
    void SetCookedYield(const CCookedYield& cookedYield)
    {
        m_cookedYield = cookedYield;
        ulvo::NoteModelChange();
    }

    void CopyFrom(const CBaseFoodProperty& other) { *this = other; }
    std::unique_ptr<CBaseFoodProperty> Clone() const;

    int GetMeasureCount() const { return m_measures.GetCount(); }
    CBaseFoodMeasure GetMeasureAt(int index) const { return m_measures.GetAt(index); }
    // Refuses (false) a measure that is not valid.
    bool AddMeasure(const CBaseFoodMeasure& measure);
    bool AddMeasure(double quantity, int measureKey, double gramWeight, bool userAdded, bool servingSize);
    void RemoveMeasure(const CBaseFoodMeasure& measure)
    {
        m_measures.Remove(measure);
        ulvo::NoteModelChange();
    }
    bool GetMeasure(const CMeasureInfo& record, CBaseFoodMeasure& measure) const;
    bool FindMeasure(int measureKey, CBaseFoodMeasure& measure) const;
    bool FindVolumeMeasure(CBaseFoodMeasure& measure) const;
    // The measure of key 5, else of key 4.
    bool GetServingMeasure(CBaseFoodMeasure& measure) const;
    bool HasMeasure(const CMeasureInfo& record) const { return m_measures.HasMatchingMeasure(record); }
    bool HasMeasure(int measureKey) const;
    bool IsMissingGramWeight(int measureKey) const { return m_measures.IsMissingGramWeight(measureKey); }
    const CBaseFoodMeasureList& GetMeasureList() const { return m_measures; }

    // Grams of the amount in this yield, the cooked yield not applied; -1 when
    // the amount cannot be converted.
    double ConvertToGrams(const CMeasuredQuantity& amount) const;

    bool IsDefaultYield() const { return m_yieldKey == 1; }
    bool HasCookedYieldData() const { return !m_cookedYield.IsDefault(); }
    bool HasCost() const { return m_cost.HasCost(); }
    bool IsValid() const;

private:
    int m_yieldKey = -1;
    CCost m_cost;
    CCookedYield m_cookedYield;
    CBaseFoodMeasureList m_measures;
};

// The yields of one food; its yield keys are unique.
class CBaseFoodPropertyList
{
public:
    CBaseFoodPropertyList() = default;
    CBaseFoodPropertyList(const CBaseFoodPropertyList&) = delete;
    CBaseFoodPropertyList& operator=(const CBaseFoodPropertyList&) = delete;
    virtual ~CBaseFoodPropertyList() = default;
    // A deep copy; null when a copy fails.
    virtual std::unique_ptr<CBaseFoodPropertyList> Clone() const;

    int GetCount() const { return static_cast<int>(m_yields.size()); }
    // The yield at an index (the list keeps it); null outside the list.
    CBaseFoodProperty* GetAt(int index) const;
    // Removes all, then appends a clone of each yield of the other list; false
    // when a clone fails (the yields copied so far stay).
    bool Assign(const CBaseFoodPropertyList& other);
    void RemoveAll()
    {
        m_yields.clear();
        ulvo::NoteModelChange();
    }
    // When the list holds a yield of the same key, that yield takes the given
    // one's values, the caller keeps the given yield and the answer is false;
    // otherwise the list takes the yield (the pointer is emptied) and the
    // answer is true.
    bool AddOrReplace(std::unique_ptr<CBaseFoodProperty>& yield);
    CBaseFoodProperty* GetByYieldKey(int yieldKey) const;
    CBaseFoodProperty* FindByYieldKey(const CBaseFoodProperty& yield) const;
    bool RemoveByYieldKey(int yieldKey);
    // An index outside the list removes nothing.
    void RemoveAt(int index);
    bool HasMeasure(const CMeasureInfo& record, int yieldKey) const;

private:
    std::vector<std::unique_ptr<CBaseFoodProperty>> m_yields;
};
