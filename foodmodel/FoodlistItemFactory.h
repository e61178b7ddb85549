#pragma once
// The item factories of the foodlist kinds: each makes items of one item data
// type through the model factory, so an item kind is available wherever its
// constructor was entered in the factory's table (the recipe, person and
// label items live in several layers).

#include "foodmodel/BaseFoodInterfaceFactory.h"

#include <memory>

class CFoodlistItem;

class CFoodlistItemFactory : public CBaseFoodInterfaceFactory
{
public:
    explicit CFoodlistItemFactory(int itemDataType) : m_itemDataType(itemDataType) {}

    int GetItemDataType() const { return m_itemDataType; }

    // A new item of the item data type (fresh temporary key, no food); null
    // when the kind is not available.
    virtual std::unique_ptr<CFoodlistItem> CreateNewItem();
    // The item of the item data type for the reference; null when the kind is
    // not available.
    virtual std::unique_ptr<CFoodlistItem> CreateItem(CItemKey& itemKey);

private:
    int m_itemDataType;
};

class CRecipeItemFactory : public CFoodlistItemFactory
{
public:
    CRecipeItemFactory() : CFoodlistItemFactory(9) {}
};

class CPersonMealItemFactory : public CFoodlistItemFactory
{
public:
    CPersonMealItemFactory() : CFoodlistItemFactory(10) {}
};

class CPersonIntakeItemFactory : public CFoodlistItemFactory
{
public:
    CPersonIntakeItemFactory() : CFoodlistItemFactory(11) {}
};

class CPersonDietLogItemFactory : public CFoodlistItemFactory
{
public:
    CPersonDietLogItemFactory() : CFoodlistItemFactory(13) {}
};

class CLabelItemFactory : public CFoodlistItemFactory
{
public:
    CLabelItemFactory() : CFoodlistItemFactory(20) {}
};

class CLabelItemProxyFactory : public CFoodlistItemFactory
{
public:
    CLabelItemProxyFactory() : CFoodlistItemFactory(21) {}
};
