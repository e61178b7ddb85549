#pragma once
// The records of the small lookup tables: genders, activity levels, nutrient
// categories, yields and claim nutrients. Value types: copies carry every
// field. The program-wide lists that hold them are in refdata/lookups.

#include "refdata/records/ClaimNutrientInfo.h"

#include <string>

// A gender or life stage of a person (UGenderInfo).
class CGenderInfo
{
public:
    CGenderInfo() = default;
    CGenderInfo(int key, std::string name) : m_key(key), m_name(std::move(name)) {}
    virtual ~CGenderInfo() = default;
    CGenderInfo(const CGenderInfo&) = default;
    CGenderInfo& operator=(const CGenderInfo&) = default;

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    std::string GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

private:
    int m_key = -1;
    std::string m_name;
};

// An activity level of the energy equations (UActivityLevelInfo).
class CActivityLevelInfo
{
public:
    CActivityLevelInfo() = default;
    CActivityLevelInfo(int key, std::string name) : m_key(key), m_name(std::move(name)) {}
    virtual ~CActivityLevelInfo() = default;
    CActivityLevelInfo(const CActivityLevelInfo&) = default;
    CActivityLevelInfo& operator=(const CActivityLevelInfo&) = default;

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    std::string GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

private:
    int m_key = -1;
    std::string m_name;
};

// A nutrient category (UNutrientGroupInfo). Categories are keyed 60001 to
// 60014; 60000, the default, is the group of a nutrient in no category.
class CNutrientCategoryInfo
{
public:
    static constexpr int kNoCategory = 60000;
    static constexpr int kFirstCategory = 60001;
    static constexpr int kLastCategory = 60014;

    CNutrientCategoryInfo() = default;
    CNutrientCategoryInfo(int key, std::string name) : m_key(key), m_name(std::move(name)) {}
    virtual ~CNutrientCategoryInfo() = default;
    CNutrientCategoryInfo(const CNutrientCategoryInfo&) = default;
    CNutrientCategoryInfo& operator=(const CNutrientCategoryInfo&) = default;

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    std::string GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    static bool IsCategoryKey(int key) { return key >= kFirstCategory && key <= kLastCategory; }
    bool IsLessThan(const CNutrientCategoryInfo& other) const { return m_key < other.m_key; }
    bool IsKeyEqual(const CNutrientCategoryInfo& other) const { return m_key == other.m_key; }
    bool IsValid() const { return IsCategoryKey(m_key) && !m_name.empty(); }

private:
    int m_key = kNoCategory;
    std::string m_name;
};

// A yield in which a food is described (UYieldInfo).
class CYieldInfo
{
public:
    CYieldInfo() = default;
    CYieldInfo(int key, std::string name) : m_key(key), m_name(std::move(name)) {}

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    std::string GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

private:
    int m_key = -1;
    std::string m_name;
};

// CClaimNutrientInfo: refdata/records/ClaimNutrientInfo.h.
