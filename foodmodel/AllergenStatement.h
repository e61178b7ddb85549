#pragma once
// The two sentences of a label's allergen statement, built from the allergen
// groups a food carries (the leaves below the allergen folder 600000, in tree
// order): the "Contains " sentence lists the major allergens (groups 401 to
// 408), the "May also contain " sentence every other allergen. Languages: 1
// English, 2 French, 3 Spanish; any other language has no prefix.
//
// A carried allergen is never left out and never leaves an empty item: when
// its group has no description in the language, its English description is
// used, and failing that the group's name.

#include <string>

class CBaseFoodInterface;

class CAllergenStatement
{
public:
    // The food is not owned and must outlive the statement.
    explicit CAllergenStatement(const CBaseFoodInterface& food) : m_food(food) {}
    virtual ~CAllergenStatement() = default;
    CAllergenStatement(const CAllergenStatement&) = delete;
    CAllergenStatement& operator=(const CAllergenStatement&) = delete;

    // "Contains ", "Contient ", "Contiene "; empty for another language.
    static std::string GetContainsPrefix(int language, bool lowerCase);
    // "May also contain ", "Peut également contenir ", "Puede también contener ".
    static std::string GetMayContainPrefix(int language, bool lowerCase);

    // The list of the carried allergens of the kind, separated by ", " and
    // closed by "."; empty (no prefix, no full stop) when the food carries
    // none. The prefix is put in front when asked, in lower case when the
    // food's label option asks so (options 517 and 518); upper case turns the
    // whole sentence into capitals.
    // With lowerCasePrefix the prefix is in lower case whatever the option
    // says: it follows the recipe's name in the middle of a sentence.
    std::string BuildContainsStatement(int language, bool withPrefix, bool upperCase,
                                       bool lowerCasePrefix = false) const;
    std::string BuildMayContainStatement(int language, bool withPrefix, bool upperCase,
                                         bool lowerCasePrefix = false) const;

    // Whether the sentence is in the form this class builds for some set of
    // allergens of the kind: the language's prefix (in either case), the
    // allergens' descriptions separated by ", ", a full stop; or all of that
    // in capitals. A text the user wrote in other words is not.
    static bool IsProgramsSentence(const std::string& sentence, int language, bool majorAllergens);

private:
    std::string Build(bool majorAllergens, int language, bool withPrefix, bool upperCase,
                      bool lowerCasePrefix) const;

    const CBaseFoodInterface& m_food;
};
