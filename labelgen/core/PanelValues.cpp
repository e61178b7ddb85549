/*
 * Compares the figures a nutrition panel prints with the data behind them and words each mismatch
 * as a sentence. FindPanelValueFaults starts from the nutrient and item pairs the panel recorded
 * as printed, so the panel has to be built first. A missing or partial value is traced down the
 * recipe to the foods that lack it, and lines with the same cause share one fault. Contradictions
 * are judged on the texts as printed, not on the stored amounts. Sentence phrases the faults, and
 * the last functions add advice and build the prompt.
 */
#include "labelgen/core/PanelValues.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/Codes.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelgen/core/NutritionFactsPanel.h"
#include "labelgen/core/PanelCaptions.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/label/LabelItem.h"
#include "labelmodel/layout/LabelNutrientRow.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/options/LabelRounding.h"
#include "refdata/lookups/NutrientMap.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

namespace {

// Deeper recipes than this are not followed: a recipe that holds itself.
constexpr int kDeepestRecipe = 32;
// These two keys also stand in kPartsOfWholes as plain numbers, so a change here has to be made
// there too.
constexpr int kSaturatedFat = 18;
constexpr int kTransFat = 21;

// Keeps the order in which names first appear. That order is printed, and FindPanelValueFaults
// also relies on it when it compares two lists of foods for equality.
void AddOnce(std::vector<std::string>& names, const std::string& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

std::string NameOf(CBaseFoodInterface& food)
{
    const std::string name = food.GetName();
    // Foods without a name all get this same text, so AddOnce folds them into one entry.
    return name.empty() ? "a food without a name" : name;
}

CNutrientFormatOption RequestOf(const CBaseFoodInterface& item)
{
    // The item's own amount is used, with cooked yield and losses applied.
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
    // The walk starts at depth 0. A recipe reached at depth 33 is named like a plain food and not
    // opened, which ends the walk for a recipe that contains itself.
    if (recipe == nullptr || recipe->GetFoodlistItemCount() == 0 || depth > kDeepestRecipe) {
        AddOnce(names, NameOf(food));
        return;
    }
    for (int i = 0; i < recipe->GetFoodlistItemCount(); ++i) {
        CFoodlistItem* item = recipe->GetFoodlistItem(i);
        // Items left out of the analysis are passed over, so their foods are never named as the
        // cause of a gap.
        if (item == nullptr || !item->IsIncludedInAnalysis())
            continue;
        CBaseFoodInterface* itemFood = item->GetFood();
        // Each item gets a fresh request, because its Incomplete flag is read after the call and
        // must speak for this item alone.
        CNutrientFormatOption request = RequestOf(*item);
        const double value = item->GetNutrientValue(nutrientKey, request);
        CFoodlist* sublist = item->GetFoodlist();
        const bool emptySublist = sublist != nullptr && sublist->GetFoodlistItemCount() == 0;
        // Without a food behind it the item cannot be followed further, so the item itself is
        // named when it has no value. A negative value means there is none.
        if (itemFood == nullptr) {
            if (value < 0)
                AddOnce(names, NameOf(*item));
        } else if (value < 0 && !emptySublist) {
            // As the recipe's sum counts it: an empty recipe lacks nothing.
            CollectLackingFoods(*itemFood, nutrientKey, names, depth + 1);
        } else if (value >= 0 && request.Incomplete) {
            // A value of 0 or more with the flag set is a sum over some of the foods only, so the
            // walk goes on to find those left out. A complete value ends the walk here and names
            // nobody.
            CollectLackingFoods(*itemFood, nutrientKey, names, depth + 1);
        }
    }
}

std::string Quoted(const std::vector<std::string>& texts)
{
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Three texts come out as "A", "B" and "C": a comma before the second, the word before the
        // last. Two texts get the word alone.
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
    // With neither name to be had, the line is still identified by its key, for example "nutrient
    // 1004".
    return name.empty() ? "nutrient " + std::to_string(nutrientKey) : name;
}

// A printed figure as a number: digits with at most one decimal point or
// comma (French and Spanish panels print "0,5 g"); a comma before three
// digits that end the figure separates thousands ("1,200 mg").
std::optional<double> PrintedNumber(const std::string& text)
{
    std::string figure;
    bool point = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            figure += c;
            continue;
        }
        // Counts the digits right after the comma to tell its two uses apart. In "1,200 mg" there
        // are three, so the comma is skipped and the figure becomes 1200. In "2,50" there are two,
        // so it goes on to the test below and is read as a decimal comma, giving 2.5.
        if (c == ',' && !point) {
            std::size_t digits = 0;
            while (at + 1 + digits < text.size() &&
                   std::isdigit(static_cast<unsigned char>(text[at + 1 + digits])) != 0)
                ++digits;
            if (digits == 3 && !figure.empty())
                continue;
        }
        // A point or comma is taken as the decimal sign only if a digit follows, so "5." reads as
        // 5. Once one has been taken, the next one ends the figure.
        if ((c == '.' || c == ',') && !point && at + 1 < text.size() &&
            std::isdigit(static_cast<unsigned char>(text[at + 1])) != 0) {
            point = true;
            figure += '.';
            continue;
        }
        // Any other character ends the figure, which drops the unit: "0.5 g" gives 0.5. A text
        // that starts with a letter leaves the figure empty and yields no number.
        break;
    }
    if (figure.empty() || figure == ".")
        return std::nullopt;
    return std::strtod(figure.c_str(), nullptr);
}

// The amount as printed, without its unit: a text that starts with a figure.
std::optional<double> PrintedAmount(const std::string& text)
{
    // Leading blanks are skipped, but a wording such as "<1 g" does not start with a figure and
    // gives no amount. The checks that compare amounts then pass over that line.
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::nullopt : PrintedNumber(text.substr(start));
}

// A %DV above 0 as printed: a figure above 0, or a "less than 1" wording.
bool PercentAboveZero(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return false;
    // These wordings are accepted before any number is read, since PrintedNumber finds none in a
    // text that starts with a sign or a letter. The comparison stops at the end of a shorter text.
    if (text[start] == '<' || text.compare(start, 4, "Less") == 0 || text.compare(start, 4, "less") == 0)
        return true;
    const std::optional<double> value = PrintedNumber(text.substr(start));
    return value.has_value() && *value > 0;
}

std::string FigureText(double value)
{
    char buffer[32];
    // This format drops trailing zeros and keeps six significant digits, so 50.0 is written as 50
    // and 2.4 stays 2.4.
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// A part and the whole it belongs to: the part as printed never exceeds it.
struct SPartOfWhole
{
    int part;
    int whole;
};

// Nutrient keys, the part first. The amounts are compared as bare numbers, so both keys of a pair
// need to be printed in the same unit. Key 1005 is listed under 0 as well as under 1004, so it is
// still checked when 1004 is not printed.
constexpr SPartOfWhole kPartsOfWholes[] = {
    {1004, 0}, {1005, 0}, {1005, 1004}, {18, 17}, {21, 17}, {6, 2}, {3, 2}, {4, 3}, {5, 3},
};

// The contradictions among the lines of one item, one sentence each.
std::vector<std::string> FindContradictions(CLabelInterface& label, const std::vector<int>& keys,
                                            int itemIndex)
{
    std::vector<std::string> sentences;
    struct SPrinted
    {
        std::string amount;
        std::string percentDV;
    };
    // Holds only the lines whose texts the label could give. The loops below look each key up here
    // and pass over the ones not found.
    std::map<int, SPrinted> printed;
    for (const int key : keys) {
        SPrinted line;
        if (!label.GetDeclaredNutrientTexts(key, itemIndex, line.amount, line.percentDV))
            continue;
        // The amount with its unit, as the line prints it.
        CLabelNutrientRow row;
        // A unit is added only after a figure, not after a wording, and not on calorie rows. The
        // later reading of the amount is not disturbed, because the number ends where the unit
        // begins: "5 g" and "5g" both read as 5.
        if (PrintedAmount(line.amount).has_value() && label.GetNutrientRow(row, key) &&
            !label.IsCalorieRow(key))
            line.amount += (label.GetCountry() == ulvo::kCountryCanada ? " " : "") + row.unitText;
        printed[key] = line;
    }
    const CLabelOptionStore* options = label.GetLabelOption();
    const bool supplement = ulvo::IsSupplementLabelType(label.GetLabelType());
    for (const int key : keys) {
        const auto found = printed.find(key);
        if (found == printed.end())
            continue;
        const std::optional<double> amount = PrintedAmount(found->second.amount);
        if (!amount.has_value())
            continue;
        const std::string line = "\"" + LineName(label, key) + "\" prints " + found->second.amount;
        // Canada gives saturated and trans fat one %DV, of the two together.
        const bool pairedPercent =
            label.GetCountry() == ulvo::kCountryCanada && (key == kSaturatedFat || key == kTransFat);
        // For example "0 g" beside "2". The line is then finished, so the same percentage is not
        // reported a second time by the recalculation below.
        if (*amount == 0 && !pairedPercent && PercentAboveZero(found->second.percentDV)) {
            sentences.push_back(line + " beside " + found->second.percentDV +
                                " %: an amount of 0 has no % Daily Value above 0");
            continue;
        }
        const std::optional<double> percent = PrintedNumber(found->second.percentDV);
        // Without options the value is -1, which fails the test for a value above 0 and so keeps
        // the division below from running.
        const double dailyValue = options != nullptr ? options->GetDailyValue(key) : -1;
        if (supplement && options != nullptr && options->IsVitaminMineralRow(key) && percent.has_value() &&
            dailyValue > 0) {
            // An amount of 45 with a daily value of 90 works out at 50, so a printed 48 is
            // reported. The amount used is the printed one, since a reader can only check the
            // panel against itself, and the comparison allows no tolerance.
            const double worked = labelrounding::Nearest(*amount / dailyValue * 100, 1);
            if (worked != *percent)
                sentences.push_back(line + " beside " + found->second.percentDV +
                                    " %: " + FigureText(*amount) + " of its daily value of " +
                                    FigureText(dailyValue) + " is " + FigureText(worked) + " %");
        }
    }
    // Both lines must be printed with a figure. Equal amounts pass; 3 g for key 18 beside 2.5 g
    // for key 17 is reported.
    for (const SPartOfWhole& pair : kPartsOfWholes) {
        const auto part = printed.find(pair.part);
        const auto whole = printed.find(pair.whole);
        if (part == printed.end() || whole == printed.end())
            continue;
        const std::optional<double> partAmount = PrintedAmount(part->second.amount);
        const std::optional<double> wholeAmount = PrintedAmount(whole->second.amount);
        if (partAmount.has_value() && wholeAmount.has_value() && *partAmount > *wholeAmount)
            sentences.push_back("\"" + LineName(label, pair.part) + "\" prints " + part->second.amount +
                                ", more than \"" + LineName(label, pair.whole) + "\" (" +
                                whole->second.amount + ") it is a part of");
    }
    return sentences;
}

std::string Sentence(const SPanelValueFault& fault, int shownItems)
{
    // For this kind the fault's text must already hold the bare contradiction, which is wrapped
    // here. The other kinds are phrased from the kind, lines, foods and item index, so those must
    // be complete before the call. The item is named, counted from 1, only when more than one is
    // shown.
    if (fault.kind == EPanelValue::Contradiction)
        return "The panel's lines contradict each other" +
               (shownItems > 1 ? " in item " + std::to_string(fault.itemIndex + 1) : std::string()) + ": " +
               fault.text;
    if (fault.kind == EPanelValue::NoNutrient)
        return "The panel declares no nutrient: it prints its title, serving lines and headings alone";
    if (fault.kind == EPanelValue::NoPercentDV) {
        std::string text = Quoted(fault.lines) + (fault.lines.size() == 1 ? " prints" : " print") + " \"" +
                           GetNoDataText() + "\" for its % Daily Value";
        if (shownItems > 1)
            text += " in item " + std::to_string(fault.itemIndex + 1);
        // The match with a list of exactly key 1 relies on the grouping in FindPanelValueFaults,
        // which starts a separate fault for that key instead of adding it to the lines of other
        // nutrients.
        return text + (fault.nutrientKeys == std::vector<int>{1}
                           ? ": the label gives no protein quality score to work it out from"
                           : ": the label's options give it none");
    }
    // Lines and foods take their singular or plural separately. One line and one food give: "Iron"
    // is printed without a value: "Flour" has no value of it.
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
    // Stays false when no shown item holds data; an empty panel is then not reported as declaring
    // no nutrient.
    bool someData = false;
    for (int i = 0; i < shown; ++i)
        if (CLabelItemInterface* item = label.GetLabelItem(i); item != nullptr && item->HasData())
            someData = true;
    // (A label without a recipe to show is said as that.)
    if (someData && panel.GetRoot() != nullptr && panel.GetPrintedValues().empty()) {
        // With nothing printed there is no line to trace to a food, so this fault is returned
        // alone.
        SPanelValueFault& fault = faults.emplace_back();
        fault.kind = EPanelValue::NoNutrient;
        fault.text = Sentence(fault, shown);
        return faults;
    }
    // Two passes over the same pairs put the lines without a value ahead of those with a partial
    // sum.
    for (const EPanelValue kind : {EPanelValue::Missing, EPanelValue::Incomplete}) {
        for (const auto& [nutrientKey, itemIndex] : panel.GetPrintedValues()) {
            CLabelItemInterface* item = label.GetLabelItem(itemIndex);
            // An item without its recipe is said as that, not line by line.
            if (item == nullptr || itemIndex >= shown || !item->HasData())
                continue;
            // A negative value is a missing one. The first pass keeps only these, the second only
            // values that are present but marked incomplete, so a pair is never reported under
            // both kinds.
            const bool missing = label.GetNutrientValue(nutrientKey, itemIndex) < 0;
            if (kind == EPanelValue::Missing
                    ? !missing
                    : missing || !label.IsNutrientValueIncomplete(nutrientKey, itemIndex))
                continue;
            std::vector<std::string> foods;
            CollectLackingFoods(*item->GetFood(), nutrientKey, foods, 0);
            // Lines of one item that lack the same foods become one sentence: two nutrients
            // missing from "Flour" alone are listed together. The lists must match in order too,
            // which holds for equal causes because the recipe is walked the same way each time.
            const auto same = std::find_if(faults.begin(), faults.end(), [&](const SPanelValueFault& fault) {
                return fault.kind == kind && fault.itemIndex == itemIndex && fault.foods == foods;
            });
            // The reference is used within this turn of the loop only, since a later emplace_back
            // may move the faults in memory.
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
        // Key 1 is grouped only with itself, because Sentence and PanelValueFaultsToMend give it a
        // different reason and different advice.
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
    // Phrased only now, when the grouping is complete, since the number of lines decides between
    // "is" and "are". It also has to run before the contradictions are added: their text is
    // wrapped by Sentence, and a second pass would put the opening words in twice.
    for (SPanelValueFault& fault : faults)
        fault.text = Sentence(fault, shown);
    // Lines whose figures cannot all be true, each said apart.
    for (int itemIndex = 0; itemIndex < shown; ++itemIndex) {
        CLabelItemInterface* item = label.GetLabelItem(itemIndex);
        if (item == nullptr || !item->HasData())
            continue;
        // Each key is taken once, in the panel's order, as a repeated key would repeat its
        // contradiction.
        std::vector<int> keys;
        for (const auto& [nutrientKey, printedItem] : panel.GetPrintedValues())
            if (printedItem == itemIndex && std::find(keys.begin(), keys.end(), nutrientKey) == keys.end())
                keys.push_back(nutrientKey);
        for (std::string& sentence : FindContradictions(label, keys, itemIndex)) {
            SPanelValueFault& fault = faults.emplace_back();
            fault.kind = EPanelValue::Contradiction;
            fault.itemIndex = itemIndex;
            // The bare sentence goes in first because Sentence reads it from the fault to build
            // the full text.
            fault.text = std::move(sentence);
            fault.text = Sentence(fault, shown);
        }
    }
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
    // The last branch serves the missing and the incomplete values, the two kinds that carry
    // foods, and the number of foods picks the singular or plural advice.
    for (const SPanelValueFault& fault : FindPanelValueFaults(label, panel))
        texts.push_back(
            fault.kind == EPanelValue::Contradiction
                ? fault.text + ". Check the foods' values and the label's rounding options, or print the "
                               "label as it is."
            : fault.kind == EPanelValue::NoNutrient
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
    // Caption faults alone are left to PanelCaptionsQuestion, which returns an empty text when
    // there are none either.
    if (valueFaults.empty())
        return PanelCaptionsQuestion(captionFaults, question);
    std::string text;
    if (!captionFaults.empty()) {
        // This heading repeats the one in PanelCaptionsQuestion word for word, so a change of
        // wording belongs in both places.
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
