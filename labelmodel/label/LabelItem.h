#pragma once
// The items of a label: one per food (normally a recipe) that the label
// shows. A label item is a foodlist item that refers to its food and holds an
// amount (one serving unless the item overrides the recipe's settings), and
// adds what a panel needs per food: a heading, the serving-size and
// servings-per-container texts by language (1 English, 2 French, 3 Spanish)
// and whether the serving gram weight is hidden.
//
// Two kinds:
// - CLabelItem (data type 20), the stored item of a label: it owns its food,
//   keeps its own texts per language (table LabelItemLanguage) and its two
//   flags, and falls back to its food's label options where its own text is
//   empty;
// - CLabelItemProxy (data type 21), an item that stands for a food held
//   elsewhere (a recipe labelled directly): it owns nothing, stores nothing and
//   takes every text and flag from its food's label options.

#include "foodmodel/FoodlistItem.h"
#include "foodmodel/FoodlistItemFactory.h"
#include "labelmodel/options/LabelOptionStore.h"
#include "labelmodel/options/MultiLingual.h"

#include <map>
#include <memory>
#include <string>

class CLabelItemInterface : public CFoodlistItem
{
public:
    static constexpr int kServingMeasure = 31;
    static constexpr int kGramMeasure = 8;

    // The item's amount starts as one serving.
    CLabelItemInterface(int key, int yieldKey, int dataType, std::unique_ptr<CBaseFoodInterface> food);

    // The food's label options when the item has a food, else null.
    CLabelOptionStore* GetLabelOption() const override;
    // Label items are never copied under a new key: null.
    std::unique_ptr<CFoodlistItem> DuplicateWithNewKey() const override { return nullptr; }
    // A new item of the same kind and key, without a food until the copy.
    std::unique_ptr<CBaseFoodInterface> Clone() const override { return CloneLabelItem(); }

    // Language rows of the item (0 success, 1 failure with the reason
    // appended to the error text).
    virtual int SaveLanguage(_ConnectionPtr connection, long labelKey, long itemKey, std::string& error) = 0;
    virtual int LoadLanguage(_ConnectionPtr connection, long labelKey, long itemKey, std::string& error) = 0;
    // A new item of the same kind with this item's food reference, its lists
    // created and this item copied into it; null when the copy fails.
    virtual std::unique_ptr<CLabelItemInterface> CloneLabelItem() const = 0;
    virtual void SetOverrideRecipeSettings(bool override) = 0;
    virtual bool GetOverrideRecipeSettings() const = 0;
    // The heading of the item's column or panel in a language.
    virtual std::string GetHeading(int language) const = 0;
    // The texts a panel prints: the item's own, else the label options'.
    virtual std::string GetServingSizeText(int language) const = 0;
    virtual std::string GetServingsPerContainerText(int language) const = 0;
    virtual bool IsServingGramWeightHidden() const = 0;
    // The item's own texts ("Undefined" for a language other than 1 to 3).
    virtual void SetAlternateHeading(const std::string& text, int language) = 0;
    virtual std::string GetAlternateHeading(int language) const = 0;
    virtual void SetServingSize(const std::string& text, int language) = 0;
    virtual std::string GetServingSize(int language) const = 0;
    virtual void SetServingsPerContainer(const std::string& text, int language) = 0;
    virtual std::string GetServingsPerContainer(int language) const = 0;
    virtual void SetHideServingSizeGramWeight(bool hide) = 0;
    virtual bool GetHideServingSizeGramWeight() const = 0;

    // Grams of one serving of the item, yield percent and losses applied: the
    // item's own amount when it overrides the recipe's settings, else the
    // recipe's serving weight; -1 without a food, for a food that is not a
    // recipe, or when the weight cannot be worked out.
    double GetServingGramWeight();
    double GetServingGramWeightAsDouble() { return GetServingGramWeight(); }
    // Scales the item to its serving: its own amount when it overrides the
    // recipe, else the recipe's serving weight in grams (which becomes the
    // item's amount). A serving whose weight cannot be worked out leaves the
    // item and its food as they are, so that the panel shows missing values
    // rather than the values of nothing.
    void ScaleToServing();
    // Saturated plus trans fat, and the calories from them, of the item's
    // amount: -1 when both are missing, the one present when one is missing.
    double GetSatPlusTransFat();
    double GetCaloriesFromSatPlusTrans();

    // Enters the two label item kinds (data types 20 and 21) in the model
    // factory; answers the constructors held before, by data type.
    static std::map<int, CBaseFoodInterfaceFactory::KindConstructor> RegisterKinds();

protected:
    // The request of a value of the item's own amount, yield percent and
    // losses applied, stored values else the sum of the items.
    CNutrientFormatOption ServingRequest() const;
    double SumOfTwo(int firstKey, int secondKey);
};

class CLabelItem : public CLabelItemInterface
{
public:
    static constexpr int kDataType = 20;

    CLabelItem(int key, int yieldKey, int dataType, std::unique_ptr<CBaseFoodInterface> food = nullptr);

    int GetDataType() const override { return kDataType; }
    // The item fields and a copy of the food, then the other label item's
    // texts and flags; false when the item part cannot be copied.
    bool CopyFrom(const CBaseFoodInterface& other) override;
    // The item's own checks and valid texts.
    bool Validate() override;

    // Deletes the item's rows of the label, then writes one row for each
    // language that has a text.
    int SaveLanguage(_ConnectionPtr connection, long labelKey, long itemKey, std::string& error) override;
    // Reads the item's rows of the label; nothing is written.
    int LoadLanguage(_ConnectionPtr connection, long labelKey, long itemKey, std::string& error) override;
    std::unique_ptr<CLabelItemInterface> CloneLabelItem() const override;
    void SetOverrideRecipeSettings(bool override) override { m_overrideRecipeSettings = override; }
    bool GetOverrideRecipeSettings() const override { return m_overrideRecipeSettings; }
    // Its own heading, else the label options' heading, else the food's name.
    std::string GetHeading(int language) const override;
    std::string GetServingSizeText(int language) const override;
    std::string GetServingsPerContainerText(int language) const override;
    // Its own flag, else option 501 of the label options.
    bool IsServingGramWeightHidden() const override;
    void SetAlternateHeading(const std::string& text, int language) override
    {
        m_texts.SetAlternateHeading(text, language);
    }
    std::string GetAlternateHeading(int language) const override
    {
        return m_texts.GetAlternateHeading(language);
    }
    void SetServingSize(const std::string& text, int language) override
    {
        m_texts.SetServingSize(text, language);
    }
    std::string GetServingSize(int language) const override { return m_texts.GetServingSize(language); }
    void SetServingsPerContainer(const std::string& text, int language) override
    {
        m_texts.SetServingsPerContainer(text, language);
    }
    std::string GetServingsPerContainer(int language) const override
    {
        return m_texts.GetServingsPerContainer(language);
    }
    void SetHideServingSizeGramWeight(bool hide) override { m_hideServingSizeGramWeight = hide; }
    bool GetHideServingSizeGramWeight() const override { return m_hideServingSizeGramWeight; }

    const CMultiLingual& GetTexts() const { return m_texts; }
    CLabelItemFactory& GetItemFactory() { return m_itemFactory; }

private:
    CLabelItemFactory m_itemFactory;
    CMultiLingual m_texts;
    bool m_hideServingSizeGramWeight = false;
    bool m_overrideRecipeSettings = false;
};

class CLabelItemProxy : public CLabelItemInterface
{
public:
    static constexpr int kDataType = 21;

    // The food stays its holder's: deleting the proxy leaves it alone.
    CLabelItemProxy(int key, int yieldKey, int dataType, CBaseFoodInterface* food = nullptr);

    int GetDataType() const override { return kDataType; }

    // A proxy is never stored: 1, with the reason appended.
    int SaveLanguage(_ConnectionPtr connection, long labelKey, long itemKey, std::string& error) override;
    int LoadLanguage(_ConnectionPtr connection, long labelKey, long itemKey, std::string& error) override;
    std::unique_ptr<CLabelItemInterface> CloneLabelItem() const override;
    // The setters change nothing: every text and flag is the food's.
    void SetOverrideRecipeSettings(bool) override {}
    bool GetOverrideRecipeSettings() const override { return false; }
    std::string GetHeading(int language) const override;
    std::string GetServingSizeText(int language) const override;
    std::string GetServingsPerContainerText(int language) const override;
    bool IsServingGramWeightHidden() const override { return GetHideServingSizeGramWeight(); }
    void SetAlternateHeading(const std::string&, int) override {}
    std::string GetAlternateHeading(int language) const override;
    void SetServingSize(const std::string&, int) override {}
    std::string GetServingSize(int language) const override { return GetServingSizeText(language); }
    void SetServingsPerContainer(const std::string&, int) override {}
    std::string GetServingsPerContainer(int language) const override
    {
        return GetServingsPerContainerText(language);
    }
    void SetHideServingSizeGramWeight(bool) override {}
    bool GetHideServingSizeGramWeight() const override;

    CLabelItemProxyFactory& GetItemFactory() { return m_itemFactory; }

private:
    CLabelItemProxyFactory m_itemFactory;
};
