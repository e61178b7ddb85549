// The label's texts: headings, serving lines and footnotes in its languages.
#include "labelmodel/label/LabelInterface.h"

#include "labelmodel/options/LabelOptionKinds.h"

#include <string>

namespace {

// Gathers the texts a panel prints for a label. Most methods forward to the label's option store
// and answer an empty text when the label has none, so callers need no null test of their own.
// Texts about one food go to its label item by index, and an index that yields no item likewise
// gives an empty result. Two-language lines are built by getting each language's text separately
// and joining them in the Bilingual helper. No text is kept here, so a change made through a
// setter goes straight to the store.
constexpr int kOptProteinQualityFootnote = 3015;

// The primary text and, for a bilingual label, the break, " / " and the
// secondary text.
CLabelTextBuilder Bilingual(bool bilingual, const std::string& primary, const std::string& secondary)
{
    // The secondary text is not tested for being empty: with the flag set, "Soup" and "" give
    // "Soup / ". Callers whose secondary text may be missing must work that into the flag.
    CLabelTextBuilder text;
    text.SetText(primary);
    if (bilingual) {
        // The break is marked before the separator is appended, so it falls right after the
        // primary text and the " / " belongs to what follows it.
        text.MarkBreak();
        text.Append(" / ");
        text.Append(secondary);
    }
    return text;
}

} // namespace

// ---- label texts ----

std::string CLabelInterface::GetNutritionFactsHeading() const
{
    // A label can be without options, and the pointer is tested before each use. An empty text
    // therefore means either no options or an empty text in the store; callers cannot tell the two
    // apart.
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetBilingualNutritionFactsText() : std::string();
}

std::string CLabelInterface::GetSupplementFactsHeading() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetBilingualSupplementFactsText() : std::string();
}

std::string CLabelInterface::GetAmountPerServingHeading(bool abbreviated) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetBilingualAmountPerServingText(abbreviated) : std::string();
}

std::string CLabelInterface::GetPercentDailyValueHeading(bool abbreviated) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetBilingualPercentDailyValueText(abbreviated) : std::string();
}

// The caller picks the language here, while GetNutritionFactsHeading asks the store for its
// ready-made bilingual wording.
std::string CLabelInterface::GetNutritionFactsText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetNutritionFactsText(language) : std::string();
}

std::string CLabelInterface::GetSupplementFactsText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetSupplementFactsText(language) : std::string();
}

// Gives only the caption. GetServingSizeLine puts the value from GetServingSize behind it.
std::string CLabelInterface::GetServingSizeText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetServingSizeText(language) : std::string();
}

// Gives the caption whether or not the line is hidden; the hide setting is tested in
// GetServingsPerContainerLine.
std::string CLabelInterface::GetServingsPerContainerText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetServingsPerContainerText(language) : std::string();
}

std::string CLabelInterface::GetAmountPerServingText(int language, bool abbreviated) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetAmountPerServingText(language, abbreviated) : std::string();
}

std::string CLabelInterface::GetPercentDailyValueText(int language, bool abbreviated) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetPercentDailyValueText(language, abbreviated) : std::string();
}

std::string CLabelInterface::GetDailyValueAbbreviationText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetDailyValueAbbreviationText(language) : std::string();
}

std::string CLabelInterface::GetAmountInText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetAmountInText(language) : std::string();
}

std::string CLabelInterface::GetAndText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetAndText(language) : std::string();
}

std::string CLabelInterface::GetPercentDailyValuesFootnoteText(int language, bool plural,
                                                               bool shortForm) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetPercentDailyValuesFootnoteText(language, plural, shortForm)
                              : std::string();
}

std::string CLabelInterface::GetDailyValueBasisFootnoteText(int language, bool shortForm,
                                                            bool secondShortForm) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetDailyValueBasisFootnoteText(language, shortForm, secondShortForm)
                              : std::string();
}

std::string CLabelInterface::GetAbbreviatedDailyValueFootnoteText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetAbbreviatedDailyValueFootnoteText(language) : std::string();
}

std::string CLabelInterface::GetNotASignificantSourceOfProteinText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetNotASignificantSourceOfProteinText(language) : std::string();
}

std::string CLabelInterface::GetDailyValueAbbreviation(int language) const
{
    // This is a static call on the store class, so it answers even for a label without options,
    // unlike GetDailyValueAbbreviationText, which is empty then.
    return CLabelOptionStore::GetDailyValueAbbreviation(language);
}

std::string CLabelInterface::GetDailyValueNotEstablishedText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetDailyValueNotEstablishedText(language) : std::string();
}

std::string CLabelInterface::BuildNotASignificantSourceText(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->BuildNotASignificantSourceText(language) : std::string();
}

std::string CLabelInterface::GetBilingualNotASignificantSourceOfProteinText() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetBilingualNotASignificantSourceOfProteinText() : std::string();
}

bool CLabelInterface::UsesProteinQualityFootnote() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // All the conditions must hold: the protein percentage is shown, the protein quality is low
    // and option 3015 is on. A label without options answers false before any of them is read.
    return options != nullptr && options->ShowsProteinPercentDV() && options->IsProteinQualityLow() &&
           options->GetBooleanOption(kOptProteinQualityFootnote);
}

bool CLabelInterface::HasLinearSeparator(bool flag) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->HasLinearSeparator(flag);
}

CLabelTextBuilder CLabelInterface::BuildServingSizeText(int itemIndex)
{
    const CLabelOptionStore* options = GetLabelOption();
    // The label passes itself along with the item index, so the store can call back into it while
    // building the text. Without options the builder comes back empty.
    return options != nullptr ? options->BuildServingSizeText(*this, itemIndex) : CLabelTextBuilder();
}

std::string CLabelInterface::BuildServingsPerContainerText(int itemIndex)
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->BuildServingsPerContainerText(*this, itemIndex) : std::string();
}

std::string CLabelInterface::GetServingSizeLine(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    if (options == nullptr)
        return std::string();
    // Caption and value are joined by one space, so "Serving size" and "1 cup" give "Serving size
    // 1 cup". The space is added whatever the two parts hold; only a missing option store makes
    // the whole line empty.
    return options->GetServingSizeText(language) + " " + options->GetServingSize(language);
}

CLabelTextBuilder CLabelInterface::GetBilingualServingSizeLine() const
{
    // Both language lines are built before the call, and Bilingual leaves the second one out when
    // the label is not bilingual.
    return Bilingual(IsBilingual(), GetServingSizeLine(GetPrimaryLanguage()),
                     GetServingSizeLine(GetSecondaryLanguage()));
}

// Starts from the item's wording, which may itself come from the food's label options, and joins
// the formatted gram weight to it unless the item hides the weight.
std::string CLabelInterface::GetItemServingSizeText(int language, int itemIndex)
{
    CLabelItemInterface* item = GetLabelItem(itemIndex);
    if (item == nullptr)
        return std::string();
    std::string text = item->GetServingSizeText(language);
    // The item is asked rather than the label's options, so that a flag set on a single item
    // counts too.
    if (!item->IsServingGramWeightHidden())
        text = JoinServingAndGramWeight(text, FormatItemGramWeight(itemIndex, true));
    return text;
}

CLabelTextBuilder CLabelInterface::GetBilingualItemServingSizeText(int itemIndex)
{
    CLabelItemInterface* item = GetLabelItem(itemIndex);
    const int secondary = GetSecondaryLanguage();
    // The test looks at the item's wording before the gram weight is joined. Testing the finished
    // text could let a gram weight alone bring in a secondary part that has no wording of its own.
    const bool withSecondary =
        IsBilingual() && item != nullptr && !item->GetServingSizeText(secondary).empty();
    // The secondary text is built only when it will be used. A missing item makes the flag false
    // and the primary text empty, so the result holds no separator.
    return Bilingual(withSecondary, GetItemServingSizeText(GetPrimaryLanguage(), itemIndex),
                     withSecondary ? GetItemServingSizeText(secondary, itemIndex) : std::string());
}

std::string CLabelInterface::GetServingsPerContainerLine(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // A hidden line and a label without options look the same to the caller: both give an empty
    // text, with neither caption nor value.
    if (options == nullptr || options->GetHideServingsPerContainer())
        return std::string();
    return options->GetServingsPerContainerText(language) + " " + options->GetServingsPerContainer(language);
}

CLabelTextBuilder CLabelInterface::GetBilingualServingsPerContainerLine() const
{
    // A hidden line stays empty in both languages.
    if (GetHideServingsPerContainer())
        return CLabelTextBuilder();
    // Only a line that is shown may get this far. With both halves empty, Bilingual would still
    // leave a lone " / " on a bilingual label.
    return Bilingual(IsBilingual(), GetServingsPerContainerLine(GetPrimaryLanguage()),
                     GetServingsPerContainerLine(GetSecondaryLanguage()));
}

CLabelTextBuilder CLabelInterface::GetItemHeading(int itemIndex) const
{
    const CLabelItemInterface* item = GetLabelItem(itemIndex);
    if (item == nullptr)
        return CLabelTextBuilder();
    // The item chooses the heading for each language by its own fallbacks, which can end in the
    // food's name. That name does not depend on the language, so it can stand on both sides of the
    // separator.
    return Bilingual(IsBilingual(), item->GetHeading(GetPrimaryLanguage()),
                     item->GetHeading(GetSecondaryLanguage()));
}

CLabelTextBuilder CLabelInterface::GetBilingualItemServingsPerContainerText(int itemIndex) const
{
    const CLabelItemInterface* item = GetLabelItem(itemIndex);
    if (item == nullptr)
        return CLabelTextBuilder();
    const std::string secondary = item->GetServingsPerContainerText(GetSecondaryLanguage());
    // An empty secondary text turns the bilingual form off for this item, so the primary text
    // stands alone without a trailing " / ".
    return Bilingual(IsBilingual() && !secondary.empty(),
                     item->GetServingsPerContainerText(GetPrimaryLanguage()), secondary);
}

// Gives the value without its caption, as SetServingSize takes it; GetServingSizeLine is the
// printed form.
std::string CLabelInterface::GetServingSize(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetServingSize(language) : std::string();
}

void CLabelInterface::SetServingSize(const std::string& text, int language)
{
    // Without an option store there is nowhere to keep the text: it is dropped and the caller gets
    // no sign of it. The other setters here behave the same way.
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetServingSize(text, language);
}

std::string CLabelInterface::GetServingsPerContainer(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // The hide setting is not tested here, so the value can still be read while its printed line
    // is empty.
    return options != nullptr ? options->GetServingsPerContainer(language) : std::string();
}

void CLabelInterface::SetServingsPerContainer(const std::string& text, int language)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetServingsPerContainer(text, language);
}

std::string CLabelInterface::GetAlternateHeading(int language) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // An empty answer is passed on as it is. The fallback to the food's name belongs to the item
    // and is reached through GetItemHeading.
    return options != nullptr ? options->GetAlternateHeading(language) : std::string();
}

void CLabelInterface::SetAlternateHeading(const std::string& text, int language)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetAlternateHeading(text, language);
}

// A heading typed in by the user of the option wins; otherwise the wording follows from an
// enumerated option. For example, with string option 3026 empty, GetHeadingEnumOption gives 1021,
// and a value of 1 there gives "% Daily Value for Infants up to 12 Months of Age".
std::string CLabelInterface::GetHeadingText(int stringOption) const
{
    std::string text = GetStringOption(stringOption);
    if (!text.empty())
        return text;
    const int enumOption = GetHeadingEnumOption(stringOption);
    // A negative number means that the string option has no enumerated partner. It must be caught
    // before GetEnumOption, since it is no option number.
    return enumOption < 0 ? std::string() : GetDualRecommendationHeading(GetEnumOption(enumOption));
}

int CLabelInterface::GetHeadingEnumOption(int stringOption)
{
    // The range is tested first because the default case below would otherwise give 1020 for every
    // unrelated option number.
    if (stringOption < 3025 || stringOption > 3032)
        return -1;
    switch (stringOption) {
    case 3026:
    case 3030:
    case 3031:
    case 3032:
        return 1021;
    // What is left of the range comes here: 3025, 3027, 3028 and 3029.
    default:
        return 1020;
    }
}

std::string CLabelInterface::GetDualRecommendationHeading(int value)
{
    // The value is the setting of option 1020 or 1021, as GetHeadingText reads it. A new setting
    // needs a case here, or its heading becomes the message at the end: a value of 3, for
    // instance, gives that message and not an empty text.
    switch (value) {
    case 0:
        return "% Daily Value for Adults and Children 4 or More Years of Age";
    case 1:
        return "% Daily Value for Infants up to 12 Months of Age";
    case 2:
        return "% Daily Value for Children Under 4 Years of Age";
    default:
        return "Enum value not supported for Dual Recommendations";
    }
}
