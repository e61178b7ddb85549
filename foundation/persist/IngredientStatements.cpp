#include "foundation/persist/IngredientStatements.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ItemDeletes.h"
#include "platform/win/TextConversion.h"

namespace CPersist {

namespace {

using ado::Variant;
using detail::Framed;

struct StatementRow
{
    long key = -1;
    long language = -1;
    std::string altName;
    std::string text;
    bool userAdded = false;
};

StatementRow ReadRow(const _RecordsetPtr& rs)
{
    StatementRow row;
    daxLayer::GetField(rs, L"IngStmtKey", row.key, -1L);
    daxLayer::GetField(rs, L"LanguageEnum", row.language, -1L);
    daxLayer::GetField(rs, L"IngStmtAltName", row.altName, std::string());
    daxLayer::GetField(rs, L"IngStmtText", row.text, std::string());
    daxLayer::GetField(rs, L"UserAdded", row.userAdded, false);
    return row;
}

void AddKeys(const _RecordsetPtr& rs, const wchar_t* column, CLongVector& keys)
{
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        long key = -1;
        daxLayer::GetField(rs, column, key, -1L);
        keys.AddUnique(static_cast<int>(key));
    }
}

std::string Trimmed(const std::string& text)
{
    constexpr const char* kWhite = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kWhite);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

// Every language the wanted statement gives is the stored one's.
bool Agrees(const CIngredientStatementInfo& wanted, const CIngredientStatementInfo& stored)
{
    for (long language = 1; language <= 3; ++language) {
        const std::string altName = Trimmed(wanted.GetAltName(language));
        const std::string text = Trimmed(wanted.GetStatementText(language));
        if (altName.empty() && text.empty())
            continue;
        if (Trimmed(stored.GetAltName(language)) != altName ||
            Trimmed(stored.GetStatementText(language)) != text)
            return false;
    }
    return true;
}

} // namespace

int LoadIngredientStatement(_ConnectionPtr connection, long key, CIngredientStatementInfo& statement,
                            std::string& error)
{
    error.clear();
    return Framed(connection, error, nullptr, [&] {
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, key, L"BaseFoodIngredientStatement",
                                                     L"IngStmtKey", ado::adLockOptimistic);
        statement.Reset();
        if (rs->GetEndOfFile())
            return 0;
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            StatementRow row = ReadRow(rs);
            statement.SetLanguageData(row.language, row.userAdded, std::move(row.altName),
                                      std::move(row.text));
        }
        statement.SetKey(key);
        return 0;
    });
}

int LoadAllIngredientStatements(_ConnectionPtr connection,
                                std::map<long, CIngredientStatementInfo>& statements, std::string& error)
{
    error.clear();
    if (!connection) {
        error = "ConnectionPtr NULL";
        return 1;
    }
    return Framed(connection, error, nullptr, [&] {
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, L"BaseFoodIngredientStatement", ado::adLockOptimistic);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            StatementRow row = ReadRow(rs);
            if (row.language < 1 || row.language > 3)
                continue;
            auto it = statements.find(row.key);
            if (it == statements.end()) {
                CIngredientStatementInfo fresh;
                fresh.SetKey(row.key);
                it = statements.emplace(row.key, fresh).first;
            }
            it->second.SetLanguageData(row.language, row.userAdded, std::move(row.altName),
                                       std::move(row.text));
        }
        return 0;
    });
}

int FindSimilarIngredientStatements(_ConnectionPtr connection, const std::string& altName,
                                    const std::string& text, long language, CLongVector& keys,
                                    std::string& error)
{
    return Framed(connection, error, nullptr, [&] {
        std::wstring sql = L"SELECT *  FROM BaseFoodIngredientStatement WHERE ";
        std::vector<Variant> params;
        if (!altName.empty()) {
            // The name is a pattern of its own: its wildcards work.
            sql += ado::sql::Fold(L"IngStmtAltName", connection->GetProvider()) + L" LIKE " +
                   ado::sql::Fold(L"?", connection->GetProvider()) + L" AND ";
            params.push_back(Variant::FromUtf8(altName));
        } else {
            const std::wstring prefix = win::Utf8ToWide(text).substr(0, kSimilarStatementPrefix);
            sql += ado::sql::LikeInsensitive(L"IngStmtText", connection->GetProvider()) + L" AND ";
            params.push_back(Variant::FromString(ado::sql::StartsWithPattern(prefix)));
        }
        sql += L"LanguageEnum=?";
        params.push_back(Variant::FromI4(static_cast<std::int32_t>(language)));
        AddKeys(daxLayer::GetRecordsetPtr(connection, sql, ado::adLockOptimistic, params), L"IngStmtKey",
                keys);
        return 0;
    });
}

int FindIngredientStatementByText(_ConnectionPtr connection, const std::string& altName,
                                  const std::string& text, CIngredientStatementInfo& statement,
                                  std::string& error)
{
    return Framed(connection, error, nullptr, [&] {
        _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(
            connection,
            L"SELECT * FROM BaseFoodIngredientStatement WHERE IngStmtAltName = ? AND IngStmtText = ? "
            L"ORDER BY IngStmtKey, LanguageEnum",
            {Variant::FromUtf8(altName), Variant::FromUtf8(text)});
        if (!rs || rs->GetEndOfFile())
            return 0;
        long key = -1;
        daxLayer::GetField(rs, L"IngStmtKey", key, -1L);
        if (LoadIngredientStatement(connection, key, statement, error) == 0)
            return 0;
        error += TraceADOErrors(connection);
        return 1;
    });
}

int FindAgreeingIngredientStatement(_ConnectionPtr connection, const CIngredientStatementInfo& wanted,
                                    CIngredientStatementInfo& statement, std::string& error)
{
    return Framed(connection, error, nullptr, [&] {
        // The candidates share the English entry; the other languages decide.
        _RecordsetPtr rs = daxLayer::ExecuteSQLwithResults(
            connection,
            L"SELECT IngStmtKey FROM BaseFoodIngredientStatement WHERE LanguageEnum = 1 AND "
            L"IngStmtAltName = ? AND IngStmtText = ? ORDER BY IngStmtKey",
            {Variant::FromUtf8(Trimmed(wanted.GetAltName(1))),
             Variant::FromUtf8(Trimmed(wanted.GetStatementText(1)))});
        CLongVector keys;
        if (rs)
            AddKeys(rs, L"IngStmtKey", keys);
        for (int i = 0; i < keys.GetCount(); ++i) {
            CIngredientStatementInfo stored;
            if (LoadIngredientStatement(connection, keys.GetAt(i), stored, error) != 0) {
                error += TraceADOErrors(connection);
                return 1;
            }
            if (Agrees(wanted, stored)) {
                statement = stored;
                return 0;
            }
        }
        return 0;
    });
}

int FindSharedIngredientStatement(_ConnectionPtr connection, long key, CLongVector& foods, std::string& error)
{
    return Framed(connection, error, " FindSharedIngredientStatement", [&] {
        AddKeys(
            daxLayer::SelectFromTable(connection, key, L"BaseFoodName", L"IngStmtKey", ado::adLockOptimistic),
            L"PrimaryKey", foods);
        return 0;
    });
}

int DeleteIngredientStatementIfUnused(_ConnectionPtr connection, long key, std::string& error)
{
    if (key <= 0)
        return 0;
    CLongVector foods;
    if (const int result = FindSharedIngredientStatement(connection, key, foods, error); result != 0)
        return result;
    return foods.GetCount() > 0 ? 0 : DeleteIngredientStatement(connection, key, error);
}

} // namespace CPersist
