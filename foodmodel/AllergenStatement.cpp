#include "foodmodel/AllergenStatement.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/LabelOption.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/BaseFoodGroupInfo.h"

#include <QString>
#include <QStringList>

#include <algorithm>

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

bool CAllergenStatement::IsProgramsSentence(const std::string& sentence, int language, bool majorAllergens)
{
    const QString text = QString::fromStdString(sentence).trimmed();
    if (text.isEmpty() || !text.endsWith(QLatin1Char('.')))
        return false;
    const bool capitals = text == text.toUpper() && text != text.toLower();
    const auto asBuilt = [capitals](const std::string& part) {
        const QString wide = QString::fromStdString(part);
        return capitals ? wide.toUpper() : wide;
    };
    QString list;
    for (const bool lowerCase : {false, true}) {
        const QString prefix = asBuilt(majorAllergens ? GetContainsPrefix(language, lowerCase)
                                                      : GetMayContainPrefix(language, lowerCase));
        if (!prefix.isEmpty() && text.startsWith(prefix)) {
            list = text.mid(prefix.size());
            list.chop(1);
            break;
        }
    }
    if (list.isEmpty())
        return false;
    vdk::CTreeItemPointers groups;
    vdk::GetAllergenGroupItems(groups, CBaseFoodGroupInfo::kAllergenRootKey);
    QStringList names;
    for (const CTreeItemInfo* group : groups)
        if (group != nullptr && IsMajorAllergen(group->GetKey()) == majorAllergens)
            names.push_back(asBuilt(DescriptionOf(*group, language)));
    // The longest first: a description may hold another and ", " itself.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    qsizetype at = 0;
    while (true) {
        const auto name = std::find_if(names.begin(), names.end(), [&](const QString& candidate) {
            if (candidate.isEmpty() || list.mid(at, candidate.size()) != candidate)
                return false;
            const qsizetype end = at + candidate.size();
            return end == list.size() || list.mid(end, 2) == QStringLiteral(", ");
        });
        if (name == names.end())
            return false;
        at += name->size();
        if (at == list.size())
            return true;
        at += 2;
    }
}
