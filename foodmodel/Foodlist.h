#pragma once
// A food made of other foods: an ordered list of foodlist items, each an
// amount of an ingredient, a recipe or (for the diet lists) a meal, an intake
// or a diet log. The list owns its items. Its weight is the sum of its items'
// weights; its nutrient values are its own stored values (per 100 g) or the
// sum over the items that are included in analysis, scaled to the asked
// weight.
//
// The list is abstract: its kinds (the recipe, the person lists) name the
// tables, read and write the header and item columns and make the items. The
// generic load, save and refresh of header and items go through those
// operations only.

#include "foodmodel/BaseFood.h"
#include "foodmodel/FoodlistItem.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CCompareFoodlistItemBase;
class CFoodlistItemFactory;

// Foodlists keep the sums over their items (the items' weights by flags,
// each nutrient's sum, a table of the plain ingredients' values) and their
// own answers that do not depend on the nutrient (their weight for an
// amount, their whole weight, their cooked-yield percent) instead of walking
// the items again for every question: a report or a label asks many values
// of foods that do not change meanwhile. What is kept is kept with the model
// revision it was computed at (foundation/types/ModelRevision.h) and computed
// again after any change of a food, an item, a list or the measure table,
// wherever it was made. A scope is no longer needed for that; it stays for
// the callers that mark a run of questions with it (IsOpen). One thread.
class CFoodlistAnalysisScope
{
public:
    CFoodlistAnalysisScope();
    ~CFoodlistAnalysisScope();
    CFoodlistAnalysisScope(const CFoodlistAnalysisScope&) = delete;
    CFoodlistAnalysisScope& operator=(const CFoodlistAnalysisScope&) = delete;

    static bool IsOpen();
};

class CFoodlist : public CBaseFood
{
public:
    // Statuses of a load besides 0 and 1.
    static constexpr int kLoadCancelled = 4;
    static constexpr int kNoItemCreated = 5;

    // Modes of AddFoodlistItem.
    static constexpr int kAppend = 0;
    static constexpr int kInsert = 1;
    static constexpr int kReplace = 2;

    CFoodlist(int key, int yieldKey, int dataType);
    ~CFoodlist() override;

    // Analysis.
    // Measure 99 sums every item's weight (included or not) times the
    // quantity; other measures go through the current yield. Flag 2 applies
    // the cooked-yield percent.
    double GetWeight(CNutrientFormatOption& request) override;
    double GetNutrientValue(int nutrientKey, CNutrientFormatOption& request) override;
    // Value source 2 the stored value per 100 g, 1 the stored value else the
    // sum, 4 the sum of the included items scaled by grams / whole weight.
    // An included item without the value marks the request incomplete.
    double GetNutrientValueForWeight(int nutrientKey, double grams, CNutrientFormatOption& request) override;
    void CalculateYieldLosses() override {}
    // The base food's copy, then the items (copied in place or cloned).
    bool CopyFrom(const CBaseFoodInterface& other) override;
    // The header row of the key, then the items (statuses 0, 1, 4, 5).
    int LoadFromDB(const CMeasuredQuantity& amount, _ConnectionPtr connection, std::string& error,
                   CIProgressDisplay* progress) override;
    // Reloads the food of every item (header and item rows are not read).
    int Refresh(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress) override;
    // Scales the items so that the whole list weighs the amount.
    void ScaleToAmount(const CMeasuredQuantity& amount) override;
    void ScaleBy(double factor) override;
    // Whether ScaleBy can apply the factor whole: the serving measure and
    // every item's amount stay numbers the recipe can hold. A factor that
    // cannot is refused by ScaleBy, which then changes nothing.
    bool CanScaleBy(double factor) const;
    void Dump(std::FILE* file) const override;
    bool HasWeight() const override;
    bool IsFoodlist() const override { return true; }
    CFoodlist* GetFoodlist() override { return this; }
    // A plain foodlist keeps no cost: quantity 1 of the whole item, cost -1.
    void GetCostForYield(int yieldKey, CCost& cost) const override;
    bool HasCost() const override;
    double CalculateCostForYield(int yieldKey) override;
    double CalculateCost() override { return CalculateCostForYield(GetYieldKey()); }
    // Header and items.
    int SaveToDB(_ConnectionPtr connection, std::string& error) override;
    double GetAverageNutrientValue(int nutrientKey, int valueSource) override;
    double GetGlycemicIndex(int valueSource, bool* storedValue) override;
    double GetAvailableCarbohydrate(int valueSource, bool* storedValue) override;
    // A value within 1 % of the index the items give is not stored (the
    // list follows its items); any other value is.
    void SetGlycemicIndex(double glycemicIndex) override;
    double GetGlycemicLoad() override;

    // Added by the foodlist.
    // The share of its base amount (water, fat or the weight) that the yield
    // adjustment of a type takes from a list of the given weight, with the
    // grams lost; a plain list loses nothing.
    virtual double GetYieldAdjustmentLoss(int /*type*/, double /*weight*/, double& grams)
    {
        grams = 0;
        return 0;
    }
    virtual double GetReservedValue() { return 0.0; }
    // Tables and columns of the kind. The item table holds the header key in
    // a column named like the header's key column.
    virtual std::wstring GetTableName() const = 0;
    virtual std::wstring GetKeyColumnName() const = 0;
    virtual std::wstring GetItemTableName() const = 0;
    virtual std::wstring GetItemKeyColumnName() const = 0;
    virtual std::wstring GetItemParentKeyColumnName() const = 0;
    virtual std::wstring GetChildItemTableName() const = 0;
    virtual std::wstring GetChildItemKeyColumnName() const = 0;
    // The statement that selects this list's item rows in display order, with
    // one '?' that is bound to the list's key.
    virtual std::wstring GetSelectItemsSQL() const = 0;
    virtual void LoadHeader(_RecordsetPtr recordset) = 0;
    virtual void SaveHeader(_RecordsetPtr recordset) = 0;
    // The recommended value of a nutrient in the profile the list is compared
    // with; -1 when there is none.
    virtual double GetCompareValueFromSource(int /*nutrientKey*/, int /*source*/) { return -1; }
    virtual double GetCompareValue(int /*nutrientKey*/) { return -1; }
    virtual std::string GetCompareName() { return "No Compare"; }
    virtual void LoadFoodlistItem(_RecordsetPtr recordset, CFoodlistItem& item) = 0;
    virtual void SaveFoodlistItem(CFoodlistItem& item, _RecordsetPtr recordset) = 0;
    // A free key of the header table, reserved.
    virtual long GetUniqueKey(_ConnectionPtr connection);
    // Replaces the items by the stored ones.
    virtual int LoadFoodlistItems(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress);
    // Deletes this list's stored item rows.
    virtual int RemoveFoodlistItems(_ConnectionPtr connection, std::string& error);
    virtual std::unique_ptr<CFoodlistItem> CreateNewFoodlistItem() = 0;
    virtual std::unique_ptr<CFoodlistItem> CreateFoodlistItem(std::unique_ptr<CBaseFoodInterface> food) = 0;
    // Takes the item (the pointer is emptied) in mode 0 append, 1 insert
    // before the index (append when it is out of range), 2 replace the item of
    // the same foodlist item key. An item that is null or not valid is not
    // taken (the answer is still true); an item that would make the list
    // contain itself is refused with false. The caller keeps what is not taken.
    virtual bool AddFoodlistItem(std::unique_ptr<CFoodlistItem>& item, int mode, int index);
    virtual int GetServingSizeType() const { return 0; }
    // Servings in the request's whole list (its flags count); -1 when they
    // cannot be counted.
    virtual double GetNumberOfServings(CNutrientFormatOption& /*request*/) { return 1.0; }
    // The same for 1 of the whole list with the flags (value source 1).
    double GetNumberOfServings(int flags);
    // Grams of one serving with the flags.
    virtual double GetServingWeight(int /*flags*/) { return -1; }
    // One serving in units of a measure of the measure table.
    virtual double GetServingSizeInMeasure(int /*flags*/, int /*measureKey*/) { return -1; }
    // The whole list's weight with the flags.
    virtual double GetTotalWeight(int flags);
    virtual int GetDisplayMode() const { return m_displayMode; }
    virtual double GetWeightLossFraction() { return 0.0; }
    virtual CFoodlistItemFactory& GetItemFactory() = 0;

    // List access.
    int GetFoodlistItemCount() const { return static_cast<int>(m_items.size()); }
    CFoodlistItem* GetFoodlistItem(int index) const;
    CFoodlistItem* FindFoodlistItem(int foodlistItemKey, int& index, bool searchSubFoodlists) const;
    // From the start position on; the position becomes the found item's index.
    CFoodlistItem* FindFoodlistItemByFoodKey(int foodKey, int& position, bool searchSubFoodlists) const;
    CFoodlistItem* FindFoodlistItemByMealType(int mealType, int& index, bool searchSubFoodlists) const;
    int FindAllFoodlistItemsByFoodKey(int foodKey, std::vector<CFoodlistItem*>& found, bool firstOnly) const;
    bool HasAnyItemData() const;
    int GetIncludedItemCount() const;

    // Changing the list.
    int RemoveFoodlistItem(int foodlistItemKey, bool searchSubFoodlists);
    int RemoveFoodlistItemAt(int index);
    void ClearFoodlistItems();
    void SetDisplayMode(int mode) { m_displayMode = mode; }
    // Fresh foodlist item keys for the items and for those of loaded
    // sub-foodlists that are not recipes.
    void AssignNewKeys();
    void SetDisplayModeRecursive(int mode, bool recurse);
    // Whether the list, or any loaded foodlist inside it, is this list.
    bool IsCircularReference(CFoodlist& foodlist);
    // Whether an item, or an item of a loaded foodlist inside the list at any
    // depth, refers to the food of the key (also an item left without data);
    // the path names the items that lead to it, outermost first.
    bool HoldsFood(int foodKey, std::string& path) const;

    // Percent of energy from protein, carbohydrate, fat and alcohol (adding
    // up to 100 when there is energy from any).
    void GetCaloriePercents(double& protein, double& carbohydrate, double& fat, double& alcohol);
    void GetFatCaloriePercents(double& saturated, double& monounsaturated, double& polyunsaturated,
                               double& trans, double& other);
    // The latest creation day among the items that have a food; now when none.
    SYSTEMTIME GetLatestItemDate() const;

    // Writes all items as new rows.
    int SaveFoodlistItems(_ConnectionPtr connection, std::string& error);

    // Stable reorderings of the items (display orders are not changed).
    void SortByDisplayOrder(bool ascending);
    void SortByCreateDate(bool ascending);
    void SortByNutrientValue(int nutrientKey, bool ascending);
    void SortByMealType(bool ascending);

protected:
    void RenumberDisplayOrders();
    void SortItems(CCompareFoodlistItemBase& comparer);

    // Drops what was kept at an earlier model revision.
    void DropStaleKept();
    // Whether an answer computed since the revision may be kept: nothing
    // changed meanwhile.
    bool MayKeep(std::uint64_t revision) const;
    // Forgets every sum and weight kept and notes a change of the model (the
    // lists that hold this one forget theirs too); the kinds call it when
    // they change something a kept answer was computed from.
    void ForgetKeptSums();
    // The list's weight for the request's amount and flags as computed
    // before (false when none is kept), and keeping one computed since the
    // revision.
    bool FindKeptWeight(const CNutrientFormatOption& request, double& grams);
    void KeepWeight(const CNutrientFormatOption& request, double grams, std::uint64_t revision);
    // CFoodlist::GetWeight of one whole list with the flags, kept.
    double WholeWeight(int flags);
    // GetCookedYieldPercent, kept.
    double CookedYieldPercent();

    std::vector<std::unique_ptr<CFoodlistItem>> m_items;
    int m_displayMode = 0;

private:
    struct CItemSum
    {
        double sum = -1;
        bool incomplete = false;
        bool kept = false;
    };
    // An item's food's values by slot (its list's GetValue of the slot's
    // key, -1 for a key without a slot or beyond the table) and how they become the item's values
    // for its amount as the sums ask them; NaN where the item itself must be
    // asked. Kept for plain ingredients only (tabled false for the other
    // items). Whether the item is included is kept with it.
    struct CItemValues
    {
        bool included = false;
        bool tabled = false;
        // The item's weight is missing (every value -1), 0 (every present
        // value 0), or values above 0 are multiplied by share.
        bool weightMissing = false;
        bool weightZero = false;
        bool scaled = false;
        double share = 0;
        std::vector<double> values;

        // The item's value of the nutrient in a slot (-1: the key has none),
        // as CIngredient computes it; NaN where the item must be asked.
        double ValueOf(int slot) const
        {
            const double value = slot >= 0 && static_cast<std::size_t>(slot) < values.size()
                                     ? values[static_cast<std::size_t>(slot)]
                                     : -1;
            if (std::isnan(value))
                return value;
            if (value < 0 || weightMissing)
                return -1;
            if (weightZero)
                return 0;
            return value > 0 && scaled ? share * value : value;
        }
    };

    // The sum over the included items (value source 4); -1 when nothing was added.
    double SumOfItems(int nutrientKey, CNutrientFormatOption& request);
    double ComputeSumOfItems(int nutrientKey, CNutrientFormatOption& request, bool useItemValues);
    // Fills m_keptItemValues, one entry per item.
    void KeepItemValues();
    // Adds the tabled items' values of the slot from the index on to the sum
    // (incomplete set by a missing one), passing over excluded items; stops
    // at the first included item that must be asked and answers its index
    // (the item count when there is none).
    std::size_t SumTabledItems(std::size_t first, int slot, double& sum, bool& incomplete) const;
    // The request the item at the index is asked with from the table.
    const CNutrientFormatOption& KeptItemRequest(std::size_t index);
    // The sum of every item's weight for its own amount with the flags.
    double SumOfItemWeights(int flags);
    // The index the items give (glycemic load x 100 / available carbohydrate).
    double ComputedGlycemicIndex(int valueSource, bool* storedValue);

    // The model revision what is kept was computed at, and the sums asked
    // since: the first is computed item by item, the table of the items'
    // values is built for the second (a change between every two answers
    // would build it for nothing).
    std::uint64_t m_keptRevision = 0;
    int m_sumsAsked = 0;
    std::unordered_map<int, CItemSum> m_keptNutrientSums;
    std::vector<CItemSum> m_keptSumTable;
    std::unordered_map<int, double> m_keptWeights;
    std::vector<CItemValues> m_keptItemValues;
    // The slot of each nutrient key in the items' tables; -1 for none.
    std::vector<int> m_keptSlots;
    // The request each item that is not tabled is asked with.
    std::vector<std::optional<CNutrientFormatOption>> m_keptItemRequests;
    // A weight by the amount's measure, quantity and flags.
    struct CKeptWeight
    {
        int measureKey;
        int measureType;
        double conversionFactor;
        double quantity;
        int flags;
        double grams;
    };
    std::vector<CKeptWeight> m_keptAmountWeights;
    std::unordered_map<int, double> m_keptWholeWeights;
    std::optional<double> m_keptCookedYieldPercent;
};
