#pragma once
// What a recipe's analysis reports compare it with: nothing, one of the
// standard profiles (the label reference adults, the DRI and Canadian RNI
// groups) or a person from the database. The recommended values come from
// the person model, which sits above the food model and installs its lookups
// at start-up (see SetCompareValueLookups).

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/StandardProfile.h"
#include "foundation/types/ItemKey.h"

#include <functional>
#include <memory>
#include <string>

// The body values of a standard profile that a recommendation is worked out for.
struct CCompareProfile
{
    int key = -1;
    double ageYears = -1;
    double heightCm = -1;
    double weightKg = -1;
    // 0 male, 1 female, 2 pregnant, 3 lactating; -1 none.
    int sexOrLifeStage = -1;
    int activityLevel = -1;
    // 0 United States, 1 Canada.
    int standard = -1;
};

// The recommended value of a nutrient for a standard profile; -1 for none.
using CompareProfileValueLookup = std::function<double(const CCompareProfile& profile, int nutrientKey)>;
// A person's value of a nutrient from a value source; -1 for none.
using ComparePersonValueLookup =
    std::function<double(CBaseFoodInterface& person, int nutrientKey, int source)>;

struct CCompareValueLookups
{
    CompareProfileValueLookup profileValue;
    ComparePersonValueLookup personValue;
};

// Installs the lookups (empty functions remove them) and answers the ones
// they replace. While none is installed there are no values (-1).
CCompareValueLookups SetCompareValueLookups(CCompareValueLookups lookups);

class CCompare
{
public:
    static constexpr int kNone = 0;
    static constexpr int kStandardProfile = 1;
    static constexpr int kPerson = 2;
    // The data type of a standard profile's item key.
    static constexpr int kProfileDataType = 5;

    CCompare() = default;
    CCompare(const CCompare&) = delete;
    CCompare& operator=(const CCompare&) = delete;

    // The kind; true for a standard profile or a person.
    bool GetCompareType(int& kind) const;
    int GetKind() const { return m_kind; }
    // The kind alone; the held profile and person stay.
    void SetCompareKind(int kind) { m_kind = kind; }
    // Holds the person (a person held before is deleted) and compares with it.
    void SetComparePerson(std::unique_ptr<CBaseFoodInterface> person);
    CBaseFoodInterface* GetComparePerson() const { return m_person.get(); }
    // A negative key compares with nothing (a held person stays held); a key
    // of a user's item (2,000,000 or more) or one the table lacks changes
    // nothing; otherwise the standard profile of the key.
    void SetCompareProfile(const CItemKey& item);
    const CCompareProfile& GetCompareProfile() const { return m_profile; }
    // None: (-1, -1, 0); a standard profile: (key, 1, 5); a person: its own.
    CItemKey GetCompareItemKey() const;
    // "Undefined" for none; the profile's name; the person's name when it is
    // valid, else empty.
    std::string GetCompareName() const;
    double GetCompareValue(int nutrientKey) const { return GetCompareValueFromSource(nutrientKey, 1); }
    // The recommended value, -1 when there is none.
    double GetCompareValueFromSource(int nutrientKey, int source) const;
    // The kind is known, a held person is valid, a standard profile is a row
    // of the table.
    bool IsValid() const;
    // Kind and profile; the person is replaced by a copy of the other's.
    void CopyFrom(const CCompare& other);

private:
    int m_kind = kNone;
    std::unique_ptr<CBaseFoodInterface> m_person;
    CCompareProfile m_profile;
};
