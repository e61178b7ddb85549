#include "foodmodel/ProxyBaseFood.h"

#include <QString>

#include <algorithm>

namespace {

// Names compare without regard to case, by Unicode case folding, so that
// accented names order alike whatever their case.
int CompareNoCase(const std::string& a, const std::string& b)
{
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
        .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive);
}

constexpr std::size_t kReservedEntries = 2000;

template <typename Entry, typename Less>
void StableSort(std::vector<Entry>& entries, Less less)
{
    std::stable_sort(entries.begin(), entries.end(), less);
}

} // namespace

bool CProxyBaseFood::FindNutrientValue(NutrientValue& value, int nutrientKey) const
{
    for (const NutrientValue& pair : m_nutrientValues) {
        if (pair.first == nutrientKey) {
            value = pair;
            return true;
        }
    }
    return false;
}

bool CProxyBaseFood::IsUlvoItem() const
{
    return GetKey() > 0 && m_ulvoCode > 0 && GetKey() < 2'000'000;
}

void CProxyBaseFood::Clear()
{
    m_name.clear();
    m_userCode.clear();
    m_itemKey.SetEmpty();
    m_yields.clear();
    m_nutrientValues.clear();
}

bool operator<(const CProxyBaseFood& a, const CProxyBaseFood& b)
{
    return CompareNoCase(a.m_name, b.m_name) < 0;
}

bool operator==(const CProxyBaseFood& a, const CProxyBaseFood& b)
{
    return CompareNoCase(a.m_name, b.m_name) == 0;
}

CProxyBaseFoodList::CProxyBaseFoodList()
{
    m_entries.reserve(kReservedEntries);
}

bool CProxyBaseFoodList::Add(const CProxyBaseFood& proxy)
{
    if (m_keys.insert(proxy.GetKey()).second)
        m_entries.push_back(proxy);
    return true;
}

bool CProxyBaseFoodList::GetAt(int index, CProxyBaseFood& proxy) const
{
    if (index < 0 || index >= GetCount()) {
        proxy.Clear();
        return false;
    }
    proxy = m_entries[static_cast<std::size_t>(index)];
    return true;
}

void CProxyBaseFoodList::Clear()
{
    m_entries.clear();
    m_keys.clear();
}

bool CProxyBaseFoodList::Append(const CProxyBaseFoodList& other)
{
    if (&other == this)
        return true;
    for (const CProxyBaseFood& proxy : other.m_entries)
        Add(proxy);
    return true;
}

void CProxyBaseFoodList::Dump(std::FILE* file) const
{
    for (const CProxyBaseFood& proxy : m_entries)
        std::fprintf(file, " Key = %d  %s\n", proxy.GetKey(), proxy.GetName().c_str());
}

void CProxyBaseFoodList::SortByName()
{
    StableSort(m_entries, [](const CProxyBaseFood& a, const CProxyBaseFood& b) {
        return CompareNoCase(a.GetName(), b.GetName()) < 0;
    });
}

void CProxyBaseFoodList::SortBySupplierName()
{
    StableSort(m_entries, [](const CProxyBaseFood& a, const CProxyBaseFood& b) {
        return CompareNoCase(a.GetSupplierName(), b.GetSupplierName()) < 0;
    });
}

void CProxyBaseFoodList::SortByProductName()
{
    StableSort(m_entries, [](const CProxyBaseFood& a, const CProxyBaseFood& b) {
        return CompareNoCase(a.GetProductName(), b.GetProductName()) < 0;
    });
}

void CProxyBaseFoodList::SortByUSDACode()
{
    StableSort(m_entries, [](const CProxyBaseFood& a, const CProxyBaseFood& b) {
        return a.GetUSDACode() < b.GetUSDACode();
    });
}

void CProxyBaseFoodList::SortByUlvoCode()
{
    StableSort(m_entries, [](const CProxyBaseFood& a, const CProxyBaseFood& b) {
        return a.GetUlvoCode() < b.GetUlvoCode();
    });
}

void CProxyBaseFoodList::SortByUserCode()
{
    StableSort(m_entries, [](const CProxyBaseFood& a, const CProxyBaseFood& b) {
        return CompareNoCase(a.GetUserCode(), b.GetUserCode()) < 0;
    });
}

void CProxyBaseFoodList::SortByDataType()
{
    StableSort(m_entries, [](const CProxyBaseFood& a, const CProxyBaseFood& b) {
        return a.GetDataType() > b.GetDataType();
    });
}

void CProxyActivity::Clear()
{
    m_name.clear();
    m_itemKey.SetEmpty();
}

void CProxyActivity::Dump(std::FILE* file) const
{
    std::fprintf(file, "ActivityItem:\t%d\t%s\n", m_itemKey.GetKey(), m_name.c_str());
}

bool operator<(const CProxyActivity& a, const CProxyActivity& b)
{
    return CompareNoCase(a.m_name, b.m_name) < 0;
}

bool operator==(const CProxyActivity& a, const CProxyActivity& b)
{
    return CompareNoCase(a.m_name, b.m_name) == 0;
}

CProxyActivityList::CProxyActivityList()
{
    m_entries.reserve(kReservedEntries);
}

bool CProxyActivityList::Add(const CProxyActivity& proxy)
{
    if (m_keys.insert(proxy.GetItemKey().GetKey()).second)
        m_entries.push_back(proxy);
    return true;
}

bool CProxyActivityList::GetAt(int index, CProxyActivity& proxy) const
{
    if (index < 0 || index >= GetCount())
        return false;
    proxy = m_entries[static_cast<std::size_t>(index)];
    return true;
}

void CProxyActivityList::Clear()
{
    m_entries.clear();
    m_keys.clear();
}

bool CProxyActivityList::Append(const CProxyActivityList& other)
{
    if (&other == this)
        return true;
    for (const CProxyActivity& proxy : other.m_entries)
        Add(proxy);
    return true;
}

void CProxyActivityList::Dump(std::FILE* file) const
{
    for (const CProxyActivity& proxy : m_entries)
        std::fprintf(file, " Key = %d  %s\n", proxy.GetItemKey().GetKey(), proxy.GetName().c_str());
}

void CProxyActivityList::SortByName()
{
    StableSort(m_entries, [](const CProxyActivity& a, const CProxyActivity& b) { return a < b; });
}
