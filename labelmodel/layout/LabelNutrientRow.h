#pragma once
// One nutrient line of a panel as the label shows it: which nutrient, its
// names in the label's languages (1 English, 2 French, 3 Spanish), its unit,
// indentation and boldness, and the user's comment. Filled by the label
// options, read by the generators; copied by value.

#include <cstdint>
#include <string>

// Row flags of the nutrient-row tables.
enum ELabelNutrientRowFlag : std::int32_t
{
    kRowFlagMandatory = 1,
    kRowFlagAlwaysDeclared = 2,
    kRowFlagCalorieGroup = 256,
    kRowFlagNutrientGroup = 512,
    kRowFlagVitaminMineralGroup = 1024,
    kRowFlagBold = 2048,
};

class CLabelNutrientRow
{
public:
    CLabelNutrientRow() = default;

    // The name in language 1, 2 or 3; the empty text for any other language.
    std::string GetName(int language) const;
    // Ignored for a language other than 1, 2 or 3.
    void SetName(int language, const std::string& name);
    // The name for use inside sentences, by language as above.
    std::string GetSentenceName(int language) const;
    void SetSentenceName(int language, const std::string& name);

    std::string GetPrimaryName() const { return GetName(primaryLanguage); }
    std::string GetSecondaryName() const { return GetName(secondaryLanguage); }
    // The primary name; bilingual, followed by " / " and the secondary name;
    // blanks at either end of a name are left out.
    std::string GetDisplayName(bool bilingual) const;

    void SetIndentLevel(std::int32_t level) { m_indentLevel = level; }
    std::int32_t GetIndentLevel() const { return m_indentLevel; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    const std::string& GetComment() const { return m_comment; }

    std::int32_t nutrientKey = -1;
    std::int32_t rowFlags = 0;
    std::int32_t fontWeight = 400;
    std::string unitText = "Undef Measure";
    std::int32_t primaryLanguage = 1;
    std::int32_t secondaryLanguage = 3;

private:
    // Storage positions of the three languages: 1, 3, 2.
    static int Slot(int language);

    std::int32_t m_indentLevel = 0;
    std::string m_names[3];
    std::string m_comment = "Undef Comment";
    std::string m_sentenceNames[3];
};
