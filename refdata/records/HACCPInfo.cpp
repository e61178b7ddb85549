/*
 * Loads, saves and deletes HACCP items and headings, whose data is spread over a text table, an
 * item table and a tree table. LoadChildren starts a recursion that builds the tree in memory,
 * while LoadFromDB fills only fields of the record itself. SaveToDB and RemoveFromDB each work
 * inside one transaction that ends in a commit or a rollback. Database work runs in a lambda under
 * Attempt, and the code after it turns a missing answer into an error result.
 */
#include "refdata/records/HACCPInfo.h"

#include "foundation/dataaccess/Connections.h"
#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/BaseFoodInfo.h"
#include "foundation/persist/Frame.h"
#include "foundation/persist/ScopedTransaction.h"
#include "foundation/persist/SearchAndReplace.h"
#include "platform/win/TextConversion.h"
#include "platform/win/WinTypes.h"

#include <algorithm>

using CPersist::detail::Attempt;
using CPersist::detail::Told;

namespace {

ado::Variant Int(long v)
{
    return ado::Variant::FromI4(static_cast<std::int32_t>(v));
}

// Deletes a text row that no item refers to any more.
void DeleteUnusedText(const _ConnectionPtr& connection, long textId)
{
    // The id is bound twice because each question mark takes its own parameter. Callers must first
    // delete the item row or point it at another text; otherwise that row still counts as a user
    // and the text stays.
    daxLayer::ExecuteSQLnoResults(connection,
                                  L"DELETE FROM HACCP WHERE HACCPtxtID=? AND NOT EXISTS "
                                  L"(SELECT 1 FROM URecipeHACCPInfo WHERE HACCPtxtID=?)",
                                  {Int(textId), Int(textId)});
}

} // namespace

// A default record fails even once it has a name, because its type starts at 0. Key -1 passes, so
// a record can be checked before its first save.
bool CHACCPInfo::IsValid() const
{
    return m_key >= -1 && !m_name.empty() && (m_type == 1 || m_type == 2);
}

// Hands out a copy with the whole subtree below it, so changes to it do not reach this record. On
// false, child is left untouched.
bool CHACCPInfo::GetChildAt(unsigned position, CHACCPInfo& child) const
{
    if (position >= m_children.size())
        return false;
    child = m_children[position];
    return true;
}

void CHACCPInfo::AddChild(CHACCPInfo child)
{
    if (m_isHeading)
        m_children.push_back(std::move(child));
}

int CHACCPInfo::LoadChildren(_ConnectionPtr connection, int type, std::string& error)
{
    std::vector<int> ancestors{m_key};
    return LoadChildrenBelow(connection, type, error, ancestors);
}

// Reads one level and calls itself for each row it follows before adding it, so a child arrives
// with its own subtree complete. ancestors holds the keys from the starting record down to this
// one and must be the same on return as on entry. Rows are appended to the children already held,
// so loading a record twice lists them twice.
int CHACCPInfo::LoadChildrenBelow(_ConnectionPtr connection, int type, std::string& error,
                                  std::vector<int>& ancestors)
{
    const auto answer = Attempt(error, "Unknown error. ", Told::DataAccessText, [&] {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"spRET_HACCP_Tree");
        command->GetParameters()->Append(
            command->CreateParameter(L"@intHACCP", ado::adInteger, ado::adParamInput, 0, Int(m_key)));
        command->GetParameters()->Append(
            command->CreateParameter(L"@intHACCPType", ado::adInteger, ado::adParamInput, 0, Int(type)));
        _RecordsetPtr rs = command->Execute(nullptr, ado::adCmdStoredProc);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long key = -1;
            bool heading = false;
            std::string name;
            short rowType = -1;
            long textId = -1;
            daxLayer::GetField(rs, L"HACCPKey", key, -1L);
            daxLayer::GetField(rs, L"IsHeading", heading, false);
            daxLayer::GetField(rs, L"Name", name, std::string());
            daxLayer::GetField(rs, L"HACCPType", rowType, short{-1});
            daxLayer::GetField(rs, L"HACCPtxtID", textId, -1L);
            // A link back to an item above this one would make the load
            // endless: such a link is not followed.
            if (std::find(ancestors.begin(), ancestors.end(), key) != ancestors.end())
                continue;
            CHACCPInfo child(static_cast<int>(key), name, heading, rowType);
            child.SetTextId(static_cast<int>(textId));
            std::string childError;
            // The key is on the path only while its own subtree loads. With links 10 to 20 and 20
            // back to 10, the load of 20 sees the path 10, 20 and skips the row for 10. An item
            // linked below two separate headings is still loaded under both.
            ancestors.push_back(child.m_key);
            // The next level is asked for with the type of the row just read, not with the type
            // this call was given.
            const int result = child.LoadChildrenBelow(connection, rowType, childError, ancestors);
            ancestors.pop_back();
            if (result != 0) {
                error += childError;
                return result;
            }
            child.SetParentKey(m_key);
            AddChild(std::move(child));
        }
        return 0;
    });
    if (answer)
        return *answer;
    return 1;
}

int CHACCPInfo::LoadFromDB(_ConnectionPtr connection, std::string& error)
{
    error.clear();
    const auto answer = Attempt(error, "Unknown error. ", [&] {
        _CommandPtr command = daxLayer::GetSPCommand(connection, L"spRET_HACCP");
        command->GetParameters()->Append(
            command->CreateParameter(L"@intHACCP", ado::adInteger, ado::adParamInput, 0, Int(m_key)));
        _RecordsetPtr rs = command->Execute(nullptr, ado::adCmdStoredProc);
        long key = -1;
        bool heading = false;
        std::string name;
        long parent = -1;
        long type = -1;
        daxLayer::GetField(rs, L"HACCPKey", key, -1L);
        daxLayer::GetField(rs, L"IsHeading", heading, false);
        daxLayer::GetField(rs, L"Name", name, std::string());
        daxLayer::GetField(rs, L"ParentKey", parent, -1L);
        daxLayer::GetField(rs, L"HACCPType", type, -1L);
        // Names written by older versions with their apostrophes doubled.
        StringReplace(name, "''", "'");
        // The members change only after all fields have been read, so a read that throws part way
        // leaves the record as it was.
        m_key = static_cast<int>(key);
        m_isHeading = heading;
        m_name = name;
        m_parentKey = static_cast<int>(parent);
        m_type = static_cast<int>(type);
        return 0;
    });
    if (answer)
        return *answer;
    error += " CHACCPInfo::LoadFromDB ";
    return 1;
}

// Goes from text row to item row to tree link, because each later row stores an id settled by the
// step before. The item table decides whether the item is new, not the key in the record: a key
// without a row there is replaced by a new one.
int CHACCPInfo::SaveToDB(_ConnectionPtr connection, std::string& error)
{
    error.clear();
    if (!connection) {
        error = "Database Connection pointer = NULL CHACCPInfo::SaveToDB ";
        return 1;
    }
    long t = m_textId;
    long k = m_key;
    // True only between a successful BeginTrans and the commit, so the failure path can tell
    // whether a transaction is open.
    bool begun = false;
    const auto saved = Attempt(error, "Unknown error in CHACCPInfo::SaveToDB", [&] {
        connection->BeginTrans();
        begun = true;

        // The text row of the name, shared by every item of that name.
        _RecordsetPtr rs = daxLayer::GetRecordsetPtr(connection, L"SELECT * FROM HACCP WHERE Name=?",
                                                     ado::adLockOptimistic, {ado::Variant::FromUtf8(m_name)});
        const bool textFound = rs->GetRecordCount() > 0;
        long foundId = -1;
        if (textFound)
            daxLayer::GetField(rs, L"HACCPtxtID", foundId, -1L);
        else {
            // The name has no text row yet, so it gets a fresh id even when the item had a text
            // before. Renaming an item from text 5 to an unused name creates, say, text 12, moves
            // the item to 12 and then drops text 5 if no other item uses it.
            t = CPersist::GetNewPrimaryKey(connection, L"HACCP", L"HACCPtxtID");
            m_textId = static_cast<int>(t);
        }
        // Only the item's own text passes. An item with text 5 saved under a name held by text 9
        // stops here, as does a record whose text id is still -1.
        if (textFound && foundId != t) {
            // A new item, or one renamed, with the name of another item's
            // text: keeping the old text would silently drop the rename, and
            // a new item would share another's name.
            CPersist::detail::RollBackQuietly(connection, begun);
            error = "Duplicate HACCP name: another HACCP item already has the name \"" + m_name + "\". ";
            return 2;
        }
        if (t < 1) {
            CPersist::detail::RollBackQuietly(connection, begun);
            error = "Duplicate HACCP name (key is less than 0)";
            return 1;
        }
        if (!textFound) {
            rs->AddNew();
            daxLayer::SetField(rs, L"HACCPtxtID", t);
        }
        daxLayer::SetField(rs, L"Name", m_name);
        rs->Update();
        rs->Close();

        // The item row.
        rs = daxLayer::GetRecordsetPtr(connection, L"SELECT * FROM URecipeHACCPInfo WHERE HACCPKey=?",
                                       ado::adLockOptimistic, {Int(k)});
        const bool itemNew = rs->GetRecordCount() == 0;
        long oldText = -1;
        if (itemNew) {
            k = CPersist::GetNewPrimaryKey(connection, L"URecipeHACCPInfo", L"HACCPKey");
            m_key = static_cast<int>(k);
        } else {
            daxLayer::GetField(rs, L"HACCPtxtID", oldText, -1L);
        }
        if (k < 1) {
            CPersist::detail::RollBackQuietly(connection, begun);
            error += "Ulvo Error: HACCP key is less than 0";
            return 1;
        }
        // Heading flag and type are written only when the row is created; for an existing item
        // just the text id of the row changes.
        if (itemNew) {
            rs->AddNew();
            daxLayer::SetField(rs, L"HACCPKey", k);
            daxLayer::SetField(rs, L"IsHeading", m_isHeading);
            daxLayer::SetField(rs, L"HACCPType", static_cast<short>(m_type));
        }
        daxLayer::SetField(rs, L"HACCPtxtID", t);
        rs->Update();
        rs->Close();
        // A rename leaves the old text behind unless another item uses it.
        if (oldText > 0 && oldText != t)
            DeleteUnusedText(connection, oldText);

        // The tree link of a new item below a heading.
        if (itemNew && m_parentKey > 0) {
            // With no row of key -1, this opens an empty recordset through which the new link is
            // appended.
            rs = daxLayer::GetRecordsetPtr(connection, L"SELECT * FROM URecipeHACCPTree WHERE TableKey=?",
                                           ado::adLockOptimistic, {Int(-1)});
            if (rs->GetRecordCount() == 0) {
                rs->AddNew();
                daxLayer::SetField(rs, L"ParentKey", static_cast<long>(m_parentKey));
                daxLayer::SetField(rs, L"ChildKey", k);
                rs->Update();
            }
            rs->Close();
        }
        connection->CommitTrans();
        begun = false;
        return 0;
    });
    if (saved)
        return *saved;
    CPersist::detail::RollBackQuietly(connection, begun);
    if (saved.RowRefused())
        return 2;
    error += "CHACCPInfo::SaveToDB ";
    return 1;
}

// The deletes run from the rows that refer to the item to the item itself and then its text. The
// text is found by the id in this record, which LoadFromDB does not fill in, so the caller needs a
// record whose text id is set.
int CHACCPInfo::RemoveFromDB(_ConnectionPtr connection, std::string& error)
{
    error.clear();
    if (!connection) {
        error = "Database Connection pointer = NULL CHACCPInfo::RemoveFromDB ";
        return 1;
    }
    bool begun = false;
    const auto answer = Attempt(error, "Unknown error. ", [&] {
        connection->BeginTrans();
        begun = true;
        // Items below would be left linked to an item that is gone.
        _RecordsetPtr children = daxLayer::ExecuteSQLwithResults(
            connection, L"SELECT ChildKey FROM URecipeHACCPTree WHERE ParentKey=?", {Int(m_key)});
        if (children->GetRecordCount() > 0) {
            CPersist::detail::RollBackQuietly(connection, begun);
            error += "The HACCP item still has items below it: remove them first. CHACCPInfo::RemoveFromDB ";
            return 1;
        }
        // Must run before the next delete: it finds the affected items through the BaseFoodHACCP
        // rows which that delete removes.
        CPersist::MarkItemsChangedWhere(connection, L"SELECT PrimaryKey FROM BaseFoodHACCP WHERE HACCPKey=?",
                                        {Int(m_key)},
                                        "Modify Database (a HACCP point of the item was removed)");
        daxLayer::ExecuteSQLnoResults(connection, L"DELETE FROM BaseFoodHACCP WHERE HACCPKey=?",
                                      {Int(m_key)});
        // Removes the links from parents to this item; links in which it is the parent were ruled
        // out by the check above.
        daxLayer::ExecuteSQLnoResults(connection, L"DELETE FROM URecipeHACCPTree WHERE ChildKey=?",
                                      {Int(m_key)});
        daxLayer::ExecuteSQLnoResults(connection, L"DELETE FROM URecipeHACCPInfo WHERE HACCPKey=?",
                                      {Int(m_key)});
        // The text stays while another item shares it by name.
        DeleteUnusedText(connection, m_textId);
        connection->CommitTrans();
        begun = false;
        return 0;
    });
    if (answer)
        return *answer;
    CPersist::detail::RollBackQuietly(connection, begun);
    error += "CHACCPInfo::RemoveFromDB ";
    return 1;
}
