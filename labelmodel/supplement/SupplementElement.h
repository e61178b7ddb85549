#pragma once
// One listed item of a supplement-facts panel: a nutrient with a daily value,
// another dietary ingredient, a proprietary blend with the ingredients that
// make it up, or one such ingredient. An element names its item, says how the
// amount is shown (unit, order, bold name, indent, hidden amount or %DV,
// linear-format texts) and links to shared descriptive texts, at most one per
// language. The label options own the elements through their supplement
// element array, which decides when rows are written.

#include "labelmodel/supplement/SupplementItemKey.h"
#include "platform/ado/Ado.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSupplementElement
{
public:
    CSupplementElement() = default;
    CSupplementElement(std::int32_t typeFlag, std::int32_t nutrientKey, std::int32_t blendKey)
        : m_itemKey(typeFlag, nutrientKey, blendKey)
    {
    }
    virtual ~CSupplementElement() = default;
    CSupplementElement(const CSupplementElement&) = delete;
    CSupplementElement& operator=(const CSupplementElement&) = delete;

    // The kind's flag (1, 2, 4, 16 or 256).
    virtual int GetSupplementTypeFlag() const = 0;
    // Copies every field of an element; the fields of the kind only when the
    // other is of this kind as well.
    virtual void CopyFrom(const CSupplementElement& other);
    // A new element of the same kind with the same content.
    virtual std::unique_ptr<CSupplementElement> Clone() const = 0;
    // Replaces the description of the language; a description with key -1
    // only removes it.
    virtual void SetDescription(const CSupplementLanguageDescription& description);
    // A copy of the description of the language, when there is one.
    virtual bool GetDescription(int language, CSupplementLanguageDescription& description) const;
    // The English description's text, or the empty text.
    virtual std::string GetDescriptionText() const;
    // Whether the panel shows the element; restrict is the generator's
    // percent-DV column flag (only blends answer otherwise than true).
    virtual bool IsDisplayed(bool restrict) const;
    // Set kind matching the class and valid descriptions.
    virtual bool IsValid() const;

    std::int32_t GetSupplementLabelItemKey() const { return m_supplementLabelItemKey; }
    void SetSupplementLabelItemKey(std::int32_t key) { m_supplementLabelItemKey = key; }
    const CSupplementItemKey& GetItemKey() const { return m_itemKey; }
    void SetNutrientKey(std::int32_t nutrientKey) { m_itemKey.SetNutrientKey(nutrientKey); }
    // The blend-key field of the item key (for a blend item: its food's key).
    void SetItemBlendKey(std::int32_t blendKey) { m_itemKey.SetBlendKey(blendKey); }
    std::int32_t GetNutrientOrder() const { return m_nutrientOrder; }
    void SetNutrientOrder(std::int32_t order) { m_nutrientOrder = order; }
    // The measure in which the amount is shown: 8, 16 or 17; any other
    // stored value reads as 8.
    std::int32_t GetUnitOfMeasureOverride() const;
    // Any value other than 8, 16 or 17 stores 8.
    void SetUnitOfMeasureOverride(std::int32_t measureKey);
    bool HasSameOrder(const CSupplementElement& other) const
    {
        return m_nutrientOrder == other.m_nutrientOrder;
    }
    bool IsOrderedBefore(const CSupplementElement& other) const
    {
        return m_nutrientOrder < other.m_nutrientOrder;
    }
    int GetDescriptionCount() const { return static_cast<int>(m_descriptions.size()); }
    const CSupplementLanguageDescription& GetDescriptionAt(int index) const
    {
        return m_descriptions[static_cast<std::size_t>(index)];
    }

    // The links to shared descriptions: the bridge rows of this element's
    // SupplementLabelItemKey. 0 on success, 1 with the reason appended to the
    // error text (which is emptied first).
    int LoadItemDescriptionsFromDB(_ConnectionPtr connection, std::string& error);
    // Rewrites the bridge rows: one per language 1 to 3 that has a description.
    int SaveItemDescriptionsToDB(_ConnectionPtr connection, std::string& error);

protected:
    // The copy of the fields every kind has.
    void CopyBaseFrom(const CSupplementElement& other);

private:
    std::int32_t m_supplementLabelItemKey = -1;
    std::int32_t m_unitOfMeasureOverride = 0;
    CSupplementItemKey m_itemKey;
    std::int32_t m_nutrientOrder = 0;
    std::vector<CSupplementLanguageDescription> m_descriptions;
};

class CSupplementNutrientStandard : public CSupplementElement
{
public:
    explicit CSupplementNutrientStandard(std::int32_t nutrientKey)
        : CSupplementElement(kSupplementStandard, nutrientKey, -1)
    {
    }
    int GetSupplementTypeFlag() const override { return kSupplementStandard; }
    std::unique_ptr<CSupplementElement> Clone() const override;
};

class CSupplementNutrientOther : public CSupplementElement
{
public:
    CSupplementNutrientOther(std::int32_t typeFlag, std::int32_t nutrientKey)
        : CSupplementElement(typeFlag, nutrientKey, -1)
    {
    }
    int GetSupplementTypeFlag() const override { return kSupplementOther; }
    void CopyFrom(const CSupplementElement& other) override;
    std::unique_ptr<CSupplementElement> Clone() const override;

    bool GetNutrientNameIsBold() const { return m_nutrientNameIsBold; }
    void SetNutrientNameIsBold(bool bold) { m_nutrientNameIsBold = bold; }

private:
    bool m_nutrientNameIsBold = false;
};

class CSupplementLegacyNutrientOther : public CSupplementNutrientOther
{
public:
    explicit CSupplementLegacyNutrientOther(std::int32_t nutrientKey)
        : CSupplementNutrientOther(kSupplementLegacyOther, nutrientKey)
    {
    }
    int GetSupplementTypeFlag() const override { return kSupplementLegacyOther; }
    void CopyFrom(const CSupplementElement& other) override;
    std::unique_ptr<CSupplementElement> Clone() const override;

    std::int32_t GetIndentLevel() const { return m_indentLevel; }
    void SetIndentLevel(std::int32_t level) { m_indentLevel = level; }
    bool GetHideAmount() const { return m_hideAmount; }
    void SetHideAmount(bool hide) { m_hideAmount = hide; }
    bool GetHidePercentDV() const { return m_hidePercentDV; }
    void SetHidePercentDV(bool hide) { m_hidePercentDV = hide; }

private:
    std::int32_t m_indentLevel = 0;
    bool m_hideAmount = true;
    bool m_hidePercentDV = true;
};

class CFoodlist;
class CSupplementBlendItem;

// A proprietary blend: the sub-recipe of the labelled recipe whose key the
// item key's nutrient field holds, with its ingredients as owned items.
class CSupplementBlend : public CSupplementNutrientOther
{
public:
    explicit CSupplementBlend(std::int32_t blendKey);
    ~CSupplementBlend() override;
    int GetSupplementTypeFlag() const override { return kSupplementBlend; }
    void CopyFrom(const CSupplementElement& other) override;
    std::unique_ptr<CSupplementElement> Clone() const override;
    // Shown unless restrict is set and the blend has items or its linear
    // form is on: then as ShowLinearProprietaryBlend says.
    bool IsDisplayed(bool restrict) const override;
    // And every item valid.
    bool IsValid() const override;

    // The key of the sub-recipe the blend stands for.
    std::int32_t GetBlendFoodKey() const { return GetItemKey().GetNutrientKey(); }

    bool GetShowLinearProprietaryBlend() const { return m_showLinearProprietaryBlend; }
    void SetShowLinearProprietaryBlend(bool show) { m_showLinearProprietaryBlend = show; }
    bool GetLinearTextSpansAllColumns() const { return m_linearTextSpansAllColumns; }
    void SetLinearTextSpansAllColumns(bool spans) { m_linearTextSpansAllColumns = spans; }
    const std::string& GetBlendNameOverride() const { return m_blendNameOverride; }
    void SetBlendNameOverride(const std::string& name) { m_blendNameOverride = name; }
    const std::string& GetLinearTextOverride() const { return m_linearTextOverride; }
    void SetLinearTextOverride(const std::string& text) { m_linearTextOverride = text; }
    void ClearLinearTextOverride() { m_linearTextOverride.clear(); }

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Null outside 0..count-1.
    CSupplementBlendItem* GetItemAt(int index) const;
    // Appends, taking ownership (null is ignored).
    void AddBlendItem(std::unique_ptr<CSupplementBlendItem> item);
    // Inserts before the index (appends when it is past the end).
    void InsertBlendItemAt(int index, std::unique_ptr<CSupplementBlendItem> item);
    // Inserts before the first item whose nutrient order is greater.
    void InsertBlendItemSorted(std::unique_ptr<CSupplementBlendItem> item);
    // Removes the item and hands it to the caller (null outside the list).
    std::unique_ptr<CSupplementBlendItem> RemoveBlendItemAt(int index);
    // Deletes every item.
    void ClearItems();
    // The first item whose item key has the nutrient key (the sub-recipe
    // item's key), or null.
    CSupplementBlendItem* FindBlendItem(std::int32_t nutrientKey) const;
    // The first item without a sub-recipe item key (nutrient key -1) whose
    // food key is the given one, or null.
    CSupplementBlendItem* FindBlendItemByBlendKey(std::int32_t foodKey) const;
    // Appends an ingredient for every item of the blend's sub-recipe that has
    // a food and no ingredient yet, with the item's food key and this blend as
    // owner; answers how many were added. The panel generators call it before
    // they list the ingredients, so that a change of the options is a model
    // update the document can record, not a side effect of drawing.
    int AddMissingBlendItems(const CFoodlist& subRecipe);

private:
    bool m_showLinearProprietaryBlend = false;
    bool m_linearTextSpansAllColumns = false;
    std::string m_blendNameOverride;
    std::string m_linearTextOverride;
    std::vector<std::unique_ptr<CSupplementBlendItem>> m_items;
};

// One ingredient of a blend. Besides its item key it keeps the key of the
// blend it belongs to (GetBlendKey; -1 none).
class CSupplementBlendItem : public CSupplementElement
{
public:
    CSupplementBlendItem(std::int32_t nutrientKey, std::int32_t blendKey)
        : CSupplementElement(kSupplementBlendItem, nutrientKey, blendKey)
    {
    }
    int GetSupplementTypeFlag() const override { return kSupplementBlendItem; }
    void CopyFrom(const CSupplementElement& other) override;
    std::unique_ptr<CSupplementElement> Clone() const override;
    // And an owning blend key above 0.
    bool IsValid() const override;

    // The owning blend's key.
    std::int32_t GetBlendKey() const { return m_owningBlendKey; }
    void SetBlendKey(std::int32_t blendKey) { m_owningBlendKey = blendKey; }
    const std::string& GetBlendNameOverride() const { return m_blendNameOverride; }
    void SetBlendNameOverride(const std::string& name) { m_blendNameOverride = name; }

    // The typed clone.
    std::unique_ptr<CSupplementBlendItem> CloneItem() const;

private:
    std::int32_t m_owningBlendKey = -1;
    std::string m_blendNameOverride;
};

// A new element of the kind with item key (flag, nutrient key, -1); null for
// a flag outside 1, 2, 4, 16, 256. The other-ingredient kinds (2, 256) take
// the unit of the nutrient unitNutrientKey as unit override when that unit
// names a weight measure.
std::unique_ptr<CSupplementElement> CreateSupplementElement(int typeFlag, std::int32_t nutrientKey,
                                                            std::int32_t unitNutrientKey);

// The key of the measure the nutrient's unit names (a weight measure only,
// when asked), or 0 when there is none.
std::int32_t GetNutrientUnitMeasureKey(std::int32_t nutrientKey, bool weightOnly);
