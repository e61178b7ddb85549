#pragma once
// The label face of a label (CLabel) and of a recipe shown as a label (the
// label proxy): the one place where generators, label objects and dialogs ask
// for everything a label adds to a food. It owns the label's items and
// answers their nutrient values rounded and worded by the label's options, the
// displayed nutrient rows, the fixed texts in one or both label languages and
// typed access to every option. Apart from the items and the footnote box it keeps
// no state but what a panel being built notes: every option operation goes to the options object the
// implementing class holds, so the country classes decide the answers.
//
// Item indexes are positions in the item list; languages are 1 English,
// 2 French, 3 Spanish; values are per serving of the item, -1 when missing.

#include "labelmodel/label/LabelItem.h"
#include "labelmodel/label/LabelTextBuilder.h"
#include "labelmodel/layout/LabelNutrientRow.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/options/NutrientRowTable.h"
#include "settings/BarcodeData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CAuditHandler;
class CBaseFoodInterface;
class CFoodlist;
class CFoodlistItem;
class CLabelPageLayoutList;

class CLabelInterface
{
public:
    // Walk modes of GetNextRow.
    static constexpr int kAnyRow = 0;
    static constexpr int kShownRow = 1;

    CLabelInterface() = default;
    CLabelInterface(const CLabelInterface&) = delete;
    CLabelInterface& operator=(const CLabelInterface&) = delete;
    // The items are deleted by RemoveAllLabelItems or by the implementing
    // class; whatever is left is deleted here.
    virtual ~CLabelInterface();

    // ---- what the implementing class answers ----

    // Wraps a food held elsewhere in a new label item that stands for it
    // (the item does not own the food) and adds it; what AddLabelItem answers.
    virtual bool AddFoodItem(CBaseFoodInterface& food);
    // The label's own food object.
    virtual CBaseFoodInterface* GetFood() = 0;
    // A copy of the whole label, seen as its label face.
    virtual std::unique_ptr<CLabelInterface> CloneLabel() const = 0;
    // The label's options; null only for a label without options, on which
    // every forward below answers its default and changes nothing.
    virtual CLabelOptionStore* GetLabelOption() const = 0;
    // Replaces the options (the implementer owns the new one and deletes the old).
    virtual void SetLabelOption(CLabelOption* option) = 0;
    // A new random record key for every item.
    virtual void AssignNewItemKeys();
    // Null outside 0 to count - 1.
    virtual CLabelItemInterface* GetLabelItem(int index) const;
    // Deletes the item and takes it out of the list; an index outside the
    // list changes nothing.
    virtual void RemoveLabelItem(int index);
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    // The nutrition-facts panel's size in inches.
    virtual void SetPanelWidth(double inches) = 0;
    virtual double GetPanelWidth() const = 0;
    virtual void SetPanelHeight(double inches) = 0;
    virtual double GetPanelHeight() const = 0;
    virtual bool IsLabel() const = 0;
    virtual bool IsProxy() const = 0;
    virtual CLabelPageLayoutList* GetPageLayoutList() const = 0;
    // The options' answer; false without options.
    virtual bool IsNutrientExcluded(int nutrientKey) const;
    virtual CAuditHandler& GetAuditHandler() = 0;
    virtual void SetBarcodeData(const CBarcodeData& data) = 0;
    virtual CBarcodeData GetBarcodeData() const = 0;

    // ---- items ----

    int GetLabelItemCount() const { return static_cast<int>(m_items.size()); }
    // The items one panel shows: none without items; a dual label (type 6) at
    // most 2; an aggregate (types 5 and 9) all; every other type 1.
    int GetDisplayItemCount() const;
    // Appends the item; an item without a display order gets the item count
    // after the addition. False (the item is deleted) when the list cannot grow.
    bool AddLabelItem(std::unique_ptr<CLabelItemInterface> item);
    void RemoveAllLabelItems();
    // Replaces the items by clones of the other's items, in order.
    bool CopyLabelItemsFrom(const CLabelInterface& other);
    // Adds to the results the items of one item's recipe that refer to the
    // food of the key; answers the number of results.
    int FindFoodInItem(int foodKey, std::vector<CFoodlistItem*>& results, int itemIndex, bool firstOnly);
    // Every display item in turn with -1 (with firstOnly, until one gives a
    // match), else only the given item; answers the number of results.
    int FindFoodInItems(int foodKey, std::vector<CFoodlistItem*>& results, int itemIndex, bool firstOnly);
    // The first recipe item of the display items that refers to the food, or
    // null. When asked and that item is itself a recipe, the recipe comes out
    // too, its items sorted by gram weight (heaviest first).
    CFoodlistItem* FindIngredientByKey(int foodKey, CFoodlist** recipe = nullptr);
    // For each display item in order, the first item of its recipe that
    // refers to the food, or null.
    CFoodlistItem* FindFoodItem(const CBaseFoodInterface& food);
    // The label's food validates.
    bool IsFoodValid();

    // ---- nutrient values of one serving of an item ----

    // The item's value of the nutrient for its amount, yield percent and
    // losses applied; the options may compute it instead (Mexican energy).
    double GetNutrientValue(int nutrientKey, int itemIndex);
    // GetNutrientValue rounded by the options.
    double GetRoundedNutrientValue(int nutrientKey, int itemIndex);
    void FormatNutrient(int nutrientKey, int itemIndex, std::string& amountText, std::string& percentDVText,
                        bool flag = false, const std::string* marker = nullptr);
    void FormatNutrientValue(int nutrientKey, double value, std::string& amountText,
                             std::string& percentDVText);
    // What the panel prints for a nutrient of an item: the amount and %DV
    // texts of the line it declares the nutrient on (Mexico prints one
    // carbohydrate line), as FormatNutrient gives them, the amount left
    // empty where the line gives the %DV alone (vitamins and minerals of a
    // nutrition facts panel) and the %DV where the line has none. False, with
    // empty texts, when the label shows no line for the nutrient.
    bool GetDeclaredNutrientTexts(int nutrientKey, int itemIndex, std::string& amountText,
                                  std::string& percentDVText);
    // The decimal places a supplement panel gives an amount outside the
    // label rounding (0 to 4).
    int GetSupplementDecimals() const;
    // A supplement panel's amount of a vitamin or mineral, or of a nutrient
    // without a table row: a decimal text written again, rounded by the
    // options, with the supplement decimals; a vitamin or mineral with at
    // least its level of significance and the figures that make the amount
    // agree with its %DV (never "0" above 0); other texts unchanged.
    void ApplySupplementDecimals(int nutrientKey, int itemIndex, std::string& amountText);
    // The combined saturated and trans fat line: with option 500 from the
    // unrounded item values, else from the two rounded values.
    void FormatSatPlusTransFat(int itemIndex, std::string& percentDVText);
    void FormatCaloriesFromSatPlusTrans(int itemIndex, std::string& amountText, std::string& percentDVText);
    double GetItemSatPlusTransFat(int itemIndex);
    double GetItemCaloriesFromSatPlusTrans(int itemIndex);
    // Whether the item's value of the nutrient is a sum that left out an
    // included food without the value (the foodlist's incomplete flag); false
    // for a missing value and for one the options compute (Mexican energy).
    bool IsNutrientValueIncomplete(int nutrientKey, int itemIndex);
    // While noting, every amount FormatNutrient or FormatSatPlusTransFat
    // gives for an item is noted (nutrient key, item index), each once in the
    // order given: a panel being built notes the lines it prints. Stopping
    // answers the notes and clears them.
    void StartNotingFormattedValues();
    std::vector<std::pair<int, int>> StopNotingFormattedValues();
    // Notes a value a panel prints that it words itself (a supplement's
    // other ingredient).
    void NoteFormattedValue(int nutrientKey, int itemIndex);
    // While noting, a %DV the panel prints as the no-data text because the
    // options give it none (protein without its quality score) is noted
    // too; stopping the notes of values answers these as well.
    void NoteNoDataPercentDV(int nutrientKey, int itemIndex);
    std::vector<std::pair<int, int>> TakeNoDataPercentDVs() { return std::exchange(m_noDataPercents, {}); }
    // The item's serving weight as the label prints it; the no-data text when
    // the item's food is there but its serving weight cannot be worked out;
    // empty without the item.
    std::string FormatItemGramWeight(int itemIndex, bool inParentheses);
    // A serving text followed by the label's gram weight: a weight the user
    // typed at the end of the text ("1 muffin (69g)") gives way to the
    // label's, so that the serving never shows two weights. Either may be
    // empty.
    static std::string JoinServingAndGramWeight(const std::string& serving, const std::string& grams);
    // Judged on item 0's rounded value; saturated and trans fat as a pair in
    // Canada, alone in the United States, never elsewhere.
    bool IsInsignificant(int nutrientKey);
    double GetDailyValue(int nutrientKey) const;

    // ---- displayed nutrient rows ----

    int GetDisplayedRowCount() const;
    bool GetDisplayedRowAt(CLabelNutrientRow& row, int index) const;
    bool GetNutrientRow(CLabelNutrientRow& row, int nutrientKey) const;
    void ResetNutrientRowCursor();
    bool GetNextDisplayedRowWithFlag(CLabelNutrientRow& row, int flag);
    // The next row with the flag (0 any) that the options do not exclude and,
    // in mode 1, that IsNutrientRowShown accepts; mode 0 takes every such row,
    // any other mode none. False at the end.
    bool GetNextRow(CLabelNutrientRow& row, int mode, int flag);
    bool GetNextCalorieRow(CLabelNutrientRow& row, int mode)
    {
        return GetNextRow(row, mode, kRowFlagCalorieGroup);
    }
    bool GetNextNutrientRow(CLabelNutrientRow& row, int mode)
    {
        return GetNextRow(row, mode, kRowFlagNutrientGroup);
    }
    bool GetNextVitaminMineralRow(CLabelNutrientRow& row, int mode)
    {
        return GetNextRow(row, mode, kRowFlagVitaminMineralGroup);
    }
    // Exactly the rows the country's panel prints: none that its options say
    // the panel never prints (PrintsRow); always-declared rows; rows the
    // options cannot show are not; the simplified format, and a country that
    // leaves insignificant rows out, show only significant nutrients.
    bool IsNutrientRowShown(int nutrientKey);
    // Lists every displayed, not excluded, showable nutrient that is insignificant.
    void UpdateInsignificantNutrients();
    int GetInsignificantNutrientCount() const;
    int GetInsignificantNutrientAt(int index) const;
    void ClearInsignificantNutrients();
    void AddInsignificantNutrient(int nutrientKey);
    // The shown nutrient rows split into one column (fewer than 7 rows) or
    // two; indented rows at the head of the second column move to the first.
    void GetNutrientRowsInColumns(std::vector<CLabelNutrientRow>& rows, int& columnCount,
                                  int& firstColumnRows);
    void RebuildNutrientRows();
    // Rows of the options' static table.
    bool GetNutrientTableRow(SNutrientRow& row, int nutrientKey) const;
    bool GetNutrientRowAt(SNutrientRow& row, int position) const;
    int GetNutrientRowDepth(int nutrientKey) const;
    bool IsMandatoryNutrient(int nutrientKey) const;
    bool IsCalorieRow(int nutrientKey) const;
    bool IsVitaminMineralRow(int nutrientKey) const;
    bool IsAlwaysDeclaredRow(int nutrientKey) const;
    bool IsVoluntaryRow(int nutrientKey) const;
    bool IsVoluntaryNutrient(int nutrientKey) const;
    void SetVoluntaryNutrient(int nutrientKey, bool on);
    bool DisplaysPercentDV(int nutrientKey) const;
    bool CanShowNutrient(int nutrientKey) const;
    bool ShowsProteinPercentDV() const;

    // ---- label texts ----

    // Primary language, and for a bilingual label " / " and the secondary.
    std::string GetNutritionFactsHeading() const;
    std::string GetSupplementFactsHeading() const;
    std::string GetAmountPerServingHeading(bool abbreviated) const;
    std::string GetPercentDailyValueHeading(bool abbreviated) const;
    // One language each.
    std::string GetNutritionFactsText(int language) const;
    std::string GetSupplementFactsText(int language) const;
    std::string GetServingSizeText(int language) const;
    std::string GetServingsPerContainerText(int language) const;
    std::string GetAmountPerServingText(int language, bool abbreviated) const;
    std::string GetPercentDailyValueText(int language, bool abbreviated) const;
    std::string GetDailyValueAbbreviationText(int language) const;
    std::string GetAmountInText(int language) const;
    std::string GetAndText(int language) const;
    std::string GetPercentDailyValuesFootnoteText(int language, bool plural, bool shortForm) const;
    std::string GetDailyValueBasisFootnoteText(int language, bool shortForm, bool secondShortForm) const;
    std::string GetAbbreviatedDailyValueFootnoteText(int language) const;
    std::string GetNotASignificantSourceOfProteinText(int language) const;
    // "DV", "VQ", "VD" by language.
    std::string GetDailyValueAbbreviation(int language) const;
    std::string GetDailyValueNotEstablishedText(int language) const;
    std::string BuildNotASignificantSourceText(int language) const;
    std::string GetBilingualNotASignificantSourceOfProteinText() const;
    // The protein's %DV gives way to the "not a significant source of
    // protein" text: the label shows protein %DV, the protein quality is low
    // and option 3015 is set.
    bool UsesProteinQualityFootnote() const;
    bool HasLinearSeparator(bool flag) const;
    CLabelTextBuilder BuildServingSizeText(int itemIndex);
    std::string BuildServingsPerContainerText(int itemIndex);
    // The fixed serving-size wording, " " and the label's own text.
    std::string GetServingSizeLine(int language) const;
    CLabelTextBuilder GetBilingualServingSizeLine() const;
    // The item's serving-size text and, unless the item hides it, " " and its
    // gram weight in parentheses.
    std::string GetItemServingSizeText(int language, int itemIndex);
    // The secondary part only when its text is not empty.
    CLabelTextBuilder GetBilingualItemServingSizeText(int itemIndex);
    // Empty when option 503 hides the line.
    std::string GetServingsPerContainerLine(int language) const;
    CLabelTextBuilder GetBilingualServingsPerContainerLine() const;
    CLabelTextBuilder GetItemHeading(int itemIndex) const;
    // The secondary part only when its text is not empty.
    CLabelTextBuilder GetBilingualItemServingsPerContainerText(int itemIndex) const;
    // The label's own texts by language.
    std::string GetServingSize(int language) const;
    void SetServingSize(const std::string& text, int language);
    std::string GetServingsPerContainer(int language) const;
    void SetServingsPerContainer(const std::string& text, int language);
    std::string GetAlternateHeading(int language) const;
    void SetAlternateHeading(const std::string& text, int language);
    // The string option's text; when empty, the dual-recommendation heading of
    // the option's enumeration.
    std::string GetHeadingText(int stringOption) const;
    // -1 outside 3025 to 3032; 1021 for 3026 and 3030 to 3032; else 1020.
    static int GetHeadingEnumOption(int stringOption);
    static std::string GetDualRecommendationHeading(int value);

    // ---- options ----

    // Country 0 United States, 1 Canada, 3 Mexico. A change of either makes
    // new options of the right class from the current ones.
    void SetCountryAndLabelType(int country, int labelType);
    // The United States Nutrition Facts kind the label had when it last
    // became Supplement Facts (0 when it never did), kept with its options,
    // so that the way back gives that kind again.
    int GetNutritionFactsKindLeft() const;
    int GetCountry() const;
    int GetLabelType() const;

    std::int32_t GetEnumOption(int optionKey) const;
    void SetEnumOption(int optionKey, std::int32_t value);
    std::int32_t GetRoundingOption(int optionKey) const;
    void SetRoundingOption(int optionKey, std::int32_t value);
    std::int32_t GetIntegerOption(int optionKey) const;
    void SetIntegerOption(int optionKey, std::int32_t value);
    double GetDoubleOption(int optionKey) const;
    void SetDoubleOption(int optionKey, double value);
    bool GetBooleanOption(int optionKey) const;
    void SetBooleanOption(int optionKey, bool value);
    std::string GetStringOption(int optionKey) const;
    void SetStringOption(int optionKey, const std::string& value);

    int GetPrimaryLanguage() const;
    int GetSecondaryLanguage() const;
    // which: 1 primary, 2 secondary.
    int GetLanguage(int which, int country) const;
    void SetLanguage(int language, int which, int country);

    std::int32_t GetLabelElementType() const;
    void SetLabelElementType(std::int32_t type);
    std::int32_t GetStyleFormat() const;
    void SetStyleFormat(std::int32_t format);
    void SetElementTypeAndStyleFormat(std::int32_t elementType, std::int32_t styleFormat);
    double GetSpacingWidth() const;
    void SetSpacingWidth(double inches);
    double GetWrapTextPercent() const;
    void SetWrapTextPercent(double share);
    double GetFirstColumnPercent() const;
    void SetFirstColumnPercent(double share);
    double GetNutritionFactsAreaPercent() const;
    void SetNutritionFactsAreaPercent(double share);
    bool GetProgramCalculatesLabelSize() const;
    void SetProgramCalculatesLabelSize(bool on);
    std::int32_t GetFootnoteOrientation() const;
    void SetFootnoteOrientation(std::int32_t orientation);
    bool ShowsFullFootnote() const;

    bool GetHideGramWeight() const;
    void SetHideGramWeight(bool on);
    bool GetCalcPercentDVFromRaw() const;
    void SetCalcPercentDVFromRaw(bool on);
    bool GetUseAbbreviations() const;
    void SetUseAbbreviations(bool on);
    bool GetHideServingsPerContainer() const;
    void SetHideServingsPerContainer(bool on);
    bool GetVitMinPercentInColumn() const;
    void SetVitMinPercentInColumn(bool on);
    bool IsBilingual() const;
    void SetBilingual(bool on);
    bool GetShowStandardFootnote() const;
    void SetShowStandardFootnote(bool show);
    bool GetHideVitsACCalciumIron() const;
    void SetHideVitsACCalciumIron(bool on);
    bool GetHideInsignificantFootnote() const;
    void SetHideInsignificantFootnote(bool on);
    bool GetHide449Footnote() const;
    void SetHide449Footnote(bool on);
    bool GetNoBoldingLinear() const;
    void SetNoBoldingLinear(bool on);
    void SetShowProteinPercentDV(bool on);
    bool GetOption3014() const;
    void SetOption3014(bool on);
    bool GetOption3019() const;
    void SetOption3019(bool on);
    bool GetOption6000() const;
    void SetOption6000(bool on);
    bool GetOption6003() const;
    void SetOption6003(bool on);

    // Run-time marks of panel generation.
    bool GetMarkerFlag() const;
    void SetMarkerFlag(bool on);
    bool GetSecondMarkerFlag() const;
    void SetSecondMarkerFlag(bool on);

    // ---- the footnote box ----

    // Width (with two margins) and height in layout units of the full
    // footnote the last generation attached; 0 when it attached none.
    std::int32_t GetFootnoteBoxWidth() const { return m_footnoteBoxWidth; }
    void SetFootnoteBoxWidth(std::int32_t width) { m_footnoteBoxWidth = width; }
    std::int32_t GetFootnoteBoxHeight() const { return m_footnoteBoxHeight; }
    void SetFootnoteBoxHeight(std::int32_t height) { m_footnoteBoxHeight = height; }

private:
    // The item's food as a recipe, or null.
    CFoodlist* ItemRecipe(int itemIndex) const;

    std::vector<std::unique_ptr<CLabelItemInterface>> m_items;
    bool m_noting = false;
    std::vector<std::pair<int, int>> m_formatted;
    std::vector<std::pair<int, int>> m_noDataPercents;
    std::int32_t m_footnoteBoxWidth = 0;
    std::int32_t m_footnoteBoxHeight = 0;
};
