#pragma once
// The recipe: a foodlist whose items are recipe items, each an amount of an
// ingredient or of another recipe (a sub-recipe, a stored item of its own
// that the recipe's save never writes). On top of the foodlist it keeps the
// header the Recipe table stores (static-statement switches, method texts,
// the HACCP heading level, the special-processing flag and the reference
// recipe of comparative claims), its HACCP selections and the stored texts
// of its allergen statement.
//
// Loading reads the base food, the Recipe row and the items, the yield
// adjustments, the HACCP selections, the claims and the stored allergen
// statement, then orders the items by display order. Saving writes the same
// in one transaction (a savepoint inside the caller's): the item rows are
// deleted and rewritten inside it, and a failure leaves the stored recipe as
// it was. Validation only reports; it changes nothing.

#include "foodmodel/Compare.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "foodmodel/SelectedHACCPsList.h"
#include "foodmodel/YieldAdjustment.h"
#include "foodmodel/YieldLossCalculator.h"
#include "foodmodel/claims/NutrientContentClaims.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CRecipe : public CFoodlist
{
public:
    static constexpr int kDataType = 2;
    // One serving.
    static constexpr int kServingMeasure = 31;
    // The gram weight among the nutrient keys.
    static constexpr int kWeightKey = 1001;
    // Import fields of the recipe.
    static constexpr long kFieldFirst = 11000;
    static constexpr long kFieldAllergenEnglish = 11004;
    static constexpr long kFieldAllergenFrench = 11005;
    static constexpr long kFieldAllergenSpanish = 11006;
    static constexpr long kFieldStaticAllergen = 11007;
    static constexpr long kFieldCookTime = 11023;
    static constexpr long kFieldPreparationTime = 11024;
    static constexpr long kFieldCookTemperature = 11025;
    static constexpr long kFieldCookMethod = 11026;
    static constexpr long kFieldPanSize = 11027;
    static constexpr long kFieldPreparationInstructions = 11028;
    static constexpr long kFieldStaticAdditionalAllergen = 11029;

    // Builds the dynamic ingredient statement of a recipe for a language,
    // upper-case, minor-ingredients and heading flags. The statement builder
    // lives in the label model, above the food model: it installs itself at
    // start-up.
    using IngredientStatementBuilder = std::function<std::string(
        CRecipe& recipe, int language, bool upperCase, bool minorIngredients, bool withHeading)>;
    // Installs a builder (an empty one removes it); answers the one held before.
    static IngredientStatementBuilder InstallIngredientStatementBuilder(IngredientStatementBuilder builder);
    // Whether the recipe of the key is being loaded on this thread (an item
    // of it, at any depth, that refers to it again would load for ever).
    static bool IsBeingLoaded(long key);

    CRecipe(int key, int yieldKey, int dataType);
    ~CRecipe() override;

    // The interface.
    // Grams of the request's amount. The whole recipe (measure 99) is the sum
    // of its items' weights with the request's flags (the cooked-yield
    // percent with flag 2), less its weight loss with flag 4. A counted
    // serving is the whole recipe divided by the number of servings; a
    // serving with a gram weight weighs that, whatever the flags. Other
    // measures go through the recipe's own measures. -1 when missing.
    double GetWeight(CNutrientFormatOption& request) override;
    // The value for the request's amount: the recipe's own stored value (per
    // 100 g of finished recipe) when the value source takes it, else the sum
    // of its items for the weight before losses, then the cooked-yield
    // percent (flag 2) and the nutrient's own loss (flag 4). Key 1000 is the
    // cost of the amount. -1 when missing.
    double GetNutrientValue(int nutrientKey, CNutrientFormatOption& request) override;
    // Value / weight of the request; -1 when either is missing or the weight is 0.
    double GetNutrientValuePerGram(int nutrientKey, CNutrientFormatOption& request) override;
    // The items' losses first (a sub-recipe's values feed this recipe's),
    // then this recipe's loss fractions from its yield adjustments.
    void CalculateYieldLosses() override;
    // The foodlist's copy, then the recipe's own members; false when the
    // foodlist's copy fails or the other is not a recipe.
    bool CopyFrom(const CBaseFoodInterface& other) override;
    int GetDataType() const override { return kDataType; }
    // The base food, the Recipe row and the items (the label options' blends
    // matched with them), the yield adjustments, the HACCP selections, the
    // claims with their reference recipe, the stored allergen statement; then
    // the items in display order. 0, or the first failing step's code. 0, or the first failing step's code.
    int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                   CIProgressDisplay* progress) override;
    // Import fields 11000 to 11029 and the label's serving texts 13001 to
    // 13008; every other field is the base food's.
    bool SetFieldFromText(long fieldKey, const std::string& text, const CDelimitedTextOptions& options,
                          std::string& error) override;
    int GetDefaultMeasureKey() const override { return kServingMeasure; }
    // Scales the items (and the yield adjustments given in a measure) so that
    // the whole recipe weighs the amount; nothing for the whole recipe or an
    // amount whose weight is unknown.
    void ScaleToAmount(const CMeasuredQuantity& amount) override;
    // Nothing for a factor of 0 or less.
    void ScaleBy(double factor) override;
    // A valid yield without a serving measure gets one (1 serving, weight not
    // set) before it is added.
    bool AddProperty(std::unique_ptr<CBaseFoodProperty>& property) override;
    // Reports the last failing check in the error text; changes nothing.
    bool Validate() override;
    bool HasYieldAdjustments() const override { return m_YieldAdjustments.HasActiveAdjustment(); }
    bool ContainsFoodlists() const override { return false; }
    // The cost record of a yield as a cost is first looked for (source 1).
    void GetCostForYield(int yieldKey, CCost& cost) const override;
    // Refuses an invalid recipe ("Invalid Recipe - " and the reason); then
    // writes everything in one transaction. 0, or the first failing step's code.
    int SaveToDB(_ConnectionPtr connection, std::string& error) override;
    void GetIngredientStatementText(std::string& text, int language, bool upperCase, bool minorIngredients,
                                    bool withName, bool withHeading) override;
    void GetAllergenStatementText(std::string& text, int language, bool upperCase, bool withName) override;
    CAllergenStatementParts GetAllergenStatementParts(int language, bool upperCase, bool withName) override;
    // The shown claims that the recipe still meets, one line each.
    void GetNutrientContentClaimsText(std::string& text) override;
    bool GetUseStaticIngredientStatement() const override { return m_UseStaticIngrStmt; }
    void SetUseStaticIngredientStatement(bool useStatic) override { m_UseStaticIngrStmt = useStatic; }
    // The recipe's own flag, or any item's food's.
    bool GetGroupFlag(int groupKey) const override;
    // Clearing the flag clears it on every item's food too, but for the
    // shipped foods (KeepsShippedRows), which keep what the release decided.
    void SetGroupFlag(int groupKey, bool flag) override;
    // The shipped foods of the items (and of the sub-recipes' items) that
    // declare the group, each once: they keep the recipe declaring it.
    std::vector<const CBaseFoodInterface*> GetShippedFoodsDeclaring(int groupKey) const;
    // The recipe's own allergen groups, then those of every item with data.
    int SaveAllergenGroups(_ConnectionPtr connection, std::string& error) override;

    // The foodlist kind.
    std::wstring GetTableName() const override { return L"Recipe"; }
    std::wstring GetKeyColumnName() const override { return L"RecipeKey"; }
    std::wstring GetItemTableName() const override { return L"RecipeItem"; }
    std::wstring GetItemKeyColumnName() const override { return L"RecipeItemKey"; }
    std::wstring GetItemParentKeyColumnName() const override { return L"RecipeKey"; }
    std::wstring GetChildItemTableName() const override { return L"RecipeItem"; }
    std::wstring GetChildItemKeyColumnName() const override { return L"RecipeItemKey"; }
    // The recipe's key is bound to the '?'.
    std::wstring GetSelectItemsSQL() const override;
    void LoadHeader(_RecordsetPtr recordset) override;
    void SaveHeader(_RecordsetPtr recordset) override;
    void LoadFoodlistItem(_RecordsetPtr recordset, CFoodlistItem& item) override;
    void SaveFoodlistItem(CFoodlistItem& item, _RecordsetPtr recordset) override;
    std::unique_ptr<CFoodlistItem> CreateNewFoodlistItem() override { return m_ItemFactory.CreateNewItem(); }
    // An item referring to the food, holding it.
    std::unique_ptr<CFoodlistItem> CreateFoodlistItem(std::unique_ptr<CBaseFoodInterface> food) override;
    CFoodlistItemFactory& GetItemFactory() override { return m_ItemFactory; }
    // 0 when the current yield has no serving measure (key 31), 2 when that
    // measure has a gram weight above 0, else 1 (a counted serving).
    int GetServingSizeType() const override;
    using CFoodlist::GetNumberOfServings;
    // The whole recipe (with the request's flags) over the serving's gram
    // weight, or the counted servings; -1 without a serving or for a count
    // that is not above 0.
    double GetNumberOfServings(CNutrientFormatOption& request) override;
    double GetServingWeight(int flags) override;
    // The serving's grams over the measure's conversion factor; -1 when
    // either is missing.
    double GetServingSizeInMeasure(int flags, int measureKey) override;
    // The share of the weight (key 1001) the last loss calculation takes away.
    double GetWeightLossFraction() override { return m_YieldLossCalculator.GetLossFraction(kWeightKey); }
    // What the yield adjustment of a type takes from the recipe at the given
    // weight: the share of its base amount (water, fat, or the weight itself)
    // and the grams lost. Works on a copy of the adjustments.
    double GetYieldAdjustmentLoss(int type, double weight, double& grams) override;
    bool AreYieldAdjustmentsValid() override;

    // Compare profile of the analysis reports.
    double GetCompareValueFromSource(int nutrientKey, int source) override
    {
        return m_Compare.GetCompareValueFromSource(nutrientKey, source);
    }
    double GetCompareValue(int nutrientKey) override { return m_Compare.GetCompareValue(nutrientKey); }
    std::string GetCompareName() override { return m_Compare.GetCompareName(); }
    bool GetCompareType(int& kind) const { return m_Compare.GetCompareType(kind); }
    void SetCompareKind(int kind) { m_Compare.SetCompareKind(kind); }
    void SetComparePerson(std::unique_ptr<CBaseFoodInterface> person)
    {
        m_Compare.SetComparePerson(std::move(person));
    }
    CBaseFoodInterface* GetComparePerson() const { return m_Compare.GetComparePerson(); }
    void SetCompareProfile(const CItemKey& item) { m_Compare.SetCompareProfile(item); }
    CItemKey GetCompareItemKey() const { return m_Compare.GetCompareItemKey(); }
    const CCompare& GetCompare() const { return m_Compare; }

    // The value computed from the items, as if the recipe stored none for
    // the key (flags 6); key 1000 as GetNutrientValue.
    double GetComputedNutrientValue(int nutrientKey, CNutrientFormatOption& request);
    // Grams of the uncooked ingredients in one serving; 0 when unknown.
    double GetRawServingWeight();
    // The cost of the request's amount; -1 when unknown.
    double GetCostForAmount(CNutrientFormatOption& request);
    // The recipe's cost over its number of servings (flags 1); -1 when unknown.
    double GetCostPerServing();
    // The cost record of a yield by source: 1 the yield's cost, else one
    // serving without a price; 4 that serving; 2 the yield's cost as it
    // stands; other sources an empty record.
    void GetCostForYield(CCost& cost, int source, int yieldKey) const;

    // The recipe's own nutrient values, per 100 g of finished recipe.
    // Stores an entered value for a weight: none for a value within the
    // tolerance (percent) of the computed one or a negative one; a stored
    // moisture or fat value first clears the loss adjustment it replaces
    // (when asked). False for the cost, a weight not above 0, or a list
    // that refuses.
    bool SetStoredNutrientValue(int nutrientKey, double computed, double entered, double weight,
                                double tolerancePercent, bool clearAdjustment);
    bool HasStoredNutrientValue(int nutrientKey) const;
    // -1 when none is stored.
    double GetStoredNutrientValue(int nutrientKey) const;
    bool PutStoredNutrientValue(int nutrientKey, double value)
    {
        return SetNutrientValue(nutrientKey, value);
    }
    bool RemoveStoredNutrientValue(int nutrientKey) { return RemoveNutrientValue(nutrientKey); }
    // Every stored value of 0 or more times the factor.
    void ScaleStoredNutrientValues(double factor);

    // Yield adjustments.
    // Fills class, value and measure of the adjustment of the yield's type.
    void GetYieldAdjustment(CYield& yield) const;
    bool IsYieldAdjustmentPercent(int type) const;
    bool IsYieldAdjustmentActive(int type) const { return m_YieldAdjustments.IsAdjustmentActive(type); }
    // 0 stored; 3 when a stored moisture or fat value stands in the way and
    // may not be removed (nothing changes); else SetAdjustment's code (2, 4).
    int SetYieldAdjustment(int type, int adjustmentClass, double value, int measure, bool removeStored);
    int SetYieldAdjustment(const CYield& yield, bool removeStored);
    // The recipe stores its own moisture (for type 0) or fat (type 1).
    bool HasStoredMoistureOrFat(int type) const;
    // Resets the three adjustments and clears the loss fractions.
    void ClearYieldAdjustments();
    // Moisture with an active moisture adjustment, fat with an active fat one.
    bool IsLossAdjustedNutrient(int nutrientKey) const;
    double GetMoistureLoss(int nutrientKey) const
    {
        return m_YieldLossCalculator.GetMoistureLoss(nutrientKey);
    }
    double GetFatLoss(int nutrientKey) const { return m_YieldLossCalculator.GetFatLoss(nutrientKey); }
    double GetProcessingLoss(int nutrientKey) const
    {
        return m_YieldLossCalculator.GetProcessingLoss(nutrientKey);
    }
    double GetLossFraction(int nutrientKey) const
    {
        return m_YieldLossCalculator.GetLossFraction(nutrientKey);
    }
    // The adjustment of a kind (0 moisture, 1 fat, 2 processing) as the
    // reports show it: its type (0 loss, 1 target; -1 once reset), amount and unit
    // (a measure key, or -2 for percent). False for another kind, the
    // outputs then unchanged.
    bool GetYieldAdjustmentValues(int kind, int& type, double& amount, int& unit) const
    {
        return m_YieldAdjustments.GetAdjustment(kind, type, amount, unit);
    }
    // The share of the key's whole-recipe amount (cooked yield applied, no
    // losses) that each loss takes away, as the last CalculateYieldLosses
    // worked it out: 0 when the moisture or fat loss leaves the key alone; a
    // key without a processing share of its own loses the general one.
    double GetMoistureLossFraction(int nutrientKey) const { return GetMoistureLoss(nutrientKey); }
    double GetFatLossFraction(int nutrientKey) const { return GetFatLoss(nutrientKey); }
    double GetProcessingLossFraction(int nutrientKey) const { return GetProcessingLoss(nutrientKey); }
    // Whether the active adjustment of a type can be met by the recipe; the
    // message says why not.
    bool CheckYieldAdjustment(int type, std::string& message);

    // The recipe's header.
    std::string GetPreparationTime() const { return m_PreparationTime; }
    void SetPreparationTime(const std::string& text) { m_PreparationTime = text; }
    std::string GetCookTime() const { return m_CookTime; }
    void SetCookTime(const std::string& text) { m_CookTime = text; }
    std::string GetCookTemperature() const { return m_CookTemperature; }
    void SetCookTemperature(const std::string& text) { m_CookTemperature = text; }
    std::string GetCookMethod() const { return m_CookMethod; }
    void SetCookMethod(const std::string& text) { m_CookMethod = text; }
    std::string GetPanSize() const { return m_PanSize; }
    void SetPanSize(const std::string& text) { m_PanSize = text; }
    std::string GetPreparationInstructions() const { return m_PreparationInstructions; }
    void SetPreparationInstructions(const std::string& text) { m_PreparationInstructions = text; }
    bool GetUseStaticAllergenStatement() const { return m_UseStaticAllergenStmt; }
    void SetUseStaticAllergenStatement(bool useStatic) { m_UseStaticAllergenStmt = useStatic; }
    bool GetUseStaticAdditionalAllergenStatement() const { return m_UseStaticAdditionalAllergenStmt; }
    void SetUseStaticAdditionalAllergenStatement(bool useStatic)
    {
        m_UseStaticAdditionalAllergenStmt = useStatic;
    }
    // Whether the stored "Contains " (or "May also contain ") sentence of the
    // language is the one printed: the recipe uses its stored one and the
    // sentence is not one the program built and the user left as it came,
    // which prints as the recipe's allergens build it now.
    bool PrintsStoredContainsSentence(int language) const;
    bool PrintsStoredMayContainSentence(int language) const;
    // The stored allergen statement with each sentence the program built and
    // the user left rewritten as the recipe's allergens build it now: what
    // the label prints, for the rows and the files that others read.
    CAllergenStatementInfo AllergenStatementInfoAsPrinted() const;
    // Whether the stored ingredient statement of the language is the user's
    // own text: one a user gave (its flag) that is not what the program
    // builds from the recipe's foods in any language. An exchange file
    // without the flag and the rows an older version stored have every
    // language flagged as given, so what the text says decides.
    bool IsUsersIngredientStatement(int language);
    // The names of the recipe's foods when the user last confirmed the typed
    // ingredient statement of each language (a language without a list: not
    // known, as for a statement typed before the lists were kept), so that a
    // text typed before a change of the foods is told from one typed after.
    const std::map<int, std::vector<std::string>>& GetStatementFoods() const { return m_StatementFoods; }
    void SetStatementFoods(int language, std::vector<std::string> names);
    void ClearStatementFoods() { m_StatementFoods.clear(); }
    // The names of the recipe's foods now, in the recipe's order.
    std::vector<std::string> GetCurrentStatementFoods();
    // The lists as one text (the Recipe row's IngrStmtFoods, the exchange
    // file's attribute): a line per food, its language, a tab, its name.
    std::string GetStatementFoodsText() const;
    void SetStatementFoodsText(const std::string& text);
    int GetHACCPHeadingLevel() const { return m_SelectedHACCPsList.GetHACCPHeadingLevel(); }
    void SetHACCPHeadingLevel(int level) { m_SelectedHACCPsList.SetHACCPHeadingLevel(level); }
    bool GetHasSpecialProcessing() const { return m_NutrientContentClaims.GetHasSpecialProcessing(); }
    void SetHasSpecialProcessing(bool special) { m_NutrientContentClaims.SetHasSpecialProcessing(special); }
    long GetReferenceAmtRecipeKey() const { return m_NutrientContentClaims.GetReferenceRecipeKey(); }
    void SetReferenceAmtRecipeKey(long key) { m_NutrientContentClaims.SetReferenceRecipeKey(key); }

    // The claims, with this recipe as the food.
    CNutrientContentClaims& GetNutrientContentClaims() { return m_NutrientContentClaims; }
    const CNutrientContentClaims& GetNutrientContentClaims() const { return m_NutrientContentClaims; }
    double GetClaimReferenceValue(int nutrientKey) const
    {
        return m_NutrientContentClaims.GetClaimReferenceValue(nutrientKey);
    }
    int EvaluateClaim(int nutrientKey, CClaimFlags* flags = nullptr)
    {
        return m_NutrientContentClaims.EvaluateClaim(*this, nutrientKey, flags);
    }
    bool GetClaimItem(int nutrientKey, CNutrientContentClaimItem& item) const
    {
        return m_NutrientContentClaims.GetClaimItem(nutrientKey, item);
    }
    std::string GetContentClaimText(int nutrientKey) const
    {
        return m_NutrientContentClaims.GetContentClaimText(nutrientKey);
    }
    std::string GetDisclosureStatement() { return m_NutrientContentClaims.GetDisclosureStatement(*this); }
    CYieldAdjustment& GetYieldAdjustments() { return m_YieldAdjustments; }
    const CYieldAdjustment& GetYieldAdjustments() const { return m_YieldAdjustments; }
    const CYieldLossCalculator& GetYieldLossCalculator() const { return m_YieldLossCalculator; }
    CSelectedHACCPsList& GetSelectedHACCPsList() { return m_SelectedHACCPsList; }
    const CSelectedHACCPsList& GetSelectedHACCPsList() const { return m_SelectedHACCPsList; }

    // The allergen statement's two sentences separately: the stored part
    // when its switch is set, else the built sentence.
    std::string GetContainsStatementText(int language, bool upperCase) const;
    std::string GetMayContainStatementText(int language, bool upperCase) const;

    // Links and loads the ingredient statement of every item with data;
    // stops at the first failure and answers it.
    int LoadItemIngredientStatements(_ConnectionPtr connection, std::string& error);
    // Rewrites every item's quantity text into its friendly display form.
    void NormalizeItemQuantityTexts();

private:
    // GetWeight's computation (GetWeight keeps its answers while a scope is open).
    double ComputeWeight(CNutrientFormatOption& request);
    // The sum of the items' weights for 1 of the whole recipe with the flags
    // (the cooked-yield percent with flag 2), before losses.
    double ItemsWeight(int flags);
    // The recipe's whole value of a nutrient for the loss calculation and its
    // checks (1 of measure 99, flags 2, source 1), with whether it was stored.
    double WholeValue(int nutrientKey, bool* stored);
    // Grams of an amount through the current yield's own measures.
    double AdjustmentGrams(const CMeasuredQuantity& amount) const;

    // The writers of SaveToDB, inside its transaction.
    int SaveRecipe(_ConnectionPtr connection, std::string& error);
    // The built sentences; the contains sentence is empty without label options.
    // With afterName the prefix is in lower case: the sentence goes on
    // from the recipe's name.
    std::string BuiltContainsSentence(int language, bool upperCase, bool afterName = false) const;
    std::string BuiltMayContainSentence(int language, bool upperCase, bool afterName = false) const;
    // The name that starts a statement when asked, with a trailing blank.
    std::string StatementNamePrefix(int language, bool upperCase) const;

    CYieldAdjustment m_YieldAdjustments;
    CYieldLossCalculator m_YieldLossCalculator;
    CRecipeItemFactory m_ItemFactory;
    CCompare m_Compare;
    bool m_UseStaticIngrStmt = false;
    bool m_UseStaticAllergenStmt = false;
    bool m_UseStaticAdditionalAllergenStmt = false;
    CSelectedHACCPsList m_SelectedHACCPsList;
    // Also holds the Recipe row's HasSpecialProcessing and ReferenceAmtRecipeKey.
    CNutrientContentClaims m_NutrientContentClaims;
    std::string m_PreparationTime;
    std::string m_CookTime;
    std::string m_CookTemperature;
    std::string m_CookMethod;
    std::string m_PanSize;
    std::string m_PreparationInstructions;
    std::map<int, std::vector<std::string>> m_StatementFoods;
};
