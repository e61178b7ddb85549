#include "foodmodel/FoodlistItemFactory.h"

#include "foodmodel/FoodlistItem.h"

namespace {

// Takes the object when it is an item; anything else is deleted.
std::unique_ptr<CFoodlistItem> AsItem(std::unique_ptr<CBaseFoodInterface> object)
{
    auto* item = dynamic_cast<CFoodlistItem*>(object.get());
    if (item == nullptr)
        return nullptr;
    object.release();
    return std::unique_ptr<CFoodlistItem>(item);
}

} // namespace

std::unique_ptr<CFoodlistItem> CFoodlistItemFactory::CreateNewItem()
{
    return AsItem(CreateNew(m_itemDataType));
}

std::unique_ptr<CFoodlistItem> CFoodlistItemFactory::CreateItem(CItemKey& itemKey)
{
    return AsItem(Create(m_itemDataType, itemKey));
}
