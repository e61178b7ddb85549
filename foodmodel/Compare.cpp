#include "foodmodel/Compare.h"

#include <utility>

namespace {

// The first key of a user's items; standard profiles lie below it.
constexpr int kFirstUserKey = 2'000'000;

CCompareValueLookups& Lookups()
{
    static CCompareValueLookups lookups;
    return lookups;
}

} // namespace

CCompareValueLookups SetCompareValueLookups(CCompareValueLookups lookups)
{
    std::swap(Lookups(), lookups);
    return lookups;
}

bool CCompare::GetCompareType(int& kind) const
{
    kind = m_kind;
    return m_kind == kStandardProfile || m_kind == kPerson;
}

void CCompare::SetComparePerson(std::unique_ptr<CBaseFoodInterface> person)
{
    m_kind = kPerson;
    m_person = std::move(person);
}

void CCompare::SetCompareProfile(const CItemKey& item)
{
    const int key = item.GetKey();
    if (key < 0) {
        m_kind = kNone;
        return;
    }
    if (key >= kFirstUserKey)
        return;
    const CStandardProfile* row = FindStandardProfile(key);
    if (row == nullptr)
        return;
    m_profile.key = row->key;
    m_profile.ageYears = row->ageYears;
    m_profile.heightCm = row->heightCm;
    m_profile.weightKg = row->weightKg;
    m_profile.sexOrLifeStage = row->gender;
    m_profile.activityLevel = row->activityLevel;
    m_profile.standard = row->recommendationMethod;
    m_kind = kStandardProfile;
}

CItemKey CCompare::GetCompareItemKey() const
{
    switch (m_kind) {
    case kStandardProfile:
        return CItemKey(m_profile.key, 1, kProfileDataType);
    case kPerson:
        return m_person ? m_person->GetItemKey() : CItemKey();
    default:
        return CItemKey();
    }
}

std::string CCompare::GetCompareName() const
{
    switch (m_kind) {
    case kNone:
        return "Undefined";
    case kStandardProfile: {
        const CStandardProfile* row = FindStandardProfile(m_profile.key);
        return row != nullptr ? row->name : std::string();
    }
    case kPerson:
        return m_person && m_person->Validate() ? m_person->GetName() : std::string();
    default:
        return {};
    }
}

double CCompare::GetCompareValueFromSource(int nutrientKey, int source) const
{
    switch (m_kind) {
    case kStandardProfile:
        return Lookups().profileValue ? Lookups().profileValue(m_profile, nutrientKey) : -1;
    case kPerson:
        return m_person && Lookups().personValue ? Lookups().personValue(*m_person, nutrientKey, source) : -1;
    default:
        return -1;
    }
}

bool CCompare::IsValid() const
{
    if (m_kind < kNone || m_kind > kPerson)
        return false;
    if (m_person && !m_person->Validate())
        return false;
    // The profile's values come from its table row as they stand.
    if (m_kind == kStandardProfile && FindStandardProfile(m_profile.key) == nullptr)
        return false;
    return true;
}

void CCompare::CopyFrom(const CCompare& other)
{
    if (this == &other)
        return;
    m_kind = other.m_kind;
    m_profile = other.m_profile;
    m_person = other.m_person ? other.m_person->Clone() : nullptr;
}
