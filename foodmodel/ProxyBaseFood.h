#pragma once
// Light records of search results: what a list shows of an item (reference,
// names, codes, product and supplier, further yields, a few nutrient values),
// and a list of them that holds each item key once. The item itself is loaded
// only when the user picks it.

#include "foundation/types/ItemKey.h"
#include "refdata/records/LookupRecords.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CProxyBaseFood
{
public:
    using NutrientValue = std::pair<int, double>;

    CProxyBaseFood() = default;
    CProxyBaseFood(const CProxyBaseFood&) = default;
    CProxyBaseFood& operator=(const CProxyBaseFood&) = default;
    virtual ~CProxyBaseFood() = default;

    CItemKey GetItemKey() const { return m_itemKey; }
    void SetItemKey(const CItemKey& itemKey) { m_itemKey = itemKey; }
    int GetKey() const { return m_itemKey.GetKey(); }
    int GetDataType() const { return m_itemKey.GetDataType(); }
    std::string GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    std::string GetCommonName() const { return m_commonName; }
    void SetCommonName(const std::string& name) { m_commonName = name; }
    std::string GetUserCode() const { return m_userCode; }
    void SetUserCode(const std::string& code) { m_userCode = code; }
    std::string GetProductName() const { return m_productName; }
    void SetProductName(const std::string& name) { m_productName = name; }
    std::string GetSupplierName() const { return m_supplierName; }
    void SetSupplierName(const std::string& name) { m_supplierName = name; }
    int GetUlvoCode() const { return m_ulvoCode; }
    void SetUlvoCode(int code) { m_ulvoCode = code; }
    int GetUSDACode() const { return m_usdaCode; }
    void SetUSDACode(int code) { m_usdaCode = code; }
    int GetNutrientRefNum() const { return m_nutrientRefNum; }
    void SetNutrientRefNum(int refNum) { m_nutrientRefNum = refNum; }
    // Grams the nutrient values refer to; lists show only values above 0.
    double GetGramWeight() const { return m_gramWeight; }
    void SetGramWeight(double grams) { m_gramWeight = grams; }

    int GetSelectedYieldIndex() const { return m_selectedYieldIndex; }
    void SetSelectedYieldIndex(int index) { m_selectedYieldIndex = index; }
    int GetYieldCount() const { return static_cast<int>(m_yields.size()); }
    // The index must be below the number of yields.
    CYieldInfo GetYieldAt(int index) const { return m_yields.at(static_cast<std::size_t>(index)); }
    void AddYield(const CYieldInfo& yield) { m_yields.push_back(yield); }

    int GetNutrientValueCount() const { return static_cast<int>(m_nutrientValues.size()); }
    NutrientValue GetNutrientValueAt(int index) const
    {
        return m_nutrientValues.at(static_cast<std::size_t>(index));
    }
    void AddNutrientValue(int nutrientKey, double value)
    {
        m_nutrientValues.emplace_back(nutrientKey, value);
    }
    // The first pair of the key; false when the nutrient was not requested.
    bool FindNutrientValue(NutrientValue& value, int nutrientKey) const;

    // One of the maker's shipped items: key from 1 to 1,999,999 with a maker code above 0.
    bool IsUlvoItem() const;
    bool IsValid() const { return !m_name.empty() && m_itemKey.IsValid(); }
    // Empties the name, the user code, the yields and the nutrient values and
    // resets the item reference; everything else is set anew by the search.
    void Clear();

    // By name, ignoring case.
    friend bool operator<(const CProxyBaseFood& a, const CProxyBaseFood& b);
    friend bool operator==(const CProxyBaseFood& a, const CProxyBaseFood& b);

private:
    CItemKey m_itemKey;
    int m_selectedYieldIndex = -1;
    std::vector<CYieldInfo> m_yields;
    std::vector<NutrientValue> m_nutrientValues;
    int m_ulvoCode = -1;
    int m_usdaCode = -1;
    int m_nutrientRefNum = -1;
    double m_gramWeight = -1;
    std::string m_userCode;
    std::string m_name;
    std::string m_commonName;
    std::string m_productName;
    std::string m_supplierName;
};

class CProxyBaseFoodList
{
public:
    CProxyBaseFoodList();
    virtual ~CProxyBaseFoodList() = default;

    // Appends a copy unless the list holds the item key already (whatever the
    // yield key or data type); true in both cases.
    bool Add(const CProxyBaseFood& proxy);
    // False, with the caller's proxy cleared, outside the list.
    bool GetAt(int index, CProxyBaseFood& proxy) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    void Clear();
    bool Append(const CProxyBaseFoodList& other);
    // " Key = %d  %s\n" per entry.
    void Dump(std::FILE* file) const;

    // Orders that decide what a user sees and prints: entries that compare
    // equal keep their order.
    void SortByName();
    void SortBySupplierName();
    void SortByProductName();
    void SortByUSDACode();
    void SortByUlvoCode();
    void SortByUserCode();
    // Highest data type first.
    void SortByDataType();

private:
    std::vector<CProxyBaseFood> m_entries;
    std::set<int> m_keys;
};

class CProxyActivity
{
public:
    CProxyActivity() = default;
    CProxyActivity(const CProxyActivity&) = default;
    CProxyActivity& operator=(const CProxyActivity&) = default;
    virtual ~CProxyActivity() = default;

    std::string GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    double GetMETs() const { return m_mets; }
    void SetMETs(double mets) { m_mets = mets; }
    const CItemKey& GetItemKey() const { return m_itemKey; }
    // The activity's key with yield key 1 and data type 6.
    void SetActivityKey(int activityKey) { m_itemKey.Set(activityKey, 1, 6); }

    bool IsValid() const { return !m_name.empty() && m_itemKey.IsValid(); }
    void Clear();
    // "ActivityItem:\t%d\t%s\n".
    void Dump(std::FILE* file) const;

    friend bool operator<(const CProxyActivity& a, const CProxyActivity& b);
    friend bool operator==(const CProxyActivity& a, const CProxyActivity& b);

private:
    std::string m_name;
    double m_mets = 0;
    CItemKey m_itemKey{-1, 1, 0};
};

class CProxyActivityList
{
public:
    CProxyActivityList();
    virtual ~CProxyActivityList() = default;

    bool Add(const CProxyActivity& proxy);
    // False outside the list, the caller's proxy left as it was.
    bool GetAt(int index, CProxyActivity& proxy) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    void Clear();
    bool Append(const CProxyActivityList& other);
    void Dump(std::FILE* file) const;
    // By name ignoring case; equal names keep their order.
    void SortByName();

private:
    std::vector<CProxyActivity> m_entries;
    std::set<int> m_keys;
};
