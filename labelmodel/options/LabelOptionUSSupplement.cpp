// The rules of a United States "Supplement Facts" panel (21 CFR 101.36 in the
// form in force until 2015): %DV to the whole percent, "< 1" or "Less than 1"
// for a present nutrient whose %DV rounds to 0, other dietary ingredients with
// the chosen decimals and no %DV, the supplement order of the nutrients and
// the footnote symbols.

#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DisplayText.h"
#include "labelmodel/options/DisplayRules.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelRounding.h"
#include "labelmodel/supplement/SupplementElement.h"
#include "labelmodel/supplement/SupplementItemKey.h"
#include "settings/Preferences.h"

#include <algorithm>

using namespace labelrounding;

namespace {

constexpr int kProtein = 1;
constexpr int kCalcium = 47;
constexpr int kIron = 53;
constexpr int kPantothenicAcid = 45;
constexpr int kSodium = 60;
constexpr int kPotassium = 58;

// Option 1018: how a %DV that rounds to 0 of a present nutrient is written.
constexpr int kOptBelowOnePercentWording = 1018;
// Option 3018: insignificant nutrients keep their lines on the panel.
constexpr int kOptKeepInsignificant = 3018;
// Option 1023: the symbols of the supplement footnotes.
constexpr int kOptFootnoteSymbols = 1023;

// The override lives in the user's settings, which load and save it; before
// the application installs its settings object a text of our own stands in.
std::string& SecondaryFootnoteOverride()
{
    if (auto* preferences = dynamic_cast<CPreferences*>(GetApplicationServices().GetPreferences()))
        return preferences->SecondaryFootnoteOverride;
    static std::string symbol;
    return symbol;
}

} // namespace

std::vector<int> CLabelOptionUSSupplement::GetSupplementNutrientOrder()
{
    std::vector<int> order;
    const SNutrientRow* table = GetNutrientRowTable(kRowTableUSAdult);
    for (const SNutrientRow* row = table; row != nullptr && !row->IsEndRow(); ++row) {
        const int key = row->nutrientKey;
        if (key == kSodium || key == kPotassium || key == kCalcium || key == kIron)
            continue;
        order.push_back(key);
        if (key == kPantothenicAcid) {
            order.push_back(kCalcium);
            order.push_back(kIron);
        }
    }
    order.push_back(kSodium);
    order.push_back(kPotassium);
    return order;
}

void CLabelOptionUSSupplement::SetSecondaryFootnoteOverride(const std::string& symbol)
{
    SecondaryFootnoteOverride() = symbol;
}

std::string CLabelOptionUSSupplement::GetSecondaryFootnoteOverride()
{
    return SecondaryFootnoteOverride();
}

std::string CLabelOptionUSSupplement::GetFootnoteSymbol(int kind) const
{
    if (kind == 3)
        return GetSecondaryFootnoteOverride();
    if (kind != 1 && kind != 2)
        return "*";
    const CAllDisplayRules& rules = GetAllDisplayRules();
    if (rules.FindOption(kRuleKeyUS, kOptFootnoteSymbols) == nullptr)
        return CLabelOptionUSAdult::GetFootnoteSymbol(kind);
    const CLabelDisplayEnum* entry = rules.FindEnum(kRuleKeyUS, kOptFootnoteSymbols, kind - 1);
    return entry != nullptr ? entry->GetEnumDescription() : "*";
}

bool CLabelOptionUSSupplement::PrintsRow(int nutrientKey) const
{
    for (int i = 0; i < GetSupplementElementCount(); ++i) {
        const CSupplementElement* element = GetSupplementElement(i);
        if (element != nullptr && element->GetSupplementTypeFlag() == kSupplementStandard &&
            element->GetItemKey().GetNutrientKey() == nutrientKey)
            return true;
    }
    return false;
}

bool CLabelOptionUSSupplement::LeavesOutInsignificantRow(int /*nutrientKey*/) const
{
    return !GetBooleanOption(kOptKeepInsignificant);
}

void CLabelOptionUSSupplement::BuildNutrientRows()
{
    ClearDisplayedRows();
    for (int key : GetSupplementNutrientOrder()) {
        if (!HasNutrientRow(key))
            continue;
        auto row = std::make_unique<CLabelNutrientRow>();
        FillNutrientRow(*row, GetNutrientRow(key));
        AddDisplayedRow(std::move(row));
    }
}

void CLabelOptionUSSupplement::RoundNutrient(int nutrientKey, double amount, double& rounded,
                                             double& percentDV, std::string& amountText,
                                             std::string& percentDVText) const
{
    if (!HasNutrientRow(nutrientKey)) {
        // A supplement ingredient without a row: its amount as it is, with the
        // chosen decimals, and no %DV.
        rounded = amount;
        amountText = FormatNutrientValueText(amount, GetSupplementDecimalPlaces(), false);
        percentDV = -1;
        percentDVText.clear();
        return;
    }
    CLabelOptionUS::RoundNutrient(nutrientKey, amount, rounded, percentDV, amountText, percentDVText);
    ApplyProteinByPDCAAS(nutrientKey, amount, rounded, percentDV, percentDVText);
    // A supplement shows the amount of a vitamin or mineral however small.
    if (rounded == kMarkedVitaminAmount)
        rounded = amount;
    if (!percentDVText.empty() && nutrientKey != kProtein) {
        percentDV = -1;
        percentDVText.clear();
        const double dailyValue = GetDailyValue(nutrientKey);
        const double base = GetCalcPercentDVFromRaw() ? amount : rounded;
        if (base >= 0 && dailyValue > 0) {
            percentDV = Nearest(base / dailyValue * 100, 1);
            percentDVText = PercentText(percentDV);
            if (amountText.empty())
                amountText = AmountText(base);
        }
    }
    if (rounded > 0 && percentDV == 0) {
        switch (GetEnumerationOption(kOptBelowOnePercentWording)) {
        case 0:
            percentDVText = "< 1";
            break;
        case 1:
            percentDVText = "Less than 1";
            break;
        default:
            break;
        }
    }
}

std::string CLabelOptionUSSupplement::GetSupplementFactsText(int language) const
{
    switch (language) {
    case 1:
        return "Supplement Facts";
    case 3:
        return "Datos Suplementos";
    default:
        return "Undefined GetSupplementFactsText";
    }
}

std::string CLabelOptionUSSupplement::GetPercentDailyValueText(int /*language*/, bool /*abbreviated*/) const
{
    return GetPercentDailyValueWording();
}

void CLabelOptionUSSupplement::InitSupplementElements()
{
    ClearSupplementElements();
    for (int i = 0; i < GetDisplayedRowCount(); ++i) {
        CLabelNutrientRow row;
        if (GetDisplayedRowAt(i, row) && IsMandatoryRow(row.nutrientKey))
            AddSupplementElement(CreateSupplementElement(kSupplementStandard, row.nutrientKey, -1));
    }
}
