// Saving a base food: the BaseFoodName row and the food's side tables, each
// replaced by its own writer, all inside one transaction.

#include "foodmodel/BaseFood.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/DuplicateChecks.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/IngredientStatements.h"
#include "foundation/persist/ScopedTransaction.h"
#include "foundation/text/DateText.h"
#include "platform/win/TextConversion.h"
#include "refdata/lookups/GroupTrees.h"
#include "refdata/lookups/SearchKeywords.h"
#include "refdata/records/BaseFoodGroupInfo.h"
#include "refdata/records/PackedNutrientValue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using ado::Variant;
using CPersist::detail::Attempt;

constexpr int kAllergenRootKey = 600000;
// Databases of structure version 8.0 and older hold user codes of up to 14
// characters.
constexpr std::size_t kOldUserCodeLength = 14;

Variant Int(long value)
{
    return Variant::FromI4(static_cast<std::int32_t>(value));
}

// Runs one writer's body; a failure appends the failure's own text (or the
// writer's catch-all text), the writer's closing text and, for some writers,
// the connection's error list, and answers 1.
template <typename Body>
int Writer(const _ConnectionPtr& connection, std::string& error, const char* catchAll, const char* closing,
           bool withAdoErrors, Body&& body)
{
    if (const auto answer = Attempt(error, catchAll, body))
        return *answer;
    error += closing;
    if (withAdoErrors)
        error += TraceADOErrors(connection);
    return 1;
}

std::string Trimmed(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// "a.b.c" as a x 1,000,000 + b x 1,000 + c; parts that are missing count 0.
long long VersionNumber(const std::string& text)
{
    long long parts[3] = {0, 0, 0};
    std::size_t part = 0;
    for (char c : text) {
        if (c == '.') {
            if (++part == 3)
                break;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            parts[part] = std::min<long long>(parts[part] * 10 + (c - '0'), 999);
        } else {
            break;
        }
    }
    return parts[0] * 1'000'000 + parts[1] * 1'000 + parts[2];
}

// The longest user code the database holds: 14 characters on databases of
// structure version 8.0 and older, 40 on later ones (and when no version row
// can be read).
std::size_t MaxUserCodeLength(const _ConnectionPtr& connection)
{
    _RecordsetPtr rs = daxLayer::GetRecordsetPtr(connection, L"SELECT StructureVersion FROM UDatabaseVersion",
                                                 ado::adLockReadOnly);
    if (rs->GetEndOfFile())
        return CBaseFood::kMaxUserCodeLength;
    std::string version;
    daxLayer::GetField(rs, L"StructureVersion", version, std::string());
    if (!version.empty() && VersionNumber(version) <= VersionNumber("8.0"))
        return kOldUserCodeLength;
    return CBaseFood::kMaxUserCodeLength;
}

// Rows per statement where a list of keys or rows goes into one statement:
// well inside what either engine binds.
constexpr std::size_t kRowsPerStatement = 200;

// "?, ?, ?" for count values.
std::wstring Placeholders(std::size_t count)
{
    std::wstring text;
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? L"?" : L", ?";
    return text;
}

// The groups of the list that exist, in the list's order, each once: a row
// of a group that is gone cannot be stored.
std::vector<long> ExistingGroups(const _ConnectionPtr& connection, const CLongVector& groups)
{
    std::vector<long> wanted;
    for (int i = 0; i < groups.GetCount(); ++i)
        if (std::find(wanted.begin(), wanted.end(), groups.GetAt(i)) == wanted.end())
            wanted.push_back(groups.GetAt(i));
    std::set<long> existing;
    for (std::size_t first = 0; first < wanted.size(); first += kRowsPerStatement) {
        const std::size_t count = std::min(kRowsPerStatement, wanted.size() - first);
        std::vector<Variant> params;
        for (std::size_t i = first; i < first + count; ++i)
            params.push_back(Int(wanted[i]));
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection,
            L"SELECT GroupKey FROM UBaseFoodGroupInfo WHERE GroupKey IN (" + Placeholders(count) + L")",
            ado::adLockReadOnly, params);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long key = -1;
            daxLayer::GetField(rs, L"GroupKey", key, -1L);
            existing.insert(key);
        }
        rs->Close();
    }
    std::erase_if(wanted, [&](long key) { return !existing.contains(key); });
    return wanted;
}

// The shipped allergen groups and their names, as the database holds them
// (not as a tree in memory, which a tool may not have loaded): the groups of
// the allergen type that are not headings, below the users' keys. What a
// shipped food holds of them is what the release decided for it.
std::map<long, std::string> ShippedAllergenGroups(const _ConnectionPtr& connection)
{
    std::map<long, std::string> groups;
    _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
        connection,
        L"SELECT GroupKey, Name, IsHeading FROM UBaseFoodGroupInfo WHERE GroupType = ? AND GroupKey < ?",
        ado::adLockReadOnly, {Int(CBaseFoodGroupInfo::kAllergenGroupType), Int(CBaseFood::kFirstUserKey)});
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        long key = -1;
        std::string name;
        bool heading = false;
        daxLayer::GetField(rs, L"GroupKey", key, -1L);
        daxLayer::GetField(rs, L"Name", name, std::string());
        daxLayer::GetField(rs, L"IsHeading", heading, false);
        if (!heading)
            groups.emplace(key, name);
    }
    rs->Close();
    return groups;
}

std::vector<long> Keys(const std::map<long, std::string>& groups)
{
    std::vector<long> keys;
    for (const auto& [key, name] : groups)
        keys.push_back(key);
    return keys;
}

// The stored group rows of the foods among the groups of the scope: food key
// -> its groups (a food without rows has an empty set).
std::map<long, std::set<long>> StoredMemberships(const _ConnectionPtr& connection,
                                                 const std::vector<long>& foods,
                                                 const std::vector<long>& scope)
{
    std::map<long, std::set<long>> stored;
    for (long food : foods)
        stored[food];
    for (std::size_t first = 0; first < foods.size(); first += kRowsPerStatement) {
        const std::size_t count = std::min(kRowsPerStatement, foods.size() - first);
        std::vector<Variant> params;
        for (std::size_t i = first; i < first + count; ++i)
            params.push_back(Int(foods[i]));
        std::wstring sql = L"SELECT PrimaryKey, GroupKey FROM BaseFoodGroup WHERE PrimaryKey IN (" +
                           Placeholders(count) + L")";
        if (!scope.empty()) {
            sql += L" AND GroupKey IN (" + Placeholders(scope.size()) + L")";
            for (long group : scope)
                params.push_back(Int(group));
        }
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(connection, sql, ado::adLockReadOnly, params);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long food = -1;
            long group = -1;
            daxLayer::GetField(rs, L"PrimaryKey", food, -1L);
            daxLayer::GetField(rs, L"GroupKey", group, -1L);
            stored[food].insert(group);
        }
        rs->Close();
    }
    return stored;
}

// Brings the stored group rows of the foods (food key -> the groups it is
// in), among the groups of the scope (every group when it is empty), to the
// wanted ones: the stored rows are read in one go, and only the rows that
// differ are written, the rows that go in one statement and those that come
// in another (per block of rows).
void WriteMemberships(const _ConnectionPtr& connection, const std::map<long, std::set<long>>& wanted,
                      const std::vector<long>& scope)
{
    std::vector<long> foods;
    for (const auto& [food, groups] : wanted)
        foods.push_back(food);
    std::set<std::pair<long, long>> stored;
    for (const auto& [food, groups] : StoredMemberships(connection, foods, scope))
        for (long group : groups)
            stored.emplace(food, group);
    std::vector<std::pair<long, long>> gone;
    std::vector<std::pair<long, long>> come;
    for (const auto& row : stored) {
        const auto groups = wanted.find(row.first);
        if (groups == wanted.end() || !groups->second.contains(row.second))
            gone.push_back(row);
    }
    for (const auto& [food, groups] : wanted)
        for (long group : groups)
            if (!stored.contains({food, group}))
                come.emplace_back(food, group);
    for (std::size_t first = 0; first < gone.size(); first += kRowsPerStatement) {
        const std::size_t count = std::min(kRowsPerStatement, gone.size() - first);
        std::wstring sql = L"DELETE FROM BaseFoodGroup WHERE ";
        std::vector<Variant> params;
        for (std::size_t i = first; i < first + count; ++i) {
            sql +=
                i == first ? L"(PrimaryKey = ? AND GroupKey = ?)" : L" OR (PrimaryKey = ? AND GroupKey = ?)";
            params.push_back(Int(gone[i].first));
            params.push_back(Int(gone[i].second));
        }
        connection->Execute(sql, params);
    }
    for (std::size_t first = 0; first < come.size(); first += kRowsPerStatement) {
        const std::size_t count = std::min(kRowsPerStatement, come.size() - first);
        std::wstring sql = L"INSERT INTO BaseFoodGroup (PrimaryKey, GroupKey) VALUES ";
        std::vector<Variant> params;
        for (std::size_t i = first; i < first + count; ++i) {
            sql += i == first ? L"(?, ?)" : L", (?, ?)";
            params.push_back(Int(come[i].first));
            params.push_back(Int(come[i].second));
        }
        connection->Execute(sql, params);
    }
}

// Every row a food holds, as text per table (the change stamp left out):
// what tells whether a save of a shipped food changed anything of it, and
// so whether it is stamped as changed.
std::vector<std::string> FoodRowsText(const _ConnectionPtr& connection, long key, long refNum)
{
    static const std::pair<const wchar_t*, bool> kTables[] = {{L"BaseFoodName", false},
                                                              {L"BaseFoodGroup", false},
                                                              {L"BaseFoodMeasure", false},
                                                              {L"BaseFoodCookedYield", false},
                                                              {L"BaseFoodUserCode", false},
                                                              {L"BaseFoodCost", false},
                                                              {L"BaseFoodMemo", false},
                                                              {L"BaseFoodKeyword", false},
                                                              {L"BaseFoodBarcode", false},
                                                              {L"BaseFoodHACCP", false},
                                                              {L"BaseFoodCommonNameBridge", false},
                                                              {L"BaseFoodNutrientData", true},
                                                              {L"BaseFoodGlycemicIndex", true}};
    std::vector<std::string> rows;
    for (const auto& [table, byRefNum] : kTables) {
        const std::wstring sql = std::wstring(L"SELECT * FROM ") + table +
                                 (byRefNum ? L" WHERE NutrientRefNum = ?" : L" WHERE PrimaryKey = ?");
        _RecordsetPtr rs =
            daxLayer::GetRecordsetPtr(connection, sql, ado::adLockReadOnly, {Int(byRefNum ? refNum : key)});
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::string row = win::WideToUtf8(table) + ":";
            ado::Fields* fields = rs->GetFields();
            for (long i = 0; i < fields->GetCount(); ++i) {
                std::wstring name = fields->GetItem(i)->GetName();
                std::transform(name.begin(), name.end(), name.begin(),
                               [](wchar_t c) { return std::towlower(c); });
                if (name == L"modifydate" || name == L"modifiedby" || name == L"modifiedwith" ||
                    name == L"rowid")
                    continue;
                const Variant value = fields->GetItem(i)->GetValue();
                double number = 0;
                row += " " + win::WideToUtf8(name) + "=";
                if (value.Type() == ado::VT_BSTR)
                    row += "'" + win::WideToUtf8(value.String()) + "'";
                else if (value.Type() == (ado::VT_ARRAY | ado::VT_UI1))
                    row += std::string(value.Bytes().begin(), value.Bytes().end());
                else if (value.ToDouble(number))
                    row += std::to_string(number);
                else
                    row += "null";
            }
            rows.push_back(row);
        }
        rs->Close();
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The allergen groups (those below the allergen heading), in tree order.
std::vector<long> AllergenScope()
{
    vdk::CTreeItemPointers allergens;
    vdk::GetAllergenGroupItems(allergens, kAllergenRootKey);
    std::vector<long> scope;
    for (const CTreeItemInfo* group : allergens)
        scope.push_back(group->GetKey());
    return scope;
}

} // namespace

void CBaseFood::KeepShippedAllergens(const std::set<long>& stored, const std::map<long, std::string>& scope)
{
    for (const auto& [group, name] : scope) {
        const int key = static_cast<int>(group);
        const bool wasDeclared = GetGroupFlag(key);
        SetInGroup(key, stored.contains(group));
        const bool declared = GetGroupFlag(key);
        if (wasDeclared == declared)
            continue;
        std::vector<int>& kept = declared ? m_allergensKept : m_allergensNotAdded;
        if (std::find(kept.begin(), kept.end(), key) == kept.end())
            kept.push_back(key);
        m_keptAllergenNames[key] = name;
    }
}

std::string CBaseFood::DescribeKeptShippedRows(bool named) const
{
    if (m_allergensKept.empty() && m_allergensNotAdded.empty() && !m_measuresKept &&
        m_nameDiscarded.empty() && !m_nutrientsDiscarded)
        return {};
    const auto names = [this](const std::vector<int>& keys) {
        std::string text;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto found = m_keptAllergenNames.find(keys[i]);
            const std::string name = found != m_keptAllergenNames.end() && !found->second.empty()
                                         ? found->second
                                         : "group " + std::to_string(keys[i]);
            text += (i == 0 ? "" : i + 1 == keys.size() ? " and " : ", ") + name;
        }
        return text;
    };
    std::string text = named
                           ? GetName() + " is one of the shipped items, which every user and every recipe "
                                         "shares, and stays as the release has it:"
                           : std::string("Kept as the release has it (one of the shipped items, which every "
                                         "user and every recipe shares):");
    if (!m_allergensKept.empty())
        text += " it still declares " + names(m_allergensKept) + ";";
    if (!m_allergensNotAdded.empty())
        text += " " + names(m_allergensNotAdded) + (m_allergensNotAdded.size() == 1 ? " was" : " were") +
                " not added to it;";
    if (!m_nameDiscarded.empty())
        text += " its name stays as shipped (\"" + m_nameDiscarded + "\" was not stored);";
    if (m_nutrientsDiscarded)
        text += " its nutrient values stay as shipped (the values typed were not stored);";
    if (m_measuresKept)
        text += " its shipped measures were not changed;";
    text.back() = '.';
    return text;
}

int CBaseFood::SaveInTransaction(_ConnectionPtr connection, std::string& error,
                                 const std::function<int()>& body)
{
    if (!connection) {
        error += "No database connection";
        return 1;
    }
    const CItemKey itemKey = m_itemKey;
    const bool temporaryKey = HasTemporaryKey();
    const int ulvoCode = m_ulvoCode;
    const int usdaCode = m_usdaCode;
    const int nutrientRefNum = m_nutrientRefNum;
    const SYSTEMTIME createDate = m_createDate;
    const SYSTEMTIME modifyDate = m_modifyDate;
    const CLongVector groups = m_groups;
    m_allergensKept.clear();
    m_allergensNotAdded.clear();
    m_keptAllergenNames.clear();
    m_measuresKept = false;
    m_nameDiscarded.clear();
    m_nutrientsDiscarded = false;

    int result = 1;
    const auto saved = Attempt(error, "Unknown error in BaseFood", [&] {
        // All or nothing: a writer's failure fails the save, so no statement
        // needs a savepoint of its own.
        CPersist::detail::ScopedTransaction transaction(connection, true);
        result = body();
        if (result == 0)
            transaction.Commit();
    });
    if (!saved) {
        error += " CBaseFood::SaveToDB ";
        result = 1;
    }
    if (result != 0) {
        m_itemKey = itemKey;
        ulvo::NoteModelChange();
        SetTemporaryKey(temporaryKey);
        m_ulvoCode = ulvoCode;
        m_usdaCode = usdaCode;
        m_nutrientRefNum = nutrientRefNum;
        m_createDate = createDate;
        m_modifyDate = modifyDate;
        m_groups.Assign(groups);
    }
    return result;
}

int CBaseFood::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    return SaveInTransaction(connection, error, [&]() -> int {
        int result = 0;
        auto run = [&](auto&& writer) {
            if (result == 0)
                result = writer();
        };
        // A shipped food is stamped as changed only when the save changed
        // something of it: a save that keeps it as it is writes no row.
        const bool shipped = KeepsShippedRows() && GetKey() > 0 && !HasTemporaryKey();
        std::vector<std::string> rowsBefore;
        run([&] {
            return Writer(connection, error, "Unknown error in SaveBaseFood", " CBaseFood::SaveBaseFood ",
                          true, [&] {
                              if (shipped)
                                  rowsBefore = FoodRowsText(connection, GetKey(), GetNutrientRefNum());
                              return 0;
                          });
        });
        run([&] { return SaveBaseFood(connection, error); });
        run([&] { return SaveCommonName(connection, error); });
        run([&] { return SaveUserCode(connection, error); });
        run([&] { return SaveCosts(connection, error); });
        run([&] { return SaveNotes(connection, error); });
        run([&] { return SaveMeasures(connection, error); });
        run([&] { return SaveGroups(connection, error); });
        run([&] { return SaveUserNutrients(connection, error); });
        run([&] { return SaveAudits(connection, error); });
        run([&] { return m_barcodeData.Save(connection, GetKey(), error); });
        if (CanSaveUserData()) {
            run([&] { return SaveYields(connection, error); });
            run([&] { return SaveGlycemicIndex(connection, error); });
            run([&] { return SaveLabelOption(connection, error); });
            run([&] { return SavePageLayouts(connection, error); });
        }
        if (shipped)
            run([&] {
                return Writer(connection, error, "Unknown error in SaveBaseFood", " CBaseFood::SaveBaseFood ",
                              true, [&] {
                                  if (FoodRowsText(connection, GetKey(), GetNutrientRefNum()) == rowsBefore)
                                      return 0;
                                  const SYSTEMTIME now = CurrentUtcSystemTime();
                                  SetModifyDate(now);
                                  _RecordsetPtr rs =
                                      daxLayer::SelectFromTable(connection, GetKey(), L"BaseFoodName",
                                                                L"PrimaryKey", ado::adLockOptimistic);
                                  daxLayer::SetField(rs, L"ModifyDate", now);
                                  rs->Update();
                                  rs->Close();
                                  CPersist::StampItemWriter(connection, GetKey(), std::string());
                                  return 0;
                              });
            });
        return result;
    });
}

int CBaseFood::SaveBaseFood(_ConnectionPtr connection, std::string& error)
{
    return Writer(connection, error, "Unknown error in SaveBaseFood", " CBaseFood::SaveBaseFood ", true, [&] {
        const std::string name = GetNameOfKind(0);
        const long productKey = GetProductKey() == -1 ? 0 : GetProductKey();
        const long supplierKey = GetSupplierKey() == -1 ? 0 : GetSupplierKey();
        const SYSTEMTIME now = CurrentUtcSystemTime();

        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), L"BaseFoodName", L"PrimaryKey",
                                                     ado::adLockOptimistic);
        const bool rowExists = rs->GetRecordCount() == 1;
        // A temporary key was never looked up: the food is new even when
        // some stored item happens to hold the same key, and gets a key that
        // is free.
        const bool needsKey = GetKey() < 1 || HasTemporaryKey();
        const bool inserting = !rowExists || needsKey;
        // A shipped food is stamped after its other rows are written, and only
        // when something changed (SaveToDB).
        const bool keptShipped = !inserting && KeepsShippedRows();
        if (keptShipped) {
        } else if (!inserting) {
            SetModifyDate(now);
        } else {
            // Every new food is checked for a name that another food of the
            // same supplier and product already holds.
            const int duplicate =
                CPersist::CheckDuplicateName(connection, name, supplierKey, productKey, error);
            if (duplicate != 0)
                return duplicate;
            if (needsKey) {
                const bool keyless = GetKey() < 1;
                SetKey(
                    static_cast<int>(CPersist::GetNewPrimaryKey(connection, L"BaseFoodName", L"PrimaryKey")));
                SetTemporaryKey(false);
                MakeUserItem();
                if (keyless) {
                    SetModifyDate(now);
                    SetCreateDate(now);
                }
                rs = daxLayer::SelectFromTable(connection, GetKey(), L"BaseFoodName", L"PrimaryKey",
                                               ado::adLockOptimistic);
            }
        }
        if (GetKey() < 1) {
            error += "Base food key is less than zero";
            return 1;
        }
        const SYSTEMTIME modifyDate = GetModifyDate(false);
        const SYSTEMTIME createDate = GetCreateDate(false);
        if (inserting) {
            rs->AddNew();
            daxLayer::SetField(rs, L"PrimaryKey", static_cast<long>(GetKey()));
            // The codes are those of the food as it is now: a new food has
            // become the user's own (maker code 0, government code 0).
            daxLayer::SetField(rs, L"UlvoCode", static_cast<long>(GetUlvoCode()));
            daxLayer::SetField(rs, L"NutrientRefNum", static_cast<long>(GetNutrientRefNum()));
        }
        long formerStatement = -1;
        if (!inserting)
            daxLayer::GetField(rs, L"IngStmtKey", formerStatement, -1L);
        const long statement = GetIngredientStatementKey();
        if (keptShipped) {
            // Its name is the release's: a typed one is not stored, and the
            // food shows the stored name again.
            std::string storedName;
            daxLayer::GetField(rs, L"Description", storedName, std::string());
            if (!storedName.empty() && Trimmed(storedName) != name) {
                m_nameDiscarded = name;
                SetName(storedName);
            }
            // Its statement link is the one row a shipped food's own save may
            // change; no link stays no link, however it was stored.
            if (formerStatement != statement && (formerStatement > 0 || statement > 0)) {
                daxLayer::SetField(rs, L"IngStmtKey", statement);
                rs->Update();
            }
            rs->Close();
            if (statement <= 0)
                return CPersist::DeleteIngredientStatementIfUnused(connection, formerStatement, error);
            return 0;
        }
        daxLayer::SetField(rs, L"IngStmtKey", statement);
        daxLayer::SetField(rs, L"ModifyDate", modifyDate);
        if (CanSaveUserData()) {
            daxLayer::SetField(rs, L"Description", name);
            daxLayer::SetField(rs, L"ProductKey", productKey);
            daxLayer::SetField(rs, L"SupplierKey", supplierKey);
            daxLayer::SetField(rs, L"USDACode", static_cast<long>(GetUSDACode()));
            daxLayer::SetField(rs, L"Type", static_cast<short>(GetItemDataType()));
            daxLayer::SetField(rs, L"CreateDate", createDate);
            if (GetOwnerId() > 0)
                daxLayer::SetField(rs, L"OwnerId", static_cast<long>(GetOwnerId()));
        }
        rs->Update();
        rs->Close();
        CPersist::StampItemWriter(connection, GetKey(), std::string());
        // A cleared statement that no other food shares is removed with it,
        // as the question before the clear says.
        if (GetIngredientStatementKey() <= 0)
            return CPersist::DeleteIngredientStatementIfUnused(connection, formerStatement, error);
        return 0;
    });
}

int CBaseFood::SaveUserNutrients(_ConnectionPtr connection, std::string& error)
{
    return Writer(connection, error, "Unknown error", " CBaseFood::SaveUserNutrients ", true, [&] {
        const long refNum = GetNutrientRefNum();
        const bool makerItem = IsUlvoItem();
        // The maker's values of a maker's item are the maker's to change,
        // unless an import brought them.
        const bool onlyUserNutrients = makerItem && !IsImported();
        if (onlyUserNutrients) {
            // The maker's values stay as stored, and the food shows them
            // again where it was given others; the user's own values are
            // written only where they differ from the stored ones.
            std::map<int, double> storedMaker;
            std::map<int, double> storedUser;
            _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
                connection,
                L"SELECT NutrientKey, NutrientValue FROM BaseFoodNutrientData WHERE NutrientRefNum = ?",
                ado::adLockReadOnly, {Int(refNum)});
            for (; !rs->GetEndOfFile(); rs->MoveNext()) {
                long key = -1;
                double value = -1;
                daxLayer::GetField(rs, L"NutrientKey", key, -1L);
                daxLayer::GetField(rs, L"NutrientValue", value, -1.0);
                (key < kFirstUserKey ? storedMaker : storedUser)[static_cast<int>(key)] = value;
            }
            rs->Close();
            std::map<int, double> wantedUser;
            std::map<int, double> heldMaker;
            for (int i = 0; m_nutrientList && i < m_nutrientList->GetCount(); ++i) {
                const CNutrientValueEntry* entry = m_nutrientList->GetAt(i);
                if (entry == nullptr || entry->IsCalculated())
                    continue;
                (entry->GetKey() >= kFirstUserKey ? wantedUser : heldMaker)[entry->GetKey()] =
                    entry->GetValue();
            }
            if (m_nutrientList) {
                for (const auto& [key, value] : heldMaker) {
                    const auto stored = storedMaker.find(key);
                    if (stored != storedMaker.end() &&
                        PackNutrientValue(value) == static_cast<std::int32_t>(stored->second))
                        continue;
                    m_nutrientsDiscarded = true;
                    if (stored == storedMaker.end())
                        m_nutrientList->Remove(key);
                }
                for (const auto& [key, packed] : storedMaker) {
                    const auto held = heldMaker.find(key);
                    if (held != heldMaker.end() &&
                        PackNutrientValue(held->second) == static_cast<std::int32_t>(packed))
                        continue;
                    m_nutrientsDiscarded = true;
                    m_nutrientList->SetNutrientValue(key,
                                                     UnpackNutrientValue(static_cast<std::int32_t>(packed)));
                }
            }
            if (wantedUser == storedUser)
                return 0;
            connection->Execute(
                L"DELETE FROM BaseFoodNutrientData WHERE NutrientRefNum = ? AND NutrientKey >= ?",
                {Int(refNum), Int(kFirstUserKey)});
        } else
            connection->Execute(L"DELETE FROM BaseFoodNutrientData WHERE NutrientRefNum = ?", {Int(refNum)});
        if (!m_nutrientList)
            return 0;
        auto insert = connection->Prepare(L"INSERT INTO BaseFoodNutrientData (NutrientRefNum, NutrientKey, "
                                          L"NutrientValue) VALUES (?, ?, ?)");
        for (int i = 0; i < m_nutrientList->GetCount(); ++i) {
            const CNutrientValueEntry* entry = m_nutrientList->GetAt(i);
            if (entry == nullptr)
                continue;
            const int key = entry->GetKey();
            if (key < kFirstUserKey && onlyUserNutrients)
                continue;
            if (entry->IsCalculated())
                continue;
            double value = entry->GetValue();
            if (makerItem && key < kFirstUserKey)
                value = static_cast<double>(PackNutrientValue(value));
            insert->Execute({Int(refNum), Int(key), Variant::FromR8(value)});
        }
        return 0;
    });
}

int CBaseFood::SaveMeasures(_ConnectionPtr connection, std::string& error)
{
    return Writer(
        connection, error, "Unknown error in SaveMeasures", " CBaseFood::SaveMeasures ", false, [&] {
            // A shipped food's own measures are the release's: only those a
            // user added to it are the user's to write.
            const bool shipped = KeepsShippedRows();
            if (shipped) {
                KeepShippedMeasures(connection);
                connection->Execute(L"DELETE FROM BaseFoodMeasure WHERE PrimaryKey = ? AND UserAdded = ?",
                                    {Int(GetKey()), Variant::FromBool(true)});
            } else {
                daxLayer::DeleteFromTable(connection, GetKey(), L"BaseFoodMeasure", L"PrimaryKey");
            }
            auto insert = connection->Prepare(L"INSERT INTO BaseFoodMeasure (PrimaryKey, YieldKey, Quantity, "
                                              L"MeasureKey, Weight, UserAdded, IsServingSize) "
                                              L"VALUES (?, ?, ?, ?, ?, ?, ?)");
            for (int y = 0; y < GetPropertyCount(); ++y) {
                const CBaseFoodProperty* yield = GetPropertyAt(y);
                if (yield == nullptr)
                    continue;
                for (int m = 0; m < yield->GetMeasureCount(); ++m) {
                    const CBaseFoodMeasure measure = yield->GetMeasureAt(m);
                    if (shipped && !measure.IsUserAdded())
                        continue;
                    // The serving-size flag is written too: the loader reads it
                    // and the serving measure of a foodlist item relies on it.
                    insert->Execute({Int(GetKey()), Int(yield->GetYieldKey()),
                                     Variant::FromR8(measure.GetQuantity()), Int(measure.GetMeasureKey()),
                                     Variant::FromR8(measure.GetGramWeight()),
                                     Variant::FromBool(measure.IsUserAdded()),
                                     Variant::FromBool(measure.IsServingSize())});
                }
            }
            return 0;
        });
}

void CBaseFood::KeepShippedMeasures(const _ConnectionPtr& connection)
{
    // (yield, quantity, measure, grams, serving size) of the release's rows,
    // in the order the loader reads them.
    using Row = std::tuple<long, double, long, double, bool>;
    std::vector<Row> stored;
    _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
        connection,
        L"SELECT YieldKey, Quantity, MeasureKey, Weight, IsServingSize FROM BaseFoodMeasure "
        L"WHERE PrimaryKey = ? AND UserAdded = ?",
        ado::adLockReadOnly, {Int(GetKey()), Variant::FromBool(false)});
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        Row row{-1, -1.0, -1, -1.0, false};
        daxLayer::GetField(rs, L"YieldKey", std::get<0>(row), -1L);
        daxLayer::GetField(rs, L"Quantity", std::get<1>(row), -1.0);
        daxLayer::GetField(rs, L"MeasureKey", std::get<2>(row), -1L);
        daxLayer::GetField(rs, L"Weight", std::get<3>(row), -1.0);
        daxLayer::GetField(rs, L"IsServingSize", std::get<4>(row), false);
        stored.push_back(row);
    }
    rs->Close();
    std::multiset<Row> held;
    for (int y = 0; y < GetPropertyCount(); ++y) {
        const CBaseFoodProperty* yield = GetPropertyAt(y);
        for (int m = 0; yield != nullptr && m < yield->GetMeasureCount(); ++m) {
            const CBaseFoodMeasure measure = yield->GetMeasureAt(m);
            if (!measure.IsUserAdded())
                held.emplace(yield->GetYieldKey(), measure.GetQuantity(), measure.GetMeasureKey(),
                             measure.GetGramWeight(), measure.IsServingSize());
        }
    }
    if (held == std::multiset<Row>(stored.begin(), stored.end()))
        return;
    // The food holds the release's measures again, then those a user added
    // (a user's measure in place of a shipped one gives way to it), as a load
    // gives them.
    m_measuresKept = true;
    for (int y = 0; y < GetPropertyCount(); ++y) {
        CBaseFoodProperty* yield = GetPropertyAt(y);
        if (yield == nullptr)
            continue;
        std::vector<CBaseFoodMeasure> measures;
        std::vector<CBaseFoodMeasure> added;
        for (int m = 0; m < yield->GetMeasureCount(); ++m) {
            measures.push_back(yield->GetMeasureAt(m));
            if (measures.back().IsUserAdded())
                added.push_back(measures.back());
        }
        for (const CBaseFoodMeasure& measure : measures)
            yield->RemoveMeasure(measure);
        const auto addShipped = [&] {
            for (const auto& [yieldKey, quantity, measureKey, weight, serving] : stored)
                if (yieldKey == yield->GetYieldKey())
                    yield->AddMeasure(quantity, static_cast<int>(measureKey), weight, false, serving);
        };
        addShipped();
        for (const CBaseFoodMeasure& measure : added)
            yield->AddMeasure(measure);
        // A measure takes the place of one of its kind: the shipped ones take
        // theirs back.
        addShipped();
    }
}

int CBaseFood::SaveYields(_ConnectionPtr connection, std::string& error)
{
    return Writer(connection, error, "Unknown error in SaveYields", " CBaseFood::SaveYields ", true, [&] {
        daxLayer::DeleteFromTable(connection, GetKey(), L"BaseFoodCookedYield", L"PrimaryKey");
        auto insert = connection->Prepare(L"INSERT INTO BaseFoodCookedYield (PrimaryKey, YieldKey, "
                                          L"PercentRefuse, CookedYield) VALUES (?, ?, ?, ?)");
        for (int y = 0; y < GetPropertyCount(); ++y) {
            const CBaseFoodProperty* yield = GetPropertyAt(y);
            if (yield == nullptr)
                continue;
            const CCookedYield cookedYield = yield->GetCookedYield();
            // Whole percents, cut toward zero.
            insert->Execute(
                {Int(GetKey()), Int(yield->GetYieldKey()),
                 Variant::FromI2(static_cast<std::int16_t>(std::trunc(cookedYield.GetPercentRefuse()))),
                 Variant::FromI2(
                     static_cast<std::int16_t>(std::trunc(cookedYield.GetCookedYieldPercent())))});
        }
        return 0;
    });
}

int CBaseFood::SaveCosts(_ConnectionPtr connection, std::string& error)
{
    return Writer(connection, error, "Unknown error in SaveCosts", " CBaseFood::SaveCosts ", false, [&] {
        daxLayer::DeleteFromTable(connection, GetKey(), L"BaseFoodCost", L"PrimaryKey");
        auto insert = connection->Prepare(L"INSERT INTO BaseFoodCost (PrimaryKey, YieldKey, Quantity, "
                                          L"MeasureKey, Cost) VALUES (?, ?, ?, ?, ?)");
        for (int y = 0; y < GetPropertyCount(); ++y) {
            const CBaseFoodProperty* yield = GetPropertyAt(y);
            if (yield == nullptr || !yield->HasCost())
                continue;
            const CCost cost = yield->GetCost();
            insert->Execute({Int(GetKey()), Int(yield->GetYieldKey()), Variant::FromR8(cost.GetQuantity()),
                             Int(cost.GetMeasureKey()), Variant::FromR8(cost.GetCost())});
        }
        return 0;
    });
}

int CBaseFood::SaveCommonName(_ConnectionPtr connection, std::string& error)
{
    return Writer(connection, error, "SaveCommonName ",
                  " Failed to update common name field. Common name may already exist. ", false, [&] {
                      const std::string commonName = GetCommonName();
                      long commonNameKey = -1;
                      const int found =
                          CPersist::FindCommonName(connection, commonNameKey, commonName, error);
                      // A lookup that fails must not pass for "no common name": the
                      // food's link would be deleted.
                      if (found == 1) {
                          error += " The common name \"" + commonName +
                                   "\" could not be looked up. CBaseFood::SaveCommonName ";
                          return 1;
                      }
                      if (found == 0 && !commonName.empty()) {
                          _RecordsetPtr names = daxLayer::SelectFromTable(
                              connection, -1, L"BaseFoodCommonName", L"CommonNameKey", ado::adLockOptimistic);
                          names->AddNew();
                          daxLayer::SetField(names, L"CommonName", commonName);
                          names->Update();
                          daxLayer::GetField(names, L"CommonNameKey", commonNameKey, -1L);
                          names->Close();
                      }
                      _RecordsetPtr bridge =
                          daxLayer::SelectFromTable(connection, GetKey(), L"BaseFoodCommonNameBridge",
                                                    L"PrimaryKey", ado::adLockOptimistic);
                      if (!bridge->GetEndOfFile()) {
                          if (commonNameKey == -1) {
                              bridge->Delete();
                          } else {
                              daxLayer::SetField(bridge, L"CommonNameKey", commonNameKey);
                              bridge->Update();
                          }
                      } else if (commonNameKey != -1) {
                          bridge->AddNew();
                          daxLayer::SetField(bridge, L"PrimaryKey", static_cast<long>(GetKey()));
                          daxLayer::SetField(bridge, L"CommonNameKey", commonNameKey);
                          bridge->Update();
                      }
                      bridge->Close();
                      return 0;
                  });
}

int CBaseFood::SaveUserCode(_ConnectionPtr connection, std::string& error)
{
    return Writer(
        connection, error, "SaveUserCode ",
        " Failed to update user code field. User code may already exist. ", false, [&] {
            // Codes are stored trimmed, whether the row is new or not, and
            // never cut: a code the database cannot hold is refused.
            const std::string userCode = Trimmed(GetUserCode());
            const std::size_t limit = MaxUserCodeLength(connection);
            if (win::Utf8ToWide(userCode).size() > limit) {
                error += "The user code \"" + userCode + "\" is longer than " + std::to_string(limit) +
                         " characters. CBaseFood::SaveUserCode ";
                return 1;
            }
            // A code another item holds is refused naming that item, in
            // words, before the database refuses it by its constraint.
            if (!userCode.empty()) {
                _RecordsetPtr held = daxLayer::GetRecordsetPtr(
                    connection,
                    L"SELECT n.PrimaryKey, n.Description FROM BaseFoodUserCode u JOIN BaseFoodName n "
                    L"ON n.PrimaryKey = u.PrimaryKey WHERE u.UserCode = ? AND u.PrimaryKey <> ?",
                    ado::adLockReadOnly, {Variant::FromString(win::Utf8ToWide(userCode)), Int(GetKey())});
                if (!held->GetEndOfFile()) {
                    long holder = -1;
                    std::string holderName;
                    daxLayer::GetField(held, L"PrimaryKey", holder, -1L);
                    daxLayer::GetField(held, L"Description", holderName, std::string());
                    held->Close();
                    error += "The user code \"" + userCode + "\" is already held by \"" + holderName +
                             "\" (key " + std::to_string(holder) +
                             "): a user code names one item. Change or remove the code and try again.";
                    return 1;
                }
                held->Close();
            }
            _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), L"BaseFoodUserCode",
                                                         L"PrimaryKey", ado::adLockOptimistic);
            if (!rs->GetEndOfFile()) {
                if (userCode.empty()) {
                    rs->Delete();
                } else {
                    daxLayer::SetField(rs, L"UserCode", userCode);
                    rs->Update();
                }
            } else if (!userCode.empty()) {
                rs->AddNew();
                daxLayer::SetField(rs, L"PrimaryKey", static_cast<long>(GetKey()));
                daxLayer::SetField(rs, L"UserCode", userCode);
                rs->Update();
            }
            rs->Close();
            return 0;
        });
}

int CBaseFood::SaveGroups(_ConnectionPtr connection, std::string& error)
{
    return Writer(connection, error, "Unknown error in SaveGroups", " CBaseFood::SaveGroups ", false, [&] {
        // A shipped food's allergen rows are the release's: its flags are put
        // back to them before the rest of its groups is written.
        if (KeepsShippedRows()) {
            const std::map<long, std::string> scope = ShippedAllergenGroups(connection);
            if (!scope.empty())
                KeepShippedAllergens(StoredMemberships(connection, {GetKey()}, Keys(scope))[GetKey()], scope);
        }
        const std::vector<long> kept = ExistingGroups(connection, m_groups);
        CLongVector groups;
        for (long key : kept)
            groups.Add(static_cast<int>(key));
        m_groups.Assign(groups);
        WriteMemberships(connection, {{GetKey(), std::set<long>(kept.begin(), kept.end())}}, {});
        return 0;
    });
}

int CBaseFood::SaveGroupsOne(_ConnectionPtr connection, int groupKey, std::string& error)
{
    return Writer(
        connection, error, "Unknown error in SaveGroupsOne", " CBaseFood::SaveGroupsOne ", false, [&] {
            if (KeepsShippedRows()) {
                const std::map<long, std::string> scope = ShippedAllergenGroups(connection);
                if (const auto group = scope.find(groupKey); group != scope.end()) {
                    KeepShippedAllergens(StoredMemberships(connection, {GetKey()}, {groupKey})[GetKey()],
                                         {*group});
                    return 0;
                }
            }
            daxLayer::DeleteFromTable(connection, GetKey(), groupKey, L"PrimaryKey", L"GroupKey",
                                      L"BaseFoodGroup");
            if (IsInGroup(groupKey))
                connection->Execute(L"INSERT INTO BaseFoodGroup (PrimaryKey, GroupKey) VALUES (?, ?)",
                                    {Int(GetKey()), Int(groupKey)});
            return 0;
        });
}

int CBaseFood::LoadGroupsOne(_ConnectionPtr connection, int groupKey, std::string& error)
{
    return Writer(connection, error, "Unknown error in LoadGroupsOne", " CBaseFood::LoadGroupsOne ", false,
                  [&] {
                      SetInGroup(groupKey, false);
                      _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), L"BaseFoodGroup",
                                                                   L"PrimaryKey", ado::adLockReadOnly);
                      for (; !rs->GetEndOfFile(); rs->MoveNext()) {
                          long key = -1;
                          daxLayer::GetField(rs, L"GroupKey", key, -1L);
                          if (key == groupKey)
                              SetInGroup(groupKey, true);
                      }
                      return 0;
                  });
}

int CBaseFood::SaveAllergenGroups(_ConnectionPtr connection, std::string& error)
{
    m_allergensKept.clear();
    m_allergensNotAdded.clear();
    return SaveAllergenGroupsOf(std::move(connection), {this}, error);
}

int CBaseFood::SaveAllergenGroupsOf(_ConnectionPtr connection, const std::vector<CBaseFoodInterface*>& foods,
                                    std::string& error)
{
    const std::vector<long> scope = AllergenScope();
    if (foods.empty())
        return 0;
    return Writer(
        connection, error, "Unknown error in SaveGroupsOne", " CBaseFood::SaveGroupsOne ", false, [&] {
            // The shipped foods are not written: what the release
            // decided for them is read and put back on them.
            std::vector<CBaseFood*> shipped;
            std::vector<long> shippedKeys;
            for (CBaseFoodInterface* food : foods) {
                auto* base = dynamic_cast<CBaseFood*>(food);
                if (base != nullptr && base->KeepsShippedRows()) {
                    shipped.push_back(base);
                    shippedKeys.push_back(base->GetKey());
                }
            }
            if (!shipped.empty()) {
                const std::map<long, std::string> shippedScope = ShippedAllergenGroups(connection);
                std::map<long, std::set<long>> stored =
                    StoredMemberships(connection, shippedKeys, Keys(shippedScope));
                for (CBaseFood* food : shipped) {
                    food->m_allergensKept.clear();
                    food->m_allergensNotAdded.clear();
                    if (!shippedScope.empty())
                        food->KeepShippedAllergens(stored[food->GetKey()], shippedScope);
                }
            }
            std::map<long, std::set<long>> wanted;
            for (const CBaseFoodInterface* food : foods) {
                if (std::find(shippedKeys.begin(), shippedKeys.end(), food->GetKey()) != shippedKeys.end())
                    continue;
                std::set<long>& groups = wanted[food->GetKey()];
                groups.clear();
                for (long group : scope)
                    if (food->IsInGroup(static_cast<int>(group)))
                        groups.insert(group);
            }
            if (!wanted.empty() && !scope.empty())
                WriteMemberships(connection, wanted, scope);
            return 0;
        });
}

int CBaseFood::SaveGlycemicIndex(_ConnectionPtr connection, std::string& error)
{
    return Writer(
        connection, error, "Unknown error in SaveGlycemicIndex", " CBaseFood::SaveGlycemicIndex ", false,
        [&] {
            const long refNum = GetNutrientRefNum();
            const double index = m_glycemicIndex;
            daxLayer::DeleteFromTable(connection, refNum, L"BaseFoodGlycemicIndex", L"NutrientRefNum");
            _RecordsetPtr rs = daxLayer::SelectFromTable(connection, refNum, L"BaseFoodGlycemicIndex",
                                                         L"NutrientRefNum", ado::adLockOptimistic);
            if (rs->GetEndOfFile() && index >= 0) {
                rs->AddNew();
                daxLayer::SetField(rs, L"NutrientRefNum", refNum);
                daxLayer::SetField(rs, L"GlycemicIndex", index);
                rs->Update();
            }
            rs->Close();
            return 0;
        });
}

int CBaseFood::SaveNotes(_ConnectionPtr connection, std::string& error)
{
    return Writer(connection, error, "Unknown error in SaveNotes", " CBaseFood::SaveNotes ", false, [&] {
        const std::string notes = GetNotes();
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, GetKey(), L"BaseFoodMemo", L"PrimaryKey",
                                                     ado::adLockOptimistic);
        const long rows = rs->GetRecordCount();
        if (rows == 0 && !notes.empty()) {
            rs->AddNew();
            daxLayer::SetField(rs, L"PrimaryKey", static_cast<long>(GetKey()));
            daxLayer::SetField(rs, L"Memo", notes);
            rs->Update();
        } else if (rows == 1) {
            if (notes.empty()) {
                rs->Delete();
            } else {
                daxLayer::SetField(rs, L"Memo", notes);
                rs->Update();
            }
        }
        rs->Close();
        return 0;
    });
}

int CBaseFood::SaveAudits(_ConnectionPtr connection, std::string& error)
{
    return m_auditHandler.SaveAudits(std::move(connection), GetKey(), error);
}

int CBaseFood::SaveKeywords(_ConnectionPtr connection, std::string& error)
{
    return Writer(connection, error, "Unknown error in SaveKeywords", " CBaseFood::SaveKeywords ", false,
                  [&] {
                      daxLayer::DeleteFromTable(connection, GetKey(), L"BaseFoodKeyword", L"PrimaryKey");
                      if (!vdk::AddKeywords(connection, GetNameOfKind(0), GetKey(), 0, error)) {
                          error += "Failed to add keywords";
                          return 1;
                      }
                      if (!vdk::AddKeywords(connection, GetSupplierName(), GetKey(), 2, error)) {
                          error += "Failed to add supplier keywords";
                          return 1;
                      }
                      if (!vdk::AddKeywords(connection, GetProductName(), GetKey(), 2, error)) {
                          error += "Failed to add product keywords";
                          return 1;
                      }
                      return 0;
                  });
}
