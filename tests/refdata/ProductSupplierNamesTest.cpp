/*
 * Checks finding a product or supplier key by name and adding the name when asked. The shared
 * lookup list is searched first, and the database is needed only to save a name that isn't listed;
 * a saved name then joins the list, so the next search for it needs no connection.
 */
#include "refdata/lookups/ProductSupplierNames.h"
#include "refdata/lookups/LookupLists.h"
#include "tests/refdata/RefdataFixture.h"

#include <gtest/gtest.h>

using refdata_test::RefdataTest;

namespace {

class ProductSupplierNames : public RefdataTest
{
protected:
    long Rows(const std::wstring& table) { return conn_->Query(L"SELECT * FROM " + table)->GetRecordCount(); }
};

TEST_P(ProductSupplierNames, FindsByNameIgnoringAsciiCaseOnly)
{
    vdk::AddSupplierInfo(CSupplierInfo(2000001, "Acme Foods"));
    vdk::AddSupplierInfo(CSupplierInfo(2000002, "ACME FOODS"));
    vdk::AddSupplierInfo(CSupplierInfo(2000003, "Épices"));
    long key = 0;
    EXPECT_TRUE(CPersist::FindOrAddSupplier(conn_, "acme foods", key, false));
    EXPECT_EQ(key, 2000001) << "the first listed match wins";
    // Only the letters after the É differ in case here; é and É are different characters that
    // ASCII folding leaves alone.
    EXPECT_TRUE(CPersist::FindOrAddSupplier(conn_, "ÉPICES", key, false));
    EXPECT_EQ(key, 2000003);
    EXPECT_FALSE(CPersist::FindOrAddSupplier(conn_, "épices", key, false))
        << "accented letters match exactly";
    // A miss overwrites the key found earlier.
    EXPECT_EQ(key, -1);
    EXPECT_FALSE(CPersist::FindOrAddSupplier(conn_, "Acme Foods ", key, false)) << "names are not trimmed";
    EXPECT_EQ(Rows(L"Supplier"), 0);
}

TEST_P(ProductSupplierNames, AddsAMissingNameOnceAndFindsItFromTheList)
{
    long key = -5;
    ASSERT_TRUE(CPersist::FindOrAddProduct(conn_, "Granola", key, true));
    EXPECT_GE(key, 2000000);
    EXPECT_EQ(Rows(L"ProductCode"), 1);
    ASSERT_EQ(vdk::GetProductCount(), 1);
    EXPECT_EQ(vdk::GetProductInfoAt(0).GetKey(), key);

    long again = 0;
    EXPECT_TRUE(CPersist::FindOrAddProduct(nullptr, "GRANOLA", again, true)) << "found without the database";
    EXPECT_EQ(again, key);
    EXPECT_EQ(Rows(L"ProductCode"), 1);

    // A save that fails adds nothing to the list.
    long failed = 0;
    // The list gains an entry only after a successful save, so it holds no name that the database
    // failed to take.
    EXPECT_FALSE(CPersist::FindOrAddSupplier(nullptr, "Nowhere", failed, true));
    EXPECT_EQ(failed, -1);
    EXPECT_EQ(vdk::GetSupplierCount(), 0);
}

KORVANA_ON_BOTH_BACKENDS(ProductSupplierNames);

} // namespace
