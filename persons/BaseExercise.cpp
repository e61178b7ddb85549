#include "persons/BaseExercise.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/text/DateText.h"
#include "foundation/types/RandomKey.h"
#include "persons/ExerciseLog.h"

#include <cctype>

// ---------------------------------------------------------------------------
// Factory
// ---------------------------------------------------------------------------

std::unique_ptr<CBaseExerciseInterface> CBaseExerciseInterfaceFactory::Create(int dataType, CItemKey itemKey)
{
    try {
        const bool temporary = itemKey.GetKey() < 1;
        if (temporary) {
            itemKey.SetKey(ulvo::CRandomKey().NextKey());
            itemKey.SetYieldKey(1);
        }
        std::unique_ptr<CBaseExerciseInterface> object;
        switch (dataType) {
        case CActivity::kDataType:
            object = std::make_unique<CActivity>(itemKey);
            break;
        case CExerciseLog::kDataType:
            object = std::make_unique<CExerciseLog>(itemKey);
            break;
        case CExerciseLogItem::kDataType:
            object = std::make_unique<CExerciseLogItem>(itemKey);
            break;
        case CExerciseDay::kDataType:
            object = std::make_unique<CExerciseDay>(itemKey);
            break;
        case CExerciseDayItem::kDataType:
            object = std::make_unique<CExerciseDayItem>(itemKey);
            break;
        default:
            return nullptr;
        }
        object->SetTemporaryKey(temporary);
        object->InitializeNew();
        return object;
    } catch (...) {
        return nullptr;
    }
}

int CBaseExerciseInterfaceFactory::ReferenceDataTypeForNew(int dataType)
{
    switch (dataType) {
    case CActivity::kDataType:
    case CExerciseLog::kDataType:
    case CExerciseDay::kDataType:
        return dataType;
    case CExerciseLogItem::kDataType:
        return CExerciseDay::kDataType;
    case CExerciseDayItem::kDataType:
        return CActivity::kDataType;
    default:
        return 0;
    }
}

std::unique_ptr<CBaseExerciseInterface> CBaseExerciseInterfaceFactory::CreateNew(int dataType)
{
    auto object =
        Create(dataType, CItemKey(ulvo::CRandomKey().NextKey(), 1, ReferenceDataTypeForNew(dataType)));
    if (object)
        object->SetTemporaryKey(true);
    return object;
}

std::unique_ptr<CBaseExerciseInterface>
CBaseExerciseInterfaceFactory::AllocAndLoadFromDB(int duration, const CItemKey& itemKey, bool isNew,
                                                  _ConnectionPtr connection, CIProgressDisplay* progress)
{
    m_errorText = "CBaseExerciseInterfaceFactory::AllocAndLoadFromDB ";
    if (!isNew && !connection) {
        m_errorText += "Missing Connection. ";
        return nullptr;
    }
    try {
        auto object = Create(itemKey.GetDataType(), itemKey);
        if (!object) {
            m_errorText += "Failed to allocate BaseExercise. ";
            return nullptr;
        }
        if (isNew) {
            object->InitializeNew();
            return object;
        }
        if (object->LoadFromDB(duration, connection, m_errorText, progress) != 0)
            return nullptr;
        // A loaded object carries its stored key.
        object->SetTemporaryKey(false);
        return object;
    } catch (...) {
        CPersist::detail::AppendFailure(m_errorText);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

std::unique_ptr<CBaseExerciseInterface> CBaseExerciseInterface::Duplicate() const
{
    auto copy = GetFactory().Create(GetDataType(), GetItemKey());
    if (!copy || !copy->Copy(*this))
        return nullptr;
    return copy;
}

bool CBaseExerciseInterface::IsValidDate(const SYSTEMTIME& date)
{
    return date.wYear >= 1891 && date.wYear <= 2999;
}

// ---------------------------------------------------------------------------
// CBaseExercise
// ---------------------------------------------------------------------------

CBaseExercise::CBaseExercise(const CItemKey& itemKey)
    : m_itemKey(itemKey), m_createDate(CurrentUtcSystemTime()), m_modifyDate(m_createDate)
{
}

bool CBaseExercise::Copy(const CBaseExerciseInterface& other)
{
    const auto* source = dynamic_cast<const CBaseExercise*>(&other);
    if (source == nullptr)
        return false;
    m_itemKey = source->m_itemKey;
    m_name = source->m_name;
    m_createDate = source->m_createDate;
    m_modifyDate = source->m_modifyDate;
    m_duration = source->m_duration;
    SetTemporaryKey(source->HasTemporaryKey());
    return true;
}

std::string CBaseExercise::GetName() const
{
    std::string name = m_name;
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    return name;
}

SYSTEMTIME CBaseExercise::GetCreateDate() const
{
    if (!IsValidDate(m_createDate))
        m_createDate = CurrentUtcSystemTime();
    return m_createDate;
}

void CBaseExercise::SetCreateDate(const SYSTEMTIME& date)
{
    m_createDate = IsValidDate(date) ? date : CurrentUtcSystemTime();
}

SYSTEMTIME CBaseExercise::GetModifyDate() const
{
    if (!IsValidDate(m_modifyDate))
        m_modifyDate = CurrentUtcSystemTime();
    return m_modifyDate;
}

void CBaseExercise::SetModifyDate(const SYSTEMTIME& date)
{
    m_modifyDate = IsValidDate(date) ? date : CurrentUtcSystemTime();
}

// ---------------------------------------------------------------------------
// CActivity
// ---------------------------------------------------------------------------

bool CActivity::Copy(const CBaseExerciseInterface& other)
{
    const auto* source = dynamic_cast<const CActivity*>(&other);
    if (source == nullptr || !CBaseExercise::Copy(other))
        return false;
    m_mets = source->m_mets;
    return true;
}

double CActivity::BaseCalories(double restingEnergy) const
{
    return static_cast<double>(m_duration) * (restingEnergy / 1440.0);
}

double CActivity::GetRestingCalories(double restingEnergy) const
{
    const double base = BaseCalories(restingEnergy);
    return m_mets >= 1.0 ? base : m_mets * base;
}

double CActivity::GetTotalCalories(double restingEnergy) const
{
    return m_mets * BaseCalories(restingEnergy);
}

double CActivity::GetNetCalories(double restingEnergy) const
{
    return GetTotalCalories(restingEnergy) - GetRestingCalories(restingEnergy);
}

bool CActivity::IsValidActivity()
{
    if (!IsValid(false))
        return false;
    if (m_name.empty()) {
        m_errorText = "Name string is empty.";
        return false;
    }
    return true;
}

int CActivity::LoadFromDB(int duration, _ConnectionPtr connection, std::string& error, CIProgressDisplay*)
{
    error += "CActivity::LoadFromDB ";
    if (GetKey() < 0) {
        error += "Object key is invalid.";
        return 1;
    }
    try {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), L"UActivityInfo", L"ActivityKey",
                                                     ado::adLockOptimistic);
        if (rs->GetRecordCount() < 1) {
            rs->Close();
            error += "Ulvo Error: ActivityKey not found";
            return 1;
        }
        std::string name;
        daxLayer::GetField(rs, L"Name", name, std::string());
        double mets = -1;
        daxLayer::GetField(rs, L"METs", mets, -1.0);
        rs->Close();
        m_name = name;
        m_mets = mets;
        m_duration = duration;
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += TraceADOErrors(connection);
    return 1;
}
