#include "labelmodel/statements/IngredientStatement.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/text/DisplayText.h"
#include "foundation/text/StringHelpers.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kFinishedFlags = CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;
constexpr int kRawFlags = CNutrientFormatOption::kPlain;

bool IsLanguage(int language)
{
    return language >= 1 && language <= 3;
}

std::string TrimmedOfWhiteSpace(const std::string& text)
{
    constexpr const char* kWhite = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kWhite);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

std::string StatementName(const CFoodlistItem& item, int language)
{
    std::string name;
    item.GetIngredientStatementName(name, true, language);
    return name;
}

// The weights of a sub-recipe's items times these make up the sub-recipe's
// own weight in its parent (finished, raw): its items are scaled to its raw
// amount and weigh before its cooked yield, so without it the shares of its
// ingredients would not add up to the share of the sub-recipe.
struct SWeightScale
{
    double finished = 1;
    double raw = 1;
};

SWeightScale ScaleOfItems(CFoodlistItem& item, CFoodlist& subRecipe, const SWeightScale& scale)
{
    double finished = 0;
    double raw = 0;
    for (int i = 0; i < subRecipe.GetFoodlistItemCount(); ++i) {
        if (CFoodlistItem* child = subRecipe.GetFoodlistItem(i)) {
            finished += std::max(0.0, child->GetAmountWeight(kFinishedFlags));
            raw += std::max(0.0, child->GetAmountWeight(kRawFlags));
        }
    }
    const double ownFinished = item.GetAmountWeight(kFinishedFlags);
    const double ownRaw = item.GetAmountWeight(kRawFlags);
    return {finished > 0 && ownFinished >= 0 ? scale.finished * ownFinished / finished : scale.finished,
            raw > 0 && ownRaw >= 0 ? scale.raw * ownRaw / raw : scale.raw};
}

// Adds the recipe item below the parent as the item's statement style asks,
// its weights times the scale.
void AddItem(CISItemRecipe& parent, CFoodlistItem& item, int language, bool upperCase,
             const SWeightScale& scale = {})
{
    std::unique_ptr<CISItem> node;
    CFoodlist* subRecipe = item.GetFoodlist();
    if (subRecipe == nullptr) {
        std::string text = StatementName(item, language);
        std::string own;
        item.GetIngredientStatementText(own, language, false, false, false, false);
        if (!text.empty() && !own.empty())
            text += " ";
        node = std::make_unique<CISItemIngredient>();
        node->SetText(text + own, language);
    } else {
        switch (item.GetIngredientStatementStyle()) {
        case 1:
            node = std::make_unique<CISItemIngredient>();
            node->SetText(StatementName(item, language), language);
            break;
        case 2: {
            // The sub-recipe's ingredients mix into the parent's list.
            const SWeightScale items = ScaleOfItems(item, *subRecipe, scale);
            for (int i = 0; i < subRecipe->GetFoodlistItemCount(); ++i) {
                if (CFoodlistItem* child = subRecipe->GetFoodlistItem(i))
                    AddItem(parent, *child, language, upperCase, items);
            }
            return;
        }
        case 3:
            node = std::make_unique<CISItemRecipe>();
            node->SetText(StatementName(item, language), language);
            break;
        case 4: {
            std::string text = StatementName(item, language);
            if (item.GetIngredientStatementKey() >= 0) {
                std::string stored;
                item.GetIngredientStatementInfo().GetStatementText(stored, language, upperCase);
                text += " (" + stored + ")";
            }
            node = std::make_unique<CISItemIngredient>();
            node->SetText(text, language);
            break;
        }
        default:
            return;
        }
    }
    node->SetNodeWeight(item.GetAmountWeight(kFinishedFlags) * scale.finished, CISItem::kFinishedWeight);
    node->SetNodeWeight(item.GetAmountWeight(kRawFlags) * scale.raw, CISItem::kRawWeight);
    node->SetStatementKey(static_cast<int>(item.GetIngredientStatementKey()));
    node->SetFoodKey(item.GetFood() != nullptr ? item.GetFood()->GetKey() : item.GetItemKey().GetKey());
    node->SetParent(&parent);
    auto* named = dynamic_cast<CISItemRecipe*>(node.get());
    parent.AddChild(node, language);
    // A named sub-recipe lists its own ingredients below it; one that merged
    // into an equal child adds only its weight.
    if (named != nullptr && node == nullptr) {
        const SWeightScale items = ScaleOfItems(item, *subRecipe, scale);
        for (int i = 0; i < subRecipe->GetFoodlistItemCount(); ++i) {
            if (CFoodlistItem* child = subRecipe->GetFoodlistItem(i))
                AddItem(*named, *child, language, upperCase, items);
        }
    }
}

// A name the statement prints for want of the item's own in the language: a
// name the program put in a statement (the editor's starting text) is not
// the item's own either.
bool LacksOwnName(const CFoodlistItem& item, int language)
{
    std::string own;
    item.GetIngredientStatementName(own, false, language);
    return own.empty() || !item.GetIngredientStatementInfo().GetLanguageData(language).GetUserAdded();
}

void AddOnce(std::vector<std::string>& names, const std::string& name)
{
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

// The items as AddItem lists them.
void CollectWithoutOwnName(CFoodlistItem& item, int language, std::vector<std::string>& names, int depth)
{
    // Deeper recipes than this are not followed: a recipe that holds itself.
    constexpr int kDeepest = 32;
    CFoodlist* subRecipe = item.GetFoodlist();
    const int style = subRecipe != nullptr ? item.GetIngredientStatementStyle() : 0;
    if ((subRecipe == nullptr || style == 1 || style == 3 || style == 4) && LacksOwnName(item, language))
        AddOnce(names, StatementName(item, language));
    // Style 4 quotes the sub-recipe's stored statement: one the user never
    // typed in the language is the text built from its foods.
    auto* quoted = dynamic_cast<CRecipe*>(subRecipe);
    const bool quotesBuiltText =
        style == 4 && !(quoted != nullptr ? quoted->IsUsersIngredientStatement(language)
                                          : item.GetIngredientStatementInfo().IsUsersText(language));
    if (subRecipe == nullptr || (style != 2 && style != 3 && !quotesBuiltText) || depth > kDeepest)
        return;
    for (int i = 0; i < subRecipe->GetFoodlistItemCount(); ++i)
        if (CFoodlistItem* child = subRecipe->GetFoodlistItem(i))
            CollectWithoutOwnName(*child, language, names, depth + 1);
}

// The language as a sentence names it.
std::string LanguageName(int language)
{
    const std::string name = GetLanguageName(language);
    return name.empty() ? std::string("its language") : name;
}

} // namespace

std::vector<std::string> CIngredientStatement::FindFoodsWithoutOwnName(CFoodlist& recipe, int language)
{
    std::vector<std::string> names;
    if (!IsLanguage(language))
        return names;
    for (int i = 0; i < recipe.GetFoodlistItemCount(); ++i)
        if (CFoodlistItem* item = recipe.GetFoodlistItem(i))
            CollectWithoutOwnName(*item, language, names, 0);
    return names;
}

namespace {

// A statement as it is compared with another: without its heading, its
// closing full stop and runs of white space, in capitals.
std::string ComparedText(const std::string& text)
{
    std::string collapsed;
    bool space = false;
    for (const char c : TrimmedOfWhiteSpace(text)) {
        const bool white = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
        if (white) {
            space = true;
            continue;
        }
        if (space && !collapsed.empty())
            collapsed += ' ';
        space = false;
        collapsed += c;
    }
    std::string upper = ToUpperText(collapsed);
    for (int language = 1; language <= 3; ++language) {
        const std::string heading =
            ToUpperText(TrimmedOfWhiteSpace(CIngredientStatement::GetIngredientsPrefix(language)));
        if (upper.rfind(heading, 0) == 0) {
            upper = TrimmedOfWhiteSpace(upper.substr(heading.size()));
            break;
        }
    }
    if (!upper.empty() && upper.back() == '.')
        upper.pop_back();
    return upper;
}

// Whether the name stands in the statement as one of its ingredients: from
// its start or after a separator, to its end or up to one.
bool NamesAnIngredient(const std::string& statement, const std::string& name)
{
    const auto separator = [](char c) {
        return c == ' ' || c == ',' || c == '(' || c == ')' || c == '.' || c == ':' || c == '[' || c == ']';
    };
    for (std::size_t at = statement.find(name); at != std::string::npos; at = statement.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at == 0 || separator(statement[at - 1])) &&
            (end == statement.size() || separator(statement[end])))
            return true;
    }
    return false;
}

// The foods a typed text of the language prints by their database
// descriptions: a description (a name of several parts, as the database
// words them) of a recipe's food that has no name of its own in the
// language, found as an ingredient of the text. A text made of
// descriptions is judged by them whatever built text it was once: an older
// recipe's, or today's with a food left out.
std::vector<std::string> DescriptionsInTypedText(CFoodlist& recipe, const std::string& text, int language)
{
    std::vector<std::string> found;
    const std::string statement = ComparedText(text);
    for (const std::string& name : CIngredientStatement::FindFoodsWithoutOwnName(recipe, language)) {
        if (name.find(',') == std::string::npos)
            continue;
        if (NamesAnIngredient(statement, ComparedText(name)))
            found.push_back(name);
    }
    return found;
}

// The language of the ones before it in the list whose typed text the
// language's typed text is, or 0: a text copied into another language's
// slot prints one language under the other's heading.
int CopiedLanguage(const CIngredientStatementInfo& stored, const std::vector<int>& languages, int language)
{
    const std::string text = ComparedText(stored.GetStatementText(language));
    for (const int other : languages) {
        if (other == language)
            return 0;
        if (stored.IsUsersText(other) && ComparedText(stored.GetStatementText(other)) == text)
            return other;
    }
    return 0;
}

// What a typed text made of database descriptions says wrong, in words: the
// rest of the text once the recipe's foods' names and descriptions are taken
// out (names of foods the recipe does not hold), the recipe's foods the text
// names by neither (left out), and the first two foods it lists in another
// order than the recipe's descending order by weight. Empty when it says
// none of these.
std::string DescriptionTextFaults(CFoodlist& recipe, const std::string& text, int language)
{
    QString rest = QString::fromStdString(text).simplified();
    for (int other = 1; other <= 3; ++other) {
        const QString heading =
            QString::fromStdString(CIngredientStatement::GetIngredientsPrefix(other)).trimmed();
        if (!heading.isEmpty() && rest.startsWith(heading, Qt::CaseInsensitive)) {
            rest = rest.mid(heading.size());
            break;
        }
    }
    const auto separator = [](QChar c) {
        return c == u' ' || c == u',' || c == u'(' || c == u')' || c == u'.' || c == u':' || c == u'[' ||
               c == u']';
    };
    // Takes each whole occurrence of the name out of the rest; where the
    // first one stood, or -1.
    const auto takeOut = [&](const std::string& name) {
        const QString wanted = QString::fromStdString(name).simplified();
        qsizetype first = -1;
        if (wanted.isEmpty())
            return first;
        for (qsizetype at = rest.indexOf(wanted, 0, Qt::CaseInsensitive); at >= 0;
             at = rest.indexOf(wanted, at + 1, Qt::CaseInsensitive)) {
            const qsizetype end = at + wanted.size();
            if ((at == 0 || separator(rest[at - 1])) && (end == rest.size() || separator(rest[end]))) {
                rest.replace(at, wanted.size(), QString(wanted.size(), u','));
                if (first < 0)
                    first = at;
            }
        }
        return first;
    };
    // The recipe's foods, one each (a food the recipe holds twice is listed
    // once, by the weight of both, as the built statement merges them).
    struct SFood
    {
        std::string description;
        std::string name;
        double weight = 0;
        qsizetype at = -1; // where the text first names it
    };
    std::vector<SFood> foods;
    for (int i = 0; i < recipe.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = recipe.GetFoodlistItem(i);
        if (item == nullptr)
            continue;
        const std::string description =
            item->GetFood() != nullptr ? item->GetFood()->GetNameOfKind(0) : item->GetName();
        const double weight = std::max(item->GetAmountWeight(kFinishedFlags), 0.0);
        const auto same = std::find_if(foods.begin(), foods.end(),
                                       [&](const SFood& food) { return food.description == description; });
        if (same != foods.end())
            same->weight += weight;
        else
            foods.push_back({description, StatementName(*item, language), weight});
    }
    // The descriptions are taken out before the names, each kind the longer
    // first: a description holds the shorter name of a food, or another
    // food's name.
    std::vector<std::pair<std::string, SFood*>> names;
    for (SFood& food : foods)
        names.emplace_back(food.description, &food);
    const auto longerFirst = [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); };
    std::stable_sort(names.begin(), names.end(), longerFirst);
    std::vector<std::pair<std::string, SFood*>> ownNames;
    for (SFood& food : foods)
        ownNames.emplace_back(food.name, &food);
    std::stable_sort(ownNames.begin(), ownNames.end(), longerFirst);
    names.insert(names.end(), ownNames.begin(), ownNames.end());
    for (const auto& [name, food] : names)
        if (const qsizetype at = takeOut(name); at >= 0 && (food->at < 0 || at < food->at))
            food->at = at;
    std::vector<std::string> missing;
    for (const SFood& food : foods)
        if (food.at < 0 && !food.description.empty())
            missing.push_back(food.description);
    // The foods the text names, in its order: each must weigh no more than
    // the ones before it. Those the text gathers after its "2%" phrase may
    // stand in any order among themselves.
    std::vector<const SFood*> listed;
    for (const SFood& food : foods)
        if (food.at >= 0)
            listed.push_back(&food);
    std::stable_sort(listed.begin(), listed.end(),
                     [](const SFood* a, const SFood* b) { return a->at < b->at; });
    // Where the text's "less than 2%" phrase stands (once the foods are taken
    // out, so that a "2%" of a description is not it), or past its end.
    static const QRegularExpression kGathered(QStringLiteral("(^|[^0-9.,])2\\s?%"));
    const QRegularExpressionMatch phrase = kGathered.match(rest);
    const qsizetype gathered = phrase.hasMatch() ? phrase.capturedStart() : rest.size();
    const auto afterPhrase = [gathered](const SFood& food) { return food.at > gathered; };
    const SFood* before = nullptr;
    const SFood* heavier = nullptr;
    for (std::size_t i = 0; i < listed.size() && heavier == nullptr; ++i)
        for (std::size_t j = i + 1; j < listed.size(); ++j) {
            const SFood& first = *listed[i];
            const SFood& second = *listed[j];
            // Equal weights may stand either way round.
            const double tolerance = 1e-9 * std::max(first.weight, second.weight);
            if (second.weight > first.weight + tolerance && !(afterPhrase(first) && afterPhrase(second))) {
                before = &first;
                heavier = &second;
                break;
            }
        }
    // A food after the phrase that weighs more than 2% of the recipe is no
    // minor ingredient, whatever the order.
    double total = 0;
    for (const SFood& food : foods)
        total += food.weight;
    const SFood* notMinor = nullptr;
    for (const SFood* food : listed)
        if (afterPhrase(*food) && total > 0 && food->weight > 0.02 * total * (1 + 1e-9)) {
            notMinor = food;
            break;
        }
    QStringList pieces;
    for (const QString& piece : rest.split(u',', Qt::SkipEmptyParts))
        if (QString trimmed = piece.trimmed();
            !trimmed.isEmpty() && trimmed != QStringLiteral(".") && !kGathered.match(trimmed).hasMatch()) {
            // The text's closing full stop is no part of a name, nor its
            // "less than 2%" phrase.
            if (trimmed.endsWith(u'.'))
                trimmed.chop(1);
            pieces.push_back(trimmed);
        }
    const auto quoted = [](const std::vector<std::string>& names) {
        std::string said;
        for (std::size_t i = 0; i < names.size(); ++i)
            said += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + ("\"" + names[i] + "\"");
        return said;
    };
    std::vector<std::string> faults;
    if (!pieces.isEmpty())
        faults.push_back("names \"" + pieces.join(QStringLiteral(", ")).toStdString() +
                         "\", which is none of the recipe's foods");
    if (!missing.empty())
        faults.push_back("leaves out " + quoted(missing) + ", which the recipe holds");
    if (heavier != nullptr)
        faults.push_back("lists \"" + before->description + "\" before \"" + heavier->description +
                         "\", which the recipe holds more of: its order is not the recipe's order by "
                         "descending weight");
    if (notMinor != nullptr)
        faults.push_back("lists \"" + notMinor->description + "\" among the ingredients below 2%, which it is not");
    std::string said;
    for (std::size_t i = 0; i < faults.size(); ++i)
        said += (i == 0 ? "it " : i + 1 == faults.size() ? ", and " : ", ") + faults[i];
    return said;
}

// What changed in the recipe's foods since its typed text of the language
// was confirmed, in words, or empty: nothing changed, or the foods of that
// time are not known.
std::string FoodsChangedSinceTyped(CRecipe& recipe, int language)
{
    const auto kept = recipe.GetStatementFoods().find(language);
    if (kept == recipe.GetStatementFoods().end())
        return std::string();
    std::vector<std::string> before = kept->second;
    std::vector<std::string> added;
    for (const std::string& name : recipe.GetCurrentStatementFoods()) {
        const auto at = std::find(before.begin(), before.end(), name);
        if (at != before.end())
            before.erase(at);
        else
            added.push_back(name);
    }
    const auto quoted = [](const std::vector<std::string>& names) {
        std::string text;
        for (std::size_t i = 0; i < names.size(); ++i)
            text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + ("\"" + names[i] + "\"");
        return text;
    };
    std::string changes;
    if (!added.empty())
        changes = quoted(added) + " added";
    if (!before.empty())
        changes += (changes.empty() ? "" : ", ") + quoted(before) + " taken out";
    return changes;
}

// The check of the foods' statements in the languages: see the declarations.
std::vector<std::string> CheckNames(const std::vector<CBaseFoodInterface*>& foods,
                                    const std::vector<int>& languages)
{
    std::vector<std::string> faults;
    for (const int language : languages) {
        std::vector<std::string> names;
        std::vector<std::string> headingsAlone;
        std::vector<std::string> copies;
        for (CBaseFoodInterface* food : foods) {
            CFoodlist* recipe = food != nullptr && food->IsFoodlist() ? food->GetFoodlist() : nullptr;
            if (recipe == nullptr)
                continue;
            if (food->GetUseStaticIngredientStatement()) {
                const CIngredientStatementInfo& stored = food->GetIngredientStatementInfo();
                // A text the user typed in the language says what the user
                // typed; one that is what the foods build is checked as that.
                auto* own = dynamic_cast<CRecipe*>(recipe);
                if (own != nullptr ? own->IsUsersIngredientStatement(language)
                                   : stored.IsUsersText(language)) {
                    if (const int copied = CopiedLanguage(stored, languages, language); copied != 0)
                        copies.push_back(std::string("The ") + LanguageName(language) +
                                         " ingredient statement of \"" + food->GetNameOfKind(0) +
                                         "\" is its " + LanguageName(copied) + " text: the label prints " +
                                         LanguageName(copied) + " under the " + LanguageName(language) +
                                         " heading");
                    const std::vector<std::string> described =
                        DescriptionsInTypedText(*recipe, stored.GetStatementText(language), language);
                    for (const std::string& name : described)
                        AddOnce(names, name);
                    // A text of descriptions that is not the recipe's own
                    // list says which foods it gets wrong.
                    if (!described.empty())
                        if (const std::string wrong =
                                DescriptionTextFaults(*recipe, stored.GetStatementText(language), language);
                            !wrong.empty())
                            copies.push_back(std::string("The ") + LanguageName(language) +
                                             " ingredient statement of \"" + food->GetNameOfKind(0) +
                                             "\" is made of database descriptions, and " + wrong);
                    if (own != nullptr)
                        if (const std::string changes = FoodsChangedSinceTyped(*own, language);
                            !changes.empty())
                            copies.push_back(std::string("The ") + LanguageName(language) +
                                             " ingredient statement of \"" + food->GetNameOfKind(0) +
                                             "\" was typed before the recipe's foods changed (" + changes +
                                             " since): it may not say what the recipe holds");
                    continue;
                }
                if (TrimmedOfWhiteSpace(stored.GetStatementText(language)).empty()) {
                    AddOnce(headingsAlone, food->GetNameOfKind(0));
                    continue;
                }
                // Otherwise it is the text the editor built from the foods
                // and the user left as it came: checked as that text is.
            }
            for (const std::string& name : CIngredientStatement::FindFoodsWithoutOwnName(*recipe, language))
                AddOnce(names, name);
        }
        faults.insert(faults.end(), copies.begin(), copies.end());
        for (const std::string& recipeName : headingsAlone)
            faults.push_back(std::string("The ") + LanguageName(language) + " ingredient statement of \"" +
                             recipeName + "\" has no text in " + LanguageName(language) +
                             ": the label prints its heading alone");
        if (names.empty())
            continue;
        // A long recipe's list is named by its first foods and a count, so
        // that the sentence, and the question that ends with it, stay whole.
        constexpr std::size_t kNamed = 5;
        const std::size_t named = names.size() > kNamed + 1 ? kNamed : names.size();
        std::string quoted;
        for (std::size_t i = 0; i < named; ++i)
            quoted += (i == 0                                           ? ""
                       : i + 1 == names.size() && named == names.size() ? " and "
                                                                        : ", ") +
                      ("\"" + names[i] + "\"");
        if (named < names.size())
            quoted += " and " + std::to_string(names.size() - named) + " other foods";
        const bool one = names.size() == 1;
        faults.push_back(std::string("The ") + LanguageName(language) + " ingredient statement prints " +
                         quoted + (one ? ", which has" : ", which have") +
                         " no ingredient statement name in " + LanguageName(language) + " of " +
                         (one ? "its" : "their") + " own");
    }
    return faults;
}

} // namespace

std::vector<std::string> CheckIngredientStatementNames(CLabelInterface& label)
{
    std::vector<int> languages{label.GetPrimaryLanguage()};
    if (label.IsBilingual() && label.GetSecondaryLanguage() != languages.front())
        languages.push_back(label.GetSecondaryLanguage());
    std::vector<CBaseFoodInterface*> foods;
    for (int i = 0; i < label.GetDisplayItemCount(); ++i)
        if (CLabelItemInterface* item = label.GetLabelItem(i))
            foods.push_back(item->GetFood());
    return CheckNames(foods, languages);
}

std::vector<std::string> CheckIngredientStatementNames(CRecipe& recipe, const std::vector<int>& languages)
{
    return CheckNames({&recipe}, languages);
}

void CIngredientStatement::Build(CFoodlist& recipe, int language, bool upperCase)
{
    if (!IsLanguage(language))
        return;
    auto root = std::make_unique<CISItemRecipe>();
    double finished = 0, raw = 0;
    for (int i = 0; i < recipe.GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = recipe.GetFoodlistItem(i);
        if (item == nullptr)
            continue;
        // An item without a weight adds nothing to the recipe's weight.
        finished += std::max(item->GetAmountWeight(kFinishedFlags), 0.0);
        raw += std::max(item->GetAmountWeight(kRawFlags), 0.0);
    }
    root->SetNodeWeight(finished, CISItem::kFinishedWeight);
    root->SetNodeWeight(raw, CISItem::kRawWeight);
    std::string name;
    recipe.GetIngredientStatementName(name, true, language);
    root->SetText(name, language);
    for (int i = 0; i < recipe.GetFoodlistItemCount(); ++i) {
        if (CFoodlistItem* item = recipe.GetFoodlistItem(i))
            AddItem(*root, *item, language, upperCase);
    }
    m_trees[static_cast<std::size_t>(language - 1)] = std::move(root);
}

CISItemRecipe* CIngredientStatement::GetTree(int language) const
{
    return IsLanguage(language) ? m_trees[static_cast<std::size_t>(language - 1)].get() : nullptr;
}

void CIngredientStatement::GetIngredientStatementDynamicText(std::string& text, int language, bool upperCase,
                                                             bool gather, bool prefix) const
{
    text.clear();
    if (!IsLanguage(language)) {
        text = "GetIngredientStatementDynamicText Error";
        return;
    }
    const CISItemRecipe* root = GetTree(language);
    if (root == nullptr)
        return;
    std::vector<std::string> minor;
    const int count = root->GetChildCount();
    for (int i = 0; i < count; ++i) {
        const CISItem* child = root->GetChildAt(i);
        std::string part;
        child->GetStatementText(part, 0, language);
        part = TrimmedOfWhiteSpace(part);
        if (gather && child->GetShareOfTotal() < 0.02) {
            minor.push_back(part);
            continue;
        }
        if (i > 0)
            text += " ";
        text += part;
        if (i < count - 1)
            text += ",";
    }
    if (!minor.empty()) {
        text += " Contains less than 2% of";
        std::stable_sort(minor.begin(), minor.end(), [](const std::string& a, const std::string& b) {
            return CompareIgnoringCase(a, b) < 0;
        });
        for (std::size_t i = 0; i < minor.size(); ++i) {
            text += " " + minor[i];
            if (i + 1 < minor.size())
                text += ",";
        }
    }
    text += ".";
    if (prefix)
        text = GetIngredientsPrefix(language) + text;
    if (upperCase)
        text = ToUpperText(text);
}

std::string CIngredientStatement::GetIngredientsPrefix(int language)
{
    switch (language) {
    case 1:
        return "INGREDIENTS: ";
    case 2:
        return "INGRÉDIENTS: ";
    case 3:
        return "INGREDIENTES: ";
    default:
        return std::string();
    }
}

CRecipe::IngredientStatementBuilder InstallIngredientStatementBuilder()
{
    return CRecipe::InstallIngredientStatementBuilder([](CRecipe& recipe, int language, bool upperCase,
                                                         bool minorIngredients, bool withHeading) {
        CIngredientStatement statement;
        statement.Build(recipe, language, upperCase);
        std::string text;
        statement.GetIngredientStatementDynamicText(text, language, upperCase, minorIngredients, withHeading);
        return text;
    });
}
