// The sentence under a dual panel that tells what the preparation adds, for
// example "Prepared contributes an additional 40 Calories, 65 mg Sodium, 6 g
// Total Carbohydrate (6 g Sugars)."

#include "labelgen/core/CompositeLabel.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionKinds.h"
#include "labelmodel/options/LabelOptionStore.h"

#include <algorithm>

namespace {

constexpr int kNoContributionSentenceOption = 515;
constexpr double kLeastAddition = 0.001;
constexpr int kFrench = 2;
constexpr int kCanada = 1;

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
    std::string list;
    bool open = false;
    bool first = true;
    bool anything = false;
    m_label->ResetNutrientRowCursor();
    CLabelNutrientRow row;
    bool more = m_label->GetNextRow(row, CLabelInterface::kShownRow, 0);
    while (more) {
        bool addedHere = false;
        if (!m_label->IsVitaminMineralRow(row.nutrientKey)) {
            const double base = m_label->GetRoundedNutrientValue(row.nutrientKey, 0);
            const double prepared = m_label->GetRoundedNutrientValue(row.nutrientKey, itemIndex);
            const double added = base >= 0 && prepared >= 0 ? std::max(0.0, prepared - base) : 0.0;
            if (added > kLeastAddition) {
                const bool sub = row.GetIndentLevel() >= 1;
                if (sub && !open && !first) {
                    list += " (";
                    open = true;
                } else if (!sub && open) {
                    list += "), ";
                    open = false;
                } else if (sub && open && !first) {
                    list += ", ";
                } else {
                    list += " ";
                }
                std::string amount;
                std::string percentDV;
                m_label->FormatNutrientValue(row.nutrientKey, added, amount, percentDV);
                // The French sentence of a Canadian panel writes a decimal comma.
                if (language == kFrench && m_label->GetCountry() == kCanada)
                    UseDecimalComma(amount);
                list += amount + " ";
                if (!m_label->IsCalorieRow(row.nutrientKey))
                    list += row.unitText + " ";
                list += row.GetName(language);
                anything = true;
                addedHere = true;
            }
        }
        CLabelNutrientRow next;
        more = m_label->GetNextRow(next, CLabelInterface::kShownRow, 0);
        if (more) {
            if (addedHere && !m_label->IsVitaminMineralRow(next.nutrientKey)) {
                first = false;
                if (!open)
                    list += ",";
            }
            row = next;
        }
    }
    if (open)
        list += ")";
    for (std::size_t at = list.find(", ("); at != std::string::npos; at = list.find(", ("))
        list.replace(at, 3, " (");
    if (!list.empty() && list.back() == ',')
        list.pop_back();
    list += ".";
    return anything ? prefix + list : std::string();
}
