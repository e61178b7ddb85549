/*
 * Stores report pictures through an updatable recordset and loads the application's texts into a
 * list in memory. Each routine does its database work in one try block and turns whatever is
 * thrown into a result code and a text made by ReplaceWithFailure. The two codes run opposite
 * ways, so a test written for one routine is wrong for the other.
 */
#include "foundation/persist/ReportImages.h"

#include "foundation/dataaccess/Fields.h"
#include "foundation/dataaccess/Recordsets.h"
#include "foundation/persist/Frame.h"

#include <memory>

namespace CPersist {

namespace {

// The failure text of these two routines: only the failure, then the
// connection's error list.
void ReplaceWithFailure(const _ConnectionPtr& connection, std::string& error)
{
    error.clear();
    detail::AppendFailure(error);
    error += TraceADOErrors(connection);
}

} // namespace

int SaveReportImage(_ConnectionPtr connection, long reportKey, long ownerId, long imageKind,
                    const ado::Variant& picture, std::string& error)
{
    try {
        _RecordsetPtr rs =
            daxLayer::SelectFromTable(connection, reportKey, ownerId, imageKind, L"ReportImage", L"ReportKey",
                                      L"OwnerId", L"ImageEnum", ado::adLockOptimistic);
        // Being at the end at once means that no row has these three keys. Only a new row gets its
        // keys written; an existing one gets the picture alone.
        if (rs->GetEndOfFile()) {
            rs->AddNew();
            daxLayer::SetField(rs, L"ReportKey", reportKey);
            daxLayer::SetField(rs, L"OwnerId", ownerId);
            daxLayer::SetField(rs, L"ImageEnum", imageKind);
        }
        daxLayer::SetField(rs, L"ImageData", picture);
        // The fields set above are only buffered in the recordset; this call sends them to the
        // table.
        rs->Update();
        rs->Close();
        return 1;
    } catch (...) {
        ReplaceWithFailure(connection, error);
    }
    return 0;
}

int LoadApplicationTexts(_ConnectionPtr connection, CKeyNameList& texts, std::string& error)
{
    try {
        // Emptied before the query, so a query that fails leaves an empty list and not the entries
        // of an earlier load.
        texts.RemoveAll();
        _RecordsetPtr rs = daxLayer::SelectFromTable(connection, L"UApplicationText", ado::adLockOptimistic);
        for (; !rs->GetEndOfFile(); rs->MoveNext()) {
            long category = -1;
            std::string text;
            daxLayer::GetField(rs, L"TextCategory", category, -1L);
            daxLayer::GetField(rs, L"Text", text, std::string());
            texts.Add(std::make_unique<CKeyNameEntry>(static_cast<int>(category), text));
        }
        rs->Close();
        return 0;
    } catch (...) {
        ReplaceWithFailure(connection, error);
    }
    return 1;
}

} // namespace CPersist
