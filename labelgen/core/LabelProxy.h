#pragma once
// A food that is not a label (in practice a recipe) handled as one (data type
// 19): its label face holds the label items a stored label would hold,
// normally one item standing for the recipe, and its food face hands almost
// every operation to the food of its first label item, the proxied food. The
// options, page layouts, statements, groups, costs and bar code that the
// label face and the generators need are therefore the recipe's own, and a
// panel can be made for a recipe without a label record.
//
// The proxy carries no weight or nutrient values of its own (generators read
// them through the label items) and is never stored: its load reads nothing
// and succeeds, its save writes nothing and fails. Setters that the proxy
// does not hand on accept anything and change nothing. Without an item or
// without a food in its first item every forwarded operation gives its
// neutral answer.

#include "foodmodel/AuditHandler.h"
#include "foodmodel/BaseFoodInterface.h"
#include "labelmodel/label/LabelInterface.h"

#include <memory>
#include <string>

class CLabelProxy : public CBaseFoodInterface, public CLabelInterface
{
public:
    static constexpr int kDataType = 19;

    // With a food, one label item standing for it is added (the food stays
    // its holder's).
    CLabelProxy(int key, int yieldKey, int dataType, CBaseFoodInterface* food = nullptr);
    // Deletes every label item; the proxied food is left alone.
    ~CLabelProxy() override;

    // Enters the proxy kind in the model factory; answers the constructor
    // held before, so that a caller can put it back.
    static CBaseFoodInterfaceFactory::KindConstructor RegisterKind();

    // The food of label item 0, looked up anew on every call; null when there
    // is none.
    CBaseFoodInterface* GetProxiedFood() const;
    // The serving gram weight of label item 0 as the options print it; empty
    // without an item, options or a weight, or when the item hides it.
    void GetServingGramWeightText(std::string& text, bool inParentheses) const;

    // ---- the food face ----

    double GetWeight(CNutrientFormatOption&) override { return -1; }
    double GetNutrientValue(int, CNutrientFormatOption&) override { return -1; }
    double GetNutrientValueForWeight(int, double, CNutrientFormatOption&) override { return -1; }
    double GetNutrientValuePerGram(int, CNutrientFormatOption&) override { return -1; }
    void CalculateYieldLosses() override {}
    using CLabelInterface::GetNutrientValue;

    // A new proxy over the same food holding clones of all this proxy's items.
    std::unique_ptr<CBaseFoodInterface> Clone() const override;
    // The items become clones of the other label's items; true.
    bool CopyFrom(const CBaseFoodInterface& other) override;
    int GetDataType() const override { return kDataType; }
    int LoadFromDB(const CMeasuredQuantity&, _ConnectionPtr, std::string&, CIProgressDisplay*) override
    {
        return 0;
    }
    // Field 13003 chooses the country ("USA" 0, "Canada" 1, any other text 0)
    // of an adult label; 10000 to 29999 go to the proxied food except 13000
    // to 13002 and 13005 to 13008, which are refused like every field outside.
    bool SetFieldFromText(long fieldKey, const std::string& text, const CDelimitedTextOptions& options,
                          std::string& error) override;
    void ScaleToAmount(const CMeasuredQuantity& amount) override;
    void ScaleBy(double factor) override;

    double GetDefaultNutrientValue(int nutrientKey, int valueSource, bool* storedValue,
                                   bool* incomplete) override;
    int GetDefaultMeasureKey() const override { return 0; }
    // Whether yield 1 of the proxied food has the measure.
    bool HasMeasure(int measureKey) const override;
    CMeasuredQuantity GetAmount() const override;
    bool SetAmount(const CMeasuredQuantity&) override { return false; }
    CMeasureInfo GetAmountMeasure() const override { return GetAmount().GetMeasureInfo(); }
    CQuantity GetAmountQuantity() const override { return GetAmount().GetQuantity(); }
    void SetAmountQuantityText(const std::string&) override {}
    void SetAmountQuantity(double) override {}
    int GetAmountMeasureKey() const override { return GetAmount().GetMeasureKey(); }
    void SetAmountMeasureKey(int) override {}
    bool CreateLists() override { return true; }
    void MakeUserItem() override {}
    void Dump(std::FILE*) const override {}

    // The proxied food's reference (the one given at construction without it).
    CItemKey GetItemKey() const override;
    void SetItemKey(int, int, int) override {}
    void SetKey(int) override {}
    int GetKey() const override { return GetItemKey().GetKey(); }
    void SetYieldKey(int) override {}
    int GetYieldKey() const override { return GetItemKey().GetYieldKey(); }
    void SetItemDataType(int) override {}
    int GetItemDataType() const override { return GetItemKey().GetDataType(); }
    SYSTEMTIME GetCreateDate(bool toLocalTime) const override;
    void SetCreateDate(const SYSTEMTIME& date) override;
    SYSTEMTIME GetModifyDate(bool toLocalTime) const override;
    void SetModifyDate(const SYSTEMTIME&) override {}
    // The proxied food's name, whatever kind is asked.
    std::string GetNameOfKind(int kind) const override;
    std::string GetName() const override { return GetNameOfKind(0); }
    void SetName(const std::string& name) override;
    std::string GetCommonName() const override;
    void SetCommonName(const std::string& name) override;

    bool CanConvertAmount(const CMeasuredQuantity& amount) const override;
    CBaseFoodPropertyList* GetPropertyList() const override;
    void SetPropertyList(CBaseFoodPropertyList* list) override;
    bool AddProperty(std::unique_ptr<CBaseFoodProperty>&) override { return false; }
    int GetPropertyCount() const override;
    CBaseFoodProperty* GetPropertyByYieldKey(int yieldKey) const override;
    CBaseFoodProperty* GetPropertyAt(int index) const override;
    CBaseFoodProperty* GetCurrentProperty() const override;
    void RemovePropertyAt(int index) override;
    bool RemovePropertyByYieldKey(int yieldKey) override;
    bool AddMeasure(const CBaseFoodMeasure& measure) override;
    bool GetMeasureByKey(int measureKey, CBaseFoodMeasure& measure) const override;
    bool GetMeasure(const CMeasureInfo& record, CBaseFoodMeasure& measure) const override;
    double GetCookedYieldPercent() const override;
    bool SetNutrientValue(int nutrientKey, double value) override;
    bool RemoveNutrientValue(int nutrientKey) override;
    bool HasNutrientList() const override;
    bool SetNutrientListWeight(double grams) override;
    int GetNutrientCount() const override;
    bool HasData() const override { return true; }
    bool HasYieldAdjustments() const override;
    bool Validate() override;
    bool HasWeight() const override;
    bool IsFoodlist() const override;
    CFoodlist* GetFoodlist() override;
    bool ContainsFoodlists() const override { return false; }

    int GetUlvoCode() const override;
    void SetUlvoCode(int) override {}
    int GetUSDACode() const override;
    void SetUSDACode(int) override {}
    std::string GetUserCode() const override;
    void SetUserCode(const std::string&) override {}
    std::string GetNotes() const override;
    void SetNotes(const std::string&) override {}
    void SetCost(const CCost&) override {}
    void GetCostForYield(int yieldKey, CCost& cost) const override;
    void GetCost(CCost& cost) const override;
    bool HasCost() const override;
    double CalculateCostForYield(int yieldKey) override;
    double CalculateCost() override { return CalculateCostForYield(GetYieldKey()); }
    void SetGroups(const CLongVector& groups) override;
    void GetGroups(CLongVector& groups) const override;
    int GetGroupCount() const override;
    int GetGroupAt(int index) const override;
    void ClearGroups() override;
    void SetInGroup(int groupKey, bool inGroup) override;
    bool IsInGroup(int groupKey) const override;
    void SetNutrientRefNum(int) override {}
    int GetNutrientRefNum() const override { return -1; }
    void SetProductKey(int) override {}
    int GetProductKey() const override;
    std::string GetProductName() const override;
    void SetSupplierKey(int) override {}
    int GetSupplierKey() const override;
    std::string GetSupplierName() const override;
    CNutrientList* GetNutrientList() const override;

    // Never stored: 1, with the reason appended.
    int SaveToDB(_ConnectionPtr connection, std::string& error) override;
    double GetAverageNutrientValue(int nutrientKey, int valueSource) override;
    bool IsUlvoItem() const override;

    int GetIngredientStatementStyle() const override;
    void SetIngredientStatementStyle(int) override {}
    long GetIngredientStatementKey() const override;
    CIngredientStatementInfo GetIngredientStatementInfo() const override;
    void SetIngredientStatementInfo(const CIngredientStatementInfo&) override {}
    void GetIngredientStatementName(std::string& name, bool fallBack, int language) const override;
    void GetIngredientStatementText(std::string& text, int language, bool upperCase, bool minorIngredients,
                                    bool withName, bool withHeading) override;
    void GetAllergenStatementText(std::string& text, int language, bool upperCase, bool withName) override;
    CAllergenStatementParts GetAllergenStatementParts(int language, bool upperCase, bool withName) override;
    void GetNutrientContentClaimsText(std::string& text) override;
    bool GetUseStaticIngredientStatement() const override { return false; }
    void SetUseStaticIngredientStatement(bool) override {}
    void ClearIngredientStatement() override {}
    // The proxied food's options (its own options object answers both faces).
    CLabelOptionStore* GetLabelOption() const override;
    bool HasLabelOption() const override;
    // Handed to the proxied food; deleted when there is none.
    void SetLabelOption(CLabelOption* option) override;
    CLabelPageLayoutList* GetPageLayoutList() const override;
    // Handed to the proxied food; deleted when there is none.
    void SetPageLayoutList(CLabelPageLayoutList* list) override;
    bool HasPageLayoutList() const override;
    double GetGlycemicIndex(int valueSource, bool* storedValue) override;
    double GetAvailableCarbohydrate(int valueSource, bool* storedValue) override;
    void SetGlycemicIndex(double glycemicIndex) override;
    double GetGlycemicLoad() override;
    int GetOwnerId() const override { return 1; }
    void SetOwnerId(int) override {}
    bool GetGroupFlag(int groupKey) const override;
    void SetGroupFlag(int groupKey, bool flag) override;
    std::string GetAllergenGroupsStatement(int language, bool withPrefix, bool upperCase) override;
    int SaveGroupsOne(_ConnectionPtr connection, int groupKey, std::string& error) override;
    int LoadGroupsOne(_ConnectionPtr connection, int groupKey, std::string& error) override;
    int SaveGroups(_ConnectionPtr connection, std::string& error) override;
    int SaveAllergenGroups(_ConnectionPtr connection, std::string& error) override;
    int LoadIngredientStatement(_ConnectionPtr connection, long statementKey, std::string& error) override;
    // The proxied food's; without one an empty trail of the proxy's own.
    CAuditHandler& GetAuditHandler() override;
    void SetBarcodeData(const CBarcodeData& data) override;
    CBarcodeData GetBarcodeData() const override;

    // ---- the label face ----

    CBaseFoodInterface* GetFood() override { return this; }
    std::unique_ptr<CLabelInterface> CloneLabel() const override;
    // The nutrition-facts object (type 2) of the proxied food's page layouts:
    // 2.0 wide and 4.0 high when there is none, and setting changes nothing then.
    void SetPanelWidth(double inches) override;
    double GetPanelWidth() const override;
    void SetPanelHeight(double inches) override;
    double GetPanelHeight() const override;
    bool IsLabel() const override { return false; }
    bool IsProxy() const override { return true; }

private:
    // The reference given at construction.
    CItemKey m_itemKey;
    // Answered by GetAuditHandler while there is no proxied food.
    CAuditHandler m_noAudit;
};
