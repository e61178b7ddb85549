#include "foodmodel/BaseFoodInterfaceFactory.h"

#include "foodmodel/BaseFoodInterface.h"
#include "foundation/types/RandomKey.h"

#include <map>

namespace {

std::map<int, CBaseFoodInterfaceFactory::KindConstructor>& Kinds()
{
    static std::map<int, CBaseFoodInterfaceFactory::KindConstructor> kinds;
    return kinds;
}

} // namespace

CBaseFoodInterfaceFactory::KindConstructor
CBaseFoodInterfaceFactory::RegisterKind(int dataType, KindConstructor constructor)
{
    auto& kinds = Kinds();
    KindConstructor previous;
    auto found = kinds.find(dataType);
    if (found != kinds.end()) {
        previous = std::move(found->second);
        kinds.erase(found);
    }
    if (constructor)
        kinds.emplace(dataType, std::move(constructor));
    return previous;
}

std::unique_ptr<CBaseFoodInterface> CBaseFoodInterfaceFactory::Create(int dataType, CItemKey& itemKey)
{
    std::unique_ptr<CBaseFoodInterface> object;
    try {
        if (itemKey.GetKey() < 1)
            itemKey.SetKey(ulvo::CRandomKey().NextKey());
        auto found = Kinds().find(dataType);
        if (found == Kinds().end())
            return nullptr;
        object = found->second(itemKey);
        if (!object)
            return nullptr;
        if (!object->CreateLists())
            return nullptr;
        object->MakeUserItem();
    } catch (...) {
        // Whatever was made so far is the answer.
    }
    return object;
}

int CBaseFoodInterfaceFactory::ReferenceDataTypeForNew(int dataType)
{
    switch (dataType) {
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
    case 12:
    case 18:
    case 19:
        return dataType;
    case 11:
        return 7;
    case 13:
        return 8;
    default:
        return 0;
    }
}

std::unique_ptr<CBaseFoodInterface> CBaseFoodInterfaceFactory::CreateNew(int dataType)
{
    CItemKey itemKey(ulvo::CRandomKey().NextKey(), 1, ReferenceDataTypeForNew(dataType));
    return Create(dataType, itemKey);
}
