#pragma once
// A person's diet log: a foodlist of days (intakes), each a foodlist of
// meals, each a foodlist of the foods eaten, so the food model's weight and
// nutrient sums run over a meal, a day or the whole log. The log carries the
// person's key and is stored in DietLog with one DietLogItem row per day.
//
// Placing a food or a meal entry through the log finds (or makes) its day and
// meal; day dates are kept unique by re-dating the days. Days and meals made
// here carry temporary keys until their first save, which takes keys that are
// free in Intake and Meal.

#include "foodmodel/BaseFoodInterfaceFactory.h"
#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItemFactory.h"

#include <map>
#include <memory>
#include <string>

class CDietLog : public CFoodlist
{
public:
    using CFoodlist::CFoodlist;

    // Re-dates the days consecutively from one day after the first day's date
    // when two share a calendar date; always true.
    bool Validate() override;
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

    virtual std::unique_ptr<CFoodlistItem> CreateIntake(int intakeKey, const std::string& name,
                                                        const SYSTEMTIME& date) = 0;
    virtual std::unique_ptr<CFoodlistItem> AddIntake(const CFoodlistItem* entry, const std::string& name,
                                                     const SYSTEMTIME& date) = 0;
};

// One day entry of a diet log; refers to an intake.
class CDietLogItem : public CFoodlistItem
{
public:
    using CFoodlistItem::CFoodlistItem;

    // The day's Refresh; 1 when the entry holds no foodlist.
    int Refresh(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress) override;
    // A copy under fresh keys: the day's key is temporary until the copy is
    // saved, and its meals and foods get fresh item keys.
    std::unique_ptr<CFoodlistItem> DuplicateWithNewKey() const override;
    int GetIntakeKey() const override { return GetKey(); }
};

class CPersonDietLog : public CDietLog
{
public:
    static constexpr int kDataType = 12;

    CPersonDietLog(int key, int yieldKey, int dataType) : CDietLog(key, yieldKey, dataType) {}

    // Enters the diet-log kinds (data types 4, 7, 8, 10, 11, 12 and 13) in the
    // model-object factory; answers the constructors held before, which
    // RestoreKinds puts back.
    static std::map<int, CBaseFoodInterfaceFactory::KindConstructor> RegisterKinds();
    static void RestoreKinds(const std::map<int, CBaseFoodInterfaceFactory::KindConstructor>& previous);

    int GetDataType() const override { return kDataType; }
    std::wstring GetTableName() const override { return L"DietLog"; }
    std::wstring GetKeyColumnName() const override { return L"DietLogKey"; }
    std::wstring GetItemTableName() const override { return L"DietLogItem"; }
    std::wstring GetItemKeyColumnName() const override { return L"DietLogItemKey"; }
    std::wstring GetItemParentKeyColumnName() const override { return L"DietLogKey"; }
    std::wstring GetChildItemTableName() const override { return L"IntakeItem"; }
    std::wstring GetChildItemKeyColumnName() const override { return L"IntakeKey"; }
    // The days in the order of their dates.
    std::wstring GetSelectItemsSQL() const override;
    void LoadHeader(_RecordsetPtr recordset) override;
    void SaveHeader(_RecordsetPtr recordset) override;
    void LoadFoodlistItem(_RecordsetPtr recordset, CFoodlistItem& item) override;
    void SaveFoodlistItem(CFoodlistItem& item, _RecordsetPtr recordset) override;
    // Days with a temporary key first get a key free in Intake.
    int SaveToDB(_ConnectionPtr connection, std::string& error) override;
    // Day entries (13) join the log; foods (10) and meal entries (11) go into
    // the day of their intake key, which is made ("Day 1", now) when the log
    // lacks it. An item of the same item key held elsewhere is moved.
    bool AddFoodlistItem(std::unique_ptr<CFoodlistItem>& item, int mode, int index) override;
    CFoodlistItemFactory& GetItemFactory() override { return m_itemFactory; }

    // A new day entry (not yet in the log) for the key (a key below 1 draws a
    // temporary one), name and date; null when it cannot be made.
    std::unique_ptr<CFoodlistItem> CreateIntake(int intakeKey, const std::string& name,
                                                const SYSTEMTIME& date) override;
    // A copy of the day under fresh keys with the name and date, ready to be
    // added; null without an entry or when the copy holds no day.
    std::unique_ptr<CFoodlistItem> AddIntake(const CFoodlistItem* entry, const std::string& name,
                                             const SYSTEMTIME& date) override;
    // Copies the day of the entry key under a new day's name and date,
    // inserted at the position (appended for -1 or past the end).
    void AddDayCopy(int entryKey, int position);
    // "Day n (m/d/y)" for a new day, dated one day after the latest day (now
    // when there is none); the UTC date is written to date.
    std::string GetNewDayName(SYSTEMTIME& date) const;
    CFoodlistItem* FindDayByName(const std::string& name) const;
    CFoodlistItem* FindDayContaining(int foodlistItemKey) const;
    CFoodlistItem* FindDayContaining(const CFoodlistItem* item) const;
    CFoodlistItem* FindMealContaining(int foodlistItemKey) const;
    CFoodlistItem* FindMealContaining(const CFoodlistItem* item) const;
    // Fresh item keys and (temporary) day and meal keys for a copied log.
    void AssignNewKeys();
    // Restamps the parent, intake and meal keys of days, meals and foods.
    void UpdateParentKeys();

private:
    bool DetachMovedItem(const CFoodlistItem& item);

    CPersonDietLogItemFactory m_itemFactory;
};

class CPersonDietLogItem : public CDietLogItem
{
public:
    static constexpr int kDataType = 13;

    CPersonDietLogItem(int key, int yieldKey, int dataType) : CDietLogItem(key, yieldKey, dataType) {}
    int GetDataType() const override { return kDataType; }
};
