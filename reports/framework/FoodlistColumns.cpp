/*
 * Turns foodlist items into report cells. A column's fill asks its CreateItemProperties for a
 * short-lived cell object, reads text and row colours from it, and stores the item's key as item
 * data on the record item. The check-box columns share a helper that writes an empty text instead
 * and then set the box from the item. Captions, colours, date format and name choice come from the
 * report preferences at the moment of the call, so nothing here caches a setting.
 * CreateFoodlistDisplayColumn at the end maps a display-column number to a new column object.
 */
#include "reports/framework/FoodlistColumns.h"

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItem.h"
#include "foundation/text/DateText.h"
#include "foundation/text/DisplayText.h"
#include "settings/DisplayColsInfo.h"
#include "settings/Preferences.h"

#include <memory>

namespace {

// An amount with this measure key leaves both the quantity and the measure cell empty, so the two
// methods must keep testing the same value.
constexpr int kWholeItemMeasure = 99;
constexpr int kNoAdjustments = CNutrientFormatOption::kPlain;
// Both flags go together wherever a yield-adjusted weight is needed: in the yield weight cell and
// in both weights GetPercent compares.
constexpr int kYieldAndLosses =
    CNutrientFormatOption::kApplyCookedYield | CNutrientFormatOption::kApplyLosses;
// Used as a nutrient key, so a weight in grams comes through the same GetNutrientValue lookup as a
// nutrient would.
constexpr int kGramWeightKey = 1001;

// Zero and negative codes mean there is no code and give an empty cell: 0 becomes "", 1234 becomes
// "1234".
std::string DecimalText(int code)
{
    return code > 0 ? std::to_string(code) : std::string();
}

std::string NumberText(double value)
{
    return FormatNumberText(value, -1, false);
}

// The flags decide which weight comes back for the item's own amount: kNoAdjustments for the total
// weight column, kYieldAndLosses for the yield weight column.
double ItemGrams(CFoodlistItem& item, int flags)
{
    CNutrientFormatOption request(item.GetAmount(), flags, CNutrientFormatOption::kStoredElseComputed);
    return item.GetNutrientValue(kGramWeightKey, request);
}

// Items with a code of 1 or more get an empty date cell; the other items show the date in the
// user's format. The caller has already fetched the date by then, so the test affects the text and
// not the lookup.
std::string DateTextOfUserItem(const CFoodlistItem& item, const SYSTEMTIME& date)
{
    if (item.GetUlvoCode() >= 1) {
        return {};
    }
    return FormatDate(date, ReportPreferences().GetDateFormat());
}

} // namespace

// ---------------------------------------------------------------- row colours

ReportColor CFoodlistColumnItemProperties::GetTextColor() const
{
    const CPreferences& preferences = ReportPreferences();
    // This test comes before the key and type are read. An item without data gets black text here
    // and kNotLoadedBackColor in GetBackColor, whatever its kind.
    if (!m_item.HasData()) {
        return kReportBlack;
    }
    // The limit itself belongs to the user: key 1,999,999 is shipped, 2,000,000 is the user's own.
    // The distinction matters for ingredients and recipes; meals and intakes have one colour each.
    const bool shipped = m_item.GetItemKey().GetKey() < kFirstUserItemKey;
    switch (m_item.GetItemDataType()) {
    case kItemTypeIngredient:
        return shipped ? preferences.UlvoIngredientTextColor : preferences.UserIngredientTextColor;
    case kItemTypeRecipe:
        return shipped ? preferences.UlvoRecipeTextColor : preferences.UserRecipeTextColor;
    case kItemTypeMeal:
        return preferences.MealTextColor;
    case kItemTypeIntake:
        return preferences.IntakeTextColor;
    // Types without a case, such as kItemTypeMenuPlan, end up black here and white in
    // GetBackColor. A new coloured type needs a case in both switches.
    default:
        return kReportBlack;
    }
}

ReportColor CFoodlistColumnItemProperties::GetBackColor() const
{
    const CPreferences& preferences = ReportPreferences();
    if (!m_item.HasData()) {
        return kNotLoadedBackColor;
    }
    const bool shipped = m_item.GetItemKey().GetKey() < kFirstUserItemKey;
    switch (m_item.GetItemDataType()) {
    case kItemTypeIngredient:
        return shipped ? preferences.UlvoIngredientBackgroundColor
                       : preferences.UserIngredientBackgroundColor;
    case kItemTypeRecipe:
        return shipped ? preferences.UlvoRecipeBackgroundColor : preferences.UserRecipeBackgroundColor;
    case kItemTypeMeal:
        return preferences.MealBackgroundColor;
    case kItemTypeIntake:
        return preferences.IntakeBackgroundColor;
    default:
        return kReportWhite;
    }
}

void CFoodlistColumnProperties::FillRecordItem(CFoodlistItem& item, CXTPReportRecordItemText* recordItem,
                                               bool keepCaptions)
{
    // CreateItemProperties hands over ownership, so the cell is freed when this call ends. It
    // holds a reference to the item, which must stay alive until then.
    std::unique_ptr<CFoodlistColumnItemProperties> cell(CreateItemProperties(item));
    // Without a cell the record item is left as it was, with no item data set either.
    if (!cell) {
        return;
    }
    ApplyItemProperties(recordItem, *cell, keepCaptions);
    recordItem->SetItemData(item.GetFoodlistItemKey());
}

// ---------------------------------------------------------------- entry columns

std::string CFoodlistEntryColumnProperties::GetCaption() const
{
    // The entry number is first turned into a string id by the primary display columns, and that
    // id selects the caption; GetWidth looks up the width by the same id.
    return GetEntryCaption(ReportPreferences().GetPrimaryDisplayCols().GetColumnStringId(m_entry));
}

int CFoodlistEntryColumnProperties::GetWidth() const
{
    return GetEntryWidth(ReportPreferences().GetPrimaryDisplayCols().GetColumnStringId(m_entry));
}

std::string CFoodlistItemNameColumnItemProperties::GetText() const
{
    return GetFoodlistItem().GetDisplayName(ReportPreferences().UseCommonName ? 1 : 0);
}

std::string CFoodlistItemQuantityColumnItemProperties::GetText() const
{
    if (GetFoodlistItem().GetAmountMeasureKey() == kWholeItemMeasure) {
        return {};
    }
    // What the user typed stays as typed; a computed quantity (an item
    // scaled to a serving) is written with the user's decimals, trimmed.
    const CQuantity quantity = GetFoodlistItem().GetAmountQuantity();
    return quantity.HasText() ? quantity.GetText() : FormatNumberText(quantity.GetValue(), -1, true);
}

std::string CFoodlistItemMeasureColumnItemProperties::GetText() const
{
    const int measure = GetFoodlistItem().GetAmountMeasureKey();
    return measure == kWholeItemMeasure ? std::string() : GetMeasureName(measure);
}

std::string CFoodlistItemCommonNameColumnItemProperties::GetText() const
{
    return GetFoodlistItem().GetCommonName();
}

std::string CFoodlistItemUlvoCodeColumnItemProperties::GetText() const
{
    return DecimalText(GetFoodlistItem().GetUlvoCode());
}

std::string CFoodlistItemUserCodeColumnItemProperties::GetText() const
{
    return GetFoodlistItem().GetUserCode();
}

std::string CFoodlistItemTotalWeightColumnItemProperties::GetText() const
{
    // The plain weight of the amount, without cooked yield or losses; compare the yield weight
    // cell, which asks for both.
    return NumberText(ItemGrams(GetFoodlistItem(), kNoAdjustments));
}

std::string CFoodlistItemYieldWeightColumnItemProperties::GetText() const
{
    return NumberText(ItemGrams(GetFoodlistItem(), kYieldAndLosses));
}

std::string CFoodlistItemCommentsColumnItemProperties::GetText() const
{
    return GetFoodlistItem().GetNote();
}

std::string CFoodlistItemUSDACodeColumnItemProperties::GetText() const
{
    return DecimalText(GetFoodlistItem().GetUSDACode());
}

std::string CFoodlistItemCostColumnItemProperties::GetText() const
{
    return NumberText(GetFoodlistItem().CalculateCost());
}

std::string CFoodlistItemProductColumnItemProperties::GetText() const
{
    return GetFoodlistItem().GetProductName();
}

std::string CFoodlistItemSupplierColumnItemProperties::GetText() const
{
    return GetFoodlistItem().GetSupplierName();
}

std::string CFoodlistItemCreateDateColumnItemProperties::GetText() const
{
    // The date is read from the item on each query, and DateTextOfUserItem then decides whether it
    // is shown.
    return DateTextOfUserItem(GetFoodlistItem(), GetFoodlistItem().GetCreateDate(true));
}

std::string CFoodlistItemModifyDateColumnItemProperties::GetText() const
{
    return DateTextOfUserItem(GetFoodlistItem(), GetFoodlistItem().GetModifyDate(true));
}

// ---------------------------------------------------------------- percent weight

double CFoodlistItemPercentWeightColumnItemProperties::GetPercent() const
{
    // The food may be null, and it may have no foodlist; both cases lead to the -1 that marks an
    // unknown share.
    CFoodlist* foodlist = m_food != nullptr ? m_food->GetFoodlist() : nullptr;
    if (foodlist == nullptr) {
        return -1;
    }
    // The food's loss fraction reduces the item's weight when the food has yield adjustments;
    // otherwise the factor is 1.
    const double loss = m_food->HasYieldAdjustments() ? foodlist->GetWeightLossFraction() : 0.0;
    const double total = foodlist->GetTotalWeight(kYieldAndLosses);
    // With an item weight of 50, a loss fraction of 0.2 and a total of 200, the weight becomes 40
    // and the share 40 / 200 * 100 = 20 percent.
    const double weight = GetFoodlistItem().GetAmountWeight(kYieldAndLosses) * (1.0 - loss);
    // The test on the total also prevents a division by zero. A weight of 0 is a valid share of 0,
    // while a negative weight counts as unknown.
    return total > 0 && weight >= 0 ? weight / total * 100.0 : -1;
}

std::string CFoodlistItemPercentWeightColumnItemProperties::GetText() const
{
    // An unknown share is not singled out here: the -1 goes to FormatNumberText like any other
    // value.
    return NumberText(GetPercent());
}

// ---------------------------------------------------------------- languages

namespace {

// Languages count from 1 and the array from 0, so 2 with "Name" gives "French Name". The range
// test must stay ahead of the array access, and its upper limit must follow the length of the
// array.
std::string LanguageCaption(int language, const char* what)
{
    static const char* const names[] = {"Alternate", "French", "Spanish"};
    if (language < 1 || language > 3) {
        return "Language not supported";
    }
    return std::string(names[language - 1]) + " " + what;
}

} // namespace

std::string CFoodlistItemLanguageNameColumnProperties::GetCaption() const
{
    return LanguageCaption(m_language, "Name");
}

std::string CFoodlistItemLanguageTextColumnProperties::GetCaption() const
{
    return LanguageCaption(m_language, "Text");
}

std::string CFoodlistItemLanguageNameColumnItemProperties::GetText() const
{
    std::string name;
    // The name comes back through the first argument, so the string starts empty and is returned
    // as the call leaves it.
    GetFoodlistItem().GetIngredientStatementName(name, false, m_language);
    return name;
}

std::string CFoodlistItemLanguageTextColumnItemProperties::GetText() const
{
    const CPreferences& preferences = ReportPreferences();
    std::string text;
    // Both settings are compared with 1, so any other stored value counts as off.
    GetFoodlistItem().GetIngredientStatementText(text, m_language,
                                                 preferences.IngredientStmtForceUpperCase == 1,
                                                 preferences.IngredientStmtLessThan2Pct == 1, false, false);
    return text;
}

// ---------------------------------------------------------------- special fills

void CIngredientStmtItemNameColumnProperties::FillRecordItem(CFoodlistItem& item,
                                                             CXTPReportRecordItemText* recordItem, bool)
{
    // The caller's keepCaptions is ignored and false passed on, so the name is written even when
    // the other cells of a refill keep theirs.
    CFoodlistColumnProperties::FillRecordItem(item, recordItem, false);
    if (item.IsFoodlist()) {
        // Styles count from 1 and icons from 0: style 1 shows icon 0, and style 0 gives -1. Rows
        // that are no foodlist keep whatever icon index they had.
        recordItem->SetIconIndex(item.GetIngredientStatementStyle() - 1);
    }
}

namespace {

// Steps shared by the check-box fills: an empty text in the row colours and
// the item's own key as item data.
void FillCheckBoxCell(IFoodlistColumnProperties& column, CFoodlistItem& item,
                      CXTPReportRecordItemText* recordItem)
{
    // The cell supplies the colours alone; its text is not asked for. Should there be no cell, the
    // text is still cleared and the item data still set, unlike in the base class's fill.
    std::unique_ptr<CFoodlistColumnItemProperties> cell(column.CreateItemProperties(item));
    recordItem->SetValue(QString());
    if (cell) {
        recordItem->SetTextColor(ToQColor(cell->GetTextColor()));
        recordItem->SetBackgroundColor(ToQColor(cell->GetBackColor()));
    }
    recordItem->SetItemData(item.GetFoodlistItemKey());
}

} // namespace

void CFoodlistItemCheckBoxColumnProperties::FillRecordItem(CFoodlistItem& item,
                                                           CXTPReportRecordItemText* recordItem, bool)
{
    FillCheckBoxCell(*this, item, recordItem);
    // HasCheckBox and IsChecked are virtual, so a derived column changes the rule without
    // repeating the fill. IsChecked is not asked for a row without a box, and such a row is
    // explicitly unticked, which matters when a record item is filled again.
    const bool has = HasCheckBox(item);
    recordItem->HasCheckbox(has);
    recordItem->SetChecked(has && IsChecked(item));
}

bool CIntakeItemCheckBoxColumnProperties::HasCheckBox(CFoodlistItem& item) const
{
    return item.GetItemDataType() == kItemTypeIntake;
}

bool CIntakeItemCheckBoxColumnProperties::IsChecked(CFoodlistItem& item) const
{
    return item.IsIncludedInAnalysis();
}

void CAllergenStmtFoodlistItemCheckBoxColumnProperties::FillRecordItem(CFoodlistItem& item,
                                                                       CXTPReportRecordItemText* recordItem,
                                                                       bool)
{
    FillCheckBoxCell(*this, item, recordItem);
    // HasData is tested first, so the group flag of an item without data is not read; its box
    // appears unticked.
    const bool checked = item.HasData() && item.GetGroupFlag(m_groupKey);
    recordItem->SetAlignment(toolkit::kAlignIconCenter);
    recordItem->SetEditable(true);
    // Every row gets a box here, whatever its type, in contrast to the intake column.
    recordItem->HasCheckbox(true);
    recordItem->SetChecked(checked);
}

// The column is allocated with new and nothing here keeps it, so the caller has to delete it. The
// food is used by the percent weight column alone, which stores the pointer without owning it.
CFoodlistColumnProperties* CreateFoodlistDisplayColumn(int entry, CBaseFoodInterface* reportFood)
{
    switch (entry) {
    case kFoodlistColumnItemName:
        return new CFoodlistItemNameColumnProperties;
    case kFoodlistColumnQuantity:
        return new CFoodlistItemQuantityColumnProperties;
    case kFoodlistColumnMeasure:
        return new CFoodlistItemMeasureColumnProperties;
    case kFoodlistColumnCommonName:
        return new CFoodlistItemCommonNameColumnProperties;
    case kFoodlistColumnUlvoCode:
        return new CFoodlistItemUlvoCodeColumnProperties;
    case kFoodlistColumnUserCode:
        return new CFoodlistItemUserCodeColumnProperties;
    case kFoodlistColumnPercentWeight:
        return new CFoodlistItemPercentWeightColumnProperties(reportFood);
    case kFoodlistColumnTotalWeight:
        return new CFoodlistItemTotalWeightColumnProperties;
    case kFoodlistColumnYieldWeight:
        return new CFoodlistItemYieldWeightColumnProperties;
    case kFoodlistColumnComments:
        return new CFoodlistItemCommentsColumnProperties;
    case kFoodlistColumnGovCode:
        return new CFoodlistItemUSDACodeColumnProperties;
    case kFoodlistColumnCost:
        return new CFoodlistItemCostColumnProperties;
    case kFoodlistColumnProduct:
        return new CFoodlistItemProductColumnProperties;
    case kFoodlistColumnSupplier:
        return new CFoodlistItemSupplierColumnProperties;
    case kFoodlistColumnCreateDate:
        return new CFoodlistItemCreateDateColumnProperties;
    case kFoodlistColumnModifyDate:
        return new CFoodlistItemModifyDateColumnProperties;
    case kFoodlistColumnAlternateName:
    case kFoodlistColumnFrenchName:
    case kFoodlistColumnSpanishName:
        // Name and text entries alternate from 16 on, so names lie two apart: Alternate 16, French
        // 18, Spanish 20. For Spanish, (20 - 16) / 2 + 1 = 3. Reordering these enum entries would
        // break the formula.
        return new CFoodlistItemLanguageNameColumnProperties((entry - kFoodlistColumnAlternateName) / 2 + 1);
    case kFoodlistColumnAlternateText:
    case kFoodlistColumnFrenchText:
    case kFoodlistColumnSpanishText:
        // The same step of two, counted from the first text entry: French text is 19, and (19 -
        // 17) / 2 + 1 = 2.
        return new CFoodlistItemLanguageTextColumnProperties((entry - kFoodlistColumnAlternateText) / 2 + 1);
    // A number outside the list gives null, which the caller must test before using the column.
    default:
        return nullptr;
    }
}
