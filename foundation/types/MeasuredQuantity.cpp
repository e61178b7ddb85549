#include "foundation/types/MeasuredQuantity.h"

#include "foundation/services/ApplicationServices.h"
#include "foundation/text/ClassicLocale.h"
#include "foundation/types/DisplayMeasure.h"

CMeasuredQuantity::CMeasuredQuantity(double quantity, int measureKey)
{
    Set(quantity, measureKey);
}

CMeasuredQuantity::CMeasuredQuantity(const CQuantity& quantity, int measureKey)
{
    Set(quantity, measureKey);
}

void CMeasuredQuantity::Set(double quantity, int measureKey)
{
    Set(CQuantity(quantity), measureKey);
}

void CMeasuredQuantity::Set(const CQuantity& quantity, int measureKey)
{
    m_quantity = quantity;
    SetMeasure(measureKey);
}

void CMeasuredQuantity::Assign(const CMeasuredQuantity& other)
{
    m_measure = other.m_measure;
    m_quantity = other.m_quantity;
}

void CMeasuredQuantity::SetMeasure(int measureKey)
{
    if (measureKey == 0) {
        m_measure.Clear();
    } else {
        m_measure = GetApplicationServices().GetMeasureInfo(measureKey);
    }
}

double CMeasuredQuantity::GetGrams() const
{
    if (!m_measure.IsWeightMeasure() || !m_quantity.IsSet()) {
        return -1;
    }
    return m_quantity.GetValue() * m_measure.GetConversionFactor();
}

bool CMeasuredQuantity::IsValid() const
{
    return m_quantity.IsValid() && m_measure.IsValid();
}

bool CMeasuredQuantity::IsSet() const
{
    return m_quantity.IsSet() && m_measure.GetKey() > 0;
}

bool CMeasuredQuantity::ScaleQuantity(double factor)
{
    if (factor >= 0) {
        m_quantity.Multiply(factor);
    }
    return IsValid();
}

void CMeasuredQuantity::Reset()
{
    m_measure.Clear();
    m_quantity.SetEmpty();
}

double CMeasuredQuantity::ConvertTo(int measureKey) const
{
    if (!m_quantity.IsSet()) {
        return -1;
    }
    const CMeasureInfo target = GetApplicationServices().GetMeasureInfo(measureKey);
    const int type = m_measure.GetType();
    if (type != target.GetType() || (type != CMeasureInfo::kWeight && type != CMeasureInfo::kVolume)) {
        return 0;
    }
    if (!(m_measure.GetConversionFactor() > 0) || !(target.GetConversionFactor() > 0)) {
        return 0;
    }
    return m_quantity.GetValue() * m_measure.GetConversionFactor() / target.GetConversionFactor();
}

bool CMeasuredQuantity::NormalizeQuantityText()
{
    std::string text;
    double amount = m_quantity.GetValue();
    int measureKey = m_measure.GetKey();
    if (ConvertToDisplayMeasure(text, amount, measureKey)) {
        if (measureKey != m_measure.GetKey())
            SetMeasure(measureKey);
        if (!text.empty())
            m_quantity.SetText(text);
        else
            m_quantity.SetValue(amount);
    }
    return IsValid();
}

void CMeasuredQuantity::Dump(std::FILE* file) const
{
    if (file == nullptr) {
        return;
    }
    {
        CClassicLocaleScope cLocale;
        std::fprintf(file, "Quantity: %.2f ", m_quantity.GetValue());
    }
    m_measure.Dump(file);
}
