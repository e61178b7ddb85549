#pragma once
// One day of a diet log (an intake): a foodlist of meal entries, each
// referring to a meal, kept in meal-type order. The person's day (data type
// 8) is stored in Intake with one IntakeItem row per meal.

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItemFactory.h"

#include <memory>
#include <string>

class CIntake : public CFoodlist
{
public:
    static constexpr int kDataType = 8;

    using CFoodlist::CFoodlist;

    bool HasData() const override { return true; }
    bool ContainsFoodlists() const override { return true; }
    bool GetUseStaticIngredientStatement() const override { return false; }
    void SetUseStaticIngredientStatement(bool) override {}
    void ClearIngredientStatement() override {}
    int LoadLabelOption(_ConnectionPtr, std::string&) override { return 0; }
    int GetServingSizeType() const override { return 1; }
    std::unique_ptr<CFoodlistItem> CreateNewFoodlistItem() override
    {
        return GetItemFactory().CreateNewItem();
    }
    std::unique_ptr<CFoodlistItem> CreateFoodlistItem(std::unique_ptr<CBaseFoodInterface> food) override;

    // A new meal entry of the type for the day's key (not yet in the day);
    // null when it cannot be made.
    virtual std::unique_ptr<CFoodlistItem> CreateMeal(int mealType, int intakeKey) = 0;
};

// One meal entry of a day; refers to a meal.
class CIntakeItem : public CFoodlistItem
{
public:
    CIntakeItem(int key, int yieldKey, int dataType, int mealType = 0);

    // The base copy, then the intake key (the meal type is the meal's).
    bool CopyFrom(const CBaseFoodInterface& other) override;
    // The meal's Refresh; 1 when the entry holds no foodlist.
    int Refresh(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress) override;
    // The base checks and a meal type 0 to 6.
    bool Validate() override;
    // A copy under fresh keys: the meal's key is temporary until the copy is
    // saved, and its foods get fresh item keys.
    std::unique_ptr<CFoodlistItem> DuplicateWithNewKey() const override;
    // The meal's type once the meal is held, else the stored one.
    void SetMealType(int mealType) override;
    int GetMealType() const override;
    void SetMealKey(int) override {}
    int GetMealKey() const override { return GetKey(); }
    void SetIntakeKey(int key) override { m_intakeKey = key; }
    int GetIntakeKey() const override { return m_intakeKey; }

private:
    int m_intakeKey = -1;
    int m_mealType;
};

class CPersonIntake : public CIntake
{
public:
    CPersonIntake(int key, int yieldKey, int dataType) : CIntake(key, yieldKey, dataType) {}

    int GetDataType() const override { return kDataType; }
    std::wstring GetTableName() const override { return L"Intake"; }
    std::wstring GetKeyColumnName() const override { return L"IntakeKey"; }
    std::wstring GetItemTableName() const override { return L"IntakeItem"; }
    std::wstring GetItemKeyColumnName() const override { return L"IntakeItemKey"; }
    std::wstring GetItemParentKeyColumnName() const override { return L"IntakeKey"; }
    std::wstring GetChildItemTableName() const override { return L"MealItem"; }
    std::wstring GetChildItemKeyColumnName() const override { return L"MealKey"; }
    std::wstring GetSelectItemsSQL() const override;
    void LoadHeader(_RecordsetPtr recordset) override;
    void SaveHeader(_RecordsetPtr recordset) override;
    void LoadFoodlistItem(_RecordsetPtr recordset, CFoodlistItem& item) override;
    void SaveFoodlistItem(CFoodlistItem& item, _RecordsetPtr recordset) override;
    // Meals with a temporary key first get a key free in Meal.
    int SaveToDB(_ConnectionPtr connection, std::string& error) override;
    // Foods (data type 10) go into the meal of their meal type, which is made
    // when the day lacks it; meal entries (11) join the day. The meals stay
    // in meal-type order.
    bool AddFoodlistItem(std::unique_ptr<CFoodlistItem>& item, int mode, int index) override;
    CFoodlistItemFactory& GetItemFactory() override { return m_itemFactory; }
    std::unique_ptr<CFoodlistItem> CreateMeal(int mealType, int intakeKey) override;

private:
    // Removes an item of the same item key held elsewhere in the day; true
    // when one was removed.
    bool DetachMovedItem(const CFoodlistItem& item);

    CPersonIntakeItemFactory m_itemFactory;
};

class CPersonIntakeItem : public CIntakeItem
{
public:
    static constexpr int kDataType = 11;

    CPersonIntakeItem(int key, int yieldKey, int dataType) : CIntakeItem(key, yieldKey, dataType, 0) {}
    int GetDataType() const override { return kDataType; }
};
