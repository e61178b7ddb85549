// Procedures of the item routines: duplicate checks, record locks, item
// usage and owner ids.

#include "foundation/dataaccess/Connections.h"
#include "foundation/persist/DatabaseProcedures.h"
#include "foundation/types/RandomKey.h"
#include "platform/ado/Ado.h"
#include "platform/ado/ConnectionState.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WorkstationIdentity.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace CPersist {

namespace {

using ado::ProcedureCall;
using ado::ProcedureDefinition;
using ado::ProcedureParameter;
using ado::Variant;

constexpr std::size_t kMaxOwnerNameLength = 100; // characters, as OwnerLookup.OwnerFullName

Variant Int(long v)
{
    return Variant::FromI4(static_cast<std::int32_t>(v));
}

ProcedureParameter In(const wchar_t* name, ado::DataTypeEnum type, std::optional<Variant> fallback = {})
{
    return ProcedureParameter{name, type, ado::adParamInput, std::move(fallback)};
}

ProcedureParameter Out(const wchar_t* name, ado::DataTypeEnum type)
{
    return ProcedureParameter{name, type, ado::adParamOutput, std::nullopt};
}

// A value of a row, with NULL (and a missing row) read as the fallback.
Variant ValueOr(const _RecordsetPtr& rs, const wchar_t* column, Variant fallback)
{
    if (rs->GetEndOfFile())
        return fallback;
    Variant v = rs->GetValue(column);
    return v.IsEmptyOrNull() ? fallback : v;
}

// A supplier or product key as the items store "none" in several ways:
// NULL, 0 and negative keys all mean no supplier or product.
long KeyOrNone(const ProcedureCall& call, const wchar_t* name)
{
    const long key = call.InLong(name, 0);
    return key < 0 ? 0 : key;
}

// The same reading of a stored supplier or product key, in SQL.
std::wstring KeyOrNoneSql(const std::wstring& column)
{
    return L"CASE WHEN " + column + L" > 0 THEN " + column + L" ELSE 0 END";
}

// Describes an existing item through the output parameters, or sets
// "@intPK" to -1 when there is none.
void DescribeItem(ProcedureCall& call, const _RecordsetPtr& rs, bool withName)
{
    if (rs->GetEndOfFile()) {
        call.SetOut(L"@intPK", Int(-1));
        call.SetOut(L"@intUC", Int(-1));
        call.SetOut(L"@intType", Variant::FromI2(-1));
        call.SetOut(L"@dtCreate", Variant::Null());
        call.SetOut(L"@dtMod", Variant::Null());
        if (withName)
            call.SetOut(L"@strName", Variant::FromString(L""));
        return;
    }
    call.SetOut(L"@intPK", rs->GetValue(L"PrimaryKey"));
    call.SetOut(L"@intUC", ValueOr(rs, L"UlvoCode", Int(-1)));
    call.SetOut(L"@intType", ValueOr(rs, L"Type", Variant::FromI2(-1)));
    call.SetOut(L"@dtCreate", rs->GetValue(L"CreateDate"));
    call.SetOut(L"@dtMod", rs->GetValue(L"ModifyDate"));
    if (withName)
        call.SetOut(L"@strName", ValueOr(rs, L"Description", Variant::FromString(L"")));
}

const wchar_t* const kItemColumns = L"SELECT PrimaryKey, UlvoCode, Type, CreateDate, ModifyDate, Description "
                                    L"FROM BaseFoodName ";

// An item of any kind with the name (letter case aside) under the same
// supplier and product; the lowest key when several share it.
// A name check inside a transaction (a save or an import storing a new item)
// holds the name against other writers until the transaction ends, before it
// looks: of two writers storing one new name at once, the second waits and
// then finds the first's item, rather than both finding none and storing it
// twice. On a database server an advisory lock on the folded name's hash (a
// rare collision of two names only makes one wait for the other); SQLite's
// transactions hold the whole database for writing from their start.
_RecordsetPtr DupeNameCheck(ProcedureCall& call)
{
    const std::wstring name = call.InString(L"@strName");
    if (call.GetConnection().GetProvider() == ado::Provider::PostgreSQL &&
        ado::IsInTransaction(call.GetConnection()))
        call.GetConnection().Execute(
            L"SELECT pg_advisory_xact_lock(hashtext('BaseFoodName.Description'), hashtext(LOWER(?)))",
            {Variant::FromString(name)});
    _RecordsetPtr rs = call.GetConnection().Query(
        std::wstring(kItemColumns) + L"WHERE " +
            ado::sql::FoldedEquals(L"BaseFoodName", L"Description", call.GetConnection().GetProvider()) +
            L" AND " + KeyOrNoneSql(L"SupplierKey") + L" = ? AND " + KeyOrNoneSql(L"ProductKey") +
            L" = ? ORDER BY PrimaryKey LIMIT 1",
        {Variant::FromString(name), Int(KeyOrNone(call, L"@iSupp")), Int(KeyOrNone(call, L"@iPC"))});
    DescribeItem(call, rs, false);
    return nullptr;
}

_RecordsetPtr DupePKCheck(ProcedureCall& call)
{
    _RecordsetPtr rs = call.GetConnection().Query(std::wstring(kItemColumns) + L"WHERE PrimaryKey = ?",
                                                  {Int(call.InLong(L"@iPK", -1))});
    DescribeItem(call, rs, true);
    return nullptr;
}

// The items that hold a used item among their own: recipes by their items,
// labels by the foods they show, persons by the meals of their diet logs.
// usedKey makes the condition on a used item's key column; its parameters
// are bound once per kind of user. The excluded key is never listed.
_RecordsetPtr ItemsUsing(ProcedureCall& call, const std::function<std::wstring(const wchar_t*)>& usedKey,
                         const std::vector<Variant>& usedKeyParams, long excludedKey)
{
    const std::wstring sql =
        L"SELECT PrimaryKey, Name, Type FROM vw_BaseFoodSearch WHERE PrimaryKey IN ("
        L"SELECT RecipeKey FROM RecipeItem WHERE " +
        usedKey(L"ItemKey") + L" UNION SELECT LabelKey FROM LabelItem WHERE " + usedKey(L"BaseFoodKey") +
        L" UNION SELECT d.DietLogKey FROM DietLogItem d JOIN IntakeItem i ON i.IntakeKey = d.IntakeKey "
        L"JOIN MealItem m ON m.MealKey = i.MealKey WHERE " +
        usedKey(L"m.ItemKey") + L") AND PrimaryKey <> ? ORDER BY Name, PrimaryKey";
    std::vector<Variant> params;
    for (int kind = 0; kind < 3; ++kind)
        params.insert(params.end(), usedKeyParams.begin(), usedKeyParams.end());
    params.push_back(Int(excludedKey));
    return call.GetConnection().Query(sql, params);
}

_RecordsetPtr ItemsUsedByKey(ProcedureCall& call)
{
    const long key = call.InLong(L"@iPKID", -1);
    return ItemsUsing(
        call, [](const wchar_t* column) { return std::wstring(column) + L" = ?"; }, {Int(key)}, key);
}

// The items that use an item whose name holds every given word (letter case
// aside, wildcards taken literally). Without any word nothing matches.
_RecordsetPtr ItemsUsedByText(ProcedureCall& call)
{
    std::wstring names;
    std::vector<Variant> params;
    for (const wchar_t* criterion : {L"@strCrit1", L"@strCrit2", L"@strCrit3", L"@strCrit4"}) {
        const std::wstring word = call.InString(criterion);
        if (word.empty())
            continue;
        names += L" AND " + ado::sql::LikeInsensitive(L"Description", call.GetConnection().GetProvider());
        params.push_back(Variant::FromString(ado::sql::ContainsPattern(word)));
    }
    if (params.empty())
        names = L" AND 1 = 0";
    return ItemsUsing(
        call,
        [&](const wchar_t* column) {
            return std::wstring(column) + L" IN (SELECT PrimaryKey FROM BaseFoodName WHERE 1 = 1" + names +
                   L")";
        },
        params, -1);
}

Variant TextOrNull(const std::wstring& text)
{
    return text.empty() ? Variant::Null() : Variant::FromString(text);
}

std::wstring TextOf(const Variant& v)
{
    return v.Type() == ado::VT_BSTR ? v.String() : std::wstring();
}

// On a database server, the session of the connection a statement runs on
// as lock rows name it: its backend's process id and start (in UTC, to the
// microsecond, so that a later session given the same id is another one).
const wchar_t* const kOwnServerPid = L"pg_backend_pid()";
const wchar_t* const kOwnServerStart =
    L"(SELECT to_char(backend_start AT TIME ZONE 'UTC', 'YYYYMMDDHH24MISSUS') FROM pg_stat_activity "
    L"WHERE pid = pg_backend_pid())";

// A lock row as read back: its holder.
struct LockRow
{
    std::wstring user;
    Variant session; // NULL: a lock without a run
    std::wstring login;
    std::wstring workstation;
    Variant serverPid; // NULL: a lock that names no server session
    Variant serverStart;
};

// Whether the holder of a lock has ended. A run of this workstation is asked
// (whatever the database): its process says, also while it connects to the
// server anew. Otherwise, on a database server, its server session says. A
// session whose start this login may not see (another login's, to a login
// without the right to read every session) stands while its process id does.
bool HolderEnded(ado::Connection& c, bool serverSessions, const LockRow& row)
{
    if (row.session.Type() == ado::VT_BSTR)
        if (const std::optional<bool> alive = win::IsProgramRunAlive(win::WideToUtf8(row.session.String())))
            return !*alive;
    if (!serverSessions || row.serverPid.IsEmptyOrNull())
        return false;
    const Variant start = row.serverStart.IsEmptyOrNull() ? Variant::FromString(L"") : row.serverStart;
    _RecordsetPtr live =
        c.Query(L"SELECT pid FROM pg_stat_activity WHERE pid = ? AND (backend_start IS NULL OR "
                L"to_char(backend_start AT TIME ZONE 'UTC', 'YYYYMMDDHH24MISSUS') = ?)",
                {row.serverPid, start});
    return live->GetEndOfFile();
}

// The lock row of the key, with the columns the database has.
std::optional<LockRow> ReadLockRow(ado::Connection& c, long key, bool named, bool serverSessions)
{
    _RecordsetPtr rs = c.Query(
        std::wstring(L"SELECT UserName, Workstation") + (named ? L", SessionId, LoginName" : L"") +
            (serverSessions ? L", ServerPid, ServerStart" : L"") + L" FROM Locking WHERE PrimaryKey = ?",
        {Int(key)});
    if (rs->GetEndOfFile())
        return std::nullopt;
    LockRow row;
    row.user = TextOf(rs->GetValue(L"UserName"));
    row.workstation = TextOf(rs->GetValue(L"Workstation"));
    if (named) {
        row.session = rs->GetValue(L"SessionId");
        row.login = TextOf(rs->GetValue(L"LoginName"));
    }
    if (serverSessions) {
        row.serverPid = rs->GetValue(L"ServerPid");
        row.serverStart = rs->GetValue(L"ServerStart");
    }
    return row;
}

// Frees the lock row when its holder has ended, only as it was read (another
// user may have freed it and taken it meanwhile). Nothing when the holder
// lives; otherwise the holder freed (its login, or its user), or empty when
// another user freed the row first.
std::optional<std::wstring> FreeIfEnded(ado::Connection& c, long key, const LockRow& row, bool named,
                                        bool serverSessions)
{
    if (!HolderEnded(c, serverSessions, row))
        return std::nullopt;
    std::wstring same = L"DELETE FROM Locking WHERE PrimaryKey = ? AND UserName = ?";
    std::vector<Variant> params{Int(key), Variant::FromString(row.user)};
    const auto match = [&](const wchar_t* column, const Variant& value) {
        same += std::wstring(L" AND ") + column + (value.IsEmptyOrNull() ? L" IS NULL" : L" = ?");
        if (!value.IsEmptyOrNull())
            params.push_back(value);
    };
    if (named)
        match(L"SessionId", row.session);
    if (serverSessions)
        match(L"ServerPid", row.serverPid);
    if (c.Execute(same, params) == 0)
        return std::wstring();
    return std::wstring(row.login.empty() ? row.user : row.login);
}

// A look at an item's lock frees it first when its holder has ended, as a
// take would: @freed names that holder, empty when nothing was freed.
_RecordsetPtr FreeEndedLock(ProcedureCall& call)
{
    ado::Connection& c = call.GetConnection();
    const long key = call.InLong(L"@pkid", -1);
    const daxLayer::LockColumns columns = daxLayer::LockColumnsOf(c);
    const bool named = columns != daxLayer::LockColumns::UserOnly;
    const bool serverSessions =
        columns == daxLayer::LockColumns::ServerSession && c.GetProvider() == ado::Provider::PostgreSQL;
    std::wstring freed;
    if (const std::optional<LockRow> row = ReadLockRow(c, key, named, serverSessions))
        freed = FreeIfEnded(c, key, *row, named, serverSessions).value_or(std::wstring());
    call.SetOut(L"@freed", Variant::FromString(freed));
    return nullptr;
}

// Record locks. The key of Locking is the item key, so of two takes of one
// item only one insert can succeed, whichever connection or program makes
// it; the other reads the holder. A lock row names its user, the workstation
// it was taken on and the run of the program that holds it (@session, see
// win::GetProgramRunId): only that run releases it, and a start-up (@pkid -1)
// frees the locks of the runs of its workstation that have ended. On a
// database server the row also names the holder's server session, which the
// server ends with the copy however it ends. A take that meets the lock of a
// holder that has ended frees it and takes the item; @freed then names the
// holder that ended (its login, or its user), for the requester to say so; a
// start-up's release names so what it freed, its items in @freedItems. A
// request without a run, and a lock row without one, stand for the user on
// the workstation, as locks were kept before runs were named.
_RecordsetPtr LockedRecords(ProcedureCall& call)
{
    ado::Connection& c = call.GetConnection();
    const long key = call.InLong(L"@pkid", -1);
    const std::wstring user = call.InString(L"@userName");
    const bool take = call.InLong(L"@bAdd", 0) != 0;
    if (user.find_first_not_of(L" \t\r\n") == std::wstring::npos)
        throw std::invalid_argument("a record lock needs the name of the user who takes or releases it");
    // A database made before the lock rows named their holder's run and login,
    // which a login without the right to alter tables could not bring up to
    // date, has locks of a user on a workstation only.
    const daxLayer::LockColumns columns = daxLayer::LockColumnsOf(c);
    const bool named = columns != daxLayer::LockColumns::UserOnly;
    const bool serverSessions =
        columns == daxLayer::LockColumns::ServerSession && c.GetProvider() == ado::Provider::PostgreSQL;
    const std::wstring asked = call.InString(L"@session");
    const std::wstring session = named ? asked : std::wstring();
    const std::wstring login = named ? call.InString(L"@login") : std::wstring();
    const Variant workstation = Variant::FromUtf8(win::GetWorkstationName());
    call.SetOut(L"@freed", Variant::FromString(L""));

    const auto answer = [&](const std::wstring& holder, const std::wstring& holderSession,
                            const std::wstring& holderLogin) {
        call.SetOut(L"@userName", Variant::FromString(holder));
        call.SetOut(L"@session", Variant::FromString(holderSession));
        call.SetOut(L"@login", Variant::FromString(holderLogin));
        return nullptr;
    };
    const auto readHolder = [&] { return ReadLockRow(c, key, named, serverSessions); };
    // Answers the lock's holder. Where lock rows name no run, the requester's
    // user on this workstation holds a row of theirs, and the requester's run
    // is answered for it.
    const auto answerRow = [&](const LockRow& row) {
        if (named) {
            answer(row.user, TextOf(row.session), row.login);
        } else {
            const bool ours = row.user == user && row.workstation == workstation.String();
            answer(row.user, ours ? asked : std::wstring(), std::wstring());
        }
    };
    // The requester as the holder: its run stands for a lock row that names
    // none.
    const std::wstring ownRun = named ? session : asked;
    // The rows a request without a run releases: the user's on this
    // workstation that name no run.
    const std::wstring ownWithoutRun =
        std::wstring(L"UserName = ? AND Workstation = ?") + (named ? L" AND SessionId IS NULL" : L"");

    if (!take) {
        if (key < 0) {
            // What a start frees is said as a take that frees says it: the
            // holder that ended, and the items ("\n" between them).
            std::wstring freedHolder;
            std::wstring freedItems;
            const auto noteFreed = [&](const Variant& lockedKey, const std::wstring& holder) {
                _RecordsetPtr item =
                    c.Query(L"SELECT Description FROM BaseFoodName WHERE PrimaryKey = ?", {lockedKey});
                const std::wstring name =
                    item->GetEndOfFile() ? std::wstring() : TextOf(item->GetValue(L"Description"));
                if (freedHolder.empty())
                    freedHolder = holder;
                freedItems += (freedItems.empty() ? L"" : L"\n") + name;
            };
            {
                _RecordsetPtr left =
                    c.Query(std::wstring(L"SELECT PrimaryKey") + (named ? L", LoginName" : L"") +
                                L" FROM Locking WHERE " + ownWithoutRun,
                            {Variant::FromString(user), workstation});
                for (; !left->GetEndOfFile(); left->MoveNext()) {
                    const std::wstring rowLogin =
                        named ? TextOf(left->GetValue(L"LoginName")) : std::wstring();
                    noteFreed(left->GetValue(L"PrimaryKey"), rowLogin.empty() ? user : rowLogin);
                }
            }
            c.Execute(L"DELETE FROM Locking WHERE " + ownWithoutRun,
                      {Variant::FromString(user), workstation});
            if (named) {
                _RecordsetPtr runs = c.Query(
                    L"SELECT PrimaryKey, SessionId, UserName, LoginName FROM Locking WHERE Workstation = "
                    L"? AND SessionId IS NOT NULL",
                    {workstation});
                struct EndedRun
                {
                    Variant key;
                    Variant run;
                    std::wstring holder;
                };
                std::vector<EndedRun> ended;
                for (; !runs->GetEndOfFile(); runs->MoveNext()) {
                    const Variant run = runs->GetValue(L"SessionId");
                    if (win::IsProgramRunAlive(win::WideToUtf8(TextOf(run))) == false) {
                        const std::wstring rowLogin = TextOf(runs->GetValue(L"LoginName"));
                        ended.push_back({runs->GetValue(L"PrimaryKey"), run,
                                         rowLogin.empty() ? TextOf(runs->GetValue(L"UserName")) : rowLogin});
                    }
                }
                for (const EndedRun& lock : ended)
                    if (c.Execute(L"DELETE FROM Locking WHERE PrimaryKey = ? AND SessionId = ?",
                                  {lock.key, lock.run}) > 0)
                        noteFreed(lock.key, lock.holder);
            }
            call.SetOut(L"@freed", Variant::FromString(freedHolder));
            call.SetOut(L"@freedItems", Variant::FromString(freedItems));
            return answer(user, ownRun, login);
        }
        if (!session.empty())
            c.Execute(L"DELETE FROM Locking WHERE PrimaryKey = ? AND SessionId = ?",
                      {Int(key), Variant::FromString(session)});
        else
            c.Execute(L"DELETE FROM Locking WHERE PrimaryKey = ? AND " + ownWithoutRun,
                      {Int(key), Variant::FromString(user), workstation});
        if (const auto row = readHolder())
            answerRow(*row);
        else
            answer(user, ownRun, login);
        return nullptr;
    }

    if (key < 0) // no stored item: nothing to lock
        return answer(user, ownRun, login);
    std::wstring freed;
    // A holder may release between our failed insert and our read: try again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        try {
            if (named)
                c.ExecuteUndoableAlone(
                    std::wstring(
                        L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType, LockDate, "
                        L"SessionId, LoginName") +
                        (serverSessions ? L", ServerPid, ServerStart" : L"") +
                        L") VALUES (?, ?, ?, (SELECT Type FROM BaseFoodName WHERE PrimaryKey = ?), " +
                        ado::sql::CurrentTimestamp() + L", ?, ?" +
                        (serverSessions ? L", " + std::wstring(kOwnServerPid) + L", " + kOwnServerStart
                                        : std::wstring()) +
                        L")",
                    {Int(key), Variant::FromString(user), workstation, Int(key), TextOrNull(session),
                     TextOrNull(login)});
            else
                c.ExecuteUndoableAlone(
                    L"INSERT INTO Locking (PrimaryKey, UserName, Workstation, DataType, LockDate) "
                    L"VALUES (?, ?, ?, (SELECT Type FROM BaseFoodName WHERE PrimaryKey = ?), " +
                        ado::sql::CurrentTimestamp() + L")",
                    {Int(key), Variant::FromString(user), workstation, Int(key)});
            call.SetOut(L"@freed", Variant::FromString(freed));
            return answer(user, ownRun, login);
        } catch (const ado::ComError& e) {
            if (!e.IsDuplicate())
                throw;
            c.GetErrors().Clear(); // an expected answer, not an error of the call
        }
        const std::optional<LockRow> row = readHolder();
        if (!row)
            continue;
        const bool ownRow = named && !session.empty() && TextOf(row->session) == session;
        if (ownRow) {
            // The run's own lock, taken again: it now stands for the server
            // session of this connection, should the run have connected anew.
            if (serverSessions)
                c.Execute(std::wstring(L"UPDATE Locking SET ServerPid = ") + kOwnServerPid +
                              L", ServerStart = " + kOwnServerStart +
                              L" WHERE PrimaryKey = ? AND SessionId = ?",
                          {Int(key), Variant::FromString(session)});
        } else if (const std::optional<std::wstring> ended =
                       FreeIfEnded(c, key, *row, named, serverSessions)) {
            if (!ended->empty())
                freed = *ended;
            continue; // take it now
        }
        answerRow(*row);
        return nullptr;
    }
    throw std::runtime_error("the record lock changed hands too often to be taken; try again");
}

// The owner id of a full name: the id the name already has, otherwise the
// proposed id (or a fresh one when that is no user key or already taken)
// stored with the name.
_RecordsetPtr OwnerId(ProcedureCall& call)
{
    ado::Connection& c = call.GetConnection();
    const std::wstring name = call.InString(L"@strFullName");
    if (name.empty())
        throw std::invalid_argument("an owner needs a name");
    if (name.size() > kMaxOwnerNameLength)
        throw std::invalid_argument("the owner name \"" + win::WideToUtf8(name) + "\" is longer than " +
                                    std::to_string(kMaxOwnerNameLength) + " characters");
    const Variant fullName = Variant::FromString(name);
    auto existing = [&]() -> std::optional<Variant> {
        _RecordsetPtr rs = c.Query(L"SELECT OwnerId FROM OwnerLookup WHERE OwnerFullName = ?", {fullName});
        if (rs->GetEndOfFile())
            return std::nullopt;
        return rs->GetValue(L"OwnerId");
    };
    if (const auto id = existing()) {
        call.SetOut(L"@intUserID", *id);
        return nullptr;
    }
    long id = call.InLong(L"@intRandomNumber", 0);
    ulvo::CRandomKey generator;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (id < ulvo::CRandomKey::kFirstUserKey)
            id = generator.NextKey();
        try {
            c.ExecuteUndoableAlone(L"INSERT INTO OwnerLookup (OwnerId, OwnerFullName) VALUES (?, ?)",
                                   {Int(id), fullName});
            call.SetOut(L"@intUserID", Int(id));
            return nullptr;
        } catch (const ado::ComError& e) {
            if (!e.IsDuplicate())
                throw;
            c.GetErrors().Clear();
        }
        if (const auto other = existing()) { // the same name added meanwhile
            call.SetOut(L"@intUserID", *other);
            return nullptr;
        }
        id = -1; // the id is another owner's: draw a new one
    }
    throw std::runtime_error("no free owner id could be found");
}

} // namespace

void RegisterItemProcedures()
{
    auto& catalogue = ado::ProcedureCatalogue::Instance();
    const Variant none = Int(0);
    const Variant noText = Variant::FromString(L"");
    catalogue.Register(ProcedureDefinition{L"spRET_SEARCH_DupeNameCheck",
                                           {In(L"@strName", ado::adBSTR), In(L"@iSupp", ado::adInteger, none),
                                            In(L"@iPC", ado::adInteger, none), Out(L"@intPK", ado::adInteger),
                                            Out(L"@intUC", ado::adInteger), Out(L"@intType", ado::adSmallInt),
                                            Out(L"@dtCreate", ado::adDate), Out(L"@dtMod", ado::adDate)},
                                           DupeNameCheck});
    catalogue.Register(ProcedureDefinition{L"spRET_SEARCH_DupePKCheck",
                                           {In(L"@iPK", ado::adInteger), Out(L"@intPK", ado::adInteger),
                                            Out(L"@intUC", ado::adInteger), Out(L"@strName", ado::adBSTR),
                                            Out(L"@intType", ado::adSmallInt), Out(L"@dtCreate", ado::adDate),
                                            Out(L"@dtMod", ado::adDate)},
                                           DupePKCheck});
    catalogue.Register(ProcedureDefinition{
        L"spRET_LockedRecords",
        {In(L"@pkid", ado::adInteger),
         ProcedureParameter{L"@userName", ado::adBSTR, ado::adParamInputOutput, std::nullopt},
         In(L"@bAdd", ado::adInteger),
         ProcedureParameter{L"@session", ado::adBSTR, ado::adParamInputOutput, Variant::FromString(L"")},
         ProcedureParameter{L"@login", ado::adBSTR, ado::adParamInputOutput, Variant::FromString(L"")},
         ProcedureParameter{L"@freed", ado::adBSTR, ado::adParamInputOutput, Variant::FromString(L"")},
         ProcedureParameter{L"@freedItems", ado::adBSTR, ado::adParamInputOutput, Variant::FromString(L"")}},
        LockedRecords});
    catalogue.Register(ProcedureDefinition{
        L"spRET_FreeEndedLock",
        {In(L"@pkid", ado::adInteger),
         ProcedureParameter{L"@freed", ado::adBSTR, ado::adParamInputOutput, Variant::FromString(L"")}},
        FreeEndedLock});
    catalogue.Register(
        ProcedureDefinition{L"spRET_SEARCH_ItemsUsed_PKID", {In(L"@iPKID", ado::adInteger)}, ItemsUsedByKey});
    catalogue.Register(
        ProcedureDefinition{L"spRET_SEARCH_ItemsUsed_TEXT",
                            {In(L"@strCrit1", ado::adBSTR, noText), In(L"@strCrit2", ado::adBSTR, noText),
                             In(L"@strCrit3", ado::adBSTR, noText), In(L"@strCrit4", ado::adBSTR, noText)},
                            ItemsUsedByText});
    catalogue.Register(
        ProcedureDefinition{L"sp_GetOwnerId",
                            {In(L"@intRandomNumber", ado::adInteger, none), In(L"@strFullName", ado::adBSTR),
                             Out(L"@intUserID", ado::adInteger)},
                            OwnerId});
}

} // namespace CPersist
