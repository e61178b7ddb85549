/*
 * Takes, releases and reads the rows of Locking and puts what it finds into words for the user.
 * LockItem sends the requester's identity in parameters that the stored procedure overwrites with
 * the holder's, so a return of 0 does not mean the lock was won: the caller learns that by passing
 * the request on to HoldsLock. A writer that only asks whether it may go on calls GetOtherHolder,
 * which chains GetItemLock, HoldsLock and DescribeLockHolder. CLockedRecordInfo carries all the
 * state between these calls. The queries run as callbacks of Framed, which return 0 when they are
 * done.
 */
#include "foundation/persist/RecordLocks.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/Frame.h"
#include "foundation/services/LogonUserName.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WorkstationIdentity.h"

#include <algorithm>
#include <cwctype>
#include <utility>

namespace CPersist {

namespace {

using ado::Variant;
using detail::Framed;

// Makes the 32-bit parameter for keys and flags. The cast does not check the range, so where long
// has 64 bits the value still has to fit 32.
Variant Int(long v)
{
    return Variant::FromI4(static_cast<std::int32_t>(v));
}

// Cuts blanks, tabs and line ends off both ends and keeps those inside. For "  abc \t" first is 2
// and the last kept position 4, so 4 - 2 + 1 = 3 characters remain. Blank text has no first
// position and returns empty before that sum is made.
std::string Trimmed(const std::string& text)
{
    const char* const blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Appends the "Name" of every row; count becomes the number of rows.
void CollectNames(const _RecordsetPtr& rs, long& count, std::vector<std::string>& names)
{
    // count covers this recordset alone, while names keeps what the caller already had in it: with
    // 2 names passed in and 3 rows, count is 3 and names ends with 5.
    count = rs->GetRecordCount();
    for (; !rs->GetEndOfFile(); rs->MoveNext()) {
        std::string name;
        daxLayer::GetField(rs, L"Name", name, std::string());
        names.push_back(name);
    }
}

// Whether the recordset has the field (name given in lower case).
bool HasField(const _RecordsetPtr& rs, const std::wstring& lowerName)
{
    for (long i = 0; i < rs->GetFields()->GetCount(); ++i) {
        // The column's name is lowered before the comparison, so that SessionId and sessionid both
        // match. lowerName is compared as given: one capital in it and no column would be found.
        std::wstring name = rs->GetFields()->GetItem(i)->GetName();
        std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towlower(c); });
        if (name == lowerName)
            return true;
    }
    return false;
}

// The program the holder of the key's lock works with, where the database
// server knows it: the application name of the server session the lock row
// names, while that session lasts (a later session given the same process
// id is another one). A session of another login shows its application name
// but not its start, which then does not rule it out.
void ReadHolderProgram(const _ConnectionPtr& connection, CLockedRecordInfo& holder)
{
    // Both fields are reset before the first return, so a program that cannot be found out reads
    // as empty text and not as the one of an earlier holder.
    holder.Program.clear();
    holder.HolderRunsThisProgram = false;
    // The query needs PostgreSQL's pg_stat_activity and a lock table that records the server
    // session. With another provider or other lock columns the program stays unknown.
    if (connection->GetProvider() != ado::Provider::PostgreSQL ||
        daxLayer::LockColumnsOf(*connection) != daxLayer::LockColumns::ServerSession)
        return;
    _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
        connection,
        L"SELECT COALESCE(a.application_name, '') AS Program, CASE WHEN a.application_name = "
        L"current_setting('application_name') THEN 1 ELSE 0 END AS Ours FROM Locking l JOIN pg_stat_activity "
        L"a "
        L"ON a.pid = l.ServerPid AND (a.backend_start IS NULL OR to_char(a.backend_start AT TIME ZONE 'UTC', "
        L"'YYYYMMDDHH24MISSUS') = l.ServerStart) WHERE l.PrimaryKey = ?",
        ado::adLockOptimistic, {Int(holder.Key)});
    // No row comes back when the lock is gone or no running session matches its process id and
    // start.
    if (rs->GetEndOfFile())
        return;
    std::string program;
    daxLayer::GetField(rs, L"Program", program, std::string());
    long ours = 0;
    daxLayer::GetField(rs, L"Ours", ours, 0L);
    holder.Program = Trimmed(program);
    // Two sessions that both set an empty application name compare as equal in the query and give
    // Ours = 1. An empty program therefore never counts as this one.
    holder.HolderRunsThisProgram = !holder.Program.empty() && ours != 0;
}

} // namespace

// Runs the procedure once with the request as input and copies its in-out parameters back into the
// same request. The caller's own user name and session are overwritten on the way, so it has to
// keep copies of them to ask HoldsLock afterwards.
int LockItem(_ConnectionPtr connection, CLockedRecordInfo& request, bool take)
{
    std::string error;
    // Kept because request.Session holds the answer by the time the two are compared.
    const std::string askedSession = request.Session;
    request.Program.clear();
    request.HolderRunsThisProgram = false;
    const int result = Framed(connection, error, nullptr, [&] {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"spRET_LockedRecords");
        command->PutNamedParameters(true);
        auto* params = command->GetParameters();
        params->Append(
            command->CreateParameter(L"@pkid", ado::adInteger, ado::adParamInput, 0, Int(request.Key)));
        params->Append(command->CreateParameter(L"@userName", ado::adBSTR, ado::adParamInputOutput, 60,
                                                Variant::FromUtf8(request.UserName)));
        params->Append(
            command->CreateParameter(L"@bAdd", ado::adInteger, ado::adParamInput, 0, Int(take ? 1 : 0)));
        params->Append(command->CreateParameter(L"@session", ado::adBSTR, ado::adParamInputOutput, 200,
                                                Variant::FromUtf8(request.Session)));
        params->Append(command->CreateParameter(L"@login", ado::adBSTR, ado::adParamInputOutput, 200,
                                                Variant::FromUtf8(request.LoginName)));
        params->Append(command->CreateParameter(L"@freed", ado::adBSTR, ado::adParamInputOutput, 200,
                                                Variant::FromString(L"")));
        params->Append(command->CreateParameter(L"@freedItems", ado::adBSTR, ado::adParamInputOutput, 0,
                                                Variant::FromString(L"")));
        // In ADO the output parameters may not be filled until the rows a procedure returned are
        // closed, so this comes before any of them is read.
        if (_RecordsetPtr rows = command->Execute(nullptr, ado::adCmdStoredProc); rows && rows->IsOpen())
            rows->Close();
        request.FreedItems.clear();
        if (const Variant items = params->GetItem(L"@freedItems")->GetValue();
            items.Type() == ado::VT_BSTR && !items.String().empty()) {
            const std::string all = win::WideToUtf8(items.String());
            // The freed items come as one text with a line feed between names. "Milk\nFlour" gives
            // end = 4 and "Milk", then start = 5 and no further line feed, so substr takes the
            // rest, "Flour", and the loop ends. The check for empty text above keeps an empty
            // answer from becoming one item without a name.
            for (std::size_t start = 0;;) {
                const std::size_t end = all.find('\n', start);
                request.FreedItems.push_back(all.substr(start, end - start));
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
        }
        // The user name is replaced only by text: when the procedure hands back anything else,
        // such as null, the name asked with stays. The three fields read below become empty in
        // that case.
        const Variant holder = params->GetItem(L"@userName")->GetValue();
        if (holder.Type() == ado::VT_BSTR)
            request.UserName = Trimmed(win::WideToUtf8(holder.String()));
        for (auto [name, field] :
             {std::pair{L"@session", &request.Session}, std::pair{L"@login", &request.LoginName},
              std::pair{L"@freed", &request.FreedHolder}}) {
            const Variant value = params->GetItem(name)->GetValue();
            *field = value.Type() == ado::VT_BSTR ? Trimmed(win::WideToUtf8(value.String())) : std::string();
        }
        // Only a take answered with another session has met a foreign holder whose program is
        // worth a query. A lock just won comes back with the requester's session, and a negative
        // key names no single item.
        if (take && request.Key >= 0 && request.Session != askedSession)
            ReadHolderProgram(connection, request);
        return 0;
    });
    if (result != 0)
        request.ErrorText = error;
    return result;
}

// Both comparisons are exact and the holder's texts were trimmed when read, so userName and
// session must come without blanks around them. An empty session makes the user alone decide: a
// request without a run then accepts a lock that another run of the same user holds.
bool HoldsLock(const CLockedRecordInfo& holder, const std::string& userName, const std::string& session)
{
    if (holder.UserName != userName)
        return false;
    return session.empty() || holder.Session == session;
}

std::string LockHolderName(const CLockedRecordInfo& holder)
{
    return holder.LoginName.empty() ? holder.UserName : holder.LoginName;
}

// Words the freeing of a lock for three cases: several items of a release, one named item, or no
// known name. A given itemName outranks FreedItems, as a take concerns a single item.
std::string DescribeFreedLock(const CLockedRecordInfo& request, const std::string& itemName)
{
    if (request.FreedHolder.empty())
        return std::string();
    if (itemName.empty() && request.FreedItems.size() > 1) {
        std::string items;
        // The separator goes before each name: nothing before the first, " and " before the last,
        // a comma before the others. Three items read "A", "B" and "C", two read "A" and "B".
        for (std::size_t i = 0; i < request.FreedItems.size(); ++i)
            items += std::string(i == 0                               ? ""
                                 : i + 1 == request.FreedItems.size() ? " and "
                                                                      : ", ") +
                     "\"" + request.FreedItems[i] + "\"";
        return request.FreedHolder + "'s copy ended without closing " + items + ": the items are free again.";
    }
    // A release that freed exactly one item is worded like a take, with the name from the list. If
    // that is empty too, the text says "the item".
    const std::string name =
        itemName.empty() && request.FreedItems.size() == 1 ? request.FreedItems.front() : itemName;
    const std::string item = name.empty() ? std::string("the item") : "\"" + name + "\"";
    return request.FreedHolder + "'s copy ended without closing " + item + ": the item is free again.";
}

// Asks GetItemLock for the row and compares it with this user and this run. holder is emptied
// first, so on failure it is empty as well: callers have to check the return value before they
// read an empty holder as a free item.
int GetOtherHolder(_ConnectionPtr connection, long key, std::string& holder, std::string* freed)
{
    holder.clear();
    CLockedRecordInfo lock;
    lock.Key = key;
    bool locked = false;
    if (GetItemLock(connection, lock, locked) != 0)
        return 1;
    // Set whenever the lookup worked, to empty text when no ended holder was found; on failure the
    // caller's string is left alone.
    if (freed != nullptr)
        *freed = lock.FreedHolder;
    if (locked && !HoldsLock(lock, GetLogonUserName(), win::GetProgramRunId()))
        holder = DescribeLockHolder(lock, OwnLockLogin(connection));
    return 0;
}

// Falls back to the user name in three cases: no connection, a failed query, or an empty login.
// The null test stands first, so the query is not tried without a connection. The error text is
// dropped because the fallback answers the caller.
std::string OwnLockLogin(_ConnectionPtr connection)
{
    std::string login;
    std::string error;
    if (connection == nullptr || GetDatabaseUserName(connection, login, error) != 0 || login.empty())
        return GetLogonUserName();
    return login;
}

// Chooses the words in two steps: first whether the login is the requester's own, then what is
// known of the program. With ownLogin "db1", a holder with login "db2" and program "psql" gives
// "another user (db2, with psql)"; login "db1" without a program gives "another copy of the
// program of db1". It does not test whether the lock is this run's own, which the caller has to
// rule out with HoldsLock.
std::string DescribeLockHolder(const CLockedRecordInfo& holder, const std::string& ownLogin)
{
    // Another copy of the program is one of the same login: a lock row of a
    // database without logins names its user only, who stands for it. The
    // user of the operating system does not say who works: one account may
    // run the program under several logins.
    const bool sameLogin = holder.LoginName.empty()
                               ? !holder.UserName.empty() && holder.UserName == GetLogonUserName()
                               : holder.LoginName == ownLogin;
    const std::string name = LockHolderName(holder);
    if (!sameLogin)
        return "another user (" + name + (holder.Program.empty() ? "" : ", with " + holder.Program) + ")";
    if (holder.Program.empty())
        return "another copy of the program of " + name;
    if (holder.HolderRunsThisProgram)
        return "another copy of the program of " + name + " (" + holder.Program + ")";
    return "another program of " + name + " (" + holder.Program + ")";
}

std::string DescribeOtherHolder(const std::string& holder)
{
    return "it is in use by " + holder;
}

// Reads the lock row and has the database free it if its holder has ended, so this query can
// change the table. FreedHolder is written only when a row was found: pass a fresh request, as
// GetOtherHolder does, to read it without doubt.
int GetItemLock(_ConnectionPtr connection, CLockedRecordInfo& request, bool& locked)
{
    std::string ignored;
    return Framed(connection, ignored, nullptr, [&] {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(connection, L"SELECT *  FROM Locking WHERE PrimaryKey=?",
                                                     ado::adLockOptimistic, {Int(request.Key)});
        if (rs->GetRecordCount() == 1) {
            // A lock whose holder has ended is no lock: it is freed here.
            _CommandPtr command = daxLayer::GetSPCommand(connection, L"spRET_FreeEndedLock");
            command->PutNamedParameters(true);
            auto* params = command->GetParameters();
            params->Append(
                command->CreateParameter(L"@pkid", ado::adInteger, ado::adParamInput, 0, Int(request.Key)));
            params->Append(command->CreateParameter(L"@freed", ado::adBSTR, ado::adParamInputOutput, 200,
                                                    Variant::FromString(L"")));
            if (_RecordsetPtr rows = command->Execute(nullptr, ado::adCmdStoredProc); rows && rows->IsOpen())
                rows->Close();
            const Variant freed = params->GetItem(L"@freed")->GetValue();
            request.FreedHolder =
                freed.Type() == ado::VT_BSTR ? Trimmed(win::WideToUtf8(freed.String())) : "";
            // rs was opened before the procedure ran, so the row it read may describe the lock
            // just freed. Returning here keeps that row from being reported as a held lock.
            if (!request.FreedHolder.empty()) {
                locked = false;
                return 0;
            }
        }
        if (rs->GetRecordCount() == 1) {
            std::string holder;
            daxLayer::GetField(rs, L"UserName", holder, std::string());
            locked = true;
            request.UserName = Trimmed(holder);
            // Rows of a database made before the holder's run and login have neither.
            std::string session;
            std::string login;
            // Asking for a column the table lacks would fail the whole lookup. Without it session
            // and login stay empty, and the holder is then known by its user name alone.
            if (HasField(rs, L"sessionid")) {
                daxLayer::GetField(rs, L"SessionId", session, std::string());
                daxLayer::GetField(rs, L"LoginName", login, std::string());
            }
            request.Session = Trimmed(session);
            request.LoginName = Trimmed(login);
            ReadHolderProgram(connection, request);
        } else {
            locked = false;
        }
        return 0;
    });
}

// The stored procedure does the search; CollectNames reads its result, so count is this call's
// number of rows even when names was not empty before.
int GetItemsUsingItem(_ConnectionPtr connection, long& count, std::vector<std::string>& names, long itemKey)
{
    std::string ignored;
    return Framed(connection, ignored, nullptr, [&] {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"spRET_SEARCH_ItemsUsed_PKID");
        command->PutNamedParameters(true);
        command->GetParameters()->Append(
            command->CreateParameter(L"@iPKID", ado::adInteger, ado::adParamInput, 0, Int(itemKey)));
        _RecordsetPtr rs = command->Execute(nullptr, ado::adCmdStoredProc);
        CollectNames(rs, count, names);
        return 0;
    });
}

// The query walks from the nutrient to the label lines that show it, from these to their labels,
// and from the labels to the foods. IN only tests membership, so a food with several matching
// labels does not come up once for each of them.
int GetItemsUsingNutrient(_ConnectionPtr connection, long& count, std::vector<std::string>& names,
                          long nutrientKey)
{
    std::string ignored;
    return Framed(connection, ignored, nullptr, [&] {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(
            connection,
            L"SELECT *  FROM vw_BaseFoodSearch WHERE PrimaryKey IN ( SELECT PrimaryKey FROM BaseFoodName "
            L"WHERE PrimaryKey IN ( SELECT PrimaryKey FROM SupplementLabel WHERE SupplementLabelKey IN ( "
            L"SELECT SupplementLabelKey FROM SupplementLabelItem WHERE NutrientKey=?)))",
            ado::adLockOptimistic, {Int(nutrientKey)});
        CollectNames(rs, count, names);
        return 0;
    });
}

// Lists users and not locks: DISTINCT gives a user with five locks one row. The names are appended
// as they are stored, without trimming.
int GetLockingUserNames(_ConnectionPtr connection, std::vector<std::string>& names)
{
    std::string ignored;
    return Framed(connection, ignored, nullptr, [&] {
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(connection, L"SELECT DISTINCT UserName FROM Locking",
                                                     ado::adLockOptimistic);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            std::string name;
            daxLayer::GetField(rs, L"UserName", name, std::string());
            names.push_back(name);
        }
        return 0;
    });
}

// Passes the four words to the procedure, each as a parameter of its own, and returns just the
// number of rows. An unused criterion is still sent, as empty text.
int GetItemsUsingText(_ConnectionPtr connection, const std::string& criterion1, const std::string& criterion2,
                      const std::string& criterion3, const std::string& criterion4, long& count)
{
    std::string ignored;
    return Framed(connection, ignored, nullptr, [&] {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"spRET_SEARCH_ItemsUsed_TEXT");
        command->PutNamedParameters(true);
        const std::pair<const wchar_t*, const std::string*> criteria[] = {{L"@strCrit1", &criterion1},
                                                                          {L"@strCrit2", &criterion2},
                                                                          {L"@strCrit3", &criterion3},
                                                                          {L"@strCrit4", &criterion4}};
        for (const auto& [name, text] : criteria) {
            // The parameter's size is counted in wide characters, so the text is converted first:
            // "é" has two bytes in UTF-8 but a size of 1 here.
            const std::wstring wide = win::Utf8ToWide(*text);
            command->GetParameters()->Append(command->CreateParameter(name, ado::adBSTR, ado::adParamInput,
                                                                      static_cast<long>(wide.size()),
                                                                      Variant::FromString(wide)));
        }
        _RecordsetPtr rs = command->Execute(nullptr, ado::adCmdStoredProc);
        count = rs->GetRecordCount();
        return 0;
    });
}

} // namespace CPersist
