#include "foundation/persist/SearchAndReplace.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/SecurityGroups.h"

#include <cstring>
#include <set>

int StringReplace(std::string& text, const char* find, const char* replacement)
{
    if (find == nullptr || *find == '\0')
        return 0;
    const std::string what(find);
    const std::string with(replacement == nullptr ? "" : replacement);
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
    std::set<long> onPath;
    std::set<long> cleared;
};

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
    walk.onPath.erase(itemKey);
    walk.cleared.insert(itemKey);
    return false;
}

} // namespace

int DeleteGroupFromDB(_ConnectionPtr connection, long groupKey, std::string& error)
{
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
    bool begun = false;
    bool hasChildren = false;
    const int result = detail::Framed(connection, error, " DeleteGroupFromDB", [&] {
        // Child groups would be left hanging under a parent that is gone.
        _RecordsetPtr children = daxLayer::SelectFromTable(connection, groupKey, L"UBaseFoodGroupTree",
                                                           L"ParentKey", ado::adLockReadOnly);
        if (children->GetRecordCount() > 0) {
            hasChildren = true;
            return 1;
        }
        connection->BeginTrans();
        begun = true;
        for (const auto& row : kRows)
            daxLayer::DeleteFromTable(connection, groupKey, row.table, row.column);
        connection->CommitTrans();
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
        if (containerKind == kRecipeContainer) {
            sql += L" AND RecipeKey<>?";
            params.push_back(Int(replacement.m_key));
        }
        _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(connection, sql, params);
        count = rs->GetRecordCount();
        return 0;
    });
}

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

int SearchAndReplace(_ConnectionPtr connection, CReplaceItemInfo find, CReplaceItemInfo replacement,
                     std::string& error, long containerKind, long containerKey)
{
    if (SearchAndReplace(connection, find.m_key, replacement.m_key, error, containerKind) == 0) {
        if (error.empty())
            error = "This search and replace function would create a circular reference.";
        return 1;
    }
    const wchar_t* table = ItemTable(containerKind);
    if (table == nullptr)
        return 1;
    return detail::Framed(connection, error, " SearchAndReplace", [&] {
        std::wstring sql = std::wstring(L"UPDATE ") + table +
                           L" SET ItemName=?, ItemUlvoCode=?, ItemDataType=?, ItemYieldKey=?, ItemKey=?"
                           L" WHERE  ItemKey=? AND ItemYieldKey=?";
        std::vector<ado::Variant> params = {ado::Variant::FromUtf8(replacement.m_name),
                                            Int(replacement.m_ulvoCode),
                                            Int(replacement.m_dataType),
                                            Int(replacement.m_yieldKey),
                                            Int(replacement.m_key),
                                            Int(find.m_key),
                                            Int(find.m_yieldKey)};
        if (containerKind == kRecipeContainer) {
            sql += L" AND RecipeKey<>?";
            params.push_back(Int(replacement.m_key));
        }
        if (containerKey > 0) {
            sql += std::wstring(L" AND ") + ContainerColumn(containerKind) + L"=?";
            params.push_back(Int(containerKey));
        }
        daxLayer::ExecuteSQLnoResults(connection, sql, params);
        return 0;
    });
}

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
