#include "labelmodel/statements/AllergenStatementCheck.h"

#include "foodmodel/AllergenStatement.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Recipe.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"

#include <QString>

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
    // A sentence the user typed in this version says what the user typed.
    if (origin == CASData::kTypedText)
        return std::string();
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
    if (empty && !now.empty())
        return what + " has no text in " + StatementLanguageName(language) +
               ", while the recipe's allergens give \"" + now + "\"";
    if (empty || !CAllergenStatement::IsProgramsSentence(printed, language, majorAllergens))
        return std::string();
    return what + " prints \"" + printed +
           "\", the program's sentence for other allergens than the recipe has " +
           (now.empty() ? std::string("now, which give none") : "now, which give \"" + now + "\"");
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
