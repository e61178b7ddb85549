#include "labelgen/core/PanelValues.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelgen/core/NutritionFactsPanel.h"
#include "labelgen/core/PanelCaptions.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/layout/LabelNutrientRow.h"
#include "refdata/lookups/NutrientMap.h"

#include <algorithm>
#include <utility>

namespace {

// Deeper recipes than this are not followed: a recipe that holds itself.
constexpr int kDeepestRecipe = 32;

void AddOnce(std::vector<std::string>& names, const std::string& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

std::string NameOf(CBaseFoodInterface& food)
{
    const std::string name = food.GetName();
    return name.empty() ? "a food without a name" : name;
}

CNutrientFormatOption RequestOf(const CBaseFoodInterface& item)
{
    return CNutrientFormatOption(
        item.GetAmount(), CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses,
        CNutrientFormatOption::kStoredElseComputed);
}

// The foods under the food that have no value of the nutrient: the food
// itself when it is no recipe or an empty one, else the included items of
// its recipe without the value, and within recipes that summed without one,
// theirs.
void CollectLackingFoods(CBaseFoodInterface& food, int nutrientKey, std::vector<std::string>& names,
                         int depth)
{
    CFoodlist* recipe = food.IsFoodlist() ? food.GetFoodlist() : nullptr;
    if (recipe == nullptr || recipe->GetFoodlistItemCount() == 0 || depth > kDeepestRecipe) {
        AddOnce(names, NameOf(food));
        return;
    }
    for (int i = 0; i < recipe->GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = recipe->GetFoodlistItem(i);
        if (item == nullptr || !item->IsIncludedInAnalysis())
            continue;
        CBaseFoodInterface* itemFood = item->GetFood();
        CNutrientFormatOption request = RequestOf(*item);
        const double value = item->GetNutrientValue(nutrientKey, request);
        CFoodlist* sublist = item->GetFoodlist();
        const bool emptySublist = sublist != nullptr && sublist->GetFoodlistItemCount() == 0;
        if (itemFood == nullptr) {
            if (value < 0)
                AddOnce(names, NameOf(*item));
        } else if (value < 0 && !emptySublist) {
            // As the recipe's sum counts it: an empty recipe lacks nothing.
            CollectLackingFoods(*itemFood, nutrientKey, names, depth + 1);
        } else if (value >= 0 && request.Incomplete) {
            CollectLackingFoods(*itemFood, nutrientKey, names, depth + 1);
        }
    }
}

std::string Quoted(const std::vector<std::string>& texts)
{
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            joined += i + 1 == texts.size() ? " and " : ", ";
        joined += "\"" + texts[i] + "\"";
    }
    return joined;
}

// The line's name as the panel prints it: the row's name in the label's
// languages, else (a supplement's other ingredient) the nutrient's own.
std::string LineName(CLabelInterface& label, int nutrientKey)
{
    CLabelNutrientRow row;
    std::string name;
    if (label.GetNutrientRow(row, nutrientKey))
        name = row.GetDisplayName(label.IsBilingual());
    if (name.empty())
        name = vdk::GetNutrientInfo(nutrientKey).GetName();
    return name.empty() ? "nutrient " + std::to_string(nutrientKey) : name;
}

std::string Sentence(const SPanelValueFault& fault, int shownItems)
{
    if (fault.kind == EPanelValue::NoNutrient)
        return "The panel declares no nutrient: it prints its title, serving lines and headings alone";
    if (fault.kind == EPanelValue::NoPercentDV) {
        std::string text = Quoted(fault.lines) + (fault.lines.size() == 1 ? " prints" : " print") + " \"" +
                           GetNoDataText() + "\" for its % Daily Value";
        if (shownItems > 1)
            text += " in item " + std::to_string(fault.itemIndex + 1);
        return text + (fault.nutrientKeys == std::vector<int>{1}
                           ? ": the label gives no protein quality score to work it out from"
                           : ": the label's options give it none");
    }
    const bool oneLine = fault.lines.size() == 1;
    const bool oneFood = fault.foods.size() == 1;
    std::string text = Quoted(fault.lines) + (oneLine ? " is" : " are");
    if (fault.kind == EPanelValue::Missing)
        text += " printed without a value: ";
    else
        text += " printed as the sum of the other foods alone: ";
    if (shownItems > 1)
        text += "in item " + std::to_string(fault.itemIndex + 1) + ", ";
    text += Quoted(fault.foods) + (oneFood ? " has " : " have ");
    return text + (oneLine ? "no value of it" : "no value of them");
}

} // namespace

std::vector<SPanelValueFault> FindPanelValueFaults(CLabelInterface& label, const CNutritionFactsPanel& panel)
{
    std::vector<SPanelValueFault> faults;
    const int shown = label.GetDisplayItemCount();
    bool someData = false;
    for (int i = 0; i < shown; ++i)
        if (CLabelItemInterface* item = label.GetLabelItem(i); item != nullptr && item->HasData())
            someData = true;
    // (A label without a recipe to show is said as that.)
    if (someData && panel.GetRoot() != nullptr && panel.GetPrintedValues().empty()) {
        SPanelValueFault& fault = faults.emplace_back();
        fault.kind = EPanelValue::NoNutrient;
        fault.text = Sentence(fault, shown);
        return faults;
    }
    for (const EPanelValue kind : {EPanelValue::Missing, EPanelValue::Incomplete}) {
        for (const auto& [nutrientKey, itemIndex] : panel.GetPrintedValues()) {
            CLabelItemInterface* item = label.GetLabelItem(itemIndex);
            // An item without its recipe is said as that, not line by line.
            if (item == nullptr || itemIndex >= shown || !item->HasData())
                continue;
            const bool missing = label.GetNutrientValue(nutrientKey, itemIndex) < 0;
            if (kind == EPanelValue::Missing
                    ? !missing
                    : missing || !label.IsNutrientValueIncomplete(nutrientKey, itemIndex))
                continue;
            std::vector<std::string> foods;
            CollectLackingFoods(*item->GetFood(), nutrientKey, foods, 0);
            const auto same = std::find_if(faults.begin(), faults.end(), [&](const SPanelValueFault& fault) {
                return fault.kind == kind && fault.itemIndex == itemIndex && fault.foods == foods;
            });
            SPanelValueFault& fault = same != faults.end() ? *same : faults.emplace_back();
            fault.kind = kind;
            fault.itemIndex = itemIndex;
            fault.foods = std::move(foods);
            fault.nutrientKeys.push_back(nutrientKey);
            AddOnce(fault.lines, LineName(label, nutrientKey));
        }
    }
    // A %DV printed as the no-data text beside an amount the item holds
    // (a missing amount is said above).
    for (const auto& [nutrientKey, itemIndex] : panel.GetNoDataPercentDVs()) {
        CLabelItemInterface* item = label.GetLabelItem(itemIndex);
        if (item == nullptr || itemIndex >= shown || !item->HasData() ||
            label.GetNutrientValue(nutrientKey, itemIndex) < 0)
            continue;
        const auto same = std::find_if(faults.begin(), faults.end(), [&](const SPanelValueFault& fault) {
            return fault.kind == EPanelValue::NoPercentDV && fault.itemIndex == itemIndex &&
                   (fault.nutrientKeys == std::vector<int>{1}) == (nutrientKey == 1);
        });
        SPanelValueFault& fault = same != faults.end() ? *same : faults.emplace_back();
        fault.kind = EPanelValue::NoPercentDV;
        fault.itemIndex = itemIndex;
        fault.nutrientKeys.push_back(nutrientKey);
        AddOnce(fault.lines, LineName(label, nutrientKey));
    }
    for (SPanelValueFault& fault : faults)
        fault.text = Sentence(fault, shown);
    return faults;
}

std::vector<std::string> CheckPanelValues(CLabelInterface& label, const CNutritionFactsPanel& panel)
{
    std::vector<std::string> texts;
    for (SPanelValueFault& fault : FindPanelValueFaults(label, panel))
        texts.push_back(std::move(fault.text));
    return texts;
}

std::vector<std::string> PanelValueFaultsToMend(CLabelInterface& label, const CNutritionFactsPanel& panel)
{
    std::vector<std::string> texts;
    for (const SPanelValueFault& fault : FindPanelValueFaults(label, panel))
        texts.push_back(
            fault.kind == EPanelValue::NoNutrient
                ? fault.text + ". Add the nutrients it declares in Label > Settings... on the Supplement "
                               "Nutrients page, or print the label as it is."
            : fault.kind == EPanelValue::NoPercentDV
                ? fault.text +
                      (fault.nutrientKeys == std::vector<int>{1}
                           ? ". Type the protein's quality score (PDCAAS, or PER for infants) in Label "
                             "> Settings... on the Nutrient Options page, or print the label as it is."
                           : ". Print the label as it is, or choose a kind of label that shows it.")
                : fault.text +
                      (fault.foods.size() == 1 ? ". Type the value on the food's"
                                               : ". Type the values on the foods'") +
                      " Nutrients page, or print the label as it is.");
    return texts;
}

std::string PanelFaultsQuestion(const std::vector<std::string>& captionFaults,
                                const std::vector<std::string>& valueFaults, const std::string& question)
{
    if (valueFaults.empty())
        return PanelCaptionsQuestion(captionFaults, question);
    std::string text;
    if (!captionFaults.empty()) {
        text = "The label's panel prints a caption without its value:";
        for (const std::string& fault : captionFaults)
            text += "\n" + fault;
        text += "\n\n";
    }
    text += "The label's panel prints values its foods' data does not hold:";
    for (const std::string& fault : valueFaults)
        text += "\n" + fault;
    return text + "\n\n" + question;
}
