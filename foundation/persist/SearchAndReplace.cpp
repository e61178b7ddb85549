/*
 * Replaces one stored item by another in the rows of recipes or meals, and also counts such rows,
 * deletes groups and looks up substitutes. A replacement first climbs from the searched item
 * through its containers to rule out a cycle. Then, inside a transaction, it reads the rows,
 * decides for each whether its amount can stay or must become grams, gathers the rows by container
 * and updates the containers that are neither blocked nor held elsewhere. GetReplacementPlaces
 * goes through the same reading and gathering without updating the rows, so the preview and the
 * replacement judge alike.
 */
#include "foundation/persist/SearchAndReplace.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/RecordLocks.h"
#include "foundation/persist/SecurityGroups.h"
#include "foundation/types/Quantity.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

// Replaces from left to right and returns the number of replacements. The search goes on behind
// the inserted text, so a replacement that contains the searched text is not replaced again: "a"
// by "aa" turns "aba" into "aabaa" and returns 2. A null replacement deletes the occurrences.
int StringReplace(std::string& text, const char* find, const char* replacement)
{
    // Empty text is found at every position, and the loops below would never end on it.
    if (find == nullptr || *find == '\0')
        return 0;
    // Both texts are copied because the pointers may point into the very text that the loop
    // changes.
    const std::string what(find);
    const std::string with(replacement == nullptr ? "" : replacement);
    // A growing text gets its final room at once instead of being moved again and again: three
    // occurrences of 2 characters replaced by 5 need 3 * (5 - 2) = 9 more.
    if (with.size() > what.size()) {
        std::size_t occurrences = 0;
        for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size()))
            ++occurrences;
        text.reserve(text.size() + occurrences * (with.size() - what.size()));
    }
    int count = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + with.size())) {
        text.replace(p, what.size(), with);
        ++count;
    }
    return count;
}

namespace CPersist {

namespace {

ado::Variant Int(long v)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(v));
}

// Gives null for any kind other than recipe and meal. The name is joined into SQL text, so the
// public routines test for null before they go on.
const wchar_t* ItemTable(long kind)
{
    switch (kind) {
    case kRecipeContainer:
        return L"RecipeItem";
    case kMealContainer:
        return L"MealItem";
    default:
        return nullptr;
    }
}

// Every kind that is not a recipe gets the meal's column, so the kind must have passed ItemTable
// first.
const wchar_t* ContainerColumn(long kind)
{
    return kind == kRecipeContainer ? L"RecipeKey" : L"MealKey";
}

// Walks upwards from the item through every container of every container.
// A container met again on the way up means the stored data already holds a
// cycle: that counts as circular too, so the walk always ends. Containers
// reached by two paths (a diamond) are walked once.
struct Walk
{
    // The items between the start and the one being looked at. Each is taken out again once its
    // containers are done, so meeting one that is still here means a loop.
    std::set<long> onPath;
    // Items whose containers were all climbed without finding the replacement or a loop; they need
    // no second climb.
    std::set<long> cleared;
};

// The replacement goes into the containers of the item, so it must not be one of them at any
// level. With item 5 in recipe 10 and recipe 10 in recipe 20, replacing 5 by 20 would put 20
// inside itself: the climb finds 10, goes on from there, meets 20 and returns true.
bool CreatesCycle(const _ConnectionPtr& connection, long itemKey, long replacementKey, long kind, Walk& walk)
{
    const std::wstring sql = std::wstring(L"SELECT * FROM ") + ItemTable(kind) + L" WHERE ItemKey=?";
    _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(connection, sql, {Int(itemKey)});
    walk.onPath.insert(itemKey);
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        long container = -1;
        daxLayer::GetField(rs, ContainerColumn(kind), container, -1L);
        if (container == replacementKey || walk.onPath.count(container) != 0)
            return true;
        if (walk.cleared.count(container) != 0)
            continue;
        if (CreatesCycle(connection, container, replacementKey, kind, walk))
            return true;
    }
    // Reached only when no cycle was found. A true result leaves the path as it stands, and
    // cleared items hold for one replacement only, so each question needs a fresh Walk.
    walk.onPath.erase(itemKey);
    walk.cleared.insert(itemKey);
    return false;
}

} // namespace

// Removes a group together with the rows that name it in five other tables, all or nothing. A
// group that still has child groups is refused with 1 and a text.
int DeleteGroupFromDB(_ConnectionPtr connection, long groupKey, std::string& error)
{
    // The group's own row stands last, after the rows that refer to it.
    static const struct
    {
        const wchar_t* table;
        const wchar_t* column;
    } kRows[] = {
        {L"BaseFoodGroup", L"GroupKey"},   {L"DefaultSecurityGroup", L"GroupID"},
        {L"GroupPermissions", L"GroupID"}, {L"UBaseFoodGroupTree", L"ChildKey"},
        {L"UAllergenText", L"GroupKey"},   {L"UBaseFoodGroupInfo", L"GroupKey"},
    };
    // A security group, or a group rights rows name: for administrators only.
    if (connection && GroupHoldsRights(connection, groupKey, 0) &&
        !RequireDatabaseAdministrator(connection, error))
        return 1;
    // Both flags live outside the framed work because they are read after it has ended: one tells
    // that a transaction is still open, the other that the group was refused for its children.
    bool begun = false;
    bool hasChildren = false;
    const int result = detail::Framed(connection, error, " DeleteGroupFromDB", [&] {
        // Child groups would be left hanging under a parent that is gone.
        _RecordsetPtr children = daxLayer::SelectFromTable(connection, groupKey, L"UBaseFoodGroupTree",
                                                           L"ParentKey", ado::adLockReadOnly);
        // Tested before the transaction begins, so that a refusal leaves nothing to roll back.
        if (children->GetRecordCount() > 0) {
            hasChildren = true;
            return 1;
        }
        connection->BeginTrans();
        begun = true;
        // Has to run before the deletes: its query finds the items through BaseFoodGroup, whose
        // rows for this group the loop removes.
        MarkItemsChangedWhere(connection, L"SELECT PrimaryKey FROM BaseFoodGroup WHERE GroupKey=?",
                              {Int(groupKey)}, "Modify Database (a group of the item was removed)");
        for (const auto& row : kRows)
            daxLayer::DeleteFromTable(connection, groupKey, row.table, row.column);
        connection->CommitTrans();
        // Cleared only after the commit has returned, so a commit that throws still leads to the
        // rollback below.
        begun = false;
        return 0;
    });
    if (hasChildren)
        error += "The group still has child groups: delete them first. DeleteGroupFromDB";
    if (begun) {
        try {
            connection->RollbackTrans();
        } catch (...) {
            // Nothing more to report than the failure already in the text.
        }
    }
    return result;
}

// Counts the rows that hold the searched item with its yield. Menu plans can be counted here,
// while the replacement itself knows only recipes and meals. An unknown kind gives 1 without a
// text, and count is set only when the query succeeds.
int GetReplacementCount(_ConnectionPtr connection, CReplaceItemInfo find, CReplaceItemInfo replacement,
                        std::string& error, long& count, long containerKind)
{
    const wchar_t* table =
        containerKind == kMenuPlanContainer ? L"MenuPlanMealItem" : ItemTable(containerKind);
    if (table == nullptr)
        return 1;
    return detail::Framed(connection, error, " GetReplacementCount", [&] {
        std::wstring sql = std::wstring(L"SELECT * FROM ") + table + L" WHERE  ItemKey=? AND ItemYieldKey=?";
        std::vector<ado::Variant> params = {Int(find.m_key), Int(find.m_yieldKey)};
        // The replacement's own recipe is not counted, since it cannot contain itself;
        // ReadItemRows leaves out the same rows.
        if (containerKind == kRecipeContainer) {
            sql += L" AND RecipeKey<>?";
            params.push_back(Int(replacement.m_key));
        }
        _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(connection, sql, params);
        count = rs->GetRecordCount();
        return 0;
    });
}

// Answers 1 when the replacement is possible and 0 when it would be circular, when the kind is
// unknown or when the walk failed. This is the reverse of the overload that does the replacing,
// where 0 is success.
int SearchAndReplace(_ConnectionPtr connection, long itemKey, long replacementKey, std::string& error,
                     long containerKind)
{
    if (ItemTable(containerKind) == nullptr)
        return 0;
    int answer = 0;
    const int failed = detail::Framed(connection, error, " SearchAndReplace", [&] {
        Walk walk;
        answer = CreatesCycle(connection, itemKey, replacementKey, containerKind, walk) ? 0 : 1;
        return 0;
    });
    return failed != 0 ? 0 : answer;
}

namespace {

// The measure key written to a row whose amount was converted to grams.
constexpr long kGramMeasure = 8;
// A row in this measure keeps its amount, whatever its type.
constexpr long kWholeItemMeasure = 99;
// This and the next are the two values of UMeasureInfo.Type for which a row's amount may need
// converting.
constexpr long kVolumeType = 2;
constexpr long kOtherType = 3;

// One of a food's own measures, as the food model reads it.
struct FoodMeasure
{
    long key = -1;
    long type = 0;
    // The weight belongs to this quantity and not to one unit, so it has to be divided before use.
    // A negative weight means that none is known.
    double quantity = -1;
    double factor = 0;
    double weight = -1;
};

// Keeps the rows in RowId order, which matters because GramsPerUnit goes by the first that fits.
// The left join keeps a measure that UMeasureInfo does not list, with type 0.
std::vector<FoodMeasure> LoadFoodMeasures(const _ConnectionPtr& connection, long foodKey, long yieldKey)
{
    _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(
        connection,
        L"SELECT f.MeasureKey AS MeasureKey, f.Quantity AS Quantity, f.Weight AS Weight, m.Type AS MType, "
        L"m.ConversionFactor AS MFactor FROM BaseFoodMeasure f LEFT JOIN UMeasureInfo m ON m.MeasureKey = "
        L"f.MeasureKey WHERE f.PrimaryKey=? AND f.YieldKey=? ORDER BY f.RowId",
        {Int(foodKey), Int(yieldKey)});
    std::vector<FoodMeasure> measures;
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        FoodMeasure measure;
        daxLayer::GetField(rs, L"MeasureKey", measure.key, -1L);
        daxLayer::GetField(rs, L"Quantity", measure.quantity, -1.0);
        daxLayer::GetField(rs, L"Weight", measure.weight, -1.0);
        daxLayer::GetField(rs, L"MType", measure.type, 0L);
        daxLayer::GetField(rs, L"MFactor", measure.factor, 0.0);
        // The food model skips these rows when it loads the food.
        if (measure.quantity > 0 && measure.key > 0)
            measures.push_back(measure);
    }
    return measures;
}

// Grams of one unit of a measure of the given type and factor, weighed as
// the food model weighs it (a volume through the food's first volume
// measure, any other measure through the food's measure of the same key);
// -1 when the food gives no weight for it.
double GramsPerUnit(const std::vector<FoodMeasure>& measures, long measureKey, long type, double factor)
{
    for (const FoodMeasure& measure : measures) {
        // Volumes convert into each other by their factors, so any volume of the food serves for a
        // volume. Other measures have nothing in common and need the same key.
        if (type == kVolumeType ? measure.type != kVolumeType : measure.key != measureKey)
            continue;
        // The first fitting measure decides: if it has no weight, later ones are not tried.
        if (measure.weight < 0)
            return -1;
        // Two pieces that weigh 50 g give 25 g each. The quantity is above 0, because
        // LoadFoodMeasures drops the other rows.
        if (type != kVolumeType)
            return measure.weight / measure.quantity;
        // Brings the food's volume to the unit of the factors. If 1 unit of factor 240 weighs 120
        // g, a unit of factor 15 weighs 15 * 120 / 240 = 7.5 g.
        const double units = measure.quantity * measure.factor;
        return units > 0 && factor > 0 ? factor * measure.weight / units : -1;
    }
    return -1;
}

// A row that holds the searched item, and what the replacement does to it.
struct ItemRow
{
    long rowId = 0;
    long container = 0;
    std::string measureName;
    // Set when the searched food gives a weight for the measure and the replacement does not: the
    // amount is then rewritten as grams. With neither this nor blocked set, only the item changes
    // and the amount stays.
    bool inGrams = false;
    // Set when no usable weight in grams can be worked out. One such row holds back its whole
    // container.
    bool blocked = false;
    double grams = 0;
};

std::vector<ItemRow> ReadItemRows(const _ConnectionPtr& connection, const CReplaceItemInfo& find,
                                  const CReplaceItemInfo& replacement, long kind, long containerKey)
{
    const std::wstring container = ContainerColumn(kind);
    std::wstring sql = L"SELECT i.RowId AS RowId, i." + container +
                       L" AS Container, i.Quantity AS Quantity, i.QuantityText AS QuantityText, "
                       L"i.MeasureKey AS MeasureKey, m.Type AS MType, m.ConversionFactor AS MFactor, m.Name "
                       L"AS MName FROM " +
                       ItemTable(kind) +
                       L" i LEFT JOIN UMeasureInfo m ON m.MeasureKey = i.MeasureKey WHERE i.ItemKey=? AND "
                       L"i.ItemYieldKey=?";
    std::vector<ado::Variant> params = {Int(find.m_key), Int(find.m_yieldKey)};
    // A recipe cannot contain itself, so the replacement's own recipe is passed over.
    if (kind == kRecipeContainer) {
        sql += L" AND i.RecipeKey<>?";
        params.push_back(Int(replacement.m_key));
    }
    // A key above 0 limits the work to one container; 0 or less takes them all.
    if (containerKey > 0) {
        sql += L" AND i." + container + L"=?";
        params.push_back(Int(containerKey));
    }
    sql += L" ORDER BY i." + container + L", i.RowId";
    _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(connection, sql, params);
    const std::vector<FoodMeasure> searched = LoadFoodMeasures(connection, find.m_key, find.m_yieldKey);
    const std::vector<FoodMeasure> replacing =
        LoadFoodMeasures(connection, replacement.m_key, replacement.m_yieldKey);
    std::vector<ItemRow> rows;
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        ItemRow row;
        long measureKey = -1;
        long type = 0;
        double factor = 0;
        double quantity = -1;
        std::string quantityText;
        daxLayer::GetField(rs, L"RowId", row.rowId, 0L);
        daxLayer::GetField(rs, L"Container", row.container, 0L);
        daxLayer::GetField(rs, L"MeasureKey", measureKey, -1L);
        daxLayer::GetField(rs, L"MType", type, 0L);
        daxLayer::GetField(rs, L"MFactor", factor, 0.0);
        daxLayer::GetField(rs, L"MName", row.measureName, std::string());
        daxLayer::GetField(rs, L"Quantity", quantity, -1.0);
        daxLayer::GetField(rs, L"QuantityText", quantityText, std::string());
        // Added with both flags unset, which is how the two tests below leave it when they go on
        // to the next row: amount and measure then stay as stored.
        rows.push_back(row);
        // Weights convert alike for every food, the whole item is weighed by
        // the food itself, and an unknown measure stays as it was.
        if ((type != kVolumeType && type != kOtherType) || measureKey == kWholeItemMeasure)
            continue;
        // The replacement can be weighed in this measure itself, so nothing needs converting.
        if (GramsPerUnit(replacing, measureKey, type, factor) >= 0)
            continue;
        // The amount as the recipe reads it: the typed text when it still
        // reads, else the number.
        if (!quantityText.empty()) {
            const CQuantity typed(quantityText);
            if (typed.IsValid())
                quantity = typed.GetValue();
        }
        const double perUnit = GramsPerUnit(searched, measureKey, type, factor);
        const double grams = quantity * perUnit;
        // A quantity of 1.5 at 25 g a unit gives 37.5 g. Both factors are tested as well as the
        // product, because two unknown values of -1 would multiply to a plausible 1 g. A result
        // that is not finite or is above what CQuantity holds also blocks the row.
        if (perUnit >= 0 && quantity >= 0 && std::isfinite(grams) && grams <= CQuantity::kMaxValue) {
            rows.back().inGrams = true;
            rows.back().grams = grams;
        } else {
            rows.back().blocked = true;
        }
    }
    return rows;
}

// The stored items a container's rows belong to: the recipe itself, or the
// persons whose diet logs hold the meal. Their locks and stamps are the
// container's.
std::vector<long> ItemsOfContainer(const _ConnectionPtr& connection, long kind, long container)
{
    if (kind == kRecipeContainer)
        return {container};
    std::vector<long> owners;
    // DISTINCT names a person once even if several entries of the log hold the meal. A meal in no
    // diet log gives an empty list, so there is no lock to ask about and no item to mark.
    _RecordsetPtr rs =
        daxLayer::ExecuteSQLwithResults(connection,
                                        L"SELECT DISTINCT d.DietLogKey AS Owner FROM DietLogItem d "
                                        L"JOIN IntakeItem i ON i.IntakeKey = "
                                        L"d.IntakeKey WHERE i.MealKey=?",
                                        {Int(container)});
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        long owner = 0;
        daxLayer::GetField(rs, L"Owner", owner, 0L);
        owners.push_back(owner);
    }
    return owners;
}

// Sums the rows up by container, in the order of the keys, and then looks up each container's name
// and locks.
std::vector<CReplacementPlace> PlacesOf(const _ConnectionPtr& connection, const std::vector<ItemRow>& rows,
                                        long kind)
{
    std::map<long, CReplacementPlace> byKey;
    for (const ItemRow& row : rows) {
        CReplacementPlace& place = byKey[row.container];
        place.containerKind = kind;
        place.containerKey = row.container;
        ++place.rows;
        if (row.inGrams)
            ++place.rowsInGrams;
        // The first blocked row names the measure; later ones do not overwrite it.
        if (row.blocked && place.replaceable) {
            place.replaceable = false;
            place.blockingMeasure = row.measureName;
        }
    }
    std::vector<CReplacementPlace> places;
    for (auto& [key, place] : byKey) {
        if (kind == kRecipeContainer) {
            _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(
                connection, L"SELECT Description FROM BaseFoodName WHERE PrimaryKey=?", {Int(key)});
            if (!rs->GetEndOfFile())
                daxLayer::GetField(rs, L"Description", place.name, std::string());
        }
        // Meals get no name from the database, nor does a recipe without a stored description:
        // they appear as, say, "meal 42".
        if (place.name.empty())
            place.name = (kind == kRecipeContainer ? "recipe " : "meal ") + std::to_string(key);
        // Open in another user's window or another copy's, the container is
        // left whole, as an import or a delete leaves such an item.
        for (const long item : ItemsOfContainer(connection, kind, key)) {
            std::string holder;
            CLockedRecordInfo met;
            // A lock that cannot be read must not pass for a free one, so the whole work fails
            // instead.
            if (GetOtherHolder(connection, item, holder, &met.FreedHolder) != 0)
                throw std::runtime_error("The lock of \"" + place.name + "\" could not be read.");
            // A recipe's lock is on the recipe, whose name is known by now. A meal's locks are on
            // persons, so their names are read here.
            if (!met.FreedHolder.empty()) {
                std::string itemName = item == key ? place.name : std::string();
                if (itemName.empty()) {
                    _RecordsetPtr named = daxLayer::ExecuteSQLwithResults(
                        connection, L"SELECT Description FROM BaseFoodName WHERE PrimaryKey=?", {Int(item)});
                    if (!named->GetEndOfFile())
                        daxLayer::GetField(named, L"Description", itemName, std::string());
                }
                place.freed.push_back(DescribeFreedLock(met, itemName));
            }
            // One holder is enough to leave the container alone, so the remaining items are not
            // asked.
            if (!holder.empty()) {
                place.replaceable = false;
                place.heldBy = holder;
                break;
            }
        }
        places.push_back(std::move(place));
    }
    return places;
}

} // namespace

// Shows what a replacement would do, container by container. It does not look for a cycle; that
// test belongs to the replacement.
int GetReplacementPlaces(_ConnectionPtr connection, const CReplaceItemInfo& find,
                         const CReplaceItemInfo& replacement, long containerKind, long containerKey,
                         std::vector<CReplacementPlace>& places, std::string& error)
{
    places.clear();
    if (ItemTable(containerKind) == nullptr)
        return 1;
    return detail::Framed(connection, error, " GetReplacementPlaces", [&] {
        places =
            PlacesOf(connection, ReadItemRows(connection, find, replacement, containerKind, containerKey),
                     containerKind);
        return 0;
    });
}

// Replaces the item in every container that can take it and returns 0 even if some, or all, were
// left whole. Only the places list tells the caller which ones and why.
int SearchAndReplace(_ConnectionPtr connection, CReplaceItemInfo find, CReplaceItemInfo replacement,
                     std::string& error, long containerKind, long containerKey,
                     std::vector<CReplacementPlace>* places)
{
    if (places != nullptr)
        places->clear();
    if (SearchAndReplace(connection, find.m_key, replacement.m_key, error, containerKind) == 0) {
        // Written only when there is no text yet, so a walk that failed keeps its own message.
        if (error.empty())
            error = "This search and replace function would create a circular reference.";
        return 1;
    }
    const wchar_t* table = ItemTable(containerKind);
    if (table == nullptr)
        return 1;
    bool begun = false;
    const int result = detail::Framed(connection, error, " SearchAndReplace", [&] {
        connection->BeginTrans();
        begun = true;
        // Read inside the transaction, so that what is converted is what is
        // written.
        const std::vector<ItemRow> rows =
            ReadItemRows(connection, find, replacement, containerKind, containerKey);
        // Locks and weights are judged anew here and not taken from an earlier preview, since
        // either may have changed in between.
        std::vector<CReplacementPlace> done = PlacesOf(connection, rows, containerKind);
        // A container is changed in all its rows or in none, so the rows that could be replaced
        // stay too if another row is blocked.
        std::set<long> leftWhole;
        for (const CReplacementPlace& place : done) {
            if (!place.replaceable)
                leftWhole.insert(place.containerKey);
        }
        // The parameters below must keep the order of these five columns, then the three of the
        // amount if it changes, then the RowId.
        const std::wstring set =
            std::wstring(L"UPDATE ") + table +
            L" SET ItemName=?, ItemUlvoCode=?, ItemDataType=?, ItemYieldKey=?, ItemKey=?";
        for (const ItemRow& row : rows) {
            if (leftWhole.count(row.container) != 0)
                continue;
            std::vector<ado::Variant> params = {ado::Variant::FromUtf8(replacement.m_name),
                                                Int(replacement.m_ulvoCode), Int(replacement.m_dataType),
                                                Int(replacement.m_yieldKey), Int(replacement.m_key)};
            std::wstring sql = set;
            // The typed text has to be overwritten along with the number, because ReadItemRows
            // prefers a text that still reads: an old "2" left standing would be taken for 2 g.
            if (row.inGrams) {
                sql += L", Quantity=?, QuantityText=?, MeasureKey=?";
                params.push_back(ado::Variant::FromR8(row.grams));
                params.push_back(ado::Variant::FromUtf8(std::string()));
                params.push_back(Int(kGramMeasure));
            }
            // Going by row lets a container that holds the item twice keep a separate amount for
            // each.
            sql += L" WHERE RowId=?";
            params.push_back(Int(row.rowId));
            daxLayer::ExecuteSQLnoResults(connection, sql, params);
        }
        // The recipes (or the persons whose meals) changed: a window that
        // loaded one before this must not save its old rows over the change.
        std::vector<long> changed;
        // Containers left whole are not marked, so windows that show them can still save.
        for (const CReplacementPlace& place : done) {
            if (leftWhole.count(place.containerKey) != 0)
                continue;
            for (const long item : ItemsOfContainer(connection, containerKind, place.containerKey))
                changed.push_back(item);
        }
        MarkItemsChanged(connection, changed,
                         "Search and Replace ('" + replacement.m_name + "' in place of '" + find.m_name +
                             "')");
        connection->CommitTrans();
        begun = false;
        // Handed out only after the commit: on a failure the caller's list stays empty and names
        // no change that was undone.
        if (places != nullptr)
            *places = std::move(done);
        return 0;
    });
    // Still set only if the work was thrown out of before its commit had returned.
    if (begun) {
        try {
            connection->RollbackTrans();
        } catch (...) {
            // Nothing more to report than the failure already in the text.
        }
    }
    return result;
}

// The result says only whether the lookup ran. The key is written just when exactly one row
// exists; with none or several it keeps the caller's value, so the caller has to set it beforehand
// to a value that means no substitute.
int HasSubstitute(_ConnectionPtr connection, long retiredKey, long& substituteKey, std::string& error)
{
    return detail::Framed(connection, error, " HasSubstitute", [&] {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, retiredKey, L"BaseFoodSubstitutions",
                                                     L"RetiredPrimaryKey", ado::adLockOptimistic);
        if (rs->GetRecordCount() == 1)
            daxLayer::GetField(rs, L"SubstitutePrimaryKey", substituteKey, -1L);
        return 0;
    });
}

} // namespace CPersist
