/*
 * Keeps seven small lookup lists in file-local vectors and serves them by key, by position and,
 * for products and suppliers, by name. The loaders all run through LoadTable, which prepares the
 * error text, selects the table and calls a row function that adds one record at a time;
 * LoaderRules holds what differs between them. Since rows are stored as they arrive, a failure
 * leaves a partly filled list. The lookups scan from the front and return copies, so a caller's
 * record does not follow later changes to the list.
 */
#include "refdata/lookups/LookupLists.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"

#include <algorithm>
#include <vector>

using CPersist::detail::Attempt;
using CPersist::detail::Told;

namespace vdk {

namespace {

std::vector<CProductInfo> g_products;
std::vector<CSupplierInfo> g_suppliers;
std::vector<CYieldInfo> g_yields;
std::vector<CGenderInfo> g_genders;
std::vector<CActivityLevelInfo> g_activityLevels;
std::vector<CActivityInfo> g_activities;
std::vector<CNutrientCategoryInfo> g_categories;

// How one loader differs from the others.
struct LoaderRules
{
    // Decides what the caller's error text holds when the load begins, and so what is left in it
    // after a success.
    enum class Start
    {
        Clear,     // the caller's error text is replaced by an empty text
        Unchanged, // left as passed
        Append,    // the loader's name is appended, also when the load succeeds
    };
    // The loaders fill this struct with positional braces, so the order of the members must stay.
    Start start;
    const char* name;         // appended with Start::Append
    const char* otherFailure; // for failures that are not data-access errors
    bool traceErrors;         // append the connection's error list on failure
};

// Selects every row of the table and hands each to the row function, which
// reads it, adds its record and answers the record's name for the progress
// display.
template <typename Row>
bool LoadTable(const _ConnectionPtr& connection, std::string& error, CIProgressDisplay* progress,
               const LoaderRules& rules, const wchar_t* table, Row&& row)
{
    // Done before Attempt, so that a failure reason lands behind the prepared text instead of
    // being wiped or standing before the loader's name.
    if (rules.start == LoaderRules::Start::Clear)
        error.clear();
    else if (rules.start == LoaderRules::Start::Append)
        error += rules.name;
    // A failure in the lambda, the row function included, ends the loop and leaves answer empty;
    // records added up to then stay.
    const auto answer = Attempt(error, rules.otherFailure, Told::DataAccessText, [&] {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, table, ado::adLockOptimistic);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            const std::string name = row(rs);
            if (progress != nullptr)
                progress->SetText("Loading " + name);
        }
        return true;
    });
    // The lambda can only return true, so an empty answer is the one sign of failure.
    if (answer)
        return *answer;
    if (rules.traceErrors)
        error += TraceADOErrors(connection);
    return false;
}

// Folds A to Z without any locale: 'B' is 66, and 66 - 65 + 97 gives 98, which is 'b'. Other
// bytes, such as those of accented letters, pass unchanged and so stay case-sensitive.
char FoldClassic(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A name that is the beginning of another comes first, so "milk" sorts before "Milk powder".
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return FoldClassic(x) < FoldClassic(y); });
}

// The size test must come first: std::equal with three iterators would read past the end of a
// shorter b.
bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldClassic(x) == FoldClassic(y);
           });
}

// For "  oil " first is 2 and the last kept position is 4, so 4 - 2 + 1 = 3 characters are
// returned. White space alone gives an empty string, which ByName tests for.
std::string TrimWhiteSpace(const std::string& text)
{
    static const char* const kWhite = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kWhite);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

// The sign is tested before the cast to size_t, where -1 would turn into a huge index.
template <typename Record>
Record AtPosition(const std::vector<Record>& list, int position)
{
    if (position < 0 || position >= static_cast<int>(list.size()))
        return Record();
    return list[static_cast<std::size_t>(position)];
}

// The first of several records with the same key wins. The pointer leads into the vector and must
// be used before the list changes; the callers here copy the record at once.
template <typename Record>
const Record* ByKey(const std::vector<Record>& list, int key)
{
    for (const Record& r : list)
        if (r.GetKey() == key)
            return &r;
    return nullptr;
}

template <typename Record>
Record ByKeyOrDefault(const std::vector<Record>& list, int key)
{
    const Record* found = ByKey(list, key);
    return found != nullptr ? *found : Record();
}

// Products and suppliers: an unknown key falls back to the record of key 0,
// and to the default record when there is no key 0 either.
template <typename Record>
Record ByKeyOrNone(const std::vector<Record>& list, int key)
{
    if (const Record* found = ByKey(list, key))
        return *found;
    // When key was 0 already, this second search finds nothing either and gives the default
    // record.
    return ByKeyOrDefault(list, 0);
}

// A blank name skips the scan, so it goes to the record of key 0 and cannot match a record with an
// empty name. Only the argument is trimmed; stored names are compared as they are.
template <typename Record>
Record ByName(const std::vector<Record>& list, const std::string& name)
{
    const std::string trimmed = TrimWhiteSpace(name);
    if (!trimmed.empty())
        for (const Record& r : list)
            if (EqualIgnoringCase(r.GetName(), trimmed))
                return r;
    return ByKeyOrNone(list, 0);
}

// std::sort does not keep the order of equal elements, so names that differ only in case may end
// up either way round. Positions taken before the sort no longer hold.
template <typename Record>
void SortByName(std::vector<Record>& list)
{
    std::sort(list.begin(), list.end(),
              [](const Record& a, const Record& b) { return LessIgnoringCase(a.GetName(), b.GetName()); });
}

// Appends a record built from two columns and returns the name for LoadTable's progress text. The
// record type needs a constructor that takes an int key and a name.
template <typename Record>
std::string ReadKeyAndName(const _RecordsetPtr& rs, const wchar_t* keyColumn, const wchar_t* nameColumn,
                           std::vector<Record>& list)
{
    long key = -1;
    std::string name;
    daxLayer::GetField(rs, keyColumn, key, -1L);
    daxLayer::GetField(rs, nameColumn, name, std::string());
    list.emplace_back(static_cast<int>(key), name);
    return name;
}

// For tables whose key is read as a short; the name column is fixed here, unlike in
// ReadKeyAndName.
template <typename Record>
std::string ReadShortKeyAndName(const _RecordsetPtr& rs, const wchar_t* keyColumn, std::vector<Record>& list)
{
    short key = -1;
    std::string name;
    daxLayer::GetField(rs, keyColumn, key, short{-1});
    daxLayer::GetField(rs, L"Name", name, std::string());
    list.emplace_back(key, name);
    return name;
}

} // namespace

// Sorts only after a complete read, so after a failure the rows stay in table order. The null
// progress display means that the load shows nothing.
bool LoadProductList(_ConnectionPtr connection, std::string& error)
{
    ClearProductList();
    const bool ok =
        LoadTable(connection, error, nullptr, {LoaderRules::Start::Clear, "", "Unknown error. ", false},
                  L"ProductCode", [](const _RecordsetPtr& rs) {
                      return ReadKeyAndName(rs, L"ProductKey", L"ProductName", g_products);
                  });
    if (ok)
        SortByName(g_products);
    return ok;
}

// Runs like LoadProductList, except that error is not emptied first: text the caller passed in
// stays in front of a failure reason.
bool LoadSupplierList(_ConnectionPtr connection, std::string& error)
{
    ClearSupplierList();
    const bool ok =
        LoadTable(connection, error, nullptr, {LoaderRules::Start::Unchanged, "", "Unknown error.", false},
                  L"Supplier", [](const _RecordsetPtr& rs) {
                      return ReadKeyAndName(rs, L"SupplierKey", L"SupplierName", g_suppliers);
                  });
    if (ok)
        SortByName(g_suppliers);
    return ok;
}

// A second load without ClearYieldInfoList adds the rows again, and GetYieldInfo then keeps
// answering from the older ones. error holds the loader's name even after a success, so go by the
// answer.
bool LoadYieldInfoList(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    return LoadTable(
        connection, error, progress,
        {LoaderRules::Start::Append, "vdk::LoadYieldInfoList ", "Unknown error. ", true}, L"UYieldInfo",
        [](const _RecordsetPtr& rs) { return ReadKeyAndName(rs, L"YieldKey", L"Name", g_yields); });
}

// Empties the error text but not the list: messages from earlier steps are lost, while earlier
// records stay.
bool LoadGenderInfoList(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    return LoadTable(
        connection, error, progress, {LoaderRules::Start::Clear, "", "Unknown error. ", true}, L"UGenderInfo",
        [](const _RecordsetPtr& rs) { return ReadShortKeyAndName(rs, L"GenderKey", g_genders); });
}

// Appends to what the list already holds, so a reload needs ClearActivityLevelInfoList first.
bool LoadActivityLevelInfoList(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    return LoadTable(connection, error, progress,
                     {LoaderRules::Start::Append, "vdk::LoadActivityLevelInfoList ", "Unknown error.", true},
                     L"UActivityLevelInfo", [](const _RecordsetPtr& rs) {
                         return ReadShortKeyAndName(rs, L"ActivityLevelKey", g_activityLevels);
                     });
}

// Each row becomes an entry of the list itself, headings included; no row is attached to another
// as a child here.
bool LoadActivityInfoList(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    return LoadTable(connection, error, progress,
                     {LoaderRules::Start::Unchanged, "", "Unknown error. ", true}, L"UActivityInfo",
                     [](const _RecordsetPtr& rs) {
                         long key = -1;
                         std::string name;
                         bool heading = false;
                         double mets = -1.0;
                         daxLayer::GetField(rs, L"ActivityKey", key, -1L);
                         daxLayer::GetField(rs, L"Name", name, std::string());
                         daxLayer::GetField(rs, L"IsHeading", heading, false);
                         daxLayer::GetField(rs, L"METs", mets, -1.0);
                         // The constructor takes the METs value before the heading flag, which is
                         // not the order in which the columns are read.
                         g_activities.emplace_back(static_cast<int>(key), name, mets, heading);
                         return name;
                     });
}

bool LoadNutrientCategoryInfoList(_ConnectionPtr connection, std::string& error, CIProgressDisplay* progress)
{
    const bool ok =
        LoadTable(connection, error, progress,
                  {LoaderRules::Start::Append, "vdk::LoadNutrientCategoryInfoList ", "Unknown error.", true},
                  L"UNutrientGroupInfo", [](const _RecordsetPtr& rs) {
                      long key = -1;
                      std::string name;
                      daxLayer::GetField(rs, L"NutrientGroupKey", key, -1L);
                      daxLayer::GetField(rs, L"NutrientGroupName", name, std::string());
                      // Goes through the adding function and not straight to the vector, so that
                      // its key filter applies. A row dropped there still shows its name on the
                      // progress display.
                      AddNutrientCategoryInfo(CNutrientCategoryInfo(static_cast<int>(key), name));
                      return name;
                  });
    // Sorts the whole list, including records that were there before this load.
    if (ok)
        std::sort(
            g_categories.begin(), g_categories.end(),
            [](const CNutrientCategoryInfo& a, const CNutrientCategoryInfo& b) { return a.IsLessThan(b); });
    return ok;
}

// Appends without sorting, so a product added after the load stands behind the name order until
// the next load.
void AddProductInfo(CProductInfo info)
{
    g_products.push_back(std::move(info));
}
int GetProductCount()
{
    return static_cast<int>(g_products.size());
}
// A miss is not reported as such: compare the key of the answer with the key asked for to notice
// the fallback.
CProductInfo GetProductInfo(int key)
{
    return ByKeyOrNone(g_products, key);
}
CProductInfo GetProductInfoAt(int position)
{
    return AtPosition(g_products, position);
}
// When several names are equal ignoring case, the first in the current list order is returned.
CProductInfo FindProductByName(std::string name)
{
    return ByName(g_products, name);
}
void ClearProductList()
{
    g_products.clear();
}

// Like AddProductInfo, this does not restore the name order.
void AddSupplierInfo(CSupplierInfo info)
{
    g_suppliers.push_back(std::move(info));
}
int GetSupplierCount()
{
    return static_cast<int>(g_suppliers.size());
}
CSupplierInfo GetSupplierInfo(int key)
{
    return ByKeyOrNone(g_suppliers, key);
}
CSupplierInfo GetSupplierInfoAt(int position)
{
    return AtPosition(g_suppliers, position);
}
CSupplierInfo FindSupplierByName(std::string name)
{
    return ByName(g_suppliers, name);
}
void ClearSupplierList()
{
    g_suppliers.clear();
}

void AddYieldInfo(CYieldInfo info)
{
    g_yields.push_back(std::move(info));
}
int GetYieldInfoCount()
{
    return static_cast<int>(g_yields.size());
}
CYieldInfo GetYieldInfo(int key)
{
    return ByKeyOrDefault(g_yields, key);
}
CYieldInfo GetYieldInfoAt(int position)
{
    return AtPosition(g_yields, position);
}
void ClearYieldInfoList()
{
    g_yields.clear();
}

void AddGenderInfo(CGenderInfo info)
{
    g_genders.push_back(std::move(info));
}
int GetGenderInfoCount()
{
    return static_cast<int>(g_genders.size());
}
CGenderInfo GetGenderInfo(int key)
{
    return ByKeyOrDefault(g_genders, key);
}
CGenderInfo GetGenderInfoAt(int position)
{
    return AtPosition(g_genders, position);
}
void ClearGenderInfoList()
{
    g_genders.clear();
}

void AddActivityLevelInfo(CActivityLevelInfo info)
{
    g_activityLevels.push_back(std::move(info));
}
CActivityLevelInfo GetActivityLevelInfo(int key)
{
    return ByKeyOrDefault(g_activityLevels, key);
}
CActivityLevelInfo GetActivityLevelInfoAt(int position)
{
    return AtPosition(g_activityLevels, position);
}
void ClearActivityLevelInfoList()
{
    g_activityLevels.clear();
}

void AddActivityInfo(CActivityInfo info)
{
    g_activities.push_back(std::move(info));
}
int GetActivityInfoCount()
{
    return static_cast<int>(g_activities.size());
}
// Looks one level down only, at the direct children of each record. Those are checked before the
// next record, so a child of the first record wins over a later list entry with the same key.
CActivityInfo GetActivityInfo(int key)
{
    for (const CActivityInfo& a : g_activities) {
        if (a.GetKey() == key)
            return a;
        for (int i = 0; i < a.GetChildCount(); ++i) {
            CActivityInfo child = a.GetChildAt(i);
            if (child.GetKey() == key)
                return child;
        }
    }
    return CActivityInfo();
}
CActivityInfo GetActivityInfoAt(int position)
{
    return AtPosition(g_activities, position);
}
// LoadActivityInfoList appends, so this must run before the activities are loaded again.
void ClearActivityInfoList()
{
    g_activities.clear();
}

// A key outside the range is dropped without a sign to the caller. An accepted record goes to the
// end, and the key order is not restored here.
void AddNutrientCategoryInfo(CNutrientCategoryInfo info)
{
    if (CNutrientCategoryInfo::IsCategoryKey(info.GetKey()))
        g_categories.push_back(std::move(info));
}
int GetNutrientCategoryCount()
{
    return static_cast<int>(g_categories.size());
}
CNutrientCategoryInfo GetNutrientCategoryInfo(int key)
{
    return ByKeyOrDefault(g_categories, key);
}
CNutrientCategoryInfo GetNutrientCategoryInfoAt(int position)
{
    return AtPosition(g_categories, position);
}
void ClearNutrientCategoryInfoList()
{
    g_categories.clear();
}

// A negative value keeps its minus sign, so -12 gives three characters.
std::wstring LongToWString(long value)
{
    return std::to_wstring(value);
}

} // namespace vdk
