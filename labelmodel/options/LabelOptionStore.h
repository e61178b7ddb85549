#pragma once
// Every setting of one label: the typed option values of all rule sets, the
// voluntary nutrients the user added, a comment per nutrient, the per-language
// user texts, the displayed nutrient rows built from the label's nutrient-row
// table and the working state of panel generation. One concrete class exists
// per country and label type (CreateLabelOption).
//
// Options are reached by key through typed accessors: each accepts exactly the
// keys of its data type, routes them to their rule set, ignores other keys on
// setting and answers its own default for them on reading. Getters never
// change the store; stored values that need normalising (a stored style
// format 2) are normalised once, by NormalizeStoredOptions after loading.

#include "foodmodel/LabelOption.h"
#include "foundation/types/LongVector.h"
#include "labelmodel/label/LabelTextBuilder.h"
#include "labelmodel/layout/LabelNutrientRow.h"
#include "labelmodel/options/LabelOptionValue.h"
#include "labelmodel/options/MultiLingual.h"
#include "labelmodel/options/NutrientRowTable.h"
#include "labelmodel/options/SelectedOption.h"
#include "labelmodel/supplement/SupplementNutrientArray.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Option keys the store reads with limits or defaults of its own.
enum ELabelOptionKey
{
    kOptCalcPercentDVFromRaw = 500,
    kOptHideGramWeight = 501,
    kOptUseAbbreviations = 502,
    kOptHideServingsPerContainer = 503,
    kOptVitMinPercentInColumn = 504,
    kOptBilingual = 505,
    kOptProgramCalculatesLabelSize = 506,
    kOptSpacingWidth = 507,
    kOptWrapTextPercent = 508,
    kOptFirstColPercent = 509,
    kOptNutrFactsAreaPercent = 510,
    kOptLabelElementType = 511,
    kOptStyleFormat = 512,
    kOptStandardFootnoteHidden = 516,
    kOptAllergenPrefixLowerCase = 517,
    kOptAdditionalAllergenPrefixLowerCase = 518,
    kOptIncludeRecipeNameIngredientStmt = 519,
    kOptProteinQualityScore = 3000,
    kOptProteinScorePER = 3001,
    kOptHideVitsACCalciumIron = 3002,
    kOptHideInsignificantFootnote = 3004,
    kOptHide449Footnote = 3006,
    kOptNoBoldingLinear = 3007,
    kOptShowProteinPercentDV = 3008,
    kOptFootnoteOrientation = 3011,
    kOptUSPrimaryLanguage = 3012,
    kOptUSSecondaryLanguage = 3013,
    kOptInfantRules = 3016,
    kOptSupplementDecimalPlaces = 3017,
    kOptTitleSize = 3036,
    kOptCanadaPrimaryLanguage = 6001,
    kOptCanadaSecondaryLanguage = 6002,
    kOptMexicoPrimaryLanguage = 9000,
    kOptMexicoSecondaryLanguage = 9001,
};

// The data type (1 to 6) of an option key the store accepts; 0 for any other
// key (513 and 514 among them: country and label type are not option values).
int GetStoreOptionDataType(int optionKey);

class CBaseFoodInterface;
// The languages the food's label prints, as the label view and the label
// tool judge them: its first language, and its second when it is
// bilingual; English when the food has no label options. A statement
// window or a report shows more, but a language the label does not print
// is no fault of it.
std::vector<int> LabelPrintedLanguages(const CBaseFoodInterface& food);
class CPreferences;
// The languages a report prints the food's statements in, in the label's
// order: those its label prints; for a food without label options,
// English, then French and Spanish as the settings show them.
std::vector<int> ReportedStatementLanguages(const CBaseFoodInterface& food, const CPreferences& preferences);

class CLabelInterface;

// A rounded nutrient: the amount and %DV as numbers (-1 when missing; an
// amount of -6 marks a vitamin or mineral whose %DV gives way to the marker)
// and the texts a panel prints for them.
struct SRoundedNutrient
{
    double rounded = -1;
    double percentDV = -1;
    std::string amountText;
    std::string percentDVText;
};

// The rounded amount of a vitamin or mineral whose %DV is replaced by a marker.
constexpr double kMarkedVitaminAmount = -6;

class CLabelOptionStore : public CLabelOption
{
public:
    CLabelOptionStore();
    ~CLabelOptionStore() override;

    // "**" for kind 1, "*" for every other kind.
    virtual std::string GetFootnoteSymbol(int kind) const;
    virtual bool IsNutrientExcluded(int nutrientKey) const;
    virtual bool CanShowNutrient(int nutrientKey) const;
    // Copies the options, comments, voluntary nutrients, supplement
    // elements, texts, cursor and marker flags of any option class, then
    // rebuilds the displayed rows from this class's table.
    virtual void CopyFrom(const CLabelOptionStore& other);
    virtual int GetNutrientRowTableType() const = 0;
    virtual int GetLabelType() const = 0;
    // Rebuilds the displayed rows from the table: mandatory rows and the
    // voluntary nutrients, in table order.
    virtual void BuildNutrientRows();
    virtual int GetPrimaryLanguage() const = 0;
    virtual int GetSecondaryLanguage() const = 0;
    virtual bool EncloseGramWeightInParentheses() const = 0;
    virtual bool HasLinearSeparator(bool flag) const = 0;
    virtual bool ShowsProteinPercentDV() const { return GetBooleanOption(kOptShowProteinPercentDV); }
    virtual bool IsBilingual() const { return GetBooleanOption(kOptBilingual); }
    virtual bool UsesInfantRules() const { return GetBooleanOption(kOptInfantRules); }
    // Style format -1 stands for the label's own; simplified (1) is supported
    // for element types 0 to 2, nothing else is.
    virtual bool SupportsFormat(int styleFormat) const;
    virtual void InitSupplementElements() {}
    // Every option set, language record and supplement element valid.
    bool IsValid() const override;

    // ---- the rules of the country ----

    // Whether the panel shows the nutrient's %DV at all.
    virtual bool ShowsPercentDV(int nutrientKey) const = 0;
    virtual void SetShowsPercentDV(int nutrientKey, bool show) = 0;
    // The nutrient's table row has a daily value above 0.
    virtual bool HasDailyValue(int nutrientKey) const { return GetDailyValue(nutrientKey) > 0; }
    virtual bool DisplaysPercentDV(int nutrientKey) const
    {
        return HasDailyValue(nutrientKey) && ShowsPercentDV(nutrientKey);
    }
    // The amount of one serving (negative: missing) rounded and worded by the
    // country's rules, with its %DV.
    virtual void RoundNutrient(int nutrientKey, double amount, double& rounded, double& percentDV,
                               std::string& amountText, std::string& percentDVText) const = 0;
    SRoundedNutrient RoundNutrient(int nutrientKey, double amount) const;
    // RoundNutrient, then the marker (when given) in place of the %DV of a
    // vitamin or mineral that shows one; the flag is read by no country yet.
    virtual void FormatNutrient(double amount, int nutrientKey, std::string& amountText,
                                std::string& percentDVText, bool flag, const std::string* marker) = 0;
    // May replace an item's value of a nutrient by one computed from the
    // label's other values of the item; answers whether it did.
    virtual bool CalculateEnergy(CLabelInterface& label, int nutrientKey, int itemIndex, double& value) const;
    // The same from an item's unrounded amounts as amountOf reads them (the
    // reports' rows, which are no label's items).
    virtual bool CalculateEnergyFrom(int nutrientKey, const std::function<double(int)>& amountOf,
                                     double& value) const;
    // The nutrient whose line the panel prints for the nutrient: itself,
    // unless the country declares it on another one's line (Mexico prints
    // one carbohydrate line).
    virtual int GetDeclaredNutrientKey(int nutrientKey) const { return nutrientKey; }
    // Whether the panel prints an amount on the nutrient's line: a nutrition
    // facts panel gives vitamins and minerals by their %DV alone.
    virtual bool PrintsNutrientAmount(int nutrientKey) const { return !IsVitaminMineralRow(nutrientKey); }
    // Whether the country's panel prints the displayed row at all: a row
    // kept for the panel's own sums or for a group the panel shows only on
    // some labels is displayed but not printed.
    virtual bool PrintsRow(int /*nutrientKey*/) const { return true; }
    // Whether the panel leaves the row out when the nutrient is
    // insignificant, whatever the label's style format.
    virtual bool LeavesOutInsignificantRow(int /*nutrientKey*/) const { return false; }
    // The nutrient as the label declares it for an item whose unrounded
    // amounts amountOf reads: the declared nutrient's amount, computed where
    // the country computes it (CalculateEnergyFrom), rounded and worded.
    SRoundedNutrient RoundDeclaredNutrient(int nutrientKey, const std::function<double(int)>& amountOf) const;
    // The combined saturated and trans fat line (Canada).
    virtual void FormatSatPlusTransFat(double amount, std::string& percentDVText) = 0;
    virtual void FormatCaloriesFromSatPlusTrans(double amount, std::string& amountText,
                                                std::string& percentDVText) = 0;
    // The full footnote stands beside the facts.
    virtual bool ShowsFullFootnote() const = 0;
    virtual bool IsInsignificant(double value, int nutrientKey) const = 0;
    // Each value judged alone; Canada judges saturated and trans fat together.
    virtual bool IsInsignificantPair(double value, int nutrientKey, double secondValue,
                                     int secondNutrientKey) const;
    // The serving weight as the label prints it; empty for a missing weight.
    // The United States and Mexico step it alike: below 2 g to 0.1 g, up to
    // 5 g to 0.5 g, above to 1 g, "g" appended; Canada has steps of its own.
    virtual std::string FormatGramWeight(double grams, bool inParentheses) const;
    // Option 510 when the full footnote stands beside the facts and the
    // option lies in 0.2 to 1, else 1.
    virtual double GetNutritionFactsAreaPercent() const;
    virtual double GetFirstColumnPercent() const = 0;
    virtual bool IsProteinQualityLow() const = 0;
    virtual bool GetOption3038() const = 0;
    virtual void SetOption3038(bool on) = 0;

    // Fixed label texts by language (1 English, 2 French, 3 Spanish).
    virtual std::string GetNutritionFactsText(int language) const = 0;
    virtual std::string GetSupplementFactsText(int language) const = 0;
    virtual std::string GetServingSizeText(int language) const = 0;
    virtual std::string GetServingsPerContainerText(int language) const = 0;
    virtual std::string GetAmountPerServingText(int language, bool abbreviated) const = 0;
    virtual std::string GetPercentDailyValueText(int language, bool abbreviated) const = 0;
    virtual std::string GetDailyValueAbbreviationText(int language) const = 0;
    // English, French and Spanish alike in the United States and Mexico;
    // Canada prints no Spanish.
    virtual std::string GetAmountInText(int language) const;
    virtual std::string GetAndText(int language) const = 0;
    // The less-than-2-percent footnote.
    virtual std::string GetPercentDailyValuesFootnoteText(int language, bool plural,
                                                          bool shortForm) const = 0;
    // The calorie-diet footnote.
    virtual std::string GetDailyValueBasisFootnoteText(int language, bool shortForm,
                                                       bool secondShortForm) const = 0;
    virtual std::string GetAbbreviatedDailyValueFootnoteText(int language) const = 0;
    virtual std::string GetNotASignificantSourceText(int language) const = 0;
    virtual std::string GetNotASignificantSourceOfProteinText(int language) const = 0;
    // "% Daily Value", or the display-rule text of the value of option 1024.
    std::string GetPercentDailyValueWording() const;

    // ---- composed texts (LabelOptionTexts.cpp) ----
    // The bilingual forms: the text of the primary language and, for a
    // bilingual label, " / " and the text of the secondary language.
    std::string GetBilingualNutritionFactsText() const;
    std::string GetBilingualSupplementFactsText() const;
    std::string GetBilingualAmountPerServingText(bool abbreviated) const;
    std::string GetBilingualPercentDailyValueText(bool abbreviated) const;
    std::string GetBilingualNotASignificantSourceOfProteinText() const;
    // The serving-size line of an item of the label (a negative index counts
    // as 0): the fixed wording, the label's text (else the item's) and the
    // item's gram weight, for each language of the label; the break position
    // lies before the " / " that leads into the secondary language.
    CLabelTextBuilder BuildServingSizeText(CLabelInterface& label, int itemIndex) const;
    // The servings-per-container line of the label (index -1) or of an item;
    // the secondary language follows " // ".
    std::string BuildServingsPerContainerText(CLabelInterface& label, int itemIndex) const;
    // "DV", "VQ", "VD" for languages 1 to 3.
    static std::string GetDailyValueAbbreviation(int language);
    // The lead-in of the added-nutrients sentence of dual panels.
    static std::string GetContributesAdditionalText(int language);
    // Empty unless the display rules know the value of option 1024.
    std::string GetDailyValueNotEstablishedText(int language) const;
    // The "not a significant source of ..." sentence of the insignificant
    // nutrients that have a displayed row and are not always declared; empty
    // when there is none.
    std::string BuildNotASignificantSourceText(int language) const;

    // Loading and saving the option rows of a recipe or label (its key). A
    // load fills a freshly made object of the stored kind: from the older
    // wide row when the key has one, else from the selected-option rows; then
    // the voluntary nutrients, the texts, the comments and the supplement
    // elements. A save replaces
    // every row of the key by the object's state in one transaction (the
    // wide row is removed for good). Both answer 0, or 1 with the cause and
    // the step's name appended to the error text; neither throws.
    int LoadFromDB(_ConnectionPtr connection, long itemKey, std::string& error) override;
    int SaveToDB(_ConnectionPtr connection, long itemKey, std::string& error) override;
    // The steps, each 0 or 1 as above. The thin load drops every set first, so
    // that options without a row read their getter defaults; the wide load
    // writes the row's columns through the named setters over the new
    // object's display defaults.
    int LoadFromDB_Thin(_ConnectionPtr connection, long itemKey, std::string& error);
    int LoadFromDB_Fat(_ConnectionPtr connection, long itemKey, std::string& error);
    // Rows 513 (country) and 514 (label type) first, then every value of
    // every set, in order.
    int SaveToDBThin(_ConnectionPtr connection, long itemKey, std::string& error);
    int LoadNutrientOption(_ConnectionPtr connection, long itemKey, std::string& error);
    int SaveVoluntaryNutrient(_ConnectionPtr connection, long itemKey, std::string& error);
    int LoadNutrientComment(_ConnectionPtr connection, long itemKey, std::string& error);
    int SaveNutrientComment(_ConnectionPtr connection, long itemKey, std::string& error);
    // Applies what a stored value implies, once after loading: a stored style
    // format 2 hides the standard footnote, turns option 3019 on and becomes 0.
    void NormalizeStoredOptions();

    // Generic typed access. The rule set of a new value's set is filled with
    // that rule set's display defaults first. A value the value factory
    // refuses is not stored.
    void SetOptionValue(int ruleKey, int optionKey, int dataType, const CLOTypedValue& value);
    // False, destination untouched, when the set or the value is missing or
    // the destination holds another type.
    bool GetOptionValue(int ruleKey, int optionKey, CLOTypedValue& destination) const;

    std::int32_t GetEnumerationOption(int optionKey) const;
    void SetEnumerationOption(int optionKey, std::int32_t value);
    std::int32_t GetRoundingOption(int optionKey) const;
    void SetRoundingOption(int optionKey, std::int32_t value);
    double GetDoubleOption(int optionKey) const;
    void SetDoubleOption(int optionKey, double value);
    bool GetBooleanOption(int optionKey) const;
    void SetBooleanOption(int optionKey, bool value);
    // With the limits of 511, 512, 3011, 3017 and 3036 and the language
    // defaults when absent.
    std::int32_t GetIntegerOption(int optionKey) const;
    void SetIntegerOption(int optionKey, std::int32_t value);
    // At most 200 characters are read.
    std::string GetStringOption(int optionKey) const;
    void SetStringOption(int optionKey, const std::string& value);

    // Named accessors.
    bool GetCalcPercentDVFromRaw() const { return GetBooleanOption(kOptCalcPercentDVFromRaw); }
    void SetCalcPercentDVFromRaw(bool on) { SetBooleanOption(kOptCalcPercentDVFromRaw, on); }
    bool GetHideGramWeight() const { return GetBooleanOption(kOptHideGramWeight); }
    void SetHideGramWeight(bool on) { SetBooleanOption(kOptHideGramWeight, on); }
    bool GetUseAbbreviations() const { return GetBooleanOption(kOptUseAbbreviations); }
    void SetUseAbbreviations(bool on) { SetBooleanOption(kOptUseAbbreviations, on); }
    bool GetHideServingsPerContainer() const { return GetBooleanOption(kOptHideServingsPerContainer); }
    void SetHideServingsPerContainer(bool on) { SetBooleanOption(kOptHideServingsPerContainer, on); }
    bool GetVitMinPercentInColumn() const { return GetBooleanOption(kOptVitMinPercentInColumn); }
    void SetVitMinPercentInColumn(bool on) { SetBooleanOption(kOptVitMinPercentInColumn, on); }
    void SetBilingual(bool on) { SetBooleanOption(kOptBilingual, on); }
    bool GetProgramCalculatesLabelSize() const { return GetBooleanOption(kOptProgramCalculatesLabelSize); }
    void SetProgramCalculatesLabelSize(bool on) { SetBooleanOption(kOptProgramCalculatesLabelSize, on); }
    // The panel width in inches: 2.0 when negative or absent.
    double GetSpacingWidth() const;
    void SetSpacingWidth(double inches) { SetDoubleOption(kOptSpacingWidth, inches); }
    // 1.0 outside 0.49 to 1.0; setting limits to that range.
    double GetWrapTextPercent() const;
    void SetWrapTextPercent(double share);
    // Limited to 0.2 to 1.0 on reading and setting.
    double GetFirstColPercent() const;
    void SetFirstColPercent(double share);
    // A share outside 0.2 to 1.0 is stored as 1.0.
    void SetNutrFactsAreaPercent(double share);
    // 0 standard, 1 tabular, 2 linear.
    std::int32_t GetLabelElementType() const override { return GetIntegerOption(kOptLabelElementType); }
    // Below 0 or above 3 stores 0; 3 leaves the stored value.
    void SetLabelElementType(std::int32_t type);
    // 0 full, 1 simplified.
    std::int32_t GetStyleFormat() const { return GetIntegerOption(kOptStyleFormat); }
    // Outside 0 to 2 stores 0; 2 hides the standard footnote, turns option
    // 3019 on and stores 0.
    void SetStyleFormat(std::int32_t format);
    void SetElementTypeAndStyleFormat(std::int32_t elementType, std::int32_t styleFormat);
    // Option 516 holds the negation.
    bool GetShowStandardFootnote() const { return !GetBooleanOption(kOptStandardFootnoteHidden); }
    void SetShowStandardFootnote(bool show) { SetBooleanOption(kOptStandardFootnoteHidden, !show); }
    bool GetAllergenPrefixLowerCase() const override { return GetBooleanOption(kOptAllergenPrefixLowerCase); }
    void SetAllergenPrefixLowerCase(bool on) { SetBooleanOption(kOptAllergenPrefixLowerCase, on); }
    bool GetAdditionalAllergenPrefixLowerCase() const override
    {
        return GetBooleanOption(kOptAdditionalAllergenPrefixLowerCase);
    }
    void SetAdditionalAllergenPrefixLowerCase(bool on)
    {
        SetBooleanOption(kOptAdditionalAllergenPrefixLowerCase, on);
    }
    // "Recipe Name in Ingredient Statement": the statement starts with the
    // recipe's name.
    bool GetIncludeRecipeNameIngredientStmt() const
    {
        return GetBooleanOption(kOptIncludeRecipeNameIngredientStmt);
    }
    void SetIncludeRecipeNameIngredientStmt(bool on)
    {
        SetBooleanOption(kOptIncludeRecipeNameIngredientStmt, on);
    }
    // A fraction; -1.0 when absent.
    double GetProteinQualityScore() const { return GetDoubleOption(kOptProteinQualityScore); }
    void SetProteinQualityScore(double score) { SetDoubleOption(kOptProteinQualityScore, score); }
    double GetProteinScorePER() const { return GetDoubleOption(kOptProteinScorePER); }
    void SetProteinScorePER(double score) { SetDoubleOption(kOptProteinScorePER, score); }
    bool GetHideVitsACCalciumIron() const { return GetBooleanOption(kOptHideVitsACCalciumIron); }
    void SetHideVitsACCalciumIron(bool on) { SetBooleanOption(kOptHideVitsACCalciumIron, on); }
    bool GetHideInsignificantFootnote() const { return GetBooleanOption(kOptHideInsignificantFootnote); }
    void SetHideInsignificantFootnote(bool on) { SetBooleanOption(kOptHideInsignificantFootnote, on); }
    bool GetHide449Footnote() const { return GetBooleanOption(kOptHide449Footnote); }
    void SetHide449Footnote(bool on) { SetBooleanOption(kOptHide449Footnote, on); }
    bool GetNoBoldingLinear() const { return GetBooleanOption(kOptNoBoldingLinear); }
    void SetNoBoldingLinear(bool on) { SetBooleanOption(kOptNoBoldingLinear, on); }
    void SetShowProteinPercentDV(bool on) { SetBooleanOption(kOptShowProteinPercentDV, on); }
    bool GetOption3009() const { return GetBooleanOption(3009); }
    void SetOption3009(bool on) { SetBooleanOption(3009, on); }
    void SetOption3010(bool on) { SetBooleanOption(3010, on); }
    // 1 to 3; 1 when absent or out of range.
    std::int32_t GetFootnoteOrientation() const { return GetIntegerOption(kOptFootnoteOrientation); }
    // Outside 1 to 3 stores 1.
    void SetFootnoteOrientation(std::int32_t orientation);
    // Stores any value.
    void SetFootnoteOrientationValue(std::int32_t orientation);
    bool GetOption3014() const { return GetBooleanOption(3014); }
    void SetOption3014(bool on) { SetBooleanOption(3014, on); }
    bool GetOption3015() const { return GetBooleanOption(3015); }
    void SetOption3015(bool on) { SetBooleanOption(3015, on); }
    bool GetOption3016() const { return GetBooleanOption(kOptInfantRules); }
    void SetOption3016(bool on) { SetBooleanOption(kOptInfantRules, on); }
    // 0 to 4.
    std::int32_t GetSupplementDecimalPlaces() const { return GetIntegerOption(kOptSupplementDecimalPlaces); }
    bool GetOption3019() const { return GetBooleanOption(3019); }
    void SetOption3019(bool on) { SetBooleanOption(3019, on); }
    bool GetOption6000() const { return GetBooleanOption(6000); }
    void SetOption6000(bool on) { SetBooleanOption(6000, on); }
    bool GetOption6003() const { return GetBooleanOption(6003); }
    void SetOption6003(bool on) { SetBooleanOption(6003, on); }

    // Voluntary nutrients: a change of the list rebuilds the displayed rows.
    void SetVoluntaryNutrient(int nutrientKey, bool on);
    void GetVoluntaryNutrients(CLongVector& keys) const { keys = m_voluntaryNutrients; }
    bool IsVoluntaryNutrientSelected(int nutrientKey) const
    {
        return m_voluntaryNutrients.HasKey(nutrientKey);
    }

    // A key that already has a comment keeps it (false).
    bool SetNutrientComment(int nutrientKey, const std::string& comment);
    bool GetNutrientComment(int nutrientKey, std::string& comment) const;
    void RemoveNutrientComment(int nutrientKey) { m_comments.erase(nutrientKey); }
    const std::map<int, std::string>& GetNutrientComments() const { return m_comments; }

    void ClearInsignificantNutrients() { m_insignificant.RemoveAll(); }
    void AddInsignificantNutrient(int nutrientKey) { m_insignificant.AddUnique(nutrientKey); }
    int GetInsignificantNutrientCount() const { return m_insignificant.GetCount(); }
    int GetInsignificantNutrientAt(int index) const { return m_insignificant.GetAt(index); }

    // Run-time flags of panel generation.
    bool GetMarkerFlag() const { return m_markerFlag; }
    void SetMarkerFlag(bool on) { m_markerFlag = on; }
    bool GetSecondMarkerFlag() const { return m_secondMarkerFlag; }
    void SetSecondMarkerFlag(bool on) { m_secondMarkerFlag = on; }
    // The United States Nutrition Facts kind (label type) the label had when
    // it last became Supplement Facts, 0 when it never did: the way back
    // gives that kind again, also after the label was stored and read.
    int GetNutritionFactsKindLeft() const { return m_nutritionFactsKindLeft; }
    void SetNutritionFactsKindLeft(int labelType) { m_nutritionFactsKindLeft = labelType; }
    bool GetStretchTitle() const { return m_stretchTitle; }
    void SetStretchTitle(bool on) { m_stretchTitle = on; }
    bool GetSupplementFootnoteUsed() const { return m_supplementFootnoteUsed; }
    void SetSupplementFootnoteUsed(bool on) { m_supplementFootnoteUsed = on; }

    // The supplement-facts elements.
    void SyncBlendsWithRecipe(const CFoodlist& recipe) override
    {
        m_supplementElements.SyncBlendsWithRecipe(recipe);
    }
    CSupplementNutrientArray& GetSupplementElementArray() { return m_supplementElements; }
    const CSupplementNutrientArray& GetSupplementElementArray() const { return m_supplementElements; }
    void LinkBlendItems(const CFoodlist& recipe) override
    {
        m_supplementElements.SyncBlendsWithRecipe(recipe);
    }
    // The array takes ownership.
    void AddSupplementElement(std::unique_ptr<CSupplementElement> element)
    {
        m_supplementElements.Add(std::move(element));
    }
    void ClearSupplementElements() { m_supplementElements.Clear(); }
    // Null outside 0..count-1.
    CSupplementElement* GetSupplementElement(int index) const { return m_supplementElements.GetAt(index); }
    int GetSupplementElementCount() const { return m_supplementElements.GetCount(); }
    // An element whose item key has the nutrient key exists.
    bool HasSupplementNutrient(int nutrientKey) const;
    // Set when one of the leading standard nutrients (the elements before the
    // first of another kind) is protein, total carbohydrate, dietary fibre,
    // total fat or saturated fat: the panel then needs the calorie-diet
    // footnote.
    void UpdateMacronutrientSupplementFlag();
    bool HasMacronutrientSupplement() const { return m_macronutrientSupplement; }
    // Option 1023 plus 1 with the macronutrient flag, else 0.
    int GetSupplementFootnoteMarkCount() const;

    // Label-level user texts by language (1 to 3).
    void SetServingSize(const std::string& text, int language) override
    {
        m_texts.SetServingSize(text, language);
    }
    void SetServingsPerContainer(const std::string& text, int language) override
    {
        m_texts.SetServingsPerContainer(text, language);
    }
    void SetAlternateHeading(const std::string& text, int language)
    {
        m_texts.SetAlternateHeading(text, language);
    }
    std::string GetServingSize(int language) const { return m_texts.GetServingSize(language); }
    std::string GetServingsPerContainer(int language) const
    {
        return m_texts.GetServingsPerContainer(language);
    }
    std::string GetAlternateHeading(int language) const { return m_texts.GetAlternateHeading(language); }
    const CMultiLingual& GetTexts() const { return m_texts; }
    CMultiLingual& GetTexts() { return m_texts; }

    // Language options: which 1 primary, 2 secondary; country 0, 1 or 3.
    // Any other country or which answers 1.
    int GetLanguage(int which, int country) const;
    // Primary 0 becomes 1; secondary 0 becomes the country's default.
    void SetLanguage(int language, int which, int country);
    // As SetLanguage, for the United States and Canada only.
    void SetLanguageChecked(int language, int which, int country);

    // Table rows (the first row of the nutrient in this class's table).
    static const SNutrientRow* GetNutrientRowTable(int tableType);
    SNutrientRow GetNutrientRowAt(int position) const;
    SNutrientRow GetNutrientRow(int nutrientKey) const;
    bool HasNutrientRow(int nutrientKey) const;
    bool RowHasFlag(int nutrientKey, int flags) const;
    // Whether any row of the nutrient in the option's table carries the mask.
    bool HasNutrientRowFlag(int nutrientKey, int mask) const;
    // Whether the table has a row of the nutrient without the mandatory flag.
    bool IsPlainNutrientRow(int nutrientKey) const;
    bool IsMandatoryRow(int nutrientKey) const { return RowHasFlag(nutrientKey, kRowFlagMandatory); }
    bool IsAlwaysDeclaredRow(int nutrientKey) const
    {
        return RowHasFlag(nutrientKey, kRowFlagAlwaysDeclared);
    }
    bool IsCalorieRow(int nutrientKey) const { return RowHasFlag(nutrientKey, kRowFlagCalorieGroup); }
    bool IsVitaminMineralRow(int nutrientKey) const
    {
        return RowHasFlag(nutrientKey, kRowFlagVitaminMineralGroup);
    }
    bool IsBoldRow(int nutrientKey) const { return RowHasFlag(nutrientKey, kRowFlagBold); }
    bool IsVoluntaryRow(int nutrientKey) const;
    double GetDailyValue(int nutrientKey) const;
    int GetNutrientRowDepth(int nutrientKey) const;

    // Displayed rows.
    void ClearDisplayedRows() { m_displayedRows.clear(); }
    void AddDisplayedRow(std::unique_ptr<CLabelNutrientRow> row);
    int GetDisplayedRowCount() const { return static_cast<int>(m_displayedRows.size()); }
    bool GetDisplayedRowAt(int position, CLabelNutrientRow& row) const;
    // The first displayed row of the nutrient, or null.
    const CLabelNutrientRow* FindDisplayedRow(int nutrientKey) const;
    bool CopyDisplayedRow(CLabelNutrientRow& row, int nutrientKey) const;
    void ResetNutrientRowCursor() { m_cursor = 0; }
    bool GetNextDisplayedRow(CLabelNutrientRow& row);
    // Flag 0 as GetNextDisplayedRow; otherwise the next row whose table row has
    // any of the flags.
    bool GetNextDisplayedRowWithFlag(CLabelNutrientRow& row, int flags);

    const CSelectedOptionAll& GetSelectedOptions() const { return *m_selected; }

protected:
    CLabelOptionStore(const CLabelOptionStore&) = delete;
    // Which table rows become displayed rows.
    virtual bool KeepsRow(const SNutrientRow& row) const;
    // Fills a displayed row from its table row: key, flags, indent, languages,
    // names (abbreviations with option 502), weight and comment.
    virtual void FillNutrientRow(CLabelNutrientRow& row, const SNutrientRow& tableRow) const;
    // The French names of a row of a table without them (every table but
    // Canada's), for a label with French as a language.
    static void FillFrenchNames(CLabelNutrientRow& row, const SNutrientRow& tableRow, bool abbreviated);
    // Option 509 when it lies in 0.2 to 1, else 1.
    double FirstColumnShare() const;
    // Picks the text of a language: 1 English, 2 French, 3 Spanish; other
    // languages (and an empty cell) give the fallback.
    static std::string ByLanguage(int language, const char* english, const char* french, const char* spanish,
                                  const char* other);

    template <typename T>
    static std::unique_ptr<CLabelOption> CloneAs(const T& source)
    {
        auto copy = std::make_unique<T>();
        copy->CopyFrom(source);
        return copy;
    }

private:
    const SNutrientRow* Table() const { return GetNutrientRowTable(GetNutrientRowTableType()); }
    // The typed value of a key of the data type, or nothing.
    bool ReadTyped(int optionKey, int dataType, CLOTypedValue& value) const;
    void WriteTyped(int optionKey, int dataType, const CLOTypedValue& value);

    CLongVector m_voluntaryNutrients;
    CMultiLingual m_texts;
    bool m_secondMarkerFlag = false;
    int m_nutritionFactsKindLeft = 0;
    bool m_markerFlag = false;
    bool m_stretchTitle = true;
    bool m_supplementFootnoteUsed = false;
    bool m_macronutrientSupplement = false;
    int m_cursor = 0;
    std::vector<std::unique_ptr<CLabelNutrientRow>> m_displayedRows;
    std::map<int, std::string> m_comments;
    CLongVector m_insignificant;
    std::unique_ptr<CSelectedOptionAll> m_selected;
    CSupplementNutrientArray m_supplementElements;
};
