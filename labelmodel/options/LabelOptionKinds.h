#pragma once
// The option classes of each country and label type: country, label type,
// nutrient-row table, languages, which table rows a panel displays and under
// which names, and the rules of each country for rounding amounts and %DV,
// insignificance, formats and the fixed label texts. The rules live in
// LabelOptionUS.cpp, LabelOptionCanada.cpp and LabelOptionMX.cpp.

#include "foundation/types/Codes.h"
#include "labelmodel/options/LabelOptionStore.h"

#include <functional>
#include <vector>

// ---- United States (country 0) ----

class CLabelOptionUS : public CLabelOptionStore
{
public:
    CLabelOptionUS();

    int GetCountry() const override { return ulvo::kCountryUnitedStates; }
    int GetPrimaryLanguage() const override { return GetLanguage(1, 0); }
    int GetSecondaryLanguage() const override { return GetLanguage(2, 0); }
    bool EncloseGramWeightInParentheses() const override { return true; }
    bool HasLinearSeparator(bool /*flag*/) const override { return true; }

    // Protein by option 3008 (ShowsProteinPercentDV); every other nutrient shows it.
    bool ShowsPercentDV(int nutrientKey) const override;
    void SetShowsPercentDV(int nutrientKey, bool show) override;
    using CLabelOptionStore::RoundNutrient;
    void RoundNutrient(int nutrientKey, double amount, double& rounded, double& percentDV,
                       std::string& amountText, std::string& percentDVText) const override;
    void FormatNutrient(double amount, int nutrientKey, std::string& amountText, std::string& percentDVText,
                        bool flag, const std::string* marker) override;
    // A Canadian line only: "??".
    void FormatSatPlusTransFat(double amount, std::string& percentDVText) override;
    void FormatCaloriesFromSatPlusTrans(double amount, std::string& amountText,
                                        std::string& percentDVText) override;
    bool IsInsignificant(double value, int nutrientKey) const override;
    bool CanShowNutrient(int nutrientKey) const override;
    double GetFirstColumnPercent() const override;
    bool GetOption3038() const override { return GetBooleanOption(3038); }
    void SetOption3038(bool on) override { SetBooleanOption(3038, on); }
    // At least 8 of the 14 core nutrients insignificant.
    bool SupportsFormat(int styleFormat) const override;

    std::string GetNutritionFactsText(int language) const override;
    std::string GetSupplementFactsText(int language) const override;
    std::string GetServingSizeText(int language) const override;
    std::string GetServingsPerContainerText(int language) const override;
    std::string GetAmountPerServingText(int language, bool abbreviated) const override;
    std::string GetPercentDailyValueText(int language, bool abbreviated) const override;
    std::string GetDailyValueAbbreviationText(int language) const override;
    std::string GetAndText(int language) const override;
    std::string GetPercentDailyValuesFootnoteText(int language, bool plural, bool shortForm) const override;
    std::string GetDailyValueBasisFootnoteText(int language, bool shortForm,
                                               bool secondShortForm) const override;
    std::string GetAbbreviatedDailyValueFootnoteText(int language) const override;
    std::string GetNotASignificantSourceText(int language) const override;
    std::string GetNotASignificantSourceOfProteinText(int language) const override;

protected:
    // The name options (1000 to 1017) may rename a row unless abbreviations are used.
    void FillNutrientRow(CLabelNutrientRow& row, const SNutrientRow& tableRow) const override;
    // The simplified-format rule on the adult list of nutrients.
    bool SupportsFormatByAdultRule(int styleFormat) const;
    // The %DV of protein recomputed from the digestibility score or the
    // protein efficiency ratio.
    void ApplyProteinByPDCAAS(int nutrientKey, double amount, double rounded, double& percentDV,
                              std::string& percentDVText) const;
    void ApplyProteinByPER(int nutrientKey, double amount, double rounded, double& percentDV,
                           std::string& percentDVText) const;
    // The adult footnote rule: the standard footnote shown, full format, and by
    // element type orientation 2 or 3 (standard), always (tabular), never (linear).
    bool ShowsFullFootnoteByAdultRule() const;
    bool IsPDCAASBelow(double limit) const;
    bool IsPERBelow(double limit) const;
};

class CLabelOptionUSAdult : public CLabelOptionUS
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelStandardAdult; }
    int GetNutrientRowTableType() const override { return kRowTableUSAdult; }
    using CLabelOptionUS::RoundNutrient;
    // The protein %DV by PER on the infants' table, else by PDCAAS.
    void RoundNutrient(int nutrientKey, double amount, double& rounded, double& percentDV,
                       std::string& amountText, std::string& percentDVText) const override;
    bool ShowsFullFootnote() const override { return ShowsFullFootnoteByAdultRule(); }
    // Option 509 for tabular panels only.
    double GetFirstColumnPercent() const override;
    bool IsProteinQualityLow() const override { return IsPDCAASBelow(0.2); }
};

class CLabelOptionUSDual : public CLabelOptionUSAdult
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelDual; }
    double GetFirstColumnPercent() const override { return FirstColumnShare(); }
};

class CLabelOptionUSAggregate : public CLabelOptionUSAdult
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelAggregate; }
    double GetFirstColumnPercent() const override { return FirstColumnShare(); }
    bool ShowsFullFootnote() const override { return false; }
};

// The options of a "Supplement Facts" panel (21 CFR 101.36 as in force until
// 2015): the adult rounding of the label's table with whole-percent %DV and
// "< 1" or "Less than 1" for a present nutrient whose %DV rounds to 0, other
// ingredients with the chosen decimals and no %DV, every row of the table in
// the supplement order, the footnote symbols, and the seeding of the
// supplement elements from the mandatory nutrients. The rules live in
// LabelOptionUSSupplement.cpp.
class CLabelOptionUSSupplement : public CLabelOptionUSAdult
{
public:
    // A supplement facts panel prints every nutrient's amount.
    bool PrintsNutrientAmount(int /*nutrientKey*/) const override { return true; }
    // The panel prints the lines of its elements, not the rows of the table:
    // a row is printed only when a nutrient element of the panel names it.
    bool PrintsRow(int nutrientKey) const override;
    // Insignificant nutrients are left out unless option 3018 keeps them.
    bool LeavesOutInsignificantRow(int nutrientKey) const override;
    // Kinds 1 and 2: the text of option 1023's enumeration entry kind - 1
    // ("*" when there is none), or the base symbol without a rule for 1023;
    // kind 3: the secondary-footnote override; others "*".
    std::string GetFootnoteSymbol(int kind) const override;
    // Every row of the table, in the supplement order.
    void BuildNutrientRows() override;
    using CLabelOptionUSAdult::RoundNutrient;
    void RoundNutrient(int nutrientKey, double amount, double& rounded, double& percentDV,
                       std::string& amountText, std::string& percentDVText) const override;
    bool ShowsFullFootnote() const override { return false; }
    std::string GetSupplementFactsText(int language) const override;
    // The %DV wording (option 1024) for every language and form.
    std::string GetPercentDailyValueText(int language, bool abbreviated) const override;
    bool GetOption3038() const override { return true; }
    int GetPrimaryLanguage() const override { return 1; }
    bool IsBilingual() const override { return false; }
    // Option 509 when it lies in 0.2 to 1, else 1, for every element type.
    double GetFirstColumnPercent() const override { return FirstColumnShare(); }
    // Replaces the supplement elements by one standard nutrient for each
    // displayed row that is mandatory in the table, in row order.
    void InitSupplementElements() override;

    // The keys of the United States adult table in table order, with Calcium
    // and Iron moved after Pantothenic Acid and Sodium, then Potassium, last
    // (the order of 21 CFR 101.36(b)(2)(i)(B)).
    static std::vector<int> GetSupplementNutrientOrder();
    // The symbol of footnote kind 3, shared by every supplement label of the
    // program: the user setting "SecondaryFootnoteOverride" of the installed
    // settings object; empty until set.
    static void SetSecondaryFootnoteOverride(const std::string& symbol);
    static std::string GetSecondaryFootnoteOverride();
};

class CLabelOptionUSSupplementStandard : public CLabelOptionUSSupplement
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelSupplementFacts; }
};

// Answers the table of the column being built: 0 adults, 1 children 1 to 4
// years, 2 infants.
class CLabelOptionUSSupplementDualRecommendation : public CLabelOptionUSSupplement
{
public:
    std::unique_ptr<CLabelOption> Clone() const override;
    int GetLabelType() const override { return ulvo::kLabelSupplementDualRecommendation; }
    int GetNutrientRowTableType() const override { return m_tableType; }
    int GetTableType() const { return m_tableType; }
    void SetTableType(int tableType) { m_tableType = tableType; }

private:
    int m_tableType = kRowTableUSAdult;
};

class CLabelOptionUSSupplementAggregate : public CLabelOptionUSSupplement
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelSupplementAggregate; }
};

class CLabelOptionUSSupplementSplit : public CLabelOptionUSSupplement
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelSupplementSplit; }
};

class CLabelOptionUSSupplementLinear : public CLabelOptionUSSupplement
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelSupplementLinear; }
};

class CLabelOptionUSChild : public CLabelOptionUS
{
public:
    // With the infant rules: saturated, mono- and polyunsaturated fat,
    // cholesterol and the calories from fat are left out.
    bool IsNutrientExcluded(int nutrientKey) const override;
    bool ShowsFullFootnote() const override { return false; }
    bool ShowsProteinPercentDV() const override { return true; }
    // With the infant rules at least 6 of 11 nutrients insignificant, else the
    // adult rule.
    bool SupportsFormat(int styleFormat) const override;
};

class CLabelOptionUSChildToddlers : public CLabelOptionUSChild
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelChildren1To4; }
    int GetNutrientRowTableType() const override { return kRowTableUSChildToddlers; }
    using CLabelOptionUS::RoundNutrient;
    void RoundNutrient(int nutrientKey, double amount, double& rounded, double& percentDV,
                       std::string& amountText, std::string& percentDVText) const override;
    bool IsProteinQualityLow() const override { return IsPDCAASBelow(0.4); }
};

class CLabelOptionUSChildInfants : public CLabelOptionUSChild
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelInfants; }
    int GetNutrientRowTableType() const override { return kRowTableUSChildInfants; }
    using CLabelOptionUS::RoundNutrient;
    void RoundNutrient(int nutrientKey, double amount, double& rounded, double& percentDV,
                       std::string& amountText, std::string& percentDVText) const override;
    bool UsesInfantRules() const override { return true; }
    bool IsProteinQualityLow() const override { return IsPERBelow(1); }
};

// One option object for both columns: the generator switches the table
// between 1 (children 1 to 4 years) and 2 (infants). A clone starts at 2.
class CLabelOptionUSChildCombined : public CLabelOptionUSChild
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelChildrenCombined; }
    int GetNutrientRowTableType() const override { return m_tableType; }
    using CLabelOptionUS::RoundNutrient;
    // The protein %DV by PER for the infants' column, else by PDCAAS.
    void RoundNutrient(int nutrientKey, double amount, double& rounded, double& percentDV,
                       std::string& amountText, std::string& percentDVText) const override;
    bool UsesInfantRules() const override { return false; }
    bool IsProteinQualityLow() const override;
    int GetTableType() const { return m_tableType; }
    void SetTableType(int tableType) { m_tableType = tableType; }

private:
    int m_tableType = kRowTableUSChildInfants;
};

// ---- Canada (country 1) ----

class CLabelOptionCanada : public CLabelOptionStore
{
public:
    CLabelOptionCanada();

    int GetCountry() const override { return ulvo::kCountryCanada; }
    int GetNutrientRowTableType() const override { return kRowTableCanada; }
    int GetPrimaryLanguage() const override { return GetLanguage(1, 1); }
    int GetSecondaryLanguage() const override { return GetLanguage(2, 1); }
    bool EncloseGramWeightInParentheses() const override { return true; }
    bool HasLinearSeparator(bool flag) const override { return flag; }
    bool ShowsProteinPercentDV() const override { return false; }

    // Protein never; Cholesterol unless option 6000 hides it.
    bool ShowsPercentDV(int nutrientKey) const override;
    // Cholesterol: option 6000 holds whether the %DV is hidden.
    void SetShowsPercentDV(int nutrientKey, bool show) override;
    using CLabelOptionStore::RoundNutrient;
    void RoundNutrient(int nutrientKey, double amount, double& rounded, double& percentDV,
                       std::string& amountText, std::string& percentDVText) const override;
    void FormatNutrient(double amount, int nutrientKey, std::string& amountText, std::string& percentDVText,
                        bool flag, const std::string* marker) override;
    // The one %DV of saturated plus trans fat, from the unrounded sum against
    // the saturated fat's daily value; empty for a missing amount.
    void FormatSatPlusTransFat(double amount, std::string& percentDVText) override;
    void FormatCaloriesFromSatPlusTrans(double amount, std::string& amountText,
                                        std::string& percentDVText) override;
    bool ShowsFullFootnote() const override { return false; }
    // The amount rounds to zero (vitamins and minerals: the %DV is below 2).
    bool IsInsignificant(double value, int nutrientKey) const override;
    // Saturated and trans fat count only together.
    bool IsInsignificantPair(double value, int nutrientKey, double secondValue,
                             int secondNutrientKey) const override;
    // Below 10 g to 0.1 g, else to 1 g; " g" appended.
    std::string FormatGramWeight(double grams, bool inParentheses) const override;
    double GetNutritionFactsAreaPercent() const override { return 1; }
    double GetFirstColumnPercent() const override;
    bool IsProteinQualityLow() const override { return false; }
    // The title is always left-justified.
    bool GetOption3038() const override { return true; }
    void SetOption3038(bool /*on*/) override {}

    std::string GetNutritionFactsText(int language) const override;
    std::string GetSupplementFactsText(int language) const override;
    std::string GetServingSizeText(int language) const override;
    std::string GetServingsPerContainerText(int language) const override;
    std::string GetAmountPerServingText(int language, bool abbreviated) const override;
    std::string GetPercentDailyValueText(int language, bool abbreviated) const override;
    std::string GetDailyValueAbbreviationText(int language) const override;
    std::string GetAmountInText(int language) const override;
    std::string GetAndText(int language) const override;
    std::string GetPercentDailyValuesFootnoteText(int language, bool plural, bool shortForm) const override;
    std::string GetDailyValueBasisFootnoteText(int language, bool shortForm,
                                               bool secondShortForm) const override;
    std::string GetAbbreviatedDailyValueFootnoteText(int language) const override;
    std::string GetNotASignificantSourceText(int language) const override;
    std::string GetNotASignificantSourceOfProteinText(int language) const override;

protected:
    // The name options (4002 to 4023) rename rows, abbreviations or not.
    void FillNutrientRow(CLabelNutrientRow& row, const SNutrientRow& tableRow) const override;

private:
    void RoundCanada(int nutrientKey, double amount, bool percentFromRaw, double& rounded, double& percentDV,
                     std::string& amountText, std::string& percentDVText) const;
};

class CLabelOptionCanadaAdult : public CLabelOptionCanada
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelStandardAdult; }
    // Option 509 for tabular panels only.
    double GetFirstColumnPercent() const override;
};

class CLabelOptionCanadaAggregate : public CLabelOptionCanada
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelAggregate; }
};

class CLabelOptionCanadaDual : public CLabelOptionCanada
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelDual; }
};

// ---- Mexico (country 3) ----

class CLabelOptionMX : public CLabelOptionStore
{
public:
    CLabelOptionMX();

    int GetCountry() const override { return ulvo::kCountryMexico; }
    int GetNutrientRowTableType() const override { return kRowTableMexico; }
    int GetPrimaryLanguage() const override { return GetLanguage(1, 3); }
    int GetSecondaryLanguage() const override { return GetLanguage(2, 3); }
    bool EncloseGramWeightInParentheses() const override { return false; }
    bool HasLinearSeparator(bool /*flag*/) const override { return true; }

    // The panel gives a %DV on the vitamin and mineral lines only; the
    // other lines carry their amounts alone.
    bool ShowsPercentDV(int nutrientKey) const override { return IsVitaminMineralRow(nutrientKey); }
    void SetShowsPercentDV(int /*nutrientKey*/, bool /*show*/) override {}
    using CLabelOptionStore::RoundNutrient;
    void RoundNutrient(int nutrientKey, double amount, double& rounded, double& percentDV,
                       std::string& amountText, std::string& percentDVText) const override;
    void FormatNutrient(double amount, int nutrientKey, std::string& amountText, std::string& percentDVText,
                        bool flag, const std::string* marker) override;
    // Energy (kcal, key 0; kJ, key 129) from the item's rounded fat, protein
    // and carbohydrate.
    bool CalculateEnergy(CLabelInterface& label, int nutrientKey, int itemIndex,
                         double& value) const override;
    bool CalculateEnergyFrom(int nutrientKey, const std::function<double(int)>& amountOf,
                             double& value) const override;
    // Total (2) and available (1016) carbohydrate: the one whose line the
    // panel prints, the one the energy counts (option 9002).
    int GetDeclaredNutrientKey(int nutrientKey) const override;
    // What the Mexican panel prints: energy, fat and saturated fat always;
    // one carbohydrate line; the other fats and cholesterol only as a group,
    // when one of them is a chosen voluntary nutrient; any other line when
    // it is mandatory or chosen; vitamins and minerals unless insignificant.
    bool PrintsRow(int nutrientKey) const override;
    bool LeavesOutInsignificantRow(int nutrientKey) const override
    {
        return IsVitaminMineralRow(nutrientKey);
    }
    // A Canadian line only: "??".
    void FormatSatPlusTransFat(double amount, std::string& percentDVText) override;
    void FormatCaloriesFromSatPlusTrans(double amount, std::string& amountText,
                                        std::string& percentDVText) override;
    bool IsInsignificant(double value, int nutrientKey) const override;
    double GetFirstColumnPercent() const override { return FirstColumnShare(); }
    bool IsProteinQualityLow() const override;
    bool GetOption3038() const override { return GetBooleanOption(3038); }
    void SetOption3038(bool /*on*/) override {}

    std::string GetNutritionFactsText(int language) const override;
    std::string GetSupplementFactsText(int language) const override;
    std::string GetServingSizeText(int language) const override;
    std::string GetServingsPerContainerText(int language) const override;
    std::string GetAmountPerServingText(int language, bool abbreviated) const override;
    std::string GetPercentDailyValueText(int language, bool abbreviated) const override;
    std::string GetDailyValueAbbreviationText(int language) const override;
    std::string GetAndText(int language) const override;
    std::string GetPercentDailyValuesFootnoteText(int language, bool plural, bool shortForm) const override;
    std::string GetDailyValueBasisFootnoteText(int language, bool shortForm,
                                               bool secondShortForm) const override;
    std::string GetAbbreviatedDailyValueFootnoteText(int language) const override;
    std::string GetNotASignificantSourceText(int language) const override;
    std::string GetNotASignificantSourceOfProteinText(int language) const override;
    // The heading of the additional nutrients, by option 7000.
    std::string GetAdditionalNutrientHeaderDescription(int language) const;

protected:
    // Always-declared rows are displayed as well.
    bool KeepsRow(const SNutrientRow& row) const override;
    // Full names always; bold only with option 9003.
    void FillNutrientRow(CLabelNutrientRow& row, const SNutrientRow& tableRow) const override;
};

class CLabelOptionMXAdult : public CLabelOptionMX
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelStandardAdult; }
    // The adult rule of the United States label.
    bool ShowsFullFootnote() const override;
    // Option 509 for tabular panels only.
    double GetFirstColumnPercent() const override;
};

class CLabelOptionMXDual : public CLabelOptionMXAdult
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelDual; }
    double GetFirstColumnPercent() const override { return FirstColumnShare(); }
};

class CLabelOptionMXAggregate : public CLabelOptionMXAdult
{
public:
    std::unique_ptr<CLabelOption> Clone() const override { return CloneAs(*this); }
    int GetLabelType() const override { return ulvo::kLabelAggregate; }
    double GetFirstColumnPercent() const override { return FirstColumnShare(); }
    bool ShowsFullFootnote() const override { return false; }
};

// ---- the factory and kind helpers ----

// The option class of a country and label type. Canada has no children's
// classes and uses the United States supplement classes (country 0); every
// Mexican type gives the Mexico adult class; any other country the United
// States adult class. Null when memory runs out.
std::unique_ptr<CLabelOptionStore> CreateLabelOption(int country, int labelType);
// Gives the food model the way to make a recipe's or label's option when it
// loads one (LoadLabelOptionRules, then CreateLabelOption). Called once at
// start-up; answers the maker held before.
CLabelOption::Maker InstallLabelOptionMaker();
// Country 0 and label type 7 to 11.
bool IsSupplementLabelKind(int country, int labelType);
// Label types 2, 3 and 4.
bool IsChildLabelType(int labelType);
// The keys the label-settings grid leaves out: 1018 to 1023, 3009, 3010, 3017,
// 3018 and 3025 to 3035.
bool IsOptionHiddenInSettingsGrid(int optionKey);

// Writes the decimal points between digits of the text as commas, as French
// writes numbers ("0,5 g").
void UseDecimalComma(std::string& text);
