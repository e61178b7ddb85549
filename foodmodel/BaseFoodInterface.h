#pragma once
// The one interface of everything in the model that has a weight and
// nutrient values: single foods, foodlists and recipes, the items of a
// foodlist, labels and persons. Reports, dialogs, label generators, the
// exchange code and the documents work only through it.
//
// The operations keep one fixed order (the kinds' virtual operations follow
// it). Conventions every kind keeps:
// - weights are grams, nutrient values are in the nutrient's own unit, and any
//   negative value means missing (-1 is what is written); nothing throws for a
//   missing value;
// - nutrient key 1000 is the cost of the amount, 1001 the gram weight that
//   stored values refer to, 1012 the glycemic index, 1014 the glycemic load;
//   129 (kJ) is held as key 0 (kcal);
// - measure 99 is the whole item, measure 31 one serving;
// - database operations take the open connection and an error text to which
//   reasons are appended, and answer 0 for success, 1 for failure (4 when the
//   user cancelled a foodlist load).

#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foundation/services/ProgressDisplay.h"
#include "foundation/types/IngredientStatementInfo.h"
#include "foundation/types/ItemKey.h"
#include "foundation/types/LongVector.h"
#include "foundation/types/MeasuredQuantity.h"
#include "foundation/types/NutrientFormatOption.h"
#include "platform/ado/Ado.h"
#include "platform/win/WinTypes.h"
#include "settings/BarcodeData.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

class CAuditHandler;
class CBaseFoodMeasure;
class CBaseFoodProperty;
class CBaseFoodPropertyList;
class CCost;
class CDelimitedTextOptions;
class CFoodlist;
class CLabelOption;
class CLabelPageLayoutList;
class CNutrientList;

// An allergen statement's two sentences. Stored, they are one text with a
// "|" between them (the contains part alone when there is no "|").
struct CAllergenStatementParts
{
    std::string contains;
    std::string mayContain;

    static CAllergenStatementParts FromStored(const std::string& stored)
    {
        const std::size_t bar = stored.find('|');
        if (bar == std::string::npos)
            return {stored, std::string()};
        return {stored.substr(0, bar), stored.substr(bar + 1)};
    }
};

class CBaseFoodInterface
{
public:
    CBaseFoodInterface() = default;
    CBaseFoodInterface(const CBaseFoodInterface&) = delete;
    CBaseFoodInterface& operator=(const CBaseFoodInterface&) = delete;

    // Analysis.
    // Grams of the request's amount after the adjustments its flags ask for;
    // -1 when the amount cannot be turned into grams.
    virtual double GetWeight(CNutrientFormatOption& request) = 0;
    virtual double GetNutrientValue(int nutrientKey, CNutrientFormatOption& request) = 0;
    // Clears the request's stored-value flag and sets it when the value came
    // from stored values.
    virtual double GetNutrientValueForWeight(int nutrientKey, double grams,
                                             CNutrientFormatOption& request) = 0;
    // Value / weight of the same request; -1 for a negative value or a weight
    // that is not positive.
    virtual double GetNutrientValuePerGram(int nutrientKey, CNutrientFormatOption& request) = 0;
    virtual void CalculateYieldLosses() = 0;

    // Life cycle and persistence.
    virtual ~CBaseFoodInterface() = default;
    // An object of the same data type and item reference made by the factory,
    // then CopyFrom this; null when either fails.
    virtual std::unique_ptr<CBaseFoodInterface> Clone() const;
    // A deep copy of the other (lists, options and layouts cloned); false when
    // a part fails to copy.
    virtual bool CopyFrom(const CBaseFoodInterface& other) = 0;
    virtual int GetDataType() const = 0;
    // Loads the object of the item reference's key, then sets the amount.
    virtual int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                           CIProgressDisplay* progress) = 0;
    // LoadFromDB with the current amount.
    virtual int Refresh(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress);
    // Sets one field of the import/export field list from text; false when the
    // field cannot be set or the text is refused.
    virtual bool SetFieldFromText(long fieldKey, const std::string& text,
                                  const CDelimitedTextOptions& options, std::string& error) = 0;
    virtual void ScaleToAmount(const CMeasuredQuantity& amount) = 0;
    virtual void ScaleBy(double factor) = 0;

    // Amount and default value.
    // GetNutrientValue for one unit of the default measure (flags 6, the given
    // value source); the request's two result flags are copied out when asked.
    virtual double GetDefaultNutrientValue(int nutrientKey, int valueSource, bool* storedValue,
                                           bool* incomplete) = 0;
    virtual int GetDefaultMeasureKey() const = 0;
    virtual bool HasMeasure(int measureKey) const = 0;
    virtual CMeasuredQuantity GetAmount() const = 0;
    // Only a valid amount is taken.
    virtual bool SetAmount(const CMeasuredQuantity& amount) = 0;
    virtual CMeasureInfo GetAmountMeasure() const = 0;
    virtual CQuantity GetAmountQuantity() const = 0;
    virtual void SetAmountQuantityText(const std::string& text) = 0;
    virtual void SetAmountQuantity(double quantity) = 0;
    virtual int GetAmountMeasureKey() const = 0;
    virtual void SetAmountMeasureKey(int measureKey) = 0;
    virtual bool CreateLists() = 0;
    virtual void MakeUserItem() = 0;
    virtual void Dump(std::FILE* file) const = 0;

    // Identity, names and dates.
    virtual CItemKey GetItemKey() const = 0;
    virtual void SetItemKey(int key, int yieldKey, int dataType) = 0;
    virtual void SetKey(int key) = 0;
    virtual int GetKey() const = 0;
    virtual void SetYieldKey(int yieldKey) = 0;
    virtual int GetYieldKey() const = 0;
    virtual void SetItemDataType(int dataType) = 0;
    virtual int GetItemDataType() const = 0;
    // UTC as stored, or local time when asked.
    virtual SYSTEMTIME GetCreateDate(bool toLocalTime) const = 0;
    virtual void SetCreateDate(const SYSTEMTIME& date) = 0;
    virtual SYSTEMTIME GetModifyDate(bool toLocalTime) const = 0;
    virtual void SetModifyDate(const SYSTEMTIME& date) = 0;
    // Kind 0 the name, 1 the common name or, when empty, the name, 2 the
    // common name; trimmed.
    virtual std::string GetNameOfKind(int kind) const = 0;
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;
    virtual std::string GetCommonName() const = 0;
    virtual void SetCommonName(const std::string& name) = 0;

    // Yields, measures and nutrient values.
    virtual bool CanConvertAmount(const CMeasuredQuantity& amount) const = 0;
    virtual CBaseFoodPropertyList* GetPropertyList() const = 0;
    // Takes ownership; the list held before is deleted unless it is the same.
    virtual void SetPropertyList(CBaseFoodPropertyList* list) = 0;
    // True when appended (the pointer is emptied: the list owns the yield);
    // false when a yield of that key existed and took the given one's values
    // (the caller keeps its object).
    virtual bool AddProperty(std::unique_ptr<CBaseFoodProperty>& property) = 0;
    virtual int GetPropertyCount() const = 0;
    virtual CBaseFoodProperty* GetPropertyByYieldKey(int yieldKey) const = 0;
    virtual CBaseFoodProperty* GetPropertyAt(int index) const = 0;
    virtual CBaseFoodProperty* GetCurrentProperty() const = 0;
    virtual void RemovePropertyAt(int index) = 0;
    virtual bool RemovePropertyByYieldKey(int yieldKey) = 0;
    virtual bool AddMeasure(const CBaseFoodMeasure& measure) = 0;
    // Measure 31 (one serving) is looked up in yield 1, every other measure
    // in the current yield.
    virtual bool GetMeasureByKey(int measureKey, CBaseFoodMeasure& measure) const = 0;
    virtual bool GetMeasure(const CMeasureInfo& record, CBaseFoodMeasure& measure) const = 0;
    virtual double GetCookedYieldPercent() const = 0;
    virtual bool SetNutrientValue(int nutrientKey, double value) = 0;
    virtual bool RemoveNutrientValue(int nutrientKey) = 0;
    virtual bool HasNutrientList() const = 0;
    virtual bool SetNutrientListWeight(double grams) = 0;
    virtual int GetNutrientCount() const = 0;
    virtual bool HasData() const = 0;
    virtual bool HasYieldAdjustments() const = 0;
    // Messages go to the object's error text.
    virtual bool Validate() = 0;
    virtual bool HasWeight() const = 0;
    virtual bool IsFoodlist() const = 0;
    virtual CFoodlist* GetFoodlist() = 0;
    virtual bool ContainsFoodlists() const = 0;

    // Codes, cost and groups.
    virtual int GetUlvoCode() const = 0;
    virtual void SetUlvoCode(int code) = 0;
    virtual int GetUSDACode() const = 0;
    virtual void SetUSDACode(int code) = 0;
    virtual std::string GetUserCode() const = 0;
    virtual void SetUserCode(const std::string& code) = 0;
    virtual std::string GetNotes() const = 0;
    virtual void SetNotes(const std::string& notes) = 0;
    // Replaces the cost of the current yield.
    virtual void SetCost(const CCost& cost) = 0;
    // A default cost record when the yield is absent.
    virtual void GetCostForYield(int yieldKey, CCost& cost) const = 0;
    virtual void GetCost(CCost& cost) const = 0;
    virtual bool HasCost() const = 0;
    // Cost of the object's amount from a yield's cost record; -1 when it
    // cannot be worked out.
    virtual double CalculateCostForYield(int yieldKey) = 0;
    virtual double CalculateCost() = 0;
    virtual void SetGroups(const CLongVector& groups) = 0;
    virtual void GetGroups(CLongVector& groups) const = 0;
    virtual int GetGroupCount() const = 0;
    virtual int GetGroupAt(int index) const = 0;
    virtual void ClearGroups() = 0;
    // Adds the key once, or removes it.
    virtual void SetInGroup(int groupKey, bool inGroup) = 0;
    virtual bool IsInGroup(int groupKey) const = 0;
    virtual void SetNutrientRefNum(int refNum) = 0;
    virtual int GetNutrientRefNum() const = 0;
    virtual void SetProductKey(int key) = 0;
    virtual int GetProductKey() const = 0;
    virtual std::string GetProductName() const = 0;
    virtual void SetSupplierKey(int key) = 0;
    virtual int GetSupplierKey() const = 0;
    virtual std::string GetSupplierName() const = 0;
    virtual CNutrientList* GetNutrientList() const = 0;
    // Validates and saves the object.
    virtual int SaveToDB(_ConnectionPtr connection, std::string& error) = 0;
    // A foodlist's average value; -1 for single foods.
    virtual double GetAverageNutrientValue(int nutrientKey, int valueSource) = 0;
    virtual bool IsUlvoItem() const = 0;

    // Statements, label settings and the rest.
    virtual int GetIngredientStatementStyle() const = 0;
    virtual void SetIngredientStatementStyle(int style) = 0;
    virtual long GetIngredientStatementKey() const = 0;
    virtual CIngredientStatementInfo GetIngredientStatementInfo() const = 0;
    virtual void SetIngredientStatementInfo(const CIngredientStatementInfo& info) = 0;
    // Language 1 English, 2 French, 3 Spanish.
    virtual void GetIngredientStatementName(std::string& name, bool fallBack, int language) const = 0;
    virtual void GetIngredientStatementText(std::string& text, int language, bool upperCase,
                                            bool minorIngredients, bool withName, bool withHeading) = 0;
    virtual void GetAllergenStatementText(std::string& text, int language, bool upperCase, bool withName) = 0;
    // The contains and may-contain sentences apart. A reader that wants one of
    // them asks for it here rather than splitting the joined text: with the
    // item's name in front, a "|" in the name would be taken for the joint.
    // The default splits the joined text, which holds no name.
    virtual CAllergenStatementParts GetAllergenStatementParts(int language, bool upperCase, bool withName)
    {
        std::string text;
        GetAllergenStatementText(text, language, upperCase, withName);
        return CAllergenStatementParts::FromStored(text);
    }
    virtual void GetNutrientContentClaimsText(std::string& text) = 0;
    virtual bool GetUseStaticIngredientStatement() const = 0;
    virtual void SetUseStaticIngredientStatement(bool useStatic) = 0;
    virtual void ClearIngredientStatement() = 0;
    virtual CLabelOption* GetLabelOption() const = 0;
    virtual bool HasLabelOption() const = 0;
    // Takes ownership; the option held before is deleted unless it is the same.
    virtual void SetLabelOption(CLabelOption* option) = 0;
    virtual CLabelPageLayoutList* GetPageLayoutList() const = 0;
    virtual void SetPageLayoutList(CLabelPageLayoutList* list) = 0;
    virtual bool HasPageLayoutList() const = 0;
    virtual double GetGlycemicIndex(int valueSource, bool* storedValue) = 0;
    virtual double GetAvailableCarbohydrate(int valueSource, bool* storedValue) = 0;
    virtual void SetGlycemicIndex(double glycemicIndex) = 0;
    virtual double GetGlycemicLoad() = 0;
    virtual int GetOwnerId() const = 0;
    virtual void SetOwnerId(int ownerId) = 0;
    // Membership as a flag, inverted for the major allergens 401 to 408.
    virtual bool GetGroupFlag(int groupKey) const = 0;
    virtual void SetGroupFlag(int groupKey, bool flag) = 0;
    virtual std::string GetAllergenGroupsStatement(int language, bool withPrefix, bool upperCase) = 0;
    virtual int SaveGroupsOne(_ConnectionPtr connection, int groupKey, std::string& error) = 0;
    virtual int LoadGroupsOne(_ConnectionPtr connection, int groupKey, std::string& error) = 0;
    virtual int SaveGroups(_ConnectionPtr connection, std::string& error) = 0;
    virtual int SaveAllergenGroups(_ConnectionPtr connection, std::string& error) = 0;
    virtual int LoadIngredientStatement(_ConnectionPtr connection, long statementKey, std::string& error) = 0;
    virtual CAuditHandler& GetAuditHandler() = 0;
    virtual void SetBarcodeData(const CBarcodeData& data) = 0;
    virtual CBarcodeData GetBarcodeData() const = 0;

    // Set by the factory when it gave the object a temporary key: a new object
    // that was never saved. Its first save draws a permanent key that is free
    // in its table (and clears the mark) instead of taking the temporary key
    // for one; whether a row with the key exists decides nothing.
    bool HasTemporaryKey() const { return m_temporaryKey; }
    void SetTemporaryKey(bool temporary) { m_temporaryKey = temporary; }

    // The object's own factory, made and destroyed with it.
    CBaseFoodInterfaceFactory& GetFactory() const { return m_factory; }
    // The factory's object of this object's data type for the reference.
    std::unique_ptr<CBaseFoodInterface> CreateOfSameKind(CItemKey& itemKey) const;
    std::unique_ptr<CBaseFoodInterface> CreateNewOfSameKind() const;

private:
    mutable CBaseFoodInterfaceFactory m_factory;
    bool m_temporaryKey = false;
};
