/*
 * Turns the elements of a supplement panel into rows and texts: names, amounts with units, and the
 * ingredient lists of blends. BuildSupplementAmountText chooses the route by the element's type: a
 * blend's amount comes from the weight of its food in the label's items, a standard nutrient's
 * from the label's own formatter, and an other ingredient's from the raw nutrient value. A blend's
 * recipe is found through its food key. Along the weight route -1 stands for a food that was not
 * found, and the text functions turn it into an empty string.
 */
#include "labelgen/supplement/SupplementTexts.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/services/ApplicationServices.h"
#include "foundation/text/DisplayText.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/NutrientFormatOption.h"
#include "labelgen/core/CompositeLabel.h"
#include "labelmodel/label/LabelInterface.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "refdata/lookups/NutrientMap.h"
#include "refdata/records/BasicNutrientList.h"

#include <vector>

namespace {

constexpr int kGramMeasure = 8;
constexpr int kServingMeasure = 31;
constexpr int kWholeItemMeasure = 99;
// Yield percent and moisture and fat losses applied; stored values, else the
// sum of the items.
constexpr int kWeightFlags = 6;
constexpr int kValueSource = 1;

int SupplementDecimals(const CLabelInterface& label)
{
    return label.GetSupplementDecimals();
}

std::string DecimalText(double value, int decimals)
{
    return FormatNutrientValueText(value, decimals, false);
}

} // namespace

// ---- the displayed row of an element ----------------------------------------

CLabelNutrientRow CCompositeLabel::BuildSupplementRow(const CSupplementElement& element)
{
    CLabelNutrientRow row;
    // The type flag alone decides the static casts below, so it has to agree with the element's
    // real class.
    const int type = element.GetSupplementTypeFlag();
    const int key = element.GetItemKey().GetNutrientKey();
    row.nutrientKey = key;
    if (type == kSupplementBlend || type == kSupplementBlendItem) {
        std::string name;
        if (type == kSupplementBlend) {
            const auto& blend = static_cast<const CSupplementBlend&>(element);
            // A name stored on the element wins; the label's ingredient is looked up only when
            // there is none.
            name = blend.GetBlendNameOverride();
            if (name.empty() && m_label != nullptr) {
                if (CFoodlistItem* item = m_label->FindIngredientByKey(key))
                    name = item->GetDisplayName();
            }
        } else {
            const auto& ingredient = static_cast<const CSupplementBlendItem&>(element);
            name = ingredient.GetBlendNameOverride();
            CFoodlist* recipe = nullptr;
            // An item knows only the key of its blend, so the blend's recipe is fetched first and
            // then searched for the entry with the item's own key. If either step fails the name
            // stays empty.
            if (name.empty() && m_label != nullptr &&
                m_label->FindIngredientByKey(ingredient.GetBlendKey(), &recipe) && recipe != nullptr) {
                for (int i = 0; i < recipe->GetFoodlistItemCount(); ++i) {
                    CFoodlistItem* item = recipe->GetFoodlistItem(i);
                    if (item != nullptr && item->GetFoodlistItemKey() == key) {
                        // The first entry with the key gives the name, should the recipe hold the
                        // food more than once.
                        name = item->GetName();
                        break;
                    }
                }
            }
        }
        row.SetName(1, name);
        row.fontWeight = 500;
        // A blend stands at the margin and its items one level in.
        row.SetIndentLevel(type == kSupplementBlend ? 0 : 1);
        row.unitText.clear();
        return row;
    }
    // The label's own row is preferred; the nutrient table is the fallback for a nutrient the
    // label has no row for.
    if (m_label != nullptr && m_label->GetNutrientRow(row, key))
        return row;
    const CNutrientInfo info = vdk::GetNutrientInfo(key);
    // Starts from a fresh row, so that nothing the failed lookup may have written into it is
    // carried over.
    row = CLabelNutrientRow();
    row.nutrientKey = key;
    row.SetName(1, info.GetName());
    row.fontWeight = 500;
    row.unitText = info.GetUnitOfMeasure();
    if (type == kSupplementLegacyOther)
        row.SetIndentLevel(static_cast<const CSupplementLegacyNutrientOther&>(element).GetIndentLevel());
    return row;
}

// ---- weights ----------------------------------------------------------------

double GetSupplementServingRatio(CLabelInterface& label, int itemIndex)
{
    CLabelItemInterface* item = label.GetLabelItem(itemIndex);
    CFoodlist* recipe = item != nullptr ? item->GetFoodlist() : nullptr;
    // Without a recipe there is nothing to scale by, and a ratio of 1 leaves weights as they are.
    if (recipe == nullptr)
        return 1.0;
    CNutrientFormatOption serving(1.0, kServingMeasure, kWeightFlags, kValueSource);
    CNutrientFormatOption whole(1.0, kWholeItemMeasure, kWeightFlags, kValueSource);
    const double servingWeight = recipe->GetWeight(serving);
    const double wholeWeight = recipe->GetWeight(whole);
    // A serving of 30 g from a whole of 300 g gives 0.1. Both weights must be positive, which also
    // rules out a division by zero; otherwise the ratio is 1.
    if (servingWeight > 0 && wholeWeight > 0)
        return servingWeight / wholeWeight;
    return 1.0;
}

double GetIngredientWeightPerServing(CLabelInterface& label, int foodKey, int itemIndex)
{
    std::vector<CFoodlistItem*> entries;
    // Distinct from 0, which means that the food was found but has no positive weight.
    if (label.FindFoodInItems(foodKey, entries, itemIndex, false) == 0)
        return -1;
    double grams = 0;
    // A food that occurs several times is added up, and entries without a positive weight are
    // passed over: 200, 100 and -1 make 300, and with a ratio of 0.1 the answer is 30 g.
    for (CFoodlistItem* entry : entries) {
        CNutrientFormatOption own(entry->GetAmount(), kWeightFlags, kValueSource);
        const double weight = entry->GetNutrientValue(CBasicNutrientList::kGramWeightKey, own);
        if (weight > 0)
            grams += weight;
    }
    return grams * GetSupplementServingRatio(label, itemIndex);
}

// ---- amount texts -----------------------------------------------------------

std::string FormatIngredientAmount(CLabelInterface& label, const CSupplementElement& element, int itemIndex,
                                   bool blankBeforeUnit)
{
    const double grams =
        GetIngredientWeightPerServing(label, element.GetItemKey().GetNutrientKey(), itemIndex);
    // The exact comparison works because -1 is returned as a literal, while a computed weight is a
    // sum of positive values times a positive ratio and so cannot be negative.
    if (grams == -1)
        return std::string();
    const int decimals = SupplementDecimals(label);
    double amount = grams;
    // Grams are the starting point; amount and measure are replaced only together, so the number
    // and its unit always match.
    CMeasureInfo measure = GetApplicationServices().GetMeasureInfo(kGramMeasure);
    const int unitKey = element.GetUnitOfMeasureOverride();
    const CMeasureInfo target = GetApplicationServices().GetMeasureInfo(unitKey);
    if (target.IsValid()) {
        const double converted = CMeasuredQuantity(grams, kGramMeasure).ConvertTo(unitKey);
        // A result of 0 or less for a weight that is not zero counts as a failed conversion and
        // the grams stay. With milligrams chosen, 0.5 g becomes 500; a weight of 0 is accepted as
        // 0 in the chosen unit.
        if (converted > 0 || grams == 0) {
            amount = converted;
            measure = target;
        }
    }
    std::string text = DecimalText(amount, decimals);
    if (!measure.GetAbbreviatedName().empty()) {
        if (blankBeforeUnit)
            text += " ";
        text += measure.GetAbbreviatedName();
    }
    return text;
}

std::string FormatOtherIngredientAmount(CLabelInterface& label, const CSupplementElement& element,
                                        int itemIndex)
{
    const int type = element.GetSupplementTypeFlag();
    if (type != kSupplementOther && type != kSupplementLegacyOther)
        return std::string();
    const int key = element.GetItemKey().GetNutrientKey();
    label.NoteFormattedValue(key, itemIndex);
    double value = label.GetNutrientValue(key, itemIndex);
    // Values of -1 and below mean that there is no amount to show; 0 is formatted like any other
    // value.
    if (value <= -1)
        return std::string();
    const CNutrientInfo info = vdk::GetNutrientInfo(key);
    CMeasureInfo unitMeasure;
    // A unit counts only if the lookup succeeds and its key is not 0.
    const bool hasUnitMeasure = info.GetUnitMeasure(unitMeasure) && unitMeasure.GetKey() != 0;
    std::string unit;
    // The order of the cases matters. A user-created nutrient keeps its own unit, and the
    // element's unit override is not read, when its measure is of type 2 or 3 or when it has no
    // measure. The override is considered only for what remains.
    if (info.IsUserCreated() && hasUnitMeasure &&
        (unitMeasure.GetType() == 2 || unitMeasure.GetType() == 3)) {
        unit = unitMeasure.GetAbbreviatedName();
    } else if (info.IsUserCreated() && !hasUnitMeasure) {
        unit = info.GetUnitOfMeasure();
    } else {
        const int targetKey = element.GetUnitOfMeasureOverride();
        const CMeasureInfo target = GetApplicationServices().GetMeasureInfo(targetKey);
        if (hasUnitMeasure && target.IsValid()) {
            const double converted = CMeasuredQuantity(value, unitMeasure.GetKey()).ConvertTo(targetKey);
            if (converted > 0 || value == 0)
                value = converted;
            unit = target.GetAbbreviatedName();
        } else if (target.IsValid()) {
            unit = target.GetAbbreviatedName();
        } else {
            unit = info.GetUnitOfMeasure();
        }
    }
    std::string text = DecimalText(value, SupplementDecimals(label));
    // An empty unit adds nothing, so the text does not end in a blank.
    if (!unit.empty())
        text += " " + unit;
    return text;
}

bool HasSupplementAmount(CLabelInterface& label, const CSupplementElement& element, int itemIndex)
{
    const CSupplementItemKey& key = element.GetItemKey();
    // An amount of 0 counts as present in both tests below; the -1 for a food that was not found
    // does not. Elements that are neither nutrients nor blends have no amount.
    if (key.IsNutrient())
        return label.GetNutrientValue(key.GetNutrientKey(), itemIndex) >= 0;
    if (element.GetSupplementTypeFlag() == kSupplementBlend)
        return GetIngredientWeightPerServing(label, key.GetNutrientKey(), itemIndex) >= 0;
    return false;
}

void FormatSupplementNutrient(CLabelInterface& label, const CSupplementElement& element, int itemIndex,
                              std::string& amountText, std::string& percentDVText)
{
    label.FormatNutrient(element.GetItemKey().GetNutrientKey(), itemIndex, amountText, percentDVText,
                         label.GetUseAbbreviations(), nullptr);
    // Works on the text that FormatNutrient has just filled, so the two calls cannot change
    // places.
    label.ApplySupplementDecimals(element.GetItemKey().GetNutrientKey(), itemIndex, amountText);
}

std::string BuildSupplementAmountText(CLabelInterface& label, const CSupplementElement& element,
                                      int itemIndex, const std::string& unitText, std::string& percentDVText,
                                      bool blankBeforeUnit)
{
    // Only the standard case fills the percentage; cleared here, it cannot keep the value of an
    // earlier element in the other cases.
    percentDVText.clear();
    switch (element.GetSupplementTypeFlag()) {
    case kSupplementBlendItem:
        return std::string();
    case kSupplementBlend:
        return FormatIngredientAmount(label, element, itemIndex, blankBeforeUnit);
    case kSupplementStandard: {
        std::string amount;
        FormatSupplementNutrient(label, element, itemIndex, amount, percentDVText);
        // Calorie rows and no-data texts stay without a unit. Otherwise "25" with the unit "mg"
        // becomes "25 mg", or "25mg" when no blank is wanted.
        if (!label.IsCalorieRow(element.GetItemKey().GetNutrientKey()) && !CGenerator::IsNoDataText(amount)) {
            if (blankBeforeUnit)
                amount += " ";
            amount += unitText;
        }
        return amount;
    }
    case kSupplementOther:
    case kSupplementLegacyOther:
        // The unit handed in is not used here, nor is the blank option: the function finds its own
        // unit and puts a blank before it.
        return FormatOtherIngredientAmount(label, element, itemIndex);
    default:
        return std::string();
    }
}

std::string BuildSupplementAmountTextFor(CLabelInterface& label, const CSupplementElement& element,
                                         int itemIndex, const SSupplementUnit& unit,
                                         std::string& percentDVText)
{
    return BuildSupplementAmountText(label, element, itemIndex, unit.unitText, percentDVText,
                                     unit.blankBeforeUnit);
}

// ---- blends -----------------------------------------------------------------

CFoodlist* FindBlendRecipe(CLabelInterface& label, const CSupplementBlend& blend)
{
    CFoodlist* recipe = nullptr;
    // The recipe comes back through the second argument and can still be null when the ingredient
    // is found, so callers must test the answer.
    if (label.FindIngredientByKey(blend.GetBlendFoodKey(), &recipe) == nullptr)
        return nullptr;
    return recipe;
}

std::string BuildBlendIngredientList(CLabelInterface& label, const CSupplementBlend& blend)
{
    CFoodlist* recipe = FindBlendRecipe(label, blend);
    if (recipe == nullptr)
        return std::string();
    std::string list;
    for (int i = 0; i < recipe->GetFoodlistItemCount(); ++i) {
        const CFoodlistItem* item = recipe->GetFoodlistItem(i);
        if (item == nullptr)
            continue;
        // Null when the blend has no stored item for this entry; the entry is listed all the same,
        // under its food's name.
        const CSupplementBlendItem* stored = blend.FindBlendItem(item->GetFoodlistItemKey());
        std::string name = stored != nullptr ? stored->GetBlendNameOverride() : std::string();
        // The stored name comes first, then the food's common name, then the food's name; the
        // entry's own name is used only when it has no food.
        if (name.empty()) {
            const CBaseFoodInterface* food = item->GetFood();
            name = food != nullptr ? food->GetCommonName() : std::string();
            if (name.empty())
                name = food != nullptr ? food->GetName() : item->GetName();
        }
        // The comma goes before each name but the first, and a description follows its own name:
        // "Ginseng" described as "(root)", then "Ginger", gives "Ginseng (root), Ginger".
        if (!list.empty())
            list += ", ";
        list += name;
        if (stored != nullptr && !stored->GetDescriptionText().empty())
            list += " " + stored->GetDescriptionText();
    }
    return list;
}

std::string GetBlendLinearText(CLabelInterface& label, const CSupplementBlend& blend)
{
    // A stored text replaces the whole list, descriptions included, and the recipe is then not
    // looked at.
    return blend.GetLinearTextOverride().empty() ? BuildBlendIngredientList(label, blend)
                                                 : blend.GetLinearTextOverride();
}

int AddMissingSupplementBlendItems(CLabelInterface& label)
{
    CLabelOptionStore* options = label.GetLabelOption();
    if (options == nullptr)
        return 0;
    int added = 0;
    CSupplementNutrientArray& elements = options->GetSupplementElementArray();
    for (int i = 0; i < elements.GetCount(); ++i) {
        // Elements of other classes give null here and are passed over.
        auto* blend = dynamic_cast<CSupplementBlend*>(elements.GetAt(i));
        if (blend == nullptr)
            continue;
        // A blend whose recipe cannot be found is left unchanged. The counts are summed over the
        // blends: one that gains 3 items and one that gains none answer 3.
        if (CFoodlist* recipe = FindBlendRecipe(label, *blend))
            added += blend->AddMissingBlendItems(*recipe);
    }
    return added;
}
