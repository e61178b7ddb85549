// The sentence under a dual panel that tells what the preparation adds, for
// example "Prepared contributes an additional 40 Calories, 65 mg Sodium, 6 g
// Total Carbohydrate (6 g Sugars)."

#include "labelgen/core/CompositeLabel.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/layout/LabelNutrientRow.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/options/NutrientRowTable.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kNoContributionSentenceOption = 515;
constexpr double kLeastAddition = 0.001;
constexpr int kFrench = 2;
constexpr int kCanada = 1;

// Whether the nutrient's row lies under the other's in the label's table of
// rows (sugars under total carbohydrate, soluble fiber under both dietary
// fiber and total carbohydrate).
bool IsPartOf(const CLabelInterface& label, int nutrientKey, int ancestorKey)
{
    SNutrientRow row;
    // A chain of parents longer than any table would be a loop in the data.
    for (int step = 0; step < 64 && label.GetNutrientTableRow(row, nutrientKey); ++step) {
        if (row.parentKey < 0)
            return false;
        if (row.parentKey == ancestorKey)
            return true;
        nutrientKey = row.parentKey;
    }
    return false;
}

} // namespace

std::string CCompositeLabel::BuildAddedNutrientsSentence(int language, int itemIndex)
{
    if (m_label == nullptr || m_label->GetBooleanOption(kNoContributionSentenceOption))
        return std::string();
    const CLabelItemInterface* item = m_label->GetLabelItem(itemIndex);
    if (item == nullptr)
        return std::string();
    const std::string prefix =
        item->GetHeading(language) + CLabelOptionStore::GetContributesAdditionalText(language);
    return BuildAddedNutrientsList(prefix, language, itemIndex);
}

std::string CCompositeLabel::BuildAddedNutrientsList(const std::string& prefix, int language, int itemIndex)
{
    if (m_label == nullptr)
        return std::string();
    // A nutrient stands in parentheses only after a nutrient it is a part of
    // ("6 g Total Carbohydrate (6 g Sugars)"); one whose parent added
    // nothing stands by itself, so that the parentheses never claim that
    // saturated fat is a part of calories.
    std::string list;
    bool open = false;
    int head = -1;
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    while (m_label->GetNextRow(row, CLabelInterface::kShownRow, 0)) {
        if (m_label->IsVitaminMineralRow(row.nutrientKey))
            continue;
        const double base = m_label->GetRoundedNutrientValue(row.nutrientKey, 0);
        const double prepared = m_label->GetRoundedNutrientValue(row.nutrientKey, itemIndex);
        const double added = base >= 0 && prepared >= 0 ? std::max(0.0, prepared - base) : 0.0;
        if (added <= kLeastAddition)
            continue;
        if (head >= 0 && IsPartOf(*m_label, row.nutrientKey, head)) {
            list += open ? ", " : " (";
            open = true;
        } else {
            list += open ? "), " : list.empty() ? " " : ", ";
            open = false;
            head = row.nutrientKey;
        }
        std::string amount;
        std::string percentDV;
        m_label->FormatNutrientValue(row.nutrientKey, added, amount, percentDV);
        // The French sentence of a Canadian panel writes a decimal comma.
        if (language == kFrench && m_label->GetCountry() == kCanada)
            UseDecimalComma(amount);
        list += amount + " ";
        if (!m_label->IsCalorieRow(row.nutrientKey) && !IsNoDataText(amount))
            list += row.unitText + " ";
        list += row.GetName(language);
    }
    if (list.empty())
        return std::string();
    if (open)
        list += ")";
    return prefix + list + ".";
}
