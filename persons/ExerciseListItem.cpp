#include "persons/ExerciseListItem.h"

#include "foundation/persist/Frame.h"
#include "foundation/text/DateText.h"
#include "foundation/types/Codes.h"
#include "foundation/types/RandomKey.h"

namespace {

template <typename Item>
std::unique_ptr<CExerciseListItem> AsItem(std::unique_ptr<CBaseExerciseInterface> object)
{
    if (dynamic_cast<Item*>(object.get()) == nullptr)
        return nullptr;
    return std::unique_ptr<CExerciseListItem>(static_cast<Item*>(object.release()));
}

SYSTEMTIME ZeroDate()
{
    SYSTEMTIME date{};
    date.wYear = 0;
    date.wMonth = 0;
    date.wDay = 0;
    date.wDayOfWeek = 0;
    date.wHour = 0;
    date.wMinute = 0;
    date.wSecond = 0;
    date.wMilliseconds = 0;
    return date;
}

} // namespace

std::unique_ptr<CExerciseListItem> CExerciseDayItemFactory::CreateItem()
{
    return AsItem<CExerciseDayItem>(CreateNew(CExerciseDayItem::kDataType));
}

std::unique_ptr<CExerciseListItem> CExerciseDayItemFactory::CreateItemFor(const CItemKey& itemKey)
{
    return AsItem<CExerciseDayItem>(Create(CExerciseDayItem::kDataType, itemKey));
}

std::unique_ptr<CExerciseListItem> CExerciseLogItemFactory::CreateItem()
{
    return AsItem<CExerciseLogItem>(CreateNew(CExerciseLogItem::kDataType));
}

std::unique_ptr<CExerciseListItem> CExerciseLogItemFactory::CreateItemFor(const CItemKey& itemKey)
{
    return AsItem<CExerciseLogItem>(Create(CExerciseLogItem::kDataType, itemKey));
}

CExerciseListItem::CExerciseListItem(const CItemKey& reference)
    : m_reference(reference), m_primaryKey(ulvo::CRandomKey().NextKey())
{
}

bool CExerciseListItem::Copy(const CBaseExerciseInterface& other)
{
    const auto* source = dynamic_cast<const CExerciseListItem*>(&other);
    if (source == nullptr)
        return false;
    std::unique_ptr<CBaseExerciseInterface> object;
    if (source->m_object) {
        object = source->m_object->Duplicate();
        if (!object)
            return false;
    }
    m_object = std::move(object);
    m_name = source->m_name;
    m_reference = source->m_reference;
    m_duration = source->m_duration;
    m_primaryKey = source->m_primaryKey;
    m_parentKey = source->m_parentKey;
    m_dayKey = source->m_dayKey;
    m_displayOrder = source->m_displayOrder;
    return true;
}

std::string CExerciseListItem::GetName() const
{
    return m_object ? m_object->GetName() : m_name;
}

void CExerciseListItem::SetName(const std::string& name)
{
    m_name = name;
    if (m_object)
        m_object->SetName(name);
}

CItemKey CExerciseListItem::GetItemKey() const
{
    return m_object ? m_object->GetItemKey() : m_reference;
}

void CExerciseListItem::SetItemKey(const CItemKey& itemKey)
{
    if (m_object)
        m_object->SetItemKey(itemKey);
    m_reference = itemKey;
}

void CExerciseListItem::SetKey(long key)
{
    if (m_object)
        m_object->SetKey(key);
    m_reference.SetKey(static_cast<int>(key));
}

long CExerciseListItem::GetKey() const
{
    return m_object ? m_object->GetKey() : m_reference.GetKey();
}

SYSTEMTIME CExerciseListItem::GetCreateDate() const
{
    return m_object ? m_object->GetCreateDate() : ZeroDate();
}

void CExerciseListItem::SetCreateDate(const SYSTEMTIME& date)
{
    if (m_object)
        m_object->SetCreateDate(date);
}

SYSTEMTIME CExerciseListItem::GetModifyDate() const
{
    return m_object ? m_object->GetModifyDate() : ZeroDate();
}

bool CExerciseListItem::IsValid(bool checkDuration) const
{
    if (checkDuration && GetDuration() < 0)
        return false;
    if (m_object) {
        const int type = m_object->GetDataType();
        if (GetDataType() == ulvo::kDataExerciseLogItem && type != ulvo::kDataExerciseDay &&
            type != ulvo::kDataExerciseLog)
            return false;
        if (GetDataType() == ulvo::kDataExerciseDayItem && type != ulvo::kDataActivity)
            return false;
        if (!m_object->IsValid(true))
            return false;
    }
    return m_primaryKey > 0;
}

int CExerciseListItem::LoadFromDB(int duration, _ConnectionPtr connection, std::string& error,
                                  CIProgressDisplay* progress)
{
    error += "CExerciseListItem::LoadFromDB failed. ";
    const int type = GetDataType();
    if (type != 15 && type != 16 && type != 17)
        return 1;
    try {
        CBaseExerciseInterfaceFactory& factory = GetFactory();
        auto object = factory.AllocAndLoadFromDB(duration, m_reference, false, connection, progress);
        if (object)
            m_object = std::move(object);
        else
            error += factory.GetErrorText();
        return 0;
    } catch (...) {
        error += "Unknown error. ";
    }
    return 1;
}

void CExerciseListItem::SetDuration(int minutes)
{
    if (m_object)
        m_object->SetDuration(minutes);
    m_duration = minutes;
}

int CExerciseListItem::GetDuration() const
{
    return m_object ? m_object->GetDuration() : m_duration;
}

double CExerciseListItem::GetRestingCalories(double restingEnergy) const
{
    return m_object ? m_object->GetRestingCalories(restingEnergy) : -1;
}

double CExerciseListItem::GetNetCalories(double restingEnergy) const
{
    return m_object ? m_object->GetNetCalories(restingEnergy) : -1;
}

double CExerciseListItem::GetTotalCalories(double restingEnergy) const
{
    return m_object ? m_object->GetTotalCalories(restingEnergy) : -1;
}

int CExerciseListItem::Reload(_ConnectionPtr connection, std::string& error)
{
    return LoadFromDB(m_duration, std::move(connection), error);
}

std::string CExerciseListItem::GetDisplayName() const
{
    return HasData() ? GetName() : "NO DATA:  " + GetName();
}

std::unique_ptr<CBaseExerciseInterface>
CExerciseListItem::SetReferencedObject(std::unique_ptr<CBaseExerciseInterface> object, bool deleteOld)
{
    std::unique_ptr<CBaseExerciseInterface> old = std::move(m_object);
    m_object = std::move(object);
    if (deleteOld)
        old.reset();
    return old;
}

int CCompareExerciseListItemDisplayOrder::Compare(const CExerciseListItem& a,
                                                  const CExerciseListItem& b) const
{
    if (a.GetDisplayOrder() < b.GetDisplayOrder())
        return -1;
    return a.GetDisplayOrder() > b.GetDisplayOrder() ? 1 : 0;
}

int CCompareExerciseListItemCreateDate::Compare(const CExerciseListItem& a, const CExerciseListItem& b) const
{
    return CompareSystemTimeDates(a.GetCreateDate(), b.GetCreateDate());
}
