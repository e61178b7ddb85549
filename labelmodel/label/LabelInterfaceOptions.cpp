// The label's options, read and set through its option store.
#include "labelmodel/label/LabelInterface.h"

#include "foundation/types/Codes.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelOptionStore.h"

#include <cstdint>
#include <memory>
#include <string>

// ---- options ----

void CLabelInterface::SetCountryAndLabelType(int country, int labelType)
{
    // Held only for comparing and copying. Nothing below reads it once SetLabelOption has been
    // called, because the new store has taken its place by then.
    CLabelOptionStore* current = GetLabelOption();
    // Asking for the country and label type the label already has changes nothing. The size and
    // footnote settings that a real switch forces further down keep their present values.
    if (current != nullptr && current->GetCountry() == country && current->GetLabelType() == labelType)
        return;
    // The new store is built beside the old one. If CreateLabelOption returns null for this pair,
    // the function leaves before touching the label, which keeps its country, type and options.
    std::unique_ptr<CLabelOptionStore> created = CreateLabelOption(country, labelType);
    if (!created)
        return;
    // A label without a store has nothing to carry over, so the new store keeps the values
    // CreateLabelOption gave it. Otherwise the copy must come before the forced settings below, or
    // it would overwrite them.
    if (current != nullptr) {
        // The kind left goes with the options (CopyFrom), so that it is
        // stored with the label and outlives the dialog and the recipe's
        // closing. A Canadian or Mexican label had no kind of the way back:
        // adult.
        created->CopyFrom(*current);
        // Recorded only on the step from a non-supplement kind into a supplement kind. A United
        // States label of type 2 that becomes a supplement stores 2, and a Canadian one stores 0.
        // Going from one supplement kind to another skips this, so the value brought by CopyFrom
        // stays and still names the kind before the first supplement.
        if (IsSupplementLabelKind(country, labelType) &&
            !IsSupplementLabelKind(current->GetCountry(), current->GetLabelType()))
            created->SetNutritionFactsKindLeft(
                current->GetCountry() == ulvo::kCountryUnitedStates ? current->GetLabelType() : 0);
    }
    // Taken before release(), which empties the unique_ptr; the settings below still need to reach
    // the store.
    CLabelOptionStore* options = created.get();
    // Ownership leaves this function here, so the unique_ptr no longer frees the store. The
    // remaining settings are made on the store the label now holds.
    SetLabelOption(created.release());
    // Each completed switch turns this on, even if the old label had it off and CopyFrom brought
    // that over.
    options->SetProgramCalculatesLabelSize(true);
    if (country == ulvo::kCountryCanada) {
        // A style format 2 carried over takes its effect in the new class.
        options->NormalizeStoredOptions();
        // Set after NormalizeStoredOptions, so 1 stands whatever orientation was copied or
        // normalized. It is also the value GetFootnoteOrientation gives for a label without a
        // store.
        options->SetFootnoteOrientation(1);
    }
    // A supplement panel declares its elements: a label that has none yet
    // (it was a nutrition facts label) gets those of the nutrients every
    // panel must declare, whichever supplement kind it becomes; a list the
    // user made stays.
    if (IsSupplementLabelKind(country, labelType) && options->GetSupplementElementArray().GetCount() == 0)
        options->InitSupplementElements();
}

int CLabelInterface::GetNutritionFactsKindLeft() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // 0 has two sources: a label with no store, and a supplement label reached from a country
    // other than the United States. Callers can't tell them apart.
    return options != nullptr ? options->GetNutritionFactsKindLeft() : 0;
}

int CLabelInterface::GetCountry() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // Without a store the answer is 0, while GetLabelType answers 1 in the same state. Check the
    // country, not the type, to notice that the label has no options yet.
    return options != nullptr ? options->GetCountry() : 0;
}

int CLabelInterface::GetLabelType() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // The fallback is 1 and not 0, so code that branches on the type still gets a nonzero kind
    // before SetCountryAndLabelType has run.
    return options != nullptr ? options->GetLabelType() : 1;
}

std::int32_t CLabelInterface::GetEnumOption(int optionKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // A stored 0 and a missing store look the same to the caller.
    return options != nullptr ? options->GetEnumerationOption(optionKey) : 0;
}

void CLabelInterface::SetEnumOption(int optionKey, std::int32_t value)
{
    // Without a store the value is dropped silently, as in the other setters here. A caller must
    // have given the label a country and type first; a value set earlier isn't remembered for
    // later.
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetEnumerationOption(optionKey, value);
}

std::int32_t CLabelInterface::GetRoundingOption(int optionKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // Rounding options go through their own pair of store calls, so a key used here must not be
    // read with GetEnumOption or GetIntegerOption in the expectation of the same value.
    return options != nullptr ? options->GetRoundingOption(optionKey) : 0;
}

void CLabelInterface::SetRoundingOption(int optionKey, std::int32_t value)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetRoundingOption(optionKey, value);
}

std::int32_t CLabelInterface::GetIntegerOption(int optionKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // 0 also stands for a label without a store, so it can't serve as proof that the option was
    // set.
    return options != nullptr ? options->GetIntegerOption(optionKey) : 0;
}

void CLabelInterface::SetIntegerOption(int optionKey, std::int32_t value)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetIntegerOption(optionKey, value);
}

double CLabelInterface::GetDoubleOption(int optionKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // Unlike the integer getters this falls back to -1.0, which keeps a missing store apart from a
    // stored 0.0. Callers that calculate with the result must test for the negative value first.
    return options != nullptr ? options->GetDoubleOption(optionKey) : -1.0;
}

void CLabelInterface::SetDoubleOption(int optionKey, double value)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetDoubleOption(optionKey, value);
}

bool CLabelInterface::GetBooleanOption(int optionKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // The null test comes first and short-circuits, so a missing store reads as false. The other
    // yes/no getters below follow the same pattern.
    return options != nullptr && options->GetBooleanOption(optionKey);
}

void CLabelInterface::SetBooleanOption(int optionKey, bool value)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetBooleanOption(optionKey, value);
}

std::string CLabelInterface::GetStringOption(int optionKey) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // Returned by value, so the caller's text stays valid when a later switch of country or type
    // replaces the store.
    return options != nullptr ? options->GetStringOption(optionKey) : std::string();
}

void CLabelInterface::SetStringOption(int optionKey, const std::string& value)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetStringOption(optionKey, value);
}

int CLabelInterface::GetPrimaryLanguage() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // The fallbacks of the two language getters differ on purpose of use: 1 for the primary and 3
    // for the secondary, so a label without a store still reports two distinct languages.
    return options != nullptr ? options->GetPrimaryLanguage() : 1;
}

int CLabelInterface::GetSecondaryLanguage() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetSecondaryLanguage() : 3;
}

int CLabelInterface::GetLanguage(int which, int country) const
{
    const CLabelOptionStore* options = GetLabelOption();
    // Without a store the result is 1 whatever which says. Asking here for the second language
    // then gives 1, whereas GetSecondaryLanguage gives 3.
    return options != nullptr ? options->GetLanguage(which, country) : 1;
}

void CLabelInterface::SetLanguage(int language, int which, int country)
{
    // The language comes first, then which and country, the last two in the same order as in
    // GetLanguage. All three are int, so swapped arguments still compile.
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetLanguage(language, which, country);
}

std::int32_t CLabelInterface::GetLabelElementType() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // 0 is the answer without a store, as for the style format.
    return options != nullptr ? options->GetLabelElementType() : 0;
}

void CLabelInterface::SetLabelElementType(std::int32_t type)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetLabelElementType(type);
}

std::int32_t CLabelInterface::GetStyleFormat() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // A missing store gives 0, which is not the format 1 that IsNutrientRowShown tests for when it
    // drops insignificant rows.
    return options != nullptr ? options->GetStyleFormat() : 0;
}

void CLabelInterface::SetStyleFormat(std::int32_t format)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetStyleFormat(format);
}

void CLabelInterface::SetElementTypeAndStyleFormat(std::int32_t elementType, std::int32_t styleFormat)
{
    // Both values reach the store in one call instead of through SetLabelElementType and
    // SetStyleFormat, so the store sees the new pair together and never one new value beside one
    // old.
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetElementTypeAndStyleFormat(elementType, styleFormat);
}

double CLabelInterface::GetSpacingWidth() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // The fallback width is 2.0, in the inches that SetSpacingWidth takes, so a layout done before
    // the store exists has a nonzero width.
    return options != nullptr ? options->GetSpacingWidth() : 2.0;
}

void CLabelInterface::SetSpacingWidth(double inches)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetSpacingWidth(inches);
}

double CLabelInterface::GetWrapTextPercent() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // Despite the name, the value is handled as a share: the fallback is 1.0 and nothing here
    // scales by 100. The first column and nutrition facts area getters do likewise.
    return options != nullptr ? options->GetWrapTextPercent() : 1.0;
}

void CLabelInterface::SetWrapTextPercent(double share)
{
    // Passed on unchecked; no range is enforced at this level.
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetWrapTextPercent(share);
}

double CLabelInterface::GetFirstColumnPercent() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetFirstColumnPercent() : 1.0;
}

void CLabelInterface::SetFirstColumnPercent(double share)
{
    // The share goes on unscaled, so a caller holding a percentage must divide by 100 first,
    // turning 40 into 0.4.
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetFirstColPercent(share);
}

double CLabelInterface::GetNutritionFactsAreaPercent() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetNutritionFactsAreaPercent() : 1.0;
}

void CLabelInterface::SetNutritionFactsAreaPercent(double share)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetNutrFactsAreaPercent(share);
}

bool CLabelInterface::GetProgramCalculatesLabelSize() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // False without a store, although each switch of country or type sets it to true. The answer
    // can therefore flip from false to true on the first SetCountryAndLabelType.
    return options != nullptr && options->GetProgramCalculatesLabelSize();
}

void CLabelInterface::SetProgramCalculatesLabelSize(bool on)
{
    // Turning it off lasts only until the next real switch of country or type, which turns it on
    // again.
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetProgramCalculatesLabelSize(on);
}

std::int32_t CLabelInterface::GetFootnoteOrientation() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr ? options->GetFootnoteOrientation() : 1;
}

void CLabelInterface::SetFootnoteOrientation(std::int32_t orientation)
{
    // On a Canadian label the choice holds until the next switch to a Canadian kind, which puts it
    // back to 1.
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetFootnoteOrientation(orientation);
}

bool CLabelInterface::ShowsFullFootnote() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // The store works this out; there is no setter of the same name beside it.
    return options != nullptr && options->ShowsFullFootnote();
}

bool CLabelInterface::GetHideGramWeight() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetHideGramWeight();
}

void CLabelInterface::SetHideGramWeight(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetHideGramWeight(on);
}

bool CLabelInterface::GetCalcPercentDVFromRaw() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetCalcPercentDVFromRaw();
}

void CLabelInterface::SetCalcPercentDVFromRaw(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetCalcPercentDVFromRaw(on);
}

bool CLabelInterface::GetUseAbbreviations() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetUseAbbreviations();
}

void CLabelInterface::SetUseAbbreviations(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetUseAbbreviations(on);
}

bool CLabelInterface::GetHideServingsPerContainer() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetHideServingsPerContainer();
}

void CLabelInterface::SetHideServingsPerContainer(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetHideServingsPerContainer(on);
}

bool CLabelInterface::GetVitMinPercentInColumn() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetVitMinPercentInColumn();
}

void CLabelInterface::SetVitMinPercentInColumn(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetVitMinPercentInColumn(on);
}

bool CLabelInterface::IsBilingual() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // A label without a store counts as not bilingual, even though the language getters still name
    // two different languages for it.
    return options != nullptr && options->IsBilingual();
}

void CLabelInterface::SetBilingual(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetBilingual(on);
}

bool CLabelInterface::GetShowStandardFootnote() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // False here may mean only that there is no store, so it doesn't prove that the footnote was
    // switched off.
    return options != nullptr && options->GetShowStandardFootnote();
}

void CLabelInterface::SetShowStandardFootnote(bool show)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetShowStandardFootnote(show);
}

bool CLabelInterface::GetHideVitsACCalciumIron() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetHideVitsACCalciumIron();
}

void CLabelInterface::SetHideVitsACCalciumIron(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetHideVitsACCalciumIron(on);
}

bool CLabelInterface::GetHideInsignificantFootnote() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetHideInsignificantFootnote();
}

void CLabelInterface::SetHideInsignificantFootnote(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetHideInsignificantFootnote(on);
}

bool CLabelInterface::GetHide449Footnote() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetHide449Footnote();
}

void CLabelInterface::SetHide449Footnote(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetHide449Footnote(on);
}

bool CLabelInterface::GetNoBoldingLinear() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetNoBoldingLinear();
}

void CLabelInterface::SetNoBoldingLinear(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetNoBoldingLinear(on);
}

void CLabelInterface::SetShowProteinPercentDV(bool on)
{
    // The counterpart that reads this is ShowsProteinPercentDV, which asks the store whether the
    // value shows.
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetShowProteinPercentDV(on);
}

bool CLabelInterface::GetOption3014() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetOption3014();
}

void CLabelInterface::SetOption3014(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetOption3014(on);
}

bool CLabelInterface::GetOption3019() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetOption3019();
}

void CLabelInterface::SetOption3019(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetOption3019(on);
}

bool CLabelInterface::GetOption6000() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetOption6000();
}

void CLabelInterface::SetOption6000(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetOption6000(on);
}

bool CLabelInterface::GetOption6003() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetOption6003();
}

void CLabelInterface::SetOption6003(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetOption6003(on);
}

bool CLabelInterface::GetMarkerFlag() const
{
    const CLabelOptionStore* options = GetLabelOption();
    // Separate from the second marker flag; setting one through this class makes no call for the
    // other.
    return options != nullptr && options->GetMarkerFlag();
}

void CLabelInterface::SetMarkerFlag(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetMarkerFlag(on);
}

bool CLabelInterface::GetSecondMarkerFlag() const
{
    const CLabelOptionStore* options = GetLabelOption();
    return options != nullptr && options->GetSecondMarkerFlag();
}

void CLabelInterface::SetSecondMarkerFlag(bool on)
{
    if (CLabelOptionStore* options = GetLabelOption())
        options->SetSecondMarkerFlag(on);
}
