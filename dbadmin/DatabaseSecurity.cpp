#include "dbadmin/DatabaseSecurity.h"

#include "foundation/persist/Frame.h"
#include "foundation/persist/SecurityGroups.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SecurityProvider.h"
#include "platform/ado/SqlDialect.h"
#include "platform/win/TextConversion.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace dbadmin {

namespace {

using ado::Provider;
using ado::Variant;

std::string& UserRoleOverride()
{
    static std::string role;
    return role;
}

Variant Text(const std::string& text)
{
    return Variant::FromUtf8(text);
}

Variant Int(std::int32_t value)
{
    return Variant::FromI4(value);
}

ado::Connection& Open(const _ConnectionPtr& connection)
{
    if (!connection)
        throw ado::ComError(E_POINTER, std::wstring(L"ConnectionPtr NULL"));
    return *connection;
}

bool Pg(const _ConnectionPtr& connection)
{
    return Open(connection).GetProvider() == Provider::PostgreSQL;
}

// A validated name as a quoted identifier.
std::wstring Ident(const std::string& name)
{
    return ado::sql::QuoteIdentifier(win::Utf8ToWide(name));
}

std::string Trimmed(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return {};
    const auto last = text.find_last_not_of(L" \t\r\n");
    return win::WideToUtf8(text.substr(first, last - first + 1));
}

std::string TextOf(const Variant& value)
{
    return value.Type() == ado::VT_BSTR ? win::WideToUtf8(value.String()) : std::string();
}

std::int32_t IntOf(const Variant& value)
{
    std::int64_t out = 0;
    return value.IsEmptyOrNull() || !value.ToInt64(out) ? -1 : static_cast<std::int32_t>(out);
}

// A flag: NULL reads as false, any number other than 0 as true.
bool FlagOf(const Variant& value)
{
    std::int64_t out = 0;
    return !value.IsEmptyOrNull() && value.ToInt64(out) && out != 0;
}

// Runs the body; a failure appends its text, the marker (may be empty) and
// the connection's errors, and gives 1.
// A refusal of the service itself, with its text.
struct Refusal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

template <typename Body>
int Guarded(const _ConnectionPtr& connection, std::string& error, const char* marker, Body&& body,
            const char* unknownText = "Unknown error. ", bool traceErrors = true)
{
    try {
        return body();
    } catch (const Refusal& refusal) {
        error += refusal.what();
    } catch (...) {
        CPersist::detail::AppendFailure(error, unknownText);
    }
    error += marker;
    if (traceErrors)
        error += TraceADOErrors(connection);
    return 1;
}

// A refused argument: the message replaces the error text.
int Refuse(std::string& error, const std::string& message)
{
    error = " " + message;
    return 1;
}

int RefuseName(std::string& error, const char* function, const char* what, const std::string& name)
{
    if (name.empty())
        return Refuse(error, std::string(function) + ": " + what + " is empty");
    return Refuse(error, std::string(function) + ": " + what +
                             " is not valid (1 to 60 letters, digits, '_', '.', '-' or '@', a letter or '_' "
                             "first)");
}

std::wstring CurrentDatabase(ado::Connection& c)
{
    auto rs = c.Query(L"SELECT CAST(current_database() AS TEXT) AS Name");
    return rs->GetValue(L"Name").String();
}

std::wstring CurrentSchema(ado::Connection& c)
{
    auto rs = c.Query(L"SELECT CAST(current_schema() AS TEXT) AS Name");
    return rs->GetValue(L"Name").String();
}

bool RoleExists(ado::Connection& c, const std::string& name)
{
    if (c.GetProvider() == Provider::PostgreSQL)
        return !c.Query(L"SELECT 1 AS Found FROM pg_roles WHERE rolname = ?", {Text(name)})->GetEndOfFile();
    return !c.Query(L"SELECT 1 AS Found FROM SecurityRole WHERE RoleName = ?", {Text(name)})->GetEndOfFile();
}

bool SqliteUserExists(ado::Connection& c, const std::string& name)
{
    return !c.Query(L"SELECT 1 AS Found FROM SecurityUser WHERE UserName = ?", {Text(name)})->GetEndOfFile();
}

// A new login or role must differ from every user and role in more than
// case: the program matches their names without regard to case.
void RefuseTakenName(ado::Connection& c, const std::string& name, const char* kind)
{
    const bool taken =
        c.GetProvider() == Provider::PostgreSQL
            ? !c.Query(L"SELECT 1 AS Found FROM pg_roles WHERE lower(rolname) = lower(?)", {Text(name)})
                   ->GetEndOfFile()
            : !c.Query(L"SELECT 1 AS Found FROM SecurityUser WHERE " +
                           ado::sql::EqualsInsensitive(L"UserName", Provider::SQLite) +
                           L" UNION ALL SELECT 1 AS Found FROM SecurityRole WHERE " +
                           ado::sql::EqualsInsensitive(L"RoleName", Provider::SQLite),
                       {Text(name), Text(name)})
                   ->GetEndOfFile();
    if (taken)
        throw Refusal(std::string(kind) + " '" + name +
                      "' cannot be made: a user or role of that name already exists.");
}

// The SQLite tables hold rights; the program lets only administrators change
// them (advisory: the file's writers can change anything).
void RequireAdministratorOnSqlite(const _ConnectionPtr& connection)
{
    if (Pg(connection))
        return;
    std::string refused;
    if (!CPersist::RequireDatabaseAdministrator(connection, refused))
        throw Refusal(refused);
}

void RequireAdministrator(const _ConnectionPtr& connection)
{
    std::string refused;
    if (!CPersist::RequireDatabaseAdministrator(connection, refused))
        throw Refusal(refused);
}

[[noreturn]] void NotAvailable(const std::string& what)
{
    throw Refusal(what);
}

// The logins that are users of the current database: PostgreSQL, the logins
// granted CONNECT on it (the owner, "dbo", left out); SQLite, the login rows
// that do not own the database.
std::wstring DatabaseUsersQuery(bool pg, bool oneName)
{
    if (pg)
        return std::wstring(
                   L"SELECT CAST(CAST(r.oid AS BIGINT) AS INTEGER) AS Uid, CAST(r.rolname AS TEXT) AS Name "
                   L"FROM pg_roles r, pg_database d WHERE d.datname = current_database() "
                   L"AND r.rolcanlogin AND r.oid <> d.datdba AND r.rolname NOT LIKE 'pg\\_%' "
                   L"AND EXISTS (SELECT 1 FROM aclexplode(d.datacl) a "
                   L"WHERE a.grantee = r.oid AND a.privilege_type = 'CONNECT')") +
               (oneName ? L" AND r.rolname = ?" : L"") + L" ORDER BY 1";
    return std::wstring(L"SELECT CAST(rowid AS INTEGER) AS Uid, UserName AS Name FROM SecurityUser "
                        L"WHERE IsLogin <> 0 AND (IsOwner IS NULL OR IsOwner = 0)") +
           (oneName ? L" AND UserName = ?" : L"") + L" ORDER BY 1";
}

struct ServerRole
{
    const char* name;
    const wchar_t* attribute;
    const wchar_t* column;
};

const ServerRole kServerRoles[] = {{"sysadmin", L"SUPERUSER", L"rolsuper"},
                                   {"securityadmin", L"CREATEROLE", L"rolcreaterole"},
                                   {"dbcreator", L"CREATEDB", L"rolcreatedb"}};

const ServerRole& FindServerRole(const _ConnectionPtr& connection, const std::string& name)
{
    if (!Pg(connection))
        NotAvailable("SQLite has no server roles.");
    for (const ServerRole& role : kServerRoles) {
        if (ado::SameSecurityName(win::Utf8ToWide(role.name), win::Utf8ToWide(name)))
            return role;
    }
    NotAvailable("The server role '" + name + "' is not available on PostgreSQL.");
}

// Takes away everything the database gave the role: its rights on the
// database, the schema and the tables, and its memberships.
void RevokeDatabaseRights(ado::Connection& c, const std::string& name)
{
    const std::wstring role = Ident(name);
    const std::wstring schema = ado::sql::QuoteIdentifier(CurrentSchema(c));
    c.Execute(L"REVOKE ALL ON DATABASE " + ado::sql::QuoteIdentifier(CurrentDatabase(c)) + L" FROM " + role);
    c.Execute(L"REVOKE ALL ON SCHEMA " + schema + L" FROM " + role);
    c.Execute(L"REVOKE ALL ON ALL TABLES IN SCHEMA " + schema + L" FROM " + role);
    c.Execute(L"REVOKE ALL ON ALL SEQUENCES IN SCHEMA " + schema + L" FROM " + role);
}

int Apply(const _ConnectionPtr& connection, std::int32_t groupKey, const std::string& roleName,
          std::int32_t permission, bool replace, std::string& error, std::set<std::int32_t>& visited)
{
    // A damaged tree that loops would otherwise never end the walk.
    if (!visited.insert(groupKey).second)
        return 0;
    std::vector<std::int32_t> children;
    const int result = Guarded(connection, error, "", [&] {
        ado::Connection& c = Open(connection);
        auto rs = c.Query(L"SELECT COUNT(*) AS Rows FROM GroupPermissions WHERE RoleName = ? AND GroupId = ?",
                          {Text(roleName), Int(groupKey)});
        if (IntOf(rs->GetValue(L"Rows")) > 0) {
            if (!replace && permission != -1)
                return 0;
            c.Execute(L"DELETE FROM GroupPermissions WHERE RoleName = ? AND GroupId = ?",
                      {Text(roleName), Int(groupKey)});
        }
        if (permission >= 0)
            c.Execute(L"INSERT INTO GroupPermissions (GroupId, Permission, RoleName) VALUES (?, ?, ?)",
                      {Int(groupKey), Int(permission), Text(roleName)});
        for (auto child =
                 c.Query(L"SELECT ChildKey FROM UBaseFoodGroupTree WHERE ParentKey = ?", {Int(groupKey)});
             !child->GetEndOfFile(); child->MoveNext())
            children.push_back(IntOf(child->GetValue(L"ChildKey")));
        return 2; // go on with the children
    });
    if (result != 2)
        return result;
    // The walk stops at the first child that fails; the caller's transaction
    // then undoes the whole change.
    for (std::int32_t child : children) {
        if (Apply(connection, child, roleName, permission, false, error, visited) != 0)
            return 1;
    }
    return 0;
}

QByteArray Hmac(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

std::string Verifier(const std::string& password)
{
    QByteArray salt(16, '\0');
    for (char& byte : salt)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return ScramSha256Verifier(password, salt.toStdString(), 4096);
}

} // namespace

std::string DatabaseUserRole()
{
    return UserRoleOverride().empty() ? std::string(kDatabaseUserRole) : UserRoleOverride();
}

bool IsValidSecurityName(const std::string& name)
{
    const QString text = QString::fromStdString(name);
    if (text.isEmpty() || text.size() > 60 || name.size() > 63 || text.toStdString() != name)
        return false;
    if (!(text[0].isLetter() || text[0] == u'_'))
        return false;
    for (const QChar c : text) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'-' || c == u'@'))
            return false;
    }
    return text.compare(u"public", Qt::CaseInsensitive) != 0 && !text.startsWith(u"pg_", Qt::CaseInsensitive);
}

std::string ScramSha256Verifier(const std::string& password, const std::string& salt, int iterations)
{
    // The server prepares a password by the rules of SASLprep before it
    // hashes one; normalisation form KC is the part of them that changes
    // printable text.
    const QByteArray prepared =
        QString::fromStdString(password).normalized(QString::NormalizationForm_KC).toUtf8();
    const QByteArray saltBytes = QByteArray::fromStdString(salt);
    const QByteArray salted =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, prepared, saltBytes, iterations, 32);
    const QByteArray storedKey =
        QCryptographicHash::hash(Hmac(salted, QByteArrayLiteral("Client Key")), QCryptographicHash::Sha256);
    const QByteArray serverKey = Hmac(salted, QByteArrayLiteral("Server Key"));
    return "SCRAM-SHA-256$" + std::to_string(iterations) + ":" + saltBytes.toBase64().toStdString() + "$" +
           storedKey.toBase64().toStdString() + ":" + serverKey.toBase64().toStdString();
}

int DetachDatabaseFromServer(_ConnectionPtr connection, const std::string&, std::string& error)
{
    return Guarded(connection, error, "", [&]() -> int {
        NotAvailable("Detaching a database is not available: the server keeps its databases (use pg_dump, "
                     "or copy the SQLite file).");
    });
}

int AttachSingleFileDatabase(_ConnectionPtr connection, const std::string&, const std::string&,
                             std::string& error)
{
    return Guarded(connection, error, "", [&]() -> int {
        NotAvailable("Attaching a database file is not available: the server keeps its databases (use "
                     "pg_restore, or open the SQLite file).");
    });
}

int LoadDatabaseNames(_ConnectionPtr connection, std::vector<std::string>& names, std::string& error)
{
    return Guarded(connection, error, "", [&] {
        ado::Connection& c = Open(connection);
        if (c.GetProvider() == Provider::PostgreSQL) {
            for (auto rs = c.Query(L"SELECT CAST(datname AS TEXT) AS Name FROM pg_database "
                                   L"WHERE NOT datistemplate ORDER BY datname");
                 !rs->GetEndOfFile(); rs->MoveNext())
                names.push_back(TextOf(rs->GetValue(L"Name")));
        } else {
            for (auto rs = c.Query(L"PRAGMA database_list"); !rs->GetEndOfFile(); rs->MoveNext())
                names.push_back(TextOf(rs->GetValue(L"file")));
        }
        return 0;
    });
}

int LoadDatabaseUsers(_ConnectionPtr connection, UserMap& users, std::string& error)
{
    users.clear();
    return Guarded(connection, error, "", [&] {
        ado::Connection& c = Open(connection);
        for (auto rs = c.Query(DatabaseUsersQuery(Pg(connection), false)); !rs->GetEndOfFile();
             rs->MoveNext()) {
            CDatabaseUserInfo info;
            info.Name = TextOf(rs->GetValue(L"Name"));
            info.Uid = IntOf(rs->GetValue(L"Uid"));
            // Logins made here are the server's own logins; an operating-
            // system account logs in under a login of its name.
            info.IsSQLUser = true;
            if (info.Uid != -1 && !ado::SameSecurityName(win::Utf8ToWide(info.Name), L"dbo"))
                users[info.Uid] = info;
        }
        return 0;
    });
}

int IsSQLLogin(_ConnectionPtr connection, const std::string& userName, std::string& error)
{
    bool answered = false;
    const int result = Guarded(connection, error, "", [&] {
        ado::Connection& c = Open(connection);
        auto rs = c.Query(DatabaseUsersQuery(Pg(connection), true), {Text(userName)});
        long count = 0;
        for (; !rs->GetEndOfFile(); rs->MoveNext())
            ++count;
        answered = true;
        return count == 1 ? 1 : 0;
    });
    // A failure answers no.
    return answered ? result : 0;
}

int LoadDatabaseRoles(_ConnectionPtr connection, RoleMap& roles, std::string& error)
{
    roles.clear();
    return Guarded(connection, error, "", [&] {
        ado::Connection& c = Open(connection);
        auto rs = Pg(connection) ? c.Query(L"SELECT CAST(CAST(oid AS BIGINT) AS INTEGER) AS Uid, "
                                           L"CAST(rolname AS TEXT) AS Name FROM pg_roles "
                                           L"WHERE NOT rolcanlogin AND rolname NOT LIKE 'pg\\_%' ORDER BY 1")
                                 : c.Query(L"SELECT CAST(rowid AS INTEGER) AS Uid, RoleName AS Name FROM "
                                           L"SecurityRole ORDER BY 1");
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            const std::int32_t uid = IntOf(rs->GetValue(L"Uid"));
            const Variant name = rs->GetValue(L"Name");
            const std::string trimmed = name.Type() == ado::VT_BSTR ? Trimmed(name.String()) : std::string();
            if (uid >= 0 && !trimmed.empty())
                roles[uid] = trimmed;
        }
        return 0;
    });
}

namespace {

// A login, with a password verifier or none (an operating-system account).
int CreateLogin(const _ConnectionPtr& connection, const std::string& userName, const std::string* password,
                std::string& error, const char* marker, const char* unknownText)
{
    return Guarded(
        connection, error, marker,
        [&] {
            ado::Connection& c = Open(connection);
            RefuseTakenName(c, userName, "The login");
            if (c.GetProvider() == Provider::PostgreSQL) {
                std::wstring statement = L"CREATE ROLE " + Ident(userName) + L" LOGIN";
                if (password != nullptr)
                    statement += L" PASSWORD '" + win::Utf8ToWide(Verifier(*password)) + L"'";
                c.Execute(statement);
                return 0;
            }
            RequireAdministratorOnSqlite(connection);
            c.Execute(L"INSERT INTO SecurityUser (UserName, IsLogin, IsOwner) VALUES (?, ?, ?)",
                      {Text(userName), Variant::FromBool(false), Variant::FromBool(false)});
            return 0;
        },
        unknownText);
}

} // namespace

int GrantUserLogin(_ConnectionPtr connection, const std::string& userName, std::string& error)
{
    if (userName.empty() || !IsValidSecurityName(userName))
        return RefuseName(error, "GrantUserLogin", "user name", userName);
    return CreateLogin(connection, userName, nullptr, error, " GrantUserLogin ", "unknown error. ");
}

int AddSQLLogin(_ConnectionPtr connection, const std::string& userName, const std::string& password,
                std::string& error)
{
    if (userName.empty() || !IsValidSecurityName(userName))
        return RefuseName(error, "AddSQLLogin", "user name", userName);
    if (password.empty())
        return Refuse(error, "AddSQLLogin: password is empty");
    return CreateLogin(connection, userName, &password, error, " AddSQLLogin ", "unknown error. ");
}

bool LogsInWith(const _ConnectionPtr& connection, const std::string& password)
{
    if (connection == nullptr)
        return false;
    try {
        const ado::ConnectionString parsed = ado::ConnectionString::Parse(connection->GetConnectionString());
        std::vector<std::pair<std::wstring, std::wstring>> parts;
        for (const auto& [key, value] : parsed.Values()) {
            if (key != L"password")
                parts.emplace_back(key, value);
        }
        parts.emplace_back(L"password", win::Utf8ToWide(password));
        _ConnectionPtr trial = ado::Connection::Create();
        trial->Open(ado::ConnectionString::Compose(parts));
        trial->Close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int SetSQLLoginPassword(_ConnectionPtr connection, const std::string& loginName, const std::string&,
                        const std::string& newPassword, std::string& error)
{
    if (loginName.empty() || !IsValidSecurityName(loginName))
        return RefuseName(error, "SetSQLLoginPassword", "user name", loginName);
    return Guarded(
        connection, error, " SetSQLLoginPassword ",
        [&] {
            ado::Connection& c = Open(connection);
            if (c.GetProvider() != Provider::PostgreSQL) {
                // SQLite keeps no passwords: whoever can open the file is in.
                if (!SqliteUserExists(c, loginName))
                    throw Refusal("There is no login '" + loginName + "'.");
                return 0;
            }
            c.Execute(L"ALTER ROLE " + Ident(loginName) + L" PASSWORD " +
                      (newPassword.empty() ? std::wstring(L"NULL")
                                           : L"'" + win::Utf8ToWide(Verifier(newPassword)) + L"'"));
            return 0;
        },
        "unknown error. ");
}

int GrantUserAccess(_ConnectionPtr connection, const std::string& userName, std::string& error)
{
    if (userName.empty() || !IsValidSecurityName(userName))
        return RefuseName(error, "GrantUserAccess", "user name", userName);
    return Guarded(
        connection, error, " GrantUserAccess ",
        [&] {
            ado::Connection& c = Open(connection);
            if (c.GetProvider() == Provider::PostgreSQL) {
                c.Execute(L"GRANT CONNECT ON DATABASE " + ado::sql::QuoteIdentifier(CurrentDatabase(c)) +
                          L" TO " + Ident(userName));
                return 0;
            }
            RequireAdministratorOnSqlite(connection);
            if (!SqliteUserExists(c, userName))
                throw Refusal("There is no login '" + userName + "'.");
            c.Execute(L"UPDATE SecurityUser SET IsLogin = ? WHERE UserName = ?",
                      {Variant::FromBool(true), Text(userName)});
            return 0;
        },
        "unknown error. ");
}

namespace {

int ChangeMembership(const _ConnectionPtr& connection, const std::string& memberName,
                     const std::string& roleName, bool add, std::string& error, const char* function)
{
    const std::string marker = std::string(" ") + function + " ";
    if (!IsValidSecurityName(memberName))
        return RefuseName(error, function, "member name", memberName);
    if (!IsValidSecurityName(roleName))
        return RefuseName(error, function, "role name", roleName);
    return Guarded(connection, error, marker.c_str(), [&] {
        ado::Connection& c = Open(connection);
        if (c.GetProvider() == Provider::PostgreSQL) {
            c.Execute(add ? L"GRANT " + Ident(roleName) + L" TO " + Ident(memberName)
                          : L"REVOKE " + Ident(roleName) + L" FROM " + Ident(memberName));
            return 0;
        }
        RequireAdministratorOnSqlite(connection);
        if (add) {
            if (!RoleExists(c, roleName))
                throw Refusal("There is no role '" + roleName + "'.");
            if (!SqliteUserExists(c, memberName))
                throw Refusal("There is no user '" + memberName + "'.");
            c.Execute(L"DELETE FROM SecurityRoleMember WHERE RoleName = ? AND UserName = ?",
                      {Text(roleName), Text(memberName)});
            c.Execute(L"INSERT INTO SecurityRoleMember (RoleName, UserName) VALUES (?, ?)",
                      {Text(roleName), Text(memberName)});
        } else {
            c.Execute(L"DELETE FROM SecurityRoleMember WHERE RoleName = ? AND UserName = ?",
                      {Text(roleName), Text(memberName)});
        }
        return 0;
    });
}

int ChangeServerRole(const _ConnectionPtr& connection, const std::string& loginName,
                     const std::string& serverRoleName, bool add, std::string& error, const char* function)
{
    const std::string marker = std::string(" ") + function + " ";
    if (!IsValidSecurityName(loginName))
        return RefuseName(error, function, "login name", loginName);
    return Guarded(connection, error, marker.c_str(), [&] {
        const ServerRole& role = FindServerRole(connection, serverRoleName);
        Open(connection)
            .Execute(L"ALTER ROLE " + Ident(loginName) + L" " + (add ? L"" : L"NO") + role.attribute);
        return 0;
    });
}

} // namespace

int AddUserToRole(_ConnectionPtr connection, const std::string& memberName, const std::string& roleName,
                  std::string& error)
{
    return ChangeMembership(connection, memberName, roleName, true, error, "AddUserToRole");
}

int RemoveUserFromRole(_ConnectionPtr connection, const std::string& memberName, const std::string& roleName,
                       std::string& error)
{
    return ChangeMembership(connection, memberName, roleName, false, error, "RemoveUserFromRole");
}

int AddUserToServerRole(_ConnectionPtr connection, const std::string& loginName,
                        const std::string& serverRoleName, std::string& error)
{
    return ChangeServerRole(connection, loginName, serverRoleName, true, error, "AddUserToServerRole");
}

int RemoveUserFromServerRole(_ConnectionPtr connection, const std::string& loginName,
                             const std::string& serverRoleName, std::string& error)
{
    return ChangeServerRole(connection, loginName, serverRoleName, false, error, "RemoveUserFromServerRole");
}

int EnsureDatabaseUserRole(_ConnectionPtr connection, std::string& error)
{
    return Guarded(connection, error, " EnsureDatabaseUserRole ", [&] {
        ado::Connection& c = Open(connection);
        const std::string name = DatabaseUserRole();
        if (c.GetProvider() != Provider::PostgreSQL) {
            if (!RoleExists(c, name)) {
                RequireAdministratorOnSqlite(connection);
                c.Execute(L"INSERT INTO SecurityRole (RoleName) VALUES (?)", {Text(name)});
            }
            return 0;
        }
        const std::wstring role = Ident(name);
        if (!RoleExists(c, name))
            c.Execute(L"CREATE ROLE " + role + L" NOLOGIN");
        const std::wstring schema = ado::sql::QuoteIdentifier(CurrentSchema(c));
        // The role is one for the whole server, its members the users of
        // every database of the program: connecting is granted to each user
        // by database (GrantUserAccess), never to the role, so that a user
        // reaches only the databases made for them.
        c.Execute(L"REVOKE CONNECT ON DATABASE " + ado::sql::QuoteIdentifier(CurrentDatabase(c)) + L" FROM " +
                  role);
        c.Execute(L"GRANT USAGE ON SCHEMA " + schema + L" TO " + role);
        c.Execute(L"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + schema + L" TO " + role);
        c.Execute(L"GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA " + schema + L" TO " + role);
        return 0;
    });
}

int CreateSQLUserLogin(_ConnectionPtr connection, const std::string& userName, const std::string& password,
                       std::string& error)
{
    if (userName.empty() || !IsValidSecurityName(userName))
        return RefuseName(error, "CreateSQLUserLogin", "user name", userName);
    if (password.empty())
        return Refuse(error, "CreateSQLUserLogin: password is empty");
    if (const int result = AddSQLLogin(connection, userName, password, error); result != 0)
        return result;
    if (const int result = GrantUserAccess(connection, userName, error); result != 0)
        return result;
    if (const int result = EnsureDatabaseUserRole(connection, error); result != 0)
        return result;
    return AddUserToRole(connection, userName, DatabaseUserRole(), error);
}

int GrantNTUserAccess(_ConnectionPtr connection, const std::string& userName, std::string& error)
{
    if (userName.empty() || !IsValidSecurityName(userName))
        return RefuseName(error, "GrantNTUserAccess", "user name", userName);
    if (const int result = GrantUserLogin(connection, userName, error); result != 0)
        return result;
    if (const int result = GrantUserAccess(connection, userName, error); result != 0)
        return result;
    if (const int result = EnsureDatabaseUserRole(connection, error); result != 0)
        return result;
    return AddUserToRole(connection, userName, DatabaseUserRole(), error);
}

int RevokeUserAccess(_ConnectionPtr connection, const std::string& userName, std::string& error)
{
    if (!IsValidSecurityName(userName))
        return RefuseName(error, "RevokeUserAccess", "user name", userName);
    const int removed = Guarded(connection, error, " RevokeUserAccess ", [&] {
        ado::Connection& c = Open(connection);
        std::string ignored;
        if (IsSQLLogin(connection, userName, ignored) != 1)
            throw Refusal("'" + userName + "' is not a user of this database.");
        if (c.GetProvider() != Provider::PostgreSQL) {
            RequireAdministratorOnSqlite(connection);
            c.Execute(L"DELETE FROM SecurityRoleMember WHERE UserName = ?", {Text(userName)});
            c.Execute(L"DELETE FROM SecurityUser WHERE UserName = ?", {Text(userName)});
            return 0;
        }
        // The user's memberships and rights first: without them the login
        // can neither connect nor read, even where dropping it fails below.
        std::vector<std::wstring> memberships;
        for (auto rs = c.Query(L"SELECT CAST(g.rolname AS TEXT) AS RoleName FROM pg_auth_members m "
                               L"JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles u ON u.oid = m.member "
                               L"WHERE u.rolname = ?",
                               {Text(userName)});
             !rs->GetEndOfFile(); rs->MoveNext())
            memberships.push_back(rs->GetValue(L"RoleName").String());
        for (const std::wstring& role : memberships)
            c.Execute(L"REVOKE " + ado::sql::QuoteIdentifier(role) + L" FROM " + Ident(userName));
        RevokeDatabaseRights(c, userName);
        return 0;
    });
    if (removed != 0)
        return removed;
    if (Pg(connection)) {
        // The login itself; a login that still holds rights elsewhere on the
        // server stays, without any right here.
        try {
            Open(connection).Execute(L"DROP ROLE " + Ident(userName));
        } catch (...) {
            connection->GetErrors().Clear();
        }
    }
    return 0;
}

int LoadCurrentUserRoles(_ConnectionPtr connection, std::vector<std::string>& roles, std::string& error)
{
    roles.clear();
    return Guarded(connection, error, "", [&] {
        ado::Connection& c = Open(connection);
        const ado::SecurityProvider& provider = ado::GetSecurityProvider(c);
        const std::vector<std::wstring> all = provider.DatabaseRoles(c);
        if (provider.IsDatabaseOwner(c)) {
            for (const std::wstring& role : all)
                roles.push_back(Trimmed(role));
            return 0;
        }
        for (const std::wstring& role : provider.UserRoles(c, provider.CurrentUser(c))) {
            if (std::any_of(all.begin(), all.end(),
                            [&](const std::wstring& r) { return ado::SameSecurityName(r, role); }))
                roles.push_back(Trimmed(role));
        }
        return 0;
    });
}

int LoadUserRoles(_ConnectionPtr connection, std::vector<std::string>& roles, const std::string& userName,
                  std::string& error)
{
    return CPersist::LoadUserRoles(connection, roles, userName, error);
}

int LoadServerRoleMembers(_ConnectionPtr connection, std::vector<std::string>& members,
                          const std::string& serverRoleName, std::string& error)
{
    members.clear();
    return Guarded(connection, error, "", [&] {
        const ServerRole& role = FindServerRole(connection, serverRoleName);
        for (auto rs = Open(connection)
                           .Query(L"SELECT CAST(rolname AS TEXT) AS MemberName FROM pg_roles WHERE " +
                                  std::wstring(role.column) + L" ORDER BY rolname");
             !rs->GetEndOfFile(); rs->MoveNext())
            members.push_back(Trimmed(rs->GetValue(L"MemberName").String()));
        return 0;
    });
}

int DeleteRole(_ConnectionPtr connection, const std::string& roleName, std::string& error)
{
    if (!IsValidSecurityName(roleName))
        return RefuseName(error, "DeleteRole", "role name", roleName);
    // Every user's rights to the tables come with that role.
    if (ado::SameSecurityName(win::Utf8ToWide(roleName), win::Utf8ToWide(DatabaseUserRole())))
        return Refuse(error, "DeleteRole: the role every user gets cannot be deleted");
    return Guarded(connection, error, "", [&] {
        ado::Connection& c = Open(connection);
        RequireAdministrator(connection);
        if (c.GetProvider() == Provider::PostgreSQL) {
            std::vector<std::wstring> members;
            for (auto rs = c.Query(L"SELECT CAST(u.rolname AS TEXT) AS MemberName FROM pg_auth_members m "
                                   L"JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles u ON u.oid = m.member "
                                   L"WHERE g.rolname = ?",
                                   {Text(roleName)});
                 !rs->GetEndOfFile(); rs->MoveNext())
                members.push_back(rs->GetValue(L"MemberName").String());
            for (const std::wstring& member : members)
                c.Execute(L"REVOKE " + Ident(roleName) + L" FROM " + ado::sql::QuoteIdentifier(member));
            RevokeDatabaseRights(c, roleName);
            c.Execute(L"DROP ROLE " + Ident(roleName));
        } else {
            c.Execute(L"DELETE FROM SecurityRoleMember WHERE RoleName = ?", {Text(roleName)});
            c.Execute(L"DELETE FROM SecurityRole WHERE RoleName = ?", {Text(roleName)});
        }
        c.Execute(L"DELETE FROM GroupPermissions WHERE RoleName = ?", {Text(roleName)});
        c.Execute(L"DELETE FROM DefaultSecurityGroup WHERE RoleName = ?", {Text(roleName)});
        return 0;
    });
}

int AddRole(_ConnectionPtr connection, const std::string& roleName, std::string& error)
{
    if (!IsValidSecurityName(roleName))
        return RefuseName(error, "AddRole", "role name", roleName);
    return Guarded(connection, error, "", [&] {
        ado::Connection& c = Open(connection);
        RefuseTakenName(c, roleName, "The role");
        if (c.GetProvider() == Provider::PostgreSQL) {
            c.Execute(L"CREATE ROLE " + Ident(roleName) + L" NOLOGIN");
            return 0;
        }
        RequireAdministratorOnSqlite(connection);
        c.Execute(L"INSERT INTO SecurityRole (RoleName) VALUES (?)", {Text(roleName)});
        return 0;
    });
}

int LoadRolePermissions(_ConnectionPtr connection, const std::string& roleName,
                        std::map<std::int32_t, std::int32_t>& permissions, std::string& error)
{
    return Guarded(connection, error, "", [&] {
        auto rs = Open(connection)
                      .Query(L"SELECT GroupId, Permission FROM GroupPermissions WHERE RoleName = ?",
                             {Text(roleName)});
        permissions.clear();
        for (; !rs->GetEndOfFile(); rs->MoveNext())
            permissions[IntOf(rs->GetValue(L"GroupId"))] = IntOf(rs->GetValue(L"Permission"));
        return 0;
    });
}

int SetGroupPermission(_ConnectionPtr connection, std::int32_t groupKey, const std::string& roleName,
                       std::int32_t permission, std::string& error)
{
    const int checked = Guarded(connection, error, "", [&] {
        RequireAdministrator(connection);
        return 0;
    });
    if (checked != 0)
        return checked;
    // One change of rights, whole or not at all.
    try {
        Open(connection).BeginTrans();
    } catch (...) {
        CPersist::detail::AppendFailure(error);
        return 1;
    }
    const int result = ApplyGroupPermission(connection, groupKey, roleName, permission, true, error);
    try {
        if (result == 0)
            connection->CommitTrans();
        else
            connection->RollbackTrans();
    } catch (...) {
        CPersist::detail::AppendFailure(error);
        return 1;
    }
    return result;
}

int ApplyGroupPermission(_ConnectionPtr connection, std::int32_t groupKey, const std::string& roleName,
                         std::int32_t permission, bool replace, std::string& error)
{
    std::set<std::int32_t> visited;
    return Apply(connection, groupKey, roleName, permission, replace, error, visited);
}

int LoadSecurityEnabled(_ConnectionPtr connection, bool& enabled, bool& rowFound, std::string& error)
{
    enabled = false;
    rowFound = false;
    const int result = Guarded(connection, error, "", [&] {
        auto rs = Open(connection).Query(L"SELECT IsEnabled FROM USecurity ORDER BY RowId");
        if (rs->GetEndOfFile()) {
            error += TraceADOErrors(connection);
            return 1;
        }
        rowFound = true;
        enabled = FlagOf(rs->GetValue(L"IsEnabled"));
        return 0;
    });
    if (result != 0) {
        enabled = false;
        rowFound = false;
    }
    return result;
}

int LoadSecuritySettings(_ConnectionPtr connection, bool& enabled, std::int32_t& defaultAccessLevel,
                         std::string& error)
{
    return Guarded(connection, error, "", [&] {
        auto rs =
            Open(connection).Query(L"SELECT IsEnabled, DefaultAccessLevel FROM USecurity ORDER BY RowId");
        if (rs->GetEndOfFile()) {
            error += TraceADOErrors(connection);
            return 1;
        }
        enabled = FlagOf(rs->GetValue(L"IsEnabled"));
        defaultAccessLevel = static_cast<std::int16_t>(IntOf(rs->GetValue(L"DefaultAccessLevel")));
        return 0;
    });
}

namespace {

int SaveSetting(const _ConnectionPtr& connection, const wchar_t* column, const Variant& value,
                std::string& error)
{
    return Guarded(
        connection, error, "",
        [&] {
            ado::Connection& c = Open(connection);
            RequireAdministrator(connection);
            const long changed = c.Execute(std::wstring(L"UPDATE USecurity SET ") + column +
                                               L" = ? WHERE RowId = (SELECT MIN(RowId) FROM USecurity)",
                                           {value});
            return changed > 0 ? 0 : 1;
        },
        "Unknown error. ", false);
}

} // namespace

int SaveDefaultAccessLevel(_ConnectionPtr connection, std::int16_t accessLevel, std::string& error)
{
    return SaveSetting(connection, L"DefaultAccessLevel", Variant::FromI2(accessLevel), error);
}

int SaveSecurityEnabled(_ConnectionPtr connection, bool& enabled, std::string& error)
{
    return SaveSetting(connection, L"IsEnabled", Variant::FromBool(enabled), error);
}

namespace testing {

void SetDatabaseUserRole(const std::string& role)
{
    UserRoleOverride() = role;
}

} // namespace testing

} // namespace dbadmin
