#pragma once
// The description of a field that exports and report transfers address by a
// numeric field key. A key stands either for a nutrient (its own key below
// 10000 or a user nutrient key of 2,000,000 and more), for one of four
// variants of a nutrient (20000 + n, 30000 + n, 40000 + n, 50000 + n), or for
// a row of the field table UFieldInfo (10000 to 19999 and 60000 up to the
// user nutrient keys).

#include <string>

class CEPFieldInfo
{
public:
    // Class types: what a description stands for.
    static constexpr long kNutrientClass = 1;
    static constexpr long kVariant1Class = 5;
    static constexpr long kPercentDVClass = 6;
    static constexpr long kRecommendationClass = 7;
    static constexpr long kVariant4Class = 8;

    CEPFieldInfo() = default;
    CEPFieldInfo(long key, std::string description, long dataType, long classType);
    CEPFieldInfo(const CEPFieldInfo&) = default;
    CEPFieldInfo& operator=(const CEPFieldInfo&) = default;
    virtual ~CEPFieldInfo() = default;

    void SetAll(long key, const std::string& description, long dataType, long classType);

    long GetFieldKey() const { return m_fieldKey; }
    long GetDataType() const { return m_dataType; }
    std::string GetDescription() const { return m_description; }
    long GetClassType() const { return m_classType; }

    // Always true: every description, "Undefined" included, is usable.
    bool IsValid() const;

    // The nutrient this description stands for: its own key when the field
    // key is a nutrient key, else the nutrient of a variant 1, 2 or 3 key
    // (tried in that order). False, with -1, for a table field.
    bool GetNutrientKey(long& nutrientKey) const;
    // The nutrient of a variant key (20000 + n, 30000 + n, 40000 + n); -1 and
    // false when the field key is not in that range.
    bool GetVariant1NutrientKey(long& nutrientKey) const;
    bool GetVariant2NutrientKey(long& nutrientKey) const;
    bool GetVariant3NutrientKey(long& nutrientKey) const;
    // A user-created nutrient (key 2,000,000 or more).
    bool IsUserNutrientField() const;

private:
    long m_fieldKey = -1;
    long m_dataType = -1;
    std::string m_description;
    long m_classType = -1;
};

// Field-key ranges.
constexpr long kFirstTableFieldKey = 10000;
constexpr long kVariant1Base = 20000;
constexpr long kVariant2Base = 30000; // percent of daily value
constexpr long kVariant3Base = 40000; // the nutrient's recommendation
constexpr long kVariant4Base = 50000;
constexpr long kVariantEnd = 60000;
constexpr long kFirstUserNutrientKey = 2000000;

// True for a key that is itself a nutrient key.
bool IsNutrientFieldKey(long fieldKey);

// The description of any field key. Nutrients give (k, name, 0, 1); the
// variants give the NUTRIENT key n with class types 5 to 8; table fields give
// the field table's record; anything unknown gives (0, "Undefined", -1, -1).
CEPFieldInfo GetEPFieldInfo(long fieldKey);
// The caption forms of the nutrient variants, which keep the variant key.
CEPFieldInfo GetRcmdFieldInfo(long nutrientKey);      // (n + 40000, name + " RCMD", 0, 7)
CEPFieldInfo GetVariant1FieldInfo(long nutrientKey);  // (n + 20000, name, 0, 5)
CEPFieldInfo GetPercentDVFieldInfo(long nutrientKey); // (n + 30000, name + " %DV", 0, 6)
CEPFieldInfo GetVariant4FieldInfo(long nutrientKey);  // (n + 50000, name, 0, 8)
// The caption form of any field key: nutrients as GetEPFieldInfo, variants
// through the four functions above, table fields 10000 to 19999 from the
// field table, everything else (0, "Undefined", -1, -1).
CEPFieldInfo GetEPFieldCaptionInfo(long fieldKey);
