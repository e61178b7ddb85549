#pragma once
// The program-wide lists of the small lookup tables: products, suppliers,
// yields, genders, activity levels, activities and nutrient categories. The
// application loads them at start-up (activities on demand); the rest of the
// program reads them by key, by position or by name instead of asking the
// database. Lookups hand out copies. Everything runs on the user-interface
// thread.

#include "foundation/services/ProgressDisplay.h"
#include "platform/ado/Ado.h"
#include "refdata/records/ActivityInfo.h"
#include "refdata/records/LookupRecords.h"
#include "refdata/records/ProductInfo.h"

#include <string>

namespace vdk {

// Loaders: true when every row was read. On failure the reason is appended to
// error and the rows read so far stay in the list. Products and suppliers
// empty their list first and are sorted by name (ignoring case) afterwards;
// the nutrient categories keep only keys 60001 to 60014, sorted by key; the
// other lists append in the order the table delivers and are not emptied
// first. The loaders that take a progress display (may be null) show
// "Loading " and each record's name.
bool LoadProductList(_ConnectionPtr connection, std::string& error);
bool LoadSupplierList(_ConnectionPtr connection, std::string& error);
bool LoadYieldInfoList(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress);
bool LoadGenderInfoList(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress);
bool LoadActivityLevelInfoList(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress);
bool LoadActivityInfoList(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress);
bool LoadNutrientCategoryInfoList(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress);

// Products and suppliers: an unknown key gives the record of key 0, or the
// default record when the list holds no key 0 either. A position outside the
// list gives the default record. By name: the first record whose name equals
// the trimmed name ignoring case, else the record of key 0.
void AddProductInfo(CProductInfo info);
int GetProductCount();
CProductInfo GetProductInfo(int key);
CProductInfo GetProductInfoAt(int position);
CProductInfo FindProductByName(std::string name);
void ClearProductList();

void AddSupplierInfo(CSupplierInfo info);
int GetSupplierCount();
CSupplierInfo GetSupplierInfo(int key);
CSupplierInfo GetSupplierInfoAt(int position);
CSupplierInfo FindSupplierByName(std::string name);
void ClearSupplierList();

// The other lists: an unknown key or a position outside the list gives the
// default record.
void AddYieldInfo(CYieldInfo info);
int GetYieldInfoCount();
CYieldInfo GetYieldInfo(int key);
CYieldInfo GetYieldInfoAt(int position);
void ClearYieldInfoList();

void AddGenderInfo(CGenderInfo info);
int GetGenderInfoCount();
CGenderInfo GetGenderInfo(int key);
CGenderInfo GetGenderInfoAt(int position);
void ClearGenderInfoList();

void AddActivityLevelInfo(CActivityLevelInfo info);
CActivityLevelInfo GetActivityLevelInfo(int key);
CActivityLevelInfo GetActivityLevelInfoAt(int position);
void ClearActivityLevelInfoList();

// By key, each record is tested before its child activities.
void AddActivityInfo(CActivityInfo info);
int GetActivityInfoCount();
CActivityInfo GetActivityInfo(int key);
CActivityInfo GetActivityInfoAt(int position);
void ClearActivityInfoList();

// Adds only keys 60001 to 60014.
void AddNutrientCategoryInfo(CNutrientCategoryInfo info);
int GetNutrientCategoryCount();
CNutrientCategoryInfo GetNutrientCategoryInfo(int key);
CNutrientCategoryInfo GetNutrientCategoryInfoAt(int position);
void ClearNutrientCategoryInfoList();

// The base-10 text of a number, as wide text.
std::wstring LongToWString(long value);

} // namespace vdk
