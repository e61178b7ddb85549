#include "foodmodel/BaseFoodProperty.h"

#include "foundation/services/ApplicationServices.h"

#include <new>

void CBaseFoodProperty::Initialize(int yieldKey)
{
    m_yieldKey = yieldKey;
    m_cookedYield.Reset();
    ulvo::NoteModelChange();
}

CBaseFoodProperty& CBaseFoodProperty::operator=(const CBaseFoodProperty& other)
{
    m_yieldKey = other.m_yieldKey;
    m_cost = other.m_cost;
    m_cookedYield = other.m_cookedYield;
    m_measures = other.m_measures;
    ulvo::NoteModelChange();
    return *this;
}

std::unique_ptr<CBaseFoodProperty> CBaseFoodProperty::Clone() const
{
    auto copy = std::unique_ptr<CBaseFoodProperty>(new (std::nothrow) CBaseFoodProperty);
    if (copy)
        copy->CopyFrom(*this);
    return copy;
}

bool CBaseFoodProperty::AddMeasure(const CBaseFoodMeasure& measure)
{
    if (!measure.IsValid())
        return false;
    const bool added = m_measures.AddOrReplace(measure);
    ulvo::NoteModelChange();
    return added;
}

bool CBaseFoodProperty::AddMeasure(double quantity, int measureKey, double gramWeight, bool userAdded,
                                   bool servingSize)
{
    return AddMeasure(CBaseFoodMeasure(quantity, measureKey, gramWeight, userAdded, servingSize));
}

bool CBaseFoodProperty::GetMeasure(const CMeasureInfo& record, CBaseFoodMeasure& measure) const
{
    return m_measures.FindForMeasure(record, measure);
}

bool CBaseFoodProperty::FindMeasure(int measureKey, CBaseFoodMeasure& measure) const
{
    return m_measures.FindForMeasureKey(measureKey, measure);
}

bool CBaseFoodProperty::FindVolumeMeasure(CBaseFoodMeasure& measure) const
{
    return m_measures.FindByType(CMeasureInfo::kVolume, measure);
}

bool CBaseFoodProperty::GetServingMeasure(CBaseFoodMeasure& measure) const
{
    return FindMeasure(5, measure) || FindMeasure(4, measure);
}

bool CBaseFoodProperty::HasMeasure(int measureKey) const
{
    return HasMeasure(GetApplicationServices().GetMeasureInfo(measureKey));
}

double CBaseFoodProperty::ConvertToGrams(const CMeasuredQuantity& amount) const
{
    switch (amount.GetMeasureType()) {
    case CMeasureInfo::kWeight:
        return amount.GetGrams();
    case CMeasureInfo::kVolume:
    case CMeasureInfo::kOther: {
        CBaseFoodMeasure measure;
        if (!m_measures.FindForMeasure(amount.GetMeasureInfo(), measure))
            return -1;
        return measure.ConvertToGrams(amount);
    }
    default:
        return -1;
    }
}

bool CBaseFoodProperty::IsValid() const
{
    if (m_yieldKey <= 0)
        return false;
    if (HasCookedYieldData() && !m_cookedYield.IsValid())
        return false;
    if (HasCost() && !m_cost.IsValid())
        return false;
    return true;
}

std::unique_ptr<CBaseFoodPropertyList> CBaseFoodPropertyList::Clone() const
{
    auto copy = std::unique_ptr<CBaseFoodPropertyList>(new (std::nothrow) CBaseFoodPropertyList);
    if (copy && !copy->Assign(*this))
        copy.reset();
    return copy;
}

CBaseFoodProperty* CBaseFoodPropertyList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_yields[static_cast<std::size_t>(index)].get();
}

bool CBaseFoodPropertyList::Assign(const CBaseFoodPropertyList& other)
{
    if (this == &other)
        return true;
    RemoveAll();
    for (const auto& yield : other.m_yields) {
        std::unique_ptr<CBaseFoodProperty> copy = yield->Clone();
        if (!copy)
            return false;
        m_yields.push_back(std::move(copy));
        ulvo::NoteModelChange();
    }
    return true;
}

bool CBaseFoodPropertyList::AddOrReplace(std::unique_ptr<CBaseFoodProperty>& yield)
{
    if (!yield)
        return false;
    if (CBaseFoodProperty* held = FindByYieldKey(*yield)) {
        held->CopyFrom(*yield);
        return false;
    }
    m_yields.push_back(std::move(yield));
    ulvo::NoteModelChange();
    return true;
}

CBaseFoodProperty* CBaseFoodPropertyList::GetByYieldKey(int yieldKey) const
{
    for (const auto& yield : m_yields) {
        if (yield->GetYieldKey() == yieldKey)
            return yield.get();
    }
    return nullptr;
}

CBaseFoodProperty* CBaseFoodPropertyList::FindByYieldKey(const CBaseFoodProperty& yield) const
{
    return GetByYieldKey(yield.GetYieldKey());
}

bool CBaseFoodPropertyList::RemoveByYieldKey(int yieldKey)
{
    for (auto it = m_yields.begin(); it != m_yields.end(); ++it) {
        if ((*it)->GetYieldKey() == yieldKey) {
            m_yields.erase(it);
            ulvo::NoteModelChange();
            return true;
        }
    }
    return false;
}

void CBaseFoodPropertyList::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount()) {
        m_yields.erase(m_yields.begin() + index);
        ulvo::NoteModelChange();
    }
}

bool CBaseFoodPropertyList::HasMeasure(const CMeasureInfo& record, int yieldKey) const
{
    const CBaseFoodProperty* yield = GetByYieldKey(yieldKey);
    return yield != nullptr && yield->HasMeasure(record);
}
