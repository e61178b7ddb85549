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

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "foodmodel/SelectedHACCPsList.h"
#include "foodmodel/YieldAdjustment.h"
#include "foodmodel/YieldLossCalculator.h"
#include "foodmodel/claims/NutrientContentClaims.h"

#include <functional>
#include <memory>
#include <string>

class CRecipe : public CFoodlist
{
public:
    static constexpr int kDataType = 2;
    // One serving.
    static constexpr int kServingMeasure = 31;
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

    CRecipe(int key, int yieldKey, int dataType);
    ~CRecipe() override;

    // The interface.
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
    // A valid yield without a serving measure gets one (1 serving, weight not
    // set) before it is added.
    bool AddProperty(std::unique_ptr<CBaseFoodProperty>& property) override;
    // Reports the last failing check in the error text; changes nothing.
    bool Validate() override;
    bool HasYieldAdjustments() const override { return m_YieldAdjustments.HasActiveAdjustment(); }
    bool ContainsFoodlists() const override { return false; }
    // Refuses an invalid recipe ("Invalid Recipe - " and the reason); then
    // writes everything in one transaction. 0, or the first failing step's code.
    int SaveToDB(_ConnectionPtr connection, std::string& error) override;
    void GetIngredientStatementText(std::string& text, int language, bool upperCase, bool minorIngredients,
                                    bool withName, bool withHeading) override;
    void GetAllergenStatementText(std::string& text, int language, bool upperCase, bool withName) override;
    // The shown claims that the recipe still meets, one line each.
    void GetNutrientContentClaimsText(std::string& text) override;
    bool GetUseStaticIngredientStatement() const override { return m_UseStaticIngrStmt; }
    void SetUseStaticIngredientStatement(bool useStatic) override { m_UseStaticIngrStmt = useStatic; }
    // The recipe's own flag, or any item's food's.
    bool GetGroupFlag(int groupKey) const override;
    // Clearing the flag clears it on every item's food too.
    void SetGroupFlag(int groupKey, bool flag) override;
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
    // The writers of SaveToDB, inside its transaction.
    int SaveRecipe(_ConnectionPtr connection, std::string& error);
    // The built sentences; the contains sentence is empty without label options.
    std::string BuiltContainsSentence(int language, bool upperCase) const;
    std::string BuiltMayContainSentence(int language, bool upperCase) const;
    // The name that starts a statement when asked, with a trailing blank.
    std::string StatementNamePrefix(int language, bool upperCase) const;

    CYieldAdjustment m_YieldAdjustments;
    CYieldLossCalculator m_YieldLossCalculator;
    CRecipeItemFactory m_ItemFactory;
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
};
