#include "persons/PersonTrackingItem.h"

#include "foundation/text/DateText.h"

namespace {

constexpr const wchar_t* kLabColumns[CPersonTrackingItem::kLabValueCount] = {
    L"GlucoseVenous",
    L"GlucoseCapillary",
    L"HgbA1c",
    L"Albumin",
    L"Transferrin",
    L"Hemoglobin",
    L"Hematocrit",
    L"Iron",
    L"Ferritin",
    L"TIBC",
    L"MCV",
    L"Sodium",
    L"Potassium",
    L"CholesterolTotal",
    L"CholesterolHDL",
    L"CholesterolLDL",
    L"Triglycerides",
    L"AlkalinePhosphatase",
    L"AST",
    L"ALT",
    L"BUN",
    L"Creatinine",
};

} // namespace

CPersonTrackingItem::CPersonTrackingItem() : m_date(CurrentUtcSystemTime())
{
    m_lab.fill(kNotMeasured);
}

double CPersonTrackingItem::GetLabValue(int index) const
{
    return index >= 0 && index < kLabValueCount ? m_lab[static_cast<std::size_t>(index)] : kNotMeasured;
}

void CPersonTrackingItem::SetLabValue(int index, double value)
{
    if (index >= 0 && index < kLabValueCount)
        m_lab[static_cast<std::size_t>(index)] = value;
}

const wchar_t* CPersonTrackingItem::GetLabValueColumn(int index)
{
    return index >= 0 && index < kLabValueCount ? kLabColumns[index] : L"";
}

bool CPersonTrackingItem::CopyFrom(const CPersonTrackingItem& other)
{
    m_date = other.m_date;
    m_notes = other.m_notes;
    m_medications = other.m_medications;
    m_weight = other.m_weight;
    m_systolic = other.m_systolic;
    m_diastolic = other.m_diastolic;
    m_lab = other.m_lab;
    return true;
}

std::unique_ptr<CPersonTrackingItem> CPersonTrackingItem::Clone() const
{
    auto copy = std::make_unique<CPersonTrackingItem>();
    copy->CopyFrom(*this);
    return copy;
}

bool CPersonTrackingItemDateLess(const CPersonTrackingItem* first, const CPersonTrackingItem* second)
{
    return CompareSystemTimeDates(first->GetCreateDate(), second->GetCreateDate()) < 0;
}
