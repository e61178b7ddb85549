// The texts the options compose from the country's fixed wording and the
// label's own texts: bilingual headings, the serving lines, the %DV wording
// and the "not a significant source" sentence.

#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionStore.h"

#include <vector>

namespace {

// Two characters long. The erase(0, 2) calls further down rely on that length to remove exactly
// this prefix.
constexpr const char* kCrLf = "\r\n";

// Tests for the marker with which a secondary-language text asks to start on its own line. Text
// shorter than two characters, including empty text, compares unequal and gives false.
bool StartsWithCrLf(const std::string& text)
{
    return text.compare(0, 2, kCrLf) == 0;
}

} // namespace

// The primary language comes first; the secondary follows after a slash only on bilingual labels.
// The other GetBilingual methods here are built the same way.
std::string CLabelOptionStore::GetBilingualNutritionFactsText() const
{
    std::string text = GetNutritionFactsText(GetPrimaryLanguage());
    if (IsBilingual())
        text += " / " + GetNutritionFactsText(GetSecondaryLanguage());
    return text;
}

std::string CLabelOptionStore::GetBilingualSupplementFactsText() const
{
    std::string text = GetSupplementFactsText(GetPrimaryLanguage());
    if (IsBilingual())
        text += " / " + GetSupplementFactsText(GetSecondaryLanguage());
    return text;
}

// The abbreviated flag goes to both languages, so the two halves are requested in the same form.
std::string CLabelOptionStore::GetBilingualAmountPerServingText(bool abbreviated) const
{
    std::string text = GetAmountPerServingText(GetPrimaryLanguage(), abbreviated);
    if (IsBilingual())
        text += " / " + GetAmountPerServingText(GetSecondaryLanguage(), abbreviated);
    return text;
}

std::string CLabelOptionStore::GetBilingualPercentDailyValueText(bool abbreviated) const
{
    std::string text = GetPercentDailyValueText(GetPrimaryLanguage(), abbreviated);
    if (IsBilingual())
        text += " / " + GetPercentDailyValueText(GetSecondaryLanguage(), abbreviated);
    return text;
}

std::string CLabelOptionStore::GetBilingualNotASignificantSourceOfProteinText() const
{
    std::string text = GetNotASignificantSourceOfProteinText(GetPrimaryLanguage());
    if (IsBilingual())
        text += " / " + GetNotASignificantSourceOfProteinText(GetSecondaryLanguage());
    return text;
}

// Composes heading, serving text and gram weight for the primary language, then the same for the
// secondary one. A negative itemIndex is treated as item 0.
CLabelTextBuilder CLabelOptionStore::BuildServingSizeText(CLabelInterface& label, int itemIndex) const
{
    if (itemIndex < 0)
        itemIndex = 0;
    CLabelItemInterface* item = label.GetLabelItem(itemIndex);
    const bool hasItems = label.GetLabelItemCount() > 0;
    // The label's own text of a language, else the item's.
    auto servingText = [&](int language) {
        // The label's text wins. The item is asked only when that text is empty, the label has
        // items and the lookup gave a non-null pointer.
        std::string text = label.GetServingSize(language);
        if (text.empty() && hasItems && item != nullptr)
            text = item->GetServingSizeText(language);
        return text;
    };

    const int primary = GetPrimaryLanguage();
    CLabelTextBuilder line;
    line.SetText(GetServingSizeText(primary));
    std::string primaryText = servingText(primary);
    if (item != nullptr && !item->IsServingGramWeightHidden())
        primaryText = CLabelInterface::JoinServingAndGramWeight(
            primaryText, label.FormatItemGramWeight(itemIndex, EncloseGramWeightInParentheses()));
    // Tested after the gram weight is joined, so it covers the combined text. When that is empty,
    // the heading stands without a trailing space.
    if (!primaryText.empty())
        line.Append(" " + primaryText);

    if (IsBilingual()) {
        const int secondary = GetSecondaryLanguage();
        std::string secondaryText = servingText(secondary);
        // Must be checked before the heading is appended: the marker sits at the front of the
        // serving text, but the break belongs ahead of the heading. "\r\n1 taza" thus becomes a
        // newline, the heading, then " 1 taza".
        if (StartsWithCrLf(secondaryText)) {
            secondaryText.erase(0, 2);
            line.Append("\n");
        } else {
            // With no forced line break the languages are separated by a slash, and the break is
            // marked before that slash is appended.
            line.MarkBreak();
            line.Append(" / ");
        }
        line.Append(GetServingSizeText(secondary));
        if (!GetHideGramWeight() && item != nullptr)
            secondaryText = CLabelInterface::JoinServingAndGramWeight(
                secondaryText, label.FormatItemGramWeight(itemIndex, EncloseGramWeightInParentheses()));
        if (!secondaryText.empty())
            line.Append(" " + secondaryText);
    }
    return line;
}

// Here a negative itemIndex selects the label's own text, unlike in BuildServingSizeText, where it
// means the first item.
std::string CLabelOptionStore::BuildServingsPerContainerText(CLabelInterface& label, int itemIndex) const
{
    CLabelItemInterface* item = itemIndex < 0 ? nullptr : label.GetLabelItem(itemIndex);
    auto servingsText = [&](int language) {
        if (itemIndex < 0)
            return label.GetServingsPerContainer(language);
        // A null item yields an empty text, so the heading is still returned.
        return item != nullptr ? item->GetServingsPerContainerText(language) : std::string();
    };

    const int primary = GetPrimaryLanguage();
    std::string text = GetServingsPerContainerText(primary) + " " + servingsText(primary);
    if (IsBilingual()) {
        const int secondary = GetSecondaryLanguage();
        std::string secondaryText = servingsText(secondary);
        // As in the serving size line, a leading CR LF moves the whole secondary part, heading
        // included, to a new line.
        if (StartsWithCrLf(secondaryText)) {
            secondaryText.erase(0, 2);
            text += "\n";
        } else {
            text += " // ";
        }
        text += GetServingsPerContainerText(secondary) + " " + secondaryText;
    }
    return text;
}

// An unknown language returns a visible placeholder, not an empty string as in the other language
// switches here.
std::string CLabelOptionStore::GetDailyValueAbbreviation(int language)
{
    switch (language) {
    case 1:
        return "DV";
    case 2:
        return "VQ";
    case 3:
        return "VD";
    default:
        return "Undefined Abbreviated DV";
    }
}

// The leading space is part of each wording, so it can be appended straight after other text.
std::string CLabelOptionStore::GetContributesAdditionalText(int language)
{
    switch (language) {
    case 1:
        return " contributes an additional";
    case 2:
        return " fournit en plus";
    case 3:
        return " aporta adicionalmente";
    default:
        return std::string();
    }
}

std::string CLabelOptionStore::GetDailyValueNotEstablishedText(int language) const
{
    // The chosen option of US rule 1024 decides the wording. If no entry is found, the result is
    // empty for every language, even Spanish, whose text doesn't depend on the option.
    const CLabelDisplayEnum* wording =
        GetAllDisplayRules().FindEnum(kRuleKeyUS, 1024, GetEnumerationOption(1024));
    if (wording == nullptr)
        return std::string();
    switch (language) {
    case 1: {
        const int code = wording->GetEnumKey();
        // Options 2 and 4 add the abbreviation in parentheses; other options use the plain
        // sentence. French follows the same split.
        return code == 2 || code == 4 ? "Daily Value (DV) not established." : "Daily Value not established.";
    }
    case 2: {
        const int code = wording->GetEnumKey();
        return code == 2 || code == 4 ? "Valeur quotidienne (VQ) non établie."
                                      : "Valeur quotidienne non établie.";
    }
    case 3:
        return "Valores Diarios no están establecidos.";
    default:
        return std::string();
    }
}

// Collects the names first and joins them afterwards, because the separators depend on how many
// names survive the filtering.
std::string CLabelOptionStore::BuildNotASignificantSourceText(int language) const
{
    std::vector<std::string> names;
    for (int i = 0; i < GetInsignificantNutrientCount(); ++i) {
        const int key = GetInsignificantNutrientAt(i);
        // Rows that are always declared are left out of the sentence, as are keys for which no
        // displayed row is found.
        if (IsAlwaysDeclaredRow(key))
            continue;
        if (const CLabelNutrientRow* row = FindDisplayedRow(key))
            names.push_back(row->GetName(language));
    }
    // Without names there is no sentence at all, not even its opening words.
    if (names.empty())
        return std::string();

    std::string text = GetNotASignificantSourceText(language);
    const std::size_t count = names.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The last name gets the "and" word with no comma before it. Names A, B and C give " A",
        // ", B", then " and C" in English; two names give " A and B", and a single name gets only
        // the leading space.
        if (i == 0)
            text += " ";
        else if (i + 1 < count)
            text += ", ";
        else
            text += " " + GetAndText(language) + " ";
        text += names[i];
    }
    return text + ".";
}
