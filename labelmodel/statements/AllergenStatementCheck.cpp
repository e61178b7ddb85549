#include "labelmodel/statements/AllergenStatementCheck.h"

#include "foodmodel/AllergenStatement.h"
#include "foodmodel/BaseFood.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/statements/AllergenTerms.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/records/BaseFoodGroupInfo.h"

#include <QString>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string StatementLanguageName(int language)
{
    const std::string name = GetLanguageName(language);
    return name.empty() ? std::string("its language") : name;
}

bool SameSentence(const std::string& a, const std::string& b)
{
    const QString left = QString::fromStdString(a).trimmed();
    const QString right = QString::fromStdString(b).trimmed();
    return left == right || left.toUpper() == right.toUpper();
}

bool IsMajorAllergen(int groupKey)
{
    return groupKey >= 401 && groupKey <= 408;
}

// The allergen groups of the kind that the recipe declares, in tree order.
std::vector<int> DeclaredGroups(const CRecipe& recipe, bool majorAllergens)
{
    vdk::CTreeItemPointers groups;
    vdk::GetAllergenGroupItems(groups, CBaseFoodGroupInfo::kAllergenRootKey);
    std::vector<int> keys;
    for (const CTreeItemInfo* group : groups)
        if (group != nullptr && IsMajorAllergen(group->GetKey()) == majorAllergens &&
            recipe.GetGroupFlag(group->GetKey()))
            keys.push_back(group->GetKey());
    return keys;
}

std::string GroupDescription(int groupKey, int language)
{
    const auto* info = dynamic_cast<const CBaseFoodGroupInfo*>(
        vdk::GetAllergenTreeItem(vdk::GetAllergenGroupTree(), groupKey));
    if (info == nullptr)
        return std::to_string(groupKey);
    std::string text = info->GetAllergenDescription(language);
    if (text.empty())
        text = info->GetAllergenDescription(1);
    return text.empty() ? info->GetName() : text;
}

// "Fish", or "Fish (Poisson)" for a text of another language than English,
// so that the user reads the group and the word the label would print.
std::string GroupNameIn(int groupKey, int language)
{
    const std::string english = GroupDescription(groupKey, 1);
    const std::string own = GroupDescription(groupKey, language);
    return language == 1 || own == english ? english : english + " (" + own + ")";
}

std::string ListOf(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// The groups of the kind the recipe declares that neither sentence the label
// prints in the language names.
std::vector<int> UnnamedGroups(CRecipe& recipe, int language, bool majorAllergens)
{
    const std::string printed = recipe.GetContainsStatementText(language, false) + "\n" +
                                recipe.GetMayContainStatementText(language, false);
    std::vector<int> unnamed;
    for (const int key : DeclaredGroups(recipe, majorAllergens))
        if (!NamesAllergenGroup(printed, key, language))
            unnamed.push_back(key);
    return unnamed;
}

// The sentence of one kind of one recipe in one language, or empty.
std::string SentenceFault(CRecipe& recipe, int language, bool majorAllergens)
{
    const bool stored = majorAllergens ? recipe.PrintsStoredContainsSentence(language)
                                       : recipe.PrintsStoredMayContainSentence(language);
    if (!stored)
        return std::string();
    const CAllergenStatementInfo info = recipe.GetAllergenStatementInfo();
    const CASData* entry = info.GetEntry(language);
    const CASData::Origin origin = entry == nullptr ? CASData::kOriginUnknown
                                   : majorAllergens ? entry->GetContainsOrigin()
                                                    : entry->GetMayContainOrigin();
    const bool typed = origin == CASData::kTypedText;
    const std::string printed = majorAllergens ? recipe.GetContainsStatementText(language, false)
                                               : recipe.GetMayContainStatementText(language, false);
    const CAllergenStatement statement(recipe);
    const std::string now = majorAllergens ? statement.BuildContainsStatement(language, true, false)
                                           : statement.BuildMayContainStatement(language, true, false);
    if (SameSentence(printed, now))
        return std::string();
    const std::string what = std::string("The ") + StatementLanguageName(language) +
                             (majorAllergens ? " allergen statement" : " additional allergen statement") +
                             " of \"" + recipe.GetNameOfKind(0) + "\"";
    const bool empty = QString::fromStdString(printed).trimmed().isEmpty();
    // A sentence of unknown origin in the program's own form was built for
    // other allergens: that is what it is told as.
    if (!typed && !empty && CAllergenStatement::IsProgramsSentence(printed, language, majorAllergens))
        return what + " prints \"" + printed +
               "\", the program's sentence for other allergens than the recipe has " +
               (now.empty() ? std::string("now, which give none") : "now, which give \"" + now + "\"");
    // Whoever wrote it, a sentence is judged by what it says: every group the
    // recipe declares is named in the sentence's own language.
    const std::vector<int> unnamed = UnnamedGroups(recipe, language, majorAllergens);
    const int other = empty ? 0 : OtherLanguageOfAllergenText(printed, language);
    if (unnamed.empty() && other == 0)
        return std::string();
    std::vector<std::string> names;
    for (const int key : unnamed)
        names.push_back(GroupNameIn(key, language));
    if (empty)
        return what + " has no text in " + StatementLanguageName(language) +
               ", while the recipe's allergens give \"" + now + "\"";
    std::string text = what + " prints \"" + printed + "\"";
    if (other != 0)
        text += ", which is " + StatementLanguageName(other) + ", not " + StatementLanguageName(language);
    if (!unnamed.empty())
        text += std::string(other != 0 ? ", and" : ", which") + " does not name " + ListOf(names) +
                ", which the recipe holds";
    return text;
}

} // namespace

std::vector<std::string> CheckAllergenStatementTexts(CRecipe& recipe, const std::vector<int>& languages,
                                                     bool contains, bool mayContain)
{
    std::vector<std::string> faults;
    for (const int language : languages) {
        for (const bool majorAllergens : {true, false}) {
            if (majorAllergens ? !contains : !mayContain)
                continue;
            std::string fault = SentenceFault(recipe, language, majorAllergens);
            if (!fault.empty())
                faults.push_back(std::move(fault));
        }
    }
    return faults;
}

std::vector<std::string> CheckAllergenStatementTexts(CLabelInterface& label, bool contains, bool mayContain)
{
    std::vector<std::string> faults;
    std::vector<int> languages{label.GetPrimaryLanguage()};
    if (label.IsBilingual() && label.GetSecondaryLanguage() != languages.front())
        languages.push_back(label.GetSecondaryLanguage());
    for (const int language : languages) {
        for (int i = 0; i < label.GetDisplayItemCount(); ++i) {
            CLabelItemInterface* item = label.GetLabelItem(i);
            auto* recipe = dynamic_cast<CRecipe*>(item != nullptr ? item->GetFood() : nullptr);
            if (recipe == nullptr)
                continue;
            for (std::string& fault : CheckAllergenStatementTexts(*recipe, {language}, contains, mayContain))
                faults.push_back(std::move(fault));
        }
    }
    return faults;
}

std::vector<std::pair<int, std::string>>
AllergenSentencesNotNaming(CRecipe& recipe, const std::vector<int>& languages, int groupKey)
{
    std::vector<std::pair<int, std::string>> sentences;
    if (!recipe.GetGroupFlag(groupKey))
        return sentences;
    const bool majorAllergens = IsMajorAllergen(groupKey);
    for (const int language : languages) {
        const std::string contains = recipe.GetContainsStatementText(language, false);
        const std::string mayContain = recipe.GetMayContainStatementText(language, false);
        if (NamesAllergenGroup(contains + "\n" + mayContain, groupKey, language))
            continue;
        const std::string own = majorAllergens ? contains : mayContain;
        sentences.emplace_back(language, own.empty() ? (majorAllergens ? mayContain : contains) : own);
    }
    return sentences;
}

namespace {

constexpr int kFirstAllergen = 401;
constexpr int kLastAllergen = 413;

bool DeclaresEveryAllergen(const CBaseFoodInterface& food)
{
    for (int key = kFirstAllergen; key <= kLastAllergen; ++key)
        if (!food.GetGroupFlag(key))
            return false;
    return true;
}

void CollectUndecided(const CRecipe& recipe, std::vector<const CBaseFoodInterface*>& foods, int depth)
{
    // A recipe that holds itself through another stops somewhere.
    if (depth > 32)
        return;
    for (int i = 0; i < recipe.GetFoodlistItemCount(); ++i) {
        const CFoodlistItem* item = recipe.GetFoodlistItem(i);
        const CBaseFoodInterface* food = item != nullptr ? item->GetFood() : nullptr;
        if (food == nullptr)
            continue;
        if (const auto* inner = dynamic_cast<const CRecipe*>(food))
            CollectUndecided(*inner, foods, depth + 1);
        else if (::KeepsShippedRows(*food) && DeclaresEveryAllergen(*food) &&
                 std::find(foods.begin(), foods.end(), food) == foods.end())
            foods.push_back(food);
    }
}

std::string UndecidedFault(CRecipe& recipe)
{
    const std::vector<const CBaseFoodInterface*> foods = FindUndecidedAllergenFoods(recipe);
    if (foods.empty())
        return std::string();
    std::vector<std::string> names;
    for (const CBaseFoodInterface* food : foods)
        names.push_back("\"" + food->GetName() + "\"");
    const bool one = foods.size() == 1;
    // A long recipe's foods are named by the first few and a count, so that
    // the sentence, and the question that ends with it, stay whole.
    constexpr std::size_t kNamed = 5;
    if (names.size() > kNamed + 1) {
        const std::size_t others = names.size() - kNamed;
        names.resize(kNamed);
        names.push_back(std::to_string(others) + " other foods");
    }
    return "\"" + recipe.GetNameOfKind(0) + "\" declares the allergens of " + ListOf(names) +
           " that nobody decided: the release does not name what " + (one ? "it is" : "they are") +
           " made of, so " + (one ? "it keeps" : "they keep") +
           " all thirteen allergen groups, and the statement prints them as fact. Open " +
           (one ? "the food" : "each food") +
           " with File > Open > Ingredient..., store its own copy with File > Save As..., tick what it holds "
           "on the copy's Allergens page and use the copy in the recipe";
}

} // namespace

std::vector<const CBaseFoodInterface*> FindUndecidedAllergenFoods(const CRecipe& recipe)
{
    std::vector<const CBaseFoodInterface*> foods;
    CollectUndecided(recipe, foods, 0);
    return foods;
}

std::vector<std::string> CheckUndecidedAllergens(CRecipe& recipe)
{
    std::string fault = UndecidedFault(recipe);
    return fault.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::move(fault)};
}

std::vector<std::string> CheckUndecidedAllergens(CLabelInterface& label)
{
    std::vector<std::string> faults;
    std::vector<const CRecipe*> seen;
    for (int i = 0; i < label.GetDisplayItemCount(); ++i) {
        CLabelItemInterface* item = label.GetLabelItem(i);
        auto* recipe = dynamic_cast<CRecipe*>(item != nullptr ? item->GetFood() : nullptr);
        if (recipe == nullptr || std::find(seen.begin(), seen.end(), recipe) != seen.end())
            continue;
        seen.push_back(recipe);
        for (std::string& fault : CheckUndecidedAllergens(*recipe))
            faults.push_back(std::move(fault));
    }
    return faults;
}

std::string UndecidedAllergensHeading()
{
    return "The label's allergen statement prints allergens nobody decided:";
}
