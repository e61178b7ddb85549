#pragma once
// Columns of foodlist reports (recipe items, diet-log entries, statement
// panes): one row per foodlist item. The row colours tell the item's kind;
// the item columns show its own fields, the check-box columns a box.

#include "reports/framework/ColumnProperties.h"

#include <string>

class CBaseFoodInterface;
class CFoodlistItem;

// Item data types the row colours tell apart.
constexpr int kItemTypeIngredient = 1;
constexpr int kItemTypeRecipe = 2;
constexpr int kItemTypeMenuPlan = 4;
constexpr int kItemTypeMeal = 7;
constexpr int kItemTypeIntake = 8;
// Keys from here on are the user's own; below it the shipped reference items.
constexpr int kFirstUserItemKey = 2'000'000;

class CFoodlistColumnItemProperties : public CColumnItemProperties
{
public:
    explicit CFoodlistColumnItemProperties(CFoodlistItem& item) : m_item(item) {}
    CFoodlistItem& GetFoodlistItem() const { return m_item; }
    // The colours of the item's kind, read from the settings at each query.
    ReportColor GetTextColor() const override;
    ReportColor GetBackColor() const override;

private:
    CFoodlistItem& m_item;
};

class IFoodlistColumnProperties
{
public:
    virtual ~IFoodlistColumnProperties() = default;
    // A new cell for the row, owned by the caller.
    virtual CFoodlistColumnItemProperties* CreateItemProperties(CFoodlistItem& item) = 0;
};

class CFoodlistColumnProperties : public CColumnProperties, public IFoodlistColumnProperties
{
public:
    // The cell's text and colours; the item's own record key as item data.
    virtual void FillRecordItem(CFoodlistItem& item, CXTPReportRecordItemText* recordItem, bool keepCaptions);
};

// Entries of the foodlist display-column list, by position.
enum EFoodlistDisplayColumn
{
    kFoodlistColumnItemName = 0,
    kFoodlistColumnQuantity,
    kFoodlistColumnMeasure,
    kFoodlistColumnCommonName,
    kFoodlistColumnUlvoCode,
    kFoodlistColumnUserCode,
    kFoodlistColumnPercentWeight,
    kFoodlistColumnTotalWeight,
    kFoodlistColumnYieldWeight,
    kFoodlistColumnComments,
    kFoodlistColumnGovCode,
    kFoodlistColumnCost,
    kFoodlistColumnProduct,
    kFoodlistColumnSupplier,
    kFoodlistColumnCreateDate,
    kFoodlistColumnModifyDate,
    kFoodlistColumnAlternateName,
    kFoodlistColumnAlternateText,
    kFoodlistColumnFrenchName,
    kFoodlistColumnFrenchText,
    kFoodlistColumnSpanishName,
    kFoodlistColumnSpanishText,
};

// A column whose caption and width come from its display-column entry.
class CFoodlistEntryColumnProperties : public CFoodlistColumnProperties
{
public:
    CFoodlistEntryColumnProperties(int entry, int alignment) : m_entry(entry), m_alignment(alignment) {}
    std::string GetCaption() const override;
    int GetWidth() const override;
    int GetAlignment() const override { return m_alignment; }
    int GetEntry() const { return m_entry; }

private:
    int m_entry;
    int m_alignment;
};

// Declares one entry column whose cells compute their text from the item.
#define KORVANA_FOODLIST_ENTRY_COLUMN(Name, Entry, Alignment)                                                \
    class C##Name##ColumnItemProperties : public CFoodlistColumnItemProperties                               \
    {                                                                                                        \
    public:                                                                                                  \
        using CFoodlistColumnItemProperties::CFoodlistColumnItemProperties;                                  \
        std::string GetText() const override;                                                                \
    };                                                                                                       \
    class C##Name##ColumnProperties : public CFoodlistEntryColumnProperties                                  \
    {                                                                                                        \
    public:                                                                                                  \
        C##Name##ColumnProperties() : CFoodlistEntryColumnProperties(Entry, Alignment) {}                    \
        CFoodlistColumnItemProperties* CreateItemProperties(CFoodlistItem& item) override                    \
        {                                                                                                    \
            return new C##Name##ColumnItemProperties(item);                                                  \
        }                                                                                                    \
    };

KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemName, kFoodlistColumnItemName, 0)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemQuantity, kFoodlistColumnQuantity, 2)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemMeasure, kFoodlistColumnMeasure, 0)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemCommonName, kFoodlistColumnCommonName, 0)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemUlvoCode, kFoodlistColumnUlvoCode, 2)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemUserCode, kFoodlistColumnUserCode, 2)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemTotalWeight, kFoodlistColumnTotalWeight, 2)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemYieldWeight, kFoodlistColumnYieldWeight, 2)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemComments, kFoodlistColumnComments, 0)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemUSDACode, kFoodlistColumnGovCode, 2)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemCost, kFoodlistColumnCost, 2)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemProduct, kFoodlistColumnProduct, 0)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemSupplier, kFoodlistColumnSupplier, 0)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemCreateDate, kFoodlistColumnCreateDate, 0)
KORVANA_FOODLIST_ENTRY_COLUMN(FoodlistItemModifyDate, kFoodlistColumnModifyDate, 0)

#undef KORVANA_FOODLIST_ENTRY_COLUMN

// The item's share of the weight of the report's food (the document's recipe).
class CFoodlistItemPercentWeightColumnItemProperties : public CFoodlistColumnItemProperties
{
public:
    CFoodlistItemPercentWeightColumnItemProperties(CFoodlistItem& item, CBaseFoodInterface* food)
        : CFoodlistColumnItemProperties(item), m_food(food)
    {
    }
    std::string GetText() const override;
    // -1 when the share cannot be known.
    double GetPercent() const;

private:
    CBaseFoodInterface* m_food;
};

class CFoodlistItemPercentWeightColumnProperties : public CFoodlistEntryColumnProperties
{
public:
    // The food is borrowed: the column must not outlive it.
    explicit CFoodlistItemPercentWeightColumnProperties(CBaseFoodInterface* food)
        : CFoodlistEntryColumnProperties(kFoodlistColumnPercentWeight, 2), m_food(food)
    {
    }
    CFoodlistColumnItemProperties* CreateItemProperties(CFoodlistItem& item) override
    {
        return new CFoodlistItemPercentWeightColumnItemProperties(item, m_food);
    }

private:
    CBaseFoodInterface* m_food;
};

// The item's ingredient-statement name or text in language 1, 2 or 3.
class CFoodlistItemLanguageNameColumnItemProperties : public CFoodlistColumnItemProperties
{
public:
    CFoodlistItemLanguageNameColumnItemProperties(CFoodlistItem& item, int language)
        : CFoodlistColumnItemProperties(item), m_language(language)
    {
    }
    std::string GetText() const override;

private:
    int m_language;
};

class CFoodlistItemLanguageTextColumnItemProperties : public CFoodlistColumnItemProperties
{
public:
    CFoodlistItemLanguageTextColumnItemProperties(CFoodlistItem& item, int language)
        : CFoodlistColumnItemProperties(item), m_language(language)
    {
    }
    std::string GetText() const override;

private:
    int m_language;
};

class CFoodlistItemLanguageNameColumnProperties : public CFoodlistColumnProperties
{
public:
    explicit CFoodlistItemLanguageNameColumnProperties(int language) : m_language(language) {}
    std::string GetCaption() const override;
    int GetWidth() const override { return 140; }
    int GetAlignment() const override { return 0; }
    CFoodlistColumnItemProperties* CreateItemProperties(CFoodlistItem& item) override
    {
        return new CFoodlistItemLanguageNameColumnItemProperties(item, m_language);
    }

private:
    int m_language;
};

class CFoodlistItemLanguageTextColumnProperties : public CFoodlistColumnProperties
{
public:
    explicit CFoodlistItemLanguageTextColumnProperties(int language) : m_language(language) {}
    std::string GetCaption() const override;
    int GetWidth() const override { return 140; }
    int GetAlignment() const override { return 0; }
    CFoodlistColumnItemProperties* CreateItemProperties(CFoodlistItem& item) override
    {
        return new CFoodlistItemLanguageTextColumnItemProperties(item, m_language);
    }

private:
    int m_language;
};

// The name column of the ingredient statement pane: the name is always
// written, and a sub-recipe shows the icon of its statement style.
class CIngredientStmtItemNameColumnProperties : public CFoodlistItemNameColumnProperties
{
public:
    void FillRecordItem(CFoodlistItem& item, CXTPReportRecordItemText* recordItem,
                        bool keepCaptions) override;
};

// Cells of the check-box columns: always empty, in the row colours.
class CFoodlistItemCheckBoxColumnItemProperties : public CFoodlistColumnItemProperties
{
public:
    using CFoodlistColumnItemProperties::CFoodlistColumnItemProperties;
    std::string GetText() const override { return {}; }
};

class CFoodlistItemCheckBoxColumnProperties : public CFoodlistColumnProperties
{
public:
    std::string GetCaption() const override { return {}; }
    int GetWidth() const override { return 18; }
    int GetAlignment() const override { return 1; }
    CFoodlistColumnItemProperties* CreateItemProperties(CFoodlistItem& item) override
    {
        return new CFoodlistItemCheckBoxColumnItemProperties(item);
    }
    void FillRecordItem(CFoodlistItem& item, CXTPReportRecordItemText* recordItem,
                        bool keepCaptions) override;
    virtual bool HasCheckBox(CFoodlistItem&) const { return true; }
    virtual bool IsChecked(CFoodlistItem&) const { return false; }
};

using CIntakeItemCheckBoxColumnItemProperties = CFoodlistItemCheckBoxColumnItemProperties;

// Diet logs: a box on intake rows, ticked when the intake counts.
class CIntakeItemCheckBoxColumnProperties : public CFoodlistItemCheckBoxColumnProperties
{
public:
    bool HasCheckBox(CFoodlistItem& item) const override;
    bool IsChecked(CFoodlistItem& item) const override;
};

using CAllergenStmtFoodlistItemCheckBoxColumnItemProperties = CFoodlistItemCheckBoxColumnItemProperties;

// One column per allergen group: ticked when the item's food declares it.
class CAllergenStmtFoodlistItemCheckBoxColumnProperties : public CFoodlistColumnProperties
{
public:
    CAllergenStmtFoodlistItemCheckBoxColumnProperties(std::string caption, int groupKey)
        : m_caption(std::move(caption)), m_groupKey(groupKey)
    {
    }
    std::string GetCaption() const override { return m_caption; }
    int GetWidth() const override { return 60; }
    int GetAlignment() const override { return 1; }
    int GetGroupKey() const { return m_groupKey; }
    CFoodlistColumnItemProperties* CreateItemProperties(CFoodlistItem& item) override
    {
        return new CAllergenStmtFoodlistItemCheckBoxColumnItemProperties(item);
    }
    void FillRecordItem(CFoodlistItem& item, CXTPReportRecordItemText* recordItem,
                        bool keepCaptions) override;

private:
    std::string m_caption;
    int m_groupKey;
};

// The column of a display-column entry (0 to 21); null for another number.
CFoodlistColumnProperties* CreateFoodlistDisplayColumn(int entry, CBaseFoodInterface* reportFood);
