#pragma once
// Kinds for the foodlist tests: an item kind, a foodlist kind with its own
// two tables, and an ingredient whose "stored" data come from a table in
// memory (so that items can load their foods without the base-food tables).
// Each kind enters the factory for the length of a test.

#include "foodmodel/Foodlist.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "foodmodel/Ingredient.h"
#include "foundation/dataaccess/Fields.h"
#include "tests/foodmodel/FoodModelFixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace foodlist_test {

constexpr int kGram = 6;
constexpr int kCup = 2;
constexpr int kTablespoon = 3;
constexpr int kSlice = 20;
constexpr int kServing = 31;
constexpr int kWholeItem = 99;
constexpr int kProtein = 1;
constexpr int kFat = 17;
constexpr int kEnergy = 0;

// An item of a chosen item data type (a recipe item unless told).
class CTestItem : public CFoodlistItem
{
public:
    CTestItem(int key, int yieldKey, int dataType, std::unique_ptr<CBaseFoodInterface> food = nullptr,
              int itemType = 9)
        : CFoodlistItem(key, yieldKey, dataType, std::move(food)), itemType_(itemType)
    {
    }

    int GetDataType() const override { return itemType_; }
    std::unique_ptr<CFoodlistItem> DuplicateWithNewKey() const override
    {
        auto copy =
            std::make_unique<CTestItem>(GetKey(), GetYieldKey(), GetItemDataType(), nullptr, itemType_);
        const int key = copy->GetFoodlistItemKey();
        if (!copy->CopyFrom(*this))
            return nullptr;
        copy->SetFoodlistItemKey(key);
        return copy;
    }
    int GetMealType() const override { return mealType; }

    int mealType = 0;

private:
    int itemType_;
};

// The data an in-memory ingredient loads by key.
struct StoredFood
{
    std::string name;
    double grams = 100;
    std::map<int, double> values;
    // Serving-size measure of yield 1: quantity of the measure, its grams.
    int servingMeasure = 0;
    double servingQuantity = 0;
    double servingGrams = 0;
    double cookedYieldPercent = 100;
    SYSTEMTIME created{};
};

// An ingredient that loads from StoredFoods(); a key listed in FailingKeys()
// fails as a database error would.
class CMemoryIngredient : public CIngredient
{
public:
    using CIngredient::CIngredient;

    static std::map<int, StoredFood>& StoredFoods()
    {
        static std::map<int, StoredFood> foods;
        return foods;
    }
    static std::vector<int>& FailingKeys()
    {
        static std::vector<int> keys;
        return keys;
    }

    int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr, std::string& error,
                   CIProgressDisplay*) override
    {
        for (int key : FailingKeys()) {
            if (key == GetKey()) {
                error += "connection lost";
                return 1;
            }
        }
        auto found = StoredFoods().find(GetKey());
        if (found == StoredFoods().end()) {
            error += "PrimaryKey not found";
            return 1;
        }
        Fill(found->second);
        ScaleToAmount(amount);
        return 0;
    }

    void Fill(const StoredFood& stored)
    {
        SetName(stored.name);
        SetNutrientListWeight(stored.grams);
        for (const auto& [key, value] : stored.values)
            SetNutrientValue(key, value);
        CBaseFoodProperty* yield = GetPropertyByYieldKey(1);
        if (stored.servingMeasure != 0)
            yield->AddMeasure(stored.servingQuantity, stored.servingMeasure, stored.servingGrams, false,
                              true);
        yield->SetCookedYield(CCookedYield(stored.cookedYieldPercent, 0));
        if (stored.created.wYear != 0)
            SetCreateDate(stored.created);
    }
};

// An ingredient made in memory as a load would make it.
inline std::unique_ptr<CMemoryIngredient> MakeIngredient(int key, const StoredFood& stored)
{
    auto food = std::make_unique<CMemoryIngredient>(key, 1, 1);
    food->CreateLists();
    food->MakeUserItem();
    food->Fill(stored);
    return food;
}

// A foodlist kind (data type 2) stored in TestFoodlist and TestFoodlistItem.
class CTestFoodlist : public CFoodlist
{
public:
    static constexpr int kDataType = 2;

    explicit CTestFoodlist(int key = 2'000'100, int yieldKey = 1, int dataType = kDataType)
        : CFoodlist(key, yieldKey, dataType)
    {
    }

    int GetDataType() const override { return kDataType; }
    bool ContainsFoodlists() const override { return containsFoodlists; }
    bool GetUseStaticIngredientStatement() const override { return false; }
    void SetUseStaticIngredientStatement(bool) override {}
    int LoadLabelOption(_ConnectionPtr, std::string&) override { return 0; }
    int GetServingSizeType() const override { return servingSizeType; }

    std::wstring GetTableName() const override { return L"TestFoodlist"; }
    std::wstring GetKeyColumnName() const override { return L"ListKey"; }
    std::wstring GetItemTableName() const override { return L"TestFoodlistItem"; }
    std::wstring GetItemKeyColumnName() const override { return L"ItemRowKey"; }
    std::wstring GetItemParentKeyColumnName() const override { return L"ListKey"; }
    std::wstring GetChildItemTableName() const override { return L"TestFoodlistItem"; }
    std::wstring GetChildItemKeyColumnName() const override { return L"ItemRowKey"; }
    std::wstring GetSelectItemsSQL() const override
    {
        return L"SELECT * FROM TestFoodlistItem WHERE ListKey=? ORDER BY DisplayOrder";
    }
    void LoadHeader(_RecordsetPtr rs) override
    {
        std::string name;
        daxLayer::GetField(rs, L"Name", name, std::string());
        SetName(name);
    }
    void SaveHeader(_RecordsetPtr rs) override { daxLayer::SetField(rs, L"Name", GetNameOfKind(0)); }
    void LoadFoodlistItem(_RecordsetPtr rs, CFoodlistItem& item) override
    {
        long key = -1, yieldKey = -1, dataType = 0, itemKey = -1, measure = 0, order = -1;
        double quantity = -1;
        std::string name;
        std::string note;
        daxLayer::GetField(rs, L"ItemKey", key, -1);
        daxLayer::GetField(rs, L"ItemYieldKey", yieldKey, -1);
        daxLayer::GetField(rs, L"ItemDataType", dataType, 0);
        daxLayer::GetField(rs, L"ItemRowKey", itemKey, -1);
        daxLayer::GetField(rs, L"Quantity", quantity, -1.0);
        daxLayer::GetField(rs, L"MeasureKey", measure, 0);
        daxLayer::GetField(rs, L"DisplayOrder", order, -1);
        daxLayer::GetField(rs, L"ItemName", name, std::string());
        daxLayer::GetField(rs, L"ItemNote", note, std::string());
        item.SetItemKey(key, yieldKey, dataType);
        item.SetFoodlistItemKey(itemKey);
        item.SetAmountQuantity(quantity);
        item.SetAmountMeasureKey(measure);
        item.SetDisplayOrder(order);
        item.SetName(name);
        item.SetNote(note);
    }
    void SaveFoodlistItem(CFoodlistItem& item, _RecordsetPtr rs) override
    {
        daxLayer::SetField(rs, L"ItemRowKey", static_cast<long>(item.GetFoodlistItemKey()));
        daxLayer::SetField(rs, L"ListKey", static_cast<long>(GetKey()));
        daxLayer::SetField(rs, L"ItemKey", static_cast<long>(item.GetKey()));
        daxLayer::SetField(rs, L"ItemYieldKey", static_cast<long>(item.GetYieldKey()));
        daxLayer::SetField(rs, L"ItemDataType", static_cast<long>(item.GetItemDataType()));
        daxLayer::SetField(rs, L"Quantity", item.GetAmountQuantity().GetValue());
        daxLayer::SetField(rs, L"MeasureKey", static_cast<long>(item.GetAmountMeasureKey()));
        daxLayer::SetField(rs, L"DisplayOrder", static_cast<long>(item.GetDisplayOrder()));
        daxLayer::SetField(rs, L"ItemName", item.GetNameOfKind(0));
        daxLayer::SetField(rs, L"ItemNote", item.GetNote());
    }
    std::unique_ptr<CFoodlistItem> CreateNewFoodlistItem() override { return factory_.CreateNewItem(); }
    std::unique_ptr<CFoodlistItem> CreateFoodlistItem(std::unique_ptr<CBaseFoodInterface> food) override
    {
        const CItemKey key = food ? food->GetItemKey() : CItemKey();
        return std::make_unique<CTestItem>(key.GetKey(), key.GetYieldKey(), key.GetDataType(),
                                           std::move(food));
    }
    CFoodlistItemFactory& GetItemFactory() override { return factory_; }

    bool containsFoodlists = false;
    int servingSizeType = 0;

private:
    CRecipeItemFactory factory_;
};

// Enters the test kinds for data types 1 (in-memory ingredient), 2 (test
// foodlist) and 9 (test item), and installs the measure table; everything is
// put back at the end. The stored foods are emptied at both ends.
class FoodlistKindsScope
{
public:
    FoodlistKindsScope()
    {
        previous_[1] = CBaseFoodInterfaceFactory::RegisterKind(1, [](const CItemKey& key) {
            return std::unique_ptr<CBaseFoodInterface>(
                new CMemoryIngredient(key.GetKey(), key.GetYieldKey(), key.GetDataType()));
        });
        previous_[2] = CBaseFoodInterfaceFactory::RegisterKind(2, [](const CItemKey& key) {
            return std::unique_ptr<CBaseFoodInterface>(
                new CTestFoodlist(key.GetKey(), key.GetYieldKey(), key.GetDataType()));
        });
        previous_[9] = CBaseFoodInterfaceFactory::RegisterKind(9, [](const CItemKey& key) {
            return std::unique_ptr<CBaseFoodInterface>(
                new CTestItem(key.GetKey(), key.GetYieldKey(), key.GetDataType()));
        });
        CMemoryIngredient::StoredFoods().clear();
        CMemoryIngredient::FailingKeys().clear();
    }
    ~FoodlistKindsScope()
    {
        for (auto& [type, constructor] : previous_)
            CBaseFoodInterfaceFactory::RegisterKind(type, constructor);
        CMemoryIngredient::StoredFoods().clear();
        CMemoryIngredient::FailingKeys().clear();
    }
    FoodlistKindsScope(const FoodlistKindsScope&) = delete;
    FoodlistKindsScope& operator=(const FoodlistKindsScope&) = delete;

private:
    foodmodel_test::MeasureTableScope measures_;
    std::map<int, CBaseFoodInterfaceFactory::KindConstructor> previous_;
};

// An item of the amount holding the food.
inline std::unique_ptr<CFoodlistItem> MakeItem(std::unique_ptr<CBaseFoodInterface> food, double quantity,
                                               int measureKey)
{
    const CItemKey key = food->GetItemKey();
    auto item =
        std::make_unique<CTestItem>(key.GetKey(), key.GetYieldKey(), key.GetDataType(), std::move(food));
    item->SetAmount(CMeasuredQuantity(quantity, measureKey));
    return item;
}

inline std::unique_ptr<CTestFoodlist> MakeFoodlist(int key = 2'000'100)
{
    auto list = std::make_unique<CTestFoodlist>(key);
    list->CreateLists();
    list->MakeUserItem();
    list->SetName("Test list");
    return list;
}

} // namespace foodlist_test
