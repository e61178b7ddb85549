/*
 * Turns numeric field keys into descriptions, and a description back into the nutrient it stands
 * for. A key is tested as a nutrient first, then as one of the four variant bands, and what
 * remains goes to the field table or is undefined. GetEPFieldInfo reduces a variant key to its
 * nutrient key and keeps the variant only in the class type, while the caption functions keep the
 * variant key, which GetNutrientKey can undo for the first three bands.
 */
#include "refdata/records/EPFieldInfo.h"

#include "refdata/lookups/FieldInfoList.h"

// Data type and class type are both long, so swapping them at a call compiles without complaint.
CEPFieldInfo::CEPFieldInfo(long key, std::string description, long dataType, long classType)
    : m_fieldKey(key), m_dataType(dataType), m_description(std::move(description)), m_classType(classType)
{
}

void CEPFieldInfo::SetAll(long key, const std::string& description, long dataType, long classType)
{
    m_fieldKey = key;
    m_description = description;
    m_dataType = dataType;
    m_classType = classType;
}

bool CEPFieldInfo::IsValid() const
{
    return true;
}

namespace {

// Each band is half open and 10000 wide: with base 30000, key 30017 gives 17, while 40000 is
// outside and gives -1.
bool VariantNutrientKey(long fieldKey, long base, long& nutrientKey)
{
    nutrientKey = -1;
    if (fieldKey >= base && fieldKey < base + 10000)
        nutrientKey = fieldKey - base;
    return nutrientKey >= 0;
}

// Shares key 0 with a real nutrient, so the class type -1 is what tells them apart.
CEPFieldInfo Undefined()
{
    return CEPFieldInfo(0, "Undefined", -1, -1);
}

} // namespace

bool CEPFieldInfo::GetNutrientKey(long& nutrientKey) const
{
    nutrientKey = -1;
    if (IsNutrientFieldKey(m_fieldKey)) {
        nutrientKey = m_fieldKey;
        return true;
    }
    // The order is harmless because the bands do not overlap, and the chain stops at the first
    // match, before a later try could reset the key to -1. A variant 4 key such as 50017 matches
    // none and gives false.
    return GetVariant1NutrientKey(nutrientKey) || GetVariant2NutrientKey(nutrientKey) ||
           GetVariant3NutrientKey(nutrientKey);
}

bool CEPFieldInfo::GetVariant1NutrientKey(long& nutrientKey) const
{
    return VariantNutrientKey(m_fieldKey, kVariant1Base, nutrientKey);
}

bool CEPFieldInfo::GetVariant2NutrientKey(long& nutrientKey) const
{
    return VariantNutrientKey(m_fieldKey, kVariant2Base, nutrientKey);
}

bool CEPFieldInfo::GetVariant3NutrientKey(long& nutrientKey) const
{
    return VariantNutrientKey(m_fieldKey, kVariant3Base, nutrientKey);
}

bool CEPFieldInfo::IsUserNutrientField() const
{
    return m_fieldKey >= kFirstUserNutrientKey;
}

// User nutrients get keys of 2,000,000 and more from the key allocator, so
// 2,000,000 itself is a nutrient, not a table field.
bool IsNutrientFieldKey(long fieldKey)
{
    return fieldKey < kFirstTableFieldKey || fieldKey >= kFirstUserNutrientKey;
}

CEPFieldInfo GetEPFieldInfo(long fieldKey)
{
    if (IsNutrientFieldKey(fieldKey))
        return CEPFieldInfo(fieldKey, vdk::GetFieldNutrientName(fieldKey), 0, CEPFieldInfo::kNutrientClass);
    if (fieldKey >= kVariant1Base && fieldKey < kVariantEnd) {
        // The order must follow the bases from 20000 to 50000, since the band number is used as
        // the index.
        static const long classes[] = {CEPFieldInfo::kVariant1Class, CEPFieldInfo::kPercentDVClass,
                                       CEPFieldInfo::kRecommendationClass, CEPFieldInfo::kVariant4Class};
        // For 40017 the offset is 20017, so the variant is 2 and the nutrient 17, with the
        // recommendation class. The range test above keeps the variant within 0 to 3.
        const long variant = (fieldKey - kVariant1Base) / 10000;
        const long nutrient = fieldKey - kVariant1Base - variant * 10000;
        return CEPFieldInfo(nutrient, vdk::GetFieldNutrientName(nutrient), 0, classes[variant]);
    }
    // 10000 to 19999 and 60000 up to the user nutrients: the field table;
    // an absent key gives "Undefined" there too.
    return vdk::GetFieldInfo(fieldKey);
}

CEPFieldInfo GetRcmdFieldInfo(long nutrientKey)
{
    // The sum stays inside its band only for nutrient keys 0 to 9999; the same holds for the three
    // functions below.
    return CEPFieldInfo(nutrientKey + kVariant3Base, vdk::GetFieldNutrientName(nutrientKey) + " RCMD", 0,
                        CEPFieldInfo::kRecommendationClass);
}

CEPFieldInfo GetVariant1FieldInfo(long nutrientKey)
{
    return CEPFieldInfo(nutrientKey + kVariant1Base, vdk::GetFieldNutrientName(nutrientKey), 0,
                        CEPFieldInfo::kVariant1Class);
}

CEPFieldInfo GetPercentDVFieldInfo(long nutrientKey)
{
    return CEPFieldInfo(nutrientKey + kVariant2Base, vdk::GetFieldNutrientName(nutrientKey) + " %DV", 0,
                        CEPFieldInfo::kPercentDVClass);
}

CEPFieldInfo GetVariant4FieldInfo(long nutrientKey)
{
    return CEPFieldInfo(nutrientKey + kVariant4Base, vdk::GetFieldNutrientName(nutrientKey), 0,
                        CEPFieldInfo::kVariant4Class);
}

// Each test checks only an upper bound, so the order must stay ascending. Key 30017 passes the
// first two bounds and becomes the " %DV" form of nutrient 17. Keys from 60000 up to the user
// nutrients end as undefined here, while GetEPFieldInfo looks them up in the table.
CEPFieldInfo GetEPFieldCaptionInfo(long fieldKey)
{
    if (IsNutrientFieldKey(fieldKey))
        return GetEPFieldInfo(fieldKey);
    if (fieldKey < kVariant1Base)
        return vdk::GetFieldInfo(fieldKey);
    if (fieldKey < kVariant2Base)
        return GetVariant1FieldInfo(fieldKey - kVariant1Base);
    if (fieldKey < kVariant3Base)
        return GetPercentDVFieldInfo(fieldKey - kVariant2Base);
    if (fieldKey < kVariant4Base)
        return GetRcmdFieldInfo(fieldKey - kVariant3Base);
    if (fieldKey < kVariantEnd)
        return GetVariant4FieldInfo(fieldKey - kVariant4Base);
    return Undefined();
}
