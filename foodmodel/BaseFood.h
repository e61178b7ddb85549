#pragma once
// The common base of every item the model loads as a whole (ingredients,
// foodlists and recipes, labels, persons): identity and codes, names, dates,
// nutrient values, yields with their measures, costs and cooked yields, group
// memberships, the linked statements, a label's option and page layout, the
// audit trail and the bar-code settings. It gives the default body of almost
// every operation of the food interface, checks an item before it is saved
// and sets single fields from the text of an import.
//
// The maker's shipped items have keys from 1 to 1,999,999 and a maker code of
// 1 or more; their owner is always 0.

#include "foodmodel/AuditHandler.h"
#include "foodmodel/BaseFoodInterface.h"
#include "foodmodel/BaseFoodProperty.h"
#include "foodmodel/LabelOption.h"
#include "foundation/types/AllergenStatementInfo.h"
#include "foundation/types/ModelRevision.h"
#include "labelpage/LabelPageLayoutList.h"
#include "refdata/records/BasicNutrientList.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CBaseFood : public CBaseFoodInterface
{
public:
    static constexpr int kFirstUserKey = 2'000'000;
    static constexpr std::size_t kMaxNameLength = 60;
    static constexpr std::size_t kMaxUserCodeLength = 40;
    static constexpr std::size_t kMaxNotesLength = 8000;
    // The largest nutrient value taken (per 100 g, or a cost or an index).
    static constexpr double kMaxNutrientValue = 1e9;
    // A finite number not above kMaxNutrientValue (a negative one is missing).
    static bool IsNutrientNumber(double value) { return std::isfinite(value) && value <= kMaxNutrientValue; }

    // No lists yet (the factory calls CreateLists); both dates are now (UTC).
    CBaseFood(int key, int yieldKey, int dataType);
    ~CBaseFood() override;

    // Analysis: a base food has no values of its own (-1).
    double GetWeight(CNutrientFormatOption& request) override;
    double GetNutrientValue(int nutrientKey, CNutrientFormatOption& request) override;
    double GetNutrientValueForWeight(int nutrientKey, double grams, CNutrientFormatOption& request) override;
    double GetNutrientValuePerGram(int nutrientKey, CNutrientFormatOption& request) override;
    void CalculateYieldLosses() override {}

    // Copies the yields and nutrient values first (false at once when either
    // fails), then clones the label option and page layout, then every other
    // member except the error text. False for an object that is not a base food.
    bool CopyFrom(const CBaseFoodInterface& other) override;

    // One field of an import line. Nutrient fields store the number of the
    // text (the maker's nutrient values of the maker's items are left alone
    // while the options ask so); other fields take the unquoted text.
    bool SetFieldFromText(long fieldKey, const std::string& text, const CDelimitedTextOptions& options,
                          std::string& error) override;

    double GetDefaultNutrientValue(int nutrientKey, int valueSource, bool* storedValue,
                                   bool* incomplete) override;
    int GetDefaultMeasureKey() const override { return 99; }
    bool HasMeasure(int measureKey) const override;
    CMeasuredQuantity GetAmount() const override { return m_amount; }
    bool SetAmount(const CMeasuredQuantity& amount) override;
    CMeasureInfo GetAmountMeasure() const override { return m_amount.GetMeasureInfo(); }
    CQuantity GetAmountQuantity() const override { return m_amount.GetQuantity(); }
    void SetAmountQuantityText(const std::string& text) override;
    void SetAmountQuantity(double quantity) override;
    int GetAmountMeasureKey() const override { return m_amount.GetMeasureKey(); }
    void SetAmountMeasureKey(int measureKey) override
    {
        m_amount.SetMeasure(measureKey);
        ulvo::NoteModelChange();
    }
    // One yield (key 1, default cooked yield) and an empty nutrient list; on
    // failure nothing is kept and the answer is false.
    bool CreateLists() override;
    // Maker code 0, government code 0, nutrient reference number = own key.
    void MakeUserItem() override;

    CItemKey GetItemKey() const override { return m_itemKey; }
    // The yield key chooses the yield the food is weighed and analysed in:
    // a change of the key is a change of the model.
    void SetItemKey(int key, int yieldKey, int dataType) override
    {
        m_itemKey.Set(key, yieldKey, dataType);
        ulvo::NoteModelChange();
    }
    void SetKey(int key) override
    {
        m_itemKey.SetKey(key);
        ulvo::NoteModelChange();
    }
    int GetKey() const override { return m_itemKey.GetKey(); }
    void SetYieldKey(int yieldKey) override
    {
        m_itemKey.SetYieldKey(yieldKey);
        ulvo::NoteModelChange();
    }
    int GetYieldKey() const override { return m_itemKey.GetYieldKey(); }
    void SetItemDataType(int dataType) override
    {
        m_itemKey.SetDataType(dataType);
        ulvo::NoteModelChange();
    }
    int GetItemDataType() const override { return m_itemKey.GetDataType(); }
    SYSTEMTIME GetCreateDate(bool toLocalTime) const override;
    // A year before 1900 becomes 12 December 1900; a creation date later than
    // the modification date moves the modification date to it.
    void SetCreateDate(const SYSTEMTIME& date) override;
    SYSTEMTIME GetModifyDate(bool toLocalTime) const override;
    void SetModifyDate(const SYSTEMTIME& date) override;
    std::string GetNameOfKind(int kind) const override;
    std::string GetName() const override { return GetNameOfKind(0); }
    void SetName(const std::string& name) override { m_name = name; }
    std::string GetCommonName() const override { return m_commonName; }
    void SetCommonName(const std::string& name) override { m_commonName = name; }

    // Weight measures and the whole item always; others when the current
    // yield has a measure for them.
    bool CanConvertAmount(const CMeasuredQuantity& amount) const override;
    CBaseFoodPropertyList* GetPropertyList() const override { return m_propertyList.get(); }
    void SetPropertyList(CBaseFoodPropertyList* list) override;
    bool AddProperty(std::unique_ptr<CBaseFoodProperty>& property) override;
    int GetPropertyCount() const override;
    CBaseFoodProperty* GetPropertyByYieldKey(int yieldKey) const override;
    CBaseFoodProperty* GetPropertyAt(int index) const override;
    CBaseFoodProperty* GetCurrentProperty() const override { return GetPropertyByYieldKey(GetYieldKey()); }
    void RemovePropertyAt(int index) override;
    bool RemovePropertyByYieldKey(int yieldKey) override;
    bool AddMeasure(const CBaseFoodMeasure& measure) override;
    bool GetMeasureByKey(int measureKey, CBaseFoodMeasure& measure) const override;
    bool GetMeasure(const CMeasureInfo& record, CBaseFoodMeasure& measure) const override;
    // The current yield's effective percent; -1 without a current yield.
    double GetCookedYieldPercent() const override;
    // 1012 sets the glycemic index; 129 (kJ) is stored as kcal under key 0.
    bool SetNutrientValue(int nutrientKey, double value) override;
    bool RemoveNutrientValue(int nutrientKey) override;
    bool HasNutrientList() const override { return m_nutrientList != nullptr; }
    bool SetNutrientListWeight(double grams) override;
    int GetNutrientCount() const override;
    bool HasData() const override { return true; }
    bool HasYieldAdjustments() const override { return false; }
    bool Validate() override;

    int GetUlvoCode() const override { return m_ulvoCode; }
    void SetUlvoCode(int code) override { m_ulvoCode = code; }
    int GetUSDACode() const override { return m_usdaCode; }
    void SetUSDACode(int code) override { m_usdaCode = code; }
    std::string GetUserCode() const override { return m_userCode; }
    void SetUserCode(const std::string& code) override { m_userCode = code; }
    std::string GetNotes() const override { return m_notes; }
    void SetNotes(const std::string& notes) override { m_notes = notes; }
    void SetCost(const CCost& cost) override;
    void GetCostForYield(int yieldKey, CCost& cost) const override;
    void GetCost(CCost& cost) const override;
    void SetGroups(const CLongVector& groups) override { m_groups.Assign(groups); }
    void GetGroups(CLongVector& groups) const override { groups.Assign(m_groups); }
    int GetGroupCount() const override { return m_groups.GetCount(); }
    int GetGroupAt(int index) const override { return m_groups.GetAt(index); }
    void ClearGroups() override { m_groups.RemoveAll(); }
    void SetInGroup(int groupKey, bool inGroup) override;
    bool IsInGroup(int groupKey) const override { return m_groups.HasKey(groupKey); }
    void SetNutrientRefNum(int refNum) override { m_nutrientRefNum = refNum; }
    int GetNutrientRefNum() const override { return m_nutrientRefNum; }
    void SetProductKey(int key) override { m_productKey = key; }
    int GetProductKey() const override { return m_productKey; }
    std::string GetProductName() const override;
    void SetSupplierKey(int key) override { m_supplierKey = key; }
    int GetSupplierKey() const override { return m_supplierKey; }
    std::string GetSupplierName() const override;
    CNutrientList* GetNutrientList() const override { return m_nutrientList.get(); }
    double GetAverageNutrientValue(int, int) override { return -1; }
    bool IsUlvoItem() const override;

    int GetIngredientStatementStyle() const override { return m_ingredientStatementStyle; }
    void SetIngredientStatementStyle(int style) override { m_ingredientStatementStyle = style; }
    long GetIngredientStatementKey() const override { return m_ingredientStatement.GetKey(); }
    CIngredientStatementInfo GetIngredientStatementInfo() const override { return m_ingredientStatement; }
    void SetIngredientStatementInfo(const CIngredientStatementInfo& info) override
    {
        m_ingredientStatement = info;
    }
    // The statement's alternative name in the language; with the fall-back
    // flag the common name, then the name, when there is none.
    void GetIngredientStatementName(std::string& name, bool fallBack, int language) const override;
    // The stored statement texts of the language.
    void GetIngredientStatementText(std::string& text, int language, bool upperCase, bool minorIngredients,
                                    bool withName, bool withHeading) override;
    void GetAllergenStatementText(std::string& text, int language, bool upperCase, bool withName) override;
    void GetNutrientContentClaimsText(std::string& text) override { text.clear(); }
    void ClearIngredientStatement() override { m_ingredientStatement.Reset(); }
    CLabelOption* GetLabelOption() const override { return m_labelOption.get(); }
    bool HasLabelOption() const override { return m_labelOption != nullptr; }
    void SetLabelOption(CLabelOption* option) override;
    CLabelPageLayoutList* GetPageLayoutList() const override { return m_pageLayoutList.get(); }
    void SetPageLayoutList(CLabelPageLayoutList* list) override;
    bool HasPageLayoutList() const override { return m_pageLayoutList != nullptr; }
    // The stored index; the stored-value flag is cleared.
    double GetGlycemicIndex(int valueSource, bool* storedValue) override;
    // Carbohydrate (2) less fiber (3) of the whole item, 0 when fiber is the
    // larger; -1 when either is missing.
    double GetAvailableCarbohydrate(int valueSource, bool* storedValue) override;
    // What is not a number is not taken.
    void SetGlycemicIndex(double glycemicIndex) override
    {
        if (IsNutrientNumber(glycemicIndex))
            m_glycemicIndex = glycemicIndex;
        ulvo::NoteModelChange();
    }
    // Glycemic index x available carbohydrate / 100; -1 when either is missing.
    double GetGlycemicLoad() override;
    int GetOwnerId() const override;
    void SetOwnerId(int ownerId) override;
    bool GetGroupFlag(int groupKey) const override;
    void SetGroupFlag(int groupKey, bool flag) override;
    // Nothing for a key below 1 (0); otherwise links and loads the statement.
    int LoadIngredientStatement(_ConnectionPtr connection, long statementKey, std::string& error) override;
    CAuditHandler& GetAuditHandler() override { return m_auditHandler; }
    void SetBarcodeData(const CBarcodeData& data) override { m_barcodeData = data; }
    CBarcodeData GetBarcodeData() const override { return m_barcodeData; }

    // Loads the item by its key: the header row ("spRET_BaseFood"), then the
    // sub-loads in order, stopping at the first failure; 0, or 1 with the
    // reason in the error text. A failed load leaves the object partly filled.
    int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                   CIProgressDisplay* progress) override;
    // The sub-loads of LoadFromDB.
    int LoadNutrientValues(_ConnectionPtr connection, std::string& error);
    int LoadProperties(_ConnectionPtr connection, std::string& error);
    int LoadMeasures(_ConnectionPtr connection, std::string& error);
    int LoadGroups(_ConnectionPtr connection, std::string& error);
    int LoadGlycemicIndex(_ConnectionPtr connection, std::string& error);
    int LoadPageLayouts(_ConnectionPtr connection, std::string& error);
    int LoadAudits(_ConnectionPtr connection, std::string& error);

    // Writes the whole base food in one transaction (a savepoint inside the
    // caller's): a failure rolls back every table of this save and puts the
    // food's key, codes, dates and groups back as they were. 0; 2 when a new
    // food's name is taken; 1 otherwise, with the reason in the error text.
    int SaveToDB(_ConnectionPtr connection, std::string& error) override;
    // The writers of SaveToDB, each for its table; they run inside the
    // caller's transaction.
    int SaveBaseFood(_ConnectionPtr connection, std::string& error);
    int SaveUserNutrients(_ConnectionPtr connection, std::string& error);
    int SaveMeasures(_ConnectionPtr connection, std::string& error);
    int SaveYields(_ConnectionPtr connection, std::string& error);
    int SaveCommonName(_ConnectionPtr connection, std::string& error);
    int SaveUserCode(_ConnectionPtr connection, std::string& error);
    int SaveCosts(_ConnectionPtr connection, std::string& error);
    int SaveGlycemicIndex(_ConnectionPtr connection, std::string& error);
    int SaveNotes(_ConnectionPtr connection, std::string& error);
    int SaveAudits(_ConnectionPtr connection, std::string& error);
    int SaveKeywords(_ConnectionPtr connection, std::string& error);
    // The "Contains " sentence of the allergen groups the item carries.
    std::string GetAllergenGroupsStatement(int language, bool withPrefix, bool upperCase) override;
    int SaveGroupsOne(_ConnectionPtr connection, int groupKey, std::string& error) override;
    int LoadGroupsOne(_ConnectionPtr connection, int groupKey, std::string& error) override;
    int SaveGroups(_ConnectionPtr connection, std::string& error) override;
    int SaveAllergenGroups(_ConnectionPtr connection, std::string& error) override;
    // The allergen group rows of several foods (a recipe and the foods of its
    // items) brought to their flags together: one read, and only the rows that
    // differ written. A later food of the same key decides over an earlier one.
    // A shipped food (KeepsShippedRows) keeps its stored rows, and its flags
    // in memory are put back to them.
    static int SaveAllergenGroupsOf(_ConnectionPtr connection, const std::vector<CBaseFoodInterface*>& foods,
                                    std::string& error);

    // Added by the base food: recipes check their yield adjustments.
    virtual bool AreYieldAdjustmentsValid() { return false; }
    // Recipes and labels (data types 2 and 18) load their option through the
    // maker the label model installs; every other kind answers 0.
    virtual int LoadLabelOption(_ConnectionPtr connection, std::string& error);
    // The held label option's save under the item's key; 0 without one.
    virtual int SaveLabelOption(_ConnectionPtr connection, std::string& error);

    // The held page layout's save under the item's key; 0 without one.
    int SavePageLayouts(_ConnectionPtr connection, std::string& error);
    // Links the item's BaseFoodName row to the statement and reloads it; 0
    // for an item key below 0. Data-access errors leave to the caller.
    int SaveIngredientStatementInfo(_ConnectionPtr connection, long statementKey, std::string& error);

    std::string GetErrorText() const { return m_errorText; }
    void SetErrorText(const std::string& text) { m_errorText = text; }
    // Set by the exchange-file import on a food it is about to save.
    void SetImported(bool imported) { m_imported = imported; }
    bool IsImported() const { return m_imported; }
    // The import marked it, or it is not one of the maker's items.
    bool CanSaveUserData() const { return m_imported || !IsUlvoItem(); }
    // One of the maker's foods as the release ships it, which every user and
    // every recipe shares: no save changes what the release decided for it
    // (its allergens and its shipped measures), whatever the caller asks.
    bool KeepsShippedRows() const { return !CanSaveUserData(); }
    // What the last save kept of such a food against what it was asked to
    // store, in words ("" when it kept nothing): the allergens it still
    // declares, those it was not given, its name, its nutrient values and its
    // measures. A line that names
    // the food already (the import log's) asks for the words without it.
    std::string DescribeKeptShippedRows(bool named = true) const;
    // The allergen groups the last save kept as shipped: those the food was
    // asked to lose and those it was asked to gain.
    const std::vector<int>& GetAllergensKeptShipped() const { return m_allergensKept; }
    const std::vector<int>& GetAllergensNotAdded() const { return m_allergensNotAdded; }
    bool AreMeasuresKeptShipped() const { return m_measuresKept; }
    CAllergenStatementInfo GetAllergenStatementInfo() const { return m_allergenStatement; }
    void SetAllergenStatementInfo(const CAllergenStatementInfo& info) { m_allergenStatement = info; }

protected:
    // Puts the food's allergen groups of the scope (key -> name) back to its
    // stored rows and notes each allergen that the change would have taken or
    // given.
    void KeepShippedAllergens(const std::set<long>& stored, const std::map<long, std::string>& scope);
    // Puts the food's own (not user-added) measures back to its stored rows
    // when they differ, and notes it.
    void KeepShippedMeasures(const _ConnectionPtr& connection);
    // Runs body (0 for success) in a transaction on the connection: committed
    // on 0; otherwise rolled back and the food's identity (key, temporary
    // flag, codes, nutrient reference number, dates, groups) put back.
    int SaveInTransaction(_ConnectionPtr connection, std::string& error, const std::function<int()>& body);

    std::unique_ptr<CNutrientList> m_nutrientList;
    std::string m_errorText;
    CItemKey m_itemKey;
    int m_ulvoCode = -1;
    int m_usdaCode = -1;
    int m_productKey = -1;
    int m_supplierKey = -1;
    std::string m_name;
    std::string m_commonName;
    int m_nutrientRefNum = -1;
    int m_ownerId = 0;
    bool m_imported = false;
    std::vector<int> m_allergensKept;
    std::vector<int> m_allergensNotAdded;
    std::map<int, std::string> m_keptAllergenNames;
    bool m_measuresKept = false;
    // The name a save of a shipped food did not store (it keeps its own),
    // and whether it kept its nutrient values against others.
    std::string m_nameDiscarded;
    bool m_nutrientsDiscarded = false;
    CMeasuredQuantity m_amount;
    std::unique_ptr<CBaseFoodPropertyList> m_propertyList;
    std::unique_ptr<CLabelPageLayoutList> m_pageLayoutList;
    std::string m_userCode;
    std::string m_notes;
    SYSTEMTIME m_createDate;
    SYSTEMTIME m_modifyDate;
    CLongVector m_groups;
    CAuditHandler m_auditHandler;
    CBarcodeData m_barcodeData;
    std::unique_ptr<CLabelOption> m_labelOption;
    int m_ingredientStatementStyle = 2;
    CIngredientStatementInfo m_ingredientStatement;
    CAllergenStatementInfo m_allergenStatement;
    double m_glycemicIndex = -1;
};

// Whether a food of any kind is one of the maker's foods as shipped: a base
// food answers KeepsShippedRows, any other kind by its maker's-item test.
bool KeepsShippedRows(const CBaseFoodInterface& food);
