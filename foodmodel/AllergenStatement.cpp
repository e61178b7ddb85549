#include "foodmodel/AllergenStatement.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/LabelOption.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/BaseFoodGroupInfo.h"

#include <QString>

namespace {

constexpr int kEnglish = 1;
constexpr int kFrench = 2;
constexpr int kSpanish = 3;

bool IsMajorAllergen(int groupKey)
{
    return groupKey >= 401 && groupKey <= 408;
}

// Case mapping by Unicode rules: the texts are UTF-8.
std::string ToLower(const std::string& text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

std::string ToUpper(const std::string& text)
{
    return QString::fromStdString(text).toUpper().toStdString();
}

// The group's description in the language, else in English, else its name.
std::string DescriptionOf(const CTreeItemInfo& group, int language)
{
    const auto* info = dynamic_cast<const CBaseFoodGroupInfo*>(&group);
    std::string text = info != nullptr ? info->GetAllergenDescription(language) : std::string();
    if (text.empty() && info != nullptr)
        text = info->GetAllergenDescription(kEnglish);
    if (text.empty())
        text = group.GetName();
    return text;
}

} // namespace

std::string CAllergenStatement::GetContainsPrefix(int language, bool lowerCase)
{
    std::string prefix;
    switch (language) {
    case kEnglish:
        prefix = "Contains ";
        break;
    case kFrench:
        prefix = "Contient ";
        break;
    case kSpanish:
        prefix = "Contiene ";
        break;
    default:
        break;
    }
    return lowerCase ? ToLower(prefix) : prefix;
}

std::string CAllergenStatement::GetMayContainPrefix(int language, bool lowerCase)
{
    std::string prefix;
    switch (language) {
    case kEnglish:
        prefix = "May also contain ";
        break;
    case kFrench:
        prefix = "Peut également contenir ";
        break;
    case kSpanish:
        prefix = "Puede también contener ";
        break;
    default:
        break;
    }
    return lowerCase ? ToLower(prefix) : prefix;
}

std::string CAllergenStatement::BuildContainsStatement(int language, bool withPrefix, bool upperCase,
                                                       bool lowerCasePrefix) const
{
    return Build(true, language, withPrefix, upperCase, lowerCasePrefix);
}

std::string CAllergenStatement::BuildMayContainStatement(int language, bool withPrefix, bool upperCase,
                                                         bool lowerCasePrefix) const
{
    return Build(false, language, withPrefix, upperCase, lowerCasePrefix);
}

std::string CAllergenStatement::Build(bool majorAllergens, int language, bool withPrefix, bool upperCase,
                                      bool forceLowerCasePrefix) const
{
    vdk::CTreeItemPointers groups;
    vdk::GetAllergenGroupItems(groups, CBaseFoodGroupInfo::kAllergenRootKey);
    std::string text;
    int count = 0;
    for (const CTreeItemInfo* group : groups) {
        if (group == nullptr || IsMajorAllergen(group->GetKey()) != majorAllergens ||
            !m_food.GetGroupFlag(group->GetKey()))
            continue;
        if (count > 0)
            text += ", ";
        text += DescriptionOf(*group, language);
        ++count;
    }
    if (count > 0)
        text += ".";

    const CLabelOption* option = m_food.HasLabelOption() ? m_food.GetLabelOption() : nullptr;
    const bool lowerCasePrefix =
        forceLowerCasePrefix ||
        (option != nullptr && (majorAllergens ? option->GetAllergenPrefixLowerCase()
                                              : option->GetAdditionalAllergenPrefixLowerCase()));
    if (withPrefix && !text.empty())
        text = (majorAllergens ? GetContainsPrefix(language, lowerCasePrefix)
                               : GetMayContainPrefix(language, lowerCasePrefix)) +
               text;
    return upperCase ? ToUpper(text) : text;
}
