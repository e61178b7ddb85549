#include "persons/PersonDietLog.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"

CBaseFoodInterface* CPersonDietLog::GetItem(int position) const
{
    if (position < 0 || position >= GetItemCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(position)].get();
}

bool CPersonDietLog::AddFoodlistItem(std::unique_ptr<CBaseFoodInterface>& item, int mode, int index)
{
    if (!item || item->GetDataType() != kDayEntryDataType)
        return false;
    switch (mode) {
    case 1:
        if (index >= 0 && index < GetItemCount())
            m_items.insert(m_items.begin() + index, std::move(item));
        else
            m_items.push_back(std::move(item));
        return true;
    case 2:
        for (auto& held : m_items) {
            if (held->GetKey() == item->GetKey()) {
                held = std::move(item);
                return true;
            }
        }
        return false;
    default:
        m_items.push_back(std::move(item));
        return true;
    }
}

int CPersonDietLog::RemoveItemAt(int position)
{
    if (position < 0 || position >= GetItemCount())
        return -1;
    m_items.erase(m_items.begin() + position);
    return position;
}

bool CPersonDietLog::CopyFrom(const CPersonDietLog& other)
{
    if (&other == this)
        return true;
    std::vector<std::unique_ptr<CBaseFoodInterface>> copies;
    for (const auto& item : other.m_items) {
        auto copy = item->Clone();
        if (!copy)
            return false;
        copies.push_back(std::move(copy));
    }
    m_items = std::move(copies);
    m_itemKey = other.m_itemKey;
    m_name = other.m_name;
    m_ulvoCode = other.m_ulvoCode;
    return true;
}

int CPersonDietLog::LoadFromDB(_ConnectionPtr connection, std::string& error)
{
    RemoveAll();
    try {
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, GetKey(), L"DietLog", L"DietLogKey", ado::adLockOptimistic);
        if (rs->GetRecordCount() != 1) {
            rs->Close();
            error += " Ulvo Error: Diet log record count does not equal 1.";
            return 1;
        }
        std::string name;
        daxLayer::GetField(rs, L"Name", name, std::string());
        rs->Close();
        _RecordsetPtr days = daxLayer::SelectFromTable(connection, GetKey(), L"DietLogItem", L"DietLogKey",
                                                       ado::adLockOptimistic);
        const bool hasDays = days->GetRecordCount() > 0;
        days->Close();
        if (hasDays) {
            // Loading the log without its days would lose them at the next save.
            error += " Diet-log days cannot be read by this version.";
            return 1;
        }
        m_name = name;
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += TraceADOErrors(connection);
    return 1;
}

int CPersonDietLog::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    if (!m_items.empty()) {
        error += " Diet-log days cannot be saved by this version.";
        return 1;
    }
    try {
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, GetKey(), L"DietLog", L"DietLogKey", ado::adLockOptimistic);
        if (GetKey() < 1 || rs->GetRecordCount() == 0) {
            if (GetKey() <= 2'000'000 && m_ulvoCode < 1) {
                rs->Close();
                error += " Ulvo Error: Foodlist key is in range of Ulvo codes.";
                return 1;
            }
            rs->AddNew();
            daxLayer::SetField(rs, L"DietLogKey", static_cast<long>(GetKey()));
        }
        daxLayer::SetField(rs, L"Name", m_name);
        rs->Update();
        rs->Close();
        daxLayer::DeleteFromTable(connection, GetKey(), L"DietLogItem", L"DietLogKey");
        return 0;
    } catch (...) {
        CPersist::detail::AppendFailure(error);
    }
    error += TraceADOErrors(connection);
    return 1;
}
