#pragma once
// What a supplement-facts element or a shared description refers to, and one
// descriptive text of an element in one language.
//
// Kinds are single-bit flags so that a mask selects several of them:
// 1 standard nutrient (with a daily value), 2 other dietary ingredient,
// 4 proprietary blend, 16 ingredient of a blend, 256 other ingredient of the
// older layout. 0 marks an unset key.
//
// The fields by kind: the nutrient kinds keep the nutrient's key and blend key
// -1; a blend keeps the key of the sub-recipe it stands for in the nutrient
// field and -1 as blend key; a blend item keeps the key of the sub-recipe item
// it stands for in the nutrient field and that item's food key as blend key.

#include <cstdint>
#include <string>

enum ESupplementTypeFlag
{
    kSupplementNone = 0,
    kSupplementStandard = 1,
    kSupplementOther = 2,
    kSupplementBlend = 4,
    kSupplementBlendItem = 16,
    kSupplementLegacyOther = 256,
};

// The mask of the other-ingredients page: other, blend and legacy other.
constexpr int kSupplementOtherKindsMask = kSupplementOther | kSupplementBlend | kSupplementLegacyOther;

// Whether the flag is one of the five kinds.
bool IsSupplementTypeFlag(int typeFlag);

class CSupplementItemKey
{
public:
    CSupplementItemKey() = default;
    CSupplementItemKey(std::int32_t typeFlag, std::int32_t nutrientKey, std::int32_t blendKey)
        : m_typeFlag(typeFlag), m_nutrientKey(nutrientKey), m_blendKey(blendKey)
    {
    }

    std::int32_t GetSupplementTypeFlag() const { return m_typeFlag; }
    std::int32_t GetNutrientKey() const { return m_nutrientKey; }
    std::int32_t GetBlendKey() const { return m_blendKey; }
    void SetSupplementTypeFlag(std::int32_t typeFlag) { m_typeFlag = typeFlag; }
    void SetNutrientKey(std::int32_t nutrientKey) { m_nutrientKey = nutrientKey; }
    void SetBlendKey(std::int32_t blendKey) { m_blendKey = blendKey; }

    // Kinds 1, 2 and 256.
    bool IsNutrient() const;
    // Kinds 4 and 16.
    bool IsBlend() const;
    // Same kind and nutrient key; the blend key is not compared.
    bool MatchesTypeAndNutrient(const CSupplementItemKey& other) const
    {
        return m_typeFlag == other.m_typeFlag && m_nutrientKey == other.m_nutrientKey;
    }
    bool operator==(const CSupplementItemKey& other) const = default;

private:
    std::int32_t m_typeFlag = kSupplementNone;
    std::int32_t m_nutrientKey = -1;
    std::int32_t m_blendKey = -1;
};

// One descriptive text of an element in one language (1 English, 2 French,
// 3 Spanish; 0 none), linked to its shared row by the description key (-1
// none). Valid when both language and key are set; the text is not examined.
class CSupplementLanguageDescription
{
public:
    CSupplementLanguageDescription() = default;
    CSupplementLanguageDescription(std::int32_t language, std::int32_t descriptionKey, std::string text)
        : m_language(language), m_descriptionKey(descriptionKey), m_text(std::move(text))
    {
    }
    virtual ~CSupplementLanguageDescription() = default;
    CSupplementLanguageDescription(const CSupplementLanguageDescription&) = default;
    CSupplementLanguageDescription& operator=(const CSupplementLanguageDescription&) = default;

    std::int32_t GetLanguage() const { return m_language; }
    std::int32_t GetDescriptionKey() const { return m_descriptionKey; }
    const std::string& GetText() const { return m_text; }
    void SetLanguage(std::int32_t language) { m_language = language; }
    void SetDescriptionKey(std::int32_t key) { m_descriptionKey = key; }
    void SetText(const std::string& text) { m_text = text; }

    bool IsValid() const { return m_language != 0 && m_descriptionKey != -1; }

private:
    std::int32_t m_language = 0;
    std::int32_t m_descriptionKey = -1;
    std::string m_text;
};
