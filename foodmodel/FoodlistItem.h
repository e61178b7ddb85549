#pragma once
// One line of a foodlist: an amount of one food (an ingredient or a recipe;
// a meal, an intake or a diet log for the diet-log kinds). The item refers to
// its food by item reference and, once the food is loaded, hands almost every
// operation of the food interface to it; without a food it answers from its
// own few fields or with a fixed default ("NO DATA:  " texts, -1 values).
//
// The item is abstract: its kinds give the data type and a copy under a new
// key. The foodlist that holds the item owns it, creates, loads, saves, sorts
// and sums it.

#include "foodmodel/AuditHandler.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodMeasure.h"
#include "foundation/types/ModelRevision.h"

#include <memory>
#include <string>

class CFoodlistItem : public CBaseFoodInterface
{
public:
    static constexpr const char* kNoDataPrefix = "NO DATA:  ";

    // The food reference is (key, yield key, data type); the given food, when
    // there is one, is held and owned. A fresh foodlist item key is drawn.
    CFoodlistItem(int key, int yieldKey, int dataType, std::unique_ptr<CBaseFoodInterface> food = nullptr);
    ~CFoodlistItem() override;

    // The loaded food, null when none is.
    CBaseFoodInterface* GetFood() const { return m_food; }
    // Holds the given food (or none); the food held so far is released
    // first unless it is the same. The item deletes the food it holds only
    // while its owns-food flag is set.
    void SetFood(CBaseFoodInterface* food);
    void SetFood(std::unique_ptr<CBaseFoodInterface> food) { SetFood(food.release()); }
    // Deletes the held food when the item owns it; no food afterwards.
    void ReleaseFood();
    void SetOwnsFood(bool ownsFood) { m_ownsFood = ownsFood; }
    bool GetOwnsFood() const { return m_ownsFood; }

    int GetFoodlistItemKey() const { return m_foodlistItemKey; }
    void SetFoodlistItemKey(int key) { m_foodlistItemKey = key; }
    int GetParentKey() const { return m_parentKey; }
    void SetParentKey(int key) { m_parentKey = key; }
    int GetDisplayOrder() const { return m_displayOrder; }
    void SetDisplayOrder(int order) { m_displayOrder = order; }
    bool IsIncludedInAnalysis() const { return m_includedInAnalysis; }
    void SetIncludedInAnalysis(bool included)
    {
        m_includedInAnalysis = included;
        ulvo::NoteModelChange();
    }
    // Number and typed text together.
    void SetQuantity(const CQuantity& quantity)
    {
        m_amount.SetQuantity(quantity);
        ulvo::NoteModelChange();
    }
    void SetMeasure(const CMeasureInfo& measure);

    // The name shown in lists and statements: the name of the kind, the
    // yield's name in parentheses for a yield other than 1, and "NO DATA:  "
    // in front when the item has no weight.
    std::string GetDisplayName(int kind = 0) const;
    // The grams the item contributes: GetItemWeight of its own amount with the
    // flags (value source 1).
    double GetAmountWeight(int flags);

    // Takes a valid amount (an invalid one is ignored) and answers whether the
    // food can express it. One serving (measure 31) is converted into the
    // food's serving-size measure. An amount the food cannot convert takes the
    // food away: the item keeps its amount and shows no data. The amount the
    // item now holds is written to taken.
    bool SetAmount(const CMeasuredQuantity& amount, CMeasuredQuantity& taken);
    // The amount exactly as a stored row holds it, also one that is not valid,
    // so that an item that could not be read is written back as it was.
    void SetAmountAsStored(const CMeasuredQuantity& amount)
    {
        m_amount = amount;
        ulvo::NoteModelChange();
    }

    // The interface.
    double GetWeight(CNutrientFormatOption& request) override;
    double GetNutrientValue(int nutrientKey, CNutrientFormatOption& request) override;
    double GetNutrientValueForWeight(int nutrientKey, double grams, CNutrientFormatOption& request) override;
    double GetNutrientValuePerGram(int nutrientKey, CNutrientFormatOption& request) override;
    void CalculateYieldLosses() override;
    // False for an item of another class or when the other's food cannot be
    // cloned (nothing changes then).
    bool CopyFrom(const CBaseFoodInterface& other) override;
    // Loads the referenced food through the factory and scales it to the
    // amount. A food that is no longer stored is not a failure: the item
    // loads without data and a warning is appended to the error text.
    int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                   CIProgressDisplay* progress) override;
    // Import fields 12000 to 12018.
    bool SetFieldFromText(long fieldKey, const std::string& text, const CDelimitedTextOptions& options,
                          std::string& error) override;
    void ScaleToAmount(const CMeasuredQuantity& amount) override;
    void ScaleBy(double factor) override;

    double GetDefaultNutrientValue(int nutrientKey, int valueSource, bool* storedValue,
                                   bool* incomplete) override;
    int GetDefaultMeasureKey() const override { return 0; }
    // Whether the food's yield 1 holds a measure of the key.
    bool HasMeasure(int measureKey) const override;
    CMeasuredQuantity GetAmount() const override { return m_amount; }
    bool SetAmount(const CMeasuredQuantity& amount) override;
    CMeasureInfo GetAmountMeasure() const override { return m_amount.GetMeasureInfo(); }
    CQuantity GetAmountQuantity() const override { return m_amount.GetQuantity(); }
    void SetAmountQuantityText(const std::string& text) override;
    void SetAmountQuantity(double quantity) override
    {
        m_amount.SetQuantity(CQuantity(quantity));
        ulvo::NoteModelChange();
    }
    int GetAmountMeasureKey() const override { return m_amount.GetMeasureKey(); }
    void SetAmountMeasureKey(int measureKey) override
    {
        m_amount.SetMeasure(measureKey);
        ulvo::NoteModelChange();
    }
    bool CreateLists() override { return true; }
    void MakeUserItem() override {}
    void Dump(std::FILE*) const override {}

    CItemKey GetItemKey() const override;
    void SetItemKey(int key, int yieldKey, int dataType) override;
    void SetKey(int key) override;
    int GetKey() const override;
    void SetYieldKey(int yieldKey) override;
    int GetYieldKey() const override { return GetItemKey().GetYieldKey(); }
    void SetItemDataType(int dataType) override;
    int GetItemDataType() const override { return GetItemKey().GetDataType(); }
    SYSTEMTIME GetCreateDate(bool toLocalTime) const override;
    void SetCreateDate(const SYSTEMTIME& date) override;
    SYSTEMTIME GetModifyDate(bool toLocalTime) const override;
    void SetModifyDate(const SYSTEMTIME&) override {}
    std::string GetNameOfKind(int kind) const override;
    std::string GetName() const override { return GetNameOfKind(0); }
    void SetName(const std::string& name) override;
    std::string GetCommonName() const override;
    void SetCommonName(const std::string& name) override;

    bool CanConvertAmount(const CMeasuredQuantity& amount) const override;
    // Without a food the program-wide default yield list.
    CBaseFoodPropertyList* GetPropertyList() const override;
    void SetPropertyList(CBaseFoodPropertyList* list) override;
    bool AddProperty(std::unique_ptr<CBaseFoodProperty>&) override { return false; }
    int GetPropertyCount() const override;
    CBaseFoodProperty* GetPropertyByYieldKey(int yieldKey) const override;
    CBaseFoodProperty* GetPropertyAt(int index) const override;
    CBaseFoodProperty* GetCurrentProperty() const override;
    void RemovePropertyAt(int) override {}
    bool RemovePropertyByYieldKey(int) override { return false; }
    bool AddMeasure(const CBaseFoodMeasure& measure) override;
    bool GetMeasureByKey(int measureKey, CBaseFoodMeasure& measure) const override;
    bool GetMeasure(const CMeasureInfo& record, CBaseFoodMeasure& measure) const override;
    double GetCookedYieldPercent() const override;
    bool SetNutrientValue(int nutrientKey, double value) override;
    bool RemoveNutrientValue(int nutrientKey) override;
    bool HasNutrientList() const override;
    bool SetNutrientListWeight(double grams) override;
    int GetNutrientCount() const override;
    bool HasData() const override { return m_food != nullptr; }
    bool HasYieldAdjustments() const override;
    // A valid amount, a food that matches the reference and suits the kind,
    // and a foodlist item key above 0. Writes no message.
    bool Validate() override;
    bool HasWeight() const override;
    bool IsFoodlist() const override;
    CFoodlist* GetFoodlist() override;
    bool ContainsFoodlists() const override { return false; }

    int GetUlvoCode() const override;
    void SetUlvoCode(int code) override { m_ulvoCode = code; }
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
    // The cost of the item's amount from the food's current yield (the yield
    // key argument is not used); -1 when it cannot be worked out.
    double CalculateCostForYield(int yieldKey) override;
    double CalculateCost() override;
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
    // Items are saved by their foodlist: always 1.
    int SaveToDB(_ConnectionPtr, std::string&) override { return 1; }
    // The food's average when it is a foodlist; -1 otherwise.
    double GetAverageNutrientValue(int nutrientKey, int valueSource) override;
    bool IsUlvoItem() const override;

    int GetIngredientStatementStyle() const override { return m_ingredientStatementStyle; }
    void SetIngredientStatementStyle(int style) override { m_ingredientStatementStyle = style; }
    long GetIngredientStatementKey() const override;
    CIngredientStatementInfo GetIngredientStatementInfo() const override;
    void SetIngredientStatementInfo(const CIngredientStatementInfo& info) override;
    void GetIngredientStatementName(std::string& name, bool fallBack, int language) const override;
    void GetIngredientStatementText(std::string& text, int language, bool upperCase, bool minorIngredients,
                                    bool withName, bool withHeading) override;
    void GetAllergenStatementText(std::string& text, int language, bool upperCase, bool withName) override;
    CAllergenStatementParts GetAllergenStatementParts(int language, bool upperCase, bool withName) override;
    // Never forwarded: claims are made for a whole label, not for one line.
    void GetNutrientContentClaimsText(std::string& text) override { text = kNoDataPrefix; }
    bool GetUseStaticIngredientStatement() const override;
    void SetUseStaticIngredientStatement(bool useStatic) override;
    void ClearIngredientStatement() override;
    CLabelOption* GetLabelOption() const override;
    bool HasLabelOption() const override;
    // Handed to the food; deleted when there is none.
    void SetLabelOption(CLabelOption* option) override;
    CLabelPageLayoutList* GetPageLayoutList() const override { return nullptr; }
    // An item keeps no page layout: the list is deleted.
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
    // The food's audit handler; without a food an empty one of the item's own.
    CAuditHandler& GetAuditHandler() override;
    void SetBarcodeData(const CBarcodeData& data) override;
    CBarcodeData GetBarcodeData() const override;

    // Added by the item.
    // GetWeight of the same request; kinds may weigh differently.
    virtual double GetItemWeight(CNutrientFormatOption& request) { return GetWeight(request); }
    // A copy of the item (its food cloned) under a fresh foodlist item key.
    virtual std::unique_ptr<CFoodlistItem> DuplicateWithNewKey() const = 0;
    virtual std::string GetNote() const { return m_note; }
    virtual void SetNote(const std::string& note) { m_note = note; }
    virtual void SetMealType(int) {}
    virtual int GetMealType() const { return 0; }
    virtual void SetMealKey(int) {}
    virtual int GetMealKey() const { return -1; }
    virtual void SetIntakeKey(int) {}
    virtual int GetIntakeKey() const { return -1; }

protected:
    // The item's own reference to its food.
    const CItemKey& GetFoodReference() const { return m_foodReference; }
    // The amount that SetAmount would convert one serving into; false when the
    // food has no serving-size measure.
    bool ServingAmount(CMeasuredQuantity& converted) const;

private:
    // Appends "Database error for: " and the name; 1.
    int NoFoodDatabaseError(std::string& error) const;

    int m_parentKey = -1;
    std::string m_name = "Item Undefined";
    std::string m_commonName;
    CItemKey m_foodReference;
    int m_foodlistItemKey;
    int m_ulvoCode = -1;
    CMeasuredQuantity m_amount;
    std::string m_note;
    int m_ingredientStatementStyle = 2;
    int m_displayOrder = -1;
    bool m_includedInAnalysis = true;
    bool m_ownsFood = true;
    CBaseFoodInterface* m_food = nullptr;
    // Answered by GetAuditHandler while no food is loaded.
    CAuditHandler m_emptyAuditHandler;
};
