/*
 * Works out the text, colour and bar length of nutrient cells from a foodlist item's amount.
 * Amount cells prefer a stored value and can pass it through a label's rounding rules, while
 * percent and bar cells use computed values against a total fixed by the column. For bars, the
 * fill puts a pointer to the cell into the record item and the column keeps the cell alive, so
 * GetBarItem must not be used on a record item that outlives its column.
 */
#include "reports/framework/FoodlistNutrientColumns.h"

#include "foodmodel/FoodlistItem.h"
#include "foundation/text/DisplayText.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "refdata/records/NutrientInfo.h"
#include "settings/Preferences.h"

#include <memory>

namespace {

// Shared by all requests in these cells, so that text, colour and share apply the same yield and
// losses.
constexpr int kYieldAndLosses =
    CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;

// A share is of the amount the row reads: a sub-recipe's own moisture and
// fat losses count, as they do in its amount cell.
double ComputedValue(CFoodlistItem& item, int nutrientKey)
{
    CNutrientFormatOption request(item.GetAmount(), kYieldAndLosses, CNutrientFormatOption::kComputedOnly);
    return item.GetNutrientValue(nutrientKey, request);
}

} // namespace

IBarGraphColumnItemProperties* GetBarItem(const CXTPReportRecordItem* item)
{
    // The item data must be 0 or the interface pointer that FillRecordItem stored, since this cast
    // cannot check it.
    return item == nullptr ? nullptr : reinterpret_cast<IBarGraphColumnItemProperties*>(item->GetItemData());
}

ReportColor CFoodlistNutrientColumnItemProperties::GetTextColor() const
{
    if (GetText() == GetNoDataText()) {
        return kFlaggedTextColor;
    }
    CNutrientFormatOption request(GetFoodlistItem().GetAmount(), kYieldAndLosses,
                                  CNutrientFormatOption::kStoredElseComputed);
    // Called for its effect on the request, which afterwards tells whether the value was a stored
    // one; the returned number is not needed.
    GetFoodlistItem().GetNutrientValue(m_nutrientKey, request);
    return request.IsStoredValue() ? kFlaggedTextColor : CFoodlistColumnItemProperties::GetTextColor();
}

std::string CFoodlistNutrientAmtColumnProperties::GetCaption() const
{
    std::string caption = GetNutrientCaption(GetNutrientKey(), true);
    // The asterisk marks a nutrient that is not on the label, in a rounded column, while the
    // preference for label nutrients only is 0.
    if (m_labelRounding && ReportPreferences().ShowLabelNutrientsOnly == 0 && !m_onLabel) {
        caption += "*";
    }
    return caption;
}

std::string CFoodlistNutrientAmtColumnItemProperties::GetText() const
{
    CFoodlistItem& item = GetFoodlistItem();
    const int key = GetNutrientKey();
    CNutrientFormatOption request(item.GetAmount(), kYieldAndLosses,
                                  CNutrientFormatOption::kStoredElseComputed);
    const double value = item.GetNutrientValue(key, request);
    std::string text = FormatNutrientValueText(value, -1, false);
    if (m_labelRounding && item.GetFood() != nullptr) {
        const CLabelOption* option = item.GetFood()->GetLabelOption();
        // The item's own label option wins; the column's label food only fills in when there is
        // none.
        if (option == nullptr && m_labelFood != nullptr) {
            option = m_labelFood->GetLabelOption();
        }
        // The cast also gives null for a null option, so without any rules the unrounded text
        // stays.
        if (const auto* rules = dynamic_cast<const CLabelOptionStore*>(option)) {
            // The nutrient as the label declares it: on its own line or the
            // one the country prints it on, its energy worked out as the
            // country does, from the same row's amounts.
            const SRoundedNutrient rounded = rules->RoundDeclaredNutrient(key, [&](int amountKey) {
                if (amountKey == key)
                    return value;
                // A separate request for each other nutrient keeps the outer one, whose Incomplete
                // flag is read below, about this cell's nutrient.
                CNutrientFormatOption amount(item.GetAmount(), kYieldAndLosses,
                                             CNutrientFormatOption::kStoredElseComputed);
                return item.GetNutrientValue(amountKey, amount);
            });
            const int declared = rules->GetDeclaredNutrientKey(key);
            const bool hasRow =
                rules->HasNutrientRowFlag(declared, kRowFlagMandatory) || rules->IsPlainNutrientRow(declared);
            if (hasRow && !rules->HasNutrientRowFlag(declared, kRowFlagVitaminMineralGroup)) {
                text = rounded.amountText;
            } else {
                // A nutrient the rules do not round (no rule: -1) keeps its
                // own value.
                text = FormatNutrientValueText(rounded.rounded >= 0 ? rounded.rounded : value, -1, false);
            }
        }
    }
    // Comes after the rounding so that the mark stays in front of whichever text was chosen: "12"
    // becomes "> 12".
    if (ReportPreferences().FlagMissingValues && request.Incomplete) {
        text = "> " + text;
    }
    return text;
}

std::string CFoodlistNutrientPercentColumnItemProperties::GetText() const
{
    const double value = ComputedValue(GetFoodlistItem(), GetNutrientKey());
    return FormatPercentText(value, m_total, m_decimals ? -1 : 0, false, true);
}

void CFoodlistNutrientBarGraphColumnProperties::FillRecordItem(CFoodlistItem& item,
                                                               CXTPReportRecordItemText* recordItem,
                                                               bool keepCaptions)
{
    if (keepCaptions) {
        return;
    }
    std::unique_ptr<CFoodlistColumnItemProperties> cell(CreateItemProperties(item));
    // If the created cell is not a bar, it is freed on return and the record item stays untouched.
    auto* bar = dynamic_cast<IBarGraphColumnItemProperties*>(cell.get());
    if (bar == nullptr) {
        return;
    }
    ApplyItemProperties(recordItem, *cell, true);
    // The interface pointer is stored, not the cell pointer: with two base classes their addresses
    // can differ, and GetBarItem casts straight back to the interface.
    recordItem->SetItemData(reinterpret_cast<std::intptr_t>(bar));
    // Ownership passes to m_bars, which deletes the cell through the interface's virtual
    // destructor.
    cell.release();
    m_bars.AddBarItem(bar);
}

CFoodlistNutrientPercentBarGraphColumnItemProperties::CFoodlistNutrientPercentBarGraphColumnItemProperties(
    CFoodlistItem& item, int nutrientKey, double total)
    : CFoodlistColumnItemProperties(item), m_nutrientKey(nutrientKey),
      m_value(ComputedValue(item, nutrientKey)), m_total(total)
{
}

double CFoodlistNutrientPercentBarGraphColumnItemProperties::GetBarPercent() const
{
    // A value of 5 in a total of 20 gives 25. A total of 0 or less, or a negative value, gives 0,
    // which also avoids dividing by zero. There is no upper limit: 30 of 20 gives 150.
    return m_total > 0 && m_value >= 0 ? m_value / m_total * 100.0 : 0.0;
}
