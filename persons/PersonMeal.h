#pragma once
// One meal of a diet-log day: a foodlist of the foods eaten (ingredients or
// recipes with an amount), all of one meal type. The person's meal (data type
// 7) is stored in Meal with one MealItem row per food.

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItemFactory.h"

#include <memory>
#include <string>

class CMeal : public CFoodlist
{
public:
    static constexpr int kDataType = 7;

    CMeal(int key, int yieldKey, int dataType, int mealType = 0);

    // "No Meal", "Breakfast" ... "Evening Snack" for 0 to 6, else "Undefined".
    static std::string GetMealTypeText(int mealType);
    static bool IsValidMealType(int mealType) { return mealType >= 0 && mealType <= 6; }

    int GetMealType() const { return m_mealType; }
    void SetMealType(int mealType) { m_mealType = mealType; }

    bool CopyFrom(const CBaseFoodInterface& other) override;
    // Loads, then orders the foods by display order.
    int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                   CIProgressDisplay* progress) override;
    std::string GetNameOfKind(int) const override { return GetMealTypeText(m_mealType); }
    std::string GetName() const override { return GetMealTypeText(m_mealType); }
    bool ContainsFoodlists() const override { return false; }
    bool GetUseStaticIngredientStatement() const override { return false; }
    void SetUseStaticIngredientStatement(bool) override {}
    void ClearIngredientStatement() override {}
    int LoadLabelOption(_ConnectionPtr, std::string&) override { return 0; }
    int GetServingSizeType() const override { return 1; }
    // Foods eaten outside a meal are shown flat.
    int GetDisplayMode() const override { return m_mealType == 0 ? 1 : CFoodlist::GetDisplayMode(); }
    std::unique_ptr<CFoodlistItem> CreateNewFoodlistItem() override
    {
        return GetItemFactory().CreateNewItem();
    }
    std::unique_ptr<CFoodlistItem> CreateFoodlistItem(std::unique_ptr<CBaseFoodInterface> food) override;

private:
    int m_mealType;
};

// One food of a meal.
class CMealItem : public CFoodlistItem
{
public:
    CMealItem(int key, int yieldKey, int dataType, int mealType = 0);

    // The base copy, then meal type, intake key and meal key.
    bool CopyFrom(const CBaseFoodInterface& other) override;
    // A meal type outside 0 to 6 becomes 0; then the base checks.
    bool Validate() override;
    // A copy under a fresh item key; it still refers to the same ingredient
    // or recipe.
    std::unique_ptr<CFoodlistItem> DuplicateWithNewKey() const override;
    void SetMealType(int mealType) override { m_mealType = mealType; }
    int GetMealType() const override { return m_mealType; }
    void SetMealKey(int key) override { m_mealKey = key; }
    int GetMealKey() const override { return m_mealKey; }
    void SetIntakeKey(int key) override { m_intakeKey = key; }
    int GetIntakeKey() const override { return m_intakeKey; }

private:
    int m_mealKey = -1;
    int m_intakeKey = -1;
    int m_mealType;
};

class CPersonMeal : public CMeal
{
public:
    CPersonMeal(int key, int yieldKey, int dataType) : CMeal(key, yieldKey, dataType, 0) {}

    int GetDataType() const override { return kDataType; }
    std::wstring GetTableName() const override { return L"Meal"; }
    std::wstring GetKeyColumnName() const override { return L"MealKey"; }
    std::wstring GetItemTableName() const override { return L"MealItem"; }
    std::wstring GetItemKeyColumnName() const override { return L"MealItemKey"; }
    std::wstring GetItemParentKeyColumnName() const override { return L"MealKey"; }
    std::wstring GetChildItemTableName() const override { return L"MealItem"; }
    std::wstring GetChildItemKeyColumnName() const override { return L"MealItemKey"; }
    std::wstring GetSelectItemsSQL() const override;
    void LoadHeader(_RecordsetPtr recordset) override;
    void SaveHeader(_RecordsetPtr recordset) override;
    void LoadFoodlistItem(_RecordsetPtr recordset, CFoodlistItem& item) override;
    void SaveFoodlistItem(CFoodlistItem& item, _RecordsetPtr recordset) override;
    // Foods (data type 10) only: they take the meal's key.
    bool AddFoodlistItem(std::unique_ptr<CFoodlistItem>& item, int mode, int index) override;
    CFoodlistItemFactory& GetItemFactory() override { return m_itemFactory; }

private:
    CPersonMealItemFactory m_itemFactory;
};

class CPersonMealItem : public CMealItem
{
public:
    static constexpr int kDataType = 10;

    CPersonMealItem(int key, int yieldKey, int dataType) : CMealItem(key, yieldKey, dataType, 0) {}
    int GetDataType() const override { return kDataType; }
};

// A copy of a diet-log entry that holds a list (a day or a meal) with new
// keys: the entry's own, its list's, marked temporary so that the first save
// finds it a free key, and those of the list's items; null when the entry
// cannot be copied.
std::unique_ptr<CFoodlistItem> DuplicateListEntryWithNewKeys(const CFoodlistItem& entry);
