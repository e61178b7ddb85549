#include "foodmodel/Recipe.h"

#include "foodmodel/AllergenStatement.h"
#include "foodmodel/DelimitedTextOptions.h"
#include "foodmodel/FoodlistItem.h"
#include "foodmodel/RecipeItem.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "foundation/types/IngredientStatementInfo.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Milk to Soybeans, stored as "free of".
constexpr int kFirstMajorAllergenGroup = 401;
constexpr int kLastMajorAllergenGroup = 408;

CRecipe::IngredientStatementBuilder& StatementBuilder()
{
    static CRecipe::IngredientStatementBuilder builder;
    return builder;
}

std::string ToUpper(const std::string& text)
{
    return QString::fromStdString(text).toUpper().toStdString();
}

std::string IngredientsHeading(int language)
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

// "T"/"t" and "F"/"f"; false for any other text.
bool ReadBoolean(const std::string& text, bool& value)
{
    if (text == "T" || text == "t") {
        value = true;
        return true;
    }
    if (text == "F" || text == "f") {
        value = false;
        return true;
    }
    return false;
}

// The part of a stored allergen text before its first "|" (all of it
// without one), or after it (empty without one).
std::string ContainsPart(const std::string& stored)
{
    return stored.substr(0, stored.find('|'));
}

std::string MayContainPart(const std::string& stored)
{
    const std::size_t bar = stored.find('|');
    return bar == std::string::npos ? std::string() : stored.substr(bar + 1);
}

// A statement as two texts are compared: without a language's heading, its
// white space collapsed, without the closing full stop, in folded case (the
// upper case preference).
QString ComparedStatement(const std::string& text)
{
    QString statement = QString::fromStdString(text).simplified();
    for (int language = 1; language <= 3; ++language) {
        const QString heading = QString::fromStdString(IngredientsHeading(language)).trimmed();
        if (statement.startsWith(heading, Qt::CaseInsensitive)) {
            statement = statement.mid(heading.size()).trimmed();
            break;
        }
    }
    if (statement.endsWith(QLatin1Char('.')))
        statement.chop(1);
    return statement.toCaseFolded();
}

} // namespace

CRecipe::IngredientStatementBuilder
CRecipe::InstallIngredientStatementBuilder(IngredientStatementBuilder builder)
{
    return std::exchange(StatementBuilder(), std::move(builder));
}

CRecipe::CRecipe(int key, int yieldKey, int dataType) : CFoodlist(key, yieldKey, dataType)
{
    // A recipe declares what its items' foods bring; its own flags are only
    // what a user keeps on it. One made in memory (a tool's blend, a recipe
    // not stored yet) has no rows, and the eight major allergens are stored
    // as "free of": with no row each would read as held, and an ingredient
    // made from it would declare all eight whatever its foods are. It starts
    // as a stored recipe row does, declaring nothing of its own; loading
    // replaces these with the stored rows.
    for (int group = kFirstMajorAllergenGroup; group <= kLastMajorAllergenGroup; ++group)
        CBaseFood::SetGroupFlag(group, false);
}

CRecipe::~CRecipe() = default;

bool CRecipe::CopyFrom(const CBaseFoodInterface& other)
{
    if (!CFoodlist::CopyFrom(other))
        return false;
    const auto* source = dynamic_cast<const CRecipe*>(&other);
    if (source == nullptr)
        return false;
    if (source == this)
        return true;
    // The losses are the source's from here on.
    const ulvo::CModelChangeNote change;
    m_YieldLossCalculator.CopyFrom(source->m_YieldLossCalculator);
    m_Compare.CopyFrom(source->m_Compare);
    m_YieldAdjustments = source->m_YieldAdjustments;
    m_UseStaticIngrStmt = source->m_UseStaticIngrStmt;
    m_UseStaticAllergenStmt = source->m_UseStaticAllergenStmt;
    m_UseStaticAdditionalAllergenStmt = source->m_UseStaticAdditionalAllergenStmt;
    m_StatementFoods = source->m_StatementFoods;
    m_SelectedHACCPsList = source->m_SelectedHACCPsList;
    m_NutrientContentClaims.CopyFrom(source->m_NutrientContentClaims);
    m_PreparationTime = source->m_PreparationTime;
    m_CookTime = source->m_CookTime;
    m_CookTemperature = source->m_CookTemperature;
    m_CookMethod = source->m_CookMethod;
    m_PanSize = source->m_PanSize;
    m_PreparationInstructions = source->m_PreparationInstructions;
    return true;
}

bool CRecipe::AddProperty(std::unique_ptr<CBaseFoodProperty>& property)
{
    // A recipe's yield always has a serving measure.
    if (property && property->IsValid() && !property->HasMeasure(kServingMeasure))
        property->AddMeasure(1, kServingMeasure, -1, false, false);
    return CBaseFood::AddProperty(property);
}

int CRecipe::GetServingSizeType() const
{
    const CBaseFoodProperty* yield = GetCurrentProperty();
    CBaseFoodMeasure serving;
    if (yield == nullptr || !yield->FindMeasure(kServingMeasure, serving))
        return 0;
    return serving.GetGramWeight() > 0 ? 2 : 1;
}

bool CRecipe::Validate()
{
    // The text names this validation's failures only.
    m_errorText.clear();
    bool valid = CFoodlist::Validate();
    auto fail = [&](const char* message) {
        m_errorText = message;
        valid = false;
    };
    if (valid && !m_Compare.IsValid())
        fail("CCompare is invalid");
    if (valid && !m_YieldAdjustments.IsValid())
        fail("CYieldAdjustment is invalid");
    const int servingSizeType = GetServingSizeType();
    if (servingSizeType < 1 || servingSizeType > 3)
        fail("GetServingSizeType is invalid");
    if (!m_SelectedHACCPsList.IsValid())
        fail("m_SelectedHACCPsList is invalid");
    if (!m_NutrientContentClaims.IsValid())
        fail("m_NutrientContentClaims is invalid");
    if (!GetAllergenStatementInfo().IsValid())
        fail("m_AllergenStatementInfo is invalid");
    // Stored so, every load of it would have no end.
    std::string path;
    if (GetKey() > 0 && HoldsFood(GetKey(), path)) {
        m_errorText = "the recipe \"" + GetNameOfKind(0) + "\" contains itself (through " + path + ").";
        valid = false;
    }
    return valid;
}

std::unique_ptr<CFoodlistItem> CRecipe::CreateFoodlistItem(std::unique_ptr<CBaseFoodInterface> food)
{
    CItemKey key = food ? food->GetItemKey() : CItemKey();
    std::unique_ptr<CFoodlistItem> item = m_ItemFactory.CreateItem(key);
    if (item && food)
        item->SetFood(std::move(food));
    return item;
}

bool CRecipe::SetFieldFromText(long fieldKey, const std::string& text, const CDelimitedTextOptions& options,
                               std::string& error)
{
    const std::string value = options.UnquoteValue(text);
    switch (fieldKey) {
    case kFieldFirst:
        return true;
    case kFieldAllergenEnglish:
    case kFieldAllergenFrench:
    case kFieldAllergenSpanish: {
        CAllergenStatementInfo info = GetAllergenStatementInfo();
        info.SetAllergenStatement(value, fieldKey - kFieldAllergenEnglish + 1);
        SetAllergenStatementInfo(info);
        return true;
    }
    case kFieldStaticAllergen:
        if (!ReadBoolean(value, m_UseStaticAllergenStmt)) {
            error = "Field Allergen Stmts are User Defined is not a valid boolean value. Must be T or F";
            return false;
        }
        return true;
    case kFieldStaticAdditionalAllergen:
        if (!ReadBoolean(value, m_UseStaticAdditionalAllergenStmt)) {
            error = "Field Additional Allergen Stmts are User Defined is not a valid boolean value. Must be "
                    "T or F";
            return false;
        }
        return true;
    case kFieldCookTime:
        SetCookTime(value);
        return true;
    case kFieldPreparationTime:
        SetPreparationTime(value);
        return true;
    case kFieldCookTemperature:
        SetCookTemperature(value);
        return true;
    case kFieldCookMethod:
        SetCookMethod(value);
        return true;
    case kFieldPanSize:
        SetPanSize(value);
        return true;
    case kFieldPreparationInstructions:
        SetPreparationInstructions(value);
        return true;
    default:
        break;
    }

    // The label's serving texts: English, French, Spanish.
    int servingSizeLanguage = 0;
    int servingsLanguage = 0;
    switch (fieldKey) {
    case 13001:
        servingSizeLanguage = 1;
        break;
    case 13007:
        servingSizeLanguage = 2;
        break;
    case 13005:
        servingSizeLanguage = 3;
        break;
    case 13002:
        servingsLanguage = 1;
        break;
    case 13008:
        servingsLanguage = 2;
        break;
    case 13006:
        servingsLanguage = 3;
        break;
    default:
        return CFoodlist::SetFieldFromText(fieldKey, text, options, error);
    }
    CLabelOption* option = GetLabelOption();
    if (option == nullptr) {
        // Nothing would keep the text: say so rather than drop it.
        error = "Field " + std::to_string(fieldKey) + " cannot be set: the recipe has no label options.";
        return false;
    }
    if (servingSizeLanguage != 0)
        option->SetServingSize(value, servingSizeLanguage);
    else
        option->SetServingsPerContainer(value, servingsLanguage);
    return true;
}

std::string CRecipe::StatementNamePrefix(int language, bool upperCase) const
{
    std::string name;
    GetIngredientStatementName(name, true, language);
    if (name.empty())
        return name;
    name += " ";
    return upperCase ? ToUpper(name) : name;
}

void CRecipe::GetIngredientStatementText(std::string& text, int language, bool upperCase,
                                         bool minorIngredients, bool withName, bool withHeading)
{
    const std::string prefix = withName ? StatementNamePrefix(language, upperCase) : std::string();
    // A language the user never typed holds the program's text of its time
    // (the editor's starting text, or another recipe's when the statement was
    // chosen from the list or read from a file): it prints the text this
    // recipe's foods build now, as the label's check reads it. An empty one
    // prints its heading alone, which the check names.
    const CIngredientStatementInfo& info = GetIngredientStatementInfo();
    if (m_UseStaticIngrStmt &&
        (IsUsersIngredientStatement(language) ||
         info.GetStatementText(language).find_first_not_of(" \t\r\n\f\v") == std::string::npos)) {
        std::string stored;
        CBaseFood::GetIngredientStatementText(stored, language, upperCase, minorIngredients, withName,
                                              withHeading);
        text = prefix + (withHeading ? IngredientsHeading(language) : std::string()) + stored;
        return;
    }
    std::string built;
    if (const IngredientStatementBuilder& builder = StatementBuilder())
        built = builder(*this, language, upperCase, minorIngredients, withHeading);
    text = prefix + built;
}

bool CRecipe::IsUsersIngredientStatement(int language)
{
    const CIngredientStatementInfo& info = GetIngredientStatementInfo();
    if (!info.IsUsersText(language))
        return false;
    const IngredientStatementBuilder& builder = StatementBuilder();
    if (!builder)
        return true;
    // The foods' own descriptions are what a language without statement
    // names of its own builds; another language's text is what that one does.
    const QString stored = ComparedStatement(info.GetStatementText(language));
    for (int other = 1; other <= 3; ++other)
        for (const bool minorIngredients : {false, true})
            if (ComparedStatement(builder(*this, other, false, minorIngredients, false)) == stored)
                return false;
    return true;
}

void CRecipe::SetStatementFoods(int language, std::vector<std::string> names)
{
    if (language >= 1 && language <= 3)
        m_StatementFoods[language] = std::move(names);
}

std::vector<std::string> CRecipe::GetCurrentStatementFoods()
{
    std::vector<std::string> names;
    for (int i = 0; i < GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = GetFoodlistItem(i);
        if (item == nullptr)
            continue;
        std::string name = item->GetFood() != nullptr ? item->GetFood()->GetNameOfKind(0) : item->GetName();
        // A name keeps to one line of the stored list.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
        if (!name.empty())
            names.push_back(std::move(name));
    }
    return names;
}

std::string CRecipe::GetStatementFoodsText() const
{
    std::string text;
    for (const auto& [language, names] : m_StatementFoods) {
        // A language confirmed with no foods still says so.
        if (names.empty())
            text += std::to_string(language) + "\t\n";
        for (const std::string& name : names)
            text += std::to_string(language) + "\t" + name + "\n";
    }
    return text;
}

void CRecipe::SetStatementFoodsText(const std::string& text)
{
    m_StatementFoods.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t tab = line.find('\t');
        if (tab != 1 || line[0] < '1' || line[0] > '3')
            continue;
        std::vector<std::string>& names = m_StatementFoods[line[0] - '0'];
        if (tab + 1 < line.size())
            names.push_back(line.substr(tab + 1));
    }
}

bool CRecipe::PrintsStoredContainsSentence(int language) const
{
    const CAllergenStatementInfo info = GetAllergenStatementInfo();
    const CASData* entry = info.GetEntry(language);
    return m_UseStaticAllergenStmt &&
           (entry == nullptr || entry->GetContainsOrigin() != CASData::kProgramsText);
}

bool CRecipe::PrintsStoredMayContainSentence(int language) const
{
    const CAllergenStatementInfo info = GetAllergenStatementInfo();
    const CASData* entry = info.GetEntry(language);
    return m_UseStaticAdditionalAllergenStmt &&
           (entry == nullptr || entry->GetMayContainOrigin() != CASData::kProgramsText);
}

CAllergenStatementInfo CRecipe::AllergenStatementInfoAsPrinted() const
{
    CAllergenStatementInfo statements = GetAllergenStatementInfo();
    for (int language = 1; language <= 3; ++language) {
        const CASData* entry = statements.GetEntry(language);
        if (entry == nullptr)
            continue;
        std::string text = entry->GetText();
        if (!m_UseStaticAllergenStmt && !text.empty() && entry->GetContainsOrigin() != CASData::kTypedText) {
            // The label prints the sentences the allergens build, whatever
            // the row holds (an imported or older row, the program's of an
            // earlier set of allergens): the row says them too, so that an
            // export or another reader does not go on with a stale one. A
            // typed sentence stays, for the box unticked again.
            const std::string contains = GetContainsStatementText(language, false);
            if (contains.empty())
                continue;
            const bool hasBar = text.find('|') != std::string::npos;
            const std::string mayContain = m_UseStaticAdditionalAllergenStmt
                                               ? (hasBar ? MayContainPart(text) : text)
                                               : GetMayContainStatementText(language, false);
            statements.SetAllergenStatement(
                contains + (mayContain.empty() ? std::string() : "|" + mayContain), language);
            statements.SetOrigins(language, CASData::kProgramsText,
                                  m_UseStaticAdditionalAllergenStmt ? entry->GetMayContainOrigin()
                                                                    : CASData::kProgramsText);
            continue;
        }
        const std::size_t bar = text.find('|');
        // A sentence that builds to nothing (no label options, or no
        // allergen groups read) keeps what it said: its row is not lost, and
        // it still follows the allergens where they are read.
        const std::string contains =
            m_UseStaticAllergenStmt && entry->GetContainsOrigin() == CASData::kProgramsText
                ? GetContainsStatementText(language, false)
                : std::string();
        if (!contains.empty())
            text = contains + (bar == std::string::npos ? std::string() : text.substr(bar));
        const std::string mayContain =
            m_UseStaticAdditionalAllergenStmt && entry->GetMayContainOrigin() == CASData::kProgramsText
                ? GetMayContainStatementText(language, false)
                : std::string();
        if (!mayContain.empty()) {
            const std::size_t at = text.find('|');
            text = at != std::string::npos   ? text.substr(0, at + 1) + mayContain
                   : m_UseStaticAllergenStmt ? text + "|" + mayContain
                                             : mayContain;
        }
        statements.SetAllergenStatement(text, language);
    }
    return statements;
}

std::string CRecipe::BuiltContainsSentence(int language, bool upperCase, bool afterName) const
{
    if (!HasLabelOption())
        return std::string();
    return CAllergenStatement(*this).BuildContainsStatement(language, true, upperCase, afterName);
}

std::string CRecipe::BuiltMayContainSentence(int language, bool upperCase, bool afterName) const
{
    return CAllergenStatement(*this).BuildMayContainStatement(language, true, upperCase, afterName);
}

void CRecipe::GetAllergenStatementText(std::string& text, int language, bool upperCase, bool withName)
{
    const CAllergenStatementParts parts = GetAllergenStatementParts(language, upperCase, withName);
    text = parts.contains;
    if (!parts.mayContain.empty())
        text += "|" + parts.mayContain;
}

CAllergenStatementParts CRecipe::GetAllergenStatementParts(int language, bool upperCase, bool withName)
{
    const std::string prefix = withName ? StatementNamePrefix(language, upperCase) : std::string();
    // The name goes in front of a sentence only: with no allergens to
    // declare, a name alone would read as a statement.
    const auto named = [&prefix](const std::string& sentence) {
        return sentence.empty() ? sentence : prefix + sentence;
    };
    // Behind the recipe's name the generated sentences go on in lower case
    // ("Almond muffin contains Eggs.").
    const bool afterName = !prefix.empty();
    const bool storedContains = PrintsStoredContainsSentence(language);
    const bool storedMayContain = PrintsStoredMayContainSentence(language);
    const std::string stored = GetAllergenStatementInfo().GetAllergenStatement(language, upperCase);
    const bool hasBar = stored.find('|') != std::string::npos;
    const std::string contains =
        storedContains ? ContainsPart(stored) : BuiltContainsSentence(language, upperCase, afterName);
    std::string mayContain;
    // A stored text holds the "Contains " sentence first whenever the recipe
    // uses its stored one, whoever wrote it.
    if (storedMayContain)
        mayContain = hasBar || m_UseStaticAllergenStmt ? MayContainPart(stored) : stored;
    else
        mayContain = BuiltMayContainSentence(language, upperCase, afterName);
    return {named(contains), named(mayContain)};
}

void CRecipe::GetNutrientContentClaimsText(std::string& text)
{
    text = m_NutrientContentClaims.GetNutrientContentClaimsText(*this);
}

std::string CRecipe::GetContainsStatementText(int language, bool upperCase) const
{
    if (PrintsStoredContainsSentence(language))
        return ContainsPart(GetAllergenStatementInfo().GetAllergenStatement(language, upperCase));
    return BuiltContainsSentence(language, upperCase);
}

std::string CRecipe::GetMayContainStatementText(int language, bool upperCase) const
{
    if (PrintsStoredMayContainSentence(language))
        return MayContainPart(GetAllergenStatementInfo().GetAllergenStatement(language, upperCase));
    return BuiltMayContainSentence(language, upperCase);
}

bool CRecipe::GetGroupFlag(int groupKey) const
{
    if (CBaseFood::GetGroupFlag(groupKey))
        return true;
    for (int i = 0; i < GetFoodlistItemCount(); ++i) {
        const CBaseFoodInterface* food = GetFoodlistItem(i)->GetFood();
        if (food != nullptr && food->GetGroupFlag(groupKey))
            return true;
    }
    return false;
}

void CRecipe::SetGroupFlag(int groupKey, bool flag)
{
    CBaseFood::SetGroupFlag(groupKey, flag);
    if (flag)
        return;
    // A shipped food keeps what the release decided for it, so the recipe
    // still declares what such a food holds.
    for (int i = 0; i < GetFoodlistItemCount(); ++i) {
        CBaseFoodInterface* food = GetFoodlistItem(i)->GetFood();
        if (food != nullptr && !::KeepsShippedRows(*food))
            food->SetGroupFlag(groupKey, false);
    }
}

std::vector<const CBaseFoodInterface*> CRecipe::GetShippedFoodsDeclaring(int groupKey) const
{
    std::vector<const CBaseFoodInterface*> foods;
    for (int i = 0; i < GetFoodlistItemCount(); ++i) {
        const CBaseFoodInterface* food = GetFoodlistItem(i)->GetFood();
        if (food == nullptr)
            continue;
        if (const auto* inner = dynamic_cast<const CRecipe*>(food)) {
            for (const CBaseFoodInterface* held : inner->GetShippedFoodsDeclaring(groupKey))
                if (std::find(foods.begin(), foods.end(), held) == foods.end())
                    foods.push_back(held);
        } else if (::KeepsShippedRows(*food) && food->GetGroupFlag(groupKey) &&
                   std::find(foods.begin(), foods.end(), food) == foods.end()) {
            foods.push_back(food);
        }
    }
    return foods;
}

int CRecipe::SaveAllergenGroups(_ConnectionPtr connection, std::string& error)
{
    // The recipe's flags and those of the foods of its items (and of their
    // sub-recipes' items) are compared with what is stored in one read, so
    // that a save writes only the rows that changed, however long the recipe.
    // A food of another kind saves its own, after these.
    std::vector<CBaseFoodInterface*> foods;
    std::vector<CFoodlistItem*> others;
    std::set<const CRecipe*> seen;
    const std::function<void(CRecipe&)> collect = [&](CRecipe& recipe) {
        if (!seen.insert(&recipe).second)
            return;
        foods.push_back(&recipe);
        for (int i = 0; i < recipe.GetFoodlistItemCount(); ++i) {
            CFoodlistItem* item = recipe.GetFoodlistItem(i);
            if (!item->HasData())
                continue;
            CBaseFoodInterface* food = item->GetFood();
            if (auto* inner = dynamic_cast<CRecipe*>(food))
                collect(*inner);
            else if (dynamic_cast<CBaseFood*>(food) != nullptr)
                foods.push_back(food);
            else
                others.push_back(item);
        }
    };
    collect(*this);
    const int result = SaveAllergenGroupsOf(connection, foods, error);
    if (result != 0)
        return result;
    for (CFoodlistItem* item : others) {
        const int itemResult = item->SaveAllergenGroups(connection, error);
        if (itemResult != 0)
            return itemResult;
    }
    return 0;
}

int CRecipe::LoadItemIngredientStatements(_ConnectionPtr connection, std::string& error)
{
    for (int i = 0; i < GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = GetFoodlistItem(i);
        if (!item->HasData())
            continue;
        const int result =
            item->LoadIngredientStatement(connection, item->GetIngredientStatementKey(), error);
        if (result != 0)
            return result;
    }
    return 0;
}

void CRecipe::NormalizeItemQuantityTexts()
{
    for (int i = 0; i < GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = GetFoodlistItem(i);
        CMeasuredQuantity amount = item->GetAmount();
        amount.NormalizeQuantityText();
        item->SetAmount(amount);
    }
}
