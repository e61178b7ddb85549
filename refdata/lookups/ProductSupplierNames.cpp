#include "refdata/lookups/ProductSupplierNames.h"

#include "refdata/lookups/LookupLists.h"

namespace CPersist {

namespace {

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// Record is CProductInfo or CSupplierInfo; the list is reached through the
// three functions given.
template <typename Record, typename Count, typename At, typename Add>
bool FindOrAdd(const _ConnectionPtr& connection, const std::string& name, long& key, bool add, Count count,
               At at, Add append)
{
    key = -1;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        const Record record = at(i);
        if (SameName(record.GetName(), name)) {
            key = record.GetKey();
            return true;
        }
    }
    if (!add)
        return false;
    Record record(-1, name);
    std::string ignored;
    if (record.SaveToDB(connection, ignored) != 0)
        return false;
    append(record);
    key = record.GetKey();
    return true;
}

} // namespace

bool FindOrAddSupplier(_ConnectionPtr connection, const std::string& name, long& key, bool add)
{
    return FindOrAdd<CSupplierInfo>(connection, name, key, add, vdk::GetSupplierCount, vdk::GetSupplierInfoAt,
                                    vdk::AddSupplierInfo);
}

bool FindOrAddProduct(_ConnectionPtr connection, const std::string& name, long& key, bool add)
{
    return FindOrAdd<CProductInfo>(connection, name, key, add, vdk::GetProductCount, vdk::GetProductInfoAt,
                                   vdk::AddProductInfo);
}

} // namespace CPersist
