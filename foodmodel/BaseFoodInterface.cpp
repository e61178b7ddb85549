#include "foodmodel/BaseFoodInterface.h"

std::unique_ptr<CBaseFoodInterface> CBaseFoodInterface::Clone() const
{
    CItemKey itemKey = GetItemKey();
    std::unique_ptr<CBaseFoodInterface> copy = CreateOfSameKind(itemKey);
    if (copy && !copy->CopyFrom(*this))
        copy.reset();
    return copy;
}

int CBaseFoodInterface::Refresh(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    return LoadFromDB(GetAmount(), std::move(connection), error, progress);
}

std::unique_ptr<CBaseFoodInterface> CBaseFoodInterface::CreateOfSameKind(CItemKey& itemKey) const
{
    return m_factory.Create(GetDataType(), itemKey);
}

std::unique_ptr<CBaseFoodInterface> CBaseFoodInterface::CreateNewOfSameKind() const
{
    return m_factory.CreateNew(GetDataType());
}
